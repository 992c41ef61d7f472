/*
 * Picks the skin image that fits the target DPI and colour schema, draws it, and replaces or
 * streams the image set it comes from. A new master, DPI, schema or edited set leads to
 * UpdateImage, which has GetImageItem climb the master chain for an item and hands it to SetImage.
 * FImage holds that result, and drawing, measuring and hit testing read it without resolving
 * anything again. The own set exists only without a master, so methods that need one to fill leave
 * the master first through SetOverriden. TZOLGlyph adds a frame index that is checked again after
 * each reported change.
 */
#include "ZOL.UI.Resources.h"

#include "ZOL.Utils.DPIAware.h"

#include "RTL.Filer.h"
#include "RTL.Math.h"

RTL_PUBLISH(TZOLResourceTexture)
{
    P.Property(u"ID", &TZOLResource::ID, &TZOLResource::SetID).Stored(&TZOLResource::IsIDStored);
    // Not streamed because it follows from the ID: writing True clears the ID, writing False
    // restores the default one.
    P.Property(u"Overriden", &TZOLResourceTexture::Overriden, &TZOLResourceTexture::SetOverriden)
        .Stored(false);
    P.Property(u"AllowColoration", &TZOLResourceTexture::AllowColoration,
               &TZOLResourceTexture::SetAllowColoration)
        .Default(TZOLBoolean::Default);
    P.Property(u"Scalable", &TZOLResourceTexture::Scalable, &TZOLResourceTexture::SetScalable)
        .Default(TZOLBoolean::Default);
}

RTL_PUBLISH(TZOLGlyph)
{
    P.Property(u"FrameIndex", &TZOLGlyph::FrameIndex, &TZOLGlyph::SetFrameIndex).Default(0);
}

TZOLResourceTexture::~TZOLResourceTexture()
{
    // FImage may be an item of the own set, so its reference goes before the set is deleted.
    zoSkinImageSetItemRef(FImage, nullptr);
    delete FOwnImages;
}

void TZOLResourceTexture::BeforeDestruction()
{
    TZOLResource::BeforeDestruction();
    // The inherited call drops the master, but UpdateImage does nothing during destruction, so
    // FImage would otherwise keep its item.
    zoSkinImageSetItemRef(FImage, nullptr);
}

// ---- Drawing ----

void TZOLResourceTexture::Draw(TCanvas* ACanvas, const TRect& R, Integer AFrame, bool AEnabled, Byte AAlpha)
{
    if (FImage) FImage->Draw(ACanvas, R, AFrame, AEnabled, AAlpha);
}

void TZOLResourceTexture::DrawBordered(TCanvas* ACanvas, const TRect& R, Integer AFrame, TZOLBorders ABorders)
{
    if (!FImage) return;
    // Offsets belong to the unscaled image and must be scaled like the frame, or the strip pushed
    // outside R would not match what is drawn.
    const TRect Offsets = zoScaleRectByDpi(FImage->ContentOffsets(), FImageDPI);
    if (ABorders == zoAllBorders || Offsets == TRect()) return Draw(ACanvas, R, AFrame, true, 255);
    TRect DrawRect = R;
    // Each missing side moves outwards by its offset, and the clip to R then cuts that strip off.
    // With R.Left 10, a scaled left offset of 2 and no mLeft, drawing starts at 8 and the first
    // two pixels stay hidden.
    if (!ABorders.Contains(TZOLBorder::mLeft)) DrawRect.Left -= Offsets.Left;
    if (!ABorders.Contains(TZOLBorder::mTop)) DrawRect.Top -= Offsets.Top;
    if (!ABorders.Contains(TZOLBorder::mRight)) DrawRect.Right += Offsets.Right;
    if (!ABorders.Contains(TZOLBorder::mBottom)) DrawRect.Bottom += Offsets.Bottom;
    DrawClipped(ACanvas, R, DrawRect, AFrame, 255);
}

void TZOLResourceTexture::DrawClipped(TCanvas* ACanvas, const TRect& AClipRect, const TRect& R,
                                      Integer AFrame, Byte AAlpha)
{
    HRGN Saved = nullptr;
    // When clipping can't begin, nothing is drawn and nothing is restored. Past this point both
    // the normal and the exception path must end the clipped draw with Saved.
    if (!zoBeginClippedDraw(ACanvas, AClipRect, Saved)) return;
    try {
        Draw(ACanvas, R, AFrame, true, AAlpha);
    } catch (...) {
        zoEndClippedDraw(ACanvas, Saved);
        throw;
    }
    zoEndClippedDraw(ACanvas, Saved);
}

// ---- Image choice ----

TZOLResourceTexture* TZOLResourceTexture::MasterTexture() const
{
    return static_cast<TZOLResourceTexture*>(Master());
}

TZOLSkinImageSet* TZOLResourceTexture::GetImage() const
{
    // Goes up until a texture without a master is reached. That texture's own set is the answer,
    // so followers share one set and must not edit it through this pointer.
    if (TZOLResourceTexture* AMaster = MasterTexture()) return AMaster->GetImage();
    return FOwnImages;
}

TSize TZOLResourceTexture::GetFrameSize() const
{
    if (!FImage) return {};
    return zoScaleSizeByDpi(TSize{FImage->GetFrameWidth(), FImage->GetFrameHeight()}, FImageDPI);
}

bool TZOLResourceTexture::OwnColorationAllowed(TZOLBoolean AAllowColoration) const
{
    if (AAllowColoration != TZOLBoolean::Default) return AAllowColoration == TZOLBoolean::True;
    // The 96-DPI item answers for the whole set, whatever DPI is being drawn. Without an item,
    // coloration counts as allowed.
    TZOLSkinImageSetItem* Item = FOwnImages ? FOwnImages->GetBestItem(96) : nullptr;
    return !Item || Item->AllowColoration();
}

TZOLSkinImageSetItem* TZOLResourceTexture::GetImageItem(Integer ATargetDPI, TZOLBoolean AAllowColoration)
{
    if (TZOLResourceTexture* AMaster = MasterTexture()) {
        // An explicit request passes up unchanged, and this texture's own setting only fills in
        // for Default. A follower can therefore refuse coloration without touching its master.
        if (AAllowColoration == TZOLBoolean::Default) AAllowColoration = FAllowColoration;
        return AMaster->GetImageItem(ATargetDPI, AAllowColoration);
    }
    if (!FOwnImages) return nullptr;
    // The schema is that of the texture owning the set; a schema applied to a follower has no
    // effect on the image while it has a master.
    if (OwnColorationAllowed(AAllowColoration)) return FOwnImages->GetItem(ATargetDPI, FColorSchema);
    return FOwnImages->GetBestItem(ATargetDPI);
}

TZOLSkinImageHitTestMode TZOLResourceTexture::GetHitTestMode() const
{
    return FImage ? FImage->HitTestMask() : TZOLSkinImageHitTestMode::ihtmOpaque;
}

void TZOLResourceTexture::UpdateImage()
{
    if (!IsDestroying()) SetImage(GetImageItem(TargetDPI(), FAllowColoration));
}

void TZOLResourceTexture::SetImage(TZOLSkinImageSetItem* AItem)
{
    zoUpdating(*this, [&] {
        if (AItem != FImage) {
            zoSkinImageSetItemRef(FImage, AItem);
            Changed(zoResourceValueChange);
        }
        // Needed even when the item stays the same: a new target DPI can resolve to the same item
        // and still change the scale.
        UpdateImageDPI();
    });
}

void TZOLResourceTexture::UpdateImageDPI()
{
    // Gives the DPI at which the chosen item has to be drawn to reach the target size. For target
    // 144, a 96-DPI item yields 144 (one and a half times), while a 144-DPI item yields 96
    // (unscaled). Without an image the last value stays.
    if (FImage) FImageDPI = IsScalable() ? MulDiv(96, TargetDPI(), FImage->DPI()) : 96;
}

// ---- Effective settings ----

bool TZOLResourceTexture::IsColorationAllowed() const
{
    if (FAllowColoration != TZOLBoolean::Default) return FAllowColoration == TZOLBoolean::True;
    if (TZOLResourceTexture* AMaster = MasterTexture()) return AMaster->IsColorationAllowed();
    return OwnColorationAllowed(TZOLBoolean::Default);
}

TZOLColorSchema TZOLResourceTexture::GetColorSchema() const
{
    // Only False is decided here. True still takes the schema from the master, since the colours
    // come from there.
    if (FAllowColoration == TZOLBoolean::False) return TZOLColorSchema::Default();
    if (TZOLResourceTexture* AMaster = MasterTexture()) return AMaster->GetColorSchema();
    return IsColorationAllowed() ? FColorSchema : TZOLColorSchema::Default();
}

bool TZOLResourceTexture::IsScalable() const
{
    // The setting nearest to this texture wins; a chain of Default values ends in scaling.
    if (FScalable != TZOLBoolean::Default) return FScalable == TZOLBoolean::True;
    if (TZOLResourceTexture* AMaster = MasterTexture()) return AMaster->IsScalable();
    return true;
}

void TZOLResourceTexture::SetAllowColoration(TZOLBoolean AValue)
{
    if (AValue == FAllowColoration) return;
    FAllowColoration = AValue;
    if (!IsDestroying()) SetImage(GetImageItem(TargetDPI(), AValue));
}

void TZOLResourceTexture::SetScalable(TZOLBoolean AValue)
{
    if (AValue == FScalable) return;
    FScalable = AValue;
    UpdateImageDPI();
}

void TZOLResourceTexture::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    if (ASchema == FColorSchema) return;
    FColorSchema = ASchema;
    UpdateImage();
}

// ---- Own images ----

void TZOLResourceTexture::MasterChanged()
{
    Changed(zoResourceValueChange);
    // Keeps the rule that a texture has either a master or an own set. The set is not made again
    // during destruction, when the inherited BeforeDestruction sets the master to nil.
    if (Master())
        FreeAndNil(FOwnImages);
    else if (!FOwnImages && !IsDestroying()) {
        FOwnImages = TZOLSkinImageSet::Create();
        FOwnImages->OnChanged = TNotifyEvent(this, &TZOLResourceTexture::OnImagesChanged);
    }
    // Has to come after the sets were switched, since GetImageItem reads FOwnImages when there is
    // no master.
    UpdateImage();
}

void TZOLResourceTexture::OnImagesChanged(TObject*)
{
    zoUpdating(*this, [&] {
        UpdateImage();
        // Reported even if UpdateImage found the same item, because its pixels or margins may have
        // been edited in place.
        Changed(zoResourceValueChange);
    });
}

void TZOLResourceTexture::SetOverriden(bool AValue)
{
    SetID(AValue ? UnicodeString() : DefaultID());
}

void TZOLResourceTexture::MakeUnique()
{
    zoUpdating(*this, [&] {
        if (!HasData()) {
            // Fetched before the master is left: afterwards GetImage would return the new own set
            // instead of the images to copy.
            TZOLSkinImageSet* InUse = GetImage();
            SetOverriden(true);
            FOwnImages->Assign(InUse);
        }
        FOwnImages->MakeItemsUnique();
    });
}

void TZOLResourceTexture::LoadFromResource(const UnicodeString& AResourceName, const TRect& AMargins,
                                           const TRect& AContentOffsets, Integer AFrameCount,
                                           TZOLSkinImageLayout ALayout, TZOLStretchMode AStretchMode)
{
    BeginUpdate();
    try {
        // With the default ID empty as well, the ID is not streamed, and SetOverriden(false) later
        // keeps the loaded images instead of going back to a master.
        SetDefaultID(UnicodeString());
        SetOverriden(true);
        // Closing this inner update lets the set report to OnImagesChanged while the texture is
        // still locked. FImage is refreshed, and CancelUpdate then drops the gathered change.
        zoUpdating(*FOwnImages, [&] {
            FOwnImages->Clear();
            TZOLSkinImageSetItem* Item = FOwnImages->FindByDPI(96);
            Item->LoadFromResource(AResourceName, u"PNG");
            Item->SetLayout(ALayout);
            Item->SetFrameCount(AFrameCount);
            Item->SetMargins(AMargins);
            Item->SetContentOffsets(AContentOffsets);
            Item->SetStretchMode(AStretchMode);
        });
    } catch (...) {
        CancelUpdate();
        throw;
    }
    CancelUpdate();
}

void TZOLResourceTexture::ImportImage(TZOLSkinImage* AImage, Integer ADPI)
{
    SetOverriden(true);
    zoUpdating(*FOwnImages, [&] {
        FOwnImages->Clear();
        // Relies on Clear leaving a 96-DPI item in the set, which takes the image directly.
        if (ADPI == 96) return FOwnImages->Items(0)->AssignImage(AImage);
        // For another DPI, say 144, the new item is added first and the 96-DPI one is then
        // deleted, so the set ends with the imported image alone.
        FOwnImages->Add(ADPI)->AssignImage(AImage);
        for (Integer Index = 0; Index < FOwnImages->Count(); ++Index)
            if (FOwnImages->Items(Index)->DPI() == 96) return FOwnImages->Delete(Index);
    });
}

void TZOLResourceTexture::Assign(TPersistent* Source)
{
    // Other resources go the common way, which copies the ID and takes images only when that ID is
    // empty.
    if (dynamic_cast<TZOLResource*>(Source)) return TZOLResource::Assign(Source);
    zoUpdating(*this, [&] {
        SetOverriden(true);
        if (Source)
            FOwnImages->Assign(Source);
        else
            FOwnImages->Clear();
    });
}

void TZOLResourceTexture::DefineProperties(TFiler* Filer)
{
    TZOLResource::DefineProperties(Filer);
    Filer->DefineBinaryProperty(u"Data", TStreamProc(this, &TZOLResourceTexture::ReadData),
                                TStreamProc(this, &TZOLResourceTexture::WriteData), HasData());
}

void TZOLResourceTexture::ReadData(TStream* AStream)
{
    // Guarantees an own set to load into, as a texture that follows a master has none.
    SetOverriden(true);
    FOwnImages->LoadFromStream(AStream);
}

void TZOLResourceTexture::WriteData(TStream* AStream)
{
    GetImage()->SaveToStream(AStream);
}

// ---- Resource operations ----

void TZOLResourceTexture::Initialize()
{
    FScalable = TZOLBoolean::Default;
    FImageDPI = 96;
    TZOLResource::Initialize();
    // At construction the ID is empty and the master already nil, so SetMaster sees no change and
    // would not call MasterChanged. This call creates the own image set.
    MasterChanged();
}

bool TZOLResourceTexture::IsValueStored() const
{
    return HasData() || FScalable != TZOLBoolean::Default;
}

UnicodeString TZOLResourceTexture::ValueToString()
{
    if (!FImage || FImage->IsEmpty()) return u"No Image";
    const TSize Size = GetFrameSize();
    return Format(u"%dx%d", {Size.cx, Size.cy});
}

TZOLResource* TZOLResourceTexture::GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                                               TObject* ASender)
{
    TInterfacePtr<IZOLResourceProvider> Provider;
    // Passes the request on to the owner; an owner that is no provider gives nil, and the ID stays
    // unresolved.
    return Supports(Owner(), Provider) ? Provider->GetResource(AID, AResourceClass, ASender) : nullptr;
}

void TZOLResourceTexture::DoAssignValue(TZOLResource* ASource, bool AAssignValue)
{
    auto* Source = static_cast<TZOLResourceTexture*>(ASource);
    SetAllowColoration(Source->FAllowColoration);
    SetScalable(Source->FScalable);
    if (AAssignValue && FOwnImages) {
        // Set directly and before the images, so that the change report from Assign picks the item
        // with the new schema in one step.
        FColorSchema = Source->FColorSchema;
        FOwnImages->Assign(Source->GetImage());
    } else
        ApplyColorSchema(Source->FColorSchema);
}

bool TZOLResourceTexture::DoIsEqual(TZOLResource* AOther)
{
    TZOLSkinImageSet* Mine = GetImage();
    TZOLSkinImageSet* Theirs = static_cast<TZOLResourceTexture*>(AOther)->GetImage();
    // Two followers of one master share the same set and are equal without comparing images; two
    // missing sets are equal too.
    return Mine == Theirs || (Mine && Mine->Equals(Theirs));
}

void TZOLResourceTexture::DoResourceChanged(TObject* ASender, TZOLResource* AResource)
{
    TZOLResource::DoResourceChanged(ASender, AResource);
    // The inherited call does not choose an image when the master stays the same, yet that master
    // may now offer another item.
    UpdateImage();
}

void TZOLResourceTexture::TargetDPIChanged()
{
    TZOLResource::TargetDPIChanged();
    UpdateImage();
}

// ---- TZOLGlyph ----

void TZOLGlyph::Draw(TCanvas* ACanvas, const TRect& R, bool AEnabled, Byte AAlpha)
{
    TZOLSkinImageSetItem* AImage = Image();
    if (!AImage || AImage->IsEmpty()) return;
    TZOLDib* Dib = TZOLDib::Create(AImage->GetFrameWidth(), AImage->GetFrameHeight());
    try {
        // Drawn opaque at the frame's own size. AAlpha is applied only by the blend below, which
        // fits the bitmap into R; using it in both steps would fade the glyph twice.
        AImage->Draw(Dib->GetCanvas(), TRect(0, 0, Dib->Width(), Dib->Height()), FFrameIndex, AEnabled, 255);
        Dib->DrawBlend(ACanvas, R, AAlpha, true);
    } catch (...) {
        delete Dib;
        throw;
    }
    delete Dib;
}

void TZOLGlyph::SetFrameIndex(Integer AValue)
{
    AValue = std::max(AValue, 0);
    TZOLSkinImageSetItem* AImage = Image();
    // Without an image only the lower bound applies, so an index set before the image arrives is
    // kept. With 4 frames, 7 becomes 3.
    if (AImage && !AImage->IsEmpty()) AValue = std::min(AValue, AImage->FrameCount() - 1);
    if (AValue == FFrameIndex) return;
    FFrameIndex = AValue;
    Changed(zoResourceLookChange);
}

TZOLResourceClass TZOLGlyph::GetResourceClass() const
{
    // Lets FindMaster, IsEqual and assignment accept plain textures, not just other glyphs.
    return ClassOf<TZOLResourceTexture>();
}

void TZOLGlyph::DoChanged(TZOLChanges AChanges)
{
    TZOLResourceTexture::DoChanged(AChanges);
    // The new image may have fewer frames. If the index has to drop, SetFrameIndex reports a look
    // change, and the next pass finds nothing left to correct.
    SetFrameIndex(FFrameIndex);
}
