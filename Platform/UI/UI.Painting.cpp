/*
 * Keeps what each window still has to paint, gives out contexts that draw into a top-level
 * window's back buffer, and hands the drawn parts of that buffer to the display. Invalidating adds
 * to a window's update region and marks its parents; TakePaint follows these marks down to a
 * window and makes its WM_PAINT. BeginPaint then empties the region and returns a context limited
 * to what was in it. Giving a context back only adds its reach to the top-level window's dirty
 * region, which Present later sends to the backend. Messages sent on the way may destroy windows,
 * so records are looked up again by handle after many of them.
 */
#include "UI.Painting.h"

#include "UI.MessageQueue.h"
#include "UI.NativeWindows.h"
#include "UI.Timers.h"
#include "UI.WindowTree.h"
#include "UI.Windows.h"

#include "Graphics.Brushes.h"
#include "Graphics.Colors.h"
#include "Graphics.DC.h"
#include "Graphics.Drawing.h"

#include "RTL.Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace UIDetail;
using GraphicsDetail::TPixmanRegion;

// Made by StateOf when a window first has something to record, so a null TWindow::Update means
// that nothing is pending in the window or below it. The buffer fields are filled for top-level
// windows only, by RootResized.
class UIDetail::TUpdateState
{
public:
    // Client coordinates.
    TPixmanRegion Update;
    // The background is due for erasing. It goes with the update region: ValidateWindow clears it
    // once the region is empty.
    bool Erase = false;
    // WM_PAINT is wanted even with an empty update region (RDW_INTERNALPAINT).
    bool Internal = false;
    // The frame is due: BeginPaint sends WM_NCPAINT for it before it deals with the client area.
    bool Frame = false;
    // Set by WM_SETREDRAW. It counts for the whole subtree, as RedrawOff looks at the parents too.
    bool RedrawOff = false;
    // Some window below may need painting: the search for WM_PAINT looks only into such subtrees.
    bool ChildrenNeedPaint = false;
    // A top-level window's back buffer and what of it is to be presented (window coordinates).
    std::vector<uint32_t> Bits;
    // The size Bits was made for, in pixels. Rows follow each other without padding, so pixel (X,
    // Y) is Bits[Y * Width + X].
    Integer Width = 0;
    Integer Height = 0;
    TPixmanRegion Dirty;
};

void UIDetail::TUpdateStateDeleter::operator()(TUpdateState* AState) const
{
    // Has to stand where TUpdateState is complete: the header can only name the type, and deleting
    // an incomplete type would not run its destructor.
    delete AState;
}

namespace {

// A context given out by BeginPaint or GetDCEx: the window it draws on and what of the buffer it
// reaches (top-level window coordinates).
struct TWindowDC
{
    // Handles, not pointers: the windows may be destroyed while the context is out, and FreeDC
    // looks the top-level window up again.
    HWND Wnd;
    HWND Root;
    TPixmanRegion Reach;
    // The clip region passed to GetDCEx; it belongs to the context and is deleted with it.
    HRGN OwnedClip = nullptr;
};

// The contexts of MakeDC that have not been given back. Being listed here is how FreeDC tells them
// from other contexts.
std::map<HDC, TWindowDC>& WindowDCs()
{
    static std::map<HDC, TWindowDC> Map;
    return Map;
}

[[nodiscard]] TRect ClientRectOf(const TWindow& AWindow)
{
    return Rect(0, 0, AWindow.Client.Width(), AWindow.Client.Height());
}

// The window's client rectangle in its top-level window's coordinates.
[[nodiscard]] TRect ClientInRoot(const TWindow& AWindow)
{
    // TWindow::Client counts from the window's own corner, so both offsets are added: a window at
    // (100, 50) in its top-level window with its client area at (2, 2) gives a rectangle starting
    // at (102, 52).
    TRect R = ClientRectOf(AWindow);
    const TRect Whole = RectInRoot(AWindow);
    R.Offset(Whole.Left + AWindow.Client.Left, Whole.Top + AWindow.Client.Top);
    return R;
}

// Creates the state if there is none, so it is for code that writes; code that only reads tests
// Update for null instead.
TUpdateState& StateOf(TWindow& AWindow)
{
    if (!AWindow.Update) AWindow.Update.reset(new TUpdateState);
    return *AWindow.Update;
}

// The window has something to paint (with AChildren: a window below it may have): the search for
// WM_PAINT is to look there.
void PaintPending(TWindow& AWindow, bool AChildren = false)
{
    if (AChildren) StateOf(AWindow).ChildrenNeedPaint = true;
    // Marks every parent up to the top-level window. StateOf also gives each of them a state,
    // without which FindPaint would turn back before reaching this window.
    for (TWindow* W = &AWindow; W->IsChild();) {
        W = FindWindowRecord(W->Parent);
        if (!W) break;
        StateOf(*W).ChildrenNeedPaint = true;
    }
}

// The part of the rectangle (top-level coordinates) that the window's region leaves.
TPixmanRegion ShapedInRoot(const TWindow& AWindow, const TRect& ARect)
{
    TPixmanRegion R(ARect);
    if (AWindow.Shape) {
        // A copy, since the window's region is kept in window coordinates and must stay so.
        TPixmanRegion Shape = *AWindow.Shape;
        const TRect Whole = RectInRoot(AWindow);
        (void)Shape.Translate(Whole.Left, Whole.Top);
        R.Intersect(Shape);
    }
    return R;
}

// What of the window shows (top-level coordinates): its client area, or the whole window for
// AWindowArea, cut by its parents and the siblings and children that clip it.
TPixmanRegion VisibleInRoot(const TWindow& AWindow, bool AWindowArea)
{
    TPixmanRegion R = ShapedInRoot(AWindow, AWindowArea ? RectInRoot(AWindow) : ClientInRoot(AWindow));
    // Climbs to the top-level window. At each level the parent's client area cuts the result, and
    // so do the siblings above if the window of that level has WS_CLIPSIBLINGS; a sibling lying
    // over the parent thus cuts the child as well.
    for (const TWindow* A = &AWindow; A->IsChild();) {
        const TWindow* Parent = FindWindowRecord(A->Parent);
        if (!Parent) break;
        R.Intersect(ShapedInRoot(*Parent, ClientInRoot(*Parent)));
        if (A->HasStyle(WS_CLIPSIBLINGS))
            for (HWND Sibling : Parent->Children) {
                // Children are listed topmost first: those before A lie above it and can cover it,
                // those after it cannot.
                if (Sibling == A->Handle) break;
                if (const TWindow* S = FindWindowRecord(Sibling); S && S->HasStyle(WS_VISIBLE))
                    R.Subtract(ShapedInRoot(*S, RectInRoot(*S)));
            }
        A = Parent;
    }
    if (AWindow.HasStyle(WS_CLIPCHILDREN))
        for (HWND Child : AWindow.Children)
            if (const TWindow* C = FindWindowRecord(Child); C && C->HasStyle(WS_VISIBLE))
                R.Subtract(ShapedInRoot(*C, RectInRoot(*C)));
    // The buffer has the size of the top-level window's bounds, so this keeps the reach within the
    // buffer.
    if (const TWindow* Root = FindWindowRecord(RootOf(AWindow.Handle)))
        R.Intersect(Rect(0, 0, Root->Bounds.Width(), Root->Bounds.Height()));
    return R;
}

// Painting is off for the window or one of its parents.
[[nodiscard]] bool RedrawOff(const TWindow& AWindow)
{
    for (const TWindow* W = &AWindow; W; W = W->IsChild() ? FindWindowRecord(W->Parent) : nullptr)
        if (W->Update && W->Update->RedrawOff) return true;
    return false;
}

// ARegion (client coordinates of AWindow) in the client coordinates of AOther, of the same tree.
TPixmanRegion MapClient(const TWindow& AWindow, TPixmanRegion ARegion, const TWindow& AOther)
{
    // Goes through top-level coordinates. With client areas starting at (10, 10) and (30, 10), a
    // point at (25, 5) in the first becomes (5, 5) in the second; what falls outside the second is
    // cut off.
    const TRect From = ClientInRoot(AWindow);
    const TRect To = ClientInRoot(AOther);
    (void)ARegion.Translate(From.Left - To.Left, From.Top - To.Top);
    ARegion.Intersect(ClientRectOf(AOther));
    return ARegion;
}

// Adds ARegion (client coordinates) to the update region. Children follow when asked, and when the
// window paints over them (no WS_CLIPCHILDREN); siblings above follow when it paints over them (no
// WS_CLIPSIBLINGS).
void InvalidateWindow(TWindow& AWindow, TPixmanRegion ARegion, bool AErase, bool AChildren)
{
    ARegion.Intersect(ClientRectOf(AWindow));
    // The empty region is also what ends the recursion at windows the area does not touch. While
    // painting is off the area is dropped, not kept for later.
    if (ARegion.IsEmpty() || RedrawOff(AWindow)) return;
    TUpdateState& S = StateOf(AWindow);
    S.Update.Unite(ARegion);
    S.Erase = S.Erase || AErase;
    PaintPending(AWindow);
    if (AChildren || !AWindow.HasStyle(WS_CLIPCHILDREN))
        for (HWND Child : AWindow.Children)
            if (TWindow* C = FindWindowRecord(Child); C && C->HasStyle(WS_VISIBLE))
                InvalidateWindow(*C, MapClient(AWindow, ARegion, *C), AErase, AChildren);
    // Siblings above may pass it on to those above them in turn. This ends, as each step goes only
    // towards the top of the list.
    if (AWindow.IsChild() && !AWindow.HasStyle(WS_CLIPSIBLINGS))
        for (HWND Sibling : SiblingsOf(AWindow)) {
            if (Sibling == AWindow.Handle) break;
            if (TWindow* S2 = FindWindowRecord(Sibling); S2 && S2->HasStyle(WS_VISIBLE))
                InvalidateWindow(*S2, MapClient(AWindow, ARegion, *S2), AErase, false);
        }
}

// Without a region everything is validated, and a pending internal paint and frame are dropped
// too; with one, only that part of the update region goes and those two stay.
void ValidateWindow(TWindow& AWindow, const TPixmanRegion* ARegion)
{
    if (!AWindow.Update) return;
    TUpdateState& S = *AWindow.Update;
    if (ARegion)
        S.Update.Subtract(*ARegion);
    else {
        S.Update = TPixmanRegion();
        S.Internal = false;
        S.Frame = false;
    }
    if (S.Update.IsEmpty()) S.Erase = false;
}

[[nodiscard]] bool NeedsPaint(const TWindow& AWindow)
{
    return AWindow.Update &&
           (!AWindow.Update->Update.IsEmpty() || AWindow.Update->Internal || AWindow.Update->Frame);
}

// The first window of the tree that needs WM_PAINT: parents before children, children bottom first.
// A subtree found to need nothing is not looked into again until something in it is invalidated.
HWND FindPaint(HWND AWnd, HWND AFilter)
{
    TWindow* Window = FindWindowRecord(AWnd);
    // A window without a state can be passed over with its children, because PaintPending gives a
    // state to each parent of a window that has something to paint.
    if (!Window || !Window->HasStyle(WS_VISIBLE) || !Window->Update || Window->Update->RedrawOff)
        return nullptr;
    // With a filter, another window that needs painting is not returned, but the search still goes
    // on below it.
    if (NeedsPaint(*Window) && (!AFilter || AFilter == AWnd)) return AWnd;
    if (!Window->Update->ChildrenNeedPaint) return nullptr;
    for (auto It = Window->Children.rbegin(); It != Window->Children.rend(); ++It)
        if (HWND Found = FindPaint(*It, AFilter)) return Found;
    // Only a search without a filter shows that nothing below needs painting; a filtered one shows
    // just that AFilter does not.
    if (!AFilter) Window->Update->ChildrenNeedPaint = false;
    return nullptr;
}

void Present(TWindow& ARoot)
{
    // Without a native window the dirty region is kept, so it is presented once there is one.
    if (!ARoot.Native || !ARoot.Update || ARoot.Update->Dirty.IsEmpty()) return;
    TUpdateState& S = *ARoot.Update;
    std::vector<TRect> Dirty;
    for (const pixman_box32_t& B : S.Dirty.Boxes())
        Dirty.push_back(Rect(B.x1, B.y1, B.x2, B.y2));
    S.Dirty = TPixmanRegion();
    WindowBackend().Present(ARoot.Native, {S.Bits.data(), S.Width, S.Height, S.Width}, Dirty);
}

// A context on the window's part of its top-level buffer (see the header); AReach in top-level
// coordinates.
HDC MakeDC(TWindow& AWindow, bool AWindowArea, TPixmanRegion AReach, HRGN AOwnedClip)
{
    const HWND RootWnd = RootOf(AWindow.Handle);
    TWindow* Root = FindWindowRecord(RootWnd);
    TUpdateState* Buffer = Root && Root->Update && !Root->Update->Bits.empty() ? Root->Update.get() : nullptr;
    // Without a buffer the caller still gets a context it can draw on and give back as usual. It
    // is a separate memory context with an empty reach, so nothing drawn on it is presented.
    if (!Buffer) {
        const HDC Nowhere = CreateCompatibleDC(nullptr);
        WindowDCs()[Nowhere] = {AWindow.Handle, RootWnd, TPixmanRegion(), AOwnedClip};
        return Nowhere;
    }
    const TRect Origin = AWindowArea ? RectInRoot(AWindow) : ClientInRoot(AWindow);
    // Two forms of the reach are needed: the context clips relative to its own origin, while
    // FreeDC adds the reach to the dirty region in top-level coordinates.
    TPixmanRegion Device = AReach;
    (void)Device.Translate(-Origin.Left, -Origin.Top);
    const HRGN Visible = GraphicsDetail::NewRegion(std::move(Device));
    // The context draws straight into the top-level window's buffer, with the origin moved to the
    // window's corner. A pixel has 4 bytes, hence the row length.
    const HDC DC = CreateBufferDC(Buffer->Bits.data(), Buffer->Width, Buffer->Height, Buffer->Width * 4,
                                  Origin.TopLeft(), Visible);
    DeleteObject(Visible);
    if (DC) WindowDCs()[DC] = {AWindow.Handle, RootWnd, std::move(AReach), AOwnedClip};
    return DC;
}

// Gives back a context of MakeDC: what it reached is presented.
bool FreeDC(HDC ADC)
{
    auto It = WindowDCs().find(ADC);
    // Not a context of this table: nothing is touched, and the false lets ReleaseDC try it as a
    // screen context.
    if (It == WindowDCs().end()) return false;
    // The whole reach counts as changed, whatever was really drawn. It is only noted here; Present
    // sends it later.
    if (TWindow* Root = FindWindowRecord(It->second.Root); Root && Root->Update)
        Root->Update->Dirty.Unite(It->second.Reach);
    if (It->second.OwnedClip) DeleteObject(It->second.OwnedClip);
    WindowDCs().erase(It);
    DeleteDC(ADC);
    return true;
}

// Null when the handle is not a region. The pointer leads into the region object, so it must not
// be used after DeleteObject on the handle.
const TPixmanRegion* RegionOf(HRGN ARegion)
{
    const auto* Region = GraphicsDetail::Find<GraphicsDetail::TGdiRegion>(ARegion);
    return Region ? &Region->Region : nullptr;
}

void PrintChildren(HWND AWnd, HDC ADC, LPARAM AFlags)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    if (!Window) return;
    // Bottom first, so that children higher up are drawn over those they cover.
    for (auto It = Window->Children.rbegin(); It != Window->Children.rend(); ++It) {
        const TWindow* C = FindWindowRecord(*It);
        if (!C || !C->HasStyle(WS_VISIBLE)) continue;
        const Integer Saved = SaveDC(ADC);
        POINT Org;
        GetViewportOrgEx(ADC, &Org);
        // A child's bounds count from its parent's client area: with the client area at 2 and the
        // child at 10, the child's origin moves by 12. The clip that follows is set after the move
        // and so counts from the child's corner.
        SetViewportOrgEx(ADC, Org.X + Window->Client.Left + C->Bounds.Left,
                         Org.Y + Window->Client.Top + C->Bounds.Top, nullptr);
        IntersectClipRect(ADC, 0, 0, C->Bounds.Width(), C->Bounds.Height());
        // The child's own WS_VISIBLE was tested above. PRF_CHECKVISIBLE would also ask about the
        // parents and leave the children out when a hidden window is printed.
        SendMessage(*It, WM_PRINT, WPARAM(ADC), AFlags & ~PRF_CHECKVISIBLE);
        RestoreDC(ADC, Saved);
        Window = FindWindowRecord(AWnd);
        if (!Window) return;
    }
}

} // namespace

// Update regions

bool InvalidateRect(HWND hWnd, const TRect* lpRect, bool bErase)
{
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

bool InvalidateRgn(HWND hWnd, HRGN hRgn, bool bErase)
{
    // A null region means the whole client area, as a null rectangle does in InvalidateRect.
    return RedrawWindow(hWnd, nullptr, hRgn, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

bool ValidateRect(HWND hWnd, const TRect* lpRect)
{
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_VALIDATE);
}

bool GetUpdateRect(HWND hWnd, TRect* lpRect, bool bErase)
{
    TWindow* Window = FindWindowRecord(hWnd);
    if (!Window) {
        SetLastError(EINVAL);
        return false;
    }
    const TRect Box = Window->Update ? Window->Update->Update.Extents() : TRect();
    // The box was taken before the erase message, so the answer describes the region as the caller
    // found it, whatever the handler invalidates.
    if (lpRect) *lpRect = Box;
    if (bErase && Window->Update && Window->Update->Erase) {
        // Cleared before the message is sent, so that neither a nested call nor the next
        // BeginPaint erases again. The update region itself stays, and WM_PAINT is still due.
        Window->Update->Erase = false;
        const HDC DC = GetDCEx(hWnd, nullptr, DCX_INTERSECTUPDATE);
        SendMessage(hWnd, WM_ERASEBKGND, WPARAM(DC), 0);
        ReleaseDC(hWnd, DC);
    }
    return !Box.IsEmpty();
}

Integer GetUpdateRgn(HWND hWnd, HRGN hRgn, bool bErase)
{
    const TWindow* Window = FindWindowRecord(hWnd);
    auto* Target = GraphicsDetail::Find<GraphicsDetail::TGdiRegion>(hRgn);
    if (!Window || !Target) {
        SetLastError(EINVAL);
        return ERROR;
    }
    // The caller's region object gets a copy; later changes to the update region do not reach it.
    Target->Region = Window->Update ? Window->Update->Update : TPixmanRegion();
    GetUpdateRect(hWnd, nullptr, bErase);
    return Target->Region.Complexity();
}

bool UpdateWindow(HWND hWnd)
{
    if (!FindWindowRecord(hWnd)) {
        SetLastError(EINVAL);
        return false;
    }
    // With the window as both start and filter, FindPaint answers for this window alone: children
    // that need painting are left to their own WM_PAINT. The message is sent directly and does not
    // wait for the queue.
    if (FindPaint(hWnd, hWnd)) SendMessage(hWnd, WM_PAINT, 0, 0);
    // Done even if there was nothing to paint, so drawing made earlier through GetDC reaches the
    // display as well. The lookup is new because the handler may have destroyed the window.
    if (TWindow* Root = FindWindowRecord(RootOf(hWnd))) Present(*Root);
    return true;
}

bool RedrawWindow(HWND hWnd, const TRect* lprcUpdate, HRGN hrgnUpdate, UINT flags)
{
    if (!IsGUIThread()) {
        SetLastError(EPERM);
        return false;
    }
    if (!hWnd) {
        // Goes over a copy of the list, since painting with RDW_UPDATENOW runs handlers that may
        // create or destroy top-level windows.
        for (HWND W : std::vector<HWND>(TWindowTable::Instance().TopLevels))
            RedrawWindow(W, lprcUpdate, hrgnUpdate, flags | RDW_ALLCHILDREN);
        return true;
    }
    TWindow* Window = FindWindowRecord(hWnd);
    const TPixmanRegion* Given = hrgnUpdate ? RegionOf(hrgnUpdate) : nullptr;
    if (!Window || (hrgnUpdate && !Given)) {
        SetLastError(EINVAL);
        return false;
    }
    // Decides what RDW_VALIDATE does: for the whole window it also drops a pending frame and
    // internal paint, for a part it only takes that part out of the update region.
    const bool Whole = !lprcUpdate && !Given;
    const TPixmanRegion Area =
        Given ? *Given : TPixmanRegion(lprcUpdate ? *lprcUpdate : ClientRectOf(*Window));
    const bool Children = (flags & RDW_ALLCHILDREN) != 0;
    if (flags & RDW_INVALIDATE) {
        // RDW_ALLCHILDREN wins when both child flags are given. With neither, InvalidateWindow
        // decides by WS_CLIPCHILDREN.
        if (!(flags & RDW_NOCHILDREN) || Children)
            InvalidateWindow(*Window, Area, (flags & RDW_ERASE) != 0, Children);
        else {
            // The window alone, even when it paints over its children.
            const Cardinal Style = std::exchange(Window->Style, Window->Style | WS_CLIPCHILDREN);
            InvalidateWindow(*Window, Area, (flags & RDW_ERASE) != 0, false);
            Window->Style = Style;
        }
        if ((flags & RDW_FRAME) && !RedrawOff(*Window)) {
            StateOf(*Window).Frame = true;
            // InvalidateWindow marks the parents only if some of the client area was invalidated.
            // With an empty client area the frame would not be found without this call.
            PaintPending(*Window);
        }
    }
    if ((flags & RDW_INTERNALPAINT) && !RedrawOff(*Window)) {
        StateOf(*Window).Internal = true;
        PaintPending(*Window);
    }
    if (flags & RDW_NOINTERNALPAINT) StateOf(*Window).Internal = false;
    if (flags & RDW_VALIDATE) {
        ValidateWindow(*Window, Whole ? nullptr : &Area);
        // The children are validated entirely, even when only a part of this window was given.
        if (Children)
            for (HWND Child : std::vector<HWND>(Window->Children))
                RedrawWindow(Child, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
    }
    if (flags & RDW_NOERASE) StateOf(*Window).Erase = false;
    // Comes last, so that the painting sees the update region as the other flags have left it.
    if (flags & RDW_UPDATENOW) {
        UpdateWindow(hWnd);
        if (Children)
            for (HWND Child : std::vector<HWND>(Window->Children))
                if (IsWindow(Child)) RedrawWindow(Child, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    return true;
}

// Device contexts

HDC BeginPaint(HWND hWnd, PAINTSTRUCT& lpPaint)
{
    TWindow* Window = FindWindowRecord(hWnd);
    if (!Window || !IsGUIThread()) {
        SetLastError(EINVAL);
        return nullptr;
    }
    TUpdateState& S = StateOf(*Window);
    // The frame comes before the client area. If the client area fills the whole window there is
    // no frame to draw, and the flag is just cleared.
    if (std::exchange(S.Frame, false) &&
        Window->Client != Rect(0, 0, Window->Bounds.Width(), Window->Bounds.Height())) {
        SendMessage(hWnd, WM_NCPAINT, 1, 0);
        // The WM_NCPAINT handler may have destroyed the window.
        Window = FindWindowRecord(hWnd);
        if (!Window) return nullptr;
    }
    TUpdateState& U = StateOf(*Window);
    // Taken out before the erase message and the program's drawing: what they invalidate gathers
    // in the now empty region and leads to another WM_PAINT, instead of being lost.
    TPixmanRegion Update = std::move(U.Update);
    U.Update = TPixmanRegion();
    U.Internal = false;
    const bool Erase = std::exchange(U.Erase, false);
    TPixmanRegion Reach = VisibleInRoot(*Window, false);
    const TRect Client = ClientInRoot(*Window);
    (void)Update.Translate(Client.Left, Client.Top);
    // The update region is moved to top-level coordinates for this cut and back again for rcPaint.
    // With the client area at (102, 52), an update from (0, 0) to (10, 10) is cut at (102, 52) to
    // (112, 62).
    Reach.Intersect(Update);
    (void)Update.Translate(-Client.Left, -Client.Top);
    // The box of the whole update region, not of the reach: it may include parts that other
    // windows cover, where drawing is clipped.
    lpPaint.rcPaint = Update.Extents();
    lpPaint.hdc = MakeDC(*Window, false, std::move(Reach), nullptr);
    // True only when erasing was due and the WM_ERASEBKGND handler returned 0; the program is then
    // to draw the background itself.
    lpPaint.fErase = Erase && lpPaint.hdc && !SendMessage(hWnd, WM_ERASEBKGND, WPARAM(lpPaint.hdc), 0);
    return lpPaint.hdc;
}

bool EndPaint(HWND, const PAINTSTRUCT& lpPaint)
{
    // The update region needs no change here, as BeginPaint has already emptied it.
    return FreeDC(lpPaint.hdc);
}

HDC GetDCEx(HWND hWnd, HRGN hrgnClip, Cardinal flags)
{
    if ((!hWnd || hWnd == GetDesktopWindow()) && IsGUIThread()) {
        // A clip given with these flags passes to the context. A screen context has no use for it,
        // so it is deleted at once.
        if (hrgnClip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) DeleteObject(hrgnClip);
        return MakeScreenDC();
    }
    TWindow* Window = FindWindowRecord(hWnd);
    if (!Window || !IsGUIThread()) {
        SetLastError(EINVAL);
        return nullptr;
    }
    const bool WholeWindow = (flags & DCX_WINDOW) != 0;
    TPixmanRegion Reach = VisibleInRoot(*Window, WholeWindow);
    const TRect Origin = WholeWindow ? RectInRoot(*Window) : ClientInRoot(*Window);
    if (const TPixmanRegion* Clip = hrgnClip ? RegionOf(hrgnClip) : nullptr;
        Clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        // The clip counts from the corner of the area the context covers: the window's with
        // DCX_WINDOW, otherwise the client area's.
        TPixmanRegion Moved = *Clip;
        (void)Moved.Translate(Origin.Left, Origin.Top);
        if (flags & DCX_INTERSECTRGN)
            Reach.Intersect(Moved);
        else
            Reach.Subtract(Moved);
    }
    if (flags & DCX_INTERSECTUPDATE) {
        TPixmanRegion Update = Window->Update ? Window->Update->Update : TPixmanRegion();
        // The update region is in client coordinates even if the context covers the whole window,
        // so Origin would be the wrong offset here.
        const TRect Client = ClientInRoot(*Window);
        (void)Update.Translate(Client.Left, Client.Top);
        Reach.Intersect(Update);
        // Takes effect only along with DCX_INTERSECTUPDATE, and after the reach was cut by the
        // region it clears.
        if (flags & DCX_VALIDATE) ValidateWindow(*Window, nullptr);
    }
    // From here the context owns hrgnClip, and FreeDC deletes it.
    return MakeDC(*Window, WholeWindow, std::move(Reach), hrgnClip);
}

HDC GetDC(HWND hWnd)
{
    return GetDCEx(hWnd, nullptr, DCX_CACHE);
}

HDC GetWindowDC(HWND hWnd)
{
    return GetDCEx(hWnd, nullptr, DCX_WINDOW | DCX_CACHE);
}

Integer ReleaseDC(HWND, HDC hDC)
{
    // Tries the window contexts first, then the screen's. The window argument plays no part, as
    // the table knows each context's window.
    return FreeDC(hDC) || FreeScreenDC(hDC) ? 1 : 0;
}

// Fills a layered top-level window's buffer from a context and presents it at once, without
// WM_PAINT. Children, windows whose alpha is set by attributes, and colour keys are refused with
// EINVAL.
bool UpdateLayeredWindow(HWND hWnd, HDC, const TPoint* pptDst, const TSize* psize, HDC hdcSrc,
                         const TPoint* pptSrc, COLORREF, const BLENDFUNCTION* pblend, Cardinal dwFlags)
{
    TWindow* Window = FindWindowRecord(hWnd);
    if (!IsGUIThread() || !Window || Window->IsChild() || !Window->HasExStyle(WS_EX_LAYERED) ||
        Window->AlphaByAttributes || (dwFlags & ULW_COLORKEY)) {
        SetLastError(EINVAL);
        return false;
    }
    // Position and size come first, because the copy below runs over the buffer's size. A value
    // that was not given keeps its current setting.
    if (pptDst || psize) {
        const TPoint P = pptDst ? *pptDst : Window->Bounds.TopLeft();
        const TSize Size = psize ? *psize : Window->Bounds.Size();
        SetWindowPos(hWnd, nullptr, P.X, P.Y, Size.cx, Size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        Window = FindWindowRecord(hWnd);
        if (!Window) return false;
    }
    if (pblend) {
        Window->Alpha = pblend->SourceConstantAlpha;
        SyncNativeLook(hWnd);
    }
    TDCPixels Source;
    // Without a source only the place, size and alpha change, and that counts as success.
    if (!hdcSrc) return true;
    if (!GetDCPixels(hdcSrc, Source)) return false;
    TUpdateState& S = StateOf(*Window);
    const TPoint From = pptSrc ? *pptSrc : TPoint();
    for (Integer Y = 0; Y < S.Height; ++Y)
        for (Integer X = 0; X < S.Width; ++X) {
            const Integer SX = From.X + Source.DeviceOrigin.X + X;
            const Integer SY = From.Y + Source.DeviceOrigin.Y + Y;
            // Pixels the source does not have become fully transparent. For a source 12 wide with
            // device origin 0, From.X = 5 and X = 10 give SX = 15, which is outside, so 0 is
            // written.
            uint32_t Pixel = 0;
            if (SX >= 0 && SY >= 0 && SX < Source.Width && SY < Source.Height)
                std::memcpy(&Pixel, Source.Bits + size_t(SY) * Source.Stride + size_t(SX) * 4, 4);
            S.Bits[size_t(Y) * S.Width + X] = Pixel;
        }
    S.Dirty.Unite(TPixmanRegion(Rect(0, 0, S.Width, S.Height)));
    Present(*Window);
    return true;
}

// The layer's part

namespace {

// Draws the frame lines of StyleEdgeWidth: a child's border, then the sunken client edge.
void PaintStyleEdges(const TWindow& AWindow, HDC ADC)
{
    TRect R = Rect(0, 0, AWindow.Bounds.Width(), AWindow.Bounds.Height());
    // Draws one ring a pixel wide along R and then shrinks R, so that the next call draws just
    // inside it.
    const auto Lines = [&](TColor ATopLeft, TColor ABottomRight) {
        const auto Fill = [&](const TRect& AArea, TColor AColor) {
            const HBRUSH Brush = CreateSolidBrush(COLORREF(ColorToRGB(AColor)));
            FillRect(ADC, &AArea, Brush);
            DeleteObject(Brush);
        };
        // The four strips do not overlap, and the top right and bottom left corners take the
        // second colour. For a 10 x 10 area: the top covers X 0 to 8, the left Y 1 to 8, the right
        // column Y 0 to 9, the bottom X 0 to 8.
        Fill(Rect(R.Left, R.Top, R.Right - 1, R.Top + 1), ATopLeft);
        Fill(Rect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1), ATopLeft);
        Fill(Rect(R.Right - 1, R.Top, R.Right, R.Bottom), ABottomRight);
        Fill(Rect(R.Left, R.Bottom - 1, R.Right - 1, R.Bottom), ABottomRight);
        R.Inflate(-1, -1);
    };
    if (AWindow.IsChild() && AWindow.HasStyle(WS_BORDER)) Lines(clWindowFrame, clWindowFrame);
    if (AWindow.HasExStyle(WS_EX_CLIENTEDGE)) {
        Lines(clBtnShadow, clBtnHighlight);
        Lines(cl3DDkShadow, cl3DLight);
    }
}

} // namespace

LRESULT UIDetail::DefPaintProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
{
    switch (AMsg) {
    case WM_PAINT: {
        PAINTSTRUCT Paint;
        // The pair erases the background and empties the update region. Without it FindPaint would
        // return the same window again and again.
        BeginPaint(AWnd, Paint);
        EndPaint(AWnd, Paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        const TWindow* Window = FindWindowRecord(AWnd);
        // The 0 tells BeginPaint that nothing was erased, and it then sets fErase.
        if (!Window || !Window->ClassBrush || !AWParam) return 0;
        const TRect Client = ClientRectOf(*Window);
        return FillRect(HDC(AWParam), &Client, Window->ClassBrush) ? 1 : 0;
    }
    case WM_NCPAINT: {
        const TWindow* Window = FindWindowRecord(AWnd);
        if (!Window || !StyleEdgeWidth(*Window)) return 0;
        const HDC DC = GetWindowDC(AWnd);
        PaintStyleEdges(*Window, DC);
        ReleaseDC(AWnd, DC);
        return 0;
    }
    case WM_SETREDRAW:
        if (TWindow* Window = FindWindowRecord(AWnd)) {
            StateOf(*Window).RedrawOff = AWParam == 0;
            // While painting was off, a search may have cleared the marks above and below this
            // window, so they are set again. Areas invalidated in that time were not recorded; the
            // program has to invalidate them anew.
            if (AWParam) PaintPending(*Window, true);
        }
        return 0;
    case WM_PRINT: {
        const TWindow* Window = FindWindowRecord(AWnd);
        if (!Window || ((ALParam & PRF_CHECKVISIBLE) && !IsWindowVisible(AWnd))) return 0;
        const HDC DC = HDC(AWParam);
        const Integer Saved = SaveDC(DC);
        POINT Org;
        GetViewportOrgEx(DC, &Org);
        // The client area becomes the origin and the clip, so that handlers draw as they do in a
        // client context.
        SetViewportOrgEx(DC, Org.X + Window->Client.Left, Org.Y + Window->Client.Top, nullptr);
        IntersectClipRect(DC, 0, 0, Window->Client.Width(), Window->Client.Height());
        if (ALParam & PRF_ERASEBKGND) SendMessage(AWnd, WM_ERASEBKGND, AWParam, 0);
        // The erase handler may have destroyed the window.
        if ((ALParam & PRF_CLIENT) && IsWindow(AWnd)) SendMessage(AWnd, WM_PRINTCLIENT, AWParam, ALParam);
        // Restored before the children are printed, since PrintChildren adds the client offset
        // itself and would otherwise add it twice.
        RestoreDC(DC, Saved);
        if ((ALParam & PRF_CHILDREN) && IsWindow(AWnd)) PrintChildren(AWnd, DC, ALParam);
        return 0;
    }
    default:
        return 0;
    }
}

void UIDetail::InvalidateTree(HWND AWnd, bool AErase, bool AFrame)
{
    ForEachInTree(AWnd, [&](TWindow& W) {
        if (RedrawOff(W)) return;
        TUpdateState& S = StateOf(W);
        // Set directly, not through InvalidateWindow: the region is the whole client area anyway,
        // and the walk over the tree takes the place of its spreading to children and siblings.
        S.Update = TPixmanRegion(ClientRectOf(W));
        S.Erase = S.Erase || AErase;
        S.Frame = S.Frame || AFrame;
        PaintPending(W);
    });
}

void UIDetail::InvalidateRootArea(HWND ARoot, const TRect& ARect, HWND ASkip)
{
    // A window outside the area has its children outside it too: they lie in its rectangle.
    const std::function<void(TWindow&)> Invalidate = [&](TWindow& W) {
        // Returning here leaves out the window's children too, so ASkip keeps its whole subtree
        // from being invalidated.
        if (W.Handle == ASkip || !W.HasStyle(WS_VISIBLE) || !RectInRoot(W).IntersectsWith(ARect)) return;
        TPixmanRegion R = VisibleInRoot(W, false);
        R.Intersect(ARect);
        const TRect Client = ClientInRoot(W);
        (void)R.Translate(-Client.Left, -Client.Top);
        // With both styles set for the call, InvalidateWindow stays within this window. Its
        // children are visited below, each with the part of the area where it really shows.
        const Cardinal Style = std::exchange(W.Style, W.Style | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
        InvalidateWindow(W, std::move(R), true, false);
        W.Style = Style;
        for (HWND Child : W.Children)
            if (TWindow* C = FindWindowRecord(Child)) Invalidate(*C);
    };
    if (TWindow* Root = FindWindowRecord(ARoot); Root && IsShown(*Root)) Invalidate(*Root);
}

void UIDetail::NativeExposed(HWND ARoot, const TRect& ARect)
{
    // The buffer still holds the pixels, so no window is asked to paint; the area is just sent
    // again at the next Present.
    if (TWindow* Root = FindWindowRecord(ARoot); Root && Root->Update)
        Root->Update->Dirty.Unite(TPixmanRegion(ARect));
}

void UIDetail::RootResized(HWND ARoot)
{
    TWindow* Root = FindWindowRecord(ARoot);
    // Children draw into their top-level window's buffer and have none of their own. A layered
    // window gets one even without a native window, as UpdateLayeredWindow writes to it directly.
    if (!Root || Root->IsChild() || (!Root->Native && !Root->HasExStyle(WS_EX_LAYERED))) return;
    TUpdateState& S = StateOf(*Root);
    const Integer Width = Root->Bounds.Width();
    const Integer Height = Root->Bounds.Height();
    if (S.Width == Width && S.Height == Height && !S.Bits.empty()) return;
    // New pixels start at 0, which is transparent black.
    std::vector<uint32_t> Bits(size_t(Width) * Height, 0);
    // Rows are kept only where both the old and the new size have pixels.
    const Integer Kept = std::min(Width, S.Width) > 0 ? std::min(Height, S.Height) : 0;
    for (Integer Y = 0; Y < Kept; ++Y)
        std::memcpy(&Bits[size_t(Y) * Width], &S.Bits[size_t(Y) * S.Width],
                    sizeof(uint32_t) * std::min(Width, S.Width));
    S.Bits = std::move(Bits);
    S.Width = Width;
    S.Height = Height;
    S.Dirty = TPixmanRegion(Rect(0, 0, Width, Height));
}

// Until RootResized makes a new buffer, contexts for this tree draw nowhere. The update regions
// stay, so pending painting is not forgotten.
void UIDetail::ForgetBuffer(HWND ARoot)
{
    if (TWindow* Root = FindWindowRecord(ARoot); Root && Root->Update) {
        Root->Update->Bits.clear();
        Root->Update->Width = Root->Update->Height = 0;
        Root->Update->Dirty = TPixmanRegion();
    }
}

bool UIDetail::TakePaint(MSG& AMsg, HWND AWnd, bool ARemove)
{
    for (HWND Root : TWindowTable::Instance().TopLevels) {
        const TWindow* R = FindWindowRecord(Root);
        // Painting for a window without a native window or a minimized one stays pending; it is
        // not dropped.
        if (!R || !R->Native || R->State == TNativeState::nsMinimized) continue;
        if (const HWND Found = FindPaint(Root, AWnd)) {
            AMsg = {Found, WM_PAINT, 0, 0, Cardinal(GetTimerClock()), {}};
            TUpdateState& S = *FindWindowRecord(Found)->Update;
            // An internal paint ends when its message is taken, as the handler need not call
            // BeginPaint. An update region or a frame stays until it is painted or validated, so
            // the message comes again if the handler does nothing.
            if (ARemove && S.Update.IsEmpty() && !S.Frame) S.Internal = false;
            return true;
        }
    }
    return false;
}

bool UIDetail::HasPaint(HWND AWnd)
{
    MSG Msg;
    // Looks without taking, so that a pending internal paint survives the question.
    return TakePaint(Msg, AWnd, false);
}

void UIDetail::PresentAll()
{
    for (HWND Root : TWindowTable::Instance().TopLevels)
        if (TWindow* R = FindWindowRecord(Root)) Present(*R);
}

// Window regions

bool SetWindowRgn(HWND hWnd, HRGN hRgn, bool bRedraw)
{
    TWindow* Window = FindWindowRecord(hWnd);
    const TPixmanRegion* Region = hRgn ? RegionOf(hRgn) : nullptr;
    if (!IsGUIThread() || !Window || (hRgn && !Region)) {
        SetLastError(EINVAL);
        return false;
    }
    const HWND Root = RootOf(hWnd);
    // The region does not move the window, so this rectangle covers both what the old shape showed
    // and what the new one will show.
    const TRect Old = RectInRoot(*Window);
    {
        std::lock_guard Lock(TWindowTable::Instance().Lock);
        // Region points into the object behind hRgn, so it is copied before that is deleted. No
        // region makes the window a full rectangle again.
        Window->Shape = Region ? std::optional(*Region) : std::nullopt;
    }
    // On success the handle belongs to this function; after a failure above it is still the
    // caller's.
    if (hRgn) DeleteObject(hRgn);
    SyncNativeLook(hWnd);
    if (bRedraw && IsShown(*Window)) {
        // A child's new shape may uncover its parent or siblings, so the area is invalidated
        // across the tree. A top-level window has nothing of its own tree beneath it.
        if (Root != hWnd) InvalidateRootArea(Root, Old);
        InvalidateTree(hWnd, true, true);
    }
    return true;
}
