#pragma once

// The program's message box, driven by the MB_ flags: the button set, the icon and message type, the
// default button and bring-to-front (MB_SYSTEMMODAL). The buttons show the captions of TZOLDialogsStrs
// and close the box with their results (mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo);
// Escape always answers mrCancel. The text wraps at half the screen's width and the box grows to fit
// it. Showing plays the type's sound.
//
// The icons are the desktop icon theme's "dialog-warning", "dialog-error" and "dialog-information"
// (confirmation uses the information icon), else the program's own PNG resources ZOLDLG_WARNING,
// ZOLDLG_ERROR and ZOLDLG_INFORMATION. GUI thread only.

#include "ZOL.UI.Dialogs.Base.h"

class TIcon;
class TZOLDib;
class TZOLLabel;

class TZOLMessageDialog : public TZOLCustomInputDialog
{
    RTL_CLASS(TZOLMessageDialog, TZOLCustomInputDialog)
public:
    explicit TZOLMessageDialog(HWND AOwner) : TZOLCustomInputDialog(AOwner, true) {}
    ~TZOLMessageDialog() override;

    // The type, the buttons and their default, and bring-to-front, from AFlags; an empty caption
    // becomes the type's.
    void ApplyFlags(UINT AFlags);

    [[nodiscard]] TMsgDlgType MessageType() const noexcept { return FMessageType; }
    [[nodiscard]] TZOLLabel* MessageLabel() const noexcept { return FMessageLabel; }
    // Made when the box shows; nullptr for the custom type or without an icon.
    [[nodiscard]] TZOLDib* Icon() const noexcept { return FIcon; }
    [[nodiscard]] const TRect& IconRect() const noexcept { return FIconRect; }
    [[nodiscard]] bool BringToFront() const noexcept { return FBringToFront; }

protected:
    // 400 pixels wide; buttons that only close; the word-wrapping message label.
    void AfterCreate() override;
    // The icon, the layout, the sound, the foreground.
    void DoShow() override;
    // The icon at the top left, the text beside it, then the buttons.
    void PlaceControls(TRect& ARect) override;
    void PaintWindow(HDC ADC) override;

private:
    TMsgDlgType FMessageType = TMsgDlgType::mtCustom;
    TZOLDib* FIcon = nullptr;
    TRect FIconRect;
    TZOLLabel* FMessageLabel = nullptr;
    bool FBringToFront = false;
    TControlCanvas* FCanvas = nullptr;
};

// Shows a message box over AOwnerWindow (nullptr: the active or main form) and answers the result of
// the button that closed it.
Integer ShowMessageDialog(HWND AOwnerWindow, const UnicodeString& AMessage, const UnicodeString& ACaption,
                          UINT AFlags);
// With the active form's caption, else without owner and with the application's title; one OK button.
void ShowMessage(const UnicodeString& AMessage);

// The icon of a message type at 32 pixels for AWindow's DPI (96 without a window), owned by the caller;
// nullptr for the custom type.
[[nodiscard]] TZOLDib* StockIconToDib(HWND AWindow, TMsgDlgType AType);
// A bitmap of the icon's size with the icon drawn at (0, 0), owned by the caller.
[[nodiscard]] TZOLDib* IconToDib(TIcon* AIcon);
