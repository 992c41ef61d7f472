#pragma once

// The popup menu of every control, form and dialog, shown with the library's own menu windows and loop
// and scaled to the DPI of the place it opens at; and the menu bar, whose entries are the top-level items
// of a popup menu and which opens their drop-downs with the same windows (Alt, F10 and mnemonics, and
// switching from one drop-down to the next). GUI thread only.

#include "ZOL.UI.Menus.Styles.h"
#include "ZOL.UI.Menus.Windows.h"
#include "ZOL.UI.Menus.h"

#include "ZOL.MUI.h"

RTL_ENUM(TZOLPopupMenuScrollMode, smAuto, smScrollButtons, smScrollBars);

class TZOLPopupMenuOptions : public TPersistent
{
    RTL_CLASS(TZOLPopupMenuOptions, TPersistent)
public:
    TZOLPopupMenuOptions() = default;

    // Off: choosing an AutoCheck item toggles it and the menu stays open.
    [[nodiscard]] bool CloseMenuOnItemCheck() const { return FCloseMenuOnItemCheck; }
    void SetCloseMenuOnItemCheck(bool Value) { FCloseMenuOnItemCheck = Value; }
    // How a menu taller than its monitor scrolls.
    [[nodiscard]] TZOLPopupMenuScrollMode ScrollMode() const { return FScrollMode; }
    void SetScrollMode(TZOLPopupMenuScrollMode Value) { FScrollMode = Value; }

    // Another options object gives CloseMenuOnItemCheck.
    void Assign(TPersistent* Source) override;

private:
    bool FCloseMenuOnItemCheck = true;
    TZOLPopupMenuScrollMode FScrollMode = TZOLPopupMenuScrollMode::smAuto;
};

class TZOLPopupMenu : public TImplements<TPopupMenu, IZOLPopup, IZOLObjectLinksSupport, IZOLMenuShowHandler,
                                         IZOLCurrentDpi, IZOLColorSchema>
{
    RTL_CLASS(TZOLPopupMenu, TPopupMenu)
public:
    explicit TZOLPopupMenu(TComponent* AOwner);
    ~TZOLPopupMenu() override;
    void BeforeDestruction() override;

    // Properties
    [[nodiscard]] bool AutoScale() const { return FAutoScale; }
    void SetAutoScale(bool Value) { FAutoScale = Value; }
    [[nodiscard]] Integer CurrentDpi() const { return FCurrentDpi; }
    [[nodiscard]] const UnicodeString& Hint() const { return FHint; }
    void SetHint(const UnicodeString& Value) { FHint = Value; }
    [[nodiscard]] TZOLPopupMenuOptions* Options() const { return FOptions; }
    void SetOptions(TZOLPopupMenuOptions* Value) { FOptions->Assign(Value); }
    [[nodiscard]] TZOLStylePopupMenu* Style() const { return FStyle; }
    void SetStyle(TZOLStylePopupMenu* Value) { FStyle->Assign(Value); }
    // The root window while the menu shows.
    [[nodiscard]] TZOLMenuPopupWindow* PopupWindow() const { return FPopupWindow; }
    [[nodiscard]] bool IsShown() const { return FPopupWindow != nullptr; }

    // Showing: OnPopup, the menu (returning when it closed), OnClose; the chosen item's click comes after.
    // Nothing while the menu shows.
    void PopupAtPoint(TPoint P);
    void PopupBelowRect(const TRect& R);
    void Popup(Integer X, Integer Y) override { PopupAtPoint(Point(X, Y)); }
    void Popup(const TRect& AControlRect) override { PopupBelowRect(AControlRect); }

    // Below 97 counts as 96.
    void SetTargetDpi(Integer Value);
    // Posts the item's click, which runs after the menu closed.
    virtual void DoSelect(TMenuItem* AItem);

    // Interfaces
    // The DPI of the popup component, else of the owner, else of the monitor at the popup point.
    [[nodiscard]] Integer GetCurrentDpi() override;
    void MenuShowing() override { DoPopupAndScale(); }
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override { FStyle->ApplyColorSchema(ASchema); }

protected:
    [[nodiscard]] virtual TZOLStylePopupMenu* CreateStyle();
    // The style made again by CreateStyle, for a descendant's constructor (the base's cannot reach its
    // override).
    void RecreateStyle();
    // OnPopup, then the scaling.
    virtual void DoPopupAndScale();
    virtual void DpiChanged();
    virtual void DoShow(const TRect& R);
    [[nodiscard]] TMenuItem* CreateMenuItem() override;

private:
    bool FAutoScale = true;
    Integer FCurrentDpi = 96;
    UnicodeString FHint;
    TZOLPopupMenuOptions* FOptions;
    TZOLMenuPopupWindow* FPopupWindow = nullptr;
    TZOLStylePopupMenu* FStyle;
};

// ---- The menu bar ----

class TZOLMainMenu : public TImplements<TZOLMenuWindow, IZOLResourceChangeListener, IZOLLocalizableComponent,
                                        IZOLColorSchema>
{
    RTL_CLASS(TZOLMainMenu, TZOLMenuWindow)
public:
    explicit TZOLMainMenu(TComponent* AOwner);
    ~TZOLMainMenu() override;

    [[nodiscard]] TZOLPopupMenu* Menu() const { return FMenu; }
    void SetMenu(TZOLPopupMenu* Value);
    [[nodiscard]] TZOLStyleMenu* Style() const { return FStyle; }
    void SetStyle(TZOLStyleMenu* Value) { FStyle->Assign(Value); }
    // Set while the bar moves from one open drop-down to the next.
    [[nodiscard]] bool MenuMode() const { return FMenuMode; }
    [[nodiscard]] TZOLMenuPopupWindow* PopupWindow() const { return FPopupWindow; }

    // The entries again from the menu's top-level items.
    void Rebuild();
    // For a form's OnShortCut: F10 and the menu's short-cuts.
    void HandleShortCut(TMessage& Message, bool& Handled);

    // Menu window
    using TZOLMenuWindow::SetItemIndex;
    // A negative index keeps the entry hot while switching or a drop-down is open.
    void SetItemIndex(Integer AIndex) override;
    [[nodiscard]] TSize CalculateSize() override;
    void CalculateLayout() override;
    void CalculatePopupBounds(TRect& R, const TSize& ASize, TZOLMenuPopupWindow* AChild) override;
    [[nodiscard]] TSize MeasureItem(TCanvas* ACanvas, TMenuItem* AItem) override;

    // Interfaces
    void ResourceChanged(TObject*, TZOLResource*) override { Invalidate(); }
    void Localize(const UnicodeString&, const UnicodeString&) override;
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override { FStyle->ApplyColorSchema(ASchema); }

protected:
    // Left and Right move between the entries.
    [[nodiscard]] Word TranslateKey(Word AKey) override;
    void WndProc(TMessage& Message) override;
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void ScaleForPPI(Integer NewPPI) override;

private:
    // The menu forgets the bar.
    void LeaveMenu();
    void MenuChange(TObject* Sender, TMenuItem* Source, bool ARebuild);
    void OpenDropDown();
    void AdjustHeight();
    bool HandleKeyMenu(TMessage& Message);
    [[nodiscard]] bool HasImage(TMenuItem* AItem);
    // The focus goes back to the window that had it before a click focused the bar.
    void RestoreFocus();

    TZOLPopupMenu* FMenu = nullptr;
    bool FMenuMode = false;
    TZOLMenuPopupWindow* FPopupWindow = nullptr;
    // A change of the menu while a drop-down opens or is open rebuilds the bar once it closed.
    bool FDropDownOpen = false;
    bool FRebuildPending = false;
    TZOLStyleMenu* FStyle;
    HWND FFocusBefore = nullptr;
};
