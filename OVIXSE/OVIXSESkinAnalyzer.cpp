#include "OVIXSESkinAnalyzer.h"

#include "Script.XML.h"
#include "VOZ.Bindings.Provider.h"
#include "VOZ.Forms.Base.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.Resources.h"
#include "VOZ.Script.h"
#include "VOZ.Skins.Theme.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.UI.Dialogs.Progress.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.Utils.RTTI.h"

#include "RTL.Filer.h"
#include "RTL.Format.h"
#include "RTL.Properties.h"
#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.Menus.h"
#include "UI.Screen.h"

#include <algorithm>
#include <unordered_set>

RTL_REGISTER_CLASS(TOVIXSESkinAnalyzer);
RTL_REGISTER_CLASS(TOVIXSESkinAnalyzerCustomFindUsages);
RTL_REGISTER_CLASS(TOVIXSESkinAnalyzerFindUsages);
RTL_REGISTER_CLASS(TOVIXSESkinAnalyzerFindUsagesEx);
RTL_REGISTER_CLASS(TOVIXSEUsageSet);
RTL_REGISTER_CLASS(TCalculateSizeStream);
RTL_REGISTER_CLASS(TOVIXSESkinLinter);

namespace {

constexpr const char16_t* SPropertyError = u"An error occurs while processing the \"%1:s\" property";

[[nodiscard]] bool StartsText(UnicodeStringView AText, UnicodeStringView APrefix)
{
    return AText.size() >= APrefix.size() && SameText(AText.substr(0, APrefix.size()), APrefix);
}

// A letter or "_" first, then letters, digits, "_" or "." (a literal may end with a dot: scripts build
// IDs from pieces).
[[nodiscard]] bool IsDottedIdent(UnicodeStringView S)
{
    auto IsLetter = [](Char C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || C == u'_'; };
    if (S.empty() || !IsLetter(S[0])) return false;
    for (const Char C : S.substr(1))
        if (!IsLetter(C) && !(C >= u'0' && C <= u'9') && C != u'.') return false;
    return true;
}

[[nodiscard]] UnicodeString Dequoted(UnicodeString S)
{
    if (S.size() >= 2 && (S.front() == u'\'' || S.front() == u'"') && S.back() == S.front())
        S = S.substr(1, S.size() - 2);
    return S;
}

[[nodiscard]] TComponent* ProgressOwner()
{
    if (TCustomForm* Active = Screen()->ActiveCustomForm()) return Active;
    return ApplicationAssigned() ? Application()->MainForm() : nullptr;
}

} // namespace

// ---- TOVIXSESkinAnalyzer ----

TOVIXSESkinAnalyzer::TOVIXSESkinAnalyzer(TVOZSkinTheme* ATheme)
    : FTheme(ATheme ? ATheme : VOZManager()->Theme()), FLog(TZOLStringList::Create())
{}

TOVIXSESkinAnalyzer::~TOVIXSESkinAnalyzer() = default;

bool TOVIXSESkinAnalyzer::IsReference(TZOLResource* AResource)
{
    return !AResource->ID().empty() && AResource->ID() != AResource->DefaultID();
}

bool TOVIXSESkinAnalyzer::IsEmptyColor(TZOLResource* AColor)
{
    return static_cast<TZOLResourceColor*>(AColor)->GetValue() == TAlphaColor(0);
}

bool TOVIXSESkinAnalyzer::IsEmptyTexture(TZOLResource* ATexture)
{
    TZOLSkinImageSet* Images = static_cast<TZOLResourceTexture*>(ATexture)->GetImage();
    return !Images || Images->IsEmpty();
}

void TOVIXSESkinAnalyzer::Execute()
{
    const std::unique_ptr<TZOLProgressDialog> Dialog(TZOLProgressDialog::Create(ProgressOwner()));
    Dialog->SetShowProgressInCaption(true);
    if (ApplicationAssigned()) Dialog->SetCaptionText(Application()->Title());
    Dialog->Show();

    FVisited.clear();
    ProcessRepository();

    TVOZManager* Engine = VOZManager();
    const std::vector<TComponent*>& Providers = TVOZBindingProvider::GetProviders();
    const Int64 Total = Engine->Forms()->Count() + Engine->ComponentCount() + Int64(Providers.size());
    Int64 Done = 0;
    auto Step = [&] { Dialog->Progress(Done++, Total, {}); };
    for (Integer I = 0; I < Engine->Forms()->Count(); ++I) {
        Step();
        ProcessForm(Engine->Forms()->GetItem(I));
    }
    for (Integer I = 0; I < Engine->ComponentCount(); ++I) {
        Step();
        ProcessComponent(Engine->Components(I));
    }
    // A provider's walk may make or free providers: the list is walked by index.
    for (size_t I = 0; I < Providers.size(); ++I) {
        Step();
        ProcessComponent(Providers[I]);
    }
}

void TOVIXSESkinAnalyzer::ProcessRepository()
{
    TVOZSkinTheme* Repository = Theme();
    TZOLResourceCollectionItems* Items = Repository->Items();
    for (Integer I = 0; I < Items->Count(); ++I) {
        TZOLResourceCollectionItem* Item = Items->Items(I);
        if (TZOLResource* Resource = Item->Resource())
            ProcessResource(Resource, u"Repository: " + Item->ID());
    }
    ProcessObject(Repository->StyleHint(), u"StyleHint");
    ProcessObject(Repository->StyleMenu(), u"StyleMenu");
    ProcessObject(Repository->StyleMisc(), u"StyleMisc");
}

void TOVIXSESkinAnalyzer::ProcessForm(TVOZBaseForm* AForm)
{
    TVOZLayout* Layout = AForm->RootLayout();
    if (!Layout) return;
    Layout->BeginUpdate();
    try {
        ProcessLayoutItem(Layout);
    } catch (...) {
        Layout->EndUpdate();
        throw;
    }
    Layout->EndUpdate();
}

void TOVIXSESkinAnalyzer::ProcessLayoutItem(TVOZLayoutCustomItem* AItem)
{
    ProcessObject(AItem, AItem->Name());
    for (Integer I = 0; I < AItem->GetCount(); ++I)
        ProcessLayoutItem(AItem->GetItem(I));
}

void TOVIXSESkinAnalyzer::ProcessComponent(TComponent* AComponent)
{
    if (dynamic_cast<TPopupMenu*>(AComponent) || !FVisited.insert(AComponent).second) return;
    ProcessObject(AComponent, AComponent->Name());
    for (Integer I = 0; I < AComponent->ComponentCount(); ++I)
        ProcessComponent(AComponent->Components(I));
}

void TOVIXSESkinAnalyzer::ProcessObject(TObject* AObject, const UnicodeString& APath)
{
    std::span<const TPropInfo* const> Properties;
    if (!AObject || !TRTTI::GetProperties(AObject, Properties)) return;
    for (const TPropInfo* Prop : Properties) {
        if (Prop->Kind() != TTypeKind::tkClass) continue;
        const UnicodeString Path = APath + u"." + Prop->Name();
        try {
            TObject* Value = Prop->GetObject(AObject);
            if (!Value || dynamic_cast<TComponent*>(Value)) continue;
            if (auto* Resource = dynamic_cast<TZOLResource*>(Value))
                ProcessResource(Resource, Path);
            else if (auto* Script = dynamic_cast<TVOZScript*>(Value))
                ProcessScript(Script, Path);
            else if (dynamic_cast<TPersistent*>(Value))
                ProcessObject(Value, Path);
        } catch (const Exception& E) {
            FLog->Add(Format(SPropertyError, {E.Message(), Path}));
        }
    }
}

// ---- TOVIXSESkinAnalyzerCustomFindUsages ----

void TOVIXSESkinAnalyzerCustomFindUsages::ProcessResource(TZOLResource* AResource, const UnicodeString& APath)
{
    CheckUsage(AResource->ID(), APath, false);
    if (auto* Font = dynamic_cast<TZOLResourceFont*>(AResource))
        CheckUsage(Font->GetColorID(), APath + u".ColorID", false);
    else if (auto* Texture = dynamic_cast<TVOZTexture*>(AResource))
        CheckUsage(Texture->GetColorID(), APath + u".ColorID", false);
}

void TOVIXSESkinAnalyzerCustomFindUsages::ProcessScript(TVOZScript* AScript, const UnicodeString& APath)
{
    for (const auto& [Literal, Position] : TFindUsagesScriptCache::Instance().GetLiterals(AScript))
        CheckUsage(Literal, APath + u" at " + Position, true);
}

// ---- TOVIXSESkinAnalyzerFindUsages ----

TOVIXSESkinAnalyzerFindUsages::TOVIXSESkinAnalyzerFindUsages(const UnicodeString& AID)
    : FID(AID), FResults(TZOLStringList::Create())
{
    FResults->SetCapacity(64);
}

TOVIXSESkinAnalyzerFindUsages::~TOVIXSESkinAnalyzerFindUsages() = default;

void TOVIXSESkinAnalyzerFindUsages::CheckUsage(const UnicodeString& AID, const UnicodeString& ALocation,
                                               bool AFromScript)
{
    if (AFromScript ? StartsText(FID, AID) : SameText(AID, FID)) FResults->Add(ALocation);
}

// ---- TOVIXSEUsageSet ----

TOVIXSEUsageSet::TOVIXSEUsageSet() : FPrefixes(TZOLStringList::Create()) {}

TOVIXSEUsageSet::~TOVIXSEUsageSet() = default;

void TOVIXSEUsageSet::Add(const UnicodeString& AID, bool AFromScript)
{
    if (!AFromScript) {
        Include(AID);
        return;
    }
    if (!FPrefixSet.Include(AID)) return;
    FPrefixes->Add(AID);
    if (std::find(FPrefixLengths.begin(), FPrefixLengths.end(), AID.size()) == FPrefixLengths.end())
        FPrefixLengths.push_back(AID.size());
}

bool TOVIXSEUsageSet::Contains(const UnicodeString& AID) const
{
    if (TZOLStringSet::Contains(AID)) return true;
    for (const size_t Length : FPrefixLengths)
        if (Length <= AID.size() && FPrefixSet.Contains(AID.substr(0, Length))) return true;
    return false;
}

void TOVIXSEUsageSet::Clear()
{
    TZOLStringSet::Clear();
    FPrefixes->Clear();
    FPrefixSet.Clear();
    FPrefixLengths.clear();
}

// ---- TOVIXSESkinAnalyzerFindUsagesEx ----

TOVIXSESkinAnalyzerFindUsagesEx::TOVIXSESkinAnalyzerFindUsagesEx(TOVIXSEUsageSet* AUsageSet)
    : FUsageSet(AUsageSet)
{
    FUsageSet->Clear();
}

void TOVIXSESkinAnalyzerFindUsagesEx::CheckUsage(const UnicodeString& AID, const UnicodeString&,
                                                 bool AFromScript)
{
    FUsageSet->Add(AID, AFromScript);
}

// ---- TFindUsagesScriptCache ----

// Its own remove listener: the script's end drops the item from the cache.
class TFindUsagesScriptCache::TCacheItem final : public TImplements<TInterfacedObject, IZOLObjectRemoveNotify>
{
    RTL_CLASS_INLINE(TCacheItem, TInterfacedObject)
public:
    TCacheItem() = default;

    void Removing(TObject* AObject) override { Instance().FItems.erase(static_cast<TVOZScript*>(AObject)); }
    void Build(TVOZScript* AScript);

    TLiterals Literals;
    UnicodeString Source;
};

void TFindUsagesScriptCache::TCacheItem::Build(TVOZScript* AScript)
{
    Literals.clear();
    Source = AScript->Source();
    const std::unique_ptr<TfsXMLDocument> Code(AScript->GetILCode());
    std::unordered_set<UnicodeString> Seen;
    std::vector<const TfsXMLItem*> Pending{Code->Root()};
    while (!Pending.empty()) {
        const TfsXMLItem* Node = Pending.back();
        Pending.pop_back();
        if (!Node) continue;
        if (Node->Name() == u"string") {
            UnicodeString Literal = Dequoted(Node->Prop(u"text"));
            if (IsDottedIdent(Literal) && Seen.insert(Literal).second)
                Literals.emplace_back(std::move(Literal), Dequoted(Node->Prop(u"pos")));
        }
        for (Integer I = Node->Count() - 1; I >= 0; --I)
            Pending.push_back(Node->Items(I));
    }
}

TFindUsagesScriptCache& TFindUsagesScriptCache::Instance()
{
    static TFindUsagesScriptCache Cache;
    return Cache;
}

TFindUsagesScriptCache::~TFindUsagesScriptCache()
{
    for (auto& [Script, Item] : FItems)
        TZOLObjectLinks::UnregisterRemoveListener(Item.get(), Script);
}

const TFindUsagesScriptCache::TLiterals& TFindUsagesScriptCache::GetLiterals(TVOZScript* AScript)
{
    auto [It, Added] = FItems.try_emplace(AScript);
    if (Added) {
        It->second = TInterfacePtr<TCacheItem>(TCacheItem::Create());
        TZOLObjectLinks::RegisterRemoveListener(AScript, It->second.get());
    } else if (It->second->Source == AScript->Source()) {
        return It->second->Literals;
    }
    ++FBuildCount;
    It->second->Build(AScript);
    return It->second->Literals;
}

// ---- TCalculateSizeStream ----

Int64 TCalculateSizeStream::Write(const void*, Int64 ACount)
{
    FPosition += ACount;
    if (FPosition > FSize) FSize = FPosition;
    return ACount;
}

Int64 TCalculateSizeStream::Seek(Int64 AOffset, TSeekOrigin AOrigin)
{
    switch (AOrigin) {
    case TSeekOrigin::soBeginning:
        FPosition = AOffset;
        break;
    case TSeekOrigin::soCurrent:
        FPosition += AOffset;
        break;
    case TSeekOrigin::soEnd:
        FPosition = FSize + AOffset;
        break;
    }
    return FPosition;
}

// ---- TOVIXSESkinLinter ----

class TOVIXSESkinLinter::TColorAdapter final : public TOVIXSESkinLinter::TAdapter
{
public:
    [[nodiscard]] bool IsEmpty(TZOLResource* AResource) const override { return IsEmptyColor(AResource); }
};

class TOVIXSESkinLinter::TTextureAdapter final : public TOVIXSESkinLinter::TAdapter
{
public:
    [[nodiscard]] bool IsEmpty(TZOLResource* AResource) const override { return IsEmptyTexture(AResource); }
};

bool TOVIXSESkinLinter::TAdapter::Compare(TZOLResource* A, TZOLResource* B) const
{
    return A->IsEqual(B);
}

namespace {

const TOVIXSESkinLinter::TColorAdapter LinterColorAdapter;
const TOVIXSESkinLinter::TTextureAdapter LinterTextureAdapter;

constexpr Integer LinterCapacity = 10240;

} // namespace

TOVIXSESkinLinter::TOVIXSESkinLinter() : FSizeCache(LinterCapacity)
{
    FAdapters.Add(ClassOf<TZOLResourceColor>(), &LinterColorAdapter);
    FAdapters.Add(ClassOf<TZOLResourceTexture>(), &LinterTextureAdapter);
    FItems.reserve(16);
}

TOVIXSESkinLinter::~TOVIXSESkinLinter() = default;

void TOVIXSESkinLinter::ProcessRepository()
{
    TZOLResourceCollectionItems* Items = Theme()->Items();
    for (Integer I = 0; I < Items->Count(); ++I) {
        TZOLResourceCollectionItem* Item = Items->Items(I);
        if (TZOLResource* Resource = Item->Resource())
            FItems[Resource->ClassType()].push_back({Item->ID(), Resource});
    }
    TOVIXSESkinAnalyzer::ProcessRepository();
}

void TOVIXSESkinLinter::ProcessResource(TZOLResource* AResource, const UnicodeString& APath)
{
    if (IsReference(AResource)) return;
    const TAdapter* Adapter = nullptr;
    if (!FAdapters.TryGetValue(AResource, Adapter) || Adapter->IsEmpty(AResource)) return;
    std::vector<TItem>& Items = FItems[AResource->ClassType()];
    if (Items.empty()) Items.reserve(LinterCapacity);
    Items.push_back({APath, AResource});
    for (const TItem& Item : Items) {
        if (Item.Resource == AResource || IsReference(Item.Resource) ||
            !Adapter->Compare(AResource, Item.Resource))
            continue;
        Report(APath, Item.Text, SizeOf(AResource, Item.Text));
        return;
    }
}

Integer TOVIXSESkinLinter::SizeOf(TZOLResource* AResource, const UnicodeString& ADuplicate)
{
    Integer Size = 0;
    if (FSizeCache.TryGetValue(ADuplicate, Size)) return Size;
    TCalculateSizeStream Stream;
    {
        TWriter Writer(&Stream, 4096);
        Writer.WriteProperties(AResource);
    }
    Size = Integer(Stream.GetSize());
    FSizeCache.Add(ADuplicate, Size);
    return Size;
}

void TOVIXSESkinLinter::Report(const UnicodeString& APath, const UnicodeString& ADuplicate, Integer ASize)
{
    if (ASize == 0 || !ScriptDebugMessageProc) return;
    ScriptDebugMessageProc(
        Format(u"The \"%s\" is equal to \"%s\" (%d bytes saving)", {APath, ADuplicate, ASize}));
}
