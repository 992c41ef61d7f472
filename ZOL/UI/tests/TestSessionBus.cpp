/*
 * Starts a dbus-daemon on a socket in a new temporary folder and hands out separate connections to
 * it. The constructor writes the configuration, waits for the daemon's address line and then
 * proves the bus with a trial connection; an early return leaves Available() false. The destructor
 * ends the daemon before it deletes the folder.
 */
#include "TestSessionBus.h"

#include <gio/gio.h>

#include <fstream>

namespace {

// The bus's configuration, around its listening address.
constexpr const char* SConfigHead =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>)";
// Any connection may own any name, which lets a test take the name of a real desktop service.
constexpr const char* SConfigTail = R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>)";

} // namespace

TTestSessionBus::TTestSessionBus()
{
    // A writable array, because mkdtemp replaces the X's in place. When it fails, folder and
    // address stay empty, so Connect returns nullptr and the destructor deletes nothing.
    char Template[] = "/tmp/ovix-bus-XXXXXX";
    if (!mkdtemp(Template)) return;
    FFolder = Template;
    const std::string Socket = (FFolder / "bus").string();
    FAddress = "unix:path=" + Socket;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the daemon reads it.
    std::ofstream(FFolder / "bus.conf") << SConfigHead << FAddress << SConfigTail;
    const std::string Config = "--config-file=" + (FFolder / "bus.conf").string();
    // With --nofork the daemon remains the child process that the destructor ends, and its address
    // goes to the piped standard output.
    FDaemon =
        g_subprocess_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE),
                         nullptr, "dbus-daemon", "--nofork", "--print-address=1", Config.c_str(), nullptr);
    if (!FDaemon) return;
    // The daemon prints its address once it takes connections (and ends the output when it fails).
    GDataInputStream* Output = g_data_input_stream_new(g_subprocess_get_stdout_pipe(FDaemon));
    // Blocks until a line or the end of the output arrives. Only its presence counts, as FAddress
    // is already known.
    gchar* Line = g_data_input_stream_read_line(Output, nullptr, nullptr, nullptr);
    const bool Listening = Line != nullptr;
    g_free(Line);
    g_object_unref(Output);
    if (!Listening) return;
    if (GDBusConnection* Probe = Connect()) {
        FAvailable = true;
        g_object_unref(Probe);
    }
}

TTestSessionBus::~TTestSessionBus()
{
    if (FDaemon) {
        g_subprocess_force_exit(FDaemon);
        // Waits for the process to be gone, so that it no longer uses the folder deleted below.
        g_subprocess_wait(FDaemon, nullptr, nullptr);
        g_object_unref(FDaemon);
    }
    std::error_code Error;
    if (!FFolder.empty()) std::filesystem::remove_all(FFolder, Error);
}

GDBusConnection* TTestSessionBus::Connect() const
{
    if (FAddress.empty()) return nullptr;
    // Each call makes a connection of its own with its own unique bus name, unlike g_bus_get,
    // which shares one per process.
    return g_dbus_connection_new_for_address_sync(
        FAddress.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

bool TTestSessionBus::Serve(GDBusConnection* AConnection, const char* AIntrospection,
                            const GDBusInterfaceVTable* AVTable, void* AData, const char* APath,
                            const char* AName)
{
    GDBusNodeInfo* Info = g_dbus_node_info_new_for_xml(AIntrospection, nullptr);
    const guint Registration = g_dbus_connection_register_object(AConnection, APath, Info->interfaces[0],
                                                                 AVTable, AData, nullptr, nullptr);
    // The registration keeps its own reference to the interface description.
    g_dbus_node_info_unref(Info);
    if (!Registration) return false;
    // The name is requested after the object is registered, so a client that finds the name also
    // finds the object.
    GVariant* Reply =
        g_dbus_connection_call_sync(AConnection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", AName, 4u),
                                    G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (!Reply) return false;
    g_variant_unref(Reply);
    return true;
}
