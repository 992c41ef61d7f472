// The main window's commands: the actions and their update rules, the menus, the elements popup, the
// desktop tool bar, the loupe and the debug log.

#include "OVIXSEMain.h"

#include "OVIXSE.Clipboard.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.ScriptEditor.h"
#include "OVIXSE.Helpers.PropertyEditors.h"
#include "OVIXSE.Helpers.h"
#include "OVIXSE.Providers.h"
#include "OVIXSEControls.h"
#include "OVIXSEDesignDesktop.h"
#include "OVIXSESkinAnalyzer.h"

#include "VOZ.Bindings.h"
#include "VOZ.Controls.h"
#include "VOZ.Forms.Impl.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.Resources.h"
#include "VOZ.Schema.h"
#include "VOZ.Skins.Theme.h"

#include "OVIX.Core.h"
#include "QUD.RecentList.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.Docking.h"
#include "ZOL.UI.Controls.ImageComboBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Panel.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.UI.ObjectInspector.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Shell.h"
#include "ZOL.Utils.Strings.h"

#include "Graphics.Bitmap.h"
#include "OS.Clipboard.h"
#include "OVIXSE.Dialogs.Data.h"
#include "OVIXSE.Dialogs.h"
#include "RTL.Format.h"
#include "RTL.Streams.h"
#include "RTL.Strings.h"
#include "UI.Actions.h"
#include "UI.ControlMessages.h"
#include "UI.Input.h"
#include "UI.Menus.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.UI.Application.h"

namespace {

// Yields an empty pointer when the object is null or has no IVOZAnnotations, so callers test the
// result instead of checking the object first. The commands below keep their per-object editor
// data, such as PositionLocked and HighlightColor, behind this interface.
TInterfacePtr<IVOZAnnotations> AnnotationsOf(TObject* AObject)
{
    TInterfacePtr<IVOZAnnotations> Annotations;
    if (AObject) (void)Supports(AObject, Annotations);
    return Annotations;
}

// Read as "no highlight", exactly like 0: ElementsPopup turns it into 0 and
// StructureNodeBackground leaves the node unpainted. Any other value is taken as a colour.
constexpr Integer NoHighlight = 0x00010203;

} // namespace

// ---- Actions ----

TAction* TOVIXSEMainForm::NewAction(const UnicodeString& AName, const UnicodeString& ACaption,
                                    TShortCut AShortCut, Integer AImage,
                                    void (TOVIXSEMainForm::*AExecute)(TObject*))
{
    auto* Action = TAction::Create(this);
    Action->SetName(AName);
    Action->SetCaption(ACaption);
    Action->SetShortCut(AShortCut);
    Action->SetImageIndex(AImage);
    if (AExecute) Action->SetOnExecute(TNotifyEvent(this, AExecute));
    Action->SetActionList(alActions);
    return Action;
}

// Must run before CreateMenus, which hands these action pointers to its menu items. Several
// actions share one handler that tells them apart by sender, so their pointers have to be stored
// in the members used for those comparisons.
void TOVIXSEMainForm::CreateActions()
{
    using T = TOVIXSEMainForm;
    acNew = NewAction(u"acNew", u"New", TextToShortCut(u"Ctrl+N"), 7, &T::acNewExecute);
    acOpen = NewAction(u"acOpen", u"Open", TextToShortCut(u"Ctrl+O"), 0, &T::acOpenExecute);
    acSave = NewAction(u"acSave", u"Save", TextToShortCut(u"Ctrl+S"), 1, &T::acSaveExecute);
    acSaveAs = NewAction(u"acSaveAs", u"Save As", TextToShortCut(u"Shift+Ctrl+S"), -1, &T::acSaveAsExecute);
    acBuild = NewAction(u"acBuild", u"Build", TextToShortCut(u"F9"), 11, &T::acBuildExecute);
    acBuildAs =
        NewAction(u"acBuildAs", u"Build As", TextToShortCut(u"Shift+Ctrl+F9"), -1, &T::acBuildAsExecute);
    acBuildAndRun = NewAction(u"acBuildAndRun", u"Build and Run...", TextToShortCut(u"Ctrl+F9"), 18,
                              &T::acBuildAndRunExecute);
    acDescription =
        NewAction(u"acDescription", u"Description", TextToShortCut(u"F4"), 3, &T::acDescriptionExecute);
    acEmbededFonts = NewAction(u"acEmbededFonts", u"Embeded Fonts", 0, 2, &T::acEmbededFontsExecute);
    acOptions = NewAction(u"acOptions", u"Options", TextToShortCut(u"Ctrl+P"), 10, &T::acOptionsExecute);
    acEditLocalizations = NewAction(u"acEditLocalizations", u"Custom Localizations...", TextToShortCut(u"F7"),
                                    20, &T::acEditLocalizationsExecute);
    acCustomProviders = NewAction(u"acCustomProviders", u"Custom Providers...", TextToShortCut(u"F10"), 19,
                                  &T::acCustomProvidersExecute);
    acResourceRepository = NewAction(u"acResourceRepository", u"Resource Repository...",
                                     TextToShortCut(u"F8"), 31, &T::acResourceRepositoryExecute);
    acForms = NewAction(u"acForms", u"Forms...", TextToShortCut(u"F11"), 14, &T::acFormsExecute);
    acEditBindings = NewAction(u"acEditBindings", u"Edit Bindings...", TextToShortCut(u"F5"), 16,
                               &T::acEditBindingsExecute);
    acEditPlaceInfo = NewAction(u"acEditPlaceInfo", u"Edit Place Info...", TextToShortCut(u"F6"), 15,
                                &T::acEditPlaceInfoExecute);
    acRename = NewAction(u"acRename", u"Rename", TextToShortCut(u"F2"), 17, &T::acRenameExecute);
    // Hidden until something is selected that they can edit; UpdateSelectionCommands then makes
    // their visibility follow their enabled state.
    for (TAction* Hidden : {acEditBindings, acEditPlaceInfo})
        Hidden->SetVisible(false);
    acBindingMap = NewAction(u"acBindingMap", u"View Binding Map...", TextToShortCut(u"Alt+F5"), -1,
                             &T::acBindingMapExecute);
    // The four copy actions go to the same handler, which picks the clipboard option by comparing
    // the sender with these members.
    acCopy = NewAction(u"acCopy", u"Copy", 0, 6, &T::acCopyExecute);
    acCopyResources = NewAction(u"acCopyResources", u"CopyResources", 0, -1, &T::acCopyExecute);
    acCopyStructure = NewAction(u"acCopyStructure", u"Copy Structure", 0, -1, &T::acCopyExecute);
    acCopySpecial =
        NewAction(u"acCopySpecial", u"CopySpecial", TextToShortCut(u"Ctrl+Alt+C"), -1, &T::acCopyExecute);
    acPaste = NewAction(u"acPaste", u"Paste", 0, 5, &T::acPasteExecute);
    acHelp = NewAction(u"acHelp", u"Help", TextToShortCut(u"F1"), -1, &T::acHelpExecute);
    acHelpCompatibilityMode = NewAction(u"acHelpCompatibilityMode", u"Compatibility mode", 0, -1,
                                        &T::acHelpCompatibilityModeExecute);
    acGuidelinesAdd = NewAction(u"acGuidelinesAdd", u"Add Guidline...", TextToShortCut(u"Ctrl+G"), -1,
                                &T::acGuidelinesAddExecute);
    acGuidelinesRemoveAll = NewAction(u"acGuidelinesRemoveAll", u"Remove All Guidelines", 0, -1,
                                      &T::acGuidelinesRemoveAllExecute);
    acGuidelinesToggle = NewAction(u"acGuidelinesToggle", u"Show Guidlines", TextToShortCut(u"Ctrl+L"), -1,
                                   &T::acGuidelinesToggleExecute);
    // The action flips its own check mark, so acGuidelinesToggleExecute reads Checked as the
    // wanted new state rather than inverting the current one.
    acGuidelinesToggle->SetAutoCheck(true);
    acLockPosition = NewAction(u"acLockPosition", {}, 0, -1, &T::acLockPositionExecute);
    // The hint is data here, not help text: LockValue reads it as the annotation value to write.
    // The unlock action keeps its empty hint for the same reason, so putting a real hint on either
    // one would change what gets stored.
    acLockPosition->SetHint(u"1");
    acUnlockPosition = NewAction(u"acUnlockPosition", {}, 0, -1, &T::acLockPositionExecute);
    alActions->OnUpdate = TActionEvent(this, &TOVIXSEMainForm::ActionsUpdate);
}

namespace {

// The value the two position actions stand for: "1" locks, empty unlocks.
const UnicodeString& LockValue(TBasicAction* AAction)
{
    // The cast is unchecked, so pass nothing but a TAction. The result refers to the action's own
    // hint and changes with it.
    return static_cast<TAction*>(AAction)->Hint();
}

} // namespace

// Runs for one action at a time and sets the state of that action alone. AHandled becomes true for
// the actions that have a branch here; for the others it stays as it came in. Commands whose
// dialog has not been registered in OVIXSEDialogs are disabled.
void TOVIXSEMainForm::ActionsUpdate(TBasicAction* AAction, bool& AHandled)
{
    TOVIXSEDialogs& Dialogs = OVIXSEDialogs();
    TComponent* Selection = GetSelectedObject();
    auto Set = [&](TAction* AAction_, bool AEnabled) {
        AAction_->SetEnabled(AEnabled);
        AHandled = true;
    };
    if (AAction == acLockPosition || AAction == acUnlockPosition) {
        const auto Annotations = AnnotationsOf(Selection);
        // Each position action shows when the stored value differs from the one it would write.
        // With PositionLocked at "1", the lock action (hint "1") is hidden and the unlock action
        // (empty hint) is shown; with an empty value it is the reverse. Without annotations both
        // are hidden.
        static_cast<TAction*>(AAction)->SetVisible(Annotations && Annotations->GetValue(u"PositionLocked") !=
                                                                      LockValue(AAction));
        AHandled = true;
    } else if (AAction == acPaste) {
        Byte Mode = 0;
        // HasData answers whether the clipboard fits the selection and also fills Mode, which
        // decides the caption below and, in acPasteExecute, whether the forms are rebuilt.
        const bool Can = TOVIXSEClipboard::HasData(Selection, Mode);
        Set(acPaste, Can);
        // FPasteCaption holds two captions in one string: part 0 is the general one, part 1 the
        // one for mode 1. If a translation supplies no second part, the first is used for both.
        const UnicodeString Form = LangExtractPart(FPasteCaption, 1);
        acPaste->SetCaption(Can && Mode == 1 && !Form.empty() ? Form : LangExtractPart(FPasteCaption, 0));
    } else if (AAction == acHelp) {
        const bool Exists = zoFileExists(HelpFile());
        Set(acHelp, Exists);
        // Without a help file the command disappears from the menu instead of staying there greyed
        // out.
        acHelp->SetVisible(Exists);
    } else if (AAction == acOptions || AAction == acDescription || AAction == acEmbededFonts)
        Set(static_cast<TAction*>(AAction), bool(Dialogs.Options));
    else if (AAction == acEditLocalizations)
        Set(acEditLocalizations, bool(Dialogs.Localizations));
    else if (AAction == acCustomProviders)
        Set(acCustomProviders, bool(Dialogs.CustomProviders));
    else if (AAction == acResourceRepository)
        Set(acResourceRepository, bool(Dialogs.Resources));
    else if (AAction == acForms)
        Set(acForms, bool(Dialogs.Forms));
    else if (AAction == acCopySpecial)
        Set(acCopySpecial, Selection && Dialogs.CopySpecial);
    else if (AAction == acGuidelinesAdd || AAction == acGuidelinesRemoveAll ||
             AAction == acGuidelinesToggle) {
        // There may be no active guideline list, so each use below tests for null first. Adding
        // and removing also need the list to be visible, because their effect could not be seen
        // otherwise.
        TOVIXSEDesignDesktopFormGuidelines* List = DesignDesktop->Guidelines()->Active();
        const bool Shown = List && List->Visible();
        if (AAction == acGuidelinesAdd) Set(acGuidelinesAdd, Shown && Dialogs.Guideline);
        if (AAction == acGuidelinesRemoveAll) Set(acGuidelinesRemoveAll, Shown && List->Count() > 0);
        if (AAction == acGuidelinesToggle) {
            // Enabled even while the guidelines are hidden, since this is the command that brings
            // them back.
            Set(acGuidelinesToggle, List != nullptr);
            acGuidelinesToggle->SetChecked(Shown);
        }
    }
}

// ---- Selection commands ----

void TOVIXSEMainForm::UpdateSelectionCommands()
{
    TComponent* Selection = GetSelectedObject();
    TOVIXSEDialogs& Dialogs = OVIXSEDialogs();
    acBindingMap->SetEnabled(Selection && Dialogs.Map);
    miGroupItems->SetEnabled(TOVIXSELayoutHelper::CanGroup(Selection));
    // Every add command is tested with the same kind, 0, so the seven items appear and disappear
    // together.
    for (TMenuItem* Item : miAddItems)
        Item->SetVisible(TOVIXSELayoutHelper::CanAdd(Selection, 0));
    const bool IsControl = dynamic_cast<TVOZControl*>(Selection) != nullptr;
    const bool IsItem = dynamic_cast<TVOZLayoutCustomItem*>(Selection) != nullptr;
    miChangeParent->SetEnabled((IsControl || IsItem) && Dialogs.ChangeParent);
    miDelete->SetEnabled(TOVIXSEDeletionHelper::CanDelete(Selection));
    miMakeVisible->SetVisible(IsControl);
    miClone->SetVisible(TOVIXSECloneHelper::CanClone(Selection));
    miAdjustToTexture->SetEnabled(TOVIXSEAdjustToTextureHelper::CanAdjust(Selection));
    for (TAction* Copy : {acCopy, acCopyResources, acCopyStructure})
        Copy->SetEnabled(Selection != nullptr);
    acCopySpecial->SetEnabled(Selection && Dialogs.CopySpecial);
    acEditPlaceInfo->SetEnabled(TOVIXSEPlaceInfoPropertyEditor::CanEdit(Selection));
    acEditBindings->SetEnabled(TOVIXSEBindingPropertyEditor::CanEdit(Selection) && Dialogs.Bindings);
    acRename->SetEnabled(TOVIXSENamePropertyEditor::CanRename(Selection));
    // Has to follow the three SetEnabled calls above, because it copies their result. An editor
    // that does not apply to the selection is removed from the menu rather than greyed out.
    for (TAction* Editor : {acEditPlaceInfo, acEditBindings, acRename})
        Editor->SetVisible(Editor->Enabled());
}

// Commands are updated before the inspector caption; both read the selection anew rather than
// taking it from the sender.
void TOVIXSEMainForm::DesktopSelectionChanged(TObject*)
{
    UpdateSelectionCommands();
    UpdateInspectorCaption();
}

// A repaint is enough here: the inspected object stays the same, so its property rows are not
// rebuilt.
void TOVIXSEMainForm::DesktopStructureChanged(TObject*)
{
    tvObjectInspector->Invalidate();
}

// ---- Project commands ----

void TOVIXSEMainForm::acNewExecute(TObject*)
{
    // CanClose is the gate for replacing the current project; when it returns false the project
    // stays open and nothing is created.
    if (FProjectManager->CanClose()) FProjectManager->New();
}

void TOVIXSEMainForm::acOpenExecute(TObject*)
{
    FProjectManager->Open();
}

void TOVIXSEMainForm::acSaveExecute(TObject*)
{
    (void)FProjectManager->Save();
}

void TOVIXSEMainForm::acSaveAsExecute(TObject*)
{
    (void)FProjectManager->SaveAs();
}

void TOVIXSEMainForm::acBuildExecute(TObject*)
{
    FProjectManager->Build();
}

void TOVIXSEMainForm::acBuildAsExecute(TObject*)
{
    (void)FProjectManager->BuildAs();
}

void TOVIXSEMainForm::acBuildAndRunExecute(TObject*)
{
    FProjectManager->BuildAndRun();
}

// This command, the embedded fonts command and the general options command open the same dialog
// and differ only in the first argument. The dialog is tested again here, although ActionsUpdate
// already disables the action when there is none, because calling an empty function would fail.
void TOVIXSEMainForm::acDescriptionExecute(TObject*)
{
    if (OVIXSEDialogs().Options) (void)OVIXSEDialogs().Options(40, -1, true);
}

void TOVIXSEMainForm::acEmbededFontsExecute(TObject*)
{
    if (OVIXSEDialogs().Options) (void)OVIXSEDialogs().Options(41, -1, true);
}

void TOVIXSEMainForm::acOptionsExecute(TObject*)
{
    if (OVIXSEDialogs().Options) (void)OVIXSEDialogs().Options(-1, -1, true);
}

void TOVIXSEMainForm::acEditLocalizationsExecute(TObject*)
{
    if (OVIXSEDialogs().Localizations) OVIXSEDialogs().Localizations(this);
}

void TOVIXSEMainForm::acCustomProvidersExecute(TObject*)
{
    if (OVIXSEDialogs().CustomProviders) OVIXSEDialogs().CustomProviders(this);
}

void TOVIXSEMainForm::acResourceRepositoryExecute(TObject*)
{
    if (OVIXSEDialogs().Resources) OVIXSEDialogs().Resources(this);
}

void TOVIXSEMainForm::acFormsExecute(TObject*)
{
    if (OVIXSEDialogs().Forms) OVIXSEDialogs().Forms(this);
}

// ---- Selection commands ----

void TOVIXSEMainForm::acEditBindingsExecute(TObject*)
{
    // The change is announced only when the editor reports one, so a cancelled dialog does not
    // count as an edit. Place info and rename below follow the same pattern with their own
    // property names.
    if (TOVIXSEBindingPropertyEditor::Edit(GetSelectedObject())) ObjectPropertyChanged(u"Bindings");
}

void TOVIXSEMainForm::acEditPlaceInfoExecute(TObject*)
{
    if (TOVIXSEPlaceInfoPropertyEditor::Edit(GetSelectedObject())) ObjectPropertyChanged(u"PlaceInfo");
}

void TOVIXSEMainForm::acRenameExecute(TObject*)
{
    if (TOVIXSENamePropertyEditor::Rename(GetSelectedObject())) ObjectPropertyChanged(u"Name");
}

void TOVIXSEMainForm::acBindingMapExecute(TObject*)
{
    if (TComponent* Selection = GetSelectedObject(); Selection && OVIXSEDialogs().Map)
        OVIXSEDialogs().Map(this, Selection);
}

// Serves acCopy, acCopyResources, acCopyStructure and acCopySpecial. A sender that matches none of
// the last three ends up with the plain ccoCopy set at the start.
void TOVIXSEMainForm::acCopyExecute(TObject* ASender)
{
    TComponent* Selection = GetSelectedObject();
    if (!Selection) return;
    Byte Options = ccoCopy;
    if (ASender == acCopyResources)
        Options = ccoCopyResources;
    else if (ASender == acCopyStructure)
        Options = ccoCopyStructure;
    else if (ASender == acCopySpecial &&
             !(OVIXSEDialogs().CopySpecial && OVIXSEDialogs().CopySpecial(this, Options)))
        return;
    TOVIXSEClipboard::Copy(Selection, Options);
}

void TOVIXSEMainForm::acPasteExecute(TObject*)
{
    TComponent* Selection = GetSelectedObject();
    Byte Mode = 0;
    // Mode is filled here, before the paste, and is still needed afterwards to decide whether
    // forms must be rebuilt.
    if (!TOVIXSEClipboard::HasData(Selection, Mode)) return;
    // Drawing and the structure tree are held back for the whole paste. Each hold has to be
    // released on every way out, in reverse order, which is why both the catch block and the
    // normal path end with the same two calls.
    LockDesktopDrawing(true);
    tvStructure->BeginLongOperation();
    try {
        if (TOVIXSEClipboard::Paste(Selection)) {
            // The forms are rebuilt before the inspector is refreshed, so the inspector reads the
            // state after the rebuild. A paste that returns false skips both steps.
            if (Mode == 1) DesignDesktop->RebuildForms();
            tvObjectInspector->Refresh();
        }
    } catch (...) {
        tvStructure->EndLongOperation();
        LockDesktopDrawing(false);
        // The exception goes on to the caller once the tree and the drawing are released;
        // swallowing it would make a failed paste look like a finished one.
        throw;
    }
    tvStructure->EndLongOperation();
    LockDesktopDrawing(false);
}

void TOVIXSEMainForm::acLockPositionExecute(TObject* ASender)
{
    const auto Annotations = AnnotationsOf(GetSelectedObject());
    if (!Annotations) return;
    // Writes "1" for the lock action and an empty string for the unlock action. ActionsUpdate
    // compares against the same values, so the two commands swap places after each click.
    Annotations->SetValue(u"PositionLocked", LockValue(static_cast<TBasicAction*>(ASender)));
    DesignDesktop->Invalidate();
}

// ---- Help ----

UnicodeString TOVIXSEMainForm::HelpFile() const
{
    // The name comes from the language file, with the English one as default. A value such as
    // "OVIX-de.chm" passes the test below, while "sub\help.chm" or "..\help.chm" falls back to
    // "OVIX-en.chm".
    UnicodeString Name = ::LangGet(u"File", u"Help", u"OVIX-en.chm");
    // Only a bare name, inside the help folder.
    if (Name.empty() || Name.find_first_of(u"/\\") != UnicodeString::npos ||
        Name.find(u"..") != UnicodeString::npos)
        Name = u"OVIX-en.chm";
    return GetCorePath(9) + Name;
}

void TOVIXSEMainForm::acHelpExecute(TObject*)
{
    if (zoFileExists(HelpFile())) (void)ShellOpen(HelpFile(), {});
}

void TOVIXSEMainForm::acHelpCompatibilityModeExecute(TObject*)
{
    // The separate topic page is preferred; if it is not installed, the main help file opens
    // instead.
    const UnicodeString Topic = GetCorePath(9) + u"compatibility_mode.html";
    (void)ShellOpen(zoFileExists(Topic) ? Topic : HelpFile(), {});
}

// ---- Guidelines ----

namespace {

// The guideline goes when the new offset puts it before the ruler's origin.
void MoveGuideline(TOVIXSEDesignDesktopFormGuideline* AGuideline, Integer AOffset)
{
    // The offset must be set before Position is read, as the test concerns the new place. The
    // guideline may be gone when this returns, so callers must not touch the pointer afterwards.
    AGuideline->SetOffset(AOffset);
    if (AGuideline->Position() < 0) delete AGuideline;
}

} // namespace

void TOVIXSEMainForm::acGuidelinesAddExecute(TObject*)
{
    TOVIXSEDesignDesktopFormGuidelines* List = DesignDesktop->Guidelines()->Active();
    const auto& Dialog = OVIXSEDialogs().Guideline;
    Integer Offset = 0;
    bool Vertical = false;
    // The new guideline starts at 0 and is then moved like an existing one, so an offset that
    // lands before the origin removes it at once. Nothing is added if the dialog is cancelled. The
    // last dialog argument is false for a new guideline and true for an existing one.
    if (List && Dialog && Dialog(this, Offset, Vertical, false))
        MoveGuideline(List->Add(0, Vertical), Offset);
}

void TOVIXSEMainForm::acGuidelinesRemoveAllExecute(TObject*)
{
    if (TOVIXSEDesignDesktopFormGuidelines* List = DesignDesktop->Guidelines()->Active()) List->Clear();
}

void TOVIXSEMainForm::acGuidelinesToggleExecute(TObject*)
{
    if (TOVIXSEDesignDesktopFormGuidelines* List = DesignDesktop->Guidelines()->Active())
        List->SetVisible(acGuidelinesToggle->Checked());
}

void TOVIXSEMainForm::GuidelineMoveClick(TObject*)
{
    // The popup component is the object the menu was opened on. The cast gives null when that is
    // not a guideline, and the command then does nothing.
    auto* Guideline = dynamic_cast<TOVIXSEDesignDesktopFormGuideline*>(pmGuidelines->PopupComponent());
    const auto& Dialog = OVIXSEDialogs().Guideline;
    if (!Guideline || !Dialog) return;
    Integer Offset = Guideline->Offset();
    bool Vertical = Guideline->Vertical();
    // Only the offset is taken over from the dialog; Vertical goes in to describe the guideline,
    // whose direction stays as it is.
    if (Dialog(this, Offset, Vertical, true)) MoveGuideline(Guideline, Offset);
}

void TOVIXSEMainForm::GuidelineRemoveClick(TObject*)
{
    // Deleting null does nothing, so a popup opened on something other than a guideline needs no
    // extra test.
    delete dynamic_cast<TOVIXSEDesignDesktopFormGuideline*>(pmGuidelines->PopupComponent());
}

// ---- Menus ----

namespace {

// The item takes its caption, shortcut, picture and state from the action. It is owned by the
// parent item and has no name of its own, unlike the items made by the helpers below.
TMenuItem* AddAction(TMenuItem* AParent, TBasicAction* AAction)
{
    auto* Item = TZOLMenuItem::Create(AParent);
    Item->SetAction(AAction);
    AParent->Add(Item);
    return Item;
}

TZOLMenuItem* AddSubMenu(TMenuItem* AParent, const UnicodeString& AName, const UnicodeString& ACaption)
{
    // The owner is the parent's owner, not the parent, so items at every depth of one menu share
    // an owner. Component names must be unique within an owner, hence each name may be used once
    // per menu.
    auto* Item = TZOLMenuItem::Create(AParent->Owner());
    Item->SetName(AName);
    Item->SetCaption(ACaption);
    AParent->Add(Item);
    return Item;
}

// Makes an item that stands for a list of strings. The expand mode decides whether the entries
// appear directly in the parent menu or in a submenu; the click handler then reads ItemIndex to
// find the chosen entry.
TZOLMenuListItem* AddList(TMenuItem* AParent, const UnicodeString& AName, const UnicodeString& ACaption,
                          TZOLMenuItemLinkExpandMode AMode)
{
    auto* Item = TZOLMenuListItem::Create(AParent->Owner());
    Item->SetName(AName);
    Item->SetCaption(ACaption);
    Item->SetExpandMode(AMode);
    AParent->Add(Item);
    return Item;
}

// Adds an item with its own click handler instead of an action. The tag lets several items share a
// handler: the window, add and highlight commands look up their meaning from it.
TMenuItem* AddNamed(TMenuItem* AParent, const UnicodeString& AName, const UnicodeString& ACaption,
                    NativeInt ATag, TNotifyEvent AOnClick, TShortCut AShortCut = 0)
{
    TMenuItem* Item = AddSubMenu(AParent, AName, ACaption);
    Item->SetTag(ATag);
    Item->OnClick = AOnClick;
    Item->SetShortCut(AShortCut);
    return Item;
}

} // namespace

// Fills the main menu and the elements, guideline and ruler popups, and stores the items whose
// state changes later. CreateActions must have run, because AddAction takes the action pointers as
// they are at this moment.
void TOVIXSEMainForm::CreateMenus()
{
    using T = TOVIXSEMainForm;
    TMenuItem* Root = pmMainMenu->Items();
    TZOLMenuItem* File = AddSubMenu(Root, u"bbFile", u"File");
    // Menus whose contents or check marks depend on the current state are refreshed each time they
    // open: recent files here, the ruler mark and the panel marks further down.
    File->OnShow = TNotifyEvent(this, &T::FileMenuShow);
    AddAction(File, acNew);
    // Expanded in place, so the template names stand directly below New; the item needs no caption
    // of its own.
    bliTemplates = AddList(File, u"bliTemplates", {}, TZOLMenuItemLinkExpandMode::lemExpandInplace);
    bliTemplates->OnClick = TNotifyEvent(this, &T::TemplateClick);
    MenuItemAddSeparator(File);
    AddAction(File, acOpen);
    MenuItemAddSeparator(File);
    AddAction(File, acSave);
    AddAction(File, acSaveAs);
    MenuItemAddSeparator(File);
    AddNamed(File, u"bbImportFromFolder", u"Import", 0, TNotifyEvent(this, &T::ImportClick));
    AddNamed(File, u"bbExportToFolder", u"Export", 0, TNotifyEvent(this, &T::ExportClick));
    MenuItemAddSeparator(File);
    bbRecentProjects =
        AddList(File, u"bbRecentProjects", u"Recent Files", TZOLMenuItemLinkExpandMode::lemExpandInSubMenu);
    bbRecentProjects->OnClick = TNotifyEvent(this, &T::RecentClick);
    MenuItemAddSeparator(File);
    AddNamed(File, u"bbExit", u"Exit", 0, TNotifyEvent(this, &T::ExitClick));

    TZOLMenuItem* Project = AddSubMenu(Root, u"bbProject", u"Project");
    for (TAction* Action : {acBuild, acBuildAndRun, acBuildAs})
        AddAction(Project, Action);
    MenuItemAddSeparator(Project);
    for (TAction* Action : {acEmbededFonts, acDescription, acEditLocalizations, acCustomProviders})
        AddAction(Project, Action);
    bbCustomVariables = AddNamed(Project, u"bbCustomVariables", u"Custom Variables...", 0,
                                 TNotifyEvent(this, &T::CustomVariablesClick), TextToShortCut(u"F12"));
    bbCustomVariables->SetImageIndex(44);
    for (TAction* Action : {acResourceRepository, acForms})
        AddAction(Project, Action);
    MenuItemAddSeparator(Project);
    AddAction(Project, acOptions);

    TZOLMenuItem* Desktop = AddSubMenu(Root, u"bbDesktop", u"Desktop");
    Desktop->OnShow = TNotifyEvent(this, &T::DesktopMenuShow);
    bbRulers = AddNamed(Desktop, u"bbRulers", u"Rulers", 0, TNotifyEvent(this, &T::RulersClick));
    MenuItemAddSeparator(Desktop);
    for (TAction* Action : {acGuidelinesToggle, acGuidelinesAdd, acGuidelinesRemoveAll})
        AddAction(Desktop, Action);

    TZOLMenuItem* Windows = AddSubMenu(Root, u"bbWindows", u"Windows");
    bbWindows = Windows;
    Windows->OnShow = TNotifyEvent(this, &T::WindowsMenuShow);
    // The position in this table becomes the item's tag, and WindowsPanel uses the tag as an
    // index. Both lists must therefore keep the same order: 0 is the inspector, 1 the loupe, 2 the
    // structure, 3 the debug messages and 4 the to-do panel.
    const struct
    {
        const char16_t* Name;
        const char16_t* Caption;
        const char16_t* ShortCut;
    } Panels[] = {{u"bbWindowsInspector", u"Inspector", u"Shift+Alt+I"},
                  {u"bbWindowsLoupe", u"Loupe", u"Ctrl+M"},
                  {u"bbWindowsStructure", u"Structure", u"Shift+Alt+F11"},
                  {u"bbWindowsDebugMessage", u"DebugMessage", u"Shift+Alt+M"},
                  {u"bbWindowsToDo", u"To-Do", u"Shift+Alt+N"}};
    for (Integer I = 0; I < 5; ++I)
        AddNamed(Windows, Panels[I].Name, Panels[I].Caption, I, TNotifyEvent(this, &T::WindowsItemClick),
                 TextToShortCut(Panels[I].ShortCut));
    MenuItemAddSeparator(Windows);
    // Its tag is 0, the same as the inspector item's, which is why WindowsMenuShow also compares
    // click handlers.
    AddNamed(Windows, u"bbWindowsReset", u"Reset", 0, TNotifyEvent(this, &T::WindowsResetClick));

    TZOLMenuItem* Help = AddSubMenu(Root, u"bbHelp", u"?");
    AddAction(Help, acHelp);
    AddNamed(Help, u"bbAbout", u"About", 0, TNotifyEvent(this, &T::AboutClick));

    // The elements popup.
    TMenuItem* Elements = pmElements->Items();
    pmElements->OnPopup = TNotifyEvent(this, &T::ElementsPopup);
    // Tag 0 makes miAddLayoutItemClick group the selection instead of adding an item.
    miGroupItems =
        AddNamed(Elements, u"miGroupItems", u"Group", 0, TNotifyEvent(this, &T::miAddLayoutItemClick));
    miGroupItems->SetImageIndex(23);
    // The rows stand in menu order, which is not tag order: miAddDockSite with tag 6 comes before
    // miAddSplitView with tag 4. The handler goes by the tag, so rows may be moved, but a tag may
    // not be changed without its entry in Kinds.
    const struct
    {
        const char16_t* Name;
        Integer Tag;
        Integer Image;
    } Adds[] = {{u"miAddTexture", 1, 24},  {u"miAddContainer", 2, 25}, {u"miAddTabbedGroup", 3, 26},
                {u"miAddDockSite", 6, 27}, {u"miAddSplitView", 4, 29}, {u"miAddScrollView", 5, 37},
                {u"miAddRootView", 7, 25}};
    for (Integer I = 0; I < 7; ++I) {
        miAddItems[I] = AddNamed(Elements, Adds[I].Name, Adds[I].Name, Adds[I].Tag,
                                 TNotifyEvent(this, &T::miAddLayoutItemClick));
        miAddItems[I]->SetImageIndex(Adds[I].Image);
    }
    MenuItemAddSeparator(Elements);
    for (TAction* Action : {acCopy, acCopyResources, acCopyStructure, acCopySpecial, acPaste})
        AddAction(Elements, Action);
    miClone = AddNamed(Elements, u"miClone", u"Clone", 0, TNotifyEvent(this, &T::CloneClick),
                       TextToShortCut(u"Shift+Ctrl+V"));
    MenuItemAddSeparator(Elements);
    miMakeVisible =
        AddNamed(Elements, u"miMakeVisible", u"Make Visible", 0, TNotifyEvent(this, &T::MakeVisibleClick));
    miAdjustToTexture = AddNamed(Elements, u"miAdjustToTexture", u"Adjust to texture", 0,
                                 TNotifyEvent(this, &T::AdjustToTextureClick), TextToShortCut(u"Ctrl+J"));
    MenuItemAddSeparator(Elements);
    // The entries of this submenu carry their colour in the tag; ElementsPopup and
    // HighlightColorClick both rely on that.
    miHighlightColor = AddSubMenu(Elements, u"miHighlightColor", u"Highlight");
    miHighlightColor->SetImageIndex(41);
    MenuItemAddSeparator(Elements);
    miChangeParent = AddNamed(Elements, u"miChangeParent", u"Change parent...", 0,
                              TNotifyEvent(this, &T::ChangeParentClick));
    for (TAction* Action : {acEditBindings, acBindingMap, acEditPlaceInfo, acRename})
        AddAction(Elements, Action);
    MenuItemAddSeparator(Elements);
    miDelete = AddNamed(Elements, u"miDelete", u"Delete", 0, TNotifyEvent(this, &T::DeleteClick),
                        TextToShortCut(u"Del"));

    AddNamed(pmGuidelines->Items(), u"miGuidelineMove", u"Move...", 0,
             TNotifyEvent(this, &T::GuidelineMoveClick))
        ->SetDefault(true);
    AddNamed(pmGuidelines->Items(), u"miGuidelineRemove", u"Remove", 0,
             TNotifyEvent(this, &T::GuidelineRemoveClick));

    AddAction(pmRuler->Items(), acGuidelinesAdd);
    AddAction(pmRuler->Items(), acGuidelinesToggle);
    MenuItemAddSeparator(pmRuler->Items());
    AddAction(pmRuler->Items(), acGuidelinesRemoveAll);
}

void TOVIXSEMainForm::FileMenuShow(TObject*)
{
    TQUDRecentFileList* Recents = FProjectManager->Recents();
    // Invalid entries go first, so the menu is filled from the final list and each menu position
    // equals the index in Recents that RecentClick uses.
    Recents->RemoveInvalid();
    bbRecentProjects->Items()->Clear();
    for (Integer I = 0; I < Recents->Items()->Count(); ++I)
        bbRecentProjects->Items()->Add(
            zoStringReplace(Recents->Items()->GetString(I), u"&", u"&&", false, false));
    bbRecentProjects->SetEnabled(bbRecentProjects->Items()->Count() > 0);
}

void TOVIXSEMainForm::RecentClick(TObject*)
{
    const Integer Index = bbRecentProjects->ItemIndex();
    TQUDRecentFileList* Recents = FProjectManager->Recents();
    // The index is checked against the recent list itself, not against the menu, since the list
    // may have become shorter after the menu was filled.
    if (Index < 0 || Index >= Recents->Items()->Count()) return;
    // The path is read from the recent list because the menu text has its ampersands doubled. It
    // is copied before CanClose runs, so a change to the list during that call cannot alter which
    // file opens.
    const UnicodeString Name = Recents->Items()->GetString(Index);
    if (FProjectManager->CanClose()) FProjectManager->Open(Name);
}

void TOVIXSEMainForm::TemplateClick(TObject*)
{
    // An index of -1 means no template was chosen. The index is tested first, so CanClose is not
    // asked for nothing.
    if (bliTemplates->ItemIndex() >= 0 && FProjectManager->CanClose())
        FProjectManager->New(bliTemplates->ItemIndex());
}

void TOVIXSEMainForm::ImportClick(TObject*)
{
    FProjectManager->Import();
}

void TOVIXSEMainForm::ExportClick(TObject*)
{
    FProjectManager->Export();
}

void TOVIXSEMainForm::ExitClick(TObject*)
{
    Close();
}

void TOVIXSEMainForm::AboutClick(TObject*)
{
    if (OVIXSEDialogs().About) OVIXSEDialogs().About();
}

namespace {

// Maps a menu tag to its panel, in the order of the Panels table in CreateMenus. A tag outside 0
// to 4 gives null, which both callers skip.
TZOLDockPanel* WindowsPanel(TOVIXSEMainForm* AForm, NativeInt ATag)
{
    TZOLDockPanel* const Panels[] = {AForm->dpInspector, AForm->dpLoupe, AForm->dpStructure,
                                     AForm->dpDebugMessages, AForm->dpToDo};
    return ATag >= 0 && ATag < 5 ? Panels[ATag] : nullptr;
}

} // namespace

void TOVIXSEMainForm::WindowsMenuShow(TObject*)
{
    for (Integer I = 0; I < bbWindows->Count(); ++I)
        if (TZOLDockPanel* Panel =
                bbWindows->Items(I)->IsLine() ? nullptr : WindowsPanel(this, bbWindows->Items(I)->Tag());
            Panel && bbWindows->Items(I)->OnClick == TNotifyEvent(this, &TOVIXSEMainForm::WindowsItemClick))
            bbWindows->Items(I)->SetChecked(Panel->Visible());
}

void TOVIXSEMainForm::WindowsItemClick(TObject* ASender)
{
    if (TZOLDockPanel* Panel = WindowsPanel(this, static_cast<TMenuItem*>(ASender)->Tag()))
        Panel->SetVisible(!Panel->Visible());
}

void TOVIXSEMainForm::WindowsResetClick(TObject*)
{
    // Restores the stored default arrangement of the dock manager as a whole, including panels
    // that were closed or moved.
    dpMain->LayoutLoad(DefaultLayout.get());
}

void TOVIXSEMainForm::DesktopMenuShow(TObject*)
{
    bbRulers->SetChecked(GetRulersVisible());
}

void TOVIXSEMainForm::RulersClick(TObject*)
{
    SetRulersVisible(!GetRulersVisible());
}

// ---- The elements popup ----

void TOVIXSEMainForm::ElementsPopup(TObject*)
{
    const auto Annotations = AnnotationsOf(GetSelectedObject());
    miHighlightColor->SetVisible(Annotations != nullptr);
    // The default entry marks the current colour. The old mark is cleared first, because the
    // selection may have changed to an object whose colour is not in the list, and then no entry
    // should stay marked.
    if (TMenuItem* Default = MenuItemFindDefault(miHighlightColor)) Default->SetDefault(false);
    Integer Color = Annotations ? Annotations->GetValueAsInteger(u"HighlightColor") : 0;
    if (Color == NoHighlight) Color = 0;
    for (Integer I = 0; I < miHighlightColor->Count(); ++I)
        if (Cardinal(miHighlightColor->Items(I)->Tag()) == Cardinal(Color)) {
            miHighlightColor->Items(I)->SetDefault(true);
            break;
        }
}

void TOVIXSEMainForm::CustomVariablesClick(TObject*)
{
    if (!OVIXSEDialogs().Script) return;
    // The dialog works on a temporary script built from the global variables. Apply runs only when
    // the dialog is accepted, so cancelling just drops the temporary script.
    const std::unique_ptr<TVOZScript> Script(TOVIXSEGlobalVariables::CreateScript());
    if (OVIXSEDialogs().Script(Script.get(), StripHotkey(bbCustomVariables->Caption()), {}))
        TOVIXSEGlobalVariables::Apply(Script.get());
}

void TOVIXSEMainForm::FilesDrop(TZOLDropTarget* ASender, TShiftState, const TPoint&, TZOLDropAction)
{
    TZOLStringList* Files = nullptr;
    if (!ASender->GetFiles(Files)) return;
    // The list returned by GetFiles has to be freed here; the owner pointer does so on every path,
    // including a refused close. When several files are dropped, the first one is opened and the
    // rest are ignored.
    const std::unique_ptr<TZOLStringList> Owned(Files);
    if (Files->Count() > 0 && FProjectManager->CanClose()) FProjectManager->Open(Files->GetString(0));
}

// ---- The structure tree ----

void TOVIXSEMainForm::StructureDragOver(TObject*, TZOLTreeListNode* ANode,
                                        TZOLTreeListDropTargetInsertMode AMode, bool& AAllowed)
{
    // The focused node is taken as the dragged one. StructureDragDrop passes the same three
    // arguments, so the drop acts on exactly what was allowed here.
    AAllowed = TOVIXSEDragDropHelper::CanDrop(tvStructure->FocusedNode(), ANode, Integer(AMode));
}

void TOVIXSEMainForm::StructureDragDrop(TObject*, TZOLTreeListNode* ANode,
                                        TZOLTreeListDropTargetInsertMode AMode, bool& AHandled)
{
    TOVIXSEDragDropHelper::Drop(tvStructure->FocusedNode(), ANode, Integer(AMode));
    AHandled = true;
}

// Tints a node with the highlight colour of its object. Nodes without annotations or without a
// highlight return early, and AColor keeps the value it came with.
void TOVIXSEMainForm::StructureNodeBackground(TObject*, TZOLTreeListNode* ANode, TAlphaColor& AColor)
{
    const auto Annotations = AnnotationsOf(static_cast<TObject*>(ANode->Data));
    if (!Annotations) return;
    const Cardinal Color = Cardinal(Annotations->GetValueAsInteger(u"HighlightColor"));
    if (Color == 0 || Color == Cardinal(NoHighlight)) return;
    const bool Strong = ANode->Selected() && tvStructure->Focused();
    // The stored alpha is replaced: 140 for a selected node in a focused tree, 80 otherwise. The
    // colour 0x00FF0000 thus becomes 0x8CFF0000 when strong and 0x50FF0000 when not, leaving the
    // node's text readable through it.
    AColor = TAlphaColor((Color & 0x00FFFFFFu) | (Cardinal(Strong ? 140 : 80) << 24));
}

void TOVIXSEMainForm::HighlightColorClick(TObject* ASender)
{
    if (const auto Annotations = AnnotationsOf(GetSelectedObject())) {
        Annotations->SetValue(u"HighlightColor", Integer(static_cast<TMenuItem*>(ASender)->Tag()));
        tvStructure->Invalidate();
    }
}

void TOVIXSEMainForm::miAddLayoutItemClick(TObject* ASender)
{
    // Menu tags 1..7 stand for the layout item kinds 1, 0, 2, 3, 4, 5, 6.
    static constexpr Integer Kinds[] = {-1, 1, 0, 2, 3, 4, 5, 6};
    const NativeInt Tag = static_cast<TMenuItem*>(ASender)->Tag();
    TComponent* Selection = GetSelectedObject();
    TVOZLayoutCustomItem* Item = nullptr;
    if (Tag == 0)
        Item = TOVIXSELayoutHelper::Group(Selection);
    else if (Tag > 0 && Tag < 8)
        Item = TOVIXSELayoutHelper::Add(Selection, Kinds[Tag]);
    if (!Item) return;
    // The structure change is announced before the new item is selected, so the views learn of the
    // item before they are asked to show it. CloneClick keeps the same order.
    DesignDesktop->NotifyStructureChanged();
    SelectObject(Item);
}

void TOVIXSEMainForm::CloneClick(TObject*)
{
    if (TComponent* Copy = TOVIXSECloneHelper::Clone(GetSelectedObject())) {
        DesignDesktop->NotifyStructureChanged();
        SelectObject(Copy);
    }
}

void TOVIXSEMainForm::MakeVisibleClick(TObject*)
{
    if (auto* Control = dynamic_cast<TVOZControl*>(GetSelectedObject()))
        Control->MakeVisible(Control->GetClientRect(), 0);
}

void TOVIXSEMainForm::AdjustToTextureClick(TObject*)
{
    TComponent* Selection = GetSelectedObject();
    // Tested again here, since the enabled state of the menu item dates from the last selection
    // update.
    if (!TOVIXSEAdjustToTextureHelper::CanAdjust(Selection)) return;
    TOVIXSEAdjustToTextureHelper::Execute(Selection);
    ObjectPropertyChanged(u"PlaceInfo");
}

void TOVIXSEMainForm::ChangeParentClick(TObject*)
{
    TComponent* Selection = GetSelectedObject();
    if (Selection && OVIXSEDialogs().ChangeParent && OVIXSEDialogs().ChangeParent(this, Selection))
        DesignDesktop->NotifyStructureChanged();
}

// Removes the selected object in a fixed order: its tree node, then the selection, then the object
// itself. Any other order would leave the tree or the inspector holding a pointer to a freed
// object.
void TOVIXSEMainForm::DeleteClick(TObject*)
{
    TComponent* Selection = GetSelectedObject();
    if (!TOVIXSEDeletionHelper::CanDelete(Selection)) return;
    tvStructure->BeginUpdate();
    // The node goes while its object still exists. It is deleted only if it really stands for the
    // selection, as the focused node can belong to another object.
    if (TZOLTreeListNode* Node = tvStructure->FocusedNode(); Node && Node->Data == Selection) delete Node;
    TZOLTreeListNode* Focused = tvStructure->FocusedNode();
    // Selection moves to whatever node the tree focuses after the removal, or to nothing if none
    // is left. Data is an untyped pointer to a TObject, so it is cast back to that type first and
    // then to TComponent.
    SelectObject(Focused ? static_cast<TComponent*>(static_cast<TObject*>(Focused->Data)) : nullptr);
    delete Selection;
    tvStructure->EndUpdate();
}

// ---- The desktop tool bar ----

void TOVIXSEMainForm::PlayerStateChange(TObject*)
{
    // The item position is the state number. Index -1 must be skipped, because as a Byte it would
    // turn into 255.
    if (icbPlayerState->ItemIndex() >= 0) TOVIXSEProviders::SetPlayerState(Byte(icbPlayerState->ItemIndex()));
}

void TOVIXSEMainForm::SnapshotClick(TObject*)
{
    TVOZBaseForm* Active = DesignDesktop->ActiveForm();
    if (!Active) return;
    // The form's name is offered as the file name; after the dialog, Name holds the path that was
    // chosen.
    UnicodeString Name = Active->Name();
    if (SaveDialog(u"PNG Images (*.png)|*.png;", u"Snapshot", Name, this)) SaveSnapshot(Name);
}

void TOVIXSEMainForm::SaveSnapshot(const UnicodeString& AFileName)
{
    const std::unique_ptr<TBitmap> Shot(DesignDesktop->CreateSnapshot());
    // The alpha mode tells the image that the snapshot's colours are already multiplied by their
    // alpha; read as plain alpha, half-transparent edges would come out too dark.
    const std::unique_ptr<TZOLImage> Image(
        TZOLImage::Create(Shot.get(), TZOLImageAlphaMode::iamPremultiplied));
    TOVIXSEProjectManager::SaveFileSafely(AFileName, {}, [&](TStream* AStream) {
        TZOLImageFormat::Of<TZOLImageFormatPNG>()->Save(AStream, Image.get());
    });
}

void TOVIXSEMainForm::DockChildrenClick(TObject*)
{
    // Changes the desktop only. The button is set in DesktopDockChildrenChanged from the desktop's
    // value, so the two cannot drift apart when the setting is changed elsewhere.
    DesignDesktop->SetDockChildren(!DesignDesktop->DockChildren());
}

void TOVIXSEMainForm::DesktopDockChildrenChanged(TObject*)
{
    cbDockChildren->SetDown(DesignDesktop->DockChildren());
}

void TOVIXSEMainForm::DesktopColorPaint(TObject*)
{
    if (!dmSkinEditorData) return;
    TRect R = btnDesktopColor->ClientRect();
    // A negative inflate shrinks the rectangle by 6 pixels on each side, so a 30 by 30 button
    // shows an 18 by 18 swatch inside its frame.
    R.Inflate(-6, -6);
    DesignDesktop->StyleHatch()->DrawColorPreview(
        btnDesktopColor->Canvas(), R,
        dmSkinEditorData->GetColor(TZOLApplication::IsDarkMode() ? 1 : 0, SkinEditorColorDesktopBackground));
}

void TOVIXSEMainForm::DesktopColorClick(TObject*)
{
    const Integer Mode = TZOLApplication::IsDarkMode() ? 1 : 0;
    TZOLResourceColor* Color = dmSkinEditorData->GetColorResource(Mode, SkinEditorColorDesktopBackground);
    // The dialog edits the colour resource itself, so after it is accepted only the two places
    // that draw the colour need a repaint.
    if (OVIXSEDialogs().Colour && OVIXSEDialogs().Colour(this, Color, true)) {
        btnDesktopColor->Invalidate();
        DesignDesktop->Invalidate();
    }
}

void TOVIXSEMainForm::ZoomFactorChange(TObject*)
{
    const Integer Index = cbZoomFactor->ItemIndex();
    // The object slot of each combo item holds the zoom factor as a number, not a pointer to an
    // object. DesktopZoomFactorChanged reads it the same way, so code that fills the list must
    // store plain integers there.
    if (Index >= 0) DesignDesktop->SetZoomFactor(Integer(NativeInt(cbZoomFactor->Items()->GetObject(Index))));
}

void TOVIXSEMainForm::DesktopMouseWheel(TObject*, TShiftState AShift, Integer AWheelDelta, TPoint,
                                        bool& AHandled)
{
    // Without Ctrl the event is left unhandled, so the desktop can scroll as usual.
    if (!AShift.Contains(TShiftStateItem::ssCtrl)) return;
    // Hands the wheel to the zoom combo, which steps through its items. The message expects the
    // delta in the high word; a delta of -120 is cut to 0xFF88 and sent as 0xFF880000. Without the
    // unsigned cast the sign would spread into the bits above.
    cbZoomFactor->Perform(CM_MOUSEWHEEL, WPARAM(uint16_t(int16_t(AWheelDelta))) << 16, 0);
    AHandled = true;
}

void TOVIXSEMainForm::DesktopZoomFactorChanged(TObject*)
{
    // Stays -1 when the current factor is not in the list, and the combo then shows no item.
    // ZoomFactorChange ignores -1, so this does not set a factor in return.
    Integer Found = -1;
    for (Integer I = 0; I < cbZoomFactor->Items()->Count(); ++I)
        if (Integer(NativeInt(cbZoomFactor->Items()->GetObject(I))) == DesignDesktop->ZoomFactor()) Found = I;
    cbZoomFactor->SetItemIndex(Found);
}

// Shows the place, size and z-order of the selected visual item, or dashes if the selection is
// something else or empty.
void TOVIXSEMainForm::DesktopUpdatePlaceInfo(TObject*)
{
    auto* Control = dynamic_cast<TVOZCustomVisualItem*>(GetSelectedObject());
    if (!Control) {
        for (TZOLLabel* Label : {lbPlace, lbSize, lbZOrder})
            Label->SetCaption(u"-");
        return;
    }
    const TRect R = Control->GetBounds();
    // Edges come first and the size below: bounds from 10,20 to 110,70 read "10,20 110,70" and
    // "100,50".
    lbPlace->SetCaption(Format(u"%d,%d %d,%d", {R.Left, R.Top, R.Right, R.Bottom}));
    lbSize->SetCaption(Format(u"%d,%d", {R.Width(), R.Height()}));
    const auto* Item = dynamic_cast<TVOZControl*>(Control);
    const auto* Layout = dynamic_cast<TVOZLayoutCustomItem*>(Control);
    // Controls and layout items each have their own ZOrder, so both types are tried; a visual item
    // that is neither shows -1.
    lbZOrder->SetCaption(IntToStr(Item ? Item->ZOrder() : Layout ? Layout->ZOrder() : -1));
}

void TOVIXSEMainForm::TreeTabChange(TObject*, Integer AIndex)
{
    // Bit sets for the tabs: tab 0 has 3, which is 1 and 2 together and so shows both kinds, while
    // tabs 1 and 2 show one kind each.
    static constexpr Byte Kinds[] = {3, 1, 2};
    if (AIndex >= 0 && AIndex < 3)
        DesignDesktop->SetStructureViewKinds(TOVIXSEDesignDesktopStructureViewKinds::FromBits(Kinds[AIndex]));
}

void TOVIXSEMainForm::InspectorTabChange(TObject*, Integer)
{
    // The tab acts as a filter inside InspectorPropertyAdd, which runs while rows are added, so
    // switching tabs requires filling the inspector again.
    tvObjectInspector->SubClass()->Repopulate();
}

// ---- The object inspector ----

namespace {

// Events are recognised by their name alone, not by their type; the comparison is case sensitive.
bool IsEventName(const UnicodeString& AName)
{
    return AName.starts_with(u"On");
}

// The properties a skin form shows; a top-level form (one of the engine's forms) adds its placement.
bool IsFormProperty(TVOZBaseForm* AForm, const UnicodeString& AName)
{
    static constexpr const char16_t* Shown[] = {u"Bindings",
                                                u"BorderWidth",
                                                u"CaptionAreaHeight",
                                                u"OnLoaded",
                                                u"DisplayName",
                                                u"FloatArrow",
                                                u"FloatArrowVert",
                                                u"MagnetRectOffsets",
                                                u"SizingHitTestAreaWidth",
                                                u"SizingHitTestAreaTakeMagnetOffsetsIntoAccount",
                                                u"InitialSize",
                                                u"Scaled"};
    static constexpr const char16_t* TopLevel[] = {u"Placement", u"RegisterInMenu", u"InitialVisible"};
    for (const char16_t* Name : Shown)
        if (AName == Name) return true;
    // The placement properties mean something only for forms in the manager's list. The names
    // above are tried first, so the list is searched only for the remaining ones.
    if (!VOZManager()->Forms()->Contains(AForm)) return false;
    for (const char16_t* Name : TopLevel)
        if (AName == Name) return true;
    return false;
}

// A texture shows the mask, hit-test and cover settings only when it has them.
bool IsTextureProperty(TVOZTexture* ATexture, const UnicodeString& AName)
{
    // These are the features the texture has available. Properties tied to none of them are always
    // shown.
    const TVOZTextureAssignedValues Features = ATexture->AvailableValues();
    if (AName == u"MaskMode" || AName == u"MaskFrameIndex")
        return Features.Contains(TVOZTextureAssignedValue::atavMask);
    if (AName == u"HitTestMode" || AName == u"HitTestMaskFrameIndex")
        return Features.Contains(TVOZTextureAssignedValue::atavHitTest);
    if (AName == u"CoverFrameIndex") return Features.Contains(TVOZTextureAssignedValue::atavCover);
    return true;
}

} // namespace

// Filters each property as the inspector fills its rows. The tab filter comes first, then the
// context menu rule, then the rules per object type. When no rule applies, AAllow keeps the value
// it came in with.
void TOVIXSEMainForm::InspectorPropertyAdd(TObject*, TObject* AObject, const TPropInfo* APropInfo,
                                           bool& AAllow)
{
    const UnicodeString& Name = APropInfo->Name();
    const Integer Tab = tcObjectInspector->ActiveIndex();
    // Tab 1 drops events and tab 2 drops everything else; on any other tab this filter does
    // nothing. For example, OnLoaded is missing on tab 1 and BorderWidth on tab 2.
    if ((Tab == 1 && IsEventName(Name)) || (Tab == 2 && !IsEventName(Name))) {
        AAllow = false;
        return;
    }
    TComponent* Inspected = tvObjectInspector->InspectedObject();
    // The class is looked up by name and may not be registered, in which case the result is null
    // and this rule is skipped.
    const TClass ContextMenu = GetClass(u"TOVIXSEContextMenu");
    if (Inspected && ContextMenu && Inspected->ClassType()->InheritsFrom(ContextMenu)) {
        // The inspected menu object itself shows just its Menu property. AObject may also be an
        // object nested under it, and resources, image list options and menu styles keep all their
        // properties so that they can be edited there.
        AAllow = Name == u"Menu" || dynamic_cast<TZOLResource*>(AObject) ||
                 dynamic_cast<TVOZImageListDrawOptions*>(AObject) ||
                 dynamic_cast<TVOZSkinThemeStyleMenu*>(AObject);
        return;
    }
    if (Name == u"Name" && !TOVIXSENamePropertyEditor::CanRename(AObject))
        AAllow = false;
    else if (auto* Texture = dynamic_cast<TVOZTexture*>(AObject))
        AAllow = IsTextureProperty(Texture, Name);
    else if (auto* Form = dynamic_cast<TVOZBaseForm*>(AObject))
        AAllow = IsFormProperty(Form, Name);
}

void TOVIXSEMainForm::InspectorGetGroupName(TObject*, TZOLObjectInspectorNode* ANode,
                                            UnicodeString& AGroupName)
{
    // Both group titles are parts of one language message: part 0 for properties, part 1 for
    // events.
    AGroupName = LangGetMsgPart(40, IsEventName(ANode->GetValue(0)) ? 1 : 0);
}

void TOVIXSEMainForm::InspectorPopulated(TObject*)
{
    TZOLTreeListNode* Root = tvObjectInspector->TreeList()->RootNode();
    // A single top row would hide everything until it was opened by hand, so it is expanded at
    // once; with several groups their state is left alone.
    if (Root->GetChildrenCount() == 1) Root->GetChild(0)->SetExpanded(true);
}

void TOVIXSEMainForm::InspectorPropertyChanged(TObject*, TObject*, const TPropInfo* APropInfo,
                                               TZOLPropertyEditor*)
{
    ObjectPropertyChanged(APropInfo->Name());
}

// ---- The loupe ----

void TOVIXSEMainForm::LoupeChange(TObject*)
{
    const Integer Zoom = spZoom->Value().AsInteger();
    // Grid lines need cells larger than 2 pixels: at zoom 2 the box is disabled, at 3 it can be
    // used. Its check mark is kept, so the choice returns with a higher zoom.
    cbShowGrid->SetEnabled(Zoom > 2);
    seZoom->SetShowGridLines(cbShowGrid->Checked());
    seZoom->SetZoom(Zoom);
    if (dmSkinEditorData)
        seZoom->Style()->ColorGridLine()->SetValue(dmSkinEditorData->GetColor(
            TZOLApplication::IsDarkMode() ? 1 : 0, SkinEditorColorMagnifierGridline));
    pnlGridColor->Invalidate();
}

void TOVIXSEMainForm::LoupeClick(TObject*)
{
    if (spZoom->CanFocus()) spZoom->SetFocus();
}

// Writes a colour in decimal and in hex: pure red gives "255.000.000 | #FF0000". The digits are
// padded so that the text keeps its width while the cursor moves.
UnicodeString OVIXSELoupeColorText(TColor AColor)
{
    // ColorToRGB turns system colours into real values first; without it their parts would be read
    // from an index. Windows stores red in the lowest byte, so the channels are taken out by macro
    // and not by reading the hex value from left to right.
    const COLORREF RGB = COLORREF(ColorToRGB(AColor));
    const Integer R = GetRValue(RGB), G = GetGValue(RGB), B = GetBValue(RGB);
    return Format(u"%.3d.%.3d.%.3d | #%.2X%.2X%.2X", {R, G, B, R, G, B});
}

void TOVIXSEMainForm::LoupeUpdate(TObject*)
{
    // The magnifier's timer runs while its window exists; a hidden loupe shows nothing.
    if (!seZoom->Showing()) return;
    TPoint P;
    (void)GetCursorPos(P);
    lbCursor->SetCaption(u"X: " + IntToStr(P.X) + u", " + u"Y: " + IntToStr(P.Y));
    const TColor Color = seZoom->ColorAtCursor();
    lbColor->SetCaption(OVIXSELoupeColorText(Color));
    // The panel's tag carries the colour to ColorSwatchPaint, which turns it back into a TColor,
    // so it must be set before the repaint is requested.
    pnlColor->SetTag(NativeInt(Color));
    pnlColor->Invalidate();
    pnlGridColor->Invalidate();
}

void TOVIXSEMainForm::ColorSwatchPaint(TObject*)
{
    DesignDesktop->StyleHatch()->DrawColorPreview(pnlColor->Canvas(), pnlColor->ClientRect(),
                                                  zoColorToAlphaColor(TColor(pnlColor->Tag()), 255));
}

void TOVIXSEMainForm::GridColorPaint(TObject*)
{
    // With the grid switched off the panel stays empty, as the colour has no effect then.
    if (!cbShowGrid->Checked() || !dmSkinEditorData) return;
    DesignDesktop->StyleHatch()->DrawColorPreview(
        pnlGridColor->Canvas(), pnlGridColor->ClientRect(),
        dmSkinEditorData->GetColor(TZOLApplication::IsDarkMode() ? 1 : 0, SkinEditorColorMagnifierGridline));
}

void TOVIXSEMainForm::GridColorClick(TObject*)
{
    if (!dmSkinEditorData || !OVIXSEDialogs().Colour) return;
    TZOLResourceColor* Color = dmSkinEditorData->GetColorResource(TZOLApplication::IsDarkMode() ? 1 : 0,
                                                                  SkinEditorColorMagnifierGridline);
    if (OVIXSEDialogs().Colour(this, Color, true)) LoupeChange(nullptr);
}

// ---- The debug log ----

void TOVIXSEMainForm::UpdateDebugButtons()
{
    // The clear and save buttons depend on whether the log has top-level rows, so this has to be
    // called after rows are added or removed.
    const bool Any = tlLog->RootNode()->GetChildrenCount() > 0;
    btnDebugMessagesClear->SetEnabled(Any);
    btnDebugMessagesSave->SetEnabled(Any);
}

UnicodeString TOVIXSEMainForm::DebugLogText() const
{
    UnicodeString Text;
    TZOLTreeListNode* Root = tlLog->RootNode();
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
        Text += Root->GetChild(I)->GetValue(0) + u"\t" + Root->GetChild(I)->GetValue(1) + u"\r\n";
    return Text;
}

void TOVIXSEMainForm::DebugClearClick(TObject*)
{
    tlLog->RootNode()->DeleteChildren();
    UpdateDebugButtons();
}

void TOVIXSEMainForm::bbLinterClick(TObject*)
{
    // Emptied first, so messages of an earlier run do not stay mixed with new ones.
    DebugClearClick(nullptr);
    const std::unique_ptr<TOVIXSESkinLinter> Linter(TOVIXSESkinLinter::Create());
    Linter->Execute();
}

void TOVIXSEMainForm::DebugCopyClick(TObject*)
{
    Clipboard()->SetAsText(DebugLogText());
}

void TOVIXSEMainForm::DebugSaveClick(TObject*)
{
    UnicodeString Name;
    if (!SaveDialog(u"Plain Text (*.txt)|*.txt;", u"Debug", Name, this)) return;
    // Encoded before the file is opened for writing, and kept alive until SaveFileSafely returns,
    // because the callback refers to it.
    const std::string Bytes = UTF8Encode(DebugLogText());
    TOVIXSEProjectManager::SaveFileSafely(Name, {}, [&](TStream* AStream) {
        // An empty log still produces a file, just without content, and the buffer is not written
        // with a length of 0.
        if (!Bytes.empty()) AStream->WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    });
}
