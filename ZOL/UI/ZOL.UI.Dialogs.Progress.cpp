/*
 * Shows how far the owner's work has got and passes on the wish to stop it, refusing to close by
 * itself. The owner assigns OnCancel before showing, then calls Progress as it works. The button,
 * Escape and a close request all meet in CancelClick, and the button's enabled state is the shared
 * mark that a cancel can still be made.
 */
#include "ZOL.UI.Dialogs.Progress.h"

#include "ZOL.UI.AeroPeek.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.ProgressBar.h"
#include "ZOL.UI.Dialogs.Strings.h"

#include "UI.Input.h"

#include <algorithm>

RTL_REGISTER_CLASS(TZOLProgressDialog);

void TZOLProgressDialog::AfterCreate()
{
    inherited::AfterCreate();
    const Integer Dpi = CurrentPPI();
    // Lets the form's KeyDown see Escape before the focused control does.
    SetKeyPreview(true);
    SetPosition(TPosition::poOwnerFormCenter);
    SetBorderStyle(TFormBorderStyle::bsToolWindow);
    SetClientWidth(zoScaleByDpi(502, Dpi));
    SetClientHeight(zoScaleByDpi(87, Dpi));
    Padding()->SetAll(5);

    FTextLabel = TZOLLabel::Create(this);
    FTextLabel->SetAlign(TAlign::alTop);
    FTextLabel->SetAutoSize(true);
    FTextLabel->SetHeight(zoScaleByDpi(16, Dpi));
    FTextLabel->Margins()->SetAll(3);
    FTextLabel->SetParent(this);

    FProgressBar = TZOLProgressBar::Create(this);
    FProgressBar->SetAlign(TAlign::alTop);
    FProgressBar->SetTop(FTextLabel->BoundsRect().Bottom);
    FProgressBar->SetHeight(zoScaleByDpi(18, Dpi));
    FProgressBar->Margins()->SetAll(3);
    FProgressBar->SetParent(this);

    FCancelButton = TZOLButton::Create(this);
    FCancelButton->SetBoundsRect(zoScaleRectByDpi(Bounds(195, 54, 115, 25), Dpi));
    FCancelButton->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel));
    FCancelButton->OnClick = TNotifyEvent(this, &TZOLProgressDialog::CancelClick);
    FCancelButton->SetParent(this);
}

void TZOLProgressDialog::BeforeDestruction()
{
    delete FTaskbar;
    FTaskbar = nullptr;
    inherited::BeforeDestruction();
}

void TZOLProgressDialog::DoShow()
{
    SetCaption(FCaptionText);
    if (ShowInTaskBar() == TShowInTaskbar::stAlways && !FTaskbar) FTaskbar = TZOLAeroPeek::Create(this);
    FCancelButton->SetVisible(bool(OnCancel));
    inherited::DoShow();
    Progress(0, 0, {});
}

void TZOLProgressDialog::CancelClick(TObject*)
{
    // Disabled before the event fires, so a second Escape or close request, even during the
    // handler, does not fire it again.
    FCancelButton->SetEnabled(false);
    if (OnCancel) OnCancel(this);
}

void TZOLProgressDialog::DoClose(TCloseAction& AAction)
{
    if (FCancelButton->Enabled()) CancelClick(FCancelButton);
    inherited::DoClose(AAction);
    // Set after the inherited call, so that nothing done there can let the window close.
    AAction = TCloseAction::caNone;
}

void TZOLProgressDialog::KeyDown(Word& AKey, TShiftState AShift)
{
    if (AKey == VK_ESCAPE && AShift.IsEmpty()) {
        // The key is used up even when the cancel has already been made.
        AKey = 0;
        if (FCancelButton->Enabled()) CancelClick(FCancelButton);
        return;
    }
    inherited::KeyDown(AKey, AShift);
}

void TZOLProgressDialog::Progress(Int64 APosition, Int64 ATotal, const UnicodeString& AText)
{
    if (FShowProgressInCaption)
        SetCaption(u"[" + IntToStr(APosition) + u"/" + IntToStr(ATotal) + u"] " + FCaptionText);
    // Computed in double, so a large position cannot overflow. 50 of 200 gives 25; 5 of 0 is taken
    // as 5 of 1, 500 percent, and clamped to 100.
    const double Percent = 100.0 * double(APosition) / double(std::max<Int64>(ATotal, 1));
    FProgressBar->SetProgress(float(std::clamp(Percent, 0.0, 100.0)));
    FProgressBar->Repaint();
    FTextLabel->SetCaption(AText.empty() ? FDefaultMessageText : AText);
    FTextLabel->Repaint();
    if (FTaskbar) FTaskbar->SetProgress(APosition, ATotal);
}
