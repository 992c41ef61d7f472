/*
 * Tests one script object from setting its source to running, storing and copying it. Its state
 * ties the tests together: 0 after a new source, 2 once compiled, 1 after a compilation or run
 * that disabled it, and a script in state 1 does nothing until its source changes. Errors go to
 * ScriptDebugMessageProc when it is set and are otherwise raised. Storing depends on the
 * resources: plain ones receive the source text, optimized ones the compiled code.
 */
#include "VOZ.Script.h"

#include "Script.Engine.h"
#include "Script.Errors.h"
#include "Script.XML.h"
#include "VOZ.Schema.h"
#include "VOZ.Skins.h"

#include "ZOL.FileFormats.XML.h"

#include "RTL.Exceptions.h"
#include "RTL.Streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A skin's resources as a build writes them.
class TBuildResources : public TVOZSkinResources
{
    // Pairs with RTL_DEFINE_CLASS below, which has to stand outside the unnamed namespace.
    RTL_CLASS(TBuildResources, TVOZSkinResources)
public:
    // The optimized flag is what makes Save write compiled code instead of text.
    TBuildResources() { SetOptimized(true); }
};

} // namespace

RTL_DEFINE_CLASS(TBuildResources);

namespace {

// Adds one to its var parameter, so a run shows in the caller's variable and a skipped run leaves
// it as it was.
const char16_t* const Counter = u"procedure Execute(var Value: Variant);\r\nbegin Value := Value + 1 end;";
// Compiles, but fails when it runs, whatever sender it is given.
const char16_t* const Failing = u"procedure Execute(Sender: TComponent);\r\nbegin StrToInt('abc') end;";

// Holds one script owned by a component named "Player", whose name appears in the error messages
// and names the stored file. The document gives the tests nodes to save into.
class SkinScript : public testing::Test
{
protected:
    // Members are initialized in the order they are declared, so Owner has to be declared before
    // Script, which is created with it.
    SkinScript() : Owner(TComponent::Create(nullptr)), Script(TVOZScript::Create(Owner.get()))
    {
        Owner->SetName(u"Player");
    }
    ~SkinScript() override
    {
        // The script goes while its owner still exists. The hook is cleared because the tests'
        // lambdas refer to vectors that are local to the test body.
        Script.reset();
        ScriptDebugMessageProc = nullptr;
    }

    Variant Run(Variant AValue)
    {
        // Execute takes the value by reference and the script changes it; the changed copy is
        // returned, so 41 comes back as 42.
        Script->Execute(AValue);
        return AValue;
    }

    // The stored file of the script, "" when there is none.
    static bool StoredFile(TVOZSkinResources* AResources, const UnicodeString& AName, TBytes& AData)
    {
        TVOZSkinFile* File = nullptr;
        // AData is left unchanged when there is no such file.
        if (!AResources->Files()->Find(AName, TVOZSkinFileKind::sfkScript, File)) return false;
        File->ReadData([&](TStream* AStream) {
            // The stream's position is not known here, so it is set to the start before the whole
            // size is read.
            AStream->SetPosition(0);
            AData.resize(size_t(AStream->GetSize()));
            AStream->ReadBuffer(AData.data(), AData.size());
        });
        return true;
    }

    std::unique_ptr<TComponent> Owner;
    std::unique_ptr<TVOZScript> Script;
    // Root is initialized from Document and has to stay declared after it.
    std::unique_ptr<TZOLXMLDocument> Document{TZOLXMLDocument::Create()};
    TZOLXMLNode* Root = Document->Add(u"skin");
};

TEST_F(SkinScript, SourcesAreTrimmedAndTheTemplateIsStoredEmpty)
{
    // The template is recognized although its letter case and outer blank lines differ, and is
    // stored as an empty source. An empty script does not count as compiled.
    Script->SetSource(u"\r\n  PROCEDURE execute(Sender: TComponent);\r\nBEGIN\r\n\r\nEND;\r\n\r\n");
    EXPECT_EQ(Script->Source(), u"");
    EXPECT_TRUE(Script->IsEmpty());
    EXPECT_FALSE(Script->IsCompiled());
    // Only the blanks around the text are trimmed; the source reads back equal to Counter. Setting
    // it compiles nothing, so the state is 0 until the first run.
    Script->SetSource(UnicodeString(u" \t") + Counter + u"\r\n");
    EXPECT_EQ(Script->Source(), Counter);
    EXPECT_FALSE(Script->IsEmpty());
    EXPECT_EQ(Script->State(), 0);
    EXPECT_EQ(Run(41), Variant(42));
    EXPECT_EQ(Script->State(), 2);
    // The Integer overload writes the script's result back as well: 6 becomes 7.
    Integer State = 6;
    Script->Execute(State);
    EXPECT_EQ(State, 7);
    // Without "Execute" nothing runs and nothing is raised.
    Script->SetSource(u"procedure Other; begin end;");
    EXPECT_EQ(Run(1), Variant(1));
    EXPECT_EQ(Script->State(), 2);
}

// A run that cannot compile tells the error with its position once.
TEST_F(SkinScript, ASyntaxErrorDisablesTheScriptUntilTheSourceChanges)
{
    std::vector<UnicodeString> Messages;
    ScriptDebugMessageProc = [&](const UnicodeString& AMessage) { Messages.push_back(AMessage); };
    Script->SetSource(u"procedure Execute(var Value: Variant);\r\nbegin Value := end;");
    // The first run fails to compile, tells the hook and sets state 1. The second finds the script
    // disabled and returns silently, so there is one message and the value stays 1.
    EXPECT_EQ(Run(1), Variant(1));
    EXPECT_EQ(Run(1), Variant(1));
    ASSERT_EQ(Messages.size(), 1u);
    // The message is the owner's name, then the line of the error, here the second line with the
    // missing expression.
    EXPECT_EQ(Messages[0].rfind(u"Player: Error at 2:", 0), 0u) << UTF8Encode(Messages[0]);
    EXPECT_EQ(Script->State(), 1);
    // A direct call of Compile raises the error even though the hook is set and the script is
    // already disabled.
    EXPECT_THROW(Script->Compile(), Exception);
    // Setting an equal text is no change and leaves the script disabled; only a different source
    // puts it back to 0.
    Script->SetSource(u"procedure Execute(var Value: Variant);\r\nbegin Value := end;");
    EXPECT_EQ(Script->State(), 1);
    Script->SetSource(Counter);
    EXPECT_EQ(Script->State(), 0);
    EXPECT_EQ(Run(1), Variant(2));
}

TEST_F(SkinScript, RunTimeErrors)
{
    Script->SetSource(Failing);
    std::vector<UnicodeString> Messages;
    ScriptDebugMessageProc = [&](const UnicodeString& AMessage) { Messages.push_back(AMessage); };
    // With the hook set a run-time error does not disable the script: both runs fail, both are
    // told, and the state stays 2.
    Script->Execute(Owner.get());
    Script->Execute(Owner.get());
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[0].rfind(u"Player: ", 0), 0u) << UTF8Encode(Messages[0]);
    EXPECT_NE(Messages[0].find(u"abc"), UnicodeString::npos);
    EXPECT_EQ(Script->State(), 2);

    // Without the hook the error is raised and the script is disabled, so the next call does
    // nothing instead of raising again.
    ScriptDebugMessageProc = nullptr;
    try {
        Script->Execute(Owner.get());
        FAIL() << "no error";
    } catch (const Exception& E) {
        // The raised text is the hook's text with "Default." in front, as in "Default.Player:
        // ...".
        EXPECT_EQ(E.Message(), u"Default." + Messages[0]);
    }
    EXPECT_EQ(Script->State(), 1);
    EXPECT_NO_THROW(Script->Execute(Owner.get()));

    // A limit ends the run like any run-time error.
    const TfsEngineLimits Saved = fsEngineLimits();
    // The limits are shared by every script, so they are restored right after the check. The new
    // source also brings the script back from state 1.
    fsEngineLimits().MaxSteps = 1000;
    Script->SetSource(u"procedure Execute(Sender: TComponent); begin while True do ; end;");
    EXPECT_THROW(Script->Execute(Owner.get()), ERaraVozavaLimitError);
    fsEngineLimits() = Saved;
    EXPECT_EQ(Script->State(), 1);

    // More arguments than the procedure has parameters.
    Script->SetSource(Counter);
    // Counter takes one parameter and gets two arguments, which raises EListError and disables the
    // script.
    std::vector<Variant> Args{1, 2};
    EXPECT_THROW(Script->ExecuteProc(Args), EListError);
    EXPECT_EQ(Script->State(), 1);
}

// The clock is read by the work done: a few hundred steps that copy long strings pass the time limit
// although they are far fewer than the steps between two readings of the clock by steps alone.
TEST_F(SkinScript, TheTimeLimitCountsTheCharactersCopied)
{
    const TfsEngineLimits Saved = fsEngineLimits();
    fsEngineLimits().MaxMilliseconds = 0;
    // Each of the 300 rounds lengthens s by the digits of i, one letter and 100 more characters,
    // so it ends at 792 + 300 + 30000 = 31092 characters. The steps are few but the copying is
    // large, and the limit can only strike if the clock is read on account of it.
    Script->SetSource(u"procedure Execute(Sender: TComponent); var s: string; i: Integer; begin "
                      u"for i := 1 to 300 do begin s := IntToStr(i) + s; Insert('q', s, 1); "
                      u"SetLength(s, Length(s) + 100) end end;");
    EXPECT_THROW(Script->Execute(Owner.get()), ERaraVozavaLimitError);
    fsEngineLimits() = Saved;
    EXPECT_EQ(Script->State(), 1);
}

TEST_F(SkinScript, ANamelessOwnerIsUnknownScript)
{
    Owner->SetName(UnicodeString());
    Script->SetSource(Failing);
    std::vector<UnicodeString> Messages;
    ScriptDebugMessageProc = [&](const UnicodeString& AMessage) { Messages.push_back(AMessage); };
    // The sender may be nil here, since Failing does not use it. The name in the message comes
    // from the owner, not from the sender.
    Script->Execute(nullptr);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].rfind(u"UnknownScript: ", 0), 0u);
    EXPECT_EQ(ScriptName(nullptr), u"UnknownScript");

    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(Resources.get()));
    Script->Save(Root->Add(u"script"), Schema.get());
    TBytes Data;
    // The replacement name is for messages only: the file is stored under the owner's real name,
    // which is empty.
    EXPECT_TRUE(StoredFile(Resources.get(), UnicodeString(), Data));
}

TEST_F(SkinScript, SourceModeStoresTheTextAndLoadsItBack)
{
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(Resources.get()));
    Script->SetSource(Counter);
    TZOLXMLNode* Node = Root->Add(u"script");
    Script->Save(Node, Schema.get());
    // The node holds only the name of the file; the text itself is in the resources.
    EXPECT_EQ(Node->Attributes()->GetValue(u"value"), u"Player");
    // The default is true, so a false result can only come from a stored attribute.
    EXPECT_FALSE(Node->Attributes()->GetValueAsBoolean(u"Compiled", true));
    TBytes Data;
    ASSERT_TRUE(StoredFile(Resources.get(), u"Player", Data));
    ASSERT_GE(Data.size(), 4u);
    // FF FE is the byte order mark of little-endian UTF-16, so the "p" of "procedure" follows as
    // its code and a zero byte.
    EXPECT_EQ(Data[0], 0xFF);
    EXPECT_EQ(Data[1], 0xFE);
    EXPECT_EQ(Data[2], Byte('p'));
    EXPECT_EQ(Data[3], 0);
    // Saving the text does not compile it.
    EXPECT_EQ(Script->State(), 0);

    const std::unique_ptr<TVOZScript> Loaded(TVOZScript::Create(Owner.get()));
    Loaded->Load(Node, Schema.get());
    EXPECT_EQ(Loaded->Source(), Counter);
    Variant Value = 1;
    Loaded->Execute(Value);
    EXPECT_EQ(Value, Variant(2));

    // A missing file leaves the script empty.
    Node->Attributes()->SetValue(u"value", u"Other");
    const std::unique_ptr<TVOZScript> Missing(TVOZScript::Create(Owner.get()));
    // The node now names a file that was not stored. Loading raises nothing.
    Missing->Load(Node, Schema.get());
    EXPECT_TRUE(Missing->IsEmpty());
}

TEST_F(SkinScript, BuildModeStoresCompiledCodeOnly)
{
    const std::unique_ptr<TBuildResources> Resources(TBuildResources::Create());
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(Resources.get()));
    Script->SetSource(Counter);
    TZOLXMLNode* Node = Root->Add(u"script");
    Script->Save(Node, Schema.get());
    EXPECT_TRUE(Node->Attributes()->GetValueAsBoolean(u"Compiled"));
    TBytes Data;
    ASSERT_TRUE(StoredFile(Resources.get(), u"Player", Data));
    // Compiled code begins with this signature of 8 characters, where a source file begins with a
    // byte order mark.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Data.data()), 8), "FSXMLBIN");

    const std::unique_ptr<TVOZScript> Loaded(TVOZScript::Create(Owner.get()));
    Loaded->Load(Node, Schema.get());
    // Loaded code is ready to run without compiling. Its source is empty although the script is
    // not, so IsEmpty has to be asked rather than Source.
    EXPECT_EQ(Loaded->State(), 2);
    EXPECT_EQ(Loaded->Source(), u"");
    EXPECT_FALSE(Loaded->IsEmpty());
    Variant Value = 5;
    Loaded->Execute(Value);
    EXPECT_EQ(Value, Variant(6));

    // A script that does not compile leaves neither the attribute nor the file.
    const std::unique_ptr<TBuildResources> Other(TBuildResources::Create());
    // Fresh resources, because the first ones already hold a file named "Player" that would hide a
    // wrongly stored one.
    const std::unique_ptr<TVOZSchema> OtherSchema(TVOZSchema::Create(Other.get()));
    Script->SetSource(u"procedure Execute; begin x := end;");
    TZOLXMLNode* Broken = Root->Add(u"broken");
    Script->Save(Broken, OtherSchema.get());
    EXPECT_EQ(Broken->Attributes()->Count(), 0);
    EXPECT_FALSE(StoredFile(Other.get(), u"Player", Data));
}

TEST_F(SkinScript, AssignCopiesTheSourceAndTheState)
{
    Script->SetSource(Counter);
    // Asking IsCompiled compiles the source, which is why the copy below starts in state 2.
    ASSERT_TRUE(Script->IsCompiled());
    const std::unique_ptr<TVOZScript> Copy(TVOZScript::Create(Owner.get()));
    Copy->Assign(Script.get());
    EXPECT_EQ(Copy->State(), 2);
    Script->SetSource(u"procedure Execute; begin x := end;");
    EXPECT_FALSE(Script->IsCompiled());
    // The state of a failed script is copied too, so the copy is disabled without having run.
    Copy->Assign(Script.get());
    EXPECT_EQ(Copy->State(), 1);
    // Assigning an object of an unrelated class raises nothing and leaves the copy's source as it
    // was.
    const std::unique_ptr<TPersistent> Stranger(TPersistent::Create());
    Copy->Assign(Stranger.get());
    EXPECT_EQ(Copy->Source(), Script->Source());

    // The caller owns the returned document. For a script that does not compile its root has no
    // children.
    const std::unique_ptr<TfsXMLDocument> Code(Copy->GetILCode());
    EXPECT_EQ(Code->Root()->Count(), 0);
}

} // namespace
