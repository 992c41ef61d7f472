#pragma once

// Writes the engine's live state into a skin: details, fonts, the "Schema" document (theme, variables,
// scenes, custom providers, localizations, "target" and the manifest with the skin ID) and every window's
// layout file. The skin's resources decide whether files are written compact (Optimized) or readable.
//
// The skin ID is the MD5 of the image, image set, XML and script files, fed in the order of their file
// names. That order folds letter case by Unicode's simple case folding and then compares code units, so
// that it is the same under every locale: the per-skin settings hang on the ID.

#include "VOZ.Skins.h"

#include <memory>

class TVOZManager;
class TVOZSchema;
class TZOLProgressCalculator;
class TZOLXMLNode;

class TVOZSkinBuilder : public TObject
{
    RTL_CLASS(TVOZSkinBuilder, TObject)
public:
    explicit TVOZSkinBuilder(TVOZManager* AManager);
    ~TVOZSkinBuilder() override;
    TVOZSkinBuilder(const TVOZSkinBuilder&) = delete;
    TVOZSkinBuilder& operator=(const TVOZSkinBuilder&) = delete;

    // Raises EInvalidOperation for a scene that cannot be stored and the typed form's error for a
    // variable it cannot write; the skin is then partly written.
    void Build(TVOZSkin* ASkin);
    // 32 lower-case hex digits.
    [[nodiscard]] static UnicodeString ComputeID(const TVOZSkinFiles* AFiles);

    [[nodiscard]] TVOZManager* Manager() const noexcept { return FManager; }
    Integer TargetVersion = VOZCurrentSkinVersion;

private:
    void BuildSchema(TZOLXMLNode* ARoot, TVOZSkin* ASkin, TVOZSchema* ASchema);
    void SaveVariables(TZOLXMLNode* ARoot);
    void SaveForms(TZOLXMLNode* ARoot, TVOZSchema* ASchema);
    void SaveProviders(TZOLXMLNode* ARoot, TVOZSchema* ASchema);
    void SaveLocalizations(TZOLXMLNode* ARoot, TVOZSkin* ASkin);
    void SaveLayouts(TVOZSchema* ASchema);

    TVOZManager* FManager;
    std::unique_ptr<TZOLProgressCalculator> FProgress;
};
