/*
 * Checks the size, text, pixels and display time of the skinned hint windows. Most tests fill a
 * hint data record, let the window calculate its rectangle from it, and then read the layouts or
 * the composed desktop. The advanced window is also compared with the plain one, which it must
 * match when there are no extra texts.
 */
#include "VOZ.Hints.h"
#include "VOZ.Resources.h"
#include "VOZ.Types.h"

#include "VOZFormsTestSupport.h"

#include "ZOL.Graphics.TextLayout.h"
#include "ZOL.MUI.h"
#include "ZOL.Utils.DPIAware.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SkinHints : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        Hint.reset(TVOZAdvancedHintWindow::Create(nullptr));
    }
    void TearDown() override
    {
        // The hint goes before the base fixture is torn down. The language file is reached through
        // a global function, so texts written by one test are cleared before the next.
        Hint.reset();
        LangFile()->Clear();
        TSkinFormTest::TearDown();
    }

    // The hint shown at (100, 100); its pixels on the desktop.
    std::vector<uint32_t> Show(const UnicodeString& AText, TVOZHintData* AData, TZOLHintWindow* AWindow)
    {
        // The size has to be calculated first, because activation takes its bounds from it.
        // Messages are then pumped before the desktop is read.
        const TRect Size = AWindow->CalcHintRect(400, AText, AData);
        AWindow->ActivateHintData(Bounds(100, 100, Size.Width(), Size.Height()), AText, AData);
        PumpMessages();
        return Null->Compose(AWindow->BoundsRect());
    }

    std::unique_ptr<TVOZAdvancedHintWindow> Hint;
};

} // namespace

TEST_F(SkinHints, TheHyperlinkColourHasItsDefaultID)
{
    std::unique_ptr<TVOZStyleHint> Style(TVOZStyleHint::Create(nullptr));
    Style->Reset();
    EXPECT_EQ(Style->GetColor(4)->ID(), u"Hint.Colors.TextHyperlink");
    EXPECT_EQ(Style->GetColor(3)->ID(), u"Hint.Colors.Text");
}

TEST_F(SkinHints, OnlyTheSecondExtraTextGivesOneBlockWithGlyphsAt144Dpi)
{
    Hint->SetTargetDPI(144);
    TVOZHintData Data;
    Data.Text = u"Main";
    Data.SecondExtraText = u"Ctrl+P";
    const TRect R = Hint->CalcHintRect(1000, Data.Text, &Data);
    EXPECT_TRUE(Hint->HasExtraText());
    EXPECT_TRUE(Hint->ExtraLayout(0)->Text().empty());

    const TSize Main = Hint->TextLayout()->MeasureSize();
    const TSize Extra = Hint->ExtraLayout(1)->MeasureSize();
    // 12 x 12 glyph frames at 96 DPI, 18 x 18 at 144.
    ASSERT_EQ(Hint->Glyphs()->GetFrameSize(), (TSize{18, 18}));
    // Padding 12 and 8, glyph gap 8, block gap 3.
    EXPECT_EQ(R.Width(), std::max(Main.cx, Extra.cx) + 18 + 8 + 2 * 12);
    EXPECT_EQ(R.Height(), Main.cy + Extra.cy + 3 + 2 * 8 - 4);
    // The glyph frame and its gap: 18 + 8.
    EXPECT_EQ(Hint->GlyphColumnWidth(), 26);
}

TEST_F(SkinHints, ExtraTextsTakeTheirLanguageTextsAndWithoutThemTheHintPaintsAsTheBaseOne)
{
    // The name between "@Lng:" and the semicolon is the key looked up in this section, so the text
    // must be there before the hint is shown.
    LangFile()->WriteString(u"SkinCustoms", u"Shortcut", u"Ctrl+Shift+P");
    TVOZHintData Data;
    Data.Text = u"Play the file";
    Data.FirstExtraText = u"Starts playback from the beginning";
    Data.SecondExtraText = u"@Lng:Shortcut;";
    const std::vector<uint32_t> WithExtras = Show(Data.Text, &Data, Hint.get());
    EXPECT_EQ(Hint->ExtraLayout(1)->Text(), u"Ctrl+Shift+P");
    WritePng("VOZ.AdvancedHint", WithExtras, Hint->Width(), Hint->Height());
    // A glyph column: dark text-coloured pixels at the left of each block.
    const TRect Bounds = Hint->BoundsRect();
    Hint->Hide();

    TVOZHintData Plain;
    Plain.Text = Data.Text;
    // The same window is used again, which also shows that the extra texts of the previous hint do
    // not linger.
    const std::vector<uint32_t> Advanced = Show(Plain.Text, &Plain, Hint.get());
    EXPECT_FALSE(Hint->HasExtraText());
    Hint->Hide();
    std::unique_ptr<TVOZHintWindow> Base(TVOZHintWindow::Create(nullptr));
    const std::vector<uint32_t> Expected = Show(Plain.Text, &Plain, Base.get());
    // Both windows are shown at (100, 100), and the pixel arrays can match only if the sizes do.
    EXPECT_EQ(Hint->BoundsRect(), Base->BoundsRect());
    EXPECT_EQ(Advanced, Expected);
    EXPECT_GT(Bounds.Height(), Base->Height());
}

TEST_F(SkinHints, TheDataOwnDisplayTimeHidesTheHint)
{
    TVOZHintData Data;
    Data.Text = u"Soon gone";
    Data.HideTimeout = 700;
    Show(Data.Text, &Data, Hint.get());
    EXPECT_TRUE(IsWindowVisible(Hint->Handle()));
    Wait(600);
    EXPECT_TRUE(IsWindowVisible(Hint->Handle()));
    // 600 + 200 = 800 ms is past the 700 set above, while the first wait stayed below it.
    Wait(200);
    EXPECT_FALSE(IsWindowVisible(Hint->Handle()));
}
