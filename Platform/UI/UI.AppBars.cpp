/*
 * Answers the appbar messages from one process-wide list of bars, found by window handle. For a
 * position message AreaWithout works out the space open to the bar and QueryPos cuts the rectangle
 * to it; ABM_SETPOS then records the band, hands it to the window backend and posts the news to
 * the other bars. A window must be registered before its other messages are accepted. The record
 * does not depend on a native window, so the band can be applied again when a new one appears.
 */
#include "UI.AppBars.h"

#include "UI.MessageQueue.h"
#include "UI.Monitors.h"
#include "UI.WindowBackend.h"
#include "UI.WindowTree.h"
#include "UI.Windows.h"

#include <algorithm>
#include <vector>

namespace {

using UIDetail::FindWindowRecord;
using UIDetail::TWindow;

struct TAppBar
{
    HWND Wnd = nullptr;
    UINT CallbackMessage = 0;
    // The band reserved last (empty while none), on Edge.
    Cardinal Edge = ABE_LEFT;
    TRect Band;
};

std::vector<TAppBar>& AppBars()
{
    static std::vector<TAppBar> List;
    return List;
}

// The pointer leads into the vector, so it holds just until ABM_NEW or ForgetAppBar changes the
// list.
TAppBar* Find(HWND AWnd)
{
    std::vector<TAppBar>& List = AppBars();
    auto It = std::find_if(List.begin(), List.end(), [&](const TAppBar& B) { return B.Wnd == AWnd; });
    return It == List.end() ? nullptr : &*It;
}

void TellOthers(HWND AWnd)
{
    // Posted, not sent: no callback runs inside the loop, so none can change the list while it is
    // walked.
    for (const TAppBar& B : AppBars())
        if (B.Wnd != AWnd) PostMessage(B.Wnd, B.CallbackMessage, ABN_POSCHANGED, 0);
}

void Apply(const TAppBar& ABar)
{
    // Without a native window the band stays in the record, and SyncNativeAppBar applies it later.
    if (const TWindow* Window = FindWindowRecord(ABar.Wnd); Window && Window->Native)
        WindowBackend().SetNativeReservedEdge(Window->Native, ABar.Edge, ABar.Band);
}

void Reserve(TAppBar& ABar, Cardinal AEdge, const TRect& ABand)
{
    ABar.Edge = AEdge;
    ABar.Band = ABand;
    Apply(ABar);
    TellOthers(ABar.Wnd);
}

// The work area of the monitor as it would be without the bar's own band: a reservation counts from the
// screen's edge, so where that band is the outermost one the edge falls back to the monitor's, or to the
// other bars' bands on that edge.
TRect AreaWithout(const TAppBar& ABar, Cardinal AEdge, const MONITORINFO& AInfo)
{
    TRect A = AInfo.rcWork;
    const TRect& M = AInfo.rcMonitor;
    if (ABar.Band.IsEmpty() || ABar.Edge != AEdge) return A;
    const std::vector<TAppBar>& List = AppBars();
    // ABar has to be the list's own element, since it is left out by address; a copy would count
    // its own old band. Bands on other monitors are skipped.
    const auto Others = [&](auto ASide, Integer AStart, auto AOuter) {
        Integer Result = AStart;
        for (const TAppBar& B : List)
            if (&B != &ABar && B.Edge == AEdge && !B.Band.IsEmpty() && B.Band.IntersectsWith(M))
                Result = AOuter(Result, ASide(B.Band));
        return Result;
    };
    const auto Max = [](Integer X, Integer Y) { return std::max(X, Y); };
    const auto Min = [](Integer X, Integer Y) { return std::min(X, Y); };
    switch (AEdge) {
    case ABE_LEFT:
        // Say the monitor starts at 0, this bar holds 0 to 100 and the work area starts at 100:
        // Left goes back to 0. With another bar reserved up to 160 the work area starts at 160,
        // the test fails and Left stays 160.
        if (A.Left <= ABar.Band.Right) A.Left = Others([](const TRect& R) { return R.Right; }, M.Left, Max);
        break;
    case ABE_TOP:
        if (A.Top <= ABar.Band.Bottom) A.Top = Others([](const TRect& R) { return R.Bottom; }, M.Top, Max);
        break;
    case ABE_RIGHT:
        if (A.Right >= ABar.Band.Left) A.Right = Others([](const TRect& R) { return R.Left; }, M.Right, Min);
        break;
    default:
        if (A.Bottom >= ABar.Band.Top) A.Bottom = Others([](const TRect& R) { return R.Top; }, M.Bottom, Min);
        break;
    }
    return A;
}

// ARect cut to that area: the outer side moves inwards past what others reserve, the two sides along the
// edge stay within the area.
TRect QueryPos(const TAppBar& ABar, Cardinal AEdge, TRect ARect)
{
    MONITORINFO Info;
    if (!GetMonitorInfo(MonitorFromRect(ARect, MONITOR_DEFAULTTONEAREST), Info)) return ARect;
    const TRect A = AreaWithout(ABar, AEdge, Info);
    const bool Vertical = AEdge == ABE_LEFT || AEdge == ABE_RIGHT;
    if (Vertical) {
        ARect.Top = std::max(ARect.Top, A.Top);
        ARect.Bottom = std::min(ARect.Bottom, A.Bottom);
    } else {
        ARect.Left = std::max(ARect.Left, A.Left);
        ARect.Right = std::min(ARect.Right, A.Right);
    }
    switch (AEdge) {
    case ABE_LEFT:
        // The outer side is settled before the inner one is held against it, so the width cannot
        // go negative. With A.Left at 100, a rectangle from 0 to 60 becomes 100 to 100: thickness
        // is not kept, and a caller that wants it must set the inner side again.
        ARect.Left = std::max(ARect.Left, A.Left);
        ARect.Right = std::max(ARect.Right, ARect.Left);
        break;
    case ABE_TOP:
        ARect.Top = std::max(ARect.Top, A.Top);
        ARect.Bottom = std::max(ARect.Bottom, ARect.Top);
        break;
    case ABE_RIGHT:
        ARect.Right = std::min(ARect.Right, A.Right);
        ARect.Left = std::min(ARect.Left, ARect.Right);
        break;
    default:
        ARect.Bottom = std::min(ARect.Bottom, A.Bottom);
        ARect.Top = std::min(ARect.Top, ARect.Bottom);
        break;
    }
    return ARect;
}

} // namespace

NativeUInt SHAppBarMessage(Cardinal AMessage, APPBARDATA* AData)
{
    if (!AData || !UIDetail::IsGUIThread()) return 0;
    const TWindow* Window = FindWindowRecord(AData->hWnd);
    if (!Window || !Window->IsTopLevel()) return 0;
    TAppBar* Bar = Find(AData->hWnd);
    if (AMessage == ABM_NEW) {
        if (Bar || !WindowBackend().CanReserveEdges()) return 0;
        // The band starts empty: a new bar reserves nothing until ABM_SETPOS.
        AppBars().push_back({AData->hWnd, AData->uCallbackMessage, ABE_LEFT, {}});
        return 1;
    }
    if (!Bar) return 0;
    switch (AMessage) {
    case ABM_REMOVE:
        UIDetail::ForgetAppBar(AData->hWnd);
        return 1;
    case ABM_QUERYPOS:
    case ABM_SETPOS:
        if (AData->uEdge > ABE_BOTTOM) return 0;
        AData->rc = QueryPos(*Bar, AData->uEdge, AData->rc);
        if (AMessage == ABM_SETPOS) Reserve(*Bar, AData->uEdge, AData->rc);
        return 1;
    default:
        return 0;
    }
}

bool AppBarsSupported()
{
    return WindowBackend().CanReserveEdges();
}

void UIDetail::ForgetAppBar(HWND AWnd)
{
    TAppBar* Bar = Find(AWnd);
    if (!Bar) return;
    // The empty band releases the edge and tells the others; this comes before the erase, after
    // which Bar is no longer valid.
    if (!Bar->Band.IsEmpty()) Reserve(*Bar, Bar->Edge, {});
    std::erase_if(AppBars(), [&](const TAppBar& B) { return B.Wnd == AWnd; });
}

void UIDetail::SyncNativeAppBar(HWND AWnd)
{
    if (const TAppBar* Bar = Find(AWnd); Bar && !Bar->Band.IsEmpty()) Apply(*Bar);
}
