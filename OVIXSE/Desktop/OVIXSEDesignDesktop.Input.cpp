#include "OVIXSEDesignDesktop.h"

#include "OVIXSE.ComponentBar.h"
#include "OVIXSEDesignDesktop.QAT.h"

#include "VOZ.Controls.h"
#include "VOZ.Manager.h"

#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.Controls.Memo.h"
#include "ZOL.UI.ObjectInspector.h"

#include "RTL.Math.h"
#include "UI.Application.h"
#include "UI.ControlMessages.h"
#include "UI.Focus.h"
#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.Menus.h"
#include "UI.MessageQueue.h"
#include "UI.Screen.h"
#include "UI.Windows.h"

namespace {

constexpr Integer GuidelineTolerance = 2;

bool IsAltKey(WPARAM AKey)
{
    return AKey == VK_MENU || AKey == VK_LMENU || AKey == VK_RMENU;
}

bool IsArrowKey(Word AKey)
{
    return AKey == VK_LEFT || AKey == VK_RIGHT || AKey == VK_UP || AKey == VK_DOWN;
}

} // namespace

// ---- Hooks ----

void TOVIXSEDesignDesktop::InstallHooks()
{
    if (ComponentState().Contains(TComponentStateItem::csDesigning)) return;
    FKeyboardHook = SetWindowsHookEx(WH_KEYBOARD, &TOVIXSEDesignDesktop::KeyboardHook, nullptr, 0);
    FMouseHook = SetWindowsHookEx(WH_MOUSE, &TOVIXSEDesignDesktop::MouseHook, nullptr, 0);
}

void TOVIXSEDesignDesktop::RemoveHooks()
{
    if (FKeyboardHook) UnhookWindowsHookEx(FKeyboardHook);
    if (FMouseHook) UnhookWindowsHookEx(FMouseHook);
    FKeyboardHook = FMouseHook = nullptr;
}

LRESULT TOVIXSEDesignDesktop::KeyboardHook(Integer ACode, WPARAM AWParam, LPARAM ALParam)
{
    TOVIXSEDesignDesktop* D = OVIXSEDesignDesktop;
    if (!D) return 0;
    if (ACode == HC_ACTION) {
        D->CheckLiveMode();
        if (IsAltKey(AWParam) && D->FocusAllowsShortcuts()) {
            D->SetLiveMode(!(Cardinal(ALParam) & (1u << 31)));
            return 1;
        }
    }
    return CallNextHookEx(D->FKeyboardHook, ACode, AWParam, ALParam);
}

LRESULT TOVIXSEDesignDesktop::MouseHook(Integer ACode, WPARAM AWParam, LPARAM ALParam)
{
    TOVIXSEDesignDesktop* D = OVIXSEDesignDesktop;
    if (!D) return 0;
    if (ACode == HC_ACTION) {
        D->CheckLiveMode();
        const auto* Mouse = reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(ALParam);
        if (AWParam == WM_MOUSEWHEEL && D->HandleAllocated() &&
            (Mouse->hwnd == D->Handle() || IsChild(D->Handle(), Mouse->hwnd))) {
            WPARAM Keys = 0;
            if (GetKeyState(VK_SHIFT) < 0) Keys |= MK_SHIFT;
            if (GetKeyState(VK_CONTROL) < 0) Keys |= MK_CONTROL;
            if (SendMessage(D->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(Integer(Keys), int16_t(Mouse->mouseData >> 16)),
                            PointToLParam(Mouse->pt)) != 0)
                return 1;
        }
    }
    return CallNextHookEx(D->FMouseHook, ACode, AWParam, ALParam);
}

bool TOVIXSEDesignDesktop::FocusAllowsShortcuts() const
{
    TControl* Focused = FindControl(GetFocus());
    if (!Focused || GetParentForm(Focused) != GetParentForm(const_cast<TOVIXSEDesignDesktop*>(this)))
        return false;
    return !dynamic_cast<TZOLCustomEdit*>(Focused) && !dynamic_cast<TZOLCustomMemo*>(Focused);
}

void TOVIXSEDesignDesktop::CheckLiveMode()
{
    if (FLiveMode && GetKeyState(VK_MENU) >= 0) SetLiveMode(false);
}

void TOVIXSEDesignDesktop::SetLiveMode(bool AValue)
{
    if (FLiveMode == AValue) return;
    FLiveMode = AValue;
    UpdateSelection();
}

void TOVIXSEDesignDesktop::ShortCut(TMessage& Msg, bool& Handled)
{
    const Word Key = Word(Msg.WParam);
    const TShiftState Shift = zoGetShiftState();
    const bool Modified = Shift.Contains(TShiftStateItem::ssShift) || Shift.Contains(TShiftStateItem::ssCtrl) ||
                          Shift.Contains(TShiftStateItem::ssAlt);
    if (Handled || Focused() || !IsArrowKey(Key) || !Modified || !FocusAllowsShortcuts()) return;
    Handled = true;
    ProcessKey(Key, Shift);
}

// ---- Skin windows' messages ----

TPoint TOVIXSEDesignDesktop::MessagePointOnDesktop(TWinControl* AControl, const TMessage& AMessage)
{
    const TPoint P = PointFromLParam(AMessage.LParam);
    if (AMessage.Msg == WM_NCHITTEST) return ScreenToClient(P);
    auto* Form = dynamic_cast<TVOZBaseForm*>(AControl);
    return ScreenToClient(Form ? Form->WindowClientToScreen(P) : AControl->TControl::ClientToScreen(P));
}

void TOVIXSEDesignDesktop::DispatchPendingPaints()
{
    MSG Msg;
    while (PeekMessage(Msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
        DispatchMessage(Msg);
    while (PeekMessage(Msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessage(Msg);
}

bool TOVIXSEDesignDesktop::HookMessage(TWinControl* AControl, TMessage& AMessage)
{
    switch (AMessage.Msg) {
    case WM_NCHITTEST:
        if (!GuidelineAt(MessagePointOnDesktop(AControl, AMessage))) return false;
        AMessage.Result = HTTRANSPARENT;
        return true;
    case CM_HINTSHOW:
        AMessage.Result = 1;
        return true;
    case WM_RBUTTONDOWN:
        if (FAllowSelectElementsViaRMB) {
            if (CanFocus()) SetFocus();
            SetSelectedObject(GetObjectAt(MessagePointOnDesktop(AControl, AMessage)));
        }
        return !FLiveMode;
    default:
        break;
    }
    if (FLiveMode) return false;
    switch (AMessage.Msg) {
    case WM_MOUSEMOVE:
        if (FDragHelper->IsDragging()) {
            FDragHelper->DragMove(MessagePointOnDesktop(AControl, AMessage));
            DispatchPendingPaints();
        }
        UpdateRulers();
        return true;
    case WM_LBUTTONDOWN:
        SetCapture(AControl->Handle());
        LeftPress(MessagePointOnDesktop(AControl, AMessage));
        return true;
    case WM_LBUTTONUP:
        FDragHelper->EndDrag();
        if (GetCapture() == AControl->Handle()) ReleaseCapture();
        return true;
    case WM_LBUTTONDBLCLK:
        DblClick();
        return true;
    case WM_RBUTTONUP: {
        const TPoint P = ClientToScreen(MessagePointOnDesktop(AControl, AMessage));
        SendMessage(Handle(), WM_CONTEXTMENU, WPARAM(Handle()), PointToLParam(P));
        return true;
    }
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

TComponent* TOVIXSEDesignDesktop::GetObjectAt(TPoint APoint)
{
    TControl* Child = nullptr;
    for (Integer I = ControlCount() - 1; I >= 0 && !Child; --I) {
        TControl* C = Controls(I);
        if (C != FSelection && C != static_cast<TControl*>(FQuickAccessToolbar) && C->Visible() && C->Enabled() && C->BoundsRect().Contains(APoint)) Child = C;
    }
    auto* Form = dynamic_cast<TVOZBaseForm*>(Child);
    if (!Form) return Child;
    TVOZLayout* Root = Form->RootLayout();
    if (!Root) return nullptr;
    TVOZHitTestInfo Info;
    Info.Point = {MulDiv(APoint.X - Form->Left(), Form->RenderDpi(), Form->DisplayDpi()),
                  MulDiv(APoint.Y - Form->Top(), Form->RenderDpi(), Form->DisplayDpi())};
    Root->HitTest(Info);
    if (!Info.Item || Info.Item == Root) return Form;
    if (auto* Control = dynamic_cast<TVOZControl*>(Info.Item)) {
        if (FStructureViewKinds.Contains(TOVIXSEDesignDesktopStructureViewKind::svkControls)) return Control;
        TVOZLayoutCustomItem* Item = TVOZControl::FindLayoutItem(Control->Parent());
        return Item == Root ? static_cast<TComponent*>(Form) : Item;
    }
    if (dynamic_cast<TVOZLayoutCustomItem*>(Info.Item))
        return FStructureViewKinds.Contains(TOVIXSEDesignDesktopStructureViewKind::svkLayoutItems) ? Info.Item
                                                                                                   : nullptr;
    return nullptr;
}

void TOVIXSEDesignDesktop::LeftPress(TPoint APoint)
{
    if (CanFocus()) SetFocus();
    if (!FSelectedObject) {
        SetSelectedObject(GetObjectAt(APoint));
        PlaceComponentFromPalette(APoint);
        return;
    }
    if (PlaceComponentFromPalette(APoint)) return;
    TComponent* Before = FSelectedObject;
    SetSelectedObject(GetObjectAt(APoint));
    auto* Control = dynamic_cast<TVOZControl*>(FSelectedObject);
    if (Control && IsPositionUnlocked(Control) && (Before == FSelectedObject || FAllowDragNonSelectedElements))
        FDragHelper->BeginControlDrag(APoint, 0, Control, false);
}

bool TOVIXSEDesignDesktop::PlaceComponentFromPalette(TPoint APoint)
{
    if (!FComponentBar || !FComponentBar->SelectedItem()) return false;
    const TOVIXSEComponentInfo* Info = FComponentBar->SelectedItem()->Info();
    TVOZCustomVisualItem* Container = TVOZCustomVisualItem::AsVisualItem(FSelectedObject);
    while (Container && !zoGetInterface<IVOZControlContainer>(Container))
        Container = Container->GetParent();
    if (Info && Container) {
        TPoint P = Container->ScreenToClient(ClientToScreen(APoint));
        if (auto* Panel = dynamic_cast<TVOZControl*>(Container)) P = P - Panel->GetContentRect().TopLeft();
        TVOZControl* Control = Info->CreateControl(Container, P);
        Control->SetName(VOZManager()->GenerateName(Control->ClassType()));
        UpdateStructure();
        SetSelectedObject(Control);
    }
    FComponentBar->SetSelectedItem(nullptr);
    return true;
}

// ---- Keys ----

void TOVIXSEDesignDesktop::KeyDown(Word& Key, TShiftState Shift)
{
    TImplements::KeyDown(Key, Shift);
    if (Key == 0) return;
    if (FDragHelper->IsDragging()) {
        FDragHelper->DragKeyDown(Key);
        return;
    }
    ProcessKey(Key, Shift);
}

void TOVIXSEDesignDesktop::KeyUp(Word& Key, TShiftState Shift)
{
    TImplements::KeyUp(Key, Shift);
    FDragHelper->DragKeyUp();
}

void TOVIXSEDesignDesktop::ProcessKey(Word AKey, TShiftState AShift)
{
    if (IsArrowKey(AKey))
        ArrowKey(AKey, AShift);
    else if (AKey == VK_ESCAPE)
        FDragHelper->IsDragging() ? FDragHelper->CancelDrag() : SelectParent();
    else if (AKey == VK_SPACE && FSelectedObject)
        SetObjectVisible(FSelectedObject, 2);
}

void TOVIXSEDesignDesktop::ArrowKey(Word AKey, TShiftState AShift)
{
    if (!FSelectedObject) return;
    if (!IsPositionUnlocked(FSelectedObject)) {
        MessageBeep(MB_ICONASTERISK);
        return;
    }
    auto* Control = dynamic_cast<TVOZControl*>(FSelectedObject);
    TVOZBaseForm* Form = FormOf(Control);
    if (!Control || !Form) return;
    const Integer Step = MulDiv(AShift.Contains(TShiftStateItem::ssCtrl) ? 5 : 1, FTargetPPI, 96);
    const bool Horizontal = AKey == VK_LEFT || AKey == VK_RIGHT;
    const Integer Delta = AKey == VK_LEFT || AKey == VK_UP ? -Step : Step;
    const TOVIXSEDesignDesktopDragMode Mode =
        AShift.Contains(TShiftStateItem::ssShift) ? (Horizontal ? 6 : 2) : 0;
    const TPoint Start = FormToDesktop(Form, Control->GetBounds()).TopLeft();
    FDragHelper->BeginControlDrag(Start, Mode, Control, true);
    FDragHelper->DragMove(Horizontal ? TPoint{Start.X + Delta, Start.Y} : TPoint{Start.X, Start.Y + Delta});
    FDragHelper->EndDrag();
}

void TOVIXSEDesignDesktop::SelectParent()
{
    TVOZCustomVisualItem* Item = TVOZCustomVisualItem::AsVisualItem(FSelectedObject);
    if (!Item) return;
    TVOZCustomVisualItem* Parent = Item->GetParent();
    TVOZBaseForm* Form = FormOf(Item);
    if (Form && Parent && Parent == Form->RootLayout())
        SetSelectedObject(Form);
    else if (Parent)
        SetSelectedObject(Parent);
}

// ---- The desktop's own mouse ----

TOVIXSEDesignDesktopFormGuideline* TOVIXSEDesignDesktop::GuidelineAt(TPoint APoint) const
{
    TOVIXSEDesignDesktopFormGuidelines* List = FGuidelines->Active();
    return List ? List->HitTest(APoint, GuidelineTolerance) : nullptr;
}

TCursor TOVIXSEDesignDesktop::GetCursor(TPoint P)
{
    TCursor Cursor = crDefault;
    if (FDragHelper->IsDragging()) return FDragHelper->GetCursor(Cursor) ? Cursor : crDefault;
    if (TOVIXSEDesignDesktopFormGuideline* G = GuidelineAt(P)) return G->GetCursor();
    return crDefault;
}

void TOVIXSEDesignDesktop::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TImplements::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft || Shift.Contains(TShiftStateItem::ssDouble)) return;
    if (TOVIXSEDesignDesktopFormGuideline* G = GuidelineAt({X, Y})) FDragHelper->BeginGuidelineDrag({X, Y}, G);
}

void TOVIXSEDesignDesktop::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TImplements::MouseMove(Shift, X, Y);
    if (FDragHelper->IsDragging()) FDragHelper->DragMove({X, Y});
    UpdateRulers();
}

void TOVIXSEDesignDesktop::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FDragHelper->EndDrag();
    TImplements::MouseUp(Button, Shift, X, Y);
}

void TOVIXSEDesignDesktop::MouseLeave()
{
    TImplements::MouseLeave();
    UpdateRulers();
}

void TOVIXSEDesignDesktop::Click()
{
    TImplements::Click();
    if (!GuidelineAt(ScreenToClient(Mouse()->CursorPos()))) SetSelectedObject(nullptr);
}

void TOVIXSEDesignDesktop::DblClick()
{
    if (TOVIXSEDesignDesktopFormGuideline* G = GuidelineAt(ScreenToClient(Mouse()->CursorPos()))) {
        if (!FPopupMenuForGuideline) return;
        FPopupMenuForGuideline->SetPopupComponent(G);
        TMenuItem* Items = FPopupMenuForGuideline->Items();
        for (Integer I = 0; I < Items->Count(); ++I)
            if (Items->Items(I)->Default()) {
                Items->Items(I)->Click();
                break;
            }
        return;
    }
    if (OnDblClick) {
        OnDblClick(this);
        return;
    }
    OpenSelectedObjectEditor();
}

void TOVIXSEDesignDesktop::OpenSelectedObjectEditor()
{
    if (!FSelectedObject || !FObjectInspector) return;
    for (const UnicodeStringView Name : {u"Skin", u"Texture", u"PlaceInfo"})
        if (TZOLObjectInspectorNode* Node = FObjectInspector->SubClass()->FindNode(Name)) {
            FObjectInspector->SubClass()->ShowDialog(Node);
            return;
        }
}

void TOVIXSEDesignDesktop::DoContextPopup(TPoint MousePos, bool& Handled)
{
    TOVIXSEDesignDesktopFormGuideline* G = GuidelineAt(MousePos);
    if (G && FPopupMenuForGuideline) {
        FPopupMenuForGuideline->SetPopupComponent(G);
        const TPoint P = ClientToScreen(MousePos);
        FPopupMenuForGuideline->Popup(P.X, P.Y);
        Handled = true;
        return;
    }
    TImplements::DoContextPopup(MousePos, Handled);
}

bool TOVIXSEDesignDesktop::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    const TStateScope Scope(FState, dsfScrolling);
    return TImplements::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TOVIXSEDesignDesktop::DragEnded()
{
    const TPoint P = ScreenToClient(Mouse()->CursorPos());
    MouseMove(zoGetShiftState(), P.X, P.Y);
    if (OnUpdatePlaceInfo && !ComponentState().Contains(TComponentStateItem::csDestroying))
        OnUpdatePlaceInfo(this);
}
