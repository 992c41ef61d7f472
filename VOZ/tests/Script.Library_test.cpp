/*
 * Calls the script library's functions through the helper objects registered in the global unit
 * and compares results, written-back parameters and exceptions. The fixture's Call fills the
 * parameters, runs the function and remembers the helper, from which Out then reads the
 * parameters. The helpers belong to the global unit and are shared by the tests, and so are the
 * format settings and engine limits, which the tests save and put back. The last test registers
 * the library in a script of its own to look at its declarations.
 */
#include "Script.Library.h"

#include "Script.Classes.h"
#include "Script.Errors.h"

#include "RTL.DateTime.h"
#include "RTL.FormatSettings.h"
#include "RTL.Variants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using enum TfsVarType;

// Calls the library's functions as a script does: arguments into the parameters, the handler, and the
// var parameters read back. Number formats are pinned to en_US.
class ScriptLibrary : public testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are process-wide, so the previous ones are kept in the fixture and restored
        // in TearDown. Expected texts such as "2/29/2024" and "1-a-2.50" depend on the pinned
        // ones.
        FSaved = FormatSettings();
        FormatSettings() = TFormatSettings::Create("en_US");
    }
    void TearDown() override { FormatSettings() = FSaved; }

    static TfsMethodHelper* Function(const UnicodeString& AName)
    {
        // The cast also confirms that the name stands for a callable function and not for a type
        // or constant.
        auto* Helper = dynamic_cast<TfsMethodHelper*>(fsGlobalUnit()->FindLocal(AName));
        EXPECT_NE(Helper, nullptr) << testing::PrintToString(AName);
        return Helper;
    }

    // Arguments go in by position from 0, and a parameter beyond the end of the list is not
    // touched. Reading the helper's value is what runs the function.
    static Variant Call(const UnicodeString& AName, std::vector<Variant> AArguments = {})
    {
        TfsMethodHelper* Helper = Function(AName);
        for (size_t I = 0; I < AArguments.size(); ++I)
            Helper->GetParam(Integer(I))->SetValue(AArguments[I]);
        // Set before the function runs, and replaced by the next Call, so Out has to be used
        // before another function is called.
        FLastCall = Helper;
        return Helper->GetValue();
    }

    // A var parameter of the last call.
    static Variant Out(Integer AIndex) { return FLastCall->GetParam(AIndex)->GetValue(); }

    // Static because Call and Out are static. It does not own the helper, which stays with the
    // global unit.
    static inline TfsMethodHelper* FLastCall = nullptr;
    TFormatSettings FSaved;
};

UnicodeString Str(const Variant& AValue)
{
    return VarToStr(AValue);
}

} // namespace

TEST_F(ScriptLibrary, TypesConstantsHelpersAndVariables)
{
    TfsScript* Global = fsGlobalUnit();
    // Many script names map to one engine type: Byte and TColor are both integers, Currency and
    // TTime both floats, and Pointer is a variant.
    const struct
    {
        const char16_t* Name;
        TfsVarType Typ;
    } Types[] = {{u"Byte", fvtInt},          {u"TColor", fvtInt},   {u"Int64", fvtInt64},
                 {u"TAlphaColor", fvtInt64}, {u"Boolean", fvtBool}, {u"Currency", fvtFloat},
                 {u"TTime", fvtFloat},       {u"Char", fvtChar},    {u"string", fvtString},
                 {u"Pointer", fvtVariant},   {u"array", fvtArray},  {u"constructor", fvtConstructor}};
    for (const auto& Type : Types) {
        auto* Item = dynamic_cast<TfsTypeVariable*>(Global->FindLocal(Type.Name));
        // Stops the test when the name is missing or not a type, because the next line reads
        // through the pointer.
        ASSERT_NE(Item, nullptr) << testing::PrintToString(UnicodeString(Type.Name));
        EXPECT_EQ(Item->FTyp, Type.Typ) << testing::PrintToString(UnicodeString(Type.Name));
    }
    const struct
    {
        const char16_t* Name;
        Variant Value;
    } Constants[] = {{u"True", true},     {u"False", false},      {u"nil", 0},
                     {u"varEmpty", 0},    {u"varUnknown", 13},    {u"varShortInt", 16},
                     {u"varInt64", 20},   {u"varStrArg", 72},     {u"varString", 256},
                     {u"varAny", 257},    {u"varTypeMask", 4095}, {u"varArray", 8192},
                     {u"varByRef", 16384}};
    for (const auto& Constant : Constants) {
        TfsCustomVariable* Item = Global->FindLocal(Constant.Name);
        ASSERT_NE(Item, nullptr);
        EXPECT_TRUE(Item->FIsReadOnly);
        EXPECT_TRUE(Item->GetValue() == Constant.Value)
            << testing::PrintToString(UnicodeString(Constant.Name));
    }
    EXPECT_TRUE(VarIsNull(Global->FindLocal(u"Null")->GetValue()));
    EXPECT_NE(dynamic_cast<TfsStringHelper*>(Global->FindLocal(u"__StringHelper")), nullptr);
    EXPECT_NE(dynamic_cast<TfsArrayHelper*>(Global->FindLocal(u"__ArrayHelper")), nullptr);
    EXPECT_EQ(Str(Global->FindLocal(u"ExceptionMessage")->GetValue()), u"");
    EXPECT_EQ(Global->FindLocal(u"ExceptionClassName")->FTyp, fvtString);
}

TEST_F(ScriptLibrary, ConversionsAndFormats)
{
    // Copy treats a start of 0 like 1 and cuts a count that runs past the end. StringReplace
    // replaces each match regardless of case and returns the text unchanged for an empty pattern.
    // Chr keeps the low 16 bits, so 0x10041 gives 0x41, the letter A. ExtractFilePath accepts both
    // slashes and a bare drive, and keeps the trailing separator.
    const struct
    {
        const char16_t* Function;
        // The Trim case gives its length of 5 explicitly, because the text ends in a zero
        // character that would otherwise end the string early.
        std::vector<Variant> Arguments;
        // Results are compared as text after VarToStr, so this table does not check the type of
        // the result; the next test does.
        const char16_t* Expected;
    } Cases[] = {
        {u"IntToStr", {Variant(Int64(1) << 40)}, u"1099511627776"},
        {u"FloatToStr", {1.0 / 3}, u"0.333333333333333"},
        {u"FloatToStr", {1e20}, u"1E20"},
        {u"BoolToStr", {true}, u"-1"},
        {u"BoolToStr", {false}, u"0"},
        {u"VarToStr", {Null()}, u""},
        {u"FormatFloat", {u"0.00", 2.345}, u"2.35"},
        {u"Format", {u"%d-%s-%.2f", VarArrayOf({1, u"a", 2.5})}, u"1-a-2.50"},
        {u"Copy", {u"abc", 0, 2}, u"ab"},
        {u"Copy", {u"abc", 2, 10}, u"bc"},
        {u"Copy", {u"abc", 4, 1}, u""},
        {u"Trim", {UnicodeString(u"\t a \0", 5)}, u"a"},
        {u"Uppercase", {u"\u00E4bc"}, u"\u00C4BC"},
        {u"Lowercase", {u"\u00C4BC"}, u"\u00E4bc"},
        {u"Chr", {0x10041}, u"A"},
        {u"StringReplace", {u"aAbA", u"a", u"x"}, u"xxbx"},
        {u"StringReplace", {u"abc", u"", u"x"}, u"abc"},
        {u"ExtractFilePath", {u"C:\\skins\\a.xml"}, u"C:\\skins\\"},
        {u"ExtractFilePath", {u"/home/u/a.xml"}, u"/home/u/"},
        {u"ExtractFilePath", {u"c:a.xml"}, u"c:"},
        {u"ExtractFilePath", {u"a.xml"}, u""},
        {u"FormatMaskText", {u"!000-0000;0;_", u"5551234"}, u"555-1234"},
        {u"FormatMaskText", {u"(000)_000;0;*", u"80055"}, u"(800) 55*"},
        {u"FormatMaskText", {u">LL-00;1;_", u"ab-1x"}, u"AB-1_"},
        {u"DateToStr", {EncodeDate(2024, 2, 29)}, u"2/29/2024"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Str(Call(Case.Function, Case.Arguments)), Case.Expected)
            << testing::PrintToString(UnicodeString(Case.Function));
}

TEST_F(ScriptLibrary, NumbersAndText)
{
    // Round takes halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while Trunc cuts
    // towards zero. Pos counts from 1 and returns 0 when nothing is found. DayOfWeek starts with
    // Sunday as 1. Length counts elements for an array, so bounds 0 to 4 give 5. StrToBool accepts
    // a nonzero number such as 7 as true.
    const struct
    {
        const char16_t* Function;
        std::vector<Variant> Arguments;
        // The variant type counts as part of the expectation: Round has to give an Int64 and Int a
        // double, hence the explicit Int64 and the 2.0.
        Variant Expected;
    } Cases[] = {
        {u"StrToInt", {u"$1F"}, 31},
        {u"StrToInt64", {u"8589934592"}, Int64(8589934592)},
        {u"StrToBool", {u"-1"}, true},
        {u"StrToBool", {u"tRUe"}, true},
        {u"StrToBool", {u"7"}, true},
        {u"StrToBool", {u"FALSE"}, false},
        {u"StrToBool", {u"0"}, false},
        {u"Round", {2.5}, Int64(2)},
        {u"Round", {3.5}, Int64(4)},
        {u"Round", {-2.5}, Int64(-2)},
        {u"Trunc", {-2.7}, Int64(-2)},
        {u"Int", {2.7}, 2.0},
        {u"Frac", {-2.5}, -0.5},
        {u"Sqr", {3.0}, 9.0},
        {u"Abs", {-0.0}, 0.0},
        {u"Pi", {}, 3.141592653589793},
        {u"DaysInMonth", {2024, 2}, 29},
        {u"DaysInMonth", {2023, 2}, 28},
        {u"IsLeapYear", {1900}, false},
        {u"DayOfWeek", {EncodeDate(2026, 12, 27)}, 1},
        {u"DayOfWeek", {EncodeDate(2026, 12, 26)}, 7},
        {u"Length", {u"abc"}, 3},
        {u"Length", {VarArrayCreate({0, 4}, varVariant)}, 5},
        {u"Pos", {u"c", u"abcc"}, 3},
        {u"Pos", {u"x", u"abc"}, 0},
        {u"CompareText", {u"abc", u"ABD"}, -1},
        {u"CompareText", {u"ABC", u"abc"}, 0},
        {u"Ord", {u"A"}, 65},
        {u"Ord", {u""}, 0},
        {u"Ord", {u"\uFFFF"}, 65535},
        {u"ValidInt", {u"12a"}, false},
        {u"ValidFloat", {u"1.5"}, true},
        {u"ValidDate", {u"2/30/2024"}, false},
        {u"ValidDate", {u"2/29/2024"}, true},
        // Strings are of the one string type scripts know.
        {u"VarType", {u"s"}, Integer(varString)},
        {u"VarType", {Variant(Int64(5))}, 20},
    };
    for (const auto& Case : Cases) {
        const Variant Result = Call(Case.Function, Case.Arguments);
        // Compared separately because numbers of different variant types can still be equal.
        EXPECT_EQ(VarType(Result), VarType(Case.Expected))
            << testing::PrintToString(UnicodeString(Case.Function));
        EXPECT_TRUE(Result == Case.Expected) << testing::PrintToString(UnicodeString(Case.Function)) << " "
                                             << testing::PrintToString(Str(Result));
    }
    // These are two separate draws, each checked against one bound of the range from 0 up to but
    // not including 1.
    EXPECT_GE(Call(u"Random").AsDouble(), 0.0);
    EXPECT_LT(Call(u"Random").AsDouble(), 1.0);
    EXPECT_EQ(VarType(Call(u"Date")), varDate);
}

TEST_F(ScriptLibrary, VarParametersAreWrittenBack)
{
    // Delete returns Null like a procedure, and its effect is in the first parameter: three
    // characters from position 2 of "abcdef" leave "aef".
    EXPECT_TRUE(VarIsNull(Call(u"Delete", {u"abcdef", 2, 3})));
    EXPECT_EQ(Str(Out(0)), u"aef");
    // A start of 0 deletes nothing, unlike Copy, which reads 0 as the first character.
    Call(u"Delete", {u"abc", 0, 3});
    EXPECT_EQ(Str(Out(0)), u"abc");
    // The target text is the second parameter, so the result is read from index 1. Position 2 puts
    // the new text before the b, and a position past the end appends it.
    Call(u"Insert", {u"XY", u"abc", 2});
    EXPECT_EQ(Str(Out(1)), u"aXYbc");
    Call(u"Insert", {u"XY", u"abc", 99});
    EXPECT_EQ(Str(Out(1)), u"abcXY");
    Call(u"SetLength", {u"abcdef", 2});
    EXPECT_EQ(Str(Out(0)), u"ab");
    // The same function resizes arrays: a length of 5 on an array that starts at 0 gives a high
    // bound of 4.
    Call(u"SetLength", {VarArrayCreate({0, 1}, varVariant), 5});
    EXPECT_EQ(VarArrayHighBound(Out(0), 1), 4);
    Call(u"Inc", {2.5, 1});
    EXPECT_TRUE(Out(0) == Variant(3.5));
    Call(u"Dec", {10, 3});
    EXPECT_TRUE(Out(0) == Variant(7));
    // The zeros fill the output parameters, which the call overwrites.
    Call(u"DecodeDate", {EncodeDate(2024, 2, 29), 0, 0, 0});
    EXPECT_TRUE(Out(1) == Variant(2024) && Out(2) == Variant(2) && Out(3) == Variant(29));
    Call(u"DecodeTime", {EncodeTime(13, 45, 7, 250), 0, 0, 0, 0});
    EXPECT_TRUE(Out(1) == Variant(13) && Out(2) == Variant(45) && Out(3) == Variant(7) &&
                Out(4) == Variant(250));
}

TEST_F(ScriptLibrary, BadInputRaisesTheFrameworkErrors)
{
    // Text with a valid start is refused as a whole, so "12a" is an error and not 12. The same
    // holds for dates that do not exist, such as 29 February 2023, and for month 13.
    EXPECT_THROW(Call(u"StrToInt", {u"12a"}), EConvertError);
    EXPECT_THROW(Call(u"StrToBool", {u"yes"}), EConvertError);
    EXPECT_THROW(Call(u"EncodeDate", {2023, 2, 29}), EConvertError);
    EXPECT_THROW(Call(u"DaysInMonth", {2023, 13}), EConvertError);
    EXPECT_THROW(Call(u"Format", {u"%d", VarArrayOf({u"x"})}), Exception);
}

TEST_F(ScriptLibrary, ResultsObeyTheStringLimit)
{
    // The limit is shared by the process, so it is saved here and restored in the last line; left
    // at 8, it would make later tests with longer strings fail.
    const Int64 Saved = fsEngineLimits().MaxStringLength;
    fsEngineLimits().MaxStringLength = 8;
    // The limit applies to the length of the result, not of the inputs: 9 by SetLength, 5 + 5 = 10
    // by Insert and Format, and 4 * 3 = 12 by StringReplace all exceed 8. Two replacements give 6
    // characters and pass.
    EXPECT_THROW(Call(u"SetLength", {u"ab", 9}), ERaraVozavaLimitError);
    EXPECT_THROW(Call(u"Insert", {u"abcde", u"abcde", 1}), ERaraVozavaLimitError);
    EXPECT_THROW(Call(u"StringReplace", {u"aaaa", u"a", u"xyz"}), ERaraVozavaLimitError);
    EXPECT_THROW(Call(u"Format", {u"%s%s", VarArrayOf({u"abcde", u"abcde"})}), ERaraVozavaLimitError);
    EXPECT_EQ(Str(Call(u"StringReplace", {u"aa", u"a", u"xyz"})), u"xyzxyz");
    fsEngineLimits().MaxStringLength = Saved;
}

TEST_F(ScriptLibrary, TheLibraryIsTheFirstModuleAndRegistersEveryDeclaration)
{
    ASSERT_FALSE(fsRTTIModules()->empty());
    EXPECT_EQ(fsRTTIModules()->front(), ClassOf<TfsBuiltInFunctions>());
    // A script of its own is used instead of the global unit, so that the count below is not
    // affected by what else is registered there.
    const std::unique_ptr<TfsScript> Script(TfsScript::Create(nullptr));
    // Creating the library object with this script is what fills it with the declarations; the
    // object itself is added under an empty name.
    Script->Add(UnicodeString(), TfsBuiltInFunctions::Create(Script.get()));
    std::vector<UnicodeString> Declarations;
    for (Integer I = 0; I < Script->Count(); ++I)
        if (auto* Helper = dynamic_cast<TfsMethodHelper*>(Script->GetItem(I))) {
            // A declaration without a handler would be found by name but could do nothing when
            // called, so a missing one is reported with its syntax.
            EXPECT_TRUE(static_cast<bool>(Helper->FOnCall)) << testing::PrintToString(Helper->FSyntax);
            Declarations.push_back(Helper->FSyntax);
        }
    // Adding or removing a library function changes this number, so the test has to be updated
    // together with the library.
    EXPECT_EQ(Declarations.size(), 64u);
    for (const char16_t* Name : {u"FormatMaskText", u"StringReplace", u"ExtractFilePath", u"BoolToStr"})
        EXPECT_NE(dynamic_cast<TfsMethodHelper*>(Script->FindLocal(Name)), nullptr);
}
