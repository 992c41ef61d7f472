/*
 * With no action open, AddCommand first offers a command to the newest undo action; if that
 * declines, the command runs inside an action of its own, which EndAction pushes on the undo stack
 * after clearing the redo stack. Undo and Redo both go through Move, which takes actions off the
 * top of one stack and puts them on the other, while FInUndoRedo turns away new commands and
 * Clear. The custom manager announces these steps through empty virtual hooks, which
 * TZOLHistoryManager turns into calls on its listeners.
 */
#include "ZOL.UndoRedo.h"

#include "UI.Timers.h"

#include "RTL.Exceptions.h"

#include <memory>

RTL_DEFINE_CLASS(TZOLHistoryCommand);
RTL_DEFINE_CLASS(TZOLHistoryAction);
RTL_DEFINE_CLASS(TZOLHistoryActions);
RTL_DEFINE_CLASS(TZOLCustomHistoryManager);
RTL_DEFINE_CLASS(TZOLHistoryManager);

namespace {

// The timer clock, which a test's virtual clock drives too.
Cardinal HistoryClock()
{
    return Cardinal(GetTimerClock());
}

} // namespace

UnicodeString zoHistoryCommandActionName(TZOLHistoryCommandAction AAction)
{
    switch (AAction) {
    case TZOLHistoryCommandAction::hcaExec:
        return u"Exec";
    case TZOLHistoryCommandAction::hcaRedo:
        return u"Redo";
    case TZOLHistoryCommandAction::hcaUndo:
        return u"Undo";
    }
    return {};
}

// ---- TZOLHistoryCommand ----

void TZOLHistoryCommand::RaiseNotSupported(TZOLHistoryCommandAction AAction) const
{
    throw ENotSupportedException(ClassName() + u": " + zoHistoryCommandActionName(AAction) +
                                 u" is not yet supported");
}

// ---- TZOLHistoryAction ----

TZOLHistoryAction::TZOLHistoryAction()
    : FCommands(TZOLObjectListOf<TZOLHistoryCommand>::Create(true)), FTimestamp(HistoryClock())
{}

TZOLHistoryAction::~TZOLHistoryAction()
{
    delete FCommands;
}

// On false the caller still owns ACommand; on true the pointer is dead.
bool TZOLHistoryAction::TryMerge(TZOLHistoryCommand* ACommand)
{
    if (FCommands->Count() == 0) return false;
    TZOLHistoryCommand* Last = FCommands->Items(FCommands->Count() - 1);
    if (!Last->Merge(ACommand)) return false;
    Last->SetCaption(ACommand->Caption());
    delete ACommand;
    return true;
}

void TZOLHistoryAction::Redo()
{
    for (Integer I = 0; I < FCommands->Count(); ++I)
        FCommands->Items(I)->Execute(TZOLHistoryCommandAction::hcaRedo);
}

void TZOLHistoryAction::Undo()
{
    for (Integer I = FCommands->Count() - 1; I >= 0; --I)
        FCommands->Items(I)->Execute(TZOLHistoryCommandAction::hcaUndo);
}

// ---- TZOLCustomHistoryManager ----

TZOLCustomHistoryManager::TZOLCustomHistoryManager(Integer ACapacity)
    : FCapacity(ACapacity), FRedoStack(TZOLHistoryActions::Create()), FUndoStack(TZOLHistoryActions::Create())
{}

TZOLCustomHistoryManager::~TZOLCustomHistoryManager()
{
    // An action still open here is freed without being undone.
    delete FCurrentAction;
    delete FRedoStack;
    delete FUndoStack;
}

void TZOLCustomHistoryManager::BeginAction()
{
    if (FActionDepth++ == 0) FCurrentAction = TZOLHistoryAction::Create();
}

void TZOLCustomHistoryManager::EndAction(bool ACancel)
{
    if (FActionDepth == 0) return;
    // ACancel of an inner level has no effect: the outermost call decides whether the action is
    // kept.
    if (--FActionDepth > 0 || !FCurrentAction) return;
    std::unique_ptr<TZOLHistoryAction> Action(std::exchange(FCurrentAction, nullptr));
    if (ACancel || Action->Commands()->Count() == 0) {
        Action->Undo();
        return;
    }
    FRedoStack->Clear();
    FUndoStack->Add(Action.release());
    // With capacity 3, a fourth action deletes the one at index 0. The test against 0 ends the
    // loop when the capacity is negative. A capacity lowered by SetCapacity takes hold here, at
    // the next recorded action.
    while (FUndoStack->Count() > 0 && FUndoStack->Count() > FCapacity)
        FUndoStack->Delete(0);
    DoChanged();
}

void TZOLCustomHistoryManager::AddCommand(TZOLHistoryCommand* ACommand)
{
    if (FInUndoRedo) {
        delete ACommand;
        return;
    }
    if (FCurrentAction) {
        // Within an open action, merging ignores MergeInterval.
        AddToCurrentAction(ACommand);
        return;
    }
    if (TryMergeIntoLastAction(ACommand)) return;
    BeginAction();
    try {
        AddToCurrentAction(ACommand);
    } catch (...) {
        // A command that threw in Execute was never added, so the action is empty and EndAction
        // drops it without touching either stack.
        EndAction(false);
        throw;
    }
    EndAction(false);
}

void TZOLCustomHistoryManager::AddToCurrentAction(TZOLHistoryCommand* ACommand)
{
    DoBeforeRun();
    try {
        // Must come before TryMerge, which may free ACommand.
        if (FCurrentAction->Caption().empty()) FCurrentAction->SetCaption(ACommand->Caption());
        if (!FCurrentAction->TryMerge(ACommand)) {
            // Added only after it ran, so a command whose first run threw is freed and never
            // undone.
            std::unique_ptr<TZOLHistoryCommand> Command(ACommand);
            Command->Execute(TZOLHistoryCommandAction::hcaExec);
            FCurrentAction->Commands()->Add(Command.release());
        }
    } catch (...) {
        DoAfterRun();
        throw;
    }
    DoAfterRun();
}

bool TZOLCustomHistoryManager::TryMergeIntoLastAction(TZOLHistoryCommand* ACommand)
{
    // After an undo the top action is older than the actions on the redo stack: a change merged into it
    // would leave those unable to redo, so the change starts an action of its own, which clears them.
    if (FUndoStack->Count() == 0 || FRedoStack->Count() > 0) return false;
    TZOLHistoryAction* Last = FUndoStack->Items(FUndoStack->Count() - 1);
    const Cardinal Time = HistoryClock();
    // Unsigned subtraction survives a clock wrap: from 0xFFFFFF00 to 0x00000100 gives 0x200, or
    // 512 ms, which may merge. Exactly 1000 ms may not.
    if (Time - Last->Timestamp() >= MergeInterval) return false;
    bool Merged = false;
    DoBeforeRun();
    try {
        Merged = Last->TryMerge(ACommand);
    } catch (...) {
        DoAfterRun();
        throw;
    }
    // Each merge restarts the interval: commands at 0, 800 and 1600 ms can all join one action.
    if (Merged) Last->SetTimestamp(Time);
    DoAfterRun();
    return Merged;
}

void TZOLCustomHistoryManager::Undo(Integer ACount)
{
    // Undoing 2 of A, B, C leaves C, B on the redo stack with B on top, so Redo replays B before
    // C.
    Move(FUndoStack, FRedoStack, ACount, true);
}

void TZOLCustomHistoryManager::Redo(Integer ACount)
{
    Move(FRedoStack, FUndoStack, ACount, false);
}

void TZOLCustomHistoryManager::Move(TZOLHistoryActions* AFrom, TZOLHistoryActions* ATo, Integer ACount,
                                    bool AUndo)
{
    FInUndoRedo = true;
    // Runs after success and failure alike; the flag falls last, so commands added from these
    // hooks are still refused.
    const auto Finish = [this] {
        DoChanged();
        DoAfterUndoRedo();
        FInUndoRedo = false;
    };
    try {
        DoBeforeUndoRedo();
        for (; ACount >= 1 && AFrom->Count() > 0; --ACount) {
            // In neither stack while it runs: an action that throws is freed, and those moved
            // before it stay moved.
            std::unique_ptr<TZOLHistoryAction> Action(AFrom->ExtractAt(AFrom->Count() - 1));
            if (AUndo)
                Action->Undo();
            else
                Action->Redo();
            ATo->Add(Action.release());
        }
    } catch (...) {
        Finish();
        throw;
    }
    Finish();
}

void TZOLCustomHistoryManager::Clear()
{
    if (FInUndoRedo) return;
    FRedoStack->Clear();
    FUndoStack->Clear();
    DoChanged();
}

// ---- TZOLHistoryManager ----

TZOLHistoryManager::TZOLHistoryManager(Integer ACapacity)
    : TZOLCustomHistoryManager(ACapacity), FListeners(TZOLListenerList::Create())
{}

TZOLHistoryManager::~TZOLHistoryManager()
{
    delete FListeners;
}

template <class I, class F> void TZOLHistoryManager::Notify(F&& ACall)
{
    for (auto Walk = FListeners->Enumerate<I>()->GetEnumerator(); Walk->MoveNext();)
        ACall(Walk->GetCurrent());
}

void TZOLHistoryManager::DoAfterRun()
{
    Notify<IZOLHistoryRunListener>([](IZOLHistoryRunListener* L) { L->HistoryAfterRun(); });
}

void TZOLHistoryManager::DoAfterUndoRedo()
{
    Notify<IZOLHistoryUndoRedoListener>([](IZOLHistoryUndoRedoListener* L) { L->HistoryAfterUndoRedo(); });
}

void TZOLHistoryManager::DoBeforeRun()
{
    Notify<IZOLHistoryRunListener>([](IZOLHistoryRunListener* L) { L->HistoryBeforeRun(); });
}

void TZOLHistoryManager::DoBeforeUndoRedo()
{
    Notify<IZOLHistoryUndoRedoListener>([](IZOLHistoryUndoRedoListener* L) { L->HistoryBeforeUndoRedo(); });
}

void TZOLHistoryManager::DoChanged()
{
    Notify<IZOLHistoryListener>([](IZOLHistoryListener* L) { L->HistoryChanged(); });
}
