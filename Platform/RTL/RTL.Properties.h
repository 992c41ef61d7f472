#pragma once

// Published properties: the records that the schema serializer, the object inspector and property paths
// read. A class publishes its properties once, in the static function that RTL_PUBLISH opens at the top
// of its .cpp (in place of RTL_REGISTER_CLASS), one typed line per property in declaration order:
//
//   RTL_PUBLISH(TZOLButton)
//   {
//       P.Property(u"Align", &TZOLButton::FAlign, &TZOLButton::SetAlign).Default(TAlign::alNone);
//       P.Property(u"Caption", &TZOLButton::GetCaption, &TZOLButton::SetCaption).Category(u"Text");
//       P.Property(u"Max", &TZOLButton::GetLimit, &TZOLButton::SetLimit)
//           .Index(1)
//           .Stored(&TZOLButton::IsMaxStored);
//       P.Property(u"Handle", &TZOLButton::GetHandle); // no setter: read-only
//       P.Property(u"OnClick", &TZOLButton::FOnClick, &TZOLButton::FOnClick);
//   }
//
// Readers and writers are member-function pointers (T Get() const; void Set(T) or Set(const T&); with
// .Index(n), T Get(Integer) const and void Set(Integer, T)) or data-member pointers. The property's type is
// the reader's; its kind and names come from TypeInfo<T>() (RTL.TypInfo.h), or from a named record of the
// same representation given with TypeAs (a TDateTime is a double). Modifiers: Default (a value of the
// type), Stored (a bool constant, or a member function: `bool () const`, `bool ()`, or for an indexed
// property `bool (Integer) const`, called with the index), Index, Category, TypeAs, Attribute<A>().
//
// A class's list holds the inherited properties first; publishing an inherited name again replaces that
// property in its place (to change its default, say). Properties are read and written through the
// records (GetOrd, SetStr, ...) or as text by name.

#include "RTL.Exceptions.h"
#include "RTL.TypInfo.h"
#include "RTL.Variants.h"

#include <atomic>
#include <cassert>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>

// The base of the attributes that a property declaration can carry.
class TCustomAttribute : public TObject
{
    RTL_CLASS_INLINE(TCustomAttribute, TObject)
};

class TPropInfo
{
public:
    TPropInfo(const TPropInfo&) = delete;
    TPropInfo& operator=(const TPropInfo&) = delete;
    virtual ~TPropInfo() = default;

    [[nodiscard]] const UnicodeString& Name() const noexcept { return FName; }
    // Asked for on first use: a type's record may be made after the property's.
    [[nodiscard]] const TTypeInfo* PropType() const
    {
        const TTypeInfo* Type = FType.load(std::memory_order_acquire);
        if (!Type) {
            Type = FGetType();
            FType.store(Type, std::memory_order_release);
        }
        return Type;
    }
    [[nodiscard]] TTypeKind Kind() const { return PropType()->Kind; }
    // The class whose registration declared the property.
    [[nodiscard]] TClass DeclaringClass() const noexcept { return FDeclaringClass; }
    [[nodiscard]] Integer Index() const noexcept { return FIndex; }
    [[nodiscard]] const UnicodeString& Category() const noexcept { return FCategory; }
    [[nodiscard]] bool IsWritable() const noexcept { return FWritable; }
    [[nodiscard]] bool HasDefault() const noexcept { return FHasDefault; }
    // The stored specifier is the constant false.
    [[nodiscard]] bool IsNeverStored() const noexcept { return FNeverStored; }
    // The first attribute that descends from AttributeClass, or nullptr.
    [[nodiscard]] const TCustomAttribute* FindAttribute(TClass AttributeClass) const noexcept;

    // Values by kind family; a family that is not the property's raises EPropertyError "Invalid property
    // type: %s", a write without setter EPropReadOnly "Property %s is read-only".
    // Ordinal: integers, Int64, characters, enumerations, sets (their member bits).
    [[nodiscard]] virtual Int64 GetOrd(TObject* Instance) const;
    virtual void SetOrd(TObject* Instance, Int64 Value) const;
    [[nodiscard]] virtual double GetFloat(TObject* Instance) const;
    virtual void SetFloat(TObject* Instance, double Value) const;
    [[nodiscard]] virtual UnicodeString GetStr(TObject* Instance) const;
    // GetStr's value in the memory Value has already.
    virtual void AssignStr(TObject* Instance, UnicodeString& Value) const;
    virtual void SetStr(TObject* Instance, const UnicodeString& Value) const;
    [[nodiscard]] virtual TObject* GetObject(TObject* Instance) const;
    // Raises EInvalidCast for an object of another class than the property's.
    virtual void SetObject(TObject* Instance, TObject* Value) const;
    [[nodiscard]] virtual TMethod GetMethod(TObject* Instance) const;
    virtual void SetMethod(TObject* Instance, const TMethod& Value) const;
    [[nodiscard]] virtual TInterfacePtr<IInterface> GetInterface(TObject* Instance) const;
    // Raises EInvalidCast for an interface that does not support the property's interface.
    virtual void SetInterface(TObject* Instance, const TInterfacePtr<IInterface>& Value) const;
    [[nodiscard]] virtual Variant GetVariant(TObject* Instance) const;
    virtual void SetVariant(TObject* Instance, const Variant& Value) const;

    // The stored specifier for Instance.
    [[nodiscard]] virtual bool IsStored(TObject* Instance) const = 0;
    // The value equals the declared default; without one: false for ordinals (always stored), 0, the
    // empty string or an unassigned reference for the other kinds.
    [[nodiscard]] virtual bool IsDefaultValue(TObject* Instance) const = 0;
    // The declared default as text (GetPropText's form); empty without one.
    [[nodiscard]] virtual UnicodeString DefaultText() const = 0;
    // The declared default of an ordinal property (an enumeration's ordinal, a set's member bits), or
    // NoDefault without one; other kinds raise EPropertyError "Invalid property type: %s".
    [[nodiscard]] virtual Int64 DefaultOrd() const = 0;
    // The declared default as GetPropValue gives a value (strings preferred); Unassigned without one.
    [[nodiscard]] virtual Variant DefaultValue() const = 0;

    // DefaultOrd of a property without a declared default, the platform's marker.
    static constexpr Int64 NoDefault = Int64(-2147483647) - 1;

protected:
    TPropInfo(UnicodeStringView AName, const TTypeInfo* (*AGetType)(), TClass ADeclaringClass,
              bool AWritable);
    [[noreturn]] void RaiseInvalidType() const;
    [[noreturn]] void RaiseReadOnly() const;

private:
    template <class C, class T> friend class TPropBuilder;

    UnicodeString FName;
    const TTypeInfo* (*FGetType)();
    TClass FDeclaringClass;
    // The type, or nil until first asked for; TypeAs sets it at once.
    mutable std::atomic<const TTypeInfo*> FType{nullptr};
    Integer FIndex = 0;
    UnicodeString FCategory;
    bool FWritable;
    bool FHasDefault = false;
    bool FNeverStored = false;
    std::vector<std::unique_ptr<TCustomAttribute>> FAttributes;
};

// ---- Access by name and as text ----

[[nodiscard]] const TPropInfo* GetPropInfo(TClass AClass, UnicodeStringView PropName);
[[nodiscard]] const TPropInfo* GetPropInfo(const TObject* Instance, UnicodeStringView PropName);

// The value as text: integers in decimal (unsigned ones without sign), enumerations and Booleans by name,
// sets as SetToString without brackets, characters as themselves, floats by FloatToStr, strings
// unchanged, a Variant by VarToStr. Numbers use the user's format settings unless Settings are given
// (files pass TFormatSettings::Invariant(), whatever the user's locale). Other kinds raise
// EPropertyError "Invalid property type: %s".
[[nodiscard]] UnicodeString GetPropText(TObject* Instance, const TPropInfo* Prop);
[[nodiscard]] UnicodeString GetPropText(TObject* Instance, const TPropInfo* Prop,
                                        const TFormatSettings& Settings);
// The reverse. Text that does not convert raises EConvertError (numbers) or EPropertyConvertError:
// "Invalid property value" (an integer out of the type's range, not one character) or "Invalid property
// element: %s" (a name that is not an enumeration value or set member).
void SetPropText(TObject* Instance, const TPropInfo* Prop, UnicodeStringView Text);
void SetPropText(TObject* Instance, const TPropInfo* Prop, UnicodeStringView Text,
                 const TFormatSettings& Settings);
// By name; an unknown name raises EPropertyError "Property %s does not exist".
[[nodiscard]] UnicodeString GetPropText(TObject* Instance, UnicodeStringView PropName);
[[nodiscard]] UnicodeString GetPropText(TObject* Instance, UnicodeStringView PropName,
                                        const TFormatSettings& Settings);
void SetPropText(TObject* Instance, UnicodeStringView PropName, UnicodeStringView Text);
void SetPropText(TObject* Instance, UnicodeStringView PropName, UnicodeStringView Text,
                 const TFormatSettings& Settings);

// The value as a variant: integers as the variant of their width and sign, Int64 and UInt64, Booleans
// as Boolean, enumerations and sets as their text with PreferStrings (else their ordinal and member
// bits), characters and strings as strings, floats as Single or Double (a TDateTime or TTime as a date),
// a Variant property as itself, an object as VarFromObject. The method and interface kinds raise
// EPropertyError "Invalid property type: %s".
[[nodiscard]] Variant GetPropValue(TObject* Instance, const TPropInfo* Prop, bool PreferStrings = true);
// The reverse: a string goes through SetPropText, an object property takes VarToObject, other values
// convert by the variant's own rules; ordinals out of the type's range raise EPropertyConvertError
// "Invalid property value". Settings apply to the text conversions as in SetPropText.
void SetPropValue(TObject* Instance, const TPropInfo* Prop, const Variant& Value);
void SetPropValue(TObject* Instance, const TPropInfo* Prop, const Variant& Value,
                  const TFormatSettings& Settings);
[[nodiscard]] Variant GetPropValue(TObject* Instance, UnicodeStringView PropName, bool PreferStrings = true);
void SetPropValue(TObject* Instance, UnicodeStringView PropName, const Variant& Value);

// ---- Declaring properties ----

namespace RTLDetail {

template <class T>
concept COrdinal = std::is_integral_v<T> || std::is_enum_v<T> || requires(T V)
{
    V.ToBits();
};
template <class T>
inline constexpr bool IsObjectPointer =
    std::is_pointer_v<T>&& std::is_base_of_v<TObject, std::remove_pointer_t<T>>;
template <class T> inline constexpr bool IsDelegate = false;
template <class Sig> inline constexpr bool IsDelegate<TDelegate<Sig>> = true;
template <class T> inline constexpr bool IsInterface = false;
template <class I> inline constexpr bool IsInterface<TInterfacePtr<I>> = true;

template <COrdinal T> Int64 ToOrd(const T& Value)
{
    if constexpr (std::is_enum_v<T>)
        return Int64(static_cast<std::underlying_type_t<T>>(Value));
    else if constexpr (std::is_integral_v<T>)
        return Int64(Value);
    else
        return Int64(Value.ToBits());
}

template <COrdinal T> T FromOrd(Int64 Value)
{
    if constexpr (std::is_enum_v<T>)
        return T(std::underlying_type_t<T>(Value));
    else if constexpr (std::is_integral_v<T>)
        return T(Value);
    else
        return T::FromBits(UInt64(Value));
}

[[nodiscard]] UnicodeString OrdToText(const TTypeInfo* Type, Int64 Value);
[[nodiscard]] UnicodeString FloatToText(double Value);
// A value of the type as GetPropValue gives it.
[[nodiscard]] Variant OrdToVariant(const TTypeInfo* Type, Int64 Value, bool PreferStrings);
[[nodiscard]] Variant FloatToVariant(const TTypeInfo* Type, double Value);

template <class C, class G> struct TReader
{
    static constexpr bool Indexed = !std::is_member_object_pointer_v<G> && !std::is_invocable_v<G, C&>;
    using TResult = typename std::conditional_t<Indexed, std::invoke_result<G, C&, Integer>,
                                                std::invoke_result<G, C&>>::type;
    using T = std::remove_cvref_t<TResult>;
};

} // namespace RTLDetail

template <class C, class T> class TTypedPropInfo : public TPropInfo
{
public:
    [[nodiscard]] virtual T Get(C* Instance) const = 0;
    virtual void Set(C* Instance, const T& Value) const = 0;
    // The value itself where the reader hands out a reference to it, else nil.
    [[nodiscard]] virtual const T* Peek(C* Instance) const = 0;

    [[nodiscard]] Int64 GetOrd(TObject* Instance) const override;
    void SetOrd(TObject* Instance, Int64 Value) const override;
    [[nodiscard]] double GetFloat(TObject* Instance) const override;
    void SetFloat(TObject* Instance, double Value) const override;
    [[nodiscard]] UnicodeString GetStr(TObject* Instance) const override;
    void AssignStr(TObject* Instance, UnicodeString& Value) const override;
    void SetStr(TObject* Instance, const UnicodeString& Value) const override;
    [[nodiscard]] TObject* GetObject(TObject* Instance) const override;
    void SetObject(TObject* Instance, TObject* Value) const override;
    [[nodiscard]] TMethod GetMethod(TObject* Instance) const override;
    void SetMethod(TObject* Instance, const TMethod& Value) const override;
    [[nodiscard]] TInterfacePtr<IInterface> GetInterface(TObject* Instance) const override;
    void SetInterface(TObject* Instance, const TInterfacePtr<IInterface>& Value) const override;
    [[nodiscard]] Variant GetVariant(TObject* Instance) const override;
    void SetVariant(TObject* Instance, const Variant& Value) const override;

    [[nodiscard]] bool IsStored(TObject* Instance) const override;
    [[nodiscard]] bool IsDefaultValue(TObject* Instance) const override;
    [[nodiscard]] UnicodeString DefaultText() const override;
    [[nodiscard]] Int64 DefaultOrd() const override;
    [[nodiscard]] Variant DefaultValue() const override;

protected:
    using TPropInfo::TPropInfo;
    [[nodiscard]] static C* Cast(TObject* Instance)
    {
        assert(Instance && Instance->InheritsFrom(C::StaticClass()));
        return static_cast<C*>(Instance);
    }

private:
    template <class, class> friend class TPropBuilder;

    std::optional<T> FDefault;
    // At most one of the stored functions is set.
    bool (C::*FStoredConst)() const = nullptr;
    bool (C::*FStoredMutable)() = nullptr;
    bool (C::*FStoredIndexed)(Integer) const = nullptr;
};

template <class C, class T, class G, class S> class TPropInfoOf final : public TTypedPropInfo<C, T>
{
public:
    TPropInfoOf(UnicodeStringView AName, TClass ADeclaringClass, G AGetter, S ASetter)
        : TTypedPropInfo<C, T>(AName, &TypeInfo<T>, ADeclaringClass, !std::is_null_pointer_v<S>),
          FGetter(AGetter), FSetter(ASetter)
    {}

    [[nodiscard]] T Get(C* Instance) const override
    {
        if constexpr (RTLDetail::TReader<C, G>::Indexed)
            return std::invoke(FGetter, *Instance, this->Index());
        else
            return std::invoke(FGetter, *Instance);
    }
    [[nodiscard]] const T* Peek(C* Instance) const override
    {
        if constexpr (!std::is_lvalue_reference_v<typename RTLDetail::TReader<C, G>::TResult>)
            return nullptr;
        else if constexpr (RTLDetail::TReader<C, G>::Indexed)
            return std::addressof(std::invoke(FGetter, *Instance, this->Index()));
        else
            return std::addressof(std::invoke(FGetter, *Instance));
    }
    void Set(C* Instance, const T& Value) const override
    {
        if constexpr (std::is_null_pointer_v<S>)
            this->RaiseReadOnly();
        else if constexpr (std::is_member_object_pointer_v<S>)
            std::invoke(FSetter, *Instance) = Value;
        else if constexpr (std::is_invocable_v<S, C&, const T&>)
            std::invoke(FSetter, *Instance, Value);
        else
            std::invoke(FSetter, *Instance, this->Index(), Value);
    }

private:
    G FGetter;
    S FSetter;
};

template <class C, class T> class TPropBuilder
{
public:
    explicit TPropBuilder(TTypedPropInfo<C, T>& Prop) : FProp(Prop) {}

    TPropBuilder& Default(const T& Value)
    {
        FProp.FDefault = Value;
        FProp.FHasDefault = true;
        return *this;
    }
    // Only a real bool: a member-function pointer of another signature must not become "always stored".
    template <class B>
    requires std::same_as<B, bool> TPropBuilder& Stored(B Value)
    {
        FProp.FNeverStored = !Value;
        return *this;
    }
    TPropBuilder& Stored(bool (C::*Fn)() const)
    {
        FProp.FStoredConst = Fn;
        return *this;
    }
    TPropBuilder& Stored(bool (C::*Fn)())
    {
        FProp.FStoredMutable = Fn;
        return *this;
    }
    // For an indexed property: called with the property's index.
    TPropBuilder& Stored(bool (C::*Fn)(Integer) const)
    {
        FProp.FStoredIndexed = Fn;
        return *this;
    }
    // A named record of T's representation in place of TypeInfo<T>().
    TPropBuilder& TypeAs(const TTypeInfo* Type)
    {
        assert(Type->Kind == TypeInfo<T>()->Kind && Type->FloatType == TypeInfo<T>()->FloatType);
        FProp.FType.store(Type, std::memory_order_release);
        return *this;
    }
    TPropBuilder& Index(Integer Value)
    {
        FProp.FIndex = Value;
        return *this;
    }
    TPropBuilder& Category(UnicodeStringView Value)
    {
        FProp.FCategory = Value;
        return *this;
    }
    template <class A> TPropBuilder& Attribute()
    {
        FProp.FAttributes.emplace_back(A::Create());
        return *this;
    }

private:
    TTypedPropInfo<C, T>& FProp;
};

template <class C> class TPublisher
{
public:
    explicit TPublisher(TClassRecord& Record) : FRecord(Record) {}

    template <class G, class S> auto Property(UnicodeStringView Name, G Getter, S Setter)
    {
        using T = typename RTLDetail::TReader<C, G>::T;
        static_assert(std::is_null_pointer_v<S> || std::is_member_object_pointer_v<S> ||
                          std::is_invocable_v<S, C&, const T&> ||
                          std::is_invocable_v<S, C&, Integer, const T&>,
                      "the writer does not take the reader's type");
        auto Prop = std::make_unique<TPropInfoOf<C, T, G, S>>(Name, &FRecord, Getter, Setter);
        TTypedPropInfo<C, T>& Typed = *Prop;
        FRecord.AddProperty(std::move(Prop));
        return TPropBuilder<C, T>(Typed);
    }
    template <class G> auto Property(UnicodeStringView Name, G Getter)
    {
        return Property(Name, Getter, nullptr);
    }

private:
    TClassRecord& FRecord;
};

namespace RTLDetail {
template <class T> void PublishThunk(TClassRecord& Record)
{
    TPublisher<T> Publisher(Record);
    T::Publish(Publisher);
}
} // namespace RTLDetail

#define RTL_PUBLISH(TSelf)                                                                                   \
    RTL_CLASS_RECORD(TSelf, &RTLDetail::PublishThunk<TSelf>)                                                 \
    RTL_REGISTER_AT_STARTUP(TSelf);                                                                          \
    void TSelf::Publish(TPublisher<TSelf>& P)

// ---- TTypedPropInfo ----

template <class C, class T> Int64 TTypedPropInfo<C, T>::GetOrd(TObject* Instance) const
{
    if constexpr (RTLDetail::COrdinal<T>)
        return RTLDetail::ToOrd(Get(Cast(Instance)));
    else
        this->RaiseInvalidType();
}

template <class C, class T> void TTypedPropInfo<C, T>::SetOrd(TObject* Instance, Int64 Value) const
{
    if constexpr (RTLDetail::COrdinal<T>)
        Set(Cast(Instance), RTLDetail::FromOrd<T>(Value));
    else
        this->RaiseInvalidType();
}

template <class C, class T> double TTypedPropInfo<C, T>::GetFloat(TObject* Instance) const
{
    if constexpr (std::is_floating_point_v<T>)
        return double(Get(Cast(Instance)));
    else
        this->RaiseInvalidType();
}

template <class C, class T> void TTypedPropInfo<C, T>::SetFloat(TObject* Instance, double Value) const
{
    if constexpr (std::is_floating_point_v<T>)
        Set(Cast(Instance), T(Value));
    else
        this->RaiseInvalidType();
}

template <class C, class T> UnicodeString TTypedPropInfo<C, T>::GetStr(TObject* Instance) const
{
    if constexpr (std::is_same_v<T, UnicodeString>)
        return Get(Cast(Instance));
    else
        this->RaiseInvalidType();
}

template <class C, class T>
void TTypedPropInfo<C, T>::AssignStr(TObject* Instance, UnicodeString& Value) const
{
    if constexpr (std::is_same_v<T, UnicodeString>) {
        if (const T* Kept = Peek(Cast(Instance)))
            Value = *Kept;
        else
            Value = Get(Cast(Instance));
    } else
        this->RaiseInvalidType();
}

template <class C, class T>
void TTypedPropInfo<C, T>::SetStr(TObject* Instance, const UnicodeString& Value) const
{
    if constexpr (std::is_same_v<T, UnicodeString>)
        Set(Cast(Instance), Value);
    else
        this->RaiseInvalidType();
}

template <class C, class T> TObject* TTypedPropInfo<C, T>::GetObject(TObject* Instance) const
{
    if constexpr (RTLDetail::IsObjectPointer<T>)
        return Get(Cast(Instance));
    else
        this->RaiseInvalidType();
}

template <class C, class T> void TTypedPropInfo<C, T>::SetObject(TObject* Instance, TObject* Value) const
{
    if constexpr (RTLDetail::IsObjectPointer<T>) {
        T Typed = dynamic_cast<T>(Value);
        if (Value && !Typed) throw EInvalidCast();
        Set(Cast(Instance), Typed);
    } else
        this->RaiseInvalidType();
}

template <class C, class T> TMethod TTypedPropInfo<C, T>::GetMethod(TObject* Instance) const
{
    if constexpr (RTLDetail::IsDelegate<T>)
        return Get(Cast(Instance)).AsMethod();
    else
        this->RaiseInvalidType();
}

template <class C, class T>
void TTypedPropInfo<C, T>::SetMethod(TObject* Instance, const TMethod& Value) const
{
    if constexpr (RTLDetail::IsDelegate<T>)
        Set(Cast(Instance), T::FromMethod(Value));
    else
        this->RaiseInvalidType();
}

template <class C, class T>
TInterfacePtr<IInterface> TTypedPropInfo<C, T>::GetInterface(TObject* Instance) const
{
    if constexpr (RTLDetail::IsInterface<T>)
        return TInterfacePtr<IInterface>(Get(Cast(Instance)).get());
    else
        this->RaiseInvalidType();
}

template <class C, class T>
void TTypedPropInfo<C, T>::SetInterface(TObject* Instance, const TInterfacePtr<IInterface>& Value) const
{
    if constexpr (RTLDetail::IsInterface<T>) {
        T Typed;
        if (Value && !Supports(Value, Typed)) throw EInvalidCast();
        Set(Cast(Instance), Typed);
    } else
        this->RaiseInvalidType();
}

template <class C, class T> Variant TTypedPropInfo<C, T>::GetVariant(TObject* Instance) const
{
    if constexpr (std::is_same_v<T, Variant>)
        return Get(Cast(Instance));
    else
        this->RaiseInvalidType();
}

template <class C, class T>
void TTypedPropInfo<C, T>::SetVariant(TObject* Instance, const Variant& Value) const
{
    if constexpr (std::is_same_v<T, Variant>)
        Set(Cast(Instance), Value);
    else
        this->RaiseInvalidType();
}

template <class C, class T> bool TTypedPropInfo<C, T>::IsStored(TObject* Instance) const
{
    if (FStoredConst) return (Cast(Instance)->*FStoredConst)();
    if (FStoredMutable) return (Cast(Instance)->*FStoredMutable)();
    if (FStoredIndexed) return (Cast(Instance)->*FStoredIndexed)(this->Index());
    return !this->IsNeverStored();
}

template <class C, class T> bool TTypedPropInfo<C, T>::IsDefaultValue(TObject* Instance) const
{
    // A string is looked at without a copy where the reader allows.
    if constexpr (std::is_same_v<T, UnicodeString>)
        if (const T* Kept = Peek(Cast(Instance))) return FDefault ? *Kept == *FDefault : Kept->empty();
    const T Value = Get(Cast(Instance));
    if (FDefault) return Value == *FDefault;
    if constexpr (std::is_integral_v<T> && sizeof(T) == 8)
        return Value == 0;
    else if constexpr (RTLDetail::COrdinal<T>)
        return false;
    else if constexpr (std::is_floating_point_v<T>)
        return Value == 0;
    else if constexpr (std::is_same_v<T, UnicodeString>)
        return Value.empty();
    else if constexpr (std::is_same_v<T, Variant>)
        return VarIsEmpty(Value);
    else
        return !Value;
}

template <class C, class T> UnicodeString TTypedPropInfo<C, T>::DefaultText() const
{
    if (!FDefault) return {};
    if constexpr (RTLDetail::COrdinal<T>)
        return RTLDetail::OrdToText(this->PropType(), RTLDetail::ToOrd(*FDefault));
    else if constexpr (std::is_floating_point_v<T>)
        return RTLDetail::FloatToText(double(*FDefault));
    else if constexpr (std::is_same_v<T, UnicodeString>)
        return *FDefault;
    else if constexpr (std::is_same_v<T, Variant>)
        return VarToStr(*FDefault);
    else
        return {};
}

template <class C, class T> Int64 TTypedPropInfo<C, T>::DefaultOrd() const
{
    if constexpr (RTLDetail::COrdinal<T>)
        return FDefault ? RTLDetail::ToOrd(*FDefault) : TPropInfo::NoDefault;
    else
        this->RaiseInvalidType();
}

template <class C, class T> Variant TTypedPropInfo<C, T>::DefaultValue() const
{
    if (!FDefault) return {};
    if constexpr (RTLDetail::COrdinal<T>)
        return RTLDetail::OrdToVariant(this->PropType(), RTLDetail::ToOrd(*FDefault), true);
    else if constexpr (std::is_floating_point_v<T>)
        return RTLDetail::FloatToVariant(this->PropType(), double(*FDefault));
    else if constexpr (std::is_same_v<T, UnicodeString> || std::is_same_v<T, Variant>)
        return Variant(*FDefault);
    else
        return {};
}
