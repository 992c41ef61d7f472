/*
 * Draws and runs the header of a dock panel, and lets the dock site lay out, paint and update the
 * side bars for pinned controls. An alignment pass on a panel ends in CalculateHeader, which
 * stores the header, caption and button rectangles; painting, hit testing and the content offset
 * then read them. Mouse handlers turn a press into a button click, a move or a resize. A pin click
 * hands the panel or its whole tab group to a side bar of the site, and the site's alignment
 * places the popup of the active tab.
 */
#include "ZOL.UI.Controls.Docking.h"

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.h"

#include "RTL.Math.h"
#include "RTL.Properties.h"

RTL_PUBLISH(TZOLStyleDockSite)
{
    using C = TZOLStyleDockSite;
    // The index picks the slot that the shared getters and setters work on, so these numbers must
    // match those in InitializeResources.
    P.Property(u"SideBar", &C::GetColor, &C::SetColor).Index(11).Stored(&C::IsColorStored);
    P.Property(u"SideBarTab", &C::GetTexture, &C::SetTexture).Index(2).Stored(&C::IsTextureStored);
    P.Property(u"SideBarTabFont", &C::GetFont, &C::SetFont).Index(3).Stored(&C::IsFontStored);
    P.Property(u"SideBarTabFontActive", &C::GetFont, &C::SetFont).Index(4).Stored(&C::IsFontStored);
}

RTL_PUBLISH(TZOLDockPanel)
{
    using C = TZOLDockPanel;
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"ShowCaption", &C::ShowCaption, &C::SetShowCaption).Default(true);
    P.Property(u"ShowFrame", &C::ShowFrame, &C::SetShowFrame).Default(true);
    P.Property(u"Style", &C::Style, &C::SetStyle);
}

RTL_PUBLISH(TZOLDockSite)
{
    using C = TZOLDockSite;
    P.Property(u"Align", &C::Align, &C::SetAlign).Default(TAlign::alClient);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
}

// ---- TZOLStyleDockSite ----

void TZOLStyleDockSite::InitializeResources()
{
    TZOLStyleDocking::InitializeResources();
    GetColor(11)->InitializeDefaults(u"Docking.Colors.SideBar", true);
    GetTexture(2)->InitializeDefaults(u"Docking.Textures.SideBar");
    GetFont(3)->InitializeDefaults(u"Docking.Fonts.SideBar");
    GetFont(4)->InitializeDefaults(u"Docking.Fonts.SideBar");
}

Integer TZOLStyleDockSite::MeasureSideBarTab(const UnicodeString& ACaption)
{
    const TRect M = GetTabContentMargins();
    // The wider of the two fonts counts, so a tab keeps its length when it becomes active. With
    // captions of 50 and 56 pixels and margins of 4 on each side the result is 64.
    return std::max(SideBarTabFont()->MeasureSize(ACaption).cx,
                    SideBarTabFontActive()->MeasureSize(ACaption).cx) +
           M.Left + M.Right;
}

// ---- TZOLDockPanel ----

TZOLDockPanel::TZOLDockPanel(TComponent* AOwner) : TZOLDockControl(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{TControlStyleItem::csCaptureMouse});
    SetFocusOnClick(true);
}

void TZOLDockPanel::SetName(const UnicodeString& NewName)
{
    // The caption follows the name as long as the two are equal: renaming Panel1 to Files changes
    // both, but a caption of Output stays. The comparison has to come before the inherited call,
    // which changes Name.
    const bool FollowsName = Caption() == Name();
    inherited::SetName(NewName);
    if (FollowsName) SetCaption(NewName);
}

void TZOLDockPanel::SetParent(TWinControl* AParent)
{
    if (AParent && !dynamic_cast<TZOLDockGroup*>(AParent))
        throw EInvalidInsert(u"DockPanel can be hosted on DockGroup only");
    inherited::SetParent(AParent);
}

void TZOLDockPanel::CMControlListChange(TMessage& Message)
{
    // LParam is nonzero when a control is inserted, so removals pass unchecked.
    if (Message.LParam && dynamic_cast<TZOLDockControl*>(reinterpret_cast<TControl*>(Message.WParam)))
        throw EInvalidInsert(u"DockControls are not allowed here");
    inherited::CMControlListChange(Message);
}

void TZOLDockPanel::SetShowCaption(bool AValue)
{
    SetHeaderOption(FShowCaption, AValue);
}

void TZOLDockPanel::SetShowFrame(bool AValue)
{
    SetHeaderOption(FShowFrame, AValue);
}

void TZOLDockPanel::SetHeaderOption(bool& AField, bool AValue)
{
    if (AField == AValue) return;
    // EndAlignment ends in CalculateHeader, which reads these flags, so the field has to change
    // before it.
    BeginAlignment();
    AField = AValue;
    EndAlignment();
    if (ComponentState().Contains(TComponentStateItem::csDesigning)) Realign();
    Invalidate();
}

void TZOLDockPanel::CMTextChanged(TMessage& Message)
{
    inherited::CMTextChanged(Message);
    if (Parent()) Parent()->Perform(CM_DOCKING_UPDATETEXT, 0, LPARAM(this));
    Invalidate();
}

bool TZOLDockPanel::CanPin()
{
    if (SideBar()) return true;
    TZOLDockSite* Site = FindSite();
    // A tab that sits directly on a tabbed site has no group that could be pinned as a whole,
    // because Pin refuses the site itself.
    return Site && !(Site == Parent() && Site->Layout() == TZOLDockGroupLayout::Tabbed);
}

bool TZOLDockPanel::IsPinned()
{
    if (SideBar()) return true;
    TZOLDockGroup* Group = ParentGroup();
    return Group && Group->Layout() == TZOLDockGroupLayout::Tabbed && Group->SideBar();
}

bool TZOLDockPanel::HasHeader() const
{
    TZOLDockGroup* Group = ParentGroup();
    if (!Group) return true;
    if (Group->Layout() == TZOLDockGroupLayout::Tabbed && !Group->TabsRect().IsEmpty()) return true;
    // A lone panel in a floating form: the form's caption serves instead.
    return Group->VisibleDockControlCount() != 1 || !dynamic_cast<TZOLFloatDockForm*>(Group->Parent());
}

TRect TZOLDockPanel::GetContentMargins()
{
    TRect M = inherited::GetContentMargins();
    TZOLDockGroup* Group = ParentGroup();
    if (!IsPinned() && Group && Group->Layout() == TZOLDockGroupLayout::Tabbed &&
        !Group->TabsRect().IsEmpty())
        M.Bottom = -2;
    return M;
}

TRect TZOLDockPanel::GetContentOffset()
{
    if (!HasHeader()) return {};
    TRect Offset = GetContentMargins();
    if (FShowFrame) Offset = Rect(Offset.Left + 2, Offset.Top + 2, Offset.Right + 2, Offset.Bottom + 2);
    // The top is replaced, not increased: a header ending at 24 puts the content at 25.
    if (FShowCaption) Offset.Top = FHeaderRect.Bottom + 1;
    return Offset;
}

void TZOLDockPanel::EndAlignment()
{
    inherited::EndAlignment();
    CalculateHeader();
}

void TZOLDockPanel::CalculateHeader()
{
    // The old offset has to be read before the rectangles are cleared. With no caption or header
    // they stay empty, so no button can be hit or drawn.
    const TRect OldOffset = GetContentOffset();
    FHeaderRect = FCaptionRect = TRect();
    FButtonRects.fill(TRect());
    if (FShowCaption && HasHeader()) {
        const Integer DPI = CurrentPPI();
        FHeaderRect = zoRectContent(ClientRect(), GetContentMargins());
        FHeaderRect.Bottom = FHeaderRect.Top + GetHeaderHeight();
        FCaptionRect = FHeaderRect;
        TRect Area = zoRectContent(FHeaderRect, zoRectAll(MulDiv(3, DPI, 96)));
        const Integer Side = Area.Height(), Gap = MulDiv(2, DPI, 96);
        // Buttons are placed from the right. In a header 200 wide and 22 high at 96 DPI, close
        // takes 181 to 197, pin 163 to 179, and the caption ends at 161.
        const auto NextButton = [&] {
            const TRect R = Rect(Area.Right - Side, Area.Top, Area.Right, Area.Bottom);
            Area.Right -= Side + Gap;
            return R;
        };
        FButtonRects[CloseButton] = NextButton();
        if (CanPin()) FButtonRects[PinButton] = NextButton();
        FCaptionRect.Right = Area.Right;
        // A centred caption gives up the same room on the left as the buttons take on the right:
        // 200 - 161 = 39, so it spans 39 to 161 and is centred on 100.
        FCaptionRect.Left = Style()->HeaderTextAlignment() == TAlignment::taCenter
                                ? FHeaderRect.Left + (FHeaderRect.Right - Area.Right)
                                : Area.Left;
    }
    // Realigning only on a changed offset keeps this from asking for another pass when nothing
    // moved.
    if (GetContentOffset() != OldOffset) Realign();
}

Integer TZOLDockPanel::ButtonAt(TPoint P) const
{
    for (Integer I = 0; I < Integer(FButtonRects.size()); ++I)
        if (FButtonRects[size_t(I)].Contains(P)) return I;
    return -1;
}

void TZOLDockPanel::SetHotButton(Integer AValue)
{
    if (FHotButton == AValue) return;
    FHotButton = AValue;
    InvalidateRect(FHeaderRect);
}

void TZOLDockPanel::SetPressedButton(Integer AValue)
{
    if (FPressedButton == AValue) return;
    FPressedButton = AValue;
    InvalidateRect(FHeaderRect);
}

Integer TZOLDockPanel::ButtonState(Integer AIndex)
{
    Integer State = 0;
    // A pressed button shows as pressed only while it is also the hot one. The pin button adds 3
    // when pinned: 3 normal, 4 hot, 5 pressed.
    if (AIndex == FHotButton) State = AIndex == FPressedButton ? 2 : 1;
    if (AIndex == PinButton && IsPinned()) State += 3;
    return State;
}

TCursor TZOLDockPanel::GetCursor(TPoint P)
{
    if (DragState() == 0 && ButtonAt(P) >= 0) return crHandPoint;
    return inherited::GetCursor(P);
}

void TZOLDockPanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    const TPoint P{X, Y};
    // The hot button is refreshed first, since the press is taken from it. Buttons lie inside the
    // header, so they are tested before it, and a header press does not fall through to sizing.
    SetHotButton(ButtonAt(P));
    if (Button == TMouseButton::mbLeft) {
        TZOLDockControl* Target = nullptr;
        Integer Side = 0;
        if (FHotButton >= 0)
            SetPressedButton(FHotButton);
        else if (FHeaderRect.Contains(P)) {
            if (CanDrag()) StartMoving(P);
        } else if (HitTestSizingEdge(P, Target, Side)) {
            Target->StartSizing(MapPointBetweenControls(this, Target, P), Side);
            FSizingTarget = Target;
        }
    }
    inherited::MouseDown(Button, Shift, X, Y);
}

void TZOLDockPanel::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (DragState() == 0) SetHotButton(ButtonAt({X, Y}));
    inherited::MouseMove(Shift, X, Y);
}

void TZOLDockPanel::MouseLeave()
{
    SetHotButton(-1);
    inherited::MouseLeave();
}

void TZOLDockPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == TMouseButton::mbLeft) {
        const Integer Under = ButtonAt({X, Y});
        // Remembered before it is reset: the click counts only if the button is released where it
        // was pressed, so sliding off cancels it.
        const Integer Pressed = FPressedButton;
        SetHotButton(Under);
        SetPressedButton(-1);
        FSizingTarget = nullptr;
        if (Under >= 0 && Under == Pressed) ButtonClick(Under);
    }
    inherited::MouseUp(Button, Shift, X, Y);
}

void TZOLDockPanel::ButtonClick(Integer AIndex)
{
    if (AIndex == CloseButton) return Hide();
    if (AIndex != PinButton) return;
    TZOLDockGroup* Group = ParentGroup();
    // In a tabbed group the whole group is pinned or unpinned, except when that group is the site,
    // which cannot be pinned.
    TZOLDockControl* Target = Group && Group->Layout() == TZOLDockGroupLayout::Tabbed && Group != FindSite()
                                  ? static_cast<TZOLDockControl*>(Group)
                                  : this;
    if (Target->SideBar()) return Target->SetSideBar(nullptr);
    TZOLDockSite* Site = FindSite();
    if (!Site) return;
    // The popup takes its length from the custom size, so the docked size is saved before pinning.
    // GetSideBarFor also has to see the align and parent that Pin is about to replace.
    Target->TakeCurrentSizeAsCustom();
    Target->SetSideBar(Site->SideBars()->GetSideBarFor(Target));
}

void TZOLDockPanel::Paint()
{
    inherited::Paint();
    if (!HasHeader()) return;
    TZOLStyleDocking* S = Style();
    TCanvas* C = Canvas();
    if (FShowFrame)
        zoDrawDoubleFrameAlpha(C, zoRectContent(ClientRect(), GetContentMargins()),
                               S->ColorBorder1()->GetValue(), S->ColorBorder2()->GetValue());
    if (!FShowCaption || !zoRectVisible(C, FHeaderRect)) return;
    S->DrawHeader(C, FHeaderRect);
    S->DrawHeaderText(C, FCaptionRect, Caption());
    const TRect GlyphInset = zoRectAll(MulDiv(4, CurrentPPI(), 96));
    for (Integer I = 0; I < Integer(FButtonRects.size()); ++I) {
        const TRect& R = FButtonRects[size_t(I)];
        if (R.IsEmpty()) continue;
        S->HeaderButton()->Draw(C, R, ButtonState(I));
        S->HeaderButtonGlyphs()->Draw(C, zoRectContent(R, GlyphInset), I);
    }
}

// ---- TZOLDockSite ----

TZOLDockSite::TZOLDockSite(TComponent* AOwner) : TZOLDockGroup(AOwner)
{
    FSideBars = TZOLDockSiteSideBars::Create(this);
}

TZOLDockSite::~TZOLDockSite()
{
    while (!FFloatForms.empty())
        delete FFloatForms.back();
    delete FSideBars;
}

void TZOLDockSite::AlignControls(TControl* AControl, TRect& R)
{
    // Calculate first cuts the strips off R, so the inherited call lays out the docked controls in
    // what is left. The popup has alCustom and is placed by hand afterwards.
    FSideBars->Calculate(R);
    inherited::AlignControls(AControl, R);
    TZOLDockSiteSideBarTab* Tab = FSideBars->ActiveTab();
    if (!Tab) return;
    TZOLDockControl* Popup = Tab->Control();
    Popup->BeginAlignment();
    Popup->SetBoundsRect(FSideBars->PopupBounds(AlignRect()));
    Popup->EndAlignment();
}

void TZOLDockSite::Paint()
{
    inherited::Paint();
    FSideBars->Draw(Canvas());
}

void TZOLDockSite::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    FSideBars->MouseMove({X, Y});
}

void TZOLDockSite::DockingUpdateText(TZOLDockControl* AControl)
{
    inherited::DockingUpdateText(AControl);
    FSideBars->Changed();
}

void TZOLDockSite::DockingVisibilityChanged(bool AVisible, TZOLDockControl* AControl)
{
    TZOLDockSiteSideBarTab* Tab = nullptr;
    if (AControl && AControl->SideBar()) Tab = AControl->SideBar()->FindTab(AControl);
    if (!Tab) return inherited::DockingVisibilityChanged(AVisible, AControl);
    // SetActiveTab changes visibility itself, which can lead back here. It updates the active tab
    // before it does, so these tests fail on the second entry and the recursion stops.
    if (AVisible && FSideBars->ActiveTab() != Tab) {
        FSideBars->SetActiveTab(Tab, false);
        SafeSetFocus(AControl);
    } else if (!AVisible && FSideBars->ActiveTab() == Tab)
        FSideBars->SetActiveTab(nullptr, false);
}

TZOLStyleDocking* TZOLDockSite::CreateStyle()
{
    return TZOLStyleDockSite::Create(this);
}
