// The design desktop on the null window backend with one skin window of 300 coloured texture items
// (15 bands of 20), 960 x 540 at 96 DPI: the full repaint of the desktop (every window rendered anew
// and drawn) at 100 % and 200 % zoom, and one item asking for its repaint, whose dirty box alone is
// rendered and drawn, at 200 %; one drag step of a control in a container below the items at 200 %
// (the move and the paint it leaves). The peer: Cairo filling the same 300 rectangles into an image
// surface at both scales.

#include "OVIXSEDesignDesktop.h"

#include "VOZ.Controls.h"
#include "VOZ.Forms.Impl.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "UI.Forms.h"
#include "UI.NullBackend.h"
#include "UI.Painting.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <vector>

namespace {

constexpr Integer Rows = 15, Columns = 20, ItemWidth = 48, BandHeight = 36, ContainerHeight = 60;

class TBench
{
public:
    explicit TBench(Integer AZoom)
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        Host.reset(TForm::Create(nullptr));
        Host->SetBounds(0, 0, 2100, 1300);
        Desktop = TOVIXSEDesignDesktop::Create(Host.get());
        Desktop->SetBorderStyle(TBorderStyle::bsNone);
        Desktop->SetBounds(0, 0, 2000, 1200);
        Desktop->SetParent(Host.get());
        Host->Show();
        VOZDesignDesktop = static_cast<IVOZDesignDesktop*>(Desktop);
        Form.reset(TVOZForm::Create());
        Form->SetBounds(0, 0, Columns * ItemWidth, Rows * BandHeight + ContainerHeight);
        for (Integer Row = 0; Row < Rows; ++Row) {
            auto* Band = TVOZLayoutItem::Create();
            Band->SetAlignment(TVOZLayoutAlignment::laTop);
            Band->SizeMinimal()->SetHeight(BandHeight);
            Band->SetVisible(true);
            Band->SetParent(Form->Layout());
            for (Integer Column = 0; Column < Columns; ++Column) {
                auto* Item = TVOZLayoutTexture::Create();
                Item->Color()->SetValue(zoMakeAlphaColor(255, Byte(Column * 12), Byte(Row * 16), 128));
                Item->SetAlignment(TVOZLayoutAlignment::laLeft);
                Item->SizeMinimal()->SetWidth(ItemWidth);
                Item->SetVisible(true);
                Item->SetParent(Band);
                Items.push_back(Item);
            }
        }
        Container = TVOZLayoutContainer::Create();
        Container->SetAlignment(TVOZLayoutAlignment::laClient);
        Container->SetParent(Form->Layout());
        Control = TVOZControl::Create(VOZManager());
        Control->SetParent(Container);
        Control->PlaceInfo()->SetAnchors(TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop});
        Control->PlaceInfo()->Margins()->SetValue(Rect(20, 10, 0, 0));
        Control->PlaceInfo()->Size()->SetValue({80, 30});
        Control->Color()->SetValue(zoMakeAlphaColor(255, 240, 200, 40));
        Desktop->SetActiveForm(Form.get());
        Desktop->SetZoomFactor(AZoom);
        Repaint();
    }
    ~TBench()
    {
        Items.clear();
        Form.reset();
        VOZDesignDesktop = nullptr;
        Host.reset();
        VOZManagerFree();
        SetWindowBackend(nullptr);
    }
    TBench(const TBench&) = delete;
    TBench& operator=(const TBench&) = delete;

    // The whole picture dirty, then one paint of the desktop.
    void Repaint()
    {
        Form->UpdateRegion()->CombineRect(Form->RenderBuffer()->GetClientRect(),
                                          TZOLRegionCombineFunc::rcmOr);
        RedrawWindow(Desktop->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }

    std::unique_ptr<TForm> Host;
    TOVIXSEDesignDesktop* Desktop = nullptr;
    std::unique_ptr<TVOZForm> Form;
    std::vector<TVOZLayoutTexture*> Items;
    TVOZLayoutContainer* Container = nullptr;
    TVOZControl* Control = nullptr;
};

void BM_DesktopFullRepaint(benchmark::State& State)
{
    TBench Bench(Integer(State.range(0)));
    for (auto _ : State)
        Bench.Repaint();
}
BENCHMARK(BM_DesktopFullRepaint)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_DesktopOneItemChanged(benchmark::State& State)
{
    TBench Bench(Integer(State.range(0)));
    size_t Index = 0;
    for (auto _ : State) {
        Index = (Index + 37) % Bench.Items.size();
        Bench.Items[Index]->Invalidate();
        UpdateWindow(Bench.Desktop->Handle());
    }
}
BENCHMARK(BM_DesktopOneItemChanged)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_DesktopDragStep(benchmark::State& State)
{
    TBench Bench(Integer(State.range(0)));
    Bench.Desktop->SetSelectedObject(Bench.Control);
    TOVIXSEDesignDesktopDragHelper* Drag = Bench.Desktop->DragHelper();
    const TPoint Start{100, Rows * BandHeight * 2 + 40};
    Drag->BeginControlDrag(Start, 0, Bench.Control, true);
    Integer Step = 0;
    for (auto _ : State) {
        Step = (Step + 1) % 40;
        Drag->DragMove({Start.X + Step * 4, Start.Y + Step});
        UpdateWindow(Bench.Desktop->Handle());
    }
    Drag->EndDrag();
}
BENCHMARK(BM_DesktopDragStep)->Arg(200)->Unit(benchmark::kMillisecond);

// Peer: the same rectangles filled by Cairo at the zoom's scale.
void BM_CairoPeerFill(benchmark::State& State)
{
    const double Scale = double(State.range(0)) / 100;
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2000, 1200);
    cairo_t* Cr = cairo_create(Surface);
    for (auto _ : State) {
        for (Integer Row = 0; Row < Rows; ++Row)
            for (Integer Column = 0; Column < Columns; ++Column) {
                cairo_rectangle(Cr, 8 + Column * ItemWidth * Scale, 8 + Row * BandHeight * Scale,
                                ItemWidth * Scale, BandHeight * Scale);
                cairo_set_source_rgb(Cr, Column * 12 / 255.0, Row * 16 / 255.0, 128 / 255.0);
                cairo_fill(Cr);
            }
        cairo_surface_flush(Surface);
    }
    cairo_destroy(Cr);
    cairo_surface_destroy(Surface);
}
BENCHMARK(BM_CairoPeerFill)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
