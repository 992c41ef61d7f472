#pragma once

// The Pascal highlighter of the script editor: comments in braces, in "(*" "*)" and after "//" (the first
// two may span lines: the range state), strings in single quotes with "#" character codes, decimal,
// floating-point and "$" hexadecimal numbers, and the script language's 39 keywords (ignoring case).

#include "OVIXSE.Controls.CodeEdit.Highlighter.h"

RTL_ENUM(TtkTokenKind, tkComment, tkFloat, tkHex, tkIdentifier, tkKey, tkNull, tkNumber, tkSpace, tkString,
         tkSymbol, tkUnknown);

class TSynPasSyn final : public TSynCustomHighlighter
{
    RTL_CLASS(TSynPasSyn, TSynCustomHighlighter)
public:
    // Range states at a line's start.
    static constexpr TSynHighlighterRange rsUnknown = 0, rsBor = 1, rsAnsi = 2;

    explicit TSynPasSyn(TComponent* AOwner);

    [[nodiscard]] TSynHighlighterAttributes* CommentAttri() const { return FCommentAttri; }
    [[nodiscard]] TSynHighlighterAttributes* FloatAttri() const { return FFloatAttri; }
    [[nodiscard]] TSynHighlighterAttributes* HexAttri() const { return FHexAttri; }
    [[nodiscard]] TSynHighlighterAttributes* IdentifierAttri() const { return FIdentifierAttri; }
    [[nodiscard]] TSynHighlighterAttributes* KeyAttri() const { return FKeyAttri; }
    [[nodiscard]] TSynHighlighterAttributes* NumberAttri() const { return FNumberAttri; }
    [[nodiscard]] TSynHighlighterAttributes* SpaceAttri() const { return FSpaceAttri; }
    [[nodiscard]] TSynHighlighterAttributes* StringAttri() const { return FStringAttri; }
    [[nodiscard]] TSynHighlighterAttributes* SymbolAttri() const { return FSymbolAttri; }

    // The 39 keywords, in lower case and alphabetical order.
    [[nodiscard]] static std::span<const UnicodeStringView> Keywords();
    [[nodiscard]] static bool IsKeyword(UnicodeStringView AWord);

    void Next() override;
    [[nodiscard]] Integer GetTokenKind() const override { return Integer(FTokenKind); }
    [[nodiscard]] TtkTokenKind TokenKind() const { return FTokenKind; }
    [[nodiscard]] TSynHighlighterAttributes* GetTokenAttribute() const override;
    [[nodiscard]] TSynHighlighterAttributes* GetDefaultAttribute(Integer AIndex) const override;
    [[nodiscard]] TSynHighlighterRange GetRange() const override { return FRange; }
    void SetRange(TSynHighlighterRange Value) override { FRange = Value; }
    void ResetRange() override { FRange = rsUnknown; }
    [[nodiscard]] bool IsIdentChar(Char C) const override;
    [[nodiscard]] UnicodeString GetLanguageName() const override { return u"ObjectPascal"; }
    [[nodiscard]] UnicodeString GetFriendlyLanguageName() const override { return u"Object Pascal"; }
    [[nodiscard]] UnicodeString SampleSource() const override;

private:
    // Scans a comment from the scan position up to and including its end, or to the line's end.
    void CommentRest();
    void NumberToken();
    void StringToken();

    TSynHighlighterAttributes* FCommentAttri;
    TSynHighlighterAttributes* FFloatAttri;
    TSynHighlighterAttributes* FHexAttri;
    TSynHighlighterAttributes* FIdentifierAttri;
    TSynHighlighterAttributes* FKeyAttri;
    TSynHighlighterAttributes* FNumberAttri;
    TSynHighlighterAttributes* FSpaceAttri;
    TSynHighlighterAttributes* FStringAttri;
    TSynHighlighterAttributes* FSymbolAttri;
    TSynHighlighterRange FRange = rsUnknown;
    TtkTokenKind FTokenKind = TtkTokenKind::tkNull;
};
