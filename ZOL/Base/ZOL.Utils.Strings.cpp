/*
 * Compares, searches, splits, replaces and converts UTF-16 text. Comparing goes through ICU
 * collators for the user's locale, while searching matches code units, on upper-cased copies when
 * case is ignored, so the two may disagree about which texts are equal. The collators and the
 * folding tables built from them are opened on first use, kept for the life of the process and
 * only read afterwards. Positions count code units from 0, and a failed search by position gives
 * -1. Most public functions are thin wrappers around the helpers in the unnamed namespace, which
 * work on buffers with a length and need no terminating NUL.
 */
#include "ZOL.Utils.Strings.h"

#include "RTL.Exceptions.h"
#include "RTL.Locale.h"
#include "RTL.Strings.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr const char16_t* SInvalidSurrogatePair = u"Invalid surrogate pair at index %d";
constexpr const char16_t* SCollatorUnavailable = u"No collation for the locale \"%s\"";

// The user's locale collation, one collator per case mode, opened once. ICU collators may be shared
// by any number of threads for comparing.
class TCollators
{
public:
    TCollators()
    {
        const std::string& Locale = UserLocaleName();
        // Tertiary strength tells case apart; secondary strength ignores case but still tells
        // accents apart.
        FCaseSensitive = Open(Locale, UCOL_TERTIARY);
        FIgnoreCase = Open(Locale, UCOL_SECONDARY);
        int32_t RulesLength = 0;
        // A locale that changes nothing in the root order has no rules of its own.
        // zoLogicalCompare takes its shortcut only then, because a tailored order may rank ASCII
        // letters differently.
        ucol_getRules(FCaseSensitive, &RulesLength);
        FRootOrder = RulesLength == 0;
    }
    ~TCollators()
    {
        ucol_close(FCaseSensitive);
        ucol_close(FIgnoreCase);
    }
    // The destructor closes both collators, so a copy would close them a second time.
    TCollators(const TCollators&) = delete;
    TCollators& operator=(const TCollators&) = delete;

    [[nodiscard]] const UCollator* Get(bool AIgnoreCase) const
    {
        return AIgnoreCase ? FIgnoreCase : FCaseSensitive;
    }
    // The locale does not tailor the root collation order.
    [[nodiscard]] bool RootOrder() const { return FRootOrder; }

private:
    static UCollator* Open(const std::string& Locale, UColAttributeValue Strength)
    {
        UErrorCode Status = U_ZERO_ERROR;
        UCollator* Collator = ucol_open(Locale.c_str(), &Status);
        // Falling back to a more general locale sets a mere warning, which U_FAILURE lets pass.
        if (U_FAILURE(Status)) throw EInvalidOperation(SCollatorUnavailable, {AsciiToString(Locale)});
        ucol_setStrength(Collator, Strength);
        return Collator;
    }

    UCollator* FCaseSensitive;
    UCollator* FIgnoreCase;
    bool FRootOrder;
};

const TCollators& Collators()
{
    static const TCollators Instance;
    return Instance;
}

// Folding for hashes (zoCollationFold). Texts that the comparison calls equal, with or without case, have
// the same primary collation weights: a text folds to the ASCII characters that stand for its weights,
// or, when some weight stands for no ASCII character, to the weights themselves behind U+FFFF.
class TCollationFolder
{
public:
    explicit TCollationFolder(const UCollator* ACollator) : FCollator(ACollator)
    {
        // With shifted handling the comparison ignores weights up to the variable top, so the hash
        // must ignore them too. Otherwise FVariableTop stays 0 and AddPrimary drops nothing but
        // zero weights.
        UErrorCode Status = U_ZERO_ERROR;
        if (ucol_getAttribute(ACollator, UCOL_ALTERNATE_HANDLING, &Status) == UCOL_SHIFTED)
            FVariableTop = ucol_getVariableTop(ACollator, &Status);
        bool OnePrimaryEach = true;
        std::vector<uint32_t> Weights;
        for (Char C = 0; C < 0x80; ++C) {
            Weights.clear();
            AddPrimaries(UnicodeStringView(&C, 1), Weights);
            OnePrimaryEach = OnePrimaryEach && Weights.size() <= 1;
            if (Weights.size() != 1) continue;
            const auto Known = std::find_if(FAsciiOfPrimary.begin(), FAsciiOfPrimary.end(),
                                            [&](const auto& Entry) { return Entry.first == Weights[0]; });
            // The first character with a weight stands for the later ones. Codes are walked
            // upwards, so where A and a share a weight, both fold to A.
            FAsciiFold[C] = Known == FAsciiOfPrimary.end() ? C : Known->second;
            if (Known == FAsciiOfPrimary.end()) FAsciiOfPrimary.emplace_back(Weights[0], C);
        }
        // Fold finds its entries by binary search, so the list must be sorted once the loop has
        // filled it.
        std::sort(FAsciiOfPrimary.begin(), FAsciiOfPrimary.end());
        // The pointer refers to a member of this same object; a copy of the folder would point
        // into the original.
        if (OnePrimaryEach && !HasAsciiContraction()) FAsciiTable = &FAsciiFold;
    }

    // Null when ASCII text has to be folded through the collator: an ASCII character with more than
    // one weight, or a run of ASCII characters with a weight of its own.
    [[nodiscard]] const std::array<Char, 0x80>* AsciiTable() const { return FAsciiTable; }

    // One weight without an ASCII character switches the whole text to its weights, so that texts
    // with equal weights get the same form. The two forms cannot collide, since an ASCII fold does
    // not begin with U+FFFF.
    [[nodiscard]] UnicodeString Fold(UnicodeStringView S) const
    {
        std::vector<uint32_t> Weights;
        AddPrimaries(S, Weights);
        UnicodeString Result;
        Result.reserve(Weights.size());
        for (const uint32_t Weight : Weights) {
            // Paired with character 0, the key sorts no later than the entry for that weight, so
            // the search lands on that entry if there is one.
            const auto Entry = std::lower_bound(FAsciiOfPrimary.begin(), FAsciiOfPrimary.end(),
                                                std::pair<uint32_t, Char>(Weight, 0));
            if (Entry == FAsciiOfPrimary.end() || Entry->first != Weight) return WeightsText(Weights);
            Result += Entry->second;
        }
        return Result;
    }

private:
    // ICU hands a collation element with a long weight on as two, the second marked like this and
    // holding the low 16 bits of the primary weight in its high 16 bits.
    static constexpr uint32_t ContinuationMark = 0xC0;

    void AddPrimaries(UnicodeStringView S, std::vector<uint32_t>& AWeights) const
    {
        UErrorCode Status = U_ZERO_ERROR;
        UCollationElements* Elements = ucol_openElements(FCollator, S.data(), int32_t(S.size()), &Status);
        if (U_FAILURE(Status)) throw EOutOfMemory();
        uint32_t Primary = 0;
        for (int32_t Element;
             (Element = ucol_next(Elements, &Status)) != UCOL_NULLORDER && U_SUCCESS(Status);) {
            if ((uint32_t(Element) & ContinuationMark) == ContinuationMark) {
                // The first element gave the high half of the weight, and this one adds the low
                // half: 0x2A000505 followed by 0x123400C0 makes 0x2A001234.
                Primary |= uint32_t(Element) >> 16;
                continue;
            }
            // A weight is complete only when the next element starts, as a continuation may still
            // follow. The first call passes 0, which is dropped, and the call behind the loop
            // delivers the last weight.
            AddPrimary(Primary, AWeights);
            Primary = uint32_t(Element) & 0xFFFF0000;
        }
        AddPrimary(Primary, AWeights);
        ucol_closeElements(Elements);
    }

    // Weights of 0, and with shifted handling the variable ones, do not count at these strengths.
    void AddPrimary(uint32_t APrimary, std::vector<uint32_t>& AWeights) const
    {
        if (APrimary > FVariableTop) AWeights.push_back(APrimary);
    }

    bool HasAsciiContraction() const
    {
        UErrorCode Status = U_ZERO_ERROR;
        USet* Contractions = uset_openEmpty();
        ucol_getContractionsAndExpansions(FCollator, Contractions, nullptr, true, &Status);
        // A failed query counts as found. The ASCII table is then not used, and folding takes the
        // slower way through the collator.
        bool Found = U_FAILURE(Status);
        UChar32 Start, End;
        std::array<UChar, 64> Text;
        // Items of the set are ranges of characters or strings. For a range the length is 0, so
        // just the strings, which are the contractions, are tested.
        for (int32_t I = 0, Count = uset_getItemCount(Contractions); I < Count && !Found; ++I) {
            Status = U_ZERO_ERROR;
            const int32_t Length =
                uset_getItem(Contractions, I, &Start, &End, Text.data(), Text.size(), &Status);
            Found = Length > 0 && std::all_of(Text.begin(), Text.begin() + std::min<int32_t>(Length, 64),
                                              [](UChar C) { return C < 0x80; });
        }
        uset_close(Contractions);
        return Found;
    }

    static UnicodeString WeightsText(const std::vector<uint32_t>& AWeights)
    {
        UnicodeString Result(1, Char(0xFFFF));
        for (const uint32_t Weight : AWeights) {
            Result += Char(Weight >> 16);
            Result += Char(Weight & 0xFFFF);
        }
        return Result;
    }

    // Not owned: it belongs to the collators that Collators keeps.
    const UCollator* FCollator;
    uint32_t FVariableTop = 0;
    std::array<Char, 0x80> FAsciiFold{};
    const std::array<Char, 0x80>* FAsciiTable = nullptr;
    std::vector<std::pair<uint32_t, Char>> FAsciiOfPrimary;
};

const TCollationFolder& CollationFolder()
{
    // Collators is called while this instance is being built, so the collators are finished first
    // and are destroyed after the folder that points to them.
    static const TCollationFolder Instance(Collators().Get(true));
    return Instance;
}

// The word delimiters of the whole-word search, zoStringReplace and zoCapitalizeWords (NUL included).
constexpr UnicodeStringView WordDelimiters{
    u"%=:+-\\/*;,|(){}<>[].@#$^&?!\"' \r\n\t\0\u00AB\u00BB\u201C\u201D_", 39};

// The delimiter list gives its length explicitly, because it contains a NUL that would otherwise
// end it. A character added there has to raise that number.
bool IsWordDelimiter(Char C)
{
    return WordDelimiters.find(C) != UnicodeStringView::npos;
}

template <typename T> bool IsBelowBlank(T C)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass for blanks without the
    // conversion.
    return std::make_unsigned_t<T>(C) < 0x21;
}

int Sign(int Value)
{
    return Value < 0 ? -1 : Value > 0 ? 1 : 0;
}

int DigitValue(Char C)
{
    // Expects a character that IsDigit accepts: ASCII 0 to 9 or the fullwidth digits from U+FF10.
    return C >= 0xFF10 ? C - 0xFF10 : C - u'0';
}

// Compares two runs of digits by value, so that runs of any length compare as numbers.
int CompareDigitRuns(const Char* A, int ALength, const Char* B, int BLength)
{
    // One digit is left standing, so 0 and 000 are equal. With the zeros gone the longer run is
    // the larger number: 007 against 12 is one digit against two, hence smaller.
    while (ALength > 1 && DigitValue(*A) == 0)
        ++A, --ALength;
    while (BLength > 1 && DigitValue(*B) == 0)
        ++B, --BLength;
    if (ALength != BLength) return ALength < BLength ? -1 : 1;
    for (int I = 0; I < ALength; ++I)
        if (int D = DigitValue(A[I]) - DigitValue(B[I])) return Sign(D);
    return 0;
}

bool IsDigit(Char C)
{
    // One test covers both bounds, because a character below the zero wraps around to a large
    // value: the slash, 0x2F, gives 0xFFFF.
    return Char(C - u'0') < 10 || Char(C - 0xFF10) < 10;
}

int DigitRunLength(const Char* P, int Length)
{
    int N = 0;
    while (N < Length && IsDigit(P[N]))
        ++N;
    return N;
}

// The length of the run of non-digits at P. Every step of the logical order scans a whole run before
// the collator sees it, so the scan takes eight characters at a time, and the last 8 to 24 characters
// (a whole title or name, mostly) as three overlapping blocks without a loop whose end is hard to
// predict. Only a block holding a digit is looked at one character at a time.
int NonDigitRunLength(const Char* P, int Length)
{
    int N = 0;
#if defined(__SSE2__)
    // A block load reads eight characters, so shorter texts go straight to the loop at the end.
    if (Length >= 8) {
        const __m128i AsciiZero = _mm_set1_epi16(short(u'0')), FullwidthZero = _mm_set1_epi16(short(0xFF10));
        const __m128i Nine = _mm_set1_epi16(9), None = _mm_setzero_si128();
        // Nonzero when the block at At holds a digit: x - zero <= 9 as unsigned, where the saturating
        // subtraction of 9 leaves 0.
        auto DigitMask = [&](int At) {
            __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + At));
            __m128i Ascii = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(V, AsciiZero), Nine), None);
            __m128i Fullwidth = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(V, FullwidthZero), Nine), None);
            return _mm_movemask_epi8(_mm_or_si128(Ascii, Fullwidth));
        };
        while (Length - N > 24 && DigitMask(N) == 0)
            N += 8;
        if (Length - N <= 24) {
            // The blocks may overlap but leave no gap: with 20 characters they start at 0, 8 and
            // 12. Last is counted from the end, so no load passes it.
            const int Last = Length - 8, Middle = std::min(N + 8, Last);
            if ((DigitMask(N) | DigitMask(Middle) | DigitMask(Last)) == 0) return Length;
        }
    }
#endif
    // Starts at the first position not yet cleared and finds the exact place of the digit.
    while (N < Length && !IsDigit(P[N]))
        ++N;
    return N;
}

// A printable ASCII character other than a digit.
bool IsPrintableNonDigit(Char C)
{
    return C >= 0x20 && C < 0x7F && !IsDigit(C);
}

// In the root collation order ASCII characters that are equal but for case have equal primary
// weights, and two printable ones that differ in more than case differ at the primary level, which
// decides a comparison whatever follows. So when two texts first differ in such characters, after an
// ASCII prefix without digits that is the same but for case, the digit runs behind cannot change the
// logical order, and the whole texts may go to the collator without being scanned for them.
bool DecidedBeforeAnyDigit(const Char* A, int ALength, const Char* B, int BLength)
{
    const int N = std::min(ALength, BLength);
    // "Track 2" and "Train 10" are decided at c against i, before a digit is seen. "Track 2" and
    // "Track 10" reach the digits, and false sends them to the run-by-run comparison; it does not
    // mean that the texts are equal.
    for (int K = 0; K < N; ++K) {
        const Char CA = A[K], CB = B[K];
        if (CA >= 0x80 || CB >= 0x80 || IsDigit(CA) || IsDigit(CB)) return false;
        // Control characters leave the matter open, since some of them carry no weight in the root
        // order and the decision could then fall further on.
        if (AsciiUpper(CA) != AsciiUpper(CB)) return IsPrintableNonDigit(CA) && IsPrintableNonDigit(CB);
    }
    return false;
}

// The ordinal search behind zoPos and zoFindText; SubStr and Text are already case-folded.
int FindOrdinal(UnicodeStringView ASubStr, UnicodeStringView AText, bool AWholeWords, int AStart)
{
    // An empty pattern is not found anywhere, and neither is one sought from the end of the text.
    // zoStringReplace relies on both to stop.
    if (ASubStr.empty() || AStart < 0 || size_t(AStart) >= AText.size()) return -1;
    size_t P = AText.find(ASubStr, size_t(AStart));
    while (AWholeWords && P != UnicodeStringView::npos) {
        size_t End = P + ASubStr.size();
        // The start and the end of the text count as word borders, like the delimiters.
        if ((P == 0 || IsWordDelimiter(AText[P - 1])) && (End == AText.size() || IsWordDelimiter(AText[End])))
            break;
        P = AText.find(ASubStr, End);
    }
    return P == UnicodeStringView::npos ? -1 : int(P);
}

template <typename T, typename TProc>
int SplitBuffer(const T* ABuffer, int ALength, std::basic_string_view<T> ADelimiters, TProc&& AProc,
                TZOLSplitFlags AFlags)
{
    // An empty buffer delivers nothing. Otherwise there is one piece more than there are
    // delimiters, before empty ones are skipped: "a,,b" gives three, or two with zoSplitSkipEmpty.
    if (ALength < 1) return 0;
    int Count = 0;
    auto Deliver = [&](const T* Start, const T* End) {
        // Trimming comes before the test for empty pieces, so with both flags a piece of blanks is
        // skipped as well.
        if (AFlags & zoSplitTrim) {
            while (Start < End && IsBelowBlank(*Start))
                ++Start;
            while (End > Start && IsBelowBlank(End[-1]))
                --End;
        }
        if ((AFlags & zoSplitSkipEmpty) && Start == End) return;
        // The piece is a range inside the caller's buffer without a NUL behind it, and End is not
        // part of it.
        AProc(Start, End);
        ++Count;
    };
    const T* Start = ABuffer;
    const T* End = ABuffer + ALength;
    if (ADelimiters.size() == 1) {
        const T Delimiter = ADelimiters[0];
        for (const T* P = ABuffer; P < End; ++P)
            if (*P == Delimiter) {
                Deliver(Start, P);
                Start = P + 1;
            }
    } else {
        for (const T* P = ABuffer; P < End; ++P)
            if (ADelimiters.find(*P) != std::basic_string_view<T>::npos) {
                Deliver(Start, P);
                Start = P + 1;
            }
    }
    // The text behind the last delimiter is a piece too, so "a," ends with an empty one.
    Deliver(Start, End);
    return Count;
}

template <typename T> const T* StrScan(const T* ABuffer, int ALength, T C)
{
    const T* End = ABuffer + std::max(ALength, 0);
    const T* P = std::find(ABuffer, End, C);
    return P == End ? nullptr : P;
}

// First and Last both belong to the range. The rows replace one character by one, so texts keep
// their length.
struct TAccentRow
{
    Char First;
    Char Last;
    Char Replacement;
};

constexpr std::array<TAccentRow, 15> AccentTable{{
    {0x00C0, 0x00C6, u'A'},
    {0x00C8, 0x00CB, u'E'},
    {0x00CC, 0x00CF, u'I'},
    {0x00D2, 0x00D6, u'O'},
    {0x00D9, 0x00DC, u'U'},
    {0x00E0, 0x00E6, u'a'},
    {0x00E8, 0x00EB, u'e'},
    {0x00EC, 0x00EF, u'i'},
    {0x00F2, 0x00F6, u'o'},
    {0x00F9, 0x00FC, u'u'},
    {0x010D, 0x010D, u'c'},
    {0x0159, 0x0159, u'r'},
    {0x017E, 0x017E, u'z'},
    {0x0401, 0x0401, 0x0415},
    {0x0451, 0x0451, 0x0435},
}};

Char RemoveAccent(Char C)
{
    // The lowest row starts at 0x00C0, so ASCII text skips the table.
    if (C < 0x00C0) return C;
    for (const TAccentRow& Row : AccentTable)
        if (C >= Row.First && C <= Row.Last) return Row.Replacement;
    return C;
}

} // namespace

// Comparison

int zoCompareStringBuffers(const Char* A, int ALength, const Char* B, int BLength, bool AIgnoreCase)
{
    // ICU takes a length of -1 to mean text up to a NUL, so negative lengths are raised to 0.
    return ucol_strcoll(Collators().Get(AIgnoreCase), A, std::max(ALength, 0), B, std::max(BLength, 0));
}

// Appends bytes whose plain byte order is the order of the collator. What AKey already holds stays
// in front, so several keys can follow one another in a string.
void zoAppendCollationKey(UnicodeStringView S, bool AIgnoreCase, std::string& AKey)
{
    const UCollator* Collator = Collators().Get(AIgnoreCase);
    const size_t Start = AKey.size();
    // Most keys are shorter than three bytes per character; a longer one takes a second call.
    AKey.resize(Start + 3 * S.size() + 8);
    for (;;) {
        const int32_t Room = int32_t(AKey.size() - Start);
        const int32_t Length = ucol_getSortKey(Collator, S.data(), int32_t(S.size()),
                                               reinterpret_cast<uint8_t*>(AKey.data() + Start), Room);
        // ICU reports the length needed even when the key does not fit, so the second round has
        // the right room. Four characters start with 3 * 4 + 8 = 20 bytes.
        if (Length <= Room) {
            // Without the terminating zero, which no key holds elsewhere.
            AKey.resize(Start + size_t(std::max(Length - 1, 0)));
            return;
        }
        AKey.resize(Start + size_t(Length));
    }
}

const std::array<Char, 0x80>* ZOLDetail::AsciiCollationFold()
{
    return CollationFolder().AsciiTable();
}

UnicodeString ZOLDetail::CollationFold(UnicodeStringView S)
{
    return CollationFolder().Fold(S);
}

UnicodeString zoCollationFold(UnicodeStringView S)
{
    // Most folds are no longer than the text.
    UnicodeString Result(S.size(), Char(0));
    size_t Count = 0;
    zoCollationFold(S, [&](Char C) {
        // Writes into the prepared characters first and appends once they are used up; the resize
        // below cuts off what a shorter fold left over.
        if (Count < Result.size())
            Result[Count] = C;
        else
            Result += C;
        ++Count;
    });
    Result.resize(Count);
    return Result;
}

bool zoSameText(UnicodeStringView A, UnicodeStringView B)
{
    // The length test saves most calls to the collator, and it is part of the result: an é in one
    // character and an e with a combining accent are not the same text here.
    return A.size() == B.size() && zoCompareStrings(A, B, true) == 0;
}

bool zoBeginsWith(UnicodeStringView AText, UnicodeStringView APrefix, bool AIgnoreCase)
{
    // Compares as many code units of the text as the prefix has, so a prefix spelled with a
    // different number of units does not match.
    return AText.size() >= APrefix.size() &&
           zoCompareStrings(AText.substr(0, APrefix.size()), APrefix, AIgnoreCase) == 0;
}

bool zoEndsWith(UnicodeStringView AText, UnicodeStringView ASuffix, bool AIgnoreCase)
{
    return AText.size() >= ASuffix.size() &&
           zoCompareStrings(AText.substr(AText.size() - ASuffix.size()), ASuffix, AIgnoreCase) == 0;
}

bool zoIsOneOf(UnicodeStringView S, std::initializer_list<UnicodeStringView> AItems, bool AIgnoreCase)
{
    // With case this is an exact comparison of code units, not one by the collator.
    return std::any_of(AItems.begin(), AItems.end(),
                       [&](UnicodeStringView Item) { return AIgnoreCase ? zoSameText(S, Item) : S == Item; });
}

int zoLogicalCompare(const Char* A, int ALength, const Char* B, int BLength, bool AIgnoreCase)
{
    // Walks both texts in runs of digits and non-digits, and the first pair of runs that differs
    // decides. "Track 2" comes before "Track 10", because "Track " is equal and 2 is less than 10.
    const TCollators& Collation = Collators();
    if (Collation.RootOrder() && DecidedBeforeAnyDigit(A, ALength, B, BLength))
        return ucol_strcoll(Collation.Get(AIgnoreCase), A, ALength, B, BLength);
    int I = 0, J = 0;
    while (I < ALength) {
        // B has run out while A goes on, so the longer text comes later.
        if (J >= BLength) return 1;
        bool ADigit = IsDigit(A[I]), BDigit = IsDigit(B[J]);
        int Result;
        if (ADigit && BDigit) {
            int AN = DigitRunLength(A + I, ALength - I), BN = DigitRunLength(B + J, BLength - J);
            Result = CompareDigitRuns(A + I, AN, B + J, BN);
            I += AN;
            J += BN;
        } else if (ADigit || BDigit) {
            // A digit against a non-digit is settled by these two characters alone; if the
            // collator calls them equal, both sides move on by one.
            Result = zoCompareStringBuffers(A + I, 1, B + J, 1, AIgnoreCase);
            ++I;
            ++J;
        } else {
            int AN = NonDigitRunLength(A + I, ALength - I), BN = NonDigitRunLength(B + J, BLength - J);
            Result = zoCompareStringBuffers(A + I, AN, B + J, BN, AIgnoreCase);
            I += AN;
            J += BN;
        }
        if (Result != 0) return Result;
    }
    // A is used up: the texts are equal if B is too, otherwise A comes first. Leading zeros do not
    // count, so "a07" and "a7" are equal here.
    return J >= BLength ? 0 : -1;
}

// Search

int zoPos(UnicodeStringView ASubStr, UnicodeStringView AText, bool AIgnoreCase, int AStart)
{
    return zoFindText(ASubStr, AText, AIgnoreCase, false, AStart);
}

bool zoContains(UnicodeStringView ASubStr, UnicodeStringView AText, bool AIgnoreCase)
{
    return zoPos(ASubStr, AText, AIgnoreCase) >= 0;
}

int zoFindText(UnicodeStringView ASubStr, UnicodeStringView AText, bool AIgnoreCase, bool AWholeWords,
               int AStart)
{
    // Upper-casing replaces one code unit by one, so a position in the folded copy is valid in
    // AText as well.
    if (AIgnoreCase) return FindOrdinal(zoUpperCase(ASubStr), zoUpperCase(AText), AWholeWords, AStart);
    return FindOrdinal(ASubStr, AText, AWholeWords, AStart);
}

int zoCharPos(Char C, UnicodeStringView S)
{
    size_t P = S.find(C);
    return P == UnicodeStringView::npos ? -1 : int(P);
}

bool zoCharInString(Char C, UnicodeStringView S)
{
    return S.find(C) != UnicodeStringView::npos;
}

const Char* zoStrScan(const Char* ABuffer, int ALength, Char C)
{
    return StrScan(ABuffer, ALength, C);
}

const char* zoStrScan(const char* ABuffer, int ALength, char C)
{
    return StrScan(ABuffer, ALength, C);
}

int zoCountChars(UnicodeStringView S, UnicodeStringView ACharSet)
{
    return int(std::count_if(S.begin(), S.end(),
                             [&](Char C) { return ACharSet.find(C) != UnicodeStringView::npos; }));
}

bool zoFindBytes(const void* APattern, int APatternLength, const void* ABuffer, int ABufferLength, int AStart,
                 int& AOffset)
{
    // Also turns down an empty pattern, so the first and last byte read below exist.
    if (APatternLength < 1 || AStart < 0 || ABufferLength - AStart < APatternLength) return false;
    const auto* Pattern = static_cast<const Byte*>(APattern);
    const auto* Buffer = static_cast<const Byte*>(ABuffer);
    const Byte First = Pattern[0], Last = Pattern[APatternLength - 1];
    const Byte* P = Buffer + AStart;
    // The last place where the whole pattern still fits: 10 bytes and a pattern of 3 give offset
    // 7. Reads behind a candidate therefore stay inside the buffer.
    const Byte* LastCandidate = Buffer + (ABufferLength - APatternLength);
    while (P <= LastCandidate) {
        P = static_cast<const Byte*>(std::memchr(P, First, size_t(LastCandidate - P) + 1));
        if (!P) return false;
        // Testing the last byte first spares a full comparison for many false candidates.
        if (P[APatternLength - 1] == Last && std::memcmp(P, Pattern, size_t(APatternLength)) == 0) {
            // Counted from the start of the buffer, not from AStart. AOffset is left alone when
            // nothing is found.
            AOffset = int(P - Buffer);
            return true;
        }
        ++P;
    }
    return false;
}

bool zoFindBytes(std::string_view APattern, const void* ABuffer, int ABufferLength, int AStart, int& AOffset)
{
    return zoFindBytes(APattern.data(), int(APattern.size()), ABuffer, ABufferLength, AStart, AOffset);
}

bool zoFindBytes(UnicodeStringView APattern, const void* ABuffer, int ABufferLength, int AStart, int& AOffset)
{
    // The pattern is searched as bytes, so lengths and the offset are in bytes, and a match may
    // start at an odd offset.
    return zoFindBytes(APattern.data(), int(APattern.size() * sizeof(Char)), ABuffer, ABufferLength, AStart,
                       AOffset);
}

// Building, splitting, replacing

UnicodeString zoMakeString(const Char* ABuffer, int ACount)
{
    if (ACount < 1) return {};
    return UnicodeString(ABuffer, size_t(ACount));
}

UnicodeString zoMakeString(const Char* AStart, const Char* AEnd)
{
    if (AEnd <= AStart) return {};
    return UnicodeString(AStart, AEnd);
}

AnsiString zoMakeAnsiString(const char* AStart, const char* AEnd)
{
    if (AEnd <= AStart) return {};
    return AnsiString(AStart, AEnd);
}

int zoSplitBuffer(const Char* ABuffer, int ALength, UnicodeStringView ADelimiters, const TZOLSplitProc& AProc,
                  TZOLSplitFlags AFlags)
{
    return SplitBuffer(ABuffer, ALength, ADelimiters, AProc, AFlags);
}

int zoSplitBuffer(const char* ABuffer, int ALength, std::string_view ADelimiters, const TZOLSplitProcA& AProc,
                  TZOLSplitFlags AFlags)
{
    return SplitBuffer(ABuffer, ALength, ADelimiters, AProc, AFlags);
}

int zoSplitString(UnicodeStringView AText, UnicodeStringView ADelimiters, std::vector<UnicodeString>& AParts,
                  TZOLSplitFlags AFlags)
{
    // Clears the old parts even for an empty text. AText must therefore not be a view into one of
    // them.
    AParts.clear();
    if (AText.empty()) return 0;
    // Delimiters plus one is the largest number of pieces, so the vector does not grow while it is
    // filled.
    AParts.reserve(size_t(zoCountChars(AText, ADelimiters)) + 1);
    return SplitBuffer(
        AText.data(), int(AText.size()), ADelimiters,
        [&](const Char* Start, const Char* End) { AParts.emplace_back(Start, End); }, AFlags);
}

int zoSplitStringProc(UnicodeStringView AText, UnicodeStringView ADelimiters, const TZOLSplitProc& AProc,
                      TZOLSplitFlags AFlags)
{
    return SplitBuffer(AText.data(), int(AText.size()), ADelimiters, AProc, AFlags);
}

int zoSplitStringAsIntegerArray(UnicodeStringView AText, Char ADelimiter, Integer* AValues, int ACapacity)
{
    if (!AValues || ACapacity < 1) return 0;
    int Index = 0;
    // Returns the number of fields in the text, which may exceed ACapacity. "1,,x,4" with room for
    // three stores 1, 0 and 0 and returns 4; slots without a field keep their old value.
    return SplitBuffer(
        AText.data(), int(AText.size()), UnicodeStringView(&ADelimiter, 1),
        [&](const Char* Start, const Char* End) {
            if (Index < ACapacity) AValues[Index++] = Integer(zoStrToInt64Def(Start, int(End - Start), 0));
        },
        0);
}

UnicodeString zoStringReplace(UnicodeStringView AText, UnicodeStringView APattern,
                              UnicodeStringView AReplacement, bool AIgnoreCase, bool AWholeWords)
{
    // With ignore case the search runs on upper-cased copies; the pieces kept come from AText.
    UnicodeString FoldedText, FoldedPattern;
    UnicodeStringView SearchText = AText, SearchPattern = APattern;
    if (AIgnoreCase) {
        FoldedText = zoUpperCase(AText);
        FoldedPattern = zoUpperCase(APattern);
        SearchText = FoldedText;
        SearchPattern = FoldedPattern;
    }
    int Match = FindOrdinal(SearchPattern, SearchText, AWholeWords, 0);
    if (Match < 0) return UnicodeString(AText);
    UnicodeString Result;
    size_t Pos = 0;
    while (Match >= 0) {
        Result.append(AText.substr(Pos, size_t(Match) - Pos));
        Result.append(AReplacement);
        // The folded pattern is as long as APattern, so this position fits both texts. The search
        // goes on behind the match in the source text, so a replacement that contains the pattern
        // is not replaced again.
        Pos = size_t(Match) + APattern.size();
        Match = FindOrdinal(SearchPattern, SearchText, AWholeWords, int(Pos));
    }
    Result.append(AText.substr(Pos));
    return Result;
}

UnicodeString zoRemoveChar(UnicodeStringView S, Char C)
{
    return zoStringReplace(S, UnicodeStringView(&C, 1), {}, false, false);
}

UnicodeString zoReplaceChar(UnicodeStringView S, Char AOldChar, Char ANewChar)
{
    UnicodeString Result(S);
    if (AOldChar != ANewChar) std::replace(Result.begin(), Result.end(), AOldChar, ANewChar);
    return Result;
}

UnicodeString zoReplaceChars(UnicodeStringView S, UnicodeStringView AOldChars, Char ANewChar)
{
    UnicodeString Result(S);
    std::replace_if(
        Result.begin(), Result.end(), [&](Char C) { return AOldChars.find(C) != UnicodeStringView::npos; },
        ANewChar);
    return Result;
}

UnicodeString zoReplaceLineBreaks(UnicodeStringView S, UnicodeStringView AReplacement)
{
    // One pass, so that a replacement holding CR or LF is not replaced again.
    UnicodeString Result;
    Result.reserve(S.size());
    for (size_t I = 0; I < S.size(); ++I) {
        Char C = S[I];
        if (C != u'\r' && C != u'\n') {
            Result.push_back(C);
            continue;
        }
        // CR LF counts as one break, while a lone CR or LF counts as one each.
        if (C == u'\r' && I + 1 < S.size() && S[I + 1] == u'\n') ++I;
        Result.append(AReplacement);
    }
    return Result;
}

UnicodeString zoEncodeLineBreaks(UnicodeStringView S)
{
    // Writes a backslash and an n for a break of whichever kind; zoDecodeLineBreaks turns that
    // pair into CR LF, so a lone LF comes back as CR LF.
    return zoReplaceLineBreaks(S, u"\\n");
}

UnicodeString zoDecodeLineBreaks(UnicodeStringView S)
{
    return zoStringReplace(S, u"\\n", u"\r\n", false, false);
}

UnicodeString zoDupeString(UnicodeStringView S, int ACount)
{
    // Multiplied in 64 bits, so that an oversized result is noticed below instead of wrapping
    // around. A count of 0 or less gives an empty text.
    Int64 Length = Int64(S.size()) * ACount;
    if (Length <= 0) return {};
    if (Length > std::numeric_limits<Integer>::max()) throw ERangeError(SListCapacityError, {Length});
    auto Builder = TZOLStringBuilder::Get(Integer(Length));
    for (int I = 0; I < ACount; ++I)
        Builder->Append(S);
    return Builder->ToString();
}

UnicodeString zoIfThen(bool ACondition, UnicodeStringView ATrue, UnicodeStringView AFalse)
{
    return UnicodeString(ACondition ? ATrue : AFalse);
}

// Case, trimming, characters

Char zoCharUpper(Char C)
{
    if (C < 0x80) return AsciiUpper(C);
    // This mapping works on one character, so a letter whose capital takes two, such as ß, stays
    // as it is. Surrogates stay too, which keeps pairs intact.
    return Char(u_toupper(C));
}

Char zoCharLower(Char C)
{
    if (C < 0x80) return AsciiLower(C);
    return Char(u_tolower(C));
}

UnicodeString zoUpperCase(UnicodeStringView S)
{
    UnicodeString Result(S);
    for (Char& C : Result)
        C = zoCharUpper(C);
    return Result;
}

UnicodeString zoLowerCase(UnicodeStringView S)
{
    UnicodeString Result(S);
    for (Char& C : Result)
        C = zoCharLower(C);
    return Result;
}

UnicodeString zoCapitalizeWords(UnicodeStringView S, bool AKeepRest)
{
    UnicodeString Result = AKeepRest ? UnicodeString(S) : zoLowerCase(S);
    bool StartOfWord = true;
    for (Char& C : Result) {
        // The test below needs the character as it was before the change. An apostrophe is a word
        // delimiter but starts no word here, so don't becomes Don't.
        const Char Original = C;
        if (StartOfWord) C = zoCharUpper(C);
        StartOfWord = Original != u'\'' && IsWordDelimiter(Original);
    }
    return Result;
}

UnicodeString zoCapitalizeFirst(UnicodeStringView S)
{
    UnicodeString Result = zoLowerCase(S);
    for (Char& C : Result) {
        Char Upper = zoCharUpper(C);
        // Characters without a capital are passed over, so the first one that has one is raised:
        // "(abc" becomes "(Abc".
        if (Upper != C) {
            C = Upper;
            break;
        }
    }
    return Result;
}

UnicodeString zoTrim(UnicodeStringView S)
{
    return Trim(S);
}

UnicodeString zoRemoveAccents(UnicodeStringView S)
{
    auto Builder = TZOLStringBuilder::Get(Integer(S.size()));
    for (Char C : S)
        Builder->Append(RemoveAccent(C));
    return Builder->ToString();
}

void zoStrLCopy(Char* ADest, UnicodeStringView S, int N)
{
    if (N < 1) return;
    // ADest must have room for N characters; a text shorter than N is padded with NULs to the end.
    std::fill_n(ADest, N, Char(0));
    std::copy_n(S.data(), std::min(size_t(N), S.size()), ADest);
}

bool zoIsDigit(Char C)
{
    return IsDigit(C);
}

// Takes an optional minus and digits, ASCII or fullwidth, and nothing else: a plus sign or a blank
// fails. AValue is written only on success.
bool zoTryStrToInt64(const Char* ABuffer, int ALength, Int64& AValue)
{
    if (ALength < 1) return false;
    const bool Negative = ABuffer[0] == u'-';
    const int First = Negative ? 1 : 0;
    if (First >= ALength) return false;
    // A negative number may be larger by one: 9223372036854775808 is accepted with a minus and
    // refused without.
    const UInt64 Limit = UInt64(std::numeric_limits<Int64>::max()) + (Negative ? 1 : 0);
    // Magnitude * 10 + Digit stays within Limit.
    const UInt64 LimitTens = Limit / 10, LimitUnits = Limit % 10;
    UInt64 Magnitude = 0;
    for (int I = First; I < ALength; ++I) {
        if (!zoIsDigit(ABuffer[I])) return false;
        auto Digit = UInt64(DigitValue(ABuffer[I]));
        // Tested before the multiplication, so Magnitude cannot pass the limit or wrap around.
        if (Magnitude > LimitTens || (Magnitude == LimitTens && Digit > LimitUnits)) return false;
        Magnitude = Magnitude * 10 + Digit;
    }
    // Negated as unsigned, because the magnitude of the smallest number, 2^63, does not fit Int64.
    AValue = Negative ? Int64(UInt64(0) - Magnitude) : Int64(Magnitude);
    return true;
}

Int64 zoStrToInt64Def(const Char* ABuffer, int ALength, Int64 ADefault)
{
    Int64 Value = 0;
    return zoTryStrToInt64(ABuffer, ALength, Value) ? Value : ADefault;
}

int zoCharLength(const Char* P)
{
    // Judges by the first unit alone: a high surrogate counts as two units, whatever follows.
    return (*P >= 0xD800 && *P <= 0xDBFF) ? 2 : 1;
}

int zoCharLength(UnicodeStringView S, int AIndex)
{
    // An index outside the text gives 1, so the characters are not touched.
    if (AIndex < 0 || size_t(AIndex) >= S.size()) return 1;
    return zoCharLength(S.data() + AIndex);
}

int zoCharLengthBefore(const Char* ABuffer, int APos)
{
    // Gives 0 at the start of the buffer, where there is nothing to step back over.
    if (APos < 1) return 0;
    Char C = ABuffer[APos - 1];
    return (C >= 0xDC00 && C <= 0xDFFF) ? 2 : 1;
}

char32_t zoCodePointAt(UnicodeStringView S, int AIndex)
{
    if (AIndex < 0 || size_t(AIndex) >= S.size()) throw EArgumentOutOfRangeException();
    Char C = S[size_t(AIndex)];
    if (C < 0xD800 || C > 0xDFFF) return C;
    size_t Next = size_t(AIndex) + 1;
    // Refuses a low surrogate in first place and a high one without a low one behind it.
    if (C > 0xDBFF || Next >= S.size() || S[Next] < 0xDC00 || S[Next] > 0xDFFF)
        throw EArgumentException(SInvalidSurrogatePair, {AIndex});
    // Each surrogate brings ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((char32_t(C) - 0xD800) << 10) + (char32_t(S[Next]) - 0xDC00);
}
