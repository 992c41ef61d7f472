#include "UI.Windows.h"

#include "UI.MessageQueue.h"
#include "UI.Timers.h"

#include "RTL.Exceptions.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

struct TClassEntry
{
    WNDCLASS Class;
    Integer Windows = 0;
};

struct TWindow
{
    UnicodeString ClassName;
    UnicodeString Text;
    WNDPROC WndProc;
    LONG_PTR UserData = 0;
    bool MessageOnly;
    TRect Bounds;
    bool Destroying = false;
};

// Never destroyed: other threads may still query or post while the program exits.
struct TWindowTable
{
    static TWindowTable& Instance()
    {
        static auto* Table = new TWindowTable;
        return *Table;
    }

    TWindow* Find(HWND Wnd)
    {
        auto It = Windows.find(Wnd);
        return It == Windows.end() ? nullptr : &It->second;
    }

    std::mutex Lock;
    // By upper-case name.
    std::map<UnicodeString, TClassEntry> Classes;
    // By handle, which is also the order of creation.
    std::map<HWND, TWindow> Windows;
    NativeUInt NextHandle = 0x10000;
};

template <class T> T Fail(int ACode, T AResult = T())
{
    SetLastError(ACode);
    return AResult;
}

// Runs AQuery on the window under the table's lock; AFailed (and EINVAL) for an invalid window.
template <class T, class TQuery> T WithWindow(HWND AWnd, T AFailed, TQuery AQuery)
{
    TWindowTable& Table = TWindowTable::Instance();
    std::lock_guard Lock(Table.Lock);
    TWindow* Window = Table.Find(AWnd);
    return Window ? AQuery(*Window) : Fail(EINVAL, AFailed);
}

// The window's end, also when its WM_DESTROY handler raises.
class TWindowEnd
{
public:
    explicit TWindowEnd(HWND AWnd) : FWnd(AWnd) {}
    ~TWindowEnd()
    {
        TWindowTable& Table = TWindowTable::Instance();
        {
            std::lock_guard Lock(Table.Lock);
            auto It = Table.Windows.find(FWnd);
            --Table.Classes[UpperCase(It->second.ClassName)].Windows;
            Table.Windows.erase(It);
        }
        UIDetail::KillWindowTimers(FWnd);
        UIDetail::ForgetWindow(FWnd);
    }
    TWindowEnd(const TWindowEnd&) = delete;
    TWindowEnd& operator=(const TWindowEnd&) = delete;

private:
    HWND FWnd;
};

} // namespace

// Window classes

ATOM RegisterClass(const WNDCLASS& AClass)
{
    if (AClass.lpszClassName.empty() || !AClass.lpfnWndProc) return Fail<ATOM>(EINVAL);
    TWindowTable& Table = TWindowTable::Instance();
    std::lock_guard Lock(Table.Lock);
    if (!Table.Classes.try_emplace(UpperCase(AClass.lpszClassName), TClassEntry{AClass}).second)
        return Fail<ATOM>(EEXIST);
    // Atoms are not used to name classes here; any non-zero value reports success.
    return ATOM(std::max<size_t>(1, Table.Classes.size() & 0xFFFF));
}

bool UnregisterClass(UnicodeStringView AClassName)
{
    TWindowTable& Table = TWindowTable::Instance();
    std::lock_guard Lock(Table.Lock);
    auto It = Table.Classes.find(UpperCase(AClassName));
    if (It == Table.Classes.end()) return Fail(EINVAL, false);
    if (It->second.Windows > 0) return Fail(EBUSY, false);
    Table.Classes.erase(It);
    return true;
}

bool GetClassInfo(UnicodeStringView AClassName, WNDCLASS& AClass)
{
    TWindowTable& Table = TWindowTable::Instance();
    std::lock_guard Lock(Table.Lock);
    auto It = Table.Classes.find(UpperCase(AClassName));
    if (It == Table.Classes.end()) return Fail(EINVAL, false);
    AClass = It->second.Class;
    return true;
}

// Windows

HWND CreateWindowEx(Cardinal dwExStyle, UnicodeStringView lpClassName, UnicodeStringView lpWindowName,
                    Cardinal dwStyle, Integer X, Integer Y, Integer nWidth, Integer nHeight, HWND hWndParent,
                    void* lpParam)
{
    if (!UIDetail::IsGUIThread()) return Fail<HWND>(EPERM);
    if (hWndParent && hWndParent != HWND_MESSAGE) return Fail<HWND>(EINVAL);
    TWindowTable& Table = TWindowTable::Instance();
    HWND Wnd;
    UnicodeString ClassName;
    {
        std::lock_guard Lock(Table.Lock);
        auto It = Table.Classes.find(UpperCase(lpClassName));
        if (It == Table.Classes.end()) return Fail<HWND>(EINVAL);
        ++It->second.Windows;
        ClassName = It->second.Class.lpszClassName;
        Wnd = reinterpret_cast<HWND>(Table.NextHandle++);
        Table.Windows.emplace(Wnd,
                              TWindow{ClassName, UnicodeString(lpWindowName), It->second.Class.lpfnWndProc, 0,
                                      hWndParent == HWND_MESSAGE, Bounds(X, Y, nWidth, nHeight)});
    }
    const UnicodeString Name(lpWindowName);
    CREATESTRUCT Create{lpParam, hWndParent,   nHeight,           nWidth,   Y, X,
                        dwStyle, Name.c_str(), ClassName.c_str(), dwExStyle};
    LRESULT Answer;
    try {
        Answer = SendMessage(Wnd, WM_CREATE, 0, LPARAM(&Create));
    } catch (...) {
        DestroyWindow(Wnd);
        throw;
    }
    if (Answer != -1) return Wnd;
    DestroyWindow(Wnd);
    return Fail<HWND>(ECANCELED);
}

bool DestroyWindow(HWND hWnd)
{
    if (!UIDetail::IsGUIThread()) return Fail(EPERM, false);
    {
        TWindowTable& Table = TWindowTable::Instance();
        std::lock_guard Lock(Table.Lock);
        TWindow* Window = Table.Find(hWnd);
        if (!Window) return Fail(EINVAL, false);
        // Destroyed from its own WM_DESTROY handler: already on its way.
        if (Window->Destroying) return true;
        Window->Destroying = true;
    }
    TWindowEnd End(hWnd);
    SendMessage(hWnd, WM_DESTROY, 0, 0);
    return true;
}

bool IsWindow(HWND hWnd)
{
    TWindowTable& Table = TWindowTable::Instance();
    std::lock_guard Lock(Table.Lock);
    return Table.Find(hWnd) != nullptr;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, Integer nIndex)
{
    return WithWindow(hWnd, LONG_PTR(0), [&](TWindow& W) {
        switch (nIndex) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(W.WndProc);
        case GWLP_USERDATA:
            return W.UserData;
        default:
            return Fail(EINVAL, LONG_PTR(0));
        }
    });
}

LONG_PTR SetWindowLongPtr(HWND hWnd, Integer nIndex, LONG_PTR dwNewLong)
{
    return WithWindow(hWnd, LONG_PTR(0), [&](TWindow& W) {
        switch (nIndex) {
        case GWLP_WNDPROC:
            if (!dwNewLong) return Fail(EINVAL, LONG_PTR(0));
            return reinterpret_cast<LONG_PTR>(std::exchange(W.WndProc, reinterpret_cast<WNDPROC>(dwNewLong)));
        case GWLP_USERDATA:
            return std::exchange(W.UserData, dwNewLong);
        default:
            return Fail(EINVAL, LONG_PTR(0));
        }
    });
}

LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM, LPARAM)
{
    if (Msg == WM_CLOSE) DestroyWindow(hWnd);
    return 0;
}

// Queries

Integer GetClassName(HWND hWnd, Char* lpClassName, Integer nMaxCount)
{
    if (!lpClassName || nMaxCount <= 0) return Fail(EINVAL, 0);
    return WithWindow(hWnd, 0, [&](TWindow& W) {
        const Integer Count = std::min(Integer(W.ClassName.size()), nMaxCount - 1);
        std::copy_n(W.ClassName.data(), Count, lpClassName);
        lpClassName[Count] = 0;
        return Count;
    });
}

HWND FindWindow(const Char* lpClassName, const Char* lpWindowName)
{
    TWindowTable& Table = TWindowTable::Instance();
    std::lock_guard Lock(Table.Lock);
    for (const auto& [Wnd, W] : Table.Windows) {
        if (W.MessageOnly) continue;
        if (lpClassName && !SameText(W.ClassName, lpClassName)) continue;
        if (lpWindowName && W.Text != lpWindowName) continue;
        return Wnd;
    }
    return nullptr;
}

bool GetWindowRect(HWND hWnd, TRect& lpRect)
{
    return WithWindow(hWnd, false, [&](TWindow& W) {
        lpRect = W.Bounds;
        return true;
    });
}

TThreadID GetWindowThreadProcessId(HWND hWnd, Cardinal* lpdwProcessId)
{
    if (!IsWindow(hWnd)) return 0;
    if (lpdwProcessId) *lpdwProcessId = Cardinal(getpid());
    return MainThreadID();
}

bool UIDetail::IsGUIThread()
{
    return GetCurrentThreadId() == MainThreadID();
}
