/*
 * Exercises the data module behind the skin editor: its light and dark colour sets, the settings
 * stored from them and the image lists for both modes and several scales. Colours are addressed by
 * a mode (0 light, 1 dark) and a position, and controls reach them through a third collection that
 * only points at the set in use. The dark mode switch is application-wide state, so the fixture
 * pins it before creating the module and puts it back afterwards. Tests that draw or switch modes
 * have to pump messages before they look at pixels.
 */
#include "OVIXSE.Dialogs.Data.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Forms.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reports whatever DPI the test passes in, through the interface the image lookup can ask, so
// scales can be tried without a monitor that has them.
class TDpiControl final : public TImplements<TControl, IZOLCurrentDpi>
{
    RTL_CLASS_INLINE(TDpiControl, TControl)
public:
    TDpiControl(TComponent* AOwner, Integer ADpi) : TImplements(AOwner), FDpi(ADpi) {}
    Integer GetCurrentDpi() override { return FDpi; }

private:
    Integer FDpi;
};

// A colour swatch as the options pages make it: its content colour follows an editor colour.
class TSwatch final : public TZOLContainer
{
    RTL_CLASS_INLINE(TSwatch, TZOLContainer)
public:
    using TZOLContainer::TZOLContainer;
    // Not owned. It has to be set before the first paint, because Paint dereferences it
    // unconditionally.
    TdmSkinEditorData* Data = nullptr;

protected:
    // Passes itself to the data module, so what the test samples is the module's own drawing and
    // not a fill done here.
    void Paint() override { Data->DrawColorPreview(this); }
};

class SkinEditorData : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // Set before the module is created, so that the starting set is the light one whatever the
        // Default setting would resolve to.
        TZOLApplication::SetDarkMode(TZOLBoolean::False);
        Data.reset(TdmSkinEditorData::Create(nullptr));
    }
    void TearDown() override
    {
        // The form goes before the data module: a swatch on it keeps a raw pointer to the module
        // and is bound to one of its collections.
        Form.reset();
        Data.reset();
        // The mode outlives the fixture, so it is handed back here for the tests that follow.
        TZOLApplication::SetDarkMode(TZOLBoolean::Default);
        PumpMessages();
        TWindowTest::TearDown();
    }

    std::unique_ptr<TdmSkinEditorData> Data;
    std::unique_ptr<TForm> Form;
};

// One expected colour: its place, the same in both sets, its resource ID, and its value per set
// with alpha in the top byte.
struct TSetValue
{
    Integer Position;
    const char16_t* ID;
    Cardinal Light, Dark;
};

TEST_F(SkinEditorData, BothSetsHoldTheSixteenColoursInOrder)
{
    // Position 3, for example, must carry the footer ID in both sets, while GetColor(0, 3) gives
    // 0xFFDC8C1D and GetColor(1, 3) gives 0xFFAC671C. Swapping two entries in just one set would
    // therefore fail on the ID.
    const TSetValue Values[] = {
        {0, u"OVIXSE.MainToolbar.Border1", 0xFFFFFFFF, 0xFF262626},
        {1, u"OVIXSE.MainToolbar.Border2", 0xFFFFFFFF, 0xFF262626},
        {2, u"OVIXSE.MainToolbar.Content", 0xFFFFFFFF, 0xFF262626},
        {3, u"OVIXSE.Footer.Content", 0xFFDC8C1D, 0xFFAC671C},
        {4, u"OVIXSE.Ruler.ColorBackground", 0xFFF3F4FC, 0xFF2D2D30},
        {5, u"OVIXSE.Ruler.ColorBackgroundActive", 0xFFFFFFFF, 0xFF1F1F1F},
        {6, u"OVIXSE.Ruler.ColorBorder", 0xFF808080, 0xFF808080},
        {7, u"OVIXSE.Ruler.ColorCursor", 0xFF3399FF, 0xFF3399FF},
        {8, u"OVIXSE.Ruler.ColorCursorLabel", 0xFFFFFFE1, 0xFF000000},
        {9, u"OVIXSE.Ruler.ColorSelection", 0xFFFFE4D2, 0xFF7C5023},
        {10, u"OVIXSE.Ruler.ColorSeparator", 0xFF808080, 0xFF808080},
        {11, u"OVIXSE.Ruler.ColorText", 0xFF000000, 0xFFFFFFFF},
        {12, u"OVIXSE.CustomColors.MagnifierGridline", 0xFF000000, 0xFF000000},
        {13, u"OVIXSE.CustomColors.DesktopBackground", 0xFF515151, 0xFF303030},
        {14, u"OVIXSE.CustomColors.DesktopGuidelines", 0xFF00C8C8, 0xFF00C8C8},
        {15, u"OVIXSE.CustomColors.TextureBackground", 0xFF515151, 0xFF303030},
    };
    // Asserted, not expected, because the loop below indexes positions 0 to 15 in both sets.
    ASSERT_EQ(Data->zoResourceCollectionLight->Items()->Count(), 16);
    ASSERT_EQ(Data->zoResourceCollectionDark->Items()->Count(), 16);
    for (const TSetValue& V : Values) {
        SCOPED_TRACE(V.Position);
        EXPECT_EQ(Data->zoResourceCollectionLight->Items()->Items(V.Position)->ID(), V.ID);
        EXPECT_EQ(Data->zoResourceCollectionDark->Items()->Items(V.Position)->ID(), V.ID);
        // The cast compares as unsigned: with alpha 0xFF the top bit is set, which a signed 32-bit
        // value would show as negative.
        EXPECT_EQ(Cardinal(Data->GetColor(0, V.Position)), V.Light);
        EXPECT_EQ(Cardinal(Data->GetColor(1, V.Position)), V.Dark);
    }
    // The collection that controls bind to has no entries of its own. It resolves through its
    // master, which is the light set while dark mode is off.
    EXPECT_EQ(Data->zoResourceCollection->Items()->Count(), 0);
    EXPECT_EQ(Data->zoResourceCollection->MasterCollection(), Data->zoResourceCollectionLight);
}

TEST_F(SkinEditorData, SettingsFallBackToTheSetsAndWriteEveryKey)
{
    // Nothing has been written to this configuration, so the load has to leave the values of the
    // sets in place.
    TZOLIniFile Config;
    Data->LoadSettings(&Config, u"SkinEditor");
    EXPECT_EQ(Cardinal(Data->GetColor(0, SkinEditorColorDesktopBackground)), 0xFF515151u);
    EXPECT_EQ(Cardinal(Data->GetColor(1, SkinEditorColorDesktopBackground)), 0xFF303030u);

    // Defaults are written too, as signed decimals, in their order.
    Data->SaveSettings(&Config, u"SkinEditor");
    TZOLStringList Keys;
    Config.ReadKeys(u"SkinEditor", &Keys);
    // Four colours in two modes make eight keys, and the count guards the indexed loop below.
    ASSERT_EQ(Keys.Count(), 8);
    // The four light keys come first, then the same four with the suffix Night.
    const char16_t* Order[] = {u"ColorDesktop",
                               u"ColorGuidelines",
                               u"ColorMagnifierGridline",
                               u"ColorTextureBackground",
                               u"ColorDesktopNight",
                               u"ColorGuidelinesNight",
                               u"ColorMagnifierGridlineNight",
                               u"ColorTextureBackgroundNight"};
    for (Integer I = 0; I < 8; ++I)
        EXPECT_EQ(Keys.GetString(I), Order[I]);
    // 0xFF515151 is 4283519313 unsigned; less 4294967296 that is -11447983 as a signed 32-bit
    // number.
    EXPECT_EQ(Config.ReadString(u"SkinEditor", u"ColorDesktop", u""), u"-11447983");
    EXPECT_EQ(Config.ReadString(u"SkinEditor", u"ColorGuidelinesNight", u""), IntToStr(Integer(0xFF00C8C8)));
}

TEST_F(SkinEditorData, LoadedColoursAreSeparatePerModeAndKeepTheDefaults)
{
    TZOLIniFile Config;
    // Two of the eight keys are present, one light and one dark and for different colours, so a
    // value that leaked into the other mode would show up at once.
    Config.WriteInteger(u"SkinEditor", u"ColorDesktop", Integer(0xFF112233u));
    Config.WriteInteger(u"SkinEditor", u"ColorMagnifierGridlineNight", Integer(0x80FF0000u));
    Data->LoadSettings(&Config, u"SkinEditor");
    EXPECT_EQ(Cardinal(Data->GetColor(0, SkinEditorColorDesktopBackground)), 0xFF112233u);
    EXPECT_EQ(Cardinal(Data->GetColor(1, SkinEditorColorDesktopBackground)), 0xFF303030u);
    // The alpha of 0x80 must survive the trip through a signed integer.
    EXPECT_EQ(Cardinal(Data->GetColor(1, SkinEditorColorMagnifierGridline)), 0x80FF0000u);
    EXPECT_EQ(Cardinal(Data->GetColor(0, SkinEditorColorMagnifierGridline)), 0xFF000000u);

    // A light change leaves the dark colour alone.
    Data->SetColor(0, SkinEditorColorDesktopGuidelines, TAlphaColor(0xFFFF00FFu));
    EXPECT_EQ(Cardinal(Data->GetColor(1, SkinEditorColorDesktopGuidelines)), 0xFF00C8C8u);

    // The defaults are the sets' values at creation, by colour index.
    const Cardinal Light[] = {0xFF00C8C8, 0xFF515151, 0xFF000000, 0xFF515151};
    const Cardinal Dark[] = {0xFF00C8C8, 0xFF303030, 0xFF000000, 0xFF303030};
    // These defaults have their own index from 0 to 3, unlike the positions in the sets: index 0
    // is the guideline colour at position 14, index 2 the magnifier gridline at position 12. The
    // light desktop colour loaded above as 0xFF112233 has not moved its default, which is still
    // 0xFF515151.
    for (Integer I = 0; I < 4; ++I) {
        EXPECT_EQ(Cardinal(Data->GetDefaultColor(0, I)), Light[I]) << I;
        EXPECT_EQ(Cardinal(Data->GetDefaultColor(1, I)), Dark[I]) << I;
    }
    Data->SetDefaultColor(1, 2, TAlphaColor(0xFF445566u));
    EXPECT_EQ(Cardinal(Data->GetDefaultColor(1, 2)), 0xFF445566u);
    // Changing a default leaves the colour in use alone; it is still the one loaded from the
    // settings.
    EXPECT_EQ(Cardinal(Data->GetColor(1, SkinEditorColorMagnifierGridline)), 0x80FF0000u);
}

TEST_F(SkinEditorData, ABoundSwatchFollowsTheDarkModeSwitch)
{
    Form.reset(TForm::Create(nullptr));
    Form->SetBounds(100, 100, 200, 120);
    auto* Swatch = TSwatch::Create(Form.get());
    Swatch->Data = Data.get();
    // Bound to the collection whose master changes, not to the light or the dark set, as otherwise
    // the switch could not reach the swatch.
    Swatch->SetResourceCollection(Data->zoResourceCollection);
    Swatch->Style()->ColorContent1()->SetID(u"OVIXSE.CustomColors.DesktopBackground");
    // This makes the swatch 60 by 40 pixels; the probe at {30, 20} is half of each.
    Swatch->SetBoundsRect(Rect(10, 10, 70, 50));
    Swatch->SetParent(Form.get());
    Form->Show();
    PumpMessages();
    WriteControlPng("SkinEditorData_swatch_light", Null, Swatch);
    EXPECT_EQ(PixelAt(Null, Swatch, {30, 20}), 0x515151u);

    TZOLApplication::SetDarkMode(TZOLBoolean::True);
    // The master has already changed when SetDarkMode returns, while the new pixels are looked at
    // only after the messages have been pumped.
    EXPECT_EQ(Data->zoResourceCollection->MasterCollection(), Data->zoResourceCollectionDark);
    PumpMessages();
    WriteControlPng("SkinEditorData_swatch_dark", Null, Swatch);
    EXPECT_EQ(PixelAt(Null, Swatch, {30, 20}), 0x303030u);

    // A translucent colour shows the checker through it.
    Data->SetColor(1, SkinEditorColorDesktopBackground, TAlphaColor(0x00000000u));
    PumpMessages();
    // Mode 1 is the active set here, so its change has to show. With alpha 0 the colour
    // contributes nothing, and it is enough that the old grey is gone.
    EXPECT_NE(PixelAt(Null, Swatch, {30, 20}), 0x303030u);
}

TEST_F(SkinEditorData, ImageListsComeInFourScalesWithTheirVariants)
{
    // Expected edge length, source DPI and image count of one list. Names are a base, then Dark
    // where there is such a variant, then the scale: ilActionImagesDark125 holds 20 pixel images,
    // which is 16 times 1.25.
    struct TList
    {
        const char16_t* Name;
        Integer Size, SourceDPI, Count;
    };
    const TList Lists[] = {
        {u"ilActionImages", 16, 0, 16},
        {u"ilActionImagesDark125", 20, 120, 16},
        {u"ilActionImagesDark", 16, 0, 16},
        {u"ilToolbar200", 64, 0, 16},
        {u"ilToolbarDark200", 64, 0, 16},
        {u"ilToolbar150", 48, 144, 16},
        {u"ilStructure", 16, 0, 11},
        {u"ilStructureDark200", 32, 192, 11},
        {u"ilResourceState125", 16, 120, 2},
        {u"ilDesignToolPalette", 9, 0, 5},
        {u"ilDesignToolPalette200", 18, 192, 5},
    };
    for (const TList& L : Lists) {
        SCOPED_TRACE(UTF8Encode(L.Name));
        // The cast gives null both for an unknown name and for a component of another class, so
        // the assert below covers the two.
        auto* List = dynamic_cast<TZOLImageList*>(Data->FindComponent(L.Name));
        ASSERT_NE(List, nullptr);
        EXPECT_EQ(List->Width(), L.Size);
        EXPECT_EQ(List->Height(), L.Size);
        EXPECT_EQ(List->SourceDPI(), L.SourceDPI);
        EXPECT_EQ(List->Count(), L.Count);
    }
    // This list has no dark variant, which is why the dark cases of the next test expect names
    // without Dark.
    EXPECT_EQ(Data->FindComponent(u"ilResourceStateDark"), nullptr);
    // The replacement is found from the base list, a DPI and the mode: 96 in dark mode leads to
    // the dark list of the same scale, 192 in light mode to the one at 200 percent.
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Data->ilStructure, 96, true),
              Data->FindComponent(u"ilStructureDark"));
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Data->ilToolbar, 192, false),
              Data->FindComponent(u"ilToolbar200"));
}

TEST_F(SkinEditorData, ResourceStateImagesFollowTheDpiAndStaySixteenPixelsAt125Percent)
{
    struct TCase
    {
        Integer Dpi;
        bool Dark;
        const char16_t* Name;
        Integer Size;
    };
    // At 120 DPI a separate list is chosen, yet its images stay 16 pixels wide and do not grow to
    // 20. At 240 DPI, above the largest scale, the list for 200 percent is used, so the width
    // remains 32.
    const TCase Cases[] = {{96, false, u"ilResourceState", 16},
                           {120, false, u"ilResourceState125", 16},
                           {144, true, u"ilResourceState150", 24},
                           {192, true, u"ilResourceState200", 32},
                           {240, false, u"ilResourceState200", 32}};
    for (const TCase& C : Cases) {
        // Changed per case and left as the last case set it; TearDown restores it.
        TZOLApplication::SetDarkMode(C.Dark ? TZOLBoolean::True : TZOLBoolean::False);
        TDpiControl Control(nullptr, C.Dpi);
        TCustomImageList* Images = Data->GetResourceStateImages(&Control);
        EXPECT_EQ(Images->Name(), C.Name) << C.Dpi;
        EXPECT_EQ(Images->Width(), C.Size) << C.Dpi;
    }
}

} // namespace
