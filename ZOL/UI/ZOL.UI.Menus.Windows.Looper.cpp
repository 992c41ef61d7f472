/*
 * Runs the modal message loop of an open popup menu and keeps the stack of its windows, the root
 * first and the deepest submenu last. Each window offers its messages to ProcessMessage, which
 * opens submenus, restarts the hover delay or ends the menu when the mouse capture is lost.
 * Closing either clears the running flag, which Run tests before its next message, or postpones a
 * step that frees windows from the top of the stack down. FUpdating marks the capture changes made
 * here, so that they don't count as a loss.
 */
#include "ZOL.UI.Menus.Windows.h"

#include "ZOL.UI.Menus.Popup.h"

#include "ZOL.Threading.h"
#include "ZOL.Timers.h"

#include "UI.Application.h"
#include "UI.ControlMessages.h"
#include "UI.Focus.h"
#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Screen.h"
#include "UI.Windows.h"

#include "RTL.Threads.h"

#include <algorithm>
#include <utility>

RTL_DEFINE_CLASS(TZOLMenuPopupLooper);
RTL_DEFINE_CLASS(TZOLMenuPopupLooperImpl);

namespace {

Integer& MenuLoopCounter()
{
    static Integer Count = 0;
    return Count;
}

constexpr Cardinal ActionUpdateInterval = 1000;

} // namespace

Integer zoMenuLoopCount()
{
    return MenuLoopCounter();
}

// ---- TZOLMenuPopupLooper ----

TZOLMenuPopupLooper::TZOLMenuPopupLooper(TZOLMenuPopupWindow* ARootWindow)
    : TZOLComponent(nullptr),
      FShowDelayTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLMenuPopupLooper::ShowDelayTimerTick),
                                          Cardinal(MenuShowDelay()))),
      FRootWindow(ARootWindow)
{
    // The root stays on the stack and is not deleted here, so TopWindow always has a window to
    // return.
    FWindows.push_back(ARootWindow);
    ++MenuLoopCounter();
    FForm = dynamic_cast<TCustomForm*>(ARootWindow->PopupMenu()->Owner());
    if (!FForm) FForm = Screen()->ActiveCustomForm();
    if (FForm && FForm->HandleAllocated()) SendMessage(FForm->Handle(), WM_ENTERMENULOOP, 0, 0);
    FRunning = true;
    MoveCapture();
}

TZOLMenuPopupLooper::~TZOLMenuPopupLooper()
{
    FRunning = false;
    delete FShowDelayTimer;
    FUpdating = true;
    for (TZOLMenuPopupWindow* W : FWindows)
        if (W->HandleAllocated() && GetCapture() == W->Handle()) ReleaseCapture();
    FUpdating = false;
    // A CloseStep still waiting in the queue must not run on a destroyed looper.
    TZOLMainThread::Unsubscribe(this);
    while (FWindows.size() > 1)
        PopAndFree();
    --MenuLoopCounter();
    if (FForm && FForm->HandleAllocated()) SendMessage(FForm->Handle(), WM_EXITMENULOOP, 0, 0);
    // The choice is carried out last, when the submenus are gone, the capture is released and the
    // form has been told that the loop ended.
    if (FSelectedItem) FRootWindow->PopupMenu()->DoSelect(FSelectedItem);
}

void TZOLMenuPopupLooper::PopAndFree()
{
    TZOLMenuPopupWindow* Top = FWindows.back();
    FWindows.pop_back();
    // The delay timer and the postponed close keep these pointers between messages; left set, they
    // would name a deleted window.
    if (Top == FDelayedWindow) FDelayedWindow = nullptr;
    if (Top == FWindowToClose) FWindowToClose = nullptr;
    // A window that goes with the capture must not end the menu.
    const bool Updating = std::exchange(FUpdating, true);
    delete Top;
    FUpdating = Updating;
}

void TZOLMenuPopupLooper::MoveCapture()
{
    FUpdating = true;
    SetCapture(TopWindow()->Handle());
    FUpdating = false;
}

// Null ends the whole menu through the flag. One window is closed later by CloseStep, because the
// request usually comes from that window's own key handler, which must return before the object is
// deleted.
void TZOLMenuPopupLooper::CloseMenu(TZOLMenuPopupWindow* AWindow)
{
    if (!AWindow) {
        FRunning = false;
        return;
    }
    FWindowToClose = AWindow;
    TZOLMainThread::RunPostponed(TThreadMethod(this, &TZOLMenuPopupLooper::CloseStep), this);
}

void TZOLMenuPopupLooper::CloseStep()
{
    TZOLMenuPopupWindow* Window = FWindowToClose;
    FWindowToClose = nullptr;
    // The window may have been freed between the request and this step. With root, A and B open,
    // closing A frees B, then A, and the capture returns to the root; closing the root frees B and
    // A and ends the loop.
    if (!Window || std::find(FWindows.begin(), FWindows.end(), Window) == FWindows.end()) return;
    while (TopWindow() != Window)
        PopAndFree();
    if (Window == FRootWindow)
        FRunning = false;
    else
        PopAndFree();
    MoveCapture();
}

// True stops the window's own handling. A selection that opens no submenu returns false and so
// reaches the window as a final choice.
bool TZOLMenuPopupLooper::ProcessMessage(TZOLMenuPopupWindow* AWindow, TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CAPTURECHANGED:
        if (!FUpdating && FRunning) CloseMenu(FRootWindow);
        return false;
    case WM_MENUWND_SELECTITEM:
        return OpenSubMenu(AWindow);
    case WM_MENUWND_ITEMINDEXCHANGED:
        ItemIndexChanged(AWindow);
        return true;
    default:
        return false;
    }
}

void TZOLMenuPopupLooper::ItemIndexChanged(TZOLMenuPopupWindow* AWindow)
{
    // Marks the path of parent entries again, so that it stays highlighted while the pointer is in
    // a submenu. The silent reason sends no message; otherwise this method would call itself.
    for (TZOLMenuPopupWindow* W : FWindows)
        if (TZOLMenuPopupWindow* Parent = W->ParentPopup())
            if (const Integer Index = Parent->IndexOfInfo(W->ParentItemInfo()); Index >= 0)
                Parent->SetItemIndex(Index, zoMenuReasonSilent);
    FShowDelayTimer->Stop();
    FDelayedWindow = AWindow;
    FDelayedItemIndex = AWindow->ItemIndex();
    FShowDelayTimer->Start();
}

void TZOLMenuPopupLooper::ShowDelayTimerTick(TObject*)
{
    FShowDelayTimer->Stop();
    TZOLMenuPopupWindow* Window = FDelayedWindow;
    FDelayedWindow = nullptr;
    if (Window && Window->ItemIndex() >= 0 && Window->ItemIndex() == FDelayedItemIndex) OpenSubMenu(Window);
}

bool TZOLMenuPopupLooper::OpenSubMenu(TZOLMenuPopupWindow* AWindow)
{
    FShowDelayTimer->Stop();
    FDelayedWindow = nullptr;
    const Integer Hot = AWindow->ItemIndex();
    TZOLMenuWindow::TItemInfo* Info = Hot >= 0 ? AWindow->ItemInfos(Hot) : nullptr;
    // The submenu of this entry is already open, so nothing is closed or created again.
    for (TZOLMenuPopupWindow* W = TopWindow(); W && Info; W = W->ParentPopup())
        if (W->ParentItemInfo() == Info) return true;
    while (TopWindow() != AWindow && FWindows.size() > 1)
        PopAndFree();
    bool Opened = false;
    if (Info && AWindow->HasSubMenu(Hot)) {
        // Clicked before CreateForSubMenu reads the children, so that a handler can still fill the
        // submenu.
        Info->MenuItem->Click();
        TZOLMenuPopupWindow* Sub = TZOLMenuPopupWindow::CreateForSubMenu(AWindow, Info);
        if (Sub->Count() > 0) {
            FWindows.push_back(Sub);
            Sub->Popup(TRect());
            Opened = true;
        } else {
            delete Sub;
        }
    }
    MoveCapture();
    return Opened;
}

// ---- TZOLMenuPopupLooperImpl ----

TZOLMenuPopupLooperImpl::TZOLMenuPopupLooperImpl(TZOLMenuPopupWindow* ARootWindow)
    : TZOLMenuPopupLooper(ARootWindow),
      FActionUpdateTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLMenuPopupLooperImpl::UpdateActions),
                                             ActionUpdateInterval))
{}

TZOLMenuPopupLooperImpl::~TZOLMenuPopupLooperImpl()
{
    delete FActionUpdateTimer;
}

void TZOLMenuPopupLooperImpl::Run()
{
    while (Running() && IsWindowVisible(RootWindow()->Handle()) && !Application()->Terminated()) {
        MSG Msg;
        if (!PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE)) {
            Idle();
            continue;
        }
        switch (Msg.message) {
        case WM_QUIT:
            CloseMenu(nullptr);
            // The loop that waits for it is the outer one.
            PostQuitMessage(Integer(Msg.wParam));
            continue;
        case WM_CLOSE:
        case CM_RELEASE:
            CloseMenu(nullptr);
            break;
        default:
            break;
        }
        // Keys go to the deepest window, since the popups don't take the activation. They skip
        // TranslateMessage, so no character messages arise from them.
        if (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) {
            TopWindow()->Perform(Msg.message, Msg.wParam, Msg.lParam);
            continue;
        }
        TranslateMessage(Msg);
        DispatchMessage(Msg);
    }
}

void TZOLMenuPopupLooperImpl::Idle()
{
    TZOLMenuPopupWindow* Top = TopWindow();
    if (Top->ItemIndex() >= 0) {
        TMenuItem* Item = Top->ItemInfos(Top->ItemIndex())->MenuItem;
        Application()->SetHint(MenuHintWithShortCut(GetShortHint(Item->Hint()), Item->ShortCut()));
    } else {
        Application()->CancelHint();
    }
    bool Done = true;
    if (Application()->OnIdle) Application()->OnIdle(this, Done);
    if (Done) {
        // A positive delay lets updates run from a one-shot timer; otherwise they run at each idle
        // turn.
        if (const Integer Delay = Application()->ActionUpdateDelay(); Delay > 0) {
            FActionUpdateTimer->SetInterval(Cardinal(Delay));
            if (!FActionUpdateTimer->Enabled()) FActionUpdateTimer->Start();
        } else {
            UpdateActions();
        }
    }
    if (CheckSynchronize()) Done = false;
    // A handler above may have ended the menu; without the Running test the loop would sleep until
    // another message came.
    if (Done && Running()) WaitMessage();
}

void TZOLMenuPopupLooperImpl::UpdateActions(TObject* Sender)
{
    if (Sender) FActionUpdateTimer->Stop();
    TScreen* S = Screen();
    // Copied first, because an update handler may change the order of the screen's forms during
    // the walk.
    std::vector<TCustomForm*> Forms;
    for (Integer I = 0; I < S->CustomFormCount(); ++I)
        Forms.push_back(S->CustomForms(I));
    for (TCustomForm* Form : Forms)
        if (TZOLControls::IsControlVisible(Form) && IsWindowEnabled(Form->Handle()))
            Form->Perform(CM_UPDATEACTIONS);
}
