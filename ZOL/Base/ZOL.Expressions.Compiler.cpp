/*
 * Builds an element tree from a text in one pass over its tokens. Compile creates the two stacks
 * and frees them whether parsing succeeds or raises. Parse hands the tokens to ProcessToken, which
 * pushes operands as elements and holds operators back until a binary operator that binds no
 * tighter, a closing bracket or the end of the text emits them. A call is read ahead to its
 * matching bracket, and a fresh compiler builds each argument that is not empty.
 */
#include "ZOL.Expressions.Compiler.h"

#include "RTL.Conversions.h"
#include "ZOL.Expressions.Factory.h"
#include "ZOL.Utils.Common.h"

#include <memory>

RTL_REGISTER_CLASS(TZOLExpressionCompiler);

namespace {

constexpr const char16_t* SUnexpectedToken = u"Syntax Error: unexpected token";
constexpr const char16_t* SExpressionInvalid = u"Syntax Error: expression is invalid";
constexpr const char16_t* SUnequalBrackets = u"Syntax Error: unequal brackets";
constexpr const char16_t* STooSmallArguments = u"Syntax Error: function \"%s\" has too small arguments";
constexpr const char16_t* STooManyArguments = u"Syntax Error: function \"%s\" has too many arguments";
constexpr const char16_t* SNestedTooDeeply = u"Syntax Error: expression is nested too deeply";
constexpr const char16_t* SErrorPosition = u"Token: \"%s\", Scan Cursor: \"%s\"";

constexpr Integer ScanCursorLength = 16;

// Serves for the comma as well. The type check keeps a quoted bracket from counting, because
// quoted text has a token type of its own.
bool IsBracket(const TZOLParserToken& AToken, Char ABracket)
{
    return AToken.TokenType == TZOLParserToken::Delimiter && AToken.DataLength == 1 &&
           *AToken.Data == ABracket;
}

} // namespace

// The factory's table pointers are taken once, here, so the factory must have created its tables
// before it creates a compiler.
TZOLExpressionCompiler::TZOLExpressionCompiler(TZOLCustomExpressionFactory* AFactory,
                                               UnicodeStringView ADelimiters, UnicodeStringView AQuotes,
                                               UnicodeStringView ASpaces)
    : TZOLParser(ADelimiters, AQuotes, ASpaces),
      FFunctionElementClass(ClassOf<TZOLExpressionElementFunction>()),
      FOperatorElementClass(ClassOf<TZOLExpressionElementOperator>()), FFactory(AFactory),
      FFunctions(AFactory->Functions()), FOperators(AFactory->Operators())
{
    // Delimiters must arrive as tokens, or ProcessToken and ParseArguments would not see brackets
    // and commas.
    SetQuotedTextAsToken(true);
    SetUnquoteQuotedText(true);
    SetSkipDelimiters(false);
    SetSkipSpaces(true);
}

TZOLExpressionElement* TZOLExpressionCompiler::Compile()
{
    FElementStack = TZOLExpressionFastStack<TZOLExpressionElement>::Create(true);
    FOperatorStack = TZOLExpressionFastStack<TZOLExpressionOperatorInfo>::Create(false);
    TZOLExpressionElement* Root = nullptr;
    try {
        Root = Parse();
    } catch (...) {
        FreeAndNil(FOperatorStack);
        FreeAndNil(FElementStack);
        throw;
    }
    FreeAndNil(FOperatorStack);
    FreeAndNil(FElementStack);
    return Root;
}

TZOLExpressionElement* TZOLExpressionCompiler::Parse()
{
    FPrevToken = PrevNone;
    while (GetToken(FToken))
        if (!ProcessToken()) Error(SUnexpectedToken);
    EmptyOperatorStack();
    // Two quoted strings without an operator between them leave two elements and an empty text
    // leaves none; both end here. Pop takes the root off the stack, which Compile then frees.
    if (FElementStack->Count() != 1) Error(SExpressionInvalid);
    return FElementStack->Pop();
}

bool TZOLExpressionCompiler::ProcessToken()
{
    const UnicodeStringView Text(FToken.Data, size_t(FToken.DataLength));
    switch (FToken.TokenType) {
    case TZOLParserToken::Delimiter:
        if (IsBracket(FToken, u'(')) {
            // A null entry marks the open bracket. FPrevToken stays as it was, so after 2 * ( the
            // previous token still counts as an operator.
            FOperatorStack->Push(nullptr);
            return true;
        }
        if (IsBracket(FToken, u')')) {
            // Emits the operators inside the bracket; popping the null marker ends the loop and
            // removes it.
            while (TZOLExpressionOperatorInfo* Info = FOperatorStack->Pop())
                EmitOperator(Info);
            return true;
        }
        return false;
    case TZOLParserToken::QuotedText:
        PushOperand(TZOLExpressionElementConstant::Create(Variant(Text)));
        return true;
    // The cast is unchecked: a derived ParseToken that sets this type must store a function info
    // in Context, and an operator info for TokenOperator.
    case TokenFunction:
        ProcessFunction(static_cast<TZOLExpressionFunctionInfo*>(FToken.Context));
        return true;
    case TokenOperator:
        ProcessOperator(static_cast<TZOLExpressionOperatorInfo*>(FToken.Context));
        return true;
    case TokenReal: {
        double Value = 0;
        if (!TryStrToFloat(Text, Value, InvariantFormatSettings())) return false;
        PushOperand(TZOLExpressionElementConstant::Create(Variant(Value)));
        return true;
    }
    case TokenInteger: {
        Integer Value = 0;
        // A literal that does not fit Integer is refused here, and Parse reports it as an
        // unexpected token.
        if (!TryStrToInt(Text, Value)) return false;
        PushOperand(TZOLExpressionElementConstant::Create(Variant(Value)));
        return true;
    }
    default:
        return false;
    }
}

// Errors

void TZOLExpressionCompiler::Error(UnicodeStringView AMessage) const
{
    Error(AMessage, FToken, ScanPosition(), ScanRemaining());
}

void TZOLExpressionCompiler::Error(UnicodeStringView AMessage, const TZOLParserToken& AToken,
                                   const Char* ACursor, Integer ARemaining)
{
    UnicodeString Message(AMessage);
    // At the end of the text the message stands alone. The lower bound of 0 matters because a
    // negative length cast to size_t would become huge.
    if (ARemaining > 0)
        Message += u'(' +
                   Format(SErrorPosition,
                          {UnicodeStringView(AToken.Data, size_t(std::max(AToken.DataLength, 0))),
                           UnicodeStringView(ACursor, size_t(std::min(ARemaining, ScanCursorLength)))}) +
                   u')';
    throw EZOLExpressionCompiler(std::move(Message));
}

// Operands and operators

void TZOLExpressionCompiler::PushElement(TZOLExpressionElement* AElement)
{
    // Takes over AElement even when it raises: a tree of depth 256 is accepted, one of 257 is
    // deleted here. Callers must not delete it again.
    if (AElement->Depth() > MaxDepth) {
        delete AElement;
        Error(SNestedTooDeeply);
    }
    FElementStack->Push(AElement);
}

void TZOLExpressionCompiler::PushOperand(TZOLExpressionElement* AElement)
{
    PushElement(AElement);
    FPrevToken = PrevOperand;
}

// A unary operator has no left operand, so nothing stacked before it can be complete when it arrives: it
// emits nothing. A binary operator first emits every stacked operator that binds at least as tightly.
void TZOLExpressionCompiler::ProcessOperator(TZOLExpressionOperatorInfo* AInfo)
{
    // In 1 - 2 - 3 the second minus has the same priority as the first, which is emitted first,
    // giving (1 - 2) - 3. A null on top is an open bracket and shields the operators before it.
    if (AInfo->ParamCount != 1)
        while (FOperatorStack->Count() > 0 && FOperatorStack->Peek() &&
               AInfo->Priority <= StackedPriority(FOperatorStack->Count() - 1))
            EmitOperator(FOperatorStack->Pop());
    FOperatorStack->Push(AInfo);
    FPrevToken = PrevOperator;
}

// A unary operator stacked right after another operator takes the next operand only, so that 2 * -3 + 1
// is (2 * (-3)) + 1: it binds at least as tightly as the operator before it.
Integer TZOLExpressionCompiler::StackedPriority(Integer AIndex) const
{
    // Suppose * has priority 5, + has 4 and unary minus 3. In 2 * -3 + 1 the minus on top is
    // raised to max(3, 5) = 5, so + emits it and then *. With its own 3 it would wait and negate 3
    // + 1. The walk goes down through unary operators and stops at a binary one, a bracket or the
    // bottom.
    Integer Result = FOperatorStack->Items(AIndex)->Priority;
    while (FOperatorStack->Items(AIndex)->ParamCount == 1 && AIndex > 0 &&
           FOperatorStack->Items(AIndex - 1)) {
        --AIndex;
        Result = std::max(Result, FOperatorStack->Items(AIndex)->Priority);
    }
    return Result;
}

void TZOLExpressionCompiler::EmitOperator(TZOLExpressionOperatorInfo* AInfo)
{
    // Null gets here only from EmptyOperatorStack, when a bracket is still open at the end of the
    // text.
    if (!AInfo) Error(SUnequalBrackets);
    TZOLExpressionElementFunction* Node = FOperatorElementClass.Create(AInfo);
    try {
        Node->Params().TakeFromStack(*FElementStack, AInfo->ParamCount);
    } catch (...) {
        delete Node;
        throw;
    }
    // Outside the try, since PushElement deletes a node that is too deep. FPrevToken is left alone
    // because it describes tokens, not emitted nodes.
    PushElement(Node);
}

void TZOLExpressionCompiler::EmptyOperatorStack()
{
    while (FOperatorStack->Count() > 0)
        EmitOperator(FOperatorStack->Pop());
}

// Calls

void TZOLExpressionCompiler::ProcessFunction(TZOLExpressionFunctionInfo* AInfo)
{
    TZOLExpressionElementFunction* Node = FFunctionElementClass.Create(AInfo);
    try {
        if (ArgumentsFollow()) ParseArguments(*Node);
        const Integer Count = Node->Params().Count();
        // A negative ParamCount accepts any number of arguments. Otherwise a call whose count
        // differs switches to the overload with that count: if AInfo takes one argument and two
        // are given, the two-argument info replaces it. Without such an overload the checks below
        // measure against AInfo. A name without brackets counts as 0 arguments.
        if (AInfo->ParamCount >= 0) {
            TZOLExpressionFunctionInfo* Overload = nullptr;
            if (AInfo->ParamCount != Count &&
                FFunctions->FindByNameAndCount(AInfo->Name.data(), Integer(AInfo->Name.size()), Count,
                                               Overload))
                Node->SetInfo(Overload);
            const TZOLExpressionFunctionInfo* Info = Node->Info();
            if (Info->ParamCount > Count) Error(Format(STooSmallArguments, {Info->Name}));
            if (Info->ParamCount < Count) Error(Format(STooManyArguments, {Info->Name}));
        }
    } catch (...) {
        delete Node;
        throw;
    }
    // The node must be off this method's hands before the push, which may delete it and raise.
    PushOperand(Node);
}

bool TZOLExpressionCompiler::ArgumentsFollow() const
{
    const Char* AfterName = FToken.Data + FToken.DataLength;
    // The remaining length is tested first, so that the character after the name is read only
    // inside the text.
    return ScanRemaining() > 0 && ScanPosition() == AfterName && *AfterName == u'(';
}

// Splits the bracketed arguments at the commas outside nested brackets, reading whole tokens so that a
// comma inside a quoted string does not count, and compiles each as a text of its own.
void TZOLExpressionCompiler::ParseArguments(TZOLExpressionElementFunction& ANode)
{
    // A local token leaves FToken on the function name, which errors raised from here then report.
    // The first read consumes the opening bracket, so Start is the first character after it.
    TZOLParserToken Token;
    (void)GetToken(Token);
    const Char* Start = ScanPosition();
    Integer Depth = 0;
    while (GetToken(Token)) {
        if (IsBracket(Token, u'(')) {
            ++Depth;
        } else if (IsBracket(Token, u',') && Depth == 0) {
            // In f(a, g(b, c)) the first comma closes the argument "a"; the second is at depth 1
            // and is passed over, so the last bracket closes " g(b, c)".
            ANode.Params().Add(CompileArgument(Start, Token.Data));
            Start = Token.Data + 1;
        } else if (IsBracket(Token, u')')) {
            if (Depth > 0) {
                --Depth;
                continue;
            }
            // f() has no arguments, f(,) two empty ones.
            if (Token.Data > Start || ANode.Params().Count() > 0)
                ANode.Params().Add(CompileArgument(Start, Token.Data));
            return;
        }
    }
    Error(SUnequalBrackets);
}

TZOLExpressionElement* TZOLExpressionCompiler::CompileArgument(const Char* AStart, const Char* AEnd)
{
    if (AStart == AEnd) return TZOLExpressionElementConstant::Create(Variant(u""));
    // Limits the recursion itself: PushElement sees only finished nodes, but nested calls go down
    // through compilers before any node of theirs is complete.
    if (FLevel >= MaxDepth) Error(SNestedTooDeeply);
    // Coming from the factory, it follows the same token rules as this one. Its own stacks keep
    // operators around the call from reaching into the argument.
    const std::unique_ptr<TZOLExpressionCompiler> Compiler(FFactory->CreateCompiler());
    Compiler->FLevel = FLevel + 1;
    Compiler->SetSource(AStart, Integer(AEnd - AStart));
    TZOLExpressionElement* Root = Compiler->Compile();
    // A compiler that keeps going past errors may have built nothing: the argument is then its own text.
    return Root ? Root
                : TZOLExpressionElementConstant::Create(
                      Variant(UnicodeStringView(AStart, size_t(AEnd - AStart))));
}
