#include "VOZ.Schema.h"

#include "VOZ.Skins.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Geometry.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.Utils.RTTI.h"
#include "ZOL.Utils.Strings.h"

#include "Graphics.Font.h"

#include <memory>

RTL_REGISTER_CLASS(TVOZSchemaRectAdapter);
RTL_REGISTER_CLASS(TVOZSchemaSizeAdapter);
RTL_REGISTER_CLASS(TVOZSchemaResourceAdapter);
RTL_REGISTER_CLASS(TVOZSchemaResourceCollectionAdapter);
RTL_REGISTER_CLASS(TVOZSchemaResourceColorAdapter);
RTL_REGISTER_CLASS(TVOZSchemaResourceFontAdapter);
RTL_REGISTER_CLASS(TVOZSchemaResourceTextureAdapter);

// ---- Rectangles and sizes ----

TClass TVOZSchemaRectAdapter::GetClass() const
{
    return TZOLRect::StaticClass();
}

bool TVOZSchemaRectAdapter::IsStored(TObject* AObject) const
{
    const auto* Rect = static_cast<TZOLRect*>(AObject);
    return Rect->Value() != Rect->DefaultValue();
}

void TVOZSchemaRectAdapter::Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema*) const
{
    static_cast<TZOLRect*>(AObject)->SetValue(ANode->Attributes()->GetValueAsRect(u"value"));
}

void TVOZSchemaRectAdapter::Save(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema*,
                                 const UnicodeString&) const
{
    ANode->Attributes()->SetValueAsRect(u"value", static_cast<TZOLRect*>(AObject)->Value());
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

void TVOZSchemaSizeAdapter::Save(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema*,
                                 const UnicodeString&) const
{
    ANode->Attributes()->SetValueAsSize(u"value", static_cast<TZOLSize*>(AObject)->Value());
}

// ---- Resources ----

TClass TVOZSchemaResourceAdapter::GetClass() const
{
    return TZOLResource::StaticClass();
}

void TVOZSchemaResourceAdapter::Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const
{
    if (ANode->Attributes()->Contains(u"value"))
        LoadValue(AObject, ANode, ASchema);
    else
        ASchema->LoadProperties(AObject, ANode);
}

void TVOZSchemaResourceAdapter::Save(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema,
                                     const UnicodeString&) const
{
    ASchema->SaveProperties(AObject, ANode, {});
}

void TVOZSchemaResourceAdapter::LoadValue(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const
{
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
    const auto Value = Cardinal(ANode->Attributes()->GetValueAsInt64(u"value", 0));
    if (Color->AlphaSupported())
        Color->SetValue(TAlphaColor(Value));
    else
        Color->SetAsColor(TColor(Value));
}

TClass TVOZSchemaResourceFontAdapter::GetClass() const
{
    return TZOLResourceFont::StaticClass();
}

void TVOZSchemaResourceFontAdapter::LoadValue(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const
{
    std::unique_ptr<TFont> Font(TFont::Create());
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
        TRTTI::SetPropValue(Font.get(), u"Quality", ANode->Attributes()->GetValue(u"Quality", u"fqDefault"));
    } else
        ASchema->LoadProperties(Font.get(), ANode);
    static_cast<TZOLResourceFont*>(AObject)->Assign(Font.get());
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

void TVOZSchemaResourceTextureAdapter::Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const
{
    auto* Texture = static_cast<TZOLResourceTexture*>(AObject);
    const UnicodeString ImageName = ANode->Attributes()->GetValue(u"value");
    if (!ImageName.empty()) {
        Texture->SetOverriden(true);
        if (TVOZSkinResources* Resources = ASchema->Resources()) {
            std::unique_ptr<TZOLSkinImageSet> Images(TZOLSkinImageSet::Create());
            Resources->LoadImageSet(ImageName, Images.get());
            Texture->Assign(Images.get());
        }
    }
    Texture->SetID(ANode->Attributes()->GetValue(u"link"));
    LoadOptions(Texture, ANode);
    if (!Texture->Master() && Texture->AllowColoration() == TZOLBoolean::Default)
        Texture->SetAllowColoration(BooleanToTZOLBoolean(Texture->IsColorationAllowed()));
}

void TVOZSchemaResourceTextureAdapter::Save(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema,
                                            const UnicodeString& APath) const
{
    auto* Texture = static_cast<TZOLResourceTexture*>(AObject);
    if (!Texture->ID().empty()) {
        ANode->Attributes()->SetValue(u"link", Texture->ID());
        if (!ASchema->StoreAll()) {
            SaveOptions(Texture, ANode);
            return;
        }
    }
    if (TVOZSkinResources* Resources = ASchema->Resources(); Resources && Texture->GetImage()) {
        Resources->SaveImageSet(APath, Texture->GetImage());
        ANode->Attributes()->SetValue(u"value", APath);
    }
    SaveOptions(Texture, ANode);
}

void TVOZSchemaResourceTextureAdapter::LoadOptions(TZOLResourceTexture* ATexture, TZOLXMLNode* ANode) const
{
    ATexture->SetAllowColoration(ANode->Attributes()->GetValueAsTZOLBoolean(u"AllowColoration"));
    ATexture->SetScalable(ANode->Attributes()->GetValueAsTZOLBoolean(u"Scalable"));
}

void TVOZSchemaResourceTextureAdapter::SaveOptions(TZOLResourceTexture* ATexture, TZOLXMLNode* ANode) const
{
    // A load fixes the coloration of a texture without a master to the value in effect; saving that value
    // keeps a save, load and save byte for byte the same.
    TZOLBoolean Coloration = ATexture->AllowColoration();
    if (!ATexture->Master() && Coloration == TZOLBoolean::Default)
        Coloration = BooleanToTZOLBoolean(ATexture->IsColorationAllowed());
    ANode->Attributes()->SetValueAsTZOLBoolean(u"AllowColoration", Coloration);
    ANode->Attributes()->SetValueAsTZOLBoolean(u"Scalable", ATexture->Scalable());
}
