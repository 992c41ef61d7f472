// The code edit on a 10,000-line Pascal script, 45 rows visible, on the null backend: a keystroke in
// line 5,000 with its repaint (goal: under 16 ms), an opening comment brace that re-colours the rest
// (under 50 ms), loading with the first paint (under 100 ms), and a page scroll beside the same coloured
// rows drawn straight onto a Cairo surface with Pango (within 1.5x).

#include "OVIXSE.Controls.CodeEdit.Pascal.h"
#include "OVIXSE.Controls.CodeEdit.h"

#include "TestLoop.h"

#include "Graphics.Bitmap.h"
#include "RTL.Strings.h"
#include "UI.Forms.h"
#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"
#include "ZOL.UI.Styles.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

namespace {

constexpr Integer LineCount = 10000;
constexpr Integer VisibleRows = 45;

UnicodeString Script()
{
    UnicodeString S;
    for (Integer I = 0; I < LineCount / 10; ++I) {
        const UnicodeString N = IntToStr(I);
        S += u"procedure Step" + N + u"(Sender: TComponent); // step " + N + u"\r\n";
        S += u"var\r\n  Value: Integer;\r\n  Name: string;\r\n";
        S += u"begin\r\n  Value := $" + IntToStr(I % 256) + u"F + " + N + u" * 1.5;\r\n";
        S += u"  (* the name *) Name := 'Step ' + IntToStr(Value);\r\n";
        S += u"  if Value > 10 then ShowMessage(Name) else Value := Value div 2;\r\n";
        S += u"  (* done *) Inc(Value);\r\nend;\r\n";
    }
    return S;
}

struct TBenchEdit
{
    TBenchEdit()
    {
        Null = new TNullBackend;
        SetWindowBackend(std::unique_ptr<TNullBackend>(Null));
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Form = TForm::Create(nullptr);
        Form->SetBounds(0, 0, 1000, 800);
        Highlighter = TSynPasSyn::Create(Form);
        Highlighter->CommentAttri()->SetForeground(clGreen);
        Highlighter->StringAttri()->SetForeground(clBlue);
        Highlighter->NumberAttri()->SetForeground(TColor(RGB(0, 0x39, 0xFF)));
        Memo = TSynMemo::Create(Form);
        Memo->SetParent(Form);
        Memo->SetHighlighter(Highlighter);
        Memo->SetOptions({TSynEditorOption::eoGroupUndo, TSynEditorOption::eoAutoIndent});
        Memo->Gutter()->Font()->SetHeight(-11);
        const Integer Rows = VisibleRows * Memo->Editor()->LineHeight();
        Memo->SetBounds(0, 0, 960, Rows + 20);
        Form->Show();
        Memo->SetFocus();
        PumpMessages();
        Bitmap.reset(TBitmap::Create());
        Bitmap->SetSize(Memo->ClientWidth(), Memo->ClientHeight());
    }
    ~TBenchEdit()
    {
        Bitmap.reset();
        delete Form;
        PumpMessages();
        SetWindowBackend(nullptr);
    }
    void Load(const UnicodeString& AText)
    {
        Memo->Lines()->SetText(AText);
        Paint();
    }
    void Paint() { Memo->PaintTo(Bitmap->GetCanvas(), 0, 0); }

    TNullBackend* Null;
    TForm* Form;
    TSynPasSyn* Highlighter;
    TSynMemo* Memo;
    std::unique_ptr<TBitmap> Bitmap;
};

void BM_CodeEdit_LoadAndFirstPaint(benchmark::State& State)
{
    TBenchEdit Bench;
    const UnicodeString Text = Script();
    for (auto _ : State)
        Bench.Load(Text);
}

// At AAt of the script, AText typed and taken back by Backspace, each with the repaint: two keystrokes
// an iteration.
void TypeAndTakeBack(benchmark::State& State, TBufferCoord AAt, const UnicodeString& AText)
{
    TBenchEdit Bench;
    Bench.Load(Script());
    Bench.Memo->Editor()->SetCaretXY(AAt);
    PumpMessages();
    Bench.Paint();
    for (auto _ : State) {
        Bench.Null->TypeText(AText);
        PumpMessages();
        Bench.Paint();
        Bench.Null->KeyDown(VK_BACK);
        Bench.Null->KeyUp(VK_BACK);
        PumpMessages();
        Bench.Paint();
    }
    State.counters["lines scanned"] = double(Bench.Memo->Editor()->LastScanCount());
    State.SetItemsProcessed(State.iterations() * 2);
}

void BM_CodeEdit_KeystrokeInLine5000(benchmark::State& State)
{
    TypeAndTakeBack(State, {10, 5000}, u"x");
}

// An opening brace at the start of line 5,000 comments out the rest (the script has no other brace);
// Backspace takes it back: both re-colour the other 5,000 lines.
void BM_CodeEdit_OpeningCommentBrace(benchmark::State& State)
{
    TypeAndTakeBack(State, {0, 5000}, u"{");
}

void BM_CodeEdit_PageScroll(benchmark::State& State)
{
    TBenchEdit Bench;
    Bench.Load(Script());
    TSynEditSubClass* E = Bench.Memo->Editor();
    Integer Top = 4000;
    for (auto _ : State) {
        Top = Top >= 6000 ? 4000 : Top + VisibleRows;
        // Painted once, into the bitmap: the window's own paint is the window layer's.
        E->BeginUpdate();
        E->SetTopLine(Top);
        E->EndUpdate();
        Bench.Paint();
    }
}

// The peer: the same rows of the same tokens in the same colours and styles, each token a Pango layout
// shown on a Cairo image surface, with the gutter's numbers.
void BM_CodeEdit_PageScroll_CairoPango(benchmark::State& State)
{
    TBenchEdit Bench;
    Bench.Load(Script());
    TSynEditSubClass* E = Bench.Memo->Editor();
    const Integer W = Bench.Memo->ClientWidth(), H = Bench.Memo->ClientHeight(), LH = E->LineHeight();
    const Integer CW = E->CharWidth();
    cairo_surface_t* Target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* Cairo = cairo_create(Target);
    PangoLayout* Layout = pango_cairo_create_layout(Cairo);
    PangoFontDescription* Plain = pango_font_description_from_string("DejaVu Sans Mono");
    pango_font_description_set_absolute_size(Plain, 13 * PANGO_SCALE);
    PangoFontDescription* Bold = pango_font_description_copy(Plain);
    pango_font_description_set_weight(Bold, PANGO_WEIGHT_BOLD);
    PangoFontDescription* Italic = pango_font_description_copy(Plain);
    pango_font_description_set_style(Italic, PANGO_STYLE_ITALIC);
    TSynPasSyn* Syn = Bench.Highlighter;
    const auto Show = [&](const UnicodeString& AText, double X, double Y, TColor AColor) {
        const std::string Utf8(UTF8Encode(AText));
        pango_layout_set_text(Layout, Utf8.data(), int(Utf8.size()));
        const Integer C = ColorToRGB(AColor);
        cairo_set_source_rgb(Cairo, (C & 0xFF) / 255.0, (C >> 8 & 0xFF) / 255.0, (C >> 16 & 0xFF) / 255.0);
        cairo_move_to(Cairo, X, Y);
        pango_cairo_show_layout(Cairo, Layout);
    };
    Integer Top = 4000;
    for (auto _ : State) {
        Top = Top >= 6000 ? 4000 : Top + VisibleRows;
        cairo_set_source_rgb(Cairo, 1, 1, 1);
        cairo_paint(Cairo);
        cairo_set_source_rgb(Cairo, 0.94, 0.94, 0.94);
        cairo_rectangle(Cairo, 0, 0, 48, H);
        cairo_fill(Cairo);
        for (Integer Row = 0; Row < VisibleRows; ++Row) {
            const Integer Line = Top + Row;
            pango_layout_set_font_description(Layout, Plain);
            Show(IntToStr(Line + 1), 4, Row * LH, clGray);
            Syn->SetRange(E->RangeAt(Line));
            for (Syn->SetLine(E->Line(Line), Line); !Syn->GetEol(); Syn->Next()) {
                const TSynHighlighterAttributes* A = Syn->GetTokenAttribute();
                const TFontStyles Style = A ? A->Style() : TFontStyles{};
                pango_layout_set_font_description(Layout, Style.Contains(TFontStyle::fsBold)     ? Bold
                                                          : Style.Contains(TFontStyle::fsItalic) ? Italic
                                                                                                 : Plain);
                const TColor Color = A && A->Foreground() != clNone ? A->Foreground() : clBlack;
                Show(Syn->GetToken(), 50 + Syn->GetTokenPos() * CW, Row * LH, Color);
            }
        }
        cairo_surface_flush(Target);
    }
    pango_font_description_free(Italic);
    pango_font_description_free(Bold);
    pango_font_description_free(Plain);
    g_object_unref(Layout);
    cairo_destroy(Cairo);
    cairo_surface_destroy(Target);
}

BENCHMARK(BM_CodeEdit_LoadAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeEdit_KeystrokeInLine5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeEdit_OpeningCommentBrace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeEdit_PageScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeEdit_PageScroll_CairoPango)->Unit(benchmark::kMillisecond);

} // namespace
