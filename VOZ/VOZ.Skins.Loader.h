#pragma once

// Turns a skin (a package file, or the editor's skin object) into the engine's live state: old packages
// are raised to the current version and re-saved, the "Schema" document fills the manifest, variables,
// custom settings, localizations, theme, scenes and custom providers, every window loads its layout,
// references are resolved, and the skin's saved settings come back. One loader serves one load.
//
// While it runs the application is in its modal state and three process-wide switches are off: the
// font repository's refresh after each skin font (TVOZSkinFonts::RefreshRepository, refreshed once here
// instead), the scenes' animations and the scenes' top-most ordering (VOZSceneSwitches; the z-order is
// refreshed once at the end).
//
// The "Schema" document comes from anywhere: a "provider" element makes only a creatable component class
// that is a binding provider and not a control; other classes are skipped and told to the error handler.
// A chain of masters that loops ends with its forms loaded without master.

#include "VOZ.Skins.Manager.h"

#include "ZOL.UI.Application.h"

#include <functional>
#include <memory>

class TVOZBaseForm;
class TVOZGluedForms;
class TVOZManager;
class TVOZSchema;
class TZOLIniFile;
class TZOLProgressCalculator;
class TZOLXMLNode;

// Told once a skin has loaded.
inline constexpr UINT VOZ_CORE_SKINLOADED = 8207;

// Hands a message to the player core; the core installs it (the editor has none).
using TVOZCoreMessageHook = std::function<void(UINT AMessage, WPARAM AWParam, LPARAM ALParam)>;
inline TVOZCoreMessageHook VOZCoreMessageHook;

class TVOZSkinLoader : public TObject
{
    RTL_CLASS(TVOZSkinLoader, TObject)
public:
    explicit TVOZSkinLoader(TVOZManager* AManager);
    ~TVOZSkinLoader() override;
    TVOZSkinLoader(const TVOZSkinLoader&) = delete;
    TVOZSkinLoader& operator=(const TVOZSkinLoader&) = delete;

    // Reads the package, converts it to the current version (EVOZUnsupportedVersion with the version read
    // when it cannot be), re-saves an older one in the current format with its backup, and loads it. An
    // error's message starts with the package's file name.
    void LoadFromFile(const TVOZSkinPackage& APackage);
    // The editor's skin, under the default package.
    void LoadFromSkin(TVOZSkin* ASkin);
    // What both share: the skin's schema and files into the engine, in four stages of progress.
    void LoadSkin(TVOZSkin* ASkin);

    [[nodiscard]] TVOZManager* Manager() const noexcept { return FManager; }

private:
    void LoadPackage(const TVOZSkinPackage& APackage);

    struct TSwitches
    {
        bool FontRefresh;
        bool Animations;
        bool StayOnTop;
    };

    void Begin();
    // With ASucceeded the new skin's settings are restored and the glued windows put back; the engine
    // finishes either way and the modal state and switches end even when finishing raises.
    void End(bool ASucceeded);
    template <class F> void Run(F&& ALoad);

    void LoadVariables(TZOLXMLNode* ARoot);
    void LoadLocalizations(TVOZSkin* ASkin, TZOLXMLNode* ARoot);
    void LoadForms(TZOLXMLNode* ARoot, TVOZSchema* ASchema);
    void LoadForm(TZOLXMLNode* ANode, TVOZBaseForm* AMaster, TVOZSchema* ASchema);
    void LoadProviders(TZOLXMLNode* ARoot, TVOZSchema* ASchema);
    void LoadLayouts(TVOZSchema* ASchema);
    // The package's settings file, opened on first use.
    [[nodiscard]] TZOLIniFile* SettingsFile();

    TVOZManager* FManager;
    std::unique_ptr<TZOLProgressCalculator> FProgress;
    std::unique_ptr<TZOLIniFile> FSettingsFile;
    std::unique_ptr<TVOZGluedForms> FGluedForms;
    TZOLModalWindowList FModalWindows;
    TSwitches FSavedSwitches{};
};
