// The editor engine of the single-line edit.

#include "ZOL.UI.Controls.Edit.h"

#include "ZOL.Utils.Clipboard.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Input.h"
#include "UI.Monitors.h"

#include <algorithm>
#include <climits>

#include <unicode/utf16.h>

RTL_DEFINE_CLASS(TZOLEditSubClass);

namespace {

bool IsAlone(TShiftState Shift, TShiftStateItem AItem)
{
    const TShiftStateItem Modifiers[] = {TShiftStateItem::ssShift, TShiftStateItem::ssCtrl,
                                         TShiftStateItem::ssAlt};
    for (TShiftStateItem M : Modifiers)
        if (Shift.Contains(M) != (M == AItem)) return false;
    return true;
}

bool IsPairAt(UnicodeStringView S, Integer I)
{
    return I >= 0 && I + 1 < Integer(S.size()) && U16_IS_LEAD(S[I]) && U16_IS_TRAIL(S[I + 1]);
}

} // namespace

// ---- Construction and updates ----

TZOLEditSubClass::TZOLEditSubClass(IZOLControl* AOwner, TZOLStyleEdit* AStyle)
    : TImplements(AOwner), FStyle(AStyle)
{}

TZOLEditSubClass::~TZOLEditSubClass()
{
    delete FBlinkTimer;
}

void TZOLEditSubClass::EndUpdate()
{
    if (FLockCount > 0 && --FLockCount == 0 && GetOption(eoChangePending)) {
        Calculate(Bounds());
        Invalidate();
    }
}

void TZOLEditSubClass::Changed()
{
    SetFlag(eoChangePending, true);
    if (FLockCount > 0) return;
    Calculate(Bounds());
    Invalidate();
}

// ---- Text ----

void TZOLEditSubClass::ApplyText(UnicodeString AText, Integer ACaretPos)
{
    if (FMaxLength >= 1 && Integer(AText.size()) > FMaxLength) {
        // Never half a surrogate pair at the end.
        AText.resize(FMaxLength - (IsPairAt(AText, FMaxLength - 1) ? 1 : 0));
    }
    if (AText == FText) {
        if (ACaretPos > 0) SetCaretPos(ACaretPos);
        return;
    }
    zoUpdating(*this, [&] {
        FText = std::move(AText);
        if (ACaretPos >= 0)
            SetSelection(ACaretPos, 0, true);
        else
            SetSelection(FSelStart, FSelLength, FSelStart != FCaretPos);
        TextChanged();
        Changed();
    });
}

void TZOLEditSubClass::TextChanged()
{
    if (OnChange) OnChange();
}

void TZOLEditSubClass::SetMaxLength(Integer Value)
{
    Value = std::max(Value, 0);
    if (FMaxLength == Value) return;
    FMaxLength = Value;
    ApplyText(FText, -1);
}

void TZOLEditSubClass::SetPasswordChar(Char Value)
{
    if (FPasswordChar == Value) return;
    FPasswordChar = Value;
    // A masked text keeps no copy of itself in the clear.
    FUndo = {};
    Changed();
}

void TZOLEditSubClass::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    Changed();
}

void TZOLEditSubClass::SetTextHint(const UnicodeString& Value)
{
    if (FTextHint == Value) return;
    FTextHint = Value;
    Changed();
}

UnicodeString TZOLEditSubClass::GetDisplayText()
{
    if (FPasswordChar) return UnicodeString(FText.size(), FPasswordChar);
    UnicodeString Result = FText;
    if (!Focused() && OnGetDisplayText) OnGetDisplayText(Result);
    return Result;
}

// ---- Caret and selection ----

void TZOLEditSubClass::SetCaretPos(Integer Value)
{
    Value = std::clamp(Value, 0, Integer(FText.size()));
    if (Value != FCaretPos) {
        FCaretPos = Value;
        SetFlag(eoCaretVisible, true);
        if (FBlinkTimer) FBlinkTimer->Restart();
        Changed();
    }
    SetSelection(FCaretPos, 0, true);
}

void TZOLEditSubClass::SetSelection(Integer AStart, Integer ALength, bool ACaretAtEnd)
{
    if (!GetOption(eoInputEnabled)) AStart = ALength = 0;
    const Integer N = Integer(FText.size());
    AStart = std::clamp(AStart, 0, N);
    ALength = std::clamp(ALength, 0, N - AStart);
    const Integer Caret = ACaretAtEnd ? AStart + ALength : AStart;
    if (AStart == FSelStart && ALength == FSelLength && Caret == FCaretPos) return;
    FSelStart = AStart;
    FSelLength = ALength;
    FCaretPos = Caret;
    Changed();
}

bool TZOLEditSubClass::CanChangeText(UnicodeString& AText, const UnicodeString& Before,
                                     const UnicodeString& After)
{
    if (FMaxLength != 0 && Integer(Before.size() + AText.size() + After.size()) > FMaxLength) return false;
    bool Accept = true;
    if (OnValidate) OnValidate(AText, Before, After, Accept);
    return Accept;
}

void TZOLEditSubClass::SetSelText(const UnicodeString& Value)
{
    if (Value.empty() && FSelLength == 0) return;
    const UnicodeString Before = FText.substr(0, FSelStart);
    const UnicodeString After = FText.substr(FSelStart + FSelLength);
    UnicodeString Inserted = Value;
    if (!CanChangeText(Inserted, Before, After)) return;
    zoUpdating(*this, [&] {
        RememberUndo(Integer(Before.size()), Integer(After.size()));
        ApplyText(Before + Inserted + After, Integer(Before.size() + Inserted.size()));
    });
}

// Edits next to or inside the region of the last ones join its undo step; an edit elsewhere, or the
// first after an undo, starts a new one from the current text.
void TZOLEditSubClass::RememberUndo(Integer ABeforeLength, Integer AAfterLength)
{
    if (FPasswordChar) return;
    const Integer SelEnd = FSelStart + FSelLength;
    const Integer RegionEnd = Integer(FText.size()) - FUndo.Suffix;
    const auto InRegion = [&](Integer P) { return P >= FUndo.Prefix && P <= RegionEnd; };
    if (FUndo.Valid && !FUndo.Undone && (InRegion(FSelStart) || InRegion(SelEnd))) {
        FUndo.Prefix = std::min(FUndo.Prefix, ABeforeLength);
        FUndo.Suffix = std::min(FUndo.Suffix, AAfterLength);
        return;
    }
    FUndo = {true, ABeforeLength, AAfterLength, false, FText};
}

void TZOLEditSubClass::Undo()
{
    if (!FUndo.Valid) return;
    zoUpdating(*this, [&] {
        UnicodeString Saved = std::exchange(FUndo.SavedText, FText);
        FUndo.Undone = true;
        ApplyText(std::move(Saved), 0);
        SetSelection(FUndo.Prefix, Integer(FText.size()) - FUndo.Suffix - FUndo.Prefix, true);
    });
}

// ---- Options and focus ----

bool TZOLEditSubClass::GetOption(Integer Index) const
{
    return Index >= 0 && Index <= 7 && (FFlags & (1 << Index)) != 0;
}

void TZOLEditSubClass::SetOption(Integer Index, bool Value)
{
    if (Index < 0 || Index > 7 || GetOption(Index) == Value) return;
    SetFlag(Index, Value);
    Changed();
}

void TZOLEditSubClass::SetFocused(bool Value)
{
    Value = Value && GetOption(eoInputEnabled);
    FUndo = {};
    FPendingSurrogate = 0;
    if (Value == Focused()) return;
    SetFlag(eoFocused, Value);
    SetFlag(eoCaretVisible, Value);
    delete std::exchange(FBlinkTimer, nullptr);
    if (const UINT BlinkTime = GetCaretBlinkTime(); Value && BlinkTime != 0 && BlinkTime != INFINITE)
        FBlinkTimer =
            TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLEditSubClass::BlinkTimer), BlinkTime)->Start();
    Changed();
}

void TZOLEditSubClass::BlinkTimer(TObject*)
{
    SetFlag(eoCaretVisible, !GetOption(eoCaretVisible));
    OwnerControl()->InvalidateRect(FCaretRect);
}

// ---- Actions ----

bool TZOLEditSubClass::CanExecute(TZOLEditAction Action)
{
    const bool ReadOnly = GetOption(eoReadOnly);
    switch (Action) {
    case TZOLEditAction::eaCopy:
        return FSelLength > 0 && !FPasswordChar;
    case TZOLEditAction::eaCut:
        return FSelLength > 0 && !ReadOnly && !FPasswordChar;
    case TZOLEditAction::eaDelete:
        return FSelLength > 0 && !ReadOnly;
    case TZOLEditAction::eaPaste:
        return !ReadOnly && zoClipboardHasText(Clipboard());
    case TZOLEditAction::eaUndo:
        return FUndo.Valid;
    case TZOLEditAction::eaSelectAll:
        return !FText.empty() && !(FSelStart == 0 && FSelLength == Integer(FText.size()));
    }
    return false;
}

void TZOLEditSubClass::Execute(TZOLEditAction Action)
{
    if (!CanExecute(Action)) return;
    switch (Action) {
    case TZOLEditAction::eaCopy:
        zoClipboardSetText(Clipboard(), GetSelText());
        break;
    case TZOLEditAction::eaCut:
        zoClipboardSetText(Clipboard(), GetSelText());
        SetSelText({});
        break;
    case TZOLEditAction::eaPaste:
        SetSelText(zoClipboardGetText(Clipboard()));
        break;
    case TZOLEditAction::eaUndo:
        Undo();
        break;
    case TZOLEditAction::eaSelectAll:
        SetSelection(0, Integer(FText.size()), true);
        break;
    case TZOLEditAction::eaDelete:
        SetSelText({});
        break;
    }
}

// ---- Keyboard ----

// The caret's step backward (-1) or forward (+1): to the word stop with AWord, else one character.
Integer TZOLEditSubClass::Step(Integer Direction, bool AWord) const
{
    if (AWord) {
        const auto [Start, Finish] = zoGetWordBounds(FText, FCaretPos, Direction);
        if (Finish < Start) return 0;
        return Direction > 0 ? Finish - FCaretPos : Start - FCaretPos;
    }
    if (Direction > 0) return IsPairAt(FText, FCaretPos) ? 2 : 1;
    return IsPairAt(FText, FCaretPos - 2) ? -2 : -1;
}

void TZOLEditSubClass::MoveCaret(Integer P, TShiftState Shift, bool ACollapse)
{
    if (Shift.Contains(TShiftStateItem::ssShift)) {
        P = std::clamp(P, 0, Integer(FText.size()));
        SetSelection(std::min(P, FSelAnchor), std::abs(P - FSelAnchor), P >= FSelAnchor);
    } else if (FSelLength > 0 && ACollapse)
        SetCaretPos(P <= FCaretPos ? FSelStart : FSelStart + FSelLength);
    else
        SetCaretPos(P);
}

void TZOLEditSubClass::KeyDown(Word& Key, TShiftState Shift)
{
    if (!GetOption(eoInputEnabled)) return;
    const bool Ctrl = Shift.Contains(TShiftStateItem::ssCtrl);
    const bool ReadOnly = GetOption(eoReadOnly);
    const auto Run = [&](TZOLEditAction Action) {
        Execute(Action);
        Key = 0;
    };
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: {
        const Integer Direction = Key == VK_LEFT ? -1 : 1;
        MoveCaret(FCaretPos + Step(Direction, Ctrl), Shift, true);
        Key = 0;
        return;
    }
    case VK_HOME:
    case VK_END:
        MoveCaret(Key == VK_HOME ? 0 : INT_MAX, Shift, false);
        Key = 0;
        return;
    case VK_BACK:
        Key = 0;
        if (ReadOnly || (FSelLength == 0 && FCaretPos == 0)) return;
        zoUpdating(*this, [&] {
            if (FSelLength == 0) {
                const Integer Back = Step(-1, Ctrl);
                SetSelection(FCaretPos + Back, -Back, false);
            }
            SetSelText({});
        });
        return;
    case VK_DELETE:
        Key = 0;
        if (ReadOnly) return;
        if (IsAlone(Shift, TShiftStateItem::ssShift)) return Execute(TZOLEditAction::eaCut);
        zoUpdating(*this, [&] {
            if (FSelLength == 0) SetSelLength(Step(1, Ctrl));
            SetSelText({});
        });
        return;
    case VK_INSERT:
        if (IsAlone(Shift, TShiftStateItem::ssCtrl)) return Run(TZOLEditAction::eaCopy);
        if (IsAlone(Shift, TShiftStateItem::ssShift)) return Run(TZOLEditAction::eaPaste);
        return;
    case VK_RETURN:
        if (OnReturn) {
            OnReturn(Key, Shift);
            Key = 0;
        }
        return;
    case VK_SHIFT:
        if (FSelLength == 0) FSelAnchor = FSelStart;
        Key = 0;
        return;
    default:
        break;
    }
    if (!IsAlone(Shift, TShiftStateItem::ssCtrl)) return;
    switch (Key) {
    case 'X':
        return Run(TZOLEditAction::eaCut);
    case 'Z':
        return Run(TZOLEditAction::eaUndo);
    case 'V':
        return Run(TZOLEditAction::eaPaste);
    case 'A':
        return Run(TZOLEditAction::eaSelectAll);
    case 'C':
        return Run(TZOLEditAction::eaCopy);
    default:
        return;
    }
}

bool TZOLEditSubClass::WantKey(Word Key, TShiftState Shift)
{
    if (!GetOption(eoInputEnabled)) return false;
    if (IsAlone(Shift, TShiftStateItem::ssCtrl)) {
        switch (Key) {
        case VK_LEFT:
        case VK_RIGHT:
        case 'A':
        case 'C':
        case 'V':
        case 'X':
        case 'Z':
        case VK_INSERT:
            return true;
        default:
            return false;
        }
    }
    if (Shift.Contains(TShiftStateItem::ssAlt) || Shift.Contains(TShiftStateItem::ssCtrl)) return false;
    switch (Key) {
    case VK_INSERT:
        return IsAlone(Shift, TShiftStateItem::ssShift);
    case VK_RETURN:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
        return false;
    default:
        return Key < VK_F1 || Key >= VK_F1 + 20;
    }
}

void TZOLEditSubClass::KeyChar(Char& Key)
{
    if (!GetOption(eoInputEnabled)) return;
    if (GetOption(eoReadOnly)) {
        Key = 0;
        return;
    }
    if (Key == 127) return;
    const Char Typed = std::exchange(Key, Char(0));
    // A surrogate pair comes as two characters and goes in as one; a lone half is dropped.
    if (U16_IS_LEAD(Typed)) {
        FPendingSurrogate = Typed;
        return;
    }
    const Char Lead = std::exchange(FPendingSurrogate, Char(0));
    if (U16_IS_TRAIL(Typed)) {
        if (Lead) SetSelText(UnicodeString{Lead, Typed});
        return;
    }
    if (Typed >= 32) SetSelText(UnicodeString(1, Typed));
}

// ---- Mouse ----

void TZOLEditSubClass::MouseDown(TMouseButton Button, TShiftState Shift, TPoint P)
{
    if (!GetOption(eoInputEnabled) || !Bounds().Contains(P)) return;
    const Integer Pos = HitTest(P.X, P.Y, true);
    if (Button == TMouseButton::mbRight) {
        if (FSelLength == 0 || Pos < FSelStart || Pos > FSelStart + FSelLength) SetCaretPos(Pos);
        return;
    }
    if (Button != TMouseButton::mbLeft) return;
    SetCaretPos(Pos);
    if (Shift.Contains(TShiftStateItem::ssDouble)) {
        if (const auto [Start, Finish] = zoGetWordBounds(FText, FCaretPos, 0); Finish > Start)
            SetSelection(Start, Finish - Start, true);
        FSelAnchor = FSelStart;
    } else {
        SetFlag(eoMouseSelection, true);
        FSelAnchor = FCaretPos;
    }
}

void TZOLEditSubClass::MouseMove(TShiftState, TPoint P)
{
    if (!GetOption(eoMouseSelection) || P == TPoint{-1, -1}) return;
    MoveCaret(HitTest(P.X, P.Y, true), {TShiftStateItem::ssShift}, false);
}

void TZOLEditSubClass::MouseUp(TMouseButton, TShiftState, TPoint)
{
    SetFlag(eoMouseSelection, false);
}

Integer TZOLEditSubClass::HitTest(Integer X, Integer Y, bool AClamp)
{
    const TRect M = GetTextMargins();
    const TRect R(FTextRect.Left + M.Left, FTextRect.Top + M.Top, FTextRect.Right - M.Right,
                  FTextRect.Bottom - M.Bottom);
    if (AClamp) {
        X = std::clamp(X, R.Left, std::max(R.Left, R.Right - 1));
        Y = std::clamp(Y, R.Top, std::max(R.Top, R.Bottom - 1));
    }
    if (!R.Contains({X, Y})) return -1;
    PrepareCanvas(zoMeasureCanvas());
    const UnicodeString Shown = GetDisplayText();
    const Integer N = Integer(Shown.size());
    Integer Left = R.Left;
    for (Integer I = 0; I < N;) {
        const Integer Length = IsPairAt(Shown, I) ? 2 : 1;
        const Integer Right = R.Left + TextWidth(UnicodeStringView(Shown).substr(0, I + Length));
        if (X < Right) return X > (Left + Right) / 2 ? I + Length : I;
        Left = Right;
        I += Length;
    }
    return N;
}

// ---- Layout and drawing ----

void TZOLEditSubClass::PrepareCanvas(TCanvas* Canvas)
{
    Canvas->SetFont(OwnerControl()->GetFont());
}

Integer TZOLEditSubClass::TextWidth(UnicodeStringView AText)
{
    return AText.empty() ? 0 : zoMeasureText(zoMeasureCanvas(), AText).cx;
}

Integer TZOLEditSubClass::MeasureHeight()
{
    PrepareCanvas(zoMeasureCanvas());
    const TRect M = GetTextMargins();
    return zoCanvasTextHeight(zoMeasureCanvas()) + M.Top + M.Bottom;
}

void TZOLEditSubClass::Calculate(const TRect& R)
{
    if (!GetOption(eoChangePending) && R == Bounds()) return;
    TZOLControlSubClass::Calculate(R);
    SetFlag(eoChangePending, false);
    TCanvas* Canvas = zoMeasureCanvas();
    PrepareCanvas(Canvas);
    const TRect M = GetTextMargins();
    const UnicodeString Shown = GetDisplayText();
    const Integer TextHeight = zoCanvasTextHeight(Canvas);

    FContentRect = R;
    zoRectCenterVert(FContentRect, TextHeight + M.Top + M.Bottom);
    const Integer Width = TextWidth(Shown) + M.Left + M.Right;
    FTextRect = FContentRect;
    switch (FAlignment) {
    case TAlignment::taRightJustify:
        FTextRect.Left = FContentRect.Right - Width;
        break;
    case TAlignment::taCenter:
        zoRectCenterHorz(FTextRect, Width);
        break;
    default:
        FTextRect.Right = FContentRect.Left + Width;
        break;
    }
    FContentRect = TRect::Intersect(FContentRect, R);

    const Integer TextLeft = FTextRect.Left + M.Left;
    FSelectionRect = {};
    if (FSelLength > 0 && Focused()) {
        const Integer Left = TextLeft + TextWidth(UnicodeStringView(Shown).substr(0, FSelStart));
        FSelectionRect =
            TRect(Left, FTextRect.Top,
                  Left + TextWidth(UnicodeStringView(Shown).substr(FSelStart, FSelLength)), FTextRect.Bottom);
    }
    const Integer CaretX =
        FCaretPos == 0 ? FTextRect.Left : TextLeft + TextWidth(UnicodeStringView(Shown).substr(0, FCaretPos));
    FCaretRect = TRect(CaretX, FTextRect.Top, CaretX + zoScaleByDpi(1, OwnerControl()->GetCurrentDpi()),
                       FTextRect.Bottom);
    CalculateScroll(Width);
}

// Keeps the caret in view, jumping a text height beyond it.
void TZOLEditSubClass::CalculateScroll(Integer ATextWidth)
{
    if (Focused() && !GetOption(eoFocusByClick)) {
        const Integer Jump = FTextRect.Height();
        if (FCaretRect.Right - FScrollOffset > FContentRect.Right)
            FScrollOffset = FCaretRect.Right - FContentRect.Right + Jump;
        if (FCaretRect.Left - FScrollOffset < FContentRect.Left)
            FScrollOffset = FCaretRect.Left - FContentRect.Left - Jump;
    }
    // A centred or right-aligned text that fits stays where its alignment put it.
    const Integer Lowest = std::min(0, FTextRect.Left - FContentRect.Left);
    const Integer Highest = std::max(0, ATextWidth - FContentRect.Width() + FCaretRect.Width());
    FScrollOffset = std::max(Lowest, std::min(FScrollOffset, Highest));
    FCaretRect.Offset(-FScrollOffset, 0);
    FSelectionRect.Offset(-FScrollOffset, 0);
    FTextRect.Offset(-FScrollOffset, 0);
}

void TZOLEditSubClass::DrawText(TCanvas* Canvas, const UnicodeString& AText, TColor AColor,
                                const TRect& AClip)
{
    if (AClip.IsEmpty()) return;
    Canvas->GetFont()->SetColor(AColor);
    zoTextOut(Canvas, FTextRect.Left, FTextRect.Top, AText, &AClip);
}

void TZOLEditSubClass::Draw(TCanvas* Canvas)
{
    HRGN Saved;
    if (!zoBeginClippedDraw(Canvas, FContentRect, Saved)) return;
    PrepareCanvas(Canvas);
    Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    const TColor TextColor = FStyle->GetTextColor(OwnerControl()->GetEnabled());
    const UnicodeString Shown = GetDisplayText();
    if (FSelLength > 0 && Focused()) {
        DrawText(Canvas, Shown, TextColor,
                 TRect(FContentRect.Left, FContentRect.Top, FSelectionRect.Left, FContentRect.Bottom));
        DrawText(Canvas, Shown, TextColor,
                 TRect(FSelectionRect.Right, FContentRect.Top, FContentRect.Right, FContentRect.Bottom));
        zoFillRect(Canvas, FSelectionRect, FStyle->ColorContentSelected()->GetAsColor());
        DrawText(Canvas, Shown, FStyle->ColorTextSelected()->GetAsColor(), FSelectionRect);
    } else if (!Shown.empty() || Focused())
        DrawText(Canvas, Shown, TextColor, FContentRect);
    else if (!FTextHint.empty()) {
        Canvas->GetFont()->SetColor(FStyle->ColorTextHint()->GetAsColor());
        zoTextOut(Canvas, FContentRect.Left, FContentRect.Top, FTextHint, &FContentRect);
    }
    if (Focused() && GetOption(eoCaretVisible))
        zoFillRect(Canvas, FCaretRect, FStyle->ColorText()->GetAsColor());
    zoEndClippedDraw(Canvas, Saved);
}
