#pragma once

// The text edit that forms and dialogs place: the edit base with a numbers-only mode and a value view of
// the text, a password mode, read-only, a localized text hint, and the in-place editor interface.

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

// The masking character of PasswordChar: a black circle.
inline constexpr Char zoPasswordChar = u'\u25CF';

class TZOLCustomTextEdit : public TImplements<TZOLCustomEdit, IZOLTextEdit, IZOLInplaceControl>
{
    RTL_CLASS(TZOLCustomTextEdit, TZOLCustomEdit)
public:
    explicit TZOLCustomTextEdit(TComponent* AOwner);
    explicit TZOLCustomTextEdit(const TZOLInplaceInfo& AParams);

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

    // The text hint from key "th" of ASection.
    void Localize(const UnicodeString& ASection) override;
    using TZOLCustomEdit::Localize;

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

    void DefineProperties(TFiler* Filer) override;
    void Loaded() override;

private:
    void ReadInputMask(TReader* Reader) { SetLegacyInputMask(Reader->ReadIdent()); }

    TZOLEditNumberOptions FNumbersOnly;
};

class TZOLEdit : public TZOLCustomTextEdit
{
    RTL_CLASS(TZOLEdit, TZOLCustomTextEdit)
public:
    using TZOLCustomTextEdit::TZOLCustomTextEdit;
};
