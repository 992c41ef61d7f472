/*
 * Tests the folder watcher on real folders and the drive manager on a mount table made up for the
 * test. A watcher test registers tasks that share one log, changes files, lets Settle bring in the
 * monitors' calls in real time and lets Elapse run the quiet period on the virtual clock, then
 * counts the log. A drive test rewrites the table, reports the change itself and compares what the
 * listener heard with the list of drives. Both classes under test keep static state for the whole
 * program, so each TearDown has to undo what its test registered.
 */
#include "ZOL.Utils.FileSystem.Watcher.h"

#include "TestFolder.h"
#include "TestLoop.h"

#include "UI.Timers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// The events a task fired, with the time of each on the timer clock.
struct TEventLog
{
    std::vector<IZOLFileSystemWatcherTask*> Tasks;
    std::vector<UInt64> Times;

    // Both vectors grow together, so Times[I] is the moment at which Tasks[I] fired.
    void Fired(IZOLFileSystemWatcherTask* ATask)
    {
        Tasks.push_back(ATask);
        Times.push_back(GetTimerClock());
    }
    // The event holds this log's address, so the log must stay where it is and outlive the tasks
    // registered with it.
    TZOLFileSystemWatcherEvent Event() { return TZOLFileSystemWatcherEvent(this, &TEventLog::Fired); }
    // Compares raw pointers, so ask while the reference still holds its task: after Remove it is
    // null and matches no task that fired.
    [[nodiscard]] size_t CountOf(const TInterfacePtr<IZOLFileSystemWatcherTask>& ATask) const
    {
        return size_t(std::count(Tasks.begin(), Tasks.end(), ATask.get()));
    }
};

// Leaves out fscAttributes, which WhatAFolderTaskSees asks for in a task of its own.
const TZOLFileSystemChanges ContentAndNames = {TZOLFileSystemChange::fscContent, TZOLFileSystemChange::fscNames};

// Real folders on the virtual clock: a change is waited for in real time until the monitor's call has
// reached the GUI thread, and the quiet period then passes without sleeping.
class FileSystemWatcher : public TTestFolder
{
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        // Switched before a test adds its first task, so that the quiet periods are measured on
        // the virtual clock from the start.
        UseVirtualTimerClock(true);
    }
    void TearDown() override
    {
        // Entries that a test has removed itself are null by now; removing such a reference again
        // does nothing.
        for (TInterfacePtr<IZOLFileSystemWatcherTask>& Task : FTasks)
            TZOLFileSystemWatcher::Remove(Task);
        // Calls still queued are served while the folder exists and the clock is still virtual.
        PumpMessages();
        UseVirtualTimerClock(false);
        TTestFolder::TearDown();
    }

    // Returns the entry of FTasks itself and not a copy, so Remove on the result clears the stored
    // reference too. The search paths are freed on return, so a task cannot go on using them.
    TInterfacePtr<IZOLFileSystemWatcherTask>& Watch(std::vector<std::pair<std::string, bool>> AFolders,
                                                    TZOLFileSystemChanges AChanges = ContentAndNames)
    {
        std::unique_ptr<TZOLSearchPaths> Paths(TZOLSearchPaths::Create());
        for (const auto& [Folder, Recursive] : AFolders)
            Paths->Add(At(Folder), Recursive);
        FTasks.push_back(TZOLFileSystemWatcher::Add(Paths.get(), FLog.Event(), AChanges));
        return FTasks.back();
    }
    TInterfacePtr<IZOLFileSystemWatcherTask>& WatchFile(std::string_view AName)
    {
        FTasks.push_back(TZOLFileSystemWatcher::AddFile(At(AName), FLog.Event()));
        return FTasks.back();
    }
    void MakeFolder(std::string_view AName) const { std::filesystem::create_directories(FRoot / AName); }

    // Serves the monitors' calls until none has come for a while.
    static void Settle()
    {
        // No handles are passed, so WAIT_OBJECT_0 means that a message has come. Each one starts a
        // new wait of 300 ms in real time, and the loop ends with the first wait that stays quiet.
        while (MsgWaitForMultipleObjects(0, nullptr, 300, QS_ALLPOSTMESSAGE) == WAIT_OBJECT_0)
            PumpMessages();
        PumpMessages();
    }
    // Lets AMilliseconds pass on the virtual clock, firing the timers due meanwhile.
    static void Elapse(UInt64 AMilliseconds)
    {
        // The clock takes an absolute time, hence the sum; the pump then serves what the step has
        // left in the queue.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + AMilliseconds);
        PumpMessages();
    }

    TEventLog FLog;
    // A deque keeps the references that Watch hands out valid.
    std::deque<TInterfacePtr<IZOLFileSystemWatcherTask>> FTasks;
};

TEST_F(FileSystemWatcher, SixtyFiveFoldersRunTwoMonitorsAndTheLastFiresItsOwnTask)
{
    std::vector<std::pair<std::string, bool>> First;
    // 64 folders are as many as one monitor takes, so the single folder of the next task needs a
    // second one.
    for (int I = 0; I < 64; ++I) {
        MakeFolder("f" + std::to_string(I));
        First.push_back({"f" + std::to_string(I), false});
    }
    MakeFolder("f64");
    auto& Many = Watch(First);
    auto& Last = Watch({{"f64", false}});
    // Monitors are counted over all tasks: 64 + 1 folders give two, while the two small tasks of
    // the locking test share one.
    EXPECT_EQ(TZOLFileSystemWatcher::MonitorCount(), 2);

    Put("f64/new.txt");
    Settle();
    Elapse(2000);
    // The change arrives through the second monitor and must be matched to that monitor's own
    // folder, not to one of the 64 in the first.
    EXPECT_EQ(FLog.CountOf(Last), 1u);
    EXPECT_EQ(FLog.CountOf(Many), 0u);
}

TEST_F(FileSystemWatcher, ABurstGivesOneEventAQuietPeriodAfterItsLastChange)
{
    auto& Task = Watch({{"", false}});
    UInt64 LastChange = 0;
    // Each round lets 100 ms pass, far less than the quiet period of 2000 ms, so each change must
    // start the wait anew.
    for (int I = 0; I < 10; ++I) {
        Put("burst.txt", std::string(size_t(I + 1), 'x'));
        Settle();
        // Read after Settle has served the change and before Elapse moves the clock, so it is the
        // time from which the quiet period counts.
        LastChange = GetTimerClock();
        Elapse(100);
    }
    // The loop ends 100 ms after the last change, which leaves 1900 ms until the event is due.
    ASSERT_TRUE(PumpUntil([&] { return !FLog.Tasks.empty(); }));
    ASSERT_EQ(FLog.CountOf(Task), 1u);
    EXPECT_EQ(FLog.Times[0] - LastChange, 2000u);
    // Two more quiet periods fit into this time, so a second event for the same burst would show
    // up.
    Elapse(5000);
    EXPECT_EQ(FLog.Tasks.size(), 1u);
}

TEST_F(FileSystemWatcher, AFileTaskFiresOnlyWhenSizeOrWriteTimeDiffer)
{
    Put("list.m3u", "abc");
    Put("other.txt", "1");
    struct stat Before;
    // Taken before the task is added, so the write time put back below is the one the task found
    // at its start.
    ASSERT_EQ(stat((FRoot / "list.m3u").c_str(), &Before), 0);
    auto& Task = WatchFile("list.m3u");

    // The same bytes with the old write time put back, and a change of another file of the folder.
    Put("list.m3u", "abc");
    // utimensat expects the access time first and the write time second, both to the nanosecond,
    // so the old time returns exactly.
    const timespec Times[2] = {Before.st_atim, Before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, (FRoot / "list.m3u").c_str(), Times, 0), 0);
    Put("other.txt", "22");
    Settle();
    Elapse(3000);
    EXPECT_EQ(FLog.CountOf(Task), 0u);

    // Four bytes instead of three: the size alone tells the difference, whatever the write time.
    Put("list.m3u", "abcd");
    Settle();
    Elapse(3000);
    EXPECT_EQ(FLog.CountOf(Task), 1u);

    // A file that has gone counts as a difference as well. The log is not cleared in between, so
    // the count goes from 1 to 2.
    std::filesystem::remove(FRoot / "list.m3u");
    Settle();
    Elapse(3000);
    EXPECT_EQ(FLog.CountOf(Task), 2u);
}

TEST_F(FileSystemWatcher, ALockedTaskDropsItsChangesAlsoAfterUnlock)
{
    MakeFolder("locked");
    MakeFolder("free");
    auto& Locked = Watch({{"locked", false}});
    auto& Free = Watch({{"free", false}});
    // The order of events relied on below holds within one monitor only, so the test stops here if
    // the folders are spread over two.
    ASSERT_EQ(TZOLFileSystemWatcher::MonitorCount(), 1);

    Locked->Lock();
    Put("locked/a.txt");
    // One descriptor reads the events in order: once the later change has come, the locked one was seen.
    Put("free/b.txt");
    Settle();
    // Unlocked before the quiet period runs out: a change that had merely been put off would now
    // fire and make the count 1.
    Locked->Unlock();
    Elapse(3000);
    EXPECT_EQ(FLog.CountOf(Locked), 0u);
    EXPECT_EQ(FLog.CountOf(Free), 1u);
}

TEST_F(FileSystemWatcher, FoldersThatCannotBeWatchedAreSkipped)
{
    MakeFolder("here");
    auto& Task = Watch({{"missing", false}, {"here", false}});
    // The missing folder takes no place in a monitor and does not keep the folder beside it from
    // being watched.
    EXPECT_EQ(TZOLFileSystemWatcher::MonitorCount(), 1);
    Put("here/a.txt");
    Settle();
    Elapse(2000);
    EXPECT_EQ(FLog.CountOf(Task), 1u);

    // A task without a single folder to watch is still handed out; it opens no monitor, so the
    // count stays at 1, and it is removed like any other.
    auto& Nothing = Watch({{"missing", false}, {"gone", true}});
    EXPECT_EQ(TZOLFileSystemWatcher::MonitorCount(), 1);
    TZOLFileSystemWatcher::Remove(Nothing);
    EXPECT_EQ(Nothing, nullptr);
}

TEST_F(FileSystemWatcher, WhatAFolderTaskSees)
{
    // Without recursion a folder sees its own files, not its subfolders' names nor their content.
    MakeFolder("flat/sub");
    MakeFolder("tree/deep/er");
    auto& Flat = Watch({{"flat", false}});
    auto& Tree = Watch({{"tree", true}});
    // Watches the direct entries of tree, which include the folder deep that gets new permissions
    // at the end.
    auto& Attributes = Watch({{"tree", false}}, {TZOLFileSystemChange::fscAttributes});

    // Adds a name to flat, but a folder's name, which a task without recursion leaves out.
    MakeFolder("flat/other");
    Put("flat/sub/x.txt");
    Put("tree/deep/er/x.txt");
    Settle();
    Elapse(3000);
    EXPECT_EQ(FLog.CountOf(Flat), 0u);
    EXPECT_EQ(FLog.CountOf(Tree), 1u);
    EXPECT_EQ(FLog.CountOf(Attributes), 0u);

    // A subfolder made later is watched as well.
    MakeFolder("tree/later/still");
    // The quiet period has to end between the folder and the file, or both changes would merge
    // into one event. Settling first also lets the new folders be taken into the watch before the
    // file appears.
    Settle();
    Elapse(3000);
    Put("tree/later/still/y.txt");
    Settle();
    Elapse(3000);
    // One event for x.txt, one for the new folders and one for y.txt.
    EXPECT_EQ(FLog.CountOf(Tree), 3u);

    // Changes the attributes of a direct child of tree, the first change that the attribute task
    // reports.
    chmod((FRoot / "tree" / "deep").c_str(), 0700);
    Settle();
    Elapse(3000);
    EXPECT_EQ(FLog.CountOf(Attributes), 1u);
}

TEST_F(FileSystemWatcher, RemoveClearsTheReferenceAndEndsTheTasksEvents)
{
    auto& Task = Watch({{"", false}});
    Put("a.txt");
    Settle();
    // The change has been served and its quiet period is running, so removal has to drop an event
    // that is already on its way.
    TZOLFileSystemWatcher::Remove(Task);
    EXPECT_EQ(Task, nullptr);
    // The reference is null by now, and a second removal must be accepted.
    TZOLFileSystemWatcher::Remove(Task);
    Elapse(3000);
    EXPECT_TRUE(FLog.Tasks.empty());
    EXPECT_EQ(TZOLFileSystemWatcher::MonitorCount(), 0);
}

TEST_F(FileSystemWatcher, AddingAndRemovingDuringABurstNeverHangs)
{
    MakeFolder("busy");
    // Read by the writer thread while this thread sets it, hence atomic.
    std::atomic<bool> Stop = false;
    std::thread Writer([&] {
        // Fifty names are used over and over, so the changes go on without the folder growing.
        for (int I = 0; !Stop; ++I)
            Put("busy/f" + std::to_string(I % 50), std::to_string(I));
    });
    std::unique_ptr<TZOLSearchPaths> Paths(TZOLSearchPaths::Create());
    Paths->Add(At("busy"), true);
    // No other task exists, so each round adds the first task and removes the last one while
    // changes pour in.
    for (int Round = 0; Round < 1000; ++Round) {
        TInterfacePtr<IZOLFileSystemWatcherTask> Task =
            TZOLFileSystemWatcher::Add(Paths.get(), FLog.Event(), ContentAndNames);
        // Messages are served in one round of ten only, so Remove mostly runs with monitor calls
        // possibly still in the queue. A Remove that waited for such a call to be served would
        // hang here.
        if (Round % 10 == 0) PumpMessages();
        TZOLFileSystemWatcher::Remove(Task);
    }
    // Must come before the join, which otherwise waits for a loop that does not end.
    Stop = true;
    Writer.join();
    Settle();
    Elapse(3000);
    // The tasks were gone before the clock was moved on, so calls served late must not fire them.
    EXPECT_TRUE(FLog.Tasks.empty());
    EXPECT_EQ(TZOLFileSystemWatcher::MonitorCount(), 0);
}

// ---- Drives ----

// A mount table, label links and block-device flags of the test's own, with HOME in the test folder so
// that its mounts count as volumes.
class DriveManager : public TTestFolder
{
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        const char* Home = std::getenv("HOME");
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        FOldHome = Home ? Home : "";
        setenv("HOME", FRoot.c_str(), 1);
        for (const char* Folder : {"usb", "disc", "net", "ram", "stick", "by-label"})
            std::filesystem::create_directories(FRoot / Folder);
        // Flag 0 makes vda1 a fixed disk, flag 1 makes the other two removable. DriveTypes and the
        // order in which drives are first reported depend on these flags.
        Put("block/vda1/removable", "0");
        Put("block/sdz1/removable", "1");
        Put("block/sdy1/removable", "1");
        SetTable({"/dev/vda1 / ext4 rw 0 0", "/dev/sdz1 " + Dir("usb") + " vfat rw 0 0"});
        TZOLDriveSources Sources;
        Sources.MountTable = At("mounts");
        // Both folder sources are given with their trailing delimiter.
        Sources.LabelFolder = At("by-label") + u"/";
        Sources.BlockFolder = At("block") + u"/";
        // The kernel is not listened to, so a test that rewrites the table calls MountTableChanged
        // itself.
        Sources.WatchKernel = false;
        // Handed over last, when the table, the flags and the folders are in place to be read.
        TZOLDriveManager::SetSources(Sources);
    }
    void TearDown() override
    {
        // A callback made anew from the same object and method matches the registered one. This
        // also runs for tests that never called Listen.
        TZOLDriveManager::ListenerRemove(TZOLDriveManager::TCallback(this, &DriveManager::Heard));
        // The manager is static, so the next test would otherwise go on with the sources of a
        // deleted folder.
        TZOLDriveManager::SetSources(TZOLDriveSources());
        setenv("HOME", FOldHome.c_str(), 1);
        TTestFolder::TearDown();
    }

    [[nodiscard]] std::string Dir(std::string_view AName) const { return (FRoot / AName).string(); }
    // The form in which the manager reports a drive: the mount point with a trailing slash. Dir
    // gives it without one, as a mount table does.
    [[nodiscard]] UnicodeString Drive(std::string_view AName) const { return At(AName) + u"/"; }
    void SetTable(const std::vector<std::string>& ALines) const
    {
        std::string Text;
        for (const std::string& Line : ALines)
            Text += Line + "\n";
        Put("mounts", Text);
    }
    void Listen() { TZOLDriveManager::ListenerAdd(TZOLDriveManager::TCallback(this, &DriveManager::Heard)); }
    void Heard(const TZOLDriveInfo& ADrive, bool AMounted) { FHeard.push_back({ADrive.Path, AMounted}); }
    [[nodiscard]] static std::vector<UnicodeString> DrivePaths()
    {
        std::vector<UnicodeString> Result;
        for (const TZOLDriveInfo& Drive : TZOLDriveManager::Drives())
            Result.push_back(Drive.Path);
        return Result;
    }

    std::string FOldHome;
    std::vector<std::pair<UnicodeString, bool>> FHeard;
};

TEST_F(DriveManager, FixedDisksAtOnceAndTheOthersOnceTheyAnswer)
{
    Listen();
    // Asked without serving messages in between, so only the fixed disk is there; the removable
    // one is added while PumpUntil runs.
    EXPECT_EQ(DrivePaths(), std::vector<UnicodeString>{u"/"});
    ASSERT_TRUE(PumpUntil([] { return TZOLDriveManager::Drives().size() == 2; }));
    EXPECT_EQ(DrivePaths(), (std::vector<UnicodeString>{u"/", Drive("usb")}));
    // The fixed disk was reported before the monitor existed: no listener heard it.
    EXPECT_EQ(FHeard, (std::vector<std::pair<UnicodeString, bool>>{{Drive("usb"), true}}));
    EXPECT_EQ(TZOLDriveManager::GetInfo(At("usb/music/a.mp3")).GetDriveType(), 2u);
}

TEST_F(DriveManager, ArrivalsAndRemovalsOfTheMountTable)
{
    Listen();
    ASSERT_TRUE(PumpUntil([] { return TZOLDriveManager::Drives().size() == 2; }));
    // The arrival of usb is dropped, so that what follows holds only the changes of the table.
    FHeard.clear();

    // Several at once, each reported; the network mount is not.
    SetTable({"/dev/vda1 / ext4 rw 0 0", "/dev/sdz1 " + Dir("usb") + " vfat rw 0 0",
              "/dev/sr0 " + Dir("disc") + " iso9660 ro 0 0", "srv:/share " + Dir("net") + " nfs4 rw 0 0",
              "/dev/sdy1 " + Dir("stick") + " exfat rw 0 0"});
    TZOLDriveManager::MountTableChanged();
    // Compared without pumping: the listeners are told within the call. They hear the drives in
    // the order of the table, disc before stick.
    EXPECT_EQ(FHeard, (std::vector<std::pair<UnicodeString, bool>>{{Drive("disc"), true}, {Drive("stick"), true}}));
    // The list is sorted by path and not by the table, which names usb before disc.
    EXPECT_EQ(DrivePaths(), (std::vector<UnicodeString>{u"/", Drive("disc"), Drive("stick"), Drive("usb")}));

    FHeard.clear();
    SetTable({"/dev/vda1 / ext4 rw 0 0", "/dev/sr0 " + Dir("disc") + " iso9660 ro 0 0"});
    TZOLDriveManager::MountTableChanged();
    // disc is still in the table and is not reported again; only the two missing lines count as
    // removals.
    EXPECT_EQ(FHeard, (std::vector<std::pair<UnicodeString, bool>>{{Drive("usb"), false}, {Drive("stick"), false}}));
    EXPECT_EQ(DrivePaths(), (std::vector<UnicodeString>{u"/", Drive("disc")}));
    // The removal of a drive that was never known takes no other drive with it.
    TZOLDriveManager::Changed(Drive("ram"), false, nullptr);
    EXPECT_EQ(DrivePaths(), (std::vector<UnicodeString>{u"/", Drive("disc")}));
}

TEST_F(DriveManager, ListenersAreToldLastRegisteredFirst)
{
    std::vector<int> Order;
    struct TListener
    {
        std::vector<int>* Order;
        int Id;
        void Heard(const TZOLDriveInfo&, bool) { Order->push_back(Id); }
    } First{&Order, 1}, Second{&Order, 2};
    TZOLDriveManager::ListenerAdd(TZOLDriveManager::TCallback(&First, &TListener::Heard));
    TZOLDriveManager::ListenerAdd(TZOLDriveManager::TCallback(&Second, &TListener::Heard));
    // Reports an arrival directly, without a line in the mount table.
    TZOLDriveManager::Changed(Drive("ram"), true, nullptr);
    // Both listeners are locals whose addresses the manager holds, so they are taken out before
    // the test returns.
    TZOLDriveManager::ListenerRemove(TZOLDriveManager::TCallback(&First, &TListener::Heard));
    TZOLDriveManager::ListenerRemove(TZOLDriveManager::TCallback(&Second, &TListener::Heard));
    EXPECT_EQ(Order, (std::vector<int>{2, 1}));
}

TEST_F(DriveManager, DriveTypes)
{
    SetTable({"/dev/vda1 / ext4 rw 0 0", "/dev/sdz1 " + Dir("usb") + " vfat rw 0 0",
              "/dev/sr0 " + Dir("disc") + " iso9660 ro 0 0", "srv:/share " + Dir("net") + " cifs rw 0 0",
              "tmpfs " + Dir("ram") + " tmpfs rw 0 0"});
    TZOLDriveManager::MountTableChanged();
    // The empty name stands for the root drive. The fixed disk gives 1 and the removable one 2;
    // disc, network share and memory file system all give 3.
    const std::vector<std::pair<std::string, Cardinal>> Cases = {
        {"", 1}, {"usb", 2}, {"disc", 3}, {"net", 3}, {"ram", 3}};
    for (const auto& [Name, Type] : Cases) {
        TZOLDriveInfo Info(Name.empty() ? u"/etc/" : At(Name));
        EXPECT_EQ(Info.GetDriveType(), Type) << Name;
    }
}

TEST_F(DriveManager, DisplayNamesFromLabelsAutorunOrTheDefault)
{
    SetTable({"/dev/vda1 / ext4 rw 0 0", "/dev/sdz1 " + Dir("usb") + " vfat rw 0 0",
              "/dev/sr0 " + Dir("disc") + " iso9660 ro 0 0", "/dev/sdy1 " + Dir("stick") + " vfat rw 0 0"});
    TZOLDriveManager::MountTableChanged();
    // The link's name is the label and its target the device, which leads to the mount at usb. The
    // name holds the four characters \x20, the escape for a space, so the label reads MY STICK.
    // The target need not exist.
    std::filesystem::create_symlink("/dev/sdz1", FRoot / "by-label" / "MY\\x20STICK");
    // disc has no label link, so the name comes from the Label line, which is found behind another
    // key and loses its line end.
    Put("disc/autorun.inf", "[Autorun]\r\nopen=setup.exe\r\nLabel=Holiday Photos\r\n");
    // stick has neither label nor autorun file: the caller's default is shown, or Drive if that is
    // empty.
    const std::vector<std::tuple<std::string, UnicodeString, UnicodeString>> Cases = {
        {"usb", u"", u"MY STICK"}, {"disc", u"", u"Holiday Photos"}, {"stick", u"", u"Drive"},
        {"stick", u"Removable Disk", u"Removable Disk"}};
    for (const auto& [Name, Default, Shown] : Cases) {
        TZOLDriveInfo Info(At(Name));
        EXPECT_EQ(Info.GetDisplayName(Default), Shown + u" (" + Drive(Name) + u")") << Name;
    }
}

TEST_F(DriveManager, NormalizeDrivePathGivesTheMountPointHoldingThePath)
{
    // The mount point must match whole folder names: usbx/a begins with the letters of usb but
    // belongs to the root. Steps such as usb/../usb are resolved first, and an empty path stays
    // empty.
    const std::vector<std::pair<UnicodeString, UnicodeString>> Cases = {
        {u"", u""},
        {At("usb/music/a.mp3"), Drive("usb")},
        {At("usb"), Drive("usb")},
        {At("usb/../usb/x"), Drive("usb")},
        {At("usbx/a"), u"/"},
        {u"/etc/passwd", u"/"},
        {u"/", u"/"}};
    for (const auto& [Path, Root] : Cases)
        EXPECT_EQ(TZOLDriveManager::NormalizeDrivePath(Path), Root) << UTF8Encode(Path);
    // Nothing is mounted at stick in this table, so the path belongs to the drive above it, the
    // root.
    const TZOLDriveInfo Unknown = TZOLDriveManager::GetInfo(At("stick/a"));
    EXPECT_EQ(Unknown.Path, u"/");
    EXPECT_EQ(Unknown.Serial, 0xFFFFFFFFu);
}

} // namespace
