// The texture editor's edits and handlers.

#include "OVIXSE.Dialogs.TextureEditor.h"

#include "OVIXSE.Dialogs.Data.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.Resources.h"
#include "OVIXSE.Dialogs.TextureEditorClasses.h"
#include "OVIXSE.Dialogs.h"
#include "OVIXSEControls.h"

#include "VOZ.Resources.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"
#include "ZOL.UI.Dialogs.FontPicker.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.FileSystem.h"

#include "OS.FileOperations.h"
#include "RTL.Format.h"
#include "RTL.Math.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

constexpr const char16_t* STextureFilter = u"All Textures (*.bmp;*.png;*.jpg;*.gif)|*.bmp;*.png;*.jpg;*.gif;";
constexpr const char16_t* SSaveTextureFilter = u"PNG Image (*.png)|*.png|Bitmap (*.bmp)|*.bmp";

// A decoded picture file; raises what the codecs raise.
[[nodiscard]] std::unique_ptr<TZOLSkinImage> LoadPicture(const UnicodeString& AFileName)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->LoadFromFile(AFileName);
    if (Image->IsEmpty()) throw Exception(Format(u"\"%s\" holds no image.", {AFileName}));
    return Image;
}

// Written beside the target first; the target is replaced only by a complete file.
void SavePicture(TZOLSkinImage* AImage, const UnicodeString& AFileName, TZOLImageFormatClass AFormat)
{
    const UnicodeString Temporary = AFileName + u".part";
    try {
        AImage->SaveToFile(Temporary, AFormat);
    } catch (...) {
        DeleteFile(Temporary);
        throw;
    }
    const bool Moved =
        zoFileExists(AFileName) ? ReplaceFile(AFileName, Temporary, {}) : MoveFile(Temporary, AFileName);
    if (!Moved) {
        DeleteFile(Temporary);
        throw Exception(Format(u"Cannot write \"%s\".", {AFileName}));
    }
}

// 96-dpi lengths for ADPI.
[[nodiscard]] TRect ScaledRect(const TRect& R, Integer ADPI, Integer ABaseDPI)
{
    return {MulDiv(R.Left, ADPI, ABaseDPI), MulDiv(R.Top, ADPI, ABaseDPI), MulDiv(R.Right, ADPI, ABaseDPI),
            MulDiv(R.Bottom, ADPI, ABaseDPI)};
}

void ScaleSettings(TZOLSkinImage* AImage, Integer ADPI, Integer ABaseDPI)
{
    AImage->SetContentOffsets(ScaledRect(AImage->ContentOffsets(), ADPI, ABaseDPI));
    AImage->SetMargins(ScaledRect(AImage->Margins(), ADPI, ABaseDPI));
}

} // namespace

// ---- Editing ----

void TOVIXSETextureEditorForm::ModifyImage(const TImageEdit& AEdit)
{
    if (FUpdateLock > 0 || !FAdapter) return;
    // The edit may free the image shown; the change notification shows the current one again.
    siPreview->SetImage(nullptr);
    TZOLSkinImageSetItem* Image = FAdapter->BeginEditImage();
    cbResources->SetText({});
    try {
        AEdit(Image);
    } catch (...) {
        FAdapter->EndEditImage();
        UpdateImageSetList();
        throw;
    }
    FAdapter->EndEditImage();
    UpdateImageSetList();
}

void TOVIXSETextureEditorForm::ModifyTexture(const TTextureEdit& AEdit)
{
    if (FUpdateLock > 0 || !FAdapter) return;
    siPreview->SetImage(nullptr);
    zoUpdating(*FAdapter->Value(), AEdit);
    siPreview->SetImage(CurrentImage());
    UpdateImageSetList();
    FChanged = true;
    UpdateActionStates();
}

void TOVIXSETextureEditorForm::LoadIntoImage(TZOLSkinImageSetItem* AImage, TZOLSkinImage* APixels,
                                             TZOLSkinImageSet* ASet)
{
    if (!AImage->IsEmpty()) {
        // The new pixels under the image's settings.
        const std::unique_ptr<TZOLSkinImage> Loaded(TZOLSkinImage::Create());
        Loaded->Assign(APixels);
        Loaded->AssignParams(AImage);
        return AImage->Assign(Loaded.get());
    }
    zoUpdating(*AImage, [&] {
        AImage->Assign(APixels);
        TZOLSkinImageSetItem* Base = ASet->FindByDPI(96);
        if (AImage->DPI() != 96 && Base && Base != AImage) {
            AImage->AssignParams(Base);
            return;
        }
        // A new picture: the longer side holds the frames, as many as it holds the shorter one.
        const Integer W = AImage->Width(), H = AImage->Height();
        AImage->SetLayout(W > H ? TZOLSkinImageLayout::ilHorizontal : TZOLSkinImageLayout::ilVertical);
        const Integer Long = std::max(W, H), Short = std::min(W, H);
        if (Short > 0 && Long % Short == 0) AImage->SetFrameCount(Long / Short);
    });
}

void TOVIXSETextureEditorForm::OpenFile(const UnicodeString& AFileName)
{
    const std::unique_ptr<TZOLSkinImage> Picture = LoadPicture(AFileName);
    TZOLSkinImageSet* Set = nullptr;
    ModifyImage([&](TZOLSkinImageSetItem* AImage) {
        Set = FAdapter->Value()->GetImage();
        LoadIntoImage(AImage, Picture.get(), Set);
    });
}

void TOVIXSETextureEditorForm::ImportAll(const UnicodeString& AFileName)
{
    UnicodeString Base;
    Integer DPI = 0;
    if (!TOVIXSETextureFileName::Parse(AFileName, Base, DPI)) return OpenFile(AFileName);
    const UnicodeString BaseName = zoExtractFileName(Base);
    const UnicodeString Ext = zoExtractFileExt(AFileName);
    // Every picture is decoded before the texture changes.
    std::vector<std::pair<Integer, std::unique_ptr<TZOLSkinImage>>> Pictures;
    std::error_code Error;
    const std::filesystem::path Folder(UTF8Encode(zoExtractFileDir(AFileName)));
    for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error)) {
        if (!Entry.is_regular_file(Error) || Entry.is_symlink(Error)) continue;
        const UnicodeString Name = UTF8ToString(Entry.path().filename().string());
        UnicodeString EntryBase;
        Integer EntryDPI = 0;
        if (!SameText(zoExtractFileExt(Name), Ext) ||
            !TOVIXSETextureFileName::Parse(Name, EntryBase, EntryDPI) || !SameText(EntryBase, BaseName) ||
            EntryDPI < 48 || EntryDPI > 480)
            continue;
        Pictures.emplace_back(
            EntryDPI, LoadPicture(zoIncludeTrailingPathDelimiter(zoExtractFileDir(AFileName)) + Name));
    }
    if (Pictures.empty()) return OpenFile(AFileName);
    ModifyImage([&](TZOLSkinImageSetItem*) {
        TZOLSkinImageSet* Set = FAdapter->Value()->GetImage();
        for (auto& [EntryDPI, Picture] : Pictures) {
            if (TZOLSkinImageSetItem* Existing = Set->FindByDPI(EntryDPI)) {
                LoadIntoImage(Existing, Picture.get(), Set);
                continue;
            }
            TZOLSkinImageSetItem* Added = Set->Add(EntryDPI);
            Added->Assign(Picture.get());
            if (TZOLSkinImageSetItem* Base96 = Set->FindByDPI(96); Base96 && Base96 != Added) {
                Added->AssignParams(Base96);
                ScaleSettings(Added, EntryDPI, Base96->DPI());
            }
        }
    });
}

void TOVIXSETextureEditorForm::ExportFile(const UnicodeString& AFileName)
{
    TZOLSkinImageSetItem* Image = CurrentImage();
    if (!Image || Image->IsEmpty()) return;
    TZOLImageFormatClass Format = TZOLImageFormatRepository::GetFormatByExt(zoExtractFileExt(AFileName));
    if (Format != TZOLImageFormat::Of<TZOLImageFormatBMP>())
        Format = TZOLImageFormat::Of<TZOLImageFormatPNG>();
    SavePicture(Image, AFileName, Format);
}

void TOVIXSETextureEditorForm::ExportAll(const UnicodeString& AFileName)
{
    TZOLSkinImageSet* Set = FAdapter ? FAdapter->Value()->GetImage() : nullptr;
    if (!Set) return;
    for (Integer I = 0; I < Set->Count(); ++I)
        if (!Set->Items(I)->IsEmpty())
            SavePicture(Set->Items(I), TOVIXSETextureFileName::Make(AFileName, Set->Items(I)->DPI()),
                        TZOLImageFormat::Of<TZOLImageFormatPNG>());
}

void TOVIXSETextureEditorForm::AddScaleFactor(Integer ADPI, bool ACopy)
{
    ModifyImage([&](TZOLSkinImageSetItem*) {
        TZOLSkinImageSet* Set = FAdapter->Value()->GetImage();
        TZOLSkinImageSetItem* Added = Set->Add(ADPI);
        FAdapter->Value()->SetTargetDPI(ADPI);
        TZOLSkinImageSetItem* Base = Set->FindByDPI(96);
        if (!ACopy || !Base || Base->IsEmpty()) return;
        const TSize Frame{MulDiv(Base->GetFrameWidth(), ADPI, 96), MulDiv(Base->GetFrameHeight(), ADPI, 96)};
        Added->AssignImage(Base);
        Added->Resize(Frame);
        ScaleSettings(Added, ADPI, 96);
    });
}

void TOVIXSETextureEditorForm::RecoverAlpha()
{
    ModifyImage([](TZOLSkinImageSetItem* AImage) {
        if (AImage->IsEmpty()) return;
        AImage->SetPremultiplied(false);
        TZOLPixel32* P = AImage->Pixels();
        for (Integer I = 0, N = AImage->Width() * AImage->Height(); I < N; ++I, ++P) {
            if (P->A == 0 || P->A == 255) continue;
            const auto Channel = [A = P->A](Byte C) { return Byte(std::min(255, C * 255 / A)); };
            P->R = Channel(P->R);
            P->G = Channel(P->G);
            P->B = Channel(P->B);
        }
        AImage->Changed();
    });
}

void TOVIXSETextureEditorForm::ApplyMargins(TRect AMargins)
{
    ModifyImage([&](TZOLSkinImageSetItem* AImage) {
        const bool Horizontal = AImage->Layout() == TZOLSkinImageLayout::ilHorizontal;
        const Integer Count = std::max(AImage->FrameCount(), 1);
        const Integer W = Horizontal ? AImage->Width() / Count : AImage->Width();
        const Integer H = Horizontal ? AImage->Height() : AImage->Height() / Count;
        AMargins.Left = std::clamp(AMargins.Left, 0, W);
        AMargins.Top = std::clamp(AMargins.Top, 0, H);
        AMargins.Right = std::clamp(AMargins.Right, 0, W - AMargins.Left);
        AMargins.Bottom = std::clamp(AMargins.Bottom, 0, H - AMargins.Top);
        AImage->SetMargins(AMargins);
    });
    UpdateSizingControls();
}

void TOVIXSETextureEditorForm::ApplyTiledAreas(TZOLSkinImageTiledAreas AAreas)
{
    ModifyImage([&](TZOLSkinImageSetItem* AImage) {
        const Integer L = AImage->TiledAreasMode() == TZOLSkinImageTiledAreasMode::tpmHorizontal
                              ? AImage->Width()
                              : AImage->Height();
        AAreas.Tile1 = std::clamp(AAreas.Tile1, 0, L);
        AAreas.Tile1Width = std::clamp(AAreas.Tile1Width, 0, L - AAreas.Tile1);
        AAreas.Tile2 = std::clamp(AAreas.Tile2, AAreas.Tile1 + AAreas.Tile1Width, L);
        AAreas.Tile2Width = std::clamp(AAreas.Tile2Width, 0, L - AAreas.Tile2);
        AImage->SetTiledAreas(AAreas);
    });
    UpdateSizingControls();
}

// ---- Handlers: files and clipboard ----

void TOVIXSETextureEditorForm::acOpenExecute(TObject*)
{
    UnicodeString FileName;
    if (OpenDialog(STextureFilter, SDialogKeySelectImage, FileName, this)) OpenFile(FileName);
}

void TOVIXSETextureEditorForm::miImportAllClick(TObject*)
{
    UnicodeString FileName;
    if (OpenDialog(STextureFilter, SDialogKeySelectImage, FileName, this)) ImportAll(FileName);
}

void TOVIXSETextureEditorForm::acSaveExecute(TObject*)
{
    UnicodeString FileName;
    if (SaveDialog(SSaveTextureFilter, SDialogKeySelectImage, FileName, this)) ExportFile(FileName);
}

void TOVIXSETextureEditorForm::miExportAllClick(TObject*)
{
    UnicodeString FileName;
    if (SaveDialog(SSaveTextureFilter, SDialogKeySelectImage, FileName, this)) ExportAll(FileName);
}

void TOVIXSETextureEditorForm::acCopyExecute(TObject*)
{
    if (TZOLSkinImageSetItem* Image = CurrentImage()) TOVIXSETextureEditorHelper::CopyToClipboard(Image);
}

void TOVIXSETextureEditorForm::acPasteExecute(TObject*)
{
    const std::unique_ptr<TZOLSkinImage> Pasted(TZOLSkinImage::Create());
    if (!TOVIXSETextureEditorHelper::PasteFromClipboard(Pasted.get())) return;
    ModifyImage([&](TZOLSkinImageSetItem* AImage) {
        LoadIntoImage(AImage, Pasted.get(), FAdapter->Value()->GetImage());
    });
}

void TOVIXSETextureEditorForm::btnClearClick(TObject*)
{
    ModifyImage([](TZOLSkinImageSetItem* AImage) { AImage->Clear(); });
}

void TOVIXSETextureEditorForm::btnRecoverAlphaClick(TObject*)
{
    RecoverAlpha();
}

void TOVIXSETextureEditorForm::btnCopyFrameToClipboardClick(TObject*)
{
    siPreview->CopyToClipboard();
}

// ---- Handlers: footer ----

void TOVIXSETextureEditorForm::btnApplyClick(TObject*)
{
    Apply();
}

void TOVIXSETextureEditorForm::btnCancelClick(TObject*)
{
    Cancel();
}

// ---- Handlers: images, frames and sizing ----

void TOVIXSETextureEditorForm::cbImageSetSelect(TObject*)
{
    if (FUpdateLock > 0 || !cbImageSet->HasSelection()) return;
    auto* Item = static_cast<TZOLSkinImageSetItem*>(cbImageSet->Items()->GetObject(cbImageSet->ItemIndex()));
    FAdapter->Value()->SetTargetDPI(Item->DPI());
    UpdateControls();
}

void TOVIXSETextureEditorForm::cbImageSetAddClick(TObject*)
{
    TVOZScalingFactor Factor = TVOZScalingFactor::sf100;
    bool Copy = false;
    if (TOVIXSETextureScaleFactorSelector::Execute(Caption(), FAdapter->Value()->GetImage(), Factor, Copy,
                                                   Handle()))
        AddScaleFactor(voScalingFactorDPI(Factor), Copy);
}

void TOVIXSETextureEditorForm::cbImageSetDeleteClick(TObject*)
{
    if (!cbImageSet->HasSelection()) return;
    const Integer Index = cbImageSet->ItemIndex();
    ModifyImage([&](TZOLSkinImageSetItem*) { FAdapter->Value()->GetImage()->Delete(Index); });
}

void TOVIXSETextureEditorForm::cbFrameLayoutSelect(TObject*)
{
    const auto Layout = TZOLSkinImageLayout(IndexOf(cbFrameLayout));
    ModifyImage([Layout](TZOLSkinImageSetItem* AImage) { AImage->SetLayout(Layout); });
}

void TOVIXSETextureEditorForm::cbFrameLayoutConvertClick(TObject*)
{
    ModifyImage([](TZOLSkinImageSetItem* AImage) { AImage->ConvertLayout(); });
}

void TOVIXSETextureEditorForm::seFramesTotalChange(TObject*)
{
    const Integer Count = ValueOf(seFramesTotal);
    ModifyImage([Count](TZOLSkinImageSetItem* AImage) { AImage->SetFrameCount(Count); });
}

void TOVIXSETextureEditorForm::ContentOffsetsChange(TObject*)
{
    const TRect Offsets(ValueOf(seContentOffsetLeft), ValueOf(seContentOffsetTop),
                        ValueOf(seContentOffsetRight), ValueOf(seContentOffsetBottom));
    ModifyImage([&](TZOLSkinImageSetItem* AImage) { AImage->SetContentOffsets(Offsets); });
}

void TOVIXSETextureEditorForm::btnReset1Click(TObject*)
{
    ModifyImage([](TZOLSkinImageSetItem* AImage) { AImage->SetContentOffsets({}); });
}

void TOVIXSETextureEditorForm::MarginsChange(TObject*)
{
    if (FUpdateLock > 0) return;
    ApplyMargins(TRect(ValueOf(seMargineLeft), ValueOf(seMargineTop), ValueOf(seMargineRight),
                       ValueOf(seMargineBottom)));
}

void TOVIXSETextureEditorForm::TiledAreasChange(TObject*)
{
    if (FUpdateLock > 0) return;
    ApplyTiledAreas({ValueOf(seTile1), ValueOf(seTile1Width), ValueOf(seTile2), ValueOf(seTile2Width)});
}

void TOVIXSETextureEditorForm::btnReset2Click(TObject*)
{
    if (FUpdateLock > 0) return;
    ApplyMargins({});
    ApplyTiledAreas({});
}

void TOVIXSETextureEditorForm::cbSizeModeSelect(TObject*)
{
    const auto Mode = TZOLSkinImageSizingMode(IndexOf(cbSizeMode) + 1);
    ModifyImage([Mode](TZOLSkinImageSetItem* AImage) { AImage->SetSizingMode(Mode); });
    UpdateSizingControls();
}

void TOVIXSETextureEditorForm::cbStretchModeSelect(TObject*)
{
    const auto Mode = TZOLStretchMode(IndexOf(cbStretchMode));
    ModifyImage([Mode](TZOLSkinImageSetItem* AImage) { AImage->SetStretchMode(Mode); });
}

void TOVIXSETextureEditorForm::cbTileModeSelect(TObject*)
{
    const auto Mode = TZOLSkinImageTiledAreasMode(IndexOf(cbTileMode));
    ModifyImage([Mode](TZOLSkinImageSetItem* AImage) { AImage->SetTiledAreasMode(Mode); });
}

void TOVIXSETextureEditorForm::siPreviewEditMargins(TObject*, TRect& AMargins)
{
    ApplyMargins(AMargins);
    if (TZOLSkinImageSetItem* Image = CurrentImage()) AMargins = Image->Margins();
}

void TOVIXSETextureEditorForm::siPreviewEditTilePoint(TObject*, TZOLSkinImageTiledAreas& AAreas)
{
    ApplyTiledAreas(AAreas);
    if (TZOLSkinImageSetItem* Image = CurrentImage()) AAreas = Image->TiledAreas();
}

// ---- Handlers: texture settings ----

void TOVIXSETextureEditorForm::cbScalableClick(TObject*)
{
    const TZOLBoolean Value = ZOLBooleanFromCheckBoxState(cbScalable->State());
    ModifyTexture([&] { FAdapter->Value()->SetScalable(Value); });
}

void TOVIXSETextureEditorForm::cbAllowColorationClick(TObject*)
{
    const TZOLBoolean Value = ZOLBooleanFromCheckBoxState(cbAllowColoration->State());
    ModifyTexture([&] { FAdapter->Value()->SetAllowColoration(Value); });
}

void TOVIXSETextureEditorForm::ccbTintColorButtons0Click(TObject*)
{
    if (FUpdateLock > 0 || !FAdapter) return;
    TAlphaColor Color = FAdapter->Value()->GetColor();
    if (!TZOLColorPickerDialog::Execute(Color, Handle(), Caption()) || Color == FAdapter->Value()->GetColor())
        return;
    ccbColor->SetText({});
    ModifyTexture([&] {
        FAdapter->Value()->SetColor(Color);
        FAdapter->Value()->SetColorID({});
    });
}

void TOVIXSETextureEditorForm::ccbColorationModeSelect(TObject*)
{
    const auto Mode = TZOLSkinImageColorationMode(IndexOf(ccbColorationMode));
    ModifyTexture([&] { FAdapter->Value()->SetColorMode(Mode); });
}

void TOVIXSETextureEditorForm::ccbColorSelect(TObject*)
{
    ModifyTexture([&] {
        TVOZTexture* Texture = FAdapter->Value();
        if (gbColoration->CheckBox()->Checked()) {
            Texture->SetColorID(ccbColor->Text());
        } else {
            TVOZTextureAssignedValues Assigned = Texture->AssignedValues();
            Assigned.Exclude(TVOZTextureAssignedValue::atavColor);
            Texture->SetAssignedValues(Assigned);
        }
    });
}

void TOVIXSETextureEditorForm::LayerSettingsChanged(TObject*)
{
    ModifyTexture([&] {
        using enum TVOZTextureAssignedValue;
        TVOZTexture* Texture = FAdapter->Value();
        TVOZTextureAssignedValues Dropped;
        if (gbCover->CheckBox()->Checked())
            Texture->SetCoverFrameIndex(ValueOf(seCoverLayer) - 1);
        else
            Dropped.Include(atavCover);
        if (gbMask->CheckBox()->Checked()) {
            Texture->SetMaskFrameIndex(ValueOf(seMaskLayer) - 1);
            Texture->SetMaskMode(TVOZTextureMaskMode(IndexOf(ccbMaskMode)));
        } else {
            Dropped.Include(atavMask);
        }
        if (gbHitTest->CheckBox()->Checked()) {
            Texture->SetHitTestMode(TZOLSkinImageHitTestMode(IndexOf(cbbHitTestMode)));
            Texture->SetHitTestMaskFrameIndex(ValueOf(seHitTestMask) - 1);
        } else {
            Dropped.Include(atavHitTest);
        }
        Texture->SetAssignedValues(Texture->AssignedValues() - Dropped);
    });
}

void TOVIXSETextureEditorForm::FrameDisplayText(TObject*, const Variant& AValue, UnicodeString& AText)
{
    if (AValue.AsInteger() == 0) AText = u"-";
}

// ---- Handlers: resources ----

void TOVIXSETextureEditorForm::cbResourcesSelect(TObject*)
{
    if (FUpdateLock > 0 || !FAdapter) return;
    siPreview->SetImage(nullptr);
    FAdapter->Value()->SetID(cbResources->Text());
    siPreview->SetImage(CurrentImage());
    UpdateImageSetList();
}

void TOVIXSETextureEditorForm::cbResourcesButtons0Click(TObject*)
{
    TZOLResource* Made = nullptr;
    if (!FAdapter || !ExecuteCreateNewResourceDialog(this, FAdapter->ResourceClass(), Made)) return;
    zoUpdating(*FAdapter->Value(), [&] { FAdapter->ApplyTo(Made); });
    PopulateResourceLists();
    cbResources->SetItemIndex(cbResources->Items()->IndexOfObject(Made));
}

void TOVIXSETextureEditorForm::cbResourcesCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R)
{
    TOVIXSEResourcesEditor::DrawComboBoxValue(Sender, ACanvas, R);
}

void TOVIXSETextureEditorForm::ccbColorCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R)
{
    // Without a chosen resource, the texture's own colour.
    if (!ccbColor->HasSelection() && FAdapter)
        return TOVIXSEResourcesEditor::DrawColor(ACanvas, R, FAdapter->Value()->GetColor());
    TOVIXSEResourcesEditor::DrawComboBoxValue(Sender, ACanvas, R);
}

void TOVIXSETextureEditorForm::ResourceItemCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R,
                                                      Integer AIndex, bool& AHandled)
{
    TOVIXSEResourcesEditor::DrawComboBoxItem(Sender, ACanvas, R, AIndex, AHandled);
}

// ---- Handlers: preview ----

void TOVIXSETextureEditorForm::cbShowGridClick(TObject*)
{
    siPreview->SetShowGrid(cbShowGrid->Checked());
    siPreview->SetShowAllFrames(cbPreviewAllFrames->Checked());
    UpdatePreviewControls();
}

void TOVIXSETextureEditorForm::seZoomChange(TObject*)
{
    siPreview->SetZoomFactor(ValueOf(seZoom));
}

void TOVIXSETextureEditorForm::seFrameChange(TObject*)
{
    if (FUpdateLock == 0) siPreview->SetFrameIndex(ValueOf(seFrame) - 1);
}

void TOVIXSETextureEditorForm::pnlColorClick(TObject*)
{
    if (!dmSkinEditorData || !OVIXSEDialogs().Colour) return;
    const Integer Mode = TZOLApplication::IsDarkMode() ? 1 : 0;
    TZOLResourceColor* Color = dmSkinEditorData->GetColorResource(Mode, SkinEditorColorTextureBackground);
    if (OVIXSEDialogs().Colour(this, Color, true)) UpdatePreviewControls();
}

void TOVIXSETextureEditorForm::pnlColorPaint(TObject*)
{
    const Integer Mode = TZOLApplication::IsDarkMode() ? 1 : 0;
    TOVIXSEResourcesEditor::DrawColor(
        pnlColor->Canvas(), pnlColor->ClientRect(),
        dmSkinEditorData ? dmSkinEditorData->GetColor(Mode, SkinEditorColorTextureBackground) : claNone);
}
