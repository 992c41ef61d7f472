/*
 * Exercises window classes, window creation and destruction, per-window values and the lookup
 * calls, mostly by direct calls whose effects are checked as soon as they return. The fixture
 * registers a class whose procedure logs selected messages into a shared list, and the tests
 * create windows of that class and read back the list or the return values. The list and the
 * answer to WM_CREATE are globals, because a window procedure is a plain function pointer; the
 * fixture resets both before each test. A test has to destroy the windows it made, since the
 * teardown expects the class to unregister and that fails while one of them exists.
 */
#include "UI.Windows.h"

#include "UI.MessageQueue.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One logged message. Create and ClassName are filled for WM_CREATE only and stay empty for the
// rest.
struct TSeen
{
    UINT Msg;
    CREATESTRUCT Create;
    UnicodeString ClassName;
};

std::vector<TSeen> Seen;
// What RecordingProc returns for WM_CREATE: 0 lets the creation go on, -1 refuses it.
LRESULT CreateAnswer = 0;

LRESULT RecordingProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Only creation, destruction and the test's own messages are recorded.
    if (Msg != WM_CREATE && Msg != WM_DESTROY && Msg < WM_USER) return DefWindowProc(hWnd, Msg, wParam, lParam);
    TSeen Entry{Msg, {}, {}};
    if (Msg == WM_CREATE) {
        // lParam carries the address of the CREATESTRUCT, so the struct is copied to be readable
        // after the message has been handled.
        Entry.Create = *reinterpret_cast<const CREATESTRUCT*>(lParam);
        Entry.ClassName = Entry.Create.lpszClass;
        Seen.push_back(Entry);
        return CreateAnswer;
    }
    Seen.push_back(Entry);
    return DefWindowProc(hWnd, Msg, wParam, lParam);
}

class Windows : public testing::Test
{
protected:
    void SetUp() override
    {
        Seen.clear();
        CreateAnswer = 0;
        ASSERT_NE(RegisterClass({0, &RecordingProc, u"TRecording"}), 0);
    }
    void TearDown() override { EXPECT_TRUE(UnregisterClass(u"TRecording")); }
};

TEST_F(Windows, ClassNamesAreUniqueIgnoringCaseAndBusyWhileWindowsExist)
{
    EXPECT_EQ(RegisterClass({0, &DefWindowProc, u"trecording"}), 0);
    // Errors come back as errno values rather than Win32 ERROR_ codes, here and in the other
    // tests.
    EXPECT_EQ(GetLastError(), EEXIST);
    EXPECT_EQ(RegisterClass({0, nullptr, u"TNoProc"}), 0);
    EXPECT_EQ(RegisterClass({0, &DefWindowProc, u""}), 0);

    WNDCLASS Class;
    // The lookup ignores case but gives the registered spelling: asked for TRECORDING, it answers
    // TRecording.
    ASSERT_TRUE(GetClassInfo(u"TRECORDING", Class));
    EXPECT_EQ(Class.lpfnWndProc, &RecordingProc);
    EXPECT_EQ(Class.lpszClassName, u"TRecording");
    EXPECT_FALSE(GetClassInfo(u"TUnknown", Class));

    HWND Wnd = CreateWindowEx(0, u"trecording", u"", 0, 0, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(Wnd, nullptr);
    // A failed call must leave the class registered, or the teardown would fail.
    EXPECT_FALSE(UnregisterClass(u"TRecording"));
    EXPECT_EQ(GetLastError(), EBUSY);
    EXPECT_TRUE(DestroyWindow(Wnd));
    EXPECT_FALSE(UnregisterClass(u"TUnknown"));
}

TEST_F(Windows, CreationSendsWMCreateWithItsArgumentsAndDestructionWMDestroy)
{
    int Param = 0;
    HWND Wnd = CreateWindowEx(WS_EX_TOOLWINDOW, u"TRECORDING", u"Caption", WS_POPUP, 10, 20, 300, 200,
                              HWND_MESSAGE, &Param);
    ASSERT_NE(Wnd, nullptr);
    // Asserted, not expected, because the lines below index Seen[0].
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Msg, WM_CREATE);
    EXPECT_EQ(Seen[0].Create.lpCreateParams, &Param);
    EXPECT_EQ(Seen[0].Create.hwndParent, HWND_MESSAGE);
    EXPECT_EQ(Seen[0].Create.x, 10);
    EXPECT_EQ(Seen[0].Create.cy, 200);
    EXPECT_EQ(Seen[0].Create.style, WS_POPUP);
    EXPECT_EQ(Seen[0].Create.dwExStyle, WS_EX_TOOLWINDOW);
    EXPECT_EQ(Seen[0].ClassName, u"TRecording"); // the registered spelling

    EXPECT_TRUE(IsWindow(Wnd));
    EXPECT_TRUE(DestroyWindow(Wnd));
    EXPECT_EQ(Seen.back().Msg, WM_DESTROY);
    EXPECT_FALSE(IsWindow(Wnd));
    EXPECT_FALSE(DestroyWindow(Wnd));

    // A handle is never used again.
    HWND Next = CreateWindowEx(0, u"TRecording", u"", 0, 0, 0, 0, 0, nullptr, nullptr);
    EXPECT_NE(Next, Wnd);
    // WM_CLOSE through the default handling destroys the window.
    SendMessage(Next, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(Next));
}

TEST_F(Windows, AProcedureThatAnswersMinusOneRefusesCreation)
{
    CreateAnswer = -1;
    EXPECT_EQ(CreateWindowEx(0, u"TRecording", u"", 0, 0, 0, 0, 0, nullptr, nullptr), nullptr);
    // A refused window still gets WM_DESTROY after its WM_CREATE, the same pair as in a normal
    // life.
    ASSERT_EQ(Seen.size(), 2u);
    EXPECT_EQ(Seen[1].Msg, WM_DESTROY);
    EXPECT_EQ(CreateWindowEx(0, u"TUnknown", u"", 0, 0, 0, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), EINVAL);
}

TEST_F(Windows, OnlyTheGUIThreadCreatesAndDestroysButAnyThreadQueries)
{
    HWND Wnd = CreateWindowEx(0, u"TRecording", u"Visible", 0, 5, 6, 100, 50, nullptr, nullptr);
    // The thread is joined at once, so Wnd outlives it and its checks never overlap with those of
    // the GUI thread.
    std::thread([&] {
        EXPECT_EQ(CreateWindowEx(0, u"TRecording", u"", 0, 0, 0, 0, 0, nullptr, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), EPERM);
        EXPECT_FALSE(DestroyWindow(Wnd));
        EXPECT_TRUE(IsWindow(Wnd));
        EXPECT_EQ(FindWindow(u"TRecording", nullptr), Wnd);
    }).join();
    EXPECT_TRUE(DestroyWindow(Wnd));
}

TEST_F(Windows, WindowValuesAndQueries)
{
    // Same class and title as Top but made first and message-only, so finding Top below shows that
    // this one was passed over.
    HWND Hidden = CreateWindowEx(0, u"TRecording", u"Same", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    HWND Top = CreateWindowEx(0, u"TRecording", u"Same", 0, 5, 6, 100, 50, nullptr, nullptr);

    EXPECT_EQ(GetWindowLongPtr(Top, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&RecordingProc));
    // The setter returns the previous value, which is 0 for user data nobody has set.
    EXPECT_EQ(SetWindowLongPtr(Top, GWLP_USERDATA, 42), 0);
    EXPECT_EQ(GetWindowLongPtr(Top, GWLP_USERDATA), 42);
    EXPECT_EQ(SetWindowLongPtr(Top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProc)),
              reinterpret_cast<LONG_PTR>(&RecordingProc));
    EXPECT_EQ(SendMessage(Top, WM_USER, 0, 0), 0);
    EXPECT_EQ(Seen.size(), 2u); // the two WM_CREATE: the new procedure took WM_USER
    EXPECT_EQ(GetWindowLongPtr(Top, 12345), 0);
    EXPECT_EQ(GetWindowLongPtr(nullptr, GWLP_USERDATA), 0);

    Char Buffer[8];
    // Eight units hold seven characters and the terminator, so the ten characters of TRecording
    // are cut to TRecord and the result is 7.
    EXPECT_EQ(GetClassName(Top, Buffer, 8), 7);
    EXPECT_EQ(UnicodeString(Buffer), u"TRecord");
    EXPECT_EQ(GetClassName(nullptr, Buffer, 8), 0);

    // Message-only windows are never found.
    EXPECT_EQ(FindWindow(u"trecording", u"Same"), Top);
    EXPECT_EQ(FindWindow(nullptr, u"Same"), Top);
    // Titles are compared with case, unlike class names.
    EXPECT_EQ(FindWindow(u"TRecording", u"same"), nullptr);
    EXPECT_EQ(FindWindow(u"TOther", nullptr), nullptr);

    TRect R;
    ASSERT_TRUE(GetWindowRect(Top, R));
    // Right and bottom are position plus size: 5 + 100 = 105 and 6 + 50 = 56.
    EXPECT_EQ(R, Rect(5, 6, 105, 56));
    EXPECT_FALSE(GetWindowRect(nullptr, R));

    Cardinal Process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(Top, &Process), MainThreadID());
    EXPECT_EQ(Process, Cardinal(getpid()));
    EXPECT_EQ(GetWindowThreadProcessId(nullptr, &Process), 0u);

    DestroyWindow(Hidden);
    DestroyWindow(Top);
    EXPECT_EQ(FindWindow(u"TRecording", nullptr), nullptr);
}

} // namespace
