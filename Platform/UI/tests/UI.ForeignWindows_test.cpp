/*
 * Checks how windows of other programs appear through the window functions, and what the program's
 * forms and the tray host exchange with the display. The null backend plays the other programs: it
 * adds and removes their windows and starts the tray host. Their windows get handles that can be
 * searched and queried but do not count as windows of this program.
 */
#include "TestWindows.h"

#include <unistd.h>

namespace {

using ForeignWindows = TWindowTest;

TEST_F(ForeignWindows, OtherProgramsWindowsAreFoundByClassAndNameTheirProcess)
{
    HWND Own = Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    const TNativeWindow Player = Null->AddOtherProgramWindow({0, u"TOVIXMainForm", u"Player", 4242});
    Null->AddOtherProgramWindow({0, u"Terminal", u"Shell", 0});

    // Our own windows first, then the others topmost first; classes compare ignoring case.
    EXPECT_EQ(FindWindow(u"TTestWindow", nullptr), Own);
    const HWND Found = FindWindow(u"tovixmainform", nullptr);
    ASSERT_NE(Found, nullptr);
    EXPECT_NE(Found, Own);
    EXPECT_EQ(FindWindow(nullptr, u"Player"), Found);
    EXPECT_EQ(FindWindow(u"TOVIXMainForm", u"Other"), nullptr);
    EXPECT_FALSE(IsWindow(Found)) << "nothing is sent to another program";
    Char Class[32];
    // The returned length leaves out the terminating zero: the class name has 13 characters.
    EXPECT_EQ(GetClassName(Found, Class, 32), 13);
    EXPECT_EQ(UnicodeString(Class), u"TOVIXMainForm");
    EXPECT_EQ(GetWindowText(Found), u"Player");
    Cardinal Process = 0;
    // Another program's thread is not known, so its process id is returned in place of the thread
    // id.
    EXPECT_EQ(GetWindowThreadProcessId(Found, &Process), 4242u);
    EXPECT_EQ(Process, 4242u);
    // Our own windows stay ours.
    EXPECT_EQ(GetWindowThreadProcessId(Own, &Process), MainThreadID());
    EXPECT_EQ(Process, Cardinal(getpid()));

    std::vector<HWND> Seen;
    // The callback captures nothing, so the vector travels through the LPARAM. Returning true
    // continues the enumeration.
    EnumWindows(
        [](HWND W, LPARAM L) {
            reinterpret_cast<std::vector<HWND>*>(L)->push_back(W);
            return true;
        },
        LPARAM(&Seen));
    ASSERT_EQ(Seen.size(), 3u);
    EXPECT_EQ(Seen[0], Own);
    // Shell was added after Player and is therefore above it.
    EXPECT_EQ(GetWindowText(Seen[1]), u"Shell");
    EXPECT_EQ(Seen[2], Found);
    EXPECT_EQ(GetWindowThreadProcessId(Seen[1], &Process), 0u) << "a window that names no process";

    // The handle stays while the window lives, and goes with it.
    EXPECT_EQ(FindWindow(u"TOVIXMainForm", nullptr), Found);
    Null->RemoveOtherProgramWindow(Player);
    EXPECT_EQ(FindWindow(u"TOVIXMainForm", nullptr), nullptr);
    // The old handle may still be held by callers; queries on it answer 0 or empty text.
    EXPECT_EQ(GetWindowThreadProcessId(Found, &Process), 0u);
    EXPECT_EQ(GetWindowText(Found), u"");
}

TEST_F(ForeignWindows, FormsPublishTheirClassName)
{
    HWND Own = Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(Null->NativeOf(Own)->Params.ClassName, u"TTestWindow");
}

TEST_F(ForeignWindows, ATrayHostStartingBroadcastsTaskbarCreated)
{
    const UINT TaskbarCreated = RegisterWindowMessage(u"TaskbarCreated");
    Recorded = {TaskbarCreated};
    HWND A = Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    // Hidden, and still expected to get the broadcast.
    HWND B = Form(Bounds(0, 0, 100, 100), WS_POPUP);
    Null->StartTrayHost();
    PumpMessages();
    ASSERT_EQ(Log.size(), 2u);
    // Either order of delivery is accepted; what matters is that each form hears it once.
    EXPECT_TRUE((Log[0].Wnd == A && Log[1].Wnd == B) || (Log[0].Wnd == B && Log[1].Wnd == A));
}

} // namespace
