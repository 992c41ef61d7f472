/*
 * Loads an editable object into two skin textures, a working copy and a backup, and writes either
 * one back through the same pair of load and save methods, so applying and cancelling differ just
 * in the texture they start from. The factory picks the adapter by runtime class, which is what
 * makes the unchecked casts in the load and save methods valid. Changes to the working copy reach
 * the adapter's own notification through its OnChange. The image set helpers work out which scale
 * factors lack an image, and both the combo box filler and the selector dialog build on that one
 * list.
 */
#include "OVIXSE.Dialogs.TextureEditorClasses.h"

#include "VOZ.Manager.h"
#include "VOZ.Resources.h"
#include "VOZ.Skins.Theme.h"

#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.Labels.h"

#include "Graphics.Bitmap.h"
#include "RTL.Exceptions.h"
#include "RTL.Format.h"
#include "RTL.Math.h"

#include <algorithm>
#include <memory>

RTL_REGISTER_CLASS(TOVIXSETextureEditorValueAdapter);
RTL_REGISTER_CLASS(TOVIXSETextureEditorBitmapValueAdapter);
RTL_REGISTER_CLASS(TOVIXSETextureEditorSkinImageSetValueAdapter);
RTL_REGISTER_CLASS(TOVIXSETextureEditorResourceTextureValueAdapter);
RTL_REGISTER_CLASS(TOVIXSETextureEditorTextureValueAdapter);
RTL_REGISTER_CLASS(TOVIXSETextureScaleFactorSelector);

namespace {

// The image a texture draws at its target DPI.
[[nodiscard]] TZOLSkinImageSetItem* CurrentImage(TZOLResourceTexture* ATexture)
{
    TZOLSkinImageSet* Set = ATexture->GetImage();
    // Without an image set the answer is nullptr, which the bitmap adapter takes as nothing to
    // write.
    return Set ? Set->GetBestItem(ATexture->TargetDPI()) : nullptr;
}

// A descendant does not match: it may hold more than an adapter copies, so the factory refuses it
// rather than copy it in part.
[[nodiscard]] bool IsExactly(TObject* AObject, TClass AClass)
{
    return AObject->ClassType() == AClass;
}

} // namespace

// ---- TOVIXSETextureEditorValueAdapter ----

TOVIXSETextureEditorValueAdapter::TOVIXSETextureEditorValueAdapter(TObject* ASource) : FSource(ASource) {}

TOVIXSETextureEditorValueAdapter::~TOVIXSETextureEditorValueAdapter()
{
    // FSource is borrowed and not freed here, so it has to outlive any later Apply or Cancel.
    delete FBackup;
    delete FValue;
}

// Loading happens here and not in the constructor because LoadValue is virtual and the derived
// part does not exist yet while the base constructor runs.
void TOVIXSETextureEditorValueAdapter::AfterConstruction()
{
    inherited::AfterConstruction();
    FValue = TVOZTexture::Create(this);
    FBackup = TVOZTexture::Create(this);
    LoadValue(FValue, FSource);
    LoadValue(FBackup, FSource);
    // Hooked up after both loads, so that filling the working copy does not count as an edit.
    FValue->OnChange = TNotifyEvent(this, &TOVIXSETextureEditorValueAdapter::ValueChanged);
}

void TOVIXSETextureEditorValueAdapter::DoChanged(TZOLChanges)
{
    if (OnChange) OnChange(this);
}

void TOVIXSETextureEditorValueAdapter::ApplyTo(TObject* ATarget)
{
    // The classes must be identical because SaveValue casts the target without a check. A null
    // target or source ends in the same exception.
    if (!ATarget || !FSource || ATarget->ClassType() != FSource->ClassType())
        throw EInvalidOperation(ClassName() + u".ApplyTo");
    SaveValue(FValue, ATarget);
}

void TOVIXSETextureEditorValueAdapter::Cancel()
{
    // Writes to the source directly, which needs no class check. The working copy keeps its edits,
    // so a later Apply would bring them back.
    SaveValue(FBackup, FSource);
}

TZOLSkinImageSetItem* TOVIXSETextureEditorValueAdapter::BeginEditImage()
{
    // Stays open until EndEditImage, so each call needs its partner even when the edit in between
    // fails.
    FValue->BeginUpdate();
    // Must come before GetImage: a set fetched earlier could still be shared, and the edit would
    // then show in other textures too.
    FValue->MakeUnique();
    TZOLSkinImageSet* Set = FValue->GetImage();
    TZOLSkinImageSetItem* Item = Set->FindByDPI(FValue->TargetDPI());
    // No image has exactly the target DPI, so the one the set would pick for drawing is edited
    // instead.
    if (!Item) Item = Set->GetBestItem(FValue->TargetDPI());
    Item->SetAllowColoration(true);
    return Item;
}

void TOVIXSETextureEditorValueAdapter::EndEditImage()
{
    FValue->EndUpdate();
}

TZOLResourceClass TOVIXSETextureEditorValueAdapter::ResourceClass() const
{
    // A source that is no resource fails the cast and gives the nil class.
    auto* Resource = dynamic_cast<TZOLResource*>(FSource);
    return Resource ? Resource->GetResourceClass() : TZOLResourceClass(nullptr);
}

TZOLResource* TOVIXSETextureEditorValueAdapter::GetResource(const UnicodeString& AID,
                                                            TZOLResourceClass AResourceClass,
                                                            TObject* ASender)
{
    // The theme is asked for on each call and not kept, so a change of skin is followed. Without a
    // theme the answer is nullptr.
    TVOZSkinTheme* Theme = VOZManager()->Theme();
    return Theme ? Theme->GetResource(AID, AResourceClass, ASender) : nullptr;
}

// ---- Bitmaps and image sets ----

void TOVIXSETextureEditorBitmapValueAdapter::LoadValue(TVOZTexture* ATexture, TObject* ASource)
{
    ATexture->Assign(static_cast<TBitmap*>(ASource));
}

void TOVIXSETextureEditorBitmapValueAdapter::SaveValue(TVOZTexture* ATexture, TObject* ATarget)
{
    // When the texture has no current image, the target bitmap keeps its pixels.
    if (TZOLSkinImageSetItem* Image = CurrentImage(ATexture))
        Image->SaveToBitmap(static_cast<TBitmap*>(ATarget));
}

void TOVIXSETextureEditorSkinImageSetValueAdapter::LoadValue(TVOZTexture* ATexture, TObject* ASource)
{
    ATexture->Assign(static_cast<TZOLSkinImageSet*>(ASource));
}

void TOVIXSETextureEditorSkinImageSetValueAdapter::SaveValue(TVOZTexture* ATexture, TObject* ATarget)
{
    // The set goes back as a whole, where the bitmap adapter writes just the image for the target
    // DPI.
    static_cast<TZOLSkinImageSet*>(ATarget)->Assign(ATexture->GetImage());
}

// ---- Resource textures ----

void TOVIXSETextureEditorResourceTextureValueAdapter::LoadValue(TVOZTexture* ATexture, TObject* ASource)
{
    // AssignTexture serves both directions, here with the working texture as target and in
    // SaveValue as source. The setters run inside one update of whichever object is written.
    zoUpdating(*ATexture, [&] { AssignTexture(static_cast<TZOLResourceTexture*>(ASource), ATexture); });
}

void TOVIXSETextureEditorResourceTextureValueAdapter::SaveValue(TVOZTexture* ATexture, TObject* ATarget)
{
    auto* Target = static_cast<TZOLResourceTexture*>(ATarget);
    zoUpdating(*Target, [&] { AssignTexture(ATexture, Target); });
}

void TOVIXSETextureEditorResourceTextureValueAdapter::AssignTexture(TZOLResourceTexture* ASource,
                                                                    TZOLResourceTexture* ATarget)
{
    // The ID has to be set before Master is asked, or the test below would answer for the target's
    // old ID and the image set could be copied or skipped wrongly.
    ATarget->SetID(ASource->ID());
    if (!ATarget->Master()) ATarget->GetImage()->Assign(ASource->GetImage());
    ATarget->SetAllowColoration(ASource->AllowColoration());
    ATarget->SetScalable(ASource->Scalable());
}

TOVIXSETextureEditorCapabilities TOVIXSETextureEditorTextureValueAdapter::GetCapabilities()
{
    using enum TVOZTextureAssignedValue;
    // The layers come from the source, not from the working copy. With just mask and cover
    // available the result is 0x63 | 0x80 | 0x04 | 0x08 = 0xEF.
    const TVOZTextureAssignedValues Layers = static_cast<TVOZTexture*>(Source())->AvailableValues();
    Byte Result = tecResourceTexture | tecColoration;
    if (Layers.Contains(atavMask)) Result |= tecMask;
    if (Layers.Contains(atavCover)) Result |= tecCover;
    if (Layers.Contains(atavHitTest)) Result |= tecHitTest;
    if (Layers.Contains(atavColor)) Result |= tecContentOffsets;
    return Result;
}

void TOVIXSETextureEditorTextureValueAdapter::AssignTexture(TZOLResourceTexture* ASource,
                                                            TZOLResourceTexture* ATarget)
{
    // The inherited part goes first, so that the frame count read below belongs to the newly
    // assigned ID and image.
    TOVIXSETextureEditorResourceTextureValueAdapter::AssignTexture(ASource, ATarget);
    auto* Source = static_cast<TVOZTexture*>(ASource);
    auto* Target = static_cast<TVOZTexture*>(ATarget);
    const Integer Last = Target->FrameCount() - 1;
    // With 4 frames Last is 3, so index 7 becomes 3 and -5 becomes -1. With no frames Last is -1
    // and any index becomes -1. The inner max keeps the upper bound from falling below the lower
    // one, which std::clamp requires.
    const auto Frame = [Last](Integer AIndex) { return std::clamp(AIndex, -1, std::max(Last, -1)); };
    Target->SetAvailableValues(Source->AvailableValues());
    Target->SetColor(Source->GetColor());
    Target->SetColorID(Source->GetColorID());
    Target->SetColorMode(Source->GetColorMode());
    Target->SetHitTestMode(Source->GetHitTestMode());
    Target->SetHitTestMaskFrameIndex(Frame(Source->GetHitTestMaskFrameIndex()));
    Target->SetMaskMode(Source->GetMaskMode());
    Target->SetMaskFrameIndex(Frame(Source->GetMaskFrameIndex()));
    Target->SetCoverFrameIndex(Frame(Source->GetCoverFrameIndex()));
    // Set last, so the source's set of assigned values is what remains, whatever the setters above
    // did to it.
    Target->SetAssignedValues(Source->AssignedValues());
}

// ---- TOVIXSETextureEditorValueAdapters ----

TOVIXSETextureEditorValueAdapter* TOVIXSETextureEditorValueAdapters::Create(TObject* ASource)
{
    // The cast lets bitmap descendants through, unlike the exact tests below. A null source fails
    // it, skips the block and ends in the exception.
    if (dynamic_cast<TBitmap*>(ASource)) return TOVIXSETextureEditorBitmapValueAdapter::Create(ASource);
    if (ASource) {
        if (IsExactly(ASource, TVOZTexture::StaticClass()))
            return TOVIXSETextureEditorTextureValueAdapter::Create(ASource);
        if (IsExactly(ASource, TZOLResourceTexture::StaticClass()) ||
            IsExactly(ASource, TZOLGlyph::StaticClass()))
            return TOVIXSETextureEditorResourceTextureValueAdapter::Create(ASource);
        if (IsExactly(ASource, TZOLSkinImageSet::StaticClass()))
            return TOVIXSETextureEditorSkinImageSetValueAdapter::Create(ASource);
    }
    throw EInvalidArgument(u"TOVIXSETextureEditorValueAdapters");
}

// ---- TOVIXSETextureEditorHelper ----

void TOVIXSETextureEditorHelper::CopyToClipboard(TZOLSkinImage* AImage)
{
    // Returning here leaves the clipboard's present contents alone.
    if (AImage->IsEmpty()) return;
    const std::unique_ptr<TZOLImage> Picture(TZOLImage::Create());
    AImage->SaveToImage(Picture.get());
    TZOLImageTools::CopyToClipboard(Picture.get());
}

bool TOVIXSETextureEditorHelper::PasteFromClipboard(TZOLSkinImage* AImage)
{
    TInterfacePtr<IZOLDataContainer> Data;
    TZOLImageTools::GetFromClipboard(Data);
    if (!Data) return false;
    // Decoded aside first: a refused image leaves AImage as it was.
    const std::unique_ptr<TZOLSkinImage> Loaded(TZOLSkinImage::Create());
    // The new image starts from AImage's parameters, since it takes AImage's place as a whole
    // further down.
    Loaded->AssignParams(AImage);
    TMemoryStream* Stream = Data->LockData();
    try {
        // The container's stream may stand anywhere, so decoding starts from its beginning.
        Stream->SetPosition(0);
        Loaded->LoadFromStream(Stream);
    } catch (...) {
        // The data is unlocked on this path as well before the decoding error goes on to the
        // caller.
        Data->UnlockData();
        throw;
    }
    Data->UnlockData();
    if (Loaded->IsEmpty()) return false;
    AImage->Assign(Loaded.get());
    return true;
}

TZOLStringList* TOVIXSETextureEditorHelper::GetMissingScaleFactors(TZOLSkinImageSet* AImageSet)
{
    auto* List = TZOLStringList::Create();
    // Counts through the ordinals, so the enumeration has to stay without gaps from sf100 to
    // sf500.
    for (Integer I = Integer(TVOZScalingFactor::sf100); I <= Integer(TVOZScalingFactor::sf500); ++I) {
        const auto Factor = TVOZScalingFactor(I);
        if (!AImageSet->FindByDPI(voScalingFactorDPI(Factor)))
            List->Add(voScalingFactorToString(Factor), reinterpret_cast<TObject*>(NativeInt(I)));
    }
    return List;
}

bool TOVIXSETextureEditorHelper::HasMissingScaleFactors(TZOLSkinImageSet* AImageSet)
{
    // Builds the full list and frees it again, so this answer cannot differ from what the selector
    // offers.
    const std::unique_ptr<TZOLStringList> List(GetMissingScaleFactors(AImageSet));
    return List->Count() > 0;
}

void TOVIXSETextureEditorHelper::PopulateImageSetCombo(TZOLComboBox* AComboBox, TZOLSkinImageSet* AImageSet)
{
    zoUpdating(*AComboBox->Items(), [&] {
        AComboBox->Items()->Clear();
        for (Integer I = 0; I < AImageSet->Count(); ++I) {
            TZOLSkinImageSetItem* Item = AImageSet->Items(I);
            // An item of 144 dpi with 96x48 pixels reads "150% / 144 dpi - 96x48", as 144 * 100 /
            // 96 is 150. The line carries a pointer to the item, so the combo has to be filled
            // again after images are added or deleted.
            AComboBox->AddItem(Format(u"%d%% / %d dpi - %dx%d", {MulDiv(Item->DPI(), 100, 96), Item->DPI(),
                                                                 Item->Width(), Item->Height()}),
                               Item);
        }
    });
    // The counts are tested first, so a combo box with one button or none can be filled too.
    if (AComboBox->Buttons()->Count() > 0)
        AComboBox->Buttons()->Items(0)->SetEnabled(HasMissingScaleFactors(AImageSet));
    if (AComboBox->Buttons()->Count() > 1)
        AComboBox->Buttons()->Items(1)->SetEnabled(AImageSet->Count() >= 2);
}

// ---- TOVIXSETextureScaleFactorSelector ----

void TOVIXSETextureScaleFactorSelector::AfterCreate()
{
    inherited::AfterCreate();
    FCheckBox = TZOLCheckBox::Create(this);
    FCheckBox->SetName(u"cbCopy");
    FCheckBox->SetCaption(LangGet(u"OVIXSETextureEditorForm", u"C1", u"Copy and scale the 96 dpi image"));
    FCheckBox->SetParent(this);
}

void TOVIXSETextureScaleFactorSelector::PlaceEditors(TRect& ARect)
{
    // ARect is passed on by reference, so the check box gets its strip from what the inherited
    // editors left over.
    inherited::PlaceEditors(ARect);
    PlaceStrip(FCheckBox, ARect, Scaled(5));
}

// On false, whether nothing was missing, the dialog was cancelled or no line was chosen, AFactor
// and ACopy keep their values.
bool TOVIXSETextureScaleFactorSelector::Execute(const UnicodeString& ACaption, TZOLSkinImageSet* AImageSet,
                                                TVOZScalingFactor& AFactor, bool& ACopy, HWND AOwner)
{
    const std::unique_ptr<TZOLStringList> Missing(
        TOVIXSETextureEditorHelper::GetMissingScaleFactors(AImageSet));
    if (Missing->Count() == 0) return false;
    const std::unique_ptr<TOVIXSETextureScaleFactorSelector> Dialog(
        TOVIXSETextureScaleFactorSelector::Create(AOwner));
    Dialog->SetCaption(ACaption);
    const UnicodeString Prompt = LangGetMsg(39);
    // The English text stands in when the language data has no such message.
    Dialog->Labels(0)->SetCaption(Prompt.empty() ? UnicodeString(u"Scale factor:") : Prompt);
    TZOLComboBox* Combo = Dialog->ComboBox();
    Combo->Items()->Assign(Missing.get());
    Combo->SetItemIndex(0);
    if (Dialog->ShowModal() != mrOk || !Combo->HasSelection()) return false;
    // The combo lines were copied from Missing in order, so the combo's index also fits that list.
    // Its object pointer is no object but the factor's ordinal, turned back into a number here.
    AFactor = TVOZScalingFactor(NativeInt(Missing->GetObject(Combo->ItemIndex())));
    ACopy = Dialog->FCheckBox->Checked();
    return true;
}
