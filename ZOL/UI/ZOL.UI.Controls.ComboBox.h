#pragma once

// Combo boxes: a drop-down edit whose popup holds a one-column tree list of items.
//
// TZOLAbstractComboBox puts the arrow button at the edit's right end; TZOLBasicComboBox holds the item
// index, the list popup, the keyboard and wheel navigation and the item events, and leaves the item
// storage to its descendants; TZOLComboBox stores string items and adds the edit and list modes and
// auto-completion.
//
// The popup never takes the focus: it holds the mouse capture, and while it is open the combo box hands
// keys, characters and the wheel to the list. A value chosen in the list reaches the combo box through
// the main-thread queue, after the popup has closed. GUI thread only.

#include "ZOL.UI.Controls.DropDown.h"
#include "ZOL.UI.Insight.Core.h"
#include "ZOL.UI.TreeList.h"

#include "ZOL.Classes.StringList.h"

class TZOLBasicComboBox;

// The list's look: the tree list's, framed in the focused edit border colour.
class TZOLStyleDropDownList : public TZOLStyleTreeList
{
    RTL_CLASS(TZOLStyleDropDownList, TZOLStyleTreeList)
public:
    explicit TZOLStyleDropDownList(TPersistent* AOwner) : TZOLStyleTreeList(AOwner) {}

protected:
    void InitializeResources() override;
};

// The arrow button: the whole engine is the arrow part, drawn with the drop-down frames of the edit
// button texture (those after the five plain button frames).
class TZOLComboBoxDropDownButton : public TZOLButtonSubClass
{
    RTL_CLASS(TZOLComboBoxDropDownButton, TZOLButtonSubClass)
public:
    static constexpr Integer ArrowFrames = 5;

    TZOLComboBoxDropDownButton(IZOLControl* AOwner, TZOLStyleButton* AStyle);

protected:
    void DrawBackground(TCanvas* Canvas, const TRect& R) override;
};

class TZOLAbstractComboBox : public TZOLAbstractDropDownEdit
{
    RTL_CLASS(TZOLAbstractComboBox, TZOLAbstractDropDownEdit)
public:
    explicit TZOLAbstractComboBox(TComponent* AOwner) : TZOLAbstractComboBox(AOwner, nullptr) {}

protected:
    TZOLAbstractComboBox(TComponent* AOwner, const TZOLInplaceInfo* AInplace);
    // A descendant's own button style and button engine in place of the arrow.
    TZOLAbstractComboBox(TComponent* AOwner, const TParts& AParts, TClassOf<TZOLButtonSubClass> AButton);

    // The arrow button takes a strip one texture frame wide at the right, inside the button gap.
    void CalculateButtons(TRect& R, Integer Indent) override;
};

// The list engine of the popup. Each item is a child of the root: its caption the item's display text,
// its tag the item's index.
class TZOLBasicDropDownList : public TZOLTreeListSubClass
{
    RTL_CLASS(TZOLBasicDropDownList, TZOLTreeListSubClass)
public:
    using TZOLTreeListSubClass::TZOLTreeListSubClass;

    // Tagged with the root's child count before it.
    TZOLTreeListNode* AddItem(const UnicodeString& AText);
};

// The popup that hosts the list engine; its owner is the combo box (EInvalidCast for another owner).
class TZOLBasicComboBoxDropDown
    : public TImplements<TZOLPopupWindow, IZOLCompoundControlSubClassContainer, IZOLCursorProvider>
{
    RTL_CLASS(TZOLBasicComboBoxDropDown, TZOLPopupWindow)
public:
    explicit TZOLBasicComboBoxDropDown(TComponent* AOwner);
    ~TZOLBasicComboBoxDropDown() override;
    // Frees the list engine, which the popup owns as a component.
    void BeforeDestruction() override;

    [[nodiscard]] TZOLBasicComboBox* ComboBox() const { return FComboBox; }
    [[nodiscard]] TZOLBasicDropDownList* List() const { return FList; }
    // 2 pixels without rows; else the bottom of the last row shown without scrolling, plus the list's
    // own height outside its rows.
    [[nodiscard]] virtual Integer CalculateHeight();
    // With AAccept the focused node's value is posted to the combo box first.
    void CloseUp(bool AAccept);

    // IZOLCompoundControlSubClassContainer
    [[nodiscard]] Integer GetCurrentDpi() override;
    [[nodiscard]] TFont* GetFont() override { return Font(); }
    [[nodiscard]] bool GetEnabled() override { return Enabled(); }
    void InvalidateRect(const TRect& R) override;
    void Update() override { TZOLPopupWindow::Update(); }
    [[nodiscard]] TPoint ClientToScreen(TPoint P) override { return TControl::ClientToScreen(P); }
    [[nodiscard]] TPoint ScreenToClient(TPoint P) override { return TControl::ScreenToClient(P); }
    [[nodiscard]] TWinControl* GetControl() override { return this; }
    // The list is the combo box's keyboard target while the popup shows.
    [[nodiscard]] bool GetFocused() override { return true; }
    void SetFocus() override {}
    void UpdateCursor() override;
    // IZOLCursorProvider
    [[nodiscard]] TCursor GetCursor(TPoint P) override { return FList ? FList->GetCursor(P) : Cursor(); }

protected:
    // As wide as the combo box, as high as CalculateHeight.
    void DoPopup() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void PaintWindow(HDC DC) override;
    void Resize() override;
    void WndProc(TMessage& AMessage) override;

private:
    [[nodiscard]] TZOLTreeListNode* HitNode() const;
    // At the client rectangle, the focused node in view.
    void LayOutList();
    // The filter changed the rows: a popup above the combo box keeps its bottom edge, else its top.
    void ListIncSearch(TObject*);
    void ListCustomDrawNode(TObject*, TCanvas* ACanvas, const TRect& R, TZOLTreeListNode* ANode,
                            bool& AHandled);
    void ListGetNodeGroup(TObject*, TZOLTreeListNode* ANode, UnicodeString& AGroupName);

    TZOLBasicComboBox* FComboBox;
    TControlCanvas* FCanvas;
    TZOLBasicDropDownList* FList = nullptr;
    TZOLTreeListNode* FMouseDownNode = nullptr;
};

using TZOLComboBoxCustomDrawEvent = TDelegate<void(TObject* Sender, TCanvas* ACanvas, const TRect& R)>;
using TZOLComboBoxCustomDrawItemEvent =
    TDelegate<void(TObject* Sender, TCanvas* ACanvas, const TRect& R, Integer AIndex, bool& AHandled)>;
using TZOLComboBoxDeleteItemObjectEvent = TDelegate<void(TObject* Sender, TObject* AObject)>;
using TZOLComboBoxGetDisplayItemTextEvent =
    TDelegate<void(TObject* Sender, Integer AIndex, UnicodeString& AText)>;
using TZOLComboBoxGetDisplayTextEvent = TDelegate<void(TObject* Sender, UnicodeString& AText)>;
using TZOLComboBoxPrepareDropDownListEvent = TDelegate<void(TObject* Sender, TZOLBasicDropDownList* AList)>;

class TZOLBasicComboBox : public TZOLAbstractComboBox
{
    RTL_CLASS(TZOLBasicComboBox, TZOLAbstractComboBox)
public:
    static constexpr Integer DefaultDropDownListSize = 8;
    static constexpr Integer MaxDropDownListSize = 25;

    explicit TZOLBasicComboBox(TComponent* AOwner);
    // An in-place editor; choosing an item ends the editing.
    explicit TZOLBasicComboBox(const TZOLInplaceInfo& AParams);
    ~TZOLBasicComboBox() override;

    // Items
    [[nodiscard]] virtual Integer GetItemCount() = 0;
    [[nodiscard]] Integer ItemIndex() const { return FItemIndex; }
    // Clamped to -1 .. GetItemCount() - 1.
    virtual void SetItemIndex(Integer Value);
    // While locked, index changes fire neither OnSelect nor OnChange.
    void LockSelect(bool ALock) { FSelectLock += ALock ? 1 : -1; }
    [[nodiscard]] UnicodeString DoGetDisplayItemName(Integer AIndex, const UnicodeString& AText);

    // The list
    // Clamped to 1..25.
    [[nodiscard]] Integer DropDownListSize() const { return FDropDownListSize; }
    void SetDropDownListSize(Integer Value);
    [[nodiscard]] TZOLStyleDropDownList* StyleDropDownList() const { return FStyleDropDownList; }
    void SetStyleDropDownList(TZOLStyleDropDownList* Value) { FStyleDropDownList->Assign(Value); }
    [[nodiscard]] TZOLStyleScrollBox* StyleDropDownListScrollBox() const
    {
        return FStyleDropDownListScrollBox;
    }
    void SetStyleDropDownListScrollBox(TZOLStyleScrollBox* Value)
    {
        FStyleDropDownListScrollBox->Assign(Value);
    }
    // The list engine while dropped down.
    [[nodiscard]] bool TryGetDropDownList(TZOLBasicDropDownList*& AList) const;
    // The rectangle the last layout gave the inner editor.
    [[nodiscard]] const TRect& EditorRect() const { return FEditorRect; }

    // Takes the node's tag as the index when it is one, else its caption as the text, then selects the
    // whole text; later, through the main-thread queue.
    virtual void PostValue(TZOLTreeListNode* ANode);

    TZOLComboBoxCustomDrawEvent OnCustomDraw;
    TZOLComboBoxCustomDrawItemEvent OnCustomDrawItem;
    // For the owner to free an item's object.
    TZOLComboBoxDeleteItemObjectEvent OnDeleteItemObject;
    TZOLComboBoxGetDisplayItemTextEvent OnGetDisplayItemGroupName;
    TZOLComboBoxGetDisplayItemTextEvent OnGetDisplayItemName;
    TZOLComboBoxGetDisplayTextEvent OnGetDisplayText;
    // Fired before the items are needed while there are none.
    TNotifyEvent OnRequestItems;
    TZOLComboBoxPrepareDropDownListEvent OnPrepareDropDownList;
    TNotifyEvent OnSelect;

protected:
    friend class TZOLBasicComboBoxDropDown;

    TZOLBasicComboBox(TComponent* AOwner, const TParts& AParts, TClassOf<TZOLButtonSubClass> AButton);

    // Item hooks
    // List focus, then OnSelect and OnChange unless locked or loading.
    virtual void ItemIndexChanged();
    [[nodiscard]] virtual bool CanRouteKeyToList(Word, TShiftState) { return true; }
    [[nodiscard]] virtual bool CanRouteCharToList(Char) { return true; }
    virtual void DoDeleteItemObject(TObject* AObject);
    virtual void DoGetDisplayItemGroupName(Integer AIndex, UnicodeString& AText);
    // Fills the list; descendants add their items, then call OnPrepareDropDownList.
    virtual void PrepareDropDownList(TZOLBasicDropDownList*) {}
    virtual void DoSelect();
    // While loading only remembers the index.
    virtual void SetItemIndexCore(Integer Value);
    void DoPrepareDropDownList(TZOLBasicDropDownList* AList);
    // Without any of the index-change steps.
    void StoreItemIndex(Integer Value);
    // OnRequestItems while there are no items.
    void RequestItems();

    // Drop-down hooks
    [[nodiscard]] TZOLPopupWindow* CreateDropDownWindow() override;
    // The list popup of this combo box.
    [[nodiscard]] virtual TZOLBasicComboBoxDropDown* CreateListDropDown();
    void DoDropDown() override;

    // Edit hooks
    void CalculateEditor(const TRect& R) override;
    void DrawContent() override;
    void Loaded() override;
    void SetTargetDPI(Integer Value) override;
    void KeyChar(Char& Key) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos) override;
    void CMExit(TMessage& Message) override;
    void CMWantSpecialKey(TMessage& Message) override;

private:
    void Initialize();
    void EditorGetDisplayText(UnicodeString& AText);
    void MoveItemIndex(Integer AIndex);
    [[nodiscard]] TZOLBasicComboBoxDropDown* ListDropDown() const;

    TRect FEditorRect;
    Integer FLoadedItemIndex = -1;
    Integer FDropDownListSize = DefaultDropDownListSize;
    TZOLStyleDropDownList* FStyleDropDownList = nullptr;
    TZOLStyleScrollBox* FStyleDropDownListScrollBox = nullptr;
    Integer FSelectLock = 0;
    Integer FItemIndex = -1;
};

// ---- The string combo box ----

RTL_ENUM(TZOLComboBoxAutoCompleteMode, False, Standard, Lookup);
RTL_ENUM(TZOLComboBoxMode, cbmEdit, cbmList);

class TZOLComboBox;

// The items of a TZOLComboBox. Deleting hands every object to the combo box's OnDeleteItemObject first;
// a change (reported once per update) finds the item of the combo box's text again.
class TZOLComboBoxStrings : public TZOLStringList
{
    RTL_CLASS(TZOLComboBoxStrings, TZOLStringList)
public:
    explicit TZOLComboBoxStrings(TZOLComboBox* AOwner) : FOwner(AOwner) {}

    void BeginUpdate() override { ++FUpdateCount; }
    void EndUpdate() override;
    void Clear() override;
    void Delete(Integer AIndex);
    // The first item that begins with AText, case-sensitively; -1 for an empty text or none.
    [[nodiscard]] Integer FindPrefix(UnicodeStringView AText) const;

protected:
    void Changed() override;

private:
    TZOLComboBox* FOwner;
    Integer FUpdateCount = 0;
    bool FChangePending = false;
};

class TZOLComboBox : public TZOLBasicComboBox
{
    RTL_CLASS(TZOLComboBox, TZOLBasicComboBox)
public:
    explicit TZOLComboBox(TComponent* AOwner);
    // In list mode.
    explicit TZOLComboBox(const TZOLInplaceInfo& AParams);
    ~TZOLComboBox() override;

    [[nodiscard]] TZOLComboBoxAutoCompleteMode AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(TZOLComboBoxAutoCompleteMode Value) { FAutoComplete = Value; }
    [[nodiscard]] TZOLComboBoxStrings* Items() const { return FItems; }
    void SetItems(TZOLStringList* Value) { FItems->Assign(Value); }
    [[nodiscard]] TZOLComboBoxMode Mode() const { return FMode; }
    // The edit takes typing only in cbmEdit.
    void SetMode(TZOLComboBoxMode Value);

    void AddItem(const UnicodeString& AText, TObject* AObject) { FItems->Add(AText, AObject); }
    [[nodiscard]] Integer IndexOf(UnicodeStringView AText) const { return FItems->IndexOf(AText); }
    [[nodiscard]] Integer IndexOfObject(const TObject* AObject) const
    {
        return FItems->IndexOfObject(AObject);
    }
    [[nodiscard]] bool HasSelection() const { return ItemIndex() >= 0 && ItemIndex() < FItems->Count(); }
    // Nil without a selection.
    [[nodiscard]] TObject* GetSelectedObject() const;
    [[nodiscard]] Integer GetItemCount() override { return FItems->Count(); }
    // The current item's text is applied again, without events.
    void SetItemIndex(Integer Value) override;
    void SyncItemIndexWithText() { SetItemIndex(FItems->IndexOf(Text())); }

    // The text edit's texts, then the items from the keys "i[0]", "i[1]"... of the combo box's
    // sub-section; the selection stays, without events.
    void Localize(const UnicodeString& ASection) override;
    using TZOLBasicComboBox::Localize;

protected:
    friend class TZOLComboBoxStrings;

    void ItemIndexChanged() override;
    // Lookup hands only Return, Escape, Up and Down to the list; the rest is typed into the edit.
    [[nodiscard]] bool CanRouteKeyToList(Word Key, TShiftState Shift) override;
    [[nodiscard]] bool CanRouteCharToList(Char C) override;
    void PrepareDropDownList(TZOLBasicDropDownList* AList) override;
    [[nodiscard]] TZOLBasicComboBoxDropDown* CreateListDropDown() override;
    void SetTextCore(const UnicodeString& AText) override;
    void TextChanged() override;
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    void Initialize();
    // Runs AWork with the text-change handling off.
    template <class TWork> void WithoutTextHandling(TWork&& AWork)
    {
        ++FUpdateCount;
        try {
            AWork();
        } catch (...) {
            --FUpdateCount;
            throw;
        }
        --FUpdateCount;
    }
    // The selected item's text (empty for none), without the text-change handling.
    void ApplyItemText();
    void AutoCompleteStandard();
    void AutoCompleteLookup();

    TZOLComboBoxAutoCompleteMode FAutoComplete = TZOLComboBoxAutoCompleteMode::Standard;
    Word FLastKey = 0;
    TZOLComboBoxStrings* FItems = nullptr;
    TZOLComboBoxMode FMode = TZOLComboBoxMode::cbmEdit;
    Integer FUpdateCount = 0;
};

// The list popup of TZOLComboBox: type-to-find follows AutoComplete.
class TZOLComboBoxDropDown : public TZOLBasicComboBoxDropDown
{
    RTL_CLASS(TZOLComboBoxDropDown, TZOLBasicComboBoxDropDown)
public:
    explicit TZOLComboBoxDropDown(TComponent* AOwner);
};

// ---- Settings search ----

// Without a selection the edit's text is the caption.
class TZOLBasicComboBoxUIInsightAdapter : public TZOLUIInsightAdapterWinControl
{
    RTL_CLASS(TZOLBasicComboBoxUIInsightAdapter, TZOLUIInsightAdapterWinControl)
public:
    TZOLBasicComboBoxUIInsightAdapter() = default;

    [[nodiscard]] bool GetCaption(TObject* AObject, UnicodeString& AText) const override;
};

// Every item text is a candidate of the combo box.
class TZOLComboBoxUIInsightAdapter final : public TZOLBasicComboBoxUIInsightAdapter
{
    RTL_CLASS(TZOLComboBoxUIInsightAdapter, TZOLBasicComboBoxUIInsightAdapter)
public:
    TZOLComboBoxUIInsightAdapter() = default;

    void AddChildren(TObject* AObject, TZOLUIInsightSearchQueueBuilder* ABuilder) const override;
};
