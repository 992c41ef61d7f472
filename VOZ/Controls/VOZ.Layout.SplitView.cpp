/*
 * Divides a container between two panes and a draggable strip. Structure and visibility changes
 * lead to FindPanes, which picks the panes and the axis, and Mode derives from them which layout
 * the calculator runs. The calculator clamps the split value and places the sized pane, the strip
 * and the client pane in that order. A drag goes the other way: the strip's mouse methods turn
 * pointer movement into a new split value, and SetSplitValue stores it and realigns the view.
 */
#include "VOZ.Layout.SplitView.h"

#include "VOZ.RenderBuffer.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"

#include <algorithm>

RTL_PUBLISH(TVOZLayoutSplitView)
{
    P.Property(u"SplitterStyle", &TVOZLayoutSplitView::SplitterStyle, &TVOZLayoutSplitView::SetSplitterStyle)
        .Default(TVOZLayoutSpliterStyle::Control);
    P.Property(u"TextureSplitter", &TVOZLayoutSplitView::TextureSplitter);
    P.Property(u"ShowSplitter", &TVOZLayoutSplitView::ShowSplitter, &TVOZLayoutSplitView::SetShowSplitter);
    P.Property(u"SplitValue", &TVOZLayoutSplitView::SplitValue, &TVOZLayoutSplitView::SetSplitValue);
}

RTL_DEFINE_CLASS(TVOZLayoutSplitViewSplitter);
RTL_DEFINE_CLASS(TVOZLayoutSplitViewServiceSplitterVisibility);

namespace {

[[nodiscard]] bool IsVerticalSide(TVOZLayoutAlignment AAlignment)
{
    return AAlignment == TVOZLayoutAlignment::laTop || AAlignment == TVOZLayoutAlignment::laBottom;
}

} // namespace

// ---- TVOZLayoutSplitView ----

TVOZLayoutSplitView::TVOZLayoutSplitView()
{
    // ControlAdd recognises the splitter by FSplitter, so the field is filled before SetParent.
    // With a null owner, the view deletes it itself.
    FSplitter = TVOZLayoutSplitViewSplitter::Create(nullptr);
    FSplitter->SetVisible(false);
    FSplitter->SetParent(this);
    Provider()->RegisterService(u"SplitterVisibility",
                                TVOZLayoutSplitViewServiceSplitterVisibility::Create(this));
}

TVOZLayoutSplitView::~TVOZLayoutSplitView()
{
    delete std::exchange(FSplitter, nullptr);
}

void TVOZLayoutSplitView::RegisterPins()
{
    TVOZLayoutContainer::RegisterPins();
    Bindings()->RegisterPropertyPin(u"SplitterVisibility", u"ShowSplitter", 0);
}

void TVOZLayoutSplitView::ControlAdd(TVOZControl* AControl)
{
    // As a third item the splitter would make GetCount() 3, and FindPanes would then find no
    // panes.
    if (AControl != FSplitter) TVOZLayoutContainer::ControlAdd(AControl);
}

TVOZTexture* TVOZLayoutSplitView::TextureSplitter() const
{
    return FSplitter->Skin();
}

Integer TVOZLayoutSplitView::Mode() const
{
    if (!FSizedPane || !FClientPane) return 0;
    return FSizedPane->Alignment() == TVOZLayoutAlignment::laClient ? 2 : 1;
}

void TVOZLayoutSplitView::FindPanes()
{
    // Cleared first, so that every early return leaves the view in mode 0.
    FClientPane = FSizedPane = nullptr;
    if (GetCount() != 2 || !GetItem(0)->Visible() || !GetItem(1)->Visible()) return;
    TVOZLayoutCustomItem* A = GetItem(0);
    TVOZLayoutCustomItem* B = GetItem(1);
    if (A->Alignment() == TVOZLayoutAlignment::laClient) {
        FClientPane = A;
        FSizedPane = B;
    } else if (B->Alignment() == TVOZLayoutAlignment::laClient) {
        FClientPane = B;
        FSizedPane = A;
    } else {
        return;
    }
    // The sized pane's side fixes the axis: laTop or laBottom stacks the panes, other sides put
    // them next to each other. Two client panes have no side, so the container's direction
    // decides.
    if (FSizedPane->Alignment() != TVOZLayoutAlignment::laClient)
        FVertical = IsVerticalSide(FSizedPane->Alignment());
    else
        FVertical = TVOZLayoutAlignHelper::GetEffectiveDirection(this) == TVOZLayoutDirection::ldVertical;
}

void TVOZLayoutSplitView::Changed(Byte AFlags, TVOZLayoutCustomItem* ASource)
{
    // Done before the base class handles the change, so anything it triggers already sees the new
    // panes.
    if (AFlags & voLayoutStructure) FindPanes();
    TVOZLayoutContainer::Changed(AFlags, ASource);
}

void TVOZLayoutSplitView::ChildVisibilityChanged(TVOZLayoutCustomItem* AItem)
{
    TVOZLayoutContainer::ChildVisibilityChanged(AItem);
    FindPanes();
}

Integer TVOZLayoutSplitView::SplitterThickness() const
{
    const TSize Frame = FSplitter->Skin()->GetFrameSize();
    return FVertical ? Frame.cy : Frame.cx;
}

Integer TVOZLayoutSplitView::SplitterSpace() const
{
    return FShowSplitter && FSplitterStyle == TVOZLayoutSpliterStyle::Control ? SplitterThickness() : 0;
}

Integer TVOZLayoutSplitView::AxisSize() const
{
    return FVertical ? GetBounds().Height() : GetBounds().Width();
}

Integer TVOZLayoutSplitView::PaneMinimum(TVOZLayoutCustomItem* APane) const
{
    TVOZSizeConstraints C;
    APane->GetSizeConstraints(C);
    return FVertical ? C.MinHeight : C.MinWidth;
}

Integer TVOZLayoutSplitView::PaneMaximum(TVOZLayoutCustomItem* APane) const
{
    const Integer Max = voLayoutScale(
        FVertical ? APane->SizeMaximal()->GetHeight() : APane->SizeMaximal()->GetWidth(), APane->TargetDPI());
    // 0 means no limit and stays 0. A maximum that scales to 300, with margins of 6 on both sides,
    // gives 312.
    if (Max <= 0) return 0;
    const TRect M = APane->GetMarginsScaled();
    return Max + (FVertical ? M.Top + M.Bottom : M.Left + M.Right);
}

Integer TVOZLayoutSplitView::ClampSplitValue(Integer AValue) const
{
    switch (Mode()) {
    case 1: {
        // The room left after both minimums and the strip. An axis of 500, minimums of 100 and 150
        // and a strip of 6 leave 244, so 300 becomes 244 and -20 becomes 0. Negative room counts
        // as 0.
        const Integer Available =
            AxisSize() - PaneMinimum(FSizedPane) - PaneMinimum(FClientPane) - SplitterSpace();
        if (AValue < 1) return 0;
        return std::min(AValue, std::max(Available, 0));
    }
    case 2:
        return std::clamp(AValue, -100, 100);
    default:
        return AValue;
    }
}

Integer TVOZLayoutSplitView::SplitValue() const
{
    // In mode 1 a stored 100 reads as 150 at 144 DPI; the percentage of mode 2 needs no scaling. A
    // change of mode does not convert the stored number, it is only read in the other unit.
    return Mode() == 1 ? MulDiv(FSplitValue, TargetDPI(), 96) : FSplitValue;
}

void TVOZLayoutSplitView::SetSplitValue(Integer AValue)
{
    // Compared in stored units: at 192 DPI both 101 and 102 become 51, so going from one to the
    // other causes no layout.
    const Integer Stored = Mode() == 1 ? MulDiv(AValue, 96, TargetDPI()) : AValue;
    if (Stored == FSplitValue) return;
    BeginUpdate();
    FSplitValue = Stored;
    Realign();
    Changed(voLayoutRepaint);
    EndUpdate();
}

void TVOZLayoutSplitView::SetShowSplitter(bool AValue)
{
    if (AValue == FShowSplitter) return;
    FShowSplitter = AValue;
    Provider()->Changed(u"SplitterVisibility");
    Changed(voLayoutStructure);
}

void TVOZLayoutSplitView::SetSplitterStyle(TVOZLayoutSpliterStyle AValue)
{
    if (AValue == FSplitterStyle) return;
    FSplitterStyle = AValue;
    Changed(voLayoutStructure);
}

Integer TVOZLayoutSplitView::RatioExtent(Integer AValue) const
{
    const Integer T = AxisSize();
    const Integer S = SplitterSpace();
    const Integer A = PaneMinimum(FSizedPane);
    const Integer B = PaneMinimum(FClientPane);
    TVOZSizeConstraints Own;
    const_cast<TVOZLayoutSplitView*>(this)->GetSizeConstraints(Own);
    const Integer M = FVertical ? Own.MinHeight : Own.MinWidth;
    // The pane's share of the two minimums, shifted by AValue / 200. With T 406, S 6 and both
    // minimums 100, value 0 gives 0.5 * 400 = 200 and value 25 gives 0.625 * 400 = 250. The 1 in
    // max avoids dividing by zero when neither pane has a minimum.
    Integer X = Integer(Round((double(A) / std::max(A + B, 1) + AValue / 200.0) * (T - S)));
    // The upper bound leaves room for the rest of the view's own minimum: if that is 206, then 406
    // - 206 + 100 = 300. It wins over A where both cannot hold.
    X = std::min(std::max(A, X), T - M + A);
    if (const Integer AMax = PaneMaximum(FSizedPane); AMax > 0 && X >= AMax) X = AMax;
    if (const Integer BMax = PaneMaximum(FClientPane); BMax >= 1) X = T - std::min(T - X, BMax);
    return X;
}

Integer TVOZLayoutSplitView::SplitValueForSplitterAt(const TRect& AStart, Integer ADelta) const
{
    const TRect View = GetBounds();
    // Measured from the strip as it was when the drag began; ADelta is the whole movement since
    // then, so rounding does not add up.
    const Integer Near = FVertical ? AStart.Top - View.Top : AStart.Left - View.Left;
    const Integer Far = FVertical ? View.Bottom - AStart.Bottom : View.Right - AStart.Right;
    switch (Mode()) {
    case 1: {
        const TVOZLayoutAlignment Side = FSizedPane->Alignment();
        const bool AtStart = Side == TVOZLayoutAlignment::laTop || Side == TVOZLayoutAlignment::laLeft;
        // The value is what the pane has beyond its minimum. With a minimum of 100, a left pane at
        // Near 180 dragged by 30 gives 110; a right pane at Far 180 shrinks and gives 50.
        return ClampSplitValue((AtStart ? Near + ADelta : Far - ADelta) - PaneMinimum(FSizedPane));
    }
    case 2: {
        const Integer T = AxisSize();
        const Integer S = SplitterSpace();
        const Integer A = PaneMinimum(FSizedPane);
        const Integer B = PaneMinimum(FClientPane);
        Integer X = std::max(Near + ADelta, A);
        if (const Integer AMax = PaneMaximum(FSizedPane); AMax > 0) X = std::min(X, AMax);
        if (const Integer BMax = PaneMaximum(FClientPane); BMax > 0 && T - S - X > BMax) X = T - S - BMax;
        if (T - S <= 0) return 0;
        // The inverse of RatioExtent: with 400 to share and minimums of 100 each, X 250 gives
        // (0.625 - 0.5) * 200 = 25.
        return ClampSplitValue(Integer(Round((double(X) / (T - S) - double(A) / std::max(A + B, 1)) * 200)));
    }
    default:
        return FSplitValue;
    }
}

void TVOZLayoutSplitView::CalcAutoSize(TVOZSizeConstraints& AConstraints)
{
    TVOZLayoutContainer::CalcAutoSize(AConstraints);
    if (Mode() == 0 || SplitterSpace() == 0) return;
    // The strip is not an item, so its thickness is added to the base class's result here.
    const Integer S = SplitterThickness();
    if (FVertical) {
        AConstraints.MinHeight = voLayoutAdd(AConstraints.MinHeight, S);
        // A maximum of 0 means none and has to stay 0.
        if (AConstraints.MaxHeight > 0) AConstraints.MaxHeight = voLayoutAdd(AConstraints.MaxHeight, S);
    } else {
        AConstraints.MinWidth = voLayoutAdd(AConstraints.MinWidth, S);
        if (AConstraints.MaxWidth > 0) AConstraints.MaxWidth = voLayoutAdd(AConstraints.MaxWidth, S);
    }
}

void TVOZLayoutSplitView::RememberSize()
{
    TVOZLayoutContainer::RememberSize();
    if (Mode() == 0 || SplitterSpace() == 0) return;
    TSize Size = RememberedSize();
    (FVertical ? Size.cy : Size.cx) -= SplitterThickness();
    SetRememberedSize(Size);
}

void TVOZLayoutSplitView::HideSplitter()
{
    FSplitter->SetVisible(false);
}

// ARest comes in as the area beside the sized pane and goes out as the client pane's area. For a
// left side at 200 and a thickness of 6, Control puts the strip at 200 to 206 and moves ARest to
// 206; Overlay puts it at 197 to 203 and leaves ARest alone.
void TVOZLayoutSplitView::PlaceSplitter(TRect& ARest, TVOZLayoutAlignment ASide)
{
    if (!FShowSplitter) {
        HideSplitter();
        return;
    }
    const Integer S = SplitterThickness();
    const bool Overlay = FSplitterStyle == TVOZLayoutSpliterStyle::Overlay;
    // The strip starts at the border line (Control) or straddles it (Overlay).
    const Integer Shift = Overlay ? S / 2 : 0;
    TRect R = ARest;
    switch (ASide) {
    case TVOZLayoutAlignment::laTop:
        R.Top -= Shift;
        R.Bottom = R.Top + S;
        if (!Overlay) ARest.Top = R.Bottom;
        break;
    case TVOZLayoutAlignment::laBottom:
        R.Bottom += Shift;
        R.Top = R.Bottom - S;
        if (!Overlay) ARest.Bottom = R.Top;
        break;
    case TVOZLayoutAlignment::laRight:
        R.Right += Shift;
        R.Left = R.Right - S;
        if (!Overlay) ARest.Right = R.Left;
        break;
    default:
        R.Left -= Shift;
        R.Right = R.Left + S;
        if (!Overlay) ARest.Left = R.Right;
        break;
    }
    FSplitter->SetTargetDPI(TargetDPI());
    FSplitter->SetCursor(SmallInt(FVertical ? -15 : -14));
    FSplitter->SetBounds(R);
    FSplitter->SetVisible(true);
}

void TVOZLayoutSplitView::PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer)
{
    TVOZLayoutContainer::PaintContent(ARenderer, ALayer);
    if (ALayer == 1 && FSplitter->Visible()) FSplitter->PaintTo(ARenderer);
}

bool TVOZLayoutSplitView::HitTest(TVOZHitTestInfo& AInfo)
{
    // Asked before the panes, since the strip's hit area can reach over them.
    if (Visible() && FSplitter->Visible() && FSplitter->HitTest(AInfo)) return true;
    return TVOZLayoutContainer::HitTest(AInfo);
}

void TVOZLayoutSplitView::LoadState(TZOLIniFile* ASettings, const UnicodeString& ASection)
{
    TVOZLayoutContainer::LoadState(ASettings, ASection);
    // Written straight to the field: the file holds the stored unit, which SetSplitValue would
    // convert again.
    FSplitValue = ASettings->ReadInteger(ASection, u"SplitValue", 0);
    SetShowSplitter(ASettings->ReadBool(ASection, u"Splitter", true));
}

void TVOZLayoutSplitView::SaveState(TZOLIniFile* ASettings, const UnicodeString& ASection)
{
    TVOZLayoutContainer::SaveState(ASettings, ASection);
    ASettings->WriteIntegerDef(ASection, u"SplitValue", FSplitValue, 0);
    ASettings->WriteBoolDef(ASection, u"Splitter", FShowSplitter, true);
}

TVOZLayoutCalculator* TVOZLayoutSplitView::GetCalculatorClass() const
{
    // One calculator serves every split view, so it must keep no data of a view between calls.
    static TVOZLayoutSplitViewCalculator Calculator;
    return &Calculator;
}

// ---- TVOZLayoutSplitViewCalculator ----

void TVOZLayoutSplitViewCalculator::Calculate(TVOZLayoutCustomItem* AItem, const TRect& R)
{
    auto* View = static_cast<TVOZLayoutSplitView*>(AItem);
    TVOZLayoutCustomItem* A = View->SizedPane();
    TVOZLayoutCustomItem* B = View->ClientPane();
    TRect Rest = R;
    switch (View->Mode()) {
    case 1: {
        // Clamping measures the view's GetBounds(), not R, so those bounds have to be current. The
        // clamped value is not written back: a view that shrinks and grows again returns to its
        // stored split.
        const Integer V = View->ClampSplitValue(View->SplitValue());
        TVOZSizeConstraints C;
        A->GetSizeConstraints(C);
        Integer W = C.MinWidth + V;
        Integer H = C.MinHeight + V;
        if (const Integer Max = View->PaneMaximum(A); Max > 0)
            (View->Vertical() ? H : W) = std::min(View->Vertical() ? H : W, Max);
        // The order matters, as each step takes its part from Rest. With a width of 500, a left
        // pane of 100 + 80 and a strip of 6, the client pane gets 186 to 500.
        AlignItem(A, W, H, Rest);
        View->PlaceSplitter(Rest, A->Alignment());
        B->SetBounds(Rest);
        break;
    }
    case 2: {
        const Integer X = View->RatioExtent(View->ClampSplitValue(View->SplitValue()));
        TRect First = Rest;
        (View->Vertical() ? First.Bottom : First.Right) = (View->Vertical() ? First.Top : First.Left) + X;
        A->SetBounds(First);
        (View->Vertical() ? Rest.Top : Rest.Left) = View->Vertical() ? First.Bottom : First.Right;
        View->PlaceSplitter(Rest,
                            View->Vertical() ? TVOZLayoutAlignment::laTop : TVOZLayoutAlignment::laLeft);
        B->SetBounds(Rest);
        break;
    }
    default:
        View->HideSplitter();
        TVOZLayoutCalculator::Calculate(AItem, R);
        break;
    }
}

// ---- TVOZLayoutSplitViewSplitter ----

TVOZLayoutSplitView* TVOZLayoutSplitViewSplitter::View() const
{
    return dynamic_cast<TVOZLayoutSplitView*>(Parent());
}

bool TVOZLayoutSplitViewSplitter::HitTest(TVOZHitTestInfo& AInfo)
{
    if (!Visible() || TVOZDesigner::IsActive()) return false;
    TVOZLayoutSplitView* Owner = View();
    TRect R = GetBounds();
    const bool Vertical = Owner && Owner->Vertical();
    Integer& Near = Vertical ? R.Top : R.Left;
    Integer& Far = Vertical ? R.Bottom : R.Right;
    // A thin strip is widened around its middle, in the local copy only: 200 to 203 gives (403 -
    // 8) & ~1 = 394, so 197 to 205. Clearing the lowest bit keeps the halving exact, also for
    // negative coordinates.
    if (Far - Near < HitExtent) {
        Near = ((Near + Far - HitExtent) & ~1) / 2;
        Far = Near + HitExtent;
    }
    if (!R.Contains(AInfo.Point)) return false;
    AInfo.Item = this;
    return true;
}

void TVOZLayoutSplitViewSplitter::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    TVOZButtonLikeControl::MouseDown(AButton, AShift, APoint);
    if (AButton != TMouseButton::mbLeft || AShift.Contains(TShiftStateItem::ssDouble)) return;
    FDragging = true;
    // Kept in screen coordinates, because the strip itself moves during the drag and its client
    // coordinates move with it.
    FStartPoint = ClientToScreen(APoint);
    FStartBounds = GetBounds();
}

void TVOZLayoutSplitViewSplitter::MouseMove(TShiftState AShift, const TPoint& APoint)
{
    TVOZButtonLikeControl::MouseMove(AShift, APoint);
    TVOZLayoutSplitView* Owner = View();
    if (!FDragging || !Owner) return;
    const TPoint P = ClientToScreen(APoint);
    const Integer Delta = Owner->Vertical() ? P.Y - FStartPoint.Y : P.X - FStartPoint.X;
    Owner->SetSplitValue(Owner->SplitValueForSplitterAt(FStartBounds, Delta));
}

void TVOZLayoutSplitViewSplitter::MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    // The release of any button ends the drag, before the base class reacts to it.
    FDragging = false;
    TVOZButtonLikeControl::MouseUp(AButton, AShift, APoint);
}

void TVOZLayoutSplitViewSplitter::TextureChanged(TObject* Sender)
{
    TVOZButtonLikeControl::TextureChanged(Sender);
    // Another texture can have another frame size and so another thickness. View() is null while
    // the splitter has no parent.
    if (TVOZLayoutSplitView* Owner = View()) Owner->Changed(voLayoutStructure);
}

// ---- TVOZLayoutSplitViewServiceSplitterVisibility ----

bool TVOZLayoutSplitViewServiceSplitterVisibility::GetValue()
{
    return static_cast<TVOZLayoutSplitView*>(Owner())->ShowSplitter();
}

bool TVOZLayoutSplitViewServiceSplitterVisibility::Execute()
{
    auto* View = static_cast<TVOZLayoutSplitView*>(Owner());
    View->SetShowSplitter(!View->ShowSplitter());
    return true;
}
