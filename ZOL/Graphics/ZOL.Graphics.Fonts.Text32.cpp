// The font with shadow and the 32-bit text routines.

#include "ZOL.Graphics.Fonts.h"

#include "Graphics.Text.h"
#include "RTL.Math.h"
#include "RTL.Properties.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>

// Holds the shadow's values, works out how much room they need around a text, and renders text and
// shadow as separate premultiplied layers. A change in the shadow runs through its Changed and
// OnChange into the owning font's Changed. DrawText32 and DrawText32Duplicated pick a buffer size
// and an origin, and DrawText32Core draws white text into one shared buffer, turns its coverage
// into colour and hands the buffer to a callback, shadow first. DrawText32Runs skips the buffer
// and gives the canvas an ink built from the same coverage table. The buffer and the colour tables
// are reused by later calls, so a layer has to be consumed inside its callback.
RTL_REGISTER_CLASS(TZOLFontShadow);

RTL_PUBLISH(TZOLFont)
{
    // The default repeats the initial value of FColorAlpha; change the two together.
    P.Property(u"ColorAlpha", &TZOLFont::GetColorAlpha, &TZOLFont::SetColorAlpha).Default(Byte(255));
    P.Property(u"Shadow", &TZOLFont::GetShadow, &TZOLFont::SetShadow);
}

// ---- TZOLFontShadow ----

TZOLFontShadow::TZOLFontShadow(TNotifyEvent AOnChange)
{
    // Reset ends in Changed, so it runs while OnChange is still empty: the owner, itself under
    // construction, gets no call.
    Reset();
    OnChange = AOnChange;
}

void TZOLFontShadow::Assign(TPersistent* ASource)
{
    auto* Source = dynamic_cast<TZOLFontShadow*>(ASource);
    if (!Source) return inherited::Assign(ASource);
    // Each setter notifies for itself, so one Assign can raise up to four changes, the earlier
    // ones with the values only partly copied. Equal values raise none.
    SetColor(Source->GetColor());
    SetDirection(Source->GetDirection());
    SetSize(Source->GetSize());
    SetBlur(Source->GetBlur());
}

bool TZOLFontShadow::Equals(const TObject* Obj) const
{
    if (!Obj || Obj->ClassType() != ClassType()) return false;
    const auto* Other = static_cast<const TZOLFontShadow*>(Obj);
    return Other->GetBlur() == GetBlur() && Other->GetColor() == GetColor() &&
           Other->GetSize() == GetSize() && Other->GetDirection() == GetDirection();
}

void TZOLFontShadow::Changed()
{
    if (OnChange) OnChange(this);
}

Integer TZOLFontShadow::GetBlur() const
{
    return FBlur;
}

TAlphaColor TZOLFontShadow::GetColor() const
{
    return FColor;
}

TZOLMarginPart TZOLFontShadow::GetDirection() const
{
    return FDirection;
}

Integer TZOLFontShadow::GetSize() const
{
    return FSize;
}

void TZOLFontShadow::SetBlur(Integer AValue)
{
    // Clamped before the comparison, so that an out-of-range value that lands on the current one
    // is no change: 60 on a blur of 50 returns silently.
    AValue = std::clamp(AValue, 0, 50);
    if (AValue == FBlur) return;
    FBlur = AValue;
    Changed();
}

void TZOLFontShadow::SetColor(TAlphaColor AValue)
{
    if (AValue == FColor) return;
    FColor = AValue;
    Changed();
}

void TZOLFontShadow::SetDirection(TZOLMarginPart AValue)
{
    if (AValue == FDirection) return;
    FDirection = AValue;
    Changed();
}

void TZOLFontShadow::SetSize(Integer AValue)
{
    AValue = std::clamp(AValue, 1, 3);
    if (AValue == FSize) return;
    FSize = AValue;
    Changed();
}

void TZOLFontShadow::Reset()
{
    // Writes the fields directly instead of through the setters, which gives a single
    // notification, sent even if nothing differed. A descendant that stores the values itself is
    // not reached by these writes.
    FColor = claNone;
    FDirection = TZOLMarginPart::mzRightBottom;
    FBlur = 0;
    FSize = 1;
    Changed();
}

bool TZOLFontShadow::IsAssigned() const
{
    return GetSize() >= 1 && zoAlphaColorIsValid(GetColor());
}

TRect TZOLFontShadow::GetExtends() const
{
    if (!IsAssigned()) return {};
    using enum TZOLMarginPart;
    const TZOLMarginPart D = GetDirection();
    const Integer Radius = BlurRadius();
    // S is the margin on the sides the shadow falls to, Radius the margin on the others. With blur
    // the size counts twice: size 2 and blur 15 give Radius 2 and S 2 + 2 + 2 = 6, so
    // mzRightBottom yields the margins 2, 2, 6, 6. Without blur the same shadow yields 0, 0, 2, 2.
    const Integer S = GetSize() + Radius + (Radius >= 1 ? GetSize() : 0);
    auto Side = [&](std::initializer_list<TZOLMarginPart> AParts) {
        return std::find(AParts.begin(), AParts.end(), D) != AParts.end() ? S : Radius;
    };
    return {Side({mzLeftTop, mzLeft, mzLeftBottom, mzClient}), Side({mzLeftTop, mzTop, mzRightTop, mzClient}),
            Side({mzRight, mzRightTop, mzRightBottom, mzClient}),
            Side({mzLeftBottom, mzBottom, mzRightBottom, mzClient})};
}

TPoint TZOLFontShadow::GetDirectionStep() const
{
    // Indexed by the ordinal of the direction, so the entries must follow the declaration order of
    // TZOLMarginPart.
    static constexpr std::array<TPoint, EnumCount<TZOLMarginPart>> Steps{
        {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {1, -1}, {1, 1}, {0, 0}}};
    return Steps[size_t(GetDirection())];
}

std::vector<TPoint> TZOLFontShadow::GetOffsets() const
{
    const Integer Size = GetSize();
    std::vector<TPoint> Result;
    if (GetDirection() != TZOLMarginPart::mzClient) {
        const TPoint Step = GetDirectionStep();
        for (Integer I = 1; I <= Size; ++I)
            Result.push_back({Step.X * I, Step.Y * I});
        return Result;
    }
    // The square of 2 * Size + 1 offsets a side without its diagonal dx = dy, which also drops (0,
    // 0): 6 copies for size 1, 20 for size 2 and 42 for size 3.
    for (Integer DX = -Size; DX <= Size; ++DX)
        for (Integer DY = -Size; DY <= Size; ++DY)
            if (DX != DY) Result.push_back({DX, DY});
    return Result;
}

// ---- TZOLFont ----

TZOLFont::TZOLFont() : FShadow(TZOLFontShadow::Create(TNotifyEvent(this, &TZOLFont::ShadowChanged))) {}

TZOLFont::~TZOLFont()
{
    delete FShadow;
}

void TZOLFont::Assign(TPersistent* ASource)
{
    inherited::Assign(ASource);
    if (auto* Source = dynamic_cast<TZOLFont*>(ASource)) {
        SetColorAlpha(Source->GetColorAlpha());
        SetShadow(Source->GetShadow());
    }
}

TSize TZOLFont::AppendShadowExtends(const TSize& ASize) const
{
    // An empty size stays as it is, so that a text without extent does not gain one from its
    // shadow.
    if (ASize.cx < 1 || ASize.cy < 1) return ASize;
    const TRect E = FShadow->GetExtends();
    return {ASize.cx + E.Left + E.Right, ASize.cy + E.Top + E.Bottom};
}

void TZOLFont::SetColorAlpha(Byte AValue)
{
    if (AValue == FColorAlpha) return;
    FColorAlpha = AValue;
    Changed();
}

void TZOLFont::SetShadow(TZOLFontShadow* AValue)
{
    // The owned object is never replaced, so pointers from GetShadow stay valid as long as the
    // font, and OnChange stays connected.
    FShadow->Assign(AValue);
}

void TZOLFont::SetAlphaColor(TAlphaColor AValue)
{
    SetColor(zoAlphaColorToColor(AValue));
    SetColorAlpha(zoAlphaColorAlpha(AValue));
}

TAlphaColor TZOLFont::GetAlphaColor() const
{
    return zoColorToAlphaColor(zoColorOrDefault(GetColor(), clBlack), FColorAlpha);
}

void TZOLFont::ShadowChanged(TObject*)
{
    Changed();
}

// ---- 32-bit text ----

namespace {

// [i] = floor(255 * (i / 255)^(10/7)): the coverage of white text on black becomes alpha through it.
const std::array<Byte, 256>& GammaTable()
{
    // The curve lowers middle coverage and keeps both ends: 0 stays 0, 128 becomes 95 and 255
    // stays 255.
    static const std::array<Byte, 256> Table = [] {
        std::array<Byte, 256> Result{};
        for (size_t I = 0; I < Result.size(); ++I)
            Result[I] = Byte(std::floor(255.0 * std::pow(double(I) / 255.0, 10.0 / 7.0)));
        return Result;
    }();
    return Table;
}

// Coverage (R, G, B) of white text as a pixel of colour C: the coverage becomes alpha.
TZOLPixel32 ColorizedCoverage(Byte R, Byte G, Byte B, TZOLPixel32 C)
{
    const std::array<Byte, 256>& Gamma = GammaTable();
    // The weights add up to 256, so the shift by 16 divides by them and by the scale of C.A
    // together. Full coverage at C.A 255 gives (65280 + 128) * 255 >> 16 = 254. L is both the
    // pixel's alpha and the row that scales its colour channels.
    const Byte L = Byte(((77 * Gamma[R] + 151 * Gamma[G] + 28 * Gamma[B] + 128) * C.A) >> 16);
    const auto& Mul = TZOLColors::PremultiplyTable[L];
    return {Mul[C.B], Mul[C.G], Mul[C.R], L};
}

// The pixels of grey coverage, the common kind, for the last colour asked for; no coverage is clear.
const std::array<TZOLPixel32, 256>& GreyCoverage(TZOLPixel32 AColor)
{
    static std::array<TZOLPixel32, 256> Table{};
    static std::optional<TZOLPixel32> Color;
    // An empty optional differs from every colour, so the first call fills the table too. The
    // returned reference is to this one table, which the next call with another colour overwrites.
    if (Color != AColor) {
        for (size_t I = 0; I < Table.size(); ++I)
            Table[I] = ColorizedCoverage(Byte(I), Byte(I), Byte(I), AColor);
        Color = AColor;
    }
    return Table;
}

// The ink that writes text as ColorizeTextMask colours it, for the last colour asked for.
const TTextInk& TextInk(TZOLPixel32 AColor)
{
    static std::array<uint32_t, 256> Grey{};
    static TTextInk Ink{&Grey, {}};
    static std::optional<TZOLPixel32> Color;
    if (Color != AColor) {
        const std::array<TZOLPixel32, 256>& Pixels = GreyCoverage(AColor);
        for (size_t I = 0; I < Grey.size(); ++I)
            Grey[I] = std::bit_cast<uint32_t>(Pixels[I]);
        // The function keeps its own copy of the colour and reads the coverage as red in bits 16
        // to 23, green in 8 to 15 and blue in 0 to 7.
        Ink.Coloured = [AColor](uint32_t ACoverage) {
            return std::bit_cast<uint32_t>(ColorizedCoverage(Byte(ACoverage >> 16), Byte(ACoverage >> 8),
                                                             Byte(ACoverage), AColor));
        };
        Color = AColor;
    }
    return Ink;
}

// White text on cleared pixels becomes AColor, its coverage turned into alpha.
void ColorizeTextMask(TZOLBaseDib& AMask, TAlphaColor AColor)
{
    const TZOLPixel32 C = zoAlphaColorToPixel(AColor);
    const std::array<TZOLPixel32, 256>& Grey = GreyCoverage(C);
    // Walks Width * Height pixels as one contiguous run and overwrites them in place, so a mask
    // can be coloured only once.
    TZOLPixel32* P = AMask.Colors();
    // Grey coverage, cleared pixels among it (Grey[0] is clear), by the table: no branch to guess.
    for (size_t I = 0; I < size_t(AMask.Width()) * size_t(AMask.Height()); ++I, ++P)
        if (P->R == P->G && P->G == P->B) [[likely]]
            *P = Grey[P->R];
        else
            *P = ColorizedCoverage(P->R, P->G, P->B, C);
}

// The buffer and the filter of all 32-bit text, made on first use and kept for the process. The buffer
// starts with a pixel, so that the handle table its device context lives in is made before it and freed
// after it at exit.
struct TText32State
{
    const std::unique_ptr<TZOLDib> Buffer{TZOLDib::Create(1, 1)};
    const std::unique_ptr<TZOLBlurFilter> Blur{TZOLBlurFilter::Create()};
};

TText32State& State()
{
    static TText32State Instance;
    return Instance;
}

void TextOutTwice(TCanvas* ACanvas, const TPoint& P, UnicodeStringView AText, Integer ADuplicateOffset)
{
    zoTextOut(ACanvas, P.X, P.Y, AText);
    if (ADuplicateOffset > 0) zoTextOut(ACanvas, P.X + ADuplicateOffset, P.Y, AText);
}

// The checks that DrawText32 and DrawText32Duplicated share.
bool IsDrawable(TCanvas* ACanvas, const TRect& ARect, const UnicodeString& AText, TZOLFont* AFont)
{
    if (AText.empty() || ARect.IsEmpty()) return false;
    const bool TextVisible = AFont->GetColorAlpha() != 0 && AFont->GetColor() != clNone;
    // Invisible text still passes when its shadow is assigned, since the shadow is a layer of its
    // own.
    if (!TextVisible && !AFont->GetShadow()->IsAssigned()) return false;
    return zoRectVisible(ACanvas, ARect);
}

} // namespace

void DrawText32Shadow(TZOLBaseDib& AMask, const TZOLFontShadow& AShadow)
{
    if (AShadow.GetBlur() > 0) {
        TZOLBlurFilter& Blur = *State().Blur;
        // The radius is rounded to the nearest pixel while the margins use BlurRadius, which
        // rounds up: blur 12 blurs by 1 and reserves 2. The blur has to come before the colouring,
        // because it works on the white coverage that ColorizeTextMask consumes.
        Blur.SetRadius(Integer(Round(AShadow.GetBlur() / 10.0)));
        Blur.Apply(AMask);
    }
    ColorizeTextMask(AMask, AShadow.GetColor());
}

void DrawText32Core(const Char* AText, Integer ALength, Integer AWidth, Integer AHeight, TZOLFont* AFont,
                    const TPoint& AOrigin, Integer ADuplicateOffset, const TZOLDrawText32Output& AOutput)
{
    if (AWidth < 1 || AHeight < 1) return;
    TZOLDib& Buffer = *State().Buffer;
    // The buffer is shared by all calls, so AOutput must neither keep it nor draw other 32-bit
    // text through this function before it is done with it.
    Buffer.Resize(AWidth, AHeight);
    TZOLDibCanvas* Canvas = Buffer.GetCanvas();
    zoAssignFontToCanvas(Canvas, AFont);
    // White makes each pixel's channels the coverage itself, whatever colour the font has. The
    // clear brush keeps the background unpainted, so that overlapping shadow copies do not erase
    // one another.
    Canvas->GetFont()->SetColor(TColor(0xFFFFFF));
    Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    const UnicodeStringView Text(AText, size_t(std::max(0, ALength)));

    const TZOLFontShadow& Shadow = *AFont->GetShadow();
    if (Shadow.IsAssigned()) {
        Buffer.Reset();
        for (const TPoint& Offset : Shadow.GetOffsets())
            TextOutTwice(Canvas, AOrigin + Offset, Text, ADuplicateOffset);
        DrawText32Shadow(Buffer, Shadow);
        // Handed out before the text, so that the text ends up on top. The font's ColorAlpha plays
        // no part in this layer; its opacity comes from the shadow's colour.
        AOutput(Buffer);
    }
    const TAlphaColor Color = AFont->GetAlphaColor();
    if (zoAlphaColorAlpha(Color) != 0) {
        // The buffer may still hold the coloured shadow, which would otherwise be read as
        // coverage.
        Buffer.Reset();
        TextOutTwice(Canvas, AOrigin, Text, ADuplicateOffset);
        ColorizeTextMask(Buffer, Color);
        AOutput(Buffer);
    }
}

void DrawText32Runs(TCanvas* ACanvas, std::span<const TZOLText32Run> ARuns, TAlphaColor AColor)
{
    if (zoAlphaColorAlpha(AColor) == 0) return;
    // The thread's list, kept for its room.
    thread_local std::vector<POLYTEXTW> Texts;
    // Clearing keeps the capacity. The entries point into the runs' texts, which must therefore
    // live until PolyTextOutInk returns.
    Texts.clear();
    Texts.reserve(ARuns.size());
    for (const TZOLText32Run& Run : ARuns)
        if (!Run.Cell.IsEmpty())
            Texts.push_back(
                {Run.Cell.Left, Run.Cell.Top, Cardinal(Run.Text.size()), Run.Text.data(), ETO_CLIPPED, Run.Cell, nullptr});
    if (Texts.empty()) return;
    // Placed as in a buffer of their own: from the top left, over what lies beneath.
    const HDC DC = ACanvas->GetHandle();
    const Integer Mode = SetBkMode(DC, TRANSPARENT);
    // This alignment also makes GDI use each entry's own position instead of the current one. It
    // and the background mode are put back below, since the device context belongs to the canvas.
    const Cardinal Align = SetTextAlign(DC, TA_LEFT | TA_TOP);
    PolyTextOutInk(DC, Texts.data(), Integer(Texts.size()), TextInk(zoAlphaColorToPixel(AColor)));
    SetTextAlign(DC, Align);
    SetBkMode(DC, Mode);
}

void DrawText32(TCanvas* ACanvas, const TRect& ARect, const UnicodeString& AText, TZOLFont* AFont,
                TAlignment AHorzAlignment, TVerticalAlignment AVertAlignment, bool AEndEllipsis)
{
    if (!IsDrawable(ACanvas, ARect, AText, AFont)) return;
    TCanvas* Measure = zoMeasureCanvas();
    zoAssignFontToCanvas(Measure, AFont);
    const TRect E = AFont->GetShadow()->GetExtends();
    UnicodeString Text = AText;
    TSize Size = zoMeasureText(Measure, Text);
    // The shadow's margins come off the available width first, so that the shortened text fits
    // together with its shadow.
    if (AEndEllipsis) zoTextEllipsis(Measure, Text, Size, ARect.Width() - E.Left - E.Right);
    // From here on Size is the whole layer: a 40 x 12 text with a shadow of size 1 to the right
    // and bottom, without blur, becomes 41 x 13, and that box is what gets aligned.
    Size = {Size.cx + E.Left + E.Right, Size.cy + E.Top + E.Bottom};
    const TPoint P = zoTextAlignPosition(ARect, Size, AHorzAlignment, AVertAlignment, false);
    // The text starts at the left and top margins, which leaves room in the buffer for a shadow
    // that falls to the left or upwards.
    DrawText32Core(Text.data(), Integer(Text.size()), Size.cx, Size.cy, AFont, E.TopLeft(), 0,
                   [&](TZOLDib& ABuffer) { ABuffer.DrawBlend(ACanvas, P, 255); });
}

void DrawText32Duplicated(TCanvas* ACanvas, const TRect& ARect, const UnicodeString& AText,
                          const TPoint& ATextOffset, Integer ADuplicateOffset, TZOLFont* AFont)
{
    if (!IsDrawable(ACanvas, ARect, AText, AFont)) return;
    const TRect E = AFont->GetShadow()->GetExtends();
    // The buffer has the size of ARect and nothing is measured, so whatever reaches beyond the
    // rectangle, the second copy included, is cut off. The margins shift the text to the right and
    // down by the room its shadow needs there.
    DrawText32Core(AText.data(), Integer(AText.size()), ARect.Width(), ARect.Height(), AFont,
                   ATextOffset + E.TopLeft(), ADuplicateOffset,
                   [&](TZOLDib& ABuffer) { ABuffer.DrawBlend(ACanvas, ARect.TopLeft(), 255); });
}
