#pragma once

// The user's D-Bus session bus, for the desktop services that live on it (the desktop portal, the
// dock's launcher entries). GDBus types are declared here without the GIO headers.

#include <string>

struct _GCancellable;
struct _GDBusConnection;

// $DBUS_SESSION_BUS_ADDRESS, else the socket $XDG_RUNTIME_DIR/bus when it exists; empty when the user
// has no session bus. No bus is ever started.
[[nodiscard]] std::string SessionBusAddress();

// A new message-bus connection to ABusAddress (empty: the session bus) that does not end the process when
// it closes; nullptr when there is no bus or it does not answer. The caller unrefs it.
[[nodiscard]] _GDBusConnection* ConnectToBus(const std::string& ABusAddress, _GCancellable* ACancellable);
