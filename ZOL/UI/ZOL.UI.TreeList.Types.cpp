/*
 * Implements the nodes and the lists that hold them: linking, lazy loading, searching, check and
 * expand state, and the values of the string node. Attach sets both sides of the parent and child
 * link, so AddChild and SetParent go through it. Setters compare first, store the value and report
 * to the engine through FTreeList; larger changes run inside Updating, and such brackets may nest.
 * LoadChildrenOnDemand fetches children when they are counted, indexed or expanded, while
 * Children() and the searches see only what is loaded. A node being destroyed deletes its children
 * first, then tells the engine.
 */
#include "ZOL.UI.TreeList.Types.h"

#include "ZOL.Utils.Strings.h"

#include "RTL.Format.h"

RTL_DEFINE_CLASS(TZOLTreeListNodeList);
RTL_DEFINE_CLASS(TZOLTreeListNode);
RTL_REGISTER_CLASS(TZOLTreeListStringNode);

// ---- Node lists ----

void TZOLTreeListNodeList::GetCheckedCount(Integer& AChecked, Integer& AUnchecked) const
{
    AChecked = 0;
    AUnchecked = 0;
    // GetChecked is true only for the fully checked state, so a grayed node counts as unchecked.
    for (Integer I = 0; I < Count(); ++I)
        ++(Items(I)->GetChecked() ? AChecked : AUnchecked);
}

TCheckBoxState TZOLTreeListNodeList::GetCheckBoxState() const
{
    Integer Checked, Unchecked;
    GetCheckedCount(Checked, Unchecked);
    if (Checked > 0 && Unchecked > 0) return TCheckBoxState::cbGrayed;
    return Checked > 0 ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
}

void TZOLTreeListNodeList::SetCheckState(TCheckBoxState AState)
{
    // The test for an empty list must come first, since the engine for the update bracket is taken
    // from the first node.
    if (AState == TCheckBoxState::cbGrayed || Count() == 0) return;
    zoUpdating(*GetFirst()->TreeList(), [&] {
        for (Integer I = Count() - 1; I >= 0; --I) {
            TZOLTreeListNode* Node = Items(I);
            if (Node->CheckEnabled()) Node->SetChecked(AState == TCheckBoxState::cbChecked);
        }
    });
}

bool TZOLTreeListNodeList::Every(const TPredicate& APredicate, bool ARecursive) const
{
    // Visits a node before its children and stops at the first false; an empty list gives true.
    // Although const, the walk can load children of expanded nodes. Collapsed nodes are tested
    // themselves, but nothing below them is.
    for (Integer I = 0; I < Count(); ++I) {
        TZOLTreeListNode* Node = Items(I);
        if (!APredicate(Node)) return false;
        if (ARecursive && Node->Expanded()) {
            Node->LoadChildrenOnDemand();
            if (Node->Children() && !Node->Children()->Every(APredicate, true)) return false;
        }
    }
    return true;
}

bool TZOLTreeListNodeList::IsParentOf(const TZOLTreeListNode* ANode) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->IsParentOf(ANode)) return true;
    return false;
}

void TZOLTreeListNodeList::AssignSortIndexes()
{
    for (Integer I = 0; I < Count(); ++I)
        Items(I)->SetSortIndex(I);
}

// ---- Nodes ----

TZOLTreeListNode::~TZOLTreeListNode()
{
    // BeforeDestruction has normally taken the list away already. Deleting it frees the list
    // alone, not the nodes in it.
    delete FChildren;
}

void TZOLTreeListNode::BeforeDestruction()
{
    // The children go first, so that each can still reach a complete parent while the engine drops
    // its references to it.
    DeleteChildren();
    FTreeList->NodeRemoving(this);
    TZOLObjectLinks::Release(this);
    inherited::BeforeDestruction();
}

HRESULT TZOLTreeListNode::QueryInterface(const TGUID& AIID, void** Obj)
{
    if (TImplements::QueryInterface(AIID, Obj) == S_OK) return S_OK;
    return FTreeList->QueryChildInterface(this, AIID, Obj);
}

void TZOLTreeListNode::Assign(TZOLTreeListNode* Source)
{
    // The check state is set before any child exists, so it cannot spread to the copies; each
    // copied child then takes its own state from its source. Only loaded children are copied, as
    // Children() does not load.
    Tag = Source->Tag;
    SetChecked(Source->Checked());
    SetExpanded(Source->Expanded());
    Data = Source->Data;
    SetImageIndex(Source->ImageIndex());
    // Makes room once for both sets of values: a node with 2 values that takes over 3 asks for 5.
    SetValuesCapacity(GetValuesCount() + Source->GetValuesCount());
    for (Integer I = 0; I < Source->GetValuesCount(); ++I)
        AddValue(Source->GetValue(I));
    if (TZOLTreeListNodeList* SourceChildren = Source->Children())
        for (Integer I = 0; I < SourceChildren->Count(); ++I)
            AddChild()->ReplaceWith(SourceChildren->Items(I));
}

void TZOLTreeListNode::SetValue(Integer, const UnicodeString&)
{
    throw ENotSupportedException(ClassName() + u".SetValue");
}

Integer TZOLTreeListNode::AddValue(const UnicodeString& AValue)
{
    // The index just past the last value makes SetValue append.
    const Integer Index = GetValuesCount();
    SetValue(Index, AValue);
    return Index;
}

void TZOLTreeListNode::Clear()
{
    Updating([&] {
        DeleteChildren();
        ValuesClear();
    });
}

void TZOLTreeListNode::DeleteChildren()
{
    if (!FChildren) return;
    Updating([&] {
        TZOLTreeListNodeList* List = FChildren;
        // The list is detached before the nodes are deleted, so code that runs during their
        // destruction finds no children here instead of a list with freed nodes, and a nested call
        // returns at once.
        FChildren = nullptr;
        for (Integer I = List->Count() - 1; I >= 0; --I)
            delete List->Items(I);
        delete List;
        StructureChanged(false);
    });
}

void TZOLTreeListNode::ReplaceWith(TZOLTreeListNode* Source)
{
    Updating([&] {
        // Needed because Assign appends. Source must not lie below this node, or it would be
        // deleted here before Assign reads it.
        Clear();
        if (Source) Assign(Source);
    });
}

TZOLTreeListNode* TZOLTreeListNode::AddChild()
{
    TZOLTreeListNode* Node = nullptr;
    Updating([&] {
        Node = FTreeList->CreateNode();
        // The node is linked before NodeAdded, so the engine is told of a node that already has
        // its parent and position.
        Node->Attach(this);
        FTreeList->NodeAdded(Node);
    });
    return Node;
}

TZOLTreeListNode* TZOLTreeListNode::AddChildValues(std::initializer_list<UnicodeString> AValues)
{
    TZOLTreeListNode* Node = nullptr;
    Updating([&] {
        Node = AddChild();
        Node->SetValuesCapacity(Integer(AValues.size()));
        for (const UnicodeString& Value : AValues)
            Node->AddValue(Value);
    });
    return Node;
}

TZOLTreeListNode* TZOLTreeListNode::GetChild(Integer AIndex)
{
    LoadChildrenOnDemand();
    if (!FChildren) throw EListError(Format(u"List index out of bounds (%d)", {AIndex}));
    return FChildren->Items(AIndex);
}

Integer TZOLTreeListNode::GetChildrenCount()
{
    LoadChildrenOnDemand();
    return FChildren ? FChildren->Count() : 0;
}

bool TZOLTreeListNode::GetHasChildren() const
{
    // Answers without loading: the flag alone is enough for CanToggle to allow expanding a node
    // whose children have not been fetched.
    return FHasChildren || (FChildren && FChildren->Count() > 0);
}

void TZOLTreeListNode::ReserveChildren(Integer ACount)
{
    // ACount is the number of children to come: with 10 present and 5 expected, the capacity
    // becomes at least 15. Before the first child there is no list, and nothing is reserved.
    if (FChildren && FChildren->Capacity() < ACount + FChildren->Count())
        FChildren->SetCapacity(ACount + FChildren->Count());
}

void TZOLTreeListNode::ExpandCollapseChildren(bool AExpanded, bool ARecursive)
{
    if (!FChildren) return;
    for (Integer I = 0; I < FChildren->Count(); ++I) {
        TZOLTreeListNode* Child = FChildren->Items(I);
        // Expanding loads the child's own children, so it must come before the recursion, which
        // skips a node without a list. A recursive expansion can therefore load the whole subtree.
        Child->SetExpanded(AExpanded);
        if (ARecursive) Child->ExpandCollapseChildren(AExpanded, true);
    }
}

void TZOLTreeListNode::SetChildrenCheckState(TCheckBoxState AState)
{
    LoadChildrenOnDemand();
    if (FChildren) FChildren->SetCheckState(AState);
}

void TZOLTreeListNode::LoadChildrenOnDemand()
{
    // An existing list counts as loaded, even one that AddChild made.
    if (!FHasChildren || FChildren) return;
    FTreeList->BeginLongOperation();
    try {
        Updating([&] {
            // Cleared before the engine is asked, so that a request for the children from inside
            // DoGetNodeChildren does not start a second load. Afterwards the flag tells whether
            // any child arrived.
            FHasChildren = false;
            FTreeList->DoGetNodeChildren(this);
            FHasChildren = FChildren && FChildren->Count() > 0;
        });
    } catch (...) {
        FTreeList->EndLongOperation();
        throw;
    }
    FTreeList->EndLongOperation();
}

void TZOLTreeListNode::SetParent(TZOLTreeListNode* Value)
{
    // Without this test a node could become its own ancestor, and the loops that climb through
    // FParent would not end. Null is allowed and detaches the node.
    if (Value && (Value == this || IsParentOf(Value))) throw EZOLTreeListException(SZOLTreeListInvalidParent);
    if (Value == FParent) return;
    Attach(Value);
    StructureChanged(true);
}

void TZOLTreeListNode::Attach(TZOLTreeListNode* Value)
{
    // A node leaves its group whenever its parent changes.
    SetGroup(nullptr);
    if (FParent && FParent->FChildren) FParent->FChildren->Remove(this);
    FParent = Value;
    if (Value) {
        // Read before the node joins the list and before a missing list is made: when parents take
        // their state from their children, a new empty list would make a checked parent read as
        // unchecked. FChecked is set directly, so no DoNodeChecked call follows.
        if (FTreeList->GetAutoCheckChildren()) FChecked = Value->GetChecked();
        if (!Value->FChildren) Value->FChildren = TZOLTreeListNodeList::Create();
        Value->FChildren->Add(this);
    }
}

void TZOLTreeListNode::SetGroup(TZOLTreeListGroup* Value)
{
    // Returning for the same group keeps the node from being listed there twice.
    if (Value == FGroup) return;
    if (Value) Value->Links()->Add(this);
    if (FGroup) {
        TZOLTreeListNodeList* Links = FGroup->Links();
        for (Integer I = Links->Count() - 1; I >= 0; --I)
            if (Links->Items(I) == this) {
                Links->Delete(I);
                break;
            }
    }
    FGroup = Value;
}

Integer TZOLTreeListNode::GetIndex() const
{
    return FParent && FParent->FChildren ? FParent->FChildren->IndexOf(this) : 0;
}

void TZOLTreeListNode::SetIndex(Integer Value)
{
    if (!FParent) return;
    const Integer Count = FParent->FChildren->Count();
    // Value is the final position, so with three siblings 0 to 2 are valid and 3 is not.
    if (Value < 0 || Value >= Count)
        throw EZOLTreeListException(Format(SZOLTreeListIndexOutOfRange, {Value, Count}));
    FParent->FChildren->Move(GetIndex(), Value);
    StructureChanged(true);
}

Integer TZOLTreeListNode::GetLevel() const
{
    // Starts at -1 so that the root is not counted: a child of the root gets 0, its child 1. The
    // root itself has no parent and is raised from -1 to 0.
    Integer Level = -1;
    for (const TZOLTreeListNode* Node = FParent; Node; Node = Node->FParent)
        ++Level;
    return std::max(Level, 0);
}

bool TZOLTreeListNode::IsTopLevel() const
{
    // Also true for the root and for a node without a parent, which lets GetTopLevelNode stop
    // there.
    return !FParent || !FParent->FParent;
}

TZOLTreeListNode* TZOLTreeListNode::GetTopLevelNode()
{
    TZOLTreeListNode* Node = this;
    while (!Node->IsTopLevel())
        Node = Node->FParent;
    return Node;
}

TZOLTreeListNode* TZOLTreeListNode::GetLastVisibleDescendant()
{
    TZOLTreeListNode* Node = this;
    // Goes down through the last child as long as nodes are expanded; a collapsed or childless
    // node returns itself.
    while (Node->FExpanded && Node->FChildren && Node->FChildren->Count() > 0)
        Node = Node->FChildren->GetLast();
    return Node;
}

bool TZOLTreeListNode::GetVisible() const
{
    const TZOLTreeListNode* Root = FTreeList->GetRootNode();
    for (const TZOLTreeListNode* Node = FParent; Node; Node = Node->FParent) {
        // Tested before FExpanded, so the root's own expanded state does not matter. The node's
        // own state is not looked at either, as the walk starts at its parent.
        if (Node == Root) return true;
        if (!Node->FExpanded) return false;
    }
    return false;
}

Integer TZOLTreeListNode::GetAbsoluteVisibleIndex() const
{
    return FTreeList->GetAbsoluteVisibleNodes()->IndexOf(this);
}

TZOLTreeListNode* TZOLTreeListNode::GetNextSibling() const
{
    if (!FParent || !FParent->FChildren) return nullptr;
    const Integer Index = GetIndex() + 1;
    return Index < FParent->FChildren->Count() ? FParent->FChildren->Items(Index) : nullptr;
}

TZOLTreeListNode* TZOLTreeListNode::GetPrevSibling() const
{
    if (!FParent || !FParent->FChildren) return nullptr;
    const Integer Index = GetIndex() - 1;
    return Index >= 0 ? FParent->FChildren->Items(Index) : nullptr;
}

bool TZOLTreeListNode::IsParentOf(const TZOLTreeListNode* ANode) const
{
    // Covers ancestors at any depth, but not the node itself; null gives false.
    for (const TZOLTreeListNode* Node = ANode ? ANode->FParent : nullptr; Node; Node = Node->FParent)
        if (Node == this) return true;
    return false;
}

bool TZOLTreeListNode::Find(TZOLTreeListNode*& ANode, const TPredicate& APredicate, bool ARecursive) const
{
    if (!FChildren) return false;
    // All direct children are tested before the search goes deeper; it then finishes the subtree
    // of one child before the next. ANode is left unchanged when nothing matches.
    for (Integer I = 0; I < FChildren->Count(); ++I)
        if (APredicate(FChildren->Items(I))) {
            ANode = FChildren->Items(I);
            return true;
        }
    if (ARecursive)
        for (Integer I = 0; I < FChildren->Count(); ++I)
            if (FChildren->Items(I)->Find(ANode, APredicate, true)) return true;
    return false;
}

bool TZOLTreeListNode::TryFindByData(TZOLTreeListNode*& ANode, void* AData, bool ARecursive) const
{
    return Find(
        ANode, [AData](TZOLTreeListNode* Node) { return Node->Data == AData; }, ARecursive);
}

TZOLTreeListNode* TZOLTreeListNode::FindByData(void* AData, bool ARecursive) const
{
    TZOLTreeListNode* Node = nullptr;
    return TryFindByData(Node, AData, ARecursive) ? Node : nullptr;
}

bool TZOLTreeListNode::TryFindByTag(TZOLTreeListNode*& ANode, Int64 ATag, bool ARecursive) const
{
    return Find(
        ANode, [ATag](TZOLTreeListNode* Node) { return Node->Tag == ATag; }, ARecursive);
}

bool TZOLTreeListNode::TryFindByText(TZOLTreeListNode*& ANode, UnicodeStringView AText, Integer AColumnIndex,
                                     bool ARecursive) const
{
    return Find(
        ANode, [&](TZOLTreeListNode* Node) { return zoSameText(Node->GetValue(AColumnIndex), AText); },
        ARecursive);
}

TZOLTreeListNode* TZOLTreeListNode::FindByText(UnicodeStringView AText, Integer AColumnIndex,
                                               bool ARecursive) const
{
    TZOLTreeListNode* Node = nullptr;
    return TryFindByText(Node, AText, AColumnIndex, ARecursive) ? Node : nullptr;
}

void TZOLTreeListNode::SetCheckEnabled(bool Value)
{
    if (Value == FCheckEnabled) return;
    FCheckEnabled = Value;
    FTreeList->Changed(cccnContent);
}

void TZOLTreeListNode::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    FTreeList->Changed(cccnContent);
}

TCheckBoxState TZOLTreeListNode::GetCheckBoxState() const
{
    // FChecked is ignored while the state comes from the children; it applies again once there is
    // no child list or the option is off.
    if (FChildren && FTreeList->GetAutoCheckParents()) return FChildren->GetCheckBoxState();
    return FChecked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
}

void TZOLTreeListNode::SetImageIndex(Integer Value)
{
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    FTreeList->Changed(cccnContent);
}

void TZOLTreeListNode::StructureChanged(bool AFull)
{
    FTreeList->Changed(AFull ? cccnStruct + tlcnSorting + tlcnGrouping : cccnStruct);
}

void TZOLTreeListNode::SetChecked(bool Value)
{
    // Compares with the state as shown, which can differ from FChecked in a node that has
    // children.
    if (Value == GetChecked()) return;
    Updating([&] {
        FChecked = Value;
        if (FChildren && FTreeList->GetAutoCheckChildren())
            for (Integer I = 0; I < FChildren->Count(); ++I)
                FChildren->Items(I)->SetChecked(Value);
        // Called after the children have been set, so their notifications come before that of
        // their parent.
        FTreeList->DoNodeChecked(this);
        FTreeList->Changed(tlcnCheckState);
    });
}

void TZOLTreeListNode::SetExpanded(bool Value)
{
    if (Value == FExpanded) return;
    FExpanded = Value;
    if (Value) LoadChildrenOnDemand();
    // Inside a collapsed branch the change alters no shown row, so the engine is not told; the
    // children are loaded all the same.
    if (GetVisible()) StructureChanged(false);
}

void TZOLTreeListNode::SetSelected(bool Value)
{
    if (Value == FSelected) return;
    Updating([&] {
        // Value is passed by reference, so FSelected gets what the engine decided, not necessarily
        // what the caller asked for.
        FTreeList->NodeSetSelected(this, Value);
        FSelected = Value;
    });
}

TObject* TZOLTreeListNode::GetFirstChild()
{
    return FChildren ? FChildren->GetFirst() : nullptr;
}

TObject* TZOLTreeListNode::GetParent()
{
    // A grouped node is shown under its group, so upward navigation leads there and not to the
    // parent node.
    if (FGroup) return FGroup;
    return FParent;
}

// ---- String nodes ----

TZOLTreeListStringNode::~TZOLTreeListStringNode() = default;

UnicodeString TZOLTreeListStringNode::GetValue(Integer AIndex) const
{
    if (AIndex < 0 || AIndex >= GetValuesCount()) return {};
    return FValues[size_t(AIndex)];
}

const UnicodeString* TZOLTreeListStringNode::PeekValue(Integer AIndex) const
{
    // Gives callers a valid address for an index outside the values, so the result here is never
    // null. Pointers into FValues hold only until the values change.
    static const UnicodeString Empty;
    if (AIndex < 0 || AIndex >= GetValuesCount()) return &Empty;
    return &FValues[size_t(AIndex)];
}

Integer TZOLTreeListStringNode::GetValuesCapacity() const
{
    return Integer(FValues.capacity());
}

Integer TZOLTreeListStringNode::GetValuesCount() const
{
    return Integer(FValues.size());
}

// The capacity is what was asked for: a node holds as many values as its columns.
void TZOLTreeListStringNode::SetValuesCapacity(Integer Value)
{
    if (Value == GetValuesCapacity()) return;
    FHasValueList = true;
    // Never below the number of stored values, so none is lost; a negative Value counts as 0.
    const size_t Capacity = std::max(size_t(std::max(Value, 0)), FValues.size());
    if (Capacity > FValues.capacity()) {
        FValues.reserve(Capacity);
        return;
    }
    // A vector's reserve cannot shrink, so the values move to a new one. With room for 8, 3 values
    // stored and 2 asked for, the new vector reserves 3.
    std::vector<UnicodeString> Values;
    Values.reserve(Capacity);
    std::move(FValues.begin(), FValues.end(), std::back_inserter(Values));
    FValues.swap(Values);
}

void TZOLTreeListStringNode::SetValue(Integer AIndex, const UnicodeString& AValue)
{
    if (AIndex < 0) return;
    const size_t Index = size_t(AIndex);
    // An equal value at an existing index ends here without a report to the engine.
    if (Index < FValues.size() && FValues[Index] == AValue) return;
    FHasValueList = true;
    if (Index == FValues.size()) {
        // Appending grows like a list (room for four at first); filling up to an index makes just enough.
        if (Index == FValues.capacity())
            FValues.reserve(Index + (Index > 64 ? Index / 4 : Index > 8 ? 16 : 4));
        FValues.push_back(AValue);
    } else {
        if (Index >= FValues.capacity()) FValues.reserve(Index + 1);
        // Setting index 6 with 2 values stored makes 7, the ones between being empty; only index 6
        // is reported.
        if (Index >= FValues.size()) FValues.resize(Index + 1);
        FValues[Index] = AValue;
    }
    ValuesChanged(AIndex);
}

void TZOLTreeListStringNode::ValuesClear()
{
    if (!FHasValueList) return;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<UnicodeString>().swap(FValues);
    FHasValueList = false;
    ValuesChanged(-1);
}
