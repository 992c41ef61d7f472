/*
 * Runs a markup highlighter, a lightness calculation and a property-driven recolouring helper
 * against fixed expectations. The scanner tests turn a line into a compact string of tokens and
 * attribute letters, so one comparison covers both where tokens are cut and how they are
 * classified. The colour tests check the calculation by itself first, and the Apply test then uses
 * it to work out one of its expected values. Apply is tried on two small published classes, one
 * nested in the other, whose declared defaults decide which style colour a property receives.
 */
#include "OVIXSE.Dialogs.Styling.h"

#include "TestZOLControls.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"

#include "Graphics.Font.h"
#include "RTL.Properties.h"
#include "UI.NullBackend.h"
#include "UI.Windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// ---- The markup scanner ----

std::string Tokens(const UnicodeString& ALine)
{
    // Attributes are told apart by pointer identity within this one highlighter instance. Whatever
    // is not the code, parameter or link attribute is written as D, so a null attribute would also
    // show up as D.
    TSynHelperHighlighter H(nullptr);
    std::string Result;
    // SetLine already stands on the first token, so the token is read before Next is called. An
    // empty line is at its end at once and gives an empty string.
    for (H.SetLine(ALine, 0); !H.GetEol(); H.Next()) {
        if (!Result.empty()) Result += " ";
        Result += "<" + std::string(UTF8Encode(H.GetToken())) + ">";
        const TSynHighlighterAttributes* A = H.GetTokenAttribute();
        Result += A == H.CodeAttr() ? "C" : A == H.ParamAttr() ? "P" : A == H.AutoUrlAttr() ? "U" : "D";
    }
    return Result;
}

TEST(MarkupHighlighter, ScansTagsParametersAndReferences)
{
    // The rows pin down how context changes a token. In "[color=red/]" the slash joins the bracket
    // as the code token "/]", while in "[color=a/b]" it is a parameter and the rest, "b]", falls
    // back to default text. Lower-case "url" makes its value a link but upper-case "URL" leaves it
    // a plain parameter, so that comparison is case-sensitive. A question mark needs a name after
    // it to become a reference.
    const struct
    {
        UnicodeString Line;
        std::string Tokens;
    } Cases[] = {
        {u"[url=abc]x[/url]", "<[url>C <=>C <abc>U <]>C <x>D <[/url]>C"},
        {u"[URL=abc]x[/URL]", "<[URL>C <=>C <abc>P <]>C <x>D <[/URL]>C"},
        {u"[include=a.txt]", "<[include>C <=>C <a.txt>U <]>C"},
        {u"[color=red/]", "<[color>C <=>C <red>P </]>C"},
        {u"[color=a/b]", "<[color>C <=>C <a>P </>P <b]>D"},
        {u"Hello ?Name.", "<Hello >D <?Name>U <.>D"},
        {u"? x", "<?>D < x>D"},
        {u"[size=?Big.x]", "<[size>C <=>C <?Big.x>U <]>C"},
        {u"[b=1?]", "<[b>C <=>C <1>P <?>P <]>C"},
        {u"text [open tag", "<text >D <[open tag>C"},
        {u"a = b", "<a = b>D"},
        {u"]=", "<]>C <=>C"},
        {u"", ""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Tokens(C.Line), C.Tokens) << UTF8Encode(C.Line);
}

TEST(MarkupHighlighter, KindsNamesAndTheOrderOfAttributes)
{
    TSynHelperHighlighter H(nullptr);
    H.SetLine(u"[b=x]", 0);
    EXPECT_EQ(H.TokenKind(), TbbTokenKind::bbtkCode);
    H.Next();
    EXPECT_EQ(H.TokenKind(), TbbTokenKind::bbtkParamSeparator);
    H.Next();
    EXPECT_EQ(H.TokenKind(), TbbTokenKind::bbtkParam);
    // The indexed reads below need four attributes, so a different count ends the test here.
    ASSERT_EQ(H.AttrCount(), 4);
    EXPECT_EQ(H.Attribute(0), H.ParamAttr());
    EXPECT_EQ(H.Attribute(1), H.AutoUrlAttr());
    EXPECT_EQ(H.Attribute(2), H.DefaultAttr());
    EXPECT_EQ(H.Attribute(3), H.CodeAttr());
    EXPECT_EQ(H.CodeAttr()->StoredName(), u"CodeAttr");
    EXPECT_EQ(H.GetDefaultAttribute(0), nullptr);
    EXPECT_EQ(H.GetLanguageName(), u"HelperCodes");
    EXPECT_EQ(H.GetFriendlyLanguageName(), u"Helper Codes Highlighter");
    EXPECT_EQ(Tokens(H.SampleSource()), "<[code>C <=>C <param data>P <]>C <text>D <[/code]>C");
    // These five characters delimit markup and must break a word; the hyphen and a CJK character
    // checked afterwards must not.
    for (Char C : UnicodeString(u"/=?[]"))
        EXPECT_FALSE(H.IsIdentChar(C));
    EXPECT_TRUE(H.IsIdentChar(u'-'));
    EXPECT_TRUE(H.IsIdentChar(u'\u4E2D'));
    const auto& Placeable = GetPlaceableHighlighters();
    // Counting, instead of searching, also catches a highlighter that was registered twice.
    EXPECT_EQ(std::count_if(Placeable.begin(), Placeable.end(),
                            [](const auto& C) { return C.get() == TSynHelperHighlighter::StaticClass(); }),
              1);
}

TEST(MarkupHighlighter, ThemesBendTheirColoursTowardsTheBase)
{
    TSynHelperHighlighter H(nullptr);
    // White behind black is the pair for which CalculateColor returns its input unchanged, as the
    // first row of its table shows, so the colours expected here are unbent.
    H.SetBaseBackground(clWhite);
    H.SetBaseForeground(clBlack);
    EXPECT_EQ(H.CodeAttr()->Foreground(), TColor(RGB(0, 0, 0x80)));
    EXPECT_EQ(H.AutoUrlAttr()->Style(), TFontStyles{TFontStyle::fsUnderline});
    H.SetTheme(TSynHelperHighlighterTheme::httBlend);
    EXPECT_EQ(H.CodeAttr()->Foreground(), TColor(RGB(0x80, 0x80, 0x80)));
    EXPECT_EQ(H.AutoUrlAttr()->Style(), TFontStyles{});
    EXPECT_EQ(H.ParamAttr()->Style(), TFontStyles{});
    // On a black background the grey stays grey; the ultra-blend link colour is never bent.
    H.SetTheme(TSynHelperHighlighterTheme::httUltraBlend);
    H.SetBaseBackground(clBlack);
    H.SetBaseForeground(clWhite);
    EXPECT_EQ(H.AutoUrlAttr()->Foreground(), TColor(RGB(0xA4, 0xC0, 0xF4)));
    // 0x3F is what CalculateColor makes of 0xC0 for white text on black: 0xFF - 0xC0 = 0x3F, the
    // same pair as in the last row of its table.
    EXPECT_EQ(H.CodeAttr()->Foreground(), TColor(RGB(0x3F, 0x3F, 0x3F)));
    EXPECT_EQ(H.DefaultAttr()->Foreground(), clNone);
}

// ---- CalculateColor ----

TEST(StylingHelper, CalculateColorMovesTheLightnessBetweenBackgroundAndForeground)
{
    // The rows fit a straight line: lightness 1 lands on the background and lightness 0 on the
    // foreground. White on a 0x20 grey background therefore becomes that grey, and black with a
    // 0xF0 foreground becomes 0xF0. With white behind black the line is the identity, so the first
    // colour comes back as it was.
    const struct
    {
        TColor Color, Background, Foreground, Result;
    } Cases[] = {
        {TColor(RGB(0x12, 0x80, 0xC0)), clWhite, clBlack, TColor(RGB(0x12, 0x80, 0xC0))},
        {clWhite, TColor(RGB(0x20, 0x20, 0x20)), clWhite, TColor(RGB(0x20, 0x20, 0x20))},
        {clBlack, clBlack, TColor(RGB(0xF0, 0xF0, 0xF0)), TColor(RGB(0xF0, 0xF0, 0xF0))},
        {TColor(RGB(0xC0, 0xC0, 0xC0)), clBlack, clWhite, TColor(RGB(0x3F, 0x3F, 0x3F))},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(TStylingHelper::CalculateColor(C.Color, C.Background, C.Foreground), C.Result);
    // Swapped: the lightness is inverted, hue and saturation stay.
    const TColor Blue = TColor(RGB(0x20, 0x40, 0xA0));
    // The blue has lightness (0x20 + 0xA0) / 2 / 255, about 0.376, so about 0.624 is expected
    // back. The tolerances absorb the rounding to whole channel values, which also shifts hue and
    // saturation slightly.
    double H1, S1, L1, H2, S2, L2;
    TZOLColors::RGBtoHSL(Blue, H1, S1, L1);
    TZOLColors::RGBtoHSL(TStylingHelper::CalculateColor(Blue, clBlack, clWhite), H2, S2, L2);
    EXPECT_NEAR(H2, H1, 0.01);
    EXPECT_NEAR(S2, S1, 0.02);
    EXPECT_NEAR(L2, 1 - L1, 0.01);
}

// ---- Apply ----

class TStyledPart final : public TPersistent
{
    RTL_CLASS(TStyledPart, TPersistent)
public:
    // The part owns its font and frees it in the destructor. Its window colour starts equal to the
    // declared default, unlike the fields of the sample.
    TStyledPart() : FFont(TFont::Create()) {}
    ~TStyledPart() override { delete FFont; }
    TColor FWindow = clWindow;
    TFont* FFont;
};

// Each colour starts as clRed, which is none of the defaults declared below. A field that is still
// red after Apply was therefore left alone, and a changed one was matched by its declared default
// and not by its current value.
class TStyledSample final : public TPersistent
{
    RTL_CLASS(TStyledSample, TPersistent)
public:
    TStyledSample()
        : FFont(TFont::Create()), FPart(TStyledPart::Create()), FComponent(TComponent::Create(nullptr))
    {
        FFont->SetColor(clRed);
    }
    ~TStyledSample() override
    {
        // The sample owns all three objects; the component was created without an owner, so nobody
        // else frees it.
        delete FComponent;
        delete FPart;
        delete FFont;
    }
    TColor FWindow = clRed, FFace = clRed, FHighlight = clRed, FWhite = clRed, FNone = clRed,
           FNoDefault = clRed;
    TFont* FFont;
    TStyledPart* FPart;
    TComponent* FComponent;
};

} // namespace

// Getter and setter are both the plain field, so writing the property has no side effects.
RTL_PUBLISH(TStyledPart)
{
    P.Property(u"Window", &TStyledPart::FWindow, &TStyledPart::FWindow).Default(clWindow);
    P.Property(u"Font", &TStyledPart::FFont, &TStyledPart::FFont);
}

// Each colour property stands for one case: defaults that have a style counterpart, a default that
// is computed (clWhite), defaults that are skipped (clHighlight, clNone) and no declared default.
// Font, Part and Component add object-valued properties to the walk.
RTL_PUBLISH(TStyledSample)
{
    using C = TStyledSample;
    P.Property(u"Window", &C::FWindow, &C::FWindow).Default(clWindow);
    P.Property(u"Face", &C::FFace, &C::FFace).Default(clBtnFace);
    P.Property(u"Highlight", &C::FHighlight, &C::FHighlight).Default(clHighlight);
    P.Property(u"White", &C::FWhite, &C::FWhite).Default(clWhite);
    P.Property(u"None", &C::FNone, &C::FNone).Default(clNone);
    P.Property(u"NoDefault", &C::FNoDefault, &C::FNoDefault);
    P.Property(u"Font", &C::FFont, &C::FFont);
    P.Property(u"Part", &C::FPart, &C::FPart);
    P.Property(u"Component", &C::FComponent, &C::FComponent);
}

namespace {

TColor StyleColor(const UnicodeString& AID)
{
    // The cast turns both a missing resource and one of another class into null, which is reported
    // as clNone.
    auto* R = dynamic_cast<TZOLResourceColor*>(
        TZOLRootResourceCollection::GetResource(AID, ClassOf<TZOLResourceColor>(), nullptr));
    return R ? R->GetAsColor() : clNone;
}

TEST(StylingHelper, ApplyRecoloursByTheDeclaredDefaultsInTheDarkStyle)
{
    // The backend is installed before the inner block and removed after it, so the look and the
    // sample are destroyed while it is still in place.
    SetWindowBackend(std::make_unique<TNullBackend>());
    {
        TDefaultLook Look(true);
        std::unique_ptr<TStyledSample> S(TStyledSample::Create());
        TStylingHelper::Apply(S.get());
        const TColor Content = StyleColor(u"EditBox.Colors.Content");
        const TColor Text = StyleColor(u"EditBox.Colors.Text");
        // If the lookup failed, clNone would become the expected value of the checks below, so the
        // test stops here.
        ASSERT_NE(Content, clNone);
        EXPECT_TRUE(TZOLColors::IsDark(Content));
        EXPECT_EQ(S->FWindow, Content);
        EXPECT_EQ(S->FFace, StyleColor(u"Common.Colors.Background1"));
        EXPECT_EQ(S->FHighlight, clRed);
        // White has no style colour of its own; it is bent between the content and text colours of
        // the edit box, so it should come out as the content colour or very near it.
        EXPECT_EQ(S->FWhite, TStylingHelper::CalculateColor(clWhite, Content, Text));
        EXPECT_EQ(S->FNone, clRed);
        EXPECT_EQ(S->FNoDefault, clRed);
        EXPECT_EQ(S->FFont->GetColor(), Text);
        // Apply was called on the sample alone, so these two values show that it descends into
        // nested persistent objects.
        EXPECT_EQ(S->FPart->FWindow, Content);
        EXPECT_EQ(S->FPart->FFont->GetColor(), Text);
        // A null object must be accepted and do nothing.
        TStylingHelper::Apply(nullptr);
    }
    SetWindowBackend(nullptr);
}

} // namespace
