#include "ZOL.UI.Dialogs.Impl.Own.h"

#include "ZOL.UI.Forms.FileDialog.h"

#include <memory>

RTL_REGISTER_CLASS(TZOLFileDialogOwnImpl);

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
    if (Form->ShowModal() != mrOk) return false;
    for (const UnicodeString& File : Form->Files())
        D->Files()->Add(File);
    if (Form->FilterIndex() > 0) D->SetFilterIndex(Form->FilterIndex());
    return true;
}
