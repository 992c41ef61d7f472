#include "ZOL.UndoRedo.h"

#include "UI.Timers.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using TLog = std::vector<std::string>;

// Appends its text to a document; with Mergeable it absorbs a later mergeable command by appending that
// text too. Counts live commands, so that a test sees what was freed.
class TAppend : public TZOLHistoryCommand
{
    RTL_CLASS_INLINE(TAppend, TZOLHistoryCommand)
public:
    TAppend(std::u16string& ADocument, std::u16string AText, bool AMergeable = false)
        : FDocument(ADocument), FText(std::move(AText)), FMergeable(AMergeable)
    {
        ++Alive;
        SetCaption(u"Append " + FText);
    }
    ~TAppend() override { --Alive; }

    void Execute(TZOLHistoryCommandAction AAction) override
    {
        if (OnExecute) OnExecute();
        if (AAction == TZOLHistoryCommandAction::hcaUndo)
            FDocument.resize(FDocument.size() - FText.size());
        else
            FDocument += FText;
    }
    bool Merge(TZOLHistoryCommand* ACommand) override
    {
        auto* Other = dynamic_cast<TAppend*>(ACommand);
        if (!FMergeable || !Other || !Other->FMergeable) return false;
        FText += Other->FText;
        FDocument += Other->FText;
        return true;
    }
    void Unsupported(TZOLHistoryCommandAction AAction) const { RaiseNotSupported(AAction); }

    static inline Integer Alive = 0;
    std::function<void()> OnExecute;

private:
    std::u16string& FDocument;
    std::u16string FText;
    bool FMergeable;
};

class TListener : public TImplements<TInterfacedObject, IZOLHistoryListener, IZOLHistoryRunListener,
                                     IZOLHistoryUndoRedoListener>
{
    RTL_CLASS_INLINE(TListener, TInterfacedObject)
public:
    explicit TListener(TLog& ALog) : FLog(ALog) {}
    void HistoryChanged() override { FLog.push_back("changed"); }
    void HistoryAfterRun() override { FLog.push_back("after run"); }
    void HistoryBeforeRun() override { FLog.push_back("before run"); }
    void HistoryAfterUndoRedo() override { FLog.push_back("after undo"); }
    void HistoryBeforeUndoRedo() override { FLog.push_back("before undo"); }

private:
    TLog& FLog;
};

class History : public testing::Test
{
protected:
    void SetUp() override
    {
        UseVirtualTimerClock(true);
        Manager.reset(TZOLHistoryManager::Create(64));
        Listener = TInterfacePtr<TListener>(TListener::Create(Log));
        Manager->Listeners()->Add(static_cast<IZOLHistoryListener*>(Listener.get()));
    }
    void TearDown() override
    {
        Manager.reset();
        EXPECT_EQ(TAppend::Alive, 0) << "every command is freed with the history";
        UseVirtualTimerClock(false);
    }
    void Wait(Cardinal AMs) { UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + AMs); }
    // A separate action: one merge window after the last.
    void AddLater(std::u16string AText, bool AMergeable = false)
    {
        Wait(TZOLCustomHistoryManager::MergeInterval);
        Manager->AddCommand(TAppend::Create(Document, std::move(AText), AMergeable));
    }

    std::u16string Document;
    std::unique_ptr<TZOLHistoryManager> Manager;
    TInterfacePtr<TListener> Listener;
    TLog Log;
};

TEST_F(History, CommandsRunWhenAddedAndUndoAndRedoByAction)
{
    AddLater(u"a");
    AddLater(u"b");
    EXPECT_EQ(Document, u"ab");
    EXPECT_EQ(Manager->UndoStack()->Count(), 2);
    EXPECT_EQ(Manager->UndoStack()->Items(1)->Caption(), u"Append b");
    Manager->Undo(5);
    EXPECT_EQ(Document, u"");
    EXPECT_EQ(Manager->RedoStack()->Count(), 2);
    EXPECT_FALSE(Manager->CanUndo());
    Manager->Redo();
    EXPECT_EQ(Document, u"a");
    Manager->Redo();
    EXPECT_EQ(Document, u"ab");
    EXPECT_EQ(Manager->RedoStack()->Count(), 0);
}

TEST_F(History, TheUndoStackKeepsOnlyTheNewestActionsUpToTheCapacity)
{
    Manager->SetCapacity(2);
    AddLater(u"a");
    AddLater(u"b");
    AddLater(u"c");
    EXPECT_EQ(Manager->UndoStack()->Count(), 2);
    EXPECT_EQ(TAppend::Alive, 2) << "the oldest action's command was freed";
    Manager->Undo(2);
    EXPECT_EQ(Document, u"a") << "the state after the first action";
    EXPECT_FALSE(Manager->CanUndo());
}

TEST_F(History, ANewCommandAfterAnUndoEmptiesTheRedoStack)
{
    // Within the merge window of the action below the undone one too: merged into it, the change would
    // leave the redo stack unable to redo.
    AddLater(u"a", true);
    Manager->AddCommand(TAppend::Create(Document, u"b"));
    Manager->Undo();
    Manager->AddCommand(TAppend::Create(Document, u"c", true));
    EXPECT_EQ(Document, u"ac");
    EXPECT_EQ(Manager->RedoStack()->Count(), 0);
    EXPECT_EQ(Manager->UndoStack()->Count(), 2);
    Manager->Undo();
    EXPECT_EQ(Document, u"a");
}

TEST_F(History, CommandsThatMergeWithinOneSecondFormOneStep)
{
    struct TCase
    {
        Cardinal Pause;
        Integer Steps;
    };
    for (const TCase& C : {TCase{500, 1}, TCase{999, 1}, TCase{1000, 2}, TCase{1500, 2}}) {
        Manager->Clear();
        Document.clear();
        AddLater(u"a", true);
        Wait(C.Pause);
        Manager->AddCommand(TAppend::Create(Document, u"b", true));
        EXPECT_EQ(Document, u"ab");
        EXPECT_EQ(Manager->UndoStack()->Count(), C.Steps) << C.Pause;
    }
    // A merge renews the window: three commands 600 ms apart stay one step.
    Manager->Clear();
    Document.clear();
    AddLater(u"x", true);
    Wait(600);
    Manager->AddCommand(TAppend::Create(Document, u"y", true));
    Wait(600);
    Manager->AddCommand(TAppend::Create(Document, u"z", true));
    EXPECT_EQ(Manager->UndoStack()->Count(), 1);
    EXPECT_EQ(Manager->UndoStack()->Items(0)->Commands()->Items(0)->Caption(), u"Append z");
    Manager->Undo();
    EXPECT_EQ(Document, u"");
    // Commands that do not agree never merge.
    AddLater(u"p");
    Manager->AddCommand(TAppend::Create(Document, u"q"));
    EXPECT_EQ(Manager->UndoStack()->Count(), 2);
}

TEST_F(History, NestedActionsMakeOneStepAndACancelUndoesWhatRan)
{
    Manager->BeginAction();
    Manager->BeginAction();
    Manager->AddCommand(TAppend::Create(Document, u"a"));
    Manager->EndAction();
    EXPECT_EQ(Manager->UndoStack()->Count(), 0) << "still collecting";
    Manager->AddCommand(TAppend::Create(Document, u"b"));
    Manager->EndAction();
    EXPECT_EQ(Manager->UndoStack()->Count(), 1);
    EXPECT_EQ(Manager->UndoStack()->Items(0)->Commands()->Count(), 2);
    EXPECT_EQ(Manager->UndoStack()->Items(0)->Caption(), u"Append a");
    Manager->Undo();
    EXPECT_EQ(Document, u"");
    Manager->Redo();

    Log.clear();
    Manager->BeginAction();
    Manager->AddCommand(TAppend::Create(Document, u"c"));
    Manager->AddCommand(TAppend::Create(Document, u"d"));
    EXPECT_EQ(Document, u"abcd");
    Manager->EndAction(true);
    EXPECT_EQ(Document, u"ab");
    EXPECT_EQ(Manager->UndoStack()->Count(), 1);
    EXPECT_EQ(Manager->CurrentAction(), nullptr);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "changed"), 0);
}

TEST_F(History, AnEmptyActionRecordsNothingAndAnUnbalancedEndDoesNotGoBelowZero)
{
    Manager->BeginAction();
    Manager->EndAction();
    EXPECT_EQ(Manager->UndoStack()->Count(), 0);
    EXPECT_TRUE(Log.empty());

    Manager->EndAction();
    Manager->EndAction(true);
    EXPECT_EQ(Manager->ActionDepth(), 0);
    Manager->BeginAction();
    ASSERT_NE(Manager->CurrentAction(), nullptr);
    Manager->AddCommand(TAppend::Create(Document, u"a"));
    Manager->EndAction();
    EXPECT_EQ(Manager->UndoStack()->Count(), 1);
}

TEST_F(History, DuringAnUndoNewCommandsAreFreedAndClearDoesNothing)
{
    AddLater(u"a");
    auto* First = static_cast<TAppend*>(Manager->UndoStack()->Items(0)->Commands()->Items(0));
    First->OnExecute = [this] {
        EXPECT_FALSE(Manager->CanAddCommand());
        Manager->AddCommand(TAppend::Create(Document, u"ignored"));
        Manager->Clear();
    };
    Manager->Undo();
    EXPECT_EQ(Document, u"");
    EXPECT_EQ(Manager->RedoStack()->Count(), 1);
    EXPECT_EQ(Manager->UndoStack()->Count(), 0);
    EXPECT_EQ(TAppend::Alive, 1);
    EXPECT_TRUE(Manager->CanAddCommand());
}

TEST_F(History, ListenersHearRunsUndosAndChangesInOrder)
{
    AddLater(u"a", true);
    EXPECT_EQ(Log, (TLog{"before run", "after run", "changed"}));
    Log.clear();
    Manager->AddCommand(TAppend::Create(Document, u"b", true));
    EXPECT_EQ(Log, (TLog{"before run", "after run"})) << "a merge runs without a change of the stacks";
    Log.clear();
    Manager->AddCommand(TAppend::Create(Document, u"c"));
    EXPECT_EQ(Log, (TLog{"before run", "after run", "before run", "after run", "changed"}))
        << "a refused merge, then an action of its own";
    Log.clear();
    Manager->Undo();
    EXPECT_EQ(Log, (TLog{"before undo", "changed", "after undo"}));
    Log.clear();
    Manager->Clear();
    EXPECT_EQ(Log, (TLog{"changed"}));
}

TEST_F(History, AFailingCommandIsFreedAndTheBracketsClose)
{
    auto* Failing = TAppend::Create(Document, u"a");
    Failing->OnExecute = [] { throw EInvalidOperation(u"failed"); };
    EXPECT_THROW(Manager->AddCommand(Failing), EInvalidOperation);
    EXPECT_EQ(TAppend::Alive, 0);
    EXPECT_EQ(Manager->ActionDepth(), 0);
    EXPECT_EQ(Manager->UndoStack()->Count(), 0);
    EXPECT_EQ(Log, (TLog{"before run", "after run"}));

    AddLater(u"b");
    static_cast<TAppend*>(Manager->UndoStack()->Items(0)->Commands()->Items(0))->OnExecute = [] {
        throw EInvalidOperation(u"failed");
    };
    Log.clear();
    EXPECT_THROW(Manager->Undo(), EInvalidOperation);
    EXPECT_EQ(Log, (TLog{"before undo", "changed", "after undo"}));
    EXPECT_TRUE(Manager->CanAddCommand());
}

TEST_F(History, UnsupportedActionsRaiseWithTheClassAndActionName)
{
    std::unique_ptr<TAppend> Command(TAppend::Create(Document, u"a"));
    try {
        Command->Unsupported(TZOLHistoryCommandAction::hcaRedo);
        FAIL();
    } catch (const ENotSupportedException& E) {
        EXPECT_EQ(E.Message(), u"TAppend: Redo is not yet supported");
    }
}

} // namespace
