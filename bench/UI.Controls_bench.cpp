// A form of 2,011 controls in nested aligned panels, on the null backend: a client panel holding 10
// left-aligned columns of 10 top-aligned rows, each row holding 19 left-aligned leaves. The leaves are
// graphic controls (painted by their row) or windowed ones (a window each), as the argument says.
//   Realign: the form resized, every control placed again (items: controls).
//   Repaint: the whole form invalidated and painted into its buffer (items: controls).
//   RealignAndRepaint: both, the figure to keep under 16 ms.
//   MouseMoves: 10,000 pointer moves over the leaves, each hit-tested and routed with enter and leave
//   (items: moves).
// And a form of 300 captioned controls (20 columns of 15 rows, each framed and filled with its caption
// inside) repainted whole, beside the same rectangles and texts drawn flat with Cairo and Pango (items:
// controls); the same with each control's texture (a 32-bit bitmap with alpha) drawn under its frame.

#include "UI.Controls.h"
#include "UI.Forms.h"
#include "UI.MessageQueue.h"
#include "UI.NullBackend.h"
#include "UI.Painting.h"

#include "Graphics.Bitmap.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures layout, painting and mouse routing on a generated control tree, and then the painting
// of captioned controls against plain Cairo and Pango. TBenchForm installs the null backend,
// builds the tree and finishes the pending messages, so that Realign, Repaint, RealignAndRepaint
// and MouseMoves time only their own loop. FormRepaint and FormRepaint_CairoPango take rectangles,
// captions and texture pixels from the same helpers, which keeps the two pictures comparable. In
// both forms the backend must be set before the first control is created and taken away after the
// form is deleted.
constexpr Integer Columns = 10;
constexpr Integer Rows = 10;
constexpr Integer Leaves = 19;
// The client panel, 10 columns, 100 rows and 1,900 leaves: 2,011. The form itself is not counted.
constexpr Integer ControlCount = 1 + Columns + Columns * Rows + Columns * Rows * Leaves;

// Serves both as the nested panels and as the windowed leaf, so a leaf with a window costs the
// same painting code as its parents.
class TBenchPanel final : public TCustomControl
{
    RTL_CLASS_INLINE(TBenchPanel, TCustomControl)
public:
    explicit TBenchPanel(TComponent* AOwner) : TCustomControl(AOwner)
    {
        FControlStyle.Include(TControlStyleItem::csAcceptsControls);
    }

protected:
    void Paint() override
    {
        Canvas()->GetBrush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

class TBenchShape final : public TGraphicControl
{
    RTL_CLASS_INLINE(TBenchShape, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override
    {
        Canvas()->GetBrush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

class TBenchLabel final : public TGraphicControl
{
    RTL_CLASS_INLINE(TBenchLabel, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;

    // Drawn first, with a frame and the caption over it, when set.
    TBitmap* Texture = nullptr;

protected:
    void Paint() override
    {
        if (Texture) {
            Canvas()->Draw(0, 0, Texture);
            // Rectangle fills with the brush as well as drawing the frame; a clear brush keeps it
            // from covering the texture just drawn.
            Canvas()->GetBrush()->SetStyle(TBrushStyle::bsClear);
            Canvas()->Rectangle(ClientRect());
        } else {
            Canvas()->GetBrush()->SetColor(Color());
            Canvas()->Rectangle(ClientRect());
        }
        Canvas()->TextOut(4, 5, Caption());
    }
};

void PumpAll()
{
    MSG Msg;
    // Runs until the queue is empty, including messages posted while others are dispatched.
    // PM_REMOVE is needed for the loop to end, as a message left in the queue would be found
    // again.
    while (PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(Msg);
}

class TBenchForm
{
public:
    explicit TBenchForm(bool AWindowedLeaves)
    {
        auto Backend = std::make_unique<TNullBackend>();
        // The plain pointer is taken before ownership moves to SetWindowBackend; MouseMoves needs
        // it to inject pointer moves.
        Null = Backend.get();
        SetWindowBackend(std::move(Backend));
        Form = TCustomForm::Create(nullptr);
        Form->SetBounds(0, 0, 1600, 1000);
        // Holds back the form's alignment while the tree is built; EnableAlign below must match
        // it.
        Form->DisableAlign();
        TBenchPanel* Client = Add<TBenchPanel>(Form, TAlign::alClient, clWhite);
        for (Integer C = 0; C < Columns; ++C) {
            TBenchPanel* Column = Add<TBenchPanel>(Client, TAlign::alLeft, clSilver);
            Column->SetWidth(160);
            for (Integer R = 0; R < Rows; ++R) {
                TBenchPanel* Row = Add<TBenchPanel>(Column, TAlign::alTop, clGray);
                Row->SetHeight(96);
                for (Integer L = 0; L < Leaves; ++L) {
                    // The two branches give different pointer types, so one is cast to the common
                    // base for the conditional to compile.
                    TControl* Leaf =
                        AWindowedLeaves ? static_cast<TControl*>(Add<TBenchPanel>(Row, TAlign::alLeft, clRed))
                                        : Add<TBenchShape>(Row, TAlign::alLeft, clBlue);
                    Leaf->SetWidth(8);
                    // The centre is worked out from the fixed sizes, not read back from the
                    // control: column 2, row 3, leaf 5 gives (2 * 160 + 5 * 8 + 4, 3 * 96 + 48) =
                    // (364, 336). Changing a width or height above means changing it here too.
                    LeafCentres.push_back(Point(C * 160 + L * 8 + 4, R * 96 + 48));
                }
            }
        }
        Form->EnableAlign();
        Form->Show();
        // Handles what creating and showing the windows left in the queue, so it does not fall
        // into the first timed round.
        PumpAll();
    }
    ~TBenchForm()
    {
        // The form owns every control made by Add, so deleting it frees the tree; the backend goes
        // last because the windows still need it until then.
        delete Form;
        SetWindowBackend(nullptr);
    }
    TBenchForm(const TBenchForm&) = delete;
    TBenchForm& operator=(const TBenchForm&) = delete;

    void Resize()
    {
        // Switches between 1600 x 1000 and 1590 x 990, so that every call is a real change of
        // size. The first call shrinks the form, as Wide starts out matching the constructor's
        // bounds.
        Wide = !Wide;
        Form->SetBounds(0, 0, Wide ? 1600 : 1590, Wide ? 1000 : 990);
    }
    void Repaint()
    {
        // No rectangle and no region means the whole client area, and RDW_ALLCHILDREN takes in the
        // child windows, without which windowed panels would be left out. The painting itself is
        // done by the pump that follows.
        RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        PumpAll();
    }

    TNullBackend* Null = nullptr;
    TCustomForm* Form = nullptr;
    std::vector<TPoint> LeafCentres;

private:
    template <class T> T* Add(TWinControl* AParent, TAlign AAlign, TColor AColor)
    {
        // The form is the owner, which frees the control, while AParent is only the place where it
        // is laid out and shown. The parent is set last, when alignment and colour are already
        // known.
        T* Control = T::Create(Form);
        Control->SetAlign(AAlign);
        Control->SetColor(AColor);
        Control->SetParent(AParent);
        return Control;
    }

    bool Wide = true;
};

void Realign(benchmark::State& State)
{
    TBenchForm Bench(State.range(0) != 0);
    for (auto _ : State) {
        Bench.Resize();
        // Makes the compiler treat the new bounds as used, since nothing here reads them.
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * ControlCount);
}

void Repaint(benchmark::State& State)
{
    TBenchForm Bench(State.range(0) != 0);
    for (auto _ : State)
        Bench.Repaint();
    State.SetItemsProcessed(State.iterations() * ControlCount);
}

void RealignAndRepaint(benchmark::State& State)
{
    TBenchForm Bench(State.range(0) != 0);
    for (auto _ : State) {
        // Resizing comes first, so the repaint shows the new layout.
        Bench.Resize();
        Bench.Repaint();
    }
    State.SetItemsProcessed(State.iterations() * ControlCount);
}

void MouseMoves(benchmark::State& State)
{
    TBenchForm Bench(State.range(0) != 0);
    constexpr size_t Moves = 10000;
    for (auto _ : State)
        for (size_t I = 0; I < Moves; ++I) {
            // Across the leaves in a stride that changes control on every move.
            Bench.Null->MouseMove(Bench.LeafCentres[(I * 37) % Bench.LeafCentres.size()]);
            // Pumped after each move, so one move is routed before the next arrives.
            PumpAll();
        }
    State.SetItemsProcessed(State.iterations() * Moves);
}

constexpr Integer LabelColumns = 20;
constexpr Integer LabelRows = 15;
constexpr Integer LabelWidth = 80;
constexpr Integer LabelHeight = 24;

TRect LabelBounds(Integer AIndex)
{
    // Index 47 is column 7 of row 2, which gives left 560 and top 48.
    const Integer Left = AIndex % LabelColumns * LabelWidth, Top = AIndex / LabelColumns * LabelHeight;
    return Rect(Left, Top, Left + LabelWidth, Top + LabelHeight);
}

std::string LabelCaption(Integer AIndex)
{
    return "Control " + std::to_string(AIndex);
}

// The texture of a control: a vertical gradient whose alpha falls from 255 to 135, premultiplied.
uint32_t TexturePixel(Integer Y)
{
    // Row 0 gives alpha 255 and C 180; row 23, the last, gives alpha 140 and C = 226 * 140 / 255 =
    // 124. Alpha stays positive up to row 50, so a taller label needs another slope.
    const uint32_t A = 255 - uint32_t(Y) * 5, C = (180 + uint32_t(Y) * 2) * A / 255;
    // Packed as alpha, red, green, blue from the top byte down, the layout of CAIRO_FORMAT_ARGB32,
    // so both benchmarks can store the same value.
    return A << 24 | C << 16 | (C * 7 / 8) << 8 | C * 3 / 4;
}

void FormRepaint(benchmark::State& State)
{
    SetWindowBackend(std::make_unique<TNullBackend>());
    TCustomForm* Form = TCustomForm::Create(nullptr);
    Form->SetBounds(0, 0, LabelColumns * LabelWidth, LabelRows * LabelHeight);
    Form->Font()->SetName(u"DejaVu Sans");
    Form->Font()->SetHeight(-12);
    // The labels keep only a plain pointer to this bitmap. It is freed when the function returns,
    // after the form and its labels are deleted.
    std::unique_ptr<TBitmap> Texture;
    if (State.range(0) != 0) {
        Texture.reset(TBitmap::Create());
        Texture->SetPixelFormat(TPixelFormat::pf32bit);
        // TexturePixel returns colours already multiplied by alpha, so the bitmap is declared that
        // way before its rows are filled.
        Texture->SetAlphaFormat(TAlphaFormat::afPremultiplied);
        Texture->SetSize(LabelWidth, LabelHeight);
        for (Integer Y = 0; Y < LabelHeight; ++Y)
            std::fill_n(Texture->ScanLine(Y), LabelWidth, TexturePixel(Y));
    }
    for (Integer I = 0; I < LabelColumns * LabelRows; ++I) {
        TBenchLabel* Label = TBenchLabel::Create(Form);
        Label->SetBoundsRect(LabelBounds(I));
        Label->SetColor(clSilver);
        Label->SetCaption(UTF8ToString(LabelCaption(I)));
        // Null without the texture argument, which sends Paint to its filled branch.
        Label->Texture = Texture.get();
        Label->SetParent(Form);
    }
    Form->Show();
    PumpAll();
    for (auto _ : State) {
        RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        PumpAll();
    }
    State.SetItemsProcessed(State.iterations() * LabelColumns * LabelRows);
    delete Form;
    SetWindowBackend(nullptr);
}

void FormRepaint_CairoPango(benchmark::State& State)
{
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, LabelColumns * LabelWidth,
                                                          LabelRows * LabelHeight);
    cairo_t* Cairo = cairo_create(Surface);
    PangoLayout* Layout = pango_cairo_create_layout(Cairo);
    PangoFontDescription* Description = pango_font_description_from_string("DejaVu Sans");
    // An absolute size is in device units, so this means 12 pixels whatever the resolution, to go
    // with the height of -12 in FormRepaint.
    pango_font_description_set_absolute_size(Description, 12 * PANGO_SCALE);
    pango_layout_set_font_description(Layout, Description);
    cairo_set_line_width(Cairo, 1);
    // Made before the loop, so that building strings is not timed.
    std::vector<std::string> Captions;
    for (Integer I = 0; I < LabelColumns * LabelRows; ++I)
        Captions.push_back(LabelCaption(I));
    cairo_surface_t* Texture = nullptr;
    if (State.range(0) != 0) {
        Texture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, LabelWidth, LabelHeight);
        // Cairo asks for a flush before its pixels are touched directly and for mark_dirty
        // afterwards. The stride counts bytes, so it is added before the cast to 32-bit pixels.
        cairo_surface_flush(Texture);
        for (Integer Y = 0; Y < LabelHeight; ++Y)
            std::fill_n(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(Texture) +
                                                    Y * cairo_image_surface_get_stride(Texture)),
                        LabelWidth, TexturePixel(Y));
        cairo_surface_mark_dirty(Texture);
    }
    for (auto _ : State) {
        cairo_set_source_rgb(Cairo, 0.94, 0.94, 0.94);
        cairo_paint(Cairo);
        for (Integer I = 0; I < LabelColumns * LabelRows; ++I) {
            const TRect R = LabelBounds(I);
            if (Texture) {
                // Places the texture's corner at the label's corner; the rectangle then limits the
                // fill to the label.
                cairo_set_source_surface(Cairo, Texture, R.Left, R.Top);
                cairo_rectangle(Cairo, R.Left, R.Top, LabelWidth, LabelHeight);
                cairo_fill(Cairo);
                // cairo_fill has cleared the path, so the frame needs a new one. The half-pixel
                // offset centres the one-unit line on a pixel row instead of spreading it over
                // two.
                cairo_rectangle(Cairo, R.Left + 0.5, R.Top + 0.5, LabelWidth - 1, LabelHeight - 1);
            } else {
                cairo_rectangle(Cairo, R.Left + 0.5, R.Top + 0.5, LabelWidth - 1, LabelHeight - 1);
                cairo_set_source_rgb(Cairo, 0.75, 0.75, 0.75);
                // Keeps the path, so the stroke below can draw the frame on it.
                cairo_fill_preserve(Cairo);
            }
            cairo_set_source_rgb(Cairo, 0, 0, 0);
            cairo_stroke(Cairo);
            pango_layout_set_text(Layout, Captions[size_t(I)].data(), int(Captions[size_t(I)].size()));
            // Pango draws the layout with its top left corner at the current point, here the same
            // (4, 5) offset that TBenchLabel uses.
            cairo_move_to(Cairo, R.Left + 4, R.Top + 5);
            pango_cairo_show_layout(Cairo, Layout);
        }
        cairo_surface_flush(Surface);
    }
    State.SetItemsProcessed(State.iterations() * LabelColumns * LabelRows);
    if (Texture) cairo_surface_destroy(Texture);
    pango_font_description_free(Description);
    g_object_unref(Layout);
    cairo_destroy(Cairo);
    cairo_surface_destroy(Surface);
}

// Argument 0 makes graphic leaves and 1 windowed ones.
BENCHMARK(Realign)->ArgName("windowed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Repaint)->ArgName("windowed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RealignAndRepaint)->ArgName("windowed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MouseMoves)->ArgName("windowed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK(FormRepaint)->ArgName("textured")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FormRepaint_CairoPango)->ArgName("textured")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
