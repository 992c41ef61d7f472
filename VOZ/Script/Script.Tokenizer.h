#pragma once

// TfsParser: the character-level reader under the script compiler and the host-declaration parser. It
// yields no token stream: the caller asks, at the current position, for one kind of token at a time and
// sets the position back itself when an alternative fails. The lexical conventions (comments, quote,
// hexadecimal prefix, identifier characters, keywords) are settings.
//
// Text is UTF-16; positions are 1-based code units, and the text carries one #0 as terminator. A reader
// that finds nothing answers '' and leaves the position where the attempt began, past the blanks and
// comments it skipped first. Readers never raise.

#include "RTL.Geometry.h"
#include "RTL.Objects.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <span>
#include <vector>

class TZOLStringList;

// The characters of codes 0..255 allowed in identifiers; codes 127 and above always are.
using TfsIdentifierCharset = std::bitset<256>;

class TfsParser final : public TObject
{
    RTL_CLASS(TfsParser, TObject)
public:
    TfsParser();
    ~TfsParser() override;

    // Settings
    // Restores the default conventions ("//", "{,}", "(*,*)", "$", letters, digits and "_", line ends as
    // blanks, quote "'"), empties the keywords; CaseSensitive and CommentLine2 are kept.
    void Clear();
    void ConstructCharset(UnicodeStringView AChars);
    [[nodiscard]] const TfsIdentifierCharset& IdentifierCharset() const { return FIdentifierCharset; }
    [[nodiscard]] bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
    // "open,close".
    [[nodiscard]] const UnicodeString& CommentBlock1() const { return FCommentBlock1; }
    void SetCommentBlock1(const UnicodeString& Value);
    [[nodiscard]] const UnicodeString& CommentBlock2() const { return FCommentBlock2; }
    void SetCommentBlock2(const UnicodeString& Value);
    [[nodiscard]] const UnicodeString& CommentLine1() const { return FCommentLine1; }
    void SetCommentLine1(const UnicodeString& Value)
    {
        FCommentLine1 = Value;
        ForgetSkips();
    }
    [[nodiscard]] const UnicodeString& CommentLine2() const { return FCommentLine2; }
    void SetCommentLine2(const UnicodeString& Value)
    {
        FCommentLine2 = Value;
        ForgetSkips();
    }
    [[nodiscard]] const UnicodeString& HexSequence() const { return FHexSequence; }
    void SetHexSequence(const UnicodeString& Value) { FHexSequence = Value; }
    // The sorted reserved words; the caller adds to it.
    [[nodiscard]] TZOLStringList* Keywords() const;
    // Adds AWords to the keywords, copied into the list only when it is asked for: they must stay until
    // then, or until Clear.
    void ShareKeywords(std::span<const UnicodeString> AWords);
    [[nodiscard]] const UnicodeString& SkipChar() const { return FSkipChar; }
    void SetSkipChar(const UnicodeString& Value)
    {
        FSkipChar = Value;
        ForgetSkips();
    }
    [[nodiscard]] bool SkipEOL() const { return FSkipEOL; }
    void SetSkipEOL(bool Value)
    {
        FSkipEOL = Value;
        ForgetSkips();
    }
    [[nodiscard]] bool SpecStrChar() const { return FSpecStrChar; }
    void SetSpecStrChar(bool Value) { FSpecStrChar = Value; }
    [[nodiscard]] const UnicodeString& StringQuotes() const { return FStringQuotes; }
    void SetStringQuotes(const UnicodeString& Value) { FStringQuotes = Value; }

    // Text and position
    // The text without its terminator.
    [[nodiscard]] UnicodeStringView Text() const { return UnicodeStringView(FText).substr(0, FSize); }
    void SetText(UnicodeStringView Value);
    [[nodiscard]] Integer Position() const { return FPosition; }
    // Sets the last position too.
    void SetPosition(Integer Value);
    [[nodiscard]] Integer LastPosition() const { return FLastPosition; }
    [[nodiscard]] Integer Size() const { return FSize; }

    // Token readers; the views stay valid until the text changes.
    void SkipSpaces()
    {
        if (const Integer Skipped = FSkipped[size_t(FPosition)]; Skipped > 0) {
            FPosition = Skipped;
            FLastPosition = Skipped;
        } else {
            SkipSpacesFirst();
        }
    }
    // Where SkipSpaces would end; nothing moves.
    [[nodiscard]] Integer SkippedPosition()
    {
        const Integer Skipped = FSkipped[size_t(FPosition)];
        return Skipped > 0 ? Skipped : SkippedPositionFirst();
    }
    bool GetEOL();
    [[nodiscard]] UnicodeString GetChar() { return UnicodeString(GetCharView()); }
    [[nodiscard]] UnicodeStringView GetCharView();
    [[nodiscard]] UnicodeString GetWord() { return UnicodeString(GetWordView()); }
    [[nodiscard]] UnicodeStringView GetWordView();
    // GetWord, but '' for a keyword (the position moves past it all the same).
    [[nodiscard]] UnicodeString GetIdent() { return UnicodeString(GetIdentView()); }
    [[nodiscard]] UnicodeStringView GetIdentView();
    [[nodiscard]] bool IsKeyWord(UnicodeStringView S) const;
    // In the "$" notation whatever the hexadecimal prefix.
    [[nodiscard]] UnicodeString GetNumber();
    // The value in single quotes, whatever the quote setting.
    [[nodiscard]] UnicodeString GetString();
    // The text up to the bracket that closes an already open "<" or "["; the position stays on it.
    [[nodiscard]] UnicodeString GetFRString();

    // Positions
    // "line:column" of the current position.
    [[nodiscard]] UnicodeString GetXYPosition() const { return XYPositionOf(FPosition); }
    // "line:column" of a text position.
    [[nodiscard]] UnicodeString XYPositionOf(Integer APosition) const;
    void AppendXYPosition(UnicodeString& AText, Integer APosition) const;
    // Into ADest, which has room for MaxXYPosition code units; the code units written.
    static constexpr size_t MaxXYPosition = 24;
    size_t XYPositionTo(Char* ADest, Integer APosition) const;
    // The text position of the column X of line Y, or -1 when there is no such line.
    [[nodiscard]] Integer GetPlainPosition(TPoint APoint) const;

private:
    [[nodiscard]] Char At(Integer APosition) const { return FText[size_t(APosition - 1)]; }
    [[nodiscard]] Char Current() const { return At(FPosition); }
    [[nodiscard]] bool IsIdentChar(Char C) const { return C >= 127 || FIdentifierCharset[C]; }
    [[nodiscard]] bool StartsWith(Integer APosition, UnicodeStringView AMarker) const;
    [[nodiscard]] UnicodeString TextFrom(Integer AStart) const;
    void SkipBlanks();
    void SkipLineEnds();
    // Past a comment at the position, if one starts there.
    bool SkipComment();
    // An integer in the number syntax at the position; false leaves the position.
    bool ReadIntegerPart();
    bool ReadCharCode(UnicodeString& AValue);
    bool ReadQuotedPart(UnicodeString& AValue);
    static void SplitCommentBlock(const UnicodeString& AValue, UnicodeString& AOpen, UnicodeString& AClose);
    void IndexKeywords() const;
    // SkipSpaces and SkippedPosition from a position not skipped from before.
    void SkipSpacesFirst();
    [[nodiscard]] Integer SkippedPositionFirst();
    void ForgetSkips() { std::fill(FSkipped.begin(), FSkipped.end(), 0); }

    bool FCaseSensitive = false;
    UnicodeString FCommentBlock1, FCommentBlock11, FCommentBlock12;
    UnicodeString FCommentBlock2, FCommentBlock21, FCommentBlock22;
    UnicodeString FCommentLine1, FCommentLine2;
    UnicodeString FHexSequence;
    TfsIdentifierCharset FIdentifierCharset;
    class TKeywordList;
    std::unique_ptr<TKeywordList> FKeywords;
    // The keywords ordered by length (lengths from KeywordLengths on counted as one), where each length
    // starts; rebuilt after the list changed.
    static constexpr size_t KeywordLengths = 15;
    mutable std::span<const UnicodeString> FSharedKeywords;
    mutable std::vector<const UnicodeString*> FKeywordIndex;
    mutable std::array<size_t, KeywordLengths + 2> FKeywordStart{};
    mutable bool FKeywordsIndexed = false;
    Integer FLastPosition = 1;
    Integer FPosition = 1;
    Integer FSize = 0;
    UnicodeString FSkipChar;
    bool FSkipEOL = true;
    UnicodeString FStringQuotes;
    UnicodeString FText = UnicodeString(1, u'\0');
    // Where SkipSpaces ends from each position of the text, 0 while unknown: the compiler's walk skips
    // from the same positions again and again.
    std::vector<Integer> FSkipped = std::vector<Integer>(2, 0);
    // 0, then the position of every line feed.
    std::vector<Integer> FYList = {0};
    bool FSpecStrChar = false;
};
