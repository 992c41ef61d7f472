// Layout documents and the state of layout items in the settings.

#include "VOZ.Layout.h"

#include "VOZ.Skins.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// Whether the "item" elements under "items", with the skin controls under "controls" (which nest in
// panels), stay within the depth and count limits; walks without recursion, as the document comes from a
// skin.
bool IsWithinLimits(TZOLXMLNode* ARoot)
{
    // Each entry pairs a node with its depth, the root being 0. Entries come only from lists that
    // passed both checks below, so the stack stays bounded by VOZMaxLayoutItems however large the
    // document is.
    std::vector<std::pair<TZOLXMLNode*, Integer>> Pending{{ARoot, 0}};
    Integer Count = 0;
    while (!Pending.empty()) {
        const auto [Node, Depth] = Pending.back();
        Pending.pop_back();
        for (const UnicodeStringView ListName : {UnicodeStringView(u"items"), UnicodeStringView(u"controls")}) {
            TZOLXMLNode* List = Node->FindNode(ListName);
            if (!List || List->Count() == 0) continue;
            // An empty list was skipped above and adds no level. With a limit of 3, an item at
            // depth 3 passes, but a non-empty list inside it fails.
            if (Depth + 1 > VOZMaxLayoutDepth) return false;
            Count += List->Count();
            if (Count > VOZMaxLayoutItems) return false;
            for (Integer I = 0; I < List->Count(); ++I)
                Pending.emplace_back(List->Nodes(I), Depth + 1);
        }
    }
    return true;
}

// An exact class match: a class derived from TVOZLayout does not count as root.
[[nodiscard]] bool IsRootClass(const TObject* AItem)
{
    return AItem->ClassType() == TVOZLayout::StaticClass();
}

} // namespace

// ---- Schema ----

void TVOZLayoutCustomItem::SaveToSchema(TZOLXMLNode* ANode, TVOZSchema* AWriter)
{
    // The root writes no class, name or properties of its own, so its node carries just the
    // "items" element. LoadFromSchema skips LoadObject for it in the same way.
    if (!IsRootClass(this)) {
        ANode->Attributes()->SetValue(u"class", TVOZSchema::GetClassShortName(ClassType()));
        ANode->Attributes()->SetValue(u"name", Name());
        AWriter->SaveObject(this, ANode);
    }
    if (GetCount() == 0) return;
    TZOLXMLNode* Items = ANode->Add(u"items");
    for (Integer I = 0; I < GetCount(); ++I)
        GetItem(I)->SaveToSchema(Items->Add(u"item"), AWriter);
}

void TVOZLayoutCustomItem::LoadFromSchema(TZOLXMLNode* ANode, TVOZSchema* ALoader)
{
    // The flag covers the whole load and is cleared on both ways out. Loaded runs only after
    // success, and a child's Loaded runs before its parent's because the children load
    // recursively.
    SetState(sfChildrenLoading, true);
    try {
        // The loop ends only because deleting a child takes it out of this item.
        while (GetCount() > 0)
            delete GetItem(GetCount() - 1);
        if (!IsRootClass(this)) ALoader->LoadObject(this, ANode);
        LoadChildren(ANode, ALoader);
    } catch (...) {
        SetState(sfChildrenLoading, false);
        throw;
    }
    SetState(sfChildrenLoading, false);
    Loaded();
}

void TVOZLayoutCustomItem::LoadChildren(TZOLXMLNode* ANode, TVOZSchema* ALoader)
{
    TZOLXMLNode* Items = ANode->FindNode(u"items");
    if (!Items) return;
    for (Integer I = 0; I < Items->Count(); ++I) {
        TZOLXMLNode* Element = Items->Nodes(I);
        TClass Class = nullptr;
        // An unknown class, a nested root or a class that cannot be created loses its whole
        // subtree; its siblings still load.
        if (!TVOZSchema::GetClass(Element, TVOZLayoutCustomItem::StaticClass(), Class) ||
            Class == TVOZLayout::StaticClass() || !Class->CanCreate()) {
            if (VOZErrorHandler)
                VOZErrorHandler->ReportNotFound(this, u"class", Element->Attributes()->GetValue(u"class"));
            continue;
        }
        std::unique_ptr<TVOZLayoutCustomItem> Child(TVOZLayoutItemClass(Class).Create());
        // Name and parent are set before the child reads its properties and its own children.
        // Until SetParent has returned, the unique_ptr frees the child on an exception; after that
        // it belongs to the tree, where the next load deletes it.
        Child->SetName(ALoader->ReadObjectName(Element));
        Child->SetParent(this);
        TVOZLayoutCustomItem* Placed = Child.release();
        Placed->LoadFromSchema(Element, ALoader);
    }
}

void SaveLayoutDocument(TVOZLayout* ALayout, TVOZSchema* AWriter)
{
    TVOZSkinResources* Resources = AWriter->Resources();
    TComponent* Form = ALayout->GetForm();
    // The form's name is the key the document is stored under, so without one nothing is saved.
    if (!Resources || !Form || Form->Name().empty()) return;
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    ALayout->SaveToSchema(Document->Add(u"layout"), AWriter);
    Resources->SaveSchema(Form->Name(), Document.get());
}

void LoadLayoutDocument(TVOZLayout* ALayout, TVOZSchema* ALoader)
{
    TVOZSkinResources* Resources = ALoader->Resources();
    TComponent* Form = ALayout->GetForm();
    if (!Resources || !Form || Form->Name().empty()) return;
    const std::unique_ptr<TZOLXMLDocument> Document(Resources->LoadSchema(Form->Name()));
    LoadLayoutDocument(ALayout, Document.get(), ALoader, Form->Name() + u".xml");
}

void LoadLayoutDocument(TVOZLayout* ALayout, TZOLXMLDocument* ADocument, TVOZSchema* ALoader,
                        const UnicodeString& AFileName)
{
    // A missing or empty document leaves the layout with the children it has.
    if (!ADocument || ADocument->Count() == 0) return;
    TZOLXMLNode* Root = ADocument->Nodes(0);
    // Checked before LoadFromSchema, which recurses and first deletes the existing children: a
    // refused document leaves the layout untouched.
    if (!IsWithinLimits(Root)) throw EVOZException(u"Layout document too deep or too large: " + AFileName);
    ALayout->LoadFromSchema(Root, ALoader);
}

// ---- State ----

void TVOZLayoutCustomItem::LoadState(TZOLIniFile*, const UnicodeString&) {}

void TVOZLayoutCustomItem::SaveState(TZOLIniFile*, const UnicodeString&) {}

void TVOZLayoutCustomItem::LoadStateTree(TZOLIniFile* ASettings, const UnicodeString& APrefix)
{
    SetState(sfStateLoading, true);
    try {
        // The prefix is passed on unchanged, so parents do not qualify the key: with prefix
        // "Main", item "List" inside panel "Left" reads "Main.List". Names must therefore be
        // unique in the whole tree for states to stay apart.
        for (Integer I = 0; I < GetCount(); ++I)
            GetItem(I)->LoadStateTree(ASettings, APrefix);
        if (!Name().empty()) {
            LoadState(ASettings, APrefix + u"." + Name());
            Bindings()->FullRefresh();
        }
    } catch (...) {
        SetState(sfStateLoading, false);
        throw;
    }
    SetState(sfStateLoading, false);
}

void TVOZLayoutCustomItem::SaveStateTree(TZOLIniFile* ASettings, const UnicodeString& APrefix)
{
    for (Integer I = 0; I < GetCount(); ++I)
        GetItem(I)->SaveStateTree(ASettings, APrefix);
    // An unnamed item has no key and saves nothing, though its children above still do. The key
    // must be built as in LoadStateTree.
    if (!Name().empty()) SaveState(ASettings, APrefix + u"." + Name());
}
