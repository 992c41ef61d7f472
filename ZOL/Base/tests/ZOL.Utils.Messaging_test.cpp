/*
 * Exercises utility windows from creation to release, then the queries that look windows up by
 * handle or class name. A window is tied to an object's method, so messages sent or posted to the
 * handle end up in TReceiver, which records them for the checks. Window classes outlive the single
 * window and are shared by name, so each test uses class names of its own. Several checks use a
 * handle after its window is gone and expect an empty answer, not an error.
 */
#include "ZOL.Utils.Messaging.h"

#include "ZOL.Utils.Common.h"

#include "TestLoop.h"

#include "UI.Windows.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class TReceiver : public TObject
{
    RTL_CLASS_INLINE(TReceiver, TObject)
public:
    void WndProc(TMessage& AMessage)
    {
        // Messages below WM_USER are left to default handling and are not recorded, so the
        // expected lists hold only what a test sent itself.
        if (AMessage.Msg >= WM_USER) {
            Messages.push_back(AMessage.Msg);
            AMessage.Result = LRESULT(AMessage.WParam * 10);
        } else {
            zoWndDefaultProc(Wnd, AMessage);
        }
    }

    // Set only after zoWndAlloc returns; a message handled during creation would still see null
    // here.
    HWND Wnd = nullptr;
    std::vector<UINT> Messages;
};

// Behaves like DefWindowProc but has another address, so only a comparison of pointers can tell
// which one a class uses.
LRESULT OtherProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hWnd, Msg, wParam, lParam);
}

TEST(UtilityWindows, MessagesReachTheMethod)
{
    // The window's method points to this object, so the window must be freed before it goes out of
    // scope.
    TReceiver Receiver;
    Receiver.Wnd = zoWndAlloc(TWndMethod(&Receiver, &TReceiver::WndProc), u"TTestUtility", true);
    ASSERT_NE(Receiver.Wnd, nullptr);
    EXPECT_EQ(zoSendMessage(Receiver.Wnd, WM_USER, 4, 0), 40);

    EXPECT_TRUE(zoPostMessage(Receiver.Wnd, WM_USER + 1, 0, 0));
    EXPECT_TRUE(zoPostMessage(Receiver.Wnd, WM_USER + 2, 0, 0));
    EXPECT_TRUE(zoPostMessage(Receiver.Wnd, WM_USER + 1, 0, 0));
    // Takes out both WM_USER + 1 messages and leaves WM_USER + 2 queued between them, until
    // PumpMessages delivers it last.
    zoProcessMessages(WM_USER + 1, Receiver.Wnd);
    EXPECT_EQ(Receiver.Messages, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 1}));
    PumpMessages();
    EXPECT_EQ(Receiver.Messages.back(), WM_USER + 2);

    zoWndFree(Receiver.Wnd);
    // The field still holds the old handle value, which must no longer count as a window.
    EXPECT_FALSE(IsWindow(Receiver.Wnd));
    EXPECT_FALSE(zoPostMessage(Receiver.Wnd, WM_USER, 0, 0));
    zoWndFree(nullptr);
}

TEST(UtilityWindows, TheClassIsReusedOrRegisteredAnew)
{
    HWND First = zoWndAlloc(nullptr, u"TTestShared", true);
    HWND Second = zoWndAlloc(nullptr, u"TTestShared", true);
    ASSERT_NE(Second, nullptr);
    EXPECT_NE(First, Second);
    WNDCLASS Class;
    ASSERT_TRUE(GetClassInfo(u"TTestShared", Class));
    EXPECT_EQ(Class.lpfnWndProc, &DefWindowProc);
    zoWndFree(First);
    zoWndFree(Second);

    // The name is already taken by a class with a different procedure; zoWndAlloc must replace
    // that class, not reuse it.
    ASSERT_NE(RegisterClass({0, &OtherProc, u"TTestForeign"}), 0);
    HWND Wnd = zoWndAlloc(nullptr, u"TTestForeign", true);
    ASSERT_TRUE(GetClassInfo(u"TTestForeign", Class));
    EXPECT_EQ(Class.lpfnWndProc, &DefWindowProc);
    EXPECT_EQ(GetWindowLongPtr(Wnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProc));
    zoWndFree(Wnd);
    EXPECT_TRUE(UnregisterClass(u"TTestForeign"));
}

TEST(UtilityWindows, OnlyTheMainThreadMakesThem)
{
    std::thread([] {
        // The exception has to be caught inside the thread, because one leaving a std::thread
        // function ends the program.
        try {
            (void)zoWndAlloc(nullptr, u"TTestWorker", true);
            ADD_FAILURE();
        } catch (const EInvalidOpException& E) {
            EXPECT_EQ(E.Message(), u"Cannot create window in non-main thread");
        }
    }).join();
    WNDCLASS Class;
    // The refusal must come before the class is registered, so a failed call leaves nothing
    // behind.
    EXPECT_FALSE(GetClassInfo(u"TTestWorker", Class));
}

TEST(WindowQueries, ClassNameSearchRectangleAndProgram)
{
    HWND Hidden = zoWndAlloc(nullptr, u"TTestQueries", true);
    EXPECT_EQ(zoFindWindow(u"TTestQueries"), nullptr); // message-only windows are not found
    HWND Top = zoWndAlloc(nullptr, u"TTestQueries", false, u"Caption");
    EXPECT_EQ(zoFindWindow(u"ttestqueries"), Top);
    EXPECT_EQ(zoGetWindowClassName(Top), u"TTestQueries");
    // Relies on the class registered by the calls above. Width and height become edges: 5 + 100 =
    // 105 and 6 + 50 = 56.
    HWND Placed = CreateWindowEx(0, u"TTestQueries", u"", 0, 5, 6, 100, 50, nullptr, nullptr);
    EXPECT_EQ(zoGetWindowRect(Placed), Rect(5, 6, 105, 56));
    DestroyWindow(Placed);
    EXPECT_EQ(zoGetWindowRect(Placed), TRect());

    const UnicodeString Long(70, u'L');
    HWND LongNamed = zoWndAlloc(nullptr, Long, true);
    // The returned class name is cut to its first 64 characters.
    EXPECT_EQ(zoGetWindowClassName(LongNamed), Long.substr(0, 64));
    zoWndFree(LongNamed);

    // Old content shows that success overwrites the string; the failing call below must clear it
    // too.
    UnicodeString FileName = u"stale";
    ASSERT_TRUE(zoGetWindowProcessFileName(Top, FileName));
    EXPECT_NE(FileName.find(u"zol_base_tests"), UnicodeString::npos);

    zoWndFree(Hidden);
    zoWndFree(Top);
    EXPECT_EQ(zoGetWindowClassName(Top), u"");
    EXPECT_FALSE(zoGetWindowProcessFileName(Top, FileName));
    EXPECT_EQ(FileName, u"");
    EXPECT_FALSE(zoGetWindowProcessFileName(nullptr, FileName));
    EXPECT_EQ(zoFindWindow(u"TTestQueries"), nullptr);
}

} // namespace
