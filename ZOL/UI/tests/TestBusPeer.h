#pragma once

// A peer on a private test bus for the notification area's tests: the watcher of the notification area
// or the notification server, with their introspection texts.

#include "TestSessionBus.h"

#include "OS.SessionBus.h"

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A peer on the private bus, served on a bus thread of its own: the notification area's watcher or the
// notification server.
class TFakePeer
{
public:
    TFakePeer(const TTestSessionBus& ABus, const char* AIntrospection, const char* APath, const char* AName)
    {
        FThread.Start([this, &ABus, AIntrospection, APath, AName] {
            FConnection = ABus.Connect();
            static const GDBusInterfaceVTable VTable = {&TFakePeer::MethodCall, nullptr, nullptr, {}};
            FServing = FConnection && TTestSessionBus::Serve(FConnection, AIntrospection, &VTable, this, APath, AName);
            FReady = true;
            FThread.RunLoop();
        });
        while (!FReady)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~TFakePeer()
    {
        FThread.Stop();
        if (FConnection) {
            g_dbus_connection_close_sync(FConnection, nullptr, nullptr);
            g_object_unref(FConnection);
        }
    }
    [[nodiscard]] bool Serving() const { return FServing; }
    // The calls so far: method and first string argument.
    [[nodiscard]] std::vector<std::string> Calls() const
    {
        std::lock_guard Lock(FLock);
        return FCalls;
    }
    void EmitActionInvoked(guint32 AId, const char* AAction) const
    {
        g_dbus_connection_emit_signal(FConnection, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActionInvoked",
                                      g_variant_new("(us)", AId, AAction), nullptr);
        g_dbus_connection_flush_sync(FConnection, nullptr, nullptr);
    }

private:
    static void MethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* AMethod,
                           GVariant* AParameters, GDBusMethodInvocation* AInvocation, gpointer AData)
    {
        auto* Self = static_cast<TFakePeer*>(AData);
        const bool Notify = std::string_view(AMethod) == "Notify";
        std::string Argument;
        const gchar* Text = nullptr;
        g_variant_get_child(AParameters, Notify ? 2 : 0, "&s", &Text);
        Argument = Text;
        if (Notify) {
            g_variant_get_child(AParameters, 3, "&s", &Text);
            Argument += std::string("|") + Text;
        }
        // Noted before the answer: a caller that has the answer finds its call among the calls.
        {
            std::lock_guard Lock(Self->FLock);
            Self->FCalls.push_back(std::string(AMethod) + " " + Argument);
        }
        g_dbus_method_invocation_return_value(AInvocation, Notify ? g_variant_new("(u)", 7u) : nullptr);
    }

    TBusThread FThread;
    GDBusConnection* FConnection = nullptr;
    std::atomic<bool> FReady = false;
    bool FServing = false;
    mutable std::mutex FLock;
    std::vector<std::string> FCalls;
};

inline constexpr const char* SWatcherXml = R"XML(<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
</interface></node>)XML";
inline constexpr const char* SNotificationsXml = R"XML(<node><interface name="org.freedesktop.Notifications">
  <method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
</interface></node>)XML";
