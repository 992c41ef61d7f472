// Alpha colours as text and the colour schema.

#include "ZOL.Graphics.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"
#include "ZOL.Utils.Math.h"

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
    if (Text.size() < 6) Text.resize(6, u'0');
    if (Text.size() == 6)
        Text.insert(0, u"FF");
    else if (Text.size() == 7)
        Text.insert(0, u"0");
    Cardinal Result = 0;
    for (size_t I = 0; I < 8; I += 2)
        Result = Result << 8 | HexPair(Text[I], Text[I + 1]);
    return TAlphaColor(Result);
}

// ---- Colour schema ----

TZOLColorSchema TZOLColorSchema::Create(TAlphaColor AColor)
{
    if (!zoAlphaColorIsValid(AColor)) return Default();
    const TZOLPixel32 Pixel = zoAlphaColorToQuad(AColor);
    Byte H, S, L;
    TZOLColors::RGBtoHSL(Pixel.R, Pixel.G, Pixel.B, H, S, L);
    return {H < 2 ? Byte(1) : H, S, Byte(MulDiv(200, L, 255))};
}

TZOLColorSchema TZOLColorSchema::Create(Integer AValue)
{
    if (AValue == 0) return Default();
    if (AValue < 0x10000) return {Byte(AValue), Byte(MulDiv(255, Integer(Cardinal(AValue) >> 8), 100)), 100};
    return {Byte(AValue >> 16), Byte(AValue >> 8), Byte(AValue)};
}

Integer TZOLColorSchema::ToInteger() const
{
    return IsAssigned() ? Integer(Hue) << 16 | Integer(HueIntensity) << 8 | Lightness : 0;
}

TAlphaColor zoApplyColorSchema(TAlphaColor AColor, const TZOLColorSchema& ASchema)
{
    TZOLColors::ApplyColorSchema(AColor, ASchema);
    return AColor;
}
