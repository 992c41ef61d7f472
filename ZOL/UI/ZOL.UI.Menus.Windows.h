#pragma once

// The menu windows and the menu loop.
//
// A menu window shows the items of one menu level, drawn with the popup menu's style: the popup window
// of a popup menu or submenu is a top-level window that never takes the activation; the menu bar is the
// other kind of menu window. While a popup menu shows, its root window runs a modal loop of its own (the
// looper): it keeps the stack of open windows (the root and its open submenus), gives keyboard messages
// to the topmost one, keeps the mouse captured by the topmost one, opens a submenu once its entry stayed
// hot for the menu show delay, and closes levels. Everything else the loop reads is dispatched as usual,
// and when idle it runs the application's idle work and the main-thread calls, so timers, posted calls
// and other windows go on while a menu is open. The chosen item is clicked after the loop ended and the
// popup menu told its OnClose (the click is posted). Windows are never freed inside their own handlers:
// closing a level is a main-thread call. GUI thread only.

#include "ZOL.UI.Controls.ScrollBar.h"

#include "ZOL.Generics.Collections.h"

#include "UI.Menus.h"

#include <vector>

class TZOLDib;
class TZOLMainMenu;
class TZOLMenuPopupLooper;
class TZOLMenuPopupWindow;
class TZOLPopupMenu;
class TZOLStylePopupMenu;
class TZOLTimer;

// Messages of the menu windows: WParam the reason, LParam the TMenuItem (SELECTITEM; the menu bar posts
// the new index) or the new index (ITEMINDEXCHANGED).
inline constexpr UINT WM_MENUWND_SELECTITEM = 0x914;
inline constexpr UINT WM_MENUWND_ITEMINDEXCHANGED = 0x915;
// Why the hot entry changed.
inline constexpr Integer zoMenuReasonSilent = 0;
inline constexpr Integer zoMenuReasonMouse = 1;
inline constexpr Integer zoMenuReasonKeyboard = 3;

// The submenu delay in milliseconds: the system's menu show delay, 400 when it cannot be read, at
// least 1.
[[nodiscard]] Integer MenuShowDelay();
// The number of menu loops running now (the forms keep their z-order meanwhile).
[[nodiscard]] Integer zoMenuLoopCount();

// ---- The base of menu windows ----

class TZOLMenuWindow : public TImplements<TCustomScalableControl, IZOLMouseTracking>
{
    RTL_CLASS(TZOLMenuWindow, TCustomScalableControl)
public:
    // One displayed entry.
    class TItemInfo : public TObject
    {
        RTL_CLASS(TItemInfo, TObject)
    public:
        explicit TItemInfo(TMenuItem* AMenuItem) : MenuItem(AMenuItem) {}
        TMenuItem* MenuItem;
        // Client coordinates; empty while not shown.
        TRect Bounds;
        TSize Size;
    };

    explicit TZOLMenuWindow(TComponent* AOwner);
    ~TZOLMenuWindow() override;

    // Entries
    // The entries of Item's children, containers expanded.
    void Init(TMenuItem* AItem);
    void AddMenuItem(TMenuItem* AItem);
    [[nodiscard]] Integer Count() const { return FItemInfos->Count(); }
    [[nodiscard]] TItemInfo* ItemInfos(Integer Index) const { return FItemInfos->Items(Index); }
    [[nodiscard]] Integer IndexOfInfo(const TItemInfo* AInfo) const;
    // An entry's item has children, or is a container that expands into a submenu.
    [[nodiscard]] bool HasSubMenu(Integer Index) const;
    [[nodiscard]] Integer DefaultItemIndex() const { return FDefaultItemIndex; }
    [[nodiscard]] Integer TopIndex() const { return FTopIndex; }
    [[nodiscard]] Integer VisibleItemCount() const { return FVisibleItemCount; }
    [[nodiscard]] const TRect& ContentMargins() const { return FContentMargins; }
    // The shown entry at P (client coordinates), else -1.
    [[nodiscard]] Integer ItemAtPoint(TPoint P) const;

    // The hot entry
    [[nodiscard]] Integer ItemIndex() const { return FItemIndex; }
    // Clamped to -1..Count-1; a change scrolls it into view, tells the window (a non-zero reason) and
    // repaints.
    void SetItemIndex(Integer AIndex, Integer AReason);
    // A change by the mouse.
    virtual void SetItemIndex(Integer AIndex) { SetItemIndex(AIndex, zoMenuReasonMouse); }
    // Activates the hot entry: opens its submenu or chooses it.
    virtual void SelectItem(Integer AReason);

    // Layout
    [[nodiscard]] virtual TSize CalculateSize() = 0;
    virtual void CalculateLayout() = 0;
    virtual void CalculateItemSizes();
    // Where a popup of this window goes (screen); for AChild nullptr, where this window itself goes.
    virtual void CalculatePopupBounds(TRect& R, const TSize& ASize, TZOLMenuPopupWindow* AChild) = 0;
    [[nodiscard]] virtual TSize MeasureItem(TCanvas* ACanvas, TMenuItem* AItem) = 0;
    [[nodiscard]] virtual Integer GetCurrentDpi() { return CurrentPPI(); }

    // Mouse input forwarded from another menu window, in this window's client coordinates.
    void ForwardMouseDown(TMouseButton Button, TShiftState Shift, TPoint P)
    {
        MouseDown(Button, Shift, P.X, P.Y);
    }
    void ForwardMouseMove(TShiftState Shift, TPoint P) { MouseMove(Shift, P.X, P.Y); }
    void ForwardMouseUp(TMouseButton Button, TShiftState Shift, TPoint P)
    {
        MouseUp(Button, Shift, P.X, P.Y);
    }

    // IZOLMouseTracking: the client area holds the cursor.
    [[nodiscard]] bool IsMouseAtControl() override;
    void MouseEnter() override {}
    void MouseLeave() override;

protected:
    // Maps a key before the keyboard table sees it.
    [[nodiscard]] virtual Word TranslateKey(Word AKey) { return AKey; }
    virtual void MakeVisible(Integer) {}
    void KeyDown(Word& Key, TShiftState Shift) override;
    // Hover: the hot entry follows the cursor.
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void WMContextMenu(TMessage& Message) override { Message.Result = 1; }

    Integer FDefaultItemIndex = -1;
    TZOLObjectListOf<TItemInfo>* FItemInfos;
    TPoint FLastMousePos{-1, -1};
    Integer FItemIndex = -1;
    Integer FTopIndex = 0;
    TRect FContentMargins;
    Integer FVisibleItemCount = 0;

private:
    // The next selectable entry from the hot one in the direction, wrapping once; -1 when none.
    [[nodiscard]] Integer NextSelectable(Integer AStep) const;
};

// ---- Popup windows ----

class TZOLMenuPopupWindow : public TImplements<TZOLMenuWindow, IZOLScrollBar>
{
    RTL_CLASS(TZOLMenuPopupWindow, TZOLMenuWindow)
public:
    // A hidden window of APopupMenu (a TZOLPopupMenu); Init* say which one.
    explicit TZOLMenuPopupWindow(TComponent* APopupMenu);
    ~TZOLMenuPopupWindow() override;

    // The root window of a popup menu: owned by the foreground window or the active form.
    static TZOLMenuPopupWindow* CreateRoot(TZOLPopupMenu* APopupMenu);
    // The drop-down of a menu-bar entry.
    static TZOLMenuPopupWindow* CreateForMainMenu(TZOLMainMenu* AMainMenu, TZOLPopupMenu* APopupMenu,
                                                  TItemInfo* AParentItemInfo);
    static TZOLMenuPopupWindow* CreateForSubMenu(TZOLMenuPopupWindow* AParentPopup,
                                                 TItemInfo* AParentItemInfo);

    // Shows the window for R (screen; empty for a point or a submenu); a window without a looper runs the
    // menu loop and returns when the menu closed.
    void Popup(const TRect& R);

    [[nodiscard]] TZOLPopupMenu* PopupMenu() const { return FPopupMenu; }
    [[nodiscard]] TZOLStylePopupMenu* Style() const;
    [[nodiscard]] TZOLMenuPopupLooper* Looper() const { return FLooper; }
    [[nodiscard]] TZOLMainMenu* MainMenu() const { return FMainMenu; }
    [[nodiscard]] TZOLMenuPopupWindow* ParentPopup() const { return FParentPopup; }
    [[nodiscard]] TItemInfo* ParentItemInfo() const { return FParentItemInfo; }
    [[nodiscard]] const TRect& ParentRect() const { return FParentRect; }
    [[nodiscard]] const TRect& ShadowMargins() const { return FShadowMargins; }
    [[nodiscard]] TZOLScrollBarSubClass* ScrollBar() const { return FScrollBar; }
    [[nodiscard]] const TRect& ScrollUpButton() const { return FScrollUpButton; }
    [[nodiscard]] const TRect& ScrollDownButton() const { return FScrollDownButton; }
    void SetTopIndex(Integer AValue);

    // Menu window
    using TZOLMenuWindow::SetItemIndex;
    // A negative index only for the topmost open window: a parent entry stays hot while the cursor is
    // over its submenu.
    void SetItemIndex(Integer AIndex) override;
    [[nodiscard]] TSize CalculateSize() override;
    void CalculateLayout() override;
    void CalculateItemSizes() override;
    void CalculatePopupBounds(TRect& R, const TSize& ASize, TZOLMenuPopupWindow* AChild) override;
    [[nodiscard]] TSize MeasureItem(TCanvas* ACanvas, TMenuItem* AItem) override;
    // A submenu at its parent's DPI.
    [[nodiscard]] Integer GetCurrentDpi() override;
    void MouseLeave() override;

    // IZOLScrollBar
    [[nodiscard]] bool AllowFading() override { return false; }
    void Scroll(TScrollCode ScrollCode, Integer& ScrollPos) override;
    [[nodiscard]] TFont* GetFont() override { return Font(); }
    [[nodiscard]] bool GetEnabled() override { return Enabled(); }
    void InvalidateRect(const TRect& R) override;
    void Update() override { TZOLMenuWindow::Update(); }
    [[nodiscard]] TPoint ClientToScreen(TPoint P) override { return TControl::ClientToScreen(P); }
    [[nodiscard]] TPoint ScreenToClient(TPoint P) override { return TControl::ScreenToClient(P); }
    void Invalidate() override { InvalidateRect(ClientRect()); }

protected:
    void MakeVisible(Integer AIndex) override;
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // The window region of a rounded frame.
    virtual void UpdateRegion();
    // Paints the window into ACanvas (client coordinates).
    void PaintTo(TCanvas* ACanvas);

    TRect FShadowMargins;
    TZOLDib* FShadowCache = nullptr;

private:
    friend class TZOLMenuPopupLooper;

    // The open window under the screen point (from the topmost down), else the menu bar there.
    [[nodiscard]] TZOLMenuWindow* TargetAt(TPoint AScreenPos) const;
    void FreeScrollBar();
    void ScrollTimerTick(TObject* Sender);
    void UpdateScrollTimer(TPoint P);
    void HandleSelectItem(TMessage& Message);

    TRect FParentRect;
    TZOLMenuPopupLooper* FLooper = nullptr;
    TZOLMainMenu* FMainMenu = nullptr;
    Byte FPressedButtons = 0;
    TZOLMenuPopupWindow* FParentPopup = nullptr;
    TZOLScrollBarSubClass* FScrollBar = nullptr;
    TZOLStyleScrollBox* FScrollBarStyle = nullptr;
    TRect FScrollUpButton;
    TRect FFillerRect;
    TRect FScrollDownButton;
    TZOLTimer* FScrollTimer;
    Integer FScrollStep = 0;
    TZOLPopupMenu* FPopupMenu;
    TItemInfo* FParentItemInfo = nullptr;
};

// The same window with per-pixel alpha and a drop shadow of its own.
class TZOLMenuPopupLayeredWindow : public TZOLMenuPopupWindow
{
    RTL_CLASS(TZOLMenuPopupLayeredWindow, TZOLMenuPopupWindow)
public:
    explicit TZOLMenuPopupLayeredWindow(TComponent* APopupMenu);

    void InvalidateRect(const TRect& R) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void UpdateRegion() override {}
    void WMPaint(TMessage& Message) override;
    void WMSize(TMessage& Message) override;
    void CMShowingChanged(TMessage& Message) override;

private:
    // Renders the window and puts it on the screen.
    void UpdateLayered();
};

// ---- The loop ----

class TZOLMenuPopupLooper : public TZOLComponent
{
    RTL_CLASS(TZOLMenuPopupLooper, TZOLComponent)
public:
    // Pushes ARootWindow, tells the form that a menu loop runs and captures the mouse.
    explicit TZOLMenuPopupLooper(TZOLMenuPopupWindow* ARootWindow);
    // Frees the submenus, tells the form the loop ended, then the chosen item is clicked.
    ~TZOLMenuPopupLooper() override;

    // Closes AWindow and every level above it, later on the main thread; nullptr ends the whole menu now.
    void CloseMenu(TZOLMenuPopupWindow* AWindow);
    // Whether the message was taken here; the window handles it otherwise.
    virtual bool ProcessMessage(TZOLMenuPopupWindow* AWindow, TMessage& Message);
    virtual void Run() = 0;

    [[nodiscard]] bool Running() const { return FRunning; }
    [[nodiscard]] TZOLMenuPopupWindow* RootWindow() const { return FRootWindow; }
    [[nodiscard]] TZOLMenuPopupWindow* TopWindow() const { return FWindows.back(); }
    [[nodiscard]] Integer WindowCount() const { return Integer(FWindows.size()); }
    [[nodiscard]] TMenuItem* SelectedItem() const { return FSelectedItem; }
    void SetSelectedItem(TMenuItem* AItem) { FSelectedItem = AItem; }

protected:
    virtual void Idle() = 0;
    // Opens the submenu of AWindow's hot entry; false when it has none.
    bool OpenSubMenu(TZOLMenuPopupWindow* AWindow);
    // The topmost window takes the capture, without that ending the menu.
    void MoveCapture();

private:
    void CloseStep();
    void PopAndFree();
    void ShowDelayTimerTick(TObject* Sender);
    void ItemIndexChanged(TZOLMenuPopupWindow* AWindow);

    TZOLTimer* FShowDelayTimer;
    TZOLMenuPopupWindow* FDelayedWindow = nullptr;
    Integer FDelayedItemIndex = -1;
    TCustomForm* FForm = nullptr;
    bool FUpdating = false;
    bool FRunning = false;
    // Owned but the root.
    std::vector<TZOLMenuPopupWindow*> FWindows;
    TZOLMenuPopupWindow* FWindowToClose = nullptr;
    TMenuItem* FSelectedItem = nullptr;
    TZOLMenuPopupWindow* FRootWindow;
};

class TZOLMenuPopupLooperImpl final : public TZOLMenuPopupLooper
{
    RTL_CLASS(TZOLMenuPopupLooperImpl, TZOLMenuPopupLooper)
public:
    explicit TZOLMenuPopupLooperImpl(TZOLMenuPopupWindow* ARootWindow);
    ~TZOLMenuPopupLooperImpl() override;

    // Until the menu ends, the root window hides or the application terminates.
    void Run() override;

protected:
    // The hot item's hint, the application's idle work, the actions, the main-thread calls, then a wait.
    void Idle() override;

private:
    void UpdateActions(TObject* Sender = nullptr);

    TZOLTimer* FActionUpdateTimer;
};
