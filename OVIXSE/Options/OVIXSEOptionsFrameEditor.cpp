/*
 * Gathers the project manager's settings, the colour theme and the file association on one page.
 * The constructor builds the controls, ConfigLoad fills them from the live values, ConfigReset
 * puts fixed defaults into them and ConfigSave writes them back. The project manager is fetched
 * through the main form at each use and may be null; its controls are then neither filled nor
 * saved. The association has no stored setting: its state is asked for on load and again on save.
 */
#include "OVIXSEOptionsFrameEditor.h"

#include "OVIXSE.Options.Association.h"
#include "OVIXSE.ProjectManager.h"
#include "OVIXSEMain.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.FolderBrowser.h"
#include "ZOL.UI.Dialogs.h"
#include "ZOL.Utils.FileSystem.h"

#include "OS.Files.h"

RTL_REGISTER_CLASS(TOVIXSESkinEditorOptions);

TOVIXSESkinEditorOptions::TOVIXSESkinEditorOptions(TComponent* AOwner) : TOVIXOptionsDialogCustomFrameWindow(AOwner)
{
    SetName(u"OVIXSESkinEditorOptions");
    SetCaption(u"Skin Editor");
    const TNotifyEvent Change = ChangeHandler();

    C3 = NewGroup(nullptr, u"C3", u"General", 80);
    CB1 = NewControl<TZOLCheckBox>(C3, u"CB1");
    CB1->SetCaption(u"Open project files with the editor");
    CB2 = NewControl<TZOLCheckBox>(C3, u"CB2");
    CB2->SetCaption(u"Back up the project before saving");
    CB3 = NewControl<TZOLCheckBox>(C3, u"CB3");
    CB3->SetCaption(u"Open the last project at start");
    for (TZOLCheckBox* Box : {CB1, CB2, CB3})
        Box->OnClick = Change;

    L4 = NewGroup(nullptr, u"L4", u"New projects", 56);
    cbProjects = NewControl<TZOLComboBox>(L4, u"cbProjects");
    cbProjects->SetMode(TZOLComboBoxMode::cbmList);
    cbProjects->OnSelect = Change;
    // The order of these items matters, because load and save exchange a bare item index with
    // DefaultProjectIndex. Without a manager nothing is added.
    if (const TOVIXSEProjectManager* Manager = ProjectManager()) Manager->GetTemplates(cbProjects->Items());

    C1 = NewGroup(nullptr, u"C1", u"Build", 120);
    L3 = NewControl<TZOLLabel>(C1, u"L3");
    L3->SetCaption(u"Player:");
    edPathToPlayer = NewPathEdit(C1, u"edPathToPlayer", TNotifyEvent(this, &TOVIXSESkinEditorOptions::PlayerBrowseClick),
                                 TNotifyEvent(this, &TOVIXSESkinEditorOptions::PlayerClearClick));
    // The user can change the player path only through the two buttons; the output folder below
    // also accepts typing.
    edPathToPlayer->SetReadOnly(true);
    L1 = NewControl<TZOLLabel>(C1, u"L1");
    L1->SetCaption(u"Output folder:");
    L1->SetAlignWithMargins(true);
    edOutputPath = NewPathEdit(C1, u"edOutputPath", TNotifyEvent(this, &TOVIXSESkinEditorOptions::OutputBrowseClick),
                               TNotifyEvent(this, &TOVIXSESkinEditorOptions::OutputClearClick));
    edOutputPath->SetTextHint(u"The project's folder");

    C4 = NewGroup(nullptr, u"C4", u"Theme", 56);
    cbNightMode = NewControl<TZOLComboBox>(C4, u"cbNightMode");
    cbNightMode->SetMode(TZOLComboBoxMode::cbmList);
    // The order must match the numeric values of TZOLBoolean, since load and save cast straight
    // between that value and the item index: index 2 has to mean dark.
    for (const char16_t* Item : {u"Follow the system", u"Light", u"Dark"})
        cbNightMode->Items()->Add(Item);
    cbNightMode->OnSelect = Change;

    fdDialog = TZOLFileDialog::Create(this);
    fdDialog->SetName(u"fdDialog");
    fdDialog->SetFilter(u"ovix|ovix");
    fdDialog->SetMRUId(u"TestApp");
}

TZOLEdit* TOVIXSESkinEditorOptions::NewPathEdit(TWinControl* AParent, const UnicodeString& AName,
                                                TNotifyEvent ABrowse, TNotifyEvent AClear)
{
    auto* Edit = NewControl<TZOLEdit>(AParent, AName);
    Edit->Buttons()->Add(u"...")->OnClick = ABrowse;
    Edit->Buttons()->Add(u"x")->OnClick = AClear;
    // The browse and clear handlers do not call Modified; a new path is reported through this
    // event.
    Edit->OnChange = ChangeHandler();
    return Edit;
}

TOVIXSEProjectManager* TOVIXSESkinEditorOptions::ProjectManager()
{
    TOVIXSEMainForm* Main = TOVIXSEMainForm::Instance();
    return Main ? Main->ProjectManager() : nullptr;
}

// Load and save must ask about the same path, or the comparison in ConfigSave would be
// meaningless, so both take it from here.
UnicodeString TOVIXSESkinEditorOptions::ProgramFileName()
{
    return GetModuleFileName();
}

void TOVIXSESkinEditorOptions::Localize()
{
    inherited::Localize();
    // The key is the control's name plus ".th", here "edOutputPath.th". An empty translation
    // leaves the present hint in place.
    if (const UnicodeString Hint = LangGet(edOutputPath->Name() + u".th"); !Hint.empty())
        edOutputPath->SetTextHint(Hint);
}

void TOVIXSESkinEditorOptions::ConfigLoad()
{
    cbNightMode->SetItemIndex(Integer(TZOLApplication::DarkMode()));
    CB1->SetChecked(TOVIXSEProjectAssociation::IsRegistered(ProgramFileName()));
    if (const TOVIXSEProjectManager* Manager = ProjectManager()) {
        edPathToPlayer->SetText(Manager->PlayerFileName);
        edOutputPath->SetText(Manager->BuildOutputPath);
        cbProjects->SetItemIndex(Manager->DefaultProjectIndex);
        CB2->SetChecked(Manager->BackupBeforeSave);
        CB3->SetChecked(Manager->AutoLoadLastProject);
    }
}

// CB1 is left as it is, so a reset followed by a save neither registers nor removes the
// association. Index 0 selects the system's theme and the first template.
void TOVIXSESkinEditorOptions::ConfigReset()
{
    edPathToPlayer->SetText({});
    edOutputPath->SetText({});
    cbNightMode->SetItemIndex(0);
    cbProjects->SetItemIndex(0);
    CB2->SetChecked(true);
    CB3->SetChecked(true);
    Modified();
}

void TOVIXSESkinEditorOptions::ConfigSave()
{
    // Acts only when the box differs from the present state, so saving another setting does not
    // rewrite or remove the association's files. A box that is checked while the program is
    // already registered, for example, does nothing.
    if (CB1->Checked() != TOVIXSEProjectAssociation::IsRegistered(ProgramFileName())) {
        if (CB1->Checked())
            (void)TOVIXSEProjectAssociation::Register(ProgramFileName(), LangGetMsg(0));
        else
            TOVIXSEProjectAssociation::Unregister();
    }
    // Without a selected item there is no valid index to cast, so the theme stays unchanged.
    if (cbNightMode->HasSelection()) TZOLApplication::SetDarkMode(TZOLBoolean(cbNightMode->ItemIndex()));
    if (TOVIXSEProjectManager* Manager = ProjectManager()) {
        Manager->PlayerFileName = edPathToPlayer->Text();
        // The folder is stored with its delimiter, so "/tmp/out" becomes "/tmp/out/" and appears
        // that way after the next load.
        Manager->BuildOutputPath = zoIncludeTrailingPathDelimiter(edOutputPath->Text());
        Manager->BackupBeforeSave = CB2->Checked();
        Manager->AutoLoadLastProject = CB3->Checked();
        // With no template selected, the manager keeps its previous index.
        if (cbProjects->HasSelection()) Manager->DefaultProjectIndex = cbProjects->ItemIndex();
    }
}

void TOVIXSESkinEditorOptions::PlayerBrowseClick(TObject*)
{
    if (!fdDialog->Execute(false, Handle())) return;
    edPathToPlayer->SetText(fdDialog->FileName());
}

void TOVIXSESkinEditorOptions::PlayerClearClick(TObject*)
{
    edPathToPlayer->SetText({});
}

void TOVIXSESkinEditorOptions::OutputBrowseClick(TObject*)
{
    UnicodeString Folder = edOutputPath->Text();
    // Folder goes in with the present text and comes back with the choice; the edit changes only
    // on success. Passing the label's caption lets a translated label reach the dialog too.
    if (TZOLFolderBrowser::Execute(Folder, Handle(), L1->Caption())) edOutputPath->SetText(Folder);
}

void TOVIXSESkinEditorOptions::OutputClearClick(TObject*)
{
    edOutputPath->SetText({});
}
