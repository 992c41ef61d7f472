#pragma once

// The text edit that forms and dialogs place: the edit base with buttons at its right end, a numbers-only
// mode and a value view of the text, a password mode, read-only, a localized text hint and button
// captions, and the in-place editor interface.

#include "ZOL.UI.Controls.Edit.h"

#include "RTL.Filer.h"
#include "RTL.Variants.h"

// Digits: a whole number; Decimals: also a fraction; Signs: negative numbers too; Zeros: zero too. A set
// without Digits is empty: free text.
RTL_ENUM(TZOLEditNumberOption, Digits, Decimals, Signs, Zeros);
using TZOLEditNumberOptions = TSet<TZOLEditNumberOption>;

struct IZOLTextEdit : public IZOLEditActions
{
    RTL_INTERFACE(IZOLTextEdit, IZOLEditActions, "{254D369B-2B0F-4D04-AD4F-136F5B93F338}")
    [[nodiscard]] virtual Integer GetSelLength() = 0;
    [[nodiscard]] virtual Integer GetSelStart() = 0;
    [[nodiscard]] virtual UnicodeString GetSelText() = 0;
    [[nodiscard]] virtual UnicodeString GetText() = 0;
    virtual void SetSelLength(Integer Value) = 0;
    virtual void SetSelStart(Integer Value) = 0;
    virtual void SetSelText(const UnicodeString& Value) = 0;
    virtual void SetText(const UnicodeString& Value) = 0;
};

class TZOLCustomTextEdit;

inline constexpr const char16_t* SZOLEditButtonPlacement = u"TZOLEditButton cannot be placed on ";

// A button inside an edit. While it belongs to an edit's Buttons its engine is one of the edit's parts.
class TZOLEditButton : public TZOLCollectionItem
{
    RTL_CLASS(TZOLEditButton, TZOLCollectionItem)
public:
    // EInvalidArgument for a collection other than an edit's Buttons.
    explicit TZOLEditButton(TCollection* ACollection);

    // Shown only while ImageIndex is negative.
    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    [[nodiscard]] const UnicodeString& Hint() const { return FHint; }
    void SetHint(const UnicodeString& Value) { FHint = Value; }
    // In the edit's ButtonsImages.
    [[nodiscard]] Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Pixels at 96 DPI; below 1 the button is as wide as it is high.
    [[nodiscard]] Integer Width() const { return FWidth; }
    void SetWidth(Integer Value);
    [[nodiscard]] Integer GetIndex() const { return Index(); }
    // Nil while the button belongs to no edit.
    [[nodiscard]] TZOLButtonSubClass* Engine() const { return FEngine; }

    // Caption, Hint, ImageIndex, Visible and Width.
    void Assign(TPersistent* Source) override;

    // Fired with the button as sender.
    TNotifyEvent OnClick;

private:
    friend class TZOLCustomTextEdit;

    // The engine shows what the button holds.
    void UpdateEngine();
    void EngineClick(TObject*)
    {
        if (OnClick) OnClick(this);
    }

    UnicodeString FCaption;
    bool FEnabled = true;
    UnicodeString FHint;
    TZOLButtonSubClass* FEngine = nullptr;
    Integer FImageIndex = -1;
    bool FVisible = true;
    Integer FWidth = 0;
};

class TZOLEditButtons : public TCollection
{
    RTL_CLASS(TZOLEditButtons, TCollection)
public:
    explicit TZOLEditButtons(TZOLCustomTextEdit* AOwner);

    [[nodiscard]] TPersistent* GetOwner() override;
    [[nodiscard]] TZOLCustomTextEdit* Edit() const { return FOwner; }
    TZOLEditButton* Add(const UnicodeString& ACaption);
    [[nodiscard]] TZOLEditButton* Items(Integer Index) const
    {
        return static_cast<TZOLEditButton*>(TCollection::Items(Index));
    }
    // The last button whose engine holds P.
    bool HitTest(TPoint P, TZOLEditButton*& AButton) const;

protected:
    void Update(TCollectionItem* Item) override;
    // Buttons join the edit as engines and leave it.
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
    TZOLCustomTextEdit* FOwner;
};

// The masking character of PasswordChar: a black circle.
inline constexpr Char zoPasswordChar = u'\u25CF';

class TZOLCustomTextEdit : public TImplements<TZOLCustomEdit, IZOLTextEdit, IZOLInplaceControl>
{
    RTL_CLASS(TZOLCustomTextEdit, TZOLCustomEdit)
public:
    explicit TZOLCustomTextEdit(TComponent* AOwner);
    explicit TZOLCustomTextEdit(const TZOLInplaceInfo& AParams);
    ~TZOLCustomTextEdit() override;

    // Buttons
    [[nodiscard]] TZOLEditButtons* Buttons() const { return FButtons; }
    void SetButtons(TZOLEditButtons* Value) { FButtons->Assign(Value); }
    // Not owned; dropped when it is freed.
    [[nodiscard]] TCustomImageList* ButtonsImages() const { return FButtonsImages; }
    void SetButtonsImages(TCustomImageList* Value);

    // Text and value
    [[nodiscard]] const UnicodeString& Text() const { return Editor()->Text(); }
    // Through the value view: a numbers-only edit shows the number as it writes it ("007" becomes "7");
    // EConvertError for a text that is no number of the kind allowed (the text stays as it was).
    void SetText(const UnicodeString& Value) override;
    // The text as a string, or as a number of the kind NumbersOnly allows; Null for a text that is none.
    [[nodiscard]] Variant Value() { return TextToValue(Text()); }
    void SetValue(const Variant& Value);
    [[nodiscard]] TZOLEditNumberOptions NumbersOnly() const { return FNumbersOnly; }
    void SetNumbersOnly(TZOLEditNumberOptions Value);

    // The editor's settings
    [[nodiscard]] Integer MaxLength() const { return Editor()->MaxLength(); }
    void SetMaxLength(Integer Value) { Editor()->SetMaxLength(Value); }
    [[nodiscard]] bool PasswordChar() const { return Editor()->PasswordChar() != 0; }
    void SetPasswordChar(bool Value) { Editor()->SetPasswordChar(Value ? zoPasswordChar : Char(0)); }
    [[nodiscard]] bool ReadOnly() const { return Editor()->GetOption(TZOLEditSubClass::eoReadOnly); }
    void SetReadOnly(bool Value) { Editor()->SetOption(TZOLEditSubClass::eoReadOnly, Value); }
    [[nodiscard]] const UnicodeString& TextHint() const { return Editor()->TextHint(); }
    void SetTextHint(const UnicodeString& Value) { Editor()->SetTextHint(Value); }
    void Select(Integer AStart, Integer ALength, bool ACaretAtEnd)
    {
        Editor()->SetSelection(AStart, ALength, ACaretAtEnd);
    }
    // Read from older streams only: "eimInteger" and "eimFloat".
    void SetLegacyInputMask(const UnicodeString& AIdent);

    // IZOLTextEdit
    [[nodiscard]] bool CanExecute(TZOLEditAction Action) override
    {
        return TZOLCustomEdit::CanExecute(Action);
    }
    void Execute(TZOLEditAction Action) override { TZOLCustomEdit::Execute(Action); }
    [[nodiscard]] Integer GetSelLength() override { return Editor()->SelLength(); }
    [[nodiscard]] Integer GetSelStart() override { return Editor()->SelStart(); }
    [[nodiscard]] UnicodeString GetSelText() override { return Editor()->GetSelText(); }
    [[nodiscard]] UnicodeString GetText() override { return Text(); }
    void SetSelLength(Integer Value) override { Editor()->SetSelLength(Value); }
    void SetSelStart(Integer Value) override { Editor()->SetSelStart(Value); }
    void SetSelText(const UnicodeString& Value) override { Editor()->SetSelText(Value); }

    // IZOLInplaceControl
    [[nodiscard]] UnicodeString GetValueAsText() override { return VarToStr(Value()); }
    [[nodiscard]] bool IsFocused() override { return Focused(); }
    // Focuses the edit and selects all of it.
    void SetFocus() override;
    void SetValueAsText(const UnicodeString& Value) override { SetValue(Value); }

    // The text hint from key "th" of ASection; the button captions from keys "b[0]", "b[1]"... of the
    // edit's sub-section.
    void Localize(const UnicodeString& ASection) override;
    using TZOLCustomEdit::Localize;
    // The hand over an enabled button.
    [[nodiscard]] TCursor GetCursor(TPoint P) override;

    // The buttons take the images and the edit lays itself out again.
    virtual void ButtonsChanged(TObject* Sender);

protected:
    TZOLCustomTextEdit(TComponent* AOwner, const TParts& AParts, const TZOLInplaceInfo* AInplace);

    // The editor's veto: in a numbers-only edit only edits that leave a number (or a lone sign) pass.
    virtual void ValidateInput(UnicodeString& AText, const UnicodeString& Before, const UnicodeString& After,
                               bool& Accept);
    // Whether the text reads as a number of the kind NumbersOnly allows (always, for free text).
    [[nodiscard]] virtual bool TryTextToValue(const UnicodeString& AText, Variant& AValue);
    [[nodiscard]] Variant TextToValue(const UnicodeString& AText);
    [[nodiscard]] virtual UnicodeString ValueToText(const Variant& AValue) { return VarToStr(AValue); }
    virtual void SetTextCore(const UnicodeString& AText) { Editor()->SetText(AText); }

    // Right to left from the last button, Indent pixels around and between them.
    void CalculateButtons(TRect& R, Integer Indent) override;
    void DefineProperties(TFiler* Filer) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // A button's own hint over the button.
    void CMHintShow(TMessage& Message) override;

private:
    friend class TZOLEditButtons;

    void ReadInputMask(TReader* Reader) { SetLegacyInputMask(Reader->ReadIdent()); }
    void AttachButton(TZOLEditButton* AButton);
    void DetachButton(TZOLEditButton* AButton);

    TZOLEditButtons* FButtons;
    TCustomImageList* FButtonsImages = nullptr;
    TChangeLink* FButtonsImagesLink;
    TZOLEditNumberOptions FNumbersOnly;
};

class TZOLEdit : public TZOLCustomTextEdit
{
    RTL_CLASS(TZOLEdit, TZOLCustomTextEdit)
public:
    using TZOLCustomTextEdit::TZOLCustomTextEdit;
};
