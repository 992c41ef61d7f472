/*
 * Checks sets of enumeration members kept as one bit per ordinal. The bit layout and counts are
 * settled at compile time through static_assert, the operators are then run on changing sets, and
 * the last test repeats the basics where ordinals pass 63.
 */
#include "RTL.Sets.h"

#include <gtest/gtest.h>

RTL_ENUM(TSetColour, scRed, scGreen, scBlue, scAlpha);
// Seventy members, so w64 to w69 need more room than a single 64-bit word.
RTL_ENUM(TWide, w00, w01, w02, w03, w04, w05, w06, w07, w08, w09, w10, w11, w12, w13, w14, w15, w16, w17, w18,
         w19, w20, w21, w22, w23, w24, w25, w26, w27, w28, w29, w30, w31, w32, w33, w34, w35, w36, w37, w38,
         w39, w40, w41, w42, w43, w44, w45, w46, w47, w48, w49, w50, w51, w52, w53, w54, w55, w56, w57, w58,
         w59, w60, w61, w62, w63, w64, w65, w66, w67, w68, w69);

namespace {

using TColours = TSet<TSetColour>;

TEST(Sets, MembersAreBitsOfTheirOrdinals)
{
    constexpr TColours RG{TSetColour::scRed, TSetColour::scGreen};
    static_assert(RG.ToBits() == 0b11 && RG.Count() == 2 && EnumCount<TSetColour> == 4);
    static_assert(RG.Contains(TSetColour::scGreen) && !RG.Contains(TSetColour::scBlue));
    static_assert(TColours::FromBits(0xFF).ToBits() == 0b1111); // bits past the last member are dropped

    TColours S = RG;
    S.Include(TSetColour::scAlpha).Exclude(TSetColour::scRed);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments; sets with one member do without them.
    EXPECT_EQ(S, (TColours{TSetColour::scGreen, TSetColour::scAlpha}));
    EXPECT_EQ(S + RG, (TColours{TSetColour::scRed, TSetColour::scGreen, TSetColour::scAlpha}));
    EXPECT_EQ(S - RG, TColours{TSetColour::scAlpha});
    EXPECT_EQ(S * RG, TColours{TSetColour::scGreen});
    EXPECT_TRUE(TColours{TSetColour::scGreen}.IsSubsetOf(S));
    EXPECT_FALSE(RG.IsSubsetOf(S));
    EXPECT_TRUE(TColours().IsEmpty());
    S -= TColours{TSetColour::scGreen, TSetColour::scAlpha};
    EXPECT_TRUE(S.IsEmpty());
}

TEST(Sets, EnumerationsOfMoreThan64Values)
{
    TSet<TWide> S{TWide::w01, TWide::w64, TWide::w69};
    EXPECT_EQ(S.Count(), 3u);
    EXPECT_TRUE(S.Contains(TWide::w64));
    // w63 and w64 lie on either side of the word boundary, so a bit placed in the wrong word would
    // show here.
    EXPECT_FALSE(S.Contains(TWide::w63));
    S.Exclude(TWide::w64);
    EXPECT_EQ(S, (TSet<TWide>{TWide::w01, TWide::w69}));
}

} // namespace
