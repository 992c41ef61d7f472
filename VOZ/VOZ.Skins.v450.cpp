/*
 * Reads skin packages of the JUX4 kind and converts a skin's scripts, schema and images from
 * version 450 to 500. TVOZSkinFormatJUX4 takes the version, a key, the details block and the
 * packed file block from the stream in that order, because both blocks need the key.
 * TVOZSkinConverter450 drives the conversion walk and calls virtual hooks on the way;
 * TVOZSkinConverter450to500 overrides those hooks, adds handlers by control class and re-encodes
 * the images at the end. Scripts are converted before the schema document, since they fill the set
 * of string literals that the slider conversion looks up later.
 */
#include "VOZ.Skins.v450.h"

#include "Script.XML.h"
#include "VOZ.Schema.h"
#include "VOZ.Skins.Settings.h"
#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Skins.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Generics.HashSet.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Streams.h"
#include "ZOL.Utils.Strings.h"

#include <memory>
#include <vector>

RTL_REGISTER_CLASS(TVOZSkinFormatJUX4);
RTL_DEFINE_CLASS(TVOZSkinConverter450);
RTL_DEFINE_CLASS(TVOZSkinConverter450to500);

namespace {

// Initialized at static initialization time for its side effect: it adds the format and the
// converter to their global lists. The value itself carries no information.
[[maybe_unused]] const bool Registered = [] {
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX4>());
    VOZSkinConverters()->Add(TVOZSkinConverter::Of<TVOZSkinConverter450to500>());
    return true;
}();

// The smallest table entry: an empty name, offset and size.
constexpr Int64 MinEntrySize = 2 + 4 + 4;

struct TFileEntry
{
    UnicodeString Name;
    // Counts from the end of the table, not from the start of the block, so it can be resolved
    // only once the whole table has been read.
    Cardinal Offset;
    Cardinal Size;
};

// Reads the entry count and then the entries, leaving the stream at the first byte after the
// table, which LoadFiles takes as the base of the file data. A count of 0 gives an empty table,
// and so does one from 0x80000000 up, which turns negative as an Integer.
std::vector<TFileEntry> ReadFileTable(TStream* AStream)
{
    const Integer Count = Integer(TVOZSkinStreamHelper::ReadCardinal(AStream));
    std::vector<TFileEntry> Entries;
    if (Count <= 0) return Entries;
    // Bounds the count by the bytes that are left before memory is reserved for it: 1000 entries
    // need at least 1000 * 10 = 10000 bytes. The product is formed in 64 bits so that a large
    // count can't wrap around and pass.
    if (Int64(Count) * MinEntrySize > StreamGetRemainingSize(AStream)) voRaiseStreamCorrupted();
    Entries.reserve(size_t(Count));
    for (Integer I = 0; I < Count; ++I) {
        TFileEntry Entry;
        Entry.Name = StreamReadWideStringWithLength(AStream);
        Entry.Offset = TVOZSkinStreamHelper::ReadCardinal(AStream);
        Entry.Size = TVOZSkinStreamHelper::ReadCardinal(AStream);
        Entries.push_back(std::move(Entry));
    }
    return Entries;
}

} // namespace

TVOZSkinFormatSignature TVOZSkinFormatJUX4::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUX4", 0);
}

// Fills the skin from the stream. The reads depend on each other's order: the key follows the
// version and is used for the details as well as for the file block, and each read leaves the
// stream where the next one starts.
void TVOZSkinFormatJUX4::Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const
{
    TVOZSkinDetails* Details = ASkin->Details();
    Details->Version = TVOZSkinVersion::FromCardinal(ReadVersion(AStream));
    const Cardinal Key = TVOZSkinStreamHelper::ReadCardinal(AStream);
    DetailsLoad(AStream, Details, &Key);
    const TInterfacePtr<IZOLStreamContainer> Block = OpenFileTable(AStream, Key, AProgress);
    LoadFiles(Block.get(), ASkin);
}

// Reads the same header as Load but stops after the details, so the file block isn't inflated just
// to show what a skin is. The details are cleared first, so nothing of an earlier skin stays in
// them.
void TVOZSkinFormatJUX4::LoadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const
{
    ADetails->Clear();
    ADetails->Version = TVOZSkinVersion::FromCardinal(ReadVersion(AStream));
    const Cardinal Key = TVOZSkinStreamHelper::ReadCardinal(AStream);
    DetailsLoad(AStream, ADetails, &Key);
}

void TVOZSkinFormatJUX4::Save(TStream*, TVOZSkin*, const TVOZSkinProgressEvent&) const
{
    throw ENotSupportedException(u"TVOZSkinFormatJUX4.Save");
}

// Registers the files as windows onto the unpacked block instead of copying their data. The
// container stays locked while the table is read and the windows are created, and it is unlocked
// on the error path too before the exception travels on.
void TVOZSkinFormatJUX4::LoadFiles(IZOLStreamContainer* AContainer, TVOZSkin* ASkin) const
{
    TVOZSkinFiles* Files = ASkin->Files();
    TStream* Stream = AContainer->LockData();
    try {
        const std::vector<TFileEntry> Entries = ReadFileTable(Stream);
        // Must be taken right after the table was read, because the stream's position is the only
        // record of where the table ends.
        const Int64 DataBase = Stream->GetPosition();
        const Int64 BlockSize = Stream->GetSize();
        for (const TFileEntry& Entry : Entries) {
            TVOZSkinFiles::CheckFileName(Entry.Name);
            // The sum is formed in 64 bits, so large 32-bit offsets and sizes can't wrap. With a
            // table that ends at byte 24, an entry of offset 100 and size 50 covers bytes 124 to
            // 173 and needs a block of at least 174 bytes.
            if (DataBase + Int64(Entry.Offset) + Int64(Entry.Size) > BlockSize) voRaiseStreamCorrupted();
            Files->Add(Entry.Name, TZOLSubStreamContainer::Create(AContainer, DataBase + Int64(Entry.Offset),
                                                                  Entry.Size));
        }
    } catch (...) {
        AContainer->UnlockData();
        throw;
    }
    AContainer->UnlockData();
}

TInterfacePtr<IZOLStreamContainer>
TVOZSkinFormatJUX4::OpenFileTable(TStream* AStream, Cardinal AKey,
                                  const TVOZSkinProgressEvent& AProgress) const
{
    const Cardinal UnpackedSize = TVOZSkinStreamHelper::ReadCardinal(AStream);
    // A stored size of 0 would make the inflater measure; an empty block still holds its count.
    if (UnpackedSize == 0) voRaiseStreamCorrupted();
    // The stored size is the expected one, while MaxUnpackedSize caps what a stream may claim. The
    // resulting memory stream is handed to the container.
    return TZOLStreamContainer::Create(
        TVOZSkinStreamHelper::Inflate(AStream, AProgress, &AKey, UnpackedSize, MaxUnpackedSize));
}

Cardinal TVOZSkinFormatJUX4::ReadVersion(TStream* AStream) const
{
    return TVOZSkinStreamHelper::ReadCardinal(AStream);
}

// Copies exactly Size bytes into a block of its own, so the caller's stream ends up behind the
// details however much of them LoadFromStream reads. With a null AKey the block is taken as it is,
// without unscrambling.
void TVOZSkinFormatJUX4::DetailsLoad(TStream* AStream, TVOZSkinDetails* ADetails, const Cardinal* AKey) const
{
    const Cardinal Size = TVOZSkinStreamHelper::ReadCardinal(AStream);
    // Checked before the block is allocated, so a broken size can't request a huge buffer. A size
    // of 0 is an error as well.
    if (Size < 1 || Size > MaxDetailsSize) throw Exception(ClassName() + u".DetailsLoad fails");
    const std::unique_ptr<TMemoryStream> Block(StreamCreateMemoryStream(AStream, Size));
    if (AKey) TVOZSkinStreamHelper::ScrambleBlock(Block->Memory(), Size, *AKey);
    ADetails->LoadFromStream(Block.get());
}

// ---- TVOZSkinConverter450 ----

namespace {

UnicodeString NameOf(const TZOLXMLNode* ANode)
{
    return ANode->Attributes()->GetValue(u"name");
}

// Follows the names from the document downwards and gives null as soon as one step is missing, so
// callers can test a whole path at once.
TZOLXMLNode* NodeAt(TZOLXMLDocument* ADocument, std::initializer_list<UnicodeStringView> APath)
{
    TZOLXMLNode* Node = ADocument;
    for (const UnicodeStringView Name : APath)
        if (!(Node = TVOZSkinConverter450::ChildOf(Node, Name))) return nullptr;
    return Node;
}

// Calls AProc for the direct children in order. A null node counts as having none, so the result
// of ChildOf or NodeAt can be passed in unchecked. Count is read again on each pass: children
// appended by AProc are visited too, but AProc must not remove the node it is given, since the
// next sibling would move into its index and be skipped.
template <class F> void ForEachChild(TZOLXMLNode* ANode, F&& AProc)
{
    if (!ANode) return;
    for (Integer I = 0; I < ANode->Count(); ++I)
        AProc(ANode->Nodes(I));
}

// The first child whose "name" is exactly AName.
TZOLXMLNode* ExactProperty(TZOLXMLNode* ANode, UnicodeStringView AName)
{
    for (Integer I = 0; I < ANode->Count(); ++I)
        if (NameOf(ANode->Nodes(I)) == AName) return ANode->Nodes(I);
    return nullptr;
}

} // namespace

// Accepts a null node, which lets lookups be chained without a test between them.
TZOLXMLNode* TVOZSkinConverter450::ChildOf(TZOLXMLNode* ANode, UnicodeStringView AName)
{
    TZOLXMLNode* Child = nullptr;
    return ANode && ANode->FindNode(AName, Child) ? Child : nullptr;
}

// Unlike ChildOf this needs a valid ANode, because a missing child is added to it.
TZOLXMLNode* TVOZSkinConverter450::ForceChild(TZOLXMLNode* ANode, UnicodeStringView AName)
{
    TZOLXMLNode* Child = ChildOf(ANode, AName);
    return Child ? Child : ANode->Add(AName);
}

TZOLXMLNode* TVOZSkinConverter450::PropertyOf(TZOLXMLNode* ANode, UnicodeStringView AName)
{
    TZOLXMLNode* Child = nullptr;
    return ANode && TVOZSchema::FindProperty(ANode, AName, Child) ? Child : nullptr;
}

// FScriptStrings starts empty; ConvertScriptXML fills it during ConvertScripts.
TVOZSkinConverter450::TVOZSkinConverter450(TVOZSkin* ASkin)
    : TVOZSkinConverter(ASkin), FScriptStrings(TZOLStringSet::Create(true, 1000))
{}

TVOZSkinConverter450::~TVOZSkinConverter450()
{
    // Still set only when Convert was left by an exception; after a normal run it is null and the
    // delete does nothing.
    delete FDocument;
}

void TVOZSkinConverter450::Convert()
{
    FDocument = Skin()->Resources()->LoadSchema(u"Schema");
    // Has to come before ConvertDocument: TVOZSkinConverter450to500::IsSeekBar checks control
    // names against the literals collected here, and an empty set would turn seek bars that are
    // known just from a script into plain sliders.
    ConvertScripts();
    ConvertDocument();
    Skin()->Resources()->SaveSchema(u"Schema", FDocument, TVOZSkinFileKind::sfkXML);
    delete FDocument;
    FDocument = nullptr;
}

// Converts the script files and writes back just those that changed. A script is first tried as an
// XML document, whose "string" nodes are converted one by one; if it doesn't parse as XML, it is
// loaded and converted as one plain text, and then no literals are collected from it.
void TVOZSkinConverter450::ConvertScripts()
{
    TVOZSkinFiles* Files = Skin()->Files();
    const std::unique_ptr<TMemoryStream> Scratch(TMemoryStream::Create());
    for (Integer I = Files->Count() - 1; I >= 0; --I) {
        TVOZSkinFile* File = Files->Items(I);
        if (File->Kind != TVOZSkinFileKind::sfkScript) continue;
        bool Changed = false;
        Scratch->Clear();
        File->ReadData([&](TStream* AStream) {
            const std::unique_ptr<TfsXMLDocument> Script(TfsXMLDocument::Create());
            if (Script->TryLoadFromStream(AStream)) {
                Changed = ConvertScriptXML(Script->Root());
                if (Changed) Script->SaveToBinaryStream(Scratch.get());
                return;
            }
            TEncoding* Encoding = nullptr;
            UnicodeString Text = zoLoadString(AStream, nullptr, Encoding);
            Changed = ConvertScriptText(Text);
            if (Changed) zoSaveString(Scratch.get(), Text, nullptr, true);
        });
        // The replacement is made after ReadData has returned, so the file isn't exchanged while
        // its own stream is being read. The converted data waits in Scratch, which is rewound
        // because saving left it at its end.
        if (!Changed) continue;
        Scratch->SetPosition(0);
        // The list is sorted by kind and name: the replacement keeps its place.
        Files->Add(UnicodeString(File->Name), TVOZSkinFileKind::sfkScript, Scratch.get(), -1);
    }
}

// Works depth first and returns whether this node or one below it changed. Nodes named other than
// "string" just pass on the result of their children.
bool TVOZSkinConverter450::ConvertScriptXML(TfsXMLItem* ANode)
{
    bool Changed = false;
    // The recursive call stands on the left of the || on purpose: the other way round, the first
    // change would short-circuit the calls for the remaining siblings.
    for (Integer I = 0; I < ANode->Count(); ++I)
        Changed = ConvertScriptXML(ANode->Items(I)) || Changed;
    if (!zoSameText(ANode->Name(), u"string")) return Changed;
    UnicodeString Text = ANode->Text();
    if (ConvertScriptText(Text)) {
        ANode->SetText(Text);
        Changed = true;
    }
    // Collects the first quoted literal that follows this opening: text="'Seek'" yields Seek.
    // Without a closing '" the rest of the text is taken, and an empty literal is left out. The
    // search runs on the text after conversion, so the set holds new names.
    static constexpr UnicodeStringView Opening = u"text=\"'";
    const size_t Start = Text.find(Opening);
    if (Start != UnicodeString::npos) {
        const size_t First = Start + Opening.size();
        const size_t End = Text.find(u"'\"", First);
        const UnicodeString Literal =
            Text.substr(First, End == UnicodeString::npos ? UnicodeString::npos : End - First);
        if (!Literal.empty()) FScriptStrings->Include(Literal);
    }
    return Changed;
}

// Converts the sections in a fixed order and skips those that the schema lacks. The manifest comes
// last and makes a round trip: it is read from the skin node, changed through the ConvertManifest
// hook and saved to the same node.
void TVOZSkinConverter450::ConvertDocument()
{
    if (TZOLXMLNode* Menu = NodeAt(FDocument, {u"skin", u"properties", u"menu"})) ConvertMenu(Menu);
    ForEachChild(NodeAt(FDocument, {u"skin", u"forms"}), [this](TZOLXMLNode* AForm) { ConvertForm(AForm); });
    if (TZOLXMLNode* Node = NodeAt(FDocument, {u"skin", u"localizations"})) ConvertLocalizations(Node);
    if (TZOLXMLNode* Node = NodeAt(FDocument, {u"skin", u"providers"})) ConvertProviders(Node);
    if (TZOLXMLNode* Node = NodeAt(FDocument, {u"skin", u"properties", u"resources"})) ConvertResources(Node);
    if (TZOLXMLNode* Node = NodeAt(FDocument, {u"skin"})) {
        const std::unique_ptr<TVOZSkinManifest> Manifest(TVOZSkinManifest::Create());
        Manifest->LoadFromXML(Node);
        ConvertManifest(Manifest.get());
        Manifest->SaveToXML(Node);
    }
}

// Converts a control and, recursively, the controls inside it. The handler is chosen by the class
// name found on entry and runs before the properties are walked, so it sees them unconverted, and
// properties it adds are still walked afterwards.
void TVOZSkinConverter450::ConvertObject(TZOLXMLNode* ANode)
{
    const auto Proc = ConvertProcs.find(ANode->Attributes()->GetValue(u"class"));
    if (Proc != ConvertProcs.end()) (this->*Proc->second)(ANode);
    ForEachChild(ChildOf(ANode, u"properties"),
                 [&](TZOLXMLNode* AProperty) { ConvertProperty(ANode, AProperty); });
    ForEachChild(ChildOf(ANode, u"controls"), [this](TZOLXMLNode* AChild) { ConvertObject(AChild); });
}

// Descends through nested groups until it meets "Bindings", whose children are links rather than
// properties. The recursion goes through the virtual method, so an override that calls the
// inherited one first sees inner groups before the groups that contain them.
void TVOZSkinConverter450::ConvertProperty(TZOLXMLNode* ANode, TZOLXMLNode* AProperty)
{
    if (IsBindings(AProperty))
        ConvertLinks(AProperty);
    else
        ForEachChild(AProperty, [&](TZOLXMLNode* AChild) { ConvertProperty(ANode, AChild); });
}

// A form is stored in two places: its node in the main schema and a separate layout schema under
// the form's name. An empty layout is left alone and not saved.
void TVOZSkinConverter450::ConvertForm(TZOLXMLNode* AForm)
{
    ConvertObject(AForm);
    const UnicodeString Name = NameOf(AForm);
    const std::unique_ptr<TZOLXMLDocument> Layout(Skin()->Resources()->LoadSchema(Name));
    if (Layout->Count() == 0) return;
    ConvertLayoutItem(Layout->Nodes(0));
    Skin()->Resources()->SaveSchema(Name, Layout.get(), TVOZSkinFileKind::sfkXML);
}

// A layout item holds controls, which are converted like those of a form, and further items, which
// are handled recursively. Item properties take a path of their own through ConvertItemProperties,
// not through ConvertProperty.
void TVOZSkinConverter450::ConvertLayoutItem(TZOLXMLNode* AItem)
{
    if (TZOLXMLNode* Properties = ChildOf(AItem, u"properties")) ConvertItemProperties(AItem, Properties);
    ForEachChild(ChildOf(AItem, u"controls"), [this](TZOLXMLNode* AChild) { ConvertObject(AChild); });
    ForEachChild(ChildOf(AItem, u"items"), [this](TZOLXMLNode* AChild) { ConvertLayoutItem(AChild); });
}

void TVOZSkinConverter450::ConvertItemProperties(TZOLXMLNode* AItem, TZOLXMLNode* AProperties)
{
    ForEachChild(AProperties, [&](TZOLXMLNode* AProperty) { ConvertItemProperty(AItem, AProperty); });
}

void TVOZSkinConverter450::ConvertItemProperty(TZOLXMLNode*, TZOLXMLNode* AProperty)
{
    if (IsBindings(AProperty)) ConvertLinks(AProperty);
}

void TVOZSkinConverter450::ConvertProvider(TZOLXMLNode* AProvider)
{
    ForEachChild(ChildOf(AProvider, u"properties"),
                 [this](TZOLXMLNode* AProperty) { ConvertProviderProperty(AProperty); });
}

void TVOZSkinConverter450::ConvertProviderProperty(TZOLXMLNode* AProperty)
{
    if (IsBindings(AProperty)) ConvertLinks(AProperty);
}

void TVOZSkinConverter450::ConvertProviders(TZOLXMLNode* AProviders)
{
    ForEachChild(AProviders, [this](TZOLXMLNode* AProvider) { ConvertProvider(AProvider); });
}

void TVOZSkinConverter450::ConvertResource(TZOLXMLNode* AResource)
{
    ForEachChild(AResource, [this](TZOLXMLNode* AProperty) { ConvertResourceProperty(AProperty); });
}

void TVOZSkinConverter450::ConvertResourceProperty(TZOLXMLNode* AProperty)
{
    ForEachChild(AProperty, [this](TZOLXMLNode* AChild) { ConvertResourceProperty(AChild); });
}

void TVOZSkinConverter450::ConvertResources(TZOLXMLNode* AResources)
{
    ForEachChild(AResources, [this](TZOLXMLNode* AResource) { ConvertResource(AResource); });
}

void TVOZSkinConverter450::ConvertLinks(TZOLXMLNode* AProperty)
{
    ForEachChild(AProperty, [this](TZOLXMLNode* ALink) { ConvertLink(ALink); });
}

bool TVOZSkinConverter450::IsBindings(TZOLXMLNode* AProperty)
{
    return zoSameText(NameOf(AProperty), u"Bindings");
}

void TVOZSkinConverter450::AddLink(TZOLXMLNode* ABindings, UnicodeStringView ASource,
                                   UnicodeStringView ASourcePin, UnicodeStringView ATargetPin)
{
    TZOLXMLNode* Link = ABindings->Add(u"link");
    Link->Attributes()->SetValue(u"Source", ASource);
    Link->Attributes()->SetValue(u"SourcePin", ASourcePin);
    Link->Attributes()->SetValue(u"TargetPin", ATargetPin);
    // Moves the new link ahead of the existing ones, so several calls leave their links in reverse
    // order. Adding to bindings that ForEachChild is walking would shift the current link and have
    // it visited again.
    Link->SetIndex(0);
}

// Rewrites the value in place as an opaque alpha colour, printed as a signed number: 0 becomes
// 0xFF000000, written as -16777216. It must run once per property, as it can't tell a converted
// value from an old one. A property without a value stays untouched.
void TVOZSkinConverter450::ConvertColorToAlphaColor(TZOLXMLNode* AProperty)
{
    TZOLXMLAttributes* Attributes = AProperty->Attributes();
    if (!Attributes->Contains(u"value")) return;
    const TAlphaColor Color = zoColorToAlphaColor(TColor(Attributes->GetValueAsInteger(u"value", 0)), 255);
    Attributes->SetValue(u"value", IntToStr(Integer(Color)));
}

// ---- TVOZSkinConverter450to500 ----

namespace {

// Old group child, and the name its copy takes in the new group.
constexpr std::pair<UnicodeStringView, UnicodeStringView> MergedNames[] = {
    {u"ColorBorder", u"BorderColor"},
    {u"ColorContent", u"BackgroundColor"},
    {u"ColorContentDisabled", u"BackgroundColorDisabled"},
    {u"ColorText", u"RowColorText"},
    {u"ColorTextDisabled", u"RowColorDisabledText"},
    {u"Texture", u"CheckMark"},
};

// The old group is kept under the name "_", which loading skips.
void MergeGroup(TZOLXMLNode* AOld, TZOLXMLNode* ATarget)
{
    AOld->Attributes()->SetValue(u"name", u"_");
    for (const auto& [OldName, NewName] : MergedNames) {
        TZOLXMLNode* Old;
        TZOLXMLNode* Existing;
        // A name that the target already has wins over the old group's one. This also sets the
        // priority between several old groups merged into the same target: the one merged first
        // supplies the value.
        if (!TVOZSchema::FindProperty(AOld, OldName, Old) ||
            TVOZSchema::FindProperty(ATarget, NewName, Existing))
            continue;
        TZOLXMLNode* Copy = ATarget->Add(u"property");
        Copy->Assign(Old);
        Copy->Attributes()->SetValue(u"name", NewName);
    }
}

void MergeSibling(TZOLXMLNode* AProperty, UnicodeStringView AOldName)
{
    if (TZOLXMLNode* Old = ExactProperty(AProperty->Parent(), AOldName)) MergeGroup(Old, AProperty);
}

// Converts the fill and border colours of a group. Names that also contain "Text" keep their old
// colour form, so BackgroundColor is converted while RowColorText is not.
void ConvertGroupColors(TZOLXMLNode* AGroup)
{
    ForEachChild(AGroup, [](TZOLXMLNode* AChild) {
        const UnicodeString Name = NameOf(AChild);
        if (zoContains(u"Color", Name, false) && !zoContains(u"Text", Name, false))
            TVOZSkinConverter450::ConvertColorToAlphaColor(AChild);
    });
}

// Folds the separate ColorAlpha property into Color and deletes it. Without a ColorAlpha the
// colour stays opaque: 0xFF112233 with a ColorAlpha of 128 becomes 0x80112233, written unsigned as
// 2148606515. A group without Color is left as it is.
void MergeShadow(TZOLXMLNode* AGroup)
{
    TZOLXMLNode* Color;
    if (!TVOZSchema::FindProperty(AGroup, u"Color", Color)) return;
    TZOLXMLAttributes* Attributes = Color->Attributes();
    Cardinal Value = Cardinal(zoColorToAlphaColor(TColor(Attributes->GetValueAsInteger(u"value", 0)), 255));
    TZOLXMLNode* Alpha;
    if (TVOZSchema::FindProperty(AGroup, u"ColorAlpha", Alpha)) {
        const Byte AlphaByte = Byte(Alpha->Attributes()->GetValueAsInteger(u"value", 0));
        Value = (Value & 0x00FFFFFF) | Cardinal(AlphaByte) << 24;
        delete Alpha;
    }
    Attributes->SetValue(u"value", UIntToStr(Value));
}

void AppendOrientation(TZOLXMLNode* ANode, UnicodeStringView AOrientation)
{
    TVOZSchema::AddProperty(TVOZSkinConverter450::ForceChild(ANode, u"properties"), u"Orientation",
                            AOrientation);
}

// Room for chunks the current container form adds to an old image.
constexpr Int64 EncodedSizeSlack = 256;

constexpr std::pair<UnicodeStringView, UnicodeStringView> ScriptReplacements[] = {
    {u"'StyleContent.", u"'Style."},
    {u"'Style.ColorBorder", u"'Style.BorderColor"},
    {u"'Style.ColorContentDisabled", u"'Style.BackgroundColorDisabled"},
    {u"'Style.ColorContent", u"'Style.BackgroundColor"},
    {u"'Style.ColorTextDisabled", u"'Style.RowColorDisabledText"},
    {u"'Style.ColorText", u"'Style.RowColorText"},
    {u"'StyleFilterBox.StyleTreeListContent.", u"'StyleFilterBox.StyleTreeList."},
    {u"'StyleFilterBox.StyleTreeListBackground.", u"'StyleFilterBox.StyleTreeList."},
    {u"'StyleFilterBox.StyleTreeList.ColorBorder", u"'StyleFilterBox.StyleTreeList.BorderColor"},
    {u"'StyleFilterBox.StyleTreeList.ColorContentDisabled",
     u"'StyleFilterBox.StyleTreeList.BackgroundColorDisabled"},
    {u"'StyleFilterBox.StyleTreeList.ColorContent", u"'StyleFilterBox.StyleTreeList.BackgroundColor"},
    {u"'StyleFilterBox.StyleTreeList.ColorTextDisabled",
     u"'StyleFilterBox.StyleTreeList.RowColorDisabledText"},
    {u"'StyleFilterBox.StyleTreeList.ColorText", u"'StyleFilterBox.StyleTreeList.RowColorText"},
};

} // namespace

// Registers the handlers under the old class names, which ConvertObject looks up. The casts to the
// base's member pointer type are valid because the handlers are called on this same object.
TVOZSkinConverter450to500::TVOZSkinConverter450to500(TVOZSkin* ASkin) : TVOZSkinConverter450(ASkin)
{
    ConvertProcs[u"TextDisplayEx"] =
        static_cast<TConvertProc>(&TVOZSkinConverter450to500::ConvertTextDisplayEx);
    ConvertProcs[u"ScrollBarHorizontal"] =
        static_cast<TConvertProc>(&TVOZSkinConverter450to500::ConvertScrollBarHorizontal);
    ConvertProcs[u"ScrollBarVertical"] =
        static_cast<TConvertProc>(&TVOZSkinConverter450to500::ConvertScrollBarVertical);
    ConvertProcs[u"SliderHorizontal"] =
        static_cast<TConvertProc>(&TVOZSkinConverter450to500::ConvertSliderHorizontal);
    ConvertProcs[u"SliderVertical"] =
        static_cast<TConvertProc>(&TVOZSkinConverter450to500::ConvertSliderVertical);
}

void TVOZSkinConverter450to500::Convert()
{
    inherited::Convert();
    TVOZSkinFiles* Files = Skin()->Files();
    for (Integer I = 0; I < Files->Count(); ++I) {
        TVOZSkinFile* File = Files->Items(I);
        if (File->Kind != TVOZSkinFileKind::sfkImage) continue;
        const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
        File->ReadData([&](TStream* AStream) { Image->LoadFromStream(AStream); });
        // The new form is about as large as the old one: one allocation, no growing copies.
        std::unique_ptr<TMemoryStream> Encoded(TMemoryStream::Create());
        Encoded->SetCapacity(File->GetSize() + EncodedSizeSlack);
        Image->SaveToStream(Encoded.get());
        Files->Add(UnicodeString(File->Name), TVOZSkinFileKind::sfkImage,
                   TZOLStreamContainer::Create(Encoded.release()));
    }
}

// Turns a WordWrap that is true into Layout = Multiline by rewriting the property in place. One
// that is false or missing is left alone.
void TVOZSkinConverter450to500::ConvertTextDisplayEx(TZOLXMLNode* ANode)
{
    TZOLXMLNode* WordWrap;
    TZOLXMLNode* Properties = ChildOf(ANode, u"properties");
    if (!Properties || !TVOZSchema::FindProperty(Properties, u"WordWrap", WordWrap) ||
        !WordWrap->Attributes()->GetValueAsBoolean(u"value", false))
        return;
    WordWrap->Attributes()->SetValue(u"name", u"Layout");
    WordWrap->Attributes()->SetValue(u"value", u"Multiline");
}

void TVOZSkinConverter450to500::ConvertScrollBarHorizontal(TZOLXMLNode* ANode)
{
    ANode->Attributes()->SetValue(u"class", u"ScrollBar");
    AppendOrientation(ANode, u"oHorizontal");
}

void TVOZSkinConverter450to500::ConvertScrollBarVertical(TZOLXMLNode* ANode)
{
    ANode->Attributes()->SetValue(u"class", u"ScrollBar");
    AppendOrientation(ANode, u"oVertical");
}

void TVOZSkinConverter450to500::ConvertSliderHorizontal(TZOLXMLNode* ANode)
{
    ConvertSlider(ANode, u"oHorizontal");
}

void TVOZSkinConverter450to500::ConvertSliderVertical(TZOLXMLNode* ANode)
{
    ConvertSlider(ANode, u"oVertical");
}

void TVOZSkinConverter450to500::ConvertSlider(TZOLXMLNode* ANode, UnicodeStringView AOrientation)
{
    // IsSeekBar searches this node for the bindings, so it must exist before the class is decided.
    if (!ChildOf(ANode, u"properties")) ANode->Add(u"properties");
    ANode->Attributes()->SetValue(u"class", IsSeekBar(ANode) ? u"SeekBar" : u"Slider");
    AppendOrientation(ANode, AOrientation);
}

// Tells a seek bar from a plain slider by its use. It is one if its name occurs among the script
// literals, if a link takes its source from prvPlayerState, or if a link targets one of the pins
// that show playback positions or the waveform. The name test comes first and works without
// bindings.
bool TVOZSkinConverter450to500::IsSeekBar(TZOLXMLNode* ANode) const
{
    TZOLXMLAttributes* Attributes = ANode->Attributes();
    for (Integer I = 0; I < Attributes->Count(); ++I)
        if (zoSameText(Attributes->Items(I)->Name.View(), u"Name") &&
            ScriptStrings()->Contains(UnicodeString(Attributes->Items(I)->Value.View())))
            return true;
    TZOLXMLNode* Bindings;
    if (!TVOZSchema::FindProperty(ChildOf(ANode, u"properties"), u"Bindings", Bindings)) return false;
    for (Integer I = 0; I < Bindings->Count(); ++I) {
        const TZOLXMLAttributes* Link = Bindings->Nodes(I)->Attributes();
        if (zoSameText(Link->GetValue(u"Source"), u"prvPlayerState")) return true;
        const UnicodeString Pin = Link->GetValue(u"TargetPin");
        for (const UnicodeStringView Seek : {u"DisplayValue1", u"DisplayValue2", u"Waveform"})
            if (zoSameText(Pin, Seek)) return true;
    }
    return false;
}

// Reached for the bindings of controls, layout items and providers alike. The two renames are
// independent, so one link can receive both.
void TVOZSkinConverter450to500::ConvertLink(TZOLXMLNode* ALink)
{
    TZOLXMLAttributes* Attributes = ALink->Attributes();
    if (zoSameText(Attributes->GetValue(u"Source"), u"prvSleepTime"))
        Attributes->SetValue(u"Source", u"prvScheduler");
    if (Attributes->GetValue(u"SourcePin") == u"Scrolling") Attributes->SetValue(u"SourcePin", u"Viewport");
}

void TVOZSkinConverter450to500::ConvertMenu(TZOLXMLNode* AMenu)
{
    // The two renames must come before the loop below, which adds new, empty properties under the
    // names they free, TextureScrollBar and TextureScrollBarThumb.
    TVOZSchema::RenameProperty(AMenu, u"TextureScrollBar", u"TextureListScrollBar");
    TVOZSchema::RenameProperty(AMenu, u"TextureScrollBarThumb", u"TextureListScrollBarThumb");
    TVOZSchema::AddProperty(TVOZSchema::AddProperty(AMenu, u"CornerRadius"), u"Value", Integer(0));
    TVOZSchema::AddProperty(TVOZSchema::AddProperty(AMenu, u"Borders"), u"All", Integer(2));
    TVOZSchema::AddProperty(AMenu, u"Glyphs", UnicodeStringView(u"MenuImages"));
    for (const UnicodeStringView Name :
         {u"TextureScrollBar", u"TextureScrollBarButtons", u"TextureScrollBarThumb"})
        TVOZSchema::AddProperty(AMenu, Name);
}

void TVOZSkinConverter450to500::ConvertProperty(TZOLXMLNode* ANode, TZOLXMLNode* AProperty)
{
    // Runs first, so links and nested groups are already converted, and the copies that the merges
    // add to this group aren't walked again.
    inherited::ConvertProperty(ANode, AProperty);
    const UnicodeString Name = NameOf(AProperty);
    if (Name == u"StyleContent") {
        // The old "Style" is renamed to "_" by the merge before this group takes over the name, so
        // the parent doesn't end up with two of them. The colours are converted after the merge so
        // that the copied ones are included.
        MergeSibling(AProperty, u"Style");
        ConvertGroupColors(AProperty);
        AProperty->Attributes()->SetValue(u"name", u"Style");
    } else if (Name == u"StyleTreeListContent") {
        // The background group is merged before the check box group, so its values win where both
        // have the same property.
        MergeSibling(AProperty, u"StyleTreeListBackground");
        MergeSibling(AProperty, u"StyleTreeListCheckBox");
        ConvertGroupColors(AProperty);
        AProperty->Attributes()->SetValue(u"name", u"StyleTreeList");
    } else if (Name == u"StyleButton") {
        ForEachChild(AProperty, [](TZOLXMLNode* AChild) {
            AChild->Attributes()->SetValue(
                u"name", zoStringReplace(NameOf(AChild), u"TextColor", u"ColorText", false, false));
        });
    } else if (Name == u"Shadow") {
        MergeShadow(AProperty);
    }
}

void TVOZSkinConverter450to500::ConvertItemProperties(TZOLXMLNode* AItem, TZOLXMLNode* AProperties)
{
    inherited::ConvertItemProperties(AItem, AProperties);
    TZOLXMLNode* Alignment;
    if (Skin()->Details()->Name().starts_with(u"Zav Uvara") &&
        NameOf(AItem) == u"liLibraryContentClientTreePane" &&
        TVOZSchema::FindProperty(AProperties, u"Alignment", Alignment) &&
        Alignment->Attributes()->GetValue(u"value") == u"laLeft")
        Alignment->Attributes()->SetValue(u"value", u"laClient");
    TZOLXMLNode* ClipChildren;
    // An existing ClipChildren keeps its value, even false; a missing one is written out as true.
    if (!TVOZSchema::FindProperty(AProperties, u"ClipChildren", ClipChildren))
        TVOZSchema::AddProperty(AProperties, u"ClipChildren", true);
}

// Turns ControlName into AllowedForms in place. The old value, say frmList, becomes the "default"
// attribute and also the name of a single "form" child.
void TVOZSkinConverter450to500::ConvertItemProperty(TZOLXMLNode* AItem, TZOLXMLNode* AProperty)
{
    inherited::ConvertItemProperty(AItem, AProperty);
    if (NameOf(AProperty) != u"ControlName") return;
    const UnicodeString Old = AProperty->Attributes()->GetValue(u"value");
    AProperty->Attributes()->SetValue(u"name", u"AllowedForms");
    AProperty->Attributes()->SetValue(u"default", Old);
    AProperty->Add(u"form")->Attributes()->SetValue(u"name", Old);
}

// Strips the file extension from the default and from the listed localizations alike, so that the
// default still matches its entry: English.lng becomes English in both places.
void TVOZSkinConverter450to500::ConvertLocalizations(TZOLXMLNode* ALocalizations)
{
    TZOLXMLAttributes* Attributes = ALocalizations->Attributes();
    if (Attributes->Contains(u"default"))
        Attributes->SetValue(u"default", zoChangeFileExt(Attributes->GetValue(u"default"), u""));
    ForEachChild(ALocalizations, [](TZOLXMLNode* AChild) {
        AChild->SetNodeValue(zoChangeFileExt(UnicodeString(AChild->NodeValue().View()), u""));
    });
}

// Picks the newest mode whose version isn't above the skin's own, which relies on the candidates
// being listed from new to old. With mode versions of 450 and 400, a skin of version 420 gets
// cmv400. A skin older than the last candidate keeps cmv300.
void TVOZSkinConverter450to500::ConvertManifest(TVOZSkinManifest* AManifest)
{
    const Integer Version = Skin()->Details()->Version.Version;
    TVOZCompatibilityMode Mode = TVOZCompatibilityMode::cmv300;
    for (const TVOZCompatibilityMode Candidate :
         {TVOZCompatibilityMode::cmv500, TVOZCompatibilityMode::cmv450, TVOZCompatibilityMode::cmv400,
          TVOZCompatibilityMode::cmv350})
        if (voCompatibilityModeVersion(Candidate) <= Version) {
            Mode = Candidate;
            break;
        }
    AManifest->SetCompatibilityMode(Mode);
}

void TVOZSkinConverter450to500::ConvertResourceProperty(TZOLXMLNode* AProperty)
{
    // Done before the children are walked, so the walk doesn't meet the ColorAlpha node that the
    // merge deletes.
    if (NameOf(AProperty) == u"Shadow") MergeShadow(AProperty);
    inherited::ConvertResourceProperty(AProperty);
}

// After the inherited walk, makes sure that skin, properties and misc exist, creating what is
// missing from the outside in. The three entries added to misc have their own name as value.
void TVOZSkinConverter450to500::ConvertDocument()
{
    inherited::ConvertDocument();
    TZOLXMLNode* Properties = NodeAt(Document(), {u"skin", u"properties"});
    TZOLXMLNode* Skin = NodeAt(Document(), {u"skin"});
    if (!Skin) Skin = Document()->Add(u"skin");
    if (!Properties) Properties = Skin->Add(u"properties");
    TZOLXMLNode* Misc = ChildOf(Properties, u"misc");
    if (!Misc) Misc = Properties->Add(u"misc");
    for (const UnicodeStringView Name : {u"FloatArrow", u"FloatArrowVert", u"TrayIcons"})
        TVOZSchema::AddProperty(Misc, Name, Name);
}

// Edits the text in place and reports whether a table entry matched; the callers write a script
// back only on true.
bool TVOZSkinConverter450to500::ConvertScriptText(UnicodeString& AText)
{
    bool Changed = false;
    for (const auto& [From, To] : ScriptReplacements) {
        if (!zoContains(From, AText, true)) continue;
        AText = zoStringReplace(AText, From, To, true, false);
        Changed = true;
    }
    return Changed;
}
