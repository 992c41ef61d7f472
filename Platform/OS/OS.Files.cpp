/*
 * Maps Windows-style file calls onto POSIX system calls, converting each name to UTF-8 on the way
 * in and system text back on the way out. Attribute queries run through one statx call, whose
 * result is turned into attribute bits. CreateFile yields the descriptor that FlushFileBuffers and
 * CloseHandle later take, and a sharing lock lasts as long as that open file does. DOS date-times
 * are packed in one shared helper and unpacked by FileSetDate. The code keeps no state of its own,
 * but depends on the process's environment, working directory, time zone and errno.
 */
#include "OS.Files.h"

#include "OS.Process.h"
#include "RTL.Strings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A file descriptor of a call that failed, closed with errno kept as it was (or set to AError).
THandle FailOpen(int AHandle, int AError)
{
    // close may overwrite errno, so the error is passed by value and stored only afterwards.
    close(AHandle);
    errno = AError;
    return INVALID_HANDLE_VALUE;
}

Cardinal AttributesOf(const struct statx& AStatus, const UnicodeString& AFileName)
{
    Cardinal Attributes = 0;
    if (S_ISDIR(AStatus.stx_mode))
        Attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (!S_ISREG(AStatus.stx_mode))
        Attributes |= FILE_ATTRIBUTE_SYSTEM;
    if (!(AStatus.stx_mode & S_IWUSR)) Attributes |= FILE_ATTRIBUTE_READONLY;
    // Without a "/" find_last_of gives npos, and adding 1 wraps to 0, so the whole text is the
    // name. A path ending in "/" gives an empty name, which is not hidden.
    const size_t NameStart = AFileName.find_last_of(u'/') + 1;
    const UnicodeStringView Name = UnicodeStringView(AFileName).substr(NameStart);
    if (Name.size() > 1 && Name[0] == u'.' && Name != u"..") Attributes |= FILE_ATTRIBUTE_HIDDEN;
    return Attributes == 0 ? FILE_ATTRIBUTE_NORMAL : Attributes;
}

bool StatFile(const UnicodeString& AFileName, struct statx& AStatus)
{
    return !AFileName.empty() &&
           statx(AT_FDCWD, UTF8Encode(AFileName).c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &AStatus) == 0;
}

Cardinal PackDosDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond)
{
    // 0 can stand for "out of range" because a valid month and day are at least 1. For example,
    // 2024-03-15 10:30:20 packs to 0x586F53CA: the date half is 44, 3, 15 and the time half 10,
    // 30, 10. An odd second is rounded down.
    if (AYear < 1980 || AYear > 2107) return 0;
    return Cardinal(AYear - 1980) << 25 | Cardinal(AMonth) << 21 | Cardinal(ADay) << 16 |
           Cardinal(AHour) << 11 | Cardinal(AMinute) << 5 | Cardinal(ASecond / 2);
}

} // namespace

// Attributes

bool GetFileInfo(const UnicodeString& AFileName, TOSFileInfo& AInfo)
{
    struct statx Status
    {};
    if (!StatFile(AFileName, Status)) return false;
    AInfo.Attributes = AttributesOf(Status, AFileName);
    AInfo.LastAccessTime = Status.stx_atime.tv_sec;
    AInfo.LastWriteTime = Status.stx_mtime.tv_sec;
    // stx_mask tells which fields the file system really filled in; without the birth time bit,
    // stx_btime holds no usable value.
    AInfo.CreationTime = (Status.stx_mask & STATX_BTIME) ? Status.stx_btime.tv_sec : AInfo.LastWriteTime;
    AInfo.Size = S_ISREG(Status.stx_mode) ? Status.stx_size : 0;
    return true;
}

Cardinal GetFileAttributes(const UnicodeString& AFileName)
{
    TOSFileInfo Info;
    return GetFileInfo(AFileName, Info) ? Info.Attributes : INVALID_FILE_ATTRIBUTES;
}

bool SetFileAttributes(const UnicodeString& AFileName, Cardinal AAttributes)
{
    struct stat Status
    {};
    const std::string Name = UTF8Encode(AFileName);
    if (AFileName.empty() || stat(Name.c_str(), &Status) != 0) return false;
    // Keeps the permission and set-id bits without the file type. Setting and then clearing
    // read-only is not a full round trip: 0664 becomes 0444, then 0644, since only the owner's bit
    // returns.
    mode_t Mode = Status.st_mode & 07777;
    if (AAttributes & FILE_ATTRIBUTE_READONLY)
        Mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        Mode |= S_IWUSR;
    // An unchanged mode skips chmod, so the call also succeeds on a file whose mode this user may
    // not change.
    return Mode == (Status.st_mode & 07777) || chmod(Name.c_str(), Mode) == 0;
}

bool DeleteFile(const UnicodeString& AFileName)
{
    return !AFileName.empty() && unlink(UTF8Encode(AFileName).c_str()) == 0;
}

// Opening

THandle CreateFile(const UnicodeString& AFileName, Cardinal ADesiredAccess, Cardinal AShareMode,
                   Cardinal ACreationDisposition, Cardinal)
{
    const bool Read = ADesiredAccess & GENERIC_READ;
    const bool Write = ADesiredAccess & GENERIC_WRITE;
    int Flags = O_CLOEXEC | (Read && Write ? O_RDWR : Write ? O_WRONLY : O_RDONLY);
    // OPEN_EXISTING adds no flag, so a missing file fails. O_TRUNC is left out here because
    // truncation has to wait for the lock.
    if (ACreationDisposition == CREATE_ALWAYS || ACreationDisposition == OPEN_ALWAYS) Flags |= O_CREAT;
    if (AFileName.empty()) {
        errno = ENOENT;
        return INVALID_HANDLE_VALUE;
    }
    const int Handle = open(UTF8Encode(AFileName).c_str(), Flags, 0666);
    if (Handle < 0) return INVALID_HANDLE_VALUE;
    struct stat Status
    {};
    if (fstat(Handle, &Status) != 0) return FailOpen(Handle, errno);
    // open accepts a folder for reading, so the type is checked on the descriptor, which cannot be
    // swapped for another file in between.
    if (S_ISDIR(Status.st_mode)) return FailOpen(Handle, EISDIR);
    // The lock comes before truncating, so that a refused open leaves the other user's file intact.
    const int Lock = AShareMode == 0 ? LOCK_EX : AShareMode == FILE_SHARE_READ ? LOCK_SH : 0;
    // LOCK_NB makes a conflicting open fail at once instead of waiting for the other holder.
    if (Lock != 0 && flock(Handle, Lock | LOCK_NB) != 0) return FailOpen(Handle, EBUSY);
    if (ACreationDisposition == CREATE_ALWAYS && ftruncate(Handle, 0) != 0) return FailOpen(Handle, errno);
    return THandle(Handle);
}

bool CloseHandle(THandle AHandle)
{
    return AHandle != INVALID_HANDLE_VALUE && close(int(AHandle)) == 0;
}

bool FlushFileBuffers(THandle AHandle)
{
    return AHandle != INVALID_HANDLE_VALUE && fsync(int(AHandle)) == 0;
}

// Times

TFileTime FileTimeToLocalFileTime(TFileTime ATime)
{
    const time_t Time = time_t(ATime);
    struct tm Local
    {};
    if (!localtime_r(&Time, &Local)) return ATime;
    // tm_gmtoff is the offset in force at that moment, daylight saving included: at UTC+2 the
    // result is 7200 seconds larger.
    return ATime + Local.tm_gmtoff;
}

bool FileTimeToDosDateTime(TFileTime ALocalTime, Cardinal& ADosDateTime)
{
    // The value already includes the local offset, so gmtime_r only splits it into fields;
    // localtime_r would add the offset a second time.
    const time_t Time = time_t(ALocalTime);
    struct tm Fields
    {};
    if (!gmtime_r(&Time, &Fields)) return false;
    ADosDateTime = PackDosDateTime(Fields.tm_year + 1900, Fields.tm_mon + 1, Fields.tm_mday, Fields.tm_hour,
                                   Fields.tm_min, Fields.tm_sec);
    return ADosDateTime != 0;
}

Cardinal DateTimeToFileDate(TDateTime AValue)
{
    Word Year, Month, Day, Hour, Minute, Second, MSec;
    DecodeDate(AValue, Year, Month, Day);
    DecodeTime(AValue, Hour, Minute, Second, MSec);
    return PackDosDateTime(Year, Month, Day, Hour, Minute, Second);
}

bool FileSetDate(const UnicodeString& AFileName, Cardinal AAge)
{
    struct tm Fields
    {};
    // tm_year counts from 1900 and the DOS year from 1980, hence 80; tm_mon counts from 0, hence
    // the 1 taken off below.
    Fields.tm_year = int(AAge >> 25) + 80;
    Fields.tm_mon = int((AAge >> 21) & 0x0F) - 1;
    Fields.tm_mday = int((AAge >> 16) & 0x1F);
    Fields.tm_hour = int((AAge >> 11) & 0x1F);
    Fields.tm_min = int((AAge >> 5) & 0x3F);
    Fields.tm_sec = int(AAge & 0x1F) * 2;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    Fields.tm_isdst = -1;
    const time_t Time = mktime(&Fields);
    if (Time == time_t(-1)) return false;
    // UTIME_OMIT leaves the last access time as it is.
    const struct timespec Times[2] = {{0, UTIME_OMIT}, {Time, 0}};
    return !AFileName.empty() && utimensat(AT_FDCWD, UTF8Encode(AFileName).c_str(), Times, 0) == 0;
}

// Folders and names

UnicodeString GetTempPath()
{
    const char* Folder = std::getenv("TMPDIR");
    std::string Path = Folder && *Folder ? Folder : "/tmp";
    if (Path.back() != '/') Path += '/';
    return UTF8ToString(Path);
}

UnicodeString GetTempFileName(const UnicodeString& APath, const UnicodeString& APrefix)
{
    std::string Template = UTF8Encode(APath + APrefix) + "XXXXXX";
    // mkostemp writes the unique characters into Template and creates the file in the same step,
    // so no other process can take the name first. The file stays after the close, and removing it
    // is up to the caller.
    const int Handle = mkostemp(Template.data(), O_CLOEXEC);
    if (Handle < 0) return {};
    close(Handle);
    return UTF8ToString(Template);
}

UnicodeString ExpandEnvironmentStrings(UnicodeStringView AText)
{
    UnicodeString Result;
    size_t I = 0;
    while (I < AText.size()) {
        const size_t Open = AText.find(u'%', I);
        const size_t Close = Open == AText.npos ? AText.npos : AText.find(u'%', Open + 1);
        // Without a closing "%" nothing more can be replaced; the rest is appended after the loop.
        if (Close == AText.npos) break;
        Result.append(AText.substr(I, Open - I));
        const char* Value = Close > Open + 1
                                ? std::getenv(UTF8Encode(AText.substr(Open + 1, Close - Open - 1)).c_str())
                                : nullptr;
        if (Value) {
            Result += UTF8ToString(Value);
            I = Close + 1;
        } else {
            // The closing "%" may open the next reference.
            Result += u'%';
            // Only the opening "%" is consumed. With A unset and HOME=/root, "%A%HOME%" first
            // yields "%", then reads "%HOME%" from the second percent sign and ends as "%A/root".
            I = Open + 1;
        }
    }
    Result.append(AText.substr(std::min(I, AText.size())));
    return Result;
}

UnicodeString GetFullPathName(UnicodeStringView APath)
{
    UnicodeString Path(APath);
    for (Char& C : Path)
        if (C == u'\\') C = u'/';
    // A drive letter has no special meaning: "C:\x" does not begin with "/", so it lands below the
    // current directory.
    if (Path.empty() || Path[0] != u'/') Path = GetCurrentDirectory() + u'/' + Path;
    const bool TrailingDelimiter = Path.back() == u'/';
    // The steps are views into Path, which must not change until Result is built.
    std::vector<UnicodeStringView> Steps;
    const UnicodeStringView View(Path);
    for (size_t Start = 0; Start <= View.size();) {
        size_t End = View.find(u'/', Start);
        if (End == View.npos) End = View.size();
        const UnicodeStringView Step = View.substr(Start, End - Start);
        if (Step == u"..") {
            // ".." at the root is dropped, so "/../a" gives "/a". Steps are resolved as text
            // alone: a link before ".." is not followed.
            if (!Steps.empty()) Steps.pop_back();
        } else if (!Step.empty() && Step != u".") {
            Steps.push_back(Step);
        }
        Start = End + 1;
    }
    UnicodeString Result;
    for (const UnicodeStringView Step : Steps) {
        Result += u'/';
        Result += Step;
    }
    // "/a/./b/../c/" leaves the steps a and c and gives "/a/c/"; with no steps left, the result is
    // "/".
    if (Result.empty() || TrailingDelimiter) Result += u'/';
    return Result;
}

UnicodeString GetCurrentDirectory()
{
    std::vector<char> Buffer(PATH_MAX);
    while (!getcwd(Buffer.data(), Buffer.size())) {
        // ERANGE means the buffer was too small, so it is doubled and the call repeated; another
        // error ends the search.
        if (errno != ERANGE) return {};
        Buffer.resize(Buffer.size() * 2);
    }
    return UTF8ToString(Buffer.data());
}

bool SetCurrentDirectory(const UnicodeString& APath)
{
    return !APath.empty() && chdir(UTF8Encode(APath).c_str()) == 0;
}

UnicodeString GetModuleFileName()
{
    UnicodeString FileName;
    (void)GetProcessFileName(Cardinal(getpid()), FileName);
    return FileName;
}
