/*
 * Checks three separate lookups: colour values through the current system scheme, colour names in
 * both directions, and the entries of the stock default palette. The scheme test switches a
 * setting that GetSysColor and ColorToRGB read without any context argument, so it has to switch
 * it back before it ends. The name test runs each pair through IdentToColor and back through
 * ColorToIdent.
 */
#include "Graphics.Colors.h"
#include "Graphics.Objects.h"

#include <gtest/gtest.h>

TEST(Colors, SystemColoursResolveFromTheCurrentScheme)
{
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
    // clNone is not a system colour index, so it passes through unchanged.
    EXPECT_EQ(ColorToRGB(clNone), Integer(clNone));
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clHighlight), Integer(RGB(0x00, 0x78, 0xD7)));
    EXPECT_EQ(ColorToRGB(TColor(clSystemColor | 25)), 0); // an index without a colour
    SetDarkSysColors(true);
    EXPECT_TRUE(DarkSysColors());
    EXPECT_EQ(ColorToRGB(clWindow), 0x1F1F1F);
    EXPECT_EQ(ColorToRGB(clWindowText), 0xF0F0F0);
    EXPECT_EQ(GetSysColor(15), RGB(0x2B, 0x2B, 0x2B));
    SetDarkSysColors(false);
    EXPECT_EQ(GetSysColor(15), RGB(0xF0, 0xF0, 0xF0));
}

TEST(Colors, IdentifiersMapBothWays)
{
    struct TCase
    {
        const char16_t* Ident;
        TColor Color;
    };
    for (const TCase& Case :
         {TCase{u"clRed", clRed}, TCase{u"clBtnFace", clBtnFace}, TCase{u"clNone", clNone},
          TCase{u"clDefault", clDefault}, TCase{u"clSilver", clSilver}, TCase{u"cl3DDkShadow", cl3DDkShadow},
          TCase{u"clMenuBar", clMenuBar}}) {
        Integer Color = 0;
        EXPECT_TRUE(IdentToColor(Case.Ident, Color));
        EXPECT_EQ(Color, Integer(Case.Color));
        UnicodeString Ident;
        EXPECT_TRUE(ColorToIdent(Integer(Case.Color), Ident));
        EXPECT_EQ(Ident, Case.Ident);
    }
    Integer Color = 7;
    // Names match without regard to case, but the "cl" prefix is required: "Red" fails below.
    EXPECT_TRUE(IdentToColor(u"CLWINDOWTEXT", Color));
    EXPECT_EQ(Color, Integer(clWindowText));
    EXPECT_FALSE(IdentToColor(u"Red", Color));
    EXPECT_FALSE(IdentToColor(u"", Color));
    UnicodeString Ident = u"kept";
    // A failed lookup must leave the caller's string as it was, hence the preset text.
    EXPECT_FALSE(ColorToIdent(0x123456, Ident));
    EXPECT_EQ(Ident, u"kept");
}

TEST(Colors, TheDefaultPaletteHoldsTheTwentyStaticColours)
{
    const auto Palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    ASSERT_NE(Palette, nullptr);
    EXPECT_EQ(GetObjectType(Palette), OBJ_PAL);
    // With no buffer and a count of zero the call answers the palette's size.
    EXPECT_EQ(GetPaletteEntries(Palette, 0, 0, nullptr), 20u);
    PALETTEENTRY Entries[20];
    // The request for 30 is cut to the 20 entries that exist, which is also all that the array can
    // hold.
    ASSERT_EQ(GetPaletteEntries(Palette, 0, 30, Entries), 20u);
    const auto Rgb = [](const PALETTEENTRY& E) { return Integer(RGB(E.peRed, E.peGreen, E.peBlue)); };
    EXPECT_EQ(Rgb(Entries[0]), 0);
    EXPECT_EQ(Rgb(Entries[1]), Integer(RGB(128, 0, 0)));
    EXPECT_EQ(Rgb(Entries[7]), Integer(RGB(192, 192, 192)));
    EXPECT_EQ(Rgb(Entries[19]), Integer(RGB(255, 255, 255)));
    // Entries 18 and 19 are the last ones, so 20 - 18 = 2 of the 5 requested are copied.
    EXPECT_EQ(GetPaletteEntries(Palette, 18, 5, Entries), 2u);
    EXPECT_EQ(GetPaletteEntries(nullptr, 0, 1, Entries), 0u);
}
