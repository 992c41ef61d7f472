/*
 * Tests the message queue: filtered reads, quit, sends between threads, calls queued for the main
 * thread, and waits. Two message-only windows share one window procedure, which logs what it
 * receives in a global list together with the thread it ran on. The test's own thread is the GUI
 * thread that reads; helper threads post, send or queue calls to it. TearDown destroys the windows
 * first and then expects an empty queue, so a test must not leave a thread message or a quit
 * behind.
 */
#include "UI.MessageQueue.h"

#include "TestLoop.h"
#include "UI.Windows.h"

#include "RTL.Exceptions.h"
#include "RTL.Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// One call of the window procedure. Thread is the thread that the call ran on, not the one that
// sent the message.
struct TReceived
{
    HWND Wnd;
    UINT Msg;
    WPARAM WParam;
    TThreadID Thread;
};

// Shared by the tests and cleared in SetUp. The window procedure appends to it without a lock, so
// it relies on being run by the GUI thread alone, even for sends from other threads.
std::vector<TReceived> Received;

LRESULT ReceivingProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Left out of the log, so that a test starts with an empty list and sees just what it posted
    // or sent.
    if (Msg == WM_CREATE || Msg == WM_DESTROY) return 0;
    Received.push_back({hWnd, Msg, wParam, GetCurrentThreadId()});
    // The answer is built from both parameters, so a sender can tell that its own values arrived:
    // 5 and 1 give 11, 20 and 2 give 42.
    return LRESULT(wParam * 2 + lParam);
}

class MessageQueue : public testing::Test
{
protected:
    void SetUp() override
    {
        Received.clear();
        ASSERT_NE(RegisterClass({0, &ReceivingProc, u"TReceiving"}), 0);
        A = CreateWindowEx(0, u"TReceiving", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
        B = CreateWindowEx(0, u"TReceiving", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    }
    void TearDown() override
    {
        // The windows go before their class, because a class cannot be unregistered while a window
        // of it exists.
        DestroyWindow(A);
        DestroyWindow(B);
        EXPECT_EQ(PumpMessages(), 0);
        EXPECT_TRUE(UnregisterClass(u"TReceiving"));
    }

    HWND A = nullptr;
    HWND B = nullptr;
};

TEST_F(MessageQueue, PostedMessagesComeInOrderThroughTheFilter)
{
    EXPECT_TRUE(PostMessage(A, WM_USER, 1, 0));
    EXPECT_TRUE(PostMessage(B, WM_USER + 1, 2, 0));
    EXPECT_TRUE(PostMessage(nullptr, WM_APP, 3, 0));
    EXPECT_TRUE(PostMessage(A, WM_USER + 2, 4, 0));
    // The value 1 is no window's handle, so this post is refused and the queue keeps four
    // messages: 1 for A, 2 for B, 3 for the thread and 4 for A.
    EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(1), WM_USER, 0, 0));

    MSG Msg;
    // PM_NOREMOVE leaves message 2 in the queue, where the pump below still finds it.
    ASSERT_TRUE(PeekMessage(Msg, B, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(Msg.wParam, 2u);
    // A null window lets window and thread messages through alike. WM_APP lies above WM_USER + 2,
    // so 3 and 4 are both in range.
    ASSERT_TRUE(PeekMessage(Msg, nullptr, WM_USER + 2, WM_APP, PM_REMOVE));
    EXPECT_EQ(Msg.wParam, 3u); // the first in the range: the thread message
    EXPECT_EQ(Msg.hwnd, nullptr);
    ASSERT_TRUE(PeekMessage(Msg, A, WM_USER + 1, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(Msg.wParam, 4u);
    // Message 1 is for A as well, but its number WM_USER is below the range, so it stays for the
    // pump.
    EXPECT_FALSE(PeekMessage(Msg, A, WM_USER + 1, WM_USER + 2, PM_REMOVE));

    EXPECT_EQ(PumpMessages(), 2);
    ASSERT_EQ(Received.size(), 2u);
    EXPECT_EQ(Received[0].WParam, 1u);
    EXPECT_EQ(Received[1].WParam, 2u);
    EXPECT_EQ(Received[1].Wnd, B);
}

TEST_F(MessageQueue, QuitComesAfterThePostedMessages)
{
    // Called before the post and yet given out after it: a quit waits until no posted message is
    // left.
    PostQuitMessage(7);
    PostMessage(A, WM_USER, 1, 0);
    MSG Msg;
    ASSERT_EQ(GetMessage(Msg, nullptr, 0, 0), 1);
    EXPECT_EQ(Msg.message, WM_USER);
    ASSERT_EQ(GetMessage(Msg, nullptr, 0, 0), 0);
    EXPECT_EQ(Msg.message, WM_QUIT);
    EXPECT_EQ(Msg.wParam, 7u);
    // The quit is given out once and then gone.
    EXPECT_FALSE(PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, ASendFromAnotherThreadWaitsForTheGUIThread)
{
    EXPECT_EQ(SendMessage(A, WM_USER, 5, 1), 11); // on the GUI thread: at once
    ASSERT_EQ(Received.size(), 1u);

    // Zero means that no answer has come yet, which works because the expected answer is not zero.
    std::atomic<LRESULT> Answer = 0;
    std::thread Sender([&] { Answer = SendMessage(B, WM_USER, 20, 2); });
    // GetMessage serves the send while it waits for a posted message that never comes first.
    std::thread Poster([&] {
        // The post is held back until the answer is there, so GetMessage can return at all only if
        // it served the send from inside its wait.
        while (Answer == 0)
            std::this_thread::yield();
        PostMessage(A, WM_USER + 1, 0, 0);
    });
    MSG Msg;
    ASSERT_EQ(GetMessage(Msg, nullptr, 0, 0), 1);
    EXPECT_EQ(Msg.message, WM_USER + 1u);
    Sender.join();
    Poster.join();
    EXPECT_EQ(Answer, 42);
    ASSERT_EQ(Received.size(), 2u);
    EXPECT_EQ(Received[1].Thread, MainThreadID());

    // Other threads have no queue.
    std::thread([] {
        MSG M;
        EXPECT_FALSE(PeekMessage(M, nullptr, 0, 0, PM_REMOVE));
        // -1 reports an error and must not be mistaken for the 0 of a quit.
        EXPECT_EQ(GetMessage(M, nullptr, 0, 0), -1);
    }).join();
}

TEST_F(MessageQueue, DestroyingAWindowDropsItsMessagesAndReleasesItsSenders)
{
    PostMessage(A, WM_USER, 1, 0);
    PostMessage(B, WM_USER, 2, 0);
    std::atomic<bool> Sent = false;
    std::thread Sender([&] {
        // The send is released with 0 instead of the procedure's answer, which would be 3 * 2 + 0
        // = 6.
        EXPECT_EQ(SendMessage(A, WM_USER, 3, 0), 0);
        Sent = true;
    });
    // The send is waiting once the queue holds it.
    while (MsgWaitForMultipleObjects(0, nullptr, 0, QS_SENDMESSAGE) == WAIT_TIMEOUT)
        std::this_thread::yield();
    // Drops the posted message 1 and releases the waiting send. Without that release the join
    // below would not return.
    DestroyWindow(A);
    Sender.join();
    EXPECT_TRUE(Sent);
    EXPECT_EQ(SendMessage(A, WM_USER, 4, 0), 0);
    EXPECT_EQ(PumpMessages(), 1);
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(Received[0].Wnd, B);
}

TEST_F(MessageQueue, TheLoopRunsTheMainThreadCalls)
{
    std::vector<int> Order;
    // Joined at once, so the three calls are all waiting before the main thread reads. This works
    // because Queue does not wait for its call to run.
    std::thread([&] {
        TThread::Queue(nullptr, [&] { Order.push_back(1); });
        TThread::Queue(nullptr, [] { throw EInvalidOpException(UnicodeString(u"fails")); });
        TThread::Queue(nullptr, [&] { Order.push_back(2); });
    }).join();
    MSG Msg;
    // The exception passes out of the reader; the calls behind it stay for the next one.
    EXPECT_THROW(PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE), EInvalidOpException);
    // The throwing call is used up, while the third is still queued; it shows up as the first 2 in
    // the next check of Order.
    EXPECT_EQ(Order, std::vector<int>{1});
    // Calls that ran give out a WM_NULL of the thread; a reader of one window's messages gets none.
    PostMessage(A, WM_USER, 8, 0);
    std::thread([&] { TThread::Queue(nullptr, [&] { Order.push_back(2); }); }).join();
    // One read runs both waiting calls and gives out one WM_NULL for them, ahead of message 8,
    // which stays in the queue.
    ASSERT_TRUE(PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(Msg.message, WM_NULL);
    EXPECT_EQ(Msg.hwnd, nullptr);
    EXPECT_EQ(Order, (std::vector<int>{1, 2, 2}));
    std::thread([&] { TThread::Queue(nullptr, [&] { Order.push_back(4); }); }).join();
    // The filter for A does not hold back the call, which runs during this read. What is missing
    // is its WM_NULL, and the last check shows that it does not come later either.
    ASSERT_TRUE(PeekMessage(Msg, A, 0, 0, PM_REMOVE));
    EXPECT_EQ(Msg.wParam, 8u);
    EXPECT_EQ(Order.back(), 4);
    EXPECT_FALSE(PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE));

    // GetMessage wakes for a call, runs it and gives out its WM_NULL, then the message.
    std::thread Worker([&] {
        // Synchronize blocks the worker until the main thread has run the call, so 3 is in Order
        // before message 9 is posted. The main thread must therefore keep reading, and the join
        // has to stand after the loop.
        TThread::Synchronize(nullptr, [&] { Order.push_back(3); });
        PostMessage(B, WM_USER, 9, 0);
    });
    do
        ASSERT_EQ(GetMessage(Msg, nullptr, 0, 0), 1);
    while (Msg.message == WM_NULL);
    Worker.join();
    EXPECT_EQ(Msg.wParam, 9u);
    EXPECT_EQ(Order.back(), 3);
}

TEST_F(MessageQueue, TheWaitReportsHandlesInputAndTimeouts)
{
    TEvent Event(true, false);
    const THandle Handles[] = {Event.Handle()};
    EXPECT_EQ(MsgWaitForMultipleObjects(1, Handles, 0, QS_ALLINPUT), WAIT_TIMEOUT);
    PostMessage(A, WM_USER, 0, 0);
    // With one handle, WAIT_OBJECT_0 means the handle itself and WAIT_OBJECT_0 + 1 means input in
    // the queue.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, Handles, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    // A posted message is not what a wait for sent messages asks for.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, Handles, 20, QS_SENDMESSAGE), WAIT_TIMEOUT);
    Event.SetEvent();
    // The posted message is still unread, so both conditions hold at once; the handle is what gets
    // reported.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, Handles, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(PumpMessages(), 1);

    std::thread Signaller([&] {
        Event.ResetEvent();
        PostMessage(B, WM_USER, 0, 0);
    });
    // With the thread joined first, the message is already queued, and WaitMessage has to return
    // for input that is there before the wait begins.
    Signaller.join();
    EXPECT_TRUE(WaitMessage());
    EXPECT_EQ(PumpMessages(), 1);
}

} // namespace
