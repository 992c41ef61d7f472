/*
 * Reports changes in watched folders and keeps the list of mounted drives. For folders, monitor
 * threads read inotify events and pass them to the tasks concerned, whose events fire on the main
 * thread after a quiet period. Adding or removing a task stops the monitors, changes the task list
 * and builds them anew under one lock. For drives, start-up checks and a watch of the kernel's
 * mount table feed one routine that updates the list and calls the listeners. Both halves keep
 * their state for the whole process, behind locks that nested calls on the same thread take again.
 */
#include "ZOL.Utils.FileSystem.Watcher.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Threading.Pool.h"
#include "ZOL.Threading.h"
#include "ZOL.Timers.h"
#include "ZOL.Utils.Strings.h"

#include "OS.ShellFolders.h"
#include "OS.XDG.h"
#include "UI.MessageQueue.h"

#include "RTL.Strings.h"

#include <libmount.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

RTL_REGISTER_CLASS(TZOLFileSystemWatcherCustomTask);
RTL_REGISTER_CLASS(TZOLFileSystemWatcherTask);
RTL_REGISTER_CLASS(TZOLFileSystemWatcherFileTask);

namespace {

// The timer's interval. Each change starts it anew, so a burst of changes ends in one event after
// the last of them.
constexpr Cardinal QuietPeriod = 2000;
constexpr size_t MaxPairsPerMonitor = 64;

} // namespace

// ---- Tasks ----

TZOLFileSystemWatcherCustomTask::TZOLFileSystemWatcherCustomTask(TZOLFileSystemWatcherEvent AEvent,
                                                                 TZOLFileSystemChanges AChanges)
    : FChanges(AChanges), FEvent(AEvent), FPaths(TZOLSearchPaths::Create())
{
}

TZOLFileSystemWatcherCustomTask::~TZOLFileSystemWatcherCustomTask()
{
    // The timer calls back into this task, so it goes before the members its callback could reach.
    delete FTimer;
    delete FPaths;
}

// Called on a monitor's thread. It only queues the restart, so the timer and the event stay on the
// main thread.
void TZOLFileSystemWatcherCustomTask::Changed()
{
    // A change that arrives while the task is locked is dropped, not kept for later.
    if (FLockCount.load() > 0) return;
    // The queued call keeps the task alive; Remove withdraws it through the receiver.
    TInterfacePtr<IZOLFileSystemWatcherTask> Keep(this);
    TZOLMainThread::RunPostponedProc([this, Keep] { RestartTimer(); }, this);
}

// The point where a descendant can hold an event back; the file task overrides it to compare the
// file's state.
void TZOLFileSystemWatcherCustomTask::DoChanged()
{
    if (FEvent) FEvent(this);
}

void TZOLFileSystemWatcherCustomTask::RestartTimer()
{
    // Created at the first change, so a task that never sees one has no timer.
    if (!FTimer) FTimer = TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLFileSystemWatcherCustomTask::TimerExpired),
                                              QuietPeriod);
    FTimer->Restart();
}

void TZOLFileSystemWatcherCustomTask::TimerExpired(TObject*)
{
    // The event may remove the task and drop every other reference; the last one is let go after the
    // timer's own call has returned.
    TInterfacePtr<IZOLFileSystemWatcherTask> Keep(this);
    // Switched off so that a burst fires once; the next change starts it again.
    FTimer->SetEnabled(false);
    DoChanged();
    TZOLMainThread::RunPostponedProc([Keep] {});
}

TZOLFileSystemWatcherTask::TZOLFileSystemWatcherTask(const TZOLSearchPaths* APaths,
                                                     TZOLFileSystemWatcherEvent AEvent,
                                                     TZOLFileSystemChanges AChanges)
    : TZOLFileSystemWatcherCustomTask(AEvent, AChanges)
{
    // The task gets its own list of folders, so later changes to APaths do not reach it.
    for (Integer I = 0; I < APaths->GetCount(); ++I)
        GetPaths()->Add(zoIncludeTrailingPathDelimiter(APaths->GetPath(I)), APaths->GetRecursive(I));
}

// Watches the file's folder instead of the file itself, so the file may be missing at first, or be
// deleted and created again, and still be noticed.
TZOLFileSystemWatcherFileTask::TZOLFileSystemWatcherFileTask(const UnicodeString& AFileName,
                                                             TZOLFileSystemWatcherEvent AEvent)
    : TZOLFileSystemWatcherCustomTask(AEvent, {TZOLFileSystemChange::fscContent, TZOLFileSystemChange::fscNames}),
      FFileName(AFileName)
{
    // The state at registration is what the first event is compared with.
    ReadFileState(FSize, FLastWriteTime);
    GetPaths()->Add(zoExtractFilePath(AFileName), false);
}

// Events for other files in the folder arrive here too. They leave this file's size and time alone
// and end at the comparison, so the event fires only for a real difference.
void TZOLFileSystemWatcherFileTask::DoChanged()
{
    Int64 Size, LastWriteTime;
    ReadFileState(Size, LastWriteTime);
    if (Size == FSize && LastWriteTime == FLastWriteTime) return;
    FSize = Size;
    FLastWriteTime = LastWriteTime;
    inherited::DoChanged();
}

void TZOLFileSystemWatcherFileTask::ReadFileState(Int64& ASize, Int64& ALastWriteTime) const
{
    struct stat Status;
    // A missing file reads as size 0 and time 0, so its disappearance and its return both count as
    // changes.
    if (stat(UTF8Encode(FFileName).c_str(), &Status) != 0) {
        ASize = 0;
        ALastWriteTime = 0;
        return;
    }
    ASize = Status.st_size;
    // Milliseconds: 12 seconds and 345678901 nanoseconds give 12345.
    ALastWriteTime = Int64(Status.st_mtim.tv_sec) * 1000 + Status.st_mtim.tv_nsec / 1000000;
}

// ---- Monitors ----

namespace {

using TTaskRef = TInterfacePtr<TZOLFileSystemWatcherCustomTask>;

// One folder of one task, as the work list of StartMonitors holds it.
struct TWorkItem
{
    // In UTF-8 and with a trailing "/", since entry names are appended directly.
    std::string Folder;
    bool Recursive;
    TTaskRef Task;
};

// The kernel's event mask for a task's change kinds. Without recursion there are no folder-name and
// no write-time events, so a folder's own files are seen by their names and sizes.
uint32_t EventMask(TZOLFileSystemChanges AChanges, bool ARecursive)
{
    // Content and names without recursion give IN_MODIFY and the four name events; recursion adds
    // IN_CLOSE_WRITE.
    uint32_t Mask = 0;
    if (AChanges.Contains(TZOLFileSystemChange::fscContent)) Mask |= IN_MODIFY | (ARecursive ? IN_CLOSE_WRITE : 0);
    if (AChanges.Contains(TZOLFileSystemChange::fscAttributes)) Mask |= IN_ATTRIB;
    if (AChanges.Contains(TZOLFileSystemChange::fscNames)) Mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    return Mask;
}

// Dispatch uses this set to drop folder-name events for pairs without recursion, as the mask
// itself cannot tell files from folders.
constexpr uint32_t NameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// A recursive folder follows its new subfolders whatever its task asks for.
constexpr uint32_t NewFolderEvents = IN_CREATE | IN_MOVED_TO;

// Some file systems report no entry type, and only then is lstat asked. Neither way follows a
// link, so a link to a folder is not a subfolder and AddTree cannot run in circles.
bool IsSubFolder(const std::string& AFolder, const dirent* AEntry)
{
    const std::string_view Name = AEntry->d_name;
    if (Name == "." || Name == "..") return false;
    if (AEntry->d_type == DT_DIR) return true;
    if (AEntry->d_type != DT_UNKNOWN) return false;
    struct stat Status;
    return lstat((AFolder + AEntry->d_name).c_str(), &Status) == 0 && S_ISDIR(Status.st_mode);
}

} // namespace

// Up to 64 (folder, task) pairs on one inotify descriptor; a recursive folder has one watch per
// subfolder. Terminating writes the stop eventfd, which ends the poll().
class TZOLFileSystemWatcherMonitor final : public TZOLThread
{
    RTL_CLASS_INLINE(TZOLFileSystemWatcherMonitor, TZOLThread)
public:
    // Takes pairs from the position on until 64 are watched; pairs whose folder cannot be watched are
    // skipped. The position ends past the pairs examined.
    TZOLFileSystemWatcherMonitor(const std::vector<TWorkItem>& AWork, size_t& APosition);
    ~TZOLFileSystemWatcherMonitor() override;

    // Zero tells StartMonitors that nothing could be watched and the monitor is not worth
    // starting.
    [[nodiscard]] Integer HandleCount() const { return Integer(FPairs.size()); }

protected:
    void Execute() override;
    void TerminatedSet() override;

private:
    // A pair is known by its index in FPairs, which the watches store. An entry is therefore
    // removed only while it is the last one and has no watch yet.
    struct TPair
    {
        TTaskRef Task;
        uint32_t Mask;
        bool Recursive;
    };
    struct TWatch
    {
        std::string Folder;
        // More than one pair can share a watch, because inotify returns the same descriptor for
        // the same folder.
        std::vector<size_t> Pairs;
    };

    bool AddWatch(size_t APair, const std::string& AFolder);
    void AddTree(size_t APair, const std::string& AFolder);
    void ReadEvents();
    // The pairs that the event concerns go into ANotified.
    void Dispatch(const inotify_event& AEvent, std::unordered_set<size_t>& ANotified);

    int FInotify;
    int FStop;
    std::vector<TPair> FPairs;
    // Keyed by watch descriptor. The constructor fills it before the thread starts, and afterwards
    // only that thread uses it, so it has no lock.
    std::unordered_map<int, TWatch> FWatches;
};

TZOLFileSystemWatcherMonitor::TZOLFileSystemWatcherMonitor(const std::vector<TWorkItem>& AWork,
                                                           size_t& APosition)
    : TZOLThread(true), FInotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      FStop(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (FInotify < 0 || FStop < 0) {
        // With no descriptor to work with, the rest of the work counts as examined; otherwise the
        // loop in StartMonitors would come back to the same position without end.
        APosition = AWork.size();
        return;
    }
    while (APosition < AWork.size() && FPairs.size() < MaxPairsPerMonitor) {
        // The position moves on before the folder is tried, so one that cannot be watched is not
        // tried again.
        const TWorkItem& Item = AWork[APosition++];
        const uint32_t Mask = EventMask(Item.Task->GetChanges(), Item.Recursive);
        // The pair has to be in the list before AddWatch runs, which reads its mask by index.
        FPairs.push_back({Item.Task, Mask, Item.Recursive});
        if (!AddWatch(FPairs.size() - 1, Item.Folder)) {
            FPairs.pop_back();
            continue;
        }
        if (Item.Recursive) AddTree(FPairs.size() - 1, Item.Folder);
    }
}

TZOLFileSystemWatcherMonitor::~TZOLFileSystemWatcherMonitor()
{
    if (FInotify >= 0) close(FInotify);
    if (FStop >= 0) close(FStop);
}

bool TZOLFileSystemWatcherMonitor::AddWatch(size_t APair, const std::string& AFolder)
{
    const TPair& Pair = FPairs[APair];
    // IN_MASK_ADD joins this mask to the one a shared folder already has; without it a second pair
    // would cut off events the first one needs. IN_ONLYDIR makes the call fail for anything but a
    // folder.
    const uint32_t Mask = Pair.Mask | (Pair.Recursive ? NewFolderEvents : 0) | IN_ONLYDIR | IN_MASK_ADD;
    const int Wd = inotify_add_watch(FInotify, AFolder.c_str(), Mask);
    if (Wd < 0) return false;
    TWatch& Watch = FWatches[Wd];
    Watch.Folder = AFolder;
    // A subfolder created during a scan can be met twice, by the scan and by its event, but must
    // be listed once per pair.
    if (std::find(Watch.Pairs.begin(), Watch.Pairs.end(), APair) == Watch.Pairs.end()) Watch.Pairs.push_back(APair);
    return true;
}

// Watches all folders below AFolder, which the caller has already watched itself. A subfolder that
// cannot be watched is skipped with everything below it.
void TZOLFileSystemWatcherMonitor::AddTree(size_t APair, const std::string& AFolder)
{
    DIR* Folder = opendir(AFolder.c_str());
    if (!Folder) return;
    // The names are collected and the folder is closed before going deeper, so one directory
    // handle is open at a time however deep the tree is.
    std::vector<std::string> SubFolders;
    while (const dirent* Entry = readdir(Folder))
        if (IsSubFolder(AFolder, Entry)) SubFolders.push_back(AFolder + Entry->d_name + '/');
    closedir(Folder);
    for (const std::string& SubFolder : SubFolders)
        if (AddWatch(APair, SubFolder)) AddTree(APair, SubFolder);
}

void TZOLFileSystemWatcherMonitor::TerminatedSet()
{
    const uint64_t One = 1;
    // Nothing reads the counter back, so the descriptor stays readable and a poll() that starts
    // after this write also returns at once.
    if (FStop >= 0) (void)!write(FStop, &One, sizeof(One));
}

void TZOLFileSystemWatcherMonitor::Execute()
{
    while (!Terminated()) {
        // There is no timeout; an event or the stop descriptor ends the wait.
        pollfd Fds[2] = {{FInotify, POLLIN, 0}, {FStop, POLLIN, 0}};
        if (poll(Fds, 2, -1) < 0) {
            // A signal that interrupts the wait is no reason to end the thread.
            if (errno == EINTR) continue;
            return;
        }
        // The stop is looked at first, so events still waiting are not handled once the monitor is
        // to end.
        if (Terminated() || (Fds[1].revents & POLLIN)) return;
        if (Fds[0].revents & POLLIN) ReadEvents();
    }
}

void TZOLFileSystemWatcherMonitor::ReadEvents()
{
    // The events are read in place through a cast, so the buffer needs their alignment.
    alignas(inotify_event) char Buffer[64 * 1024];
    std::unordered_set<size_t> Notified;
    for (;;) {
        const ssize_t Length = read(FInotify, Buffer, sizeof(Buffer));
        // The descriptor does not block: an empty queue gives an error result, which ends the
        // loop.
        if (Length <= 0) break;
        for (ssize_t Offset = 0; Offset < Length;) {
            const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + Offset);
            Dispatch(*Event, Notified);
            // An event is a fixed header followed by len bytes of name, padding included. With a
            // header of 16 bytes and len 16 the next event starts 32 bytes on.
            Offset += ssize_t(sizeof(inotify_event) + Event->len);
        }
    }
    // Pairs are reduced to tasks here: a task with three folders hit in this round gets one
    // Changed call.
    std::unordered_set<TZOLFileSystemWatcherCustomTask*> Tasks;
    for (size_t Pair : Notified)
        if (Tasks.insert(FPairs[Pair].Task.get()).second) FPairs[Pair].Task->Changed();
}

void TZOLFileSystemWatcherMonitor::Dispatch(const inotify_event& AEvent, std::unordered_set<size_t>& ANotified)
{
    // The kernel's queue ran over and events were lost. Which folders they concerned is unknown,
    // so all pairs are notified.
    if (AEvent.mask & IN_Q_OVERFLOW) {
        for (size_t I = 0; I < FPairs.size(); ++I)
            ANotified.insert(I);
        return;
    }
    const auto Found = FWatches.find(AEvent.wd);
    // Events can still be queued for a watch that has already been erased.
    if (Found == FWatches.end()) return;
    // The kernel has dropped the watch, for instance because the folder was deleted, and its
    // descriptor means nothing from here on.
    if (AEvent.mask & IN_IGNORED) {
        FWatches.erase(Found);
        return;
    }
    // A copy, because AddWatch below inserts into FWatches, which can invalidate Found, and may
    // extend a pair list. The subfolder's path is built ahead of the loop for the same reason.
    const std::vector<size_t> Pairs = Found->second.Pairs;
    const bool NewFolder = (AEvent.mask & IN_ISDIR) && (AEvent.mask & NewFolderEvents) && AEvent.len > 0;
    const std::string SubFolder = NewFolder ? Found->second.Folder + AEvent.name + '/' : std::string();
    for (size_t Pair : Pairs) {
        const TPair& P = FPairs[Pair];
        // New folders are followed even when the task did not ask for names. A recursive task that
        // wants content alone gets "new" watched here, and the next test then keeps the creation
        // itself from being reported.
        if (NewFolder && P.Recursive && AddWatch(Pair, SubFolder)) AddTree(Pair, SubFolder);
        // A shared watch delivers the events of all its pairs together, so each pair's own mask
        // has to be applied again.
        if (!(AEvent.mask & P.Mask)) continue;
        if (!P.Recursive && (AEvent.mask & IN_ISDIR) && (AEvent.mask & NameEvents)) continue;
        ANotified.insert(Pair);
    }
}

// ---- Watcher ----

namespace {

struct TWatcherState
{
    // Add, AddFile and Remove hold it while the monitors are replaced. Register takes it again
    // inside Add and AddFile, so it has to allow nesting.
    TZOLCriticalSection Lock{nullptr, u"FileSystemWatcher"};
    std::vector<TTaskRef> Tasks;
    std::vector<std::unique_ptr<TZOLFileSystemWatcherMonitor>> Monitors;
};

// Kept for the whole process: monitors may still run while other units shut down.
TWatcherState& WatcherState()
{
    static auto* State = new TWatcherState;
    return *State;
}

TInterfacePtr<IZOLFileSystemWatcherTask> Register(TZOLFileSystemWatcherCustomTask* ATask)
{
    // The reference is taken before the lock, so the new task has an owner from the start.
    TTaskRef Task(ATask);
    TWatcherState& State = WatcherState();
    TZOLSectionLock Lock(State.Lock);
    State.Tasks.push_back(Task);
    return TInterfacePtr<IZOLFileSystemWatcherTask>(Task.get());
}

} // namespace

TInterfacePtr<IZOLFileSystemWatcherTask> TZOLFileSystemWatcher::Add(const TZOLSearchPaths* APaths,
                                                                    TZOLFileSystemWatcherEvent AEvent,
                                                                    TZOLFileSystemChanges AChanges)
{
    TZOLSectionLock Lock(WatcherState().Lock);
    // A running monitor accepts no further pairs, so all of them end here and StartMonitors
    // distributes the folders of all tasks anew.
    StopMonitors();
    TInterfacePtr<IZOLFileSystemWatcherTask> Result =
        Register(TZOLFileSystemWatcherTask::Create(APaths, AEvent, AChanges));
    StartMonitors();
    return Result;
}

TInterfacePtr<IZOLFileSystemWatcherTask> TZOLFileSystemWatcher::AddFile(const UnicodeString& AFileName,
                                                                        TZOLFileSystemWatcherEvent AEvent)
{
    TZOLSectionLock Lock(WatcherState().Lock);
    StopMonitors();
    TInterfacePtr<IZOLFileSystemWatcherTask> Result = Register(TZOLFileSystemWatcherFileTask::Create(AFileName, AEvent));
    StartMonitors();
    return Result;
}

void TZOLFileSystemWatcher::Remove(TInterfacePtr<IZOLFileSystemWatcherTask>& ATask)
{
    TWatcherState& State = WatcherState();
    {
        TZOLSectionLock Lock(State.Lock);
        // Both sides are compared as interface pointers, since the interface part of an object may
        // have another address than the object itself.
        const auto Found = std::find_if(State.Tasks.begin(), State.Tasks.end(), [&](const TTaskRef& Task) {
            return static_cast<IZOLFileSystemWatcherTask*>(Task.get()) == ATask.get();
        });
        if (Found != State.Tasks.end()) {
            StopMonitors();
            // No monitor runs now, so no further call for the task can be queued.
            TZOLMainThread::Unsubscribe(Found->get());
            State.Tasks.erase(Found);
            StartMonitors();
        }
    }
    // The caller's reference is dropped after the lock is released, and also when the task was not
    // registered.
    ATask.Reset();
}

Integer TZOLFileSystemWatcher::MonitorCount()
{
    TWatcherState& State = WatcherState();
    TZOLSectionLock Lock(State.Lock);
    return Integer(State.Monitors.size());
}

void TZOLFileSystemWatcher::StartMonitors()
{
    TWatcherState& State = WatcherState();
    // One entry for each folder of each task; its reference keeps the task alive while the
    // monitors are built.
    std::vector<TWorkItem> Work;
    for (const TTaskRef& Task : State.Tasks) {
        const TZOLSearchPaths* Paths = Task->GetPaths();
        for (Integer I = 0; I < Paths->GetCount(); ++I)
            Work.push_back({UTF8Encode(zoIncludeTrailingPathDelimiter(Paths->GetPath(I))), Paths->GetRecursive(I), Task});
    }
    // The monitor's constructor moves Position on, hence no step in the loop header. With 150
    // folders that can all be watched, three monitors take 64, 64 and 22.
    for (size_t Position = 0; Position < Work.size();) {
        try {
            auto Monitor = std::unique_ptr<TZOLFileSystemWatcherMonitor>(
                TZOLFileSystemWatcherMonitor::Create(Work, Position));
            // None of the folders examined could be watched, so this monitor is dropped and the
            // loop goes on with what is left.
            if (Monitor->HandleCount() == 0) continue;
            Monitor->Start();
            State.Monitors.push_back(std::move(Monitor));
        } catch (...) {
            // A monitor that fails is logged and does not keep the others from running.
            ZOLDetail::LogCurrentException(u"FileSystemWatcher", u"");
        }
    }
}

void TZOLFileSystemWatcher::StopMonitors()
{
    // Freeing a monitor terminates it and waits for its thread.
    WatcherState().Monitors.clear();
}

// ---- Drives ----

namespace {

// One line of the mount table.
struct TMountEntry
{
    std::string Source;
    // With a trailing "/".
    std::string Target;
    std::string FileSystem;
    // Network mounts are not reported when they come or go; see MountTableChanged.
    bool Network = false;
};

// "/mnt" becomes "/mnt/", and "/" stays as it is. The delimiter keeps prefix tests on whole names:
// "/mnt/a/" is no prefix of "/mnt/ab/".
std::string WithDelimiter(std::string APath)
{
    if (APath.empty() || APath.back() != '/') APath += '/';
    return APath;
}

// The drives of a mount table: the root and the volumes the shell lists, each by its last mount.
std::vector<TMountEntry> ReadDrives(const UnicodeString& ATableFile)
{
    std::ifstream File(UTF8Encode(ATableFile), std::ios::binary);
    // The table is read once, so ParseMountTable and libmount work on the same snapshot.
    std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    std::vector<std::string> Points{"/"};
    for (const UnicodeString& Volume : ParseMountTable(Text, XDGHomeFolder()))
        Points.push_back(WithDelimiter(UTF8Encode(Volume)));

    std::vector<TMountEntry> Result;
    libmnt_table* Table = mnt_new_table();
    // The stream reads Text in place, so Text must stay unchanged until the stream is closed.
    FILE* Stream = fmemopen(Text.data(), Text.size(), "r");
    if (Table && Stream && mnt_table_parse_stream(Table, Stream, UTF8Encode(ATableFile).c_str()) == 0) {
        for (const std::string& Point : Points) {
            // libmount is asked without the trailing "/": "/mnt/usb/" becomes "/mnt/usb", while
            // the root keeps its single character.
            const std::string Target = Point.size() > 1 ? Point.substr(0, Point.size() - 1) : Point;
            // Searching backward finds the last mount on a point, the one that hides those before
            // it.
            libmnt_fs* Fs = mnt_table_find_target(Table, Target.c_str(), MNT_ITER_BACKWARD);
            if (!Fs) continue;
            const char* Source = mnt_fs_get_source(Fs);
            const char* Type = mnt_fs_get_fstype(Fs);
            Result.push_back({Source ? Source : "", Point, Type ? Type : "", mnt_fs_is_netfs(Fs) == 1});
        }
    }
    if (Stream) fclose(Stream);
    mnt_unref_table(Table);
    return Result;
}

// The device a mount source names, links resolved where it exists.
std::string DevicePath(const std::string& ASource)
{
    // The error code replaces an exception, as a source such as "tmpfs" names no existing path; it
    // is then returned as normalized text.
    std::error_code Error;
    const std::filesystem::path Canonical = std::filesystem::canonical(ASource, Error);
    return Error ? std::filesystem::path(ASource).lexically_normal().string() : Canonical.string();
}

// "\x20" escapes of the label links' names.
std::string UnescapeLabel(std::string_view AName)
{
    std::string Result;
    for (size_t I = 0; I < AName.size(); ++I) {
        // Both hexadecimal digits must be there: "My\x20Disk" becomes "My Disk", while an
        // incomplete escape is copied as it stands.
        if (AName[I] == '\\' && I + 3 < AName.size() && AName[I + 1] == 'x' && std::isxdigit((unsigned char)AName[I + 2]) &&
            std::isxdigit((unsigned char)AName[I + 3])) {
            Result += char(std::stoi(std::string(AName.substr(I + 2, 2)), nullptr, 16));
            // Together with the loop's own step this passes the four characters of the escape.
            I += 3;
        } else {
            Result += AName[I];
        }
    }
    return Result;
}

bool IsRemovableDevice(const std::string& ABlockFolder, const std::string& ADevice)
{
    const std::string Name = std::filesystem::path(ADevice).filename().string();
    if (Name.empty()) return false;
    // A partition such as "sdb1" has no flag of its own. Its entry is a link into the device tree,
    // so ".." leads to the disk it belongs to, whose flag then decides. The first file that can be
    // read gives the answer.
    for (const std::string& Flag : {ABlockFolder + Name + "/removable", ABlockFolder + Name + "/../removable"}) {
        std::ifstream File(Flag);
        char Value = 0;
        if (File >> Value) return Value == '1';
    }
    return false;
}

// The order matters: network mounts and the listed file systems give 3 before the device is looked
// at, a removable device gives 2, and anything else gives 1. Zero is not returned, as GetDriveType
// uses it for a type not yet known.
Cardinal DriveTypeOf(const TMountEntry& AEntry, const std::string& ABlockFolder)
{
    static const std::unordered_set<std::string> Other = {"iso9660", "udf", "tmpfs", "ramfs"};
    if (AEntry.Network || Other.count(AEntry.FileSystem)) return 3;
    if (AEntry.Source.starts_with("/dev/") && IsRemovableDevice(ABlockFolder, DevicePath(AEntry.Source))) return 2;
    return 1;
}

class TZOLDriveMonitor;

struct TDriveState
{
    TZOLCriticalSection Lock{nullptr, u""};
    std::vector<TZOLDriveInfo> Drives;
    std::vector<TZOLDriveManager::TCallback> Listeners;
    std::unique_ptr<TZOLDriveMonitor> Monitor;
    TZOLDriveSources Sources;
    // The drives of the mount table as last read.
    std::vector<TMountEntry> Table;
    // Setting this to false makes CurrentTable read the mount table again.
    bool TableRead = false;
    // True while the monitor's constructor runs, when Monitor is not yet set.
    bool Starting = false;
};

// Kept for the whole process: the monitor's fd watch and tasks must not outlive the loop and the pool.
TDriveState& DriveState()
{
    static auto* State = new TDriveState;
    return *State;
}

// Reads the table on first use. The result refers to the shared state, so a caller holds the lock
// for as long as it uses it.
const std::vector<TMountEntry>& CurrentTable()
{
    TDriveState& State = DriveState();
    if (!State.TableRead) {
        State.Table = ReadDrives(State.Sources.MountTable);
        State.TableRead = true;
    }
    return State.Table;
}

// APath must be a drive's root with its trailing "/", as the comparison is exact. The pointer is
// good until the table is replaced.
const TMountEntry* FindEntry(const std::vector<TMountEntry>& ATable, std::string_view APath)
{
    for (const TMountEntry& Entry : ATable)
        if (Entry.Target == APath) return &Entry;
    return nullptr;
}

// Checks one drive that is not a fixed disk; a drive that answers is reported on the GUI thread.
class TCheckTask final : public TZOLTask
{
    RTL_CLASS_INLINE(TCheckTask, TZOLTask)
public:
    TCheckTask(UnicodeString APath, TObject* AMonitor) : Path(std::move(APath)), FMonitor(AMonitor) {}

    void Execute() override
    {
        // This call can block for long on a drive that does not respond, which is why it runs on
        // the pool.
        struct statvfs Status;
        // Cancelling is tested after the call, since it may have come during the wait.
        if (statvfs(UTF8Encode(Path).c_str(), &Status) != 0 || IsCanceled()) return;
        // The path is copied into the call, which may outlive this task. The monitor is named as
        // receiver so that its destructor can withdraw the call.
        TZOLMainThread::RunPostponedProc([Path = Path] { TZOLDriveManager::Changed(Path, true, nullptr); },
                                         FMonitor);
    }

    UnicodeString Path;

private:
    TObject* FMonitor;
};

// The start-up checks on the thread pool and the watch of the kernel's mount table.
class TZOLDriveMonitor final : public TZOLTaskGroup
{
    RTL_CLASS_INLINE(TZOLDriveMonitor, TZOLTaskGroup)
public:
    explicit TZOLDriveMonitor(const TZOLDriveSources& ASources)
    {
        Initialize();
        for (const TMountEntry& Entry : CurrentTable()) {
            TZOLDriveInfo Info(UTF8ToString(Entry.Target));
            // Type 1 is entered at once with the type just found; other drives have to answer a
            // check first.
            if (Info.GetDriveType() == 1)
                TZOLDriveManager::Changed(Info.Path, true, &Info);
            else
                AddTask(TCheckTask::Create(Info.Path, this));
        }
        Run(false);
        if (ASources.WatchKernel) WatchKernel();
    }

    ~TZOLDriveMonitor() override
    {
        // Cancelling comes first so that no task queues more, then the calls already queued are
        // withdrawn.
        Cancel(true);
        TZOLMainThread::Unsubscribe(this);
        if (FKernel) {
            // The descriptor belongs to the kernel monitor, so its watch has to go before the
            // monitor is released.
            RemoveFdWatch(mnt_monitor_get_fd(FKernel));
            mnt_unref_monitor(FKernel);
        }
    }

private:
    // If a step fails, FKernel ends up null, which the destructor takes as no watch. The start-up
    // checks work without it.
    void WatchKernel()
    {
        FKernel = mnt_new_monitor();
        if (!FKernel) return;
        const int Fd = mnt_monitor_enable_kernel(FKernel, 1) == 0 ? mnt_monitor_get_fd(FKernel) : -1;
        if (Fd < 0 || !AddFdWatch(Fd, [this] { KernelChanged(); })) {
            mnt_unref_monitor(FKernel);
            FKernel = nullptr;
        }
    }

    void KernelChanged()
    {
        // All pending changes are taken off, since what is left would keep the descriptor readable
        // and call this again. One reading of the table covers them together.
        while (mnt_monitor_next_change(FKernel, nullptr, nullptr) == 0) {
        }
        TZOLDriveManager::MountTableChanged();
    }

    libmnt_monitor* FKernel = nullptr;
};

void StartDriveMonitor()
{
    TDriveState& State = DriveState();
    if (State.Monitor) return;
    TZOLSectionLock Lock(State.Lock);
    // The constructor reports the fixed disks through Changed, which comes back here.
    if (State.Monitor || State.Starting) return;
    State.Starting = true;
    try {
        // Monitor is set only after the constructor has returned. Changed finds it null until
        // then, so the fixed disks enter the list without a call to the listeners.
        State.Monitor.reset(TZOLDriveMonitor::Create(State.Sources));
    } catch (...) {
        // After a failure the next call can try again.
        State.Starting = false;
        throw;
    }
    State.Starting = false;
}

} // namespace

// A path inside a drive becomes the drive's root, so "/mnt/usb/dir" gives "/mnt/usb/" when that
// drive is in the table.
TZOLDriveInfo::TZOLDriveInfo(const UnicodeString& APath) : Path(TZOLDriveManager::NormalizeDrivePath(APath)) {}

Cardinal TZOLDriveInfo::GetDriveType()
{
    // Zero means not known yet. If the table has no entry for the path it stays zero, and the next
    // call looks again.
    if (DriveType != 0) return DriveType;
    TDriveState& State = DriveState();
    TZOLSectionLock Lock(State.Lock);
    if (const TMountEntry* Entry = FindEntry(CurrentTable(), UTF8Encode(Path)))
        DriveType = DriveTypeOf(*Entry, UTF8Encode(State.Sources.BlockFolder));
    return DriveType;
}

UnicodeString TZOLDriveInfo::GetVolumeLabel()
{
    struct statvfs Status;
    // Asked before the lock is taken, because a drive that does not respond would hold up everyone
    // waiting for it.
    if (Path.empty() || statvfs(UTF8Encode(Path).c_str(), &Status) != 0) return {};
    // The serial is set here as a side effect, so it is there only after the label has been asked
    // for.
    Serial = Cardinal(Status.f_fsid);
    // Copied under the lock, so that the label folder can be read after it is released.
    std::string Device, LabelFolder;
    {
        TDriveState& State = DriveState();
        TZOLSectionLock Lock(State.Lock);
        if (const TMountEntry* Entry = FindEntry(CurrentTable(), UTF8Encode(Path))) Device = DevicePath(Entry->Source);
        LabelFolder = UTF8Encode(State.Sources.LabelFolder);
    }
    std::error_code Error;
    if (!Device.empty())
        for (const auto& Link : std::filesystem::directory_iterator(LabelFolder, Error)) {
            std::error_code LinkError;
            const std::filesystem::path Target = std::filesystem::read_symlink(Link.path(), LinkError);
            if (LinkError) continue;
            // The links are named by label and point to the device. A relative target is joined to
            // the link's folder: "../../sdb1" in "/dev/disk/by-label" gives "/dev/sdb1".
            if ((Link.path().parent_path() / Target).lexically_normal() == std::filesystem::path(Device))
                return UTF8ToString(UnescapeLabel(Link.path().filename().string()));
        }
    // Where no link names the device, the label in the drive's autorun.inf is used, or an empty
    // one.
    std::unique_ptr<TZOLIniFile> Autorun(TZOLIniFile::Create(Path + u"autorun.inf"));
    return Autorun->GetSection(u"Autorun", true)->ReadString(u"Label", {});
}

UnicodeString TZOLDriveInfo::GetDisplayName(const UnicodeString& ADefaultName)
{
    // Built once and then kept, so a later change of the label does not show. The label comes
    // first, then the caller's default, then "Drive"; label "BACKUP" on "/mnt/usb/" gives "BACKUP
    // (/mnt/usb/)".
    if (Name.empty()) {
        Name = GetVolumeLabel();
        if (Name.empty()) Name = ADefaultName;
        if (Name.empty()) Name = u"Drive";
        Name = Name + u" (" + Path + u")";
    }
    return Name;
}

// Gives a copy of the known drive that holds the path. Otherwise a new record is returned, which
// is not added to the list.
TZOLDriveInfo TZOLDriveManager::GetInfo(const UnicodeString& APath)
{
    StartDriveMonitor();
    TDriveState& State = DriveState();
    TZOLSectionLock Lock(State.Lock);
    const UnicodeString Path = NormalizeDrivePath(APath);
    for (const TZOLDriveInfo& Drive : State.Drives)
        if (zoSameText(Drive.Path, Path)) return Drive;
    return TZOLDriveInfo(Path);
}

void TZOLDriveManager::ListenerAdd(TCallback ACallback)
{
    // Started before the listener is added, so fixed disks found at the start are not reported to
    // it; Drives returns them.
    StartDriveMonitor();
    TDriveState& State = DriveState();
    TZOLSectionLock Lock(State.Lock);
    State.Listeners.push_back(ACallback);
}

void TZOLDriveManager::ListenerRemove(TCallback ACallback)
{
    TDriveState& State = DriveState();
    TZOLSectionLock Lock(State.Lock);
    std::erase(State.Listeners, ACallback);
}

// The one place where drives enter or leave the list. The details come from AInfo if given, else
// from the entry already known, else there is just the path.
void TZOLDriveManager::Changed(const UnicodeString& APath, bool AMounted, const TZOLDriveInfo* AInfo)
{
    TDriveState& State = DriveState();
    TZOLSectionLock Lock(State.Lock);
    // APath is a drive's root; a drive that went is no longer in the table that normalizing reads.
    TZOLDriveInfo Info;
    Info.Path = UTF8ToString(WithDelimiter(UTF8Encode(APath)));
    const auto Known = std::find_if(State.Drives.begin(), State.Drives.end(),
                                    [&](const TZOLDriveInfo& Drive) { return zoSameText(Drive.Path, Info.Path); });
    if (AInfo)
        Info = *AInfo;
    else if (Known != State.Drives.end())
        Info = *Known;
    // The old entry goes in either case, so a drive mounted again is listed once. Info was copied
    // before this because erasing invalidates Known.
    std::erase_if(State.Drives, [&](const TZOLDriveInfo& Drive) { return zoSameText(Drive.Path, Info.Path); });
    if (AMounted) {
        State.Drives.push_back(Info);
        std::stable_sort(State.Drives.begin(), State.Drives.end(), [](const TZOLDriveInfo& A, const TZOLDriveInfo& B) {
            return zoCompareStrings(A.Path, B.Path, true) < 0;
        });
    }
    if (!State.Monitor) return;
    // The copy lets a listener add or remove listeners during the calls. The one added last is
    // called first, and all run under the lock.
    const std::vector<TCallback> Listeners = State.Listeners;
    for (auto Listener = Listeners.rbegin(); Listener != Listeners.rend(); ++Listener)
        (*Listener)(Info, AMounted);
}

// Finds the drive that holds a path, which is the longest root it begins with. With "/", "/mnt/"
// and "/mnt/usb/" in the table, "/mnt/usb/a/../b" gives "/mnt/usb/". Links are not followed, and
// an empty path stays empty.
UnicodeString TZOLDriveManager::NormalizeDrivePath(const UnicodeString& APath)
{
    if (APath.empty()) return {};
    std::string Path = UTF8Encode(APath);
    if (Path.front() != '/') Path = std::filesystem::absolute(Path).string();
    // With the delimiter, the path "/mnt/usb" also matches its own root "/mnt/usb/".
    Path = WithDelimiter(std::filesystem::path(Path).lexically_normal().string());
    TDriveState& State = DriveState();
    TZOLSectionLock Lock(State.Lock);
    std::string Best = "/";
    for (const TMountEntry& Entry : CurrentTable())
        if (Path.starts_with(Entry.Target) && Entry.Target.size() > Best.size()) Best = Entry.Target;
    return UTF8ToString(Best);
}

// Returns a copy and does not start the monitor, so the list is empty until GetInfo or ListenerAdd
// has been called.
std::vector<TZOLDriveInfo> TZOLDriveManager::Drives()
{
    TDriveState& State = DriveState();
    TZOLSectionLock Lock(State.Lock);
    return State.Drives;
}

void TZOLDriveManager::MountTableChanged()
{
    TDriveState& State = DriveState();
    std::vector<TMountEntry> Old, New;
    {
        TZOLSectionLock Lock(State.Lock);
        Old = CurrentTable();
        New = ReadDrives(State.Sources.MountTable);
        // The new table is in place before anything is reported, so listeners and path lookups
        // already work with it.
        State.Table = New;
    }
    // Drives that went are reported before those that came; a root found in both tables is not
    // reported.
    for (const TMountEntry& Entry : Old)
        if (!Entry.Network && !FindEntry(New, Entry.Target)) Changed(UTF8ToString(Entry.Target), false, nullptr);
    for (const TMountEntry& Entry : New) {
        if (Entry.Network || FindEntry(Old, Entry.Target)) continue;
        TZOLDriveInfo Info(UTF8ToString(Entry.Target));
        // The type is found now so that the copy kept in the list has it.
        Info.GetDriveType();
        Changed(Info.Path, true, &Info);
    }
}

void TZOLDriveManager::SetSources(const TZOLDriveSources& ASources)
{
    TDriveState& State = DriveState();
    std::unique_ptr<TZOLDriveMonitor> Monitor;
    {
        TZOLSectionLock Lock(State.Lock);
        // Moved out under the lock but destroyed after it is released, as the destructor cancels
        // the running checks.
        Monitor = std::move(State.Monitor);
    }
    Monitor.reset();
    TZOLSectionLock Lock(State.Lock);
    State.Drives.clear();
    State.Sources = ASources;
    // The table is read anew when next needed, and the monitor starts with the next GetInfo or
    // ListenerAdd. Registered listeners stay.
    State.TableRead = false;
}
