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

#include "VOZ.Forms.Base.h"
#include "ZOL.UI.Controls.ScrollBox.h"

class TBitmap;
class TOVIXSEComponentBar;
class TPopupMenu;
class TZOLTreeList;
class TZOLCustomTabControl;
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

class TOVIXSEDesignDesktop
    : public TImplements<TZOLScrollBox, IVOZDesignDesktop, IVOZDesignDesktopNotifications, IVOZRenderer>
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
    [[nodiscard]] TZOLCustomTabControl* DesktopTabs() const { return FDesktopTabs; }
    void SetDesktopTabs(TZOLCustomTabControl* AValue);
    [[nodiscard]] TZOLObjectInspector* ObjectInspector() const { return FObjectInspector; }
    void SetObjectInspector(TZOLObjectInspector* AValue);
    [[nodiscard]] TZOLSearchEdit* StructureBrowserSearchBox() const { return FStructureBrowserSearchBox; }
    void SetStructureBrowserSearchBox(TZOLSearchEdit* AValue);
    [[nodiscard]] TOVIXSEDesignDesktopStyle* Style() const
    {
        return static_cast<TOVIXSEDesignDesktopStyle*>(TZOLScrollBox::Style());
    }
    [[nodiscard]] TZOLStyleHatch* StyleHatch() const { return FStyleHatch; }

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
    [[nodiscard]] TSize CalculateContentSize() override;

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
    void TabChanged(TObject* Sender, Integer AActiveIndex);
    void SearchBoxChanged(TObject*) { UpdateStructure(); }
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

    // Painting
    void PaintForms(HDC ADC, TPoint AOffset);
    void PaintSceneFrame(TCanvas* ACanvas, TVOZBaseForm* AScene);

    TOVIXSEComponentBar* FComponentBar = nullptr;
    TZOLCustomTabControl* FDesktopTabs = nullptr;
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
};

// The process's desktop while one lives.
extern TOVIXSEDesignDesktop* OVIXSEDesignDesktop;
