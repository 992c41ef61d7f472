/*
 * Checks how calls reach the main thread: postponed, waited for, dropped before they run, and
 * logged when they fail. The test bodies run on the main thread themselves, so a postponed call
 * stays queued until they pump messages, call CheckSynchronize or wait on an event. Where a worker
 * waits for its call, the test has to do one of these before it joins the worker, or neither would
 * go on. Callees note their name in a shared log and the thread they ran on.
 */
#include "ZOL.Threading.h"

#include "TestLogFolder.h"
#include "TestLoop.h"

#include "UI.Windows.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// A receiver whose calls note their name and thread.
class TCallee : public TObject
{
    RTL_CLASS_INLINE(TCallee, TObject)
public:
    explicit TCallee(std::vector<UnicodeString>& ALog, UnicodeString AName)
        : FLog(ALog), FName(std::move(AName))
    {}

    void Note()
    {
        FLog.push_back(FName);
        FThread = GetCurrentThreadId();
    }
    void Other() { FLog.push_back(FName + u".Other"); }
    void Fail() { throw EInvalidOpException(UnicodeString(u"fails")); }

    TThreadMethod NoteMethod() { return TThreadMethod(this, &TCallee::Note); }

    std::vector<UnicodeString>& FLog;
    UnicodeString FName;
    // Atomic, because Note may run on a worker while the test reads it from the main thread. 0
    // means that Note has not run.
    std::atomic<TThreadID> FThread = 0;
};

class MainThreadCalls : public testing::Test
{
protected:
    // The expectations hold only if the test body itself is on the main thread.
    void SetUp() override { ASSERT_TRUE(IsMainThread()); }
    // Calls still queued run here, while X and Y exist; later they would reach destroyed objects.
    void TearDown() override { PumpMessages(); }

    std::vector<UnicodeString> Log;
    TCallee X{Log, u"X"};
    TCallee Y{Log, u"Y"};
};

TEST_F(MainThreadCalls, PostponedCallsRunInOrderAtTheNextPass)
{
    TZOLMainThread::RunPostponed(X.NoteMethod());
    TZOLMainThread::RunPostponedProc([&] { Log.push_back(u"proc"); });
    // The second argument names the receiver, under which Unsubscribe can find the call. It does
    // not change the order.
    TZOLMainThread::RunPostponed(Y.NoteMethod(), &Y);
    EXPECT_TRUE(Log.empty()); // never inside the caller
    PumpMessages();
    EXPECT_EQ(Log, (std::vector<UnicodeString>{u"X", u"proc", u"Y"}));
}

TEST_F(MainThreadCalls, UnsubscribeDropsTheReceiversCallsOnly)
{
    for (int I = 0; I < 3; ++I)
        TZOLMainThread::RunPostponed(TThreadMethod(&X, &TCallee::Other), &X);
    TZOLMainThread::RunPostponed(Y.NoteMethod(), &Y);
    TZOLMainThread::Unsubscribe(&X);
    PumpMessages();
    EXPECT_EQ(Log, std::vector<UnicodeString>{u"Y"});

    // By method: the same member function of any object, whatever the receiver.
    Log.clear();
    TZOLMainThread::RunPostponed(X.NoteMethod(), &X);
    TZOLMainThread::RunPostponed(Y.NoteMethod());
    TZOLMainThread::RunPostponed(TThreadMethod(&Y, &TCallee::Other));
    // Both Note calls go, the one on X and the one on Y that was posted without a receiver. Only
    // Y.Other is left.
    TZOLMainThread::UnsubscribeMethod(X.NoteMethod());
    PumpMessages();
    EXPECT_EQ(Log, std::vector<UnicodeString>{u"Y.Other"});
}

TEST_F(MainThreadCalls, AWaitingCallOnTheMainThreadRunsAtOnceEvenInsideAnotherCall)
{
    TZOLMainThread::RunPostponedProc([&] {
        // True asks to wait. The main thread would wait for itself for ever if the call were
        // queued, so it runs on the spot and X is logged before "after".
        TZOLMainThread::RunMethod(X.NoteMethod(), true);
        Log.push_back(u"after");
    });
    PumpMessages();
    EXPECT_EQ(Log, (std::vector<UnicodeString>{u"X", u"after"}));
}

// The program's log in a fresh folder.
class LoggedCalls : public TTestLogFolder
{
protected:

    // The entries' texts after their thread and time.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> Result;
        std::istringstream Lines(Content("app.log"));
        for (std::string Line; std::getline(Lines, Line);) {
            // The text begins after the second tab, and the count leaves out the CR that getline
            // keeps. For "1", tab, "2", tab, "E", CR the size is 6 and Kind is 3, so 6 - 3 - 2 = 1
            // character is taken from index 4.
            const size_t Kind = Line.find('\t', Line.find('\t') + 1);
            Result.push_back(Line.substr(Kind + 1, Line.size() - Kind - 2));
        }
        return Result;
    }

    std::vector<UnicodeString> Log;
    TCallee X{Log, u"X"};
    TCallee Y{Log, u"Y"};
};

TEST_F(LoggedCalls, AFailingCallIsLoggedAndStopsNothingElse)
{
    TZOLMainThread::RunPostponed(TThreadMethod(&X, &TCallee::Fail));
    TZOLMainThread::RunPostponed(Y.NoteMethod());
    EXPECT_NO_THROW(PumpMessages());
    EXPECT_EQ(Log, std::vector<UnicodeString>{u"Y"});
    EXPECT_EQ(Entries(), std::vector<std::string>{"E/App:\tTZOLMainThread: [EInvalidOpException] fails"});
    // Nor does it reach a worker that waits for it.
    std::atomic<bool> Returned = false;
    std::thread Worker([&] {
        // The exception is logged where the call runs, on the main thread. The worker only learns
        // that the call is over.
        EXPECT_NO_THROW(TZOLMainThread::RunMethod(TThreadMethod(&X, &TCallee::Fail), true));
        Returned = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return Returned.load(); }));
    Worker.join();
    EXPECT_EQ(Entries().size(), 2u);

    // A failing call of the run-time layer's own queue stays inside the main thread's wait.
    TThread::ForceQueue(nullptr, [] { throw EInvalidOpException(UnicodeString(u"queued")); });
    // Nothing signals this event, so the wait runs its full 20 ms and returns false. What matters
    // is that the main thread serves its queue meanwhile.
    TZOLEvent* Never = TZOLEvent::Create();
    EXPECT_FALSE(Never->WaitFor(20));
    delete Never;
    ASSERT_EQ(Entries().size(), 3u);
    EXPECT_EQ(Entries()[2], "E/App:\tTZOLMainThread: [EInvalidOpException] queued");
}

TEST_F(MainThreadCalls, WorkersHandCallsToTheMainThread)
{
    std::atomic<bool> Returned = false;
    std::thread Worker([&] {
        TZOLMainThread::RunPostponed(X.NoteMethod());
        TZOLMainThread::RunProc([&] { Log.push_back(u"waited"); });
        Returned = true;
    });
    // The wait of the main thread serves them as the loop would.
    TZOLEvent* Never = TZOLEvent::Create();
    // The worker is held in RunProc until the main thread runs the call, so the waits are repeated
    // in short pieces until it reports back.
    while (!Returned)
        EXPECT_FALSE(Never->WaitFor(10));
    Worker.join();
    delete Never;
    EXPECT_EQ(Log, (std::vector<UnicodeString>{u"X", u"waited"}));
    EXPECT_EQ(X.FThread, MainThreadID());
}

TEST_F(MainThreadCalls, CallModes)
{
    // An empty method is accepted, and there is nothing to call.
    TZOLMainThread::CallMethod(TThreadMethod(), TZOLThreadCallMode::tcmMainThreadWait);
    TThreadID WorkerId = 0;
    std::thread Worker([&] {
        WorkerId = GetCurrentThreadId();
        // With a bool, false runs the call in the calling thread, and true, used further down,
        // waits for the main thread.
        TZOLMainThread::CallMethod(X.NoteMethod(), false);
        TZOLMainThread::CallMethod(Y.NoteMethod(), TZOLThreadCallMode::tcmMainThreadQueue);
    });
    Worker.join();
    EXPECT_EQ(X.FThread, WorkerId);
    // The worker has ended, but the main thread has not pumped yet, so the queued call is still
    // pending.
    EXPECT_EQ(Y.FThread, 0u);
    std::atomic<bool> Returned = false;
    std::thread Waiting([&] {
        TZOLMainThread::CallMethod(Y.NoteMethod(), true);
        Returned = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return Returned.load(); }));
    Waiting.join();
    // X once and Y twice: the pump also ran the call queued by the first worker.
    EXPECT_EQ(Log.size(), 3u);
    EXPECT_EQ(Y.FThread, MainThreadID());
}

TEST_F(MainThreadCalls, CheckSynchronizeBelongsToTheMainThread)
{
    TZOLMainThread::RunPostponed(X.NoteMethod());
    // Runs the pending calls at once, without the message loop.
    TZOLMainThread::CheckSynchronize();
    EXPECT_EQ(Log, std::vector<UnicodeString>{u"X"});
    // The exception is caught inside the thread, since one that escaped would end the program.
    std::thread([] {
        try {
            TZOLMainThread::CheckSynchronize();
            ADD_FAILURE();
        } catch (const EInvalidArgument& E) {
            EXPECT_EQ(E.Message(), u"TZOLMainThread");
        }
    }).join();
}

LRESULT AnsweringProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Adding one shows that the answer came from this procedure: 41 sent gives 42.
    return Msg == WM_USER ? LRESULT(wParam + 1) : DefWindowProc(hWnd, Msg, wParam, lParam);
}

TEST(WaitForObject, TheMainThreadAnswersSentMessagesWhileItWaits)
{
    ASSERT_NE(RegisterClass({0, &AnsweringProc, u"TAnswering"}), 0);
    HWND Wnd = CreateWindowEx(0, u"TAnswering", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    TZOLEvent* Done = TZOLEvent::Create();
    LRESULT Answer = 0;
    std::thread Worker([&] {
        // Blocks until the main thread, which made the window, has handled the message; only then
        // is the event signaled.
        Answer = SendMessage(Wnd, WM_USER, 41, 0);
        Done->Signal();
    });
    // A wait that merely blocked would never answer the worker, the event would stay unsignaled
    // and the ten seconds would run out.
    EXPECT_EQ(zoWaitForObject(Done->Handle(), 10000), TWaitResult::wrSignaled);
    Worker.join();
    EXPECT_EQ(Answer, 42);
    delete Done;
    // The window goes before its class, which cannot be unregistered while a window uses it.
    DestroyWindow(Wnd);
    UnregisterClass(u"TAnswering");
}

} // namespace
