/*
 * Picks the scaling factor a skin is drawn at for a wanted DPI, and moves a skin's manifest,
 * languages and custom values between memory and their XML or ini form. The manifest holds the
 * supported factors and two switches; ChooseScale passes itself to SelectScaleFactor, which
 * returns a factor, the DPI to use and a reduced ratio. Loading resets the manifest and saving
 * removes what it does not write, so used objects and nodes can be used again. The localizations
 * own their files. The custom settings handle their own section first, then the base class passes
 * the same ini file to the providers.
 */
#include "VOZ.Skins.Settings.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.MUI.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.Format.h"
#include "RTL.Math.h"
#include "RTL.TypInfo.h"

#include <array>
#include <cstdlib>

RTL_REGISTER_CLASS(TVOZCustomLocalizations);
RTL_REGISTER_CLASS(TVOZCustomProviders);
RTL_REGISTER_CLASS(TVOZCustomSettings);

namespace {

// Indexed by the ordinal of TVOZScalingFactor, so order and count must match the enumeration:
// sf150 has ordinal 3 and gives 150. The values must also rise, because the searches for the
// lowest and highest factor compare ordinals only.
constexpr std::array<Integer, 13> Percents = {0, 100, 125, 150, 175, 200, 225, 250, 300, 350, 400, 450, 500};

constexpr const char16_t* SID = u"ID";
constexpr const char16_t* SAllowColoration = u"AllowColoration";
// The XML name differs from the published property, which is SupportedScaleFactors. Changing this
// text would make existing manifests read as having no factors.
constexpr const char16_t* SScaleFactors = u"ScaleFactors";
constexpr const char16_t* SInBetween = u"AutoAdjustForInBetweenScaleFactors";
constexpr const char16_t* SUnsupported = u"AutoAdjustForUnsupportedScaleFactors";
constexpr const char16_t* SCompatibilityMode = u"CompatibilityMode";
constexpr const char16_t* SCustomSection = u"custom";

[[noreturn]] void RaiseEmpty()
{
    throw EVOZException(u"VOZ: ScaleFactors is empty");
}

// An ordinal of the modes, or an engine version from 300 on; undefined for anything else.
TVOZCompatibilityMode CompatibilityModeFromNumber(Integer AValue)
{
    // One attribute holds both kinds of number, with 300 as the border. SaveToXML writes the
    // ordinal, so a manifest read with an engine version is saved with the mode's small number.
    if (AValue >= 300) return voCompatibilityModeFromVersion(AValue);
    if (AValue >= Integer(cmvFirst) && AValue <= Integer(cmvLatest)) return TVOZCompatibilityMode(AValue);
    return TVOZCompatibilityMode::cmvUndefined;
}

} // namespace

// ---- Scaling factors ----

Integer voScalingFactorPercent(TVOZScalingFactor AFactor)
{
    return Percents[size_t(AFactor)];
}

Integer voScalingFactorDPI(TVOZScalingFactor AFactor)
{
    // The division is exact: the percentages are multiples of 25, and each 25 percent is 24 dpi.
    // So 175 gives 168.
    return MulDiv(96, voScalingFactorPercent(AFactor), 100);
}

UnicodeString voScalingFactorToString(TVOZScalingFactor AFactor)
{
    return Format(u"%d%% / %d dpi", {voScalingFactorPercent(AFactor), voScalingFactorDPI(AFactor)});
}

TVOZScalingFactor voLowestScalingFactor(TVOZScalingFactors AFactors)
{
    for (Integer I = 0; I < Integer(Percents.size()); ++I)
        if (AFactors.Contains(TVOZScalingFactor(I))) return TVOZScalingFactor(I);
    // RaiseEmpty does not return, so no value is needed here.
    RaiseEmpty();
}

TVOZScalingFactor voHighestScalingFactor(TVOZScalingFactors AFactors)
{
    for (Integer I = Integer(Percents.size()) - 1; I >= 0; --I)
        if (AFactors.Contains(TVOZScalingFactor(I))) return TVOZScalingFactor(I);
    RaiseEmpty();
}

TVOZScaleSelection SelectScaleFactor(const TVOZSkinManifest* AManifest, Integer ATargetDPI,
                                     bool AForceScaling)
{
    const TVOZScalingFactors Supported = AManifest->SupportedScaleFactors();
    TVOZScaleSelection Result;
    // With no supported factors the factor stays sf100 and scaling stays on: a target of 144 gives
    // 144 / 96, reduced to 3 / 2.
    bool Scaling = true;
    if (!Supported.IsEmpty()) {
        const TVOZScalingFactor Lowest = voLowestScalingFactor(Supported);
        const TVOZScalingFactor Highest = voHighestScalingFactor(Supported);
        // Forcing matters only outside the supported range. If the highest factor is sf150 (144
        // dpi) and the target is 192, scaling gives 192 dpi and the ratio 4 / 3; without it the
        // result is 144 dpi and 1 / 1.
        const bool Unsupported = AForceScaling || AManifest->AutoAdjustForUnsupportedScaleFactors();
        if (ATargetDPI > voScalingFactorDPI(Highest)) {
            Result.Factor = Highest;
            Scaling = Unsupported;
        } else if (ATargetDPI < voScalingFactorDPI(Lowest)) {
            Result.Factor = Lowest;
            Scaling = Unsupported;
        } else {
            // With the switch on, the largest factor not above the target wins, so pictures are
            // never shrunk; with it off, the nearest wins. Take sf100 and sf150 with a target of
            // 120: on gives sf100, 120 dpi and 5 / 4. Off finds both 24 dpi away, and the strict
            // comparison keeps the lower, so the result is 96 dpi unscaled. A target of 130 with
            // it off gives 144.
            const bool InBetween = AManifest->AutoAdjustForInBetweenScaleFactors();
            Result.Factor = Lowest;
            for (Integer I = Integer(Lowest) + 1; I <= Integer(Highest); ++I) {
                const auto Factor = TVOZScalingFactor(I);
                if (!Supported.Contains(Factor)) continue;
                const Integer DPI = voScalingFactorDPI(Factor);
                if (InBetween ? DPI <= ATargetDPI
                              : std::abs(DPI - ATargetDPI) <
                                    std::abs(voScalingFactorDPI(Result.Factor) - ATargetDPI))
                    Result.Factor = Factor;
            }
            Scaling = InBetween;
        }
    }
    const Integer FactorDPI = voScalingFactorDPI(Result.Factor);
    // The window then takes the factor's own DPI instead of the one asked for, and the ratio stays
    // 1 / 1.
    if (!Scaling) {
        Result.EffectiveDPI = FactorDPI;
        return Result;
    }
    Result.EffectiveDPI = ATargetDPI;
    Result.Numerator = ATargetDPI;
    Result.Denominator = FactorDPI;
    // Divides out common divisors, starting again at 2 after each hit so that repeated ones are
    // found: 144 / 96 goes through 72 / 48, 36 / 24, 18 / 12 and 9 / 6 to 3 / 2. The loop ends
    // once the divisor passes the smaller number.
    for (Integer Divisor = 2; Divisor <= Result.Numerator && Divisor <= Result.Denominator;) {
        if (Result.Numerator % Divisor == 0 && Result.Denominator % Divisor == 0) {
            Result.Numerator /= Divisor;
            Result.Denominator /= Divisor;
            Divisor = 2;
        } else {
            ++Divisor;
        }
    }
    return Result;
}

// ---- TVOZSkinManifest ----

Integer TVOZSkinManifest::ChooseScale(Integer ADpi, Integer& ADisplayDpi, Integer& ARenderDpi,
                                      bool ACustom) const
{
    // The two output values are the reduced ratio and not real DPIs: for 192 dpi drawn from 144
    // they are 4 and 3. The DPI itself is the return value.
    const TVOZScaleSelection Selection = SelectScaleFactor(this, ADpi, ACustom);
    ADisplayDpi = Selection.Numerator;
    ARenderDpi = Selection.Denominator;
    return Selection.EffectiveDPI;
}

// The defaults given here repeat those in Reset and in the field initialisers, so they have to
// change together.
RTL_PUBLISH(TVOZSkinManifest)
{
    P.Property(u"ID", &TVOZSkinManifest::ID, &TVOZSkinManifest::SetID);
    P.Property(u"AllowColoration", &TVOZSkinManifest::AllowColoration, &TVOZSkinManifest::SetAllowColoration)
        .Default(true);
    P.Property(u"SupportedScaleFactors", &TVOZSkinManifest::SupportedScaleFactors,
               &TVOZSkinManifest::SetSupportedScaleFactors);
    P.Property(u"AutoAdjustForInBetweenScaleFactors", &TVOZSkinManifest::AutoAdjustForInBetweenScaleFactors,
               &TVOZSkinManifest::SetAutoAdjustForInBetweenScaleFactors)
        .Default(true);
    P.Property(u"AutoAdjustForUnsupportedScaleFactors",
               &TVOZSkinManifest::AutoAdjustForUnsupportedScaleFactors,
               &TVOZSkinManifest::SetAutoAdjustForUnsupportedScaleFactors)
        .Default(true);
    P.Property(u"CompatibilityMode", &TVOZSkinManifest::CompatibilityMode,
               &TVOZSkinManifest::SetCompatibilityMode)
        .Default(TVOZCompatibilityMode::cmvUndefined);
}

void TVOZSkinManifest::Assign(TPersistent* ASource)
{
    auto* Other = dynamic_cast<TVOZSkinManifest*>(ASource);
    // A source of another class, or null, is left to the base class. A new field has to be added
    // below as well as in Reset, LoadFromXML and SaveToXML.
    if (!Other) return inherited::Assign(ASource);
    FID = Other->FID;
    FAllowColoration = Other->FAllowColoration;
    FSupportedScaleFactors = Other->FSupportedScaleFactors;
    FAutoAdjustInBetween = Other->FAutoAdjustInBetween;
    FAutoAdjustUnsupported = Other->FAutoAdjustUnsupported;
    FCompatibilityMode = Other->FCompatibilityMode;
}

void TVOZSkinManifest::Reset()
{
    FID.clear();
    FAllowColoration = true;
    FSupportedScaleFactors = {};
    FAutoAdjustInBetween = true;
    FAutoAdjustUnsupported = true;
    FCompatibilityMode = TVOZCompatibilityMode::cmvUndefined;
}

void TVOZSkinManifest::LoadFromXML(TZOLXMLNode* ANode)
{
    Reset();
    const TZOLXMLAttributes* Attributes = ANode->Attributes();
    FID = Attributes->GetValue(SID);
    FAllowColoration = Attributes->GetValueAsBoolean(SAllowColoration, true);
    // An attribute that names no factor reads as none rather than failing the skin.
    try {
        // The factors are stored by the names of the enumeration, taken from its type information,
        // so renaming one changes what existing manifests mean.
        FSupportedScaleFactors = TVOZScalingFactors::FromBits(
            StringToSet(TypeInfo<TVOZScalingFactors>(), Attributes->GetValue(SScaleFactors)));
    } catch (const Exception&) {
        FSupportedScaleFactors = {};
    }
    FAutoAdjustInBetween = Attributes->GetValueAsBoolean(SInBetween, true);
    FAutoAdjustUnsupported = Attributes->GetValueAsBoolean(SUnsupported, true);
    FCompatibilityMode = CompatibilityModeFromNumber(Attributes->GetValueAsInteger(SCompatibilityMode, 0));
}

void TVOZSkinManifest::SaveToXML(TZOLXMLNode* ANode) const
{
    TZOLXMLAttributes* Attributes = ANode->Attributes();
    Attributes->SetValue(SID, FID);
    Attributes->SetValueAsBoolean(SAllowColoration, FAllowColoration);
    // The node may still carry the attribute from an earlier save, and leaving it there would
    // bring the old mode back on the next load.
    if (FCompatibilityMode != TVOZCompatibilityMode::cmvUndefined)
        Attributes->SetValueAsInteger(SCompatibilityMode, Integer(FCompatibilityMode));
    else
        Attributes->Remove(SCompatibilityMode);
    if (!FSupportedScaleFactors.IsEmpty()) {
        Attributes->SetValue(SScaleFactors,
                             SetToString(TypeInfo<TVOZScalingFactors>(), FSupportedScaleFactors.ToBits()));
        Attributes->SetValueAsBoolean(SInBetween, FAutoAdjustInBetween);
        Attributes->SetValueAsBoolean(SUnsupported, FAutoAdjustUnsupported);
    } else {
        // Both switches then load as true whatever they were. That changes no choice of scale, as
        // SelectScaleFactor does not read them while the set is empty.
        for (const char16_t* Name : {SScaleFactors, SInBetween, SUnsupported})
            Attributes->Remove(Name);
    }
}

// ---- TVOZCustomLocalizations ----

bool TVOZCustomLocalizations::TLess::operator()(const UnicodeString& A, const UnicodeString& B) const
{
    // The map takes both its order and its idea of equal names from this, so "English" and
    // "english" share one entry.
    return zoCompareStrings(A, B, true) < 0;
}

TVOZCustomLocalizations::~TVOZCustomLocalizations()
{
    Clear();
}

TZOLIniFile* TVOZCustomLocalizations::Add(const UnicodeString& AFileName)
{
    const UnicodeString Name = zoExtractFileNameWithoutExt(AFileName);
    // A new name gets a null slot, which delete accepts. For a known name the old file is freed,
    // so pointers to it from earlier calls must no longer be used.
    TZOLIniFile*& Slot = FItems[Name];
    delete Slot;
    Slot = TZOLIniFile::Create();
    return Slot;
}

void TVOZCustomLocalizations::Clear()
{
    // The map holds plain pointers, so emptying it alone would leak the files.
    for (auto& [Name, File] : FItems)
        delete File;
    FItems.clear();
    FDefaultName = u"english";
}

void TVOZCustomLocalizations::Assign(const TVOZCustomLocalizations* AOther)
{
    // Clearing first would otherwise free the very files that are to be copied.
    if (AOther == this) return;
    Clear();
    for (const auto& [Name, File] : AOther->FItems)
        Add(Name)->Assign(File);
    // This has to follow Clear, which sets the default name back to "english".
    FDefaultName = AOther->FDefaultName;
}

UnicodeString TVOZCustomLocalizations::Names(Integer AIndex) const
{
    // The index must lie between 0 and Count() - 1; it is not checked. Each call walks from the
    // start, in the same order as Items, so one index gives a name and its file as long as the map
    // is unchanged.
    auto It = FItems.begin();
    std::advance(It, AIndex);
    return It->first;
}

TZOLIniFile* TVOZCustomLocalizations::Items(Integer AIndex) const
{
    auto It = FItems.begin();
    std::advance(It, AIndex);
    return It->second;
}

bool TVOZCustomLocalizations::Find(const UnicodeString& AName, TZOLIniFile*& AFile) const
{
    const auto It = FItems.find(AName);
    // AFile is set on failure too, so a caller does not keep an old pointer.
    AFile = It == FItems.end() ? nullptr : It->second;
    return AFile != nullptr;
}

bool TVOZCustomLocalizations::FindCurrent(TZOLIniFile*& AFile) const
{
    // A language file called "German.lng" looks for "German". With no current name, or no file for
    // it, the default name is tried; if that fails too, the result is false and AFile null.
    const UnicodeString Current = zoExtractFileNameWithoutExt(LangFile()->GetShortFileName());
    return (!Current.empty() && Find(Current, AFile)) || Find(FDefaultName, AFile);
}

// ---- TVOZCustomProviders ----

void TVOZCustomProviders::ConfigLoad(TZOLIniFile* AConfig)
{
    for (Integer I = 0; I < Count(); ++I) {
        TInterfacePtr<IVOZConfigurableObject> Configurable;
        // Components without the interface are passed over. The pointer is declared inside the
        // loop, so none carries over from the previous component.
        if (Supports(Items(I), Configurable)) Configurable->ConfigLoad(AConfig);
    }
}

void TVOZCustomProviders::ConfigSave(TZOLIniFile* AConfig)
{
    for (Integer I = 0; I < Count(); ++I) {
        TInterfacePtr<IVOZConfigurableObject> Configurable;
        if (Supports(Items(I), Configurable)) Configurable->ConfigSave(AConfig);
    }
}

// ---- TVOZCustomSettings ----

TVOZCustomSettings::TVOZCustomSettings() : FValues(TZOLXMLAttributes::Create()) {}

TVOZCustomSettings::~TVOZCustomSettings()
{
    delete FValues;
}

void TVOZCustomSettings::ConfigLoad(TZOLIniFile* AConfig)
{
    // Names left from the skin loaded before must go. The values are filled before the base class
    // runs, so a provider that reads Values() while loading sees those of the new skin.
    FValues->Clear();
    AConfig->EnumKeys(SCustomSection, [&](const UnicodeString& AKey) {
        FValues->Add(AKey, AConfig->ReadString(SCustomSection, AKey, {}));
    });
    inherited::ConfigLoad(AConfig);
}

void TVOZCustomSettings::ConfigSave(TZOLIniFile* AConfig)
{
    // Emptying the section first drops names that are no longer in the list; writing alone would
    // leave them in the file. The providers save after this, so nothing they write is wiped by it.
    AConfig->DeleteSection(SCustomSection);
    for (Integer I = 0; I < FValues->Count(); ++I)
        AConfig->WriteString(SCustomSection, FValues->Items(I)->Name, FValues->Items(I)->Value);
    inherited::ConfigSave(AConfig);
}
