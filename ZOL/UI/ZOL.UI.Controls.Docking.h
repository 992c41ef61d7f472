#pragma once

// Docking: a tree of dockable panes. Panels (TZOLDockPanel) are the leaves and hold ordinary controls;
// groups (TZOLDockGroup) arrange their children side by side, one above the other, or as tabs; the root
// is a dock site (TZOLDockSite), itself a group, placed on a form.
//
// A group places its children by their Align class: start (alTop, alLeft), fill (alNone, alClient) and
// end (alBottom, alRight) children share its area along its layout's axis by their CustomWidth or
// CustomHeight; the group links each child to its neighbours, and dragging the edge between two of them
// moves size from one to the other. The tree keeps itself tidy through posted notifications
// (CM_DOCKING_PACK and friends): an emptied nested group frees itself, a group of one child gives the child
// to its parent. Sides are numbered 0 left, 1 top, 2 right, 3 bottom throughout. GUI thread only.

#include "ZOL.UI.Animation.h"
#include "ZOL.UI.Controls.Category.h"
#include "ZOL.UI.Forms.h"

#include <array>
#include <vector>

class TZOLDockGroup;
class TZOLDockSite;
class TZOLDockEngine;
class TZOLDockSiteSideBar;
class TZOLDockSiteSideBars;
class TZOLDockZone;
class TZOLDockZones;
class TZOLSkinImage;
class TZOLFloatDockForm;
class TZOLTimer;
class TZOLXMLDocument;
class TZOLXMLNode;

// A control placed where its parent does not take it.
RTL_DECLARE_EXCEPTION(EInvalidInsert, EInvalidOperation);

inline constexpr UINT CM_DOCKING_PACK = 0xB065;
inline constexpr UINT CM_DOCKING_UPDATEACTIVE = 0xB066;
inline constexpr UINT CM_DOCKING_UPDATETEXT = 0xB067;
// WParam: the new visibility, LParam: the dock control.
inline constexpr UINT CM_DOCKING_VISIBILITYCHANGED = 0xB068;

RTL_ENUM(TZOLDockGroupLayout, Horizontal, Vertical, Tabbed);

// ---- Styles ----

// The category header, the tabs of tabbed groups and the panels' header buttons.
class TZOLStyleDocking : public TZOLStyleCategory
{
    RTL_CLASS(TZOLStyleDocking, TZOLStyleCategory)
public:
    explicit TZOLStyleDocking(TPersistent* AOwner) : TZOLStyleCategory(AOwner, TAlignment::taLeftJustify) {}

    [[nodiscard]] TZOLResourceColor* TabArea() const { return GetColor(10); }
    [[nodiscard]] TZOLResourceTexture* HeaderButton() const { return GetTexture(0); }
    [[nodiscard]] TZOLResourceTexture* HeaderButtonGlyphs() const { return GetTexture(1); }
    [[nodiscard]] TZOLResourceFont* TabFont() const { return GetFont(1); }
    [[nodiscard]] TZOLResourceFont* TabFontActive() const { return GetFont(2); }

    // 4 pixels on each side.
    [[nodiscard]] TRect GetTabContentMargins() const;
    // "Qq" in TabFontActive plus the margins' top and bottom plus 2 pixels.
    [[nodiscard]] Integer GetTabHeight();
    // The wider of the caption in TabFont and TabFontActive, plus the margins' left and right.
    [[nodiscard]] Integer MeasureTab(const UnicodeString& ACaption);

protected:
    void InitializeResources() override;
};

// Adds the side bars' strip, tabs and fonts.
class TZOLStyleDockSite : public TZOLStyleDocking
{
    RTL_CLASS(TZOLStyleDockSite, TZOLStyleDocking)
public:
    explicit TZOLStyleDockSite(TPersistent* AOwner) : TZOLStyleDocking(AOwner) {}

    [[nodiscard]] TZOLResourceColor* SideBar() const { return GetColor(11); }
    [[nodiscard]] TZOLResourceTexture* SideBarTab() const { return GetTexture(2); }
    [[nodiscard]] TZOLResourceFont* SideBarTabFont() const { return GetFont(3); }
    [[nodiscard]] TZOLResourceFont* SideBarTabFontActive() const { return GetFont(4); }

    [[nodiscard]] Integer MeasureSideBarTab(const UnicodeString& ACaption);

protected:
    void InitializeResources() override;
};

// ---- Dock control ----

// The common base of panels and groups: preferred sizes, neighbours, and sizing and moving with the mouse.
class TZOLDockControl : public TImplements<TZOLCustomControl, IZOLCursorProvider>
{
    RTL_CLASS(TZOLDockControl, TZOLCustomControl)
public:
    explicit TZOLDockControl(TComponent* AOwner);
    ~TZOLDockControl() override;
    // The style comes from the most derived CreateStyle.
    void AfterConstruction() override;
    // A pinned control is unpinned first.
    void BeforeDestruction() override;

    // The preferred sizes; inside a group a change moves the control's right or bottom edge.
    [[nodiscard]] Integer CustomWidth() const { return FCustomWidth; }
    void SetCustomWidth(Integer AValue);
    [[nodiscard]] Integer CustomHeight() const { return FCustomHeight; }
    void SetCustomHeight(Integer AValue);
    // Without resizing the neighbours (layout loading).
    void SetCustomSize(Integer AWidth, Integer AHeight);
    // Both become the current size, not below the header height and content margins.
    void TakeCurrentSizeAsCustom();
    [[nodiscard]] TZOLStyleDocking* Style() const { return FStyle; }
    void SetStyle(TZOLStyleDocking* AValue) { FStyle->Assign(AValue); }
    [[nodiscard]] TZOLDockControl* Neighbour(Integer ASide) const { return FNeighbours[size_t(ASide & 3)]; }
    [[nodiscard]] bool AligningByParent() const { return FAligningByParent; }
    [[nodiscard]] Integer DragState() const { return FDragState; }
    [[nodiscard]] TPoint DragStartPos() const { return FDragStartPos; }
    // The running docking drag, or nullptr.
    [[nodiscard]] TZOLDockEngine* Engine() const { return FEngine; }
    [[nodiscard]] TZOLDockSiteSideBar* SideBar() const { return FSideBar; }
    // Unpins from the old bar, pins to the new one (EInvalidArgument when already pinned there).
    void SetSideBar(TZOLDockSiteSideBar* AValue);
    [[nodiscard]] bool SizingAllowed() const { return FSizingAllowed; }
    void SetSizingAllowed(bool AValue) { FSizingAllowed = AValue; }
    // The dock control's parent when it is a group.
    [[nodiscard]] TZOLDockGroup* ParentGroup() const;
    // The nearest dock site among the control and its ancestors.
    [[nodiscard]] TZOLDockSite* FindSite();

    // Dock-control operations
    virtual void EndAlignment();
    virtual void BeginAlignment();
    virtual void BeginAlignChildren() {}
    [[nodiscard]] TCursor GetCursor(TPoint P) override;
    // P: client coordinates. AControl: the control that owns the edge, which may be a group above.
    [[nodiscard]] virtual bool HitTestSizingEdge(TPoint P, TZOLDockControl*& AControl, Integer& ASide);
    [[nodiscard]] virtual bool IsBoundsStored() const { return false; }
    // Adds the control's drop zones: four client-side zones around a client zone.
    virtual void CreateDockZones(TZOLDockControl* AControl, TZOLDockZones* AZones);
    // What the client-rectangle adjustment takes from an empty rectangle, per side.
    [[nodiscard]] TRect GetClientInsets();
    // The control's node of a docking layout: "align", and "h" and "w" at 96 DPI when above 0.
    virtual void LayoutLoad(TZOLXMLNode* ANode);
    virtual void LayoutSave(TZOLXMLNode* ANode);
    [[nodiscard]] virtual bool IsPinned() { return FSideBar != nullptr; }
    // The sizing border: 3 pixels on every side.
    [[nodiscard]] virtual TRect GetContentMargins();
    // Whether the edge at that side can be dragged.
    [[nodiscard]] bool CanSize(Integer ASide);
    [[nodiscard]] Integer GetHeaderHeight() { return FStyle->GetHeaderHeight(); }
    // The smallest size a resize leaves: 3 x (header height + top and bottom content margins).
    [[nodiscard]] Integer GetMinimalSize();

    // The styles follow the new parent.
    void SetParent(TWinControl* AParent) override;
    void StartMoving(TPoint P);
    // P: client coordinates; kept in screen coordinates.
    void StartSizing(TPoint P, Integer ASide);
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

protected:
    [[nodiscard]] virtual TZOLStyleDocking* CreateStyle();
    void SetTargetDPI(Integer AValue) override
    {
        if (FStyle) FStyle->SetTargetDPI(AValue);
    }
    void ChangeScale(Integer M, Integer D) override;
    void Paint() override;
    // Ends a move or a resize; with ADrop the drag finishes, else it is dropped.
    virtual void StopDragging(bool ADrop);
    // A move past the drag threshold, in screen coordinates: the docking drag.
    virtual void DragMove(TPoint APos);

    // The site's side bars see every mouse down after the control's own handling.
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void CMCancelMode(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;

private:
    friend class TZOLDockGroup;
    friend class TZOLDockSiteSideBar;

    TZOLDockControl* FNeighbours[4] = {};
    TZOLDockEngine* FEngine = nullptr;
    TZOLDockSiteSideBar* FSideBar = nullptr;
    bool FAligningByParent = false;
    TPoint FDragStartPos = {-1, -1};
    // 0 none, 1 moving, 2 sizing.
    Integer FDragState = 0;
    bool FDragStarted = false;
    Integer FSizingSide = 0;
    TZOLStyleDocking* FStyle = nullptr;
    Integer FCustomWidth = 100;
    Integer FCustomHeight = 100;
    bool FSizingAllowed = false;
};

// ---- Group ----

class TZOLDockGroup : public TZOLDockControl
{
    RTL_CLASS(TZOLDockGroup, TZOLDockControl)
public:
    struct TTab
    {
        TZOLDockControl* Control = nullptr;
        TRect Bounds;
    };

    explicit TZOLDockGroup(TComponent* AOwner);
    // Named after the class without its "TZOL" prefix and the first free number.
    void AfterConstruction() override;

    [[nodiscard]] Integer ActiveControlIndex() const { return FActiveControlIndex; }
    // Clamped; a hidden child gives way to the next visible one, else to the last visible one before it.
    void SetActiveControlIndex(Integer AValue);
    [[nodiscard]] TZOLDockGroupLayout Layout() const { return FLayout; }
    void SetLayout(TZOLDockGroupLayout AValue);
    [[nodiscard]] const TRect& AlignRect() const { return FAlignRect; }
    [[nodiscard]] const TRect& ContentRect() const { return FContentRect; }
    [[nodiscard]] const TRect& TabsRect() const { return FTabsRect; }
    [[nodiscard]] const std::vector<TTab>& Tabs() const { return FTabs; }
    [[nodiscard]] Integer ActiveTab() const { return FActiveTab; }
    [[nodiscard]] Integer PinnedTabs() const { return FPinnedTabs; }
    void SetPinnedTabs(Integer AValue) { FPinnedTabs = AValue; }
    // The dock children, in child order.
    [[nodiscard]] Integer DockControlCount() const;
    [[nodiscard]] TZOLDockControl* DockControls(Integer AIndex) const;
    [[nodiscard]] Integer IndexOf(TZOLDockControl* AControl) const;
    // Moves a child to that place among the children and realigns.
    void SetDockChildOrder(TZOLDockControl* AControl, Integer AIndex);
    [[nodiscard]] TZOLDockControl* ActiveControl() const;
    [[nodiscard]] Integer VisibleDockControlCount() const;
    // The visible children's texts joined with " / ".
    [[nodiscard]] UnicodeString ToString() const override;

    // Moves AControl's edge at ASide by ADelta, taking the size from its neighbour there; answers the
    // applied delta.
    Integer ResizeChild(TZOLDockControl* AControl, Integer ASide, Integer ADelta);
    [[nodiscard]] TCursor GetCursor(TPoint P) override;
    void BeginAlignChildren() override;
    // "layout", the dock control's part, "id", "idx", then an "item" per child. Loading recreates the
    // groups and finds the panels by name among the owner's components; unknown names are skipped.
    void LayoutLoad(TZOLXMLNode* ANode) override;
    void LayoutSave(TZOLXMLNode* ANode) override;
    // The first number from 1 that makes AName + number unused under AOwner's root.
    [[nodiscard]] static UnicodeString UniqueName(TComponent* AOwner, const UnicodeString& AName);

protected:
    void RefreshStyles() override;
    void AlignControls(TControl* AControl, TRect& R) override;
    void ControlsAligned() override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void CMCancelMode(TMessage& Message) override;
    void CMControlListChange(TMessage& Message) override;
    void CMControlChange(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;

    // Docking notifications
    virtual void DockingPack();
    virtual void DockingUpdateActive();
    virtual void DockingUpdateText(TZOLDockControl* AControl);
    virtual void DockingVisibilityChanged(bool AVisible, TZOLDockControl* AControl);
    // The group shows when a child shows that is not alCustom.
    virtual void UpdateVisibility();
    // Moves every child of ASource into this group, in order.
    void TakeChildren(TZOLDockGroup* ASource);

private:
    // R keeps what the children leave.
    void AlignLinear(TRect& R, TZOLDeferPlacementUpdate* AUpdate, bool AVertical);
    void AlignTabbed(TRect& R, TZOLDeferPlacementUpdate* AUpdate);
    void CalculateTabs();
    void DrawTabs(TCanvas* ACanvas);
    // A group of one child at the root: a child group's children move up into this one.
    void PackRoot();
    [[nodiscard]] Integer TabAt(TPoint P) const;
    [[nodiscard]] Integer ValidActiveIndex(Integer AValue) const;
    [[nodiscard]] bool IsDesigning() const;
    [[nodiscard]] bool TakesPart(TControl* AControl) const;

    Integer FActiveControlIndex = -1;
    TRect FAlignRect;
    TZOLDockGroupLayout FLayout = TZOLDockGroupLayout::Horizontal;
    Integer FActiveTab = -1;
    TZOLDockControl* FTabDrag = nullptr;
    std::vector<TTab> FTabs;
    TRect FTabsRect;
    Integer FPinnedTabs = 0;
    TRect FContentRect;
};

// ---- Panel ----

// A leaf of the tree: a caption header that drags the panel, a close and a pin button, and the pane's
// own controls below.
class TZOLDockPanel : public TZOLDockControl
{
    RTL_CLASS(TZOLDockPanel, TZOLDockControl)
public:
    static constexpr Integer CloseButton = 0;
    static constexpr Integer PinButton = 2;

    explicit TZOLDockPanel(TComponent* AOwner);

    [[nodiscard]] bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool AValue);
    [[nodiscard]] bool ShowFrame() const { return FShowFrame; }
    void SetShowFrame(bool AValue);
    [[nodiscard]] const TRect& HeaderRect() const { return FHeaderRect; }
    [[nodiscard]] const TRect& CaptionRect() const { return FCaptionRect; }
    [[nodiscard]] const TRect& ButtonRect(Integer AIndex) const { return FButtonRects[size_t(AIndex)]; }
    [[nodiscard]] Integer HotButton() const { return FHotButton; }
    [[nodiscard]] Integer PressedButton() const { return FPressedButton; }
    [[nodiscard]] UnicodeString ToString() const override { return Caption(); }
    void SetName(const UnicodeString& NewName) override;

    [[nodiscard]] virtual bool CanPin();
    // Pinned itself, or a tab of a pinned tabbed group.
    [[nodiscard]] bool IsPinned() override;
    [[nodiscard]] virtual bool CanDrag() { return !IsPinned(); }
    // Whether the header shows: a lone panel in a floating form has none.
    [[nodiscard]] bool HasHeader() const;
    void EndAlignment() override;
    [[nodiscard]] TCursor GetCursor(TPoint P) override;
    [[nodiscard]] TRect GetContentMargins() override;
    // EInvalidInsert for a parent that is not a group.
    void SetParent(TWinControl* AParent) override;
    // A button's click: close hides the panel.
    virtual void ButtonClick(Integer AIndex);
    // "name", the dock control's part and "visible" 0 when hidden; EInvalidOperation without a name.
    void LayoutLoad(TZOLXMLNode* ANode) override;
    void LayoutSave(TZOLXMLNode* ANode) override;
    void MouseLeave() override;

protected:
    [[nodiscard]] TRect GetContentOffset() override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void CMControlListChange(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;

private:
    // The header is laid out again for the new value.
    void SetHeaderOption(bool& AField, bool AValue);
    void CalculateHeader();
    [[nodiscard]] Integer ButtonAt(TPoint P) const;
    void SetHotButton(Integer AValue);
    void SetPressedButton(Integer AValue);
    [[nodiscard]] Integer ButtonState(Integer AIndex);

    Integer FHotButton = -1;
    Integer FPressedButton = -1;
    std::array<TRect, 3> FButtonRects;
    TRect FHeaderRect;
    TRect FCaptionRect;
    TZOLDockControl* FSizingTarget = nullptr;
    bool FShowCaption = true;
    bool FShowFrame = true;
};

// ---- Side bars ----

// A pinned control's tab: where the control came from, so that unpinning puts it back.
class TZOLDockSiteSideBarTab : public TComponent
{
    RTL_CLASS(TZOLDockSiteSideBarTab, TComponent)
public:
    explicit TZOLDockSiteSideBarTab(TZOLDockControl* AControl);
    ~TZOLDockSiteSideBarTab() override;

    // In the site's client coordinates.
    TRect Bounds;
    [[nodiscard]] TZOLDockControl* Control() const { return FControl; }
    // The control's Align and index in its home before pinning.
    TAlign Align = TAlign::alClient;
    Integer Index = 0;
    // The home group; while set, its PinnedTabs counts this tab. A freed group is cleared.
    [[nodiscard]] TZOLDockGroup* Group() const { return FGroup; }
    void SetGroup(TZOLDockGroup* AValue);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TZOLDockControl* FControl;
    TZOLDockGroup* FGroup = nullptr;
};

// The strip at one side of the site with the tabs of the controls pinned there.
class TZOLDockSiteSideBar : public TComponent
{
    RTL_CLASS(TZOLDockSiteSideBar, TComponent)
public:
    TZOLDockSiteSideBar(TZOLDockSiteSideBars* ASideBars, Integer ASide);
    ~TZOLDockSiteSideBar() override;

    // In the site's client coordinates.
    TRect Bounds;
    [[nodiscard]] Integer Side() const { return FSide; }
    [[nodiscard]] TZOLDockSiteSideBars* SideBars() const { return FSideBars; }
    [[nodiscard]] Integer TabCount() const { return Integer(FTabs.size()); }
    [[nodiscard]] TZOLDockSiteSideBarTab* Tabs(Integer AIndex) const { return FTabs[size_t(AIndex)]; }
    [[nodiscard]] TZOLDockSiteSideBarTab* FindTab(TZOLDockControl* AControl) const;
    [[nodiscard]] TZOLDockSiteSideBarTab* TabAt(TPoint P) const;

    // EInvalidArgument for the site itself and for a control pinned here already.
    void Pin(TZOLDockControl* AControl);
    // Puts the control back in its home group (or the site); during destruction only the tab goes.
    void Unpin(TZOLDockControl* AControl);
    // Tabs along the bar, each next one sharing a border pixel with the previous one.
    void CalculateTabs(Integer AThickness);
    void Draw(TCanvas* ACanvas);
    // One "item" per tab: "idx" of the control among the site's children, and a "pos" child with the
    // home group's "id", the control's "idx" and "align" there.
    void LayoutLoad(TZOLXMLNode* ANode);
    void LayoutSave(TZOLXMLNode* ANode);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    [[nodiscard]] TZOLStyleDockSite* Style() const;

    TZOLDockSiteSideBars* FSideBars;
    Integer FSide;
    std::vector<TZOLDockSiteSideBarTab*> FTabs;
};

// The four side bars of a site and the popup that slides a pinned control out over the site: a tab
// hovered for 300 ms (or clicked) slides out over 200 ms; every 500 ms the popup hides unless the
// mouse or the focus is inside it, a capture runs or the cursor is over a bar.
class TZOLDockSiteSideBars : public TImplements<TZOLUnknownObject, IZOLAnimateControl>
{
    RTL_CLASS(TZOLDockSiteSideBars, TZOLUnknownObject)
public:
    static constexpr Cardinal HideInterval = 500;
    static constexpr Cardinal ShowInterval = 300;
    static constexpr Cardinal SlideDuration = 200;

    explicit TZOLDockSiteSideBars(TZOLDockSite* ASite);
    ~TZOLDockSiteSideBars() override;

    [[nodiscard]] TZOLDockSite* Site() const { return FSite; }
    [[nodiscard]] TZOLDockSiteSideBar* Bars(Integer ASide) const { return FBars[size_t(ASide & 3)]; }
    [[nodiscard]] TZOLDockSiteSideBarTab* ActiveTab() const { return FActiveTab; }
    [[nodiscard]] bool Sliding() const { return FAnimation != nullptr; }
    [[nodiscard]] TZOLTimer* HideTimer() const { return FHideTimer; }
    [[nodiscard]] TZOLTimer* ShowTimer() const { return FShowTimer; }
    // The bar a control is pinned to, by its parent's layout and its Align.
    [[nodiscard]] TZOLDockSiteSideBar* GetSideBarFor(TZOLDockControl* AControl) const;
    [[nodiscard]] TZOLDockSiteSideBarTab* TabAt(TPoint P) const;

    // The bars take their strips from R (bottom, left, right, top), which keeps the rest.
    void Calculate(TRect& R);
    // Where the active tab's control shows within A, the area the bars left.
    [[nodiscard]] TRect PopupBounds(const TRect& A) const;
    void Changed();
    void SetActiveTab(TZOLDockSiteSideBarTab* ATab, bool AAnimate);
    void Draw(TCanvas* ACanvas);
    // P: in the site's client coordinates. AControl: the dock control that was clicked.
    void MouseDown(TControl* AControl, TPoint P);
    void MouseMove(TPoint P);
    void Animate() override;

private:
    void HideTimerTick(TObject*);
    void ShowTimerTick(TObject*);

    TZOLDockSiteSideBarTab* FActiveTab = nullptr;
    TZOLTimer* FHideTimer;
    TZOLTimer* FShowTimer;
    std::array<TZOLDockSiteSideBar*, 4> FBars{};
    TPoint FHoverPoint = {-1, -1};
    TZOLDockSite* FSite;
    TZOLAnimation* FAnimation = nullptr;
};

// ---- Site ----

// The root group on a form: it also reserves the side bars at its edges.
class TZOLDockSite : public TZOLDockGroup
{
    RTL_CLASS(TZOLDockSite, TZOLDockGroup)
public:
    explicit TZOLDockSite(TComponent* AOwner);
    ~TZOLDockSite() override;

    [[nodiscard]] TZOLDockSiteSideBars* SideBars() const { return FSideBars; }
    [[nodiscard]] Integer FloatFormCount() const { return Integer(FFloatForms.size()); }
    [[nodiscard]] TZOLFloatDockForm* FloatForms(Integer AIndex) const { return FFloatForms[size_t(AIndex)]; }

    // The whole arrangement as a "docking" document: "embedded", "float" (when there are floating
    // forms) and "sideBar". Loading a document without "docking" changes nothing; panels that the
    // document does not name stay hidden children of the site.
    void LayoutSave(TZOLXMLDocument* ADocument);
    void LayoutLoad(TZOLXMLDocument* ADocument);
    void LayoutSave(const UnicodeString& AFileName);
    void LayoutLoad(const UnicodeString& AFileName);
    using TZOLDockGroup::LayoutLoad;
    using TZOLDockGroup::LayoutSave;

    [[nodiscard]] TZOLStyleDockSite* Style() const
    {
        return static_cast<TZOLStyleDockSite*>(TZOLDockGroup::Style());
    }
    void SetStyle(TZOLStyleDockSite* AValue) { TZOLDockGroup::SetStyle(AValue); }
    [[nodiscard]] bool HitTestSizingEdge(TPoint, TZOLDockControl*&, Integer&) override { return false; }
    [[nodiscard]] bool IsBoundsStored() const override { return true; }
    // Four side zones, and a client zone unless a visible child is alClient.
    void CreateDockZones(TZOLDockControl* AControl, TZOLDockZones* AZones) override;

protected:
    [[nodiscard]] TZOLStyleDocking* CreateStyle() override;
    // The side bars first, then the group's layout, then the shown popup.
    void AlignControls(TControl* AControl, TRect& R) override;
    void Paint() override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void DockingUpdateText(TZOLDockControl* AControl) override;
    void DockingVisibilityChanged(bool AVisible, TZOLDockControl* AControl) override;
    // The site stays where its form put it, also with no child shown.
    void UpdateVisibility() override {}

private:
    friend class TZOLFloatDockForm;

    // Every panel of the site and its floating forms becomes a hidden child of the site; the groups
    // and the floating forms go.
    void ResetLayout();

    std::vector<TZOLFloatDockForm*> FFloatForms;
    TZOLDockSiteSideBars* FSideBars = nullptr;
};

// ---- Dock zones and the docking drag ----

// A drop target shown while a dock control is dragged; its component owner is the dock control it
// belongs to. Its image holds two frames one above the other: normal and active.
class TZOLDockZone : public TZOLDragImage
{
    RTL_CLASS(TZOLDockZone, TZOLDragImage)
public:
    explicit TZOLDockZone(TZOLDockControl* AOwner);
    ~TZOLDockZone() override;

    [[nodiscard]] TZOLDockControl* DockOwner() const;
    [[nodiscard]] TZOLSkinImage* Image() const { return FImage; }
    [[nodiscard]] bool Active() const { return FActive; }
    void SetActive(bool AValue);
    // At CalculateBounds, shown without activation.
    void ShowZone();

    // In screen coordinates.
    virtual void CalculateBounds(TRect& ARect) = 0;
    [[nodiscard]] virtual bool CanDock(TZOLDockControl*) { return false; }
    // The preview rectangle, in screen coordinates.
    virtual void GetDockRect(TZOLDockControl* AControl, TRect& ARect);
    virtual void Dock(TZOLDockControl*) {}

protected:
    void LoadImage(const UnicodeString& AResourceName);
    // The image's frame size at the owner's DPI, with 5 pixels around it.
    [[nodiscard]] TSize ZoneSize() const;
    void PaintWindow(HDC ADC) override;
    // Zones take the mouse, unlike the selection window.
    void WndProc(TMessage& AMessage) override;

private:
    TZOLSkinImage* FImage;
    bool FActive = false;
};

// At the middle of one side of its owner: docks into the owner group at that side.
class TZOLDockZoneSide : public TZOLDockZone
{
    RTL_CLASS(TZOLDockZoneSide, TZOLDockZone)
public:
    TZOLDockZoneSide(TZOLDockControl* AOwner, Integer ASide);

    [[nodiscard]] Integer Side() const { return FSide; }
    void CalculateBounds(TRect& ARect) override;
    [[nodiscard]] bool CanDock(TZOLDockControl*) override { return true; }
    void GetDockRect(TZOLDockControl* AControl, TRect& ARect) override;
    void Dock(TZOLDockControl* AControl) override;

private:
    Integer FSide;
};

// At the centre of its owner's content: panels dropped here become tabs.
class TZOLDockZoneClient : public TZOLDockZone
{
    RTL_CLASS(TZOLDockZoneClient, TZOLDockZone)
public:
    explicit TZOLDockZoneClient(TZOLDockControl* AOwner);

    void CalculateBounds(TRect& ARect) override;
    [[nodiscard]] bool CanDock(TZOLDockControl* AControl) override;
    void GetDockRect(TZOLDockControl* AControl, TRect& ARect) override;
    void Dock(TZOLDockControl* AControl) override;
};

// Around a client zone: docks beside the owner panel in its group.
class TZOLDockZoneClientSide : public TZOLDockZoneSide
{
    RTL_CLASS(TZOLDockZoneClientSide, TZOLDockZoneSide)
public:
    TZOLDockZoneClientSide(TZOLDockZoneClient* AClientZone, Integer ASide);

    void CalculateBounds(TRect& ARect) override;
    [[nodiscard]] bool CanDock(TZOLDockControl* AControl) override;
    void Dock(TZOLDockControl* AControl) override;

private:
    TZOLDockZoneClient* FClientZone;
};

// The zones of a docking drag, owned: removing a zone frees it.
class TZOLDockZones : public TObject
{
    RTL_CLASS(TZOLDockZones, TObject)
public:
    TZOLDockZones() = default;
    ~TZOLDockZones() override;

    void Add(TZOLDockZone* AZone) { FItems.push_back(AZone); }
    // Frees the zones that AOwner's CreateDockZones added.
    void RemoveOwnedBy(TZOLDockControl* AOwner);
    [[nodiscard]] bool Contains(const TZOLDockZone* AZone) const;
    [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
    [[nodiscard]] auto begin() const { return FItems.begin(); }
    [[nodiscard]] auto end() const { return FItems.end(); }

private:
    std::vector<TZOLDockZone*> FItems;
};

// The translucent preview of where the dragged control lands; the zones stay above it.
class TZOLDragSelection : public TZOLDragImage
{
    RTL_CLASS(TZOLDragSelection, TZOLDragImage)
public:
    explicit TZOLDragSelection(TComponent* AOwner);

protected:
    void CreateParams(TCreateParams& AParams) override;
};

// A running docking drag: the zones of the site and of the dock control under the cursor, the
// selection window, and on the drop the docking or floating of the control. Freed without Drop, it
// leaves the layout as it was.
class TZOLDockEngine : public TObject
{
    RTL_CLASS(TZOLDockEngine, TObject)
public:
    explicit TZOLDockEngine(TZOLDockControl* AControl);
    ~TZOLDockEngine() override;

    [[nodiscard]] TZOLDockControl* Control() const { return FControl; }
    [[nodiscard]] const TZOLDockZones* Zones() const { return FZones; }
    [[nodiscard]] TZOLDockZone* ActiveZone() const { return FActiveZone; }
    [[nodiscard]] TZOLDragSelection* Selection() const { return FSelection; }
    [[nodiscard]] TZOLDockControl* Target() const { return FTarget; }
    [[nodiscard]] TZOLDockControl* TargetSite() const { return FTargetSite; }

    // APos: the cursor, in screen coordinates.
    void MouseMove(TPoint APos);
    // Docks at the active zone when it takes the control, floats it without one.
    void Drop();

private:
    // A new value replaces the old one's zones with its own; false when nothing changed.
    bool Follow(TZOLDockControl*& AField, TZOLDockControl* AValue);
    [[nodiscard]] TRect SelectionRect(TPoint APos);
    void Float();

    TZOLDockZones* FZones;
    TZOLDragSelection* FSelection;
    TZOLDockControl* FTarget = nullptr;
    TZOLDockControl* FTargetSite = nullptr;
    TZOLDockZone* FActiveZone = nullptr;
    TZOLDockControl* FControl;
    TPoint FStartPos;
    TRect FFrameOffsets;
};

// ---- Floating form ----

// A tool window that holds one group, owned by its site. It releases itself once its group is empty.
class TZOLFloatDockForm : public TZOLForm
{
    RTL_CLASS(TZOLFloatDockForm, TZOLForm)
public:
    explicit TZOLFloatDockForm(TZOLDockSite* ASite);
    ~TZOLFloatDockForm() override;

    [[nodiscard]] TZOLDockGroup* Group() const { return FGroup; }
    [[nodiscard]] TZOLDockSite* DockSite() const { return FDockSite; }
    // The group's node with "pos" (the bounds at 96 DPI) and "visible".
    void LayoutLoad(TZOLXMLNode* ANode);
    void LayoutSave(TZOLXMLNode* ANode);

    // The frame the form draws itself, in window coordinates: the caption strip inside the sizing
    // border, and its close box.
    [[nodiscard]] TRect CaptionRect();
    [[nodiscard]] TRect CloseBoxRect();

protected:
    // The window manager draws no frame: the caption, the close box and the sizing border are the
    // form's own non-client area, so that a press on the caption reaches the form.
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    // Closing hides the panels; the form follows its group.
    void DoClose(TCloseAction& Action) override;
    void Dispatch(TMessage& Message) override;
    void WndProc(TMessage& Message) override;
    void CMControlChange(TMessage& Message) override;

private:
    void UpdateCaption();
    [[nodiscard]] Integer BorderWidth();
    [[nodiscard]] LRESULT HitTestFrame(TPoint AScreen);
    void PaintFrame();
    void RedrawFrame();
    // A press on the caption drags the group (a docking drag) instead of moving the window.
    void StartGroupMoving(TMessage& Message);
    void SetCloseBoxPressed(bool AValue);

    TZOLDockGroup* FGroup = nullptr;
    TZOLDockSite* FDockSite;
    bool FCaptionActive = false;
    // Pressed on the close box, the button still down (the form has the capture).
    bool FCloseBoxPressed = false;
};
