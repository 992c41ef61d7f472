#include "OVIXSE.Dialogs.Resources.Utils.h"

#include "VOZ.Resources.h"
#include "VOZ.Skins.Theme.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"

#include "RTL.Conversions.h"
#include "RTL.Properties.h"

RTL_REGISTER_CLASS(TOVIXSEResourceEditingHelper);
RTL_REGISTER_CLASS(TOVIXSEResourceManagerAutoPopulateHelper);
RTL_REGISTER_CLASS(TOVIXSEResourceManagerRenameHelper);

// ---- TOVIXSEResourceEditingHelper ----

TOVIXSEResourceEditingHelper::TOVIXSEResourceEditingHelper(TVOZSkinTheme* ATheme)
    : TOVIXSESkinAnalyzer(ATheme)
{
    Theme()->Items()->BeginUpdate();
}

TOVIXSEResourceEditingHelper::~TOVIXSEResourceEditingHelper()
{
    Theme()->Items()->EndUpdate();
}

// ---- TOVIXSEResourceManagerAutoPopulateHelper ----

class TOVIXSEResourceManagerAutoPopulateHelper::TColorAdapter final
    : public TOVIXSEResourceManagerAutoPopulateHelper::TAdapter
{
public:
    // "Skin." and the resolved value as AARRGGBB.
    [[nodiscard]] UnicodeString GenerateID(TZOLResource* AResource, const UnicodeString&) const override
    {
        return u"Skin." + IntToHex(Cardinal(static_cast<TZOLResourceColor*>(AResource)->GetValue()), 8);
    }
    [[nodiscard]] bool IsEmpty(TZOLResource* AResource) const override { return IsEmptyColor(AResource); }
};

class TOVIXSEResourceManagerAutoPopulateHelper::TFontAdapter final
    : public TOVIXSEResourceManagerAutoPopulateHelper::TAdapter
{
public:
    // Every font value then comes from the master.
    bool Link(TZOLResource* AResource, const UnicodeString& AID) const override
    {
        if (!TAdapter::Link(AResource, AID)) return false;
        SetPropValue(AResource, u"AssignedValues", Variant(UnicodeString(u"[]")));
        return true;
    }
};

class TOVIXSEResourceManagerAutoPopulateHelper::TTextureAdapter final
    : public TOVIXSEResourceManagerAutoPopulateHelper::TAdapter
{
public:
    [[nodiscard]] bool IsEmpty(TZOLResource* AResource) const override { return IsEmptyTexture(AResource); }
};

UnicodeString TOVIXSEResourceManagerAutoPopulateHelper::TAdapter::GenerateID(TZOLResource*,
                                                                             const UnicodeString& APath) const
{
    return u"Skin." + APath;
}

bool TOVIXSEResourceManagerAutoPopulateHelper::TAdapter::Link(TZOLResource* AResource,
                                                              const UnicodeString& AID) const
{
    AResource->SetID(AID);
    return AResource->Master() != nullptr;
}

namespace {

const TOVIXSEResourceManagerAutoPopulateHelper::TColorAdapter PopulateColorAdapter;
const TOVIXSEResourceManagerAutoPopulateHelper::TFontAdapter PopulateFontAdapter;
const TOVIXSEResourceManagerAutoPopulateHelper::TTextureAdapter PopulateTextureAdapter;

} // namespace

TOVIXSEResourceManagerAutoPopulateHelper::TOVIXSEResourceManagerAutoPopulateHelper(TVOZSkinTheme* ATheme)
    : TOVIXSEResourceEditingHelper(ATheme)
{
    FAdapters.Add(ClassOf<TZOLResourceColor>(), &PopulateColorAdapter);
    FAdapters.Add(ClassOf<TZOLResourceFont>(), &PopulateFontAdapter);
    FAdapters.Add(ClassOf<TZOLResourceTexture>(), &PopulateTextureAdapter);
}

void TOVIXSEResourceManagerAutoPopulateHelper::ProcessResource(TZOLResource* AResource,
                                                               const UnicodeString& APath)
{
    if (IsReference(AResource)) return;
    const TAdapter* Adapter = nullptr;
    if (!FAdapters.TryGetValue(AResource, Adapter)) return;
    UnicodeString ID = FindEqualID(AResource);
    if (ID.empty() && !Adapter->IsEmpty(AResource)) {
        ID = UniqueID(Adapter->GenerateID(AResource, APath));
        Theme()->Items()->Add(AResource, ID);
    }
    if (!ID.empty() && !Adapter->Link(AResource, ID))
        throw EInvalidOperation(u"No resource found for \"%s\"", {APath});
}

UnicodeString TOVIXSEResourceManagerAutoPopulateHelper::FindEqualID(TZOLResource* AResource) const
{
    UnicodeString Result;
    Theme()->Items()->EnumResources(nullptr,
                                    [&](TZOLResourceCollectionItem* AItem, TZOLResource* AItemResource) {
                                        if (!AResource->IsEqual(AItemResource)) return false;
                                        Result = AItem->ID();
                                        return true;
                                    });
    return Result;
}

// A taken ID gets "-" and this walk's next free counter as sixteen hexadecimal digits: the same form
// whatever the run, so that saved skins do not differ from one run to the next.
UnicodeString TOVIXSEResourceManagerAutoPopulateHelper::UniqueID(const UnicodeString& AID)
{
    if (!Theme()->Items()->FindByID(AID)) return AID;
    UnicodeString Result;
    do
        Result = AID + u"-" + IntToHex(++FCollisionCounter, 16);
    while (Theme()->Items()->FindByID(Result));
    return Result;
}

// ---- TOVIXSEResourceManagerRenameHelper ----

TOVIXSEResourceManagerRenameHelper::TOVIXSEResourceManagerRenameHelper(TVOZSkinTheme* ATheme,
                                                                       const UnicodeString& AOldID,
                                                                       const UnicodeString& ANewID)
    : TOVIXSEResourceEditingHelper(ATheme), FOldID(AOldID), FNewID(ANewID)
{}

void TOVIXSEResourceManagerRenameHelper::ProcessResource(TZOLResource* AResource, const UnicodeString&)
{
    if (AResource->ID() == FOldID) AResource->SetID(FNewID);
    if (auto* Font = dynamic_cast<TZOLResourceFont*>(AResource)) {
        if (Font->GetColorID() == FOldID) Font->SetColorID(FNewID);
    } else if (auto* Texture = dynamic_cast<TVOZTexture*>(AResource)) {
        if (Texture->GetColorID() == FOldID) Texture->SetColorID(FNewID);
    }
}
