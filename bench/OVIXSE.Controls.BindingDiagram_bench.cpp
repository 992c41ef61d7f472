// The binding diagram's routing: 40 links among 30 objects with the Complex builder (goal: under 20 ms)
// and 300 links among 200 objects with the Simple one (goal: under 50 ms); and a whole repaint of the
// latter beside the same boxes, polylines and texts drawn straight with Cairo and Pango, both skipping
// what lies outside the client area (goal: within 1.25x).

#include "OVIXSE.Controls.BindingDiagram.h"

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

// Times link routing and a full repaint of a binding diagram, and draws the same content with
// Cairo and Pango for comparison. TBenchDiagram sets up a window backend without a display, a form
// and a filled diagram, and takes them down again at the end of each benchmark. The Cairo version
// builds the same diagram but uses only its laid-out geometry, so both painters work from equal
// boxes, paths and texts. The shared pin mode lets every pin serve as either end of a link.
constexpr TZOLBindingDiagramPinModes InOut{TZOLBindingDiagramPinMode::dpmInput, TZOLBindingDiagramPinMode::dpmOutput};

// Objects on a grid with four pins each, and links from each object to later ones.
struct TBenchDiagram
{
    TBenchDiagram(Integer AObjects, Integer ALinks)
    {
        // The backend has to be in place before the first form is created.
        SetWindowBackend(std::make_unique<TNullBackend>());
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Form = TForm::Create(nullptr);
        Form->SetBounds(0, 0, 1600, 1000);
        Diagram = TZOLBindingDiagram::Create(Form);
        Diagram->SetParent(Form);
        Diagram->SetAlign(TAlign::alClient);
        TZOLBindingDiagramData* Data = Diagram->Data();
        // Groups all additions into one update of the data.
        zoUpdating(*Data, [&] {
            const Integer Columns = 20;
            for (Integer I = 0; I < AObjects; ++I) {
                TZOLBindingDiagramObject* Object = Data->AddObject(u"Object " + IntToStr(I));
                // Places the objects row by row, 20 to a row: object 25 goes to column 5 of row 1,
                // at (900, 160). 200 objects fill ten rows and reach x = 3420 and y = 1440, well
                // beyond the form's 1600 x 1000.
                Object->SetPosition({(I % Columns) * 180, (I / Columns) * 160});
                for (Integer P = 0; P < 4; ++P) Object->AddPin(u"Pin " + IntToStr(P), InOut);
            }
            for (Integer L = 0; L < ALinks; ++L) {
                TZOLBindingDiagramObject* From = Data->Objects(L % AObjects);
                // Spreads the targets over the grid instead of linking neighbours: with 200
                // objects, link 0 goes to object 3, link 1 to object 10 and link 2 to object 17.
                TZOLBindingDiagramObject* To = Data->Objects((L * 7 + 3) % AObjects);
                // Avoids a link from an object to itself. With an even number of objects this does
                // not arise, since 6L + 3 is odd; with 9 objects, link 1 would join object 1 to
                // itself and goes to object 2 instead.
                if (From == To) To = Data->Objects((L + 1) % AObjects);
                TZOLBindingDiagramObjectPin* Out = From->Pins(L % 4);
                // The target pin changes every four links. With 200 objects, link 200 joins the
                // same two objects as link 0 from the same source pin, but enters pin 2 instead of
                // pin 0.
                TZOLBindingDiagramObjectPin* In = To->Pins((L / 4) % 4);
                // A pair of pins that is already linked is skipped, so there can be fewer links
                // than asked for.
                if (!Data->FindLink(Out, In)) Data->AddLink(Out, In, {TZOLBindingDiagramLinkArrow::dlaTarget});
            }
        });
        Form->Show();
        // Handles the messages that showing the form has queued, before any timing starts.
        PumpMessages();
    }
    ~TBenchDiagram()
    {
        // The form owns the diagram, so this frees both. Messages still waiting are handled while
        // the backend exists, and only then is it removed.
        delete Form;
        PumpMessages();
        SetWindowBackend(nullptr);
    }

    TForm* Form;
    TZOLBindingDiagram* Diagram;
};

void BM_BindingDiagram_Route(benchmark::State& State)
{
    TBenchDiagram Bench(Integer(State.range(0)), Integer(State.range(1)));
    for (auto _ : State) {
        Bench.Diagram->SubClass()->View()->RouteLinks(false);
        // Makes the compiler treat the routed results as used, so that the writes are not
        // optimized away.
        benchmark::ClobberMemory();
    }
    // The number of links really present, not the number asked for.
    State.counters["links"] = double(Bench.Diagram->Data()->LinkCount());
}

// Painted into a bitmap of its size, as the peer paints into its surface.
void BM_BindingDiagram_Repaint(benchmark::State& State)
{
    TBenchDiagram Bench(200, 300);
    std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    // Covers the client area only, so the objects beyond it cost no painting of pixels.
    Bitmap->SetSize(Bench.Diagram->ClientWidth(), Bench.Diagram->ClientHeight());
    for (auto _ : State) Bench.Diagram->PaintTo(Bitmap->GetCanvas(), 0, 0);
}

// The same picture: boxes with their caption strips and pin rows, the texts, the polylines and arrows.
void BM_BindingDiagram_Repaint_CairoPango(benchmark::State& State)
{
    TBenchDiagram Bench(200, 300);
    TZOLBindingDiagramSubClassViewInfo* View = Bench.Diagram->SubClass()->View();
    // The view's rectangles are in diagram coordinates; adding this origin turns them into client
    // coordinates.
    const TPoint O = View->Origin();
    const TRect Client = View->ClientBounds();
    cairo_surface_t* Target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Client.Width(), Client.Height());
    cairo_t* Cairo = cairo_create(Target);
    PangoLayout* Layout = pango_cairo_create_layout(Cairo);
    PangoFontDescription* Description = pango_font_description_from_string("DejaVu Sans");
    // An absolute size is given in device units, so the text is 11 pixels high whatever the
    // resolution.
    pango_font_description_set_absolute_size(Description, 11 * PANGO_SCALE);
    pango_layout_set_font_description(Layout, Description);
    // Draws in the current source colour, so callers set it first. All texts share one layout,
    // which is given new content on each call.
    const auto Text = [&](const UnicodeString& AText, const TRect& R) {
        const std::string Utf8(UTF8Encode(AText));
        pango_layout_set_text(Layout, Utf8.data(), int(Utf8.size()));
        cairo_move_to(Cairo, R.Left + O.X + 4, R.Top + O.Y + 2);
        pango_cairo_show_layout(Cairo, Layout);
    };
    // What lies outside the client area is skipped, as the control skips it.
    const auto Visible = [&](const TRect& R) {
        // A rectangle that merely touches an edge counts as outside: one whose right side lands on
        // 0 is skipped.
        const TRect OnClient = Rect(R.Left + O.X, R.Top + O.Y, R.Right + O.X, R.Bottom + O.Y);
        return OnClient.Right > 0 && OnClient.Bottom > 0 && OnClient.Left < Client.Width() &&
               OnClient.Top < Client.Height();
    };
    for (auto _ : State) {
        cairo_set_source_rgb(Cairo, 0.98, 0.98, 0.98);
        cairo_paint(Cairo);
        cairo_rectangle(Cairo, 0, 0, Client.Width(), Client.Height());
        // A clip can only shrink the one before it, so it is reset at the end of the round.
        cairo_clip(Cairo);
        cairo_set_line_width(Cairo, 1);
        for (Integer I = 0; I < View->LinkCount(); ++I) {
            TZOLBindingDiagramLinkViewInfo* L = View->Links(I);
            const std::vector<TPoint>& Path = L->Path();
            // The test for an empty path has to come first, since the first point is read right
            // after it.
            if (Path.empty() || !Visible(L->Bounds())) continue;
            cairo_move_to(Cairo, Path[0].X + O.X, Path[0].Y + O.Y);
            for (const TPoint& P : Path) cairo_line_to(Cairo, P.X + O.X, P.Y + O.Y);
            cairo_set_source_rgb(Cairo, 0.7, 0.1, 0.1);
            cairo_stroke(Cairo);
            // The stroke has cleared the path, so the arrow starts a new one. It is filled in the
            // link's colour, which is still set, and filling closes the outline by itself.
            if (L->HasTargetArrow()) {
                cairo_move_to(Cairo, L->TargetArrow()[0].X + O.X, L->TargetArrow()[0].Y + O.Y);
                for (const TPoint& P : L->TargetArrow()) cairo_line_to(Cairo, P.X + O.X, P.Y + O.Y);
                cairo_fill(Cairo);
            }
        }
        // Objects come after the links, so that their boxes cover the lines running beneath them.
        for (Integer I = 0; I < View->ObjectCount(); ++I) {
            TZOLBindingDiagramObjectViewInfo* B = View->Objects(I);
            if (!Visible(B->Bounds())) continue;
            const TRect R = B->Box();
            cairo_rectangle(Cairo, R.Left + O.X, R.Top + O.Y, R.Width(), R.Height());
            cairo_set_source_rgb(Cairo, 1, 1, 1);
            // Keeps the rectangle as the current path, so the stroke below can outline it without
            // building it again.
            cairo_fill_preserve(Cairo);
            cairo_set_source_rgb(Cairo, 0.5, 0.5, 0.5);
            cairo_stroke(Cairo);
            const TRect C = B->CaptionRect();
            cairo_rectangle(Cairo, C.Left + O.X, C.Top + O.Y, C.Width(), C.Height());
            cairo_set_source_rgb(Cairo, 0.25, 0.25, 0.25);
            cairo_fill(Cairo);
            // White for the caption on its dark strip; the pin texts change to black after it.
            cairo_set_source_rgb(Cairo, 1, 1, 1);
            Text(B->Object()->Caption(), C);
            cairo_set_source_rgb(Cairo, 0, 0, 0);
            for (Integer P = 0; P < B->PinCount(); ++P) Text(B->Pins(P)->Pin()->Caption(), B->Pins(P)->Bounds());
        }
        cairo_reset_clip(Cairo);
        // Finishes any pending drawing within the measured round.
        cairo_surface_flush(Target);
    }
    // The layout keeps its own copy of the description, so the order of these two does not matter.
    // The context goes before the surface it draws on.
    pango_font_description_free(Description);
    g_object_unref(Layout);
    cairo_destroy(Cairo);
    cairo_surface_destroy(Target);
}

// Each pair is the number of objects, then the number of links, read as range(0) and range(1).
BENCHMARK(BM_BindingDiagram_Route)->Args({30, 40})->Args({200, 300})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BindingDiagram_Repaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BindingDiagram_Repaint_CairoPango)->Unit(benchmark::kMillisecond);

} // namespace
