/*
 * Builds and runs the modal editor for a folders preimage. Execute creates the form, copies the
 * preimage into the controls with Load, shows it, and writes the controls back with Apply only
 * when the result is mrOk. AfterCreate must finish first, because Load and the event handlers use
 * the controls without null checks. The two small handlers keep the enabled states in line with
 * the content: the OK button follows the folder list and the template edit follows its check box.
 * A static string shared by all instances carries the folder browser's position from one dialog to
 * the next.
 */
#include "OVIX.Playlists.Preimages.Folders.Dialog.h"

#include "OVIX.FileManager.Formatter.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FileManager.h"
#include "OVIX.Playlists.Preimages.Folders.h"
#include "OVIX.Playlists.Storage.Helpers.h"
#include "OVIX.SearchPathList.h"

#include "UI.Actions.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.CheckComboBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.UI.TreeList.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <memory>
#include <set>

RTL_REGISTER_CLASS(TOVIXPlaylistFoldersPreimageDialog);

namespace {

// The folder browser's last folder, from one dialog to the next.
UnicodeString& LastFolder()
{
    // Empty until the first dialog is destroyed. It has no lock, which is enough as long as only
    // the GUI thread opens these dialogs.
    static UnicodeString Folder;
    return Folder;
}

// Returns the first action of the list's own action list whose Tag equals ATag, or null when none
// has it. The static_cast is unchecked, so that list must hold nothing but TAction objects.
[[nodiscard]] TAction* PathsAction(TOVIXSearchPathList* AList, Integer ATag)
{
    for (Integer I = 0; I < AList->ActionList()->ActionCount(); ++I)
        if (auto* Action = static_cast<TAction*>(AList->ActionList()->Actions(I)); Action->Tag() == ATag)
            return Action;
    return nullptr;
}

} // namespace

bool TOVIXPlaylistFoldersPreimageDialog::Execute(TOVIXPlaylistFoldersPreimage* APreimage, HWND AOwner)
{
    // The unique_ptr destroys the form on both return paths, so BeforeDestruction saves the last
    // folder after Cancel as well as after OK.
    const std::unique_ptr<TOVIXPlaylistFoldersPreimageDialog> Dialog(
        TOVIXPlaylistFoldersPreimageDialog::Create(AOwner));
    Dialog->Load(APreimage);
    if (Dialog->ShowModal() != mrOk) return false;
    Dialog->Apply(APreimage);
    return true;
}

void TOVIXPlaylistFoldersPreimageDialog::BeforeDestruction()
{
    // Read before the inherited call, while the list is sure to exist. tlPaths is null if the form
    // goes away before CreateFoldersPage has run.
    if (tlPaths) LastFolder() = tlPaths->LastFolder();
    inherited::BeforeDestruction();
}

void TOVIXPlaylistFoldersPreimageDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXPlaylistFoldersPreimageDialog");
    SetCaption(u"Folders");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(TBorderIcons{TBorderIcon::biSystemMenu});
    SetPosition(TPosition::poOwnerFormCenter);
    const Integer Dpi = CurrentPPI();
    // Coordinates below are unscaled design units. Across, 8 + 444 + 8 gives the client width of
    // 460; the buttons end at 364 + 88 = 452, which leaves the same margin of 8 on the right.
    const auto Scaled = [Dpi](const TRect& ARect) { return zoScaleRectByDpi(ARect, Dpi); };
    SetClientWidth(zoScaleByDpi(460, Dpi));
    SetClientHeight(zoScaleByDpi(350, Dpi));

    pcMain = TZOLPageControl::Create(this);
    pcMain->SetName(u"pcMain");
    pcMain->SetBoundsRect(Scaled(Bounds(8, 8, 444, 300)));
    pcMain->SetParent(this);
    CreateFoldersPage();
    CreateSettingsPage();
    pcMain->SetActivePage(pcpFolders);

    const TAnchors Bottom{TAnchorKind::akRight, TAnchorKind::akBottom};
    btnOk = TZOLButton::Create(this);
    btnOk->SetName(u"btnOk");
    btnOk->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbOK));
    btnOk->SetBoundsRect(Scaled(Bounds(270, 317, 88, 25)));
    btnOk->SetAnchors(Bottom);
    btnOk->SetDefault(true);
    btnOk->SetModalResult(mrOk);
    // Stays off until tlPathsUpdated finds a folder in the list; Load makes that call before the
    // form is shown.
    btnOk->SetEnabled(false);
    btnOk->SetParent(this);
    btnCancel = TZOLButton::Create(this);
    btnCancel->SetName(u"btnCancel");
    btnCancel->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel));
    btnCancel->SetBoundsRect(Scaled(Bounds(364, 317, 88, 25)));
    btnCancel->SetAnchors(Bottom);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetParent(this);
}

void TOVIXPlaylistFoldersPreimageDialog::CreateFoldersPage()
{
    const Integer Dpi = CurrentPPI();
    pcpFolders = pcMain->AddPage(u"Folders");
    pcpFolders->SetName(u"pcpFolders");
    tlPaths = TOVIXSearchPathList::Create(this);
    tlPaths->SetName(u"tlPaths");
    tlPaths->SetBoundsRect(zoScaleRectByDpi(Bounds(8, 8, 420, 212), Dpi));
    tlPaths->SetParent(pcpFolders);
    tlPaths->SetLastFolder(LastFolder());
    // The handler uses btnOk, which AfterCreate creates only after this page, so the list's
    // content must not change before then.
    tlPaths->OnUpdated = TNotifyEvent(this, &TOVIXPlaylistFoldersPreimageDialog::tlPathsUpdated);
    // Pointers to the fields, so that the loop can fill them. The position in both arrays is also
    // the tag of the action the button gets, so reordering one array alone would put a button's
    // name on another's command.
    TZOLButton** Buttons[] = {&btnAdd, &btnDeleteSelected, &btnDeleteAll};
    const char16_t* Names[] = {u"btnAdd", u"btnDeleteSelected", u"btnDeleteAll"};
    for (Integer I = 0; I < 3; ++I) {
        TZOLButton* Button = TZOLButton::Create(this);
        Button->SetName(Names[I]);
        // A step of 100 with a width of 94 leaves gaps of 6: the buttons start at 8, 108 and 208.
        Button->SetBoundsRect(zoScaleRectByDpi(Bounds(8 + I * 100, 228, 94, 25), Dpi));
        // No caption or click handler is set here, so the button relies on its action for both.
        Button->SetAction(PathsAction(tlPaths, I));
        Button->SetParent(pcpFolders);
        *Buttons[I] = Button;
    }
}

void TOVIXPlaylistFoldersPreimageDialog::CreateSettingsPage()
{
    const Integer Dpi = CurrentPPI();
    const auto Scaled = [Dpi](const TRect& ARect) { return zoScaleRectByDpi(ARect, Dpi); };
    pcpSettings = pcMain->AddPage(u"Settings");
    pcpSettings->SetName(u"pcpSettings");
    const auto NewCheckBox = [&](const char16_t* AName, const char16_t* ACaption, Integer ATop) {
        TZOLCheckBox* Box = TZOLCheckBox::Create(this);
        Box->SetName(AName);
        Box->SetCaption(ACaption);
        Box->SetBoundsRect(Scaled(Bounds(8, ATop, 420, 21)));
        Box->SetParent(pcpSettings);
        return Box;
    };
    cbSyncOnStartup = NewCheckBox(u"cbSyncOnStartup", u"Synchronize on startup", 8);
    cbSyncOnChanges = NewCheckBox(u"cbSyncOnChanges", u"Synchronize when the folders change", 32);
    cbSortTemplate = NewCheckBox(u"cbSortTemplate", u"Sort by template:", 64);
    cbSortTemplate->OnClick = TNotifyEvent(this, &TOVIXPlaylistFoldersPreimageDialog::cbSortTemplateClick);
    edSortTemplate = TZOLEdit::Create(this);
    edSortTemplate->SetName(u"edSortTemplate");
    edSortTemplate->SetBoundsRect(Scaled(Bounds(24, 88, 404, 23)));
    TZOLEditButton* Legend = edSortTemplate->Buttons()->Add(u"...");
    Legend->OnClick = TNotifyEvent(this, &TOVIXPlaylistFoldersPreimageDialog::edSortTemplateButtonClick);
    edSortTemplate->SetParent(pcpSettings);
    L1 = TZOLLabel::Create(this);
    L1->SetName(u"L1");
    // A fixed box with word wrap lets a long translation break into lines inside 404 by 40 units
    // instead of growing past the page.
    L1->SetAutoSize(false);
    L1->Style()->SetWordWrap(true);
    L1->SetBoundsRect(Scaled(Bounds(24, 116, 404, 40)));
    L1->SetParent(pcpSettings);
    lbIgnoredExts = TZOLLabel::Create(this);
    lbIgnoredExts->SetName(u"lbIgnoredExts");
    lbIgnoredExts->SetCaption(u"Skip the files with these extensions:");
    lbIgnoredExts->SetBoundsRect(Scaled(Bounds(8, 168, 420, 17)));
    lbIgnoredExts->SetParent(pcpSettings);
    edIgnoredExts = TZOLCheckComboBox::Create(this);
    edIgnoredExts->SetName(u"edIgnoredExts");
    edIgnoredExts->SetBoundsRect(Scaled(Bounds(8, 188, 420, 23)));
    edIgnoredExts->SetParent(pcpSettings);
}

void TOVIXPlaylistFoldersPreimageDialog::Localize()
{
    inherited::Localize();
    // Localize may run before CreateSettingsPage has made the label, hence the check. The text is
    // looked up under the section OptionsFrameSort, not under a section of this dialog.
    if (L1) L1->SetCaption(::LangGet(u"OptionsFrameSort", u"L1", L1->Caption()));
}

// Fills the drop-down with the known audio masks. The set sorts them and drops duplicates, so a
// mask that is listed twice appears once.
void TOVIXPlaylistFoldersPreimageDialog::FillIgnoredExts()
{
    std::set<UnicodeString> Masks;
    const UnicodeString Known =
        FileManager()->KnownFormats()->GetExtensions(TOVIXFileManagerKnownFormats::AudioKinds);
    size_t Start = 0;
    while (Start < Known.size()) {
        // For "*.mp3;*.ogg;" the first End is 5 and yields "*.mp3", then Start is 6, End is 11 and
        // yields "*.ogg", and Start 12 ends the loop. Without a final semicolon find returns npos,
        // which min cuts down to the size. The test for End > Start skips empty parts such as
        // those in ";;".
        const size_t End = std::min(Known.find(u';', Start), Known.size());
        if (End > Start) Masks.insert(Known.substr(Start, End - Start));
        Start = End + 1;
    }
    edIgnoredExts->Items()->BeginUpdate();
    edIgnoredExts->Items()->Clear();
    for (const UnicodeString& Mask : Masks)
        (void)edIgnoredExts->Items()->Add(Mask, false);
    edIgnoredExts->Items()->EndUpdate();
}

void TOVIXPlaylistFoldersPreimageDialog::Load(TOVIXPlaylistFoldersPreimage* APreimage)
{
    cbSyncOnChanges->SetChecked(APreimage->AutoSyncOnChanges());
    cbSyncOnStartup->SetChecked(APreimage->AutoSyncOnStartup);
    FillIgnoredExts();
    // Set after FillIgnoredExts, so the saved masks meet a complete item list, whose entries were
    // all added unticked.
    edIgnoredExts->SetText(APreimage->IgnoredExts());
    tlPaths->SetPaths(APreimage->Paths());
    // No separate flag is stored: an empty template means that sorting by template is off.
    cbSortTemplate->SetChecked(!APreimage->SortingTemplate.empty());
    edSortTemplate->SetText(APreimage->SortingTemplate);
    // Both handlers are called directly, so the enabled states match the loaded values even if a
    // setter above raised no event.
    cbSortTemplateClick(cbSortTemplate);
    tlPathsUpdated(tlPaths);
}

void TOVIXPlaylistFoldersPreimageDialog::Apply(TOVIXPlaylistFoldersPreimage* APreimage)
{
    // Unticking the box discards the template. A ticked box with an empty edit also stores an
    // empty string, so the box comes back unticked next time.
    APreimage->SortingTemplate = cbSortTemplate->Checked() ? edSortTemplate->Text() : UnicodeString();
    // Writes into the preimage's own path list, whose change callback leads to StorageChanged, as
    // does SetIgnoredExts when the masks differ.
    tlPaths->GetPaths(APreimage->Paths());
    APreimage->SetAutoSyncOnChanges(cbSyncOnChanges->Checked());
    APreimage->AutoSyncOnStartup = cbSyncOnStartup->Checked();
    APreimage->SetIgnoredExts(edIgnoredExts->Text());
    // SortingTemplate and AutoSyncOnStartup are plain fields that notify nobody, so this call
    // reports the finished state, even if it repeats an earlier notification.
    APreimage->StorageChanged(APreimage->Storage());
}

void TOVIXPlaylistFoldersPreimageDialog::tlPathsUpdated(TObject*)
{
    // With no folder under the root node OK is disabled, so an empty list can't be confirmed.
    btnOk->SetEnabled(tlPaths->SubClass()->GetRootNode()->GetChildrenCount() > 0);
}

void TOVIXPlaylistFoldersPreimageDialog::cbSortTemplateClick(TObject*)
{
    // Changes only the enabled state. The text stays, so ticking the box again before OK brings
    // the template back.
    edSortTemplate->SetEnabled(cbSortTemplate->Checked());
}

void TOVIXPlaylistFoldersPreimageDialog::edSortTemplateButtonClick(TObject*)
{
    FileInfoFormatterLegend()->PopupAtCursor(edSortTemplate, PlaylistItemFormatStringFactory());
}
