#pragma once

// The skin engine: one per process (VOZManager), made on first use. It holds the loaded skin's details,
// manifest, theme, fonts, localizations, custom providers and settings, knows every skin window, scene,
// control, layout and dock site, finds skin objects by name, loads and writes skins, keeps the per-skin
// settings file and broadcasts the engine notifications (VOZ_NOTIFY) to the skin windows.
//
// Lists. AllForms holds every live skin window (windows add and remove themselves); Forms the skin's
// scenes, in creation order, whose placement the engine stores; OwnedScenes the scenes it made and frees
// when the skin unloads; VisibleForms the windows shown now; DraggedForms those being dragged (while any
// is, a 100 ms timer places the docking arrow).
//
// Loading. LoadSkin hands the skin to a TVOZSkinLoader: the current skin's settings are stored, the
// engine unloads, fills itself from the skin, restores the new skin's settings and tells the windows
// (notifications 5, 6 and 10). SaveSkin writes the engine through a TVOZSkinBuilder.
//
// GUI thread only.

#include "VOZ.Forms.Base.h"
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.Settings.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Application.h"

#include <vector>

class TVOZLayout;
class TVOZManager;
class TVOZSkinFonts;
class TVOZSkinTheme;
class TZOLTimer;

using TVOZFindObjectEvent = TDelegate<TComponent*(const UnicodeString& AName)>;
using TVOZSceneClass = TClassOf<TVOZBaseForm>;

// The class a new engine's SceneClass starts with; the scene unit sets it.
inline TVOZSceneClass VOZDefaultSceneClass;

class TVOZManager final : public TImplements<TComponent, IZOLApplicationListener, IZOLLocalizationListener>
{
    RTL_CLASS(TVOZManager, TComponent)
public:
    TVOZManager();
    ~TVOZManager() override;
    void BeforeDestruction() override;

    // ---- Skin state ----
    [[nodiscard]] TVOZSkinDetails* Details() const noexcept { return FDetails; }
    // Carries the skin ID.
    [[nodiscard]] TVOZSkinManifest* Manifest() const noexcept { return FManifest; }
    [[nodiscard]] TVOZSkinTheme* Theme() const noexcept { return FTheme; }
    [[nodiscard]] TVOZSkinFonts* Fonts() const noexcept { return FFonts; }
    [[nodiscard]] TVOZCustomLocalizations* CustomLocalizations() const noexcept
    {
        return FCustomLocalizations;
    }
    [[nodiscard]] TVOZCustomProviders* CustomProviders() const noexcept { return FCustomProviders; }
    // Skin objects besides the providers that keep values in the skin's settings file; not owned.
    [[nodiscard]] TVOZCustomProviders* ConfigurableObjects() const noexcept { return FConfigurableObjects; }
    [[nodiscard]] TVOZCustomSettings* CustomSettings() const noexcept { return FCustomSettings; }
    [[nodiscard]] const TVOZSkinPackage& Package() const noexcept { return FPackage; }
    [[nodiscard]] bool Loaded() const noexcept { return FLoaded; }
    [[nodiscard]] bool Closing() const noexcept { return FClosing; }
    [[nodiscard]] const UnicodeString& SharedSettings() const noexcept { return FSharedSettings; }
    // Problems met while loading; raised at the end of the load.
    void AddError(const UnicodeString& AText);
    [[nodiscard]] TVOZCompatibilityMode GetCompatibilityMode() const;

    // ---- Windows ----
    [[nodiscard]] TVOZFormList* Forms() const noexcept { return FForms; }
    [[nodiscard]] TVOZFormList* AllForms() const noexcept { return FAllForms; }
    [[nodiscard]] TVOZFormList* VisibleForms() const noexcept { return FVisibleForms; }
    [[nodiscard]] TVOZFormList* DraggedForms() const noexcept { return FDraggedForms; }
    // The windows that are toolbars now.
    [[nodiscard]] TVOZFormList* Toolbars() const noexcept { return FToolbars; }
    [[nodiscard]] TComponentList* OwnedScenes() const noexcept { return FOwnedScenes; }
    void AddForm(TVOZBaseForm* AForm);
    void RemoveForm(TVOZBaseForm* AForm);
    // Into VisibleForms while the window's effective visibility is set, out of it otherwise.
    void SetFormVisible(TVOZBaseForm* AForm);
    [[nodiscard]] Integer SceneCount() const { return FAllForms->Count(); }
    [[nodiscard]] TVOZBaseForm* GetScene(Integer AIndex) const { return FAllForms->GetItem(AIndex); }
    // The first of Forms, or nullptr.
    [[nodiscard]] TVOZBaseForm* MainForm() const;
    // A new scene of AClass (SceneClass when none) without owner, named AName, in OwnedScenes and Forms.
    TVOZBaseForm* CreateScene(const UnicodeString& AName, TVOZSceneClass AClass = nullptr);
    // The class CreateScene makes; VOZDefaultSceneClass at first.
    TVOZSceneClass SceneClass = VOZDefaultSceneClass;
    // Told when a scene joins or leaves the menu of scenes.
    TNotifyEvent OnScenesMenuChanged;

    // ---- Layouts, controls, providers ----
    void RegisterLayout(TVOZLayout* ALayout);
    void UnregisterLayout(TVOZLayout* ALayout);
    [[nodiscard]] const std::vector<TVOZLayout*>& Layouts() const noexcept { return FLayouts; }
    // Owned by the engine from now on.
    void RegisterControl(TComponent* AControl);
    // By name ignoring ASCII case.
    [[nodiscard]] TComponent* FindControl(const UnicodeString& AName) const;
    [[nodiscard]] TComponentList* Controls() const noexcept { return FControls; }
    // A provider of AClass without owner, named AName, in CustomProviders.
    TComponent* CreateProvider(const UnicodeString& AName, TClassOf<TComponent> AClass);

    // ---- Dock sites ----
    void RegisterDockSite(IVOZDockSite* ASite);
    void UnregisterDockSite(IVOZDockSite* ASite);
    // The first registered site that is meant for AForm and accepts it.
    [[nodiscard]] bool FindDockSite(TVOZBaseForm* AForm, TInterfacePtr<IVOZDockSite>& ASite) const;
    // Every site that accepts AForm and whose host is Visible; only AHost's when given.
    void EnumDockSites(TVOZBaseForm* AForm, std::vector<TInterfacePtr<IVOZDockSite>>& AList,
                       TVOZBaseForm* AHost) const;
    // In registration order.
    [[nodiscard]] const std::vector<TInterfacePtr<IVOZDockSite>>& DockSites() const noexcept
    {
        return FDockSites;
    }
    // The dragged window under the pointer at the docking arrow's last tick, or nullptr.
    [[nodiscard]] TVOZBaseForm* ArrowForm() const noexcept { return FArrowForm; }

    // ---- Names ----
    // The first of: the engine's own components, the global providers, the main form's components, the
    // custom providers, Forms, the layout items, OnFindObject.
    [[nodiscard]] TComponent* FindObject(const UnicodeString& AName) const;
    // ABaseName, else with 1, 2, 3 ... appended: a name FindObject does not find.
    [[nodiscard]] UnicodeString GenerateName(const UnicodeString& ABaseName) const;
    // From the class's short name.
    [[nodiscard]] UnicodeString GenerateName(TClass AClass) const;
    TVOZFindObjectEvent OnFindObject;

    // ---- Loading and saving ----
    // Nothing when APackage is the loaded one, with the same full-path hash; else the skin is read from
    // the package's file.
    void LoadSkin(const TVOZSkinPackage& APackage);
    // The editor's skin, under the default package. Problems with bindings go to VOZErrorHandler when
    // one is installed; other failures raise.
    void LoadSkin(TVOZSkin* ASkin);
    // Writes every file of the current state through the skin's resources.
    void SaveSkin(TVOZSkin* ASkin);
    [[nodiscard]] bool IsLoaded() const noexcept { return FLoaded; }
    // Unloads the skin.
    void Close();
    // An empty event stops the progress of loading and saving.
    void SetOnProgress(const TZOLProgressEvent& AEvent) { OnProgress = AEvent; }
    // Whose owned components (recursively) are checked for broken bindings: the main form.
    [[nodiscard]] TComponent* ComponentRoot() const { return MainForm(); }
    TZOLProgressEvent OnProgress;

    // The steps that loading is made of, for the loader.
    // The package loaded now and the hash of its full path (0 for the default package).
    void SetPackage(const TVOZSkinPackage& APackage, Integer AHash);
    [[nodiscard]] static Integer PackageHash(const TVOZSkinPackage& APackage);
    // Loaded := false, notification 9, every control told that an update begins.
    void BeginUnload();
    // Empties the skin state; unless Closing, the global providers and the controls get their defaults.
    void ClearSkin();
    // The loaded skin's settings into its settings file.
    void StoreSettings();
    // The new skin's settings from its settings file.
    void RestoreSettings();
    // Windows made, controls told, Loaded, notifications 5, 6 and 10, the shared controls' hook queued;
    // then ErrorText raised.
    void FinishLoading();
    // Queues on the main thread the skin-applied hook of every shared control.
    void PostSkinApplied();

    // ---- Notifications ----
    // VOZ_NOTIFY to every window of Forms, the last first, unless the engine or the application is
    // being destroyed.
    void Broadcast(WPARAM ACode, LPARAM AValue, bool APost);
    // The localization for the current language is merged into the language texts; notification 3.
    void ApplyLocalization();

    // ---- Skin options ----
    // A hidden auto-hide toolbar shows its float arrow at once (else it comes back after a second at its
    // edge).
    bool FloatArrow = false;
    // Auto-hide toolbars come back even over a full-screen application.
    bool FullScreenOverride = false;
    // TVOZFormAlphaBlendAnimation's options bits, and the translucency level in percent.
    Byte TransparencyOptions = 0;
    Integer TransparencyLevel = 100;
    // The DPI every scaling window takes instead of its monitor's; 0 for none.
    Integer ScalingOverride = 0;
    // Skin windows are layered (per-pixel alpha); off, they are cut to their pictures' opaque half.
    bool LayeredWindows = true;
    // Popup menu items draw their background into a buffer first, so translucent textures keep their alpha.
    bool DrawMenuBackgrounds = false;
    // The DPI a window, menu or hint at ADpi is drawn at: ScalingOverride when set.
    [[nodiscard]] Integer TargetDpi(Integer ADpi) const
    {
        return ScalingOverride != 0 ? ScalingOverride : ADpi;
    }
    // Every skin window shows anew with the new setting.
    void SetLayeredWindows(bool AValue);

    // ---- Appearance ----
    [[nodiscard]] Integer ScalePercent() const noexcept { return FScalePercent; }
    void SetScalePercent(Integer AValue) { FScalePercent = AValue; }
    // The font height for the DPI 96 x ScalePercent / 100.
    void ScaleFont(TFont* AFont) const;
    // When the manifest allows coloration: the colour schema to the theme and every window.
    void ApplyColoration();

    // IZOLApplicationListener, IZOLLocalizationListener
    void Changed(Byte AChanges) override;
    void LangChanged() override;

protected:
    // A skin window's name is taken too.
    void ValidateRename(TComponent* AComponent, UnicodeStringView CurName,
                        UnicodeStringView NewName) override;

private:
    // The engine or the application is being destroyed.
    [[nodiscard]] bool IsDestroying() const;
    void ApplicationActivated(TObject*);
    void ApplicationDeactivated(TObject*);
    void DraggedFormsChanged(TObject*);
    void DockingArrowTimer(TObject*);
    void RunSkinAppliedHooks();

    TVOZSkinDetails* FDetails;
    TVOZSkinManifest* FManifest;
    TVOZSkinTheme* FTheme;
    TVOZSkinFonts* FFonts;
    TVOZCustomLocalizations* FCustomLocalizations;
    TVOZCustomProviders* FCustomProviders;
    TVOZCustomProviders* FConfigurableObjects;
    TVOZCustomSettings* FCustomSettings;
    TVOZFormList* FForms;
    TComponentList* FOwnedScenes;
    TVOZFormList* FVisibleForms;
    TVOZFormList* FAllForms;
    TVOZFormList* FDraggedForms;
    TVOZFormList* FToolbars;
    TComponentList* FControls;
    std::vector<TInterfacePtr<IVOZDockSite>> FDockSites;
    std::vector<TVOZLayout*> FLayouts;
    TVOZSkinPackage FPackage;
    Integer FPackageHash = 0;
    bool FLoaded = false;
    bool FClosing = false;
    UnicodeString FSharedSettings;
    UnicodeString FErrorText;
    Integer FScalePercent = 100;
    TZOLTimer* FDockingArrowTimer = nullptr;
    TVOZBaseForm* FArrowForm = nullptr;
};

// The engine, made on first use and freed when the program ends.
[[nodiscard]] TVOZManager* VOZManager();
// Whether the engine exists, without making it.
[[nodiscard]] bool VOZManagerAssigned();
// Frees the engine (tests start afresh with it).
void VOZManagerFree();
