#pragma once

// Statements: a compiled program or procedure body is a tree of statements, each knowing the scope whose
// control flags (break, continue, exit) it reads and writes and its source position. Executing the tree
// is the interpreter. No statement reaches files or processes: only host functions reach outside.
//
// Execute counts a step against the run's budget, lets operating-system errors and run-time script
// errors pass and turns any other exception into ERaraVozavaRunTimeError at the statement's position,
// so the innermost position survives. Every loop round is a step too; a limit error passes every
// try...except.

#include "Script.Items.h"

class TfsDesignator;
class TfsExpression;
class TfsExpressionNode;
class TfsSetExpression;

// Its list holds the child statements, run in order.
class TfsStatement : public TfsItemList
{
    RTL_CLASS(TfsStatement, TfsItemList)
public:
    TfsStatement(TfsScript* AProgram, const UnicodeString& ASourcePos);

    void Execute();
    // Execute within a statement that is executing.
    void ExecuteNested();
    // ExecuteNested of a list at the position of the statement that runs it: a step, then the children.
    void ExecuteList();
    [[nodiscard]] TfsStatement* Statement(Integer AIndex) const
    {
        return static_cast<TfsStatement*>(Get(AIndex));
    }

    TfsScript* FProgram;
    UnicodeString FSourcePos;

protected:
    // Runs the children until one sets a control flag of the scope.
    virtual void Run();
    // Run of this class, for the statements whose children are a list of their own.
    void RunChildren();
    // The exception being handled, given this statement's position (see Execute).
    [[noreturn]] void RaiseHere() const;
    // Whether a loop ends after its body ran: break or exit; clears continue otherwise.
    [[nodiscard]] bool LoopRoundEnds() const;
};

// FVar := FExpr.
class TfsAssignmentStmt : public TfsStatement
{
    RTL_CLASS(TfsAssignmentStmt, TfsStatement)
public:
    using TfsStatement::TfsStatement;
    ~TfsAssignmentStmt() override;

    // The fast fields: the designator's target, a lone operand for its expression.
    void Optimize();

    // Owned.
    TfsDesignator* FDesignator = nullptr;
    TfsCustomVariable* FExpr = nullptr;
    // Owned.
    TfsExpression* FExpression = nullptr;
    TfsCustomVariable* FVar = nullptr;

protected:
    void Run() override;
    // FVar's value when it is a writable Integer variable holding one, and FExpression's value as an
    // integer (TfsExpressionNode::TryInteger).
    [[nodiscard]] bool TryIntegers(Integer& ATarget, Integer& AValue) const;

private:
    // FVar is a plain writable Integer variable.
    bool FIntegerTarget = false;
};

// FVar := FVar + part + ... for a string variable: parts that are strings are joined onto its characters
// in place; the result, the limits and the order of evaluation are the plain assignment's.
class TfsAppendStmt final : public TfsAssignmentStmt
{
    RTL_CLASS(TfsAppendStmt, TfsAssignmentStmt)
public:
    using TfsAssignmentStmt::TfsAssignmentStmt;

    // The "+" nodes of FExpression from the innermost; their right operands are the parts.
    std::vector<TfsExpressionNode*> FJoins;

protected:
    void Run() override;
};

// FVar := FVar op FExpr, the target read first.
#define FS_DECLARE_COMPOUND_ASSIGNMENT(TName)                                                                \
    class TName final : public TfsAssignmentStmt                                                             \
    {                                                                                                        \
        RTL_CLASS(TName, TfsAssignmentStmt)                                                                  \
    public:                                                                                                  \
        using TfsAssignmentStmt::TfsAssignmentStmt;                                                          \
                                                                                                             \
    protected:                                                                                               \
        void Run() override;                                                                                 \
    }

FS_DECLARE_COMPOUND_ASSIGNMENT(TfsAssignPlusStmt);
FS_DECLARE_COMPOUND_ASSIGNMENT(TfsAssignMinusStmt);
FS_DECLARE_COMPOUND_ASSIGNMENT(TfsAssignMulStmt);
FS_DECLARE_COMPOUND_ASSIGNMENT(TfsAssignDivStmt);

#undef FS_DECLARE_COMPOUND_ASSIGNMENT

// A call whose value is discarded; FModificator "+" or "-" adds or subtracts 1 instead.
class TfsCallStmt final : public TfsStatement
{
    RTL_CLASS(TfsCallStmt, TfsStatement)
public:
    using TfsStatement::TfsStatement;
    ~TfsCallStmt() override;

    // Owned.
    TfsDesignator* FDesignator = nullptr;
    UnicodeString FModificator;

protected:
    void Run() override;
};

// The children are the then-branch.
class TfsIfStmt final : public TfsStatement
{
    RTL_CLASS(TfsIfStmt, TfsStatement)
public:
    TfsIfStmt(TfsScript* AProgram, const UnicodeString& ASourcePos);
    ~TfsIfStmt() override;

    // Owned.
    TfsCustomExpression* FCondition = nullptr;
    // Owned.
    TfsStatement* FElseStmt;

protected:
    void Run() override;
};

// A case label set; the children are its branch.
class TfsCaseSelector final : public TfsStatement
{
    RTL_CLASS(TfsCaseSelector, TfsStatement)
public:
    using TfsStatement::TfsStatement;
    ~TfsCaseSelector() override;

    [[nodiscard]] bool Check(const Variant& AValue);

    // Owned.
    TfsSetExpression* FSetExpression = nullptr;
};

// The children are the selectors; the first that holds the value runs.
class TfsCaseStmt final : public TfsStatement
{
    RTL_CLASS(TfsCaseStmt, TfsStatement)
public:
    TfsCaseStmt(TfsScript* AProgram, const UnicodeString& ASourcePos);
    ~TfsCaseStmt() override;

    // Owned.
    TfsCustomExpression* FCondition = nullptr;
    // Owned.
    TfsStatement* FElseStmt;

protected:
    void Run() override;
};

// Ends when the condition is true, or false with FInverseCondition.
class TfsRepeatStmt final : public TfsStatement
{
    RTL_CLASS(TfsRepeatStmt, TfsStatement)
public:
    using TfsStatement::TfsStatement;
    ~TfsRepeatStmt() override;

    // Owned.
    TfsCustomExpression* FCondition = nullptr;
    bool FInverseCondition = false;

protected:
    void Run() override;
};

class TfsWhileStmt final : public TfsStatement
{
    RTL_CLASS(TfsWhileStmt, TfsStatement)
public:
    using TfsStatement::TfsStatement;
    ~TfsWhileStmt() override;

    // Owned.
    TfsCustomExpression* FCondition = nullptr;

protected:
    void Run() override;
};

// The bounds are read once as 32-bit integers and fix the number of rounds; the variable takes each
// value directly. After a full loop it holds the end value; after no round it is unchanged.
class TfsForStmt final : public TfsStatement
{
    RTL_CLASS(TfsForStmt, TfsStatement)
public:
    using TfsStatement::TfsStatement;
    ~TfsForStmt() override;

    // Owned.
    TfsCustomExpression* FBeginValue = nullptr;
    bool FDown = false;
    // Owned.
    TfsCustomExpression* FEndValue = nullptr;
    TfsCustomVariable* FVariable = nullptr;

protected:
    void Run() override;
};

// try...except swallows every exception but the limit errors, then runs FExceptStmt; try...finally
// runs FExceptStmt either way, an exit of the try part taking effect after it.
class TfsTryStmt final : public TfsStatement
{
    RTL_CLASS(TfsTryStmt, TfsStatement)
public:
    TfsTryStmt(TfsScript* AProgram, const UnicodeString& ASourcePos);
    ~TfsTryStmt() override;

    // Owned.
    TfsStatement* FExceptStmt;
    bool FIsExcept = false;

protected:
    void Run() override;
};

class TfsBreakStmt final : public TfsStatement
{
    RTL_CLASS(TfsBreakStmt, TfsStatement)
public:
    using TfsStatement::TfsStatement;

protected:
    void Run() override;
};

class TfsContinueStmt final : public TfsStatement
{
    RTL_CLASS(TfsContinueStmt, TfsStatement)
public:
    using TfsStatement::TfsStatement;

protected:
    void Run() override;
};

class TfsExitStmt final : public TfsStatement
{
    RTL_CLASS(TfsExitStmt, TfsStatement)
public:
    using TfsStatement::TfsStatement;

protected:
    void Run() override;
};

// Assigns the designated object to the hidden with-variable; the body follows as sibling statements.
class TfsWithStmt final : public TfsStatement
{
    RTL_CLASS(TfsWithStmt, TfsStatement)
public:
    using TfsStatement::TfsStatement;
    ~TfsWithStmt() override;

    // Owned.
    TfsDesignator* FDesignator = nullptr;
    TfsCustomVariable* FVariable = nullptr;

protected:
    void Run() override;
};
