/*
 * Tests font shadows, font opacity and the drawing of text with an alpha channel. The first tests
 * work on values alone: limits, change notifications, and the margins and offsets that follow from
 * a shadow's direction, size and blur. The Text32 tests then draw with such fonts into a 32-bit
 * bitmap and judge the result by counting pixels and by the box around the ink. Shadow changes
 * travel through the font to its OnChange, so a font's owner needs a single handler.
 */
#include "ZOL.Graphics.Fonts.h"

#include "ZOLGraphicsTestDib.h"
#include "ZOLTextLayoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using enum TZOLMarginPart;

constexpr TAlphaColor Blue = zoMakeAlphaColor(255, 0, 0, 255);

// Counts the notifications of whatever it is wired to.
struct TChangeCounter : public TObject
{
    // The event keeps a pointer to this object, so a counter has to outlive what it is wired to.
    // The tests declare it first for that reason.
    RTL_CLASS_INLINE(TChangeCounter, TObject)
public:
    void Changed(TObject*) { ++Count; }
    [[nodiscard]] TNotifyEvent Event() { return TNotifyEvent(this, &TChangeCounter::Changed); }
    Integer Count = 0;
};

// Blur is held to at most 50 and size to the range 1 to 3. A notification depends on the value
// after limiting: SetSize(0) on a size of 1 gives 1 again and stays silent, so the three calls up
// to the first count of 2 include one that changes nothing.
TEST(FontShadow, ClampsAndNotifiesOnRealChanges)
{
    TChangeCounter Counter;
    const std::unique_ptr<TZOLFontShadow> Shadow(TZOLFontShadow::Create(Counter.Event()));
    EXPECT_EQ(Counter.Count, 0);
    EXPECT_EQ(Shadow->GetColor(), claNone);
    EXPECT_EQ(Shadow->GetDirection(), mzRightBottom);
    EXPECT_EQ(Shadow->GetSize(), 1);
    EXPECT_FALSE(Shadow->IsAssigned());
    Shadow->SetBlur(60);
    EXPECT_EQ(Shadow->GetBlur(), 50);
    Shadow->SetSize(0);
    EXPECT_EQ(Shadow->GetSize(), 1);
    Shadow->SetSize(7);
    EXPECT_EQ(Shadow->GetSize(), 3);
    EXPECT_EQ(Counter.Count, 2);
    Shadow->SetBlur(50);
    Shadow->SetSize(3);
    Shadow->SetDirection(mzRightBottom);
    Shadow->SetColor(claNone);
    EXPECT_EQ(Counter.Count, 2);
    // Neither claNone nor claDefault counts as a colour, so a shadow is assigned once it has a
    // real one.
    Shadow->SetColor(claDefault);
    EXPECT_FALSE(Shadow->IsAssigned());
    Shadow->SetColor(Blue);
    EXPECT_TRUE(Shadow->IsAssigned());

    const std::unique_ptr<TZOLFontShadow> Copy(TZOLFontShadow::Create(nullptr));
    EXPECT_FALSE(Copy->Equals(Shadow.get()));
    Copy->Assign(Shadow.get());
    EXPECT_TRUE(Copy->Equals(Shadow.get()));
    Counter.Count = 0;
    // Blur, size and colour all differ from a new shadow's at this point, yet the reset reports a
    // single change.
    Shadow->Reset();
    EXPECT_EQ(Counter.Count, 1);
    EXPECT_EQ(Shadow->GetBlur(), 0);
}

struct TExtentsCase
{
    TZOLMarginPart Direction;
    Integer Size;
    Integer Blur;
    TRect Extents;
};

// The listed cases fit one rule. Without blur, the sides the shadow points to grow by the size.
// With blur, all four sides grow by a tenth of the blur, rounded up, and the shadow's sides by
// twice the size on top. Size 2 with blur 15 to the right and bottom gives 2 on the left and top,
// and 2 + 2 * 2 = 6 on the right and bottom.
TEST(FontShadow, Extents)
{
    const TExtentsCase Cases[] = {
        {mzRightBottom, 2, 0, {0, 0, 2, 2}}, {mzRightBottom, 2, 15, {2, 2, 6, 6}},
        {mzClient, 1, 0, {1, 1, 1, 1}},      {mzLeftTop, 1, 0, {1, 1, 0, 0}},
        {mzTop, 3, 0, {0, 3, 0, 0}},         {mzLeft, 1, 1, {3, 1, 1, 1}},
        {mzRightTop, 1, 50, {5, 7, 7, 5}},   {mzBottom, 2, 10, {1, 1, 1, 5}},
    };
    const std::unique_ptr<TZOLFontShadow> Shadow(TZOLFontShadow::Create(nullptr));
    // A shadow without a colour takes no room, so the colour has to be set before the loop.
    EXPECT_EQ(Shadow->GetExtends(), TRect());
    Shadow->SetColor(Blue);
    for (const TExtentsCase& Case : Cases) {
        Shadow->SetDirection(Case.Direction);
        Shadow->SetSize(Case.Size);
        Shadow->SetBlur(Case.Blur);
        EXPECT_EQ(Shadow->GetExtends(), Case.Extents)
            << int(Case.Direction) << " " << Case.Size << " " << Case.Blur;
    }
}

struct TOffsetsCase
{
    TZOLMarginPart Direction;
    Integer Size;
    std::vector<TPoint> Offsets;
};

// For a single direction there is one offset per step, nearest first. For mzClient the offsets
// fill the square around the text, ordered by X and then Y, without the points where X equals Y.
// Unlike the extents, the offsets do not depend on a colour, and none is set here.
TEST(FontShadow, Offsets)
{
    const TOffsetsCase Cases[] = {
        {mzClient, 1, {{-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}}},
        {mzRightBottom, 2, {{1, 1}, {2, 2}}},
        {mzLeft, 3, {{-1, 0}, {-2, 0}, {-3, 0}}},
        {mzRightTop, 1, {{1, -1}}},
    };
    const std::unique_ptr<TZOLFontShadow> Shadow(TZOLFontShadow::Create(nullptr));
    for (const TOffsetsCase& Case : Cases) {
        Shadow->SetDirection(Case.Direction);
        Shadow->SetSize(Case.Size);
        EXPECT_EQ(Shadow->GetOffsets(), Case.Offsets) << int(Case.Direction);
    }
    Shadow->SetDirection(mzClient);
    Shadow->SetSize(3);
    // Size 3 spans -3 to 3, a square of 7 by 7 points. The 7 on the diagonal are left out, which
    // leaves 42.
    EXPECT_EQ(Shadow->GetOffsets().size(), 7u * 7u - 7u);
}

TEST(Font, OpacityAndShadowAreFontChanges)
{
    TChangeCounter Counter;
    const std::unique_ptr<TZOLFont> Font(TZOLFont::Create());
    Font->OnChange = Counter.Event();
    EXPECT_EQ(Font->GetColorAlpha(), 255);
    // 255 is the value already held, so this must not notify. The four shadow setters below do
    // change something and count one each.
    Font->SetColorAlpha(255);
    EXPECT_EQ(Counter.Count, 0);
    Font->GetShadow()->SetSize(2);
    Font->GetShadow()->SetBlur(4);
    Font->GetShadow()->SetDirection(mzTop);
    Font->GetShadow()->SetColor(Blue);
    EXPECT_EQ(Counter.Count, 4);
    // One call sets two properties: the alpha goes to ColorAlpha and the rest to Color. The bytes
    // change order on the way, since TColor keeps red lowest: 0x10, 0x20, 0x30 becomes 0x302010.
    Font->SetAlphaColor(zoMakeAlphaColor(0x80, 0x10, 0x20, 0x30));
    EXPECT_EQ(Font->GetColor(), TColor(0x302010));
    EXPECT_EQ(Font->GetColorAlpha(), 0x80);

    const std::unique_ptr<TZOLFont> Copy(TZOLFont::Create());
    Copy->Assign(Font.get());
    EXPECT_EQ(Copy->GetColorAlpha(), 0x80);
    EXPECT_TRUE(Copy->GetShadow()->Equals(Font->GetShadow()));
    // A size with no width stays as it is, so empty text does not gain room from its shadow.
    EXPECT_EQ(Copy->AppendShadowExtends({0, 10}), TSize(0, 10));
    // The copied shadow points up with size 2 and blur 4. Blur adds 1 on each side and the top
    // gains 2 * 2 more, so the width grows by 1 + 1 = 2 and the height by 5 + 1 = 6.
    EXPECT_EQ(Copy->AppendShadowExtends({10, 10}), TSize(12, 16));
    EXPECT_EQ(TZOLFont::StaticClass()->FindProperty(u"ColorAlpha")->Name(), u"ColorAlpha");
    EXPECT_NE(TZOLFont::StaticClass()->FindProperty(u"Shadow"), nullptr);
}

// ---- 32-bit text ----

class Text32 : public testing::Test
{
protected:
    // Pure red text on a blank bitmap lets the tests tell text from the blue shadow by channel
    // alone.
    Text32() : Target(80, 40) { Font->SetColor(clRed); }
    // The pixels with any alpha, and those with colour but no alpha (which GDI-style drawing leaves).
    [[nodiscard]] Integer CountIf(bool (*APredicate)(const TZOLPixel32&)) const
    {
        // The predicate is a plain function pointer, so the lambdas passed in cannot capture
        // anything.
        const TZOLPixel32* P = Target.Dib().Colors();
        return Integer(std::count_if(P, P + Target.Dib().ColorCount(), APredicate));
    }

    const std::unique_ptr<TZOLFont> Font = DejaVu(-24, {TFontStyle::fsBold});
    TTestDib Target;
};

TEST_F(Text32, KeepsAlphaAndPremultiplies)
{
    DrawText32(Target.Canvas(), {0, 0, 80, 40}, u"Ab", Font.get(), TAlignment::taCenter,
               TVerticalAlignment::taVerticalCenter, false);
    Target.WritePng("Text32_Plain");
    EXPECT_GT(CountIf([](const TZOLPixel32& P) { return P.A > 0; }), 50);
    // In premultiplied pixels no channel may exceed alpha. Green or blue would mean a colour other
    // than the font's had been mixed in.
    EXPECT_EQ(CountIf([](const TZOLPixel32& P) { return P.R > P.A || P.G > 0 || P.B > 0; }), 0);
    // Full coverage gives 254 through the gamma table, in red.
    EXPECT_GT(CountIf([](const TZOLPixel32& P) { return P == TZOLPixel32{0, 0, 254, 254}; }), 20);
    // Centred: the ink's box lies in the middle.
    const TRect Ink = Target.InkBox({});
    // Left plus right is twice the centre, so a tolerance of 4 allows the ink to be 2 pixels off
    // the middle at 40.
    EXPECT_NEAR(Ink.Left + Ink.Right, 80, 4);
}

TEST_F(Text32, ShadowOnlyWhenTheTextIsInvisible)
{
    // Text opacity does not apply to the shadow. With alpha 0 and no shadow colour nothing is
    // drawn; once the shadow has a colour, it appears without a trace of red.
    Font->SetColorAlpha(0);
    DrawText32(Target.Canvas(), {0, 0, 80, 40}, u"Ab", Font.get(), TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, false);
    EXPECT_EQ(Target.InkBox({}), TRect());
    Font->GetShadow()->SetColor(Blue);
    Font->GetShadow()->SetSize(3);
    Font->GetShadow()->SetBlur(20);
    DrawText32(Target.Canvas(), {0, 0, 80, 40}, u"Ab", Font.get(), TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, false);
    Target.WritePng("Text32_ShadowOnly");
    EXPECT_GT(CountIf([](const TZOLPixel32& P) { return P.B > 0; }), 50);
    EXPECT_EQ(CountIf([](const TZOLPixel32& P) { return P.R > 0 || P.B > P.A; }), 0);
}

TEST_F(Text32, ShadowBehindTheText)
{
    Font->GetShadow()->SetColor(Blue);
    Font->GetShadow()->SetSize(2);
    DrawText32(Target.Canvas(), {0, 0, 80, 40}, u"Ab", Font.get(), TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, false);
    Target.WritePng("Text32_Shadow");
    const TRect All = Target.InkBox({});
    // The shadow reaches 2 pixels right of and below the text; the text stays on top.
    TTestDib Plain(80, 40);
    // The same font without its shadow gives the box of the bare text to compare with. Target
    // keeps the earlier picture, which the last check still counts.
    Font->GetShadow()->SetColor(claNone);
    DrawText32(Plain.Canvas(), {0, 0, 80, 40}, u"Ab", Font.get(), TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, false);
    const TRect Text = Plain.InkBox({});
    EXPECT_EQ(All, TRect(Text.Left, Text.Top, Text.Right + 2, Text.Bottom + 2));
    EXPECT_GT(CountIf([](const TZOLPixel32& P) { return P.B > 100 && P.R == 0; }), 10);
}

TEST_F(Text32, EllipsisAndDuplicate)
{
    DrawText32(Target.Canvas(), {0, 0, 40, 40}, u"Abcdefgh", Font.get(), TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, true);
    Target.WritePng("Text32_Ellipsis");
    EXPECT_LE(Target.InkBox({}).Right, 40);
    TTestDib Twice(120, 40);
    DrawText32Duplicated(Twice.Canvas(), {0, 0, 120, 40}, u"A", {2, 0}, 60, Font.get());
    Twice.WritePng("Text32_Duplicated");
    const TRect Ink = Twice.InkBox({});
    // The second copy must match the first exactly, 60 pixels further right. Two blank halves
    // would match too, so the ink box checks below show that both carry ink.
    EXPECT_EQ(Twice.Picture({}, {}, {0, 0, 60, 40}), Twice.Picture({}, {}, {60, 0, 120, 40}));
    EXPECT_LT(Ink.Left, 60);
    EXPECT_GE(Ink.Right, 62);
}

// Covers empty text, a rectangle of no width and a font without a colour. They share one bitmap,
// so a single check at the end catches ink from any of them.
TEST_F(Text32, NothingForEmptyInput)
{
    DrawText32(Target.Canvas(), {0, 0, 80, 40}, u"", Font.get(), TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, false);
    DrawText32(Target.Canvas(), {10, 10, 10, 40}, u"Ab", Font.get(), TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, false);
    Font->SetColor(clNone);
    DrawText32(Target.Canvas(), {0, 0, 80, 40}, u"Ab", Font.get(), TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, false);
    EXPECT_EQ(Target.InkBox({}), TRect());
}

} // namespace
