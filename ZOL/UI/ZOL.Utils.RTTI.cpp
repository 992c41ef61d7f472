#include "ZOL.Utils.RTTI.h"

#include "RTL.Conversions.h"
#include "RTL.DateTime.h"
#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"

#include <cmath>
#include <functional>
#include <tuple>
#include <unordered_map>

namespace {

bool IsPublishedVisible(TMemberVisibilities AVisibility)
{
    return AVisibility.Contains(TMemberVisibility::mvPublished);
}

} // namespace

ERttiError::ERttiError(const TPropInfo* AProp)
    : EPropertyError(u"The %s property has unsupported type (%d)", {AProp->Name(), Integer(AProp->Kind())})
{}

void TRTTI::CheckWritable(const TPropInfo* AProp)
{
    if (!AProp->IsWritable()) throw EPropReadOnly(u"The %s is read only", {AProp->Name()});
}

// ---- Lookup ----

bool TRTTI::GetProperties(TObject* AObj, std::span<const TPropInfo* const>& AList)
{
    return GetProperties(AObj ? AObj->ClassType() : nullptr, AList);
}

bool TRTTI::GetProperties(TClass AClass, std::span<const TPropInfo* const>& AList)
{
    AList = AClass ? AClass->Properties() : std::span<const TPropInfo* const>();
    return !AList.empty();
}

const TPropInfo* TRTTI::FindProperty(TObject* AObj, UnicodeStringView AName, TMemberVisibilities AVisibility)
{
    if (!AObj || !IsPublishedVisible(AVisibility)) return nullptr;
    return AObj->ClassType()->FindProperty(AName);
}

const TPropInfo* TRTTI::GetPropInfoOrRaise(TObject* AObj, UnicodeStringView AName,
                                           TMemberVisibilities AVisibility)
{
    const TPropInfo* Prop = FindProperty(AObj, AName, AVisibility);
    if (!Prop)
        throw EPropertyError(u"Unknown property %s.%s",
                             {AObj ? AObj->ClassName() : UnicodeString(u"nil"), UnicodeString(AName)});
    return Prop;
}

const TPropInfo* TRTTI::FindPropertyByPath(TObject*& AObj, UnicodeStringView APath,
                                           TMemberVisibilities AVisibility)
{
    for (size_t Dot; (Dot = APath.find(u'.')) != UnicodeStringView::npos; APath.remove_prefix(Dot + 1)) {
        const TPropInfo* Prop = GetPropInfoOrRaise(AObj, APath.substr(0, Dot), AVisibility);
        if (Prop->Kind() != TTypeKind::tkClass)
            throw EPropertyError(u"Invalid property type: %s.%s", {AObj->ClassName(), Prop->Name()});
        AObj = Prop->GetObject(AObj);
    }
    return GetPropInfoOrRaise(AObj, APath, AVisibility);
}

TClass TRTTI::GetRttiType(TObject* AObj)
{
    return AObj ? AObj->ClassType() : nullptr;
}

// ---- Reading ----

UnicodeString TRTTI::GetPropValue(TObject* AObj, UnicodeStringView AName)
{
    if (!AObj) return {};
    return GetPropValueAsString(
        AObj, FindProperty(AObj, AName, TMemberVisibilities{TMemberVisibility::mvPublished}));
}

UnicodeString TRTTI::GetPropValueAsString(TObject* AObj, const TPropInfo* AProp)
{
    UnicodeString Text;
    TryGetPropValueAsString(AObj, AProp, Text);
    return Text;
}

bool TRTTI::TryGetPropValueAsString(TObject* AObj, const TPropInfo* AProp, UnicodeString& AText)
{
    AText.clear();
    if (!AProp) return false;
    if (AObj && TryGetPlainText(AObj, AProp, AText)) return true;
    const Variant Value = GetPropValueAsVariant(AObj, AProp, true);
    if (IsDateTimeType(AProp->PropType()))
        AText = DateTimeToStr(VarToDateTime(Value));
    else if (AProp->Kind() == TTypeKind::tkFloat)
        AText = FloatToText(Value.AsDouble());
    else
        AText = VarToStr(Value);
    return true;
}

// The text of the variant GetPropValueAsVariant gives, made without it, for the kinds that are stored most.
bool TRTTI::TryGetPlainText(TObject* AObj, const TPropInfo* AProp, UnicodeString& AText)
{
    const TTypeInfo* Type = AProp->PropType();
    switch (Type->Kind) {
    case TTypeKind::tkInteger: {
        // Narrowed to the type's size, as the variant holds it.
        const Int64 Value = AProp->GetOrd(AObj);
        const auto Narrowed = [&]() -> Int64 {
            if (IsCardinalType(Type)) return Cardinal(Value);
            switch (Type->OrdType) {
            case TOrdType::otSByte:
                return static_cast<signed char>(Value);
            case TOrdType::otUByte:
                return static_cast<unsigned char>(Value);
            case TOrdType::otSWord:
                return static_cast<short>(Value);
            case TOrdType::otUWord:
                return static_cast<unsigned short>(Value);
            case TOrdType::otULong:
                return static_cast<unsigned>(Value);
            default:
                return static_cast<int>(Value);
            }
        };
        AText.assign(TDecimalText(Narrowed()).View());
        return true;
    }
    case TTypeKind::tkInt64: {
        const Int64 Value = AProp->GetOrd(AObj);
        if (Type->MinValue == 0)
            AText.assign(TDecimalText(UInt64(Value)).View());
        else
            AText.assign(TDecimalText(Value).View());
        return true;
    }
    case TTypeKind::tkSet:
        AssignSetText(AText, Type, UInt64(AProp->GetOrd(AObj)));
        return true;
    case TTypeKind::tkEnumeration: {
        const Int64 Value = AProp->GetOrd(AObj);
        if (Type == TypeInfo<bool>())
            AText = Value != 0 ? u"True" : u"False";
        else
            AText = RTLDetail::OrdToText(Type, Value);
        return true;
    }
    case TTypeKind::tkUString:
        AProp->AssignStr(AObj, AText);
        return true;
    case TTypeKind::tkFloat:
        if (IsDateTimeType(Type)) return false;
        if (Type->FloatType == TFloatType::ftSingle)
            AText = FloatToText(double(float(AProp->GetFloat(AObj))));
        else
            AText = FloatToText(AProp->GetFloat(AObj));
        return true;
    default:
        return false;
    }
}

Variant TRTTI::GetPropValueAsVariant(TObject* AObj, const TPropInfo* AProp, bool APreferStrings)
{
    if (!AObj || !AProp) return {};
    if (IsCardinalType(AProp->PropType())) return Variant(Cardinal(AProp->GetOrd(AObj)));
    return ::GetPropValue(AObj, AProp, APreferStrings);
}

// ---- Float text ----

UnicodeString TRTTI::FloatToText(double AValue)
{
    static const TFormatSettings Invariant = TFormatSettings::Invariant();
    return FloatToShortestStr(AValue, Invariant);
}

double TRTTI::TextToFloat(UnicodeStringView AText)
{
    static const TFormatSettings Invariant = TFormatSettings::Invariant();
    return StrToFloat(AText, Invariant);
}

// ---- Writing ----

void TRTTI::SetPropValue(TObject* AObj, UnicodeStringView AName, UnicodeStringView AText)
{
    SetPropValueFromString(
        AObj, FindProperty(AObj, AName, TMemberVisibilities{TMemberVisibility::mvPublished}), AText);
}

void TRTTI::SetPropValueFromString(TObject* AObj, const TPropInfo* AProp, UnicodeStringView AText)
{
    if (!AProp) return;
    CheckWritable(AProp);
    switch (AProp->Kind()) {
    case TTypeKind::tkEnumeration:
        SetEnumPropFromString(AObj, AProp, AText);
        break;
    case TTypeKind::tkFloat:
        AProp->SetFloat(AObj, TextToFloat(AText));
        break;
    case TTypeKind::tkVariant:
    case TTypeKind::tkClass:
        ::SetPropValue(AObj, AProp, Variant(AText));
        break;
    default:
        // What SetPropValue does with a string, without the variant and its copy of the text.
        SetPropText(AObj, AProp, AText);
    }
}

void TRTTI::SetPropValueFromVariant(TObject* AObj, const TPropInfo* AProp, const Variant& AValue)
{
    if (!AProp) return;
    CheckWritable(AProp);
    if (IsBooleanProp(AProp) && VarIsNumeric(AValue) && VarType(AValue) != varBoolean)
        SetBoolProp(AObj, AProp, std::trunc(AValue.AsDouble()) != 0);
    else
        ::SetPropValue(AObj, AProp, AValue);
}

void TRTTI::SetEnumPropFromString(TObject* AObj, const TPropInfo* AProp, UnicodeStringView AText)
{
    const TTypeInfo* Type = AProp->PropType();
    Int64 Value = GetEnumValue(Type, AText);
    if (Value < 0) {
        Integer Number;
        if (!TryStrToInt(AText, Number) || Number < Type->MinValue || Number > Type->MaxValue)
            throw EPropertyConvertError(u"Can't set \"%s\" to \"%s\"", {UnicodeString(AText), AProp->Name()});
        Value = Number;
    }
    AProp->SetOrd(AObj, Value);
}

void TRTTI::SetBoolProp(TObject* AObj, const TPropInfo* AProp, bool AValue)
{
    AProp->SetOrd(AObj, AValue ? 1 : 0);
}

// ---- Objects ----

TObject* TRTTI::GetObjectProp(TObject* AObj, UnicodeStringView AName, TClass AMinClass)
{
    const TPropInfo* Prop = FindProperty(AObj, AName, TMemberVisibilities{TMemberVisibility::mvPublished});
    if (!Prop || Prop->Kind() != TTypeKind::tkClass) return nullptr;
    TObject* Result = Prop->GetObject(AObj);
    if (Result && AMinClass && !Result->InheritsFrom(AMinClass)) return nullptr;
    return Result;
}

TObject* TRTTI::ClassPropertyObject(TObject* AObj, const TPropInfo* AProp, TMemberVisibilities AVisibility)
{
    if (!IsPublishedVisible(AVisibility) || AProp->Kind() != TTypeKind::tkClass) return nullptr;
    TObject* Value = AProp->GetObject(AObj);
    return dynamic_cast<TComponent*>(Value) ? nullptr : Value;
}

// ---- Types ----

bool TRTTI::IsBooleanProp(const TPropInfo* AProp)
{
    return AProp->PropType() == TypeInfo<bool>();
}

bool TRTTI::IsPropType(const TPropInfo* AProp, const TTypeInfo* ATypeInfo)
{
    return AProp->PropType() == ATypeInfo;
}

bool TRTTI::IsCardinalType(const TTypeInfo* ATypeInfo)
{
    // Read as signed 32-bit values, the unsigned range's bounds 0 and 0xFFFFFFFF become 0 and -1.
    return ATypeInfo->Kind == TTypeKind::tkInteger &&
           Integer(Cardinal(ATypeInfo->MinValue)) > Integer(Cardinal(ATypeInfo->MaxValue));
}

bool TRTTI::IsPropertyStored(TObject* AObj, const TPropInfo* AProp)
{
    if (AProp->Kind() == TTypeKind::tkMethod || !AProp->IsStored(AObj)) return false;
    return !AProp->IsDefaultValue(AObj);
}

namespace {

// Class records and their properties and attributes never change once published, so a search's answer
// holds for the life of the program; each thread keeps its own answers.
struct TAttributeQuery {
    TClass ObjectClass;
    const TPropInfo* Prop;
    TClass AttributeClass;
    bool Inherited;
    bool operator==(const TAttributeQuery&) const = default;
};

struct TAttributeQueryHash {
    size_t operator()(const TAttributeQuery& AQuery) const noexcept
    {
        const auto Mix = [](size_t AHash, const void* APointer) {
            return (AHash ^ std::hash<const void*>()(APointer)) * 1099511628211u;
        };
        return Mix(Mix(Mix(size_t(AQuery.Inherited), AQuery.ObjectClass), AQuery.Prop), AQuery.AttributeClass);
    }
};

const TCustomAttribute* SearchAttribute(const TAttributeQuery& AQuery)
{
    if (AQuery.ObjectClass->FindProperty(AQuery.Prop->Name()) != AQuery.Prop) return nullptr;
    for (TClass Type = AQuery.ObjectClass; Type; Type = Type->ClassParent()) {
        for (const std::unique_ptr<TPropInfo>& Declared : Type->DeclaredProperties())
            if (SameText(Declared->Name(), AQuery.Prop->Name())) {
                if (const TCustomAttribute* Attribute = Declared->FindAttribute(AQuery.AttributeClass))
                    return Attribute;
                if (!AQuery.Inherited) return nullptr;
            }
    }
    return nullptr;
}

} // namespace

const TCustomAttribute* TRTTI::GetAttribute(TObject* AObj, const TPropInfo* AProp, TClass AAttributeClass,
                                            bool AInherited)
{
    if (!AObj || !AProp) return nullptr;
    thread_local std::unordered_map<TAttributeQuery, const TCustomAttribute*, TAttributeQueryHash> Answers;
    const TAttributeQuery Query{AObj->ClassType(), AProp, AAttributeClass, AInherited};
    const auto Known = Answers.find(Query);
    if (Known != Answers.end()) return Known->second;
    return Answers.emplace(Query, SearchAttribute(Query)).first->second;
}

