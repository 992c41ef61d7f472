#pragma once

// Two process-wide services without instances.
//
// TZOLFileSystemWatcher watches folders and single files through inotify and calls a task's event on
// the GUI thread at most once per quiet period of 2000 ms. Every change of the task list stops all
// monitor threads and starts new ones; each monitor serves up to 64 (folder, task) pairs on one inotify
// descriptor and ends through an eventfd in its poll(). A monitor holds its own references to its tasks,
// takes no lock and hands a change to the GUI thread without waiting, so stopping it never waits on a
// thread that waits for the GUI thread.
//
// TZOLDriveManager keeps the mounted drives (the file-system root and the volumes the shell namespace
// lists) and tells listeners on the GUI thread when one arrives or goes. Drives are named by their mount
// point with a trailing "/".

#include "ZOL.Generics.Collections.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Delegates.h"
#include "RTL.Interfaces.h"
#include "RTL.Sets.h"

#include <atomic>

class TZOLTimer;

RTL_ENUM(TZOLFileSystemChange, fscContent, fscAttributes, fscNames);
using TZOLFileSystemChanges = TSet<TZOLFileSystemChange>;

struct IZOLFileSystemWatcherTask : public IInterface
{
    RTL_INTERFACE(IZOLFileSystemWatcherTask, IInterface, "{6E2B9A41-7C3D-4F58-A1E6-0B9D4C2F7E83}")
    // Called by a monitor thread when a watched folder of the task changed.
    virtual void Changed() = 0;
    [[nodiscard]] virtual TZOLFileSystemChanges GetChanges() = 0;
    // The task's folders, each with its recursive flag; owned by the task.
    [[nodiscard]] virtual TZOLSearchPaths* GetPaths() = 0;
    // While locked, changes are dropped, not deferred. Any thread.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

using TZOLFileSystemWatcherEvent = TDelegate<void(IZOLFileSystemWatcherTask* ATask)>;

class TZOLFileSystemWatcherCustomTask : public TImplements<TInterfacedObject, IZOLFileSystemWatcherTask>
{
    RTL_CLASS(TZOLFileSystemWatcherCustomTask, TInterfacedObject)
public:
    TZOLFileSystemWatcherCustomTask(TZOLFileSystemWatcherEvent AEvent, TZOLFileSystemChanges AChanges);
    ~TZOLFileSystemWatcherCustomTask() override;

    void Changed() override;
    TZOLFileSystemChanges GetChanges() override { return FChanges; }
    TZOLSearchPaths* GetPaths() override { return FPaths; }
    void Lock() override { ++FLockCount; }
    void Unlock() override { --FLockCount; }

protected:
    // Calls Event with the task.
    virtual void DoChanged();

private:
    // GUI thread: (re)starts the quiet period; its end calls DoChanged.
    void RestartTimer();
    void TimerExpired(TObject* Sender);

    TZOLFileSystemChanges FChanges;
    TZOLTimer* FTimer = nullptr;
    TZOLFileSystemWatcherEvent FEvent;
    std::atomic<Integer> FLockCount = 0;
    TZOLSearchPaths* FPaths;
};

// A task on a list of folders.
class TZOLFileSystemWatcherTask final : public TZOLFileSystemWatcherCustomTask
{
    RTL_CLASS(TZOLFileSystemWatcherTask, TZOLFileSystemWatcherCustomTask)
public:
    TZOLFileSystemWatcherTask(const TZOLSearchPaths* APaths, TZOLFileSystemWatcherEvent AEvent,
                              TZOLFileSystemChanges AChanges);
};

// A task on one file: its folder is watched for names and sizes, and the event fires only when the
// file's size or last write time (to the millisecond) differs from what was seen last. A file that
// cannot be read counts as size 0 and time 0.
class TZOLFileSystemWatcherFileTask final : public TZOLFileSystemWatcherCustomTask
{
    RTL_CLASS(TZOLFileSystemWatcherFileTask, TZOLFileSystemWatcherCustomTask)
public:
    TZOLFileSystemWatcherFileTask(const UnicodeString& AFileName, TZOLFileSystemWatcherEvent AEvent);

protected:
    void DoChanged() override;

private:
    void ReadFileState(Int64& ASize, Int64& ALastWriteTime) const;

    // Milliseconds since the epoch.
    Int64 FLastWriteTime = 0;
    UnicodeString FFileName;
    Int64 FSize = 0;
};

// Registration; GUI thread only.
class TZOLFileSystemWatcher
{
public:
    TZOLFileSystemWatcher() = delete;

    // A folder task; folders that cannot be watched are skipped silently.
    [[nodiscard]] static TInterfacePtr<IZOLFileSystemWatcherTask> Add(const TZOLSearchPaths* APaths,
                                                                      TZOLFileSystemWatcherEvent AEvent,
                                                                      TZOLFileSystemChanges AChanges);
    [[nodiscard]] static TInterfacePtr<IZOLFileSystemWatcherTask> AddFile(const UnicodeString& AFileName,
                                                                          TZOLFileSystemWatcherEvent AEvent);
    // Unregisters the task when it is registered; ATask is cleared in every case.
    static void Remove(TInterfacePtr<IZOLFileSystemWatcherTask>& ATask);

    // The number of running monitor threads.
    [[nodiscard]] static Integer MonitorCount();

private:
    static void StartMonitors();
    static void StopMonitors();
};

// ---- Drives ----

struct TZOLDriveInfo
{
    // Filled when the volume label is read.
    Cardinal Serial = 0xFFFFFFFF;
    // The cached display name.
    UnicodeString Name;
    // 0 unknown, 1 fixed disk, 2 removable, 3 remote, optical or RAM disk.
    Cardinal DriveType = 0;
    // The mount point with a trailing "/".
    UnicodeString Path;

    TZOLDriveInfo() = default;
    explicit TZOLDriveInfo(const UnicodeString& APath);

    Cardinal GetDriveType();
    // The file system's label (from the label links of its device), else the "Label" of section
    // "Autorun" of the root's "autorun.inf"; empty when neither has one.
    UnicodeString GetVolumeLabel();
    // "<label or default or Drive> (<Path>)", cached in Name.
    UnicodeString GetDisplayName(const UnicodeString& ADefaultName);
};

// Where the drive manager reads the system; tests point them at files of their own.
struct TZOLDriveSources
{
    // A mount table in the format of /proc/self/mounts.
    UnicodeString MountTable = u"/proc/self/mounts";
    // Links named by file-system labels (with \xHH escapes) to their devices.
    UnicodeString LabelFolder = u"/dev/disk/by-label/";
    // Block devices with their "removable" flags.
    UnicodeString BlockFolder = u"/sys/class/block/";
    // Watch the kernel's mount table for changes.
    bool WatchKernel = true;
};

class TZOLDriveManager
{
public:
    using TCallback = TDelegate<void(const TZOLDriveInfo& ADrive, bool AMounted)>;

    TZOLDriveManager() = delete;

    // The known record of the drive holding APath, or a fresh one. Starts the drive monitor.
    [[nodiscard]] static TZOLDriveInfo GetInfo(const UnicodeString& APath);
    // Starts the drive monitor on first use.
    static void ListenerAdd(TCallback ACallback);
    static void ListenerRemove(TCallback ACallback);
    // GUI thread: replaces the drive's record (AInfo, else GetInfo's), keeps the list sorted, and tells
    // the listeners, last registered first.
    static void Changed(const UnicodeString& APath, bool AMounted, const TZOLDriveInfo* AInfo);
    // The mount point (with "/") of the drive that holds APath; "" stays "".
    [[nodiscard]] static UnicodeString NormalizeDrivePath(const UnicodeString& APath);
    // The known drives, sorted by path.
    [[nodiscard]] static std::vector<TZOLDriveInfo> Drives();

    // GUI thread: reads the mount table again and reports the drives that came and went (network file
    // systems aside). The kernel watch calls it; tests call it after changing their table.
    static void MountTableChanged();
    // Stops the drive monitor, forgets the drives and reads the system from ASources from now on.
    static void SetSources(const TZOLDriveSources& ASources);
};
