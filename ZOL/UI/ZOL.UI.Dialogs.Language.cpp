/*
 * Shows a small modal form with a sorted combo box of languages and an OK button, then loads the
 * chosen language file. The base class builds the controls, adds the entries that EnumLanguages
 * reports and selects a default; the descendant supplies the entries from a list of files. An
 * entry's Data holds its index in that list, which ties the sorted combo box back to the file.
 */
#include "ZOL.UI.Dialogs.Language.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ImageComboBox.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.Utils.FileSystem.h"

#include "ZOL.Graphics.Images.h"

#include "RTL.Locale.h"
#include "RTL.Strings.h"

#include <memory>

RTL_REGISTER_CLASS(TZOLCustomLanguageDialog);
RTL_REGISTER_CLASS(TZOLLanguageDialog);

namespace {

constexpr Integer EnglishLangId = 1033;

} // namespace

// ---- TZOLCustomLanguageDialog ----

void TZOLCustomLanguageDialog::AfterCreate()
{
    inherited::AfterCreate();
    const Integer Dpi = CurrentPPI();
    SetCaption(u"Select Language");
    SetPosition(TPosition::poScreenCenter);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons({});
    SetStayOnTop(true);
    SetDoubleBuffered(true);
    SetClientWidth(zoScaleByDpi(220, Dpi));
    SetClientHeight(zoScaleByDpi(75, Dpi));
    // Taken after the client size is set, so the limits include the frame. Equal minimum and
    // maximum widths fix the width.
    Constraints()->SetMinHeight(Height());
    Constraints()->SetMinWidth(Width());
    Constraints()->SetMaxWidth(Width());

    FButtonOK = TZOLButton::Create(this);
    FButtonOK->SetAlign(TAlign::alBottom);
    FButtonOK->Margins()->SetLeft(60);
    FButtonOK->Margins()->SetTop(0);
    FButtonOK->Margins()->SetRight(60);
    FButtonOK->Margins()->SetBottom(8);
    FButtonOK->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbOK));
    FButtonOK->SetModalResult(mrOk);
    FButtonOK->SetDefault(true);
    FButtonOK->SetParent(this);

    FImages = TZOLImageList::Create(this);
    FImages->SetSize(16, 16);
    FComboBox = TZOLImageComboBox::Create(this);
    FComboBox->SetAlign(TAlign::alTop);
    FComboBox->Margins()->SetAll(8);
    FComboBox->SetImages(FImages);
    FComboBox->SetParent(this);
}

void TZOLCustomLanguageDialog::AfterConstruction()
{
    inherited::AfterConstruction();
    // Needs the combo box and image list from AfterCreate. The default is selected afterwards, as
    // it searches the finished list.
    EnumLanguages([this](TZOLIniFile* AIni, Integer AIndex) { AddLanguage(AIni, AIndex); });
    SelectDefault();
}

void TZOLCustomLanguageDialog::DoShow()
{
    inherited::DoShow();
    if (FComboBox->CanFocus()) SetActiveControl(FComboBox);
}

void TZOLCustomLanguageDialog::AddLanguage(TZOLIniFile* AIni, Integer AIndex)
{
    TZOLLocalizationInfo Info;
    const std::unique_ptr<TZOLImage> Icon(TZOLImage::Create());
    LangGetInfo(AIni, Info, Icon.get());
    // Stays -1 for a language without an icon.
    Integer ImageIndex = -1;
    if (!Icon->IsEmpty()) {
        Icon->Resize(FImages->Width(), FImages->Height());
        const std::unique_ptr<TBitmap> Bitmap(Icon->ToBitmap(TAlphaFormat::afPremultiplied));
        ImageIndex = FImages->Add(Bitmap.get(), nullptr);
    }
    // Before the first item from the end whose name is greater, so that the names stay sorted.
    TZOLImageComboBoxItems* Items = FComboBox->Items();
    Integer Position = Items->Count();
    // Adding "German" to English, French, Italian starts at 3, passes Italian and stops at 2. An
    // equal name stops the search too, so the newer entry goes after it.
    while (Position > 0 && CompareText(Items->Items(Position - 1)->Text(), Info.Name) > 0)
        --Position;
    auto* Item = static_cast<TZOLImageComboBoxItem*>(Items->Insert(Position));
    Item->SetText(Info.Name);
    Item->SetImageIndex(ImageIndex);
    Item->SetTag(Info.LangID);
    // The source index, not the position in the box, which sorting changes; Execute uses it to
    // find the file.
    Item->Data = AIndex;
}

void TZOLCustomLanguageDialog::SelectDefault()
{
    TZOLImageComboBoxItems* Items = FComboBox->Items();
    const auto Find = [Items](Integer ALangId) {
        for (Integer I = 0; I < Items->Count(); ++I)
            if (Items->Items(I)->Tag() == ALangId) return I;
        return Integer(-1);
    };
    // The user's interface language comes first, then English, then the first entry; an empty list
    // leaves -1. If two entries share a language ID, the upper one wins.
    Integer Index = Find(GetUserDefaultUILanguage());
    if (Index < 0) Index = Find(EnglishLangId);
    if (Index < 0 && Items->Count() > 0) Index = 0;
    FComboBox->SetItemIndex(Index);
}

// ---- TZOLLanguageDialog ----

TZOLLanguageDialog::TZOLLanguageDialog(HWND AOwner)
    : TZOLCustomLanguageDialog(AOwner), FFileNames(TZOLStringList::Create())
{
    // Filled in the constructor because AfterConstruction already enumerates it.
    LangEnumFiles(FFileNames);
}

TZOLLanguageDialog::~TZOLLanguageDialog()
{
    delete FFileNames;
}

void TZOLLanguageDialog::EnumLanguages(const TLanguageProc& AProc)
{
    for (Integer I = 0; I < FFileNames->Count(); ++I) {
        // Each file object is freed after its callback, so AProc must not keep the pointer.
        const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create(FFileNames->GetString(I)));
        AProc(Ini.get(), I);
    }
}

void TZOLLanguageDialog::Execute(HWND AOwnerWindow)
{
    const std::unique_ptr<TZOLLanguageDialog> Dialog(TZOLLanguageDialog::Create(AOwnerWindow));
    (void)Dialog->ShowModal();
    // The modal result is ignored: the selected entry is loaded however the dialog closed.
    TZOLImageComboBox* Combo = Dialog->ComboBox();
    // Without any language the index is -1 and the current language stays.
    if (Combo->ItemIndex() < 0 || Combo->ItemIndex() >= Combo->Items()->Count()) return;
    const Integer File = Integer(Combo->Items()->Items(Combo->ItemIndex())->Data);
    LangFile()->LoadFromFile(zoExtractFileName(Dialog->FileNames()->GetString(File)));
}
