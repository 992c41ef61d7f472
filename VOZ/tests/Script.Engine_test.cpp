/*
 * Checks the script as a container of named items: lookup order, scope chains, the registration
 * shortcuts, and how long library items live. Most tests start from an empty script made by
 * NewScript, add items and look them up again by name or count. Library items come from modules
 * listed in fsRTTIModules, which AddRTTI turns into script items; TTestModule plays such a module
 * while a TModuleScope exists. The conversion helpers at the end need no script.
 */
#include "Script.Engine.h"

#include "Script.Classes.h"
#include "ScriptTestTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using enum TfsVarType;

// A library module: one type, one constant and one function.
class TTestModule final : public TfsRTTIModule
{
    RTL_CLASS(TTestModule, TfsRTTIModule)
public:
    explicit TTestModule(TfsScript* AScript) : TfsRTTIModule(AScript)
    {
        // Registered first, so that the type is known when the constant and the function name it.
        AScript->AddType(u"Integer", fvtInt);
        AScript->AddConst(u"LibConst", u"Integer", Variant(7));
        AScript->AddMethod(u"function LibFunc: Integer", nullptr);
    }
};

// Puts the test module into the engine's module list for one test.
class TModuleScope
{
public:
    TModuleScope() { fsRTTIModules()->push_back(ClassOf<TTestModule>()); }
    // Removes whatever entry is last, so scopes must nest and anything pushed meanwhile must be
    // gone by then.
    ~TModuleScope() { fsRTTIModules()->pop_back(); }
};

std::unique_ptr<TfsScript> NewScript()
{
    return std::unique_ptr<TfsScript>(TfsScript::Create(nullptr));
}

} // namespace

RTL_DEFINE_CLASS(TTestModule);

TEST(ScriptEngine, TheItemAddedLastUnderANameIsFoundFirst)
{
    const auto Script = NewScript();
    TfsVariable* First = TfsVariable::Create(u"x", fvtInt, u"Integer");
    TfsVariable* Second = TfsVariable::Create(u"X", fvtInt, u"Integer");
    Script->Add(u"b", TfsVariable::Create(u"b", fvtInt, u"Integer"));
    Script->Add(u"x", First);
    Script->Add(u"a", TfsVariable::Create(u"a", fvtInt, u"Integer"));
    Script->Add(u"X", Second);
    // Names compare without regard to case, so "x" and "X" compete and the later one wins.
    EXPECT_EQ(Script->FindLocal(u"x"), Second);
    EXPECT_EQ(Script->Count(), 4);
    // Extract takes the item out without destroying it, which uncovers First again and leaves the
    // delete to the caller.
    Script->Extract(Second);
    EXPECT_EQ(Script->FindLocal(u"X"), First);
    delete Second;
    EXPECT_EQ(Script->FindLocal(u"missing"), nullptr);
}

TEST(ScriptEngine, FindLooksThroughTheEnclosingScopesInnerFirst)
{
    const auto Outer = NewScript();
    const auto Inner = NewScript();
    Inner->FParent = Outer.get();
    Outer->AddVariable(u"Shared", u"", Variant(1));
    Outer->AddVariable(u"OuterOnly", u"", Variant(2));
    // Uses Add because AddVariable would do nothing here: the name is already known in Outer.
    Inner->Add(u"Shared", TfsVariable::Create(u"Shared", fvtVariant, u""));
    EXPECT_EQ(Inner->Find(u"shared"), Inner->FindLocal(u"Shared"));
    EXPECT_EQ(Inner->Find(u"OUTERONLY"), Outer->FindLocal(u"OuterOnly"));
    EXPECT_EQ(Inner->FindLocal(u"OuterOnly"), nullptr);
    // Known anywhere in the chain: the shortcut adds nothing.
    Inner->AddVariable(u"OuterOnly", u"", Variant(3));
    EXPECT_EQ(Inner->FindLocal(u"OuterOnly"), nullptr);
}

TEST(ScriptEngine, RegistrationShortcuts)
{
    const auto Script = NewScript();
    AddScriptTestTypes(Script.get());
    Script->AddConst(u"Answer", u"Integer", Variant(u"42"));
    TfsCustomVariable* Answer = Script->Find(u"Answer");
    ASSERT_NE(Answer, nullptr);
    EXPECT_TRUE(Answer->FIsReadOnly);
    // The text "42" was converted to the declared type on registration.
    EXPECT_EQ(VarType(Answer->GetValue()), varInteger);
    EXPECT_EQ(Answer->GetValue(), Variant(42));
    // Writing to a constant is ignored silently, without an exception.
    Answer->SetValue(Variant(1));
    EXPECT_EQ(Answer->GetValue(), Variant(42));
    // A second constant under a known name is dropped, and the first item stays in place.
    Script->AddConst(u"Answer", u"Integer", Variant(0));
    EXPECT_EQ(Script->Find(u"Answer"), Answer);

    Script->AddVariable(u"Name", u"string", Null());
    // A Null initial value becomes the empty value of the declared type, here an empty string.
    EXPECT_EQ(Script->Find(u"Name")->GetValue(), Variant(u""));
    EXPECT_FALSE(Script->Find(u"Name")->FIsReadOnly);

    // Methods are added whatever the names known.
    const Integer Before = Script->Count();
    Script->AddMethod(u"function Twice(X: Integer): Integer", nullptr);
    Script->AddMethod(u"function Twice(X: Extended): Extended", nullptr);
    EXPECT_EQ(Script->Count(), Before + 2);
    // Both overloads are kept, but lookup by name gives the later one, whose Extended result is
    // fvtFloat.
    EXPECT_EQ(Script->Find(u"Twice")->FTyp, fvtFloat);
}

TEST(ScriptEngine, AddClassTakesOverTheAncestorsDefaultProperty)
{
    const auto Script = NewScript();
    TfsClassVariable* Persistent = Script->AddClass(TPersistent::StaticClass(), u"TObject");
    Persistent->AddIndexProperty(u"Items", u"Integer", u"Variant", nullptr, nullptr);
    // Index 0 is the Items property, the class's first member.
    Persistent->FDefProperty = static_cast<TfsCustomHelper*>(Persistent->GetMembers(0));
    TfsClassVariable* Component = Script->AddClass(TComponent::StaticClass(), u"TPersistent");
    ASSERT_NE(Component, nullptr);
    // The same helper is shared, not copied, between ancestor and descendant.
    EXPECT_EQ(Component->FDefProperty, Persistent->FDefProperty);
    EXPECT_EQ(Script->FindClass(u"tcomponent"), Component);
    // A class already registered yields null, so callers must not use the result unchecked.
    EXPECT_EQ(Script->AddClass(TComponent::StaticClass(), u"TPersistent"), nullptr);
}

TEST(ScriptEngine, LibraryItemsOutliveClearUntilClearRTTI)
{
    // Has to exist before AddRTTI runs, since that is when the module list is read.
    const TModuleScope Module;
    const auto Script = NewScript();
    Script->AddRTTI();
    const Integer Library = Script->Count();
    Script->AddVariable(u"Mine", u"Integer", Variant(1));
    EXPECT_EQ(Script->Count(), Library + 1);
    Integer Modules = 0;
    // The module object itself is an item of the script, next to what it registered, and there
    // must be just one.
    for (Integer I = 0; I < Script->Count(); ++I)
        if (dynamic_cast<TTestModule*>(Script->GetItem(I))) ++Modules;
    EXPECT_EQ(Modules, 1);
    EXPECT_EQ(Script->FindLocal(u""), nullptr);

    // A repeated call adds nothing, as FRTTIAdded is already set.
    Script->AddRTTI();
    EXPECT_EQ(Script->Count(), Library + 1);
    Script->Clear();
    EXPECT_EQ(Script->Count(), Library);
    EXPECT_EQ(Script->Find(u"Mine"), nullptr);
    EXPECT_EQ(Script->Find(u"LibConst")->GetValue(), Variant(7));
    Script->ClearRTTI();
    EXPECT_EQ(Script->Count(), 0);
    EXPECT_FALSE(Script->FRTTIAdded);
}

TEST(ScriptEngine, TheGlobalUnitHoldsTheLibrary)
{
    TfsScript* Global = fsGlobalUnit();
    ASSERT_NE(Global, nullptr);
    EXPECT_EQ(fsGlobalUnit(), Global);
    EXPECT_TRUE(Global->FRTTIAdded);
    const auto Script = NewScript();
    Script->FParent = Global;
    Global->AddVariable(u"GlobalValue", u"", Variant(5));
    EXPECT_NE(Script->Find(u"GlobalValue"), nullptr);
    EXPECT_EQ(Script->FindLocal(u"GlobalValue"), nullptr);
    TfsCustomVariable* Value = Global->FindLocal(u"GlobalValue");
    // The global unit is one shared object that outlives the test, so the variable must be taken
    // out again or later tests would find it.
    Global->Extract(Value);
    delete Value;
}

TEST(ScriptEngine, ConversionHelpers)
{
    // Covers the leap year rule: 1900 is divisible by 100 but not by 400 and has 28 days, while
    // 2000 is divisible by 400 and has 29.
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    for (const Integer Month : {0, 13, -1})
        EXPECT_THROW((void)DaysInMonth(2023, Month), EConvertError) << Month;
    EXPECT_FALSE(ValidInt(u"12a"));
    // The dollar sign is the Pascal prefix for hexadecimal, so this is 31.
    EXPECT_TRUE(ValidInt(u"$1F"));
    EXPECT_TRUE(ValidFloat(u"1.5"));
    EXPECT_FALSE(ValidFloat(u"1.5x"));
    EXPECT_FALSE(ValidDate(u"not a date"));
}
