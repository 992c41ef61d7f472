/*
 * Turns a tree of nodes into a flat list of rows and manages selection, focus, row colours, paths,
 * scrolling and deletion on top of it. Edits mostly just record change flags. ProcessChanges later
 * works them off in a fixed order: sorting and grouping, rebuilding the rows, layout, focus
 * repair, scrolling and finally the events. Rows, selection, focus, hot object and selection
 * anchor are plain pointers into the tree, so NodeRemoving and GroupRemoving have to clear them
 * before an object goes. Positions and scrolling come from the content view info when there is
 * one, otherwise from a uniform row height and FViewport.
 */
#include "ZOL.UI.TreeList.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Menus.Styles.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.TreeList.Editing.h"
#include "ZOL.UI.TreeList.Sorting.h"
#include "ZOL.UI.TreeList.ViewInfo.h"
#include "ZOL.Utils.Strings.h"

RTL_REGISTER_CLASS(TZOLTreeListSubClass);

namespace {

// Stands in when there is no content to measure a row and the node options give no positive
// height.
constexpr Integer DefaultRowHeight = 20;

} // namespace

// ---- Construction ----

TZOLTreeListSubClass::TZOLTreeListSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TImplements(AContainer)
{}

void TZOLTreeListSubClass::AfterConstruction()
{
    FSortBy = TZOLTreeListSortByList::Create();
    FGroupBy = TZOLTreeListColumnList::Create(false);
    FAbsoluteVisibleNodes = TZOLTreeListNodeList::Create();
    FColumns = CreateColumns();
    FEditingController = CreateEditingController();
    FOptionsBehavior = CreateOptionsBehavior();
    FOptionsCustomizing = CreateOptionsCustomizing();
    FOptionsSelection = CreateOptionsSelection();
    FOptionsView = CreateOptionsView();
    FGroups = CreateGroups();
    FIncSearch = TZOLIncrementalSearch::Create();
    FIncSearch->OnLookup = TZOLIncrementalSearchLookupEvent(this, &TZOLTreeListSubClass::IncSearchLookup);
    FIncSearch->OnChange = TNotifyEvent(this, &TZOLTreeListSubClass::IncSearchChanged);
    FSelection = TZOLTreeListNodeList::Create();
    FStyleInplaceEdit = TZOLStyleEdit::Create(this);
    FStyleInplaceEditButton = TZOLStyleEditButton::Create(this);
    FStyle = CreateStyle();
    FStylePopupMenu = TZOLStylePopupMenu::Create(this);
    inherited::AfterConstruction();
}

// The tree is emptied here, while the lists and controllers that NodeRemoving works with still
// exist. FDestroying is set before DeleteAll, so removed nodes pass the focus to no neighbour and
// OnNodeDeleted stays silent.
void TZOLTreeListSubClass::BeforeDestruction()
{
    FEditingController->CancelPending();
    inherited::BeforeDestruction();
    FDestroying = true;
    try {
        DeleteAll();
    } catch (...) {
        // The engine goes anyway.
    }
}

// Each exchanged pointer is null before its object is destroyed, so code that runs during a
// deletion and tests the pointer does not reach a half-destroyed object. FSelection is released
// after the root node because NodeRemoving still consults it.
TZOLTreeListSubClass::~TZOLTreeListSubClass()
{
    FDestroying = true;
    delete std::exchange(FEditingController, nullptr);
    delete std::exchange(FColumns, nullptr);
    delete std::exchange(FGroups, nullptr);
    delete std::exchange(FRootNode, nullptr);
    delete std::exchange(FSorter, nullptr);
    delete std::exchange(FStyle, nullptr);
    delete std::exchange(FStyleInplaceEdit, nullptr);
    delete std::exchange(FStyleInplaceEditButton, nullptr);
    delete std::exchange(FOptionsView, nullptr);
    delete std::exchange(FOptionsBehavior, nullptr);
    delete std::exchange(FOptionsCustomizing, nullptr);
    delete std::exchange(FOptionsSelection, nullptr);
    delete std::exchange(FColumnsCustomizationMenu, nullptr);
    delete std::exchange(FStylePopupMenu, nullptr);
    delete std::exchange(FIncSearch, nullptr);
    delete std::exchange(FSelection, nullptr);
    delete FAbsoluteVisibleNodes;
    delete FSortBy;
    delete FGroupBy;
}

TZOLTreeListColumns* TZOLTreeListSubClass::CreateColumns()
{
    return TZOLTreeListColumns::Create(this);
}

TZOLTreeListGroups* TZOLTreeListSubClass::CreateGroups()
{
    return TZOLTreeListGroups::Create(this);
}

TZOLTreeListOptionsBehavior* TZOLTreeListSubClass::CreateOptionsBehavior()
{
    return TZOLTreeListOptionsBehavior::Create(this);
}

TZOLTreeListOptionsCustomizing* TZOLTreeListSubClass::CreateOptionsCustomizing()
{
    return TZOLTreeListOptionsCustomizing::Create(this);
}

TZOLTreeListOptionsSelection* TZOLTreeListSubClass::CreateOptionsSelection()
{
    return TZOLTreeListOptionsSelection::Create(this);
}

TZOLTreeListOptionsView* TZOLTreeListSubClass::CreateOptionsView()
{
    return TZOLTreeListOptionsView::Create(this);
}

TZOLStyleTreeList* TZOLTreeListSubClass::CreateStyle()
{
    return TZOLStyleTreeList::Create(this);
}

TZOLHitTestInfo* TZOLTreeListSubClass::CreateHitTest()
{
    return TZOLTreeListHitTest::Create();
}

void TZOLTreeListSubClass::SetTargetDPI(Integer Value)
{
    FStyle->SetTargetDPI(Value);
    FStyleInplaceEdit->SetTargetDPI(Value);
    FStyleInplaceEditButton->SetTargetDPI(Value);
    FStylePopupMenu->SetTargetDPI(Value);
    inherited::SetTargetDPI(Value);
}

void TZOLTreeListSubClass::ResourceChanged(TObject* ASender, TZOLResource* AResource)
{
    // The host refreshes the engine with itself, and its transparency follows the background colour.
    if (auto Host = zoGetInterface<IZOLResourceChangeListener>(Container()->GetControl()))
        return Host->ResourceChanged(ASender, AResource);
    inherited::ResourceChanged(ASender, AResource);
}

// The engine keeps its own style object and takes over settings from Value. The pointer itself is
// not adopted, which matters because the destructor deletes FStyleInplaceEdit.
void TZOLTreeListSubClass::SetStyleInplaceEdit(TZOLStyleEdit* Value)
{
    FStyleInplaceEdit->Assign(Value);
}

void TZOLTreeListSubClass::SetStyleInplaceEditButton(TZOLStyleEditButton* Value)
{
    FStyleInplaceEditButton->Assign(Value);
}

TZOLCompoundControlCustomViewInfo* TZOLTreeListSubClass::CreateViewInfo()
{
    return TZOLTreeListViewInfo::Create(this);
}

// Null when there is no view info or the root is of another class, since the cast of a null
// pointer is null as well. Callers must be ready for that and then fall back on uniform row
// heights.
TZOLTreeListContentViewInfo* TZOLTreeListSubClass::Content() const
{
    auto* Root = dynamic_cast<TZOLTreeListViewInfo*>(ViewInfo());
    return Root ? Root->Content() : nullptr;
}

// ---- Nodes ----

TZOLTreeListNodeClass TZOLTreeListSubClass::NodeClass()
{
    // The handler is asked at the first need and its answer is cached, so the nodes of one tree
    // share a class. SetOnGetNodeClass empties the cache.
    if (!FNodeClass) {
        TZOLTreeListNodeClass Class = ClassOf<TZOLTreeListStringNode>();
        DoGetNodeClass(Class);
        FNodeClass = Class;
    }
    return FNodeClass;
}

// A new handler is refused while the root has children, because existing nodes would keep the old
// class. The root is itself created from the node class, so it is dropped together with the cached
// class and GetRootNode makes another on demand.
void TZOLTreeListSubClass::SetOnGetNodeClass(const TZOLTreeListGetNodeClassEvent& Value)
{
    if (Value == FOnGetNodeClass) return;
    if (Value && FRootNode && FRootNode->GetHasChildren())
        throw EInvalidOperation(SZOLTreeListCannotChangeNodeClass);
    FOnGetNodeClass = Value;
    delete std::exchange(FRootNode, nullptr);
    FNodeClass = nullptr;
    Changed(cccnStruct);
}

TZOLTreeListNode* TZOLTreeListSubClass::CreateNode()
{
    return NodeClass().Create(static_cast<IZOLTreeList*>(this));
}

// The root is created on first use and has no row of its own. It is marked as expanded and as
// having children, so that its children form the top level.
TZOLTreeListNode* TZOLTreeListSubClass::GetRootNode()
{
    if (!FRootNode) {
        FRootNode = CreateNode();
        FRootNode->SetHasChildren(true);
        FRootNode->SetExpanded(true);
    }
    return FRootNode;
}

// True means that the state was switched. An object without the expandable interface, one that
// cannot toggle and one already in the wanted state give false and stay untouched.
bool TZOLTreeListSubClass::SetExpanded(TObject* AObject, bool AValue)
{
    auto Expandable = zoGetInterface<IZOLExpandableObject>(AObject);
    if (!Expandable || !Expandable->CanToggle() || Expandable->GetExpanded() == AValue) return false;
    Expandable->SetExpanded(AValue);
    return true;
}

// ---- Rows ----

void TZOLTreeListSubClass::BuildRows()
{
    // FRows and FAbsoluteVisibleNodes are rebuilt together from nothing. The second holds the
    // nodes alone, so its indexes differ from row indexes as soon as there is a group header.
    FRows.clear();
    FAbsoluteVisibleNodes->Clear();
    if (!FRootNode) return;
    bool Odd = false;
    AddChildRows(FRootNode, Odd);
}

// Walks the children depth first and appends a row for each one shown, going down into expanded
// nodes. AOdd is passed by reference so that the alternation runs on across levels: A, its child
// A1 and then B get even, odd, even. A group header restarts it, so A and B in one group and C in
// the next give header, even, odd, header, even.
void TZOLTreeListSubClass::AddChildRows(TZOLTreeListNode* AParent, bool& AOdd)
{
    TZOLTreeListNodeList* Children = AParent->Children();
    if (!Children) return;
    const bool Filtering = IsIncSearchFiltering();
    const bool CollapsibleGroups = FOptionsBehavior->GroupsAllowCollapse();
    TZOLTreeListGroup* PreviousGroup = nullptr;
    for (Integer I = 0; I < Children->Count(); ++I) {
        TZOLTreeListNode* Child = Children->Items(I);
        // A rejected child is skipped with its whole subtree. The filters come before the group
        // test, so a group whose nodes are all rejected leaves no header behind.
        if (Filtering && !SubtreeMatches(Child)) continue;
        if (OnFilterNode) {
            bool Allow = true;
            OnFilterNode(this, Child, Allow);
            if (!Allow) continue;
        }
        TZOLTreeListGroup* Group = Child->Group();
        // A header is written whenever the group differs from that of the last accepted sibling.
        // This relies on the members of a group standing next to each other; split members would
        // give the group one header per run.
        if (Group != PreviousGroup) {
            PreviousGroup = Group;
            if (Group) {
                FRows.push_back({Group, false, true});
                AOdd = false;
            }
        }
        // The header is already in the list at this point, so a collapsed group keeps its own row
        // while its nodes and their descendants get none.
        if (Group && CollapsibleGroups && !Group->GetExpanded()) continue;
        FAbsoluteVisibleNodes->Add(Child);
        FRows.push_back({Child, AOdd, false});
        AOdd = !AOdd;
        if (Child->Expanded()) AddChildRows(Child, AOdd);
    }
}

// A node stays when it or a descendant at any depth matches, expanded or not, so the path down to
// a match survives the filter. A negative search index means value 0.
bool TZOLTreeListSubClass::SubtreeMatches(TZOLTreeListNode* ANode) const
{
    if (FIncSearch->Matches(ANode->GetValue(std::max(FIncSearchValueIndex, 0)))) return true;
    if (TZOLTreeListNodeList* Children = ANode->Children())
        for (Integer I = 0; I < Children->Count(); ++I)
            if (SubtreeMatches(Children->Items(I))) return true;
    return false;
}

// Lookups tend to repeat for the same object, so the last hit is tried before the linear scan. The
// hint is checked against the current list, so one left over from before a rebuild costs a scan
// but cannot give a wrong row.
Integer TZOLTreeListSubClass::GetRowIndex(const TObject* AObject) const
{
    if (!AObject) return -1;
    const std::vector<TZOLTreeListRow>& All = Rows();
    const auto Count = Integer(All.size());
    if (FRowHint < Count && All[size_t(FRowHint)].Object == AObject) return FRowHint;
    for (Integer I = 0; I < Count; ++I)
        if (All[size_t(I)].Object == AObject) return FRowHint = I;
    return -1;
}

Integer TZOLTreeListSubClass::GetRowAt(TPoint P) const
{
    if (TZOLTreeListContentViewInfo* C = Content()) {
        // A row can reach beyond the items area when it is partly scrolled out. Points outside the
        // area are turned away first, so the hidden part of such a row is not hit.
        if (!C->GetViewItemsArea().Contains(P)) return -1;
        TZOLCompoundControlContentCellList* Cells = C->RowCells();
        for (Integer I = Cells->FirstVisible(); I <= Cells->LastVisible(); ++I)
            if (Cells->Cells(I)->GetAbsoluteBounds().Contains(P)) return I;
        return -1;
    }
    if (!Bounds().Contains(P)) return -1;
    // With the bounds at 10, a scroll offset of 30 and rows of 20, a point at Y 25 gives (25 - 10
    // + 30) / 20, which is row 2. Below the last row the result is -1.
    const Integer Row = (P.Y - Bounds().Top + FViewport.Y) / RowHeight();
    return Row < Integer(Rows().size()) ? Row : -1;
}

// The result is at least 1 on every path, because the calculations without a content divide by it.
Integer TZOLTreeListSubClass::RowHeight() const
{
    if (TZOLTreeListContentViewInfo* C = Content()) return std::max(C->GetNodeHeight(), 1);
    const Integer Height = FOptionsView->Nodes()->Height();
    return Height > 0 ? Height : DefaultRowHeight;
}

void TZOLTreeListSubClass::GetFullyVisibleRows(Integer& AFirst, Integer& ALast) const
{
    if (TZOLTreeListContentViewInfo* C = Content()) {
        TZOLCompoundControlContentCellList* Cells = C->RowCells();
        const TRect Area = C->GetViewItemsArea();
        AFirst = Cells->FirstVisible();
        ALast = Cells->LastVisible();
        // Rows cut off at either end are left out, but the range does not shrink below one row. A
        // single row taller than the area is therefore still reported.
        if (AFirst < ALast && Cells->Cells(AFirst)->GetAbsoluteBounds().Top < Area.Top) ++AFirst;
        if (ALast > AFirst && Cells->Cells(ALast)->GetAbsoluteBounds().Bottom > Area.Bottom) --ALast;
        return;
    }
    const Integer Height = RowHeight();
    // The first index is rounded up and the last one down. With offset 30, rows of 20, a height of
    // 100 and ten rows, the first is 49 / 20 = 2 and the last 130 / 20 - 1 = 5; rows 1 and 6 are
    // cut.
    AFirst = (FViewport.Y + Height - 1) / Height;
    ALast = std::min((FViewport.Y + Bounds().Height()) / Height - 1, Integer(Rows().size()) - 1);
    // Keeps the range from turning around when no row fits completely. With no rows at offset 0
    // both ends are 0, so a caller still has to compare them with the row count.
    ALast = std::max(ALast, AFirst);
}

// ---- Looks ----

void TZOLTreeListSubClass::GetRowColors(bool AOdd, TAlphaColor& ABackground, TAlphaColor& AText,
                                        TZOLTreeListNode* ANode)
{
    // Colours are built up in layers: the alternating base, then selection, focus and hover, and
    // the handler last. The order matters because each blend takes the result of the one before as
    // its ground. Without a node the base colours are the final ones.
    ABackground = (AOdd ? FStyle->RowColor2() : FStyle->RowColor1())->GetValue();
    const bool TextEnabled = Enabled() && Container()->GetEnabled() && (!ANode || ANode->Enabled());
    AText = (TextEnabled ? FStyle->RowColorText() : FStyle->RowColorDisabledText())->GetValue();
    if (!ANode) return;
    if (ANode->Selected()) {
        if (GetFocused()) {
            ABackground = zoAlphaColorBlendOver(FStyle->RowColorSelected()->GetValue(), ABackground);
            AText = zoAlphaColorBlendOver(FStyle->RowColorSelectedText()->GetValue(), AText);
            if (ANode == FFocusedObject) {
                // When a single cell shows the focus, the row background is left without the focus
                // colour. The focused text colour applies in both cases.
                if (!FOptionsSelection->FocusCell() || !FFocusedColumn)
                    ABackground = zoAlphaColorBlendOver(FStyle->RowColorFocused()->GetValue(), ABackground);
                AText = zoAlphaColorBlendOver(FStyle->RowColorFocusedText()->GetValue(), AText);
            }
        } else {
            // Without the focus, the inactive colours are laid over the active selection colours,
            // so a translucent inactive colour still lets the selection show through.
            ABackground = zoAlphaColorBlendOver(FStyle->RowColorSelected()->GetValue(), ABackground);
            ABackground = zoAlphaColorBlendOver(FStyle->RowColorSelectedInactive()->GetValue(), ABackground);
            AText = zoAlphaColorBlendOver(FStyle->RowColorSelectedText()->GetValue(), AText);
            AText = zoAlphaColorBlendOver(FStyle->RowColorSelectedTextInactive()->GetValue(), AText);
        }
    }
    // Hover colours replace what was blended so far, and an invalid colour leaves that layer as it
    // is. Hovering thus hides the selection background if a hover background is set.
    if (ANode == HotObject() && FOptionsBehavior->HotTrack()) {
        if (const TAlphaColor Hovered = FStyle->RowColorHovered()->GetValue(); zoAlphaColorIsValid(Hovered))
            ABackground = Hovered;
        if (const TAlphaColor Hovered = FStyle->RowColorHoveredText()->GetValue();
            zoAlphaColorIsValid(Hovered))
            AText = Hovered;
    }
    // The handler receives the finished background and has the last word on it. The text colour is
    // not offered to it.
    if (OnGetNodeBackground) OnGetNodeBackground(this, ANode, ABackground);
}

// ---- Changes ----

bool TZOLTreeListSubClass::CanDeferChanges(TZOLCompoundControlChanges& AChanges)
{
    // Changes wait only when nothing depends on their being worked off at once. An assigned
    // handler, a filter, sorting, grouping, an editor, automatic column widths or a drag each rule
    // that out. A new feature that reads rows or layout right after a change belongs in this list.
    if (!Enabled() || ActionState() != 0 || OnCalculated || OnUpdateState || OnFilterNode ||
        OnGetNodeHeight || IsIncSearchFiltering() || Sorter()->IsSortingActive() ||
        Sorter()->IsGroupingActive() || FGroups->Count() > 0 || FOptionsBehavior->AutoBestFit() ||
        IsEditing() || FEditingController->IsDelayedStartPending() || DragAndDropController()->IsActive())
        return false;
    // Without sort columns, grouping and groups the sorter would do nothing now.
    AChanges &= ~(tlcnSorting | tlcnGrouping);
    return true;
}

// The order of the steps is a contract: each one uses what those before it produced, and AChanges
// grows on the way as one step makes another necessary. Flags added to it are handled later in
// this same call, while Changed asks for a further round.
void TZOLTreeListSubClass::ProcessChanges(TZOLCompoundControlChanges AChanges)
{
    if ((AChanges & cccnContent) && !Enabled() && FSelection->Count() > 0) SelectNone();
    // Deferred changes came while there were no groups: one added since is not taken away.
    if ((AChanges & cccnStruct) && !IsApplyingDeferred()) FGroups->RemoveEmpty();
    if (AChanges & (tlcnGroupOrder | tlcnNodeOrder)) {
        // The nodes or groups were put in order by hand. The sort columns are cleared first, as
        // the sorter would otherwise undo that order. If both flags are set, the group order
        // decides.
        FSortBy->Clear();
        AChanges |= cccnStruct;
        if (AChanges & tlcnGroupOrder)
            Sorter()->LayOutByGroups();
        else
            AChanges |= tlcnGrouping;
    }
    if (AChanges & (tlcnSorting | tlcnGrouping)) {
        Sorter()->Process(AChanges & tlcnGrouping);
        // The structure change of the new order is this round's: the groups regrouping emptied go now.
        AChanges |= cccnStruct;
        FGroups->RemoveEmpty();
    }
    // After the sorter, which leaves the order alone while an editor is open.
    if (AChanges & ~cccnContent) FEditingController->ProcessChanges(AChanges);
    if (AChanges & tlcnFocusReset) FocusObject(nullptr, false, false);
    if (AChanges & tlcnIncSearch) {
        FIncSearch->Cancel();
        FIncSearch->SetMode(FOptionsBehavior->IncSearchMode());
    }
    // Has to come before BuildRows, because the filter in SubtreeMatches reads the value index set
    // here.
    if (AChanges & (tlcnIncSearch | cccnStruct)) UpdateIncSearchValueIndex();
    if (AChanges & cccnStruct) BuildRows();
    inherited::ProcessChanges(AChanges);
    // Focus is checked against the new rows, and scrolling below needs the row cells that the
    // inherited step has laid out.
    if (AChanges & cccnStruct) ValidateFocus();
    if (AChanges & tlcnMakeVisible) ScrollTo(FFocusedObject, 0, FFocusedColumn);
    if ((AChanges & (cccnLayout | cccnStruct | tlcnData)) && FOptionsBehavior->AutoBestFit())
        FColumns->ApplyBestFit(true);
    // The notifications come after rows, layout and focus have been settled, so a handler that
    // queries the engine sees the new state.
    if (AChanges & tlcnSelection) DoSelectionChanged();
    if (AChanges & tlcnFocusedNode) DoFocusedNodeChanged();
    if (AChanges & tlcnFocusedColumn) DoFocusedColumnChanged();
    // The sorter has already had its turn in this round, so the cleared sort order is reported as
    // a new change instead of being added to AChanges.
    if (AChanges & tlcnSortingMode) {
        FSortBy->Clear();
        Changed(tlcnSorting);
    }
}

void TZOLTreeListSubClass::ValidateFocus()
{
    // A focused object that lost its row hands the focus to its nearest ancestor that has one. If
    // A is collapsed while its grandchild is focused, A gets the focus; without such an ancestor
    // the focus is cleared.
    if (FFocusedObject && GetRowIndex(FFocusedObject) < 0) {
        TObject* Target = FFocusedObject;
        while (Target && GetRowIndex(Target) < 0) {
            auto Link = zoGetInterface<IZOLTreeNodeLink>(Target);
            Target = Link ? Link->GetParent() : nullptr;
        }
        if (Target == FRootNode) Target = nullptr;
        FocusObject(Target, false, false);
    }
    if (FFocusedColumn && !IsFocusableColumn(FFocusedColumn)) {
        FFocusedColumn = nullptr;
        Changed(cccnContent | tlcnFocusedColumn);
    }
}

// The pointer is compared with the columns in the list and followed only after a match. A column
// that has left the list therefore gives false without being touched.
bool TZOLTreeListSubClass::IsFocusableColumn(const TZOLTreeListColumn* AColumn) const
{
    for (Integer I = 0; I < FColumns->Count(); ++I)
        if (FColumns->Items(I) == AColumn) return AColumn->Visible();
    return false;
}

void TZOLTreeListSubClass::Localize(const UnicodeString& ASection)
{
    inherited::Localize(ASection);
    FColumns->Localize(ASection);
}

// ---- IZOLTreeList ----

Integer TZOLTreeListSubClass::GetColumnBestFitWidth(TZOLTreeListColumn* AColumn)
{
    // Measuring belongs to the column header cells; without them the column keeps its width.
    return AColumn->Width();
}

HRESULT TZOLTreeListSubClass::QueryChildInterface(TObject*, const TGUID&, void**)
{
    return E_NOINTERFACE;
}

// Clears the drag, hot, focus and anchor pointers to the group. Unlike NodeRemoving, it picks no
// successor for the focus.
void TZOLTreeListSubClass::GroupRemoving(TZOLTreeListGroup* AGroup)
{
    ForgetDragObject(AGroup);
    if (HotObject() == AGroup) SetHotTrack(nullptr, 0);
    if (FFocusedObject == AGroup) FFocusedObject = nullptr;
    if (FSelectionAnchor == AGroup) FSelectionAnchor = nullptr;
}

void TZOLTreeListSubClass::DoNodeChecked(TZOLTreeListNode* ANode)
{
    if (OnNodeChecked) OnNodeChecked(this, ANode);
}

void TZOLTreeListSubClass::DoGetNodeChildren(TZOLTreeListNode* ANode)
{
    if (OnGetNodeChildren) OnGetNodeChildren(this, ANode);
}

void TZOLTreeListSubClass::NodeAdded(TZOLTreeListNode*)
{
    // A new node may belong elsewhere in the order and may need a group, hence the two extra
    // flags. CanDeferChanges strips them when there is nothing to sort or group by.
    DeferrableChanged(cccnStruct | tlcnSorting | tlcnGrouping);
}

// Detaches a node while the object still exists. The order matters: the neighbours that may
// inherit the focus are found through the parent, so the focus is settled before the node leaves
// its parent's list and its links are cleared.
void TZOLTreeListSubClass::NodeRemoving(TZOLTreeListNode* ANode)
{
    ForgetDragObject(ANode);
    if (FSelection && FSelection->Count() > 0 && FSelection->Remove(ANode) >= 0) Changed(tlcnSelection);
    if (HotObject() == ANode) SetHotTrack(nullptr, 0);
    if (FSelectionAnchor == ANode) FSelectionAnchor = nullptr;
    if (FFocusedObject == ANode) {
        TZOLTreeListNode* Next = nullptr;
        if (!FDestroying) {
            // The next sibling comes first, then the previous one, then the parent unless that is
            // the root. Of A, B and C, removing B focuses C and removing C focuses B; the last
            // top-level node leaves no focus.
            Next = ANode->GetNextSibling();
            if (!Next) Next = ANode->GetPrevSibling();
            if (!Next && ANode->Parent() != FRootNode) Next = ANode->Parent();
        }
        FFocusedObject = Next;
        Changed(cccnContent | tlcnFocusedNode);
    }
    if (ANode->Parent() && ANode->Parent()->Children()) {
        ANode->Parent()->Children()->Remove(ANode);
        Changed(cccnStruct);
    }
    ANode->SetGroup(nullptr);
    ANode->ClearLinks();
    // The handler gets a node that is already out of the tree, so it can no longer find the former
    // parent or group through it.
    if (OnNodeDeleted && !FDestroying) OnNodeDeleted(this, ANode);
}

// ASelected is passed by reference so that a disabled engine can turn a selection down and the
// caller learns of it. With single selection the old selection is emptied before the node is
// added. Last is read after that, since emptying changes the count.
void TZOLTreeListSubClass::NodeSetSelected(TZOLTreeListNode* ANode, bool& ASelected)
{
    if (!Enabled()) ASelected = false;
    if (ASelected && !GetMultiSelect()) SelectNone();
    const Integer Last = FSelection->Count() - 1;
    if (ASelected)
        FSelection->Add(ANode);
    else if (Last >= 0 && FSelection->Items(Last) == ANode)
        FSelection->Delete(Last);
    else
        FSelection->Remove(ANode);
    Changed(cccnContent | tlcnSelection);
}

void TZOLTreeListSubClass::NodeValuesChanged(Integer AValueIndex)
{
    TZOLCompoundControlChanges Flags = cccnContent | tlcnData;
    // Without sort and group columns and their handlers no value sorts or groups.
    if (OnCompare || OnGetNodeGroup || FSortBy->Count() > 0 || FGroupBy->Count() > 0) {
        if (Sorter()->IsSortedBy(AValueIndex)) Flags |= tlcnSorting;
        if (Sorter()->IsGroupedBy(AValueIndex)) Flags |= tlcnGrouping;
    }
    DeferrableChanged(Flags);
}

// ---- Deleting ----

bool TZOLTreeListSubClass::DoCanDeleteSelected()
{
    bool Allow = true;
    if (OnCanDeleteSelected) OnCanDeleteSelected(this, Allow);
    return Allow;
}

void TZOLTreeListSubClass::DeleteSelected()
{
    if (!HasSelection() || !DoCanDeleteSelected()) return;
    LongUpdating([&] { DeleteSelectedNodes(); });
}

void TZOLTreeListSubClass::DeleteSelectedNodes()
{
    // A node below a selected ancestor goes with that ancestor (at any depth, so none is freed twice).
    const auto HasSelectedAncestor = [](TZOLTreeListNode* ANode) {
        for (TZOLTreeListNode* Parent = ANode->Parent(); Parent; Parent = Parent->Parent())
            if (Parent->Selected()) return true;
        return false;
    };
    // The nodes are gathered before the first deletion, because the ancestor test reads nodes that
    // deletion would free. With A, its child A1 and B selected, the list holds A and B.
    std::vector<TZOLTreeListNode*> Doomed;
    for (Integer I = 0; I < FSelection->Count(); ++I)
        if (!HasSelectedAncestor(FSelection->Items(I))) Doomed.push_back(FSelection->Items(I));
    // Emptied up front so that NodeRemoving does not search the selection for each deleted node.
    // It then reports no selection change either, which is why the flag is raised at the end.
    FSelection->Clear();
    for (auto It = Doomed.rbegin(); It != Doomed.rend(); ++It)
        delete *It;
    Changed(tlcnSelection);
}

// Focus, group links, selection and rows are cleared before the nodes are freed. No row is left
// pointing at a deleted node, and the focus does not wander from sibling to sibling during the
// deletion. The root itself stays.
void TZOLTreeListSubClass::DeleteAll()
{
    LongUpdating([&] {
        FocusObject(nullptr, false, false);
        FGroups->ClearLinks();
        if (FSelection->Count() > 0) {
            FSelection->Clear();
            Changed(tlcnSelection);
        }
        FAbsoluteVisibleNodes->Clear();
        FRows.clear();
        if (FRootNode) FRootNode->DeleteChildren();
    });
}

// ---- Paths ----

UnicodeString TZOLTreeListSubClass::GetCaptionForPath(TZOLTreeListNode* ANode)
{
    // GetPath writes this caption and FindByPath compares with it, so an override changes both in
    // step.
    return ANode->GetValue(0);
}

// Builds the path from the top level down, with a backslash after every caption, such as
// Docs\Old\. A null node, the root and a node without a parent give an empty path.
UnicodeString TZOLTreeListSubClass::GetPath(TZOLTreeListNode* ANode)
{
    if (!ANode || ANode == FRootNode || !ANode->Parent()) return {};
    return GetPath(ANode->Parent()) + GetCaptionForPath(ANode) + u"\\";
}

// Descends one level per caption and takes the first matching child. For Docs\Old a child named
// Doc fails because an s follows it, Docs matches up to the backslash, and then Old matches the
// rest. Whole captions are compared instead of splitting the path, so a caption that contains a
// separator can still be found.
TZOLTreeListNode* TZOLTreeListSubClass::FindByPath(UnicodeStringView APath, bool AIgnoreCase, bool AExact)
{
    TZOLTreeListNode* Result = nullptr;
    TZOLTreeListNode* Level = GetRootNode();
    while (!APath.empty()) {
        TZOLTreeListNode* Match = nullptr;
        const Integer Count = Level->GetChildrenCount();
        for (Integer I = 0; I < Count && !Match; ++I) {
            TZOLTreeListNode* Child = Level->GetChild(I);
            const UnicodeString Caption = GetCaptionForPath(Child);
            if (Caption.size() > APath.size()) continue;
            // The last caption of a path may stand without its separator.
            const Char Separator = Caption.size() < APath.size() ? APath[Caption.size()] : u'\\';
            if ((Separator == u'\\' || Separator == u'/') &&
                zoCompareStrings(APath.substr(0, Caption.size()), Caption, AIgnoreCase) == 0)
                Match = Child;
        }
        if (!Match) break;
        // Removes the caption and its separator, or just what is left when the last separator is
        // absent. At least one character goes in each round, even for an empty caption, so the
        // loop ends.
        APath.remove_prefix(std::min(GetCaptionForPath(Match).size() + 1, APath.size()));
        Result = Level = Match;
    }
    // An unused remainder means that the path broke off on the way. An exact search then gives
    // null, a loose one the deepest node reached. An empty path gives null in both cases.
    return AExact && !APath.empty() ? nullptr : Result;
}

void TZOLTreeListSubClass::SetFocusedByPath(UnicodeStringView APath)
{
    SetFocusedObject(FindByPath(APath, true, false));
}

void TZOLTreeListSubClass::ReloadData()
{
    zoUpdating(*this, [&] {
        // The focus is remembered as text because the node objects do not survive the reload. If
        // the node is missing afterwards, the focus falls to the deepest part of its path that
        // still exists, or to nothing.
        const UnicodeString Path = GetPath(FocusedNode());
        DeleteAll();
        GetRootNode()->SetHasChildren(true);
        GetRootNode()->LoadChildrenOnDemand();
        SetFocusedByPath(Path);
    });
}

// ---- Scrolling ----

void TZOLTreeListSubClass::ScrollTo(TObject* AObject, Integer AMode, TZOLTreeListColumn* AColumn)
{
    if (!AObject) return;
    auto Link = zoGetInterface<IZOLTreeNodeLink>(AObject);
    zoUpdating(*this, [&] {
        // An object below a collapsed ancestor has no row, so the ancestors are expanded first,
        // within one update.
        for (TObject* Parent = Link ? Link->GetParent() : nullptr; Parent;) {
            (void)SetExpanded(Parent, true);
            auto ParentLink = zoGetInterface<IZOLTreeNodeLink>(Parent);
            Parent = ParentLink ? ParentLink->GetParent() : nullptr;
        }
    });
    // Looked up after the expansion, which shifts row indexes. An object without a row, for
    // instance one that is filtered out, ends the call without scrolling.
    const Integer Row = GetRowIndex(AObject);
    if (Row < 0) return;
    if (TZOLTreeListContentViewInfo* C = Content()) {
        TZOLCompoundControlBaseContentCell* Cell;
        if (!C->RowCells()->TryGetCell(Row, Cell)) return;
        TZOLTreeListColumnViewInfo* ColumnCell = nullptr;
        if (AColumn) (void)C->ColumnBar()->FindCell(AColumn, ColumnCell);
        const TPoint Delta = C->CalculateScrollDelta(Cell, AMode, C->GetViewItemsArea(), ColumnCell);
        C->SetViewport({C->ViewportX() + Delta.X, C->ViewportY() + Delta.Y});
        return;
    }
    const Integer Height = RowHeight();
    const Integer Top = Row * Height, Area = Bounds().Height();
    Integer Target = FViewport.Y;
    // With rows of 20, an area of 100 and row 10, the top is 200. Mode 1 scrolls to 200 and mode 2
    // to 200 - 40 = 160. Otherwise the nearest edge counts: from offset 0 the target is 220 - 100
    // = 120, from offset 300 it is 200, and a row in full view stays put.
    if (AMode == 1)
        Target = Top;
    else if (AMode == 2)
        Target = Top - (Area - Height) / 2;
    else if (Top < FViewport.Y)
        Target = Top;
    else if (Top + Height > FViewport.Y + Area)
        Target = Top + Height - Area;
    ScrollBy(0, Target - FViewport.Y);
}

void TZOLTreeListSubClass::ScrollBy(Integer ADeltaX, Integer ADeltaY)
{
    const TPoint Current = Viewport();
    SetViewport({Current.X + ADeltaX, Current.Y + ADeltaY});
}

// The content keeps an offset of its own. FViewport counts only while there is no content, so
// other code should ask here rather than read the field.
TPoint TZOLTreeListSubClass::Viewport() const
{
    if (TZOLTreeListContentViewInfo* C = Content()) return C->GetViewport();
    return FViewport;
}

// Scrolling by code needs the content's scroll bars, so without a content nothing happens.
void TZOLTreeListSubClass::ScrollHorizontally(TScrollCode ACode)
{
    if (TZOLTreeListContentViewInfo* C = Content()) C->ScrollByCode(TScrollBarKind::sbHorizontal, ACode);
}

void TZOLTreeListSubClass::ScrollVertically(TScrollCode ACode)
{
    if (TZOLTreeListContentViewInfo* C = Content()) C->ScrollByCode(TScrollBarKind::sbVertical, ACode);
}

void TZOLTreeListSubClass::ScrollByLines(Integer ALines, TZOLMouseWheelDirection ADirection)
{
    // Rows may differ in height: the content scrolls row by row.
    if (TZOLTreeListContentViewInfo* C = Content())
        return C->ScrollByLines(ALines, ADirection == TZOLMouseWheelDirection::mwdUp);
    // Up means a smaller offset: three lines up with rows of 20 move by -60.
    ScrollBy(0, (ADirection == TZOLMouseWheelDirection::mwdUp ? -ALines : ALines) * RowHeight());
}

void TZOLTreeListSubClass::SetViewport(TPoint Value)
{
    if (TZOLTreeListContentViewInfo* C = Content()) return C->SetViewport(Value);
    // Fifty rows of 20 in a height of 300 allow offsets up to 700. The floor of 0 covers rows that
    // fit completely and keeps the limits of the clamp in order, which std::clamp requires. X has
    // no upper limit here.
    const Integer MaxY = std::max(Integer(Rows().size()) * RowHeight() - Bounds().Height(), 0);
    Value = {std::max(Value.X, 0), std::clamp(Value.Y, 0, MaxY)};
    if (Value == FViewport) return;
    FViewport = Value;
    Changed(cccnViewport);
}

// ---- Persistence ----

void TZOLTreeListSubClass::ConfigLoad(TZOLIniFile* ASettings, const UnicodeString& ASection,
                                      const UnicodeString& AItem)
{
    // The item suffix has to match the one in ConfigSave, or stored column settings are not found
    // again.
    FColumns->ConfigLoad(ASettings, ASection, AItem + u".ColumnsData");
    // Loading the columns may bring back a stored sort order, which must not take effect while
    // sorting is disabled.
    if (FOptionsBehavior->SortingMode() == TZOLTreeListSortingMode::tlsmDisabled) FSortBy->Clear();
}

void TZOLTreeListSubClass::ConfigSave(TZOLIniFile* ASettings, const UnicodeString& ASection,
                                      const UnicodeString& AItem)
{
    FColumns->ConfigSave(ASettings, ASection, AItem + u".ColumnsData");
}

// ---- Events ----

bool TZOLTreeListSubClass::DoColumnClick(TZOLTreeListColumn* AColumn)
{
    // Stays false without a handler; true tells the caller that the handler dealt with the click.
    bool Handled = false;
    if (OnColumnClick) OnColumnClick(this, AColumn->Index(), Handled);
    return Handled;
}

void TZOLTreeListSubClass::DoDragSorting()
{
    if (OnDragSorting) OnDragSorting(this);
}

void TZOLTreeListSubClass::DoFocusedColumnChanged()
{
    if (OnFocusedColumnChanged) OnFocusedColumnChanged(this);
}

void TZOLTreeListSubClass::DoFocusedNodeChanged()
{
    if (OnFocusedNodeChanged) OnFocusedNodeChanged(this);
}

void TZOLTreeListSubClass::DoGetNodeClass(TZOLTreeListNodeClass& AClass)
{
    // AClass comes in holding the default class, which stands if there is no handler or the
    // handler leaves it alone.
    if (FOnGetNodeClass) FOnGetNodeClass(this, AClass);
}

bool TZOLTreeListSubClass::DoNodeDblClicked(TZOLTreeListNode* ANode)
{
    // An assigned handler counts as having dealt with the double click, as it has no way to
    // decline.
    if (!OnNodeDblClicked) return false;
    OnNodeDblClicked(this, ANode);
    return true;
}

void TZOLTreeListSubClass::DoSelectionChanged()
{
    if (OnSelectionChanged) OnSelectionChanged(this);
}
