#pragma once

// Host classes and the call protocol. The host describes each callable with a declaration in the script
// language ("function Copy(s: string; from, count: Integer): string") and a handler; the engine parses
// the declaration into a typed parameter list and, at run time, writes the arguments into the helper's
// parameters and calls the handler with the instance and the helper.
//
// Object references: a script sees an object as a 64-bit integer handle (VarType varInt64; 0 is nil,
// Null no object), never as an address. The handle table holds a weak reference and a generation per
// entry: the handle of a freed object reads as nil, and an integer never handed out raises Exception
// "Invalid object reference". Only objects that can carry weak references (components and
// IZOLObjectLinksSupport objects) cross into scripts.
//
// Threads: the GUI thread only; a helper holds the call in progress in its own fields.

#include "Script.Engine.h"

#include <functional>

class TfsCustomHelper;

using TfsGetValueEvent = TDelegate<Variant(TObject* AInstance, TfsCustomHelper* ACaller)>;
using TfsSetValueEvent = TDelegate<void(TObject* AInstance, const Variant& AValue, TfsCustomHelper* ACaller)>;
// Makes a new instance for a script; the creating scope owns it.
using TfsObjectFactory = std::function<TObject*()>;

// The handle of AObject, handed out on first use; 0 for nil. Raises Exception "Object cannot be passed
// to scripts" for an object that cannot carry weak references.
[[nodiscard]] Variant fsObjectToVariant(TObject* AObject);
// Nil for Null, 0 and a freed object.
[[nodiscard]] TObject* fsVariantToObject(const Variant& AValue);

// The declaration parser: "[macro]function|procedure Name[(groups)][: Type]", groups "[var|const] a, b:
// Type [= default]" separated by ";". Types resolve through AScript.
[[nodiscard]] TfsCustomVariable* ParseMethodSyntax(const UnicodeString& ASyntax, TfsScript* AScript);

// The designator writes the previous step's item and value and its own scope before each evaluation.
class TfsCustomHelper : public TfsCustomVariable
{
    RTL_CLASS(TfsCustomHelper, TfsCustomVariable)
public:
    using TfsCustomVariable::TfsCustomVariable;

    // The arguments, as the handler sees them; a var parameter's new value is written back after the call.
    [[nodiscard]] Variant GetVParam(Integer AIndex) const;
    void SetVParam(Integer AIndex, const Variant& AValue) const;
    // FParentValue as an object.
    [[nodiscard]] TObject* Instance() const { return fsVariantToObject(FParentValue); }

    TfsCustomVariable* FParentRef = nullptr;
    Variant FParentValue;
    TfsScript* FProgram = nullptr;
};

// A global function or a class method; no handler gives 0.
class TfsMethodHelper : public TfsCustomHelper
{
    RTL_CLASS(TfsMethodHelper, TfsCustomHelper)
public:
    TfsMethodHelper(const UnicodeString& ASyntax, TfsScript* AScript);

    [[nodiscard]] Variant GetValue() override;
    void SetValue(const Variant&) override {}

    UnicodeString FSyntax;
    // The owning class for members, nil for global functions.
    TClass FClassRef = nullptr;
    TfsCallMethodEvent FOnCall;
};

// A property with index parameters; no getter gives 0, no setter makes it read-only.
class TfsIndexedMethodHelper final : public TfsMethodHelper
{
    RTL_CLASS(TfsIndexedMethodHelper, TfsMethodHelper)
public:
    using TfsMethodHelper::TfsMethodHelper;

    [[nodiscard]] Variant GetValue() override;
    void SetValue(const Variant& Value) override;

    TfsGetValueEvent FOnGetValue;
    TfsSetValueEvent FOnSetValue;
};

// No getter gives Null; a Boolean property reads True exactly when the value is not 0. An instance of
// Null raises EVariantTypeCastError.
class TfsPropertyHelper final : public TfsCustomHelper
{
    RTL_CLASS(TfsPropertyHelper, TfsCustomHelper)
public:
    using TfsCustomHelper::TfsCustomHelper;

    [[nodiscard]] Variant GetValue() override;
    void SetValue(const Variant& Value) override;

    TClass FClassRef = nullptr;
    TfsGetValueEvent FOnGetValue;
    TfsSetValueEvent FOnSetValue;
};

// A registered host class. Applied to a value it is a type cast (the value must be a handle; Null, as of
// an object not found, stays Null); applied to nothing it creates an instance through its factory, owned
// by the calling scope. A class without a factory raises Exception "Class %s cannot be created by
// scripts".
class TfsClassVariable final : public TfsCustomVariable
{
    RTL_CLASS(TfsClassVariable, TfsCustomVariable)
public:
    TfsClassVariable(TClass AClass, const UnicodeString& AAncestor);
    ~TfsClassVariable() override;

    [[nodiscard]] Variant GetValue() override;

    void AddMethod(const UnicodeString& ASyntax, const TfsCallMethodEvent& ACallEvent);
    // "constructor Create;" is registered as "function Create;: Constructor".
    void AddConstructor(const UnicodeString& ASyntax, const TfsCallMethodEvent& ACallEvent);
    // Read-only without ASetEvent.
    void AddProperty(const UnicodeString& AName, const UnicodeString& ATypeName,
                     const TfsGetValueEvent& AGetEvent, const TfsSetValueEvent& ASetEvent);
    // AParamTypes: type names separated by commas, as "function Name(p0: T0; p1: T1): Type".
    void AddIndexProperty(const UnicodeString& AName, const UnicodeString& AParamTypes,
                          const UnicodeString& ATypeName, const TfsGetValueEvent& AGetEvent,
                          const TfsSetValueEvent& ASetEvent);
    // The member added last under the name, else the ancestors' (ignoring ASCII case), else nil.
    [[nodiscard]] TfsCustomVariable* Find(const UnicodeString& AName) const;
    [[nodiscard]] TfsCustomVariable* GetMembers(Integer AIndex) const;
    [[nodiscard]] Integer MembersCount() const { return FMembers->Count(); }

    UnicodeString FAncestor;
    TClass FClassRef;
    TfsCustomHelper* FDefProperty = nullptr;
    // Set by the registering unit for classes that scripts may create.
    TfsObjectFactory FFactory;
    TfsItemList* FMembers;
    // The scope the class was registered in.
    TfsScript* FProgram = nullptr;
    // The scope of the running designator, which owns what it creates; FProgram when unset. Cleared by
    // each creation.
    TfsScript* FCallerProgram = nullptr;
};

// The elements of an array variable: 1 to 3 index parameters (DimCount -1: one required, two optional).
// An index outside the bounds raises EVariantBadIndexError; a container of another dimension count reads
// as Null and takes no writes.
class TfsArrayHelper final : public TfsCustomHelper
{
    RTL_CLASS(TfsArrayHelper, TfsCustomHelper)
public:
    TfsArrayHelper(const UnicodeString& AName, Integer ADimCount, TfsVarType ATyp,
                   const UnicodeString& ATypeName);

    [[nodiscard]] Variant GetValue() override;
    void SetValue(const Variant& Value) override;

private:
    [[nodiscard]] bool ReadIndices(const Variant& AArray, std::vector<Integer>& AIndices) const;
};

// The characters of a string that is no plain string variable, 1-based: outside the string it reads ''
// and takes no writes.
class TfsStringHelper final : public TfsCustomHelper
{
    RTL_CLASS(TfsStringHelper, TfsCustomHelper)
public:
    TfsStringHelper();

    [[nodiscard]] Variant GetValue() override;
    void SetValue(const Variant& Value) override;
};
