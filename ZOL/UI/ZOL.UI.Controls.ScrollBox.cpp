/*
 * Implements a container that scrolls its child controls with two inner scroll bars, a size grip
 * and a shared style. A layout pass aligns the children, measures them, and sets each bar's range
 * and place from the result. Bar events, the wheel and MakeVisible all end in ScrollBy, which sets
 * the bar, works out the distance really gained and has ScrollContent move the children by it.
 * Each bar's remembered position is the one the children are laid out for, so its difference from
 * the bar's position is the shift still to be made.
 */
#include "ZOL.UI.Controls.ScrollBox.h"

#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Properties.h"
#include "UI.ControlMessages.h"
#include "UI.Painting.h"
#include "UI.Windows.h"

#include <algorithm>
#include <memory>

RTL_PUBLISH(TZOLScrollBoxStyle)
{
    using C = TZOLScrollBoxStyle;
    // The order is the contract: the index given to each name is the colour slot that
    // InitializeResources fills, 0 and 1 for the border, 2 and 3 for the content.
    const char16_t* Names[] = {u"ColorBorder1", u"ColorBorder2", u"ColorContent1", u"ColorContent2"};
    Integer Index = 0;
    for (const char16_t* Name : Names)
        P.Property(Name, &C::GetColor, &C::SetColor).Index(Index++).Stored(&C::IsColorStored);
}

RTL_DEFINE_CLASS(TZOLSizeGrip);
RTL_DEFINE_CLASS(TZOLInnerScrollBar);
RTL_DEFINE_CLASS(TZOLAbstractScrollingControl);
RTL_DEFINE_CLASS(TZOLCustomScrollingControl);
RTL_DEFINE_CLASS(TZOLCustomScrollBox);

RTL_PUBLISH(TZOLScrollBox)
{
    using C = TZOLScrollBox;
    P.Property(u"BorderStyle", &C::BorderStyle, &C::SetBorderStyle).Default(TBorderStyle::bsSingle);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"Transparent", &C::Transparent, &C::SetTransparent).Default(false);
    P.Property(u"OnCustomDraw", &C::OnCustomDraw, &C::OnCustomDraw);
}

namespace {

// At 96 DPI.
constexpr Integer LineStep = 16;

bool IsColor(TAlphaColor AColor)
{
    return zoAlphaColorIsValid(AColor);
}

} // namespace

// ---- TZOLScrollBoxStyle ----

void TZOLScrollBoxStyle::InitializeResources()
{
    inherited::InitializeResources();
    GetColor(0)->InitializeDefaults(u"Common.Colors.Border1", true);
    GetColor(1)->InitializeDefaults(u"Common.Colors.Border2", true);
    GetColor(2)->InitializeDefaults(u"Common.Colors.Background1", true);
    GetColor(3)->InitializeDefaults(u"Common.Colors.Background2", true);
}

void TZOLScrollBoxStyle::DrawBorder(TCanvas* ACanvas, const TRect& R, TZOLBorders ABorders)
{
    zoDrawDoubleFrame(ACanvas, R, ColorBorder1()->GetAsColor(), ColorBorder2()->GetAsColor(), ABorders);
}

// With no valid second colour the first fills alone; with no valid first colour, or two equal
// ones, the second does. The gradient renderer is used only for two different valid colours.
void TZOLScrollBoxStyle::DrawContent(TCanvas* ACanvas, const TRect& R)
{
    const TAlphaColor C1 = ColorContent1()->GetValue(), C2 = ColorContent2()->GetValue();
    if (!IsColor(C2))
        zoFillRectAlpha(ACanvas, R, C1);
    else if (C1 == C2 || !IsColor(C1))
        zoFillRectAlpha(ACanvas, R, C2);
    else {
        TZOL2DRender* Render = Default2DRender();
        Render->BeginPaint(ACanvas);
        Render->FillRectangleByGradient(R, C1, C2, true);
        Render->EndPaint();
    }
}

// An invalid colour counts as unset and does not make the content transparent; one valid colour
// with alpha below 255 is enough to do so.
bool TZOLScrollBoxStyle::IsContentTransparent()
{
    for (TAlphaColor C : {ColorContent1()->GetValue(), ColorContent2()->GetValue()})
        if (IsColor(C) && zoAlphaColorAlpha(C) < 255) return true;
    return false;
}

// ---- TZOLSizeGrip ----

TZOLSizeGrip::TZOLSizeGrip(TComponent* AOwner) : TZOLCustomControl(AOwner)
{
    SetAlign(TAlign::alCustom);
    // Disabled, so the grip takes no mouse input or focus. It stays hidden until UpdateScrollBars
    // finds both bars visible.
    SetEnabled(false);
    SetVisible(false);
}

void TZOLSizeGrip::Paint()
{
    // The grip has no style of its own and borrows its parent's; under any other kind of parent it
    // paints nothing.
    if (auto* Owner = dynamic_cast<TZOLCustomScrollingControl*>(Parent()))
        Owner->Style()->DrawSizeGripArea(Canvas()->GetHandle(), ClientRect());
}

// ---- TZOLInnerScrollBar ----

TZOLInnerScrollBar::TZOLInnerScrollBar(TZOLCustomScrollingControl* AOwner, TScrollBarKind AKind,
                                       TZOLStyleScrollBox* AStyle)
    : TZOLScrollBar(AOwner, AKind, AStyle, false), FOwnerControl(AOwner)
{
    SetAlign(TAlign::alCustom);
}

void TZOLInnerScrollBar::MouseEnter()
{
    inherited::MouseEnter();
    // Tracking starts for the owning control, not for the bar, so the pointer over a bar is
    // followed on the owner's behalf.
    TZOLMouseTracker::Start(static_cast<IZOLMouseTracking*>(FOwnerControl));
}

// Replaces the inherited rule, under which a background texture with alpha makes the bar
// non-opaque: an inner bar is opaque whatever its texture.
void TZOLInnerScrollBar::UpdateTransparency()
{
    TControlStyle Style = ControlStyle();
    Style.Include(TControlStyleItem::csOpaque);
    SetControlStyle(Style);
}

// ---- TZOLAbstractScrollingControl ----

void TZOLAbstractScrollingControl::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    // Without a window there is nothing to change yet; CreateParams applies the stored border when
    // the window is created.
    if (!HandleAllocated()) return;
    LONG_PTR Ex = GetWindowLongPtr(Handle(), GWL_EXSTYLE);
    Ex = Value == TBorderStyle::bsSingle ? (Ex | WS_EX_CLIENTEDGE) : (Ex & ~LONG_PTR(WS_EX_CLIENTEDGE));
    SetWindowLongPtr(Handle(), GWL_EXSTYLE, Ex);
    // Windows caches the frame, so the new extended style takes effect only with SWP_FRAMECHANGED.
    // The client area changes size with it, hence the Realign.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Realign();
}

void TZOLAbstractScrollingControl::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    if (FBorderStyle == TBorderStyle::bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// ---- TZOLCustomScrollingControl ----

TZOLCustomScrollingControl::TZOLCustomScrollingControl(TComponent* AOwner) : TZOLAbstractScrollingControl(AOwner)
{
    TControlStyle Style = ControlStyle();
    Style.Include(TControlStyleItem::csAcceptsControls);
    SetControlStyle(Style);
}

void TZOLCustomScrollingControl::AfterConstruction()
{
    FSizeGrip = TZOLSizeGrip::Create(this);
    FSizeGrip->SetParent(this);
    // The style must exist before the bars, because CreateScrollBar hands FStyle to each of them.
    FStyle = CreateStyle();
    FHorzScrollBar = CreateScrollBar(TScrollBarKind::sbHorizontal);
    FVertScrollBar = CreateScrollBar(TScrollBarKind::sbVertical);
    inherited::AfterConstruction();
}

TZOLCustomScrollingControl::~TZOLCustomScrollingControl()
{
    delete FStyle;
}

void TZOLCustomScrollingControl::BeforeDestruction()
{
    // The bars and the grip go first: their style dies with this control.
    for (TControl* Internal : std::initializer_list<TControl*>{FHorzScrollBar, FVertScrollBar, FSizeGrip})
        delete Internal;
    // Cleared so that GetClientRect and AlignControls, if called during the rest of the teardown,
    // find no bars and take their plain path.
    FHorzScrollBar = FVertScrollBar = nullptr;
    FSizeGrip = nullptr;
    inherited::BeforeDestruction();
}

TZOLScrollBoxStyle* TZOLCustomScrollingControl::CreateStyle()
{
    return TZOLScrollBoxStyle::Create(static_cast<TPersistent*>(this));
}

TZOLInnerScrollBar* TZOLCustomScrollingControl::CreateScrollBar(TScrollBarKind AKind)
{
    TZOLInnerScrollBar* Bar = TZOLInnerScrollBar::Create(this, AKind, FStyle);
    Bar->OnScroll = TScrollEvent(this, &TZOLCustomScrollingControl::Scroll);
    Bar->SetVisible(false);
    Bar->SetParent(this);
    return Bar;
}

bool TZOLCustomScrollingControl::IsInternalControl(const TControl* AControl) const
{
    return AControl && (AControl == FHorzScrollBar || AControl == FVertScrollBar || AControl == FSizeGrip);
}

// The client area excludes the visible bars, so aligned children never lie under them. A 200 pixel
// wide area with a 17 pixel vertical bar gives 183.
TRect TZOLCustomScrollingControl::GetClientRect()
{
    TRect R = inherited::GetClientRect();
    if (FVertScrollBar && FVertScrollBar->Visible()) R.Right -= FVertScrollBar->Width();
    if (FHorzScrollBar && FHorzScrollBar->Visible()) R.Bottom -= FHorzScrollBar->Height();
    return R;
}

void TZOLCustomScrollingControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // A counter rather than a flag, so nested locks work; it is restored on an exception too.
    // While placement is locked, AlignControls still lays out but leaves the stacking order alone.
    ++FPlacementLock;
    try {
        inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
    } catch (...) {
        --FPlacementLock;
        throw;
    }
    --FPlacementLock;
}

void TZOLCustomScrollingControl::AlignControls(TControl* AControl, TRect& R)
{
    // Alignment can run before both bars exist, since giving the grip or a bar its parent may
    // trigger it.
    if (!FHorzScrollBar || !FVertScrollBar) return inherited::AlignControls(AControl, R);
    // Two passes, because the first may show or hide a bar and so change the client area. If a 17
    // pixel vertical bar appears in a 200 pixel area, the second pass aligns the children to 183
    // and places the bar at 183 instead of 200.
    for (Integer Pass = 0; Pass < 2; ++Pass) {
        R = ClientRect();
        inherited::AlignControls(AControl, R);
        UpdateScrollBars(ClientRect());
    }
    if (IsPlacementLocked()) return;
    FHorzScrollBar->BringToFront();
    FVertScrollBar->BringToFront();
    FSizeGrip->BringToFront();
}

// R already excludes the visible bars, so they go just outside it: the vertical one starts at
// R.Right, the horizontal one at R.Bottom, and the grip fills the corner where they meet.
void TZOLCustomScrollingControl::UpdateScrollBars(const TRect& R)
{
    const Integer Step = zoScaleByDpi(LineStep, CurrentPPI());
    FHorzScrollBar->SetBounds(R.Left, R.Bottom, R.Width(), FHorzScrollBar->Height());
    FHorzScrollBar->SetRememberedPosition(FHorzScrollBar->Position());
    FHorzScrollBar->SetSmallChange(Word(Step));
    FVertScrollBar->SetBounds(R.Right, R.Top, FVertScrollBar->Width(), R.Height());
    FVertScrollBar->SetSmallChange(Word(Step));
    FVertScrollBar->SetRememberedPosition(FVertScrollBar->Position());
    FSizeGrip->SetBounds(R.Right, R.Bottom, FVertScrollBar->Width(), FHorzScrollBar->Height());
    FSizeGrip->SetVisible(FHorzScrollBar->Visible() && FVertScrollBar->Visible());
}

// Content that exactly fits needs no bar. When the range shrinks, the bar may clamp its position,
// and the children must follow. With client 200, position 250 and content cut from 500 to 300, the
// position becomes 300 - 200 + 1 = 101; the remembered 250 reveals the change, and Scroll moves
// the children by 149.
void TZOLCustomScrollingControl::UpdateScrollBar(TZOLInnerScrollBar* ABar, Integer AClient, Integer AContent)
{
    ABar->SetVisible(AContent > AClient);
    ABar->SetScrollParams(0, AContent, ABar->Position(), AClient, true);
    Integer Position = ABar->Position();
    if (Position != ABar->RememberedPosition()) Scroll(ABar, TScrollCode::scEndScroll, Position);
}

// Turns a bar position into a content shift of the opposite sign: from remembered 40 to ScrollPos
// 56 gives -16, so the children move left. While the thumb is tracked, the window is repainted at
// once.
void TZOLCustomScrollingControl::Scroll(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)
{
    if (Sender == FHorzScrollBar)
        ScrollBy(FHorzScrollBar->RememberedPosition() - ScrollPos, 0);
    else if (Sender == FVertScrollBar)
        ScrollBy(0, FVertScrollBar->RememberedPosition() - ScrollPos);
    if (ScrollCode == TScrollCode::scTrack) Update();
}

// Positive deltas move the content right or down, towards position 0. Each delta is cut to what
// the bar accepts: from 40 with DX -100, a bar that stops at 90 leaves -50, and the children move
// by that.
void TZOLCustomScrollingControl::ScrollBy(Integer DX, Integer DY)
{
    for (auto [Bar, Delta] : {std::pair<TZOLInnerScrollBar*, Integer*>{FHorzScrollBar, &DX},
                              std::pair<TZOLInnerScrollBar*, Integer*>{FVertScrollBar, &DY}}) {
        if (*Delta == 0) continue;
        const Integer Remembered = Bar->RememberedPosition();
        Bar->SetPosition(Remembered - *Delta);
        *Delta = Remembered - Bar->Position();
        // Recorded before the children move, so a layout run during ScrollContent sees bar and
        // content in step and does not scroll again.
        Bar->SetRememberedPosition(Bar->Position());
    }
    if (DX == 0 && DY == 0) return;
    ++FPlacementLock;
    try {
        ScrollContent(DX, DY);
    } catch (...) {
        --FPlacementLock;
        throw;
    }
    --FPlacementLock;
}

void TZOLCustomScrollingControl::SetTargetDPI(Integer Value)
{
    FStyle->SetTargetDPI(Value);
    inherited::SetTargetDPI(Value);
}

void TZOLCustomScrollingControl::UpdateTransparency()
{
    TControlStyle Style = ControlStyle();
    // The style is tested for null because this can be called before AfterConstruction has created
    // it.
    if (Transparent() || (FStyle && FStyle->IsContentTransparent()))
        Style.Exclude(TControlStyleItem::csOpaque);
    else
        Style.Include(TControlStyleItem::csOpaque);
    SetControlStyle(Style);
}

void TZOLCustomScrollingControl::Paint()
{
    bool Handled = false;
    if (OnCustomDraw) OnCustomDraw(this, Canvas(), ClientRect(), Handled);
    if (!Handled && !Transparent()) FStyle->DrawContent(Canvas(), ClientRect());
}

void TZOLCustomScrollingControl::WndProc(TMessage& Message)
{
    // WS_EX_CLIENTEDGE only reserves room for the border; the style paints it here. The inherited
    // handler is skipped, as it would draw the system edge.
    if (Message.Msg == WM_NCPAINT && BorderStyle() == TBorderStyle::bsSingle && HandleAllocated()) {
        const HDC DC = GetWindowDC(Handle());
        std::unique_ptr<TCanvas> Frame(TCanvas::Create());
        Frame->SetHandle(DC);
        FStyle->DrawBorder(Frame.get(), Rect(0, 0, Width(), Height()), zoAllBorders);
        // The canvas lets go of the DC before it is released, so its destructor does not touch a
        // handle it no longer has.
        Frame->SetHandle(nullptr);
        ReleaseDC(Handle(), DC);
        Message.Result = 0;
        return;
    }
    inherited::WndProc(Message);
}

// ---- TZOLCustomScrollBox ----

void TZOLCustomScrollBox::EndUpdate()
{
    // Only the outermost call realigns, and a surplus call does nothing. Until then
    // UpdateScrollBars places the bars but leaves their ranges as they were.
    if (FUpdateCount > 0 && --FUpdateCount == 0) Realign();
}

TSize TZOLCustomScrollBox::CalculateContentSize()
{
    Integer RightMax = 0, RightSum = 0, BottomMax = 0, BottomSum = 0;
    // Children's bounds are already shifted by the scrolling, so the positions are added back: at
    // position 40, a right edge at 160 means content up to 200.
    const Integer H = HorzScrollBar()->Position(), V = VertScrollBar()->Position();
    for (Integer I = 0; I < ControlCount(); ++I) {
        TControl* C = Controls(I);
        if (!C->Visible() || IsInternalControl(C)) continue;
        const TAnchors A = C->Anchors();
        const TAlign Al = C->Align();
        // Right-aligned children follow the client edge, so their widths are summed instead of
        // their edges taken. Children that stretch with the client area, by alignment or by
        // opposite anchors, count for nothing on that axis. The vertical axis works the same way.
        if (Al == TAlign::alRight)
            RightSum += C->Width();
        else if (Al == TAlign::alLeft ||
                 (Al == TAlign::alNone && A.Contains(TAnchorKind::akLeft) && !A.Contains(TAnchorKind::akRight)))
            RightMax = std::max(RightMax, H + C->BoundsRect().Right);
        if (Al == TAlign::alBottom)
            BottomSum += C->Height();
        else if (Al == TAlign::alTop ||
                 (Al == TAlign::alNone && A.Contains(TAnchorKind::akTop) && !A.Contains(TAnchorKind::akBottom)))
            BottomMax = std::max(BottomMax, V + C->BoundsRect().Bottom);
    }
    return {RightMax + RightSum, BottomMax + BottomSum};
}

void TZOLCustomScrollBox::UpdateScrollBars(const TRect& R)
{
    if (FUpdateCount == 0) {
        const TSize Size = CalculateContentSize();
        UpdateScrollBar(VertScrollBar(), R.Height(), Size.cy);
        UpdateScrollBar(HorzScrollBar(), R.Width(), Size.cx);
    }
    // Comes after the ranges, because the grip's visibility depends on which bars are shown.
    inherited::UpdateScrollBars(R);
}

void TZOLCustomScrollBox::ScrollContent(Integer DX, Integer DY)
{
    TZOLDeferPlacementUpdate Placement;
    for (Integer I = 0; I < ControlCount(); ++I) {
        TControl* C = Controls(I);
        // The bars and the grip stay put. Hidden children do move, so they are in the right place
        // when shown again.
        if (IsInternalControl(C)) continue;
        const TRect B = C->BoundsRect();
        Placement.Add(C, Rect(B.Left + DX, B.Top + DY, B.Right + DX, B.Bottom + DY));
    }
    Placement.Apply();
}

bool TZOLCustomScrollBox::MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint)
{
    TZOLInnerScrollBar* Bar = Shift.Contains(TShiftStateItem::ssShift) ? HorzScrollBar() : VertScrollBar();
    // Without a visible bar on that axis the wheel is reported as unhandled. With one it counts as
    // handled even at the end of the range, where nothing moves.
    if (!Bar || !Bar->Visible()) return false;
    const Integer Step = Bar->SmallChange();
    const Integer Delta = Direction == TZOLMouseWheelDirection::mwdUp ? Step : -Step;
    if (Bar == HorzScrollBar())
        ScrollBy(Delta, 0);
    else
        ScrollBy(0, Delta);
    return true;
}

void TZOLCustomScrollBox::MakeVisible(TControl* AControl)
{
    if (!AControl) return;
    HandleNeeded();
    TRect R = AControl->BoundsRect();
    const TWinControl* P = AControl->Parent();
    // Climbs the parents to bring the bounds into this control's coordinates. A control that is
    // not inside this one ends the climb at null and is ignored.
    for (; P && P != this; P = P->Parent())
        R.Offset(P->Left(), P->Top());
    if (P != this) return;
    const TRect C = ClientRect();
    // An explicit call cuts an oversized control to the client size, so its top left part is
    // shown: in a 200 pixel client, left 50 and width 300 become 50 to 250, and DX is -50. On a
    // focus change the full size stays, and an axis on which the control does not fit is not
    // scrolled.
    if (!FFocusChanging) {
        R.Right = R.Left + std::min(R.Width(), C.Width());
        R.Bottom = R.Top + std::min(R.Height(), C.Height());
    }
    Integer DX = 0, DY = 0;
    if (R.Width() <= C.Width()) {
        if (R.Left < C.Left)
            DX = -R.Left;
        else if (R.Right > C.Right)
            DX = C.Right - R.Right;
    }
    if (R.Height() <= C.Height()) {
        if (R.Top < C.Top)
            DY = -R.Top;
        else if (R.Bottom > C.Bottom)
            DY = C.Bottom - R.Bottom;
    }
    ScrollBy(DX, DY);
}

void TZOLCustomScrollBox::CMFocusChanged(TMessage& Message)
{
    inherited::CMFocusChanged(Message);
    // Selects the focus rule in MakeVisible. It is reset on an exception too, or later explicit
    // calls would stop scrolling to oversized controls.
    FFocusChanging = true;
    try {
        MakeVisible(reinterpret_cast<TControl*>(Message.LParam));
    } catch (...) {
        FFocusChanging = false;
        throw;
    }
    FFocusChanging = false;
}
