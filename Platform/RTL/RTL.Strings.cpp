#include "RTL.Strings.h"

#include <algorithm>

namespace {

constexpr Char ReplacementChar = 0xFFFD;

// Length of the well-formed UTF-8 sequence at S[I], or 0 when it is malformed.
size_t ValidUTF8SequenceLength(std::string_view S, size_t I, char32_t& CodePoint)
{
    auto Byte0 = static_cast<uint8_t>(S[I]);
    auto Continuation = [&](size_t K) -> int {
        if (I + K >= S.size())
            return -1;
        auto B = static_cast<uint8_t>(S[I + K]);
        return (B & 0xC0) == 0x80 ? (B & 0x3F) : -1;
    };
    if (Byte0 >= 0xC2 && Byte0 <= 0xDF) {
        int C1 = Continuation(1);
        if (C1 < 0)
            return 0;
        CodePoint = (char32_t(Byte0 & 0x1F) << 6) | char32_t(C1);
        return 2;
    }
    if (Byte0 >= 0xE0 && Byte0 <= 0xEF) {
        int C1 = Continuation(1), C2 = Continuation(2);
        if (C1 < 0 || C2 < 0)
            return 0;
        CodePoint = (char32_t(Byte0 & 0x0F) << 12) | (char32_t(C1) << 6) | char32_t(C2);
        if (CodePoint < 0x800 || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
            return 0;
        return 3;
    }
    if (Byte0 >= 0xF0 && Byte0 <= 0xF4) {
        int C1 = Continuation(1), C2 = Continuation(2), C3 = Continuation(3);
        if (C1 < 0 || C2 < 0 || C3 < 0)
            return 0;
        CodePoint = (char32_t(Byte0 & 0x07) << 18) | (char32_t(C1) << 12) | (char32_t(C2) << 6) | char32_t(C3);
        if (CodePoint < 0x10000 || CodePoint > 0x10FFFF)
            return 0;
        return 4;
    }
    return 0;
}

// The length of the maximal malformed subpart at S[I]: a lead byte and those following bytes that
// could still have begun a well-formed sequence. Each such subpart becomes one replacement character.
size_t MalformedSequenceLength(std::string_view S, size_t I)
{
    auto Lead = static_cast<uint8_t>(S[I]);
    uint8_t Low = 0x80, High = 0xBF;
    size_t Expected = 1;
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Expected = 2;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Expected = 3;
        Low = Lead == 0xE0 ? 0xA0 : 0x80;
        High = Lead == 0xED ? 0x9F : 0xBF;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Expected = 4;
        Low = Lead == 0xF0 ? 0x90 : 0x80;
        High = Lead == 0xF4 ? 0x8F : 0xBF;
    }
    size_t N = 1;
    while (N < Expected && I + N < S.size()) {
        auto B = static_cast<uint8_t>(S[I + N]);
        if (B < Low || B > High)
            break;
        Low = 0x80;
        High = 0xBF;
        ++N;
    }
    return N;
}

bool IsTrimmed(Char C)
{
    return C <= u' ';
}

} // namespace

UnicodeString UTF8ToString(std::string_view S)
{
    UnicodeString Result;
    Result.reserve(S.size());
    size_t I = 0;
    while (I < S.size()) {
        auto B = static_cast<uint8_t>(S[I]);
        if (B < 0x80) {
            Result.push_back(Char(B));
            ++I;
            continue;
        }
        char32_t CP = 0;
        size_t Len = ValidUTF8SequenceLength(S, I, CP);
        if (Len == 0) {
            Result.push_back(ReplacementChar);
            I += MalformedSequenceLength(S, I);
            continue;
        }
        if (CP >= 0x10000) {
            CP -= 0x10000;
            Result.push_back(Char(0xD800 + (CP >> 10)));
            Result.push_back(Char(0xDC00 + (CP & 0x3FF)));
        } else {
            Result.push_back(Char(CP));
        }
        I += Len;
    }
    return Result;
}

UTF8String UTF8Encode(UnicodeStringView S)
{
    UTF8String Result;
    Result.reserve(S.size() + S.size() / 2);
    for (size_t I = 0; I < S.size(); ++I) {
        char32_t CP = S[I];
        if (CP < 0x80) {
            Result.push_back(char(CP));
            continue;
        }
        if (CP >= 0xD800 && CP <= 0xDBFF && I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] <= 0xDFFF) {
            CP = 0x10000 + ((CP - 0xD800) << 10) + (S[I + 1] - 0xDC00);
            ++I;
        } else if (CP >= 0xD800 && CP <= 0xDFFF) {
            CP = ReplacementChar;
        }
        if (CP < 0x800) {
            Result.push_back(char(0xC0 | (CP >> 6)));
            Result.push_back(char(0x80 | (CP & 0x3F)));
        } else if (CP < 0x10000) {
            Result.push_back(char(0xE0 | (CP >> 12)));
            Result.push_back(char(0x80 | ((CP >> 6) & 0x3F)));
            Result.push_back(char(0x80 | (CP & 0x3F)));
        } else {
            Result.push_back(char(0xF0 | (CP >> 18)));
            Result.push_back(char(0x80 | ((CP >> 12) & 0x3F)));
            Result.push_back(char(0x80 | ((CP >> 6) & 0x3F)));
            Result.push_back(char(0x80 | (CP & 0x3F)));
        }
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
