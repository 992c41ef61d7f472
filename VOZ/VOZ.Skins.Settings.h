#pragma once

// The settings a skin carries besides its forms: the scaling factors it is drawn for and the manifest
// (identity, colouring, supported scale factors, compatibility mode), the localizations (one settings
// file per language), and the lists of custom providers and custom settings whose values the player keeps
// per skin. The engine's manager owns one of each and reloads them with every skin.

#include "VOZ.Types.h"
#include "ZOL.Collections.h"

#include "RTL.Classes.h"
#include "RTL.Sets.h"

#include <map>

class TZOLIniFile;
class TZOLStringList;
class TZOLXMLAttributes;
class TZOLXMLNode;

// ---- Scaling factors ----

RTL_ENUM(TVOZScalingFactor, sfAuto, sf100, sf125, sf150, sf175, sf200, sf225, sf250, sf300, sf350, sf400,
         sf450, sf500);
using TVOZScalingFactors = TSet<TVOZScalingFactor>;

// 100 .. 500; 0 for sfAuto.
[[nodiscard]] Integer voScalingFactorPercent(TVOZScalingFactor AFactor);
// 96 x percent / 100: 96 .. 480; 0 for sfAuto.
[[nodiscard]] Integer voScalingFactorDPI(TVOZScalingFactor AFactor);
// "150% / 144 dpi".
[[nodiscard]] UnicodeString voScalingFactorToString(TVOZScalingFactor AFactor);
// Raise EVOZException "VOZ: ScaleFactors is empty" for an empty set.
[[nodiscard]] TVOZScalingFactor voLowestScalingFactor(TVOZScalingFactors AFactors);
[[nodiscard]] TVOZScalingFactor voHighestScalingFactor(TVOZScalingFactors AFactors);

// ---- Manifest ----

class TVOZSkinManifest;

// The factor a skin draws at for a target DPI, and the ratio that scales its images from the factor's
// DPI to the effective one.
struct TVOZScaleSelection
{
    TVOZScalingFactor Factor = TVOZScalingFactor::sf100;
    Integer EffectiveDPI = 96;
    Integer Numerator = 1;
    Integer Denominator = 1;
};

[[nodiscard]] TVOZScaleSelection SelectScaleFactor(const TVOZSkinManifest* AManifest, Integer ATargetDPI,
                                                   bool AForceScaling);

class TVOZSkinManifest : public TPersistent
{
    RTL_CLASS(TVOZSkinManifest, TPersistent)
public:
    TVOZSkinManifest() = default;

    void Assign(TPersistent* ASource) override;
    void Reset();
    // The attributes of the manifest element; a missing one takes its default.
    void LoadFromXML(TZOLXMLNode* ANode);
    // "ID" and "AllowColoration" always; "CompatibilityMode" (the mode's ordinal) unless undefined; the
    // factors and the two adjusting switches only with factors. What is not written is removed.
    void SaveToXML(TZOLXMLNode* ANode) const;
    // The DPI a window asking for ADpi takes, through SelectScaleFactor; the picture is drawn at
    // ADisplayDpi / ARenderDpi of it (1 / 1 unscaled). ACustom (a DPI the user chose) scales past the
    // supported factors even without AutoAdjustForUnsupportedScaleFactors.
    [[nodiscard]] Integer ChooseScale(Integer ADpi, Integer& ADisplayDpi, Integer& ARenderDpi, bool ACustom) const;

    // Published
    [[nodiscard]] const UnicodeString& ID() const noexcept { return FID; }
    void SetID(const UnicodeString& AValue) { FID = AValue; }
    [[nodiscard]] bool AllowColoration() const noexcept { return FAllowColoration; }
    void SetAllowColoration(bool AValue) { FAllowColoration = AValue; }
    [[nodiscard]] TVOZScalingFactors SupportedScaleFactors() const noexcept { return FSupportedScaleFactors; }
    void SetSupportedScaleFactors(TVOZScalingFactors AValue) { FSupportedScaleFactors = AValue; }
    [[nodiscard]] bool AutoAdjustForInBetweenScaleFactors() const noexcept { return FAutoAdjustInBetween; }
    void SetAutoAdjustForInBetweenScaleFactors(bool AValue) { FAutoAdjustInBetween = AValue; }
    [[nodiscard]] bool AutoAdjustForUnsupportedScaleFactors() const noexcept
    {
        return FAutoAdjustUnsupported;
    }
    void SetAutoAdjustForUnsupportedScaleFactors(bool AValue) { FAutoAdjustUnsupported = AValue; }
    [[nodiscard]] TVOZCompatibilityMode CompatibilityMode() const noexcept { return FCompatibilityMode; }
    void SetCompatibilityMode(TVOZCompatibilityMode AValue) { FCompatibilityMode = AValue; }

private:
    UnicodeString FID;
    bool FAllowColoration = true;
    TVOZScalingFactors FSupportedScaleFactors;
    bool FAutoAdjustInBetween = true;
    bool FAutoAdjustUnsupported = true;
    TVOZCompatibilityMode FCompatibilityMode = TVOZCompatibilityMode::cmvUndefined;
};

// ---- Localizations ----

// One settings file in memory per language, by the file name without its extension, ignoring case.
class TVOZCustomLocalizations : public TObject
{
    RTL_CLASS(TVOZCustomLocalizations, TObject)
public:
    TVOZCustomLocalizations() = default;
    ~TVOZCustomLocalizations() override;
    TVOZCustomLocalizations(const TVOZCustomLocalizations&) = delete;
    TVOZCustomLocalizations& operator=(const TVOZCustomLocalizations&) = delete;

    // A new, empty file under the file name without its extension, replacing one of that name.
    TZOLIniFile* Add(const UnicodeString& AFileName);
    // Frees every file; the default becomes "english".
    void Clear();
    // Copies every file's content and the default name.
    void Assign(const TVOZCustomLocalizations* AOther);

    [[nodiscard]] Integer Count() const noexcept { return Integer(FItems.size()); }
    // In name order.
    [[nodiscard]] UnicodeString Names(Integer AIndex) const;
    [[nodiscard]] TZOLIniFile* Items(Integer AIndex) const;
    bool Find(const UnicodeString& AName, TZOLIniFile*& AFile) const;
    // The file of the application's current language, else that of the default language.
    bool FindCurrent(TZOLIniFile*& AFile) const;

    [[nodiscard]] const UnicodeString& DefaultName() const noexcept { return FDefaultName; }
    void SetDefaultName(const UnicodeString& AValue) { FDefaultName = AValue; }

private:
    struct TLess
    {
        bool operator()(const UnicodeString& A, const UnicodeString& B) const;
    };
    std::map<UnicodeString, TZOLIniFile*, TLess> FItems;
    UnicodeString FDefaultName = u"english";
};

// ---- Custom providers and settings ----

// A skin object that keeps values in the skin's settings file.
struct IVOZConfigurableObject : public IInterface
{
    RTL_INTERFACE(IVOZConfigurableObject, IInterface, "{7D3A0C52-E9B4-4F61-8C27-5A1E6B9D40F3}")
    virtual void ConfigLoad(TZOLIniFile* AConfig) = 0;
    virtual void ConfigSave(TZOLIniFile* AConfig) = 0;
};

// The skin's custom providers, not owned.
class TVOZCustomProviders : public TZOLComponentList
{
    RTL_CLASS(TVOZCustomProviders, TZOLComponentList)
public:
    TVOZCustomProviders() : TZOLComponentList(false) {}

    // Passed to every component that implements IVOZConfigurableObject.
    virtual void ConfigLoad(TZOLIniFile* AConfig);
    virtual void ConfigSave(TZOLIniFile* AConfig);
};

// Name-value pairs kept in the section "custom".
class TVOZCustomSettings : public TVOZCustomProviders
{
    RTL_CLASS(TVOZCustomSettings, TVOZCustomProviders)
public:
    TVOZCustomSettings();
    ~TVOZCustomSettings() override;

    [[nodiscard]] TZOLXMLAttributes* Values() const noexcept { return FValues; }

    void ConfigLoad(TZOLIniFile* AConfig) override;
    void ConfigSave(TZOLIniFile* AConfig) override;

private:
    TZOLXMLAttributes* FValues;
};
