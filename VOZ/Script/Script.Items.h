#pragma once

// Script items: everything a script names (variables, constants, types, parameters, procedures, host
// classes and their members, designators, expressions) is a TfsCustomVariable holding a Variant, read and
// written through GetValue and SetValue. Also the item types with their names and compatibility rules,
// and the parsers of constant text and source positions.
//
// Threads: the GUI thread only.

#include "RTL.Geometry.h"
#include "RTL.Variants.h"

#include <optional>
#include <vector>

class TfsScript;

enum class TfsVarType : uint8_t
{
    fvtInt,
    fvtBool,
    fvtFloat,
    fvtChar,
    fvtString,
    fvtClass,
    fvtArray,
    fvtVariant,
    fvtEnum,
    // The result type of host constructors.
    fvtConstructor,
    fvtInt64
};

struct TfsTypeRec
{
    TfsVarType Typ = TfsVarType::fvtVariant;
    UnicodeString TypeName;
};

// An owning list of objects, the base of most engine objects.
class TfsItemList : public TObject
{
    RTL_CLASS(TfsItemList, TObject)
public:
    TfsItemList() = default;
    ~TfsItemList() override;
    TfsItemList(const TfsItemList&) = delete;
    TfsItemList& operator=(const TfsItemList&) = delete;

    // Frees the items, first to last.
    virtual void Clear();
    void Add(TObject* AItem) { FItems.push_back(AItem); }
    [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
    [[nodiscard]] TObject* Get(Integer AIndex) const { return FItems[size_t(AIndex)]; }
    // Takes the item out without freeing it.
    void Remove(TObject* AItem);

private:
    std::vector<TObject*> FItems;
};

class TfsParamItem;

// Its list holds its parameters.
class TfsCustomVariable : public TfsItemList
{
    RTL_CLASS(TfsCustomVariable, TfsItemList)
public:
    TfsCustomVariable(const UnicodeString& AName, TfsVarType ATyp, const UnicodeString& ATypeName);
    ~TfsCustomVariable() override;

    [[nodiscard]] virtual Variant GetValue();
    // The value as a condition.
    [[nodiscard]] virtual bool IsTrue() { return GetValue().AsBoolean(); }
    // Ignored when read-only.
    virtual void SetValue(const Variant& Value);
    // FValue := AValue as it is, within the engine's memory limits.
    void StoreValue(const Variant& AValue)
    {
        // A number in place of a number holds the same bytes: nothing to measure.
        if (IsScalar(AValue) && FValueSize == ScalarSize)
            FValue = AValue;
        else
            StoreMeasured(AValue);
    }
    // The value's size changed by ADelta bytes (an element written in place).
    void ResizeValue(Int64 ADelta);

    [[nodiscard]] TfsParamItem* GetParam(Integer AIndex) const;
    [[nodiscard]] Integer GetNumberOfRequiredParams() const;
    // "Integer", "Boolean", "Extended", "Char", "string", the type name of classes and enumerations,
    // "array", "Int64", else "Variant".
    [[nodiscard]] UnicodeString GetFullTypeName() const;

    // The library stamp of TfsScript::Add.
    TObject* FAddedBy = nullptr;
    // Arguments arrive as their source text.
    bool FIsMacro = false;
    bool FIsReadOnly = false;
    UnicodeString FName;
    // False when the caller discards the value; set per call.
    bool FNeedResult = true;
    // A function's Result, an array's element helper, a designator's variable. Not owned.
    TfsCustomVariable* FRefItem = nullptr;
    // "line:column" of the declaration.
    UnicodeString FSourcePos;
    TfsVarType FTyp;
    UnicodeString FTypeName;
    UnicodeString FUppercaseName;
    Variant FValue = Null();
    // The bytes the value holds, counted against the engine's memory limit.
    Int64 FValueSize = 0;

protected:
    // Neither a string nor an array: it holds the bytes of the variant alone.
    [[nodiscard]] static bool IsScalar(const Variant& AValue)
    {
        return VarType(AValue) < varString && VarType(AValue) != varOleStr;
    }
    static constexpr Int64 ScalarSize = sizeof(Variant);

private:
    void StoreMeasured(const Variant& AValue);
};

// SetValue casts to the declared type: Null becomes 0, False, a currency 0 or ''; a date stays a date in
// a Float; a failed cast raises EVariantTypeCastError.
class TfsVariable : public TfsCustomVariable
{
    RTL_CLASS(TfsVariable, TfsCustomVariable)
public:
    using TfsCustomVariable::TfsCustomVariable;
    void SetValue(const Variant& Value) override;
};

class TfsTypeVariable final : public TfsCustomVariable
{
    RTL_CLASS(TfsTypeVariable, TfsCustomVariable)
public:
    using TfsCustomVariable::TfsCustomVariable;
};

// Keeps its characters in FStr, so that s[i] reads and writes in place. Never read-only.
class TfsStringVariable final : public TfsVariable
{
    RTL_CLASS(TfsStringVariable, TfsVariable)
public:
    // An append in progress, which evaluates its parts before it reads the characters: the first write
    // in between keeps the value the append started from.
    struct TAppendMark
    {
        TAppendMark* Outer = nullptr;
        std::optional<UnicodeString> Before;
    };

    using TfsVariable::TfsVariable;
    [[nodiscard]] Variant GetValue() override;
    void SetValue(const Variant& Value) override;
    // Every write of FStr comes first here.
    void BeforeWrite();

    UnicodeString FStr;
    // The innermost append in progress, or nil.
    TAppendMark* FAppends = nullptr;
};

class TfsParamItem final : public TfsCustomVariable
{
    RTL_CLASS(TfsParamItem, TfsCustomVariable)
public:
    TfsParamItem(const UnicodeString& AName, TfsVarType ATyp, const UnicodeString& ATypeName,
                 bool AIsOptional, bool AIsVarParam);

    // Null when there is none.
    Variant FDefValue = Null();
    bool FIsOptional;
    // Written back to the argument after the call.
    bool FIsVarParam;
};

inline TfsParamItem* TfsCustomVariable::GetParam(Integer AIndex) const
{
    return static_cast<TfsParamItem*>(Get(AIndex));
}

// A script procedure or function. One set of locals per procedure: a caller that finds it executing
// saves the locals once the arguments are evaluated and restores them before var parameters are
// written back (Script.Designators.cpp, where calls are made).
class TfsProcVariable final : public TfsCustomVariable
{
    RTL_CLASS(TfsProcVariable, TfsCustomVariable)
public:
    TfsProcVariable(const UnicodeString& AName, TfsVarType ATyp, const UnicodeString& ATypeName,
                    TfsScript* AParent, bool AIsFunc);
    ~TfsProcVariable() override;

    // Runs the body: a function's Result, Null for a procedure.
    [[nodiscard]] Variant GetValue() override;
    // A function's Result as a call starts.
    void StartResult()
    {
        if (FResultStart)
            FRefItem->StoreValue(*FResultStart);
        else
            FindResultStart();
    }
    // A function's Result as a call ends.
    [[nodiscard]] Variant EndResult() const
    {
        // Result is a plain variable once its start is known.
        return FResultStart ? FRefItem->FValue : FRefItem->GetValue();
    }

    // The items a recursive call saves: the local scope's variables and parameters, the string
    // variables last.
    struct TLocals
    {
        std::vector<TfsCustomVariable*> Items;
        // The first string variable; those before hold their values in FValue.
        size_t Texts = 0;
    };

    // Found again when the scope gained items.
    [[nodiscard]] const TLocals& Locals();

    bool FExecuting = false;
    bool FIsFunc;
    // The local scope, owned; its parameters are the parameter list's.
    TfsScript* FProgram;

private:
    // Resets Result the first time, and keeps what it starts with if that is always the same.
    void FindResultStart();
    void FindLocals();

    TLocals FLocals;
    // The scope's item count when FLocals was found, or -1.
    Integer FLocalsOf = -1;
    // What Result starts each call with, once the first call found it.
    std::optional<Variant> FResultStart;
};

// The base of compiled expressions.
class TfsCustomExpression : public TfsCustomVariable
{
    RTL_CLASS(TfsCustomExpression, TfsCustomVariable)
public:
    using TfsCustomVariable::TfsCustomVariable;
};

// The type of the item registered under the name, fvtClass for a name nobody registered.
[[nodiscard]] TfsVarType StrToVarType(const UnicodeString& ATypeName, TfsScript* AScript);
// Operands of expressions.
[[nodiscard]] bool TypesCompatible(const TfsTypeRec& ATarget, const TfsTypeRec& ASource, TfsScript* AScript);
// Assignments and arguments: as TypesCompatible, but an Integer target takes no Float.
[[nodiscard]] bool AssignCompatible(TfsCustomVariable* ATarget, TfsCustomVariable* ASource,
                                    TfsScript* AScript);
// '' gives Null, a quoted text its inside, an integer a 32-bit or 64-bit integer, else a double in the
// process's format settings (a "." read as the decimal separator); no number raises EConvertError.
[[nodiscard]] Variant ParseConstValue(const UnicodeString& AText);
// "line:column" as X = column, Y = line; '' gives (0, 0).
[[nodiscard]] TPoint SourcePosToPoint(const UnicodeString& APos);
