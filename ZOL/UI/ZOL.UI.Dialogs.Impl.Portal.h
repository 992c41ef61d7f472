#pragma once

// The file dialog of the desktop: the portal's file chooser (OS.FileChooser.h), modal, without a parent
// window (the window layer does not hand out its native windows). While it shows, the application's
// loop runs, so the program's windows keep painting. Where no portal answers, Execute raises
// EZOLFileDialogError saying so.

#include "ZOL.UI.Dialogs.h"

class TZOLFileDialogPortalImpl : public TZOLFileDialogImpl
{
    RTL_CLASS(TZOLFileDialogPortalImpl, TZOLFileDialogImpl)
public:
    using TZOLFileDialogImpl::TZOLFileDialogImpl;

    // A save dialog gives a name typed without extension the first one of DefaultExtension (unless that
    // is "*"); the filter the user chose last becomes the dialog's FilterIndex.
    bool Execute(HWND AParentWindow) override;
};
