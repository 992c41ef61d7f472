/*
 * Converts between UTF-16 text and bytes of a code page, and finds an encoding by number, by name
 * or by the bytes a buffer starts with. The general TEncoding calls such as GetBytes and GetString
 * end in Encode and Decode of the concrete class: TMBCSEncoding runs a clone of a prepared ICU
 * converter, TUnicodeEncoding moves the bytes itself, and TUTF8Encoding picks its route by
 * strictness. The named accessors such as UTF8 return shared instances built on first use, while
 * GetEncoding gives the caller a new object to own.
 */
#include "RTL.Encoding.h"

#include "RTL.Exceptions.h"
#include "RTL.Locale.h"
#include "RTL.Strings.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>
#include <string>

RTL_REGISTER_CLASS(TEncoding);
RTL_REGISTER_CLASS(TMBCSEncoding);
RTL_REGISTER_CLASS(TUTF8Encoding);
RTL_REGISTER_CLASS(TUnicodeEncoding);
RTL_REGISTER_CLASS(TBigEndianUnicodeEncoding);

namespace {

// The system's table of code-page identifiers and their names, for every code page of it that ICU can
// convert. Icu names the converter when the system's name is not an ICU alias of the right one; a
// code page without a name of its own shares it with the one listed under that name.
struct TNamedCodePage
{
    Cardinal CodePage;
    const char* Name;
    const char* Icu = nullptr;
};

// Searches run from the top and stop at the first match, so the order counts where entries share a
// converter: 50220 and 50222 both lead to iso-2022-jp, and the walk in CodePageOf meets 50220
// first. An entry without a Name is passed over when searching by name, so "euc-jp" gives 51932
// and not 20932.
constexpr TNamedCodePage NamedCodePages[] = {
    {37, "IBM037"},
    {437, "IBM437"},
    {500, "IBM500"},
    {708, "ASMO-708"},
    {720, "DOS-720"},
    {737, "ibm737"},
    {775, "ibm775"},
    {850, "ibm850"},
    {852, "ibm852"},
    {855, "IBM855"},
    {857, "ibm857"},
    {858, "IBM00858"},
    {860, "IBM860"},
    {861, "ibm861"},
    {862, "DOS-862"},
    {863, "IBM863"},
    {864, "IBM864"},
    {865, "IBM865"},
    {866, "cp866"},
    {869, "ibm869"},
    {870, "IBM870"},
    {874, "windows-874"},
    {875, "cp875"},
    {932, "shift_jis"},
    {936, "gb2312", "windows-936"},
    {949, "ks_c_5601-1987"},
    {950, "big5"},
    {1026, "IBM1026"},
    {1047, "IBM01047"},
    {1140, "IBM01140"},
    {1141, "IBM01141"},
    {1142, "IBM01142"},
    {1143, "IBM01143"},
    {1144, "IBM01144"},
    {1145, "IBM01145"},
    {1146, "IBM01146"},
    {1147, "IBM01147"},
    {1148, "IBM01148"},
    {1149, "IBM01149"},
    {1200, "utf-16", "UTF-16LE"},
    {1201, "unicodeFFFE", "UTF-16BE"},
    {1250, "windows-1250"},
    {1251, "windows-1251"},
    {1252, "windows-1252"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "windows-1255"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
    {10000, "macintosh"},
    {10006, "x-mac-greek"},
    {10007, "x-mac-cyrillic"},
    {10029, "x-mac-ce"},
    {10081, "x-mac-turkish"},
    {12000, "utf-32", "UTF-32LE"},
    {12001, "utf-32BE"},
    {20127, "us-ascii"},
    {20273, "IBM273"},
    {20277, "IBM277"},
    {20278, "IBM278"},
    {20280, "IBM280"},
    {20284, "IBM284"},
    {20285, "IBM285"},
    {20290, "IBM290"},
    {20297, "IBM297"},
    {20420, "IBM420"},
    {20424, "IBM424"},
    {20838, "IBM-Thai"},
    {20866, "koi8-r"},
    {20871, "IBM871"},
    {20932, nullptr, "EUC-JP"},
    {21025, "cp1025"},
    {21866, "koi8-u"},
    {28591, "iso-8859-1"},
    {28592, "iso-8859-2"},
    {28593, "iso-8859-3"},
    {28594, "iso-8859-4"},
    {28595, "iso-8859-5"},
    {28596, "iso-8859-6"},
    {28597, "iso-8859-7"},
    {28598, "iso-8859-8"},
    {28599, "iso-8859-9"},
    {28603, "iso-8859-13"},
    {28605, "iso-8859-15"},
    {38598, "iso-8859-8-i"},
    {50220, "iso-2022-jp"},
    {50221, "csISO2022JP"},
    {50222, nullptr, "iso-2022-jp"},
    {50225, "iso-2022-kr"},
    {51932, "euc-jp"},
    {51936, "EUC-CN"},
    {51949, "euc-kr"},
    {52936, "hz-gb-2312"},
    {54936, "GB18030"},
    {57002, "x-iscii-de"},
    {57003, "x-iscii-be"},
    {57004, "x-iscii-ta"},
    {57005, "x-iscii-te"},
    {57006, "x-iscii-as"},
    {57007, "x-iscii-or"},
    {57008, "x-iscii-ka"},
    {57009, "x-iscii-ma"},
    {57010, "x-iscii-gu"},
    {57011, "x-iscii-pa"},
    {65000, "utf-7"},
    {65001, "utf-8"},
};

// An entry needs at least one of its two names, because ucnv_open takes a null name as a request
// for ICU's default converter.
const char* IcuNameOf(const TNamedCodePage& Named)
{
    return Named.Icu ? Named.Icu : Named.Name;
}

using TIcuConverter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// Failure comes back as an empty pointer instead of an exception, so that callers can try another
// name or raise their own error.
TIcuConverter OpenIcu(const char* Name)
{
    UErrorCode Status = U_ZERO_ERROR;
    UConverter* Converter = ucnv_open(Name, &Status);
    if (U_FAILURE(Status)) return {nullptr, ucnv_close};
    return {Converter, ucnv_close};
}

// The ICU converter for a Windows code page number.
TIcuConverter OpenCodePage(Cardinal CodePage)
{
    // A listed code page is settled by its entry: if ICU cannot open that name, the prefixes below
    // are not tried.
    for (const auto& Named : NamedCodePages)
        if (Named.CodePage == CodePage) return OpenIcu(IcuNameOf(Named));
    // An unlisted number is tried under ICU's usual alias forms, for example 943 as "windows-943"
    // and then "ibm-943".
    for (const char* Prefix : {"windows-", "ibm-"}) {
        if (auto Converter = OpenIcu((Prefix + std::to_string(CodePage)).c_str())) return Converter;
    }
    return {nullptr, ucnv_close};
}

// The code page the system's table gives a name, 0 when it lists none.
Cardinal CodePageOfName(const char* Name)
{
    // ucnv_compareNames ignores case and separators such as '-' and '_', so "UTF8" finds "utf-8"
    // and gives 65001.
    for (const auto& Named : NamedCodePages)
        if (Named.Name && ucnv_compareNames(Name, Named.Name) == 0) return Named.CodePage;
    return 0;
}

// The Windows code page number of an ICU converter, 0 when it has none.
Cardinal CodePageOf(const UConverter* Converter)
{
    UErrorCode Status = U_ZERO_ERROR;
    const char* Name = ucnv_getName(Converter, &Status);
    if (U_FAILURE(Status)) return 0;
    // ICU's own Windows alias is preferred, with the number read after the eight characters of
    // "windows-". Only a converter without such an alias is looked for in the table, by comparing
    // canonical names.
    const char* Windows = ucnv_getStandardName(Name, "WINDOWS", &Status);
    if (U_SUCCESS(Status) && Windows && std::strncmp(Windows, "windows-", 8) == 0)
        return Cardinal(std::strtoul(Windows + 8, nullptr, 10));
    for (const auto& Named : NamedCodePages) {
        // ICU calls do nothing when Status already holds a failure, so without this reset one
        // unknown name would make all later entries miss.
        Status = U_ZERO_ERROR;
        const char* Canonical = ucnv_getAlias(IcuNameOf(Named), 0, &Status);
        if (U_SUCCESS(Status) && Canonical && ucnv_compareNames(Name, Canonical) == 0) return Named.CodePage;
    }
    return 0;
}

// An empty prefix counts as no match, so an encoding without a preamble is not recognised in every
// buffer.
bool StartsWith(const TBytes& Buffer, const TBytes& Prefix)
{
    return !Prefix.empty() && Buffer.size() >= Prefix.size() &&
           std::equal(Prefix.begin(), Prefix.end(), Buffer.begin());
}

} // namespace

// TEncoding

TEncoding::TEncoding(Cardinal CodePage, UnicodeString EncodingName, bool IsSingleByte, bool Strict)
    : FCodePage(CodePage), FEncodingName(std::move(EncodingName)), FIsSingleByte(IsSingleByte),
      FStrict(Strict)
{}

void TEncoding::RaiseNoMapping()
{
    throw EEncodingError(SNoMappingForUnicodeCharacter);
}

TEncoding* TEncoding::ASCII()
{
    // Runs once: code page 20127 is tried first, then 437, and the shared ANSI encoding serves if
    // neither opens. An instance created here is kept until the process ends.
    static TEncoding* const Encoding = [] {
        for (Cardinal CodePage : {20127u, 437u}) {
            try {
                return static_cast<TEncoding*>(TMBCSEncoding::Create(CodePage));
            } catch (const EEncodingError&) {
            }
        }
        return ANSI();
    }();
    return Encoding;
}

TEncoding* TEncoding::ANSI()
{
    // The active code page is read at the first call only; the shared instance keeps it from then
    // on.
    static TMBCSEncoding Encoding(GetACP());
    return &Encoding;
}

TEncoding* TEncoding::Default()
{
    return ANSI();
}

TEncoding* TEncoding::UTF8()
{
    static TUTF8Encoding Encoding;
    return &Encoding;
}

TEncoding* TEncoding::Unicode()
{
    static TUnicodeEncoding Encoding;
    return &Encoding;
}

TEncoding* TEncoding::BigEndianUnicode()
{
    static TBigEndianUnicodeEncoding Encoding;
    return &Encoding;
}

bool TEncoding::IsStandardEncoding(const TEncoding* Encoding)
{
    // Compares addresses, not code pages: a UTF-8 encoding obtained from GetEncoding is not a
    // standard one.
    return Encoding && (Encoding == ASCII() || Encoding == ANSI() || Encoding == UTF8() ||
                        Encoding == Unicode() || Encoding == BigEndianUnicode());
}

std::unique_ptr<TEncoding> TEncoding::GetEncoding(Cardinal CodePage)
{
    // These three numbers have classes of their own; the others go to an ICU converter. Code page
    // 0 also takes the default branch and ends up as the active ANSI page.
    switch (CodePage) {
    case 1200:
        return std::unique_ptr<TEncoding>(TUnicodeEncoding::Create());
    case 1201:
        return std::unique_ptr<TEncoding>(TBigEndianUnicodeEncoding::Create());
    case 65001:
        return std::unique_ptr<TEncoding>(TUTF8Encoding::Create());
    default:
        return std::unique_ptr<TEncoding>(TMBCSEncoding::Create(CodePage));
    }
}

std::unique_ptr<TEncoding> TEncoding::GetEncoding(UnicodeStringView EncodingName)
{
    UTF8String Name = UTF8Encode(EncodingName);
    Cardinal CodePage = CodePageOfName(Name.c_str());
    // Names outside the table may still be ICU aliases. "latin1", for example, opens a converter
    // that maps back to 28591. A name that ICU knows but that has no code page number is refused
    // like an unknown one.
    if (CodePage == 0) {
        auto Converter = OpenIcu(Name.c_str());
        CodePage = Converter ? CodePageOf(Converter.get()) : 0;
    }
    if (CodePage == 0) throw EEncodingError(SInvalidEncodingName, {EncodingName});
    return GetEncoding(CodePage);
}

Integer TEncoding::GetBufferEncoding(const TBytes& Buffer, TEncoding*& Encoding)
{
    return GetBufferEncoding(Buffer, Encoding, Default());
}

// Encoding works both ways: a null pointer asks for detection and receives the result, while a
// given encoding is kept and only its preamble is looked for. The return value is the number of
// leading bytes to skip, so a buffer starting FF FE gives Unicode and 2, and one without a known
// preamble gives DefaultEncoding and 0.
Integer TEncoding::GetBufferEncoding(const TBytes& Buffer, TEncoding*& Encoding, TEncoding* DefaultEncoding)
{
    if (!Encoding) {
        for (TEncoding* Candidate : {UTF8(), Unicode(), BigEndianUnicode()}) {
            if (StartsWith(Buffer, Candidate->GetPreamble())) {
                Encoding = Candidate;
                return Integer(Candidate->GetPreamble().size());
            }
        }
        Encoding = DefaultEncoding;
        return 0;
    }
    TBytes Preamble = Encoding->GetPreamble();
    return StartsWith(Buffer, Preamble) ? Integer(Preamble.size()) : 0;
}

TBytes TEncoding::GetBytes(UnicodeStringView S) const
{
    TBytes Bytes;
    Encode(S, Bytes);
    return Bytes;
}

// Does the full conversion just to measure it, so it costs as much as GetBytes and raises the same
// errors.
Integer TEncoding::GetByteCount(UnicodeStringView S) const
{
    return Integer(GetBytes(S).size());
}

UnicodeString TEncoding::GetString(const TBytes& Bytes) const
{
    return Decode(Bytes.data(), Bytes.size());
}

UnicodeString TEncoding::GetString(const TBytes& Bytes, Integer ByteIndex, Integer ByteCount) const
{
    // The signs are checked before the casts, since index -1 with count 1 would wrap round to a
    // sum of 0 and pass.
    if (ByteIndex < 0 || ByteCount < 0 || size_t(ByteIndex) + size_t(ByteCount) > Bytes.size())
        throw EArgumentOutOfRangeException();
    return Decode(Bytes.data() + ByteIndex, size_t(ByteCount));
}

UnicodeString TEncoding::GetString(const Byte* Bytes, size_t Count) const
{
    return Decode(Bytes, Count);
}

std::vector<Char> TEncoding::GetChars(const TBytes& Bytes) const
{
    UnicodeString Text = GetString(Bytes);
    return {Text.begin(), Text.end()};
}

// TMBCSEncoding

struct TMBCSEncoding::TConverter
{
    // Set up once in Open and afterwards only cloned, so its settings reach each conversion
    // unchanged.
    TIcuConverter Prototype{nullptr, ucnv_close};
    Cardinal CodePage = 0;

    // A private copy for one conversion: ICU converters keep state and are not shared between threads.
    [[nodiscard]] TIcuConverter Clone() const
    {
        UErrorCode Status = U_ZERO_ERROR;
        UConverter* Copy = ucnv_clone(Prototype.get(), &Status);
        if (U_FAILURE(Status)) throw EOutOfMemory();
        return {Copy, ucnv_close};
    }

    static std::unique_ptr<TConverter> Open(Cardinal CodePage);
};

std::unique_ptr<TMBCSEncoding::TConverter> TMBCSEncoding::TConverter::Open(Cardinal CodePage)
{
    // Replaced before it is stored, so the encoding reports the real number of the ANSI page and
    // not 0.
    if (CodePage == 0) CodePage = GetACP();
    auto Converter = std::make_unique<TMBCSEncoding::TConverter>();
    Converter->Prototype = OpenCodePage(CodePage);
    if (!Converter->Prototype) throw EEncodingError(SInvalidCodePage);
    Converter->CodePage = CodePage;
    UErrorCode Status = U_ZERO_ERROR;
    // Lets ICU use mappings it marks as fallbacks when a character has no exact counterpart.
    // Strict encodings clone the same prototype, so they accept these mappings as well.
    ucnv_setFallback(Converter->Prototype.get(), true);
    static constexpr UChar Question = u'?';
    // Given as text and not as a byte, because '?' has a different byte value in the EBCDIC code
    // pages of the table.
    ucnv_setSubstString(Converter->Prototype.get(), &Question, 1, &Status);
    return Converter;
}

namespace {

UnicodeString IcuName(const UConverter* Converter)
{
    UErrorCode Status = U_ZERO_ERROR;
    // Prefers the IANA name for EncodingName and falls back on ICU's canonical one.
    const char* Name = ucnv_getStandardName(ucnv_getName(Converter, &Status), "IANA", &Status);
    if (!Name) Name = ucnv_getName(Converter, &Status);
    return AsciiToString(Name ? Name : "");
}

} // namespace

// Opens the converter first, because the base class needs the code page, name and character width
// taken from it.
TMBCSEncoding::TMBCSEncoding(Cardinal CodePage, bool Strict)
    : TMBCSEncoding(TConverter::Open(CodePage), Strict)
{}

// The base is initialised before FConverter, so Converter is still filled when the base's
// arguments are read and is moved from only afterwards.
TMBCSEncoding::TMBCSEncoding(std::unique_ptr<TConverter> Converter, bool Strict)
    : TEncoding(Converter->CodePage, IcuName(Converter->Prototype.get()),
                ucnv_getMaxCharSize(Converter->Prototype.get()) == 1, Strict),
      FConverter(std::move(Converter))
{}

// Defined here because the owning pointer can delete a TConverter only where that type is
// complete.
TMBCSEncoding::~TMBCSEncoding() = default;

// Appends to Bytes and leaves what is already there in place, as TUTF8Encoding and
// TUnicodeEncoding do too.
void TMBCSEncoding::Encode(UnicodeStringView S, TBytes& Bytes) const
{
    if (S.empty()) return;
    TIcuConverter Converter = FConverter->Clone();
    UErrorCode Status = U_ZERO_ERROR;
    // With the stop callback an unmappable character becomes a failure Status; otherwise ICU
    // writes the '?' set in Open and goes on.
    if (Strict())
        ucnv_setFromUCallBack(Converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &Status);
    size_t Start = Bytes.size();
    // Reserves the worst case and trims it after the conversion: 10 units in a code page of at
    // most 2 bytes per character get 28 bytes.
    size_t Capacity = S.size() * size_t(ucnv_getMaxCharSize(Converter.get())) + 8;
    Bytes.resize(Start + Capacity);
    int32_t Length = ucnv_fromUChars(Converter.get(), reinterpret_cast<char*>(Bytes.data() + Start),
                                     int32_t(Capacity), S.data(), int32_t(S.size()), &Status);
    // An output that fills the buffer exactly, with no room for a terminator, is only a warning to
    // ICU and does not raise.
    if (U_FAILURE(Status)) RaiseNoMapping();
    Bytes.resize(Start + size_t(Length));
}

UnicodeString TMBCSEncoding::Decode(const Byte* Bytes, size_t Count) const
{
    if (Count == 0) return {};
    TIcuConverter Converter = FConverter->Clone();
    UErrorCode Status = U_ZERO_ERROR;
    // Strict decoding stops at malformed input and raises below; lenient decoding leaves ICU's
    // substitution in force.
    if (Strict())
        ucnv_setToUCallBack(Converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &Status);
    // Every code page gives at most two UTF-16 units per byte.
    UnicodeString Text(Count * 2 + 2, u'\0');
    int32_t Length = ucnv_toUChars(Converter.get(), Text.data(), int32_t(Text.size()),
                                   reinterpret_cast<const char*>(Bytes), int32_t(Count), &Status);
    if (U_FAILURE(Status)) RaiseNoMapping();
    Text.resize(size_t(Length));
    return Text;
}

// TUTF8Encoding: the lenient form uses the run-time layer's own UTF-8 routines, the strict one ICU's.

void TUTF8Encoding::Encode(UnicodeStringView S, TBytes& Bytes) const
{
    // The inherited version works on the ICU converter, whose stop callback reports bad input.
    if (Strict()) return TMBCSEncoding::Encode(S, Bytes);
    UTF8String Text = UTF8Encode(S);
    Bytes.insert(Bytes.end(), Text.begin(), Text.end());
}

UnicodeString TUTF8Encoding::Decode(const Byte* Bytes, size_t Count) const
{
    if (Strict()) return TMBCSEncoding::Decode(Bytes, Count);
    return UTF8ToString(std::string_view(reinterpret_cast<const char*>(Bytes), Count));
}

// TUnicodeEncoding

TBytes TUnicodeEncoding::GetPreamble() const
{
    return BigEndian() ? TBytes{0xFE, 0xFF} : TBytes{0xFF, 0xFE};
}

void TUnicodeEncoding::Encode(UnicodeStringView S, TBytes& Bytes) const
{
    size_t Start = Bytes.size();
    Bytes.resize(Start + S.size() * 2);
    Byte* Out = Bytes.data() + Start;
    // Index of the high byte within each pair: U+20AC is written AC 20 in little-endian and 20 AC
    // in big-endian order. Units are copied one by one, so surrogates pass through unchecked, in
    // strict mode too.
    int High = BigEndian() ? 0 : 1;
    for (Char C : S) {
        Out[High] = Byte(C >> 8);
        Out[1 - High] = Byte(C & 0xFF);
        Out += 2;
    }
}

UnicodeString TUnicodeEncoding::Decode(const Byte* Bytes, size_t Count) const
{
    // An odd count means the last unit is cut in half. Strict mode raises; lenient mode decodes
    // the whole pairs and adds U+FFFD for the single byte, so 5 bytes give 3 characters.
    if (Count % 2 != 0 && Strict()) RaiseNoMapping();
    UnicodeString Text(Count / 2, u'\0');
    int High = BigEndian() ? 0 : 1;
    // Runs over whole pairs only, which keeps the odd last byte out of the reads.
    for (size_t I = 0; I < Text.size(); ++I)
        Text[I] = Char((Bytes[2 * I + size_t(High)] << 8) | Bytes[2 * I + 1 - size_t(High)]);
    if (Count % 2 != 0) Text += Char(0xFFFD);
    return Text;
}
