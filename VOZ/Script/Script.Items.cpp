#include "Script.Items.h"

#include "Script.Classes.h"
#include "Script.Engine.h"

#include "RTL.Conversions.h"
#include "RTL.FormatSettings.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <memory>
#include <utility>

RTL_DEFINE_CLASS(TfsItemList);
RTL_DEFINE_CLASS(TfsCustomVariable);
RTL_DEFINE_CLASS(TfsVariable);
RTL_DEFINE_CLASS(TfsTypeVariable);
RTL_DEFINE_CLASS(TfsStringVariable);
RTL_DEFINE_CLASS(TfsParamItem);
RTL_DEFINE_CLASS(TfsProcVariable);
RTL_DEFINE_CLASS(TfsCustomExpression);

using enum TfsVarType;

// ---- TfsItemList ----

TfsItemList::~TfsItemList()
{
    TfsItemList::Clear();
}

void TfsItemList::Clear()
{
    for (TObject* Item : std::exchange(FItems, {}))
        delete Item;
}

void TfsItemList::Remove(TObject* AItem)
{
    const auto Found = std::find(FItems.begin(), FItems.end(), AItem);
    if (Found != FItems.end()) FItems.erase(Found);
}

// ---- TfsCustomVariable ----

TfsCustomVariable::TfsCustomVariable(const UnicodeString& AName, TfsVarType ATyp,
                                     const UnicodeString& ATypeName)
    : FName(AName), FTyp(ATyp), FTypeName(ATypeName), FUppercaseName(UpperCase(AName))
{}

TfsCustomVariable::~TfsCustomVariable()
{
    TfsRunBudget::Grow(-FValueSize, false);
}

Variant TfsCustomVariable::GetValue()
{
    return FValue;
}

void TfsCustomVariable::SetValue(const Variant& Value)
{
    if (!FIsReadOnly) StoreValue(Value);
}

void TfsCustomVariable::StoreMeasured(const Variant& AValue)
{
    const Int64 Size = TfsRunBudget::SizeOf(AValue);
    TfsRunBudget::Grow(Size - FValueSize);
    FValueSize = Size;
    FValue = AValue;
}

void TfsCustomVariable::ResizeValue(Int64 ADelta)
{
    TfsRunBudget::Grow(ADelta);
    FValueSize += ADelta;
}

Integer TfsCustomVariable::GetNumberOfRequiredParams() const
{
    Integer Result = 0;
    for (Integer I = 0; I < Count(); ++I)
        if (!GetParam(I)->FIsOptional) ++Result;
    return Result;
}

UnicodeString TfsCustomVariable::GetFullTypeName() const
{
    switch (FTyp) {
    case fvtInt:
        return u"Integer";
    case fvtBool:
        return u"Boolean";
    case fvtFloat:
        return u"Extended";
    case fvtChar:
        return u"Char";
    case fvtString:
        return u"string";
    case fvtClass:
    case fvtEnum:
        return FTypeName;
    case fvtArray:
        return u"array";
    case fvtInt64:
        return u"Int64";
    case fvtVariant:
    case fvtConstructor:
        break;
    }
    return u"Variant";
}

// ---- TfsVariable ----

namespace {

// The variant type a value of the declared type is cast to, or varEmpty when it is stored as it is; in
// the order of TfsVarType.
constexpr TVarType CastTypes[] = {varInteger, varBoolean, varDouble, varEmpty,   varUString, varEmpty,
                                  varEmpty,   varEmpty,   varEmpty,  varEmpty,   varInt64};
static_assert(std::size(CastTypes) == size_t(fvtInt64) + 1);

} // namespace

void TfsVariable::SetValue(const Variant& Value)
{
    if (FIsReadOnly) return;
    // A value of the declared type already: the cast would give it back.
    if (VarType(Value) == CastTypes[size_t(FTyp)] && VarType(Value) != varEmpty) {
        StoreValue(Value);
        return;
    }
    const bool IsNull = VarIsNull(Value);
    switch (FTyp) {
    case fvtInt:
        StoreValue(IsNull ? Variant(0) : VarAsType(Value, varInteger));
        break;
    case fvtBool:
        StoreValue(IsNull ? Variant(false) : VarAsType(Value, varBoolean));
        break;
    case fvtFloat:
        if (IsNull)
            StoreValue(Variant(Currency{}));
        else
            StoreValue(VarType(Value) == varDate ? Value : VarAsType(Value, varDouble));
        break;
    case fvtString:
        StoreValue(IsNull ? Variant(u"") : VarAsType(Value, varUString));
        break;
    case fvtInt64:
        StoreValue(IsNull ? Variant(Int64(0)) : VarAsType(Value, varInt64));
        break;
    default:
        StoreValue(Value);
        break;
    }
}

// ---- TfsStringVariable ----

Variant TfsStringVariable::GetValue()
{
    return Variant(FStr);
}

void TfsStringVariable::SetValue(const Variant& Value)
{
    const Variant Text = VarIsNull(Value) ? Variant(u"") : VarAsType(Value, varUString);
    const Int64 Size = TfsRunBudget::SizeOf(Text);
    TfsRunBudget::Grow(Size - FValueSize);
    FValueSize = Size;
    BeforeWrite();
    FStr = Text.AsString();
}

void TfsStringVariable::BeforeWrite()
{
    for (TAppendMark* Mark = FAppends; Mark && !Mark->Before; Mark = Mark->Outer)
        Mark->Before = FStr;
}

// ---- TfsParamItem ----

TfsParamItem::TfsParamItem(const UnicodeString& AName, TfsVarType ATyp, const UnicodeString& ATypeName,
                           bool AIsOptional, bool AIsVarParam)
    : TfsCustomVariable(AName, ATyp, ATypeName), FIsOptional(AIsOptional), FIsVarParam(AIsVarParam)
{}

// ---- TfsProcVariable ----

TfsProcVariable::TfsProcVariable(const UnicodeString& AName, TfsVarType ATyp, const UnicodeString& ATypeName,
                                 TfsScript* AParent, bool AIsFunc)
    : TfsCustomVariable(AName, ATyp, ATypeName), FIsFunc(AIsFunc), FProgram(TfsScript::Create(nullptr))
{
    FIsReadOnly = true;
    FProgram->FParent = AParent;
    if (AIsFunc) {
        FRefItem = TfsVariable::Create(u"Result", ATyp, ATypeName);
        FProgram->Add(u"Result", FRefItem);
    }
}

TfsProcVariable::~TfsProcVariable()
{
    // The parameter list owns the parameters that the local scope names too.
    for (Integer I = 0; I < Count(); ++I)
        FProgram->Extract(Get(I));
    delete FProgram;
}

// ---- Types ----

TfsVarType StrToVarType(const UnicodeString& ATypeName, TfsScript* AScript)
{
    const TfsCustomVariable* Item = AScript->Find(ATypeName);
    return Item ? Item->FTyp : fvtClass;
}

namespace {

[[nodiscard]] bool ClassInherits(const UnicodeString& ATarget, const UnicodeString& ASource,
                                 TfsScript* AScript)
{
    const TfsClassVariable* Target = AScript->FindClass(ATarget);
    const TfsClassVariable* Source = AScript->FindClass(ASource);
    return Target && Source && Source->FClassRef->InheritsFrom(Target->FClassRef);
}

} // namespace

bool TypesCompatible(const TfsTypeRec& ATarget, const TfsTypeRec& ASource, TfsScript* AScript)
{
    const TfsVarType S = ASource.Typ;
    if (S == fvtVariant) return ATarget.Typ != fvtConstructor;
    switch (ATarget.Typ) {
    case fvtInt:
    case fvtInt64:
        return S == fvtInt || S == fvtFloat || S == fvtEnum || S == fvtInt64;
    case fvtBool:
        return S == fvtBool;
    case fvtFloat:
        return S == fvtInt || S == fvtFloat;
    case fvtChar:
    case fvtString:
        return S == fvtChar || S == fvtString;
    case fvtClass:
        return S == fvtClass && ClassInherits(ATarget.TypeName, ASource.TypeName, AScript);
    case fvtArray:
        return S == fvtArray;
    case fvtVariant:
        return true;
    case fvtEnum:
        return S == fvtInt || S == fvtInt64 || (S == fvtEnum && SameText(ATarget.TypeName, ASource.TypeName));
    case fvtConstructor:
        return false;
    }
    return false;
}

bool AssignCompatible(TfsCustomVariable* ATarget, TfsCustomVariable* ASource, TfsScript* AScript)
{
    if (ATarget->FTyp == fvtInt && ASource->FTyp == fvtFloat) return false;
    return TypesCompatible({ATarget->FTyp, ATarget->FTypeName}, {ASource->FTyp, ASource->FTypeName}, AScript);
}

// ---- Constant text ----

Variant ParseConstValue(const UnicodeString& AText)
{
    if (AText.empty()) return Null();
    if (AText[0] == u'\'')
        return Variant(UnicodeStringView(AText).substr(1, std::max<size_t>(AText.size(), 2) - 2));
    Int64 Value = 0;
    if (TryStrToInt64(AText, Value)) {
        if (Value >= INT32_MIN && Value <= INT32_MAX) return Variant(Integer(Value));
        return Variant(Value);
    }
    UnicodeString Text = AText;
    const Char Separator = FormatSettings().DecimalSeparator;
    if (Separator != u'.') {
        const size_t Dot = Text.find(u'.');
        if (Dot != UnicodeString::npos) Text[Dot] = Separator;
    }
    return Variant(StrToFloat(Text));
}

TPoint SourcePosToPoint(const UnicodeString& APos)
{
    if (APos.empty()) return {0, 0};
    const size_t Colon = APos.find(u':');
    const UnicodeStringView Pos(APos);
    const Integer Line = StrToInt(Pos.substr(0, Colon));
    const Integer Column =
        StrToInt(Colon == UnicodeString::npos ? UnicodeStringView() : Pos.substr(Colon + 1));
    return {Column, Line};
}
