#pragma once

// Scenes: the windows a skin defines (the main window, a playlist, an equalizer, a dockable panel). A scene
// is a skin form with a name to show, a binding object with the target pin "Visibility", a binding
// provider for the window's state services, its placement and monitor objects, and the state of its named
// layout items in the player's settings (section <scene>.Layout.<item>). The skin loader fills its
// published properties from the schema and its layout from the layout document. GUI thread only.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Bindings.h"
#include "VOZ.Forms.Impl.h"
#include "VOZ.Schema.h"
#include "VOZ.Script.h"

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
    void Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema* ASchema,
              const UnicodeString& APath) const override;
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

class TVOZScene
    : public TImplements<TVOZForm, IVOZSchemaCustomStoring, IVOZSchemaDefaults, IVOZBindingProvider>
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

// ---- Binding services ----
//
// What skin controls read and do with their scene. Hints come from the language section "Actions" under
// "Form." and the service's name; a "%s" in them takes the scene's display text. The services keep no
// state: the scene tells its provider when the window's state changes.

// Holds the scene it serves.
class TVOZSceneBindingCustomService : public TInterfacedObject
{
    RTL_CLASS(TVOZSceneBindingCustomService, TInterfacedObject)
public:
    explicit TVOZSceneBindingCustomService(TVOZScene* AScene) : FScene(AScene) {}

    [[nodiscard]] TVOZScene* Scene() const noexcept { return FScene; }

private:
    TVOZScene* FScene;
};

// A Boolean state with an action, an enabled state and a hint, under the name it is registered with.
class TVOZSceneBindingCustomActionService
    : public TImplements<TVOZSceneBindingCustomService, IVOZBindingServiceHint, IVOZBindingServiceDataBoolean,
                         IVOZBindingServiceAccessibility, IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZSceneBindingCustomActionService, TVOZSceneBindingCustomService)
public:
    TVOZSceneBindingCustomActionService(TVOZScene* AScene, UnicodeString AName);

    [[nodiscard]] const UnicodeString& ServiceName() const noexcept { return FName; }

    // The action; nothing here.
    bool Execute() override { return true; }
    [[nodiscard]] bool GetEnabled() override { return true; }
    // GetActionText, formatted with the scene's display text when it holds "%s".
    [[nodiscard]] UnicodeString GetHint() override;
    // "Actions" "Form.<name>".
    [[nodiscard]] virtual UnicodeString GetActionText();

private:
    UnicodeString FName;
};

// The hint's "|"-separated part chosen by the value: the first while False, the second while True.
class TVOZSceneBindingStateHintService : public TVOZSceneBindingCustomActionService
{
    RTL_CLASS(TVOZSceneBindingStateHintService, TVOZSceneBindingCustomActionService)
public:
    using TVOZSceneBindingCustomActionService::TVOZSceneBindingCustomActionService;
    [[nodiscard]] UnicodeString GetActionText() override;
};

// The hint followed by " [", the part of message 17 chosen by the value, and "]".
class TVOZSceneBindingOnOffHintService : public TVOZSceneBindingCustomActionService
{
    RTL_CLASS(TVOZSceneBindingOnOffHintService, TVOZSceneBindingCustomActionService)
public:
    using TVOZSceneBindingCustomActionService::TVOZSceneBindingCustomActionService;
    [[nodiscard]] UnicodeString GetHint() override;
};

// "Docked": the property, toggled by the action; its hint is "Form.DockTo" with the on/off part.
class TVOZSceneBindingDockedService : public TImplements<TVOZBindingProviderBooleanPropertyBasedService,
                                                         IVOZBindingServiceHint, IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZSceneBindingDockedService, TVOZBindingProviderBooleanPropertyBasedService)
public:
    explicit TVOZSceneBindingDockedService(TVOZScene* AScene);

    bool Execute() override;
    [[nodiscard]] UnicodeString GetHint() override;

private:
    TVOZScene* FScene;
};

// "CurrentDPI": the window's pixels per inch in render pixels.
class TVOZSceneBindingCurrentDpiService
    : public TImplements<TVOZSceneBindingCustomService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZSceneBindingCurrentDpiService, TVOZSceneBindingCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] Integer GetValue() override;
};

// "IsLayered": the window is a layered window now.
class TVOZSceneBindingLayerStateService
    : public TImplements<TVOZSceneBindingCustomService, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS(TVOZSceneBindingLayerStateService, TVOZSceneBindingCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] bool GetValue() override;
};

// "MasterPort": 0 unless pinned to the master, else the pin's side + 1.
class TVOZSceneBindingMasterPortService
    : public TImplements<TVOZSceneBindingCustomService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZSceneBindingMasterPortService, TVOZSceneBindingCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] Integer GetValue() override;
};

// "State": 3 docked, 4 pinned, else normal 0, maximized 1, minimized 2, a toolbar 10 + its edge.
class TVOZSceneBindingStateService
    : public TImplements<TVOZSceneBindingCustomService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZSceneBindingStateService, TVOZSceneBindingCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] Integer GetValue() override;
};

// "Maximize": maximized; toggles maximized and normal; enabled while the window can be maximized.
class TVOZSceneBindingMaximizeService final : public TVOZSceneBindingStateHintService
{
    RTL_CLASS(TVOZSceneBindingMaximizeService, TVOZSceneBindingStateHintService)
public:
    explicit TVOZSceneBindingMaximizeService(TVOZScene* AScene);
    bool Execute() override;
    [[nodiscard]] bool GetEnabled() override;
    [[nodiscard]] bool GetValue() override;
};

// "StayOnTop": toggled by the action.
class TVOZSceneBindingStayOnTopService final : public TVOZSceneBindingOnOffHintService
{
    RTL_CLASS(TVOZSceneBindingStayOnTopService, TVOZSceneBindingOnOffHintService)
public:
    explicit TVOZSceneBindingStayOnTopService(TVOZScene* AScene);
    bool Execute() override;
    [[nodiscard]] bool GetValue() override;
};

// "Pin": a fixed toolbar; the action makes a fixed bar auto-hide and any other bar fixed; enabled while
// the window is a toolbar.
class TVOZSceneBindingToolBarPinService final : public TVOZSceneBindingOnOffHintService
{
    RTL_CLASS(TVOZSceneBindingToolBarPinService, TVOZSceneBindingOnOffHintService)
public:
    explicit TVOZSceneBindingToolBarPinService(TVOZScene* AScene);
    bool Execute() override;
    [[nodiscard]] bool GetEnabled() override;
    [[nodiscard]] bool GetValue() override;
};

// "Visible": the scene's Visible, toggled by the action.
class TVOZSceneBindingVisibilityService final : public TVOZSceneBindingStateHintService
{
    RTL_CLASS(TVOZSceneBindingVisibilityService, TVOZSceneBindingStateHintService)
public:
    explicit TVOZSceneBindingVisibilityService(TVOZScene* AScene);
    bool Execute() override;
    [[nodiscard]] bool GetValue() override;
};

// "NightMode" of the main scene: the application's effective dark mode.
class TVOZSceneNightModeService : public TImplements<TInterfacedObject, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS(TVOZSceneNightModeService, TInterfacedObject)
public:
    TVOZSceneNightModeService() = default;
    [[nodiscard]] bool GetValue() override;
};

// ---- Main scenes ----

// The player's main window: its stay-on-top and locked states are shared by every skin (keys
// <Name>.StayOnTop and <Name>.Locked of the section "shared").
class TVOZCustomMainScene : public TVOZScene
{
    RTL_CLASS(TVOZCustomMainScene, TVOZScene)
public:
    TVOZCustomMainScene();

    void LoadPlacement(TZOLIniFile* AIni) override;
    void SavePlacement(TZOLIniFile* AIni) override;
};

// Adds "NightMode" and the skin's OnLoaded script, run with the scene as sender once its placement has
// loaded.
class TVOZMainScene : public TVOZCustomMainScene
{
    RTL_CLASS(TVOZMainScene, TVOZCustomMainScene)
public:
    TVOZMainScene();
    void BeforeDestruction() override;

    [[nodiscard]] TVOZScript* OnLoaded() const noexcept { return FOnLoaded; }

    void CreateBindings() override;
    void SetDefaults() override;
    void LoadPlacement(TZOLIniFile* AIni) override;

protected:
    // Then "NightMode" is told.
    void UpdateColors() override;

private:
    TVOZScript* FOnLoaded;
};
