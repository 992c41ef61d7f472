/*
 * Lays out, draws and drives scroll bars made of view infos, and a container that scrolls its
 * content with two of them. The container turns content size, client size and viewport into a
 * TZOLScrollInfo per axis, and SetScrollParams makes the thumb's geometry from it. Input goes the
 * other way: arrow buttons, track clicks and thumb drags end in DoScroll, which only raises
 * OnScroll, while the viewport setters clamp a value and report the change to the engine. Track
 * clicks reuse the thumb's drag object, so pixels become positions in one place, DragMove.
 */
#include "ZOL.UI.CompoundControl.ScrollBars.h"

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.h"
#include "ZOL.Timers.h"

#include "RTL.Math.h"

#include <cstdlib>
#include <memory>

RTL_DEFINE_CLASS(TZOLCompoundControlScrollBarViewInfo);
RTL_DEFINE_CLASS(TZOLCompoundControlScrollBarPartViewInfo);
RTL_DEFINE_CLASS(TZOLCompoundControlScrollBarButtonViewInfo);
RTL_DEFINE_CLASS(TZOLCompoundControlScrollBarThumbnailViewInfo);
RTL_DEFINE_CLASS(TZOLCompoundControlScrollBarThumbnailDragObject);
RTL_DEFINE_CLASS(TZOLCompoundControlScrollContainerViewInfo);

namespace {

// These values are cast to TZOLScrollBarPart when a part is drawn, so they have to stay in step
// with that enumeration.
constexpr Byte PartFirstButton = 1;
constexpr Byte PartSecondButton = 2;
constexpr Byte PartThumb = 3;
// In milliseconds. A held arrow button steps at 0, 400, 460, 520 and so on, which makes 12 steps
// up to the end of the first second.
constexpr Cardinal FirstRepeatDelay = 400;
constexpr Cardinal RepeatInterval = 60;
// How far a dragged thumb may leave the bar before it goes back to where the drag began.
constexpr Integer SnapBackDistance = 120;

// Grows R by Margins, the reverse of zoRectContent: 80 to 130 with margins of 2 and 3 becomes 78
// to 133.
TRect Inflated(const TRect& R, const TRect& Margins)
{
    return Rect(R.Left - Margins.Left, R.Top - Margins.Top, R.Right + Margins.Right,
                R.Bottom + Margins.Bottom);
}

Integer Sign(Integer Value)
{
    return (Value > 0) - (Value < 0);
}

} // namespace

// ---- TZOLCompoundControlScrollBarViewInfo ----

TZOLCompoundControlScrollBarViewInfo::TZOLCompoundControlScrollBarViewInfo(
    TZOLCompoundControlSubClass* ASubClass, TScrollBarKind AKind)
    : TImplements(ASubClass), FKind(AKind)
{}

TZOLCompoundControlScrollBarViewInfo::~TZOLCompoundControlScrollBarViewInfo()
{
    // The timer's event points to this object, so the timer must not outlive it.
    FreeScrollTimer();
}

void TZOLCompoundControlScrollBarViewInfo::SetScrollParams(const TZOLScrollInfo& Info)
{
    FScrollInfo = Info;
    if (!IsThumbResizable()) {
        // A thumb of fixed size cannot show the page, so the page is taken off the range instead:
        // Max 99 with Page 20 becomes Max 79 with Page 0.
        FScrollInfo.Max -= FScrollInfo.Page;
        FScrollInfo.Page = 0;
    }
    // Shown from the first pixel there is to scroll.
    FVisible = FScrollInfo.Max > FScrollInfo.Min && FScrollInfo.Page < FScrollInfo.Range();
    Calculate(Bounds(), cccnLayout);
}

Integer TZOLCompoundControlScrollBarViewInfo::GetSize() const
{
    // An invisible bar takes no room, so the container's layout needs no special case for it.
    if (!FVisible) return 0;
    const TSize Frame = Style()->TextureBackground(FKind)->GetFrameSize();
    return Horizontal() ? Frame.cy : Frame.cx;
}

bool TZOLCompoundControlScrollBarViewInfo::IsThumbResizable()
{
    return Style()->IsThumbResizable(FKind);
}

// Changes nothing in the bar itself. NewPosition may lie outside the range; the owner limits it
// and answers with SetScrollParams.
void TZOLCompoundControlScrollBarViewInfo::DoScroll(Integer NewPosition)
{
    if (OnScroll) OnScroll(this, NewPosition);
}

void TZOLCompoundControlScrollBarViewInfo::RecreateSubCells()
{
    TZOLCompoundControlContainerViewInfo::RecreateSubCells();
    AddCell<TZOLCompoundControlScrollBarPartViewInfo>(
        TZOLCompoundControlScrollBarButtonViewInfo::Create(this, PartSecondButton), FSecondButton);
    AddCell<TZOLCompoundControlScrollBarPartViewInfo>(
        TZOLCompoundControlScrollBarButtonViewInfo::Create(this, PartFirstButton), FFirstButton);
    AddCell(TZOLCompoundControlScrollBarThumbnailViewInfo::Create(this, PartThumb), FThumb);
}

// Cuts the bar into button, track and button, and places the thumb. A horizontal bar from 0 to 240
// with buttons of 20 has a track of 20 to 220. Page 25 in a range of 100 gives a thumb of 50, if
// its picture is no longer than that, so its start lies between 20 and 170. Position 30 of a
// MaxScroll of 75, with Min 0, moves it by 60, to 80 through 130.
void TZOLCompoundControlScrollBarViewInfo::DoCalculate(TZOLCompoundControlChanges Changes)
{
    TZOLCompoundControlContainerViewInfo::DoCalculate(Changes);
    // The parts are made at the first calculation, visible or not; the layout below needs them.
    if (CellCount() == 0) RecreateSubCells();
    if (!FVisible || !(Changes & (cccnLayout | cccnStruct))) return;
    TZOLStyleScrollBox* S = Style();
    const bool H = Horizontal();
    const TRect& B = Bounds();
    // Along the axis: a rectangle's start, end and length; Across keeps the other axis from B.
    const auto Along = [&](Integer Start, Integer End) {
        return H ? Rect(Start, B.Top, End, B.Bottom) : Rect(B.Left, Start, B.Right, End);
    };
    const Integer BoundsStart = H ? B.Left : B.Top;
    const Integer BoundsEnd = H ? B.Right : B.Bottom;

    // Only the margins along the axis count; across it the thumb fills the bar.
    FThumbnailExtends = S->ThumbContentOffsets(FKind);
    if (H)
        FThumbnailExtends.Top = FThumbnailExtends.Bottom = 0;
    else
        FThumbnailExtends.Left = FThumbnailExtends.Right = 0;
    const TSize ButtonFrame = S->TextureButtons(FKind)->GetFrameSize();
    const Integer ButtonLength = H ? ButtonFrame.cx : ButtonFrame.cy;
    FSecondButton->Calculate(Along(BoundsEnd - ButtonLength, BoundsEnd), Changes);
    FFirstButton->Calculate(Along(BoundsStart, BoundsStart + ButtonLength), Changes);

    const Integer TrackStart = BoundsStart + ButtonLength;
    const Integer TrackEnd = BoundsEnd - ButtonLength;
    const Integer Length = TrackEnd - TrackStart;
    // The proportional size, at least 1 pixel. It is kept apart from ThumbLength, which grows to
    // the length of the thumb picture if the track has room, because PageDelta uses it as the page
    // step.
    FThumbnailSize = std::max(1, MulDiv(FScrollInfo.Page, Length, FScrollInfo.Range()));
    const TSize ThumbFrame = S->TextureThumb(FKind)->GetFrameSize();
    const Integer ThumbPicture = H ? ThumbFrame.cx - FThumbnailExtends.Left - FThumbnailExtends.Right
                                   : ThumbFrame.cy - FThumbnailExtends.Top - FThumbnailExtends.Bottom;
    const Integer ThumbLength = std::max(FThumbnailSize, std::min(Length, ThumbPicture));
    // Where the thumb's start may lie, not the whole track: the end is shortened by the thumb's
    // length. DragMove relies on this.
    FTrackArea = Along(TrackStart, TrackEnd - ThumbLength);
    const Integer MaxScroll = FScrollInfo.MaxScroll();
    const Integer TrackLength = H ? FTrackArea.Width() : FTrackArea.Height();
    // The check on MaxScroll avoids a division by zero, and a position past MaxScroll is held at
    // the end.
    const Integer Offset =
        MaxScroll > 0
            ? MulDiv(TrackLength, std::min(FScrollInfo.Position - FScrollInfo.Min, MaxScroll), MaxScroll)
            : 0;
    FThumb->Calculate(
        Inflated(Along(TrackStart + Offset, TrackStart + Offset + ThumbLength), FThumbnailExtends), Changes);
}

void TZOLCompoundControlScrollBarViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    TZOLCompoundControlContainerViewInfo::DoCalculateHitTest(HitTest);
    HitTest->SetHitObjectFlag(cchtScrollBar, true);
}

void TZOLCompoundControlScrollBarViewInfo::DoDrawCells(TCanvas* Canvas)
{
    Style()->DrawPart(Canvas->GetHandle(), Bounds(), FKind, TZOLScrollBarPart::sbpNone,
                      TZOLScrollBarPartState::sbsNormal);
    TZOLCompoundControlContainerViewInfo::DoDrawCells(Canvas);
}

TPoint TZOLCompoundControlScrollBarViewInfo::ThumbCentre() const
{
    // Measured without the margins, so that uneven ones do not shift the centre.
    return zoRectContent(FThumb->Bounds(), FThumbnailExtends).CenterPoint();
}

// One page towards P but not past it: with a page of 30 pixels, a point 100 beyond the centre
// gives 30 and one 12 before it gives -12.
Integer TZOLCompoundControlScrollBarViewInfo::PageDelta(TPoint P) const
{
    const TPoint Centre = ThumbCentre();
    const Integer Delta = Horizontal() ? P.X - Centre.X : P.Y - Centre.Y;
    return Sign(Delta) * std::min(std::abs(Delta), FThumbnailSize);
}

// Brings the thumb's centre to P by playing a whole drag at once, so clamping, position and layout
// are those of a real drag. The drag object is temporary and does not become the controller's; it
// only gets the controller to reach the engine through it. Finishing as not cancelled keeps the
// new position.
void TZOLCompoundControlScrollBarViewInfo::ScrollTo(TPoint P)
{
    const TPoint Centre = ThumbCentre();
    if (P == Centre) return;
    std::unique_ptr<TZOLCompoundControlDragObject> Drag(FThumb->CreateDragObject(SubClass()->HitTest()));
    Drag->SetController(SubClass()->DragAndDropController());
    if (!Drag->DragStart()) return;
    Integer DX = P.X - Centre.X, DY = P.Y - Centre.Y;
    Drag->DragMove(P, DX, DY);
    Drag->DragFinished(false);
}

void TZOLCompoundControlScrollBarViewInfo::MouseDown(TMouseButton Button, TShiftState Shift,
                                                     TZOLHitTestInfo* HitTest)
{
    const bool Jump = Button == TMouseButton::mbMiddle ||
                      (Button == TMouseButton::mbLeft && Shift.Contains(TShiftStateItem::ssShift));
    if (Jump) return ScrollTo(HitTest->HitPoint);
    if (Button != TMouseButton::mbLeft) return;
    FreeScrollTimer();
    // Remembers the direction of the press, with which later ticks compare. A press exactly at the
    // centre has no direction and does nothing.
    FPageDelta = PageDelta(HitTest->HitPoint);
    if (FPageDelta == 0) return;
    FScrollTimer = TZOLTimer::CreateEx(
        TNotifyEvent(this, &TZOLCompoundControlScrollBarViewInfo::PageTimerTick), FirstRepeatDelay);
    FScrollTimer->Start();
    PageTimerTick(nullptr);
}

void TZOLCompoundControlScrollBarViewInfo::MouseUp(TMouseButton, TShiftState, TZOLHitTestInfo*)
{
    FreeScrollTimer();
}

void TZOLCompoundControlScrollBarViewInfo::PageTimerTick(TObject*)
{
    // The button is read anew at each tick, so paging ends even if no mouse up arrives here.
    if (!zoGetShiftState().Contains(TShiftStateItem::ssLeft)) {
        // The timer that ticks is stopped, not freed inside its own event; mouse up frees it.
        if (FScrollTimer) FScrollTimer->Stop();
        return;
    }
    // Also for the step at the press: the next one follows 60 ms later.
    FScrollTimer->SetInterval(RepeatInterval);
    TZOLHitTestInfo* Hit = SubClass()->HitTest();
    // Paging pauses while something other than the track itself is hit, and resumes when the track
    // is hit again.
    if (Hit->HitObject != this) return;
    const Integer Delta = PageDelta(Hit->HitPoint);
    // Ends the paging at the mouse. With a page of 30, the centre at 20 and the mouse at 100, the
    // thumb goes to 50, 80 and 100; then the delta is 0, its sign differs, and further ticks have
    // no effect.
    if (Sign(Delta) != Sign(FPageDelta)) return;
    const TPoint Centre = ThumbCentre();
    ScrollTo(Horizontal() ? TPoint{Centre.X + Delta, Centre.Y} : TPoint{Centre.X, Centre.Y + Delta});
}

void TZOLCompoundControlScrollBarViewInfo::FreeScrollTimer()
{
    delete std::exchange(FScrollTimer, nullptr);
}

// ---- TZOLCompoundControlScrollBarPartViewInfo ----

TZOLCompoundControlScrollBarPartViewInfo::TZOLCompoundControlScrollBarPartViewInfo(
    TZOLCompoundControlScrollBarViewInfo* AScrollBar, Byte APart)
    : TImplements(AScrollBar->SubClass()), FScrollBar(AScrollBar), FPart(APart)
{}

void TZOLCompoundControlScrollBarPartViewInfo::BeforeDestruction()
{
    // The animation manager knows this part by its interface, so its animations must go before the
    // object does.
    if (TZOLAnimationManager* Manager = AnimationManager())
        Manager->RemoveOwner(static_cast<IZOLAnimateControl*>(this));
    inherited::BeforeDestruction();
}

void TZOLCompoundControlScrollBarPartViewInfo::UpdateState()
{
    TZOLCompoundControlSubClass* Engine = SubClass();
    // Pressed wins over hot: 2 is pressed, 1 is hot, 0 is neither.
    const Byte NewState = Engine->PressedObject() == this ? 2 : Engine->HotObject() == this ? 1 : 0;
    if (NewState == FState) return;
    TZOLAnimationManager* Manager = AnimationManager();
    // A fade still running would show a state that no longer holds.
    if (Manager) Manager->RemoveOwner(static_cast<IZOLAnimateControl*>(this));
    const Byte OldState = std::exchange(FState, NewState);
    // Only hot to normal fades; other changes, such as normal to hot or pressed to normal, show
    // without a fade. An empty part has nothing to fade.
    if (Manager && OldState == 1 && NewState == 0 && !Bounds().IsEmpty()) {
        auto* Fade = TZOLBitmapAnimation::Create(this, Rect(0, 0, Bounds().Width(), Bounds().Height()),
                                                 TZOLAnimatorFadeOut::Create());
        FFadeFrom = OldState;
        Fade->RenderFrame1(
            TZOLRenderFrameProc(this, &TZOLCompoundControlScrollBarPartViewInfo::DrawFadeFrom));
        Fade->RenderFrame2(
            TZOLRenderFrameProc(this, &TZOLCompoundControlScrollBarPartViewInfo::DrawCurrentState));
        Fade->Run();
        return;
    }
    Invalidate();
}

void TZOLCompoundControlScrollBarPartViewInfo::Animate()
{
    // Update paints at once, so the steps of a fade are not merged into one later repaint.
    Invalidate();
    SubClass()->Update();
}

void TZOLCompoundControlScrollBarPartViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    TZOLCompoundControlCustomViewInfo::DoCalculateHitTest(HitTest);
    HitTest->SetHitObjectFlag(cchtScrollBar, true);
}

void TZOLCompoundControlScrollBarPartViewInfo::DoDraw(TCanvas* Canvas)
{
    TZOLAnimationManager* Manager = AnimationManager();
    // A running animation paints the part itself; otherwise, also without a manager, the current
    // state is drawn.
    if (!Manager || !Manager->Draw(this, Canvas, Bounds())) DrawState(Canvas, Bounds(), FState);
}

void TZOLCompoundControlScrollBarPartViewInfo::DrawState(TCanvas* Canvas, const TRect& R, Byte AState)
{
    // A disabled control shows state 3 whatever the mouse does; FState keeps following the mouse.
    const Byte Shown = SubClass()->Enabled() ? AState : 3;
    FScrollBar->Style()->DrawPart(Canvas->GetHandle(), R, FScrollBar->Kind(), TZOLScrollBarPart(FPart),
                                  TZOLScrollBarPartState(Shown));
}

// ---- TZOLCompoundControlScrollBarButtonViewInfo ----

TZOLCompoundControlScrollBarButtonViewInfo::~TZOLCompoundControlScrollBarButtonViewInfo()
{
    delete FRepeatTimer;
}

void TZOLCompoundControlScrollBarButtonViewInfo::MouseDown(TMouseButton Button, TShiftState Shift,
                                                           TZOLHitTestInfo* HitTest)
{
    TZOLCompoundControlScrollBarPartViewInfo::MouseDown(Button, Shift, HitTest);
    if (Button != TMouseButton::mbLeft) return;
    ScrollLine();
    if (!FRepeatTimer)
        FRepeatTimer = TZOLTimer::CreateEx(
            TNotifyEvent(this, &TZOLCompoundControlScrollBarButtonViewInfo::RepeatTick), FirstRepeatDelay);
    // The first line was scrolled at the press, and the timer adds more until MouseUp frees it.
    // Restart brings back the long first delay if a timer is left over whose interval RepeatTick
    // has shortened.
    FRepeatTimer->Restart(FirstRepeatDelay);
}

void TZOLCompoundControlScrollBarButtonViewInfo::MouseUp(TMouseButton Button, TShiftState Shift,
                                                         TZOLHitTestInfo* HitTest)
{
    delete std::exchange(FRepeatTimer, nullptr);
    TZOLCompoundControlScrollBarPartViewInfo::MouseUp(Button, Shift, HitTest);
}

void TZOLCompoundControlScrollBarButtonViewInfo::ScrollLine()
{
    const TZOLScrollInfo& Info = ScrollBar()->ScrollInfo();
    // Can ask for a value outside the range, such as -2 from position 3 with a line of 5; the
    // owner has to limit it, as SetViewportX does.
    ScrollBar()->DoScroll(Info.Position + (Part() == PartFirstButton ? -Info.LineSize : Info.LineSize));
}

void TZOLCompoundControlScrollBarButtonViewInfo::RepeatTick(TObject*)
{
    FRepeatTimer->SetInterval(RepeatInterval);
    ScrollLine();
}

// ---- TZOLCompoundControlScrollBarThumbnailViewInfo ----

TZOLCompoundControlDragObject*
TZOLCompoundControlScrollBarThumbnailViewInfo::CreateDragObject(TZOLHitTestInfo*)
{
    // The caller owns the new object: the controller for a real drag, ScrollTo for a jump or a
    // page.
    return TZOLCompoundControlScrollBarThumbnailDragObject::Create(this);
}

// ---- TZOLCompoundControlScrollBarThumbnailDragObject ----

bool TZOLCompoundControlScrollBarThumbnailDragObject::DragStart()
{
    // Both are saved for the way back: the pixels for the thumb, the position for the owner.
    // Working one out from the other could round.
    FSavedBounds = FThumb->Bounds();
    FSavedPosition = FThumb->ScrollBar()->ScrollInfo().Position;
    return true;
}

// Moves the thumb along its axis and scrolls to match. The deltas return what it really moved,
// which the controller adds to its last point, so the thumb stays under the place where it was
// grabbed.
void TZOLCompoundControlScrollBarThumbnailDragObject::DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY)
{
    TZOLCompoundControlScrollBarViewInfo* Bar = FThumb->ScrollBar();
    const bool H = Bar->Horizontal();
    const TRect& Extends = Bar->ThumbnailExtends();
    const TRect& Track = Bar->TrackArea();
    TRect R = zoRectContent(FThumb->Bounds(), Extends);
    const Integer TrackStart = H ? Track.Left : Track.Top;
    const Integer TrackEnd = H ? Track.Right : Track.Bottom;
    const Integer Start = H ? R.Left : R.Top;
    Integer& Along = H ? DeltaX : DeltaY;
    (H ? DeltaY : DeltaX) = 0;
    // With a track area of 20 to 120 and the thumb's start at 50, the delta is held between -30
    // and 70.
    Along = std::max(TrackStart - Start, std::min(Along, TrackEnd - Start));
    const TRect& B = Bar->Bounds();
    const bool Near = P.X >= B.Left - SnapBackDistance && P.X < B.Right + SnapBackDistance &&
                      P.Y >= B.Top - SnapBackDistance && P.Y < B.Bottom + SnapBackDistance;
    if (Near) {
        R = Rect(R.Left + DeltaX, R.Top + DeltaY, R.Right + DeltaX, R.Bottom + DeltaY);
        const TZOLScrollInfo& Info = Bar->ScrollInfo();
        const Integer NewStart = H ? R.Left : R.Top;
        // The reverse of the offset in DoCalculate: with Min 0 and MaxScroll 400, a thumb 25
        // pixels into a track area of 100 gives position 100. Without room to move, the position
        // is Min.
        const Integer Position =
            Info.Min + (TrackEnd > TrackStart
                            ? MulDiv(Info.MaxScroll(), NewStart - TrackStart, TrackEnd - TrackStart)
                            : 0);
        Bar->DoScroll(Position);
        // Comes after DoScroll, whose handler can lay out the bar again from the rounded position;
        // the pixel place of the drag has to win.
        FThumb->Calculate(Inflated(R, Extends), cccnLayout);
    } else {
        // The deltas lead back to the start, so the controller's last point returns as well: after
        // 40 pixels they are -40. When the mouse comes near again, the next move carries the thumb
        // from its start back to the mouse.
        DeltaX = FSavedBounds.Left - FThumb->Bounds().Left;
        DeltaY = FSavedBounds.Top - FThumb->Bounds().Top;
        Bar->DoScroll(FSavedPosition);
        FThumb->Calculate(FSavedBounds, cccnLayout);
    }
    Bar->Invalidate();
}

void TZOLCompoundControlScrollBarThumbnailDragObject::DragFinished(bool Canceled)
{
    // Only a cancelled drag has something to restore; otherwise the last DragMove has already
    // scrolled.
    if (Canceled) FThumb->ScrollBar()->DoScroll(FSavedPosition);
    FThumb->UpdateState();
}

// ---- TZOLCompoundControlScrollContainerViewInfo ----

TZOLCompoundControlScrollContainerViewInfo::~TZOLCompoundControlScrollContainerViewInfo()
{
    // The bars are not among the cells, so they are laid out, hit-tested, drawn and freed
    // separately.
    delete FVScrollBar;
    delete FHScrollBar;
}

void TZOLCompoundControlScrollContainerViewInfo::AfterConstruction()
{
    inherited::AfterConstruction();
    FHScrollBar = CreateScrollBar(TScrollBarKind::sbHorizontal);
    FHScrollBar->OnScroll =
        TZOLCompoundControlScrollEvent(this, &TZOLCompoundControlScrollContainerViewInfo::HScrolled);
    FVScrollBar = CreateScrollBar(TScrollBarKind::sbVertical);
    FVScrollBar->OnScroll =
        TZOLCompoundControlScrollEvent(this, &TZOLCompoundControlScrollContainerViewInfo::VScrolled);
}

TZOLCompoundControlScrollBarViewInfo*
TZOLCompoundControlScrollContainerViewInfo::CreateScrollBar(TScrollBarKind Kind)
{
    return TZOLCompoundControlScrollBarViewInfo::Create(SubClass(), Kind);
}

void TZOLCompoundControlScrollContainerViewInfo::Calculate(const TRect& R, TZOLCompoundControlChanges Changes)
{
    TZOLCompoundControlContainerViewInfo::Calculate(R, Changes);
    // A change of the viewport alone leaves the content's layout as it is. The bars come last
    // because their ranges depend on the client area and the content size.
    if (Changes & (cccnLayout | cccnStruct)) CalculateContentLayout();
    if (Changes & (cccnViewport | cccnLayout | cccnStruct)) UpdateScrollBars();
}

void TZOLCompoundControlScrollContainerViewInfo::CalculateSubCells(TZOLCompoundControlChanges)
{
    const TRect& B = Bounds();
    FClientBounds = B;
    const Integer HSize = FHScrollBar->GetSize();
    const Integer VSize = FVScrollBar->GetSize();
    // Each bar is shortened by the other's size, which leaves the corner free. Bounds of 300 x 200
    // with both bars 17 thick give a client area of 283 x 183 and a corner of 17 x 17; a hidden
    // bar has size 0.
    FHScrollBar->Calculate(Rect(B.Left, B.Bottom - HSize, B.Right - VSize, B.Bottom), cccnLayout);
    FVScrollBar->Calculate(Rect(B.Right - VSize, B.Top, B.Right, B.Bottom - HSize), cccnLayout);
    const TRect& HB = FHScrollBar->Bounds();
    const TRect& VB = FVScrollBar->Bounds();
    FSizeGripArea = Rect(VB.Left, HB.Top, VB.Right, HB.Bottom);
    FClientBounds.Bottom -= HSize;
    FClientBounds.Right -= VSize;
}

// Fills Info even when it returns false, since ScrollByCode uses it regardless. Max is the last
// pixel, hence the - 1: in a client area of 100, content of 101 gives Max 100 and needs a bar,
// while content of 100 gives 99 and does not.
bool TZOLCompoundControlScrollContainerViewInfo::GetScrollInfo(TScrollBarKind Kind, TZOLScrollInfo& Info)
{
    Info = {};
    Info.LineSize = 5;
    if (Kind == TScrollBarKind::sbHorizontal) {
        Info.Page = FClientBounds.Width();
        Info.Max = FContentWidth - 1;
        Info.Position = FViewportX;
    } else {
        Info.Page = FClientBounds.Height();
        Info.Max = FContentHeight - 1;
        Info.Position = FViewportY;
    }
    return Info.Max >= Info.Page && Info.Max > Info.Min;
}

void TZOLCompoundControlScrollContainerViewInfo::UpdateScrollBar(
    TZOLCompoundControlScrollBarViewInfo* ScrollBar)
{
    TZOLScrollInfo Info;
    if (!GetScrollInfo(ScrollBar->Kind(), Info)) Info = {};
    ScrollBar->SetScrollParams(Info);
}

void TZOLCompoundControlScrollContainerViewInfo::UpdateScrollBars()
{
    const bool WasH = FHScrollBar->Visible(), WasV = FVScrollBar->Visible();
    UpdateScrollBar(FHScrollBar);
    UpdateScrollBar(FVScrollBar);
    // Setting the viewport to its own value clamps it again: if the content shrinks from 500 to
    // 300 in a client area of 100, a viewport of 350 drops to 200.
    SetViewportX(FViewportX);
    SetViewportY(FViewportY);
    // A bar that appears takes room from the other axis, so the layout is repeated. Content of 195
    // x 150 in 200 x 100 first shows the vertical bar; with 17 pixels gone the width is 183, and
    // the horizontal bar follows in the next round.
    if (WasH != FHScrollBar->Visible() || WasV != FVScrollBar->Visible()) Calculate(Bounds(), cccnLayout);
}

void TZOLCompoundControlScrollContainerViewInfo::SetViewport(TPoint P)
{
    SetViewportX(P.X);
    SetViewportY(P.Y);
}

void TZOLCompoundControlScrollContainerViewInfo::SetViewportX(Integer Value)
{
    // The outer max has the last word, so content smaller than the client area stays at 0.
    Value = std::max(0, std::min(Value, FContentWidth - FClientBounds.Width()));
    if (Value == FViewportX) return;
    // Stored before ContentScrolled, so a nested call with the same value returns above. The delta
    // is the content's, opposite to the viewport's: going from 10 to 30 passes -20.
    const Integer Old = std::exchange(FViewportX, Value);
    ContentScrolled(Old - Value, 0);
}

void TZOLCompoundControlScrollContainerViewInfo::SetViewportY(Integer Value)
{
    Value = std::max(0, std::min(Value, FContentHeight - FClientBounds.Height()));
    if (Value == FViewportY) return;
    const Integer Old = std::exchange(FViewportY, Value);
    ContentScrolled(0, Old - Value);
}

void TZOLCompoundControlScrollContainerViewInfo::ContentScrolled(Integer, Integer)
{
    SubClass()->Changed(cccnViewport);
    // Shows the new viewport at once, so each step of a held button or a drag is seen.
    SubClass()->Update();
}

void TZOLCompoundControlScrollContainerViewInfo::ScrollByMouseWheel(TZOLMouseWheelDirection Direction,
                                                                    TShiftState Shift)
{
    const TScrollBarKind Kind =
        Shift.Contains(TShiftStateItem::ssShift) ? TScrollBarKind::sbHorizontal : TScrollBarKind::sbVertical;
    const TScrollCode Code =
        Direction == TZOLMouseWheelDirection::mwdDown ? TScrollCode::scLineDown : TScrollCode::scLineUp;
    // Each line is a scroll of its own: three lines of 5 pixels move 15, as far as the content
    // goes.
    for (Integer I = TZOLMouseWheel::GetScrollLines(Shift); I > 0; --I)
        ScrollByCode(Kind, Code);
}

void TZOLCompoundControlScrollContainerViewInfo::ScrollByCode(TScrollBarKind Kind, TScrollCode Code)
{
    TZOLScrollInfo Info;
    GetScrollInfo(Kind, Info);
    Integer Position = Info.Position;
    switch (Code) {
    case TScrollCode::scLineUp:
        Position -= Info.LineSize;
        break;
    case TScrollCode::scLineDown:
        Position += Info.LineSize;
        break;
    case TScrollCode::scPageUp:
        Position -= Info.Page;
        break;
    case TScrollCode::scPageDown:
        Position += Info.Page;
        break;
    case TScrollCode::scTop:
        Position = Info.Min;
        break;
    case TScrollCode::scBottom:
        // More than can be scrolled; the setter cuts it, for example from 499 to 400 for content
        // of 500 in a client area of 100.
        Position = Info.Max;
        break;
    default:
        return;
    }
    if (Kind == TScrollBarKind::sbHorizontal)
        SetViewportX(Position);
    else
        SetViewportY(Position);
}

void TZOLCompoundControlScrollContainerViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    // Calls the custom view info's version, not the container's, because the bars are to be asked
    // before the cells. The cells are then asked from last to first, so a later one wins where two
    // overlap.
    TZOLCompoundControlCustomViewInfo::DoCalculateHitTest(HitTest);
    if (FHScrollBar->CalculateHitTest(HitTest) || FVScrollBar->CalculateHitTest(HitTest)) return;
    for (Integer I = CellCount() - 1; I >= 0; --I)
        if (Cells(I)->CalculateHitTest(HitTest)) return;
}

void TZOLCompoundControlScrollContainerViewInfo::DoDrawCells(TCanvas* Canvas)
{
    // The bars are painted after the content and so cover what reaches under them. The corner has
    // an area only when both bars are visible.
    TZOLCompoundControlContainerViewInfo::DoDrawCells(Canvas);
    if (FHScrollBar->Visible() && FVScrollBar->Visible())
        SubClass()->StyleScrollBox()->DrawSizeGripArea(Canvas->GetHandle(), FSizeGripArea);
    FHScrollBar->Draw(Canvas);
    FVScrollBar->Draw(Canvas);
}
