#pragma once

// TZOLExpressionCompiler: turns the text of one expression into an element tree by operator precedence
// (shunting yard): operands go onto an element stack, operators onto an operator stack, and an operator
// leaves its stack as a node that takes its operands from the element stack.
//
// The base compiler itself knows brackets and quoted strings only; functions, operators and numbers become
// tokens when a derived compiler's ParseToken classifies them (ZOL.Expressions.Math, ZOL.FormatString).
// Every argument of a call is compiled as a text of its own by a compiler from the factory.
//
// Errors raise EZOLExpressionCompiler. When characters remain after the current token the message names
// it and at most the next 16 characters: "Syntax Error: unexpected token(Token: "foo", Scan Cursor: " +
// 2")". A closing bracket without its opening one and an operator without its operands raise Exception
// "Stack is empty". Calls may nest and trees may grow only to MaxDepth levels, so that no text can
// exhaust the stack of a thread that compiles, evaluates or frees it.
//
// A compiler compiles one text once. It reads the factory's tables while it runs, so several compilers of
// one factory may run at the same time while nobody registers functions.

#include "ZOL.Expressions.h"
#include "ZOL.Parsers.h"

class TZOLExpressionCompiler : public TZOLParser
{
    RTL_CLASS(TZOLExpressionCompiler, TZOLParser)
public:
    // Token types beyond the tokenizer's: a function name and an operator (Context is the info), a real
    // and an integer literal.
    static constexpr Integer TokenFunction = 6;
    static constexpr Integer TokenOperator = 7;
    static constexpr Integer TokenReal = 8;
    static constexpr Integer TokenInteger = 9;

    // What the previous token was (PrevToken): nothing yet, an operand, an operator.
    static constexpr Byte PrevNone = 0;
    static constexpr Byte PrevOperand = 1;
    static constexpr Byte PrevOperator = 2;

    // The character sets of the base and the math factory.
    static constexpr UnicodeStringView StandardDelimiters{
        u"%=:+-\\/*;,|(){}<>[].@#$^&?!\"' \r\n\t\0\u00AB\u00BB\u201C\u201D_", 39};
    static constexpr UnicodeStringView StandardQuotes{u"\"'"};
    static constexpr UnicodeStringView StandardSpaces{u" \r\n\t\0", 5};

    static constexpr Integer MaxDepth = 256;

    TZOLExpressionCompiler(TZOLCustomExpressionFactory* AFactory, UnicodeStringView ADelimiters,
                           UnicodeStringView AQuotes, UnicodeStringView ASpaces);

    // The tree of the source set with SetSource; the caller owns it. Nothing is returned on failure.
    [[nodiscard]] virtual TZOLExpressionElement* Compile();

protected:
    // The main loop: every token goes to ProcessToken; returns the root.
    [[nodiscard]] virtual TZOLExpressionElement* Parse();
    // Handles the current token; false when no rule accepts it.
    virtual bool ProcessToken();
    // Whether a call's bracketed arguments start at the scan position: only right after the name.
    [[nodiscard]] virtual bool ArgumentsFollow() const;

    // Raises EZOLExpressionCompiler pointing at the current token and the scan position, or at the token
    // and position given.
    [[noreturn]] void Error(UnicodeStringView AMessage) const;
    [[noreturn]] static void Error(UnicodeStringView AMessage, const TZOLParserToken& AToken,
                                   const Char* ACursor, Integer ARemaining);

    // Pushes an element onto the element stack (it is freed when it is too deep) and sets PrevToken to
    // PrevOperand.
    void PushOperand(TZOLExpressionElement* AElement);
    // Emits every operator left on the operator stack; an open bracket is "unequal brackets".
    void EmptyOperatorStack();

    [[nodiscard]] TZOLCustomExpressionFactory* Factory() const noexcept { return FFactory; }
    [[nodiscard]] TZOLExpressionFunctionInfoList* Functions() const noexcept { return FFunctions; }
    [[nodiscard]] TZOLExpressionFunctionInfoList* Operators() const noexcept { return FOperators; }
    [[nodiscard]] Byte PrevToken() const noexcept { return FPrevToken; }

    TZOLExpressionFastStack<TZOLExpressionOperatorInfo>* FOperatorStack = nullptr;
    TZOLExpressionFastStack<TZOLExpressionElement>* FElementStack = nullptr;
    TClassOf<TZOLExpressionElementFunction> FFunctionElementClass;
    TClassOf<TZOLExpressionElementFunction> FOperatorElementClass;
    Byte FPrevToken = PrevNone;
    TZOLParserToken FToken;

private:
    void PushElement(TZOLExpressionElement* AElement);
    void ProcessOperator(TZOLExpressionOperatorInfo* AInfo);
    [[nodiscard]] Integer StackedPriority(Integer AIndex) const;
    void EmitOperator(TZOLExpressionOperatorInfo* AInfo);
    void ProcessFunction(TZOLExpressionFunctionInfo* AInfo);
    void ParseArguments(TZOLExpressionElementFunction& ANode);
    [[nodiscard]] TZOLExpressionElement* CompileArgument(const Char* AStart, const Char* AEnd);

    TZOLCustomExpressionFactory* FFactory;
    TZOLExpressionFunctionInfoList* FFunctions;
    TZOLExpressionFunctionInfoList* FOperators;
    // How deep the call whose argument this compiler compiles is nested (0 for a whole text).
    Integer FLevel = 0;
};
