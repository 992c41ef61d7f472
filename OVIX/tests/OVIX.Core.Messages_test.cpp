/*
 * Checks how the dispatcher passes a message along its hooks, how it numbers registered names, and
 * how it brings calls from other threads to the main thread. Test hooks write their names to one
 * shared log, so a test compares the order of calls as well as the result code. A second fixture
 * hooks into the core's own dispatcher and plays the player, which lets the typed helper functions
 * be checked by the messages they send. Most of the dispatcher tests build on one rule: the hook
 * added last is asked first.
 */
#include "OVIX.Core.Messages.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.h"

#include "RTL.Exceptions.h"
#include "RTL.Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Shared by all hooks and without a lock, so it relies on hooks being run on one thread.
// DispatcherTest empties it before each test.
std::vector<std::string> GCalls;

// Answers with its result (E_NOTIMPL leaves the message to others) and logs the call.
class TTestHook final : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS_INLINE(TTestHook, TInterfacedObject)
public:
    TTestHook(std::string AName, HRESULT AAnswer) : Name(std::move(AName)), Answer(AAnswer) {}
    std::string Name;
    HRESULT Answer;
    std::function<void(Integer AMessage, Integer AParam1, void* AParam2)> OnMessage;

    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override
    {
        // Logged before OnMessage runs, so a hook that throws still shows up in the log.
        GCalls.push_back(Name);
        if (OnMessage) OnMessage(AMessage, AParam1, AParam2);
        // For E_NOTIMPL the result is left untouched, which keeps the code an earlier hook has
        // set.
        if (Answer != E_NOTIMPL) AResult = Answer;
    }
};

class DispatcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GCalls.clear();
        FDispatcher = TOVIXCoreMessageDispatcher::Create();
    }
    // Several tests drop the returned pointer and still expect the hook to be called, so the
    // dispatcher must hold a reference of its own.
    TInterfacePtr<TTestHook> Hook(std::string AName, HRESULT AAnswer)
    {
        TInterfacePtr<TTestHook> Result(TTestHook::Create(std::move(AName), AAnswer));
        EXPECT_EQ(FDispatcher->Hook(Result.get()), S_OK);
        return Result;
    }

    TInterfacePtr<IOVIXServiceMessageDispatcher> FDispatcher;
};

} // namespace

TEST_F(DispatcherTest, WalksFromTheLastHookAndStopsByTheKindOfMessage)
{
    Hook("first", S_OK);
    Hook("failing", E_FAIL);
    Hook("silent", E_NOTIMPL);
    struct
    {
        Integer Message;
        HRESULT Result;
        std::vector<std::string> Calls;
    } const Cases[]{
        {1, E_FAIL, {"silent", "failing"}},             // command: a failure code stops the walk
        {0x1000, E_FAIL, {"silent", "failing"}},        // property
        {0x2000, E_FAIL, {"silent", "failing"}},        // still a property
        {0x2001, S_OK, {"silent", "failing", "first"}}, // event: every hook, the last code stays
        {0xFFFF, S_OK, {"silent", "failing", "first"}}, // still an event
        {0x10000, E_FAIL, {"silent", "failing"}},       // a registered name
    };
    for (const auto& Case : Cases) {
        GCalls.clear();
        EXPECT_EQ(FDispatcher->Send(Case.Message, 0, nullptr), Case.Result) << Case.Message;
        EXPECT_EQ(GCalls, Case.Calls) << Case.Message;
    }
    // The helpers must draw the same borders as the walk above: properties run from 0x1000 up to
    // and including 0x2000, events from 0x2001 to 0xFFFF.
    EXPECT_TRUE(IsEventMessage(0x2001) && !IsEventMessage(0x2000) && !IsEventMessage(0x10000));
    EXPECT_TRUE(IsPropertyMessage(0x1000) && IsPropertyMessage(0x2000) && !IsPropertyMessage(0xFFF));
}

TEST_F(DispatcherTest, AnUnansweredMessageIsNotImplementedAndAnEventWithoutHooksSucceeds)
{
    // Both sends come before any hook is added: a property nobody answers is an error, while an
    // event is only news and succeeds.
    EXPECT_EQ(FDispatcher->Send(OVIXP_VOLUME, 0, nullptr), E_NOTIMPL);
    EXPECT_EQ(FDispatcher->Send(OVIXE_SHUTDOWN, 0, nullptr), S_OK);
    Hook("silent", E_NOTIMPL);
    EXPECT_EQ(FDispatcher->Send(OVIXP_VOLUME, 0, nullptr), E_NOTIMPL);
}

TEST_F(DispatcherTest, RegistersNamesIgnoringCase)
{
    // Numbers start right above the last event, 0xFFFF, and count up by one for each new name.
    EXPECT_EQ(FDispatcher->Register(u"Foo"), 0x10000);
    EXPECT_EQ(FDispatcher->Register(u"Bar"), 0x10001);
    EXPECT_EQ(FDispatcher->Register(u"foo"), 0x10000);
    EXPECT_EQ(FDispatcher->Register(nullptr), 0);
    EXPECT_EQ(FDispatcher->Register(u""), 0);
    const UnicodeString Long(256, u'n');
    EXPECT_EQ(FDispatcher->Register(Long.c_str()), 0);
    // Dropping one character leaves 255, the longest name accepted. It gets the very next number,
    // so the refused names used none up.
    EXPECT_EQ(FDispatcher->Register(Long.substr(1).c_str()), 0x10002);
}

TEST_F(DispatcherTest, UnhooksTheFirstOccurrence)
{
    const auto A = Hook("a", E_NOTIMPL);
    // The same hook is now in the list twice. Each Unhook takes out one entry, so the send in
    // between logs one call and a third Unhook finds nothing.
    FDispatcher->Hook(A.get());
    EXPECT_EQ(FDispatcher->Unhook(A.get()), S_OK);
    EXPECT_EQ(FDispatcher->Send(1, 0, nullptr), E_NOTIMPL);
    EXPECT_EQ(GCalls, std::vector<std::string>{"a"});
    EXPECT_EQ(FDispatcher->Unhook(A.get()), S_OK);
    EXPECT_EQ(FDispatcher->Unhook(A.get()), E_INVALIDARG);
    EXPECT_EQ(FDispatcher->Unhook(nullptr), E_INVALIDARG);
}

TEST_F(DispatcherTest, HooksMayUnhookThemselvesAndOthersDuringAWalk)
{
    const auto First = Hook("first", E_NOTIMPL);
    const auto Second = Hook("second", E_NOTIMPL);
    const auto Third = Hook("third", E_NOTIMPL);
    // Third is called first and removes Second before its turn, so the walk has to skip Second and
    // still reach First. The local pointers keep the hooks alive while they are being removed.
    Third->OnMessage = [&](Integer, Integer, void*) {
        FDispatcher->Unhook(Third.get());
        FDispatcher->Unhook(Second.get());
    };
    EXPECT_EQ(FDispatcher->Send(OVIXE_SHUTDOWN, 0, nullptr), S_OK);
    EXPECT_EQ(GCalls, (std::vector<std::string>{"third", "first"}));
}

TEST_F(DispatcherTest, AThrowingHookCountsAsNotAnswering)
{
    Hook("answering", S_FALSE);
    const auto Broken = Hook("broken", S_OK);
    // The exception leaves CoreMessage before S_OK is stored, so the S_FALSE below can only come
    // from the other hook.
    Broken->OnMessage = [](Integer, Integer, void*) { throw Exception(u"broken module"); };
    EXPECT_EQ(FDispatcher->Send(1, 0, nullptr), S_FALSE);
    EXPECT_EQ(GCalls, (std::vector<std::string>{"broken", "answering"}));
}

TEST_F(DispatcherTest, SendersOnOtherThreadsAreServedOnTheMainThreadOneAtATime)
{
    const TThreadID Main = GetCurrentThreadId();
    std::atomic<int> Inside{0}, Overlaps{0}, OffMain{0};
    const auto Echo = Hook("echo", S_OK);
    // With no answer from the hook, the S_OK each worker expects comes from the rule for events.
    Echo->Answer = E_NOTIMPL;
    Echo->OnMessage = [&](Integer, Integer AParam1, void* AParam2) {
        if (GetCurrentThreadId() != Main) ++OffMain;
        // Goes above 1 only if a second call enters before the first has left, so it catches
        // overlapping calls.
        if (++Inside > 1) ++Overlaps;
        *static_cast<Integer*>(AParam2) = AParam1 * 2;
        --Inside;
    };
    constexpr int Threads = 8, Sends = 25;
    std::atomic<int> Finished{0}, Wrong{0};
    std::vector<std::thread> Workers;
    for (int T = 0; T < Threads; ++T)
        Workers.emplace_back([&, T] {
            for (int I = 0; I < Sends; ++I) {
                Integer Value = -1;
                // Each send carries its own number, so a mixed-up reply is noticed: thread 3,
                // round 7 sends 3007 and expects 6014. Value is on the worker's stack, so Send may
                // return only after the hook has written it.
                if (FDispatcher->Send(OVIXE_PROPERTY_CHANGED, T * 1000 + I, &Value) != S_OK ||
                    Value != (T * 1000 + I) * 2)
                    ++Wrong;
            }
            ++Finished;
        });
    // The workers' sends are carried out inside CheckSynchronize, so joining straight away would
    // leave them waiting. Finished goes up after a worker's last send, so nothing is pending when
    // the loop ends.
    while (Finished < Threads) {
        TZOLMainThread::CheckSynchronize();
        std::this_thread::yield();
    }
    for (std::thread& Worker : Workers)
        Worker.join();
    EXPECT_EQ(Wrong, 0);
    EXPECT_EQ(OffMain, 0);
    EXPECT_EQ(Overlaps, 0);
    // 8 * 25 = 200 calls, none lost and none delivered twice.
    EXPECT_EQ(GCalls.size(), size_t(Threads * Sends));
}

namespace {

// Answers the core's property messages from one variable, the equalizer band's index too.
class CoreMessagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FHook = TTestHook::Create("player", S_OK);
        FHook->OnMessage = [this](Integer AMessage, Integer AParam1, void* AParam2) {
            Messages.push_back({AMessage, AParam1});
            if (AMessage == OVIXM_NOTIFICATION) Text = static_cast<const Char*>(AParam2);
            if (!IsPropertyMessage(AMessage)) return;
            // The low 16 bits tell a read (0) from a write, and the high bits carry the band.
            // Reading band 3 sends 3 << 16, writing it sends (3 << 16) + 1.
            if ((AParam1 & 0xFFFF) == 0)
                std::memcpy(AParam2, &Value, 4);
            else
                std::memcpy(&Value, AParam2, 4);
        };
        TOVIXCore::GetInstance()->Dispatcher()->Hook(FHook.get());
    }
    // The hook's function points to this fixture, so the core is shut down before the fixture
    // goes.
    void TearDown() override { TOVIXCore::Finalize(); }

    TInterfacePtr<TTestHook> FHook;
    std::vector<std::pair<Integer, Integer>> Messages;
    // Holds the four raw bytes of the last value written, integer or float, whichever property it
    // was for.
    Integer Value = 0;
    UnicodeString Text;
};

} // namespace

TEST_F(CoreMessagesTest, TypedHelpersSendTheirMessages)
{
    Value = 5;
    EXPECT_TRUE(CorePropertyToggle(OVIXP_MUTE));
    // Any value other than 0 counts as on, so 5 turns into 0. Switching on again stores -1, not 1.
    EXPECT_EQ(Value, 0);
    EXPECT_TRUE(TogglePropertyValue(OVIXP_MUTE));
    EXPECT_EQ(Value, -1);
    EXPECT_EQ(CorePropertyGetInt(OVIXP_MUTE, 9), -1);
    EXPECT_TRUE(CorePropertySetFloat(OVIXP_VOLUME, 0.5f));
    EXPECT_EQ(QueryPropertyValueSingle(OVIXP_VOLUME, 0), 0.5f);
    EXPECT_TRUE(SetEqualizerBand(3, 1.5f));
    EXPECT_EQ(QueryEqualizerBand(3), 1.5f);
    // The newest message is the read, the one before it the write.
    EXPECT_EQ(Messages.back(), std::make_pair(OVIXP_EQUALIZER_BAND, 3 << 16));
    EXPECT_EQ(Messages[Messages.size() - 2], std::make_pair(OVIXP_EQUALIZER_BAND, (3 << 16) + 1));
    EXPECT_TRUE(ShowNotification(u"hello", true));
    EXPECT_EQ(Text, u"hello");
    // The flag is passed on inverted: true sends 0, false sends 1.
    EXPECT_EQ(Messages.back(), std::make_pair(OVIXM_NOTIFICATION, 0));
    EXPECT_TRUE(CoreMessageWithText(u"kept", false));
    EXPECT_EQ(Messages.back(), std::make_pair(OVIXM_NOTIFICATION, 1));
    EXPECT_TRUE(CoreCommand(42));
    EXPECT_EQ(Messages.back(), std::make_pair(OVIXM_COMMAND_AVAILABLE, 42));

    // The hook still copies Value into the caller's buffer but no longer answers, so the helpers
    // must go by the result code and return the default.
    FHook->Answer = E_NOTIMPL;
    EXPECT_EQ(CorePropertyGetInt(OVIXP_MUTE, 9), 9);
    EXPECT_EQ(CorePropertyGetFloat(OVIXP_VOLUME, 0.25f), 0.25f);
    EXPECT_EQ(CoreIndexedGetFloat(3), 0.0f);
    EXPECT_FALSE(CoreCommand(42));
    // This goes out as an event with the property's number as parameter, so it succeeds even
    // without an answer.
    EXPECT_EQ(CoreEventFloat(OVIXP_VOLUME, 1.0f), S_OK);
    EXPECT_EQ(Messages.back(), std::make_pair(OVIXE_PROPERTY_CHANGED, OVIXP_VOLUME));
}

TEST_F(DispatcherTest, AWorkersSendFinishesWhileTheMainThreadWaitsForIt)
{
    Hook("answer", S_FALSE);
    std::unique_ptr<TZOLEvent> Done(TZOLEvent::Create());
    HRESULT Result = E_FAIL;
    std::thread Worker([&] {
        Result = FDispatcher->Send(1, 0, nullptr);
        Done->Signal();
    });
    // No loop calls CheckSynchronize here, so the wait itself has to serve the worker's send.
    // Otherwise both threads would wait for each other until the 5000 ms are over.
    EXPECT_TRUE(Done->WaitFor(5000));
    Worker.join();
    EXPECT_EQ(Result, S_FALSE);
}
