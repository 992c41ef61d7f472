/*
 * Resolves a font in parts: a part whose flag is in the assigned set comes from this object,
 * otherwise from the master font, and at the end of the master chain from a default. The setters
 * raise the part's flag, drop what was cached and report a change. The colour is kept in a child
 * resource, FColor, which must exist before most colour methods run, so Initialize has to come
 * first. The resolved colour and the platform font are built on demand and kept until FlushCache.
 */
#include "ZOL.UI.Resources.h"

#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"

#include <cstdlib>

RTL_PUBLISH(TZOLResourceFont)
{
    P.Property(u"ID", &TZOLResource::ID, &TZOLResource::SetID).Stored(&TZOLResource::IsIDStored);
    P.Property(u"AllowColoration", &TZOLResourceFont::GetAllowColoration,
               &TZOLResourceFont::SetAllowColoration)
        .Default(true);
    P.Property(u"Color", &TZOLResourceFont::GetColor, &TZOLResourceFont::SetColor)
        .Stored(&TZOLResourceFont::IsColorStored);
    P.Property(u"ColorID", &TZOLResourceFont::GetColorID, &TZOLResourceFont::SetColorID)
        .Stored(&TZOLResourceFont::IsColorIDStored);
    // Not stored because Height holds the same information.
    P.Property(u"Size", &TZOLResourceFont::GetSize, &TZOLResourceFont::SetSize).Stored(false);
    P.Property(u"Height", &TZOLResourceFont::GetHeight, &TZOLResourceFont::SetHeight)
        .Stored(&TZOLResourceFont::IsHeightStored);
    P.Property(u"Name", &TZOLResourceFont::GetName, &TZOLResourceFont::SetName)
        .Stored(&TZOLResourceFont::IsNameStored);
    P.Property(u"Quality", &TZOLResourceFont::GetQuality, &TZOLResourceFont::SetQuality)
        .Stored(&TZOLResourceFont::IsQualityStored);
    P.Property(u"Style", &TZOLResourceFont::GetStyle, &TZOLResourceFont::SetStyle)
        .Stored(&TZOLResourceFont::IsStyleStored);
    // Not stored: the setter of each part that is read back raises its flag again.
    P.Property(u"AssignedValues", &TZOLResourceFont::AssignedValues, &TZOLResourceFont::SetAssignedValues)
        .Stored(false);
}

using enum TZOLResourceFontAssignedValue;

TZOLResourceFont::~TZOLResourceFont()
{
    delete FColor;
    delete FFont;
}

// ---- Effective parts ----

TZOLResourceFont* TZOLResourceFont::MasterFont() const
{
    // The cast is unchecked, so a master must itself be a font resource; nil passes through and
    // ends the chain.
    return static_cast<TZOLResourceFont*>(Master());
}

UnicodeString TZOLResourceFont::GetName() const
{
    if (Has(rfavName)) return FName;
    if (TZOLResourceFont* AMaster = MasterFont()) return AMaster->GetName();
    return DefFontData().Name;
}

Integer TZOLResourceFont::GetHeight() const
{
    if (Has(rfavHeight)) return FHeight;
    if (TZOLResourceFont* AMaster = MasterFont()) return AMaster->GetHeight();
    // Heights here are in 96 DPI units, while the default is scaled from the system DPI: -18 at
    // 144 DPI becomes -12.
    return MulDiv(DefFontData().Height, 96, zoGetSystemDpi());
}

Integer TZOLResourceFont::GetSize() const
{
    // Points from 96 DPI units with the sign turned, rounded to the nearest: height -15 gives
    // 11.25, hence size 11. A positive height gives a negative size.
    return -MulDiv(GetHeight(), 72, 96);
}

TFontStyles TZOLResourceFont::GetStyle() const
{
    if (Has(rfavStyle)) return FStyle;
    if (TZOLResourceFont* AMaster = MasterFont()) return AMaster->GetStyle();
    return DefFontData().Style;
}

TFontQuality TZOLResourceFont::GetQuality() const
{
    if (Has(rfavQuality)) return FQuality;
    if (TZOLResourceFont* AMaster = MasterFont()) return AMaster->GetQuality();
    return TFontQuality::fqDefault;
}

TAlphaColor TZOLResourceFont::GetColor()
{
    // claDefault doubles as the mark of an empty cache, so a colour that resolves to claDefault is
    // looked up again on each call.
    if (FCache != claDefault) return FCache;
    if (Has(rfavColor))
        FCache = FColor->GetValue();
    else if (TZOLResourceFont* AMaster = MasterFont())
        FCache = AMaster->GetColor();
    return FCache;
}

UnicodeString TZOLResourceFont::GetColorID() const
{
    if (Has(rfavColor)) return FColor->ID();
    if (TZOLResourceFont* AMaster = MasterFont()) return AMaster->GetColorID();
    return {};
}

bool TZOLResourceFont::GetAllowColoration() const
{
    // Kept in FColor alone: it has no assigned flag and is not inherited from the master. Any
    // state but False counts as allowed.
    return FColor->AllowColoration() != TZOLBoolean::False;
}

// ---- Setters ----

template <class T>
void TZOLResourceFont::SetPart(TZOLResourceFontAssignedValue APart, T& AField, const T& AValue)
{
    zoUpdating(*this, [&] {
        // The flag must go up before the comparison. A field keeps its old value when its flag is
        // cleared, so setting that same value again would otherwise return early and leave the
        // part inherited.
        SetAssignedValues(FAssignedValues + TZOLResourceFontAssignedValues{APart});
        if (AField == AValue) return;
        AField = AValue;
        FlushCache();
        Changed(zoResourceValueChange);
    });
}

void TZOLResourceFont::SetName(const UnicodeString& AValue)
{
    SetPart(rfavName, FName, AValue);
}

void TZOLResourceFont::SetHeight(Integer AValue)
{
    SetPart(rfavHeight, FHeight, AValue);
}

void TZOLResourceFont::SetSize(Integer AValue)
{
    // Size 11 gives 14.67, rounded to height -15, which GetSize reads back as 11.
    SetHeight(-MulDiv(AValue, 96, 72));
}

void TZOLResourceFont::SetStyle(TFontStyles AValue)
{
    SetPart(rfavStyle, FStyle, AValue);
}

void TZOLResourceFont::SetQuality(TFontQuality AValue)
{
    SetPart(rfavQuality, FQuality, AValue);
}

void TZOLResourceFont::SetColor(TAlphaColor AValue)
{
    zoUpdating(*this, [&] {
        SetAssignedValues(FAssignedValues + TZOLResourceFontAssignedValues{rfavColor});
        FColor->SetValue(AValue);
    });
}

void TZOLResourceFont::SetColorID(const UnicodeString& AValue)
{
    zoUpdating(*this, [&] {
        SetAssignedValues(FAssignedValues + TZOLResourceFontAssignedValues{rfavColor});
        FColor->SetID(AValue);
    });
}

void TZOLResourceFont::SetAllowColoration(bool AValue)
{
    FColor->SetAllowColoration(AValue ? TZOLBoolean::True : TZOLBoolean::False);
}

void TZOLResourceFont::SetAssignedValues(TZOLResourceFontAssignedValues AValue)
{
    if (AValue == FAssignedValues) return;
    zoUpdating(*this, [&] {
        // Only the colour needs clearing, since it lives in a resource of its own; the other
        // fields may stay stale because they are not read without their flag.
        if (Has(rfavColor) && !AValue.Contains(rfavColor)) FColor->Reset();
        FAssignedValues = AValue;
        FlushCache();
        Changed(zoResourceValueChange);
    });
}

bool TZOLResourceFont::IsColorStored() const
{
    // A colour that refers to an ID is written through ColorID, so the literal value is left out.
    return Has(rfavColor) && FColor->ID().empty();
}

bool TZOLResourceFont::IsColorIDStored() const
{
    return Has(rfavColor) && FColor->IsIDStored();
}

// ---- The platform font ----

TFont* TZOLResourceFont::GetFont()
{
    // The pointer stays valid only until the next FlushCache, so callers should not keep it. The
    // colour is not set on this font.
    if (!FFont) {
        FFont = TFont::Create();
        FFont->SetName(GetName());
        FFont->SetQuality(GetQuality());
        FFont->SetStyle(GetStyle());
        zoSetFontHeight(FFont, GetHeight(), TargetDPI());
    }
    return FFont;
}

TSize TZOLResourceFont::MeasureSize(const UnicodeString& AText)
{
    return zoMeasureText(GetFont(), AText);
}

void TZOLResourceFont::AssignTo(TPersistent* Dest)
{
    auto* Font = dynamic_cast<TFont*>(Dest);
    if (!Font) return TZOLResource::AssignTo(Dest);
    Font->Assign(GetFont());
    // Has to follow the Assign, which would overwrite it with the colour of the cached font.
    Font->SetColor(zoAlphaColorToColor(GetColor()));
}

void TZOLResourceFont::Assign(TPersistent* Source)
{
    auto* Font = dynamic_cast<TFont*>(Source);
    if (!Font) return TZOLResource::Assign(Source);
    // Each setter raises its flag even for an equal value, so afterwards all five parts are
    // assigned and none follows the master.
    zoUpdating(*this, [&] {
        SetColor(zoColorToAlphaColor(Font->GetColor(), 255));
        SetHeight(Font->GetHeight());
        SetStyle(Font->GetStyle());
        SetQuality(Font->GetQuality());
        SetName(Font->GetName());
    });
}

// ---- Resource operations ----

void TZOLResourceFont::Initialize()
{
    if (!FColor) FColor = TZOLResourceColor::Create(this);
    TZOLResource::Initialize();
}

void TZOLResourceFont::Refresh()
{
    TZOLResource::Refresh();
    FColor->Refresh();
}

void TZOLResourceFont::FlushCache()
{
    // The check allows a flush before Initialize has created the colour.
    if (FColor) FColor->FlushCache();
    FCache = claDefault;
    FreeAndNil(FFont);
}

bool TZOLResourceFont::IsValueStored() const
{
    return Has(rfavHeight) || Has(rfavStyle) || Has(rfavName) || IsColorStored() || IsColorIDStored();
}

UnicodeString TZOLResourceFont::ValueToString()
{
    // The absolute value hides the negative size of a positive height: height 16 gives size -12,
    // shown as 12pt.
    return Format(u"%s, %dpt", {GetName(), std::abs(GetSize())});
}

void TZOLResourceFont::DrawPreview(TCanvas* ACanvas, const TRect& R)
{
    const TRect Swatch(R.Left, R.Top, R.Left + R.Height(), R.Bottom);
    zoDrawColorPreview(ACanvas, Swatch, GetColor());
    TZOLResource::DrawPreview(ACanvas, TRect(Swatch.Right, R.Top, R.Right, R.Bottom));
}

TZOLResource* TZOLResourceFont::GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                                            TObject* ASender)
{
    TInterfacePtr<IZOLResourceProvider> Provider;
    return Supports(Owner(), Provider) ? Provider->GetResource(AID, AResourceClass, ASender) : nullptr;
}

void TZOLResourceFont::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    FColor->ApplyColorSchema(ASchema);
}

void TZOLResourceFont::DoAssignValue(TZOLResource* ASource, bool)
{
    // The getters copy effective values, but the flags are copied as they are, so a part the
    // source inherits still follows this font's own master.
    auto* Source = static_cast<TZOLResourceFont*>(ASource);
    FHeight = Source->GetHeight();
    FName = Source->GetName();
    FStyle = Source->GetStyle();
    FQuality = Source->GetQuality();
    FColor->Assign(Source->FColor);
    SetAssignedValues(Source->FAssignedValues);
    // Needed besides SetAssignedValues, which returns early when both fonts have the same flags
    // although the values may differ.
    FlushCache();
    Changed(zoResourceValueChange);
}

bool TZOLResourceFont::DoIsEqual(TZOLResource* AOther)
{
    auto* Other = static_cast<TZOLResourceFont*>(AOther);
    // Compares effective values: an inherited height of -15 equals an assigned one.
    return GetHeight() == Other->GetHeight() && GetName() == Other->GetName() &&
           GetStyle() == Other->GetStyle() && GetQuality() == Other->GetQuality() &&
           FColor->IsEqual(Other->FColor);
}

void TZOLResourceFont::DoReset()
{
    TZOLResource::DoReset();
    SetAssignedValues({});
}

void TZOLResourceFont::DoResourceChanged(TObject* ASender, TZOLResource* AResource)
{
    TZOLResource::DoResourceChanged(ASender, AResource);
    if (!AResource) FColor->UpdateMaster();
    // A colour left with neither ID nor value counts as inherited again. The flag is removed
    // directly because SetAssignedValues would reset FColor once more.
    if (AResource == FColor && !FColor->IsIDStored() && !FColor->IsValueStored())
        FAssignedValues.Exclude(rfavColor);
    Changed(zoResourceValueChange);
}
