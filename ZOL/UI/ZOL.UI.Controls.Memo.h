#pragma once

// The multi-line text control: a compound control whose engine keeps the whole text in a text layout and
// edits it through the layout's partial re-import, so that it serves as a plain-text editor and, with
// markup import settings, as a formatted viewer with links.
//
// Positions are character indexes 0..Length(Text). A caret at the end of a wrapped row and one at the
// start of the next row are the same position; CaretAtRowEnd tells which of the two is shown.
//
// Undo reaches back only to the moment the memo took the focus: the history is emptied at every focus
// change, and changes made while the memo is not focused are not recorded. GUI thread only.

#include "ZOL.UI.CompoundControl.DragAndDrop.h"
#include "ZOL.UI.CompoundControl.ScrollBars.h"
#include "ZOL.UI.CompoundControl.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UndoRedo.h"

#include "ZOL.Graphics.TextLayout.h"

class TZOLMemoSubClass;
class TZOLStringList;

// Change flags of the memo engine, beside the framework's.
inline constexpr TZOLCompoundControlChanges mccnMakeCaretVisible = 16;
inline constexpr TZOLCompoundControlChanges mccnSelection = 32;
inline constexpr TZOLCompoundControlChanges mccnText = 64;

// ---- Style and text layout ----

// The edit style with the link colour as resource 20.
class TZOLStyleMemo : public TZOLStyleEdit
{
    RTL_CLASS(TZOLStyleMemo, TZOLStyleEdit)
public:
    explicit TZOLStyleMemo(TPersistent* AOwner) : TZOLStyleEdit(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorTextHyperlink() const { return GetColor(20); }

protected:
    void InitializeResources() override;
};

// The engine's text, coloured by the memo style.
class TZOLMemoTextLayout final : public TZOLTextLayout
{
    RTL_CLASS(TZOLMemoTextLayout, TZOLTextLayout)
public:
    // On the host's font; the engine is not owned.
    explicit TZOLMemoTextLayout(TZOLMemoSubClass* AOwner);

    [[nodiscard]] TColor GetDefaultHyperlinkColor() const override;
    [[nodiscard]] TColor GetDefaultTextColor() const override;

private:
    TZOLMemoSubClass* FOwner;
};

// Paints selected text in the style's selected-text colour, whatever the tags and links say.
class TZOLMemoTextSelectionPainter final : public TZOLTextLayoutPainter
{
    RTL_CLASS(TZOLMemoTextSelectionPainter, TZOLTextLayoutPainter)
public:
    TZOLMemoTextSelectionPainter(TZOLTextLayout* AOwner, TZOLTextLayoutRender* ARender, TZOLStyleMemo* AStyle)
        : TZOLTextLayoutPainter(AOwner, ARender, false, true), FStyle(AStyle)
    {}

    void UpdateTextColor() override;

private:
    TZOLStyleMemo* FStyle;
};

// ---- Lines ----

// The calculated rows as a list of strings: it keeps nothing of its own, every read goes to the rows and
// every write replaces the engine's whole text. With word wrap a wrapped paragraph counts as several
// lines; reading the rows of a layout not yet calculated raises the layout's error.
class TZOLMemoLines final : public TPersistent
{
    RTL_CLASS(TZOLMemoLines, TPersistent)
public:
    explicit TZOLMemoLines(TZOLMemoSubClass* AOwner) : FOwner(AOwner) {}

    // The row's characters without its line break; EListError outside the rows.
    [[nodiscard]] UnicodeString Get(Integer AIndex) const;
    [[nodiscard]] Integer Count() const;
    [[nodiscard]] UnicodeString GetText() const;
    void SetText(const UnicodeString& AText);
    void Clear() { SetText({}); }
    // A string list's text; other sources as a persistent assigns them.
    void Assign(TPersistent* ASource) override;
    // EInvalidArgument "Index out of bounds" outside 0..Count.
    void Insert(Integer AIndex, const UnicodeString& S);
    void Add(const UnicodeString& S) { Insert(Count(), S); }
    // Keeps the row's line break.
    void Put(Integer AIndex, const UnicodeString& S);
    // Removes the row's line break too.
    void Delete(Integer AIndex);

private:
    // The row's start and end (with or without its line break) as character indexes.
    void RowRange(Integer AIndex, bool AWithLineBreak, Integer& AStart, Integer& AEnd) const;

    TZOLMemoSubClass* FOwner;
};

// ---- The view ----

class TZOLMemoViewInfo final : public TZOLCompoundControlScrollContainerViewInfo
{
    RTL_CLASS(TZOLMemoViewInfo, TZOLCompoundControlScrollContainerViewInfo)
public:
    explicit TZOLMemoViewInfo(TZOLCompoundControlSubClass* ASubClass);
    ~TZOLMemoViewInfo() override;

    // The caret and the selection follow layout, structure and selection changes.
    void Calculate(const TRect& R, TZOLCompoundControlChanges Changes) override;

    // Layout coordinates: X the caret's left, Y its vertical centre. Up, Down and the page keys aim here.
    [[nodiscard]] TPoint CaretPoint() const { return FCaretPoint; }
    void SetCaretPoint(TPoint Value) { FCaretPoint = Value; }
    // Layout coordinates; empty when no caret position could be placed.
    [[nodiscard]] const TRect& CaretRect() const { return FCaretRect; }
    [[nodiscard]] bool CaretVisible() const { return FCaretVisible; }
    void SetCaretVisible(bool Value);
    // Layout coordinates.
    [[nodiscard]] TZOLRegion* SelectionRegion() const { return FSelectionRegion; }
    // Where layout coordinate (0, 0) is drawn.
    [[nodiscard]] TPoint ContentOrigin() const;
    // The smallest scroll that shows R (client coordinates).
    void MakeVisible(const TRect& R);

protected:
    bool GetScrollInfo(TScrollBarKind Kind, TZOLScrollInfo& Info) override;
    void CalculateContentLayout() override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDrawCells(TCanvas* Canvas) override;

private:
    [[nodiscard]] TZOLMemoSubClass* Memo() const;
    void CalculateCaret();
    void CalculateSelection();
    void DrawSelection(TCanvas* Canvas);

    TPoint FCaretPoint;
    TRect FCaretRect;
    bool FCaretVisible = false;
    TZOLRegion* FSelectionRegion;
};

// ---- The engine ----

struct TZOLMemoRowInfo
{
    Integer RowIndex = -1;
    Integer RowStart = 0;
    // Without the line break.
    Integer RowEnd = 0;
    // The row ends with a line break or is the last one.
    bool HasLineEnd = false;
};

class TZOLMemoSubClass final
    : public TImplements<TZOLCompoundControlSubClass, IZOLDraggableObject, IZOLEditActions>
{
    RTL_CLASS(TZOLMemoSubClass, TZOLCompoundControlSubClass)
public:
    explicit TZOLMemoSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    ~TZOLMemoSubClass() override;

    // Parts
    [[nodiscard]] TZOLMemoTextLayout* TextLayout() const { return FTextLayout; }
    [[nodiscard]] TZOLMemoLines* Lines() const { return FLines; }
    [[nodiscard]] TZOLCustomHistoryManager* History() const { return FHistory; }
    [[nodiscard]] TZOLStyleMemo* Style() const { return FStyle; }
    void SetStyle(TZOLStyleMemo* Value) { FStyle->Assign(Value); }
    [[nodiscard]] TZOLMemoViewInfo* View() const { return static_cast<TZOLMemoViewInfo*>(ViewInfo()); }

    // Text
    [[nodiscard]] const UnicodeString& Text() const { return FTextLayout->Text(); }
    void SetText(const UnicodeString& Value) { SetTextEx(Value, FImportSettings); }
    // Nothing when both are unchanged; else the text is imported anew and the caret goes home.
    void SetTextEx(const UnicodeString& AText, const TZOLTextImportSettings& ASettings);
    [[nodiscard]] const TZOLTextImportSettings& ImportSettings() const { return FImportSettings; }
    // Imports the current text again.
    void SetImportSettings(const TZOLTextImportSettings& Value) { SetTextEx(Text(), Value); }
    [[nodiscard]] bool WordWrap() const;
    void SetWordWrap(bool Value);
    [[nodiscard]] TAlignment Alignment() const { return FTextLayout->HorzAlignment(); }
    void SetAlignment(TAlignment Value);

    // Switches
    [[nodiscard]] bool AutoScroll() const { return FAutoScroll; }
    // Off also switches Interactive off.
    void SetAutoScroll(bool Value);
    [[nodiscard]] bool Interactive() const { return FInteractive; }
    // On also switches AutoScroll on.
    void SetInteractive(bool Value);
    [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }

    // Caret and selection
    [[nodiscard]] Integer Caret() const { return FCaret; }
    [[nodiscard]] bool CaretAtRowEnd() const { return FCaretAtRowEnd; }
    [[nodiscard]] Integer SelDelta() const { return FSelDelta; }
    [[nodiscard]] Integer Anchor() const { return FAnchor; }
    [[nodiscard]] Integer SelStart() const { return FCaret + std::min(FSelDelta, 0); }
    [[nodiscard]] Integer SelLength() const { return std::abs(FSelDelta); }
    void SetSelStart(Integer Value) { SetSelection(Value, SelLength(), false); }
    void SetSelLength(Integer Value) { SetSelection(SelStart(), Value, true); }
    [[nodiscard]] UnicodeString SelText() const { return Text().substr(SelStart(), SelLength()); }
    void SetSelText(const UnicodeString& Value) { ReplaceSelection(Value); }
    // The one place where caret and selection change; positions are clamped.
    void Select(Integer ACaret, Integer ASelDelta, bool ACaretAtRowEnd, bool AMakeVisible);
    // Clamped; nothing is selected while not Interactive.
    void SetSelection(Integer AStart, Integer ALength, bool ACaretAtEnd);
    void ReplaceSelection(const UnicodeString& AText);
    // (column, row); setting puts the caret at that column of a row that exists, without selection.
    [[nodiscard]] TPoint GetCaretPos();
    void SetCaretPos(TPoint Value);
    // For the character min(AIndex, Length - 1).
    [[nodiscard]] TZOLMemoRowInfo GetRowInfo(Integer AIndex) const;

    // Steps
    // One character, over a whole tag, space or line break; never inside a tag or a CR LF pair.
    [[nodiscard]] Integer NextChar(Integer APos, bool AForward) const;
    [[nodiscard]] Integer NextWord(Integer APos, bool AForward) const;
    void SelectNearestWord(Integer APos);

    // Interfaces
    [[nodiscard]] bool CanExecute(TZOLEditAction Action) override;
    void Execute(TZOLEditAction Action) override;
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

    // Overrides of the engine
    void FocusChanged() override;
    void ResourceChanged() override;
    void SetTargetDPI(Integer Value) override;
    [[nodiscard]] TZOLCompoundControlChanges GetFullRefreshChanges() override
    {
        return cccnContent | cccnLayout | cccnStruct;
    }
    void ScrollHorizontally(TScrollCode Code) override;
    void ScrollVertically(TScrollCode Code) override;
    void UpdateHitTest(TPoint P, TShiftState Shift, bool CalcHint) override;
    // Return, and Escape while a drag runs; Tab is left to the form.
    [[nodiscard]] bool WantSpecialKey(Word Key, TShiftState Shift) override;

    // The text hit test of the last mouse position.
    [[nodiscard]] TZOLTextLayoutHitTest* TextHitTest() const { return FTextHitTest; }
    [[nodiscard]] bool IsDragging() const;

    TNotifyEvent OnChange;
    TZOLHyperlinkEvent OnHyperlink;
    TNotifyEvent OnSelectionChanged;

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
    friend class TZOLMemoHistoryCommand;

    // Collapses a selection to its edge for Left and Right without Shift; else selects from the anchor.
    void MoveCaret(Integer APos, TShiftState AShift, Word AKey);
    void MoveCaret(Integer APos, TShiftState AShift, bool ACaretAtRowEnd);
    void MoveRow(bool ADown, TShiftState AShift);
    void MovePage(bool ADown, TShiftState AShift);
    void MoveHome(TShiftState AShift);
    void MoveEnd(TShiftState AShift);
    void DeleteChar(TShiftState AShift, bool AForward);
    void InsertLineBreak();
    // Character index and row-end flag of the text under P (layout coordinates), snapped.
    bool HitTextAt(TPoint P, Integer& AIndex, bool& ARowEnd);
    void UpdateCaretTimer();
    void CaretTimerTick(TObject*);
    [[nodiscard]] bool IsTagAt(Integer APos) const;
    [[nodiscard]] TZOLTextLayoutBlock* BlockAt(Integer APos) const;

    bool FAutoScroll = true;
    Integer FAnchor = 0;
    Integer FCaret = 0;
    bool FCaretAtRowEnd = false;
    TZOLTimer* FCaretTimer = nullptr;
    TZOLCustomHistoryManager* FHistory;
    TZOLTextImportSettings FImportSettings = TZOLTextImporter::PlainTextSettings();
    bool FInteractive = true;
    TZOLMemoLines* FLines = nullptr;
    bool FReadOnly = false;
    Integer FSelDelta = 0;
    TZOLStyleMemo* FStyle = nullptr;
    TZOLTextLayoutHitTest* FTextHitTest = nullptr;
    TZOLMemoTextLayout* FTextLayout = nullptr;
};

// Records the engine's text, caret and selection before a change; undoing and redoing both swap the
// recorded state with the current one. Memo commands never merge.
class TZOLMemoHistoryCommand final : public TZOLHistoryCommand
{
    RTL_CLASS(TZOLMemoHistoryCommand, TZOLHistoryCommand)
public:
    explicit TZOLMemoHistoryCommand(TZOLMemoSubClass* AOwner) : FOwner(AOwner) {}

    void Execute(TZOLHistoryCommandAction AAction) override;

private:
    TZOLMemoSubClass* FOwner;
    Integer FCaretAtRowEnd = 0;
    Integer FCaret = 0;
    Integer FSelDelta = 0;
    UnicodeString FText;
};

// Selects from the caret where the drag began to the text under the mouse; text is never moved.
class TZOLMemoDragObject final : public TZOLCompoundControlDragObject
{
    RTL_CLASS(TZOLMemoDragObject, TZOLCompoundControlDragObject)
public:
    explicit TZOLMemoDragObject(TZOLMemoSubClass* AOwner) : FOwner(AOwner), FAnchor(AOwner->Caret()) {}

    [[nodiscard]] bool DragStart() override { return true; }
    void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) override;

private:
    TZOLMemoSubClass* FOwner;
    Integer FAnchor;
};

// ---- The controls ----

class TZOLCustomMemo : public TImplements<TZOLCompoundControl, IZOLTextEdit>
{
    RTL_CLASS(TZOLCustomMemo, TZOLCompoundControl)
public:
    // 300 x 300, focused by a click, a tab stop.
    explicit TZOLCustomMemo(TComponent* AOwner);

    [[nodiscard]] TZOLMemoSubClass* Memo() const { return static_cast<TZOLMemoSubClass*>(SubClass()); }

    [[nodiscard]] bool Borders() const { return FBorders; }
    void SetBorders(bool Value);
    [[nodiscard]] TAlignment Alignment() const { return Memo()->Alignment(); }
    void SetAlignment(TAlignment Value) { Memo()->SetAlignment(Value); }
    [[nodiscard]] TZOLMemoLines* Lines() const { return Memo()->Lines(); }
    void SetLines(TZOLMemoLines* Value) { Memo()->Lines()->Assign(Value); }
    [[nodiscard]] bool ReadOnly() const { return Memo()->ReadOnly(); }
    void SetReadOnly(bool Value) { Memo()->SetReadOnly(Value); }
    [[nodiscard]] TZOLStyleMemo* Style() const { return Memo()->Style(); }
    void SetStyle(TZOLStyleMemo* Value) { Memo()->SetStyle(Value); }
    [[nodiscard]] UnicodeString Text() { return Memo()->Text(); }
    [[nodiscard]] bool WordWrap() const { return Memo()->WordWrap(); }
    void SetWordWrap(bool Value) { Memo()->SetWordWrap(Value); }
    [[nodiscard]] TPoint CaretPos() const { return Memo()->GetCaretPos(); }
    void SetCaretPos(TPoint Value) { Memo()->SetCaretPos(Value); }
    [[nodiscard]] TNotifyEvent OnChange() const { return Memo()->OnChange; }
    void SetOnChange(TNotifyEvent Value) { Memo()->OnChange = Value; }
    [[nodiscard]] TZOLHyperlinkEvent OnHyperlink() const { return Memo()->OnHyperlink; }
    void SetOnHyperlink(TZOLHyperlinkEvent Value) { Memo()->OnHyperlink = Value; }
    [[nodiscard]] TNotifyEvent OnSelectionChanged() const { return Memo()->OnSelectionChanged; }
    void SetOnSelectionChanged(TNotifyEvent Value) { Memo()->OnSelectionChanged = Value; }
    using TZOLCustomControl::SetFocusOnClick;

    // IZOLTextEdit
    [[nodiscard]] bool CanExecute(TZOLEditAction Action) override { return Memo()->CanExecute(Action); }
    void Execute(TZOLEditAction Action) override { Memo()->Execute(Action); }
    [[nodiscard]] Integer GetSelLength() override { return Memo()->SelLength(); }
    [[nodiscard]] Integer GetSelStart() override { return Memo()->SelStart(); }
    [[nodiscard]] UnicodeString GetSelText() override { return Memo()->SelText(); }
    [[nodiscard]] UnicodeString GetText() override { return Memo()->Text(); }
    void SetSelLength(Integer Value) override { Memo()->SetSelLength(Value); }
    void SetSelStart(Integer Value) override { Memo()->SetSelStart(Value); }
    void SetSelText(const UnicodeString& Value) override { Memo()->SetSelText(Value); }
    void SetText(const UnicodeString& Value) override { Memo()->SetText(Value); }

    void MouseEnter() override;
    void MouseLeave() override;

protected:
    [[nodiscard]] TZOLCompoundControlSubClass* CreateSubClass() override;
    // 2 pixels at 96 DPI on every side with Borders.
    [[nodiscard]] TRect GetContentOffset() override;
    void FocusChanged() override;
    void Paint() override;
    void WMGetDlgCode(TMessage& Message) override { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void InvalidateBorders();

private:
    bool FBorders = true;
};

class TZOLMemo final : public TZOLCustomMemo
{
    RTL_CLASS(TZOLMemo, TZOLCustomMemo)
public:
    using TZOLCustomMemo::TZOLCustomMemo;
};
