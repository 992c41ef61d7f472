#pragma once

// The small helpers that the project manager and the editor's dialogs share: file dialogs that remember
// their folder per purpose, picking and saving a texture picture, the default name of a new project, and
// the modal error dialog that shows a report text (load errors, binding problems). GUI thread only.

#include "ZOL.UI.Dialogs.Base.h"

class TZOLButton;
class TZOLContainer;
class TZOLImageBox;
class TZOLImageList;
class TZOLMemo;
class TZOLSkinImage;

// The dialog keys: each remembers the last folder of its dialogs.
inline constexpr const char16_t* SDialogKeyLoadSave = u"LoadSave";
inline constexpr const char16_t* SDialogKeyBuildAs = u"BuildAs";
inline constexpr const char16_t* SDialogKeyImportExport = u"ImportExport";
inline constexpr const char16_t* SDialogKeySelectImage = u"SelectImage";

// ---- File dialogs ----

// An open or save dialog with the filter, the dialog key and AFileName proposed, files that must exist;
// on OK AFileName is the chosen file and the answer is true.
bool ShowFileDialog(const UnicodeString& AFilter, const UnicodeString& AKey, bool ASave,
                    UnicodeString& AFileName, TComponent* AOwner = nullptr);
bool OpenDialog(const UnicodeString& AFilter, const UnicodeString& AKey, UnicodeString& AFileName,
                TComponent* AOwner = nullptr);
bool SaveDialog(const UnicodeString& AFilter, const UnicodeString& AKey, UnicodeString& AFileName,
                TComponent* AOwner = nullptr);

// "NewSkin.jux6proj".
[[nodiscard]] UnicodeString GetDefaultProjectFileName();

// ---- Textures ----

// Loads the skin image from a picture the user chooses; false when none was chosen.
bool SelectTexture(TZOLSkinImage* AImage, TComponent* AOwner = nullptr);
// Saves the image under a name the user chooses; false when none was chosen.
bool SaveTexture(TZOLSkinImage* AImage, TComponent* AOwner = nullptr);
// In the picture format of the file name's extension, PNG when no format claims it.
void SaveTextureToFile(TZOLSkinImage* AImage, const UnicodeString& AFileName);

// ---- Glyphs ----

// A 16-pixel image list of AOwner named AName, with the glyphs of the PNG resource ASheet (a horizontal
// strip drawn at 96 DPI).
TZOLImageList* CreateGlyphImageList(TComponent* AOwner, const UnicodeString& AName,
                                    const UnicodeString& ASheet);

// ---- Error dialog ----

// The error picture, the report in a read-only memo and an "Ok" button. Escape closes it, and so do
// Enter and Escape in the report. Showing it sounds the error beep.
class TOVIXErrorDialog : public TZOLCustomDialog
{
    RTL_CLASS(TOVIXErrorDialog, TZOLCustomDialog)
public:
    explicit TOVIXErrorDialog(TComponent* AOwner) : TZOLCustomDialog(AOwner, 0) {}

    [[nodiscard]] TZOLImageBox* imIcon() const noexcept { return FIcon; }
    [[nodiscard]] TZOLMemo* seReport() const noexcept { return FReport; }
    [[nodiscard]] TZOLButton* btnOk() const noexcept { return FOk; }

protected:
    void AfterCreate() override;
    void DoShow() override;
    // The report takes the form's colour.
    void UpdateColors() override;
    void UpdateImageLists() override;

private:
    void ReportKeyDown(TObject* Sender, Word& AKey, TShiftState AShift);

    TZOLImageBox* FIcon = nullptr;
    TZOLMemo* FReport = nullptr;
    TZOLButton* FOk = nullptr;
    TCustomImageList* FIconImages = nullptr;
};

// Shows the report modally, captioned with the main window's caption, or with ACaption.
void ShowError(const UnicodeString& AText, TComponent* AOwner = nullptr);
void ShowError(const UnicodeString& AText, const UnicodeString& ACaption, TComponent* AOwner);

// ---- Dialogs built in code ----

struct TOVIXSEDialogButton
{
    TZOLButton*& Button;
    const char16_t* Name;
    const char16_t* Caption;
    TModalResult Result;
};

// The bar of a dialog's buttons along the bottom of AForm, the first of AButtons rightmost, 80 pixels
// wide at 96 DPI with 6 between them.
TZOLContainer* CreateDialogButtonBar(TWinControl* AForm, std::initializer_list<TOVIXSEDialogButton> AButtons);
