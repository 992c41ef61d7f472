#pragma once

// The editor of a playlist-based preimage: the playlist file or URL (typed, browsed or dropped), the
// synchronization and the sort template. Only OK changes the preimage. GUI thread only.

#include "ZOL.UI.DropTarget.h"
#include "ZOL.UI.Forms.h"

class TOVIXPlaylistBasedPreimage;
class TZOLButton;
class TZOLCheckBox;
class TZOLEdit;
class TZOLFileDialog;
class TZOLLabel;

class TOVIXPlaylistPreimageDialog final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXPlaylistPreimageDialog, TZOLLocalizableForm)
public:
    explicit TOVIXPlaylistPreimageDialog(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}

    // Modal; whether OK applied the changes.
    static bool Execute(TOVIXPlaylistBasedPreimage* APreimage, HWND AOwner);

    void Localize() override;

    // The components, named as their fields.
    TZOLLabel* L1 = nullptr;
    TZOLEdit* edFileURI = nullptr;
    TZOLFileDialog* fdFilename = nullptr;
    TZOLDropTarget* DropTarget = nullptr;
    TZOLCheckBox* CB1 = nullptr;
    TZOLCheckBox* CB2 = nullptr;
    TZOLCheckBox* cbSortTemplate = nullptr;
    TZOLEdit* edSortTemplate = nullptr;
    TZOLLabel* L2 = nullptr;
    TZOLButton* B1 = nullptr;
    TZOLButton* B2 = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreateSortControls();
    void Load(TOVIXPlaylistBasedPreimage* APreimage);
    void Apply(TOVIXPlaylistBasedPreimage* APreimage);
    void edFileURIChange(TObject*);
    void edFileURIButtonClick(TObject*);
    void cbSortTemplateClick(TObject*);
    void edSortTemplateButtonClick(TObject*);
    void DropTargetDrop(TZOLDropTarget* Sender, TShiftState, const TPoint&, TZOLDropAction);
};
