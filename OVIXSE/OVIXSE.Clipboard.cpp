/*
 * Carries an object, or just its properties, over the system clipboard as a set of skin files led
 * by one mode byte. Copying runs an export schema that filters properties by option bits, then
 * packs the document together with the files it needs. Pasting reads both back in the same order,
 * drops file kinds it does not want, creates the providers, loads the target and resolves the
 * links at the end. The import schema carries the renames from one step to the next, so providers
 * have to get their names through it before links are resolved. A shared flag tells the rest of
 * the program that a copy or paste is running.
 */
#include "OVIXSE.Clipboard.h"

#include "OVIXSE.Validator.h"
#include "VOZ.Bindings.Provider.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.Scenes.h"
#include "VOZ.Skins.Settings.h"
#include "VOZ.Skins.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Generics.Dictionary.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.Clipboard.h"

#include "OS.Clipboard.h"

#include "RTL.Format.h"
#include "RTL.Properties.h"

#include <algorithm>

RTL_DEFINE_CLASS(TOVIXSEClipboardExportSchema);
RTL_DEFINE_CLASS(TOVIXSEClipboardImportSchema);

namespace {

// Used for writing, for the file filter and for reading, so a changed name would make payloads
// already on a clipboard unreadable.
constexpr UnicodeStringView SDocumentName = u"Clipboard";

bool& ActiveFlag()
{
    static bool Flag = false;
    return Flag;
}

// The flag is set while a copy or paste runs, whatever ends it.
class TActiveScope
{
public:
    TActiveScope() : FWas(ActiveFlag()) { ActiveFlag() = true; }
    // Restores the former value instead of false, so an inner scope does not clear the flag while
    // an outer one still runs.
    ~TActiveScope() { ActiveFlag() = FWas; }
    TActiveScope(const TActiveScope&) = delete;
    TActiveScope& operator=(const TActiveScope&) = delete;

private:
    bool FWas;
};

// A class by name and its ancestors', for classes another part of the program may register.
bool InheritsFromName(TObject* AObject, UnicodeStringView AClassName)
{
    // The walk ends at the root class, whose parent is null.
    for (TClass Type = AObject->ClassType(); Type; Type = Type->ClassParent())
        if (Type->ClassName() == AClassName) return true;
    return false;
}

// A class of which a provider lives in the program: only such classes are made from a payload.
bool IsKnownProviderClass(TClass AClass)
{
    // The class must match exactly: a descendant of a known provider class is refused unless a
    // provider of that very class exists. Null entries are skipped, and without providers nothing
    // is accepted.
    const std::vector<TComponent*>& Providers = TVOZBindingProvider::GetProviders();
    return std::any_of(Providers.begin(), Providers.end(),
                       [&](TComponent* AProvider) { return AProvider && AProvider->ClassType() == AClass; });
}

// The files an object writes, and the one document: scripts, localizations, other documents and files
// without kind stay out of the target skin.
bool IsPastedFile(const TVOZSkinFile* AFile)
{
    // A list of what is let in, so a kind added to the enumeration later stays out until it is
    // named here.
    switch (AFile->Kind) {
    case TVOZSkinFileKind::sfkImage:
    case TVOZSkinFileKind::sfkImageSet:
    case TVOZSkinFileKind::sfkFont:
    case TVOZSkinFileKind::sfkBitmap:
        return true;
    case TVOZSkinFileKind::sfkXML:
        return SameText(AFile->Name, SDocumentName);
    default:
        return false;
    }
}

// Node points into the parsed document, so that document has to live as long as these entries do.
struct TUsedProvider
{
    TZOLXMLNode* Node;
    TClass Class;
    UnicodeString Name;
};

// The "provider" elements whose class may be made; a refused one is told to the running validation.
std::vector<TUsedProvider> AcceptedProviders(TZOLXMLNode* AUsedObjects)
{
    std::vector<TUsedProvider> Result;
    if (!AUsedObjects) return Result;
    for (Integer I = 0; I < AUsedObjects->Count(); ++I) {
        TZOLXMLNode* Node = AUsedObjects->Nodes(I);
        if (!SameText(Node->NodeName().View(), u"provider")) continue;
        const UnicodeString Name = Node->Attributes()->GetValue(u"name");
        TClass Class = nullptr;
        // The order matters: GetClass fills Class, which the known-class test then reads. An
        // element without a name fails at once.
        if (!Name.empty() && TVOZSchema::GetClass(Node, TComponent::StaticClass(), Class) &&
            IsKnownProviderClass(Class)) {
            Result.push_back({Node, Class, Name});
            continue;
        }
        // A refusal is reported and the loop goes on, so one unknown provider does not stop the
        // rest of the paste.
        TOVIXSEValidator::AddMessage(::Format(u"Clipboard: Provider \"%s\" of class \"%s\" was not pasted",
                                              {Name, Node->Attributes()->GetValue(u"class")}));
    }
    return Result;
}

} // namespace

// ---- TOVIXSEClipboardExportSchema ----

TOVIXSEClipboardExportSchema::TOVIXSEClipboardExportSchema(TVOZSkinResources* AResources, Byte AOptions)
    : TVOZSchema(AResources), FOptions(AOptions)
{
    // Linked textures write their images and every reference is noted, for the providers.
    SetStoreAll(true);
}

// The first match decides. Zero means that no option governs the value, and SaveProperty then
// writes it without asking the options.
Byte TOVIXSEClipboardExportSchema::OptionOf(TObject* AValue)
{
    if (AValue->InheritsFrom(TVOZCustomBindings::StaticClass())) return ccoBindings;
    if (AValue->InheritsFrom(TZOLResourceColor::StaticClass())) return ccoColors;
    if (AValue->InheritsFrom(TZOLResourceFont::StaticClass())) return ccoFonts;
    if (AValue->InheritsFrom(TZOLResourceTexture::StaticClass())) return ccoTextures;
    if (InheritsFromName(AValue, u"TVOZPlaceInfo")) return ccoPlaceInfo;
    return 0;
}

// The options are tested until a listed value, such as a colour or a font, is entered; inside it
// FInsideListed is above zero and its writable parts go out whole. With just ccoColors set, a
// plain property of the object is left out, yet the plain properties within a colour are written.
void TOVIXSEClipboardExportSchema::SaveProperty(TObject* AObject, TVOZSchemaWriter& AWriter,
                                                const TPropInfo* AProp, const UnicodeString& APath)
{
    // A value that cannot be set (a layout item's actual size) cannot be pasted either.
    if (AProp->Kind() != TTypeKind::tkClass && !AProp->IsWritable()) return;
    if (FInsideListed > 0) {
        inherited::SaveProperty(AObject, AWriter, AProp, APath);
        return;
    }
    // The name is not pasted as a property. BuildPayload stores the names of scenes and providers
    // as attributes, which the paste can pass through UniqueName first.
    if (SameText(AProp->Name(), u"Name")) return;
    if (AProp->Kind() != TTypeKind::tkClass) {
        if (FOptions & ccoPlainProperties) inherited::SaveProperty(AObject, AWriter, AProp, APath);
        return;
    }
    TObject* Value = AProp->GetObject(AObject);
    // A null object has no class to test, so it counts as unlisted and goes to the inherited
    // method.
    const Byte Option = Value ? OptionOf(Value) : 0;
    if (Option == 0) {
        inherited::SaveProperty(AObject, AWriter, AProp, APath);
        return;
    }
    if (!(FOptions & Option)) return;
    ++FInsideListed;
    try {
        inherited::SaveProperty(AObject, AWriter, AProp, APath);
    } catch (...) {
        // The count has to drop on failure too: left above zero, it would let later properties
        // past the options.
        --FInsideListed;
        throw;
    }
    --FInsideListed;
}

// ---- TOVIXSEClipboardImportSchema ----

TOVIXSEClipboardImportSchema::TOVIXSEClipboardImportSchema(TVOZSkinResources* AResources,
                                                           TVOZManager* AEngine)
    : TVOZSchema(AResources), FEngine(AEngine), FRenames(TZOLStringsDictionary::Create())
{
    // Properties the payload does not hold keep their values.
    SetStoreAll(true);
}

TOVIXSEClipboardImportSchema::~TOVIXSEClipboardImportSchema() = default;

// Names read while objects are loaded take the same path as provider names, so these objects are
// renamed on a clash as well.
UnicodeString TOVIXSEClipboardImportSchema::ReadObjectName(TZOLXMLNode* ANode)
{
    return UniqueName(inherited::ReadObjectName(ANode));
}

// If "Data" and "Data1" are taken, "Data" becomes "Data2"; the number is added to the stored name,
// not to the last attempt. FGiven also blocks names handed out earlier in this paste, whether or
// not the engine knows them yet. The upper-case keys make both lookups ignore case. An empty name
// is returned unchanged and not noted.
UnicodeString TOVIXSEClipboardImportSchema::UniqueName(const UnicodeString& AStoredName)
{
    if (AStoredName.empty()) return AStoredName;
    UnicodeString Name = AStoredName;
    for (Integer N = 1; FEngine->FindObject(Name) || FGiven.contains(UpperCase(Name)); ++N)
        Name = AStoredName + IntToStr(N);
    FGiven.insert(UpperCase(Name));
    // When the same stored name is renamed twice, the later name replaces the earlier one for
    // links.
    if (Name != AStoredName) FRenames->AddOrSetValue(UpperCase(AStoredName), Name);
    return Name;
}

// The rename is looked up first, since the stored name itself now belongs to a different object. A
// name without a rename is searched as it stands, so links to objects that already exist still
// work.
TObject* TOVIXSEClipboardImportSchema::Resolve(const UnicodeString& AStoredName) const
{
    UnicodeString Renamed;
    return FEngine->FindObject(FRenames->TryGetValue(UpperCase(AStoredName), Renamed) ? Renamed
                                                                                      : AStoredName);
}

// ---- TOVIXSEClipboard ----

namespace {

// The stored name (a free one when another object has it) and the stored layout, within the layout
// documents' limits.
void PasteIntoScene(TVOZScene* AScene, TZOLXMLNode* ARoot, TOVIXSEClipboardImportSchema* ASchema)
{
    const UnicodeString Name = ARoot->Attributes()->GetValue(u"name");
    // A scene that already has this name is left alone; asking UniqueName could find the scene
    // itself and add a number for no reason.
    if (!Name.empty() && !SameText(Name, AScene->Name())) AScene->SetName(ASchema->UniqueName(Name));
    TZOLXMLNode* Layout = ARoot->FindNode(u"layout");
    if (!Layout) return;
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    // The loader takes a document and not a node, so the element is copied into one of its own.
    Document->Add(u"layout")->Assign(Layout);
    LoadLayoutDocument(AScene->Layout(), Document.get(), ASchema, UnicodeString(SDocumentName));
}

} // namespace

Word TOVIXSEClipboard::Format()
{
    // Registering the same name again gives the same number, so this can be called each time, and
    // another running instance gets the same format.
    return RegisterClipboardFormat(u"OVIXSE-OBJECT");
}

bool TOVIXSEClipboard::Active()
{
    return ActiveFlag();
}

// APayload is written at the very end, so an exception while the object is being saved leaves it
// as it was. Its layout is the mode byte followed by the file set, the order PasteFromStream
// reads.
void TOVIXSEClipboard::BuildPayload(TObject* AObject, bool AObjectMode, Byte AOptions, TStream* APayload)
{
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    TOVIXSEClipboardExportSchema Schema(Resources.get(), AOptions);
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Document->Add(u"object");
    Root->Attributes()->SetValueAsBoolean(u"standalone", (AOptions & ccoStandalone) != 0);
    if (AObjectMode) {
        TInterfacePtr<IVOZSchemaStoring> Storing;
        // Raised for object mode alone; the properties mode needs no interface from the object.
        if (!Supports(AObject, Storing)) throw Exception(u"Internal Error: object does not support storing");
        Storing->Save(Root, &Schema);
        if (auto* Scene = dynamic_cast<TVOZScene*>(AObject)) {
            Root->Attributes()->SetValue(u"name", Scene->Name());
            Scene->Layout()->SaveToSchema(Root->Add(u"layout"), &Schema);
        }
    } else {
        TZOLXMLNode* Properties = Root->Add(u"properties");
        Schema.SaveProperties(AObject, Properties, {});
        // When the options let nothing through, the element disappears, and a paste then finds no
        // properties to load.
        TVOZSchema::RemoveIfEmpty(Properties, true);
    }
    if (AOptions & ccoObjectMode) {
        TVOZManager* Engine = VOZManager();
        TZOLXMLNode* UsedObjects = Root->Add(u"usedObjects");
        std::vector<TComponent*> Stored;
        // A provider's own references are noted too, and are not followed.
        const std::vector<TVOZSchema::TLink> Links = Schema.Links();
        // Works on a copy of the links, because SaveObject below notes further references while
        // the loop runs.
        for (const TVOZSchema::TLink& Link : Links) {
            TComponent* Provider = Engine->FindObject(Link.ReferencedName);
            // Links to other objects than custom providers are not packed. They stay names, to be
            // looked up where the paste takes place.
            if (!Provider || Engine->CustomProviders()->IndexOf(Provider) < 0) continue;
            // Several links may name one provider, which still gets a single element.
            if (std::find(Stored.begin(), Stored.end(), Provider) != Stored.end()) continue;
            Stored.push_back(Provider);
            TZOLXMLNode* Node = UsedObjects->Add(u"provider");
            Node->Attributes()->SetValue(u"name", Provider->Name());
            Node->Attributes()->SetValue(u"class", TVOZSchema::GetClassShortName(Provider->ClassType()));
            Schema.SaveObject(Provider, Node);
        }
        TVOZSchema::RemoveIfEmpty(UsedObjects, true);
    }
    // The document becomes one of the resource files here, so this has to come before the files
    // are streamed.
    Resources->SaveSchema(UnicodeString(SDocumentName), Document.get());
    const Byte Mode = AObjectMode ? 1 : 0;
    APayload->WriteBuffer(&Mode, 1);
    Resources->Files()->SaveToStream(APayload);
}

// The payload is complete before the clipboard is opened, so a failed export leaves the earlier
// contents in place. The standalone bit is added whatever the caller passed.
void TOVIXSEClipboard::Copy(TObject* AObject, Byte AOptions)
{
    if (!AObject) return;
    TActiveScope Scope;
    const std::unique_ptr<TZOLMemoryStream> Payload(TZOLMemoryStream::Create());
    BuildPayload(AObject, (AOptions & ccoObjectMode) != 0, Byte(AOptions | ccoStandalone), Payload.get());
    Clipboard()->Open();
    try {
        Clipboard()->Clear();
        zoClipboardSetData(Format(), Payload.get());
    } catch (...) {
        // An open clipboard is closed to other programs, so it is released before the exception
        // goes on.
        Clipboard()->Close();
        throw;
    }
    Clipboard()->Close();
}

// The presence of the format decides the answer. AMode is the payload's first byte, 1 for a whole
// object and 0 for properties, and stays 0 when the data cannot be read or is empty.
bool TOVIXSEClipboard::HasData(TObject* AObject, Byte& AMode)
{
    AMode = 0;
    if (!AObject || !Clipboard()->HasFormat(Format())) return false;
    TBytes Data;
    if (ClipboardStore().Get(Format(), Data) && !Data.empty()) AMode = Data.front();
    return true;
}

bool TOVIXSEClipboard::Paste(TObject* ATarget)
{
    if (!ATarget) return false;
    TBytes Data;
    // The bytes are copied out and the clipboard is closed at once, so other programs do not wait
    // while the payload is loaded.
    Clipboard()->Open();
    const bool Read = ClipboardStore().Get(Format(), Data);
    Clipboard()->Close();
    if (!Read || Data.empty()) return false;
    // Raises an error that names the sizes, where PasteFromStream just answers false for the same
    // excess. The shift by 20 turns bytes into whole MiB, so 3670016 bytes count as 3.
    if (Int64(Data.size()) > MaxDataSize)
        throw EVOZException(::Format(u"The clipboard holds %d MiB of skin objects: more than %d MiB",
                                     {Int64(Data.size()) >> 20, MaxDataSize >> 20}));
    const std::unique_ptr<TZOLMemoryStream> Stream(TZOLMemoryStream::Create());
    Stream->WriteBuffer(Data);
    Stream->SetPosition(0);
    // Begun before the payload is read, because refused providers are reported to the running
    // check.
    TOVIXSEValidator::BeginCheck();
    bool Pasted = false;
    try {
        TActiveScope Scope;
        Pasted = PasteFromStream(ATarget, Stream.get());
    } catch (...) {
        // The check is ended on failure as well, so it does not stay open after the exception.
        TOVIXSEValidator::EndCheck(VOZManager()->ComponentRoot());
        throw;
    }
    TOVIXSEValidator::EndCheck(VOZManager()->ComponentRoot());
    return Pasted;
}

bool TOVIXSEClipboard::PasteFromStream(TObject* ATarget, TStream* AStream)
{
    // Counts what is left from the current position, so the stream may hold other data before the
    // payload.
    if (!ATarget || AStream->GetSize() - AStream->GetPosition() > MaxDataSize) return false;
    Byte Mode = 0;
    AStream->ReadBuffer(&Mode, 1);
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    TVOZSkinFiles* Files = Resources->Files();
    Files->LoadFromStream(AStream);
    // Runs backwards, as removing an entry moves the later ones down and a forward loop would skip
    // some.
    for (Integer I = Files->Count() - 1; I >= 0; --I)
        if (!IsPastedFile(Files->Items(I))) Files->Remove(Files->Items(I));
    const std::unique_ptr<TZOLXMLDocument> Document(Resources->LoadSchema(SDocumentName));
    TZOLXMLNode* Root = Document->Count() > 0 ? Document->Nodes(0) : nullptr;
    // Nothing has been created or changed up to here, so false means that the target is untouched.
    if (!Root || !SameText(Root->NodeName().View(), u"object")) return false;

    TVOZManager* Engine = VOZManager();
    TOVIXSEClipboardImportSchema Schema(Resources.get(), Engine);
    Schema.Standalone = Root->Attributes()->GetValueAsBoolean(u"standalone");
    const std::vector<TUsedProvider> Providers = AcceptedProviders(Root->FindNode(u"usedObjects"));

    for (const TUsedProvider& Used : Providers) {
        TComponent* Existing = Engine->FindObject(Used.Name);
        // A name held by an object of another class drops the provider. If the class is the same,
        // a new provider is still made under a free name, such as "Data1" beside "Data", and the
        // payload's links follow it.
        if (Existing && Existing->ClassType() != Used.Class) continue;
        TComponent* Provider =
            Engine->CreateProvider(Schema.UniqueName(Used.Name), TClassOf<TComponent>(Used.Class));
        Schema.LoadObject(Provider, Used.Node);
    }
    TInterfacePtr<IVOZSchemaStoring> Storing;
    // A whole-object payload needs a target that supports storing; otherwise the properties
    // element is tried, which just a properties payload has.
    if (Mode != 0 && Supports(ATarget, Storing)) {
        Storing->Load(Root, &Schema);
        if (auto* Scene = dynamic_cast<TVOZScene*>(ATarget)) PasteIntoScene(Scene, Root, &Schema);
    } else if (TZOLXMLNode* Properties = Root->FindNode(u"properties"))
        Schema.LoadProperties(ATarget, Properties);
    // Comes last, when the providers and the target's own objects exist and their renames are
    // noted, so the order in which they were loaded does not matter.
    Schema.ResolveLinks([&](const UnicodeString& AName) { return Schema.Resolve(AName); });
    return true;
}
