/*
 * Runs a status notifier item on a private D-Bus daemon and talks to it from a second connection,
 * as a desktop's notification area would. Property reads and method calls go from FClient over the
 * bus to FItem, whose callback gathers the resulting events in FEvents under FLock. Signals travel
 * the other way and are gathered by the one test that subscribes to them. Set-up has a fixed
 * order: bus, client, item, then a wait until the item answers; tear-down undoes it in reverse.
 * Without a dbus-daemon the tests are skipped.
 */
#include "OS.StatusNotifier.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* SItemInterface = "org.kde.StatusNotifierItem";

// Generous: the item serves the bus on a thread of its own, which may lag on a loaded machine.
constexpr int SWaitMs = 20000;

// The item on a private bus (GLib's test bus), read and called as the notification area would.
class StatusNotifier : public testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the test bus starts, because g_test_dbus_up puts its own address into this
        // variable.
        if (const char* Old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) FOldAddress = Old;
        // GLib's test bus aborts when it cannot spawn the daemon: look for it first.
        gchar* Daemon = g_find_program_in_path("dbus-daemon");
        const bool Found = Daemon != nullptr;
        g_free(Daemon);
        // GoogleTest still calls TearDown after a skip, which is why that method checks what was
        // really created.
        if (!Found) GTEST_SKIP() << "no dbus-daemon";
        FBus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(FBus);
        const gchar* Address = g_test_dbus_get_bus_address(FBus);
        if (!Address) GTEST_SKIP() << "dbus-daemon cannot start";
        FAddress = Address;
        // A connection separate from the item's, so that requests and replies really cross the
        // bus.
        FClient = ConnectToBus(FAddress, nullptr);
        ASSERT_NE(FClient, nullptr);
        // The callback comes from the item's side while the test reads on its own thread, hence
        // the lock.
        FItem = std::make_unique<TStatusNotifierItem>("editor-id", "Editor", [this](const TStatusNotifierEvent& E) {
            std::lock_guard Lock(FLock);
            FEvents.push_back(E);
        }, FAddress);
        ASSERT_TRUE(FItem->Connected());
        // The item is served once its bus thread has registered the object.
        ASSERT_TRUE(WaitFor([&] { return Get("Id").has_value(); }));
    }
    void TearDown() override
    {
        // The item goes first: its callback uses FLock and FEvents, and it needs the bus to be
        // there while it disconnects.
        FItem.reset();
        if (FClient) {
            g_dbus_connection_close_sync(FClient, nullptr, nullptr);
            g_object_unref(FClient);
        }
        // Still null when set-up was skipped for want of a daemon.
        if (FBus) {
            g_test_dbus_stop(FBus);
            g_object_unref(FBus);
        }
        // A variable that was not set before is removed, not left empty, since GLib treats the two
        // differently.
        if (FOldAddress)
            g_setenv("DBUS_SESSION_BUS_ADDRESS", FOldAddress->c_str(), true);
        else
            g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // Tests the condition before looking at the clock, so one that already holds returns without
    // sleeping. The deadline is not checked while ACondition runs, so a condition that blocks can
    // make the wait longer.
    template <typename TCondition> static bool WaitFor(TCondition ACondition)
    {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SWaitMs);
        while (!ACondition()) {
            if (std::chrono::steady_clock::now() > Deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // A property of the item, none when the item does not answer; the caller unrefs it.
    std::optional<GVariant*> Get(const char* AName) const
    {
        // The call takes over the floating parameter tuple, so there is nothing to free but the
        // reply.
        GVariant* Reply = g_dbus_connection_call_sync(
            FClient, FItem->ServiceName().c_str(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", SItemInterface, AName), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, SWaitMs,
            nullptr, nullptr);
        if (!Reply) return std::nullopt;
        GVariant* Value = nullptr;
        // Unpacking "(v)" gives a reference of its own to the inner value, which therefore
        // outlives the reply released next.
        g_variant_get(Reply, "(v)", &Value);
        g_variant_unref(Reply);
        return Value;
    }
    std::string Printed(const char* AName) const
    {
        const std::optional<GVariant*> Value = Get(AName);
        if (!Value) return "<none>";
        // Printed without type annotations, so an empty array reads [] and not with its type in
        // front.
        gchar* Text = g_variant_print(*Value, false);
        std::string Result = Text;
        g_free(Text);
        g_variant_unref(*Value);
        return Result;
    }
    // The pixmaps of IconPixmap as (width, height, bytes).
    std::vector<TStatusNotifierPixmap> Pixmaps() const
    {
        std::vector<TStatusNotifierPixmap> Result;
        const std::optional<GVariant*> Value = Get("IconPixmap");
        if (!Value) return Result;
        GVariantIter* Iter = nullptr;
        g_variant_get(*Value, "a(iiay)", &Iter);
        gint32 Width = 0;
        gint32 Height = 0;
        GVariant* Bytes = nullptr;
        // The loop releases Bytes before each further round and at its end, so the data has to be
        // copied within the round. Leaving the loop early would make releasing it the caller's
        // task.
        while (g_variant_iter_loop(Iter, "(ii@ay)", &Width, &Height, &Bytes)) {
            gsize Size = 0;
            // An element size of 1 makes Size a count of bytes.
            const auto* Data = static_cast<const uint8_t*>(g_variant_get_fixed_array(Bytes, &Size, 1));
            Result.push_back({Width, Height, std::vector<uint8_t>(Data, Data + Size)});
        }
        g_variant_iter_free(Iter);
        g_variant_unref(*Value);
        return Result;
    }
    void Call(const char* AMethod, GVariant* AParameters) const
    {
        GVariant* Reply = g_dbus_connection_call_sync(FClient, FItem->ServiceName().c_str(), "/StatusNotifierItem",
                                                      SItemInterface, AMethod, AParameters, nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, SWaitMs, nullptr, nullptr);
        // A failed assertion leaves this method but not the calling test, which goes on to its
        // next check.
        ASSERT_NE(Reply, nullptr) << AMethod;
        g_variant_unref(Reply);
    }
    std::vector<TStatusNotifierEvent> Events() const
    {
        // Returns a copy made under the lock, so the test can go through it while further events
        // arrive.
        std::lock_guard Lock(FLock);
        return FEvents;
    }

    GTestDBus* FBus = nullptr;
    std::optional<std::string> FOldAddress;
    std::string FAddress;
    GDBusConnection* FClient = nullptr;
    std::unique_ptr<TStatusNotifierItem> FItem;
    // Mutable because the const method Events has to lock it.
    mutable std::mutex FLock;
    std::vector<TStatusNotifierEvent> FEvents;
};

TEST_F(StatusNotifier, TheIconTravelsAsItsBytesAndEachChangeIsAnnounced)
{
    // The signals the notification area listens to, counted on the client's side.
    struct TCount
    {
        std::mutex Lock;
        std::vector<std::string> Names;
    } Count;
    // GLib delivers a subscription's signals to the context that was the thread's default when
    // subscribing. With a context of its own, the test decides when the callback runs: whenever it
    // iterates Context.
    GMainContext* Context = g_main_context_new();
    g_main_context_push_thread_default(Context);
    const guint Subscription = g_dbus_connection_signal_subscribe(
        FClient, FItem->ServiceName().c_str(), SItemInterface, nullptr, "/StatusNotifierItem", nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* ASignal, GVariant*, gpointer AData) {
            auto* C = static_cast<TCount*>(AData);
            std::lock_guard Lock(C->Lock);
            C->Names.emplace_back(ASignal);
        },
        &Count, nullptr);
    g_main_context_pop_thread_default(Context);

    // An item starts without a picture.
    EXPECT_TRUE(Pixmaps().empty());
    // Two pixels, ARGB in network byte order: opaque red, half-transparent blue.
    const TStatusNotifierPixmap Icon{2, 1, {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00, 0x00, 0xFF}};
    FItem->SetIcon(Icon);
    FItem->SetToolTip("Skin editor <b>");
    // Runs the callbacks that are waiting, without blocking, and returns a copy of the names so
    // far. WaitFor repeats this until both signals are in.
    const auto Signals = [&] {
        while (g_main_context_iteration(Context, false)) {
        }
        std::lock_guard Lock(Count.Lock);
        return Count.Names;
    };
    EXPECT_TRUE(WaitFor([&] { return Signals().size() >= 2; }));
    // Exactly one signal for each change, in the order of the changes.
    EXPECT_EQ(Signals(), (std::vector<std::string>{"NewIcon", "NewToolTip"}));

    const std::vector<TStatusNotifierPixmap> Shown = Pixmaps();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Width, 2);
    EXPECT_EQ(Shown[0].Height, 1);
    // The bytes must come back in the same order; swapping them to the machine's order would turn
    // the opaque red into another colour.
    EXPECT_EQ(Shown[0].Bytes, Icon.Bytes);
    // The fields are icon name, pixmaps, title and text. The text given lands in the title, and
    // its "<b>" is passed on unchanged.
    EXPECT_EQ(Printed("ToolTip"), "('', [], 'Skin editor <b>', '')");

    // An emptied icon leaves no pixmap behind.
    FItem->SetIcon({});
    EXPECT_TRUE(Pixmaps().empty());

    // Count lives on this stack and the callback points to it. Unsubscribing and then emptying the
    // context ensures that no delivery is left to reach it later.
    g_dbus_connection_signal_unsubscribe(FClient, Subscription);
    while (g_main_context_iteration(Context, false)) {
    }
    g_main_context_unref(Context);
}

TEST_F(StatusNotifier, FixedPropertiesAnswerAsTheProtocolWants)
{
    // Expected values are in GVariant's text form, where strings stand in single quotes: an empty
    // icon name is two quotes, not nothing.
    const struct
    {
        const char* Name;
        const char* Printed;
    } Cases[] = {
        {"Id", "'editor-id'"},        {"Title", "'Editor'"},   {"Category", "'ApplicationStatus'"},
        {"Status", "'Active'"},       {"IconName", "''"},      {"ItemIsMenu", "false"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Printed(Case.Name), Case.Printed) << Case.Name;
}

TEST_F(StatusNotifier, CallsBecomeEventsAndAHorizontalScrollIsDropped)
{
    Call("Activate", g_variant_new("(ii)", 3, 4));
    Call("SecondaryActivate", g_variant_new("(ii)", 5, 6));
    Call("ContextMenu", g_variant_new("(ii)", 7, 8));
    // Left out of the events, so five calls give four. The next one is written with a capital V
    // and must still count as vertical.
    Call("Scroll", g_variant_new("(is)", 120, "horizontal"));
    Call("Scroll", g_variant_new("(is)", -120, "Vertical"));
    using K = TStatusNotifierEvent::TKind;
    // Read without waiting: this relies on the item recording an event before it answers the call.
    const std::vector<TStatusNotifierEvent> Got = Events();
    ASSERT_EQ(Got.size(), 4u);
    EXPECT_EQ(Got[0].Kind, K::nkActivate);
    EXPECT_EQ(Got[0].X, 3);
    EXPECT_EQ(Got[0].Y, 4);
    EXPECT_EQ(Got[1].Kind, K::nkSecondaryActivate);
    EXPECT_EQ(Got[1].X, 5);
    EXPECT_EQ(Got[2].Kind, K::nkContextMenu);
    EXPECT_EQ(Got[2].Y, 8);
    EXPECT_EQ(Got[3].Kind, K::nkScroll);
    // The sign is the direction of the scroll and must survive the trip.
    EXPECT_EQ(Got[3].Delta, -120);
}

TEST_F(StatusNotifier, ABalloonWithoutANotificationServerIsReportedAsNotShown)
{
    // The private bus has no notification service, so the result has to be false; a caller can
    // then tell that the user saw nothing.
    EXPECT_FALSE(FItem->ShowBalloon("Title", "Text", "dialog-information"));
}

} // namespace
