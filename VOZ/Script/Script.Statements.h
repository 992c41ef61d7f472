#pragma once

// Statements: a compiled program or procedure body is a tree of statements, each knowing the scope whose
// control flags (break, continue, exit) it reads and writes and its source position. Executing the tree
// is the interpreter.
//
// Execute lets operating-system errors and run-time script errors pass and turns any other exception
// into ERaraVozavaRunTimeError at the statement's position, so the innermost position survives.

#include "Script.Items.h"

// Its list holds the child statements, run in order.
class TfsStatement : public TfsItemList
{
    RTL_CLASS(TfsStatement, TfsItemList)
public:
    TfsStatement(TfsScript* AProgram, const UnicodeString& ASourcePos);

    void Execute();
    [[nodiscard]] TfsStatement* Statement(Integer AIndex) const
    {
        return static_cast<TfsStatement*>(Get(AIndex));
    }

    TfsScript* FProgram;
    UnicodeString FSourcePos;

protected:
    // Runs the children until one sets a control flag of the scope.
    virtual void Run();
};
