// The playlist view over 100,000 entries in 2,000 groups, two lines per entry, 400 x 600 at 96 DPI: a full
// rebuild of the rows; a scroll by one screen (viewport, visible range, painting into a render buffer)
// beside the same visible rows painted straight onto a Cairo surface with the same texts through Pango;
// and a visible-range step at the start and at the end of the list.

#include "VOZ.Controls.Playlist.Classes.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "PlaylistTestManager.h"

#include "RTL.Strings.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <memory>

namespace {

// Times one playlist view, built once and shared by all the benchmarks here, as it rebuilds its
// rows, moves its viewport and paints. Bench() creates the storage, view and buffer on first use,
// and each scroll benchmark then sets the viewport itself, because the shared view keeps the
// position left by the one before. The Cairo benchmark still lets the view work out the visible
// range, and replaces only the painting.
constexpr Integer Groups = 2000;
constexpr Integer PerGroup = 50;
constexpr Integer ViewWidth = 400;
constexpr Integer ViewHeight = 600;

struct TBenchView
{
    // Storage is built from the address of Manager, so Manager has to be declared first: members
    // are created in this order and destroyed in reverse.
    TPlaylistTestManager Manager;
    std::unique_ptr<TOVIXPlaylistStorage> Storage{TOVIXPlaylistStorage::Create(&Manager)};
    std::unique_ptr<TVOZPlaylistView> View;
    std::unique_ptr<TVOZRenderBuffer> Buffer{CreateRenderBuffer(ViewWidth, ViewHeight)};

    TBenchView()
    {
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
        VOZManager()->Manifest()->SetCompatibilityMode(cmvLatest);
        Storage->Initialize(u"Bench", u"", u"");
        Storage->BeginUpdate();
        // Each G gives one folder with files numbered 1 to 50, which makes 2,000 x 50 = 100,000
        // entries. The view is created only after the filling, so it meets the list complete.
        for (Integer G = 0; G < Groups; ++G)
            for (Integer I = 0; I < PerGroup; ++I)
                Storage->AddItem(u"/music/Artist " + IntToStr(G) + u"/Album/" + IntToStr(I + 1) + u" Title.mp3",
                                 nullptr, OVIXPlaylistInsert::Append);
        Storage->EndUpdate();
        View.reset(TVOZPlaylistView::Create(nullptr));
        // The Cairo benchmark asks Pango for the same face at 12 pixels, so a change of face or
        // height here has to be repeated there to keep the two comparable.
        for (Integer I = 0; I < TVOZPlaylistViewResourcesItemFonts::Count; ++I) {
            View->Resources()->ItemLine1Fonts()->GetItem(I)->SetName(u"DejaVu Sans");
            View->Resources()->ItemLine1Fonts()->GetItem(I)->SetHeight(-12);
            View->Resources()->ItemLine2Fonts()->GetItem(I)->SetName(u"DejaVu Sans");
            View->Resources()->ItemLine2Fonts()->GetItem(I)->SetHeight(-12);
        }
        View->Resources()->HeaderFonts()->GetItem(0)->SetName(u"DejaVu Sans");
        View->Resources()->HeaderFonts()->GetItem(0)->SetHeight(-12);
        View->SetBounds(Rect(0, 0, ViewWidth, ViewHeight));
        View->SetStorage(Storage.get());
    }
    // The body runs before the members are destroyed, so the view lets go of the storage while
    // both still exist. The instance behind Bench() is never deleted and does not come here.
    ~TBenchView() { View->SetStorage(nullptr); }

    [[nodiscard]] Integer MaxY() const
    {
        Integer Content = 0, Min = 0, Page = 0, Position = 0;
        View->GetScrollInfo(Content, Min, Page, Position);
        // The largest offset that still shows a full page: content 10,000 and page 600 give 9,400.
        // It is negative when the content is shorter than the page.
        return Content - Page;
    }
    void Paint() { View->Draw(Buffer.get()); }
};

// Left to the end of the process: the skin manager it needs goes with the static objects.
TBenchView& Bench()
{
    static TBenchView* Instance = new TBenchView;
    return *Instance;
}

void BM_PlaylistView_Rebuild(benchmark::State& State)
{
    // The first call builds the 100,000 entries, so it stays ahead of the timed loop.
    TBenchView& B = Bench();
    for (auto _ : State) {
        B.View->Changed(true);
        benchmark::DoNotOptimize(B.View->Rows()->Count());
    }
    // Rows holds group headers as well as entries, so this is not simply the number of files.
    State.counters["rows"] = double(B.View->Rows()->Count());
}
BENCHMARK(BM_PlaylistView_Rebuild)->Unit(benchmark::kMillisecond);

// Screens from the top down, wrapping at the end.
void BM_PlaylistView_ScrollScreen(benchmark::State& State)
{
    TBenchView& B = Bench();
    const Integer Page = B.View->GetDisplayArea().Height();
    B.View->SetViewport({0, 0});
    B.Paint();
    for (auto _ : State) {
        const Integer Next = B.View->Viewport().Y + Page;
        // Only whole pages are stepped: with a page of 600 and a MaxY of 1,000 the offsets run 0,
        // 600, 0, since 1,200 is past the end.
        B.View->SetViewport({0, Next > B.MaxY() ? 0 : Next});
        B.Paint();
        benchmark::DoNotOptimize(B.Buffer->Colors());
    }
}
BENCHMARK(BM_PlaylistView_ScrollScreen)->Unit(benchmark::kMicrosecond);

// The rows of the same screens with the same fills and texts, straight through Cairo and Pango.
void BM_PlaylistView_ScrollScreen_CairoPango(benchmark::State& State)
{
    TBenchView& B = Bench();
    TVOZPlaylistView* View = B.View.get();
    const Integer Page = View->GetDisplayArea().Height();
    cairo_surface_t* Target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ViewWidth, ViewHeight);
    cairo_t* Cairo = cairo_create(Target);
    PangoLayout* Layout = pango_cairo_create_layout(Cairo);
    PangoFontDescription* Description = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(Description, 12 * PANGO_SCALE);
    pango_layout_set_font_description(Layout, Description);
    pango_layout_set_ellipsize(Layout, PANGO_ELLIPSIZE_END);
    // The rectangles of the view info are relative to the row, and AOrigin moves them to the
    // client area: Top 2 in a row at 120 is drawn at 122. The text takes the current Cairo source
    // colour. The width is set for each text because ellipsizing depends on it.
    const auto Text = [&](const UnicodeString& AText, const TRect& R, const TPoint& AOrigin) {
        const std::string Utf8(UTF8Encode(AText));
        pango_layout_set_text(Layout, Utf8.data(), int(Utf8.size()));
        pango_layout_set_width(Layout, R.Width() * PANGO_SCALE);
        cairo_move_to(Cairo, AOrigin.X + R.Left, AOrigin.Y + R.Top);
        pango_cairo_show_layout(Cairo, Layout);
    };
    View->SetViewport({0, 0});
    for (auto _ : State) {
        const Integer Next = View->Viewport().Y + Page;
        View->SetViewport({0, Next > B.MaxY() ? 0 : Next});
        cairo_set_source_rgb(Cairo, 0.67, 0.67, 0.67);
        cairo_paint(Cairo);
        // Both ends are inclusive.
        for (Integer I = View->FirstVisibleIndex(); I <= View->LastVisibleIndex(); ++I) {
            TVOZPlaylistViewItem* Row = View->Rows()->GetItem(I);
            const TPoint O = View->ContentToClient(Row->Origin());
            cairo_set_source_rgb(Cairo, 0, 0, 0);
            if (TOVIXPlaylistGroup* Group = Row->Group()) {
                Text(Group->GetDisplayText(), View->GroupViewInfo()->Text, O);
                continue;
            }
            TOVIXPlaylistItem* Item = Row->Item();
            const TVOZPlaylistViewItemViewInfo* E = View->ItemViewInfo();
            // Every second entry of a group gets a filled background: index 1, shown as "2.", has
            // one, and index 0 does not.
            if ((Item->GetGroupIndex() & 1) != 0) {
                cairo_set_source_rgb(Cairo, 0.6, 0.6, 0.6);
                cairo_rectangle(Cairo, O.X, O.Y, E->Width, E->Height);
                cairo_fill(Cairo);
                // Without the return to black the texts would be drawn in the colour of the fill.
                cairo_set_source_rgb(Cairo, 0, 0, 0);
            }
            Text(IntToStr(Item->GetGroupIndex() + 1) + u".", E->Number, O);
            Text(Item->GetDurationText(), E->Duration, O);
            Text(Item->GetDisplayText(), E->Line1, O);
            Text(Item->GetSecondLine(), E->Line2, O);
        }
        cairo_surface_flush(Target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(Target));
    }
    pango_font_description_free(Description);
    g_object_unref(Layout);
    cairo_destroy(Cairo);
    cairo_surface_destroy(Target);
}
BENCHMARK(BM_PlaylistView_ScrollScreen_CairoPango)->Unit(benchmark::kMicrosecond);

// Arg 0: at the start of the list, 1: at its end. One pixel up and down.
void BM_PlaylistView_VisibleRangeStep(benchmark::State& State)
{
    TBenchView& B = Bench();
    // The steps go to Base + 1 and Base - 1 in turn, so the offsets are 2 and 0 at the start, MaxY
    // and MaxY - 2 at the end. They stay within the scroll range, and every iteration really moves
    // the viewport.
    const Integer Base = State.range(0) == 0 ? 1 : B.MaxY() - 1;
    Integer Delta = 1;
    for (auto _ : State) {
        B.View->SetViewport({0, Base + Delta});
        Delta = -Delta;
        benchmark::DoNotOptimize(B.View->FirstVisibleIndex());
    }
}
BENCHMARK(BM_PlaylistView_VisibleRangeStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
