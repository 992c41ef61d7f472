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
// OnPropertyChanged after every change. GUI thread only.

#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.PropertyEditors.h"
#include "ZOL.UI.TreeList.h"

#include "ZOL.Generics.Dictionary.h"

class TZOLObjectInspectorSubClass;
class TZOLSearchString;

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

protected:
    void ValidateInput(UnicodeString&, const UnicodeString&, const UnicodeString&, bool&) override {}
    // False for an expression that does not compile or evaluate.
    [[nodiscard]] bool TryTextToValue(const UnicodeString& AText, Variant& AValue) override;
    [[nodiscard]] UnicodeString ValueToText(const Variant& AValue) override;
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

    // IZOLObjectInspectorStyleSet. The tree-list and in-place edit styles belong to the window control,
    // which hands them to the engine; nil until it does.
    [[nodiscard]] TZOLCustomResourceCollection* GetResourceCollection() override { return GetCollection(); }
    [[nodiscard]] TZOLStyle* GetStyle() override { return FStyle; }
    [[nodiscard]] TZOLStyleEdit* GetStyleInplaceEdit() override { return FStyleInplaceEdit; }
    [[nodiscard]] TZOLStyleHatch* GetStyleHatch() override { return FStyleHatch; }
    void SetControlStyles(TZOLStyle* AStyle, TZOLStyleEdit* AStyleInplaceEdit);

    // Events (the sender is the engine)
    TNotifyEvent OnPopulated;
    TZOLObjectInspectorPropertyAddEvent OnPropertyAdd;
    TZOLObjectInspectorPropertyChangedEvent OnPropertyChanged;
    TZOLObjectInspectorPropertyChangingEvent OnPropertyChanging;
    TZOLObjectInspectorGetGroupNameEvent OnPropertyGetGroupName;

    [[nodiscard]] TZOLTreeListNode* CreateNode() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // The published properties of AObject, in their declaration order, under AParent.
    virtual void LoadProperties(TObject* AObject, TZOLTreeListNode* AParent);
    virtual void LoadObjectProperty(const TPropInfo* APropInfo, TObject* AObject, TZOLTreeListNode* AParent);
    virtual TZOLObjectInspectorNode* AddPropertyNode(TZOLTreeListNode* AParent,
                                                     std::unique_ptr<TZOLPropertyEditor> AEditor);
    [[nodiscard]] virtual bool DoPropertyAdd(TObject* AObject, const TPropInfo* APropInfo);
    virtual void DoPopulated();

private:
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
    TZOLStyle* FStyle = nullptr;
    TZOLStyleEdit* FStyleInplaceEdit = nullptr;
    bool FDestroying = false;
};
