/*
 * Checks how a command line is split into switches and parameters, and how a list of arguments is
 * joined into a line that splits the same way again. The parsing cases go through one helper that
 * renders the parsed commands as text, so each case is an input string beside its rendered result.
 * In that text a switch stands by its name, its parameters follow "=" in angle brackets, and
 * parameters without a switch have an empty name.
 */
#include "ZOL.Utils.CommandLine.h"

#include "OS.CommandLine.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Parse fills a list that the caller creates and owns, so the unique_ptr has to outlive the
// ToString call.
UnicodeString Parsed(UnicodeStringView AText)
{
    std::unique_ptr<TZOLCommandLineProcessor::TCommands> Commands(
        TZOLCommandLineProcessor::TCommands::Create());
    TZOLCommandLineProcessor::Parse(Commands.get(), AText);
    return Commands->ToString();
}

TEST(CommandLine, ParsesSwitchesParametersAndQuotes)
{
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Commands;
    };
    // A space after a bare switch lets the following words become its parameters, but "=" ends the
    // list at the next space: "/vol=30 a.mp3" gives vol the value 30 and puts a.mp3 under the
    // empty name. A semicolon splits values only after "=", so "a;b" stays whole. A "-" or "/"
    // inside a word starts no switch, and "-x!" is kept as a plain parameter.
    const TCase Cases[] = {
        {u"", u""},
        {u"/open a.mp3 b.mp3", u"open=<a.mp3><b.mp3>"},
        {u"/vol=30 a.mp3", u"vol=<30> =<a.mp3>"},
        {u"/x=1;2", u"x=<1><2>"},
        {u"a;b", u"=<a;b>"},
        {u"x/y", u"=<x/y>"},
        {u"-Skin=\"/home/u/my skins/a.skn\" /play", u"Skin=</home/u/my skins/a.skn> play"},
        {u"- a", u"=<a>"},
        {u"-x! y", u"=<-x!><y>"},
        {u"\"  a  \" \"\" b", u"=<a><b>"},
        {u"/log-file=a;b c", u"log-file=<a><b> =<c>"},
        {u"a\tb\r\nc", u"=<a\tb><c>"}, // TAB belongs to a run
        {u"x\"unterminated rest", u"=<x><unterminated rest>"},
        {u"/a /b=1 2 /c", u"a b=<1> =<2> c"},
        {u"/a=\"x y\";z", u"a=<x y><z>"},
        {u"a-b /c-", u"=<a-b> c-"},
        {u"\U0001F600x /\U0001F600", u"=<\U0001F600x></\U0001F600>"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Parsed(Case.Text), Case.Commands) << UTF8Encode(Case.Text);
}

TEST(CommandLine, HasCommandIgnoresCaseAndJoinsTheParameters)
{
    // The stale text shows that Params is overwritten even when the switch has no parameters or is
    // not found. With x given twice, the first one supplies the result, "1;2".
    UnicodeString Params = u"stale";
    EXPECT_TRUE(TZOLCommandLineProcessor::HasCommand(u"/Debug", u"DEBUG", Params));
    EXPECT_EQ(Params, u"");
    EXPECT_TRUE(TZOLCommandLineProcessor::HasCommand(u"a /x=1;2 /x=3", u"X", Params));
    EXPECT_EQ(Params, u"1;2");
    EXPECT_FALSE(TZOLCommandLineProcessor::HasCommand(u"/debugger", u"debug", Params));
    EXPECT_EQ(Params, u"");
    EXPECT_TRUE(TZOLCommandLineProcessor::HasCommand(u"file.skn /log", u"log"));
}

TEST(CommandLine, TheParametersFollowTheProgramName)
{
    struct TCase
    {
        const char16_t* CommandLine;
        const char16_t* Params;
    };
    // The program name may be bare or in single or double quotes, and blanks around the rest are
    // trimmed. An unclosed quote takes the whole line as the name, which leaves no parameters.
    const TCase Cases[] = {
        {u"\"/opt/my app/ovixse\"", u""}, {u"  \"/opt/my app/ovixse\"  /log  ", u"/log"},
        {u"'/opt/a b/x' c", u"c"},        {u"ovixse", u""},
        {u"ovixse a.skn", u"a.skn"},      {u"\"unterminated a b", u""},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TZOLCommandLineProcessor::GetCommandLineParams(Case.CommandLine), Case.Params)
            << UTF8Encode(Case.CommandLine);
}

TEST(CommandLine, ArgumentsAreQuotedSoThatTheyParseBack)
{
    // For a switch with a value the quotes go around the value alone, because a quoted "/skin=..."
    // would no longer start with its slash. The empty argument becomes "" in the line and
    // disappears when parsed, and "my file.skn" ends up as a parameter of the bare -log before it.
    const UnicodeString Arguments[] = {
        u"/opt/my app/ovixse", u"/skin=/a b/c.skn", u"-log", u"my file.skn", u"plain", u""};
    const UnicodeString Line = JoinCommandLine(Arguments);
    EXPECT_EQ(Line, u"\"/opt/my app/ovixse\" /skin=\"/a b/c.skn\" -log \"my file.skn\" plain \"\"");
    EXPECT_EQ(Parsed(TZOLCommandLineProcessor::GetCommandLineParams(Line)),
              u"skin=</a b/c.skn> log=<my file.skn><plain>");
    // This program's own arguments.
    EXPECT_FALSE(GetCommandLine().empty());
}

} // namespace
