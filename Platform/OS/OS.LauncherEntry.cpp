/*
 * Sends the program's progress and urgent state as D-Bus signals over a connection opened in the
 * constructor and held until destruction. If that connection is null, updates and cleanup do
 * nothing.
 */
#include "OS.LauncherEntry.h"

#include "OS.SessionBus.h"

#include <gio/gio.h>

#include <algorithm>
#include <functional>

namespace {

constexpr const char* SInterface = "com.canonical.Unity.LauncherEntry";

} // namespace

TLauncherEntry::TLauncherEntry(std::string ADesktopId, const std::string& ABusAddress)
    : FAppUri("application://" + ADesktopId), FConnection(ConnectToBus(ABusAddress, nullptr))
{}

TLauncherEntry::~TLauncherEntry()
{
    if (!FConnection) return;
    // Emitting only queues a signal, so the flush must come before the close or the last update
    // could be lost.
    g_dbus_connection_flush_sync(FConnection, nullptr, nullptr);
    g_dbus_connection_close_sync(FConnection, nullptr, nullptr);
    g_object_unref(FConnection);
}

bool TLauncherEntry::Connected() const noexcept
{
    return FConnection != nullptr;
}

void TLauncherEntry::Update(bool AProgressVisible, double AProgress, bool AUrgent)
{
    if (!FConnection) return;
    GVariantBuilder Properties;
    g_variant_builder_init(&Properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&Properties, "{sv}", "progress-visible", g_variant_new_boolean(AProgressVisible));
    g_variant_builder_add(&Properties, "{sv}", "progress",
                          g_variant_new_double(std::clamp(AProgress, 0.0, 1.0)));
    g_variant_builder_add(&Properties, "{sv}", "urgent", g_variant_new_boolean(AUrgent));
    // An object path allows only letters, digits, "_" and "/", so the URI, with its ":" and ".",
    // goes in as a decimal hash.
    const std::string Path =
        "/com/canonical/unity/launcherentry/" + std::to_string(std::hash<std::string>{}(FAppUri));
    // No destination name makes this a broadcast. Building the tuple uses up Properties, and the
    // call takes over the floating variant, so neither is freed here.
    g_dbus_connection_emit_signal(FConnection, nullptr, Path.c_str(), SInterface, "Update",
                                  g_variant_new("(sa{sv})", FAppUri.c_str(), &Properties), nullptr);
}
