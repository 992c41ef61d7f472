/*
 * Keeps a time of day as the eight characters "hh:nn:ss" in the editor; the text is the only copy
 * of the value. Reading, typing and stepping run ParseTime and then NormalizeTime, and the last
 * two write the result back through FormatTime. Fields are found by position, so the text must
 * keep its fixed layout.
 */
#include "ZOL.UI.Controls.TimeEdit.h"

#include "RTL.Conversions.h"
#include "RTL.DateTime.h"
#include "RTL.Properties.h"

#include <algorithm>
#include <cmath>

RTL_PUBLISH(TZOLTimeEdit)
{
    using C = TZOLTimeEdit;
    // Midnight is what the constructor shows, so it need not be stored.
    P.Property(u"Time", &C::Time, &C::SetTime).Stored(&C::IsTimeStored);
}

namespace {

constexpr Integer SecondsPerDay = 24 * 3600;

UnicodeString TwoDigits(Integer AValue)
{
    return (AValue < 10 ? u"0" : u"") + IntToStr(AValue);
}

} // namespace

TZOLTimeEdit::TZOLTimeEdit(TComponent* AOwner) : TZOLCustomSpinEdit(AOwner)
{
    Editor()->SetText(FormatTime(0, 0, 0));
}

UnicodeString TZOLTimeEdit::FormatTime(Integer H, Integer M, Integer S)
{
    return TwoDigits(H) + u":" + TwoDigits(M) + u":" + TwoDigits(S);
}

void TZOLTimeEdit::ParseTime(const UnicodeString& AText, Integer& H, Integer& M, Integer& S)
{
    // A text that ends before AStart gives 0, which also keeps substr from throwing.
    const auto Field = [&](size_t AStart) {
        Integer Value = 0;
        if (AStart >= AText.size() || !TryStrToInt(UnicodeStringView(AText).substr(AStart, 2), Value))
            return 0;
        return Value;
    };
    H = Field(0);
    M = Field(3);
    S = Field(6);
}

void TZOLTimeEdit::NormalizeTime(Integer& H, Integer& M, Integer& S)
{
    // Going through total seconds carries the excess: 12:94:56 is 48896 seconds and becomes
    // 13:34:56, while 92:00:00 is clamped to 23:59:59.
    const Integer Total = std::clamp(H * 3600 + M * 60 + S, 0, SecondsPerDay - 1);
    S = Total % 60;
    M = Total / 60 % 60;
    H = Total / 3600;
}

UnicodeString TZOLTimeEdit::NormalizeText(const UnicodeString& AText)
{
    Integer H, M, S;
    ParseTime(AText, H, M, S);
    NormalizeTime(H, M, S);
    return FormatTime(H, M, S);
}

TDateTime TZOLTimeEdit::Time() const
{
    Integer H, M, S;
    ParseTime(Editor()->Text(), H, M, S);
    NormalizeTime(H, M, S);
    return EncodeTime(Word(H), Word(M), Word(S), 0);
}

void TZOLTimeEdit::SetTime(TDateTime Value)
{
    Word H, M, S, MS;
    DecodeTime(Value, H, M, S, MS);
    const UnicodeString Text = FormatTime(H, M, S);
    if (Text != Editor()->Text()) Editor()->SetText(Text);
}

void TZOLTimeEdit::DoInput(UnicodeString& AText, const UnicodeString& ATextBefore,
                           const UnicodeString& ATextAfter, bool& AAccept)
{
    // Overwrite mode: the editor's own insertion is refused and the text is written here.
    AAccept = false;
    const Integer Selected = Editor()->SelLength();
    // Zeros fill the selection so that the characters behind it keep their columns: with "34"
    // selected in 12:34:56 the base is 12:00:56.
    UnicodeString Base = Selected > 0
                             ? NormalizeText(ATextBefore + UnicodeString(size_t(Selected), u'0') + ATextAfter)
                             : Editor()->Text();
    Integer P = Editor()->CaretPos();
    if (Selected > 0) P = Editor()->SelStart();
    bool Typed = false;
    for (Char C : AText) {
        if (C < u'0' || C > u'9') continue;
        if (P < Integer(Base.size()) && Base[size_t(P)] == u':') ++P;
        if (P >= Integer(Base.size())) break;
        Base[size_t(P)] = C;
        ++P;
        Typed = true;
    }
    // A selection is zeroed even when no digit was typed.
    if (!Typed && Selected == 0) return;
    Editor()->ApplyText(NormalizeText(Base), P);
}

void TZOLTimeEdit::Increment(Integer AStep)
{
    const Integer Caret = Editor()->CaretPos();
    if (Caret > 8) return;
    Integer H, M, S;
    ParseTime(Editor()->Text(), H, M, S);
    (Caret <= 2 ? H : Caret <= 5 ? M : S) += AStep;
    // The clamp means no wrap at midnight: one hour up from 23:10:00 gives 23:59:59.
    NormalizeTime(H, M, S);
    Editor()->ApplyText(FormatTime(H, M, S), Caret);
}
