// TZOLColors: the byte tables, the pixel and run routines, and the colour models.

#include "ZOL.Graphics.h"

#include "Graphics.Font.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- Tables ----

namespace {

// MulDiv for the byte-sized values of this unit (|A * B| below 2^29, C >= 0), inlined: rounded half
// away from zero, -1 for C = 0.
constexpr Integer SmallMulDiv(Integer A, Integer B, Integer C)
{
    if (C == 0) return -1;
    const Integer Product = A * B;
    return Product >= 0 ? (2 * Product + C) / (2 * C) : -((C - 2 * Product) / (2 * C));
}

template <class F> constexpr TZOLColors::TTable BuildTable(F AEntry)
{
    TZOLColors::TTable Table{};
    for (Integer Row = 0; Row < 256; ++Row)
        for (Integer Column = 0; Column < 256; ++Column)
            Table[size_t(Row)][size_t(Column)] = Byte(AEntry(Row, Column));
    return Table;
}

constexpr Integer LightnessEntry(Integer V, Integer P)
{
    const Integer H = std::min(V, 255 - V) / 2;
    return std::clamp(V - H + SmallMulDiv(H, P, 100), V - H, V + H);
}

} // namespace

constinit const TZOLColors::TTable TZOLColors::PremultiplyTable =
    BuildTable([](Integer A, Integer C) { return SmallMulDiv(A, C, 255); });
constinit const TZOLColors::TTable TZOLColors::UnpremultiplyTable =
    BuildTable([](Integer X, Integer Y) { return SmallMulDiv(std::min(X, Y), 255, std::max(X, Y)); });
constinit const TZOLColors::TTable TZOLColors::LightnessTable = BuildTable(&LightnessEntry);

namespace {

// X * Y / 255. Callers put the factor shared by many lookups first, so that they read one row.
Byte Mul(Byte X, Byte Y)
{
    return TZOLColors::PremultiplyTable[X][Y];
}

#if defined(__SSE2__)

// x * y / 255 rounded to nearest in each 16-bit lane, for x, y <= 255: the same value as the
// premultiply table, without division.
__m128i Mul255(__m128i X, __m128i Y)
{
    // (t + (t >> 8)) >> 8 for t = x * y + 128, as (t * 257) >> 16.
    const __m128i T = _mm_add_epi16(_mm_mullo_epi16(X, Y), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(T, _mm_set1_epi16(257));
}

// Each pixel's alpha in all four of its lanes.
__m128i BroadcastAlpha(__m128i APixels16)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(APixels16, _MM_SHUFFLE(3, 3, 3, 3)),
                               _MM_SHUFFLE(3, 3, 3, 3));
}

// Runs F(lanes of two pixels) -> lanes over groups of four pixels; answers how many pixels it did.
template <class F> Integer ForEachFourPixels(TZOLPixel32* AColors, Integer ACount, F AOp)
{
    const __m128i Zero = _mm_setzero_si128();
    Integer I = 0;
    for (; I + 4 <= ACount; I += 4) {
        __m128i* P = reinterpret_cast<__m128i*>(AColors + I);
        const __m128i Pixels = _mm_loadu_si128(P);
        const __m128i Low = AOp(_mm_unpacklo_epi8(Pixels, Zero));
        const __m128i High = AOp(_mm_unpackhi_epi8(Pixels, Zero));
        _mm_storeu_si128(P, _mm_packus_epi16(Low, High));
    }
    return I;
}

#endif

} // namespace

// ---- One pixel ----

void TZOLColors::Premultiply(TZOLPixel32& APixel)
{
    if (APixel.A == 255) return;
    if (APixel.A == 0) {
        APixel = {};
        return;
    }
    APixel.B = Mul(APixel.A, APixel.B);
    APixel.G = Mul(APixel.A, APixel.G);
    APixel.R = Mul(APixel.A, APixel.R);
}

void TZOLColors::Unpremultiply(TZOLPixel32& APixel)
{
    // The table is symmetric: the alpha's row serves all three bytes. Row 255 is the identity, which
    // alpha 0 takes as well (without a branch, for speed on mixed pixels).
    const auto& Row = UnpremultiplyTable[APixel.A == 0 ? 255 : APixel.A];
    APixel.B = Row[APixel.B];
    APixel.G = Row[APixel.G];
    APixel.R = Row[APixel.R];
}

void TZOLColors::Grayscale(TZOLPixel32& APixel)
{
    const Byte Grey = Byte(Mul(76, APixel.R) + Mul(150, APixel.G) + Mul(29, APixel.B));
    APixel.R = APixel.G = APixel.B = Grey;
}

void TZOLColors::AlphaBlend(TZOLPixel32& ATarget, const TZOLPixel32& ASource, Byte AAlpha)
{
    if (AAlpha == 255 && ASource.A == 255) {
        ATarget = ASource;
        return;
    }
    const Byte K = Byte(255 - Mul(AAlpha, ASource.A));
    ATarget.B = Byte(Mul(K, ATarget.B) + Mul(AAlpha, ASource.B));
    ATarget.G = Byte(Mul(K, ATarget.G) + Mul(AAlpha, ASource.G));
    ATarget.R = Byte(Mul(K, ATarget.R) + Mul(AAlpha, ASource.R));
    ATarget.A = Byte(Mul(K, ATarget.A) + Mul(AAlpha, ASource.A));
}

// ---- Runs ----

void TZOLColors::Premultiply(TZOLPixel32* AColors, Integer ACount)
{
    Integer I = 0;
#if defined(__SSE2__)
    // The alpha lane multiplies by 255, which keeps it.
    const __m128i AlphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i ColorLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    I = ForEachFourPixels(AColors, ACount, [&](__m128i P) {
        return Mul255(P, _mm_or_si128(_mm_and_si128(BroadcastAlpha(P), ColorLanes), AlphaLanes));
    });
#endif
    for (; I < ACount; ++I)
        Premultiply(AColors[I]);
}

void TZOLColors::Unpremultiply(TZOLPixel32* AColors, Integer ACount)
{
    for (Integer I = 0; I < ACount; ++I)
        Unpremultiply(AColors[I]);
}

void TZOLColors::AlphaBlend(TZOLPixel32* ATarget, const TZOLPixel32* ASource, Integer ACount, Byte AAlpha)
{
    Integer I = 0;
#if defined(__SSE2__)
    // The table formula without its shortcut: an opaque source at full opacity gives K = 0 and so the
    // source itself. The two products are added with wrap-around, as bytes add.
    const __m128i Zero = _mm_setzero_si128();
    const __m128i Alpha = _mm_set1_epi16(AAlpha);
    const __m128i Full = _mm_set1_epi16(255);
    for (; I + 4 <= ACount; I += 4) {
        const __m128i Source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ASource + I));
        __m128i* TargetPtr = reinterpret_cast<__m128i*>(ATarget + I);
        const __m128i Target = _mm_loadu_si128(TargetPtr);
        const __m128i SourceLow = Mul255(_mm_unpacklo_epi8(Source, Zero), Alpha);
        const __m128i SourceHigh = Mul255(_mm_unpackhi_epi8(Source, Zero), Alpha);
        const __m128i TargetLow =
            Mul255(_mm_unpacklo_epi8(Target, Zero), _mm_sub_epi16(Full, BroadcastAlpha(SourceLow)));
        const __m128i TargetHigh =
            Mul255(_mm_unpackhi_epi8(Target, Zero), _mm_sub_epi16(Full, BroadcastAlpha(SourceHigh)));
        _mm_storeu_si128(TargetPtr, _mm_add_epi8(_mm_packus_epi16(TargetLow, TargetHigh),
                                                 _mm_packus_epi16(SourceLow, SourceHigh)));
    }
#endif
    for (; I < ACount; ++I)
        AlphaBlend(ATarget[I], ASource[I], AAlpha);
}

void TZOLColors::MakeOpaque(TZOLPixel32* AColors, Integer ACount)
{
    static_assert(std::endian::native == std::endian::little);
    Integer I = 0;
#if defined(__SSE2__)
    const __m128i Alpha = _mm_set1_epi32(Integer(0xFF000000u));
    for (; I + 4 <= ACount; I += 4) {
        auto* P = reinterpret_cast<__m128i*>(AColors + I);
        _mm_storeu_si128(P, _mm_or_si128(_mm_loadu_si128(P), Alpha));
    }
#endif
    for (; I < ACount; ++I)
        AColors[I] = std::bit_cast<TZOLPixel32>(std::bit_cast<uint32_t>(AColors[I]) | 0xFF000000u);
}

void TZOLColors::MakeTransparent(TZOLPixel32* AColors, Integer ACount, const TZOLPixel32& AKey)
{
    for (Integer I = 0; I < ACount; ++I) {
        TZOLPixel32& P = AColors[I];
        if (P.R == AKey.R && P.G == AKey.G && P.B == AKey.B)
            P = {};
        else
            P.A = 255;
    }
}

void TZOLColors::FixAlpha(TZOLPixel32* AColors, Integer ACount)
{
    for (Integer I = 0; I < ACount; ++I) {
        TZOLPixel32& P = AColors[I];
        if (P.A == 0 && (P.R | P.G | P.B) != 0) P.A = 255;
    }
}

void TZOLColors::MakeDisabled(TZOLPixel32* AColors, Integer ACount, bool AIgnoreMaskColor)
{
    for (Integer I = 0; I < ACount; ++I) {
        TZOLPixel32& P = AColors[I];
        if (P.A == 0 || (!AIgnoreMaskColor && IsMaskColor(P))) continue;
        Unpremultiply(P);
        const Byte Alpha = Mul(128, P.A);
        const Byte Grey = Byte(Mul(76, P.R) + Mul(150, P.G) + Mul(29, P.B));
        P.R = P.G = P.B = Mul(Alpha, Grey);
        P.A = Alpha;
    }
}

void TZOLColors::AnalyzeAlpha(const TZOLPixel32* AColors, Integer ACount, bool& AHasTransparent,
                              bool& AHasSemiTransparent, bool& AHasOpaque)
{
    AHasTransparent = AHasSemiTransparent = AHasOpaque = false;
    for (Integer I = 0; I < ACount; ++I) {
        const Byte A = AColors[I].A;
        if (A == 0) {
            AHasTransparent = true;
        } else if (A == 255) {
            AHasOpaque = true;
        } else {
            AHasSemiTransparent = true;
            return;
        }
    }
}

void TZOLColors::ApplyColorSchema(TZOLPixel32* AColors, Integer ACount, const TZOLColorSchema& ASchema)
{
    if (!ASchema.IsAssigned()) return;
    for (Integer I = 0; I < ACount; ++I) {
        TZOLPixel32& P = AColors[I];
        if (IsMaskColor(P)) continue;
        Byte H, S, L;
        RGBtoHSL(P.R, P.G, P.B, H, S, L);
        if (S > 5)
            HSLtoRGB(ASchema.Hue, Mul(ASchema.HueIntensity, S), LightnessTable[L][ASchema.Lightness], P.R,
                     P.G, P.B);
    }
}

void TZOLColors::ApplyColorSchema(TAlphaColor& AColor, const TZOLColorSchema& ASchema)
{
    if (!zoAlphaColorIsValid(AColor) || !ASchema.IsAssigned()) return;
    TZOLPixel32 Pixel = zoAlphaColorToQuad(AColor);
    ApplyColorSchema(&Pixel, 1, ASchema);
    AColor = zoPixelToAlphaColor(Pixel);
}

void TZOLColors::ApplyColorSchema(TColor& AColor, const TZOLColorSchema& ASchema)
{
    if (!ASchema.IsAssigned()) return;
    TZOLPixel32 Pixel = zoColorToPixel(AColor, 255);
    ApplyColorSchema(&Pixel, 1, ASchema);
    AColor = zoPixelToColor(Pixel);
}

void TZOLColors::ApplyColorSchema(TFont* AFont, const TZOLColorSchema& ASchema)
{
    if (!ASchema.IsAssigned()) return;
    TColor Color = AFont->GetColor();
    ApplyColorSchema(Color, ASchema);
    AFont->SetColor(Color);
}

void TZOLColors::Tint(TZOLPixel32* AColors, Integer ACount, const TZOLPixel32& AColor)
{
    const Byte A = AColor.A;
    if (A == 0) return;
    const Byte Keep = Byte(255 - A);
    // The colour's share is the same for every pixel.
    const Byte B = Mul(A, AColor.B), G = Mul(A, AColor.G), R = Mul(A, AColor.R);
    for (Integer I = 0; I < ACount; ++I) {
        TZOLPixel32& P = AColors[I];
        if (A == 255) {
            P.B = AColor.B;
            P.G = AColor.G;
            P.R = AColor.R;
        } else {
            P.B = Byte(Mul(Keep, P.B) + B);
            P.G = Byte(Mul(Keep, P.G) + G);
            P.R = Byte(Mul(Keep, P.R) + R);
        }
    }
}

void TZOLColors::Colorize(TZOLPixel32* AColors, Integer ACount, TAlphaColor AColor)
{
    const TZOLPixel32 Color = zoAlphaColorToQuad(AColor);
    Byte H, S, L;
    RGBtoHSL(Color.R, Color.G, Color.B, H, S, L);
    for (Integer I = 0; I < ACount; ++I) {
        TZOLPixel32& P = AColors[I];
        if (IsMaskColor(P)) continue;
        const Byte Lightness = Byte((std::max({P.R, P.G, P.B}) + std::min({P.R, P.G, P.B})) >> 1);
        HSLtoRGB(H, S, Lightness, P.R, P.G, P.B);
    }
}

void TZOLColors::ChangeHue(TZOLPixel32* AColors, Integer ACount, Byte AHue, Byte AIntensity)
{
    for (Integer I = 0; I < ACount; ++I) {
        TZOLPixel32& P = AColors[I];
        if (IsMaskColor(P)) continue;
        Byte H, S, L;
        RGBtoHSL(P.R, P.G, P.B, H, S, L);
        if (S != 0) HSLtoRGB(AHue, Mul(AIntensity, S), L, P.R, P.G, P.B);
    }
}

void TZOLColors::Flip(TZOLPixel32* AColors, Integer AWidth, Integer AHeight, bool AHorizontally,
                      bool AVertically)
{
    if (AWidth < 1 || AHeight < 1) return;
    const size_t Width = size_t(AWidth);
    if (AVertically) {
        TZOLPixel32DynArray Row(Width);
        for (size_t Top = 0, Bottom = size_t(AHeight) - 1; Top < Bottom; ++Top, --Bottom) {
            TZOLPixel32* TopRow = AColors + Top * Width;
            TZOLPixel32* BottomRow = AColors + Bottom * Width;
            std::memcpy(Row.data(), TopRow, Width * sizeof(TZOLPixel32));
            std::memcpy(TopRow, BottomRow, Width * sizeof(TZOLPixel32));
            std::memcpy(BottomRow, Row.data(), Width * sizeof(TZOLPixel32));
        }
    }
    if (AHorizontally)
        for (size_t Y = 0; Y < size_t(AHeight); ++Y)
            std::reverse(AColors + Y * Width, AColors + (Y + 1) * Width);
}

TZOLPixel32DynArray TZOLColors::CloneColors(const TZOLPixel32* AColors, Integer AWidth, Integer AHeight)
{
    if (AWidth < 1 || AHeight < 1) return {};
    return TZOLPixel32DynArray(AColors, AColors + size_t(AWidth) * size_t(AHeight));
}

// ---- Colour models ----

void TZOLColors::RGBtoHSL(Byte R, Byte G, Byte B, Byte& H, Byte& S, Byte& L)
{
    const Integer Max = std::max({R, G, B}), Min = std::min({R, G, B});
    L = Byte(SmallMulDiv(255, Max + Min, 510));
    if (Max == Min) {
        H = S = 0;
        return;
    }
    const Integer D = Max - Min;
    S = Byte(L < 128 ? SmallMulDiv(255, D, Max + Min) : SmallMulDiv(255, D, 510 - Max - Min));
    Integer Hue;
    if (R == Max)
        Hue = SmallMulDiv(255, G - B, D);
    else if (G == Max)
        Hue = 510 + SmallMulDiv(255, B - R, D);
    else
        Hue = 1020 + SmallMulDiv(255, R - G, D);
    Hue /= 6;
    if (Hue < 0) Hue += 255;
    H = Byte(Hue);
}

namespace {

Byte HueChannel(Integer M1, Integer M2, Integer H)
{
    if (H < 0) H += 255;
    if (H >= 256) H -= 255;
    Integer Value;
    if (H < 42)
        Value = M1 + (M2 - M1) * H / 42;
    else if (H < 127)
        Value = M2;
    else if (H < 170)
        Value = M1 + (M2 - M1) * (1020 - 6 * H) / 255;
    else
        Value = M1;
    return Byte(std::min(Value, 255));
}

} // namespace

void TZOLColors::HSLtoRGB(Byte H, Byte S, Byte L, Byte& R, Byte& G, Byte& B)
{
    if (S == 0) {
        R = G = B = L;
        return;
    }
    const Integer M2 = L > 128 ? L + S - Mul(L, S) : L * (S + 255) / 255;
    const Integer M1 = 2 * L - M2;
    R = HueChannel(M1, M2, H + 85);
    G = HueChannel(M1, M2, H);
    B = HueChannel(M1, M2, H - 85);
}

void TZOLColors::RGBtoHSL(Byte R, Byte G, Byte B, double& H, double& S, double& L)
{
    const Integer Max = std::max({R, G, B}), Min = std::min({R, G, B});
    L = (Max + Min) / 510.0;
    if (Max == Min) {
        H = S = 0;
        return;
    }
    const double D = Max - Min;
    S = L < 0.5 ? D / (Max + Min) : D / (510 - Max - Min);
    if (R == Max)
        H = (G - B) / D;
    else if (G == Max)
        H = 2 + (B - R) / D;
    else
        H = 4 + (R - G) / D;
    H /= 6;
    if (H < 0) H += 1;
}

namespace {

// Round half to even into a byte.
Byte RoundByte(double AValue)
{
    return Byte(std::fmin(std::fmax(std::nearbyint(AValue), 0.0), 255.0));
}

double HueValue(double M1, double M2, double H)
{
    H -= std::floor(H);
    const double X = H * 6;
    if (X < 1) return M1 + (M2 - M1) * X;
    if (X < 3) return M2;
    if (X < 4) return M1 + (M2 - M1) * (4 - X);
    return M1;
}

} // namespace

void TZOLColors::HSLtoRGB(double H, double S, double L, Byte& R, Byte& G, Byte& B)
{
    if (S == 0) {
        R = G = B = RoundByte(L * 255);
        return;
    }
    const double M2 = L <= 0.5 ? L * (1 + S) : L + S - L * S;
    const double M1 = 2 * L - M2;
    R = RoundByte(HueValue(M1, M2, H + 1.0 / 3) * 255);
    G = RoundByte(HueValue(M1, M2, H) * 255);
    B = RoundByte(HueValue(M1, M2, H - 1.0 / 3) * 255);
}

void TZOLColors::HSVtoRGB(double H, double S, double V, Byte& R, Byte& G, Byte& B)
{
    const double Value = V * 255;
    const double Sector = std::trunc(H * 6);
    const double F = H * 6 - Sector;
    const double P = Value * (1 - S), Q = Value * (1 - F * S), T = Value * (1 - (1 - F) * S);
    double Red, Green, Blue;
    // H = 1 closes the circle at the hue of 0 (the sector after the last one).
    switch (Sector == 6 ? 0 : Sector >= 0 && Sector <= 5 ? Integer(Sector) : 5) {
    case 0:
        Red = Value, Green = T, Blue = P;
        break;
    case 1:
        Red = Q, Green = Value, Blue = P;
        break;
    case 2:
        Red = P, Green = Value, Blue = T;
        break;
    case 3:
        Red = P, Green = Q, Blue = Value;
        break;
    case 4:
        Red = T, Green = P, Blue = Value;
        break;
    default:
        Red = Value, Green = P, Blue = Q;
        break;
    }
    R = RoundByte(Red);
    G = RoundByte(Green);
    B = RoundByte(Blue);
}

void TZOLColors::RGBtoHSV(Byte R, Byte G, Byte B, double& H, double& S, double& V)
{
    const Integer Max = std::max({R, G, B}), Min = std::min({R, G, B});
    V = Max / 255.0;
    S = V != 0 ? 1 - double(Min) / Max : 0;
    if (Max == Min) {
        H = 0;
        return;
    }
    const double D = Max - Min;
    if (R == Max)
        H = (G - B) / 6.0 / D;
    else if (G == Max)
        H = (B - R) / 6.0 / D + 1.0 / 3;
    else
        H = (R - G) / 6.0 / D + 2.0 / 3;
    if (H < 0) H += 1;
}

// ---- Colour models of platform colours ----

void TZOLColors::RGBtoHSL(TColor AColor, Byte& H, Byte& S, Byte& L)
{
    const TZOLPixel32 P = zoColorToPixel(AColor, 255);
    RGBtoHSL(P.R, P.G, P.B, H, S, L);
}

TColor TZOLColors::HSLtoRGB(Byte H, Byte S, Byte L)
{
    TZOLPixel32 P;
    HSLtoRGB(H, S, L, P.R, P.G, P.B);
    return zoPixelToColor(P);
}

void TZOLColors::RGBtoHSL(TColor AColor, double& H, double& S, double& L)
{
    const TZOLPixel32 P = zoColorToPixel(AColor, 255);
    RGBtoHSL(P.R, P.G, P.B, H, S, L);
}

TColor TZOLColors::HSLtoRGB(double H, double S, double L)
{
    TZOLPixel32 P;
    HSLtoRGB(H, S, L, P.R, P.G, P.B);
    return zoPixelToColor(P);
}

double TZOLColors::Lightness(TColor AColor)
{
    double H, S, L;
    RGBtoHSL(AColor, H, S, L);
    return L;
}

bool TZOLColors::IsDark(TColor AColor)
{
    return Lightness(AColor) < 0.45;
}
