/*
 * Implements a skinned scroll bar in layers: the control passes painting, wheel steps and layout
 * to a subclass object, which keeps range, page and position, lays out two buttons and a thumb,
 * and turns mouse input into scroll codes. Each code goes to the host, which may change the
 * proposed position before it is stored, except during a drag, where the position is stored first.
 * Calculate converts position to pixels and DragThumbTo converts pixels back, so their formulas
 * must agree. The style supplies textures and draws the parts; the items hold the visual state and
 * fade when they cool down.
 */
#include "ZOL.UI.Controls.ScrollBar.h"

#include "ZOL.Utils.DPIAware.h"

#include "UI.Input.h"

#include "RTL.Math.h"
#include "RTL.Properties.h"

#include <memory>

RTL_REGISTER_CLASS(TZOLScrollBarViewInfoItem);
RTL_DEFINE_CLASS(TZOLScrollBarSubClass);

RTL_PUBLISH(TZOLStyleScrollBox)
{
    using C = TZOLStyleScrollBox;
    // The order is the texture index. It must match the IDs in InitializeResources and the numbers
    // used by TextureBackground, TextureButtons and TextureThumb.
    const UnicodeStringView Names[] = {
        u"TextureBackgroundHorz", u"TextureBackgroundVert", u"TextureButtonsHorz", u"TextureButtonsVert",
        u"TextureThumbHorz",      u"TextureThumbVert",      u"TextureSizeGripArea"};
    for (Integer Index = 0; Index < 7; ++Index)
        P.Property(Names[Index],
                   static_cast<TZOLResourceTexture* (TZOLStyle::*)(Integer) const>(&TZOLStyle::GetTexture),
                   &C::SetTexture)
            .Index(Index)
            .Stored(&C::IsTextureStored);
}

RTL_PUBLISH(TZOLScrollBar)
{
    using C = TZOLScrollBar;
    P.Property(u"Kind", &C::Kind, &C::SetKind).Default(TScrollBarKind::sbHorizontal);
    P.Property(u"SmallChange", &C::SmallChange, &C::SetSmallChange).Default(Word(1));
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"OnScroll", &C::OnScroll, &C::OnScroll);
}

namespace {

// How far a dragged thumb may leave the bar before it goes back to where the drag began.
constexpr Integer SnapBackDistance = 120;
constexpr Cardinal FirstRepeatDelay = 400;
constexpr Cardinal RepeatInterval = 60;

TRect ScaledContentOffsets(TZOLResourceTexture* Texture)
{
    // Without an image there are no offsets, and callers go on with a zero rectangle.
    if (!Texture || !Texture->Image()) return {};
    return zoScaleRectByDpi(Texture->Image()->ContentOffsets(), Texture->ImageDPI());
}

// The last position that shows a page: Max - Page + 1, or Max itself without a page.
Integer LastPosition(Integer Max, Integer Page)
{
    // With Max 100 and Page 10 this is 91: positions 91 to 100 fill the last page.
    return Max - std::max(Page - 1, 0);
}

TScrollCode CodeOfPart(TZOLScrollBarPart Part)
{
    switch (Part) {
    case TZOLScrollBarPart::sbpLineUp:
        return TScrollCode::scLineUp;
    case TZOLScrollBarPart::sbpLineDown:
        return TScrollCode::scLineDown;
    case TZOLScrollBarPart::sbpPageUp:
        return TScrollCode::scPageUp;
    case TZOLScrollBarPart::sbpPageDown:
        return TScrollCode::scPageDown;
    default:
        return TScrollCode::scTrack;
    }
}

} // namespace

// ---- TZOLScrollBarViewInfoItem ----

void TZOLScrollBarViewInfoItem::BeforeDestruction()
{
    // An animation names this item as its owner and draws through its methods, so it has to go
    // before the item does.
    if (TZOLAnimationManager* Manager = AnimationManager()) Manager->RemoveOwner(this);
    inherited::BeforeDestruction();
}

void TZOLScrollBarViewInfoItem::SetState(TZOLScrollBarPartState Value)
{
    if (FState == Value) return;
    // Only the step from hot to normal fades. All other changes, such as a press, show at once,
    // and so does a part without bounds.
    const bool Fades = FState == TZOLScrollBarPartState::sbsHot &&
                       Value == TZOLScrollBarPartState::sbsNormal && !FBounds.IsEmpty() &&
                       FOwner->Host()->AllowFading();
    // DrawState reads FState, so the first frame has to be rendered before the assignment and the
    // second one after it.
    const bool Prepared = Fades && AnimationBegin();
    FState = Value;
    if (Prepared) AnimationEnd();
    FOwner->Host()->InvalidateRect(GetDisplayBounds());
}

bool TZOLScrollBarViewInfoItem::AnimationBegin()
{
    const TRect R = GetDisplayBounds();
    // FFade is set only between AnimationBegin and AnimationEnd, which takes the pointer out again
    // before it runs the animation.
    FFade =
        TZOLBitmapAnimation::Create(this, Rect(0, 0, R.Width(), R.Height()), TZOLAnimatorFadeOut::Create());
    FFade->RenderFrame1(TZOLRenderFrameProc(this, &TZOLScrollBarViewInfoItem::DrawState));
    return true;
}

void TZOLScrollBarViewInfoItem::AnimationEnd()
{
    TZOLBitmapAnimation* Fade = std::exchange(FFade, nullptr);
    Fade->RenderFrame2(TZOLRenderFrameProc(this, &TZOLScrollBarViewInfoItem::DrawState));
    Fade->Run();
}

void TZOLScrollBarViewInfoItem::DrawState(TCanvas* Canvas, const TRect& R)
{
    FOwner->Appearance()->DrawPart(Canvas->GetHandle(), R, FOwner->Kind(), FPart, FState);
}

void TZOLScrollBarViewInfoItem::Draw(TCanvas* Canvas)
{
    const TRect R = GetDisplayBounds();
    if (R.IsEmpty()) return;
    TZOLAnimationManager* Manager = AnimationManager();
    // A running animation draws in place of the plain state; without a manager or an animation the
    // state is drawn directly.
    if (!Manager || !Manager->Draw(this, Canvas, R)) DrawState(Canvas, R);
}

void TZOLScrollBarViewInfoItem::Animate()
{
    IZOLScrollBar* Host = FOwner->Host();
    Host->InvalidateRect(GetDisplayBounds());
    Host->Update();
}

TRect TZOLScrollBarViewInfoItem::GetDisplayBounds()
{
    // The thumb's image reaches beyond its logical bounds by the content offsets. Drawing and
    // invalidating use this larger rectangle, while hit tests and layout use FBounds.
    if (FPart != TZOLScrollBarPart::sbpThumbnail || FBounds.IsEmpty()) return FBounds;
    const TRect Offsets = ScaledContentOffsets(
        FOwner->Appearance()->GetTexture(FOwner->Kind(), TZOLScrollBarPart::sbpThumbnail));
    return Rect(FBounds.Left - Offsets.Left, FBounds.Top - Offsets.Top, FBounds.Right + Offsets.Right,
                FBounds.Bottom + Offsets.Bottom);
}

// ---- TZOLScrollBarSubClass ----

TZOLScrollBarSubClass::TZOLScrollBarSubClass(IZOLScrollBar* AOwner, IZOLScrollBarAppearance* AAppearance,
                                             TClassOf<TZOLScrollBarViewInfoItem> AItemClass,
                                             TScrollBarKind AKind)
    : TZOLControlSubClass(AOwner), FButtonDown(AItemClass.Create(this, TZOLScrollBarPart::sbpLineDown)),
      FButtonUp(AItemClass.Create(this, TZOLScrollBarPart::sbpLineUp)), FKind(AKind), FHost(AOwner),
      FAppearance(AAppearance), FThumb(AItemClass.Create(this, TZOLScrollBarPart::sbpThumbnail)),
      FTimer(TZOLTimer::Create(this))
{
    FTimer->SetEnabled(false);
    // The first repeat waits longer than the later ones; TimerTick shortens the interval.
    FTimer->SetInterval(FirstRepeatDelay);
    FTimer->SetOnTimer(TNotifyEvent(this, &TZOLScrollBarSubClass::TimerTick));
}

TZOLScrollBarSubClass::~TZOLScrollBarSubClass()
{
    delete FThumb;
    delete FButtonUp;
    delete FButtonDown;
}

void TZOLScrollBarSubClass::SetKind(TScrollBarKind Value)
{
    if (FKind == Value) return;
    FKind = Value;
    Refresh();
}

// Normalises and stores the range, page and position, and returns whether the position changed. It
// does not notify the host, so a host can call it from its own scroll handler.
bool TZOLScrollBarSubClass::SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APage,
                                            bool ARedraw)
{
    // A thumb of fixed size cannot show a page, so the page is taken off the range: Max 100 with
    // Page 10 becomes Max 90 with Page 0. As the stored page is then 0, calling again with the
    // stored values does not shrink the range twice.
    if (!FAppearance->IsThumbResizable(FKind)) {
        if (APage > 1) AMax -= APage;
        APage = 0;
    }
    AMax = std::max(AMax, AMin);
    // Keeping the page within Max - Min makes the span that Calculate divides by at least 1.
    APage = std::min(APage, AMax - AMin);
    APosition = std::min(std::max(APosition, AMin), LastPosition(AMax, APage));
    const bool RangeChanged = AMin != FMin || AMax != FMax || APage != FPage;
    const bool PositionChanged = APosition != FPosition;
    FMin = AMin;
    FMax = AMax;
    FPage = APage;
    FPosition = APosition;
    // During a drag the thumb follows the mouse pixel by pixel. Laying it out from the
    // whole-number position would make it jump, so only a new range does that.
    if (!Dragging() || RangeChanged) Calculate(Bounds());
    if (ARedraw && (RangeChanged || PositionChanged)) {
        Invalidate();
        // Painted at once, so that the bar keeps up with the mouse.
        if (Dragging()) FHost->Update();
    }
    return PositionChanged;
}

void TZOLScrollBarSubClass::Scroll(TScrollCode Code)
{
    Integer NewPos = FPosition;
    switch (Code) {
    case TScrollCode::scLineUp:
        NewPos -= FSmallChange;
        break;
    case TScrollCode::scLineDown:
        NewPos += FSmallChange;
        break;
    case TScrollCode::scPageUp:
        // A page step is never smaller than a line step, which also covers a page of 0.
        NewPos -= std::max(FSmallChange, FPage);
        break;
    case TScrollCode::scPageDown:
        NewPos += std::max(FSmallChange, FPage);
        break;
    case TScrollCode::scTop:
        NewPos = FMin;
        break;
    case TScrollCode::scBottom:
        // The clamp below turns this into the last position that shows a full page.
        NewPos = FMax;
        break;
    default:
        break;
    }
    const auto Clamp = [&](Integer Value) {
        return std::min(std::max(Value, FMin), LastPosition(FMax, FPage));
    };
    NewPos = Clamp(NewPos);
    // The host gets the position by reference and may change it, hence the clamp on both sides of
    // the call. FPosition still holds the old value here.
    FHost->Scroll(Code, NewPos);
    NewPos = Clamp(NewPos);
    // If the host has already moved the bar to this position in its handler, nothing is left to
    // do.
    if (NewPos != FPosition) SetScrollParams(FMin, FMax, NewPos, FPage, true);
}

// Ends a press of any part and does nothing when no part is pressed. The host hears the final
// position after a drag, then the end of the scroll. Both calls pass a local copy, so a change the
// host makes to it has no effect.
void TZOLScrollBarSubClass::EndScroll()
{
    if (FPressedPart == TZOLScrollBarPart::sbpNone) return;
    FTimer->Stop();
    if (Dragging()) {
        Integer Pos = FPosition;
        FHost->Scroll(TScrollCode::scPosition, Pos);
    }
    // Cleared before the last notification, so a nested EndScroll from the host's handler returns
    // at once.
    SetParts(TZOLScrollBarPart::sbpNone, TZOLScrollBarPart::sbpNone);
    Integer Pos = FPosition;
    FHost->Scroll(TScrollCode::scEndScroll, Pos);
    // Brings the thumb from the pixel where it was dropped to the place that belongs to FPosition.
    Calculate(Bounds());
    Invalidate();
}

TZOLScrollBarPart TZOLScrollBarSubClass::HitTest(TPoint P) const
{
    // The paging areas are not items with bounds of their own; they are what remains of the track
    // on either side of the thumb. On a bar so short that the buttons overlap, the up button wins.
    if (FThumb->Bounds().Contains(P)) return TZOLScrollBarPart::sbpThumbnail;
    if (FButtonUp->Bounds().Contains(P)) return TZOLScrollBarPart::sbpLineUp;
    if (FButtonDown->Bounds().Contains(P)) return TZOLScrollBarPart::sbpLineDown;
    const TRect& T = FThumb->Bounds();
    const TRect& Up = FButtonUp->Bounds();
    const TRect& Down = FButtonDown->Bounds();
    TRect Before, After;
    if (T.IsEmpty()) {
        // Without a thumb the whole track pages towards the end.
        After = Horizontal() ? Rect(Up.Right, Bounds().Top, Down.Left, Bounds().Bottom)
                             : Rect(Bounds().Left, Up.Bottom, Bounds().Right, Down.Top);
    } else if (Horizontal()) {
        Before = Rect(Up.Right, Bounds().Top, T.Left, Bounds().Bottom);
        After = Rect(T.Right, Bounds().Top, Down.Left, Bounds().Bottom);
    } else {
        Before = Rect(Bounds().Left, Up.Bottom, Bounds().Right, T.Top);
        After = Rect(Bounds().Left, T.Bottom, Bounds().Right, Down.Top);
    }
    if (Before.Contains(P)) return TZOLScrollBarPart::sbpPageUp;
    if (After.Contains(P)) return TZOLScrollBarPart::sbpPageDown;
    return TZOLScrollBarPart::sbpNone;
}

Integer TZOLScrollBarSubClass::TrackLength() const
{
    // Negative when the bar is too short for both buttons.
    return Horizontal() ? FButtonDown->Bounds().Left - FButtonUp->Bounds().Right
                        : FButtonDown->Bounds().Top - FButtonUp->Bounds().Bottom;
}

Integer TZOLScrollBarSubClass::ThumbOffset() const
{
    return Horizontal() ? FThumb->Bounds().Left - FButtonUp->Bounds().Right
                        : FThumb->Bounds().Top - FButtonUp->Bounds().Bottom;
}

// Lays out the buttons, then the thumb, from the bounds and the scroll values. The buttons come
// first because TrackLength and MoveThumb measure from them.
void TZOLScrollBarSubClass::Calculate(const TRect& R)
{
    TZOLControlSubClass::Calculate(R);
    TZOLResourceTexture* ThumbTexture = FAppearance->GetTexture(FKind, TZOLScrollBarPart::sbpThumbnail);
    const TSize ThumbFrame = ThumbTexture ? ThumbTexture->GetFrameSize() : TSize();
    const TRect Offsets = ScaledContentOffsets(ThumbTexture);
    // The smallest thumb is one texture frame less the content offsets, since GetDisplayBounds
    // adds them again for drawing.
    FThumbMinSize = Horizontal() ? ThumbFrame.cx - Offsets.Left - Offsets.Right
                                 : ThumbFrame.cy - Offsets.Top - Offsets.Bottom;
    TZOLResourceTexture* Buttons = FAppearance->GetTexture(FKind, TZOLScrollBarPart::sbpLineUp);
    const TSize ButtonFrame = Buttons ? Buttons->GetFrameSize() : TSize();
    const Integer ButtonLen = Horizontal() ? ButtonFrame.cx : ButtonFrame.cy;
    if (Horizontal()) {
        FButtonUp->SetBounds(Rect(R.Left, R.Top, R.Left + ButtonLen, R.Bottom));
        FButtonDown->SetBounds(Rect(R.Right - ButtonLen, R.Top, R.Right, R.Bottom));
    } else {
        FButtonUp->SetBounds(Rect(R.Left, R.Top, R.Right, R.Top + ButtonLen));
        FButtonDown->SetBounds(Rect(R.Left, R.Bottom - ButtonLen, R.Right, R.Bottom));
    }
    const Integer TrackLen = TrackLength();
    Integer ThumbLen = 0, Offset = 0;
    // A disabled bar has no thumb: the length stays 0.
    if (!FHost->GetEnabled()) {
    } else if (FPage > 0) {
        if (TrackLen >= FThumbMinSize && FMax != FMin) {
            // With range 0 to 99, page 10 and a track of 200, the thumb is 10 * 200 / 100 = 20
            // long if the minimum allows. Span is 90, so position 45 gives offset 180 * 45 / 90 =
            // 90, and the last position, 90, gives 180, where the thumb touches the down button.
            ThumbLen = std::max(std::min(TrackLen, MulDiv(FPage, TrackLen, FMax - FMin + 1)), FThumbMinSize);
            const Integer Span = FMax - FMin - FPage + 1;
            Offset = MulDiv(TrackLen - ThumbLen, std::min(FPosition - FMin, Span), Span);
        }
    } else if (FThumbMinSize <= TrackLen && FMax != FMin) {
        // Without a page the thumb keeps its smallest size and Max itself is the end of the track.
        ThumbLen = FThumbMinSize;
        Offset = MulDiv(TrackLen - FThumbMinSize, FPosition - FMin, FMax - FMin);
    }
    if (ThumbLen <= 0)
        FThumb->SetBounds({});
    else {
        const TRect& Up = FButtonUp->Bounds();
        // Placed at the start of the track first, because MoveThumb takes the length from the
        // current bounds.
        FThumb->SetBounds(Horizontal() ? Rect(Up.Right, R.Top, Up.Right + ThumbLen, R.Bottom)
                                       : Rect(R.Left, Up.Bottom, R.Right, Up.Bottom + ThumbLen));
        MoveThumb(Offset);
    }
    UpdateStates();
}

void TZOLScrollBarSubClass::MoveThumb(Integer Offset)
{
    const TRect& T = FThumb->Bounds();
    const Integer Len = Horizontal() ? T.Width() : T.Height();
    // The outer limit is 0, so a thumb that does not fit stays at the start of the track.
    Offset = std::max(0, std::min(Offset, TrackLength() - Len));
    const TRect& Up = FButtonUp->Bounds();
    FThumb->SetBounds(Horizontal() ? Rect(Up.Right + Offset, T.Top, Up.Right + Offset + Len, T.Bottom)
                                   : Rect(T.Left, Up.Bottom + Offset, T.Right, Up.Bottom + Offset + Len));
}

void TZOLScrollBarSubClass::Draw(TCanvas* Canvas)
{
    const HDC DC = Canvas->GetHandle();
    // The part sbpNone stands for the track. It covers the whole bar and has to be drawn before
    // the buttons and the thumb.
    FAppearance->DrawPart(DC, Bounds(), FKind, TZOLScrollBarPart::sbpNone, TZOLScrollBarPartState::sbsNormal);
    for (TZOLScrollBarViewInfoItem* Item : {FButtonUp, FButtonDown, FThumb})
        Item->Draw(Canvas);
}

void TZOLScrollBarSubClass::MouseDown(TMouseButton Button, TShiftState Shift, TPoint P)
{
    // The middle button acts as Shift with the left button: the thumb jumps to the cursor.
    if (Button == TMouseButton::mbMiddle) {
        Button = TMouseButton::mbLeft;
        Shift.Include(TShiftStateItem::ssShift);
    }
    if (Button != TMouseButton::mbLeft) return;
    const TZOLScrollBarPart Part = HitTest(P);
    if (Part == TZOLScrollBarPart::sbpNone) return;
    if (Part == TZOLScrollBarPart::sbpThumbnail) {
        // Every later move is measured from these two points, so rounding does not add up during
        // the drag.
        FMouseDownPos = P;
        FThumbStartPos = FThumb->Bounds().TopLeft();
        // This code proposes the current position unchanged and so tells the host that tracking
        // begins.
        Scroll(TScrollCode::scTrack);
        SetParts(Part, Part);
    } else if (Shift.Contains(TShiftStateItem::ssShift) && !FThumb->Bounds().IsEmpty()) {
        const TRect& T = FThumb->Bounds();
        FThumbStartPos = T.TopLeft();
        // Taking the thumb's centre as the point of the press makes DragThumbTo centre the thumb
        // on the cursor. A thumb from 40 to 60 and a click at 150 give a move of 100, so it lands
        // at 140 to 160 if the track allows.
        FMouseDownPos = {(T.Left + T.Right) / 2, (T.Top + T.Bottom) / 2};
        Scroll(TScrollCode::scTrack);
        SetParts(TZOLScrollBarPart::sbpThumbnail, TZOLScrollBarPart::sbpThumbnail);
        DragThumbTo(P);
    } else {
        // The first step comes at once; the timer repeats it while the part stays pressed.
        Scroll(CodeOfPart(Part));
        FTimer->Restart(FirstRepeatDelay);
        SetParts(Part, Part);
    }
    InvalidateNow();
}

void TZOLScrollBarSubClass::MouseMove(TShiftState, TPoint P)
{
    if (Dragging()) return DragThumbTo(P);
    const TZOLScrollBarPart Part = HitTest(P);
    if (FPressedPart != TZOLScrollBarPart::sbpNone) {
        // Leaving the pressed part pauses the repetition. Coming back resumes it at the short
        // interval, without the long first delay.
        if (Part == FPressedPart && !FTimer->Enabled())
            FTimer->Restart(RepeatInterval);
        else if (Part != FPressedPart)
            FTimer->Stop();
    }
    SetParts(Part, FPressedPart);
}

void TZOLScrollBarSubClass::MouseUp(TMouseButton, TShiftState, TPoint P)
{
    // EndScroll clears the hot part too, so it is found again from the cursor.
    EndScroll();
    SetParts(HitTest(P), FPressedPart);
}

void TZOLScrollBarSubClass::MouseLeave()
{
    // A drag goes on outside the bar. In other cases only the hot part is cleared and the pressed
    // one is kept.
    if (!Dragging()) SetParts(TZOLScrollBarPart::sbpNone, FPressedPart);
}

void TZOLScrollBarSubClass::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_CANCELMODE) EndScroll();
}

void TZOLScrollBarSubClass::DragThumbTo(TPoint P)
{
    const TRect& B = Bounds();
    const bool FarAway = P.X < B.Left - SnapBackDistance || P.X > B.Right + SnapBackDistance ||
                         P.Y < B.Top - SnapBackDistance || P.Y > B.Bottom + SnapBackDistance;
    const TRect& Up = FButtonUp->Bounds();
    const Integer Start = Horizontal() ? FThumbStartPos.X - Up.Right : FThumbStartPos.Y - Up.Bottom;
    const Integer Moved = Horizontal() ? P.X - FMouseDownPos.X : P.Y - FMouseDownPos.Y;
    // Too far from the bar, the thumb returns to where the drag began; it follows again once the
    // cursor comes back within the distance.
    MoveThumb(FarAway ? Start : Start + Moved);
    const TRect& T = FThumb->Bounds();
    const Integer Free = TrackLength() - (Horizontal() ? T.Width() : T.Height());
    // The same span as in Calculate, so the two conversions agree. With range 0 to 99, page 10, a
    // track of 200 and a thumb of 20, offset 90 gives 90 * 90 / 180 = 45.
    const Integer Range = FMax - FMin + (FPage > 0 ? 1 - FPage : 0);
    const Integer NewPos = FMin + (Free > 0 ? MulDiv(Range, ThumbOffset(), Free) : 0);
    if (NewPos != FPosition) {
        // Stored directly and not through SetScrollParams, so the thumb keeps its pixel offset.
        // The host is told afterwards, and a change it makes to Pos is not taken over.
        FPosition = NewPos;
        Integer Pos = NewPos;
        FHost->Scroll(TScrollCode::scTrack, Pos);
    }
    InvalidateNow();
}

void TZOLScrollBarSubClass::SetParts(TZOLScrollBarPart AHot, TZOLScrollBarPart APressed)
{
    if (AHot == FHotPart && APressed == FPressedPart) return;
    FHotPart = AHot;
    FPressedPart = APressed;
    UpdateStates();
}

void TZOLScrollBarSubClass::UpdateStates()
{
    // Disabled comes before pressed, and pressed before hot. SetState ignores an unchanged state,
    // so calling this after every layout starts no needless repaint.
    const bool Enabled = FHost->GetEnabled();
    for (TZOLScrollBarViewInfoItem* Item : {FButtonUp, FButtonDown, FThumb}) {
        TZOLScrollBarPartState State = TZOLScrollBarPartState::sbsDisabled;
        if (Enabled)
            State = Item->Part() == FPressedPart ? TZOLScrollBarPartState::sbsPressed
                    : Item->Part() == FHotPart   ? TZOLScrollBarPartState::sbsHot
                                                 : TZOLScrollBarPartState::sbsNormal;
        Item->SetState(State);
    }
}

void TZOLScrollBarSubClass::TimerTick(TObject*)
{
    if (FPressedPart == TZOLScrollBarPart::sbpNone || Dragging()) return EndScroll();
    FTimer->SetInterval(RepeatInterval);
    TPoint Cursor;
    GetCursorPos(Cursor);
    // The cursor is read afresh because the thumb can move under a mouse that stands still. Paging
    // stops when the thumb reaches the cursor, as the hit test then no longer returns the pressed
    // part.
    if (HitTest(FHost->ScreenToClient(Cursor)) != FPressedPart) return FTimer->Stop();
    Scroll(CodeOfPart(FPressedPart));
}

void TZOLScrollBarSubClass::InvalidateNow()
{
    Invalidate();
    FHost->Update();
}

// ---- TZOLStyleScrollBox ----

void TZOLStyleScrollBox::InitializeResources()
{
    const char16_t* IDs[] = {u"ScrollBox.Textures.Horz.Background", u"ScrollBox.Textures.Vert.Background",
                             u"ScrollBox.Textures.Horz.Buttons",    u"ScrollBox.Textures.Vert.Buttons",
                             u"ScrollBox.Textures.Horz.Thumb",      u"ScrollBox.Textures.Vert.Thumb",
                             u"ScrollBox.Textures.SizeGrip"};
    // Each ID belongs to the texture of the same index as in the published names.
    for (Integer Index = 0; Index < 7; ++Index)
        GetTexture(Index)->InitializeDefaults(IDs[Index]);
}

TZOLResourceTexture* TZOLStyleScrollBox::TextureBackground(TScrollBarKind Kind) const
{
    return GetTexture(Kind == TScrollBarKind::sbHorizontal ? 0 : 1);
}

TZOLResourceTexture* TZOLStyleScrollBox::TextureButtons(TScrollBarKind Kind) const
{
    return GetTexture(Kind == TScrollBarKind::sbHorizontal ? 2 : 3);
}

TZOLResourceTexture* TZOLStyleScrollBox::TextureThumb(TScrollBarKind Kind) const
{
    return GetTexture(Kind == TScrollBarKind::sbHorizontal ? 4 : 5);
}

TRect TZOLStyleScrollBox::ThumbContentOffsets(TScrollBarKind Kind) const
{
    return ScaledContentOffsets(TextureThumb(Kind));
}

TZOLResourceTexture* TZOLStyleScrollBox::GetTexture(TScrollBarKind Kind, TZOLScrollBarPart Part)
{
    switch (Part) {
    case TZOLScrollBarPart::sbpLineUp:
    case TZOLScrollBarPart::sbpLineDown:
        return TextureButtons(Kind);
    case TZOLScrollBarPart::sbpThumbnail:
        return TextureThumb(Kind);
    default:
        // The track and both paging areas share the background texture.
        return TextureBackground(Kind);
    }
}

void TZOLStyleScrollBox::DrawPart(HDC DC, const TRect& R, TScrollBarKind Kind, TZOLScrollBarPart Part,
                                  TZOLScrollBarPartState State)
{
    // The paging areas show the track, which is drawn as a whole under sbpNone.
    if (Part == TZOLScrollBarPart::sbpPageUp || Part == TZOLScrollBarPart::sbpPageDown) return;
    // The state's number is the frame number, so the order of the states must match the texture.
    // Both buttons share one texture, in which the frames of the down button start 4 after those
    // of the up button.
    Integer Frame = Integer(State);
    if (Part == TZOLScrollBarPart::sbpLineDown) Frame += 4;
    if (Part == TZOLScrollBarPart::sbpNone) Frame = 0;
    std::unique_ptr<TCanvas> Canvas(TCanvas::Create());
    Canvas->SetHandle(DC);
    GetTexture(Kind, Part)->Draw(Canvas.get(), R, Frame);
    // The context belongs to the caller, so it is detached before the temporary canvas is
    // destroyed.
    Canvas->SetHandle(nullptr);
}

void TZOLStyleScrollBox::DrawSizeGripArea(HDC DC, const TRect& R)
{
    std::unique_ptr<TCanvas> Canvas(TCanvas::Create());
    Canvas->SetHandle(DC);
    TextureSizeGripArea()->Draw(Canvas.get(), R, 0);
    Canvas->SetHandle(nullptr);
}

bool TZOLStyleScrollBox::IsThumbResizable(TScrollBarKind Kind)
{
    TZOLSkinImageSetItem* Image = TextureThumb(Kind)->Image();
    // Only a centred image without content offsets has a fixed size; a missing image counts as
    // resizable. SetScrollParams folds the page into the range according to this answer.
    return !Image || Image->StretchMode() != TZOLStretchMode::isCenter || Image->ContentOffsets() != TRect();
}

// ---- TZOLScrollBar ----

TZOLScrollBar::TZOLScrollBar(TComponent* AOwner)
    : TZOLScrollBar(AOwner, TScrollBarKind::sbHorizontal, nullptr, true)
{}

TZOLScrollBar::TZOLScrollBar(TComponent* AOwner, TScrollBarKind AKind, TZOLStyleScrollBox* AStyle,
                             bool AOwnsStyle)
    : TImplements(AOwner), FStyle(AStyle ? AStyle : TZOLStyleScrollBox::Create(this)), FOwnsStyle(AOwnsStyle)
{
    SetControlStyle({TControlStyleItem::csCaptureMouse, TControlStyleItem::csOpaque});
    // FSubClass is not registered yet, so SetBounds takes the size as given and skips the layout.
    SetBounds(Left(), Top(), 200, 20);
    RegisterSubClass(
        FSubClass, TZOLScrollBarSubClass::Create(this, FStyle, ClassOf<TZOLScrollBarViewInfoItem>(), AKind));
    SetDoubleBuffered(true);
    SetFocusOnClick(false);
}

TZOLScrollBar::~TZOLScrollBar()
{
    // A style passed in with AOwnsStyle false stays with the caller.
    if (FOwnsStyle) delete FStyle;
}

void TZOLScrollBar::SetKind(TScrollBarKind Value)
{
    if (Kind() == Value) return;
    // The subclass changes first, because the steps below pick the background texture and the
    // fixed side by the new kind.
    FSubClass->SetKind(Value);
    UpdateTransparency();
    AdjustSize();
    Invalidate();
}

void TZOLScrollBar::SetPosition(Integer Value)
{
    // The value is limited to the range there, and OnScroll is not raised.
    FSubClass->SetScrollParams(FSubClass->Min(), FSubClass->Max(), Value, FSubClass->Page(), true);
}

void TZOLScrollBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // The thickness comes from the background frame: a horizontal bar with a frame 17 high becomes
    // 17 high whatever is asked for. While loading, the given size is kept.
    if (FSubClass && !ComponentState().Contains(TComponentStateItem::csLoading)) {
        const TSize Frame = FStyle->TextureBackground(Kind())->GetFrameSize();
        if (Kind() == TScrollBarKind::sbVertical && Frame.cx > 0) AWidth = Frame.cx;
        if (Kind() == TScrollBarKind::sbHorizontal && Frame.cy > 0) AHeight = Frame.cy;
    }
    TZOLCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FSubClass) FSubClass->Calculate(ClientRect());
}

void TZOLScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos)
{
    DoScroll(ScrollCode, ScrollPos);
}

void TZOLScrollBar::DoScroll(TScrollCode ScrollCode, Integer& ScrollPos)
{
    // The handler may change ScrollPos, and the subclass's Scroll limits the result to the range.
    if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TZOLScrollBar::BoundsChanged()
{
    TZOLCustomControl::BoundsChanged();
    // The base class may report new bounds before the subclass is registered.
    if (FSubClass) FSubClass->Calculate(ClientRect());
}

void TZOLScrollBar::UpdateTransparency()
{
    // During construction there is no subclass to ask for the kind, and the bar then counts as
    // opaque.
    TZOLSkinImageSetItem* Image = FSubClass ? FStyle->TextureBackground(Kind())->Image() : nullptr;
    TControlStyle Style = ControlStyle();
    if (Image && Image->HasAlpha())
        Style.Exclude(TControlStyleItem::csOpaque);
    else
        Style.Include(TControlStyleItem::csOpaque);
    SetControlStyle(Style);
}

bool TZOLScrollBar::MouseWheel(TZOLMouseWheelDirection Direction, TShiftState, TPoint)
{
    if (!Enabled()) return false;
    // Each call moves by one SmallChange and counts as handled even when the bar is already at its
    // end.
    FSubClass->Scroll(Direction == TZOLMouseWheelDirection::mwdDown ? TScrollCode::scLineDown
                                                                    : TScrollCode::scLineUp);
    return true;
}

void TZOLScrollBar::Paint()
{
    FSubClass->Draw(Canvas());
}

void TZOLScrollBar::CMEnabledChanged(TMessage& Message)
{
    TZOLCustomControl::CMEnabledChanged(Message);
    // A press is ended before the layout, which then removes the thumb of a disabled bar or brings
    // it back for an enabled one.
    FSubClass->EndScroll();
    FSubClass->Calculate(ClientRect());
    Invalidate();
}

void TZOLScrollBar::CMVisibleChanged(TMessage& Message)
{
    // The host hears the end of a running scroll before the base class handles the change of
    // visibility.
    FSubClass->EndScroll();
    TZOLCustomControl::CMVisibleChanged(Message);
}
