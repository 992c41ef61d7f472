/*
 * Tests the font list on its own and together with a skin's files, using an installed DejaVu Sans.
 * Whether a font keeps its bytes is decided when it is added, and both copying a list and saving
 * it to a skin depend on those bytes.
 */
#include "VOZ.Skins.Fonts.h"

#include "VOZ.Skins.h"
#include "VOZTestStreams.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const UnicodeString SansFile = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

} // namespace

TEST(SkinFonts, FontsTakeTheirFamilyNameAndKeepTheirBytesOnlyWhenTold)
{
    // Without the font on the machine the test is skipped rather than failed.
    if (!std::filesystem::exists(UTF8Encode(SansFile))) GTEST_SKIP() << "DejaVu Sans is not installed";
    TVOZSkinFonts Fonts;
    Fonts.AddFromFile(SansFile);
    // The switch acts on fonts added from here on: the first font stays without data, the second
    // has it.
    Fonts.SetKeepData(true);
    Fonts.AddFromFile(SansFile);
    ASSERT_EQ(Fonts.Count(), 2);
    EXPECT_EQ(Fonts.Items(0)->GetName(), u"DejaVu Sans");
    EXPECT_EQ(Fonts.Items(0)->GetFileName(), u"DejaVuSans.ttf");
    EXPECT_NE(static_cast<TVOZSkinFont*>(Fonts.Items(0))->Handle(), THandle(0));
    EXPECT_EQ(Fonts.Items(0)->GetData(), nullptr);
    ASSERT_NE(Fonts.Items(1)->GetData(), nullptr);
    // The kept stream holds the whole file and stands at its start, ready to be read.
    EXPECT_EQ(Fonts.Items(1)->GetData()->GetPosition(), 0);
    EXPECT_EQ(Fonts.Items(1)->GetData()->GetSize(), Int64(std::filesystem::file_size(UTF8Encode(SansFile))));

    TVOZSkinFonts Copy;
    // One font without data makes the whole assignment fail and leaves the copy empty. The inner
    // handler checks the text and throws again, so that EXPECT_THROW still sees the exception.
    EXPECT_THROW(
        {
            try {
                Copy.Assign(&Fonts);
            } catch (const Exception& Error) {
                EXPECT_EQ(Error.Message(), u"Cannot assign font, TVOZSkinFont.Data is nil");
                throw;
            }
        },
        Exception);
    EXPECT_EQ(Copy.Count(), 0);
    Fonts.Delete(0);
    Copy.Assign(&Fonts);
    // The same pointer: the lists share the font object instead of duplicating it.
    EXPECT_EQ(Copy.Items(0), Fonts.Items(0));
}

TEST(SkinFonts, FontsGoToAndComeFromTheSkinsFontFiles)
{
    if (!std::filesystem::exists(UTF8Encode(SansFile))) GTEST_SKIP() << "DejaVu Sans is not installed";
    TVOZSkinFonts Fonts;
    Fonts.SetKeepData(true);
    Fonts.AddFromFile(SansFile);
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Fonts.SaveToSkin(Skin.get());
    // Saving twice leaves one file, not two.
    Fonts.SaveToSkin(Skin.get());
    ASSERT_EQ(Skin->Files()->Count(), 1);
    EXPECT_EQ(Skin->Files()->Items(0)->GetFileName(), u"DejaVuSans.ttf");
    // A file that is no font registers nothing and is named after its file.
    Skin->Files()->Add(u"Broken", TVOZSkinFileKind::sfkFont,
                       StreamOf(TFixture().Raw("not a font").Bytes).get(), -1);
    // A text file is not taken for a font, so two fonts are loaded from the three files.
    Skin->Files()->Add(u"Other", TVOZSkinFileKind::sfkText, StreamOf(TFixture().Raw("x").Bytes).get(), -1);

    TVOZSkinFonts Loaded;
    Loaded.LoadFromSkin(Skin.get());
    ASSERT_EQ(Loaded.Count(), 2);
    EXPECT_EQ(Loaded.Items(0)->GetName(), u"Broken");
    EXPECT_EQ(static_cast<TVOZSkinFont*>(Loaded.Items(0))->Handle(), THandle(0));
    EXPECT_EQ(Loaded.Items(1)->GetName(), u"DejaVu Sans");
    EXPECT_EQ(Loaded.Items(1)->GetFileName(), u"DejaVuSans.ttf");

    // Loaded without keeping data, the fonts work but have no bytes to write, so saving raises.
    TVOZSkinFonts Unkept;
    Unkept.LoadFromSkin(Skin.get());
    EXPECT_THROW(Unkept.SaveToSkin(Skin.get()), Exception);
}
