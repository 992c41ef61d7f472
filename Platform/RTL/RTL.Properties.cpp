/*
 * Moves published property values between objects and text or variants. The entry points that take
 * a name first resolve it to a record; the record's type kind then picks the conversion and the
 * accessor family: ordinal, float, string, object or variant. Ordinals of every width travel as
 * Int64, so the type record is needed to tell signed from unsigned and to find names. Conversion
 * runs before the record's setter, so a value that fails to convert leaves the property untouched.
 * Overloads without settings pass on FormatSettings().
 */
#include "RTL.Properties.h"

#include "RTL.Conversions.h"
#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"
#include "RTL.Strings.h"

// The %s is filled with the property's name, not with the name of its type.
inline constexpr const char16_t* SInvalidPropertyType = u"Invalid property type: %s";
inline constexpr const char16_t* SReadOnlyProperty = u"Property %s is read-only";

// ---- TPropInfo ----

TPropInfo::TPropInfo(UnicodeStringView AName, const TTypeInfo* (*AGetType)(), TClass ADeclaringClass,
                     bool AWritable)
    : FName(AName), FGetType(AGetType), FDeclaringClass(ADeclaringClass), FWritable(AWritable)
{}

// Attributes are tested in the order they were declared, so the first match wins. The record keeps
// ownership of the result.
const TCustomAttribute* TPropInfo::FindAttribute(TClass AttributeClass) const noexcept
{
    for (const std::unique_ptr<TCustomAttribute>& Attribute : FAttributes)
        if (Attribute->InheritsFrom(AttributeClass)) return Attribute.get();
    return nullptr;
}

void TPropInfo::RaiseInvalidType() const
{
    throw EPropertyError(SInvalidPropertyType, {FName});
}

// Reached from TPropInfoOf::Set when the setter is nullptr, thus after conversion: bad text for a
// read-only property raises the conversion error, not this one.
void TPropInfo::RaiseReadOnly() const
{
    throw EPropReadOnly(SReadOnlyProperty, {FName});
}

// This and the accessors below are the fallbacks for a kind family the property lacks.
// TTypedPropInfo overrides them all and makes the same choice at compile time. They need no return
// statement because RaiseInvalidType is [[noreturn]].
Int64 TPropInfo::GetOrd(TObject*) const
{
    RaiseInvalidType();
}

void TPropInfo::SetOrd(TObject*, Int64) const
{
    RaiseInvalidType();
}

double TPropInfo::GetFloat(TObject*) const
{
    RaiseInvalidType();
}

void TPropInfo::SetFloat(TObject*, double) const
{
    RaiseInvalidType();
}

UnicodeString TPropInfo::GetStr(TObject*) const
{
    RaiseInvalidType();
}

void TPropInfo::AssignStr(TObject*, UnicodeString&) const
{
    RaiseInvalidType();
}

void TPropInfo::SetStr(TObject*, const UnicodeString&) const
{
    RaiseInvalidType();
}

TObject* TPropInfo::GetObject(TObject*) const
{
    RaiseInvalidType();
}

void TPropInfo::SetObject(TObject*, TObject*) const
{
    RaiseInvalidType();
}

TMethod TPropInfo::GetMethod(TObject*) const
{
    RaiseInvalidType();
}

void TPropInfo::SetMethod(TObject*, const TMethod&) const
{
    RaiseInvalidType();
}

TInterfacePtr<IInterface> TPropInfo::GetInterface(TObject*) const
{
    RaiseInvalidType();
}

void TPropInfo::SetInterface(TObject*, const TInterfacePtr<IInterface>&) const
{
    RaiseInvalidType();
}

Variant TPropInfo::GetVariant(TObject*) const
{
    RaiseInvalidType();
}

void TPropInfo::SetVariant(TObject*, const Variant&) const
{
    RaiseInvalidType();
}

// ---- Text and variants ----

namespace RTLDetail {

// Works from the type and the ordinal alone, so DefaultText can use it without an instance.
UnicodeString OrdToText(const TTypeInfo* Type, Int64 Value)
{
    switch (Type->Kind) {
    case TTypeKind::tkEnumeration:
        return GetEnumName(Type, Value);
    case TTypeKind::tkSet:
        return SetToString(Type, UInt64(Value));
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        return UnicodeString(1, Char(Value));
    case TTypeKind::tkInt64:
        // A minimum of 0 marks the unsigned 64-bit type. Its upper half arrives as negative Int64
        // values: -1 must print as 18446744073709551615.
        return Type->MinValue == 0 ? UIntToStr(UInt64(Value)) : IntToStr(Value);
    default:
        // Narrower unsigned integers need no such care, since Int64 holds them as positive
        // numbers.
        return IntToStr(Value);
    }
}

UnicodeString FloatToText(double Value)
{
    return FloatToStr(Value, FormatSettings());
}

Variant OrdToVariant(const TTypeInfo* Type, Int64 Value, bool PreferStrings)
{
    switch (Type->Kind) {
    case TTypeKind::tkInteger:
        switch (Type->OrdType) {
        case TOrdType::otSByte:
            // The casts choose the variant's own type; a plain Int64 would lose the property's
            // width and sign.
            return Variant(static_cast<signed char>(Value));
        case TOrdType::otUByte:
            return Variant(static_cast<unsigned char>(Value));
        case TOrdType::otSWord:
            return Variant(static_cast<short>(Value));
        case TOrdType::otUWord:
            return Variant(static_cast<unsigned short>(Value));
        case TOrdType::otULong:
            return Variant(static_cast<unsigned>(Value));
        default:
            return Variant(static_cast<int>(Value));
        }
    case TTypeKind::tkInt64:
        return Type->MinValue == 0 ? Variant(UInt64(Value)) : Variant(Value);
    case TTypeKind::tkEnumeration:
        // bool shares its kind with the enumerations, so it is recognised by its type record. The
        // test comes before PreferStrings, which therefore never turns a Boolean into text.
        if (Type == TypeInfo<bool>()) return Variant(Value != 0);
        [[fallthrough]];
    case TTypeKind::tkSet:
        if (PreferStrings) return Variant(OrdToText(Type, Value));
        return Variant(Value);
    default: // characters
        return Variant(OrdToText(Type, Value));
    }
}

Variant FloatToVariant(const TTypeInfo* Type, double Value)
{
    // A date is stored as a plain double; only the type record, which TypeAs can replace, tells
    // the two apart.
    if (IsDateTimeType(Type)) return VarFromDateTime(Value);
    // Keeps a Single as a Single. Widened to double, 0.1 would become about 0.10000000149.
    if (Type->FloatType == TFloatType::ftSingle) return Variant(float(Value));
    return Variant(Value);
}

} // namespace RTLDetail

namespace {

// The member of the same name is protected, so the free functions here need their own.
[[noreturn]] void RaiseInvalidType(const TPropInfo* Prop)
{
    throw EPropertyError(SInvalidPropertyType, {Prop->Name()});
}

// Both bounds are allowed. FromOrd only casts, so without this check 256 would reach an unsigned
// 8-bit property as 0.
Int64 CheckRange(const TTypeInfo* Type, Int64 Value)
{
    if (Value < Type->MinValue || Value > Type->MaxValue) throw EPropertyConvertError(SInvalidPropertyValue);
    return Value;
}

Int64 TextToOrd(const TTypeInfo* Type, UnicodeStringView Text)
{
    switch (Type->Kind) {
    case TTypeKind::tkEnumeration: {
        // Blanks around an enumeration name are ignored, but the error quotes the text as given.
        const Integer Value = GetEnumValue(Type, TrimView(Text));
        if (Value < 0) throw EPropertyConvertError(SInvalidPropertyElement, {Text});
        return Value;
    }
    case TTypeKind::tkSet:
        return Int64(StringToSet(Type, Text));
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        // The size test must come first, as it protects Text[0] from empty text. Nothing is
        // trimmed, so a single space is a valid character, while one that takes two UTF-16 units
        // is refused.
        if (Text.size() != 1 || Text[0] > Type->MaxValue) throw EPropertyConvertError(SInvalidPropertyValue);
        return Text[0];
    case TTypeKind::tkInt64:
        if (Type->MinValue == 0) {
            UInt64 Value = 0;
            if (!TryStrToUInt64(Text, Value)) throw EConvertError(SInvalidInteger, {Text});
            // The bits are kept, not the number: 18446744073709551615 becomes -1, which OrdToText
            // and FromOrd turn back.
            return Int64(Value);
        }
        return StrToInt64(Text);
    default:
        return CheckRange(Type, StrToInt64(Text));
    }
}

bool IsOrdinalKind(TTypeKind Kind)
{
    return TTypeKinds{TTypeKind::tkInteger,     TTypeKind::tkChar, TTypeKind::tkWChar,
                      TTypeKind::tkEnumeration, TTypeKind::tkSet,  TTypeKind::tkInt64}
        .Contains(Kind);
}

// Turns the null that GetPropInfo gives for an unknown name into an exception. Instance must not
// be null, since its class is asked for first.
const TPropInfo* PropInfoOrRaise(TObject* Instance, UnicodeStringView PropName)
{
    const TPropInfo* Prop = GetPropInfo(Instance, PropName);
    if (!Prop) throw EPropertyError(SUnknownProperty, {PropName});
    return Prop;
}

} // namespace

const TPropInfo* GetPropInfo(TClass AClass, UnicodeStringView PropName)
{
    return AClass->FindProperty(PropName);
}

// Searches the instance's run-time class, so properties published by a descendant are found
// through a base pointer too.
const TPropInfo* GetPropInfo(const TObject* Instance, UnicodeStringView PropName)
{
    return GetPropInfo(Instance->ClassType(), PropName);
}

UnicodeString GetPropText(TObject* Instance, const TPropInfo* Prop)
{
    return GetPropText(Instance, Prop, FormatSettings());
}

UnicodeString GetPropText(TObject* Instance, const TPropInfo* Prop, const TFormatSettings& Settings)
{
    const TTypeInfo* Type = Prop->PropType();
    if (IsOrdinalKind(Type->Kind)) return RTLDetail::OrdToText(Type, Prop->GetOrd(Instance));
    if (Type->Kind == TTypeKind::tkFloat) return FloatToStr(Prop->GetFloat(Instance), Settings);
    if (Type->Kind == TTypeKind::tkVariant) return VarToStr(Prop->GetVariant(Instance), Settings);
    // Strings end here, and so do objects, methods and interfaces, for which GetStr itself raises
    // the invalid type error.
    return Prop->GetStr(Instance);
}

void SetPropText(TObject* Instance, const TPropInfo* Prop, UnicodeStringView Text)
{
    SetPropText(Instance, Prop, Text, FormatSettings());
}

// Settings matter only to the float branch. A Variant property receives the text as a string, with
// no attempt to read a number from it.
void SetPropText(TObject* Instance, const TPropInfo* Prop, UnicodeStringView Text,
                 const TFormatSettings& Settings)
{
    const TTypeInfo* Type = Prop->PropType();
    if (IsOrdinalKind(Type->Kind))
        Prop->SetOrd(Instance, TextToOrd(Type, Text));
    else if (Type->Kind == TTypeKind::tkFloat)
        Prop->SetFloat(Instance, StrToFloat(Text, Settings));
    else if (Type->Kind == TTypeKind::tkVariant)
        Prop->SetVariant(Instance, Variant(Text));
    else
        Prop->SetStr(Instance, UnicodeString(Text));
}

UnicodeString GetPropText(TObject* Instance, UnicodeStringView PropName)
{
    return GetPropText(Instance, PropInfoOrRaise(Instance, PropName));
}

UnicodeString GetPropText(TObject* Instance, UnicodeStringView PropName, const TFormatSettings& Settings)
{
    return GetPropText(Instance, PropInfoOrRaise(Instance, PropName), Settings);
}

void SetPropText(TObject* Instance, UnicodeStringView PropName, UnicodeStringView Text)
{
    SetPropText(Instance, PropInfoOrRaise(Instance, PropName), Text);
}

void SetPropText(TObject* Instance, UnicodeStringView PropName, UnicodeStringView Text,
                 const TFormatSettings& Settings)
{
    SetPropText(Instance, PropInfoOrRaise(Instance, PropName), Text, Settings);
}

Variant GetPropValue(TObject* Instance, const TPropInfo* Prop, bool PreferStrings)
{
    const TTypeInfo* Type = Prop->PropType();
    // Classes are readable here although GetPropText refuses them; methods and interfaces fall to
    // the default and raise.
    switch (Type->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        return RTLDetail::OrdToVariant(Type, Prop->GetOrd(Instance), PreferStrings);
    case TTypeKind::tkUString:
        return Variant(Prop->GetStr(Instance));
    case TTypeKind::tkFloat:
        return RTLDetail::FloatToVariant(Type, Prop->GetFloat(Instance));
    case TTypeKind::tkVariant:
        return Prop->GetVariant(Instance);
    case TTypeKind::tkClass:
        return VarFromObject(Prop->GetObject(Instance));
    default:
        RaiseInvalidType(Prop);
    }
}

void SetPropValue(TObject* Instance, const TPropInfo* Prop, const Variant& Value)
{
    SetPropValue(Instance, Prop, Value, FormatSettings());
}

void SetPropValue(TObject* Instance, const TPropInfo* Prop, const Variant& Value,
                  const TFormatSettings& Settings)
{
    const TTypeInfo* Type = Prop->PropType();
    // Variant and object properties are handled before the string test, so a Variant property
    // takes the value as it is and an object property never goes through text.
    if (Type->Kind == TTypeKind::tkVariant) {
        Prop->SetVariant(Instance, Value);
        return;
    }
    if (Type->Kind == TTypeKind::tkClass) {
        Prop->SetObject(Instance, VarToObject(Value));
        return;
    }
    // From here on a string is parsed as SetPropText would, so an enumeration or set can be given
    // by name. The switch below sees only values that are not strings.
    if (VarIsStr(Value)) {
        SetPropText(Instance, Prop, Value.AsString(), Settings);
        return;
    }
    switch (Type->Kind) {
    case TTypeKind::tkEnumeration:
        // A Boolean takes the variant's truth value as 1 or 0 and skips the numeric range check
        // used for other enumerations.
        if (Type == TypeInfo<bool>()) {
            Prop->SetOrd(Instance, Value.AsBoolean() ? 1 : 0);
            return;
        }
        [[fallthrough]];
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        Prop->SetOrd(Instance, CheckRange(Type, Value.AsInt64()));
        return;
    case TTypeKind::tkInt64:
        // Reading the unsigned type with AsUInt64 keeps values above 9223372036854775807, which
        // then travel as negative Int64 bits.
        Prop->SetOrd(Instance, Type->MinValue == 0 ? Int64(Value.AsUInt64()) : Value.AsInt64());
        return;
    case TTypeKind::tkSet:
        Prop->SetOrd(Instance, Value.AsInt64());
        return;
    case TTypeKind::tkFloat:
        Prop->SetFloat(Instance, Value.AsDouble());
        return;
    case TTypeKind::tkUString:
        // Null does not convert to text, as AsString says.
        Prop->SetStr(Instance, VarIsNull(Value) ? Value.AsString() : VarToStr(Value, Settings));
        return;
    default:
        RaiseInvalidType(Prop);
    }
}

Variant GetPropValue(TObject* Instance, UnicodeStringView PropName, bool PreferStrings)
{
    return GetPropValue(Instance, PropInfoOrRaise(Instance, PropName), PreferStrings);
}

// Converts with FormatSettings(). To use other settings, get the record from GetPropInfo and call
// the overload that takes them.
void SetPropValue(TObject* Instance, UnicodeStringView PropName, const Variant& Value)
{
    SetPropValue(Instance, PropInfoOrRaise(Instance, PropName), Value);
}
