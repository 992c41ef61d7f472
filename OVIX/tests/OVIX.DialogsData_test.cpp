/*
 * Checks a data module that owns image lists for dialogs and a set of scroll bar textures. The
 * fixture builds a module for each test and puts dark mode back to off afterwards, because the
 * look and the colour schema belong to the application and outlive a test. The tests find lists by
 * name, ask for the small list that suits a control's DPI and the current look, and watch which
 * application changes recolour the lists. The last test works without the fixture and writes PNG
 * sheets, but only when an environment variable names a folder.
 */
#include "OVIX.DialogsData.h"

#include "DialogGlyphs.h"

#include "UI.Application.h"
#include "UI.Controls.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.Utils.DPIAware.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A control that reports a DPI of its own (0: none).
class TDpiControl final : public TImplements<TControl, IZOLCurrentDpi>
{
    RTL_CLASS_INLINE(TDpiControl, TControl)
public:
    TDpiControl(TComponent* AOwner, Integer ADpi) : TImplements(AOwner), FDpi(ADpi) {}
    Integer GetCurrentDpi() override { return FDpi; }

private:
    Integer FDpi;
};

class DialogsDataTest : public testing::Test
{
protected:
    void SetUp() override { FModule.reset(TdmDialogsData::Create(nullptr)); }
    void TearDown() override
    {
        // The module is deleted first, so the change of look below runs with no module of this
        // test alive.
        FModule.reset();
        TZOLApplication::SetDarkMode(TZOLBoolean::False);
    }

    // Walks the components the module owns and keeps those that cast to an image list; the scroll
    // bar resources fail the cast and drop out. The pointers are borrowed and die with FModule.
    std::vector<TZOLImageList*> Lists() const
    {
        std::vector<TZOLImageList*> Result;
        for (Integer I = 0; I < FModule->ComponentCount(); ++I)
            if (auto* List = dynamic_cast<TZOLImageList*>(FModule->Components(I))) Result.push_back(List);
        return Result;
    }

    std::unique_ptr<TdmDialogsData> FModule;
};

} // namespace

TEST_F(DialogsDataTest, HoldsTheSixteenListsAndTheThinScrollBars)
{
    struct TCase
    {
        const char16_t* Name;
        Integer Size;
        // Stays 0 for the small lists. The large ones carry the DPI their size belongs to: 32
        // pixels at 96 become 32 * 120 / 96 = 40 at 120.
        Integer SourceDPI;
    };
    const std::vector<TCase> Cases{
        {u"ilSmall100", 16, 0},       {u"ilSmall125", 20, 0},       {u"ilSmall150", 24, 0},
        {u"ilSmall200", 32, 0},       {u"ilSmallDark100", 16, 0},   {u"ilSmallDark125", 20, 0},
        {u"ilSmallDark150", 24, 0},   {u"ilSmallDark200", 32, 0},   {u"ilLarge100", 32, 96},
        {u"ilLarge125", 40, 120},     {u"ilLarge150", 48, 144},     {u"ilLarge200", 64, 192},
        {u"ilLargeDark100", 32, 96},  {u"ilLargeDark125", 40, 120}, {u"ilLargeDark150", 48, 144},
        {u"ilLargeDark200", 64, 192},
    };
    // The loop below proves only that the named lists exist; comparing the counts first also
    // catches a list added to the module but not to this table.
    ASSERT_EQ(Lists().size(), Cases.size());
    for (const TCase& Case : Cases) {
        auto* List = dynamic_cast<TZOLImageList*>(FModule->FindComponent(Case.Name));
        ASSERT_TRUE(List) << UTF8Encode(Case.Name);
        EXPECT_EQ(List->Width(), Case.Size);
        EXPECT_EQ(List->Height(), Case.Size);
        EXPECT_EQ(List->SourceDPI(), Case.SourceDPI);
        EXPECT_TRUE(List->AllowColoration());
        EXPECT_EQ(List->Count(), DialogGlyphCount) << UTF8Encode(Case.Name);
    }
    EXPECT_EQ(FModule->ilSmallDark150->Name(), u"ilSmallDark150");

    ASSERT_EQ(FModule->FindComponent(u"TinyScrollBars"), FModule->TinyScrollBars);
    TZOLResourceCollectionItems* Items = FModule->TinyScrollBars->Items();
    ASSERT_EQ(Items->Count(), 7);
    for (const char16_t* ID :
         {u"ScrollBox.Textures.Horz.Background", u"ScrollBox.Textures.Vert.Background",
          u"ScrollBox.Textures.Vert.Buttons", u"ScrollBox.Textures.Horz.Buttons",
          u"ScrollBox.Textures.Horz.Thumb", u"ScrollBox.Textures.Vert.Thumb", u"ScrollBox.Textures.SizeGrip"})
        EXPECT_TRUE(dynamic_cast<TZOLResourceTexture*>(
            Items->FindResource(ID, TZOLResourceClass(TZOLResourceTexture::StaticClass()))))
            << UTF8Encode(ID);
    auto* Thumb = static_cast<TZOLResourceTexture*>(Items->FindResource(
        u"ScrollBox.Textures.Vert.Thumb", TZOLResourceClass(TZOLResourceTexture::StaticClass())));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Thumb->GetFrameSize(), (TSize{TinyScrollBarSize, 16}));
}

TEST_F(DialogsDataTest, SmallImagesFollowTheControlsDpiAndTheLook)
{
    struct TCase
    {
        Integer Dpi;
        bool Dark;
        // A pointer to member lets the table name a list before any module is involved; the loop
        // applies it to this test's module.
        TZOLImageList* TdmDialogsData::*Expected;
    };
    // 96, 120, 144 and 192 each have a list of their own. 288 lies above the largest and falls
    // back to the 200 list.
    const std::vector<TCase> Cases{
        {144, true, &TdmDialogsData::ilSmallDark150}, {144, false, &TdmDialogsData::ilSmall150},
        {96, false, &TdmDialogsData::ilSmall100},     {120, true, &TdmDialogsData::ilSmallDark125},
        {192, false, &TdmDialogsData::ilSmall200},    {288, true, &TdmDialogsData::ilSmallDark200},
    };
    for (const TCase& Case : Cases) {
        // GetSmallImages takes the look from the application and not from the control, so it has
        // to be set before the call.
        TZOLApplication::SetDarkMode(Case.Dark ? TZOLBoolean::True : TZOLBoolean::False);
        TDpiControl Control(nullptr, Case.Dpi);
        EXPECT_EQ(FModule->GetSmallImages(&Control), FModule.get()->*Case.Expected) << Case.Dpi << Case.Dark;
    }
    TZOLApplication::SetDarkMode(TZOLBoolean::False);
    // A control that reports 0 leaves the choice to the system DPI. That differs between machines,
    // so the expected list is worked out and not named.
    TDpiControl None(nullptr, 0);
    EXPECT_EQ(FModule->GetSmallImages(&None),
              TZOLImageListReplacer::FindReplacement(FModule->ilSmall100, zoGetSystemDpi(), false));
}

TEST_F(DialogsDataTest, OnlyASchemaChangeRecoloursTheLists)
{
    const TZOLColorSchema Schema(120, 200, 100);
    // The module listens to the application.
    TZOLApplication::SetColorSchema(Schema);
    for (TZOLImageList* List : Lists()) {
        EXPECT_TRUE(List->ColorSchema() == Schema) << UTF8Encode(List->Name());
        // Clearing the list here is what gives the next two steps their meaning: without it the
        // old schema would still be there whether or not Changed applied it again.
        List->ApplyColorSchema({});
    }
    FModule->Changed(zoAppChangedDarkMode);
    for (TZOLImageList* List : Lists())
        EXPECT_FALSE(List->ColorSchema().IsAssigned()) << UTF8Encode(List->Name());
    // The argument is a set of bits, so the schema bit must count even when another bit comes with
    // it.
    FModule->Changed(zoAppChangedColorSchema | zoAppChangedDarkMode);
    for (TZOLImageList* List : Lists())
        EXPECT_TRUE(List->ColorSchema() == Schema) << UTF8Encode(List->Name());
    // Shows that an unassigned schema reaches the lists too, and restores the application's state,
    // since TearDown resets only dark mode.
    TZOLApplication::SetColorSchema({});
    for (TZOLImageList* List : Lists())
        EXPECT_FALSE(List->ColorSchema().IsAssigned()) << UTF8Encode(List->Name());
}

TEST(DialogsData, AGlyphSheetForThePreview)
{
    const char* Folder = std::getenv("OVIX_TEST_PNG_DIR");
    if (!Folder) GTEST_SKIP() << "OVIX_TEST_PNG_DIR is not set";
    const std::unique_ptr<TdmDialogsData> Module(TdmDialogsData::Create(nullptr));
    for (TZOLImageList* List : {Module->ilSmall200, Module->ilSmallDark200, Module->ilLarge200}) {
        const std::unique_ptr<TZOLDib> Dib(ImageListToDib(List, 2));
        ASSERT_TRUE(Dib);
        const std::unique_ptr<TZOLImage> Image(TZOLImage::Create(Dib->Colors(), Dib->Width(), Dib->Height()));
        Image->SaveToFile(UTF8ToString(std::string(Folder) + "/" + UTF8Encode(List->Name()) + ".png"),
                          TZOLImageFormat::Of<TZOLImageFormatPNG>());
    }
}
