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
        if (!Bus.Available()) GTEST_SKIP() << "dbus-daemon cannot start";
        UseVirtualTimerClock(true);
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
        Icon.reset();
        if (Client) g_object_unref(Client);
        Watcher.reset();
        TZOLTrayIcon::SetBusAddress({});
        UseVirtualTimerClock(false);
        TWindowTest::TearDown();
    }

    TNotifyEvent Count(const UnicodeString& AName)
    {
        Sinks.push_back(std::make_unique<TSink>(this, AName));
        return TNotifyEvent(Sinks.back().get(), &TSink::Fired);
    }
    void Show()
    {
        Icon->SetEnabled(true);
        Icon->SetIconVisible(true);
        ASSERT_TRUE(PumpUntil([&] { return Icon->Impl() && Icon->Impl()->Item()->Registered(); }, SWait));
    }
    // Calls a method of the item as the notification area would, and serves the calls that come back.
    void CallItem(const char* AMethod, GVariant* AParameters)
    {
        GVariant* Reply = g_dbus_connection_call_sync(Client, Icon->Impl()->Item()->ServiceName().c_str(),
                                                      "/StatusNotifierItem", "org.kde.StatusNotifierItem", AMethod,
                                                      AParameters, nullptr, G_DBUS_CALL_FLAGS_NONE, SWait, nullptr,
                                                      nullptr);
        ASSERT_NE(Reply, nullptr) << AMethod;
        g_variant_unref(Reply);
        (void)MsgWaitForMultipleObjects(0, nullptr, 2000, QS_ALLPOSTMESSAGE);
        PumpMessages();
    }
    [[nodiscard]] std::string Property(const char* AName) const
    {
        GVariant* Reply = g_dbus_connection_call_sync(
            Client, Icon->Impl()->Item()->ServiceName().c_str(), "/StatusNotifierItem",
            "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", AName),
            nullptr, G_DBUS_CALL_FLAGS_NONE, SWait, nullptr, nullptr);
        if (!Reply) return "<none>";
        GVariant* Value = nullptr;
        g_variant_get(Reply, "(v)", &Value);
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
    CallItem("Activate", g_variant_new("(ii)", 10, 10));
    EXPECT_TRUE(Events.empty());
    ASSERT_TRUE(PumpUntil([&] { return !Events.empty(); }));
    EXPECT_EQ(Events[0].first, u"Click");
    EXPECT_GE(Events[0].second - Start, UInt64(GetDoubleClickTime()));

    Events.clear();
    CallItem("Activate", g_variant_new("(ii)", 10, 10));
    CallItem("Activate", g_variant_new("(ii)", 10, 10));
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].first, u"DblClick");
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
    Menu.reset();
    EXPECT_EQ(Icon->PopupMenu(), nullptr);
}

TEST_F(TrayIcon, TheItemRegistersAgainWhenTheWatcherComesBack)
{
    Show();
    const std::string Name = Icon->Impl()->Item()->ServiceName();
    Watcher.reset();
    ASSERT_TRUE(PumpUntil([&] { return !Icon->Impl()->Item()->Registered(); }, SWait));
    Watcher = std::make_unique<TFakePeer>(Bus, SWatcherXml, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher");
    ASSERT_TRUE(PumpUntil([&] { return Icon->Impl()->Item()->Registered(); }, SWait));
    EXPECT_EQ(Watcher->Calls(), std::vector<std::string>{"RegisterStatusNotifierItem " + Name});
}

TEST_F(TrayIcon, TwoIdsGiveTwoStableIdentities)
{
    std::unique_ptr<TZOLTrayIcon> Other(TZOLTrayIcon::Create(nullptr));
    Other->SetID(u"player");
    std::unique_ptr<TZOLTrayIcon> Again(TZOLTrayIcon::Create(nullptr));
    Again->SetID(u"editor");
    EXPECT_NE(Icon->ItemId(), Other->ItemId());
    EXPECT_EQ(Icon->ItemId(), Again->ItemId());
    EXPECT_EQ(Icon->ItemId().size(), 32u);
}

TEST_F(TrayIcon, ABalloonClickReachesItsEvent)
{
    TFakePeer Server(Bus, SNotificationsXml, "/org/freedesktop/Notifications", "org.freedesktop.Notifications");
    ASSERT_TRUE(Server.Serving());
    Show();
    Icon->ShowBalloonHint(UnicodeString(70, u'T'), u"Saved", 2);
    // The server notes a call right after it answered it.
    EXPECT_TRUE(PumpUntil([&] { return !Server.Calls().empty(); }, SWait));
    EXPECT_EQ(Server.Calls(), std::vector<std::string>{"Notify dialog-warning|" + std::string(63, 'T')});
    Server.EmitActionInvoked(8, "default");
    Server.EmitActionInvoked(7, "other");
    Server.EmitActionInvoked(7, "default");
    ASSERT_TRUE(PumpUntil([&] { return !Events.empty(); }, SWait));
    EXPECT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].first, u"Balloon");
}

} // namespace
