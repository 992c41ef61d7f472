/*
 * Plays the settings portal for a test: a thread with its own GLib main loop owns the portal name
 * and answers reads, while the test's thread changes the values and emits the change signals. The
 * constructor waits for that thread to report its start, and the destructor stops it through the
 * loop. Values and the read counter are shared by both threads under Lock. A second connection,
 * which never takes the portal name, sends the forged signals.
 */
#include "TestDesktopPortal.h"

#include "TestSessionBus.h"

#include <gio/gio.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// GLib checks incoming calls against this description, so only ReadAll reaches MethodCall.
constexpr const char* SIntrospection = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/>
      <arg type="a{sa{sv}}" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
</node>)";

} // namespace

struct TTestDesktopPortal::TImpl
{
    // Declared first and so destroyed last: the connections below are released before the daemon
    // is ended.
    TTestSessionBus Bus;
    GDBusConnection* Portal = nullptr;
    GDBusConnection* Stranger = nullptr;
    GMainContext* Context = g_main_context_new();
    GMainLoop* Loop = g_main_loop_new(Context, false);
    std::thread Thread;
    bool Ready = false;

    std::mutex Lock;
    unsigned ColorScheme = 0;
    // Starts outside 0..1, so no accent is served until SetAccentColor is called.
    double Accent[3] = {-1, -1, -1};
    // Below 0 the GNOME namespace is left out of the reply; 0 is served as false and 1 as true.
    int Animations = -1;
    unsigned Reads = 0;

    // Runs on the portal's thread. The namespaces asked for are not looked at: the reply holds the
    // appearance values and, once set, the animation value.
    static void MethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant*, GDBusMethodInvocation* AInvocation, gpointer AData)
    {
        auto* Self = static_cast<TImpl*>(AData);
        std::lock_guard Guard(Self->Lock);
        ++Self->Reads;
        GVariantBuilder Values;
        g_variant_builder_init(&Values, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&Values, "{sv}", "color-scheme", g_variant_new_uint32(Self->ColorScheme));
        g_variant_builder_add(&Values, "{sv}", "accent-color",
                              g_variant_new("(ddd)", Self->Accent[0], Self->Accent[1], Self->Accent[2]));
        GVariantBuilder Namespaces;
        g_variant_builder_init(&Namespaces, G_VARIANT_TYPE("a{sa{sv}}"));
        // Adding a builder to another one ends it and takes its contents, so neither inner builder
        // needs clearing.
        g_variant_builder_add(&Namespaces, "{sa{sv}}", "org.freedesktop.appearance", &Values);
        if (Self->Animations >= 0) {
            GVariantBuilder Interface;
            g_variant_builder_init(&Interface, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&Interface, "{sv}", "enable-animations",
                                  g_variant_new_boolean(Self->Animations != 0));
            g_variant_builder_add(&Namespaces, "{sa{sv}}", "org.gnome.desktop.interface", &Interface);
        }
        g_dbus_method_invocation_return_value(AInvocation, g_variant_new("(a{sa{sv}})", &Namespaces));
    }

    void Serve()
    {
        // GLib delivers method calls to the context that is the thread's default at registration,
        // so this has to come before Serve registers the object.
        g_main_context_push_thread_default(Context);
        Portal = Bus.Connect();
        static const GDBusInterfaceVTable VTable = {&TImpl::MethodCall, nullptr, nullptr, {}};
        Ready = Portal &&
                TTestSessionBus::Serve(Portal, SIntrospection, &VTable, this,
                                       "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Desktop");
        {
            // Started is set even when the setup failed, so the constructor does not wait in vain.
            // Ready is written before this lock is taken, so whoever sees Started under Lock also
            // sees the final Ready.
            std::lock_guard Guard(Lock);
            Started = true;
        }
        g_main_loop_run(Loop);
        if (Portal) g_object_unref(Portal);
        g_main_context_pop_thread_default(Context);
    }
    bool Started = false;

    void Emit(GDBusConnection* AConnection, const char* AKey, GVariant* AValue,
              const char* ANamespace = "org.freedesktop.appearance")
    {
        // Without a destination the signal is broadcast to the peers that subscribed to it. The
        // tuple takes over the floating AValue.
        g_dbus_connection_emit_signal(AConnection, nullptr, "/org/freedesktop/portal/desktop",
                                      "org.freedesktop.portal.Settings", "SettingChanged",
                                      g_variant_new("(ssv)", ANamespace, AKey, AValue), nullptr);
        // Sends the queued signal out before returning, so a setter does not leave it waiting in
        // this process.
        g_dbus_connection_flush_sync(AConnection, nullptr, nullptr);
    }
};

TTestDesktopPortal::TTestDesktopPortal() : FImpl(std::make_unique<TImpl>())
{
    if (!FImpl->Bus.Available()) return;
    FImpl->Thread = std::thread([Impl = FImpl.get()] { Impl->Serve(); });
    // Waits at most about 5 seconds (500 rounds of 10 ms).
    for (int I = 0; I < 500; ++I) {
        {
            std::lock_guard Guard(FImpl->Lock);
            if (FImpl->Started) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FImpl->Stranger = FImpl->Bus.Connect();
}

TTestDesktopPortal::~TTestDesktopPortal()
{
    // No thread was started when the bus was unavailable; the loop and the context exist all the
    // same and are freed below.
    if (FImpl->Thread.joinable()) {
        // The quit runs as a source inside the loop. A direct g_main_loop_quit that came before
        // g_main_loop_run would be lost, and join would wait forever; the source stays in the
        // context until the loop runs.
        GSource* Source = g_idle_source_new();
        g_source_set_callback(
            Source,
            [](gpointer Loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(Loop));
                return G_SOURCE_REMOVE;
            },
            FImpl->Loop, nullptr);
        g_source_attach(Source, FImpl->Context);
        g_source_unref(Source);
        FImpl->Thread.join();
    }
    if (FImpl->Stranger) g_object_unref(FImpl->Stranger);
    g_main_loop_unref(FImpl->Loop);
    g_main_context_unref(FImpl->Context);
}

bool TTestDesktopPortal::Available() const
{
    return FImpl->Ready && FImpl->Stranger;
}

const std::string& TTestDesktopPortal::Address() const
{
    return FImpl->Bus.Address();
}

void TTestDesktopPortal::SetColorScheme(unsigned AScheme)
{
    {
        // The value is stored before the signal goes out, so a client that reads again on the
        // signal gets the new one. The lock is released first, as Emit blocks while flushing and
        // MethodCall needs Lock to answer.
        std::lock_guard Guard(FImpl->Lock);
        FImpl->ColorScheme = AScheme;
    }
    FImpl->Emit(FImpl->Portal, "color-scheme", g_variant_new_uint32(AScheme));
}

void TTestDesktopPortal::SetAccentColor(double ARed, double AGreen, double ABlue)
{
    {
        std::lock_guard Guard(FImpl->Lock);
        FImpl->Accent[0] = ARed;
        FImpl->Accent[1] = AGreen;
        FImpl->Accent[2] = ABlue;
    }
    FImpl->Emit(FImpl->Portal, "accent-color", g_variant_new("(ddd)", ARed, AGreen, ABlue));
}

void TTestDesktopPortal::SetEnableAnimations(bool AValue)
{
    {
        std::lock_guard Guard(FImpl->Lock);
        // From here on the namespace stays in the replies; no setter takes it out again.
        FImpl->Animations = AValue ? 1 : 0;
    }
    FImpl->Emit(FImpl->Portal, "enable-animations", g_variant_new_boolean(AValue),
                "org.gnome.desktop.interface");
}

bool TTestDesktopPortal::WaitForReads(unsigned ACount, unsigned ATimeout)
{
    // The count is tested before the time, so a timeout of 0 still tests once. With ATimeout = 12
    // the tests come at 0, 5, 10 and 15 ms, and the last one gives up.
    for (unsigned Waited = 0;; Waited += 5) {
        {
            std::lock_guard Guard(FImpl->Lock);
            if (FImpl->Reads >= ACount) return true;
        }
        if (Waited >= ATimeout) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void TTestDesktopPortal::SpoofColorSchemeChange(unsigned AScheme)
{
    // ColorScheme is left alone, so ReadAll still serves the old value and a test can tell whether
    // the forged signal was believed.
    FImpl->Emit(FImpl->Stranger, "color-scheme", g_variant_new_uint32(AScheme));
}
