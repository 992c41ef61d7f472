/*
 * Creates menu and tray icon adapters through the UI service, calls them through their interfaces,
 * and then looks at the component behind each one to see the effect. The base fixture offers
 * creation and the lookup from adapter to component. The tray fixture adds a private bus with two
 * fake peers, which the balloon delivery test needs. The helpers that work out a balloon's kind
 * and text are static, so their test runs without a fixture.
 */
#include "OVIX.UI.MenuAdapters.h"

#include "TestBusPeer.h"
#include "UIAdapterTest.h"

#include "OVIX.Strings.h"
#include "OVIX.UI.Service.h"

#include "OS.StatusNotifier.h"
#include "ZOL.UI.TrayIcon.h"

#include <gtest/gtest.h>

namespace {

class UIMenuAdapters : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        Service = TInterfacePtr<IOVIXServiceUI>(TOVIXCoreServiceUI::Create());
    }
    void TearDown() override
    {
        // The service is released before the queue is pumped, so messages left by its release are
        // handled while the modal fixture still stands.
        Service.Reset();
        PumpMessages();
        TModalTest::TearDown();
    }
    // Attach takes over the reference that CreateObject hands out and adds none, so the object is
    // not left with one reference too many.
    template <class I> TInterfacePtr<I> Make(IInterface* AHandler)
    {
        void* Obj = nullptr;
        EXPECT_EQ(Service->CreateObject(nullptr, AHandler, I::IID, &Obj), S_OK);
        return TInterfacePtr<I>::Attach(static_cast<I*>(Obj));
    }
    // Goes through IObject because an interface pointer need not be the address of its object. The
    // result is a bare pointer that holds no reference, so the adapter must stay referenced while
    // it is used. An adapter without IObject gives null.
    static TObject* ObjectOf(IInterface* AAdapter)
    {
        TInterfacePtr<IObject> Behind;
        return Supports(AAdapter, Behind) ? Behind->GetObject() : nullptr;
    }

    TInterfacePtr<IOVIXServiceUI> Service;
};

// The tray icon on a private bus with a fake watcher and notification server.
class UITrayIcon : public UIMenuAdapters
{
protected:
    void SetUp() override
    {
        UIMenuAdapters::SetUp();
        // Skipping leaves SetUp at once and the test body does not run, but TearDown still does,
        // so it has to cope with peers that were never made.
        if (!Bus.Available()) GTEST_SKIP() << "dbus-daemon cannot start";
        // Must be set before a test creates its icon, or the icon would not look for its peers on
        // the private bus.
        TZOLTrayIcon::SetBusAddress(Bus.Address());
        Watcher = std::make_unique<TFakePeer>(Bus, SWatcherXml, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher");
        Server = std::make_unique<TFakePeer>(Bus, SNotificationsXml, "/org/freedesktop/Notifications",
                                             "org.freedesktop.Notifications");
        ASSERT_TRUE(Watcher->Serving() && Server->Serving());
    }
    void TearDown() override
    {
        Server.reset();
        Watcher.reset();
        // The address belongs to the class and not to one icon, so it would otherwise carry over
        // into later tests.
        TZOLTrayIcon::SetBusAddress({});
        UIMenuAdapters::TearDown();
    }

    // Declared ahead of the peers and therefore destroyed after them, since they are built on it.
    TTestSessionBus Bus;
    std::unique_ptr<TFakePeer> Watcher;
    std::unique_ptr<TFakePeer> Server;
};

} // namespace

TEST_F(UIMenuAdapters, APopupMenuWithOnlyChangeEventsSendsAChangeBeforeItShows)
{
    // The handler answers just the plain change interface, so the menu has to report its showing
    // through OnChanged.
    auto* Handler = TRecordingHandler::Create(std::vector<TGUID>{IOVIXUIChangeEvents::IID});
    const TInterfacePtr<IInterface> HandlerRef(Handler->AsUnknown());
    const TInterfacePtr<IOVIXUIPopupMenu> Menu = Make<IOVIXUIPopupMenu>(HandlerRef.get());
    ASSERT_NE(Menu.get(), nullptr);
    TInterfacePtr<IOVIXUIPopupMenu2> Menu2;
    EXPECT_TRUE(Supports(Menu.get(), Menu2));
    auto* Impl = static_cast<TOVIXUIPopupMenuImpl*>(ObjectOf(Menu.get()));
    ASSERT_NE(Impl, nullptr);
    // Runs the step that precedes showing; no menu needs to appear on screen.
    Impl->MenuShowing();
    EXPECT_EQ(Handler->Events, std::vector<std::string>{"Changed"});
    TInterfacePtr<IOVIXUIPopupMenu> Sender;
    EXPECT_TRUE(Supports(Handler->Senders[0], Sender));
}

TEST_F(UIMenuAdapters, ItemsAreAddedWithOrWithoutAnIdAndDeletedByIndex)
{
    const TInterfacePtr<IOVIXUIPopupMenu> Menu = Make<IOVIXUIPopupMenu>(nullptr);
    TInterfacePtr<IOVIXUIMenuItem> Plain;
    ASSERT_EQ(Menu->Add(nullptr, reinterpret_cast<IOVIXUIMenuItem**>(Plain.ReleaseAndGetAddressOf())), S_OK);
    auto* PlainItem = static_cast<TOVIXMenuItem*>(ObjectOf(Plain.get()));
    ASSERT_NE(PlainItem, nullptr);
    EXPECT_TRUE(PlainItem->ID().empty());
    EXPECT_TRUE(PlainItem->Caption().empty());

    TInterfacePtr<IOVIXUIMenuItem> Named;
    ASSERT_EQ(Menu->Add(CreateOVIXString(u"plugin_open").get(),
                        reinterpret_cast<IOVIXUIMenuItem**>(Named.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(static_cast<TOVIXMenuItem*>(ObjectOf(Named.get()))->ID(), u"plugin_open");
    EXPECT_EQ(Menu->GetCount(), 2);

    // Children of an item, found again by index.
    TInterfacePtr<IOVIXUIMenuItem> Child;
    ASSERT_EQ(Named->Add(nullptr, reinterpret_cast<IOVIXUIMenuItem**>(Child.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(Named->GetCount(), 1);
    TInterfacePtr<IOVIXUIMenuItem> Again;
    ASSERT_EQ(Named->Get(0, IOVIXUIMenuItem::IID, Again.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(Again.get(), Child.get());
    // The item has one child, so 0 is its sole valid index.
    EXPECT_EQ(Named->Delete(5), E_UNEXPECTED);
    ASSERT_EQ(Named->Clear(), S_OK);
    EXPECT_EQ(Named->GetCount(), 0);
    // Clear removed the item, but the reference held here keeps its adapter alive. The adapter
    // then answers with the invalid handle error instead of reaching for the item that is gone.
    EXPECT_EQ(Child->SetValueAsInt32(4, 0), HRESULT(0x80070006));

    EXPECT_EQ(Menu->Delete(7), E_UNEXPECTED);
    ASSERT_EQ(Menu->Delete(0), S_OK);
    EXPECT_EQ(Menu->GetCount(), 1);
    ASSERT_EQ(Menu->Clear(), S_OK);
    EXPECT_EQ(Menu->GetCount(), 0);
}

TEST_F(UIMenuAdapters, TheTrayIconTakesItsValuesAndItsClickIsAChange)
{
    auto* Handler = TRecordingHandler::Create();
    const TInterfacePtr<IInterface> HandlerRef(Handler->AsUnknown());
    const TInterfacePtr<IOVIXUITrayIcon> Tray = Make<IOVIXUITrayIcon>(HandlerRef.get());
    auto* Icon = static_cast<TZOLTrayIcon*>(ObjectOf(Tray.get()));
    ASSERT_NE(Icon, nullptr);
    EXPECT_TRUE(Icon->Enabled());
    UnicodeString Text;
    // Property 2 arrives as the icon's hint, 5 as its visibility and 4 as its popup menu.
    ASSERT_EQ(Tray->SetValueAsObject(2, CreateOVIXString(u"Now playing").get()), S_OK);
    EXPECT_EQ(Icon->Hint(), u"Now playing");
    ASSERT_EQ(Tray->SetValueAsInt32(5, 0), S_OK);
    EXPECT_FALSE(Icon->IconVisible());

    const TInterfacePtr<IOVIXUIPopupMenu> Menu = Make<IOVIXUIPopupMenu>(nullptr);
    ASSERT_EQ(Tray->SetValueAsObject(4, Menu.get()), S_OK);
    EXPECT_EQ(Icon->PopupMenu(), ObjectOf(Menu.get()));
    TInterfacePtr<IOVIXUIPopupMenu> Back;
    ASSERT_EQ(Tray->GetValueAsObject(4, IOVIXUIPopupMenu::IID, Back.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(Back.get(), Menu.get());
    // The handler is a live object but no menu, so it is refused for its type. Property 3 refuses
    // it too, yet accepts null.
    EXPECT_EQ(Tray->SetValueAsObject(4, HandlerRef.get()), E_INVALIDARG);
    EXPECT_EQ(Tray->SetValueAsObject(3, HandlerRef.get()), E_INVALIDARG);
    EXPECT_EQ(Tray->SetValueAsObject(3, nullptr), S_OK);

    // The click is raised on the component directly, so this test needs no tray and no bus.
    Icon->OnClick(Icon);
    EXPECT_TRUE(Handler->Saw("Changed"));
}

TEST(UITrayIconText, BalloonKindsAndPlainTextWithinItsLength)
{
    struct
    {
        Integer Flags;
        Integer Kind;
    } const Kinds[] = {{0, 1}, {1, 3}, {2, 2}, {3, 3}, {4, 1}};
    // Flag 3 gives kind 3, which the delivery test below sees as the error icon; flag 0 gives kind
    // 1, seen there as the information icon.
    for (const auto& K : Kinds) EXPECT_EQ(TOVIXUITrayIcon::BalloonKind(K.Flags), K.Kind) << K.Flags;
    // Markup characters are escaped, so the tags show up as text instead of formatting it.
    EXPECT_EQ(TOVIXUITrayIcon::PlainBalloonText(u"<b>Tom & Jerry</b>", 255), u"&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;");
    // An entity is never cut in two.
    EXPECT_EQ(TOVIXUITrayIcon::PlainBalloonText(u"ab&cd", 4), u"ab");
    EXPECT_EQ(TOVIXUITrayIcon::PlainBalloonText(UnicodeString(300, u'x'), 255).size(), 255u);
}

TEST_F(UITrayIcon, BalloonsArriveWithTheirIconAndTitleAndTheirClickReachesTheirHandler)
{
    auto* Balloon = TRecordingHandler::Create(std::vector<TGUID>{IOVIXUIChangeEvents::IID});
    const TInterfacePtr<IInterface> BalloonRef(Balloon->AsUnknown());
    // The icon itself gets no handler, so a click can be recorded only by the handler given with
    // the balloon.
    const TInterfacePtr<IOVIXUITrayIcon> Tray = Make<IOVIXUITrayIcon>(nullptr);
    auto* Icon = static_cast<TZOLTrayIcon*>(ObjectOf(Tray.get()));
    ASSERT_EQ(Tray->SetValueAsObject(1, CreateOVIXString(u"plugin.tray").get()), S_OK);
    ASSERT_EQ(Tray->SetValueAsInt32(5, 1), S_OK);
    // Registration with the watcher happens through the message loop, so the balloons wait for it.
    // Impl is tested first because it may still be null.
    ASSERT_TRUE(PumpUntil([&] { return Icon->Impl() && Icon->Impl()->Item()->Registered(); }, 5000));

    // The title has 70 characters and the server is expected to receive the first 63.
    ASSERT_EQ(Tray->ShowBalloon(CreateOVIXString(UnicodeString(70, u'T')).get(), CreateOVIXString(u"Done").get(), 3,
                                BalloonRef.get()),
              S_OK);
    ASSERT_EQ(Tray->ShowBalloon(CreateOVIXString(u"Info").get(), CreateOVIXString(u"a < b").get(), 0,
                                BalloonRef.get()),
              S_OK);
    const std::vector<std::string> Expected{"Notify dialog-error|" + std::string(63, 'T'),
                                            "Notify dialog-information|Info"};
    // The server notes a call right after it answered it.
    EXPECT_TRUE(PumpUntil([&] { return Server->Calls().size() >= 2; }, 5000));
    EXPECT_EQ(Server->Calls(), Expected);

    Server->EmitActionInvoked(7, "default");
    ASSERT_TRUE(PumpUntil([&] { return !Balloon->Events.empty(); }, 5000));
    EXPECT_EQ(Balloon->Events, std::vector<std::string>{"Changed"});
    TInterfacePtr<IOVIXUITrayIcon> Sender;
    EXPECT_TRUE(Supports(Balloon->Senders[0], Sender));
}
