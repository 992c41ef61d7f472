#pragma once

// Formatted text: a text with light bracket markup is imported into a flat list of typed blocks (words,
// spaces, line breaks, style switches, links, spans of a word split by tags), the blocks are laid out
// into rows, and the rows are painted and hit tested.
//
// Blocks never copy characters: each points into the layout's own copy of the text and records how many
// characters it covers. The layout owns its block list and its rows; the list owns its blocks (a span its
// children); a row only refers to blocks of the list, and owns the ellipsis and carry-over blocks it was
// given. Whoever walks the blocks does so with an exporter: every block calls the exporter's operation
// for its kind, and the walk stops at the first that answers false.
//
// Markup (tag names ignore ASCII case): [b] [i] [u] [s], [color=...] [backcolor=...] (a colour name with
// or without "cl", else hexadecimal RRGGBB), [big] [small] [size=...] (whole points, or a factor),
// [url=target], each closed by "[/name]". Opening and closing tags are independent blocks: a closing tag
// ends the most recent one of its kind, a stray one does nothing, one left open lasts to the end. A
// bracket that does not form a known tag is text, and "[[" is always one literal "[". Optionally e-mail
// addresses, web addresses and time codes become links: whoever opens a link target is responsible for
// allowing only the schemes it trusts.
//
// Everything here belongs to the GUI thread.

#include "ZOL.Collections.h"
#include "ZOL.Graphics.Fonts.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.Strings.h"

#include "Graphics.Font.h"
#include "RTL.Variants.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class TZOLTextLayout;
class TZOLTextLayoutExporter;
class TZOLTextLayoutRender;

// ---- Blocks ----

class TZOLTextLayoutBlock : public TObject
{
    RTL_CLASS(TZOLTextLayoutBlock, TObject)
public:
    TZOLTextLayoutBlock() = default;
    TZOLTextLayoutBlock(const Char* APositionInText, Integer ALength)
        : PositionInText(APositionInText), Length(ALength)
    {}

    // Position with no width and Height.
    [[nodiscard]] virtual TRect Bounds() const;
    // Calls the exporter's operation for the block's kind.
    virtual bool Export(TZOLTextLayoutExporter* AExporter) = 0;
    // Forgets what was measured.
    virtual void FlushCalculatedValues() {}
    // Moves the block to start at most at AMaxRight (emptying what lies beyond); answers its X.
    virtual Integer Shrink(TZOLTextLayoutRender* ARender, Integer AMaxRight);
    // The characters the block covers; empty without a text position.
    [[nodiscard]] UnicodeString ToString() const override;

    // Set by the calculator, in layout coordinates.
    TPoint Position;
    Integer Height = 0;
    // nullptr for the link blocks made by detection.
    const Char* PositionInText = nullptr;
    // Characters of the text covered: a tag all of its characters, a CR LF pair 2.
    Integer Length = 0;
};

// LF, CR, CR LF or the escape "\n".
class TZOLTextLayoutBlockLineBreak final : public TZOLTextLayoutBlock
{
    RTL_CLASS(TZOLTextLayoutBlockLineBreak, TZOLTextLayoutBlock)
public:
    using TZOLTextLayoutBlock::TZOLTextLayoutBlock;
    bool Export(TZOLTextLayoutExporter* AExporter) override;
};

// One space, tab or NUL.
class TZOLTextLayoutBlockSpace final : public TZOLTextLayoutBlock
{
    RTL_CLASS(TZOLTextLayoutBlockSpace, TZOLTextLayoutBlock)
public:
    using TZOLTextLayoutBlock::TZOLTextLayoutBlock;
    [[nodiscard]] TRect Bounds() const override;
    bool Export(TZOLTextLayoutExporter* AExporter) override;
    Integer Shrink(TZOLTextLayoutRender* ARender, Integer AMaxRight) override;

    Integer Width = 0;
};

// A word, or one break character.
class TZOLTextLayoutBlockText : public TZOLTextLayoutBlock
{
    RTL_CLASS(TZOLTextLayoutBlockText, TZOLTextLayoutBlock)
public:
    using TZOLTextLayoutBlock::TZOLTextLayoutBlock;
    [[nodiscard]] TRect Bounds() const override;
    bool Export(TZOLTextLayoutExporter* AExporter) override;
    void FlushCalculatedValues() override;
    // Drops trailing characters beyond AMaxRight through the render.
    Integer Shrink(TZOLTextLayoutRender* ARender, Integer AMaxRight) override;
    // The visible characters.
    [[nodiscard]] UnicodeString ToString() const override;

    // [0] the characters measured, [1..] the advance of each; made by the render's first measurement.
    std::vector<Integer> CharWidths;
    Integer LengthVisible = 0;
    Integer Width = 0;
};

// The base of the tag blocks: Include is true for an opening tag, false for a closing one.
class TZOLTextLayoutBlockStyle : public TZOLTextLayoutBlock
{
    RTL_CLASS(TZOLTextLayoutBlockStyle, TZOLTextLayoutBlock)
public:
    TZOLTextLayoutBlockStyle(const Char* APositionInText, Integer ALength, bool AInclude)
        : TZOLTextLayoutBlock(APositionInText, ALength), Include(AInclude)
    {}

    bool Include;
};

// [backcolor]
class TZOLTextLayoutBlockFillColor : public TZOLTextLayoutBlockStyle
{
    RTL_CLASS(TZOLTextLayoutBlockFillColor, TZOLTextLayoutBlockStyle)
public:
    // AColor is read as a colour name or RRGGBB.
    TZOLTextLayoutBlockFillColor(const Char* APositionInText, Integer ALength, bool AInclude,
                                 UnicodeStringView AColor);
    bool Export(TZOLTextLayoutExporter* AExporter) override;

    TColor Color;
};

// [color]
class TZOLTextLayoutBlockFontColor final : public TZOLTextLayoutBlockFillColor
{
    RTL_CLASS(TZOLTextLayoutBlockFontColor, TZOLTextLayoutBlockFillColor)
public:
    using TZOLTextLayoutBlockFillColor::TZOLTextLayoutBlockFillColor;
    bool Export(TZOLTextLayoutExporter* AExporter) override;
};

// [big], [small], [size]: an integer Value is a size in points, a floating one a factor.
class TZOLTextLayoutBlockFontSize final : public TZOLTextLayoutBlockStyle
{
    RTL_CLASS(TZOLTextLayoutBlockFontSize, TZOLTextLayoutBlockStyle)
public:
    // A number is taken as it is; a text as an integer, else a decimal (the locale's separator), else
    // the factor 1.
    TZOLTextLayoutBlockFontSize(const Char* APositionInText, Integer ALength, bool AInclude,
                                const Variant& AValue);
    bool Export(TZOLTextLayoutExporter* AExporter) override;

    Variant Value;
};

// [b], [i], [u], [s]
class TZOLTextLayoutBlockFontStyle : public TZOLTextLayoutBlockStyle
{
    RTL_CLASS(TZOLTextLayoutBlockFontStyle, TZOLTextLayoutBlockStyle)
public:
    TZOLTextLayoutBlockFontStyle(const Char* APositionInText, Integer ALength, bool AInclude,
                                 TFontStyle AStyle)
        : TZOLTextLayoutBlockStyle(APositionInText, ALength, AInclude), Style(AStyle)
    {}
    bool Export(TZOLTextLayoutExporter* AExporter) override;

    TFontStyle Style;
};

// [url] and detected links: underlined, with the link target.
class TZOLTextLayoutBlockHyperlink final : public TZOLTextLayoutBlockFontStyle
{
    RTL_CLASS(TZOLTextLayoutBlockHyperlink, TZOLTextLayoutBlockFontStyle)
public:
    TZOLTextLayoutBlockHyperlink(const Char* APositionInText, Integer ALength, bool AInclude,
                                 const UnicodeString& AHyperlink)
        : TZOLTextLayoutBlockFontStyle(APositionInText, ALength, AInclude, TFontStyle::fsUnderline),
          Hyperlink(AHyperlink)
    {}
    bool Export(TZOLTextLayoutExporter* AExporter) override;

    UnicodeString Hyperlink;
};

class TZOLTextLayoutBlockList;

// A word made of several text runs split by tags; owns them.
class TZOLTextLayoutBlockSpan final : public TZOLTextLayoutBlock
{
    RTL_CLASS(TZOLTextLayoutBlockSpan, TZOLTextLayoutBlock)
public:
    // Takes over the blocks of ABlocks (which it empties).
    explicit TZOLTextLayoutBlockSpan(TZOLTextLayoutBlockList& ABlocks);
    ~TZOLTextLayoutBlockSpan() override;

    // The union of the children's bounds.
    [[nodiscard]] TRect Bounds() const override;
    bool Export(TZOLTextLayoutExporter* AExporter) override;
    void FlushCalculatedValues() override;

    TZOLTextLayoutBlockList* Blocks;
};

// ---- Block lists ----

class TZOLTextLayoutBlockList : public TZOLObjectList
{
    RTL_CLASS(TZOLTextLayoutBlockList, TZOLObjectList)
public:
    explicit TZOLTextLayoutBlockList(bool AOwnsObjects) : TZOLObjectList(AOwnsObjects) {}

    [[nodiscard]] TZOLTextLayoutBlock* Items(Integer AIndex) const
    {
        return static_cast<TZOLTextLayoutBlock*>(Get(AIndex));
    }
    [[nodiscard]] TZOLTextLayoutBlock* Last() const
    {
        return static_cast<TZOLTextLayoutBlock*>(TList::Last());
    }

    // The union of the blocks' bounds (empty ones count); the empty rectangle for no block.
    [[nodiscard]] virtual TRect BoundingRect() const;
    // Each block's Export in order until one answers false; frees the exporter afterwards when asked.
    // Whether every block was walked.
    virtual bool Export(TZOLTextLayoutExporter* AExporter, bool AFreeExporter);
    virtual void Offset(Integer DX, Integer DY);
    // Points every block (span children too) from AOldText to the same offset in ANewText.
    virtual void Rebase(const Char* AOldText, const Char* ANewText);
    // Moves the text positions of the blocks from AFirst on (span children too) by ADelta characters.
    void ShiftPositions(Integer AFirst, Integer ADelta);

    // The first block whose characters hold the one at APositionInText.
    [[nodiscard]] bool Find(const Char* APositionInText, TZOLTextLayoutBlock*& ABlock) const;
    // Blocks of exactly that class.
    [[nodiscard]] Integer CountOfClass(TClass AClass) const;
    // The blocks' textual forms one after another.
    [[nodiscard]] UnicodeString ToString() const override;
};

class TZOLTextLayoutRow;
class TZOLTextLayoutRows;

// Word and space blocks and rows of a former text, handed out again (with the room of their widths and
// lists) before new ones are made; owns those it holds.
class TZOLTextLayoutSpares
{
public:
    static constexpr size_t MaxCount = 4096;

    TZOLTextLayoutSpares() = default;
    ~TZOLTextLayoutSpares();
    TZOLTextLayoutSpares(const TZOLTextLayoutSpares&) = delete;
    TZOLTextLayoutSpares& operator=(const TZOLTextLayoutSpares&) = delete;

    // Empties ABlocks, which owns its blocks: words and spaces (of exactly those classes) are kept, up to
    // MaxCount of each, the rest freed.
    void Take(TZOLTextLayoutBlockList& ABlocks);
    // As new blocks over those characters.
    [[nodiscard]] TZOLTextLayoutBlockText* NewText(const Char* APositionInText, Integer ALength);
    [[nodiscard]] TZOLTextLayoutBlockSpace* NewSpace(const Char* APositionInText, Integer ALength);
    // Empties ARows, which owns its rows: up to MaxCount of them are emptied and kept, the rest freed.
    void TakeRows(TZOLTextLayoutRows& ARows);
    // As a new row.
    [[nodiscard]] TZOLTextLayoutRow* NewRow();

private:
    std::vector<TZOLTextLayoutBlockText*> FTexts;
    std::vector<TZOLTextLayoutBlockSpace*> FSpaces;
    std::vector<TZOLTextLayoutRow*> FRows;
};

// One laid-out row: it refers to blocks of the layout's list and owns the ellipsis and carry-over blocks
// it was given.
class TZOLTextLayoutRow final : public TZOLTextLayoutBlockList
{
    RTL_CLASS(TZOLTextLayoutRow, TZOLTextLayoutBlockList)
public:
    TZOLTextLayoutRow() : TZOLTextLayoutBlockList(false) {}
    ~TZOLTextLayoutRow() override;

    void Offset(Integer DX, Integer DY) override;
    void Rebase(const Char* AOldText, const Char* ANewText) override;

    // Moves every block down by the difference.
    void SetBaseline(Integer AValue);
    // The last line-break block, or nullptr.
    [[nodiscard]] TZOLTextLayoutBlock* GetLineBreak() const;
    // TextEnd, or with AIncludeLineBreak the end of the row's line break when it has one.
    [[nodiscard]] const Char* GetEnd(bool AIncludeLineBreak) const;
    // Cuts the row for the ellipsis (owned from now on) so that it ends before AMaxRight.
    void SetEndEllipsis(TZOLTextLayoutRender* ARender, Integer AMaxRight, TZOLTextLayoutBlockText* AEllipsis);
    // The rest of a word broken between characters, owned from now on; the row's text starts there.
    void SetCarryOver(TZOLTextLayoutBlockText* ABlock);
    // The visible text (ellipsis included) when cut, else the characters of the row's range.
    [[nodiscard]] UnicodeString ToString() const override;

    // Empty as a new row: what it owns is freed.
    void Reset();

    [[nodiscard]] TZOLTextLayoutBlockText* CarryOver() const noexcept { return FCarryOver; }
    [[nodiscard]] TZOLTextLayoutBlockText* EndEllipsis() const noexcept { return FEndEllipsis; }

    // From the top to the text's baseline: the largest ascent in the row.
    Integer Baseline = 0;
    TRect Bounds;
    // The row's characters: [PositionInText, TextEnd).
    const Char* PositionInText = nullptr;
    const Char* TextEnd = nullptr;

private:
    TZOLTextLayoutBlockText* FCarryOver = nullptr;
    TZOLTextLayoutBlockText* FEndEllipsis = nullptr;
};

class TZOLTextLayoutRows final : public TZOLObjectList
{
    RTL_CLASS(TZOLTextLayoutRows, TZOLObjectList)
public:
    TZOLTextLayoutRows() : TZOLObjectList(true) {}

    [[nodiscard]] TZOLTextLayoutRow* Items(Integer AIndex) const
    {
        return static_cast<TZOLTextLayoutRow*>(Get(AIndex));
    }
    // The union of the rows' bounds; the empty rectangle for no row.
    [[nodiscard]] TRect BoundingRect() const;
    // Each row's block walk in order until one stops; frees the exporter afterwards when asked.
    bool Export(TZOLTextLayoutExporter* AExporter, bool AFreeExporter);
};

// ---- Exporters ----

// Walks blocks: each operation answers whether the walk goes on. The base goes on everywhere and walks
// a span's children.
class TZOLTextLayoutExporter : public TObject
{
    RTL_CLASS(TZOLTextLayoutExporter, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLTextLayout*>;

    explicit TZOLTextLayoutExporter(TZOLTextLayout* AOwner) : FOwner(AOwner) {}

    virtual bool OnFillColor(TZOLTextLayoutBlockFillColor* ABlock);
    virtual bool OnFontColor(TZOLTextLayoutBlockFontColor* ABlock);
    virtual bool OnFontSize(TZOLTextLayoutBlockFontSize* ABlock);
    virtual bool OnFontStyle(TZOLTextLayoutBlockFontStyle* ABlock);
    virtual bool OnHyperlink(TZOLTextLayoutBlockHyperlink* ABlock);
    // ABlock is nullptr when the wrapping logic breaks a row.
    virtual bool OnLineBreak(TZOLTextLayoutBlockLineBreak* ABlock);
    virtual bool OnSpace(TZOLTextLayoutBlockSpace* ABlock);
    virtual bool OnSpan(TZOLTextLayoutBlockSpan* ABlock);
    virtual bool OnText(TZOLTextLayoutBlockText* ABlock);

    [[nodiscard]] TZOLTextLayout* Owner() const noexcept { return FOwner; }

protected:
    TZOLTextLayout* FOwner;
};

using TZOLTextLayoutExporterClass = TClassOf<TZOLTextLayoutExporter>;

// The text of the blocks without markup: line breaks as CR LF, each space block as one space, the whole
// characters of every text block.
class TZOLPlainTextExporter : public TZOLTextLayoutExporter
{
    RTL_CLASS(TZOLPlainTextExporter, TZOLTextLayoutExporter)
public:
    explicit TZOLPlainTextExporter(TZOLTextLayout* AOwner);

    bool OnLineBreak(TZOLTextLayoutBlockLineBreak* ABlock) override;
    bool OnSpace(TZOLTextLayoutBlockSpace* ABlock) override;
    bool OnText(TZOLTextLayoutBlockText* ABlock) override;
    [[nodiscard]] UnicodeString ToString() const override;

private:
    const std::unique_ptr<TZOLStringBuilder> FText;
};

using TZOLPlainTextExporterClass = TClassOf<TZOLPlainTextExporter>;

// ---- Import ----

struct TZOLTextImportSettings
{
    bool DetectEmails = false;
    bool DetectTimeCodes = false;
    bool DetectUrls = false;
    // "\n" is a line break.
    bool EscapedLineBreaks = false;
    bool Markup = false;

    friend constexpr bool operator==(const TZOLTextImportSettings&, const TZOLTextImportSettings&) = default;
};

// Reads text into blocks. Class-level only.
class TZOLTextImporter
{
public:
    TZOLTextImporter() = delete;

    // Web addresses, "\n" and markup.
    [[nodiscard]] static constexpr TZOLTextImportSettings DefaultSettings()
    {
        return {false, false, true, true, true};
    }
    [[nodiscard]] static constexpr TZOLTextImportSettings MarkupOnlySettings()
    {
        return {false, false, false, false, true};
    }
    [[nodiscard]] static constexpr TZOLTextImportSettings PlainTextSettings() { return {}; }

    class TContext;
    // A token reader consumes at least one character at APosition and answers true, or leaves it.
    using TTokenReader = bool (*)(TContext& AContext, const Char*& APosition, const Char* AEnd);
    // A word reader turns a whole word into blocks and answers true, or leaves it.
    using TWordReader = bool (*)(TContext& AContext, const Char* AWord, Integer ALength);

    // Imports into ATarget (not owned), words and spaces made of ASpares' blocks when given (not owned).
    class TContext
    {
    public:
        TContext(const TZOLTextImportSettings& ASettings, TZOLTextLayoutBlockList* ATarget,
                 TZOLTextLayoutSpares* ASpares = nullptr);
        TContext(const TContext&) = delete;
        TContext& operator=(const TContext&) = delete;

        // May be called again, for another text into ATarget.
        void Import(const Char* AText, Integer ALength);
        // The next imports go into ATarget.
        void Retarget(TZOLTextLayoutBlockList* ATarget) { Target = ATarget; }

        // The blocks of the word being read go to Pending until the word ends.
        void AddPending(TZOLTextLayoutBlock* ABlock) { Pending.Add(ABlock); }
        void AddToTarget(TZOLTextLayoutBlock* ABlock) { Target->Add(ABlock); }
        // Pending goes to Target: as one span when it holds more than one text run, else block by block.
        void FlushPending();
        [[nodiscard]] TZOLTextLayoutBlockText* NewText(const Char* APositionInText, Integer ALength);
        [[nodiscard]] TZOLTextLayoutBlockSpace* NewSpace(const Char* APositionInText, Integer ALength);

        const TZOLTextImportSettings Settings;
        TZOLTextLayoutSpares* const Spares;
        Integer HyperlinkDepth = 0;
        std::vector<TTokenReader> Tokens;
        std::vector<TWordReader> WordReaders;
        TZOLTextLayoutBlockList* Target;
        TZOLTextLayoutBlockList Pending{false};
    };

    [[nodiscard]] static std::unique_ptr<TContext> CreateContext(const TZOLTextImportSettings& ASettings,
                                                                 TZOLTextLayoutBlockList* ATarget);
};

// AText shown literally inside markup: every "[" doubled.
[[nodiscard]] UnicodeString zoEscapeMarkup(const UnicodeString& AText);

// Accelerator prefixes become markup: "&&" is one "&"; the character after the first other "&" is
// wrapped in [u]...[/u] (which adds the markup bit 2 to AOptions), further ones and every one with
// AHidePrefix are dropped. Nothing happens to a text without "&".
void zoPrefixToMarkup(UnicodeString& AText, Cardinal& AOptions, bool AHidePrefix);

// ---- Calculation ----

// The option bits; their numeric values (1, 2, 4 ... 128 in this order) are fixed.
RTL_ENUM(TZOLTextLayoutOption, tloAutoHeight, tloAutoWidth, tloEditControl, tloEndEllipsis, tloNoClip,
         tloSingleLine, tloWordWrap, tloCharBreak);
using TZOLTextLayoutOptions = TSet<TZOLTextLayoutOption>;

// (value, tag) pairs where the tag is the class of the block that pushed the value; Pop removes the most
// recent pair of its tag wherever it lies.
template <class T> class TZOLTextLayoutValueStack
{
public:
    void Push(const T& AValue, TClass ATag) { FItems.push_back({AValue, ATag}); }
    void Pop(TClass ATag)
    {
        for (size_t I = FItems.size(); I-- > 0;)
            if (FItems[I].Tag == ATag) {
                FItems.erase(FItems.begin() + ptrdiff_t(I));
                return;
            }
    }
    // Raises Exception "Stack is empty".
    [[nodiscard]] const T& Peek() const
    {
        if (FItems.empty()) throw Exception(u"Stack is empty");
        return FItems.back().Value;
    }
    void Assign(const TZOLTextLayoutValueStack& ASource) { FItems = ASource.FItems; }
    [[nodiscard]] Integer Count() const noexcept { return Integer(FItems.size()); }

private:
    struct TItem
    {
        T Value;
        TClass Tag;
    };
    std::vector<TItem> FItems;
};

// The base of the calculator and the painters: follows font sizes and styles on a copy of the layout's
// font, which it hands to the render on every change.
class TZOLTextLayoutVisualExporter : public TZOLTextLayoutExporter
{
    RTL_CLASS(TZOLTextLayoutVisualExporter, TZOLTextLayoutExporter)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLTextLayout*, TZOLTextLayoutRender*>;

    // ARender is not owned.
    TZOLTextLayoutVisualExporter(TZOLTextLayout* AOwner, TZOLTextLayoutRender* ARender);
    ~TZOLTextLayoutVisualExporter() override;
    // Hands the font to the render.
    void AfterConstruction() override;

    bool OnFontSize(TZOLTextLayoutBlockFontSize* ABlock) override;
    bool OnFontStyle(TZOLTextLayoutBlockFontStyle* ABlock) override;

    // The font, the size stack and the style counters of AParent.
    virtual void Assign(TZOLTextLayoutVisualExporter* AParent);
    virtual void FontChanged(TObject* Sender);

    [[nodiscard]] TFont* Font() const noexcept { return FFont; }
    [[nodiscard]] TZOLTextLayoutRender* Render() const noexcept { return FRender; }

protected:
    TFont* FFont;
    // The font's height, and the sizes of the size tags open over it.
    Integer FBaseFontHeight = 0;
    TZOLTextLayoutValueStack<Integer> FFontSizes;
    std::array<Word, EnumCount<TFontStyle>> FFontStyles{};
    TZOLTextLayoutRender* FRender;
};

// Lays the blocks out into the layout's rows; the last row is completed and the rows are aligned in the
// bounds when the calculator is freed.
class TZOLTextLayoutCalculator final : public TZOLTextLayoutVisualExporter
{
    RTL_CLASS(TZOLTextLayoutCalculator, TZOLTextLayoutVisualExporter)
public:
    TZOLTextLayoutCalculator(TZOLTextLayout* AOwner, TZOLTextLayoutRender* ARender);
    // A calculator that measures a span for AParent on one unlimited row, adding no rows to the layout.
    explicit TZOLTextLayoutCalculator(TZOLTextLayoutCalculator* AParent);
    ~TZOLTextLayoutCalculator() override;
    void BeforeDestruction() override;

    bool OnFillColor(TZOLTextLayoutBlockFillColor* ABlock) override;
    bool OnFontColor(TZOLTextLayoutBlockFontColor* ABlock) override;
    bool OnFontSize(TZOLTextLayoutBlockFontSize* ABlock) override;
    bool OnFontStyle(TZOLTextLayoutBlockFontStyle* ABlock) override;
    bool OnHyperlink(TZOLTextLayoutBlockHyperlink* ABlock) override;
    bool OnLineBreak(TZOLTextLayoutBlockLineBreak* ABlock) override;
    bool OnSpace(TZOLTextLayoutBlockSpace* ABlock) override;
    bool OnSpan(TZOLTextLayoutBlockSpan* ABlock) override;
    bool OnText(TZOLTextLayoutBlockText* ABlock) override;
    void FontChanged(TObject* Sender) override;

private:
    struct TRtlRange
    {
        Integer Start;
        Integer Finish;
    };

    void AddBlock(TZOLTextLayoutBlock* ABlock);
    void AddRtlBookkeeping(TZOLTextLayoutBlockText* ABlock);
    void StartRow(const Char* APositionInText);
    // Adds the row to the layout, or drops it below the height; whether it was kept. No row is current
    // afterwards.
    bool CompleteRow();
    void MirrorRtlRanges();
    void TruncateRow();
    void TruncateVertically();
    void Align();
    // Measures the block when needed, wraps or cuts the row for it and adds it.
    bool PlaceText(TZOLTextLayoutBlockText* ABlock);
    [[nodiscard]] TZOLTextLayoutBlockText* NewEllipsis();
    [[nodiscard]] bool IsSpanMeasuring() const noexcept { return FRows == nullptr; }

    bool FCharBreak = false;
    bool FEditControl = false;
    bool FEndEllipsis = false;
    bool FSingleLine = false;
    bool FWordWrap = false;
    Integer FMaxHeight = 0;
    Integer FMaxWidth = 0;
    Integer FBaseline = 0;
    Integer FLineHeight = 0;
    Integer FSpaceWidth = 0;
    TRect FBounds;
    TPoint FOrigin;
    TZOLTextLayoutRow* FRow = nullptr;
    bool FRowTruncated = false;
    bool FInRtlRun = false;
    std::vector<TRtlRange> FRtlRanges;
    TZOLTextLayoutRows* FRows = nullptr;
    TZOLTextLayoutBlockText* FEllipsis = nullptr;
};

// ---- Renders ----

// What the calculator measures with and the painters draw with.
class TZOLTextLayoutRender : public TObject
{
    RTL_CLASS(TZOLTextLayoutRender, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TCanvas*>;

    // A render of the same class on the bitmap's canvas; owned by the caller.
    [[nodiscard]] virtual TZOLTextLayoutRender* CreateCompatibleRender(TZOLDib* ADib) = 0;
    // Blends the bitmap into R (stretched when the sizes differ).
    virtual void DrawImage(TZOLDib* ADib, const TRect& R) = 0;
    // The visible characters at (X, Y) with their measured advances.
    virtual void DrawText(TZOLTextLayoutBlockText* ABlock, Integer X, Integer Y) = 0;
    // The font's underline across R.
    virtual void DrawUnderline(const TRect& R) = 0;
    virtual void FillBackground(const TRect& R) = 0;
    // Draws what the render has held back; the painters call it when their walk ends.
    virtual void Flush() {}
    // False when nothing can be drawn or the clip cannot be read.
    [[nodiscard]] virtual bool GetClipBox(TRect& R) = 0;
    // The ascent, the line height and the width of a space of the current font.
    virtual void GetMetrics(Integer& ABaseline, Integer& ALineHeight, Integer& ASpaceWidth) = 0;
    // Every character's advance, the width and the height of the block's text.
    virtual void Measure(TZOLTextLayoutBlockText* ABlock) = 0;
    // Drops characters from the end, at least one (never half a surrogate pair), until the width is at
    // most AMaxWidth.
    virtual void Shrink(TZOLTextLayoutBlockText* ABlock, Integer AMaxWidth);
    // clNone and clDefault fill nothing.
    virtual void SetFill(TColor AColor) = 0;
    virtual void SetFont(TFont* AFont) = 0;

    // These work on the measured widths alone. The character boundary nearest AOffset (never inside a
    // surrogate pair): its address, and AOffset becomes its x offset in the block.
    [[nodiscard]] static const Char* HitTest(TZOLTextLayoutBlockText* ABlock, Integer& AOffset);
    // The block's bounds narrowed to character AIndex (empty at its right edge for the low half of a
    // surrogate pair, and at the end past the measured characters); the whole bounds of another block
    // or one not measured.
    [[nodiscard]] static TRect GetCharBounds(TZOLTextLayoutBlock* ABlock, Integer AIndex);
};

using TZOLTextLayoutRenderClass = TClassOf<TZOLTextLayoutRender>;

// Measures and draws with the text calls on a canvas.
class TZOLTextLayoutCanvasRender : public TZOLTextLayoutRender
{
    RTL_CLASS(TZOLTextLayoutCanvasRender, TZOLTextLayoutRender)
public:
    explicit TZOLTextLayoutCanvasRender(TCanvas* ACanvas) : FCanvas(ACanvas) {}

    [[nodiscard]] TZOLTextLayoutRender* CreateCompatibleRender(TZOLDib* ADib) override;
    void DrawImage(TZOLDib* ADib, const TRect& R) override;
    void DrawText(TZOLTextLayoutBlockText* ABlock, Integer X, Integer Y) override;
    void DrawUnderline(const TRect& R) override;
    void FillBackground(const TRect& R) override;
    [[nodiscard]] bool GetClipBox(TRect& R) override;
    void GetMetrics(Integer& ABaseline, Integer& ALineHeight, Integer& ASpaceWidth) override;
    void Measure(TZOLTextLayoutBlockText* ABlock) override;
    void SetFill(TColor AColor) override;
    void SetFont(TFont* AFont) override;

    [[nodiscard]] TCanvas* Canvas() const noexcept { return FCanvas; }

protected:
    TCanvas* FCanvas;
};

// Keeps the alpha of 32-bit targets: text, underlines and fills are blended. Texts and underlines in one
// font are held back and drawn together (see DrawText32Runs) until the font changes, something else is
// drawn over them or Flush.
class TZOLTextLayoutCanvasRender32 final : public TZOLTextLayoutCanvasRender
{
    RTL_CLASS(TZOLTextLayoutCanvasRender32, TZOLTextLayoutCanvasRender)
public:
    using TZOLTextLayoutCanvasRender::TZOLTextLayoutCanvasRender;

    void DrawImage(TZOLDib* ADib, const TRect& R) override;
    void DrawText(TZOLTextLayoutBlockText* ABlock, Integer X, Integer Y) override;
    void DrawUnderline(const TRect& R) override;
    void FillBackground(const TRect& R) override;
    void Flush() override;
    // Kept by the render: the canvas's brush stays as it is (it fills until the first fill is set).
    void SetFill(TColor AColor) override;
    // Takes the font's colour and alpha; its shadow is not drawn here (shadows are drawn apart).
    void SetFont(TFont* AFont) override;

private:
    // Holds the run back, drawing the held ones first when its cell overlaps one of them.
    void Hold(UnicodeStringView AText, const TRect& ACell);
    [[nodiscard]] bool OverlapsHeld(const TRect& R) const;

    std::optional<TColor> FFill;
    bool FHasFont = false;
    Byte FColorAlpha = 255;
    TAlphaColor FColor = claNone;
    std::vector<TZOLText32Run> FHeld;
    TRect FHeldArea;
};

// ---- Painting and hit testing ----

// Draws the backgrounds, the content or both of the rows it walks.
class TZOLTextLayoutPainter : public TZOLTextLayoutVisualExporter
{
    RTL_CLASS(TZOLTextLayoutPainter, TZOLTextLayoutVisualExporter)
public:
    TZOLTextLayoutPainter(TZOLTextLayout* AOwner, TZOLTextLayoutRender* ARender)
        : TZOLTextLayoutPainter(AOwner, ARender, true, true)
    {}
    TZOLTextLayoutPainter(TZOLTextLayout* AOwner, TZOLTextLayoutRender* ARender, bool ADrawBackground,
                          bool ADrawContent);
    void AfterConstruction() override;
    // Flushes the render.
    void BeforeDestruction() override;

    bool OnFillColor(TZOLTextLayoutBlockFillColor* ABlock) override;
    bool OnFontColor(TZOLTextLayoutBlockFontColor* ABlock) override;
    bool OnHyperlink(TZOLTextLayoutBlockHyperlink* ABlock) override;
    bool OnSpace(TZOLTextLayoutBlockSpace* ABlock) override;
    bool OnText(TZOLTextLayoutBlockText* ABlock) override;

    virtual void UpdateTextColor();

private:
    TRect FClipBox;
    TColor FDefaultTextColor = clDefault;
    bool FDrawBackground;
    bool FDrawContent;
    bool FHasFill = false;
    TZOLTextLayoutValueStack<TColor> FFillColors;
    TZOLTextLayoutValueStack<TColor> FTextColors;
};

// Draws the text's shadow into a buffer of its own, which is blurred, coloured and drawn onto the target
// when the painter is freed.
class TZOLTextLayoutShadowPainter final : public TZOLTextLayoutVisualExporter
{
    RTL_CLASS(TZOLTextLayoutShadowPainter, TZOLTextLayoutVisualExporter)
public:
    // The layout's font must be a TZOLFont.
    TZOLTextLayoutShadowPainter(TZOLTextLayout* AOwner, TZOLTextLayoutRender* ARender);
    ~TZOLTextLayoutShadowPainter() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    bool OnText(TZOLTextLayoutBlockText* ABlock) override;

private:
    struct TBuffer
    {
        TPoint Origin;
        std::unique_ptr<TZOLDib> Dib;
        std::unique_ptr<TZOLTextLayoutRender> Render;
    };
    // The buffer covering the visible rows and their shadow, with a render on it.
    static TBuffer CreateBuffer(TZOLTextLayout* AOwner, TZOLTextLayoutRender* ARender);

    TZOLTextLayoutShadowPainter(TZOLTextLayout* AOwner, TZOLTextLayoutRender* ATargetRender, TBuffer ABuffer);

    std::unique_ptr<TZOLDib> FBuffer;
    TPoint FBufferOrigin;
    std::unique_ptr<TZOLTextLayoutRender> FBufferRender;
    TZOLFontShadow* FShadow;
    std::vector<TPoint> FShadowOffsets;
    TZOLTextLayoutRender* FTargetRender;
};

// What lies under a point: the block, the character position, the links open there and the row.
class TZOLTextLayoutHitTest final : public TZOLTextLayoutExporter
{
    RTL_CLASS(TZOLTextLayoutHitTest, TZOLTextLayoutExporter)
public:
    using TZOLTextLayoutExporter::TZOLTextLayoutExporter;

    // With ASnapToNearest a point off the blocks gives the nearest position: the start of the text above
    // it, the end below it, the start or the end of the row beside it.
    void Calculate(const TPoint& APoint, bool ASnapToNearest);

    bool OnHyperlink(TZOLTextLayoutBlockHyperlink* ABlock) override;
    bool OnSpace(TZOLTextLayoutBlockSpace* ABlock) override;
    bool OnSpan(TZOLTextLayoutBlockSpan* ABlock) override;
    bool OnText(TZOLTextLayoutBlockText* ABlock) override;

    // The innermost link open at the point, or nullptr.
    [[nodiscard]] TZOLTextLayoutBlockHyperlink* GetHyperlink() const;
    // The text of the hit row; empty without one.
    [[nodiscard]] UnicodeString GetRowText();
    // The row of the hit block, -1 when none.
    [[nodiscard]] Integer GetRowIndex();

    [[nodiscard]] TZOLTextLayoutBlock* HitObject() const noexcept { return FHitObject; }
    [[nodiscard]] TZOLTextLayoutBlockSpan* HitSpan() const noexcept { return FHitSpan; }
    [[nodiscard]] const TPoint& HitPoint() const noexcept { return FHitPoint; }
    [[nodiscard]] const Char* PositionInText() const noexcept { return FPositionInText; }
    [[nodiscard]] Integer CharIndex() const noexcept { return FCharIndex; }
    [[nodiscard]] bool IsRowEnd() const noexcept { return FIsRowEnd; }

private:
    void SetResult(TZOLTextLayoutBlock* ABlock, const Char* APosition);
    void SnapToRows();
    [[nodiscard]] static const Char* FirstHidden(const TZOLTextLayoutRow* ARow);

    TZOLTextLayoutBlock* FHitObject = nullptr;
    TZOLTextLayoutBlockSpan* FHitSpan = nullptr;
    std::vector<TZOLTextLayoutBlockHyperlink*> FHyperlinks;
    TPoint FHitPoint;
    const Char* FPositionInText = nullptr;
    Integer FCharIndex = -1;
    bool FIsRowEnd = false;
    Integer FRowIndex = -1;
    bool FRowIndexKnown = false;
};

// ---- The layout ----

class TZOLTextLayout : public TObject
{
    RTL_CLASS(TZOLTextLayout, TObject)
public:
    // AFont is not owned; a TZOLFont's shadow is taken into account.
    explicit TZOLTextLayout(TFont* AFont);
    ~TZOLTextLayout() override;

    // Text
    // Replaces the text and its blocks.
    void SetText(const UnicodeString& AText, const TZOLTextImportSettings& ASettings);
    // Replaces ALength characters from AStart (both clamped to the text) and imports again only the
    // blocks around the change. Raises EInvalidOperation "<class>: bad indexes in ReplaceText" when a
    // block found is not in the list.
    void ReplaceText(Integer AStart, Integer ALength, const UnicodeString& AText,
                     const TZOLTextImportSettings& ASettings);
    // The block list walked with a new exporter of that class.
    [[nodiscard]] UnicodeString ToStringEx(TZOLPlainTextExporterClass AExporterClass);
    // Empty while dirty, else the rows' texts, each ended by CR LF but the last.
    [[nodiscard]] UnicodeString ToString() const override;

    // Geometry and options; each setter makes the layout dirty only when the value changes.
    void SetBounds(const TRect& AValue);
    void SetHorzAlignment(TAlignment AValue);
    void SetVertAlignment(TVerticalAlignment AValue);
    void SetOptions(TZOLTextLayoutOptions AValue);
    void SetOption(TZOLTextLayoutOptions AOptions, bool AEnabled);

    // Calculation: only while dirty.
    void Calculate(TCanvas* ACanvas);
    void CalculateCore(TZOLTextLayoutRender* ARender);
    // Every block is measured again at the next calculation.
    void FlushCalculatedValues();
    // These raise EInvalidOperation "<class> is not yet calculated" while dirty.
    [[nodiscard]] Integer GetRowCount() const;
    // With a TZOLFont, grown by the shadow's extents.
    [[nodiscard]] TSize MeasureSize() const;
    [[nodiscard]] Integer FindRowIndex(TZOLTextLayoutBlock* ABlock) const;
    // The block holding character AIndex, among the rows' blocks or in the block list.
    [[nodiscard]] bool FindBlock(Integer AIndex, TZOLTextLayoutBlock*& ABlock, bool AInRows) const;
    [[nodiscard]] bool FindCharBounds(Integer AIndex, TRect& ARect) const;

    // Drawing: clipped to Bounds unless tloNoClip.
    void Draw(TCanvas* ACanvas);
    // Nothing when nothing of AClipRect is visible.
    void Draw(TCanvas* ACanvas, const TRect& AClipRect);
    // Everything moved by AOrigin.
    void DrawTo(TCanvas* ACanvas, const TRect& AClipRect, const TPoint& AOrigin);
    // Calculates on ARender and paints the rows.
    virtual void DrawCore(TZOLTextLayoutRender* ARender);
    // The innermost link at the point.
    [[nodiscard]] bool FindHyperlink(const TPoint& APoint, TZOLTextLayoutBlockHyperlink*& AHyperlink);

    [[nodiscard]] virtual TColor GetDefaultHyperlinkColor() const;
    [[nodiscard]] virtual TZOLTextLayoutRenderClass GetDefaultRender() const;
    [[nodiscard]] virtual TColor GetDefaultTextColor() const;

    [[nodiscard]] TZOLTextLayoutBlockList* Blocks() const noexcept { return FBlocks; }
    [[nodiscard]] TZOLTextLayoutRows* Layout() const noexcept { return FLayout; }
    [[nodiscard]] const TRect& Bounds() const noexcept { return FBounds; }
    [[nodiscard]] TFont* Font() const noexcept { return FFont; }
    // The font as a TZOLFont, or nullptr.
    [[nodiscard]] TZOLFont* ShadowFont() const noexcept;
    [[nodiscard]] TAlignment HorzAlignment() const noexcept { return FHorzAlignment; }
    [[nodiscard]] TVerticalAlignment VertAlignment() const noexcept { return FVertAlignment; }
    [[nodiscard]] TZOLTextLayoutOptions Options() const noexcept { return FOptions; }
    // The font's pixels per inch at creation: [size] points become pixel heights with it.
    [[nodiscard]] Integer TargetDPI() const noexcept { return FTargetDPI; }
    [[nodiscard]] const UnicodeString& Text() const noexcept { return *FText; }
    [[nodiscard]] bool IsDirty() const noexcept { return FIsDirty; }
    // The last calculation dropped text (rows below the height, text cut by an ellipsis).
    [[nodiscard]] bool IsTruncated() const noexcept { return FIsTruncated; }

private:
    friend class TZOLTextLayoutCalculator;

    template <class T> void Change(T& AField, const T& AValue);
    void CheckCalculated() const;
    void ClearRows();

    TRect FBounds;
    TFont* FFont;
    TZOLTextLayoutOptions FOptions;
    TAlignment FHorzAlignment = TAlignment::taLeftJustify;
    Integer FTargetDPI;
    // Blocks point into the string, so a new text is built beside the old one and swapped in whole.
    std::unique_ptr<UnicodeString> FText;
    // What SetText reads texts with, kept for the next text of the same settings.
    std::unique_ptr<TZOLTextImporter::TContext> FImporter;
    TZOLTextLayoutSpares FSpares;
    TVerticalAlignment FVertAlignment = TVerticalAlignment::taAlignTop;
    TZOLTextLayoutBlockList* FBlocks;
    TZOLTextLayoutRows* FLayout;
    bool FIsDirty = false;
    bool FIsTruncated = false;
};

// Measures and draws with the 32-bit render.
class TZOLTextLayout32 : public TZOLTextLayout
{
    RTL_CLASS(TZOLTextLayout32, TZOLTextLayout)
public:
    using TZOLTextLayout::TZOLTextLayout;
    [[nodiscard]] TZOLTextLayoutRenderClass GetDefaultRender() const override;
};

// zoDrawTextLayout options.
inline constexpr Cardinal zoTextLayoutUse32 = 1;
inline constexpr Cardinal zoTextLayoutMarkup = 2;

// Draws or, with DT_CALCRECT, measures a text the way DrawText does with the flags DT_CENTER, DT_RIGHT,
// DT_VCENTER, DT_BOTTOM, DT_WORDBREAK, DT_SINGLELINE, DT_EDITCONTROL, DT_END_ELLIPSIS, DT_NOCLIP,
// DT_NOPREFIX and DT_HIDEPREFIX, in ACanvas's font; DT_CALCRECT sets ARect's size. AOptions:
// zoTextLayoutUse32 draws with the 32-bit render, zoTextLayoutMarkup reads markup.
void zoDrawTextLayout(TCanvas* ACanvas, const UnicodeString& AText, TRect& ARect, Cardinal AFlags,
                      Cardinal AOptions);
