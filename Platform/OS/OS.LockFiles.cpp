#include "OS.LockFiles.h"

#include "RTL.Strings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool IsPrivateFolder(const std::string& APath)
{
    struct stat Info
    {};
    return lstat(APath.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode) && Info.st_uid == getuid() &&
           (Info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

UnicodeString GetNamedLockFolder()
{
    const char* Runtime = getenv("XDG_RUNTIME_DIR");
    const std::string Folder = Runtime && *Runtime ? std::string(Runtime) + "/ovix-locks"
                                                   : "/tmp/ovix-locks-" + std::to_string(getuid());
    if (mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (!IsPrivateFolder(Folder)) {
        errno = EACCES;
        return {};
    }
    return UTF8ToString(Folder);
}

UnicodeString GetNamedLockFileName(UnicodeStringView AName)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string Result;
    for (const char C : UTF8Encode(AName)) {
        const auto B = static_cast<unsigned char>(C);
        if ((B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z') || (B >= '0' && B <= '9') || B == '_' ||
            B == '-') {
            Result += C;
        } else {
            Result += '%';
            Result += Hex[B >> 4];
            Result += Hex[B & 15];
        }
    }
    return UTF8ToString(Result + ".lock");
}

THandle AcquireNamedLock(UnicodeStringView AName)
{
    const UnicodeString Folder = GetNamedLockFolder();
    if (Folder.empty()) return INVALID_HANDLE_VALUE;
    const std::string Path = UTF8Encode(Folder + u"/" + GetNamedLockFileName(AName));
    const int Fd = open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (Fd < 0) return INVALID_HANDLE_VALUE;
    if (flock(Fd, LOCK_EX | LOCK_NB) != 0) {
        const int Error = errno == EWOULDBLOCK ? EEXIST : errno;
        close(Fd);
        errno = Error;
        return INVALID_HANDLE_VALUE;
    }
    return THandle(Fd);
}
