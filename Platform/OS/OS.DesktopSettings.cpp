// The desktop portal's appearance settings over GDBus, on a thread with its own main context.

#include "OS.DesktopSettings.h"
#include "OS.SessionBus.h"

#include <gio/gio.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

constexpr const char* SPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* SPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* SSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* SAppearance = "org.freedesktop.appearance";
constexpr const char* SInterface = "org.gnome.desktop.interface";
// In milliseconds. A portal that does not answer holds the watcher's thread for at most this long
// per read.
constexpr gint SCallTimeout = 2000;

bool ReadChannel(double AValue, Byte& AChannel)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(AValue >= 0.0 && AValue <= 1.0)) return false;
    // Rounds to the nearest step: 0.5 gives 127.5 and so 128.
    AChannel = Byte(std::lround(AValue * 255.0));
    return true;
}

// The appearance namespace of a ReadAll answer, a{sa{sv}}.
TDesktopAppearance ParseReadAll(GVariant* AReply)
{
    TDesktopAppearance Result;
    // An answer counts as found even when it holds neither namespace; the other values then keep
    // their defaults.
    Result.PortalFound = true;
    GVariant* Namespaces = g_variant_get_child_value(AReply, 0);
    if (GVariant* Values = g_variant_lookup_value(Namespaces, SAppearance, G_VARIANT_TYPE("a{sv}"))) {
        guint32 Scheme = 0;
        if (g_variant_lookup(Values, "color-scheme", "u", &Scheme)) Result.PreferDark = Scheme == 1;
        double R = -1, G = -1, B = -1;
        if (g_variant_lookup(Values, "accent-color", "(ddd)", &R, &G, &B))
            Result.HasAccent = ReadChannel(R, Result.AccentRed) && ReadChannel(G, Result.AccentGreen) &&
                               ReadChannel(B, Result.AccentBlue);
        // The channels are read in turn up to the first bad one: (0.2, 1.5, 0.3) has already set
        // AccentRed to 51. Cleared, so that two answers without an accent compare equal in
        // Publish.
        if (!Result.HasAccent) Result.AccentRed = Result.AccentGreen = Result.AccentBlue = 0;
        g_variant_unref(Values);
    }
    if (GVariant* Values = g_variant_lookup_value(Namespaces, SInterface, G_VARIANT_TYPE("a{sv}"))) {
        // A gboolean and not a bool, because g_variant_lookup writes an int-sized value through
        // the pointer.
        gboolean Animations = true;
        if (g_variant_lookup(Values, "enable-animations", "b", &Animations)) {
            Result.EnableAnimations = Animations;
            Result.AnimationsTold = true;
        }
        g_variant_unref(Values);
    }
    g_variant_unref(Namespaces);
    return Result;
}

} // namespace

// BusAddress and OnChanged are set before the thread starts and are not changed afterwards. Read
// and Values are shared with the callers and need Lock; Connection is used on the watcher's thread
// only and needs none.
struct TDesktopSettingsWatcher::TImpl
{
    std::string BusAddress;
    TChangedProc OnChanged;

    mutable std::mutex Lock;
    // Mutable like Lock, since the const WaitForFirstRead waits on it.
    mutable std::condition_variable FirstReadDone;
    bool Read = false;
    TDesktopAppearance Values;

    GDBusConnection* Connection = nullptr;
    // Last: it stops before the rest goes.
    TBusThread Thread;

    void Run();
    void Connect();
    void ReadValues();
    void Publish(const TDesktopAppearance& AValues);

    static void SettingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant*, gpointer AData)
    {
        // Reached from the loop in Run, so a read started by a signal does not overlap the first
        // one or another.
        static_cast<TImpl*>(AData)->ReadValues();
    }
};

void TDesktopSettingsWatcher::TImpl::Run()
{
    Connect();
    {
        // Reached also when there was no bus or no answer, so that a waiter is released at once
        // and does not sit out its timeout.
        std::lock_guard Guard(Lock);
        Read = true;
    }
    FirstReadDone.notify_all();
    Thread.RunLoop();
    if (Connection) {
        // The subscriptions hold a plain pointer to this object; they end with the connection,
        // before the object goes.
        g_dbus_connection_close_sync(Connection, nullptr, nullptr);
        g_object_unref(Connection);
    }
}

void TDesktopSettingsWatcher::TImpl::Connect()
{
    Connection = ConnectToBus(BusAddress, Thread.Cancellable());
    if (!Connection) return;
    // Subscribed before the first read, so that no change between the two is missed. The subscription
    // lives as long as the connection.
    for (const char* Namespace : {SAppearance, SInterface})
        g_dbus_connection_signal_subscribe(Connection, SPortalName, SSettingsInterface, "SettingChanged",
                                           SPortalPath, Namespace, G_DBUS_SIGNAL_FLAGS_NONE,
                                           &TImpl::SettingChanged, this, nullptr);
    ReadValues();
}

void TDesktopSettingsWatcher::TImpl::ReadValues()
{
    // The "^as" format takes a string array that ends with nullptr.
    const gchar* Namespaces[] = {SAppearance, SInterface, nullptr};
    GVariant* Reply =
        g_dbus_connection_call_sync(Connection, SPortalName, SPortalPath, SSettingsInterface, "ReadAll",
                                    g_variant_new("(^as)", Namespaces), G_VARIANT_TYPE("(a{sa{sv}})"),
                                    G_DBUS_CALL_FLAGS_NONE, SCallTimeout, Thread.Cancellable(), nullptr);
    if (!Reply) {
        // A cancelled call means the watcher is being stopped: the last values stay and nobody is
        // told. Any other failure goes back to the defaults, with PortalFound false.
        if (!g_cancellable_is_cancelled(Thread.Cancellable())) Publish({});
        return;
    }
    Publish(ParseReadAll(Reply));
    g_variant_unref(Reply);
}

void TDesktopSettingsWatcher::TImpl::Publish(const TDesktopAppearance& AValues)
{
    {
        std::lock_guard Guard(Lock);
        // Signals that change nothing of interest end here. The first answer always passes, since
        // PortalFound turns true; a first read that fails equals the initial values and is not
        // reported.
        if (Values == AValues) return;
        Values = AValues;
    }
    // Called after the lock is released: OnChanged may call Appearance, which takes the same
    // non-recursive mutex.
    if (OnChanged) OnChanged();
}

TDesktopSettingsWatcher::TDesktopSettingsWatcher(std::string ABusAddress, TChangedProc AOnChanged)
    : FImpl(std::make_unique<TImpl>())
{
    FImpl->BusAddress = std::move(ABusAddress);
    FImpl->OnChanged = std::move(AOnChanged);
    // Started last, since the thread reads the fields above without a lock. The raw pointer stays
    // valid because the destructor stops the thread before FImpl is freed.
    FImpl->Thread.Start([Impl = FImpl.get()] { Impl->Run(); });
}

TDesktopSettingsWatcher::~TDesktopSettingsWatcher()
{
    FImpl->Thread.Stop();
}

TDesktopAppearance TDesktopSettingsWatcher::Appearance() const
{
    std::lock_guard Guard(FImpl->Lock);
    return FImpl->Values;
}

bool TDesktopSettingsWatcher::WaitForFirstRead(Cardinal ATimeout) const
{
    std::unique_lock Guard(FImpl->Lock);
    // The predicate answers at once when the read ended before the wait began, and goes back to
    // waiting after a spurious wake-up.
    return FImpl->FirstReadDone.wait_for(Guard, std::chrono::milliseconds(ATimeout),
                                         [this] { return FImpl->Read; });
}
