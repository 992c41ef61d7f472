// Invalidation, z-order, painting a form's buffer control by control, PaintTo, and control canvases.

#include "UI.Controls.h"

#include "UI.Painting.h"
#include "UI.Windows.h"

#include "Graphics.Blits.h"
#include "Graphics.DC.h"
#include "Graphics.Drawing.h"

#include <algorithm>

RTL_DEFINE_CLASS(TControlCanvas);

namespace {

// The control canvases that hold a context they took outside painting.
std::vector<TControlCanvas*>& CanvasesWithContexts()
{
    static std::vector<TControlCanvas*> List;
    return List;
}

bool IsOpaque(const TControl* AControl)
{
    return AControl->ControlStyle().Contains(TControlStyleItem::csOpaque);
}

// Moves the context's origin by (X, Y) logical units and clips it to (0, 0, AWidth, AHeight) there.
void MoveOriginAndClip(HDC DC, Integer X, Integer Y, Integer AWidth, Integer AHeight)
{
    POINT Org;
    GetViewportOrgEx(DC, &Org);
    SetViewportOrgEx(DC, Org.X + X, Org.Y + Y, nullptr);
    IntersectClipRect(DC, 0, 0, AWidth, AHeight);
}

} // namespace

// ---- Invalidation ----

void TControl::Invalidate()
{
    InvalidateControl(FVisible, IsOpaque(this));
}

void TControl::InvalidateControl(bool IsVisible, bool AIsOpaque)
{
    if (!IsVisible || !FParent || !FParent->FHandle) return;
    const TRect R = BoundsRect();
    InvalidateRect(FParent->FHandle, &R, !AIsOpaque);
}

void TControl::Update()
{
    if (FParent) FParent->Update();
}

void TWinControl::Invalidate()
{
    Perform(CM_INVALIDATE);
}

void TWinControl::CMInvalidate(TMessage& Message)
{
    if (FHandle && Message.WParam == 0) InvalidateRect(FHandle, nullptr, !IsOpaque(this));
}

void TWinControl::Update()
{
    if (FHandle) UpdateWindow(FHandle);
}

// ---- Z-order ----

void TControl::SetZOrder(bool TopMost)
{
    if (!FParent) return;
    std::vector<TControl*>& List = FParent->FControls;
    const auto It = std::find(List.begin(), List.end(), this);
    if (It == List.end() || (TopMost ? It + 1 == List.end() : It == List.begin())) return;
    List.erase(It);
    List.insert(TopMost ? List.end() : List.begin(), this);
    Invalidate();
}

void TWinControl::SetZOrder(bool TopMost)
{
    if (FParent) {
        std::vector<TWinControl*>& List = FParent->FWinControls;
        std::erase(List, this);
        List.insert(TopMost ? List.end() : List.begin(), this);
    }
    if (FHandle)
        SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void TWinControl::SetZOrderPosition()
{
    if (!FParent || !FHandle) return;
    const std::vector<TWinControl*>& List = FParent->FWinControls;
    const auto It = std::find(List.begin(), List.end(), this);
    // Below the nearest sibling above it that has a window, else on top.
    HWND Above = HWND_TOP;
    for (auto Next = It == List.end() ? It : It + 1; Next != List.end(); ++Next)
        if ((*Next)->FHandle) {
            Above = (*Next)->FHandle;
            break;
        }
    SetWindowPos(FHandle, Above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- Painting ----

void TWinControl::WMPaint(TMessage& Message)
{
    if (Message.WParam) return PaintHandler(HDC(Message.WParam));
    if (!FHandle) return;
    FreeDeviceContexts();
    const UIDetail::TControlStateFlag Painting(this, TControlStateItem::csCustomPaint);
    if (FDoubleBuffered) return BufferedPaint();
    PAINTSTRUCT Paint;
    const HDC DC = BeginPaint(FHandle, Paint);
    try {
        PaintHandler(DC);
    } catch (...) {
        EndPaint(FHandle, Paint);
        throw;
    }
    EndPaint(FHandle, Paint);
}

// The invalid part is painted into a bitmap first and copied to the window at once.
void TWinControl::BufferedPaint()
{
    PAINTSTRUCT Paint;
    const HDC DC = BeginPaint(FHandle, Paint);
    const TRect R = Paint.rcPaint;
    const HDC MemDC = R.IsEmpty() ? nullptr : CreateCompatibleDC(DC);
    const HBITMAP Bitmap = MemDC ? CreateCompatibleBitmap(DC, R.Width(), R.Height()) : nullptr;
    const HGDIOBJ Old = Bitmap ? SelectObject(MemDC, Bitmap) : nullptr;
    const auto Done = [&] {
        if (Old) SelectObject(MemDC, Old);
        if (Bitmap) DeleteObject(Bitmap);
        if (MemDC) DeleteDC(MemDC);
        EndPaint(FHandle, Paint);
    };
    try {
        if (Bitmap) {
            SetWindowOrgEx(MemDC, R.Left, R.Top, nullptr);
            Perform(WM_ERASEBKGND, WPARAM(MemDC), LPARAM(MemDC));
            Perform(WM_PAINT, WPARAM(MemDC));
            SetWindowOrgEx(MemDC, 0, 0, nullptr);
            BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), MemDC, 0, 0, SRCCOPY);
        }
    } catch (...) {
        Done();
        throw;
    }
    Done();
}

void TWinControl::PaintHandler(HDC DC)
{
    {
        const TSavedDC Saved(DC);
        // Opaque graphic children cover their part: the control does not paint under them.
        for (const TControl* C : FControls)
            if (C->FVisible && IsOpaque(C))
                ExcludeClipRect(DC, C->FLeft, C->FTop, C->FLeft + C->FWidth, C->FTop + C->FHeight);
        PaintWindow(DC);
    }
    PaintControls(DC, nullptr);
}

void TWinControl::PaintControls(HDC DC, TControl* First)
{
    auto It = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
    const bool Copy = FControlState.Contains(TControlStateItem::csPaintCopy);
    for (size_t I = size_t(It - FControls.begin()); I < FControls.size(); ++I) {
        TControl* C = FControls[I];
        const TRect R = C->BoundsRect();
        if (!C->FVisible || !RectVisible(DC, &R)) continue;
        const TSavedDC Saved(DC);
        MoveOriginAndClip(DC, R.Left, R.Top, R.Width(), R.Height());
        if (Copy) {
            const UIDetail::TControlStateFlag PaintCopy(C, TControlStateItem::csPaintCopy);
            C->Perform(WM_PAINT, WPARAM(DC));
        } else
            C->Perform(WM_PAINT, WPARAM(DC));
    }
}

void TWinControl::WMEraseBkgnd(TMessage& Message)
{
    const HDC DC = HDC(Message.WParam);
    Message.Result = 1;
    if (!DC || IsOpaque(this)) return;
    // A double-buffered control erases in its buffer (wParam = lParam), not on the window.
    if (FDoubleBuffered && FControlState.Contains(TControlStateItem::csCustomPaint) &&
        Message.WParam != WPARAM(Message.LParam))
        return;
    const TSavedDC Saved(DC);
    for (const TControl* C : FControls)
        if (C->FVisible && IsOpaque(C))
            ExcludeClipRect(DC, C->FLeft, C->FTop, C->FLeft + C->FWidth, C->FTop + C->FHeight);
    const TRect R = GetClientRect();
    FillRect(DC, &R, FBrush->GetHandle());
}

void TWinControl::WMPrintClient(TMessage& Message)
{
    if ((Message.LParam & PRF_CHECKVISIBLE) && !Visible()) return;
    const UIDetail::TControlStateFlag PaintCopy(this, TControlStateItem::csPaintCopy);
    PaintHandler(HDC(Message.WParam));
}

void TWinControl::PaintTo(HDC DC, Integer X, Integer Y)
{
    const UIDetail::TControlStateFlag PaintCopy(this, TControlStateItem::csPaintCopy);
    const TSavedDC Saved(DC);
    MoveOriginAndClip(DC, X, Y, Width(), Height());
    Perform(WM_ERASEBKGND, WPARAM(DC), LPARAM(DC));
    Perform(WM_PAINT, WPARAM(DC));
    for (TWinControl* C : std::vector<TWinControl*>(FWinControls))
        if (C->Visible()) C->PaintTo(DC, C->Left(), C->Top());
}

void TCustomControl::PaintWindow(HDC DC)
{
    FCanvas->PaintOn(DC, [this] { Paint(); });
}

void TGraphicControl::WMPaint(TMessage& Message)
{
    if (Message.WParam) FCanvas->PaintOn(HDC(Message.WParam), [this] { Paint(); });
}

// ---- Device contexts outside painting ----

HDC TControl::GetDeviceContext(HWND& AWindow)
{
    if (!FParent) {
        AWindow = nullptr;
        return CreateCompatibleDC(nullptr);
    }
    const HDC DC = FParent->GetDeviceContext(AWindow);
    MoveOriginAndClip(DC, FLeft, FTop, FWidth, FHeight);
    return DC;
}

HDC TWinControl::GetDeviceContext(HWND& AWindow)
{
    AWindow = FHandle;
    return FHandle ? GetDCEx(FHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS) : CreateCompatibleDC(nullptr);
}

TControlCanvas::~TControlCanvas()
{
    FreeHandle();
}

void TControlCanvas::CreateHandle()
{
    FDeviceContext = FControl->GetDeviceContext(FWindow);
    SetHandle(FDeviceContext);
    CanvasesWithContexts().push_back(this);
}

void TControlCanvas::PaintOn(HDC DC, const std::function<void()>& APaint)
{
    Lock();
    FreeHandle();
    SetHandle(DC);
    try {
        APaint();
    } catch (...) {
        SetHandle(nullptr);
        Unlock();
        throw;
    }
    SetHandle(nullptr);
    Unlock();
}

void TControlCanvas::FreeHandle()
{
    if (!FDeviceContext) return;
    SetHandle(nullptr);
    if (FWindow)
        ReleaseDC(FWindow, FDeviceContext);
    else
        DeleteDC(FDeviceContext);
    FDeviceContext = nullptr;
    FWindow = nullptr;
    std::erase(CanvasesWithContexts(), this);
}

void FreeDeviceContexts()
{
    for (TControlCanvas* Canvas : std::vector<TControlCanvas*>(CanvasesWithContexts()))
        Canvas->FreeHandle();
}
