#pragma once

// The program's own file dialog as a back-end (ZOL.UI.Forms.FileDialog.h), for desktops where no
// portal answers: modal, across the middle and at a third of the height of the active form's monitor,
// with the component's options, filters, name and initial folder; the filter the user chose last
// becomes the dialog's FilterIndex.

#include "ZOL.UI.Dialogs.h"

class TZOLFileDialogOwnImpl : public TZOLFileDialogImpl
{
    RTL_CLASS(TZOLFileDialogOwnImpl, TZOLFileDialogImpl)
public:
    using TZOLFileDialogImpl::TZOLFileDialogImpl;

    bool Execute(HWND AParentWindow) override;
};
