/*
 * Builds script statement trees node by node, runs them and checks the values they log, the values
 * their variables end with and the errors that come out. Helpers append statements below a parent,
 * with the script's main statement as the root, and executing that root drives the whole tree. Log
 * statements write to the host's list, which grows until a test clears it. A derived fixture adds
 * endless loops and lowered engine limits, to see a limit stop a run.
 */
#include "Script.Statements.h"

#include "ScriptTestPrograms.h"

#include <gtest/gtest.h>

using namespace ScriptTest;

namespace {

class ScriptStatements : public ::testing::Test
{
protected:
    ScriptStatements() : Script(TfsScript::Create(nullptr)), Host(Script.get()) {}

    TfsVariable* NewVar(const char16_t* AName, TfsVarType ATyp = fvtInt, const Variant& AValue = Null())
    {
        TfsVariable* Variable = TfsVariable::Create(AName, ATyp, u"");
        Variable->SetValue(AValue);
        Script->Add(AName, Variable);
        return Variable;
    }
    TfsStatement* Main() const { return Script->FStatement; }
    // Returns a copy of the whole log, earlier runs included, so a test that runs twice clears
    // Host.Logged in between.
    std::vector<Variant> Run()
    {
        Main()->Execute();
        return Host.Logged;
    }

    // Script has to stand before Host: members are initialised in the order of declaration, and
    // Host is built from Script.get().
    TOwned<TfsScript> Script;
    THost Host;
};

TfsForStmt* For(TfsStatement* AParent, TfsCustomVariable* AVariable, TfsExpression* ABegin,
                TfsExpression* AEnd, bool ADown = false)
{
    auto* Loop = Append<TfsForStmt>(AParent);
    Loop->FVariable = AVariable;
    Loop->FBeginValue = ABegin;
    Loop->FEndValue = AEnd;
    Loop->FDown = ADown;
    return Loop;
}

class TOSFailer final : public TObject
{
    RTL_CLASS_INLINE(TOSFailer, TObject)
public:
    TOSFailer() = default;
    Variant Fail(TObject*, TfsMethodHelper*) { throw EOSError(UnicodeString(u"disk"), 5); }
};

} // namespace

TEST_F(ScriptStatements, ForLoops)
{
    const struct
    {
        Integer Begin, End;
        bool Down;
        std::vector<Integer> Values;
        // 99 is set before the loop, so it shows that an empty range such as 5 to 1 never writes
        // the variable. A loop that ran leaves its last value: 1 to 3 ends at 3, not 4.
        Integer After;
    } Cases[] = {{5, 1, false, {}, 99},
                 {1, 1, false, {1}, 1},
                 {3, 1, true, {3, 2, 1}, 1},
                 {1, 3, true, {}, 99},
                 {1, 3, false, {1, 2, 3}, 3}};
    for (const auto& Case : Cases) {
        Main()->Clear();
        Host.Logged.clear();
        TfsVariable* I = NewVar(u"i", fvtInt, Variant(99));
        TfsForStmt* Loop = For(Main(), I, Const(Script.get(), Variant(Case.Begin)),
                               Const(Script.get(), Variant(Case.End)), Case.Down);
        LogValue(Loop, Host, TExpr(Script.get()).V(I).Done());
        const std::vector<Variant> Logged = Run();
        // Has to stop the test on a mismatch, because the loop below indexes Case.Values by the
        // size of the log.
        ASSERT_EQ(Logged.size(), Case.Values.size()) << Case.Begin << " " << Case.End;
        for (size_t K = 0; K < Logged.size(); ++K)
            EXPECT_EQ(Logged[K], Variant(Case.Values[K]));
        EXPECT_EQ(I->GetValue(), Variant(Case.After));
        // Frees the name for the next round. The loop statement still refers to I, so Main must be
        // cleared before it runs again.
        Script->Extract(I);
        delete I;
    }
}

TEST_F(ScriptStatements, ForBoundsAreReadOnce)
{
    TfsVariable* I = NewVar(u"i");
    TfsVariable* N = NewVar(u"n", fvtInt, Variant(3));
    TfsForStmt* Loop = For(Main(), I, Const(Script.get(), Variant(1)), TExpr(Script.get()).V(N).Done());
    // The end value was read while n was 3, so raising n adds no rounds. Setting i to 7 does not
    // end the loop either, since it counts apart from the variable.
    Assign(Loop, N, Const(Script.get(), Variant(10)));
    Assign(Loop, I, Const(Script.get(), Variant(7)));
    LogValue(Loop, Host, TExpr(Script.get()).V(I).Done());
    // Three rounds, each starting from the loop's own value.
    EXPECT_EQ(Run().size(), 3u);
    // The variable is written at the start of a round and not after the last one, so the body's 7
    // stays.
    EXPECT_EQ(I->GetValue(), Variant(7));
}

TEST_F(ScriptStatements, BreakInACaseInAWhileLeavesTheWhile)
{
    // while i < 10 do begin Inc(i); case i of 3: break; end; Log(i) end
    TfsVariable* I = NewVar(u"i", fvtInt, Variant(0));
    auto* Loop = Append<TfsWhileStmt>(Main());
    Loop->FCondition = TExpr(Script.get()).V(I).Op(u"<").C(Variant(10)).Done();
    Call(Loop, Path(Script.get(),
                    {{Host.Inc, {TExpr(Script.get()).V(I).Done(), Const(Script.get(), Variant(1))}}}));
    auto* Case = Append<TfsCaseStmt>(Loop);
    Case->FCondition = TExpr(Script.get()).V(I).Done();
    auto* Three = Append<TfsCaseSelector>(Case);
    Three->FSetExpression = SetOf(Script.get(), {{Variant(3)}});
    // At i = 3 the break leaves both the case and the while, so 3 is not logged. The logged
    // 'after' shows that it goes no further.
    Append<TfsBreakStmt>(Three);
    LogValue(Loop, Host, TExpr(Script.get()).V(I).Done());
    LogValue(Main(), Host, Const(Script.get(), Variant(u"after")));
    EXPECT_EQ(Run(), (std::vector<Variant>{Variant(1), Variant(2), Variant(u"after")}));
    EXPECT_FALSE(Script->FBreakCalled);
}

TEST_F(ScriptStatements, ContinueInARepeatSkipsToTheCondition)
{
    // repeat Inc(i); if i = 2 then continue; Log(i) until i >= 3
    TfsVariable* I = NewVar(u"i", fvtInt, Variant(0));
    auto* Loop = Append<TfsRepeatStmt>(Main());
    Loop->FCondition = TExpr(Script.get()).V(I).Op(u">=").C(Variant(3)).Done();
    Call(Loop, Path(Script.get(),
                    {{Host.Inc, {TExpr(Script.get()).V(I).Done(), Const(Script.get(), Variant(1))}}}));
    auto* If = Append<TfsIfStmt>(Loop);
    If->FCondition = TExpr(Script.get()).V(I).Op(u"=").C(Variant(2)).Done();
    // Skips only the rest of the round: at i = 2 the log is passed over, 2 >= 3 is false, and the
    // next round logs 3 and ends.
    Append<TfsContinueStmt>(If);
    LogValue(Loop, Host, TExpr(Script.get()).V(I).Done());
    EXPECT_EQ(Run(), (std::vector<Variant>{Variant(1), Variant(3)}));

    // With the inverse flag it loops while the condition holds: do ... while i < 5.
    Main()->Clear();
    Host.Logged.clear();
    auto* DoWhile = Append<TfsRepeatStmt>(Main());
    // i still holds 3 from the run above. The rounds make it 4, where 4 < 5 goes on, and 5, where
    // the loop ends.
    DoWhile->FInverseCondition = true;
    DoWhile->FCondition = TExpr(Script.get()).V(I).Op(u"<").C(Variant(5)).Done();
    Call(DoWhile, Path(Script.get(),
                       {{Host.Inc, {TExpr(Script.get()).V(I).Done(), Const(Script.get(), Variant(1))}}}));
    Main()->Execute();
    EXPECT_EQ(I->GetValue(), Variant(5));
}

TEST_F(ScriptStatements, ExitInTryFinallyRunsTheFinallyPartThenLeavesTheProcedure)
{
    TfsProcVariable* Proc = TfsProcVariable::Create(u"P", fvtInt, u"", Script.get(), false);
    Script->Add(u"P", Proc);
    TfsStatement* Body = Proc->FProgram->FStatement;
    // FIsExcept is left at its default, which makes FExceptStmt a finally part.
    auto* Try = Append<TfsTryStmt>(Body);
    // Skips the rest of the try and, after the finally part, the rest of the procedure, but not
    // the caller: 'after call' is still logged.
    Append<TfsExitStmt>(Try);
    LogValue(Try, Host, Const(Script.get(), Variant(u"not reached")));
    LogValue(Try->FExceptStmt, Host, Const(Script.get(), Variant(u"finally")));
    LogValue(Body, Host, Const(Script.get(), Variant(u"after try")));
    Call(Main(), Path(Script.get(), {{Proc}}));
    LogValue(Main(), Host, Const(Script.get(), Variant(u"after call")));
    EXPECT_EQ(Run(), (std::vector<Variant>{Variant(u"finally"), Variant(u"after call")}));
    EXPECT_FALSE(Proc->FProgram->FExitCalled);
}

TEST_F(ScriptStatements, TryExceptRunsTheExceptPartAndGoesOn)
{
    auto* Try = Append<TfsTryStmt>(Main());
    Try->FIsExcept = true;
    Call(Try, Path(Script.get(), {{Host.Fail}}));
    LogValue(Try, Host, Const(Script.get(), Variant(u"not reached")));
    LogValue(Try->FExceptStmt, Host, Const(Script.get(), Variant(u"except")));
    LogValue(Main(), Host, Const(Script.get(), Variant(u"after")));
    EXPECT_EQ(Run(), (std::vector<Variant>{Variant(u"except"), Variant(u"after")}));
}

TEST_F(ScriptStatements, TryFinallyPassesTheExceptionOnAfterTheFinallyPart)
{
    auto* Try = Append<TfsTryStmt>(Main());
    Call(Try, Path(Script.get(), {{Host.Fail}}), u"4:2");
    LogValue(Try->FExceptStmt, Host, Const(Script.get(), Variant(u"finally")));
    // Run would throw before returning its copy, so the log is read from Host afterwards.
    EXPECT_THROW(Main()->Execute(), ERaraVozavaRunTimeError);
    EXPECT_EQ(Host.Logged, (std::vector<Variant>{Variant(u"finally")}));
}

TEST_F(ScriptStatements, AnErrorOfAHandlerCarriesThePositionOfItsStatement)
{
    // The failing call sits inside an if with its own position. The error has to keep the inner
    // 7:3 and not take on 6:1 on its way out.
    auto* If = Append<TfsIfStmt>(Main(), u"6:1");
    If->FCondition = Const(Script.get(), Variant(true));
    Call(If, Path(Script.get(), {{Host.Fail}}), u"7:3");
    try {
        Main()->Execute();
        FAIL() << "no error";
    } catch (const ERaraVozavaRunTimeError& E) {
        EXPECT_EQ(E.Message(), u"Error at 7:3 - host failed");
        EXPECT_EQ(E.ErrorMessage(), u"host failed");
        // The text form is line:column, while TPoint takes the column first, so 7:3 becomes {3,
        // 7}.
        EXPECT_EQ(E.Position(), (TPoint{3, 7}));
    }
}

TEST_F(ScriptStatements, OperatingSystemErrorsPassUnchanged)
{
    Script->AddMethod(u"procedure OSFail", nullptr);
    TOSFailer Failer;
    // The method is declared without a handler, so it is attached here. The event refers to Failer
    // by address, so Failer has to live until Execute is done.
    static_cast<TfsMethodHelper*>(Script->FindLocal(u"OSFail"))->FOnCall =
        TfsCallMethodEvent(&Failer, &TOSFailer::Fail);
    Call(Main(), Path(Script.get(), {{Script->FindLocal(u"OSFail")}}));
    // Unlike the error of Host.Fail, this one comes out with its own type and is not turned into a
    // script run-time error.
    EXPECT_THROW(Main()->Execute(), EOSError);
}

TEST_F(ScriptStatements, CaseRunsTheFirstMatchOnly)
{
    TfsVariable* X = NewVar(u"x", fvtInt, Variant(4));
    auto* Case = Append<TfsCaseStmt>(Main());
    Case->FCondition = TExpr(Script.get()).V(X).Done();
    // 4 lies in the range 3 to 5 of the first selector and equals the label of the second, so both
    // match and only their order decides.
    const struct
    {
        std::initializer_list<TSetElement> Labels;
        const char16_t* Text;
    } Selectors[] = {{{{Variant(1)}, {Variant(3), Variant(5)}}, u"first"}, {{{Variant(4)}}, u"second"}};
    for (const auto& Selector : Selectors) {
        auto* Branch = Append<TfsCaseSelector>(Case);
        Branch->FSetExpression = SetOf(Script.get(), Selector.Labels);
        LogValue(Branch, Host, Const(Script.get(), Variant(Selector.Text)));
    }
    LogValue(Case->FElseStmt, Host, Const(Script.get(), Variant(u"else")));
    EXPECT_EQ(Run(), (std::vector<Variant>{Variant(u"first")}));
    X->SetValue(Variant(9));
    Host.Logged.clear();
    EXPECT_EQ(Run(), (std::vector<Variant>{Variant(u"else")}));
    // Without a match and with an empty else part the case does nothing and raises no error.
    Case->FElseStmt->Clear();
    Host.Logged.clear();
    EXPECT_TRUE(Run().empty());
}

TEST_F(ScriptStatements, AssignmentsAndCompoundAssignments)
{
    TfsVariable* X = NewVar(u"x", fvtFloat, Variant(6));
    Assign(Main(), X, TExpr(Script.get()).V(X).Op(u"*").C(Variant(2)).Done());
    const struct
    {
        TfsAssignmentStmt* (*Make)(TfsStatement*);
    } Compound[] = {{[](TfsStatement* P) -> TfsAssignmentStmt* { return Append<TfsAssignPlusStmt>(P); }},
                    {[](TfsStatement* P) -> TfsAssignmentStmt* { return Append<TfsAssignMinusStmt>(P); }},
                    {[](TfsStatement* P) -> TfsAssignmentStmt* { return Append<TfsAssignMulStmt>(P); }},
                    {[](TfsStatement* P) -> TfsAssignmentStmt* { return Append<TfsAssignDivStmt>(P); }}};
    for (const auto& Kind : Compound) {
        TfsAssignmentStmt* Statement = Kind.Make(Main());
        Statement->FDesignator = Var(Script.get(), X);
        Statement->FExpression = Const(Script.get(), Variant(4));
        Statement->Optimize();
        // Optimize finds that the designator is a plain variable and records it in FVar.
        EXPECT_EQ(Statement->FVar, X);
        LogValue(Main(), Host, TExpr(Script.get()).V(X).Done());
    }
    // 12 + 4, - 4, * 4, / 4.
    EXPECT_EQ(Run(), (std::vector<Variant>{Variant(16.0), Variant(12.0), Variant(48.0), Variant(12.0)}));

    TfsVariable* N = NewVar(u"n", fvtInt, Variant(1));
    Main()->Clear();
    // A bare variable with a modificator counts up or down by one: 1 + 1 + 1 - 1 gives 2.
    Call(Main(), Var(Script.get(), N))->FModificator = u"+";
    Call(Main(), Var(Script.get(), N))->FModificator = u"+";
    Call(Main(), Var(Script.get(), N))->FModificator = u"-";
    Main()->Execute();
    EXPECT_EQ(N->GetValue(), Variant(2));
}

TEST_F(ScriptStatements, WithAssignsTheObjectToItsVariable)
{
    TfsVariable* Hidden = NewVar(u"__with", fvtVariant);
    TfsVariable* Source = NewVar(u"o", fvtVariant, Variant(Int64(0)));
    auto* With = Append<TfsWithStmt>(Main());
    With->FDesignator = Var(Script.get(), Source);
    // Hidden starts as Null, so the 0 it ends with comes from the with statement, which needs no
    // body for it.
    With->FVariable = Hidden;
    Main()->Execute();
    EXPECT_EQ(Hidden->GetValue(), Variant(Int64(0)));
}

namespace {

class ScriptLimits : public ScriptStatements
{
protected:
    // while True do <body>
    TfsWhileStmt* Forever(TfsStatement* AParent)
    {
        auto* Loop = Append<TfsWhileStmt>(AParent, u"2:1");
        Loop->FCondition = Const(Script.get(), Variant(true));
        return Loop;
    }
    // Compares the text without its position, so callers need not know where the run was stopped.
    // Another kind of exception is not caught here and fails the test.
    void ExpectLimit(const char16_t* AMessage)
    {
        try {
            Main()->Execute();
            ADD_FAILURE() << "no limit";
        } catch (const ERaraVozavaLimitError& E) {
            EXPECT_EQ(E.ErrorMessage(), AMessage);
            EXPECT_TRUE(E.HasPosition());
        }
    }

    TLimitsScope Limits;
};

} // namespace

TEST_F(ScriptLimits, Steps)
{
    fsEngineLimits().MaxSteps = 1000;
    TfsVariable* I = NewVar(u"i", fvtInt, Variant(0));
    Call(Forever(Main()), Var(Script.get(), I))->FModificator = u"+";
    ExpectLimit(u"Script step limit exceeded");
    // The loop's own work counts too, so fewer than 1000 steps are left for the increments.
    EXPECT_LT(I->GetValue().AsInteger(), 1000);
    // Each outermost run has a budget of its own.
    Main()->Clear();
    I->SetValue(Variant(0));
    TfsForStmt* Loop =
        For(Main(), NewVar(u"k"), Const(Script.get(), Variant(1)), Const(Script.get(), Variant(100)));
    Call(Loop, Var(Script.get(), I))->FModificator = u"+";
    // The run above used up its 1000 steps, so these runs pass only with a fresh budget. i is not
    // reset between them: 100 + 100 = 200.
    Main()->Execute();
    Main()->Execute();
    EXPECT_EQ(I->GetValue(), Variant(200));
}

TEST_F(ScriptLimits, TryExceptDoesNotCatchALimitAndFinallyDoesNotRefundIt)
{
    fsEngineLimits().MaxSteps = 1000;
    // while True do try Log(1) except end
    auto* Try = Append<TfsTryStmt>(Forever(Main()));
    // If the except part swallowed the limit error, the endless loop would go on and the test
    // would never end.
    Try->FIsExcept = true;
    LogValue(Try, Host, Const(Script.get(), Variant(1)));
    ExpectLimit(u"Script step limit exceeded");

    Main()->Clear();
    Host.Logged.clear();
    // try while True do; finally Log('finally') end: the finally part has no budget left.
    auto* Finally = Append<TfsTryStmt>(Main());
    Forever(Finally);
    LogValue(Finally->FExceptStmt, Host, Const(Script.get(), Variant(u"finally")));
    ExpectLimit(u"Script step limit exceeded");
    EXPECT_TRUE(Host.Logged.empty());
}

TEST_F(ScriptLimits, Time)
{
    fsEngineLimits().MaxMilliseconds = 20;
    TfsVariable* I = NewVar(u"i", fvtInt, Variant(0));
    Call(Forever(Main()), Var(Script.get(), I))->FModificator = u"+";
    ExpectLimit(u"Script time limit exceeded");
}

TEST_F(ScriptLimits, Recursion)
{
    // procedure P; begin P end; with the default limit of nested calls.
    TfsProcVariable* Proc = TfsProcVariable::Create(u"P", fvtInt, u"", Script.get(), false);
    Script->Add(u"P", Proc);
    // The call in the body is at 3:5 and the one from outside at 9:1, so the message shows that
    // the innermost call reports the error.
    Call(Proc->FProgram->FStatement, Path(Proc->FProgram, {{Proc}}), u"3:5");
    Call(Main(), Path(Script.get(), {{Proc}}), u"9:1");
    try {
        Main()->Execute();
        FAIL() << "no limit";
    } catch (const ERaraVozavaLimitError& E) {
        EXPECT_EQ(E.Message(), u"Error at 3:5 - Script recursion too deep");
    }
    // The error has to pass through all the nested calls and leave the procedure no longer marked
    // as running.
    EXPECT_FALSE(Proc->FExecuting);
}

TEST_F(ScriptLimits, Memory)
{
    fsEngineLimits().MaxStringLength = 1000;
    // s := 'ab'; while True do s := s + s
    TfsVariable* S = NewVar(u"s", fvtString, Variant(u"ab"));
    // The length doubles from 2 up to 512. The next round would make 1024, over the limit of 1000,
    // so the assignment fails and s keeps its 512 characters.
    Assign(Forever(Main()), S, TExpr(Script.get()).V(S).Op(u"+").V(S).Done());
    ExpectLimit(u"Script memory limit exceeded");
    EXPECT_LE(VarToStr(S->GetValue()).size(), 1000u);

    TfsVariable* A = NewVar(u"a", fvtVariant);
    fsEngineLimits().MaxArrayElements = 100;
    // The bounds are inclusive: {0, 100} has 101 elements and is refused, {0, 99} has exactly 100
    // and is accepted.
    EXPECT_THROW(A->SetValue(VarArrayCreate({0, 100}, varInteger)), ERaraVozavaLimitError);
    A->SetValue(VarArrayCreate({0, 99}, varInteger));

    // The total held by all values; freeing an item gives its share back.
    const Int64 Held = TfsRunBudget::Held();
    fsEngineLimits().MaxMemory = Held + 1000;
    TfsVariable* T = NewVar(u"t", fvtString);
    // At two bytes a character 600 need 1200 and are refused, while 400 need 800 and fit. Both are
    // below MaxStringLength, so the total decides.
    EXPECT_THROW(T->SetValue(Variant(UnicodeString(600, u'x'))), ERaraVozavaLimitError);
    T->SetValue(Variant(UnicodeString(400, u'x')));
    Script->Extract(T);
    delete T;
    EXPECT_EQ(TfsRunBudget::Held(), Held);
}
