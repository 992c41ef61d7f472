#pragma once

// Script programs assembled by hand, as the compiler would build them: designators, expressions and
// statements, and a host with a few functions that record their calls.

#include "Script.Classes.h"
#include "Script.Designators.h"
#include "Script.Engine.h"
#include "Script.Errors.h"
#include "Script.Expressions.h"
#include "Script.Statements.h"
#include "ScriptTestTypes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace ScriptTest {

using enum TfsVarType;

template <class T> using TOwned = std::unique_ptr<T>;

// The compiler's last step: a general designator becomes the specialised one of its kind.
inline TfsDesignator* Specialize(TfsDesignator* ADesignator)
{
    ADesignator->Finalize();
    TfsDesignator* Result = TfsDesignator::Specialized(ADesignator);
    if (!Result) return ADesignator;
    delete ADesignator;
    return Result;
}

struct TStep
{
    TfsCustomVariable* Ref;
    std::vector<TfsCustomVariable*> Arguments = {};
};

// A path of steps, finalized and specialised.
inline TfsDesignator* Path(TfsScript* AProgram, std::initializer_list<TStep> ASteps)
{
    TfsDesignator* Designator = TfsDesignator::Create(AProgram);
    for (const TStep& Step : ASteps) {
        TfsDesignatorItem* Item = TfsDesignatorItem::Create();
        Item->FRef = Step.Ref;
        for (TfsCustomVariable* Argument : Step.Arguments)
            Item->Add(Argument);
        Designator->Add(Item);
    }
    return Specialize(Designator);
}

inline TfsDesignator* Var(TfsScript* AProgram, TfsCustomVariable* AVariable)
{
    return Path(AProgram, {{AVariable}});
}

// An expression built item by item in source order.
class TExpr
{
public:
    explicit TExpr(TfsScript* AScript, const char16_t* APos = u"1:1")
        : FExpression(TfsExpression::Create(AScript))
    {
        FExpression->FSourcePos = APos;
    }
    TExpr& C(const Variant& AValue)
    {
        FExpression->AddConst(AValue);
        return *this;
    }
    TExpr& V(TfsCustomVariable* AVariable)
    {
        FExpression->AddDesignator(Var(FExpression->FScript, AVariable));
        return *this;
    }
    TExpr& D(TfsDesignator* ADesignator)
    {
        FExpression->AddDesignator(ADesignator);
        return *this;
    }
    TExpr& Set(TfsSetExpression* ASet)
    {
        FExpression->AddSet(ASet);
        return *this;
    }
    TExpr& Op(const char16_t* AText)
    {
        FExpression->AddOperator(AText);
        return *this;
    }
    TExpr& Source(const char16_t* AText)
    {
        FExpression->FSource = AText;
        return *this;
    }
    // Finalized; a type error fails the test.
    TfsExpression* Done()
    {
        UnicodeString ErrorPos;
        FExpression->Finalize(ErrorPos);
        EXPECT_EQ(ErrorPos, u"");
        return FExpression;
    }
    // Not finalized.
    TfsExpression* Raw() { return FExpression; }

private:
    TfsExpression* FExpression;
};

inline TfsExpression* Const(TfsScript* AScript, const Variant& AValue)
{
    return TExpr(AScript).C(AValue).Done();
}

// A set of values and ranges: {1, {3, 5}} is [1, 3..5].
struct TSetElement
{
    Variant Low;
    Variant High = Unassigned();
};

inline TfsSetExpression* SetOf(TfsScript* AScript, std::initializer_list<TSetElement> AElements)
{
    TfsSetExpression* Set = TfsSetExpression::Create();
    for (const TSetElement& Element : AElements) {
        Set->Add(Const(AScript, Element.Low));
        if (VarIsEmpty(Element.High)) continue;
        Set->Add(nullptr);
        Set->Add(Const(AScript, Element.High));
    }
    return Set;
}

// Statements appended to a parent statement list.
template <class T> T* Append(TfsStatement* AParent, const char16_t* APos = u"1:1")
{
    T* Statement = T::Create(AParent->FProgram, UnicodeString(APos));
    AParent->Add(Statement);
    return Statement;
}

inline TfsAssignmentStmt* Assign(TfsStatement* AParent, TfsCustomVariable* ATarget, TfsExpression* AValue)
{
    auto* Statement = Append<TfsAssignmentStmt>(AParent);
    Statement->FDesignator = Var(AParent->FProgram, ATarget);
    Statement->FExpression = AValue;
    Statement->Optimize();
    return Statement;
}

inline TfsCallStmt* Call(TfsStatement* AParent, TfsDesignator* ADesignator, const char16_t* APos = u"1:1")
{
    auto* Statement = Append<TfsCallStmt>(AParent, APos);
    Statement->FDesignator = ADesignator;
    return Statement;
}

// The library's type names and host functions: Log(v) records its argument, Fail raises, Count(v) and
// Check(v) count their calls and return v (as a Variant and as a Boolean), Inc(var i, incr), and the
// macro Text(e) returns its argument's source text.
class THost final : public TObject
{
    RTL_CLASS_INLINE(THost, TObject)
public:
    explicit THost(TfsScript* AScript)
    {
        AddScriptTestTypes(AScript);
        AScript->AddMethod(u"procedure Log(v: Variant)", TfsCallMethodEvent(this, &THost::DoLog));
        AScript->AddMethod(u"procedure Fail", TfsCallMethodEvent(this, &THost::DoFail));
        AScript->AddMethod(u"function Count(v: Variant): Variant", TfsCallMethodEvent(this, &THost::DoCount));
        AScript->AddMethod(u"function Check(v: Variant): Boolean", TfsCallMethodEvent(this, &THost::DoCount));
        AScript->AddMethod(u"procedure Inc(var i: Integer; incr: Integer = 1)",
                           TfsCallMethodEvent(this, &THost::DoInc));
        AScript->AddMethod(u"macrofunction Text(e: Variant): string",
                           TfsCallMethodEvent(this, &THost::DoText));
        Log = static_cast<TfsMethodHelper*>(AScript->FindLocal(u"Log"));
        Fail = static_cast<TfsMethodHelper*>(AScript->FindLocal(u"Fail"));
        Count = static_cast<TfsMethodHelper*>(AScript->FindLocal(u"Count"));
        Check = static_cast<TfsMethodHelper*>(AScript->FindLocal(u"Check"));
        Inc = static_cast<TfsMethodHelper*>(AScript->FindLocal(u"Inc"));
        Text = static_cast<TfsMethodHelper*>(AScript->FindLocal(u"Text"));
    }

    TfsMethodHelper* Log;
    TfsMethodHelper* Fail;
    TfsMethodHelper* Count;
    TfsMethodHelper* Check;
    TfsMethodHelper* Inc;
    TfsMethodHelper* Text;
    std::vector<Variant> Logged;
    Integer Counted = 0;

private:
    Variant DoLog(TObject*, TfsMethodHelper* ACaller)
    {
        Logged.push_back(ACaller->GetVParam(0));
        return Null();
    }
    Variant DoFail(TObject*, TfsMethodHelper*) { throw EConvertError(UnicodeString(u"host failed")); }
    Variant DoCount(TObject*, TfsMethodHelper* ACaller)
    {
        ++Counted;
        return ACaller->GetVParam(0);
    }
    Variant DoInc(TObject*, TfsMethodHelper* ACaller)
    {
        ACaller->SetVParam(0, ACaller->GetVParam(0) + ACaller->GetVParam(1));
        return Null();
    }
    Variant DoText(TObject*, TfsMethodHelper* ACaller) { return ACaller->GetVParam(0); }
};

// Log(expression) as a call statement.
inline TfsCallStmt* LogValue(TfsStatement* AParent, THost& AHost, TfsExpression* AValue)
{
    return Call(AParent, Path(AParent->FProgram, {{AHost.Log, {AValue}}}));
}

// The engine's limits for one test.
class TLimitsScope
{
public:
    TLimitsScope() : FSaved(fsEngineLimits()) {}
    ~TLimitsScope() { fsEngineLimits() = FSaved; }

private:
    TfsEngineLimits FSaved;
};

} // namespace ScriptTest
