#pragma once

// The layout items that hold skin controls: the container, a texture item whose controls are placed by
// their place info and painted in its foreground layer, and the tabbed group, whose enabled child
// containers are pages of which one shows at a time.
//
// Both are binding providers: the container serves "IsActive" (the pointer is over it) and "Visibility"
// (its visibility, toggled as an action); the tabbed group serves "ActivePage" and "Pages".
//
// Form state. A container keeps "Visible" (unless it hides itself or is a page) and "SizeStored" at 96
// DPI; a tabbed group keeps "ActivePage" and "UserSelectedPage".

#include "VOZ.Animations.h"
#include "VOZ.Bindings.Provider.h"
#include "VOZ.Controls.h"

#include <vector>

class TZOLPopupMenu;

class TVOZLayoutContainer
    : public TImplements<TVOZLayoutTexture, IVOZControlContainer, IVOZHandlerMouseHover,
                         IVOZHandlerContextMenu, IVOZBindingProvider, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS(TVOZLayoutContainer, TVOZLayoutTexture)
public:
    TVOZLayoutContainer();
    ~TVOZLayoutContainer() override;
    void BeforeDestruction() override;

    [[nodiscard]] TVOZControls* Controls() const noexcept { return FControls; }
    [[nodiscard]] TVOZBindingProvider* Provider() const noexcept { return FProvider.get(); }
    // The localized DisplayName, else the localized Name.
    [[nodiscard]] UnicodeString ActualDisplayName() const;
    [[nodiscard]] const UnicodeString& DisplayName() const noexcept { return FDisplayName; }
    void SetDisplayName(const UnicodeString& AValue);
    [[nodiscard]] bool InitialVisible() const noexcept { return FInitialVisible; }
    void SetInitialVisible(bool AValue) { FInitialVisible = AValue; }
    [[nodiscard]] bool IsActive() const noexcept { return FIsActive; }
    [[nodiscard]] TZOLPopupMenu* PopupMenu() const noexcept { return FPopupMenu; }
    void SetPopupMenu(TZOLPopupMenu* AValue);
    [[nodiscard]] Integer MaxOverhang() const noexcept { return FMaxOverhang; }
    // AutoHide or a child of a tabbed group: the form state keeps no visibility for it.
    [[nodiscard]] bool IsStateless() const;

    // IVOZControlContainer
    void ControlAdd(TVOZControl* AControl) override;
    void ControlRemove(TVOZControl* AControl) override;
    void ControlChanged(TVOZControl* AControl) override;
    [[nodiscard]] TVOZControls* GetControls() override { return FControls; }
    // IVOZHandlerMouseHover, IVOZHandlerContextMenu
    void MouseHover(bool AEntered) override;
    [[nodiscard]] bool HasContextMenu(TMouseButton AButton) override;
    void PopupContextMenu(TMouseButton AButton, const TPoint& AScreenPoint) override;
    // IVOZBindingProvider
    void EnumClients(const TVOZBindingClientEnumProc& AProc) override { FProvider->EnumClients(AProc); }
    void GetServiceNames(TZOLStringList* AList) override { FProvider->GetServiceNames(AList); }
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override
    {
        return FProvider->QueryService(APinName, AIID, AService);
    }
    void RegisterClient(IVOZBindingClient* AClient) override { FProvider->RegisterClient(AClient); }
    void UnregisterClient(IVOZBindingClient* AClient) override { FProvider->UnregisterClient(AClient); }
    // "IsActive"
    [[nodiscard]] bool GetValue() override { return FIsActive; }

    // Layout items
    void CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList) override;
    void InvalidateRect(const TRect& R, Byte AFlags) override;
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;
    [[nodiscard]] bool IsChild(TVOZCustomVisualItem* AItem, bool ARecursive) const override;
    void InvalidateControls() override;
    void SetVisible(bool AValue) override;
    void PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer) override;
    bool HitTest(TVOZHitTestInfo& AInfo) override;
    void LoadState(TZOLIniFile* ASettings, const UnicodeString& ASection) override;
    void SaveState(TZOLIniFile* ASettings, const UnicodeString& ASection) override;
    void LoadFromSchema(TZOLXMLNode* ANode, TVOZSchema* ALoader) override;
    void SaveToSchema(TZOLXMLNode* ANode, TVOZSchema* AWriter) override;

protected:
    void RegisterPins() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void BoundsChanged() override;
    void DpiChanged() override;
    void UpdateOverflow() override;
    [[nodiscard]] bool ChildrenOverflow(const TRect& R) const override;

private:
    TVOZControls* FControls;
    UnicodeString FDisplayName;
    bool FInitialVisible = true;
    bool FIsActive = false;
    TZOLPopupMenu* FPopupMenu = nullptr;
    TInterfacePtr<TVOZBindingProvider> FProvider;
    Integer FMaxOverhang = 0;
};

// The container's "Visibility": its Visible, toggled as an action.
class TVOZLayoutContainerVisibilityService final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataBoolean,
                         IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZLayoutContainerVisibilityService, TVOZBindingProviderCustomService)
public:
    explicit TVOZLayoutContainerVisibilityService(TVOZLayoutContainer* AOwner) : TImplements(AOwner) {}

    [[nodiscard]] bool GetValue() override;
    bool Execute() override;
};

// ---- The tabbed group ----

RTL_ENUM(TVOZLayoutTabbedGroupAnimation, tgaNone, tgaFade, tgaSlideLeftToRight, tgaSlideRightToLeft,
         tgaSlideTopToBottom, tgaSlideBottomToTop, tgaSlideHorizontal, tgaSlideVertical, tgaPaperSlide);

// Enabled child containers are the pages, in child order; the active one shows, the others are hidden.
// A page change outside a rebuild records the user's choice by name, which a rebuild of the pages keeps.
class TVOZLayoutTabbedGroup
    : public TImplements<TVOZLayoutItem, IVOZBindingProvider, IVOZBindingServiceDataInteger,
                         IVOZBindingServiceDataText, IVOZBindingServiceActionScroll, IZOLAnimateControl>
{
    RTL_CLASS(TVOZLayoutTabbedGroup, TVOZLayoutItem)
public:
    static constexpr Integer MaxAnimationTime = 5000;

    TVOZLayoutTabbedGroup();
    ~TVOZLayoutTabbedGroup() override;
    void BeforeDestruction() override;

    [[nodiscard]] TVOZBindingProvider* Provider() const noexcept { return FProvider.get(); }
    [[nodiscard]] Integer PageCount() const { return Integer(FPages.size()); }
    [[nodiscard]] TVOZLayoutContainer* GetPage(Integer AIndex) const { return FPages.at(size_t(AIndex)); }
    [[nodiscard]] Integer IndexOfPage(const TVOZLayoutCustomItem* AItem) const;
    // Nil without pages.
    [[nodiscard]] TVOZLayoutContainer* ActivePage() const;
    [[nodiscard]] Integer PageIndex() const noexcept { return FPageIndex; }
    // Clamped to the pages (-1 without any).
    void SetPageIndex(Integer AValue);
    [[nodiscard]] const UnicodeString& UserSelectedPage() const noexcept { return FUserSelectedPage; }

    [[nodiscard]] TVOZLayoutTabbedGroupAnimation Animation() const noexcept { return FAnimation; }
    void SetAnimation(TVOZLayoutTabbedGroupAnimation AValue) { FAnimation = AValue; }
    [[nodiscard]] TVOZPaperSlideAnimationOptions* AnimationOptionsPaperSlide() const noexcept
    {
        return FAnimationOptionsPaperSlide;
    }
    void SetAnimationOptionsPaperSlide(TVOZPaperSlideAnimationOptions* AValue);
    [[nodiscard]] Integer AnimationTime() const noexcept { return FAnimationTime; }
    // Clamped to 0..MaxAnimationTime.
    void SetAnimationTime(Integer AValue);
    [[nodiscard]] TZOLAnimationTransitionMode AnimationTransitionMode() const noexcept
    {
        return FAnimationTransitionMode;
    }
    void SetAnimationTransitionMode(TZOLAnimationTransitionMode AValue) { FAnimationTransitionMode = AValue; }
    // The animator a change from page AOld to page ANew runs with; nil for none. AReversed: a paper slide
    // played backwards, whose pages change roles.
    [[nodiscard]] TZOLFramesAnimator* CreateAnimator(Integer AOld, Integer ANew, bool& AReversed) const;

    // IVOZBindingProvider
    void EnumClients(const TVOZBindingClientEnumProc& AProc) override { FProvider->EnumClients(AProc); }
    void GetServiceNames(TZOLStringList* AList) override { FProvider->GetServiceNames(AList); }
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override
    {
        return FProvider->QueryService(APinName, AIID, AService);
    }
    void RegisterClient(IVOZBindingClient* AClient) override { FProvider->RegisterClient(AClient); }
    void UnregisterClient(IVOZBindingClient* AClient) override { FProvider->UnregisterClient(AClient); }
    // "ActivePage": the index, the active page's caption, and a scroll range over the pages.
    [[nodiscard]] Integer GetValue() override { return FPageIndex; }
    [[nodiscard]] UnicodeString GetText() override;
    void GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta,
                       Integer& AValue) override;
    void Scroll(Integer AValue) override;
    // IZOLAnimateControl
    void Animate() override { Invalidate(); }

    // Layout items
    void ChildChanged(TVOZLayoutCustomItem* AItem) override;
    void PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer) override;
    void LoadState(TZOLIniFile* ASettings, const UnicodeString& ASection) override;
    void SaveState(TZOLIniFile* ASettings, const UnicodeString& ASection) override;

protected:
    void RegisterPins() override;
    void AddChild(TVOZLayoutCustomItem* AItem) override;
    void RemoveChild(TVOZLayoutCustomItem* AItem) override;
    void MoveChild(TVOZLayoutCustomItem* AItem, Integer ANewIndex) override;
    void ChildEnabledChanged(TVOZLayoutCustomItem* AItem) override;
    void ChildVisibilityChanged(TVOZLayoutCustomItem* AItem) override;
    void ChildVisibilityChanging(TVOZLayoutCustomItem* AItem, bool& AVisible) override;

private:
    [[nodiscard]] static bool IsPage(TVOZLayoutCustomItem* AItem);
    void RemovePage(TVOZLayoutContainer* APage);
    void RebuildPages();
    void UpdatePageVisibility();
    void PageChanged(Integer AOldIndex, Integer ANewIndex);
    void Notify(const TVOZTabControlClientProc& AProc);

    TVOZLayoutTabbedGroupAnimation FAnimation = TVOZLayoutTabbedGroupAnimation::tgaNone;
    TVOZPaperSlideAnimationOptions* FAnimationOptionsPaperSlide;
    Integer FAnimationTime = 1000;
    TZOLAnimationTransitionMode FAnimationTransitionMode =
        TZOLAnimationTransitionMode::ateAccelerateDecelerate;
    Integer FPageIndex = -1;
    Integer FRebuildLock = 0;
    std::vector<TVOZLayoutContainer*> FPages;
    TInterfacePtr<TVOZBindingProvider> FProvider;
    UnicodeString FUserSelectedPage;
    bool FUpdatingVisibility = false;
};

// The group's "Pages": its pages as tabs, keyed by the page.
class TVOZLayoutTabbedGroupServicePages final : public TVOZBindingProviderCustomTabControlService
{
    RTL_CLASS(TVOZLayoutTabbedGroupServicePages, TVOZBindingProviderCustomTabControlService)
public:
    explicit TVOZLayoutTabbedGroupServicePages(TVOZLayoutTabbedGroup* AOwner)
        : TVOZBindingProviderCustomTabControlService(AOwner)
    {}

    [[nodiscard]] TVOZTabKey GetActiveTab() override;
    [[nodiscard]] UnicodeString GetTabCaption(TVOZTabKey AKey) override;
    void ActivateTab(TVOZTabKey AKey, Integer ADirection) override;
    void EnumTabs(const TVOZTabEnumProc& AProc) override;

private:
    [[nodiscard]] TVOZLayoutTabbedGroup* Group() const
    {
        return static_cast<TVOZLayoutTabbedGroup*>(Owner());
    }
};
