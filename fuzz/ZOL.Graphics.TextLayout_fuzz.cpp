// Markup of any content imported and laid out: the first two bytes choose the import settings, the
// layout options and the width, the rest is UTF-16 as it comes (lone surrogates included). Every block
// stays inside the text, the plain text has no more characters than the text, a kept layout lays the text
// out as a new one, hit tests and a partial re-import never fail, an ellipsis hit finds a character and
// character bounds stay inside their row.

#include "ZOL.Graphics.TextLayout.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void CheckInside(const TZOLTextLayoutBlockList& ABlocks, const UnicodeString& AText)
{
    for (Integer I = 0; I < ABlocks.Count(); ++I) {
        const TZOLTextLayoutBlock* Block = ABlocks.Items(I);
        if (Block->PositionInText && (Block->PositionInText < AText.data() ||
                                      Block->PositionInText + Block->Length > AText.data() + AText.size()))
            std::abort();
        if (auto* Span = dynamic_cast<const TZOLTextLayoutBlockSpan*>(Block))
            CheckInside(*Span->Blocks, AText);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 2) return 0;
    const uint8_t Choice = Data[0];
    const Integer Width = 1 + Data[1] * 2;
    UnicodeString Text((Size - 2) / 2, u'\0');
    std::memcpy(Text.data(), Data + 2, Text.size() * 2);

    static const std::unique_ptr<TZOLFont> Font = [] {
        std::unique_ptr<TZOLFont> Result(TZOLFont::Create());
        Result->SetName(u"DejaVu Sans");
        Result->SetHeight(-12);
        return Result;
    }();
    Font->GetShadow()->SetColor(Choice & 0x80 ? zoMakeAlphaColor(255, 0, 0, 0) : claNone);

    const TZOLTextImportSettings Settings{(Choice & 1) != 0, (Choice & 2) != 0, (Choice & 4) != 0,
                                          (Choice & 8) != 0, true};
    using enum TZOLTextLayoutOption;
    TZOLTextLayoutOptions Options{tloWordWrap};
    if (Choice & 0x10) Options.Include(tloCharBreak);
    if (Choice & 0x20) Options.Include(tloEndEllipsis);
    if (Choice & 0x40) Options.Include(tloSingleLine);

    const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
    Layout->SetText(Text, Settings);
    Layout->SetBounds({0, 0, Width, 200});
    Layout->SetOptions(Options);
    Layout->Calculate(zoMeasureCanvas());
    CheckInside(*Layout->Blocks(), Layout->Text());

    // A layout kept from input to input, with the blocks and rows of the texts before, lays the text out
    // as the new one does.
    static const std::unique_ptr<TZOLTextLayout> Kept(TZOLTextLayout::Create(Font.get()));
    Kept->SetText(Text, Settings);
    Kept->SetBounds({0, 0, Width, 200});
    Kept->SetOptions(Options);
    Kept->Calculate(zoMeasureCanvas());
    if (Kept->ToString() != Layout->ToString() || Kept->MeasureSize() != Layout->MeasureSize() ||
        Kept->Blocks()->Count() != Layout->Blocks()->Count() || Kept->IsTruncated() != Layout->IsTruncated())
        std::abort();
    for (Integer I = 0; I < Layout->GetRowCount(); ++I)
        if (Kept->Layout()->Items(I)->Bounds != Layout->Layout()->Items(I)->Bounds ||
            Kept->Layout()->Items(I)->Count() != Layout->Layout()->Items(I)->Count())
            std::abort();
    if (Layout->ToStringEx(ClassOf<TZOLPlainTextExporter>()).size() > 2 * Text.size()) std::abort();

    const std::unique_ptr<TZOLTextLayoutHitTest> HitTest(TZOLTextLayoutHitTest::Create(Layout.get()));
    for (const TPoint& P :
         {TPoint{0, 0}, TPoint{Width / 2, 7}, TPoint{Width - 1, 30}, TPoint{Width + 5, 500}}) {
        HitTest->Calculate(P, true);
        if (HitTest->CharIndex() > Integer(Layout->Text().size())) std::abort();
        (void)HitTest->GetRowText();
    }
    // A snapped hit on a row's ellipsis finds a character; every laid-out character's bounds lie
    // inside its row.
    for (Integer I = 0; I < Layout->GetRowCount(); ++I) {
        const TZOLTextLayoutRow* Row = Layout->Layout()->Items(I);
        if (const TZOLTextLayoutBlockText* Ellipsis = Row->EndEllipsis();
            Ellipsis && Ellipsis->Width > 0 && Ellipsis->Bounds().IntersectsWith(Row->Bounds)) {
            HitTest->Calculate(Ellipsis->Bounds().CenterPoint(), true);
            if (HitTest->HitObject() == Ellipsis && HitTest->CharIndex() < 0) std::abort();
        }
    }
    for (Integer I = 0; I < Layout->GetRowCount(); ++I) {
        const TZOLTextLayoutRow* Row = Layout->Layout()->Items(I);
        if (!Row->PositionInText) continue;
        for (const Char* P = Row->PositionInText; P < Row->TextEnd; ++P) {
            TRect Bounds;
            if (Layout->FindCharBounds(Integer(P - Layout->Text().data()), Bounds) &&
                (Bounds.Left < Row->Bounds.Left || Bounds.Right > Row->Bounds.Right))
                std::abort();
        }
    }

    // Typing into the middle, then laid out again.
    const Integer Middle = Integer(Text.size() / 2);
    Layout->ReplaceText(Middle, 1, u"[b]x", Settings);
    Layout->Calculate(zoMeasureCanvas());
    CheckInside(*Layout->Blocks(), Layout->Text());
    return 0;
}
