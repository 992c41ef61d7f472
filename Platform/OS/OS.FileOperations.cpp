/*
 * File operations in the manner of the Windows calls, made from POSIX ones: they answer false, or
 * an invalid handle, and leave the reason in errno. MoveFile and ReplaceFile fall back on CopyFile
 * where a rename or a hard link is not possible. Copies take flock locks without waiting, so a
 * file locked by someone else gives EBUSY. A search lives in a heap object behind its handle, from
 * FindFirstFile to FindClose. Named steps pass through one process-wide hook, which lets a test
 * make them fail.
 */
#include "OS.FileOperations.h"

#include "RTL.Strings.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFileOperationFaultHook& FaultHook()
{
    static TFileOperationFaultHook Hook;
    return Hook;
}

// False, with errno EIO, when the test seam refuses the step.
bool Step(const char* AName)
{
    const TFileOperationFaultHook& Hook = FaultHook();
    // Without a hook every step passes.
    if (!Hook || Hook(AName)) return true;
    errno = EIO;
    return false;
}

// A descriptor that closes itself, keeping errno.
class TDescriptor
{
public:
    explicit TDescriptor(int AHandle) : FHandle(AHandle) {}
    ~TDescriptor()
    {
        if (FHandle < 0) return;
        // A failing function sets errno and then leaves through this destructor; close could
        // overwrite the reason before the caller reads it.
        const int Error = errno;
        close(FHandle);
        errno = Error;
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    [[nodiscard]] int Get() const { return FHandle; }
    [[nodiscard]] bool Valid() const { return FHandle >= 0; }

private:
    int FHandle;
};

bool Fail(int AError)
{
    errno = AError;
    return false;
}

bool CopyContent(int ASource, int ATarget)
{
    for (;;) {
        // Null offsets make the call use and advance both file positions. Each round copies at
        // most 1 GiB, and 0 means the end of the source.
        const ssize_t Copied = copy_file_range(ASource, nullptr, ATarget, nullptr, 1 << 30, 0);
        if (Copied == 0) return true;
        if (Copied > 0) continue;
        // These errors say that the call does not work for this pair of files; any other is a real
        // failure. The loop below goes on from the current file positions, so nothing is copied
        // twice.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
        break;
    }
    // File systems without copy_file_range.
    char Buffer[65536];
    for (;;) {
        const ssize_t Read = read(ASource, Buffer, sizeof(Buffer));
        if (Read == 0) return true;
        if (Read < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take less than it is given: of 65536 bytes with 40000 written, the next round
        // sends the other 25536.
        for (ssize_t Done = 0; Done < Read;) {
            const ssize_t Written = write(ATarget, Buffer + Done, size_t(Read - Done));
            if (Written < 0 && errno != EINTR) return false;
            if (Written > 0) Done += Written;
        }
    }
}

// ARefused tells a target left as it was (the source itself, or in use) from one partly written.
bool CopyOpened(int ASource, const struct stat& ASourceStatus, int ATarget, bool& ARefused)
{
    struct stat TargetStatus
    {};
    ARefused = true;
    if (fstat(ATarget, &TargetStatus) != 0) return false;
    // Two paths can lead to one file through links, so device and inode are compared and not the
    // names. This comes before the lock, which would otherwise meet the source's own shared lock
    // and report EBUSY, and before truncating, which would empty the source.
    if (TargetStatus.st_dev == ASourceStatus.st_dev && TargetStatus.st_ino == ASourceStatus.st_ino)
        return Fail(EINVAL);
    // The lock comes before truncating, so that a refused copy leaves another user's file intact.
    if (flock(ATarget, LOCK_EX | LOCK_NB) != 0) return Fail(EBUSY);
    // From here on the old content is lost, and a failure leaves a partial file for the caller to
    // remove.
    ARefused = false;
    if (ftruncate(ATarget, 0) != 0 || !CopyContent(ASource, ATarget)) return false;
    // UTIME_OMIT leaves the access time alone; only the modification time is carried over.
    const struct timespec Times[2] = {{0, UTIME_OMIT}, ASourceStatus.st_mtim};
    // The times come last, since writing the content would set the modification time anew. fchmod
    // is not subject to the umask that applied when the file was created.
    return fchmod(ATarget, ASourceStatus.st_mode & 07777) == 0 && futimens(ATarget, Times) == 0;
}

// Makes a finished rename or link durable; where the folder cannot be flushed, it stays as the system
// keeps it.
void FlushFolderOf(const std::string& AFileName)
{
    const size_t Delimiter = AFileName.find_last_of('/');
    // The slash is kept, so that "/a" gives "/" and not an empty name.
    const std::string Folder = Delimiter == std::string::npos ? "." : AFileName.substr(0, Delimiter + 1);
    const TDescriptor Handle(open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Handle.Valid()) fsync(Handle.Get());
}

bool FlushFile(const std::string& AFileName)
{
    const TDescriptor Handle(open(AFileName.c_str(), O_RDONLY | O_CLOEXEC));
    return Handle.Valid() && fsync(Handle.Get()) == 0;
}

// "*" any run, "?" any one character; everything else as it is.
bool MatchesMask(UnicodeStringView AName, UnicodeStringView AMask)
{
    // StarMask and StarName remember the last "*" and where its run ends so far. For "a.bc.c" and
    // "*.c" the first dot fits, but "b" is not "c"; the run then grows up to the second dot, and
    // the rest matches. Letters are compared exactly, case included.
    size_t Name = 0, Mask = 0, StarMask = UnicodeStringView::npos, StarName = 0;
    while (Name < AName.size()) {
        if (Mask < AMask.size() && (AMask[Mask] == u'?' || AMask[Mask] == AName[Name])) {
            ++Name;
            ++Mask;
        } else if (Mask < AMask.size() && AMask[Mask] == u'*') {
            StarMask = Mask++;
            StarName = Name;
        } else if (StarMask != UnicodeStringView::npos) {
            // Gives the last "*" one more character and tries the rest of the mask again from
            // there.
            Mask = StarMask + 1;
            Name = ++StarName;
        } else {
            return false;
        }
    }
    // Stars left at the end match an empty run.
    while (Mask < AMask.size() && AMask[Mask] == u'*')
        ++Mask;
    return Mask == AMask.size();
}

// One search, owned by its handle from FindFirstFile until FindClose.
struct TFindState
{
    DIR* Folder;
    UnicodeString Path; // with its trailing delimiter, or empty for the current folder
    UnicodeString Mask;
};

// Gives the next entry that fits the mask, in the folder's own order and with "." and ".." not
// left out. At the end errno is ENOENT; another value means that reading failed.
bool ReadMatching(TFindState& AState, TOSFindData& AFindData)
{
    for (;;) {
        // readdir tells its end from a failure by errno only.
        errno = 0;
        const dirent* Entry = readdir(AState.Folder);
        if (!Entry) break;
        UnicodeString Name = UTF8ToString(Entry->d_name);
        if (!MatchesMask(Name, AState.Mask)) continue;
        // An entry whose details cannot be read, for instance because it was just deleted, is
        // still listed, with its name and the system attribute only.
        if (!GetFileInfo(AState.Path + Name, AFindData)) {
            AFindData = TOSFindData();
            AFindData.Attributes = FILE_ATTRIBUTE_SYSTEM;
        }
        AFindData.FileName = std::move(Name);
        return true;
    }
    if (errno == 0) errno = ENOENT;
    return false;
}

} // namespace

// Copying, moving, replacing

bool CopyFile(const UnicodeString& AExistingFileName, const UnicodeString& ANewFileName, bool AFailIfExists)
{
    if (AExistingFileName.empty() || ANewFileName.empty()) return Fail(ENOENT);
    if (!Step("copy")) return false;
    const std::string Target = UTF8Encode(ANewFileName);
    const TDescriptor Source(open(UTF8Encode(AExistingFileName).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat SourceStatus
    {};
    if (!Source.Valid() || fstat(Source.Get(), &SourceStatus) != 0) return false;
    if (S_ISDIR(SourceStatus.st_mode)) return Fail(EISDIR);
    // A shared lock lets several copies read one source at a time, but not while a copy is writing
    // to it. Closing the descriptor releases it.
    if (flock(Source.Get(), LOCK_SH | LOCK_NB) != 0) return Fail(EBUSY);
    // Looked up before open, which may create the file; afterwards the two cases could not be told
    // apart.
    const bool Existed = access(Target.c_str(), F_OK) == 0;
    const TDescriptor TargetHandle(
        open(Target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (AFailIfExists ? O_EXCL : 0), 0666));
    if (!TargetHandle.Valid()) return false;
    bool Refused;
    if (CopyOpened(Source.Get(), SourceStatus, TargetHandle.Get(), Refused)) return true;
    // Removes a partly written target, and one that this call created even if it was then refused.
    // Only a refused target that was there before is kept.
    if (!Refused || !Existed) {
        // unlink may change errno, and the caller is to see why the copy failed.
        const int Error = errno;
        unlink(Target.c_str());
        errno = Error;
    }
    return false;
}

bool MoveFile(const UnicodeString& AExistingFileName, const UnicodeString& ANewFileName)
{
    if (AExistingFileName.empty() || ANewFileName.empty()) return Fail(ENOENT);
    if (!Step("rename")) return false;
    const std::string Source = UTF8Encode(AExistingFileName), Target = UTF8Encode(ANewFileName);
    // RENAME_NOREPLACE makes the check and the rename one step, so an existing target gives EEXIST
    // and stays.
    if (renameat2(AT_FDCWD, Source.c_str(), AT_FDCWD, Target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL) {
        // A file system that cannot refuse to replace: look first.
        struct stat Status
        {};
        // lstat also finds a link that points nowhere, which stat would report as missing.
        if (lstat(Target.c_str(), &Status) == 0) return Fail(EEXIST);
        return rename(Source.c_str(), Target.c_str()) == 0;
    }
    struct stat Status
    {};
    // Only a regular file moves across file systems, by copying; a folder fails with EXDEV. errno
    // is tested first, before stat can change it.
    if (errno != EXDEV || stat(Source.c_str(), &Status) != 0 || !S_ISREG(Status.st_mode)) return false;
    if (!CopyFile(AExistingFileName, ANewFileName, true)) return false;
    // The source goes only after the copy is complete, so a failed copy leaves it in place.
    return unlink(Source.c_str()) == 0;
}

bool ReplaceFile(const UnicodeString& AReplacedFileName, const UnicodeString& AReplacementFileName,
                 const UnicodeString& ABackupFileName)
{
    if (AReplacedFileName.empty() || AReplacementFileName.empty()) return Fail(ENOENT);
    const std::string Replaced = UTF8Encode(AReplacedFileName),
                      Replacement = UTF8Encode(AReplacementFileName);
    // Reads the mode that the replacement is to take over, and makes sure there is a file to
    // replace.
    struct stat Status
    {};
    if (stat(Replaced.c_str(), &Status) != 0) return false;
    if (S_ISDIR(Status.st_mode)) return Fail(EISDIR);
    // The new content must be on the disk before the rename: after a crash the name could
    // otherwise lead to an incomplete file. Up to the rename below, the replaced file keeps its
    // name and content.
    if (!Step("flush") || chmod(Replacement.c_str(), Status.st_mode & 07777) != 0 || !FlushFile(Replacement))
        return false;
    if (!ABackupFileName.empty()) {
        const std::string Backup = UTF8Encode(ABackupFileName);
        // Neither link nor the exclusive copy below replaces an existing file, so an old backup
        // has to go first; a missing one is no error.
        if (!Step("unlink-backup") || (unlink(Backup.c_str()) != 0 && errno != ENOENT)) return false;
        // A hard link gives the old file a second name without copying. The rename then moves only
        // the first name to the new file, and the backup keeps the old content. Where linking
        // fails, a copy is made.
        const bool Linked = Step("link-backup") && link(Replaced.c_str(), Backup.c_str()) == 0;
        if (!Linked && !(Step("copy-backup") && CopyFile(AReplacedFileName, ABackupFileName, true)))
            return false;
    }
    // rename swaps the file in one step: whoever opens the name finds either the old file or the
    // new one.
    if (!Step("rename") || rename(Replacement.c_str(), Replaced.c_str()) != 0) return false;
    FlushFolderOf(Replaced);
    return true;
}

bool CreateDirectory(const UnicodeString& APathName)
{
    if (APathName.empty()) return Fail(ENOENT);
    return Step("mkdir") && mkdir(UTF8Encode(APathName).c_str(), 0777) == 0;
}

bool GetFileId(const UnicodeString& AFileName, TOSFileId& AId)
{
    struct stat Status
    {};
    if (AFileName.empty() || stat(UTF8Encode(AFileName).c_str(), &Status) != 0) return false;
    // Device and inode together identify a file, so two names of the same file give equal ids;
    // symbolic links are followed.
    AId = {UInt64(Status.st_dev), UInt64(Status.st_ino)};
    return true;
}

// Listing a folder

THandle FindFirstFile(const UnicodeString& APattern, TOSFindData& AFindData)
{
    const size_t Delimiter = APattern.find_last_of(u'/');
    auto State = std::make_unique<TFindState>();
    State->Path = Delimiter == UnicodeString::npos ? UnicodeString() : APattern.substr(0, Delimiter + 1);
    const UnicodeStringView Mask =
        UnicodeStringView(APattern).substr(Delimiter == UnicodeString::npos ? 0 : Delimiter + 1);
    // Under Windows "*.*" means every file, while MatchesMask would ask for a dot and miss a name
    // such as "Makefile".
    State->Mask = Mask == u"*.*" ? UnicodeStringView(u"*") : Mask;
    State->Folder = opendir(State->Path.empty() ? "." : UTF8Encode(State->Path).c_str());
    if (!State->Folder) return INVALID_HANDLE_VALUE;
    // A folder without a match gives no handle, so the search is closed here, with the reason in
    // errno kept.
    if (!ReadMatching(*State, AFindData)) {
        const int Error = errno;
        closedir(State->Folder);
        errno = Error;
        return INVALID_HANDLE_VALUE;
    }
    // The handle is the address of the state, which now belongs to the caller until FindClose.
    return THandle(State.release());
}

bool FindNextFile(THandle AFindHandle, TOSFindData& AFindData)
{
    if (AFindHandle == INVALID_HANDLE_VALUE || AFindHandle == 0) return Fail(EBADF);
    return ReadMatching(*reinterpret_cast<TFindState*>(AFindHandle), AFindData);
}

bool FindClose(THandle AFindHandle)
{
    if (AFindHandle == INVALID_HANDLE_VALUE || AFindHandle == 0) return Fail(EBADF);
    // Takes the state back and frees it on return, so a handle must not be used or closed again
    // afterwards.
    std::unique_ptr<TFindState> State(reinterpret_cast<TFindState*>(AFindHandle));
    return closedir(State->Folder) == 0;
}

// Test seam

void SetFileOperationFaultHook(TFileOperationFaultHook AHook)
{
    // An empty hook lets all steps pass again. The hook is shared by all threads without a lock,
    // so it has to be set while no file operation is running.
    FaultHook() = std::move(AHook);
}
