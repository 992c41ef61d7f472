#pragma once

// The editor page of the options dialog: the project manager's start template, backup and last-project
// switches, the player's program and the build output folder, the association of project files with the
// editor, and the program's colour theme. The values reach the live objects only in ConfigSave. GUI
// thread only.

#include "OVIXOptionsDialogClasses.h"

class TOVIXSEProjectManager;
class TZOLCheckBox;
class TZOLComboBox;
class TZOLEdit;
class TZOLFileDialog;
class TZOLGroupBox;
class TZOLLabel;

class TOVIXSESkinEditorOptions final : public TOVIXOptionsDialogCustomFrameWindow
{
    RTL_CLASS(TOVIXSESkinEditorOptions, TOVIXOptionsDialogCustomFrameWindow)
public:
    explicit TOVIXSESkinEditorOptions(TComponent* AOwner);

    [[nodiscard]] static Integer GetID() { return 44; }

    void ConfigLoad() override;
    void ConfigReset() override;
    void ConfigSave() override;
    // The text hint of the output folder.
    void Localize() override;

    // The program that the association starts: this one.
    [[nodiscard]] static UnicodeString ProgramFileName();

    TZOLGroupBox* C3;
    TZOLCheckBox* CB1;
    TZOLCheckBox* CB2;
    TZOLCheckBox* CB3;
    TZOLGroupBox* L4;
    TZOLComboBox* cbProjects;
    TZOLGroupBox* C1;
    TZOLLabel* L3;
    TZOLEdit* edPathToPlayer;
    TZOLLabel* L1;
    TZOLEdit* edOutputPath;
    TZOLGroupBox* C4;
    TZOLComboBox* cbNightMode;
    TZOLFileDialog* fdDialog;

private:
    [[nodiscard]] static TOVIXSEProjectManager* ProjectManager();
    TZOLEdit* NewPathEdit(TWinControl* AParent, const UnicodeString& AName, TNotifyEvent ABrowse,
                          TNotifyEvent AClear);
    void PlayerBrowseClick(TObject* Sender);
    void PlayerClearClick(TObject* Sender);
    void OutputBrowseClick(TObject* Sender);
    void OutputClearClick(TObject* Sender);
};
