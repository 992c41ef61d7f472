#pragma once

// The first stage of the script compiler. The language is data: a grammar document (the program's
// resource "PASCALSCRIPT") gives the tokenizer settings, the reserved words, the error messages and the
// productions. A backtracking walker matches the source against the productions and writes the
// intermediate form, an XML document with one element per match and the source positions
// ("line:column") in pos attributes.
//
// Threads: one compiler per thread at a time; the grammar document is shared read-only.

#include "Script.Tokenizer.h"
#include "Script.XML.h"

#include <memory>
#include <vector>

class TfsScript;

class TfsGramma
{
public:
    TfsGramma() = delete;
    // The shared grammar, loaded on first use.
    [[nodiscard]] static TfsXMLDocument* Pascal();
};

class TfsILParser final : public TObject
{
    RTL_CLASS(TfsILParser, TObject)
public:
    explicit TfsILParser(TfsScript* AProgram);
    ~TfsILParser() override;

    // Resets the tokenizer and applies the grammar's settings and reserved words.
    void SelectLanguage(TfsXMLDocument* AGrammar);
    // Source text to intermediate form, into FILScript. Raises VArarUrivurEvezeruRivor with the first
    // error's position and message; "Script too large" past 1 MiB of text, "Program too deeply nested"
    // past 2,000 nested grammar elements. A grammar naming an unknown rule raises Exception "Invalid
    // language definition".
    void MakeILScript(const UnicodeString& AText);

    TfsXMLItem* FGrammarRoot = nullptr;
    std::unique_ptr<TfsXMLDocument> FILScript;
    bool FNeedDeclareVars = true;
    std::unique_ptr<TfsParser> FParser;
    TfsScript* FProgram;

private:
    [[nodiscard]] bool CheckTerm(TfsXMLItem* AItem, Integer ADepth);
    [[nodiscard]] bool CheckChildren(TfsXMLItem* AItem, Integer ADepth);
    [[nodiscard]] bool CheckSwitch(TfsXMLItem* AItem, Integer ADepth);
    [[nodiscard]] bool CheckLoop(TfsXMLItem* AItem, Integer ADepth);
    [[nodiscard]] bool TokenMatches(const UnicodeString& AToken, const UnicodeString& AText) const;
    // "line:column" of the first token at APosition.
    [[nodiscard]] UnicodeString TokenPosition(Integer APosition);
    void RecordError(TfsXMLItem* AItem, Integer APosition);
    void Wrap(const UnicodeString& ANode, Integer AStart, size_t AFirstLine);
    void WriteLeaf(const UnicodeString& AName, const UnicodeString& AText);

    // The intermediate form while it is written, one element a line.
    std::vector<UnicodeString> FLines;
    UnicodeString FErrorMessage;
    UnicodeString FErrorPosition;
    bool FErrorTerm = false;
};
