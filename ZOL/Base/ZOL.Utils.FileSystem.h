#pragma once

// The program's door to file names and files: string routines on path names that never touch the disk,
// the file calls of the system, the file streams, file operations and searches, and the search-path
// list.
//
// Paths: both "/" and "\" count as folder delimiters when a path is read, so that relative paths written
// on Windows split and resolve; a routine that adds a delimiter adds "/". There are no drive letters:
// the "drive" of an absolute path is the root "/", and of a Windows network path ("\\server\share")
// its server part. Long paths need no prefix here; names reach the system as they are. File names
// compare case-sensitively, as the file system does.
//
// The system calls report failure by their result (INVALID_FILE_ATTRIBUTES, false, 0, an empty text);
// only the file-stream constructors and the temporary-file routines raise.

#include "OS.FileOperations.h"
#include "RTL.Sets.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.Classes.h"

#include <functional>

class TZOLStringList;

inline constexpr Char PathDelim = u'/';

// Path names

[[nodiscard]] bool zoIsPathDelimiter(Char C);
// Letters or digits (possibly none), ":", then "//" or "\\"; never shorter than 4 characters.
[[nodiscard]] bool zoIsUrlFileName(UnicodeStringView AText);
// Begins with "\\".
[[nodiscard]] bool zoIsUNCPath(UnicodeStringView AText);
// Holds "/" and is not a URL.
[[nodiscard]] bool zoIsUnixFileName(UnicodeStringView AText);
// Not absolute ("/..."), not a Windows drive or network path ("C:...", "\\..."), not a URL.
[[nodiscard]] bool zoIsRelativePath(UnicodeStringView AText);
// The scheme of a URL ("zz" of "zz://a"), else empty.
[[nodiscard]] UnicodeString zoExtractFileScheme(UnicodeStringView AText);
// The index of the last character of AText that is in ADelimiters, -1 when there is none.
[[nodiscard]] int zoLastDelimiter(UnicodeStringView ADelimiters, UnicodeStringView AText);
// Up to and including the last delimiter; empty without one.
[[nodiscard]] UnicodeString zoExtractFilePath(UnicodeStringView AFileName);
// After the last delimiter; all of it without one.
[[nodiscard]] UnicodeString zoExtractFileName(UnicodeStringView AFileName);
// zoExtractFilePath without its trailing delimiter, except for a root ("/", "//").
[[nodiscard]] UnicodeString zoExtractFileDir(UnicodeStringView AFileName);
// The last ACount elements with the delimiters between them ("b/c.txt" of "/a/b/c.txt" for 2).
[[nodiscard]] UnicodeString zoExtractFilePathPart(UnicodeStringView APath, int ACount);
// The name of the folder that holds the file.
[[nodiscard]] UnicodeString zoExtractFileDirName(UnicodeStringView AFileName);
[[nodiscard]] UnicodeString zoExtractFileDrive(UnicodeStringView APath);
// The extension with its dot; a blank or a delimiter ends the search, and the query of a URL is not part
// of it. With ADoubleExt a second extension before it joins (".tar.gz").
[[nodiscard]] UnicodeString zoExtractFileExt(UnicodeStringView AFileName, bool ADoubleExt = false);
// The extension without its dot, in upper case.
[[nodiscard]] UnicodeString zoExtractFileFormat(UnicodeStringView AFileName);
// Replaces the extension (or appends one), keeping a URL's query behind it.
[[nodiscard]] UnicodeString zoChangeFileExt(UnicodeStringView AFileName, UnicodeStringView AExtension,
                                            bool ADoubleExt = false);
[[nodiscard]] UnicodeString zoExtractFileNameWithoutExt(UnicodeStringView AFileName);
[[nodiscard]] bool zoHasDoubleExt(UnicodeStringView AFileName);
// Whether a list such as "*.mp3;*.ogg;" (every entry closed by ";") holds the extension, ignoring case.
[[nodiscard]] bool zoIsOurFile(UnicodeStringView AExtList, UnicodeStringView AExtension);
// Folder parts first, then names; -1, 0 or 1.
[[nodiscard]] int zoCompareFileNames(UnicodeStringView A, UnicodeStringView B);
// Appends "/" unless the path ends with a delimiter; an empty path stays empty.
[[nodiscard]] UnicodeString zoIncludeTrailingPathDelimiter(UnicodeStringView APath);
// Removes one trailing delimiter.
[[nodiscard]] UnicodeString zoExcludeTrailingPathDelimiter(UnicodeStringView APath);
[[nodiscard]] UnicodeString zoToWindowsPath(UnicodeStringView AText);
[[nodiscard]] UnicodeString zoToUnixPath(UnicodeStringView AText);
// "\\?\UNC\srv\f" -> "\\srv\f", "\\?\x" -> "x"; anything else unchanged.
[[nodiscard]] UnicodeString zoRemoveLongPathPrefix(UnicodeStringView APath);
// A text usable as one file name on any system: '"' becomes "'", \ < > * : ? | / become AReplacement
// (or go when it is U+0000), control characters go, blanks at both ends go, at most 260 characters stay,
// and "." or ".." become empty.
[[nodiscard]] UnicodeString zoValidateFileName(UnicodeStringView AText, Char AReplacement);
// The file name relative to the base folder ("../x/a.mp3"); unchanged without a common folder, and the
// absolute name when only the root is shared and more than two folders would have to be climbed.
[[nodiscard]] UnicodeString zoExtractRelativePath(UnicodeStringView AFileName, UnicodeStringView ABaseFolder);

// Environment and process paths

// %NAME% references replaced by the variables that are set.
[[nodiscard]] UnicodeString zoExpandEnvironmentStrings(UnicodeStringView AText);
// A path holding "./" or ".\" (so also "../") becomes absolute with those steps resolved; others stay.
[[nodiscard]] UnicodeString zoExpandFileName(UnicodeStringView APath);
// With a trailing "/".
[[nodiscard]] UnicodeString zoGetCurrentDir();
bool zoSetCurrentDir(const UnicodeString& APath);
[[nodiscard]] UnicodeString zoSelfExeName();
// With a trailing "/".
[[nodiscard]] UnicodeString zoSelfPath();
// With a trailing "/".
[[nodiscard]] UnicodeString zoGetTempPath();
// Creates a new empty file in the temporary folder and returns its name; raises EOSError on failure.
[[nodiscard]] UnicodeString zoGetTempFileName(const UnicodeString& APrefix);

// File access

// The attributes the system reports; Attributes is INVALID_FILE_ATTRIBUTES when the record is empty.
// Times are local, in whole seconds rounded down to even (the precision of DOS date-times).
struct TZOLFileAttributeData
{
    Cardinal Attributes = INVALID_FILE_ATTRIBUTES;
    TDateTime CreationTime = 0;
    TDateTime LastAccessTime = 0;
    TDateTime LastWriteTime = 0;
    UInt64 Size = 0;

    void Reset() { *this = TZOLFileAttributeData(); }
};

// Opens with the access, sharing and disposition of the file mode (see the source for the table); the
// create mode fmCreate opens for reading and writing without sharing and empties the file. AOpenAlways
// creates a missing file. INVALID_HANDLE_VALUE on failure.
[[nodiscard]] THandle zoFileOpenHandle(const UnicodeString& AFileName, Word AMode, Cardinal AExtraFlags,
                                       bool AOpenAlways);
[[nodiscard]] Cardinal zoFileGetAttr(const UnicodeString& AFileName);
[[nodiscard]] bool zoFileGetAttr(const UnicodeString& AFileName, Cardinal& AAttributes);
bool zoFileSetAttr(const UnicodeString& AFileName, Cardinal AAttributes);
[[nodiscard]] bool zoFileExists(const UnicodeString& AFileName);
[[nodiscard]] bool zoDirectoryExists(const UnicodeString& APath);
// 0 when there is no such file.
[[nodiscard]] Int64 zoFileSize(const UnicodeString& AFileName);
bool zoGetFileAttributeData(const UnicodeString& AFileName, TZOLFileAttributeData& AData);
[[nodiscard]] TZOLFileAttributeData zoGetFileAttributeData(const UnicodeString& AFileName);
// The last write time as a DOS date-time; 0 when there is no such file.
[[nodiscard]] Cardinal zoFileAge(const UnicodeString& AFileName);
// Sets the last write time; 0 stands for now.
bool zoFileSetDate(const UnicodeString& AFileName, Cardinal ADosDateTime);
// The local time of a file time in DOS precision; 0 outside the years 1980..2107.
[[nodiscard]] TDateTime zoFileTimeToDateTime(TFileTime AFileTime);
// Invalid fields raise EConvertError.
[[nodiscard]] TDateTime zoDosDateTimeToDateTime(Cardinal ADosDateTime);

// File streams

// A file stream that owns its handle and remembers its file name.
class TZOLFileStream : public THandleStream
{
    RTL_CLASS(TZOLFileStream, THandleStream)
public:
    // Raise EFOpenError "Cannot open file "%s". %s" with the system's message.
    TZOLFileStream(const UnicodeString& AFileName, Word AMode, Cardinal AExtraFlags = 0);
    // Takes over the handle.
    TZOLFileStream(THandle AHandle, const UnicodeString& AFileName);
    ~TZOLFileStream() override;
    TZOLFileStream(const TZOLFileStream&) = delete;
    TZOLFileStream& operator=(const TZOLFileStream&) = delete;

    // False, with AStream untouched, when the file cannot be opened.
    [[nodiscard]] static bool TryCreate(const UnicodeString& AFileName, Word AMode, TZOLFileStream*& AStream);
    // The name of the file stream behind any wrappers (this class or the platform's file stream).
    [[nodiscard]] static bool GetFileName(TStream* AStream, UnicodeString& AFileName);

    [[nodiscard]] const UnicodeString& FileName() const { return FFileName; }

private:
    UnicodeString FFileName;
};

// A file stream behind a read/write buffer, which owns it.
class TZOLBufferedFileStream : public TZOLBufferedStream
{
    RTL_CLASS(TZOLBufferedFileStream, TZOLBufferedStream)
public:
    TZOLBufferedFileStream(const UnicodeString& AFileName, Word AMode,
                           Integer ABufferSize = DefaultBufferSize);
    explicit TZOLBufferedFileStream(TZOLFileStream* AStream, Integer ABufferSize = DefaultBufferSize);

    // False, with AStream untouched, when the file cannot be opened.
    [[nodiscard]] static bool TryCreate(const UnicodeString& AFileName, Word AMode,
                                        TZOLBufferedFileStream*& AStream);

    [[nodiscard]] UnicodeString GetFileName() const;
};

// A buffered file stream on a new temporary file, which is deleted with the stream.
class TZOLTemporaryFileStream : public TZOLBufferedFileStream
{
    RTL_CLASS(TZOLTemporaryFileStream, TZOLBufferedFileStream)
public:
    explicit TZOLTemporaryFileStream(const UnicodeString& APrefix);
    ~TZOLTemporaryFileStream() override;
};

// Copies the whole stream into a new file; false when the file cannot be created. Errors while copying
// and writing raise.
bool StreamSaveToFile(TStream* AStream, const UnicodeString& AFileName);
bool StreamContainerSaveToFile(IZOLStreamContainer* AContainer, const UnicodeString& AFileName);

// File operations. Each reports failure by its result and never raises; the system's last error stays
// available.

bool zoCopyFile(const UnicodeString& ASource, const UnicodeString& ATarget, bool AFailIfExists);
bool zoMoveFile(const UnicodeString& ASource, const UnicodeString& ATarget);
// A target that exists as a file is replaced in one step (it always holds the old or the new content),
// the old content staying under ABackup when one is given; a missing target is moved into place, and no
// backup is made. The source name is gone afterwards.
bool zoReplaceFile(const UnicodeString& ASource, const UnicodeString& ATarget,
                   const UnicodeString& ABackup = {});
bool zoDeleteFile(const UnicodeString& AFileName);
// Deletes every name in order, going on after a failure; true when every deletion succeeded.
bool zoDeleteFiles(const TZOLStringList* AFileNames);
// Creates every missing level; false for an empty path.
bool zoForceDirectories(const UnicodeString& APath);
bool zoForceFileDirectories(const UnicodeString& AFileName);
// The name itself when no file has it, else the first free "name (2).ext", "name (3).ext", ...
[[nodiscard]] UnicodeString zoMakeUniqueFileName(const UnicodeString& AFileName);
// Writes what ASave puts into a stream as the whole new content of the file, clearing its read-only
// attribute first; false when the file cannot be created or written.
bool zoSaveToFile(const UnicodeString& AFileName, const std::function<void(TStream* AStream)>& ASave);

// File search

RTL_ENUM(TZOLFindFileObject, ffoFile, ffoFolder);
using TZOLFindFileObjects = TSet<TZOLFindFileObject>;

// The state of one search, from zoFindFirst until zoFindNext ends it or zoFindClose. Entries named "."
// or "..", system entries (neither files nor folders) and entries of another kind than FileObjects are
// skipped, and so are files whose extension FileExtFilter (a list as zoIsOurFile takes it) does not
// hold; hidden entries are found.
class TZOLFindFileInfo : public TObject
{
    RTL_CLASS(TZOLFindFileInfo, TObject)
public:
    TZOLFindFileInfo() = default;
    ~TZOLFindFileInfo() override;
    TZOLFindFileInfo(const TZOLFindFileInfo&) = delete;
    TZOLFindFileInfo& operator=(const TZOLFindFileInfo&) = delete;

    [[nodiscard]] UnicodeString GetFullFileName() const { return FilePath + FileName; }
    [[nodiscard]] Int64 GetFileSize() const { return Int64(FindData.Size); }

    UnicodeString FileName;
    TZOLFindFileObject FileObject = TZOLFindFileObject::ffoFile;
    // The searched folder as the caller passed it, with its trailing delimiter.
    UnicodeString FilePath;
    TOSFindData FindData;
    THandle FindHandle = INVALID_HANDLE_VALUE;
    // Reset for every entry.
    TZOLFileAttributeData FileAttributes;
    UnicodeString FileExtFilter;
    TZOLFindFileObjects FileObjects;
};

using TZOLFindFileProc = std::function<void(TZOLFindFileInfo* AInfo)>;
using TZOLFileNameMethod = TDelegate<void(const UnicodeString& AFileName)>;

// The first entry of AFolder (with its trailing delimiter) that passes the filter; false, with AInfo nil,
// when there is none or the folder cannot be read.
[[nodiscard]] bool zoFindFirst(const UnicodeString& AFolder, const UnicodeString& AExtFilter,
                               const UnicodeString& AMask, TZOLFindFileObjects AObjects,
                               TZOLFindFileInfo*& AInfo);
[[nodiscard]] bool zoFindFirst(const UnicodeString& AFolder, const UnicodeString& AExtFilter,
                               TZOLFindFileObjects AObjects, TZOLFindFileInfo*& AInfo);
[[nodiscard]] bool zoFindFirst(const UnicodeString& AFolder, TZOLFindFileObjects AObjects,
                               TZOLFindFileInfo*& AInfo);
// The next entry that passes; at the end the record is freed and AInfo set to nil.
[[nodiscard]] bool zoFindNext(TZOLFindFileInfo*& AInfo);
void zoFindClose(TZOLFindFileInfo*& AInfo);
// The file of that exact name: its full name as the file system stores it and its size.
[[nodiscard]] bool zoFindFile(const UnicodeString& AFileName, UnicodeString* AFullFileName = nullptr,
                              Int64* AFileSize = nullptr);

// Calls AProc for every entry of AFolder that passes; with ARecursive the subfolders come first, depth
// first, each before the entries of its parent. Links are followed, except into a folder that is already
// being enumerated (a link loop).
void zoEnumFiles(const UnicodeString& AFolder, const UnicodeString& AExtFilter, const UnicodeString& AMask,
                 TZOLFindFileObjects AObjects, const TZOLFindFileProc& AProc, bool ARecursive);
void zoEnumFiles(const UnicodeString& AFolder, const UnicodeString& AExtFilter, TZOLFindFileObjects AObjects,
                 const TZOLFindFileProc& AProc, bool ARecursive);
// The full names of the folder's files, not recursive.
void zoEnumFiles(const UnicodeString& AFolder, const UnicodeString& AExtFilter,
                 const TZOLFileNameMethod& AProc);

// TZOLSearchPaths: folders, each stored with a trailing delimiter and a flag that says whether its
// subfolders belong to it. The text form joins "1" (recursive) or "0" and the folder for each entry with
// ";": "1/music/;0/inbox/". Changes are reported to OnChange, once per update.
class TZOLSearchPaths : public TZOLLockablePersistent
{
    RTL_CLASS(TZOLSearchPaths, TZOLLockablePersistent)
public:
    TZOLSearchPaths();
    explicit TZOLSearchPaths(TNotifyEvent AOnChange);
    ~TZOLSearchPaths() override;

    using TZOLLockablePersistent::Assign;
    // Replaces the list by the text form; empty parts are skipped, and a part is recursive unless it
    // begins with "0".
    virtual void Assign(UnicodeStringView AText);
    void Add(const UnicodeString& APath, bool ARecursive);
    virtual void Clear();
    void Delete(Integer AIndex);

    [[nodiscard]] Integer GetCount() const;
    // Empty, or false, outside the list.
    [[nodiscard]] UnicodeString GetPath(Integer AIndex) const;
    [[nodiscard]] bool GetRecursive(Integer AIndex) const;
    // A new list of the folders; the caller owns it.
    [[nodiscard]] virtual TZOLStringList* GetPaths() const;
    // Whether the path lies in one of the folders, or one of the folders lies in the path (ignoring case).
    [[nodiscard]] bool Contains(UnicodeStringView APath) const;
    [[nodiscard]] UnicodeString ToString() const override;

    [[nodiscard]] const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

protected:
    void DoAssign(TPersistent* Source) override;
    void DoChanged(TZOLChanges AChanges) override;

private:
    void SignalChange();

    TZOLStringList* FPaths;
    TNotifyEvent FOnChange;
};
