#pragma once

// The dialog of a library-backed playlist preimage: the filter, the sort order (the field chooser,
// without calculated fields), the limit and the sorting template, and Apply while the preimage is
// attached to a playlist. Apply and OK write the whole dialog into the preimage; Cancel keeps what an
// earlier Apply wrote. GUI thread only.

#include "OVIX.ML.Dialogs.FilterEditor.h"

class TOVIXMLFieldChooser;
class TOVIXMLPlaylistPreimage;
class TZOLCheckBox;
class TZOLEdit;
class TZOLLabel;
class TZOLSpinEdit;

class TOVIXMLPreimageDialog final : public TOVIXMLFilterEditorDialog
{
    RTL_CLASS(TOVIXMLPreimageDialog, TOVIXMLFilterEditorDialog)
public:
    static constexpr Integer SpinEditWidth = 105;

    explicit TOVIXMLPreimageDialog(HWND AOwner) : TOVIXMLFilterEditorDialog(AOwner) {}
    void BeforeDestruction() override;

    // Modal; whether OK was chosen.
    static bool Execute(TOVIXMLPlaylistPreimage* APreimage, HWND AOwner);

    void Load(TOVIXMLPlaylistPreimage* APreimage);
    void LoadFilter(TJEBFilter* AFilter) override;
    void SaveFilter(TJEBFilter* AFilter) override;
    // Writes the dialog into the preimage and restarts its refresh.
    void btnApplyClick(TObject* Sender = nullptr);
    void edSortTemplateButtons0Click(TObject* Sender);
    void Localize() override;
    void UpdateCaption();

    [[nodiscard]] TOVIXMLFieldChooser* FieldChooser() const noexcept { return FFieldChooser; }
    [[nodiscard]] TOVIXMLPlaylistPreimage* Preimage() const noexcept { return FPreimage; }

    // The components, named as their fields.
    TZOLPageControlPage* pcpSort = nullptr;
    TZOLPageControlPage* pcpPostProcess = nullptr;
    TZOLCheckBox* cbLimitTo = nullptr;
    TZOLSpinEdit* seLimitTo = nullptr;
    TZOLCheckBox* cbSortTemplate = nullptr;
    TZOLEdit* edSortTemplate = nullptr;
    TZOLLabel* L2 = nullptr;
    TZOLButton* btnApply = nullptr;

protected:
    void AfterCreate() override;
    void DpiChanged() override;
    void OKActionUpdate(TObject* Sender) override;
    void OKActionExecute(TObject* Sender) override;

private:
    TOVIXMLFieldChooser* FFieldChooser = nullptr;
    TOVIXMLPlaylistPreimage* FPreimage = nullptr;
    UnicodeString FStorageCaption;
};
