#include "UI.Hooks.h"

#include "TestWindows.h"
#include "UI.Application.h"

#include <string>

namespace {

class Hooks : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Trace.clear();
        Eat.clear();
        Recorded = {WM_KEYDOWN, WM_KEYUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_USER};
        Wnd = Form(Bounds(100, 100, 200, 150));
        ShowWindow(Wnd, SW_SHOW);
        PumpMessages();
        Log.clear();
    }
    void TearDown() override
    {
        for (HHOOK H : Installed)
            UnhookWindowsHookEx(H);
        Installed.clear();
        TWindowTest::TearDown();
    }

    HHOOK Install(Integer AKind, HOOKPROC AProc)
    {
        HHOOK H = SetWindowsHookEx(AKind, AProc, nullptr, GetCurrentThreadId());
        Installed.push_back(H);
        return H;
    }

    // Hooks A and B record their calls and eat the messages named in Eat.
    static inline std::vector<std::string> Trace;
    static inline std::vector<std::string> Eat;
    static inline HHOOK HookA = nullptr;
    static inline HHOOK HookB = nullptr;

    static LRESULT Keyboard(const char* AName, HHOOK AHook, Integer ACode, WPARAM AWParam, LPARAM ALParam)
    {
        const std::string Entry = std::string(AName) + (ALParam & (1u << 31) ? " up " : " down ") +
                                  std::to_string(AWParam) + (ACode == HC_NOREMOVE ? " peek" : "");
        Trace.push_back(Entry);
        if (std::find(Eat.begin(), Eat.end(), AName) != Eat.end()) return 1;
        return CallNextHookEx(AHook, ACode, AWParam, ALParam);
    }
    static LRESULT KeyboardA(Integer C, WPARAM W, LPARAM L) { return Keyboard("A", HookA, C, W, L); }
    static LRESULT KeyboardB(Integer C, WPARAM W, LPARAM L) { return Keyboard("B", HookB, C, W, L); }

    static LRESULT Mouse(Integer ACode, WPARAM AWParam, LPARAM ALParam)
    {
        const auto* M = reinterpret_cast<const MOUSEHOOKSTRUCT*>(ALParam);
        Trace.push_back("mouse " + std::to_string(AWParam) + " " + std::to_string(M->pt.X) + "," +
                        std::to_string(M->pt.Y) + " " + std::to_string(M->wHitTestCode));
        return AWParam == WM_LBUTTONDOWN ? 1 : CallNextHookEx(HookA, ACode, AWParam, ALParam);
    }

    static LRESULT GetMessageHook(Integer ACode, WPARAM AWParam, LPARAM ALParam)
    {
        auto* M = reinterpret_cast<MSG*>(ALParam);
        if (M->message == WM_USER) {
            Trace.push_back("get " + std::to_string(M->wParam) +
                            (AWParam == PM_REMOVE ? " remove" : " keep"));
            M->wParam = 42;
        }
        return CallNextHookEx(HookA, ACode, AWParam, ALParam);
    }

    static LRESULT CallWndProcHook(Integer ACode, WPARAM AWParam, LPARAM ALParam)
    {
        const auto* C = reinterpret_cast<const CWPSTRUCT*>(ALParam);
        if (C->message == WM_USER + 1)
            Trace.push_back("send " + std::to_string(C->wParam) + (AWParam ? " self" : " other"));
        return CallNextHookEx(HookA, ACode, AWParam, ALParam);
    }

    static LRESULT Unhooking(Integer ACode, WPARAM AWParam, LPARAM ALParam)
    {
        Trace.push_back("unhooking");
        UnhookWindowsHookEx(HookB);
        return CallNextHookEx(HookB, ACode, AWParam, ALParam);
    }

    HWND Wnd = nullptr;
    std::vector<HHOOK> Installed;
};

TEST_F(Hooks, TheNewestKeyboardHookRunsFirstAndAnEatenKeyReachesNoWindow)
{
    HookA = Install(WH_KEYBOARD, &KeyboardA);
    HookB = Install(WH_KEYBOARD, &KeyboardB);
    Press('K');
    EXPECT_EQ(Trace, (std::vector<std::string>{"B down 75", "A down 75", "B up 75", "A up 75"}));
    EXPECT_EQ(Seen(WM_KEYDOWN).size(), 1u);

    Trace.clear();
    Log.clear();
    Eat = {"B"};
    Null->KeyDown(VK_LSHIFT);
    PumpMessages();
    EXPECT_EQ(Trace, std::vector<std::string>{"B down 16"}) << "the older hook is not called";
    EXPECT_TRUE(Log.empty());
    EXPECT_LT(GetKeyState(VK_SHIFT), 0) << "the key state follows an eaten key";
    Null->KeyUp(VK_LSHIFT);
    PumpMessages();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(Hooks, APeekWithoutRemovingCallsTheHookWithNoRemoveAndAnEatenKeyIsGone)
{
    HookA = Install(WH_KEYBOARD, &KeyboardA);
    Eat = {"A"};
    Null->KeyDown('Q');
    MSG Msg;
    EXPECT_FALSE(PeekMessage(Msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(Trace, std::vector<std::string>{"A down 81 peek"});
    Eat.clear();
    EXPECT_FALSE(PeekMessage(Msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    Null->KeyUp('Q');
    PumpMessages();
}

TEST_F(Hooks, TheMouseHookSeesThePointAndTheHitTestAndEatsAPress)
{
    HookA = Install(WH_MOUSE, &Mouse);
    Null->Click(TMouseButton::mbLeft, {150, 130});
    PumpMessages();
    EXPECT_EQ(Seen(WM_LBUTTONDOWN).size(), 0u);
    EXPECT_EQ(Seen(WM_LBUTTONUP).size(), 1u);
    ASSERT_GE(Trace.size(), 2u);
    EXPECT_NE(std::find(Trace.begin(), Trace.end(), "mouse 513 150,130 1"), Trace.end());
    EXPECT_NE(std::find(Trace.begin(), Trace.end(), "mouse 514 150,130 1"), Trace.end());
}

TEST_F(Hooks, TheGetMessageHookSeesAndChangesWhatIsGivenOut)
{
    HookA = Install(WH_GETMESSAGE, &GetMessageHook);
    PostMessage(Wnd, WM_USER, 7, 0);
    MSG Msg;
    ASSERT_TRUE(PeekMessage(Msg, Wnd, WM_USER, WM_USER, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(Msg, Wnd, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(Msg.wParam, 42u);
    EXPECT_EQ(Trace, (std::vector<std::string>{"get 7 keep", "get 7 remove"}));
}

TEST_F(Hooks, TheCallWndProcHookSeesSendsOfEveryThread)
{
    HookA = Install(WH_CALLWNDPROC, &CallWndProcHook);
    SendMessage(Wnd, WM_USER + 1, 1, 0);
    std::thread Other([&] { SendMessage(Wnd, WM_USER + 1, 2, 0); });
    ASSERT_TRUE(PumpUntil([] { return Trace.size() == 2; }));
    Other.join();
    EXPECT_EQ(Trace, (std::vector<std::string>{"send 1 self", "send 2 other"}));
}

TEST_F(Hooks, AHookMayUnhookAnotherWhileTheChainRuns)
{
    HookA = Install(WH_KEYBOARD, &KeyboardA);
    HookB = Install(WH_KEYBOARD, &Unhooking);
    Press('Z');
    EXPECT_EQ(Trace, (std::vector<std::string>{"unhooking", "A down 90", "A up 90"}));
    EXPECT_FALSE(UnhookWindowsHookEx(HookB));
    std::erase(Installed, HookB);
}

TEST_F(Hooks, HooksAreRefusedForOtherThreadsAndUnknownKinds)
{
    EXPECT_EQ(SetWindowsHookEx(99, &KeyboardA, nullptr, 0), nullptr);
    EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD, nullptr, nullptr, 0), nullptr);
    HHOOK FromOther = reinterpret_cast<HHOOK>(1);
    std::thread([&] { FromOther = SetWindowsHookEx(WH_KEYBOARD, &KeyboardA, nullptr, 0); }).join();
    EXPECT_EQ(FromOther, nullptr);
    EXPECT_FALSE(UnhookWindowsHookEx(nullptr));
}

TEST(RegisteredMessages, TheSameNameGivesTheSameNumberFromC000)
{
    const UINT A = RegisterWindowMessage(u"TaskbarCreated");
    EXPECT_GE(A, 0xC000u);
    EXPECT_LE(A, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessage(u"taskbarcreated"), A);
    UINT FromOther = 0;
    std::thread([&] { FromOther = RegisterWindowMessage(u"TaskbarCreated"); }).join();
    EXPECT_EQ(FromOther, A);
    const UINT B = RegisterWindowMessage(u"WM_APPBARCALLBACK");
    EXPECT_NE(B, A);
    EXPECT_GE(B, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage(u""), 0u);
}

// ---- The application's window ----

class MainWindowHooks : public TWindowTest
{
public:
    bool First(TMessage& Message)
    {
        Order.push_back("first");
        if (Message.Msg != Taken) return false;
        Message.Result = 5;
        return true;
    }
    bool Second(TMessage&)
    {
        Order.push_back("second");
        return false;
    }

protected:
    UINT Taken = RegisterWindowMessage(u"OvixTestTaken");
    std::vector<std::string> Order;
};

TEST_F(MainWindowHooks, HooksSeeTheApplicationsMessagesInOrderAndBroadcastsReachIt)
{
    TApplication* App = Application();
    App->HookMainWindow(TWindowHook(this, &MainWindowHooks::First));
    App->HookMainWindow(TWindowHook(this, &MainWindowHooks::Second));
    EXPECT_EQ(SendMessage(App->Handle(), Taken, 0, 0), 5);
    EXPECT_EQ(Order, std::vector<std::string>{"first"});

    Order.clear();
    const UINT Created = RegisterWindowMessage(u"TaskbarCreated");
    HWND Top = Form(Bounds(0, 0, 50, 50));
    Recorded = {Created};
    PostMessage(HWND_BROADCAST, Created, 0, 0);
    PumpMessages();
    EXPECT_EQ(Order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Seen(Created).size(), 1u);
    EXPECT_EQ(Seen(Created)[0].Wnd, Top);

    App->UnhookMainWindow(TWindowHook(this, &MainWindowHooks::First));
    Order.clear();
    SendMessage(App->Handle(), Taken, 0, 0);
    EXPECT_EQ(Order, std::vector<std::string>{"second"});
    delete App;
}

} // namespace
