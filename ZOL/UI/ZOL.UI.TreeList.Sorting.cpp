#include "ZOL.UI.TreeList.Sorting.h"

#include "ZOL.Threading.Sorting.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.TreeList.h"
#include "ZOL.Utils.Strings.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

RTL_REGISTER_CLASS(TZOLTreeListSortByList);
RTL_REGISTER_CLASS(TZOLTreeListSorter);

namespace {

inline constexpr const char16_t* SZOLTreeListForeignColumn =
    u"Column that you specified not owned by this TreeList.";

// The list sorter's comparer: the sorter's Compare on two nodes.
class TNodeComparer final : public TImplements<TInterfacedObject, IComparer<void*>>
{
    RTL_CLASS_INLINE(TNodeComparer, TInterfacedObject)
public:
    explicit TNodeComparer(TZOLTreeListSorter* ASorter) : FSorter(ASorter) {}
    Integer Compare(void* const& Left, void* const& Right) override
    {
        return FSorter->Compare(static_cast<TZOLTreeListNode*>(Left), static_cast<TZOLTreeListNode*>(Right));
    }

private:
    TZOLTreeListSorter* FSorter;
};

[[nodiscard]] Integer Sign(Integer AValue)
{
    return AValue < 0 ? -1 : AValue > 0 ? 1 : 0;
}

// A sort column as the comparison reads it.
struct TSortRule
{
    Integer ValueIndex;
    TZOLTreeListCompareMode Mode;
    bool Descending;
};

// A node's key for one rule: for the logical comparison the text itself, else bytes that compare as the
// values do (the collation key, or the integer with its sign bit flipped, most significant byte first).
struct TSortKey
{
    const void* Data;
    Integer Size;
};

// What the sort moves: a node's position and, for the first two byte-key rules, the eight key bytes that
// follow the bytes all the list's keys share. Most comparisons end on these heads without reading the keys.
struct TSortItem
{
    uint64_t Heads[2];
    Integer Index;
};

// The keys of one child list, node by node and rule by rule, made once per node (in blocks on the
// thread pool when the sort runs there) so that a comparison reads bytes in place of asking the nodes
// and the collator every time. It compares as the sorter's own Compare does, ties going by position.
class TChildListKeys
{
public:
    TChildListKeys(TZOLTreeListNodeList* AChildren, std::vector<TSortRule> ARules, bool AParallel)
        : FRules(std::move(ARules)), FKeys(size_t(AChildren->Count()) * FRules.size())
    {
        const Integer Count = AChildren->Count();
        FNodes.reserve(size_t(Count));
        for (Integer I = 0; I < Count; ++I)
            FNodes.push_back(AChildren->Items(I));
        const Integer Blocks =
            AParallel ? TZOLCustomMultithreadedSorter::GetChunkCount(TThread::ProcessorCount()) : 1;
        FBlocks.resize(size_t(Blocks));
        for (Integer I = 0; I < Blocks; ++I) {
            TBlock& Block = FBlocks[size_t(I)];
            Block.Keys = this;
            TZOLCustomMultithreadedSorter::GetChunkBounds(Count, Blocks, I, Block.First, Block.Last);
            FBlockItems.push_back(&Block);
        }
        RunBlocks([](TBlock& ABlock) { ABlock.Make(); });
        for (size_t R = 0; R < std::size(FHeads); ++R)
            FHeads[R] = R < FRules.size() && FRules[R].Mode != TZOLTreeListCompareMode::tlcmSmart
                            ? THead{Integer(FKeys[R].Size), 0}
                            : THead{-1, 0};
        RunBlocks([](TBlock& ABlock) { ABlock.MeasureHeads(); });
        for (const TBlock& Block : FBlocks)
            for (size_t R = 0; R < std::size(FHeads); ++R) {
                FHeads[R].Shared = std::min(FHeads[R].Shared, Block.Heads[R].Shared);
                FHeads[R].Longest = std::max(FHeads[R].Longest, Block.Heads[R].Longest);
            }
    }

    // The items in node order, their heads filled in.
    [[nodiscard]] std::vector<TSortItem> Items()
    {
        FItems.resize(FNodes.size());
        RunBlocks([](TBlock& ABlock) { ABlock.FillItems(); });
        return std::move(FItems);
    }

    [[nodiscard]] Integer Compare(const TSortItem& A, const TSortItem& B) const
    {
        const TSortKey* Left = &FKeys[size_t(A.Index) * FRules.size()];
        const TSortKey* Right = &FKeys[size_t(B.Index) * FRules.size()];
        for (size_t R = 0; R < FRules.size(); ++R) {
            const TSortRule& Rule = FRules[R];
            Integer Result;
            if (R < std::size(FHeads) && FHeads[R].Shared >= 0 && A.Heads[R] != B.Heads[R])
                Result = A.Heads[R] < B.Heads[R] ? -1 : 1;
            else if (R < std::size(FHeads) && FHeads[R].Shared >= 0 &&
                     FHeads[R].Longest <= FHeads[R].Shared + Integer(sizeof(uint64_t)))
                // Keys that end within their heads and have equal heads are equal.
                Result = 0;
            else if (Rule.Mode == TZOLTreeListCompareMode::tlcmSmart)
                Result = zoLogicalCompare(static_cast<const Char*>(Left[R].Data), Left[R].Size,
                                          static_cast<const Char*>(Right[R].Data), Right[R].Size, true);
            else
                Result = CompareBytes(Left[R], Right[R]);
            if (Result != 0) return Rule.Descending ? -Result : Result;
        }
        return A.Index < B.Index ? -1 : A.Index > B.Index ? 1 : 0;
    }
    [[nodiscard]] TZOLTreeListNode* Node(Integer AIndex) const { return FNodes[size_t(AIndex)]; }

private:
    // Of one byte-key rule (Shared is -1 for the logical comparison): the count of leading bytes all
    // keys share, and the longest key.
    struct THead
    {
        Integer Shared;
        Integer Longest;
    };

    struct TBlock
    {
        TChildListKeys* Keys;
        Integer First;
        Integer Last;
        // The byte keys of the block's nodes, and the texts of nodes that compute their values.
        std::string Bytes;
        std::deque<UnicodeString> Texts;
        THead Heads[2];

        void Make()
        {
            const std::vector<TSortRule>& Rules = Keys->FRules;
            TSortKey* Key = &Keys->FKeys[size_t(First) * Rules.size()];
            // The byte keys' offsets stand in Data until Bytes has stopped growing.
            std::vector<size_t> Offsets;
            for (Integer I = First; I <= Last; ++I)
                for (const TSortRule& Rule : Rules) {
                    const TZOLTreeListNode* Node = Keys->FNodes[size_t(I)];
                    const UnicodeString* Text = Node->PeekValue(Rule.ValueIndex);
                    if (Rule.Mode == TZOLTreeListCompareMode::tlcmSmart) {
                        if (!Text) Text = &Texts.emplace_back(Node->GetValue(Rule.ValueIndex));
                        *Key++ = {Text->data(), Integer(Text->size())};
                        continue;
                    }
                    UnicodeString Copy;
                    if (!Text) Text = &(Copy = Node->GetValue(Rule.ValueIndex));
                    const size_t Start = Bytes.size();
                    if (Rule.Mode == TZOLTreeListCompareMode::tlcmInteger) {
                        // A text that is no 32-bit whole number reads as 0, as in CompareValues.
                        const auto Value = uint32_t(StrToIntDef(*Text, 0)) ^ 0x80000000u;
                        for (const int Shift : {24, 16, 8, 0})
                            Bytes += char(Value >> Shift);
                    } else
                        zoAppendCollationKey(*Text, false, Bytes);
                    Offsets.push_back(Start);
                    *Key++ = {nullptr, Integer(Bytes.size() - Start)};
                }
            Key = &Keys->FKeys[size_t(First) * Rules.size()];
            auto Offset = Offsets.begin();
            for (Integer I = First; I <= Last; ++I)
                for (const TSortRule& Rule : Rules) {
                    if (Rule.Mode != TZOLTreeListCompareMode::tlcmSmart) Key->Data = Bytes.data() + *Offset++;
                    ++Key;
                }
        }

        // The shared bytes against the first node's keys, and the longest key, within the block.
        void MeasureHeads()
        {
            const size_t RuleCount = Keys->FRules.size();
            for (size_t R = 0; R < std::size(Heads); ++R) {
                Heads[R] = Keys->FHeads[R];
                if (Heads[R].Shared < 0) continue;
                const TSortKey& First = Keys->FKeys[R];
                for (Integer I = this->First; I <= Last; ++I) {
                    const TSortKey& Key = Keys->FKeys[size_t(I) * RuleCount + R];
                    Heads[R].Longest = std::max(Heads[R].Longest, Key.Size);
                    const auto* A = static_cast<const char*>(First.Data);
                    const auto* B = static_cast<const char*>(Key.Data);
                    Integer N = 0;
                    while (N < Heads[R].Shared && N < Key.Size && A[N] == B[N])
                        ++N;
                    Heads[R].Shared = N;
                }
            }
        }

        void FillItems()
        {
            const size_t RuleCount = Keys->FRules.size();
            for (Integer I = First; I <= Last; ++I) {
                TSortItem& Item = Keys->FItems[size_t(I)];
                Item.Index = I;
                for (size_t R = 0; R < std::size(Heads); ++R) {
                    Item.Heads[R] = 0;
                    const Integer Shared = Keys->FHeads[R].Shared;
                    if (Shared < 0) continue;
                    // The eight bytes after the shared ones, zeros past the key's end, as one number.
                    const TSortKey& Key = Keys->FKeys[size_t(I) * RuleCount + R];
                    const auto* Bytes = static_cast<const unsigned char*>(Key.Data);
                    for (Integer B = 0; B < Integer(sizeof(uint64_t)); ++B)
                        Item.Heads[R] = Item.Heads[R] << 8 | (Shared + B < Key.Size ? Bytes[Shared + B] : 0u);
                }
            }
        }
    };

    template <class TWork> void RunBlocks(TWork)
    {
        TZOLMultithreadedOperation::Run(FBlockItems.data(), Integer(FBlockItems.size()),
                                        [](void* ABlock) { TWork()(*static_cast<TBlock*>(ABlock)); });
    }

    [[nodiscard]] static Integer CompareBytes(const TSortKey& A, const TSortKey& B)
    {
        if (const int Result = std::memcmp(A.Data, B.Data, size_t(std::min(A.Size, B.Size))))
            return Result < 0 ? -1 : 1;
        return A.Size < B.Size ? -1 : A.Size > B.Size ? 1 : 0;
    }

    std::vector<TZOLTreeListNode*> FNodes;
    std::vector<TSortRule> FRules;
    std::vector<TSortKey> FKeys;
    THead FHeads[2];
    std::vector<TBlock> FBlocks;
    std::vector<void*> FBlockItems;
    std::vector<TSortItem> FItems;
};

struct TChildListKeyCompare
{
    const TChildListKeys* Keys;
    Integer operator()(const TSortItem& A, const TSortItem& B) const { return Keys->Compare(A, B); }
};

} // namespace

// ---- The sort-by list ----

TZOLTreeListSortByList::TZOLTreeListSortByList() : TZOLTreeListColumnList(false)
{
    UpdateNotifyFlag();
}

void TZOLTreeListSortByList::Notify(TZOLTreeListColumn* const& Item, TCollectionNotification Action)
{
    if (Item && Action != TCollectionNotification::cnAdded)
        Item->SortDirection = TZOLSortDirection::sdDefault;
    inherited::Notify(Item, Action);
}

bool TZOLTreeListSortByList::UpdateNotifyFlag()
{
    inherited::UpdateNotifyFlag();
    return FNotifyEnabled = true;
}

// ---- The sorter ----

TZOLTreeListColumnList* TZOLTreeListSorter::GroupBy() const
{
    return FSubClass->GetGroupByList();
}

TZOLTreeListColumnList* TZOLTreeListSorter::SortBy() const
{
    return FSubClass->GetSortByList();
}

bool TZOLTreeListSorter::IsSortingActive()
{
    return bool(FSubClass->OnCompare) || SortBy()->Count() > 0;
}

Integer TZOLTreeListSorter::Compare(TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight)
{
    Integer Result = 0;
    if (FSubClass->OnCompare)
        FSubClass->OnCompare(FSubClass, ALeft, ARight, Result);
    else
        for (TZOLTreeListColumn* Column : *SortBy())
            if ((Result = CompareByColumn(ALeft, ARight, Column)) != 0) break;
    return Result != 0 ? Result : Sign(ALeft->SortIndex() - ARight->SortIndex());
}

bool TZOLTreeListSorter::IsGroupedBy(Integer AValueIndex)
{
    if (FSubClass->OnGetNodeGroup) return true;
    if (GroupBy()->Count() == 0) return false;
    if (AValueIndex == -1) return true;
    if (AValueIndex < 0 || AValueIndex >= FSubClass->Columns()->Count()) return false;
    return GroupBy()->IndexOf(FSubClass->Columns()->Items(AValueIndex)) >= 0;
}

bool TZOLTreeListSorter::IsSortedBy(Integer AValueIndex)
{
    if (FSubClass->OnCompare) return true;
    if (SortBy()->Count() == 0) return false;
    if (AValueIndex == -1) return true;
    if (AValueIndex < 0 || AValueIndex >= FSubClass->Columns()->Count()) return false;
    return SortBy()->IndexOf(FSubClass->Columns()->Items(AValueIndex)) >= 0;
}

Integer TZOLTreeListSorter::CompareByColumn(TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight,
                                            TZOLTreeListColumn* AColumn)
{
    return CompareValues(ALeft, ARight, AColumn->Index(), AColumn->CompareMode(), AColumn->SortDirection);
}

Integer TZOLTreeListSorter::CompareValues(TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight,
                                          Integer AValueIndex, TZOLTreeListCompareMode AMode,
                                          TZOLSortDirection ADirection)
{
    // Copies only where a node class computes its values.
    UnicodeString LeftCopy, RightCopy;
    const UnicodeString* LeftValue = ALeft->PeekValue(AValueIndex);
    if (!LeftValue) LeftValue = &(LeftCopy = ALeft->GetValue(AValueIndex));
    const UnicodeString* RightValue = ARight->PeekValue(AValueIndex);
    if (!RightValue) RightValue = &(RightCopy = ARight->GetValue(AValueIndex));
    const UnicodeString& Left = *LeftValue;
    const UnicodeString& Right = *RightValue;
    Integer Result;
    switch (AMode) {
    case TZOLTreeListCompareMode::tlcmInteger: {
        // A text that is no 32-bit whole number reads as 0, on any thread, without raising.
        const Integer L = StrToIntDef(Left, 0), R = StrToIntDef(Right, 0);
        Result = L < R ? -1 : L > R ? 1 : 0;
        break;
    }
    case TZOLTreeListCompareMode::tlcmSmart:
        Result = zoLogicalCompare(Left, Right, true);
        break;
    default:
        Result = zoCompareStrings(Left, Right, false);
        break;
    }
    return ADirection == TZOLSortDirection::sdDescending ? -Result : Result;
}

bool TZOLTreeListSorter::IsGroupingActive()
{
    return FSubClass->OptionsBehavior()->Groups() && (FSubClass->OnGetNodeGroup || GroupBy()->Count() > 0);
}

UnicodeString TZOLTreeListSorter::GetGroupName(TZOLTreeListNode* ANode)
{
    UnicodeString Name;
    if (FSubClass->OnGetNodeGroup) {
        FSubClass->OnGetNodeGroup(FSubClass, ANode, Name);
        return Name;
    }
    for (Integer I = 0; I < GroupBy()->Count(); ++I) {
        if (I > 0) Name += u" / ";
        Name += ANode->GetValue(GroupBy()->Items(I)->Index());
    }
    return Name;
}

void TZOLTreeListSorter::Process(bool ARegroup)
{
    // The order must not move under an open editor.
    if (FSubClass->IsEditing()) return;
    TZOLTreeListNode* Root = FSubClass->GetRootNode();
    if (!Root->GetHasChildren() || !Root->Children()) return;
    const bool Grouping = IsGroupingActive();
    if (!IsSortingActive() && (!ARegroup || (!Grouping && FSubClass->Groups()->Count() == 0))) return;
    FSubClass->DoSorting();
    zoUpdating(*FSubClass, [&] {
        Root->LoadChildrenOnDemand();
        if (ARegroup) AssignGroups();
        SortChildren(Root);
        if (Grouping) ArrangeGroups();
        // The structure change is not reported: the change processing that runs the sorter goes on with
        // it in the same round, and a report here would build the rows once more.
    });
    FSubClass->DoSorted();
}

void TZOLTreeListSorter::AssignGroups()
{
    TZOLTreeListNodeList* TopLevel = FSubClass->GetRootNode()->Children();
    if (!IsGroupingActive()) {
        FSubClass->Groups()->ClearLinks();
        for (Integer I = 0; I < TopLevel->Count(); ++I)
            TopLevel->Items(I)->SetGroup(nullptr);
        return;
    }
    for (Integer I = 0; I < TopLevel->Count(); ++I) {
        TZOLTreeListNode* Node = TopLevel->Items(I);
        const UnicodeString Name = GetGroupName(Node);
        if (!Node->Group() || Node->Group()->Caption() != Name)
            Node->SetGroup(FSubClass->Groups()->Add(Name));
    }
}

void TZOLTreeListSorter::SortChildren(TZOLTreeListNode* AParent)
{
    TZOLTreeListNodeList* Children = AParent->Children();
    if (!Children || Children->Count() == 0) return;
    if (IsSortingActive()) {
        Children->AssignSortIndexes();
        const bool Multithreaded = FSubClass->OptionsBehavior()->SortingUseMultithreading();
        // A descendant may compare its own way, and OnCompare does: then every comparison goes through
        // Compare. The column rules alone compare node keys made once.
        if (FSubClass->OnCompare || ClassType() != TZOLTreeListSorter::StaticClass()) {
            TInterfacePtr<IComparer<void*>> Comparer(TNodeComparer::Create(this));
            TZOLMultithreadedListSorter::Sort(Children, Comparer.get(), Multithreaded);
        } else
            SortByKeys(Children, Multithreaded);
    }
    for (Integer I = 0; I < Children->Count(); ++I)
        SortChildren(Children->Items(I));
}

void TZOLTreeListSorter::SortByKeys(TZOLTreeListNodeList* AChildren, bool AMultithreaded)
{
    std::vector<TSortRule> Rules;
    for (TZOLTreeListColumn* Column : *SortBy())
        Rules.push_back({Column->Index(), Column->CompareMode(),
                         Column->SortDirection == TZOLSortDirection::sdDescending});
    const Integer Count = AChildren->Count();
    const bool Parallel = TZOLCustomMultithreadedSorter::IsParallel(
        AMultithreaded, TZOLCustomMultithreadedSorter::GetChunkCount(TThread::ProcessorCount()), Count);
    TChildListKeys Keys(AChildren, std::move(Rules), Parallel);
    std::vector<TSortItem> Items = Keys.Items();
    TZOLMultithreadedArraySorter<TSortItem, TChildListKeyCompare>::SortItems(Items.data(), Count, {&Keys},
                                                                             AMultithreaded);
    for (Integer I = 0; I < Count; ++I)
        AChildren->List()[I] = Keys.Node(Items[size_t(I)].Index);
}

void TZOLTreeListSorter::ArrangeGroups()
{
    TZOLTreeListNodeList* TopLevel = FSubClass->GetRootNode()->Children();
    if (!TopLevel) return;
    FSubClass->Groups()->ClearLinks();
    for (Integer I = 0; I < TopLevel->Count(); ++I)
        if (TZOLTreeListGroup* Group = TopLevel->Items(I)->Group()) Group->Links()->Add(TopLevel->Items(I));
    FSubClass->Groups()->SortByNodeIndex();
    LayOutByGroups();
}

void TZOLTreeListSorter::LayOutByGroups()
{
    TZOLTreeListNodeList* TopLevel = FSubClass->GetRootNode()->Children();
    TZOLTreeListGroups* Groups = FSubClass->Groups();
    if (!TopLevel) return;
    // The nodes without a group stay after the grouped ones.
    Integer Index = 0;
    std::vector<TZOLTreeListNode*> Ungrouped;
    for (Integer I = 0; I < TopLevel->Count(); ++I)
        if (!TopLevel->Items(I)->Group()) Ungrouped.push_back(TopLevel->Items(I));
    for (TZOLTreeListGroup* Group : *Groups)
        for (Integer I = 0; I < Group->Links()->Count(); ++I)
            TopLevel->Put(Index++, Group->Links()->Items(I));
    for (TZOLTreeListNode* Node : Ungrouped)
        TopLevel->Put(Index++, Node);
}

// ---- The engine's sorting and grouping operations ----

TZOLTreeListSorter* TZOLTreeListSubClass::Sorter()
{
    if (!FSorter) FSorter = CreateSorter();
    return FSorter;
}

TZOLTreeListSorter* TZOLTreeListSubClass::CreateSorter()
{
    return TZOLTreeListSorter::Create(this);
}

void TZOLTreeListSubClass::Sort(TZOLTreeListColumn* AColumn, TZOLSortDirection ADirection, bool AResetOthers)
{
    if (!AColumn) return;
    if (AColumn->Collection() != FColumns) throw EInvalidArgument(SZOLTreeListForeignColumn);
    zoUpdating(*this, [&] {
        if (AResetOthers || FOptionsBehavior->SortingMode() != TZOLTreeListSortingMode::tlsmMulti)
            FSortBy->Clear();
        if (ADirection == TZOLSortDirection::sdDefault) {
            FSortBy->Remove(AColumn);
            if (FSortBy->Count() == 0) DoSortReset();
        } else if (FSortBy->IndexOf(AColumn) < 0)
            FSortBy->Add(AColumn);
        AColumn->SortDirection = ADirection;
        Changed(cccnContent);
        Resort();
    });
}

void TZOLTreeListSubClass::SortByColumnClick(TZOLTreeListColumn* AColumn, bool AResetOthers)
{
    if (!AColumn) return;
    TZOLSortDirection Next = TZOLSortDirection::sdAscending;
    if (FSortBy->IndexOf(AColumn) >= 0)
        Next = AColumn->SortDirection == TZOLSortDirection::sdAscending ? TZOLSortDirection::sdDescending
                                                                        : TZOLSortDirection::sdDefault;
    Sort(AColumn, Next, AResetOthers);
}

void TZOLTreeListSubClass::Resort()
{
    BeginLongOperation();
    try {
        TZOLCompoundControlChanges Flags = tlcnSorting | tlcnMakeVisible;
        if (Changes() & tlcnGrouping) Flags |= tlcnGrouping;
        ProcessChanges(Flags);
    } catch (...) {
        EndLongOperation();
        throw;
    }
    EndLongOperation();
}

void TZOLTreeListSubClass::Regroup()
{
    BeginLongOperation();
    try {
        ProcessChanges(tlcnGrouping | tlcnMakeVisible);
    } catch (...) {
        EndLongOperation();
        throw;
    }
    EndLongOperation();
}

void TZOLTreeListSubClass::GroupBy(TZOLTreeListColumn* AColumn, bool AReset)
{
    if (!AColumn) return;
    zoUpdating(*this, [&] {
        if (AReset) GroupByReset();
        FGroupBy->Add(AColumn);
        Changed(tlcnGrouping | tlcnMakeVisible);
    });
}

void TZOLTreeListSubClass::GroupByReset()
{
    if (FGroupBy->Count() == 0) return;
    FGroupBy->Clear();
    Changed(tlcnGrouping | tlcnMakeVisible);
}

void TZOLTreeListSubClass::DoSorting()
{
    if (OnSorting) OnSorting(this);
}

void TZOLTreeListSubClass::DoSorted()
{
    if (OnSorted) OnSorted(this);
}

void TZOLTreeListSubClass::DoSortReset()
{
    if (OnSortReset) OnSortReset(this);
}
