// Frames of 1920 x 1080 pixels drawn through the Cairo render (TZOLCairoRender), beside the same
// drawing written against Cairo directly: the difference is the render's own cost (the context made
// over the device context, origin and modes set per call, colours through the caches, images through
// sub-surface patterns). Each frame holds 200 items in a grid of 20 x 10 cells of 96 x 108 pixels:
// - nine-part images: a 24 x 24 texture with 6-pixel margins, corners drawn as they are, edges and
//   centre tiled (9 draws an item, 1800 a frame);
// - vertical gradients;
// - anti-aliased rounded rectangles (radius 10, a new path each).
// The fps counter is frames per second; differing_pixels counts where the two frames disagree.

#include "ZOL.Graphics.Ex.Cairo.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <array>
#include <memory>
#include <numbers>

namespace {

// Each kind of frame is timed twice, once per drawing function, by passing Frames the function to
// time and its peer. Both functions of a pair take their geometry from ItemRects and their colours
// or texture from the same constants and shared TFrame, so they get the same input. The render
// functions keep their render in a static, made on the first call, while the Cairo functions make
// and destroy a context per call. Timed drawing goes to the one bitmap in TFrame; the pixel
// comparison runs after the timing on two bitmaps of its own.
constexpr Integer Width = 1920;
constexpr Integer Height = 1080;
constexpr Integer Columns = 20;
constexpr Integer Rows = 10;
constexpr Integer Margin = 6;
constexpr Integer TextureSide = 24;
constexpr double Radius = 10;

// The items' rectangles, 4 pixels inside their cells.
std::array<TRect, Columns * Rows> ItemRects()
{
    std::array<TRect, Columns * Rows> Result;
    // Both divisions are exact (1920 / 20 = 96, 1080 / 10 = 108), so the grid covers the whole
    // target. Other counts could leave an undrawn strip at the right or bottom.
    const Integer W = Width / Columns, H = Height / Rows;
    for (Integer I = 0; I < Columns * Rows; ++I) {
        // The remainder gives the column and the quotient the row. Item 25 is column 5, row 1: its
        // cell starts at (480, 108), and after the Inflate its rectangle runs from (484, 112) to
        // (572, 212).
        Result[size_t(I)] = Bounds(I % Columns * W, I / Columns * H, W, H);
        Result[size_t(I)].Inflate(-4, -4);
    }
    return Result;
}

// The nine parts of an item and of the texture, and whether the part is tiled.
struct TPart
{
    TRect Dest;
    TRect Source;
    bool Tile;
};

std::array<TPart, 9> NineParts(const TRect& R)
{
    // Four cuts make three spans on each axis. For item 0, X is 4, 10, 86, 92, so the spans are 6,
    // 76 and 6 pixels, against 6, 12 and 6 in the texture. R must be at least two margins wide and
    // high, or the middle span turns negative.
    const Integer X[] = {R.Left, R.Left + Margin, R.Right - Margin, R.Right};
    const Integer Y[] = {R.Top, R.Top + Margin, R.Bottom - Margin, R.Bottom};
    const Integer S[] = {0, Margin, TextureSide - Margin, TextureSide};
    std::array<TPart, 9> Result;
    // Parts are stored row by row, so indices 0, 2, 6 and 8 are the corners. They have the same 6
    // x 6 size in source and destination and need no scaling; the other five are tiled.
    for (Integer Row = 0; Row < 3; ++Row)
        for (Integer Column = 0; Column < 3; ++Column)
            Result[size_t(Row * 3 + Column)] = {TRect(X[Column], Y[Row], X[Column + 1], Y[Row + 1]),
                                                TRect(S[Column], S[Row], S[Column + 1], S[Row + 1]),
                                                Row == 1 || Column == 1};
    return Result;
}

constexpr TAlphaColor Top = zoMakeAlphaColor(255, 40, 90, 200);
constexpr TAlphaColor Bottom = zoMakeAlphaColor(200, 250, 250, 250);
constexpr TAlphaColor Fill = zoMakeAlphaColor(180, 220, 60, 30);

struct TFrame
{
    std::unique_ptr<TZOLDib> Target{TZOLDib::Create(Width, Height)};
    // Colours are multiplied by A / 255 because the pixels are handed over as premultiplied, where
    // no colour may exceed its alpha. Pixel 6 has A = 134, so its first channel is 180 * 134 / 255
    // = 94. Alpha runs from 128 to 255, so no texel is fully transparent.
    std::vector<TZOLPixel32> Texture = [] {
        std::vector<TZOLPixel32> Pixels(TextureSide * TextureSide);
        for (Integer I = 0; I < TextureSide * TextureSide; ++I) {
            const Byte A = Byte(128 + I % 128);
            Pixels[size_t(I)] = {Byte(I % 7 * 30 * A / 255), Byte(I % 5 * 40 * A / 255),
                                 Byte(I % 3 * 60 * A / 255), A};
        }
        return Pixels;
    }();
};

// The instance is built on the first call and lives until the program ends. RenderImages calls
// this while making its static image, so the frame is complete first and destroyed last, and the
// texture outlives the image that refers to it.
TFrame& Frame()
{
    static TFrame Instance;
    return Instance;
}

using TDraw = void (*)(TZOLDib& ATarget);

// ---- Through the render ----

void RenderImages(TZOLDib& ATarget)
{
    // Declared before Image, which is made from it, so at exit the image is destroyed before its
    // render.
    static const std::unique_ptr<TZOLCairoRender> Render(TZOLCairoRender::Create());
    static const std::unique_ptr<TZOL2DRenderImage> Image(
        Render->CreateImage(Frame().Texture.data(), TextureSide, TextureSide, TAlphaFormat::afPremultiplied,
                            TZOL2DRenderImageOwnership::ioReference));
    // The render is kept between frames, but BeginPaint ties it to the target anew in each call,
    // and EndPaint closes the frame before the pixels are read.
    Render->BeginPaint(ATarget.Handle());
    for (const TRect& R : ItemRects())
        for (const TPart& Part : NineParts(R))
            if (Part.Tile)
                Render->TileImage(Image.get(), Part.Dest, Part.Source, nullptr);
            else
                Render->DrawImage(Image.get(), Part.Dest, Part.Source, 255);
    Render->EndPaint();
}

void RenderGradients(TZOLDib& ATarget)
{
    static const std::unique_ptr<TZOLCairoRender> Render(TZOLCairoRender::Create());
    Render->BeginPaint(ATarget.Handle());
    for (const TRect& R : ItemRects())
        Render->FillRectangleByGradient(R, Top, Bottom, true);
    Render->EndPaint();
}

void RenderRoundRects(TZOLDib& ATarget)
{
    static const std::unique_ptr<TZOLCairoRender> Render(TZOLCairoRender::Create());
    Render->BeginPaint(ATarget.Handle());
    // Both settings are made inside the paint, in every frame, so their cost is part of the
    // measurement.
    Render->SetGeometrySmoothing(TZOLBoolean::True);
    // This goes with CairoRoundRects drawing at plain coordinates. The gradients keep the default
    // offset, and their Cairo peer needs a half-pixel translation instead.
    Render->SetImagePixelOffset(1);
    for (const TRect& R : ItemRects()) {
        const std::unique_ptr<TZOL2DRenderPath> Path(Render->CreatePath());
        Path->AddRoundRect(TRectF(R), Radius, Radius);
        Render->FillPath(Path.get(), Fill);
    }
    Render->EndPaint();
}

// ---- Cairo directly ----

cairo_t* NewContext(TZOLDib& ATarget)
{
    // The surface uses the bitmap's own memory, without a copy, with rows of Width * 4 bytes and
    // no padding. The bitmap must therefore outlive the context.
    cairo_surface_t* Surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(ATarget.Colors()), CAIRO_FORMAT_ARGB32, ATarget.Width(),
        ATarget.Height(), ATarget.Width() * 4);
    cairo_t* Cairo = cairo_create(Surface);
    // The context holds its own reference, so this gives up only the creator's. The surface goes
    // when the caller calls cairo_destroy, which each caller must do.
    cairo_surface_destroy(Surface);
    return Cairo;
}

void CairoImages(TZOLDib& ATarget)
{
    // Made on the first call and kept, as the render's image is, so later frames time only the
    // drawing.
    static cairo_surface_t* const Texture =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(Frame().Texture.data()),
                                            CAIRO_FORMAT_ARGB32, TextureSide, TextureSide, TextureSide * 4);
    cairo_t* Cairo = NewContext(ATarget);
    for (const TRect& R : ItemRects())
        for (const TPart& Part : NineParts(R)) {
            // The sub-surface confines the pattern to one part. Repeating a pattern over the whole
            // texture would bring the neighbouring parts into the tiles.
            cairo_surface_t* Source = cairo_surface_create_for_rectangle(
                Texture, Part.Source.Left, Part.Source.Top, Part.Source.Width(), Part.Source.Height());
            cairo_pattern_t* Pattern = cairo_pattern_create_for_surface(Source);
            cairo_surface_destroy(Source);
            cairo_pattern_set_extend(Pattern, Part.Tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
            cairo_matrix_t Matrix;
            // A pattern matrix maps from user space to pattern space, hence the minus signs. The
            // top edge of item 0 starts at (10, 4): the point (22, 4) maps to (12, 0), where the
            // 12-pixel tile starts again.
            cairo_matrix_init_translate(&Matrix, -Part.Dest.Left, -Part.Dest.Top);
            cairo_pattern_set_matrix(Pattern, &Matrix);
            cairo_set_source(Cairo, Pattern);
            cairo_rectangle(Cairo, Part.Dest.Left, Part.Dest.Top, Part.Dest.Width(), Part.Dest.Height());
            cairo_fill(Cairo);
            // The context keeps a reference to its current source, so the pattern is freed only
            // when the next source replaces it or the context is destroyed.
            cairo_pattern_destroy(Pattern);
        }
    cairo_destroy(Cairo);
}

void SetSource(cairo_t* ACairo, TAlphaColor AColor)
{
    // Cairo takes components from 0 to 1 that are not premultiplied and applies the alpha itself.
    const TZOLPixel32 C = zoAlphaColorToPixel(AColor);
    cairo_set_source_rgba(ACairo, C.R / 255.0, C.G / 255.0, C.B / 255.0, C.A / 255.0);
}

void AddStop(cairo_pattern_t* AGradient, double AOffset, TAlphaColor AColor)
{
    const TZOLPixel32 C = zoAlphaColorToPixel(AColor);
    cairo_pattern_add_color_stop_rgba(AGradient, AOffset, C.R / 255.0, C.G / 255.0, C.B / 255.0, C.A / 255.0);
}

void CairoGradients(TZOLDib& ATarget)
{
    cairo_t* Cairo = NewContext(ATarget);
    // The translation below puts the rectangles' edges through pixel centres. With antialiasing
    // on, the border pixels would be half covered and come out paler.
    cairo_set_antialias(Cairo, CAIRO_ANTIALIAS_NONE);
    // Pixel centres on whole coordinates, as the render's default pixel offset has them.
    cairo_translate(Cairo, 0.5, 0.5);
    for (const TRect& R : ItemRects()) {
        // The line reaches one pixel beyond the rectangle at both ends. For item 0 it runs from 3
        // to 105, so the rectangle's top at 4 lies at offset 1 / 102. The repeat then wraps
        // outside the rectangle; ending the line at its edge could put the opposite colour on a
        // border row.
        cairo_pattern_t* Gradient = cairo_pattern_create_linear(0, R.Top - 1, 0, R.Bottom + 1);
        AddStop(Gradient, 0, Top);
        AddStop(Gradient, 1, Bottom);
        cairo_pattern_set_extend(Gradient, CAIRO_EXTEND_REPEAT);
        cairo_set_source(Cairo, Gradient);
        cairo_rectangle(Cairo, R.Left, R.Top, R.Width(), R.Height());
        cairo_fill(Cairo);
        cairo_pattern_destroy(Gradient);
    }
    cairo_destroy(Cairo);
}

void CairoRoundRects(TZOLDib& ATarget)
{
    constexpr double Pi = std::numbers::pi;
    cairo_t* Cairo = NewContext(ATarget);
    cairo_set_antialias(Cairo, CAIRO_ANTIALIAS_GOOD);
    cairo_set_fill_rule(Cairo, CAIRO_FILL_RULE_EVEN_ODD);
    // Set once for the frame, since cairo_fill clears the path but keeps the source.
    SetSource(Cairo, Fill);
    for (const TRect& R : ItemRects()) {
        // Starts without a current point, so that no line is drawn to the first arc.
        cairo_new_sub_path(Cairo);
        // Angles grow clockwise on the screen, where y points down. For item 0 this arc goes from
        // (82, 4) to (92, 14). Each following arc is joined to the last by a straight side, and
        // closing the path adds the top one.
        cairo_arc(Cairo, R.Right - Radius, R.Top + Radius, Radius, 3 * Pi / 2, 2 * Pi);
        cairo_arc(Cairo, R.Right - Radius, R.Bottom - Radius, Radius, 0, Pi / 2);
        cairo_arc(Cairo, R.Left + Radius, R.Bottom - Radius, Radius, Pi / 2, Pi);
        cairo_arc(Cairo, R.Left + Radius, R.Top + Radius, Radius, Pi, 3 * Pi / 2);
        cairo_close_path(Cairo);
        cairo_fill(Cairo);
    }
    cairo_destroy(Cairo);
}

// ---- Frames ----

Integer DifferingPixels(TDraw AFirst, TDraw ASecond)
{
    const std::unique_ptr<TZOLDib> A(TZOLDib::Create(Width, Height)), B(TZOLDib::Create(Width, Height));
    AFirst(*A);
    ASecond(*B);
    Integer Result = 0;
    // Whole pixels are compared, so a difference of one in a single channel counts as much as a
    // wholly different colour.
    for (Integer I = 0; I < A->ColorCount(); ++I)
        Result += A->Colors()[I] != B->Colors()[I];
    return Result;
}

void Frames(benchmark::State& State, TDraw ADraw, TDraw APeer)
{
    TZOLDib& Target = *Frame().Target;
    for (auto _ : State) {
        // The drawing is translucent in places, so without a reset each frame would blend over the
        // last. The reset is inside the timed loop and adds the same work to both sides of a pair.
        Target.Reset();
        ADraw(Target);
        benchmark::DoNotOptimize(Target.Colors());
    }
    // A rate counter is divided by the elapsed time: 500 iterations in 2 seconds show as 250.
    State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
    // Runs after the loop and so is not timed. The count is the same whichever function comes
    // first.
    State.counters["differing_pixels"] = double(DifferingPixels(ADraw, APeer));
}

} // namespace

// Benchmarks come in pairs with the two functions swapped: the first is timed, the second only
// serves the comparison.
BENCHMARK_CAPTURE(Frames, NinePartImagesRender, &RenderImages, &CairoImages)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, NinePartImagesCairo, &CairoImages, &RenderImages)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, GradientsRender, &RenderGradients, &CairoGradients)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, GradientsCairo, &CairoGradients, &RenderGradients)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, RoundRectsRender, &RenderRoundRects, &CairoRoundRects)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, RoundRectsCairo, &CairoRoundRects, &RenderRoundRects)
    ->Unit(benchmark::kMillisecond);
