#include "ZOL.Expressions.Math.h"

#include "RTL.Math.h"
#include "ZOL.Utils.Strings.h"

#include <cmath>
#include <random>

RTL_REGISTER_CLASS(TZOLMathExpressionCompiler);
RTL_REGISTER_CLASS(TZOLMathExpressionFactory);

namespace {

constexpr const char16_t* SUnexpectedToken = u"Syntax Error: unexpected token";

// The platform raises where the processor reports an invalid operation, a division by zero or an overflow.
double Checked(double AResult, double A, double B = 1)
{
    if (std::isnan(AResult) && !std::isnan(A) && !std::isnan(B)) throw EInvalidOp(SInvalidOp);
    if (std::isinf(AResult) && std::isfinite(A) && std::isfinite(B)) {
        if (A == 0 || B == 0) throw EZeroDivide(SZeroDivide);
        throw EOverflow(SOverflow);
    }
    return AResult;
}

double Absolute(double X)
{
    return std::fabs(X);
}
double Cosine(double X)
{
    return std::cos(X);
}
double Exponential(double X)
{
    return std::exp(X);
}
double NaturalLog(double X)
{
    return std::log(X);
}
double DecimalLog(double X)
{
    return std::log10(X);
}
double Sine(double X)
{
    return std::sin(X);
}
double Larger(double A, double B)
{
    return A > B ? A : B;
}
double Smaller(double A, double B)
{
    return A < B ? A : B;
}
double Raise(double A, double B)
{
    return std::pow(A, B);
}

using R = TVariantRelationship;

Variant Flag(bool AValue)
{
    return Variant(static_cast<signed char>(AValue ? 1 : 0));
}

// The classes of the number automaton, in the order they are tested.
enum TNumberClass : uint8_t
{
    ncDigit,
    ncPlus,
    ncMinus,
    ncPoint,
    ncExponent,
    ncDelimiter,
    ncOther
};

constexpr int8_t NumberEnd = -1;
constexpr int8_t NumberError = -2;

// States: 0 integer part, 1 fraction, 2 after the exponent mark, 3 exponent digits.
constexpr int8_t NumberStates[4][7] = {
    {0, NumberEnd, NumberEnd, 1, 2, NumberEnd, NumberError},
    {1, NumberEnd, NumberEnd, NumberError, 2, NumberEnd, NumberError},
    {3, 3, 3, NumberError, NumberError, NumberEnd, NumberError},
    {3, NumberEnd, NumberEnd, NumberError, NumberError, NumberEnd, NumberError},
};

} // namespace

// Compiler

TZOLMathExpressionCompiler::TZOLMathExpressionCompiler(TZOLCustomExpressionFactory* AFactory,
                                                       UnicodeStringView ADelimiters,
                                                       UnicodeStringView AQuotes, UnicodeStringView ASpaces)
    : TZOLExpressionCompiler(AFactory, ADelimiters, AQuotes, ASpaces)
{
    for (const TZOLExpressionFunctionInfo* Info : *Operators()) {
        FLongestOperator = std::max(FLongestOperator, Integer(Info->Name.size()));
        if (!Info->Name.empty() && FOperatorStarts.find(Info->Name[0]) == UnicodeString::npos)
            FOperatorStarts += Info->Name[0];
    }
}

bool TZOLMathExpressionCompiler::ParseToken(const Char*& APosition, Integer& ARemaining,
                                            TZOLParserToken& AToken)
{
    if (ARemaining <= 0) return false;
    const Char C = *APosition;
    if (C >= u'0' && C <= u'9') return ParseNumber(APosition, ARemaining, AToken);
    if (FOperatorStarts.find(C) != UnicodeString::npos && IsDelimiter(C) &&
        ParseOperator(APosition, ARemaining, AToken))
        return true;
    if (!inherited::ParseToken(APosition, ARemaining, AToken)) return false;
    if (AToken.TokenType == TZOLParserToken::PlainRun) {
        TZOLExpressionFunctionInfo* Info = nullptr;
        if (Functions()->FindByName(AToken.Data, AToken.DataLength, Info))
            AToken.TokenType = TokenFunction;
        else if (Operators()->FindByName(AToken.Data, AToken.DataLength, Info))
            AToken.TokenType = TokenOperator;
        AToken.Context = Info;
    }
    return true;
}

bool TZOLMathExpressionCompiler::ParseNumber(const Char*& APosition, Integer& ARemaining,
                                             TZOLParserToken& AToken) const
{
    auto ClassOf = [this](Char C) {
        if (C >= u'0' && C <= u'9') return ncDigit;
        if (C == u'+') return ncPlus;
        if (C == u'-') return ncMinus;
        if (C == u'.') return ncPoint;
        if (C == u'E') return ncExponent;
        return IsDelimiter(C) ? ncDelimiter : ncOther;
    };
    Integer State = 0;
    Integer Length = 0;
    for (; Length < ARemaining; ++Length) {
        const int8_t Next = NumberStates[State][ClassOf(APosition[Length])];
        if (Next == NumberEnd) break;
        if (Next == NumberError)
            Error(SUnexpectedToken, TZOLParserToken(), APosition + Length, ARemaining - Length);
        State = Next;
    }
    AToken.Data = APosition;
    AToken.DataLength = Length;
    AToken.TokenType = State == 0 ? TokenInteger : TokenReal;
    APosition += Length;
    ARemaining -= Length;
    return true;
}

// The longest operator name registered for the arity the previous token calls for.
bool TZOLMathExpressionCompiler::ParseOperator(const Char*& APosition, Integer& ARemaining,
                                               TZOLParserToken& AToken) const
{
    const Integer Arity = PrevToken() == PrevOperand ? 2 : 1;
    TZOLExpressionFunctionInfo* Found = nullptr;
    Integer FoundLength = 0;
    for (Integer Length = 1; Length <= std::min(FLongestOperator, ARemaining); ++Length) {
        TZOLExpressionFunctionInfo* Info = nullptr;
        if (Operators()->FindByNameAndCount(APosition, Length, Arity, Info)) {
            Found = Info;
            FoundLength = Length;
        }
    }
    if (!Found) return false;
    AToken.Context = Found;
    AToken.Data = APosition;
    AToken.DataLength = FoundLength;
    AToken.TokenType = TokenOperator;
    APosition += FoundLength;
    ARemaining -= FoundLength;
    return true;
}

// Factory

TZOLMathExpressionFactory* TZOLMathExpressionFactory::Instance()
{
    static TZOLSharedExpressionFactory<TZOLMathExpressionFactory> Shared;
    return Shared.Get();
}

void TZOLMathExpressionFactory::AfterConstruction()
{
    inherited::AfterConstruction();
    struct TFunction
    {
        UnicodeStringView Name;
        Integer ParamCount;
        bool Fold;
        TProc Proc;
    };
    using F = TZOLMathExpressionFactory;
    static constexpr TFunction Functions[] = {
        {u"Abs", 1, true, &F::Real<Absolute>},    {u"Cos", 1, true, &F::Real<Cosine>},
        {u"Exp", 1, true, &F::Real<Exponential>}, {u"If", 3, true, &F::DoIf},
        {u"Ln", 1, true, &F::Real<NaturalLog>},   {u"Log10", 1, true, &F::Real<DecimalLog>},
        {u"LogN", 2, true, &F::DoLogN},           {u"Max", 2, true, &F::Real2<Larger>},
        {u"Min", 2, true, &F::Real2<Smaller>},    {u"Power", 2, true, &F::Real2<Raise>},
        {u"Random", 0, false, &F::DoRandom},      {u"Round", 1, true, &F::DoRound},
        {u"Sin", 1, true, &F::Real<Sine>},        {u"Trunc", 1, true, &F::DoTrunc},
    };
    for (const TFunction& Function : Functions)
        RegisterFunction(Function.Name, TZOLExpressionFunctionProc(this, Function.Proc), Function.ParamCount,
                         Function.Fold, 0);

    struct TOperator
    {
        UnicodeStringView Name;
        Integer ParamCount;
        Integer Priority;
        TProc Proc;
    };
    static constexpr TOperator Operators[] = {
        {u"*", 2, 10, &F::DoMultiply},
        {u"/", 2, 10, &F::DoDivide},
        {u"^", 2, 10, &F::Real2<Raise>},
        {u"div", 2, 10, &F::DoIntDivide},
        {u"mod", 2, 10, &F::DoModulus},
        {u"-", 1, 9, &F::DoNegate},
        {u"-", 2, 9, &F::DoSubtract},
        {u"+", 2, 9, &F::DoAdd},
        {u">", 2, 9, &F::Relation<RelGreater>},
        {u">=", 2, 9, &F::Relation<RelGreater | RelEqual>},
        {u"<", 2, 9, &F::Relation<RelLess>},
        {u"<=", 2, 9, &F::Relation<RelLess | RelEqual>},
        {u"<>", 2, 9, &F::Relation<RelLess | RelGreater | RelNotEqual>},
        {u"!=", 2, 9, &F::Relation<RelLess | RelGreater | RelNotEqual>},
        {u"=", 2, 9, &F::Relation<RelEqual>},
        {u"not", 1, 8, &F::DoNot},
        {u"!", 1, 8, &F::DoNot},
        {u"and", 2, 7, &F::DoAnd},
        {u"or", 2, 6, &F::DoOr},
        {u"xor", 2, 6, &F::DoXor},
    };
    for (const TOperator& Operator : Operators)
        RegisterOperator(Operator.Name, TZOLExpressionFunctionProc(this, Operator.Proc), Operator.ParamCount,
                         Operator.Priority);
}

TZOLExpressionCompiler* TZOLMathExpressionFactory::CreateCompiler()
{
    return TZOLMathExpressionCompiler::Create(this, TZOLExpressionCompiler::StandardDelimiters,
                                              TZOLExpressionCompiler::StandardQuotes,
                                              TZOLExpressionCompiler::StandardSpaces);
}

TVariantRelationship TZOLMathExpressionFactory::Compare(const Variant& A, const Variant& B)
{
    if (!VarIsStr(A) && !VarIsStr(B)) return VarCompareValue(A, B);
    const int Order = zoLogicalCompare(VarToStr(A), VarToStr(B), false);
    return Order < 0 ? R::vrLessThan : Order > 0 ? R::vrGreaterThan : R::vrEqual;
}

// Functions

template <double (*F)(double)>
Variant TZOLMathExpressionFactory::Real(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const double X = AParams.Evaluate(0, AContext).AsDouble();
    return Checked(F(X), X);
}

template <double (*F)(double, double)>
Variant TZOLMathExpressionFactory::Real2(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const double A = AParams.Evaluate(0, AContext).AsDouble();
    const double B = AParams.Evaluate(1, AContext).AsDouble();
    return Checked(F(A, B), A, B);
}

Variant TZOLMathExpressionFactory::DoIf(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    return AParams.Evaluate(AParams.Evaluate(0, AContext).AsBoolean() ? 1 : 2, AContext);
}

Variant TZOLMathExpressionFactory::DoLogN(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const double Base = AParams.Evaluate(0, AContext).AsDouble();
    const double Value = AParams.Evaluate(1, AContext).AsDouble();
    return Variant(Checked(std::log(Value), Value)) / Variant(Checked(std::log(Base), Base));
}

Variant TZOLMathExpressionFactory::DoRandom(TObject*, const TZOLExpressionElements&) const
{
    thread_local std::mt19937 Generator{std::random_device{}()};
    return double(Generator()) * 0x1p-32;
}

Variant TZOLMathExpressionFactory::DoRound(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    return Round(AParams.Evaluate(0, AContext).AsDouble());
}

Variant TZOLMathExpressionFactory::DoTrunc(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    return Trunc(AParams.Evaluate(0, AContext).AsDouble());
}

// Operators

Variant TZOLMathExpressionFactory::DoMultiply(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    return AParams.Evaluate(0, AContext) * AParams.Evaluate(1, AContext);
}

Variant TZOLMathExpressionFactory::DoDivide(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    return AParams.Evaluate(0, AContext) / AParams.Evaluate(1, AContext);
}

Variant TZOLMathExpressionFactory::DoIntDivide(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    return VarIntDivide(AParams.Evaluate(0, AContext), AParams.Evaluate(1, AContext));
}

Variant TZOLMathExpressionFactory::DoModulus(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    return AParams.Evaluate(0, AContext) % AParams.Evaluate(1, AContext);
}

Variant TZOLMathExpressionFactory::DoNegate(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    return -AParams.Evaluate(0, AContext);
}

Variant TZOLMathExpressionFactory::DoSubtract(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    return AParams.Evaluate(0, AContext) - AParams.Evaluate(1, AContext);
}

Variant TZOLMathExpressionFactory::DoAdd(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    return AParams.Evaluate(0, AContext) + AParams.Evaluate(1, AContext);
}

template <TZOLRelations ARelations>
Variant TZOLMathExpressionFactory::Relation(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const Variant A = AParams.Evaluate(0, AContext);
    return Flag(zoRelationIn(Compare(A, AParams.Evaluate(1, AContext)), ARelations));
}

Variant TZOLMathExpressionFactory::DoNot(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const Variant Value = AParams.Evaluate(0, AContext);
    if (VarIsStr(Value)) return VarToStr(Value).empty();
    return Flag(Value.AsInteger() == 0);
}

Variant TZOLMathExpressionFactory::DoAnd(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    const Integer A = AParams.Evaluate(0, AContext).AsInteger();
    if (A == 0) return Variant(static_cast<unsigned char>(0));
    return A & AParams.Evaluate(1, AContext).AsInteger();
}

Variant TZOLMathExpressionFactory::DoOr(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    return AParams.Evaluate(0, AContext).AsInteger() | AParams.Evaluate(1, AContext).AsInteger();
}

Variant TZOLMathExpressionFactory::DoXor(TObject* AContext, const TZOLExpressionElements& AParams) const
{
    return AParams.Evaluate(0, AContext).AsInteger() ^ AParams.Evaluate(1, AContext).AsInteger();
}
