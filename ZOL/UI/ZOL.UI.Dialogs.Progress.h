#pragma once

// The small tool window shown while the owner works: a text line, a progress bar and a Cancel button
// (shown only with OnCancel). The owner calls Progress as the work goes on and closes the window when it
// stops. Cancel, Escape without modifiers and the close box all disable the button and fire OnCancel;
// the window itself never closes on them. With ShowInTaskBar stAlways the progress shows on the
// window's taskbar button too. GUI thread only.

#include "ZOL.UI.Forms.h"

class TZOLAeroPeek;
class TZOLButton;
class TZOLLabel;
class TZOLProgressBar;

class TZOLProgressDialog : public TZOLForm
{
    RTL_CLASS(TZOLProgressDialog, TZOLForm)
public:
    explicit TZOLProgressDialog(TComponent* AOwner) : TZOLForm(AOwner, 0) {}

    // The caption shows "[Position/Total] " before the caption text.
    [[nodiscard]] bool ShowProgressInCaption() const noexcept { return FShowProgressInCaption; }
    void SetShowProgressInCaption(bool AValue) { FShowProgressInCaption = AValue; }
    [[nodiscard]] const UnicodeString& CaptionText() const noexcept { return FCaptionText; }
    void SetCaptionText(const UnicodeString& AValue) { FCaptionText = AValue; }
    // Shown while Progress is given no text.
    [[nodiscard]] const UnicodeString& DefaultMessageText() const noexcept { return FDefaultMessageText; }
    void SetDefaultMessageText(const UnicodeString& AValue) { FDefaultMessageText = AValue; }

    [[nodiscard]] TZOLButton* CancelButton() const noexcept { return FCancelButton; }
    [[nodiscard]] TZOLProgressBar* ProgressBar() const noexcept { return FProgressBar; }
    [[nodiscard]] TZOLLabel* TextLabel() const noexcept { return FTextLabel; }
    // Made when the window shows with ShowInTaskBar stAlways; nullptr otherwise.
    [[nodiscard]] TZOLAeroPeek* Taskbar() const noexcept { return FTaskbar; }

    // The bar at APosition of ATotal in percent, 0 to 100 (a total below 1 counts as 1), and the text
    // line (the default text when empty); both repaint at once.
    virtual void Progress(Int64 APosition, Int64 ATotal, const UnicodeString& AText);

    TNotifyEvent OnCancel;

protected:
    void AfterCreate() override;
    void BeforeDestruction() override;
    // The caption, the taskbar button, the Cancel button, then Progress(0, 0, "").
    void DoShow() override;
    // A close request cancels and is refused.
    void DoClose(TCloseAction& AAction) override;
    void KeyDown(Word& AKey, TShiftState AShift) override;

private:
    void CancelClick(TObject*);

    TZOLAeroPeek* FTaskbar = nullptr;
    bool FShowProgressInCaption = false;
    UnicodeString FCaptionText;
    UnicodeString FDefaultMessageText;
    TZOLButton* FCancelButton = nullptr;
    TZOLProgressBar* FProgressBar = nullptr;
    TZOLLabel* FTextLabel = nullptr;
};
