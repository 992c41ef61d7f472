/*
 * Converts text between UTF-8, UTF-16 and ASCII, and maps case, compares and trims without any
 * locale. UTF8Encode allocates for the worst case and lets UTF8EncodeTo do the work, which callers
 * with their own buffer can use directly. Trim is a copy of what TrimView finds. The routines
 * share no state, and case folding leaves units outside the ASCII letters as they are.
 */
#include "RTL.Strings.h"

#include <algorithm>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsTrimmed(Char C)
{
    return C <= u' ';
}

} // namespace

// ICU's decoder replaces each maximal ill-formed subpart with one U+FFFD.
UnicodeString UTF8ToString(std::string_view S)
{
    const auto* Bytes = reinterpret_cast<const uint8_t*>(S.data());
    UnicodeString Result;
    // Enough for any input: a four-byte sequence gives two units, a single bad byte gives one.
    Result.reserve(S.size());
    for (size_t I = 0; I < S.size();) {
        UChar32 C;
        U8_NEXT_OR_FFFD(Bytes, I, S.size(), C);
        Char Units[U16_MAX_LENGTH];
        size_t Count = 0;
        U16_APPEND_UNSAFE(Units, Count, C);
        Result.append(Units, Count);
    }
    return Result;
}

UTF8String UTF8Encode(UnicodeStringView S)
{
    // The worst case is three bytes per unit, as for U+20AC; a surrogate pair needs four bytes for
    // two units. The resize then cuts the excess.
    UTF8String Result(S.size() * 3, '\0');
    Result.resize(UTF8EncodeTo(S, Result.data()));
    return Result;
}

size_t UTF8EncodeTo(UnicodeStringView S, char* ADest)
{
    const Char* P = S.data();
    const Char* const End = P + S.size();
    auto* Out = reinterpret_cast<uint8_t*>(ADest);
    while (P < End) {
#if defined(__SSE2__)
        // Runs of ASCII, the bulk of markup, eight units at a time.
        const __m128i NotASCII = _mm_set1_epi16(short(0xFF80));
        // One unit of 0x80 or more ends the run, and the scalar code below takes over until the
        // next round.
        while (End - P >= 8) {
            const __m128i Units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(Units, NotASCII), _mm_setzero_si128())) !=
                0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(Out), _mm_packus_epi16(Units, Units));
            P += 8;
            Out += 8;
        }
#endif
        for (; P < End && *P < 0x80; ++P)
            *Out++ = uint8_t(*P);
        if (P == End) break;
        size_t I = 0;
        UChar32 C;
        U16_NEXT_OR_FFFD(P, I, size_t(End - P), C);
        P += I;
        size_t Count = 0;
        U8_APPEND_UNSAFE(Out, Count, C);
        Out += Count;
    }
    return size_t(Out - reinterpret_cast<uint8_t*>(ADest));
}

UnicodeString UpperCase(UnicodeStringView S)
{
    UnicodeString Result(S);
    std::transform(Result.begin(), Result.end(), Result.begin(), AsciiUpper);
    return Result;
}

UnicodeString LowerCase(UnicodeStringView S)
{
    UnicodeString Result(S);
    std::transform(Result.begin(), Result.end(), Result.begin(), AsciiLower);
    return Result;
}

int CompareStr(UnicodeStringView A, UnicodeStringView B)
{
    // Compares code units, not code points: U+1F600 starts with 0xD83D and so sorts before U+FF01.
    int R = A.compare(B);
    return R < 0 ? -1 : R > 0 ? 1 : 0;
}

int CompareText(UnicodeStringView A, UnicodeStringView B)
{
    size_t N = std::min(A.size(), B.size());
    for (size_t I = 0; I < N; ++I) {
        // Folding goes upwards, so 'a' counts as 0x41 and sorts before '_' (0x5F).
        Char CA = AsciiUpper(A[I]), CB = AsciiUpper(B[I]);
        if (CA != CB)
            return CA < CB ? -1 : 1;
    }
    return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

bool SameText(UnicodeStringView A, UnicodeStringView B)
{
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I)
        if (A[I] != B[I] && AsciiUpper(A[I]) != AsciiUpper(B[I])) return false;
    return true;
}

UnicodeString TrimLeft(UnicodeStringView S)
{
    size_t First = 0;
    while (First < S.size() && IsTrimmed(S[First]))
        ++First;
    return UnicodeString(S.substr(First));
}

UnicodeString TrimRight(UnicodeStringView S)
{
    size_t Last = S.size();
    while (Last > 0 && IsTrimmed(S[Last - 1]))
        --Last;
    return UnicodeString(S.substr(0, Last));
}

UnicodeString Trim(UnicodeStringView S)
{
    return UnicodeString(TrimView(S));
}

UnicodeStringView TrimView(UnicodeStringView S)
{
    size_t First = 0, Last = S.size();
    // The end goes first and bounds the second loop: two spaces, "a" and a space give Last 3,
    // First 2; a blank string gives 0 and 0.
    while (Last > 0 && IsTrimmed(S[Last - 1]))
        --Last;
    while (First < Last && IsTrimmed(S[First]))
        ++First;
    return S.substr(First, Last - First);
}

UnicodeString StringOfChar(Char C, size_t Count)
{
    return UnicodeString(Count, C);
}

UnicodeString AsciiToString(std::string_view S)
{
    UnicodeString Result(S.size(), u'\0');
    // Without the unsigned cast a signed char of 0xE9 would widen to 0xFFE9.
    for (size_t I = 0; I < S.size(); ++I)
        Result[I] = static_cast<unsigned char>(S[I]);
    return Result;
}
