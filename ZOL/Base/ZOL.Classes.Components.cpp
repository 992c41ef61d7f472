#include "ZOL.Classes.h"

#include "RTL.Conversions.h"
#include "ZOL.Generics.HashSet.h"
#include "ZOL.Utils.Strings.h"

#include <climits>
#include <memory>
#include <unicode/utf16.h>

RTL_REGISTER_CLASS(TZOLCollectionItem);
RTL_REGISTER_CLASS(TZOLCollection);
RTL_REGISTER_CLASS(TZOLComponent);
RTL_REGISTER_CLASS(TZOLComponentFreeNotifier);

namespace {

[[nodiscard]] constexpr bool IsAsciiIdentChar(Char C)
{
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_';
}

// ABaseName without the characters that cannot stand in a component name; a lead surrogate goes with the
// character after it.
UnicodeString CleanBaseName(UnicodeStringView ABaseName)
{
    UnicodeString Result;
    for (size_t I = 0; I < ABaseName.size(); ++I) {
        const Char C = ABaseName[I];
        if (U16_IS_LEAD(C))
            ++I;
        else if (IsAsciiIdentChar(C))
            Result += C;
    }
    return Result;
}

UnicodeString ClassNameStem(const TComponent* AComponent, UnicodeStringView AClassPrefix)
{
    UnicodeStringView Name = AComponent->ClassName();
    if (!AClassPrefix.empty() && zoBeginsWith(Name, AClassPrefix, true))
        Name.remove_prefix(AClassPrefix.size());
    else if (Name.starts_with(u'T'))
        Name.remove_prefix(1);
    return UnicodeString(Name);
}

void CollectNames(const TComponent* AOwner, TZOLStringSet& ANames)
{
    for (Integer I = 0; I < AOwner->ComponentCount(); ++I) {
        const TComponent* Component = AOwner->Components(I);
        if (!Component->Name().empty()) ANames.Include(Component->Name());
        CollectNames(Component, ANames);
    }
}

} // namespace

// ---- TZOLCollectionItem ----

void TZOLCollectionItem::BeforeDestruction()
{
    FIsDestroying = true;
    inherited::BeforeDestruction();
    TZOLObjectLinks::Release(this);
}

// ---- TZOLCollection ----

void TZOLCollection::BeginUpdate()
{
    ++FLockCount;
}

void TZOLCollection::EndUpdate()
{
    if (--FLockCount == 0 && FUpdatePending) Update(nullptr);
}

void TZOLCollection::Update(TCollectionItem* AItem)
{
    FUpdatePending = true;
    if (FLockCount != 0) return;
    FUpdatePending = false;
    UpdateCore(AItem);
}

void TZOLCollection::UpdateCore(TCollectionItem*) {}

// ---- TZOLComponent ----

void TZOLComponent::BeforeDestruction()
{
    inherited::BeforeDestruction();
    TZOLObjectLinks::Release(this);
}

// ---- TZOLComponentFreeNotifier ----

void TZOLComponentFreeNotifier::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && FOnFreeNotify) FOnFreeNotify(AComponent);
}

// ---- Component helpers ----

TComponent* zoFindComponent(const TComponent* AOwner, UnicodeStringView AName, bool ARecursive)
{
    if (!AOwner) return nullptr;
    if (TComponent* Found = AOwner->FindComponent(AName)) return Found;
    if (ARecursive)
        for (Integer I = 0; I < AOwner->ComponentCount(); ++I)
            if (TComponent* Found = zoFindComponent(AOwner->Components(I), AName, true)) return Found;
    return nullptr;
}

bool zoIsValidIdent(UnicodeStringView AIdent, bool AAllowNonAscii, bool AAllowDots)
{
    if (AIdent.empty()) return false;
    if (!AAllowNonAscii)
        for (const Char C : AIdent)
            if (!IsAsciiIdentChar(C) && C != u'.') return false;
    return IsValidIdent(AIdent, AAllowDots);
}

UnicodeString zoGenerateComponentName(const TComponent* AComponent, UnicodeStringView AClassPrefix,
                                      UnicodeStringView ABaseName)
{
    const TComponent* Root = AComponent;
    while (Root->Owner())
        Root = Root->Owner();
    const std::unique_ptr<TZOLStringSet> Names(TZOLStringSet::Create(true, Root->ComponentCount()));
    CollectNames(Root, *Names);

    UnicodeString Stem = CleanBaseName(ABaseName);
    if (Stem.empty() || (Stem[0] >= u'0' && Stem[0] <= u'9'))
        Stem.insert(0, ClassNameStem(AComponent, AClassPrefix));
    for (Integer Index = ABaseName.empty() ? 1 : 0;; ++Index) {
        UnicodeString Candidate = Index >= 1 ? Stem + IntToStr(Index) : Stem;
        if (!Names->Contains(Candidate) || Index == INT_MAX) return Candidate;
    }
}
