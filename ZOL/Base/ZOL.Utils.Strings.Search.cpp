/*
 * Matches texts against a list of search words and turns durations into text and back. A search
 * string cuts its value into words once; a comparison then ticks off the words found over one or
 * more texts and succeeds when none is left. The ticks are shared state, so BeginComparing takes
 * the lock and EndComparing gives it back: the two belong together, on one thread, with the
 * CompareText calls between them. The time functions split seconds into units from days down to
 * milliseconds, and Parse reads clock-like text.
 */
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.FloatFormat.h"
#include "RTL.Math.h"
#include "ZOL.Parsers.h"
#include "ZOL.Threading.h"

#include <algorithm>
#include <cmath>

RTL_REGISTER_CLASS(TZOLSearchString);

namespace {

bool IsAsciiDigit(Char C)
{
    return C >= u'0' && C <= u'9';
}

} // namespace

// Search string

TZOLSearchString::TZOLSearchString() : FLock(TZOLCriticalSection::Create(this, u"TZOLSearchString")) {}

TZOLSearchString::~TZOLSearchString()
{
    Free(FLock);
}

TZOLSearchString* TZOLSearchString::CreateWithValue(UnicodeStringView AValue, bool AIgnoreCase)
{
    TZOLSearchString* Result = Create();
    // Set before the value, because SetValue folds the words with the flags in force at that
    // moment.
    Result->SetIgnoreCase(AIgnoreCase);
    Result->SetValue(AValue);
    return Result;
}

// Both the search words and the compared texts pass through here, so that they meet in the same
// folded form. Accents go before case: U+010D has a row in the accent table and its capital has
// none, so it must become c before it becomes C.
UnicodeString TZOLSearchString::Prepare(UnicodeStringView AText) const
{
    UnicodeString Text(AText);
    if (FIgnoreAccents) Text = zoRemoveAccents(Text);
    if (FIgnoreCase) Text = zoUpperCase(Text);
    if (!FIgnorePunctuation) return Text;
    UnicodeString Result;
    Result.reserve(Text.size());
    for (Char C : Text) {
        // Dropped characters join their neighbours, while an underscore parts them: "a-b" becomes
        // "ab", "a_b" becomes "a b" and "R&B" becomes "R & B".
        if (C == u'-' || C == u'.' || C == u'\'') continue;
        if (C == u'_')
            Result += u' ';
        else if (C == u'&')
            Result += u" & ";
        else
            Result += C;
    }
    return Result;
}

void TZOLSearchString::SetValue(UnicodeStringView AValue)
{
    const TZOLSectionLock Locked(*FLock);
    FValue = AValue;
    FIsEmpty = FValue.empty();
    FWords.clear();
    if (!FIsEmpty) {
        UnicodeString Phrase = FValue;
        // A phrase that zoUnquot accepts stays one word, separators included, and so has to occur
        // in a text as a whole.
        if (zoUnquot(Phrase))
            FWords.push_back(Prepare(Phrase));
        else
            zoSplitString(Prepare(FValue), UnicodeStringView(&FSeparator, 1), FWords, 0);
    }
    // FFound runs parallel to FWords and is indexed with the same I, so it is sized anew whenever
    // the words change.
    FFound.assign(FWords.size(), false);
}

void TZOLSearchString::BeginComparing()
{
    // The lock is still held on return; EndComparing releases it.
    FLock->Enter();
    std::fill(FFound.begin(), FFound.end(), false);
}

void TZOLSearchString::CompareText(UnicodeStringView AText)
{
    UnicodeString Text = Prepare(AText);
    for (size_t I = 0; I < FWords.size(); ++I) {
        // Ticks from earlier texts stay, so the words may be spread over several CompareText
        // calls.
        if (FFound[I]) continue;
        // An empty word is found at once; the characters a word matched cannot serve a later one.
        const size_t Match = Text.find(FWords[I]);
        if (Match == UnicodeString::npos) continue;
        // Overwriting instead of erasing keeps the neighbours apart: taking AB out of XABY does
        // not create an XY for a later word.
        std::fill_n(Text.begin() + std::ptrdiff_t(Match), FWords[I].size(), u'\0');
        FFound[I] = true;
    }
}

bool TZOLSearchString::EndComparing()
{
    // With no words this is true, so an empty search value matches whatever text it is given.
    const bool Result = std::all_of(FFound.begin(), FFound.end(), [](bool AFound) { return AFound; });
    FLock->Leave();
    return Result;
}

bool TZOLSearchString::Compare(UnicodeStringView AText)
{
    BeginComparing();
    CompareText(AText);
    return EndComparing();
}

bool TZOLSearchString::IsNumber() const
{
    const TZOLSectionLock Locked(*FLock);
    Integer Number = 0;
    return TryStrToInt(FValue, Number);
}

UnicodeString TZOLSearchString::Value() const
{
    const TZOLSectionLock Locked(*FLock);
    return FValue;
}

// Time format

UnicodeString TZOLTimeFormat::Format(float ASeconds, TZOLTimeFormatParts AParts, UnicodeStringView ASeparator,
                                     bool ASuppressZeros)
{
    const bool Negative = ASeconds < 0;
    float Value = std::fabs(ASeconds);
    // Without milliseconds the value goes up to the next whole second, without seconds too to the next
    // whole minute, and so on.
    static constexpr float RoundingUnits[] = {1, 60, 3600, 86400};
    for (Integer I = 0; I < 4 && !AParts.Contains(TZOLTimeFormatPart(I)); ++I)
        Value = std::ceil(Value / RoundingUnits[I]) * RoundingUnits[I];

    static constexpr struct
    {
        TZOLTimeFormatPart Part;
        float Unit;
    } Parts[] = {{TZOLTimeFormatPart::tfpDays, 86400},
                 {TZOLTimeFormatPart::tfpHours, 3600},
                 {TZOLTimeFormatPart::tfpMinutes, 60},
                 {TZOLTimeFormatPart::tfpSeconds, 1}};
    const TZOLStringBuilder::TPooled Builder = TZOLStringBuilder::Get(16);
    bool Suppress = ASuppressZeros;
    // Largest unit first, since each takes its amount out of Value and leaves the rest to the
    // next. A unit not asked for passes its share down: 90000 seconds without days are 25 hours.
    for (const auto& [Part, Unit] : Parts) {
        if (!AParts.Contains(Part)) continue;
        // Once a field is written, the later ones keep their zeros: a full day with all four units
        // reads 1:00:00:00.
        if (Builder->GetLength() > 0) Suppress = false;
        const Int64 Amount = Trunc(Value / Unit);
        Value -= float(Amount) * Unit;
        // Minutes and seconds stay even when zero, so 5 seconds come out of FormatAuto as 0:05.
        if (Suppress && Amount == 0 &&
            (Part == TZOLTimeFormatPart::tfpDays || Part == TZOLTimeFormatPart::tfpHours))
            continue;
        if (Builder->GetLength() > 0) Builder->Append(ASeparator);
        if (!Suppress && Amount < 10) Builder->Append(u'0');
        Builder->Append(IntToStr(Amount));
    }
    if (AParts.Contains(TZOLTimeFormatPart::tfpMilliseconds)) {
        if (Builder->GetLength() > 0) Builder->Append(u'.');
        Builder->Append(FormatFloat(u"000", Value * 1000));
    }
    // The sign goes in last, because the length tests above would take it for a field already
    // written.
    if (Negative && Builder->GetLength() > 0) Builder->Insert(0, u"-");
    return Builder->ToString();
}

UnicodeString TZOLTimeFormat::Format(float ASeconds, TZOLTimeFormatParts AParts, bool ASuppressZeros)
{
    return Format(ASeconds, AParts, u":", ASuppressZeros);
}

UnicodeString TZOLTimeFormat::Format(float ASeconds, UnicodeStringView APattern)
{
    // The fields of the pattern are the part letters, the separator and the options. A letter's
    // position in PartLetters is its enum value, and letters not found there are skipped.
    std::vector<UnicodeString> Fields;
    zoSplitString(APattern, u";", Fields);
    TZOLTimeFormatParts Parts;
    if (!Fields.empty())
        for (Char C : Fields[0])
            if (const size_t Bit = PartLetters.find(C); Bit != UnicodeStringView::npos)
                Parts.Include(TZOLTimeFormatPart(Bit));
    const UnicodeString Separator = Fields.size() > 1 ? Fields[1] : UnicodeString(u":");
    const bool Suppress = Fields.size() > 2 && Fields[2].find(u'Z') != UnicodeString::npos;
    return Format(ASeconds, Parts, Separator, Suppress);
}

UnicodeString TZOLTimeFormat::FormatAuto(float ASeconds)
{
    TZOLTimeFormatParts Parts{TZOLTimeFormatPart::tfpSeconds, TZOLTimeFormatPart::tfpMinutes};
    if (ASeconds >= 3600) Parts.Include(TZOLTimeFormatPart::tfpHours);
    if (ASeconds >= 86400) Parts.Include(TZOLTimeFormatPart::tfpDays);
    return Format(ASeconds, Parts, u":", true);
}

// Reads minutes:seconds or hours:minutes:seconds, with an optional fraction and optional brackets.
// It works on a copy of the position, so APosition and ASeconds change only on success. 1:02:03
// gives (1 * 60 + 2) * 60 + 3 = 3723.
bool TZOLTimeFormat::Parse(const Char*& APosition, const Char* AEnd, float& ASeconds)
{
    const Char* P = APosition;
    if (AEnd - P < 3) return false;
    auto DigitAt = [&](const Char* Q) { return Q < AEnd && IsAsciiDigit(*Q); };
    auto ReadTwoDigits = [&](Integer& AValue) {
        if (!DigitAt(P) || !DigitAt(P + 1)) return false;
        AValue = (P[0] - u'0') * 10 + (P[1] - u'0');
        P += 2;
        return true;
    };
    Char Closing = 0;
    if (*P == u'[')
        Closing = u']';
    else if (*P == u'(')
        Closing = u')';
    if (Closing) ++P;

    if (!DigitAt(P)) return false;
    Integer Value = *P++ - u'0';
    if (DigitAt(P)) Value = Value * 10 + (*P++ - u'0');
    Integer Part = 0;
    if (P >= AEnd || *P++ != u':' || !ReadTwoDigits(Part)) return false;
    Value = Value * 60 + Part;
    if (AEnd - P >= 3 && *P == u':') {
        ++P;
        if (!ReadTwoDigits(Part)) return false;
        Value = Value * 60 + Part;
    }
    double Seconds = Value;
    if (P < AEnd && *P == u'.') {
        ++P;
        if (!DigitAt(P)) return false;
        Integer Milliseconds = 0;
        for (; DigitAt(P); ++P)
            if ((Milliseconds = Milliseconds * 10 + (*P - u'0')) >= 1000) return false;
        Seconds += Milliseconds / 1000.0;
    }

    // An opening bracket needs its own closing one; without brackets the time must be followed by
    // a blank or the end of the text.
    if (Closing) {
        if (P >= AEnd || *P != Closing) return false;
        ++P;
    } else if (P < AEnd && *P != u' ') {
        return false;
    }
    APosition = P;
    ASeconds = float(Seconds);
    return true;
}
