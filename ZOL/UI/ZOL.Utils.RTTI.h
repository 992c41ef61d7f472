#pragma once

// TRTTI: reading and writing properties of objects by name, by dotted path and as text, over the
// published properties that classes register with the run-time layer (RTL.Properties.h). The skin
// schema, the script bridge, the object inspector and the resource styles copy values between objects
// and text through it.
//
// Every property the run-time layer knows is published: a lookup whose visibilities leave out
// mvPublished finds nothing, and attributes are those the property declarations carry.

#include "RTL.Classes.h"
#include "RTL.Properties.h"

#include <span>

RTL_ENUM(TMemberVisibility, mvPrivate, mvProtected, mvPublic, mvPublished);
using TMemberVisibilities = TSet<TMemberVisibility>;

inline constexpr TMemberVisibilities mvAll{TMemberVisibility::mvPrivate, TMemberVisibility::mvProtected,
                                           TMemberVisibility::mvPublic, TMemberVisibility::mvPublished};

// "The %s property has unsupported type (%d)": raised by callers that meet a property type they cannot
// convert.
class ERttiError : public EPropertyError
{
    RTL_CLASS_INLINE(ERttiError, EPropertyError)
public:
    explicit ERttiError(const TPropInfo* AProp);
};

// Marks a property that the serialiser and the object inspector leave out.
class HiddenAttribute : public TCustomAttribute
{
    RTL_CLASS_INLINE(HiddenAttribute, TCustomAttribute)
};

class TRTTI
{
public:
    TRTTI() = delete;

    // Lookup
    // The published properties of the class, inherited ones first; false for nil or a class without any.
    static bool GetProperties(TObject* AObj, std::span<const TPropInfo* const>& AList);
    static bool GetProperties(TClass AClass, std::span<const TPropInfo* const>& AList);
    // Published names compare ignoring case; nil when not found.
    [[nodiscard]] static const TPropInfo* FindProperty(TObject* AObj, UnicodeStringView AName,
                                                       TMemberVisibilities AVisibility = mvAll);
    // Raises EPropertyError "Unknown property %s.%s".
    [[nodiscard]] static const TPropInfo* GetPropInfoOrRaise(TObject* AObj, UnicodeStringView AName,
                                                             TMemberVisibilities AVisibility = mvAll);
    // "Font.Color": AObj moves along the path to the object that owns the last part. A part before the
    // last that is no class property raises EPropertyError "Invalid property type: %s.%s"; one that holds
    // nil raises the unknown-property error for the next part.
    [[nodiscard]] static const TPropInfo* FindPropertyByPath(TObject*& AObj, UnicodeStringView APath,
                                                             TMemberVisibilities AVisibility = mvAll);
    // The class record of the object's class; nil for nil.
    [[nodiscard]] static TClass GetRttiType(TObject* AObj);

    // Reading
    // Empty for nil AObj or an unknown name.
    [[nodiscard]] static UnicodeString GetPropValue(TObject* AObj, UnicodeStringView AName);
    [[nodiscard]] static UnicodeString GetPropValueAsString(TObject* AObj, const TPropInfo* AProp);
    // Enumerations and sets by their names, floats as FloatToText, dates by the user's date-time format;
    // false for nil AProp.
    static bool TryGetPropValueAsString(TObject* AObj, const TPropInfo* AProp, UnicodeString& AText);
    // Unassigned for nil AObj or AProp; an unsigned 32-bit property keeps values above 2147483647 positive.
    [[nodiscard]] static Variant GetPropValueAsVariant(TObject* AObj, const TPropInfo* AProp,
                                                       bool APreferStrings);

    // Writing. A property without setter raises EPropReadOnly "The %s is read only".
    static void CheckWritable(const TPropInfo* AProp);
    static void SetPropValue(TObject* AObj, UnicodeStringView AName, UnicodeStringView AText);
    // Nothing for nil AProp; floats are read as TextToFloat.
    static void SetPropValueFromString(TObject* AObj, const TPropInfo* AProp, UnicodeStringView AText);
    // Nothing for nil AProp. A Boolean property given a number is True when the number truncated toward
    // zero is not 0.
    static void SetPropValueFromVariant(TObject* AObj, const TPropInfo* AProp, const Variant& AValue);
    // An identifier of the type, else a number in its range; else EPropertyConvertError
    // "Can't set "%s" to "%s"" (the text, the property's name).
    static void SetEnumPropFromString(TObject* AObj, const TPropInfo* AProp, UnicodeStringView AText);
    static void SetBoolProp(TObject* AObj, const TPropInfo* AProp, bool AValue);

    // Float text, whatever the user's locale: the invariant format (decimal point "."), with the fewest
    // significant digits from 15 to 17 that read back as the same number. TextToFloat raises EConvertError.
    [[nodiscard]] static UnicodeString FloatToText(double AValue);
    [[nodiscard]] static double TextToFloat(UnicodeStringView AText);

    // Objects
    // Nil for nil AObj, no published class property of that name, or an object outside AMinClass.
    [[nodiscard]] static TObject* GetObjectProp(TObject* AObj, UnicodeStringView AName,
                                                TClass AMinClass = nullptr);
    // Calls AProc for every object of class T held by a class property of AObj (components excepted);
    // with ARecursive, objects of other classes are searched the same way.
    template <class T, class TProc>
    static void EnumClassProperties(TObject* AObj, TProc&& AProc, bool ARecursive,
                                    TMemberVisibilities AVisibility = mvAll);

    // Types
    [[nodiscard]] static bool IsBooleanProp(const TPropInfo* AProp);
    [[nodiscard]] static bool IsPropType(const TPropInfo* AProp, const TTypeInfo* ATypeInfo);
    // An integer type of the unsigned 32-bit range.
    [[nodiscard]] static bool IsCardinalType(const TTypeInfo* ATypeInfo);
    // False when the stored specifier says no or the property is a method; else whether the value
    // differs from the default.
    [[nodiscard]] static bool IsPropertyStored(TObject* AObj, const TPropInfo* AProp);
    // The first attribute of AAttributeClass on AObj's property AProp; with AInherited the declarations of
    // the base classes are searched too. Nil when AProp is not a property of AObj's class.
    [[nodiscard]] static const TCustomAttribute* GetAttribute(TObject* AObj, const TPropInfo* AProp,
                                                              TClass AAttributeClass, bool AInherited);

private:
    // False for the kinds left to the variant.
    static bool TryGetPlainText(TObject* AObj, const TPropInfo* AProp, UnicodeString& AText);
    [[nodiscard]] static TObject* ClassPropertyObject(TObject* AObj, const TPropInfo* AProp,
                                                      TMemberVisibilities AVisibility);
};

template <class T, class TProc>
void TRTTI::EnumClassProperties(TObject* AObj, TProc&& AProc, bool ARecursive,
                                TMemberVisibilities AVisibility)
{
    std::span<const TPropInfo* const> List;
    if (!GetProperties(AObj, List)) return;
    for (const TPropInfo* Prop : List) {
        TObject* Value = ClassPropertyObject(AObj, Prop, AVisibility);
        if (!Value) continue;
        if (T* Typed = dynamic_cast<T*>(Value))
            AProc(Typed);
        else if (ARecursive)
            EnumClassProperties<T>(Value, AProc, ARecursive, AVisibility);
    }
}
