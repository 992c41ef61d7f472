#pragma once

// An icon in the desktop's notification area on the StatusNotifierItem protocol of the session bus: the
// item object (org.kde.StatusNotifierItem at /StatusNotifierItem under a name of its own), registered with
// org.kde.StatusNotifierWatcher and registered again whenever the watcher's name gets a new owner; and
// balloons as notifications of org.freedesktop.Notifications; its menu as com.canonical.dbusmenu. Bus calls
// and signals are served on a bus thread of the item's own: the events reach OnEvent there, and their
// receiver hands them on.
//
// The protocol has no hover and no end-of-session message for an item.

#include "OS.SessionBus.h"
#include "OS.StatusNotifierMenu.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct TStatusNotifierEvent
{
    enum class TKind
    {
        // The watcher took or dropped the item (Registered tells which).
        nkRegistration,
        // Activate, SecondaryActivate, ContextMenu (X, Y) and Scroll (Delta).
        nkActivate,
        nkSecondaryActivate,
        nkContextMenu,
        nkScroll,
        // The default action of the balloon last shown.
        nkBalloonClicked,
        // The menu's item Id was clicked; the menu is about to show.
        nkMenuClicked,
        nkMenuOpening
    };
    TKind Kind;
    int X = 0;
    int Y = 0;
    int Delta = 0;
    int Id = 0;
    bool Registered = false;
};

// The icon as the protocol carries it: ARGB32 pixels in network byte order.
struct TStatusNotifierPixmap
{
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Bytes;
};

class TStatusNotifierItem final
{
public:
    using TEventProc = std::function<void(const TStatusNotifierEvent&)>;

    // AId: the item's stable identity; ABusAddress: a D-Bus address, empty for the session bus.
    // AOnEvent runs on the bus thread.
    TStatusNotifierItem(std::string AId, std::string ATitle, TEventProc AOnEvent, const std::string& ABusAddress = {});
    ~TStatusNotifierItem();
    TStatusNotifierItem(const TStatusNotifierItem&) = delete;
    TStatusNotifierItem& operator=(const TStatusNotifierItem&) = delete;

    // Whether a bus was found.
    [[nodiscard]] bool Connected() const noexcept { return FConnection != nullptr; }
    // The item's bus name ("org.kde.StatusNotifierItem-<pid>-<n>").
    [[nodiscard]] const std::string& ServiceName() const noexcept { return FServiceName; }
    // Whether the watcher holds the item at the moment.
    [[nodiscard]] bool Registered() const;

    // Any thread: the properties, announced with NewIcon and NewToolTip.
    void SetIcon(TStatusNotifierPixmap APixmap);
    void SetToolTip(const std::string& ATitle);
    // A notification with AIconName ("dialog-information", or empty); its default action comes back as
    // nkBalloonClicked. False when no notification server answered.
    bool ShowBalloon(const std::string& ATitle, const std::string& AText, const std::string& AIconName);
    // Any thread: the menu's top-level items (none: an empty menu).
    void SetMenu(std::vector<TStatusNotifierMenuItem> AItems) { FMenu.SetItems(std::move(AItems)); }

private:
    struct TState;
    void Serve();

    std::string FId;
    std::string FTitle;
    TEventProc FOnEvent;
    std::string FServiceName;
    _GDBusConnection* FConnection = nullptr;
    TStatusNotifierMenu FMenu;
    TBusThread FThread;
    mutable std::mutex FLock;
    TStatusNotifierPixmap FIcon;
    std::string FToolTip;
    bool FRegistered = false;
    uint32_t FBalloonId = 0;
};
