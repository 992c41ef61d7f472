/*
 * Runs one editor process in a private folder and drives it from outside. The constructor lays out
 * the sandbox, Start spawns the copied program, and the window, key and picture methods then work
 * on window ids, mostly through short xdotool runs. FPid ties it together: window searches filter
 * by it, and the methods that wait for or kill the program act on it. It holds one child, so end
 * the first program with WaitForExit or Kill before another Start.
 */
#include "E2ESession.h"

#include "E2EScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The result points into AArguments' own strings, so that vector must stay alive and unchanged
// until the spawn has returned. The closing null ends the list, as both argv and the environment
// need.
std::vector<char*> ArgvOf(std::vector<std::string>& AArguments)
{
    std::vector<char*> Argv;
    for (std::string& Argument : AArguments)
        Argv.push_back(Argument.data());
    Argv.push_back(nullptr);
    return Argv;
}

// The variables the editor starts with: the display, the search path and the locale of the harness, the
// sandbox's home and XDG folders, and nothing else (no session bus, so no portal).
std::vector<std::string> EditorEnvironment(const fs::path& ARoot)
{
    std::vector<std::string> Result;
    // A variable the harness lacks is left out, not passed on as empty.
    for (const char* Kept : {"DISPLAY", "PATH", "LANG", "LC_ALL", "XAUTHORITY"})
        if (const char* Value = std::getenv(Kept)) Result.push_back(std::string(Kept) + "=" + Value);
    Result.push_back("OVIX_WINDOW_BACKEND=x11");
    Result.push_back("HOME=" + (ARoot / "home").string());
    Result.push_back("XDG_CONFIG_HOME=" + (ARoot / "home/.config").string());
    Result.push_back("XDG_DATA_HOME=" + (ARoot / "home/.local/share").string());
    Result.push_back("XDG_CACHE_HOME=" + (ARoot / "home/.cache").string());
    Result.push_back("XDG_RUNTIME_DIR=" + (ARoot / "runtime").string());
    return Result;
}

// The pattern may match anywhere in the text unless it carries ^ or $. The tests give the same
// patterns to xdotool's search, so keep to syntax both understand.
bool Matches(const std::string& AText, const std::string& APattern)
{
    return std::regex_search(AText, std::regex(APattern));
}

// The first line of a tool's output, without its line end.
std::string FirstLine(const std::string& AText)
{
    return AText.substr(0, AText.find('\n'));
}

// Runs a program (found on PATH) with AArguments and answers its standard output.
std::string RunTool(const std::vector<std::string>& AArguments)
{
    // A copy, because argv wants writable characters.
    std::vector<std::string> Arguments = AArguments;
    std::vector<char*> Argv = ArgvOf(Arguments);
    int Pipe[2];
    if (pipe(Pipe) != 0) return {};
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
    posix_spawn_file_actions_addclose(&Actions, Pipe[1]);
    pid_t Pid = -1;
    // Tools inherit the harness's whole environment, unlike the editor.
    const int Error = posix_spawnp(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    // The parent's write end has to be closed before the loop: read reports the end only when no
    // writer is left.
    close(Pipe[1]);
    std::string Output;
    char Buffer[4096];
    for (ssize_t Count; (Count = read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        Output.append(Buffer, size_t(Count));
    close(Pipe[0]);
    // Waiting comes after the output is drained, since a tool blocked on a full pipe would never
    // exit. After a failed spawn there is no child to wait for, and the answer is empty.
    if (Error == 0) waitpid(Pid, nullptr, 0);
    return Output;
}

} // namespace

TE2ESession::TE2ESession(std::string ATest) : FTest(std::move(ATest))
{
    // mkdtemp replaces the six X characters in place, so the string holds the real folder name
    // afterwards.
    std::string Template = (fs::temp_directory_path() / ("ovixse-e2e-" + FTest + "-XXXXXX")).string();
    if (!mkdtemp(Template.data())) throw std::runtime_error("no sandbox folder");
    FRoot = Template;
    fs::create_directories(Bin() / "Langs");
    fs::copy_file(OVIXSE_E2E_PROGRAM, Bin() / "ovixse");
    fs::permissions(Bin() / "ovixse", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    for (const fs::directory_entry& Entry : fs::directory_iterator(OVIXSE_E2E_LANGS))
        fs::copy_file(Entry.path(), Bin() / "Langs" / Entry.path().filename());
    std::ofstream(Bin() / "OVIX.ini") << "[System]\nDebug=1\n";
    for (const char* Folder : {"home/.config", "home/.local/share", "home/.cache"})
        fs::create_directories(FRoot / Folder);
    fs::create_directory(FRoot / "runtime");
    // XDG expects a runtime folder that only its user can enter.
    chmod((FRoot / "runtime").c_str(), 0700);
}

TE2ESession::~TE2ESession()
{
    // The program must be gone before its folder is removed, or it could still write there.
    Kill();
    if (testing::Test::HasFailure() || std::getenv("OVIX_E2E_KEEP")) {
        std::printf("e2e: the sandbox of %s is kept in %s\n", FTest.c_str(), FRoot.c_str());
        return;
    }
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code Error;
    fs::remove_all(FRoot, Error);
}

void TE2ESession::Start(const std::vector<std::string>& AArguments)
{
    std::vector<std::string> Arguments{(Bin() / "ovixse").string()};
    Arguments.insert(Arguments.end(), AArguments.begin(), AArguments.end());
    std::vector<char*> Argv = ArgvOf(Arguments);
    std::vector<std::string> Environment = EditorEnvironment(FRoot);
    std::vector<char*> Envp = ArgvOf(Environment);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    const std::string Log = (FRoot / "output.log").string();
    // Appending keeps the log of an earlier Start in the same session, so Output shows all runs in
    // order.
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, Log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // Must follow the open, so that standard error shares the log's descriptor.
    posix_spawn_file_actions_adddup2(&Actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&Actions, FRoot.c_str());
    const int Error = posix_spawn(&FPid, Argv[0], &Actions, nullptr, Argv.data(), Envp.data());
    posix_spawn_file_actions_destroy(&Actions);
    if (Error != 0) {
        // Keeps the other methods from treating a failed start as a live child.
        FPid = -1;
        ADD_FAILURE() << "the editor did not start: " << std::strerror(Error);
    }
}

bool TE2ESession::Running()
{
    // With WNOHANG, waitpid answers 0 only while the child is still running.
    return FPid > 0 && waitpid(FPid, nullptr, WNOHANG) == 0;
}

int TE2ESession::WaitForExit()
{
    const Clock::time_point Deadline = Clock::now() + StepWait;
    while (FPid > 0 && Clock::now() < Deadline) {
        int Status = 0;
        if (waitpid(FPid, &Status, WNOHANG) == FPid) {
            FPid = -1;
            // A normal end gives its own status, a signal 128 plus its number: SIGKILL, 9, would
            // give 137. FPid is cleared first because the child has been collected.
            return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
        }
        std::this_thread::sleep_for(50ms);
    }
    Kill();
    return -1;
}

void TE2ESession::Kill()
{
    // The guard matters: kill with -1 would signal every process the user may reach.
    if (FPid <= 0) return;
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
    FPid = -1;
}

std::string TE2ESession::SearchWindow(const std::string& ATitle, Clock::time_point ADeadline)
{
    // The search runs before the deadline is checked, so even a wait of 0 ms looks once. It gives
    // up early when the program has ended.
    do {
        // With --all a window has to meet both the process id and the title; xdotool would
        // otherwise accept either. Of several matches the first line wins.
        const std::string Found = FirstLine(RunTool({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                                     std::to_string(FPid), "--name", ATitle}));
        if (!Found.empty()) return Found;
        std::this_thread::sleep_for(100ms);
    } while (Clock::now() < ADeadline && Running());
    return {};
}

std::string TE2ESession::FindWindow(const std::string& ATitle)
{
    return SearchWindow(ATitle, Clock::now() + StepWait);
}

bool TE2ESession::Shows(const std::string& ATitle, std::chrono::milliseconds AWait)
{
    return !SearchWindow(ATitle, Clock::now() + AWait).empty();
}

std::string TE2ESession::Title(const std::string& AWindow)
{
    return FirstLine(RunTool({"xdotool", "getwindowname", AWindow}));
}

bool TE2ESession::WaitForTitle(const std::string& AWindow, const std::string& ATitle)
{
    const Clock::time_point Deadline = Clock::now() + StepWait;
    do {
        if (Matches(Title(AWindow), ATitle)) return true;
        std::this_thread::sleep_for(100ms);
    } while (Clock::now() < Deadline);
    return false;
}

// Key and Type name no window, so call this first; --sync holds until the window is active.
void TE2ESession::Activate(const std::string& AWindow)
{
    (void)RunTool({"xdotool", "windowactivate", "--sync", AWindow});
}

void TE2ESession::Key(const std::string& AKeys)
{
    (void)RunTool({"xdotool", "key", "--clearmodifiers", AKeys});
}

void TE2ESession::Type(const std::string& AText)
{
    (void)RunTool({"xdotool", "type", "--delay", "20", AText});
}

// The click lands wherever the pointer is, so the move has to be finished before it.
void TE2ESession::Click(const std::string& AWindow, int AX, int AY)
{
    (void)RunTool(
        {"xdotool", "mousemove", "--sync", "--window", AWindow, std::to_string(AX), std::to_string(AY)});
    (void)RunTool({"xdotool", "click", "1"});
}

TRasterImage TE2ESession::Capture(const std::string& AWindow)
{
    // The id is the decimal text xdotool printed. An empty one makes stoul throw, so check
    // FindWindow's answer first.
    const TE2EScreenshot Shot = CaptureWindow(std::stoul(AWindow));
    if (Shot.Pixels.empty()) return {};
    TRasterImage Result(Shot.Width, Shot.Height);
    std::copy(Shot.Pixels.begin(), Shot.Pixels.end(), Result.Bits());
    return Result;
}

TRasterImage TE2ESession::Photograph(const std::string& AWindow, const std::string& AStep)
{
    TRasterImage Image = Capture(AWindow);
    char Number[8];
    // The number rises even when the capture is empty and no file is written, so numbers follow
    // the steps: the first picture is 01.
    std::snprintf(Number, sizeof Number, "%02d", ++FShots);
    const char* Folder = std::getenv("OVIX_TEST_PNG_DIR");
    const fs::path File =
        fs::path(Folder ? Folder : FRoot.string()) / ("e2e-" + FTest + "-" + Number + "-" + AStep + ".png");
    if (!Image.IsEmpty()) {
        const TBytes Png = EncodePNG(Image);
        std::ofstream(File, std::ios::binary)
            .write(reinterpret_cast<const char*>(Png.data()), std::streamsize(Png.size()));
    }
    return Image;
}

std::string TE2ESession::Output() const
{
    // Read afresh on each call, also while the program runs; with no log yet the text is empty.
    std::ifstream File(FRoot / "output.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}
