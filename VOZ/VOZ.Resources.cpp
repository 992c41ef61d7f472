/*
 * Implements skin fonts with a text shadow, collections of such fonts, and textures with per-use
 * settings. Each shadow or settings group reads its own fields while marked assigned and otherwise
 * asks the master resource, which may in turn ask its own master. Setters mark the group as own
 * and then signal a change; that notice passes through DoChanged to OnChange, and for fonts in a
 * collection on to the options object's own OnChange. Colours are recoloured by the schema where
 * they are owned, so followers receive them already adjusted. A texture's colour resource is
 * created in Initialize, which must run before most colour methods are used.
 */
#include "VOZ.Resources.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Styles.h"

#include "Graphics.Canvas.h"
#include "RTL.Classes.h"
#include "RTL.Math.h"

#include <algorithm>
#include <memory>

// The predicates leave out a value equal to its default even when the shadow is the font's own. An
// own shadow made only of defaults is therefore recorded by the font's AssignedValues, not here.
RTL_PUBLISH(TVOZFontShadow)
{
    P.Property(u"Blur", &TVOZFontShadow::GetBlur, &TVOZFontShadow::SetBlur)
        .Stored(&TVOZFontShadow::IsBlurStored);
    P.Property(u"Color", &TVOZFontShadow::GetColor, &TVOZFontShadow::SetColor)
        .Stored(&TVOZFontShadow::IsColorStored);
    P.Property(u"Direction", &TVOZFontShadow::GetDirection, &TVOZFontShadow::SetDirection)
        .Stored(&TVOZFontShadow::IsDirectionStored);
    P.Property(u"Size", &TVOZFontShadow::GetSize, &TVOZFontShadow::SetSize)
        .Stored(&TVOZFontShadow::IsSizeStored);
}

RTL_PUBLISH(TVOZFont)
{
    // Written only while the shadow is own. This keeps an own shadow whose values are all defaults
    // apart from one that follows the master.
    P.Property(u"AssignedValues", &TVOZFont::GetAssignedValues, &TVOZFont::SetAssignedValues)
        .Stored(&TVOZFont::IsAssignedValuesStored);
    P.Property(u"Shadow", &TVOZFont::Shadow, &TVOZFont::SetShadow);
}

RTL_REGISTER_CLASS(TVOZOptionsPersistent);
RTL_REGISTER_CLASS(TVOZFonts);

RTL_PUBLISH(TVOZTexture)
{
    P.Property(u"Color", &TVOZTexture::GetColor, &TVOZTexture::SetColor).Stored(&TVOZTexture::IsColorStored);
    // Color, ColorID and ColorMode share one assigned flag, so the three are stored or left out
    // together.
    P.Property(u"ColorID", &TVOZTexture::GetColorID, &TVOZTexture::SetColorID)
        .Stored(&TVOZTexture::IsColorStored);
    P.Property(u"ColorMode", &TVOZTexture::GetColorMode, &TVOZTexture::SetColorMode)
        .Stored(&TVOZTexture::IsColorStored);
    P.Property(u"CoverFrameIndex", &TVOZTexture::GetCoverFrameIndex, &TVOZTexture::SetCoverFrameIndex)
        .Stored(&TVOZTexture::IsCoverStored);
    P.Property(u"HitTestMaskFrameIndex", &TVOZTexture::GetHitTestMaskFrameIndex,
               &TVOZTexture::SetHitTestMaskFrameIndex)
        .Stored(&TVOZTexture::IsHitTestStored);
    P.Property(u"HitTestMode", &TVOZTexture::GetHitTestMode, &TVOZTexture::SetHitTestMode)
        .Stored(&TVOZTexture::IsHitTestStored);
    P.Property(u"MaskFrameIndex", &TVOZTexture::GetMaskFrameIndex, &TVOZTexture::SetMaskFrameIndex)
        .Stored(&TVOZTexture::IsMaskStored);
    P.Property(u"MaskMode", &TVOZTexture::GetMaskMode, &TVOZTexture::SetMaskMode)
        .Stored(&TVOZTexture::IsMaskStored);
    P.Property(u"AssignedValues", &TVOZTexture::AssignedValues, &TVOZTexture::SetAssignedValues)
        .Default(TVOZTextureAssignedValues());
}

namespace {

// A skin's shadow values are limited before they size a shadow bitmap.
constexpr Integer MaxShadowValue = 100;

} // namespace

// ---- TVOZFontShadow ----

TVOZFontShadow::TVOZFontShadow(TVOZFont* AFont) : TZOLFontShadow(TNotifyEvent()), FFont(AFont) {}

// Null means "use the own fields": either the shadow is assigned or no master skin font exists.
// The master's getters do the same lookup, so a chain of following fonts ends at the first own
// shadow or at the last font.
const TZOLFontShadow* TVOZFontShadow::Source() const
{
    if (FAssigned) return nullptr;
    TVOZFont* AMaster = FFont->MasterSkinFont();
    return AMaster ? AMaster->Shadow() : nullptr;
}

void TVOZFontShadow::Changed()
{
    // The cached colour is dropped before the font notifies, so a listener that reads the colour
    // gets a fresh one.
    FlushCache();
    FFont->Changed(zoResourceValueChange);
}

Integer TVOZFontShadow::GetBlur() const
{
    const TZOLFontShadow* From = Source();
    return From ? From->GetBlur() : FBlur;
}

// claDefault in FColorCache marks "not computed yet", and the getter fills the cache on first use.
// Anything that affects the result has to call FlushCache, or the old colour stays.
TAlphaColor TVOZFontShadow::GetColor() const
{
    if (FColorCache != claDefault) return FColorCache;
    // The master's colour has already been through the master's own colouring, so the schema is
    // applied only to a colour taken from FColor.
    if (const TZOLFontShadow* From = Source())
        FColorCache = From->GetColor();
    else if (FFont->GetAllowColoration())
        FColorCache = zoApplyColorSchema(FColor, FFont->Color()->ColorSchema());
    else
        FColorCache = FColor;
    return FColorCache;
}

TZOLMarginPart TVOZFontShadow::GetDirection() const
{
    const TZOLFontShadow* From = Source();
    return From ? From->GetDirection() : FDirection;
}

Integer TVOZFontShadow::GetSize() const
{
    const TZOLFontShadow* From = Source();
    return From ? From->GetSize() : FSize;
}

// Marks the shadow as own before comparing, because an equal field can still change what is shown.
// With FSize 1 and a master size of 3, SetSize(1) moves the effective size from 3 to 1, and
// SetAssigned sends the notice. The flag covers the whole shadow: setting only the blur also
// switches colour, direction and size from the master's values to the fields held here.
template <class T> void TVOZFontShadow::SetValue(T& AField, T AValue)
{
    zoUpdating(*FFont, [&] {
        SetAssigned(true);
        if (AField == AValue) return;
        AField = AValue;
        Changed();
    });
}

void TVOZFontShadow::SetBlur(Integer AValue)
{
    SetValue(FBlur, AValue);
}

void TVOZFontShadow::SetColor(TAlphaColor AValue)
{
    SetValue(FColor, AValue);
}

void TVOZFontShadow::SetDirection(TZOLMarginPart AValue)
{
    SetValue(FDirection, AValue);
}

void TVOZFontShadow::SetSize(Integer AValue)
{
    SetValue(FSize, AValue);
}

// Only the flag changes. The fields survive while the shadow follows the master and show again
// when it is assigned once more.
void TVOZFontShadow::SetAssigned(bool AValue)
{
    if (AValue == FAssigned) return;
    FAssigned = AValue;
    Changed();
}

void TVOZFontShadow::Reset()
{
    // The fields are written directly because the setters would mark the shadow as own again.
    // Changed runs even if nothing differed.
    FAssigned = false;
    FBlur = 0;
    FColor = claNone;
    FDirection = TZOLMarginPart::mzRightBottom;
    FSize = 1;
    Changed();
}

// Copies the raw fields and the flag rather than the getters' results, so a shadow that follows
// its master goes on following after the copy. The caller has to signal the change, as
// TVOZFont::DoAssignValue does.
void TVOZFontShadow::CopyFrom(const TVOZFontShadow& ASource)
{
    FAssigned = ASource.FAssigned;
    FBlur = ASource.FBlur;
    FColor = ASource.FColor;
    FDirection = ASource.FDirection;
    FSize = ASource.FSize;
    FlushCache();
}

// ---- TVOZFont ----

TVOZFont::TVOZFont(TPersistent* AOwner) : TZOLResourceFont(AOwner), FShadow(TVOZFontShadow::Create(this)) {}

TVOZFont::~TVOZFont()
{
    // The listener is detached first so that tearing down the shadow cannot call back into it.
    OnChange = {};
    FreeAndNil(FShadow);
}

// Null without a master, and also when the master is a resource font of another class, which has
// no skin shadow to follow.
TVOZFont* TVOZFont::MasterSkinFont() const
{
    return dynamic_cast<TVOZFont*>(Master());
}

void TVOZFont::SetDefaultMaster(TVOZFont* AValue)
{
    // The pointer is borrowed, not owned, so AValue must stay alive while it is set here. Only
    // FindMaster reads it, hence the UpdateMaster call to have the master looked up again.
    FDefaultMaster = AValue;
    UpdateMaster();
}

// A master found by the base lookup wins; the default master is just the fallback and may itself
// be null.
TZOLResource* TVOZFont::FindMaster()
{
    if (TZOLResource* Named = TZOLResourceFont::FindMaster()) return Named;
    return FDefaultMaster;
}

// Bits are carried over unchanged between the two set types, so the first five members of
// TVOZFontAssignedValue must keep the order of the base enumeration. The shadow flag has no place
// in the base set and is added from FShadow.
TVOZFontAssignedValues TVOZFont::GetAssignedValues() const
{
    auto Result = TVOZFontAssignedValues::FromBits(TZOLResourceFont::AssignedValues().ToBits());
    if (FShadow->Assigned()) Result.Include(TVOZFontAssignedValue::afavShadow);
    return Result;
}

void TVOZFont::SetAssignedValues(TVOZFontAssignedValues AValue)
{
    zoUpdating(*this, [&] {
        FShadow->SetAssigned(AValue.Contains(TVOZFontAssignedValue::afavShadow));
        // The base set has no member for the shadow, so its bit is removed before the rest is
        // passed on.
        AValue.Exclude(TVOZFontAssignedValue::afavShadow);
        TZOLResourceFont::SetAssignedValues(TZOLResourceFontAssignedValues::FromBits(AValue.ToBits()));
    });
}

// Room holds four margins, not a rectangle's corners. With margins of 0, 0, 3 and 3, a text of 40
// by 16 measures 43 by 19. The call goes through GetTempFont and so overwrites the shared font a
// caller may still be holding.
TSize TVOZFont::MeasureText(const UnicodeString& AText)
{
    TSize Result = zoMeasureText(GetFont(), AText);
    const TRect Room = GetTempFont(this)->GetShadow()->GetExtends();
    Result.cx += Room.Left + Room.Right;
    Result.cy += Room.Top + Room.Bottom;
    return Result;
}

// The shared font belongs to this function and must not be deleted by callers. Since there is just
// one, two results cannot be used side by side: both pointers name the same object.
TZOLFont* TVOZFont::GetTempFont(TVOZFont* AFont)
{
    static const std::unique_ptr<TZOLFont> Shared(TZOLFont::Create());
    Shared->Assign(AFont);
    return Shared.get();
}

TZOLFont* TVOZFont::GetTempFont(TVOZFont* AFont, TAlphaColor AColor)
{
    TZOLFont* Result = GetTempFont(AFont);
    // Set after the assignment, which would otherwise replace it with the font's own colour. The
    // shadow keeps its colour.
    Result->SetAlphaColor(AColor);
    return Result;
}

void TVOZFont::AssignTo(TPersistent* Dest)
{
    TZOLResourceFont::AssignTo(Dest);
    auto* Font = dynamic_cast<TZOLFont*>(Dest);
    if (!Font) return;
    // With claDefault the colour left by the base assignment stays in place.
    if (const TAlphaColor Color = GetColor(); Color != claDefault) Font->SetAlphaColor(Color);
    TZOLFontShadow* Target = Font->GetShadow();
    // Assign comes first because it brings over the unscaled values; the blur and size set below
    // then replace them.
    Target->Assign(FShadow);
    // The limit applies before scaling, so the result can exceed it: 250 becomes 100, which at 144
    // DPI gives 150. Negative values become 0. MulDiv rounds to nearest, so 3 at 144 DPI gives 5.
    const auto Scaled = [&](Integer AValue) {
        return MulDiv(std::clamp(AValue, 0, MaxShadowValue), TargetDPI(), 96);
    };
    Target->SetBlur(Scaled(FShadow->GetBlur()));
    Target->SetSize(Scaled(FShadow->GetSize()));
}

void TVOZFont::DrawPreview(TCanvas* ACanvas, const TRect& R)
{
    // Three pixels are held back for the shadow's offset. For a height of 20 the side is 17: the
    // font swatch covers 0 to 17, the shadow swatch 3 to 20, and the text starts at 20. The
    // minimum of 1 keeps the swatch from vanishing or turning negative in a very low rectangle.
    const Integer Side = std::max(R.Height() - 3, 1);
    const TRect FontSwatch(R.Left, R.Top, R.Left + Side, R.Top + Side);
    TRect ShadowSwatch = FontSwatch;
    ShadowSwatch.Offset(3, 3);
    // The shadow is drawn first so that the font swatch lies on top of it.
    zoDrawColorPreview(ACanvas, ShadowSwatch, FShadow->GetColor());
    zoDrawColorPreview(ACanvas, FontSwatch, GetColor());
    TZOLResource::DrawPreview(ACanvas, TRect(ShadowSwatch.Right, R.Top, R.Right, R.Bottom));
}

// The shadow's cached colour depends on the master and the colour schema, which can change without
// any shadow setter running, so it has to be dropped together with the font's own caches.
void TVOZFont::FlushCache()
{
    TZOLResourceFont::FlushCache();
    if (FShadow) FShadow->FlushCache();
}

// A source that is not a TVOZFont leaves the shadow as it is. CopyFrom is silent, so the change is
// signalled here, inside the same update as the base assignment.
void TVOZFont::DoAssignValue(TZOLResource* ASource, bool AAssignValue)
{
    zoUpdating(*this, [&] {
        TZOLResourceFont::DoAssignValue(ASource, AAssignValue);
        if (auto* Source = dynamic_cast<TVOZFont*>(ASource)) {
            FShadow->CopyFrom(*Source->FShadow);
            Changed(zoResourceValueChange);
        }
    });
}

void TVOZFont::DoChanged(TZOLChanges AChanges)
{
    TZOLResourceFont::DoChanged(AChanges);
    if (OnChange) OnChange(this);
}

// Compares effective shadow values, so an own shadow equals a followed one that looks the same.
// AOther must be a TVOZFont, since the static_cast does not check it.
bool TVOZFont::DoIsEqual(TZOLResource* AOther)
{
    if (!TZOLResourceFont::DoIsEqual(AOther)) return false;
    const TVOZFontShadow* Other = static_cast<TVOZFont*>(AOther)->FShadow;
    return FShadow->GetColor() == Other->GetColor() && FShadow->GetBlur() == Other->GetBlur() &&
           FShadow->GetDirection() == Other->GetDirection() && FShadow->GetSize() == Other->GetSize();
}

void TVOZFont::DoReset()
{
    TZOLResourceFont::DoReset();
    FShadow->Reset();
}

// ---- TVOZOptionsPersistent ----

TVOZOptionsPersistent::TVOZOptionsPersistent(TComponent* AOwner, TNotifyEvent AOnChange)
    : OnChange(AOnChange), FOwner(AOwner)
{}

void TVOZOptionsPersistent::Changed()
{
    if (OnChange) OnChange(this);
}

// Which resource changed does not matter here: each notice is passed on as a change of the whole
// options object.
void TVOZOptionsPersistent::ResourceChanged(TObject*, TZOLResource*)
{
    Changed();
}

// ---- TVOZFonts ----

TVOZFonts::~TVOZFonts()
{
    // The collection deletes its fonts itself, although they are created with the control as their
    // owner.
    for (auto& [Index, Font] : FItems)
        delete Font;
}

// The index is unused here and serves overrides that set up fonts by state. An override must
// return a new font each time, because the collection stores it and later deletes it.
TVOZFont* TVOZFonts::CreateFont(Integer)
{
    return TVOZFont::Create(Owner());
}

// Even a plain read creates the font for a missing index and so raises Count. The collection takes
// the font's OnChange for itself; it is attached after CreateFont, so changes made during creation
// are not reported.
TVOZFont* TVOZFonts::GetItem(Integer AIndex)
{
    if (auto It = FItems.find(AIndex); It != FItems.end()) return It->second;
    TVOZFont* Font = CreateFont(AIndex);
    Font->OnChange = TNotifyEvent(this, &TVOZFonts::FontChanged);
    FItems.emplace(AIndex, Font);
    return Font;
}

// Copies AFont into the font already held, so the caller keeps AFont and pointers from earlier
// GetItem calls remain valid.
void TVOZFonts::SetItem(Integer AIndex, TVOZFont* AFont)
{
    GetItem(AIndex)->Assign(AFont);
}

void TVOZFonts::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TVOZFonts*>(Source);
    // Self-assignment must stop here, since the next step deletes the very fonts that would be
    // copied.
    if (!Other || Other == this) return;
    // The old fonts are replaced, not updated, so pointers obtained from GetItem before this call
    // are dead afterwards.
    for (auto& [Index, Font] : FItems)
        delete Font;
    FItems.clear();
    for (auto& [Index, Font] : Other->FItems)
        SetItem(Index, Font);
    // Needed for an empty source, where no font is assigned and nothing else would report the
    // change.
    Changed();
}

// Comparing neighbours is enough, because if every adjacent pair matches, all fonts match. Sizes
// 9, 9 and 11 under indices 0, 1 and 4 differ at the last pair. Only fonts already created take
// part; with none or one the answer is false.
bool TVOZFonts::HasVaryingMetrics()
{
    if (FMetrics == TMetrics::Unknown) {
        // If reading a font leads back into this method, the Computing state makes the inner call
        // return false instead of starting another pass.
        FMetrics = TMetrics::Computing;
        TMetrics Answer = TMetrics::Same;
        TVOZFont* Previous = nullptr;
        for (auto& [Index, Font] : FItems) {
            if (Previous && (Previous->GetStyle().Contains(TFontStyle::fsBold) !=
                                 Font->GetStyle().Contains(TFontStyle::fsBold) ||
                             Previous->GetSize() != Font->GetSize())) {
                Answer = TMetrics::Differ;
                break;
            }
            Previous = Font;
        }
        FMetrics = Answer;
    }
    return FMetrics == TMetrics::Differ;
}

void TVOZFonts::Changed()
{
    // Reset before the notice goes out, so a listener that asks for HasVaryingMetrics gets a new
    // answer.
    FMetrics = TMetrics::Unknown;
    TVOZOptionsPersistent::Changed();
}

void TVOZFonts::FontChanged(TObject*)
{
    Changed();
}

// ---- TVOZTexture ----

TVOZTexture::TVOZTexture(TPersistent* AOwner) : TZOLResourceTexture(AOwner) {}

TVOZTexture::~TVOZTexture()
{
    delete FColor;
}

// The colour is created before the base initialisation because overrides such as DoReset and
// Refresh use FColor without a null test. The check keeps a repeated call from creating a second
// one.
void TVOZTexture::Initialize()
{
    if (!FColor) FColor = CreateResourceColor(this, claNone);
    TZOLResourceTexture::Initialize();
}

void TVOZTexture::AfterConstruction()
{
    TZOLResourceTexture::AfterConstruction();
    // A texture owned by a collection item also offers the colour group; others start with the
    // three groups from the field's initialiser. The setters do not consult this set.
    if (dynamic_cast<TZOLResourceCollectionItem*>(Owner()))
        FAvailableValues = {TVOZTextureAssignedValue::atavHitTest, TVOZTextureAssignedValue::atavCover,
                            TVOZTextureAssignedValue::atavMask, TVOZTextureAssignedValue::atavColor};
}

void TVOZTexture::BeforeDestruction()
{
    // Detached before the base class starts its teardown, so the listener is not called for a
    // texture on its way out.
    OnChange = {};
    TZOLResourceTexture::BeforeDestruction();
}

TVOZTexture* TVOZTexture::MasterSkinTexture() const
{
    return dynamic_cast<TVOZTexture*>(Master());
}

// ---- Effective settings ----

TAlphaColor TVOZTexture::GetColor() const
{
    // Reads the texture's own colour resource whether or not the colour group is assigned, and so
    // does GetColorID. The value that follows the master comes from GetEffectiveColor.
    return FColor->GetStoredValue();
}

UnicodeString TVOZTexture::GetColorID() const
{
    return FColor->ID();
}

TZOLSkinImageColorationMode TVOZTexture::GetColorMode() const
{
    // The flag covers the whole group: once SetColor has made the group own, the mode also comes
    // from FColorMode and no longer from the master.
    if (Has(TVOZTextureAssignedValue::atavColor)) return FColorMode;
    if (TVOZTexture* AMaster = MasterSkinTexture()) return AMaster->GetColorMode();
    return TZOLSkinImageColorationMode::cmTint;
}

Integer TVOZTexture::GetCoverFrameIndex() const
{
    if (Has(TVOZTextureAssignedValue::atavCover)) return FCoverFrameIndex;
    if (TVOZTexture* AMaster = MasterSkinTexture()) return AMaster->GetCoverFrameIndex();
    // -1 stands for no frame, and IsValidFrame rejects it.
    return -1;
}

Integer TVOZTexture::GetHitTestMaskFrameIndex() const
{
    if (Has(TVOZTextureAssignedValue::atavHitTest)) return FHitTestMaskFrameIndex;
    if (TVOZTexture* AMaster = MasterSkinTexture()) return AMaster->GetHitTestMaskFrameIndex();
    // Unlike the cover and mask, the last resort here is the frame recorded in the image itself.
    return Image() ? Image()->HitTestMaskFrameIndex() : -1;
}

TZOLSkinImageHitTestMode TVOZTexture::GetHitTestMode() const
{
    if (Has(TVOZTextureAssignedValue::atavHitTest)) return FHitTestMode;
    if (TVOZTexture* AMaster = MasterSkinTexture()) return AMaster->GetHitTestMode();
    return TZOLResourceTexture::GetHitTestMode();
}

Integer TVOZTexture::GetMaskFrameIndex() const
{
    if (Has(TVOZTextureAssignedValue::atavMask)) return FMaskFrameIndex;
    if (TVOZTexture* AMaster = MasterSkinTexture()) return AMaster->GetMaskFrameIndex();
    return -1;
}

TVOZTextureMaskMode TVOZTexture::GetMaskMode() const
{
    if (Has(TVOZTextureAssignedValue::atavMask)) return FMaskMode;
    if (TVOZTexture* AMaster = MasterSkinTexture()) return AMaster->GetMaskMode();
    return TVOZTextureMaskMode::tmmApplyToAll;
}

// The schema is applied to an own colour only; a master's result comes back already treated by the
// master's rules. claNone means no tint.
TAlphaColor TVOZTexture::GetEffectiveColor() const
{
    if (Has(TVOZTextureAssignedValue::atavColor)) {
        const TAlphaColor Color = FColor->GetValue();
        return IsColorationAllowed() ? zoApplyColorSchema(Color, GetColorSchema()) : Color;
    }
    if (TVOZTexture* AMaster = MasterSkinTexture()) return AMaster->GetEffectiveColor();
    return claNone;
}

// ---- Setters ----

template <class T>
void TVOZTexture::SetGroupValue(TVOZTextureAssignedValue AGroup, T& AField, T AValue, TZOLChanges AChanges)
{
    // An equal value is skipped only when the group is already own. If the cover field is -1 and
    // the master gives 2, setting -1 still has to assign the group, which moves the getter from 2
    // to -1. Assigning also makes the group's other field own: SetMaskMode alone fixes the mask
    // frame at whatever FMaskFrameIndex holds.
    if (Has(AGroup) && AField == AValue) return;
    zoUpdating(*this, [&] {
        FAssignedValues.Include(AGroup);
        AField = AValue;
        Changed(AChanges);
    });
}

void TVOZTexture::SetCoverFrameIndex(Integer AValue)
{
    SetGroupValue(TVOZTextureAssignedValue::atavCover, FCoverFrameIndex, AValue, zoResourceLookChange);
}

void TVOZTexture::SetHitTestMaskFrameIndex(Integer AValue)
{
    SetGroupValue(TVOZTextureAssignedValue::atavHitTest, FHitTestMaskFrameIndex, AValue,
                  zoResourceLookChange);
}

void TVOZTexture::SetHitTestMode(TZOLSkinImageHitTestMode AValue)
{
    SetGroupValue(TVOZTextureAssignedValue::atavHitTest, FHitTestMode, AValue, zoResourceLookChange);
}

void TVOZTexture::SetMaskFrameIndex(Integer AValue)
{
    SetGroupValue(TVOZTextureAssignedValue::atavMask, FMaskFrameIndex, AValue, zoResourceValueChange);
}

void TVOZTexture::SetMaskMode(TVOZTextureMaskMode AValue)
{
    SetGroupValue(TVOZTextureAssignedValue::atavMask, FMaskMode, AValue, zoResourceValueChange);
}

void TVOZTexture::SetColor(TAlphaColor AValue)
{
    // The ID has to be empty for the shortcut, because a plain colour must replace a reference by
    // ID even when both give the same value.
    if (Has(TVOZTextureAssignedValue::atavColor) && FColor->ID().empty() &&
        FColor->GetStoredValue() == AValue)
        return;
    zoUpdating(*this, [&] {
        FAssignedValues.Include(TVOZTextureAssignedValue::atavColor);
        FColor->SetValue(AValue);
        ColorChanged();
    });
}

void TVOZTexture::SetColorID(const UnicodeString& AValue)
{
    if (Has(TVOZTextureAssignedValue::atavColor) && FColor->ID() == AValue) return;
    zoUpdating(*this, [&] {
        FAssignedValues.Include(TVOZTextureAssignedValue::atavColor);
        FColor->SetID(AValue);
        ColorChanged();
    });
}

// Does not use SetGroupValue because a new mode needs the image picked again, which ColorChanged
// does.
void TVOZTexture::SetColorMode(TZOLSkinImageColorationMode AValue)
{
    if (Has(TVOZTextureAssignedValue::atavColor) && FColorMode == AValue) return;
    zoUpdating(*this, [&] {
        FAssignedValues.Include(TVOZTextureAssignedValue::atavColor);
        FColorMode = AValue;
        ColorChanged();
    });
}

void TVOZTexture::ColorChanged()
{
    // The image is updated before the notice, so listeners see it with the new tint.
    UpdateImage();
    Changed(zoResourceValueChange);
}

void TVOZTexture::SetAssignedValues(TVOZTextureAssignedValues AValue)
{
    if (AValue == FAssignedValues) return;
    zoUpdating(*this, [&] {
        // Compared before the set is overwritten. Of the four groups, only the colour group
        // affects which image item GetImageItem picks, so only its change calls for UpdateImage.
        // Values of a dropped group stay in their fields and return when it is assigned again.
        const bool ColorToggled =
            AValue.Contains(TVOZTextureAssignedValue::atavColor) != Has(TVOZTextureAssignedValue::atavColor);
        FAssignedValues = AValue;
        if (ColorToggled) UpdateImage();
        Changed(zoResourceValueChange);
    });
}

// ---- Frames ----

Integer TVOZTexture::FrameCount() const
{
    TZOLSkinImageSetItem* AImage = Image();
    // Zero for a missing or empty image makes IsValidFrame refuse every index, so callers may use
    // Image() without a null test after it succeeds.
    return AImage && !AImage->IsEmpty() ? AImage->FrameCount() : 0;
}

bool TVOZTexture::IsValidFrame(Integer AIndex) const
{
    return AIndex >= 0 && AIndex < FrameCount();
}

bool TVOZTexture::HasMask() const
{
    const Integer Index = GetMaskFrameIndex();
    if (!IsValidFrame(Index)) return false;
    const Cardinal Info = Image()->GetFrameInfo(Index);
    if (Info == zoSkinFrameOpaque) return false;
    // A frame counts as a mask when the top byte of its info is below 255: 0x80FFFFFF gives 128
    // and passes, while 0xFF102030 gives 255 and does not.
    return Info < 0x1000000 || (Info >> 24) < 255;
}

bool TVOZTexture::HitTestMask(const TRect& R, const TPoint& APoint) const
{
    const Integer Index = GetHitTestMaskFrameIndex();
    if (!IsValidFrame(Index) || !R.Contains(APoint)) return false;
    return Image()->HitTest(R, APoint.X, APoint.Y, Index, 128);
}

// ---- Resource operations ----

TZOLSkinImageSetItem* TVOZTexture::GetImageItem(Integer ATargetDPI, TZOLBoolean AAllowColoration)
{
    // FColor is null until Initialize has run, and the texture then counts as untinted. With a
    // tint, the image set supplies the item for that colour and mode, and AAllowColoration plays
    // no part.
    const TAlphaColor Color = FColor ? GetEffectiveColor() : claNone;
    if (Color == claNone || Color == claDefault)
        return TZOLResourceTexture::GetImageItem(ATargetDPI, AAllowColoration);
    TZOLSkinImageSet* Images = GetImage();
    return Images ? Images->GetItem(ATargetDPI, Color, GetColorMode()) : nullptr;
}

bool TVOZTexture::IsValueStored() const
{
    // Own settings are enough for the texture to be stored, even if the base class has nothing to
    // store.
    return TZOLResourceTexture::IsValueStored() || !FAssignedValues.IsEmpty();
}

void TVOZTexture::DrawPreview(TCanvas* ACanvas, const TRect& R)
{
    TRect Rest = R;
    // The swatch, a square as wide as R is high, appears only for an own colour; a tint taken from
    // the master is not shown.
    if (Has(TVOZTextureAssignedValue::atavColor)) {
        const TRect Swatch(R.Left, R.Top, R.Left + R.Height(), R.Bottom);
        zoDrawColorPreview(ACanvas, Swatch, GetEffectiveColor());
        Rest.Left = Swatch.Right;
    }
    TZOLResource::DrawPreview(ACanvas, Rest);
}

void TVOZTexture::FlushCache()
{
    TZOLResourceTexture::FlushCache();
    if (FColor) FColor->FlushCache();
}

void TVOZTexture::Refresh()
{
    TZOLResourceTexture::Refresh();
    FColor->Refresh();
}

void TVOZTexture::DoAssignValue(TZOLResource* ASource, bool AAssignValue)
{
    zoUpdating(*this, [&] {
        // The settings are copied before the base assignment, so an image picked during it already
        // meets the new colour and mode. Raw fields and the assigned set are taken, which leaves
        // unassigned groups following the master. FAvailableValues is not copied.
        if (auto* Source = dynamic_cast<TVOZTexture*>(ASource)) {
            FCoverFrameIndex = Source->FCoverFrameIndex;
            FMaskFrameIndex = Source->FMaskFrameIndex;
            FMaskMode = Source->FMaskMode;
            FHitTestMaskFrameIndex = Source->FHitTestMaskFrameIndex;
            FHitTestMode = Source->FHitTestMode;
            FColorMode = Source->FColorMode;
            FColor->Assign(Source->FColor);
            FAssignedValues = Source->FAssignedValues;
            Changed(zoResourceValueChange);
        }
        TZOLResourceTexture::DoAssignValue(ASource, AAssignValue);
    });
}

void TVOZTexture::DoChanged(TZOLChanges AChanges)
{
    TZOLResourceTexture::DoChanged(AChanges);
    if (OnChange) OnChange(this);
}

bool TVOZTexture::DoIsEqual(TZOLResource* AOther)
{
    auto* Other = static_cast<TVOZTexture*>(AOther);
    // Other is dereferenced only after the base comparison has succeeded. Frame indices and modes
    // are compared as effective values, so an own setting equals a followed one with the same
    // result.
    return TZOLResourceTexture::DoIsEqual(AOther) && FColor->IsEqual(Other->FColor) &&
           GetHitTestMode() == Other->GetHitTestMode() &&
           GetHitTestMaskFrameIndex() == Other->GetHitTestMaskFrameIndex() &&
           GetCoverFrameIndex() == Other->GetCoverFrameIndex() &&
           GetMaskFrameIndex() == Other->GetMaskFrameIndex() && GetMaskMode() == Other->GetMaskMode();
}

void TVOZTexture::DoReset()
{
    TZOLResourceTexture::DoReset();
    // Fields are written directly, since the setters would mark their groups as own again.
    FAssignedValues = {};
    FCoverFrameIndex = -1;
    FHitTestMaskFrameIndex = -1;
    FHitTestMode = TZOLSkinImageHitTestMode::ihtmOpaque;
    FMaskFrameIndex = -1;
    FMaskMode = TVOZTextureMaskMode::tmmApplyToAll;
    FColorMode = TZOLSkinImageColorationMode::cmTint;
    FColor->Reset();
    // A texture without a master clears its image set; one with a master leaves the pictures alone
    // and only picks its image again.
    if (!Master() && GetImage())
        GetImage()->Clear();
    else
        UpdateImage();
}

// ---- Helpers ----

TZOLResourceColor* CreateResourceColor(TPersistent* AOwner, TAlphaColor ADefaultColor)
{
    TZOLResourceColor* Result = TZOLResourceColor::Create(AOwner);
    Result->InitializeDefaults(UnicodeString(), ADefaultColor);
    return Result;
}

void voRegisterSkinResources()
{
    TZOLResourceClassRepository::Register(ClassOf<TVOZFont>());
    TZOLResourceClassRepository::Register(ClassOf<TVOZTexture>());
}

// Removes the kinds in the reverse order of their registration.
void voUnregisterSkinResources()
{
    TZOLResourceClassRepository::Unregister(ClassOf<TVOZTexture>());
    TZOLResourceClassRepository::Unregister(ClassOf<TVOZFont>());
}
