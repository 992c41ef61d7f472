/*
 * Shows popup menus in the library's own windows and runs a menu bar whose entries mirror the
 * top-level items of an attached popup menu. A popup raises its event, scales its style and then
 * runs inside DoShow until its window closes; a chosen item comes back later as a posted command.
 * On the bar, a change of the hot entry or a click ends in OpenDropDown, reached through posted
 * messages, which opens, swaps or leaves a drop-down. In both classes a set FPopupWindow means
 * that a menu window is alive further up the call stack. FMenuMode carries the bar from a closing
 * drop-down to the next one.
 */
#include "ZOL.UI.Menus.Popup.h"

#include "ZOL.UI.Monitors.h"

#include "ZOL.ObjectLinks.h"
#include "ZOL.Threading.h"

#include "UI.Application.h"
#include "UI.Focus.h"
#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Screen.h"
#include "UI.Windows.h"

#include "Graphics.DrawText.h"

#include <algorithm>
#include <memory>
#include <utility>

RTL_PUBLISH(TZOLPopupMenuOptions)
{
    using C = TZOLPopupMenuOptions;
    P.Property(u"CloseMenuOnItemCheck", &C::CloseMenuOnItemCheck, &C::SetCloseMenuOnItemCheck).Default(true);
    P.Property(u"ScrollMode", &C::ScrollMode, &C::SetScrollMode).Default(TZOLPopupMenuScrollMode::smAuto);
}
RTL_PUBLISH(TZOLPopupMenu)
{
    using C = TZOLPopupMenu;
    P.Property(u"AutoScale", &C::AutoScale, &C::SetAutoScale).Default(true);
    P.Property(u"Hint", &C::Hint, &C::SetHint);
    P.Property(u"Options", &C::Options, &C::SetOptions);
    P.Property(u"Style", &C::Style, &C::SetStyle);
}
RTL_PUBLISH(TZOLMainMenu)
{
    using C = TZOLMainMenu;
    P.Property(u"Menu", &C::Menu, &C::SetMenu);
    P.Property(u"Style", &C::Style, &C::SetStyle);
}

namespace {

// DLGC_WANTARROWS (1) plus DLGC_WANTALLKEYS (4). Without them the form's dialog key handling would
// take arrows, Enter and Escape before KeyDown sees them.
constexpr LRESULT DialogCodeArrowsAndAllKeys = 5;

} // namespace

// ---- TZOLPopupMenuOptions ----

void TZOLPopupMenuOptions::Assign(TPersistent* Source)
{
    if (auto* Options = dynamic_cast<TZOLPopupMenuOptions*>(Source))
        FCloseMenuOnItemCheck = Options->FCloseMenuOnItemCheck;
    else
        inherited::Assign(Source);
}

// ---- TZOLPopupMenu ----

TZOLPopupMenu::TZOLPopupMenu(TComponent* AOwner)
    : TImplements(AOwner), FOptions(TZOLPopupMenuOptions::Create()), FStyle(nullptr)
{
    FStyle = CreateStyle();
}

TZOLPopupMenu::~TZOLPopupMenu()
{
    delete FOptions;
    delete FStyle;
}

void TZOLPopupMenu::BeforeDestruction()
{
    // Done before the destructors run, while the object is still whole, so that no queued
    // main-thread call finds a half-destroyed menu.
    TZOLMainThread::Unsubscribe(this);
    Destroying();
    SetPopupComponent(nullptr);
    TZOLObjectLinks::Release(this);
    inherited::BeforeDestruction();
}

TZOLStylePopupMenu* TZOLPopupMenu::CreateStyle()
{
    return TZOLStylePopupMenu::Create(this);
}

void TZOLPopupMenu::RecreateStyle()
{
    // CreateStyle runs before the exchange, so the old style stays in place if it throws. The new
    // style knows nothing of the menu's DPI yet and gets it on the next line.
    delete std::exchange(FStyle, CreateStyle());
    FStyle->SetTargetDPI(FCurrentDpi);
}

TMenuItem* TZOLPopupMenu::CreateMenuItem()
{
    return TZOLMenuItem::Create(this);
}

void TZOLPopupMenu::PopupAtPoint(TPoint P)
{
    // An empty rectangle stands for the point: (100, 50) becomes (100, 50, 100, 50), whose left
    // and bottom give (100, 50) again as the popup point.
    PopupBelowRect(TRect(P.X, P.Y, P.X, P.Y));
}

void TZOLPopupMenu::PopupBelowRect(const TRect& R)
{
    if (IsShown()) return;
    // The control that was clicked may still hold the mouse and show its own cursor; both are
    // given up before the menu takes over.
    ReleaseCapture();
    Screen()->SetCursor(crDefault);
    // Must precede the scaling, because GetCurrentDpi may fall back to the monitor at this point.
    SetPopupPoint(TPoint{R.Left, R.Bottom});
    DoPopupAndScale();
    DoShow(R);
}

void TZOLPopupMenu::DoPopupAndScale()
{
    // The event comes first, so a handler that sets another popup component or turns AutoScale off
    // still affects the scaling.
    DoPopup(this);
    if (FAutoScale) SetTargetDpi(GetCurrentDpi());
}

void TZOLPopupMenu::DoShow(const TRect& R)
{
    // Tested again, because the OnPopup handler ran since the first test and may have shown this
    // menu itself.
    if (IsShown()) return;
    std::unique_ptr<TZOLMenuPopupWindow> Window(TZOLMenuPopupWindow::CreateRoot(this));
    // Set before the window is filled and cleared after it is destroyed, so IsShown holds for the
    // whole time. A menu without items shows nothing but still gets its DoClose.
    FPopupWindow = Window.get();
    Window->Init(Items());
    if (Window->Count() > 0) Window->Popup(R);
    Window.reset();
    FPopupWindow = nullptr;
    DoClose();
}

void TZOLPopupMenu::DoSelect(TMenuItem* AItem)
{
    // The message carries the command number, not the item pointer.
    PostMessage(PopupList().Window(), WM_COMMAND, WPARAM(AItem->Command()), 0);
}

void TZOLPopupMenu::SetTargetDpi(Integer Value)
{
    Value = std::max(Value, 96);
    // A first call with 72 is raised to 96, equals the starting value and ends here, so DpiChanged
    // runs on real changes alone.
    if (Value == FCurrentDpi) return;
    FCurrentDpi = Value;
    DpiChanged();
}

void TZOLPopupMenu::DpiChanged()
{
    FStyle->SetTargetDPI(FCurrentDpi);
}

Integer TZOLPopupMenu::GetCurrentDpi()
{
    Integer Dpi = 0;
    if (PopupComponent())
        Dpi = zoGetCurrentDpi(PopupComponent());
    else if (Owner())
        Dpi = zoGetCurrentDpi(Owner());
    // The monitor also decides when the component or owner is there but yields no positive DPI.
    return Dpi > 0 ? Dpi : zoGetMonitorDpi(PopupPoint());
}

// ---- TZOLMainMenu ----

TZOLMainMenu::TZOLMainMenu(TComponent* AOwner) : TImplements(AOwner), FStyle(TZOLStyleMenu::Create(this))
{
    SetAlign(TAlign::alTop);
    TControlStyle Style = ControlStyle();
    // Lets the form hand system commands to the bar, which is how the Alt key reaches
    // HandleKeyMenu.
    Style.Include(TControlStyleItem::csMenuEvents);
    SetControlStyle(Style);
    SetAutoSize(true);
    AdjustHeight();
}

TZOLMainMenu::~TZOLMainMenu()
{
    // The menu can outlive the bar: a rebuild postponed by Localize is dropped here, and LeaveMenu
    // removes the handler that points at this object.
    TZOLMainThread::Unsubscribe(this);
    LeaveMenu();
    delete FStyle;
}

void TZOLMainMenu::SetMenu(TZOLPopupMenu* Value)
{
    if (Value == FMenu) return;
    LeaveMenu();
    FMenu = Value;
    if (FMenu) {
        // Brings opRemove to Notification if the menu is destroyed first, whoever owns it.
        FMenu->FreeNotification(this);
        FMenu->OnChange = TMenuChangeEvent(this, &TZOLMainMenu::MenuChange);
    }
    Rebuild();
}

void TZOLMainMenu::LeaveMenu()
{
    if (!FMenu) return;
    FMenu->RemoveFreeNotification(this);
    FMenu->OnChange = {};
}

void TZOLMainMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // LeaveMenu is not called for a menu that is already going; Rebuild finds no menu and leaves
    // the bar empty.
    if (Operation == TOperation::opRemove && AComponent == FMenu) {
        FMenu = nullptr;
        Rebuild();
    }
}

void TZOLMainMenu::MenuChange(TObject*, TMenuItem*, bool)
{
    // The open drop-down still points at the bar's entry, which a rebuild would free.
    if (FDropDownOpen) {
        // OpenDropDown rebuilds once at its end, however many changes were noted here.
        FRebuildPending = true;
        return;
    }
    Rebuild();
}

void TZOLMainMenu::Localize(const UnicodeString&, const UnicodeString&)
{
    if (FMenu) TZOLMainThread::RunPostponed(TThreadMethod(this, &TZOLMainMenu::Rebuild), this);
}

void TZOLMainMenu::Rebuild()
{
    FItemInfos->Clear();
    // Written directly, because SetItemIndex ignores a negative index in menu mode, and the old
    // index may lie past the end of the new list.
    FItemIndex = -1;
    if (!ComponentState().Contains(TComponentStateItem::csDestroying) && FMenu) {
        FMenu->SetTargetDpi(CurrentPPI());
        FStyle->SetTargetDPI(CurrentPPI());
        TMenuItem* Root = FMenu->Items();
        for (Integer I = 0; I < Root->Count(); ++I)
            AddMenuItem(Root->Items(I));
    }
    // The order matters: the layout adds up the measured widths, and both need the DPI set above.
    CalculateItemSizes();
    CalculateLayout();
    AdjustHeight();
    Invalidate();
}

void TZOLMainMenu::AdjustHeight()
{
    if (AutoSize()) SetHeight(CalculateSize().cy);
}

void TZOLMainMenu::ScaleForPPI(Integer NewPPI)
{
    inherited::ScaleForPPI(NewPPI);
    if (FMenu) FMenu->SetTargetDpi(CurrentPPI());
    FStyle->SetTargetDPI(CurrentPPI());
    AdjustHeight();
}

TSize TZOLMainMenu::CalculateSize()
{
    // AdjustHeight reads the height alone; the width comes from the top alignment.
    return TSize{1, FStyle->ItemHeight()};
}

bool TZOLMainMenu::HasImage(TMenuItem* AItem)
{
    if (AItem->ImageIndex() >= 0 || AItem->HasBitmap()) return true;
    auto Glyph = zoGetInterface<IZOLGlyph>(AItem);
    return Glyph && Glyph->GetGlyph()->GetImage();
}

TSize TZOLMainMenu::MeasureItem(TCanvas* ACanvas, TMenuItem* AItem)
{
    TSize Result{FStyle->MeasureWidth(ACanvas, AItem->Caption(), 0, false), FStyle->ItemHeight()};
    if (HasImage(AItem)) {
        // With a caption the image adds 16 + 2 = 18 pixels at 96 DPI, without one 16. Paint steps
        // over the same amounts, so the two must change together.
        Result.cx += zoScaleByDpi(16, CurrentPPI());
        if (!AItem->Caption().empty()) Result.cx += zoScaleByDpi(2, CurrentPPI());
    }
    return Result;
}

void TZOLMainMenu::CalculateLayout()
{
    const TRect Client = ClientRect();
    Integer X = Client.Left;
    for (Integer I = 0; I < Count(); ++I) {
        TItemInfo* Info = ItemInfos(I);
        // Entries follow one another without gaps: widths of 50 and 40 give 0 to 50 and 50 to 90.
        // Nothing wraps, and an entry beyond the right edge keeps its bounds.
        Info->Bounds = TRect(X, Client.Top, X + Info->Size.cx, Client.Bottom);
        X = Info->Bounds.Right;
    }
    FTopIndex = 0;
    FVisibleItemCount = Count();
}

void TZOLMainMenu::CalculatePopupBounds(TRect& R, const TSize& ASize, TZOLMenuPopupWindow* AChild)
{
    const TRect Entry = AChild->ParentItemInfo()->Bounds;
    TPoint P = TControl::ClientToScreen(TPoint{Entry.Left, ClientRect().Bottom});
    // The shadow is part of the window, so the window starts further left and up to put its
    // visible frame on the entry: with margins of 4, an entry corner at (100, 30) gives (96, 26).
    P.X -= AChild->ShadowMargins().Left;
    P.Y -= AChild->ShadowMargins().Top;
    TRect Work;
    MonitorGetFreeArea(Work, TControl::ClientToScreen(TPoint{0, 0}));
    // A window that is too tall is cut at the bottom of the free area; one that is too wide keeps
    // its width and moves left, by 80 pixels if it would end at 2000 on a screen ending at 1920.
    R = TRect(P.X, P.Y, P.X + ASize.cx, std::min(P.Y + ASize.cy, Work.Bottom));
    if (R.Right > Work.Right) R.Offset(Work.Right - R.Right, 0);
}

void TZOLMainMenu::SetItemIndex(Integer AIndex)
{
    if (AIndex < 0 && (FMenuMode || FPopupWindow)) return;
    inherited::SetItemIndex(AIndex);
}

Word TZOLMainMenu::TranslateKey(Word AKey)
{
    // Swaps the two axes, so that the key handling of a vertical menu serves a horizontal one.
    switch (AKey) {
    case VK_LEFT:
        return VK_UP;
    case VK_UP:
        return VK_LEFT;
    case VK_RIGHT:
        return VK_DOWN;
    case VK_DOWN:
        return VK_RIGHT;
    default:
        return AKey;
    }
}

void TZOLMainMenu::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE) {
        SelectFirst();
        return;
    }
    inherited::KeyDown(Key, Shift);
}

void TZOLMainMenu::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    // Noted before SetFocus below moves the focus. Further clicks keep the first window until
    // RestoreFocus takes it.
    if (!FFocusBefore && GetFocus() != Handle()) FFocusBefore = GetFocus();
    SetItemIndex(ItemAtPoint(TPoint{X, Y}), zoMenuReasonMouse);
    SelectItem(zoMenuReasonMouse);
    if (CanFocus()) SetFocus();
}

void TZOLMainMenu::RestoreFocus()
{
    // Emptied at once, so a remembered window is used for one attempt. If the focus has left the
    // bar meanwhile, for instance through a click handler, it stays where it went.
    const HWND Before = std::exchange(FFocusBefore, nullptr);
    if (!IsWindow(Before) || GetFocus() != Handle()) return;
    if (TWinControl* Control = FindControl(Before); Control && Control->CanFocus())
        Control->SetFocus();
    else if (IsWindowVisible(Before) && IsWindowEnabled(Before))
        ::SetFocus(Before);
}

void TZOLMainMenu::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DialogCodeArrowsAndAllKeys;
        return;
    case WM_MENUWND_ITEMINDEXCHANGED:
        // Hovering just highlights, unless a drop-down is open or being switched. Opening is
        // posted so that the input that moved the index is finished first.
        if (FMenuMode || FPopupWindow || Integer(Message.WParam) == zoMenuReasonKeyboard)
            PostMessage(Handle(), WM_MENUWND_SELECTITEM, Message.WParam, Message.LParam);
        return;
    case WM_MENUWND_SELECTITEM:
        OpenDropDown();
        return;
    case WM_SYSCOMMAND:
        if (HandleKeyMenu(Message)) return;
        break;
    case CM_EXIT:
        if (!FPopupWindow) {
            SetItemIndex(-1, zoMenuReasonKeyboard);
            FMenuMode = false;
        }
        break;
    default:
        break;
    }
    inherited::WndProc(Message);
}

bool TZOLMainMenu::HandleKeyMenu(TMessage& Message)
{
    const Word Key = Word(Message.LParam ? Message.LParam : 0);
    // Windows uses the low four bits of the command itself, hence the mask. Space and minus belong
    // to the system menus of the window and of an MDI child and are passed on; a key of 0 is Alt
    // alone.
    if ((Message.WParam & 0xFFF0) != SC_KEYMENU || Key == u' ' || Key == u'-' || GetCapture()) return false;
    TCustomForm* Form = GetParentForm(this);
    if (Form && Form == Screen()->ActiveCustomForm() && Application()->ModalLevel() == 0 && CanFocus() &&
        Showing()) {
        if (Key == 0) {
            SetItemIndex(0, zoMenuReasonKeyboard);
        } else {
            for (Integer I = 0; I < Count(); ++I)
                if (IsAccel(Key, ItemInfos(I)->MenuItem->Caption())) {
                    SetItemIndex(I, zoMenuReasonKeyboard);
                    SelectItem(zoMenuReasonKeyboard);
                    break;
                }
        }
    }
    Message.Result = 1;
    return true;
}

void TZOLMainMenu::HandleShortCut(TMessage& Message, bool& Handled)
{
    const bool Modified =
        GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    // F10 toggles: it makes the first entry hot or closes the open drop-down. With a modifier, as
    // in Shift+F10, it is treated as an ordinary short-cut.
    if (Message.WParam == VK_F10 && !Modified) {
        if (!FPopupWindow)
            SetItemIndex(0, zoMenuReasonKeyboard);
        else if (FPopupWindow->Looper())
            FPopupWindow->Looper()->CloseMenu(nullptr);
        Handled = true;
        return;
    }
    Handled = FMenu && FMenu->IsShortCut(Message);
}

void TZOLMainMenu::OpenDropDown()
{
    TItemInfo* Hot = FItemIndex >= 0 ? ItemInfos(FItemIndex) : nullptr;
    if (FPopupWindow) {
        // This is a nested call, made from the loop of the open drop-down. It just asks that loop
        // to end; the outer call, still waiting in Popup, then sees FMenuMode and posts the
        // opening of the new entry.
        if (FPopupWindow->ParentItemInfo() != Hot && FPopupWindow->Looper()) {
            FMenuMode = true;
            FPopupWindow->Looper()->CloseMenu(nullptr);
        }
        return;
    }
    if (!Hot || !FMenu) {
        FMenuMode = false;
        RestoreFocus();
        return;
    }
    // Outside menu mode an entry without a sub-menu acts as a button: the focus goes back first,
    // and its click is posted.
    if (!FMenuMode && !HasSubMenu(FItemIndex)) {
        RestoreFocus();
        FMenu->DoSelect(Hot->MenuItem);
        return;
    }
    Hot->MenuItem->Click();
    // Filling the drop-down may change the menu (items made on show).
    FDropDownOpen = true;
    std::unique_ptr<TZOLMenuPopupWindow> DropDown(TZOLMenuPopupWindow::CreateForMainMenu(this, FMenu, Hot));
    FPopupWindow = DropDown.get();
    // Returns when the drop-down has closed; posted selection messages are handled meanwhile.
    DropDown->Popup(TRect());
    // Compared before the window is destroyed and before a rebuild replaces the entries. True when
    // the bar has not moved on to another entry.
    const bool Stayed = FItemIndex >= 0 && DropDown->ParentItemInfo() == ItemInfos(FItemIndex);
    DropDown.reset();
    FPopupWindow = nullptr;
    FDropDownOpen = false;
    if (FRebuildPending) {
        // The entry the bar moved to stays chosen.
        const Integer Index = FItemIndex;
        FRebuildPending = false;
        Rebuild();
        // Rebuild set the index to -1, which remains if the list became too short.
        if (Index < Count()) FItemIndex = Index;
    }
    if (Stayed) {
        // Cleared first, since SetItemIndex would otherwise ignore -1 when the mouse is outside
        // the bar.
        FMenuMode = false;
        const TPoint P = ControlCursorPos(this);
        SetItemIndex(ClientRect().Contains(P) ? ItemAtPoint(P) : -1);
    }
    if (FMenuMode)
        PostMessage(Handle(), WM_MENUWND_SELECTITEM, 0, 0);
    else
        RestoreFocus();
}

void TZOLMainMenu::Paint()
{
    TCanvas* C = Canvas();
    const Integer Dpi = CurrentPPI();
    FStyle->DrawBackground(C, ClientRect(), false);
    for (Integer I = 0; I < Count(); ++I) {
        const TItemInfo* Info = ItemInfos(I);
        TMenuItem* Item = Info->MenuItem;
        const bool Hot = I == FItemIndex;
        FStyle->DrawBackground(C, Info->Bounds, Hot);
        TRect R = Info->Bounds;
        // The insets, 4 pixels a side at 96 DPI, take up the 8 that MeasureWidth added to the
        // text.
        R.Left += 2 * zoScaleByDpi(2, Dpi);
        R.Right -= 2 * zoScaleByDpi(2, Dpi);
        // An image without a caption gets the whole entry, not the 16-pixel column.
        if (Item->Caption().empty()) {
            FStyle->DrawItemImage(C, Info->Bounds, Item, Hot);
            continue;
        }
        if (HasImage(Item)) {
            FStyle->DrawItemImage(C, TRect(R.Left, R.Top, R.Left + zoScaleByDpi(16, Dpi), R.Bottom), Item,
                                  Hot);
            R.Left += zoScaleByDpi(16, Dpi) + zoScaleByDpi(2, Dpi);
        }
        FStyle->AssignFontParams(C, Hot, Item->Default(), Item->Enabled());
        zoDrawText(C, R, Item->Caption(), DT_VCENTER | DT_SINGLELINE);
    }
}
