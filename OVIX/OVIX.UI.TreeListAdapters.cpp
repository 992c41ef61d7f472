/*
 * Opens the tree list, and the card view built on it, to plug-ins: the controls themselves and
 * adapters for their columns, groups and nodes. Calls on the control mostly run through OnList or
 * OnItem and calls on a node or group through OnObject, which check access and keep exceptions
 * inside. Objects go out through Hand, which asks the adapters map, and come back in through
 * ItemOf or GetObjectFromInterface. In the other direction, BindEvents ties the control's events
 * to methods that fire the plug-in's event interfaces, until UnbindEvents clears them.
 */
#include "OVIX.UI.TreeListAdapters.h"

#include "OVIX.Config.h"
#include "OVIX.Images.h"
#include "OVIX.Strings.h"
#include "OVIX.UI.Service.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.TreeList.Editing.h"

RTL_DEFINE_CLASS(TOVIXUITreeListCustomAdapter);
RTL_DEFINE_CLASS(TOVIXUITreeListColumn);
// The names published here are the ones MapProperties of the group adapter looks up, so a name
// changed in one place must change in the other.
RTL_PUBLISH(TOVIXUITreeListGroup)
{
    using C = TOVIXUITreeListGroup;
    P.Property(u"Caption", &C::Caption);
    P.Property(u"CheckBoxState", &C::CheckBoxState, &C::SetCheckBoxState);
    P.Property(u"Expanded", &C::Expanded, &C::SetExpanded);
    P.Property(u"Index", &C::Index);
    P.Property(u"Selected", &C::Selected, &C::SetSelected);
}
RTL_DEFINE_CLASS(TOVIXUITreeListNode);
RTL_DEFINE_CLASS(TOVIXUITreeList);
// The setters published here are the repainting ones, so a change made through a property shows at
// once.
RTL_PUBLISH(TOVIXUICardViewItemImpl)
{
    using C = TOVIXUICardViewItemImpl;
    P.Property(u"AllowDelete", &C::AllowDelete, &C::SetAllowDeleteAndRepaint);
    P.Property(u"SettingsButton", &C::SettingsButton, &C::SetSettingsButtonAndRepaint);
}
RTL_DEFINE_CLASS(TOVIXUICardViewItem);
RTL_PUBLISH(TOVIXUICardView)
{
    P.Property(u"GlyphSize", &TOVIXUICardView::GlyphSize, &TOVIXUICardView::SetGlyphSize);
}

namespace {

// The two unnamed parameters are there to fit the factory signature that the adapters map expects.
template <class TAdapter, class I> TInterfacePtr<IInterface> MakeObjectAdapter(TObject* AObject, bool, void*)
{
    return TInterfacePtr<IInterface>(static_cast<I*>(TAdapter::Create(AObject)));
}

[[maybe_unused]] const bool Registered = [] {
    TOVIXCoreServiceUI::RegisterControlClass(IOVIXUITreeList::IID, [](IInterface* AEventsHandler, TComponent* AOwner) {
        return TInterfacePtr<IInterface>(static_cast<IOVIXUITreeList*>(TOVIXUITreeList::Create(AEventsHandler, AOwner)));
    });
    // The card view is handed out through its IOVIXUITreeList face, as it has no table of its own;
    // its QueryInterface answers the card view id with that same pointer.
    TOVIXCoreServiceUI::RegisterControlClass(IID_IOVIXUICardView, [](IInterface* AEventsHandler, TComponent* AOwner) {
        return TInterfacePtr<IInterface>(static_cast<IOVIXUITreeList*>(TOVIXUICardView::Create(AEventsHandler, AOwner)));
    });
    // Cards are tree list nodes too, but registered under their own class they get the adapter
    // that adds the card properties.
    TOVIXCoreAdaptersMap::Register(TOVIXUICardViewItemImpl::StaticClass(),
                                   &MakeObjectAdapter<TOVIXUICardViewItem, IOVIXUITreeListNode>);
    TOVIXCoreAdaptersMap::Register(TZOLTreeListColumn::StaticClass(), &MakeObjectAdapter<TOVIXUITreeListColumn, IOVIXUITreeListColumn>);
    TOVIXCoreAdaptersMap::Register(TZOLTreeListGroup::StaticClass(), &MakeObjectAdapter<TOVIXUITreeListGroup, IOVIXUITreeListGroup>);
    TOVIXCoreAdaptersMap::Register(TZOLTreeListNode::StaticClass(), &MakeObjectAdapter<TOVIXUITreeListNode, IOVIXUITreeListNode>);
    return true;
}();

// The object's adapter as AIID; nil out and E_NOINTERFACE for no object.
HRESULT Hand(TObject* AObject, const TGUID& AIID, void** AObj)
{
    if (!AObj) return E_POINTER;
    *AObj = nullptr;
    return TOVIXCoreAdaptersMap::Query(AObject, AIID, AObj);
}

// The one table under a second identifier.
template <class I> HRESULT AnswerAs(I* AFace, const TGUID& AIID, const TGUID& AAlias, void** AObj)
{
    // A nil AObj falls through here as well, which leaves the error to the inherited
    // QueryInterface of the caller.
    if (AIID != AAlias || !AObj) return E_NOINTERFACE;
    AFace->_AddRef();
    *AObj = AFace;
    return S_OK;
}

// A node or column of another list is refused: its list could free it while this one keeps it.
bool BelongsTo(TZOLTreeListNode* ANode, TZOLCustomTreeList* AList)
{
    // A node refers to its list through an interface, and the object behind that is the subclass,
    // not the control; comparing with AList itself would never match.
    return ANode->TreeList()->GetObject() == AList->SubClass();
}

bool BelongsTo(TZOLTreeListColumn* AColumn, TZOLCustomTreeList* AList)
{
    return AColumn->Collection() == AList->Columns();
}

bool BelongsTo(TZOLTreeListGroup* AGroup, TZOLCustomTreeList* AList)
{
    return AGroup->Owner() == AList->SubClass()->Groups();
}

// The object behind AObject when it is a T of AList; nil otherwise.
template <class T> T* ItemOf(IInterface* AObject, TZOLCustomTreeList* AList)
{
    TObject* Object = nullptr;
    // A nil result covers both a wrong kind of object and an item of another list, so callers need
    // a single test.
    if (ApiFailed(GetObjectFromInterface(AObject, T::StaticClass(), Object, false))) return nullptr;
    auto* Item = static_cast<T*>(Object);
    return BelongsTo(Item, AList) ? Item : nullptr;
}

// The object's adapter for an event; nil for no object or when none can be had.
TInterfacePtr<IInterface> EventAdapter(TObject* AObject) noexcept
{
    // The function is noexcept, so an exception leaving it would end the program; a failed adapter
    // becomes nil and each event decides what that means.
    try {
        return TOVIXCoreAdaptersMap::GetAdapter(AObject, false);
    } catch (...) {
        return nullptr;
    }
}

// The node of a row by display position; nil outside the rows.
TZOLTreeListNode* RowNode(TZOLCustomTreeList* AList, Integer ARowIndex)
{
    TZOLTreeListNodeList* Rows = AList->AbsoluteVisibleNodes();
    // The index comes from the editing code as a display position, not as an index among siblings;
    // with five rows only 0 to 4 find a node.
    return ARowIndex >= 0 && ARowIndex < Rows->Count() ? Rows->Items(ARowIndex) : nullptr;
}

// Detach leaves one reference in AValue, and the caller owns it.
HRESULT HandString(const UnicodeString& AText, IOVIXString** AValue)
{
    if (!AValue) return E_POINTER;
    *AValue = TInterfacePtr<IOVIXString>(static_cast<IOVIXString*>(TOVIXStringAdapter::Create(AText))).Detach();
    return S_OK;
}

} // namespace

// ---- The object adapters ----

TOVIXUITreeListCustomAdapter::TOVIXUITreeListCustomAdapter(TObject* AObject)
    : TOVIXUIComponent(nullptr, nullptr), FTarget(AObject)
{}

void TOVIXUITreeListCustomAdapter::AfterConstruction()
{
    // The target waits in FTarget until the constructors are done: a virtual call made from a base
    // constructor would not reach the overrides of the derived adapter, such as MapProperties.
    SetObject(FTarget);
    // From here on the target is reached through GetObject alone.
    FTarget = nullptr;
    inherited::AfterConstruction();
}

template <class TCall> HRESULT TOVIXUITreeListCustomAdapter::OnObject(TCall&& ACall)
{
    HRESULT Result;
    // CheckAccess fills Result when it refuses. The target is touched only after this test, inside
    // the barrier, which turns an exception into a result code.
    if (!CheckAccess(Result)) return Result;
    return ApiBarrier([&]() -> HRESULT { return ACall(); });
}

void TOVIXUITreeListColumn::MapProperties()
{
    // These ids lead straight to the column's own published properties; the adapter has no code
    // for them.
    MapIds({{1, u"CanResize"},
            {2, u"Caption"},
            {3, u"DrawIndex"},
            {4, u"ImageIndex"},
            {5, u"Index"},
            {6, u"TextAlign"},
            {7, u"TextVisible"},
            {8, u"Visible"},
            {9, u"Width"}},
           GetObject());
}

TZOLTreeListGroup* TOVIXUITreeListGroup::Group()
{
    // The cast is unchecked and relies on the adapters map, which makes this adapter for the group
    // class it was registered with.
    return static_cast<TZOLTreeListGroup*>(GetObject());
}

void TOVIXUITreeListGroup::MapProperties()
{
    // Mapped to the adapter itself, not to the group: the methods below convert where needed, for
    // instance the check box state to an integer.
    MapIds({{1, u"Caption"}, {2, u"CheckBoxState"}, {3, u"Expanded"}, {4, u"Index"}, {5, u"Selected"}}, this);
}

HRESULT TOVIXUITreeListGroup::GetNode(Integer AIndex, const TGUID& AIID, void** ANode)
{
    return OnObject([&] { return Hand(Group()->Links()->Items(AIndex), AIID, ANode); });
}

Integer TOVIXUITreeListGroup::GetNodeCount()
{
    HRESULT Result;
    // Refused access is told as -1, so it cannot be taken for a group without nodes.
    if (!CheckAccess(Result)) return -1;
    return Group()->Links()->Count();
}

UnicodeString TOVIXUITreeListGroup::Caption()
{
    return Group()->Caption();
}

Integer TOVIXUITreeListGroup::CheckBoxState()
{
    return Integer(Group()->GetCheckBoxState());
}

void TOVIXUITreeListGroup::SetCheckBoxState(Integer AValue)
{
    // Only the checked value sets the box; any other one clears it.
    Group()->SetChecked(AValue == Integer(TCheckBoxState::cbChecked));
}

bool TOVIXUITreeListGroup::Expanded()
{
    return Group()->GetExpanded();
}

void TOVIXUITreeListGroup::SetExpanded(bool AValue)
{
    Group()->SetExpanded(AValue);
}

Integer TOVIXUITreeListGroup::Index()
{
    return Group()->GetIndex();
}

bool TOVIXUITreeListGroup::Selected()
{
    return Group()->GetSelected();
}

void TOVIXUITreeListGroup::SetSelected(bool AValue)
{
    Group()->SetSelected(AValue);
}

TZOLTreeListNode* TOVIXUITreeListNode::Node()
{
    return static_cast<TZOLTreeListNode*>(GetObject());
}

HRESULT TOVIXUITreeListNode::Add(IOVIXUITreeListNode** ANode)
{
    return OnObject([&] { return Hand(Node()->AddChild(), IOVIXUITreeListNode::IID, reinterpret_cast<void**>(ANode)); });
}

HRESULT TOVIXUITreeListNode::ClearChildren()
{
    return OnObject([&] {
        Node()->DeleteChildren();
        return S_OK;
    });
}

HRESULT TOVIXUITreeListNode::FindByTag(Int64 ATag, Integer ARecursive, const TGUID& AIID, void** ANode)
{
    return OnObject([&] {
        TZOLTreeListNode* Found = nullptr;
        // Not finding the node is E_FAIL with the out pointer cleared, which differs from the
        // E_NOINTERFACE that Hand gives for an object without the interface asked for.
        if (!Node()->TryFindByTag(Found, ATag, ARecursive != 0)) {
            if (ANode) *ANode = nullptr;
            return E_FAIL;
        }
        return Hand(Found, AIID, ANode);
    });
}

HRESULT TOVIXUITreeListNode::FindByValue(Integer AColumnIndex, IOVIXString* AValue, Integer ARecursive,
                                         const TGUID& AIID, void** ANode)
{
    UnicodeString Value;
    HRESULT Result;
    // The text is converted before the node is touched; TryStringParam puts the reason for a
    // refusal into Result.
    if (!TryStringParam(AValue, Value, Result)) return Result;
    return OnObject([&] {
        TZOLTreeListNode* Found = nullptr;
        if (!Node()->TryFindByText(Found, Value, AColumnIndex, ARecursive != 0)) {
            if (ANode) *ANode = nullptr;
            return E_FAIL;
        }
        return Hand(Found, AIID, ANode);
    });
}

HRESULT TOVIXUITreeListNode::Get(Integer AIndex, const TGUID& AIID, void** ANode)
{
    return OnObject([&] {
        TZOLTreeListNode* N = Node();
        // Negative indexes reach the relatives and the others go to GetChild: 0 asks for the first
        // child, -1 for the parent, -2 for the next sibling, -3 for the previous one. The last
        // sibling asked for -2 has no object to hand out, so the caller gets nil and
        // E_NOINTERFACE.
        switch (AIndex) {
        case -1: return Hand(N->Parent(), AIID, ANode);
        case -2: return Hand(N->GetNextSibling(), AIID, ANode);
        case -3: return Hand(N->GetPrevSibling(), AIID, ANode);
        default: return Hand(N->GetChild(AIndex), AIID, ANode);
        }
    });
}

Integer TOVIXUITreeListNode::GetCount()
{
    HRESULT Result;
    if (!CheckAccess(Result)) return -1;
    // The second argument of the barrier is its answer when counting raises, so an exception and
    // refused access look the same to the caller.
    return ApiBarrier([&] { return Node()->GetChildrenCount(); }, -1);
}

HRESULT TOVIXUITreeListNode::ClearValues()
{
    return OnObject([&] {
        Node()->ValuesClear();
        // Told after the clearing, so the list looks at the node once the values are gone.
        Node()->ValuesChanged(-1);
        return S_OK;
    });
}

HRESULT TOVIXUITreeListNode::GetValue(Integer AColumnIndex, IOVIXString** AValue)
{
    return OnObject([&] { return HandString(Node()->GetValue(AColumnIndex), AValue); });
}

HRESULT TOVIXUITreeListNode::SetValue(Integer AColumnIndex, IOVIXString* AValue)
{
    UnicodeString Value;
    HRESULT Result;
    if (!TryStringParam(AValue, Value, Result)) return Result;
    return OnObject([&] {
        Node()->SetValue(AColumnIndex, Value);
        return S_OK;
    });
}

HRESULT TOVIXUITreeListNode::GetGroup(const TGUID& AIID, void** AGroup)
{
    // A node that belongs to no group ends as nil and E_NOINTERFACE, by way of Hand.
    return OnObject([&] { return Hand(Node()->Group(), AIID, AGroup); });
}

void TOVIXUITreeListNode::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    TZOLTreeListNode* N = Node();
    AResult = S_OK;
    // Served by a switch and not by MapIds, since the values come from a mix of methods and the
    // plain Tag field. Ids outside 0 to 9 go on to the inherited method, which is how the ids that
    // the card item maps, 20 and 22, are still reached.
    switch (APropertyID) {
    case 0: AValue = N->GetAbsoluteVisibleIndex(); break;
    case 1: AValue = N->Enabled(); break;
    case 2: AValue = N->GetChecked(); break;
    case 3:
        // Children made on demand are loaded first; without this a node that was never opened
        // could answer that it has none.
        N->LoadChildrenOnDemand();
        AValue = N->GetHasChildren();
        break;
    case 4: AValue = N->Expanded(); break;
    case 5: AValue = N->ImageIndex(); break;
    case 6: AValue = N->GetIndex(); break;
    case 7: AValue = N->GetLevel(); break;
    case 8: AValue = N->Selected(); break;
    case 9: AValue = N->Tag; break;
    default: inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
    }
}

void TOVIXUITreeListNode::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    TZOLTreeListNode* N = Node();
    AResult = S_OK;
    // Ids 0, 3 and 7, the visible index, the presence of children and the level, follow from the
    // node's place in the tree, so there is no case for them and they fall to the inherited
    // method.
    switch (APropertyID) {
    case 1: N->SetEnabled(AValue.AsBoolean()); break;
    case 2: N->SetChecked(AValue.AsBoolean()); break;
    case 4: N->SetExpanded(AValue.AsBoolean()); break;
    case 5: N->SetImageIndex(AValue.AsInteger()); break;
    case 6: N->SetIndex(AValue.AsInteger()); break;
    case 8: N->SetSelected(AValue.AsBoolean()); break;
    // Read as 64 bits to match FindByTag, which compares an Int64; a plug-in may keep a value here
    // that does not fit an Integer.
    case 9: N->Tag = AValue.AsInt64(); break;
    default: inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
    }
}

// ---- The control ----

TZOLCustomTreeList* TOVIXUITreeList::TreeList()
{
    // Goes through GetObject, which can be nil; DoBeginUpdate and DoEndUpdate test for that before
    // they call this.
    return static_cast<TZOLCustomTreeList*>(GetObject());
}

TComponent* TOVIXUITreeList::CreateComponent(TComponent* AOwner)
{
    return TZOLTreeList::Create(AOwner);
}

void TOVIXUITreeList::MapProperties()
{
    inherited::MapProperties();
    TZOLCustomTreeList* L = TreeList();
    // One flat range of ids is spread over several option objects, so the same name can occur
    // twice: Height is 42 for the column headers and 57 for the nodes, Images is 43 and 59.
    // Plug-ins use the numbers, so an id must keep its meaning.
    MapIds({{31, u"Deleting"},
            {32, u"Editing"},
            {37, u"AutoCheckChildren"},
            {39, u"CellHints"},
            {45, u"DragSorting"},
            {46, u"DragSortingAllowChangeLevel"},
            {52, u"Groups"},
            {53, u"GroupsAllowCollapse"},
            {54, u"GroupsFocusOnClick"},
            {55, u"HotTrack"},
            {56, u"IncSearchColumnIndex"},
            {60, u"SortingMode"}},
           L->OptionsBehavior());
    MapIds({{33, u"FocusCell"}, {34, u"MultiSelect"}}, L->OptionsSelection());
    MapIds({{35, u"ColumnOrder"}, {36, u"ColumnVisibility"}}, L->OptionsCustomizing());
    MapIds({{38, u"Borders"}, {40, u"CheckBoxes"}, {51, u"GroupHeight"}}, L->OptionsView());
    MapIds({{41, u"AutoWidth"}, {42, u"Height"}, {43, u"Images"}, {44, u"Visible"}}, L->OptionsView()->Columns());
    MapIds({{50, u"GridLines"}, {57, u"Height"}, {58, u"ImageAlignment"}, {59, u"Images"}},
           L->OptionsView()->Nodes());
}

void TOVIXUITreeList::BindEvents()
{
    inherited::BindEvents();
    TZOLCustomTreeList* L = TreeList();
    // Dropping is switched off on the control and its two handlers are cleared; none of the events
    // bound below reports a drop to the plug-in.
    L->OptionsBehavior()->SetDropSource(false);
    L->OptionsBehavior()->SetDropTarget(false);
    TZOLTreeListSubClass* S = L->SubClass();
    S->OnDrop = nullptr;
    S->OnDropOver = nullptr;
    using C = TOVIXUITreeList;
    using E = IOVIXUITreeListEvents;
    // The plug-in's event is a template argument, so one Notify body serves all the plain
    // notifications and still fits TNotifyEvent.
    S->OnCalculated = TNotifyEvent(this, &C::Notify<&E::OnStructChanged>);
    S->OnColumnClick = TZOLTreeListColumnClickEvent(this, &C::ColumnClick);
    S->OnFocusedColumnChanged = TNotifyEvent(this, &C::Notify<&E::OnFocusedColumnChanged>);
    S->OnFocusedNodeChanged = TNotifyEvent(this, &C::Notify<&E::OnFocusedNodeChanged>);
    S->OnNodeChecked = TZOLTreeListNodeEvent(this, &C::NotifyNode<&E::OnNodeChecked>);
    S->OnNodeDblClicked = TZOLTreeListNodeEvent(this, &C::NotifyNode<&E::OnNodeDblClicked>);
    S->OnSelectionChanged = TNotifyEvent(this, &C::Notify<&E::OnSelectionChanged>);
    S->OnSorted = TNotifyEvent(this, &C::Notify<&E::OnSorted>);
    S->OnCanDeleteSelected = TZOLTreeListAllowEvent(this, &C::CanDeleteSelected);
    S->OnCustomDrawNode = TZOLTreeListCustomDrawNodeEvent(this, &C::CustomDrawNode);
    S->OnCustomDrawNodeCell = TZOLTreeListCustomDrawNodeCellEvent(this, &C::CustomDrawNodeCell);
    S->OnGetNodeBackground = TZOLTreeListGetNodeBackgroundEvent(this, &C::GetNodeBackground);
    S->OnEditCreate = TZOLTreeListEditCreateEvent(this, &C::EditCreate);
    S->OnEditing = TZOLTreeListEditingEvent(this, &C::Editing);
    S->OnDragSorting = TNotifyEvent(this, &C::DragSorting);
    S->OnDragSortingNodeOver = TZOLTreeListDragSortingNodeOverEvent(this, &C::DragSortingNodeOver);
}

void TOVIXUITreeList::UnbindEvents()
{
    // Each handler set in BindEvents is cleared here, and a new one must be added in both places:
    // one left behind would let the control call an adapter that may be gone.
    TZOLTreeListSubClass* S = TreeList()->SubClass();
    S->OnCalculated = nullptr;
    S->OnColumnClick = nullptr;
    S->OnFocusedColumnChanged = nullptr;
    S->OnFocusedNodeChanged = nullptr;
    S->OnNodeChecked = nullptr;
    S->OnNodeDblClicked = nullptr;
    S->OnSelectionChanged = nullptr;
    S->OnSorted = nullptr;
    S->OnCanDeleteSelected = nullptr;
    S->OnCustomDrawNode = nullptr;
    S->OnCustomDrawNodeCell = nullptr;
    S->OnGetNodeBackground = nullptr;
    S->OnEditCreate = nullptr;
    S->OnEditing = nullptr;
    S->OnDragSorting = nullptr;
    S->OnDragSortingNodeOver = nullptr;
    inherited::UnbindEvents();
}

// The control's own sender is ignored; the plug-in gets the interface from Sender instead.
template <void (IOVIXUITreeListEvents::*AEvent)(IInterface*)> void TOVIXUITreeList::Notify(TObject*)
{
    (void)Fire<IOVIXUITreeListEvents>([this](IOVIXUITreeListEvents* E) { (E->*AEvent)(Sender()); });
}

template <void (IOVIXUITreeListEvents::*AEvent)(IInterface*, IInterface*)>
void TOVIXUITreeList::NotifyNode(TObject*, TZOLTreeListNode* ANode)
{
    // The local reference keeps the node's adapter alive during the call. It may be nil, and the
    // event is fired even so.
    const TInterfacePtr<IInterface> Node = EventAdapter(ANode);
    (void)Fire<IOVIXUITreeListEvents>([&](IOVIXUITreeListEvents* E) { (E->*AEvent)(Sender(), Node.get()); });
}

void TOVIXUITreeList::ColumnClick(TObject*, Integer AIndex, bool&)
{
    (void)Fire<IOVIXUITreeListEvents>([&](IOVIXUITreeListEvents* E) { E->OnColumnClick(Sender(), AIndex); });
}

void TOVIXUITreeList::CanDeleteSelected(TObject*, bool& AAllow)
{
    // Booleans cross to the plug-in as integers, -1 for yes and 0 for no. The answer starts from
    // the list's own decision and is taken back only if Fire reports that a handler was called.
    Integer Allow = AAllow ? -1 : 0;
    if (Fire<IOVIXUITreeListDeletionEvents>([&](IOVIXUITreeListDeletionEvents* E) { E->OnCanDelete(Sender(), Allow); }))
        AAllow = Allow != 0;
}

void TOVIXUITreeList::CustomDrawNode(TObject*, TCanvas* ACanvas, const TRect& R, TZOLTreeListNode* ANode,
                                     bool& AHandled)
{
    const TInterfacePtr<IInterface> Node = EventAdapter(ANode);
    // Without an adapter there is nothing to show the plug-in, so AHandled stays as it was and the
    // list goes on by itself.
    if (!Node) return;
    // Starts at 0, so a handler that ignores the event leaves the drawing to the list.
    Integer Handled = 0;
    if (Fire<IOVIXUITreeListDrawEvents>([&](IOVIXUITreeListDrawEvents* E) {
            E->OnCustomDrawNode(Sender(), ACanvas->GetHandle(), R, Node.get(), Handled);
        }))
        AHandled = Handled != 0;
}

void TOVIXUITreeList::CustomDrawNodeCell(TObject*, TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData,
                                         bool& AHandled)
{
    const TInterfacePtr<IInterface> Node = EventAdapter(AData.Node);
    if (!Node) return;
    // Unlike the node, the column may be nil; the event then still goes out without one.
    const TInterfacePtr<IInterface> Column = EventAdapter(AData.Column);
    Integer Handled = 0;
    if (Fire<IOVIXUITreeListDrawEvents>([&](IOVIXUITreeListDrawEvents* E) {
            E->OnCustomDrawNodeCell(Sender(), ACanvas->GetHandle(), AData.Bounds, Node.get(), Column.get(), Handled);
        }))
        AHandled = Handled != 0;
}

void TOVIXUITreeList::GetNodeBackground(TObject*, TZOLTreeListNode* ANode, TAlphaColor& AColor)
{
    const TInterfacePtr<IInterface> Node = EventAdapter(ANode);
    if (!Node) return;
    // The plug-in sees a colour without alpha. A red with alpha 128 goes out as plain red: left
    // alone it stays at 128, while a change to blue comes back as blue with alpha 255.
    const Integer Out = Integer(zoAlphaColorToColor(AColor));
    Integer Color = Out;
    // An unchanged colour keeps its own alpha.
    if (Fire<IOVIXUITreeListDrawEvents>(
            [&](IOVIXUITreeListDrawEvents* E) { E->OnGetNodeBackground(Sender(), Node.get(), Color); }) &&
        Color != Out)
        AColor = zoColorToAlphaColor(TColor(Color), 255);
}

TComponent* TOVIXUITreeList::EditCreate(TObject*, const TZOLInplaceInfo&, bool& AHandled)
{
    const TZOLTreeListEditingController* Editor = TreeList()->SubClass()->EditingController();
    // The editor knows only the row's display position, so the node is looked up among the visible
    // rows; it is nil when the position is outside them.
    const TInterfacePtr<IInterface> Node = EventAdapter(RowNode(TreeList(), Editor->RowIndex()));
    // Starts as allowed, so a handler that does not touch it lets the editing go on.
    Integer Allow = -1;
    if (Fire<IOVIXUITreeListEditEvents>([&](IOVIXUITreeListEditEvents* E) {
            E->OnEditing(Sender(), Node.get(), Editor->ColumnIndex(), Allow);
        }))
        AHandled = Allow == 0;
    // No editor is ever supplied here. A refusal is reported as handled with nil, so there is
    // nothing to open; an unhandled event leaves making the editor to the list.
    return nullptr;
}

void TOVIXUITreeList::Editing(TObject*, Integer AColumnIndex, Integer ARowIndex, UnicodeString& AValue)
{
    const TInterfacePtr<IInterface> Node = EventAdapter(RowNode(TreeList(), ARowIndex));
    // Held as a raw pointer because the handler gets its address and may put another string there.
    // A handler that does so has to release the one it replaces.
    IOVIXString* Value = CreateOVIXString(AValue).Detach();
    const bool Answered = Fire<IOVIXUITreeListEditEvents>(
        [&](IOVIXUITreeListEditEvents* E) { E->OnEdited(Sender(), Node.get(), AColumnIndex, &Value); });
    // Takes over whatever string the pointer holds after the event, the original or its
    // replacement, so that it is released once on leaving.
    const auto Returned = TInterfacePtr<IOVIXString>::Attach(Value);
    UnicodeString Text;
    HRESULT Result;
    // The edited text is replaced only when a handler was called and its string can be read;
    // otherwise the user's input stands.
    if (Answered && TryStringParam(Returned.get(), Text, Result)) AValue = std::move(Text);
}

void TOVIXUITreeList::DragSorting(TObject*)
{
    (void)Fire<IOVIXUITreeListDragSortingEvents>(
        [this](IOVIXUITreeListDragSortingEvents* E) { E->OnDragSorting(Sender()); });
    // Sorting by dragging is a change of order too, so a handler that knows only OnSorted also
    // hears of it, after the special event. The nil sender does no harm, as Notify ignores it.
    Notify<&IOVIXUITreeListEvents::OnSorted>(nullptr);
}

void TOVIXUITreeList::DragSortingNodeOver(TObject*, TZOLTreeListNode* ANode, TZOLTreeListDropTargetInsertMode AMode,
                                          bool& AAllowed)
{
    const TInterfacePtr<IInterface> Node = EventAdapter(ANode);
    // Spelled out instead of cast, so the numbers seen by plug-ins do not depend on the order of
    // the enumeration: 0 after the node, 1 before it, 2 for any other mode.
    const Integer Mode = AMode == TZOLTreeListDropTargetInsertMode::dtimAfter    ? 0
                         : AMode == TZOLTreeListDropTargetInsertMode::dtimBefore ? 1
                                                                                 : 2;
    Integer Allow = AAllowed ? -1 : 0;
    if (Fire<IOVIXUITreeListDragSortingEvents>([&](IOVIXUITreeListDragSortingEvents* E) {
            E->OnDragSortingNodeOver(Sender(), Node.get(), Mode, Allow);
        }))
        AAllowed = Allow != 0;
}

void TOVIXUITreeList::DoBeginUpdate()
{
    // An update may be asked for while there is no control behind the adapter; it is then passed
    // over.
    if (GetObject()) TreeList()->SubClass()->BeginUpdate();
}

void TOVIXUITreeList::DoEndUpdate()
{
    if (GetObject()) TreeList()->SubClass()->EndUpdate();
}

template <class TCall> HRESULT TOVIXUITreeList::OnList(TCall&& ACall)
{
    HRESULT Result;
    // TreeList is called only after this test and inside the barrier, so the calls built on OnList
    // need no checks of their own for access or exceptions.
    if (!CheckAccess(Result)) return Result;
    return ApiBarrier([&]() -> HRESULT { return ACall(TreeList()); });
}

HRESULT TOVIXUITreeList::AddColumn(const TGUID& AIID, void** AColumn)
{
    // The column starts with an empty caption; the plug-in sets it afterwards through the adapter
    // it gets here.
    return OnList([&](TZOLCustomTreeList* L) { return Hand(L->Columns()->Add(u""), AIID, AColumn); });
}

HRESULT TOVIXUITreeList::ClearColumns()
{
    return OnList([](TZOLCustomTreeList* L) {
        L->Columns()->Clear();
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::DeleteColumn(Integer AIndex)
{
    return OnList([&](TZOLCustomTreeList* L) {
        L->Columns()->Delete(AIndex);
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::GetColumn(Integer AIndex, const TGUID& AIID, void** AColumn)
{
    return OnList([&](TZOLCustomTreeList* L) { return Hand(L->Columns()->Items(AIndex), AIID, AColumn); });
}

Integer TOVIXUITreeList::GetColumnCount()
{
    HRESULT Result;
    if (!CheckAccess(Result)) return -1;
    return TreeList()->Columns()->Count();
}

HRESULT TOVIXUITreeList::Clear()
{
    return OnList([](TZOLCustomTreeList* L) {
        L->SubClass()->DeleteAll();
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::Delete(IInterface* AObject)
{
    return OnList([&](TZOLCustomTreeList* L) -> HRESULT {
        TObject* Object = nullptr;
        // The kind of the object is not known, so the three classes are tried in turn and the
        // first that fits decides. Deleting a column, group or node therefore needs only this one
        // call.
        for (TClass Class : {TZOLTreeListColumn::StaticClass(), TZOLTreeListGroup::StaticClass(),
                             TZOLTreeListNode::StaticClass()}) {
            if (ApiSucceeded(GetObjectFromInterface(AObject, Class, Object, false))) {
                // GetRootNode hands the root out, so it can arrive here; the list hangs all its
                // nodes under it and it must stay.
                if (Object == L->RootNode()) return E_INVALIDARG;
                delete Object;
                return S_OK;
            }
        }
        return E_INVALIDARG;
    });
}

HRESULT TOVIXUITreeList::GetPath(IInterface* ANode, IOVIXString** APath)
{
    return OnList([&](TZOLCustomTreeList* L) -> HRESULT {
        TObject* Object = nullptr;
        if (ApiFailed(GetObjectFromInterface(ANode, TZOLTreeListNode::StaticClass(), Object, false)))
            return E_INVALIDARG;
        auto* Node = static_cast<TZOLTreeListNode*>(Object);
        // The root has no path of its own and answers an empty string, not an error.
        return HandString(Node == L->RootNode() ? UnicodeString() : L->SubClass()->GetPath(Node), APath);
    });
}

HRESULT TOVIXUITreeList::GetRootNode(const TGUID& AIID, void** ANode)
{
    return OnList([&](TZOLCustomTreeList* L) { return Hand(L->RootNode(), AIID, ANode); });
}

template <class TItem, class TCall> HRESULT TOVIXUITreeList::OnItem(IInterface* AItem, TCall&& ACall)
{
    return OnList([&](TZOLCustomTreeList* L) -> HRESULT {
        TItem* Item = ItemOf<TItem>(AItem, L);
        // Nil, an object of another kind and an item of another list all stop here, before ACall
        // runs. ACall returns nothing, so once it has run without an exception the answer is S_OK,
        // even if it chose to do nothing.
        if (!Item) return E_INVALIDARG;
        ACall(L, Item);
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::MakeTop(IInterface* ANode)
{
    return OnItem<TZOLTreeListNode>(ANode, [](TZOLCustomTreeList* L, TZOLTreeListNode* N) { L->SubClass()->MakeTop(N); });
}

HRESULT TOVIXUITreeList::MakeVisible(IInterface* ANode)
{
    return OnItem<TZOLTreeListNode>(ANode,
                                    [](TZOLCustomTreeList* L, TZOLTreeListNode* N) { L->SubClass()->MakeVisible(N); });
}

HRESULT TOVIXUITreeList::SetPath(IOVIXString* APath)
{
    UnicodeString Path;
    HRESULT Result;
    if (!TryStringParam(APath, Path, Result)) return Result;
    // A last part with no separator behind it is not matched.
    const size_t End = Path.find_last_of(u"\\/");
    // Keeps the text up to and including the last separator: "Music\Jazz" has it at 5 and is cut
    // to the six characters of "Music\", "Music\Jazz\" stays whole, and "Jazz" becomes empty.
    Path.resize(End == UnicodeString::npos ? 0 : End + 1);
    return OnList([&](TZOLCustomTreeList* L) {
        L->SubClass()->SetFocusedByPath(Path);
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::GetVisibleNode(Integer AIndex, const TGUID& AIID, void** ANode)
{
    return OnList([&](TZOLCustomTreeList* L) { return Hand(L->AbsoluteVisibleNodes()->Items(AIndex), AIID, ANode); });
}

Integer TOVIXUITreeList::GetVisibleNodeCount()
{
    HRESULT Result;
    if (!CheckAccess(Result)) return -1;
    // Inside the barrier, unlike the plain counts, so an exception raised while the list of
    // visible nodes is fetched becomes -1.
    return ApiBarrier([&] { return TreeList()->AbsoluteVisibleNodes()->Count(); }, -1);
}

HRESULT TOVIXUITreeList::DeleteSelected()
{
    return OnList([](TZOLCustomTreeList* L) {
        TZOLTreeListSubClass* S = L->SubClass();
        // The deletions run as one update of the list, and without a selection no update is
        // started at all.
        if (S->SelectedCount() > 0) zoUpdating(*S, [S] { S->DeleteSelected(); });
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::SelectAll()
{
    return OnList([](TZOLCustomTreeList* L) {
        L->SubClass()->SelectAll();
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::SelectNone()
{
    return OnList([](TZOLCustomTreeList* L) {
        L->SubClass()->SelectNone();
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::GetFocused(const TGUID& AIID, void** AObject)
{
    return OnList([&](TZOLCustomTreeList* L) {
        // The interface id decides what is meant: the group, the column or, for any other id, a
        // node.
        if (AIID == IOVIXUITreeListGroup::IID) return Hand(L->FocusedGroup(), AIID, AObject);
        if (AIID == IOVIXUITreeListColumn::IID) return Hand(L->FocusedColumn(), AIID, AObject);
        TZOLTreeListNode* Node = L->FocusedNode();
        // With no focused node the first node of the focused group stands in, and failing that the
        // first selected one. So a plug-in that asks for the current node gets one even when the
        // focus is on a group heading.
        if (!Node && L->FocusedGroup()) Node = L->FocusedGroup()->Links()->GetFirst();
        if (!Node && L->SubClass()->SelectedCount() > 0) Node = L->SubClass()->Selected(0);
        return Hand(Node, AIID, AObject);
    });
}

HRESULT TOVIXUITreeList::SetFocused(IInterface* AObject)
{
    return OnList([&](TZOLCustomTreeList* L) {
        if (auto* Column = ItemOf<TZOLTreeListColumn>(AObject, L))
            L->SetFocusedColumn(Column);
        else if (auto* Group = ItemOf<TZOLTreeListGroup>(AObject, L))
            L->SetFocusedGroup(Group);
        else if (auto* Node = ItemOf<TZOLTreeListNode>(AObject, L))
            L->SetFocusedNode(Node);
        // Unlike the calls through OnItem, an object that is none of the three, or belongs to
        // another list, changes nothing and still answers S_OK.
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::GetSelected(Integer AIndex, const TGUID& AIID, void** ANode)
{
    return OnList([&](TZOLCustomTreeList* L) { return Hand(L->SubClass()->Selected(AIndex), AIID, ANode); });
}

Integer TOVIXUITreeList::GetSelectedCount()
{
    HRESULT Result;
    if (!CheckAccess(Result)) return -1;
    return TreeList()->SubClass()->SelectedCount();
}

HRESULT TOVIXUITreeList::GetEditingCell(Integer* AColumnIndex, Integer* ARowIndex)
{
    return OnList([&](TZOLCustomTreeList* L) {
        const TZOLTreeListEditingController* Editor = L->SubClass()->EditingController();
        // E_FAIL means that no cell is being edited, and neither index is written then.
        if (!Editor || !Editor->IsEditing()) return E_FAIL;
        const HRESULT Result = WriteInt32Param(AColumnIndex, Editor->ColumnIndex());
        // The row is written only after the column was accepted, so the first failure is the one
        // reported.
        return ApiFailed(Result) ? Result : WriteInt32Param(ARowIndex, Editor->RowIndex());
    });
}

HRESULT TOVIXUITreeList::StartEditing(IInterface* AColumn)
{
    return OnItem<TZOLTreeListColumn>(AColumn, [](TZOLCustomTreeList* L, TZOLTreeListColumn* C) {
        TZOLTreeListNode* Node = L->FocusedNode();
        // Without a focused node, or with the Editing option (id 32) off, nothing is started; the
        // caller still gets S_OK and can ask GetEditingCell what happened.
        if (Node && L->OptionsBehavior()->Editing()) L->SubClass()->StartEditing(Node, C);
    });
}

HRESULT TOVIXUITreeList::StopEditing()
{
    return OnList([](TZOLCustomTreeList* L) {
        L->SubClass()->EditingController()->CancelPending();
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::GroupBy(IInterface* AColumn, Integer AResetPrevious)
{
    return OnItem<TZOLTreeListColumn>(AColumn, [&](TZOLCustomTreeList* L, TZOLTreeListColumn* C) {
        L->SubClass()->GroupBy(C, AResetPrevious != 0);
    });
}

HRESULT TOVIXUITreeList::GetGroup(Integer AIndex, const TGUID& AIID, void** AGroup)
{
    return OnList([&](TZOLCustomTreeList* L) { return Hand(L->Group(AIndex), AIID, AGroup); });
}

Integer TOVIXUITreeList::GetGroupCount()
{
    HRESULT Result;
    if (!CheckAccess(Result)) return -1;
    return TreeList()->GroupCount();
}

HRESULT TOVIXUITreeList::Regroup()
{
    return OnList([](TZOLCustomTreeList* L) {
        L->SubClass()->Regroup();
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::GroupByReset()
{
    return OnList([](TZOLCustomTreeList* L) {
        L->SubClass()->GroupByReset();
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::SortByReset()
{
    return OnList([](TZOLCustomTreeList* L) {
        TZOLTreeListSubClass* S = L->SubClass();
        // Clearing and the notice belong to one update, so the list reacts once, when the sort
        // columns are already gone.
        zoUpdating(*S, [S] {
            S->GetSortByList()->Clear();
            S->Changed(cccnContent);
        });
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::Resort()
{
    return OnList([](TZOLCustomTreeList* L) {
        L->SubClass()->Resort();
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::Sort(IInterface* AColumn, Integer ADirection, Integer AResetPrevious)
{
    return OnItem<TZOLTreeListColumn>(AColumn, [&](TZOLCustomTreeList* L, TZOLTreeListColumn* C) {
        const bool Reset = AResetPrevious != 0;
        // Direction 0 acts like a click on the column header and leaves the direction to the list.
        // Of the others 2 sorts descending, and every other value, 1 included, ascending.
        if (ADirection == 0)
            L->SubClass()->SortByColumnClick(C, Reset);
        else
            L->SubClass()->Sort(C, ADirection == 2 ? TZOLSortDirection::sdDescending : TZOLSortDirection::sdAscending,
                                Reset);
    });
}

// Loading and saving differ only in the method of the subclass, which comes in as AMethod; the
// checks of the file and the key are shared.
HRESULT TOVIXUITreeList::OnConfig(IOVIXConfig* AConfig, IOVIXString* AKey, TConfigMethod AMethod)
{
    return OnList([&](TZOLCustomTreeList* L) -> HRESULT {
        if (!AConfig) return E_INVALIDARG;
        TObject* Settings = nullptr;
        // The settings are read and written by the list itself, which needs the ini file object; a
        // configuration with no such object behind it cannot serve.
        if (ApiFailed(GetObjectFromInterface(AConfig, TZOLIniFile::StaticClass(), Settings, false))) return E_UNEXPECTED;
        UnicodeString Key;
        HRESULT Result;
        if (!TryStringParam(AKey, Key, Result)) return Result;
        const size_t Split = Key.find(u'\\');
        // A key lacking one of its two parts is passed over as success: the empty key, "\Columns"
        // with the separator at 0, and "List\" with it at 4 of 5 characters. "List\Columns" goes
        // on, and so does a key without a separator, which is left to SplitKeyPath.
        if (Key.empty() || Split == 0 || Split + 1 == Key.size()) return S_OK;
        // The key names a place in the settings file: nothing in it may add sections or values there.
        TOVIXKeyPath Path;
        if (ApiFailed(SplitKeyPath(AKey, Path, true))) return E_INVALIDARG;
        (L->SubClass()->*AMethod)(static_cast<TZOLIniFile*>(Settings), Path.Section, Path.Key);
        return S_OK;
    });
}

HRESULT TOVIXUITreeList::ConfigLoad(IOVIXConfig* AConfig, IOVIXString* AKey)
{
    return OnConfig(AConfig, AKey, &TZOLTreeListSubClass::ConfigLoad);
}

HRESULT TOVIXUITreeList::ConfigSave(IOVIXConfig* AConfig, IOVIXString* AKey)
{
    return OnConfig(AConfig, AKey, &TZOLTreeListSubClass::ConfigSave);
}

// ---- The card view ----

void TOVIXUICardViewItemImpl::SetAllowDeleteAndRepaint(bool AValue)
{
    SetAllowDelete(AValue);
    // The setter only stores the flag; this tells the list that the card has to be shown anew.
    ValuesChanged(-1);
}

void TOVIXUICardViewItemImpl::SetSettingsButtonAndRepaint(bool AValue)
{
    SetSettingsButton(AValue);
    ValuesChanged(-1);
}

HRESULT TOVIXUICardViewItem::QueryInterface(const TGUID& AIID, void** AObj)
{
    // The card item's id shares the table of IOVIXUITreeListNode, so it is answered first and
    // everything else is left to the node adapter.
    if (AnswerAs(static_cast<IOVIXUITreeListNode*>(this), AIID, IID_IOVIXUICardViewItem, AObj) == S_OK) return S_OK;
    return inherited::QueryInterface(AIID, AObj);
}

void TOVIXUICardViewItem::MapProperties()
{
    inherited::MapProperties();
    // Added to the node's ids, and mapped to the card itself, which publishes both names. Id 21,
    // the picture, is missing because it is an object and handled in the two methods below.
    MapIds({{20, u"AllowDelete"}, {22, u"SettingsButton"}}, GetObject());
}

HRESULT TOVIXUICardViewItem::GetValueAsObject(Integer APropertyID, const TGUID& AIID, void** AValue)
{
    if (APropertyID != 21) return inherited::GetValueAsObject(APropertyID, AIID, AValue);
    if (!AValue) return E_INVALIDARG;
    *AValue = nullptr;
    return OnObject([&] {
        const TInterfacePtr<IOVIXImageContainer> Picture = TOVIXImageContainer::FromImage(Item()->Image());
        // A card without a picture is no error: the answer is S_OK and the pointer stays nil, so
        // the caller must test it.
        return Picture ? Picture->QueryInterface(AIID, AValue) : S_OK;
    });
}

void TOVIXUICardViewItem::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    if (APropertyID != 21) return inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    TInterfacePtr<IOVIXImageContainer> Picture;
    // Refused before the card is touched, so an object that is no picture leaves the old one in
    // place.
    if (!TOVIXImageContainer::ToContainer(AValue, Picture)) {
        AResult = E_INVALIDARG;
        return;
    }
    TZOLImage* Image = Item()->Image();
    // The data of any container, the plug-ins' own too, through the container's interface.
    const Integer Size = Picture ? Picture->GetDataSize() : 0;
    const void* Data = Picture ? Picture->GetData() : nullptr;
    // No container, or one without data, empties the picture; this is how a plug-in removes it.
    if (Size <= 0 || !Data) {
        Image->Clear();
    } else {
        TMemoryStream Stream;
        Stream.WriteBuffer(Data, Size);
        // Writing leaves the position at the end, from where the image would find nothing to read.
        Stream.SetPosition(0);
        Image->LoadFromStream(&Stream);
    }
    // Reached after clearing and loading alike, so the card is shown anew in both cases.
    Item()->ValuesChanged(-1);
}

TOVIXCardView* TOVIXUICardView::CardView()
{
    return static_cast<TOVIXCardView*>(GetObject());
}

HRESULT TOVIXUICardView::QueryInterface(const TGUID& AIID, void** AObj)
{
    if (AnswerAs(static_cast<IOVIXUITreeList*>(this), AIID, IID_IOVIXUICardView, AObj) == S_OK) return S_OK;
    return inherited::QueryInterface(AIID, AObj);
}

Integer TOVIXUICardView::GlyphSize()
{
    const TSize Size = CardView()->OptionsView()->GlyphSize();
    // Packs the width into the low 16 bits and the height into the high ones: 48 by 32 gives 32 *
    // 65536 + 48 = 2097200. Each side keeps 16 bits, so only 0 to 65535 survive; the shift is done
    // unsigned to keep a large height out of the sign bit's way.
    return Integer((Cardinal(Size.cy & 0xFFFF) << 16) | Cardinal(Size.cx & 0xFFFF));
}

void TOVIXUICardView::SetGlyphSize(Integer AValue)
{
    // The reverse of GlyphSize: 2097200 gives 48 from the low half and 32 from the high one. A
    // height from 32768 up makes AValue negative, and the unsigned shift still reads it correctly.
    CardView()->OptionsView()->SetGlyphSize({Integer(AValue & 0xFFFF), Integer((Cardinal(AValue) >> 16) & 0xFFFF)});
}

TComponent* TOVIXUICardView::CreateComponent(TComponent* AOwner)
{
    TOVIXCardView* View = TOVIXCardView::Create(AOwner);
    // Set as soon as the view exists and not in BindEvents, because the class must be known before
    // a plug-in adds its first card. UnbindEvents leaves it alone.
    View->SubClass()->SetOnGetNodeClass(TZOLTreeListGetNodeClassEvent(this, &TOVIXUICardView::GetNodeClass));
    return View;
}

void TOVIXUICardView::GetNodeClass(TObject*, TZOLTreeListNodeClass& AClass)
{
    // Cards must be of this class: it publishes AllowDelete and SettingsButton, and the adapters
    // map knows the card adapter by it.
    AClass = ClassOf<TOVIXUICardViewItemImpl>();
}

void TOVIXUICardView::MapProperties()
{
    inherited::MapProperties();
    MapIds({{91, u"CellWidth"}, {92, u"GlyphFrame"}, {94, u"SettingsButton"}}, CardView()->OptionsView());
    // GlyphSize goes through the adapter, since the option is a size of two numbers and the
    // property a single integer; the other three lead straight to the view's options.
    MapIds({{93, u"GlyphSize"}}, this);
}

void TOVIXUICardView::BindEvents()
{
    inherited::BindEvents();
    CardView()->SetOnNodeSettings(TOVIXCardViewNodeSettingsEvent(this, &TOVIXUICardView::NodeSettings));
}

void TOVIXUICardView::UnbindEvents()
{
    // The view's own event is cleared before the inherited ones, the reverse of the order in
    // BindEvents.
    CardView()->SetOnNodeSettings(nullptr);
    inherited::UnbindEvents();
}

void TOVIXUICardView::NodeSettings(TObject*, TOVIXCardViewItem* ANode)
{
    // The card is looked up by its own class, so the handler gets an adapter that also answers the
    // card item's id.
    const TInterfacePtr<IInterface> Item = EventAdapter(ANode);
    (void)Fire<IOVIXUICardViewEvents>([&](IOVIXUICardViewEvents* E) { E->OnItemSettings(Sender(), Item.get()); });
}
