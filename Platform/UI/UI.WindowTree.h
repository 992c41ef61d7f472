#pragma once

// The window tree behind the window functions: one record per window, the children of each window and
// the top-level windows in z-order. Only the window layer's units include this header.
//
// Locking: only the GUI thread changes the tree, always under the table's lock; other threads read it
// under the lock (IsWindow, GetWindowRect, PostMessage...). The GUI thread itself may read without the
// lock, since nobody else writes. Nothing is called out (window procedures, the backend) under the lock.
//
// Coordinates: Bounds is the window's rectangle in its parent's client coordinates (screen coordinates
// for a top-level window); Client is the client rectangle in window coordinates.

#include "UI.Messages.h"
#include "UI.WindowBackend.h"

#include "Graphics.Regions.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace UIDetail {

class TUpdateState;
struct TUpdateStateDeleter
{
    void operator()(TUpdateState* AState) const;
};

struct TWindow
{
    HWND Handle = nullptr;
    UnicodeString ClassName;
    Cardinal ClassStyle = 0;
    HCURSOR ClassCursor = nullptr;
    HBRUSH ClassBrush = nullptr;
    UnicodeString Text;
    WNDPROC WndProc = nullptr;
    LONG_PTR UserData = 0;
    LONG_PTR Id = 0;
    Cardinal Style = 0;
    Cardinal ExStyle = 0;
    bool MessageOnly = false;
    bool Destroying = false;

    // Tree
    HWND Parent = nullptr;
    HWND Owner = nullptr;
    // Topmost first.
    std::vector<HWND> Children;

    // Place
    TRect Bounds;
    TRect Client;
    // The placement of a top-level window while it is minimized or maximized.
    TNativeState State = TNativeState::nsNormal;
    TRect NormalBounds;
    bool RestoreToMaximized = false;
    Integer Dpi = 96;

    // Look
    Byte Alpha = 255;
    // SetLayeredWindowAttributes gave the window its opacity: its pixels' alpha does not show.
    bool AlphaByAttributes = false;
    // The window region (window coordinates), when set.
    std::optional<GraphicsDetail::TPixmanRegion> Shape;
    // The desktop's text properties of a top-level window, given to each native window it gets.
    std::map<std::string, std::string> DisplayProperties;
    // WM_SETICON's small and big icons.
    HICON Icons[2] = {};

    // Input: the GC_PAN flags of SetGestureConfig.
    Cardinal GestureConfig = 0;

    // Painting: update region, back buffer and what is to be presented (UI.Painting).
    std::unique_ptr<TUpdateState, TUpdateStateDeleter> Update;

    // The native window of a shown top-level window, 0 while it has none.
    TNativeWindow Native = 0;
    // The native window was made layered (its visual follows the compositor of that moment).
    bool NativeLayered = false;

    [[nodiscard]] bool IsChild() const { return (Style & WS_CHILD) && Parent; }
    [[nodiscard]] bool IsTopLevel() const { return !IsChild() && !MessageOnly; }
    [[nodiscard]] bool HasStyle(Cardinal AStyle) const { return (Style & AStyle) != 0; }
    [[nodiscard]] bool HasExStyle(Cardinal AExStyle) const { return (ExStyle & AExStyle) != 0; }
};

// Never destroyed: other threads may still query or post while the program exits.
class TWindowTable
{
public:
    static TWindowTable& Instance();

    [[nodiscard]] TWindow* Find(HWND AWnd);

    std::mutex Lock;
    // By handle; records stay where they are while others come and go.
    std::unordered_map<HWND, TWindow> Windows;
    // Top-level windows (not message-only), topmost first.
    std::vector<HWND> TopLevels;
    NativeUInt NextHandle = 0x10000;
};

[[nodiscard]] inline TWindow* FindWindowRecord(HWND AWnd)
{
    return TWindowTable::Instance().Find(AWnd);
}

// The siblings list that holds AWnd: its parent's children, or the top-level list.
[[nodiscard]] std::vector<HWND>& SiblingsOf(const TWindow& AWindow);
// The top-level window that AWnd belongs to (AWnd itself for a top-level window).
[[nodiscard]] HWND RootOf(HWND AWnd);
// WS_VISIBLE on the window and every parent.
[[nodiscard]] bool IsShown(const TWindow& AWindow);
// The screen position of the window's top-left corner and of its client area's.
[[nodiscard]] TPoint WindowOrigin(const TWindow& AWindow);
[[nodiscard]] TPoint ClientOrigin(const TWindow& AWindow);
// The window's rectangle in its top-level window's coordinates.
[[nodiscard]] TRect RectInRoot(const TWindow& AWindow);
// The edges the styles put around the client area: 2 pixels for WS_EX_CLIENTEDGE, 1 more for WS_BORDER
// on a child window (a top-level window's frame is the window manager's).
[[nodiscard]] Integer StyleEdgeWidth(const TWindow& AWindow);
// Whether the window shape (when set) holds APoint (window coordinates).
[[nodiscard]] bool ShapeHolds(const TWindow& AWindow, TPoint APoint);
// The window under the screen point, searched from the top-level window AFrom down through the
// top-level windows below it (WM_NCHITTEST, see UI.Input.h); nullptr when none. ACode: the hit-test code.
[[nodiscard]] HWND HitTestFrom(HWND AFrom, TPoint APoint, LRESULT& ACode);
// AWindow and its descendants, parents before children.
void ForEachInTree(HWND AWnd, const std::function<void(TWindow&)>& AProc);

} // namespace UIDetail
