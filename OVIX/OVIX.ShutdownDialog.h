#pragma once

// The countdown before a session action (power off, log off, hibernate, sleep, reboot): a small
// stay-on-top window that counts ten seconds down and then carries the action out, unless the user
// cancels it; OK carries it out at once. GUI thread only.

#include "ZOL.UI.Forms.h"

class TAction;
class TActionList;
class TZOLButton;
class TZOLImageBox;
class TZOLLabel;
class TZOLTimer;

class TOVIXShutdownDialogForm final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXShutdownDialogForm, TZOLLocalizableForm)
public:
    // Kinds: 0 power off, 1 log off, 2 hibernate, 3 sleep, 4 reboot.
    using TShutdownRoutine = bool (*)(Integer AKind);

    explicit TOVIXShutdownDialogForm(TComponent* AOwner) : TZOLLocalizableForm(AOwner, 0) {}

    // Shows a new countdown, owned by the application; it frees itself when closed.
    static TOVIXShutdownDialogForm* Execute(Byte AKind, bool ATerminateApplication);

    // Carries the action out through the system's routine (zoShutdown); a failure is logged.
    static void ShutdownSystem(Byte AKind);
    // Puts ARoutine in place of the system's (nullptr: the system's again); for tests.
    static void SetShutdownRoutine(TShutdownRoutine ARoutine);

    void Localize() override;

    // The components, named as their fields.
    TZOLLabel* lbText = nullptr;
    TZOLImageBox* imLogo = nullptr;
    TZOLButton* btnOk = nullptr;
    TZOLButton* btnCancel = nullptr;
    TZOLTimer* tmTimer = nullptr;
    TActionList* Actions = nullptr;
    TAction* acCancel = nullptr;

protected:
    void AfterCreate() override;

private:
    void ShowCount(Integer ACount);
    void btnOkClick(TObject* Sender);
    void acCancelExecute(TObject* Sender);
    void tmTimerTimer(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& AAction);

    Byte FKind = 0;
    bool FTerminateApplication = false;
};
