#pragma once

// The desktop's appearance: the colour scheme and the accent colour that the desktop portal publishes
// on the session bus (interface org.freedesktop.portal.Settings of org.freedesktop.portal.Desktop,
// namespace "org.freedesktop.appearance", keys "color-scheme" and "accent-color"), and whether the
// desktop animates its interface (namespace "org.gnome.desktop.interface", key "enable-animations").
//
// A watcher reads them on a thread of its own, once at start and again after every SettingChanged
// signal of those namespaces. The signal only triggers a read: the values always come from a call to the
// portal's name, so that no other peer on the bus can set them. Without a bus, or when the portal does
// not answer, the appearance is light without an accent colour, and animations are on.

#include "RTL.Types.h"

#include <functional>
#include <memory>
#include <string>

struct TDesktopAppearance
{
    // Whether the portal answered the last read.
    bool PortalFound = false;
    // "color-scheme" 1 (prefer dark); 0 (no preference) and 2 (prefer light) are light.
    bool PreferDark = false;
    // "accent-color": three channels from 0 to 1; a channel outside that range means no accent.
    bool HasAccent = false;
    Byte AccentRed = 0;
    Byte AccentGreen = 0;
    Byte AccentBlue = 0;
    // "enable-animations", and whether the portal told it (on when it does not).
    bool EnableAnimations = true;
    bool AnimationsTold = false;

    friend bool operator==(const TDesktopAppearance&, const TDesktopAppearance&) = default;
};

class TDesktopSettingsWatcher final
{
public:
    // Runs on the watcher's thread after a read that changed the values.
    using TChangedProc = std::function<void()>;

    // Watches the bus at ABusAddress, a D-Bus address; empty for the user's session bus
    // ($DBUS_SESSION_BUS_ADDRESS, else the socket $XDG_RUNTIME_DIR/bus when it exists). No bus is ever
    // started for it.
    TDesktopSettingsWatcher(std::string ABusAddress, TChangedProc AOnChanged);
    // Stops the thread and waits for it; AOnChanged is not called afterwards.
    ~TDesktopSettingsWatcher();
    TDesktopSettingsWatcher(const TDesktopSettingsWatcher&) = delete;
    TDesktopSettingsWatcher& operator=(const TDesktopSettingsWatcher&) = delete;

    // The values of the last read; light without accent before the first one ended.
    [[nodiscard]] TDesktopAppearance Appearance() const;
    // Waits at most ATimeout ms for the first read to end; true when it has.
    bool WaitForFirstRead(Cardinal ATimeout) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
