// Skin controls: a 1000 x 700 container of 300 textured controls, 30 of them multiplied into what lies
// beneath, repainted through the controls' own painting (layer buffers kept between paints) beside the
// same textures drawn straight into the buffer with DrawTexture. Allocations per repaint are counted.
// And a form of 300 captioned controls (10 columns of 30 text displays, each with its texture and its
// text) repainted whole, beside the same textures and texts drawn flat with Cairo and Pango.

#include "AllocationCounter.h"

#include "VOZ.Controls.Displays.Text.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "ZOL.Graphics.SkinImage.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times the repaint of layouts holding 300 controls against drawing the same content directly.
// TForm and TCaptionedForm build a control tree under a layout root, which places the controls
// once its bounds are set, and the repaint benchmarks paint that root into a buffer. The direct
// versions reuse the same geometry: one reads the bounds the layout gave its controls, the other
// shares CaptionTexture, CaptionOf and CaptionBounds with the captioned form. Each repaint
// benchmark paints once before its loop, so first-time work is left out.
constexpr Integer FormWidth = 1000;
constexpr Integer FormHeight = 700;
constexpr Integer Columns = 20;
constexpr Integer Rows = 15;
constexpr Integer CellWidth = FormWidth / Columns;
// Integer division: 700 / 15 is 46, so the rows cover 690 pixels and the lowest 10 stay empty.
constexpr Integer CellHeight = FormHeight / Rows;

struct TForm
{
    std::unique_ptr<TVOZLayout> Root{TVOZLayout::Create()};
    TVOZLayoutContainer* Container = nullptr;
    // Plain pointers for walking the controls; this struct deletes only Root and Buffer.
    std::vector<TVOZControl*> Controls;
    std::unique_ptr<TVOZRenderBuffer> Buffer{CreateRenderBuffer(FormWidth, FormHeight)};

    // Every AMultiplyEvery-th control is multiplied (0: none).
    explicit TForm(Integer AMultiplyEvery = 10)
    {
        Container = TVOZLayoutContainer::Create();
        Container->SetAlignment(TVOZLayoutAlignment::laClient);
        Container->SetParent(Root.get());
        const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
        Image->SetSize(CellWidth - 4, CellHeight - 4);
        for (Integer I = 0; I < Image->Width() * Image->Height(); ++I)
            Image->Pixels()[I] = {Byte(I * 7), Byte(I * 13), Byte(I * 3), 255};
        // The pixels were written directly into memory, so the image has to be told before it is
        // imported.
        Image->Changed();
        for (Integer I = 0; I < Columns * Rows; ++I) {
            auto* Control = TVOZControl::Create(nullptr);
            Control->Skin()->ImportImage(Image.get(), 96);
            Control->PlaceInfo()->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop});
            // With left and top anchors the margins act as the position. Control 23 is in column 3
            // of row 1, at 3 * 50 + 2 = 152 and 46 + 2 = 48.
            Control->PlaceInfo()->Margins()->SetValue(
                {I % Columns * CellWidth + 2, I / Columns * CellHeight + 2, 0, 0});
            Control->PlaceInfo()->Size()->SetValue({Image->Width(), Image->Height()});
            // The first test also keeps 0 from reaching the remainder. An argument of 10 picks
            // controls 0, 10, 20 and so on, 30 in all.
            if (AMultiplyEvery > 0 && I % AMultiplyEvery == 0)
                Control->SetBlendingMode(TZOLBlendMode::bmMultiply);
            Control->SetParent(Container);
            Controls.push_back(Control);
        }
        // Set last, when the tree is complete.
        Root->SetBounds({0, 0, FormWidth, FormHeight});
    }
};

void BM_RepaintControls(benchmark::State& State)
{
    TForm Form(Integer(State.range(0)));
    // Fills the layer buffers that the controls keep, so the loop measures repaints that find them
    // ready.
    Form.Root->PaintTo(Form.Buffer.get(), {});
    // Taken after the first paint, so building the form and its buffers is not counted.
    const size_t Before = Allocations;
    Integer Repaints = 0;
    for (auto _ : State) {
        Form.Root->PaintTo(Form.Buffer.get(), {});
        benchmark::DoNotOptimize(Form.Buffer->Colors());
        ++Repaints;
    }
    State.counters["allocs/repaint"] = double(Allocations - Before) / double(Repaints);
    State.SetItemsProcessed(State.iterations() * Integer(Form.Controls.size()));
}
// 30 multiplied controls, and none.
BENCHMARK(BM_RepaintControls)->Arg(10)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_DrawTexturesStraight(benchmark::State& State)
{
    TForm Form;
    for (auto _ : State) {
        // The blend mode is not passed on, so the multiplied controls are drawn like the others
        // here.
        for (TVOZControl* Control : Form.Controls)
            Form.Buffer->DrawTexture(Control->GetBounds(), Control->Skin(), 0, 255);
        benchmark::DoNotOptimize(Form.Buffer->Colors());
    }
    State.SetItemsProcessed(State.iterations() * Integer(Form.Controls.size()));
}
BENCHMARK(BM_DrawTexturesStraight)->Unit(benchmark::kMicrosecond);

constexpr Integer CaptionColumns = 10;
constexpr Integer CaptionRows = 30;
constexpr Integer CaptionWidth = FormWidth / CaptionColumns;
// 700 / 30 gives 23, so the captioned rows also end at 690.
constexpr Integer CaptionHeight = FormHeight / CaptionRows;

std::string CaptionOf(Integer AIndex)
{
    return "Control " + std::to_string(AIndex);
}

// A texture of the control's size: a vertical gradient, opaque.
std::unique_ptr<TZOLSkinImage> CaptionTexture()
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(CaptionWidth - 4, CaptionHeight - 2);
    // The image is 96 x 21, so Y ends at 20 and the lowest values are 120, 160 and 190. From 51
    // rows down the first channel would go below zero and wrap in the Byte.
    for (Integer Y = 0; Y < Image->Height(); ++Y)
        for (Integer X = 0; X < Image->Width(); ++X)
            Image->Pixels()[Y * Image->Width() + X] = {Byte(200 - Y * 4), Byte(220 - Y * 3),
                                                       Byte(230 - Y * 2), 255};
    Image->Changed();
    return Image;
}

// Used by both the control form and the flat drawing, so the two stay aligned. Index 37 is column
// 7 of row 3, at 702 and 3 * 23 + 1 = 70, 96 x 21 in size.
TRect CaptionBounds(Integer AIndex)
{
    return Bounds(AIndex % CaptionColumns * CaptionWidth + 2, AIndex / CaptionColumns * CaptionHeight + 1,
                  CaptionWidth - 4, CaptionHeight - 2);
}

struct TCaptionedForm
{
    std::unique_ptr<TVOZLayout> Root{TVOZLayout::Create()};
    std::unique_ptr<TVOZRenderBuffer> Buffer{CreateRenderBuffer(FormWidth, FormHeight)};

    TCaptionedForm()
    {
        auto* Container = TVOZLayoutContainer::Create();
        Container->SetAlignment(TVOZLayoutAlignment::laClient);
        Container->SetParent(Root.get());
        const std::unique_ptr<TZOLSkinImage> Image = CaptionTexture();
        for (Integer I = 0; I < CaptionColumns * CaptionRows; ++I) {
            auto* Display = TVOZTextDisplay::Create(nullptr);
            Display->Skin()->ImportImage(Image.get(), 96);
            Display->Font()->SetName(u"DejaVu Sans");
            Display->Font()->SetHeight(-12);
            Display->SetTemplate(UTF8ToString(CaptionOf(I)));
            const TRect R = CaptionBounds(I);
            Display->PlaceInfo()->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop});
            // The rectangle is handed over as margins and size, and the layout arrives at the same
            // bounds.
            Display->PlaceInfo()->Margins()->SetValue({R.Left, R.Top, 0, 0});
            Display->PlaceInfo()->Size()->SetValue({R.Width(), R.Height()});
            Display->SetParent(Container);
        }
        Root->SetBounds({0, 0, FormWidth, FormHeight});
    }
};

void BM_RepaintCaptionedControls(benchmark::State& State)
{
    TCaptionedForm Form;
    Form.Root->PaintTo(Form.Buffer.get(), {});
    for (auto _ : State) {
        // The counterpart of the clearing pass in the Cairo version, so both start each repaint
        // afresh.
        Form.Buffer->Reset();
        Form.Root->PaintTo(Form.Buffer.get(), {});
        benchmark::DoNotOptimize(Form.Buffer->Colors());
    }
    State.SetItemsProcessed(State.iterations() * CaptionColumns * CaptionRows);
}
BENCHMARK(BM_RepaintCaptionedControls)->Unit(benchmark::kMicrosecond);

// The peer: the texture and the text of every control drawn flat into an image surface, one layout reused.
void BM_CaptionedControlsCairoPango(benchmark::State& State)
{
    const std::unique_ptr<TZOLSkinImage> Image = CaptionTexture();
    cairo_surface_t* Texture =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Image->Width(), Image->Height());
    cairo_surface_flush(Texture);
    // Copied row by row because Cairo chooses the stride, which need not be the width times 4.
    // ARGB32 expects colours multiplied by alpha; the texture is opaque, so its pixels are already
    // in that form. Cairo requires the flush before such direct access and the dirty mark after
    // it.
    for (Integer Y = 0; Y < Image->Height(); ++Y)
        std::memcpy(cairo_image_surface_get_data(Texture) + Y * cairo_image_surface_get_stride(Texture),
                    Image->Pixels() + Y * Image->Width(), size_t(Image->Width()) * 4);
    cairo_surface_mark_dirty(Texture);
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FormWidth, FormHeight);
    cairo_t* Cairo = cairo_create(Surface);
    PangoLayout* Layout = pango_cairo_create_layout(Cairo);
    PangoFontDescription* Description = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(Description, 12 * PANGO_SCALE);
    pango_layout_set_font_description(Layout, Description);
    // Made before the loop so that building strings is not timed.
    std::vector<std::string> Captions;
    for (Integer I = 0; I < CaptionColumns * CaptionRows; ++I)
        Captions.push_back(CaptionOf(I));
    for (auto _ : State) {
        cairo_set_operator(Cairo, CAIRO_OPERATOR_CLEAR);
        cairo_paint(Cairo);
        // Left at CLEAR, the operator would make the textures and texts below erase instead of
        // draw.
        cairo_set_operator(Cairo, CAIRO_OPERATOR_OVER);
        for (Integer I = 0; I < CaptionColumns * CaptionRows; ++I) {
            const TRect R = CaptionBounds(I);
            // The offset puts the texture's corner on the control's corner; without it the pattern
            // would start at the surface origin.
            cairo_set_source_surface(Cairo, Texture, R.Left, R.Top);
            cairo_rectangle(Cairo, R.Left, R.Top, R.Width(), R.Height());
            cairo_fill(Cairo);
            // Replaces the texture as the source, which would otherwise colour the text.
            cairo_set_source_rgb(Cairo, 0, 0, 0);
            pango_layout_set_text(Layout, Captions[size_t(I)].data(), int(Captions[size_t(I)].size()));
            cairo_move_to(Cairo, R.Left + 2, R.Top + 2);
            pango_cairo_show_layout(Cairo, Layout);
        }
        cairo_surface_flush(Surface);
    }
    State.SetItemsProcessed(State.iterations() * CaptionColumns * CaptionRows);
    pango_font_description_free(Description);
    g_object_unref(Layout);
    cairo_destroy(Cairo);
    cairo_surface_destroy(Surface);
    cairo_surface_destroy(Texture);
}
BENCHMARK(BM_CaptionedControlsCairoPango)->Unit(benchmark::kMicrosecond);

} // namespace
