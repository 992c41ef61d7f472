// The file calls of the system: environment and process paths, attributes, times and opening.

#include "ZOL.Utils.FileSystem.h"

#include "RTL.Exceptions.h"

#include <iterator>

// Environment and process paths

UnicodeString zoExpandEnvironmentStrings(UnicodeStringView AText)
{
    // The expansion and its treatment of unknown names are left to the system call; nothing is
    // checked or trimmed here.
    return ExpandEnvironmentStrings(AText);
}

// Only a text holding "./" or ".\" goes to the system. That covers "../" as well, since it ends in
// the same two characters: "a/../b" is resolved, while "a/b" comes back unchanged and still
// relative.
UnicodeString zoExpandFileName(UnicodeStringView APath)
{
    // Long folder names are the only names here, and the file system stores a name as it is given, so
    // resolving the steps is all there is to do.
    if (APath.find(u"./") == UnicodeStringView::npos && APath.find(u".\\") == UnicodeStringView::npos)
        return UnicodeString(APath);
    return GetFullPathName(APath);
}

UnicodeString zoGetCurrentDir()
{
    // The trailing delimiter lets a caller append a file name directly.
    return zoIncludeTrailingPathDelimiter(GetCurrentDirectory());
}

bool zoSetCurrentDir(const UnicodeString& APath)
{
    return SetCurrentDirectory(APath);
}

UnicodeString zoSelfExeName()
{
    return GetModuleFileName();
}

UnicodeString zoSelfPath()
{
    return zoExtractFilePath(zoSelfExeName());
}

UnicodeString zoGetTempPath()
{
    return GetTempPath();
}

UnicodeString zoGetTempFileName(const UnicodeString& APrefix)
{
    UnicodeString Result = GetTempFileName(zoGetTempPath(), APrefix);
    // An empty name means failure and becomes an exception here, so a caller gets either a name or
    // an error. The check follows the call at once because the last OS error is overwritten by
    // later calls.
    if (Result.empty()) RaiseLastOSError();
    return Result;
}

// File access

THandle zoFileOpenHandle(const UnicodeString& AFileName, Word AMode, Cardinal AExtraFlags, bool AOpenAlways)
{
    // The mode's access (bits 0..1: read, write, both) and sharing (bits 4..7: 0 and 1 none, 2 reading,
    // 3 writing, 4 both); the create mode opens for both without sharing and empties the file.
    Cardinal Access = GENERIC_READ | GENERIC_WRITE, Share = 0, Disposition = CREATE_ALWAYS;
    // The comparison needs every bit of fmCreate to be set, as a partial match is an ordinary open
    // mode. AOpenAlways has no effect in create mode.
    if ((AMode & fmCreate) != fmCreate) {
        // Two bits can give 3 as well, so a fourth entry keeps the index in range; it reads.
        static constexpr Cardinal AccessModes[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE,
                                                   GENERIC_READ};
        static constexpr Cardinal ShareModes[] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE};
        // Mode 0x0042 gives access 2, both directions, and sharing 4, reading and writing. Sharing
        // values 5 to 15 lie past the table and share both.
        const size_t Sharing = (AMode >> 4) & 0x0F;
        Access = AccessModes[AMode & 3];
        Share = Sharing < std::size(ShareModes) ? ShareModes[Sharing] : FILE_SHARE_READ | FILE_SHARE_WRITE;
        Disposition = AOpenAlways ? OPEN_ALWAYS : OPEN_EXISTING;
    }
    // A failed open is not raised here; callers compare the result with INVALID_HANDLE_VALUE.
    return CreateFile(AFileName, Access, Share, Disposition, AExtraFlags | FILE_ATTRIBUTE_NORMAL);
}

Cardinal zoFileGetAttr(const UnicodeString& AFileName)
{
    return GetFileAttributes(AFileName);
}

bool zoFileGetAttr(const UnicodeString& AFileName, Cardinal& AAttributes)
{
    // AAttributes is overwritten on failure too, with the value that marks the failure.
    AAttributes = zoFileGetAttr(AFileName);
    return AAttributes != INVALID_FILE_ATTRIBUTES;
}

bool zoFileSetAttr(const UnicodeString& AFileName, Cardinal AAttributes)
{
    return SetFileAttributes(AFileName, AAttributes);
}

bool zoFileExists(const UnicodeString& AFileName)
{
    Cardinal Attributes;
    // The success test comes first, since the failure value is no set of flags and must not be
    // tested for the directory bit.
    return zoFileGetAttr(AFileName, Attributes) && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool zoDirectoryExists(const UnicodeString& APath)
{
    Cardinal Attributes;
    return zoFileGetAttr(APath, Attributes) && (Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Int64 zoFileSize(const UnicodeString& AFileName)
{
    TOSFileInfo Info;
    // Zero stands for an empty file and for one whose information cannot be read.
    return GetFileInfo(AFileName, Info) ? Int64(Info.Size) : 0;
}

bool zoGetFileAttributeData(const UnicodeString& AFileName, TZOLFileAttributeData& AData)
{
    // Clearing first means a failure leaves an empty record and no stale values; the overload that
    // returns a record relies on it, as it ignores the result.
    AData.Reset();
    TOSFileInfo Info;
    if (!GetFileInfo(AFileName, Info)) return false;
    AData.Attributes = Info.Attributes;
    AData.CreationTime = zoFileTimeToDateTime(Info.CreationTime);
    AData.LastAccessTime = zoFileTimeToDateTime(Info.LastAccessTime);
    AData.LastWriteTime = zoFileTimeToDateTime(Info.LastWriteTime);
    AData.Size = Info.Size;
    return true;
}

TZOLFileAttributeData zoGetFileAttributeData(const UnicodeString& AFileName)
{
    TZOLFileAttributeData Data;
    zoGetFileAttributeData(AFileName, Data);
    return Data;
}

Cardinal zoFileAge(const UnicodeString& AFileName)
{
    return DateTimeToFileDate(zoGetFileAttributeData(AFileName).LastWriteTime);
}

bool zoFileSetDate(const UnicodeString& AFileName, Cardinal ADosDateTime)
{
    // A zero date asks for the current time.
    return FileSetDate(AFileName, ADosDateTime == 0 ? DateTimeToFileDate(Now()) : ADosDateTime);
}

// The time is turned into local time and passes through the DOS format, so it comes out in steps
// of two seconds. A time that format cannot hold gives 0.
TDateTime zoFileTimeToDateTime(TFileTime AFileTime)
{
    Cardinal DosDateTime;
    if (!FileTimeToDosDateTime(FileTimeToLocalFileTime(AFileTime), DosDateTime)) return 0;
    return zoDosDateTimeToDateTime(DosDateTime);
}

// The high word is the date, with 7 bits of years from 1980, 4 of month and 5 of day. The low word
// is the time, whose last 5 bits count pairs of seconds: 0x6C2F gives hour 13, minute 33 and 15 *
// 2 = 30 seconds.
TDateTime zoDosDateTimeToDateTime(Cardinal ADosDateTime)
{
    const Word Date = Word(ADosDateTime >> 16), Time = Word(ADosDateTime);
    return EncodeDate(Word((Date >> 9) + 1980), Word((Date >> 5) & 0x0F), Word(Date & 0x1F)) +
           EncodeTime(Word(Time >> 11), Word((Time >> 5) & 0x3F), Word((Time & 0x1F) * 2), 0);
}
