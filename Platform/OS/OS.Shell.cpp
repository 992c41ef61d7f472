#include "OS.Shell.h"

#include "OS.XDG.h"
#include "RTL.Strings.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// How long the open and show calls wait for their helper to answer.
constexpr Cardinal HelperTimeout = 5000;

// A started program's end, as the thread that reaps it reports it.
struct TChildEnd
{
    std::mutex Lock;
    std::condition_variable Ended;
    bool Done = false;
    int Status = 0;
};

// Resets what a child would otherwise inherit of this process's signal handling.
class TSpawnAttributes
{
public:
    TSpawnAttributes()
    {
        posix_spawnattr_init(&FAttributes);
        sigset_t Signals;
        sigemptyset(&Signals);
        posix_spawnattr_setsigmask(&FAttributes, &Signals);
        for (const int Signal : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM})
            sigaddset(&Signals, Signal);
        posix_spawnattr_setsigdefault(&FAttributes, &Signals);
        posix_spawnattr_setflags(&FAttributes,
                                 POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~TSpawnAttributes() { posix_spawnattr_destroy(&FAttributes); }
    TSpawnAttributes(const TSpawnAttributes&) = delete;
    TSpawnAttributes& operator=(const TSpawnAttributes&) = delete;

    [[nodiscard]] const posix_spawnattr_t* Get() const { return &FAttributes; }

private:
    posix_spawnattr_t FAttributes;
};

class TSpawnFileActions
{
public:
    explicit TSpawnFileActions(const std::string& AFolder)
    {
        posix_spawn_file_actions_init(&FActions);
        posix_spawn_file_actions_addopen(&FActions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (!AFolder.empty()) posix_spawn_file_actions_addchdir_np(&FActions, AFolder.c_str());
    }
    ~TSpawnFileActions() { posix_spawn_file_actions_destroy(&FActions); }
    TSpawnFileActions(const TSpawnFileActions&) = delete;
    TSpawnFileActions& operator=(const TSpawnFileActions&) = delete;

    [[nodiscard]] const posix_spawn_file_actions_t* Get() const { return &FActions; }

private:
    posix_spawn_file_actions_t FActions;
};

// The full name of a program on PATH; empty when there is none.
std::string FindOnPath(const std::string& AName)
{
    const char* Path = std::getenv("PATH");
    std::string_view Folders = Path ? Path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const size_t End = std::min(Folders.find(':'), Folders.size());
        const std::string Folder(Folders.substr(0, End));
        const std::string Candidate = (Folder.empty() ? std::string(".") : Folder) + "/" + AName;
        struct stat Status
        {};
        if (stat(Candidate.c_str(), &Status) == 0 && S_ISREG(Status.st_mode) &&
            access(Candidate.c_str(), X_OK) == 0)
            return Candidate;
        if (End == Folders.size()) return {};
        Folders.remove_prefix(End + 1);
    }
}

// An executable regular file that begins as a binary or a script does.
bool IsProgramFile(const std::string& AFileName)
{
    struct stat Status
    {};
    if (stat(AFileName.c_str(), &Status) != 0 || !S_ISREG(Status.st_mode) ||
        access(AFileName.c_str(), X_OK) != 0)
        return false;
    const int Handle = open(AFileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (Handle < 0) return false;
    char Magic[4] = {};
    const ssize_t Count = read(Handle, Magic, sizeof(Magic));
    close(Handle);
    return (Count >= 2 && Magic[0] == '#' && Magic[1] == '!') ||
           (Count == 4 && std::string_view(Magic, 4) == "\x7f"
                                                        "ELF");
}

bool SessionBusKnown()
{
    if (const char* Address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); Address && *Address) return true;
    const char* RuntimeFolder = std::getenv("XDG_RUNTIME_DIR");
    struct stat Status
    {};
    return RuntimeFolder && *RuntimeFolder &&
           stat((std::string(RuntimeFolder) + "/bus").c_str(), &Status) == 0 && S_ISSOCK(Status.st_mode);
}

// Runs a helper and waits for its answer: true when it exited with 0, or still runs.
bool RunHelper(const std::vector<UnicodeString>& AArguments)
{
    Integer ExitCode = 0;
    return ShellSpawn(AArguments, {}, HelperTimeout, &ExitCode) && (ExitCode == 0 || ExitCode == -1);
}

} // namespace

// Starting programs

bool ShellSpawn(const std::vector<UnicodeString>& AArguments, const UnicodeString& AFolder, Cardinal ATimeout,
                Integer* AExitCode)
{
    if (AExitCode) *AExitCode = -1;
    if (AArguments.empty() || AArguments[0].empty()) {
        errno = EINVAL;
        return false;
    }
    std::vector<std::string> Arguments;
    for (const UnicodeString& Argument : AArguments)
        Arguments.push_back(UTF8Encode(Argument));
    std::vector<char*> Vector;
    for (std::string& Argument : Arguments)
        Vector.push_back(Argument.data());
    Vector.push_back(nullptr);

    const TSpawnAttributes Attributes;
    const TSpawnFileActions Actions(UTF8Encode(AFolder));
    pid_t Child = 0;
    const bool Search = Arguments[0].find('/') == std::string::npos;
    const int Error =
        Search ? posix_spawnp(&Child, Vector[0], Actions.Get(), Attributes.Get(), Vector.data(), environ)
               : posix_spawn(&Child, Vector[0], Actions.Get(), Attributes.Get(), Vector.data(), environ);
    if (Error != 0) {
        errno = Error;
        return false;
    }

    auto End = std::make_shared<TChildEnd>();
    std::thread([Child, End] {
        int Status = 0;
        while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
        }
        const std::lock_guard Guard(End->Lock);
        End->Done = true;
        End->Status = Status;
        End->Ended.notify_all();
    }).detach();
    if (ATimeout == 0) return true;
    std::unique_lock Guard(End->Lock);
    End->Ended.wait_for(Guard, std::chrono::milliseconds(ATimeout), [&] { return End->Done; });
    if (End->Done && AExitCode)
        *AExitCode = WIFEXITED(End->Status) ? WEXITSTATUS(End->Status) : 128 + WTERMSIG(End->Status);
    return true;
}

std::vector<UnicodeString> ShellSplitParameters(UnicodeStringView AParameters)
{
    std::vector<UnicodeString> Result;
    size_t I = 0;
    const size_t Count = AParameters.size();
    auto IsBlank = [&](size_t AIndex) { return AParameters[AIndex] == u' ' || AParameters[AIndex] == u'\t'; };
    while (true) {
        while (I < Count && IsBlank(I))
            ++I;
        if (I == Count) return Result;
        UnicodeString Argument;
        bool Quoted = false;
        while (I < Count && (Quoted || !IsBlank(I))) {
            const Char C = AParameters[I];
            if (C == u'\\') {
                size_t Slashes = 0;
                while (I < Count && AParameters[I] == u'\\') {
                    ++Slashes;
                    ++I;
                }
                const bool BeforeQuote = I < Count && AParameters[I] == u'"';
                Argument.append(BeforeQuote ? Slashes / 2 : Slashes, u'\\');
                if (BeforeQuote && Slashes % 2) {
                    Argument += u'"';
                    ++I;
                }
            } else if (C == u'"') {
                if (Quoted && I + 1 < Count && AParameters[I + 1] == u'"') {
                    Argument += u'"';
                    ++I;
                } else {
                    Quoted = !Quoted;
                }
                ++I;
            } else {
                Argument += C;
                ++I;
            }
        }
        Result.push_back(std::move(Argument));
    }
}

bool ShellIsLauncher(UnicodeStringView AFileName)
{
    static constexpr UnicodeStringView Launcher = u".desktop";
    return AFileName.size() > Launcher.size() &&
           SameText(AFileName.substr(AFileName.size() - Launcher.size()), Launcher);
}

bool ShellIsProgram(const UnicodeString& AFileName)
{
    if (ShellIsLauncher(AFileName)) return true;
    const std::string Name = UTF8Encode(AFileName);
    if (Name.empty()) return false;
    struct stat Status
    {};
    if (Name.find('/') == std::string::npos && stat(Name.c_str(), &Status) != 0)
        return !FindOnPath(Name).empty();
    return IsProgramFile(Name);
}

bool ShellStartProgram(const UnicodeString& AFileName, UnicodeStringView AParameters,
                       const UnicodeString& AFolder)
{
    std::vector<UnicodeString> Arguments{AFileName};
    // A program of the current folder, not one of the same name on PATH.
    struct stat Status
    {};
    if (AFileName.find(u'/') == UnicodeString::npos && stat(UTF8Encode(AFileName).c_str(), &Status) == 0)
        Arguments[0] = u"./" + AFileName;
    for (UnicodeString& Parameter : ShellSplitParameters(AParameters))
        Arguments.push_back(std::move(Parameter));
    return ShellSpawn(Arguments, AFolder, 0);
}

// Opening and showing

bool ShellOpenDocument(const UnicodeString& ATarget)
{
    if (ATarget.empty()) {
        errno = EINVAL;
        return false;
    }
    return RunHelper({u"xdg-open", ATarget[0] == u'-' ? u"./" + ATarget : ATarget});
}

UnicodeString ShellEscapePath(const UnicodeString& APath)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string Result;
    for (const unsigned char C : UTF8Encode(APath)) {
        if (std::isalnum(C) || C == '-' || C == '.' || C == '_' || C == '~' || C == '/') {
            Result += char(C);
        } else {
            Result += '%';
            Result += Digits[C >> 4];
            Result += Digits[C & 15];
        }
    }
    return UTF8ToString(Result);
}

UnicodeString ShellFileUri(const UnicodeString& APath)
{
    return u"file://" + ShellEscapePath(APath);
}

bool ShellShowItems(const std::vector<UnicodeString>& APaths)
{
    if (APaths.empty() || !SessionBusKnown()) return false;
    // Percent-encoded addresses hold no quote, backslash or comma, so they can stand in either tool's
    // argument syntax as they are.
    UnicodeString List, CommaList;
    for (const UnicodeString& Path : APaths) {
        const UnicodeString Uri = ShellFileUri(Path);
        List += (List.empty() ? u"'" : u", '") + Uri + u"'";
        CommaList += (CommaList.empty() ? u"" : u",") + Uri;
    }
    if (!FindOnPath("gdbus").empty())
        return RunHelper({u"gdbus", u"call", u"--session", u"--timeout", u"5", u"--dest",
                          u"org.freedesktop.FileManager1", u"--object-path", u"/org/freedesktop/FileManager1",
                          u"--method", u"org.freedesktop.FileManager1.ShowItems", u"[" + List + u"]", u"''"});
    if (!FindOnPath("dbus-send").empty())
        return RunHelper({u"dbus-send", u"--session", u"--print-reply", u"--reply-timeout=5000",
                          u"--dest=org.freedesktop.FileManager1", u"/org/freedesktop/FileManager1",
                          u"org.freedesktop.FileManager1.ShowItems", u"array:string:" + CommaList,
                          u"string:"});
    return false;
}

// Special folders

bool SHGetSpecialFolderPath(UnicodeString& APath, Integer ACsidl, bool ACreate)
{
    switch (ACsidl) {
    case CSIDL_DESKTOP:
        APath = XDGUserDirectory(TXDGUserDirectory::Desktop);
        break;
    case CSIDL_PERSONAL:
        APath = XDGUserDirectory(TXDGUserDirectory::Documents);
        break;
    case CSIDL_MYMUSIC:
        APath = XDGUserDirectory(TXDGUserDirectory::Music);
        break;
    case CSIDL_APPDATA:
        APath = XDGConfigHome();
        break;
    case CSIDL_PROFILE:
        APath = XDGHomeFolder();
        break;
    default:
        APath.clear();
        return false;
    }
    const std::filesystem::path Folder(UTF8Encode(APath));
    std::error_code Error;
    if (std::filesystem::is_directory(Folder, Error) ||
        (ACreate && std::filesystem::create_directories(Folder, Error)))
        return true;
    APath.clear();
    return false;
}

// Shortcuts

bool ResolveShortcut(const UnicodeString& AFileName, UnicodeString& ATarget)
{
    const std::filesystem::path Link(UTF8Encode(AFileName));
    std::error_code Error;
    if (!std::filesystem::is_symlink(Link, Error)) return false;
    const std::filesystem::path Target = std::filesystem::read_symlink(Link, Error);
    if (Error) return false;
    const std::filesystem::path Folder = std::filesystem::absolute(Link, Error).parent_path();
    ATarget = UTF8ToString((Target.is_absolute() ? Target : Folder / Target).lexically_normal().string());
    return true;
}

// Services this system does not offer

bool ShellStartElevated(const UnicodeString& /*AFileName*/, UnicodeStringView /*AParameters*/, bool /*AWait*/)
{
    errno = ENOTSUP;
    return false;
}

bool ExitWindowsEx(Cardinal /*AFlags*/, Cardinal /*AReason*/)
{
    errno = ENOTSUP;
    return false;
}

bool SetSystemPowerState(bool /*ASuspend*/, bool /*AForce*/)
{
    errno = ENOTSUP;
    return false;
}

void SHChangeNotify(Integer /*AEventId*/, Cardinal /*AFlags*/) {}
