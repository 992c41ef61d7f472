/*
 * Builds the tree of property rows for one component and rebuilds it whenever the object, the
 * search text or the sort reset calls for it. SetInspectedObject stores the expansion, swaps the
 * object and calls Repopulate, which loads, filters and groups the rows and then reports them.
 * Loading recurses from LoadProperties through LoadObjectProperty, with AddPropertyNode giving
 * each row its editor, path and expansion. The dotted path made of the row captions ties the parts
 * together: it names the editor, keys the expansion memory and is what FindNode resolves.
 */
#include "ZOL.UI.ObjectInspector.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Expressions.Math.h"
#include "ZOL.Utils.RTTI.h"
#include "ZOL.Utils.Strings.h"

RTL_DEFINE_CLASS(TZOLObjectInspectorNode);
RTL_DEFINE_CLASS(TZOLObjectInspectorExpandedNodes);
RTL_DEFINE_CLASS(TZOLObjectInspectorSubClass);
RTL_REGISTER_CLASS(TZOLObjectInspectorExpressionEdit);

// The default agrees with the initial value of FAllowExpressions; change the two together.
RTL_PUBLISH(TZOLObjectInspectorOptionsBehavior)
{
    P.Property(u"AllowExpressions", &TZOLObjectInspectorOptionsBehavior::AllowExpressions,
               &TZOLObjectInspectorOptionsBehavior::SetAllowExpressions)
        .Default(false);
}

// Only the highlighting has a field here, and its default agrees with that field's initial value.
// The grid lines are held by the tree list's node options.
RTL_PUBLISH(TZOLObjectInspectorOptionsView)
{
    P.Property(u"Gridlines", &TZOLObjectInspectorOptionsView::Gridlines,
               &TZOLObjectInspectorOptionsView::SetGridlines)
        .Default(
            TZOLTreeListGridLines{TZOLTreeListGridLine::tlglVertical, TZOLTreeListGridLine::tlglHorzontal});
    P.Property(u"HighlightNonStorableProperties",
               &TZOLObjectInspectorOptionsView::HighlightNonStorableProperties,
               &TZOLObjectInspectorOptionsView::SetHighlightNonStorableProperties)
        .Default(true);
}

// ---- TZOLObjectInspectorNode ----

TZOLObjectInspectorNode::~TZOLObjectInspectorNode() = default;

UnicodeString TZOLObjectInspectorNode::GetValue(Integer AIndex) const
{
    if (!FEditor) return TZOLTreeListStringNode::GetValue(AIndex);
    if (AIndex == 0) {
        const UnicodeString Name = FEditor->GetName();
        // A dotted name is cut to its last part, so "Font.Style" shows as "Style" and "Width"
        // stays whole. Paths depend on this, since they join the captions of all levels.
        const size_t Dot = Name.rfind(u'.');
        return Dot == UnicodeString::npos ? Name : Name.substr(Dot + 1);
    }
    return AIndex == 1 ? FEditor->GetValueText() : UnicodeString();
}

Integer TZOLObjectInspectorNode::GetValuesCount() const
{
    return FEditor ? 2 : TZOLTreeListStringNode::GetValuesCount();
}

void TZOLObjectInspectorNode::SetValue(Integer AIndex, const UnicodeString& AValue)
{
    if (!FEditor) return TZOLTreeListStringNode::SetValue(AIndex, AValue);
    // Writing the name, or any other index, is ignored without an error.
    if (AIndex != 1) return;
    FEditor->SetValueText(AValue);
    // Reached only when the editor took the text; a conversion error leaves before it.
    ValuesChanged(AIndex);
}

// ---- TZOLObjectInspectorExpandedNodes ----

TZOLObjectInspectorExpandedNodes::TZOLObjectInspectorExpandedNodes(TZOLObjectInspectorSubClass* AOwner)
    : FOwner(AOwner)
{}

void TZOLObjectInspectorExpandedNodes::Store()
{
    TComponent* Inspected = FOwner->InspectedObject();
    // With nothing inspected there is no class to file the rows under, and the lists already kept
    // stay untouched.
    if (!Inspected) return;
    TZOLStringList* Paths = TZOLStringList::Create();
    // Handed to the dictionary before it is filled: the dictionary owns its lists, so it frees the
    // one replaced, and the new one has an owner if the walk below raises. The key is the exact
    // class, so a descendant has its own list.
    FLists.AddOrSetValue(Inspected->ClassType(), Paths);
    StoreNode(FOwner->GetRootNode(), Paths);
}

void TZOLObjectInspectorExpandedNodes::StoreNode(TZOLTreeListNode* ANode, TZOLStringList* APaths)
{
    TZOLTreeListNodeList* Children = ANode->Children();
    if (!Children) return;
    for (Integer I = 0; I < Children->Count(); ++I) {
        TZOLTreeListNode* Child = Children->Items(I);
        if (Child->GetExpanded()) {
            const UnicodeString Path = FOwner->GetPropertyPath(Child);
            // Siblings with the same caption share one path, which is kept once; on rebuilding, it
            // expands them all.
            if (!APaths->Contains(Path)) APaths->Add(Path);
        }
        // Goes below collapsed rows too, so an expanded row under a collapsed parent is
        // remembered.
        StoreNode(Child, APaths);
    }
}

bool TZOLObjectInspectorExpandedNodes::WasExpanded(TZOLTreeListNode* ANode) const
{
    TComponent* Inspected = FOwner->InspectedObject();
    TZOLStringList* Paths = nullptr;
    // False also for a class that has never been stored, so its rows start collapsed.
    return Inspected && FLists.TryGetValue(Inspected->ClassType(), Paths) &&
           Paths->Contains(FOwner->GetPropertyPath(ANode));
}

// ---- TZOLObjectInspectorExpressionEdit ----

bool TZOLObjectInspectorExpressionEdit::TryTextToValue(const UnicodeString& AText, Variant& AValue)
{
    // Without Digits the property holds free text, which must not be evaluated.
    if (!NumbersOnly().Contains(TZOLEditNumberOption::Digits)) return TZOLEdit::TryTextToValue(AText, AValue);
    Variant Result = 0;
    if (!Trim(AText).empty()) {
        try {
            // For example, "2*(3+4)" gives 14, which the conversion below turns into an integer
            // or, with Decimals, a double.
            Result = TZOLMathExpressionFactory::Instance()->Evaluate(AText, nullptr);
        } catch (const Exception&) {
            return false;
        }
    }
    const bool Decimals = NumbersOnly().Contains(TZOLEditNumberOption::Decimals);
    try {
        // The evaluation may succeed with a result that does not convert; that counts as a failure
        // as well. AValue is assigned only on success.
        AValue = VarAsType(Result, Decimals ? varDouble : varInteger);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

UnicodeString TZOLObjectInspectorExpressionEdit::GetValueAsText()
{
    const Variant V = Value();
    // A null value stands for text that did not convert: "abc" is handed on as "abc", and the
    // property then rejects it by name.
    return VarIsNull(V) ? Text() : ValueToText(V);
}

UnicodeString TZOLObjectInspectorExpressionEdit::ValueToText(const Variant& AValue)
{
    // Other types, integers among them, keep the inherited text.
    if (VarType(AValue) == varDouble || VarType(AValue) == varSingle)
        return TRTTI::FloatToText(AValue.AsDouble());
    return TZOLEdit::ValueToText(AValue);
}

// ---- TZOLObjectInspectorSubClass ----

TZOLObjectInspectorSubClass::TZOLObjectInspectorSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TImplements(AContainer)
{}

TZOLObjectInspectorSubClass::~TZOLObjectInspectorSubClass()
{
    // The rows and their editors are already gone: BeforeDestruction cleared the inspected object,
    // which was also the last use of FExpandedNodes.
    delete FStyleHatch;
    delete FExpandedNodes;
    delete FInspectorOptionsBehavior;
    delete FInspectorOptionsView;
}

void TZOLObjectInspectorSubClass::AfterConstruction()
{
    // Must come first, since the options and columns used below belong to the tree list.
    TZOLTreeListSubClass::AfterConstruction();
    FStyleHatch = TZOLStyleHatch::Create(nullptr);
    FInspectorOptionsBehavior = TZOLObjectInspectorOptionsBehavior::Create(this);
    FInspectorOptionsView = TZOLObjectInspectorOptionsView::Create(this, OptionsView()->Nodes());
    FExpandedNodes = TZOLObjectInspectorExpandedNodes::Create(this);
    OptionsBehavior()->SetCellHints(true);
    OptionsBehavior()->SetEditing(true);
    // A few hundred rows sort faster than worker threads wake up.
    OptionsBehavior()->SetSortingUseMultithreading(false);
    OptionsView()->Columns()->SetAutoWidth(true);
    OnGetNodeGroup = TZOLTreeListGetNodeGroupEvent(this, &TZOLObjectInspectorSubClass::GetNodeGroup);
    // The order is fixed: the first column is index 0, the name, and the second is index 1, the
    // value, and editing and drawing test for these numbers.
    Columns()->Add(UnicodeString());
    Columns()->Add(UnicodeString());
    // Rows start sorted by name; DoSortReset brings back the declaration order.
    Sort(Columns()->Items(0), TZOLSortDirection::sdAscending, true);
}

void TZOLObjectInspectorSubClass::GetNodeGroup(TObject*, TZOLTreeListNode* ANode, UnicodeString& AGroupName)
{
    // Without a handler the group name stays as the tree list passed it.
    if (OnPropertyGetGroupName)
        OnPropertyGetGroupName(this, static_cast<TZOLObjectInspectorNode*>(ANode), AGroupName);
}

void TZOLObjectInspectorSubClass::BeforeDestruction()
{
    // Set before the object is cleared, because that runs Repopulate, which must not fire
    // OnPopulated from a dying inspector.
    FDestroying = true;
    // Done before the inherited call, while the tree and the expansion memory can still be used.
    SetInspectedObject(nullptr);
    TZOLTreeListSubClass::BeforeDestruction();
}

void TZOLObjectInspectorSubClass::SetInspectedObject(TComponent* Value)
{
    // Setting the same object again does not refresh the rows; call Repopulate for that.
    if (Value == FInspectedObject) return;
    // Must run before the swap: Store reads the class of the old object and the rows that still
    // show it.
    FExpandedNodes->Store();
    if (FInspectedObject) FInspectedObject->RemoveFreeNotification(this);
    FInspectedObject = Value;
    // Asks to be told when the object is freed; Notification depends on it.
    if (FInspectedObject) FInspectedObject->FreeNotification(this);
    Repopulate();
}

void TZOLObjectInspectorSubClass::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLTreeListSubClass::Notification(AComponent, Operation);
    // The inspected component is being freed elsewhere. Clearing it here removes the editors that
    // point into it.
    if (Operation == TOperation::opRemove && AComponent == FInspectedObject) SetInspectedObject(nullptr);
}

void TZOLObjectInspectorSubClass::Repopulate()
{
    // The steps depend on each other: the filter needs all rows loaded, and grouping must see only
    // the rows the filter has left.
    zoUpdating(*this, [&] {
        DeleteAll();
        if (FInspectedObject) LoadProperties(FInspectedObject, GetRootNode());
        if (!FSearchString.empty()) {
            const std::unique_ptr<TZOLSearchString> Search(
                TZOLSearchString::CreateWithValue(FSearchString, true));
            FilterChildren(GetRootNode(), Search.get());
        }
        UpdateGroups();
    });
    // Fired after the update has ended, so a handler finds the finished tree and can look rows up
    // with FindNode.
    if (!FDestroying) DoPopulated();
}

void TZOLObjectInspectorSubClass::LoadProperties(TObject* AObject, TZOLTreeListNode* AParent)
{
    std::span<const TPropInfo* const> Properties;
    if (!TRTTI::GetProperties(AObject, Properties)) return;
    for (const TPropInfo* Info : Properties)
        LoadObjectProperty(Info, AObject, AParent);
}

void TZOLObjectInspectorSubClass::LoadObjectProperty(const TPropInfo* APropInfo, TObject* AObject,
                                                     TZOLTreeListNode* AParent)
{
    const TZOLPropertyEditorClass EditorClass = TZOLPropertyEditors::GetEditorClass(APropInfo, AObject);
    // A property without an editor class gets no row. The OnPropertyAdd handler is asked last,
    // only about properties that have passed this test and the hidden attribute.
    if (!EditorClass) return;
    if (TRTTI::GetAttribute(AObject, APropInfo, HiddenAttribute::StaticClass(), true)) return;
    if (!DoPropertyAdd(AObject, APropInfo)) return;

    TZOLObjectInspectorNode* Node = AddPropertyNode(
        AParent, std::unique_ptr<TZOLPropertyEditor>(EditorClass.Create(APropInfo, AObject, this)));
    TInterfacePtr<IZOLPropertyEditorSubProperties> SubProperties;
    if (Supports(Node->Editor(), SubProperties)) {
        SubProperties->GetSubProperties(
            [&](std::unique_ptr<TZOLPropertyEditor> AEditor) { AddPropertyNode(Node, std::move(AEditor)); });
        // An editor that supplies its own sub-rows replaces the generic loading below; running
        // both would add a second set of children.
        return;
    }
    if (APropInfo->Kind() != TTypeKind::tkClass) return;
    TObject* Value = APropInfo->GetObject(AObject);
    // Only objects that are not components are entered, so two components that refer to each other
    // cannot send the loading round in circles. A null object leaves a row without children.
    if (Value && !dynamic_cast<TComponent*>(Value)) LoadProperties(Value, Node);
}

TZOLObjectInspectorNode*
TZOLObjectInspectorSubClass::AddPropertyNode(TZOLTreeListNode* AParent,
                                             std::unique_ptr<TZOLPropertyEditor> AEditor)
{
    // The order matters: the path needs the node's parent and the caption from its editor, and the
    // expansion lookup needs the path. The cast relies on CreateNode making every node.
    auto* Node = static_cast<TZOLObjectInspectorNode*>(AParent->AddChild());
    // Kept because the move on the next line empties AEditor; the node owns the editor from then
    // on.
    TZOLPropertyEditor* Editor = AEditor.get();
    Node->SetEditor(std::move(AEditor));
    Editor->SetFullName(GetPropertyPath(Node));
    Node->SetExpanded(FExpandedNodes->WasExpanded(Node));
    return Node;
}

bool TZOLObjectInspectorSubClass::DoPropertyAdd(TObject* AObject, const TPropInfo* APropInfo)
{
    // Properties are shown unless a handler clears this.
    bool Allow = true;
    if (OnPropertyAdd) OnPropertyAdd(this, AObject, APropInfo, Allow);
    return Allow;
}

void TZOLObjectInspectorSubClass::DoPopulated()
{
    if (OnPopulated) OnPopulated(this);
}

TZOLTreeListNode* TZOLObjectInspectorSubClass::CreateNode()
{
    return TZOLObjectInspectorNode::Create(static_cast<IZOLTreeList*>(this));
}

UnicodeString TZOLObjectInspectorSubClass::GetPropertyPath(TZOLTreeListNode* ANode)
{
    UnicodeString Path;
    TZOLTreeListNode* Root = GetRootNode();
    // Walks upwards and puts each caption in front: "Style" first, then "Font.Style". The root
    // adds nothing, and a null node gives an empty path.
    for (TZOLTreeListNode* Node = ANode; Node && Node != Root; Node = Node->Parent())
        Path = Path.empty() ? Node->GetValue(0) : Node->GetValue(0) + u"." + Path;
    return Path;
}

TZOLObjectInspectorNode* TZOLObjectInspectorSubClass::FindNode(UnicodeStringView APath)
{
    if (APath.empty()) return nullptr;
    TZOLTreeListNode* Node = GetRootNode();
    while (Node) {
        const size_t Dot = APath.find(u'.');
        // "Font.Style" is looked up as "Font" and then, below that row, as "Style"; without a dot
        // the part is all that is left. Upper and lower case are treated alike, and the first
        // matching child wins.
        const UnicodeStringView Part = APath.substr(0, Dot);
        TZOLTreeListNode* Found = nullptr;
        for (Integer I = 0, Count = Node->GetChildrenCount(); I < Count && !Found; ++I)
            if (SameText(Node->GetChild(I)->GetValue(0), Part)) Found = Node->GetChild(I);
        // Null when no child matches, which ends the search with a null result.
        Node = Found;
        if (Dot == UnicodeStringView::npos) break;
        APath.remove_prefix(Dot + 1);
    }
    return static_cast<TZOLObjectInspectorNode*>(Node);
}

void TZOLObjectInspectorSubClass::ShowDialog(TZOLTreeListNode* ANode)
{
    auto* Node = dynamic_cast<TZOLObjectInspectorNode*>(ANode);
    TInterfacePtr<IZOLPropertyEditorDialog> Dialog;
    // All conditions are tested here, so Enter, double-click and both buttons can call this for
    // any row, null included.
    if (Node && Node->Editor() && Node->Editor()->IsDialogEnabled() && Supports(Node->Editor(), Dialog))
        Dialog->Edit();
}

void TZOLObjectInspectorSubClass::SetSearchString(const UnicodeString& Value)
{
    if (Value == FSearchString) return;
    FSearchString = Value;
    // Filtering deletes rows, so even a wider search text needs them loaded anew.
    Repopulate();
}

void TZOLObjectInspectorSubClass::FilterChildren(TZOLTreeListNode* AParent, TZOLSearchString* ASearch)
{
    TZOLTreeListNodeList* Children = AParent->Children();
    // Runs backwards because deleting a child shifts those after it. Without a child list it
    // starts at -1 and does nothing.
    for (Integer I = Children ? Children->Count() - 1 : -1; I >= 0; --I) {
        TZOLTreeListNode* Child = Children->Items(I);
        // A match keeps the row with its whole subtree, which is not filtered further.
        if (ASearch->Compare(Child->GetValue(0)) || ASearch->Compare(Child->GetValue(1))) continue;
        FilterChildren(Child, ASearch);
        Child->SetExpanded(true);
        // Tested after the recursion, so a parent survives through its matching children.
        // Searching for "style", a "Font" row that does not match itself stays, expanded, with
        // "Style" below it, while its child "Size" goes.
        if (!Child->Children() || Child->Children()->Count() == 0) delete Child;
    }
}

void TZOLObjectInspectorSubClass::UpdateGroups()
{
    // Switched on to build the groups and be able to count them; the last line decides whether
    // they stay.
    OptionsBehavior()->SetGroups(true);
    Regroup();
    // Groups without rows would otherwise be counted below.
    Groups()->RemoveEmpty();
    // One group would put a single heading over all rows, so grouping needs at least two.
    OptionsBehavior()->SetGroups(Groups()->Count() >= 2);
}

bool TZOLObjectInspectorSubClass::PropertyChanging(TZOLPropertyEditor* AEditor, const Variant& AValue)
{
    // Changes go through unless a handler vetoes them.
    bool Allow = true;
    if (OnPropertyChanging)
        OnPropertyChanging(this, AEditor->Instance(), AEditor->PropInfo(), AEditor, AValue, Allow);
    return Allow;
}

void TZOLObjectInspectorSubClass::PropertyChanged(TZOLPropertyEditor* AEditor)
{
    if (OnPropertyChanged) OnPropertyChanged(this, AEditor->Instance(), AEditor->PropInfo(), AEditor);
    // Repaints after the handler, so other properties it has changed are shown as well: row values
    // are read from their editors, not stored.
    Changed(cccnContent);
}

void TZOLObjectInspectorSubClass::SetTargetDPI(Integer Value)
{
    TZOLTreeListSubClass::SetTargetDPI(Value);
    // The hatch belongs to the inspector and not to the tree list, so the inherited call does not
    // scale it.
    FStyleHatch->SetTargetDPI(Value);
}

TZOLCompoundControlCustomViewInfo* TZOLObjectInspectorSubClass::CreateViewInfo()
{
    return TZOLObjectInspectorViewInfo::Create(this);
}

void TZOLObjectInspectorSubClass::DoSortReset()
{
    // Loads the rows again in the order of the property records. Every row and editor is new
    // afterwards, so pointers taken before are no longer valid.
    Repopulate();
    TZOLTreeListSubClass::DoSortReset();
}
