#include "OVIXSE.Bindings.CustomProviders.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "VOZ.Manager.h"
#include "VOZ.Schema.h"

#include "UI.Forms.h"

#include "RTL.Strings.h"

namespace {

std::vector<const TOVIXSECustomProviderInfo*>& Repository()
{
    static std::vector<const TOVIXSECustomProviderInfo*> Infos;
    return Infos;
}

} // namespace

// ---- TOVIXSECustomProviderInfo ----

UnicodeString TOVIXSECustomProviderInfo::GetDescription(TComponent* AProvider) const
{
    const UnicodeString Class = u"Class: " + TVOZSchema::GetClassShortName(AProvider->ClassType());
    return AProvider->Name().empty() ? Class : AProvider->Name() + u"\r\n" + Class;
}

TComponent* TOVIXSECustomProviderInfo::CreateProvider(const UnicodeString& AName) const
{
    return VOZManager()->CreateProvider(VOZManager()->GenerateName(AName), GetProviderClass());
}

bool TOVIXSECustomProviderInfo::CreateNew(TCustomForm* AOwner, TComponent*& AProvider) const
{
    UnicodeString Name = VOZManager()->GenerateName(u"New" + GetShortClassName());
    if (const auto& Rename = OVIXSEDialogs().Rename; Rename && !Rename(AOwner, Name)) return false;
    AProvider = CreateProvider(Name);
    return true;
}

UnicodeString TOVIXSECustomProviderInfo::GetCaption(TComponent* AProvider) const
{
    return Trim(GetDescription(AProvider));
}

UnicodeString TOVIXSECustomProviderInfo::GetShortClassName() const
{
    return TVOZSchema::GetClassShortName(GetProviderClass());
}

// ---- TOVIXSECustomProvidersRepository ----

void TOVIXSECustomProvidersRepository::Register(const TOVIXSECustomProviderInfo* AInfo)
{
    Repository().push_back(AInfo);
}

const std::vector<const TOVIXSECustomProviderInfo*>& TOVIXSECustomProvidersRepository::Infos()
{
    return Repository();
}

const TOVIXSECustomProviderInfo* TOVIXSECustomProvidersRepository::FindInfo(TClass AClass)
{
    for (const TOVIXSECustomProviderInfo* Info : Repository())
        if (Info->GetProviderClass().get() == AClass) return Info;
    return nullptr;
}
