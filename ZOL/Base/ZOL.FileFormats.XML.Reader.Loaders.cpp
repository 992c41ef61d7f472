// Node loaders: tables of loaders keyed by element name, and the document loader that walks the text
// reader's nodes through them.

#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Streams.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

// Passes the elements and texts of an XML document to loader objects chosen by element name.
// TZOLXMLNodeLoaders keeps names as atoms and, for entries registered by class, makes the loader
// when Find first needs it. TZOLXMLDocumentLoader::Load walks the reader's nodes, asks the current
// loader's own table for child elements and calls OnBegin, OnAttributes, OnText and OnEnd. A stack
// restores the parent's loader and context when an element ends. Register names before loading,
// because growing a table replaces its entries.
RTL_REGISTER_CLASS(TZOLXMLNodeLoader);
RTL_REGISTER_CLASS(TZOLXMLCallbackLoader);
RTL_REGISTER_CLASS(TZOLXMLNodeLoaders);
RTL_REGISTER_CLASS(TZOLXMLDocumentLoader);

// ---- TZOLXMLNodeLoader ----

TZOLXMLNodeLoader::TZOLXMLNodeLoader(TZOLXMLNameTable*) {}

TZOLXMLNodeLoader::~TZOLXMLNodeLoader() = default;

void TZOLXMLNodeLoader::OnBegin(TObject*&) {}

void TZOLXMLNodeLoader::OnAttributes(TObject*, TZOLXMLReader*) {}

void TZOLXMLNodeLoader::OnText(TObject*, TZOLXMLReader*) {}

void TZOLXMLNodeLoader::OnEnd(TObject*) {}

// ---- TZOLXMLCallbackLoader ----

TZOLXMLCallbackLoader::TZOLXMLCallbackLoader(TZOLXMLNameTable* ANameTable,
                                             TZOLXMLAttributesCallback AOnAttributes,
                                             TZOLXMLTextCallback AOnText)
    : TZOLXMLNodeLoader(ANameTable), FOnAttributes(std::move(AOnAttributes)), FOnText(std::move(AOnText))
{}

void TZOLXMLCallbackLoader::OnAttributes(TObject* AContext, TZOLXMLReader* AReader)
{
    if (FOnAttributes) FOnAttributes(AContext, AReader);
}

void TZOLXMLCallbackLoader::OnText(TObject* AContext, TZOLXMLReader* AReader)
{
    if (FOnText) FOnText(AContext, AReader->GetValue());
}

// ---- TZOLXMLNodeLoaders ----

TZOLXMLNodeLoaders::TZOLXMLNodeLoaders(TZOLXMLNameTable* ANameTable) : FNameTable(ANameTable) {}

// The holders own their loaders through plain atomic pointers, so they are deleted here by hand.
TZOLXMLNodeLoaders::~TZOLXMLNodeLoaders()
{
    for (Integer I = 0; I < FCount; ++I)
        delete FItems[size_t(I)].Loader.load();
    delete FDefault.Loader.load();
}

// Atomics cannot be moved, so the holders are copied field by field. Ownership passes with the
// pointer, and references to the old holders become invalid.
void TZOLXMLNodeLoaders::SetCapacity(Integer ACapacity)
{
    auto Items = std::make_unique<THolder[]>(size_t(ACapacity));
    for (Integer I = 0; I < FCount; ++I) {
        THolder& Old = FItems[size_t(I)];
        THolder& New = Items[size_t(I)];
        New.Name = Old.Name;
        New.LoaderClass = Old.LoaderClass;
        New.Loader.store(Old.Loader.load());
    }
    FItems = std::move(Items);
    FCapacity = ACapacity;
}

// Makes room for a known number of names in one step; Append otherwise grows by a single slot and
// copies the whole table each time.
void TZOLXMLNodeLoaders::Reserve(Integer AExtra)
{
    if (FCount + AExtra > FCapacity) SetCapacity(FCount + AExtra);
}

TZOLXMLNodeLoaders::THolder& TZOLXMLNodeLoaders::Append(UnicodeStringView AName)
{
    if (FCount == FCapacity) SetCapacity(FCapacity + 1);
    THolder& Holder = FItems[size_t(FCount++)];
    Holder.Name = FNameTable->Add(AName);
    return Holder;
}

void TZOLXMLNodeLoaders::Add(UnicodeStringView AName, TZOLXMLNodeLoaderClass ALoaderClass)
{
    Append(AName).LoaderClass = ALoaderClass;
}

void TZOLXMLNodeLoaders::Add(UnicodeStringView AName, TZOLXMLTextCallback AOnText)
{
    std::unique_ptr<TZOLXMLNodeLoader> Loader(
        TZOLXMLCallbackLoader::Create(FNameTable, nullptr, std::move(AOnText)));
    Append(AName).Loader.store(Loader.release());
}

void TZOLXMLNodeLoaders::Add(UnicodeStringView APrefix, UnicodeStringView ALocalName,
                             TZOLXMLNodeLoaderClass ALoaderClass)
{
    // The key is the name as written, prefix included, and not the namespace, so a document using
    // another prefix does not match.
    Add(UnicodeString(APrefix) + u':' + UnicodeString(ALocalName), ALoaderClass);
}

void TZOLXMLNodeLoaders::Add(UnicodeStringView APrefix, UnicodeStringView ALocalName,
                             TZOLXMLTextCallback AOnText)
{
    Add(UnicodeString(APrefix) + u':' + UnicodeString(ALocalName), std::move(AOnText));
}

void TZOLXMLNodeLoaders::SetDefault(TZOLXMLNodeLoaderClass ALoaderClass)
{
    FDefault.LoaderClass = ALoaderClass;
}

TZOLXMLNodeLoader* TZOLXMLNodeLoaders::LoaderOf(THolder& AHolder)
{
    TZOLXMLNodeLoader* Loader = AHolder.Loader.load(std::memory_order_acquire);
    if (Loader) return Loader;
    // Two threads may both make a loader, and the exchange lets one win. The loser's Made is
    // destroyed, and Loader, filled in by the failed exchange, is the winner's. The instance
    // serves later elements too, so it should not keep what belongs to one element.
    std::unique_ptr<TZOLXMLNodeLoader> Made(AHolder.LoaderClass.Create(FNameTable));
    if (AHolder.Loader.compare_exchange_strong(Loader, Made.get(), std::memory_order_acq_rel))
        return Made.release();
    return Loader;
}

TZOLXMLNodeLoader* TZOLXMLNodeLoaders::Find(TZOLXMLReader* AReader, TZOLXMLAtom AName)
{
    THolder* Holder = nullptr;
    // Atoms are compared by identity, so AName must come from the same name table. The search runs
    // from the end: of two entries with one name, the later wins.
    for (Integer I = FCount - 1; I >= 0 && !Holder; --I)
        if (FItems[size_t(I)].Name == AName) Holder = &FItems[size_t(I)];
    if (!Holder && FDefault.LoaderClass) Holder = &FDefault;
    if (!Holder) return nullptr;
    TZOLXMLNodeLoader* Loader = LoaderOf(*Holder);
    if (Loader->SelectorAttribute.empty()) return Loader;

    UnicodeString Selected;
    // Without choices or without the attribute the element gets no loader at all, not the default.
    if (!Loader->Loaders || !AReader->TryGetAttribute(Loader->SelectorAttribute, Selected)) return nullptr;
    // A value no loader is registered under has no atom: Find does not add input text to the table.
    TZOLXMLNodeLoaders& Choices = *Loader->Loaders;
    // The chosen table applies its own default to an unknown value and may select again by another
    // attribute.
    return Choices.Find(AReader, Choices.FNameTable->Find(Selected));
}

// ---- TZOLXMLDocumentLoader ----

TZOLXMLDocumentLoader::TZOLXMLDocumentLoader()
    : NameTable(TZOLXMLNameTable::Create()), Loaders(TZOLXMLNodeLoaders::Create(NameTable.get()))
{
    Settings.IgnoreComments = true;
    Settings.IgnoreWhitespace = true;
    // Reader and loader table share atoms, which lets Find compare them without looking at the
    // text.
    Settings.NameTable = NameTable.get();
}

TZOLXMLDocumentLoader::~TZOLXMLDocumentLoader() = default;

void TZOLXMLDocumentLoader::Load(TObject* AContext, TStream* AStream)
{
    if (AStream->GetSize() - AStream->GetPosition() <= 0) return;
    struct TLevel
    {
        TZOLXMLNodeLoader* Loader;
        TObject* Context;
    };
    std::vector<TLevel> Stack;
    Stack.reserve(16);
    TZOLXMLNodeLoader* Current = nullptr;
    TObject* Context = AContext;
    TZOLXMLReaderSettings ReaderSettings = Settings;
    if (SeparateNames) ReaderSettings.NameTable = nullptr;
    std::unique_ptr<TZOLXMLTextReader> Reader(TZOLXMLTextReader::Create(ReaderSettings, AStream));
    TZOLXMLNameTable& Names = *Reader->NameTable();
    // The document's atoms with the loaders' atoms of the same names (nullptr: not a loader's name).
    std::unordered_map<TZOLXMLAtom, TZOLXMLAtom> Known;
    const auto NameOf = [&](TZOLXMLNodeData& ANode) {
        const TZOLXMLAtom Name = ANode.GetQualifiedName(Names);
        if (!SeparateNames) return Name;
        auto Found = Known.find(Name);
        if (Found == Known.end()) Found = Known.emplace(Name, NameTable->Find(*Name)).first;
        return Found->second;
    };
    while (Reader->Read()) {
        TZOLXMLNodeData& Node = Reader->CurrentNode();
        switch (Node.NodeType) {
        case TZOLXMLNodeType::Element: {
            TZOLXMLNodeLoader* Child = nullptr;
            // No loader on a non-empty stack means the parent had none: its children get none
            // either, so the whole subtree is passed over.
            if (Current) {
                if (Current->Loaders) Child = Current->Loaders->Find(Reader.get(), NameOf(Node));
            } else if (Stack.empty()) {
                Child = Loaders->Find(Reader.get(), NameOf(Node));
            }
            TObject* ChildContext = Context;
            // Taken before the callbacks, which receive the reader and may change its position.
            const bool Empty = Node.IsEmptyElement();
            if (Child) {
                // OnBegin may replace ChildContext; the new object goes to this element's other
                // callbacks and to its children, while siblings still start from Context.
                Child->OnBegin(ChildContext);
                Child->OnAttributes(ChildContext, Reader.get());
            }
            if (Empty) {
                // An empty element has no EndElement node, so it is finished here and the stack is
                // left alone.
                if (Child) Child->OnEnd(ChildContext);
            } else {
                // Pushed even without a loader, to match the pop at the end tag.
                Stack.push_back({Current, Context});
                Current = Child;
                Context = ChildContext;
            }
            break;
        }
        case TZOLXMLNodeType::Text:
        case TZOLXMLNodeType::CDATA:
        case TZOLXMLNodeType::SignificantWhitespace:
            if (Current) Current->OnText(Context, Reader.get());
            break;
        case TZOLXMLNodeType::EndElement:
            if (!Stack.empty()) {
                if (Current) Current->OnEnd(Context);
                Current = Stack.back().Loader;
                Context = Stack.back().Context;
                Stack.pop_back();
            }
            break;
        default:
            break;
        }
    }
}
