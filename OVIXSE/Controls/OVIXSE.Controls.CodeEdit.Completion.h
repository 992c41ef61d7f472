#pragma once

// The completion list of the code edit: a popup under the caret that offers items for the identifier
// being typed. It opens on its short-cut or after a trigger character; OnExecute may fill the items
// first (it sees the previous token: the word before the one being completed) and may refuse. While it
// is open the edit keeps the focus and the caret: typing goes on into the edit and narrows the list to
// the items that begin with the typed word; Up, Down and the page keys move the choice; Tab, Enter or an
// end character completes; Escape closes.
//
// Items: ItemList holds what the list shows, InsertList (when it has the same count) what completing
// inserts, else the first column of the shown text. With scoUsePrettyText the shown text may hold
// "\column{}" (the next column) and "\style{+B}", "\style{-B}", "\style{+I}", "\style{-I}"; columns get
// their width and font style from Columns (the first of them bold unless a column says otherwise).
//
// Completing replaces the word before the caret by the inserted text as one step of the edit's history.

#include "OVIXSE.Controls.CodeEdit.h"

#include "ZOL.UI.Forms.h"

#include "UI.Menus.h"

class TSynCompletionForm;
class TSynCompletionPlugin;
class TZOLStringList;

RTL_ENUM(TSynCompletionOption, scoLimitToMatchedText, scoUsePrettyText, scoEndCharCompletion,
         scoCompleteWithTab, scoCompleteWithEnter);
using TSynCompletionOptions = TSet<TSynCompletionOption>;

// CanExecute starts true.
using TSynCompletionExecuteEvent = TDelegate<void(TObject* Sender, bool& CanExecute)>;
// Value starts as the item's insert text; a handler may change it. EndToken: the end character that
// completed, or 0.
using TSynCodeCompletionEvent =
    TDelegate<void(TObject* Sender, UnicodeString& Value, TShiftState Shift, Integer Index, Char EndToken)>;
using TSynAfterCodeCompletionEvent = TDelegate<void(TObject* Sender, const UnicodeString& Value,
                                                    TShiftState Shift, Integer Index, Char EndToken)>;

class TProposalColumn final : public TCollectionItem
{
    RTL_CLASS(TProposalColumn, TCollectionItem)
public:
    explicit TProposalColumn(TCollection* ACollection) : TCollectionItem(ACollection) {}
    void Assign(TPersistent* Source) override;

    // Pixels at 96 DPI; 0: as wide as its widest text.
    [[nodiscard]] Integer ColumnWidth() const { return FColumnWidth; }
    void SetColumnWidth(Integer Value) { FColumnWidth = Value; }
    [[nodiscard]] TFontStyles DefaultFontStyle() const { return FDefaultFontStyle; }
    void SetDefaultFontStyle(TFontStyles Value) { FDefaultFontStyle = Value; }

private:
    Integer FColumnWidth = 0;
    TFontStyles FDefaultFontStyle;
};

class TSynCompletionProposal final : public TComponent
{
    RTL_CLASS(TSynCompletionProposal, TComponent)
public:
    explicit TSynCompletionProposal(TComponent* AOwner);
    ~TSynCompletionProposal() override;

    // The edit it serves; a weak link.
    [[nodiscard]] TSynMemo* Editor() const { return FEditor; }
    void SetEditor(TSynMemo* Value);

    // Items
    [[nodiscard]] TZOLStringList* ItemList() const { return FItemList; }
    [[nodiscard]] TZOLStringList* InsertList() const { return FInsertList; }
    [[nodiscard]] TCollection* Columns() const { return FColumns; }
    [[nodiscard]] TProposalColumn* AddColumn(Integer AWidth, TFontStyles AStyle);

    // Settings
    [[nodiscard]] TSynCompletionOptions Options() const { return FOptions; }
    void SetOptions(TSynCompletionOptions Value) { FOptions = Value; }
    [[nodiscard]] TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    [[nodiscard]] const UnicodeString& TriggerChars() const { return FTriggerChars; }
    void SetTriggerChars(const UnicodeString& Value) { FTriggerChars = Value; }
    [[nodiscard]] const UnicodeString& EndOfTokenChr() const { return FEndOfTokenChr; }
    void SetEndOfTokenChr(const UnicodeString& Value) { FEndOfTokenChr = Value; }
    [[nodiscard]] Integer NbLinesInWindow() const { return FNbLinesInWindow; }
    void SetNbLinesInWindow(Integer Value) { FNbLinesInWindow = std::max(Value, 1); }
    // Pixels at 96 DPI.
    [[nodiscard]] Integer Width() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = std::max(Value, 16); }
    // Shown above the items in TitleFont on ClTitleBackground; none when empty.
    [[nodiscard]] const UnicodeString& Title() const { return FTitle; }
    void SetTitle(const UnicodeString& Value) { FTitle = Value; }

    // Look
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    [[nodiscard]] TColor ClSelect() const { return FClSelect; }
    void SetClSelect(TColor Value) { FClSelect = Value; }
    [[nodiscard]] TColor ClSelectedText() const { return FClSelectedText; }
    void SetClSelectedText(TColor Value) { FClSelectedText = Value; }
    [[nodiscard]] TColor ClTitleBackground() const { return FClTitleBackground; }
    void SetClTitleBackground(TColor Value) { FClTitleBackground = Value; }
    [[nodiscard]] TFont* Font() const { return FFont; }
    void SetFont(TFont* Value);
    [[nodiscard]] TFont* TitleFont() const { return FTitleFont; }
    void SetTitleFont(TFont* Value);

    // State
    [[nodiscard]] bool Active() const;
    // The word being completed, from its start to the caret, and the token before it.
    [[nodiscard]] const UnicodeString& CurrentString() const { return FCurrentString; }
    [[nodiscard]] const UnicodeString& PreviousToken() const { return FPreviousToken; }
    // Indexes of ItemList that the list shows, in order.
    [[nodiscard]] const std::vector<Integer>& Visible() const { return FVisible; }
    // Into Visible; -1 with none.
    [[nodiscard]] Integer Position() const { return FPosition; }
    void SetPosition(Integer Value);
    // The popup while open.
    [[nodiscard]] TSynCompletionForm* Form() const { return FForm; }

    // From OnExecute: nothing typed counts, so the whole list is offered and completing inserts at the
    // caret, leaving the word before it.
    void ClearCurrentString();
    // Opens the list at the caret (OnExecute first); false when it did not open.
    bool Execute();
    // Completes with the chosen item, as Tab or Enter do.
    void Complete(TShiftState Shift = {}, Char AEndToken = 0);
    void Close();

    // The shown text's first column without formatting: what the typed word is matched against and, with
    // no insert text, what is inserted.
    [[nodiscard]] UnicodeString MatchText(Integer AIndex) const;

    TSynCompletionExecuteEvent OnExecute;
    TSynCodeCompletionEvent OnCodeCompletion;
    TSynAfterCodeCompletionEvent OnAfterCodeCompletion;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TSynCompletionPlugin;

    void ReadCurrentWord();
    void Filter();
    [[nodiscard]] bool IsEndChar(Char C) const;

    TSynMemo* FEditor = nullptr;
    TSynCompletionPlugin* FPlugin;
    TZOLStringList* FItemList;
    TZOLStringList* FInsertList;
    TCollection* FColumns;
    TSynCompletionOptions FOptions;
    TShortCut FShortCut;
    UnicodeString FTriggerChars;
    UnicodeString FEndOfTokenChr;
    Integer FNbLinesInWindow = 8;
    Integer FWidth = 260;
    UnicodeString FTitle;
    TColor FColor = clWindow;
    TColor FClSelect = clHighlight;
    TColor FClSelectedText = clHighlightText;
    TColor FClTitleBackground = clBtnFace;
    TFont* FFont;
    TFont* FTitleFont;
    TSynCompletionForm* FForm = nullptr;
    UnicodeString FCurrentString;
    UnicodeString FPreviousToken;
    std::vector<Integer> FVisible;
    Integer FPosition = -1;
    TBufferCoord FWordStart;
};

// The popup that draws the list: NbLinesInWindow rows in the proposal's fonts and colours, with the
// title above them.
class TSynCompletionForm final : public TZOLPopupWindow
{
    RTL_CLASS(TSynCompletionForm, TZOLPopupWindow)
public:
    TSynCompletionForm(TComponent* AOwner, TSynCompletionProposal* AProposal);
    ~TSynCompletionForm() override;

    [[nodiscard]] Integer TopIndex() const { return FTopIndex; }
    [[nodiscard]] Integer ItemHeight();
    [[nodiscard]] Integer TitleHeight();
    // Keeps the chosen item in view and repaints.
    void PositionChanged();

protected:
    void PaintWindow(HDC DC) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;

private:
    // The item at client Y, or -1.
    [[nodiscard]] Integer ItemAt(Integer Y);
    void Paint(TCanvas* C);
    void DrawItem(TCanvas* C, Integer AIndex, const TRect& R, bool ASelected);

    TControlCanvas* FCanvas;
    TSynCompletionProposal* FProposal;
    Integer FTopIndex = 0;
};
