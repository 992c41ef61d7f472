/*
 * Builds and runs the modal editor for a preimage whose source is another playlist, given as a
 * file or URL. Execute fills the controls with Load, shows the form and calls Apply only on mrOk.
 * The source can be typed, picked in a file dialog or dropped on the form, and all three ways end
 * in the text of edFileURI, which Apply reads. That text also decides whether OK and the
 * file-change option are available.
 */
#include "OVIX.Playlists.Preimages.Playlist.Dialog.h"

#include "OVIX.FileManager.Formatter.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FileManager.h"
#include "OVIX.Playlists.Preimages.Playlist.h"
#include "OVIX.Playlists.Storage.Helpers.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.UI.Dialogs.h"
#include "ZOL.UI.DropTarget.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.FileSystem.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXPlaylistPreimageDialog);

bool TOVIXPlaylistPreimageDialog::Execute(TOVIXPlaylistBasedPreimage* APreimage, HWND AOwner)
{
    // The form is freed on both return paths; after Cancel the preimage is unchanged, since Load
    // only reads from it.
    const std::unique_ptr<TOVIXPlaylistPreimageDialog> Dialog(TOVIXPlaylistPreimageDialog::Create(AOwner));
    Dialog->Load(APreimage);
    if (Dialog->ShowModal() != mrOk) return false;
    Dialog->Apply(APreimage);
    return true;
}

void TOVIXPlaylistPreimageDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXPlaylistPreimageDialog");
    SetCaption(u"Playlist");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(TBorderIcons{TBorderIcon::biSystemMenu});
    SetPosition(TPosition::poOwnerFormCenter);
    const Integer Dpi = CurrentPPI();
    const auto Scaled = [Dpi](const TRect& ARect) { return zoScaleRectByDpi(ARect, Dpi); };
    SetClientWidth(zoScaleByDpi(420, Dpi));
    SetClientHeight(zoScaleByDpi(250, Dpi));

    L1 = TZOLLabel::Create(this);
    L1->SetName(u"L1");
    L1->SetCaption(u"Playlist file or URL:");
    L1->SetBoundsRect(Scaled(Bounds(8, 8, 404, 17)));
    L1->SetParent(this);
    edFileURI = TZOLEdit::Create(this);
    edFileURI->SetName(u"edFileURI");
    edFileURI->SetBoundsRect(Scaled(Bounds(8, 28, 404, 23)));
    edFileURI->Buttons()->Add(u"...")->OnClick =
        TNotifyEvent(this, &TOVIXPlaylistPreimageDialog::edFileURIButtonClick);
    // The handler uses CB2 and B1, which are created further down, so the text must not be set
    // before AfterCreate is done. Load is the first to set it.
    edFileURI->OnChange = TNotifyEvent(this, &TOVIXPlaylistPreimageDialog::edFileURIChange);
    edFileURI->SetParent(this);
    fdFilename = TZOLFileDialog::Create(this);
    fdFilename->SetName(u"fdFilename");
    DropTarget = TZOLDropTarget::Create(this);
    DropTarget->SetName(u"DropTarget");
    // The whole form accepts drops, not just the edit.
    DropTarget->SetTarget(this);
    DropTarget->OnDrop = TZOLDropTargetDropEvent(this, &TOVIXPlaylistPreimageDialog::DropTargetDrop);

    const auto NewCheckBox = [&](const char16_t* AName, const char16_t* ACaption, Integer ATop) {
        TZOLCheckBox* Box = TZOLCheckBox::Create(this);
        Box->SetName(AName);
        Box->SetCaption(ACaption);
        Box->SetBoundsRect(Scaled(Bounds(8, ATop, 404, 21)));
        Box->SetParent(this);
        return Box;
    };
    CB1 = NewCheckBox(u"CB1", u"Synchronize on startup", 62);
    CB2 = NewCheckBox(u"CB2", u"Synchronize when the file changes", 86);
    CreateSortControls();

    const TAnchors Bottom{TAnchorKind::akRight, TAnchorKind::akBottom};
    B1 = TZOLButton::Create(this);
    B1->SetName(u"B1");
    B1->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbOK));
    // B1 ends at 230 + 88 = 318, B2 starts 6 further on at 324 and ends at 412, which leaves a
    // margin of 8 in the client width of 420.
    B1->SetBoundsRect(Scaled(Bounds(230, 217, 88, 25)));
    B1->SetAnchors(Bottom);
    B1->SetDefault(true);
    B1->SetModalResult(mrOk);
    B1->SetParent(this);
    B2 = TZOLButton::Create(this);
    B2->SetName(u"B2");
    B2->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel));
    B2->SetBoundsRect(Scaled(Bounds(324, 217, 88, 25)));
    B2->SetAnchors(Bottom);
    B2->SetCancel(true);
    B2->SetModalResult(mrCancel);
    B2->SetParent(this);
}

void TOVIXPlaylistPreimageDialog::CreateSortControls()
{
    const Integer Dpi = CurrentPPI();
    cbSortTemplate = TZOLCheckBox::Create(this);
    cbSortTemplate->SetName(u"cbSortTemplate");
    cbSortTemplate->SetCaption(u"Sort by template:");
    cbSortTemplate->SetBoundsRect(zoScaleRectByDpi(Bounds(8, 118, 404, 21), Dpi));
    cbSortTemplate->OnClick = TNotifyEvent(this, &TOVIXPlaylistPreimageDialog::cbSortTemplateClick);
    cbSortTemplate->SetParent(this);
    edSortTemplate = TZOLEdit::Create(this);
    edSortTemplate->SetName(u"edSortTemplate");
    // Indented to 24 against 8 for the check box, to show that the edit depends on it; 24 + 388 =
    // 412 keeps the right edge of the other controls.
    edSortTemplate->SetBoundsRect(zoScaleRectByDpi(Bounds(24, 142, 388, 23), Dpi));
    edSortTemplate->Buttons()->Add(u"...")->OnClick =
        TNotifyEvent(this, &TOVIXPlaylistPreimageDialog::edSortTemplateButtonClick);
    edSortTemplate->SetParent(this);
    L2 = TZOLLabel::Create(this);
    L2->SetName(u"L2");
    // The box keeps its size and the text wraps inside it, so a long translation can't run into
    // the buttons below.
    L2->SetAutoSize(false);
    L2->Style()->SetWordWrap(true);
    L2->SetBoundsRect(zoScaleRectByDpi(Bounds(24, 170, 388, 36), Dpi));
    L2->SetParent(this);
}

void TOVIXPlaylistPreimageDialog::Localize()
{
    inherited::Localize();
    // The key is L1 although the label is L2: the text is the same entry that the folders dialog
    // shows under its template edit. The check covers a call made before the label exists.
    if (L2) L2->SetCaption(::LangGet(u"OptionsFrameSort", u"L1", L2->Caption()));
}

void TOVIXPlaylistPreimageDialog::Load(TOVIXPlaylistBasedPreimage* APreimage)
{
    edFileURI->SetText(APreimage->URI);
    CB1->SetChecked(APreimage->AutoSyncOnStartup);
    CB2->SetChecked(APreimage->AutoSyncOnChanges());
    edSortTemplate->SetText(APreimage->SortingTemplate);
    // The box is derived from the template, since an empty string is what Apply stores for an
    // unticked box.
    cbSortTemplate->SetChecked(!APreimage->SortingTemplate.empty());
    // Called directly, so that the enabled states are right when the form appears, whether or not
    // the setters raised events. An empty URI thus starts with OK disabled.
    cbSortTemplateClick(cbSortTemplate);
    edFileURIChange(edFileURI);
}

void TOVIXPlaylistPreimageDialog::Apply(TOVIXPlaylistBasedPreimage* APreimage)
{
    // Compared before URI is overwritten below; done afterwards, the two would be equal and a new
    // source would go unnoticed.
    const bool SourceChanged = APreimage->URI != edFileURI->Text();
    APreimage->AutoSyncOnStartup = CB1->Checked();
    // Disabling CB2 does not untick it, so its tick is stored as it stands for a URL too.
    APreimage->SetAutoSyncOnChanges(CB2->Checked());
    APreimage->SortingTemplate = cbSortTemplate->Checked() ? edSortTemplate->Text() : UnicodeString();
    APreimage->URI = edFileURI->Text();
    // The watcher follows the new source.
    if (SourceChanged) APreimage->StorageChanged(APreimage->Storage());
}

void TOVIXPlaylistPreimageDialog::edFileURIChange(TObject*)
{
    // Watching for changes is offered only for a file, so a URL disables CB2. OK needs some text,
    // but whether the file exists is not checked here.
    CB2->SetEnabled(!zoIsUrlFileName(edFileURI->Text()));
    B1->SetEnabled(!edFileURI->Text().empty());
}

void TOVIXPlaylistPreimageDialog::edFileURIButtonClick(TObject*)
{
    // Set on each click, so the filter reflects the formats known at that moment.
    fdFilename->SetFilter(
        FileManager()->KnownFormats()->GetFilter(TOVIXFileManagerKnownFormats::PlaylistKinds, true));
    // A URL is no file name to start the dialog from, so it is not passed on.
    if (!zoIsUrlFileName(edFileURI->Text())) fdFilename->SetFileName(edFileURI->Text());
    // Canceling the file dialog leaves the current text as it was.
    if (fdFilename->Execute(false, Handle())) edFileURI->SetText(fdFilename->FileName());
}

void TOVIXPlaylistPreimageDialog::cbSortTemplateClick(TObject*)
{
    // The template's text survives unticking and is dropped only when Apply runs.
    edSortTemplate->SetEnabled(cbSortTemplate->Checked());
}

void TOVIXPlaylistPreimageDialog::edSortTemplateButtonClick(TObject*)
{
    FileInfoFormatterLegend()->PopupAtCursor(edSortTemplate, PlaylistItemFormatStringFactory());
}

// Takes the first dropped file as the new source if its extension is among the known playlist
// formats. The others are ignored: a song dropped ahead of a playlist changes nothing.
void TOVIXPlaylistPreimageDialog::DropTargetDrop(TZOLDropTarget* Sender, TShiftState, const TPoint&,
                                                 TZOLDropAction)
{
    TZOLStringList* Files = nullptr;
    if (!Sender->GetFiles(Files)) return;
    // GetFiles hands over a list that this method must free, and the owner covers each return from
    // here on. It also keeps First valid, which refers to a string inside the list.
    const std::unique_ptr<TZOLStringList> Owner(Files);
    if (Files->Count() == 0) return;
    const UnicodeString& First = Files->GetString(0);
    const UnicodeString Playlists =
        FileManager()->KnownFormats()->GetExtensions(TOVIXFileManagerKnownFormats::PlaylistKinds);
    if (zoIsOurFile(Playlists, zoExtractFileExt(First))) edFileURI->SetText(First);
}
