#pragma once

// The object inspector's engine: a tree list whose rows are the published properties of one inspected
// component, each row owning the property editor behind it (ZOL.UI.PropertyEditors.h). Sets give one
// row per member and objects that are not components the rows of their own properties; components are
// shown only as references.
//
// Rebuilding (Repopulate) frees every row and editor and builds them again from the run-time layer's
// property records, then filters them by the search text and groups them by the names that
// OnPropertyGetGroupName gives. Which rows are expanded is remembered per class of inspected object and
// written only when the inspected object changes, so every object of one class opens with the same rows
// expanded. The engine is the editors' owner: it asks OnPropertyChanging before and reports
// OnPropertyChanged after every change.
//
// Values are edited in place in the value column, with the editor the property editor's capabilities
// call for (its own, a value list, or a text edit by the property's kind); each value the editor reports
// is written at once. TZOLObjectInspector is the control forms place: a search box over the tree list
// control that hosts the engine. GUI thread only.

#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.PropertyEditors.h"
#include "ZOL.UI.TreeList.Editing.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Generics.Dictionary.h"

class TZOLObjectInspectorSubClass;
class TZOLSearchString;

// The hit flag of a row's "…" button, beside the tree list's own.
inline constexpr Integer oihtButton = 9;

// ---- Rows ----

// With an editor: value 0 is the editor's name after its last ".", value 1 its value text, and setting
// value 1 sets the value text. Without one, a plain string node.
class TZOLObjectInspectorNode : public TZOLTreeListStringNode
{
    RTL_CLASS(TZOLObjectInspectorNode, TZOLTreeListStringNode)
public:
    explicit TZOLObjectInspectorNode(IZOLTreeList* ATreeList) : TZOLTreeListStringNode(ATreeList) {}
    ~TZOLObjectInspectorNode() override;

    [[nodiscard]] TZOLPropertyEditor* Editor() const { return FEditor.get(); }
    void SetEditor(std::unique_ptr<TZOLPropertyEditor> AEditor) { FEditor = std::move(AEditor); }

    [[nodiscard]] UnicodeString GetValue(Integer AIndex) const override;
    // Nil with an editor: the values are computed.
    [[nodiscard]] const UnicodeString* PeekValue(Integer AIndex) const override
    {
        return FEditor ? nullptr : TZOLTreeListStringNode::PeekValue(AIndex);
    }
    [[nodiscard]] Integer GetValuesCount() const override;
    // Value 1 goes to the editor's SetValueText, which may raise its conversion error.
    void SetValue(Integer AIndex, const UnicodeString& AValue) override;

private:
    std::unique_ptr<TZOLPropertyEditor> FEditor;
};

// ---- Expansion memory ----

class TZOLObjectInspectorExpandedNodes : public TObject
{
    RTL_CLASS(TZOLObjectInspectorExpandedNodes, TObject)
public:
    explicit TZOLObjectInspectorExpandedNodes(TZOLObjectInspectorSubClass* AOwner);

    // The paths of the expanded rows replace the list kept for the inspected object's class.
    void Store();
    [[nodiscard]] bool WasExpanded(TZOLTreeListNode* ANode) const;

private:
    void StoreNode(TZOLTreeListNode* ANode, TZOLStringList* APaths);

    TZOLObjectInspectorSubClass* FOwner;
    TZOLDictionary<TClass, TZOLStringList*> FLists{TDictionaryOwnerships{TDictionaryOwnership::doOwnsValues}};
};

// ---- Options ----

class TZOLObjectInspectorOptionsBehavior : public TZOLTreeListCustomOptions
{
    RTL_CLASS(TZOLObjectInspectorOptionsBehavior, TZOLTreeListCustomOptions)
public:
    using TZOLTreeListCustomOptions::TZOLTreeListCustomOptions;

    // Text editors of numeric properties take arithmetic expressions.
    [[nodiscard]] bool AllowExpressions() const { return FAllowExpressions; }
    void SetAllowExpressions(bool Value) { FAllowExpressions = Value; }

private:
    bool FAllowExpressions = false;
};

class TZOLObjectInspectorOptionsView : public TZOLTreeListCustomOptions
{
    RTL_CLASS(TZOLObjectInspectorOptionsView, TZOLTreeListCustomOptions)
public:
    TZOLObjectInspectorOptionsView(IZOLTreeListOptionsListener* AListener,
                                   TZOLTreeListOptionsViewNodes* ANodes)
        : TZOLTreeListCustomOptions(AListener), FNodes(ANodes)
    {}

    // The tree list's node grid lines, read and written through.
    [[nodiscard]] TZOLTreeListGridLines Gridlines() const { return FNodes->GridLines(); }
    void SetGridlines(TZOLTreeListGridLines Value) { FNodes->SetGridLines(Value); }
    // Greys the rows of properties that are never stored.
    [[nodiscard]] bool HighlightNonStorableProperties() const { return FHighlightNonStorableProperties; }
    void SetHighlightNonStorableProperties(bool Value)
    {
        SetReported(FHighlightNonStorableProperties, Value, cccnLayout);
    }

private:
    TZOLTreeListOptionsViewNodes* FNodes;
    bool FHighlightNonStorableProperties = true;
};

// ---- Expression edit ----

// The text editor of typed values while AllowExpressions is on: any text can be typed, and with Digits in
// NumbersOnly the text is evaluated as an arithmetic expression (an empty text is 0), a float with
// Decimals and an integer without. Floats are written with the invariant decimal point.
class TZOLObjectInspectorExpressionEdit : public TZOLEdit
{
    RTL_CLASS(TZOLObjectInspectorExpressionEdit, TZOLEdit)
public:
    using TZOLEdit::TZOLEdit;

    // The value in the invariant format; a text that is no number as it stands, so that the property's
    // conversion error names it.
    [[nodiscard]] UnicodeString GetValueAsText() override;

protected:
    void ValidateInput(UnicodeString&, const UnicodeString&, const UnicodeString&, bool&) override {}
    // False for an expression that does not compile or evaluate.
    [[nodiscard]] bool TryTextToValue(const UnicodeString& AText, Variant& AValue) override;
    [[nodiscard]] UnicodeString ValueToText(const Variant& AValue) override;
};

// ---- Editing ----

// Writes each value the in-place editor reports to its row at once, without the tree list's editing
// events, and shows it as the property now holds it. The editor stays open after a report by the mouse
// while the inspector keeps the focus (a check box toggled in place); a key or the focus leaving closes it.
class TZOLObjectInspectorEditingController : public TZOLTreeListEditingController
{
    RTL_CLASS(TZOLObjectInspectorEditingController, TZOLTreeListEditingController)
public:
    using TZOLTreeListEditingController::TZOLTreeListEditingController;

    // A value that does not convert raises the property's conversion error; the object keeps its value
    // and the editor stays open.
    void Apply(TComponent* AEditor) override;
    void EditKeyDown(TComponent* AEditor, Word& AKey, TShiftState AShift) override;

private:
    bool FKeyPressed = false;
};

// ---- View infos ----

// A row with the "…" button of a dialog at the right end of its value cell, the value drawn by the
// editor when it draws its own, and no value under an open in-place editor.
class TZOLObjectInspectorNodeViewInfo : public TZOLTreeListNodeViewInfo
{
    RTL_CLASS(TZOLObjectInspectorNodeViewInfo, TZOLTreeListNodeViewInfo)
public:
    using TZOLTreeListNodeViewInfo::TZOLTreeListNodeViewInfo;

    // Row coordinates; the square at the right end of the last cell, less a pixel on each side.
    [[nodiscard]] const TRect& ButtonRect() const { return FButtonRect; }
    // The row is selected and its editor has a dialog.
    [[nodiscard]] bool HasButton() const;

    void Calculate(Integer AWidth, Integer AHeight) override;
    void CalculateHitTest(TPoint P, const TRect& Bounds, TZOLHitTestInfo* HitTest) override;
    // The last cell's text keeps clear of the button.
    [[nodiscard]] TRect GetCellTextBounds(TZOLTreeListColumnViewInfo* AColumn) const override;

protected:
    void DoDraw(TCanvas* Canvas) override;
    void DrawCellContent(TCanvas* Canvas, const TRect& R, TZOLTreeListColumnViewInfo* AColumn) override;

private:
    [[nodiscard]] TZOLObjectInspectorSubClass* Inspector() const;
    [[nodiscard]] TZOLPropertyEditor* Editor() const;
    [[nodiscard]] bool IsLastCell(TZOLTreeListColumnViewInfo* AColumn) const;

    TRect FButtonRect;
};

class TZOLObjectInspectorContentViewInfo : public TZOLTreeListContentViewInfo
{
    RTL_CLASS(TZOLObjectInspectorContentViewInfo, TZOLTreeListContentViewInfo)
public:
    using TZOLTreeListContentViewInfo::TZOLTreeListContentViewInfo;

protected:
    [[nodiscard]] TZOLTreeListNodeViewInfo* CreateNodeViewInfo() override;
};

class TZOLObjectInspectorViewInfo : public TZOLTreeListViewInfo
{
    RTL_CLASS(TZOLObjectInspectorViewInfo, TZOLTreeListViewInfo)
public:
    using TZOLTreeListViewInfo::TZOLTreeListViewInfo;

protected:
    [[nodiscard]] TZOLTreeListContentViewInfo* CreateContent() override;
};

// ---- Engine ----

using TZOLObjectInspectorPropertyAddEvent =
    TDelegate<void(TObject* Sender, TObject* AObject, const TPropInfo* APropInfo, bool& AAllow)>;
using TZOLObjectInspectorPropertyChangingEvent =
    TDelegate<void(TObject* Sender, TObject* AObject, const TPropInfo* APropInfo,
                   TZOLPropertyEditor* AProperty, const Variant& AValue, bool& AAllow)>;
using TZOLObjectInspectorPropertyChangedEvent = TDelegate<void(
    TObject* Sender, TObject* AObject, const TPropInfo* APropInfo, TZOLPropertyEditor* AProperty)>;
using TZOLObjectInspectorGetGroupNameEvent =
    TDelegate<void(TObject* Sender, TZOLObjectInspectorNode* Node, UnicodeString& GroupName)>;

class TZOLObjectInspectorSubClass
    : public TImplements<TZOLTreeListSubClass, IZOLObjectInspector, IZOLObjectInspectorStyleSet>
{
    RTL_CLASS(TZOLObjectInspectorSubClass, TZOLTreeListSubClass)
public:
    explicit TZOLObjectInspectorSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    ~TZOLObjectInspectorSubClass() override;
    // The tree list's parts, then the hatch style, both option sets, the expansion memory, the two columns
    // (name and value) and the tree options the inspector needs.
    void AfterConstruction() override;
    // Lets the inspected object go first, which stores the expansion memory.
    void BeforeDestruction() override;

    // Inspected object
    [[nodiscard]] TComponent* InspectedObject() const { return FInspectedObject; }
    // Stores the expansion for the old object's class and rebuilds the rows.
    void SetInspectedObject(TComponent* Value);
    // Frees every row and editor and builds them again.
    void Repopulate();
    // The row at a dotted path such as "Font.Style", children loaded on demand; nil when a part is missing
    // or the path is empty.
    [[nodiscard]] TZOLObjectInspectorNode* FindNode(UnicodeStringView APath);
    // The captions from the top-level row down to ANode, joined with ".".
    [[nodiscard]] UnicodeString GetPropertyPath(TZOLTreeListNode* ANode);
    // Runs the editor's dialog when it has one.
    void ShowDialog(TZOLTreeListNode* ANode);
    // Commits a modified editor, then focuses the row after (or before) the focused one and opens its
    // value for editing; false when there is no such row.
    bool FocusNextProperty(bool AForward);
    // The row's property is greyed: read-only, or never stored while the view option asks for it.
    [[nodiscard]] bool IsGreyed(TZOLTreeListNode* ANode) const;

    // Filter: every word of the text must occur in a row's caption or value
    [[nodiscard]] const UnicodeString& SearchString() const { return FSearchString; }
    void SetSearchString(const UnicodeString& Value);

    // Parts
    [[nodiscard]] TZOLObjectInspectorExpandedNodes* ExpandedNodes() const { return FExpandedNodes; }
    [[nodiscard]] TZOLObjectInspectorOptionsBehavior* InspectorOptionsBehavior() const
    {
        return FInspectorOptionsBehavior;
    }
    [[nodiscard]] TZOLObjectInspectorOptionsView* InspectorOptionsView() const
    {
        return FInspectorOptionsView;
    }
    [[nodiscard]] TZOLStyleHatch* StyleHatch() const { return FStyleHatch; }

    // IZOLObjectInspector
    [[nodiscard]] TComponent* GetInspectedObject() override { return FInspectedObject; }
    [[nodiscard]] bool PropertyChanging(TZOLPropertyEditor* AEditor, const Variant& AValue) override;
    // Fires OnPropertyChanged, then repaints.
    void PropertyChanged(TZOLPropertyEditor* AEditor) override;

    // IZOLObjectInspectorStyleSet
    [[nodiscard]] TZOLCustomResourceCollection* GetResourceCollection() override { return GetCollection(); }
    [[nodiscard]] TZOLStyle* GetStyle() override { return Style(); }
    [[nodiscard]] TZOLStyleEdit* GetStyleInplaceEdit() override { return StyleInplaceEdit(); }
    [[nodiscard]] TZOLStyleHatch* GetStyleHatch() override { return FStyleHatch; }
    void GetRowColors(bool AOdd, TAlphaColor& ABackground, TAlphaColor& AText,
                      TZOLTreeListNode* ANode) override;
    void SetTargetDPI(Integer Value) override;

    // Events (the sender is the engine)
    TNotifyEvent OnPopulated;
    TZOLObjectInspectorPropertyAddEvent OnPropertyAdd;
    TZOLObjectInspectorPropertyChangedEvent OnPropertyChanged;
    TZOLObjectInspectorPropertyChangingEvent OnPropertyChanging;
    TZOLObjectInspectorGetGroupNameEvent OnPropertyGetGroupName;

    [[nodiscard]] TZOLTreeListNode* CreateNode() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* CreateViewInfo() override;
    [[nodiscard]] TZOLTreeListEditingController* CreateEditingController() override;
    // Only the value cell of the focused row, by the editor's capabilities: its own editor, a value
    // list, or a text edit for numbers, texts and Variants (free text for editors of their own).
    [[nodiscard]] TComponent* DoEditCreate(const TZOLInplaceInfo& AParams) override;
    // Rebuilds the rows in declaration order before the event.
    void DoSortReset() override;
    // Enter opens the value for editing, else the dialog.
    void ProcessKeyDown(Word& AKey, TShiftState AShift) override;
    // A click on a row opens the value for editing and hands the click on to the editor; the "…"
    // button runs the dialog.
    void ProcessNodeClick(TShiftState AShift, TZOLTreeListNode* ANode) override;

    // The published properties of AObject, in their declaration order, under AParent.
    virtual void LoadProperties(TObject* AObject, TZOLTreeListNode* AParent);
    virtual void LoadObjectProperty(const TPropInfo* APropInfo, TObject* AObject, TZOLTreeListNode* AParent);
    virtual TZOLObjectInspectorNode* AddPropertyNode(TZOLTreeListNode* AParent,
                                                     std::unique_ptr<TZOLPropertyEditor> AEditor);
    [[nodiscard]] virtual bool DoPropertyAdd(TObject* AObject, const TPropInfo* APropInfo);
    virtual void DoPopulated();

private:
    // A list-mode combo box of the editor's values.
    [[nodiscard]] TComponent* CreateValueListEdit(const TZOLInplaceInfo& AParams, TZOLPropertyEditor* AEditor,
                                                  IZOLPropertyEditorValueList* AValueList);
    [[nodiscard]] TComponent* CreateTextEdit(const TZOLInplaceInfo& AParams, TZOLPropertyEditor* AEditor);
    // Read-only with the property, in the in-place styles and the host's resources.
    void PrepareTextEdit(TZOLCustomTextEdit* AEdit, TZOLPropertyEditor* AEditor);
    void AddDialogButton(TComponent* AEdit, TZOLPropertyEditor* AEditor);
    // Opens the value cell of ANode for editing.
    void EditValue(TZOLTreeListNode* ANode);
    void DialogButtonClick(TObject* Sender);
    // The press and release of the click that opened the editor, posted to it.
    void PassClickToEditor(TShiftState AShift);
    void FilterChildren(TZOLTreeListNode* AParent, TZOLSearchString* ASearch);
    // The tree list's group-name request, answered by OnPropertyGetGroupName.
    void GetNodeGroup(TObject* Sender, TZOLTreeListNode* ANode, UnicodeString& AGroupName);
    void UpdateGroups();

    TZOLObjectInspectorExpandedNodes* FExpandedNodes = nullptr;
    TComponent* FInspectedObject = nullptr;
    TZOLObjectInspectorOptionsBehavior* FInspectorOptionsBehavior = nullptr;
    TZOLObjectInspectorOptionsView* FInspectorOptionsView = nullptr;
    UnicodeString FSearchString;
    TZOLStyleHatch* FStyleHatch = nullptr;
    bool FDestroying = false;
};

// ---- Controls ----

// The tree list of the inspector: its engine is a TZOLObjectInspectorSubClass.
class TZOLObjectInspectorControl : public TZOLCustomTreeList
{
    RTL_CLASS(TZOLObjectInspectorControl, TZOLCustomTreeList)
public:
    using TZOLCustomTreeList::TZOLCustomTreeList;

    [[nodiscard]] TZOLObjectInspectorSubClass* SubClass() const
    {
        return static_cast<TZOLObjectInspectorSubClass*>(TZOLCustomTreeList::SubClass());
    }

protected:
    [[nodiscard]] TZOLCompoundControlSubClass* CreateSubClass() override;
};

// A search box over the inspector's tree. Tab and Shift+Tab in the tree move from value to value and
// leave the inspector past the last (or first) row; F3 goes to the search box while it is shown. The
// inspector's OnKeyDown hears every key of the tree list's key handler.
class TZOLObjectInspector : public TZOLContainer
{
    RTL_CLASS(TZOLObjectInspector, TZOLContainer)
public:
    explicit TZOLObjectInspector(TComponent* AOwner);

    [[nodiscard]] TZOLObjectInspectorControl* TreeList() const { return FTreeList; }
    [[nodiscard]] TZOLObjectInspectorSubClass* SubClass() const { return FTreeList->SubClass(); }
    [[nodiscard]] TZOLSearchEdit* SearchEdit() const { return FSearchEdit; }

    // The inspected object and its rows
    [[nodiscard]] TComponent* InspectedObject() const { return SubClass()->InspectedObject(); }
    void SetInspectedObject(TComponent* Value) { SubClass()->SetInspectedObject(Value); }
    void Repopulate() { SubClass()->Repopulate(); }
    [[nodiscard]] TZOLObjectInspectorNode* FindNode(UnicodeStringView APath) const
    {
        return SubClass()->FindNode(APath);
    }
    [[nodiscard]] UnicodeString SearchText() const { return FSearchEdit->Text(); }
    void SetSearchText(const UnicodeString& Value);

    // Options and styles (set by copy)
    [[nodiscard]] TZOLObjectInspectorOptionsBehavior* OptionsBehavior() const
    {
        return SubClass()->InspectorOptionsBehavior();
    }
    void SetOptionsBehavior(TZOLObjectInspectorOptionsBehavior* Value) { OptionsBehavior()->Assign(Value); }
    [[nodiscard]] TZOLObjectInspectorOptionsView* OptionsView() const
    {
        return SubClass()->InspectorOptionsView();
    }
    void SetOptionsView(TZOLObjectInspectorOptionsView* Value) { OptionsView()->Assign(Value); }
    [[nodiscard]] bool SearchBox() const { return FSearchEdit->Visible(); }
    void SetSearchBox(bool Value) { FSearchEdit->SetVisible(Value); }
    [[nodiscard]] UnicodeString SearchBoxTextHint() const { return FSearchEdit->TextHint(); }
    void SetSearchBoxTextHint(const UnicodeString& Value) { FSearchEdit->SetTextHint(Value); }
    [[nodiscard]] TZOLStyleTreeList* TreeStyle() const { return FTreeList->Style(); }
    void SetTreeStyle(TZOLStyleTreeList* Value) { FTreeList->SetStyle(Value); }
    [[nodiscard]] TZOLStyleHatch* StyleHatch() const { return SubClass()->StyleHatch(); }
    void SetStyleHatch(TZOLStyleHatch* Value) { StyleHatch()->Assign(Value); }
    [[nodiscard]] TZOLStyleEdit* StyleInplaceEdit() const { return SubClass()->StyleInplaceEdit(); }
    void SetStyleInplaceEdit(TZOLStyleEdit* Value) { SubClass()->SetStyleInplaceEdit(Value); }
    [[nodiscard]] TZOLStyleEditButton* StyleInplaceEditButton() const
    {
        return SubClass()->StyleInplaceEditButton();
    }
    void SetStyleInplaceEditButton(TZOLStyleEditButton* Value)
    {
        SubClass()->SetStyleInplaceEditButton(Value);
    }
    [[nodiscard]] TZOLStyleScrollBox* StyleScrollBox() const { return FTreeList->StyleScrollBox(); }
    void SetStyleScrollBox(TZOLStyleScrollBox* Value) { FTreeList->SetStyleScrollBox(Value); }
    [[nodiscard]] TZOLStyleEdit* StyleSearchEdit() const { return FSearchEdit->Style(); }
    void SetStyleSearchEdit(TZOLStyleEdit* Value) { FSearchEdit->SetStyle(Value); }
    [[nodiscard]] TZOLStyleButton* StyleSearchEditButton() const { return FSearchEdit->StyleButton(); }
    void SetStyleSearchEditButton(TZOLStyleButton* Value) { FSearchEdit->SetStyleButton(Value); }

    // Events of the engine
    [[nodiscard]] TNotifyEvent GetOnPopulated() const { return SubClass()->OnPopulated; }
    void SetOnPopulated(TNotifyEvent Value) { SubClass()->OnPopulated = Value; }
    [[nodiscard]] TZOLObjectInspectorPropertyAddEvent GetOnPropertyAdd() const
    {
        return SubClass()->OnPropertyAdd;
    }
    void SetOnPropertyAdd(TZOLObjectInspectorPropertyAddEvent Value) { SubClass()->OnPropertyAdd = Value; }
    [[nodiscard]] TZOLObjectInspectorPropertyChangedEvent GetOnPropertyChanged() const
    {
        return SubClass()->OnPropertyChanged;
    }
    void SetOnPropertyChanged(TZOLObjectInspectorPropertyChangedEvent Value)
    {
        SubClass()->OnPropertyChanged = Value;
    }
    [[nodiscard]] TZOLObjectInspectorPropertyChangingEvent GetOnPropertyChanging() const
    {
        return SubClass()->OnPropertyChanging;
    }
    void SetOnPropertyChanging(TZOLObjectInspectorPropertyChangingEvent Value)
    {
        SubClass()->OnPropertyChanging = Value;
    }
    [[nodiscard]] TZOLObjectInspectorGetGroupNameEvent GetOnPropertyGetGroupName() const
    {
        return SubClass()->OnPropertyGetGroupName;
    }
    void SetOnPropertyGetGroupName(TZOLObjectInspectorGetGroupNameEvent Value)
    {
        SubClass()->OnPropertyGetGroupName = Value;
    }
    // Events of the tree list control
    [[nodiscard]] TKeyPressEvent GetOnKeyPress() const { return FTreeList->OnKeyPress; }
    void SetOnKeyPress(TKeyPressEvent Value) { FTreeList->OnKeyPress = Value; }
    [[nodiscard]] TKeyEvent GetOnKeyUp() const { return FTreeList->OnKeyUp; }
    void SetOnKeyUp(TKeyEvent Value) { FTreeList->OnKeyUp = Value; }
    [[nodiscard]] TMouseEvent GetOnMouseDown() const { return FTreeList->OnMouseDown; }
    void SetOnMouseDown(TMouseEvent Value) { FTreeList->OnMouseDown = Value; }
    [[nodiscard]] TMouseMoveEvent GetOnMouseMove() const { return FTreeList->OnMouseMove; }
    void SetOnMouseMove(TMouseMoveEvent Value) { FTreeList->OnMouseMove = Value; }
    [[nodiscard]] TMouseEvent GetOnMouseUp() const { return FTreeList->OnMouseUp; }
    void SetOnMouseUp(TMouseEvent Value) { FTreeList->OnMouseUp = Value; }

    // The search box's hint from the key "th".
    void Localize(const UnicodeString& ASection) override;
    using TZOLContainer::Localize;

protected:
    void AlignControls(TControl* AControl, TRect& R) override;
    void RefreshStyles() override;
    void CMChildKey(TMessage& Message) override;

private:
    void TreeListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void SearchEditChange(TObject*) { SubClass()->SetSearchString(FSearchEdit->Text()); }

    TZOLObjectInspectorControl* FTreeList;
    TZOLSearchEdit* FSearchEdit;
};
