#pragma once

// The tokenizer TZOLParser, the scanners that read a line or a run up to a delimiter from a moving text
// position, and the comparer of identifiers (tokens compare with ASCII letters folded only).
//
// Tokens and scanned runs point into the text they came from and own nothing: they stay valid while that
// text lives (the parser keeps a string source alive itself; a buffer source is the caller's).

#include "RTL.Generics.h"

#include <cstdint>
#include <cstring>

struct TZOLParserToken
{
    // The tokenizer's token types; derived readers add their own.
    static constexpr Integer Space = 1;
    static constexpr Integer Delimiter = 2;
    static constexpr Integer QuoteChar = 3;
    static constexpr Integer QuotedText = 4;
    static constexpr Integer PlainRun = 5;

    // Cleared with the token and never set by the tokenizer: what a derived reader found for it.
    void* Context = nullptr;
    const Char* Data = nullptr;
    Integer DataLength = 0;
    Integer TokenType = 0;

    // Ignoring case compares in the user's locale (zoCompareStringBuffers); otherwise code unit by unit.
    [[nodiscard]] bool Equals(UnicodeStringView S, bool AIgnoreCase) const;
    [[nodiscard]] bool BeginsWith(UnicodeStringView S, bool AIgnoreCase) const;
    [[nodiscard]] UnicodeString ToString() const;
};

// Cuts a text into tokens by three character sets: a space character is a token of its own, a quote
// character starts a quoted text (with QuotedTextAsToken) or is a token of its own, a delimiter is a
// token of its own, and any other character starts a plain run up to the next delimiter (spaces and
// quotes inside a run belong to it). GetToken skips spaces and delimiters by default.
class TZOLParser : public TObject
{
    RTL_CLASS(TZOLParser, TObject)
public:
    TZOLParser(UnicodeStringView ADelimiters, UnicodeStringView AQuotes, UnicodeStringView ASpaces);
    TZOLParser(const TZOLParser&) = delete;
    TZOLParser& operator=(const TZOLParser&) = delete;

    // Scanning starts at the source's first character.
    void SetSource(UnicodeString ASource);
    // The caller keeps the buffer alive while tokens are read.
    void SetSource(const Char* ABuffer, Integer ALength);
    // The next token that is not skippable; false at the end of the source.
    [[nodiscard]] bool GetToken(TZOLParserToken& AToken);

    // Options
    [[nodiscard]] bool QuotedTextAsToken() const { return FQuotedTextAsToken; }
    void SetQuotedTextAsToken(bool AValue) { FQuotedTextAsToken = AValue; }
    [[nodiscard]] bool UnquoteQuotedText() const { return FUnquoteQuotedText; }
    void SetUnquoteQuotedText(bool AValue) { FUnquoteQuotedText = AValue; }
    [[nodiscard]] bool SkipDelimiters() const { return FSkipDelimiters; }
    void SetSkipDelimiters(bool AValue) { FSkipDelimiters = AValue; }
    [[nodiscard]] bool SkipQuotes() const { return FSkipQuotes; }
    void SetSkipQuotes(bool AValue) { FSkipQuotes = AValue; }
    [[nodiscard]] bool SkipSpaces() const { return FSkipSpaces; }
    void SetSkipSpaces(bool AValue) { FSkipSpaces = AValue; }

protected:
    // Reads one token at APosition and moves past it; false when none is there.
    virtual bool ParseToken(const Char*& APosition, Integer& ARemaining, TZOLParserToken& AToken);
    [[nodiscard]] virtual bool IsSkippable(const TZOLParserToken& AToken) const;

    [[nodiscard]] bool IsDelimiter(Char C) const { return FDelimiters.find(C) != UnicodeString::npos; }
    [[nodiscard]] bool IsQuote(Char C) const { return FQuotes.find(C) != UnicodeString::npos; }
    [[nodiscard]] bool IsSpace(Char C) const { return FSpaces.find(C) != UnicodeString::npos; }
    // Where the next token starts, and the characters left from there.
    [[nodiscard]] const Char* ScanPosition() const { return FPosition; }
    [[nodiscard]] Integer ScanRemaining() const { return FRemaining; }

private:
    UnicodeString FDelimiters;
    UnicodeString FQuotes;
    UnicodeString FSpaces;
    const Char* FPosition = nullptr;
    UnicodeString FSource;
    Integer FRemaining = 0;
    bool FQuotedTextAsToken = false;
    bool FUnquoteQuotedText = true;
    bool FSkipDelimiters = true;
    bool FSkipQuotes = false;
    bool FSkipSpaces = true;
};

// Scanners over a moving position: AToken receives the run read, APosition and ARemaining move past it.

// A line: up to CR, LF or the end; CR LF, CR and LF each end a line and are stepped over. False for an
// empty line, although its line break was consumed.
bool zoExtractLine(const Char*& APosition, Integer& ARemaining, TZOLParserToken& AToken);
// Up to ADelimiter (stepped over) or the end; false when the run is empty.
bool zoExtractUntil(const Char*& APosition, Integer& ARemaining, TZOLParserToken& AToken, Char ADelimiter);
// The text behind the first AStartMarker up to the first AEndMarker after it, both found ignoring case;
// with no end marker, up to the end. AStartPos is the start marker's position and AEndPos the end
// marker's (the text's length without one); a missing marker gives -1 there (both -1 when the start
// marker is missing) and an empty result.
[[nodiscard]] UnicodeString zoExtractBetween(UnicodeStringView AText, UnicodeStringView AStartMarker,
                                             UnicodeStringView AEndMarker, Integer& AStartPos,
                                             Integer& AEndPos);
// Removes one pair of enclosing double or single quotation marks (the same at both ends).
bool zoUnquot(UnicodeString& S);

// Equal lengths, and every pair of characters equal once a..z are folded to A..Z.
// Inline, as bindings compare pin names on every change: names mostly match exactly, compared four
// characters at a time (the last four overlapping), and only a difference is looked at ignoring case.
[[nodiscard]] bool zoCompareTokensFolded(UnicodeStringView A, UnicodeStringView B);
[[nodiscard]] inline bool zoCompareTokens(UnicodeStringView A, UnicodeStringView B)
{
    const size_t Length = A.size();
    if (Length != B.size()) return false;
    const auto Same = [&](size_t AIndex) {
        uint64_t X, Y;
        std::memcpy(&X, A.data() + AIndex, sizeof(X));
        std::memcpy(&Y, B.data() + AIndex, sizeof(Y));
        return X == Y;
    };
    bool Exact = true;
    if (Length >= 4) {
        for (size_t I = 0; Exact && I + 4 < Length; I += 4)
            Exact = Same(I);
        Exact = Exact && Same(Length - 4);
    } else
        Exact = A == B;
    return Exact || zoCompareTokensFolded(A, B);
}
[[nodiscard]] bool zoCompareTokens(const Char* A, Integer ALength, const Char* B, Integer BLength);

// Strings as identifiers: zoCompareTokens, and the ELF hash of the text with a..z folded to A..Z.
class TZOLTokenComparer final : public TImplements<TInterfacedObject, IEqualityComparer<UnicodeString>>
{
    RTL_CLASS(TZOLTokenComparer, TInterfacedObject)
public:
    TZOLTokenComparer() = default;

    using TObject::Equals;
    bool Equals(const UnicodeString& A, const UnicodeString& B) override;
    Integer GetHashCode(const UnicodeString& S) override;
};
