/*
 * Converts single property values between live objects and the XML of a schema: rectangles, sizes,
 * resources, colours, fonts and textures. An adapter names its class through GetClass; TVOZSchema
 * then hands it the property's element to Load, or a writer positioned inside that element to
 * Save. The resource loaders split the work into steps: Load picks the form of the element,
 * LoadValue reads the compact form, and the textures add LoadOptions and SaveOptions. Pictures go
 * through the schema's Resources, and without those a texture reads and writes its attributes
 * alone.
 */
#include "VOZ.Schema.h"

#include "VOZ.Resources.h"
#include "VOZ.Schema.Writer.h"
#include "VOZ.Skins.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Geometry.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.Utils.RTTI.h"
#include "ZOL.Utils.Strings.h"

#include "Graphics.Font.h"

#include <algorithm>
#include <iterator>
#include <memory>

RTL_REGISTER_CLASS(TVOZSchemaRectAdapter);
RTL_REGISTER_CLASS(TVOZSchemaSizeAdapter);
RTL_REGISTER_CLASS(TVOZSchemaResourceAdapter);
RTL_REGISTER_CLASS(TVOZSchemaResourceCollectionAdapter);
RTL_REGISTER_CLASS(TVOZSchemaResourceColorAdapter);
RTL_REGISTER_CLASS(TVOZSchemaResourceFontAdapter);
RTL_REGISTER_CLASS(TVOZSchemaResourceTextureAdapter);
RTL_REGISTER_CLASS(TVOZSchemaTextureAdapter);

// ---- Rectangles and sizes ----

TClass TVOZSchemaRectAdapter::GetClass() const
{
    return TZOLRect::StaticClass();
}

// A rectangle at its default is left out of the save, unless the schema stores everything and
// skips this question. A load that finds no element for it does not call Load.
bool TVOZSchemaRectAdapter::IsStored(TObject* AObject) const
{
    const auto* Rect = static_cast<TZOLRect*>(AObject);
    return Rect->Value() != Rect->DefaultValue();
}

void TVOZSchemaRectAdapter::Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema*) const
{
    // The text has the form that AttributeRect writes in Save, left, top, right and bottom:
    // "1,2,30,40" is a rectangle 29 wide and 38 high.
    static_cast<TZOLRect*>(AObject)->SetValue(ANode->Attributes()->GetValueAsRect(u"value"));
}

void TVOZSchemaRectAdapter::Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema*,
                                 const UnicodeString&) const
{
    AWriter.AttributeRect(u"value", static_cast<TZOLRect*>(AObject)->Value());
}

TClass TVOZSchemaSizeAdapter::GetClass() const
{
    return TZOLSize::StaticClass();
}

bool TVOZSchemaSizeAdapter::IsStored(TObject* AObject) const
{
    const auto* Size = static_cast<TZOLSize*>(AObject);
    return Size->Value() != Size->DefaultValue();
}

void TVOZSchemaSizeAdapter::Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema*) const
{
    static_cast<TZOLSize*>(AObject)->SetValue(ANode->Attributes()->GetValueAsSize(u"value"));
}

void TVOZSchemaSizeAdapter::Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema*,
                                 const UnicodeString&) const
{
    AWriter.AttributeSize(u"value", static_cast<TZOLSize*>(AObject)->Value());
}

// ---- Resources ----

TClass TVOZSchemaResourceAdapter::GetClass() const
{
    return TZOLResource::StaticClass();
}

// An element comes in two forms: a "value" attribute holds the resource in short, otherwise its
// child elements are its properties. The test is for presence, so an empty "value" still leads to
// LoadValue.
void TVOZSchemaResourceAdapter::Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const
{
    if (ANode->Attributes()->Contains(u"value"))
        LoadValue(AObject, ANode, ASchema);
    else
        ASchema->LoadProperties(AObject, ANode);
}

void TVOZSchemaResourceAdapter::Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema* ASchema,
                                     const UnicodeString&) const
{
    // Saving uses the form with child properties and writes no "value" here. The empty path makes
    // the names below start afresh instead of continuing the path of the owner.
    ASchema->SaveProperties(AObject, AWriter, {});
}

void TVOZSchemaResourceAdapter::LoadValue(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const
{
    // For a resource without a short form of its own the "value" text is ignored. With no children
    // either, the object stays untouched: LoadProperties is not entered, so no reset to defaults
    // takes place.
    if (ANode->Count() > 0) ASchema->LoadProperties(AObject, ANode);
}

TClass TVOZSchemaResourceCollectionAdapter::GetClass() const
{
    return TZOLResourceCollection::StaticClass();
}

TClass TVOZSchemaResourceColorAdapter::GetClass() const
{
    return TZOLResourceColor::StaticClass();
}

void TVOZSchemaResourceColorAdapter::LoadValue(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema*) const
{
    auto* Color = static_cast<TZOLResourceColor*>(AObject);
    // Read as 64 bits because an opaque colour exceeds a signed Integer: 4278190335 is 0xFF0000FF.
    // The cast keeps the low 32 bits, so -1 and 4294967295 give the same colour.
    const auto Value = Cardinal(ANode->Attributes()->GetValueAsInt64(u"value", 0));
    // The number does not tell whether it is an alpha colour or a TColor; the resource decides,
    // and each kind has its own setter.
    if (Color->AlphaSupported())
        Color->SetValue(TAlphaColor(Value));
    else
        Color->SetAsColor(TColor(Value));
}

TClass TVOZSchemaResourceFontAdapter::GetClass() const
{
    return TZOLResourceFont::StaticClass();
}

// Fills a temporary font and assigns it to the resource as the last step, so text or properties
// that fail to load raise before the resource has changed. The temporary is freed either way.
void TVOZSchemaResourceFontAdapter::LoadValue(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const
{
    std::unique_ptr<TFont> Font(TFont::Create());
    // Children take precedence: when the element has both a "value" and child elements, the text
    // is not parsed.
    if (ANode->Count() == 0) {
        UnicodeString Name;
        Integer Color = 0;
        Integer Height = 0;
        TFontStyles Style;
        zoStringToFont(ANode->Attributes()->GetValue(u"value"), Name, Color, Height, Style);
        Font->SetName(Name);
        Font->SetColor(TColor(Color));
        Font->SetHeight(Height);
        Font->SetStyle(Style);
        // The short text has no place for the quality, so it is an attribute of its own, holding
        // the name of the enumeration value. RTTI turns that name into the value, with fqDefault
        // when the attribute is absent.
        TRTTI::SetPropValue(Font.get(), u"Quality", ANode->Attributes()->GetValue(u"Quality", u"fqDefault"));
    } else
        ASchema->LoadProperties(Font.get(), ANode);
    static_cast<TZOLResourceFont*>(AObject)->Assign(Font.get());
}

void TVOZSchemaResourceFontAdapter::Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const
{
    // Has to come first: the alpha below is applied to the colour that this call has just loaded.
    TVOZSchemaResourceAdapter::Load(AObject, ANode, ASchema);
    TZOLXMLAttributes* Attributes = ANode->Attributes();
    auto* Font = static_cast<TZOLResourceFont*>(AObject);
    // The alpha applies to a colour that the font holds itself. A font without an assigned colour,
    // or with one named by ID, is left as loaded.
    if (Attributes->Contains(u"ColorAlpha") &&
        Font->AssignedValues().Contains(TZOLResourceFontAssignedValue::rfavColor) &&
        Font->GetColorID().empty()) {
        // Clamped before the cast to Byte, which would wrap: 300 becomes 255 here, where the cast
        // alone would give 44.
        const auto Alpha = Byte(std::clamp(Attributes->GetValueAsInteger(u"ColorAlpha", 255), 0, 255));
        // The stored colour is reduced to a plain TColor first, so its former alpha is replaced
        // and not combined with the new one.
        Font->SetColor(zoColorToAlphaColor(zoAlphaColorToColor(Font->Color()->GetStoredValue()), Alpha));
    }
    // The adapter serves TZOLResourceFont in general, but the shadow belongs to TVOZFont, hence
    // the checked cast.
    auto* SkinFont = dynamic_cast<TVOZFont*>(Font);
    static constexpr UnicodeStringView ShadowAttributes[] = {
        u"ShadowColor", u"ShadowColorAlpha", u"ShadowBlur", u"ShadowSize", u"ShadowDirection"};
    // Without any shadow attribute the shadow stays as it is. A single one is enough to set the
    // others too, to their defaults: ShadowBlur="4" alone gives blur 4, size 1, a colour made from
    // clNone with alpha 255, and the direction mzRightBottom.
    if (!SkinFont || std::none_of(std::begin(ShadowAttributes), std::end(ShadowAttributes),
                                  [&](UnicodeStringView AName) { return Attributes->Contains(AName); }))
        return;
    TVOZFontShadow* Shadow = SkinFont->Shadow();
    const auto Alpha = Byte(std::clamp(Attributes->GetValueAsInteger(u"ShadowColorAlpha", 255), 0, 255));
    Shadow->SetColor(
        zoColorToAlphaColor(TColor(Attributes->GetValueAsInteger(u"ShadowColor", Integer(clNone))), Alpha));
    Shadow->SetBlur(Attributes->GetValueAsInteger(u"ShadowBlur", 0));
    Shadow->SetSize(Attributes->GetValueAsInteger(u"ShadowSize", 1));
    const Integer Direction =
        Attributes->GetValueAsInteger(u"ShadowDirection", Integer(TZOLMarginPart::mzRightBottom));
    // A number outside the enumeration is dropped and the shadow keeps the direction it had.
    if (Direction >= 0 && size_t(Direction) < EnumCount<TZOLMarginPart>)
        Shadow->SetDirection(TZOLMarginPart(Direction));
}

// ---- Textures ----

TClass TVOZSchemaResourceTextureAdapter::GetClass() const
{
    return TZOLResourceTexture::StaticClass();
}

bool TVOZSchemaResourceTextureAdapter::IsStored(TObject*) const
{
    return true;
}

// The order is picture, link, options, and then the coloration, which depends on the options just
// read.
void TVOZSchemaResourceTextureAdapter::Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const
{
    auto* Texture = static_cast<TZOLResourceTexture*>(AObject);
    TZOLXMLAttribute* Value;
    // The name is a view into the attribute's own text, without a copy, so it holds as long as the
    // node is unchanged. An absent attribute and an empty one are treated alike: no picture is
    // loaded.
    const UnicodeStringView ImageName =
        ANode->Attributes()->Find(u"value", Value) ? Value->Value.View() : UnicodeStringView();
    if (!ImageName.empty()) {
        // Set for a named picture even when the schema has no Resources to load it from.
        Texture->SetOverriden(true);
        if (TVOZSkinResources* Resources = ASchema->Resources()) {
            // LoadImageSet fills a temporary set, which is freed at the end of this block once the
            // texture has assigned from it.
            std::unique_ptr<TZOLSkinImageSet> Images(TZOLSkinImageSet::Create());
            Resources->LoadImageSet(ImageName, Images.get());
            Texture->Assign(Images.get());
        }
    }
    Texture->SetID(ANode->Attributes()->GetValue(u"link"));
    LoadOptions(Texture, ANode);
    // LoadOptions may just have set Default, so this cannot move above it. A texture with a master
    // keeps Default; one without gets the value in effect written down as True or False.
    if (!Texture->Master() && Texture->AllowColoration() == TZOLBoolean::Default)
        Texture->SetAllowColoration(BooleanToTZOLBoolean(Texture->IsColorationAllowed()));
}

void TVOZSchemaResourceTextureAdapter::Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema* ASchema,
                                            const UnicodeString& APath) const
{
    auto* Texture = static_cast<TZOLResourceTexture*>(AObject);
    // A linked texture is saved as its link and options without a picture, since the link says
    // where that comes from. With StoreAll the picture is written as well, next to the link.
    if (!Texture->ID().empty()) {
        AWriter.Attribute(u"link", Texture->ID());
        if (!ASchema->StoreAll()) {
            SaveOptions(Texture, AWriter);
            return;
        }
    }
    // A texture without pictures has no image file.
    if (TVOZSkinResources* Resources = ASchema->Resources();
        Resources && Texture->GetImage() && !Texture->GetImage()->IsEmpty()) {
        // The path serves as the name of the picture and as the "value" attribute, which is what
        // Load passes back to LoadImageSet. For an object Panel1 with a texture Background it is
        // "Panel1.Background".
        Resources->SaveImageSet(APath, Texture->GetImage());
        AWriter.Attribute(u"value", APath);
    }
    SaveOptions(Texture, AWriter);
}

void TVOZSchemaResourceTextureAdapter::LoadOptions(TZOLResourceTexture* ATexture, TZOLXMLNode* ANode) const
{
    // Both options are set on each load, present or not. AttributeBoolean writes nothing for
    // Default, so absence has to be read as Default again.
    ATexture->SetAllowColoration(ANode->Attributes()->GetValueAsTZOLBoolean(u"AllowColoration"));
    ATexture->SetScalable(ANode->Attributes()->GetValueAsTZOLBoolean(u"Scalable"));
}

void TVOZSchemaResourceTextureAdapter::SaveOptions(TZOLResourceTexture* ATexture,
                                                   TVOZSchemaWriter& AWriter) const
{
    // A load fixes the coloration of an unlinked texture to the value in effect; saving that value keeps
    // a save, load and save byte for byte the same.
    TZOLBoolean Coloration = ATexture->AllowColoration();
    if (ATexture->ID().empty() && !ATexture->Master() && Coloration == TZOLBoolean::Default)
        Coloration = BooleanToTZOLBoolean(ATexture->IsColorationAllowed());
    AWriter.AttributeBoolean(u"AllowColoration", Coloration);
    AWriter.AttributeBoolean(u"Scalable", ATexture->Scalable());
}

TClass TVOZSchemaTextureAdapter::GetClass() const
{
    return TVOZTexture::StaticClass();
}

// Apart from the two options of the base, an absent attribute calls no setter here, so the texture
// keeps what it has for that option.
void TVOZSchemaTextureAdapter::LoadOptions(TZOLResourceTexture* ATexture, TZOLXMLNode* ANode) const
{
    TVOZSchemaResourceTextureAdapter::LoadOptions(ATexture, ANode);
    auto* Texture = static_cast<TVOZTexture*>(ATexture);
    TZOLXMLAttributes* Attributes = ANode->Attributes();
    // The third argument is a dummy that only carries the enumeration type. A number outside the
    // enumeration is ignored: with three values, 0 to 2 are set, while -1 and 3 leave the texture
    // as it is.
    const auto Enum = [&](UnicodeStringView AName, auto ASetter, auto AType) {
        using T = decltype(AType);
        const Integer Value = Attributes->GetValueAsInteger(AName, 0);
        if (Value >= 0 && size_t(Value) < EnumCount<T>) (Texture->*ASetter)(T(Value));
    };
    if (Attributes->Contains(u"CoverFrame"))
        Texture->SetCoverFrameIndex(Attributes->GetValueAsInteger(u"CoverFrame", -1));
    if (Attributes->Contains(u"MaskFrame"))
        Texture->SetMaskFrameIndex(Attributes->GetValueAsInteger(u"MaskFrame", -1));
    if (Attributes->Contains(u"MaskMode"))
        Enum(u"MaskMode", &TVOZTexture::SetMaskMode, TVOZTextureMaskMode());
    if (Attributes->Contains(u"HitTestMask"))
        Texture->SetHitTestMaskFrameIndex(Attributes->GetValueAsInteger(u"HitTestMask", -1));
    if (Attributes->Contains(u"HitTestMode"))
        Enum(u"HitTestMode", &TVOZTexture::SetHitTestMode, TZOLSkinImageHitTestMode());
    if (Attributes->Contains(u"ColorMode"))
        Enum(u"ColorMode", &TVOZTexture::SetColorMode, TZOLSkinImageColorationMode());
    if (Attributes->Contains(u"ColorID")) Texture->SetColorID(Attributes->GetValue(u"ColorID"));
    if (Attributes->Contains(u"Color"))
        Texture->SetColor(TAlphaColor(Cardinal(Attributes->GetValueAsInt64(u"Color", 0))));
}

void TVOZSchemaTextureAdapter::SaveOptions(TZOLResourceTexture* ATexture, TVOZSchemaWriter& AWriter) const
{
    TVOZSchemaResourceTextureAdapter::SaveOptions(ATexture, AWriter);
    auto* Texture = static_cast<TVOZTexture*>(ATexture);
    // AssignedValues decides what is written, by group: an assigned mask writes its frame and its
    // mode together, even where one of them has its default value.
    const TVOZTextureAssignedValues Assigned = Texture->AssignedValues();
    if (Assigned.Contains(TVOZTextureAssignedValue::atavCover))
        AWriter.AttributeInteger(u"CoverFrame", Texture->GetCoverFrameIndex());
    if (Assigned.Contains(TVOZTextureAssignedValue::atavMask)) {
        AWriter.AttributeInteger(u"MaskFrame", Texture->GetMaskFrameIndex());
        AWriter.AttributeInteger(u"MaskMode", Integer(Texture->GetMaskMode()));
    }
    if (Assigned.Contains(TVOZTextureAssignedValue::atavHitTest)) {
        AWriter.AttributeInteger(u"HitTestMask", Texture->GetHitTestMaskFrameIndex());
        AWriter.AttributeInteger(u"HitTestMode", Integer(Texture->GetHitTestMode()));
    }
    if (Assigned.Contains(TVOZTextureAssignedValue::atavColor)) {
        AWriter.AttributeInteger(u"ColorMode", Integer(Texture->GetColorMode()));
        // The ID wins over the literal colour, and only one of the two is written. The cast
        // through Cardinal keeps the number positive: opaque black, 0xFF000000, becomes
        // 4278190080, which LoadOptions reads back as 64 bits.
        if (!Texture->GetColorID().empty())
            AWriter.Attribute(u"ColorID", Texture->GetColorID());
        else
            AWriter.AttributeInteger(u"Color", Int64(Cardinal(Texture->GetColor())));
    }
}
