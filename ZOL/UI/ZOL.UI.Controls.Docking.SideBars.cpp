/*
 * Keeps dock controls pinned to the four edges of a site as tabs and slides the chosen one out
 * over the layout. Pinning moves a control to the site, hides it and records in its tab where it
 * came from; unpinning uses that record to put it back. Clicks and the show timer choose the
 * active tab, an animation widens its popup through repeated realigning, and the hide timer closes
 * it when cursor and focus have left. At most one tab is active at a time, and Changed clears it
 * when its tab is gone, then lays the bars out again.
 */
#include "ZOL.UI.Controls.Docking.h"

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Monitors.h"

#include "UI.Focus.h"
#include "UI.Input.h"

#include "RTL.Math.h"

#include <cmath>
#include <memory>

RTL_DEFINE_CLASS(TZOLDockSiteSideBarTab);
RTL_DEFINE_CLASS(TZOLDockSiteSideBar);
RTL_DEFINE_CLASS(TZOLDockSiteSideBars);

namespace {

constexpr const char16_t* SZOLUnableToPinSite = u"Unable to pin DockSite to side bar";
constexpr const char16_t* SZOLAlreadyPinned = u"The controls is already pinned";

bool IsDestroying(const TComponent* AComponent)
{
    return AComponent->ComponentState().Contains(TComponentStateItem::csDestroying);
}

// The dock control of the window under the cursor, or of the focused window.
TZOLDockControl* DockControlOf(TControl* AControl)
{
    for (TControl* C = AControl; C; C = C->Parent())
        if (auto* Dock = dynamic_cast<TZOLDockControl*>(C)) return Dock;
    return nullptr;
}

} // namespace

// ---- TZOLDockControl: pinning ----

void TZOLDockControl::SetSideBar(TZOLDockSiteSideBar* AValue)
{
    // Leaving the old bar first puts the control back in its home, so Pin then records that home
    // and not the site. Pinning to the same bar again raises, and null only unpins.
    if (FSideBar && FSideBar != AValue) FSideBar->Unpin(this);
    if (AValue) AValue->Pin(this);
}

void TZOLDockControl::BeforeDestruction()
{
    if (FSideBar) FSideBar->Unpin(this);
    inherited::BeforeDestruction();
}

// ---- TZOLDockSiteSideBarTab ----

TZOLDockSiteSideBarTab::TZOLDockSiteSideBarTab(TZOLDockControl* AControl)
    : TComponent(nullptr), FControl(AControl)
{}

TZOLDockSiteSideBarTab::~TZOLDockSiteSideBarTab()
{
    SetGroup(nullptr);
}

void TZOLDockSiteSideBarTab::SetGroup(TZOLDockGroup* AValue)
{
    if (FGroup == AValue) return;
    if (FGroup) {
        // PinnedTabs counts the tabs that have the group as home, so a change of FGroup must lower
        // the old count and raise the new one. The free notification covers a group that dies
        // first.
        FGroup->SetPinnedTabs(FGroup->PinnedTabs() - 1);
        FGroup->RemoveFreeNotification(this);
    }
    FGroup = AValue;
    if (FGroup) {
        FGroup->SetPinnedTabs(FGroup->PinnedTabs() + 1);
        FGroup->FreeNotification(this);
    }
}

void TZOLDockSiteSideBarTab::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // SetGroup is not used here, as it would call into a group that is being destroyed.
    if (Operation == TOperation::opRemove && AComponent == FGroup) FGroup = nullptr;
}

// ---- TZOLDockSiteSideBar ----

TZOLDockSiteSideBar::TZOLDockSiteSideBar(TZOLDockSiteSideBars* ASideBars, Integer ASide)
    : TComponent(nullptr), FSideBars(ASideBars), FSide(ASide)
{}

TZOLDockSiteSideBar::~TZOLDockSiteSideBar()
{
    for (TZOLDockSiteSideBarTab* Tab : FTabs) {
        // The link is cut without moving the control back, so that its own BeforeDestruction does
        // not reach for a deleted bar.
        Tab->Control()->FSideBar = nullptr;
        Tab->Control()->RemoveFreeNotification(this);
        delete Tab;
    }
}

TZOLStyleDockSite* TZOLDockSiteSideBar::Style() const
{
    return FSideBars->Site()->Style();
}

TZOLDockSiteSideBarTab* TZOLDockSiteSideBar::FindTab(TZOLDockControl* AControl) const
{
    for (TZOLDockSiteSideBarTab* Tab : FTabs)
        if (Tab->Control() == AControl) return Tab;
    return nullptr;
}

TZOLDockSiteSideBarTab* TZOLDockSiteSideBar::TabAt(TPoint P) const
{
    for (TZOLDockSiteSideBarTab* Tab : FTabs)
        if (Tab->Bounds.Contains(P)) return Tab;
    return nullptr;
}

void TZOLDockSiteSideBar::Pin(TZOLDockControl* AControl)
{
    TZOLDockSite* Site = FSideBars->Site();
    if (dynamic_cast<TZOLDockSite*>(AControl)) throw EInvalidArgument(SZOLUnableToPinSite);
    if (FindTab(AControl)) throw EInvalidArgument(SZOLAlreadyPinned);
    Site->DisableAlign();
    try {
        std::unique_ptr<TZOLDockSiteSideBarTab> Tab(TZOLDockSiteSideBarTab::Create(AControl));
        // Align, index and home are read before the control is moved, because SetParent and
        // SetAlign below overwrite them. A null home stands for the site itself.
        Tab->Align = AControl->Align();
        TZOLDockGroup* Home = AControl->ParentGroup();
        Tab->Index = Home ? Home->IndexOf(AControl) : 0;
        Tab->SetGroup(Home && Home != Site ? Home : nullptr);
        FTabs.push_back(Tab.release());
        // FSideBar is set before the control is hidden, so DockingVisibilityChanged of the site
        // already treats it as pinned.
        AControl->FSideBar = this;
        AControl->FreeNotification(this);
        AControl->SetParent(Site);
        // alCustom keeps the ordinary layout from placing the control; AlignControls of the site
        // sets its bounds while its tab is active.
        AControl->SetAlign(TAlign::alCustom);
        AControl->SetVisible(false);
        FSideBars->Changed();
    } catch (...) {
        Site->EnableAlign();
        throw;
    }
    Site->EnableAlign();
}

void TZOLDockSiteSideBar::Unpin(TZOLDockControl* AControl)
{
    TZOLDockSiteSideBarTab* Tab = FindTab(AControl);
    if (!Tab) return;
    AControl->FSideBar = nullptr;
    AControl->RemoveFreeNotification(this);
    if (!IsDestroying(this) && !IsDestroying(AControl)) {
        TZOLDockGroup* Home = Tab->Group() ? Tab->Group() : FSideBars->Site();
        Home->DisableAlign();
        try {
            AControl->SetParent(Home);
            AControl->SetAlign(Tab->Align);
            // The index counts within the home, so the parent has to be set first.
            Home->SetDockChildOrder(AControl, Tab->Index);
            AControl->SetVisible(true);
        } catch (...) {
            Home->EnableAlign();
            throw;
        }
        Home->EnableAlign();
    }
    std::erase(FTabs, Tab);
    delete Tab;
    if (!IsDestroying(this)) FSideBars->Changed();
}

void TZOLDockSiteSideBar::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    if (auto* Control = dynamic_cast<TZOLDockControl*>(AComponent); Control && FindTab(Control))
        Unpin(Control);
}

void TZOLDockSiteSideBar::CalculateTabs(Integer AThickness)
{
    const bool Horizontal = FSide == 1 || FSide == 3;
    std::unique_ptr<TZOLAutoSizeCalculator> Calculator(TZOLAutoSizeCalculator::Create(TabCount()));
    for (TZOLDockSiteSideBarTab* Tab : FTabs) {
        const Integer Length = Style()->MeasureSideBarTab(Tab->Control()->ToString());
        Calculator->Add(Length, 4, Length, true);
    }
    // The strips overlap in the corners, so one thickness stays free at each end: a bar 800 wide
    // with a thickness of 24 offers 752, starting at 24.
    Calculator->AvailableSize = (Horizontal ? Bounds.Width() : Bounds.Height()) - 2 * AThickness;
    Calculator->Calculate();
    Integer Position = Horizontal ? Bounds.Left + AThickness : Bounds.Top + AThickness;
    for (Integer I = 0; I < TabCount(); ++I) {
        const Integer Length = Calculator->Items(I).Size;
        FTabs[size_t(I)]->Bounds = Horizontal ? Rect(Position, Bounds.Top, Position + Length, Bounds.Bottom)
                                              : Rect(Bounds.Left, Position, Bounds.Right, Position + Length);
        // Neighbours share one pixel of border: a tab of length 80 from 24 ends at 104, and the
        // next starts at 103.
        Position += Length - 1;
    }
}

void TZOLDockSiteSideBar::Draw(TCanvas* ACanvas)
{
    if (Bounds.IsEmpty()) return;
    TZOLStyleDockSite* S = Style();
    zoFillRectAlpha(ACanvas, Bounds, S->SideBar()->GetValue());
    TZOLBorders Borders = zoAllBorders;
    // The border towards the edge of the site is left out. The cast needs TZOLBorder to count
    // left, top, right, bottom from 0, as FSide does.
    Borders.Exclude(TZOLBorder(FSide));
    for (TZOLDockSiteSideBarTab* Tab : FTabs) {
        const bool Shown = Tab == FSideBars->ActiveTab();
        S->SideBarTab()->DrawBordered(ACanvas, Tab->Bounds, Shown ? 3 : 2, Borders);
        ACanvas->GetFont()->Assign(Shown ? S->SideBarTabFontActive() : S->SideBarTabFont());
        ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
        const UnicodeString Text = Tab->Control()->ToString();
        if (FSide == 1 || FSide == 3)
            zoTextDraw(ACanvas, Text, Tab->Bounds, TAlignment::taCenter, TVerticalAlignment::taVerticalCenter,
                       true, false, false);
        else
            zoTextDrawVertical(ACanvas, Text, Tab->Bounds, TAlignment::taCenter,
                               TVerticalAlignment::taVerticalCenter, true);
    }
}

// ---- TZOLDockSiteSideBars ----

TZOLDockSiteSideBars::TZOLDockSiteSideBars(TZOLDockSite* ASite) : FSite(ASite)
{
    FHideTimer = TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLDockSiteSideBars::HideTimerTick), HideInterval);
    FHideTimer->SetEnabled(false);
    FShowTimer = TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLDockSiteSideBars::ShowTimerTick), ShowInterval);
    FShowTimer->SetEnabled(false);
    for (Integer Side = 0; Side < 4; ++Side)
        FBars[size_t(Side)] = TZOLDockSiteSideBar::Create(this, Side);
}

TZOLDockSiteSideBars::~TZOLDockSiteSideBars()
{
    // The field is cleared before the delete, so a call to Animate meanwhile finds no animation.
    // The timers go before the bars, which their ticks read.
    delete std::exchange(FAnimation, nullptr);
    delete FHideTimer;
    delete FShowTimer;
    for (TZOLDockSiteSideBar* Bar : FBars)
        delete Bar;
}

TZOLDockSiteSideBar* TZOLDockSiteSideBars::GetSideBarFor(TZOLDockControl* AControl) const
{
    const TAlign A = AControl->Align();
    const bool Start = A == TAlign::alTop || A == TAlign::alLeft;
    const bool End = A == TAlign::alBottom || A == TAlign::alRight;
    if (TZOLDockGroup* Group = AControl->ParentGroup()) {
        // Inside a group its layout decides the axis: alTop and alLeft both give the left bar in a
        // horizontal group, otherwise the top one. An align that is neither start nor end, such as
        // alClient, gives the bottom bar.
        const bool Horizontal = Group->Layout() == TZOLDockGroupLayout::Horizontal;
        if (Start) return Bars(Horizontal ? 0 : 1);
        if (End) return Bars(Horizontal ? 2 : 3);
        return Bars(3);
    }
    switch (A) {
    case TAlign::alTop:
        return Bars(1);
    case TAlign::alLeft:
        return Bars(0);
    case TAlign::alRight:
        return Bars(2);
    default:
        return Bars(3);
    }
}

TZOLDockSiteSideBarTab* TZOLDockSiteSideBars::TabAt(TPoint P) const
{
    for (TZOLDockSiteSideBar* Bar : FBars)
        if (TZOLDockSiteSideBarTab* Tab = Bar->TabAt(P)) return Tab;
    return nullptr;
}

void TZOLDockSiteSideBars::Calculate(TRect& R)
{
    const Integer Thickness = FSite->Style()->GetTabHeight();
    // A bar without tabs has no thickness. With 24 pixel tabs on the left and bottom only, 0, 0,
    // 800, 600 shrinks to 24, 0, 800, 576 for the docked controls.
    const auto Strip = [&](Integer ASide) { return Bars(ASide)->TabCount() > 0 ? Thickness : 0; };
    const TRect Full = R;
    Bars(3)->Bounds = Rect(Full.Left, Full.Bottom - Strip(3), Full.Right, Full.Bottom);
    Bars(0)->Bounds = Rect(Full.Left, Full.Top, Full.Left + Strip(0), Full.Bottom);
    Bars(2)->Bounds = Rect(Full.Right - Strip(2), Full.Top, Full.Right, Full.Bottom);
    Bars(1)->Bounds = Rect(Full.Left, Full.Top, Full.Right, Full.Top + Strip(1));
    R = Rect(Bars(0)->Bounds.Right, Bars(1)->Bounds.Bottom, Bars(2)->Bounds.Left, Bars(3)->Bounds.Top);
    for (TZOLDockSiteSideBar* Bar : FBars)
        Bar->CalculateTabs(Thickness);
}

TRect TZOLDockSiteSideBars::PopupBounds(const TRect& A) const
{
    if (!FActiveTab) return {};
    TZOLDockControl* Control = FActiveTab->Control();
    Integer Side = 3;
    for (Integer I = 0; I < 4; ++I)
        if (Bars(I)->FindTab(Control)) Side = I;
    const bool Across = Side == 0 || Side == 2;
    // A popup takes at most 80 percent of the area: a custom width of 900 in 1000 gives 800, and
    // 400 when the animation is at 0.5. It grows from the edge of its bar inwards.
    Integer Length = std::min(Across ? Control->CustomWidth() : Control->CustomHeight(),
                              MulDiv(80, Across ? A.Width() : A.Height(), 100));
    if (FAnimation) Length = Integer(std::nearbyint(Length * FAnimation->Progress()));
    switch (Side) {
    case 0:
        return Rect(A.Left, A.Top, A.Left + Length, A.Bottom);
    case 1:
        return Rect(A.Left, A.Top, A.Right, A.Top + Length);
    case 2:
        return Rect(A.Right - Length, A.Top, A.Right, A.Bottom);
    default:
        return Rect(A.Left, A.Bottom - Length, A.Right, A.Bottom);
    }
}

void TZOLDockSiteSideBars::Changed()
{
    bool Found = false;
    for (TZOLDockSiteSideBar* Bar : FBars)
        for (Integer I = 0; I < Bar->TabCount(); ++I)
            Found = Found || Bar->Tabs(I) == FActiveTab;
    if (!Found) FActiveTab = nullptr;
    FSite->Realign();
    FSite->Invalidate();
}

void TZOLDockSiteSideBars::SetActiveTab(TZOLDockSiteSideBarTab* ATab, bool AAnimate)
{
    if (ATab == FActiveTab) return;
    // The old popup is closed completely first. FActiveTab is cleared before SetVisible, so the
    // site's DockingVisibilityChanged does not call back in.
    if (TZOLDockSiteSideBarTab* Old = std::exchange(FActiveTab, nullptr)) {
        delete std::exchange(FAnimation, nullptr);
        FHideTimer->SetEnabled(false);
        Old->Control()->SetVisible(false);
        FSite->Repaint();
    }
    if (ATab) {
        FActiveTab = ATab;
        ATab->Control()->BringToFront();
        if (AAnimate) {
            // The animation exists before the control is shown, so PopupBounds scales the first
            // layout and the popup does not flash up at full length. The hide timer then starts
            // only after the slide, in Animate.
            FAnimation = TZOLAnimation::Create(this, SlideDuration);
            FAnimation->FreeOnTerminate = false;
            ATab->Control()->SetVisible(true);
            FAnimation->Run();
        } else {
            ATab->Control()->SetVisible(true);
            FHideTimer->SetEnabled(true);
        }
    }
    FSite->Realign();
    for (TZOLDockSiteSideBar* Bar : FBars)
        FSite->InvalidateRect(Bar->Bounds);
}

void TZOLDockSiteSideBars::Animate()
{
    if (!FAnimation) return;
    if (FAnimation->Finished() || !FActiveTab) {
        // The finished animation frees itself once this call returns.
        FAnimation->FreeOnTerminate = true;
        FAnimation = nullptr;
        FHideTimer->SetEnabled(true);
    }
    // With FAnimation cleared above, the last realign gives the popup its full length.
    if (FActiveTab) {
        FSite->Realign();
        FSite->Repaint();
    }
}

void TZOLDockSiteSideBars::Draw(TCanvas* ACanvas)
{
    for (TZOLDockSiteSideBar* Bar : FBars)
        Bar->Draw(ACanvas);
}

void TZOLDockSiteSideBars::MouseDown(TControl* AControl, TPoint P)
{
    FShowTimer->SetEnabled(false);
    // P is matched against tab bounds, so it must be in site coordinates. Clicking the active tab
    // leaves it open, as SetActiveTab returns at once for the same tab.
    if (TZOLDockSiteSideBarTab* Tab = TabAt(P))
        SetActiveTab(Tab, true);
    else if (FActiveTab && !IsChildOrSelf(FActiveTab->Control(), AControl))
        SetActiveTab(nullptr, false);
}

void TZOLDockSiteSideBars::MouseMove(TPoint P)
{
    // A move message for the same point does not restart the timer, so a resting cursor lets it
    // run out.
    if (P == FHoverPoint) return;
    FHoverPoint = P;
    FShowTimer->Restart();
}

void TZOLDockSiteSideBars::ShowTimerTick(TObject*)
{
    FShowTimer->SetEnabled(false);
    const TPoint Cursor = FSite->ScreenToClient(MouseCursorPos());
    if (Cursor != FHoverPoint) return;
    if (TZOLDockSiteSideBarTab* Tab = TabAt(Cursor)) SetActiveTab(Tab, true);
}

void TZOLDockSiteSideBars::HideTimerTick(TObject*)
{
    // While the mouse is captured, as during sizing, the popup stays. The timer is not stopped on
    // these returns, so the test repeats until SetActiveTab closes the popup and stops it.
    if (!FActiveTab || GetCapture()) return;
    const TPoint Cursor = MouseCursorPos();
    const TPoint Local = FSite->ScreenToClient(Cursor);
    for (TZOLDockSiteSideBar* Bar : FBars)
        if (Bar->Bounds.Contains(Local)) return;
    TControl* Popup = FActiveTab->Control();
    // Goes by the nearest dock control, so focus or cursor in a control nested inside the popup
    // keeps it open.
    const auto Inside = [&](TControl* C) {
        TZOLDockControl* Dock = DockControlOf(C);
        return Dock && IsChildOrSelf(Popup, Dock);
    };
    if (Inside(FindDragTarget(Cursor, true)) || Inside(FindControl(GetFocus()))) return;
    SetActiveTab(nullptr, false);
}
