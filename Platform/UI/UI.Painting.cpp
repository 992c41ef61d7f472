#include "UI.Painting.h"

#include "UI.MessageQueue.h"
#include "UI.Timers.h"
#include "UI.Windows.h"
#include "UI.WindowTree.h"

#include "RTL.Exceptions.h"

#include <pixman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace UIDetail;

namespace {

// A pixman region that frees itself.
class TPixRegion
{
public:
    TPixRegion() { pixman_region32_init(&FRegion); }
    ~TPixRegion() { pixman_region32_fini(&FRegion); }
    TPixRegion(const TPixRegion&) = delete;
    TPixRegion& operator=(const TPixRegion&) = delete;

    void Add(const TRect& R)
    {
        if (R.IsEmpty()) return;
        pixman_region32_union_rect(&FRegion, &FRegion, R.Left, R.Top, Cardinal(R.Width()), Cardinal(R.Height()));
    }
    void Subtract(const TRect& R)
    {
        if (R.IsEmpty()) return;
        TPixRegion Cut;
        Cut.Add(R);
        pixman_region32_subtract(&FRegion, &FRegion, &Cut.FRegion);
    }
    void Clear() { pixman_region32_clear(&FRegion); }
    [[nodiscard]] bool IsEmpty() const { return !pixman_region32_not_empty(&FRegion); }
    [[nodiscard]] TRect Box() const
    {
        const pixman_box32_t* B = pixman_region32_extents(&FRegion);
        return IsEmpty() ? TRect() : Rect(B->x1, B->y1, B->x2, B->y2);
    }
    [[nodiscard]] std::vector<TRect> Rects() const
    {
        int Count = 0;
        const pixman_box32_t* Boxes = pixman_region32_rectangles(&FRegion, &Count);
        std::vector<TRect> Result;
        for (int I = 0; I < Count; ++I)
            Result.push_back(Rect(Boxes[I].x1, Boxes[I].y1, Boxes[I].x2, Boxes[I].y2));
        return Result;
    }

private:
    mutable pixman_region32_t FRegion;
};

[[nodiscard]] TRect ClientRectOf(const TWindow& AWindow)
{
    return Rect(0, 0, AWindow.Client.Width(), AWindow.Client.Height());
}

// The window's client rectangle in its top-level window's coordinates.
[[nodiscard]] TRect ClientInRoot(const TWindow& AWindow)
{
    TRect R = ClientRectOf(AWindow);
    const TRect Whole = RectInRoot(AWindow);
    R.Offset(Whole.Left + AWindow.Client.Left, Whole.Top + AWindow.Client.Top);
    return R;
}

} // namespace

class UIDetail::TUpdateState
{
public:
    // Client coordinates.
    TPixRegion Update;
    bool Erase = false;
    bool Internal = false;
    bool RedrawOff = false;
    // A top-level window's back buffer and what of it is to be presented (window coordinates).
    std::vector<uint32_t> Bits;
    Integer Width = 0;
    Integer Height = 0;
    TPixRegion Dirty;
};

void UIDetail::TUpdateStateDeleter::operator()(TUpdateState* AState) const
{
    delete AState;
}

namespace {

TUpdateState& StateOf(TWindow& AWindow)
{
    if (!AWindow.Update) AWindow.Update.reset(new TUpdateState);
    return *AWindow.Update;
}

// Painting is off for the window or one of its parents.
[[nodiscard]] bool RedrawOff(const TWindow& AWindow)
{
    for (const TWindow* W = &AWindow; W; W = W->IsChild() ? FindWindowRecord(W->Parent) : nullptr)
        if (W->Update && W->Update->RedrawOff) return true;
    return false;
}

void InvalidateWindow(TWindow& AWindow, const TRect& AClient, bool AErase, bool AChildren);

// AClient of AWindow, in the client coordinates of AOther (same top-level window).
TRect MapClient(const TWindow& AWindow, TRect AClient, const TWindow& AOther)
{
    const TRect From = ClientInRoot(AWindow);
    const TRect To = ClientInRoot(AOther);
    AClient.Offset(From.Left - To.Left, From.Top - To.Top);
    return TRect::Intersect(AClient, ClientRectOf(AOther));
}

// Adds AClient (client coordinates) to the update region. Children follow when asked, and when the
// window paints over them (no WS_CLIPCHILDREN); siblings above follow when it paints over them (no
// WS_CLIPSIBLINGS).
void InvalidateWindow(TWindow& AWindow, const TRect& AClient, bool AErase, bool AChildren)
{
    const TRect R = TRect::Intersect(AClient, ClientRectOf(AWindow));
    if (R.IsEmpty() || RedrawOff(AWindow)) return;
    TUpdateState& S = StateOf(AWindow);
    S.Update.Add(R);
    S.Erase = S.Erase || AErase;
    if (AChildren || !AWindow.HasStyle(WS_CLIPCHILDREN))
        for (HWND Child : AWindow.Children)
            if (TWindow* C = FindWindowRecord(Child); C && C->HasStyle(WS_VISIBLE))
                InvalidateWindow(*C, MapClient(AWindow, R, *C), AErase, AChildren);
    if (AWindow.IsChild() && !AWindow.HasStyle(WS_CLIPSIBLINGS)) {
        const std::vector<HWND>& Siblings = SiblingsOf(AWindow);
        for (HWND Sibling : Siblings) {
            if (Sibling == AWindow.Handle) break;
            if (TWindow* S2 = FindWindowRecord(Sibling); S2 && S2->HasStyle(WS_VISIBLE))
                InvalidateWindow(*S2, MapClient(AWindow, R, *S2), AErase, false);
        }
    }
}

// The first window of the tree that needs WM_PAINT: parents before children, children bottom first.
HWND FindPaint(HWND AWnd, HWND AFilter)
{
    TWindow* Window = FindWindowRecord(AWnd);
    if (!Window || !Window->HasStyle(WS_VISIBLE) || (Window->Update && Window->Update->RedrawOff)) return nullptr;
    if (Window->Update && (!Window->Update->Update.IsEmpty() || Window->Update->Internal) && (!AFilter || AFilter == AWnd))
        return AWnd;
    for (auto It = Window->Children.rbegin(); It != Window->Children.rend(); ++It)
        if (HWND Found = FindPaint(*It, AFilter)) return Found;
    return nullptr;
}

void Present(TWindow& ARoot)
{
    if (!ARoot.Native || !ARoot.Update || ARoot.Update->Dirty.IsEmpty()) return;
    TUpdateState& S = *ARoot.Update;
    const std::vector<TRect> Dirty = S.Dirty.Rects();
    S.Dirty.Clear();
    WindowBackend().Present(ARoot.Native, {S.Bits.data(), S.Width, S.Height, S.Width}, Dirty);
}

bool Validate(HWND AWnd, const TRect* ARect)
{
    TWindow* Window = FindWindowRecord(AWnd);
    if (!Window) {
        SetLastError(EINVAL);
        return false;
    }
    if (!Window->Update) return true;
    TUpdateState& S = *Window->Update;
    if (ARect)
        S.Update.Subtract(*ARect);
    else {
        S.Update.Clear();
        S.Internal = false;
    }
    if (S.Update.IsEmpty()) S.Erase = false;
    return true;
}

} // namespace

bool InvalidateRect(HWND hWnd, const TRect* lpRect, bool bErase)
{
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

bool ValidateRect(HWND hWnd, const TRect* lpRect)
{
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_VALIDATE);
}

bool GetUpdateRect(HWND hWnd, TRect* lpRect, bool)
{
    TWindow* Window = FindWindowRecord(hWnd);
    if (!Window) {
        SetLastError(EINVAL);
        return false;
    }
    const TRect Box = Window->Update ? Window->Update->Update.Box() : TRect();
    if (lpRect) *lpRect = Box;
    return !Box.IsEmpty();
}

bool UpdateWindow(HWND hWnd)
{
    TWindow* Window = FindWindowRecord(hWnd);
    if (!Window) {
        SetLastError(EINVAL);
        return false;
    }
    if (FindPaint(hWnd, hWnd)) SendMessage(hWnd, WM_PAINT, 0, 0);
    if (TWindow* Root = FindWindowRecord(RootOf(hWnd))) Present(*Root);
    return true;
}

bool RedrawWindow(HWND hWnd, const TRect* lprcUpdate, void*, UINT flags)
{
    if (!IsGUIThread()) {
        SetLastError(EPERM);
        return false;
    }
    if (!hWnd) {
        for (HWND W : std::vector<HWND>(TWindowTable::Instance().TopLevels))
            RedrawWindow(W, lprcUpdate, nullptr, flags | RDW_ALLCHILDREN);
        return true;
    }
    TWindow* Window = FindWindowRecord(hWnd);
    if (!Window) {
        SetLastError(EINVAL);
        return false;
    }
    const TRect Area = lprcUpdate ? *lprcUpdate : ClientRectOf(*Window);
    const bool Children = (flags & RDW_ALLCHILDREN) != 0;
    if (flags & RDW_INVALIDATE) {
        if (Children || !(flags & RDW_NOCHILDREN)) InvalidateWindow(*Window, Area, (flags & RDW_ERASE) != 0, Children);
        else {
            // The window alone, even when it paints over its children.
            const Cardinal Style = Window->Style;
            Window->Style |= WS_CLIPCHILDREN;
            InvalidateWindow(*Window, Area, (flags & RDW_ERASE) != 0, false);
            Window->Style = Style;
        }
    }
    if ((flags & RDW_INTERNALPAINT) && !RedrawOff(*Window)) StateOf(*Window).Internal = true;
    if (flags & RDW_NOINTERNALPAINT) StateOf(*Window).Internal = false;
    if (flags & RDW_VALIDATE) {
        Validate(hWnd, lprcUpdate);
        if (Children)
            for (HWND Child : std::vector<HWND>(Window->Children))
                RedrawWindow(Child, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
    }
    if (flags & RDW_NOERASE) StateOf(*Window).Erase = false;
    if (flags & RDW_UPDATENOW) {
        UpdateWindow(hWnd);
        if (Children)
            for (HWND Child : std::vector<HWND>(Window->Children))
                if (IsWindow(Child)) RedrawWindow(Child, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    return true;
}

// The layer's part

LRESULT UIDetail::DefPaintProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
{
    switch (AMsg) {
    case WM_PAINT:
        Validate(AWnd, nullptr);
        return 0;
    case WM_SETREDRAW:
        if (TWindow* Window = FindWindowRecord(AWnd)) StateOf(*Window).RedrawOff = AWParam == 0;
        return 0;
    case WM_PRINT:
        if (ALParam & 0x08) SendMessage(AWnd, WM_ERASEBKGND, AWParam, 0);
        if (ALParam & 0x04) SendMessage(AWnd, WM_PRINTCLIENT, AWParam, ALParam);
        return 0;
    default:
        return 0;
    }
}

void UIDetail::InvalidateTree(HWND AWnd, bool AErase)
{
    if (TWindow* Window = FindWindowRecord(AWnd)) InvalidateWindow(*Window, ClientRectOf(*Window), AErase, true);
}

void UIDetail::InvalidateRootArea(HWND ARoot, const TRect& ARect)
{
    ForEachInTree(ARoot, [&](TWindow& W) {
        if (!IsShown(W)) return;
        TRect R = ARect;
        const TRect Client = ClientInRoot(W);
        R.Offset(-Client.Left, -Client.Top);
        const Cardinal Style = W.Style;
        W.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        InvalidateWindow(W, R, true, false);
        W.Style = Style;
    });
}

void UIDetail::NativeExposed(HWND ARoot, const TRect& ARect)
{
    if (TWindow* Root = FindWindowRecord(ARoot); Root && Root->Update) Root->Update->Dirty.Add(ARect);
}

void UIDetail::RootResized(HWND ARoot)
{
    TWindow* Root = FindWindowRecord(ARoot);
    if (!Root || !Root->Native) return;
    TUpdateState& S = StateOf(*Root);
    const Integer Width = Root->Bounds.Width();
    const Integer Height = Root->Bounds.Height();
    if (S.Width == Width && S.Height == Height) return;
    std::vector<uint32_t> Bits(size_t(Width) * Height, 0);
    for (Integer Y = 0; Y < std::min(Height, S.Height); ++Y)
        std::memcpy(&Bits[size_t(Y) * Width], &S.Bits[size_t(Y) * S.Width], sizeof(uint32_t) * std::min(Width, S.Width));
    S.Bits = std::move(Bits);
    S.Width = Width;
    S.Height = Height;
    S.Dirty.Clear();
    S.Dirty.Add(Rect(0, 0, Width, Height));
}

void UIDetail::ForgetBuffer(HWND ARoot)
{
    if (TWindow* Root = FindWindowRecord(ARoot); Root && Root->Update) {
        Root->Update->Bits.clear();
        Root->Update->Width = Root->Update->Height = 0;
        Root->Update->Dirty.Clear();
    }
}

bool UIDetail::TakePaint(MSG& AMsg, HWND AWnd, bool ARemove)
{
    for (HWND Root : TWindowTable::Instance().TopLevels) {
        const TWindow* R = FindWindowRecord(Root);
        if (!R || !R->Native || R->State == TNativeState::nsMinimized) continue;
        if (const HWND Found = FindPaint(Root, AWnd)) {
            AMsg = {Found, WM_PAINT, 0, 0, Cardinal(GetTimerClock()), {}};
            TUpdateState& S = *FindWindowRecord(Found)->Update;
            if (ARemove && S.Update.IsEmpty()) S.Internal = false;
            return true;
        }
    }
    return false;
}

bool UIDetail::HasPaint()
{
    MSG Msg;
    return TakePaint(Msg, nullptr, false);
}

void UIDetail::PresentAll()
{
    for (HWND Root : TWindowTable::Instance().TopLevels)
        if (TWindow* R = FindWindowRecord(Root)) Present(*R);
}
