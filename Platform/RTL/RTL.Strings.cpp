#include "RTL.Strings.h"

#include <algorithm>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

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
    UTF8String Result;
    Result.reserve(S.size() + S.size() / 2);
    for (size_t I = 0; I < S.size();) {
        UChar32 C;
        U16_NEXT_OR_FFFD(S.data(), I, S.size(), C);
        char Bytes[U8_MAX_LENGTH];
        size_t Count = 0;
        U8_APPEND_UNSAFE(Bytes, Count, C);
        Result.append(Bytes, Count);
    }
    return Result;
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
    int R = A.compare(B);
    return R < 0 ? -1 : R > 0 ? 1 : 0;
}

int CompareText(UnicodeStringView A, UnicodeStringView B)
{
    size_t N = std::min(A.size(), B.size());
    for (size_t I = 0; I < N; ++I) {
        Char CA = AsciiUpper(A[I]), CB = AsciiUpper(B[I]);
        if (CA != CB)
            return CA < CB ? -1 : 1;
    }
    return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

bool SameText(UnicodeStringView A, UnicodeStringView B)
{
    return A.size() == B.size() && CompareText(A, B) == 0;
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
    return TrimLeft(TrimRight(S));
}

UnicodeString StringOfChar(Char C, size_t Count)
{
    return UnicodeString(Count, C);
}

UnicodeString AsciiToString(std::string_view S)
{
    UnicodeString Result(S.size(), u'\0');
    for (size_t I = 0; I < S.size(); ++I)
        Result[I] = static_cast<unsigned char>(S[I]);
    return Result;
}
