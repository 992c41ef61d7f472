// Platform and alpha colours, their text forms, and the colour schema.

#include "ZOL.Graphics.h"

#include "Graphics.Font.h"
#include "RTL.Conversions.h"
#include "RTL.Filer.h"
#include "RTL.Strings.h"
#include "ZOL.Generics.Collections.h"
#include "ZOL.Utils.Math.h"

#include <algorithm>

// ---- Platform colours ----

namespace {

// A TColor keeps red in its low byte, the reverse of a pixel's memory order, so red 255 alone
// gives 0x0000FF.
TColor ColorOfBytes(Byte R, Byte G, Byte B)
{
    return TColor(Integer(R) | Integer(G) << 8 | Integer(B) << 16);
}

} // namespace

TZOLPixel32 zoColorToPixel(TColor AColor, Byte AAlpha)
{
    const Integer Rgb = ColorToRGB(AColor);
    // The values follow the field order B, G, R, A, so the first one takes bits 16-23, where a
    // TColor holds blue.
    return {Byte(Rgb >> 16), Byte(Rgb >> 8), Byte(Rgb), AAlpha};
}

TColor zoPixelToColor(const TZOLPixel32& APixel)
{
    return ColorOfBytes(APixel.R, APixel.G, APixel.B);
}

TAlphaColor zoColorToAlphaColor(TColor AColor, Byte AAlpha)
{
    // Both markers are caught before the conversion, which would turn them into ordinary pixels
    // carrying AAlpha. Black with an AAlpha of 0 still comes out as 0, the same value as claNone.
    if (AColor == clDefault) return claDefault;
    if (AColor == clNone) return claNone;
    return zoPixelToAlphaColor(zoColorToPixel(AColor, AAlpha));
}

TColor zoAlphaColorToColor(TAlphaColor AColor)
{
    if (AColor == claDefault) return clDefault;
    if (AColor == claNone) return clNone;
    return zoPixelToColor(zoAlphaColorToQuad(AColor));
}

TColor zoFontColorOrDefault(TFont* AFont, TColor ADefault)
{
    return zoColorOrDefault(AFont->GetColor(), ADefault);
}

UnicodeString zoColorToString(TColor AColor)
{
    if (AColor == clNone) return u"None";
    if (AColor == clDefault) return u"Default";
    const Integer Value = Integer(AColor);
    return IntToHex(Value & 0xFF, 2) + IntToHex(Value >> 8 & 0xFF, 2) + IntToHex(Value >> 16 & 0xFF, 2);
}

TColor zoStringToColor(UnicodeStringView AText)
{
    Integer Color;
    // Names go first because many contain hexadecimal digits: read as digits, "Red" would leave
    // "ed" and become 0xED0000 instead of clRed.
    if (IdentToColor(AText, Color) || IdentToColor(u"cl" + UnicodeString(AText), Color)) return TColor(Color);
    UnicodeString Digits;
    for (Char C : AText)
        if (HexDigitValue(C) >= 0) Digits += C;
    // The front "0" has to come before the padding: "0a0" becomes "00a0", then "00a000". Only the
    // first six digits are read below, so later ones have no effect.
    if (Digits.size() % 2) Digits = u'0' + Digits;
    if (Digits.size() < 6) Digits.resize(6, u'0');
    auto Pair = [&Digits](size_t I) {
        return Byte(HexDigitValue(Digits[I]) * 16 + HexDigitValue(Digits[I + 1]));
    };
    return ColorOfBytes(Pair(0), Pair(2), Pair(4));
}

void zoMakeColorPalette(TZOLListOf<Integer>& AList, TColor ABaseColor)
{
    AList.Clear();
    AList.SetCapacity(21);
    for (double Shift : {0.0, -0.15, 0.15}) {
        double H, S, L;
        // Read afresh on each pass, so that every shift starts from the base colour and not from
        // the previous pass's result. H is not used.
        TZOLColors::RGBtoHSL(ABaseColor, H, S, L);
        // Raising the saturation to at least 0.4 keeps the seven hues distinct even for a grey
        // base. Lightness is limited before and after the shift: a base of 0.95 becomes 0.8, and
        // its lighter row 0.9 instead of 0.95.
        L = std::clamp(L, 0.4, 0.8);
        S = std::max(S, 0.4);
        L = std::clamp(L + Shift, 0.2, 0.9);
        for (double Hue : {0.61, 0.99, 0.74, 0.35, 0.90, 0.08, 0.55})
            AList.Add(Integer(TZOLColors::HSLtoRGB(Hue, S, L)));
    }
}

// ---- Alpha colours as text ----

UnicodeString zoAlphaColorToString(TAlphaColor AColor)
{
    if (AColor == claNone) return u"None";
    if (AColor == claDefault) return u"Default";
    return IntToHex(Cardinal(AColor), 8);
}

namespace {

// Two hexadecimal digits; 0 for a pair that is not a number.
Cardinal HexPair(Char AHigh, Char ALow)
{
    const int High = HexDigitValue(AHigh), Low = HexDigitValue(ALow);
    return High < 0 || Low < 0 ? 0 : Cardinal(High * 16 + Low);
}

} // namespace

TAlphaColor zoAlphaColorFromHex(UnicodeStringView AText)
{
    if (AText.empty()) return claDefault;
    UnicodeString Text(AText);
    // Padding runs first, so a short text also takes the six-character branch. After these steps
    // at least eight characters exist for the loop, which ignores any beyond the eighth.
    if (Text.size() < 6) Text.resize(6, u'0');
    if (Text.size() == 6)
        Text = u"FF" + Text;
    else if (Text.size() == 7)
        Text = u'0' + Text;
    Cardinal Result = 0;
    for (size_t I = 0; I < 8; I += 2)
        Result = Result << 8 | HexPair(Text[I], Text[I + 1]);
    return TAlphaColor(Result);
}

namespace {

// Serves both directions of the name lookup. claNull has the value of claNone, so that marker is
// written as "claNull", while claDefault has no entry and becomes "x00010203".
constexpr TIdentMapEntry AlphaColorNames[] = {
    {Integer(0xFF000000), u"claBlack"}, {Integer(0xFFFFFFFF), u"claWhite"},
    {Integer(0xFF000080), u"claNavy"},  {Integer(0xFF808080), u"claGray"},
    {Integer(0xFFC0C0C0), u"claSilver"}, {Integer(0x00000000), u"claNull"},
    {Integer(0xFFFFFF00), u"claYellow"}, {Integer(0xFFD3D3D3), u"claLightgray"},
    {Integer(0xFFF5F5F5), u"claWhitesmoke"},
};

bool IdentToAlphaColorConst(UnicodeStringView AIdent, Integer& AValue)
{
    TAlphaColor Color;
    if (!zoIdentToAlphaColor(AIdent, Color)) return false;
    AValue = Integer(Cardinal(Color));
    return true;
}

// Streams keep writing alpha colours as numbers.
bool AlphaColorToIdentConst(Integer, UnicodeString&)
{
    return false;
}

// The comma expression exists to run the registration during static initialisation; the flag's
// value carries no information.
[[maybe_unused]] const bool AlphaColorConstsRegistered =
    (RegisterIntegerConsts(TypeInfo<TAlphaColor>(), IdentToAlphaColorConst, AlphaColorToIdentConst), true);

} // namespace

bool zoIdentToAlphaColor(UnicodeStringView AIdent, TAlphaColor& AColor)
{
    if (AIdent.size() == 9 && (AIdent[0] == u'x' || AIdent[0] == u'X')) {
        Cardinal Value = 0;
        for (Char C : AIdent.substr(1)) {
            const int Digit = HexDigitValue(C);
            // AColor is assigned only after all eight digits pass, so a failed parse leaves the
            // caller's value alone.
            if (Digit < 0) return false;
            Value = Value << 4 | Cardinal(Digit);
        }
        AColor = TAlphaColor(Value);
        return true;
    }
    Integer Value;
    if (!IdentToInt(AIdent, Value, AlphaColorNames)) return false;
    AColor = TAlphaColor(Cardinal(Value));
    return true;
}

UnicodeString zoAlphaColorToIdent(TAlphaColor AColor)
{
    UnicodeString Name;
    if (IntToIdent(Integer(Cardinal(AColor)), Name, AlphaColorNames)) return Name;
    return u"x" + IntToHex(Cardinal(AColor), 8);
}

// ---- Colour schema ----

TZOLColorSchema TZOLColorSchema::Create(TAlphaColor AColor)
{
    if (!zoAlphaColorIsValid(AColor)) return Default();
    const TZOLPixel32 Pixel = zoAlphaColorToQuad(AColor);
    Byte H, S, L;
    TZOLColors::RGBtoHSL(Pixel.R, Pixel.G, Pixel.B, H, S, L);
    // Hue 0 would mean no schema, so a hue of 0 is stored as 1. Lightness goes from 0..255 to
    // 0..200: 128 gives 100, which is neutral.
    return {H < 2 ? Byte(1) : H, S, Byte(MulDiv(200, L, 255))};
}

TZOLColorSchema TZOLColorSchema::Create(Integer AValue)
{
    if (AValue == 0) return Default();
    // For example, 0x3264 is hue 100 at 50 percent, giving intensity 128 and the neutral lightness
    // 100.
    if (AValue < 0x10000) return {Byte(AValue), Byte(MulDiv(255, Integer(Cardinal(AValue) >> 8), 100)), 100};
    return {Byte(AValue >> 16), Byte(AValue >> 8), Byte(AValue)};
}

Integer TZOLColorSchema::ToInteger() const
{
    // An assigned hue is at least 1, so the result is 0x10000 or more and Create reads it back
    // through its three-byte form unchanged.
    return IsAssigned() ? Integer(Hue) << 16 | Integer(HueIntensity) << 8 | Lightness : 0;
}

TAlphaColor zoApplyColorSchema(TAlphaColor AColor, const TZOLColorSchema& ASchema)
{
    TZOLColors::ApplyColorSchema(AColor, ASchema);
    return AColor;
}
