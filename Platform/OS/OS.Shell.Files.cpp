#include "OS.Shell.h"

#include "OS.XDG.h"
#include "RTL.Strings.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The trash

// A trash folder with its "files" and "info" folders; recorded paths are relative to Top, or absolute
// when Top is empty.
struct TTrash
{
    std::string Root;
    std::string Top;
};

// A folder of this user that is no link, created when missing.
bool PrepareFolder(const std::string& APath)
{
    if (mkdir(APath.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat Status
    {};
    if (lstat(APath.c_str(), &Status) != 0) return false;
    if (!S_ISDIR(Status.st_mode) || Status.st_uid != getuid()) {
        errno = EACCES;
        return false;
    }
    return true;
}

bool PrepareTrash(const std::string& ARoot)
{
    return PrepareFolder(ARoot) && PrepareFolder(ARoot + "/files") && PrepareFolder(ARoot + "/info");
}

bool DeviceOf(const std::string& APath, dev_t& ADevice)
{
    struct stat Status
    {};
    if (lstat(APath.c_str(), &Status) != 0) return false;
    ADevice = Status.st_dev;
    return true;
}

// The top folder of the mount that holds the path.
std::string MountTop(const fs::path& APath, dev_t ADevice)
{
    fs::path Top = APath.parent_path();
    dev_t Device = 0;
    while (Top.has_relative_path() && DeviceOf(Top.parent_path().string(), Device) && Device == ADevice)
        Top = Top.parent_path();
    return Top.string();
}

bool FindTrash(const fs::path& AFileName, dev_t ADevice, TTrash& ATrash)
{
    const std::string Home = UTF8Encode(XDGDataHome() + u"/Trash");
    std::error_code Error;
    fs::create_directories(fs::path(Home).parent_path(), Error);
    dev_t Device = 0;
    if (PrepareTrash(Home) && DeviceOf(Home + "/files", Device) && Device == ADevice) {
        ATrash = {Home, {}};
        return true;
    }
    const std::string Top = MountTop(AFileName, ADevice);
    const std::string User = std::to_string(getuid());
    const std::string Shared = Top + "/.Trash";
    struct stat Status
    {};
    if (lstat(Shared.c_str(), &Status) == 0 && S_ISDIR(Status.st_mode) && (Status.st_mode & S_ISVTX) &&
        PrepareTrash(Shared + "/" + User)) {
        ATrash = {Shared + "/" + User, Top};
        return true;
    }
    const std::string Own = Top + "/.Trash-" + User;
    if (PrepareTrash(Own) && DeviceOf(Own, Device) && Device == ADevice) {
        ATrash = {Own, Top};
        return true;
    }
    errno = EXDEV;
    return false;
}

// The entry's name in the trash: the name itself, then "name.2.ext", "name.3.ext"...
std::string TrashName(const std::string& AName, int ANumber)
{
    if (ANumber == 1) return AName;
    const size_t Dot = AName.rfind('.');
    const size_t Split = Dot == std::string::npos || Dot == 0 ? AName.size() : Dot;
    return AName.substr(0, Split) + "." + std::to_string(ANumber) + AName.substr(Split);
}

std::string TrashInfo(const std::string& APath)
{
    char Date[32];
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    std::strftime(Date, sizeof(Date), "%Y-%m-%dT%H:%M:%S", &Local);
    return "[Trash Info]\nPath=" + UTF8Encode(ShellEscapePath(UTF8ToString(APath))) +
           "\nDeletionDate=" + Date + "\n";
}

// Creates the info file of a free name; its descriptor, or -1.
int ReserveTrashName(const TTrash& ATrash, const std::string& AName, std::string& AEntry)
{
    for (int Number = 1;; ++Number) {
        AEntry = TrashName(AName, Number);
        const std::string Info = ATrash.Root + "/info/" + AEntry + ".trashinfo";
        const int Handle = open(Info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (Handle < 0 && errno != EEXIST) return -1;
        if (Handle < 0) continue;
        struct stat Status
        {};
        if (lstat((ATrash.Root + "/files/" + AEntry).c_str(), &Status) != 0) return Handle;
        // An entry left without its info file.
        close(Handle);
        unlink(Info.c_str());
    }
}

// The shell's file operations

std::vector<fs::path> SplitList(UnicodeStringView AList)
{
    std::vector<fs::path> Result;
    while (!AList.empty() && AList[0] != 0) {
        const size_t End = std::min(AList.find(u'\0'), AList.size());
        Result.emplace_back(UTF8Encode(AList.substr(0, End)));
        AList.remove_prefix(std::min(End + 1, AList.size()));
    }
    return Result;
}

bool Exists(const fs::path& APath)
{
    std::error_code Error;
    return fs::exists(fs::symlink_status(APath, Error));
}

// Whether APath is AFolder or lies inside it.
bool IsWithin(const fs::path& APath, const fs::path& AFolder)
{
    std::error_code Error;
    const fs::path Path = fs::weakly_canonical(APath, Error);
    const fs::path Folder = fs::weakly_canonical(AFolder, Error);
    auto [FolderEnd, PathPosition] = std::mismatch(Folder.begin(), Folder.end(), Path.begin(), Path.end());
    return FolderEnd == Folder.end();
}

int DeleteItems(SHFILEOPSTRUCT& AOperation, const std::vector<fs::path>& ASources)
{
    for (const fs::path& Source : ASources) {
        if (!Exists(Source)) return ENOENT;
        if (AOperation.fFlags & FOF_ALLOWUNDO) {
            if (const int Error = MoveToTrash(UTF8ToString(Source.string()))) return Error;
        } else if (!(AOperation.fFlags & FOF_NOCONFIRMATION)) {
            AOperation.fAnyOperationsAborted = true;
        } else {
            std::error_code Error;
            fs::remove_all(Source, Error);
            if (Error) return Error.value();
        }
    }
    return 0;
}

int CopyItem(const fs::path& ASource, const fs::path& ATarget, bool AMove)
{
    std::error_code Error;
    fs::create_directories(ATarget.parent_path(), Error);
    if (AMove && (!Exists(ATarget) || !fs::is_directory(ATarget, Error))) {
        if (rename(ASource.c_str(), ATarget.c_str()) == 0) return 0;
        if (errno != EXDEV) return errno;
    }
    fs::copy(ASource, ATarget,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                 fs::copy_options::copy_symlinks,
             Error);
    if (!Error && AMove) fs::remove_all(ASource, Error);
    return Error.value();
}

int CopyItems(SHFILEOPSTRUCT& AOperation, const std::vector<fs::path>& ASources, bool AMove)
{
    if (AOperation.pTo.empty()) return EINVAL;
    const fs::path Target(UTF8Encode(AOperation.pTo));
    std::error_code Error;
    const bool IntoFolder = ASources.size() > 1 || fs::is_directory(Target, Error);
    for (const fs::path& Source : ASources) {
        if (!Exists(Source)) return ENOENT;
        const fs::path Destination = IntoFolder ? Target / Source.filename() : Target;
        if (IsWithin(Destination, Source)) return EINVAL;
        if (Exists(Destination) && !(AOperation.fFlags & FOF_NOCONFIRMATION)) {
            AOperation.fAnyOperationsAborted = true;
            continue;
        }
        if (const int Failure = CopyItem(Source, Destination, AMove)) return Failure;
    }
    return 0;
}

int RenameItem(const SHFILEOPSTRUCT& AOperation, const std::vector<fs::path>& ASources)
{
    if (ASources.size() != 1 || AOperation.pTo.empty()) return EINVAL;
    const fs::path Target(UTF8Encode(AOperation.pTo));
    if (!Exists(ASources[0])) return ENOENT;
    if (Exists(Target)) return EEXIST;
    return rename(ASources[0].c_str(), Target.c_str()) == 0 ? 0 : errno;
}

} // namespace

int MoveToTrash(const UnicodeString& AFileName)
{
    std::error_code Error;
    const fs::path Path = fs::absolute(fs::path(UTF8Encode(AFileName)), Error).lexically_normal();
    dev_t Device = 0;
    if (Error || !Path.has_relative_path() || !DeviceOf(Path.string(), Device))
        return Error ? Error.value() : ENOENT;
    TTrash Trash;
    if (!FindTrash(Path, Device, Trash)) return errno;
    std::string Entry;
    const int Handle = ReserveTrashName(Trash, Path.filename().string(), Entry);
    if (Handle < 0) return errno;
    const std::string Info =
        TrashInfo(Trash.Top.empty() ? Path.string() : Path.lexically_relative(Trash.Top).string());
    const bool Written = write(Handle, Info.data(), Info.size()) == ssize_t(Info.size());
    const int WriteError = errno;
    close(Handle);
    const std::string InfoName = Trash.Root + "/info/" + Entry + ".trashinfo";
    if (!Written) {
        unlink(InfoName.c_str());
        return WriteError;
    }
    if (rename(Path.c_str(), (Trash.Root + "/files/" + Entry).c_str()) != 0) {
        const int RenameError = errno;
        unlink(InfoName.c_str());
        return RenameError;
    }
    return 0;
}

int SHFileOperation(SHFILEOPSTRUCT& AOperation)
{
    AOperation.fAnyOperationsAborted = false;
    const std::vector<fs::path> Sources = SplitList(AOperation.pFrom);
    if (Sources.empty()) return EINVAL;
    switch (AOperation.wFunc) {
    case FO_DELETE:
        return DeleteItems(AOperation, Sources);
    case FO_COPY:
        return CopyItems(AOperation, Sources, false);
    case FO_MOVE:
        return CopyItems(AOperation, Sources, true);
    case FO_RENAME:
        return RenameItem(AOperation, Sources);
    default:
        return EINVAL;
    }
}
