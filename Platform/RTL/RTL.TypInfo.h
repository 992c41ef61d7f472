#pragma once

// Type records: what the run-time knows of the type of a published property (its kind, ordinal range
// and width, enumeration names, set element, float width, class, interface identifier). TypeInfo<T>()
// returns the one record of a type:
//   - integers, Boolean, Char, AnsiChar, Single, Double, string (UnicodeString);
//   - enumerations declared with RTL_ENUM, and TSet<E> of them;
//   - T* for TObject classes (the record's class type), TInterfacePtr<I>, TDelegate<Sig>, Variant;
//   - TDateTime and TTime, named Double records that a property carries with .TypeAs;
//   - distinct ordinal types declared with RTL_ORDINAL_TYPE (an enum class used as a named integer,
//     such as a colour), so that a property editor can be registered for the type itself.

#include "RTL.Delegates.h"
#include "RTL.Objects.h"
#include "RTL.Sets.h"

#include <bit>
#include <limits>
#include <span>
#include <vector>

RTL_ENUM(TTypeKind, tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
         tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray,
         tkUString, tkClassRef, tkPointer, tkProcedure, tkMRecord);
RTL_ENUM(TOrdType, otSByte, otUByte, otSWord, otUWord, otSLong, otULong);
RTL_ENUM(TFloatType, ftSingle, ftDouble, ftExtended, ftComp, ftCurr);

using TTypeKinds = TSet<TTypeKind>;

class Variant;

struct TTypeInfo
{
    UnicodeString Name;
    TTypeKind Kind = TTypeKind::tkUnknown;
    TOrdType OrdType = TOrdType::otSLong; // integer, char and enumeration kinds
    Int64 MinValue = 0;                   // ordinal kinds and tkInt64 (an unsigned 64-bit type has -1 here)
    Int64 MaxValue = 0;
    std::vector<UnicodeString> EnumNames; // tkEnumeration: the name of each ordinal from MinValue
    const TTypeInfo* CompType = nullptr;  // tkSet: the element type
    TFloatType FloatType = TFloatType::ftDouble;
    TClass ClassType = nullptr;            // tkClass
    TGUID Guid;                            // tkInterface
    const TTypeInfo* IntfParent = nullptr; // tkInterface: the parent interface
};

template <class T> [[nodiscard]] const TTypeInfo* TypeInfo();

// Named float types that share Double's representation (TDateTime is a double): a property declares one
// with .TypeAs(DateTimeTypeInfo()), so that property paths, the inspector and the filer tell a date or a
// time of day from a plain number.
[[nodiscard]] const TTypeInfo* DateTimeTypeInfo();
[[nodiscard]] const TTypeInfo* TimeTypeInfo();
// Whether Type is one of them.
[[nodiscard]] bool IsDateTimeType(const TTypeInfo* Type);

// An enumeration's name for an ordinal (the decimal ordinal when it is out of range), and the ordinal of
// a name ignoring ASCII case (-1 when none).
[[nodiscard]] UnicodeString GetEnumName(const TTypeInfo* EnumType, Int64 Value);
[[nodiscard]] Integer GetEnumValue(const TTypeInfo* EnumType, UnicodeStringView Name);
// A set's members as their names joined by "," without blanks; with Brackets inside "[" and "]".
[[nodiscard]] UnicodeString SetToString(const TTypeInfo* SetType, UInt64 Bits, bool Brackets = false);
// SetToString's text without brackets, in the memory Text has already.
void AssignSetText(UnicodeString& Text, const TTypeInfo* SetType, UInt64 Bits);
// The reverse, with optional brackets and blanks; raises EPropertyConvertError "Invalid property
// element: %s" for a name that is not a member.
[[nodiscard]] UInt64 StringToSet(const TTypeInfo* SetType, UnicodeStringView Text);

#define RTL_ORDINAL_TYPE(TName)                                                                              \
    [[maybe_unused]] inline const TTypeInfo* RTLTypeInfo(TName*)                                             \
    {                                                                                                        \
        static const TTypeInfo Info = RTLDetail::OrdinalTypeInfo<std::underlying_type_t<TName>>(u"" #TName); \
        return &Info;                                                                                        \
    }

// ---- Templates ----

namespace RTLDetail {

template <class T> TTypeInfo OrdinalTypeInfo(UnicodeStringView Name)
{
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4);
    constexpr bool Signed = std::is_signed_v<T>;
    constexpr TOrdType OrdTypes[] = {Signed ? TOrdType::otSByte : TOrdType::otUByte,
                                     Signed ? TOrdType::otSWord : TOrdType::otUWord,
                                     Signed ? TOrdType::otSLong : TOrdType::otULong};
    TTypeInfo Info;
    Info.Name = Name;
    Info.Kind = TTypeKind::tkInteger;
    Info.OrdType = OrdTypes[sizeof(T) == 1 ? 0 : sizeof(T) == 2 ? 1 : 2];
    Info.MinValue = Int64(std::numeric_limits<T>::min());
    Info.MaxValue = Int64(std::numeric_limits<T>::max());
    return Info;
}

template <class T> constexpr UnicodeStringView IntegerTypeName()
{
    constexpr UnicodeStringView Names[2][4] = {{u"Byte", u"Word", u"Cardinal", u"UInt64"},
                                               {u"ShortInt", u"SmallInt", u"Integer", u"Int64"}};
    return Names[std::is_signed_v<T>][std::bit_width(sizeof(T)) - 1];
}

[[nodiscard]] const TTypeInfo* BooleanTypeInfo();
[[nodiscard]] const TTypeInfo* CharTypeInfo();
[[nodiscard]] const TTypeInfo* AnsiCharTypeInfo();
[[nodiscard]] const TTypeInfo* Int64TypeInfo(bool Signed);
[[nodiscard]] const TTypeInfo* FloatTypeInfo(TFloatType FloatType);
[[nodiscard]] const TTypeInfo* StringTypeInfo();
[[nodiscard]] const TTypeInfo* MethodTypeInfo();
[[nodiscard]] const TTypeInfo* VariantTypeInfo();
[[nodiscard]] TTypeInfo SetTypeInfo(const TTypeInfo* CompType);
[[nodiscard]] TTypeInfo InterfaceTypeInfo(UnicodeStringView Name, const TGUID& Guid, const TTypeInfo* Parent);

template <class T> struct TTypeInfoOf;

template <class T>
requires std::is_integral_v<T>
struct TTypeInfoOf<T>
{
    static const TTypeInfo* Get()
    {
        if constexpr (std::is_same_v<T, bool>)
            return BooleanTypeInfo();
        else if constexpr (std::is_same_v<T, char16_t>)
            return CharTypeInfo();
        else if constexpr (std::is_same_v<T, char>)
            return AnsiCharTypeInfo();
        else if constexpr (sizeof(T) == 8)
            return Int64TypeInfo(std::is_signed_v<T>);
        else {
            static const TTypeInfo Info = OrdinalTypeInfo<T>(IntegerTypeName<T>());
            return &Info;
        }
    }
};

template <class T>
requires std::is_floating_point_v<T>
struct TTypeInfoOf<T>
{
    static const TTypeInfo* Get()
    {
        return FloatTypeInfo(sizeof(T) == 4 ? TFloatType::ftSingle : TFloatType::ftDouble);
    }
};

template <> struct TTypeInfoOf<UnicodeString>
{
    static const TTypeInfo* Get() { return StringTypeInfo(); }
};

template <class T>
requires std::is_base_of_v<TObject, T>
struct TTypeInfoOf<T*>
{
    static const TTypeInfo* Get() { return T::StaticClass()->TypeInfo(); }
};

template <CNamedEnum E> struct TTypeInfoOf<TSet<E>>
{
    static const TTypeInfo* Get()
    {
        static const TTypeInfo Info = SetTypeInfo(TypeInfo<E>());
        return &Info;
    }
};

template <class I> struct TTypeInfoOf<TInterfacePtr<I>>
{
    static const TTypeInfo* Get()
    {
        const TTypeInfo* Parent = nullptr;
        if constexpr (!std::is_same_v<I, IInterface>)
            Parent = TTypeInfoOf<TInterfacePtr<typename I::inherited>>::Get();
        static const TTypeInfo Info = InterfaceTypeInfo(I::InterfaceName, I::IID, Parent);
        return &Info;
    }
};

template <> struct TTypeInfoOf<Variant>
{
    static const TTypeInfo* Get() { return VariantTypeInfo(); }
};

template <class Sig> struct TTypeInfoOf<TDelegate<Sig>>
{
    static const TTypeInfo* Get() { return MethodTypeInfo(); }
};

} // namespace RTLDetail

template <class T> const TTypeInfo* TypeInfo()
{
    if constexpr (requires { RTLTypeInfo(static_cast<T*>(nullptr)); })
        return RTLTypeInfo(static_cast<T*>(nullptr));
    else
        return RTLDetail::TTypeInfoOf<T>::Get();
}
