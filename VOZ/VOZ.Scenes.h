#pragma once

// Scenes: the windows a skin defines (the main window, a playlist, an equalizer, a dockable panel). A scene
// is a skin form with a name to show, a binding object with the target pin "Visibility", a binding
// provider for the window's state services, its placement and monitor objects, and the state of its named
// layout items in the player's settings (section <scene>.Layout.<item>). The skin loader fills its
// published properties from the schema and its layout from the layout document. GUI thread only.

#include "VOZ.Bindings.h"
#include "VOZ.Bindings.Provider.h"
#include "VOZ.Forms.Impl.h"
#include "VOZ.Schema.h"

class TVOZScene;

// The monitor the scene's window is on, read only.
class TVOZSceneMonitor : public TVOZFormPersistent
{
    RTL_CLASS(TVOZSceneMonitor, TVOZFormPersistent)
public:
    using TVOZFormPersistent::TVOZFormPersistent;

    [[nodiscard]] Integer Top() const { return Bounds().Top; }
    [[nodiscard]] Integer Left() const { return Bounds().Left; }
    [[nodiscard]] Integer Height() const { return Bounds().Height(); }
    [[nodiscard]] Integer Width() const { return Bounds().Width(); }

private:
    [[nodiscard]] TRect Bounds() const;
};

// The placement settings a skin stores: the pin to the master form.
class TVOZScenePlacement : public TVOZFormPersistent
{
    RTL_CLASS(TVOZScenePlacement, TVOZFormPersistent)
public:
    using TVOZFormPersistent::TVOZFormPersistent;

    [[nodiscard]] TVOZFormMasterFormPin* PinnedToMaster() const { return Form()->MasterFormPin(); }
};

// Stores a scene placement as attributes: "margins", "value" (the side, 0..3) and
// "PreventExceedScreenEdges", only while pinned. Reading a "value" outside 0..3 leaves the pin alone.
class TVOZFormPlacementSchemaAdapter : public TVOZSchemaClassAdapter
{
    RTL_CLASS(TVOZFormPlacementSchemaAdapter, TVOZSchemaClassAdapter)
public:
    [[nodiscard]] TClass GetClass() const override;
    [[nodiscard]] bool IsStored(TObject* AObject) const override;
    void Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const override;
    void Save(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema, const UnicodeString& APath) const override;
};

using TVOZSceneEvent = TDelegate<void(TVOZScene* AScene)>;

// Process-wide switches of the scenes; the skin loader turns them off while it builds a skin.
struct TVOZSceneSwitches
{
    bool Animations = true;
    // Off, scenes keep their z-order until the top-most windows are refreshed.
    bool StayOnTop = true;
};
inline TVOZSceneSwitches VOZSceneSwitches;

class TVOZScene : public TImplements<TVOZForm, IVOZSchemaCustomStoring, IVOZSchemaDefaults, IVOZBindingProvider>
{
    RTL_CLASS(TVOZScene, TVOZForm)
public:
    TVOZScene() = default;
    ~TVOZScene() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TVOZBindings* Bindings() const noexcept { return FBindings; }
    [[nodiscard]] TVOZBindingProvider* Provider() const noexcept { return FProvider.get(); }
    [[nodiscard]] TVOZSceneMonitor* Monitor() const noexcept { return FMonitor; }
    [[nodiscard]] TVOZScenePlacement* Placement() const noexcept { return FPlacement; }

    [[nodiscard]] const UnicodeString& DisplayName() const noexcept { return FDisplayName; }
    // Refreshes the caption and tells OnDisplayNameChanged.
    void SetDisplayName(const UnicodeString& AValue);
    // DisplayName with its language references, else the "Actions" text of the name, else the name.
    [[nodiscard]] UnicodeString GetDisplayText() const;
    [[nodiscard]] bool RegisterInMenu() const noexcept { return FRegisterInMenu; }
    // Tells the engine's menu of scenes.
    void SetRegisterInMenu(bool AValue);
    // The provider's service of that name changed.
    void NotifyService(const UnicodeString& AName);
    // "Maximize", "State", "Pin" and "Visible".
    void NotifyWindowState();
    void SetName(const UnicodeString& NewName) override;

    // The scene whose layout holds AItem, or nullptr.
    [[nodiscard]] static TVOZScene* SceneOf(TVOZCustomVisualItem* AItem);

    // The schema's defaults.
    virtual void SetDefaults();
    // The bindings with their "Visibility" pin, then the provider.
    virtual void CreateBindings();

    // The layout's item states (section <Name>.Layout), then the window's placement; saving the reverse.
    void LoadPlacement(TZOLIniFile* AIni) override;
    void SavePlacement(TZOLIniFile* AIni) override;
    void UpdateShape(TVOZRenderBuffer* ABuffer) override;
    void PinChanged() override;
    void LockedChanged() override;
    void VisibleChanged() override;
    void ChangeDpi(Integer ANewDpi, const TRect* ASuggestedRect) override;

    // IVOZSchemaCustomStoring, IVOZSchemaDefaults
    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    // The "properties" element in its fixed order; placement, initial visibility and the menu only for a
    // scene whose placement the engine keeps.
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    [[nodiscard]] bool NeedsStoring() override { return true; }
    void ResetToDefaults() override { SetDefaults(); }

    // IVOZBindingProvider
    void EnumClients(const TVOZBindingClientEnumProc& AProc) override { FProvider->EnumClients(AProc); }
    void GetServiceNames(TZOLStringList* AList) override { FProvider->GetServiceNames(AList); }
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override
    {
        return FProvider->QueryService(APinName, AIID, AService);
    }
    void RegisterClient(IVOZBindingClient* AClient) override { FProvider->RegisterClient(AClient); }
    void UnregisterClient(IVOZBindingClient* AClient) override { FProvider->UnregisterClient(AClient); }

    TVOZSceneEvent OnDisplayNameChanged;

protected:
    void HandleNotification(WPARAM ACode, LPARAM AValue) override;
    void CreateWnd() override;
    void StayOnTopChanged() override;
    [[nodiscard]] bool AnimationsEnabled() override;
    void ApplyStayOnTop() override;
    void WndProc(TMessage& AMessage) override;

private:
    void UpdateCaption();
    void VisibilityPinChanged();

    TVOZBindings* FBindings = nullptr;
    TInterfacePtr<TVOZBindingProvider> FProvider;
    UnicodeString FDisplayName;
    TVOZSceneMonitor* FMonitor = nullptr;
    TVOZScenePlacement* FPlacement = nullptr;
    bool FRegisterInMenu = false;
};
