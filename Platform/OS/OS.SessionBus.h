#pragma once

// The user's D-Bus session bus, for the desktop services that live on it (the desktop portal, the
// dock's launcher entries). GDBus types are declared here without the GIO headers.

#include <functional>
#include <string>
#include <thread>

struct _GCancellable;
struct _GDBusConnection;
struct _GMainContext;
struct _GMainLoop;

// $DBUS_SESSION_BUS_ADDRESS, else the socket $XDG_RUNTIME_DIR/bus when it exists; empty when the user
// has no session bus. No bus is ever started.
[[nodiscard]] std::string SessionBusAddress();

// A new message-bus connection to ABusAddress (empty: the session bus) that does not end the process when
// it closes; nullptr when there is no bus or it does not answer. The caller unrefs it.
[[nodiscard]] _GDBusConnection* ConnectToBus(const std::string& ABusAddress, _GCancellable* ACancellable);

// A thread with a main context of its own, on which bus calls wait and signal handlers run.
class TBusThread final
{
public:
    TBusThread();
    // Stop.
    ~TBusThread();
    TBusThread(const TBusThread&) = delete;
    TBusThread& operator=(const TBusThread&) = delete;

    // Runs ABody on the thread, with the thread's context as its default context.
    void Start(std::function<void()> ABody);
    // Cancels the waits of Cancellable, ends RunLoop (also one that has not begun) and waits for the
    // thread.
    void Stop();
    // On the thread: serves the context until Quit or Stop.
    void RunLoop();
    void Quit();
    [[nodiscard]] _GCancellable* Cancellable() const noexcept { return FCancellable; }

private:
    _GMainContext* FContext;
    _GMainLoop* FLoop;
    _GCancellable* FCancellable;
    std::thread FThread;
};
