#include "Script.Designators.h"

#include "Script.Classes.h"
#include "Script.Compiler.h"
#include "Script.Engine.h"
#include "Script.Expressions.h"
#include "Script.XML.h"

#include <memory>
#include <utility>
#include <vector>

RTL_DEFINE_CLASS(TfsDesignatorItem);
RTL_DEFINE_CLASS(TfsDesignator);
RTL_DEFINE_CLASS(TfsVariableDesignator);
RTL_DEFINE_CLASS(TfsStringDesignator);
RTL_DEFINE_CLASS(TfsArrayDesignator);
RTL_DEFINE_CLASS(TfsMemberDesignator);
RTL_DEFINE_CLASS(TfsSetExpression);

using enum TfsVarType;
using enum TfsDesignatorKind;

namespace {

// The locals of running script procedures, saved around recursive calls: a stack, since the calls nest.
struct TSavedLocal
{
    TfsProcVariable::TLocal Local;
    Variant Value;
    Int64 Size;
};

std::vector<TSavedLocal> GSavedLocals;

// The locals of a script procedure around a recursive call: restored when the call is over, however
// it ends.
class TSavedLocals
{
public:
    explicit TSavedLocals(TfsProcVariable* AProc)
    {
        if (!AProc || !AProc->FExecuting) return;
        FBase = GSavedLocals.size();
        for (const TfsProcVariable::TLocal& Local : AProc->Locals())
            GSavedLocals.push_back(
                {Local, Local.Text ? Variant(Local.Text->FStr) : Local.Item->FValue, Local.Item->FValueSize});
    }
    ~TSavedLocals()
    {
        if (FBase == None) return;
        // The values go back without casts or limits: they are what the locals held before.
        const auto End = GSavedLocals.end();
        for (auto Saved = GSavedLocals.begin() + std::ptrdiff_t(FBase); Saved != End; ++Saved) {
            TfsCustomVariable* Item = Saved->Local.Item;
            if (TfsStringVariable* Text = Saved->Local.Text) {
                Text->BeforeWrite();
                Text->FStr = Saved->Value.AsString();
            } else
                Item->FValue = std::move(Saved->Value);
            if (Saved->Size != Item->FValueSize) {
                TfsRunBudget::Grow(Saved->Size - Item->FValueSize, false);
                Item->FValueSize = Saved->Size;
            }
        }
        GSavedLocals.erase(GSavedLocals.begin() + std::ptrdiff_t(FBase), End);
    }
    TSavedLocals(const TSavedLocals&) = delete;
    TSavedLocals& operator=(const TSavedLocals&) = delete;

private:
    static constexpr size_t None = size_t(-1);
    size_t FBase = None;
};

// Every step of a designator asks what its item is: the class record answers that by a walk over parent
// pointers, cheaper than a dynamic cast.
template <class T> [[nodiscard]] T* ItemAs(TfsCustomVariable* AItem) noexcept
{
    return AItem && AItem->ClassType()->InheritsFrom(T::StaticClass()) ? static_cast<T*>(AItem) : nullptr;
}

// A host member whose step TfsMemberDesignator reads.
[[nodiscard]] bool IsPlainMember(const TfsDesignatorItem* AStep)
{
    auto* Helper = ItemAs<TfsCustomHelper>(AStep->FRef);
    if (!Helper || Helper->FIsMacro) return false;
    const Integer Params = std::min(Helper->Count(), AStep->Count());
    if (Params > TfsMemberDesignator::MaxArguments) return false;
    for (Integer P = 0; P < Params; ++P)
        if (Helper->GetParam(P)->FIsVarParam) return false;
    return true;
}

// The values of a step's arguments, evaluated before any is written: most calls take a few.
class TArguments
{
public:
    explicit TArguments(Integer ACount) : FCount(ACount)
    {
        if (ACount > Few)
            FMany.resize(size_t(ACount));
        else
            for (Integer I = 0; I < ACount; ++I)
                new (&FFew[I]) Variant();
    }
    ~TArguments()
    {
        if (FCount <= Few)
            for (Integer I = 0; I < FCount; ++I)
                FFew[I].~Variant();
    }
    TArguments(const TArguments&) = delete;
    TArguments& operator=(const TArguments&) = delete;

    Variant& operator[](Integer AIndex) { return FCount > Few ? FMany[size_t(AIndex)] : FFew[AIndex]; }

private:
    static constexpr Integer Few = 4;
    Integer FCount;
    // Constructed up to FCount when they are enough.
    union {
        Variant FFew[Few];
    };
    std::vector<Variant> FMany;
};

} // namespace

const std::vector<TfsProcVariable::TLocal>& TfsProcVariable::Locals()
{
    if (FLocalsOf == FProgram->Count()) return FLocals;
    FLocals.clear();
    for (Integer I = 0; I < FProgram->Count(); ++I) {
        auto* Item = dynamic_cast<TfsCustomVariable*>(FProgram->GetItem(I));
        if (dynamic_cast<TfsVariable*>(Item) || dynamic_cast<TfsParamItem*>(Item))
            FLocals.push_back({Item, dynamic_cast<TfsStringVariable*>(Item)});
    }
    FLocalsOf = FProgram->Count();
    return FLocals;
}

void TfsDesignatorItem::FindKind() const
{
    using enum TKind;
    FKind = !FRef                                ? kOther
            : ItemAs<TfsDesignator>(FRef)        ? kNested
            : ItemAs<TfsProcVariable>(FRef)      ? kProc
            : ItemAs<TfsCustomHelper>(FRef)      ? kHelper
            : ItemAs<TfsClassVariable>(FRef)     ? kClass
                                                 : kOther;
    FKindOf = FRef;
}

// ---- TfsDesignator ----

TfsDesignator::TfsDesignator(TfsScript* AProgram)
    : TfsCustomVariable(UnicodeString(), fvtVariant, UnicodeString()), FMainProg(AProgram), FProgram(AProgram)
{}

TfsDesignator::~TfsDesignator()
{
    delete FLateBindingXmlSource;
}

void TfsDesignator::Finalize()
{
    if (Count() == 0) return;
    const TfsCustomVariable* Last = GetItem(Count() - 1)->FRef;
    FTyp = Last->FTyp;
    FTypeName = Last->FTypeName;
    FIsReadOnly = Last->FIsReadOnly;
    if (FTyp == fvtConstructor) {
        FTyp = fvtClass;
        FTypeName = Count() > 1 ? GetItem(Count() - 2)->FRef->FTypeName : UnicodeString();
    }
    TfsCustomVariable* First = GetItem(0)->FRef;
    FKind = dkOther;
    if (Count() == 1 && dynamic_cast<TfsVariable*>(First)) {
        FKind = dkVariable;
        FRefItem = First;
    } else if (Count() == 2 && dynamic_cast<TfsStringVariable*>(First) && GetItem(1)->Count() > 0) {
        FKind = dkStringArray;
        FRefItem = First;
        FRef1 = GetItem(1)->GetItem(0);
    } else if (Count() == 2 && dynamic_cast<TfsVariable*>(First) && First->FTyp == fvtArray &&
               First->FRefItem) {
        FKind = dkArray;
        FRefItem = First;
        FRef1 = First->FRefItem;
        FRef2 = GetItem(1);
    } else if (Count() == 2 && (dynamic_cast<TfsVariable*>(First) || dynamic_cast<TfsParamItem*>(First)) &&
               First->Count() == 0 && GetItem(0)->Count() == 0 && IsPlainMember(GetItem(1))) {
        FKind = dkMember;
        FRefItem = First;
        FRef2 = GetItem(1);
    }
}

TfsDesignator* TfsDesignator::Specialized(TfsDesignator* ASource)
{
    TfsDesignator* Result;
    switch (ASource->FKind) {
    case TfsDesignatorKind::dkVariable:
        Result = TfsVariableDesignator::Create(ASource->FProgram);
        break;
    case TfsDesignatorKind::dkStringArray:
        Result = TfsStringDesignator::Create(ASource->FProgram);
        break;
    case TfsDesignatorKind::dkArray:
        Result = TfsArrayDesignator::Create(ASource->FProgram);
        break;
    case TfsDesignatorKind::dkMember:
        Result = TfsMemberDesignator::Create(ASource->FProgram);
        break;
    default:
        return nullptr;
    }
    Result->Borrow(ASource);
    return Result;
}

void TfsDesignator::Borrow(TfsDesignator* ASource)
{
    std::vector<TObject*> Steps;
    while (Count() > 0) {
        Steps.push_back(Get(0));
        Remove(Get(0));
    }
    while (ASource->Count() > 0) {
        TObject* Step = ASource->Get(0);
        ASource->Remove(Step);
        Add(Step);
    }
    for (TObject* Step : Steps)
        ASource->Add(Step);
    FKind = ASource->FKind;
    FRef1 = ASource->FRef1;
    FRef2 = ASource->FRef2;
    FTyp = ASource->FTyp;
    FTypeName = ASource->FTypeName;
    FIsReadOnly = ASource->FIsReadOnly;
    FRefItem = ASource->FRefItem;
}

TfsCustomVariable* TfsDesignator::Target()
{
    if (ItemAs<TfsVariableDesignator>(this)) return FRefItem;
    if (Count() == 1 && !FLateBindingXmlSource && GetItem(0)->Count() == 0 &&
        ItemAs<TfsParamItem>(GetItem(0)->FRef))
        return GetItem(0)->FRef;
    return this;
}

void TfsDesignator::ResolveLateBinding()
{
    if (!FLateBindingXmlSource) return;
    const std::unique_ptr<TfsILParser> Parser(TfsILParser::Create(FProgram));
    const std::unique_ptr<TfsDesignator> Compiled(
        Parser->DoDesignator(FLateBindingXmlSource, FProgram, TfsEmitOp::emNone));
    // Still nothing to bind to: the path cannot go on, and the next evaluation tries again.
    if (Compiled->FLateBindingXmlSource)
        throw Exception(UnicodeString(u"Variant is Null: the name cannot be resolved"));
    Borrow(Compiled.get());
    delete FLateBindingXmlSource;
    FLateBindingXmlSource = nullptr;
}

Variant TfsDesignator::Walk(bool AWrite, const Variant& AValue)
{
    using enum TfsDesignatorItem::TKind;
    if (FLateBindingXmlSource) ResolveLateBinding();
    static const Variant NullValue = Null();
    Variant Val = NullValue;
    TfsCustomVariable* Prev = nullptr;
    for (Integer I = 0; I < Count(); ++I) {
        const TfsDesignatorItem* Step = GetItem(I);
        TfsCustomVariable* Ref = Step->FRef;
        const TfsDesignatorItem::TKind Kind = Step->Kind();
        const bool IsLast = I == Count() - 1;
        if (Kind == kNested) {
            Prev = Ref;
            Val = Ref->GetValue();
            continue;
        }
        const TSavedLocals Saved(Kind == kProc ? static_cast<TfsProcVariable*>(Ref) : nullptr);

        const Integer Params = std::min(Ref->Count(), Step->Count());
        TArguments Arguments(Params);
        for (Integer P = 0; P < Params; ++P) {
            TfsCustomVariable* Argument = Step->GetItem(P);
            // Only a macro takes an expression's source, so other calls skip the cast.
            const auto* Expression = Ref->FIsMacro ? dynamic_cast<TfsExpression*>(Argument) : nullptr;
            Arguments[P] = Expression ? Variant(Expression->FSource) : Argument->GetValue();
        }
        for (Integer P = 0; P < Params; ++P)
            Ref->GetParam(P)->SetValue(Arguments[P]);

        if (Kind == kHelper) {
            auto* Helper = static_cast<TfsCustomHelper*>(Ref);
            Helper->FParentRef = Prev;
            Helper->FParentValue = Val;
            Helper->FProgram = FProgram;
        } else if (Kind == kClass) {
            static_cast<TfsClassVariable*>(Ref)->FCallerProgram = FProgram;
        }
        Prev = Ref;

        if (AWrite && IsLast) {
            Ref->SetValue(AValue);
        } else {
            Ref->FNeedResult = !IsLast || FNeedResult;
            Val = Ref->GetValue();
        }
        for (Integer P = 0; P < Params; ++P)
            if (Ref->GetParam(P)->FIsVarParam) Step->GetItem(P)->SetValue(Ref->GetParam(P)->GetValue());
    }
    return Val;
}

Variant TfsDesignator::Call(const TfsDesignatorItem* AStep)
{
    auto* Proc = static_cast<TfsProcVariable*>(AStep->FRef);
    const TSavedLocals Saved(Proc);
    const Integer Params = std::min(Proc->Count(), AStep->Count());
    // A parameter's SetValue, inline.
    const auto SetParam = [Proc](Integer AIndex, const Variant& AValue) {
        TfsParamItem* Param = Proc->GetParam(AIndex);
        if (!Param->FIsReadOnly) Param->StoreValue(AValue);
    };
    if (Params == 1) {
        SetParam(0, AStep->GetItem(0)->GetValue());
    } else if (Params == 2) {
        const Variant First = AStep->GetItem(0)->GetValue();
        const Variant Second = AStep->GetItem(1)->GetValue();
        SetParam(0, First);
        SetParam(1, Second);
    } else if (Params > 2) {
        TArguments Arguments(Params);
        for (Integer P = 0; P < Params; ++P)
            Arguments[P] = AStep->GetItem(P)->GetValue();
        for (Integer P = 0; P < Params; ++P)
            SetParam(P, Arguments[P]);
    }
    Proc->FNeedResult = FNeedResult;
    Variant Val = Proc->GetValue();
    for (Integer P = 0; P < Params; ++P)
        if (TfsParamItem* Param = Proc->GetParam(P); Param->FIsVarParam) AStep->GetItem(P)->SetValue(Param->GetValue());
    return Val;
}

Variant TfsDesignator::GetValue()
{
    if (Count() == 1 && !FLateBindingXmlSource) {
        const TfsDesignatorItem* Step = GetItem(0);
        if (Step->Kind() == TfsDesignatorItem::TKind::kProc && !Step->FRef->FIsMacro) return Call(Step);
    }
    static const Variant NoValue;
    return Walk(false, NoValue);
}

void TfsDesignator::SetValue(const Variant& Value)
{
    (void)Walk(true, Value);
}

// ---- Specialised designators ----

Variant TfsVariableDesignator::GetValue()
{
    return FRefItem->GetValue();
}

void TfsVariableDesignator::SetValue(const Variant& Value)
{
    FRefItem->SetValue(Value);
}

Integer TfsStringDesignator::Index() const
{
    const Integer Index = FRef1->GetValue().AsInteger();
    const auto& Text = static_cast<const TfsStringVariable*>(FRefItem)->FStr;
    return Index >= 1 && Index <= Integer(Text.size()) ? Index - 1 : -1;
}

Variant TfsStringDesignator::GetValue()
{
    const Integer At = Index();
    const auto& Text = static_cast<const TfsStringVariable*>(FRefItem)->FStr;
    return Variant(At < 0 ? UnicodeString() : UnicodeString(1, Text[size_t(At)]));
}

void TfsStringDesignator::SetValue(const Variant& Value)
{
    const Integer At = Index();
    const UnicodeString Char = VarToStr(Value);
    if (At < 0 || Char.empty()) return;
    auto* Text = static_cast<TfsStringVariable*>(FRefItem);
    Text->BeforeWrite();
    Text->FStr[size_t(At)] = Char[0];
}

void TfsArrayDesignator::PrepareHelper()
{
    auto* Helper = static_cast<TfsCustomHelper*>(FRef1);
    Helper->FParentRef = FRefItem;
    for (Integer I = 0; I < std::min(FRef2->Count(), Helper->Count()); ++I)
        Helper->GetParam(I)->SetValue(FRef2->GetItem(I)->GetValue());
}

Variant TfsArrayDesignator::GetValue()
{
    PrepareHelper();
    return FRef1->GetValue();
}

void TfsArrayDesignator::SetValue(const Variant& Value)
{
    PrepareHelper();
    FRef1->SetValue(Value);
}

Variant TfsMemberDesignator::GetValue()
{
    TfsCustomVariable* Object = FRefItem;
    const TfsDesignatorItem* Step = FRef2;
    auto* Helper = static_cast<TfsCustomHelper*>(Step->FRef);
    Object->FNeedResult = true;
    Variant Instance = Object->GetValue();
    const Integer Params = std::min(Helper->Count(), Step->Count());
    if (Params == 1) {
        Helper->GetParam(0)->SetValue(Step->GetItem(0)->GetValue());
    } else if (Params > 1) {
        // All are evaluated before any is written.
        Variant Arguments[MaxArguments];
        for (Integer P = 0; P < Params; ++P)
            Arguments[P] = Step->GetItem(P)->GetValue();
        for (Integer P = 0; P < Params; ++P)
            Helper->GetParam(P)->SetValue(Arguments[P]);
    }
    Helper->FParentRef = Object;
    Helper->FParentValue = std::move(Instance);
    Helper->FProgram = FProgram;
    Helper->FNeedResult = FNeedResult;
    return Helper->GetValue();
}

// ---- TfsSetExpression ----

TfsSetExpression::TfsSetExpression() : TfsCustomVariable(UnicodeString(), fvtVariant, UnicodeString()) {}

bool TfsSetExpression::Check(const Variant& AValue)
{
    using enum TVariantRelationship;
    for (Integer I = 0; I < Count(); ++I) {
        const bool IsRange = I + 2 < Count() && !GetItem(I + 1);
        if (!IsRange) {
            if (GetItem(I) && AValue == GetItem(I)->GetValue()) return true;
            continue;
        }
        const TVariantRelationship Low = VarCompareValue(AValue, GetItem(I)->GetValue());
        if (Low == vrGreaterThan || Low == vrEqual) {
            const TVariantRelationship High = VarCompareValue(AValue, GetItem(I + 2)->GetValue());
            if (High == vrLessThan || High == vrEqual) return true;
        }
        I += 2;
    }
    return false;
}

Variant TfsSetExpression::GetValue()
{
    Variant Result = VarArrayCreate({0, Count() - 1}, varVariant);
    for (Integer I = 0; I < Count(); ++I)
        VarArrayPut(Result, GetItem(I) ? GetItem(I)->GetValue() : Null(), {I});
    return Result;
}
