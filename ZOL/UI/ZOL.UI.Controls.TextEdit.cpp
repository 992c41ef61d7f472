#include "ZOL.UI.Controls.TextEdit.h"

#include "ZOL.MUI.h"

#include "RTL.Consts.h"
#include "RTL.Conversions.h"
#include "RTL.FormatSettings.h"
#include "RTL.Properties.h"

#include <cmath>

RTL_PUBLISH(TZOLCustomTextEdit)
{
    using C = TZOLCustomTextEdit;
    P.Property(u"Color", &C::Color, &C::SetColor).Default(clWindow);
    P.Property(u"OnChange", &C::OnChange, &C::OnChange);
}

RTL_PUBLISH(TZOLEdit)
{
    using C = TZOLEdit;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(true);
    P.Property(u"NumbersOnly", &C::NumbersOnly, &C::SetNumbersOnly).Default(TZOLEditNumberOptions());
    P.Property(u"MaxLength", &C::MaxLength, &C::SetMaxLength).Default(0);
    P.Property(u"PasswordChar", &C::PasswordChar, &C::SetPasswordChar).Default(false);
    P.Property(u"ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(false);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"Text", &C::Text, &C::SetText);
    P.Property(u"TextHint", &C::TextHint, &C::SetTextHint);
}

// ---- TZOLCustomTextEdit ----

TZOLCustomTextEdit::TZOLCustomTextEdit(TComponent* AOwner) : TZOLCustomTextEdit(AOwner, TParts(), nullptr) {}

TZOLCustomTextEdit::TZOLCustomTextEdit(const TZOLInplaceInfo& AParams)
    : TZOLCustomTextEdit(AParams.Parent, TParts(), &AParams)
{}

TZOLCustomTextEdit::TZOLCustomTextEdit(TComponent* AOwner, const TParts& AParts,
                                       const TZOLInplaceInfo* AInplace)
    : TImplements(AOwner, AParts, AInplace)
{
    SetColor(clWindow);
    Editor()->OnValidate = TZOLEditValidateEvent(this, &TZOLCustomTextEdit::ValidateInput);
}

void TZOLCustomTextEdit::SetText(const UnicodeString& Value)
{
    if (Value == Text()) return;
    Variant Converted;
    if (!TryTextToValue(Value, Converted))
        throw EConvertError(
            FNumbersOnly.Contains(TZOLEditNumberOption::Decimals) ? SInvalidFloat : SInvalidInteger, {Value});
    SetTextCore(ValueToText(Converted));
}

void TZOLCustomTextEdit::SetValue(const Variant& Value)
{
    SetText(ValueToText(Value));
}

void TZOLCustomTextEdit::SetNumbersOnly(TZOLEditNumberOptions Value)
{
    if (!Value.Contains(TZOLEditNumberOption::Digits)) Value = {};
    if (FNumbersOnly == Value) return;
    FNumbersOnly = Value;
    // A text that is no number of the new kind stays as it is.
    if (Variant Converted; TryTextToValue(Text(), Converted)) SetTextCore(ValueToText(Converted));
}

void TZOLCustomTextEdit::SetLegacyInputMask(const UnicodeString& AIdent)
{
    using O = TZOLEditNumberOption;
    if (AIdent == u"eimInteger")
        SetNumbersOnly({O::Digits, O::Signs, O::Zeros});
    else if (AIdent == u"eimFloat")
        SetNumbersOnly({O::Digits, O::Decimals, O::Signs, O::Zeros});
    else
        SetNumbersOnly({});
}

bool TZOLCustomTextEdit::TryTextToValue(const UnicodeString& AText, Variant& AValue)
{
    if (FNumbersOnly.IsEmpty() || AText.empty()) {
        // An empty numbers-only edit holds no number.
        AValue = FNumbersOnly.IsEmpty() ? Variant(AText) : Null();
        return true;
    }
    double Number = 0;
    if (FNumbersOnly.Contains(TZOLEditNumberOption::Decimals)) {
        if (!TryStrToFloat(AText, Number, FormatSettings()) &&
            !TryStrToFloat(AText, Number, TFormatSettings::Invariant()))
            return false;
        AValue = Number;
    } else {
        Integer Whole = 0;
        if (!TryStrToInt(AText, Whole)) return false;
        Number = Whole;
        AValue = Whole;
    }
    if (Number < 0 && !FNumbersOnly.Contains(TZOLEditNumberOption::Signs)) return false;
    return std::fabs(Number) > 1e-12 || FNumbersOnly.Contains(TZOLEditNumberOption::Zeros);
}

Variant TZOLCustomTextEdit::TextToValue(const UnicodeString& AText)
{
    Variant Result;
    return TryTextToValue(AText, Result) ? Result : Null();
}

void TZOLCustomTextEdit::ValidateInput(UnicodeString& AText, const UnicodeString& Before,
                                       const UnicodeString& After, bool& Accept)
{
    if (FNumbersOnly.IsEmpty()) return;
    if (const Char Separator = FormatSettings().DecimalSeparator;
        FNumbersOnly.Contains(TZOLEditNumberOption::Decimals) && Separator != u'.')
        for (Char& C : AText)
            if (C == u'.') C = Separator;
    const UnicodeString Candidate = Before + AText + After;
    Variant Converted;
    Accept = TryTextToValue(Candidate, Converted) ||
             (FNumbersOnly.Contains(TZOLEditNumberOption::Signs) && (Candidate == u"-" || Candidate == u"+"));
}

void TZOLCustomTextEdit::SetFocus()
{
    TZOLCustomEdit::SetFocus();
    Execute(TZOLEditAction::eaSelectAll);
}

void TZOLCustomTextEdit::Localize(const UnicodeString& ASection)
{
    SetTextHint(LangGet(ASection, u"th", TextHint()));
}

void TZOLCustomTextEdit::DefineProperties(TFiler* Filer)
{
    TZOLCustomEdit::DefineProperties(Filer);
    Filer->DefineProperty(u"InputMask", TReaderProc(this, &TZOLCustomTextEdit::ReadInputMask), nullptr,
                          false);
}

void TZOLCustomTextEdit::Loaded()
{
    TZOLCustomEdit::Loaded();
    if (!Text().empty()) Perform(CM_CHANGED, 0, LPARAM(this));
}
