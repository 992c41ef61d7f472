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
    // Neither AutoHide nor a page of a tabbed group: the form state keeps its visibility.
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
