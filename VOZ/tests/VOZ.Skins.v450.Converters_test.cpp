/*
 * Runs the 450 to 500 converter on skins built in memory and compares the stored schemas, layouts
 * and scripts with exact expected text. Most tests follow one path: build a skin from a schema
 * string, add layouts or scripts under a form's name, convert in place, then read a node or file
 * back out of the skin. Scripts come in two kinds, plain text and a compiled binary tree, and the
 * converter treats them differently, so both are covered. The last test calls static helpers of
 * the converter family directly on a bare document.
 */
#include "Script.XML.h"
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.h"
#include "VOZ.Skins.v450.h"
#include "VOZTestSchemas.h"
#include "VOZTestSkins.h"
#include "VOZTestStreams.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Utils.Encodings.h"

#include <gtest/gtest.h>

namespace {

using enum TVOZSkinFileKind;

// Lets the wide text be compared with narrow string literals.
std::string Utf8(const UnicodeString& AText)
{
    return UTF8Encode(AText);
}

// A compiled script whose one string item carries the literal.
void AddCompiledScript(TVOZSkin* ASkin, const UnicodeString& AName, const UnicodeString& AStringText)
{
    // The tree is program, then statement, then String, and the literal sits in the text of the
    // innermost item. The script test walks the same two levels down to read it back, so the two
    // must change together.
    const std::unique_ptr<TfsXMLDocument> Script(TfsXMLDocument::Create());
    Script->Root()->SetName(u"program");
    TfsXMLItem* Statement = Script->Root()->Add();
    Statement->SetName(u"statement");
    TfsXMLItem* String = Statement->Add();
    String->SetName(u"String");
    String->SetText(AStringText);
    // Saving in the binary form is what makes this a compiled script; AddText stores plain text
    // under the same file kind. The callback captures the local Script by reference, so it has to
    // run before this function returns.
    ASkin->Files()->Add(AName, sfkScript, [&](TStream* AStream) { Script->SaveToBinaryStream(AStream); });
}

std::unique_ptr<TVOZSkin> SkinOf(std::string_view ASchema)
{
    // The leading colons are needed: inside this namespace a plain SkinOf would find the
    // one-argument function being defined here and hide the shared one that takes a version.
    return ::SkinOf(ASchema, 450);
}

// Runs this single step whatever version the skin was loaded with, which the compatibility tests
// use by passing skins of 299, 351 and others.
void Convert(TVOZSkin* ASkin)
{
    const std::unique_ptr<TVOZSkinConverter> Converter(TVOZSkinConverter450to500::Create(ASkin));
    Converter->Convert();
}

// The four sliders differ in what could make them a seek bar. "sbSeek" has nothing of its own and
// depends on a script; "sbVolume" is bound to the Position pin of the player state, spelled in
// capitals; "sbOther" has "waveform" as its target pin; "sbPlain" has none of these. The line
// breaks between the nodes do not appear in the expected text.
constexpr std::string_view SliderForm = R"(<skin><forms><form name="Main"><controls>
<control class="SliderVertical" name="sbSeek"/>
<control class="SliderHorizontal" name="sbVolume"><properties><property name="Bindings">
<link Source="PRVPLAYERSTATE" SourcePin="Position" TargetPin="Value"/></property></properties></control>
<control class="SliderHorizontal" name="sbOther"><properties><property name="Bindings">
<link Source="prvX" SourcePin="Y" TargetPin="waveform"/></property></properties></control>
<control class="SliderHorizontal" name="sbPlain"><properties/></control>
</controls></form></forms></skin>)";

} // namespace

TEST(SkinConverter450to500, SlidersNamedInCompiledScriptsBecomeSeekBars)
{
    const std::unique_ptr<TVOZSkin> Compiled = SkinOf(SliderForm);
    // The name is in capitals while the control is "sbSeek", so the match must ignore case. The
    // single quotes belong to the literal, and the extra pos entry must not disturb the search.
    AddCompiledScript(Compiled.get(), u"Main", u"text=\"'SBSEEK'\" pos=\"3\"");
    Convert(Compiled.get());
    // The first three become SeekBar, one for each reason, and "sbPlain" becomes an ordinary
    // Slider. The direction that used to be part of the class name moves into Orientation, and a
    // properties node is created where there was none, as for "sbSeek".
    EXPECT_EQ(
        At(Compiled.get(), {u"skin", u"forms", u"form", u"controls"}),
        "<controls><control class=\"SeekBar\" name=\"sbSeek\"><properties><property name=\"Orientation\" "
        "value=\"oVertical\"/></properties></control>"
        "<control class=\"SeekBar\" name=\"sbVolume\"><properties><property name=\"Bindings\"><link "
        "Source=\"PRVPLAYERSTATE\" SourcePin=\"Position\" TargetPin=\"Value\"/></property><property "
        "name=\"Orientation\" value=\"oHorizontal\"/></properties></control>"
        "<control class=\"SeekBar\" name=\"sbOther\"><properties><property name=\"Bindings\"><link "
        "Source=\"prvX\" SourcePin=\"Y\" TargetPin=\"waveform\"/></property><property name=\"Orientation\" "
        "value=\"oHorizontal\"/></properties></control>"
        "<control class=\"Slider\" name=\"sbPlain\"><properties><property name=\"Orientation\" "
        "value=\"oHorizontal\"/></properties></control></controls>");

    // The same name in a plain-text script does not count.
    const std::unique_ptr<TVOZSkin> Plain = SkinOf(SliderForm);
    AddText(Plain.get(), u"Main", sfkScript, "begin x := 'sbSeek'; end.");
    Convert(Plain.get());
    // The path ends at the first control, so just "sbSeek" is compared here; the sliders with
    // telling bindings come later in the form.
    EXPECT_EQ(At(Plain.get(), {u"skin", u"forms", u"form", u"controls", u"control"}),
              "<control class=\"Slider\" name=\"sbSeek\"><properties><property name=\"Orientation\" "
              "value=\"oVertical\"/></properties></control>");
}

TEST(SkinConverter450to500, ControlHooksRewriteTheirNodes)
{
    // Colours in the style groups go from BGR to opaque ARGB: BorderColor 1 is red 1, FF010000
    // hex, hence -16711680. In the StyleContent case the old ColorBorder 7 is not copied because
    // BorderColor already exists, while ColorText 5 and the texture arrive as RowColorText and
    // CheckMark. In the tree list case two old groups feed the new one, and background 0 becomes
    // opaque black, -16777216.
    const struct
    {
        std::string_view Control;
        std::string_view Expected;
    } Cases[] =
        {
            {R"(<control class="TextDisplayEx"><properties><property name="WordWrap" value="True"/></properties></control>)",
             R"(<control class="TextDisplayEx"><properties><property name="Layout" value="Multiline"/></properties></control>)"},
            {R"(<control class="TextDisplayEx"><properties><property name="WordWrap" value="False"/></properties></control>)",
             R"(<control class="TextDisplayEx"><properties><property name="WordWrap" value="False"/></properties></control>)"},
            {R"(<control class="ScrollBarVertical"/>)",
             R"(<control class="ScrollBar"><properties><property name="Orientation" value="oVertical"/></properties></control>)"},
            {R"(<control class="ScrollBarHorizontal"><properties><property name="A" value="1"/></properties></control>)",
             R"(<control class="ScrollBar"><properties><property name="A" value="1"/><property name="Orientation" value="oHorizontal"/></properties></control>)"},
            // Class names are matched exactly.
            {R"(<control class="scrollbarvertical"/>)", R"(<control class="scrollbarvertical"/>)"},
            {R"(<control class="X"><properties><property name="Bindings"><link Source="PRVSLEEPTIME" SourcePin="Scrolling" TargetPin="T"/><link Source="prvA" SourcePin="scrolling" TargetPin="T"/></property></properties></control>)",
             R"(<control class="X"><properties><property name="Bindings"><link Source="prvScheduler" SourcePin="Viewport" TargetPin="T"/><link Source="prvA" SourcePin="scrolling" TargetPin="T"/></property></properties></control>)"},
            {R"(<control class="X"><properties><property name="StyleButton"><property name="TextColor" value="1"/><property name="TextColorHot" value="2"/></property></properties></control>)",
             R"(<control class="X"><properties><property name="StyleButton"><property name="ColorText" value="1"/><property name="ColorTextHot" value="2"/></property></properties></control>)"},
            // The old group stays as "_"; the copies come only where the new group has no such child.
            {R"(<control class="X"><properties><property name="Style"><property name="ColorText" value="5"/><property name="Texture" value="T"/><property name="ColorBorder" value="7"/></property><property name="StyleContent"><property name="BorderColor" value="1"/><property name="ColorContent" value="255"/><property name="TextColor" value="3"/></property></properties></control>)",
             R"(<control class="X"><properties><property name="_"><property name="ColorText" value="5"/><property name="Texture" value="T"/><property name="ColorBorder" value="7"/></property><property name="Style"><property name="BorderColor" value="-16711680"/><property name="ColorContent" value="-65536"/><property name="TextColor" value="3"/><property name="RowColorText" value="5"/><property name="CheckMark" value="T"/></property></properties></control>)"},
            {R"(<control class="X"><properties><property name="StyleTreeListBackground"><property name="ColorContent" value="0"/></property><property name="StyleTreeListCheckBox"><property name="Texture" value="C"/></property><property name="StyleTreeListContent"/></properties></control>)", R"(<control class="X"><properties><property name="_"><property name="ColorContent" value="0"/></property><property name="_"><property name="Texture" value="C"/></property><property name="StyleTreeList"><property name="BackgroundColor" value="-16777216"/><property name="CheckMark" value="C"/></property></properties></control>)"},
        };
    for (const auto& Case : Cases) {
        // A fresh skin for each case keeps the result of one conversion from reaching the next.
        const std::unique_ptr<TVOZSkin> Skin =
            SkinOf("<skin><forms><form name=\"Main\"><controls>" + std::string(Case.Control) +
                   "</controls></form></forms></skin>");
        Convert(Skin.get());
        EXPECT_EQ(At(Skin.get(), {u"skin", u"forms", u"form", u"controls", u"control"}), Case.Expected);
    }
}

// ControlName turns into AllowedForms, with the old value as default and as its one form child.
// ClipChildren is added as True where it is absent, on the root as well as on items, but an
// existing False is kept. Both items start with laLeft and just the tree pane changes to laClient,
// so the new alignment must not spread to its neighbour.
TEST(SkinConverter450to500, LayoutItemsGetClipChildrenAndAllowedForms)
{
    const std::unique_ptr<TVOZSkin> Skin = SkinOf(R"(<skin><forms><form name="Main"/></forms></skin>)");
    // The name has to be set before the conversion, as the converter sees the skin's details as
    // they are at that moment.
    Skin->Details()->SetName(u"Zav Uvara 2");
    // Stored under "Main" to match the form in the schema; the check below passes the same name to
    // read this layout instead of the main schema.
    AddText(
        Skin.get(), u"Main", sfkXML,
        R"(<layout name="liRoot"><properties><property name="ControlName" value="Library"/></properties><items>
<item name="liLibraryContentClientTreePane"><properties><property name="Alignment" value="laLeft"/><property name="ClipChildren" value="False"/></properties></item>
<item name="liOther"><properties><property name="Alignment" value="laLeft"/></properties></item></items></layout>)");
    Convert(Skin.get());
    EXPECT_EQ(
        At(Skin.get(), {u"layout"}, u"Main"),
        R"(<layout name="liRoot"><properties><property name="AllowedForms" value="Library" default="Library"><form name="Library"/></property><property name="ClipChildren" value="True"/></properties><items>)"
        R"(<item name="liLibraryContentClientTreePane"><properties><property name="Alignment" value="laClient"/><property name="ClipChildren" value="False"/></properties></item>)"
        R"(<item name="liOther"><properties><property name="Alignment" value="laLeft"/><property name="ClipChildren" value="True"/></properties></item></items></layout>)");
}

// Covers the parts of the schema outside the forms: menu, resources, localizations, the misc
// section and the root's compatibility mode. The skin is loaded as 351, which is why the last
// check expects mode 2.
TEST(SkinConverter450to500, DocumentLevelHooks)
{
    const std::unique_ptr<TVOZSkin> Skin = SkinOf(
        R"(<skin><properties><menu><property name="TextureScrollBar" value="S"/><property name="TextureScrollBarThumb" value="T"/></menu>)"
        R"(<resources><resource name="R"><property name="Shadow"><property name="Color" value="255"/><property name="ColorAlpha" value="384"/></property></resource></resources></properties>)"
        R"(<localizations default="English.lng"><item>English.lng</item><item>Russian.lng</item></localizations></skin>)",
        351);
    Convert(Skin.get());
    // The scroll bar textures move to the TextureList names, and the old names stay behind as
    // properties without a value. TextureScrollBarButtons is among them although the input had
    // none, and no list counterpart is made for it.
    EXPECT_EQ(
        At(Skin.get(), {u"skin", u"properties", u"menu"}),
        R"(<menu><property name="TextureListScrollBar" value="S"/><property name="TextureListScrollBarThumb" value="T"/>)"
        R"(<property name="CornerRadius"><property name="Value" value="0"/></property><property name="Borders"><property name="All" value="2"/></property>)"
        R"(<property name="Glyphs" value="MenuImages"/><property name="TextureScrollBar"/><property name="TextureScrollBarButtons"/><property name="TextureScrollBarThumb"/></menu>)");
    // Red with the alpha byte 128 (the low byte of 384), unsigned.
    EXPECT_EQ(
        At(Skin.get(), {u"skin", u"properties", u"resources", u"resource"}),
        R"(<resource name="R"><property name="Shadow"><property name="Color" value="2164195328"/></property></resource>)");
    // The extension goes from the default as well as from the items; if one kept it, the default
    // would no longer match its item.
    EXPECT_EQ(At(Skin.get(), {u"skin", u"localizations"}),
              R"(<localizations default="English"><item>English</item><item>Russian</item></localizations>)");
    // The input has no misc section, so the converter has to create it together with its three
    // entries.
    EXPECT_EQ(
        At(Skin.get(), {u"skin", u"properties", u"misc"}),
        R"(<misc><property name="FloatArrow" value="FloatArrow"/><property name="FloatArrowVert" value="FloatArrowVert"/><property name="TrayIcons" value="TrayIcons"/></misc>)");
    const std::unique_ptr<TZOLXMLDocument> Document(Skin->Resources()->LoadSchema(u"Schema"));
    EXPECT_EQ(Document->FindNode(u"skin")->Attributes()->GetValue(u"CompatibilityMode"), u"2"); // cmv350
}

// The same converter runs for each row, so the mode can come just from the version the skin was
// loaded with. Versions 350 and 351 share mode 2, and even a skin loaded as 500, past this step's
// starting point, gets a mode of its own.
TEST(SkinConverter450to500, CompatibilityModeFollowsTheLoadedVersion)
{
    const struct
    {
        Word Version;
        const char16_t* Mode;
    } Cases[] = {{450, u"4"}, {351, u"2"}, {350, u"2"}, {299, u"1"}, {500, u"5"}};
    for (const auto& Case : Cases) {
        const std::unique_ptr<TVOZSkin> Skin = SkinOf("<skin/>", Case.Version);
        Convert(Skin.get());
        const std::unique_ptr<TZOLXMLDocument> Document(Skin->Resources()->LoadSchema(u"Schema"));
        EXPECT_EQ(Document->FindNode(u"skin")->Attributes()->GetValue(u"CompatibilityMode"), Case.Mode)
            << Case.Version;
    }
}

TEST(SkinConverter450to500, ScriptStringsAreReplacedInQuotesOnly)
{
    const std::unique_ptr<TVOZSkin> Skin = SkinOf("<skin/>");
    // Three situations in one script: a quoted name in different case, which is replaced; the same
    // name outside quotes, which is left alone; and a quoted path where the old name follows
    // another part, "StyleFilterBox.", which must be kept.
    AddText(Skin.get(), u"Plain", sfkScript,
            "a := 'stylecontent.ColorText'; b := StyleContent.ColorText; c := "
            "'StyleFilterBox.StyleTreeListContent.ColorTextDisabled';");
    AddText(Skin.get(), u"Unchanged", sfkScript, "a := 'Other';");
    AddCompiledScript(Skin.get(), u"Compiled", u"text=\"'StyleContent.ColorBorder'\"");
    Convert(Skin.get());

    // Find fills in this pointer, and the test does not free the file. The assertions after Find
    // end the test before a missing file could be used.
    TVOZSkinFile* File = nullptr;
    ASSERT_TRUE(Skin->Files()->Find(u"Plain", sfkScript, File));
    UnicodeString Text;
    File->ReadData([&](TStream* AStream) {
        // Written back as UTF-16LE with its byte-order mark.
        Byte Mark[2];
        AStream->ReadBuffer(Mark, 2);
        EXPECT_EQ(Mark[0], 0xFF);
        EXPECT_EQ(Mark[1], 0xFE);
        // The two bytes of the mark have been read already, so the stream goes back to the start
        // to let the loader see the mark and pick the encoding from it.
        AStream->SetPosition(0);
        TEncoding* Encoding = nullptr;
        Text = zoLoadString(AStream, nullptr, Encoding);
    });
    EXPECT_EQ(Utf8(Text), "a := 'Style.RowColorText'; b := StyleContent.ColorText; c := "
                          "'StyleFilterBox.StyleTreeList.RowColorDisabledText';");
    ASSERT_TRUE(Skin->Files()->Find(u"Unchanged", sfkScript, File));
    // Nothing in this script matched, so it must not be written back: saved like "Plain", it would
    // be UTF-16 with a mark and no longer equal the text it was added with.
    EXPECT_EQ(ContentOf(File), "a := 'Other';");

    ASSERT_TRUE(Skin->Files()->Find(u"Compiled", sfkScript, File));
    // Loading it as a binary tree also proves that the script is still compiled after the
    // replacement. The two Items(0) steps lead through the statement to the String item.
    const std::unique_ptr<TfsXMLDocument> Script(TfsXMLDocument::Create());
    File->ReadData([&](TStream* AStream) { Script->LoadFromBinaryStream(AStream); });
    EXPECT_EQ(Script->Root()->Items(0)->Items(0)->Text(), u"text=\"'Style.BorderColor'\"");
}

TEST(SkinConverter450to500, HelpersOfTheFamily)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Bindings = Document->Add(u"property");
    // The second link ends up before the first, so AddLink inserts at the front; callers that need
    // a certain order have to add the links in reverse.
    TVOZSkinConverter450::AddLink(Bindings, u"a", u"b", u"c");
    TVOZSkinConverter450::AddLink(Bindings, u"d", u"e", u"f");
    EXPECT_EQ(
        DocumentText(Bindings),
        R"(<property><link Source="d" SourcePin="e" TargetPin="f"/><link Source="a" SourcePin="b" TargetPin="c"/></property>)");

    // The result is written as a signed 32-bit number: white is FFFFFF hex, becomes FFFFFFFF with
    // full alpha and reads as -1. Text that is no number counts as 0 and gives opaque black,
    // -16777216, the same as a real 0.
    const struct
    {
        const char16_t* Value;
        const char16_t* Expected;
    } Colors[] = {// Red in the BGR order of a colour value, then ARGB.
                  {u"255", u"-65536"},
                  {u"0", u"-16777216"},
                  {u"junk", u"-16777216"},
                  {u"16777215", u"-1"}};
    for (const auto& Color : Colors) {
        // Nodes(0) is the Bindings node from above, so these properties become its children. The
        // link check therefore has to come before this loop, or its expected text would no longer
        // fit.
        TZOLXMLNode* Property = Document->Nodes(0)->Add(u"property");
        Property->Attributes()->SetValue(u"value", Color.Value);
        TVOZSkinConverter450::ConvertColorToAlphaColor(Property);
        EXPECT_EQ(Property->Attributes()->GetValue(u"value"), Color.Expected);
    }
    // Without a value there is nothing to convert, and the helper must not create the attribute,
    // which would turn an unset colour into black.
    TZOLXMLNode* NoValue = Document->Nodes(0)->Add(u"property");
    TVOZSkinConverter450::ConvertColorToAlphaColor(NoValue);
    EXPECT_FALSE(NoValue->Attributes()->Contains(u"value"));
}
