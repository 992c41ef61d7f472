/*
 * Puts rows under captioned groups: the list finds or makes a group by its caption, and a group
 * passes check and selection changes on to the nodes in its link list. A dictionary beside the
 * list maps captions to groups; Notify keeps it in step as groups come and go, so Add and
 * RemoveEmpty need not touch it. Move suspends that upkeep while groups change places.
 * SortByNodeIndex orders the groups by sort indexes that it first writes into the top-level nodes.
 */
#include "ZOL.UI.TreeList.Types.h"

#include "ZOL.Generics.Dictionary.h"

#include <climits>

RTL_DEFINE_CLASS(TZOLTreeListGroup);
RTL_DEFINE_CLASS(TZOLTreeListGroups);

// ---- Group ----

TZOLTreeListGroup::TZOLTreeListGroup(const UnicodeString& ACaption, TZOLTreeListGroups* AOwner)
    : FCaption(ACaption), FLinks(TZOLTreeListNodeList::Create()), FOwner(AOwner)
{}

TZOLTreeListGroup::~TZOLTreeListGroup()
{
    delete FLinks;
}

void TZOLTreeListGroup::BeforeDestruction()
{
    // The engine is told first, while the caption, links and owner can still be reached; FLinks is
    // freed only later, in the destructor. TreeList() goes through FOwner, so the owning list must
    // still be alive here.
    TreeList()->GroupRemoving(this);
    TZOLObjectLinks::Release(this);
    inherited::BeforeDestruction();
}

HRESULT TZOLTreeListGroup::QueryInterface(const TGUID& AIID, void** Obj)
{
    if (TImplements::QueryInterface(AIID, Obj) == S_OK) return S_OK;
    return TreeList()->QueryChildInterface(this, AIID, Obj);
}

Integer TZOLTreeListGroup::GetIndex() const
{
    return FOwner->IndexOf(const_cast<TZOLTreeListGroup*>(this));
}

TZOLTreeListGroup* TZOLTreeListGroup::GetNextSibling() const
{
    // A group that is not in its owner's list has index -1, which becomes 0 here and fails the
    // Index > 0 test, so it gets no sibling instead of the first group.
    const Integer Index = GetIndex() + 1;
    return Index > 0 && Index < FOwner->Count() ? FOwner->Items(Index) : nullptr;
}

TZOLTreeListGroup* TZOLTreeListGroup::GetPrevSibling() const
{
    const Integer Index = GetIndex() - 1;
    return Index >= 0 ? FOwner->Items(Index) : nullptr;
}

IZOLTreeList* TZOLTreeListGroup::TreeList() const
{
    return FOwner->TreeList();
}

void TZOLTreeListGroup::SetChecked(bool Value)
{
    // Nodes whose check box is disabled keep their state, so the group need not read as checked
    // after SetChecked(true).
    FLinks->SetCheckState(Value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TZOLTreeListGroup::SetExpanded(bool Value)
{
    if (Value == FExpanded) return;
    FExpanded = Value;
    TreeList()->Changed(cccnStruct);
}

bool TZOLTreeListGroup::GetSelected()
{
    return FLinks->Every([](TZOLTreeListNode* Node) { return Node->Selected(); }, true);
}

void TZOLTreeListGroup::SetSelected(bool Value)
{
    if (FLinks->Count() == 0) return;
    // Without multi-selection only the first node is set, as the nodes cannot all be selected
    // together.
    if (!TreeList()->GetMultiSelect()) {
        FLinks->GetFirst()->SetSelected(Value);
        return;
    }
    zoUpdating(*TreeList(), [&] {
        (void)FLinks->Every(
            [Value](TZOLTreeListNode* Node) {
                // The result is constantly true so that Every, which stops at the first false,
                // reaches all nodes, including those below expanded ones.
                Node->SetSelected(Value);
                return true;
            },
            true);
    });
}

// ---- Groups ----

TZOLTreeListGroups::TZOLTreeListGroups(IZOLTreeList* ATreeList)
    : TZOLObjectListOf(true), FDictionary(TZOLDictionary<UnicodeString, TZOLTreeListGroup*>::Create()),
      FTreeList(ATreeList)
{}

TZOLTreeListGroups::~TZOLTreeListGroups()
{
    // The groups must go while this class is still whole: their removal runs the Notify override,
    // which uses FDictionary, and each group reaches the engine through this list. FreeAndNil then
    // leaves a null that Find and Notify test for.
    Clear();
    FreeAndNil(FDictionary);
}

TZOLTreeListGroup* TZOLTreeListGroups::Add(const UnicodeString& ACaption)
{
    if (TZOLTreeListGroup* Group = Find(ACaption)) return Group;
    TZOLTreeListGroup* Group = CreateGroup(ACaption);
    // The dictionary entry is made by Notify, not here.
    inherited::Add(Group);
    return Group;
}

TZOLTreeListGroup* TZOLTreeListGroups::Find(const UnicodeString& ACaption) const
{
    TZOLTreeListGroup* Group = nullptr;
    return FDictionary && FDictionary->TryGetValue(ACaption, Group) ? Group : nullptr;
}

void TZOLTreeListGroups::ClearLinks()
{
    for (Integer I = Count() - 1; I >= 0; --I)
        Items(I)->Links()->Clear();
}

void TZOLTreeListGroups::RemoveEmpty()
{
    // Runs from the end, so that a deletion does not shift the groups still to be looked at.
    for (Integer I = Count() - 1; I >= 0; --I)
        if (Items(I)->Links()->Count() == 0) Delete(I);
}

void TZOLTreeListGroups::ExpandCollapse(bool AValue)
{
    zoUpdating(*FTreeList, [&] {
        for (Integer I = Count() - 1; I >= 0; --I)
            Items(I)->SetExpanded(AValue);
    });
}

// The old places are set to null before the inserts, so AIndex keeps its meaning until Pack closes
// the gaps. With A B C D, Move(3, {A}) gives null B C D, then null B C A D, and finally B C A D.
void TZOLTreeListGroups::Move(Integer AIndex, const std::vector<TZOLTreeListGroup*>& AGroups)
{
    for (TZOLTreeListGroup* Group : AGroups)
        if (!Group || Group->Owner() != this) throw EArgumentException(SZOLTreeListGroupOwner);
    // Checked before anything moves, so that a bad position loses no group.
    if (AIndex < 0 || AIndex > Count()) ZOLDetail::RaiseArgumentOutOfRange();
    // While the count is above zero Notify leaves the dictionary alone, so the moved groups can
    // still be found by caption.
    ++FLockCount;
    // The groups only change places: the list must not free them on the way.
    SetOwnsObjects(false);
    try {
        for (Integer I = 0; I < Count(); ++I)
            if (std::find(AGroups.begin(), AGroups.end(), Items(I)) != AGroups.end()) SetItem(I, nullptr);
        for (size_t I = 0; I < AGroups.size(); ++I)
            Insert(AIndex + Integer(I), AGroups[I]);
        Pack();
    } catch (...) {
        SetOwnsObjects(true);
        --FLockCount;
        throw;
    }
    SetOwnsObjects(true);
    --FLockCount;
    FTreeList->Changed(tlcnGroupOrder);
}

void TZOLTreeListGroups::SortByNodeIndex()
{
    TZOLTreeListNodeList* TopLevel = FTreeList->GetRootNode()->Children();
    if (!TopLevel || Count() < 2) return;
    TopLevel->AssignSortIndexes();
    UpdateSortIndexes();
    Sort([](TZOLTreeListGroup* const& A, TZOLTreeListGroup* const& B) {
        // Compared rather than subtracted: INT_MAX, the index of an empty group, minus a negative
        // index would overflow.
        return A->SortIndex < B->SortIndex ? -1 : A->SortIndex > B->SortIndex ? 1 : 0;
    });
}

TZOLTreeListGroup* TZOLTreeListGroups::CreateGroup(const UnicodeString& ACaption)
{
    return TZOLTreeListGroup::Create(ACaption, this);
}

void TZOLTreeListGroups::UpdateSortIndexes()
{
    for (Integer I = 0; I < Count(); ++I) {
        TZOLTreeListGroup* Group = Items(I);
        // With first nodes at 4 and 1 and a third group empty, the indexes are 4, 1 and INT_MAX,
        // so the second group comes first and the empty one last.
        Group->SortIndex = Group->Links()->Count() ? Group->Links()->GetFirst()->SortIndex() : INT_MAX;
    }
}

void TZOLTreeListGroups::Notify(TZOLTreeListGroup* const& Item, TCollectionNotification Action)
{
    // Null items occur while Move runs, and have no caption to look up.
    if (Item && FDictionary && FLockCount == 0) {
        if (Action == TCollectionNotification::cnAdded)
            FDictionary->AddOrSetValue(Item->Caption(), Item);
        else if (Action == TCollectionNotification::cnRemoved ||
                 Action == TCollectionNotification::cnExtracted)
            FDictionary->Remove(Item->Caption());
    }
    // Called last, because an owning list may free a removed group there and its caption is needed
    // above.
    inherited::Notify(Item, Action);
}
