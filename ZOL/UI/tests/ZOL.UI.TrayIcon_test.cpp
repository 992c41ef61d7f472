/*
 * Runs the tray icon against a private session bus, with a fake watcher that accepts its
 * registration and a client connection that plays the notification area. Calls from the client
 * block the test thread, so the item answers from elsewhere and queues its events, which reach
 * their handlers once messages are pumped. The handlers append to one shared list together with
 * the virtual clock's time, which lets tests check both order and delay. Show must come before a
 * test talks to the item, since Impl() is null until the icon is both enabled and visible.
 */
#include "ZOL.UI.TrayIcon.h"

#include "TestBusPeer.h"
#include "TestSessionBus.h"
#include "TestWindows.h"

#include "OS.SessionBus.h"
#include "OS.StatusNotifier.h"
#include "UI.Menus.h"
#include "UI.Monitors.h"
#include "UI.Timers.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Generous: the bus peers are threads of their own and may lag far behind on a loaded machine.
constexpr int SWait = 20000;

// The component on a private bus with a fake watcher; events are counted, the clock is virtual.
class TrayIcon : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // Skipping leaves SetUp at once, but TearDown still runs, so it has to cope with an icon,
        // client and watcher that were never made.
        if (!Bus.Available()) GTEST_SKIP() << "dbus-daemon cannot start";
        UseVirtualTimerClock(true);
        // The address has to be set and the watcher has to be serving before an icon is shown, or
        // the icon would look for its watcher elsewhere or find none.
        TZOLTrayIcon::SetBusAddress(Bus.Address());
        Watcher = std::make_unique<TFakePeer>(Bus, SWatcherXml, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher");
        ASSERT_TRUE(Watcher->Serving());
        Client = Bus.Connect();
        Icon.reset(TZOLTrayIcon::Create(nullptr));
        Icon->SetID(u"editor");
        Icon->OnClick = Count(u"Click");
        Icon->OnDblClick = Count(u"DblClick");
        Icon->OnMidClick = Count(u"MidClick");
        Icon->OnBallonHintClick = Count(u"Balloon");
    }
    void TearDown() override
    {
        // The icon goes first, while its watcher, the bus and the sinks behind its events still
        // exist. Left to the members' own destruction, the sinks would go before it, as they are
        // declared after it.
        Icon.reset();
        if (Client) g_object_unref(Client);
        Watcher.reset();
        TZOLTrayIcon::SetBusAddress({});
        UseVirtualTimerClock(false);
        TWindowTest::TearDown();
    }

    TNotifyEvent Count(const UnicodeString& AName)
    {
        // The event keeps the sink's raw address. Each sink is allocated on its own, so the
        // address stays valid when the vector grows.
        Sinks.push_back(std::make_unique<TSink>(this, AName));
        return TNotifyEvent(Sinks.back().get(), &TSink::Fired);
    }
    void Show()
    {
        Icon->SetEnabled(true);
        Icon->SetIconVisible(true);
        // Registration is answered over the bus some time later, so messages are pumped until it
        // has arrived. Impl() is tested first because it may still be null.
        ASSERT_TRUE(PumpUntil([&] { return Icon->Impl() && Icon->Impl()->Item()->Registered(); }, SWait));
    }
    // Calls a method of the item as the notification area would, and serves the calls that come back.
    void CallItem(const char* AMethod, GVariant* AParameters)
    {
        // The call takes over the floating reference that g_variant_new returns, so callers pass
        // their parameters without freeing them.
        GVariant* Reply = g_dbus_connection_call_sync(Client, Icon->Impl()->Item()->ServiceName().c_str(),
                                                      "/StatusNotifierItem", "org.kde.StatusNotifierItem", AMethod,
                                                      AParameters, nullptr, G_DBUS_CALL_FLAGS_NONE, SWait, nullptr,
                                                      nullptr);
        ASSERT_NE(Reply, nullptr) << AMethod;
        g_variant_unref(Reply);
        // The item queued the event before it answered.
        PumpMessages();
    }
    [[nodiscard]] std::string Property(const char* AName) const
    {
        GVariant* Reply = g_dbus_connection_call_sync(
            Client, Icon->Impl()->Item()->ServiceName().c_str(), "/StatusNotifierItem",
            "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", AName),
            nullptr, G_DBUS_CALL_FLAGS_NONE, SWait, nullptr, nullptr);
        // A failed call gives a text that no expected value equals, so the comparison in the test
        // fails with a readable message.
        if (!Reply) return "<none>";
        GVariant* Value = nullptr;
        g_variant_get(Reply, "(v)", &Value);
        // Printed without type annotations, as GVariant text: strings come with their quotes, so
        // the ID abc would read 'abc'.
        gchar* Text = g_variant_print(Value, false);
        std::string Result = Text;
        g_free(Text);
        g_variant_unref(Value);
        g_variant_unref(Reply);
        return Result;
    }

    class TSink
    {
    public:
        TSink(TrayIcon* AOwner, UnicodeString AName) : FOwner(AOwner), FName(std::move(AName)) {}
        void Fired(TObject*) { FOwner->Events.push_back({FName, GetTimerClock()}); }

    private:
        TrayIcon* FOwner;
        UnicodeString FName;
    };

    TTestSessionBus Bus;
    std::unique_ptr<TFakePeer> Watcher;
    GDBusConnection* Client = nullptr;
    std::unique_ptr<TZOLTrayIcon> Icon;
    std::vector<std::unique_ptr<TSink>> Sinks;
    std::vector<std::pair<UnicodeString, UInt64>> Events;
};

TEST_F(TrayIcon, ShownOnlyWhileEnabledAndVisibleAndNotDesigned)
{
    // The conditions are tried one at a time: enabled but not visible, visible but not enabled,
    // then both while designing.
    Icon->SetEnabled(true);
    EXPECT_EQ(Icon->Impl(), nullptr);
    Icon->SetEnabled(false);
    Icon->SetIconVisible(true);
    EXPECT_EQ(Icon->Impl(), nullptr);
    Icon->SetDesigning(true);
    Icon->SetEnabled(true);
    EXPECT_EQ(Icon->Impl(), nullptr);
    Icon->SetDesigning(false);
    Icon->SetIconVisible(false);
    Show();
    // The watcher has been recording since SetUp, so exactly one entry also shows that the steps
    // before Show left no registration behind.
    EXPECT_EQ(Watcher->Calls(), std::vector<std::string>{"RegisterStatusNotifierItem " +
                                                         Icon->Impl()->Item()->ServiceName()});
    Icon->SetHint(u"Skin editor & more");
    EXPECT_EQ(Property("ToolTip"), "('', [], 'Skin editor & more', '')");
    EXPECT_EQ(Property("Id"), "'" + Icon->ItemId() + "'");
}

TEST_F(TrayIcon, OneActivateClicksAfterTheDoubleClickTimeTwoDoubleClick)
{
    Show();
    const UInt64 Start = GetTimerClock();
    // With a double-click handler set, a single activation cannot be reported yet, as a second may
    // follow. The list stays empty until the double-click time has passed on the virtual clock.
    CallItem("Activate", g_variant_new("(ii)", 10, 10));
    EXPECT_TRUE(Events.empty());
    ASSERT_TRUE(PumpUntil([&] { return !Events.empty(); }));
    EXPECT_EQ(Events[0].first, u"Click");
    EXPECT_GE(Events[0].second - Start, UInt64(GetDoubleClickTime()));

    Events.clear();
    // Both calls fall within the double-click time however slow the machine is, because the clock
    // is virtual.
    CallItem("Activate", g_variant_new("(ii)", 10, 10));
    CallItem("Activate", g_variant_new("(ii)", 10, 10));
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].first, u"DblClick");
    // Moves the clock well past the waiting time: if the first activation had left its timer
    // running, a late Click would now appear as a second event.
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 2 * GetDoubleClickTime());
    PumpMessages();
    EXPECT_EQ(Events.size(), 1u);

    // Without a double-click handler a click comes at once; the middle button and the wheel have theirs.
    Events.clear();
    Icon->OnDblClick = nullptr;
    bool Down = false;
    struct TWheel
    {
        bool* Down;
        void Wheel(TObject*, bool ADown) { *Down = ADown; }
    } Wheel{&Down};
    Icon->OnMouseWheel = TZOLTrayIconMouseWheelEvent(&Wheel, &TWheel::Wheel);
    CallItem("Activate", g_variant_new("(ii)", 10, 10));
    CallItem("SecondaryActivate", g_variant_new("(ii)", 10, 10));
    // The wheel handler writes to Down and not to Events, so the count stays at 2. Down starts as
    // false, and only a delivered event can set it.
    CallItem("Scroll", g_variant_new("(is)", 120, "vertical"));
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[0].first, u"Click");
    EXPECT_EQ(Events[1].first, u"MidClick");
    EXPECT_TRUE(Down);
}

// A menu that notes where it was asked to pop up.
class TRecordingMenu final : public TPopupMenu
{
    RTL_CLASS_INLINE(TRecordingMenu, TPopupMenu)
public:
    using TPopupMenu::TPopupMenu;
    void Popup(Integer X, Integer Y) override
    {
        // Records the request and opens nothing. The component is noted during the call, while it
        // is certain to be the one this popup is for.
        At = Point(X, Y);
        Component = PopupComponent();
    }
    TPoint At{-1, -1};
    TComponent* Component = nullptr;
};

TEST_F(TrayIcon, ContextMenuOpensThePopupMenuAtThePoint)
{
    std::unique_ptr<TRecordingMenu> Menu(TRecordingMenu::Create(nullptr));
    Icon->SetPopupMenu(Menu.get());
    Show();
    CallItem("ContextMenu", g_variant_new("(ii)", 300, 200));
    EXPECT_EQ(Menu->At, Point(300, 200));
    EXPECT_EQ(Menu->Component, Icon.get());
    // The icon only borrows the menu. When the menu is destroyed first, the icon must drop its
    // pointer, or the next request would reach a freed menu.
    Menu.reset();
    EXPECT_EQ(Icon->PopupMenu(), nullptr);
}

TEST_F(TrayIcon, TheItemRegistersAgainWhenTheWatcherComesBack)
{
    Show();
    const std::string Name = Icon->Impl()->Item()->ServiceName();
    Watcher.reset();
    // The loss has to be noticed before the new watcher starts; otherwise the second wait could be
    // satisfied by the old registration.
    ASSERT_TRUE(PumpUntil([&] { return !Icon->Impl()->Item()->Registered(); }, SWait));
    Watcher = std::make_unique<TFakePeer>(Bus, SWatcherXml, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher");
    ASSERT_TRUE(PumpUntil([&] { return Icon->Impl()->Item()->Registered(); }, SWait));
    // The new watcher starts with an empty list, so this entry is the second registration, made
    // under the same service name as before.
    EXPECT_EQ(Watcher->Calls(), std::vector<std::string>{"RegisterStatusNotifierItem " + Name});
}

TEST_F(TrayIcon, TwoIdsGiveTwoStableIdentities)
{
    std::unique_ptr<TZOLTrayIcon> Other(TZOLTrayIcon::Create(nullptr));
    Other->SetID(u"player");
    std::unique_ptr<TZOLTrayIcon> Again(TZOLTrayIcon::Create(nullptr));
    Again->SetID(u"editor");
    EXPECT_NE(Icon->ItemId(), Other->ItemId());
    // The identity depends on the ID and not on the instance: two icons with the ID editor share
    // it. None of these icons needs to be shown for that.
    EXPECT_EQ(Icon->ItemId(), Again->ItemId());
    EXPECT_EQ(Icon->ItemId().size(), 32u);
}

TEST_F(TrayIcon, ABalloonClickReachesItsEvent)
{
    TFakePeer Server(Bus, SNotificationsXml, "/org/freedesktop/Notifications", "org.freedesktop.Notifications");
    ASSERT_TRUE(Server.Serving());
    Show();
    Icon->ShowBalloonHint(UnicodeString(70, u'T'), u"Saved", 2);
    // The title of 70 characters arrives cut to 63.
    EXPECT_EQ(Server.Calls(), std::vector<std::string>{"Notify dialog-warning|" + std::string(63, 'T')});
    // Neither another notification's number nor another action may count as a click. Signals from
    // one sender arrive in order, so when the third has produced its event, the first two have
    // been dealt with and a count of 1 proves that they were ignored.
    Server.EmitActionInvoked(8, "default");
    Server.EmitActionInvoked(7, "other");
    Server.EmitActionInvoked(7, "default");
    ASSERT_TRUE(PumpUntil([&] { return !Events.empty(); }, SWait));
    EXPECT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].first, u"Balloon");
}

// The menu as a notification area reads it: one line per item, indented by its depth, with the
// properties the item sends.
std::string MenuLines(GVariant* ALayout, TPopupMenu* AMenu, int ADepth = 0)
{
    gint32 Id = 0;
    GVariant* Properties = nullptr;
    GVariant* Children = nullptr;
    // The @ signs hand out the properties and children as values with references of their own,
    // which are released at the end.
    g_variant_get(ALayout, "(i@a{sv}@av)", &Id, &Properties, &Children);
    gchar* Text = g_variant_print(Properties, false);
    // Id 0 is the menu's root, and other ids are the items' command numbers. An id that matches no
    // item is marked with "? ", which makes the comparison fail visibly.
    TMenuItem* Item = Id == 0 ? AMenu->Items() : AMenu->FindItem(UINT(Id), TFindItemKind::fkCommand);
    std::string Lines = std::string(size_t(ADepth) * 2, ' ') + (Item ? "" : "? ") + Text + "\n";
    g_free(Text);
    for (gsize I = 0; I < g_variant_n_children(Children); ++I) {
        GVariant* Child = g_variant_get_child_value(Children, I);
        // Each child is wrapped in a variant and has to be unwrapped before it has the same
        // three-part shape as its parent and can go through this function again.
        GVariant* Inner = g_variant_get_variant(Child);
        Lines += MenuLines(Inner, AMenu, ADepth + 1);
        g_variant_unref(Inner);
        g_variant_unref(Child);
    }
    g_variant_unref(Properties);
    g_variant_unref(Children);
    return Lines;
}

TEST_F(TrayIcon, ThePopupMenuIsExportedAsTheItemsMenuAndItsClicksComeBack)
{
    std::unique_ptr<TPopupMenu> Menu(TPopupMenu::Create(nullptr));
    const auto Add = [&](TMenuItem* AParent, const char16_t* ACaption) {
        // The menu owns the items, including those placed under More, so deleting the menu frees
        // them.
        TMenuItem* Item = TMenuItem::Create(Menu.get());
        Item->SetCaption(ACaption);
        AParent->Add(Item);
        return Item;
    };
    TMenuItem* Open = Add(Menu->Items(), u"&Open my_file");
    Open->OnClick = Count(u"Open");
    Add(Menu->Items(), u"-");
    TMenuItem* Off = Add(Menu->Items(), u"Sa&ve && close");
    Off->SetEnabled(false);
    Off->OnClick = Count(u"Off");
    TMenuItem* More = Add(Menu->Items(), u"More");
    Add(More, u"Checked")->SetChecked(true);
    Add(More, u"Radio")->SetRadioItem(true);
    Add(More, u"Hidden")->SetVisible(false);
    struct TFill
    {
        TPopupMenu* Menu;
        void Popup(TObject*)
        {
            TMenuItem* Item = TMenuItem::Create(Menu);
            Item->SetCaption(u"Filled");
            Menu->Items()->Add(Item);
        }
    } Fill{Menu.get()};
    Icon->SetPopupMenu(Menu.get());
    Show();
    EXPECT_EQ(Property("Menu"), "'/MenuBar'");

    const auto Call = [&](const char* AMethod, GVariant* AParameters) {
        return g_dbus_connection_call_sync(Client, Icon->Impl()->Item()->ServiceName().c_str(), "/MenuBar",
                                           "com.canonical.dbusmenu", AMethod, AParameters, nullptr,
                                           G_DBUS_CALL_FLAGS_NONE, SWait, nullptr, nullptr);
    };
    const auto Layout = [&] {
        // Asks from the root down with depth -1, which means all levels. The second value of the
        // reply is the layout; the first is its revision number.
        GVariant* Reply = Call("GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
        if (!Reply) return std::string("<none>");
        GVariant* Root = g_variant_get_child_value(Reply, 1);
        std::string Lines = MenuLines(Root, Menu.get());
        g_variant_unref(Root);
        g_variant_unref(Reply);
        return Lines;
    };
    // The & marking an access key becomes _, so a real underscore is doubled and && turns into a
    // plain &. Properties at their defaults are not sent, while hidden items are sent with visible
    // set to false.
    EXPECT_EQ(Layout(), "{'children-display': <'submenu'>}\n"
                        "  {'label': <'_Open my__file'>}\n"
                        "  {'type': <'separator'>}\n"
                        "  {'label': <'Sa_ve & close'>, 'enabled': <false>}\n"
                        "  {'label': <'More'>, 'children-display': <'submenu'>}\n"
                        "    {'label': <'Checked'>, 'toggle-type': <'checkmark'>, 'toggle-state': <1>}\n"
                        "    {'label': <'Radio'>, 'toggle-type': <'radio'>, 'toggle-state': <0>}\n"
                        "    {'label': <'Hidden'>, 'visible': <false>}\n");

    // A click on the disabled item does nothing; the enabled item's click reaches its handler.
    for (TMenuItem* Item : {Off, Open}) {
        GVariant* Reply = Call(
            "Event", g_variant_new("(isvu)", gint32(Item->Command()), "clicked", g_variant_new_int32(0), 0u));
        ASSERT_NE(Reply, nullptr);
        g_variant_unref(Reply);
    }
    // The disabled item was clicked first, so once Open has arrived the earlier click has been
    // handled too, and a count of 1 shows that it reached no handler.
    ASSERT_TRUE(PumpUntil([&] { return !Events.empty(); }, SWait));
    EXPECT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].first, u"Open");

    // About to show: the menu fills itself as before it pops up, and the area reads the new layout.
    Menu->OnPopup = TNotifyEvent(&Fill, &TFill::Popup);
    GVariant* Reply = Call("AboutToShow", g_variant_new("(i)", 0));
    ASSERT_NE(Reply, nullptr);
    g_variant_unref(Reply);
    // The handler adds its item on this thread, after the reply, when messages are pumped. The
    // layout is therefore fetched anew on each round until the added item shows.
    EXPECT_TRUE(PumpUntil([&] { return Layout().find("'Filled'") != std::string::npos; }, SWait));
}

} // namespace
