// Keyboard input with the dialog-key protocol, focus, and tab navigation.

#include "UI.Controls.h"

#include "UI.Application.h"
#include "UI.Focus.h"
#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.Menus.h"

#include <algorithm>

// ---- Keys ----

void TWinControl::KeyDown(Word& Key, TShiftState Shift)
{
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift)
{
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key)
{
    if (OnKeyPress) OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDown(TMessage& Message)
{
    return DoKey(Message, &TWinControl::DoKeyDown, &TWinControl::KeyDown);
}

bool TWinControl::DoKeyUp(TMessage& Message)
{
    return DoKey(Message, &TWinControl::DoKeyUp, &TWinControl::KeyUp);
}

bool TWinControl::DoKey(TMessage& Message, bool (TWinControl::*APreview)(TMessage&),
                        void (TWinControl::*AEvent)(Word&, TShiftState))
{
    TCustomForm* Form = GetParentForm(this);
    if (Form && Form != this && Form->KeyPreview() && (Form->*APreview)(Message)) return true;
    if (FControlStyle.Contains(TControlStyleItem::csNoStdEvents)) return false;
    Word Key = Word(Message.WParam);
    (this->*AEvent)(Key, KeyDataToShiftState(Message.LParam));
    Message.WParam = Key;
    return Key == 0;
}

bool TWinControl::DoKeyPress(TMessage& Message)
{
    TCustomForm* Form = GetParentForm(this);
    if (Form && Form != this && Form->KeyPreview() && Form->DoKeyPress(Message)) return true;
    if (FControlStyle.Contains(TControlStyleItem::csNoStdEvents)) return false;
    Char Key = Char(Message.WParam);
    KeyPress(Key);
    Message.WParam = Key;
    return Key == 0;
}

void TWinControl::WMKeyDown(TMessage& Message)
{
    if (Message.WParam == VK_ESCAPE && IsDragging()) return CancelDrag();
    if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyDown(TMessage& Message)
{
    if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message)
{
    if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyUp(TMessage& Message)
{
    if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message)
{
    if (!DoKeyPress(Message)) DefaultHandler(Message);
}

// The dialog-key protocol: a container may take the key of a child (CM_CHILDKEY); Tab, the arrows,
// Return and Escape go to the form's navigation (CM_DIALOGKEY) unless the control wants them
// (CM_WANTSPECIALKEY, WM_GETDLGCODE).
void TWinControl::CNKeyDown(TMessage& Message)
{
    Message.Result = 1;
    if (IsMenuKey(Message)) return;
    if (Perform(CM_CHILDKEY, Message.WParam, LPARAM(this)) != 0) return;
    LRESULT Mask = 0;
    switch (Message.WParam) {
    case VK_TAB:
        Mask = DLGC_WANTTAB;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        Mask = DLGC_WANTARROWS;
        break;
    case VK_RETURN:
    case VK_ESCAPE:
        Mask = DLGC_WANTALLKEYS;
        break;
    default:
        break;
    }
    if (Mask && Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam) == 0 &&
        (Perform(WM_GETDLGCODE) & Mask) == 0)
        if (TCustomForm* Form = GetParentForm(this);
            Form && Form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0)
            return;
    Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& Message)
{
    Message.Result = IsMenuKey(Message) ? 1 : 0;
}

bool TWinControl::IsMenuKey(TMessage& Message)
{
    if (ComponentState().Contains(TComponentStateItem::csDesigning)) return false;
    for (TControl* C = this; C; C = C->Parent())
        if (TPopupMenu* Menu = C->PopupMenu(); Menu && Menu->IsShortCut(Message)) return true;
    TCustomForm* Form = GetParentForm(this);
    if (Form && Form->IsShortCut(Message)) return true;
    return Application()->IsShortCut(Message);
}

void TWinControl::CMChildKey(TMessage& Message)
{
    if (FParent) FParent->WindowProc(Message);
}

// A character that the control does not take itself may be an accelerator of a control of the form.
void TWinControl::CNChar(TMessage& Message)
{
    Message.Result = 1;
    if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0)
        if (TCustomForm* Form = GetParentForm(this);
            Form && Form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
            return;
    Message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& Message)
{
    TCustomForm* Form = GetParentForm(this);
    Message.Result = Form && Form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0 ? 1 : 0;
}

// ---- Focus ----

bool TWinControl::CanFocus()
{
    TCustomForm* Form = GetParentForm(this);
    if (!Form || !Form->Visible() || !Form->Enabled()) return false;
    for (TControl* C = this; C != Form; C = C->Parent())
        if (!C->Visible() || !C->Enabled()) return false;
    return true;
}

bool TWinControl::Focused()
{
    return FHandle && GetFocus() == FHandle;
}

void TWinControl::SetFocus()
{
    if (TCustomForm* Form = GetParentForm(this))
        Form->FocusControl(this);
    else if (FParentWindow)
        ::SetFocus(Handle());
    else
        throw EInvalidOperation(SParentRequired, {Name()});
}

void TWinControl::WMSetFocus(TMessage& Message)
{
    DefaultHandler(Message);
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    if (TCustomForm* Form = GetParentForm(this)) Form->SetFocusedControl(this);
}

void TWinControl::RemoveFocus(bool Removing)
{
    if (TCustomForm* Form = GetParentForm(this)) Form->DefocusControl(this, Removing);
}

void TWinControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit) OnExit(this);
}

// ---- Tab order ----

Integer TWinControl::TabOrder() const
{
    if (!FParent) return -1;
    const std::vector<TWinControl*>& List = FParent->FTabList;
    return Integer(std::find(List.begin(), List.end(), this) - List.begin());
}

void TWinControl::SetTabOrder(Integer Value)
{
    if (ComponentState().Contains(TComponentStateItem::csLoading)) {
        FTabOrder = Value;
        return;
    }
    if (!FParent) return;
    std::vector<TWinControl*>& List = FParent->FTabList;
    std::erase(List, this);
    const Integer At = Value < 0 || Value > Integer(List.size()) ? Integer(List.size()) : Value;
    List.insert(List.begin() + At, this);
}

// The children read from a stream take the tab order the stream gave them; the others follow.
void TWinControl::FixupTabList()
{
    std::stable_sort(FTabList.begin(), FTabList.end(), [](const TWinControl* A, const TWinControl* B) {
        const auto Key = [](const TWinControl* C) { return C->FTabOrder < 0 ? INT32_MAX : C->FTabOrder; };
        return Key(A) < Key(B);
    });
    for (TWinControl* C : FTabList)
        C->FTabOrder = -1;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List)
{
    for (TWinControl* C : FTabList) {
        List.push_back(C);
        C->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent)
{
    std::vector<TWinControl*> List;
    GetTabOrderList(List);
    if (List.empty()) return nullptr;
    const Integer Count = Integer(List.size());
    Integer Start = Integer(std::find(List.begin(), List.end(), CurControl) - List.begin());
    if (Start == Count) Start = GoForward ? Count - 1 : 0;
    Integer I = Start;
    do {
        I = GoForward ? (I + 1) % Count : (I + Count - 1) % Count;
        TWinControl* C = List[size_t(I)];
        if (C->CanFocus() && (!CheckTabStop || C->FTabStop) && (!CheckParent || C->FParent == this)) return C;
    } while (I != Start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    if (TWinControl* Next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
        Next->SetFocus();
}

void TWinControl::SelectFirst()
{
    TWinControl* First = FindNextControl(nullptr, true, true, false);
    if (!First) First = FindNextControl(nullptr, true, false, false);
    if (First) First->SetFocus();
}
