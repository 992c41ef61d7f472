/*
 * Turns a tree of menu items into windows: the base class collects entries and tracks the hot one,
 * the popup adds placing, scrolling, mouse routing and painting, and the layered variant renders
 * the same picture through a bitmap. Init fills the entry list; Popup then measures, places and
 * lays out the window and, if it has no looper yet, runs one until the menu ends. Hot-entry
 * changes and choices travel as window messages, which the looper sees before the popup does.
 * Entry bounds depend on the top index, so scrolling lays out again before painting and hit tests
 * read them.
 */
#include "ZOL.UI.Menus.Windows.h"

#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Monitors.h"

#include "ZOL.Graphics.h"
#include "ZOL.Timers.h"

#include "UI.Application.h"
#include "UI.Focus.h"
#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Monitors.h"
#include "UI.Painting.h"
#include "UI.Screen.h"
#include "UI.Windows.h"

#include <algorithm>
#include <memory>

RTL_DEFINE_CLASS(TZOLMenuWindow::TItemInfo);
RTL_DEFINE_CLASS(TZOLMenuWindow);
RTL_DEFINE_CLASS(TZOLMenuPopupWindow);
RTL_DEFINE_CLASS(TZOLMenuPopupLayeredWindow);

namespace {

// Milliseconds per scroll step while the pointer rests on a scroll button: 125 gives eight entries
// a second.
constexpr Cardinal ScrollInterval = 125;
// Covers the region mask before the frame is drawn, so that pixels the frame leaves alone keep
// this colour.
constexpr TColor RegionKey = TColor(0xFF00FF);

// One bit per button, so that several held buttons fit into one byte: ordinal 2 gives 4.
[[nodiscard]] Byte ButtonBit(TMouseButton Button)
{
    return Byte(1u << Integer(Button));
}

[[nodiscard]] TRect WorkAreaAt(TPoint P)
{
    TRect Area;
    MonitorGetFreeArea(Area, P);
    return Area;
}

} // namespace

Integer MenuShowDelay()
{
    UINT Delay = 0;
    if (!SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &Delay, 0)) Delay = 400;
    // A system delay of 0 becomes 1, so that the timer gets a positive interval.
    return std::max(Integer(Delay), 1);
}

// ---- TZOLMenuWindow ----

TZOLMenuWindow::TZOLMenuWindow(TComponent* AOwner)
    : TImplements(AOwner), FItemInfos(TZOLObjectListOf<TItemInfo>::Create(true))
{
    SetDoubleBuffered(true);
}

TZOLMenuWindow::~TZOLMenuWindow()
{
    // MouseMove registered this window with the tracker, which must let go of it before it is
    // destroyed.
    TZOLMouseTracker::Stop(this);
    delete FItemInfos;
}

void TZOLMenuWindow::Init(TMenuItem* AItem)
{
    FItemInfos->Clear();
    FItemIndex = -1;
    FTopIndex = 0;
    // Actions are refreshed first, because they may change the visibility, caption or enabled
    // state that the steps below read. A disabled parent ends with an empty list.
    if (AItem->Action()) AItem->InitiateAction();
    for (Integer I = 0; I < AItem->Count(); ++I)
        if (AItem->Items(I)->Action()) AItem->Items(I)->InitiateAction();
    if (AItem->Enabled()) {
        // All show handlers run before the first entry is added, so that they can still change the
        // items.
        for (Integer I = 0; I < AItem->Count(); ++I)
            if (auto Handler = zoGetInterface<IZOLMenuShowHandler>(AItem->Items(I))) Handler->MenuShowing();
        auto* Container = dynamic_cast<TZOLMenuContainerItem*>(AItem);
        if (Container && Container->ExpandMode() == TZOLMenuItemLinkExpandMode::lemExpandInSubMenu)
            Container->Expand([this](TMenuItem* Item) { AddMenuItem(Item); });
        else
            for (Integer I = 0; I < AItem->Count(); ++I)
                AddMenuItem(AItem->Items(I));
    }
    // AddMenuItem can't know that a separator will be the last entry, so a trailing one is taken
    // off here.
    if (Count() > 0 && ItemInfos(Count() - 1)->MenuItem->IsLine()) FItemInfos->Delete(Count() - 1);
    FDefaultItemIndex = -1;
    for (Integer I = 0; I < AItem->Count() && FDefaultItemIndex < 0; ++I)
        if (AItem->Items(I)->Default()) FDefaultItemIndex = I;
}

// Drops hidden items and needless separators: line, A, line, line, B, line becomes A, line, B,
// line, and Init then removes the last line. Containers that expand in place add their items
// through this same method, so the rules also hold across their edges.
void TZOLMenuWindow::AddMenuItem(TMenuItem* AItem)
{
    if (ComponentState().Contains(TComponentStateItem::csDesigning) || !AItem->Visible()) return;
    if (AItem->IsLine() && (Count() == 0 || ItemInfos(Count() - 1)->MenuItem->IsLine())) return;
    if (auto* Container = dynamic_cast<TZOLMenuContainerItem*>(AItem)) {
        if (!Container->HasSubItems()) return;
        if (Container->ExpandMode() == TZOLMenuItemLinkExpandMode::lemExpandInplace) {
            if (Container->Enabled()) Container->Expand([this](TMenuItem* Item) { AddMenuItem(Item); });
            return;
        }
    }
    FItemInfos->Add(TItemInfo::Create(AItem));
}

Integer TZOLMenuWindow::IndexOfInfo(const TItemInfo* AInfo) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (ItemInfos(I) == AInfo) return I;
    return -1;
}

// A container that expands into a submenu counts even without children of its own, since its
// entries come from Expand.
bool TZOLMenuWindow::HasSubMenu(Integer Index) const
{
    if (Index < 0 || Index >= Count()) return false;
    TMenuItem* Item = ItemInfos(Index)->MenuItem;
    auto* Container = dynamic_cast<TZOLMenuContainerItem*>(Item);
    return Item->Count() > 0 ||
           (Container && Container->ExpandMode() == TZOLMenuItemLinkExpandMode::lemExpandInSubMenu);
}

// Searches only the entries laid out now; -1 means that the point is on none of them.
Integer TZOLMenuWindow::ItemAtPoint(TPoint P) const
{
    for (Integer I = FTopIndex; I < std::min(Count(), FTopIndex + FVisibleItemCount); ++I)
        if (ItemInfos(I)->Bounds.Contains(P)) return I;
    return -1;
}

void TZOLMenuWindow::CalculateItemSizes()
{
    TCanvas* Canvas = zoMeasureCanvas();
    Canvas->GetFont()->Assign(Font());
    for (Integer I = 0; I < Count(); ++I)
        ItemInfos(I)->Size = MeasureItem(Canvas, ItemInfos(I)->MenuItem);
}

// -1 stands for no hot entry, and an empty list turns every index into -1. The entry is scrolled
// into view before the message goes out, so a receiver finds the layout up to date. The silent
// reason changes the highlight without telling anyone.
void TZOLMenuWindow::SetItemIndex(Integer AIndex, Integer AReason)
{
    AIndex = std::clamp(AIndex, -1, Count() - 1);
    if (AIndex == FItemIndex) return;
    FItemIndex = AIndex;
    if (AIndex >= 0) MakeVisible(AIndex);
    if (AReason != zoMenuReasonSilent && HandleAllocated())
        Perform(WM_MENUWND_ITEMINDEXCHANGED, WPARAM(AReason), LPARAM(AIndex));
    Invalidate();
}

void TZOLMenuWindow::SelectItem(Integer AReason)
{
    if (FItemIndex < 0) return;
    TMenuItem* Item = ItemInfos(FItemIndex)->MenuItem;
    if (Item->IsLine() || !Item->Enabled()) return;
    auto* Action = dynamic_cast<TCustomAction*>(Item->Action());
    if (Action && Action->GroupIndex() > 0 && !Action->AutoCheck()) Action->SetChecked(true);
    // Posted, not sent, so that the mouse or key handler has returned before the choice closes
    // windows or opens a submenu.
    PostMessage(Handle(), WM_MENUWND_SELECTITEM, WPARAM(AReason), LPARAM(Item));
}

// Wraps at both ends and skips separators, but stops on disabled entries. With 5 entries, a step
// of 1 from 4 gives (4 + 1 + 5) % 5 = 0. Going up from -1 is its own case, because the formula
// would give 3 and miss the last entry. The limit on tries ends the search when nothing qualifies.
Integer TZOLMenuWindow::NextSelectable(Integer AStep) const
{
    if (Count() == 0) return -1;
    Integer Index = FItemIndex;
    for (Integer Tries = 0; Tries < Count(); ++Tries) {
        Index = Index < 0 && AStep < 0 ? Count() - 1 : (Index + AStep + Count()) % Count();
        if (!ItemInfos(Index)->MenuItem->IsLine()) return Index;
    }
    return -1;
}

void TZOLMenuWindow::KeyDown(Word& Key, TShiftState Shift)
{
    switch (TranslateKey(Key)) {
    case VK_UP:
    case VK_DOWN:
        if (const Integer Next = NextSelectable(TranslateKey(Key) == VK_UP ? -1 : 1); Next >= 0)
            SetItemIndex(Next, zoMenuReasonKeyboard);
        break;
    // Init leaves no separator at either end, so Home and End land on a real entry.
    case VK_HOME:
        SetItemIndex(0, zoMenuReasonKeyboard);
        break;
    case VK_END:
        SetItemIndex(Count() - 1, zoMenuReasonKeyboard);
        break;
    case VK_RETURN:
        SelectItem(zoMenuReasonKeyboard);
        break;
    default:
        inherited::KeyDown(Key, Shift);
    }
}

void TZOLMenuWindow::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    TZOLMouseTracker::Start(this);
    const TPoint P{X, Y};
    // A move can arrive without a change of position, for example when a window opens under a
    // resting pointer. It must not take the highlight away from an entry chosen by keyboard.
    if (P == FLastMousePos) return;
    FLastMousePos = P;
    // With the capture held, positions outside the window arrive too; they clear the hot entry.
    SetItemIndex(ClientRect().Contains(P) ? ItemAtPoint(P) : -1);
}

bool TZOLMenuWindow::IsMouseAtControl()
{
    TPoint P;
    return HandleAllocated() && GetCursorPos(P) && ClientRect().Contains(TControl::ScreenToClient(P));
}

void TZOLMenuWindow::MouseLeave()
{
    // Forgets the position, so that coming back at the same point counts as a move.
    FLastMousePos = TPoint{-1, -1};
    SetItemIndex(-1);
}

// ---- TZOLMenuPopupWindow: creation ----

TZOLMenuPopupWindow::TZOLMenuPopupWindow(TComponent* APopupMenu)
    : TImplements(APopupMenu),
      FScrollTimer(
          TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLMenuPopupWindow::ScrollTimerTick), ScrollInterval)),
      FPopupMenu(static_cast<TZOLPopupMenu*>(APopupMenu))
{
    SetControlStyle({});
    SetVisible(false);
}

TZOLMenuPopupWindow::~TZOLMenuPopupWindow()
{
    // The scroll bar engine went with the window's components.
    delete FScrollTimer;
    delete FScrollBarStyle;
    delete FShadowCache;
}

// The owner is the foreground window, else the active or focused form, else the main form. Unlike
// the other two creators this one doesn't call Init, so the window starts without entries.
TZOLMenuPopupWindow* TZOLMenuPopupWindow::CreateRoot(TZOLPopupMenu* APopupMenu)
{
    TZOLMenuPopupWindow* Window = APopupMenu->Style()->GetPopupWindowClass().Create(APopupMenu);
    HWND Owner = GetForegroundWindow();
    if (!Owner) {
        TScreen* S = Screen();
        if (TCustomForm* Form = S->ActiveCustomForm() ? S->ActiveCustomForm() : S->FocusedForm())
            Owner = Form->Handle();
        else
            Owner = Application()->MainFormHandle();
    }
    Window->SetParentWindow(Owner);
    Window->SetVisible(false);
    return Window;
}

// AParentItemInfo is borrowed from the menu bar. No looper is set here, so Popup will run one for
// this window; FMainMenu makes the bar compute the position.
TZOLMenuPopupWindow* TZOLMenuPopupWindow::CreateForMainMenu(TZOLMainMenu* AMainMenu,
                                                            TZOLPopupMenu* APopupMenu,
                                                            TItemInfo* AParentItemInfo)
{
    TZOLMenuPopupWindow* Window = APopupMenu->Style()->GetPopupWindowClass().Create(APopupMenu);
    Window->FMainMenu = AMainMenu;
    Window->FParentItemInfo = AParentItemInfo;
    if (AMainMenu->HandleAllocated()) Window->SetParentWindow(GetAncestor(AMainMenu->Handle(), GA_ROOT));
    Window->Init(AParentItemInfo->MenuItem);
    return Window;
}

TZOLMenuPopupWindow* TZOLMenuPopupWindow::CreateForSubMenu(TZOLMenuPopupWindow* AParentPopup,
                                                           TItemInfo* AParentItemInfo)
{
    TZOLPopupMenu* Menu = AParentPopup->PopupMenu();
    TZOLMenuPopupWindow* Window = Menu->Style()->GetPopupWindowClass().Create(Menu);
    // Sharing the parent's looper makes Popup return at once instead of starting a nested loop.
    Window->FLooper = AParentPopup->FLooper;
    Window->FParentPopup = AParentPopup;
    // The entry belongs to the parent popup, so the parent must outlive this window; the looper
    // keeps to that by freeing the deepest window first.
    Window->FParentItemInfo = AParentItemInfo;
    Window->SetParentWindow(AParentPopup->Handle());
    Window->Init(AParentItemInfo->MenuItem);
    return Window;
}

TZOLStylePopupMenu* TZOLMenuPopupWindow::Style() const
{
    return FPopupMenu->Style();
}

void TZOLMenuPopupWindow::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // A tool window that never takes the activation: an unmanaged popup of the display.
    Params.Style = WS_POPUP;
    Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    Params.WindowClass.style |= CS_DROPSHADOW;
}

Integer TZOLMenuPopupWindow::GetCurrentDpi()
{
    if (FParentPopup) return FParentPopup->GetCurrentDpi();
    return Style()->TargetDPI();
}

// ---- Showing ----

void TZOLMenuPopupWindow::Popup(const TRect& R)
{
    HandleNeeded();
    FParentRect = R;
    if (!R.IsEmpty()) zoFitRectToMonitorBounds(FParentRect);
    // The default placement starts from Left and Top, hence the bottom left corner of the
    // rectangle that the menu opens from.
    SetBounds(FParentRect.Left, FParentRect.Bottom, 0, 0);
    CalculateItemSizes();
    // The window's width includes the scroll bar, but only the layout shows whether one is needed.
    // If the first pass creates a bar, a second pass widens the window for it; the loop ends when
    // a pass leaves the bar as it was.
    for (;;) {
        const bool HadScrollBar = FScrollBar != nullptr;
        const TSize Size = CalculateSize();
        TRect Bounds;
        if (FParentPopup)
            FParentPopup->CalculatePopupBounds(Bounds, Size, this);
        else if (FMainMenu)
            static_cast<TZOLMenuWindow*>(FMainMenu)->CalculatePopupBounds(Bounds, Size, this);
        else
            CalculatePopupBounds(Bounds, Size, nullptr);
        SetBoundsRect(Bounds);
        CalculateLayout();
        if (HadScrollBar == (FScrollBar != nullptr)) break;
    }
    // The region is cut from the final size, so it follows the loop and comes before the window is
    // shown.
    UpdateRegion();
    if (FDefaultItemIndex >= 0) MakeVisible(std::min(FDefaultItemIndex, Count() - 1));
    SetVisible(true);
    SetWindowPos(Handle(), HWND_TOPMOST, Left(), Top(), Width(), Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // A window that already has a looper is a submenu inside a running loop.
    if (FLooper) return;
    {
        // The block destroys the looper before FLooper is cleared; that destructor frees the
        // submenus and carries out the chosen item.
        const std::unique_ptr<TZOLMenuPopupLooper> Looper(TZOLMenuPopupLooperImpl::Create(this));
        FLooper = Looper.get();
        Looper->Run();
    }
    FLooper = nullptr;
    SetVisible(false);
}

void TZOLMenuPopupWindow::CalculatePopupBounds(TRect& R, const TSize& ASize, TZOLMenuPopupWindow* AChild)
{
    const TRect Work = WorkAreaAt(TControl::ClientToScreen(TPoint{0, 0}));
    Integer Height = ASize.cy;
    // A child's top is raised by the frame and shadow above its first entry, so that this entry
    // lines up with the parent one. For a parent entry at client 30 in a window at screen 200,
    // with a margin of 2 and no shadow, the child starts at 228 and its first entry at 230.
    if (AChild) {
        TRect Parent = AChild->ParentItemInfo()->Bounds;
        const TPoint Origin = TControl::ClientToScreen(TPoint{0, 0});
        Parent.Offset(Origin.X - FShadowMargins.Left, Origin.Y - (FContentMargins.Top + FShadowMargins.Top));
        R.Left = Parent.Right;
        R.Top = Parent.Top;
        // Without room on the right, the child flips to the left. If the parent entry spans 900 to
        // 1100, a child 200 wide would end at 1300; with a work area up to 1280 it starts at 700
        // instead.
        if (R.Left + ASize.cx > Work.Right) R.Left = Parent.Left - ASize.cx;
        if (R.Top + ASize.cy > Work.Bottom) R.Top = Parent.Bottom - ASize.cy;
    } else {
        R.Left = Left();
        R.Top = Top();
        if (R.Left + ASize.cx > Work.Right) R.Left = Work.Right - ASize.cx;
        if (R.Top + ASize.cy > Work.Bottom) {
            if (FParentRect.IsEmpty()) {
                R.Top = Work.Bottom - ASize.cy;
            } else {
                // Without room below, the menu goes above the rectangle with a gap of 4, or into
                // the larger space, shortened. With a work area of 0 to 1000, a rectangle from 700
                // to 720 and a height of 500, it spans 196 to 696; with a height of 800 it spans 0
                // to 696 and scrolls.
                const Integer T = FParentRect.Top;
                if (T - Work.Top > ASize.cy) {
                    R.Top = T - ASize.cy - 4;
                } else if (T - Work.Top > Work.Bottom - R.Top || R.Top < T) {
                    R.Top = Work.Top;
                    Height = T - Work.Top - 4;
                }
            }
        }
    }
    R.Top = std::max(R.Top, Work.Top);
    // Cutting the height here is what makes CalculateLayout find the window too low and add
    // scrolling.
    R.Bottom = std::min(R.Top + Height, Work.Bottom);
    R.Right = R.Left + ASize.cx;
}

// ---- Measuring and layout ----

void TZOLMenuPopupWindow::CalculateItemSizes()
{
    // Size, layout and painting read this copy of the margins, so Popup refreshes it before the
    // first CalculateSize.
    FContentMargins = Style()->Borders()->GetValue();
    inherited::CalculateItemSizes();
}

TSize TZOLMenuPopupWindow::MeasureItem(TCanvas* ACanvas, TMenuItem* AItem)
{
    TZOLStylePopupMenu* S = Style();
    // A width of 0 keeps separators out of the search for the widest entry.
    if (AItem->IsLine()) return TSize{0, S->TextureSeparator()->GetFrameSize().cy};
    return TSize{S->MeasureWidth(ACanvas, AItem->Caption(), AItem->ShortCut(), AItem->Default()),
                 S->ItemHeight()};
}

// The size the menu would like, regardless of the screen: the widest entry by the sum of the
// heights. Margins are added only when there is content, so an empty menu stays at 0 by 0.
TSize TZOLMenuPopupWindow::CalculateSize()
{
    TSize Result;
    for (Integer I = 0; I < Count(); ++I) {
        Result.cx = std::max(Result.cx, ItemInfos(I)->Size.cx);
        Result.cy += ItemInfos(I)->Size.cy;
    }
    if (FScrollBar) Result.cx += Style()->TextureScrollBar()->GetFrameSize().cx;
    if (Result.cx > 0 && Result.cy > 0) {
        Result.cx +=
            FContentMargins.Left + FContentMargins.Right + FShadowMargins.Left + FShadowMargins.Right;
        Result.cy +=
            FContentMargins.Top + FContentMargins.Bottom + FShadowMargins.Top + FShadowMargins.Bottom;
    }
    return Result;
}

void TZOLMenuPopupWindow::FreeScrollBar()
{
    // The bar was created with the style object, so it goes first. Both pointers are cleared
    // because layout, input and painting take a null bar as having none.
    delete FScrollBar;
    FScrollBar = nullptr;
    delete FScrollBarStyle;
    FScrollBarStyle = nullptr;
}

void TZOLMenuPopupWindow::CalculateLayout()
{
    TRect C = ClientRect();
    // C is the area inside shadow and frame. Below, the buttons or the bar take their share of it,
    // then C.Top moves down past each placed entry.
    C = TRect(C.Left + FContentMargins.Left + FShadowMargins.Left,
              C.Top + FContentMargins.Top + FShadowMargins.Top,
              C.Right - FContentMargins.Right - FShadowMargins.Right,
              C.Bottom - FContentMargins.Bottom - FShadowMargins.Bottom);
    FScrollUpButton = FScrollDownButton = TRect();
    TZOLStylePopupMenu* S = Style();
    // The wanted height exceeds the real one only when placement cut the window; otherwise
    // everything fits and scrolling is reset.
    if (CalculateSize().cy <= Height()) {
        FreeScrollBar();
        FTopIndex = 0;
    } else {
        TZOLPopupMenuScrollMode Mode = FPopupMenu->Options()->ScrollMode();
        // The automatic mode uses a scroll bar only if the style has an image for it.
        if (Mode == TZOLPopupMenuScrollMode::smAuto)
            Mode = S->TextureScrollBar()->Image() ? TZOLPopupMenuScrollMode::smScrollBars
                                                  : TZOLPopupMenuScrollMode::smScrollButtons;
        if (Mode == TZOLPopupMenuScrollMode::smScrollButtons) {
            FreeScrollBar();
            const Integer H = S->ItemHeight();
            FScrollUpButton = TRect(C.Left, C.Top, C.Right, C.Top + H);
            FScrollDownButton = TRect(C.Left, C.Bottom - H, C.Right, C.Bottom);
            C.Top += H;
            C.Bottom -= H;
        } else {
            // An existing bar is kept, as this method also runs on each scroll, including those
            // that the bar itself asks for.
            if (!FScrollBar) {
                FScrollBarStyle = TZOLStyleScrollBox::Create(this);
                FScrollBarStyle->SetCollection(S->GetCollection());
                FScrollBarStyle->SetTexture(1, S->TextureScrollBar());
                FScrollBarStyle->SetTexture(3, S->TextureScrollBarButtons());
                FScrollBarStyle->SetTexture(5, S->TextureScrollBarThumb());
                FScrollBarStyle->SetTargetDPI(GetCurrentDpi());
                FScrollBar = TZOLScrollBarSubClass::Create(
                    this, FScrollBarStyle, ClassOf<TZOLScrollBarViewInfoItem>(), TScrollBarKind::sbVertical);
            }
            const Integer W = S->TextureScrollBar()->GetFrameSize().cx;
            FScrollBar->Calculate(TRect(C.Right - W, C.Top, C.Right, C.Bottom));
            C.Right -= W;
        }
    }
    // Entries scrolled out at the top get empty bounds, so that no old position remains from an
    // earlier layout.
    for (Integer I = 0; I < std::min(FTopIndex, Count()); ++I)
        ItemInfos(I)->Bounds = TRect();
    FVisibleItemCount = 0;
    for (Integer I = FTopIndex; I < Count(); ++I) {
        TItemInfo* Info = ItemInfos(I);
        Info->Bounds = TRect(C.Left, C.Top, C.Right, C.Top + Info->Size.cy);
        // Only whole entries are shown. In 100 pixels, entries of 22 fit four times, up to 88; the
        // fifth would end at 110, so it and all after it get empty bounds.
        if (Info->Bounds.Bottom > C.Bottom) {
            for (Integer J = I; J < Count(); ++J)
                ItemInfos(J)->Bounds = TRect();
            break;
        }
        C.Top = Info->Bounds.Bottom;
        ++FVisibleItemCount;
    }
    // The strip left under the last entry, 12 pixels in that example, needs a background of its
    // own when painted. It is limited to one item height.
    FFillerRect =
        C.IsEmpty() ? TRect() : TRect(C.Left, C.Top, C.Right, std::min(C.Bottom, C.Top + S->ItemHeight()));
    if (FScrollBar) FScrollBar->SetScrollParams(0, Count() - 1, FTopIndex, FVisibleItemCount, true);
}

void TZOLMenuPopupWindow::SetTopIndex(Integer AValue)
{
    // The last page is the limit: with 20 entries and 8 visible the top index ends at 12, and at 0
    // when all fit.
    AValue = std::clamp(AValue, 0, std::max(Count() - FVisibleItemCount, 0));
    if (AValue == FTopIndex) return;
    FTopIndex = AValue;
    CalculateLayout();
    Invalidate();
}

void TZOLMenuPopupWindow::MakeVisible(Integer AIndex)
{
    if (AIndex < 0 || AIndex >= Count() || FVisibleItemCount <= 0) return;
    // Repeated because separators and items differ in height, so the number of visible entries can
    // change with each step. With top 0 and 8 visible, entry 10 sets the top to 3, which shows 3
    // to 10 if the count holds.
    while (AIndex < FTopIndex || AIndex >= FTopIndex + FVisibleItemCount) {
        const Integer Before = FTopIndex;
        if (AIndex < FTopIndex)
            SetTopIndex(AIndex);
        else
            SetTopIndex(std::max(FTopIndex + 1, AIndex - FVisibleItemCount + 1));
        // SetTopIndex may limit the value to the current one; without this exit the loop would
        // never end.
        if (FTopIndex == Before) break;
    }
}

void TZOLMenuPopupWindow::Scroll(TScrollCode, Integer& ScrollPos)
{
    SetTopIndex(ScrollPos);
    // Hands back the position really reached, which may differ from the one asked for.
    ScrollPos = FTopIndex;
}

void TZOLMenuPopupWindow::ScrollTimerTick(TObject*)
{
    // A resting pointer sends no moves, so its position is read again at each tick; once it has
    // left the button, scrolling stops.
    UpdateScrollTimer(ControlCursorPos(this));
    if (FScrollStep != 0) SetTopIndex(FTopIndex + FScrollStep);
}

void TZOLMenuPopupWindow::UpdateScrollTimer(TPoint P)
{
    FScrollStep = FScrollDownButton.Contains(P) ? 1 : FScrollUpButton.Contains(P) ? -1 : 0;
    if (FScrollStep == 0)
        FScrollTimer->Stop();
    else if (!FScrollTimer->Enabled())
        FScrollTimer->Start();
}

// ---- The hot entry and choosing ----

void TZOLMenuPopupWindow::SetItemIndex(Integer AIndex)
{
    // Only the top window may lose its hot entry; a parent keeps the one whose submenu is open
    // when the pointer leaves it.
    if (AIndex < 0 && FLooper && FLooper->TopWindow() != this) return;
    inherited::SetItemIndex(AIndex);
}

// Reached when the looper opened no submenu for the entry. Normally the item is stored and carried
// out after the loop. A self-checking item, with closing on check turned off, is carried out at
// once, and the menu stays open and repaints its mark.
void TZOLMenuPopupWindow::HandleSelectItem(TMessage& Message)
{
    auto* Item = reinterpret_cast<TMenuItem*>(Message.LParam);
    if (!FLooper) return;
    if (FPopupMenu->Options()->CloseMenuOnItemCheck() || !Item->AutoCheck()) {
        FLooper->SetSelectedItem(Item);
        FLooper->CloseMenu(nullptr);
    } else {
        FPopupMenu->DoSelect(Item);
        Invalidate();
    }
}

void TZOLMenuPopupWindow::MouseLeave()
{
    inherited::MouseLeave();
    if (FScrollBar) FScrollBar->MouseLeave();
}

// ---- Input ----

void TZOLMenuPopupWindow::WndProc(TMessage& Message)
{
    // The looper comes first and may use the message up, as when a selection opens a submenu.
    if (FLooper && FLooper->ProcessMessage(this, Message)) return;
    switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
        // A click must leave the activation with the form behind the menu.
        Message.Result = MA_NOACTIVATE;
        return;
    case WM_MENUWND_SELECTITEM:
        HandleSelectItem(Message);
        return;
    case WM_MOUSEWHEEL: {
        // The high word is signed: 0xFF88 becomes -120 through the cast to short. Only the sign
        // counts, so each message scrolls by one entry.
        const auto Delta = Integer(short(HIWORD(Message.WParam)));
        SetTopIndex(FTopIndex + (Delta < 0 ? 1 : -1));
        // Different entries are under the pointer after the scroll, so the old position is dropped
        // and the hot entry is looked up again.
        FLastMousePos = TPoint{-1, -1};
        const TPoint P = ControlCursorPos(this);
        SetItemIndex(ClientRect().Contains(P) ? ItemAtPoint(P) : -1);
        Message.Result = 1;
        return;
    }
    default:
        inherited::WndProc(Message);
    }
}

void TZOLMenuPopupWindow::KeyDown(Word& Key, TShiftState Shift)
{
    if (!FLooper) return;
    switch (Key) {
    case VK_RIGHT:
        // Right opens a submenu through the normal selection. If there is none, a window opened
        // from the menu bar passes the key on to the bar; FMainMenu is not set on deeper submenus.
        if (FItemIndex >= 0 && HasSubMenu(FItemIndex) && ItemInfos(FItemIndex)->MenuItem->Enabled())
            SelectItem(zoMenuReasonKeyboard);
        else if (FMainMenu)
            FMainMenu->Perform(WM_KEYDOWN, Key, 0);
        return;
    case VK_LEFT:
        // Left goes back one level. The first window has no parent popup and leaves the key to the
        // bar, if there is one.
        if (FParentPopup)
            FLooper->CloseMenu(this);
        else if (FMainMenu)
            FMainMenu->Perform(WM_KEYDOWN, Key, 0);
        return;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        FLooper->CloseMenu(nullptr);
        return;
    case VK_ESCAPE:
        // Escape closes just this level; on the root window that ends the menu.
        FLooper->CloseMenu(this);
        return;
    default:
        inherited::KeyDown(Key, Shift);
    }
}

// The capture brings mouse events to the top window wherever the pointer is, so the real target is
// looked up by screen position. The search goes from the deepest submenu to the root, because a
// submenu may cover its parent, and then to the menu bar. Null means that the pointer is outside
// the menu.
TZOLMenuWindow* TZOLMenuPopupWindow::TargetAt(TPoint AScreenPos) const
{
    if (FLooper)
        for (TZOLMenuPopupWindow* W = FLooper->TopWindow(); W; W = W->FParentPopup)
            if (W->HandleAllocated() && W->ClientRect().Contains(W->TControl::ScreenToClient(AScreenPos)))
                return W;
    TZOLMainMenu* Bar = FMainMenu;
    // Submenus don't know the bar; the root window does.
    if (!Bar && FLooper) Bar = FLooper->RootWindow()->FMainMenu;
    if (Bar && Bar->HandleAllocated() &&
        Bar->ClientRect().Contains(Bar->TControl::ScreenToClient(AScreenPos)))
        return Bar;
    return nullptr;
}

void TZOLMenuPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Noted before any forwarding, because MouseUp in this window accepts only buttons that were
    // pressed here.
    FPressedButtons |= ButtonBit(Button);
    const TPoint P{X, Y};
    if (FScrollBar && FScrollBar->Bounds().Contains(P)) {
        FScrollBar->MouseDown(Button, Shift, P);
        return;
    }
    const TPoint Screen = TControl::ClientToScreen(P);
    if (TZOLMenuWindow* Target = TargetAt(Screen); Target && Target != this) {
        Target->ForwardMouseDown(Button, Shift, Target->TControl::ScreenToClient(Screen));
        return;
    }
    SetItemIndex(ItemAtPoint(P), zoMenuReasonMouse);
}

void TZOLMenuPopupWindow::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    const TPoint P{X, Y};
    // A drag of the scroll bar keeps the pointer even when it moves over another window or out of
    // the menu.
    if (FScrollBar && FScrollBar->PressedPart() != TZOLScrollBarPart::sbpNone) {
        FScrollBar->MouseMove(Shift, P);
        return;
    }
    const TPoint Screen = TControl::ClientToScreen(P);
    if (TZOLMenuWindow* Target = TargetAt(Screen); Target && Target != this) {
        Target->ForwardMouseMove(Shift, Target->TControl::ScreenToClient(Screen));
        return;
    }
    if (FScrollBar) FScrollBar->MouseMove(Shift, P);
    inherited::MouseMove(Shift, X, Y);
    UpdateScrollTimer(P);
}

void TZOLMenuPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    const TPoint P{X, Y};
    const TPoint Screen = TControl::ClientToScreen(P);
    // Ignores a release without its press, such as the end of the click that opened the menu.
    if (!(FPressedButtons & ButtonBit(Button))) return;
    FPressedButtons &= Byte(~ButtonBit(Button));
    if (FScrollBar && FScrollBar->PressedPart() != TZOLScrollBarPart::sbpNone) {
        FScrollBar->MouseUp(Button, Shift, P);
        return;
    }
    if (TZOLMenuWindow* Target = TargetAt(Screen); Target && Target != this) {
        Target->ForwardMouseUp(Button, Shift, Target->TControl::ScreenToClient(Screen));
        return;
    }
    if (ClientRect().Contains(P)) {
        // An entry is chosen only when the button is released over the hot one, so sliding off it
        // before letting go chooses something else or nothing.
        if (FItemIndex >= 0 && FItemIndex == ItemAtPoint(P)) SelectItem(zoMenuReasonMouse);
    } else if (FLooper) {
        // A release outside all menu windows and the bar ends the menu.
        FLooper->CloseMenu(nullptr);
    }
}

// ---- Painting ----

void TZOLMenuPopupWindow::InvalidateRect(const TRect& R)
{
    if (HandleAllocated()) ::InvalidateRect(Handle(), &R, false);
}

void TZOLMenuPopupWindow::Paint()
{
    PaintTo(Canvas());
}

void TZOLMenuPopupWindow::PaintTo(TCanvas* ACanvas)
{
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    TZOLStylePopupMenu* S = Style();
    TRect R = ClientRect();
    // Painted from the outside in: the shadow over the full client area, the frame inside it, then
    // the entries clipped to the content inside the frame.
    if (FShadowMargins != TRect()) S->DrawShadow(ACanvas, R, FShadowMargins, FShadowCache);
    R = TRect(R.Left + FShadowMargins.Left, R.Top + FShadowMargins.Top, R.Right - FShadowMargins.Right,
              R.Bottom - FShadowMargins.Bottom);
    S->DrawBorder(ACanvas, R);
    R = TRect(R.Left + FContentMargins.Left, R.Top + FContentMargins.Top, R.Right - FContentMargins.Right,
              R.Bottom - FContentMargins.Bottom);
    HRGN Saved = nullptr;
    // No clipped drawing was begun, so there is nothing to end either.
    if (!zoBeginClippedDraw(ACanvas, R, Saved)) return;
    for (Integer I = FTopIndex; I < std::min(Count(), FTopIndex + FVisibleItemCount); ++I) {
        const TItemInfo* Info = ItemInfos(I);
        TMenuItem* Item = Info->MenuItem;
        if (Item->IsLine()) {
            S->DrawSeparator(ACanvas, Info->Bounds);
            continue;
        }
        const bool Hot = I == FItemIndex;
        S->DrawBackground(ACanvas, Info->Bounds, Hot);
        S->DrawItemText(ACanvas, Info->Bounds, Item->Caption(), Item->ShortCut(), Hot, Item->Default(),
                        Item->Enabled(), HasSubMenu(I));
        S->DrawItemImage(ACanvas,
                         TRect(Info->Bounds.Left, Info->Bounds.Top, Info->Bounds.Left + S->GutterWidth(),
                               Info->Bounds.Bottom),
                         Item, Hot);
    }
    if (FScrollBar) {
        // Bar, filler strip and buttons first get the plain item background, as no entry paints
        // these areas.
        S->DrawBackground(ACanvas, FScrollBar->Bounds(), false);
        FScrollBar->Draw(ACanvas);
    }
    if (!FFillerRect.IsEmpty()) S->DrawBackground(ACanvas, FFillerRect, false);
    if (!FScrollUpButton.IsEmpty()) {
        S->DrawBackground(ACanvas, FScrollUpButton, false);
        // Drawn as disabled when no entry is hidden above; the other button does the same for
        // entries below. With 20 entries, 8 visible and top 12, the lower one is disabled.
        S->DrawScrollButton(ACanvas, FScrollUpButton, true, FTopIndex > 0);
    }
    if (!FScrollDownButton.IsEmpty()) {
        S->DrawBackground(ACanvas, FScrollDownButton, false);
        S->DrawScrollButton(ACanvas, FScrollDownButton, false, FTopIndex + FVisibleItemCount < Count());
    }
    zoEndClippedDraw(ACanvas, Saved);
}

void TZOLMenuPopupWindow::UpdateRegion()
{
    if (!HandleAllocated()) return;
    // Square corners need no region, so one set earlier is removed.
    if (Style()->CornerRadius()->GetValue() < 1 || Width() <= 0 || Height() <= 0) {
        zoSetWindowRegion(Handle(), nullptr, false);
        return;
    }
    const std::unique_ptr<TZOLDib> Mask(TZOLDib::Create(Width(), Height()));
    zoFillRect(Mask->GetCanvas(), Mask->GetClientRect(), RegionKey);
    Style()->DrawBorder(Mask->GetCanvas(), Mask->GetClientRect());
    zoSetWindowRegion(Handle(), zoRegionFromDib(*Mask), false);
}

// ---- TZOLMenuPopupLayeredWindow ----

TZOLMenuPopupLayeredWindow::TZOLMenuPopupLayeredWindow(TComponent* APopupMenu)
    : TZOLMenuPopupWindow(APopupMenu)
{
    // This window paints its own shadow, 4 pixels on the right and bottom. Size, layout and child
    // placement take these margins into account, so they must be set before Popup measures.
    FShadowMargins = TRect(0, 0, 4, 4);
}

void TZOLMenuPopupLayeredWindow::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // The system's shadow is turned off, because PaintTo draws one into the bitmap.
    Params.WindowClass.style &= ~CS_DROPSHADOW;
    Params.ExStyle |= WS_EX_LAYERED;
}

// The picture is replaced as a whole, so the rectangle doesn't matter. Posting puts the redraw off
// until the current handler has returned.
void TZOLMenuPopupLayeredWindow::InvalidateRect(const TRect&)
{
    if (HandleAllocated()) PostMessage(Handle(), WM_PAINT, 0, 0);
}

void TZOLMenuPopupLayeredWindow::UpdateLayered()
{
    if (!HandleAllocated() || Width() <= 0 || Height() <= 0) return;
    // Each update renders the full window into a new bitmap of its present size, which is freed on
    // return.
    const std::unique_ptr<TZOLDib> Buffer(TZOLDib::Create(Width(), Height()));
    PaintTo(Buffer->GetCanvas());
    zoUpdateLayeredWindow(Handle(), Buffer->Handle(), BoundsRect(), 255);
}

void TZOLMenuPopupLayeredWindow::WMPaint(TMessage& Message)
{
    UpdateLayered();
    // The drawing doesn't go through BeginPaint, so the area has to be validated by hand;
    // otherwise the system would keep asking for a repaint.
    ValidateRect(Handle(), nullptr);
    Message.Result = 0;
}

void TZOLMenuPopupLayeredWindow::WMSize(TMessage& Message)
{
    inherited::WMSize(Message);
    // The bitmap has the window's size, so a resize needs a new picture.
    UpdateLayered();
}

void TZOLMenuPopupLayeredWindow::CMShowingChanged(TMessage& Message)
{
    inherited::CMShowingChanged(Message);
    // Renders the picture as soon as the window shows, without waiting for a paint message.
    if (Showing()) UpdateLayered();
}
