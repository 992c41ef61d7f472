/*
 * Saves the published properties of objects as XML and loads them back, driven by RTTI. SaveObject
 * and LoadObject handle annotations and custom storing first, then walk the properties;
 * SaveProperty and LoadProperty pick a form by the kind of value, and nested objects recurse. A
 * reference to a component is stored by name: loading collects it as a link, and ResolveLinks has
 * to run afterwards to set the property. The class adapters live in one registry for the whole
 * process, while each schema caches the answers it got from it.
 */
#include "VOZ.Schema.h"

#include "VOZ.Schema.Writer.h"
#include "VOZ.Skins.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Generics.ClassMap.h"
#include "ZOL.Parsers.h"
#include "ZOL.Utils.RTTI.h"

#include "RTL.Conversions.h"
#include "RTL.Format.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <array>
#include <memory>

RTL_REGISTER_CLASS(TVOZAnnotations);
RTL_DEFINE_CLASS(TVOZSchemaClassAdapter);
RTL_REGISTER_CLASS(TVOZSchema);

namespace {

// GetClassShortName takes the first prefix that fits, and "TVOZ" fits wherever "TVOZLayout" does:
// TVOZLayoutGroup is shortened to "LayoutGroup". The second prefix matters to GetClass, which also
// finds that class under the name "Group" if "TVOZ" leads to no suitable one.
constexpr UnicodeStringView ClassPrefixes[] = {u"TVOZ", u"TVOZLayout"};

bool StartsWithIgnoringAsciiCase(UnicodeStringView S, UnicodeStringView APrefix)
{
    return S.size() >= APrefix.size() && zoCompareTokens(S.substr(0, APrefix.size()), APrefix);
}

bool IsEventProperty(const TPropInfo* AProp)
{
    return AProp->Kind() == TTypeKind::tkMethod;
}

bool IsHiddenProperty(TObject* AObject, const TPropInfo* AProp)
{
    return TRTTI::GetAttribute(AObject, AProp, HiddenAttribute::StaticClass(), true) != nullptr;
}

// "skin/properties/property[Font]": where a failing element sits in its document.
UnicodeString ElementPath(const TZOLXMLNode* ANode)
{
    UnicodeString Result;
    // Climbs from the element outwards and puts each part in front. The topmost node, which has no
    // parent, is not part of the path.
    for (const TZOLXMLNode* Node = ANode; Node && Node->Parent(); Node = Node->Parent()) {
        UnicodeString Part(Node->NodeName().View());
        const UnicodeString Name = Node->Attributes()->GetValue(u"name");
        if (!Name.empty()) Part += u"[" + Name + u"]";
        Result = Result.empty() ? Part : Part + u"/" + Result;
    }
    return Result;
}

UnicodeString DescribeObject(TObject* AObject)
{
    if (auto* Component = dynamic_cast<TComponent*>(AObject); Component && !Component->Name().empty())
        return Component->Name() + u": " + Component->ClassName();
    return AObject->ClassName();
}

// The object's published "Name", else a text that identifies the instance.
UnicodeString PathPrefixOf(TObject* AObject)
{
    if (const TPropInfo* Prop = TRTTI::FindProperty(AObject, u"Name");
        Prop && Prop->Kind() == TTypeKind::tkUString) {
        UnicodeString Name = Prop->GetStr(AObject);
        if (!Name.empty()) return Name;
    }
    // Written as two halves of 8 digits, so the text has 16 digits for any address. It tells apart
    // objects that are alive at the same time.
    const auto Address = UInt64(reinterpret_cast<uintptr_t>(AObject));
    return IntToHex(Cardinal(Address >> 32), 8) + IntToHex(Cardinal(Address), 8);
}

// The property elements of a node by their "name", for the properties of a class in their order. The
// first element of a name is the one loaded. Saving writes them in that order, leaving out those not
// stored, so each property is tried first at the next named element; when it is not there, the elements
// are searched: one by one for a few (unless no name has its signature), else in an index sorted by name
// made on first need. The published
// names of a class are distinct, so an element met in order has no earlier namesake.
class TPropertyElements
{
public:
    // FNames is written before it is read, as far as FCount.
    explicit TPropertyElements(TZOLXMLNode* ANode) : FNode(ANode), FCount(ANode->Count())
    {
        if (FCount <= ScanLimit)
            for (Integer I = 0; I < FCount; ++I)
                if (const UnicodeStringView Name = FNames[size_t(I)] = NameOf(FNode->Nodes(I)); Name.data())
                    FSignatures |= SignatureOf(Name);
    }

    TZOLXMLNode* Find(UnicodeStringView AName)
    {
        // Elements without a name cannot match a property, so the cursor steps over them for good.
        while (FNext < FCount && NameAt(FNext).data() == nullptr)
            ++FNext;
        // With elements A and C and properties A, B and C, A matches at once, B is searched for in
        // vain and leaves the cursor on C, and C matches again without a search.
        if (FNext < FCount && Same(NameAt(FNext), AName)) return FNode->Nodes(FNext++);
        if (FCount <= ScanLimit) {
            // A missing bit proves that the name is absent and saves the scan. A set bit may come
            // from another name, so the names are still compared.
            if (!(FSignatures & SignatureOf(AName))) return nullptr;
            for (Integer I = 0; I < FCount; ++I)
                if (Same(FNames[size_t(I)], AName)) return FNode->Nodes(I);
            return nullptr;
        }
        if (FIndex.empty()) BuildIndex();
        // Finds the first entry that is not less. Among equal names that is the earliest in the
        // document, the same one the scan would return.
        const auto Found = std::lower_bound(FIndex.begin(), FIndex.end(), TEntry(AName, nullptr), Less);
        return Found != FIndex.end() && Same(Found->first, AName) ? Found->second : nullptr;
    }

private:
    using TEntry = std::pair<UnicodeStringView, TZOLXMLNode*>;
    static constexpr Integer ScanLimit = 32;

    // The "name" attribute's value; a view without data for an element without one.
    static UnicodeStringView NameOf(TZOLXMLNode* AElement)
    {
        TZOLXMLAttribute* Name;
        if (!AElement->Attributes()->Find(u"name", Name)) return {};
        const UnicodeStringView Value = Name->Value.View();
        // Separates an empty name from a missing one: the empty name gets a view with data, and
        // Same rejects views without data.
        return Value.data() ? Value : UnicodeStringView(u"");
    }

    [[nodiscard]] UnicodeStringView NameAt(Integer AIndex) const
    {
        return FCount <= ScanLimit ? FNames[size_t(AIndex)] : NameOf(FNode->Nodes(AIndex));
    }

    static bool Same(UnicodeStringView A, UnicodeStringView B)
    {
        return A.size() == B.size() && A.data() && zoCompareTokens(A, B);
    }

    // One of 64 bits by the length and the folded first character, alike for names that are Same.
    static UInt64 SignatureOf(UnicodeStringView AName)
    {
        // For "Font" this is 4 * 7 + 70 = 98, and 98 & 63 is bit 34; "font" folds to the same bit.
        // An empty name takes bit 0.
        return AName.empty() ? 1 : UInt64(1) << ((AName.size() * 7 + AsciiUpper(AName[0])) & 63);
    }

    // By length first: most names then differ without a look at their characters.
    static bool Less(const TEntry& A, const TEntry& B)
    {
        // Puts "Top" before "Align", as 3 is less than 5. The order only has to be the same for
        // sorting and searching, and to ignore case as Same does.
        if (A.first.size() != B.first.size()) return A.first.size() < B.first.size();
        return CompareText(A.first, B.first) < 0;
    }

    void BuildIndex()
    {
        FIndex.reserve(size_t(FCount));
        for (Integer I = 0; I < FCount; ++I)
            if (const UnicodeStringView Name = NameOf(FNode->Nodes(I)); Name.data())
                FIndex.emplace_back(Name, FNode->Nodes(I));
        // Equal names keep the document's order.
        std::stable_sort(FIndex.begin(), FIndex.end(), Less);
    }

    TZOLXMLNode* FNode;
    Integer FCount;
    Integer FNext = 0;
    // The signatures of the names in FNames.
    UInt64 FSignatures = 0;
    // The union keeps the 32 views from being initialized each time. Above ScanLimit they are not
    // filled, and NameAt then reads the nodes instead.
    union {
        std::array<UnicodeStringView, ScanLimit> FNames;
    };
    // The entries view the text of the attributes, so the nodes must not change while this object
    // is in use.
    std::vector<TEntry> FIndex;
};

// Adapters owns the objects and Map only points to them; entries are added and not removed.
struct TAdapterRegistry
{
    TZOLClassMap<const TVOZSchemaClassAdapter*> Map;
    std::vector<std::unique_ptr<TVOZSchemaClassAdapter>> Adapters;
    // Told by every registration, so that answers kept elsewhere are asked again.
    Integer Generation = 0;

    TAdapterRegistry()
    {
        Add(TVOZSchemaRectAdapter::Create());
        Add(TVOZSchemaSizeAdapter::Create());
        Add(TVOZSchemaResourceAdapter::Create());
        Add(TVOZSchemaResourceCollectionAdapter::Create());
        Add(TVOZSchemaResourceColorAdapter::Create());
        Add(TVOZSchemaResourceFontAdapter::Create());
        Add(TVOZSchemaResourceTextureAdapter::Create());
        Add(TVOZSchemaTextureAdapter::Create());
    }

    void Add(TVOZSchemaClassAdapter* AAdapter)
    {
        // Owned from the first line on, so the adapter is freed if GetClass or the map raises.
        std::unique_ptr<TVOZSchemaClassAdapter> Owned(AAdapter);
        Map.Add(AAdapter->GetClass(), AAdapter);
        Adapters.push_back(std::move(Owned));
        ++Generation;
    }
};

// Made with the built-in adapters on first use, freed at exit.
TAdapterRegistry& AdapterRegistry()
{
    // A local static is made on the first call, so registration also works from the initialization
    // of other units, whatever their order.
    static TAdapterRegistry Registry;
    return Registry;
}

} // namespace

// ---- TVOZAnnotations ----

void TVOZAnnotations::Load(TZOLXMLNode* ANode)
{
    // Cleared even without a node: an object whose document has no annotations ends up with none
    // instead of keeping its old ones.
    FItems.clear();
    if (!ANode) return;
    // As SetValue, the name read once into its entry.
    for (Integer I = 0; I < ANode->Count(); ++I) {
        TZOLXMLNode* Item = ANode->Nodes(I);
        // Items are taken in document order. A later item of the same name replaces the earlier
        // one, and a later empty one removes it.
        UnicodeString Name = Item->Attributes()->GetValue(u"name");
        if (const UnicodeStringView Value = Item->NodeValue().View(); Value.empty())
            FItems.erase(Name);
        else
            FItems.insert_or_assign(std::move(Name), UnicodeString(Value));
    }
}

// Default for annotations that can only save into a node. TVOZAnnotations goes the other way: its
// Write does the work and its Save wraps it. If both called each other, they would not end.
void IVOZAnnotations::Write(TVOZSchemaWriter& AWriter)
{
    AWriter.SaveNode([this](TZOLXMLNode* ANode) { Save(ANode); });
}

void TVOZAnnotations::Save(TZOLXMLNode* ANode)
{
    TVOZSchemaNodeWriter Writer(ANode);
    Write(Writer);
}

void TVOZAnnotations::Write(TVOZSchemaWriter& AWriter)
{
    // Values are not empty here, since Load and SetValue drop empty ones. The attribute has to
    // precede the text, or the writer raises.
    for (const auto& [Name, Value] : FItems) {
        AWriter.Begin(TZOLXMLStaticName(u"item"));
        AWriter.Attribute(TZOLXMLStaticName(u"name"), Name);
        AWriter.Text(Value);
        AWriter.End();
    }
}

UnicodeString TVOZAnnotations::GetValue(const UnicodeString& AName)
{
    const auto Found = FItems.find(AName);
    return Found == FItems.end() ? UnicodeString() : Found->second;
}

Integer TVOZAnnotations::GetValueAsInteger(const UnicodeString& AName)
{
    const UnicodeString Text = GetValue(AName);
    Int64 Value = 0;
    // Accepts exactly the range of 32 unsigned bits: "4294901760" is 0xFFFF0000 and returns
    // -65536. Missing, malformed, negative or larger values give NoColor.
    if (Text.empty() || !TryStrToInt64(Text, Value) || Value < 0 || Value > 0xFFFFFFFFll) return NoColor;
    return Integer(Cardinal(Value));
}

void TVOZAnnotations::SetValue(const UnicodeString& AName, const UnicodeString& AValue)
{
    if (AValue.empty())
        FItems.erase(AName);
    else
        FItems[AName] = AValue;
}

void TVOZAnnotations::SetValue(const UnicodeString& AName, Integer AValue)
{
    // Written unsigned, as GetValueAsInteger reads it: opaque colours have the sign bit set.
    SetValue(AName, IntToStr(Int64(Cardinal(AValue))));
}

// ---- TVOZSchemaClassAdapter ----

bool TVOZSchemaClassAdapter::IsStored(TObject*) const
{
    return true;
}

void TVOZSchemaClassAdapter::Load(TObject*, TZOLXMLNode*, TVOZSchema*) const {}

// An adapter that does not override this still gets an element, with the name of the property and
// nothing else.
void TVOZSchemaClassAdapter::Save(TObject*, TVOZSchemaWriter&, TVOZSchema*, const UnicodeString&) const {}

// ---- IVOZSchemaStoring ----

void IVOZSchemaStoring::Write(TVOZSchemaWriter& AWriter, TVOZSchema* ASchema)
{
    // Default for objects that can only save into a node; one that overrides Write can use the
    // writer directly.
    AWriter.SaveNode([this, ASchema](TZOLXMLNode* ANode) { Save(ANode, ASchema); });
}

// ---- TVOZSchema ----

TVOZSchema::TVOZSchema(TVOZSkinResources* AResources) : FResources(AResources) {}

UnicodeString TVOZSchema::ReadObjectName(TZOLXMLNode* ANode)
{
    return ANode->Attributes()->GetValue(u"name");
}

void TVOZSchema::LoadObject(TObject* AObject, TZOLXMLNode* ANode)
{
    // Passes on null when there is no such node, which Load takes as no annotations.
    if (TInterfacePtr<IVOZAnnotations> Annotations; Supports(AObject, Annotations))
        Annotations->Load(ANode->FindNode(u"annotations"));
    // An object with custom storing reads ANode in its own form, and "properties" is not looked
    // at.
    if (TInterfacePtr<IVOZSchemaCustomStoring> Storing; Supports(AObject, Storing)) {
        Storing->Load(ANode, this);
        return;
    }
    if (TZOLXMLNode* Properties = ANode->FindNode(u"properties")) LoadProperties(AObject, Properties);
}

void TVOZSchema::SaveObject(TObject* AObject, TVOZSchemaWriter& AWriter)
{
    // Annotations are left out only for resources that are optimized. Otherwise the element is
    // written even if it holds no item.
    if (!FResources || !FResources->Optimized())
        if (TInterfacePtr<IVOZAnnotations> Annotations; Supports(AObject, Annotations)) {
            AWriter.Begin(TZOLXMLStaticName(u"annotations"));
            Annotations->Write(AWriter);
            AWriter.End();
        }
    if (TInterfacePtr<IVOZSchemaCustomStoring> Storing; Supports(AObject, Storing)) {
        // StoreAll overrides the object's own answer, as it does for stored tests elsewhere in a
        // save.
        if (FStoreAll || Storing->NeedsStoring()) Storing->Write(AWriter, this);
        return;
    }
    // The element is dropped when no property was written into it; LoadObject accepts that it is
    // missing.
    AWriter.Begin(TZOLXMLStaticName(u"properties"), TVOZSchemaWriter::TKeep::WithContent);
    // The path only names pictures, so it is built just for a schema with resources. An object
    // Panel1 gives "Panel1.", which the property names then extend.
    SaveProperties(AObject, AWriter, FResources ? PathPrefixOf(AObject) + u"." : UnicodeString());
    AWriter.End();
}

void TVOZSchema::SaveObject(TObject* AObject, TZOLXMLNode* ANode)
{
    TVOZSchemaNodeWriter Writer(ANode);
    SaveObject(AObject, Writer);
}

void TVOZSchema::LoadProperties(TObject* AObject, TZOLXMLNode* ANode)
{
    // LoadProperty comes here with the value of a class property, which may be null; there is
    // nothing to fill then.
    if (!AObject) return;
    TInterfacePtr<IVOZSchemaLoaderListener> Listener;
    (void)Supports(AObject, Listener);
    if (Listener) Listener->SchemaLoadBegin();
    // A save leaves out what is not stored, so a missing element has to mean the default and not
    // the value the object had before. With StoreAll there is no reset.
    if (!FStoreAll)
        if (TInterfacePtr<IVOZSchemaDefaults> Defaults; Supports(AObject, Defaults))
            Defaults->ResetToDefaults();

    std::span<const TPropInfo* const> List;
    if (TRTTI::GetProperties(AObject, List)) {
        TPropertyElements Elements(ANode);
        // Runs in the order of the class, not of the document. Elements that match no property are
        // ignored. Hidden properties are not saved, yet they are loaded if an element names them.
        for (const TPropInfo* Prop : List)
            if (!IsEventProperty(Prop))
                if (TZOLXMLNode* Element = Elements.Find(Prop->Name())) LoadProperty(AObject, Element, Prop);
    }
    if (Listener) Listener->SchemaLoadEnd();
}

// Tests the kinds of value in the same order as SaveProperty, so that an element is read in the
// form it was written in. Objects are filled in place; none is created here.
void TVOZSchema::LoadProperty(TObject* AObject, TZOLXMLNode* ANode, const TPropInfo* AProp)
{
    try {
        if (AProp->Kind() != TTypeKind::tkClass) {
            TZOLXMLAttribute* Value;
            // A missing "value" is handed on as empty text, so the conversion decides what that
            // means for the type.
            TRTTI::SetPropValueFromString(AObject, AProp,
                                          ANode->Attributes()->Find(u"value", Value) ? Value->Value.View()
                                                                                     : UnicodeStringView());
            return;
        }
        TObject* Value = AProp->GetObject(AObject);
        // The test for a component uses the declared type of the property, because a reference is
        // often still null while loading. Being writable marks it as a reference; a component in a
        // read-only property is loaded as a nested object.
        if (const TVOZSchemaClassAdapter* Adapter = Value ? CachedClassAdapter(Value) : nullptr)
            Adapter->Load(Value, ANode, this);
        else if (AProp->IsWritable() && AProp->PropType()->ClassType &&
                 AProp->PropType()->ClassType->InheritsFrom(TComponent::StaticClass()))
            AddLink(AObject, AProp, ANode->Attributes()->GetValue(u"value"));
        else if (TInterfacePtr<IVOZSchemaCustomStoring> Storing; Supports(Value, Storing))
            Storing->Load(ANode, this);
        else
            LoadProperties(Value, ANode);
    } catch (const EVOZSchemaError&) {
        // Already describes the innermost property that failed. Wrapping it again at each level
        // would bury that place under the outer ones.
        throw;
    } catch (const Exception& E) {
        throw EVOZSchemaError(
            Format(u"Cannot load the property \"%s\" of %s at %s: %s",
                   {AProp->Name(), DescribeObject(AObject), ElementPath(ANode), E.Message()}));
    }
}

void TVOZSchema::SaveProperties(TObject* AObject, TVOZSchemaWriter& AWriter, const UnicodeString& APath)
{
    for (const TPropInfo* Prop : SavedProperties(AObject)) {
        // The stored rule of the property itself comes first. SaveProperty then applies a test
        // that fits the kind of value.
        if (!FStoreAll && !Prop->IsStored(AObject)) continue;
        SaveProperty(AObject, AWriter, Prop, APath);
    }
}

void TVOZSchema::SaveProperties(TObject* AObject, TZOLXMLNode* ANode, const UnicodeString& APath)
{
    TVOZSchemaNodeWriter Writer(ANode);
    SaveProperties(AObject, Writer, APath);
}

const TVOZSchemaClassAdapter* TVOZSchema::CachedClassAdapter(TObject* AValue)
{
    // A registration may change any answer, also that a class has no adapter, so everything cached
    // is dropped.
    if (FAdapterGeneration != AdapterRegistry().Generation) {
        FAdapters.clear();
        FAdapterSlots.fill({});
        FAdapterGeneration = AdapterRegistry().Generation;
    }
    // A save meets few classes: a slot per class address, then a short list.
    const TClass Class = AValue->ClassType();
    // The shift drops the low bits of the address, which alignment tends to make alike. Two
    // classes may share a slot and then replace each other, which costs a search of the list but
    // gives no wrong answer.
    auto& Slot = FAdapterSlots[(reinterpret_cast<uintptr_t>(Class) >> 4) % FAdapterSlots.size()];
    // An empty slot holds a null class and so matches no object. A null adapter is a valid answer
    // and is cached like the others.
    if (Slot.first == Class) return Slot.second;
    for (auto Entry = FAdapters.rbegin(); Entry != FAdapters.rend(); ++Entry)
        if (Entry->first == Class) return (Slot = *Entry).second;
    FAdapters.emplace_back(Class, FindClassAdapter(AValue));
    return (Slot = FAdapters.back()).second;
}

// Lists the properties of a class once, without events and hidden ones. SaveProperties walks the
// returned list while nested objects add lists for other classes, so the container has to keep its
// entries in place as it grows.
const std::vector<const TPropInfo*>& TVOZSchema::SavedProperties(TObject* AObject)
{
    const TClass Class = AObject->ClassType();
    // Objects of one class often follow each other, and this saves the lookup for them.
    if (FLastSaved && FLastSaved->first == Class) return FLastSaved->second;
    const auto [Entry, Added] = FSavedProperties.try_emplace(Class);
    if (Added) {
        std::span<const TPropInfo* const> List;
        if (TRTTI::GetProperties(AObject, List))
            for (const TPropInfo* Prop : List)
                if (!IsEventProperty(Prop) && !IsHiddenProperty(AObject, Prop)) Entry->second.push_back(Prop);
    }
    FLastSaved = &*Entry;
    return Entry->second;
}

void TVOZSchema::SaveProperty(TObject* AObject, TVOZSchemaWriter& AWriter, const TPropInfo* AProp,
                              const UnicodeString& APath)
{
    const auto Begin = [&](TVOZSchemaWriter::TKeep AKeep = TVOZSchemaWriter::TKeep::Always) {
        AWriter.Begin(TZOLXMLStaticName(u"property"), AKeep);
        AWriter.Attribute(TZOLXMLStaticName(u"name"), AProp->Name());
    };
    if (AProp->Kind() != TTypeKind::tkClass) {
        if (!FStoreAll && !TRTTI::IsPropertyStored(AObject, AProp)) return;
        // FValueText is a member, so its storage can serve one property after another. A value
        // that has no text form is skipped without an error.
        if (TRTTI::TryGetPropValueAsString(AObject, AProp, FValueText))
            AWriter.Property(AProp->Name(), FValueText);
        return;
    }
    TObject* Value = AProp->GetObject(AObject);
    if (!Value) return;
    // Asked before the component and custom storing tests, so a registered adapter takes over
    // whatever else the object supports.
    if (const TVOZSchemaClassAdapter* Adapter = CachedClassAdapter(Value)) {
        if (!FStoreAll && !Adapter->IsStored(Value)) return;
        Begin();
        // The path grows by the name of the property: "Panel1." and "Background" give
        // "Panel1.Background".
        Adapter->Save(Value, AWriter, this, FResources ? APath + AProp->Name() : UnicodeString());
        AWriter.End();
        return;
    }
    // A writable component property is a reference and is saved as a name. A component without a
    // name could not be found again, so nothing is written for it.
    if (Value->InheritsFrom(TComponent::StaticClass()) && AProp->IsWritable()) {
        auto* Component = static_cast<TComponent*>(Value);
        if (Component->Name().empty()) return;
        AWriter.Property(AProp->Name(), Component->Name());
        // With StoreAll the save also records the link, so ResolveLinks will set this property
        // just as after a load.
        if (FStoreAll) AddLink(AObject, AProp->Name(), Component->Name());
        return;
    }
    if (TInterfacePtr<IVOZSchemaCustomStoring> Storing; Supports(Value, Storing)) {
        if (!FStoreAll && !Storing->NeedsStoring()) return;
        Begin();
        Storing->Write(AWriter, this);
        AWriter.End();
        return;
    }
    // WithChildren, because the "name" attribute is there in any case and would keep every element
    // under WithContent. A nested object without any stored property leaves no trace.
    Begin(TVOZSchemaWriter::TKeep::WithChildren);
    SaveProperties(Value, AWriter, FResources ? APath + AProp->Name() + u"." : UnicodeString());
    AWriter.End();
}

void TVOZSchema::SaveProperty(TObject* AObject, TZOLXMLNode* ANode, const TPropInfo* AProp,
                              const UnicodeString& APath)
{
    TVOZSchemaNodeWriter Writer(ANode);
    SaveProperty(AObject, Writer, AProp, APath);
}

// ---- References ----

void TVOZSchema::AddLink(TObject* AObject, const UnicodeString& APropertyName,
                         const UnicodeString& AReferencedName)
{
    // An empty name records nothing, so ResolveLinks neither sets such a property to null nor
    // reports it.
    if (!AReferencedName.empty()) FLinks.push_back({AObject, APropertyName, AReferencedName});
}

void TVOZSchema::AddLink(TObject* AObject, const TPropInfo* AProp, UnicodeString AReferencedName)
{
    if (!AReferencedName.empty())
        FLinks.push_back({AObject, AProp->Name(), std::move(AReferencedName), AProp});
}

void TVOZSchema::ResolveLinks(const TResolver& AResolver)
{
    // Runs from the last link to the first. If a property was recorded twice, the earlier link is
    // set last and prevails.
    for (auto Link = FLinks.rbegin(); Link != FLinks.rend(); ++Link) {
        const TPropInfo* Prop =
            Link->Prop ? Link->Prop : TRTTI::FindProperty(Link->Object, Link->PropertyName);
        if (!Prop || Prop->Kind() != TTypeKind::tkClass) continue;
        TObject* Target = AResolver ? AResolver(Link->ReferencedName) : nullptr;
        const TClass Expected = Prop->PropType()->ClassType;
        // An object of the wrong class counts as not found, as SetObject needs one of the declared
        // type.
        if (Target && Expected && !Target->InheritsFrom(Expected)) Target = nullptr;
        // Also sets null for a name that was not found, so the property does not keep an older
        // reference.
        Prop->SetObject(Link->Object, Target);
        if (!Target && VOZErrorHandler)
            VOZErrorHandler->ReportNotFound(Link->Object, Link->PropertyName, Link->ReferencedName);
    }
    // Links serve once. The next load or save starts with an empty list.
    FLinks.clear();
}

// ---- Classes ----

UnicodeString TVOZSchema::GetClassShortName(TClass AClass)
{
    const UnicodeString& Name = AClass->ClassName();
    for (UnicodeStringView Prefix : ClassPrefixes)
        if (StartsWithIgnoringAsciiCase(Name, Prefix)) return Name.substr(Prefix.size());
    return Name;
}

bool TVOZSchema::GetClass(TZOLXMLNode* ANode, TClass ABaseClass, TClass& AClass)
{
    // Stays null whenever the result is false, including for a missing or empty "class".
    AClass = nullptr;
    TZOLXMLAttribute* Attribute;
    if (!ANode->Attributes()->Find(u"class", Attribute)) return false;
    const UnicodeStringView ShortName = Attribute->Value.View();
    if (ShortName.empty()) return false;
    // Most names fit here; a longer one is made on the heap.
    std::array<Char, 64> Buffer;
    UnicodeString Long;
    for (UnicodeStringView Prefix : ClassPrefixes) {
        const size_t Length = Prefix.size() + ShortName.size();
        Char* Name = Buffer.data();
        // The longer prefix has 10 characters, so short names of up to 54 fit the buffer with
        // either prefix.
        if (Length > Buffer.size()) {
            Long.resize(Length);
            Name = Long.data();
        }
        std::copy(Prefix.begin(), Prefix.end(), Name);
        std::copy(ShortName.begin(), ShortName.end(), Name + Prefix.size());
        TClass Found = nullptr;
        try {
            Found = ::GetClass(UnicodeStringView(Name, Length));
        } catch (const EFilerError&) {
            // A name that two classes claim names neither.
        }
        // A class outside ABaseClass does not end the search, since the next prefix may still lead
        // to a suitable one. Without a base any class found is accepted.
        if (Found && (!ABaseClass || Found->InheritsFrom(ABaseClass))) {
            AClass = Found;
            return true;
        }
    }
    return false;
}

// The registry takes ownership and frees the adapter at exit, so the caller must not. Schemas that
// already cached answers notice the new generation at their next lookup.
void TVOZSchema::RegisterClassAdapter(TVOZSchemaClassAdapter* AAdapter)
{
    AdapterRegistry().Add(AAdapter);
}

const TVOZSchemaClassAdapter* TVOZSchema::FindClassAdapter(const TObject* AObject)
{
    if (!AObject) return nullptr;
    const TVOZSchemaClassAdapter* Adapter = nullptr;
    return AdapterRegistry().Map.TryGetValue(AObject, Adapter) ? Adapter : nullptr;
}

// ---- Node helpers ----

TZOLXMLNode* TVOZSchema::AddProperty(TZOLXMLNode* ANode, UnicodeStringView AName)
{
    TZOLXMLNode* Child = ANode->Add(TZOLXMLStaticName(u"property"));
    Child->Attributes()->Add(TZOLXMLStaticName(u"name"), AName);
    return Child;
}

TZOLXMLNode* TVOZSchema::AddProperty(TZOLXMLNode* ANode, UnicodeStringView AName, UnicodeStringView AValue)
{
    TZOLXMLNode* Child = AddProperty(ANode, AName);
    Child->Attributes()->Add(TZOLXMLStaticName(u"value"), AValue);
    return Child;
}

TZOLXMLNode* TVOZSchema::AddProperty(TZOLXMLNode* ANode, UnicodeStringView AName, bool AValue)
{
    return AddProperty(ANode, AName, AValue ? UnicodeStringView(u"True") : UnicodeStringView(u"False"));
}

TZOLXMLNode* TVOZSchema::AddProperty(TZOLXMLNode* ANode, UnicodeStringView AName, Integer AValue)
{
    return AddProperty(ANode, AName, UnicodeStringView(IntToStr(AValue)));
}

// Takes the first element of that name, ignoring case, as loading does. AChild is null when the
// result is false.
bool TVOZSchema::FindProperty(TZOLXMLNode* ANode, UnicodeStringView AName, TZOLXMLNode*& AChild)
{
    for (Integer I = 0; I < ANode->Count(); ++I) {
        TZOLXMLAttribute* Name;
        if (ANode->Nodes(I)->Attributes()->Find(u"name", Name) &&
            zoCompareTokens(Name->Value.View(), AName)) {
            AChild = ANode->Nodes(I);
            return true;
        }
    }
    AChild = nullptr;
    return false;
}

TZOLXMLNode* TVOZSchema::FindOrAddProperty(TZOLXMLNode* ANode, UnicodeStringView AName)
{
    TZOLXMLNode* Child;
    return FindProperty(ANode, AName, Child) ? Child : AddProperty(ANode, AName);
}

bool TVOZSchema::RenameProperty(TZOLXMLNode* ANode, UnicodeStringView AOldName, UnicodeStringView ANewName)
{
    TZOLXMLNode* Child;
    if (!FindProperty(ANode, AOldName, Child)) return false;
    // An element that already has the new name is not looked for. If there is one, both remain and
    // lookups take the first in the document.
    Child->Attributes()->SetValue(u"name", ANewName);
    return true;
}

// Text does not keep a node, only children and, if asked for, attributes. The caller's pointer
// becomes null when the node is freed, which tells whether it is still there.
void TVOZSchema::RemoveIfEmpty(TZOLXMLNode*& ANode, bool ACheckAttributes)
{
    if (!ANode || ANode->Count() > 0) return;
    if (ACheckAttributes && ANode->Attributes()->Count() > 0) return;
    FreeAndNil(ANode);
}

UnicodeString TVOZSchema::GenerateID()
{
    UnicodeString Text = GUIDToString(TGUID::NewGuid());
    // Both braces and the four hyphens become Q, which is no hexadecimal digit. With the leading D
    // the result has 39 letters and digits and starts with a letter, so it can serve as an
    // identifier.
    for (Char& C : Text)
        if (C == u'{' || C == u'-' || C == u'}') C = u'Q';
    return u"D" + Text;
}
