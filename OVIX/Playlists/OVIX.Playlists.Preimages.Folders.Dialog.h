#pragma once

// The editor of a folders preimage: its folders on one page, the synchronization, the sort template and
// the ignored extensions on another. Only OK changes the preimage. GUI thread only.

#include "ZOL.UI.Forms.h"

class TOVIXPlaylistFoldersPreimage;
class TOVIXSearchPathList;
class TZOLButton;
class TZOLCheckBox;
class TZOLCheckComboBox;
class TZOLEdit;
class TZOLLabel;
class TZOLPageControl;
class TZOLPageControlPage;

class TOVIXPlaylistFoldersPreimageDialog final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXPlaylistFoldersPreimageDialog, TZOLLocalizableForm)
public:
    explicit TOVIXPlaylistFoldersPreimageDialog(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}
    // Gives the folder browser's last folder back for the next dialog.
    void BeforeDestruction() override;

    // Modal; whether OK applied the changes.
    static bool Execute(TOVIXPlaylistFoldersPreimage* APreimage, HWND AOwner);

    void Localize() override;

    // The components, named as their fields.
    TZOLPageControl* pcMain = nullptr;
    TZOLPageControlPage* pcpFolders = nullptr;
    TZOLPageControlPage* pcpSettings = nullptr;
    TOVIXSearchPathList* tlPaths = nullptr;
    TZOLButton* btnAdd = nullptr;
    TZOLButton* btnDeleteSelected = nullptr;
    TZOLButton* btnDeleteAll = nullptr;
    TZOLCheckBox* cbSyncOnStartup = nullptr;
    TZOLCheckBox* cbSyncOnChanges = nullptr;
    TZOLCheckBox* cbSortTemplate = nullptr;
    TZOLEdit* edSortTemplate = nullptr;
    TZOLLabel* L1 = nullptr;
    TZOLLabel* lbIgnoredExts = nullptr;
    TZOLCheckComboBox* edIgnoredExts = nullptr;
    TZOLButton* btnOk = nullptr;
    TZOLButton* btnCancel = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreateFoldersPage();
    void CreateSettingsPage();
    void FillIgnoredExts();
    void Load(TOVIXPlaylistFoldersPreimage* APreimage);
    void Apply(TOVIXPlaylistFoldersPreimage* APreimage);
    void tlPathsUpdated(TObject*);
    void cbSortTemplateClick(TObject*);
    void edSortTemplateButtonClick(TObject* Sender);
};
