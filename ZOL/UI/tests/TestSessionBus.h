#pragma once

// A private message bus (a dbus-daemon of its own, in a temporary folder) for the tests of the desktop
// services on the session bus.

#include <filesystem>
#include <string>

struct _GDBusConnection;
struct _GDBusInterfaceVTable;
struct _GSubprocess;

class TTestSessionBus
{
public:
    // Available() is false when dbus-daemon cannot start.
    TTestSessionBus();
    ~TTestSessionBus();
    TTestSessionBus(const TTestSessionBus&) = delete;
    TTestSessionBus& operator=(const TTestSessionBus&) = delete;

    [[nodiscard]] bool Available() const noexcept { return FAvailable; }
    [[nodiscard]] const std::string& Address() const noexcept { return FAddress; }
    // A new connection to the bus, nullptr when it does not answer; the caller unrefs it.
    [[nodiscard]] _GDBusConnection* Connect() const;
    // Serves the first interface of AIntrospection at APath through AVTable with AData, and takes the bus
    // name AName for AConnection; false when either fails.
    static bool Serve(_GDBusConnection* AConnection, const char* AIntrospection,
                      const _GDBusInterfaceVTable* AVTable, void* AData, const char* APath,
                      const char* AName);

private:
    std::filesystem::path FFolder;
    std::string FAddress;
    _GSubprocess* FDaemon = nullptr;
    bool FAvailable = false;
};
