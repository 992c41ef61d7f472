/*
 * Copies the component's settings into a setup record, runs the form modally and copies the answer
 * back. The component is written only after the form closes with OK, so a cancelled run leaves its
 * files and filter index alone. The form lives for the one call.
 */
#include "ZOL.UI.Dialogs.Impl.Own.h"

#include "ZOL.UI.Forms.FileDialog.h"

#include "UI.Screen.h"

#include <memory>

RTL_REGISTER_CLASS(TZOLFileDialogOwnImpl);

namespace {

// Across the middle and at a third of the height of the active (else main) form's monitor, else the
// first monitor.
void PlaceOnMonitor(TCustomForm* AForm)
{
    TCustomForm* Active = GetActiveOrMainForm();
    TScreenMonitor* Monitor = Active && Active->HandleAllocated()
                                  ? Screen()->MonitorFromWindow(Active->Handle())
                                  : Screen()->Monitors(0);
    if (!Monitor) return;
    const TRect M = Monitor->BoundsRect();
    AForm->SetPosition(TPosition::poDesigned);
    // On a 1920 x 1080 monitor at 0,0 an 800 x 600 form lands at 560,160. M.Left and M.Top carry
    // the offset of a monitor that is not at the origin.
    AForm->SetBounds(M.Left + (M.Width() - AForm->Width()) / 2, M.Top + (M.Height() - AForm->Height()) / 3,
                     AForm->Width(), AForm->Height());
}

} // namespace

bool TZOLFileDialogOwnImpl::Execute(HWND)
{
    TZOLFileDialog* D = Dialog();
    TZOLFileDialogFormSetup Setup;
    Setup.Save = Save();
    Setup.Title = D->Title();
    Setup.Options = D->Options();
    Setup.Filter = D->Filter();
    Setup.FilterIndex = D->FilterIndex();
    Setup.Folder = InitialFolder();
    Setup.FileName = D->FileName();
    const std::unique_ptr<TZOLFileDialogForm> Form(TZOLFileDialogForm::Create(nullptr));
    Form->Setup(Setup);
    PlaceOnMonitor(Form.get());
    if (Form->ShowModal() != mrOk) return false;
    for (const UnicodeString& File : Form->Files())
        D->Files()->Add(File);
    // An index of zero or less leaves the component's own FilterIndex standing.
    if (Form->FilterIndex() > 0) D->SetFilterIndex(Form->FilterIndex());
    return true;
}
