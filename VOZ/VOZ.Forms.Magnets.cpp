#include "VOZ.Forms.Magnets.h"

#include "VOZ.Manager.h"

#include "Graphics.Regions.h"
#include "UI.Painting.h"
#include "UI.Screen.h"
#include "UI.Timers.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.DropTarget.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"

#include <cmath>
#include <cstdlib>

RTL_DEFINE_CLASS(TVOZGluedFormInfo);
RTL_DEFINE_CLASS(TVOZGluedForms);
RTL_DEFINE_CLASS(TVOZDragImage);
RTL_DEFINE_CLASS(TVOZCustomFloatArrow);

// ---- Magnets ----

bool TVOZMagnet::RangesMeet(Integer A1, Integer A2, Integer B1, Integer B2, Integer ADpi)
{
    const Integer T = zoScaleByDpi(Tolerance, ADpi);
    const auto Within = [&](Integer A) { return A >= B1 - T && A <= B2 + T; };
    return Within(A1) || Within(A2) || (A1 - T <= B1 && B2 <= A2 + T);
}

// The result is what must be added to B to line it up with A, so FindSnap passes the standing
// rectangle as A and the moving one as B. Zero can mean already aligned as well as nothing in
// reach.
Integer TVOZMagnet::EdgeAlign(Integer A1, Integer A2, Integer B1, Integer B2, Integer ADpi)
{
    const Integer D = zoScaleByDpi(SnapDistance, ADpi);
    if (std::abs(A1 - B1) < D) return A1 - B1;
    if (std::abs(A2 - B2) < D) return A2 - B2;
    return 0;
}

// Tries the four sides in turn and returns at the first hit, so a corner in reach of two sides
// gets the earlier one. With AOther at 0,0..100,50 and AMoving at 3,54..103,104 at 96 DPI, the gap
// of 4 is under 7: DY is -4, EdgeAlign gives DX -3, and the side is voSnapBelow.
Byte TVOZMagnet::FindSnap(const TRect& AMoving, const TRect& AOther, Integer& DX, Integer& DY, Integer ADpi)
{
    const Integer D = zoScaleByDpi(SnapDistance, ADpi);
    DX = DY = 0;
    // Facing edges count only where the rectangles also meet along the other axis; otherwise
    // windows far apart on the screen would snap just because two coordinates are close.
    const bool Horizontal = RangesMeet(AMoving.Left, AMoving.Right, AOther.Left, AOther.Right, ADpi);
    const bool Vertical = RangesMeet(AMoving.Top, AMoving.Bottom, AOther.Top, AOther.Bottom, ADpi);
    if (Horizontal && std::abs(AOther.Bottom - AMoving.Top) < D) {
        DY = AOther.Bottom - AMoving.Top;
        DX = EdgeAlign(AOther.Left, AOther.Right, AMoving.Left, AMoving.Right, ADpi);
        return voSnapBelow;
    }
    if (Horizontal && std::abs(AOther.Top - AMoving.Bottom) < D) {
        DY = AOther.Top - AMoving.Bottom;
        DX = EdgeAlign(AOther.Left, AOther.Right, AMoving.Left, AMoving.Right, ADpi);
        return voSnapAbove;
    }
    if (Vertical && std::abs(AOther.Right - AMoving.Left) < D) {
        DX = AOther.Right - AMoving.Left;
        DY = EdgeAlign(AOther.Top, AOther.Bottom, AMoving.Top, AMoving.Bottom, ADpi);
        return voSnapRight;
    }
    if (Vertical && std::abs(AOther.Left - AMoving.Right) < D) {
        DX = AOther.Left - AMoving.Right;
        DY = EdgeAlign(AOther.Top, AOther.Bottom, AMoving.Top, AMoving.Bottom, ADpi);
        return voSnapLeft;
    }
    return voSnapNone;
}

// Changes AMoving in place. Without a snap both offsets stay 0 and the rectangle is unchanged.
Byte TVOZMagnet::SnapRect(TRect& AMoving, const TRect& AOther, Integer ADpi)
{
    Integer DX = 0, DY = 0;
    const Byte Side = FindSnap(AMoving, AOther, DX, DY, ADpi);
    AMoving.Offset(DX, DY);
    return Side;
}

Byte TVOZMagnet::SnapPosition(TPoint& ATopLeft, const TSize& ASize, const TRect& AOther, Integer ADpi)
{
    TRect R = Bounds(ATopLeft.X, ATopLeft.Y, ASize.cx, ASize.cy);
    const Byte Side = SnapRect(R, AOther, ADpi);
    ATopLeft = R.TopLeft();
    return Side;
}

// The far end is tested first. At 96 DPI a length of 100 at position 5 between 0 and 108 ends at
// 105, 3 short of the stop, so the result is 8 and not 0.
Integer TVOZMagnet::SnapCoordinate(Integer APos, Integer AStart, Integer ALength, Integer AStop, Integer ADpi)
{
    const Integer D = zoScaleByDpi(SnapDistance, ADpi);
    if (std::abs(APos + ALength - AStop) < D) return AStop - ALength;
    if (std::abs(APos - AStart) < D) return AStart;
    return APos;
}

// Each axis is corrected only while the top-left corner lies within the area's range on the other
// axis, so a window whose corner is on another monitor is not pulled to this one's edges. Y is
// tested with the X that was just snapped.
void TVOZMagnet::SnapToArea(TPoint& ATopLeft, Integer AWidth, Integer AHeight, const TRect& AArea, Integer ADpi)
{
    if (ATopLeft.Y >= AArea.Top && ATopLeft.Y <= AArea.Bottom)
        ATopLeft.X = SnapCoordinate(ATopLeft.X, AArea.Left, AWidth, AArea.Right, ADpi);
    if (ATopLeft.X >= AArea.Left && ATopLeft.X <= AArea.Right)
        ATopLeft.Y = SnapCoordinate(ATopLeft.Y, AArea.Top, AHeight, AArea.Bottom, ADpi);
}

// Only the size of ARect is used; the position comes from ATopLeft and carries over from one area
// to the next. The work area is tried after the bounds, so where both edges are in reach the work
// area decides.
void TVOZMagnet::SnapToScreens(TPoint& ATopLeft, const TRect& ARect, Integer ADpi)
{
    TScreen* S = Screen();
    for (Integer I = 0; I < S->MonitorCount(); ++I) {
        TZOLMonitorInfo Monitor;
        MonitorGetByIndex(Monitor, I);
        SnapToArea(ATopLeft, ARect.Width(), ARect.Height(), Monitor.Bounds, ADpi);
        SnapToArea(ATopLeft, ARect.Width(), ARect.Height(), Monitor.WorkArea, ADpi);
    }
}

// ---- Glued windows ----

TVOZGluedFormInfo::TVOZGluedFormInfo(TVOZBaseForm* AForm, Byte ASide, TVOZBaseForm* ATarget)
    : Form(AForm), Bounds(AForm->BoundsRect()), ContentRect(TVOZGluedForms::ContentRectOf(AForm)),
      Target(ATarget), TargetName(ATarget->Name()), TargetSize(ATarget->BoundsRect().Size()),
      FormName(AForm->Name()), FormSize(AForm->BoundsRect().Size()), Side(ASide), Ratio(0)
{
    // Ratio is measured between content rectangles: a form starting at 200 above a target that
    // starts at 100 and is 400 wide gets 0.25. It is negative when the form starts before its
    // target, and 0 for a target without extent, which avoids a division by zero.
    const TRect T = TVOZGluedForms::ContentRectOf(ATarget);
    if (Side == voSnapAbove || Side == voSnapBelow)
        Ratio = T.Width() > 0 ? float(ContentRect.Left - T.Left) / float(T.Width()) : 0;
    else
        Ratio = T.Height() > 0 ? float(ContentRect.Top - T.Top) / float(T.Height()) : 0;
}

// The bounds are recorded here, before any movement, and later deltas are applied to them. Without
// ACollect the set starts with no glued windows.
TVOZGluedForms::TVOZGluedForms(TVOZBaseForm* AForm, bool ACollect)
    : FForm(AForm), FBounds(AForm->BoundsRect()), FContentRect(ContentRectOf(AForm))
{
    if (ACollect) Collect(AForm);
}

TRect TVOZGluedForms::ContentRectOf(TVOZBaseForm* AForm)
{
    const TRect B = AForm->BoundsRect();
    const TRect& M = AForm->ContentMargins();
    return {B.Left + M.Left, B.Top + M.Top, B.Right - M.Right, B.Bottom - M.Bottom};
}

bool TVOZGluedForms::IsFreeFloating(TVOZBaseForm* AForm)
{
    return AForm->TControl::Visible() && !AForm->Docked() && !AForm->MasterFormPin()->IsPinned() &&
           AForm->GetFormState() == voFormStateNormal;
}

bool TVOZGluedForms::IsGlued(TVOZBaseForm* AForm) const
{
    for (const auto& Info : FItems)
        if (Info->Form == AForm || Info->Target == AForm) return true;
    return false;
}

bool TVOZGluedForms::InSet(TVOZBaseForm* AForm) const
{
    return AForm == FForm || IsGlued(AForm);
}

// Windows within snap distance count as touching, so at 96 DPI a gap of up to 6 pixels still
// glues. The InSet test ends the recursion when windows touch in a ring, and gives each window one
// target only.
void TVOZGluedForms::Collect(TVOZBaseForm* AForm)
{
    const Integer Dpi = FForm->GetCurrentDpi();
    const TRect Target = ContentRectOf(AForm);
    const size_t First = FItems.size();
    TVOZFormList* All = VOZManager()->AllForms();
    for (Integer I = 0; I < All->Count(); ++I) {
        TVOZBaseForm* W = All->GetItem(I);
        if (W == AForm || InSet(W) || !IsFreeFloating(W)) continue;
        // SnapRect works on a copy, because only the side is wanted here; the window itself does
        // not move and keeps its gap.
        TRect Moving = ContentRectOf(W);
        if (const Byte Side = TVOZMagnet::SnapRect(Moving, Target, Dpi); Side != voSnapNone)
            FItems.emplace_back(TVOZGluedFormInfo::Create(W, Side, AForm));
    }
    // The recursive calls append to FItems and may reallocate it, hence indices instead of
    // iterators. Last is fixed beforehand because each call already follows up the windows it
    // adds.
    const size_t Last = FItems.size();
    for (size_t I = First; I < Last; ++I)
        Collect(FItems[I]->Form);
}

// Applies the delta, lets each outside window and then the screens correct the position, and
// returns the whole corrected delta, not just the correction. Members of the set are skipped: they
// move too, so snapping to where they stand now would hold the drag back.
TPoint TVOZGluedForms::Snapped(const TRect& AContent, const TPoint& ADelta) const
{
    const Integer Dpi = FForm->GetCurrentDpi();
    TPoint TopLeft = AContent.TopLeft() + ADelta;
    TVOZFormList* All = VOZManager()->AllForms();
    for (Integer I = 0; I < All->Count(); ++I) {
        TVOZBaseForm* W = All->GetItem(I);
        if (!InSet(W) && IsFreeFloating(W))
            TVOZMagnet::SnapPosition(TopLeft, AContent.Size(), ContentRectOf(W), Dpi);
    }
    TVOZMagnet::SnapToScreens(TopLeft, AContent, Dpi);
    return TopLeft - AContent.TopLeft();
}

// Each member starts from the delta left by the one before, so a later member's snap can shift an
// earlier one. The recorded content rectangles are the base, not the current positions.
void TVOZGluedForms::SnapMovement(TPoint& ADelta)
{
    ADelta = Snapped(FContentRect, ADelta);
    for (const auto& Info : FItems)
        ADelta = Snapped(Info->ContentRect, ADelta);
}

// FBounds is not changed after construction, so for the dragged window ADelta is the total
// movement: calls with 10 and then 15 leave it 15 from its start, not 25.
void TVOZGluedForms::MoveBy(const TPoint& ADelta)
{
    FForm->BeginBoundsChange();
    for (const auto& Info : FItems)
        Info->Form->BeginBoundsChange();
    // Runs on both the normal and the failing path, so that each BeginBoundsChange gets its
    // EndBoundsChange even when placing a window throws.
    const auto End = [&] {
        FForm->EndBoundsChange();
        for (const auto& Info : FItems)
            Info->Form->EndBoundsChange();
    };
    try {
        TZOLDeferPlacementUpdate Placement;
        const auto Moved = [&](TRect R) {
            R.Offset(ADelta.X, ADelta.Y);
            return R;
        };
        Placement.Add(FForm, Moved(FBounds));
        for (const auto& Info : FItems)
            Placement.Add(Info->Form, Moved(Info->Bounds));
        Placement.Apply();
        // Dependent windows follow after Apply, because they need the bounds the dragged window
        // has actually received.
        if (FForm->DependentForms()->Count() > 0) FForm->DependentForms()->FollowMaster(FForm->BoundsRect());
        // A size that differs from the recorded one means a shared edge may no longer meet, so
        // offsets alone are not enough and the set is laid out anew.
        bool Resized = false;
        for (const auto& Info : FItems)
            Resized = Resized || Info->Form->BoundsRect().Size() != Info->FormSize ||
                      Info->Target->BoundsRect().Size() != Info->TargetSize;
        if (Resized) Reattach();
    } catch (...) {
        End();
        throw;
    }
    End();
}

// Works in the order of collection. Collect adds a window before it looks for that window's
// neighbours, so a target in the set already stands at its new place when the windows glued to it
// are computed.
void TVOZGluedForms::Reattach()
{
    for (const auto& Info : FItems) {
        TVOZBaseForm* W = Info->Form;
        if (W->Docked()) continue;
        TRect C = ContentRectOf(W);
        const TRect T = ContentRectOf(Info->Target);
        const TRect& M = W->ContentMargins();
        TPoint At = C.TopLeft();
        // Side fixes the coordinate across the shared edge; Ratio then fixes the one along it.
        // With a target starting at 300 and 500 wide, a ratio of 0.25 puts the form's left at 425.
        switch (Info->Side) {
        case voSnapLeft:
            At.X = T.Left - C.Width();
            break;
        case voSnapAbove:
            At.Y = T.Top - C.Height();
            break;
        case voSnapRight:
            At.X = T.Right;
            break;
        default:
            At.Y = T.Bottom;
            break;
        }
        if (Info->Side == voSnapAbove || Info->Side == voSnapBelow)
            At.X = Integer(std::lround(T.Width() * Info->Ratio + T.Left));
        else
            At.Y = Integer(std::lround(T.Height() * Info->Ratio + T.Top));
        C = Bounds(At.X, At.Y, C.Width(), C.Height());
        W->BeginBoundsChange();
        try {
            // The content margins are added back, because the calculation was made on content
            // rectangles and SetBoundsRect takes the whole window.
            W->SetBoundsRect({C.Left - M.Left, C.Top - M.Top, C.Right + M.Right, C.Bottom + M.Bottom});
        } catch (...) {
            W->EndBoundsChange();
            throw;
        }
        W->EndBoundsChange();
        // The records are refreshed so that the next MoveBy compares with the current sizes and
        // does not lay out again for the same change.
        Info->Bounds = W->BoundsRect();
        Info->ContentRect = ContentRectOf(W);
        Info->FormSize = Info->Bounds.Size();
        Info->TargetSize = Info->Target->BoundsRect().Size();
    }
}

// Only the stored names are used for the lookup; the old pointers are overwritten without being
// followed. AFindByName returns null for a name it does not find.
void TVOZGluedForms::ResolveAll(const TVOZFindFormByName& AFindByName)
{
    std::erase_if(FItems, [&](const std::unique_ptr<TVOZGluedFormInfo>& AInfo) {
        AInfo->Form = AFindByName(AInfo->FormName);
        AInfo->Target = AFindByName(AInfo->TargetName);
        return !AInfo->Form || !AInfo->Target;
    });
}

// ---- Toolbar helper ----

TRect TVOZToolbarHelper::GetBarRect(TVOZMonitorRef& AMonitor, const TRect& AContentMargins, bool AUseBounds,
                                    const TSize& ASize)
{
    TZOLMonitorInfo Info;
    AMonitor.GetMonitor(Info);
    TRect R = AUseBounds ? Info.Bounds : Info.WorkArea;
    R = {R.Left - AContentMargins.Left, R.Top - AContentMargins.Top, R.Right + AContentMargins.Right,
         R.Bottom + AContentMargins.Bottom};
    switch (AMonitor.Edge) {
    case TVOZMonitorRef::EdgeLeft:
        R.Right = R.Left + ASize.cx;
        break;
    case TVOZMonitorRef::EdgeRight:
        R.Left = R.Right - ASize.cx;
        break;
    case TVOZMonitorRef::EdgeTop:
        R.Bottom = R.Top + ASize.cy;
        break;
    default:
        R.Top = R.Bottom - ASize.cy;
        break;
    }
    return R;
}

// Starts one arrow length past the point, or flips to the other side where it would overrun the
// area. With a height of 32 and a bottom of 1040, Y 500 gives 532..564; Y 1000 would end at 1064
// and so gives 936..968, again 32 away from the point.
TRect TVOZToolbarHelper::GetArrowRect(const TPoint& APoint, TVOZMonitorRef& AMonitor, const TSize& ASize)
{
    TRect R = GetBarRect(AMonitor, {}, false, ASize);
    if (AMonitor.Edge == TVOZMonitorRef::EdgeLeft || AMonitor.Edge == TVOZMonitorRef::EdgeRight) {
        Integer Top = APoint.Y + ASize.cy;
        if (Top + ASize.cy > R.Bottom) Top = APoint.Y - 2 * ASize.cy;
        R.Top = Top;
        R.Bottom = Top + ASize.cy;
    } else {
        Integer Left = APoint.X + ASize.cx;
        if (Left + ASize.cx > R.Right) Left = APoint.X - 2 * ASize.cx;
        R.Left = Left;
        R.Right = Left + ASize.cx;
    }
    return R;
}

// AMonitor is written only on a hit. Left and right are tested before top and bottom, so a corner
// belongs to the side edge: with a work area from 0,0 and a threshold of 10, the point 5,5 gives
// EdgeLeft.
bool TVOZToolbarHelper::HitTestEdge(const TPoint& APoint, Integer AThreshold, TVOZMonitorRef& AMonitor)
{
    TZOLMonitorInfo Info;
    MonitorGetByPoint(Info, APoint);
    TRect Area = Info.WorkArea;
    Area = {Area.Left + AThreshold, Area.Top + AThreshold, Area.Right - AThreshold, Area.Bottom - AThreshold};
    if (Area.Contains(APoint)) return false;
    AMonitor.Index = AMonitor.Cached = Info.Index;
    if (APoint.X <= Area.Left)
        AMonitor.Edge = TVOZMonitorRef::EdgeLeft;
    else if (APoint.X >= Area.Right)
        AMonitor.Edge = TVOZMonitorRef::EdgeRight;
    else
        AMonitor.Edge = APoint.Y < Area.Top ? TVOZMonitorRef::EdgeTop : TVOZMonitorRef::EdgeBottom;
    return true;
}

// ---- Drag image ----

TVOZDragImage::TVOZDragImage(bool AFilled, TVOZBaseForm* AForm)
    : TZOLDragImage(nullptr), FFilled(AFilled), FForm(AForm)
{
    SetAlphaBlendValue(AFilled ? 150 : 250);
    SetPopupParent(AForm);
}

// A window region belongs to the handle, so a newly created handle has none and it must be built
// again.
void TVOZDragImage::CreateWnd()
{
    TZOLDragImage::CreateWnd();
    FRegionDirty = true;
    UpdateRegion();
}

// The inherited handler runs first, so that the region is computed from the client area of the new
// size.
void TVOZDragImage::WndProc(TMessage& AMessage)
{
    TZOLDragImage::WndProc(AMessage);
    if (AMessage.Msg == WM_SIZE) {
        FRegionDirty = true;
        UpdateRegion();
    }
}

void TVOZDragImage::UpdateRegion()
{
    if (!HandleAllocated() || !FRegionDirty) return;
    FRegionDirty = false;
    if (FFilled) {
        Invalidate();
        return;
    }
    // Cuts the inside out of the window: at 96 DPI, 200 by 100 loses 4..196 by 4..96. Without a
    // form, 96 DPI is assumed.
    const TRect R = GetClientRect();
    const Integer W = zoScaleByDpi(FrameWidth, FForm ? FForm->GetCurrentDpi() : 96);
    HRGN Frame = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
    HRGN Inner = CreateRectRgn(R.Left + W, R.Top + W, R.Right - W, R.Bottom - W);
    CombineRgn(Frame, Frame, Inner, RGN_DIFF);
    // CombineRgn has copied what it needs, so Inner is freed here. Frame is not, because the
    // system owns a region once SetWindowRgn has taken it.
    DeleteObject(Inner);
    SetWindowRgn(Handle(), Frame, true);
}

// ---- Float arrow ----

TVOZCustomFloatArrow::TVOZCustomFloatArrow()
    : TZOLBasicForm(nullptr), FDropTarget(TZOLDropTarget::Create(this)), FGlyph(TZOLSkinImageSetItem::Create(96)),
      FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZCustomFloatArrow::TimerTick), TimerInterval))
{
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetPosition(TPosition::poDesigned);
    SetCursor(crHandPoint);
    FDropTarget->SetTarget(this);
    FDropTarget->OnOver = TZOLDropTargetOverEvent(this, &TVOZCustomFloatArrow::DragOver);
}

// The timer and the glyph were created without an owner, so they are freed here.
TVOZCustomFloatArrow::~TVOZCustomFloatArrow()
{
    delete FTimer;
    delete FGlyph;
}

void TVOZCustomFloatArrow::CreateParams(TCreateParams& AParams)
{
    TZOLBasicForm::CreateParams(AParams);
    // The style is replaced, not extended, which drops whatever frame or caption bits the base
    // class chose. The extended bits keep the window off the taskbar, above others, and from
    // taking activation when clicked.
    AParams.Style = WS_POPUP;
    AParams.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
}

void TVOZCustomFloatArrow::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLBasicForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove || AComponent != FToolbar) return;
    // Cleared before Release, which would otherwise call RemoveFreeNotification on a toolbar that
    // is being destroyed.
    FToolbar = nullptr;
    Release();
}

// Hides the arrow even when no toolbar is set. The timer is not stopped here; its next tick finds
// no toolbar and stops it.
void TVOZCustomFloatArrow::Release()
{
    if (FToolbar) FToolbar->RemoveFreeNotification(this);
    FToolbar = nullptr;
    HideArrow();
}

bool TVOZCustomFloatArrow::IsFarEdge() const
{
    return FToolbar && FToolbar->ToolBar()->Monitor().IsFarEdge();
}

// Lets go of the previous toolbar first, so each early return leaves the arrow hidden and unarmed.
// After that either the arrow is shown at once or, with FloatArrow off, an invisible countdown to
// the reveal begins.
void TVOZCustomFloatArrow::ArmFor(TVOZBaseForm* AToolbar)
{
    Release();
    FTimer->Stop();
    if (!AToolbar) return;
    TVOZMonitorRef& Monitor = AToolbar->ToolBar()->Monitor();
    TZOLMonitorInfo Info;
    Monitor.GetMonitor(Info);
    if (!VOZManager()->FullScreenOverride && IsFullScreenAppOnMonitor(Info.Bounds)) return;
    const Integer Dpi = AToolbar->GetCurrentDpi();
    // The glyph's frame size is converted from its own DPI to the toolbar's: 16 pixels at 96 DPI
    // become 24 at 144.
    const TSize Frame{MulDiv(FGlyph->GetFrameWidth(), Dpi, FGlyph->DPI()),
                      MulDiv(FGlyph->GetFrameHeight(), Dpi, FGlyph->DPI())};
    const TRect R = TVOZToolbarHelper::GetArrowRect(MouseCursorPos(), Monitor, Frame);
    FToolbar = AToolbar;
    // Asks to be told when the toolbar is destroyed, so that Notification can drop the pointer in
    // time.
    FToolbar->FreeNotification(this);
    if (VOZManager()->FloatArrow) {
        SetBoundsRect(R);
        ShowArrow();
        Invalidate();
        BringToFront();
    } else {
        // The timer clock, so that the reveal follows the virtual clock of tests too.
        FArmTime = Cardinal(GetTimerClock());
        FTimer->Start();
    }
}

void TVOZCustomFloatArrow::TimerTick(TObject*)
{
    // A toolbar that is visible again was brought back some other way, so nothing is left to wait
    // for.
    if (!FToolbar || FToolbar->TControl::Visible()) {
        FTimer->Stop();
        return;
    }
    // The unsigned difference stays right when the 32-bit clock wraps: armed at 4294967000 and
    // read at 704, it is 1000, which is enough for the reveal.
    if (Cardinal(GetTimerClock()) - FArmTime >= RevealDelay) RestoreToolbar();
}

void TVOZCustomFloatArrow::RestoreToolbar()
{
    // Stopped before Restore, so that no further tick asks for the same toolbar again.
    FTimer->Stop();
    if (TVOZBaseForm* Toolbar = FToolbar) Toolbar->Restore();
}

// The arrow itself never accepts a drop. A drag over it restores the toolbar at once, without
// waiting for RevealDelay.
void TVOZCustomFloatArrow::DragOver(TZOLDropTarget*, TShiftState, const TPoint&, UnicodeString&, bool& Allow,
                                    TZOLDropAction&)
{
    Allow = false;
    RestoreToolbar();
}

void TVOZCustomFloatArrow::WndProc(TMessage& AMessage)
{
    // A middle click goes to the hidden toolbar in place of this window; without a toolbar it is
    // handled as usual.
    if (AMessage.Msg == WM_MBUTTONDOWN && FToolbar) {
        FToolbar->DoMiddleClick();
        return;
    }
    TZOLBasicForm::WndProc(AMessage);
}
