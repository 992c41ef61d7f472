#pragma once

// What the editor's project manager asks of the skin engine: the engine holds the skin being edited,
// takes a freshly read skin to show and writes its current state into a fresh one. The engine's manager
// implements it; tests hand the project manager a stand-in.

#include "ZOL.Classes.h"

#include "RTL.Interfaces.h"

class TComponent;
class TVOZSkin;
class TVOZSkinManifest;

struct IVOZSkinEngine : public IInterface
{
    RTL_INTERFACE(IVOZSkinEngine, IInterface, "{5C3E1F0A-7B2D-4E69-9A41-8D6B2C0E7F35}")
    // Unloads the current skin and makes the engine's objects from the skin's files. Problems with
    // bindings go to VOZErrorHandler when one is installed; other failures raise.
    virtual void LoadSkin(TVOZSkin* ASkin) = 0;
    // Writes every file of the current state through the skin's resources (their Save).
    virtual void SaveSkin(TVOZSkin* ASkin) = 0;
    // True between a successful load and the next unload.
    [[nodiscard]] virtual bool IsLoaded() = 0;
    // Unloads the skin.
    virtual void Close() = 0;
    // Hears the progress of loading and saving; an empty event stops it.
    virtual void SetOnProgress(const TZOLProgressEvent& AEvent) = 0;
    // The current skin's manifest, owned by the engine.
    [[nodiscard]] virtual TVOZSkinManifest* Manifest() = 0;
    // Whose owned components (recursively) are checked for broken bindings; nullptr for none.
    [[nodiscard]] virtual TComponent* ComponentRoot() = 0;
};
