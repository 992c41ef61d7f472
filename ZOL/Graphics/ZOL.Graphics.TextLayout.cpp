// The block model, block lists and rows, the exporter base and the plain-text exporter, and the layout
// object with its text, settings and calculation entry points.

#include "ZOL.Graphics.TextLayout.h"

#include "RTL.Conversions.h"
#include "RTL.FormatSettings.h"

#include <algorithm>
#include <utility>

// Holds a formatted text as a flat list of blocks that point into the layout's own string, and
// keeps that list, the rows and the string consistent. SetText and ReplaceText fill the block list
// and mark the layout dirty; Calculate then walks the blocks with a calculator that builds the
// rows, and queries and exporters read the result. Each block sends itself to the matching
// exporter operation, and a false answer ends the walk. Because blocks and rows hold raw pointers,
// rows must be emptied before their blocks go, and blocks must be rebased or taken away before the
// string they point into changes. Former words, spaces and rows wait in a spare store and are
// reset before reuse.
RTL_DEFINE_CLASS(TZOLTextLayoutBlock);
RTL_DEFINE_CLASS(TZOLTextLayoutBlockLineBreak);
RTL_DEFINE_CLASS(TZOLTextLayoutBlockSpace);
RTL_DEFINE_CLASS(TZOLTextLayoutBlockText);
RTL_DEFINE_CLASS(TZOLTextLayoutBlockStyle);
RTL_DEFINE_CLASS(TZOLTextLayoutBlockFillColor);
RTL_DEFINE_CLASS(TZOLTextLayoutBlockFontColor);
RTL_DEFINE_CLASS(TZOLTextLayoutBlockFontSize);
RTL_DEFINE_CLASS(TZOLTextLayoutBlockFontStyle);
RTL_DEFINE_CLASS(TZOLTextLayoutBlockHyperlink);
RTL_DEFINE_CLASS(TZOLTextLayoutBlockSpan);
RTL_DEFINE_CLASS(TZOLTextLayoutBlockList);
RTL_DEFINE_CLASS(TZOLTextLayoutRow);
RTL_DEFINE_CLASS(TZOLTextLayoutRows);
RTL_DEFINE_CLASS(TZOLTextLayoutExporter);
RTL_DEFINE_CLASS(TZOLPlainTextExporter);
RTL_DEFINE_CLASS(TZOLTextLayout);
RTL_DEFINE_CLASS(TZOLTextLayout32);

// ---- Blocks ----

TRect TZOLTextLayoutBlock::Bounds() const
{
    return {Position.X, Position.Y, Position.X, Position.Y + Height};
}

Integer TZOLTextLayoutBlock::Shrink(TZOLTextLayoutRender*, Integer AMaxRight)
{
    // Only ever moves left: with AMaxRight 40 a block at 50 goes to 40, and one at 30 stays.
    Position.X = std::min(Position.X, AMaxRight);
    return Position.X;
}

UnicodeString TZOLTextLayoutBlock::ToString() const
{
    // The length test also keeps a negative Length from becoming a huge size_t.
    if (!PositionInText || Length <= 0) return {};
    return UnicodeString(PositionInText, size_t(Length));
}

bool TZOLTextLayoutBlockLineBreak::Export(TZOLTextLayoutExporter* AExporter)
{
    return AExporter->OnLineBreak(this);
}

TRect TZOLTextLayoutBlockSpace::Bounds() const
{
    return {Position.X, Position.Y, Position.X + Width, Position.Y + Height};
}

bool TZOLTextLayoutBlockSpace::Export(TZOLTextLayoutExporter* AExporter)
{
    return AExporter->OnSpace(this);
}

Integer TZOLTextLayoutBlockSpace::Shrink(TZOLTextLayoutRender* ARender, Integer AMaxRight)
{
    // The width is cut from the unmoved position, so this must precede the inherited call, which
    // changes Position.X. At X 30 and width 10, a limit of 35 leaves width 5; a limit of 20 gives
    // -10, raised to 0, and then X becomes 20.
    Width = std::max(0, std::min(AMaxRight - Position.X, Width));
    return inherited::Shrink(ARender, AMaxRight);
}

TRect TZOLTextLayoutBlockText::Bounds() const
{
    return {Position.X, Position.Y, Position.X + Width, Position.Y + Height};
}

bool TZOLTextLayoutBlockText::Export(TZOLTextLayoutExporter* AExporter)
{
    return AExporter->OnText(this);
}

void TZOLTextLayoutBlockText::FlushCalculatedValues()
{
    LengthVisible = 0;
    Height = 0;
    Width = 0;
}

Integer TZOLTextLayoutBlockText::Shrink(TZOLTextLayoutRender* ARender, Integer AMaxRight)
{
    // A word starting at or past the limit is emptied here and never reaches the render, whose
    // Shrink expects some room and drops at least one character. A word that already fits takes
    // neither branch.
    if (AMaxRight <= Position.X) {
        LengthVisible = 0;
        Width = 0;
        // No character is measured any more, as the render's shrink leaves it.
        if (!CharWidths.empty()) CharWidths[0] = 0;
    } else if (Width > AMaxRight - Position.X) {
        ARender->Shrink(this, AMaxRight - Position.X);
    }
    return inherited::Shrink(ARender, AMaxRight);
}

UnicodeString TZOLTextLayoutBlockText::ToString() const
{
    // Uses LengthVisible, not Length, so a word cut for an ellipsis gives only what still shows,
    // and a word not measured yet gives an empty text.
    if (!PositionInText || LengthVisible <= 0) return {};
    return UnicodeString(PositionInText, size_t(LengthVisible));
}

TZOLTextLayoutBlockFillColor::TZOLTextLayoutBlockFillColor(const Char* APositionInText, Integer ALength,
                                                           bool AInclude, UnicodeStringView AColor)
    : TZOLTextLayoutBlockStyle(APositionInText, ALength, AInclude), Color(zoStringToColor(AColor))
{}

bool TZOLTextLayoutBlockFillColor::Export(TZOLTextLayoutExporter* AExporter)
{
    return AExporter->OnFillColor(this);
}

bool TZOLTextLayoutBlockFontColor::Export(TZOLTextLayoutExporter* AExporter)
{
    return AExporter->OnFontColor(this);
}

namespace {

// The order of the attempts decides the meaning: "12" parses as an integer and is a size in
// points, while "1.5" fails there and becomes a floating factor. A text that is neither leaves the
// size unchanged.
Variant FontSizeOfText(const UnicodeString& AText)
{
    Integer Points;
    if (TryStrToInt(AText, Points)) return Points;
    double Factor;
    if (TryStrToFloat(AText, Factor, FormatSettings())) return Factor;
    // Currency is a fixed-point type counting ten-thousandths, so 10000 is the factor 1, and it is
    // not an integer that would be read as points.
    return Currency{10000};
}

} // namespace

TZOLTextLayoutBlockFontSize::TZOLTextLayoutBlockFontSize(const Char* APositionInText, Integer ALength,
                                                         bool AInclude, const Variant& AValue)
    : TZOLTextLayoutBlockStyle(APositionInText, ALength, AInclude),
      Value(VarIsNumeric(AValue) ? AValue : FontSizeOfText(VarToStr(AValue)))
{}

bool TZOLTextLayoutBlockFontSize::Export(TZOLTextLayoutExporter* AExporter)
{
    return AExporter->OnFontSize(this);
}

bool TZOLTextLayoutBlockFontStyle::Export(TZOLTextLayoutExporter* AExporter)
{
    return AExporter->OnFontStyle(this);
}

bool TZOLTextLayoutBlockHyperlink::Export(TZOLTextLayoutExporter* AExporter)
{
    return AExporter->OnHyperlink(this);
}

// Only pointers change hands, so ABlocks must be a list that does not own its blocks, as the
// importer's Pending is; otherwise clearing it would free what the span has just taken.
TZOLTextLayoutBlockSpan::TZOLTextLayoutBlockSpan(TZOLTextLayoutBlockList& ABlocks)
    : Blocks(TZOLTextLayoutBlockList::Create(true))
{
    for (Integer I = 0; I < ABlocks.Count(); ++I)
        Blocks->Add(ABlocks.Items(I));
    ABlocks.Clear();
    // A span without children keeps a null text position and length 0, so searches by position
    // never match it.
    if (Blocks->Count() == 0) return;
    const TZOLTextLayoutBlock* Last = Blocks->Last();
    PositionInText = Blocks->Items(0)->PositionInText;
    // Covers everything from the first child to the end of the last, tags between them included.
    // For "wo[b]rd" the last run starts at 5 with length 2, so the length is 5 + 2 - 0 = 7.
    Length = Integer(Last->PositionInText + Last->Length - PositionInText);
}

TZOLTextLayoutBlockSpan::~TZOLTextLayoutBlockSpan()
{
    delete Blocks;
}

TRect TZOLTextLayoutBlockSpan::Bounds() const
{
    return Blocks->BoundingRect();
}

bool TZOLTextLayoutBlockSpan::Export(TZOLTextLayoutExporter* AExporter)
{
    return AExporter->OnSpan(this);
}

void TZOLTextLayoutBlockSpan::FlushCalculatedValues()
{
    for (Integer I = 0; I < Blocks->Count(); ++I)
        Blocks->Items(I)->FlushCalculatedValues();
}

// ---- Block lists ----

TRect TZOLTextLayoutBlockList::BoundingRect() const
{
    // The union must start from a real block: starting from an empty rectangle at the origin could
    // stretch the result to (0, 0).
    if (Count() == 0) return {};
    TRect Result = Items(0)->Bounds();
    for (Integer I = 1; I < Count(); ++I)
        zoRectUnion(Result, Items(I)->Bounds());
    return Result;
}

namespace {

// Walks, then frees the exporter when asked (also when the walk raises).
template <class TList>
bool ExportItems(const TList& AList, TZOLTextLayoutExporter* AExporter, bool AFreeExporter)
{
    bool Result = true;
    try {
        // Result is tested before each item, so after a false answer no further block sees the
        // exporter.
        for (Integer I = 0; Result && I < AList.Count(); ++I)
            Result = AList.Items(I)->Export(AExporter);
    } catch (...) {
        if (AFreeExporter) Free(AExporter);
        throw;
    }
    // Freeing is part of the work for some exporters: the calculator completes its last row and
    // aligns the rows when it is freed, so this must come after the walk.
    if (AFreeExporter) Free(AExporter);
    return Result;
}

} // namespace

bool TZOLTextLayoutBlockList::Export(TZOLTextLayoutExporter* AExporter, bool AFreeExporter)
{
    return ExportItems(*this, AExporter, AFreeExporter);
}

void TZOLTextLayoutBlockList::Offset(Integer DX, Integer DY)
{
    for (Integer I = 0; I < Count(); ++I) {
        TZOLTextLayoutBlock* Block = Items(I);
        Block->Position = Block->Position + TPoint{DX, DY};
    }
}

// Keeps each block's offset: one at AOldText + 7 ends at ANewText + 7. The pointers must still lie
// in AOldText, so call it before that string is released. Blocks without a position stay null.
void TZOLTextLayoutBlockList::Rebase(const Char* AOldText, const Char* ANewText)
{
    for (Integer I = 0; I < Count(); ++I) {
        TZOLTextLayoutBlock* Block = Items(I);
        if (Block->PositionInText) Block->PositionInText = ANewText + (Block->PositionInText - AOldText);
        // Children hold pointers of their own, which moving the span's pointer does not touch.
        if (auto* Span = dynamic_cast<TZOLTextLayoutBlockSpan*>(Block))
            Span->Blocks->Rebase(AOldText, ANewText);
    }
}

void TZOLTextLayoutBlockList::ShiftPositions(Integer AFirst, Integer ADelta)
{
    // A negative AFirst means the whole list. Children of a span at or after AFirst are shifted
    // from their index 0, since the whole span moves.
    for (Integer I = std::max(0, AFirst); I < Count(); ++I) {
        TZOLTextLayoutBlock* Block = Items(I);
        if (Block->PositionInText) Block->PositionInText += ADelta;
        if (auto* Span = dynamic_cast<TZOLTextLayoutBlockSpan*>(Block))
            Span->Blocks->ShiftPositions(0, ADelta);
    }
}

// Ranges are half-open: a block at 3 with length 2 holds 3 and 4, not 5. The position just past
// the text is therefore in no block, and neither is any position in a block of length 0. A span is
// returned itself; its children are not searched.
bool TZOLTextLayoutBlockList::Find(const Char* APositionInText, TZOLTextLayoutBlock*& ABlock) const
{
    for (Integer I = 0; I < Count(); ++I) {
        TZOLTextLayoutBlock* Block = Items(I);
        if (Block->PositionInText && APositionInText >= Block->PositionInText &&
            APositionInText < Block->PositionInText + Block->Length) {
            ABlock = Block;
            return true;
        }
    }
    ABlock = nullptr;
    return false;
}

Integer TZOLTextLayoutBlockList::CountOfClass(TClass AClass) const
{
    Integer Result = 0;
    // Compares the exact class, so a font colour block is not counted as the fill colour block it
    // derives from.
    for (Integer I = 0; I < Count(); ++I)
        Result += Items(I)->ClassType() == AClass;
    return Result;
}

UnicodeString TZOLTextLayoutBlockList::ToString() const
{
    UnicodeString Result;
    for (Integer I = 0; I < Count(); ++I)
        Result += Items(I)->ToString();
    return Result;
}

// ---- Spare blocks ----

TZOLTextLayoutSpares::~TZOLTextLayoutSpares()
{
    // Only blocks still held are freed here; those handed out belong to whoever received them.
    for (TZOLTextLayoutBlockText* Block : FTexts)
        delete Block;
    for (TZOLTextLayoutBlockSpace* Block : FSpaces)
        delete Block;
    for (TZOLTextLayoutRow* Row : FRows)
        delete Row;
}

void TZOLTextLayoutSpares::Take(TZOLTextLayoutBlockList& ABlocks)
{
    const Integer Count = ABlocks.Count();
    // The room is reserved while ABlocks still owns its blocks. The push_back calls below then
    // need no allocation that could raise halfway, when the list no longer owns them. With 4000
    // words held and 200 blocks coming, room is made for 4096.
    FTexts.reserve(std::min(MaxCount, FTexts.size() + size_t(Count)));
    FSpaces.reserve(std::min(MaxCount, FSpaces.size() + size_t(Count)));
    ABlocks.SetOwnsObjects(false);
    for (Integer I = 0; I < Count; ++I) {
        TZOLTextLayoutBlock* Block = ABlocks.Items(I);
        // The exact class is compared because a kept block is later handed out as a plain word.
        // With 4000 words held, the next 96 are kept and any further ones fall through to Free.
        if (Block->ClassType() == TZOLTextLayoutBlockText::StaticClass() && FTexts.size() < MaxCount)
            FTexts.push_back(static_cast<TZOLTextLayoutBlockText*>(Block));
        else if (Block->ClassType() == TZOLTextLayoutBlockSpace::StaticClass() && FSpaces.size() < MaxCount)
            FSpaces.push_back(static_cast<TZOLTextLayoutBlockSpace*>(Block));
        else
            Free(Block);
    }
    // The count is cleared while ownership is off, so the kept blocks survive; ownership then
    // returns for the blocks of the next text.
    ABlocks.SetCount(0);
    ABlocks.SetOwnsObjects(true);
}

namespace {

// The last spare block made over the characters as a new one is (but what only a text block holds), or
// a new block.
template <class TBlock>
TBlock* RenewBlock(std::vector<TBlock*>& ASpares, const Char* APositionInText, Integer ALength)
{
    if (ASpares.empty()) return TBlock::Create(APositionInText, ALength);
    TBlock* Block = ASpares.back();
    ASpares.pop_back();
    // A spare still carries the values of its former text, including a pointer into it. Every
    // field shared by words and spaces is set again here, so a field added to those classes needs
    // resetting here or in NewText.
    Block->Position = {};
    Block->Height = 0;
    Block->PositionInText = APositionInText;
    Block->Length = ALength;
    Block->Width = 0;
    return Block;
}

} // namespace

TZOLTextLayoutBlockText* TZOLTextLayoutSpares::NewText(const Char* APositionInText, Integer ALength)
{
    TZOLTextLayoutBlockText* Block = RenewBlock(FTexts, APositionInText, ALength);
    // Clearing a vector keeps its capacity, so measuring the word again can often avoid an
    // allocation.
    Block->CharWidths.clear();
    Block->LengthVisible = 0;
    return Block;
}

TZOLTextLayoutBlockSpace* TZOLTextLayoutSpares::NewSpace(const Char* APositionInText, Integer ALength)
{
    return RenewBlock(FSpaces, APositionInText, ALength);
}

// Follows the same steps as Take: reserve first, switch ownership off, sort the rows, empty the
// list, switch ownership on again.
void TZOLTextLayoutSpares::TakeRows(TZOLTextLayoutRows& ARows)
{
    const Integer Count = ARows.Count();
    FRows.reserve(std::min(MaxCount, FRows.size() + size_t(Count)));
    ARows.SetOwnsObjects(false);
    for (Integer I = 0; I < Count; ++I) {
        TZOLTextLayoutRow* Row = ARows.Items(I);
        if (FRows.size() < MaxCount) {
            // Reset on the way in frees the row's ellipsis and carry-over at once and drops its
            // references to blocks that may soon be freed or reused. NewRow relies on this and
            // hands rows out untouched.
            Row->Reset();
            FRows.push_back(Row);
        } else {
            Free(Row);
        }
    }
    ARows.SetCount(0);
    ARows.SetOwnsObjects(true);
}

TZOLTextLayoutRow* TZOLTextLayoutSpares::NewRow()
{
    if (FRows.empty()) return TZOLTextLayoutRow::Create();
    TZOLTextLayoutRow* Row = FRows.back();
    FRows.pop_back();
    return Row;
}

// ---- Rows ----

TZOLTextLayoutRow::~TZOLTextLayoutRow()
{
    // The row's list does not own its items, so these two are freed through their own fields even
    // when they are also listed among the row's blocks.
    delete FCarryOver;
    delete FEndEllipsis;
}

void TZOLTextLayoutRow::Reset()
{
    // The list is emptied first, so it never refers to the ellipsis or carry-over freed next.
    SetCount(0);
    FreeAndNil(FCarryOver);
    FreeAndNil(FEndEllipsis);
    Baseline = 0;
    Bounds = {};
    PositionInText = nullptr;
    TextEnd = nullptr;
}

// Baseline stays as it is because it is measured from the row's top, which moves along with the
// blocks.
void TZOLTextLayoutRow::Offset(Integer DX, Integer DY)
{
    inherited::Offset(DX, DY);
    Bounds.Offset(DX, DY);
}

void TZOLTextLayoutRow::Rebase(const Char* AOldText, const Char* ANewText)
{
    inherited::Rebase(AOldText, ANewText);
    if (PositionInText) PositionInText = ANewText + (PositionInText - AOldText);
    if (TextEnd) TextEnd = ANewText + (TextEnd - AOldText);
}

void TZOLTextLayoutRow::SetBaseline(Integer AValue)
{
    if (AValue == Baseline) return;
    // Calls the inherited Offset on purpose: the row's own would move Bounds as well, while here
    // only the blocks move inside the row. From baseline 10 to 14 the blocks go down by 4.
    inherited::Offset(0, AValue - Baseline);
    Baseline = AValue;
}

TZOLTextLayoutBlock* TZOLTextLayoutRow::GetLineBreak() const
{
    for (Integer I = Count() - 1; I >= 0; --I)
        if (dynamic_cast<TZOLTextLayoutBlockLineBreak*>(Items(I))) return Items(I);
    return nullptr;
}

const Char* TZOLTextLayoutRow::GetEnd(bool AIncludeLineBreak) const
{
    // A line break at offset 2 covering CR LF gives 2 + 2 = 4, the offset just after the pair. A
    // row without a line break falls back to TextEnd.
    if (AIncludeLineBreak)
        if (const TZOLTextLayoutBlock* LineBreak = GetLineBreak())
            return LineBreak->PositionInText + LineBreak->Length;
    return TextEnd;
}

// Reserves the ellipsis's width, cuts the blocks to what is left, then places the ellipsis after
// them. With the row at 0, AMaxRight 100 and an ellipsis 12 wide, the limit is 88; a word at 65
// cut to width 20 ends at 85, so the ellipsis starts at 86 and ends at 98.
void TZOLTextLayoutRow::SetEndEllipsis(TZOLTextLayoutRender* ARender, Integer AMaxRight,
                                       TZOLTextLayoutBlockText* AEllipsis)
{
    FEndEllipsis = AEllipsis;
    // An ellipsis wider than the room left moves nothing before the row's start.
    const Integer Limit = std::max(Bounds.Left, AMaxRight - AEllipsis->Width);
    // Blocks are in text order, which mirrored runs have taken out of left-to-right order: each one is
    // cut at the limit, and the ellipsis follows the rightmost one that still shows.
    Integer After = -1;
    for (Integer I = 0; I < Count(); ++I) {
        TZOLTextLayoutBlock* Block = Items(I);
        Block->Shrink(ARender, Limit);
        // Shrink has moved blocks beyond the limit onto it, so a position still below it marks a
        // block that shows. After stays -1 when there is none, and the ellipsis then goes to the
        // row's right edge.
        if (Block->Position.X < Limit) After = std::max(After, Block->Bounds().Right + 1);
    }
    AEllipsis->Position.X = After >= 0 ? After : Bounds.Right;
    // The hidden blocks fold up at the ellipsis, inside the row.
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Position.X >= AEllipsis->Position.X) Items(I)->Shrink(ARender, AEllipsis->Position.X);
    // Must be read before Add, after which Last would be the ellipsis itself.
    AEllipsis->Position.Y = Count() > 0 ? Last()->Position.Y : Bounds.Top;
    // Listing the ellipsis lets exporters walk it like any word. It is added after the loops so
    // that they do not shrink it too.
    Add(AEllipsis);
    Bounds.Right = AEllipsis->Bounds().Right;
}

// Start and end are both set to the block's first character, so the row's range is empty until
// TextEnd is advanced.
void TZOLTextLayoutRow::SetCarryOver(TZOLTextLayoutBlockText* ABlock)
{
    FCarryOver = ABlock;
    PositionInText = ABlock->PositionInText;
    TextEnd = ABlock->PositionInText;
}

UnicodeString TZOLTextLayoutRow::ToString() const
{
    if (!PositionInText) return {};
    // A cut row is put together from its blocks, since its character range would still include the
    // hidden text and lack the ellipsis.
    if (FEndEllipsis) return inherited::ToString();
    return UnicodeString(PositionInText, size_t(std::max<ptrdiff_t>(0, TextEnd - PositionInText)));
}

TRect TZOLTextLayoutRows::BoundingRect() const
{
    if (Count() == 0) return {};
    TRect Result = Items(0)->Bounds;
    for (Integer I = 1; I < Count(); ++I)
        zoRectUnion(Result, Items(I)->Bounds);
    return Result;
}

bool TZOLTextLayoutRows::Export(TZOLTextLayoutExporter* AExporter, bool AFreeExporter)
{
    bool Result = true;
    try {
        // Each row is told not to free the exporter, because one exporter serves them all and
        // carries its state, such as open styles, from row to row.
        for (Integer I = 0; Result && I < Count(); ++I)
            Result = Items(I)->Export(AExporter, false);
    } catch (...) {
        if (AFreeExporter) Free(AExporter);
        throw;
    }
    if (AFreeExporter) Free(AExporter);
    return Result;
}

// ---- Exporters ----

bool TZOLTextLayoutExporter::OnFillColor(TZOLTextLayoutBlockFillColor*)
{
    return true;
}

bool TZOLTextLayoutExporter::OnFontColor(TZOLTextLayoutBlockFontColor*)
{
    return true;
}

bool TZOLTextLayoutExporter::OnFontSize(TZOLTextLayoutBlockFontSize*)
{
    return true;
}

bool TZOLTextLayoutExporter::OnFontStyle(TZOLTextLayoutBlockFontStyle*)
{
    return true;
}

bool TZOLTextLayoutExporter::OnHyperlink(TZOLTextLayoutBlockHyperlink*)
{
    return true;
}

bool TZOLTextLayoutExporter::OnLineBreak(TZOLTextLayoutBlockLineBreak*)
{
    return true;
}

bool TZOLTextLayoutExporter::OnSpace(TZOLTextLayoutBlockSpace*)
{
    return true;
}

bool TZOLTextLayoutExporter::OnSpan(TZOLTextLayoutBlockSpan* ABlock)
{
    // Passes false because this exporter is still in use by the walk that reached the span. A
    // false answer from a child ends that outer walk too.
    return ABlock->Blocks->Export(this, false);
}

bool TZOLTextLayoutExporter::OnText(TZOLTextLayoutBlockText*)
{
    return true;
}

// The builder is created with the text's length, though the result may be longer: a lone LF in the
// text is exported as two characters.
TZOLPlainTextExporter::TZOLPlainTextExporter(TZOLTextLayout* AOwner)
    : TZOLTextLayoutExporter(AOwner), FText(TZOLStringBuilder::Create(Integer(AOwner->Text().size())))
{}

bool TZOLPlainTextExporter::OnLineBreak(TZOLTextLayoutBlockLineBreak*)
{
    FText->Append(u"\r\n");
    return true;
}

bool TZOLPlainTextExporter::OnSpace(TZOLTextLayoutBlockSpace*)
{
    FText->Append(u' ');
    return true;
}

bool TZOLPlainTextExporter::OnText(TZOLTextLayoutBlockText* ABlock)
{
    // Takes Length rather than LengthVisible, so the export does not depend on a calculation and
    // gives words cut by an ellipsis in full.
    FText->Append(ABlock->PositionInText, ABlock->Length);
    return true;
}

UnicodeString TZOLPlainTextExporter::ToString() const
{
    return FText->ToString();
}

// ---- The layout: text ----

TZOLTextLayout::TZOLTextLayout(TFont* AFont)
    : FFont(AFont), FTargetDPI(AFont->GetPixelsPerInch()), FText(std::make_unique<UnicodeString>()),
      FBlocks(TZOLTextLayoutBlockList::Create(true)), FLayout(TZOLTextLayoutRows::Create())
{}

TZOLTextLayout::~TZOLTextLayout()
{
    // Rows refer to blocks: they go first.
    delete FLayout;
    delete FBlocks;
}

// The rows are kept for the next calculation.
void TZOLTextLayout::ClearRows()
{
    FSpares.TakeRows(*FLayout);
}

// Rows go first because they refer to blocks, then the blocks because they point into the string,
// and only then is the string overwritten. The import comes last and points the new blocks into
// the layout's own copy, not into AText.
void TZOLTextLayout::SetText(const UnicodeString& AText, const TZOLTextImportSettings& ASettings)
{
    FIsDirty = true;
    ClearRows();
    FSpares.Take(*FBlocks);
    *FText = AText;
    // The importer's settings are constant, so other settings need a new one. It keeps pointers to
    // FBlocks and FSpares, both of which live as long as the layout.
    if (!FImporter || FImporter->Settings != ASettings)
        FImporter = std::make_unique<TZOLTextImporter::TContext>(ASettings, FBlocks, &FSpares);
    FImporter->Import(FText->data(), Integer(FText->size()));
}

// Builds the new string beside the old one, imports only the stretch from the block before the
// change to the block after it, and swaps that in. Replacing 1 character at 3 of "ab cd" by "xyz"
// reimports " cd" as " xyzd" and keeps the block of "ab".
void TZOLTextLayout::ReplaceText(Integer AStart, Integer ALength, const UnicodeString& AText,
                                 const TZOLTextImportSettings& ASettings)
{
    const UnicodeString& Old = *FText;
    AStart = std::clamp(AStart, 0, Integer(Old.size()));
    // Clamped after AStart, which sets the room left: in a text of 10 characters, start 8 and
    // length 5 give length 2.
    ALength = std::clamp(ALength, 0, Integer(Old.size()) - AStart);
    auto NewText = std::make_unique<UnicodeString>(Old.substr(0, size_t(AStart)) + AText +
                                                   Old.substr(size_t(AStart + ALength)));
    TZOLTextLayoutBlock* First;
    TZOLTextLayoutBlock* Last;
    // Starting one character earlier brings in a word that ends right before the change, since new
    // characters may join it. No block holds the end of the text, so a change reaching it, or any
    // change of an empty text, is imported whole through SetText.
    if (!FBlocks->Find(Old.data() + std::max(0, AStart - 1), First) ||
        !FBlocks->Find(Old.data() + AStart + ALength, Last)) {
        SetText(*NewText, ASettings);
        return;
    }
    Integer I1 = FBlocks->IndexOf(First);
    Integer I2 = FBlocks->IndexOf(Last);
    // Checked before anything is modified, so the layout keeps its old text and blocks when this
    // raises.
    if (I1 < 0 || I2 < 0) throw EInvalidOperation(ClassName() + u": bad indexes in ReplaceText");
    // The open and close blocks of a detected link have no text position: they go with their text.
    while (I1 > 0 && !FBlocks->Items(I1 - 1)->PositionInText)
        --I1;
    while (I2 + 1 < FBlocks->Count() && !FBlocks->Items(I2 + 1)->PositionInText)
        ++I2;

    // First and Last still point into the old text, so the new length is the old stretch plus the
    // change in size. In the "ab cd" example Delta is 3 - 1 = 2, the part starts at 2 and its
    // length is 3 + 2 = 5.
    const Integer Delta = Integer(AText.size()) - ALength;
    const Integer PartStart = Integer(First->PositionInText - Old.data());
    const Integer PartLength = Integer(Last->PositionInText + Last->Length - First->PositionInText) + Delta;
    // Does not own its blocks, which pass to FBlocks below and must outlive this list.
    TZOLTextLayoutBlockList Part(false);
    Part.SetCapacity(I2 - I1 + 2);
    // Imports while the layout still has its old text, blocks and rows, so they are untouched if
    // this raises. The new blocks point into NewText from the start and need no rebasing.
    TZOLTextImporter::CreateContext(ASettings, &Part)->Import(NewText->data() + PartStart, PartLength);

    FIsDirty = true;
    ClearRows();
    // Goes downwards so that the indexes still to be deleted stay valid.
    for (Integer I = I2; I >= I1; --I)
        FBlocks->Delete(I);
    // Done while the old string exists and before the new blocks are inserted, as those already
    // point into NewText. Rebasing keeps old offsets, which is right before the change; blocks
    // after it, now starting at I1, also need the shift by Delta.
    FBlocks->Rebase(Old.data(), NewText->data());
    if (Delta != 0) FBlocks->ShiftPositions(I1, Delta);
    for (Integer I = 0; I < Part.Count(); ++I)
        FBlocks->Insert(I1 + I, Part.Items(I));
    // Last step, because it frees the old string that Old and the rebasing refer to. Moving the
    // pointer leaves the characters where the blocks point.
    FText = std::move(NewText);
}

UnicodeString TZOLTextLayout::ToStringEx(TZOLPlainTextExporterClass AExporterClass)
{
    const std::unique_ptr<TZOLPlainTextExporter> Exporter(
        static_cast<TZOLPlainTextExporter*>(TZOLTextLayoutExporterClass(AExporterClass).Create(this)));
    // Walks the block list and not the rows, so it also works while the layout is dirty.
    FBlocks->Export(Exporter.get(), false);
    return Exporter->ToString();
}

UnicodeString TZOLTextLayout::ToString() const
{
    if (FIsDirty) return {};
    UnicodeString Result;
    for (Integer I = 0; I < FLayout->Count(); ++I) {
        if (I > 0) Result += u"\r\n";
        Result += FLayout->Items(I)->ToString();
    }
    return Result;
}

// ---- The layout: geometry and options ----

template <class T> void TZOLTextLayout::Change(T& AField, const T& AValue)
{
    if (AField == AValue) return;
    AField = AValue;
    FIsDirty = true;
}

void TZOLTextLayout::SetBounds(const TRect& AValue)
{
    Change(FBounds, AValue);
}

void TZOLTextLayout::SetHorzAlignment(TAlignment AValue)
{
    Change(FHorzAlignment, AValue);
}

void TZOLTextLayout::SetVertAlignment(TVerticalAlignment AValue)
{
    Change(FVertAlignment, AValue);
}

void TZOLTextLayout::SetOptions(TZOLTextLayoutOptions AValue)
{
    Change(FOptions, AValue);
}

void TZOLTextLayout::SetOption(TZOLTextLayoutOptions AOptions, bool AEnabled)
{
    // Adds or removes just the given options; the others keep their state.
    SetOptions(AEnabled ? FOptions + AOptions : FOptions - AOptions);
}

TZOLFont* TZOLTextLayout::ShadowFont() const noexcept
{
    return dynamic_cast<TZOLFont*>(FFont);
}

// ---- The layout: calculation ----

void TZOLTextLayout::Calculate(TCanvas* ACanvas)
{
    if (!FIsDirty) return;
    // The render class comes from a virtual method, so a derived layout measures with its own
    // render. It is created only when there is something to calculate.
    const std::unique_ptr<TZOLTextLayoutRender> Render(GetDefaultRender().Create(ACanvas));
    CalculateCore(Render.get());
}

void TZOLTextLayout::CalculateCore(TZOLTextLayoutRender* ARender)
{
    // Tested again because callers with a render of their own come here directly.
    if (!FIsDirty) return;
    FIsTruncated = false;
    ClearRows();
    FIsDirty = false;
    // The calculator is freed by the walk itself, which is what completes the last row. An empty
    // text makes no calculator and so has no rows.
    if (FBlocks->Count() > 0) FBlocks->Export(TZOLTextLayoutCalculator::Create(this, ARender), true);
}

void TZOLTextLayout::FlushCalculatedValues()
{
    for (Integer I = 0; I < FBlocks->Count(); ++I)
        FBlocks->Items(I)->FlushCalculatedValues();
    FIsDirty = true;
}

void TZOLTextLayout::CheckCalculated() const
{
    if (FIsDirty) throw EInvalidOperation(ClassName() + u" is not yet calculated");
}

Integer TZOLTextLayout::GetRowCount() const
{
    CheckCalculated();
    return FLayout->Count();
}

TSize TZOLTextLayout::MeasureSize() const
{
    CheckCalculated();
    const TSize Size = FLayout->BoundingRect().Size();
    const TZOLFont* Font = ShadowFont();
    return Font ? Font->AppendShadowExtends(Size) : Size;
}

Integer TZOLTextLayout::FindRowIndex(TZOLTextLayoutBlock* ABlock) const
{
    CheckCalculated();
    for (Integer I = 0; I < FLayout->Count(); ++I)
        if (FLayout->Items(I)->IndexOf(ABlock) >= 0) return I;
    return -1;
}

bool TZOLTextLayout::FindBlock(Integer AIndex, TZOLTextLayoutBlock*& ABlock, bool AInRows) const
{
    ABlock = nullptr;
    // An index equal to the text's size is refused too, as there is no character there.
    if (AIndex < 0 || AIndex >= Integer(FText->size())) return false;
    const Char* Position = FText->data() + AIndex;
    if (!AInRows) return FBlocks->Find(Position, ABlock);
    for (Integer I = 0; I < FLayout->Count(); ++I) {
        const TZOLTextLayoutRow* Row = FLayout->Items(I);
        // The row's range is tested first, so blocks are searched only in a row that can hold the
        // character. The line break counts as part of its row, so its characters are found as
        // well.
        if (Row->PositionInText && Position >= Row->PositionInText && Position < Row->GetEnd(true) &&
            Row->Find(Position, ABlock))
            return true;
    }
    return false;
}

bool TZOLTextLayout::FindCharBounds(Integer AIndex, TRect& ARect) const
{
    TZOLTextLayoutBlock* Block;
    if (!FindBlock(AIndex, Block, true)) return false;
    // The index is made relative to the block: character 12 in a block starting at 10 is its
    // character 2. ARect is left alone when no block is found.
    ARect =
        TZOLTextLayoutRender::GetCharBounds(Block, Integer(FText->data() + AIndex - Block->PositionInText));
    return true;
}

// ---- The layout: defaults ----

TColor TZOLTextLayout::GetDefaultHyperlinkColor() const
{
    Byte H, S, L;
    TZOLColors::RGBtoHSL(GetDefaultTextColor(), H, S, L);
    // Keeps the text colour's lightness within 100 to 200 and its saturation at 154 or more, with
    // a fixed hue. Saturation 0 and lightness 0 become 154 and 100; lightness 255 becomes 200.
    return TZOLColors::HSLtoRGB(154, std::max<Byte>(S, 154), std::clamp<Byte>(L, 100, 200));
}

TZOLTextLayoutRenderClass TZOLTextLayout::GetDefaultRender() const
{
    return ClassOf<TZOLTextLayoutCanvasRender>();
}

TColor TZOLTextLayout::GetDefaultTextColor() const
{
    return FFont->GetColor();
}

TZOLTextLayoutRenderClass TZOLTextLayout32::GetDefaultRender() const
{
    return ClassOf<TZOLTextLayoutCanvasRender32>();
}
