/*
 * Supplies the behaviour of a math expression language: the functions behind its operators and
 * named functions, the tokenizer for its text, and the table that registers both. The factory
 * loads the table into its registry; the compiler reads those operator and function names back to
 * recognise tokens, and nodes look up their operation in the same table through OperationOf.
 * Evaluation has two routes, one over Variants and one over plain Doubles, and the Double route
 * must give the same values and errors as the Variant one. Trees of Double arithmetic can further
 * be flattened by TZOLMathProgram into postfix steps that Run executes with a small local stack.
 */
#include "ZOL.Expressions.Math.h"

#include "RTL.Math.h"
#include "ZOL.Utils.Strings.h"

#include <cmath>
#include <functional>
#include <random>

RTL_DEFINE_CLASS(TZOLMathFunctionElement);
RTL_DEFINE_CLASS(TZOLMathOperatorElement);
RTL_REGISTER_CLASS(TZOLMathExpressionCompiler);
RTL_REGISTER_CLASS(TZOLMathExpressionFactory);

namespace {

constexpr const char16_t* SUnexpectedToken = u"Syntax Error: unexpected token";

// The platform raises where the processor reports an invalid operation, a division by zero or an overflow.
double Checked(double AResult, double A, double B = 1)
{
    // A NaN that came in as an argument passes through; only a NaN produced from ordinary numbers
    // raises, as Ln(-1) does.
    if (std::isnan(AResult) && !std::isnan(A) && !std::isnan(B)) throw EInvalidOp(SInvalidOp);
    if (std::isinf(AResult) && std::isfinite(A) && std::isfinite(B)) {
        // An infinity from finite arguments is a pole when an argument is 0, otherwise a result
        // too large. Ln(0) and Power(0, -1) raise EZeroDivide, while Exp(1000) raises EOverflow. B
        // defaults to 1 so that a function of one argument is judged by A alone.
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
    // A comparison with NaN is false, so B is returned whenever either argument is NaN.
    return A > B ? A : B;
}
double Smaller(double A, double B)
{
    return A < B ? A : B;
}
// A square, the most frequent power, is the product: the exact square rounded once.
double Raise(double A, double B)
{
    return B == 2 ? A * A : std::pow(A, B);
}

using R = TVariantRelationship;

// Every relation but equal.
constexpr TZOLRelations RelNotEqualOrOrdered = RelLess | RelGreater | RelNotEqual;

// ---- The operations ----
//
// Each procedure of the factory is one of these functions, which a node calls directly. Arguments are
// evaluated left to right and only when needed, as by the procedures.

using TArgs = const TZOLExpressionElements&;

// The value of an argument; a constant's is read in place.
Variant Arg(TArgs AParams, Integer AIndex, TObject* AContext)
{
    const TZOLExpressionElement* Element = AParams.Items(AIndex);
    if (const Variant* Value = Element->ConstantValue()) return *Value;
    return Element->Evaluate(AContext);
}

// An argument converted to Double, without a Variant for a constant or a Real element.
double RealArg(TArgs AParams, Integer AIndex, TObject* AContext)
{
    const TZOLExpressionElement* Element = AParams.Items(AIndex);
    if (const Variant* Value = Element->ConstantValue()) return Value->AsDouble();
    return Element->IsReal() ? Element->EvaluateReal(AContext) : Element->Evaluate(AContext).AsDouble();
}

Integer IntegerArg(TArgs AParams, Integer AIndex, TObject* AContext)
{
    return Arg(AParams, AIndex, AContext).AsInteger();
}

// The value of an operation whose value is a Double.
template <TZOLMathOperation::TEvaluateReal F> Variant ViaReal(TArgs AParams, TObject* AContext)
{
    // The Double converts to a Variant on return, so the Variant form of an operation cannot
    // differ from its Double form F.
    return F(AParams, AContext);
}

template <double (*F)(double)> double Real1(TArgs AParams, TObject* AContext)
{
    const double X = RealArg(AParams, 0, AContext);
    return Checked(F(X), X);
}

template <double (*F)(double, double)> double Real2(TArgs AParams, TObject* AContext)
{
    // Separate locals fix the left to right evaluation, since C++ leaves the order of arguments
    // within one call open.
    const double A = RealArg(AParams, 0, AContext);
    const double B = RealArg(AParams, 1, AContext);
    return Checked(F(A, B), A, B);
}

// The arithmetic operators: as variants, or on Doubles when both arguments are Real (a result that is not
// a finite number is left to the variants, which raise as the platform does).
template <class TOp> Variant Arithmetic(TArgs AParams, TObject* AContext)
{
    constexpr TOp Op;
    const TZOLExpressionElement* Left = AParams.Items(0);
    const TZOLExpressionElement* Right = AParams.Items(1);
    // IsReal promises a Double value. Other arguments must stay variants, because the type of the
    // result depends on theirs.
    if (Left->IsReal() && Right->IsReal()) {
        const double X = Left->EvaluateReal(AContext);
        const double Y = Right->EvaluateReal(AContext);
        const double Result = Op(X, Y);
        // Infinity or NaN is computed a second time from the values already read, so the arguments
        // are not evaluated twice.
        return std::isfinite(Result) ? Variant(Result) : Op(Variant(X), Variant(Y));
    }
    const Variant X = Arg(AParams, 0, AContext);
    return Op(X, Arg(AParams, 1, AContext));
}

// Real, or a constant number (with AIntegers, an integer as well).
bool IsRealOperand(const TZOLExpressionElement* AElement, bool AIntegers)
{
    if (AElement->IsReal()) return true;
    const auto* Constant = dynamic_cast<const TZOLExpressionElementConstant*>(AElement);
    // Arithmetic accepts integer constants because a Real on the other side makes the result a
    // Double anyway. If passes false, because there the constant itself may be the result and must
    // keep its integer type.
    return Constant && Constant->IsNumber() && (AIntegers || VarType(Constant->Value()) == varDouble);
}

// The arithmetic of Arithmetic once a Real argument meets a Real or a number: the variants would compute
// the same Double from the arguments' values, and raise where it is not finite.
// Out of line: the variants are reached only for a result that is not finite.
template <class TOp> [[gnu::noinline]] double RealByVariants(double X, double Y)
{
    return TOp()(Variant(X), Variant(Y)).AsDouble();
}

template <class TOp> inline double RealOperation(double X, double Y)
{
    // The finite test comes after the operation, so the usual case costs one Double operation and
    // one check. X / 0 gives infinity or NaN here and goes on to RealByVariants.
    const double Result = TOp()(X, Y);
    if (std::isfinite(Result)) [[likely]]
        return Result;
    return RealByVariants<TOp>(X, Y);
}

template <class TOp> double RealArithmetic(TArgs AParams, TObject* AContext)
{
    // Calls EvaluateReal without testing IsReal: it may be used only on arguments that
    // ArithmeticForm has accepted. X is read first to keep the left to right order.
    const double X = AParams.Items(0)->EvaluateReal(AContext);
    return RealOperation<TOp>(X, AParams.Items(1)->EvaluateReal(AContext));
}

template <class TOp> TZOLMathOperation::TEvaluateReal ArithmeticForm(TArgs AParams)
{
    const TZOLExpressionElement* Left = AParams.Items(0);
    const TZOLExpressionElement* Right = AParams.Items(1);
    // Two constants are refused because 1 + 2 must remain an integer, which the Double form would
    // turn into 3.0. With one operand varying, that operand passes IsRealOperand by being Real, so
    // the result is a Double whatever number the other one is.
    const bool OneVaries = !Left->ConstantValue() || !Right->ConstantValue();
    return OneVaries && IsRealOperand(Left, true) && IsRealOperand(Right, true) ? &RealArithmetic<TOp>
                                                                                 : nullptr;
}

Variant IntDivide(TArgs AParams, TObject* AContext)
{
    // The left value is held in a local so that it is evaluated, and can raise, before the right
    // one.
    const Variant X = Arg(AParams, 0, AContext);
    return VarIntDivide(X, Arg(AParams, 1, AContext));
}

Variant Modulus(TArgs AParams, TObject* AContext)
{
    const Variant X = Arg(AParams, 0, AContext);
    return X % Arg(AParams, 1, AContext);
}

Variant Negate(TArgs AParams, TObject* AContext)
{
    return -Arg(AParams, 0, AContext);
}

Variant Flag(bool AValue)
{
    // Signed char makes the Variant a ShortInt, so a comparison yields a number that can be used
    // in further arithmetic.
    return Variant(static_cast<signed char>(AValue ? 1 : 0));
}

template <TZOLRelations ARelations> Variant Relation(TArgs AParams, TObject* AContext)
{
    const TZOLExpressionElement* Left = AParams.Items(0);
    const TZOLExpressionElement* Right = AParams.Items(1);
    if (Left->IsReal() && Right->IsReal()) {
        const double X = Left->EvaluateReal(AContext);
        const double Y = Right->EvaluateReal(AContext);
        // Ordinary numbers are ordered here without building variants. NaN has no order, so it is
        // left to Compare, which decides the relation as for any two variants.
        if (!std::isnan(X) && !std::isnan(Y)) {
            // For 2 <= 3, Order is vrLessThan; ARelations holds RelLess and RelEqual, so the bit
            // is found and the result is 1.
            const R Order = X < Y ? R::vrLessThan : X > Y ? R::vrGreaterThan : R::vrEqual;
            return Flag(zoRelationIn(Order, ARelations));
        }
        return Flag(zoRelationIn(TZOLMathExpressionFactory::Compare(X, Y), ARelations));
    }
    const Variant A = Arg(AParams, 0, AContext);
    return Flag(zoRelationIn(TZOLMathExpressionFactory::Compare(A, Arg(AParams, 1, AContext)), ARelations));
}

Variant Not(TArgs AParams, TObject* AContext)
{
    const Variant Value = Arg(AParams, 0, AContext);
    // A string is judged by its length and gives a Boolean variant: not '' is true, not '0' is
    // false. Anything else is converted to an integer and gives the ShortInt 1 or 0.
    if (VarIsStr(Value)) return VarToStr(Value).empty();
    return Flag(Value.AsInteger() == 0);
}

Variant And(TArgs AParams, TObject* AContext)
{
    const Integer A = IntegerArg(AParams, 0, AContext);
    // The second operand is not evaluated here, so its errors and side effects do not occur. This
    // zero is a Byte variant, while the bitwise result below is an Integer: 6 and 3 gives 2.
    if (A == 0) return Variant(static_cast<unsigned char>(0));
    return A & IntegerArg(AParams, 1, AContext);
}

Variant Or(TArgs AParams, TObject* AContext)
{
    // Both operands are evaluated even when the first already has every bit set, unlike in And. 6
    // or 3 gives 7.
    const Integer A = IntegerArg(AParams, 0, AContext);
    return A | IntegerArg(AParams, 1, AContext);
}

Variant Xor(TArgs AParams, TObject* AContext)
{
    const Integer A = IntegerArg(AParams, 0, AContext);
    return A ^ IntegerArg(AParams, 1, AContext);
}

Variant If(TArgs AParams, TObject* AContext)
{
    // Only the chosen branch is evaluated, so If(X <> 0, 1 / X, 0) does not divide when X is 0.
    // The inner Arg picks index 1 or 2 from the condition at index 0.
    return Arg(AParams, Arg(AParams, 0, AContext).AsBoolean() ? 1 : 2, AContext);
}

double RealIf(TArgs AParams, TObject* AContext)
{
    return RealArg(AParams, Arg(AParams, 0, AContext).AsBoolean() ? 1 : 2, AContext);
}

// Both choices are Doubles.
TZOLMathOperation::TEvaluateReal IfForm(TArgs AParams)
{
    // Integer constants are refused: If(C, 1, 2.5) must return the integer 1 when C holds, not
    // 1.0.
    return IsRealOperand(AParams.Items(1), false) && IsRealOperand(AParams.Items(2), false) ? &RealIf : nullptr;
}

double LogN(TArgs AParams, TObject* AContext)
{
    // The base is the first argument: LogN(2, 8) is ln 8 / ln 2, which is 3 up to rounding.
    const double Base = RealArg(AParams, 0, AContext);
    const double Value = RealArg(AParams, 1, AContext);
    // Each logarithm is checked on its own, so a zero or negative argument raises before the
    // division. The division is done on variants so that a base of 1, whose logarithm is 0, raises
    // the variant's error instead of giving infinity.
    return (Variant(Checked(std::log(Value), Value)) / Variant(Checked(std::log(Base), Base))).AsDouble();
}

Variant Random(TArgs, TObject*)
{
    // Each thread has its own generator, seeded on that thread's first call, so no lock is needed.
    // The 32-bit output times 2^-32 lies from 0 up to but not including 1.
    thread_local std::mt19937 Generator{std::random_device{}()};
    return double(Generator()) * 0x1p-32;
}

Variant RoundArg(TArgs AParams, TObject* AContext)
{
    return Round(RealArg(AParams, 0, AContext));
}

Variant TruncArg(TArgs AParams, TObject* AContext)
{
    return Trunc(RealArg(AParams, 0, AContext));
}

// The classes of the number automaton, in the order they are tested.
enum TNumberClass : uint8_t
{
    // The values are column indexes into NumberStates, so a change of order or a new class must be
    // made in the table's rows as well.
    ncDigit,
    ncPlus,
    ncMinus,
    ncPoint,
    ncExponent,
    ncDelimiter,
    ncOther
};

// The character does not belong to the number and is left for the next token.
constexpr int8_t NumberEnd = -1;
// The character can neither continue the number nor end it. Both marks are negative so that they
// cannot be mistaken for a state.
constexpr int8_t NumberError = -2;

// States: 0 integer part, 1 fraction, 2 after the exponent mark, 3 exponent digits.
constexpr int8_t NumberStates[4][7] = {
    {0, NumberEnd, NumberEnd, 1, 2, NumberEnd, NumberError},
    {1, NumberEnd, NumberEnd, NumberError, 2, NumberEnd, NumberError},
    {3, 3, 3, NumberError, NumberError, NumberEnd, NumberError},
    {3, NumberEnd, NumberEnd, NumberError, NumberError, NumberEnd, NumberError},
};

} // namespace

// Programs

namespace {

// The two node classes come from different instantiations of TZOLMathElement and so share no base
// that offers Operation; hence the two casts. The result is null for a node of another class and
// otherwise points into the node, so it lives no longer than the node.
const TZOLMathOperation* MathOperationOf(const TZOLExpressionElement& AElement)
{
    if (const auto* Function = dynamic_cast<const TZOLMathFunctionElement*>(&AElement))
        return &Function->Operation();
    if (const auto* Operator = dynamic_cast<const TZOLMathOperatorElement*>(&AElement))
        return &Operator->Operation();
    return nullptr;
}

} // namespace

bool TZOLMathProgram::Build(const TZOLExpressionElement& ARoot)
{
    FSteps.clear();
    FDepth = 0;
    if (Add(ARoot)) return true;
    // Add may have pushed steps before it failed. They must go, because a node runs its program
    // whenever IsEmpty is false.
    FSteps.clear();
    return false;
}

bool TZOLMathProgram::Push(TStep AStep)
{
    // Tracks how many values Run will hold at this point. The test relies on the order of TOp: the
    // kinds before Stack push a value, Stack turns two into one, and those after it replace the
    // top. Run does not check its bounds, so this limit is what keeps it within MaxStack.
    if (AStep.Op == TOp::Stack)
        --FDepth;
    else if (AStep.Op < TOp::Stack && ++FDepth > MaxStack)
        return false;
    FSteps.push_back(AStep);
    return true;
}

TZOLMathProgram::TStep TZOLMathProgram::ValueStep(const TZOLExpressionElement& AElement)
{
    TStep Step{};
    Step.Op = TOp::Node;
    Step.Node = &AElement;
    // A number is converted to Double once, while building. Constants need no context, hence the
    // nil passed to EvaluateReal.
    if (const auto* Constant = dynamic_cast<const TZOLExpressionElementConstant*>(&AElement);
        Constant && Constant->IsNumber()) {
        Step.Op = TOp::Number;
        Step.Number = Constant->EvaluateReal(nullptr);
    } else if (const TZOLMathOperation* Operation = MathOperationOf(AElement); Operation && !*Operation) {
        // A math node without an operation is not one of the factory's procedures; if its info has
        // a slot, the program can read the field directly. Without a slot the step stays a Node.
        const TZOLExpressionFunctionInfo* Info = static_cast<const TZOLExpressionElementFunction&>(AElement).Info();
        if (Info->Slot) {
            Step.Op = TOp::Field;
            Step.Field = Info;
        }
    }
    return Step;
}

bool TZOLMathProgram::Add(const TZOLExpressionElement& AElement)
{
    TStep Step = ValueStep(AElement);
    if (Step.Op != TOp::Node) return Push(Step);
    // One value that is not known to be a Double makes the whole build fail, and the nodes then
    // compute as they did before.
    if (!AElement.IsReal()) return false;
    const TZOLMathOperation* Operation = MathOperationOf(AElement);
    // A Real node outside the four operations, such as Sin, becomes a single step that calls its
    // EvaluateReal. The steps keep plain pointers, so the nodes must outlive the program.
    if (!Operation || Operation->Code == TZOLMathOperation::TCode::None) return Push(Step);
    const TZOLExpressionElements& Params = static_cast<const TZOLExpressionElementFunction&>(AElement).Params();
    // Operands are added left first, which keeps the evaluation order of the nodes. With fields A,
    // B and C, (A + 2) * (B - C) becomes: Field A, WithNumber + 2, Field B, WithField - C, Stack
    // *.
    if (!Add(*Params.Items(0))) return false;
    // A number or field on the right is merged into the operation and takes no stack place. A
    // chain such as A + B + C + D therefore stays at depth 1 however long it is, while nesting on
    // the right adds a level each time.
    Step = ValueStep(*Params.Items(1));
    if (Step.Op == TOp::Number)
        Step.Op = TOp::WithNumber;
    else if (Step.Op == TOp::Field)
        Step.Op = TOp::WithField;
    else if (Add(*Params.Items(1)))
        Step.Op = TOp::Stack;
    else
        return false;
    Step.Code = Operation->Code;
    return Push(Step);
}

namespace {

// RealOperation is used for each code so that a result that is not finite raises here just as it
// does in the nodes.
inline double Compute(TZOLMathOperation::TCode ACode, double X, double Y)
{
    using TCode = TZOLMathOperation::TCode;
    switch (ACode) {
    case TCode::Add:
        return RealOperation<std::plus<>>(X, Y);
    case TCode::Subtract:
        return RealOperation<std::minus<>>(X, Y);
    case TCode::Multiply:
        return RealOperation<std::multiplies<>>(X, Y);
    case TCode::Divide:
        return RealOperation<std::divides<>>(X, Y);
    // Add puts no operation step into the program with this code, since such nodes become Node
    // steps; the case completes the switch.
    case TCode::None:
        break;
    }
    return X;
}

} // namespace

double TZOLMathProgram::Run(TObject* AContext) const
{
    // The top of the stack stays in Top; Stack holds the values below it.
    double Stack[MaxStack];
    // Equals the number of values pushed and not yet combined, matching FDepth in Push.
    Integer Below = 0;
    double Top = 0;
    for (const TStep& Step : FSteps) {
        switch (Step.Op) {
        case TOp::Number:
            // The first push saves the initial 0 of Top, a filler that is never used as an
            // operand. That is why MaxStack values need MaxStack places although one of them is in
            // Top.
            Stack[Below++] = Top;
            Top = Step.Number;
            break;
        case TOp::Field:
            Stack[Below++] = Top;
            Top = Step.Field->ReadRealSlot(AContext);
            break;
        case TOp::Node:
            Stack[Below++] = Top;
            // The node may run a program of its own; this is harmless to the values here because
            // Stack is local to each call.
            Top = Step.Node->EvaluateReal(AContext);
            break;
        case TOp::Stack:
            // The saved value is the left operand, which matters for - and /. With A = 1, B = 7
            // and C = 3, (A + 2) * (B - C) saves 3, brings Top to 4 and combines them here to 12.
            Top = Compute(Step.Code, Stack[--Below], Top);
            break;
        case TOp::WithNumber:
            Top = Compute(Step.Code, Top, Step.Number);
            break;
        case TOp::WithField:
            Top = Compute(Step.Code, Top, Step.Field->ReadRealSlot(AContext));
            break;
        }
    }
    return Top;
}

// Compiler

TZOLMathExpressionCompiler::TZOLMathExpressionCompiler(TZOLCustomExpressionFactory* AFactory,
                                                       UnicodeStringView ADelimiters,
                                                       UnicodeStringView AQuotes, UnicodeStringView ASpaces)
    : TZOLExpressionCompiler(AFactory, ADelimiters, AQuotes, ASpaces)
{
    FFunctionElementClass = ClassOf<TZOLMathFunctionElement>();
    FOperatorElementClass = ClassOf<TZOLMathOperatorElement>();
    for (const TZOLExpressionFunctionInfo* Info : *Operators()) {
        FLongestOperator = std::max(FLongestOperator, Integer(Info->Name.size()));
        // Each first character is kept once, so that ParseToken can pass over most characters
        // without a lookup. Word operators such as div add their letter too.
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
    // IsDelimiter keeps word operators out of this branch: they are matched below as whole words,
    // so a name like order is not cut after or. When no operator fits, nothing has been consumed
    // and the base gets its turn.
    if (FOperatorStarts.find(C) != UnicodeString::npos && IsDelimiter(C) &&
        ParseOperator(APosition, ARemaining, AToken))
        return true;
    if (!inherited::ParseToken(APosition, ARemaining, AToken)) return false;
    if (AToken.TokenType == TZOLParserToken::PlainRun) {
        TZOLExpressionFunctionInfo* Info = nullptr;
        // Functions are looked up before operators, so a function wins if a word names both. A
        // word that names neither keeps its PlainRun type.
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
    // The signs, the point and E are tested before IsDelimiter, because a sign right after the
    // exponent mark belongs to the number even though it may also delimit. A small e is not an
    // exponent mark.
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
        // For 1.5E+3 the states run 0, 1, 1, 2, 3, 3. In 1-2 the minus meets state 0 and ends the
        // number, while in 1E-2 it meets state 2 and is taken in. A second point, as in 1.2.3, is
        // an error.
        const int8_t Next = NumberStates[State][ClassOf(APosition[Length])];
        if (Next == NumberEnd) break;
        // The loop counts on Error not returning: State would otherwise become negative and index
        // outside the table.
        if (Next == NumberError)
            Error(SUnexpectedToken, TZOLParserToken(), APosition + Length, ARemaining - Length);
        State = Next;
    }
    AToken.Data = APosition;
    AToken.DataLength = Length;
    // State 0 means digits only. An exponent makes the number Real even without a point, so 2E3 is
    // a Real.
    AToken.TokenType = State == 0 ? TokenInteger : TokenReal;
    APosition += Length;
    ARemaining -= Length;
    return true;
}

// The longest operator name registered for the arity the previous token calls for.
bool TZOLMathExpressionCompiler::ParseOperator(const Char*& APosition, Integer& ARemaining,
                                               TZOLParserToken& AToken) const
{
    // Tells the two minus signs apart: in 2 - 3 the previous token is an operand and the binary
    // one is sought, in 2 * -3 it is an operator and the unary one is.
    const Integer Arity = PrevToken() == PrevOperand ? 2 : 1;
    TZOLExpressionFunctionInfo* Found = nullptr;
    Integer FoundLength = 0;
    // Goes through all lengths instead of stopping at a miss, since a longer name may exist where
    // its beginning does not: after an operand, ! is not found for two arguments, but != is. Later
    // finds replace earlier ones, so <= wins over <.
    for (Integer Length = 1; Length <= std::min(FLongestOperator, ARemaining); ++Length) {
        TZOLExpressionFunctionInfo* Info = nullptr;
        if (Operators()->FindByNameAndCount(APosition, Length, Arity, Info)) {
            Found = Info;
            FoundLength = Length;
        }
    }
    // APosition, ARemaining and AToken are still untouched here, which lets ParseToken go on with
    // the base.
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

// The functions, then the operators, in the order of registration; a function has no priority.
struct TZOLMathExpressionFactory::TRegistration
{
    UnicodeStringView Name;
    Integer ParamCount;
    bool Fold;
    Integer Priority;
    // Proc is what gets registered, and Operation is what a node computes with. Entry derives both
    // from the same function, so that the two cannot give different results.
    TProc Proc;
    TZOLMathOperation Operation;
};

template <TZOLMathOperation::TEvaluate E, TZOLMathOperation::TEvaluateReal R, TZOLMathOperation::TRealForm F,
          TZOLMathOperation::TCode C>
constexpr TZOLMathExpressionFactory::TRegistration
TZOLMathExpressionFactory::Entry(UnicodeStringView AName, Integer AParamCount, bool AFold, Integer APriority)
{
    return {AName, AParamCount, AFold, APriority, &TZOLMathExpressionFactory::Call<E>, {E, R, F, C}};
}

template <TZOLMathOperation::TEvaluateReal R>
constexpr TZOLMathExpressionFactory::TRegistration
TZOLMathExpressionFactory::RealEntry(UnicodeStringView AName, Integer AParamCount, Integer APriority)
{
    // R serves twice: directly as the Double form and, wrapped in ViaReal, as the Variant form.
    // Folding is always allowed, so a function that must be evaluated anew each time cannot be
    // entered this way.
    return Entry<&ViaReal<R>, R>(AName, AParamCount, true, APriority);
}

namespace {

// Negative, so it cannot be confused with the priority of an operator in the table.
constexpr Integer Function = -1;
using TCode = TZOLMathOperation::TCode;

} // namespace

// The operations * / - + have a form chosen after folding, because their result type depends on
// the operands, and a code that programs compute themselves. The ^ operator always gives a Double
// and has no code, so it enters a program as a Node step. Random alone forbids folding, which
// would freeze one number into the expression. The minus is entered once for each arity.
const TZOLMathExpressionFactory::TRegistration TZOLMathExpressionFactory::Registrations[] = {
    RealEntry<&Real1<Absolute>>(u"Abs", 1, Function),
    RealEntry<&Real1<Cosine>>(u"Cos", 1, Function),
    RealEntry<&Real1<Exponential>>(u"Exp", 1, Function),
    Entry<&If, nullptr, &IfForm>(u"If", 3, true, Function),
    RealEntry<&Real1<NaturalLog>>(u"Ln", 1, Function),
    RealEntry<&Real1<DecimalLog>>(u"Log10", 1, Function),
    RealEntry<&LogN>(u"LogN", 2, Function),
    RealEntry<&Real2<Larger>>(u"Max", 2, Function),
    RealEntry<&Real2<Smaller>>(u"Min", 2, Function),
    RealEntry<&Real2<Raise>>(u"Power", 2, Function),
    Entry<&Random>(u"Random", 0, false, Function),
    Entry<&RoundArg>(u"Round", 1, true, Function),
    RealEntry<&Real1<Sine>>(u"Sin", 1, Function),
    Entry<&TruncArg>(u"Trunc", 1, true, Function),
    Entry<&Arithmetic<std::multiplies<>>, nullptr, &ArithmeticForm<std::multiplies<>>, TCode::Multiply>(u"*", 2, true, 10),
    Entry<&Arithmetic<std::divides<>>, nullptr, &ArithmeticForm<std::divides<>>, TCode::Divide>(u"/", 2, true, 10),
    RealEntry<&Real2<Raise>>(u"^", 2, 10),
    Entry<&IntDivide>(u"div", 2, true, 10),
    Entry<&Modulus>(u"mod", 2, true, 10),
    Entry<&Negate>(u"-", 1, true, 9),
    Entry<&Arithmetic<std::minus<>>, nullptr, &ArithmeticForm<std::minus<>>, TCode::Subtract>(u"-", 2, true, 9),
    Entry<&Arithmetic<std::plus<>>, nullptr, &ArithmeticForm<std::plus<>>, TCode::Add>(u"+", 2, true, 9),
    Entry<&Relation<RelGreater>>(u">", 2, true, 9),
    Entry<&Relation<RelGreater | RelEqual>>(u">=", 2, true, 9),
    Entry<&Relation<RelLess>>(u"<", 2, true, 9),
    Entry<&Relation<RelLess | RelEqual>>(u"<=", 2, true, 9),
    Entry<&Relation<RelNotEqualOrOrdered>>(u"<>", 2, true, 9),
    Entry<&Relation<RelNotEqualOrOrdered>>(u"!=", 2, true, 9),
    Entry<&Relation<RelEqual>>(u"=", 2, true, 9),
    Entry<&Not>(u"not", 1, true, 8),
    Entry<&Not>(u"!", 1, true, 8),
    Entry<&And>(u"and", 2, true, 7),
    Entry<&Or>(u"or", 2, true, 6),
    Entry<&Xor>(u"xor", 2, true, 6),
};

void TZOLMathExpressionFactory::AfterConstruction()
{
    inherited::AfterConstruction();
    for (const TRegistration& Entry : Registrations) {
        const TZOLExpressionFunctionProc Proc(this, Entry.Proc);
        // Fold is passed on for functions only; the operator entries carry it without effect here.
        if (Entry.Priority == Function)
            RegisterFunction(Entry.Name, Proc, Entry.ParamCount, Entry.Fold, 0);
        else
            RegisterOperator(Entry.Name, Proc, Entry.ParamCount, Entry.Priority);
    }
}

TZOLMathOperation TZOLMathExpressionFactory::OperationOf(const TZOLExpressionFunctionInfo& AInfo)
{
    // The code of a procedure names it whatever the factory it is bound to: none reads the factory.
    for (const TRegistration& Entry : Registrations)
        if (AInfo.Proc.Code() ==
            TZOLExpressionFunctionProc(static_cast<TZOLMathExpressionFactory*>(nullptr), Entry.Proc).Code())
            return Entry.Operation;
    // An empty operation makes the node read its slot or call its procedure instead.
    return {};
}

TZOLExpressionCompiler* TZOLMathExpressionFactory::CreateCompiler()
{
    return TZOLMathExpressionCompiler::Create(this, TZOLExpressionCompiler::StandardDelimiters,
                                              TZOLExpressionCompiler::StandardQuotes,
                                              TZOLExpressionCompiler::StandardSpaces);
}

TVariantRelationship TZOLMathExpressionFactory::Compare(const Variant& A, const Variant& B)
{
    // One string is enough to compare both as text, so 1 = '1' holds because the number becomes
    // '1' first.
    if (!VarIsStr(A) && !VarIsStr(B)) return VarCompareValue(A, B);
    const int Order = zoLogicalCompare(VarToStr(A), VarToStr(B), false);
    return Order < 0 ? R::vrLessThan : Order > 0 ? R::vrGreaterThan : R::vrEqual;
}
