// Rating stars: 1,000 rating cells of a column drawn with TQUDRatingStars, beside the same three
// clipped, stretched pictures painted straight with Cairo.

#include "QUD.UI.RatingStars.h"

#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>

namespace {

// 1,000 cells in 10 columns make 100 rows, which CellRect folds onto the 60 rows the target has.
constexpr Integer Cells = 1000;
constexpr Integer Star = 12;
// Five stars of 12 take 60 of the 80 pixels, so a centred strip leaves 10 on either side and 2
// above and below.
constexpr Integer CellWidth = 80;
constexpr Integer CellHeight = 16;
constexpr Integer Columns = 10;

// Four frames of Star x Star: a disc of a colour per frame.
std::unique_ptr<TZOLSkinImage> MakeStars()
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(4 * Star, Star);
    for (Integer Y = 0; Y < Star; ++Y)
        for (Integer X = 0; X < 4 * Star; ++X) {
            // F is the frame the column falls in, DX and DY the distance from that frame's centre:
            // X = 15 lies in frame 1 with DX = -3.
            const Integer F = X / Star, DX = X % Star - Star / 2, DY = Y - Star / 2;
            // Compares squared distances with the squared radius, 36 for a star of 12, and so
            // needs no root.
            const bool In = DX * DX + DY * DY <= Star * Star / 4;
            // A row is 4 * Star pixels wide because the frames lie side by side. Pixels outside
            // the disc stay all zero, which is fully transparent.
            Image->Pixels()[Y * 4 * Star + X] =
                In ? TZOLPixel32{Byte(60 * F), Byte(200 - 40 * F), 220, 255} : TZOLPixel32{};
        }
    // The pixels were written directly into the buffer, so the image is told about it afterwards.
    Image->Changed();
    Image->SetFrameCount(4);
    return Image;
}

// Steps through 0, 0.5 up to 5 and starts again: cell 7 gets 3.5, cell 11 gets 0. Empty, partial
// and full ratings all occur.
float RatingOf(Integer ACell)
{
    return float(ACell % 11) / 2.0f;
}

// Rows wrap after 60, so cells from 600 on are drawn over earlier ones: cell 605 lands at left
// 400, top 0, like cell 5. Both benchmarks use it and must size their target for 60 rows.
TRect CellRect(Integer ACell)
{
    const Integer Row = ACell / Columns, Column = ACell % Columns;
    return Bounds(Column * CellWidth, (Row % 60) * CellHeight, CellWidth, CellHeight);
}

void BM_RatingStarsDraw(benchmark::State& AState)
{
    TQUDRatingStars Stars;
    // Loading happens once before the loop; only the drawing is timed.
    Stars.LoadFromSkinImage(MakeStars().get());
    const std::unique_ptr<TZOLDib> Target(TZOLDib::Create(Columns * CellWidth, 60 * CellHeight));
    TCanvas* Canvas = Target->GetCanvas();
    for (auto _ : AState) {
        for (Integer I = 0; I < Cells; ++I)
            Stars.Draw(Canvas, CellRect(I), RatingOf(I), 1, 0, 3);
        benchmark::DoNotOptimize(Target->Colors());
    }
}
BENCHMARK(BM_RatingStarsDraw)->Unit(benchmark::kMicrosecond);

// The same pictures as Cairo surfaces: each frame five times side by side.
cairo_surface_t* CairoPicture(TZOLSkinImage& AImage, Integer AFrame)
{
    // ARGB32 expects colours premultiplied by alpha. The source pixels are either opaque or all
    // zero, so they can be copied without multiplying. The caller has to destroy the surface.
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5 * Star, Star);
    // Cairo requires a flush before its pixels are touched directly and mark_dirty after, or it
    // may go on using stale contents.
    cairo_surface_flush(Surface);
    auto* Data = cairo_image_surface_get_data(Surface);
    const Integer Stride = cairo_image_surface_get_stride(Surface);
    for (Integer Y = 0; Y < Star; ++Y)
        for (Integer X = 0; X < 5 * Star; ++X) {
            // X % Star repeats the one frame five times: for frame 3 and X = 14 the source column
            // is 36 + 2 = 38.
            const TZOLPixel32 P = AImage.Pixels()[Y * 4 * Star + AFrame * Star + X % Star];
            auto* Out = reinterpret_cast<uint32_t*>(Data + Y * Stride) + X;
            *Out = uint32_t(P.A) << 24 | uint32_t(P.R) << 16 | uint32_t(P.G) << 8 | P.B;
        }
    cairo_surface_mark_dirty(Surface);
    return Surface;
}

// Paints the part of APicture between ALeft and ARight, stretched over the whole of AArea. The
// clip is set in target coordinates, before translate and scale change them.
void PaintClipped(cairo_t* ACairo, cairo_surface_t* APicture, const TRect& AArea, double ALeft, double ARight)
{
    // An empty range occurs with whole ratings: at 0 there are no full stars, at 5 no empty ones.
    if (ARight <= ALeft) return;
    cairo_save(ACairo);
    cairo_rectangle(ACairo, ALeft, AArea.Top, ARight - ALeft, AArea.Height());
    cairo_clip(ACairo);
    cairo_translate(ACairo, AArea.Left, AArea.Top);
    cairo_scale(ACairo, double(AArea.Width()) / (5 * Star), double(AArea.Height()) / Star);
    cairo_set_source_surface(ACairo, APicture, 0, 0);
    cairo_paint(ACairo);
    // Lifts the clip and the transform again; otherwise later clips would be intersected with this
    // one.
    cairo_restore(ACairo);
}

void BM_CairoThreePictures(benchmark::State& AState)
{
    auto Image = MakeStars();
    cairo_surface_t* Pictures[4];
    for (Integer F = 0; F < 4; ++F)
        Pictures[F] = CairoPicture(*Image, F);
    cairo_surface_t* Target =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Columns * CellWidth, 60 * CellHeight);
    cairo_t* Cairo = cairo_create(Target);
    for (auto _ : AState) {
        for (Integer I = 0; I < Cells; ++I) {
            const TRect R = CellRect(I);
            const TRect Area =
                Bounds((R.Left + R.Right - 5 * Star) / 2, (R.Top + R.Bottom - Star) / 2, 5 * Star, Star);
            const float Rating = RatingOf(I);
            // Cell 5 has rating 2.5 and its strip starts at 410: Cut is 410 + 30 = 440, where the
            // full stars end, and Start is 410 + 24 = 434, where the partial star begins.
            const double Cut = Area.Left + std::trunc(Rating / 5.0 * Area.Width());
            const double Start = Area.Left + std::trunc(std::trunc(Rating) / 5.0 * Area.Width());
            const bool Partial = Rating != std::trunc(Rating);
            // With a partial star the empty ones begin after it, at 446 in the example, otherwise
            // right at Cut. The full stars come last and lie over the left half of the partial
            // one.
            PaintClipped(Cairo, Pictures[0], Area, Partial ? Start + Star : Cut, Area.Right);
            if (Partial) PaintClipped(Cairo, Pictures[3], Area, Start, Start + Star);
            PaintClipped(Cairo, Pictures[1], Area, Area.Left, Cut);
        }
        cairo_surface_flush(Target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(Target));
    }
    // The context goes first, then the surface it draws on, then the pictures.
    cairo_destroy(Cairo);
    cairo_surface_destroy(Target);
    for (cairo_surface_t* Picture : Pictures)
        cairo_surface_destroy(Picture);
}
BENCHMARK(BM_CairoThreePictures)->Unit(benchmark::kMicrosecond);

} // namespace
