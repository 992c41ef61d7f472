#pragma once

// The adapters of the edits that plug-ins create through the GUI service: the text edit and the numeric
// edit with their buttons, the edit commands and the buttons' own adapters, the combo boxes and the memo.
// The unit registers them with the service by their interface ids and the edit buttons with the core
// adapters map.

#include "OVIX.UI.Controls.h"

#include "ZOL.UI.Controls.TextEdit.h"

// 31 Borders, 32 MaxLength, 33 ReadOnly, 34 SelLength, 35 SelStart, 36 SelText, 37 Text; 32 to 36 only
// where the control publishes them. A change of the text is OnChanged.
class TOVIXUIBaseEditControl : public TOVIXUIWinControl
{
    RTL_CLASS(TOVIXUIBaseEditControl, TOVIXUIWinControl)
public:
    using TOVIXUIWinControl::TOVIXUIWinControl;

protected:
    void MapProperties() override;
    TNotifyEvent* ChangeEventSource() override;
    // The edit command: copy, cut, paste or select all.
    HRESULT ExecuteCommand(Integer ACommand);
    // DoSelectNone behind the access check.
    HRESULT ClearSelection();
    // An empty selection where the edit puts it.
    virtual void DoSelectNone() = 0;
};

// The edit commands, the edit's buttons and 41 ButtonsImages (an image list). The buttons take the
// dialogs' small glyphs when the events are bound.
class TOVIXUIBaseButtonedEditControl
    : public TOVIXUIWinControlOf<TOVIXUIBaseEditControl, IOVIXUIBaseButtonnedEdit>
{
    RTL_CLASS(TOVIXUIBaseButtonedEditControl, TOVIXUIBaseEditControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

    [[nodiscard]] TZOLCustomTextEdit* Edit() { return static_cast<TZOLCustomTextEdit*>(Control()); }

    // IOVIXUIBaseButtonnedEdit; a button index outside the buttons gives E_UNEXPECTED.
    HRESULT CopyToClipboard() override { return ExecuteCommand(0); }
    HRESULT CutToClipboard() override { return ExecuteCommand(1); }
    HRESULT PasteFromClipboard() override { return ExecuteCommand(2); }
    HRESULT SelectAll() override { return ExecuteCommand(4); }
    HRESULT SelectNone() override { return ClearSelection(); }
    HRESULT AddButton(IInterface* AEventsHandler, IOVIXUIEditButton** AButton) override;
    HRESULT DeleteButton(Integer AIndex) override;
    HRESULT DeleteButtonObject(IOVIXUIEditButton* AButton) override;
    HRESULT GetButton(Integer AIndex, IOVIXUIEditButton** AButton) override;
    Integer GetButtonCount() override;

protected:
    void BindEvents() override;
    void DoSelectNone() override;
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;
};

// A buttoned adapter (TBase) that also answers I, an interface derived from IOVIXUIBaseButtonnedEdit.
template <class TBase, class I> class TOVIXUIButtonedEditOf : public TOVIXUIWinControlOf<TBase, I>
{
public:
    using TOVIXUIWinControlOf<TBase, I>::TOVIXUIWinControlOf;

    HRESULT CopyToClipboard() override { return TBase::CopyToClipboard(); }
    HRESULT CutToClipboard() override { return TBase::CutToClipboard(); }
    HRESULT PasteFromClipboard() override { return TBase::PasteFromClipboard(); }
    HRESULT SelectAll() override { return TBase::SelectAll(); }
    HRESULT SelectNone() override { return TBase::SelectNone(); }
    HRESULT AddButton(IInterface* AEventsHandler, IOVIXUIEditButton** AButton) override
    {
        return TBase::AddButton(AEventsHandler, AButton);
    }
    HRESULT DeleteButton(Integer AIndex) override { return TBase::DeleteButton(AIndex); }
    HRESULT DeleteButtonObject(IOVIXUIEditButton* AButton) override { return TBase::DeleteButtonObject(AButton); }
    HRESULT GetButton(Integer AIndex, IOVIXUIEditButton** AButton) override
    {
        return TBase::GetButton(AIndex, AButton);
    }
    Integer GetButtonCount() override { return TBase::GetButtonCount(); }
};

// A TZOLEdit. 52 PasswordChar, 53 TextHint.
class TOVIXUIEditControl : public TOVIXUIButtonedEditOf<TOVIXUIBaseButtonedEditControl, IOVIXUIEdit>
{
    RTL_CLASS(TOVIXUIEditControl, TOVIXUIBaseButtonedEditControl)
public:
    using TOVIXUIButtonedEditOf::TOVIXUIButtonedEditOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
};

// The edit for numbers: 61 Mask, 62 Value (Null while the text is no number).
class TOVIXUINumericEdit final : public TOVIXUIButtonedEditOf<TOVIXUIEditControl, IOVIXUINumericEdit>
{
    RTL_CLASS(TOVIXUINumericEdit, TOVIXUIEditControl)
public:
    using TOVIXUIButtonedEditOf::TOVIXUIButtonedEditOf;

    // Published: 1 decimals, 2 signs, 4 leading zeros allowed; digits always are.
    [[nodiscard]] Integer Mask();
    void SetMask(Integer AValue);

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
};

// A TZOLDateTimeEdit for dates. 51 Value.
class TOVIXUIDateEdit : public TOVIXUIButtonedEditOf<TOVIXUIBaseButtonedEditControl, IOVIXUIDateEdit>
{
    RTL_CLASS(TOVIXUIDateEdit, TOVIXUIBaseButtonedEditControl)
public:
    using TOVIXUIButtonedEditOf::TOVIXUIButtonedEditOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
};

// The same control for a date and a time.
class TOVIXUIDateTimeEdit final : public TOVIXUIButtonedEditOf<TOVIXUIDateEdit, IOVIXUIDateTimeEdit>
{
    RTL_CLASS(TOVIXUIDateTimeEdit, TOVIXUIDateEdit)
public:
    using TOVIXUIButtonedEditOf::TOVIXUIButtonedEditOf;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
};

// Over a button of an edit, which the edit owns. 1 Caption, 2 Enabled, 3 Hint, 4 Index, 5 ImageIndex,
// 6 Visible, 7 Width; a click is OnChanged.
class TOVIXUIBaseButtonedEditButton final : public TOVIXPropertyListOf<TOVIXUIComponent, IOVIXUIEditButton>
{
    RTL_CLASS(TOVIXUIBaseButtonedEditButton, TOVIXUIComponent)
public:
    TOVIXUIBaseButtonedEditButton(IInterface* AEventsHandler, TZOLEditButton* AButton);

    [[nodiscard]] TZOLEditButton* Button() { return static_cast<TZOLEditButton*>(GetObject()); }
    IInterface* Sender() override { return static_cast<IOVIXUIEditButton*>(this); }

protected:
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;

private:
    void Clicked(TObject*) { NotifyChange(); }
};

// ---- Combo boxes ----

// Keeps the plug-in objects added as items, one per item of the control and in its order; each combo
// box keeps its control's items in step through DoAdd, DoClear, DoDelete and DoSetText. An index outside
// the items gives E_UNEXPECTED.
class TOVIXUIBaseComboBoxControl : public TOVIXUIButtonedEditOf<TOVIXUIBaseButtonedEditControl, IOVIXUIBaseComboBox>
{
    RTL_CLASS(TOVIXUIBaseComboBoxControl, TOVIXUIBaseButtonedEditControl)
public:
    using TOVIXUIButtonedEditOf::TOVIXUIButtonedEditOf;

    // IOVIXUIBaseComboBox
    HRESULT Add(IInterface* AItem, Integer AData) override;
    HRESULT AddList(IOVIXObjectList* AList) override;
    HRESULT Clear() override;
    HRESULT Delete(Integer AIndex) override;
    HRESULT GetItem(Integer AIndex, const TGUID& AIID, void** AItem) override;
    Integer GetItemCount() override;
    HRESULT SetItem(Integer AIndex, IInterface* AItem) override;

protected:
    [[nodiscard]] const std::vector<TInterfacePtr<IInterface>>& Items() const { return FItems; }
    [[nodiscard]] IInterface* ItemAt(Integer AIndex) const;
    virtual void DoAdd(const UnicodeString& AText, Integer AData) = 0;
    virtual void DoClear() = 0;
    virtual void DoDelete(Integer AIndex) = 0;
    virtual void DoSetText(Integer AIndex, const UnicodeString& AText) = 0;
    // The control's item list, held while the property list is updated.
    [[nodiscard]] virtual IZOLUpdateLock* ItemsLock() = 0;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    TNotifyEvent* ChangeEventSource() override;
    void BindEvents() override;
    void UnbindEvents() override;
    // Whether a change of the text, or a selection from the list, is a change.
    [[nodiscard]] virtual bool TextChangeNotifies() { return false; }
    [[nodiscard]] virtual bool SelectNotifies() { return true; }

private:
    void DoAddItem(IInterface* AItem, Integer AData);
    void TextChanged(TObject*);
    void Selected(TObject*);

    std::vector<TInterfacePtr<IInterface>> FItems;
    bool FSelectionChanging = false;
};

// A combo box adapter (TBase) that also answers I, an interface derived from IOVIXUIBaseComboBox.
template <class TBase, class I> class TOVIXUIComboBoxOf : public TOVIXUIButtonedEditOf<TBase, I>
{
public:
    using TOVIXUIButtonedEditOf<TBase, I>::TOVIXUIButtonedEditOf;

    HRESULT Add(IInterface* AItem, Integer AData) override { return TBase::Add(AItem, AData); }
    HRESULT AddList(IOVIXObjectList* AList) override { return TBase::AddList(AList); }
    HRESULT Clear() override { return TBase::Clear(); }
    HRESULT Delete(Integer AIndex) override { return TBase::Delete(AIndex); }
    HRESULT GetItem(Integer AIndex, const TGUID& AIID, void** AItem) override
    {
        return TBase::GetItem(AIndex, AIID, AItem);
    }
    Integer GetItemCount() override { return TBase::GetItemCount(); }
    HRESULT SetItem(Integer AIndex, IInterface* AItem) override { return TBase::SetItem(AIndex, AItem); }
};

class TZOLComboBox;

// A TZOLComboBox. 51 AutoComplete, 52 ItemIndex, 53 the selected item, 54 Text, 55 Mode.
class TOVIXUIComboBoxControl final : public TOVIXUIComboBoxOf<TOVIXUIBaseComboBoxControl, IOVIXUIComboBox>
{
    RTL_CLASS(TOVIXUIComboBoxControl, TOVIXUIBaseComboBoxControl)
public:
    using TOVIXUIComboBoxOf::TOVIXUIComboBoxOf;

    [[nodiscard]] TZOLComboBox* ComboBox();

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void DoAdd(const UnicodeString& AText, Integer AData) override;
    void DoClear() override;
    void DoDelete(Integer AIndex) override;
    void DoSetText(Integer AIndex, const UnicodeString& AText) override;
    IZOLUpdateLock* ItemsLock() override;
    bool TextChangeNotifies() override;
    bool SelectNotifies() override;
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
};

class TZOLBasicImageComboBox;

// The combo boxes whose items are a collection of image items (texts with an image index).
class TOVIXUIItemsComboBoxControl : public TOVIXUIBaseComboBoxControl
{
    RTL_CLASS(TOVIXUIItemsComboBoxControl, TOVIXUIBaseComboBoxControl)
public:
    using TOVIXUIBaseComboBoxControl::TOVIXUIBaseComboBoxControl;

    [[nodiscard]] TZOLBasicImageComboBox* ImageComboBox();

protected:
    void DoClear() override;
    void DoDelete(Integer AIndex) override;
    void DoSetText(Integer AIndex, const UnicodeString& AText) override;
    IZOLUpdateLock* ItemsLock() override;
    // Runs ACall with the item at AIndex; E_UNEXPECTED outside the items.
    template <class TCall> HRESULT OnItem(Integer AIndex, TCall&& ACall);
};

// A TZOLCheckComboBox. 51 Text; an item added with non-zero data is checked.
class TOVIXUICheckComboBoxControl final
    : public TOVIXUIComboBoxOf<TOVIXUIItemsComboBoxControl, IOVIXUICheckComboBox>
{
    RTL_CLASS(TOVIXUICheckComboBoxControl, TOVIXUIItemsComboBoxControl)
public:
    using TOVIXUIComboBoxOf::TOVIXUIComboBoxOf;

    // IOVIXUICheckComboBox; 0 when the item cannot be read.
    Integer GetChecked(Integer AIndex) override;
    HRESULT SetChecked(Integer AIndex, Integer AValue) override;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void DoAdd(const UnicodeString& AText, Integer AData) override;
};

// A TZOLImageComboBox. 51 Images, 52 ItemIndex; an item's data is its image index.
class TOVIXUIImageComboBoxControl final
    : public TOVIXUIComboBoxOf<TOVIXUIItemsComboBoxControl, IOVIXUIImageComboBox>
{
    RTL_CLASS(TOVIXUIImageComboBoxControl, TOVIXUIItemsComboBoxControl)
public:
    using TOVIXUIComboBoxOf::TOVIXUIComboBoxOf;

    // IOVIXUIImageComboBox; -1 when the item cannot be read.
    Integer GetImageIndex(Integer AIndex) override;
    HRESULT SetImageIndex(Integer AIndex, Integer AValue) override;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void DoAdd(const UnicodeString& AText, Integer AData) override;
};

// ---- The memo ----

class TOVIXUIMemo;

// The most a memo loads from a file or a stream.
inline constexpr Int64 OVIXUIMaxMemoLoadSize = Int64(64) << 20;

// A TOVIXUIMemo. 41 the caret (line in the high 32 bits, column in the low 32 bits). The lines are the
// memo's rows. A load takes at most OVIXUIMaxMemoLoadSize bytes (E_UNEXPECTED above); a file is saved
// through a temporary file beside it, so that a failed save leaves the old file as it was.
class TOVIXUIMemoControl final : public TOVIXUIWinControlOf<TOVIXUIBaseEditControl, IOVIXUIMemo>
{
    RTL_CLASS(TOVIXUIMemoControl, TOVIXUIBaseEditControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

    [[nodiscard]] TOVIXUIMemo* Memo();

    // IOVIXUIBaseEdit
    HRESULT CopyToClipboard() override { return ExecuteCommand(0); }
    HRESULT CutToClipboard() override { return ExecuteCommand(1); }
    HRESULT PasteFromClipboard() override { return ExecuteCommand(2); }
    HRESULT SelectAll() override { return ExecuteCommand(4); }
    HRESULT SelectNone() override { return ClearSelection(); }
    HRESULT AddLine(IOVIXString* AText) override;
    HRESULT Clear() override;
    HRESULT DeleteLine(Integer AIndex) override;
    HRESULT InsertLine(Integer AIndex, IOVIXString* AText) override;
    HRESULT GetLine(Integer AIndex, IOVIXString** AText) override;
    Integer GetLineCount() override;
    HRESULT SetLine(Integer AIndex, IOVIXString* AText) override;
    HRESULT LoadFromFile(IOVIXString* AFileName) override;
    HRESULT LoadFromStream(IOVIXStream* AStream) override;
    HRESULT SaveToFile(IOVIXString* AFileName) override;
    HRESULT SaveToStream(IOVIXStream* AStream) override;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    TNotifyEvent* ChangeEventSource() override;
    void DoSelectNone() override;
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;

private:
    // RunChecked with ABody given the memo's lines.
    template <class TBody> HRESULT OnMemo(TBody&& ABody);
    // The text of a plug-in string argument, then ABody with it.
    template <class TBody> HRESULT WithText(IOVIXString* AText, TBody&& ABody);
};
