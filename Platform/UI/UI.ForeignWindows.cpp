/*
 * Gives other programs' top-level windows handles and remembers what the last listing found. On
 * the GUI thread ForeignWindows asks the backend, matches the answer against the handles given
 * before and stores the result. Other threads, and FindForeignWindow on any thread, read that
 * stored result under the same lock.
 */
#include "UI.ForeignWindows.h"

#include "UI.Windows.h"

#include <map>
#include <mutex>
#include <utility>

namespace UIDetail {

namespace {

// Handles of this range never meet the window table's own.
constexpr NativeUInt FirstForeignHandle = NativeUInt(1) << 40;

struct TForeignTable
{
    std::mutex Lock;
    UInt64 Generation = 0;
    std::map<TNativeWindow, HWND> Handles;
    std::vector<TForeignRecord> Seen;
    NativeUInt NextHandle = FirstForeignHandle;
};

TForeignTable& Table()
{
    // Never deleted, so a thread still running during static destruction finds the lock intact.
    static auto* Instance = new TForeignTable;
    return *Instance;
}

} // namespace

std::vector<TForeignRecord> ForeignWindows()
{
    TForeignTable& T = Table();
    if (!IsGUIThread()) {
        std::lock_guard Lock(T.Lock);
        return T.Seen;
    }
    // Asked before locking, so readers don't wait for the display.
    const std::vector<TForeignWindow> Listed = WindowBackend().ForeignWindows();
    std::lock_guard Lock(T.Lock);
    if (T.Generation != WindowBackendGeneration()) {
        T.Generation = WindowBackendGeneration();
        // Native windows of another backend must not inherit these handles; NextHandle runs on, so
        // no old handle is given out again.
        T.Handles.clear();
    }
    std::map<TNativeWindow, HWND> Handles;
    T.Seen.clear();
    for (const TForeignWindow& W : Listed) {
        auto It = T.Handles.find(W.Window);
        const HWND Handle = It != T.Handles.end()
                                ? It->second
                                : reinterpret_cast<HWND>(std::exchange(T.NextHandle, T.NextHandle + 1));
        Handles[W.Window] = Handle;
        T.Seen.push_back({Handle, W.ClassName, W.Title, W.ProcessId});
    }
    // Windows that went away lose their handles.
    T.Handles = std::move(Handles);
    return T.Seen;
}

bool FindForeignWindow(HWND AWnd, TForeignRecord& ARecord)
{
    if (NativeUInt(AWnd) < FirstForeignHandle) return false;
    TForeignTable& T = Table();
    std::lock_guard Lock(T.Lock);
    for (const TForeignRecord& R : T.Seen)
        if (R.Handle == AWnd) {
            ARecord = R;
            return true;
        }
    return false;
}

} // namespace UIDetail
