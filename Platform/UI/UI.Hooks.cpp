/*
 * Keeps the hooks of all kinds in one list and runs a kind's hooks from the newest to the oldest.
 * The queue and SendMessage enter through the UIDetail functions, which call the newest live hook;
 * each further hook runs when the one before it calls CallNextHookEx. Hooks may come and go while
 * a chain runs, so removal then just marks a hook, and the outermost call sweeps the marked ones
 * out when it ends.
 */
#include "UI.Hooks.h"

#include "UI.MessageQueue.h"
#include "UI.Windows.h"

#include "RTL.Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace {

struct THook
{
    HHOOK Handle = nullptr;
    Integer Kind = 0;
    HOOKPROC Proc = nullptr;
    bool Live = true;
};

// The hooks of every kind, oldest first, so that hooks installed while a chain runs leave the places of
// the others alone; removed hooks stay (not live) until no chain runs.
struct THooks
{
    // Held by pointer, so a hook stays at its address when an installation during a chain makes
    // the vector grow.
    std::vector<std::unique_ptr<THook>> Chain;
    // The depth of nested calls; CallNextHookEx adds one for each hook it goes on to.
    Integer Running = 0;
    // Starts at 1, as a handle of 0 would look like the null of a failed installation.
    NativeUInt NextHandle = 1;

    // The live hook of AKind installed before the one at ABefore (Chain.size() for the newest).
    THook* Before(Integer AKind, size_t ABefore)
    {
        // Starts just below ABefore and ends after index 0; an ABefore of 0 finds nothing.
        for (size_t I = ABefore; I-- > 0;)
            if (Chain[I]->Live && Chain[I]->Kind == AKind) return Chain[I].get();
        return nullptr;
    }

    LRESULT Call(THook* AHook, Integer ACode, WPARAM AWParam, LPARAM ALParam)
    {
        // The end of the chain answers 0, which for input hooks means that the message is not
        // eaten.
        if (!AHook) return 0;
        ++Running;
        // A destructor does the count and the sweep, so they also happen when the hook throws.
        struct TDone
        {
            THooks& Hooks;
            ~TDone()
            {
                if (--Hooks.Running == 0)
                    std::erase_if(Hooks.Chain, [](const std::unique_ptr<THook>& H) { return !H->Live; });
            }
        } Done{*this};
        return AHook->Proc(ACode, AWParam, ALParam);
    }

    LRESULT CallChain(Integer AKind, Integer ACode, WPARAM AWParam, LPARAM ALParam)
    {
        return Call(Before(AKind, Chain.size()), ACode, AWParam, ALParam);
    }

    [[nodiscard]] bool Has(Integer AKind) const
    {
        return std::any_of(Chain.begin(), Chain.end(),
                           [&](const std::unique_ptr<THook>& H) { return H->Live && H->Kind == AKind; });
    }
};

THooks& Hooks()
{
    static THooks Instance;
    return Instance;
}

[[nodiscard]] bool IsKeyMessage(UINT AMsg)
{
    return AMsg == WM_KEYDOWN || AMsg == WM_KEYUP || AMsg == WM_SYSKEYDOWN || AMsg == WM_SYSKEYUP;
}

[[nodiscard]] bool IsMouseMessage(UINT AMsg)
{
    return (AMsg >= WM_MOUSEFIRST && AMsg <= WM_MOUSELAST) ||
           (AMsg >= WM_NCMOUSEMOVE && AMsg <= WM_NCXBUTTONDBLCLK);
}

} // namespace

HHOOK SetWindowsHookEx(Integer idHook, HOOKPROC lpfn, void*, TThreadID dwThreadId)
{
    // The list has no lock of its own; installing from another thread is refused here.
    if (!UIDetail::IsGUIThread() || (dwThreadId != 0 && dwThreadId != GetCurrentThreadId())) {
        SetLastError(EPERM);
        return nullptr;
    }
    if (!lpfn || (idHook != WH_KEYBOARD && idHook != WH_GETMESSAGE && idHook != WH_CALLWNDPROC &&
                  idHook != WH_MOUSE)) {
        SetLastError(EINVAL);
        return nullptr;
    }
    THooks& H = Hooks();
    auto Hook = std::make_unique<THook>();
    Hook->Handle = reinterpret_cast<HHOOK>(H.NextHandle++);
    Hook->Kind = idHook;
    Hook->Proc = lpfn;
    H.Chain.push_back(std::move(Hook));
    return H.Chain.back()->Handle;
}

bool UnhookWindowsHookEx(HHOOK hhk)
{
    THooks& H = Hooks();
    auto It = std::find_if(H.Chain.begin(), H.Chain.end(), [&](const std::unique_ptr<THook>& Hook) {
        // A hook already removed but not yet swept out counts as unknown, so removing it twice
        // fails.
        return Hook->Handle == hhk && Hook->Live;
    });
    if (It == H.Chain.end()) {
        SetLastError(EINVAL);
        return false;
    }
    (*It)->Live = false;
    // While a chain runs, erasing would destroy a hook that may be executing and shift the places
    // of the others.
    if (H.Running == 0) H.Chain.erase(It);
    return true;
}

LRESULT CallNextHookEx(HHOOK hhk, Integer nCode, WPARAM wParam, LPARAM lParam)
{
    THooks& H = Hooks();
    // Hooks no longer live are found as well, so a hook that has just removed itself can still
    // pass the message on.
    auto It = std::find_if(H.Chain.begin(), H.Chain.end(),
                           [&](const std::unique_ptr<THook>& Hook) { return Hook->Handle == hhk; });
    if (It == H.Chain.end()) return 0;
    // With keyboard hook A, mouse hook B and keyboard hook C installed in that order, C at index 2
    // skips B and goes on to A.
    return H.Call(H.Before((*It)->Kind, size_t(It - H.Chain.begin())), nCode, wParam, lParam);
}

bool UIDetail::InputHooksEat(const MSG& AMsg, bool ARemove)
{
    THooks& H = Hooks();
    const Integer Code = ARemove ? HC_ACTION : HC_NOREMOVE;
    if (IsKeyMessage(AMsg.message) && H.Has(WH_KEYBOARD))
        return H.CallChain(WH_KEYBOARD, Code, AMsg.wParam, AMsg.lParam) != 0;
    if (IsMouseMessage(AMsg.message) && H.Has(WH_MOUSE)) {
        MOUSEHOOKSTRUCTEX Mouse;
        Mouse.pt = AMsg.pt;
        Mouse.hwnd = AMsg.hwnd;
        // The non-client messages lie below WM_MOUSEFIRST and carry their hit-test code in wParam;
        // the others count as client hits.
        Mouse.wHitTestCode = AMsg.message >= WM_MOUSEFIRST ? UINT(HTCLIENT) : UINT(AMsg.wParam);
        if (AMsg.message == WM_MOUSEWHEEL || AMsg.message == WM_MOUSEHWHEEL)
            Mouse.mouseData = Cardinal(AMsg.wParam) & 0xFFFF0000u;
        return H.CallChain(WH_MOUSE, Code, AMsg.message, LPARAM(&Mouse)) != 0;
    }
    return false;
}

void UIDetail::CallGetMessageHooks(MSG& AMsg, bool ARemove)
{
    if (Hooks().Has(WH_GETMESSAGE))
        Hooks().CallChain(WH_GETMESSAGE, HC_ACTION, ARemove ? PM_REMOVE : PM_NOREMOVE, LPARAM(&AMsg));
}

void UIDetail::CallWndProcHooks(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam, bool AFromGUIThread)
{
    if (!Hooks().Has(WH_CALLWNDPROC)) return;
    // Filled from copies of the arguments, so what a hook writes here does not change the message
    // being sent.
    CWPSTRUCT Call{ALParam, AWParam, AMsg, AWnd};
    Hooks().CallChain(WH_CALLWNDPROC, HC_ACTION, AFromGUIThread ? 1 : 0, LPARAM(&Call));
}
