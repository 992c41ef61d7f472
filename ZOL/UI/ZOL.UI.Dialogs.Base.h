#pragma once

// The bases of the small modal dialogs built in code.
//
// TZOLCustomDialog centres itself over its owner's form and turns the dialog keys into results: Enter
// (with any modifiers) applies and answers mrOk when CanApply holds, Escape answers mrCancel.
//
// TZOLCustomInputDialog adds the OK, Cancel and Apply buttons (Apply hidden unless a descendant shows
// it) at the bottom right, below the content that PlaceControls lays out from the top of the client area
// down; when shown the dialog sizes itself around that content (a sizeable one keeps its size). OK is enabled
// while CanApply holds, Apply while CanApply holds and something was modified. Whatever asks for it (a key, a
// button, a control), the dialog does not close with mrOk while CanApply fails.
//
// GUI thread only.

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Forms.h"

class TZOLCustomDialog : public TZOLForm
{
    RTL_CLASS(TZOLCustomDialog, TZOLForm)
public:
    using TZOLForm::TZOLForm;
    // Centred over the owner's form, which a windowed owner makes the popup parent.
    void AfterConstruction() override;

    [[nodiscard]] virtual bool CanApply() { return true; }
    // ASender: the button clicked, nullptr for the Enter key.
    virtual void DoApply(TObject*) {}

protected:
    bool DialogKey(TMessage& AMessage) override;
};

class TZOLCustomInputDialog : public TZOLCustomDialog
{
    RTL_CLASS(TZOLCustomInputDialog, TZOLCustomDialog)
public:
    using TZOLCustomDialog::TZOLCustomDialog;

    [[nodiscard]] TZOLButton* ButtonApply() const noexcept { return FButtonApply; }
    [[nodiscard]] TZOLButton* ButtonCancel() const noexcept { return FButtonCancel; }
    [[nodiscard]] TZOLButton* ButtonOK() const noexcept { return FButtonOK; }
    [[nodiscard]] bool Modified() const noexcept { return FModified; }
    // The button states follow a change of the flag.
    void SetModified(bool AValue);

    // Clears the modified flag.
    void DoApply(TObject* ASender) override;
    // Refuses to close with mrOk while CanApply fails.
    [[nodiscard]] bool CloseQuery() override;

protected:
    // 7 pixels of padding, a fixed dialog frame, 335 pixels of client width.
    void AfterCreate() override;
    // The three buttons, owned by the dialog and placed by PlaceControls.
    virtual void CreateButtons();
    virtual void DoCancel(TObject*) {}
    // Sets the modified flag and updates the buttons.
    virtual void DoModified(TObject* ASender);
    // Lays out the content inside ARect from its top down, leaving ARect.Top below it; the base places
    // the button row. ARect.Right may grow for content wider than it.
    virtual void PlaceControls(TRect& ARect);
    // OK enabled while CanApply, Apply also needs the modified flag.
    void UpdateButtonStates();
    // Places a control in a strip at the top of ARect: as wide as ARect and, when AutoSize, as high as it
    // makes itself for that width. ARect.Top moves AGap below it; ARect.Right grows to its right edge.
    void PlaceStrip(TControl* AControl, TRect& ARect, Integer AGap);
    // The control that has the focus when the dialog shows.
    void SetFirstControl(TWinControl* AControl) { FFirstControl = AControl; }
    // AValue at 96 DPI scaled to the dialog's.
    [[nodiscard]] Integer Scaled(Integer AValue) { return zoScaleByDpi(AValue, CurrentPPI()); }

    void AlignControls(TControl* AControl, TRect& ARect) override;
    void DoShow() override;
    void DpiChanged() override;
    void Resize() override;

private:
    [[nodiscard]] TZOLButton* NewButton(const UnicodeString& ACaption, TModalResult AResult);
    // The client rectangle less the padding at the dialog's DPI.
    [[nodiscard]] TRect ContentRect();

    TZOLButton* FButtonApply = nullptr;
    TZOLButton* FButtonCancel = nullptr;
    TZOLButton* FButtonOK = nullptr;
    bool FModified = false;
    TRect FLastContentRect;
    TWinControl* FFirstControl = nullptr;
};
