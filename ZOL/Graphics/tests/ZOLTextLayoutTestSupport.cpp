/*
 * Gives the layout tests a font, a finished layout and ways to look into it. LaidOut calculates on
 * the shared measuring canvas, and TextWidth measures on that same canvas, so widths from both can
 * be compared. Describe and BlockOf then walk the resulting blocks, each calling itself for the
 * children of a span.
 */
#include "ZOLTextLayoutTestSupport.h"

#include "Graphics.Text.h"
#include "RTL.Strings.h"

std::unique_ptr<TZOLFont> DejaVu(Integer AHeight, TFontStyles AStyle)
{
    std::unique_ptr<TZOLFont> Font(TZOLFont::Create());
    Font->SetName(u"DejaVu Sans");
    Font->SetHeight(AHeight);
    Font->SetStyle(AStyle);
    Font->SetColor(clBlack);
    return Font;
}

std::string Utf8(UnicodeStringView AText)
{
    return UTF8Encode(AText);
}

namespace {

// Describes one block. For a span it calls the list overload, which calls back here for each
// child, so nested spans give nested braces. A block of a type not tested for gives "?".
std::string Describe(TZOLTextLayoutBlock* ABlock)
{
    if (auto* Span = dynamic_cast<TZOLTextLayoutBlockSpan*>(ABlock))
        return "{" + Describe(*Span->Blocks) + "}";
    if (dynamic_cast<TZOLTextLayoutBlockSpace*>(ABlock)) return "_";
    if (dynamic_cast<TZOLTextLayoutBlockLineBreak*>(ABlock)) return ABlock->Length == 2 ? "NL2" : "NL";
    if (dynamic_cast<TZOLTextLayoutBlockText*>(ABlock))
        return "'" + Utf8(UnicodeStringView(ABlock->PositionInText, size_t(ABlock->Length))) + "'";
    if (auto* Link = dynamic_cast<TZOLTextLayoutBlockHyperlink*>(ABlock))
        return Link->Include ? "url(" + Utf8(Link->Hyperlink) + ")+" : "url-";
    // The enum value is the index into "bius", so this relies on the styles being numbered 0 to 3
    // in that order.
    if (auto* Style = dynamic_cast<TZOLTextLayoutBlockFontStyle*>(ABlock))
        return std::string(1, "bius"[size_t(Style->Style)]) + (Style->Include ? "+" : "-");
    if (auto* Color = dynamic_cast<TZOLTextLayoutBlockFontColor*>(ABlock))
        return Color->Include ? "color(" + Utf8(zoColorToString(Color->Color)) + ")+" : "color-";
    if (auto* Fill = dynamic_cast<TZOLTextLayoutBlockFillColor*>(ABlock))
        return Fill->Include ? "back(" + Utf8(zoColorToString(Fill->Color)) + ")+" : "back-";
    if (auto* Size = dynamic_cast<TZOLTextLayoutBlockFontSize*>(ABlock))
        return Size->Include ? "size(" + Utf8(VarToStr(Size->Value)) + ")+" : "size-";
    return "?";
}

// Searches depth first: a span's children are tried before the block after the span. The text must
// match a whole block, so a part of a word finds nothing.
TZOLTextLayoutBlockText* BlockOf(const TZOLTextLayoutBlockList& ABlocks, UnicodeStringView AText)
{
    for (Integer I = 0; I < ABlocks.Count(); ++I) {
        TZOLTextLayoutBlock* Block = ABlocks.Items(I);
        if (auto* Span = dynamic_cast<TZOLTextLayoutBlockSpan*>(Block)) {
            if (TZOLTextLayoutBlockText* Found = BlockOf(*Span->Blocks, AText)) return Found;
        } else if (auto* Text = dynamic_cast<TZOLTextLayoutBlockText*>(Block);
                   Text && Text->ToString() == AText) {
            return Text;
        }
    }
    return nullptr;
}

} // namespace

TZOLTextLayoutBlockText* BlockOf(const TZOLTextLayout& ALayout, UnicodeStringView AText)
{
    for (Integer R = 0; R < ALayout.Layout()->Count(); ++R)
        if (TZOLTextLayoutBlockText* Found = BlockOf(*ALayout.Layout()->Items(R), AText)) return Found;
    return nullptr;
}

std::string Describe(const TZOLTextLayoutBlockList& ABlocks)
{
    std::string Result;
    for (Integer I = 0; I < ABlocks.Count(); ++I)
        Result += (I > 0 ? " " : "") + Describe(ABlocks.Items(I));
    return Result;
}

std::unique_ptr<TZOLTextLayout> LaidOut(TFont* AFont, UnicodeStringView AText, const TRect& ABounds,
                                        TZOLTextLayoutOptions AOptions)
{
    std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(AFont));
    Layout->SetText(UnicodeString(AText), TZOLTextImporter::MarkupOnlySettings());
    Layout->SetBounds(ABounds);
    Layout->SetOptions(AOptions);
    // Calculation comes last because it works from the text, bounds and options set above.
    Layout->Calculate(zoMeasureCanvas());
    return Layout;
}

Integer TextWidth(TFont* AFont, UnicodeStringView AText)
{
    TCanvas* Canvas = zoMeasureCanvas();
    // The canvas is shared, so the font is assigned for each measurement instead of relying on the
    // one left there before.
    zoAssignFontToCanvas(Canvas, AFont);
    SIZE Size{};
    GetTextExtentPoint32W(Canvas->GetHandle(), AText.data(), Integer(AText.size()), &Size);
    return Size.cx;
}
