// The binding surface with 12 source cards of 20 rows and 40 links: the wire routing of one layout
// (goal: under 1 ms), and a whole repaint at 200 % beside the same rectangles, polygons and texts drawn
// straight with Cairo and Pango (goal: within 1.25x).

#include "OVIXSE.Controls.BindingSurface.h"

#include "TestLoop.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"
#include "Graphics.Bitmap.h"
#include "UI.Forms.h"
#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"
#include "ZOL.UI.Styles.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

namespace {

constexpr Integer Sources = 12;
constexpr Integer Rows = 20;
constexpr Integer LinkCount = 40;

// The surface on a form at the DPI; with rows 7 px high the links area is about 600 x 1900.
struct TBenchSurface
{
    TBenchSurface(Integer ADpi, Integer ARowHeight)
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Form = TForm::Create(nullptr);
        Form->SetBounds(0, 0, 1040, 800);
        Surface = TZOLBindingSurface::Create(Form);
        Surface->SetParent(Form);
        Surface->SetAlign(TAlign::alClient);
        Surface->OptionsBehavior()->SetLinkMode(TZOLBindingSurfaceLinkMode::lmManyToMany);
        Surface->OptionsView()->SetRowHeight(ARowHeight);
        for (Integer R = 0; R < Rows; ++R) Surface->Target()->Properties()->Add(u"Target " + IntToStr(R));
        for (Integer S = 0; S < Sources; ++S) {
            TZOLBindingSurfaceSourceObject* Card = Surface->Sources()->Add(u"Source " + IntToStr(S))->Data();
            for (Integer R = 0; R < Rows; ++R) Card->Properties()->Add(u"Pin " + IntToStr(R));
        }
        for (Integer L = 0; L < LinkCount; ++L) {
            TZOLBindingSurfaceSourceObject* Card = Surface->Sources()->Items(L % Sources)->Data();
            Surface->Links()->Add(Card, Surface->Target(), Card->Properties()->Items((L * 7) % Rows),
                                  Surface->Target()->Properties()->Items((L * 3) % Rows), clDefault, u"", u"");
        }
        if (ADpi != 96) Form->ScaleForPPI(ADpi);
        Form->Show();
        PumpMessages();
    }
    ~TBenchSurface()
    {
        delete Form;
        PumpMessages();
        SetWindowBackend(nullptr);
    }

    TForm* Form;
    TZOLBindingSurface* Surface;
};

void BM_BindingSurface_CalculateLinks(benchmark::State& State)
{
    TBenchSurface Bench(96, 7);
    State.counters["links area w"] = double(Bench.Surface->LinksArea().Width());
    for (auto _ : State) {
        Bench.Surface->CalculateLinks();
        benchmark::ClobberMemory();
    }
    State.counters["links area h"] = double(Bench.Surface->LinksArea().Height());
    State.SetItemsProcessed(State.iterations() * LinkCount);
}

// Painted into a bitmap of its size, as the peer paints into its surface: the display's presenting is
// the window layer's and no part of the control.
void BM_BindingSurface_RepaintAt2x(benchmark::State& State)
{
    TBenchSurface Bench(192, 0);
    std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->SetSize(Bench.Surface->ClientWidth(), Bench.Surface->ClientHeight());
    for (auto _ : State) Bench.Surface->PaintTo(Bitmap->GetCanvas(), 0, 0);
}

// The same picture: card frames, fills, captions and rows, the row strips and the wires with their
// arrowheads, taken from the laid-out surface.
void BM_BindingSurface_RepaintAt2x_CairoPango(benchmark::State& State)
{
    TBenchSurface Bench(192, 0);
    TZOLBindingSurface* S = Bench.Surface;
    cairo_surface_t* Target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, S->ClientWidth(), S->ClientHeight());
    cairo_t* Cairo = cairo_create(Target);
    PangoLayout* Layout = pango_cairo_create_layout(Cairo);
    PangoFontDescription* Description = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(Description, 22 * PANGO_SCALE);
    pango_layout_set_font_description(Layout, Description);
    const auto Fill = [&](const TRect& R, double Gray, double Alpha = 1) {
        cairo_rectangle(Cairo, R.Left, R.Top, R.Width(), R.Height());
        cairo_set_source_rgba(Cairo, Gray, Gray, Gray, Alpha);
        cairo_fill(Cairo);
    };
    const auto Text = [&](const UnicodeString& AText, const TRect& R) {
        const std::string Utf8(UTF8Encode(AText));
        pango_layout_set_text(Layout, Utf8.data(), int(Utf8.size()));
        cairo_move_to(Cairo, R.Left + 4, R.Top + 2);
        cairo_set_source_rgb(Cairo, 0, 0, 0);
        pango_cairo_show_layout(Cairo, Layout);
    };
    const auto Card = [&](TZOLBindingSurfaceObject* C) {
        Fill(C->Bounds(), 0.5);
        Fill(C->CaptionRect(), 0.25);
        Text(C->Caption(), C->CaptionTextRect());
        for (Integer R = 0; R < C->Properties()->Count(); ++R) {
            const TRect Row = C->PropertyRect(R);
            if (!C->Properties()->Items(R)->Links().empty()) Fill(Row, 0.3, 0.2);
            Text(C->Properties()->Items(R)->Caption(), Row);
        }
    };
    for (auto _ : State) {
        cairo_set_source_rgb(Cairo, 0.98, 0.98, 0.98);
        cairo_paint(Cairo);
        for (Integer I = 0; I < S->Sources()->Count(); ++I) Card(S->Sources()->Items(I)->Data());
        Card(S->Target());
        for (TZOLBindingSurfaceLink* L : *S->Links()) {
            for (const TRect& R : L->Segments()) Fill(R, 0.4);
            if (L->HasTargetArrow()) {
                cairo_move_to(Cairo, L->TargetArrow()[0].X, L->TargetArrow()[0].Y);
                for (const TPoint& P : L->TargetArrow()) cairo_line_to(Cairo, P.X, P.Y);
                cairo_fill(Cairo);
            }
        }
        cairo_surface_flush(Target);
    }
    pango_font_description_free(Description);
    g_object_unref(Layout);
    cairo_destroy(Cairo);
    cairo_surface_destroy(Target);
}

BENCHMARK(BM_BindingSurface_CalculateLinks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BindingSurface_RepaintAt2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BindingSurface_RepaintAt2x_CairoPango)->Unit(benchmark::kMillisecond);

} // namespace
