/*
 * Builds the editor's small shared dialogs in code. The open and save paths both end in one file
 * dialog routine, and the texture functions put loading or saving an image behind it. The error
 * dialog creates its controls once, in AfterCreate, while its colour and icon hooks can run again
 * at other times and so check for controls that are not there yet. ShowError creates that dialog,
 * fills it, runs it modally and destroys it. Layout sizes are written for 96 DPI and scaled by the
 * form's own PPI.
 */
#include "OVIXSE.Dialogs.h"

#include "VOZ.Skins.Projects.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ImageBox.h"
#include "ZOL.UI.Controls.Memo.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Dialogs.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.FileSystem.h"

#include "UI.Application.h"
#include "UI.Input.h"

#include "Graphics.Bitmap.h"

#include "RTL.Resources.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXErrorDialog);

namespace {

constexpr const char16_t* STextureFilter = u"All Textures (*.bmp;*.png;*.jpg;*.gif)|*.bmp;*.png;*.jpg;*.gif;";
constexpr const char16_t* SSaveTextureFilter =
    u"Portable Network Graphics (*.png)|*.png;|Bitmaps (*.bmp;)|*.bmp;";

// Layout at 96 DPI.
constexpr Integer IconSize = 32;
constexpr Integer Gap = 8;
constexpr Integer ButtonWidth = 96;
constexpr Integer ButtonHeight = 25;
constexpr TSize ClientSize{480, 240};

} // namespace

// ---- File dialogs ----

bool ShowFileDialog(const UnicodeString& AFilter, const UnicodeString& AKey, bool ASave,
                    UnicodeString& AFileName, TComponent* AOwner)
{
    // The unique_ptr frees the dialog on each way out, so AOwner never gathers used dialogs.
    const std::unique_ptr<TZOLFileDialog> Dialog(TZOLFileDialog::Create(AOwner));
    Dialog->SetFilter(AFilter);
    Dialog->SetMRUId(AKey);
    Dialog->SetFileName(AFileName);
    // The options are read, extended and written back, so the flags the dialog already has stay
    // set.
    TZOLFileDialogOptions Options = Dialog->Options();
    Options.Include(TZOLFileDialogOption::ofFileMustExist);
    Dialog->SetOptions(Options);
    auto* Window = dynamic_cast<TWinControl*>(AOwner);
    // The owner may be null, no window at all, or a control whose window does not exist yet.
    // HandleAllocated is asked first because reading Handle could create the window; in all these
    // cases the dialog runs with a null parent. On cancel AFileName keeps the caller's value.
    if (!Dialog->Execute(ASave, Window && Window->HandleAllocated() ? Window->Handle() : nullptr))
        return false;
    AFileName = Dialog->FileName();
    return true;
}

bool OpenDialog(const UnicodeString& AFilter, const UnicodeString& AKey, UnicodeString& AFileName,
                TComponent* AOwner)
{
    return ShowFileDialog(AFilter, AKey, false, AFileName, AOwner);
}

bool SaveDialog(const UnicodeString& AFilter, const UnicodeString& AKey, UnicodeString& AFileName,
                TComponent* AOwner)
{
    return ShowFileDialog(AFilter, AKey, true, AFileName, AOwner);
}

UnicodeString GetDefaultProjectFileName()
{
    return u"NewSkin" + TOVIXSEProjectFormat().GetExt();
}

// ---- Textures ----

bool SelectTexture(TZOLSkinImage* AImage, TComponent* AOwner)
{
    UnicodeString FileName;
    // Loading and saving a texture use the same key, so both dialogs share one remembered folder.
    if (!OpenDialog(STextureFilter, SDialogKeySelectImage, FileName, AOwner)) return false;
    AImage->LoadFromFile(FileName);
    return true;
}

bool SaveTexture(TZOLSkinImage* AImage, TComponent* AOwner)
{
    UnicodeString FileName;
    if (!SaveDialog(SSaveTextureFilter, SDialogKeySelectImage, FileName, AOwner)) return false;
    SaveTextureToFile(AImage, FileName);
    return true;
}

void SaveTextureToFile(TZOLSkinImage* AImage, const UnicodeString& AFileName)
{
    TZOLImageFormatClass Format = TZOLImageFormatRepository::GetFormatByExt(zoExtractFileExt(AFileName));
    // The fallback changes only the data written, not the name: an unclaimed extension stays on
    // the file, which then holds PNG data.
    if (!Format) Format = TZOLImageFormat::Of<TZOLImageFormatPNG>();
    AImage->SaveToFile(AFileName, Format);
}

// ---- Glyphs ----

TZOLImageList* CreateGlyphImageList(TComponent* AOwner, const UnicodeString& AName,
                                    const UnicodeString& ASheet)
{
    // AOwner frees the list, so a caller that gives an owner must not delete it.
    TZOLImageList* List = TZOLImageList::Create(AOwner);
    List->SetName(AName);
    List->SetWidth(16);
    List->SetHeight(16);
    List->SetSourceDPI(96);
    // The stream lives only until the return, so the glyphs have to be loaded here and not on
    // first use.
    TResourceStream Stream(ASheet, u"PNG");
    ImageListLoadFromImage(List, &Stream);
    return List;
}

// ---- TOVIXErrorDialog ----

void TOVIXErrorDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetCaption(u"Error");
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetBorderIcons({TBorderIcon::biSystemMenu});
    const Integer Dpi = CurrentPPI();
    const auto Scaled = [Dpi](Integer AValue) { return zoScaleByDpi(AValue, Dpi); };
    // The client size comes before the controls, because the report and the button are placed from
    // ClientWidth and ClientHeight.
    SetClientWidth(Scaled(ClientSize.cx));
    SetClientHeight(Scaled(ClientSize.cy));
    Constraints()->SetMinWidth(Scaled(240));
    Constraints()->SetMinHeight(Scaled(140));

    FIcon = TZOLImageBox::Create(this);
    FIcon->SetName(u"imIcon");
    FIcon->SetFitMode(TZOLFitMode::afmNormal);
    FIcon->SetBounds(Scaled(Gap), Scaled(Gap), Scaled(IconSize), Scaled(IconSize));
    FIcon->SetParent(this);

    // At 96 DPI the report starts at 2 * 8 + 32 = 48 and is 480 - 48 - 8 = 424 wide. Its height is
    // 240 - (3 * 8 + 25) = 191, so it ends at 199 and leaves a gap of 8 above the button, whose
    // top is 240 - 33 = 207.
    const Integer ReportLeft = Scaled(2 * Gap + IconSize);
    FReport = TZOLMemo::Create(this);
    FReport->SetName(u"seReport");
    FReport->SetReadOnly(true);
    FReport->SetBounds(ReportLeft, Scaled(Gap), ClientWidth() - ReportLeft - Scaled(Gap),
                       ClientHeight() - Scaled(3 * Gap + ButtonHeight));
    // Anchored to all four sides, the report takes up the change when the form is resized, while
    // the button below only moves with the bottom right corner.
    FReport->SetAnchors(
        {TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight, TAnchorKind::akBottom});
    FReport->OnKeyDown = TKeyEvent(this, &TOVIXErrorDialog::ReportKeyDown);
    FReport->SetParent(this);

    FOk = TZOLButton::Create(this);
    FOk->SetName(u"btnOk");
    FOk->SetCaption(u"Ok");
    FOk->SetModalResult(mrOk);
    FOk->SetDefault(true);
    FOk->SetBounds(ClientWidth() - Scaled(Gap + ButtonWidth), ClientHeight() - Scaled(Gap + ButtonHeight),
                   Scaled(ButtonWidth), Scaled(ButtonHeight));
    FOk->SetAnchors({TAnchorKind::akRight, TAnchorKind::akBottom});
    FOk->SetParent(this);

    // Both updates are run by hand once the controls exist, since an earlier call would have
    // skipped them.
    UpdateColors();
    UpdateImageLists();
}

void TOVIXErrorDialog::DoShow()
{
    inherited::DoShow();
    // Focus goes to the report, so its text can be scrolled and copied at once. This is why
    // ReportKeyDown has to handle Enter and Escape itself. CanFocus is asked first because a
    // control that cannot take the focus must not become the active one.
    if (FReport->CanFocus()) SetActiveControl(FReport);
    MessageBeep(MB_ICONHAND);
}

void TOVIXErrorDialog::UpdateColors()
{
    inherited::UpdateColors();
    if (FReport) FReport->Style()->ColorContent()->SetAsColor(Color());
}

void TOVIXErrorDialog::UpdateImageLists()
{
    inherited::UpdateImageLists();
    if (!FIcon) return;
    // Without a stock icon the method leaves before the delete, so a picture set earlier stays in
    // use.
    const std::unique_ptr<TZOLDib> Picture(StockIconToDib(nullptr, TMsgDlgType::mtError));
    if (!Picture) return;
    // A repeated call replaces the list. The old one is deleted here, as it would otherwise stay
    // with the form until the form is destroyed.
    delete FIconImages;
    FIconImages = TZOLImageList::Create(this);
    FIconImages->SetSize(Picture->Width(), Picture->Height());
    const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Picture->AssignTo(Bitmap.get());
    Bitmap->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    ImageListAddBitmap(FIconImages, Bitmap.get());
    // The picture class must be set before Picture is read: the static_cast below is unchecked and
    // relies on it.
    FIcon->SetPictureClass(TZOLImagePictureClass(TZOLImagePictureImageList::StaticClass()));
    auto* IconPicture = static_cast<TZOLImagePictureImageList*>(FIcon->Picture());
    IconPicture->SetImages(FIconImages);
    IconPicture->SetImageIndex(0);
}

void TOVIXErrorDialog::ReportKeyDown(TObject*, Word& AKey, TShiftState)
{
    if (AKey != VK_RETURN && AKey != VK_ESCAPE) return;
    // Setting a modal result ends ShowModal. Clearing the key afterwards keeps it from being
    // handled a second time.
    SetModalResult(AKey == VK_RETURN ? mrOk : mrCancel);
    AKey = 0;
}

// ---- ShowError ----

void ShowError(const UnicodeString& AText, TComponent* AOwner)
{
    // ApplicationAssigned is asked first, so an error can also be shown while there is no
    // application object or no main form; the caption is then "Error".
    TCustomForm* Main = ApplicationAssigned() ? Application()->MainForm() : nullptr;
    ShowError(AText, Main ? Main->Caption() : UnicodeString(u"Error"), AOwner);
}

void ShowError(const UnicodeString& AText, const UnicodeString& ACaption, TComponent* AOwner)
{
    const std::unique_ptr<TOVIXErrorDialog> Dialog(TOVIXErrorDialog::Create(AOwner));
    Dialog->SetCaption(ACaption);
    Dialog->seReport()->SetText(AText);
    Dialog->ShowModal();
}

// ---- Dialogs built in code ----

TZOLContainer* CreateDialogButtonBar(TWinControl* AForm, std::initializer_list<TOVIXSEDialogButton> AButtons)
{
    const Integer Dpi = AForm->CurrentPPI();
    auto* Bar = TZOLContainer::Create(AForm);
    Bar->SetBorders({});
    Bar->SetHeight(zoScaleByDpi(25, Dpi));
    Bar->Margins()->SetTop(8);
    Bar->SetAlign(TAlign::alBottom);
    Bar->SetParent(AForm);
    // The buttons are added in list order and each is aligned right, so the order of AButtons
    // decides the layout. With OK first and Cancel second, OK stands at the right edge and Cancel
    // to its left.
    for (const TOVIXSEDialogButton& Item : AButtons) {
        TZOLButton* Button = TZOLButton::Create(AForm);
        Button->SetName(Item.Name);
        Button->SetCaption(Item.Caption);
        Button->SetWidth(zoScaleByDpi(80, Dpi));
        Button->Margins()->SetLeft(6);
        Button->SetModalResult(Item.Result);
        Button->SetAlign(TAlign::alRight);
        Button->SetParent(Bar);
        // Button is a reference member, so this sets the caller's own pointer even though Item is
        // const. The variable behind it must still exist at this point; the form owns the button.
        Item.Button = Button;
    }
    return Bar;
}
