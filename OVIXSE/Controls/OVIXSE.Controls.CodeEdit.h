#pragma once

// The code edit: a source editor over an array of lines, drawn in a monospaced font with a line-number
// gutter, a right edge and the tokens of a highlighter. Positions are (column, line) pairs, both 0-based,
// in UTF-16 units; with eoScrollPastEol the caret may stand beyond a line's end, and typing there pads
// the line with spaces first.
//
// Widths: an ASCII line without tabs is its length times the font's character width; any other line is
// measured by the text engine once and kept until the line is edited.
//
// Display rows: each line is one row, or with WordWrap as many rows as it takes to fit the text area's
// width, broken behind blanks (a word wider than the row breaks at the width). Up, Down, Home, End, the
// mouse, painting and scrolling go by rows; with word wrap there is no horizontal scrolling and no room
// past a line's end. A caret at a wrap point shows at the start of the next row, or at the end of the
// row before when CaretAtRowEnd (End there, a click behind that row's text).
//
// Tabs: Tab fills the gap to the next tab stop with a tab, or with spaces under eoTabsToSpaces. With
// eoSmartTabs it goes instead to the column of the next word start on the nearest line above that holds
// text, when that line has one right of the caret; the gap is then tabs as far as the stops reach and
// spaces for the rest (spaces only under eoTabsToSpaces). With eoSmartTabDelete, Backspace in a line's
// leading blanks goes back to the indentation of the nearest line above that holds text and is indented
// less (column 0 when none is), replacing a tab it cuts into by spaces. Columns here are character cells:
// a tab reaches the next stop. Each is one undoable change.
//
// Highlighting: the highlighter's range state is kept at every line start, scanned lazily up to the last
// line drawn; an edit re-scans from its first line until a line starts in the state it had before.
//
// Undo: every change is a command of the edit's history; with eoGroupUndo consecutive typing, and
// consecutive deletions by one key, merge into one step. BeginUndoBlock/EndUndoBlock make one step of
// what happens between them. Changes through Lines are loading, not editing: they empty the history and
// do not fire OnChange. GUI thread only.

#include "OVIXSE.Controls.CodeEdit.Highlighter.h"

#include "ZOL.UI.CompoundControl.DragAndDrop.h"
#include "ZOL.UI.CompoundControl.ScrollBars.h"
#include "ZOL.UI.CompoundControl.h"
#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UndoRedo.h"

#include <compare>
#include <memory>
#include <vector>

class TEncoding;
class TStream;
class TSynEditSubClass;
class TSynMemo;
class TZOLTimer;

RTL_ENUM(TSynEditorOption, eoAutoIndent, eoDragDropEditing, eoEnhanceEndKey, eoGroupUndo, eoScrollPastEol,
         eoShowScrollHint, eoSmartTabDelete, eoSmartTabs, eoTabIndent, eoTabsToSpaces);
using TSynEditorOptions = TSet<TSynEditorOption>;

// Change flags of the edit's engine, beside the framework's.
inline constexpr TZOLCompoundControlChanges secnCaret = 16;
inline constexpr TZOLCompoundControlChanges secnText = 32;

struct TBufferCoord
{
    Integer Char = 0;
    Integer Line = 0;
    // Line first, then column.
    auto operator<=>(const TBufferCoord& Other) const
    {
        return Line != Other.Line ? Line <=> Other.Line : Char <=> Other.Char;
    }
    bool operator==(const TBufferCoord&) const = default;
};

// One display row: the columns [Start, End) of a line.
struct TSynDisplayRow
{
    Integer Line = 0;
    Integer Start = 0;
    Integer End = 0;
    // The row ends its line (else End is the start of the next row).
    bool Last = true;
};

// ---- Lines ----

// The edit's lines. Writes are loading: they empty the history and leave OnChange alone. There is always
// at least one line: the empty text is one empty line, and adding to it fills that line.
class TSynEditLines final : public TPersistent
{
    RTL_CLASS(TSynEditLines, TPersistent)
public:
    explicit TSynEditLines(TSynEditSubClass* AOwner) : FOwner(AOwner) {}

    [[nodiscard]] Integer Count() const;
    // EListError outside the lines.
    [[nodiscard]] const UnicodeString& Get(Integer AIndex) const;
    void Put(Integer AIndex, const UnicodeString& S);
    // EListError outside 0..Count.
    void Insert(Integer AIndex, const UnicodeString& S);
    void Add(const UnicodeString& S) { Insert(Count(), S); }
    void Delete(Integer AIndex);
    void Clear() { SetText({}); }
    // The lines joined by CR LF, without a break after the last one.
    [[nodiscard]] UnicodeString GetText() const;
    // CR LF, LF and CR break lines.
    void SetText(const UnicodeString& AText);
    // Other lines, a string list; else as a persistent assigns.
    void Assign(TPersistent* Source) override;

    // Files and streams: a UTF-8 or UTF-16 byte-order mark decides, else text that is valid UTF-8 is
    // read as UTF-8, else in the system ANSI code page. Saving writes UTF-8 without a mark. The file
    // forms answer false for a file that cannot be opened or written.
    void LoadFromStream(TStream* AStream);
    bool LoadFromFile(const UnicodeString& AFileName);
    void SaveToStream(TStream* AStream) const;
    bool SaveToFile(const UnicodeString& AFileName) const;

private:
    void CheckIndex(Integer AIndex, Integer ACount) const;

    TSynEditSubClass* FOwner;
};

// ---- Gutter ----

// The line numbers at the left, in their own font.
class TSynGutter final : public TPersistent
{
    RTL_CLASS(TSynGutter, TPersistent)
public:
    explicit TSynGutter(TSynEditSubClass* AOwner);
    ~TSynGutter() override;
    void Assign(TPersistent* Source) override;

    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The fewest digits the numbers get room for.
    [[nodiscard]] Integer DigitCount() const { return FDigitCount; }
    void SetDigitCount(Integer Value);
    [[nodiscard]] TFont* Font() const { return FFont; }
    void SetFont(TFont* Value);
    [[nodiscard]] bool ShowLineNumbers() const { return FShowLineNumbers; }
    void SetShowLineNumbers(bool Value);
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    // Pixels: room for the numbers of ALineCount lines and the margins; 0 when hidden.
    [[nodiscard]] Integer CalculateWidth(Integer ALineCount) const;

private:
    void Changed(TObject* = nullptr);

    TSynEditSubClass* FOwner;
    TColor FColor = clBtnFace;
    Integer FDigitCount = 4;
    TFont* FFont;
    bool FShowLineNumbers = true;
    bool FVisible = true;
};

// ---- Plug-ins ----

// Sees the edit's keys before the edit does; a plug-in that takes a key sets it to 0. Plug-ins are not
// owned: each removes itself before it goes.
class TSynEditPlugin : public TObject
{
    RTL_CLASS(TSynEditPlugin, TObject)
public:
    TSynEditPlugin() = default;

    virtual void KeyDown(Word&, TShiftState) {}
    virtual void KeyChar(Char&) {}
    // After a typed character went into the text.
    virtual void AfterKeyChar(Char) {}
    // The caret moved or the text changed by other means than the plug-in's own.
    virtual void CaretMoved() {}
    // Keys the form would take (Escape, Tab, Enter) that the plug-in wants now.
    [[nodiscard]] virtual bool WantKey(Word) { return false; }
};

// ---- The view ----

class TSynEditViewInfo final : public TZOLCompoundControlScrollContainerViewInfo
{
    RTL_CLASS(TSynEditViewInfo, TZOLCompoundControlScrollContainerViewInfo)
public:
    using TZOLCompoundControlScrollContainerViewInfo::TZOLCompoundControlScrollContainerViewInfo;

    [[nodiscard]] Integer GutterWidth() const { return FGutterWidth; }
    // With word wrap: the pixels a row may take.
    [[nodiscard]] Integer WrapWidth() const;
    // Client coordinates of the text area (right of the gutter).
    [[nodiscard]] TRect TextArea() const;
    // Where column 0 of line 0 is drawn, in client coordinates.
    [[nodiscard]] TPoint TextOrigin() const;
    // The first row shown.
    [[nodiscard]] Integer TopLine() const;
    // Whole rows in the text area.
    [[nodiscard]] Integer LinesInWindow() const;
    // The smallest scroll that shows the caret.
    void MakeCaretVisible();
    [[nodiscard]] bool CaretVisible() const { return FCaretVisible; }
    void SetCaretVisible(bool Value);
    // Client coordinates of the caret's bar.
    [[nodiscard]] TRect CaretRect() const;
    // The edit's font changed: the fonts of the token styles are made again.
    void FontChanged();

protected:
    bool GetScrollInfo(TScrollBarKind Kind, TZOLScrollInfo& Info) override;
    void CalculateContentLayout() override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDrawCells(TCanvas* Canvas) override;

private:
    [[nodiscard]] TSynEditSubClass* Edit() const;
    // The edit's font in a style, made on first use.
    [[nodiscard]] HFONT StyleFont(TFontStyles AStyle);
    void DrawGutter(TCanvas* Canvas, Integer AFirst, Integer ALast);
    void DrawLine(TCanvas* Canvas, Integer ALine, Integer AY);
    void DrawSelection(TCanvas* Canvas, Integer ALine, Integer AY);
    // The line's tokens within the columns [AFrom, ATo) in their styles, each row at its place below AY;
    // their own colours with AOwnColors, else ATextColor.
    void DrawTokens(TCanvas* Canvas, Integer ALine, Integer AY, TColor ATextColor, bool AOwnColors,
                    Integer AFrom, Integer ATo);
    // The characters from column AStart, all in one row whose column 0 is AX0.
    void DrawRun(HDC DC, Integer ALine, Integer AStart, UnicodeStringView S, Integer AX0, Integer AY);

    bool FCaretVisible = false;
    Integer FGutterWidth = 0;
    std::unique_ptr<TFont> FStyleFonts[16];
};

// ---- The engine ----

class TSynEditSubClass final
    : public TImplements<TZOLCompoundControlSubClass, IZOLDraggableObject, IZOLEditActions>
{
    RTL_CLASS(TSynEditSubClass, TZOLCompoundControlSubClass)
public:
    explicit TSynEditSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    ~TSynEditSubClass() override;

    // Parts
    [[nodiscard]] TSynEditLines* Lines() const { return FLinesObject; }
    [[nodiscard]] TSynGutter* Gutter() const { return FGutter; }
    [[nodiscard]] TZOLCustomHistoryManager* History() const { return FHistory; }
    [[nodiscard]] TSynEditViewInfo* View() const { return static_cast<TSynEditViewInfo*>(ViewInfo()); }
    [[nodiscard]] TSynCustomHighlighter* Highlighter() const { return FHighlighter; }
    void SetHighlighter(TSynCustomHighlighter* Value);

    // Text
    [[nodiscard]] Integer LineCount() const { return Integer(FLines.size()); }
    [[nodiscard]] const UnicodeString& Line(Integer AIndex) const { return FLines[AIndex].Text; }
    [[nodiscard]] UnicodeString Text() const { return FLinesObject->GetText(); }
    // As Lines: loading, no edit.
    void SetText(const UnicodeString& Value) { FLinesObject->SetText(Value); }

    // Caret and selection
    [[nodiscard]] TBufferCoord CaretXY() const { return FCaret; }
    // Without selection; clamped to the lines (and to the line's end without eoScrollPastEol).
    void SetCaretXY(TBufferCoord Value);
    // The caret stands at a wrap point and shows at the end of the row before.
    [[nodiscard]] bool CaretAtRowEnd() const { return FCaretAtRowEnd; }
    [[nodiscard]] TBufferCoord Anchor() const { return FAnchor; }
    // The selection from AAnchor to ACaret, both clamped.
    void SetSelection(TBufferCoord AAnchor, TBufferCoord ACaret);
    [[nodiscard]] TBufferCoord BlockBegin() const { return std::min(FAnchor, FCaret); }
    [[nodiscard]] TBufferCoord BlockEnd() const { return std::max(FAnchor, FCaret); }
    [[nodiscard]] bool SelAvail() const { return FAnchor != FCaret; }
    [[nodiscard]] UnicodeString SelText() const { return TextRange(BlockBegin(), BlockEnd()); }
    // Replaces the selection as one undoable change; the caret goes behind the new text.
    void SetSelText(const UnicodeString& Value);
    // Character positions in Text (line breaks count 2).
    [[nodiscard]] Integer SelStart() const { return RowColToCharIndex(BlockBegin()); }
    [[nodiscard]] Integer SelLength() const { return RowColToCharIndex(BlockEnd()) - SelStart(); }
    void SetSelStart(Integer Value);
    void SetSelLength(Integer Value);
    [[nodiscard]] Integer RowColToCharIndex(TBufferCoord P) const;
    [[nodiscard]] TBufferCoord CharIndexToRowCol(Integer AIndex) const;
    // The text between two positions, clamped to the lines' ends.
    [[nodiscard]] UnicodeString TextRange(TBufferCoord AFrom, TBufferCoord ATo) const;
    // The start of the identifier that ends at the caret (the caret itself when none does).
    [[nodiscard]] TBufferCoord WordStartBeforeCaret() const;
    [[nodiscard]] bool IsIdentChar(Char C) const;

    // Editing: each call is one undoable change; a plug-in's change keeps the caret's plug-ins quiet.
    void ReplaceRange(TBufferCoord AFrom, TBufferCoord ATo, const UnicodeString& AText);
    void BeginUndoBlock() { FHistory->BeginAction(); }
    void EndUndoBlock() { FHistory->EndAction(); }
    void Undo() { FHistory->Undo(1); }
    void Redo() { FHistory->Redo(1); }
    [[nodiscard]] bool CanUndo() const { return FHistory->CanUndo(); }
    [[nodiscard]] bool CanRedo() const { return FHistory->RedoStack()->Count() > 0; }
    [[nodiscard]] bool CanPaste();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    // Options
    [[nodiscard]] TSynEditorOptions Options() const { return FOptions; }
    void SetOptions(TSynEditorOptions Value);
    [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // The column of the right edge line; 0 or less: none.
    [[nodiscard]] Integer RightEdge() const { return FRightEdge; }
    void SetRightEdge(Integer Value);
    [[nodiscard]] TColor RightEdgeColor() const { return FRightEdgeColor; }
    void SetRightEdgeColor(TColor Value);
    [[nodiscard]] Integer TabWidth() const { return FTabWidth; }
    void SetTabWidth(Integer Value);
    [[nodiscard]] bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // Tab and Shift+Tab go to the edit, not to the form's focus order.
    [[nodiscard]] bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value) { FWantTabs = Value; }

    // Metrics (pixels)
    [[nodiscard]] Integer CharWidth();
    [[nodiscard]] Integer LineHeight();
    // The x of a column within its line, from the line's start.
    [[nodiscard]] Integer ColumnToX(Integer ALine, Integer AColumn);
    // The column nearest to x (from the line's start), past the end with eoScrollPastEol.
    [[nodiscard]] Integer XToColumn(Integer ALine, Integer AX);
    [[nodiscard]] Integer LineWidth(Integer ALine);
    // Client coordinates of a position's top left (at the end of the row before with AAtRowEnd), and
    // back; AAtRowEnd tells a point behind a wrapped row's text.
    [[nodiscard]] TPoint RowColumnToPixels(TBufferCoord P, bool AAtRowEnd = false);
    [[nodiscard]] TBufferCoord PixelsToRowColumn(TPoint P, bool* AAtRowEnd = nullptr);
    // In display rows.
    [[nodiscard]] Integer TopLine() const { return View()->TopLine(); }
    void SetTopLine(Integer Value);

    // Display rows (the lines themselves without word wrap)
    [[nodiscard]] Integer RowCount();
    [[nodiscard]] Integer LineToRow(Integer ALine);
    [[nodiscard]] Integer RowToLine(Integer ARow);
    // The row that shows P; a wrap point with AAtRowEnd is the end of the row before.
    [[nodiscard]] Integer PositionToRow(TBufferCoord P, bool AAtRowEnd = false);
    [[nodiscard]] TSynDisplayRow Row(Integer ARow);
    // The columns where the line's second and later rows start; empty without word wrap.
    [[nodiscard]] const std::vector<Integer>& WrapPoints(Integer ALine);

    // Highlighting
    // The range state at a line's start, scanning up to it first.
    [[nodiscard]] TSynHighlighterRange RangeAt(Integer ALine);
    // How many lines the last re-scan after an edit went through.
    [[nodiscard]] Integer LastScanCount() const { return FLastScanCount; }

    // Plug-ins (not owned)
    void AddPlugin(TSynEditPlugin* APlugin);
    void RemovePlugin(TSynEditPlugin* APlugin);

    // Interfaces
    [[nodiscard]] bool CanExecute(TZOLEditAction Action) override;
    void Execute(TZOLEditAction Action) override;
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

    // Overrides of the engine
    void FocusChanged() override;
    void ResourceChanged() override;
    [[nodiscard]] TZOLCompoundControlChanges GetFullRefreshChanges() override
    {
        return cccnContent | cccnLayout | cccnStruct;
    }
    void ScrollHorizontally(TScrollCode Code) override;
    void ScrollVertically(TScrollCode Code) override;
    [[nodiscard]] bool WantSpecialKey(Word Key, TShiftState Shift) override;

    // The position under the last hit test; Line -1 outside the text area.
    [[nodiscard]] TBufferCoord HitCoord() const { return FHitCoord; }
    void SetHitCoord(TBufferCoord Value, bool AAtRowEnd = false)
    {
        FHitCoord = Value;
        FHitAtRowEnd = AAtRowEnd;
    }
    // Where dragged text would go while it is dragged; Line -1 otherwise.
    [[nodiscard]] TBufferCoord DropCaret() const { return FDropCaret; }
    // Fonts and metrics changed: widths measured anew.
    void FontChanged();

    // After each user change of the text, once per change processing.
    TNotifyEvent OnChange;

protected:
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* CreateViewInfo() override;
    void ProcessChanges(TZOLCompoundControlChanges Changes) override;
    void ProcessKeyDown(Word& Key, TShiftState Shift) override;
    void ProcessKeyChar(Char& Key) override;
    void ProcessContextPopup(bool& Handled) override;
    void ProcessMouseDown(TMouseButton Button, TShiftState Shift) override;
    void ProcessMouseClick(TShiftState Shift) override;
    void ProcessMouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift) override;

private:
    friend class TSynEditLines;
    friend class TSynEditUndoCommand;
    friend class TSynEditDragObject;
    friend class TSynEditViewInfo;

    struct TLine
    {
        UnicodeString Text;
        TSynHighlighterRange Range = 0;
        // The x after each unit, for lines that are not plain ASCII; empty until measured.
        std::vector<Integer> Extents;
        // The starts of the second and later rows, for WrapWidth (-1: not wrapped).
        std::vector<Integer> WrapPoints;
        Integer WrapWidth = -1;
        bool Measured = false;
        // The text changed: widths and rows are found again.
        void Reset()
        {
            Measured = false;
            Extents.clear();
            WrapWidth = -1;
        }
    };

    // The low-level replacement that commands run: no history, no events but the change flags.
    // Answers the end of the inserted text.
    TBufferCoord DoReplace(TBufferCoord AFrom, TBufferCoord ATo, const UnicodeString& AText);
    // Lines [AFirst, AFirst + ACount) were replaced by ANewCount lines.
    void LinesReplaced(Integer AFirst, Integer ACount, Integer ANewCount);
    // Loading through Lines.
    void LinesLoaded();
    void ScanFrom(Integer AFirst, Integer ALastChanged);
    void ScanUpTo(Integer ALine);
    [[nodiscard]] bool NeedsMeasuring(const UnicodeString& S) const;
    void Measure(TLine& ALine);
    // Positions past a line's end are allowed.
    [[nodiscard]] bool VirtualSpace() const;
    // The line's wrap points for the view's wrap width.
    void Wrap(Integer ALine);
    // Every line wrapped and FRowFirst counted, after any change of the lines or the width.
    void UpdateRows();
    [[nodiscard]] bool IsWrapPoint(TBufferCoord P);
    [[nodiscard]] TBufferCoord Clamp(TBufferCoord P) const;
    [[nodiscard]] TBufferCoord ClampToText(TBufferCoord P) const;
    void Select(TBufferCoord AAnchor, TBufferCoord ACaret, bool AKeepColumn = false, bool AAtRowEnd = false);
    // The change of one key press or command, with its kind for grouping.
    void EditRange(TBufferCoord AFrom, TBufferCoord ATo, const UnicodeString& AText, Byte AKind);

    // Keys
    void MoveCaret(TBufferCoord P, TShiftState Shift, bool AKeepColumn = false, bool AAtRowEnd = false);
    // By display rows.
    void MoveLines(Integer ADelta, TShiftState Shift);
    void MoveHome(TShiftState Shift);
    void MoveEnd(TShiftState Shift);
    [[nodiscard]] TBufferCoord NextChar(TBufferCoord P, bool AForward) const;
    [[nodiscard]] TBufferCoord NextWord(TBufferCoord P, bool AForward) const;
    void DeleteChar(bool AForward, bool AWord);
    void InsertLineBreak();
    void InsertTab();
    // With eoSmartTabs: the cell column of the word start that Tab goes to from AColumn; -1 when none.
    [[nodiscard]] Integer SmartTabColumn(Integer ALine, Integer AColumn) const;
    // With eoSmartTabDelete: the cell column that Backspace at AColumn in leading blanks goes back to.
    [[nodiscard]] Integer OutdentColumn(Integer ALine, Integer AColumn) const;
    // The blanks that fill the cells [AFrom, ATo).
    [[nodiscard]] UnicodeString Blanks(Integer AFrom, Integer ATo) const;
    // Indents (or unindents) every line of the selection by the tab width.
    void IndentLines(bool AIndent);
    void TypeChar(Char C);
    void UpdateCaretTimer();
    void CaretTimerTick(TObject*);
    void HighlighterChanged(TObject*);
    void NotifyCaretMoved();

    TBufferCoord FAnchor;
    TBufferCoord FCaret;
    bool FCaretAtRowEnd = false;
    TBufferCoord FDropCaret{0, -1};
    TZOLTimer* FCaretTimer = nullptr;
    Integer FCharWidth = 0;
    TSynGutter* FGutter;
    TSynCustomHighlighter* FHighlighter = nullptr;
    TBufferCoord FHitCoord{0, -1};
    bool FHitAtRowEnd = false;
    TZOLCustomHistoryManager* FHistory;
    Integer FLastScanCount = 0;
    Integer FLineHeight = 0;
    std::vector<TLine> FLines;
    TSynEditLines* FLinesObject;
    TSynEditorOptions FOptions;
    std::vector<TSynEditPlugin*> FPlugins;
    Integer FPluginChange = 0;
    // The x in its row that Up and Down aim at, in pixels.
    Integer FPreferredX = -1;
    // Lines below this one have no valid range at their start.
    Integer FRangesValid = 0;
    // With word wrap: the first row of each line, and the row count last; valid while FRowsValid.
    std::vector<Integer> FRowFirst;
    bool FRowsValid = false;
    bool FReadOnly = false;
    Integer FRightEdge = 80;
    TColor FRightEdgeColor = clSilver;
    Integer FTabWidth = 8;
    bool FWantTabs = false;
    bool FWordWrap = false;
    // The wrap width the lines were wrapped for; 0 before the first layout.
    Integer FWrapWidth = 0;
};

// One change of the text; undo and redo replace the new text by the old and back. With eoGroupUndo a
// command of the same kind that continues this one merges into it.
class TSynEditUndoCommand final : public TZOLHistoryCommand
{
    RTL_CLASS(TSynEditUndoCommand, TZOLHistoryCommand)
public:
    // Kinds that merge with their own kind.
    static constexpr Byte ukOther = 0, ukTyping = 1, ukBackspace = 2, ukDelete = 3;

    TSynEditUndoCommand(TSynEditSubClass* AOwner, TBufferCoord AFrom, TBufferCoord ATo,
                        const UnicodeString& AText, Byte AKind);

    void Execute(TZOLHistoryCommandAction AAction) override;
    [[nodiscard]] bool Merge(TZOLHistoryCommand* ACommand) override;

private:
    TSynEditSubClass* FOwner;
    TBufferCoord FStart;
    TBufferCoord FOldEnd;
    UnicodeString FOldText;
    UnicodeString FNewText;
    TBufferCoord FNewEnd;
    TBufferCoord FAnchorBefore;
    TBufferCoord FCaretBefore;
    Byte FKind;
};

// Selects while the mouse moves, or, started inside the selection with eoDragDropEditing, moves the
// selected text to where it is dropped (copies it with Ctrl held).
class TSynEditDragObject final : public TZOLCompoundControlDragObject
{
    RTL_CLASS(TSynEditDragObject, TZOLCompoundControlDragObject)
public:
    TSynEditDragObject(TSynEditSubClass* AOwner, bool AMoveText);

    [[nodiscard]] bool DragStart() override { return true; }
    void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) override;
    void DragFinished(bool Canceled) override;

private:
    TSynEditSubClass* FOwner;
    TBufferCoord FAnchor;
    TBufferCoord FDropAt;
    bool FMoveText;
};

// ---- The control ----

class TSynMemo final : public TImplements<TZOLCompoundControl, IZOLTextEdit>
{
    RTL_CLASS(TSynMemo, TZOLCompoundControl)
public:
    // 200 x 150, "Courier New" of 13 pixels in clWindowText on clWindow, a tab stop.
    explicit TSynMemo(TComponent* AOwner);
    void AfterConstruction() override;

    [[nodiscard]] TSynEditSubClass* Editor() const { return static_cast<TSynEditSubClass*>(SubClass()); }

    // Published
    [[nodiscard]] TSynGutter* Gutter() const { return Editor()->Gutter(); }
    void SetGutter(TSynGutter* Value) { Editor()->Gutter()->Assign(Value); }
    [[nodiscard]] TSynCustomHighlighter* Highlighter() const { return Editor()->Highlighter(); }
    void SetHighlighter(TSynCustomHighlighter* Value) { Editor()->SetHighlighter(Value); }
    [[nodiscard]] TSynEditLines* Lines() const { return Editor()->Lines(); }
    void SetLines(TSynEditLines* Value) { Editor()->Lines()->Assign(Value); }
    [[nodiscard]] TSynEditorOptions Options() const { return Editor()->Options(); }
    void SetOptions(TSynEditorOptions Value) { Editor()->SetOptions(Value); }
    [[nodiscard]] Integer RightEdge() const { return Editor()->RightEdge(); }
    void SetRightEdge(Integer Value) { Editor()->SetRightEdge(Value); }
    [[nodiscard]] Integer TabWidth() const { return Editor()->TabWidth(); }
    void SetTabWidth(Integer Value) { Editor()->SetTabWidth(Value); }
    [[nodiscard]] bool WantTabs() const { return Editor()->WantTabs(); }
    void SetWantTabs(bool Value) { Editor()->SetWantTabs(Value); }
    [[nodiscard]] bool WordWrap() const { return Editor()->WordWrap(); }
    void SetWordWrap(bool Value) { Editor()->SetWordWrap(Value); }
    [[nodiscard]] TNotifyEvent OnChange() const { return Editor()->OnChange; }
    void SetOnChange(TNotifyEvent Value) { Editor()->OnChange = Value; }

    // IZOLTextEdit
    [[nodiscard]] bool CanExecute(TZOLEditAction Action) override { return Editor()->CanExecute(Action); }
    void Execute(TZOLEditAction Action) override { Editor()->Execute(Action); }
    [[nodiscard]] Integer GetSelLength() override { return Editor()->SelLength(); }
    [[nodiscard]] Integer GetSelStart() override { return Editor()->SelStart(); }
    [[nodiscard]] UnicodeString GetSelText() override { return Editor()->SelText(); }
    [[nodiscard]] UnicodeString GetText() override { return Editor()->Text(); }
    void SetSelLength(Integer Value) override { Editor()->SetSelLength(Value); }
    void SetSelStart(Integer Value) override { Editor()->SetSelStart(Value); }
    void SetSelText(const UnicodeString& Value) override { Editor()->SetSelText(Value); }
    void SetText(const UnicodeString& Value) override { Editor()->SetText(Value); }

protected:
    [[nodiscard]] TZOLCompoundControlSubClass* CreateSubClass() override;
    void CMFontChanged(TMessage& Message) override;
    void Paint() override;
    void WMGetDlgCode(TMessage& Message) override;
};
