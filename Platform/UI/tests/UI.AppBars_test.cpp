/*
 * Registers windows as bars at the screen's edges and checks which rectangle each is granted and
 * how much work area remains on two simulated monitors. A bar is registered first, then placed by
 * a query, a correction of its thickness and a final set; the work areas are read back from the
 * null backend. Bars placed earlier narrow what later ones get, so the order of the calls in each
 * test decides the expected numbers. Notifications to the other bars are read from the recorded
 * messages after pumping.
 */
#include "UI.AppBars.h"

#include "UI.Monitors.h"

#include "TestWindows.h"

namespace {

// Given to the bars as their callback message and the one message recorded here, so the log holds
// nothing but their notifications.
inline constexpr UINT WM_BARCALLBACK = WM_USER + 10;

class AppBars : public TWindowTest
{
protected:
    void SetUp() override
    {
        // Has to come first: it creates the backend that Null points to, and it empties Recorded,
        // which is filled below.
        TWindowTest::SetUp();
        // A panel of 40 pixels at the bottom of the first monitor; a second monitor to its right.
        Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96},
                           {Rect(1920, 0, 3200, 1024), Rect(1920, 0, 3200, 1024), false, 96}});
        Recorded = {WM_BARCALLBACK};
    }
    HWND Bar(const TRect& ABounds)
    {
        HWND W = Form(ABounds, WS_POPUP);
        // Shown before it is registered, because a hidden bar reserves no work area.
        ShowWindow(W, SW_SHOW);
        APPBARDATA Data;
        Data.hWnd = W;
        Data.uCallbackMessage = WM_BARCALLBACK;
        EXPECT_EQ(SHAppBarMessage(ABM_NEW, &Data), 1u);
        return W;
    }
    // ABM_QUERYPOS, then the thickness back on the inner side, then ABM_SETPOS: the bar's rectangle.
    static TRect Place(HWND AWnd, Cardinal AEdge, Integer AThickness)
    {
        APPBARDATA Data;
        Data.hWnd = AWnd;
        Data.uEdge = AEdge;
        // Asks for the whole first monitor and lets the query cut it down to what is free for that
        // edge.
        Data.rc = Rect(0, 0, 1920, 1080);
        EXPECT_EQ(SHAppBarMessage(ABM_QUERYPOS, &Data), 1u);
        // A reference into Data, so the corrected side is what ABM_SETPOS reads and the granted
        // rectangle is what gets returned.
        TRect& R = Data.rc;
        switch (AEdge) {
        case ABE_LEFT:
            // Measured from the side the query may have moved: with a bar of 80 already at the
            // left, Left comes back as 80 and a thickness of 30 gives Right = 110.
            R.Right = R.Left + AThickness;
            break;
        case ABE_TOP:
            R.Bottom = R.Top + AThickness;
            break;
        case ABE_RIGHT:
            R.Left = R.Right - AThickness;
            break;
        // Stands for ABE_BOTTOM: the thickness goes upwards, so a bar of 20 above the panel at
        // 1040 starts at 1020.
        default:
            R.Top = R.Bottom - AThickness;
            break;
        }
        EXPECT_EQ(SHAppBarMessage(ABM_SETPOS, &Data), 1u);
        return Data.rc;
    }
    TRect WorkArea(Integer AMonitor) { return Null->Monitors()[size_t(AMonitor)].WorkArea; }
};

TEST_F(AppBars, BarsReserveTheirEdgesAndStackOutsideEachOther)
{
    HWND First = Bar(Bounds(0, 0, 60, 600));
    EXPECT_EQ(Place(First, ABE_LEFT, 60), Rect(0, 0, 60, 1040)) << "clear of the bottom panel";
    EXPECT_EQ(WorkArea(0), Rect(60, 0, 1920, 1040));
    EXPECT_EQ(WorkArea(1), Rect(1920, 0, 3200, 1024)) << "the other monitor keeps its area";
    // The bar's own band is its to take again.
    EXPECT_EQ(Place(First, ABE_LEFT, 80), Rect(0, 0, 80, 1040));
    // The new band replaces the old one; adding them would have put the left side at 140.
    EXPECT_EQ(WorkArea(0), Rect(80, 0, 1920, 1040));

    // Drops what came in before, so the count below belongs to the second bar's placing.
    Log.clear();
    HWND Second = Bar(Bounds(0, 0, 30, 600));
    EXPECT_EQ(Place(Second, ABE_LEFT, 30), Rect(80, 0, 110, 1040)) << "beside the first";
    EXPECT_EQ(WorkArea(0), Rect(110, 0, 1920, 1040));
    PumpMessages();
    ASSERT_EQ(Seen(WM_BARCALLBACK).size(), 1u);
    // The bar that moved isn't told of its own move, hence a single entry, for First.
    EXPECT_EQ(Seen(WM_BARCALLBACK)[0].Wnd, First);
    EXPECT_EQ(Seen(WM_BARCALLBACK)[0].WParam, ABN_POSCHANGED);

    // Going, a bar gives its band back and tells the others; a destroyed one goes too.
    Log.clear();
    APPBARDATA Data;
    Data.hWnd = First;
    EXPECT_EQ(SHAppBarMessage(ABM_REMOVE, &Data), 1u);
    // Second still stands at 80 to 110, so the area keeps starting at 110 although 0 to 80 is free
    // again.
    EXPECT_EQ(WorkArea(0), Rect(110, 0, 1920, 1040)) << "the second keeps its band until it moves";
    PumpMessages();
    ASSERT_EQ(Seen(WM_BARCALLBACK).size(), 1u);
    EXPECT_EQ(Seen(WM_BARCALLBACK)[0].Wnd, Second);
    EXPECT_EQ(Place(Second, ABE_LEFT, 30), Rect(0, 0, 30, 1040)) << "moved out to the free edge";
    // Data still names First, which was removed above.
    EXPECT_EQ(SHAppBarMessage(ABM_QUERYPOS, &Data), 0u) << "no bar any more";
    // The band is given back here without an ABM_REMOVE. TearDown passes over the dead handle
    // through its IsWindow check.
    DestroyWindow(Second);
    EXPECT_EQ(WorkArea(0), Rect(0, 0, 1920, 1040));
}

TEST_F(AppBars, ABandGoesWithEachNewNativeWindowOfTheBar)
{
    // Made with Form and not Bar, since Bar would show the window before registering it.
    HWND Hidden = Form(Bounds(0, 0, 600, 50), WS_POPUP, WS_EX_LAYERED);
    APPBARDATA Data;
    Data.hWnd = Hidden;
    ASSERT_EQ(SHAppBarMessage(ABM_NEW, &Data), 1u);
    EXPECT_EQ(Place(Hidden, ABE_TOP, 50), Rect(0, 0, 1920, 50));
    EXPECT_EQ(WorkArea(0), Rect(0, 0, 1920, 1040)) << "nothing shown reserves nothing";
    ShowWindow(Hidden, SW_SHOW);
    // Showing the window is enough to reserve the band; the place granted while it was hidden is
    // used without another ABM_SETPOS.
    EXPECT_EQ(WorkArea(0), Rect(0, 50, 1920, 1040));
    // A compositor starting makes the layered window's native window again.
    Null->SetCompositor(true);
    PumpMessages();
    // The same area as before means the band was neither lost, which would give a top of 0, nor
    // counted twice, which would give 100.
    EXPECT_EQ(WorkArea(0), Rect(0, 50, 1920, 1040));
}

// Each bar fits into what the earlier ones left: the right one starts at 50, below the top bar,
// and the bottom one ends at 1880, beside the right bar.
TEST_F(AppBars, TheOtherEdgesAndWhatIsRefused)
{
    HWND Top = Bar(Bounds(0, 0, 600, 50));
    EXPECT_EQ(Place(Top, ABE_TOP, 50), Rect(0, 0, 1920, 50));
    HWND Right = Bar(Bounds(0, 0, 40, 600));
    EXPECT_EQ(Place(Right, ABE_RIGHT, 40), Rect(1880, 50, 1920, 1040));
    HWND Bottom = Bar(Bounds(0, 0, 600, 20));
    EXPECT_EQ(Place(Bottom, ABE_BOTTOM, 20), Rect(0, 1020, 1880, 1040));
    EXPECT_EQ(WorkArea(0), Rect(0, 50, 1880, 1020));

    APPBARDATA Data;
    Data.hWnd = Top;
    EXPECT_EQ(SHAppBarMessage(ABM_NEW, &Data), 0u) << "already a bar";
    // No edge has this value; the ABE_ constants run from 0 to 3. The window is a registered bar,
    // so the edge is what gets refused.
    Data.uEdge = 4;
    EXPECT_EQ(SHAppBarMessage(ABM_SETPOS, &Data), 0u);
    // A valid edge again, so the next refusal comes from the unknown message number.
    Data.uEdge = ABE_TOP;
    EXPECT_EQ(SHAppBarMessage(99, &Data), 0u);
    EXPECT_EQ(SHAppBarMessage(ABM_NEW, nullptr), 0u);
    Data.hWnd = Child(Top, Bounds(0, 0, 10, 10));
    EXPECT_EQ(SHAppBarMessage(ABM_NEW, &Data), 0u) << "a child window";
    Data.hWnd = Form(Bounds(0, 0, 10, 10));
    EXPECT_EQ(SHAppBarMessage(ABM_SETPOS, &Data), 0u) << "not registered";
    // A window manager that keeps no bands: no bar.
    Null->SetReservesEdges(false);
    // Data holds the form that was not registered, so this isn't the "already a bar" refusal seen
    // above.
    EXPECT_EQ(SHAppBarMessage(ABM_NEW, &Data), 0u);
}

} // namespace
