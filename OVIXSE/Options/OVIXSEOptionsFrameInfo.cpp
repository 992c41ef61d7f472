/*
 * Builds the skin information page in code and moves data between its controls and the skin held
 * by the manager. The constructor creates the controls and fills the two lists; ConfigLoad copies
 * the skin's details and manifest into the controls, and ConfigSave copies them back. The preview
 * lives in a small control of its own that copies the bitmap it is given, and each change of
 * picture is followed by an update of the Save button. List entries carry enum values as data, so
 * their texts are never parsed back.
 */
#include "OVIXSEOptionsFrameInfo.h"

#include "OVIXSE.Dialogs.Data.h"
#include "OVIXSEMain.h"

#include "VOZ.Manager.h"
#include "VOZ.Skins.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.CheckComboBox.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Memo.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Format.h"
#include "UI.Actions.h"

RTL_REGISTER_CLASS(TOVIXSEPreviewImage);
RTL_REGISTER_CLASS(TOVIXSESkinInfoForm);

namespace {

constexpr const char16_t* SPreviewFilter = u"Bitmap Image (*.bmp)|*.bmp;";

// Parallel to CompatibilityVersions: FillLists pairs the two by index and takes its loop count
// from this array, so a new mode needs its version at the same position there.
constexpr TVOZCompatibilityMode CompatibilityModes[] = {TVOZCompatibilityMode::cmv300, TVOZCompatibilityMode::cmv350,
                                                        TVOZCompatibilityMode::cmv400, TVOZCompatibilityMode::cmv450,
                                                        TVOZCompatibilityMode::cmv500};
// Major version times 100 plus minor: 350 splits into 3 and 50 and is listed as "OVIX v3.50".
constexpr Integer CompatibilityVersions[] = {300, 350, 400, 450, 500};

// Reads the enum value that FillLists stored in the item's Data, so callers need not derive the
// factor from the position in the list. AIndex must be an existing item.
TVOZScalingFactor FactorOfItem(TZOLCheckComboBox* ABox, Integer AIndex)
{
    return TVOZScalingFactor(ABox->Items()->Items(AIndex)->Data);
}

} // namespace

// ---- TOVIXSEPreviewImage ----

TOVIXSEPreviewImage::TOVIXSEPreviewImage(TComponent* AOwner)
    : TZOLGraphicControl(AOwner), FPicture(TZOLBitmap::Create())
{}

// Defined here because the header just forward-declares TZOLBitmap, and unique_ptr needs the
// complete type to delete it.
TOVIXSEPreviewImage::~TOVIXSEPreviewImage() = default;

bool TOVIXSEPreviewImage::IsEmpty() const
{
    return FPicture->GetEmpty();
}

// The picture object stays the same and its content is replaced, so a pointer from Picture()
// remains valid and the caller keeps its own bitmap. Null shrinks the picture to 0 by 0, after
// which Paint draws nothing.
void TOVIXSEPreviewImage::SetPicture(TZOLBitmap* ABitmap)
{
    if (ABitmap)
        FPicture->Assign(ABitmap);
    else
        FPicture->SetSize(0, 0);
    Invalidate();
}

void TOVIXSEPreviewImage::Paint()
{
    if (IsEmpty()) return;
    const std::unique_ptr<TZOLImage> Image(TZOLImage::Create());
    Image->Assign(FPicture.get());
    Image->Draw(Canvas(), ClientRect(), TZOLFitMode::afmProportionalStretch);
}

// ---- TOVIXSESkinInfoForm ----

TOVIXSESkinInfoForm::TOVIXSESkinInfoForm(TComponent* AOwner) : TOVIXOptionsDialogCustomFrameWindow(AOwner)
{
    SetName(u"OVIXSESkinInfoForm");
    SetCaption(u"Skin");
    const TNotifyEvent Change = ChangeHandler();

    GB1 = NewGroup(nullptr, u"GB1", u"Details", 210);
    pnlFrame = NewControl<TZOLContainer>(GB1, u"pnlFrame", TAlign::alRight);
    // The preview's width plus its margin of 8 on both sides: 120 + 16 = 136 before scaling.
    pnlFrame->SetWidth(Scaled(PreviewSize.cx + 16));
    pnlFrame->SetBorders({});
    imPreview = NewControl<TOVIXSEPreviewImage>(pnlFrame, u"imPreview");
    imPreview->SetHeight(Scaled(PreviewSize.cy));
    imPreview->Margins()->SetAll(Scaled(8));
    imPreview->SetAlignWithMargins(true);
    bOpen = NewControl<TZOLButton>(pnlFrame, u"bOpen");
    bOpen->SetCaption(u"Open...");
    bOpen->OnClick = TNotifyEvent(this, &TOVIXSESkinInfoForm::OpenClick);
    bSave = NewControl<TZOLButton>(pnlFrame, u"bSave");
    bSave->SetCaption(u"Save...");
    bSave->OnClick = TNotifyEvent(this, &TOVIXSESkinInfoForm::SaveClick);
    for (TZOLButton* Button : {bOpen, bSave}) {
        Button->Margins()->SetLeft(Scaled(8));
        Button->Margins()->SetRight(Scaled(8));
        Button->SetAlignWithMargins(true);
    }
    // The shared image list may not exist; the buttons then show their captions alone. The indices
    // 0 and 1 below depend on the order of the images in ilActionImages.
    if (dmSkinEditorData) {
        bOpen->SetImages(dmSkinEditorData->ilActionImages);
        bOpen->SetImageIndex(0);
        bSave->SetImages(dmSkinEditorData->ilActionImages);
        bSave->SetImageIndex(1);
    }
    auto* Texts = NewControl<TZOLContainer>(GB1, u"pnlTexts", TAlign::alClient);
    Texts->SetBorders({});
    lbSkinName = NewControl<TZOLLabel>(Texts, u"lbSkinName");
    lbSkinName->SetCaption(u"Name:");
    edSkinName = NewControl<TZOLEdit>(Texts, u"edSkinName");
    lbAuthorName = NewControl<TZOLLabel>(Texts, u"lbAuthorName");
    lbAuthorName->SetCaption(u"Author:");
    edAuthorName = NewControl<TZOLEdit>(Texts, u"edAuthorName");
    lbDetails = NewControl<TZOLLabel>(Texts, u"lbDetails");
    lbDetails->SetCaption(u"Description:");
    edSkinDetails = NewControl<TZOLMemo>(Texts, u"edSkinDetails", TAlign::alClient);
    edSkinDetails->SetWordWrap(true);
    for (TZOLEdit* Edit : {edSkinName, edAuthorName})
        Edit->OnChange = Change;
    edSkinDetails->SetOnChange(Change);

    GB4 = NewGroup(nullptr, u"GB4", u"Coloration", 48);
    CB1 = NewControl<TZOLCheckBox>(GB4, u"CB1");
    CB1->SetCaption(u"Allow coloration");
    CB1->OnClick = Change;

    GB3 = NewGroup(nullptr, u"GB3", u"Supported scale factors", 100);
    GB3->CheckBox()->SetVisible(true);
    // Clearing the group's check box disables the controls inside it; ScaleFactors then returns an
    // empty set, whatever items are still checked in the list.
    GB3->CheckBox()->SetAction(TZOLGroupBoxCheckBoxAction::cbaToggleChildrenEnableState);
    GB3->OnCheckBoxStateChanged = Change;
    ccbSupportedScaleFactors = NewControl<TZOLCheckComboBox>(GB3, u"ccbSupportedScaleFactors");
    ccbSupportedScaleFactors->OnGetDisplayItemName =
        TZOLComboBoxGetDisplayItemTextEvent(this, &TOVIXSESkinInfoForm::ScaleFactorName);
    ccbSupportedScaleFactors->OnChange = Change;
    CB2 = NewControl<TZOLCheckBox>(GB3, u"CB2");
    CB2->SetCaption(u"Adjust automatically for unsupported scale factors");
    CB3 = NewControl<TZOLCheckBox>(GB3, u"CB3");
    CB3->SetCaption(u"Adjust automatically for scale factors in between");
    for (TZOLCheckBox* Box : {CB2, CB3})
        Box->OnClick = Change;

    GB2 = NewGroup(nullptr, u"GB2", u"Compatibility mode", 76);
    cbCompatibilityMode = NewControl<TZOLComboBox>(GB2, u"cbCompatibilityMode");
    cbCompatibilityMode->SetMode(TZOLComboBoxMode::cbmList);
    cbCompatibilityMode->OnSelect = Change;
    L2 = NewControl<TZOLValidationLabel>(GB2, u"L2");
    L2->SetIcon(TZOLValidationLabelIcon::vliInformation);
    L2->SetCaption(u"What does the compatibility mode change?");
    L2->SetCursor(crHandPoint);
    L2->OnClick = TNotifyEvent(this, &TOVIXSESkinInfoForm::CompatibilityHelpClick);

    // One dialog serves both Open and Save, so the two share the filter and the list of recent
    // files.
    FileDialog = TZOLFileDialog::Create(this);
    FileDialog->SetName(u"FileDialog");
    FileDialog->SetFilter(SPreviewFilter);
    FileDialog->SetMRUId(u"SkinDetails");
    FillLists();
}

// Appends without clearing, so a second call would double the entries. The constructor calls it
// last, when both combo boxes exist.
void TOVIXSESkinInfoForm::FillLists()
{
    for (size_t I = 0; I < std::size(CompatibilityModes); ++I) {
        const Integer Version = CompatibilityVersions[I];
        // Padded to two digits: 300 % 100 = 0 becomes "00", and the entry reads v3.00.
        const UnicodeString Minor = Format(u"%.2d", {Version % 100});
        // The mode travels as the entry's object: ConfigLoad finds the entry by it and ConfigSave
        // converts it back, so the text can change without affecting either.
        cbCompatibilityMode->AddItem(u"OVIX " + Format(u"v%d.%s", {Version / 100, Minor}),
                                     zoTagToObject(NativeUInt(CompatibilityModes[I])));
    }
    // Counts through the enum's numeric values, which therefore have to be consecutive from sf100
    // to sf500. Each value goes into Data for FactorOfItem and ScaleFactors.
    for (Integer Factor = Integer(TVOZScalingFactor::sf100); Factor <= Integer(TVOZScalingFactor::sf500); ++Factor)
        ccbSupportedScaleFactors->Items()
            ->Add(Format(u"%d%%", {voScalingFactorPercent(TVOZScalingFactor(Factor))}), false)
            ->Data = Factor;
}

void TOVIXSESkinInfoForm::Localize()
{
    inherited::Localize();
    FileDialog->SetFilter(SPreviewFilter);
}

// Supplies the longer display text with the dpi added; the item's own text has just the
// percentage. For 150% that is "150% / 144 dpi".
void TOVIXSESkinInfoForm::ScaleFactorName(TObject*, Integer AIndex, UnicodeString& AText)
{
    const TVOZScalingFactor Factor = FactorOfItem(ccbSupportedScaleFactors, AIndex);
    AText = Format(u"%d%% / %d dpi", {voScalingFactorPercent(Factor), voScalingFactorDPI(Factor)});
}

void TOVIXSESkinInfoForm::ConfigLoad()
{
    TVOZManager* Manager = VOZManager();
    const TVOZSkinDetails* Details = Manager->Details();
    edSkinName->SetText(Details->Name());
    edAuthorName->SetText(Details->Author());
    edSkinDetails->SetText(Details->Description());
    imPreview->SetPicture(Details->Preview());
    const TVOZSkinManifest* Manifest = Manager->Manifest();
    CB1->SetChecked(Manifest->AllowColoration());
    CB2->SetChecked(Manifest->AutoAdjustForUnsupportedScaleFactors());
    CB3->SetChecked(Manifest->AutoAdjustForInBetweenScaleFactors());
    // A mode missing from the list gives a negative index, and the first entry is selected
    // instead.
    const Integer Mode = cbCompatibilityMode->IndexOfObject(zoTagToObject(NativeUInt(Manifest->CompatibilityMode())));
    cbCompatibilityMode->SetItemIndex(Mode >= 0 ? Mode : 0);
    LoadScaleFactors(Manifest->SupportedScaleFactors());
    UpdateSaveButton();
}

// Counterpart of ScaleFactors: an empty set is shown as an unchecked group. Items outside the set
// are unchecked explicitly, so nothing remains from an earlier load.
void TOVIXSESkinInfoForm::LoadScaleFactors(TVOZScalingFactors AFactors)
{
    GB3->CheckBox()->SetChecked(!AFactors.IsEmpty());
    TZOLCheckComboBoxItems* Items = ccbSupportedScaleFactors->Items();
    for (Integer I = 0; I < Items->Count(); ++I)
        Items->Items(I)->SetChecked(AFactors.Contains(FactorOfItem(ccbSupportedScaleFactors, I)));
}

TVOZScalingFactors TOVIXSESkinInfoForm::ScaleFactors() const
{
    TVOZScalingFactors Result;
    if (!GB3->CheckBox()->Checked()) return Result;
    ccbSupportedScaleFactors->Items()->EnumChecked([&](TZOLCheckComboBoxItem* AItem) {
        // Data is a plain number; values of 16 and above are left out before the cast to the enum.
        if (AItem->Data < 16) Result.Include(TVOZScalingFactor(AItem->Data));
    });
    return Result;
}

void TOVIXSESkinInfoForm::ConfigSave()
{
    TVOZManager* Manager = VOZManager();
    TVOZSkinDetails* Details = Manager->Details();
    Details->SetDescription(edSkinDetails->Text());
    Details->SetName(edSkinName->Text());
    Details->SetAuthor(edAuthorName->Text());
    // Copies the content into the skin's own bitmap; the control keeps its picture.
    Details->Preview()->Assign(imPreview->Picture());
    TVOZSkinManifest* Manifest = Manager->Manifest();
    Manifest->SetAllowColoration(CB1->Checked());
    const TVOZScalingFactors Factors = ScaleFactors();
    Manifest->SetSupportedScaleFactors(Factors);
    // Without any listed factor both adjustments are saved as on, even if CB2 or CB3 is cleared.
    // With factors listed, the check boxes decide.
    Manifest->SetAutoAdjustForUnsupportedScaleFactors(Factors.IsEmpty() || CB2->Checked());
    Manifest->SetAutoAdjustForInBetweenScaleFactors(Factors.IsEmpty() || CB3->Checked());
    // With nothing selected there is no object to convert, and the manifest keeps its mode.
    if (cbCompatibilityMode->HasSelection())
        Manifest->SetCompatibilityMode(
            TVOZCompatibilityMode(zoObjectToTag(cbCompatibilityMode->GetSelectedObject())));
}

// Works on a temporary image and touches the control after decoding has succeeded, so a failed
// load leaves the old preview, the Save button and the modified state as they were.
bool TOVIXSESkinInfoForm::LoadPreview(const UnicodeString& AFileName)
{
    const std::unique_ptr<TZOLImage> Image(TZOLImage::Create());
    try {
        Image->LoadFromFile(AFileName);
    } catch (const Exception&) {
        return false;
    }
    // A file that loads without an error but yields no picture counts as a failure too.
    if (Image->IsEmpty()) return false;
    Image->Resize(PreviewSize.cx, PreviewSize.cy);
    const std::unique_ptr<TZOLBitmap> Bitmap(Image->ToBitmap(TAlphaFormat::afPremultiplied));
    imPreview->SetPicture(Bitmap.get());
    UpdateSaveButton();
    Modified();
    return true;
}

bool TOVIXSESkinInfoForm::SavePreview(const UnicodeString& AFileName)
{
    if (imPreview->IsEmpty()) return false;
    // "logo" becomes "logo.bmp", and the temporary file is then "logo.bmp.tmp" in the same folder,
    // which keeps the final replace within one volume.
    const UnicodeString Target = zoExtractFileExt(AFileName).empty() ? AFileName + u".bmp" : AFileName;
    const UnicodeString Temporary = Target + u".tmp";
    try {
        // The bitmap is encoded in memory first, so an encoding error occurs before anything is
        // written to disk.
        TMemoryStream Bytes;
        imPreview->Picture()->SaveToStream(&Bytes);
        // Writing left the position at the end; rewind so that the file receives the data from its
        // first byte.
        Bytes.SetPosition(0);
        if (!StreamSaveToFile(&Bytes, Temporary)) return false;
    } catch (const Exception&) {
        (void)zoDeleteFile(Temporary);
        return false;
    }
    // An existing target stays untouched up to this point and is replaced by a completely written
    // file.
    if (zoReplaceFile(Temporary, Target)) return true;
    (void)zoDeleteFile(Temporary);
    return false;
}

// Has to follow each change of the picture: ConfigLoad and LoadPreview both call it after
// SetPicture.
void TOVIXSESkinInfoForm::UpdateSaveButton()
{
    bSave->SetEnabled(!imPreview->IsEmpty());
}

void TOVIXSESkinInfoForm::OpenClick(TObject*)
{
    if (FileDialog->Execute(false, Handle())) (void)LoadPreview(FileDialog->FileName());
}

void TOVIXSESkinInfoForm::SaveClick(TObject*)
{
    if (FileDialog->Execute(true, Handle())) (void)SavePreview(FileDialog->FileName());
}

// Runs the main form's own help action; without a main form the click does nothing.
void TOVIXSESkinInfoForm::CompatibilityHelpClick(TObject*)
{
    if (TOVIXSEMainForm* Main = TOVIXSEMainForm::Instance()) (void)Main->acHelpCompatibilityMode->Execute();
}
