// The file-system watcher: registering a recursive task on a tree of 5,000 folders beside inotifywait -r
// setting up the same tree, and how late the event of a burst comes after its quiet period.

#include "ZOL.Utils.FileSystem.Watcher.h"

#include "UI.MessageQueue.h"

#include "RTL.Strings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// 50 folders of 99 subfolders each, and the root: 5,000 folders.
const std::filesystem::path& Tree()
{
    // The lambda runs only on the first call, so the benchmarks share one tree. Each calls Tree()
    // before its loop, which keeps the building of it out of the timing.
    static const std::filesystem::path Root = [] {
        // mkdtemp overwrites the six X in place, so it needs a writable buffer; afterwards
        // Template holds the real folder name.
        std::string Template = (std::filesystem::temp_directory_path() / "zolwatch-XXXXXX").string();
        if (!mkdtemp(Template.data())) std::abort();
        // create_directories also makes a missing parent, so the outer folders need no call of
        // their own: 50 * 99 = 4,950 leaves and 50 parents.
        for (int I = 0; I < 50; ++I)
            for (int J = 0; J < 99; ++J)
                std::filesystem::create_directories(std::filesystem::path(Template) / std::to_string(I) /
                                                    std::to_string(J));
        return std::filesystem::path(Template);
    }();
    return Root;
}

// Dispatches the calling thread's messages until ADone returns true, with no time limit of its
// own. The wait ends after 5 ms even if no message comes, so a condition that depends only on the
// clock is still tested.
void PumpFor(const std::function<bool()>& ADone)
{
    MSG Msg;
    while (!ADone()) {
        while (PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(Msg);
        // A message just dispatched may have met the condition; without this test the loop would
        // first wait again.
        if (ADone()) break;
        (void)MsgWaitForMultipleObjects(0, nullptr, 5, QS_ALLINPUT);
    }
}

// Receives the task's event for the latency benchmark. When means something only once Done is
// true.
struct TFired
{
    std::chrono::steady_clock::time_point When;
    bool Done = false;
    void Fired(IZOLFileSystemWatcherTask*)
    {
        When = std::chrono::steady_clock::now();
        Done = true;
    }
};

void BM_WatcherAddRecursiveTree(benchmark::State& State)
{
    std::unique_ptr<TZOLSearchPaths> Paths(TZOLSearchPaths::Create());
    Paths->Add(UTF8ToString(Tree().string()), true);
    for (auto _ : State) {
        TInterfacePtr<IZOLFileSystemWatcherTask> Task =
            TZOLFileSystemWatcher::Add(Paths.get(), nullptr, {TZOLFileSystemChange::fscContent});
        // Removal is left untimed, but has to happen in each pass so that the next Add does not
        // run beside a task still registered.
        State.PauseTiming();
        TZOLFileSystemWatcher::Remove(Task);
        State.ResumeTiming();
    }
}
BENCHMARK(BM_WatcherAddRecursiveTree)->Unit(benchmark::kMillisecond);

// The peer: from starting inotifywait -r until it reports its watches established.
void BM_InotifywaitRecursiveTree(benchmark::State& State)
{
    const std::string Folder = Tree().string();
    for (auto _ : State) {
        int Pipe[2];
        if (pipe(Pipe) != 0) std::abort();
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        // inotifywait reports its setup on stderr, hence descriptor 2.
        posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 2);
        posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
        char* const Argv[] = {const_cast<char*>("inotifywait"), const_cast<char*>("-r"), const_cast<char*>("-m"),
                              const_cast<char*>("-e"), const_cast<char*>("modify"), const_cast<char*>(Folder.c_str()),
                              nullptr};
        pid_t Child = 0;
        // posix_spawnp returns an error number, not -1, so only 0 means that Child is valid.
        const int Spawned = posix_spawnp(&Child, "inotifywait", &Actions, nullptr, Argv, environ);
        posix_spawn_file_actions_destroy(&Actions);
        // While the parent held a write end, fgets would never see the end of the output if the
        // child exited early.
        close(Pipe[1]);
        FILE* Output = fdopen(Pipe[0], "r");
        char Line[512];
        bool Established = false;
        while (Spawned == 0 && fgets(Line, sizeof(Line), Output))
            if (std::string_view(Line).starts_with("Watches established")) {
                Established = true;
                break;
            }
        State.PauseTiming();
        if (Spawned == 0) {
            kill(Child, SIGTERM);
            // Reaps the child, so that no zombie is left behind by each iteration.
            waitpid(Child, nullptr, 0);
        }
        fclose(Output);
        State.ResumeTiming();
        // Covers both a failed spawn and a child whose output ended without the expected line.
        if (!Established) {
            State.SkipWithError("inotifywait (inotify-tools) is missing");
            return;
        }
    }
}
BENCHMARK(BM_InotifywaitRecursiveTree)->Unit(benchmark::kMillisecond);

// How long after the last change of a burst of ten the event comes, less the 2000 ms quiet period.
void BM_WatcherBurstLatency(benchmark::State& State)
{
    const std::filesystem::path Folder = Tree() / "0";
    std::unique_ptr<TZOLSearchPaths> Paths(TZOLSearchPaths::Create());
    Paths->Add(UTF8ToString(Folder.string()), false);
    double Late = 0;
    for (auto _ : State) {
        TFired Fired;
        TInterfacePtr<IZOLFileSystemWatcherTask> Task = TZOLFileSystemWatcher::Add(
            Paths.get(), TZOLFileSystemWatcherEvent(&Fired, &TFired::Fired), {TZOLFileSystemChange::fscContent,
                                                                                TZOLFileSystemChange::fscNames});
        std::chrono::steady_clock::time_point Last;
        for (int I = 0; I < 10; ++I) {
            // The temporary stream closes at the end of this statement, so the data is written
            // before Last is taken. Sizes grow from 1 to 10 bytes.
            std::ofstream(Folder / "burst.txt") << std::string(size_t(I + 1), 'x');
            Last = std::chrono::steady_clock::now();
            // Gaps of 50 ms stay far below the quiet period, so the ten writes count as one burst.
            PumpFor([Until = Last + std::chrono::milliseconds(50)] { return std::chrono::steady_clock::now() >= Until; });
        }
        PumpFor([&] { return Fired.Done; });
        // Last now holds the time of the tenth write: an event 2012 ms after it adds 12.
        Late += std::chrono::duration<double, std::milli>(Fired.When - Last).count() - 2000;
        // The task's handler points at Fired, which dies at the end of this iteration.
        TZOLFileSystemWatcher::Remove(Task);
    }
    State.counters["late_ms"] = Late / double(State.iterations());
}
// One iteration takes about 2.5 s (ten gaps, then the quiet period), so the count is fixed. The
// result to read is late_ms, since the iteration time includes those waits.
BENCHMARK(BM_WatcherBurstLatency)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
