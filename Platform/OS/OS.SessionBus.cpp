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
