/*
 * Shows the data controller's grouping tree as tree-list nodes that are filled when first asked
 * for, and ties the focused node to the controller's filter. Children come from DoGetNodeChildren,
 * which applies the letter and the search text while the data node is locked. A reload saves the
 * state to a stream, rebuilds the root's children and applies the state again, ending in
 * SyncFocusedNode. Focus and filter call each other: DoFocusedNodeChanged sets the filter,
 * GroupingFilterChanged moves the focus, and the circle ends once the wanted node is already
 * focused. A fetch empties and disables the view from its start to its finish.
 */
#include "JEB.UI.Views.GroupingTree.h"

#include "JEB.GroupingTree.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.Streams.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Input.h"

#include <memory>

RTL_REGISTER_CLASS(TJEBGroupingTreeViewNode);
RTL_REGISTER_CLASS(TJEBGroupingTreeViewViewInfo);
RTL_REGISTER_CLASS(TJEBGroupingTreeViewSubClass);

namespace {

// The key that reloads the view; the platform layer names only the keys it needs itself.
constexpr Word KeyRefresh = VK_F1 + 4;

// Runs the work between BeginPaintLock and EndPaintLock. The lock is released on the exception
// path too, before the exception goes on, so the calls stay paired.
template <class TWork> void PaintLocked(TJEBCustomViewSubClass* AView, TWork&& AWork)
{
    AView->BeginPaintLock();
    try {
        AWork();
    } catch (...) {
        AView->EndPaintLock();
        throw;
    }
    AView->EndPaintLock();
}

} // namespace

// ---- TJEBGroupingTreeViewNode ----

UnicodeString TJEBGroupingTreeViewNode::GetValue(Integer AIndex) const
{
    // There is one value, so other indexes give an empty text. The all text is read from the view
    // at each call, so it isn't stored in the node.
    if (AIndex != 0) return {};
    if (FDataNode) return FCaption;
    return static_cast<TJEBGroupingTreeViewSubClass*>(TreeList()->GetObject())->AllText();
}

// ---- TJEBGroupingTreeViewViewInfo ----

TJEBGroupingTreeViewViewInfo::TJEBGroupingTreeViewViewInfo(TJEBGroupingTreeViewSubClass* ASubClass)
    : TZOLTreeListViewInfo(ASubClass), FAlphabeticIndex(TJEBGroupingTreeViewAlphabeticIndexViewInfo::Create(ASubClass))
{}

TJEBGroupingTreeViewViewInfo::~TJEBGroupingTreeViewViewInfo()
{
    // The constructor creates the bar and this object owns it.
    delete FAlphabeticIndex;
}

void TJEBGroupingTreeViewViewInfo::DoCalculate(TZOLCompoundControlChanges Changes)
{
    const TRect Area = GetContentBounds();
    // The bar starts from a rectangle without height, its top and bottom both Area.Top. It has to
    // be calculated before the tree's content, because CalculateSubCells takes the content's top
    // from the bar's bottom.
    FAlphabeticIndex->Calculate(Rect(Area.Left, Area.Top, Area.Right, Area.Top), Changes);
    inherited::DoCalculate(Changes);
}

void TJEBGroupingTreeViewViewInfo::CalculateSubCells(TZOLCompoundControlChanges Changes)
{
    TRect Area = GetContentBounds();
    // The limit keeps the rectangle from turning over when the bar is taller than the view: with
    // an area of 0 to 100 and a bar ending at 120, the tree gets 100 to 100, no height at all.
    Area.Top = std::min(FAlphabeticIndex->Bounds().Bottom, Area.Bottom);
    Content()->Calculate(Area, Changes);
}

void TJEBGroupingTreeViewViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    if (FAlphabeticIndex->CalculateHitTest(HitTest)) return;
    inherited::DoCalculateHitTest(HitTest);
}

void TJEBGroupingTreeViewViewInfo::DoDraw(TCanvas* Canvas)
{
    inherited::DoDraw(Canvas);
    FAlphabeticIndex->Draw(Canvas);
}

// ---- TSearchHelper ----

UnicodeString TSearchHelper::MakeKey(UnicodeStringView AText)
{
    return zoUpperCase(zoRemoveAccents(AText));
}

bool TSearchHelper::Matches(TJEBGroupingTreeNode* ANode, UnicodeStringView AKey)
{
    // The node's text goes through MakeKey as the search text did, so both sides compare in the
    // same form. The key may stand anywhere in the text; an empty key is found in every text.
    return MakeKey(ANode->GetDisplayText()).find(AKey) != UnicodeString::npos;
}

bool TSearchHelper::DescendantMatches(TJEBGroupingTreeNode* ANode, UnicodeStringView AKey)
{
    // Nodes that aren't populated count as having no match, so a search never loads branches of
    // the data tree. Below, a whole level is compared before going deeper.
    if (!ANode->IsPopulated() || !ANode->Children()) return false;
    for (TJEBGroupingTreeNode* Child : *ANode->Children())
        if (Matches(Child, AKey)) return true;
    for (TJEBGroupingTreeNode* Child : *ANode->Children())
        if (DescendantMatches(Child, AKey)) return true;
    return false;
}

Integer TSearchHelper::Check(TJEBGroupingTreeNode* ANode, UnicodeStringView AKey)
{
    // A matching ancestor keeps everything under it visible. With Music > Rock > 1990 and the key
    // ROCK, Rock gives 1, 1990 gives 1 through its parent, and Music gives 2 if Rock is loaded.
    // The root's own text is never compared.
    for (TJEBGroupingTreeNode* Node = ANode; Node && !Node->IsRoot(); Node = Node->Parent())
        if (Matches(Node, AKey)) return 1;
    return DescendantMatches(ANode, AKey) ? 2 : 0;
}

// ---- TJEBGroupingTreeViewState ----

bool TJEBGroupingTreeViewState::Read(TJEBViewStateReader& AReader)
{
    Integer Count = 0;
    if (!AReader.ReadText(SearchText) || !AReader.ReadInt32(Count)) return false;
    // Every path takes at least its two-byte length.
    if (Count < 0 || size_t(Count) > AReader.Left() / 2) return false;
    // Thanks to the check above, a damaged count can't ask for more strings than the data could
    // hold: with 10 bytes left, at most 5.
    ExpandedPaths.resize(size_t(Count));
    for (UnicodeString& Path : ExpandedPaths)
        if (!AReader.ReadText(Path)) return false;
    Word X = 0, Y = 0;
    if (!AReader.ReadWord(X) || !AReader.ReadWord(Y)) return false;
    Viewport = TPoint{X, Y};
    // The last two numbers are optional. A stream that ends after the viewport leaves both at -1,
    // one that ends after the focused index leaves only the row count at -1; bytes beyond them
    // make the read fail.
    if (!AReader.AtEnd() && !AReader.ReadInt32(FocusedIndex)) return false;
    if (!AReader.AtEnd() && !AReader.ReadInt32(VisibleRowCount)) return false;
    return AReader.AtEnd();
}

// ---- TJEBGroupingTreeViewSubClass ----

TJEBGroupingTreeViewSubClass::TJEBGroupingTreeViewSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TImplements(AContainer)
{}

void TJEBGroupingTreeViewSubClass::AfterConstruction()
{
    inherited::AfterConstruction();
    zoUpdating(*this, [&] {
        OptionsView()->Columns()->SetAutoWidth(true);
        OptionsView()->Columns()->SetVisible(false);
        UpdateAutoBestFit();
    });
}

TZOLStyleTreeList* TJEBGroupingTreeViewSubClass::CreateStyle()
{
    return TJEBGroupingTreeViewStyle::Create(this);
}

TZOLCompoundControlCustomViewInfo* TJEBGroupingTreeViewSubClass::CreateViewInfo()
{
    return TJEBGroupingTreeViewViewInfo::Create(this);
}

void TJEBGroupingTreeViewSubClass::DoGetNodeClass(TZOLTreeListNodeClass& AClass)
{
    AClass = ClassOf<TJEBGroupingTreeViewNode>();
    inherited::DoGetNodeClass(AClass);
}

void TJEBGroupingTreeViewSubClass::UpdateAutoBestFit()
{
    // Depends on the style's expand button having an image, so it is worked out again when
    // resources or the controller change.
    OptionsBehavior()->SetAutoBestFit(Style()->RowExpandButton()->Image() != nullptr);
}

void TJEBGroupingTreeViewSubClass::ResourceChanged()
{
    zoUpdating(*this, [&] { UpdateAutoBestFit(); });
    inherited::ResourceChanged();
}

void TJEBGroupingTreeViewSubClass::Localize(const UnicodeString& ASection)
{
    FAllText = LangGet(ASection, u"ShowAll", u"(ALL)");
    inherited::Localize(ASection);
}

// ---- Settings ----

void TJEBGroupingTreeViewSubClass::SetAlwaysShowSubPaths(bool AValue)
{
    if (AValue == FAlwaysShowSubPaths) return;
    FAlwaysShowSubPaths = AValue;
    ReloadNodes();
}

void TJEBGroupingTreeViewSubClass::SetSearchText(const UnicodeString& AValue)
{
    if (AValue == FSearchText) return;
    FSearchText = AValue;
    SearchTextChanged();
    // During a restore ApplyState still has the expanded paths and the focus to apply, so only the
    // root's children are rebuilt here. Otherwise ReloadNodes runs; the state it saves already
    // holds the new text, so the call coming back from ApplyState stops at the comparison above
    // instead of reloading again.
    if (IsRestoringState()) {
        ReloadRootChildren();
    } else {
        ForgetState();
        ReloadNodes();
    }
}

void TJEBGroupingTreeViewSubClass::ConfigLoad(TZOLIniFile* ASettings, const UnicodeString& ASection,
                                              const UnicodeString& AItem)
{
    inherited::ConfigLoad(ASettings, ASection, AItem);
    SetAlwaysShowSubPaths(ASettings->ReadBool(ASection, AItem + u".AlwaysShowSubPaths", true));
    SetVisibleRowCount(ASettings->ReadInteger(ASection, AItem + u".VisibleRowCount", 4));
}

void TJEBGroupingTreeViewSubClass::ConfigSave(TZOLIniFile* ASettings, const UnicodeString& ASection,
                                              const UnicodeString& AItem)
{
    inherited::ConfigSave(ASettings, ASection, AItem);
    ASettings->WriteBoolDef(ASection, AItem + u".AlwaysShowSubPaths", FAlwaysShowSubPaths, true);
    // This is the bar's row limit, not the rows it shows now: a bar with one row of letters and a
    // limit of 4 stores 4.
    ASettings->WriteInteger(ASection, AItem + u".VisibleRowCount", VisibleRowCount());
}

// ---- Nodes ----

bool TJEBGroupingTreeViewSubClass::HasAllEntry(TJEBGroupingTreeViewNode* ANode) const
{
    // For the root the controller's grouping tree decides. Below it, an entry needs a folder data
    // node and the sub-paths setting off; an "(ALL)" node has no data node and so never gets an
    // entry of its own.
    if (!ANode->Parent()) {
        TJEBDataController* Controller = DataController();
        return Controller && Controller->GroupingTree()->ShowAllAtRoot();
    }
    return !FAlwaysShowSubPaths && ANode->DataNode() && ANode->DataNode()->IsFolderNode();
}

TJEBGroupingTreeViewNode* TJEBGroupingTreeViewSubClass::AddNode(TZOLTreeListNode* AParent,
                                                                TJEBGroupingTreeNode* ADataNode)
{
    auto* Node = static_cast<TJEBGroupingTreeViewNode*>(AParent->AddChild());
    // A node left without a data node is what the rest of the view takes for an "(ALL)" entry. For
    // the others, the has-children flag comes from the data node, before any child is loaded.
    if (ADataNode) {
        Node->SetDataNode(ADataNode);
        Node->SetCaption(ADataNode->GetDisplayText());
        Node->SetImageIndex(ADataNode->GetImageIndex());
        Node->SetHasChildren(ADataNode->HasChildren());
    }
    return Node;
}

void TJEBGroupingTreeViewSubClass::DoGetNodeChildren(TZOLTreeListNode* ANode)
{
    inherited::DoGetNodeChildren(ANode);
    auto* ViewNode = static_cast<TJEBGroupingTreeViewNode*>(ANode);
    TJEBDataController* Controller = DataController();
    TJEBGroupingTreeNode* Data = ViewNode->DataNode();
    // Being disabled marks a running fetch, when the data tree must not be read. "(ALL)" entries
    // leave here too, for want of a data node.
    if (!Controller || !Enabled() || !Data) return;
    const UnicodeString Key = FSearchText.empty() ? UnicodeString() : TSearchHelper::MakeKey(FSearchText);
    // Only the root's children are filtered by letter; 0, the value of the "*" cell, means no
    // letter filter.
    const Char Letter = ANode == GetRootNode() ? Controller->AlphabeticIndexChar() : Char(0);
    Data->BeginUpdate();
    try {
        TJEBGroupingTreeNodes* Children = Data->GetChildren();
        if (Children && Children->Count() > 0) {
            ANode->ReserveChildren(Children->Count() + 1);
            // Added ahead of the filters, so the entry is there even if no child passes them. The
            // extra place reserved above is for it.
            if (HasAllEntry(ViewNode)) (void)AddNode(ANode, nullptr);
            for (TJEBGroupingTreeNode* Child : *Children) {
                if (Letter && TJEBAlphabeticIndex::Get(Child->GetDisplayText()) != Letter) continue;
                const Integer Match = Key.empty() ? 1 : TSearchHelper::Check(Child, Key);
                if (Match == 0) continue;
                TJEBGroupingTreeViewNode* Node = AddNode(ANode, Child);
                // The match lies deeper, so the node is opened to bring it into view.
                if (Match == 2) Node->SetExpanded(true);
            }
        }
    } catch (...) {
        Data->EndUpdate();
        throw;
    }
    Data->EndUpdate();
}

UnicodeString TJEBGroupingTreeViewSubClass::GetCaptionForPath(TZOLTreeListNode* ANode)
{
    TJEBGroupingTreeNode* Data = static_cast<TJEBGroupingTreeViewNode*>(ANode)->DataNode();
    // Paths are built from the data values, not the captions; an "(ALL)" entry has no value and is
    // written as two dots. A value that can't be turned into text falls back to the node's shown
    // value.
    if (!Data) return u"..";
    try {
        return VarToStr(Data->Value().Value);
    } catch (const Exception&) {
        return ANode->GetValue(0);
    }
}

void TJEBGroupingTreeViewSubClass::DoGetNodeCellDisplayText(TZOLTreeListNode* ANode, Integer AValueIndex,
                                                            UnicodeString& AText)
{
    inherited::DoGetNodeCellDisplayText(ANode, AValueIndex, AText);
    // Only the displayed text is replaced; the node's caption stays empty.
    if (AText.empty()) AText = LangGet(LangSection(), u"None");
}

void TJEBGroupingTreeViewSubClass::ReloadRootChildren()
{
    zoUpdating(*this, [&] {
        TZOLTreeListNode* Root = GetRootNode();
        // DoGetNodeChildren only adds nodes, so the old ones must go first or they would appear
        // twice.
        Root->DeleteChildren();
        Root->SetHasChildren(true);
        Root->LoadChildrenOnDemand();
    });
}

void TJEBGroupingTreeViewSubClass::ReloadNodes()
{
    std::unique_ptr<TMemoryStream> State(SaveState());
    ReloadRootChildren();
    // Writing left the position at the end of the stream, and RestoreState reads from the current
    // position onward.
    State->SetPosition(0);
    RestoreState(State.get());
}

void TJEBGroupingTreeViewSubClass::SetFocusedByPath(UnicodeStringView APath)
{
    inherited::SetFocusedByPath(APath);
    TZOLTreeListNode* Root = GetRootNode();
    if (!FocusedNode() && Root->GetChildrenCount() > 0) SetFocusedNode(Root->GetChild(0));
}

void TJEBGroupingTreeViewSubClass::SyncFocusedNode(Integer AIndex, bool AMakeVisible)
{
    TJEBDataController* Controller = DataController();
    if (!Controller) return;
    TZOLTreeListNode* Root = GetRootNode();
    const UnicodeString& Path = Controller->GroupingFilterPath();
    TZOLTreeListNode* Node = Path.empty() ? nullptr : FindByPath(Path, true, true);
    if (!Node && !Path.empty() && AIndex >= 0 && AIndex < Root->GetChildrenCount()) Node = Root->GetChild(AIndex);
    // A filter that takes in the children is shown by the "(ALL)" entry, one that excludes them by
    // the node itself. The entry exists only after the node's children are loaded, hence the load
    // before the search by text.
    if (Node && !Controller->ExcludeChildren() && HasAllEntry(static_cast<TJEBGroupingTreeViewNode*>(Node))) {
        Node->LoadChildrenOnDemand();
        TZOLTreeListNode* All = nullptr;
        if (Node->TryFindByText(All, FAllText, 0, false)) Node = All;
    }
    if (!Node && Root->GetChildrenCount() > 0) Node = Root->GetChild(0);
    // Stopping at the node already focused keeps a filter change that came from the focus from
    // setting the focus again.
    if (!Node || Node == FocusedNode()) return;
    // Focusing scrolls to the node; a range of the node alone focuses it where it stands.
    if (AMakeVisible || GetRowIndex(Node) < 0)
        SetFocusedNode(Node);
    else
        SelectRange(Node, Node, Node, false, true, tlsaSelect);
}

void TJEBGroupingTreeViewSubClass::DoFocusedNodeChanged()
{
    inherited::DoFocusedNodeChanged();
    TJEBDataController* Controller = DataController();
    auto* Focused = static_cast<TJEBGroupingTreeViewNode*>(FocusedNode());
    if (!Controller || !Focused) return;
    // The reverse of the choice in SyncFocusedNode: a folder focused itself excludes its children,
    // while its "(ALL)" entry has no data node, so the loop below climbs to the folder and the
    // children are included.
    const bool ExcludeChildren = Focused->DataNode() && HasAllEntry(Focused);
    TZOLTreeListNode* Node = Focused;
    while (Node && !static_cast<TJEBGroupingTreeViewNode*>(Node)->DataNode())
        Node = Node->Parent();
    if (!Node) return;
    Controller->SetGroupingFilter(static_cast<TJEBGroupingTreeViewNode*>(Node)->DataNode(), ExcludeChildren);
}

// ---- The controller ----

void TJEBGroupingTreeViewSubClass::DataControllerChanging()
{
    if (TJEBDataController* Controller = DataController()) Controller->CancelGroupingTreeFetch(true);
    inherited::DataControllerChanging();
    ViewRoot()->SetDataNode(nullptr);
    if (!FSearchText.empty()) {
        // Cleared directly rather than through SetSearchText, which would reload nodes for a
        // controller that is about to go.
        FSearchText.clear();
        SearchTextChanged();
    }
}

void TJEBGroupingTreeViewSubClass::DataControllerChanged()
{
    UpdateAutoBestFit();
    TJEBDataController* Controller = DataController();
    ViewRoot()->SetHasChildren(Controller != nullptr);
    ViewRoot()->SetDataNode(Controller ? Controller->GroupingTree() : nullptr);
    Changed(cccnStruct);
    inherited::DataControllerChanged();
    // While a fetch runs there are no nodes to focus; FetchGroupingTreeFinished restores the state
    // later.
    if (Controller && !Controller->IsFetchingGroupingTree()) SyncFocusedNode(-1, true);
}

void TJEBGroupingTreeViewSubClass::GroupingFilterChanged(TJEBGroupingTreeNode*, bool)
{
    SyncFocusedNode(-1, true);
}

void TJEBGroupingTreeViewSubClass::FetchGroupingTreeStarted()
{
    PaintLocked(this, [&] {
        BeginLongOperation();
        // The state is read from the nodes, so it must be saved before they are deleted. Disabling
        // the view then makes DoGetNodeChildren return without touching the data tree.
        SaveStateToBookmarks();
        DeleteAll();
        ViewRoot()->SetHasChildren(false);
        SetEnabled(false);
    });
}

void TJEBGroupingTreeViewSubClass::FetchGroupingTreeFinished(bool ACanceled)
{
    PaintLocked(this, [&] {
        // Enabled first, because restoring loads children and DoGetNodeChildren adds none while
        // the view is disabled. After a canceled fetch the tree stays empty, but the long
        // operation is still ended.
        SetEnabled(true);
        if (!ACanceled && DataController()) {
            ViewRoot()->SetHasChildren(true);
            Changed(cccnStruct);
            RestoreStateFromBookmarks();
        }
        EndLongOperation();
    });
    Invalidate();
}

// ---- Input ----

void TJEBGroupingTreeViewSubClass::ProcessKeyDown(Word& AKey, TShiftState AShift)
{
    if (AKey == KeyRefresh) {
        // Zero marks the key as handled; the key is F5, four after F1.
        AKey = 0;
        Refresh();
        return;
    }
    inherited::ProcessKeyDown(AKey, AShift);
}

void TJEBGroupingTreeViewSubClass::ProcessMouseClick(TShiftState AShift)
{
    TZOLHitTestInfo* Hit = HitTest();
    TJEBDataController* Controller = DataController();
    // The bar's cells are asked before the bar as a whole. A click elsewhere on the bar ends here,
    // so it never reaches the tree, and a letter click without a controller does nothing.
    if (Hit->GetHitObjectFlag(jebhtAlphabeticIndexValue)) {
        if (Controller)
            Controller->SetAlphabeticIndexChar(Char(NativeInt(Hit->GetHitObjectData(SJEBHitDataValue))));
        return;
    }
    if (Hit->GetHitObjectFlag(jebhtAlphabeticIndexScroll)) {
        AlphabeticIndex()->ScrollBy(Integer(NativeInt(Hit->GetHitObjectData(SJEBHitDataDelta))));
        return;
    }
    if (Hit->GetHitObjectFlag(jebhtAlphabeticIndex)) return;
    inherited::ProcessMouseClick(AShift);
}

void TJEBGroupingTreeViewSubClass::ProcessMouseWheel(TZOLMouseWheelDirection ADirection, TShiftState AShift)
{
    // The hit test is renewed at the cursor's present position, so that the wheel acts on what is
    // under it now. One step over the bar scrolls one row.
    UpdateHitTest(ScreenToClient(MouseCursorPos()), AShift, false);
    if (HitTest()->GetHitObjectFlag(jebhtAlphabeticIndex)) {
        AlphabeticIndex()->ScrollBy(ADirection == TZOLMouseWheelDirection::mwdUp ? -1 : 1);
        return;
    }
    inherited::ProcessMouseWheel(ADirection, AShift);
}

// ---- State ----

TMemoryStream* TJEBGroupingTreeViewSubClass::SaveState()
{
    // The caller owns the returned stream; it is deleted here only if writing fails. The order of
    // the writes must match TJEBGroupingTreeViewState::Read.
    TMemoryStream* Stream = TMemoryStream::Create();
    try {
        JEBWriteViewStateText(Stream, FSearchText);
        TZOLTreeListNodeList* Rows = AbsoluteVisibleNodes();
        std::vector<UnicodeString> Paths;
        for (Integer I = 0; I < Rows->Count(); ++I) {
            TZOLTreeListNode* Node = Rows->Items(I);
            // Only visible rows are looked at, so a node left expanded under a collapsed parent
            // isn't recorded.
            if (Node->Expanded() && Node->GetHasChildren()) Paths.push_back(GetPath(Node));
        }
        StreamWriteInt32(Stream, Integer(Paths.size()));
        for (const UnicodeString& Path : Paths)
            JEBWriteViewStateText(Stream, Path);
        const TPoint Offset = Viewport();
        StreamWriteWord(Stream, Word(Offset.X));
        StreamWriteWord(Stream, Word(Offset.Y));
        StreamWriteInt32(Stream, FocusedNode() ? Rows->IndexOf(FocusedNode()) : -1);
        StreamWriteInt32(Stream, Rows->Count());
    } catch (...) {
        delete Stream;
        throw;
    }
    return Stream;
}

void TJEBGroupingTreeViewSubClass::RestoreState(TStream* AStream)
{
    const TBytes Bytes = TJEBViewStateReader::ReadRest(AStream);
    TJEBViewStateReader Reader(Bytes);
    TJEBGroupingTreeViewState State;
    // The whole stream is parsed before anything is applied, so a malformed one leaves the view as
    // it was.
    if (State.Read(Reader)) ApplyState(State);
}

void TJEBGroupingTreeViewSubClass::ApplyState(const TJEBGroupingTreeViewState& AState)
{
    zoUpdating(*this, [&] {
        TZOLTreeListNode* Root = GetRootNode();
        Root->LoadChildrenOnDemand();
        Root->ExpandCollapseChildren(false, true);
        // Must come before the paths: a changed text rebuilds the root's children and would lose
        // nodes already expanded. Each path then expands its node and all parents below the root;
        // a path no longer found is skipped.
        SetSearchText(AState.SearchText);
        for (const UnicodeString& Path : AState.ExpandedPaths)
            for (TZOLTreeListNode* Node = FindByPath(Path, true, true); Node && Node != Root; Node = Node->Parent())
                Node->SetExpanded(true);
    });
    SetViewport(AState.Viewport);
    // A different row count means the saved offset may show other rows, so focusing scrolls to the
    // node: 40 rows saved and 38 now, for instance. With equal counts the viewport is kept. A
    // stream without the count gives -1, which always differs.
    const bool CountsDiffer = AState.VisibleRowCount != AbsoluteVisibleNodes()->Count();
    SyncFocusedNode(AState.FocusedIndex, CountsDiffer);
}
