/*
 * Checks how skins choose a scale factor, store their manifest in XML and carry localizations and
 * custom settings. The manifest tests write to a node and read it back, and they reuse one node or
 * manifest so that leftovers from an earlier step would show. The settings tests do the same
 * through an in-memory ini file, which also reaches those added components that can be configured.
 * The expected values fix the stored format as well as the behaviour, so changing a name or an
 * ordinal here means changing what saved skins look like.
 */
#include "VOZ.Skins.Settings.h"

#include "VOZTestSkins.h"

#include "ZOL.Classes.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.MUI.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using enum TVOZScalingFactor;

TEST(ScalingFactors, PercentagesDPIsAndTexts)
{
    // Indexed by the factor's ordinal, so a factor inserted into the enum needs an entry at the
    // same place. Each value is 96 times the percentage: 150% gives 144 and 500% gives 480.
    const Integer DPIs[] = {0, 96, 120, 144, 168, 192, 216, 240, 288, 336, 384, 432, 480};
    for (Integer I = 0; I <= Integer(sf500); ++I)
        EXPECT_EQ(voScalingFactorDPI(TVOZScalingFactor(I)), DPIs[I]);
    EXPECT_EQ(voScalingFactorToString(sf150), u"150% / 144 dpi");
    EXPECT_EQ(voScalingFactorPercent(sfAuto), 0);
    EXPECT_EQ(voLowestScalingFactor({sf200, sf125, sf300}), sf125);
    EXPECT_EQ(voHighestScalingFactor({sf200, sf125, sf300}), sf300);
    // An empty set has no lowest or highest member, and the answer is an exception, not sfAuto.
    ExpectRaises<EVOZException>([] { (void)voLowestScalingFactor({}); }, u"VOZ: ScaleFactors is empty");
    ExpectRaises<EVOZException>([] { (void)voHighestScalingFactor({}); }, u"VOZ: ScaleFactors is empty");
}

TEST(ScalingFactors, SelectScaleFactor)
{
    struct TCase
    {
        TVOZScalingFactors Supported;
        bool InBetween;
        bool Unsupported;
        // Scales to the target even where Unsupported is false.
        bool Force;
        Integer Target;
        TVOZScalingFactor Factor;
        // Numerator and Denominator are the effective DPI over the DPI of the chosen factor, in
        // lowest terms.
        Integer Effective, Numerator, Denominator;
    };
    // With InBetween on, a target between two factors takes the lower one and scales it up: 180
    // takes sf150 and 180/144 = 5/4. With it off, the nearest factor is used unscaled: 180 is 12
    // from 192 but 36 from 144, so sf200 wins, while 144 lies 48 from both 96 and 192 and the tie
    // goes to sf100. Outside the range, 480 stays at 192 unless Unsupported or Force is set, which
    // gives 480/192 = 5/2. An empty set counts as sf100 and scales to 120 although all flags are
    // off.
    const TCase Cases[] = {
        {{sf100, sf200}, true, true, false, 144, sf100, 144, 3, 2},
        {{sf100, sf200}, false, true, false, 144, sf100, 96, 1, 1},
        {{sf100, sf200}, true, false, false, 480, sf200, 192, 1, 1},
        {{sf100, sf200}, true, false, true, 480, sf200, 480, 5, 2},
        {{sf100, sf200}, true, true, false, 480, sf200, 480, 5, 2},
        {{sf150, sf200}, true, false, false, 96, sf150, 144, 1, 1},
        {{sf100, sf150, sf200}, false, true, false, 180, sf200, 192, 1, 1},
        {{sf100, sf150, sf200}, true, true, false, 180, sf150, 180, 5, 4},
        {{sf100, sf200}, true, true, false, 192, sf200, 192, 1, 1},
        {{}, false, false, false, 120, sf100, 120, 5, 4},
    };
    const std::unique_ptr<TVOZSkinManifest> Manifest(TVOZSkinManifest::Create());
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Target);
        // The manifest is shared by all cases, so each one must set all three properties or it
        // would inherit them from the case before.
        Manifest->SetSupportedScaleFactors(Case.Supported);
        Manifest->SetAutoAdjustForInBetweenScaleFactors(Case.InBetween);
        Manifest->SetAutoAdjustForUnsupportedScaleFactors(Case.Unsupported);
        const TVOZScaleSelection Selection = SelectScaleFactor(Manifest.get(), Case.Target, Case.Force);
        EXPECT_EQ(Selection.Factor, Case.Factor);
        EXPECT_EQ(Selection.EffectiveDPI, Case.Effective);
        EXPECT_EQ(Selection.Numerator, Case.Numerator);
        EXPECT_EQ(Selection.Denominator, Case.Denominator);
    }
}

TEST(SkinManifest, WritesOnlyWhatItHasAndRemovesTheRest)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Node = Document->Add(u"skin");
    const std::unique_ptr<TVOZSkinManifest> Manifest(TVOZSkinManifest::Create());
    Manifest->SetID(u"{1234}");
    Manifest->SetSupportedScaleFactors({sf100, sf200});
    Manifest->SetAutoAdjustForUnsupportedScaleFactors(false);
    Manifest->SetCompatibilityMode(TVOZCompatibilityMode::cmv450);
    Manifest->SaveToXML(Node);
    EXPECT_EQ(Node->Attributes()->GetValue(u"ID"), u"{1234}");
    EXPECT_EQ(Node->Attributes()->GetValue(u"ScaleFactors"), u"sf100,sf200");
    // The mode is stored as its ordinal, not as its version number: cmv450 is 4.
    EXPECT_EQ(Node->Attributes()->GetValue(u"CompatibilityMode"), u"4");

    const std::unique_ptr<TVOZSkinManifest> Back(TVOZSkinManifest::Create());
    Back->LoadFromXML(Node);
    EXPECT_EQ(Back->ID(), u"{1234}");
    EXPECT_EQ(Back->SupportedScaleFactors(), (TVOZScalingFactors{sf100, sf200}));
    // Never set above, so this is the default surviving the round trip.
    EXPECT_TRUE(Back->AutoAdjustForInBetweenScaleFactors());
    EXPECT_FALSE(Back->AutoAdjustForUnsupportedScaleFactors());
    EXPECT_EQ(Back->CompatibilityMode(), TVOZCompatibilityMode::cmv450);

    // Saving into the node that still holds the first save shows that values back at their
    // defaults are deleted from it, not merely left unwritten.
    Manifest->Reset();
    Manifest->SaveToXML(Node);
    EXPECT_EQ(Node->Attributes()->Count(), 2) << "ID and AllowColoration only";
    for (const char16_t* Gone : {u"ScaleFactors", u"AutoAdjustForInBetweenScaleFactors",
                                 u"AutoAdjustForUnsupportedScaleFactors", u"CompatibilityMode"})
        EXPECT_FALSE(Node->Attributes()->Contains(Gone)) << UTF8Encode(Gone);
}

TEST(SkinManifest, CompatibilityModeReadsAnOrdinalOrAVersion)
{
    struct TCase
    {
        const char16_t* Text;
        TVOZCompatibilityMode Mode;
    };
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Node = Document->Add(u"skin");
    const std::unique_ptr<TVOZSkinManifest> Manifest(TVOZSkinManifest::Create());
    // A small number is an ordinal and a larger one a version, rounded down to a known one: 420
    // gives cmv400. An ordinal out of range or text that is no number gives cmvUndefined. As the
    // manifest is reused, this also shows that a bad value replaces the mode loaded before it.
    for (const TCase& Case :
         {TCase{u"1", TVOZCompatibilityMode::cmv300}, TCase{u"5", TVOZCompatibilityMode::cmv500},
          TCase{u"350", TVOZCompatibilityMode::cmv350}, TCase{u"420", TVOZCompatibilityMode::cmv400},
          TCase{u"0", TVOZCompatibilityMode::cmvUndefined}, TCase{u"9", TVOZCompatibilityMode::cmvUndefined},
          TCase{u"x", TVOZCompatibilityMode::cmvUndefined}}) {
        Node->Attributes()->SetValue(u"CompatibilityMode", Case.Text);
        Manifest->LoadFromXML(Node);
        EXPECT_EQ(Manifest->CompatibilityMode(), Case.Mode) << UTF8Encode(Case.Text);
    }
    Node->Attributes()->Clear();
    // One unknown name discards the whole list, so even the valid sf100 is not kept.
    // AllowColoration is missing after the Clear and reads as true.
    Node->Attributes()->SetValue(u"ScaleFactors", u"sf100,nonsense");
    Manifest->LoadFromXML(Node);
    EXPECT_TRUE(Manifest->SupportedScaleFactors().IsEmpty());
    EXPECT_TRUE(Manifest->AllowColoration());
}

TEST(CustomLocalizations, FindCurrentFallsBackToEnglish)
{
    const std::unique_ptr<TVOZCustomLocalizations> Localizations(TVOZCustomLocalizations::Create());
    TZOLIniFile* English = Localizations->Add(u"English.lng");
    English->WriteString(u"MSG", u"1", u"Hello");
    Localizations->Add(u"german.lng");
    EXPECT_EQ(Localizations->Count(), 2);
    // The name loses its extension but keeps its case, while Find further down ignores case.
    EXPECT_EQ(Localizations->Names(0), u"English");
    TZOLIniFile* Found = nullptr;
    ASSERT_TRUE(Localizations->FindCurrent(Found)) << "no language loaded: the default one";
    EXPECT_EQ(Found, English);

    const std::unique_ptr<TVOZCustomLocalizations> Copy(TVOZCustomLocalizations::Create());
    Copy->Assign(Localizations.get());
    // Assigning to itself must keep the contents; clearing the target before copying would lose
    // them here.
    Copy->Assign(Copy.get());
    ASSERT_TRUE(Copy->Find(u"english", Found));
    EXPECT_EQ(Found->ReadString(u"MSG", u"1", {}), u"Hello");
    Copy->Clear();
    EXPECT_FALSE(Copy->FindCurrent(Found));
    // Clear drops the files but not the default name.
    EXPECT_EQ(Copy->DefaultName(), u"english");
}

TEST(CustomSettings, KeepTheirPairsInTheSectionCustom)
{
    const std::unique_ptr<TVOZCustomSettings> Settings(TVOZCustomSettings::Create());
    Settings->Values()->Add(u"Volume", u"80");
    Settings->Values()->Add(u"Theme", u"dark");
    TZOLIniFile Config({}, false);
    // A key that is not among the pairs must vanish on saving, since the section is replaced and
    // not merged.
    Config.WriteString(u"custom", u"Stale", u"1");
    Settings->ConfigSave(&Config);
    EXPECT_FALSE(Config.ExistsKey(u"custom", u"Stale"));
    EXPECT_EQ(Config.ReadString(u"custom", u"Theme", {}), u"dark");

    const std::unique_ptr<TVOZCustomSettings> Back(TVOZCustomSettings::Create());
    // Loading replaces too: the count of 2 below proves that Old is gone.
    Back->Values()->Add(u"Old", u"x");
    Back->ConfigLoad(&Config);
    ASSERT_EQ(Back->Values()->Count(), 2);
    EXPECT_EQ(Back->Values()->GetValue(u"Volume"), u"80");
}

// Keeps one value in its own section.
class TConfigurable : public TImplements<TZOLComponent, IVOZConfigurableObject>
{
    RTL_CLASS_INLINE(TConfigurable, TZOLComponent)
public:
    explicit TConfigurable(TComponent* AOwner) : TImplements(AOwner) {}
    void ConfigLoad(TZOLIniFile* AConfig) override { Value = AConfig->ReadString(u"volume", u"level", {}); }
    void ConfigSave(TZOLIniFile* AConfig) override { AConfig->WriteString(u"volume", u"level", Value); }
    UnicodeString Value;
};

TEST(CustomProviders, PassTheSettingsFileToConfigurableProviders)
{
    // Declared before Settings and therefore destroyed after it, so the two components it owns
    // outlive the settings that refer to them.
    const std::unique_ptr<TComponent> Root(TComponent::Create(nullptr));
    TConfigurable* Provider = TConfigurable::Create(Root.get());
    TComponent* Plain = TComponent::Create(Root.get());
    const std::unique_ptr<TVOZCustomSettings> Settings(TVOZCustomSettings::Create());
    // Plain does not implement IVOZConfigurableObject and comes first, so saving and loading have
    // to pass over it to reach Provider.
    Settings->Add(Plain);
    Settings->Add(Provider);
    Provider->Value = u"7";
    TZOLIniFile Config({}, false);
    Settings->ConfigSave(&Config);
    EXPECT_EQ(Config.ReadString(u"volume", u"level", {}), u"7");
    // Emptied so that the 7 expected below can come only from Config.
    Provider->Value.clear();
    Settings->ConfigLoad(&Config);
    EXPECT_EQ(Provider->Value, u"7");
}

} // namespace
