/*
 * Pins the colour arithmetic, from the lookup tables and one-pixel routines up to whole runs,
 * colour models, text forms and platform colours. The one-pixel results are worked out by hand,
 * and the run routines are then compared with the one-pixel routines, so an error in the latter
 * can surface in both. Three byte orders meet here: a pixel literal is written blue, green, red,
 * alpha; a TAlphaColor reads AARRGGBB in hex; a TColor reads BBGGRR. Two reserved values, None and
 * Default, pass through the conversions as markers and not as colours.
 */
#include "ZOL.Graphics.h"

#include "Graphics.Font.h"
#include "ZOL.Generics.Collections.h"
#include "ZOL.Utils.Math.h"

#include <gtest/gtest.h>

#include <random>

// Each channel is cast to int, since a Byte would be printed as a character.
static std::ostream& operator<<(std::ostream& S, const TZOLPixel32& P)
{
    return S << "BGRA(" << int(P.B) << ", " << int(P.G) << ", " << int(P.R) << ", " << int(P.A) << ')';
}

namespace {

// Blue comes first, the reverse of the hex digits of an alpha colour.
TZOLPixel32 Bgra(Byte B, Byte G, Byte R, Byte A)
{
    return {B, G, R, A};
}

// The seed is fixed, so equal arguments give equal pixels; a caller that needs different source
// and target runs passes different seeds.
TZOLPixel32DynArray RandomPixels(size_t ACount, bool APremultiplied, unsigned ASeed = 7)
{
    std::mt19937 Random(ASeed);
    TZOLPixel32DynArray Result(ACount);
    for (TZOLPixel32& P : Result) {
        const Cardinal Bits = Random();
        P = std::bit_cast<TZOLPixel32>(Bits);
        // Every fourth pixel transparent or opaque, so that both shortcuts are met.
        if (Bits % 4 == 0) P.A = Bits & 16 ? 255 : 0;
        // Done after the alpha is final, because the colours are scaled by it.
        if (APremultiplied) TZOLColors::Premultiply(P);
    }
    return Result;
}

TEST(ColorTables, HoldMulDivOfEveryPair)
{
    for (Integer X = 0; X < 256; ++X)
        for (Integer Y = 0; Y < 256; ++Y) {
            // MulDiv rounds to the nearest: 100 and 128 give 50.2, stored as 50. ASSERT ends the
            // test at the first wrong entry of 65536.
            ASSERT_EQ(TZOLColors::PremultiplyTable[X][Y], MulDiv(X, Y, 255)) << X << ", " << Y;
            // The pair 0, 0 would divide by zero, so its entry is left unchecked. Taking the
            // smaller over the larger makes the table symmetric: 100 with 200 gives 127.5, rounded
            // to 128, in either order.
            if (std::max(X, Y) > 0) {
                ASSERT_EQ(TZOLColors::UnpremultiplyTable[X][Y], MulDiv(std::min(X, Y), 255, std::max(X, Y)))
                    << X << ", " << Y;
            }
            // The lightness may move by at most half the distance to the nearer end. For 200 that
            // is 55 / 2 = 27: a Y of 100 leaves 200, 0 gives 173, and 230 would give 235 but is
            // held at 227.
            const Integer H = std::min(X, 255 - X) / 2;
            ASSERT_EQ(TZOLColors::LightnessTable[X][Y], std::clamp(X - H + MulDiv(H, Y, 100), X - H, X + H))
                << X << ", " << Y;
        }
    EXPECT_EQ(TZOLColors::LightnessTable[200][100], 200);
    EXPECT_EQ(TZOLColors::LightnessTable[200][0], 200 - 27);
    EXPECT_EQ(TZOLColors::LightnessTable[200][230], 200 + 27);
}

TEST(AlphaColors, MarkersAndConversions)
{
    EXPECT_EQ(zoMakeAlphaColor(0x80, 0xFF, 0x10, 0x20), TAlphaColor(0x80FF1020));
    EXPECT_EQ(zoAlphaColorToQuad(TAlphaColor(0x80FF1020)), Bgra(0x20, 0x10, 0xFF, 0x80));
    EXPECT_EQ(zoPixelToAlphaColor(Bgra(0x20, 0x10, 0xFF, 0x80)), TAlphaColor(0x80FF1020));
    // Default carries alpha 0 and the colour bytes 1, 2, 3. The quad conversion copies those bytes
    // as they are, while the pixel conversion and zoAlphaColorAlpha treat it as opaque.
    EXPECT_EQ(zoAlphaColorToQuad(claDefault).A, 0);
    EXPECT_EQ(zoAlphaColorToPixel(claDefault), Bgra(3, 2, 1, 255));
    EXPECT_EQ(zoAlphaColorAlpha(claDefault), 255);
    EXPECT_EQ(zoAlphaColorAlpha(TAlphaColor(0x7F010203)), 0x7F);
    // Components count from the lowest byte: 0 is blue, 2 is red.
    EXPECT_EQ(zoAlphaColorComponent(TAlphaColor(0x80FF1020), 0), 0x20);
    EXPECT_EQ(zoAlphaColorComponent(TAlphaColor(0x80FF1020), 2), 0xFF);
    EXPECT_FALSE(zoAlphaColorIsValid(claNone));
    EXPECT_FALSE(zoAlphaColorIsValid(claDefault));
    EXPECT_TRUE(zoAlphaColorIsDefault(claDefault));
    // Alpha 0 with some colour is a colour, not "None".
    EXPECT_TRUE(zoAlphaColorIsValid(TAlphaColor(0x00FF0000)));
    // Only Default is replaced by the fallback. None is a deliberate choice of no colour and
    // stays.
    EXPECT_EQ(zoAlphaColorOrDefault(claDefault, TAlphaColor(5)), TAlphaColor(5));
    EXPECT_EQ(zoAlphaColorOrDefault(claNone, TAlphaColor(5)), claNone);
}

TEST(AlphaColors, TextForms)
{
    EXPECT_EQ(zoAlphaColorToString(claNone), u"None");
    EXPECT_EQ(zoAlphaColorToString(claDefault), u"Default");
    // Colours are written as eight upper-case digits with leading zeros, alpha first, so the text
    // can be read back without guessing its length.
    EXPECT_EQ(zoAlphaColorToString(TAlphaColor(0x80FF0000)), u"80FF0000");
    EXPECT_EQ(zoAlphaColorToString(TAlphaColor(0x0000000A)), u"0000000A");

    struct Case
    {
        const char16_t* Text;
        Cardinal Expected;
    };
    // Six characters get alpha FF. Shorter text is filled with zeros on the right, as ABC becomes
    // ABC000; seven characters take a zero in front, and beyond eight the rest is dropped. Digits
    // are read in pairs, and a pair with any other character counts as 0: "1-2-3-4-" gives 0, and
    // "#FF0000" loses its alpha to the pair formed with the sign. Empty text gives Default. The
    // last case shows that digits of other scripts do not count as digits.
    const Case Cases[] = {
        {u"", 0x00010203},
        {u"FF0000", 0xFFFF0000},
        {u"ABC", 0xFFABC000},
        {u"1234567", 0x01234567},
        {u"zz112233", 0x00112233},
        {u"80FF0000", 0x80FF0000},
        {u"80ff00001234", 0x80FF0000},
        {u"#FF0000", 0x00FF0000},
        {u"$1", 0xFF000000},
        {u"1-2-3-4-", 0},
        {u"\u0661\u0662\u0663\u0664\u0665\u0666", 0xFF000000},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(zoAlphaColorFromHex(C.Text), TAlphaColor(C.Expected)) << std::u16string_view(C.Text).size();
    for (Cardinal Value : {0x80FF0000u, 0x00000001u, 0xFFFFFFFFu, 0x00FF00FFu})
        EXPECT_EQ(zoAlphaColorFromHex(zoAlphaColorToString(TAlphaColor(Value))), TAlphaColor(Value));
}

TEST(AlphaColors, ParseAnyTextWithoutFailing)
{
    std::mt19937 Random(3);
    for (int N = 0; N < 2000; ++N) {
        // Lengths run from 0 to 11. Two thirds of the characters come from a set of 29, counting
        // the literal's closing null, and the rest are arbitrary code units.
        UnicodeString Text(Random() % 12, u' ');
        for (Char& C : Text)
            C = Char(Random() % 3 ? u"0123456789abcdefABCDEF#$ zZ-"[Random() % 29] : Random());
        const Cardinal Value = Cardinal(zoAlphaColorFromHex(Text));
        // Whatever the six characters are, the alpha is FF. For other lengths the test only
        // requires that the call returns.
        if (Text.size() == 6) {
            EXPECT_EQ(Value >> 24, 0xFFu);
        }
    }
}

TEST(AlphaColors, StreamIdentifiers)
{
    const struct
    {
        const char16_t* Ident;
        bool Valid;
        Cardinal Color;
    } Cases[] = {{u"xFF999999", true, 0xFF999999}, {u"x00010203", true, 0x00010203}, {u"claBlack", true, 0xFF000000},
                 {u"CLAWHITESMOKE", true, 0xFFF5F5F5}, {u"claNull", true, 0},   {u"claLightgray", true, 0xFFD3D3D3},
                 {u"xFF99999", false, 0},            {u"xFF99999G", false, 0}, {u"claPink", false, 0},
                 {u"FF999999", false, 0},            {u"", false, 0}};
    for (const auto& Case : Cases) {
        // The result is compared only when the call reports success; on failure the test demands
        // nothing of the variable.
        TAlphaColor Color = claDefault;
        // The accepted forms are x with exactly eight hex digits, or a known name in any letter
        // case. Seven digits, a G among them or digits without the x are refused.
        EXPECT_EQ(zoIdentToAlphaColor(Case.Ident, Color), Case.Valid) << std::u16string_view(Case.Ident).size();
        if (Case.Valid) {
            EXPECT_EQ(Color, TAlphaColor(Case.Color));
        }
    }
    // Going back, a colour with a name is written by its name and any other in the x form.
    EXPECT_EQ(zoAlphaColorToIdent(TAlphaColor(0xFF000080)), u"claNavy");
    EXPECT_EQ(zoAlphaColorToIdent(TAlphaColor(0x80ABCDEF)), u"x80ABCDEF");
}

TEST(ColorSchema, CreateFromIntegersAndColors)
{
    EXPECT_EQ(TZOLColorSchema::Create(0), TZOLColorSchema::Default());
    // With the third byte zero, the low byte is the hue, 0x0A = 10, and the next is a saturation
    // out of 100: 0x32 = 50 becomes 128 of 255, with lightness 100. With the third byte set, as in
    // 0x00102030, the bytes are hue, saturation and lightness from the top.
    EXPECT_EQ(TZOLColorSchema::Create(0x0000320A), TZOLColorSchema(10, 128, 100));
    EXPECT_EQ(TZOLColorSchema::Create(0x00102030), TZOLColorSchema(0x10, 0x20, 0x30));
    EXPECT_EQ(TZOLColorSchema::Default().ToInteger(), 0);
    EXPECT_FALSE(TZOLColorSchema::Default().IsAssigned());
    EXPECT_EQ(TZOLColorSchema(0x10, 0x20, 0x30).ToInteger(), 0x102030);
    EXPECT_NE(TZOLColorSchema(1, 2, 3), TZOLColorSchema(1, 2, 4));

    EXPECT_EQ(TZOLColorSchema::Create(claNone), TZOLColorSchema::Default());
    EXPECT_EQ(TZOLColorSchema::Create(claDefault), TZOLColorSchema::Default());
    // Pure red has hue 0, which would mean "no schema": it becomes 1.
    EXPECT_EQ(TZOLColorSchema::Create(TAlphaColor(0xFFFF0000)), TZOLColorSchema(1, 255, 100));
    // Blue lies two thirds round the circle: 255 * 2 / 3 = 170.
    EXPECT_EQ(TZOLColorSchema::Create(TAlphaColor(0xFF0000FF)), TZOLColorSchema(170, 255, 100));
}

TEST(ColorSchema, RecoloursColouredPixelsOnly)
{
    const TZOLColorSchema Schema(170, 255, 100);
    // The first pixel is the magenta mask colour, skipped whatever its alpha; the second is nearly
    // grey, with channels 98 to 102. Only the last two are expected to change.
    TZOLPixel32 Pixels[] = {Bgra(255, 0, 255, 40), Bgra(100, 102, 98, 255), Bgra(0, 0, 200, 255),
                            Bgra(30, 200, 30, 77)};
    const TZOLPixel32 Original[] = {Pixels[0], Pixels[1], Pixels[2], Pixels[3]};
    TZOLColors::ApplyColorSchema(Pixels, 4, Schema);
    EXPECT_EQ(Pixels[0], Original[0]);
    EXPECT_EQ(Pixels[1], Original[1]);
    for (int I = 2; I < 4; ++I) {
        Byte H, S, L, H0, S0, L0;
        TZOLColors::RGBtoHSL(Pixels[I].R, Pixels[I].G, Pixels[I].B, H, S, L);
        TZOLColors::RGBtoHSL(Original[I].R, Original[I].G, Original[I].B, H0, S0, L0);
        // Hue and lightness are read back through bytes, so a deviation of 2 is allowed. Alpha
        // must be exact.
        EXPECT_NEAR(H, 170, 2) << I;
        EXPECT_NEAR(L, L0, 2) << I;
        EXPECT_EQ(Pixels[I].A, Original[I].A) << I;
    }
    // The default schema leaves the pixels alone: the former red 200 is still blue.
    TZOLColors::ApplyColorSchema(Pixels, 4, TZOLColorSchema::Default());
    EXPECT_NEAR(Pixels[2].B, 200, 2);

    EXPECT_EQ(zoApplyColorSchema(claDefault, Schema), claDefault);
    EXPECT_EQ(zoApplyColorSchema(claNone, Schema), claNone);
    // Red 0xC8 at alpha 0x80 turns blue, and the alpha passes through.
    const TAlphaColor Recoloured = zoApplyColorSchema(TAlphaColor(0x80C80000), Schema);
    EXPECT_EQ(Cardinal(Recoloured) >> 24, 0x80u);
    EXPECT_GT(zoAlphaColorComponent(Recoloured, 0), zoAlphaColorComponent(Recoloured, 2));
}

TEST(OnePixel, PremultiplyUnpremultiplyAndGrey)
{
    // 200 * 128 / 255 = 100.4 is stored as 100, and going back 100 * 255 / 128 = 199.2 gives 199.
    // The round trip can lose a step, so it must not be repeated on stored pixels.
    TZOLPixel32 P = Bgra(200, 100, 50, 128);
    TZOLColors::Premultiply(P);
    EXPECT_EQ(P, Bgra(100, 50, 25, 128));
    TZOLColors::Unpremultiply(P);
    EXPECT_EQ(P, Bgra(199, 100, 50, 128));
    // Alpha 0 clears the colours when premultiplying. In the other direction there is nothing to
    // divide by, so the pixel is left untouched.
    P = Bgra(200, 100, 50, 0);
    TZOLColors::Premultiply(P);
    EXPECT_EQ(P, TZOLPixel32());
    P = Bgra(10, 20, 30, 0);
    TZOLColors::Unpremultiply(P);
    EXPECT_EQ(P, Bgra(10, 20, 30, 0));
    // White must stay 255, so the channel weights may not lose anything in sum; the alpha is not
    // touched.
    P = Bgra(255, 255, 255, 9);
    TZOLColors::Grayscale(P);
    EXPECT_EQ(P, Bgra(255, 255, 255, 9));
    P = Bgra(0, 0, 255, 255);
    TZOLColors::Grayscale(P);
    EXPECT_EQ(P, Bgra(76, 76, 76, 255));
}

TEST(OnePixel, AlphaBlend)
{
    TZOLPixel32 Target = Bgra(10, 20, 30, 40);
    // An opaque source at full opacity replaces the target, alpha included, and a transparent one
    // leaves it alone.
    TZOLColors::AlphaBlend(Target, Bgra(1, 2, 3, 255), 255);
    EXPECT_EQ(Target, Bgra(1, 2, 3, 255));
    Target = Bgra(10, 20, 30, 40);
    TZOLColors::AlphaBlend(Target, TZOLPixel32(), 255);
    EXPECT_EQ(Target, Bgra(10, 20, 30, 40));
    // Opaque white at half opacity over opaque black.
    Target = Bgra(0, 0, 0, 255);
    // The source contributes 255 * 128 / 255 = 128, and the black target adds nothing to the
    // colours. Its alpha adds 127, which brings the total back to 255.
    TZOLColors::AlphaBlend(Target, Bgra(255, 255, 255, 255), 128);
    EXPECT_EQ(Target, Bgra(128, 128, 128, 255));
}

TEST(Runs, VectorPathsMatchTheOnePixelRoutines)
{
    // The counts cover an empty run, runs shorter than four pixels, exactly four, and longer ones
    // with three left over: 1023 = 255 * 4 + 3.
    for (Integer Count : {0, 1, 3, 4, 7, 1023}) {
        TZOLPixel32DynArray Straight = RandomPixels(size_t(Count), false);
        TZOLPixel32DynArray Expected = Straight;
        for (TZOLPixel32& P : Expected)
            TZOLColors::Premultiply(P);
        TZOLColors::Premultiply(Straight.data(), Count);
        EXPECT_EQ(Straight, Expected) << Count;

        const TZOLPixel32DynArray Source = RandomPixels(size_t(Count), true, 11);
        for (Byte Alpha : {0, 1, 128, 254, 255}) {
            // The seed is the same for each opacity, so every pass starts from the same target,
            // and it differs from the source's seed.
            TZOLPixel32DynArray Target = RandomPixels(size_t(Count), true, 13);
            Expected = Target;
            for (Integer I = 0; I < Count; ++I)
                TZOLColors::AlphaBlend(Expected[size_t(I)], Source[size_t(I)], Alpha);
            TZOLColors::AlphaBlend(Target.data(), Source.data(), Count, Alpha);
            EXPECT_EQ(Target, Expected) << Count << " at " << int(Alpha);
        }
    }
}

TEST(Runs, OpacityAndTransparency)
{
    TZOLPixel32 Pixels[] = {Bgra(255, 0, 255, 0), Bgra(255, 0, 255, 200), Bgra(1, 2, 3, 4), Bgra(0, 0, 0, 0)};
    // The key is compared by colour alone: its alpha of 17 matches pixels of alpha 0 and 200.
    // Matches are cleared completely and everything else becomes opaque, even a pixel with alpha
    // 4.
    TZOLColors::MakeTransparent(Pixels, 4, Bgra(255, 0, 255, 17));
    EXPECT_EQ(Pixels[0], TZOLPixel32());
    EXPECT_EQ(Pixels[1], TZOLPixel32());
    EXPECT_EQ(Pixels[2], Bgra(1, 2, 3, 255));
    EXPECT_EQ(Pixels[3], Bgra(0, 0, 0, 255));

    // Colour with alpha 0 is taken as a lost alpha and made opaque. Black with alpha 0 stays
    // transparent, and an alpha that is already set is kept.
    TZOLPixel32 Fix[] = {Bgra(0, 0, 0, 0), Bgra(0, 1, 0, 0), Bgra(5, 5, 5, 9)};
    TZOLColors::FixAlpha(Fix, 3);
    EXPECT_EQ(Fix[0].A, 0);
    EXPECT_EQ(Fix[1].A, 255);
    EXPECT_EQ(Fix[2].A, 9);
    TZOLColors::MakeOpaque(Fix, 3);
    EXPECT_EQ(Fix[0].A, 255);
    // A negative count must do nothing; it may not be converted to a huge unsigned length.
    TZOLColors::MakeOpaque(Fix, -1);
}

TEST(Runs, AnalyzeAlphaStopsAtTheFirstSemiTransparentPixel)
{
    bool Transparent, Semi, Opaque;
    const TZOLPixel32 Pixels[] = {Bgra(0, 0, 0, 0), Bgra(0, 0, 0, 100), Bgra(0, 0, 0, 255)};
    TZOLColors::AnalyzeAlpha(Pixels, 3, Transparent, Semi, Opaque);
    EXPECT_TRUE(Transparent);
    EXPECT_TRUE(Semi);
    // The scan ended at the second pixel, so the opaque third was not seen. Opaque being false
    // therefore does not mean that there is none once Semi is true.
    EXPECT_FALSE(Opaque);
    TZOLColors::AnalyzeAlpha(Pixels + 2, 1, Transparent, Semi, Opaque);
    EXPECT_FALSE(Transparent);
    EXPECT_FALSE(Semi);
    EXPECT_TRUE(Opaque);
    // An empty run still writes all three flags, so nothing is carried over from the call before.
    TZOLColors::AnalyzeAlpha(Pixels, 0, Transparent, Semi, Opaque);
    EXPECT_FALSE(Transparent || Semi || Opaque);
}

TEST(Runs, MakeDisabledGivesGreyAtHalfOpacity)
{
    TZOLPixel32 Pixels[] = {Bgra(255, 255, 255, 255), Bgra(255, 0, 255, 255), Bgra(0, 0, 0, 0),
                            Bgra(64, 64, 64, 128)};
    // Colour and alpha are halved together, which keeps the pixel premultiplied: 64 at alpha 128
    // becomes 32 at 64. With false as the last argument the magenta mask pixel is skipped; with
    // true, further down, it is greyed like any other.
    TZOLColors::MakeDisabled(Pixels, 4, false);
    EXPECT_EQ(Pixels[0], Bgra(128, 128, 128, 128));
    EXPECT_EQ(Pixels[1], Bgra(255, 0, 255, 255));
    EXPECT_EQ(Pixels[2], TZOLPixel32());
    EXPECT_EQ(Pixels[3], Bgra(32, 32, 32, 64));
    TZOLPixel32 Mask = Bgra(255, 0, 255, 255);
    TZOLColors::MakeDisabled(&Mask, 1, true);
    EXPECT_EQ(Mask.A, 128);
    EXPECT_EQ(Mask.R, Mask.B);
}

TEST(Runs, TintColorizeAndChangeHue)
{
    TZOLPixel32 Pixels[] = {Bgra(0, 0, 0, 255), Bgra(255, 255, 255, 7)};
    // The tint's alpha is its strength, and the pixel keeps its own alpha. At 128, black takes 255
    // * 128 / 255 = 128 of red, while white keeps 255 * 127 / 255 = 127 of blue and green.
    // Strength 255 replaces the colour and 0 changes nothing.
    TZOLColors::Tint(Pixels, 2, Bgra(0, 0, 255, 128));
    EXPECT_EQ(Pixels[0], Bgra(0, 0, 128, 255));
    EXPECT_EQ(Pixels[1], Bgra(127, 127, 255, 7));
    TZOLColors::Tint(Pixels, 2, Bgra(9, 8, 7, 255));
    EXPECT_EQ(Pixels[1], Bgra(9, 8, 7, 7));
    TZOLColors::Tint(Pixels, 2, Bgra(1, 1, 1, 0));
    EXPECT_EQ(Pixels[1], Bgra(9, 8, 7, 7));

    TZOLPixel32 Colored[] = {Bgra(200, 200, 200, 255), Bgra(255, 0, 255, 255), Bgra(0, 200, 0, 255)};
    TZOLColors::Colorize(Colored, 3, TAlphaColor(0xFFFF0000));
    // Colorize also colours grey: lightness 200 at full saturation gives a highest channel of 255
    // and a lowest of 2 * 200 - 255 = 145. The magenta mask colour is skipped.
    EXPECT_EQ(Colored[0], Bgra(145, 145, 255, 255));
    EXPECT_EQ(Colored[1], Bgra(255, 0, 255, 255));
    EXPECT_EQ(Colored[2], Bgra(0, 0, 200, 255));

    TZOLPixel32 Hued[] = {Bgra(200, 200, 200, 255), Bgra(0, 200, 0, 255)};
    TZOLColors::ChangeHue(Hued, 2, 170, 255);
    // Unlike Colorize, a change of hue leaves grey alone, since grey has no hue to change.
    EXPECT_EQ(Hued[0], Bgra(200, 200, 200, 255));
    EXPECT_EQ(Hued[1], Bgra(200, 0, 0, 255));
}

TEST(Runs, FlipAndClone)
{
    // 3 x 2: rows (0 1 2) (3 4 5), the number in the blue byte.
    TZOLPixel32 Pixels[6];
    for (Byte I = 0; I < 6; ++I)
        Pixels[I].B = I;
    auto Blues = [&] {
        std::vector<int> Result;
        for (const TZOLPixel32& P : Pixels)
            Result.push_back(P.B);
        return Result;
    };
    // The flags are horizontal, then vertical. The vertical flip swaps the rows, and the
    // horizontal one then reverses each row, giving 5 4 3 and 2 1 0. Both together reverse the
    // whole array, which restores the start.
    TZOLColors::Flip(Pixels, 3, 2, false, true);
    EXPECT_EQ(Blues(), (std::vector<int>{3, 4, 5, 0, 1, 2}));
    TZOLColors::Flip(Pixels, 3, 2, true, false);
    EXPECT_EQ(Blues(), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    TZOLColors::Flip(Pixels, 3, 2, true, true);
    EXPECT_EQ(Blues(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    const TZOLPixel32DynArray Copy = TZOLColors::CloneColors(Pixels, 3, 2);
    ASSERT_EQ(Copy.size(), 6u);
    EXPECT_EQ(Copy[4].B, 4);
    // A zero width gives an empty array, not a failure.
    EXPECT_TRUE(TZOLColors::CloneColors(Pixels, 0, 2).empty());
}

TEST(ColorModels, Bytes)
{
    struct Case
    {
        Byte R, G, B, H, S, L;
    };
    // The hue circle is spread over 0 to 255, so green is 85 and blue 170. Greys get hue and
    // saturation 0. For 40, 80, 120 the lightness is (120 + 40) / 2 = 80 and the saturation 80 /
    // 160, stored as 128.
    const Case Cases[] = {{255, 0, 0, 0, 255, 128},     {0, 0, 255, 170, 255, 128}, {0, 255, 0, 85, 255, 128},
                          {128, 128, 128, 0, 0, 128},   {255, 255, 255, 0, 0, 255}, {0, 0, 0, 0, 0, 0},
                          {255, 0, 128, 234, 255, 128}, {40, 80, 120, 148, 128, 80}};
    for (const Case& C : Cases) {
        Byte H, S, L;
        TZOLColors::RGBtoHSL(C.R, C.G, C.B, H, S, L);
        EXPECT_EQ(H, C.H) << int(C.R) << "," << int(C.G) << "," << int(C.B);
        EXPECT_EQ(S, C.S) << int(C.R) << "," << int(C.G) << "," << int(C.B);
        EXPECT_EQ(L, C.L) << int(C.R) << "," << int(C.G) << "," << int(C.B);
        Byte R, G, B;
        TZOLColors::HSLtoRGB(H, S, L, R, G, B);
        // One step of a byte hue moves a channel of a full colour by about 6 levels, so rounding
        // the hue by half a step can cost 3.
        EXPECT_NEAR(R, C.R, 3);
        EXPECT_NEAR(G, C.G, 3);
        EXPECT_NEAR(B, C.B, 3);
    }
}

TEST(ColorModels, Floats)
{
    double H, S, L;
    TZOLColors::RGBtoHSL(255, 0, 0, H, S, L);
    EXPECT_DOUBLE_EQ(H, 0);
    EXPECT_DOUBLE_EQ(S, 1);
    EXPECT_DOUBLE_EQ(L, 0.5);
    TZOLColors::RGBtoHSL(255, 0, 128, H, S, L);
    // The raw hue is negative here, -128 / 255 / 6, and is wrapped by adding 1 so that it stays
    // within 0 to 1.
    EXPECT_NEAR(H, 1 - 128.0 / 255 / 6, 1e-12);
    Byte R, G, B;
    TZOLColors::HSLtoRGB(H, S, L, R, G, B);
    EXPECT_EQ(R, 255);
    EXPECT_EQ(G, 0);
    EXPECT_EQ(B, 128);
    // With saturation 0 the hue of 0.7 has no effect: each channel is 0.5 * 255 = 127.5, rounded
    // to 128.
    TZOLColors::HSLtoRGB(0.7, 0, 0.5, R, G, B);
    EXPECT_EQ(R, 128);
    EXPECT_EQ(B, 128);

    double V;
    TZOLColors::RGBtoHSV(0, 255, 0, H, S, V);
    EXPECT_DOUBLE_EQ(H, 1.0 / 3);
    EXPECT_DOUBLE_EQ(S, 1);
    EXPECT_DOUBLE_EQ(V, 1);
    // Black has a highest channel of 0, by which the saturation cannot be divided; it has to come
    // out as 0.
    TZOLColors::RGBtoHSV(0, 0, 0, H, S, V);
    EXPECT_EQ(S, 0);
    TZOLColors::HSVtoRGB(1.0 / 3, 1, 1, R, G, B);
    EXPECT_EQ(R, 0);
    EXPECT_EQ(G, 255);
    EXPECT_EQ(B, 0);
    // H = 1 is the hue of H = 0.
    TZOLColors::HSVtoRGB(1, 1, 1, R, G, B);
    EXPECT_EQ(R, 255);
    EXPECT_EQ(G, 0);
    EXPECT_EQ(B, 0);
    for (int Step = 0; Step < 64; ++Step) {
        // Sixty-four mixed colours that change which channel is highest. In floating point the
        // round trip must be exact, unlike the byte version above.
        const Byte R0 = Byte(Step * 4), G0 = Byte(255 - Step * 3), B0 = Byte(Step * 7 % 256);
        TZOLColors::RGBtoHSV(R0, G0, B0, H, S, V);
        TZOLColors::HSVtoRGB(H, S, V, R, G, B);
        EXPECT_EQ(R, R0);
        EXPECT_EQ(G, G0);
        EXPECT_EQ(B, B0);
    }
}

} // namespace

namespace {

TEST(PlatformColors, ConversionsWithAlphaColors)
{
    // The markers translate into each other and ignore the alpha argument; None does not become an
    // opaque colour.
    EXPECT_EQ(zoColorToAlphaColor(clNone, 255), claNone);
    EXPECT_EQ(zoColorToAlphaColor(clDefault), claDefault);
    EXPECT_EQ(zoAlphaColorToColor(claNone), clNone);
    EXPECT_EQ(zoAlphaColorToColor(claDefault), clDefault);
    EXPECT_EQ(zoColorToAlphaColor(clRed), TAlphaColor(0xFFFF0000));
    // Red and blue change places: 0x123456 is blue 12, green 34, red 56, which an alpha colour
    // writes as 563412 after its alpha.
    EXPECT_EQ(zoColorToAlphaColor(TColor(0x123456), 0x80), TAlphaColor(0x80563412));
    EXPECT_EQ(zoAlphaColorToColor(TAlphaColor(0x80563412)), TColor(0x123456));
    // A system colour is resolved.
    EXPECT_EQ(Integer(zoAlphaColorToColor(zoColorToAlphaColor(clBtnFace))), ColorToRGB(clBtnFace));
    EXPECT_EQ(zoColorToPixel(clBlue, 7), Bgra(255, 0, 0, 7));
    // A TColor has no alpha, so the 7 is lost on the way back.
    EXPECT_EQ(zoPixelToColor(Bgra(255, 0, 0, 7)), clBlue);
    EXPECT_EQ(zoColorOrDefault(clDefault, clRed), clRed);
    EXPECT_EQ(zoColorOrDefault(clNone, clRed), clNone);
}

TEST(PlatformColors, TextForms)
{
    EXPECT_EQ(zoColorToString(clNone), u"None");
    EXPECT_EQ(zoColorToString(clDefault), u"Default");
    EXPECT_EQ(zoColorToString(clRed), u"FF0000");
    // The text puts red first, so the bytes of 0x0A0B0C appear reversed.
    EXPECT_EQ(zoColorToString(TColor(0x0A0B0C)), u"0C0B0A");
    // A system colour is not resolved here: its low three bytes are written as they stand, so this
    // text does not read back as the same colour. The round trip at the end uses no system colour.
    EXPECT_EQ(zoColorToString(clBtnFace), u"0F0000");

    struct Case
    {
        const char16_t* Text;
        TColor Expected;
    };
    // Names are found with or without the cl prefix and in any letter case. Spaces between pairs
    // are allowed and a fourth pair is dropped: "12 34 56 78" gives 0x563412. Text that cannot be
    // read gives black, not an error.
    const Case Cases[] = {
        {u"clRed", clRed},
        {u"Red", clRed},
        {u"clbtnface", clBtnFace},
        {u"None", clNone},
        {u"Default", clDefault},
        {u"#0a0", TColor(0x00A000)},
        {u"", clBlack},
        {u"xyz", clBlack},
        {u"FF0000", clRed},
        {u"12 34 56 78", TColor(0x563412)},
        {u"f", TColor(0x00000F)},
        {u"#ABCDEF", TColor(0xEFCDAB)},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(zoStringToColor(C.Text), C.Expected) << std::u16string_view(C.Text).size();
    for (TColor Color : {clRed, clNone, clDefault, TColor(0x123456)})
        EXPECT_EQ(zoStringToColor(zoColorToString(Color)), Color);
}

TEST(PlatformColors, ModelsLightnessAndSchema)
{
    Byte H, S, L;
    TZOLColors::RGBtoHSL(clBlue, H, S, L);
    EXPECT_EQ(H, 170);
    // The casts select the byte overload; the floating-point literals in the next line select the
    // other one.
    EXPECT_EQ(TZOLColors::HSLtoRGB(Byte(170), Byte(255), Byte(128)), clBlue);
    EXPECT_EQ(TZOLColors::HSLtoRGB(0.0, 1.0, 0.5), clRed);
    EXPECT_DOUBLE_EQ(TZOLColors::Lightness(clWhite), 1);
    EXPECT_TRUE(TZOLColors::IsDark(clNavy));
    EXPECT_FALSE(TZOLColors::IsDark(clYellow));

    // Red 200 becomes blue 200: only the hue moves, as full saturation and a lightness of 100
    // leave the rest alone.
    TColor Color = TColor(0x0000C8);
    TZOLColors::ApplyColorSchema(Color, TZOLColorSchema(170, 255, 100));
    EXPECT_EQ(Color, TColor(0xC80000));
    TZOLColors::ApplyColorSchema(Color, TZOLColorSchema::Default());
    EXPECT_EQ(Color, TColor(0xC80000));
}

TEST(PlatformColors, FontColours)
{
    TFont* Font = TFont::Create();
    Font->SetColor(clDefault);
    // The fallback is used only while the font's colour is the Default marker; a real colour is
    // returned as it is.
    EXPECT_EQ(zoFontColorOrDefault(Font, clRed), clRed);
    Font->SetColor(TColor(0x0000C8));
    EXPECT_EQ(zoFontColorOrDefault(Font, clRed), TColor(0x0000C8));
    // The font overload writes the recoloured value back into the font, with the same result as
    // for the plain colour above.
    TZOLColors::ApplyColorSchema(Font, TZOLColorSchema(170, 255, 100));
    EXPECT_EQ(Font->GetColor(), TColor(0xC80000));
    delete Font;
}

TEST(PlatformColors, PaletteHasSevenHuesAtThreeLightnesses)
{
    TZOLListOf<Integer>* List = TZOLListOf<Integer>::Create();
    // A leftover entry: the palette must clear the list first, or the count below would be 22.
    // ASSERT protects the indexed reads that follow.
    List->Add(42);
    zoMakeColorPalette(*List, clRed);
    ASSERT_EQ(List->Count(), 21);
    // Red: saturation 1 and lightness 0.5, then 0.35 and 0.65.
    EXPECT_EQ(TColor(List->Items(0)), TZOLColors::HSLtoRGB(0.61, 1.0, 0.5));
    // Entries run through the seven hues for one lightness before the next begins, so 7 opens the
    // second group and 20 closes the third.
    EXPECT_EQ(TColor(List->Items(7)), TZOLColors::HSLtoRGB(0.61, 1.0, 0.35));
    EXPECT_EQ(TColor(List->Items(20)), TZOLColors::HSLtoRGB(0.55, 1.0, 0.65));
    // Grey: saturation raised to 0.4, lightness kept within 0.4 to 0.8.
    zoMakeColorPalette(*List, clWhite);
    EXPECT_EQ(TColor(List->Items(0)), TZOLColors::HSLtoRGB(0.61, 0.4, 0.8));
    delete List;
}

} // namespace

namespace {

TEST(Runs, VectorPathsMatchTheTablesForEveryByteAndAlpha)
{
    // Every colour byte with every alpha, and every target byte under every source alpha.
    TZOLPixel32DynArray Straight(65536), Target(65536), Source(65536);
    for (Integer C = 0; C < 256; ++C)
        for (Integer A = 0; A < 256; ++A) {
            const size_t I = size_t(C * 256 + A);
            Straight[I] = Bgra(Byte(C), Byte(255 - C), Byte(C / 2), Byte(A));
            // Both operands are validly premultiplied: the target's colours equal its alpha, and
            // the source's A / 3, A / 2 and A never exceed A.
            Target[I] = Bgra(Byte(C), Byte(C), Byte(C), Byte(C));
            Source[I] = Bgra(Byte(A / 3), Byte(A / 2), Byte(A), Byte(A));
        }
    TZOLPixel32DynArray Expected = Straight;
    for (TZOLPixel32& P : Expected)
        TZOLColors::Premultiply(P);
    TZOLColors::Premultiply(Straight.data(), 65536);
    EXPECT_EQ(Straight, Expected);
    // Opacities at the low end, in between and at full strength; each starts again from the
    // unblended target.
    for (Byte Alpha : {1, 77, 200, 255}) {
        TZOLPixel32DynArray Blended = Target;
        Expected = Target;
        for (size_t I = 0; I < Expected.size(); ++I)
            TZOLColors::AlphaBlend(Expected[I], Source[I], Alpha);
        TZOLColors::AlphaBlend(Blended.data(), Source.data(), 65536, Alpha);
        EXPECT_EQ(Blended, Expected) << int(Alpha);
    }
}

} // namespace
