#include "ZOL.Parsers.h"

#include "RTL.Strings.h"
#include "ZOL.Hashes.h"
#include "ZOL.Utils.Strings.h"

#include <cstring>

RTL_REGISTER_CLASS(TZOLParser);
RTL_REGISTER_CLASS(TZOLTokenComparer);

namespace {

bool IsLineBreak(Char C)
{
    return C == u'\r' || C == u'\n';
}

// Moves APosition over the run that ends before the first character for which AStop holds.
template <typename TStop>
void ScanRun(const Char*& APosition, Integer& ARemaining, TZOLParserToken& AToken, TStop AStop)
{
    AToken = {};
    AToken.Data = APosition;
    while (ARemaining > 0 && !AStop(*APosition)) {
        ++APosition;
        --ARemaining;
    }
    AToken.DataLength = Integer(APosition - AToken.Data);
}

void Step(const Char*& APosition, Integer& ARemaining)
{
    ++APosition;
    --ARemaining;
}

} // namespace

// Token

bool TZOLParserToken::Equals(UnicodeStringView S, bool AIgnoreCase) const
{
    return size_t(DataLength) == S.size() && BeginsWith(S, AIgnoreCase);
}

bool TZOLParserToken::BeginsWith(UnicodeStringView S, bool AIgnoreCase) const
{
    if (size_t(DataLength) < S.size()) return false;
    if (AIgnoreCase)
        return zoCompareStringBuffers(Data, Integer(S.size()), S.data(), Integer(S.size()), true) == 0;
    return UnicodeStringView(Data, S.size()) == S;
}

UnicodeString TZOLParserToken::ToString() const
{
    return UnicodeString(Data, size_t(std::max(DataLength, 0)));
}

// Parser

TZOLParser::TZOLParser(UnicodeStringView ADelimiters, UnicodeStringView AQuotes, UnicodeStringView ASpaces)
    : FDelimiters(ADelimiters), FQuotes(AQuotes), FSpaces(ASpaces)
{}

void TZOLParser::SetSource(UnicodeString ASource)
{
    FSource = std::move(ASource);
    FPosition = FSource.data();
    FRemaining = Integer(FSource.size());
}

void TZOLParser::SetSource(const Char* ABuffer, Integer ALength)
{
    FSource.clear();
    FPosition = ABuffer;
    FRemaining = ABuffer ? std::max(ALength, 0) : 0;
}

bool TZOLParser::GetToken(TZOLParserToken& AToken)
{
    do {
        AToken = {};
        if (!ParseToken(FPosition, FRemaining, AToken)) return false;
    } while (IsSkippable(AToken));
    return true;
}

bool TZOLParser::ParseToken(const Char*& APosition, Integer& ARemaining, TZOLParserToken& AToken)
{
    if (ARemaining <= 0) return false;
    const Char C = *APosition;
    auto Single = [&](Integer AType) {
        AToken.Data = APosition;
        AToken.DataLength = 1;
        AToken.TokenType = AType;
        Step(APosition, ARemaining);
        return true;
    };
    if (IsSpace(C)) return Single(TZOLParserToken::Space);
    if (IsQuote(C)) {
        // Without its closing quote a quote character is a token of its own.
        if (const Char* Close = FQuotedTextAsToken ? zoStrScan(APosition + 1, ARemaining - 1, C) : nullptr) {
            AToken.TokenType = TZOLParserToken::QuotedText;
            AToken.Data = FUnquoteQuotedText ? APosition + 1 : APosition;
            AToken.DataLength = Integer(Close - APosition) + (FUnquoteQuotedText ? -1 : 1);
            ARemaining -= Integer(Close + 1 - APosition);
            APosition = Close + 1;
            return true;
        }
        return Single(TZOLParserToken::QuoteChar);
    }
    if (IsDelimiter(C)) return Single(TZOLParserToken::Delimiter);
    ScanRun(APosition, ARemaining, AToken, [this](Char X) { return IsDelimiter(X); });
    AToken.TokenType = TZOLParserToken::PlainRun;
    return true;
}

bool TZOLParser::IsSkippable(const TZOLParserToken& AToken) const
{
    switch (AToken.TokenType) {
    case TZOLParserToken::Space:
        return FSkipSpaces;
    case TZOLParserToken::Delimiter:
        return FSkipDelimiters;
    case TZOLParserToken::QuoteChar:
        return FSkipQuotes;
    default:
        return false;
    }
}

// Scanners

bool zoExtractLine(const Char*& APosition, Integer& ARemaining, TZOLParserToken& AToken)
{
    ScanRun(APosition, ARemaining, AToken, IsLineBreak);
    if (ARemaining > 0) {
        const bool CR = *APosition == u'\r';
        Step(APosition, ARemaining);
        if (CR && ARemaining > 0 && *APosition == u'\n') Step(APosition, ARemaining);
    }
    return AToken.DataLength > 0;
}

bool zoExtractUntil(const Char*& APosition, Integer& ARemaining, TZOLParserToken& AToken, Char ADelimiter)
{
    ScanRun(APosition, ARemaining, AToken, [ADelimiter](Char C) { return C == ADelimiter; });
    if (ARemaining > 0) Step(APosition, ARemaining);
    return AToken.DataLength > 0;
}

UnicodeString zoExtractBetween(UnicodeStringView AText, UnicodeStringView AStartMarker,
                               UnicodeStringView AEndMarker, Integer& AStartPos, Integer& AEndPos)
{
    AStartPos = zoPos(AStartMarker, AText, true);
    AEndPos = -1;
    if (AStartPos < 0) return {};
    const Integer From = AStartPos + Integer(AStartMarker.size());
    AEndPos = AEndMarker.empty() ? Integer(AText.size()) : zoPos(AEndMarker, AText, true, From);
    if (AEndPos < 0) return {};
    return UnicodeString(AText.substr(size_t(From), size_t(AEndPos - From)));
}

bool zoUnquot(UnicodeString& S)
{
    if (S.size() < 2 || (S.front() != u'"' && S.front() != u'\'') || S.back() != S.front()) return false;
    S = S.substr(1, S.size() - 2);
    return true;
}

// Identifiers

bool zoCompareTokensFolded(UnicodeStringView A, UnicodeStringView B)
{
    for (size_t I = 0; I < A.size(); ++I)
        if (A[I] != B[I] && AsciiUpper(A[I]) != AsciiUpper(B[I])) return false;
    return true;
}

bool zoCompareTokens(const Char* A, Integer ALength, const Char* B, Integer BLength)
{
    return zoCompareTokens(UnicodeStringView(A, size_t(ALength)), UnicodeStringView(B, size_t(BLength)));
}

bool TZOLTokenComparer::Equals(const UnicodeString& A, const UnicodeString& B)
{
    return zoCompareTokens(A, B);
}

Integer TZOLTokenComparer::GetHashCode(const UnicodeString& S)
{
    Cardinal H = 0;
    for (Char C : S)
        H = zoElfHashStep(H, AsciiUpper(C));
    return Integer(H);
}
