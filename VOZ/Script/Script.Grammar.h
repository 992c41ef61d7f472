#pragma once

// The grammar of the script language: a document (the program's resource "PASCALSCRIPT") with the
// tokenizer settings, the reserved words, the error messages and the productions that the compiler's
// first stage walks (Script.Compiler.h). The walker reads a grammar prepared from the document once: its
// elements with their attributes decoded and the rules they name resolved.
//
// Threads: the grammar document and its prepared form are shared read-only.

#include "Script.Compiler.h"

#include <bitset>
#include <deque>

enum class TfsGrammarKind : uint8_t
{
    // An element directly under the document element.
    gkRule,
    gkChar,
    gkKeyword,
    gkIdent,
    gkNumber,
    gkString,
    gkFRString,
    gkEol,
    gkSequence,
    gkSwitch,
    gkOptionalSwitch,
    gkLoop,
    gkOptionalLoop,
    gkOptional,
    // Any other name: the rule of that name.
    gkReference
};

// One grammar element, its attributes decoded.
struct TfsGrammarNode
{
    TfsGrammarKind Kind = TfsGrammarKind::gkSequence;
    // A char skips blanks first unless skip="0"; a failed loop round drops its error with skip="1".
    bool SkipBlanks = true;
    bool SkipErrors = false;
    bool Term = false;
    // The element names an error (err); the message is '' when the grammar lacks it.
    bool ReportsError = false;
    bool NodeIsUses = false;
    bool NodeIsExpr = false;
    UnicodeString Text;
    UnicodeString LowerText;
    // The element wrapping what the node wrote, lower-cased; '' for none.
    UnicodeString Node;
    // The leaf written on a match ('' for none) and its text, escaped ('' for the token's).
    UnicodeString Add;
    UnicodeString AddText;
    UnicodeString ErrorMessage;
    // A reference's rule; nil when the grammar has none of that name.
    const TfsGrammarNode* Rule = nullptr;
    // A reference that adds nothing to its rule: no leaf, element, error or steps of its own.
    bool Bare = false;
    std::vector<const TfsGrammarNode*> Children;

    // Where the next token starts with a character outside Starts (bit 128: any from 128 on), a prunable
    // node fails at once, recording no error but its own, its walk going FailDepth levels below it at most.
    bool Prunable = false;
    // Its place among the grammar's nodes.
    size_t Index = 0;
    // May match without reading anything (true when unsure).
    bool Nullable = false;
    std::bitset<129> Starts;
    Integer FailDepth = 0;
};

class TfsGrammar
{
public:
    explicit TfsGrammar(const TfsXMLItem* ARoot);
    TfsGrammar(const TfsGrammar&) = delete;
    TfsGrammar& operator=(const TfsGrammar&) = delete;

    // The rule "program", nil when there is none.
    [[nodiscard]] const TfsGrammarNode* Program() const { return FProgram; }
    // The "parser" element's presence.
    [[nodiscard]] bool HasSettings() const { return FHasSettings; }
    // Every add and node name is a plain name (ASCII letters, digits, "_"): the intermediate form's
    // elements can be made without going through its text.
    [[nodiscard]] bool PlainNames() const { return FPlainNames; }
    // The settings applied to a tokenizer, as the compiler selects the language; ANeedDeclareVars takes
    // "declarevars".
    void ApplySettings(TfsParser& AParser, bool& ANeedDeclareVars) const;
    // The nodes' Starts hold for AParser's identifier characters, string quote and hexadecimal prefix.
    [[nodiscard]] bool StartsHoldFor(const TfsParser& AParser) const;

private:
    enum class TSettingKind : uint8_t
    {
        skIdentChars,
        skCommentLine1,
        skCommentLine2,
        skCommentBlock1,
        skCommentBlock2,
        skStringQuotes,
        skHexSequence,
        skSpecStrChar,
        skDeclareVars,
        skSkipEOL,
        skSkipChar,
        skCaseSensitive
    };
    // The known settings of the "parser" element, in document order.
    struct TSetting
    {
        TSettingKind Kind;
        UnicodeString Value;
    };

    struct TStartSettings
    {
        TfsIdentifierCharset Charset;
        Char Quote = u'\'';
        UnicodeString HexSequence;
    };

    TfsGrammarNode* Prepare(const TfsXMLItem* AItem, bool AIsRule, const TfsXMLItem* AErrors);
    void PrepareStarts();
    [[nodiscard]] std::bitset<129> TokenStarts(const TfsGrammarNode& ANode) const;
    [[nodiscard]] Integer FailDepthOf(TfsGrammarNode& ANode, std::vector<uint8_t>& AState);

    std::deque<TfsGrammarNode> FNodes;
    const TfsGrammarNode* FProgram = nullptr;
    bool FHasSettings = false;
    std::vector<UnicodeString> FKeywords;
    std::vector<TSetting> FSettings;
    bool FPlainNames = true;
    TStartSettings FStartSettings;
};

class TfsGramma
{
public:
    TfsGramma() = delete;
    // The shared grammar, loaded on first use.
    [[nodiscard]] static TfsXMLDocument* Pascal();
    // Pascal() prepared for the walker.
    [[nodiscard]] static const TfsGrammar& PascalGrammar();
};
