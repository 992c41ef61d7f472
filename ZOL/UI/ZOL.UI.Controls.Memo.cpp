/*
 * Runs an editable text view: input moves the caret, changes the text and raises the events. Keys,
 * mouse and edit actions end in Select or ReplaceSelection, which change the state and report it
 * through Changed. ProcessChanges then lets the base update, scrolls to the caret and calls the
 * handlers. A selection is the caret plus a signed distance to its other end, while FAnchor keeps
 * the fixed end for extending with Shift. Undo works with whole snapshots of text and caret, and
 * the control class at the end adds the window, the background and the borders.
 */
#include "ZOL.UI.Controls.Memo.h"

#include "ZOL.Timers.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.Utils.Clipboard.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "OS.Clipboard.h"
#include "RTL.Properties.h"
#include "UI.Monitors.h"
#include "UI.Windows.h"

RTL_DEFINE_CLASS(TZOLMemoSubClass);
RTL_DEFINE_CLASS(TZOLMemoHistoryCommand);
RTL_DEFINE_CLASS(TZOLMemoDragObject);
RTL_DEFINE_CLASS(TZOLCustomMemo);

RTL_PUBLISH(TZOLMemo)
{
    using C = TZOLMemo;
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(true);
    P.Property(u"FocusOnClick", &C::FocusOnClick, static_cast<void (C::*)(bool)>(&C::SetFocusOnClick))
        .Default(true);
    P.Property(u"Padding", &C::Padding, &C::SetPadding).Stored(&C::IsPaddingStored);
    P.Property(u"ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(false);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleScrollBox", &C::StyleScrollBox, &C::SetStyleScrollBox);
    // Not stored, because Lines and Text give the same string and it would be saved twice.
    P.Property(u"Lines", &C::Lines, &C::SetLines).Stored(false);
    P.Property(u"Text", &C::Text, &C::SetText);
    P.Property(u"Transparent", &C::Transparent, &C::SetTransparent).Default(false);
    P.Property(u"WordWrap", &C::WordWrap, &C::SetWordWrap).Default(false);
    P.Property(u"OnCalculated", &C::OnCalculated, &C::SetOnCalculated);
    P.Property(u"OnChange", &C::OnChange, &C::SetOnChange);
    P.Property(u"OnHyperlink", &C::OnHyperlink, &C::SetOnHyperlink);
    P.Property(u"OnSelectionChanged", &C::OnSelectionChanged, &C::SetOnSelectionChanged);
    P.Property(u"OnUpdateState", &C::OnUpdateState, &C::SetOnUpdateState);
}

namespace {

constexpr TShiftState ShiftOnly{TShiftStateItem::ssShift};
constexpr TShiftState CtrlOnly{TShiftStateItem::ssCtrl};
constexpr TShiftState CtrlShift{TShiftStateItem::ssCtrl, TShiftStateItem::ssShift};

bool HasShift(TShiftState Shift)
{
    return Shift.Contains(TShiftStateItem::ssShift);
}

bool HasCtrl(TShiftState Shift)
{
    return Shift.Contains(TShiftStateItem::ssCtrl);
}

// Exactly the modifiers of Required among Shift, Alt and Ctrl.
bool ModifiersAre(TShiftState Required, TShiftState Actual)
{
    return ShiftStateMatches(Required, Actual);
}

bool IsDesigning(const TComponent* AComponent)
{
    return AComponent->ComponentState().Contains(TComponentStateItem::csDesigning);
}

bool IsTagBlock(const TZOLTextLayoutBlock* ABlock)
{
    // Style blocks are markup that takes up characters in the text but shows nothing, so caret
    // steps and word searches pass over them.
    return ABlock && ABlock->InheritsFrom(TZOLTextLayoutBlockStyle::StaticClass());
}

bool IsTextBlock(const TZOLTextLayoutBlock* ABlock)
{
    return ABlock && ABlock->InheritsFrom(TZOLTextLayoutBlockText::StaticClass());
}

} // namespace

// ---- TZOLMemoSubClass: life ----

TZOLMemoSubClass::TZOLMemoSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TImplements(AContainer), FHistory(TZOLCustomHistoryManager::Create(64))
{
    // The order matters: the hit test is built on the layout and needs it to exist.
    FStyle = TZOLStyleMemo::Create(this);
    FTextLayout = TZOLMemoTextLayout::Create(this);
    FTextLayout->SetOption(TZOLTextLayoutOptions{TZOLTextLayoutOption::tloNoClip}, true);
    FTextHitTest = TZOLTextLayoutHitTest::Create(FTextLayout);
    FLines = TZOLMemoLines::Create(this);
}

TZOLMemoSubClass::~TZOLMemoSubClass()
{
    // The timer goes first, since its tick uses the view, and the hit test goes before the layout
    // it was built on.
    delete FCaretTimer;
    delete FLines;
    delete FTextHitTest;
    delete FTextLayout;
    delete FStyle;
    delete FHistory;
}

TZOLCompoundControlCustomViewInfo* TZOLMemoSubClass::CreateViewInfo()
{
    return TZOLMemoViewInfo::Create(this);
}

// ---- Text ----

void TZOLMemoSubClass::SetTextEx(const UnicodeString& AText, const TZOLTextImportSettings& ASettings)
{
    // Setting the same text with the same settings keeps the caret, the selection and the scroll
    // position.
    if (AText == Text() && ASettings == FImportSettings) return;
    FImportSettings = ASettings;
    FTextLayout->SetText(AText, ASettings);
    // No mccnText is passed, so OnChange stays silent here; ReplaceSelection is what reports
    // edits.
    Changed(cccnLayout | cccnStruct);
    Select(0, 0, false, true);
}

bool TZOLMemoSubClass::WordWrap() const
{
    return FTextLayout->Options().Contains(TZOLTextLayoutOption::tloWordWrap);
}

void TZOLMemoSubClass::SetWordWrap(bool Value)
{
    if (Value == WordWrap()) return;
    FTextLayout->SetOption(TZOLTextLayoutOptions{TZOLTextLayoutOption::tloWordWrap}, Value);
    Changed(cccnLayout);
}

void TZOLMemoSubClass::SetAlignment(TAlignment Value)
{
    if (Value == Alignment()) return;
    FTextLayout->SetHorzAlignment(Value);
    FullRefresh();
}

void TZOLMemoSubClass::SetAutoScroll(bool Value)
{
    if (Value == FAutoScroll) return;
    FAutoScroll = Value;
    // An interactive memo needs scrolling, so the two switches follow each other: turning
    // scrolling off ends interaction, and SetInteractive(true) turns scrolling on. Each assigns
    // its own field first, so the calls do not go round.
    if (!Value) SetInteractive(false);
    FullRefresh();
}

void TZOLMemoSubClass::SetInteractive(bool Value)
{
    if (Value == FInteractive) return;
    FInteractive = Value;
    if (Value) SetAutoScroll(true);
    // The selection is dropped, the caret position is kept.
    if (!Value) Select(FCaret, 0, false, false);
    // Starts or stops the caret timer for the new state; it also empties the undo history.
    FocusChanged();
}

// ---- Caret and selection ----

void TZOLMemoSubClass::Select(Integer ACaret, Integer ASelDelta, bool ACaretAtRowEnd, bool AMakeVisible)
{
    // Caret moves and selection changes meet here. Both values are clamped to the text: with 10
    // characters, caret 8 and delta 5 become 8 and 2. The caret has to be clamped first, because
    // the range of the delta depends on it.
    const auto Length = Integer(Text().size());
    ACaret = std::clamp(ACaret, 0, Length);
    ASelDelta = std::clamp(ASelDelta, -ACaret, Length - ACaret);
    if (ACaret == FCaret && ASelDelta == FSelDelta && (ACaretAtRowEnd == FCaretAtRowEnd || ACaretAtRowEnd))
        return;
    FCaret = ACaret;
    FSelDelta = ASelDelta;
    FCaretAtRowEnd = ACaretAtRowEnd;
    // Scrolling to the caret waits for ProcessChanges, when its new rectangle is known.
    Changed(AMakeVisible ? mccnSelection | mccnMakeCaretVisible : mccnSelection);
    if (FInteractive && GetFocused()) {
        // Shows the caret and starts a new blink period, so it does not vanish while it is being
        // moved.
        View()->SetCaretVisible(true);
        if (FCaretTimer) FCaretTimer->Restart();
    }
}

void TZOLMemoSubClass::SetSelection(Integer AStart, Integer ALength, bool ACaretAtEnd)
{
    const auto Length = Integer(Text().size());
    AStart = std::clamp(AStart, 0, Length);
    ALength = std::clamp(ALength, 0, Length - AStart);
    // A memo that is not interactive has no selection, so any request ends at 0, 0.
    if (!FInteractive) AStart = ALength = 0;
    if (ACaretAtEnd)
        Select(AStart + ALength, -ALength, false, true);
    else
        Select(AStart, ALength, false, true);
}

void TZOLMemoSubClass::ReplaceSelection(const UnicodeString& AText)
{
    // Nothing to remove or insert, so no undo step and no event.
    if (SelLength() == 0 && AText.empty()) return;
    // Has to precede ReplaceText, because the command keeps the state from before the edit. Edits
    // made without focus are not recorded.
    if (FHistory->CanAddCommand() && GetFocused()) FHistory->AddCommand(TZOLMemoHistoryCommand::Create(this));
    // Taken before the text changes; the new caret is counted from it.
    const Integer Start = SelStart();
    FTextLayout->ReplaceText(Start, SelLength(), AText, FImportSettings);
    Changed(cccnLayout | cccnStruct);
    Select(Start + Integer(AText.size()), 0, false, true);
    // Reported last, so an OnChange handler finds the caret already behind the inserted text.
    Changed(mccnText);
}

TZOLMemoRowInfo TZOLMemoSubClass::GetRowInfo(Integer AIndex) const
{
    TZOLMemoRowInfo Info;
    // Without a usable row the result is an empty range at AIndex, and callers check RowIndex
    // before relying on a row.
    Info.RowStart = Info.RowEnd = AIndex;
    const auto Length = Integer(Text().size());
    TZOLTextLayoutBlock* Block;
    // The position behind the last character belongs to that character's row: in a text of 5,
    // index 5 looks up 4.
    if (FTextLayout->IsDirty() || !FTextLayout->FindBlock(std::min(AIndex, Length - 1), Block, true))
        return Info;
    Info.RowIndex = FTextLayout->FindRowIndex(Block);
    if (Info.RowIndex < 0) return Info;
    const TZOLTextLayoutRow* Row = FTextLayout->Layout()->Items(Info.RowIndex);
    const Char* Base = Text().data();
    Info.RowStart = Integer(Row->PositionInText - Base);
    Info.RowEnd = Integer(Row->TextEnd - Base);
    // False means the row was wrapped and the text goes on in the next one. The last row counts as
    // ended even without a break.
    Info.HasLineEnd = Row->GetLineBreak() || Info.RowIndex == FTextLayout->GetRowCount() - 1;
    return Info;
}

TPoint TZOLMemoSubClass::GetCaretPos()
{
    // X is the column and Y the row. If a row wraps after 10 characters, caret 10 at the row end
    // gives (10, 0) rather than (0, 1), thanks to the step back.
    const TZOLMemoRowInfo Info = GetRowInfo(FCaretAtRowEnd ? FCaret - 1 : FCaret);
    return {FCaret - Info.RowStart, Info.RowIndex};
}

void TZOLMemoSubClass::SetCaretPos(TPoint Value)
{
    // A row outside the layout is ignored; X counts from the row's first character.
    if (FTextLayout->IsDirty() || Value.Y < 0 || Value.Y >= FTextLayout->GetRowCount()) return;
    const TZOLTextLayoutRow* Row = FTextLayout->Layout()->Items(Value.Y);
    Select(Integer(Row->PositionInText - Text().data()) + Value.X, 0, false, true);
}

// ---- Steps ----

TZOLTextLayoutBlock* TZOLMemoSubClass::BlockAt(Integer APos) const
{
    TZOLTextLayoutBlock* Block;
    // Null for a dirty layout or a position without a block; the step functions take that as the
    // end of the way.
    if (FTextLayout->IsDirty() || !FTextLayout->FindBlock(APos, Block, true)) return nullptr;
    // A word split by tags: the run or tag inside it.
    if (auto* Span = dynamic_cast<TZOLTextLayoutBlockSpan*>(Block)) {
        TZOLTextLayoutBlock* Inner;
        if (Span->Blocks->Find(Text().data() + APos, Inner)) return Inner;
    }
    return Block;
}

bool TZOLMemoSubClass::IsTagAt(Integer APos) const
{
    return IsTagBlock(BlockAt(APos));
}

Integer TZOLMemoSubClass::NextChar(Integer APos, bool AForward) const
{
    // Moves by what the user sees as one character. Tags are skipped, a surrogate pair counts as
    // one step, and other blocks, such as a line break, are passed whole.
    const UnicodeString& S = Text();
    const Char* Base = S.data();
    if (AForward) {
        for (;;) {
            TZOLTextLayoutBlock* Block = BlockAt(APos);
            if (!Block) return APos;
            const auto BlockEnd = Integer(Block->PositionInText - Base) + Block->Length;
            if (IsTagBlock(Block)) {
                // In "a[b]c", with [b] read as a tag, a step from 1 jumps to 4 and then over "c"
                // to 5.
                APos = BlockEnd;
                continue;
            }
            if (IsTextBlock(Block)) return APos + zoCharLength(S, APos);
            return BlockEnd;
        }
    }
    for (;;) {
        if (APos <= 0) return 0;
        // Goes back one character first, because the block looked up at APos is the one that
        // starts or continues there, not the one before it.
        APos -= zoCharLengthBefore(Base, APos);
        TZOLTextLayoutBlock* Block = BlockAt(APos);
        if (!Block || IsTextBlock(Block)) return APos;
        // Continues from the start of the tag; in "a[b]c" a step back from 4 lands in the tag,
        // jumps to 1 and ends at 0.
        APos = Integer(Block->PositionInText - Base);
        if (APos <= 0 || !IsTagBlock(Block)) return APos;
    }
}

Integer TZOLMemoSubClass::NextWord(Integer APos, bool AForward) const
{
    const auto [Start, Finish] =
        zoGetWordBounds(Text(), APos, AForward ? 1 : -1, [this](Integer I) { return IsTagAt(I); });
    // A reversed range means that no word was found, and the position stays.
    if (Finish < Start) return APos;
    return AForward ? Finish : Start;
}

void TZOLMemoSubClass::SelectNearestWord(Integer APos)
{
    const auto Skip = [this](Integer I) { return IsTagAt(I); };
    // The start comes from a search backwards and the end from a search forwards, both passing
    // over tags within the word.
    const Integer Start = zoGetWordBounds(Text(), APos, -1, Skip).first;
    const Integer Finish = zoGetWordBounds(Text(), APos, 1, Skip).second;
    if (Finish < Start) return;
    // Looks at the word's last character, since Finish itself may already be on the next row.
    const bool OtherRows = GetRowInfo(Start).RowIndex != GetRowInfo(std::max(Finish - 1, Start)).RowIndex;
    // The caret goes to the end of the word: a word from 3 to 7 is Select(7, -4).
    Select(Finish, Start - Finish, OtherRows, true);
}

// ---- Movement ----

void TZOLMemoSubClass::MoveCaret(Integer APos, TShiftState AShift, Word AKey)
{
    // Left or Right without Shift only closes the selection at that side: with 3 to 7 selected,
    // Left goes to 3 and Right to 7, whatever APos says.
    if (!HasShift(AShift) && SelLength() > 0 && (AKey == VK_LEFT || AKey == VK_RIGHT)) {
        Select(AKey == VK_LEFT ? SelStart() : SelStart() + SelLength(), 0, false, true);
        return;
    }
    // The delta leads back to the anchor: anchor 3 and a move to 8 give Select(8, -5).
    Select(APos, HasShift(AShift) ? FAnchor - APos : 0, false, true);
}

void TZOLMemoSubClass::MoveCaret(Integer APos, TShiftState AShift, bool ACaretAtRowEnd)
{
    Select(APos, HasShift(AShift) ? FAnchor - APos : 0, ACaretAtRowEnd, true);
}

bool TZOLMemoSubClass::HitTextAt(TPoint P, Integer& AIndex, bool& ARowEnd)
{
    // P is in text coordinates. The outputs are set only on success, and the shared hit test keeps
    // the new result.
    FTextHitTest->Calculate(P, true);
    if (FTextHitTest->CharIndex() < 0) return false;
    AIndex = FTextHitTest->CharIndex();
    ARowEnd = FTextHitTest->IsRowEnd();
    return true;
}

void TZOLMemoSubClass::MoveRow(bool ADown, TShiftState AShift)
{
    TZOLMemoViewInfo* V = View();
    if (V->CaretRect().IsEmpty()) return;
    // The aim rather than the caret's own place, so the column survives passing through a shorter
    // row.
    const TPoint Aim = V->CaretPoint();
    FTextHitTest->Calculate(Aim, true);
    const Integer Target = FTextHitTest->GetRowIndex() + (ADown ? 1 : -1);
    if (FTextHitTest->GetRowIndex() >= 0 && Target >= 0 && Target < FTextLayout->GetRowCount()) {
        const TRect& Row = FTextLayout->Layout()->Items(Target)->Bounds;
        // Same column, middle of the target row.
        const TPoint P{Aim.X, (Row.Top + Row.Bottom) / 2};
        Integer Index;
        bool RowEnd;
        if (HitTextAt(P, Index, RowEnd)) {
            MoveCaret(Index, AShift, RowEnd);
            // Moving the caret recalculates this point, so the aim has to be put back afterwards.
            V->SetCaretPoint(P);
        }
        return;
    }
    // There is no row further on. The caret stays, but without Shift the selection is closed.
    MoveCaret(FCaret, AShift, FCaretAtRowEnd);
}

void TZOLMemoSubClass::MovePage(bool ADown, TShiftState AShift)
{
    TZOLMemoViewInfo* V = View();
    if (V->CaretRect().IsEmpty()) return;
    const TPoint Origin = V->ContentOrigin();
    const TPoint Aim = V->CaretPoint();
    // The place on screen is remembered, and after scrolling the text that now lies there gets the
    // caret. From client Y 50, with the client top at 0 and 200 pixels scrolled, that is text Y
    // 250.
    const TPoint Client{Aim.X + Origin.X, Aim.Y + Origin.Y};
    const Integer Before = V->ViewportY();
    V->ScrollByCode(TScrollBarKind::sbVertical, ADown ? TScrollCode::scPageDown : TScrollCode::scPageUp);
    const Integer Moved = std::abs(V->ViewportY() - Before);
    // Less than one line of movement means the end of the scroll range, so the caret jumps to the
    // start or end of the text.
    if (Moved >= zoFontTextHeight(FTextLayout->Font())) {
        const TPoint NewOrigin = V->ContentOrigin();
        Integer Index;
        bool RowEnd;
        if (HitTextAt({Client.X - NewOrigin.X, Client.Y - NewOrigin.Y}, Index, RowEnd))
            MoveCaret(Index, AShift, RowEnd);
    } else {
        MoveCaret(ADown ? Integer(Text().size()) : 0, AShift, false);
    }
    // The column survives repeated page moves.
    V->SetCaretPoint({Aim.X, V->CaretPoint().Y});
}

void TZOLMemoSubClass::MoveEnd(TShiftState AShift)
{
    TZOLMemoRowInfo R = GetRowInfo(FCaret);
    // A caret already at the end of a wrapped row goes on to the end of the next row.
    if (R.RowEnd == FCaret && FCaretAtRowEnd && !R.HasLineEnd) R = GetRowInfo(FCaret + 1);
    // At a wrapped row the flag keeps the caret at this row's end instead of the next row's start.
    if (R.RowIndex >= 0) MoveCaret(R.RowEnd, AShift, !R.HasLineEnd);
}

void TZOLMemoSubClass::MoveHome(TShiftState AShift)
{
    TZOLMemoRowInfo R = GetRowInfo(FCaretAtRowEnd ? FCaret - 1 : FCaret);
    // Home at the start of a wrapped row continues to the start of the row before it; a real line
    // break stops this.
    if (R.RowStart == FCaret && FCaret > 0) {
        const TZOLMemoRowInfo Before = GetRowInfo(FCaret - 1);
        if (Before.RowIndex >= 0 && !Before.HasLineEnd) R = Before;
    }
    MoveCaret(R.RowStart, AShift, false);
}

// ---- Editing ----

void TZOLMemoSubClass::DeleteChar(TShiftState AShift, bool AForward)
{
    if (FReadOnly) return;
    // Groups the selection and the removal into one update. EndUpdate has to run on the error path
    // as well.
    BeginUpdate();
    try {
        if (SelLength() == 0) {
            // Without a selection the next character, or with Ctrl the next word, is selected and
            // then removed. The undo step records that selection, so undoing shows the restored
            // text selected. At the end of the text the range is empty and nothing happens.
            const Integer To = HasCtrl(AShift) ? NextWord(FCaret, AForward) : NextChar(FCaret, AForward);
            Select(To, FCaret - To, false, false);
        }
        ReplaceSelection({});
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TZOLMemoSubClass::InsertLineBreak()
{
    if (FReadOnly) return;
    bool Twice = false;
    // At the start of a wrapped row one break would just take the place of the wrap and look like
    // no change, so two are inserted to open a new row.
    if (WordWrap() && !FCaretAtRowEnd && FCaret > 0) {
        const TZOLMemoRowInfo Here = GetRowInfo(FCaret);
        const TZOLMemoRowInfo Before = GetRowInfo(FCaret - 1);
        Twice = Here.RowIndex > 0 && Here.RowStart == FCaret && Before.RowIndex >= 0 && !Before.HasLineEnd;
    }
    ReplaceSelection(Twice ? u"\r\n\r\n" : u"\r\n");
}

// ---- Actions ----

bool TZOLMemoSubClass::CanExecute(TZOLEditAction Action)
{
    switch (Action) {
    case TZOLEditAction::eaCopy:
        return SelLength() > 0;
    case TZOLEditAction::eaCut:
    case TZOLEditAction::eaDelete:
        return SelLength() >= 1 && !FReadOnly;
    case TZOLEditAction::eaPaste:
        return !FReadOnly && zoClipboardHasText(Clipboard());
    case TZOLEditAction::eaUndo:
        return FHistory->CanUndo();
    case TZOLEditAction::eaSelectAll:
        // Off for an empty text and when all of it is selected already.
        return !Text().empty() && SelLength() != Integer(Text().size());
    }
    return false;
}

void TZOLMemoSubClass::Execute(TZOLEditAction Action)
{
    switch (Action) {
    case TZOLEditAction::eaCopy:
        zoClipboardSetText(Clipboard(), SelText());
        break;
    case TZOLEditAction::eaCut:
        // Checked here too, because the keyboard handler calls Execute without asking CanExecute.
        if (FReadOnly) break;
        zoClipboardSetText(Clipboard(), SelText());
        ReplaceSelection({});
        break;
    case TZOLEditAction::eaPaste:
        if (!FReadOnly) ReplaceSelection(zoClipboardGetText(Clipboard()));
        break;
    case TZOLEditAction::eaUndo:
        FHistory->Undo(1);
        break;
    case TZOLEditAction::eaSelectAll: {
        const auto Length = Integer(Text().size());
        // The caret goes to the end, but the view does not scroll there.
        Select(Length, -Length, false, false);
        break;
    }
    case TZOLEditAction::eaDelete:
        if (!FReadOnly) ReplaceSelection({});
        break;
    }
}

TZOLCompoundControlDragObject* TZOLMemoSubClass::CreateDragObject(TZOLHitTestInfo*)
{
    return TZOLMemoDragObject::Create(this);
}

// ---- Focus and the caret timer ----

void TZOLMemoSubClass::FocusChanged()
{
    // Undo steps last only as long as the focus; ReplaceSelection likewise records only while
    // focused.
    FHistory->Clear();
    UpdateCaretTimer();
    TZOLCompoundControlSubClass::FocusChanged();
}

void TZOLMemoSubClass::UpdateCaretTimer()
{
    // The old timer goes in any case, so there is never more than one.
    delete std::exchange(FCaretTimer, nullptr);
    const bool Focused = FInteractive && GetFocused();
    // A blink time of INFINITE means a caret that does not blink. No timer is made then, and the
    // caret stays visible while focused.
    if (const UINT BlinkTime = GetCaretBlinkTime(); Focused && BlinkTime != 0 && BlinkTime != INFINITE)
        FCaretTimer =
            TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLMemoSubClass::CaretTimerTick), BlinkTime)->Start();
    View()->SetCaretVisible(Focused);
}

void TZOLMemoSubClass::CaretTimerTick(TObject*)
{
    View()->SetCaretVisible(!View()->CaretVisible());
}

void TZOLMemoSubClass::ResourceChanged()
{
    // Dropped before the base reacts, so that it does not work with measurements of the old font.
    FTextLayout->FlushCalculatedValues();
    TZOLCompoundControlSubClass::ResourceChanged();
}

void TZOLMemoSubClass::SetTargetDPI(Integer Value)
{
    TZOLCompoundControlSubClass::SetTargetDPI(Value);
    FStyle->SetTargetDPI(Value);
    // After the style has its new DPI, so that the next layout measures with it.
    FTextLayout->FlushCalculatedValues();
}

// ---- Change processing ----

void TZOLMemoSubClass::ProcessChanges(TZOLCompoundControlChanges Changes)
{
    // The base goes first; the caret rectangle read below has to match the new layout.
    TZOLCompoundControlSubClass::ProcessChanges(Changes);
    if ((Changes & mccnMakeCaretVisible) && GetFocused()) {
        const TPoint O = View()->ContentOrigin();
        // From text to client coordinates, as MakeVisible expects.
        View()->MakeVisible(zoRectOffset(View()->CaretRect(), O));
    }
    // Text handlers run before selection handlers, both after scrolling.
    if ((Changes & mccnText) && OnChange) OnChange(this);
    if ((Changes & mccnSelection) && OnSelectionChanged) OnSelectionChanged(this);
}

void TZOLMemoSubClass::ScrollHorizontally(TScrollCode Code)
{
    View()->ScrollByCode(TScrollBarKind::sbHorizontal, Code);
}

void TZOLMemoSubClass::ScrollVertically(TScrollCode Code)
{
    View()->ScrollByCode(TScrollBarKind::sbVertical, Code);
}

// ---- Keyboard ----

bool TZOLMemoSubClass::WantSpecialKey(Word Key, TShiftState)
{
    // Escape is claimed only while dragging; otherwise it remains free for the window around the
    // memo.
    return Key == VK_RETURN || (Key == VK_ESCAPE && IsDragging());
}

void TZOLMemoSubClass::ProcessKeyDown(Word& Key, TShiftState Shift)
{
    // Key is left untouched here and in the cases that return. Those that break end at the last
    // line, where 0 marks the key as used.
    if (!FInteractive) return;
    const bool Ctrl = HasCtrl(Shift);
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: {
        const bool Forward = Key == VK_RIGHT;
        // Passing the key selects the overload that closes a selection instead of moving on from
        // it.
        MoveCaret(Ctrl ? NextWord(FCaret, Forward) : NextChar(FCaret, Forward), Shift, Key);
        break;
    }
    case VK_UP:
    case VK_DOWN:
        if (Ctrl)
            ScrollVertically(Key == VK_DOWN ? TScrollCode::scLineDown : TScrollCode::scLineUp);
        else
            MoveRow(Key == VK_DOWN, Shift);
        break;
    case VK_HOME:
        if (Ctrl)
            MoveCaret(0, Shift, false);
        else
            MoveHome(Shift);
        break;
    case VK_END:
        if (Ctrl)
            MoveCaret(Integer(Text().size()), Shift, false);
        else
            MoveEnd(Shift);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        MovePage(Key == VK_NEXT, Shift);
        break;
    case VK_BACK:
        DeleteChar(Shift, false);
        break;
    case VK_DELETE:
        if (ModifiersAre(ShiftOnly, Shift))
            Execute(TZOLEditAction::eaCut);
        else
            DeleteChar(Shift, true);
        break;
    case VK_INSERT:
        if (ModifiersAre(ShiftOnly, Shift))
            Execute(TZOLEditAction::eaPaste);
        else if (ModifiersAre(CtrlOnly, Shift))
            Execute(TZOLEditAction::eaCopy);
        else
            return;
        break;
    case VK_RETURN:
        InsertLineBreak();
        break;
    case VK_SHIFT:
        // Shift fixes the anchor at the caret. With a selection present the old anchor stays, so
        // the same selection can be extended again.
        if (SelLength() == 0) FAnchor = FCaret;
        return;
    case 'C':
    case 'X':
    case 'V':
    case 'A': {
        // Exactly Ctrl: AltGr arrives as Ctrl+Alt and must stay free for typing characters.
        if (!ModifiersAre(CtrlOnly, Shift)) return;
        static constexpr TZOLEditAction Actions[] = {TZOLEditAction::eaCopy, TZOLEditAction::eaCut,
                                                     TZOLEditAction::eaPaste, TZOLEditAction::eaSelectAll};
        // The index has to follow the order of the table above.
        const Integer I = Key == 'C' ? 0 : Key == 'X' ? 1 : Key == 'V' ? 2 : 3;
        Execute(Actions[I]);
        break;
    }
    case 'Z':
        if (ModifiersAre(CtrlOnly, Shift))
            FHistory->Undo(1);
        else if (ModifiersAre(CtrlShift, Shift))
            FHistory->Redo(1);
        else
            return;
        break;
    default:
        return;
    }
    Key = 0;
}

void TZOLMemoSubClass::ProcessKeyChar(Char& Key)
{
    if (!FInteractive) return;
    if (!FReadOnly) {
        // Ctrl+Backspace sends this character after its key press, which has already deleted the
        // word.
        if (Key == 0x7F) return;
        // Control characters insert nothing; Enter, for one, was handled on key down.
        if (Key >= 0x20) ReplaceSelection(UnicodeString(1, Key));
    }
    Key = 0;
}

// ---- Mouse ----

bool TZOLMemoSubClass::IsDragging() const
{
    return DragAndDropController()->IsActive();
}

void TZOLMemoSubClass::UpdateHitTest(TPoint P, TShiftState Shift, bool CalcHint)
{
    TZOLMemoViewInfo* V = View();
    if (IsDragging()) {
        const TRect& C = V->ClientBounds();
        // A drag outside the memo acts on the nearest edge. Right and Bottom lie just outside the
        // area, hence the - 1: with a right edge of 100, X 130 becomes 99.
        P = {std::clamp(P.X, C.Left, C.Right - 1), std::clamp(P.Y, C.Top, C.Bottom - 1)};
    }
    TZOLCompoundControlSubClass::UpdateHitTest(P, Shift, CalcHint);
}

void TZOLMemoSubClass::ProcessMouseDown(TMouseButton Button, TShiftState Shift)
{
    // The base goes first; the click count and the text hit are read after it.
    TZOLCompoundControlSubClass::ProcessMouseDown(Button, Shift);
    if (!FInteractive || !FTextHitTest->HitObject()) return;
    const Integer Index = FTextHitTest->CharIndex();
    if (Index < 0) return;
    if (Button == TMouseButton::mbLeft && ClickCount() == 1) {
        // Shift extends from the anchor: anchor 2 and a click at 9 give Select(9, -7).
        Select(Index, HasShift(Shift) && FAnchor >= 0 ? FAnchor - Index : 0, FTextHitTest->IsRowEnd(), true);
    } else if (Button == TMouseButton::mbRight) {
        // A right click inside the selection keeps it, so the context menu can act on it.
        if (Index < SelStart() || Index > SelStart() + SelLength())
            Select(Index, 0, FTextHitTest->IsRowEnd(), true);
    }
}

void TZOLMemoSubClass::ProcessMouseClick(TShiftState Shift)
{
    const Integer Index = FTextHitTest->CharIndex();
    if (Index >= 0 && FInteractive && ClickCount() >= 3) {
        // At a row end the index may already belong to the next row, so the character before it is
        // looked up.
        const TZOLMemoRowInfo R = GetRowInfo(Index - (FTextHitTest->IsRowEnd() ? 1 : 0));
        // A triple click selects the row as laid out, without its line break, not the whole
        // paragraph.
        Select(R.RowEnd, R.RowStart - R.RowEnd, true, true);
    } else if (Index >= 0 && FInteractive && ClickCount() == 2) {
        SelectNearestWord(Index);
    } else if (TZOLTextLayoutBlockHyperlink* Link = FTextHitTest->GetHyperlink();
               Link && (!FInteractive || Index == FCaret)) {
        zoCallHyperlinkEvent(this, OnHyperlink, Link->Hyperlink);
    } else {
        TZOLCompoundControlSubClass::ProcessMouseClick(Shift);
    }
    // The next move with Shift extends from here.
    FAnchor = SelStart();
}

void TZOLMemoSubClass::ProcessMouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift)
{
    View()->ScrollByMouseWheel(Direction, Shift);
}

void TZOLMemoSubClass::ProcessContextPopup(bool& Handled)
{
    // Handled is left as it was, so the usual handling of the menu goes on.
    if (!FInteractive) return;
    auto* Control = Container()->GetControl();
    if (!Control) return;
    TZOLEditContextMenu::Popup(Control, this, Control->ScreenToClient(MouseCursorPos()), Handled);
}

// ---- TZOLMemoDragObject ----

void TZOLMemoDragObject::DragMove(TPoint P, Integer&, Integer&)
{
    // Refreshes the hit test read below and limits the position to the client area.
    FOwner->UpdateHitTest(P, {}, false);
    TZOLTextLayoutHitTest* Hit = FOwner->TextHitTest();
    if (Hit->CharIndex() >= 0)
        FOwner->Select(Hit->CharIndex(), FAnchor - Hit->CharIndex(), Hit->IsRowEnd(), true);
    const TZOLMemoViewInfo* View = FOwner->View();
    // P itself was not limited by the call above, so a pointer beyond the edge is still seen as
    // such.
    UpdateAutoScroll(P, View->ClientBounds(), TSize{View->ContentWidth(), View->ContentHeight()});
}

// ---- TZOLMemoHistoryCommand ----

void TZOLMemoHistoryCommand::Execute(TZOLHistoryCommandAction AAction)
{
    // Each run swaps the stored state with the memo's, so the same code undoes and redoes: after
    // an undo the command holds the newer text, ready for the redo.
    const UnicodeString Text = std::exchange(FText, FOwner->Text());
    const Integer Caret = std::exchange(FCaret, FOwner->Caret());
    const Integer SelDelta = std::exchange(FSelDelta, FOwner->SelDelta());
    const Integer RowEnd = std::exchange(FCaretAtRowEnd, FOwner->CaretAtRowEnd() ? 1 : 0);
    // The first run only records the state before the edit; ReplaceSelection makes the change
    // itself.
    if (AAction == TZOLHistoryCommandAction::hcaExec) return;
    FOwner->SetTextEx(Text, FOwner->ImportSettings());
    // After the text, because SetTextEx moves the caret to 0 and Select clamps to the current
    // length.
    FOwner->Select(Caret, SelDelta, RowEnd != 0, true);
}

// ---- TZOLCustomMemo ----

TZOLCustomMemo::TZOLCustomMemo(TComponent* AOwner) : TImplements(AOwner)
{
    SetBounds(Left(), Top(), 300, 300);
    SetFocusOnClick(true);
    SetTabStop(true);
}

TZOLCompoundControlSubClass* TZOLCustomMemo::CreateSubClass()
{
    return TZOLMemoSubClass::Create(this);
}

TRect TZOLCustomMemo::GetContentOffset()
{
    // Keeps the content clear of the border: 2 pixels at 96 DPI, 4 at 192.
    return FBorders ? zoScaleRectByDpi(Rect(2, 2, 2, 2), CurrentPPI()) : TRect();
}

void TZOLCustomMemo::SetBorders(bool Value)
{
    if (Value == FBorders) return;
    FBorders = Value;
    // The border changes the content offset, so the layout area has to be worked out again.
    BoundsChanged();
    ResourceChanged();
}

void TZOLCustomMemo::InvalidateBorders()
{
    // Asking first avoids creating a window merely to repaint it.
    if (!FBorders || !HandleAllocated()) return;
    zoInvalidateBorders(this, ClientRect(), Rect(2, 2, 2, 2), false);
}

void TZOLCustomMemo::MouseEnter()
{
    TZOLCompoundControl::MouseEnter();
    InvalidateBorders();
}

void TZOLCustomMemo::MouseLeave()
{
    TZOLCompoundControl::MouseLeave();
    InvalidateBorders();
}

void TZOLCustomMemo::FocusChanged()
{
    TZOLCompoundControl::FocusChanged();
    // The selection is painted only with focus, so gaining or losing it changes the text area;
    // without a selection repainting the border is enough.
    if (Memo()->SelLength() > 0)
        Invalidate();
    else
        InvalidateBorders();
}

void TZOLCustomMemo::Paint()
{
    const TRect R = ClientRect();
    TZOLStyleMemo* S = Style();
    // The background and the border go first, and the base then paints on top of them.
    if (!Transparent()) zoFillRect(Canvas(), R, S->GetContentColor(Enabled()));
    if (FBorders) {
        // In the designer the border always has its resting look.
        const bool Live = !IsDesigning(this);
        S->DrawBorder(Canvas(), R, Live && Enabled() && MouseInControl(), Live && Focused());
    }
    TZOLCompoundControl::Paint();
}
