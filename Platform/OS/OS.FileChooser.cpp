// The portal's FileChooser over GDBus, on a thread with its own main context.

#include "OS.FileChooser.h"

#include "OS.SessionBus.h"

#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

constexpr const char* SPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* SPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* SFileChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* SRequest = "org.freedesktop.portal.Request";
// In milliseconds, for one call on the bus. The time the user spends in the dialog does not count,
// as the choice comes later by signal.
constexpr gint SCallTimeout = 5000;

// Counts the requests of the whole process. Atomic because each call runs on its own thread, and
// two equal tokens would give two requests the same path.
std::atomic<unsigned> GTokenCounter{0};

// A filter as the portal takes it, (sa(us)): a name and glob patterns (kind 0).
GVariant* FilterVariant(const TFileChooserFilter& AFilter)
{
    GVariantBuilder Patterns;
    g_variant_builder_init(&Patterns, G_VARIANT_TYPE("a(us)"));
    for (const std::string& Pattern : AFilter.Patterns)
        g_variant_builder_add(&Patterns, "(us)", 0u, Pattern.c_str());
    // Ends the Patterns builder and gives a floating reference, which the container it is added to
    // takes over; the callers do not unref it.
    return g_variant_new("(sa(us))", AFilter.Name.c_str(), &Patterns);
}

// The index of the request's filter with the name of the answer's current_filter, or -1.
Integer FilterIndex(const TFileChooserRequest& ARequest, GVariant* AResults)
{
    GVariant* Current = g_variant_lookup_value(AResults, "current_filter", G_VARIANT_TYPE("(sa(us))"));
    if (!Current) return -1;
    const gchar* Name = nullptr;
    // "&s" borrows the text from Current, which must therefore live until the comparison is done.
    g_variant_get_child(Current, 0, "&s", &Name);
    Integer Result = -1;
    // Filters are told apart by name alone; of several with the same name the first one is
    // reported.
    for (size_t I = 0; I < ARequest.Filters.size() && Result < 0; ++I)
        if (ARequest.Filters[I].Name == Name) Result = Integer(I);
    g_variant_unref(Current);
    return Result;
}

} // namespace

// Request, OnDone and BusAddress are set before the thread starts and only read afterwards. Lock
// guards Result, which callers may ask for at any time; the connection, the owner, the handle and
// the subscription belong to the call's thread.
struct TFileChooserCall::TImpl
{
    TFileChooserRequest Request;
    std::function<void()> OnDone;
    std::string BusAddress;

    mutable std::mutex Lock;
    TFileChooserResult Result;

    GDBusConnection* Connection = nullptr;
    std::string PortalOwner;
    std::string Handle;
    guint Subscription = 0;
    // Last: it stops before the rest goes.
    TBusThread Thread;

    void Run();
    void Ask();
    void Subscribe(const std::string& APath);
    GVariant* Options(const std::string& AToken) const;
    void Finish(TFileChooserResult AResult);
    [[nodiscard]] bool Pending() const
    {
        std::lock_guard Guard(Lock);
        return Result.Status == TFileChooserStatus::fcsPending;
    }

    static void Response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* AParameters, gpointer AData);
};

void TFileChooserCall::TImpl::Run()
{
    Ask();
    // Ask may have ended the call already, for lack of a bus or a portal; then no signal will come
    // that could end the loop.
    if (Pending()) Thread.RunLoop();
    // A result that is still pending here means that the loop was stopped from outside and not by
    // an answer. Only then is there a dialog to close, and it must be closed while the connection
    // is still open.
    if (Connection) {
        // Freed before the answer: the dialog goes away with the request.
        if (Pending() && !Handle.empty())
            g_dbus_connection_call_sync(Connection, PortalOwner.c_str(), Handle.c_str(), SRequest, "Close",
                                        nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, SCallTimeout, nullptr,
                                        nullptr);
        // The subscription holds a plain pointer to this object, so it is taken back before the
        // object can go.
        if (Subscription) g_dbus_connection_signal_unsubscribe(Connection, Subscription);
        g_dbus_connection_close_sync(Connection, nullptr, nullptr);
        g_object_unref(Connection);
    }
}

void TFileChooserCall::TImpl::Ask()
{
    Connection = ConnectToBus(BusAddress, Thread.Cancellable());
    if (!Connection) {
        Finish({TFileChooserStatus::fcsNoPortal, {}, -1, "there is no session bus"});
        return;
    }
    // Asks the bus for the unique name behind the portal's well-known one. The request and its
    // answer are then bound to that one connection, even if the well-known name changes hands
    // meanwhile.
    GVariant* Owner = g_dbus_connection_call_sync(
        Connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
        g_variant_new("(s)", SPortalName), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, SCallTimeout,
        Thread.Cancellable(), nullptr);
    if (!Owner) {
        Finish({TFileChooserStatus::fcsNoPortal, {}, -1, "no desktop portal runs on the session bus"});
        return;
    }
    const gchar* OwnerName = nullptr;
    g_variant_get(Owner, "(&s)", &OwnerName);
    // Copied, because OwnerName points into Owner, which is released next.
    PortalOwner = OwnerName;
    g_variant_unref(Owner);

    // The request's path follows from the caller's name and the token: subscribed before the call, so
    // that an answer that comes at once is not missed.
    std::string Sender = g_dbus_connection_get_unique_name(Connection) + 1;
    // The leading ":" is already cut off, so ":1.42" becomes "1_42"; with the token "ovix1" the
    // path ends in "/request/1_42/ovix1".
    std::replace(Sender.begin(), Sender.end(), '.', '_');
    const std::string Token = "ovix" + std::to_string(++GTokenCounter);
    Subscribe(std::string(SPortalPath) + "/request/" + Sender + "/" + Token);

    GError* Error = nullptr;
    // The reply brings only the path of the request, not the choice. Options returns a floating
    // value, which "@a{sv}" takes over.
    GVariant* Reply = g_dbus_connection_call_sync(
        Connection, PortalOwner.c_str(), SPortalPath, SFileChooser, Request.Save ? "SaveFile" : "OpenFile",
        g_variant_new("(ss@a{sv})", Request.ParentWindow.c_str(), Request.Title.c_str(), Options(Token)),
        G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, SCallTimeout, Thread.Cancellable(), &Error);
    if (!Reply) {
        // These errors say that nobody there offers a file chooser, which is told as fcsNoPortal.
        // Everything else, a timeout or a cancelled call included, is fcsFailed.
        const bool NoChooser = g_error_matches(Error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
                               g_error_matches(Error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE) ||
                               g_error_matches(Error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
                               g_error_matches(Error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN);
        // Copied before the error that owns the text is freed.
        std::string Message = Error ? Error->message : "no answer";
        if (Error) g_error_free(Error);
        Finish({NoChooser ? TFileChooserStatus::fcsNoPortal : TFileChooserStatus::fcsFailed,
                {},
                -1,
                NoChooser ? "the desktop portal has no file chooser (" + Message + ")" : Message});
        return;
    }
    const gchar* Path = nullptr;
    g_variant_get(Reply, "(&o)", &Path);
    // Older portals choose the path themselves.
    if (Path != Handle) Subscribe(Path);
    // Path points into Reply, so the reply is released only after the comparison and the new
    // subscription.
    g_variant_unref(Reply);
}

void TFileChooserCall::TImpl::Subscribe(const std::string& APath)
{
    // One subscription at a time: its number is overwritten below, and the old one could no longer
    // be taken back.
    if (Subscription) g_dbus_connection_signal_unsubscribe(Connection, Subscription);
    Handle = APath;
    // With the owner's unique name as the sender, a Response from another connection does not get
    // through. The signal arrives in the loop that Run starts.
    Subscription = g_dbus_connection_signal_subscribe(Connection, PortalOwner.c_str(), SRequest, "Response",
                                                      Handle.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                      &TImpl::Response, this, nullptr);
}

// Builds the a{sv} of the call. Keys with nothing to say are left out, which leaves the choice to
// the portal. The value returned is floating, for the caller's g_variant_new to take over.
GVariant* TFileChooserCall::TImpl::Options(const std::string& AToken) const
{
    GVariantBuilder Options;
    g_variant_builder_init(&Options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&Options, "{sv}", "handle_token", g_variant_new_string(AToken.c_str()));
    g_variant_builder_add(&Options, "{sv}", "modal", g_variant_new_boolean(true));
    if (!Request.Save)
        g_variant_builder_add(&Options, "{sv}", "multiple", g_variant_new_boolean(Request.Multiple));
    if (!Request.Filters.empty()) {
        GVariantBuilder Filters;
        g_variant_builder_init(&Filters, G_VARIANT_TYPE("a(sa(us))"));
        for (const TFileChooserFilter& Filter : Request.Filters)
            g_variant_builder_add_value(&Filters, FilterVariant(Filter));
        g_variant_builder_add(&Options, "{sv}", "filters", g_variant_builder_end(&Filters));
        // With three filters, 0 to 2 pass, while -1 and 3 leave the key out. The filter is built a
        // second time with the same content, as the first one now belongs to the list.
        if (Request.CurrentFilter >= 0 && size_t(Request.CurrentFilter) < Request.Filters.size())
            g_variant_builder_add(&Options, "{sv}", "current_filter",
                                  FilterVariant(Request.Filters[size_t(Request.CurrentFilter)]));
    }
    // A file name is a row of bytes that need not be UTF-8, so it goes as a byte string and not as
    // a text.
    if (!Request.CurrentFolder.empty())
        g_variant_builder_add(&Options, "{sv}", "current_folder",
                              g_variant_new_bytestring(Request.CurrentFolder.c_str()));
    if (Request.Save && !Request.CurrentName.empty())
        g_variant_builder_add(&Options, "{sv}", "current_name",
                              g_variant_new_string(Request.CurrentName.c_str()));
    return g_variant_builder_end(&Options);
}

void TFileChooserCall::TImpl::Response(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                       const gchar*, GVariant* AParameters, gpointer AData)
{
    auto* Self = static_cast<TImpl*>(AData);
    // A signal of another shape is ignored, and the call stays pending.
    if (!g_variant_is_of_type(AParameters, G_VARIANT_TYPE("(ua{sv})"))) return;
    guint32 Code = 2;
    GVariant* Results = nullptr;
    g_variant_get(AParameters, "(u@a{sv})", &Code, &Results);
    TFileChooserResult Result;
    if (Code == 0) {
        // Stands even if no address below turns into a local path, so a chosen result can have
        // empty Files.
        Result.Status = TFileChooserStatus::fcsChosen;
        const gchar** Uris = nullptr;
        // "^a&s" allocates the array only and borrows the strings from Results: the array alone is
        // freed, and Results is released after the last use.
        if (g_variant_lookup(Results, "uris", "^a&s", &Uris)) {
            for (const gchar** Uri = Uris; *Uri; ++Uri)
                if (gchar* Path = g_filename_from_uri(*Uri, nullptr, nullptr)) {
                    Result.Files.emplace_back(Path);
                    g_free(Path);
                }
            g_free(Uris);
        }
        Result.Filter = FilterIndex(Self->Request, Results);
    } else if (Code == 1) {
        Result.Status = TFileChooserStatus::fcsCancelled;
    } else {
        Result.Status = TFileChooserStatus::fcsFailed;
        Result.Error = "the file dialog ended without an answer";
    }
    g_variant_unref(Results);
    Self->Finish(std::move(Result));
}

// Ends the call, both from Ask and from Response. It stores the result, stops the loop and then
// tells the owner, in this order, so that OnDone finds Result complete.
void TFileChooserCall::TImpl::Finish(TFileChooserResult AResult)
{
    {
        std::lock_guard Guard(Lock);
        // The first outcome stands; a later one changes nothing and does not call OnDone again.
        if (Result.Status != TFileChooserStatus::fcsPending) return;
        Result = std::move(AResult);
    }
    Thread.Quit();
    // Called without the lock, since OnDone may ask for Result. It can also run while the
    // destructor waits, when that cancels a call in Ask, so whatever it refers to must live until
    // the destructor has returned.
    if (OnDone) OnDone();
}

TFileChooserCall::TFileChooserCall(TFileChooserRequest ARequest, std::function<void()> AOnDone,
                                   std::string ABusAddress)
    : FImpl(std::make_unique<TImpl>())
{
    FImpl->Request = std::move(ARequest);
    FImpl->OnDone = std::move(AOnDone);
    FImpl->BusAddress = std::move(ABusAddress);
    // Started last: the thread reads the fields above without a lock.
    FImpl->Thread.Start([Impl = FImpl.get()] { Impl->Run(); });
}

TFileChooserCall::~TFileChooserCall()
{
    // Ends a wait for the bus or the portal; the request's Close still goes out (it is not cancellable).
    FImpl->Thread.Stop();
}

TFileChooserResult TFileChooserCall::Result() const
{
    std::lock_guard Guard(FImpl->Lock);
    // Copied under the lock, so the caller keeps a complete result whatever the thread does next.
    return FImpl->Result;
}
