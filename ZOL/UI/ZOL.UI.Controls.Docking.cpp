/*
 * Implements dock controls and the groups that lay them out side by side or as tabs. AlignControls
 * places the children and records which ones touch; CanSize uses those links to decide which edges
 * can be dragged. ResizeChild turns such a drag into custom sizes, which the next alignment reads
 * back. FDragState is 0 when idle, 1 while moving, which is handed to TZOLDockEngine, and 2 while
 * sizing. Changes among children travel as CM_DOCKING_ messages from group to parent, so captions,
 * visibility and surplus groups are settled level by level.
 */
#include "ZOL.UI.Controls.Docking.h"

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Input.h"
#include "UI.MessageQueue.h"

#include "RTL.Math.h"
#include "RTL.Properties.h"

#include <memory>

// Index selects the slot in the shared getters and setters, so these numbers have to agree with
// those in InitializeResources: TabArea, for example, is color 10 in both.
RTL_PUBLISH(TZOLStyleDocking)
{
    using C = TZOLStyleDocking;
    P.Property(u"TabArea", &C::GetColor, &C::SetColor).Index(10).Stored(&C::IsColorStored);
    P.Property(u"HeaderButton", &C::GetTexture, &C::SetTexture).Index(0).Stored(&C::IsTextureStored);
    P.Property(u"HeaderButtonGlyphs", &C::GetTexture, &C::SetTexture).Index(1).Stored(&C::IsTextureStored);
    P.Property(u"TabFont", &C::GetFont, &C::SetFont).Index(1).Stored(&C::IsFontStored);
    P.Property(u"TabFontActive", &C::GetFont, &C::SetFont).Index(2).Stored(&C::IsFontStored);
    P.Property(u"HeaderTextAlignment", &C::HeaderTextAlignment, &C::SetHeaderTextAlignment)
        .Default(TAlignment::taLeftJustify);
}

RTL_PUBLISH(TZOLDockControl)
{
    using C = TZOLDockControl;
    P.Property(u"CustomWidth", &C::CustomWidth, &C::SetCustomWidth).Default(100);
    P.Property(u"CustomHeight", &C::CustomHeight, &C::SetCustomHeight).Default(100);
    // Default tells the streaming which value can be left out and assigns nothing; the constructor
    // has to set the same value. A group turns the property off and so differs from this default.
    P.Property(u"DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered).Default(true);
    P.Property(u"Left", &C::Left, &C::SetLeft).Stored(&C::IsBoundsStored);
    P.Property(u"Top", &C::Top, &C::SetTop).Stored(&C::IsBoundsStored);
    P.Property(u"Width", &C::Width, &C::SetWidth).Stored(&C::IsBoundsStored);
    P.Property(u"Height", &C::Height, &C::SetHeight).Stored(&C::IsBoundsStored);
}

RTL_PUBLISH(TZOLDockGroup)
{
    using C = TZOLDockGroup;
    P.Property(u"ActiveControlIndex", &C::ActiveControlIndex, &C::SetActiveControlIndex).Default(-1);
    P.Property(u"Layout", &C::Layout, &C::SetLayout).Default(TZOLDockGroupLayout::Horizontal);
}

namespace {

// Turns a movement along the axis into growth. The left edge moved by -10 makes the control 10
// larger, the right edge moved by -10 makes it 10 smaller.
constexpr Integer SideSign[4] = {-1, -1, 1, 1};

bool IsStartAlign(TAlign A)
{
    return A == TAlign::alTop || A == TAlign::alLeft;
}

bool IsEndAlign(TAlign A)
{
    return A == TAlign::alBottom || A == TAlign::alRight;
}

// alNone fills like alClient. alCustom is in none of the three classes, so AlignControls sorts
// such children last and AlignLinear gives them no place.
bool IsFillAlign(TAlign A)
{
    return A == TAlign::alNone || A == TAlign::alClient;
}

bool IsHorizontalSide(Integer ASide)
{
    return ASide == 0 || ASide == 2;
}

TCursor SideCursor(Integer ASide)
{
    return IsHorizontalSide(ASide) ? crHSplit : crVSplit;
}

bool HasState(const TComponent* AComponent, TComponentStateItem AState)
{
    return AComponent->ComponentState().Contains(AState);
}

// Top position for tab pages that are not in front. They stay visible and keep their size, so
// switching tabs raises no visibility messages.
constexpr Integer OutOfSight = -32767;

Integer Sign(Integer A)
{
    return A > 0 ? 1 : (A < 0 ? -1 : 0);
}

// Searches the component itself and then everything it owns, at any depth. SameText ignores case.
bool AnyComponentNamed(TComponent* ARoot, const UnicodeString& AName)
{
    if (SameText(ARoot->Name(), AName)) return true;
    for (Integer I = 0; I < ARoot->ComponentCount(); ++I)
        if (AnyComponentNamed(ARoot->Components(I), AName)) return true;
    return false;
}

} // namespace

// ---- TZOLStyleDocking ----

void TZOLStyleDocking::InitializeResources()
{
    GetColor(0)->InitializeDefaults(u"Docking.Colors.Border1", true);
    GetColor(1)->InitializeDefaults(u"Docking.Colors.Border2", true);
    GetColor(2)->InitializeDefaults(u"Docking.Colors.Background1", true);
    GetColor(3)->InitializeDefaults(u"Docking.Colors.Background2", true);
    GetColor(4)->InitializeDefaults(u"Docking.Colors.Header1", true);
    GetColor(5)->InitializeDefaults(u"Docking.Colors.Header2", true);
    GetColor(10)->InitializeDefaults(u"Docking.Colors.TabsArea", true);
    GetTexture(0)->InitializeDefaults(u"Docking.Textures.HeaderButton");
    GetTexture(1)->InitializeDefaults(u"Docking.Textures.HeaderButtonGlyphs");
    GetFont(0)->InitializeDefaults(u"Docking.Fonts.Header");
    GetFont(1)->InitializeDefaults(u"Docking.Fonts.Tab");
    GetFont(2)->InitializeDefaults(u"Docking.Fonts.TabActive");
}

TRect TZOLStyleDocking::GetTabContentMargins() const
{
    return zoRectAll(MulDiv(4, TargetDPI(), 96));
}

// Measured with the active font. At 96 DPI a text height of 15 gives 15 + 4 + 4 + 2 = 25; the
// extra 2 is what CalculateTabs takes off the bottom of inactive tabs, so their text still fits.
Integer TZOLStyleDocking::GetTabHeight()
{
    const TRect M = GetTabContentMargins();
    return zoFontTextHeight(TabFontActive()->GetFont()) + M.Top + M.Bottom + MulDiv(2, TargetDPI(), 96);
}

// Takes the wider of the two fonts, so a tab keeps its wanted width when it becomes active.
Integer TZOLStyleDocking::MeasureTab(const UnicodeString& ACaption)
{
    const TRect M = GetTabContentMargins();
    return std::max(TabFont()->MeasureSize(ACaption).cx, TabFontActive()->MeasureSize(ACaption).cx) + M.Left +
           M.Right;
}

// ---- TZOLDockControl ----

TZOLDockControl::TZOLDockControl(TComponent* AOwner) : TImplements(AOwner)
{
    SetAlign(TAlign::alClient);
    // Capture is taken explicitly by StartMoving, StartSizing and the tab drag, so the automatic
    // one is off. Without csDoubleClicks the second press of a double click arrives as an ordinary
    // press.
    SetControlStyle(ControlStyle() + TControlStyle{TControlStyleItem::csAcceptsControls} -
                    TControlStyle{TControlStyleItem::csCaptureMouse, TControlStyleItem::csDoubleClicks});
    SetDoubleBuffered(true);
}

TZOLDockControl::~TZOLDockControl()
{
    delete FEngine;
    delete FStyle;
}

void TZOLDockControl::AfterConstruction()
{
    // The style is created here and not in the constructor, so constructor code cannot use FStyle.
    FStyle = CreateStyle();
    inherited::AfterConstruction();
}

TZOLStyleDocking* TZOLDockControl::CreateStyle()
{
    return TZOLStyleDocking::Create(this);
}

TZOLDockGroup* TZOLDockControl::ParentGroup() const
{
    return dynamic_cast<TZOLDockGroup*>(Parent());
}

TZOLDockSite* TZOLDockControl::FindSite()
{
    // The search starts with the control itself, so a site finds itself.
    for (TControl* C = this; C; C = C->Parent())
        if (auto* Site = dynamic_cast<TZOLDockSite*>(C)) return Site;
    return nullptr;
}

// Inside a group the change acts like a drag of the right edge, so the neighbour gives or takes
// the difference: from 200 to 250 is a movement of 50 on side 2. ResizeChild then stores the
// custom sizes. When nothing could be applied, and also while loading or outside a group, the
// value is stored as it is.
void TZOLDockControl::SetCustomWidth(Integer AValue)
{
    TZOLDockGroup* Group = ParentGroup();
    if (HasState(this, TComponentStateItem::csLoading) || !Group ||
        Group->ResizeChild(this, 2, AValue - FCustomWidth) == 0)
        FCustomWidth = AValue;
}

void TZOLDockControl::SetCustomHeight(Integer AValue)
{
    TZOLDockGroup* Group = ParentGroup();
    if (HasState(this, TComponentStateItem::csLoading) || !Group ||
        Group->ResizeChild(this, 3, AValue - FCustomHeight) == 0)
        FCustomHeight = AValue;
}

// Stores both sizes without touching the layout. ResizeChild depends on this: the single setters
// would call it again for each child.
void TZOLDockControl::SetCustomSize(Integer AWidth, Integer AHeight)
{
    FCustomWidth = AWidth;
    FCustomHeight = AHeight;
}

// The floor keeps a control that was squeezed to nothing from remembering a size of 0. With a
// header of 20 and margins of 3, at least 26 is stored.
void TZOLDockControl::TakeCurrentSizeAsCustom()
{
    const TRect M = GetContentMargins();
    const Integer Least = GetHeaderHeight() + M.Top + M.Bottom;
    FCustomWidth = std::max(Width(), Least);
    FCustomHeight = std::max(Height(), Least);
}

// The limit for dragging is three times that floor and is used for both axes: 78 for a header of
// 20 and margins of 3.
Integer TZOLDockControl::GetMinimalSize()
{
    const TRect M = GetContentMargins();
    return 3 * (GetHeaderHeight() + M.Top + M.Bottom);
}

// Opens SetBounds to the parent group and drops the old neighbour links. AlignLinear sets them
// anew; under tabs they stay empty. EndAlignment has to follow, or the control would go on
// accepting bounds from anywhere.
void TZOLDockControl::BeginAlignment()
{
    FAligningByParent = true;
    std::fill(std::begin(FNeighbours), std::end(FNeighbours), nullptr);
}

void TZOLDockControl::EndAlignment()
{
    FAligningByParent = false;
}

TRect TZOLDockControl::GetContentMargins()
{
    return zoRectAll(MulDiv(3, CurrentPPI(), 96));
}

// A touching neighbour is enough. A control shown from a side bar can be sized at the edge
// opposite the bar: bar side 0 gives (0 + 2) % 4 = 2. Failing both, the edge has to face the
// middle of the group, such as the left edge of an alRight child in a Horizontal group.
bool TZOLDockControl::CanSize(Integer ASide)
{
    if (FNeighbours[ASide]) return true;
    if (FSideBar) return ASide == (FSideBar->Side() + 2) % 4;
    TZOLDockGroup* Group = ParentGroup();
    if (!Group || IsPinned()) return false;
    const bool AlignFits = ASide < 2 ? IsEndAlign(Align()) : IsStartAlign(Align());
    switch (Group->Layout()) {
    case TZOLDockGroupLayout::Horizontal:
        return AlignFits && IsHorizontalSide(ASide);
    case TZOLDockGroupLayout::Vertical:
        return AlignFits && !IsHorizontalSide(ASide);
    default:
        return false;
    }
}

// Looks for a sizeable edge within the margin around the content. Left and right are tried before
// top and bottom, which settles the corners. If none fits, the parent group is asked with the
// point in its own coordinates, since a nested control often borders on the group's edge; AControl
// then names the group that owns the edge.
bool TZOLDockControl::HitTestSizingEdge(TPoint P, TZOLDockControl*& AControl, Integer& ASide)
{
    const TRect R = ClientRect();
    const TRect Inner = zoRectContent(R, GetContentMargins());
    if (R.Contains(P) && !Inner.Contains(P)) {
        ASide = -1;
        if (P.X <= Inner.Left && CanSize(0))
            ASide = 0;
        else if (P.X >= Inner.Right && CanSize(2))
            ASide = 2;
        else if (P.Y <= Inner.Top && CanSize(1))
            ASide = 1;
        else if (P.Y >= Inner.Bottom && CanSize(3))
            ASide = 3;
        if (ASide >= 0) {
            AControl = this;
            return true;
        }
    }
    if (TZOLDockGroup* Group = ParentGroup())
        return Group->HitTestSizingEdge(MapPointBetweenControls(this, Group, P), AControl, ASide);
    return false;
}

TCursor TZOLDockControl::GetCursor(TPoint P)
{
    if (FDragState == 2) return SideCursor(FSizingSide);
    if (FDragState == 1) return crSizeAll;
    TZOLDockControl* Owner = nullptr;
    Integer Side = 0;
    if (HitTestSizingEdge(P, Owner, Side)) return SideCursor(Side);
    return crDefault;
}

// Keeps the start in client coordinates, the form MouseMove compares it in. The engine starts
// later, once CheckStartDrag finds that the mouse has moved far enough.
void TZOLDockControl::StartMoving(TPoint P)
{
    SetMouseCapture(true);
    FDragStartPos = P;
    FDragState = 1;
    FDragStarted = false;
}

void TZOLDockControl::StartSizing(TPoint P, Integer ASide)
{
    SetMouseCapture(true);
    // Kept in screen coordinates, because sizing can move the control itself and client
    // coordinates would shift with it.
    FDragStartPos = ClientToScreen(P);
    FDragState = 2;
    FSizingSide = ASide;
}

// The order matters. The state is cleared first, so a cancel message arriving while the capture is
// released finds nothing to stop. The engine is taken out of FEngine before Drop, so the
// destructor cannot delete it a second time, and it is freed on leaving even if nothing is
// dropped.
void TZOLDockControl::StopDragging(bool ADrop)
{
    FDragState = 0;
    FDragStarted = false;
    std::unique_ptr<TZOLDockEngine> Engine(std::exchange(FEngine, nullptr));
    if (MouseCapture()) SetMouseCapture(false);
    if (Engine && ADrop) Engine->Drop();
}

void TZOLDockControl::DragMove(TPoint APos)
{
    if (!FEngine) FEngine = TZOLDockEngine::Create(this);
    FEngine->MouseMove(APos);
}

// Adjusting an empty rectangle leaves the insets in it, with right and bottom negative: (3, 23,
// -3, -3) is returned as 3, 23, 3 and 3.
TRect TZOLDockControl::GetClientInsets()
{
    TRect R;
    AdjustClientRect(R);
    return Rect(R.Left, R.Top, -R.Right, -R.Bottom);
}

void TZOLDockControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    if (TZOLDockSite* Site = FindSite())
        Site->SideBars()->MouseDown(this, MapPointBetweenControls(this, Site, {X, Y}));
}

void TZOLDockControl::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    if (FDragState == 2) {
        TZOLDockGroup* Group = ParentGroup();
        if (!Group) return;
        const TPoint Cursor = ClientToScreen({X, Y});
        const bool Horizontal = IsHorizontalSide(FSizingSide);
        const Integer Delta = Horizontal ? Cursor.X - FDragStartPos.X : Cursor.Y - FDragStartPos.Y;
        // The start moves on by what was applied, not by the whole movement. If the cursor goes 50
        // and the edge only 30, 20 stay open, and the edge waits until the cursor has come back
        // over it.
        const Integer Applied = Group->ResizeChild(this, FSizingSide, Delta);
        (Horizontal ? FDragStartPos.X : FDragStartPos.Y) += Applied;
    } else if (FDragState == 1) {
        if (!FDragStarted) FDragStarted = CheckStartDrag(FDragStartPos, {X, Y}, CurrentPPI());
        if (FDragStarted) DragMove(ClientToScreen({X, Y}));
    }
}

void TZOLDockControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == TMouseButton::mbLeft && FDragState != 0) StopDragging(true);
    inherited::MouseUp(Button, Shift, X, Y);
}

void TZOLDockControl::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE && FDragState != 0) {
        StopDragging(false);
        // The key is consumed, so Escape ends the drag and does nothing further, such as closing a
        // dialog.
        Key = 0;
        return;
    }
    inherited::KeyDown(Key, Shift);
}

void TZOLDockControl::CMCancelMode(TMessage& Message)
{
    if (FDragState != 0) StopDragging(false);
    inherited::CMCancelMode(Message);
}

void TZOLDockControl::CMVisibleChanged(TMessage& Message)
{
    inherited::CMVisibleChanged(Message);
    // Tells the parent group, which may have to pick another active child, close the gap or hide
    // itself.
    if (Parent()) Parent()->Perform(CM_DOCKING_VISIBILITYCHANGED, Message.WParam, LPARAM(this));
}

void TZOLDockControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Inside a group only the group and sizing move a dock control.
    const bool Accepted = FAligningByParent || FSizingAllowed ||
                          ControlState().Contains(TControlStateItem::csAligning) || !ParentGroup();
    if (!Accepted) return;
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The size becomes the custom size, so the next alignment by the group reproduces it.
    if (FSizingAllowed) TakeCurrentSizeAsCustom();
}

void TZOLDockControl::SetParent(TWinControl* AParent)
{
    inherited::SetParent(AParent);
    // A new parent can bring another look. While the control is being destroyed there is nothing
    // left to restyle.
    if (!HasState(this, TComponentStateItem::csDestroying)) RefreshStyles();
}

void TZOLDockControl::ChangeScale(Integer M, Integer D)
{
    inherited::ChangeScale(M, D);
    // Custom sizes are in pixels and have to follow the scale: 100 going from 96 to 144 DPI
    // becomes 150.
    FCustomWidth = MulDiv(FCustomWidth, M, D);
    FCustomHeight = MulDiv(FCustomHeight, M, D);
}

void TZOLDockControl::Paint()
{
    zoFillRectGradientAlpha(Canvas(), ClientRect(), FStyle->ColorContent1()->GetValue(),
                            FStyle->ColorContent2()->GetValue(), true);
}

// ---- TZOLDockGroup ----

TZOLDockGroup::TZOLDockGroup(TComponent* AOwner) : TZOLDockControl(AOwner)
{
    SetDoubleBuffered(false);
}

void TZOLDockGroup::AfterConstruction()
{
    inherited::AfterConstruction();
    // An unnamed TZOLDockGroup is called DockGroup1, or gets the next number that is free.
    UnicodeString Base = ClassName();
    if (Base.starts_with(u"TZOL")) Base.erase(0, 4);
    if (Name().empty()) SetName(UniqueName(Owner(), Base));
}

// Tests names against everything below the topmost owner, not just among siblings. Numbers start
// at 1, so gaps are filled. Without an owner the first candidate is taken.
UnicodeString TZOLDockGroup::UniqueName(TComponent* AOwner, const UnicodeString& AName)
{
    TComponent* Root = AOwner;
    while (Root && Root->Owner())
        Root = Root->Owner();
    for (Integer Number = 1;; ++Number) {
        const UnicodeString Candidate = AName + IntToStr(Number);
        if (!Root || !AnyComponentNamed(Root, Candidate)) return Candidate;
    }
}

bool TZOLDockGroup::IsDesigning() const
{
    return ComponentState().Contains(TComponentStateItem::csDesigning);
}

// In the designer hidden children still take up their place, so they can be selected and edited.
bool TZOLDockGroup::TakesPart(TControl* AControl) const
{
    return AControl->Visible() || IsDesigning();
}

Integer TZOLDockGroup::DockControlCount() const
{
    Integer Result = 0;
    for (Integer I = 0; I < ControlCount(); ++I)
        if (dynamic_cast<TZOLDockControl*>(Controls(I))) ++Result;
    return Result;
}

// Counts dock controls in child order; AIndex is only decremented at a dock control. An index out
// of range, including -1, gives null.
TZOLDockControl* TZOLDockGroup::DockControls(Integer AIndex) const
{
    for (Integer I = 0; I < ControlCount(); ++I)
        if (auto* C = dynamic_cast<TZOLDockControl*>(Controls(I)); C && AIndex-- == 0) return C;
    return nullptr;
}

Integer TZOLDockGroup::IndexOf(TZOLDockControl* AControl) const
{
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I)
        if (DockControls(I) == AControl) return I;
    return -1;
}

TZOLDockControl* TZOLDockGroup::ActiveControl() const
{
    return FActiveControlIndex >= 0 ? DockControls(FActiveControlIndex) : nullptr;
}

Integer TZOLDockGroup::VisibleDockControlCount() const
{
    Integer Result = 0;
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I)
        if (DockControls(I)->Visible()) ++Result;
    return Result;
}

UnicodeString TZOLDockGroup::ToString() const
{
    UnicodeString Result;
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I) {
        TZOLDockControl* C = DockControls(I);
        if (!C->Visible()) continue;
        if (!Result.empty()) Result += u" / ";
        Result += C->ToString();
    }
    return Result;
}

void TZOLDockGroup::SetDockChildOrder(TZOLDockControl* AControl, Integer AIndex)
{
    SetChildOrder(AControl, AIndex);
    Realign();
}

// The active index and the tabs belong to the old arrangement and are dropped. If the new layout
// is Tabbed, AlignTabbed picks a page again.
void TZOLDockGroup::SetLayout(TZOLDockGroupLayout AValue)
{
    if (FLayout == AValue) return;
    FLayout = AValue;
    FActiveControlIndex = -1;
    FTabs.clear();
    Realign();
}

// Finds a child that can be active. The index is clamped, so an empty group gives -1; a hidden
// child is then replaced by the next visible one, or else by the nearest one before it. With three
// children and 1 hidden that is 2, or 0 if 2 is hidden as well.
Integer TZOLDockGroup::ValidActiveIndex(Integer AValue) const
{
    const Integer Count = DockControlCount();
    AValue = std::clamp(AValue, -1, Count - 1);
    if (AValue < 0 || IsDesigning() || DockControls(AValue)->Visible()) return AValue;
    for (Integer I = AValue + 1; I < Count; ++I)
        if (DockControls(I)->Visible()) return I;
    for (Integer I = AValue - 1; I >= 0; --I)
        if (DockControls(I)->Visible()) return I;
    return -1;
}

void TZOLDockGroup::SetActiveControlIndex(Integer AValue)
{
    AValue = ValidActiveIndex(AValue);
    if (AValue == FActiveControlIndex) return;
    FActiveControlIndex = AValue;
    Realign();
    Invalidate();
}

// ---- Alignment ----

void TZOLDockGroup::BeginAlignChildren()
{
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I)
        DockControls(I)->BeginAlignment();
}

// BeginAlignChildren has to come before Apply and ControlsAligned after it, because the children
// refuse new bounds from elsewhere while in a group. The align functions cut their share from R,
// and what remains becomes the content rectangle.
void TZOLDockGroup::AlignControls(TControl*, TRect& R)
{
    AdjustClientRect(R);
    BeginAlignChildren();
    FAlignRect = R;
    if (FLayout != TZOLDockGroupLayout::Tabbed) {
        // Start, fill, end, then custom children, each keeping its relative order.
        std::vector<TZOLDockControl*> Order;
        // Makes child order match the order on screen: right, client, left becomes left, client,
        // right. Docking relies on this when it works with indexes. The list is completed before
        // SetChildOrder is called, as that changes what DockControls(I) returns.
        for (auto Class : {IsStartAlign, IsFillAlign, IsEndAlign})
            for (Integer I = 0, Count = DockControlCount(); I < Count; ++I)
                if (Class(DockControls(I)->Align())) Order.push_back(DockControls(I));
        for (Integer I = 0, Count = DockControlCount(); I < Count; ++I)
            if (DockControls(I)->Align() == TAlign::alCustom) Order.push_back(DockControls(I));
        for (Integer I = 0; I < Integer(Order.size()); ++I)
            SetChildOrder(Order[size_t(I)], I);
    }
    std::unique_ptr<TZOLDeferPlacementUpdate> Update(TZOLDeferPlacementUpdate::Create());
    if (FLayout == TZOLDockGroupLayout::Tabbed)
        AlignTabbed(R, Update.get());
    else
        AlignLinear(R, Update.get(), FLayout == TZOLDockGroupLayout::Vertical);
    Update->Apply();
    FContentRect = R;
    ControlsAligned();
}

void TZOLDockGroup::ControlsAligned()
{
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I)
        DockControls(I)->EndAlignment();
}

// Places start children from the near edge, end children from the far edge, and divides the rest
// among the fill children. Low and High refer to the edges of R itself, so placing a child also
// shrinks R for the caller. Children that touch are linked as neighbours, so their common edge can
// be dragged.
void TZOLDockGroup::AlignLinear(TRect& R, TZOLDeferPlacementUpdate* AUpdate, bool AVertical)
{
    std::vector<TZOLDockControl*> Starts, Fills, Ends;
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I) {
        TZOLDockControl* C = DockControls(I);
        if (!TakesPart(C)) continue;
        if (IsStartAlign(C->Align())) Starts.push_back(C);
        if (IsEndAlign(C->Align())) Ends.push_back(C);
        if (IsFillAlign(C->Align())) Fills.push_back(C);
    }
    const auto Size = [&](TZOLDockControl* C) { return AVertical ? C->CustomHeight() : C->CustomWidth(); };
    // Along the axis: Low and High are R's near and far edges.
    Integer& Low = AVertical ? R.Top : R.Left;
    Integer& High = AVertical ? R.Bottom : R.Right;
    const Integer NearSide = AVertical ? 1 : 0, FarSide = NearSide + 2;
    const auto Place = [&](TZOLDockControl* C, Integer AFrom, Integer ATo) {
        AUpdate->Add(C, AVertical ? Rect(R.Left, AFrom, R.Right, ATo) : Rect(AFrom, R.Top, ATo, R.Bottom));
    };
    // Sets both directions at once. A missing partner is ignored, which happens at the ends of the
    // row.
    const auto Link = [&](TZOLDockControl* ANear, TZOLDockControl* AFar) {
        if (!ANear || !AFar) return;
        ANear->FNeighbours[FarSide] = AFar;
        AFar->FNeighbours[NearSide] = ANear;
    };

    Integer FixedTotal = 0, FillTotal = 0, Reserve = 0;
    for (TZOLDockControl* C : Starts)
        FixedTotal += Size(C);
    for (TZOLDockControl* C : Ends)
        FixedTotal += Size(C);
    for (TZOLDockControl* C : Fills) {
        FillTotal += Size(C);
        const TRect M = C->GetContentMargins();
        Reserve += AVertical ? C->GetHeaderHeight() + M.Top + M.Bottom : 120;
    }
    // Keeps the divisor above 0 when there are no fill children or their sizes add up to nothing.
    if (FillTotal < 2) FillTotal = 1;
    // Each fill child keeps its share before the fixed ones shrink.
    Integer Scale = 100;
    // Fixed children shrink by a common percentage and never grow. In 500 pixels with one fill
    // child reserving 120 and fixed sizes totalling 600, the scale is 380 / 600, rounded to 63, so
    // a width of 300 becomes 189.
    if (FixedTotal > 0) Scale = std::clamp(MulDiv(100, (High - Low) - Reserve, FixedTotal), 0, 100);

    TZOLDockControl* Previous = nullptr;
    for (TZOLDockControl* C : Starts) {
        const Integer W = MulDiv(Size(C), Scale, 100);
        Place(C, Low, Low + W);
        Low += W;
        Link(Previous, C);
        Previous = C;
    }
    TZOLDockControl* Innermost = nullptr;
    // Runs backwards, so the last end child lies at the outer edge. After the loop Innermost is
    // the first of them, the one facing the middle.
    for (auto It = Ends.rbegin(); It != Ends.rend(); ++It) {
        const Integer W = MulDiv(Size(*It), Scale, 100);
        Place(*It, High - W, High);
        High -= W;
        Link(*It, Innermost);
        Innermost = *It;
    }
    const Integer Remaining = std::max(High - Low, 0);
    for (TZOLDockControl* C : Fills) {
        // Custom sizes act as weights here: with 300 left, children of 100 and 100 get 150 each,
        // and 100 and 200 get exactly that.
        const Integer W = MulDiv(Size(C), Remaining, FillTotal);
        Place(C, Low, Low + W);
        Low += W;
        Link(Previous, C);
        // The next fill child overwrites this link through Link(Previous, C), so in the end the
        // last one is joined to the end children. Without fill children, starts and ends stay
        // unlinked and CanSize decides by their Align.
        Link(C, Innermost);
        Previous = C;
    }
}

void TZOLDockGroup::AlignTabbed(TRect& R, TZOLDeferPlacementUpdate* AUpdate)
{
    // Tabs need a page in front, so -1 is raised to 0 before the check. The result is still -1 if
    // no child can be shown.
    FActiveControlIndex = ValidActiveIndex(std::max(FActiveControlIndex, 0));
    TZOLDockControl* Active = ActiveControl();
    FTabsRect = TRect();
    // A strip appears from two visible pages on; a single page gets the whole area.
    if (Active && VisibleDockControlCount() >= 2) {
        const TRect M = GetContentMargins();
        TRect Strip = R;
        // At 96 DPI with margins of 3 the strip ends 2 + 6 = 8 pixels above the bottom and stands
        // 6 in from either side. DrawTabs adds the side margins again for its background band.
        Strip.Bottom -= MulDiv(2, CurrentPPI(), 96) + 2 * M.Bottom;
        Strip.Left += 2 * M.Left;
        Strip.Right -= 2 * M.Right;
        Strip.Top = Strip.Bottom - Style()->GetTabHeight();
        FTabsRect = Strip;
        R.Bottom = Strip.Top;
    }
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I) {
        TZOLDockControl* C = DockControls(I);
        if (C == Active)
            AUpdate->Add(C, R);
        else if (TakesPart(C))
            AUpdate->Add(C, Bounds(R.Left, OutOfSight, R.Width(), R.Height()));
    }
    CalculateTabs();
    // The page covers everything, so no content area is left to paint. The client zone then falls
    // back to the group's client area.
    if (Active) R = TRect();
}

void TZOLDockGroup::CalculateTabs()
{
    FTabs.clear();
    FActiveTab = -1;
    if (FTabsRect.IsEmpty()) return;
    const Integer DPI = CurrentPPI();
    const Integer Indent = MulDiv(3, DPI, 96) + 1, Gap = MulDiv(3, DPI, 96), Lift = MulDiv(2, DPI, 96);
    std::unique_ptr<TZOLAutoSizeCalculator> Calculator(TZOLAutoSizeCalculator::Create(DockControlCount()));
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I) {
        TZOLDockControl* C = DockControls(I);
        if (!C->Visible()) continue;
        const Integer Wanted = Style()->MeasureTab(C->ToString()) + MulDiv(3, DPI, 96);
        Calculator->Add(Wanted, 4, Wanted, true);
        FTabs.push_back({C, TRect()});
    }
    Calculator->AvailableSize = FTabsRect.Width() - 2 * Indent;
    Calculator->Calculate();
    Integer X = FTabsRect.Left + Indent;
    for (Integer I = 0; I < Integer(FTabs.size()); ++I) {
        TTab& Tab = FTabs[size_t(I)];
        const Integer W = Calculator->Items(I).Size;
        Tab.Bounds = Rect(X, FTabsRect.Top, X + W, FTabsRect.Bottom);
        // Advances by the plain width before the active tab is widened, so the others keep their
        // places. At 96 DPI the active tab grows by 4 on both sides, covering the gap of 3 and one
        // pixel of its neighbour.
        X += W + Gap;
        if (Tab.Control == ActiveControl()) {
            FActiveTab = I;
            Tab.Bounds = Rect(Tab.Bounds.Left - Indent, Tab.Bounds.Top - Lift, Tab.Bounds.Right + Indent,
                              Tab.Bounds.Bottom);
        } else
            Tab.Bounds.Bottom -= Lift;
    }
}

// ---- Resizing ----

Integer TZOLDockGroup::ResizeChild(TZOLDockControl* AControl, Integer ASide, Integer ADelta)
{
    if (FActiveControlIndex >= 0 || ADelta == 0) return 0;
    const bool Horizontal = ASide == 0 || ASide == 2;
    const auto SizeOf = [&](TControl* C) { return Horizontal ? C->Width() : C->Height(); };
    const Integer Sign = SideSign[ASide];
    TZOLDockControl* Other = AControl->Neighbour(ASide);
    Integer Applied, NewSize, OtherSize = 0;
    if (Other) {
        TZOLDockControl* Shrinking = Sign * ADelta < 1 ? AControl : Other;
        const Integer Room = std::max(SizeOf(Shrinking) - Shrinking->GetMinimalSize(), 0);
        // The local Sign hides the function of the same name, hence the leading colons.
        Applied = std::min(Room, std::abs(ADelta)) * ::Sign(ADelta);
        NewSize = SizeOf(AControl) + Sign * Applied;
        OtherSize = SizeOf(Other) - Sign * Applied;
    } else {
        const Integer Least = AControl->GetMinimalSize();
        // Without a neighbour the control's own minimum and the group's size are the limits.
        // Moving a left edge by -40 adds 40 to the size, and the next line turns that back into
        // -40.
        NewSize = std::clamp(SizeOf(AControl) + Sign * ADelta, Least, std::max(SizeOf(this), Least));
        Applied = (NewSize - SizeOf(AControl)) * Sign;
    }
    // Every child takes its size, the two resized ones their new one, as its custom size.
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I) {
        TZOLDockControl* C = DockControls(I);
        TSize Size{C->Width(), C->Height()};
        if (C == AControl || C == Other)
            (Horizontal ? Size.cx : Size.cy) = C == AControl ? NewSize : OtherSize;
        const TRect M = C->GetContentMargins();
        const Integer Least = C->GetHeaderHeight() + M.Top + M.Bottom;
        // The untouched children are included because fill children share space by the ratio of
        // their custom sizes; outdated values there would shift edges nobody has dragged.
        C->SetCustomSize(std::max(Size.cx, Least), std::max(Size.cy, Least));
    }
    Realign();
    return Applied;
}

// ---- Tabs ----

Integer TZOLDockGroup::TabAt(TPoint P) const
{
    for (Integer I = 0; I < Integer(FTabs.size()); ++I)
        if (FTabs[size_t(I)].Bounds.Contains(P)) return I;
    return -1;
}

TCursor TZOLDockGroup::GetCursor(TPoint P)
{
    const Integer Tab = TabAt(P);
    if (Tab >= 0 && Tab != FActiveTab && DragState() == 0) return crHandPoint;
    return inherited::GetCursor(P);
}

void TZOLDockGroup::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft) return;
    const Integer Tab = TabAt({X, Y});
    if (Tab < 0) return;
    // The control is remembered rather than the tab's index, because the order changes during the
    // drag and activating a page rebuilds FTabs.
    FTabDrag = FTabs[size_t(Tab)].Control;
    SetActiveControlIndex(IndexOf(FTabDrag));
    SetMouseCapture(true);
}

void TZOLDockGroup::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    if (!FTabDrag || !Shift.Contains(TShiftStateItem::ssLeft)) return;
    const Integer Over = TabAt({X, Y});
    if (Over < 0 || FTabs[size_t(Over)].Control == FTabDrag) return;
    const TRect& Target = FTabs[size_t(Over)].Bounds;
    const Integer Centre = (Target.Left + Target.Right) / 2;
    const Integer From = IndexOf(FTabDrag), To = IndexOf(FTabs[size_t(Over)].Control);
    // The dragged tab passes the other one's centre in the direction it moves.
    if ((From < To && X < Centre) || (From > To && X > Centre)) return;
    SetChildOrder(FTabDrag, To);
    // The same page stays in front, but its index has changed. Realign then rebuilds FTabs, so
    // Target must not be used after it.
    FActiveControlIndex = IndexOf(FTabDrag);
    Realign();
    Invalidate();
}

void TZOLDockGroup::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == TMouseButton::mbLeft && FTabDrag) {
        FTabDrag = nullptr;
        SetMouseCapture(false);
    }
    inherited::MouseUp(Button, Shift, X, Y);
}

void TZOLDockGroup::CMCancelMode(TMessage& Message)
{
    FTabDrag = nullptr;
    inherited::CMCancelMode(Message);
}

// ---- Painting ----

void TZOLDockGroup::Paint()
{
    zoFillRectGradientAlpha(Canvas(), FContentRect, Style()->ColorContent1()->GetValue(),
                            Style()->ColorContent2()->GetValue(), true);
    if (!FTabs.empty()) DrawTabs(Canvas());
}

// The active tab is drawn first and then cut out of the clip region, so the frame of the strip
// drawn next does not cross it. It has no top border and so looks joined to the page above.
// Restoring the saved canvas state also undoes the clipping.
void TZOLDockGroup::DrawTabs(TCanvas* ACanvas)
{
    TZOLStyleDocking* S = Style();
    const TAlphaColor Background = S->ColorContent1()->GetValue();
    const TAlphaColor Area = S->TabArea()->GetValue();
    const TAlphaColor Border1 = S->ColorBorder1()->GetValue(), Border2 = S->ColorBorder2()->GetValue();
    const bool HasArea = zoAlphaColorIsValid(Area);
    const TRect M = GetContentMargins();
    const TRect Band =
        Rect(FTabsRect.Left - 2 * M.Left, FTabsRect.Top, FTabsRect.Right + 2 * M.Right, ClientRect().Bottom);
    zoFillRectAlpha(ACanvas, Band, Background);
    const auto Caption = [&](const TTab& ATab, TZOLResourceFont* AFont) {
        ACanvas->GetFont()->Assign(AFont);
        ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
        zoTextDraw(ACanvas, ATab.Control->ToString(), zoRectContent(ATab.Bounds, S->GetTabContentMargins()),
                   TAlignment::taCenter, TVerticalAlignment::taVerticalCenter, true, false, false);
    };
    const Integer Saved = SaveCanvasDC(ACanvas);
    if (FActiveTab >= 0) {
        const TTab& Active = FTabs[size_t(FActiveTab)];
        if (HasArea) zoFillRectAlpha(ACanvas, Active.Bounds, Background);
        const TZOLBorders Sides{TZOLBorder::mLeft, TZOLBorder::mRight, TZOLBorder::mBottom};
        zoDrawDoubleFrameAlpha(ACanvas, Active.Bounds, Border1, Border2, Sides);
        Caption(Active, S->TabFontActive());
        zoExcludeClipRect(ACanvas->GetHandle(), Active.Bounds);
    }
    const TRect Inner = Rect(Band.Left + M.Left, Band.Top, Band.Right - M.Right, Band.Bottom - M.Bottom);
    if (HasArea) zoFillRectAlpha(ACanvas, Inner, Area);
    zoDrawDoubleFrameAlpha(ACanvas, Inner, Border1, Border2);
    for (Integer I = 0; I < Integer(FTabs.size()); ++I)
        if (I != FActiveTab) Caption(FTabs[size_t(I)], S->TabFont());
    RestoreCanvasDC(ACanvas, Saved);
}

// ---- Styles and children ----

void TZOLDockGroup::RefreshStyles()
{
    inherited::RefreshStyles();
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I)
        DockControls(I)->RefreshStyles();
}

void TZOLDockGroup::CMControlListChange(TMessage& Message)
{
    auto* Child = reinterpret_cast<TControl*>(Message.WParam);
    // Throws before the inherited handling, so a foreign control is turned away on insertion.
    // Removals, with LParam 0, pass.
    if (Message.LParam && !dynamic_cast<TZOLDockControl*>(Child))
        throw EInvalidInsert(u"Only DockPanel and DockGroup are allowed here");
    inherited::CMControlListChange(Message);
}

void TZOLDockGroup::CMControlChange(TMessage& Message)
{
    inherited::CMControlChange(Message);
    if (HasState(this, TComponentStateItem::csDestroying) || !HandleAllocated()) return;
    // Posted, so the handlers run after the insertion or removal is complete. Without a window
    // handle there is nowhere to post to.
    PostMessage(Handle(), CM_DOCKING_UPDATEACTIVE, 0, 0);
    PostMessage(Handle(), CM_DOCKING_UPDATETEXT, 0, 0);
    // The lost child may be gone by the time the message comes: it is not named.
    if (!Message.LParam) PostMessage(Handle(), CM_DOCKING_VISIBILITYCHANGED, 0, 0);
}

// ---- Notifications ----

void TZOLDockGroup::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DOCKING_PACK:
        // DockingPack may have deleted this object, so nothing may follow the call but the return.
        return DockingPack();
    case CM_DOCKING_UPDATEACTIVE:
        return DockingUpdateActive();
    case CM_DOCKING_UPDATETEXT:
        return DockingUpdateText(reinterpret_cast<TZOLDockControl*>(Message.LParam));
    case CM_DOCKING_VISIBILITYCHANGED:
        return DockingVisibilityChanged(Message.WParam != 0,
                                        reinterpret_cast<TZOLDockControl*>(Message.LParam));
    default:
        inherited::Dispatch(Message);
    }
}

void TZOLDockGroup::TakeChildren(TZOLDockGroup* ASource)
{
    DisableAlign();
    try {
        while (ASource->DockControlCount() > 0)
            ASource->DockControls(0)->SetParent(this);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

// Dissolves a group that has lost its purpose. In a nested group an only child takes over its
// Align and its place, so A, G (B), C becomes A, B, C; an empty one just goes; with more children
// the outer group is asked to pack. Pinned groups and those with pinned tabs stay. An outermost
// group remains and only simplifies its content, then passes the message on to its floating form.
void TZOLDockGroup::DockingPack()
{
    if (IsPinned()) return;
    if (TZOLDockGroup* Outer = ParentGroup()) {
        if (FPinnedTabs > 0) return;
        const Integer Count = DockControlCount();
        if (Count == 1) {
            TZOLDockControl* Child = DockControls(0);
            const Integer Position = Outer->IndexOf(this);
            Outer->DisableAlign();
            try {
                // Without the group's Align the child could land in another class, and the sorting
                // in the outer group would move it elsewhere.
                Child->SetAlign(Align());
                Child->SetParent(Outer);
                Outer->SetChildOrder(Child, Position);
            } catch (...) {
                Outer->EnableAlign();
                throw;
            }
            Outer->EnableAlign();
            delete this;
        } else if (Count > 1)
            Outer->Perform(CM_DOCKING_PACK);
        else
            delete this;
        return;
    }
    if (DockControlCount() == 1) PackRoot();
    if (auto* Form = dynamic_cast<TZOLFloatDockForm*>(Parent())) Form->Perform(CM_DOCKING_PACK);
}

// Simplifies an outermost group with exactly one child, which the caller ensures. A lone page
// needs no tabs. If the child is a group, its children and layout move up a level: a Horizontal
// root around a Vertical inner group of A and B becomes a Vertical root of A and B.
void TZOLDockGroup::PackRoot()
{
    if (FLayout == TZOLDockGroupLayout::Tabbed) SetLayout(TZOLDockGroupLayout::Horizontal);
    if (auto* Inner = dynamic_cast<TZOLDockGroup*>(DockControls(0)); Inner && Inner->FPinnedTabs == 0) {
        const TZOLDockGroupLayout InnerLayout = Inner->Layout();
        const Integer InnerActive = Inner->ActiveControlIndex();
        DisableAlign();
        try {
            TakeChildren(Inner);
            // Assigned directly, since SetLayout would also reset the active index and realign.
            FLayout = InnerLayout;
            FTabs.clear();
            FActiveControlIndex = ValidActiveIndex(InnerActive);
        } catch (...) {
            EnableAlign();
            throw;
        }
        EnableAlign();
        delete Inner;
    }
}

void TZOLDockGroup::DockingUpdateActive()
{
    // Looks idle but checks the index again: after a child has gone it may lie past the end or
    // point to a hidden one.
    SetActiveControlIndex(FActiveControlIndex);
}

// Tab widths depend on the captions, so a tabbed group has to be laid out again. A group's caption
// is made of its children's, so the message climbs on to the parent.
void TZOLDockGroup::DockingUpdateText(TZOLDockControl*)
{
    if (FLayout == TZOLDockGroupLayout::Tabbed) Realign();
    Invalidate();
    if (Parent()) Parent()->Perform(CM_DOCKING_UPDATETEXT, 0, LPARAM(this));
}

void TZOLDockGroup::DockingVisibilityChanged(bool AVisible, TZOLDockControl* AControl)
{
    // A child that was hidden or lost (none named) was perhaps the active one.
    if (!AVisible && FLayout != TZOLDockGroupLayout::Tabbed) {
        if (!AControl || IndexOf(AControl) == FActiveControlIndex) FActiveControlIndex = -1;
    }
    // Set directly rather than through SetActiveControlIndex, because the Realign below is needed
    // even if the index stays the same.
    if (FLayout == TZOLDockGroupLayout::Tabbed) FActiveControlIndex = ValidActiveIndex(FActiveControlIndex);
    UpdateVisibility();
    Realign();
}

// A group is shown as long as it has a visible child that is not alCustom. Changing its own
// visibility notifies the parent through CMVisibleChanged, so emptied outer groups hide in turn.
void TZOLDockGroup::UpdateVisibility()
{
    bool Shown = false;
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I) {
        TZOLDockControl* C = DockControls(I);
        Shown = Shown || (C->Visible() && C->Align() != TAlign::alCustom);
    }
    SetVisible(Shown);
}
