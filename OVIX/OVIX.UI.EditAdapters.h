#pragma once

// The adapters of the edits that plug-ins create through the GUI service: the text edit and the numeric
// edit with their buttons, the edit commands and the buttons' own adapters. The unit registers them with
// the service by their interface ids and the edit buttons with the core adapters map.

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
    HRESULT SelectNone() override;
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
