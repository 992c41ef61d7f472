// The application's hints: the pause timer, the hint window and the control it shows the hint of.

#include "UI.Application.h"

#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.Monitors.h"
#include "UI.Screen.h"
#include "UI.Timers.h"
#include "UI.Windows.h"

#include <algorithm>

namespace {

// One ID serves both waits, for showing and for hiding; FHintTimer tells which of them is running.
constexpr UINT_PTR HintTimerID = 1;

// The control whose hint shows for AControl: itself or the first parent with ShowHint set.
TControl* GetHintControl(TControl* AControl)
{
    TControl* Result = AControl;
    while (Result && !Result->ShowHint())
        Result = Result->Parent();
    if (Result && Result->ComponentState().Contains(TComponentStateItem::csDesigning)) return nullptr;
    return Result;
}

// The control's hint, or the first parent's that has one.
UnicodeString GetHint(TControl* AControl)
{
    // Searched apart from GetHintControl, so the text may come from a parent above the control
    // that has ShowHint set.
    for (TControl* C = AControl; C; C = C->Parent())
        if (!C->Hint().empty()) return C->Hint();
    return {};
}

} // namespace

UnicodeString GetShortHint(const UnicodeString& Hint)
{
    // "Save|Writes the file" gives "Save"; a hint without a bar serves as both short and long
    // text.
    const size_t Bar = Hint.find(u'|');
    return Bar == UnicodeString::npos ? Hint : Hint.substr(0, Bar);
}

UnicodeString GetLongHint(const UnicodeString& Hint)
{
    // Split at the first bar: "a|b|c" gives "b|c".
    const size_t Bar = Hint.find(u'|');
    return Bar == UnicodeString::npos ? Hint : Hint.substr(Bar + 1);
}

void TApplication::SetHint(const UnicodeString& Value)
{
    // Idle calls this on each pass, so without the test OnHint would fire again and again for the
    // same text.
    if (Value == FHint) return;
    FHint = Value;
    if (OnHint) OnHint(this);
    for (TApplicationEvents* E : std::vector<TApplicationEvents*>(FEvents))
        if (E->OnHint) E->OnHint(this);
}

void TApplication::SetShowHint(bool Value)
{
    if (Value == FShowHint) return;
    FShowHint = Value;
    if (!Value) {
        CancelHint();
        FreeAndNil(FHintWindow);
    }
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message)
{
    if (!FShowHint) return;
    const TPoint P = Control->ClientToScreen(PointFromLParam(Message.LParam));
    TControl* NewHintControl = GetHintControl(FindDragTarget(P, true));
    if (!NewHintControl) {
        CancelHint();
        return;
    }
    if (NewHintControl == FHintControl && FHintCursorRect.Contains(P)) return;
    // Another control, or the pointer left the area of the hint shown.
    const bool WasActive = FHintActive;
    // CancelHint clears FHintActive, so the old value is put back: moving from a control whose
    // hint was active to the next one then waits FHintShortPause, not FHintPause.
    CancelHint();
    FHintActive = WasActive;
    FHintControl = NewHintControl;
    StartHintTimer(WasActive ? FHintShortPause : FHintPause, THintTimer::htShow);
}

void TApplication::CancelHint()
{
    // FHintControl is set from the start of the pause until the hint is cancelled; null means
    // there is nothing to undo.
    if (!FHintControl) return;
    HideHint();
    FHintControl = nullptr;
    FHintActive = false;
    StopHintTimer();
}

void TApplication::HideHint()
{
    if (FHintWindow && FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->Handle()))
        ShowWindow(FHintWindow->Handle(), SW_HIDE);
}

void TApplication::StartHintTimer(Integer ADelay, THintTimer AKind)
{
    // Stopping resets FHintTimer to htNone, so the new kind is set afterwards. A pause of 0 or
    // less becomes 1 ms.
    StopHintTimer();
    FHintTimer = AKind;
    if (FHandle) SetTimer(FHandle, HintTimerID, UINT(std::max(ADelay, 1)), nullptr);
}

void TApplication::StopHintTimer()
{
    if (FHintTimer == THintTimer::htNone) return;
    FHintTimer = THintTimer::htNone;
    if (FHandle) KillTimer(FHandle, HintTimerID);
}

void TApplication::HintTimerExpired()
{
    // Read before StopHintTimer clears it; the stop is needed since a timer set by SetTimer
    // repeats until killed.
    const THintTimer Kind = FHintTimer;
    StopHintTimer();
    if (Kind == THintTimer::htShow) {
        TPoint P;
        GetCursorPos(P);
        ActivateHint(P);
    } else
        CancelHint();
}

void TApplication::ActivateHint(TPoint CursorPos)
{
    FHintActive = false;
    if (!FShowHint || !FHintControl || !GetForegroundWindow() ||
        FHintControl != GetHintControl(FindDragTarget(CursorPos, true))) {
        CancelHint();
        return;
    }
    TControl* Control = FHintControl;
    THintInfo Info;
    Info.HintControl = Control;
    Info.HintPos = CursorPos;
    // Below the pointer: the arrow's image takes about two thirds of the cursor's cell.
    Info.HintPos.Y += GetSystemMetrics(SM_CYCURSOR) * 2 / 3;
    Info.HintMaxWidth = Screen()->Width();
    Info.HintColor = FHintColor;
    // The control's bounds, in its client coordinates.
    Info.CursorRect = Control->BoundsRect();
    const TPoint Origin = Control->ClientOrigin();
    // A window without a parent has its bounds on the screen.
    const TPoint ParentOrigin = Control->Parent() ? Control->Parent()->ClientOrigin() : TPoint{};
    // With the parent's client origin at (100, 100) and a borderless control at (20, 30), Origin
    // is (120, 130): the offset of (-20, -30) puts the corner at (0, 0).
    Info.CursorRect.Offset(ParentOrigin.X - Origin.X, ParentOrigin.Y - Origin.Y);
    Info.CursorPos = Control->ScreenToClient(CursorPos);
    Info.HintStr = GetShortHint(GetHint(Control));
    Info.HideTimeout = FHintHidePause;
    Info.HintWindowClass = HintWindowClass();
    // The handler may change the fields of Info through the pointer; a result other than 0 refuses
    // the hint. If the control is destroyed meanwhile, ControlDestroyed clears FHintControl, which
    // the next test notices.
    const bool CanShow = Control->Perform(CM_HINTSHOW, 0, LPARAM(&Info)) == 0;
    // A handler may have freed the control, or moved the hint elsewhere.
    if (FHintControl != Control) return;
    // Set even when the text is empty, so the next control still gets the short pause.
    FHintActive = CanShow;
    if (!CanShow || Info.HintStr.empty()) return;
    const TClass WindowClass =
        Info.HintWindowClass && Info.HintWindowClass->InheritsFrom(THintWindow::StaticClass())
            ? Info.HintWindowClass
            : TClass(HintWindowClass().get());
    if (FHintWindow && FHintWindow->ClassType() != WindowClass) FreeAndNil(FHintWindow);
    if (!FHintWindow) FHintWindow = TClassOf<THintWindow>(WindowClass).Create(this);
    FHintWindow->SetColor(Info.HintColor);
    TRect R = FHintWindow->CalcHintRect(Info.HintMaxWidth, Info.HintStr, Info.HintData);
    R.Offset(Info.HintPos.X, Info.HintPos.Y);
    // Kept on the pointer's monitor.
    if (TScreenMonitor* M = Screen()->MonitorFromPoint(Info.HintPos)) {
        const TRect Bounds = M->BoundsRect();
        // Left and Top are corrected after Right and Bottom, so a hint too big for the monitor
        // keeps its top left corner in view. On a monitor 1920 wide, 1800 to 2000 moves to 1720 to
        // 1920.
        if (R.Right > Bounds.Right) R.Offset(Bounds.Right - R.Right, 0);
        if (R.Left < Bounds.Left) R.Offset(Bounds.Left - R.Left, 0);
        if (R.Bottom > Bounds.Bottom) R.Offset(0, Bounds.Bottom - R.Bottom);
        if (R.Top < Bounds.Top) R.Offset(0, Bounds.Top - R.Top);
    }
    // Turned into screen coordinates, as HintMouseMessage tests a screen point against it.
    FHintCursorRect = Info.CursorRect;
    FHintCursorRect.Offset(Origin.X, Origin.Y);
    FHintWindow->ActivateHintData(R, Info.HintStr, Info.HintData);
    if (Info.HideTimeout > 0) StartHintTimer(Info.HideTimeout, THintTimer::htHide);
}
