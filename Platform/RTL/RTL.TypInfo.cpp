/*
 * Builds the type records behind TypeInfo<T>() and turns enumeration ordinals and sets into text
 * and back. A fixed type has its record in a function-local static, built on the first call, so
 * its address stays the same for the whole run and can serve as the type's identity. Enumeration
 * records are built at run time from a name list and kept in a locked list. Set and interface
 * records are returned by value for the caller to store. Set text works through the element type's
 * record: ordinals index its names on the way out, and GetEnumValue finds them on the way in.
 */
#include "RTL.TypInfo.h"

#include "RTL.Conversions.h"
#include "RTL.Exceptions.h"
#include "RTL.Strings.h"

#include <memory>
#include <mutex>

namespace {

// The comma-separated names of List, blanks around each removed.
std::vector<UnicodeString> SplitNames(UnicodeStringView List)
{
    std::vector<UnicodeString> Names;
    size_t Start = 0;
    // The test is <= so that the piece after the last comma is taken as well: "a," gives "a" and
    // "", and an empty list gives one empty name. Without a further comma, Comma is clamped to the
    // size, and Start then passes it and ends the loop.
    while (Start <= List.size()) {
        const size_t Comma = std::min(List.find(u',', Start), List.size());
        Names.push_back(Trim(List.substr(Start, Comma - Start)));
        Start = Comma + 1;
    }
    return Names;
}

// A name's position is its ordinal, starting at 0: three names give the range 0 to 2.
TTypeInfo MakeEnumeration(UnicodeStringView Name, std::vector<UnicodeString> Names)
{
    TTypeInfo Info;
    Info.Name = Name;
    Info.Kind = TTypeKind::tkEnumeration;
    Info.OrdType = TOrdType::otUByte;
    Info.MinValue = 0;
    // Has to come before the next line, which moves the names away.
    Info.MaxValue = Int64(Names.size()) - 1;
    Info.EnumNames = std::move(Names);
    return Info;
}

TTypeInfo MakeOrdinal(UnicodeStringView Name, TTypeKind Kind, TOrdType OrdType, Int64 Min, Int64 Max)
{
    TTypeInfo Info;
    Info.Name = Name;
    Info.Kind = Kind;
    Info.OrdType = OrdType;
    Info.MinValue = Min;
    Info.MaxValue = Max;
    return Info;
}

// Leaves the other fields at their defaults; FloatType defaults to ftDouble, which is why the
// Double record below sets nothing more.
TTypeInfo MakeKind(UnicodeStringView Name, TTypeKind Kind)
{
    TTypeInfo Info;
    Info.Name = Name;
    Info.Kind = Kind;
    return Info;
}

} // namespace

namespace RTLDetail {

// Every call adds a new record, even for a name seen before, so the caller has to keep the pointer
// if the type is to have one identity.
const TTypeInfo* NewEnumTypeInfo(UnicodeStringView Name, UnicodeStringView NameList)
{
    std::vector<UnicodeString> Names = SplitNames(NameList);
    // Records of enumerations live until the process ends, like the enumerations themselves.
    static std::mutex Lock;
    // Held through unique_ptr so that records stay where they are when the vector grows; pointers
    // handed out earlier depend on that.
    static std::vector<std::unique_ptr<TTypeInfo>> Records;
    const std::lock_guard Guard(Lock);
    return Records.emplace_back(std::make_unique<TTypeInfo>(MakeEnumeration(Name, std::move(Names)))).get();
}

const TTypeInfo* BooleanTypeInfo()
{
    static const TTypeInfo Info = MakeEnumeration(u"Boolean", {u"False", u"True"});
    return &Info;
}

const TTypeInfo* CharTypeInfo()
{
    static const TTypeInfo Info = MakeOrdinal(u"Char", TTypeKind::tkWChar, TOrdType::otUWord, 0, 0xFFFF);
    return &Info;
}

const TTypeInfo* AnsiCharTypeInfo()
{
    static const TTypeInfo Info = MakeOrdinal(u"AnsiChar", TTypeKind::tkChar, TOrdType::otUByte, 0, 0xFF);
    return &Info;
}

const TTypeInfo* Int64TypeInfo(bool Signed)
{
    static const TTypeInfo SignedInfo =
        MakeOrdinal(u"Int64", TTypeKind::tkInt64, TOrdType::otSLong, std::numeric_limits<Int64>::min(),
                    std::numeric_limits<Int64>::max());
    static const TTypeInfo UnsignedInfo =
        MakeOrdinal(u"UInt64", TTypeKind::tkInt64, TOrdType::otULong, 0, -1);
    return Signed ? &SignedInfo : &UnsignedInfo;
}

// Only ftSingle selects the Single record; any other value gives Double.
const TTypeInfo* FloatTypeInfo(TFloatType FloatType)
{
    static const TTypeInfo Single = [] {
        TTypeInfo Info = MakeKind(u"Single", TTypeKind::tkFloat);
        Info.FloatType = TFloatType::ftSingle;
        return Info;
    }();
    static const TTypeInfo Double = MakeKind(u"Double", TTypeKind::tkFloat);
    return FloatType == TFloatType::ftSingle ? &Single : &Double;
}

const TTypeInfo* StringTypeInfo()
{
    static const TTypeInfo Info = MakeKind(u"string", TTypeKind::tkUString);
    return &Info;
}

const TTypeInfo* MethodTypeInfo()
{
    static const TTypeInfo Info = MakeKind(u"TMethod", TTypeKind::tkMethod);
    return &Info;
}

const TTypeInfo* VariantTypeInfo()
{
    static const TTypeInfo Info = MakeKind(u"Variant", TTypeKind::tkVariant);
    return &Info;
}

// Keeps the pointer to the element record, which must therefore outlive the set's record.
TTypeInfo SetTypeInfo(const TTypeInfo* CompType)
{
    TTypeInfo Info = MakeKind(u"set of " + CompType->Name, TTypeKind::tkSet);
    Info.CompType = CompType;
    return Info;
}

TTypeInfo InterfaceTypeInfo(UnicodeStringView Name, const TGUID& Guid, const TTypeInfo* Parent)
{
    TTypeInfo Info = MakeKind(Name, TTypeKind::tkInterface);
    Info.Guid = Guid;
    Info.IntfParent = Parent;
    return Info;
}

} // namespace RTLDetail

namespace {

TTypeInfo MakeNamedDouble(UnicodeStringView Name)
{
    TTypeInfo Info = MakeKind(Name, TTypeKind::tkFloat);
    Info.FloatType = TFloatType::ftDouble;
    return Info;
}

} // namespace

const TTypeInfo* DateTimeTypeInfo()
{
    static const TTypeInfo Info = MakeNamedDouble(u"TDateTime");
    return &Info;
}

const TTypeInfo* TimeTypeInfo()
{
    static const TTypeInfo Info = MakeNamedDouble(u"TTime");
    return &Info;
}

// Compares addresses, not names: a copy of either record is not recognised, and null gives false.
bool IsDateTimeType(const TTypeInfo* Type)
{
    return Type == DateTimeTypeInfo() || Type == TimeTypeInfo();
}

// The range test guards the index, so EnumNames must hold a name for each ordinal in the range.
// For Boolean, 1 gives "True" and 5 gives "5".
UnicodeString GetEnumName(const TTypeInfo* EnumType, Int64 Value)
{
    if (Value < EnumType->MinValue || Value > EnumType->MaxValue) return IntToStr(Value);
    return EnumType->EnumNames[size_t(Value - EnumType->MinValue)];
}

Integer GetEnumValue(const TTypeInfo* EnumType, UnicodeStringView Name)
{
    for (size_t I = 0; I < EnumType->EnumNames.size(); ++I)
        if (SameText(EnumType->EnumNames[I], Name)) return Integer(EnumType->MinValue + Int64(I));
    return -1;
}

UnicodeString SetToString(const TTypeInfo* SetType, UInt64 Bits, bool Brackets)
{
    UnicodeString Result;
    AssignSetText(Result, SetType, Bits);
    return Brackets ? u"[" + Result + u"]" : Result;
}

void AssignSetText(UnicodeString& Text, const TTypeInfo* SetType, UInt64 Bits)
{
    const TTypeInfo* Element = SetType->CompType;
    Text.clear();
    // Bits holds one bit per ordinal up to 63; a shift by 64 or more would be undefined. The bit
    // is the ordinal itself, while the name's index counts from MinValue. With names A, B, C, Bits
    // 5 gives "A,C".
    for (Int64 Ordinal = Element->MinValue; Ordinal <= Element->MaxValue && Ordinal < 64; ++Ordinal) {
        if (!(Bits & (UInt64(1) << Ordinal))) continue;
        if (!Text.empty()) Text += u',';
        Text += Element->EnumNames[size_t(Ordinal - Element->MinValue)];
    }
}

UInt64 StringToSet(const TTypeInfo* SetType, UnicodeStringView Text)
{
    UnicodeStringView Members = TrimView(Text);
    // A text that passes both tests has at least two characters, so the subtraction cannot wrap.
    if (!Members.empty() && Members.front() == u'[' && Members.back() == u']')
        Members = TrimView(Members.substr(1, Members.size() - 2));
    UInt64 Result = 0;
    // An empty set has to leave here, as the loop would look up one empty name.
    if (Members.empty()) return Result;
    // Comma-separated names, blanks around each dropped.
    size_t Start = 0;
    while (Start <= Members.size()) {
        const size_t Comma = std::min(Members.find(u',', Start), Members.size());
        const UnicodeStringView Name = TrimView(Members.substr(Start, Comma - Start));
        const Integer Ordinal = GetEnumValue(SetType->CompType, Name);
        // The upper limit keeps the shift below within 64 bits. A repeated name just sets its bit
        // again; with names A, B, C, "[a, C]" gives 1 | 4 = 5.
        if (Ordinal < 0 || Ordinal >= 64) throw EPropertyConvertError(SInvalidPropertyElement, {Name});
        Result |= UInt64(1) << Ordinal;
        Start = Comma + 1;
    }
    return Result;
}
