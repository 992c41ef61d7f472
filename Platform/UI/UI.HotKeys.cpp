/*
 * Keeps the list of registered hot keys, each grabbed from the display through the window backend,
 * and posts WM_HOTKEY to the owner when one is pressed. Every entry notes the generation of the
 * backend that grabbed it, because a grab means nothing to a later backend. Such stale entries are
 * dropped before a registration and before a key press is matched.
 */
#include "UI.HotKeys.h"

#include "UI.MessageQueue.h"
#include "UI.Windows.h"

#include "RTL.Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// The modifiers that tell hot keys apart; MOD_NOREPEAT is stored on its own and takes no part in
// the comparison.
inline constexpr UINT SModifiers = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

struct THotKey
{
    HWND Wnd = nullptr;
    Integer Id = 0;
    UINT Modifiers = 0;
    Word Key = 0;
    bool NoRepeat = false;
    // The backend that grabbed it.
    UInt64 Generation = 0;
};

std::vector<THotKey>& HotKeys()
{
    static std::vector<THotKey> List;
    return List;
}

void Release(const THotKey& AHotKey)
{
    // An entry from an earlier generation is not released, as the present backend never grabbed
    // it.
    if (IWindowBackend* Backend = CurrentWindowBackend();
        Backend && AHotKey.Generation == WindowBackendGeneration())
        Backend->UngrabHotKey(AHotKey.Key, AHotKey.Modifiers);
}

// Registrations of an earlier backend hold nothing any more.
void DropStale()
{
    std::erase_if(HotKeys(), [](const THotKey& H) { return H.Generation != WindowBackendGeneration(); });
}

} // namespace

bool RegisterHotKey(HWND hWnd, Integer id, UINT fsModifiers, UINT vk)
{
    if (!UIDetail::IsGUIThread() || !IsWindow(hWnd) || vk == 0 || vk > 0xFF ||
        (fsModifiers & ~(SModifiers | MOD_NOREPEAT))) {
        SetLastError(EINVAL);
        return false;
    }
    DropStale();
    // Comes before the search for duplicates, or registering the same key again under its own id
    // would be refused.
    UnregisterHotKey(hWnd, id);
    const UINT Modifiers = fsModifiers & SModifiers;
    std::vector<THotKey>& List = HotKeys();
    // The program's own list is asked first; the display is asked to grab the key when no entry
    // holds it.
    if (std::any_of(List.begin(), List.end(),
                    [&](const THotKey& H) { return H.Key == vk && H.Modifiers == Modifiers; }) ||
        !WindowBackend().GrabHotKey(Word(vk), Modifiers)) {
        SetLastError(EEXIST);
        return false;
    }
    List.push_back(
        {hWnd, id, Modifiers, Word(vk), (fsModifiers & MOD_NOREPEAT) != 0, WindowBackendGeneration()});
    return true;
}

bool UnregisterHotKey(HWND hWnd, Integer id)
{
    std::vector<THotKey>& List = HotKeys();
    auto It =
        std::find_if(List.begin(), List.end(), [&](const THotKey& H) { return H.Wnd == hWnd && H.Id == id; });
    if (It == List.end()) {
        SetLastError(EINVAL);
        return false;
    }
    Release(*It);
    List.erase(It);
    return true;
}

void UIDetail::HotKeyPressed(const TNativeEvent& AEvent)
{
    DropStale();
    // Posting leaves the handlers to run later, so they cannot change the list during this loop.
    // Ctrl+Alt+K gives modifiers 3 and key 0x4B, so lParam is 0x004B0003.
    for (const THotKey& H : HotKeys())
        if (H.Key == AEvent.VirtualKey && H.Modifiers == AEvent.Modifiers && !(H.NoRepeat && AEvent.Repeat))
            PostMessage(H.Wnd, WM_HOTKEY, WPARAM(H.Id), MAKELPARAM(Integer(H.Modifiers), Integer(H.Key)));
}

void UIDetail::ForgetHotKeys(HWND AWnd)
{
    // The predicate runs once per entry, so each grab of the window is released once, just before
    // its entry goes.
    std::erase_if(HotKeys(), [&](const THotKey& H) {
        if (H.Wnd != AWnd) return false;
        Release(H);
        return true;
    });
}
