#include "OS.SessionBus.h"

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>

std::string SessionBusAddress()
{
    if (const char* Address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); Address && *Address) return Address;
    const char* RuntimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (!RuntimeDir || !*RuntimeDir) return {};
    const std::string Socket = std::string(RuntimeDir) + "/bus";
    std::error_code Error;
    if (!std::filesystem::is_socket(Socket, Error)) return {};
    gchar* Escaped = g_dbus_address_escape_value(Socket.c_str());
    std::string Address = std::string("unix:path=") + Escaped;
    g_free(Escaped);
    return Address;
}

GDBusConnection* ConnectToBus(const std::string& ABusAddress, GCancellable* ACancellable)
{
    const std::string Address = ABusAddress.empty() ? SessionBusAddress() : ABusAddress;
    if (Address.empty()) return nullptr;
    GDBusConnection* Connection = g_dbus_connection_new_for_address_sync(
        Address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, ACancellable, nullptr);
    if (Connection) g_dbus_connection_set_exit_on_close(Connection, false);
    return Connection;
}

// ---- TBusThread ----

TBusThread::TBusThread()
    : FContext(g_main_context_new()), FLoop(g_main_loop_new(FContext, false)),
      FCancellable(g_cancellable_new())
{}

TBusThread::~TBusThread()
{
    Stop();
    g_object_unref(FCancellable);
    g_main_loop_unref(FLoop);
    g_main_context_unref(FContext);
}

void TBusThread::Start(std::function<void()> ABody)
{
    FThread = std::thread([this, Body = std::move(ABody)] {
        g_main_context_push_thread_default(FContext);
        Body();
        g_main_context_pop_thread_default(FContext);
    });
}

void TBusThread::Stop()
{
    if (!FThread.joinable()) return;
    g_cancellable_cancel(FCancellable);
    // A source rather than g_main_loop_quit: a quit before the loop runs would be lost.
    GSource* Source = g_idle_source_new();
    g_source_set_callback(
        Source,
        [](gpointer ALoop) {
            g_main_loop_quit(static_cast<GMainLoop*>(ALoop));
            return G_SOURCE_REMOVE;
        },
        FLoop, nullptr);
    g_source_attach(Source, FContext);
    g_source_unref(Source);
    FThread.join();
}

void TBusThread::RunLoop()
{
    g_main_loop_run(FLoop);
}

void TBusThread::Quit()
{
    g_main_loop_quit(FLoop);
}
