/*
 * Checks how TZOLTextImporter splits text into blocks, how those blocks refer back to the text,
 * and how exporting and editing work on them. Most import cases are rows of a table: text and
 * settings go in, and the block list written out by Describe is compared with a string. Blocks
 * point into the text held by the layout, so pointers and offsets are read anew after a change of
 * text. The ReplaceText tests compare a partial import with a full one of the same text, and use
 * marked positions to tell blocks that were kept from blocks that were made again.
 */
#include "ZOL.Graphics.TextLayout.h"

#include "ZOLTextLayoutTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr TZOLTextImportSettings Plain = TZOLTextImporter::PlainTextSettings();
constexpr TZOLTextImportSettings Markup = TZOLTextImporter::MarkupOnlySettings();
// Adds the two middle flags to markup: escaped line breaks and the detection of web addresses.
// E-mail addresses and time codes stay off.
constexpr TZOLTextImportSettings Default = TZOLTextImporter::DefaultSettings();
// The flags are positional: the first turns on e-mail addresses, the second time codes and the
// last one markup. An address becomes a link with "mailto:" in front of its target; a leading dot,
// two dots in a row or a hyphen right after the at sign leave it as plain text.
constexpr TZOLTextImportSettings Emails{true, false, false, false, true};
// A time code becomes a link whose target is the number of whole seconds: 1:02:03 is 3600 + 120 +
// 3 = 3723, and 1:23.999 is 83 with the fraction dropped. Enclosing brackets belong to the link's
// text. Seconds need two digits, and a letter directly after them prevents the link.
constexpr TZOLTextImportSettings TimeCodes{false, true, false, false, true};
constexpr TZOLTextImportSettings Everything{true, true, true, true, true};

struct TImportCase
{
    // Becomes part of the test's name, so it must be unique in the table and consist of characters
    // that GoogleTest accepts there.
    const char* Name;
    const char16_t* Text;
    TZOLTextImportSettings Settings;
    // The expected output of Describe, compared as a whole, so order and nesting count too.
    const char* Blocks;
};

class Import : public testing::TestWithParam<TImportCase>
{};

TEST_P(Import, MakesTheBlocks)
{
    const std::unique_ptr<TZOLFont> Font = DejaVu();
    const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
    Layout->SetText(GetParam().Text, GetParam().Settings);
    EXPECT_EQ(Describe(*Layout->Blocks()), GetParam().Blocks);
}

// In the expected strings quotes hold text, "_" is white space (a tab as well), and NL is a line
// break, NL2 one that covers two characters, such as CR LF or an escaped break. A plus marks an
// opening tag and a minus a closing one, with the value in parentheses. Braces enclose a span:
// pieces with no space or break between them that tags have split, as in "wo[b]rd[/b]". A word
// with tags merely around it, as in "[b]word[/b]", needs no span.
const TImportCase ImportCases[] = {
    // Words, spaces, line breaks
    {"Words", u"one two", Plain, "'one' _ 'two'"},
    {"Breaks", u"a\nb\rc\r\nd", Plain, "'a' NL 'b' NL 'c' NL2 'd'"},
    {"TabsAndNul", u"a\tb", Plain, "'a' _ 'b'"},
    {"BreakCharacters", u"a(b)c\u3002d", Plain, "'a' '(' 'b' ')' 'c' '\u3002' 'd'"},
    {"MarkupOffIsText", u"[b]x", Plain, "'[' 'b' ']' 'x'"},
    // Tags
    {"Bold", u"[b]bold[/b] text", Markup, "b+ 'bold' b- _ 'text'"},
    {"WordSplitByTags", u"wo[b]rd[/b]", Markup, "{'wo' b+ 'rd' b-}"},
    {"TaggedWord", u"[b]word[/b]", Markup, "b+ 'word' b-"},
    {"Styles", u"[i]a[/i] [u]b[/u] [s]c[/s]", Markup, "i+ 'a' i- _ u+ 'b' u- _ s+ 'c' s-"},
    {"AnyAsciiCase", u"[COLOR=red]x[/Color]", Markup, "color(FF0000)+ 'x' color-"},
    {"HexColor", u"[backcolor=00FF80]x[/backcolor]", Markup, "back(00FF80)+ 'x' back-"},
    {"ValueOfAStyleIgnored", u"[b=1]x", Markup, "b+ 'x'"},
    {"Sizes", u"[big]a[/big][small]b[/small]", Markup, "{size(1.1)+ 'a' size- size(0.9)+ 'b' size-}"},
    {"SizeValues", u"[size=12]a [size=1.5]b [size=huge]c", Markup,
     "size(12)+ 'a' _ size(1.5)+ 'b' _ size(1)+ 'c'"},
    {"Link", u"[url=https://a.b]go[/url]", Markup, "url(https://a.b)+ 'go' url-"},
    {"LinkWithEmptyTarget", u"[url]go[/url]", Markup, "url()+ 'go' url-"},
    {"ValueWithSpacesAndEquals", u"[url=a b=c]x", Markup, "url(a b=c)+ 'x'"},
    {"StrayClosingTag", u"[/b]x", Markup, "b- 'x'"},
    // Malformed tags stay text
    {"ClosingTagWithValue", u"[/b=1]x", Markup, "'[' '/b=1' ']' 'x'"},
    {"MisspeltName", u"[bold]x", Markup, "'[' 'bold' ']' 'x'"},
    {"OpenAtTheEnd", u"x[b", Markup, "'x' '[' 'b'"},
    {"InterruptedByALineBreak", u"[b\n]x", Markup, "'[' 'b' NL ']' 'x'"},
    {"InterruptedByABracket", u"[a[b]x", Markup, "'[' {'a' b+ 'x'}"},
    {"DoubledBracket", u"[[b]x", Markup, "'[' 'b' ']' 'x'"},
    {"EmptyName", u"[]x", Markup, "'[' ']' 'x'"},
    // Escaped line breaks
    {"Escape", u"a\\nb", Default, "'a' NL2 'b'"},
    {"EscapeUpperCaseN", u"a\\Nb", Default, "'a' '\\' 'Nb'"},
    {"EscapeAtTheEnd", u"a\\", Default, "'a' '\\'"},
    // E-mail addresses
    {"Email", u"mail john.doe@example.com now", Emails,
     "'mail' _ url(mailto:john.doe@example.com)+ 'john.doe@example.com' url- _ 'now'"},
    {"EmailStartingWithADot", u".john@example.com", Emails, "'.john@example.com'"},
    {"EmailWithTwoDots", u"jo..hn@example.com", Emails, "'jo..hn@example.com'"},
    {"EmailWithAHyphenAfterTheAt", u"john@-example.com", Emails, "'john@-example.com'"},
    {"EmailEndingWithAHyphen", u"john@example-", Emails, "'john@example-'"},
    {"EmailsOff", u"john@example.com", Markup, "'john@example.com'"},
    // Web addresses
    {"Www", u"see www.example.com", Default, "'see' _ url(https://www.example.com)+ 'www.example.com' url-"},
    {"Scheme", u"http://a.b/c?d", Default, "url(http://a.b/c?d)+ 'http://a.b/c?d' url-"},
    {"WwwUpperCase", u"WWW.EXAMPLE.COM", Default, "'WWW.EXAMPLE.COM'"},
    {"WwwWithoutTheDot", u"wwwx.example", Default, "'wwwx.example'"},
    {"WwwWithoutADottedName", u"www.example", Default, "'www.example'"},
    {"WwwAfterATag", u"[b]www.example.com", Default, "b+ 'www.example.com'"},
    {"WwwEndsAtAParenthesis", u"www.a.com(x)", Default,
     "url(https://www.a.com)+ 'www.a.com' url- '(' 'x' ')'"},
    {"NoDetectionInsideAUrl", u"[url=x]www.a.com[/url]", Default, "url(x)+ 'www.a.com' url-"},
    {"DetectionAfterAUrl", u"[url=x]a[/url] www.a.com", Default,
     "url(x)+ 'a' url- _ url(https://www.a.com)+ 'www.a.com' url-"},
    // Time codes
    {"TimeInParentheses", u"(1:23)", TimeCodes, "url(time:83)+ '(1:23)' url-"},
    {"TimeInBrackets", u"[01:23]", TimeCodes, "url(time:83)+ '[01:23]' url-"},
    {"HoursAndASpace", u"1:02:03 go", TimeCodes, "url(time:3723)+ '1:02:03' url- _ 'go'"},
    {"Milliseconds", u"1:23.999", TimeCodes, "url(time:83)+ '1:23.999' url-"},
    {"OneDigitSeconds", u"1:2", TimeCodes, "'1:2'"},
    {"LetterAfterTheSeconds", u"1:23a", TimeCodes, "'1:23a'"},
    {"WordBeforeATime", u"see(1:23)", TimeCodes, "'see' url(time:83)+ '(1:23)' url-"},
    {"TimeInsideAUrl", u"[url=x](1:23)[/url]", TimeCodes, "url(x)+ url(time:83)+ '(1:23)' url- url-"},
    // An address is linked after a tag too (only web addresses need a word of their own).
    {"Everything", u"[b]a@b.cd[/b] www.x.yz 0:01", Everything,
     "b+ url(mailto:a@b.cd)+ 'a@b.cd' url- b- _ url(https://www.x.yz)+ 'www.x.yz' url- _ url(time:1)+ '0:01' "
     "url-"},
};

// Uses the name from the table in place of the index, so a failure tells which case it was.
INSTANTIATE_TEST_SUITE_P(Vectors, Import, testing::ValuesIn(ImportCases),
                         [](const testing::TestParamInfo<TImportCase>& AInfo) { return AInfo.param.Name; });

TEST(ImportSettings, Presets)
{
    // The parentheses around the braced value are needed: the preprocessor would otherwise take
    // its commas as separators of macro arguments.
    EXPECT_EQ(TZOLTextImporter::DefaultSettings(), (TZOLTextImportSettings{false, false, true, true, true}));
    EXPECT_EQ(TZOLTextImporter::MarkupOnlySettings(),
              (TZOLTextImportSettings{false, false, false, false, true}));
    EXPECT_EQ(TZOLTextImporter::PlainTextSettings(), TZOLTextImportSettings());
    EXPECT_NE(TZOLTextImporter::DefaultSettings(), TZOLTextImporter::MarkupOnlySettings());
}

TEST(ImportBlocks, CoverTheirCharactersAndKeepNoCopies)
{
    const std::unique_ptr<TZOLFont> Font = DejaVu();
    const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
    Layout->SetText(u"x[color=red]wo[b]rd\r\nwww.a.com", Default);
    const TZOLTextLayoutBlockList& Blocks = *Layout->Blocks();
    // Taken after SetText, because the blocks point into this very buffer. Another change of text
    // would make the pointer and the comparisons below invalid.
    const Char* Text = Layout->Text().data();
    // The span: from "x" to the end of "rd", tags included.
    ASSERT_EQ(Describe(Blocks),
              "{'x' color(FF0000)+ 'wo' b+ 'rd'} NL2 url(https://www.a.com)+ 'www.a.com' url-");
    EXPECT_EQ(Blocks.Items(0)->PositionInText, Text);
    // "x" is 1 character, "[color=red]" 11, "wo" 2, "[b]" 3 and "rd" 2, which makes 19. The line
    // break covers 19 and 20, and the address starts at 21.
    EXPECT_EQ(Blocks.Items(0)->Length, 19);
    EXPECT_EQ(Blocks.Items(1)->PositionInText, Text + 19);
    EXPECT_EQ(Blocks.Items(1)->Length, 2);
    // The opening link block was added by the detection and matches no characters of the text, so
    // it has no position. Code that walks over the blocks has to expect null here.
    EXPECT_EQ(Blocks.Items(2)->PositionInText, nullptr);
    EXPECT_EQ(Blocks.Items(3)->PositionInText, Text + 21);
    // Text blocks show what is visible: nothing until measured.
    EXPECT_EQ(Blocks.ToString(), u"x[color=red]wo[b]rd\r\n");
    // No bounds were set, so both sizes are left to the layout; that way the whole text is visible
    // after Calculate.
    Layout->SetOptions({TZOLTextLayoutOption::tloAutoWidth, TZOLTextLayoutOption::tloAutoHeight});
    Layout->Calculate(zoMeasureCanvas());
    EXPECT_EQ(Blocks.ToString(), u"x[color=red]wo[b]rd\r\nwww.a.com");

    TZOLTextLayoutBlock* Found;
    // Offset 3 lies inside the colour tag, yet the result is the span as a whole: Find answers
    // with a block of the top level, not with a child.
    ASSERT_TRUE(Blocks.Find(Text + 3, Found));
    EXPECT_EQ(Found, Blocks.Items(0));
    // The text is 21 + 9 = 30 characters long, so 30 is the first offset behind it.
    EXPECT_FALSE(Blocks.Find(Text + 30, Found));
    // The opening and the closing block of the link count separately.
    EXPECT_EQ(Blocks.CountOfClass(TZOLTextLayoutBlockHyperlink::StaticClass()), 2);
    // The [b] tag sits inside the span, and blocks within spans are not counted.
    EXPECT_EQ(Blocks.CountOfClass(TZOLTextLayoutBlockFontStyle::StaticClass()), 0);
}

TEST(PlainTextExport, DropsMarkupAndLinks)
{
    const std::unique_ptr<TZOLFont> Font = DejaVu();
    const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
    // The doubled backslash is C++ notation; the text holds a backslash and an "n", which the
    // import takes as a line break.
    Layout->SetText(u"[b]bold[/b]\ttext\\nwo[i]rd[/i] [url=x]link[/url] www.a.com", Default);
    // The tab comes out as a space and the line break as CR LF. No Calculate is needed: the
    // exporter works from the blocks, unlike ToString, which depends on calculated rows.
    EXPECT_EQ(Layout->ToStringEx(ClassOf<TZOLPlainTextExporter>()), u"bold text\r\nword link www.a.com");
}

TEST(PlainTextExport, DoubledBracketsAreLiteral)
{
    const std::unique_ptr<TZOLFont> Font = DejaVu();
    const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
    // Contains complete tags and an already doubled bracket, so escaping has to protect both and
    // the export has to give back exactly this text.
    const UnicodeString Name = u"my [b]list[/b] [[x]";
    // In "[[[i]" the first two brackets stand for one literal bracket and the third opens the tag.
    Layout->SetText(u"[b]" + zoEscapeMarkup(Name) + u"[/b] [[[i]y[/i]", Default);
    EXPECT_EQ(Layout->ToStringEx(ClassOf<TZOLPlainTextExporter>()), Name + u" [y");
    // The outer bold pair and the italic pair. The tags inside the name must not add any.
    EXPECT_EQ(Layout->Blocks()->CountOfClass(TZOLTextLayoutBlockFontStyle::StaticClass()), 4);
}

struct TPrefixCase
{
    const char16_t* Text;
    bool HidePrefix;
    const char16_t* Result;
    // The flags expected in addition to those that were passed in.
    Cardinal Options;
};

TEST(PrefixToMarkup, ConvertsAccelerators)
{
    // The first "&" underlines the character after it and later ones just vanish, as in "&Save
    // &As". A doubled "&" gives one literal "&", and one at the end is dropped. A surrogate pair
    // is underlined as a unit. The markup flag is expected only where tags were inserted, so not
    // when the prefix is hidden.
    const TPrefixCase Cases[] = {
        {u"File", false, u"File", 0},
        {u"&File", false, u"[u]F[/u]ile", zoTextLayoutMarkup},
        {u"&File", true, u"File", 0},
        {u"Save && Close", false, u"Save & Close", 0},
        {u"&Save &As", false, u"[u]S[/u]ave As", zoTextLayoutMarkup},
        {u"Menu&", false, u"Menu", 0},
        {u"&\U0001D11E clef", false, u"[u]\U0001D11E[/u] clef", zoTextLayoutMarkup},
    };
    for (const TPrefixCase& Case : Cases) {
        UnicodeString Text = Case.Text;
        // Starts with a flag already set to show that the conversion adds to the options and does
        // not overwrite them. Both variables are changed in place, so each case works on its own
        // copies.
        Cardinal Options = zoTextLayoutUse32;
        zoPrefixToMarkup(Text, Options, Case.HidePrefix);
        EXPECT_EQ(Utf8(Text), Utf8(Case.Result));
        EXPECT_EQ(Options, zoTextLayoutUse32 | Case.Options) << Utf8(Case.Text);
    }
}

// ---- Partial re-import ----

std::string DescribeFresh(TFont* AFont, const UnicodeString& AText)
{
    // A complete import serves as the reference: after an edit the partial import has to arrive at
    // the same description.
    const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(AFont));
    Layout->SetText(AText, Default);
    return Describe(*Layout->Blocks());
}

// Blocks that were there before an edit carry this position.
constexpr TPoint Marked{-7, -7};

// Marks the top level only; children of a span keep their positions. It has to run after
// Calculate, which sets positions itself and would wipe out the marks.
void MarkBlocks(const TZOLTextLayoutBlockList& ABlocks)
{
    for (Integer I = 0; I < ABlocks.Count(); ++I)
        ABlocks.Items(I)->Position = Marked;
}

TEST(ReplaceText, ImportsOnlyTheWordsAroundTheEdit)
{
    const std::unique_ptr<TZOLFont> Font = DejaVu();
    const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
    Layout->SetText(u"alpha beta [b]gamma[/b] delta epsilon", Default);
    Layout->Calculate(zoMeasureCanvas());
    std::vector<Integer> Offsets;
    // Offsets are kept instead of pointers because the edit may move the text in memory. The text
    // has no detected address, so no block has a null position here.
    for (Integer I = 0; I < Layout->Blocks()->Count(); ++I)
        Offsets.push_back(Integer(Layout->Blocks()->Items(I)->PositionInText - Layout->Text().data()));
    MarkBlocks(*Layout->Blocks());
    // "beta" becomes "beXXXa": "alpha" and the space stay, the blocks after "beta" move by 2.
    Layout->ReplaceText(8, 1, u"XXX", Default);
    EXPECT_EQ(Layout->Text(), u"alpha beXXXa [b]gamma[/b] delta epsilon");
    EXPECT_TRUE(Layout->IsDirty());
    // The rows refer to blocks that the edit may have removed, so they are cleared together with
    // marking the layout dirty.
    EXPECT_EQ(Layout->Layout()->Count(), 0);
    const TZOLTextLayoutBlockList& After = *Layout->Blocks();
    EXPECT_EQ(Describe(After), DescribeFresh(Font.get(), Layout->Text()));
    ASSERT_EQ(After.Count(), Integer(Offsets.size()));
    for (Integer I = 0; I < After.Count(); ++I) {
        // Block 2 is "beta", after "alpha" and the space. It alone has lost the mark and was
        // therefore made again; the others are the same objects as before.
        EXPECT_EQ(After.Items(I)->Position == Marked, I != 2) << I;
        // One character went and three came, so blocks behind the edit sit 2 further on, counted
        // from the start of the new text.
        EXPECT_EQ(After.Items(I)->PositionInText - Layout->Text().data(),
                  Offsets[size_t(I)] + (I > 2 ? 2 : 0));
    }
    EXPECT_EQ(Layout->ToStringEx(ClassOf<TZOLPlainTextExporter>()), u"alpha beXXXa gamma delta epsilon");
}

TEST(ReplaceText, ReimportsASpanAndALinkWhole)
{
    const std::unique_ptr<TZOLFont> Font = DejaVu();
    const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
    Layout->SetText(u"wo[b]rd[/b] see www.example.com now", Default);
    // Inside the span: its children are re-pointed and re-made.
    Layout->ReplaceText(1, 1, u"", Default);
    EXPECT_EQ(Describe(*Layout->Blocks()), DescribeFresh(Font.get(), Layout->Text()));
    // A detected link that is no longer an address loses its link blocks.
    const Integer Www = Integer(Layout->Text().find(u"www."));
    // Removes the dot after "www", without which the word is not taken for a web address. The edit
    // touches the link's text, but the link blocks on either side have to go as well.
    Layout->ReplaceText(Www + 3, 1, u"", Default);
    EXPECT_EQ(Layout->Text(), u"w[b]rd[/b] see wwwexample.com now");
    EXPECT_EQ(Describe(*Layout->Blocks()), "{'w' b+ 'rd' b-} _ 'see' _ 'wwwexample.com' _ 'now'");
    // A length of 0 inserts without deleting. With the dot back, the link has to be detected
    // again.
    Layout->ReplaceText(Www + 3, 0, u".", Default);
    EXPECT_EQ(Describe(*Layout->Blocks()), DescribeFresh(Font.get(), Layout->Text()));
}

TEST(ReplaceText, AnEditReachingTheEndImportsEverything)
{
    const std::unique_ptr<TZOLFont> Font = DejaVu();
    const std::unique_ptr<TZOLTextLayout> Layout(TZOLTextLayout::Create(Font.get()));
    Layout->SetText(u"one two", Default);
    MarkBlocks(*Layout->Blocks());
    Layout->ReplaceText(5, 2, u"[b]x", Default);
    EXPECT_EQ(Layout->Text(), u"one t[b]x");
    // Even "one", far from the edit, has lost its mark: once the replaced range reaches the end of
    // the text, no old block is reused.
    EXPECT_NE(Layout->Blocks()->Items(0)->Position, Marked);
    EXPECT_EQ(Describe(*Layout->Blocks()), "'one' _ {'t' b+ 'x'}");
    // Indexes are clamped to the text.
    Layout->ReplaceText(-5, 100, u"new", Default);
    EXPECT_EQ(Layout->Text(), u"new");
    // An insertion at the very beginning: there is no block before it to keep, and "new" must
    // still end up as a word of its own.
    Layout->ReplaceText(0, 0, u"a ", Default);
    EXPECT_EQ(Layout->Text(), u"a new");
    EXPECT_EQ(Describe(*Layout->Blocks()), "'a' _ 'new'");
}

} // namespace
