/*
 * Fills the screen's cursor table and gives controls a drag check, a topmost switch and a thin
 * window border. Both the system cursors and the program's own go through one setter, which stores
 * a cursor only after it has loaded. The drag check runs a message loop of its own and returns
 * once the press has become a drag or has ended. Nothing is remembered here between calls.
 */
#include "ZOL.UI.Cursors.h"

#include "UI.Controls.h"
#include "UI.Cursors.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Painting.h"
#include "UI.Screen.h"
#include "UI.Windows.h"

HMODULE zoResourceModule()
{
    return HInstance();
}

void zoSetScreenCursor(Integer AIndex, HMODULE AModule, const Char* AName)
{
    // Resources are found by name only.
    if (AModule && NativeUInt(AName) <= 0xFFFF) return;
    if (const HCURSOR Cursor = LoadCursor(AModule, AName)) Screen()->SetCursors(AIndex, Cursor);
}

void zoInstallSystemCursors()
{
    // The system's drag-and-drop cursor comes from a system library there is none of here: crDrag keeps
    // the window layer's own picture.
    const std::pair<TCursor, const Char*> Table[] = {
        {crNo, IDC_NO},          {crAppStart, IDC_APPSTARTING}, {crHandPoint, IDC_HAND},
        {crHourGlass, IDC_WAIT}, {crSizeAll, IDC_SIZEALL},      {crSizeNESW, IDC_SIZENESW},
        {crSizeNS, IDC_SIZENS},  {crSizeNWSE, IDC_SIZENWSE},    {crSizeWE, IDC_SIZEWE},
        {crNoDrop, IDC_NO},      {crHSplit, IDC_SIZEWE},        {crVSplit, IDC_SIZENS}};
    for (const auto& [Index, Name] : Table)
        zoSetScreenCursor(Integer(Index), nullptr, Name);
}

bool zoCheckStartDrag(TWinControl* AControl, Integer X, Integer Y, Integer AThreshold)
{
    // Kept because a message dispatched below may destroy the control: inside the loop only this
    // handle is used, not AControl.
    const HWND Wnd = AControl->Handle();
    TRect Square(X - AThreshold, Y - AThreshold, X + AThreshold, Y + AThreshold);
    // Msg.pt is in screen coordinates, so the square moves there too. A press at X = 100 with a
    // threshold of 4 spans 96 to 104: 104 is already outside, 96 still inside.
    const TPoint Origin = AControl->ClientToScreen(TPoint{0, 0});
    Square.Offset(Origin.X, Origin.Y);
    SetCapture(Wnd);
    for (;;) {
        MSG Msg;
        const Integer Got = GetMessage(Msg, nullptr, 0, 0);
        if (Got <= 0) {
            ReleaseCapture();
            // The loop above ours ends the program: it gets its WM_QUIT back.
            if (Got == 0) PostQuitMessage(Integer(Msg.wParam));
            return false;
        }
        switch (Msg.message) {
        case WM_MOUSEMOVE:
            if (IsWindow(Wnd) && !Square.Contains(Msg.pt)) {
                ReleaseCapture();
                return true;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            ReleaseCapture();
            return false;
        default:
            TranslateMessage(Msg);
            DispatchMessage(Msg);
        }
        // A dispatched message may have destroyed the window or moved the capture elsewhere, so
        // there is no capture of ours left to release.
        if (!IsWindow(Wnd) || GetCapture() != Wnd) return false;
    }
}

void zoSetWindowStayOnTop(HWND AHandle, bool AValue)
{
    if (!AHandle) return;
    const bool Topmost = (GetWindowLongPtr(AHandle, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (Topmost == AValue) return;
    SetWindowPos(AHandle, AValue ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void zoHandleNonClientBorder(TWinControl* AControl, TMessage& AMessage)
{
    switch (AMessage.Msg) {
    case WM_NCCALCSIZE:
        // With a zero WParam, LParam points to a single rectangle; it lies where rgrc[0] does, so
        // one cast serves both forms.
        reinterpret_cast<NCCALCSIZE_PARAMS*>(AMessage.LParam)->rgrc[0].Inflate(-2, -2);
        break;
    case WM_NCPAINT:
        if (HDC DC = GetWindowDC(AControl->Handle())) {
            AMessage.LParam = LPARAM(DC);
            AControl->Dispatch(AMessage);
            // The device context lives only for the nested dispatch; the handler must not keep it.
            ReleaseDC(AControl->Handle(), DC);
        }
        break;
    default:
        break;
    }
}
