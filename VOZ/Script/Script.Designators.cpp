#include "Script.Designators.h"

#include "Script.Classes.h"
#include "Script.Compiler.h"
#include "Script.Engine.h"
#include "Script.Expressions.h"
#include "Script.Statements.h"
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
RTL_DEFINE_CLASS(TfsCallDesignator);
RTL_DEFINE_CLASS(TfsSetExpression);

using enum TfsVarType;
using enum TfsDesignatorKind;

namespace {

// A local of a running script procedure, saved around a recursive call; a string variable's characters
// are saved as a string value.
struct TSavedLocal
{
    TfsCustomVariable* Item;
    Int64 Size;
    Variant Value;
};

// The saved locals of all running calls: a stack, since the calls nest. The entries above the top hold
// no strings or arrays.
class TSavedStack
{
public:
    // Room for ACount entries above the top.
    [[nodiscard]] TSavedLocal* Room(size_t ACount)
    {
        if (FTop + ACount > FCapacity) Grow(FTop + ACount);
        return FEntries.get() + FTop;
    }
    [[nodiscard]] TSavedLocal* At(size_t AIndex) const { return FEntries.get() + AIndex; }

    size_t FTop = 0;

private:
    void Grow(size_t ANeeded)
    {
        const size_t Capacity = std::max<size_t>(ANeeded, 2 * FCapacity + 16);
        auto Entries = std::make_unique<TSavedLocal[]>(Capacity);
        std::move(FEntries.get(), FEntries.get() + FTop, Entries.get());
        FEntries = std::move(Entries);
        FCapacity = Capacity;
    }

    std::unique_ptr<TSavedLocal[]> FEntries;
    size_t FCapacity = 0;
};

TSavedStack GSavedLocals;

// The locals of a script procedure around a recursive call: restored when the call is over, however
// it ends, or earlier by Restore.
class TSavedLocals
{
public:
    explicit TSavedLocals(TfsProcVariable* AProc)
    {
        if (!AProc || !AProc->FExecuting) return;
        const TfsProcVariable::TLocals& Locals = AProc->Locals();
        const size_t Count = Locals.Items.size();
        TSavedLocal* Saved = GSavedLocals.Room(Count);
        TfsCustomVariable* const* Items = Locals.Items.data();
        // The entries hold no strings or arrays: their values are overwritten without a release.
        for (size_t I = 0; I < Locals.Texts; ++I) {
            TfsCustomVariable* Item = Items[I];
            Saved[I].Item = Item;
            Saved[I].Size = Item->FValueSize;
            new (&Saved[I].Value) Variant(Item->FValue);
        }
        for (size_t I = Locals.Texts; I < Count; ++I) {
            auto* Text = static_cast<TfsStringVariable*>(Items[I]);
            Saved[I].Item = Text;
            Saved[I].Size = Text->FValueSize;
            new (&Saved[I].Value) Variant(Text->FStr);
        }
        FBase = GSavedLocals.FTop;
        FTexts = FBase + Locals.Texts;
        GSavedLocals.FTop += Count;
    }
    ~TSavedLocals() { Restore(); }
    TSavedLocals(const TSavedLocals&) = delete;
    TSavedLocals& operator=(const TSavedLocals&) = delete;

    void Restore()
    {
        if (FBase == None) return;
        // The values go back without casts or limits: they are what the locals held before. Each entry
        // is left Empty, so that it lets go of a string or an array.
        TSavedLocal* const Entries = GSavedLocals.At(0);
        for (size_t I = FBase; I < FTexts; ++I) {
            TSavedLocal& Saved = Entries[I];
            Variant& Value = Saved.Item->FValue;
            // A number in place has nothing to let go.
            if (VarType(Value) < varString && VarType(Value) != varOleStr)
                new (&Value) Variant(std::move(Saved.Value));
            else
                Value = std::move(Saved.Value);
            RestoreSize(Saved);
        }
        for (size_t I = FTexts; I < GSavedLocals.FTop; ++I) {
            TSavedLocal& Saved = Entries[I];
            auto* Text = static_cast<TfsStringVariable*>(Saved.Item);
            Text->BeforeWrite();
            Text->FStr = Saved.Value.AsString();
            Saved.Value = Variant();
            RestoreSize(Saved);
        }
        GSavedLocals.FTop = FBase;
        FBase = None;
    }

private:
    static void RestoreSize(const TSavedLocal& ASaved)
    {
        TfsCustomVariable* Item = ASaved.Item;
        if (ASaved.Size == Item->FValueSize) return;
        TfsRunBudget::Grow(ASaved.Size - Item->FValueSize, false);
        Item->FValueSize = ASaved.Size;
    }

    static constexpr size_t None = size_t(-1);
    size_t FBase = None;
    // The first entry of a string variable.
    size_t FTexts = 0;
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
    explicit TArguments(Integer ACount)
    {
        if (ACount > Few) FMany = std::make_unique<Variant[]>(size_t(ACount));
    }
    ~TArguments()
    {
        if (!FMany)
            for (Integer I = 0; I < FAdded; ++I)
                FFew[I].~Variant();
    }
    TArguments(const TArguments&) = delete;
    TArguments& operator=(const TArguments&) = delete;

    // The next argument.
    void Add(Variant&& AValue)
    {
        if (FMany)
            FMany[size_t(FAdded)] = std::move(AValue);
        else
            new (&FFew[FAdded]) Variant(std::move(AValue));
        ++FAdded;
    }
    Variant& operator[](Integer AIndex) { return FMany ? FMany[size_t(AIndex)] : FFew[AIndex]; }

private:
    static constexpr Integer Few = 4;
    Integer FAdded = 0;
    // Constructed up to FAdded when they are enough.
    union {
        Variant FFew[Few];
    };
    std::unique_ptr<Variant[]> FMany;
};

} // namespace

// ---- TfsProcVariable: calls ----

const TfsProcVariable::TLocals& TfsProcVariable::Locals()
{
    if (FLocalsOf != FProgram->Count()) FindLocals();
    return FLocals;
}

void TfsProcVariable::FindLocals()
{
    std::vector<TfsCustomVariable*> Texts;
    FLocals.Items.clear();
    for (Integer I = 0; I < FProgram->Count(); ++I) {
        auto* Item = dynamic_cast<TfsCustomVariable*>(FProgram->GetItem(I));
        if (dynamic_cast<TfsStringVariable*>(Item))
            Texts.push_back(Item);
        else if (dynamic_cast<TfsVariable*>(Item) || dynamic_cast<TfsParamItem*>(Item))
            FLocals.Items.push_back(Item);
    }
    FLocals.Texts = FLocals.Items.size();
    FLocals.Items.insert(FLocals.Items.end(), Texts.begin(), Texts.end());
    FLocalsOf = FProgram->Count();
}

void TfsProcVariable::FindResultStart()
{
    FRefItem->SetValue(Unassigned());
    // A plain variable casts Unassigned to the same value every call.
    if (FRefItem->ClassType() == TfsVariable::StaticClass() && !FRefItem->FIsReadOnly)
        FResultStart = FRefItem->FValue;
}

namespace {

// A script procedure's run, the inside of its GetValue.
inline Variant Run(TfsProcVariable* AProc)
{
    TfsRunBudget::EnterCall();
    struct TRestore
    {
        TfsProcVariable* Proc;
        bool Executing;
        ~TRestore()
        {
            Proc->FProgram->FExitCalled = false;
            Proc->FExecuting = Executing;
            TfsRunBudget::LeaveCall();
        }
    } Restore{AProc, AProc->FExecuting};
    AProc->FExecuting = true;
    if (AProc->FIsFunc) AProc->StartResult();
    AProc->FProgram->FExitCalled = false;
    // A call from a statement goes on with its run.
    if (TfsRunBudget::Running())
        AProc->FProgram->FStatement->ExecuteNested();
    else
        AProc->FProgram->FStatement->Execute();
    return AProc->FIsFunc ? AProc->EndResult() : Null();
}

} // namespace

Variant TfsProcVariable::GetValue()
{
    return Run(this);
}

namespace {

void SetParam(TfsParamItem* AParam, const Variant& AValue)
{
    if (!AParam->FIsReadOnly) AParam->StoreValue(AValue);
}

// The argument's value; AInteger, when given, is the argument as an expression that may be integer
// arithmetic, read without a variant in between.
inline Variant ArgumentValue(const TfsDesignatorItem* AStep, Integer AIndex, TfsExpression* AInteger)
{
    if (Integer Value; AInteger && AInteger->TryInteger(Value)) return Variant(Value);
    return AStep->GetItem(AIndex)->GetValue();
}

// A call of a script procedure that takes no macro arguments, as a step of a designator. AIntegers are
// the first two arguments as expressions, or nil.
[[gnu::always_inline]] inline Variant CallProc(TfsProcVariable* AProc, const TfsDesignatorItem* AStep,
                                               bool ANeedResult, TfsExpression* const* AIntegers)
{
    const Integer Params = std::min(AProc->Count(), AStep->Count());
    // Up to two arguments by value, most calls, without a list of them.
    if (Params <= 2 && (Params < 1 || !AProc->GetParam(0)->FIsVarParam) &&
        (Params < 2 || !AProc->GetParam(1)->FIsVarParam)) {
        const Variant First = Params > 0 ? ArgumentValue(AStep, 0, AIntegers[0]) : Variant();
        const Variant Second = Params > 1 ? ArgumentValue(AStep, 1, AIntegers[1]) : Variant();
        // Saved once the arguments are evaluated: an argument may write the caller's locals.
        const TSavedLocals Saved(AProc);
        if (Params > 0) SetParam(AProc->GetParam(0), First);
        if (Params > 1) SetParam(AProc->GetParam(1), Second);
        AProc->FNeedResult = ANeedResult;
        return Run(AProc);
    }
    TArguments Arguments(Params);
    for (Integer P = 0; P < Params; ++P)
        Arguments.Add(AStep->GetItem(P)->GetValue());
    TSavedLocals Saved(AProc);
    for (Integer P = 0; P < Params; ++P)
        SetParam(AProc->GetParam(P), Arguments[P]);
    AProc->FNeedResult = ANeedResult;
    Variant Result = Run(AProc);
    // The values the var parameters went out with go to the caller's variables, which are back by then.
    for (Integer P = 0; P < Params; ++P)
        if (TfsParamItem* Param = AProc->GetParam(P); Param->FIsVarParam) Arguments[P] = Param->GetValue();
    Saved.Restore();
    for (Integer P = 0; P < Params; ++P)
        if (AProc->GetParam(P)->FIsVarParam) AStep->GetItem(P)->SetValue(Arguments[P]);
    return Result;
}

} // namespace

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
    } else if (Count() == 1 && ItemAs<TfsProcVariable>(First) && !First->FIsMacro) {
        FKind = dkCall;
        FRefItem = First;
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
    case TfsDesignatorKind::dkCall:
        Result = TfsCallDesignator::Create(ASource->FProgram);
        break;
    default:
        return nullptr;
    }
    Result->Borrow(ASource);
    if (auto* Call = ItemAs<TfsCallDesignator>(Result)) Call->FindIntegers();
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
        if (Kind == kProc && !Ref->FIsMacro && !(AWrite && IsLast)) {
            Prev = Ref;
            static TfsExpression* const NoIntegers[2] = {};
            Val = CallProc(static_cast<TfsProcVariable*>(Ref), Step, !IsLast || FNeedResult, NoIntegers);
            continue;
        }
        const TSavedLocals Saved(Kind == kProc ? static_cast<TfsProcVariable*>(Ref) : nullptr);

        const Integer Params = std::min(Ref->Count(), Step->Count());
        TArguments Arguments(Params);
        for (Integer P = 0; P < Params; ++P) {
            TfsCustomVariable* Argument = Step->GetItem(P);
            // Only a macro takes an expression's source, so other calls skip the cast.
            const auto* Expression = Ref->FIsMacro ? dynamic_cast<TfsExpression*>(Argument) : nullptr;
            Arguments.Add(Expression ? Variant(Expression->FSource) : Argument->GetValue());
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

Variant TfsDesignator::GetValue()
{
    static const Variant NoValue;
    return Walk(false, NoValue);
}

void TfsDesignator::SetValue(const Variant& Value)
{
    (void)Walk(true, Value);
}

// ---- Specialised designators ----

Variant TfsCallDesignator::GetValue()
{
    return CallProc(static_cast<TfsProcVariable*>(FRefItem), GetItem(0), FNeedResult, FIntegers);
}

void TfsCallDesignator::FindIntegers()
{
    const TfsDesignatorItem* Step = GetItem(0);
    for (Integer P = 0; P < std::min(Step->Count(), 2); ++P)
        FIntegers[P] = dynamic_cast<TfsExpression*>(Step->GetItem(P));
}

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
