#pragma once

// The non-visual adapters plug-ins create through the GUI service: a popup menu whose items they build as
// a tree of menu items, the adapter of each of those items, and a notification-area icon with balloon
// messages. Unlike the control adapters they own what they wrap: releasing the menu or the tray icon's
// adapter frees it; menu items belong to their parent item.

#include "OVIX.ActionManager.h"
#include "OVIX.UI.Controls.h"

#include "ZOL.UI.Menus.Popup.h"

class TZOLTrayIcon;

// The library popup menu with a hook that runs when it is about to show.
class TOVIXUIPopupMenuImpl final : public TZOLPopupMenu
{
    RTL_CLASS(TOVIXUIPopupMenuImpl, TZOLPopupMenu)
public:
    explicit TOVIXUIPopupMenuImpl(TComponent* AOwner) : TZOLPopupMenu(AOwner) {}

    // Before the menu shows; PopupPoint is where (screen).
    TNotifyEvent OnPopupHook;

protected:
    void DoPopupAndScale() override;
};

// A menu item of a plug-in popup menu: the menu manager's item adapter and the item's children.
class TOVIXUIMenuItemAdapter final : public TOVIXPropertyListOf<TOVIXMenuItemAdapter, IOVIXUIMenuItem>
{
    RTL_CLASS(TOVIXUIMenuItemAdapter, TOVIXMenuItemAdapter)
public:
    // Over an item its parent owns.
    explicit TOVIXUIMenuItemAdapter(TOVIXMenuItem* AItem) : TOVIXPropertyListOf(AItem, false) {}

    // A new item under AParent (the first three steps of adding), its adapter into AItem.
    static HRESULT AddItem(TMenuItem* AParent, IOVIXString* AId, IOVIXUIMenuItem** AItem);
    // The adapter of AParent's child AIndex answering AIID.
    static HRESULT GetItem(TMenuItem* AParent, Integer AIndex, const TGUID& AIID, void** AItem);

    // IOVIXUIMenuItem; an index outside the children gives E_UNEXPECTED.
    HRESULT Clear() override;
    HRESULT Add(IOVIXString* AId, IOVIXUIMenuItem** AItem) override;
    HRESULT Delete(Integer AIndex) override;
    HRESULT Get(Integer AIndex, const TGUID& AIID, void** AItem) override;
    Integer GetCount() override;

private:
    template <class TCall> HRESULT OnItem(TCall&& ACall);
};

// Before it shows: OnContextPopup of the handler's popup events, else OnChanged.
class TOVIXUIPopupMenu final : public TImplements<TOVIXUIComponent, IOVIXUIPopupMenu2>
{
    RTL_CLASS(TOVIXUIPopupMenu, TOVIXUIComponent)
public:
    TOVIXUIPopupMenu(IInterface* AEventsHandler, TComponent* AOwner);

    [[nodiscard]] TOVIXUIPopupMenuImpl* Menu() { return static_cast<TOVIXUIPopupMenuImpl*>(GetObject()); }
    IInterface* Sender() override { return static_cast<IOVIXUIPopupMenu2*>(this); }

    // IOVIXUIPopupMenu; an index outside the items gives E_UNEXPECTED.
    HRESULT Add(IOVIXString* AId, IOVIXUIMenuItem** AItem) override;
    HRESULT Delete(Integer AIndex) override;
    HRESULT Clear() override;
    HRESULT Get(Integer AIndex, const TGUID& AIID, void** AItem) override;
    Integer GetCount() override;
    HRESULT Popup(TPoint APoint) override;
    HRESULT PopupBelowRect(const TRect& ARect) override;
    HRESULT PopupAtCursor() override;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void BindEvents() override;
    void UnbindEvents() override;

private:
    template <class TCall> HRESULT OnMenu(TCall&& ACall);
    void MenuPopup(TObject* Sender);
};

// A click on the icon is OnChanged of the adapter's handler; a click on a balloon OnChanged of the
// handler given with the last balloon.
class TOVIXUITrayIcon final : public TOVIXPropertyListOf<TOVIXUIComponent, IOVIXUITrayIcon>
{
    RTL_CLASS(TOVIXUITrayIcon, TOVIXUIComponent)
public:
    TOVIXUITrayIcon(IInterface* AEventsHandler, TComponent* AOwner);

    [[nodiscard]] TZOLTrayIcon* TrayIcon();

    // The title cut to 63 characters and the text to 255, sent as plain text (markup escaped).
    HRESULT ShowBalloon(IOVIXString* ATitle, IOVIXString* AText, Integer AFlags, IInterface* AEventsHandler) override;

    // 1 error, 2 warning, else information: the tray icon's balloon kind (3, 2, 1).
    [[nodiscard]] static Integer BalloonKind(Integer AFlags);
    // AText cut to at most AMaxLength characters once &, < and > are written as entities.
    [[nodiscard]] static UnicodeString PlainBalloonText(const UnicodeString& AText, size_t AMaxLength);

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;
    // Id 4, the popup menu.
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    // Ids 3 (the icon) and 4.
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

private:
    void ChangeEvent(TObject* Sender);
    void BalloonClicked(TObject* Sender);

    TInterfacePtr<IInterface> FBalloonEventsHandler;
};
