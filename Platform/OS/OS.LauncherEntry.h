#pragma once

// The program's entry in the dock: a progress bar and an urgent mark on the program's icon, sent as the
// signal Update of com.canonical.Unity.LauncherEntry on the session bus for the docks that listen to it
// (the entry is named "application://" and the desktop file's name). Without a session bus nothing is
// sent. Each Update is one signal; GDBus sends it from a thread of its own, so no main loop is needed.

#include "OS.SessionBus.h"

#include <string>

class TLauncherEntry final
{
public:
    // ADesktopId: the desktop file's name, as "ovixse.desktop"; ABusAddress: a D-Bus address, empty for
    // the session bus.
    explicit TLauncherEntry(std::string ADesktopId, const std::string& ABusAddress = {});
    ~TLauncherEntry();
    TLauncherEntry(const TLauncherEntry&) = delete;
    TLauncherEntry& operator=(const TLauncherEntry&) = delete;

    // Whether a bus was found.
    [[nodiscard]] bool Connected() const noexcept;
    [[nodiscard]] const std::string& AppUri() const noexcept { return FAppUri; }
    // The properties "progress-visible", "progress" (0 to 1) and "urgent".
    void Update(bool AProgressVisible, double AProgress, bool AUrgent);

private:
    std::string FAppUri;
    _GDBusConnection* FConnection;
};
