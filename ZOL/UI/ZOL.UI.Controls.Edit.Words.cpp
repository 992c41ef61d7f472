// Word stops and type-to-find.

#include "ZOL.UI.Controls.Edit.h"

#include "ZOL.Utils.Strings.h"

#include "UI.Input.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

RTL_REGISTER_CLASS(TZOLIncrementalSearch);

// ---- Word stops ----

namespace {

// The text seen by 1-based character index, as the word search walks it.
class TWordText
{
public:
    TWordText(UnicodeStringView AText, const TZOLWordSkipProc& ASkip) : FText(AText), FSkip(ASkip) {}

    [[nodiscard]] Integer Count() const { return Integer(FText.size()); }
    [[nodiscard]] bool IsLineBreak(Integer I) const { return Unit(I) == u'\r' || Unit(I) == u'\n'; }
    [[nodiscard]] bool IsBlank(Integer I) const { return IsWhiteSpace(I) && !IsLineBreak(I); }
    [[nodiscard]] bool IsSpace(Integer I) const { return !IsLineBreak(I) && (IsWhiteSpace(I) || Skip(I)); }
    [[nodiscard]] bool InClass(Integer I, bool ALetterOrDigit) const
    {
        return !IsWhiteSpace(I) && (IsLetterOrDigit(I) == ALetterOrDigit || Skip(I));
    }
    [[nodiscard]] bool IsLetterOrDigit(Integer I) const { return u_isalnum(CodePoint(I)); }
    // Units of the character that starts at I.
    [[nodiscard]] Integer Length(Integer I) const
    {
        return U16_IS_LEAD(Unit(I)) && I < Count() && U16_IS_TRAIL(Unit(I + 1)) ? 2 : 1;
    }
    // The first unit of the character that holds unit I.
    [[nodiscard]] Integer CharStart(Integer I) const
    {
        return I > 1 && U16_IS_TRAIL(Unit(I)) && U16_IS_LEAD(Unit(I - 1)) ? I - 1 : I;
    }
    [[nodiscard]] Integer Next(Integer I) const { return I + Length(I); }
    // The start of the character before I; 0 before the first.
    [[nodiscard]] Integer Previous(Integer I) const { return I <= 1 ? 0 : CharStart(I - 1); }

private:
    [[nodiscard]] Char Unit(Integer I) const { return I >= 1 && I <= Count() ? FText[I - 1] : Char(0); }
    [[nodiscard]] UChar32 CodePoint(Integer I) const
    {
        return Length(I) == 2 ? UChar32(U16_GET_SUPPLEMENTARY(Unit(I), Unit(I + 1))) : UChar32(Unit(I));
    }
    [[nodiscard]] bool IsWhiteSpace(Integer I) const { return u_isUWhiteSpace(CodePoint(I)); }
    [[nodiscard]] bool Skip(Integer I) const { return FSkip && FSkip(I - 1); }

    UnicodeStringView FText;
    const TZOLWordSkipProc& FSkip;
};

} // namespace

std::pair<Integer, Integer> zoGetWordBounds(UnicodeStringView Text, Integer Position, Integer Direction,
                                            const TZOLWordSkipProc& Skip)
{
    constexpr std::pair<Integer, Integer> NoWord{0, -1};
    const TWordText T(Text, Skip);
    const Integer N = T.Count();
    if (N == 0) return NoWord;

    Integer P = std::clamp(Direction > 0 ? Position + 1 : Position, 0, N);
    if (P < 2) P = 1;
    P = T.CharStart(P);
    if (Direction != 0) {
        if (Direction > 0)
            while (P <= N && T.IsSpace(P))
                P = T.Next(P);
        else
            while (P > 1 && T.IsSpace(P))
                P = T.Previous(P);
        if (P > N) return NoWord;
    }
    if (T.IsLineBreak(P)) {
        if (Direction >= 0) {
            while (P <= N && T.IsLineBreak(P))
                ++P;
            while (P <= N && T.IsBlank(P))
                P = T.Next(P);
        } else
            while (P >= 1 && T.IsLineBreak(P))
                --P;
        if (Direction > 0) return {P - 1, P - 1};
        if (Direction < 0) return {P, P};
        if (P > N) return NoWord;
    }

    Integer Start;
    Integer Finish;
    if (T.IsBlank(P)) {
        Finish = P;
        while (Finish <= N && T.IsSpace(Finish))
            Finish = T.Next(Finish);
        Start = P;
        while (Start >= 1 && T.IsSpace(Start))
            Start = T.Previous(Start);
        while (Start >= 1 && T.InClass(Start, true))
            Start = T.Previous(Start);
    } else {
        Start = T.CharStart(P);
        const bool LetterOrDigit = T.IsLetterOrDigit(Start);
        Finish = Start;
        while (Start >= 1 && T.InClass(Start, LetterOrDigit))
            Start = T.Previous(Start);
        while (Finish <= N && T.InClass(Finish, LetterOrDigit))
            Finish = T.Next(Finish);
        while (Finish <= N && T.IsSpace(Finish))
            Finish = T.Next(Finish);
    }
    if (Start > 0) Start += T.Length(Start) - 1;
    return {Start, Finish - 1};
}

// ---- TZOLIncrementalSearch ----

void TZOLIncrementalSearch::SetMode(TZOLIncrementalSearchMode Value)
{
    if (FMode == Value) return;
    FMode = Value;
    if (GetActive() && OnChange) OnChange(this);
}

void TZOLIncrementalSearch::SetText(const UnicodeString& Value)
{
    if (FLock || FText == Value) return;
    UnicodeString OldText = FText;
    FText = Value;
    FTextLength = Integer(FText.size());
    if (FMode == TZOLIncrementalSearchMode::ismSearch && !FText.empty() && OnLookup) {
        bool Found = false;
        FLock = true;
        try {
            OnLookup(this, Found);
        } catch (...) {
            FLock = false;
            throw;
        }
        FLock = false;
        if (!Found) {
            FText = std::move(OldText);
            FTextLength = Integer(FText.size());
        }
    }
    if (OnChange) OnChange(this);
}

bool TZOLIncrementalSearch::ProcessChar(Char C)
{
    if (C < u' ' || (C == u' ' && !GetActive())) return false;
    SetText(FText + C);
    return true;
}

bool TZOLIncrementalSearch::ProcessKey(Word Key, TShiftState Shift)
{
    switch (Key) {
    case VK_BACK: {
        UnicodeString Shorter = FText;
        if (!Shorter.empty()) Shorter.pop_back();
        if (!Shorter.empty() && U16_IS_LEAD(Shorter.back())) Shorter.pop_back();
        SetText(Shorter);
        return true;
    }
    case VK_ESCAPE:
        Cancel();
        return true;
    case VK_SPACE:
        return GetActive() && !Shift.Contains(TShiftStateItem::ssAlt) &&
               !Shift.Contains(TShiftStateItem::ssCtrl);
    default:
        return false;
    }
}

bool TZOLIncrementalSearch::CanProcessKey(Word Key, TShiftState Shift,
                                          const TZOLIncrementalSearchCheckEvent& ACheck) const
{
    switch (Key) {
    case VK_RETURN:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_INSERT:
    case VK_DELETE:
    case VK_LWIN:
        return false;
    default:
        break;
    }
    if (Key >= VK_F1 && Key < VK_F1 + 20) return false;
    if (Shift.Contains(TShiftStateItem::ssAlt) || Shift.Contains(TShiftStateItem::ssCtrl)) return false;
    if (GetActive()) return true;
    if (Shift.Contains(TShiftStateItem::ssShift) || Key == VK_SPACE) return false;
    bool Result = true;
    if (ACheck) ACheck(Key, Shift, Result);
    return Result;
}

bool TZOLIncrementalSearch::Matches(UnicodeStringView AText) const
{
    Integer Start, Finish;
    return !GetActive() || GetHighlightBounds(AText, Start, Finish);
}

bool TZOLIncrementalSearch::GetHighlightBounds(UnicodeStringView AText, Integer& Start, Integer& Finish) const
{
    if (!GetActive()) return false;
    if (FMode == TZOLIncrementalSearchMode::ismSearch) {
        if (!zoBeginsWith(AText, FText, true)) return false;
        Start = 0;
    } else {
        Start = zoPos(zoUpperCase(FText), zoUpperCase(AText), false);
        if (Start < 0) return false;
    }
    Finish = Start + FTextLength;
    return true;
}
