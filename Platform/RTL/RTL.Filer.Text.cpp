// The text form of component streams: ObjectBinaryToText and ObjectTextToBinary.

#include "RTL.Conversions.h"
#include "RTL.Filer.h"
#include "RTL.Strings.h"

#include <bit>
#include <charconv>
#include <cmath>

namespace {

// Shared by both directions. Objects, lists and collections count together, so a list inside an
// object inside another object is at depth 3. The limit bounds the recursion, and with it the
// stack that a damaged or hostile input can use.
constexpr Integer MaxTextDepth = 64;
constexpr size_t HexBytesPerLine = 32;
constexpr const char* LineBreak = "\r\n";

// ---- Binary to text ----

class TBinaryToText
{
public:
    // Walks the reader once from front to back and appends to Out as it goes. Both are references,
    // so they must outlive the converter.
    TBinaryToText(TReader& Reader, std::string& Out) : FReader(Reader), FOut(Out) {}

    void ConvertObject(Integer Indent);

private:
    void ConvertProperty(Integer Indent);
    void ConvertValue(Integer Indent);
    void Enter();
    void NewLine(Integer Indent);
    void Put(UnicodeStringView Text) { FOut += UTF8Encode(Text); }
    // A name that the text reader reads back as one name (ADotted: parts joined by "."), else EReadError.
    void PutName(UnicodeStringView Name, bool ADotted = false);
    void PutQuoted(UnicodeStringView Text);
    void PutBinary(const TBytes& Data, Integer Indent);

    TReader& FReader;
    std::string& FOut;
    Integer FDepth = 0;
};

// What the text reader takes for a symbol: a letter, "_" or any character beyond ASCII first, then
// digits too.
bool IsNameStart(Char C)
{
    // Must accept the same names as IsSymbolStart below, which sees the UTF-8 bytes of the same
    // characters; otherwise a name written here would not scan back as one symbol.
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_' || C >= 0x80;
}

bool IsNamePart(Char C)
{
    return IsNameStart(C) || (C >= u'0' && C <= u'9');
}

// A non-finite value (infinities, NaNs of any sign and payload) as "$", the hex digits of its bits and a
// suffix that no hex digit is: "s" for a single, "x" for a float, "t" for a date.
template <class T> std::string BitsText(T Value, char ASuffix)
{
    using TBits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    char Buffer[32] = {'$'};
    // Writing the bits keeps the sign and payload of a NaN, which a word such as "nan" would lose.
    // A single's positive infinity has the bits 7F800000 and becomes "$7F800000s".
    const auto [End, Error] =
        std::to_chars(Buffer + 1, Buffer + sizeof(Buffer), std::bit_cast<TBits>(Value), 16);
    std::string Text(Buffer, End);
    for (char& C : Text)
        if (C >= 'a' && C <= 'f') C = char(C - 'a' + 'A');
    return Text + ASuffix;
}

// The shortest text that reads back to the same float or double, with the suffix.
template <class T> std::string ShortestText(T Value, std::string_view ASuffix, char ABitsSuffix)
{
    // The bit form brings its own suffix, so ASuffix is left off here.
    if (!std::isfinite(Value)) return BitsText(Value, ABitsSuffix);
    char Buffer[64];
    const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    std::string Text(Buffer, End);
    for (char& C : Text)
        if (C == 'e') C = 'E';
    return Text + std::string(ASuffix);
}

// A double always shows that it is one, so that it does not read back as an integer.
std::string FloatText(double Value, std::string_view ASuffix, char ABitsSuffix)
{
    // The suffix is held back so that ".0" can go in before it: a date of 2 gives "2", then "2.0",
    // then "2.0d". A value like 1E+22 already shows an exponent and gets no ".0". Singles skip
    // this step, since their "s" is enough to mark them.
    std::string Text = ShortestText(Value, {}, ABitsSuffix);
    if (!std::isfinite(Value)) return Text;
    if (Text.find_first_of(".E") == std::string::npos) Text += ".0";
    return Text + std::string(ASuffix);
}

std::string CurrencyText(Currency Value)
{
    const bool Negative = Value.Scaled < 0;
    // Negating as unsigned keeps the lowest Int64 correct, whose magnitude does not fit in Int64.
    const UInt64 Magnitude = Negative ? UInt64(0) - UInt64(Value.Scaled) : UInt64(Value.Scaled);
    std::string Text = (Negative ? "-" : "") + std::to_string(Magnitude / 10000);
    if (const UInt64 Fraction = Magnitude % 10000) {
        // Adding 10000 and cutting the leading 1 keeps the zeros after the point. Scaled -50 has
        // fraction 50, which becomes "10050", "0050" and, without trailing zeros, "005", so the
        // text is "-0.005".
        std::string Digits = std::to_string(Fraction + 10000).substr(1);
        Digits.erase(Digits.find_last_not_of('0') + 1);
        Text += "." + Digits;
    }
    return Text;
}

void TBinaryToText::Enter()
{
    // Each Enter is paired with a decrement at the end of its construct. An exception skips the
    // decrement, which does no harm because the converter is abandoned with it.
    if (++FDepth > MaxTextDepth) throw EReadError(SInvalidImage);
}

void TBinaryToText::NewLine(Integer Indent)
{
    FOut += LineBreak;
    FOut.append(size_t(Indent) * 2, ' ');
}

void TBinaryToText::PutName(UnicodeStringView Name, bool ADotted)
{
    // Start is true where a new part of the name must begin. It is still true at the end for an
    // empty name or one ending in a dot, and a second dot in a row fails IsNameStart, so "", "A."
    // and "A..B" are all refused.
    bool Start = true;
    for (const Char C : Name) {
        if (ADotted && C == u'.' && !Start) {
            Start = true;
            continue;
        }
        if (!(Start ? IsNameStart(C) : IsNamePart(C)))
            throw EReadError(u"\"%s\" is not a name the text form can hold", {Name});
        Start = false;
    }
    if (Start) throw EReadError(u"\"%s\" is not a name the text form can hold", {Name});
    Put(Name);
}

// Switches between quoted runs of printable ASCII and "#" codes, one per UTF-16 unit. The text A,
// CR, LF, B becomes 'A'#13#10'B'. A digit after a code opens a quote first, so it cannot run into
// the number. A character outside the basic plane is written as two codes, one for each surrogate.
void TBinaryToText::PutQuoted(UnicodeStringView Text)
{
    if (Text.empty()) {
        FOut += "''";
        return;
    }
    bool Quoted = false;
    for (Char C : Text) {
        const bool Printable = C >= 0x20 && C < 0x7F;
        if (Printable != Quoted) {
            FOut += '\'';
            Quoted = Printable;
        }
        if (!Printable)
            FOut += "#" + std::to_string(unsigned(C));
        else if (C == u'\'')
            FOut += "''";
        else
            FOut += char(C);
    }
    if (Quoted) FOut += '\'';
}

void TBinaryToText::PutBinary(const TBytes& Data, Integer Indent)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    FOut += '{';
    for (size_t I = 0; I < Data.size(); ++I) {
        // Also true for the first byte, so the digits start on a line of their own. Empty data
        // skips the loop and gives "{}".
        if (I % HexBytesPerLine == 0) NewLine(Indent + 1);
        FOut += Digits[Data[I] >> 4];
        FOut += Digits[Data[I] & 15];
    }
    FOut += '}';
}

// Writes one object and, by recursion, its children. The stream holds prefix, class name and
// object name in that order, while the text puts the object name first, so both strings are read
// before either is written.
void TBinaryToText::ConvertObject(Integer Indent)
{
    Enter();
    TFilerFlags Flags;
    Integer Position = 0;
    FReader.ReadPrefix(Flags, Position);
    const UnicodeString ClassName = FReader.ReadStr();
    const UnicodeString Name = FReader.ReadStr();
    FOut.append(size_t(Indent) * 2, ' ');
    FOut += Flags.Contains(TFilerFlag::ffInherited) ? "inherited "
            : Flags.Contains(TFilerFlag::ffInline)  ? "inline "
                                                    : "object ";
    if (!Name.empty()) {
        PutName(Name);
        FOut += ": ";
    }
    PutName(ClassName);
    if (Flags.Contains(TFilerFlag::ffChildPos)) FOut += " [" + std::to_string(Position) + "]";
    // Two lists follow the header, first the properties and then the child objects, each with its
    // own end marker that must be read even when the list is empty.
    while (!FReader.EndOfList())
        ConvertProperty(Indent + 1);
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) {
        // A bare line break is enough, because the nested call writes its own indent. That is also
        // why the root object starts without a blank line.
        FOut += LineBreak;
        ConvertObject(Indent + 1);
    }
    FReader.ReadListEnd();
    NewLine(Indent);
    FOut += "end";
    --FDepth;
}

void TBinaryToText::ConvertProperty(Integer Indent)
{
    NewLine(Indent);
    PutName(FReader.ReadStr(), true);
    FOut += " = ";
    ConvertValue(Indent);
}

void TBinaryToText::ConvertValue(Integer Indent)
{
    // NextValue looks at the type without consuming it, so each branch still reads the whole
    // value, marker included.
    switch (FReader.NextValue()) {
    case TValueType::vaList:
        Enter();
        FReader.ReadListBegin();
        FOut += '(';
        while (!FReader.EndOfList()) {
            NewLine(Indent + 1);
            ConvertValue(Indent + 1);
        }
        FReader.ReadListEnd();
        FOut += ')';
        --FDepth;
        break;
    // The stored width is not shown in the text; the four sizes all print as a plain number.
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64:
        FOut += std::to_string(FReader.ReadInt64());
        break;
    case TValueType::vaExtended:
    case TValueType::vaDouble:
        FOut += FloatText(FReader.ReadFloat(), {}, 'x');
        break;
    case TValueType::vaSingle:
        FOut += ShortestText(FReader.ReadSingle(), "s", 's');
        break;
    case TValueType::vaCurrency:
        // The suffix goes on whole amounts too, so that "5c" reads back as currency and not as the
        // integer 5.
        FOut += CurrencyText(FReader.ReadCurrency()) + "c";
        break;
    case TValueType::vaDate:
        FOut += FloatText(FReader.ReadDate(), "d", 't');
        break;
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
        PutQuoted(FReader.ReadString());
        break;
    case TValueType::vaIdent:
        PutName(FReader.ReadIdent(), true);
        break;
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
    case TValueType::vaNull:
        Put(FReader.ReadIdent());
        break;
    case TValueType::vaBinary:
        PutBinary(FReader.ReadBinary(), Indent);
        break;
    case TValueType::vaSet: {
        (void)FReader.ReadValue();
        // The members follow as strings, and an empty string ends the set, so there is no list end
        // to read here.
        FOut += '[';
        for (bool First = true;; First = false) {
            const UnicodeString Member = FReader.ReadStr();
            if (Member.empty()) break;
            if (!First) FOut += ", ";
            PutName(Member);
        }
        FOut += ']';
        break;
    }
    case TValueType::vaCollection:
        Enter();
        (void)FReader.ReadValue();
        FOut += '<';
        while (!FReader.EndOfList()) {
            NewLine(Indent + 1);
            FOut += "item";
            // An item may carry an integer ahead of its property list. Peeking tells the two
            // apart: an integer is written as "item [3]", while a list marker leaves plain "item".
            const TValueType Next = FReader.NextValue();
            if (Next == TValueType::vaInt8 || Next == TValueType::vaInt16 || Next == TValueType::vaInt32)
                FOut += " [" + std::to_string(FReader.ReadInteger()) + "]";
            FReader.ReadListBegin();
            while (!FReader.EndOfList())
                ConvertProperty(Indent + 2);
            FReader.ReadListEnd();
            NewLine(Indent + 1);
            FOut += "end";
        }
        FReader.ReadListEnd();
        FOut += '>';
        --FDepth;
        break;
    default:
        throw EReadError(SInvalidPropertyValue);
    }
}

// ---- Text to binary ----

enum class TTokenKind : uint8_t
{
    tkEOF,
    tkSymbol,
    tkString,
    tkInteger,
    tkFloat,
    tkChar
};

// A recursive-descent parser with one token of lookahead. The constructor loads the first token,
// and each Convert method starts on the first token of its construct and leaves the token after it
// current. Values go to the writer as they are parsed, with no tree in between. Text is only
// viewed, so it must outlive the converter.
class TTextToBinary
{
public:
    TTextToBinary(std::string_view Text, TWriter& Writer) : FText(Text), FWriter(Writer) { NextToken(); }

    void ConvertObject();
    void ExpectEnd() const
    {
        if (FKind != TTokenKind::tkEOF) Error(u"End of text expected");
    }

private:
    [[noreturn]] void Error(UnicodeStringView Message) const;
    void NextToken();
    void ScanNumber();
    void ScanString();
    void ScanBinary(); // the token after "{" ... "}"
    [[nodiscard]] bool IsChar(char C) const { return FKind == TTokenKind::tkChar && FChar == C; }
    [[nodiscard]] bool IsSymbol(UnicodeStringView Name) const
    {
        return FKind == TTokenKind::tkSymbol && SameText(UTF8ToString(FSymbol), Name);
    }
    void Expect(char C);
    [[nodiscard]] UnicodeString ExpectSymbol();
    [[nodiscard]] UnicodeString DottedName();
    [[nodiscard]] Int64 ExpectInteger();
    void Enter();

    void ConvertProperty();
    void ConvertValue();
    void ConvertFloat();
    // "$", hex digits and "s", "x" or "t": the bits of a single, a float or a date.
    void ConvertFloatBits();
    void ConvertCollection();

    std::string_view FText;
    TWriter& FWriter;
    // Stands just past the current token, which is what lets ScanBinary carry on directly behind
    // "{".
    size_t FPos = 0;
    // Counts line feeds up to the scan position, for error messages. A CR LF pair counts once.
    Integer FLine = 1;
    Integer FDepth = 0;
    // The current token.
    TTokenKind FKind = TTokenKind::tkEOF;
    // The token fields are not cleared between tokens, so check FKind before using FChar, FSymbol
    // or FString.
    char FChar = 0;
    std::string FSymbol; // symbols and the text of numbers
    // The bit form that begins with "$" can also leave 'x' or 't' here.
    char FSuffix = 0;    // of floats: 0, 's', 'c' or 'd'
    UnicodeString FString;
};

bool IsSymbolStart(unsigned char C)
{
    // Taking each byte from 0x80 up keeps a multi-byte UTF-8 character inside one symbol without
    // decoding it. The parameter is unsigned because a plain char may be negative for such bytes.
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || C >= 0x80;
}

bool IsSymbolPart(unsigned char C)
{
    return IsSymbolStart(C) || (C >= '0' && C <= '9');
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

void TTextToBinary::Error(UnicodeStringView Message) const
{
    throw EParserError(SParseError, {Message, FLine});
}

void TTextToBinary::Enter()
{
    if (++FDepth > MaxTextDepth) Error(u"Nesting too deep");
}

void TTextToBinary::NextToken()
{
    while (FPos < FText.size() &&
           (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == '\r' || FText[FPos] == '\n')) {
        if (FText[FPos] == '\n') ++FLine;
        ++FPos;
    }
    if (FPos == FText.size()) {
        FKind = TTokenKind::tkEOF;
        return;
    }
    const char C = FText[FPos];
    if (IsSymbolStart(static_cast<unsigned char>(C))) {
        const size_t Start = FPos;
        while (FPos < FText.size() && IsSymbolPart(static_cast<unsigned char>(FText[FPos])))
            ++FPos;
        FKind = TTokenKind::tkSymbol;
        FSymbol.assign(FText.substr(Start, FPos - Start));
    } else if (C == '\'' || C == '#') {
        // A minus sign begins a number only when a digit or "$" follows directly; otherwise it is
        // a single-character token, which ConvertValue refuses.
        ScanString();
    } else if (IsDigit(C) || C == '$' ||
               (C == '-' && FPos + 1 < FText.size() &&
                (IsDigit(FText[FPos + 1]) || FText[FPos + 1] == '$'))) {
        ScanNumber();
    } else {
        FKind = TTokenKind::tkChar;
        FChar = C;
        ++FPos;
    }
}

// Sorts numbers by their spelling: a point, an exponent or a suffix makes a float, and all else is
// an integer. Only the extent is found here; malformed text such as "1E" is refused later, when it
// is converted.
void TTextToBinary::ScanNumber()
{
    const size_t Start = FPos;
    if (FText[FPos] == '-') ++FPos;
    FKind = TTokenKind::tkInteger;
    FSuffix = 0;
    if (FText[FPos] == '$') {
        ++FPos;
        while (FPos < FText.size() && HexDigitValue(static_cast<unsigned char>(FText[FPos])) >= 0)
            ++FPos;
        // The letters s, x and t are not hex digits, so the digit loop stops in front of them. A
        // suffix counts only when no further name character follows it.
        if (FPos < FText.size() && (FText[FPos] == 's' || FText[FPos] == 'x' || FText[FPos] == 't') &&
            !(FPos + 1 < FText.size() && IsSymbolPart(static_cast<unsigned char>(FText[FPos + 1])))) {
            FKind = TTokenKind::tkFloat;
            FSuffix = FText[FPos++];
        }
    } else {
        while (FPos < FText.size() && IsDigit(FText[FPos]))
            ++FPos;
        if (FPos < FText.size() && FText[FPos] == '.') {
            FKind = TTokenKind::tkFloat;
            ++FPos;
            while (FPos < FText.size() && IsDigit(FText[FPos]))
                ++FPos;
        }
        if (FPos < FText.size() && (FText[FPos] == 'E' || FText[FPos] == 'e')) {
            FKind = TTokenKind::tkFloat;
            ++FPos;
            if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) ++FPos;
            while (FPos < FText.size() && IsDigit(FText[FPos]))
                ++FPos;
        }
        if (FPos < FText.size() && (FText[FPos] == 's' || FText[FPos] == 'c' || FText[FPos] == 'd') &&
            !(FPos + 1 < FText.size() && IsSymbolPart(static_cast<unsigned char>(FText[FPos + 1])))) {
            FKind = TTokenKind::tkFloat;
            FSuffix = FText[FPos++];
        }
    }
    // The suffix is cut off, so "1.5d" leaves "1.5" in FSymbol and 'd' in FSuffix.
    FSymbol.assign(FText.substr(Start, FPos - Start - (FSuffix ? 1 : 0)));
}

void TTextToBinary::ScanString()
{
    FKind = TTokenKind::tkString;
    FString.clear();
    // Quoted runs and "#" codes that touch form one token, so 'A'#13'B' is a single string of
    // three characters. A space ends the token.
    while (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) {
        if (FText[FPos] == '#') {
            ++FPos;
            const bool Hex = FPos < FText.size() && FText[FPos] == '$';
            if (Hex) ++FPos;
            UInt64 Code = 0;
            size_t Digits = 0;
            for (; FPos < FText.size(); ++FPos, ++Digits) {
                const int Digit = Hex ? HexDigitValue(static_cast<unsigned char>(FText[FPos]))
                                      : (IsDigit(FText[FPos]) ? FText[FPos] - '0' : -1);
                if (Digit < 0) break;
                Code = Code * (Hex ? 16 : 10) + UInt64(Digit);
                // Checked after each digit, so Code cannot overflow however many digits follow,
                // and the result fits one UTF-16 unit.
                if (Code > 0xFFFF) Error(SInvalidString);
            }
            if (Digits == 0) Error(SInvalidString);
            FString += Char(Code);
            continue;
        }
        std::string Bytes;
        for (++FPos;; ++FPos) {
            // A quoted run may not cross a line end, so a forgotten quote is reported on its own
            // line instead of swallowing the rest of the text.
            if (FPos == FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r') Error(SInvalidString);
            if (FText[FPos] == '\'') {
                if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                    Bytes += '\'';
                    ++FPos;
                    continue;
                }
                ++FPos;
                break;
            }
            Bytes += FText[FPos];
        }
        // The run is collected as bytes and decoded in one go, since decoding byte by byte would
        // break multi-byte characters.
        FString += UTF8ToString(Bytes);
    }
}

// Must run while "{" is still the current token, because NextToken would take the hex digits for
// numbers and symbols. High holds the first digit of a pair, or -1 between pairs: "4F" gives 4 *
// 16 + 15 = 79. Blanks may stand anywhere, but an odd number of digits is an error.
void TTextToBinary::ScanBinary()
{
    TBytes Data;
    int High = -1;
    for (;; ++FPos) {
        if (FPos == FText.size()) Error(SInvalidBinary);
        const char C = FText[FPos];
        if (C == '}') break;
        // NextToken does not see these line ends, so they are counted here.
        if (C == '\n') ++FLine;
        if (C == ' ' || C == '\t' || C == '\r' || C == '\n') continue;
        const int Digit = HexDigitValue(static_cast<unsigned char>(C));
        if (Digit < 0) Error(SInvalidBinary);
        if (High < 0) {
            High = Digit;
        } else {
            Data.push_back(Byte(High * 16 + Digit));
            High = -1;
        }
    }
    if (High >= 0) Error(SInvalidBinary);
    ++FPos;
    FWriter.WriteBinary(Data);
}

void TTextToBinary::Expect(char C)
{
    if (!IsChar(C)) Error(Format(SCharExpected, {UnicodeString(1, Char(C))}));
    NextToken();
}

UnicodeString TTextToBinary::ExpectSymbol()
{
    if (FKind != TTokenKind::tkSymbol) Error(SIdentifierExpected);
    // Copied out before NextToken, which may overwrite FSymbol.
    UnicodeString Result = UTF8ToString(FSymbol);
    NextToken();
    return Result;
}

UnicodeString TTextToBinary::DottedName()
{
    UnicodeString Name = ExpectSymbol();
    while (IsChar('.')) {
        NextToken();
        Name += u"." + ExpectSymbol();
    }
    return Name;
}

Int64 TTextToBinary::ExpectInteger()
{
    if (FKind != TTokenKind::tkInteger) Error(SNumberExpected);
    Int64 Value = 0;
    if (!TryStrToInt64(UTF8ToString(FSymbol), Value)) Error(SNumberExpected);
    NextToken();
    return Value;
}

void TTextToBinary::ConvertObject()
{
    Enter();
    TFilerFlags Flags;
    if (IsSymbol(u"inherited"))
        Flags.Include(TFilerFlag::ffInherited);
    else if (IsSymbol(u"inline"))
        Flags.Include(TFilerFlag::ffInline);
    else if (!IsSymbol(u"object"))
        Error(Format(SCharExpected, {u"object"}));
    NextToken();
    UnicodeString Name;
    // The first symbol may be the object's name or its class; only a following ":" shows that it
    // was the name.
    UnicodeString ClassName = ExpectSymbol();
    if (IsChar(':')) {
        NextToken();
        Name = std::move(ClassName);
        ClassName = ExpectSymbol();
    }
    Integer Position = 0;
    if (IsChar('[')) {
        NextToken();
        const Int64 Value = ExpectInteger();
        // A value that changes when narrowed to Integer is out of range and is refused, not cut
        // down.
        if (Value != Integer(Value)) Error(SNumberExpected);
        Position = Integer(Value);
        Flags.Include(TFilerFlag::ffChildPos);
        Expect(']');
    }
    // Written only now because the prefix leads in the stream but depends on the "[n]" that comes
    // last in the header.
    FWriter.WritePrefix(Flags, Position);
    FWriter.WriteStr(ClassName);
    FWriter.WriteStr(Name);
    const auto AtObject = [&] {
        return IsSymbol(u"object") || IsSymbol(u"inherited") || IsSymbol(u"inline");
    };
    // Properties must come before child objects: the first object keyword ends this loop, and a
    // property found after a child fails the check for "end".
    while (!AtObject() && !IsSymbol(u"end")) {
        if (FKind == TTokenKind::tkEOF) Error(Format(SCharExpected, {u"end"}));
        ConvertProperty();
    }
    FWriter.WriteListEnd();
    while (AtObject())
        ConvertObject();
    // Closes the list of children, and is needed even when there are none, since ConvertObject in
    // the other direction reads two list ends.
    FWriter.WriteListEnd();
    if (!IsSymbol(u"end")) Error(Format(SCharExpected, {u"end"}));
    NextToken();
    --FDepth;
}

void TTextToBinary::ConvertProperty()
{
    FWriter.WriteStr(DottedName());
    Expect('=');
    ConvertValue();
}

// A decimal text with at most four decimals as ten-thousandths, exactly; false for other texts.
bool TryTextToScaled(std::string_view Text, Int64& Scaled)
{
    const bool Negative = !Text.empty() && Text[0] == '-';
    if (Negative) Text.remove_prefix(1);
    const size_t Dot = std::min(Text.find('.'), Text.size());
    const std::string_view Fraction = Text.substr(std::min(Dot + 1, Text.size()));
    if (Dot == 0 || Fraction.size() > 4) return false;
    UInt64 Magnitude = 0;
    // Padding the fraction to four digits makes the joined digits the scaled value: "-1.5" gives
    // "1", "5" and "000", so 15000 and then -15000. The test before each step keeps the
    // multiplication from overflowing, and an exponent fails IsDigit.
    for (char C :
         std::string(Text.substr(0, Dot)) + std::string(Fraction) + std::string(4 - Fraction.size(), '0')) {
        if (!IsDigit(C) || Magnitude > (UInt64(INT64_MAX) - 9) / 10) return false;
        Magnitude = Magnitude * 10 + UInt64(C - '0');
    }
    Scaled = Negative ? -Int64(Magnitude) : Int64(Magnitude);
    return true;
}

void TTextToBinary::ConvertFloatBits()
{
    uint64_t Bits = 0;
    const char* First = FSymbol.data() + 1;
    const char* Last = FSymbol.data() + FSymbol.size();
    // Error here names the conversion result and hides the method, hence this->Error below.
    // Missing digits, more than 64 bits, or more than 32 bits for a single are refused.
    const auto [End, Error] = std::from_chars(First, Last, Bits, 16);
    if (First == Last || End != Last || Error != std::errc() || (FSuffix == 's' && Bits > UINT32_MAX))
        this->Error(SNumberExpected);
    if (FSuffix == 's')
        FWriter.WriteSingle(std::bit_cast<float>(uint32_t(Bits)));
    else if (FSuffix == 't')
        FWriter.WriteDate(std::bit_cast<double>(Bits));
    else
        FWriter.WriteFloat(std::bit_cast<double>(Bits));
}

void TTextToBinary::ConvertFloat()
{
    const char* First = FSymbol.data();
    const char* Last = First + FSymbol.size();
    double Value = 0;
    float SingleValue = 0;
    Int64 Scaled = 0;
    if (!FSymbol.empty() && FSymbol[0] == '$') {
        ConvertFloatBits();
    } else if (FSuffix == 's') {
        if (std::from_chars(First, Last, SingleValue).ptr != Last) Error(SNumberExpected);
        FWriter.WriteSingle(SingleValue);
    } else if (FSuffix == 'c' && TryTextToScaled(FSymbol, Scaled)) {
        FWriter.WriteCurrency({Scaled});
    } else {
        if (std::from_chars(First, Last, Value).ptr != Last) Error(SNumberExpected);
        if (FSuffix == 'c')
            FWriter.WriteCurrency(Currency::FromDouble(Value));
        else if (FSuffix == 'd')
            FWriter.WriteDate(Value);
        else
            FWriter.WriteFloat(Value);
    }
    NextToken();
}

void TTextToBinary::ConvertCollection()
{
    Enter();
    NextToken();
    FWriter.WriteValue(TValueType::vaCollection);
    while (!IsChar('>')) {
        if (!IsSymbol(u"item")) Error(Format(SCharExpected, {u"item"}));
        NextToken();
        if (IsChar('[')) {
            NextToken();
            FWriter.WriteInteger(ExpectInteger());
            Expect(']');
        }
        FWriter.WriteListBegin();
        // End of text needs no test of its own: ConvertProperty then finds no symbol and raises
        // the error.
        while (!IsSymbol(u"end"))
            ConvertProperty();
        NextToken();
        FWriter.WriteListEnd();
    }
    NextToken();
    FWriter.WriteListEnd();
    --FDepth;
}

void TTextToBinary::ConvertValue()
{
    switch (FKind) {
    case TTokenKind::tkInteger:
        FWriter.WriteInteger(ExpectInteger());
        return;
    case TTokenKind::tkFloat:
        ConvertFloat();
        return;
    case TTokenKind::tkString: {
        // Strings joined by "+" become one value, which lets a long text span several lines.
        // FString is copied first because the next string token replaces it.
        UnicodeString Text = FString;
        NextToken();
        while (IsChar('+')) {
            NextToken();
            if (FKind != TTokenKind::tkString) Error(SStringExpected);
            Text += FString;
            NextToken();
        }
        FWriter.WriteString(Text);
        return;
    }
    case TTokenKind::tkSymbol:
        FWriter.WriteIdent(DottedName());
        return;
    case TTokenKind::tkChar:
        break;
    default:
        Error(SIdentifierExpected);
    }
    switch (FChar) {
    case '[':
        NextToken();
        FWriter.WriteValue(TValueType::vaSet);
        while (!IsChar(']')) {
            FWriter.WriteStr(ExpectSymbol());
            // A comma directly before "]" is accepted, as the loop test then ends the set. Members
            // without a comma between them fail at Expect.
            if (!IsChar(',')) break;
            NextToken();
        }
        Expect(']');
        FWriter.WriteStr(u"");
        return;
    case '(':
        Enter();
        NextToken();
        FWriter.WriteListBegin();
        // Elements follow one another with no separator, matching what the other direction writes.
        while (!IsChar(')'))
            ConvertValue();
        NextToken();
        FWriter.WriteListEnd();
        --FDepth;
        return;
    case '{':
        ScanBinary();
        NextToken();
        return;
    case '<':
        ConvertCollection();
        return;
    default:
        Error(SIdentifierExpected);
    }
}

std::string ReadAll(TStream* Input)
{
    std::string Bytes;
    char Piece[0x10000];
    // A short read does not end the loop; only a result of zero or less does.
    for (Int64 N; (N = Input->Read(Piece, sizeof(Piece))) > 0;)
        Bytes.append(Piece, size_t(N));
    return Bytes;
}

} // namespace

void ObjectBinaryToText(TStream* Input, TStream* Output)
{
    // The whole text is built before Output is touched, so a damaged stream that raises an error
    // leaves Output unwritten.
    std::string Text;
    {
        TReader Reader(Input);
        Reader.ReadSignature();
        TBinaryToText(Reader, Text).ConvertObject(0);
    }
    Text += LineBreak;
    Output->WriteBuffer(Text.data(), Int64(Text.size()));
}

void ObjectTextToBinary(TStream* Input, TStream* Output)
{
    const std::string Text = ReadAll(Input);
    TWriter Writer(Output);
    Writer.WriteSignature();
    TTextToBinary Converter(Text, Writer);
    Converter.ConvertObject();
    // The text must hold exactly one root object; anything but blanks after its "end" is an error.
    Converter.ExpectEnd();
    Writer.FlushBuffer();
}
