/*
 * Exercises the script engine's declarations, class registration and member calls without running
 * any script source. Declaration texts go through ParseMethodSyntax and come out as items with
 * parameters, which the tests write back as text or inspect. Classes registered on a script hold
 * helpers: a test fills in a helper's parent and parameters, then calls GetValue or SetValue,
 * which reach the host's handlers or the parent variable. Objects travel inside variants as
 * handles, and the last two tests follow a handle from its making to the end of its object, and
 * settle which script owns what scripts create.
 */
#include "Script.Classes.h"

#include "ScriptTestTypes.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using enum TfsVarType;

// Create and ParseMethodSyntax return bare pointers that the test has to delete. The alias takes
// care of that even when a failed ASSERT leaves the test early. Helpers obtained through Find are
// used as bare pointers and are not deleted here.
template <class T> using TOwned = std::unique_ptr<T>;

// ParseMethodSyntax takes the script whose names a declaration may refer to, so the test types are
// added before anything is parsed.
TOwned<TfsScript> NewScriptWithTypes()
{
    TOwned<TfsScript> Script(TfsScript::Create(nullptr));
    AddScriptTestTypes(Script.get());
    return Script;
}

// "F Name(var a: T = default; ...): Type", the parsed declaration written back.
std::u16string Describe(const TfsCustomVariable* AItem, bool AIsFunc)
{
    // The caller says whether the item is a function, and that alone decides whether a result type
    // is written. A const modifier leaves no mark in the text, so "const S: string" and "S:
    // string" read alike, while var is kept.
    std::u16string Result = (AIsFunc ? u"F " : u"P ") + AItem->FName + u"(";
    for (Integer I = 0; I < AItem->Count(); ++I) {
        const TfsParamItem* Param = AItem->GetParam(I);
        if (I) Result += u"; ";
        Result += (Param->FIsVarParam ? u"var " : u"") + Param->FName + u": " + Param->FTypeName;
        // Text defaults are put in quotes so that an empty one still shows: Dock's parameter ends
        // in = '', whereas the default of Inc ends in a bare = 1.
        if (Param->FIsOptional)
            Result += u" = " + (VarIsStr(Param->FDefValue) ? u"'" + VarToStr(Param->FDefValue) + u"'"
                                                           : VarToStr(Param->FDefValue));
    }
    Result += u")";
    if (AIsFunc) Result += u": " + AItem->FTypeName;
    return Result;
}

// The handlers of a host object in the tests.
class THost final : public TObject
{
    RTL_CLASS(THost, TObject)
public:
    THost() = default;

    // Returning the first argument plus one proves both that the argument arrived and that the
    // handler's result came back. The instance is kept so that the test can compare it with the
    // object behind the handle.
    Variant Call(TObject* AInstance, TfsMethodHelper* ACaller)
    {
        LastInstance = AInstance;
        return ACaller->GetVParam(0) + Variant(1);
    }
    Variant GetFlag(TObject*, TfsCustomHelper*) { return Variant(Flag); }
    void SetFlag(TObject*, const Variant& AValue, TfsCustomHelper*) { Flag = AValue.AsInteger(); }

    TObject* LastInstance = nullptr;
    // Neither 0 nor 1, so that a read through a Boolean property shows whether the result is
    // converted: 2 has to come out as true.
    Integer Flag = 2;
};

} // namespace

RTL_DEFINE_CLASS(THost);

TEST(ScriptClasses, DeclarationsOfTheLibrary)
{
    const auto Script = NewScriptWithTypes();
    // Each row pairs a declaration with what Describe makes of it. Names that share a type become
    // one parameter each, and var holds for its own group only: in ColorToHSLA, Color stays plain,
    // H, S and L become three var Single parameters and Alpha a var Byte. A closing semicolon may
    // be there or not, and empty parentheses mean the same as none.
    const struct
    {
        const char16_t* Syntax;
        const char16_t* Parsed;
    } Cases[] = {
        {u"function ARGBToColor(const A, R, G, B: Byte): Variant;",
         u"F ARGBToColor(A: Byte; R: Byte; G: Byte; B: Byte): Variant"},
        {u"function Abs(e: Extended): Extended", u"F Abs(e: Extended): Extended"},
        {u"function ApplySkin(const SkinName: string): Boolean;", u"F ApplySkin(SkinName: string): Boolean"},
        {u"function ArcTan(X: Extended): Extended", u"F ArcTan(X: Extended): Extended"},
        {u"function BindingsGetDataAsBoolean(Source, Pin: string): Variant;",
         u"F BindingsGetDataAsBoolean(Source: string; Pin: string): Variant"},
        {u"function BindingsGetDataAsBoolean2(Source, Pin, Expression: string): Variant;",
         u"F BindingsGetDataAsBoolean2(Source: string; Pin: string; Expression: string): Variant"},
        {u"function BindingsGetDataAsBoolean3(Source, Pin, Expression, TextFormat: string): Variant;",
         u"F BindingsGetDataAsBoolean3(Source: string; Pin: string; Expression: string; TextFormat: string): "
         u"Variant"},
        {u"function BindingsGetDataAsInteger(Source, Pin: string): Variant;",
         u"F BindingsGetDataAsInteger(Source: string; Pin: string): Variant"},
        {u"function BindingsGetDataAsInteger2(Source, Pin, Expression: string): Variant;",
         u"F BindingsGetDataAsInteger2(Source: string; Pin: string; Expression: string): Variant"},
        {u"function BindingsGetDataAsInteger3(Source, Pin, Expression, TextFormat: string): Variant;",
         u"F BindingsGetDataAsInteger3(Source: string; Pin: string; Expression: string; TextFormat: string): "
         u"Variant"},
        {u"function BindingsGetDataAsText(Source, Pin: string): Variant;",
         u"F BindingsGetDataAsText(Source: string; Pin: string): Variant"},
        {u"function BindingsGetDataAsText2(Source, Pin, Expression: string): Variant;",
         u"F BindingsGetDataAsText2(Source: string; Pin: string; Expression: string): Variant"},
        {u"function BindingsGetDataAsText3(Source, Pin, Expression, TextFormat: string): Variant;",
         u"F BindingsGetDataAsText3(Source: string; Pin: string; Expression: string; TextFormat: string): "
         u"Variant"},
        {u"function BoolToStr(B: Boolean): string;", u"F BoolToStr(B: Boolean): string"},
        {u"function Chr(i: Integer): Char", u"F Chr(i: Integer): Char"},
        {u"function ColorToString(const Color: Variant): string;",
         u"F ColorToString(Color: Variant): string"},
        {u"function CompareText(s, s1: string): Integer", u"F CompareText(s: string; s1: string): Integer"},
        {u"function ConfigGet(Key: string; DefaultValue: Variant): Variant;",
         u"F ConfigGet(Key: string; DefaultValue: Variant): Variant"},
        {u"function Copy(s: string; from, count: Integer): string",
         u"F Copy(s: string; from: Integer; count: Integer): string"},
        {u"function Cos(e: Extended): Extended", u"F Cos(e: Extended): Extended"},
        {u"function Date: TDateTime", u"F Date(): TDateTime"},
        {u"function DateTimeToStr(e: Extended): string", u"F DateTimeToStr(e: Extended): string"},
        {u"function DateToStr(e: Extended): string", u"F DateToStr(e: Extended): string"},
        {u"function DayOfWeek(aDate: TDateTime): Integer", u"F DayOfWeek(aDate: TDateTime): Integer"},
        {u"function DaysInMonth(nYear, nMonth: Integer): Integer",
         u"F DaysInMonth(nYear: Integer; nMonth: Integer): Integer"},
        {u"function Dock(const DockSiteName: string = ''): Boolean",
         u"F Dock(DockSiteName: string = ''): Boolean"},
        {u"function EncodeDate(Year, Month, Day: Word): TDateTime",
         u"F EncodeDate(Year: Word; Month: Word; Day: Word): TDateTime"},
        {u"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime",
         u"F EncodeTime(Hour: Word; Min: Word; Sec: Word; MSec: Word): TDateTime"},
        {u"function ExecuteColorPicker(const ColorResource: TComponent): Boolean;",
         u"F ExecuteColorPicker(ColorResource: TComponent): Boolean"},
        {u"function ExecuteFontPicker(const FontResource: TComponent): Boolean;",
         u"F ExecuteFontPicker(FontResource: TComponent): Boolean"},
        {u"function Exp(X: Extended): Extended", u"F Exp(X: Extended): Extended"},
        {u"function ExtractFilePath(const FileName: string): string;",
         u"F ExtractFilePath(FileName: string): string"},
        {u"function FindObject(const Name: string): TComponent;", u"F FindObject(Name: string): TComponent"},
        {u"function FindResource(const Name: string): TComponent;",
         u"F FindResource(Name: string): TComponent"},
        {u"function FloatToStr(e: Extended): string", u"F FloatToStr(e: Extended): string"},
        {u"function Format(Fmt: string; Args: array): string", u"F Format(Fmt: string; Args: array): string"},
        {u"function FormatDateTime(Fmt: string; DateTime: TDateTime): string",
         u"F FormatDateTime(Fmt: string; DateTime: TDateTime): string"},
        {u"function FormatFloat(Fmt: string; Value: Extended): string",
         u"F FormatFloat(Fmt: string; Value: Extended): string"},
        {u"function FormatMaskText(EditMask: string; Value: string): string",
         u"F FormatMaskText(EditMask: string; Value: string): string"},
        {u"function Frac(X: Extended): Extended", u"F Frac(X: Extended): Extended"},
        {u"function Get(const PropName: string): Variant;", u"F Get(PropName: string): Variant"},
        {u"function GetDataAsBoolean(const PinName: string): Variant;",
         u"F GetDataAsBoolean(PinName: string): Variant"},
        {u"function GetDataAsInteger(const PinName: string): Variant;",
         u"F GetDataAsInteger(PinName: string): Variant"},
        {u"function GetDataAsText(const PinName: string): Variant;",
         u"F GetDataAsText(PinName: string): Variant"},
        {u"function HSLToColor(const H, S, L: Single): Variant;",
         u"F HSLToColor(H: Single; S: Single; L: Single): Variant"},
        {u"function HSLToColorA(const H, S, L: Single; Alpha: Byte): Variant;",
         u"F HSLToColorA(H: Single; S: Single; L: Single; Alpha: Byte): Variant"},
        {u"function HSVToColor(const H, S, V: Single): Variant;",
         u"F HSVToColor(H: Single; S: Single; V: Single): Variant"},
        {u"function HSVToColorA(const H, S, V: Single; Alpha: Byte): Variant;",
         u"F HSVToColorA(H: Single; S: Single; V: Single; Alpha: Byte): Variant"},
        {u"function Int(e: Extended): Integer", u"F Int(e: Extended): Integer"},
        {u"function IntToStr(i: Integer): string", u"F IntToStr(i: Integer): string"},
        {u"function IsFadingEnabled: Boolean;", u"F IsFadingEnabled(): Boolean"},
        {u"function IsLeapYear(Year: Word): Boolean", u"F IsLeapYear(Year: Word): Boolean"},
        {u"function Length(s: Variant): Integer", u"F Length(s: Variant): Integer"},
        {u"function LinkAdd(const PinName: string): TComponent", u"F LinkAdd(PinName: string): TComponent"},
        {u"function LinkFind(const PinName: string): TComponent", u"F LinkFind(PinName: string): TComponent"},
        {u"function Ln(X: Extended): Extended", u"F Ln(X: Extended): Extended"},
        {u"function Log10(V: Variant): Variant;", u"F Log10(V: Variant): Variant"},
        {u"function Lowercase(s: string): string", u"F Lowercase(s: string): string"},
        {u"function Max(V1, V2: Variant): Variant;", u"F Max(V1: Variant; V2: Variant): Variant"},
        {u"function Min(V1, V2: Variant): Variant;", u"F Min(V1: Variant; V2: Variant): Variant"},
        {u"function Now: TDateTime", u"F Now(): TDateTime"},
        {u"function Ord(V: Variant): Integer;", u"F Ord(V: Variant): Integer"},
        {u"function Ord(ch: Char): Integer", u"F Ord(ch: Char): Integer"},
        {u"function Pi: Extended", u"F Pi(): Extended"},
        {u"function Pos(substr, s: string): Integer", u"F Pos(substr: string; s: string): Integer"},
        {u"function Power(Base, Exponent: Variant): Variant;",
         u"F Power(Base: Variant; Exponent: Variant): Variant"},
        {u"function Random: Extended", u"F Random(): Extended"},
        {u"function Round(e: Extended): Integer", u"F Round(e: Extended): Integer"},
        {u"function Self: TComponent;", u"F Self(): TComponent"},
        {u"function Sin(e: Extended): Extended", u"F Sin(e: Extended): Extended"},
        {u"function Sqr(e: Extended): Extended", u"F Sqr(e: Extended): Extended"},
        {u"function Sqrt(e: Extended): Extended", u"F Sqrt(e: Extended): Extended"},
        {u"function StrToBool(const S: string): Boolean;", u"F StrToBool(S: string): Boolean"},
        {u"function StrToDate(s: string): Extended", u"F StrToDate(s: string): Extended"},
        {u"function StrToDateTime(s: string): Extended", u"F StrToDateTime(s: string): Extended"},
        {u"function StrToFloat(s: string): Extended", u"F StrToFloat(s: string): Extended"},
        {u"function StrToInt(s: string): Integer", u"F StrToInt(s: string): Integer"},
        {u"function StrToInt64(s: string): Int64", u"F StrToInt64(s: string): Int64"},
        {u"function StrToTime(s: string): Extended", u"F StrToTime(s: string): Extended"},
        {u"function StringReplace(const Str, OldPattern, NewPattern: string): string;",
         u"F StringReplace(Str: string; OldPattern: string; NewPattern: string): string"},
        {u"function StringToColor(const S: string): Variant;", u"F StringToColor(S: string): Variant"},
        {u"function Tan(X: Extended): Extended", u"F Tan(X: Extended): Extended"},
        {u"function Time: TDateTime", u"F Time(): TDateTime"},
        {u"function TimeToStr(e: Extended): string", u"F TimeToStr(e: Extended): string"},
        {u"function Trim(s: string): string", u"F Trim(s: string): string"},
        {u"function Trunc(e: Extended): Integer", u"F Trunc(e: Extended): Integer"},
        {u"function URLEscape(const S: string): string;", u"F URLEscape(S: string): string"},
        {u"function Undock: Boolean;", u"F Undock(): Boolean"},
        {u"function Uppercase(s: string): string", u"F Uppercase(s: string): string"},
        {u"function ValidDate(cDate: string): Boolean", u"F ValidDate(cDate: string): Boolean"},
        {u"function ValidFloat(cFlt: string): Boolean", u"F ValidFloat(cFlt: string): Boolean"},
        {u"function ValidInt(cInt: string): Boolean", u"F ValidInt(cInt: string): Boolean"},
        {u"function VarToStr(v: Variant): string", u"F VarToStr(v: Variant): string"},
        {u"function VarType(V: Variant): Integer", u"F VarType(V: Variant): Integer"},
        {u"procedure BeginUpdate", u"P BeginUpdate()"},
        {u"procedure BeginUpdateResources();", u"P BeginUpdateResources()"},
        {u"procedure ColorToARGB(const Color: Variant; var A, R, G, B: Byte);",
         u"P ColorToARGB(Color: Variant; var A: Byte; var R: Byte; var G: Byte; var B: Byte)"},
        {u"procedure ColorToHSL(const Color: Variant; var H, S, L: Single);",
         u"P ColorToHSL(Color: Variant; var H: Single; var S: Single; var L: Single)"},
        {u"procedure ColorToHSLA(const Color: Variant; var H, S, L: Single; var Alpha: Byte);",
         u"P ColorToHSLA(Color: Variant; var H: Single; var S: Single; var L: Single; var Alpha: Byte)"},
        {u"procedure ColorToHSV(const Color: Variant; var H, S, V: Single);",
         u"P ColorToHSV(Color: Variant; var H: Single; var S: Single; var V: Single)"},
        {u"procedure ColorToHSVA(const Color: Variant; var H, S, V: Single; var Alpha: Byte);",
         u"P ColorToHSVA(Color: Variant; var H: Single; var S: Single; var V: Single; var Alpha: Byte)"},
        {u"procedure ConfigSet(Key: string; Value: Variant);", u"P ConfigSet(Key: string; Value: Variant)"},
        {u"procedure CopyToClipboard", u"P CopyToClipboard()"},
        {u"procedure Dec(var i: Integer; decr: Integer = 1)", u"P Dec(var i: Integer; decr: Integer = 1)"},
        {u"procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)",
         u"P DecodeDate(Date: TDateTime; var Year: Word; var Month: Word; var Day: Word)"},
        {u"procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)",
         u"P DecodeTime(Time: TDateTime; var Hour: Word; var Min: Word; var Sec: Word; var MSec: Word)"},
        {u"procedure Delete(var s: string; from, count: Integer)",
         u"P Delete(var s: string; from: Integer; count: Integer)"},
        {u"procedure EndUpdate", u"P EndUpdate()"},
        {u"procedure EndUpdateResources();", u"P EndUpdateResources()"},
        {u"procedure Execute", u"P Execute()"},
        {u"procedure ExecuteAction(const PinName: string)", u"P ExecuteAction(PinName: string)"},
        {u"procedure Free", u"P Free()"},
        {u"procedure Inc(var i: Integer; incr: Integer = 1)", u"P Inc(var i: Integer; incr: Integer = 1)"},
        {u"procedure Insert(s: string; var s2: string; pos: Integer)",
         u"P Insert(s: string; var s2: string; pos: Integer)"},
        {u"procedure LinkDelete(const PinName: string)", u"P LinkDelete(PinName: string)"},
        {u"procedure OutputDebugString(const Message: string);", u"P OutputDebugString(Message: string)"},
        {u"procedure Randomize", u"P Randomize()"},
        {u"procedure Set(const PropName: string; const Value: Variant);",
         u"P Set(PropName: string; Value: Variant)"},
        {u"procedure SetLength(var S: Variant; L: Integer)", u"P SetLength(var S: Variant; L: Integer)"},
        {u"procedure ShowMessage(const Message: string);", u"P ShowMessage(Message: string)"},
    };
    for (const auto& Case : Cases) {
        const TOwned<TfsCustomVariable> Item(ParseMethodSyntax(Case.Syntax, Script.get()));
        // The kind is taken from the first word of the text, so a procedure is written in the P
        // form without a result type. The declaration is added to the failure message because the
        // loop would otherwise not tell which row went wrong.
        EXPECT_EQ(Describe(Item.get(), UnicodeStringView(Case.Syntax).starts_with(u"function")), Case.Parsed)
            << UTF8Encode(Case.Syntax);
    }
}

TEST(ScriptClasses, DeclarationDetails)
{
    const auto Script = NewScriptWithTypes();
    // Has to be registered before the table below is parsed, because a default given by name is
    // replaced by the constant's value during parsing.
    Script->AddConst(u"clDefault", u"Integer", Variant(0x00010203));
    const TOwned<TfsCustomVariable> Leap(
        ParseMethodSyntax(u"function IsLeapYear(Year: Word): Boolean", Script.get()));
    // FTyp is a coarse kind, while FTypeName keeps the word from the declaration. A Word parameter
    // is fvtInt here, yet the test above still reads "Word" for the same declaration.
    EXPECT_EQ(Leap->FTyp, fvtBool);
    EXPECT_EQ(Leap->GetParam(0)->FTyp, fvtInt);
    EXPECT_EQ(Leap->GetNumberOfRequiredParams(), 1);

    const TOwned<TfsCustomVariable> Inc(
        ParseMethodSyntax(u"procedure Inc(var i: Integer; incr: Integer = 1)", Script.get()));
    // A parameter with a default does not count as required, so one of the two is left. The
    // default is held as the number 1, not as its source text.
    EXPECT_EQ(Inc->GetNumberOfRequiredParams(), 1);
    EXPECT_EQ(Inc->GetParam(1)->FDefValue, Variant(1));

    // Defaults become values while the declaration is parsed: the minus sign is applied, $10 is
    // read as hexadecimal, 1 * 16 + 0 = 16, text loses its quotes, and clDefault turns into the
    // number registered above.
    const struct
    {
        const char16_t* Syntax;
        Variant Default;
    } Defaults[] = {
        {u"procedure P(a: Integer = -5)", Variant(-5)},
        {u"procedure P(a: Integer = $10)", Variant(16)},
        {u"procedure P(a: Extended = 2.5)", Variant(2.5)},
        {u"procedure P(a: string = 'x')", Variant(u"x")},
        {u"procedure P(a: Integer = clDefault)", Variant(0x00010203)},
        {u"procedure P(a: Integer = clUnknown)", Null()},
    };
    for (const auto& Case : Defaults) {
        const TOwned<TfsCustomVariable> Item(ParseMethodSyntax(Case.Syntax, Script.get()));
        // An ASSERT, not an EXPECT, because the lines after it read parameter 0 and must not run
        // without one.
        ASSERT_EQ(Item->Count(), 1) << UTF8Encode(Case.Syntax);
        EXPECT_TRUE(VarSameValue(Item->GetParam(0)->FDefValue, Case.Default)) << UTF8Encode(Case.Syntax);
        // A name that cannot be resolved, such as clUnknown, raises no error. Its default becomes
        // Null and the parameter stays required, so Null here means that there is no default.
        EXPECT_EQ(Item->GetParam(0)->FIsOptional, !VarIsNull(Case.Default));
    }

    // The macro prefix, and groups that end without a type.
    const TOwned<TfsCustomVariable> Macro(
        ParseMethodSyntax(u"macrofunction IIF(c, a, b: Variant): Variant", Script.get()));
    EXPECT_TRUE(Macro->FIsMacro);
    EXPECT_EQ(Describe(Macro.get(), true), u"F IIF(c: Variant; a: Variant; b: Variant): Variant");
    // Without a colon and a type, the names a and b are dropped and no error is raised, so a
    // caller has to look at Count to notice.
    const TOwned<TfsCustomVariable> Untyped(ParseMethodSyntax(u"procedure P(a, b)", Script.get()));
    EXPECT_EQ(Untyped->Count(), 0);
    // Even empty text yields an item, one without a name, and not a null pointer.
    const TOwned<TfsCustomVariable> Empty(ParseMethodSyntax(u"", Script.get()));
    EXPECT_EQ(Empty->FName, u"");
}

TEST(ScriptClasses, RegisteringClassMembers)
{
    const auto Script = NewScriptWithTypes();
    TfsClassVariable* Persistent = Script->AddClass(TPersistent::StaticClass(), u"TObject");
    // The ancestor is given by name. This link is what later lets a search that starts at
    // Component go on to the members of Persistent.
    TfsClassVariable* Component = Script->AddClass(TComponent::StaticClass(), u"TPersistent");
    Persistent->AddConstructor(u"constructor Create;", nullptr);
    Persistent->AddMethod(u"procedure Assign(Source: TPersistent)", nullptr);
    Component->AddIndexProperty(u"Spectrum", u"Integer, Integer", u"Single", nullptr, nullptr);
    Component->AddProperty(u"Tag", u"Integer", nullptr, nullptr);
    Component->AddMethod(u"procedure Assign(Source: TComponent)", nullptr);

    // Registered as Create but looked up in lower case, since names are matched without regard to
    // case. The cast to the helper type is part of the check.
    auto* Create = dynamic_cast<TfsMethodHelper*>(Persistent->Find(u"create"));
    ASSERT_NE(Create, nullptr);
    // A constructor is kept as a function: the word "constructor" is replaced by "function" and ":
    // Constructor" is put after the rest as it stands. The semicolon of "Create;" therefore ends
    // up in the middle, and the declaration must still parse to no parameters and the kind
    // fvtConstructor.
    EXPECT_EQ(Create->FSyntax, u"function Create;: Constructor");
    EXPECT_EQ(Create->FTyp, fvtConstructor);
    EXPECT_EQ(Create->Count(), 0);
    EXPECT_EQ(Create->FClassRef, TPersistent::StaticClass());

    auto* Spectrum = dynamic_cast<TfsIndexedMethodHelper*>(Component->Find(u"Spectrum"));
    ASSERT_NE(Spectrum, nullptr);
    // The index types are registered without names, so they are named by position: "Integer,
    // Integer" becomes p0 and p1. With no setter given, the property is read-only, and unlike the
    // constructor it carries no class reference.
    EXPECT_EQ(Spectrum->FSyntax, u"function Spectrum(p0: Integer; p1: Integer): Single");
    EXPECT_EQ(Spectrum->Count(), 2);
    EXPECT_TRUE(Spectrum->FIsReadOnly);
    EXPECT_EQ(Spectrum->FClassRef, nullptr);
    EXPECT_TRUE(Component->Find(u"Tag")->FIsReadOnly);

    // Members of the class come before the ancestor's; the ancestor's are found through the chain.
    EXPECT_EQ(Component->Find(u"Assign")->GetParam(0)->FTypeName, u"TComponent");
    // The descendant's Assign hides this one in searches that start at Component but does not
    // replace it.
    EXPECT_EQ(Persistent->Find(u"Assign")->GetParam(0)->FTypeName, u"TPersistent");
    // The search hands back the ancestor's own helper, not a copy. A parent or parameter value set
    // on it through one class is therefore seen through the other as well.
    EXPECT_EQ(Component->Find(u"Create"), Create);
    EXPECT_EQ(Component->Find(u"Missing"), nullptr);
    // Spectrum, Tag and the class's own Assign. Inherited members such as Create can be found but
    // are not counted.
    EXPECT_EQ(Component->MembersCount(), 3);
}

TEST(ScriptClasses, HelpersCallTheirHandlers)
{
    const auto Script = NewScriptWithTypes();
    THost Host;
    TfsClassVariable* Class = Script->AddClass(TComponent::StaticClass(), u"");
    Class->AddMethod(u"function Next(X: Integer): Integer", TfsCallMethodEvent(&Host, &THost::Call));
    // A member may be registered without a handler. Reading one then gives 0 for this Integer
    // function and for the index property Items, but Null for Unread, a plain property without a
    // getter.
    Class->AddMethod(u"function Nothing: Integer", nullptr);
    Class->AddProperty(u"Flag", u"Boolean", TfsGetValueEvent(&Host, &THost::GetFlag),
                       TfsSetValueEvent(&Host, &THost::SetFlag));
    Class->AddProperty(u"Unread", u"Integer", nullptr, TfsSetValueEvent(&Host, &THost::SetFlag));
    Class->AddProperty(u"Fixed", u"Integer", TfsGetValueEvent(&Host, &THost::GetFlag), nullptr);
    Class->AddIndexProperty(u"Items", u"Integer", u"Integer", nullptr, nullptr);

    const TOwned<TComponent> Object(TComponent::Create(nullptr));
    // A member gets its object as a handle in FParentValue, not as a pointer. A component serves
    // as the object because a THost would be refused a handle, as the handle test shows.
    const Variant Handle = fsObjectToVariant(Object.get());

    auto* Next = static_cast<TfsMethodHelper*>(Class->Find(u"Next"));
    // The parent and the arguments have to be in place before GetValue, which turns the handle
    // back into the object and passes it to Call. The result is 41 + 1 = 42, and the host has seen
    // the component itself.
    Next->FParentValue = Handle;
    Next->SetVParam(0, Variant(41));
    EXPECT_EQ(Next->GetValue(), Variant(42));
    EXPECT_EQ(Host.LastInstance, Object.get());
    // Neither this helper nor Items has been given a parent, and neither call throws, because
    // there is no handler that would need an object.
    EXPECT_EQ(Class->Find(u"Nothing")->GetValue(), Variant(0));
    EXPECT_EQ(Class->Find(u"Items")->GetValue(), Variant(0));

    auto* Flag = static_cast<TfsPropertyHelper*>(Class->Find(u"Flag"));
    Flag->FParentValue = Handle;
    // The getter returns the integer 2, and the declared type Boolean makes it true. The
    // comparison with a Boolean variant checks this conversion.
    EXPECT_EQ(Flag->GetValue(), Variant(true));
    Flag->SetValue(Variant(0));
    EXPECT_EQ(Flag->GetValue(), Variant(false));
    // Null reads as nil when it is converted to an object directly, but a property with a getter
    // does not accept it as a parent and raises a cast error before any value is returned.
    Flag->FParentValue = Null();
    EXPECT_THROW((void)Flag->GetValue(), EVariantTypeCastError);

    auto* Unread = static_cast<TfsPropertyHelper*>(Class->Find(u"Unread"));
    Unread->FParentValue = Handle;
    EXPECT_TRUE(VarIsNull(Unread->GetValue()));
    auto* Fixed = static_cast<TfsPropertyHelper*>(Class->Find(u"Fixed"));
    Fixed->FParentValue = Handle;
    // With no setter the write is dropped without an error. Flag has been 0 since the write
    // through the Flag property, so a 9 that slipped through would show.
    Fixed->SetValue(Variant(9));
    EXPECT_EQ(Host.Flag, 0);
}

TEST(ScriptClasses, ArrayHelper)
{
    const TOwned<TfsVariable> Array(TfsVariable::Create(u"a", fvtArray, u""));
    // Bounds come in pairs of low and high, so the first index runs from 0 to 2 and the second
    // from 1 to 2. The different lower bounds show that indexes are used as they are and not
    // shifted to start at 0.
    Array->FValue = VarArrayCreate({0, 2, 1, 2}, varVariant);
    // A dimension of -1 leaves the number of indexes open: the helper offers three, of which the
    // first alone is required. The helper at the end of the test is created with 1 and has exactly
    // one.
    const TOwned<TfsArrayHelper> Helper(TfsArrayHelper::Create(u"", -1, fvtVariant, u""));
    EXPECT_EQ(Helper->Count(), 3);
    EXPECT_EQ(Helper->GetNumberOfRequiredParams(), 1);
    // The helper works on the variable behind FParentRef, so a write shows up in that variable's
    // own array. The third index is never set, as this array has two dimensions and does not need
    // it.
    Helper->FParentRef = Array.get();
    Helper->SetVParam(0, Variant(2));
    Helper->SetVParam(1, Variant(1));
    Helper->SetValue(Variant(u"x"));
    EXPECT_EQ(VarArrayGet(Array->FValue, {2, 1}), Variant(u"x"));
    EXPECT_EQ(Helper->GetValue(), Variant(u"x"));
    // The first index ends at 2, so 3 is one too far. Reading and writing both raise the index
    // error, and a write does not enlarge the array.
    Helper->SetVParam(0, Variant(3));
    EXPECT_THROW((void)Helper->GetValue(), EVariantBadIndexError);
    EXPECT_THROW(Helper->SetValue(Variant(1)), EVariantBadIndexError);

    // Four dimensions are one more than the helper has indexes for, so the read gives Null. The
    // first index is still 3, outside this array's 0 to 1, yet no index error comes: the number of
    // dimensions is what decides.
    Array->FValue = VarArrayCreate({0, 1, 0, 1, 0, 1, 0, 1}, varVariant);
    EXPECT_TRUE(VarIsNull(Helper->GetValue()));
    // A variable that holds no array is left alone. The read gives Null, and the write is ignored
    // instead of replacing the 5.
    Array->FValue = Variant(5);
    EXPECT_TRUE(VarIsNull(Helper->GetValue()));
    Helper->SetValue(Variant(1));
    EXPECT_EQ(Array->FValue, Variant(5));

    const TOwned<TfsArrayHelper> One(TfsArrayHelper::Create(u"", 1, fvtVariant, u""));
    EXPECT_EQ(One->GetNumberOfRequiredParams(), 1);
    EXPECT_EQ(One->Count(), 1);
}

TEST(ScriptClasses, StringHelper)
{
    const TOwned<TfsVariable> Text(TfsVariable::Create(u"s", fvtString, u"string"));
    Text->SetValue(Variant(u"abc"));
    const TOwned<TfsStringHelper> Helper(TfsStringHelper::Create());
    EXPECT_EQ(Helper->FName, u"__StringHelper");
    EXPECT_EQ(Helper->FTyp, fvtChar);
    Helper->FParentRef = Text.get();
    // Indexes count from 1, as in Pascal strings. The positions 0 and 4, just outside "abc", read
    // as empty text and raise nothing, in contrast to the array helper.
    const struct
    {
        Integer Index;
        const char16_t* Read;
    } Reads[] = {{0, u""}, {1, u"a"}, {2, u"b"}, {3, u"c"}, {4, u""}};
    for (const auto& Case : Reads) {
        Helper->FParentValue = Text->GetValue();
        Helper->SetVParam(0, Variant(Case.Index));
        EXPECT_EQ(Helper->GetValue(), Variant(Case.Read)) << Case.Index;
    }
    // The rows build on one another, since the text is not reset between them. A write replaces
    // one character and keeps the length: of "XY" just the X goes in, index 4 does not append, and
    // index 0 or an empty value changes nothing. The number 7 is turned into text first and takes
    // the place of the c.
    const struct
    {
        Integer Index;
        Variant Value;
        const char16_t* After;
    } Writes[] = {{2, Variant(u"XY"), u"aXc"},
                  {4, Variant(u"Z"), u"aXc"},
                  {0, Variant(u"Z"), u"aXc"},
                  {1, Variant(u""), u"aXc"},
                  {3, Variant(7), u"aX7"}};
    for (const auto& Case : Writes) {
        // Writes change the variable, so its current text is handed over again in each round.
        // FParentRef stays the same and leads the write to the variable itself.
        Helper->FParentValue = Text->GetValue();
        Helper->SetVParam(0, Variant(Case.Index));
        Helper->SetValue(Case.Value);
        EXPECT_EQ(Text->GetValue(), Variant(Case.After)) << Case.Index;
    }
}

TEST(ScriptClasses, ObjectHandles)
{
    // The number 0 and nil stand for each other, and Null reads as nil too, so a script can hold
    // an empty reference without an error.
    EXPECT_EQ(fsObjectToVariant(nullptr), Variant(Int64(0)));
    EXPECT_EQ(fsVariantToObject(Variant(Int64(0))), nullptr);
    EXPECT_EQ(fsVariantToObject(Null()), nullptr);

    // A bare pointer, because the test deletes the object halfway to see what becomes of its
    // handle.
    TComponent* Object = TComponent::Create(nullptr);
    const Variant Handle = fsObjectToVariant(Object);
    EXPECT_EQ(VarType(Handle), varInt64);
    // Asking again for a living object gives the same handle, so two references to one object
    // compare as equal.
    EXPECT_EQ(fsObjectToVariant(Object), Handle);
    EXPECT_EQ(fsVariantToObject(Handle), Object);
    delete Object;
    // The handle of a deleted object turns into nil and raises nothing. The error is kept for
    // values that were not given out as handles, like those further down.
    EXPECT_EQ(fsVariantToObject(Handle), nullptr);

    // A new object, at that address or another, gets a new handle.
    const TOwned<TComponent> Next(TComponent::Create(nullptr));
    const Variant NextHandle = fsObjectToVariant(Next.get());
    // If the number were used again, a script still holding the old handle would reach an object
    // it was never given.
    EXPECT_NE(NextHandle, Handle);
    EXPECT_EQ(fsVariantToObject(Handle), nullptr);
    EXPECT_EQ(fsVariantToObject(NextHandle), Next.get());

    // None of these was given out as a handle: a small number in two integer widths, a valid
    // handle plus 1 << 32, which keeps its low 32 bits and changes the upper ones, the object's
    // real address, a text and a fraction. The address matters most, as it shows that a number is
    // not simply turned into a pointer.
    const Variant Forged[] = {Variant(Int64(12345)),
                              Variant(12345),
                              Variant(NextHandle.AsInt64() + (Int64(1) << 32)),
                              Variant(Int64(reinterpret_cast<intptr_t>(Next.get()))),
                              Variant(u"x"),
                              Variant(1.5)};
    for (const Variant& Value : Forged) {
        try {
            (void)fsVariantToObject(Value);
            ADD_FAILURE() << "accepted " << UTF8Encode(VarToStr(Value));
        } catch (const Exception& E) {
            // Exception is a broad type to catch, so the message is compared to tell this refusal
            // from some other error, such as a failed conversion of the text.
            EXPECT_EQ(E.Message(), u"Invalid object reference");
        }
    }
    // Objects that cannot tell the table of their end stay out of scripts.
    THost Host;
    EXPECT_THROW((void)fsObjectToVariant(&Host), Exception);
}

TEST(ScriptClasses, ClassesCreateOnlyThroughTheirFactoryAndTheScopeOwnsTheObjects)
{
    // Not const, unlike the scripts of the other tests, because it is destroyed before the end to
    // see what happens to the objects it owns.
    TOwned<TfsScript> Script(TfsScript::Create(nullptr));
    TfsClassVariable* Component = Script->AddClass(TComponent::StaticClass(), u"");
    TfsClassVariable* Persistent = Script->AddClass(TPersistent::StaticClass(), u"");

    // A type cast takes handles only.
    const TOwned<TComponent> Outside(TComponent::Create(nullptr));
    const Variant OutsideHandle = fsObjectToVariant(Outside.get());
    // A class variable works as a type cast when its parameter 0 is filled and as a constructor
    // call when it is Empty. GetValue returns the handle unchanged and empties the parameter;
    // otherwise the next call would be taken for a cast of the same object.
    Component->GetParam(0)->FValue = OutsideHandle;
    EXPECT_EQ(Component->GetValue(), OutsideHandle);
    EXPECT_TRUE(VarIsEmpty(Component->GetParam(0)->FValue));
    // A refused cast has to empty the parameter as well. Nothing sets it again before the creation
    // further down, which would fail if 12345 were still in place.
    Component->GetParam(0)->FValue = Variant(Int64(12345));
    EXPECT_THROW((void)Component->GetValue(), Exception);
    // A cast of Null, as of an object not found, is Null.
    Persistent->GetParam(0)->FValue = Null();
    EXPECT_TRUE(VarIsNull(Persistent->GetValue()));

    // The same call as the one just above, with another meaning: the Null has been used up and the
    // parameter is Empty, so this asks for a new object. Null and Empty must therefore not be
    // mixed up here. TPersistent has no factory, and the request is refused.
    try {
        (void)Persistent->GetValue();
        ADD_FAILURE() << "created";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"Class TPersistent cannot be created by scripts");
    }

    // Setting a factory is what makes a class creatable by scripts. It returns a bare pointer, and
    // the object then belongs to the script that owns the call.
    Component->FFactory = [] { return TComponent::Create(nullptr); };
    const TOwned<TfsScript> Local(TfsScript::Create(nullptr));
    // The creation is made to come from a nested script. Ownership passes to its parent, as
    // OwnerScript confirms below, so an object created inside Local can be freed through Script
    // and is not tied to the life of Local.
    Local->FParent = Script.get();
    Component->FCallerProgram = Local.get();
    const Variant Created = Component->GetValue();
    TObject* Object = fsVariantToObject(Created);
    ASSERT_NE(Object, nullptr);
    // The parameter is still Empty, so this creates a second object. It is not freed by hand,
    // which leaves it for the end of Script.
    const Variant Kept = Component->GetValue();

    try {
        // A valid handle is not enough to free an object. Outside was created by the test and is
        // deleted by its own pointer, so freeing it here would delete it twice.
        Script->FreeObject(OutsideHandle);
        ADD_FAILURE() << "freed";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"Object not created by the script");
    }
    EXPECT_EQ(Local->OwnerScript(), Script.get());
    Script->FreeObject(Created);
    EXPECT_EQ(fsVariantToObject(Created), nullptr);
    // A freed object reads as nil, which frees nothing.
    Script->FreeObject(Created);
    Script->FreeObject(Variant(Int64(0)));

    // What the scripts did not free goes with their scope.
    Script.reset();
    EXPECT_EQ(fsVariantToObject(Kept), nullptr);
}
