#include "Graphics.Text.h"

#include "Graphics.Raster.h"

#include <cerrno>
#include <cmath>
#include <memory>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace GraphicsDetail;

namespace {

// A thread's glyph string for the runs drawn together.
struct TJoinedGlyphs
{
    TJoinedGlyphs() = default;
    TJoinedGlyphs(const TJoinedGlyphs&) = delete;
    TJoinedGlyphs& operator=(const TJoinedGlyphs&) = delete;
    ~TJoinedGlyphs() { pango_glyph_string_free(Glyphs); }

    PangoGlyphString* const Glyphs = pango_glyph_string_new();
};

// A thread's coverage pixels with their Cairo surface and context, kept between calls and grown to the
// largest box asked for up to MaxPixels; a larger box gets pixels of its own for the one call.
class TCoverageCanvas
{
public:
    static constexpr size_t MaxPixels = size_t(1) << 20;

    TCoverageCanvas() = default;
    TCoverageCanvas(Integer AWidth, Integer AHeight) { Allocate(AWidth, AHeight); }
    ~TCoverageCanvas() { Release(); }
    TCoverageCanvas(const TCoverageCanvas&) = delete;
    TCoverageCanvas& operator=(const TCoverageCanvas&) = delete;

    [[nodiscard]] bool Holds(Integer AWidth, Integer AHeight) const
    {
        return AWidth <= FWidth && AHeight <= FHeight;
    }
    // Grows to hold the box when that stays within MaxPixels; false when it would not.
    bool GrowFor(Integer AWidth, Integer AHeight)
    {
        const Integer Width = std::max(AWidth, FWidth), Height = std::max(AHeight, FHeight);
        if (size_t(Width) * size_t(Height) > MaxPixels) return false;
        Release();
        Allocate(Width, Height);
        return true;
    }

    [[nodiscard]] cairo_t* Cairo() const { return FCairo; }
    [[nodiscard]] cairo_surface_t* Surface() const { return FSurface; }
    [[nodiscard]] uint32_t* Data() { return FPixels.data(); }
    [[nodiscard]] size_t Stride() const { return size_t(FWidth); }

private:
    void Allocate(Integer AWidth, Integer AHeight)
    {
        FWidth = AWidth;
        FHeight = AHeight;
        FPixels.assign(size_t(AWidth) * size_t(AHeight), 0);
        FSurface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(FPixels.data()),
                                                       CAIRO_FORMAT_ARGB32, AWidth, AHeight, AWidth * 4);
        FCairo = cairo_create(FSurface);
    }
    void Release()
    {
        if (FCairo) cairo_destroy(FCairo);
        if (FSurface) cairo_surface_destroy(FSurface);
        FCairo = nullptr;
        FSurface = nullptr;
    }

    Integer FWidth = 0;
    Integer FHeight = 0;
    std::vector<uint32_t> FPixels;
    cairo_surface_t* FSurface = nullptr;
    cairo_t* FCairo = nullptr;
};

// Coverage over a box of target pixels: text is rendered white on clear premultiplied pixels, so each
// colour byte is that channel's coverage (all three alike unless the antialiasing is subpixel). Drawing
// is clipped to the box; the pixels are clear again once the last layer is composited.
class TCoverage
{
public:
    TCoverage(const TDeviceContext& DC, const TRect& Box) : FBox(Box)
    {
        // The target's pixels under the box are asked for now, to arrive while the glyphs render.
        const TPixels& Target = DC.Target();
        for (Integer Y = Box.Top; Y < Box.Bottom; ++Y) {
            const uint32_t* Row = Target.Row(Y);
            for (Integer X = Box.Left; X < Box.Right; X += 16)
                __builtin_prefetch(Row + X, 1);
            __builtin_prefetch(Row + Box.Right - 1, 1);
        }
        thread_local TCoverageCanvas Shared;
        if (Shared.Holds(Box.Width(), Box.Height()) || Shared.GrowFor(Box.Width(), Box.Height())) {
            FCanvas = &Shared;
        } else {
            FOwnCanvas = std::make_unique<TCoverageCanvas>(Box.Width(), Box.Height());
            FCanvas = FOwnCanvas.get();
        }
        FCairo = FCanvas->Cairo();
        FData = FCanvas->Data();
        FStride = FCanvas->Stride();
        cairo_save(FCairo);
        cairo_rectangle(FCairo, 0, 0, Box.Width(), Box.Height());
        cairo_clip(FCairo);
    }
    ~TCoverage() { cairo_restore(FCairo); }
    TCoverage(const TCoverage&) = delete;
    TCoverage& operator=(const TCoverage&) = delete;

    [[nodiscard]] cairo_t* Cairo() const { return FCairo; }

    // Blends Color into the covered pixels of Area (target pixels), setting their alpha to 0; clears the
    // coverage for the next layer.
    void Composite(const TDeviceContext& DC, std::span<const pixman_box32_t> Area, COLORREF Color)
    {
        const uint32_t Ink = PixelOfColor(Color);
        Each(DC, Area, [Ink](uint32_t* Row, const uint32_t* Mask, Integer X, Integer End) {
#if defined(__SSE2__)
            for (; End - X >= 4; X += 4)
                BlendFour(Row + X, Mask + X, Ink);
#endif
            for (; X < End; ++X)
                if (const uint32_t M = Mask[X] & 0xFFFFFF) Row[X] = Blend(Row[X], Ink, M);
        });
    }

    // Blends the pixels Ink makes of the coverage over the covered pixels of Area; clears the coverage.
    void Composite(const TDeviceContext& DC, std::span<const pixman_box32_t> Area, const TTextInk& Ink)
    {
        const std::array<uint32_t, 256>& Grey = *Ink.Grey;
        // Grey[0] is clear: a pixel without coverage takes it and stays as it is.
        const auto Source = [&](uint32_t Coverage) {
            const uint32_t M = Coverage & 0xFFFFFF, Level = M & 0xFF;
            return M == Level * 0x010101u ? Grey[Level] : Ink.Coloured(M);
        };
        Each(DC, Area, [&](uint32_t* Row, const uint32_t* Mask, Integer X, Integer End) {
#if defined(__SSE2__)
            const __m128i Colour = _mm_set1_epi32(0xFFFFFF);
            for (; End - X >= 4; X += 4) {
                // Most of the box is bare: four pixels without coverage are passed at once.
                const __m128i Coverage =
                    _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Mask + X)), Colour);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(Coverage, _mm_setzero_si128())) == 0xFFFF) continue;
                // Grey coverage (red, green and blue alike) goes straight to the table.
                const __m128i Unlike = _mm_and_si128(_mm_xor_si128(Coverage, _mm_srli_epi32(Coverage, 8)),
                                                     _mm_set1_epi32(0xFFFF));
                const auto* Levels = reinterpret_cast<const Byte*>(Mask + X);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(Unlike, _mm_setzero_si128())) == 0xFFFF)
                    OverFour(Row + X, _mm_setr_epi32(int(Grey[Levels[0]]), int(Grey[Levels[4]]),
                                                     int(Grey[Levels[8]]), int(Grey[Levels[12]])));
                else
                    OverFour(Row + X, _mm_setr_epi32(int(Source(Mask[X])), int(Source(Mask[X + 1])),
                                                     int(Source(Mask[X + 2])), int(Source(Mask[X + 3]))));
            }
#endif
            for (; X < End; ++X)
                Row[X] = Over(Row[X], Source(Mask[X]));
        });
    }

private:
    // Calls Blend(Row, Mask, X, End) for the target row and the coverage row of each span of Area, Mask
    // indexed by target column; then clears the coverage.
    template <class TBlendSpan>
    void Each(const TDeviceContext& DC, std::span<const pixman_box32_t> Area, const TBlendSpan& BlendSpan)
    {
        cairo_surface_t* Surface = FCanvas->Surface();
        cairo_surface_flush(Surface);
        const TPixels& Target = DC.Target();
        for (const pixman_box32_t& Box : Area)
            for (Integer Y = Box.y1; Y < Box.y2; ++Y)
                BlendSpan(Target.Row(Y), FData + size_t(Y - FBox.Top) * FStride - FBox.Left, Integer(Box.x1),
                          Integer(Box.x2));
        for (Integer Y = 0; Y < FBox.Height(); ++Y)
            std::fill_n(FData + size_t(Y) * FStride, size_t(FBox.Width()), 0u);
        cairo_surface_mark_dirty(Surface);
    }

    // Premultiplied Source over Pixel, as pixman's OVER: each byte plus Pixel's byte times (255 - alpha),
    // rounded, saturated.
    static uint32_t Over(uint32_t Pixel, uint32_t Source)
    {
        const uint32_t Rest = 255 - (Source >> 24);
        uint32_t RB = (Pixel & 0xFF00FF) * Rest + 0x800080;
        RB = (RB + (RB >> 8 & 0xFF00FF)) >> 8 & 0xFF00FF;
        uint32_t AG = (Pixel >> 8 & 0xFF00FF) * Rest + 0x800080;
        AG = (AG + (AG >> 8 & 0xFF00FF)) >> 8 & 0xFF00FF;
        RB += Source & 0xFF00FF;
        AG += Source >> 8 & 0xFF00FF;
        // A sum past 255 carries into bit 8 of its lane: that lane saturates.
        RB |= 0x1000100 - (RB >> 8 & 0x10001);
        AG |= 0x1000100 - (AG >> 8 & 0x10001);
        return (RB & 0xFF00FF) | (AG & 0xFF00FF) << 8;
    }

#if defined(__SSE2__)
    // Over for four pixels, each byte in a 16-bit lane.
    static void OverFour(uint32_t* Pixels, __m128i Source)
    {
        const __m128i Zero = _mm_setzero_si128(), Full = _mm_set1_epi16(255), Half = _mm_set1_epi16(128),
                      Divide = _mm_set1_epi16(0x101);
        const __m128i Old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Pixels));
        const auto Rest = [&](__m128i S) {
            const __m128i Alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(S, 0xFF), 0xFF);
            return _mm_sub_epi16(Full, Alpha);
        };
        const auto Scale = [&](__m128i P, __m128i S) {
            return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(P, Rest(S)), Half), Divide);
        };
        const __m128i Scaled =
            _mm_packus_epi16(Scale(_mm_unpacklo_epi8(Old, Zero), _mm_unpacklo_epi8(Source, Zero)),
                             Scale(_mm_unpackhi_epi8(Old, Zero), _mm_unpackhi_epi8(Source, Zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels), _mm_adds_epu8(Scaled, Source));
    }
#endif

    static uint32_t Blend(uint32_t Pixel, uint32_t Ink, uint32_t Coverage)
    {
        const uint32_t Grey = Coverage & 0xFF;
        if (Coverage == Grey * 0x010101u) {
            // One coverage for all channels: red and blue side by side in one product, then green.
            const uint32_t RB = (Pixel & 0xFF00FF) * (255 - Grey) + (Ink & 0xFF00FF) * Grey + 0x800080;
            const uint32_t G = (Pixel & 0xFF00) * (255 - Grey) + (Ink & 0xFF00) * Grey + 0x8000;
            return ((RB + (RB >> 8 & 0xFF00FF)) >> 8 & 0xFF00FF) | ((G + (G >> 8 & 0xFF00)) >> 8 & 0xFF00);
        }
        uint32_t Out = 0;
        for (int Shift = 0; Shift < 24; Shift += 8) {
            const uint32_t C = Coverage >> Shift & 0xFF;
            const uint32_t T = (Pixel >> Shift & 0xFF) * (255 - C) + (Ink >> Shift & 0xFF) * C + 128;
            Out |= ((T + (T >> 8)) >> 8) << Shift;
        }
        return Out;
    }

#if defined(__SSE2__)
    // Blend for four pixels side by side, each channel in a 16-bit lane (every sum fits): pixels
    // without coverage keep all four bytes.
    static void BlendFour(uint32_t* Pixels, const uint32_t* Mask, uint32_t Ink)
    {
        const __m128i Colour = _mm_set1_epi32(0xFFFFFF);
        const __m128i Coverage =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Mask)), Colour);
        const __m128i Bare = _mm_cmpeq_epi32(Coverage, _mm_setzero_si128());
        if (_mm_movemask_epi8(Bare) == 0xFFFF) return;
        const __m128i Zero = _mm_setzero_si128(), Full = _mm_set1_epi16(255), Half = _mm_set1_epi16(128);
        const __m128i Ink16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(Ink)), Zero);
        const __m128i Old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Pixels));
        const auto Mix = [&](__m128i P, __m128i C) {
            const __m128i T = _mm_add_epi16(
                _mm_add_epi16(_mm_mullo_epi16(P, _mm_sub_epi16(Full, C)), _mm_mullo_epi16(Ink16, C)), Half);
            return _mm_srli_epi16(_mm_add_epi16(T, _mm_srli_epi16(T, 8)), 8);
        };
        const __m128i Mixed = _mm_and_si128(
            _mm_packus_epi16(Mix(_mm_unpacklo_epi8(Old, Zero), _mm_unpacklo_epi8(Coverage, Zero)),
                             Mix(_mm_unpackhi_epi8(Old, Zero), _mm_unpackhi_epi8(Coverage, Zero))),
            Colour);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels),
                         _mm_or_si128(_mm_and_si128(Bare, Old), _mm_andnot_si128(Bare, Mixed)));
    }
#endif

    TRect FBox;
    TCoverageCanvas* FCanvas = nullptr;
    std::unique_ptr<TCoverageCanvas> FOwnCanvas;
    cairo_t* FCairo = nullptr;
    uint32_t* FData = nullptr;
    size_t FStride = 0;
};

TRect Union(const TRect& A, const TRect& B)
{
    if (A.IsEmpty()) return B;
    if (B.IsEmpty()) return A;
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
            std::max(A.Bottom, B.Bottom)};
}

// The glyphs of a run with each cluster's advance set to the sum of Dx over its UTF-16 units.
PangoGlyphString* WithAdvances(const TGlyphRun& Run, const std::string& Utf8, const Integer* Dx,
                               const std::vector<Integer>& UnitOfByte)
{
    PangoGlyphString* Glyphs = pango_glyph_string_copy(Run.Glyphs);
    PangoGlyphItem Copy{Run.Item, Glyphs, 0, 0, 0};
    PangoGlyphItemIter Cluster;
    for (gboolean More = pango_glyph_item_iter_init_start(&Cluster, &Copy, Utf8.c_str()); More;
         More = pango_glyph_item_iter_next_cluster(&Cluster)) {
        const TClusterGlyphs Range(Cluster);
        const int Natural = Range.Width(Glyphs);
        Int64 Wanted = 0;
        for (Integer U = UnitOfByte[size_t(Cluster.start_index)]; U < UnitOfByte[size_t(Cluster.end_index)];
             ++U)
            Wanted += Dx[U];
        if (Range.Last > Range.First)
            Glyphs->glyphs[Range.Last - 1].geometry.width += int(Wanted * PANGO_SCALE) - Natural;
    }
    return Glyphs;
}

// Shows the layout's glyphs with the baseline's left end at (Left, Baseline), run by run.
void ShowGlyphs(cairo_t* Cairo, const TTextLayout& Layout, Integer Left, Integer Baseline, const Integer* Dx)
{
    const std::vector<Integer> UnitOfByte = Dx ? UnitsOfBytes(Layout) : std::vector<Integer>();
    double X = Left;
    for (const TGlyphRun& Run : Layout.Runs) {
        PangoGlyphString* Glyphs = Dx ? WithAdvances(Run, Layout.Utf8, Dx, UnitOfByte) : Run.Glyphs;
        cairo_move_to(Cairo, X, Baseline);
        pango_cairo_show_glyph_string(Cairo, Run.Item->analysis.font, Glyphs);
        X += double(pango_glyph_string_get_width(Glyphs)) / PANGO_SCALE;
        if (Dx) pango_glyph_string_free(Glyphs);
    }
}

// A turn by tenths of a degree, exact at the right angles.
struct TTurn
{
    explicit TTurn(Integer Tenths)
    {
        const Integer Normal = (Tenths % 3600 + 3600) % 3600;
        static constexpr double Sines[] = {0, 1, 0, -1};
        if (Normal % 900 == 0) {
            Sin = Sines[Normal / 900];
            Cos = Sines[(Normal / 900 + 1) % 4];
        } else {
            Sin = std::sin(Normal * M_PI / 1800);
            Cos = std::cos(Normal * M_PI / 1800);
        }
        Angle = Normal * M_PI / 1800;
    }

    // Text space (U along the baseline, V down from it) to an offset on the target, counter-clockwise.
    [[nodiscard]] std::pair<double, double> Apply(double U, double V) const
    {
        return {U * Cos + V * Sin, V * Cos - U * Sin};
    }
    // The target pixels that a rectangle of text space covers, about Origin.
    [[nodiscard]] TRect Bounds(const TRect& R, Int64 OriginX, Int64 OriginY) const
    {
        double Left = INFINITY, Top = INFINITY, Right = -INFINITY, Bottom = -INFINITY;
        for (const auto& [U, V] :
             {std::pair(R.Left, R.Top), {R.Right, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}}) {
            const auto [X, Y] = Apply(U, V);
            Left = std::min(Left, X);
            Right = std::max(Right, X);
            Top = std::min(Top, Y);
            Bottom = std::max(Bottom, Y);
        }
        return ClampRect(OriginX + Int64(std::floor(Left)), OriginY + Int64(std::floor(Top)),
                         OriginX + Int64(std::ceil(Right)), OriginY + Int64(std::ceil(Bottom)));
    }

    double Angle = 0;
    double Sin = 0;
    double Cos = 1;
};

void FillTextRect(cairo_t* Cairo, const TRect& R)
{
    cairo_rectangle(Cairo, R.Left, R.Top, R.Width(), R.Height());
    cairo_fill(Cairo);
}

} // namespace

// ---- The context of one call ----

namespace GraphicsDetail {

TTextContext::TTextContext(HDC hdc, bool RightToLeft)
    : FEngine(TTextEngine::Instance()), FLock(FEngine.Lock()), FDC(FindDC(hdc)), FRightToLeft(RightToLeft)
{
    if (FDC) FFace = SelectedFace(FEngine, *FDC);
}

Integer TTextContext::Width(UnicodeStringView Text)
{
    return FEngine.Layout(*FFace, Text, FRightToLeft).Width;
}

std::span<const Integer> TTextContext::Extents(UnicodeStringView Text)
{
    return FEngine.Extents(FEngine.Layout(*FFace, Text, FRightToLeft));
}

TTextContext::TPlacement TTextContext::Place(UnicodeStringView Text, const TTextRun& Run)
{
    const TDCState& State = FDC->State();
    const TFontFace& Face = *FFace;
    const TEXTMETRICW& M = Face.Metrics;
    TPlacement P{&FEngine.Layout(Face, Text, FRightToLeft), 0, 0, 0, {}, {}, {}};
    const TTextLayout& Layout = *P.Layout;
    P.Width = Run.Dx ? Integer(std::clamp<Int64>(std::accumulate(Run.Dx, Run.Dx + Text.size(), Int64(0)),
                                                 -MaxCoordinate, MaxCoordinate))
                     : Layout.Width;

    // The cell in text space: the reference point at (0, 0), placed by the alignment.
    const Cardinal Horizontal = Run.Align & TA_CENTER, Vertical = Run.Align & TA_BASELINE;
    P.Left = Horizontal == TA_CENTER ? -(P.Width / 2) : Horizontal == TA_RIGHT ? -P.Width : 0;
    const Integer Top = Vertical == TA_BASELINE ? -M.tmAscent : Vertical == TA_BOTTOM ? -M.tmHeight : 0;
    P.Baseline = Top + M.tmAscent;
    P.Cell = {P.Left, Top, P.Left + P.Width, Top + M.tmHeight};
    const bool Background = State.BkMode == OPAQUE && !Run.UnderlineOnly;

    const auto AddLine = [&](Integer From, Integer To, Integer Offset, Integer Thickness) {
        P.Lines.emplace_back(P.Left + From, P.Baseline + Offset, P.Left + To, P.Baseline + Offset + Thickness);
    };
    if (Face.Underline && !Run.UnderlineOnly)
        AddLine(0, P.Width, Face.UnderlineOffset, Face.UnderlineThickness);
    if (Face.StrikeOut && !Run.UnderlineOnly)
        AddLine(0, P.Width, Face.StrikeOutOffset, Face.StrikeOutThickness);
    if (Run.UnderlineEnd > Run.UnderlineStart) {
        const auto Extent = [&](Integer Units) {
            if (Units <= 0) return 0;
            if (Run.Dx) return Integer(std::accumulate(Run.Dx, Run.Dx + Units, Int64(0)));
            return FEngine.Extents(FEngine.Layout(Face, Text, FRightToLeft))[size_t(Units - 1)];
        };
        AddLine(Extent(Run.UnderlineStart), Extent(Run.UnderlineEnd), Face.UnderlineOffset,
                Face.UnderlineThickness);
    }

    P.Covered = Run.UnderlineOnly ? TRect()
                                  : TRect(Layout.Ink.Left + P.Left, Layout.Ink.Top + P.Baseline - Layout.Baseline,
                                          Layout.Ink.Right + P.Left, Layout.Ink.Bottom + P.Baseline - Layout.Baseline);
    if (Run.Dx && !Run.UnderlineOnly)
        P.Covered = Union(P.Covered, TRect(P.Cell.Left - M.tmMaxCharWidth, P.Cell.Top,
                                           P.Cell.Right + M.tmMaxCharWidth, P.Cell.Bottom));
    if (Background) P.Covered = Union(P.Covered, P.Cell);
    for (const TRect& Line : P.Lines)
        P.Covered = Union(P.Covered, Line);
    return P;
}

Integer TTextContext::Draw(TPoint Point, UnicodeStringView Text, const TTextRun& Run)
{
    TDeviceContext& DC = *FDC;
    TDCState& State = DC.MutableState();
    const TPlacement P = Place(Text, Run);
    const TRect& Cell = P.Cell;
    const bool UpdateCP = Run.Align & TA_UPDATECP;
    const TPoint Reference = UpdateCP ? State.CurrentPosition : Point;
    const bool Background = State.BkMode == OPAQUE && !Run.UnderlineOnly;

    if (Run.Opaque && !Run.UnderlineOnly)
        FillArea(DC,
                 TPixmanRegion(DC.LogicalToTarget(Run.Opaque->Left, Run.Opaque->Top, Run.Opaque->Right,
                                                  Run.Opaque->Bottom)),
                 TGdiBrush(LOGBRUSH{BS_SOLID, State.BkColor, 0}));

    TPixmanRegion Area = DC.EffectiveClip();
    if (Run.Clip)
        Area.Intersect(DC.LogicalToTarget(Run.Clip->Left, Run.Clip->Top, Run.Clip->Right, Run.Clip->Bottom));

    const TTurn Turn(FFace->Escapement);
    const Int64 OriginX = DC.TargetX(Reference.X), OriginY = DC.TargetY(Reference.Y);
    const TRect Box = TRect::Intersect(Turn.Bounds(P.Covered, OriginX, OriginY), Area.Extents());
    if (!P.Covered.IsEmpty() && !Box.IsEmpty()) {
        Area.Intersect(Box);
        TCoverage Coverage(DC, Box);
        cairo_t* Cairo = Coverage.Cairo();
        cairo_translate(Cairo, double(OriginX - Box.Left), double(OriginY - Box.Top));
        cairo_rotate(Cairo, -Turn.Angle);
        cairo_set_source_rgb(Cairo, 1, 1, 1);
        cairo_set_antialias(Cairo, CAIRO_ANTIALIAS_NONE);
        if (Background) {
            FillTextRect(Cairo, Cell);
            Coverage.Composite(DC, Area.Boxes(), State.BkColor);
        }
        if (!Run.UnderlineOnly) ShowGlyphs(Cairo, *P.Layout, P.Left, P.Baseline, Run.Dx);
        for (const TRect& Line : P.Lines)
            FillTextRect(Cairo, Line);
        if (Run.Ink)
            Coverage.Composite(DC, Area.Boxes(), *Run.Ink);
        else
            Coverage.Composite(DC, Area.Boxes(), State.TextColor);
    }

    if (UpdateCP) {
        const Cardinal Horizontal = Run.Align & TA_CENTER;
        const Integer Advance = Horizontal == TA_CENTER ? 0 : Horizontal == TA_RIGHT ? -P.Width : P.Width;
        const auto [DX, DY] = Turn.Apply(Advance, 0);
        State.CurrentPosition = {
            Integer(std::clamp<Int64>(Reference.X + std::lround(DX), INT32_MIN, INT32_MAX)),
            Integer(std::clamp<Int64>(Reference.Y + std::lround(DY), INT32_MIN, INT32_MAX))};
    }
    return P.Width;
}

bool TTextContext::DrawApart(std::span<const POLYTEXTW> Texts, const TTextInk* Ink)
{
    TDeviceContext& DC = *FDC;
    const TDCState& State = DC.State();
    if (TTurn(FFace->Escapement).Angle != 0 || State.BkMode == OPAQUE || (State.TextAlign & TA_UPDATECP))
        return false;
    struct TPlaced
    {
        const POLYTEXTW* Text;
        TPlacement Placement;
        Int64 X, Y;
        // Target pixels.
        TRect Covered, Clip;
    };
    // The lists of one call are the thread's, kept for their room.
    thread_local std::vector<TPlaced> Placed;
    Placed.clear();
    Placed.reserve(Texts.size());
    for (const POLYTEXTW& T : Texts) {
        if (T.uiFlags != ETO_CLIPPED || T.pdx || (T.n > 0 && !T.lpstr)) return false;
        TTextRun Run;
        Run.Align = State.TextAlign;
        TPlacement P = Place(UnicodeStringView(T.lpstr, T.n), Run);
        const Int64 X = DC.TargetX(T.x), Y = DC.TargetY(T.y);
        const TRect Clip = DC.LogicalToTarget(T.rcl.Left, T.rcl.Top, T.rcl.Right, T.rcl.Bottom);
        const TRect Covered = ClampRect(X + P.Covered.Left, Y + P.Covered.Top, X + P.Covered.Right,
                                        Y + P.Covered.Bottom);
        if (P.Covered.IsEmpty() || Clip.IsEmpty()) continue;
        for (const TPlaced& Other : Placed)
            if (Other.Clip.IntersectsWith(Clip)) return false;
        Placed.push_back({&T, std::move(P), X, Y, Covered, Clip});
    }
    // Whole pixels everywhere, so that joined runs land where they land one by one.
    const auto InPixels = [](const TTextLayout& Layout) {
        for (const TGlyphRun& Run : Layout.Runs)
            for (int G = 0; G < Run.Glyphs->num_glyphs; ++G) {
                const PangoGlyphGeometry& Geometry = Run.Glyphs->glyphs[G].geometry;
                if ((Geometry.width | Geometry.x_offset | Geometry.y_offset) % PANGO_SCALE != 0) return false;
            }
        return true;
    };
    // A text whose glyphs could reach another's goes on its own: its clip rectangle keeps it apart.
    thread_local std::vector<const TPlaced*> Together;
    Together.clear();
    Together.reserve(Placed.size());
    thread_local std::vector<pixman_box32_t> Inked;
    Inked.clear();
    Inked.reserve(Placed.size());
    int GlyphCount = 0;
    for (const TPlaced& T : Placed) {
        const bool Apart = InPixels(*T.Placement.Layout) &&
                           std::none_of(Placed.begin(), Placed.end(), [&](const TPlaced& Other) {
                               return &Other != &T && Other.Covered.IntersectsWith(T.Covered);
                           });
        if (!Apart) {
            TTextRun Run;
            Run.Align = State.TextAlign;
            Run.Clip = &T.Text->rcl;
            Run.Ink = Ink;
            Draw({T.Text->x, T.Text->y}, UnicodeStringView(T.Text->lpstr, T.Text->n), Run);
            continue;
        }
        Together.push_back(&T);
        const TRect Shown = TRect::Intersect(T.Covered, T.Clip);
        Inked.push_back({Shown.Left, Shown.Top, Shown.Right, Shown.Bottom});
        for (const TGlyphRun& Run : T.Placement.Layout->Runs)
            GlyphCount += Run.Glyphs->num_glyphs;
    }
    // The boxes lie apart: within a clip of one rectangle they need no region of their own.
    TPixmanRegion Region = DC.EffectiveClip();
    std::span<const pixman_box32_t> Area = Region.Boxes();
    if (Area.size() == 1) {
        const pixman_box32_t Clip = Area.front();
        size_t Kept = 0;
        for (const pixman_box32_t& B : Inked) {
            const pixman_box32_t Shown{std::max(B.x1, Clip.x1), std::max(B.y1, Clip.y1), std::min(B.x2, Clip.x2),
                                       std::min(B.y2, Clip.y2)};
            if (Shown.x1 < Shown.x2 && Shown.y1 < Shown.y2) Inked[Kept++] = Shown;
        }
        Area = std::span<const pixman_box32_t>(Inked.data(), Kept);
    } else {
        Region.Intersect(TPixmanRegion(Inked));
        Area = Region.Boxes();
    }
    TRect Box;
    for (const pixman_box32_t& B : Area)
        Box = Union(Box, TRect(B.x1, B.y1, B.x2, B.y2));
    if (Box.IsEmpty()) return true;
    TCoverage Coverage(DC, Box);
    cairo_t* Cairo = Coverage.Cairo();
    cairo_translate(Cairo, double(-Box.Left), double(-Box.Top));
    cairo_set_source_rgb(Cairo, 1, 1, 1);
    cairo_set_antialias(Cairo, CAIRO_ANTIALIAS_NONE);
    // The runs of one font after another become one glyph string: each run starts where it starts alone,
    // by the advance of the glyph before it and the vertical offsets of its own. The thread's string keeps
    // its room; it grows only when too small, as pango_glyph_string_set_size reallocates at every call.
    thread_local const TJoinedGlyphs Kept;
    PangoGlyphString* Joined = Kept.Glyphs;
    if (GlyphCount > Joined->space) pango_glyph_string_set_size(Joined, GlyphCount);
    Joined->num_glyphs = 0;
    PangoFont* Font = nullptr;
    Int64 StartX = 0, StartY = 0, EndX = 0;
    const auto Show = [&] {
        if (Font && Joined->num_glyphs > 0) {
            cairo_move_to(Cairo, double(StartX), double(StartY));
            pango_cairo_show_glyph_string(Cairo, Font, Joined);
        }
        Joined->num_glyphs = 0;
    };
    for (const TPlaced* T : Together) {
        Int64 X = T->X + T->Placement.Left;
        const Int64 Y = T->Y + T->Placement.Baseline;
        for (const TGlyphRun& Run : T->Placement.Layout->Runs) {
            PangoGlyphString* Glyphs = Run.Glyphs;
            if (Run.Item->analysis.font != Font || Joined->num_glyphs == 0) {
                Show();
                Font = Run.Item->analysis.font;
                StartX = X;
                StartY = Y;
                EndX = X;
            }
            const int First = Joined->num_glyphs;
            if (First > 0) Joined->glyphs[First - 1].geometry.width += int((X - EndX) * PANGO_SCALE);
            Joined->num_glyphs = First + Glyphs->num_glyphs;
            for (int G = 0; G < Glyphs->num_glyphs; ++G) {
                PangoGlyphInfo& Info = Joined->glyphs[First + G];
                Info = Glyphs->glyphs[G];
                Info.geometry.y_offset += int((Y - StartY) * PANGO_SCALE);
                Joined->log_clusters[First + G] = 0;
            }
            X += pango_glyph_string_get_width(Glyphs) / PANGO_SCALE;
            EndX = X;
        }
    }
    Show();
    for (const TPlaced* T : Together)
        for (TRect Line : T->Placement.Lines) {
            Line.Offset(Integer(T->X), Integer(T->Y));
            FillTextRect(Cairo, Line);
        }
    if (Ink)
        Coverage.Composite(DC, Area, *Ink);
    else
        Coverage.Composite(DC, Area, State.TextColor);
    return true;
}

} // namespace GraphicsDetail

// ---- Measuring ----

bool GetTextExtentPoint32W(HDC hdc, const Char* lpString, Integer c, SIZE* psizl)
{
    if (!psizl || c < 0 || (c > 0 && !lpString)) return Fail(false, EINVAL);
    TTextContext Text(hdc, false);
    if (!Text.IsValid()) return false;
    *psizl = {Text.Width(UnicodeStringView(lpString, size_t(c))), Text.Metrics().tmHeight};
    return true;
}

bool GetTextExtentExPointW(HDC hdc, const Char* lpszString, Integer cchString, Integer nMaxExtent,
                           Integer* lpnFit, Integer* lpnDx, SIZE* lpSize)
{
    if (!lpSize || cchString < 0 || (cchString > 0 && !lpszString)) return Fail(false, EINVAL);
    TTextContext Text(hdc, false);
    if (!Text.IsValid()) return false;
    const UnicodeStringView String(lpszString, size_t(cchString));
    const std::span<const Integer> Extents = Text.Extents(String);
    const Integer Fit =
        nMaxExtent < 0
            ? cchString
            : Integer(std::upper_bound(Extents.begin(), Extents.end(), nMaxExtent) - Extents.begin());
    if (lpnFit) *lpnFit = Fit;
    if (lpnDx) std::copy_n(Extents.begin(), lpnFit ? Fit : cchString, lpnDx);
    *lpSize = {Extents.empty() ? 0 : Extents.back(), Text.Metrics().tmHeight};
    return true;
}

// ---- Writing ----

Cardinal SetTextAlign(HDC hdc, Cardinal align)
{
    TDeviceContext* DC = FindDC(hdc);
    return DC ? std::exchange(DC->MutableState().TextAlign, align) : GDI_ERROR;
}

Cardinal GetTextAlign(HDC hdc)
{
    const TDeviceContext* DC = FindDC(hdc);
    return DC ? DC->State().TextAlign : GDI_ERROR;
}

bool TextOutW(HDC hdc, Integer x, Integer y, const Char* lpString, Integer c)
{
    if (c < 0) return Fail(false, EINVAL);
    return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, Cardinal(c), nullptr);
}

namespace {

bool WriteText(HDC hdc, Integer x, Integer y, Cardinal options, const RECT* lprect, const Char* lpString,
               Cardinal c, const Integer* lpDx, const TTextInk* Ink)
{
    if ((c > 0 && !lpString) || c > Cardinal(INT32_MAX)) return Fail(false, EINVAL);
    const TDeviceContext* DC = FindDC(hdc);
    if (!DC) return false;
    const Cardinal Align = DC->State().TextAlign;
    TTextContext Text(hdc, (options & ETO_RTLREADING) || (Align & TA_RTLREADING));
    if (!Text.IsValid()) return false;
    TTextRun Run;
    Run.Align = Align;
    Run.Clip = options & ETO_CLIPPED ? lprect : nullptr;
    Run.Opaque = options & ETO_OPAQUE ? lprect : nullptr;
    Run.Dx = lpDx;
    Run.Ink = Ink;
    Text.Draw({x, y}, UnicodeStringView(lpString, c), Run);
    return true;
}

bool WriteTexts(HDC hdc, const POLYTEXTW* ppt, Integer nstrings, const TTextInk* Ink)
{
    if (nstrings < 0 || (nstrings > 0 && !ppt)) return Fail(false, EINVAL);
    const TDeviceContext* DC = FindDC(hdc);
    if (!DC) return false;
    const std::span<const POLYTEXTW> Texts(ppt, size_t(nstrings));
    {
        // Every layout found stays in the cache while the pass draws.
        TTextContext Text(hdc, (DC->State().TextAlign & TA_RTLREADING) != 0);
        if (!Text.IsValid()) return false;
        if (Texts.size() < TTextEngine::LayoutCacheSize && Text.DrawApart(Texts, Ink)) return true;
    }
    for (const POLYTEXTW& T : Texts)
        if (!WriteText(hdc, T.x, T.y, T.uiFlags, &T.rcl, T.lpstr, T.n, T.pdx, Ink)) return false;
    return true;
}

} // namespace

bool ExtTextOutW(HDC hdc, Integer x, Integer y, Cardinal options, const RECT* lprect, const Char* lpString,
                 Cardinal c, const Integer* lpDx)
{
    return WriteText(hdc, x, y, options, lprect, lpString, c, lpDx, nullptr);
}

bool PolyTextOutW(HDC hdc, const POLYTEXTW* ppt, Integer nstrings)
{
    return WriteTexts(hdc, ppt, nstrings, nullptr);
}

bool PolyTextOutInk(HDC hdc, const POLYTEXTW* ppt, Integer nstrings, const TTextInk& Ink)
{
    if (!Ink.Grey || !Ink.Coloured) return Fail(false, EINVAL);
    return WriteTexts(hdc, ppt, nstrings, &Ink);
}
