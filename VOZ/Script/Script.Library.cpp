/*
 * Supplies the basic types, constants and functions that scripts can use. The constructor of
 * TfsBuiltInFunctions registers the types first, then constants, helpers and variables, and last
 * one method for each row of the Functions table, all with CallMethod as their handler. At a call,
 * CallMethod finds the row's handler by the upper-cased function name, in a map built from that
 * same table. Handlers read their arguments by index through Param, Text, Number, Int32 and Int16,
 * write var parameters back with SetVParam, and return Null when they stand for a procedure.
 */
#include "Script.Library.h"

#include "Script.Classes.h"
#include "Script.Errors.h"

#include "RTL.Conversions.h"
#include "RTL.DateTime.h"
#include "RTL.EditMask.h"
#include "RTL.FloatFormat.h"
#include "RTL.Math.h"
#include "RTL.Strings.h"
#include "RTL.Variants.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

RTL_DEFINE_CLASS(TfsBuiltInFunctions);

namespace {

using enum TfsVarType;
using TFunction = Variant (*)(TfsMethodHelper& ACall);

// Indexes count from zero in the order of the declaration, var parameters included: for DecodeDate
// the date is 0 and Year, Month and Day are 1 to 3.
Variant Param(const TfsMethodHelper& ACall, Integer AIndex)
{
    return ACall.GetVParam(AIndex);
}

UnicodeString Text(const TfsMethodHelper& ACall, Integer AIndex)
{
    return VarToStr(ACall.GetVParam(AIndex));
}

double Number(const TfsMethodHelper& ACall, Integer AIndex)
{
    return ACall.GetVParam(AIndex).AsDouble();
}

Integer Int32(const TfsMethodHelper& ACall, Integer AIndex)
{
    return ACall.GetVParam(AIndex).AsInteger();
}

// Keeps only the low 16 bits, so 70000 arrives as 4464 and -1 as 65535. A range check is left to
// the function that receives the Word.
Word Int16(const TfsMethodHelper& ACall, Integer AIndex)
{
    return Word(ACall.GetVParam(AIndex).AsInteger());
}

// A text a function is about to build: past the string limit of script values it raises the limit error.
void CheckLength(Int64 ALength)
{
    // A length equal to the limit passes. Callers add up lengths as Int64, so the sum cannot wrap
    // before it is compared. The error starts without a source position; TfsStatement::RaiseHere
    // adds that of the running statement.
    if (ALength > fsEngineLimits().MaxStringLength)
        throw ERaraVozavaLimitError(UnicodeString(), UnicodeString(u"Script memory limit exceeded"));
}

// Serves results whose length is known only once they are built, such as those of Format and
// FormatDateTime.
Variant Checked(const UnicodeString& AText)
{
    CheckLength(Int64(AText.size()));
    return AText;
}

// Wraps the value as a date variant instead of a plain floating-point one, so a script's VarType
// reports varDate even where the declaration says Extended.
Variant DateValue(TDateTime AValue)
{
    return VarFromDateTime(AValue);
}

// The two words are tried first, in any case, then a number, of which only zero is false: "0"
// gives false and "2" gives true. Text that is neither raises EConvertError.
bool TextToBool(const UnicodeString& S)
{
    if (SameText(S, u"True")) return true;
    if (SameText(S, u"False")) return false;
    double Value;
    if (TryStrToFloat(S, Value)) return Value != 0;
    throw EConvertError(u"'%s' is not a valid boolean value", {S});
}

// Control characters below the space count as blank too, so tabs and line breaks are trimmed. A
// no-break space lies above it and stays.
bool IsBlank(Char C)
{
    return C <= u' ';
}

UnicodeString TrimBlanks(UnicodeStringView S)
{
    // Last is one past the final character kept. In a text of blanks only, First runs up to Last,
    // the second loop does not start and the result is empty.
    size_t First = 0, Last = S.size();
    while (First < Last && IsBlank(S[First]))
        ++First;
    while (Last > First && IsBlank(S[Last - 1]))
        --Last;
    return UnicodeString(S.substr(First, Last - First));
}

UnicodeString CopyText(const UnicodeString& S, Integer AFrom, Integer ACount)
{
    // Positions count from 1. A start below 1 moves to 1 without shortening the count, so
    // Copy('abcdef', -3, 2) gives 'ab'.
    const Int64 From = std::max<Int64>(AFrom, 1);
    if (From > Int64(S.size()) || ACount <= 0) return UnicodeString();
    // The count is cut to what is left: from 5 in 'abcdef' with a count of 10, min(10, 6 - 5 + 1)
    // takes 2 characters, 'ef'.
    return S.substr(size_t(From - 1), size_t(std::min<Int64>(ACount, Int64(S.size()) - From + 1)));
}

// Every occurrence of APattern, found on the upper-cased texts (the mapping keeps each code unit).
UnicodeString ReplaceIgnoringCase(const UnicodeString& AText, const UnicodeString& APattern,
                                  const UnicodeString& AReplacement)
{
    // An empty pattern would be found at From again and again without moving From on, so the loop
    // below could not finish.
    if (APattern.empty()) return AText;
    // Only the search uses the upper-cased copies; the kept pieces come from AText and so keep
    // their case. Replacing 'x' by '-' in 'aXbx' finds matches at 1 and 3 and gives 'a-b-'.
    const UnicodeString UpperText = zoUpperCase(AText), UpperPattern = zoUpperCase(APattern);
    UnicodeString Result;
    size_t From = 0;
    // From moves past the match in the source, so inserted text is not searched again and
    // replacing 'a' by 'aa' still ends.
    for (size_t At; (At = UpperText.find(UpperPattern, From)) != UnicodeString::npos;
         From = At + APattern.size()) {
        // Checked before each append, so Result stops growing before it passes the limit. The
        // piece after the last match has its own check below.
        CheckLength(Int64(Result.size()) + Int64(At - From) + Int64(AReplacement.size()));
        Result.append(AText, From, At - From).append(AReplacement);
    }
    CheckLength(Int64(Result.size()) + Int64(AText.size() - From));
    return Result.append(AText, From);
}

// Works on a copy of the first argument and writes it back through SetVParam; without that step
// the script's variable would keep its old length.
Variant SetLengthOf(TfsMethodHelper& ACall)
{
    Variant Value = Param(ACall, 0);
    const Integer NewLength = std::max(Int32(ACall, 1), 0);
    if (VarIsStr(Value)) {
        CheckLength(NewLength);
        UnicodeString S = VarToStr(Value);
        // A shorter length cuts off the end, a longer one pads with zero characters, not spaces.
        S.resize(size_t(NewLength), Char(0));
        ACall.SetVParam(0, S);
    } else {
        // Arrays have a limit of their own, counted in elements and tested before the array is
        // resized.
        if (NewLength > fsEngineLimits().MaxArrayElements)
            throw ERaraVozavaLimitError(UnicodeString(), UnicodeString(u"Script memory limit exceeded"));
        // VarArrayRedim takes the new upper bound, not a count: a length of 5 for an array that
        // starts at 0 asks for upper bound 4.
        VarArrayRedim(Value, Int32(ACall, 1) - 1);
        ACall.SetVParam(0, Value);
    }
    return Null();
}

Variant DeleteText(TfsMethodHelper& ACall)
{
    UnicodeString S = Text(ACall, 0);
    const Integer From = Int32(ACall, 1), Count = Int32(ACall, 2);
    // A start outside the text or a count below 1 leaves the variable unwritten. Unlike CopyText,
    // a start below 1 is not moved to 1.
    if (From >= 1 && From <= Integer(S.size()) && Count > 0) {
        // The count is cut to the rest of the text: deleting 10 characters from 5 in 'abcdef'
        // removes 2 and leaves 'abcd'.
        S.erase(size_t(From - 1), size_t(std::min<Int64>(Count, Int64(S.size()) - From + 1)));
        ACall.SetVParam(0, S);
    }
    return Null();
}

Variant InsertText(TfsMethodHelper& ACall)
{
    const UnicodeString S = Text(ACall, 0);
    UnicodeString Target = Text(ACall, 1);
    CheckLength(Int64(S.size()) + Int64(Target.size()));
    // A position out of range goes to the nearer end. For 'abc' the valid ones are 1 to 4, so 0
    // inserts in front and 9 becomes 4, behind the 'c'.
    const Int64 At = std::clamp<Int64>(Int32(ACall, 2), 1, Int64(Target.size()) + 1);
    Target.insert(size_t(At - 1), S);
    // The text being changed is parameter 1 here, while DeleteText and SetLengthOf change
    // parameter 0.
    ACall.SetVParam(1, Target);
    return Null();
}

Variant LengthOf(TfsMethodHelper& ACall)
{
    const Variant Value = Param(ACall, 0);
    // Uses both bounds because an array need not start at 0: bounds 1 to 3 give 3 - 1 + 1 = 3
    // elements.
    if (VarIsArray(Value)) return VarArrayHighBound(Value, 1) - VarArrayLowBound(Value, 1) + 1;
    // Anything but an array is measured as text, so the number 123 has length 3.
    return Integer(VarToStr(Value).size());
}

Variant DecodeDateOf(TfsMethodHelper& ACall)
{
    Word Year, Month, Day;
    // The parts land in local Words first, then go to the var parameters in the order of the
    // declaration.
    DecodeDate(Number(ACall, 0), Year, Month, Day);
    ACall.SetVParam(1, Year);
    ACall.SetVParam(2, Month);
    ACall.SetVParam(3, Day);
    return Null();
}

Variant DecodeTimeOf(TfsMethodHelper& ACall)
{
    Word Hour, Min, Sec, MSec;
    DecodeTime(Number(ACall, 0), Hour, Min, Sec, MSec);
    ACall.SetVParam(1, Hour);
    ACall.SetVParam(2, Min);
    ACall.SetVParam(3, Sec);
    ACall.SetVParam(4, MSec);
    return Null();
}

Variant FormatOf(TfsMethodHelper& ACall)
{
    return Checked(Format(Text(ACall, 0), Param(ACall, 1)));
}

Variant Ordinal(TfsMethodHelper& ACall)
{
    const UnicodeString S = Text(ACall, 0);
    // Gives the first UTF-16 code unit, so a character outside the 16-bit range yields its leading
    // surrogate. An empty text gives 0.
    return S.empty() ? 0 : Integer(S[0]);
}

Variant ExtractPath(TfsMethodHelper& ACall)
{
    const UnicodeString Name = Text(ACall, 0);
    // The separator found stays in the result: 'C:\dir\a.txt' gives 'C:\dir\' and 'C:a.txt' gives
    // 'C:'. A bare file name gives an empty text.
    const size_t Last = Name.find_last_of(u"\\:/");
    return Last == UnicodeString::npos ? UnicodeString() : Name.substr(0, Last + 1);
}

// Scripts know one string type, varString; the flags (varArray, varByRef) stay.
Integer ScriptVarType(const Variant& AValue)
{
    const TVarType Type = VarType(AValue);
    // Only the base type is swapped. An array of strings, 8192 + 258, becomes 8192 + 256 = 8448,
    // so a script can still test the varArray flag.
    return Integer((Type & varTypeMask) == varUString ? (Type & ~varTypeMask) | varString : Type);
}

Variant Step(TfsMethodHelper& ACall, bool AUp)
{
    // Shared by Inc and Dec. The sign of the increment counts: Inc(i, -2) with i at 5 stores 3.
    const Variant Value = Param(ACall, 0), By = Param(ACall, 1);
    ACall.SetVParam(0, AUp ? Value + By : Value - By);
    return Null();
}

// Keeps only the sign of a comparison, so scripts get exactly -1, 0 or 1 whatever the size of the
// number passed in.
Variant Sign(int ACompare)
{
    return ACompare < 0 ? -1 : ACompare > 0 ? 1 : 0;
}

struct TFunctionEntry
{
    // Used twice: AddMethod takes it as the declaration, and fsFunctionKey derives the lookup key
    // from it, so a new function needs just one new row with a name of its own.
    const char16_t* Syntax;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    TFunction Call;
};

// clang-format off
const TFunctionEntry Functions[] = {
    {u"function IntToStr(i: Integer): string", [](TfsMethodHelper& C) -> Variant { return IntToStr(Param(C, 0).AsInt64()); }},
    {u"function FloatToStr(e: Extended): string", [](TfsMethodHelper& C) -> Variant { return FloatToStr(Number(C, 0)); }},
    {u"function DateToStr(e: Extended): string", [](TfsMethodHelper& C) -> Variant { return DateToStr(Number(C, 0)); }},
    {u"function TimeToStr(e: Extended): string", [](TfsMethodHelper& C) -> Variant { return TimeToStr(Number(C, 0)); }},
    {u"function DateTimeToStr(e: Extended): string", [](TfsMethodHelper& C) -> Variant { return DateTimeToStr(Number(C, 0)); }},
    {u"function BoolToStr(B: Boolean): string;", [](TfsMethodHelper& C) -> Variant { return Param(C, 0).AsBoolean() ? u"-1" : u"0"; }},
    {u"function VarToStr(v: Variant): string", [](TfsMethodHelper& C) -> Variant { return Text(C, 0); }},
    {u"function StrToInt(s: string): Integer", [](TfsMethodHelper& C) -> Variant { return StrToInt(Text(C, 0)); }},
    {u"function StrToInt64(s: string): Int64", [](TfsMethodHelper& C) -> Variant { return StrToInt64(Text(C, 0)); }},
    {u"function StrToFloat(s: string): Extended", [](TfsMethodHelper& C) -> Variant { return StrToFloat(Text(C, 0)); }},
    {u"function StrToDate(s: string): Extended", [](TfsMethodHelper& C) { return DateValue(StrToDate(Text(C, 0))); }},
    {u"function StrToTime(s: string): Extended", [](TfsMethodHelper& C) { return DateValue(StrToTime(Text(C, 0))); }},
    {u"function StrToDateTime(s: string): Extended", [](TfsMethodHelper& C) { return DateValue(StrToDateTime(Text(C, 0))); }},
    {u"function StrToBool(const S: string): Boolean;", [](TfsMethodHelper& C) -> Variant { return TextToBool(Text(C, 0)); }},
    {u"function Format(Fmt: string; Args: array): string", FormatOf},
    {u"function FormatFloat(Fmt: string; Value: Extended): string", [](TfsMethodHelper& C) -> Variant { return FormatFloat(Text(C, 0), Number(C, 1)); }},
    {u"function FormatDateTime(Fmt: string; DateTime: TDateTime): string", [](TfsMethodHelper& C) { return Checked(FormatDateTime(Text(C, 0), Number(C, 1))); }},
    {u"function FormatMaskText(EditMask: string; Value: string): string", [](TfsMethodHelper& C) -> Variant { return FormatMaskText(Text(C, 0), Text(C, 1)); }},
    {u"function EncodeDate(Year, Month, Day: Word): TDateTime", [](TfsMethodHelper& C) { return DateValue(EncodeDate(Int16(C, 0), Int16(C, 1), Int16(C, 2))); }},
    {u"procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)", DecodeDateOf},
    {u"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", [](TfsMethodHelper& C) { return DateValue(EncodeTime(Int16(C, 0), Int16(C, 1), Int16(C, 2), Int16(C, 3))); }},
    {u"procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)", DecodeTimeOf},
    {u"function Date: TDateTime", [](TfsMethodHelper&) { return DateValue(Date()); }},
    {u"function Time: TDateTime", [](TfsMethodHelper&) { return DateValue(Time()); }},
    {u"function Now: TDateTime", [](TfsMethodHelper&) { return DateValue(Now()); }},
    {u"function DayOfWeek(aDate: TDateTime): Integer", [](TfsMethodHelper& C) -> Variant { return Integer(DayOfWeek(Number(C, 0))); }},
    {u"function IsLeapYear(Year: Word): Boolean", [](TfsMethodHelper& C) -> Variant { return IsLeapYear(Int16(C, 0)); }},
    {u"function DaysInMonth(nYear, nMonth: Integer): Integer", [](TfsMethodHelper& C) -> Variant { return DaysInMonth(Int16(C, 0), Int32(C, 1)); }},
    {u"function Length(s: Variant): Integer", LengthOf},
    {u"function Copy(s: string; from, count: Integer): string", [](TfsMethodHelper& C) -> Variant { return CopyText(Text(C, 0), Int32(C, 1), Int32(C, 2)); }},
    {u"function Pos(substr, s: string): Integer", [](TfsMethodHelper& C) -> Variant { return Integer(Text(C, 1).find(Text(C, 0)) + 1); }},
    {u"procedure Delete(var s: string; from, count: Integer)", DeleteText},
    {u"procedure Insert(s: string; var s2: string; pos: Integer)", InsertText},
    {u"function Uppercase(s: string): string", [](TfsMethodHelper& C) -> Variant { return zoUpperCase(Text(C, 0)); }},
    {u"function Lowercase(s: string): string", [](TfsMethodHelper& C) -> Variant { return zoLowerCase(Text(C, 0)); }},
    {u"function Trim(s: string): string", [](TfsMethodHelper& C) -> Variant { return TrimBlanks(Text(C, 0)); }},
    {u"function CompareText(s, s1: string): Integer", [](TfsMethodHelper& C) { return Sign(CompareText(Text(C, 0), Text(C, 1))); }},
    {u"function Chr(i: Integer): Char", [](TfsMethodHelper& C) -> Variant { return UnicodeString(1, Char(Int32(C, 0))); }},
    {u"function Ord(ch: Char): Integer", Ordinal},
    {u"procedure SetLength(var S: Variant; L: Integer)", SetLengthOf},
    {u"function Round(e: Extended): Integer", [](TfsMethodHelper& C) -> Variant { return Round(Number(C, 0)); }},
    {u"function Trunc(e: Extended): Integer", [](TfsMethodHelper& C) -> Variant { return Trunc(Number(C, 0)); }},
    {u"function Int(e: Extended): Integer", [](TfsMethodHelper& C) -> Variant { return std::trunc(Number(C, 0)); }},
    {u"function Frac(X: Extended): Extended", [](TfsMethodHelper& C) -> Variant { return Frac(Number(C, 0)); }},
    {u"function Sqr(e: Extended): Extended", [](TfsMethodHelper& C) -> Variant { return Number(C, 0) * Number(C, 0); }},
    {u"function Sqrt(e: Extended): Extended", [](TfsMethodHelper& C) -> Variant { return std::sqrt(Number(C, 0)); }},
    {u"function Abs(e: Extended): Extended", [](TfsMethodHelper& C) -> Variant { return std::fabs(Number(C, 0)); }},
    {u"function Sin(e: Extended): Extended", [](TfsMethodHelper& C) -> Variant { return std::sin(Number(C, 0)); }},
    {u"function Cos(e: Extended): Extended", [](TfsMethodHelper& C) -> Variant { return std::cos(Number(C, 0)); }},
    {u"function ArcTan(X: Extended): Extended", [](TfsMethodHelper& C) -> Variant { return std::atan(Number(C, 0)); }},
    {u"function Tan(X: Extended): Extended", [](TfsMethodHelper& C) -> Variant { return std::sin(Number(C, 0)) / std::cos(Number(C, 0)); }},
    {u"function Exp(X: Extended): Extended", [](TfsMethodHelper& C) -> Variant { return std::exp(Number(C, 0)); }},
    {u"function Ln(X: Extended): Extended", [](TfsMethodHelper& C) -> Variant { return std::log(Number(C, 0)); }},
    {u"function Pi: Extended", [](TfsMethodHelper&) -> Variant { return 3.141592653589793; }},
    {u"procedure Inc(var i: Integer; incr: Integer = 1)", [](TfsMethodHelper& C) { return Step(C, true); }},
    {u"procedure Dec(var i: Integer; decr: Integer = 1)", [](TfsMethodHelper& C) { return Step(C, false); }},
    {u"procedure Randomize", [](TfsMethodHelper&) { Randomize(); return Null(); }},
    {u"function Random: Extended", [](TfsMethodHelper&) -> Variant { return Random(); }},
    {u"function ValidInt(cInt: string): Boolean", [](TfsMethodHelper& C) -> Variant { return ValidInt(Text(C, 0)); }},
    {u"function ValidFloat(cFlt: string): Boolean", [](TfsMethodHelper& C) -> Variant { return ValidFloat(Text(C, 0)); }},
    {u"function ValidDate(cDate: string): Boolean", [](TfsMethodHelper& C) -> Variant { return ValidDate(Text(C, 0)); }},
    {u"function ExtractFilePath(const FileName: string): string;", ExtractPath},
    {u"function VarType(V: Variant): Integer", [](TfsMethodHelper& C) -> Variant { return ScriptVarType(Param(C, 0)); }},
    {u"function StringReplace(const Str, OldPattern, NewPattern: string): string;", [](TfsMethodHelper& C) -> Variant { return ReplaceIgnoringCase(Text(C, 0), Text(C, 1), Text(C, 2)); }},
};
// clang-format on

const std::unordered_map<UnicodeString, TFunction>& FunctionsByName()
{
    // Built at the first call and kept from then on; C++ guarantees that a local static is
    // initialised once even if threads arrive together.
    static const std::unordered_map<UnicodeString, TFunction> Map = [] {
        std::unordered_map<UnicodeString, TFunction> Result;
        // If two rows had the same key, emplace would keep the first and ignore the second.
        for (const TFunctionEntry& Entry : Functions)
            Result.emplace(fsFunctionKey(Entry.Syntax), Entry.Call);
        return Result;
    }();
    return Map;
}

} // namespace

UnicodeString fsFunctionKey(UnicodeStringView ASyntax)
{
    // Skips the word "function" or "procedure". Without a space, npos + 1 wraps to 0 and the name
    // is read from the start.
    const size_t Start = ASyntax.find(u' ') + 1;
    // The name ends at a bracket, colon, semicolon or space: "function Pi: Extended" gives PI.
    // "procedure Randomize" has no end mark, and substr cuts the huge count to the rest of the
    // text.
    return UpperCase(ASyntax.substr(Start, ASyntax.find_first_of(u"(:; ", Start) - Start));
}

// Types are added first because the constants, variables and function declarations that follow
// refer to them by name.
TfsBuiltInFunctions::TfsBuiltInFunctions(TfsScript* AScript) : TfsRTTIModule(AScript)
{
    const struct
    {
        const char16_t* Name;
        TfsVarType Typ;
    } Types[] = {{u"Byte", fvtInt},
                 {u"Word", fvtInt},
                 {u"Integer", fvtInt},
                 {u"Longint", fvtInt},
                 {u"Cardinal", fvtInt},
                 {u"TColor", fvtInt},
                 {u"Int64", fvtInt64},
                 {u"TAlphaColor", fvtInt64},
                 {u"Boolean", fvtBool},
                 {u"Real", fvtFloat},
                 {u"Single", fvtFloat},
                 {u"Double", fvtFloat},
                 {u"Extended", fvtFloat},
                 {u"Currency", fvtFloat},
                 {u"TDate", fvtFloat},
                 {u"TTime", fvtFloat},
                 {u"TDateTime", fvtFloat},
                 {u"Char", fvtChar},
                 {u"string", fvtString},
                 {u"Variant", fvtVariant},
                 {u"Pointer", fvtVariant},
                 {u"array", fvtArray},
                 {u"constructor", fvtConstructor}};
    // Several names share one kind: Byte, Word and TColor are all fvtInt, and the date types are
    // fvtFloat.
    for (const auto& Type : Types)
        AScript->AddType(Type.Name, Type.Typ);

    AScript->AddConst(u"True", u"Boolean", true);
    AScript->AddConst(u"False", u"Boolean", false);
    // nil is a Variant holding the number 0 and so differs from Null, which holds the null
    // variant.
    AScript->AddConst(u"nil", u"Variant", 0);
    AScript->AddConst(u"Null", u"Variant", Null());

    AScript->Add(u"__StringHelper", TfsStringHelper::Create());
    AScript->Add(u"__ArrayHelper", TfsArrayHelper::Create(u"__ArrayHelper", -1, fvtVariant, UnicodeString()));

    AScript->AddVariable(u"ExceptionClassName", u"string", UnicodeString());
    AScript->AddVariable(u"ExceptionMessage", u"string", UnicodeString());

    // One handler serves all rows, so the name is the only thing that tells CallMethod which
    // function was called.
    for (const TFunctionEntry& Entry : Functions)
        AScript->AddMethod(Entry.Syntax, TfsCallMethodEvent(this, &TfsBuiltInFunctions::CallMethod));

    const struct
    {
        const char16_t* Name;
        Integer Code;
    } VarCodes[] = {{u"varEmpty", 0},    {u"varNull", 1},      {u"varSmallint", 2},    {u"varInteger", 3},
                    {u"varSingle", 4},   {u"varDouble", 5},    {u"varCurrency", 6},    {u"varDate", 7},
                    {u"varOleStr", 8},   {u"varDispatch", 9},  {u"varError", 10},      {u"varBoolean", 11},
                    {u"varVariant", 12}, {u"varUnknown", 13},  {u"varShortInt", 16},   {u"varByte", 17},
                    {u"varWord", 18},    {u"varLongWord", 19}, {u"varInt64", 20},      {u"varStrArg", 72},
                    {u"varString", 256}, {u"varAny", 257},     {u"varTypeMask", 4095}, {u"varArray", 8192},
                    {u"varByRef", 16384}};
    // Scripts compare these constants with the result of VarType, so the codes must agree with
    // what ScriptVarType returns, such as 256 for a string.
    for (const auto& Code : VarCodes)
        AScript->AddConst(Code.Name, u"Integer", Code.Code);
}

Variant TfsBuiltInFunctions::CallMethod(TObject*, TfsMethodHelper* ACaller)
{
    const auto& Map = FunctionsByName();
    // The map's keys are upper-cased by fsFunctionKey, so the name must be upper-cased the same
    // way to be found. An unknown name gives Null instead of an error.
    const auto Found = Map.find(UpperCase(ACaller->FName));
    return Found == Map.end() ? Null() : Found->second(*ACaller);
}
