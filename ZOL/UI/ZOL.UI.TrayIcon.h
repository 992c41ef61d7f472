#pragma once

// An icon in the desktop's notification area (the StatusNotifierItem protocol of the session bus):
// tooltip, balloons, click, double click, middle click, wheel and a popup menu (shown by the program on
// the area's request, and exported for areas that show the item's menu themselves). It is shown while Enabled
// and IconVisible hold and the component is neither loading nor designed; without a session bus or a
// watcher of the notification area nothing shows. The item registers again whenever the watcher comes
// back. The protocol tells no hover and no end of the session: OnMouseEnter and OnMouseExit never fire.
// GUI thread only; the bus's calls arrive through the main-thread queue.

#include "ZOL.Classes.h"

#include "RTL.Delegates.h"
#include "RTL.Geometry.h"

#include <memory>

class TIcon;
class TPopupMenu;
class TStatusNotifierItem;
class TZOLTimer;
class TZOLTrayIcon;
struct TStatusNotifierEvent;

using TZOLTrayIconMouseWheelEvent = TDelegate<void(TObject* Sender, bool ADown)>;

// The shown icon's side: one item on the bus.
class TZOLTrayIconImpl final : public TObject
{
    RTL_CLASS(TZOLTrayIconImpl, TObject)
public:
    explicit TZOLTrayIconImpl(TZOLTrayIcon* AOwner);
    ~TZOLTrayIconImpl() override;

    // Kind 0 none, 1 information, 2 warning, 3 error; the title is cut to 63 characters, the text to 255.
    void ShowBalloonHint(const UnicodeString& ATitle, const UnicodeString& AText, Integer AKind);
    void ShowPopupMenu(TPoint P);
    // The icon and the tooltip again.
    void Update();
    [[nodiscard]] TStatusNotifierItem* Item() const { return FItem.get(); }

private:
    void Received(const TStatusNotifierEvent& AEvent);
    // The popup menu's items, for the notification area's menu.
    void ExportMenu();
    void MenuOpening();

    TZOLTrayIcon* FOwner;
    std::unique_ptr<TStatusNotifierItem> FItem;
};

class TZOLTrayIcon : public TZOLComponent
{
    RTL_CLASS(TZOLTrayIcon, TZOLComponent)
public:
    explicit TZOLTrayIcon(TComponent* AOwner);
    ~TZOLTrayIcon() override;
    void BeforeDestruction() override;

    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    [[nodiscard]] const UnicodeString& Hint() const { return FHint; }
    void SetHint(const UnicodeString& Value);
    [[nodiscard]] TIcon* Icon() const { return FIcon; }
    // Copies the icon.
    void SetIcon(TIcon* Value);
    [[nodiscard]] bool IconVisible() const { return FIconVisible; }
    void SetIconVisible(bool Value);
    [[nodiscard]] const UnicodeString& ID() const { return FID; }
    void SetID(const UnicodeString& Value);
    [[nodiscard]] TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    TNotifyEvent OnBallonHintClick;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMidClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    TZOLTrayIconMouseWheelEvent OnMouseWheel;
    [[nodiscard]] const TNotifyEvent& GetOnBallonHintClick() const { return OnBallonHintClick; }
    void SetOnBallonHintClick(TNotifyEvent Value) { OnBallonHintClick = Value; }
    [[nodiscard]] const TNotifyEvent& GetOnClick() const { return OnClick; }
    void SetOnClick(TNotifyEvent Value) { OnClick = Value; }
    [[nodiscard]] const TNotifyEvent& GetOnDblClick() const { return OnDblClick; }
    void SetOnDblClick(TNotifyEvent Value) { OnDblClick = Value; }
    [[nodiscard]] const TNotifyEvent& GetOnMidClick() const { return OnMidClick; }
    void SetOnMidClick(TNotifyEvent Value) { OnMidClick = Value; }
    [[nodiscard]] const TZOLTrayIconMouseWheelEvent& GetOnMouseWheel() const { return OnMouseWheel; }
    void SetOnMouseWheel(TZOLTrayIconMouseWheelEvent Value) { OnMouseWheel = Value; }

    // Forwarded to the shown icon.
    void ShowBalloonHint(const UnicodeString& ATitle, const UnicodeString& AText, Integer AKind);
    // The shown icon's side, nullptr while hidden.
    [[nodiscard]] TZOLTrayIconImpl* Impl() const { return FImpl.get(); }
    // The identity given to the notification area: the MD5 of ID in hexadecimal (of the program's name
    // without an ID).
    [[nodiscard]] std::string ItemId() const;

    // Another session bus than the user's, for tests; empty for the user's. Takes effect when shown next.
    static void SetBusAddress(const std::string& AAddress);

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    friend class TZOLTrayIconImpl;

    // Shows or hides the icon as the properties and the component's state say.
    void UpdateShown();
    void Activated();
    void ClickTimerExpired(TObject* Sender);
    void IconChanged(TObject* Sender);

    bool FEnabled = false;
    UnicodeString FHint;
    TIcon* FIcon;
    bool FIconVisible = false;
    UnicodeString FID;
    TPopupMenu* FPopupMenu = nullptr;
    TZOLTimer* FClickTimer = nullptr;
    Integer FClickCount = 0;
    std::unique_ptr<TZOLTrayIconImpl> FImpl;
};
