#include "Script.Statements.h"

#include "Script.Engine.h"
#include "Script.Errors.h"

RTL_DEFINE_CLASS(TfsStatement);

TfsStatement::TfsStatement(TfsScript* AProgram, const UnicodeString& ASourcePos)
    : FProgram(AProgram), FSourcePos(ASourcePos)
{}

void TfsStatement::Execute()
{
    try {
        Run();
    } catch (const EOSError&) {
        throw;
    } catch (const ERaraVozavaRunTimeError&) {
        throw;
    } catch (const Exception& E) {
        throw ERaraVozavaRunTimeError(FSourcePos, E.Message());
    }
}

void TfsStatement::Run()
{
    for (Integer I = 0; I < Count(); ++I) {
        Statement(I)->Execute();
        if (FProgram->FBreakCalled || FProgram->FContinueCalled || FProgram->FExitCalled) break;
    }
}
