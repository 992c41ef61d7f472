#pragma once

// The script compiler, in two stages. The first walks the grammar (Script.Grammar.h) over the source
// text and writes the intermediate form, an XML document with one element per construct and the source
// positions ("line:column") in pos attributes. The second walks that document and builds the program:
// variables, constants, routines with their own scopes, statements, designators and expressions. The
// second stage also compiles intermediate code stored in a skin, and it runs again at run time for a
// late-bound designator.
//
// Intermediate code comes from anywhere: an element is checked before it is used, and a missing child or
// an element of the wrong kind raises "Invalid intermediate code" at the position of the element last
// entered. Every error of the second stage reaches the caller of ParseILScript as VArarUrivurEvezeruRivor
// with that position.
//
// Threads: one compiler per thread at a time; the grammar document is shared read-only.

#include "Script.Items.h"
#include "Script.Tokenizer.h"
#include "Script.XML.h"

#include <memory>
#include <unordered_map>
#include <vector>

class TfsDesignator;
class TfsDesignatorItem;
class TfsGrammar;
struct TfsGrammarNode;
class TfsClassVariable;
class TfsExpression;
class TfsSetExpression;
class TfsStatement;
class TfsWithStmt;

// What a designator does besides designating: create an object of the class it names, or free the
// object it designates.
enum class TfsEmitOp : uint8_t
{
    emNone,
    emCreate,
    emFree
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
    // past 1,000 nested grammar elements, "Program too large or too deeply nested" past the limits of
    // the script XML document. A grammar naming an unknown rule raises Exception "Invalid language
    // definition".
    void MakeILScript(const UnicodeString& AText);
    // FILScript into FProgram.
    void ParseILScript();

    // The second stage
    // Compiles a program element, or a routine element into the routine's own scope.
    void DoProgram(TfsXMLItem* AElement, TfsScript* AProgram);
    // A dsgn element: a new designator of AProgram, owned by the caller.
    [[nodiscard]] TfsDesignator* DoDesignator(TfsXMLItem* AElement, TfsScript* AProgram, TfsEmitOp AEmitOp);
    // An expr element: a finalized expression, owned by the caller.
    [[nodiscard]] TfsExpression* DoExpression(TfsXMLItem* AElement, TfsScript* AProgram);
    // A set element, owned by the caller.
    [[nodiscard]] TfsSetExpression* DoSet(TfsXMLItem* AElement, TfsScript* AProgram);

    UnicodeString FErrorPos;
    TfsXMLItem* FGrammarRoot = nullptr;
    std::unique_ptr<TfsXMLDocument> FILScript;
    bool FNeedDeclareVars = true;
    std::unique_ptr<TfsParser> FParser;
    TfsScript* FProgram;
    // The program or routine element being compiled: its "types" are looked up first.
    TfsXMLItem* FProgRoot = nullptr;

private:
    using TStmtBuilder = void (TfsILParser::*)(TfsXMLItem* AElement, TfsScript* AProgram,
                                               TfsStatement* AStatement);
    using TStmtFactory = std::unordered_map<UnicodeString, TStmtBuilder>;

    struct TWithEntry
    {
        UnicodeString Name;
        TfsWithStmt* Statement;
    };

    // One line of the intermediate form while it is written: a leaf, or the start or the end of an
    // element around the lines between.
    struct TILLine
    {
        enum TKind : uint8_t
        {
            lkLeaf,
            lkStart,
            lkEnd
        };
        TKind Kind;
        const UnicodeString* Name;
        // A leaf's text attribute, escaped.
        UnicodeString Value;
        // Text positions: pos, and pos1 of an expression (0 for none).
        Integer Pos = 0;
        Integer Pos1 = 0;
    };

    // The first stage
    [[nodiscard]] bool CheckTerm(const TfsGrammarNode* AItem, Integer ADepth);
    [[nodiscard]] bool CheckChildren(const TfsGrammarNode* AItem, Integer ADepth);
    [[nodiscard]] bool CheckSwitch(const TfsGrammarNode* AItem, Integer ADepth);
    [[nodiscard]] bool CheckLoop(const TfsGrammarNode* AItem, Integer ADepth);
    [[nodiscard]] bool TokenMatches(UnicodeStringView AToken, const TfsGrammarNode* AItem) const;
    // The position of the first token at APosition.
    [[nodiscard]] Integer TokenStart(Integer APosition);
    void RecordError(const TfsGrammarNode* AItem, Integer APosition);
    void Wrap(const TfsGrammarNode* AItem, Integer AStart, size_t AFirstLine);
    void WriteLeaf(const UnicodeString* AName, UnicodeString AValue);
    void WriteFRString(UnicodeStringView AToken);
    // The written lines into FILScript.
    void BuildILScript();
    [[nodiscard]] UnicodeString LineText(const TILLine& ALine) const;
    void LoadILText();

    // The second stage: checked access to the intermediate form
    [[noreturn]] void RaiseInvalidCode() const;
    [[nodiscard]] TfsXMLItem* ChildOf(TfsXMLItem* AElement, Integer AIndex);
    void ExpectName(TfsXMLItem* AElement, UnicodeStringView AName);
    // The pos attribute, '' when absent; a text that is no position is invalid code.
    [[nodiscard]] UnicodeString PosOf(TfsXMLItem* AElement) const;
    // The text attribute, which must name something.
    [[nodiscard]] UnicodeString NameOf(TfsXMLItem* AElement) const;
    void SetErrorPos(TfsXMLItem* AElement);

    // Names and types
    void CheckIdent(TfsScript* AProgram, const UnicodeString& AName) const;
    [[nodiscard]] TfsClassVariable* FindClassType(const UnicodeString& ATypeName) const;
    [[nodiscard]] TfsCustomVariable* FindVar(TfsScript* AProgram, const UnicodeString& AName) const;
    // Follows the aliases of the "types" elements into ATypeName.
    [[nodiscard]] TfsVarType FindType(UnicodeString& ATypeName) const;
    void CheckTypeCompatibility(TfsCustomVariable* ATarget, TfsCustomVariable* ASource) const;
    [[nodiscard]] Int64 EvaluateInteger(TfsXMLItem* AElement, TfsScript* AProgram);
    [[nodiscard]] Variant CreateArray(TfsXMLItem* AArray, TfsScript* AProgram);
    [[nodiscard]] TfsCustomVariable* CreateVar(TfsXMLItem* AElement, TfsScript* AProgram,
                                               const UnicodeString& AName, TfsStatement* AStatement,
                                               bool ACreateParam, bool AIsVarParam);

    // Declarations and statements
    void DeclareRoutines(TfsXMLItem* AElement, TfsScript* AProgram);
    void DoProcHeader(TfsXMLItem* AElement, TfsScript* AProgram);
    void DoFuncHeader(TfsXMLItem* AElement, TfsScript* AProgram);
    void DoParameters(TfsXMLItem* AElement, TfsCustomVariable* ARoutine);
    void DoStatement(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoCompoundStmt(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoAssign(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoBreak(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoCall(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoCase(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoConst(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoContinue(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoDelete(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoExit(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoFor(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoFunc(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoIf(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoProc(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoRepeat(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoReturn(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoTry(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoVar(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoWhile(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    void DoWith(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement);
    [[nodiscard]] UnicodeString MakeWithVarName(TfsScript* AProgram) const;

    // Designators and expressions
    // Binds the first name of a designator to an active with-variable; ALateBound tells that the
    // designator was left to run time.
    [[nodiscard]] bool FindInWithList(const UnicodeString& AName, TfsXMLItem* AElement, TfsScript* AProgram,
                                      TfsDesignator* ADesignator, TfsDesignatorItem* AItem, bool& ALateBound);
    // A later step of a path; false when the designator is left to run time.
    [[nodiscard]] bool ResolveStep(TfsXMLItem* AElement, TfsScript* AProgram, TfsDesignator* ADesignator,
                                   TfsDesignatorItem* AItem, const UnicodeString& AName);
    void CheckArguments(TfsDesignator* ADesignator);
    void DoExpressionItems(TfsXMLItem* AElement, TfsExpression* AExpression, TfsScript* AProgram);
    [[nodiscard]] UnicodeString GetSourceText(const UnicodeString& APos, const UnicodeString& APos1) const;

    // The grammar the first stage walks: the shared one, or FOwnGrammar.
    const TfsGrammar* FGrammar = nullptr;
    std::unique_ptr<TfsGrammar> FOwnGrammar;
    // The grammar's first characters hold for the tokenizer's settings: nodes that cannot start at the
    // next character are not walked.
    bool FPrune = false;
    // The intermediate form while it is written.
    std::vector<TILLine> FLines;
    UnicodeString FErrorMessage;
    UnicodeString FErrorPosition;
    bool FErrorTerm = false;

    // Element name to statement builder, shared by all compilers.
    const TStmtFactory& FStmtFactory;
    // The active with-variables, innermost last.
    std::vector<TWithEntry> FWithList;
};
