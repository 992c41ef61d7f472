// Typed attribute values and the date-time text form of the document model.

#include "ZOL.FileFormats.XML.h"

#include "RTL.Conversions.h"
#include "RTL.FloatFormat.h"
#include "ZOL.Utils.Date.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <cmath>

namespace {

// The number is the full variant type, with the flag bits that the switch in SetValueAsVariant
// masks off.
constexpr const char16_t* SUnsupportedVariantType = u"Unsupported Variant Type (%d)";
constexpr UnicodeStringView TypeSuffix = u"Type";

// A variant takes two attributes, its text and the name of its type: "Size" is paired with
// "SizeType". The getter and the setter both build the second name here, so they cannot drift
// apart.
UnicodeString TypeAttributeName(UnicodeStringView AName)
{
    return UnicodeString(AName) + UnicodeString(TypeSuffix);
}

} // namespace

// ---- Typed attribute values ----

Integer TZOLXMLAttributes::GetValueAsInteger(UnicodeStringView AName, Integer ADefault) const
{
    const TZOLXMLAttribute* Attribute = FindAttribute(AName);
    return Attribute ? Attribute->GetValueAsInteger(ADefault) : ADefault;
}

void TZOLXMLAttributes::SetValueAsInteger(UnicodeStringView AName, Integer AValue)
{
    SetValue(AName, IntToStr(AValue));
}

Int64 TZOLXMLAttributes::GetValueAsInt64(UnicodeStringView AName, Int64 ADefault) const
{
    const TZOLXMLAttribute* Attribute = FindAttribute(AName);
    // ADefault serves a missing attribute and also text that is no 64-bit integer.
    return Attribute ? StrToInt64Def(Attribute->Value, ADefault) : ADefault;
}

void TZOLXMLAttributes::SetValueAsInt64(UnicodeStringView AName, Int64 AValue)
{
    SetValue(AName, IntToStr(AValue));
}

bool TZOLXMLAttributes::GetValueAsBoolean(UnicodeStringView AName, bool ADefault) const
{
    const TZOLXMLAttribute* Attribute = FindAttribute(AName);
    // ADefault stands only for a missing attribute. Text that is present decides by itself: "2"
    // and "True" give true, "0" and "yes" give false.
    return Attribute ? zoXMLStrToBool(Attribute->Value) : ADefault;
}

void TZOLXMLAttributes::SetValueAsBoolean(UnicodeStringView AName, bool AValue)
{
    SetValue(AName, AValue ? u"1" : u"0");
}

TZOLBoolean TZOLXMLAttributes::GetValueAsTZOLBoolean(UnicodeStringView AName) const
{
    const TZOLXMLAttribute* Attribute = FindAttribute(AName);
    // A missing attribute is the third state. SetValueAsTZOLBoolean removes the attribute for
    // Default, so the value survives a round trip.
    if (!Attribute) return TZOLBoolean::Default;
    return BooleanToTZOLBoolean(zoXMLStrToBool(Attribute->Value));
}

void TZOLXMLAttributes::SetValueAsTZOLBoolean(UnicodeStringView AName, TZOLBoolean AValue)
{
    if (AValue == TZOLBoolean::Default)
        Remove(AName);
    else
        SetValueAsBoolean(AName, AValue == TZOLBoolean::True);
}

double TZOLXMLAttributes::GetValueAsFloat(UnicodeStringView AName, double ADefault) const
{
    const TZOLXMLAttribute* Attribute = FindAttribute(AName);
    // The invariant settings have to match those of SetValueAsFloat, or a file written under one
    // locale would not read under another.
    return Attribute ? StrToFloat(Attribute->Value, InvariantFormatSettings()) : ADefault;
}

void TZOLXMLAttributes::SetValueAsFloat(UnicodeStringView AName, double AValue)
{
    SetValue(AName, FloatToStr(AValue, InvariantFormatSettings()));
}

TDateTime TZOLXMLAttributes::GetValueAsDateTime(UnicodeStringView AName, TDateTime ADefault) const
{
    const TZOLXMLAttribute* Attribute = FindAttribute(AName);
    if (!Attribute) return ADefault;
    TZOLXMLDateTime Value;
    // Malformed text does not fall back to ADefault: Parse raises EZOLXMLUnexpectedToken for a
    // delimiter it does not expect.
    Value.Parse(Attribute->Value);
    return Value.ToDateTime();
}

void TZOLXMLAttributes::SetValueAsDateTime(UnicodeStringView AName, TDateTime AValue)
{
    // Zero and below count as no date. With the attribute gone, GetValueAsDateTime returns the
    // default of its caller.
    if (AValue <= 0) {
        Remove(AName);
        return;
    }
    TZOLXMLDateTime Value;
    // When the conversion to UTC raises, the local time is written as it is, without the "Z", and
    // ToDateTime later returns it unshifted.
    try {
        Value.FromDateTime(TZOLDateUtils::LocalToUTC(AValue), true);
    } catch (const Exception&) {
        Value.FromDateTime(AValue, false);
    }
    SetValue(AName, Value.ToString());
}

TRect TZOLXMLAttributes::GetValueAsRect(UnicodeStringView AName) const
{
    const TZOLXMLAttribute* Attribute = FindAttribute(AName);
    return zoStringToRect(Attribute ? Attribute->Value.View() : UnicodeStringView());
}

void TZOLXMLAttributes::SetValueAsRect(UnicodeStringView AName, const TRect& AValue)
{
    SetValue(AName, zoRectToString(AValue));
}

TSize TZOLXMLAttributes::GetValueAsSize(UnicodeStringView AName) const
{
    const TZOLXMLAttribute* Attribute = FindAttribute(AName);
    // A size shares the text form of a point, with X as the width and Y as the height.
    const TPoint Value = zoStringToPoint(Attribute ? Attribute->Value.View() : UnicodeStringView());
    return {Value.X, Value.Y};
}

void TZOLXMLAttributes::SetValueAsSize(UnicodeStringView AName, const TSize& AValue)
{
    SetValue(AName, zoPointToString({AValue.cx, AValue.cy}));
}

Variant TZOLXMLAttributes::GetValueAsVariant(UnicodeStringView AName) const
{
    // The type attribute alone selects the conversion. If it is missing or holds another name, the
    // result is Unassigned even when the value attribute exists.
    const UnicodeString Type = GetValue(TypeAttributeName(AName));
    if (Type == u"Int32") return GetValueAsInteger(AName, 0);
    if (Type == u"Float") return GetValueAsFloat(AName, 0);
    if (Type == u"String") return GetValue(AName);
    if (Type == u"Int64" || Type == u"Int34") return GetValueAsInt64(AName, 0);
    if (Type == u"Bool") return GetValueAsBoolean(AName, false);
    if (Type == u"Date") return VarFromDateTime(GetValueAsDateTime(AName, 0));
    return Unassigned();
}

void TZOLXMLAttributes::SetValueAsVariant(UnicodeStringView AName, const Variant& AValue)
{
    UnicodeStringView Type;
    // The mask drops the flag bits above the base type: a by-reference integer, 0x4003, is handled
    // as varInteger, 3.
    switch (AValue.VType() & 0x0FFF) {
    // Both attributes go, so Null and Empty alike read back as Unassigned.
    case varEmpty:
    case varNull:
        Remove(AName);
        Remove(TypeAttributeName(AName));
        return;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
        SetValueAsInteger(AName, AValue.AsInteger());
        Type = u"Int32";
        break;
    case varSingle:
    case varDouble:
    case varCurrency:
        SetValueAsFloat(AName, AValue.AsDouble());
        Type = u"Float";
        break;
    case varDate:
        // A date of 0 leaves only the type attribute and reads back as 0, through the default that
        // GetValueAsVariant passes.
        SetValueAsDateTime(AName, AValue.AsDateTime());
        Type = u"Date";
        break;
    case varOleStr:
    case varString:
    case varUString:
        SetValue(AName, VarToStr(AValue));
        Type = u"String";
        break;
    case varBoolean:
        SetValueAsBoolean(AName, AValue.AsBoolean());
        Type = u"Bool";
        break;
    // An unsigned 32-bit value such as 4294967295 does not fit Integer, so it goes with the 64-bit
    // ones.
    case varLongWord:
    case varInt64:
        SetValueAsInt64(AName, AValue.AsInt64());
        Type = u"Int64";
        break;
    default:
        throw EZOLXMLArgumentException(Format(SUnsupportedVariantType, {Integer(AValue.VType())}));
    }
    // The type comes last: an unsupported variant raises before either attribute is touched.
    SetValue(TypeAttributeName(AName), Type);
}

// ---- TZOLXMLDateTime ----

namespace {

// Runs of digits, each ended by its delimiter: the first other character, or the end of the text (-1).
class TDateTimeScanner
{
public:
    explicit TDateTimeScanner(UnicodeStringView AText) : FText(AText) {}

    // The run's value (0 when empty); Delimiter() is what ended it. A run beyond the integer range raises
    // the conversion error.
    Integer ReadRun()
    {
        const size_t Start = FPos;
        while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9')
            ++FPos;
        // The count keeps what the value loses: "050" and "50" are both 50 but differ as
        // fractions.
        FDigits = Integer(FPos - Start);
        const Integer Value = FDigits > 0 ? StrToInt(FText.substr(Start, FPos - Start)) : 0;
        // The delimiter is consumed too, so the next run starts behind it: on "2024-05" the first
        // call returns 2024 with '-' and the second 5 with -1.
        FDelimiter = FPos < FText.size() ? Integer(FText[FPos++]) : -1;
        return Value;
    }
    // A field beyond 16 bits is kept as 65535, which no field accepts.
    [[nodiscard]] Word ReadField() { return Word(std::min(ReadRun(), 0xFFFF)); }
    void Expect(Char ADelimiter) const
    {
        if (FDelimiter != ADelimiter) Unexpected();
    }
    [[noreturn]] void Unexpected() const
    {
        throw EZOLXMLUnexpectedToken(FDelimiter < 0 ? Char(0) : Char(FDelimiter), FText);
    }
    [[nodiscard]] Integer Delimiter() const { return FDelimiter; }
    [[nodiscard]] Integer Digits() const { return FDigits; }

private:
    // Only a view, so the scanned text has to outlive the scanner.
    UnicodeStringView FText;
    size_t FPos = 0;
    Integer FDelimiter = -1;
    Integer FDigits = 0;
};

// A fraction that rounds to 1000 ms is the next second. Fields that form no date-time stay as they are,
// for ToDateTime to refuse.
void CarryIntoTheSeconds(TZOLXMLDateTime& ADateTime)
{
    ADateTime.Millisecond = 0;
    TDateTime Date = 0, Time = 0;
    if (!TryEncodeDate(ADateTime.Year, ADateTime.Month, ADateTime.Day, Date) ||
        !TryEncodeTime(ADateTime.Hour, ADateTime.Minute, ADateTime.Second, 0, Time))
        return;
    Integer Seconds = ADateTime.Hour * 3600 + ADateTime.Minute * 60 + ADateTime.Second + 1;
    // 2023-12-31T23:59:59.9996 arrives here with 86400 seconds, a full day, and becomes
    // 2024-01-01T00:00:00.000.
    if (Seconds == SecsPerDay) {
        DecodeDate(Date + 1, ADateTime.Year, ADateTime.Month, ADateTime.Day);
        Seconds = 0;
    }
    ADateTime.Hour = Word(Seconds / 3600);
    ADateTime.Minute = Word(Seconds / 60 % 60);
    ADateTime.Second = Word(Seconds % 60);
}

} // namespace

// The date is required; the time, its fraction and the zone are optional. Each step looks at the
// delimiter that ended the run before it to decide what may follow.
void TZOLXMLDateTime::Parse(UnicodeStringView AText)
{
    Reset();
    TDateTimeScanner Scanner(AText);
    Year = Scanner.ReadField();
    Scanner.Expect(u'-');
    Month = Scanner.ReadField();
    Scanner.Expect(u'-');
    Day = Scanner.ReadField();
    if (Scanner.Delimiter() == u'T') {
        Hour = Scanner.ReadField();
        Scanner.Expect(u':');
        Minute = Scanner.ReadField();
        Scanner.Expect(u':');
        Second = Scanner.ReadField();
        if (Scanner.Delimiter() == u'.') {
            const double Fraction = Scanner.ReadRun();
            // The digit count sets the scale: ".5" is 5 * 1000 / 10 = 500 ms and ".050" is 50 *
            // 1000 / 1000 = 50 ms. Rounding can give 1000, as ".9996" does.
            Millisecond = Word(std::nearbyint(Fraction * 1000 / std::pow(10.0, Scanner.Digits())));
            if (Millisecond == 1000) CarryIntoTheSeconds(*this);
        }
    }
    if (Scanner.Delimiter() == u'Z') {
        // Reading on moves the delimiter to -1 when the text ends at the 'Z', which the last check
        // requires.
        IsUTC = true;
        (void)Scanner.ReadRun();
    } else if (Scanner.Delimiter() == u'+' || Scanner.Delimiter() == u'-') {
        // The sign has to be taken before the next read replaces the delimiter.
        const Integer Sign = Scanner.Delimiter() == u'+' ? 1 : -1;
        const Integer Hours = Scanner.ReadRun();
        const Integer Minutes = Scanner.Delimiter() == u':' ? Scanner.ReadRun() : 0;
        // The offset is subtracted to reach UTC: 12:00+02:00 becomes 10:00 and 12:00-05:30 becomes
        // 17:30. ToDateTime has to run while IsUTC is false, or it would also shift by the local
        // zone.
        FromDateTime(ToDateTime() - Sign * (Hours * 60.0 + Minutes) / MinsPerDay, true);
    }
    if (Scanner.Delimiter() != -1) Scanner.Unexpected();
}

// AIsUTC only labels the value; nothing is converted, so the caller passes a time that already is
// what the flag says.
void TZOLXMLDateTime::FromDateTime(TDateTime ADateTime, bool AIsUTC)
{
    DecodeDate(ADateTime, Year, Month, Day);
    DecodeTime(ADateTime, Hour, Minute, Second, Millisecond);
    IsUTC = AIsUTC;
}

// The result is local time in either case. Fields that form no date or time are refused here,
// since Parse does not check their ranges.
TDateTime TZOLXMLDateTime::ToDateTime() const
{
    const TDateTime Result =
        ComposeDateTime(EncodeDate(Year, Month, Day), EncodeTime(Hour, Minute, Second, Millisecond));
    return IsUTC ? TZOLDateUtils::UTCToLocal(Result) : Result;
}

UnicodeString TZOLXMLDateTime::ToString() const
{
    // All fields have a fixed width, as in "2024-05-01T10:00:00.000Z". Without the "Z" the text
    // names no zone, and Parse takes it as local time.
    return Format(u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3d%s",
                  {Year, Month, Day, Hour, Minute, Second, Millisecond, IsUTC ? u"Z" : u""});
}
