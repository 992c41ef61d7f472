#pragma once

// The form classes that the program's forms derive from, and two small windows.
//
// TZOLForm is the base of every program form; TZOLLocalizableForm takes its caption and the texts of
// its components from its own section of the language file after construction and again whenever the
// language changes (WM_LANGCHANGED).
//
// TZOLPopupWindow is the borderless popup that hosts drop-down content. It places itself under a control
// or at a rectangle kept inside the monitor, and closes itself on a click outside it, Escape, its
// deactivation, the program's deactivation, the loss of its capture and a cancel mode from another
// control. In capture mode (set by a descendant before showing) it never takes the activation and holds
// the mouse capture instead. While it is shown, the form that was active counts it as a menu loop
// (WM_ENTERMENULOOP, WM_EXITMENULOOP), so that its caption stays active. A deactivated popup closes
// through the main-thread queue, after the activation message was handled.
//
// TZOLDragImage is the half-transparent, top-most rectangle that shows where a dragged panel would dock;
// the mouse goes through it to what lies below.
//
// GUI thread only.

#include "UI.DragImageForm.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Forms.Base.h"

class TZOLForm : public TZOLCustomForm
{
    RTL_CLASS(TZOLForm, TZOLCustomForm)
public:
    using TZOLCustomForm::TZOLCustomForm;

    // Takes the four sides of AValue.
    void SetPadding(TZOLPadding* AValue) { Padding()->Assign(AValue); }
};

class TZOLLocalizableForm : public TImplements<TZOLForm, IZOLLocalizableComponentRoot>
{
    RTL_CLASS(TZOLLocalizableForm, TZOLForm)
public:
    using TImplements::TImplements;
    void AfterConstruction() override;

    // The form's section of the language file: its Name.
    [[nodiscard]] virtual UnicodeString LangSection();
    // Caption := "Caption" of the section (the current one when missing), then the owned components'
    // texts.
    virtual void Localize();
    // The text of AKey in the form's section, empty when missing.
    [[nodiscard]] UnicodeString LangGet(const UnicodeString& AKey);
    // Part AIndex (from 0) of that text, split at "|".
    [[nodiscard]] UnicodeString LangGetPart(const UnicodeString& AKey, Integer AIndex);
    // The placement is stored under the language section.
    [[nodiscard]] UnicodeString ConfigSection() override { return LangSection(); }

protected:
    void WndProc(TMessage& AMessage) override;
};

class TZOLPopupWindow : public TZOLBasicForm
{
    RTL_CLASS(TZOLPopupWindow, TZOLBasicForm)
public:
    // Hidden; a windowed control as AOwner gives its form as the popup parent.
    explicit TZOLPopupWindow(TComponent* AOwner);
    void BeforeDestruction() override;

    // Shows the popup at ARect (screen), its size within the Constraints, moved inside the monitor
    // nearest to its centre.
    virtual void Popup(const TRect& ARect);
    // Shows the popup 2 pixels below the control at AControlRect (screen), as wide as the control within
    // the Constraints and aligned to it by AAlignment; above it when the work area has no room below.
    void PopupUnderControl(const TRect& AControlRect, TAlignment AAlignment);
    // Hides the popup and releases its capture; OnClosePopup.
    void ClosePopup();

    [[nodiscard]] bool CaptureMode() const noexcept { return FCaptureMode; }

    // Sender: the popup. OnPopup fires before the popup takes its size, OnClosePopup after it is hidden.
    TNotifyEvent OnPopup;
    TNotifyEvent OnClosePopup;

protected:
    // Before showing; the window is made again for it.
    void SetCaptureMode(bool AValue);
    virtual void DoPopup();
    virtual void DoClosePopup();
    void CreateParams(TCreateParams& AParams) override;
    void WndProc(TMessage& AMessage) override;

private:
    // Takes the owner's DPI and font; OnPopup; an AutoSize popup sizes itself.
    void PreparePopup();
    // The size limits, keeping Left and Top.
    [[nodiscard]] TRect LimitSize(const TRect& ARect);
    void ShowAt(const TRect& ARect);
    // Answers the messages that close the popup or that it keeps from its form; true when AMessage is
    // done.
    bool HandlePopupMessage(TMessage& AMessage);

    bool FCaptureMode = false;
    // The window of the form that was active when the popup was shown, nullptr for none.
    HWND FOwnerWindow = nullptr;
    // Only while the popup is being made visible.
    bool FShowing = false;
    bool FClosing = false;
};

class TZOLDragImage : public TDragImageForm
{
    RTL_CLASS(TZOLDragImage, TDragImageForm)
public:
    using TDragImageForm::TDragImageForm;
};

// The screen's active form, else the application's main form; nullptr when neither.
[[nodiscard]] TCustomForm* GetActiveOrMainForm();
// Its window, nullptr without a form.
[[nodiscard]] HWND GetActiveOrMainFormHandle();
