// Rendering skin windows into their picture, and the DPIs they render and show at.

#include "VOZ.Forms.Base.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "UI.Application.h"
#include "UI.Painting.h"
#include "ZOL.Graphics.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Animation.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"

#include <algorithm>
#include <utility>

namespace {

// Scales the four edges one by one, so two rectangles that share an edge still share it
// afterwards.
TRect ScaleRect(const TRect& R, Integer ANum, Integer ADen)
{
    return {MulDiv(R.Left, ANum, ADen), MulDiv(R.Top, ANum, ADen), MulDiv(R.Right, ANum, ADen),
            MulDiv(R.Bottom, ANum, ADen)};
}

TRect Plus(const TRect& A, const TRect& B)
{
    return {A.Left + B.Left, A.Top + B.Top, A.Right + B.Right, A.Bottom + B.Bottom};
}

TRect Minus(const TRect& A, const TRect& B)
{
    return {A.Left - B.Left, A.Top - B.Top, A.Right - B.Right, A.Bottom - B.Bottom};
}

} // namespace

// ---- Margins and content ----

void TVOZBaseForm::CalculateContentMargins()
{
    const Integer Dpi = GetCurrentDpi();
    const Integer B = zoScaleByDpi(FBorderWidth, Dpi);
    const TRect& M = FMagnetRectOffsets->Value();
    // The base margins come from the magnet offsets at the current DPI; the border is added
    // further down, for special states only.
    FContentMargins = {zoScaleByDpi(M.Left, Dpi), zoScaleByDpi(M.Top, Dpi), zoScaleByDpi(M.Right, Dpi),
                       zoScaleByDpi(M.Bottom, Dpi)};
    const Integer State = GetFormState();
    // A bar's inner side faces away from its screen edge.
    Integer Inner = -1;
    if (State == voFormStateToolbar) {
        // Maps the bar's edge to an index into Sides, which runs left, top, right, bottom. Edge
        // value 0 gives 2, the right side; the mask keeps the index within the four entries.
        static constexpr Integer InnerSide[] = {2, 0, 3, 1};
        Inner = InnerSide[FToolBar->Monitor().Edge & 3];
    }
    Integer Sides[4] = {FContentMargins.Left, FContentMargins.Top, FContentMargins.Right, FContentMargins.Bottom};
    for (Integer I = 0; I < 4; ++I)
        if (State == voFormStateMaximized || (State == voFormStateToolbar && I != Inner)) Sides[I] += B;
    FContentMargins = {Sides[0], Sides[1], Sides[2], Sides[3]};
    FContentOverhang = {};
    if (State == voFormStateMaximized) {
        // The overhang tells how far the content reaches beyond the client area. With unequal DPIs
        // it grows by what one render pixel covers beyond one display pixel: at 192 over 96 that
        // is 2 - 1 = 1.
        Integer O = -FMaximizedInset;
        if (FDisplayDpi != FRenderDpi) O += MulDiv(1, FDisplayDpi, FRenderDpi) - 1;
        FContentOverhang = Plus({O, O, O, O}, FContentMargins);
    } else if (State == voFormStateToolbar) {
        Integer O[4] = {Sides[0], Sides[1], Sides[2], Sides[3]};
        // Pushes the bar's outer margins off the screen and moves the content with them. For a bar
        // at the left with sides 6, 6, 4, 6 the overhang is 6, 6, -6, 6, and the margins left over
        // are 0, 0, 10, 0.
        O[Inner] = -Sides[(Inner + 2) % 4];
        FContentOverhang = {O[0], O[1], O[2], O[3]};
        FContentMargins = Minus(FContentMargins, FContentOverhang);
    }
}

void TVOZBaseForm::GetContentRect(TRect& ARect)
{
    // The client area is in display pixels and the result in render pixels, the unit of
    // FUpdateRegion. A negative overhang draws that side in.
    const TRect Client = ScaleRect(GetClientRect(), FRenderDpi, FDisplayDpi);
    ARect = {Client.Left - FContentOverhang.Left, Client.Top - FContentOverhang.Top,
             Client.Right + FContentOverhang.Right, Client.Bottom + FContentOverhang.Bottom};
}

bool TVOZBaseForm::CanPaint()
{
    if (FSkinUpdating) return false;
    // A layered window inside a parent paints only as part of a paint copy; other windows paint
    // whenever no skin update is running.
    return !Parent() || !IsLayered() || ControlState().Contains(TControlStateItem::csPaintCopy);
}

// ---- The picture ----

TVOZRenderBuffer* TVOZBaseForm::ScaledBuffer()
{
    // A deferred stretch is caught up before the buffer is handed out. The result is null while
    // both DPIs are equal.
    StretchStalePart();
    return FScaledBuffer;
}

TVOZRenderBuffer* TVOZBaseForm::Picture()
{
    StretchStalePart();
    return FScaledBuffer ? FScaledBuffer : FRenderBuffer;
}

TSize TVOZBaseForm::PictureSize() const
{
    // The size doesn't depend on stale pixels, so no stretch is needed here, unlike in Picture.
    return (FScaledBuffer ? FScaledBuffer : FRenderBuffer)->Size();
}

bool TVOZBaseForm::IsScaledPictureDouble() const
{
    // True for an exact doubling without a content offset, such as 200 by 100 rendered and 400 by
    // 200 shown.
    return FScaledBuffer && VOZHighQualityScaling && FContentOffset == TPoint{} &&
           FScaledBuffer->Width() == FRenderBuffer->Width() * 2 &&
           FScaledBuffer->Height() == FRenderBuffer->Height() * 2;
}

void TVOZBaseForm::StretchStalePart()
{
    if (FScaledStale.IsEmpty()) return;
    // The mark is taken away before the drawing and also goes when there is no scaled buffer, so
    // the same part isn't stretched twice.
    const TRect Stale = std::exchange(FScaledStale, {});
    if (FScaledBuffer) FRenderBuffer->StretchDrawTo(FScaledBuffer, {}, Stale);
}

bool TVOZBaseForm::DrawDoubledPicture(HDC ADC)
{
    return IsScaledPictureDouble() && FRenderBuffer->DrawDoubled(ADC, IsLayered(), FPaintGround);
}

TRect TVOZBaseForm::GroundArea()
{
    // A layered picture blends: only its double does so over a ground.
    if (Docked() || (IsLayered() && !IsScaledPictureDouble())) return {};
    const TSize Size = PictureSize();
    return Bounds(0, 0, Size.cx, Size.cy);
}

void TVOZBaseForm::PaintCopy(HDC ADC, const std::optional<TAlphaColor>& AGround)
{
    // Hands the ground to the painting code through a member, as a WM_PAINT message has no room
    // for it. It is reset on both ways out, or a later ordinary paint would still use it.
    FPaintGround = AGround;
    try {
        Perform(WM_PAINT, reinterpret_cast<WPARAM>(ADC), 0);
    } catch (...) {
        FPaintGround.reset();
        throw;
    }
    FPaintGround.reset();
}

// Brings the picture up to date: fits both buffers to the client size, paints the invalid box into
// the render buffer and stretches it to display size if the DPIs differ. Showing a layered picture
// is left to the EndPaintLock call at the end.
void TVOZBaseForm::RenderAndPresent(bool AFull)
{
    if (!CanPaint()) return;
    // Under the lock, invalidations made while painting are collected in FUpdateRegion;
    // EndPaintLock turns them into a window invalidation.
    BeginPaintLock();
    try {
        // Animation steps that are due land in this picture rather than the next.
        if (IsLayered() && Application()->MainForm() == this)
            TZOLTimerManager::ProcessTimers(TZOLAnimationTimer::StaticClass());
        const TRect Client = GetClientRect();
        const TRect R = Bounds(0, 0, std::min(Client.Width(), VOZMaxPictureSize),
                               std::min(Client.Height(), VOZMaxPictureSize));
        if (FScaledBuffer && FScaledBuffer->Size() != R.Size()) {
            FScaledBuffer->Resize(R);
            FLayeredPresented = false;
            AFull = true;
        }
        // The render buffer is sized in render pixels: a client 600 wide shown at 144 and rendered
        // at 96 needs 400.
        const TRect RenderR = ScaleRect(R, FRenderDpi, FDisplayDpi);
        if (FRenderBuffer->Size() != RenderR.Size()) {
            FRenderBuffer->Resize(RenderR);
            AFull = true;
        }
        if (AFull) FUpdateRegion->CombineRect(FRenderBuffer->GetClientRect(), TZOLRegionCombineFunc::rcmOr);
        // Painting covers the bounding box of the region, so areas between separate invalid parts
        // are painted too.
        TRect Box = FUpdateRegion->GetBox();
        if (WindowState() == TWindowState::wsMaximized) {
            TRect Content;
            GetContentRect(Content);
            Box = TRect::Intersect(Box, Content);
        }
        TVOZSavedClip Saved = nullptr;
        if (!Box.IsEmpty() && FRenderBuffer->IntersectClip(Box, Saved)) {
            // Emptied before PaintTo, so that what a control invalidates while it paints stays for
            // the next round. If the clip fails, the region is kept.
            FUpdateRegion->Reset();
            FRenderBuffer->Reset(Box);
            // With a scaled buffer the offset is applied while stretching, in display pixels, so
            // the origin is moved here only when there is none.
            const bool Offset = !FScaledBuffer;
            const TPoint Origin = Offset ? FRenderBuffer->MoveOrigin(FContentOffset.X, FContentOffset.Y) : TPoint();
            PaintTo(FRenderBuffer);
            if (Offset) FRenderBuffer->RestoreOrigin(Origin);
            ClearMasterCover();
            FLayeredPresented = false;
            FRenderBuffer->RestoreClip(Saved);
        }
        // A copy painted into a parent's context takes a doubled picture from the render buffer.
        const bool Defer =
            ControlState().Contains(TControlStateItem::csPaintCopy) && Parent() && IsScaledPictureDouble();
        if (FScaledBuffer && !FLayeredPresented) {
            // With an offset the scaled picture is rebuilt as a whole, since its old pixels may
            // lie elsewhere. That also settles whatever was marked stale.
            if (FContentOffset != TPoint{}) {
                FScaledStale = {};
                FScaledBuffer->Reset();
                FRenderBuffer->StretchDrawTo(FScaledBuffer, FContentOffset, FScaledBuffer->GetClientRect());
            } else if (!Box.IsEmpty()) {
                // The box in display pixels, one more on each side for the interpolation's reach.
                TRect Scaled = ScaleRect(Box, FDisplayDpi, FRenderDpi);
                Scaled.Inflate(1, 1);
                FScaledStale = TRect::Union(FScaledStale, Scaled);
                // When deferred, the mark stays until ScaledBuffer or Picture asks for the pixels.
                if (!Defer) StretchStalePart();
            }
        }
        // The shape is renewed only after the entire picture was painted. When deferred, the
        // buffer is passed directly, because Picture would carry out the stretch that was just put
        // off.
        if (Box == FRenderBuffer->GetClientRect()) UpdateShape(Defer ? FScaledBuffer : Picture());
    } catch (...) {
        // A lock left behind would keep InvalidateRect from ever reaching the window again.
        EndPaintLock();
        throw;
    }
    EndPaintLock();
}

void TVOZBaseForm::ClearMasterCover()
{
    // TControl::Visible is what is really on screen, unlike FVisible, which holds what was asked
    // for.
    if (!FMasterFormPin->IsPinned() || !FMasterForm->TControl::Visible()) return;
    TRect Cover = TRect::Intersect(BoundsRect(), FMasterForm->BoundsRect());
    if (Cover.IsEmpty()) return;
    // One display pixel more towards the master.
    const TRect Master = FMasterForm->BoundsRect();
    if (Master.Left < Left()) --Cover.Left;
    if (Master.Right > BoundsRect().Right) ++Cover.Right;
    if (Master.Top < Top()) --Cover.Top;
    if (Master.Bottom > BoundsRect().Bottom) ++Cover.Bottom;
    // From here the cover is relative to this window; it is then scaled to render pixels, as the
    // render buffer expects.
    Cover.Offset(-Left(), -Top());
    FRenderBuffer->Reset(ScaleRect(Cover, FRenderDpi, FDisplayDpi));
}

void TVOZBaseForm::BeginPaintLock()
{
    ++FPaintLock;
}

void TVOZBaseForm::EndPaintLock()
{
    // Locks nest, and the work below waits for the last one. The check keeps an unmatched call
    // from taking the count below zero.
    if (FPaintLock > 0) --FPaintLock;
    if (FPaintLock > 0) return;
    // An open region asks for a paint first, with its box converted to display pixels. A layered
    // top-level window is presented only when nothing is left to paint and the last picture hasn't
    // been shown yet.
    if (!FUpdateRegion->IsEmpty()) {
        if (HandleAllocated()) {
            const TRect Box = ScaleRect(FUpdateRegion->GetBox(), FDisplayDpi, FRenderDpi);
            ::InvalidateRect(Handle(), &Box, false);
        }
    } else if (!FLayeredPresented && IsLayered() && !Parent() && WindowState() != TWindowState::wsMinimized) {
        PresentLayered(Picture());
        FLayeredPresented = true;
    }
}

// ---- Invalidation ----

void TVOZBaseForm::InvalidateRect(const TRect& ARect, bool AUpdateNow)
{
    if (!HandleAllocated()) return;
    // Inside a parent that renders, the request goes to the parent and nothing is recorded here. A
    // skin window as parent adds the control's position in InvalidateControlRect.
    if (const auto Renderer = zoGetInterface<IVOZRenderer>(Parent())) {
        Renderer->InvalidateControlRect(this, ARect, AUpdateNow ? 1 : 0);
        return;
    }
    // Recorded even under a paint lock, since EndPaintLock looks at this region when the last lock
    // goes.
    if (!ARect.IsEmpty()) FUpdateRegion->CombineRect(ARect, TZOLRegionCombineFunc::rcmOr);
    if (FPaintLock > 0) return;
    if (!ARect.IsEmpty()) {
        const TRect Window = ScaleRect(ARect, FDisplayDpi, FRenderDpi);
        ::InvalidateRect(Handle(), &Window, false);
    }
    if (AUpdateNow) UpdateWindow(Handle());
}

void TVOZBaseForm::Invalidate()
{
    TRect R;
    GetContentRect(R);
    InvalidateRect(R, false);
}

void TVOZBaseForm::Update()
{
    // The empty rectangle adds nothing to the region; the call just has pending painting done now,
    // unless a paint lock is held.
    InvalidateRect({}, true);
}

void TVOZBaseForm::InvalidateAll()
{
    TRect R;
    GetContentRect(R);
    InvalidateRect(R, true);
}

void TVOZBaseForm::InvalidateControlRect(TControl* AControl, const TRect& R, Byte AFlags)
{
    // The rectangle arrives in the control's coordinates and is moved by its position into this
    // window's.
    TRect Moved = R;
    Moved.Offset(AControl->Left(), AControl->Top());
    InvalidateRect(Moved, AFlags != 0);
}

// ---- Window positions ----

void TVOZBaseForm::AdjustWindowPos(WINDOWPOS& AWindowPos)
{
    // With SWP_NOMOVE or SWP_NOSIZE the matching fields of the structure don't count, so the
    // current position or size stands in for them.
    const bool NoMove = AWindowPos.flags & SWP_NOMOVE, NoSize = AWindowPos.flags & SWP_NOSIZE;
    const bool Adjusts = FToolBar->Active() || FMasterFormPin->IsPinned() || (FFlags & voffSnapPending);
    if (Adjusts && !(NoMove && NoSize)) {
        TRect R = Bounds(NoMove ? Left() : AWindowPos.x, NoMove ? Top() : AWindowPos.y,
                         NoSize ? Width() : AWindowPos.cx, NoSize ? Height() : AWindowPos.cy);
        AdjustBounds(R);
        // If the adjusted rectangle differs from the present one, the flag has to go, or Windows
        // would ignore the new values. A bar that is merely resized can be moved this way.
        if (R.Left != Left() || R.Top != Top()) AWindowPos.flags &= ~UINT(SWP_NOMOVE);
        if (R.Width() != Width() || R.Height() != Height()) AWindowPos.flags &= ~UINT(SWP_NOSIZE);
        AWindowPos.x = R.Left;
        AWindowPos.y = R.Top;
        AWindowPos.cx = R.Width();
        AWindowPos.cy = R.Height();
    }
    if (!(AWindowPos.flags & SWP_NOSIZE)) {
        AWindowPos.cx = std::min(AWindowPos.cx, VOZMaxPictureSize);
        AWindowPos.cy = std::min(AWindowPos.cy, VOZMaxPictureSize);
    }
}

// ---- DPI ----

Integer TVOZBaseForm::ChooseDpi(Integer ANewDpi, Integer& ADisplayDpi, Integer& ARenderDpi, bool AProbeOnly)
{
    // A docked window is part of its host's picture, so its own pair is 1 to 1 and it takes the
    // host's DPI in render pixels. A host at 144, rendered at 96 and shown at 144, gives 144 * 96
    // / 144 = 96. A probe skips this and asks as for a free window.
    if (FDocked && !AProbeOnly) {
        ADisplayDpi = ARenderDpi = 1;
        if (auto* Host = dynamic_cast<TVOZBaseForm*>(Parent()))
            return MulDiv(Host->GetCurrentDpi(), Host->RenderDpi(), Host->DisplayDpi());
        return ANewDpi;
    }
    if (TVOZDesigner::IsActive()) {
        ADisplayDpi = ANewDpi;
        ARenderDpi = 96;
        return ANewDpi;
    }
    Integer Dpi = ANewDpi;
    // The first that applies wins: the window's own DPI, 96 for an unscaled window, the manager's
    // override, then the DPI asked for.
    if (FCustomDpi != 0)
        Dpi = FCustomDpi;
    else if (!Scaled())
        Dpi = 96;
    else if (VOZManager()->ScalingOverride != 0)
        Dpi = VOZManager()->ScalingOverride;
    // A skin that lacks the factor renders at one it has and is scaled.
    return VOZManager()->Manifest()->ChooseScale(Dpi, ADisplayDpi, ARenderDpi, FCustomDpi != 0);
}

void TVOZBaseForm::ScaleForCurrentDPI()
{
    Integer Dpi;
    // A bar takes the DPI of the monitor it belongs to, whatever monitor the window lies on at the
    // moment.
    if (FToolBar->Active() && FToolBar->Monitor().Index >= 0) {
        TZOLMonitorInfo Monitor;
        FToolBar->Monitor().GetMonitor(Monitor);
        Dpi = MonitorGetDpiByRect(Monitor.Bounds);
    } else if (auto* Host = dynamic_cast<TVOZBaseForm*>(Parent()); FDocked && Host) {
        Dpi = Host->GetCurrentDpi();
    } else if (TVOZDesigner::IsActive()) {
        Dpi = TVOZDesigner::GetTargetPPI();
    } else if (!Scaled()) {
        Dpi = 96;
    } else {
        // A free, scaled window leaves finding its DPI to the platform class.
        inherited::ScaleForCurrentDPI();
        return;
    }
    // Holds alignment back while sizes change; it has to be enabled again on the failing path too.
    DisableAlign();
    try {
        ChangeDpi(Dpi, nullptr);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TVOZBaseForm::ApplyDpiPair()
{
    // The stale mark is in pixels of the old scale and would name the wrong part of the new
    // picture.
    FScaledStale = {};
    if (FDisplayDpi == FRenderDpi) {
        // Equal DPIs need no second buffer, and the null pointer is what the painting code tests
        // for. Otherwise the buffer starts empty and RenderAndPresent gives it its size.
        FreeAndNil(FScaledBuffer);
    } else if (!FScaledBuffer) {
        FScaledBuffer = CreateRenderBuffer(0, 0);
    }
    FLayeredPresented = false;
    CalculateContentMargins();
}

void TVOZBaseForm::ChangeDpi(Integer ANewDpi, const TRect* ASuggestedRect)
{
    BeginPaintLock();
    try {
        const Integer Dpi = ChooseDpi(ANewDpi, FDisplayDpi, FRenderDpi, false);
        TRect Suggested;
        if (ASuggestedRect) {
            Suggested = *ASuggestedRect;
            // The suggested rectangle is sized for ANewDpi. If another DPI was chosen, its size is
            // converted and its corner kept: 600 wide at 144 becomes 400 at 96.
            if (Dpi != ANewDpi)
                Suggested = Bounds(Suggested.Left, Suggested.Top, MulDiv(Suggested.Width(), Dpi, ANewDpi),
                                   MulDiv(Suggested.Height(), Dpi, ANewDpi));
        }
        ApplyDpiPair();
        if (Dpi != GetCurrentDpi() && (!Parent() || Parent()->HandleAllocated()))
            inherited::ChangeDpi(Dpi, ASuggestedRect ? &Suggested : nullptr);
        Realign();
        // An empty buffer no longer matches the client size, which makes the next RenderAndPresent
        // paint everything.
        FRenderBuffer->Resize(0, 0);
    } catch (...) {
        EndPaintLock();
        throw;
    }
    EndPaintLock();
    Invalidate();
}
