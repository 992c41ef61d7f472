/*
 * Groups rows into a tree of nodes that is filled on demand: GetChildren makes a node's list and
 * has the provider add and sort the children, and later calls return the same list until it is
 * cleared. AddChild folds equal values into one child with the help of FindChild. On the way back,
 * a node collects the values on its path and the provider turns them into filter conditions. Nodes
 * share the lock of their tree and enter it again in nested calls, so it must be recursive. The
 * tree is also the root, whose Populate packs folder chains before building the alphabetic index.
 */
#include "JEB.GroupingTree.h"

#include "ZOL.Threading.h"
#include "ZOL.Utils.FileSystem.h"

#include <cassert>

RTL_DEFINE_CLASS(TJEBGroupingTreeNodeValues);
RTL_DEFINE_CLASS(TJEBGroupingTreeNodes);
RTL_DEFINE_CLASS(TJEBGroupingTreeNode);
RTL_DEFINE_CLASS(TJEBGroupingTreeAlphabeticIndex);
RTL_DEFINE_CLASS(TJEBGroupingTree);
RTL_DEFINE_CLASS(TJEBGroupingTreeCustomDataProvider);

namespace {

constexpr Integer ChildrenCapacity = 128;
// From this many children on, a node finds a child by a hash index.
constexpr Integer IndexedChildren = 32;

// Holds a node's update (the tree's lock) for a scope.
class TNodeUpdate
{
public:
    // Entering here and leaving in the destructor means that an early return or an exception
    // cannot leave the tree locked.
    explicit TNodeUpdate(TJEBGroupingTreeNode* ANode) : FNode(ANode) { FNode->BeginUpdate(); }
    ~TNodeUpdate() { FNode->EndUpdate(); }
    TNodeUpdate(const TNodeUpdate&) = delete;
    TNodeUpdate& operator=(const TNodeUpdate&) = delete;

private:
    TJEBGroupingTreeNode* FNode;
};

UnicodeString NodeText(const TJEBGroupingTreeNode* ANode)
{
    return ANode->GetDisplayText();
}

} // namespace

// The hash is taken once and kept with the value, so a search compares two numbers first and calls
// ValuesEqual just where they agree. AField is dereferenced and must not be nil.
TJEBGroupingTreeNodeValue TJEBGroupingTreeNodeValue::Create(TJEBField* AField, const Variant& AValue)
{
    assert(AField && "a node value needs a field");
    return {AField, AValue, Cardinal(AField->GetHash(AValue))};
}

// ---- TJEBGroupingTreeNode ----

TJEBGroupingTreeNode::TJEBGroupingTreeNode(TJEBGroupingTree* ATree, TJEBGroupingTreeNode* AParent)
    : FTree(ATree), FParent(AParent)
{}

TJEBGroupingTreeNode::~TJEBGroupingTreeNode()
{
    delete FChildren;
}

void TJEBGroupingTreeNode::BeforeDestruction()
{
    // Clear enters the tree's lock, so a node must be destroyed while its tree and that lock still
    // exist.
    Clear();
    inherited::BeforeDestruction();
}

void TJEBGroupingTreeNode::BeginUpdate()
{
    FTree->Lock()->Enter();
}

void TJEBGroupingTreeNode::EndUpdate()
{
    FTree->Lock()->Leave();
}

void TJEBGroupingTreeNode::Populate()
{
    if (IJEBGroupingTreeDataProvider* Provider = FTree->DataProvider()) Provider->PopulateNode(this);
}

void TJEBGroupingTreeNode::Clear()
{
    TNodeUpdate Update(this);
    FValue.Clear();
    FSorted = false;
    FHasOwnRows = false;
    FCaption.clear();
    FPathDelimiter = u'\\';
    FChildIndex.reset();
    // FChildren is already nil while the children are freed. A nil list is also what lets
    // GetChildren populate the node again.
    delete std::exchange(FChildren, nullptr);
}

void TJEBGroupingTreeNode::CreateChildren()
{
    if (FChildren) return;
    FChildren = TJEBGroupingTreeNodes::Create();
    FChildren->SetCapacity(ChildrenCapacity);
}

TJEBGroupingTreeNode* TJEBGroupingTreeNode::AddChild(TJEBField* AField, const Variant& AValue,
                                                     Char APathDelimiter)
{
    TNodeUpdate Update(this);
    FSorted = false;
    const TJEBGroupingTreeNodeValue Value = TJEBGroupingTreeNodeValue::Create(AField, AValue);
    if (TJEBGroupingTreeNode* Existing = FindChild(Value, APathDelimiter)) return Existing;
    TJEBGroupingTreeNode* Child = TJEBGroupingTreeNode::Create(FTree, this);
    Child->FPathDelimiter = APathDelimiter;
    Child->FValue = Value;
    // A list made here counts as populated, since GetChildren asks the provider just when
    // FChildren is nil.
    CreateChildren();
    FChildren->Add(Child);
    // Keeps the index as long as the list; FindChild rebuilds an index whose size differs from the
    // count.
    if (FChildIndex) FChildIndex->emplace(Value.Hash, Child);
    return Child;
}

// Takes no lock itself, as AddChild holds it. The delimiter is part of a child's identity, so one
// value added with two delimiters makes two children.
TJEBGroupingTreeNode* TJEBGroupingTreeNode::FindChild(const TJEBGroupingTreeNodeValue& AValue,
                                                      Char APathDelimiter)
{
    if (!FChildren) return nullptr;
    const auto Matches = [&](const TJEBGroupingTreeNode* AChild) {
        return AChild->FValue.Hash == AValue.Hash && AChild->FValue.Field == AValue.Field &&
               AChild->FPathDelimiter == APathDelimiter &&
               AValue.Field->ValuesEqual(AChild->FValue.Value, AValue.Value);
    };
    if (FChildren->Count() < IndexedChildren) {
        for (TJEBGroupingTreeNode* Child : *FChildren)
            if (Matches(Child)) return Child;
        return nullptr;
    }
    // Adding a 33rd distinct value finds 32 children, indexes them, and AddChild then enters the
    // new one. Index and list both hold 33, so the next search needs no rebuild.
    if (!FChildIndex || FChildIndex->size() != size_t(FChildren->Count())) {
        FChildIndex = std::make_unique<std::unordered_multimap<Cardinal, TJEBGroupingTreeNode*>>();
        FChildIndex->reserve(size_t(FChildren->Count()) * 2);
        for (TJEBGroupingTreeNode* Child : *FChildren)
            FChildIndex->emplace(Child->FValue.Hash, Child);
    }
    // Different values can share a hash, so the entries found are still compared in full.
    const auto [First, Last] = FChildIndex->equal_range(AValue.Hash);
    for (auto It = First; It != Last; ++It)
        if (Matches(It->second)) return It->second;
    return nullptr;
}

TJEBGroupingTreeNodes* TJEBGroupingTreeNode::GetChildren()
{
    TNodeUpdate Update(this);
    if (!FChildren) {
        // The list must exist before Populate runs: calls of GetChildren during the population,
        // such as the one from the alphabetic index, then return it instead of populating again. A
        // node that is neither the root nor hinted gets an empty list without the provider being
        // asked.
        CreateChildren();
        if (IsRoot() || FHasChildrenHint) Populate();
    }
    if (!FSorted) {
        // Set before sorting, so that a GetChildren call from within SortChildren does not start
        // another sort.
        FSorted = true;
        if (IJEBGroupingTreeDataProvider* Provider = FTree->DataProvider()) Provider->SortChildren(this);
    }
    return FChildren;
}

bool TJEBGroupingTreeNode::HasChildren()
{
    TNodeUpdate Update(this);
    // The hint answers until the list exists, which spares a population. After that the count
    // decides, even when it is 0 and the hint is true.
    return FChildren ? FChildren->Count() > 0 : FHasChildrenHint;
}

bool TJEBGroupingTreeNode::IsFolderNode() const
{
    return FValue.Field && FValue.Field->GetKind() == TJEBFieldKind::fkFileName;
}

Integer TJEBGroupingTreeNode::GetImageIndex() const
{
    if (FImageIndex >= 0) return FImageIndex;
    return FValue.Field ? FValue.Field->ImageIndex() : 0;
}

UnicodeString TJEBGroupingTreeNode::GetDisplayText() const
{
    if (!FCaption.empty()) return FCaption;
    return FValue.Field ? FValue.Field->GetDisplayText(FValue.Value) : UnicodeString();
}

void TJEBGroupingTreeNode::CollectPath(TJEBGroupingTreeNodeValues* AValues)
{
    if (IsRoot()) return;
    TNodeUpdate Update(this);
    AValues->Add(FValue);
    // A path node adds its own value and stops, so its ancestors contribute no conditions. For a
    // plain node Gold below Abba the list is Gold, Abba.
    if (FParent && !FPathNode) FParent->CollectPath(AValues);
}

void TJEBGroupingTreeNode::BuildFilter(TJEBFieldFilterGroup* AGroup, bool AExcludeChildren)
{
    TNodeUpdate Update(this);
    // The list is freed on return, so a provider must not keep the pointer.
    const std::unique_ptr<TJEBGroupingTreeNodeValues> Values(TJEBGroupingTreeNodeValues::Create());
    CollectPath(Values.get());
    FTree->DataProvider()->BuildNodeFilter(AGroup, Values.get(), AExcludeChildren);
}

UnicodeString TJEBGroupingTreeNode::PathPart() const
{
    UnicodeString Result;
    // A value that cannot be converted gets a fixed text, so the paths of the node and its
    // descendants can still be built.
    try {
        Result = VarToStr(FValue.Value);
    } catch (const Exception&) {
        Result = u"!Error";
    }
    return Result + FPathDelimiter;
}

UnicodeString TJEBGroupingTreeNode::ToString() const
{
    if (IsRoot()) return UnicodeString();
    return FParent->ToString() + PathPart();
}

// Folder paths compare as file names do, case-sensitively; other values ignoring case.
TJEBGroupingTreeNode* TJEBGroupingTreeNode::FindNode(TJEBField* AField, const Variant& AValue)
{
    TNodeUpdate Update(this);
    TJEBGroupingTreeNodes* Children = GetChildren();
    if (AField->GetKind() != TJEBFieldKind::fkFileName) {
        const Cardinal Hash = Cardinal(AField->GetHash(AValue));
        for (TJEBGroupingTreeNode* Child : *Children)
            if (Child->FValue.Hash == Hash && Child->FValue.Field == AField &&
                AField->ValuesEqual(Child->FValue.Value, AValue))
                return Child;
        return nullptr;
    }
    // For "C:\Music\Abba\one.mp3" the folder is "C:\Music\Abba\". A child with the part
    // "C:\Music\" is a shorter prefix, so the search goes on below it; a child whose part has the
    // full length is the result. The closing delimiter keeps "C:\Mus" from matching "C:\Music\".
    const UnicodeString Folder = zoExtractFilePath(VarToStr(AValue));
    for (TJEBGroupingTreeNode* Child : *Children) {
        const UnicodeString Part = Child->PathPart();
        if (!zoBeginsWith(Folder, Part, false)) continue;
        return Part.size() < Folder.size() ? Child->FindNode(AField, Folder) : Child;
    }
    return nullptr;
}

TJEBGroupingTreeNode* TJEBGroupingTreeNode::FindNodeByPath(UnicodeStringView APath)
{
    TNodeUpdate Update(this);
    for (TJEBGroupingTreeNode* Child : *GetChildren()) {
        const UnicodeString Part = Child->PathPart();
        if (!zoBeginsWith(APath, Part, !Child->IsFolderNode())) continue;
        // With "Abba\Gold\" the child Abba uses up "Abba\" and passes "Gold\" on; the child Gold
        // leaves nothing and is returned. The first child that matches decides, and its siblings
        // are not tried afterwards.
        const UnicodeStringView Rest = APath.substr(Part.size());
        return Rest.empty() ? Child : Child->FindNodeByPath(Rest);
    }
    return nullptr;
}

void TJEBGroupingTreeNode::Pack()
{
    TNodeUpdate Update(this);
    FSorted = false;
    if (!FChildren) return;
    // Children go first, so a chain folds from its lower end: in A, B, C, node B takes over C and
    // then A takes over the result. Nodes without a list are left unpopulated here.
    for (TJEBGroupingTreeNode* Child : *FChildren)
        Child->Pack();
    if (!FHasOwnRows && !IsRoot() && FChildren->Count() == 1 && IsFolderNode() &&
        FChildren->Items(0)->IsFolderNode())
        MergeWithOnlyChild();
}

void TJEBGroupingTreeNode::MergeWithOnlyChild()
{
    TJEBGroupingTreeNode* Child = FChildren->Items(0);
    const bool Captioned = !FCaption.empty() || !Child->FCaption.empty();
    FValue = Child->FValue;
    if (Captioned) FCaption = GetDisplayText() + FPathDelimiter + Child->GetDisplayText();
    if (Child->HasChildren()) {
        TJEBGroupingTreeNodes* GrandChildren = Child->GetChildren();
        // The old list must give up ownership before it is cleared, or it would free the
        // grandchildren that now belong to this node.
        GrandChildren->SetOwnsObjects(false);
        for (TJEBGroupingTreeNode* GrandChild : *GrandChildren)
            FChildren->Add(GrandChild);
        GrandChildren->Clear();
        for (TJEBGroupingTreeNode* Node : *FChildren)
            Node->FParent = this;
    }
    // The index may still point to the child that the next line removes and frees.
    FChildIndex.reset();
    FChildren->Remove(Child);
    if (FChildren->Count() == 0) delete std::exchange(FChildren, nullptr);
    // Ends the chain at this node: a later Pack will not fold it into a child, though its parent
    // can still take it over.
    FHasOwnRows = true;
}

// ---- TJEBGroupingTreeAlphabeticIndex ----

void TJEBGroupingTreeAlphabeticIndex::Build(TJEBGroupingTreeNode* ARoot)
{
    Clear();
    SetCapacity(26);
    for (TJEBGroupingTreeNode* Child : *ARoot->GetChildren()) {
        const Char Index = TJEBAlphabeticIndex::Get(NodeText(Child));
        if (!Contains(Index)) Add(Index);
    }
    // Compares one-character texts, so the letters follow the order of the string comparison and
    // not their character codes.
    Sort([](const Char& A, const Char& B) {
        return zoCompareStrings(UnicodeStringView(&A, 1), UnicodeStringView(&B, 1), false);
    });
}

// ---- TJEBGroupingTree ----

TJEBGroupingTree::TJEBGroupingTree()
    : TJEBGroupingTreeNode(this, nullptr), FAlphabeticIndex(TJEBGroupingTreeAlphabeticIndex::Create()),
      FLock(TZOLCriticalSection::Create(this, u"GroupingTree"))
{}

TJEBGroupingTree::~TJEBGroupingTree()
{
    // The children go before the lock, because each of them enters it while being destroyed. The
    // base destructor then finds a nil list.
    delete std::exchange(FChildren, nullptr);
    delete FAlphabeticIndex;
    Free(FLock);
}

void TJEBGroupingTree::Populate()
{
    if (IJEBGroupingTreeDataProvider* Provider = DataProvider()) {
        Provider->PopulateNode(this);
        if (FPackEmptyLevels) Pack();
    }
    // Comes after packing, which changes texts and resets the sorting; Build reads the first level
    // through GetChildren and so sorts it again. Without a provider it still runs and leaves the
    // index empty.
    FAlphabeticIndex->Build(this);
}

bool TJEBGroupingTree::ShowAllAtRoot()
{
    return FDataProvider && FDataProvider->ShowAllAtRoot();
}

void TJEBGroupingTree::Rebuild()
{
    // Leaves the root without a list, which is the state in which GetChildren populates.
    Clear();
    (void)GetChildren();
}

// ---- TJEBGroupingTreeCustomDataProvider ----

TJEBGroupingTreeCustomDataProvider::TJEBGroupingTreeCustomDataProvider(TJEBDataProvider* ADataProvider)
    : FDataProvider(ADataProvider), FListeners(TZOLListenerList::Create())
{}

TJEBGroupingTreeCustomDataProvider::~TJEBGroupingTreeCustomDataProvider()
{
    delete FListeners;
}

void TJEBGroupingTreeCustomDataProvider::SortChildren(TJEBGroupingTreeNode* ANode)
{
    // Uses Children and not GetChildren, since it is itself called from there and must not start a
    // population. In natural order "Track 2" comes before "Track 10".
    if (TJEBGroupingTreeNodes* Children = ANode->Children())
        Children->Sort([](TJEBGroupingTreeNode* const& A, TJEBGroupingTreeNode* const& B) {
            return zoLogicalCompare(NodeText(A), NodeText(B), true);
        });
}

void TJEBGroupingTreeCustomDataProvider::Changed()
{
    for (auto Walk = FListeners->Enumerate<IJEBGroupingTreeDataProviderListener>()->GetEnumerator();
         Walk->MoveNext();)
        Walk->GetCurrent()->DataProviderChanged();
}
