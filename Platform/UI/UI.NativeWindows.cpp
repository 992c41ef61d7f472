/*
 * Keeps the backend's native windows in step with the window records, in both directions.
 * ShowNative makes a native window the first time a top-level window is shown, and the Sync
 * functions then push bounds, stacking, look, state and icon to it, doing nothing for a window
 * that has none. PumpDisplay brings the display's events back and applies them to the records.
 * Bounds and state would echo between the two sides, so a shared flag holds back their outgoing
 * half while a display change is applied.
 */
#include "UI.NativeWindows.h"

#include "UI.AppBars.h"
#include "UI.Cursors.h"
#include "UI.DragDrop.h"
#include "UI.Focus.h"
#include "UI.HotKeys.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Monitors.h"
#include "UI.Painting.h"
#include "UI.SizeMove.h"
#include "UI.Windows.h"

#include <algorithm>
#include <optional>

namespace UIDetail {

namespace {

// Set while a change that the display made is applied, so that it is not sent back.
bool FromDisplay = false;

// Holds FromDisplay for a scope, so that it is cleared on every way out. Leaving a scope clears
// the flag outright rather than restoring it, so scopes must not be nested.
class TFromDisplay
{
public:
    TFromDisplay() { FromDisplay = true; }
    ~TFromDisplay() { FromDisplay = false; }
    TFromDisplay(const TFromDisplay&) = delete;
    TFromDisplay& operator=(const TFromDisplay&) = delete;
};

// The native windows in the order last given to the backend, topmost first.
std::vector<TNativeWindow>& SyncedStack()
{
    // Belongs to SyncNativeStack, which compares against it; DestroyNative must take windows out
    // of it.
    static std::vector<TNativeWindow> Stack;
    return Stack;
}

TNativeWindow OwnerNative(const TWindow& AWindow)
{
    // An owner that has never been shown has no native window yet, and the answer is 0 as for no
    // owner.
    const TWindow* Owner = FindWindowRecord(AWindow.Owner);
    return Owner ? Owner->Native : 0;
}

void ApplyConfigure(HWND AWnd, const TRect& ABounds)
{
    TRect Current;
    // A report of the place the window already has, such as the echo of its own move, ends here.
    if (!GetWindowRect(AWnd, Current) || Current == ABounds) return;
    // During the window manager's move the window may change the place, which then goes back to it.
    TRect Bounds = ABounds;
    // With the flag set, SyncNativeBounds sends nothing, which is right when the display's place
    // is taken as it is. When the window altered the place, the flag stays clear so that the
    // altered bounds reach the display. The guard is optional because it must last through
    // SetWindowPos yet exist in only one of the cases.
    const bool Changed = SizeMoveStep(AWnd, Bounds) && Bounds != ABounds;
    std::optional<TFromDisplay> Guard;
    if (!Changed) Guard.emplace();
    SetWindowPos(AWnd, nullptr, Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void ApplyState(HWND AWnd, TNativeState AState)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    if (!Window || Window->State == AState) return;
    // Keeps SyncNativeState from sending the state back to the display it came from.
    TFromDisplay Guard;
    ShowWindow(AWnd, AState == TNativeState::nsMinimized   ? SW_SHOWMINNOACTIVE
                     : AState == TNativeState::nsMaximized ? SW_MAXIMIZE
                                                           : SW_RESTORE);
}

// The window is gone from the display: it closes as if the user had asked, and what still lives
// afterwards is destroyed, since nothing of it shows any more.
void NativeDestroyedOutside(HWND AWnd)
{
    // Clearing the native handle first means that whatever the WM_CLOSE handler changes is no
    // longer sent to the vanished window.
    DestroyNative(AWnd);
    SendMessage(AWnd, WM_CLOSE, 0, 0);
    // The handler may have refused to close or only hidden the window, or it may have destroyed it
    // already.
    if (IsWindow(AWnd)) DestroyWindow(AWnd);
}

void DisplayChanged()
{
    // Walks a copy, since the handlers may create or destroy windows. For the same reason the
    // handle is checked again after CheckWindowDpi, which may send a message of its own.
    for (HWND W : std::vector<HWND>(TWindowTable::Instance().TopLevels)) {
        CheckWindowDpi(W);
        if (IsWindow(W)) SendMessage(W, WM_DISPLAYCHANGE, 32, 0);
    }
}

} // namespace

TNativeKind NativeKindOf(const TWindow& AWindow)
{
    if (AWindow.HasExStyle(WS_EX_TRANSPARENT)) return TNativeKind::nkDragImage;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is compared: a
    // window with WS_BORDER alone still counts as captionless.
    const bool Captionless = (AWindow.Style & WS_CAPTION) != WS_CAPTION;
    if (!AWindow.HasStyle(WS_POPUP) || !Captionless) return TNativeKind::nkNormal;
    // A sizing frame is the user's to drag: such a window is managed, never a popup.
    if (AWindow.HasExStyle(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE) && !AWindow.HasExStyle(WS_EX_APPWINDOW) &&
        !AWindow.HasStyle(WS_THICKFRAME))
        return TNativeKind::nkPopup;
    return TNativeKind::nkBorderless;
}

void ShowNative(HWND AWnd, bool AActivate)
{
    TWindow* Window = FindWindowRecord(AWnd);
    if (!Window || !Window->IsTopLevel()) return;
    IWindowBackend& Backend = WindowBackend();
    if (!Window->Native) {
        TNativeWindowParams Params;
        Params.Wnd = AWnd;
        Params.Kind = NativeKindOf(*Window);
        TRect Bounds;
        GetWindowRect(AWnd, Bounds);
        Params.Bounds = Bounds;
        Params.Title = Window->Text;
        Params.ClassName = Window->ClassName;
        Params.Owner = OwnerNative(*Window);
        // A window whose alpha comes from attributes is made as an ordinary one; SyncNativeLook
        // gives it its Alpha as an opacity instead.
        Params.Layered = Window->HasExStyle(WS_EX_LAYERED) && !Window->AlphaByAttributes;
        Params.Topmost = Window->HasExStyle(WS_EX_TOPMOST);
        // WS_EX_APPWINDOW forces a taskbar entry; otherwise only unowned windows that aren't tool
        // windows get one. SyncNativeLook repeats this rule, so change both together.
        Params.InTaskbar =
            Window->HasExStyle(WS_EX_APPWINDOW) || (!Window->Owner && !Window->HasExStyle(WS_EX_TOOLWINDOW));
        Params.DropShadow = (Window->ClassStyle & CS_DROPSHADOW) != 0;
        Params.Sizeable = Window->HasStyle(WS_THICKFRAME);
        Params.Minimizable = Window->HasStyle(WS_MINIMIZEBOX);
        Params.Maximizable = Window->HasStyle(WS_MAXIMIZEBOX);
        const TNativeWindow Native = Backend.CreateNativeWindow(Params);
        {
            // The lock covers just the writes to the record, not the calls into the backend.
            // NativeLayered records how the window was really made, which CompositorChanged relies
            // on.
            std::lock_guard Lock(TWindowTable::Instance().Lock);
            Window->Native = Native;
            Window->NativeLayered = Params.Layered;
        }
        // Set without a WM_DPICHANGED, as the starting value that CheckWindowDpi later compares
        // with and divides by.
        Window->Dpi = Integer(GetDpiForWindow(AWnd));
        SyncNativeLook(AWnd);
        // The record keeps the properties, so a native window made again by RecreateNative gets
        // them back.
        for (const auto& [Name, Value] : Window->DisplayProperties)
            Backend.SetNativeProperty(Native, Name, Value);
        SyncNativeIcon(AWnd);
        SyncNativeAppBar(AWnd);
        if (Window->State != TNativeState::nsNormal) SyncNativeState(AWnd);
        RootResized(AWnd);
        InvalidateTree(AWnd, true, true);
    }
    // Comes after the look, icon and state are set, so that the window doesn't first appear
    // without them.
    Backend.ShowNativeWindow(Window->Native, true, AActivate);
    SyncNativeStack();
    // A capture held while the native window was made again holds on the new one.
    if (const HWND Capture = GetCapture(); Capture && (Capture == AWnd || IsChild(AWnd, Capture)))
        Backend.GrabPointer(Window->Native);
}

void HideNative(HWND AWnd)
{
    // The native window is only hidden, not destroyed, so the next ShowNative reuses it.
    if (const TWindow* Window = FindWindowRecord(AWnd); Window && Window->Native)
        WindowBackend().ShowNativeWindow(Window->Native, false, false);
}

void DestroyNative(HWND AWnd)
{
    TWindow* Window = FindWindowRecord(AWnd);
    if (!Window || !Window->Native) return;
    // The handle is copied because the record is cleared before the backend destroys the window;
    // from then on the Sync functions leave it alone.
    const TNativeWindow Native = Window->Native;
    {
        std::lock_guard Lock(TWindowTable::Instance().Lock);
        Window->Native = 0;
    }
    ForgetBuffer(AWnd);
    // Without this the next SyncNativeStack would compare against a window that is gone.
    std::erase(SyncedStack(), Native);
    WindowBackend().DestroyNativeWindow(Native);
}

void RecreateNative(HWND AWnd)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    if (!Window || !Window->Native) return;
    // Read before the old native window goes, since losing it may change the active window.
    const bool Active = GetActiveWindow() == AWnd;
    DestroyNative(AWnd);
    // A hidden window stays without a native one until ShowNative is next called for it.
    if (Window->HasStyle(WS_VISIBLE)) ShowNative(AWnd, Active);
}

void SyncNativeBounds(HWND AWnd)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    // While a display change is applied the display already has these bounds; sending them back
    // could fight with a move still going on.
    if (FromDisplay || !Window || !Window->Native) return;
    WindowBackend().SetNativeBounds(Window->Native, Window->Bounds);
}

void SyncNativeStack()
{
    std::vector<TNativeWindow> Stack;
    for (HWND W : TWindowTable::Instance().TopLevels)
        if (const TWindow* Window = FindWindowRecord(W); Window && Window->Native)
            Stack.push_back(Window->Native);
    std::vector<TNativeWindow>& Synced = SyncedStack();
    if (Stack == Synced) return;
    // The windows that keep their order are the longest run of the new order that the old one holds
    // (new windows are in none); every other window goes right below the one above it, so that raising
    // one window is one request, not one per window below it.
    std::vector<size_t> Tails, Before(Stack.size(), size_t(-1));
    // Place is each window's index in the old order, or -1 for a new one. A run that keeps its
    // order is thus a rising run of places.
    std::vector<ptrdiff_t> Place(Stack.size());
    for (size_t I = 0; I < Stack.size(); ++I) {
        const auto Old = std::find(Synced.begin(), Synced.end(), Stack[I]);
        Place[I] = Old == Synced.end() ? -1 : Old - Synced.begin();
        if (Place[I] < 0) continue;
        // Tails[K] is the window with the lowest place that ends a rising run of K + 1 windows, so
        // places in Tails rise and can be searched by halves. Before links each window to the one
        // preceding it in its run.
        const auto At = std::lower_bound(Tails.begin(), Tails.end(), Place[I],
                                         [&](size_t Tail, ptrdiff_t AValue) { return Place[Tail] < AValue; });
        if (At != Tails.begin()) Before[I] = *(At - 1);
        if (At == Tails.end())
            Tails.push_back(I);
        else
            *At = I;
    }
    // Follows the links back from the end of the longest run. Old order A B C D and new order C A
    // B D give places 2 0 1 3; the walk marks D, B and A, and only C is restacked. If all windows
    // are new, Tails is empty and none is marked.
    std::vector<bool> Kept(Stack.size(), false);
    for (size_t I = Tails.empty() ? size_t(-1) : Tails.back(); I != size_t(-1); I = Before[I])
        Kept[I] = true;
    IWindowBackend& Backend = WindowBackend();
    // Going from the top down, the window above is already in its place when the next is put below
    // it; 0 stands for no window above.
    for (size_t I = 0; I < Stack.size(); ++I)
        if (!Kept[I]) Backend.RestackNativeWindow(Stack[I], I == 0 ? 0 : Stack[I - 1]);
    Synced = Stack;
}

void SyncNativeLook(HWND AWnd)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    if (!Window || !Window->Native) return;
    IWindowBackend& Backend = WindowBackend();
    Backend.SetNativeTitle(Window->Native, Window->Text);
    Backend.SetNativeTaskbar(Window->Native, Window->HasExStyle(WS_EX_APPWINDOW) ||
                                                 (!Window->Owner && !Window->HasExStyle(WS_EX_TOOLWINDOW)));
    Backend.SetNativeTopmost(Window->Native, Window->HasExStyle(WS_EX_TOPMOST));
    // Sending 255 for a window that isn't layered makes it opaque again after the style is taken
    // away.
    Backend.SetNativeOpacity(Window->Native, Window->HasExStyle(WS_EX_LAYERED) ? Window->Alpha : 255);
    Backend.SetNativeInputTransparent(Window->Native, Window->HasExStyle(WS_EX_TRANSPARENT));
    // A null shape means no shape at all, which differs from a region without boxes: that one
    // sends an empty list.
    if (!Window->Shape) {
        Backend.SetNativeShape(Window->Native, nullptr);
        return;
    }
    std::vector<TRect> Shape;
    for (const pixman_box32_t& B : Window->Shape->Boxes())
        Shape.push_back(Rect(B.x1, B.y1, B.x2, B.y2));
    Backend.SetNativeShape(Window->Native, &Shape);
}

void SyncNativeState(HWND AWnd)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    if (FromDisplay || !Window || !Window->Native) return;
    WindowBackend().SetNativeState(Window->Native, Window->State);
}

void SyncNativeIcon(HWND AWnd)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    if (!Window || !Window->Native) return;
    std::vector<TPixelBuffer> Images;
    // The big icon goes first, and the small one is left out when its Bits equal the first
    // image's. With no icons the empty list is still sent, which replaces any earlier ones.
    for (HICON Icon : {Window->Icons[ICON_BIG], Window->Icons[ICON_SMALL]})
        if (const std::optional<TPixelBuffer> Image = IconImage(Icon);
            Image && (Images.empty() || Images.front().Bits != Image->Bits))
            Images.push_back(*Image);
    WindowBackend().SetNativeIcon(Window->Native, Images);
}

// Layered windows take the visual the compositor now allows, and every top-level window is told.
void CompositorChanged()
{
    for (HWND W : std::vector<HWND>(TWindowTable::Instance().TopLevels)) {
        const TWindow* Window = FindWindowRecord(W);
        if (!Window) continue;
        // Only native windows made as layered depend on the compositor's visual, and that is fixed
        // at creation, so they are made again.
        if (Window->NativeLayered) RecreateNative(W);
        PostMessage(W, WM_DWMCOMPOSITIONCHANGED, 0, 0);
    }
}

bool PumpDisplay()
{
    IWindowBackend* Backend = CurrentWindowBackend();
    if (!Backend) return false;
    std::vector<TNativeEvent> Events;
    Backend->Pump(Events);
    for (TNativeEvent E : Events) {
        // The events were collected before any was handled, so the handler of an earlier one may
        // have destroyed the window that a later one names.
        if (E.Wnd && !IsWindow(E.Wnd)) {
            // Input for a window that went still moves the key state.
            if (E.Kind != TNativeEvent::TKind::neKeyDown && E.Kind != TNativeEvent::TKind::neKeyUp &&
                E.Kind != TNativeEvent::TKind::neButtonDown && E.Kind != TNativeEvent::TKind::neButtonUp)
                continue;
            E.Wnd = nullptr;
        }
        switch (E.Kind) {
        case TNativeEvent::TKind::neExpose:
            NativeExposed(E.Wnd, E.Area);
            break;
        case TNativeEvent::TKind::neConfigure:
            ApplyConfigure(E.Wnd, E.Area);
            break;
        case TNativeEvent::TKind::neStateChange:
            ApplyState(E.Wnd, E.State);
            break;
        case TNativeEvent::TKind::neClose:
            // Posted, so the window closes when its message loop gets to it and not in the middle
            // of this walk.
            PostMessage(E.Wnd, WM_CLOSE, 0, 0);
            break;
        case TNativeEvent::TKind::neHotKey:
            HotKeyPressed(E);
            break;
        case TNativeEvent::TKind::neDestroyed:
            NativeDestroyedOutside(E.Wnd);
            break;
        case TNativeEvent::TKind::neFocus:
            DisplayFocusChanged(E.Wnd);
            break;
        case TNativeEvent::TKind::neDisplayChange:
            DisplayChanged();
            break;
        case TNativeEvent::TKind::neCompositorChange:
            CompositorChanged();
            break;
        case TNativeEvent::TKind::neTrayHostChange:
            // By this registered message programs learn that the tray is new and add their icons
            // again.
            PostMessage(HWND_BROADCAST, RegisterWindowMessage(u"TaskbarCreated"), 0, 0);
            break;
        case TNativeEvent::TKind::neDragOver:
        case TNativeEvent::TKind::neDragLeave:
        case TNativeEvent::TKind::neDrop:
            ExternalDrag(E);
            break;
        default:
            QueueInput(E);
            break;
        }
    }
    // True when any events came in, even if all of them were dropped for dead windows.
    return !Events.empty();
}

} // namespace UIDetail
