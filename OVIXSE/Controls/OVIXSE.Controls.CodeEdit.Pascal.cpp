/*
 * Splits Pascal source into coloured tokens, one line at a time. Next looks at the first character
 * or two at FRun and either scans the token itself or hands it to the comment, number or string
 * scanner, which moves FRun past it. FTokenPos then marks where the token began, and FTokenKind
 * selects the attribute that GetTokenAttribute returns. FRange carries an unclosed comment from
 * one line to the next, so a caller sets it to the line's starting state before scanning and reads
 * it back after the last token.
 */
#include "OVIXSE.Controls.CodeEdit.Pascal.h"

#include "RTL.Properties.h"

#include <algorithm>
#include <array>

RTL_DEFINE_CLASS(TSynPasSyn);

namespace {

// IsKeyword searches this by halving, so the words must stay sorted and in lower case. A word
// longer than "procedure" (9 characters) would also need a larger limit and buffer there.
constexpr std::array<UnicodeStringView, 39> KeywordList{
    u"and",    u"as",     u"begin",  u"case",    u"const", u"div",      u"do",   u"downto",
    u"else",   u"end",    u"except", u"finally", u"for",   u"function", u"if",   u"in",
    u"is",     u"mod",    u"nil",    u"not",     u"of",    u"on",       u"or",   u"procedure",
    u"record", u"repeat", u"set",    u"shl",     u"shr",   u"string",   u"then", u"to",
    u"try",    u"type",   u"until",  u"var",     u"while", u"with",     u"xor"};

// Folds ASCII letters alone: u'A' (65) becomes u'a' (97), and other characters come back
// unchanged.
Char Lower(Char C)
{
    return C >= u'A' && C <= u'Z' ? Char(C + 32) : C;
}

bool IsDigit(Char C)
{
    return C >= u'0' && C <= u'9';
}

bool IsHexDigit(Char C)
{
    return IsDigit(C) || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F');
}

} // namespace

TSynPasSyn::TSynPasSyn(TComponent* AOwner) : TSynCustomHighlighter(AOwner)
{
    const auto Add = [this](const char16_t* AName) {
        auto* A = TSynHighlighterAttributes::Create(AName, AName);
        AddAttribute(A);
        return A;
    };
    FCommentAttri = Add(u"Comment");
    FCommentAttri->SetStyle({TFontStyle::fsItalic});
    FFloatAttri = Add(u"Float");
    FHexAttri = Add(u"Hexadecimal");
    FIdentifierAttri = Add(u"Identifier");
    FKeyAttri = Add(u"Reserved Word");
    FKeyAttri->SetStyle({TFontStyle::fsBold});
    FNumberAttri = Add(u"Number");
    FSpaceAttri = Add(u"Space");
    FStringAttri = Add(u"String");
    FSymbolAttri = Add(u"Symbol");
}

std::span<const UnicodeStringView> TSynPasSyn::Keywords()
{
    return KeywordList;
}

bool TSynPasSyn::IsKeyword(UnicodeStringView AWord)
{
    // The upper limit also keeps the loop below inside Buffer; it is the length of "procedure".
    if (AWord.size() < 2 || AWord.size() > 9) return false;
    Char Buffer[9];
    for (size_t I = 0; I < AWord.size(); ++I)
        Buffer[I] = Lower(AWord[I]);
    return std::binary_search(KeywordList.begin(), KeywordList.end(),
                              UnicodeStringView(Buffer, AWord.size()));
}

// Digits count here, so Next has to test for a number first: "12ab" becomes the number 12 and the
// identifier ab.
bool TSynPasSyn::IsIdentChar(Char C) const
{
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || IsDigit(C) || C == u'_';
}

UnicodeString TSynPasSyn::SampleSource() const
{
    return u"{ Syntax highlighting }\r\nprocedure Execute(Sender: TComponent);\r\nvar\r\n  Number: "
           u"Integer;\r\n"
           u"begin\r\n  Number := $FF + 12 * 1.5; // a comment\r\n  ShowMessage('Hello');\r\nend;";
}

TSynHighlighterAttributes* TSynPasSyn::GetTokenAttribute() const
{
    switch (FTokenKind) {
    case TtkTokenKind::tkComment:
        return FCommentAttri;
    case TtkTokenKind::tkFloat:
        return FFloatAttri;
    case TtkTokenKind::tkHex:
        return FHexAttri;
    case TtkTokenKind::tkIdentifier:
        return FIdentifierAttri;
    case TtkTokenKind::tkKey:
        return FKeyAttri;
    case TtkTokenKind::tkNumber:
        return FNumberAttri;
    case TtkTokenKind::tkSpace:
        return FSpaceAttri;
    case TtkTokenKind::tkString:
        return FStringAttri;
    // Characters that fit no other kind look like symbols. At the line's end the kind is tkNull
    // and the result is null, so callers have to test it.
    case TtkTokenKind::tkSymbol:
    case TtkTokenKind::tkUnknown:
        return FSymbolAttri;
    default:
        return nullptr;
    }
}

TSynHighlighterAttributes* TSynPasSyn::GetDefaultAttribute(Integer AIndex) const
{
    // Comment, identifier, keyword, string, white space, symbol.
    switch (AIndex) {
    case 0:
        return FCommentAttri;
    case 1:
        return FIdentifierAttri;
    case 2:
        return FKeyAttri;
    case 3:
        return FStringAttri;
    case 4:
        return FSpaceAttri;
    case 5:
        return FSymbolAttri;
    default:
        return nullptr;
    }
}

// FRange decides which closing mark counts: in "{ a *) b }" the star and parenthesis are passed
// over. If the line ends first, FRange stays set and the next line starts inside the comment.
void TSynPasSyn::CommentRest()
{
    FTokenKind = TtkTokenKind::tkComment;
    while (FRun < FLineLength) {
        if (FRange == rsBor && At(FRun) == u'}') {
            ++FRun;
            FRange = rsUnknown;
            return;
        }
        if (FRange == rsAnsi && At(FRun) == u'*' && At(FRun + 1) == u')') {
            FRun += 2;
            FRange = rsUnknown;
            return;
        }
        ++FRun;
    }
}

void TSynPasSyn::NumberToken()
{
    FTokenKind = TtkTokenKind::tkNumber;
    // There is no length test here, so the loop relies on At giving a non-digit at the line's end.
    while (IsDigit(At(FRun)))
        ++FRun;
    // "1..2" is a range, not a float.
    if (At(FRun) == u'.' && IsDigit(At(FRun + 1))) {
        FTokenKind = TtkTokenKind::tkFloat;
        ++FRun;
        while (IsDigit(At(FRun)))
            ++FRun;
    }
    // An exponent needs at least one digit. "1e5" and "2.5E-3" are floats, while "3e+" ends the
    // number after 3 and leaves the e and the plus to later calls.
    if (Lower(At(FRun)) == u'e') {
        const Integer Sign = At(FRun + 1) == u'+' || At(FRun + 1) == u'-' ? 1 : 0;
        if (IsDigit(At(FRun + 1 + Sign))) {
            FTokenKind = TtkTokenKind::tkFloat;
            FRun += 1 + Sign;
            while (IsDigit(At(FRun)))
                ++FRun;
        }
    }
}

void TSynPasSyn::StringToken()
{
    FTokenKind = TtkTokenKind::tkString;
    // Quoted parts and "#" character codes, as one token.
    for (;;) {
        if (At(FRun) == u'\'') {
            ++FRun;
            while (FRun < FLineLength) {
                if (At(FRun) == u'\'') {
                    // A doubled quote is a quote inside the string: in 'it''s' the scan steps over
                    // both and stops at the last one.
                    if (At(FRun + 1) != u'\'') break;
                    ++FRun;
                }
                ++FRun;
            }
            // Steps over the closing quote; an unclosed string has already stopped at the line's
            // end and stays there.
            if (FRun < FLineLength) ++FRun;
        } else if (At(FRun) == u'#') {
            ++FRun;
            if (At(FRun) == u'$')
                for (++FRun; IsHexDigit(At(FRun)); ++FRun) {
                }
            else
                while (IsDigit(At(FRun)))
                    ++FRun;
        } else {
            return;
        }
    }
}

void TSynPasSyn::Next()
{
    FTokenPos = FRun;
    // Tested before FRange, so an empty line inside a comment yields tkNull and leaves the comment
    // open.
    if (FRun >= FLineLength) {
        FTokenKind = TtkTokenKind::tkNull;
        ++FRun;
        return;
    }
    // An open comment comes before any other test, or its text would be read as code.
    if (FRange == rsBor || FRange == rsAnsi) return CommentRest();
    const Char C = At(FRun);
    if (C == u'{') {
        FRange = rsBor;
        ++FRun;
        return CommentRest();
    }
    if (C == u'(' && At(FRun + 1) == u'*') {
        FRange = rsAnsi;
        FRun += 2;
        return CommentRest();
    }
    if (C == u'/' && At(FRun + 1) == u'/') {
        FTokenKind = TtkTokenKind::tkComment;
        FRun = FLineLength;
        return;
    }
    if (C == u'\'' || C == u'#') return StringToken();
    if (IsDigit(C)) return NumberToken();
    // A "$" without a hex digit after it falls through to the end and becomes tkUnknown.
    if (C == u'$' && IsHexDigit(At(FRun + 1))) {
        FTokenKind = TtkTokenKind::tkHex;
        for (++FRun; IsHexDigit(At(FRun)); ++FRun) {
        }
        return;
    }
    if (C == u' ' || C == u'\t' || C < 0x20) {
        FTokenKind = TtkTokenKind::tkSpace;
        // The length test ends the run at the line's end, whatever At returns there.
        while (FRun < FLineLength && (At(FRun) == u' ' || At(FRun) == u'\t' || At(FRun) < 0x20))
            ++FRun;
        return;
    }
    if (IsIdentChar(C)) {
        while (IsIdentChar(At(FRun)))
            ++FRun;
        FTokenKind = IsKeyword(UnicodeStringView(FLine.data() + FTokenPos, FRun - FTokenPos))
                         ? TtkTokenKind::tkKey
                         : TtkTokenKind::tkIdentifier;
        return;
    }
    // One character per token: ":=" comes out as two symbols.
    FTokenKind = UnicodeStringView(u";:.,()[]=<>+-*/^@").find(C) != UnicodeStringView::npos
                     ? TtkTokenKind::tkSymbol
                     : TtkTokenKind::tkUnknown;
    ++FRun;
}
