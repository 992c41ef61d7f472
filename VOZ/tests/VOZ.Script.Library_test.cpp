/*
 * Exercises the script library by compiling and running short scripts, then comparing what they
 * leave in V with expected text. TScriptRunner supplies the engine: it wraps statements in a
 * procedure, passes objects in as variants and gives back either V's final value or the last debug
 * message. The fixtures build on it with a component full of published properties, the engine
 * manager, modal dialogs, or scenes with a dock site. Debug hook, manager and application events
 * are shared beyond one test, so whatever a test or fixture installs there has to be taken out
 * again before its own objects die.
 */
#include "VOZ.Script.Library.h"

#include "VOZFormsTestSupport.h"
#include "VOZLayoutTestSupport.h"

#include "Script.Classes.h"
#include "VOZ.Bindings.h"
#include "VOZ.Forms.Handlers.h"
#include "VOZ.Layout.DockSite.h"
#include "VOZ.Manager.h"
#include "VOZ.Scenes.h"
#include "VOZ.Script.h"
#include "VOZ.Skins.Theme.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ColorPicker.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"
#include "ZOL.UI.Dialogs.FontPicker.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Resources.h"

#include "TestModal.h"

#include "Graphics.Colors.h"
#include "RTL.Exceptions.h"
#include "UI.Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Target for a dotted property path: a script reaches this colour as 'nested.color' from the item
// that holds the object.
class TScriptTestNested : public TPersistent
{
    RTL_CLASS(TScriptTestNested, TPersistent)
public:
    TScriptTestNested() = default;

    TColor Color = TColor(0x0000FF);
};

// Published properties of every kind the property adapters tell apart.
class TScriptTestItem : public TComponent
{
    RTL_CLASS(TScriptTestItem, TComponent)
public:
    explicit TScriptTestItem(TComponent* AOwner)
        : TComponent(AOwner), Fill(TZOLResourceColor::Create(this)), Solid(TZOLResourceColor::Create(this)),
          Size(TZOLResourceInteger::Create(this)), Nested(TScriptTestNested::Create())
    {
        // This call is what sets Solid apart from Fill. The write table further down expects
        // 0x80FF0000 to be stored as 0xFFFF0000 here, while Fill keeps the 0x80 alpha.
        Solid->InitializeDefaults(u"Solid", false);
    }
    ~TScriptTestItem() override
    {
        delete Fill;
        delete Solid;
        delete Size;
        delete Nested;
    }

    // TColor holds red in its lowest byte, so this is red, and a script reads it as $00FF0000
    // because the library swaps the bytes into RGB order.
    TColor Color = TColor(0x0000FF);
    TAlphaColor Tint = claNone;
    Integer Fixed = 3;
    bool Visible = false;
    TZOLResourceColor* Fill;
    TZOLResourceColor* Solid;
    TZOLResourceInteger* Size;
    TScriptTestNested* Nested;
    // The resource setters copy the content and keep the pointer, so the object created in the
    // constructor is still the one the destructor deletes.
    void SetFill(TZOLResourceColor* AValue) { Fill->Assign(AValue); }
    void SetSolid(TZOLResourceColor* AValue) { Solid->Assign(AValue); }
    void SetSize(TZOLResourceInteger* AValue) { Size->Assign(AValue); }
    // Buddy and Peer are borrowed pointers that the destructor leaves alone. They differ in
    // declared class: Buddy may hold any component, Peer just a TScriptTestItem, which matters
    // when a script assigns them by name.
    TComponent* Buddy = nullptr;
    TScriptTestItem* Peer = nullptr;
};

} // namespace

RTL_PUBLISH(TScriptTestNested)
{
    P.Property(u"Color", &TScriptTestNested::Color, &TScriptTestNested::Color);
}

RTL_PUBLISH(TScriptTestItem)
{
    P.Property(u"Color", &TScriptTestItem::Color, &TScriptTestItem::Color);
    P.Property(u"Tint", &TScriptTestItem::Tint, &TScriptTestItem::Tint);
    // Published with a getter and no setter. That makes the property read only to scripts, and a
    // Set on it ends in "The Fixed is read only".
    P.Property(u"Fixed", &TScriptTestItem::Fixed);
    P.Property(u"Visible", &TScriptTestItem::Visible, &TScriptTestItem::Visible);
    P.Property(u"Fill", &TScriptTestItem::Fill, &TScriptTestItem::SetFill);
    P.Property(u"Solid", &TScriptTestItem::Solid, &TScriptTestItem::SetSolid);
    P.Property(u"Size", &TScriptTestItem::Size, &TScriptTestItem::SetSize);
    P.Property(u"Nested", &TScriptTestItem::Nested);
    P.Property(u"Buddy", &TScriptTestItem::Buddy, &TScriptTestItem::Buddy);
    P.Property(u"Peer", &TScriptTestItem::Peer, &TScriptTestItem::Peer);
}

namespace {

// A skin script owned by "Player" that runs statements, its debug messages collected.
class TScriptRunner
{
protected:
    // Owner is declared before Script, so it already exists when the script is created under it.
    // Its name matters too: it is the prefix of debug output, as in "Player: hello".
    TScriptRunner() : Owner(TComponent::Create(nullptr)), Script(TVOZScript::Create(Owner.get()))
    {
        Owner->SetName(u"Player");
        // The hook is not a member and captures this, so it must not stay installed after the
        // runner is gone; the destructor resets it.
        ScriptDebugMessageProc = [this](const UnicodeString& AMessage) { Messages.push_back(AMessage); };
    }
    // Script goes first, while both its owner and the message hook still exist. Were Owner
    // destroyed first, it would free the script it owns and the unique_ptr would delete it a
    // second time.
    ~TScriptRunner()
    {
        Script.reset();
        ScriptDebugMessageProc = nullptr;
    }

    // Runs the statements with V holding AValue; V's final value, or the run-time error's message.
    Variant Run(const UnicodeString& AStatements, Variant AValue = Null())
    {
        // Messages left from an earlier run would otherwise be taken for this run's result, since
        // the last message outranks V.
        Messages.clear();
        // The fixed var list declares what the tests' statements use, so a case can write A, H or
        // T without declaring it. V is a var parameter, which is how an assignment in the script
        // travels back to AValue.
        Script->SetSource(u"procedure Execute(var V: Variant);\r\nvar A, R, G, B: Byte; H, S, L: Single; i: "
                          u"Integer; T: string;\r\n"
                          u"begin\r\n" +
                          AStatements + u"\r\nend;");
        // A compile error comes back as text with the prefix "compile: ", so a typing mistake in a
        // test's statements shows up in the failed comparison and can't pass for a run-time error.
        if (!Script->IsCompiled()) {
            try {
                Script->Compile();
            } catch (const Exception& E) {
                return u"compile: " + E.Message();
            }
        }
        Script->Execute(AValue);
        // Any message wins over V. A run-time error therefore replaces the value, and so does
        // OutputDebugString: a script that just prints 'hello' returns "Player: hello".
        return Messages.empty() ? AValue : Variant(Messages.back());
    }

    // Turns an expression into a statement: Eval("Power(2, 10)") runs "V := Power(2, 10);" and
    // returns 1024.
    Variant Eval(const UnicodeString& AExpression) { return Run(u"V := " + AExpression + u";"); }

    // Wraps an object as a script value; fsVariantToObject is the way back. The tests below rely
    // on such a value resolving to nullptr once its object has been destroyed.
    Variant Handle(TObject* AObject) { return fsObjectToVariant(AObject); }

    std::unique_ptr<TComponent> Owner;
    std::unique_ptr<TVOZScript> Script;
    std::vector<UnicodeString> Messages;
};

// The using declaration is needed because testing::Test has a Run of its own; with two base
// classes offering the name, a plain call to Run would be ambiguous.
class SkinScriptLibrary : public testing::Test, protected TScriptRunner
{
protected:
    using TScriptRunner::Run;
    SkinScriptLibrary() : Item(TScriptTestItem::Create(nullptr)) { Item->SetName(u"Item"); }

    std::unique_ptr<TScriptTestItem> Item;
};

TEST_F(SkinScriptLibrary, Functions)
{
    // ARGBToColor(1, 2, 3, 4) packs to $01020304, which is 16909060. Hue scales differ: HSV takes
    // degrees, so 120 is green, while HSL takes a fraction of the circle, so 0.5 is cyan. Ord(1.5)
    // has no ordinal value and gives Null, whose VarType is 1. The colour $00010203 reads as
    // "Default" and not as a very dark blue.
    const struct
    {
        const char16_t* Expression;
        const char16_t* Expected;
    } Cases[] = {
        {u"ARGBToColor(1, 2, 3, 4)", u"16909060"},
        {u"HSVToColor(360, 1, 1) = $FFFF0000", u"True"},
        {u"HSVToColorA(120, 1, 1, 128) = $8000FF00", u"True"},
        {u"HSLToColor(0, 1, 0.5) = $FFFF0000", u"True"},
        {u"HSLToColorA(0.5, 1, 0.5, 0) = $0000FFFF", u"True"},
        {u"StringToColor('80FF0000') = $80FF0000", u"True"},
        {u"StringToColor('102030') = $FF102030", u"True"},
        {u"ColorToString(0)", u"None"},
        {u"ColorToString($00010203)", u"Default"},
        {u"ColorToString($80102030)", u"80102030"},
        {u"URLEscape('a b/c' + Chr(228))", u"a%20b%2fc\u00e4"},
        {u"Power(2, 10)", u"1024"},
        {u"Power(2, -2)", u"0.25"},
        {u"Power(5, 0)", u"1"},
        {u"Power(0, 3)", u"0"},
        {u"Power(16, 0.5)", u"4"},
        {u"Max(1, 2.5)", u"2.5"},
        {u"Min(1, 2.5)", u"1"},
        {u"Log10(1000)", u"3"},
        {u"Ord(True)", u"1"},
        {u"Ord('A')", u"65"},
        {u"Ord(7)", u"7"},
        {u"VarType(Ord(1.5))", u"1"},
        {u"ExecuteColorPicker(nil)", u"False"},
        {u"ExecuteFontPicker(nil)", u"False"},
        {u"IsFadingEnabled", u"1"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(VarToStr(Eval(Case.Expression)), Case.Expected) << UTF8Encode(Case.Expression);
    // A negative base with a fractional exponent has no real result and raises an error. The test
    // searches for a part of the message, so any text around it does not matter.
    EXPECT_NE(VarToStr(Eval(u"Power(-8, 0.5)")).find(u"Invalid floating point operation"),
              UnicodeString::npos);
}

TEST_F(SkinScriptLibrary, ColoursIntoTheirParts)
{
    // $80102030 splits into 128, 16, 32 and 48. For $00010203 the zero alpha byte is reported as
    // 255. A is preset to 7 to show who writes it: ColorToHSLA must replace it with 255, while
    // ColorToHSL has no alpha parameter and must leave the 7. $4000FF00 gives alpha 64 and hue
    // 120.
    const struct
    {
        const char16_t* Statements;
        const char16_t* Expected;
    } Cases[] = {
        {u"ColorToARGB($80102030, A, R, G, B); V := Format('%d %d %d %d', [A, R, G, B]);", u"128 16 32 48"},
        {u"ColorToARGB($00010203, A, R, G, B); V := Format('%d %d %d %d', [A, R, G, B]);", u"255 1 2 3"},
        {u"A := 7; ColorToHSLA($00010203, H, S, L, A); V := A;", u"255"},
        {u"A := 7; ColorToHSL($00FF0000, H, S, L); V := Format('%d %.1f %.1f %.1f', [A, H, S, L]);",
         u"7 0.0 1.0 0.5"},
        {u"ColorToHSVA($4000FF00, H, S, L, A); V := Format('%d %.0f %.1f %.1f', [A, H, S, L]);",
         u"64 120 1.0 1.0"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(VarToStr(Run(Case.Statements)), Case.Expected) << UTF8Encode(Case.Statements);
}

TEST_F(SkinScriptLibrary, TheRunningScriptsOwnerAndItsMessages)
{
    EXPECT_EQ(VarToStr(Run(u"OutputDebugString('hello');")), u"Player: hello");
    // Self stands for the script's owner, not for the script object.
    const Variant Self = Run(u"V := Self;");
    EXPECT_EQ(fsVariantToObject(Self), Owner.get());
    // The handle is a valid object of the wrong class, so the picker must fail with a typecast
    // error before any dialog opens.
    EXPECT_NE(VarToStr(Run(u"ExecuteColorPicker(V);", Handle(Item.get()))).find(u"Invalid class typecast"),
              UnicodeString::npos);
}

TEST_F(SkinScriptLibrary, PropertiesThroughTheirAdapters)
{
    // Gives the resource a value unlike the others in the table, so reading 'Size' as 9 proves the
    // script gets the resource's number and not a handle to the resource object.
    Item->Size->SetValue(9);
    // The cases share one Item and run in order, so a successful Set stays in effect for later
    // ones. A null Buddy reads as Null (VarType 1), and writing 2 to a Boolean gives True.
    // 'Fixed.Level' fails because a path can't continue through an integer. The case that swallows
    // the read-only error checks that the old 3 survived the refused write.
    const struct
    {
        const char16_t* Statements;
        const char16_t* Expected;
    } Cases[] = {
        {u"V := TComponent(V).Get('Color') = $00FF0000;", u"True"},
        {u"V := TComponent(V).Get('nested.color') = $00FF0000;", u"True"},
        {u"V := TComponent(V).Get('Size');", u"9"},
        {u"V := TComponent(V).Get('Fixed');", u"3"},
        {u"V := VarType(TComponent(V).Get('Buddy'));", u"1"},
        {u"V := TComponent(V).Get('Visible');", u"False"},
        {u"TComponent(V).Set('Visible', 2); V := TComponent(V).Get('Visible');", u"True"},
        {u"TComponent(V).Set('Fixed', 5);", u"The Fixed is read only"},
        {u"try TComponent(V).Set('Fixed', 5); except end; V := TComponent(V).Get('Fixed');", u"3"},
        {u"V := TComponent(V).Get('Nope');", u"Unknown property TScriptTestItem.Nope"},
        {u"V := TComponent(V).Get('Fixed.Level');", u"Invalid property type: TScriptTestItem.Fixed"},
    };
    for (const auto& Case : Cases) {
        const UnicodeString Result = VarToStr(Run(Case.Statements, Handle(Item.get())));
        // Matches a part of the result because error messages may carry more text than the part
        // listed.
        EXPECT_NE(Result.find(Case.Expected), UnicodeString::npos)
            << UTF8Encode(Case.Statements) << " gave " << UTF8Encode(Result);
    }

    // Value is what the script writes, Stored what the property must then hold. Color swaps red
    // and blue. Tint and Fill turn a zero alpha into FF, so 0x00123456 becomes 0xFF123456, yet 0
    // and 0x00010203 pass unchanged because they mean none and default. Solid forces the alpha to
    // FF even when the script gives 0x80.
    const struct
    {
        const char16_t* Name;
        Cardinal Value;
        Cardinal Stored;
    } Writes[] = {
        {u"Color", 0x00FF0000u, 0x000000FFu},
        {u"Tint", 0x00123456u, 0xFF123456u},
        {u"Tint", 0u, 0u},
        {u"Tint", 0x00010203u, 0x00010203u},
        {u"Fill", 0x00FF0000u, 0xFFFF0000u},
        {u"Fill", 0x80FF0000u, 0x80FF0000u},
        {u"Fill", 0u, 0u},
        {u"Fill", 0x00010203u, 0x00010203u},
        {u"Solid", 0x80FF0000u, 0xFFFF0000u},
        {u"Solid", 0x00010203u, 0x00010203u},
    };
    // The number is put into the script as decimal text. Widening it to Int64 keeps values above
    // 0x7FFFFFFF positive: 0x80FF0000 is written as 2164195328.
    for (const auto& Write : Writes) {
        (void)Run(UnicodeString(u"TComponent(V).Set('") + Write.Name + u"', " + IntToStr(Int64(Write.Value)) +
                      u");",
                  Handle(Item.get()));
        const UnicodeString Name(Write.Name);
        // Reads the field directly in C++, so a mistake in the script's Get can't hide one in its
        // Set. Any name other than the three tested falls through to Solid.
        const Cardinal Stored = Name == u"Color"  ? Cardinal(Item->Color)
                                : Name == u"Tint" ? Cardinal(Item->Tint)
                                : Name == u"Fill" ? Cardinal(Item->Fill->OwnValue())
                                                  : Cardinal(Item->Solid->OwnValue());
        EXPECT_EQ(Stored, Write.Stored) << UTF8Encode(Name) << " " << Write.Value;
    }
    // The reverse direction: a resource without alpha reads back with its top byte cleared,
    // 0xFF0000FF as $000000FF, while Fill below returns its 0x80 intact.
    Item->Solid->SetValue(TAlphaColor(0xFF0000FFu));
    EXPECT_EQ(VarToStr(Run(u"V := TComponent(V).Get('Solid') = $000000FF;", Handle(Item.get()))), u"True");
    Item->Fill->SetValue(TAlphaColor(0x800000FFu));
    EXPECT_EQ(VarToStr(Run(u"V := TComponent(V).Get('Fill') = $800000FF;", Handle(Item.get()))), u"True");
    (void)Run(u"TComponent(V).Set('Size', 12);", Handle(Item.get()));
    EXPECT_EQ(Item->Size->GetValue(), 12);

    Item->Buddy = Owner.get();
    // A set component property reads as the component's name, not as a handle, which matches how
    // it is written: by name.
    EXPECT_EQ(VarToStr(Run(u"V := TComponent(V).Get('Buddy');", Handle(Item.get()))), u"Player");
    Item->Buddy = nullptr;
    // A nil instance reads Null and takes no writes.
    EXPECT_EQ(VarToStr(Run(u"TComponent(V).Set('Fixed', 1); V := VarType(TComponent(V).Get('Fixed'));", 0)),
              u"1");
}

TEST_F(SkinScriptLibrary, BindingsMadeByScripts)
{
    // Adding 'VALUE' after 'Value' does not fail, and the pin set through that second call is
    // found again under 'value', so target names ignore case. Both 1s in the result are VarType of
    // Null: one for a link that does not exist, one for a link that has no data to give.
    EXPECT_EQ(VarToStr(Run(u"V := TVOZBindings.Create; TVOZBindings(V).LinkAdd('Value'); "
                           u"TComponent(TVOZBindings(V).LinkAdd('VALUE')).Set('SourcePin', 'Volume'); "
                           u"V := TComponent(TVOZBindings(V).LinkFind('value')).Get('SourcePin') + ' ' + "
                           u"IntToStr(VarType(TVOZBindings(V).LinkFind('Other'))) + ' ' + "
                           u"IntToStr(VarType(TVOZBindings(V).GetDataAsInteger('Value')));")),
              u"Volume 1 1");
    // The script creates the bindings and C++ keeps the handle. The object has to outlive the run
    // that made it, since the following runs work on the same instance.
    const Variant Made = Run(u"V := TVOZBindings.Create;");
    auto* Bindings = dynamic_cast<TVOZBindings*>(fsVariantToObject(Made));
    ASSERT_NE(Bindings, nullptr);
    (void)Run(u"TVOZBindings(V).LinkAdd('A'); TVOZBindings(V).LinkAdd('B'); TVOZBindings(V).LinkDelete('a');",
              Made);
    // Two links were added and 'a' deleted the one called 'A', which leaves B at index 0.
    ASSERT_EQ(Bindings->LinkCount(), 1);
    EXPECT_EQ(Bindings->Links(0)->TargetPin(), u"B");
    // Taken before the bindings are freed, to show that a handle to a link dies together with the
    // bindings that hold it.
    const Variant Link = Run(u"V := TVOZBindings(V).LinkFind('B');", Made);
    (void)Run(u"TVOZBindings(V).Free;", Made);
    EXPECT_EQ(fsVariantToObject(Made), nullptr);
    EXPECT_EQ(fsVariantToObject(Link), nullptr);

    EXPECT_NE(
        VarToStr(Run(u"TVOZBindings(V).LinkFind('A');", Handle(Item.get()))).find(u"Invalid class typecast"),
        UnicodeString::npos);
    // Free is limited to objects that a script created. Item belongs to the fixture's unique_ptr,
    // so a successful Free here would lead to a second delete.
    EXPECT_NE(
        VarToStr(Run(u"TVOZBindings(V).Free;", Handle(Item.get()))).find(u"Object not created by the script"),
        UnicodeString::npos);
}

// Counts what it was asked to copy.
class TScriptCopyingItem : public TImplements<TComponent, IVOZHandlerCopyToClipboard>
{
    RTL_CLASS_INLINE(TScriptCopyingItem, TComponent)
public:
    explicit TScriptCopyingItem(TComponent* AOwner) : TImplements(AOwner) {}
    void CopyToClipboard() override { ++Copies; }
    Integer Copies = 0;
};

// An object without the handler ignores the call, and the script still runs on to V := 1. The
// later "001" is read digit by digit: Dock gave False, Undock gave False, and Parent is Null with
// VarType 1.
TEST_F(SkinScriptLibrary, CopyToClipboardReachesTheObjectsHandlerOnly)
{
    const std::unique_ptr<TScriptCopyingItem> Copying(TScriptCopyingItem::Create(nullptr));
    EXPECT_EQ(VarToStr(Run(u"TComponent(V).CopyToClipboard; TComponent(V).CopyToClipboard; V := 1;",
                           Handle(Copying.get()))),
              u"1");
    EXPECT_EQ(Copying->Copies, 2);
    EXPECT_EQ(VarToStr(Run(u"TComponent(V).CopyToClipboard; V := 1;", Handle(Item.get()))), u"1");
    // Neither a form nor a visual item: nothing docks and there is no parent.
    EXPECT_EQ(
        VarToStr(Run(u"V := IntToStr(Ord(TComponent(V).Dock(''))) + IntToStr(Ord(TComponent(V).Undock)) + "
                     u"IntToStr(VarType(TComponent(V).Parent));",
                     Handle(Item.get()))),
        u"001");
}

TEST_F(SkinScriptLibrary, GlobalExpressionVariablesAreScriptVariables)
{
    // The script never declares this name; it resolves to the global variable set here. V takes
    // the 5 before the script stores 7, so one run checks both reading and writing.
    TVOZExpressionGlobalVariables::SetValue(u"ScriptTestLevel", 5);
    EXPECT_EQ(VarToStr(Run(u"V := ScriptTestLevel; ScriptTestLevel := 7;")), u"5");
    EXPECT_EQ(TVOZExpressionGlobalVariables::GetValue(u"ScriptTestLevel"), Variant(7));
}

TEST_F(SkinScriptLibrary, DeclarationsAreRegisteredAsWritten)
{
    // A parameter registered as plain where "v" is expected would make the script lose the
    // function's output: ColorToARGB hands its four parts back through A, R, G and B, so it must
    // read "pvvvv".
    const struct
    {
        const char16_t* Name;
        // One letter a parameter: "v" a var parameter, "p" a plain one.
        const char16_t* Params;
    } Cases[] = {{u"ColorToARGB", u"pvvvv"},
                 {u"ColorToHSLA", u"pvvvv"},
                 {u"ColorToHSV", u"pvvv"},
                 {u"HSVToColorA", u"pppp"},
                 {u"ARGBToColor", u"pppp"},
                 {u"Self", u""},
                 {u"Ord", u"p"},
                 {u"OutputDebugString", u"p"}};
    for (const auto& Case : Cases) {
        // This local hides the fixture's Item inside the loop. The lookup is asserted first
        // because the next lines dereference it.
        TfsCustomVariable* Item = fsGlobalUnit()->FindLocal(Case.Name);
        ASSERT_NE(Item, nullptr) << UTF8Encode(Case.Name);
        UnicodeString Params;
        for (Integer I = 0; I < Item->Count(); ++I)
            Params += Item->GetParam(I)->FIsVarParam ? u'v' : u'p';
        EXPECT_EQ(Params, Case.Params) << UTF8Encode(Case.Name);
    }
    auto* Component = fsGlobalUnit()->FindClass(u"TComponent");
    ASSERT_NE(Component, nullptr);
    EXPECT_EQ(Component->Find(u"Set")->Count(), 2);
    auto* Bindings = fsGlobalUnit()->FindClass(u"TVOZBindings");
    ASSERT_NE(Bindings, nullptr);
    // Being registered as a constructor is what lets a script write TVOZBindings.Create on the
    // class itself, with no instance at hand.
    EXPECT_EQ(Bindings->Find(u"Create")->FTyp, TfsVarType::fvtConstructor);
    EXPECT_NE(Bindings->Find(u"Get"), nullptr);

    // Whether a script counts as stored depends on its source: a fresh one is skipped, and it is
    // stored as soon as SetSource has given it text.
    const std::unique_ptr<TVOZScript> Empty(TVOZScript::Create(Owner.get()));
    const TVOZSchemaClassAdapter* Adapter = TVOZSchema::FindClassAdapter(Empty.get());
    ASSERT_NE(dynamic_cast<const TVOZScriptSchemaAdapter*>(Adapter), nullptr);
    EXPECT_FALSE(Adapter->IsStored(Empty.get()));
    Empty->SetSource(u"procedure Execute; begin end;");
    EXPECT_TRUE(Adapter->IsStored(Empty.get()));
}

class SkinScriptEngineLibrary : public SkinScriptLibrary
{
protected:
    // Frees the shared manager so the next test does not inherit its components, settings or
    // theme. This body runs before the base destructors, so Item and Script are still alive when
    // the manager goes.
    ~SkinScriptEngineLibrary() override { VOZManagerFree(); }

    // The manager owns the component, which makes it reachable by FindObject and frees it with the
    // manager; a test may also delete it earlier.
    TComponent* EngineComponent(const UnicodeString& AName)
    {
        TComponent* Component = TComponent::Create(VOZManager());
        Component->SetName(AName);
        return Component;
    }
};

TEST_F(SkinScriptEngineLibrary, ObjectsByName)
{
    TComponent* Meter = EngineComponent(u"Meter");
    EXPECT_EQ(fsVariantToObject(Run(u"V := FindObject('meter');")), Meter);
    // Renaming takes effect at once: the old name gives Null and the new one is found in any
    // letter case, until the component is deleted.
    Meter->SetName(u"Gauge");
    EXPECT_EQ(VarToStr(Eval(u"VarType(FindObject('Meter'))")), u"1");
    EXPECT_EQ(fsVariantToObject(Run(u"V := FindObject('GAUGE');")), Meter);
    delete Meter;
    EXPECT_EQ(VarToStr(Eval(u"VarType(FindObject('Gauge'))")), u"1");
    // A script tests a missing object through its cast and calls on it do nothing.
    EXPECT_EQ(VarToStr(Run(u"V := TComponent(FindObject('Gauge')); TComponent(V).Set('Name', 'X'); "
                           u"if VarType(V) = varNull then V := 'missing';")),
              u"missing");

    // The editor's fallback is not asked, and stays installed.
    struct TFallback
    {
        TComponent* Answer;
        TComponent* Find(const UnicodeString&) { return Answer; }
    } Fallback{Owner.get()};
    // The fallback would answer Owner for any name. The script still gets Null for 'Player' while
    // a direct FindObject on the manager returns Owner, so the two lookups differ on purpose.
    VOZManager()->OnFindObject = TVOZFindObjectEvent(&Fallback, &TFallback::Find);
    EXPECT_EQ(VarToStr(Eval(u"VarType(FindObject('Player'))")), u"1");
    EXPECT_EQ(VOZManager()->FindObject(u"Player"), Owner.get());
    // Fallback is a local variable, while the manager lives until the fixture's destructor, so the
    // event must be cleared here.
    VOZManager()->OnFindObject = nullptr;

    // Component properties take objects by name, of the property's class only.
    EngineComponent(u"Other");
    // Other is a plain component and fits Buddy alone; Twin has the class that Peer demands.
    auto* Twin = TScriptTestItem::Create(VOZManager());
    Twin->SetName(u"Twin");
    (void)Run(u"TComponent(V).Set('Buddy', 'other'); TComponent(V).Set('Peer', 'Other');",
              Handle(Item.get()));
    EXPECT_EQ(Item->Buddy, VOZManager()->FindObject(u"Other"));
    EXPECT_EQ(Item->Peer, nullptr);
    (void)Run(u"TComponent(V).Set('Peer', 'Twin'); TComponent(V).Set('Buddy', 'Nowhere');",
              Handle(Item.get()));
    EXPECT_EQ(Item->Peer, Twin);
    // An unknown name clears the property; it does not keep the earlier component.
    EXPECT_EQ(Item->Buddy, nullptr);
    // The manager frees Twin before Item is destroyed, so the borrowed pointer is dropped now.
    Item->Peer = nullptr;

    const struct
    {
        const char16_t* Expression;
        const char16_t* Expected;
    } Unbound[] = {{u"BindingsGetDataAsInteger('Nowhere', 'Value')", u"0"},
                   {u"BindingsGetDataAsBoolean2('Nowhere', 'Value', 'Value > 1')", u"False"},
                   {u"BindingsGetDataAsText3('Nowhere', 'Value', '', '%s')", u""}};
    for (const auto& Case : Unbound)
        EXPECT_EQ(VarToStr(Eval(Case.Expression)), Case.Expected) << UTF8Encode(Case.Expression);
}

TEST_F(SkinScriptEngineLibrary, SettingsAndSkins)
{
    EXPECT_EQ(
        VarToStr(Run(u"ConfigSet('Volume', 5); V := ConfigGet('volume', 0) + ConfigGet('Absent', 10);")),
        u"15");
    // The 15 above is 5, found under 'volume' in another letter case, plus the default 10 for the
    // absent setting. This line confirms where the value is kept.
    EXPECT_EQ(VOZManager()->CustomSettings()->Values()->GetValueAsVariant(u"Volume"), Variant(5));
    // Eight doublings turn 'k' into 256 characters, and the extra 'k' makes 257, one over the
    // limit for a name.
    EXPECT_NE(VarToStr(Run(u"T := 'k'; for i := 1 to 8 do T := T + T; ConfigSet(T + 'k', 1);"))
                  .find(u"longer than 256"),
              UnicodeString::npos);
    // Sixteen doublings give 65536 characters, and one more exceeds the limit for a value.
    EXPECT_NE(VarToStr(Run(u"T := 'v'; for i := 1 to 16 do T := T + T; ConfigSet('Text', T + 'v');"))
                  .find(u"longer than 65536"),
              UnicodeString::npos);
    // Volume plus k2 to k1000 makes exactly 1000 settings, so the two refused writes above must
    // not have left an entry behind. Writing Volume again at the limit works because it adds
    // nothing, whereas k1001 would be the 1001st.
    EXPECT_EQ(VarToStr(Run(u"for i := 2 to 1000 do ConfigSet('k' + IntToStr(i), i); ConfigSet('Volume', 6); "
                           u"V := ConfigGet('k1000', 0);")),
              u"1000");
    EXPECT_NE(VarToStr(Run(u"ConfigSet('k1001', 1);")).find(u"at most 1000 settings"), UnicodeString::npos);
    EXPECT_EQ(VarToStr(Run(u"ConfigSet('Volume', 7); V := ConfigGet('Volume', 0);")), u"7");

    // Names with a slash or backslash are refused, which keeps a script from naming a path, and an
    // unknown skin gives False without an error.
    const struct
    {
        const char16_t* Name;
        const char16_t* Expected;
    } Skins[] = {{u"../Other", u"False"},
                 {u"a/b", u"False"},
                 {u"a\\b", u"False"},
                 {u"NoSuchSkin", u"False"},
                 {u"", u"True"}};
    for (const auto& Skin : Skins)
        EXPECT_EQ(VarToStr(Eval(UnicodeString(u"ApplySkin('") + Skin.Name + u"')")), Skin.Expected)
            << UTF8Encode(Skin.Name);
    // The default skin would load once the script has returned; the module's pending call is dropped here.
    for (Integer I = 0; I < fsGlobalUnit()->Count(); ++I)
        if (auto* Module = dynamic_cast<TVOZScriptRTTIModule*>(fsGlobalUnit()->GetItem(I)))
            TZOLMainThread::Unsubscribe(Module);
    EXPECT_EQ(VarToStr(Run(u"BeginUpdateResources(); EndUpdateResources(); V := 1;")), u"1");
}

TEST_F(SkinScriptEngineLibrary, ThemeResourcesAndStylesByName)
{
    TVOZSkinTheme* Theme = VOZManager()->Theme();
    // The cast relies on the class passed to Add: the theme creates the resource as exactly that
    // class.
    auto* Accent = static_cast<TZOLResourceColor*>(
        Theme->Items()->Add(u"Skin.Accent", TZOLResourceClass(TZOLResourceColor::StaticClass())));
    // V keeps the handle, so Found refers to the live resource and the colour written by the
    // script can be read from Accent directly.
    const Variant Found = Run(u"V := FindResource('Skin.Accent'); TComponent(V).Set('Value', $80FF0000);");
    EXPECT_EQ(fsVariantToObject(Found), Accent);
    EXPECT_EQ(Accent->GetValue(), TAlphaColor(0x80FF0000));
    EXPECT_EQ(VarToStr(Eval(u"VarType(FindResource('Skin.Nothing'))")), u"1");

    // Built-in styles are found under the prefix "Theme:" in any letter case. An unknown name
    // after the prefix gives no object.
    const struct
    {
        const char16_t* Name;
        TObject* Expected;
    } Styles[] = {{u"Theme:ContextMenu", Theme->StyleMenu()},
                  {u"theme:hint", Theme->StyleHint()},
                  {u"THEME:MISC", Theme->StyleMisc()},
                  {u"Theme:Other", nullptr}};
    for (const auto& Style : Styles)
        EXPECT_EQ(fsVariantToObject(Run(UnicodeString(u"V := FindObject('") + Style.Name + u"');")),
                  Style.Expected)
            << UTF8Encode(Style.Name);

    // A freed resource leaves its handle to nothing.
    Theme->Items()->Clear();
    // Without this check a script holding on to a resource across a theme change could reach freed
    // memory.
    EXPECT_EQ(fsVariantToObject(Found), nullptr);
}
} // namespace

namespace {

class SkinScriptMessages : public TModalTest
{
protected:
    // Counts modal loops as they begin, independently of the step that closes the boxes, so an
    // extra box would be noticed.
    struct TBoxCounter
    {
        Integer Count = 0;
        void Began(TObject*) { ++Count; }
    };
};

TEST_F(SkinScriptMessages, OneLocalizedBoxPerRun)
{
    const std::unique_ptr<TComponent> Owner(TComponent::Create(nullptr));
    const std::unique_ptr<TVOZScript> Script(TVOZScript::Create(Owner.get()));
    // The C++ literal '\\n' reaches the script as a backslash and an n. The message box must turn
    // it into a real line break, which the final check sees as CR LF.
    Script->SetSource(u"procedure Execute(Sender: TComponent);\r\n"
                      u"begin ShowMessage('one\\ntwo'); ShowMessage('three') end;");
    TBoxCounter Boxes;
    Application()->OnModalBegin = TNotifyEvent(&Boxes, &TBoxCounter::Began);
    std::vector<UnicodeString> Shown;
    // Runs while the box is open. It records the text and then sets a modal result, without which
    // ShowMessage would not return.
    auto Close = [&] {
        if (auto* Box = ModalDialog<TZOLMessageDialog>()) {
            Shown.push_back(Box->MessageLabel()->Caption());
            Box->SetModalResult(mrOk);
        }
    };
    // The total must grow by one per run, so after the second run it is 2. That proves the limit
    // suppresses 'three' within a run and is lifted again when the script is executed anew.
    for (Integer Run = 1; Run <= 2; ++Run) {
        (void)RunModal({Close}, [&] {
            Script->Execute(nullptr);
            return 0;
        });
        EXPECT_EQ(Boxes.Count, Run);
    }
    // The event points at the local Boxes and must not outlive it.
    Application()->OnModalBegin = nullptr;
    EXPECT_EQ(Shown, (std::vector<UnicodeString>{u"one\r\ntwo", u"one\r\ntwo"}));
}

} // namespace

namespace {

class SkinScriptPickers : public TModalTest, protected TScriptRunner
{
protected:
    using TScriptRunner::Run;
    // Clicks the middle of the button in screen coordinates, so the dialog is closed by way of
    // mouse input and not by setting its result.
    void ClickButton(TControl* AButton)
    {
        Null->Click(TMouseButton::mbLeft, AButton->ClientToScreen(AButton->ClientRect().CenterPoint()));
    }
    // The picker's result, or the run-time error, for the resource in V.
    UnicodeString Pick(const char16_t* AFunction, TObject* AResource, std::vector<TModalScript::TStep> ASteps)
    {
        // The script stays inside the picker call until the dialog closes, so the steps have to
        // run from within RunModal. The last step must close the dialog.
        return VarToStr(RunModal(std::move(ASteps), [&] {
            return Run(UnicodeString(u"V := ") + AFunction + u"(TComponent(V));", Handle(AResource));
        }));
    }
};

TEST_F(SkinScriptPickers, TheColourPickerWritesTheResourceOnOkOnly)
{
    const std::unique_ptr<TZOLResourceColor> Color(TZOLResourceColor::Create(nullptr));
    Color->SetValue(TAlphaColor(0xFF336699));
    // Looks the dialog up at every use, because it does not exist until the script has opened it
    // and is a different one for the second pick.
    auto Dialog = [] { return ModalDialog<TZOLColorPickerDialog>(); };
    bool AlphaEditable = false;
    EXPECT_EQ(Pick(u"ExecuteColorPicker", Color.get(),
                   {[&] {
                        EXPECT_EQ(Dialog()->Picker()->Color(), TAlphaColor(0xFF336699));
                        AlphaEditable = Dialog()->Picker()->Options()->AllowEditAlpha();
                        Dialog()->Picker()->SetColor(TAlphaColor(0x80FF0000));
                    },
                    [&] { ClickButton(Dialog()->ButtonOK()); }}),
              u"True");
    EXPECT_TRUE(AlphaEditable) << "the resource carries alpha";
    EXPECT_EQ(Color->OwnValue(), TAlphaColor(0x80FF0000));
    // The colour is changed in the dialog and then cancelled; the resource must keep the
    // 0x80FF0000 from the first pick.
    EXPECT_EQ(Pick(u"ExecuteColorPicker", Color.get(),
                   {[&] { Dialog()->Picker()->SetColor(TAlphaColor(0xFF00FF00)); },
                    [&] { ClickButton(Dialog()->ButtonCancel()); }}),
              u"False");
    EXPECT_EQ(Color->OwnValue(), TAlphaColor(0x80FF0000));

    // A font resource is refused before a dialog appears, so this call goes through Run with no
    // modal steps.
    const std::unique_ptr<TZOLResourceFont> Font(TZOLResourceFont::Create(nullptr));
    EXPECT_NE(VarToStr(Run(u"V := ExecuteColorPicker(TComponent(V));", Handle(Font.get())))
                  .find(u"Invalid class typecast"),
              UnicodeString::npos);
}

TEST_F(SkinScriptPickers, TheFontPickerWritesTheResourceOnOk)
{
    const std::unique_ptr<TZOLResourceFont> Font(TZOLResourceFont::Create(nullptr));
    Font->SetName(u"DejaVu Sans");
    Font->SetSize(10);
    auto Dialog = [] { return ModalDialog<TZOLFontPickerDialog>(); };
    UnicodeString Shown;
    EXPECT_EQ(Pick(u"ExecuteFontPicker", Font.get(),
                   {[&] {
                        Shown = Dialog()->NameEdit()->Text();
                        // Box 0 is the bold one, as the check for fsBold after OK shows. The name
                        // is not touched and must come back unchanged.
                        Dialog()->StyleBox(0)->SetChecked(true);
                    },
                    [&] { ClickButton(Dialog()->ButtonOK()); }}),
              u"True");
    EXPECT_EQ(Shown, u"DejaVu Sans");
    EXPECT_TRUE(Font->GetStyle().Contains(TFontStyle::fsBold));
    EXPECT_EQ(Font->GetName(), u"DejaVu Sans");
}

// Scenes, a dock site in the main one, and a script that docks, undocks and moves layout items.
class SkinScriptForms : public TSkinFormTest, protected TScriptRunner
{
protected:
    using TScriptRunner::Run;
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        // Must be set before the first call to Scene, which casts the created form to TVOZScene
        // without checking.
        VOZManager()->SceneClass = ClassOf<TVOZScene>();
        Main = Scene(u"Main", Bounds(100, 100, 400, 300));
        Playlist = Scene(u"Playlist", Bounds(700, 100, 300, 200));
        Site = TVOZLayoutDockSite::Create();
        Site->SetName(u"PlaylistSite");
        Site->SetAlignment(TVOZLayoutAlignment::laClient);
        Site->SetParent(Main->RootLayout());
        // The site accepts just the forms listed here, which is why another scene is turned away
        // later. Making Playlist the default is what ties it to this site when Dock is called
        // without a name.
        Site->AllowedForms()->Add(Playlist);
        Site->AllowedForms()->SetDefault(Playlist);
        Main->SetVisible(true);
        Playlist->SetVisible(true);
        // Lets the pending window messages from showing both scenes be handled before a test
        // starts docking.
        PumpMessages();
    }
    TVOZScene* Scene(const UnicodeString& AName, const TRect& ABounds)
    {
        auto* Form = static_cast<TVOZScene*>(VOZManager()->CreateScene(AName));
        Form->SetBoundsRect(ABounds);
        return Form;
    }
    UnicodeString RunOn(TObject* AObject, const UnicodeString& AStatements)
    {
        return VarToStr(Run(AStatements, Handle(AObject)));
    }

    // Borrowed pointers: the manager creates the scenes, the site sits in Main's layout, and the
    // fixture deletes none of them.
    TVOZScene* Main = nullptr;
    TVOZScene* Playlist = nullptr;
    TVOZLayoutDockSite* Site = nullptr;
};

TEST_F(SkinScriptForms, FormsDockByNameOrIntoTheirSiteAndUndockOnce)
{
    // An unknown site gives False with no error, while a known one is found in any letter case.
    EXPECT_EQ(RunOn(Playlist, u"V := TComponent(V).Dock('NoSuchSite');"), u"False");
    EXPECT_EQ(RunOn(Playlist, u"V := TComponent(V).Dock('playlistsite');"), u"True");
    EXPECT_EQ(Site->GetDockedForm(), Playlist);
    EXPECT_EQ(RunOn(Playlist, u"V := TComponent(V).Undock;"), u"True");
    EXPECT_EQ(Site->GetDockedForm(), nullptr);
    EXPECT_FALSE(Playlist->Docked());
    // The form is already floating, so a second Undock has nothing to do and says so with False.
    EXPECT_EQ(RunOn(Playlist, u"V := TComponent(V).Undock;"), u"False");
    EXPECT_EQ(RunOn(Playlist, u"V := TComponent(V).Dock;"), u"True") << "the site it belongs to";
    EXPECT_EQ(Site->GetDockedForm(), Playlist);
    (void)RunOn(Playlist, u"TComponent(V).Undock;");

    // A site that refuses the form raises its docking error into the script.
    TVOZScene* Other = Scene(u"Other", Bounds(700, 400, 200, 100));
    // The two forms of Dock fail differently: naming a site that refuses the form raises an error,
    // while leaving the name out just gives False when no site takes it. Neither may leave Other
    // in the site.
    EXPECT_NE(RunOn(Other, u"V := TComponent(V).Dock('PlaylistSite');").find(u"cannot accept"),
              UnicodeString::npos);
    EXPECT_EQ(RunOn(Other, u"V := TComponent(V).Dock;"), u"False") << "no site takes it";
    EXPECT_EQ(Site->GetDockedForm(), nullptr);
}

TEST_F(SkinScriptForms, LayoutItemsMoveToItemsAndToScenes)
{
    auto* Panel =
        AddItem<TVOZLayoutContainer>(Playlist->RootLayout(), TVOZLayoutAlignment::laTop, {0, 20}, u"Panel");
    auto* Button =
        AddItem<TVOZLayoutItem>(Playlist->RootLayout(), TVOZLayoutAlignment::laLeft, {20, 0}, u"Button");
    EXPECT_EQ(fsVariantToObject(Run(u"V := TComponent(V).Parent;", Handle(Button))), Playlist->RootLayout());
    (void)Run(u"TComponent(V).Parent := FindObject('Panel');", Handle(Button));
    // FindObject returns a handle, and assigning it to Parent moves the item into that container.
    // Given a scene, the item goes to the scene's root layout, as the next step shows.
    EXPECT_EQ(Button->Parent(), Panel);
    (void)Run(u"TComponent(V).Parent := FindObject('Main');", Handle(Button));
    EXPECT_EQ(Button->Parent(), Main->RootLayout()) << "a scene gives its root layout";
    // Creates an object that FindObject can find but that cannot be a parent, so the failure comes
    // from its class and not from a missing name. The item must stay where it was.
    TComponent::Create(VOZManager())->SetName(u"Meter");
    EXPECT_NE(RunOn(Button, u"TComponent(V).Parent := FindObject('Meter');").find(u"Invalid class typecast"),
              UnicodeString::npos)
        << "an object that is no layout item";
    EXPECT_EQ(Button->Parent(), Main->RootLayout());
    (void)Run(u"TComponent(V).Parent := nil;", Handle(Button));
    // Assigning nil takes the item out of the layout. With no parent left to free it, the test has
    // to delete it itself.
    EXPECT_EQ(Button->Parent(), nullptr);
    delete Button;
}

} // namespace
