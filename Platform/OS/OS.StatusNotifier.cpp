/*
 * Shows an icon in the desktop panel over D-Bus and turns what the user does with it into events.
 * The constructor connects, requests the item's bus name and starts a thread, on which Serve
 * exports the item and its menu and then looks out for the watcher. Panel calls, watcher changes
 * and balloon clicks arrive on that thread through TState and leave through FOnEvent. The setters
 * may run on other threads, so icon, tooltip, registration flag and balloon id are guarded by
 * FLock, which is released before FOnEvent is called. The destructor stops the thread before it
 * closes the connection.
 */
#include "OS.StatusNotifier.h"

#include <gio/gio.h>

#include <atomic>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char* SItemPath = "/StatusNotifierItem";
constexpr const char* SItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* SWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* SNotifications = "org.freedesktop.Notifications";
constexpr const char* SNotificationsPath = "/org/freedesktop/Notifications";

// GDBus checks incoming calls against this description and refuses unlisted methods and wrong
// argument types before MethodCall runs, which is why the handler unpacks its parameters without
// checking them. A method or property added here needs its own branch in MethodCall or
// GetProperty, as both treat what they don't test for as the remaining case.
constexpr const char* SItemIntrospection = R"XML(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
  </interface>
</node>)XML";

// Builds the protocol's list of icon images, with one entry or, when Bytes is empty, none. The
// builder is given its type up front, so the empty list is a valid a(iiay) as well. The pixels are
// copied, so the variant does not depend on APixmap afterwards.
GVariant* PixmapVariant(const TStatusNotifierPixmap& APixmap)
{
    GVariantBuilder Builder;
    g_variant_builder_init(&Builder, G_VARIANT_TYPE("a(iiay)"));
    if (!APixmap.Bytes.empty())
        g_variant_builder_add(&Builder, "(ii@ay)", APixmap.Width, APixmap.Height,
                              g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, APixmap.Bytes.data(),
                                                        APixmap.Bytes.size(), 1));
    return g_variant_builder_end(&Builder);
}

std::string NextServiceName()
{
    // Shared by the items of the process and atomic, so items made on different threads get
    // different names: in process 4321 the first name ends in -4321-1 and the second in -4321-2.
    static std::atomic<int> Counter = 0;
    return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++Counter);
}

} // namespace

// The bus thread's registrations, made and dropped on that thread.
struct TStatusNotifierItem::TState
{
    TStatusNotifierItem* Item;
    guint Object = 0;
    guint Watch = 0;
    guint Signal = 0;

    // Call it without holding FLock: the receiver may call Registered or SetIcon, which lock the
    // same non-recursive mutex.
    void Event(const TStatusNotifierEvent& AEvent) const
    {
        if (Item->FOnEvent) Item->FOnEvent(AEvent);
    }

    // The event is handed on before the reply, so a caller that has the reply finds it queued.
    static void MethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* AMethod,
                           GVariant* AParameters, GDBusMethodInvocation* AInvocation, gpointer AData)
    {
        const auto* State = static_cast<TState*>(AData);
        TStatusNotifierEvent Event{TStatusNotifierEvent::TKind::nkActivate};
        if (std::strcmp(AMethod, "Scroll") == 0) {
            const gchar* Orientation = nullptr;
            // The & borrows the string from AParameters, so there is nothing to free.
            g_variant_get(AParameters, "(i&s)", &Event.Delta, &Orientation);
            Event.Kind = TStatusNotifierEvent::TKind::nkScroll;
            // Scrolling in another direction gets its reply but raises no event.
            if (g_ascii_strcasecmp(Orientation, "vertical") == 0) State->Event(Event);
            g_dbus_method_invocation_return_value(AInvocation, nullptr);
            return;
        }
        // The three remaining methods share one signature. Kind already says nkActivate, and the
        // comparisons below change it for the other two.
        g_variant_get(AParameters, "(ii)", &Event.X, &Event.Y);
        if (std::strcmp(AMethod, "SecondaryActivate") == 0) Event.Kind = TStatusNotifierEvent::TKind::nkSecondaryActivate;
        if (std::strcmp(AMethod, "ContextMenu") == 0) Event.Kind = TStatusNotifierEvent::TKind::nkContextMenu;
        State->Event(Event);
        g_dbus_method_invocation_return_value(AInvocation, nullptr);
    }

    static GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* AName,
                                 GError**, gpointer AData)
    {
        TStatusNotifierItem* Item = static_cast<TState*>(AData)->Item;
        // Held until the variant has copied the value, since SetIcon and SetToolTip may replace it
        // from another thread meanwhile.
        std::lock_guard Lock(Item->FLock);
        const std::string_view Name = AName;
        if (Name == "Category") return g_variant_new_string("ApplicationStatus");
        if (Name == "Id") return g_variant_new_string(Item->FId.c_str());
        if (Name == "Title") return g_variant_new_string(Item->FTitle.c_str());
        if (Name == "Status") return g_variant_new_string("Active");
        if (Name == "IconName") return g_variant_new_string("");
        if (Name == "IconPixmap") return PixmapVariant(Item->FIcon);
        if (Name == "ItemIsMenu") return g_variant_new_boolean(false);
        if (Name == "Menu") return g_variant_new_object_path(TStatusNotifierMenu::Path);
        // ToolTip: icon name, icon pixmaps, title, text.
        return g_variant_new("(s@a(iiay)ss)", "", PixmapVariant({}), Item->FToolTip.c_str(), "");
    }

    // The watcher's name got an owner: the item registers (again).
    static void WatcherAppeared(GDBusConnection* AConnection, const gchar*, const gchar*, gpointer AData)
    {
        auto* State = static_cast<TState*>(AData);
        TStatusNotifierItem* Item = State->Item;
        // The bus thread waits here for at most 2000 ms and handles no other callback in that
        // time. FLock is not held during the wait, so the setters on other threads are not blocked
        // by it. An error, a timeout or a cancellation gives a null reply, which counts as not
        // registered.
        GVariant* Reply = g_dbus_connection_call_sync(
            AConnection, SWatcherName, "/StatusNotifierWatcher", SWatcherName, "RegisterStatusNotifierItem",
            g_variant_new("(s)", Item->FServiceName.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000,
            Item->FThread.Cancellable(), nullptr);
        if (Reply) g_variant_unref(Reply);
        {
            std::lock_guard Lock(Item->FLock);
            Item->FRegistered = Reply != nullptr;
        }
        TStatusNotifierEvent Event{TStatusNotifierEvent::TKind::nkRegistration};
        Event.Registered = Reply != nullptr;
        State->Event(Event);
    }

    static void WatcherVanished(GDBusConnection*, const gchar*, gpointer AData)
    {
        auto* State = static_cast<TState*>(AData);
        {
            std::lock_guard Lock(State->Item->FLock);
            // The watch also reports a name that has no owner when watching begins. The flag is
            // still false then, so no event is sent for a registration that never was.
            if (!State->Item->FRegistered) return;
            State->Item->FRegistered = false;
        }
        // Registered keeps its default of false, which tells this event from the one
        // WatcherAppeared sends.
        State->Event({TStatusNotifierEvent::TKind::nkRegistration});
    }

    static void ActionInvoked(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                              GVariant* AParameters, gpointer AData)
    {
        auto* State = static_cast<TState*>(AData);
        guint32 Id = 0;
        const gchar* Action = nullptr;
        g_variant_get(AParameters, "(u&s)", &Id, &Action);
        {
            std::lock_guard Lock(State->Item->FLock);
            // The signal also tells of other applications' notifications, so the id has to match.
            // Before the first balloon FBalloonId is 0, hence the test for 0. When balloon 7 is
            // followed by balloon 8, a click on 7 is ignored.
            if (Id == 0 || Id != State->Item->FBalloonId || std::strcmp(Action, "default") != 0) return;
        }
        State->Event({TStatusNotifierEvent::TKind::nkBalloonClicked});
    }
};

TStatusNotifierItem::TStatusNotifierItem(std::string AId, std::string ATitle, TEventProc AOnEvent,
                                         const std::string& ABusAddress)
    : FId(std::move(AId)), FTitle(std::move(ATitle)), FOnEvent(std::move(AOnEvent)),
      FServiceName(NextServiceName()), FConnection(ConnectToBus(ABusAddress, nullptr)),
      FMenu(
          [this](int AItemId) {
              TStatusNotifierEvent Event{TStatusNotifierEvent::TKind::nkMenuClicked};
              Event.Id = AItemId;
              if (FOnEvent) FOnEvent(Event);
          },
          [this] {
              if (FOnEvent) FOnEvent({TStatusNotifierEvent::TKind::nkMenuOpening});
          })
{
    // Without a bus no thread is started, and the setters merely store their values.
    if (!FConnection) return;
    // The name is requested before the thread starts, and so before WatcherAppeared can pass it to
    // the watcher.
    GVariant* Reply = g_dbus_connection_call_sync(
        FConnection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", FServiceName.c_str(), 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000,
        nullptr, nullptr);
    if (Reply) g_variant_unref(Reply);
    // Started last, when the members Serve uses from the other thread are all constructed.
    FThread.Start([this] { Serve(); });
}

TStatusNotifierItem::~TStatusNotifierItem()
{
    // Comes first because Serve still needs the connection to drop its registrations.
    FThread.Stop();
    if (!FConnection) return;
    // Sends out what is still queued, such as a last signal, before the connection closes.
    g_dbus_connection_flush_sync(FConnection, nullptr, nullptr);
    g_dbus_connection_close_sync(FConnection, nullptr, nullptr);
    g_object_unref(FConnection);
}

void TStatusNotifierItem::Serve()
{
    // Lives in this stack frame while GIO keeps its address as user data, so the registrations
    // made below have to be dropped before Serve returns. They are made on this thread because GIO
    // delivers callbacks to the main context of the thread that registered them.
    TState State{this};
    // There is no setter, as the introspection declares the properties read-only.
    static const GDBusInterfaceVTable VTable = {&TState::MethodCall, &TState::GetProperty, nullptr, {}};
    GDBusNodeInfo* Info = g_dbus_node_info_new_for_xml(SItemIntrospection, nullptr);
    State.Object = g_dbus_connection_register_object(FConnection, SItemPath, Info->interfaces[0], &VTable, &State,
                                                     nullptr, nullptr);
    // The registration holds its own reference to the interface description.
    g_dbus_node_info_unref(Info);
    FMenu.Register(FConnection);
    State.Signal = g_dbus_connection_signal_subscribe(FConnection, nullptr, SNotifications, "ActionInvoked",
                                                      SNotificationsPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                      &TState::ActionInvoked, &State, nullptr);
    // Comes last, so that the item and its menu are already exported when the watcher hears of
    // them.
    State.Watch = g_bus_watch_name_on_connection(FConnection, SWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                 &TState::WatcherAppeared, &TState::WatcherVanished, &State,
                                                 nullptr);
    FThread.RunLoop();
    // Dropped first, so that a watcher appearing now does not register an item that is being taken
    // down.
    g_bus_unwatch_name(State.Watch);
    g_dbus_connection_signal_unsubscribe(FConnection, State.Signal);
    if (State.Object) g_dbus_connection_unregister_object(FConnection, State.Object);
    FMenu.Unregister();
    // Callbacks already queued for the context see the state no more.
    while (g_main_context_iteration(nullptr, false)) {
    }
}

bool TStatusNotifierItem::Registered() const
{
    std::lock_guard Lock(FLock);
    return FRegistered;
}

void TStatusNotifierItem::SetIcon(TStatusNotifierPixmap APixmap)
{
    {
        // Stored before the signal goes out: NewIcon carries no pixels, and a panel that reads
        // IconPixmap in response has to get the new ones.
        std::lock_guard Lock(FLock);
        FIcon = std::move(APixmap);
    }
    if (FConnection)
        g_dbus_connection_emit_signal(FConnection, nullptr, SItemPath, SItemInterface, "NewIcon", nullptr, nullptr);
}

void TStatusNotifierItem::SetToolTip(const std::string& ATitle)
{
    {
        std::lock_guard Lock(FLock);
        FToolTip = ATitle;
    }
    if (FConnection)
        g_dbus_connection_emit_signal(FConnection, nullptr, SItemPath, SItemInterface, "NewToolTip", nullptr,
                                      nullptr);
}

bool TStatusNotifierItem::ShowBalloon(const std::string& ATitle, const std::string& AText, const std::string& AIconName)
{
    if (!FConnection) return false;
    // Actions are listed as key and label in turn, ended by null for the ^as format. The key is
    // the one ActionInvoked compares with.
    const gchar* Actions[] = {"default", "", nullptr};
    // Blocks the caller for up to 2000 ms. FLock is taken only after the reply, so property reads
    // on the bus thread go on meanwhile.
    GVariant* Reply = g_dbus_connection_call_sync(
        FConnection, SNotifications, SNotificationsPath, SNotifications, "Notify",
        g_variant_new("(susss^asa{sv}i)", FTitle.c_str(), 0u, AIconName.c_str(), ATitle.c_str(), AText.c_str(),
                      Actions, nullptr, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!Reply) return false;
    guint32 Id = 0;
    g_variant_get(Reply, "(u)", &Id);
    g_variant_unref(Reply);
    std::lock_guard Lock(FLock);
    // Replaces the id of an earlier balloon, whose clicks are no longer reported.
    FBalloonId = Id;
    return true;
}
