#pragma once

// A status notifier item's menu on the session bus: the com.canonical.dbusmenu object that notification
// areas read the item's menu from (its layout, its items' properties) and report clicks to. The items
// are set from any thread as a whole; the bus thread serves them and announces each new layout.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct _GDBusConnection;

struct TStatusNotifierMenuItem
{
    enum class TToggle
    {
        tgNone,
        tgCheck,
        tgRadio
    };
    // Above 0, unique in the menu: a click names the item by it.
    int Id = 0;
    // "_" marks the mnemonic, "__" stands for "_".
    std::string Label;
    bool Separator = false;
    bool Enabled = true;
    bool Visible = true;
    TToggle Toggle = TToggle::tgNone;
    bool Checked = false;
    std::vector<TStatusNotifierMenuItem> Children;
};

class TStatusNotifierMenu final
{
public:
    // AOnClick runs on the bus thread with the clicked item's Id; AOnOpening when the area is about to
    // show the menu.
    TStatusNotifierMenu(std::function<void(int AId)> AOnClick, std::function<void()> AOnOpening);
    TStatusNotifierMenu(const TStatusNotifierMenu&) = delete;
    TStatusNotifierMenu& operator=(const TStatusNotifierMenu&) = delete;

    // The object's path.
    static constexpr const char* Path = "/MenuBar";

    // Any thread: the top-level items; the new layout is announced while the object is on the bus.
    void SetItems(std::vector<TStatusNotifierMenuItem> AItems);

    // On the bus thread: puts the object on the bus, takes it off again.
    void Register(_GDBusConnection* AConnection);
    void Unregister();

private:
    struct TCalls;
    // Under FLock.
    [[nodiscard]] const TStatusNotifierMenuItem* Find(int AId) const;
    // An event of the area on the item; false when there is no such item.
    bool Event(int AId, const char* AEvent);

    std::function<void(int)> FOnClick;
    std::function<void()> FOnOpening;
    mutable std::mutex FLock;
    TStatusNotifierMenuItem FRoot;
    unsigned FRevision = 1;
    _GDBusConnection* FConnection = nullptr;
    unsigned FObject = 0;
};
