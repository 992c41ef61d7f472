#pragma once

// A private message bus (a dbus-daemon of its own) with a desktop portal that serves the appearance
// settings the test sets, for the desktop watcher's tests.

#include <memory>
#include <string>

class TTestDesktopPortal
{
public:
    // Starts the bus and the portal; Available() is false when dbus-daemon cannot start.
    TTestDesktopPortal();
    ~TTestDesktopPortal();
    TTestDesktopPortal(const TTestDesktopPortal&) = delete;
    TTestDesktopPortal& operator=(const TTestDesktopPortal&) = delete;

    [[nodiscard]] bool Available() const;
    [[nodiscard]] const std::string& Address() const;

    // The values served from now on; each setter emits SettingChanged for its key.
    void SetColorScheme(unsigned AScheme);
    // A channel outside 0..1 is the portal's "no accent".
    void SetAccentColor(double ARed, double AGreen, double ABlue);
    // "enable-animations" of "org.gnome.desktop.interface"; unset at first (the portal leaves it out).
    void SetEnableAnimations(bool AValue);
    // Waits up to ATimeout ms until the portal has answered ACount reads in all.
    bool WaitForReads(unsigned ACount, unsigned ATimeout = 5000);
    // A SettingChanged from another peer than the portal, naming dark mode.
    void SpoofColorSchemeChange(unsigned AScheme);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
