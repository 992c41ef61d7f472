#pragma once

// The undo and redo history. A client describes each change as a command that can run, undo and redo
// itself; the manager runs commands, groups them into actions (BeginAction/EndAction nest, only the
// outermost pair makes an action), keeps an undo and a redo stack of actions with a capacity, and merges
// a command into the last action when it follows within MergeInterval ms and the last command agrees.
//
// Ownership: a command handed to AddCommand belongs to the manager from then on, also when it is refused
// or absorbed by a merge. Times come from the window layer's timer clock. GUI thread only.

#include "ZOL.Generics.Collections.h"
#include "ZOL.Listeners.h"

RTL_ENUM(TZOLHistoryCommandAction, hcaExec, hcaRedo, hcaUndo);

// "Exec", "Redo", "Undo".
[[nodiscard]] UnicodeString zoHistoryCommandActionName(TZOLHistoryCommandAction AAction);

class TZOLHistoryCommand : public TObject
{
    RTL_CLASS(TZOLHistoryCommand, TObject)
public:
    TZOLHistoryCommand() = default;

    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value) { FCaption = Value; }

    virtual void Execute(TZOLHistoryCommandAction AAction) = 0;
    // Whether this command absorbed ACommand, which followed it; the merged command applies ACommand's
    // change itself, as ACommand is freed without running.
    [[nodiscard]] virtual bool Merge(TZOLHistoryCommand*) { return false; }

protected:
    // ENotSupportedException "<class>: <action> is not yet supported".
    [[noreturn]] void RaiseNotSupported(TZOLHistoryCommandAction AAction) const;

private:
    UnicodeString FCaption;
};

// One undoable step: its commands in the order they ran.
class TZOLHistoryAction : public TObject
{
    RTL_CLASS(TZOLHistoryAction, TObject)
public:
    TZOLHistoryAction();
    ~TZOLHistoryAction() override;

    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value) { FCaption = Value; }
    [[nodiscard]] TZOLObjectListOf<TZOLHistoryCommand>* Commands() const { return FCommands; }
    // The timer clock at creation and at the last merge.
    [[nodiscard]] Cardinal Timestamp() const { return FTimestamp; }
    void SetTimestamp(Cardinal Value) { FTimestamp = Value; }

    // Whether the last command absorbed ACommand; then it takes ACommand's caption and ACommand is freed.
    bool TryMerge(TZOLHistoryCommand* ACommand);
    // First to last.
    void Redo();
    // Last to first.
    void Undo();

private:
    UnicodeString FCaption;
    TZOLObjectListOf<TZOLHistoryCommand>* FCommands;
    Cardinal FTimestamp;
};

// An undo or a redo stack; the last item is the top.
class TZOLHistoryActions : public TZOLObjectListOf<TZOLHistoryAction>
{
    RTL_CLASS(TZOLHistoryActions, TZOLObjectListOf<TZOLHistoryAction>)
public:
    TZOLHistoryActions() = default;
};

class TZOLCustomHistoryManager : public TObject
{
    RTL_CLASS(TZOLCustomHistoryManager, TObject)
public:
    // A command within this many ms of the last action may merge into it.
    static constexpr Cardinal MergeInterval = 1000;

    explicit TZOLCustomHistoryManager(Integer ACapacity);
    ~TZOLCustomHistoryManager() override;

    [[nodiscard]] Integer ActionDepth() const { return FActionDepth; }
    // The most actions the undo stack keeps; the oldest go first.
    [[nodiscard]] Integer Capacity() const { return FCapacity; }
    void SetCapacity(Integer Value) { FCapacity = Value; }
    // The action being collected, nil outside BeginAction and EndAction.
    [[nodiscard]] TZOLHistoryAction* CurrentAction() const { return FCurrentAction; }
    [[nodiscard]] bool InUndoRedo() const { return FInUndoRedo; }
    [[nodiscard]] TZOLHistoryActions* RedoStack() const { return FRedoStack; }
    [[nodiscard]] TZOLHistoryActions* UndoStack() const { return FUndoStack; }

    void BeginAction();
    // Closes one level; at the outermost a cancelled or empty action is undone and dropped, else it goes
    // on the undo stack. A call without an open level does nothing.
    void EndAction(bool ACancel = false);
    // Runs and records ACommand (or merges it); while undoing or redoing it is freed at once.
    void AddCommand(TZOLHistoryCommand* ACommand);
    void Undo(Integer ACount = 1);
    void Redo(Integer ACount = 1);
    // Empties both stacks; nothing while undoing or redoing.
    void Clear();
    [[nodiscard]] bool CanUndo() const { return FUndoStack->Count() > 0; }
    // False while undoing or redoing: a change made by undo itself is not recorded.
    [[nodiscard]] bool CanAddCommand() const { return !FInUndoRedo; }

protected:
    virtual void DoAfterRun() {}
    virtual void DoAfterUndoRedo() {}
    virtual void DoBeforeRun() {}
    virtual void DoBeforeUndoRedo() {}
    // The stacks changed.
    virtual void DoChanged() {}

private:
    // Runs ACommand into the current action, or lets the action's last command absorb it.
    void AddToCurrentAction(TZOLHistoryCommand* ACommand);
    // Whether the top of the undo stack took ACommand in by a merge.
    bool TryMergeIntoLastAction(TZOLHistoryCommand* ACommand);
    void Move(TZOLHistoryActions* AFrom, TZOLHistoryActions* ATo, Integer ACount, bool AUndo);

    Integer FActionDepth = 0;
    Integer FCapacity;
    TZOLHistoryAction* FCurrentAction = nullptr;
    bool FInUndoRedo = false;
    TZOLHistoryActions* FRedoStack;
    TZOLHistoryActions* FUndoStack;
};

struct IZOLHistoryListener : public IInterface
{
    RTL_INTERFACE(IZOLHistoryListener, IInterface, "{973F3BBD-E73B-432C-B9FF-11102539D28A}")
    // The undo or redo stack changed.
    virtual void HistoryChanged() = 0;
};

struct IZOLHistoryRunListener : public IInterface
{
    RTL_INTERFACE(IZOLHistoryRunListener, IInterface, "{69B5D2B9-92C5-4327-91FD-99287348D090}")
    virtual void HistoryAfterRun() = 0;
    virtual void HistoryBeforeRun() = 0;
};

struct IZOLHistoryUndoRedoListener : public IInterface
{
    RTL_INTERFACE(IZOLHistoryUndoRedoListener, IInterface, "{FB8A98D1-F19A-441B-A119-9D39ABB1032D}")
    virtual void HistoryAfterUndoRedo() = 0;
    virtual void HistoryBeforeUndoRedo() = 0;
};

// The manager that tells its listeners: each hook calls every listener of the matching interface.
class TZOLHistoryManager : public TZOLCustomHistoryManager
{
    RTL_CLASS(TZOLHistoryManager, TZOLCustomHistoryManager)
public:
    explicit TZOLHistoryManager(Integer ACapacity);
    ~TZOLHistoryManager() override;

    [[nodiscard]] TZOLListenerList* Listeners() const { return FListeners; }

protected:
    void DoAfterRun() override;
    void DoAfterUndoRedo() override;
    void DoBeforeRun() override;
    void DoBeforeUndoRedo() override;
    void DoChanged() override;

private:
    template <class I, class F> void Notify(F&& ACall);

    TZOLListenerList* FListeners;
};
