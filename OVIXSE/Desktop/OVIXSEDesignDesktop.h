#pragma once

// The design desktop: the scrolling surface on which the edited skin's forms live. While it is published
// in the skin engine's designer slot, every skin form is a child window of the desktop without a native
// window of its own; the desktop places the active form and its child forms, renders them at its zoom in
// its own paint (a form's own paint only validates), shows one tab per form that can stand alone, and
// keeps its settings and the per-project view state. GUI thread only.

#include "VOZ.Forms.Handlers.h"
#include "VOZ.Types.h"

#include "RTL.Sets.h"
#include "RTL.TypInfo.h"

#include "OVIXSEDesignDesktop.Guidelines.h"

#include "VOZ.Forms.Base.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Controls.ScrollBox.h"

#include "UI.Hooks.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class TApplicationEvents;
class TCustomImageList;
class TBitmap;
class TOVIXSEDesignDesktop;
class TVOZControl;
class TZOLHintWindow;
class TOVIXSEComponentBar;
class TOVIXSEDesignDesktopQuickAccessToolbar;
class TOVIXSEDesignDesktopQuickAccessToolbarItems;
class TOVIXSEDesktopTabs;
class TOVIXSERuler;
class TPopupMenu;
class TZOLTreeList;
class TZOLTreeListNode;
class TZOLIniFile;
class TZOLObjectInspector;
class TZOLSearchEdit;
class TZOLStyleHatch;
class TZOLXMLNode;

// The state byte.
inline constexpr Byte dsfChangingVisibility = 1;
inline constexpr Byte dsfSwitchingForm = 2;
inline constexpr Byte dsfSelectingFromTree = 4;
inline constexpr Byte dsfDocking = 8;
inline constexpr Byte dsfScrolling = 16;
inline constexpr Byte dsfLayingOut = 32;
inline constexpr Byte dsfProjectLoading = 64;

inline constexpr UnicodeStringView SOVIXSEFormCannotBeDisplayedSeparately =
    u"The Form cannot be displayed separatelly from the MasterForm";

RTL_ENUM(TOVIXSEDesignDesktopStructureViewKind, svkLayoutItems, svkControls);
using TOVIXSEDesignDesktopStructureViewKinds = TSet<TOVIXSEDesignDesktopStructureViewKind>;

using TOVIXSEDesignDesktopComponentNotifyEvent = TDelegate<void(TObject* Sender, TComponent* AComponent)>;

class TOVIXSEDesignDesktopStyle : public TZOLScrollBoxStyle
{
    RTL_CLASS(TOVIXSEDesignDesktopStyle, TZOLScrollBoxStyle)
public:
    explicit TOVIXSEDesignDesktopStyle(TPersistent* AOwner) : TZOLScrollBoxStyle(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorGuidelines() const { return GetColor(4); }

protected:
    void InitializeResources() override;
};

// Visibility and display names of skin objects: visual items and forms; anything else counts as
// invisible and is left alone.
class TOVIXSEDesignDesktopHelper
{
public:
    TOVIXSEDesignDesktopHelper() = delete;

    [[nodiscard]] static bool GetVisible(TObject* AObject);
    static void SetVisible(TObject* AObject, bool AValue);
    // The name; "<" class name ">" without one; "<unassigned>" for nil.
    [[nodiscard]] static UnicodeString GetDisplayName(TObject* AObject);
};

// Places the active form and its child forms for one layout pass.
class TOVIXSEDesignDesktopLayoutCalculator
{
public:
    // AOrigin: minus the scroll positions.
    TOVIXSEDesignDesktopLayoutCalculator(bool ASeparateTabs, TPoint AOrigin)
        : FSeparateTabs(ASeparateTabs), FOrigin(AOrigin)
    {}

    // AForm's extent at (8, 8), the form moved to its place and, without separate tabs, its children.
    void Calculate(TVOZBaseForm* AForm, TRect& ARect);
    [[nodiscard]] TSize GetExtent(TVOZBaseForm* AForm) const;
    [[nodiscard]] TPoint GetPosition(TVOZBaseForm* AForm) const;
    void PlaceChildren(TVOZBaseForm* AForm, TRect& ARect);

    // Neither docked nor pinned to its master.
    [[nodiscard]] static bool IsFree(TVOZBaseForm* AForm);
    // The dock site the engine finds for AChild belongs to AForm.
    [[nodiscard]] static bool BelongsTo(TVOZBaseForm* AChild, TVOZBaseForm* AForm);

private:
    bool FSeparateTabs;
    TPoint FOrigin;
};

// What the desktop knows of the selected element, in its form's pixels: for a visible layout item or
// control, and for a form that is not a scene.
struct TOVIXSEDesignDesktopElementBounds
{
    TRect Bounds;
    TRect ParentBounds;
    // Bounds relative to the parent's top-left corner.
    TRect BoundsInParent;
    Integer ZOrder = 0;
};

// Which edges a drag changes: 0 the position, 1 top, 2 bottom, 3 left, 4 left and top, 5 left and bottom,
// 6 right, 7 right and top, 8 right and bottom.
using TOVIXSEDesignDesktopDragMode = Integer;

// The opaque ground a form's picture is drawn over by the form itself, or none.
using TOVIXSEFormGround = std::function<std::optional<TAlphaColor>(TVOZBaseForm* AForm)>;

// Change of left, top, width and height of one drag step.
struct TOVIXSEDesignDesktopDragChange
{
    Integer Left = 0, Top = 0, Width = 0, Height = 0;
};

// Moves and resizes controls and guidelines from the points of a press and the moves that follow it.
class TOVIXSEDesignDesktopDragHelper
{
public:
    class TAdapter
    {
    public:
        explicit TAdapter(TOVIXSEDesignDesktop* ADesktop) : FDesktop(ADesktop) {}
        TAdapter(const TAdapter&) = delete;
        TAdapter& operator=(const TAdapter&) = delete;
        virtual ~TAdapter() = default;

        virtual bool GetCursor(TCursor& ACursor);
        // ADX, ADY: the whole movement since the start, in desktop pixels.
        virtual void Drag(Integer ADX, Integer ADY) = 0;
        virtual void Cancel() = 0;

    protected:
        TOVIXSEDesignDesktop* FDesktop;
    };
    class TControlAdapter;
    class TGuidelineAdapter;

    // 0 idle, 1 pressed but within the drag threshold, 2 dragging.
    static constexpr Byte StateIdle = 0, StatePending = 1, StateDragging = 2;

    explicit TOVIXSEDesignDesktopDragHelper(TOVIXSEDesignDesktop* ADesktop) : FDesktop(ADesktop) {}
    ~TOVIXSEDesignDesktopDragHelper();
    TOVIXSEDesignDesktopDragHelper(const TOVIXSEDesignDesktopDragHelper&) = delete;
    TOVIXSEDesignDesktopDragHelper& operator=(const TOVIXSEDesignDesktopDragHelper&) = delete;

    // APoint in desktop client coordinates; AStartNow skips the drag threshold.
    void BeginControlDrag(TPoint APoint, TOVIXSEDesignDesktopDragMode AMode, TVOZControl* AControl,
                          bool AStartNow);
    void BeginGuidelineDrag(TPoint APoint, TOVIXSEDesignDesktopFormGuideline* AGuideline);
    void DragMove(TPoint APoint);
    // Esc cancels; any key re-reads Shift for the axis lock.
    void DragKeyDown(Word AKey);
    void DragKeyUp();
    void EndDrag();
    void CancelDrag();
    [[nodiscard]] bool IsDragging() const { return FState != StateIdle; }
    [[nodiscard]] Byte State() const { return FState; }
    [[nodiscard]] bool GetCursor(TCursor& ACursor) const;

    // The change record of a drag mode for a movement.
    [[nodiscard]] static TOVIXSEDesignDesktopDragChange ChangeOf(TOVIXSEDesignDesktopDragMode AMode, Integer ADX,
                                                                Integer ADY);

private:
    void Begin(std::unique_ptr<TAdapter> AAdapter, TPoint APoint, bool AStartNow);
    void StartDragging();
    void ReadAxisLock();

    std::unique_ptr<TAdapter> FAdapter;
    TOVIXSEDesignDesktop* FDesktop;
    TPoint FStartPoint;
    Byte FState = StateIdle;
    bool FAxisLock = false;
    // 0 not decided yet, 1 horizontal, 2 vertical.
    Byte FLockedAxis = 0;
};

// The frame around the selected element with its sizing points. Only the frame line and the points
// belong to the window (its region), so the element inside stays reachable.
class TOVIXSEDesignDesktopSelection final : public TCustomControl
{
    RTL_CLASS(TOVIXSEDesignDesktopSelection, TCustomControl)
public:
    static constexpr Integer GripSize = 7;
    // Grip sides.
    static constexpr Byte gsHorizontal = 1, gsVertical = 2;

    explicit TOVIXSEDesignDesktopSelection(TOVIXSEDesignDesktop* ADesktop);
    ~TOVIXSEDesignDesktopSelection() override;

    [[nodiscard]] TVOZControl* Target() const { return FTarget; }
    [[nodiscard]] Byte GripSides() const { return FGripSides; }
    [[nodiscard]] const TRect& Grip(Integer AIndex) const { return FGrips[size_t(AIndex)]; }
    [[nodiscard]] TOVIXSEDesignDesktopDragHelper* DragHelper() const { return FDragHelper.get(); }
    // ARect in desktop client coordinates; shows the frame in front.
    void SetTarget(const TRect& ARect, TVOZControl* AControl);
    // The grip under APoint (client coordinates).
    [[nodiscard]] bool GripAt(TPoint APoint, Integer& AIndex) const;
    [[nodiscard]] static TOVIXSEDesignDesktopDragMode GripMode(Integer AIndex);
    [[nodiscard]] static TCursor GripCursor(Integer AIndex);

protected:
    void Paint() override;
    void Resize() override;
    void WndProc(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    void UpdateGrips();
    [[nodiscard]] TPoint ToDesktop(Integer X, Integer Y) const;

    TVOZControl* FTarget = nullptr;
    std::unique_ptr<TOVIXSEDesignDesktopDragHelper> FDragHelper;
    Byte FGripSides = gsHorizontal | gsVertical;
    std::array<TRect, 8> FGrips{};
};

class TOVIXSEDesignDesktop
    : public TImplements<TZOLScrollBox, IVOZDesignDesktop, IVOZDesignDesktopNotifications, IVOZRenderer,
                         IVOZDesignDesktopHook, IZOLCursorProvider>
{
    RTL_CLASS(TOVIXSEDesignDesktop, TZOLScrollBox)
public:
    static constexpr Integer MinZoom = 100;
    static constexpr Integer MaxZoom = 500;

    explicit TOVIXSEDesignDesktop(TComponent* AOwner);
    ~TOVIXSEDesignDesktop() override;
    void BeforeDestruction() override;

    // ---- Companions (linked, cleared when they go) ----
    [[nodiscard]] TOVIXSEComponentBar* ComponentBar() const { return FComponentBar; }
    void SetComponentBar(TOVIXSEComponentBar* AValue);
    [[nodiscard]] TPopupMenu* PopupMenuForGuideline() const { return FPopupMenuForGuideline; }
    void SetPopupMenuForGuideline(TPopupMenu* AValue);
    [[nodiscard]] TZOLTreeList* StructureBrowser() const { return FStructureBrowser; }
    void SetStructureBrowser(TZOLTreeList* AValue);
    [[nodiscard]] TOVIXSEDesktopTabs* DesktopTabs() const { return FDesktopTabs; }
    void SetDesktopTabs(TOVIXSEDesktopTabs* AValue);
    // A press on a ruler adds a guideline and drags it.
    [[nodiscard]] TOVIXSERuler* RulerHorz() const { return FRulerHorz.Ruler; }
    void SetRulerHorz(TOVIXSERuler* AValue) { LinkRuler(FRulerHorz, AValue); }
    [[nodiscard]] TOVIXSERuler* RulerVert() const { return FRulerVert.Ruler; }
    void SetRulerVert(TOVIXSERuler* AValue) { LinkRuler(FRulerVert, AValue); }
    [[nodiscard]] TZOLObjectInspector* ObjectInspector() const { return FObjectInspector; }
    void SetObjectInspector(TZOLObjectInspector* AValue);
    [[nodiscard]] TZOLSearchEdit* StructureBrowserSearchBox() const { return FStructureBrowserSearchBox; }
    void SetStructureBrowserSearchBox(TZOLSearchEdit* AValue);
    [[nodiscard]] TOVIXSEDesignDesktopStyle* Style() const
    {
        return static_cast<TOVIXSEDesignDesktopStyle*>(TZOLScrollBox::Style());
    }
    [[nodiscard]] TZOLStyleHatch* StyleHatch() const { return FStyleHatch; }
    void SetStyleHatch(TZOLStyleHatch* AValue);

    // ---- Forms and selection ----
    [[nodiscard]] TVOZBaseForm* ActiveForm() const { return FActiveForm; }
    // A child form that may not stand alone raises EInvalidOperation.
    void SetActiveForm(TVOZBaseForm* AValue);
    [[nodiscard]] TComponent* SelectedObject() const { return FSelectedObject; }
    void SetSelectedObject(TComponent* AValue);
    // Whether the form may be shown on its own, with a tab.
    [[nodiscard]] bool CanHaveTab(TVOZBaseForm* AForm) const;
    void RebuildForms();
    void UpdateTabs();
    void UpdateFormsVisibility();
    void RebuildDocking(bool ADock);
    void LayoutForms();
    // AMode: 0 show, 1 hide, 2 toggle.
    void SetObjectVisible(TObject* AObject, Integer AMode);
    void BeginProjectLoading();
    void EndProjectLoading();
    // The shown forms on a transparent 32-bit bitmap from the client origin; the caller owns it.
    [[nodiscard]] TBitmap* CreateSnapshot();
    // The content origin: (8, 8) less the scroll positions.
    [[nodiscard]] TPoint ContentOrigin() const;
    [[nodiscard]] TOVIXSEDesignDesktopGuidelines* Guidelines() const { return FGuidelines.get(); }
    [[nodiscard]] TOVIXSEDesignDesktopDragHelper* DragHelper() const { return FDragHelper.get(); }
    [[nodiscard]] TOVIXSEDesignDesktopSelection* Selection() const { return FSelection; }
    [[nodiscard]] TOVIXSEDesignDesktopQuickAccessToolbar* QuickAccessToolbar() const { return FQuickAccessToolbar; }
    [[nodiscard]] TOVIXSEDesignDesktopQuickAccessToolbarItems* QuickAccessToolbarItems() const;
    // A copy of AValue's items.
    void SetQuickAccessToolbarItems(TOVIXSEDesignDesktopQuickAccessToolbarItems* AValue);
    [[nodiscard]] TCustomImageList* QuickAccessToolbarImages() const;
    void SetQuickAccessToolbarImages(TCustomImageList* AValue);
    // The client point that is zero on both rulers: the selected element's parent's top-left corner, else
    // the content origin.
    [[nodiscard]] TPoint RulerOrigin() const { return FRulerOrigin; }

    // ---- Input and selection ----
    // Skin windows take the mouse as in the player while Alt is held.
    [[nodiscard]] bool LiveMode() const { return FLiveMode; }
    void SetLiveMode(bool AValue);
    // The skin object (or other child) at a client point, by StructureViewKinds.
    [[nodiscard]] TComponent* GetObjectAt(TPoint APoint);
    // Places the palette's selected kind at a client point in the selection's container; the palette's
    // selection is cleared in every case. False when the palette had none.
    bool PlaceComponentFromPalette(TPoint APoint);
    // Without a non-empty "PositionLocked" annotation.
    [[nodiscard]] static bool IsPositionUnlocked(TObject* AObject);
    // The frame, the toolbar, the place-info display, the guidelines and the rulers after a change.
    void UpdateSelection();
    void UpdateRulers();
    [[nodiscard]] bool GetElementBounds(TObject* AObject, TOVIXSEDesignDesktopElementBounds& ABounds) const;
    // A key of the desktop: arrows move (resize with Shift) the selection, Esc selects the parent, Space
    // toggles its visibility.
    void ProcessKey(Word AKey, TShiftState AShift);
    // The quick access toolbar's actions update with the desktop's.
    void InitiateAction() override;

    // ---- State and options ----
    [[nodiscard]] Byte State() const { return FState; }
    [[nodiscard]] Integer TargetPPI() const { return FTargetPPI; }
    [[nodiscard]] Integer ZoomFactor() const;
    // Clamped to MinZoom..MaxZoom.
    void SetZoomFactor(Integer AValue);
    [[nodiscard]] bool Antialiasing() const;
    void SetAntialiasing(bool AValue);
    [[nodiscard]] bool AllowDragNonSelectedElements() const { return FAllowDragNonSelectedElements; }
    void SetAllowDragNonSelectedElements(bool AValue) { FAllowDragNonSelectedElements = AValue; }
    [[nodiscard]] bool AllowSelectElementsViaRMB() const { return FAllowSelectElementsViaRMB; }
    void SetAllowSelectElementsViaRMB(bool AValue) { FAllowSelectElementsViaRMB = AValue; }
    [[nodiscard]] bool AllowUseShortcuts() const { return FAllowUseShortcuts; }
    void SetAllowUseShortcuts(bool AValue);
    [[nodiscard]] bool AllowUseSizingPoints() const { return FAllowUseSizingPoints; }
    void SetAllowUseSizingPoints(bool AValue);
    [[nodiscard]] bool DockChildren() const { return FDockChildren; }
    void SetDockChildren(bool AValue);
    [[nodiscard]] bool ShowChildrenFormsInSeparateTabs() const { return FShowChildrenFormsInSeparateTabs; }
    void SetShowChildrenFormsInSeparateTabs(bool AValue);
    [[nodiscard]] TOVIXSEDesignDesktopStructureViewKinds StructureViewKinds() const
    {
        return FStructureViewKinds;
    }
    // Rebuilds the structure tree.
    void SetStructureViewKinds(TOVIXSEDesignDesktopStructureViewKinds AValue);
    [[nodiscard]] bool SnapElementsToGuidelines() const { return FSnapElementsToGuidelines; }
    void SetSnapElementsToGuidelines(bool AValue) { FSnapElementsToGuidelines = AValue; }

    // ---- Settings and view state ----
    // Every key is written with its default, which removes a default value.
    void LoadSettings(TZOLIniFile* AConfig, UnicodeStringView ASection);
    void SaveSettings(TZOLIniFile* AConfig, UnicodeStringView ASection) const;
    // Under "SkinEditor"/"view" of ADocument, created when missing.
    void LoadViewState(TZOLXMLNode* ADocument);
    void SaveViewState(TZOLXMLNode* ADocument);

    // ---- IVOZRenderer: a skin form's dirty rectangle ----
    void InvalidateControlRect(TControl* AControl, const TRect& R, Byte AFlags) override;
    // R in the form's render pixels: widened by one, into the form's update region, scaled and placed
    // where the form lies on the desktop.
    void InvalidateForm(TVOZBaseForm* AForm, const TRect& R, bool AUpdateNow);

    // ---- IVOZDesignDesktop ----
    [[nodiscard]] bool AllowFormChange(TCustomForm*) override { return FState & dsfChangingVisibility; }
    [[nodiscard]] TWinControl* GetControl() override { return this; }
    void FormStateChanged(TCustomForm* AForm) override;
    [[nodiscard]] Integer GetTargetPPI() override { return FTargetPPI; }

    // ---- IVOZDesignDesktopHook, IZOLCursorProvider ----
    [[nodiscard]] bool HookMessage(TWinControl* AControl, TMessage& AMessage) override;
    [[nodiscard]] TCursor GetCursor(TPoint P) override;

    // ---- IVOZDesignDesktopNotifications ----
    void NotifyFormChanged(TObject* AObject) override;
    // Queues one RebuildForms unless forms are being docked or a project loads.
    void NotifyStructureChanged() override;
    void NotifyComponentsChanged(TComponent* AComponent) override;
    void NotifyObjectChanged(TObject* AObject) override;
    void RefreshObjectNode(TObject* AObject) override;

    // ---- Events ----
    TNotifyEvent OnDockChildrenForms;
    TOVIXSEDesignDesktopComponentNotifyEvent OnRename;
    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnStructureChanged;
    TNotifyEvent OnUpdatePlaceInfo;
    TOVIXSEDesignDesktopComponentNotifyEvent OnVisibleChanged;
    TNotifyEvent OnZoomFactorChanged;

protected:
    [[nodiscard]] TZOLScrollBoxStyle* CreateStyle() override;
    void CreateParams(TCreateParams& Params) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    void WndProc(TMessage& Message) override;
    void AlignControls(TControl* AControl, TRect& R) override;
    void Resize() override;
    void ResourceChanged() override;
    void ScrollContent(Integer DX, Integer DY) override;
    [[nodiscard]] TSize CalculateContentSize() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseLeave() override;
    void Click() override;
    void DblClick() override;
    void DoContextPopup(TPoint MousePos, bool& Handled) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

private:
    // Sets a state flag for its lifetime; a flag that was set stays set.
    class TStateScope
    {
    public:
        TStateScope(Byte& AState, Byte AFlag) : FState(AState), FFlag(AFlag), FWasSet(AState & AFlag)
        {
            FState |= FFlag;
        }
        ~TStateScope()
        {
            if (!FWasSet) FState &= Byte(~FFlag);
        }
        TStateScope(const TStateScope&) = delete;
        TStateScope& operator=(const TStateScope&) = delete;

    private:
        Byte& FState;
        Byte FFlag;
        bool FWasSet;
    };

    // Links
    template <class T> void Link(T*& AField, T* AValue);
    [[nodiscard]] bool IsLinked(TComponent* AComponent) const;
    void TabChanged(TObject* Sender, Integer AActiveIndex);
    void SearchBoxChanged(TObject*) { UpdateStructure(); }
    // The structure tree's events.
    void TreeFocusedNodeChanged(TObject* Sender);
    void TreeNodeChecked(TObject* Sender, TZOLTreeListNode* ANode);
    void TreeNodeDblClicked(TObject* Sender, TZOLTreeListNode* ANode);
    void TreeKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    [[nodiscard]] TZOLTreeListNode* NodeOf(TObject* AObject) const;
    void PostponedRebuild() { RebuildForms(); }

    // Forms
    // The skin forms that are children of the desktop, in child order.
    template <class TProc> void ForEachForm(TProc&& AProc) const
    {
        for (Integer I = 0; I < ControlCount(); ++I)
            if (auto* Form = dynamic_cast<TVOZBaseForm*>(Controls(I))) AProc(Form);
    }
    void CollectTabForms(TVOZBaseForm* AForm, std::vector<TVOZBaseForm*>& AList) const;
    [[nodiscard]] bool IsShownFor(TVOZBaseForm* AForm) const;
    void UpdateFormVisibility(TVOZBaseForm* AForm);
    void UpdateStructure();

    friend class TOVIXSEDesignDesktopDragHelper;

    // Rulers: each keeps the window procedure the desktop replaced.
    struct TRulerLink
    {
        TOVIXSERuler* Ruler = nullptr;
        TWndMethod OldWndProc;
    };
    void LinkRuler(TRulerLink& ALink, TOVIXSERuler* AValue);
    void RulerHorzWndProc(TMessage& AMessage) { RulerWndProc(FRulerHorz, AMessage); }
    void RulerVertWndProc(TMessage& AMessage) { RulerWndProc(FRulerVert, AMessage); }
    void RulerWndProc(TRulerLink& ALink, TMessage& AMessage);
    // The rectangle the rulers count from, in desktop client coordinates.
    [[nodiscard]] TRect RulerReference();

    // Selection
    [[nodiscard]] static TVOZBaseForm* FormOf(TObject* AObject);
    // R in AForm's render pixels to desktop client coordinates.
    [[nodiscard]] TRect FormToDesktop(TVOZBaseForm* AForm, const TRect& R);
    // The mouse-move handling again at the cursor, and the place-info display.
    void DragEnded();

    // Input
    void InstallHooks();
    void RemoveHooks();
    static LRESULT KeyboardHook(Integer ACode, WPARAM AWParam, LPARAM ALParam);
    static LRESULT MouseHook(Integer ACode, WPARAM AWParam, LPARAM ALParam);
    void ShortCut(TMessage& Msg, bool& Handled);
    // The focus lies on the desktop's form, not in a text edit or memo.
    [[nodiscard]] bool FocusAllowsShortcuts() const;
    void CheckLiveMode();
    [[nodiscard]] TOVIXSEDesignDesktopFormGuideline* GuidelineAt(TPoint APoint) const;
    void LeftPress(TPoint APoint);
    void SelectParent();
    void ArrowKey(Word AKey, TShiftState AShift);
    // All pending timer and paint messages of the thread, so that a drag's display keeps up.
    static void DispatchPendingPaints();
    [[nodiscard]] TPoint MessagePointOnDesktop(TWinControl* AControl, const TMessage& AMessage);
    void SelectAt(TPoint APoint);
    void OpenSelectedObjectEditor();

    // Painting
    // The showing forms render their pictures (RenderForms), then draw them into ADC (PaintForms), each
    // over the ground AGround answers for it (none: over what lies there).
    void RenderForms();
    void PaintForms(HDC ADC, TPoint AOffset, const TOVIXSEFormGround& AGround = {});
    void PaintSceneFrame(TCanvas* ACanvas, TVOZBaseForm* AScene);

    TOVIXSEComponentBar* FComponentBar = nullptr;
    TOVIXSEDesktopTabs* FDesktopTabs = nullptr;
    TPopupMenu* FPopupMenuForGuideline = nullptr;
    TZOLTreeList* FStructureBrowser = nullptr;
    TZOLObjectInspector* FObjectInspector = nullptr;
    TZOLSearchEdit* FStructureBrowserSearchBox = nullptr;
    TVOZBaseForm* FActiveForm = nullptr;
    TComponent* FSelectedObject = nullptr;
    Integer FTargetPPI = 96;
    Byte FState = 0;
    TZOLStyleHatch* FStyleHatch;
    bool FAllowDragNonSelectedElements = false;
    bool FAllowSelectElementsViaRMB = false;
    bool FAllowUseShortcuts = true;
    bool FAllowUseSizingPoints = true;
    bool FDockChildren = false;
    bool FShowChildrenFormsInSeparateTabs = false;
    bool FSnapElementsToGuidelines = true;
    TOVIXSEDesignDesktopStructureViewKinds FStructureViewKinds{
        TOVIXSEDesignDesktopStructureViewKind::svkLayoutItems,
        TOVIXSEDesignDesktopStructureViewKind::svkControls};
    bool FRebuildPending = false;
    std::unique_ptr<TOVIXSEDesignDesktopGuidelines> FGuidelines;
    std::unique_ptr<TOVIXSEDesignDesktopDragHelper> FDragHelper;
    TOVIXSEDesignDesktopSelection* FSelection = nullptr;
    TOVIXSEDesignDesktopQuickAccessToolbar* FQuickAccessToolbar = nullptr;
    TApplicationEvents* FApplicationEvents = nullptr;
    TPoint FRulerOrigin{8, 8};
    TRulerLink FRulerHorz, FRulerVert;
    // The structure tree's expanded nodes of the forms not shown.
    std::map<TVOZBaseForm*, std::vector<void*>> FStructureStates;
    bool FLiveMode = false;
    HHOOK FKeyboardHook = nullptr;
    HHOOK FMouseHook = nullptr;
};

// The process's desktop while one lives.
extern TOVIXSEDesignDesktop* OVIXSEDesignDesktop;
