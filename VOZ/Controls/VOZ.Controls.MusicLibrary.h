#pragma once

// The music library's views in skins. TVOZCustomCompoundControl hosts an engine of the compound-control
// framework and answers its host interface; TVOZMusicLibraryCustomControl makes it a shared control and
// a binding provider; TVOZMusicLibraryGroupingTree and TVOZMusicLibraryTable show the library's grouping
// tree and its tracks, the tree publishing its search text, the table its totals, view mode and search
// text. The editor's provider set-up binds them to a data controller. GUI thread only.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Controls.SubClasses.h"
#include "VOZ.Providers.h"

#include "OVIX.ML.UI.DataViews.h"
#include "OVIX.Playlists.Settings.h"

#include "ZOL.UI.CompoundControl.SubClass.h"
#include "ZOL.UI.Controls.Edit.h"

class TVOZMusicLibraryCustomControl;
class TVOZMusicLibraryGroupingTree;
class TVOZMusicLibraryTable;
class TZOLResourceFont;

// ---- The compound-control host ----

class TVOZCustomCompoundControl
    : public TImplements<TVOZSubClassContainer, IZOLCompoundControlSubClassContainer, IZOLResourceCollection,
                         IZOLCursorProvider, IVOZHandlerMouseWheel, IVOZHandlerSpecialActionOnRMC>
{
    RTL_CLASS(TVOZCustomCompoundControl, TVOZSubClassContainer)
public:
    explicit TVOZCustomCompoundControl(TComponent* AOwner);
    ~TVOZCustomCompoundControl() override;

    [[nodiscard]] TZOLCompoundControlSubClass* Engine() const
    {
        return static_cast<TZOLCompoundControlSubClass*>(SubClass());
    }

    // ---- Published ----
    [[nodiscard]] TZOLResourceFont* HostFont() const noexcept { return FFont; }
    [[nodiscard]] bool ParentBackground() const noexcept { return FParentBackground; }
    void SetParentBackground(bool AValue);

    // ---- IZOLCompoundControlSubClassContainer ----
    [[nodiscard]] Integer GetCurrentDpi() override { return TVOZSubClassContainer::GetCurrentDpi(); }
    // Font, scaled by the skin's font scale.
    [[nodiscard]] TFont* GetFont() override;
    [[nodiscard]] bool GetEnabled() override { return TVOZSubClassContainer::GetEnabled(); }
    void InvalidateRect(const TRect& R) override { TVOZSubClassContainer::InvalidateRect(R); }
    using TVOZControl::InvalidateRect;
    void Update() override { TVOZSubClassContainer::Update(); }
    [[nodiscard]] TPoint ClientToScreen(TPoint P) override { return TVOZSubClassContainer::ClientToScreen(P); }
    [[nodiscard]] TPoint ScreenToClient(TPoint P) override { return TVOZSubClassContainer::ScreenToClient(P); }
    using TVOZControl::ClientToScreen;
    using TVOZControl::ScreenToClient;
    [[nodiscard]] TWinControl* GetControl() override;
    [[nodiscard]] bool GetFocused() override { return IsFocused(); }
    void SetFocus() override { SetFocused(true); }
    void UpdateCursor() override;
    // ---- IZOLResourceCollection: the skin theme ----
    [[nodiscard]] TZOLCustomResourceCollection* GetCollection() override;
    // ---- IZOLCursorProvider ----
    [[nodiscard]] TCursor GetCursor(TPoint P) override { return Engine()->GetCursor(P); }
    // ---- IVOZHandlerMouseWheel ----
    void MouseWheel(TShiftState AShift, bool AUp) override;

    // ---- Control ----
    void BeginUpdate() override;
    void EndUpdate() override;
    void FocusChanged() override;
    void SetDefaults() override;
    [[nodiscard]] bool HasContextMenu(TMouseButton AButton) override;
    // The engine's popup first; the control's own menu when it handles none.
    void ShowContextMenu(TMouseButton AButton, const TPoint& APoint) override;
    // Navigation keys without Alt and Ctrl.
    [[nodiscard]] virtual bool WantKey(Word AKey, TShiftState AShift);
    void IsShortCut(Word AKey, TShiftState AShift, bool& AHandled) override;
    void Gesture(const TGestureEventInfo& AInfo, bool& AHandled) override { Engine()->Gesture(AInfo, AHandled); }
    void GetGestureOptions(TInteractiveGestures& AGestures, TInteractiveGestureOptions& AOptions) override;
    // The control takes the focus first; a failure there does not stop the press.
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    // From the engine's hit test.
    void GetHint(TVOZHintData& AData, const TPoint& APoint) override;

protected:
    void DpiChanged() override;
    void DoResourceChanged() override;
    // The skin's frame 0, then the engine.
    void Paint(TVOZRenderBuffer* ARenderer) override;
    void PaintContent(TVOZRenderBuffer* ARenderer) override;

private:
    TZOLResourceFont* FFont;
    bool FParentBackground = false;
    TFont* FScaledFont;
};

// ---- The music-library controls ----

// The quick search of both controls; the search text is each one's own.
class TVOZMusicLibraryCustomQuickSearchService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceSearchEdit>
{
    RTL_CLASS(TVOZMusicLibraryCustomQuickSearchService, TVOZBindingProviderCustomService)
public:
    explicit TVOZMusicLibraryCustomQuickSearchService(TVOZMusicLibraryCustomControl* AOwner);

    [[nodiscard]] TZOLStringList* GetSearchHistory() override;
    void GetSearchHint(UnicodeString& AText) override;
    // The focused node's next or previous sibling; the root's first child without a focused node.
    void SelectNextMatch(bool ADown) override;
    void FocusTarget() override;

protected:
    TVOZMusicLibraryCustomControl* FControl;
};

template <class M> struct TVOZEngineMember;
template <class C, class T> struct TVOZEngineMember<T C::*>
{
    using TEngine = C;
    using TValue = T;
};

class TVOZMusicLibraryCustomControl
    : public TImplements<TVOZCustomCompoundControl, IVOZBindingProvider, IVOZHandlerFocus, IVOZDropTarget>
{
    RTL_CLASS(TVOZMusicLibraryCustomControl, TVOZCustomCompoundControl)
public:
    static constexpr const char16_t* SLangSection = u"OVIXML.Controls";

    explicit TVOZMusicLibraryCustomControl(TComponent* AOwner);
    void AfterConstruction() override;
    ~TVOZMusicLibraryCustomControl() override;

    [[nodiscard]] TJEBCustomViewSubClass* View() const { return static_cast<TJEBCustomViewSubClass*>(SubClass()); }
    [[nodiscard]] TVOZBindingProvider* Provider() const noexcept { return FProvider.get(); }
    // Binds the view to AController (not owned).
    void SetDataController(TJEBDataController* AController) { View()->SetDataController(AController); }

    // ---- Published ----
    [[nodiscard]] TZOLBorders Borders() const;
    void SetBorders(TZOLBorders AValue);
    [[nodiscard]] TZOLTreeListGridLines GridLines() const;
    void SetGridLines(TZOLTreeListGridLines AValue);
    [[nodiscard]] TZOLStyleScrollBox* StyleScrollBox() const { return View()->StyleScrollBox(); }
    // Asked whether a key starts type-to-find.
    TZOLIncrementalSearchCheckEvent OnStartIncrementalSearch;
    // The engine's event AField, published through the control.
    template <auto AField> [[nodiscard]] typename TVOZEngineMember<decltype(AField)>::TValue EngineEvent() const
    {
        return static_cast<typename TVOZEngineMember<decltype(AField)>::TEngine*>(SubClass())->*AField;
    }
    template <auto AField> void SetEngineEvent(typename TVOZEngineMember<decltype(AField)>::TValue AValue)
    {
        static_cast<typename TVOZEngineMember<decltype(AField)>::TEngine*>(SubClass())->*AField = AValue;
    }

    // ---- Control ----
    // Type-to-find keys too.
    [[nodiscard]] bool WantKey(Word AKey, TShiftState AShift) override;
    void Refresh() override;
    void SetDefaults() override;
    // The view's state from the controller's bookmarks.
    void SkinApplied() override;

    // ---- IVOZBindingProvider ----
    void EnumClients(const TVOZBindingClientEnumProc& AProc) override { FProvider->EnumClients(AProc); }
    void GetServiceNames(TZOLStringList* AList) override { FProvider->GetServiceNames(AList); }
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override
    {
        return FProvider->QueryService(APinName, AIID, AService);
    }
    void RegisterClient(IVOZBindingClient* AClient) override { FProvider->RegisterClient(AClient); }
    void UnregisterClient(IVOZBindingClient* AClient) override { FProvider->UnregisterClient(AClient); }
    // ---- IVOZHandlerFocus ----
    void FocusChanged() override { TVOZCustomCompoundControl::FocusChanged(); }
    // ---- IVOZDropTarget: the view's drag-and-drop controller ----
    [[nodiscard]] TPoint ClientToScreen(const TPoint& APoint) override { return TVOZControl::ClientToScreen(APoint); }
    [[nodiscard]] TPoint ScreenToClient(const TPoint& APoint) override { return TVOZControl::ScreenToClient(APoint); }
    using TVOZCustomCompoundControl::ClientToScreen;
    using TVOZCustomCompoundControl::ScreenToClient;
    void DragDrop(TZOLDropTarget* AData, const TPoint& APoint) override;
    void DragEnter(TZOLDropTarget* AData) override;
    void DragLeave(TZOLDropTarget* AData) override;
    void DragOver(TZOLDropTarget* AData, TShiftState AKeyState, const TPoint& APoint, TZOLDropAction& AEffect,
                  bool& AAccept) override;

private:
    TInterfacePtr<TVOZBindingProvider> FProvider;
};

// ---- The grouping tree ----

class TVOZMusicLibraryGroupingTreeSubClass final : public TOVIXMLGroupingTreeSubClass
{
    RTL_CLASS(TVOZMusicLibraryGroupingTreeSubClass, TOVIXMLGroupingTreeSubClass)
public:
    TVOZMusicLibraryGroupingTreeSubClass(TVOZMusicLibraryGroupingTree* AOwner);

protected:
    void SearchTextChanged() override;

private:
    TVOZMusicLibraryGroupingTree* FOwner;
};

class TVOZMusicLibraryGroupingTreeServiceQuickSearch final : public TVOZMusicLibraryCustomQuickSearchService
{
    RTL_CLASS(TVOZMusicLibraryGroupingTreeServiceQuickSearch, TVOZMusicLibraryCustomQuickSearchService)
public:
    using TVOZMusicLibraryCustomQuickSearchService::TVOZMusicLibraryCustomQuickSearchService;

    void GetSearchText(UnicodeString& AText) override;
    void SetSearchText(const UnicodeString& AText) override;
};

class TVOZMusicLibraryGroupingTree final : public TVOZMusicLibraryCustomControl
{
    RTL_CLASS(TVOZMusicLibraryGroupingTree, TVOZMusicLibraryCustomControl)
public:
    explicit TVOZMusicLibraryGroupingTree(TComponent* AOwner);

    [[nodiscard]] TVOZMusicLibraryGroupingTreeSubClass* Engine() const
    {
        return static_cast<TVOZMusicLibraryGroupingTreeSubClass*>(SubClass());
    }
    [[nodiscard]] TZOLStyleTreeList* Style() const { return Engine()->Style(); }
    // An old skin has no size grip and no horizontal scroll-bar pictures.
    void EndLoading() override;

protected:
    [[nodiscard]] TZOLControlSubClass* CreateSubClass() override;
};

// ---- The table ----

class TVOZMusicLibraryTableSubClass final : public TOVIXMLTableSubClass
{
    RTL_CLASS(TVOZMusicLibraryTableSubClass, TOVIXMLTableSubClass)
public:
    // The banner's message when a search finds nothing.
    static constexpr Integer MessageNothingFound = 160;

    explicit TVOZMusicLibraryTableSubClass(TVOZMusicLibraryTable* AOwner);

    void UpdateSelectionTotals() override;
    // The column-preset submenu, made with the last column-header menu; nil before.
    [[nodiscard]] TMenuItem* PresetsItem() const noexcept { return FPresetsItem; }
    // What opening the submenu does: the items show the current layout's preset.
    void PresetsMenuOpened(TObject* Sender);
    // The tree list's column-header menu with the column-preset submenu at its top.
    [[nodiscard]] TZOLPopupMenu* CreateColumnsCustomizationMenu(TPoint P) override;

protected:
    void DataControllerChanged() override;
    void ViewModeChanged() override;
    void UpdateBannerText() override;
    void ShowColumnsCustomizationMenu(TPoint P) override;

private:
    void Notify(std::initializer_list<const char16_t*> APins);
    void SavePresetClick(TObject* Sender);
    void RemovePresetClick(TObject* Sender);
    void LoadPresetClick(TObject* Sender);

    TVOZMusicLibraryTable* FOwner;
    TMenuItem* FPresetsItem = nullptr;
};

class TVOZMusicLibraryTableService : public TVOZBindingProviderCustomService
{
    RTL_CLASS(TVOZMusicLibraryTableService, TVOZBindingProviderCustomService)
public:
    explicit TVOZMusicLibraryTableService(TVOZMusicLibraryTable* AOwner);

protected:
    TVOZMusicLibraryTable* FTable;
};

class TVOZMusicLibraryTableServiceCount final
    : public TImplements<TVOZMusicLibraryTableService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZMusicLibraryTableServiceCount, TVOZMusicLibraryTableService)
public:
    using TImplements::TImplements;

    [[nodiscard]] Integer GetValue() override;
};

class TVOZMusicLibraryTableServiceContentInfo final
    : public TImplements<TVOZMusicLibraryTableService, IVOZBindingServiceHint, IVOZBindingServiceDataText>
{
    RTL_CLASS(TVOZMusicLibraryTableServiceContentInfo, TVOZMusicLibraryTableService)
public:
    using TImplements::TImplements;

    [[nodiscard]] UnicodeString GetHint() override;
    [[nodiscard]] UnicodeString GetText() override;
};

// Seconds; "DHMS" unless the binding gives a pattern.
class TVOZMusicLibraryTableServiceDuration final : public TVOZProviderTimeCustomService
{
    RTL_CLASS(TVOZMusicLibraryTableServiceDuration, TVOZProviderTimeCustomService)
public:
    explicit TVOZMusicLibraryTableServiceDuration(TVOZMusicLibraryTable* AOwner);

    [[nodiscard]] UnicodeString FormatValue(const UnicodeString& ATimeFormat) override;
    [[nodiscard]] float GetTimeValue() override;

private:
    TVOZMusicLibraryTable* FTable;
};

// The view mode 0 to 3; any other position selects the flat table.
class TVOZMusicLibraryTableServiceGroupMode final
    : public TImplements<TVOZMusicLibraryTableService, IVOZBindingServiceDataInteger, IVOZBindingServiceActionScroll>
{
    RTL_CLASS(TVOZMusicLibraryTableServiceGroupMode, TVOZMusicLibraryTableService)
public:
    using TImplements::TImplements;

    [[nodiscard]] Integer GetValue() override;
    void GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta, Integer& AValue) override;
    void Scroll(Integer AValue) override;
};

class TVOZMusicLibraryTableServiceGroupModeAvailable final
    : public TImplements<TVOZMusicLibraryTableService, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS(TVOZMusicLibraryTableServiceGroupModeAvailable, TVOZMusicLibraryTableService)
public:
    using TImplements::TImplements;

    [[nodiscard]] bool GetValue() override;
};

class TVOZMusicLibraryTableServiceQuickSearch final : public TVOZMusicLibraryCustomQuickSearchService
{
    RTL_CLASS(TVOZMusicLibraryTableServiceQuickSearch, TVOZMusicLibraryCustomQuickSearchService)
public:
    using TVOZMusicLibraryCustomQuickSearchService::TVOZMusicLibraryCustomQuickSearchService;

    // The data controller's search string; nothing without a controller.
    void GetSearchText(UnicodeString& AText) override;
    void SetSearchText(const UnicodeString& AText) override;
};

class TVOZMusicLibraryTableServiceFileSize final : public TVOZProviderSizeCustomService
{
    RTL_CLASS(TVOZMusicLibraryTableServiceFileSize, TVOZProviderSizeCustomService)
public:
    explicit TVOZMusicLibraryTableServiceFileSize(TVOZMusicLibraryTable* AOwner);

    [[nodiscard]] Int64 GetSize() override;

private:
    TVOZMusicLibraryTable* FTable;
};

class TVOZMusicLibraryTable final
    : public TImplements<TVOZMusicLibraryCustomControl, IOVIXPlaylistSettingsListener>
{
    RTL_CLASS(TVOZMusicLibraryTable, TVOZMusicLibraryCustomControl)
public:
    explicit TVOZMusicLibraryTable(TComponent* AOwner);
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TVOZMusicLibraryTableSubClass* Engine() const
    {
        return static_cast<TVOZMusicLibraryTableSubClass*>(SubClass());
    }
    [[nodiscard]] TJEBStyleTableView* Style() const { return Engine()->TableStyle(); }
    [[nodiscard]] TJEBTableViewFilterBoxStyle* StyleFilterBox() const { return Engine()->FilterBoxStyle(); }

    // The selection's totals are shown: with ShowInfoAboutSelectedFiles, more than one selected row, or
    // one in the album-thumbnails mode, or one that is the whole of its group in the group-details mode.
    [[nodiscard]] bool IsSelectionCase() const;
    [[nodiscard]] Integer GetCount() const;
    [[nodiscard]] double GetDuration() const;
    [[nodiscard]] Int64 GetSize() const;
    void TotalsChanged();

    // In the album-thumbnails mode Left and Right only without modifiers, Up and Down with Alt too.
    [[nodiscard]] bool WantKey(Word AKey, TShiftState AShift) override;
    void SetDefaults() override;
    // A missing group-details title font becomes the bold group header font at four thirds.
    void EndLoading() override;

    // ---- IOVIXPlaylistSettingsListener ----
    void SettingsChanged(Byte) override { TotalsChanged(); }

protected:
    [[nodiscard]] TZOLControlSubClass* CreateSubClass() override;
};
