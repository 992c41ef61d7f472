/*
 * Runs the statements of a parsed script as a tree. Execute enters a statement from outside and
 * counts its nesting, while ExecuteNested runs a child, charges the run budget and gives errors a
 * source position before they travel on. Break, continue and exit are not exceptions but flags on
 * the shared TfsScript: a statement list stops when one is set, and loops decide through
 * LoopRoundEnds whether to go round again. Assignments have shortcuts for integers and for string
 * appends, and fall back on Variant arithmetic when a shortcut does not apply.
 */
#include "Script.Statements.h"

#include "Script.Designators.h"
#include "Script.Engine.h"
#include "Script.Errors.h"
#include "Script.Expressions.h"

RTL_DEFINE_CLASS(TfsStatement);
RTL_DEFINE_CLASS(TfsAssignmentStmt);
RTL_DEFINE_CLASS(TfsAppendStmt);
RTL_DEFINE_CLASS(TfsAssignPlusStmt);
RTL_DEFINE_CLASS(TfsAssignMinusStmt);
RTL_DEFINE_CLASS(TfsAssignMulStmt);
RTL_DEFINE_CLASS(TfsAssignDivStmt);
RTL_DEFINE_CLASS(TfsCallStmt);
RTL_DEFINE_CLASS(TfsIfStmt);
RTL_DEFINE_CLASS(TfsCaseSelector);
RTL_DEFINE_CLASS(TfsCaseStmt);
RTL_DEFINE_CLASS(TfsRepeatStmt);
RTL_DEFINE_CLASS(TfsWhileStmt);
RTL_DEFINE_CLASS(TfsForStmt);
RTL_DEFINE_CLASS(TfsTryStmt);
RTL_DEFINE_CLASS(TfsBreakStmt);
RTL_DEFINE_CLASS(TfsContinueStmt);
RTL_DEFINE_CLASS(TfsExitStmt);
RTL_DEFINE_CLASS(TfsWithStmt);

namespace {

// Every loop clears the break flag when it ends, however it ends.
class TLoopScope
{
public:
    explicit TLoopScope(TfsScript* AProgram) : FProgram(AProgram) {}
    // As a destructor this also runs when an exception leaves the loop. A break flag left set
    // would stop the list around the loop as well.
    ~TLoopScope() { FProgram->FBreakCalled = false; }
    TLoopScope(const TLoopScope&) = delete;
    TLoopScope& operator=(const TLoopScope&) = delete;

private:
    TfsScript* FProgram;
};

[[nodiscard]] bool IsTrue(TfsCustomExpression* ACondition)
{
    return ACondition->IsTrue();
}

} // namespace

// ---- TfsStatement ----

TfsStatement::TfsStatement(TfsScript* AProgram, const UnicodeString& ASourcePos)
    : FProgram(AProgram), FSourcePos(ASourcePos)
{}

void TfsStatement::Execute()
{
    TfsRunBudget::EnterStatement();
    // The guard is created only after EnterStatement has returned, so the two calls stay paired:
    // if entering throws, LeaveStatement is not called.
    struct TLeave
    {
        ~TLeave() { TfsRunBudget::LeaveStatement(); }
    } Leave;
    ExecuteNested();
}

void TfsStatement::ExecuteNested()
{
    try {
        // Step is inside the try, so an error it raises gets this statement's position too.
        TfsRunBudget::Step();
        Run();
    } catch (...) {
        RaiseHere();
    }
}

// Must be called from within a catch block, because it rethrows the current exception to sort it
// by type. The innermost statement sets the position; outer ones meet an error that already has
// one and pass it on. Exceptions not derived from Exception match no handler here and go through
// unchanged.
void TfsStatement::RaiseHere() const
{
    try {
        throw;
    } catch (const ERaraVozavaLimitError& E) {
        if (E.HasPosition()) throw;
        throw ERaraVozavaLimitError(FSourcePos, E.ErrorMessage());
    } catch (const EOSError&) {
        throw;
    } catch (const ERaraVozavaRunTimeError&) {
        throw;
    } catch (const Exception& E) {
        throw ERaraVozavaRunTimeError(FSourcePos, E.Message());
    }
}

// Inline: the loops and branches run their children through it.
inline void TfsStatement::RunChildren()
{
    // A lone child ends the list however it ends.
    if (Count() == 1) {
        Statement(0)->ExecuteNested();
        return;
    }
    for (Integer I = 0; I < Count(); ++I) {
        Statement(I)->ExecuteNested();
        // The flags stay set so that the enclosing lists stop too, up to the loop concerned.
        if (FProgram->FBreakCalled || FProgram->FContinueCalled || FProgram->FExitCalled) break;
    }
}

void TfsStatement::Run()
{
    RunChildren();
}

// Runs the list without a try of its own, so an error raised directly here gets the position of
// the statement that called it.
void TfsStatement::ExecuteList()
{
    TfsRunBudget::Step();
    RunChildren();
}

bool TfsStatement::LoopRoundEnds() const
{
    if (FProgram->FBreakCalled || FProgram->FExitCalled) return true;
    // Without this reset, the next round would stop after its first statement in a list of
    // several.
    FProgram->FContinueCalled = false;
    return false;
}

// ---- Assignments ----

TfsAssignmentStmt::~TfsAssignmentStmt()
{
    // FVar and FExpr are obtained from these two objects in Optimize and are not deleted
    // separately.
    delete FDesignator;
    delete FExpression;
}

// Must come before Run, which uses the FVar and FExpr set here.
void TfsAssignmentStmt::Optimize()
{
    FVar = FDesignator->Target();
    // The exact class is compared, so descendants of TfsVariable, like read-only variables, keep
    // going through SetValue.
    FIntegerTarget = FVar->ClassType() == TfsVariable::StaticClass() && FVar->FTyp == TfsVarType::fvtInt &&
                     !FVar->FIsReadOnly;
    FExpr = FExpression->ValueItem();
}

void TfsAssignmentStmt::Run()
{
    // The cast of an Integer variable keeps a varInteger as it is.
    if (!FIntegerTarget) {
        FVar->SetValue(FExpr->GetValue());
        return;
    }
    if (Integer Value; FExpression->TryInteger(Value)) {
        FVar->StoreValue(Variant(Value));
        return;
    }
    // Reached when TryInteger has declined; the expression is then evaluated through GetValue, so
    // a failed try must leave no effects behind.
    const Variant Value = FExpr->GetValue();
    if (VarType(Value) == varInteger)
        FVar->StoreValue(Value);
    else
        FVar->SetValue(Value);
}

namespace {

// Marks an append in progress on a string variable for as long as its parts are evaluated.
class TAppendScope
{
public:
    TAppendScope(TfsStringVariable* AText, TfsStringVariable::TAppendMark& AMark) : FText(AText)
    {
        // The marks form a stack linked through Outer, since a part may itself run an append to
        // the same variable. Scopes must therefore end in reverse order, and each mark must
        // outlive its scope.
        AMark.Outer = AText->FAppends;
        AText->FAppends = &AMark;
    }
    ~TAppendScope() { FText->FAppends = FText->FAppends->Outer; }
    TAppendScope(const TAppendScope&) = delete;
    TAppendScope& operator=(const TAppendScope&) = delete;

private:
    TfsStringVariable* FText;
};

} // namespace

// Evaluates all parts before touching the variable. If every part is a string and none wrote the
// variable, the texts are appended in place; otherwise the value is joined step by step and
// assigned as a whole.
void TfsAppendStmt::Run()
{
    auto* Target = static_cast<TfsStringVariable*>(FVar);
    TfsStringVariable::TAppendMark Mark;
    std::vector<UnicodeString> Texts;
    Int64 Length = Int64(Target->FStr.size());
    size_t Next = 0;
    // The first part that is no string, which the general way adds.
    Variant Other;
    {
        const TAppendScope Scope(Target, Mark);
        for (; Next < FJoins.size(); ++Next) {
            Variant Value = FJoins[Next]->FRight->GetValue();
            if (VarType(Value) != varUString) {
                Other = std::move(Value);
                break;
            }
            Texts.push_back(Value.AsString());
            Length += Int64(Texts.back().size());
            (void)TfsRunBudget::SizeOfText(Length);
        }
    }
    if (Next == FJoins.size() && !Mark.Before) {
        const Int64 Size = TfsRunBudget::SizeOfText(Length);
        // Only the growth is charged, and before the text changes, so if Grow raises, the variable
        // is still as it was.
        TfsRunBudget::Grow(Size - Target->FValueSize);
        Target->FValueSize = Size;
        Target->BeforeWrite();
        for (const UnicodeString& Text : Texts)
            Target->FStr += Text;
        return;
    }
    // A part wrote the variable or is no string: go on from the value the variable had at the start.
    UnicodeString Joined = Mark.Before ? std::move(*Mark.Before) : Target->FStr;
    for (const UnicodeString& Text : Texts)
        Joined += Text;
    Variant Value(Joined);
    // Other is reused so that the part which ended the first loop is not evaluated twice. With s =
    // 'a' and parts 'b', 1, 'c', Next is 1: the loop starts from 'ab', joins the 1 and then
    // evaluates 'c'.
    for (size_t I = Next; I < FJoins.size(); ++I)
        Value = fsJoinValues(FJoins[I], Value, I == Next ? Other : FJoins[I]->FRight->GetValue());
    Target->SetValue(Value);
}

bool TfsAssignmentStmt::TryIntegers(Integer& ATarget, Integer& AValue) const
{
    // The variable's current value is tested as well as its type, because the shortcut reads it
    // directly as an Integer.
    if (!FIntegerTarget || VarType(FVar->FValue) != varInteger) return false;
    ATarget = FVar->FValue.AsInteger();
    return FExpression->TryInteger(AValue);
}

namespace {

// The integer result of a compound assignment, when the variant operator would give a varInteger.
[[nodiscard]] bool Store(TfsCustomVariable* AVar, Int64 AResult)
{
    // Detects a result beyond 32 bits: 2147483647 + 1 changes when cast to Integer, so nothing is
    // stored and the caller falls back on the Variant operator.
    if (AResult != Integer(AResult)) return false;
    AVar->StoreValue(Variant(Integer(AResult)));
    return true;
}

} // namespace

void TfsAssignPlusStmt::Run()
{
    // If Store refuses, the expression is evaluated again below, so TryInteger must be free of
    // side effects even when it succeeds.
    if (Integer X, Y; TryIntegers(X, Y) && Store(FVar, Int64(X) + Y)) return;
    // The old value is read first, so it stays the left operand even if evaluating the expression
    // changes the variable.
    const Variant Target = FVar->GetValue();
    FVar->SetValue(Target + FExpr->GetValue());
}

void TfsAssignMinusStmt::Run()
{
    if (Integer X, Y; TryIntegers(X, Y) && Store(FVar, Int64(X) - Y)) return;
    const Variant Target = FVar->GetValue();
    FVar->SetValue(Target - FExpr->GetValue());
}

void TfsAssignMulStmt::Run()
{
    if (Integer X, Y; TryIntegers(X, Y) && Store(FVar, Int64(X) * Y)) return;
    const Variant Target = FVar->GetValue();
    FVar->SetValue(Target * FExpr->GetValue());
}

// Has no integer shortcut, as the quotient of two integers need not be one: 7 / 2 is 3.5.
void TfsAssignDivStmt::Run()
{
    const Variant Target = FVar->GetValue();
    FVar->SetValue(Target / FExpr->GetValue());
}

// ---- Calls ----

TfsCallStmt::~TfsCallStmt()
{
    delete FDesignator;
}

void TfsCallStmt::Run()
{
    if (FModificator.empty()) {
        FDesignator->FNeedResult = false;
        (void)FDesignator->GetValue();
    } else if (FModificator == u"+") {
        // The designator is used twice, once to read and once to write.
        FDesignator->SetValue(FDesignator->GetValue() + Variant(1));
    } else if (FModificator == u"-") {
        FDesignator->SetValue(FDesignator->GetValue() - Variant(1));
    }
}

// ---- Branches ----

TfsIfStmt::TfsIfStmt(TfsScript* AProgram, const UnicodeString& ASourcePos)
    : TfsStatement(AProgram, ASourcePos), FElseStmt(TfsStatement::Create(AProgram, ASourcePos))
{}

TfsIfStmt::~TfsIfStmt()
{
    delete FCondition;
    delete FElseStmt;
}

void TfsIfStmt::Run()
{
    if (IsTrue(FCondition))
        RunChildren();
    else
        FElseStmt->ExecuteList();
}

TfsCaseSelector::~TfsCaseSelector()
{
    delete FSetExpression;
}

bool TfsCaseSelector::Check(const Variant& AValue)
{
    return FSetExpression->Check(AValue);
}

TfsCaseStmt::TfsCaseStmt(TfsScript* AProgram, const UnicodeString& ASourcePos)
    : TfsStatement(AProgram, ASourcePos), FElseStmt(TfsStatement::Create(AProgram, ASourcePos))
{}

TfsCaseStmt::~TfsCaseStmt()
{
    delete FCondition;
    delete FElseStmt;
}

void TfsCaseStmt::Run()
{
    // The value is computed once and the selectors are tried in order; the first match runs and
    // later ones are not checked.
    const Variant Value = FCondition->GetValue();
    for (Integer I = 0; I < Count(); ++I) {
        auto* Selector = static_cast<TfsCaseSelector*>(Statement(I));
        if (Selector->Check(Value)) {
            Selector->ExecuteNested();
            return;
        }
    }
    FElseStmt->ExecuteNested();
}

// ---- Loops ----

TfsRepeatStmt::~TfsRepeatStmt()
{
    delete FCondition;
}

void TfsRepeatStmt::Run()
{
    const TLoopScope Loop(FProgram);
    for (;;) {
        TfsRunBudget::Step();
        RunChildren();
        // Tested before the condition, so break and exit skip it, while continue still evaluates
        // it.
        if (LoopRoundEnds()) break;
        // With FInverseCondition false the loop ends once the condition is true; with it true,
        // once the condition is false.
        if (IsTrue(FCondition) != FInverseCondition) break;
    }
}

TfsWhileStmt::~TfsWhileStmt()
{
    delete FCondition;
}

void TfsWhileStmt::Run()
{
    const TLoopScope Loop(FProgram);
    for (;;) {
        // Charged every round, so a loop with an empty body still uses up budget.
        TfsRunBudget::Step();
        if (!IsTrue(FCondition)) break;
        RunChildren();
        if (LoopRoundEnds()) break;
    }
}

TfsForStmt::~TfsForStmt()
{
    delete FBeginValue;
    delete FEndValue;
}

void TfsForStmt::Run()
{
    const TLoopScope Loop(FProgram);
    // Bounds are read once, and Int64 lets a loop end at the largest Integer without overflow.
    // Counting down from 5 to 3 gives (3 - 5) * -1 + 1 = 3 rounds.
    const Int64 Begin = FBeginValue->GetValue().AsInteger();
    const Int64 End = FEndValue->GetValue().AsInteger();
    const Int64 Direction = FDown ? -1 : 1;
    if ((End - Begin) * Direction < 0) return;
    const Int64 Rounds = (End - Begin) * Direction + 1;
    for (Int64 Round = 0; Round < Rounds; ++Round) {
        TfsRunBudget::Step();
        // The value comes from Round, so a body that changes the variable does not alter the
        // number of rounds.
        FVariable->StoreValue(Variant(Integer(Begin + Round * Direction)));
        RunChildren();
        if (LoopRoundEnds()) break;
    }
}

// ---- Exceptions ----

TfsTryStmt::TfsTryStmt(TfsScript* AProgram, const UnicodeString& ASourcePos)
    : TfsStatement(AProgram, ASourcePos), FExceptStmt(TfsStatement::Create(AProgram, ASourcePos))
{}

TfsTryStmt::~TfsTryStmt()
{
    delete FExceptStmt;
}

void TfsTryStmt::Run()
{
    if (FIsExcept) {
        try {
            RunChildren();
        } catch (const ERaraVozavaLimitError&) {
            // Passed on so that a script's except block cannot swallow a limit error.
            throw;
        } catch (const Exception&) {
            FExceptStmt->ExecuteNested();
        }
        return;
    }
    const auto RunFinally = [this] {
        const bool ExitCalled = FProgram->FExitCalled;
        // With the exit flag still set, a finally list of several statements would stop after its
        // first. The saved flag is put back so the exit goes on afterwards.
        FProgram->FExitCalled = false;
        FExceptStmt->ExecuteNested();
        FProgram->FExitCalled = ExitCalled;
    };
    try {
        RunChildren();
    } catch (const Exception&) {
        RunFinally();
        throw;
    }
    // Stands outside the try, so an error raised in the finally block does not run it a second
    // time.
    RunFinally();
}

// ---- Flow ----

void TfsBreakStmt::Run()
{
    FProgram->FBreakCalled = true;
}

void TfsContinueStmt::Run()
{
    FProgram->FContinueCalled = true;
}

// Loops end on this flag without clearing it, so an exit leaves all enclosing loops, not just the
// innermost.
void TfsExitStmt::Run()
{
    FProgram->FExitCalled = true;
}

TfsWithStmt::~TfsWithStmt()
{
    delete FDesignator;
}

void TfsWithStmt::Run()
{
    RunChildren();
    FVariable->SetValue(FDesignator->GetValue());
}
