/*
 * Checks how the layout XML of old skins is carried over in two steps. NormalizeFlatLayouts turns
 * the flat main and playlist layouts into one file per window, and ConvertLayoutFile then rewrites
 * a window's file as a tree of classes, properties and items under the name it is given. Apart
 * from one test of the XML reader, the tests build a skin in memory, run one or both steps on it
 * and look for exact text in the result, so the order of items and attributes counts. The
 * converter's settings are input and output at once: they steer the layout, and the first step
 * also writes into them.
 */
#include "VOZ.Skins.v300.h"

#include "VOZ.Skins.h"
#include "VOZTestSchemas.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using enum TVOZSkinFileKind;

// A converter on a skin of layout files, with settings given as "Section.Key=Value" pairs.
struct TLayoutFixture
{
    explicit TLayoutFixture(std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> ASettings = {})
        : Skin(TVOZSkin::Create()), Converter(TVOZSkinFormatJUX3v2Converter::Create(Skin.get()))
    {
        // The config goes to the converter as a raw pointer and the fixture keeps none of its own;
        // a test that wants to see what a step wrote asks Converter->Config() for it.
        TZOLIniFile* Config = TZOLIniFile::Create();
        for (const auto& [Path, Value] : ASettings) {
            // The path is split at its first dot, so FILE.FormMinW gives section FILE and key
            // FormMinW. Every path needs a dot: without one, find returns npos, Dot + 1 wraps
            // round to 0, and the whole text would serve as both section and key.
            const size_t Dot = Path.find(u'.');
            Config->WriteString(Path.substr(0, Dot), Path.substr(Dot + 1), Value);
        }
        Converter->SetConfig(Config);
    }

    // The text is passed on as bytes, not as Unicode, which lets a test store a file in an old
    // code page.
    void Add(const UnicodeString& AName, std::string_view AText) { AddText(Skin.get(), AName, sfkXML, AText); }
    // The whole document, root included.
    std::string Document(UnicodeStringView AName)
    {
        // The lookup comes before the load so that an absent file turns into the plain text
        // <missing>. Tests compare against that to prove that a step removed a file or never wrote
        // it.
        TVOZSkinFile* File;
        if (!Skin->Files()->Find(AName, sfkXML, File)) return "<missing>";
        // The loaded document belongs to the caller, hence the unique_ptr. Only its first root
        // node is turned into text, so a file with several roots would show just the first of
        // them.
        const std::unique_ptr<TZOLXMLDocument> Document(Skin->Resources()->LoadSchema(AName));
        return DocumentText(Document->Nodes(0));
    }

    // The converter is built on the raw skin pointer, so the skin must be declared first: members
    // are initialised in the order of declaration and destroyed in reverse, and the converter is
    // gone before the skin it points to.
    std::unique_ptr<TVOZSkin> Skin;
    std::unique_ptr<TVOZSkinFormatJUX3v2Converter> Converter;
};

} // namespace

// Ordinary XML allows a single root, but the flat layouts are bare lists of items. This reader has
// to accept that without setting a load error.
TEST(LegacyXML, TakesSeveralRootsAndReadsThemAsAFragment)
{
    const std::unique_ptr<TVOZLegacyXML> Document(TVOZLegacyXML::Create());
    // The two nodes added by hand show that loading replaces the content: the count goes from 2 to
    // 3, the number of roots in the text, and not to 5.
    Document->Add(u"a");
    Document->Add(u"b");
    EXPECT_EQ(Document->Count(), 2);
    Document->LoadFromStream(StreamOf(TFixture().Raw(R"(<item Align="Top"/><item/><item/>)").Bytes).get());
    EXPECT_EQ(Document->LoadError(), nullptr);
    EXPECT_EQ(Document->Count(), 3);
}

// Runs both steps in a row on one skin, since the second takes the file that the first wrote. It
// is the one test here that follows a flat file all the way to the final form.
TEST(LegacyLayouts, FlatMainLayoutBecomesOneRootWithTheMainPane)
{
    TLayoutFixture Fixture;
    Fixture.Add(u"MainLayout", R"(<item Align="Top" Control="MainFrame" ResizeH="1"/>)"
                               R"(<item Align="Client" Control="PlaylistFrame" ResizeW="0"/>)");
    // The pane for MainFrame comes out under the name Main with two textures inside, and the
    // client pane is written ahead of it although the input had them the other way round.
    Fixture.Converter->NormalizeFlatLayouts();
    EXPECT_EQ(Fixture.Document(u"MainFrame"),
              R"(<layout><item Align="Client" name="PlaylistFrame" class="TOVIXLayoutDockSiteItem"/>)"
              R"(<item Align="Top" name="Main" AllowResizeByWidth="0" class="TOVIXLayoutContainerItem">)"
              R"(<item name="MainClient" class="TOVIXLayoutTextureItem"/>)"
              R"(<item align="bottom" name="MainDock" class="TOVIXLayoutTextureItem"/></item></layout>)");
    // The flat file stays; the single-pane files are written.
    TVOZSkinFile* Flat;
    EXPECT_TRUE(Fixture.Skin->Files()->Find(u"MainLayout", sfkXML, Flat));
    EXPECT_EQ(Fixture.Document(u"EqFrame"),
              R"(<layout><item align="top" AllowResizeByHeight="0" AllowResizeByWidth="0" )"
              R"(class="TOVIXLayoutContainerItem" name="EQ"/></layout>)");
    // For these windows only the existence of a file is checked; their content may change without
    // breaking this test.
    for (const char16_t* Name : {u"DropWheel", u"QFI", u"TrayControl", u"TrayControlFlow"})
        EXPECT_NE(Fixture.Document(Name), "<missing>") << UTF8Encode(Name);
    // No PlaylistLayout was added, so no file for the playlist window may appear. PlaylistFrame is
    // at this point just the name of a dock site inside the main layout.
    EXPECT_EQ(Fixture.Document(u"PlaylistFrame"), "<missing>");

    // Then the per-window file becomes the main form's layout.
    Fixture.Converter->ConvertLayoutFile(u"MainFrame", u"OVIXMainForm");
    // Conversion consumes its source: the result is stored under the second name and the file
    // under the first one is gone. The dock site's item is then called PlaylistFrameSite, which is
    // the name MainDock's binding refers to, while ControlName keeps the plain PlaylistFrame.
    // Alignments are the old word behind the prefix la with its case kept, so Top gives laTop but
    // bottom gives labottom.
    EXPECT_EQ(Fixture.Document(u"MainFrame"), "<missing>");
    EXPECT_EQ(Fixture.Document(u"OVIXMainForm"),
              R"(<item class="Item"><items>)"
              R"(<item class="DockSite" name="PlaylistFrameSite"><properties>)"
              R"(<property name="ControlName" value="PlaylistFrame"/><property name="Alignment" value="laClient"/>)"
              R"(</properties></item>)"
              R"(<item class="Container" name="Main"><properties><property name="Texture" value="Main"/>)"
              R"(<property name="Alignment" value="laTop"/><property name="AllowResizeByWidth" value="0"/>)"
              R"(</properties><items>)"
              R"(<item class="Texture" name="MainClient"><properties><property name="Texture" value="MainClient"/>)"
              R"(</properties></item>)"
              R"(<item class="Texture" name="MainDock"><properties><property name="Texture" value="MainDock"/>)"
              R"(<property name="bindings"><link Source="PlaylistFrameSite" SourcePin="Visibility" TargetPin="State"/>)"
              R"(</property><property name="Alignment" value="labottom"/></properties></item>)"
              R"(</items></item></items></item>)");
}

TEST(LegacyLayouts, FlatPlaylistLayoutGetsItsClientAndBorderPanes)
{
    TLayoutFixture Fixture;
    // This flat file has an items root, unlike the bare list in the main layout test. Both forms
    // have to be accepted.
    Fixture.Add(u"PlaylistLayout", R"(<items><item Align="Top" Control="TopPanel" Level="1"/>)"
                                   R"(<item Align="Client" Control="Container"/></items>)");
    // The panes from the file are gathered in one client item, and the four border panes are added
    // around it even though the input names none of them. Level is carried over as AlignLevel.
    Fixture.Converter->NormalizeFlatLayouts();
    EXPECT_EQ(Fixture.Document(u"PlaylistFrame"),
              R"(<layout><item align="client">)"
              R"(<item Align="Client" name="Container" class="TOVIXLayoutDockSiteItem"/>)"
              R"(<item Align="Top" name="TopPanel" AlignLevel="1" class="TOVIXLayoutContainerItem"/></item>)"
              R"(<item align="bottom" name="PlsBottomBar" class="TOVIXLayoutTextureItem"/>)"
              R"(<item align="left" name="PlsLeftBar" class="TOVIXLayoutTextureItem"/>)"
              R"(<item align="right" name="PlsRightBar" class="TOVIXLayoutTextureItem"/>)"
              R"(<item align="top" name="PlsTopDock" class="TOVIXLayoutContainerItem"/></layout>)");
}

TEST(LegacyLayouts, PanesAlignedLeftOnlyGetAClientPane)
{
    // Alignments that the converter changes are written in lower case, while untouched ones keep
    // their capital, so the expected text shows which pane was rewritten. The third case works one
    // level down: the outer pane already fills its window, and its two left children become client
    // and right. In the second case, with a top pane beside them, only the first left pane changes
    // and the other stays left.
    const struct
    {
        const char* Children;
        const char* Expected;
    } Cases[] = {
        // Left and right: the right one fills.
        {R"(<item Align="Left" Control="A"/><item Align="Right" Control="B"/>)",
         R"(<item Align="Left" name="A" class="TOVIXLayoutContainerItem"/>)"
         R"(<item Align="client" name="B" class="TOVIXLayoutContainerItem"/>)"},
        // Left and top: the first left one fills.
        {R"(<item Align="Top" Control="A"/><item Align="Left" Control="B"/><item Align="Left" Control="C"/>)",
         R"(<item Align="Top" name="A" class="TOVIXLayoutContainerItem"/>)"
         R"(<item Align="client" name="B" class="TOVIXLayoutContainerItem"/>)"
         R"(<item Align="Left" name="C" class="TOVIXLayoutContainerItem"/>)"},
        // A client pane of exactly two left panes: client and right.
        {R"(<item Align="Client" Control="A"><item Align="Left" Control="B"/><item Align="Left" Control="C"/></item>)",
         R"(<item Align="Client" name="A" class="TOVIXLayoutContainerItem">)"
         R"(<item Align="client" name="B" class="TOVIXLayoutContainerItem"/>)"
         R"(<item Align="right" name="C" class="TOVIXLayoutContainerItem"/></item>)"},
        // Left beside a client pane stays.
        {R"(<item Align="Left" Control="A"/><item Align="Client" Control="B"/>)",
         R"(<item Align="Left" name="A" class="TOVIXLayoutContainerItem"/>)"
         R"(<item Align="Client" name="B" class="TOVIXLayoutContainerItem"/>)"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Children);
        // Each case needs a skin of its own, because the step leaves its files behind and they
        // would be found by the next case.
        TLayoutFixture Fixture;
        // The items root given here does not survive; the result has a layout root in its place.
        Fixture.Add(u"MainLayout", std::string("<items>") + Case.Children + "</items>");
        Fixture.Converter->NormalizeFlatLayouts();
        EXPECT_EQ(Fixture.Document(u"MainFrame"), std::string("<layout>") + Case.Expected + "</layout>");
    }
}

TEST(LegacyLayouts, AllInOneMainWindowTakesTheFormSizes)
{
    // The negative width is there to test the lower bound: -4 comes out as 0 and the height 200 is
    // kept, which gives MinSize 0,200. The single FormDisableResizing setting turns into two
    // attributes, one for each direction.
    TLayoutFixture Fixture({{u"FILE.AllInOneMode", u"1"},
                            {u"FILE.FormMinW", u"-4"},
                            {u"FILE.FormMinH", u"200"},
                            {u"FILE.FormDisableResizing", u"1"}});
    Fixture.Add(u"MainLayout", R"(<item Align="Top" Control="TopPanel"/><item Align="Client" Control="Box"/>)");
    Fixture.Converter->NormalizeFlatLayouts();
    // Comparing the position with 0 means that the document must start with this root tag. The
    // panes after it are left unchecked.
    EXPECT_EQ(Fixture.Document(u"MainFrame").find(R"(<layout MinSize="0,200" AllowResizeByWidth="0" AllowResizeByHeight="0">)"), 0u);
}

TEST(LegacyLayouts, FlatTabStripGetsItsSiteAndScrollButtons)
{
    // With this button placement the strip ends up with a container for one scroll button on its
    // right side and one for the other on its left.
    TLayoutFixture Fixture({{u"TabCtrl.Offset", u"7"},
                            {u"TabCtrl.CustomTabMargineOffset", u"3"},
                            {u"TabCtrl.CustomTabTextOffset", u"4"},
                            {u"TabCtrl.ScrollBtnPlacement", u"1"}});
    const std::unique_ptr<TZOLDib> Tabs(TZOLDib::Create(30, 20));
    Fixture.Skin->Resources()->SaveBitmap(u"TabCtrl", Tabs.get());
    // The size of a button is taken from its picture, which holds four frames side by side: 48 / 4
    // = 12 wide and 14 high. That gives the container's MinSize of 12,14. No picture is stored for
    // TCP, so its container gets 0,0.
    const std::unique_ptr<TZOLDib> Next(TZOLDib::Create(48, 14));
    Fixture.Skin->Resources()->SaveBitmap(u"TCN", Next.get());
    Fixture.Add(u"PlaylistLayout", R"(<item Align="Top" Control="TabCtrl"/><item Align="Client" Control="Container"/>)");
    Fixture.Converter->NormalizeFlatLayouts();
    EXPECT_EQ(Fixture.Document(u"PlaylistFrame"),
              R"(<layout><item align="client"><item Align="Top" name="TabCtrlContainer" class="TOVIXLayoutTextureItem">)"
              R"(<item align="client" name="TabCtrl" class="TOVIXLayoutDockSiteItem"/>)"
              R"(<item align="right" name="TCN_Container" class="TOVIXLayoutContainerItem" MinSize="12,14"/>)"
              R"(<item align="left" name="TCP_Container" class="TOVIXLayoutContainerItem" MinSize="0,0"/>)"
              R"(</item><item Align="Client" name="Container" class="TOVIXLayoutDockSiteItem"/></item>)"
              R"(<item align="bottom" name="PlsBottomBar" class="TOVIXLayoutTextureItem"/>)"
              R"(<item align="left" name="PlsLeftBar" class="TOVIXLayoutTextureItem"/>)"
              R"(<item align="right" name="PlsRightBar" class="TOVIXLayoutTextureItem"/>)"
              R"(<item align="top" name="PlsTopDock" class="TOVIXLayoutContainerItem"/></layout>)");
    TZOLIniFile* Config = Fixture.Converter->Config();
    // The single old offset 7 becomes the first of four numbers, and the old key has to disappear
    // with it.
    EXPECT_EQ(Config->ReadString(u"TabCtrl", u"TabsOffset", u""), u"7,0,0,0");
    EXPECT_FALSE(Config->ExistsKey(u"TabCtrl", u"Offset"));
    // The text offset 4 lands in the second place. With a margin offset of 3 the custom tab has 5
    // in the first and third places; the active tab, for which neither setting was given, has 2
    // there.
    EXPECT_EQ(Config->ReadString(u"TabCtrl", u"CustomTabTextOffset", u""), u"5,4,5,0");
    EXPECT_EQ(Config->ReadString(u"TabCtrl", u"ActiveTabTextOffset", u""), u"2,0,2,0");
    EXPECT_EQ(Config->ReadString(u"Parents", u"TCN", u""), u"TCN_Container");
    // The button's placement moves into the settings: it is anchored in its new container and
    // takes the size of one frame, not of the whole picture.
    EXPECT_EQ(Config->ReadString(u"TCN", u"PlaceAnchors", u""), u"1,1,0,0");
    EXPECT_EQ(Config->ReadInteger(u"TCN", u"PlaceWidth", 0), 12);
    EXPECT_EQ(Config->ReadInteger(u"TCN", u"PlaceHeight", 0), 14);
    // The strip is now split into an outer container and the dock site inside it. The container
    // gets a copy of the whole settings section, but the bitmap is moved, so that it is found
    // under the container's name only.
    EXPECT_EQ(Config->ReadSectionText(u"TabCtrlContainer"), Config->ReadSectionText(u"TabCtrl"));
    TVOZSkinFile* Moved;
    EXPECT_TRUE(Fixture.Skin->Files()->Find(u"TabCtrlContainer", sfkBitmap, Moved));
    EXPECT_FALSE(Fixture.Skin->Files()->Find(u"TabCtrl", sfkBitmap, Moved));
}

TEST(LegacyLayouts, NamesBecomeIdentifiersAndSizesAreRenamed)
{
    TLayoutFixture Fixture;
    // The limits sit on either side of 2000: a MaxSize of 5,2000 becomes 0,0, losing the 5 as
    // well, while 5,1999 is kept as it is.
    Fixture.Add(u"QFI", R"(<layout><item class="TOVIXLayoutTextureItem" name="Play list" MaxSize="5,2000" )"
                        R"(MinSize="1,2" AlignLevel="3" AlignMargins="1,2,3,4" AutoSize="1"/>)"
                        R"(<item class="TOVIXLayoutTextureItem" name="1st" MaxSize="5,1999"/></layout>)");
    // Only the item's name has to be an identifier, so the space in it turns into an underscore.
    // The Texture property keeps the old spelling, because the picture is still stored under that
    // name.
    Fixture.Converter->ConvertLayoutFile(u"QFI", u"QFI");
    const std::string Layout = Fixture.Document(u"QFI");
    EXPECT_NE(Layout.find(R"(<item class="Texture" name="Play_list"><properties>)"
                          R"(<property name="Texture" value="Play list"/>)"
                          R"(<property name="AlignmentLevel" value="3"/>)"
                          R"(<property name="AlignmentMargins" value="1,2,3,4"/>)"
                          R"(<property name="SizeMaximal" value="0,0"/>)"
                          R"(<property name="SizeMinimal" value="1,2"/>)"
                          R"(<property name="AutoSize" value="1"/></properties></item>)"),
              std::string::npos)
        << Layout;
    EXPECT_NE(Layout.find(R"(<property name="Texture" value="1st"/><property name="SizeMaximal" value="5,1999"/>)"),
              std::string::npos)
        << Layout;
    // An identifier cannot start with a digit, so 1st needs a generated name. Its exact form is
    // left open: the test asks only for a valid identifier that differs from the old name. The
    // document must stay alive while the node taken from it is read.
    const std::unique_ptr<TZOLXMLDocument> Document(Fixture.Skin->Resources()->LoadSchema(u"QFI"));
    const UnicodeString Generated = Document->NodeByPath({u"item", u"items"})->Nodes(1)->Attributes()->GetValue(u"name");
    EXPECT_TRUE(IsValidIdent(Generated)) << UTF8Encode(Generated);
    EXPECT_NE(Generated, u"1st");
}

// In this mode there is no separate playlist window, so converting the main window also uses up
// the playlist's file. The former dock site becomes a plain item around the playlist's content and
// is written ahead of MainDock, and the dropped PlsTopDock leaves an empty item in its place. The
// form's minimum size 300,90 ends up on the client item that wraps everything.
TEST(LegacyLayouts, AllInOneMainWindowEmbedsThePlaylistWindow)
{
    TLayoutFixture Fixture({{u"FILE.AllInOneMode", u"1"}, {u"FILE.FormMinW", u"300"}, {u"FILE.FormMinH", u"90"}});
    Fixture.Add(u"MainFrame", R"(<layout><item class="TOVIXLayoutTextureItem" name="MainDock"/>)"
                              R"(<item class="TOVIXLayoutDockSiteItem" name="PlaylistFrame" align="client"/></layout>)");
    Fixture.Add(u"PlaylistFrame", R"(<layout><item class="TOVIXLayoutTextureItem" name="PlsLeftBar"/>)"
                                  R"(<item class="TOVIXLayoutContainerItem" name="PlsTopDock"/></layout>)");
    Fixture.Converter->ConvertLayoutFile(u"MainFrame", u"OVIXMainForm");
    EXPECT_EQ(Fixture.Document(u"PlaylistFrame"), "<missing>");
    // The file was already consumed, so converting it again must do nothing and must not leave an
    // empty layout under its name.
    Fixture.Converter->ConvertLayoutFile(u"PlaylistFrame", u"PlaylistFrame");
    EXPECT_EQ(Fixture.Document(u"PlaylistFrame"), "<missing>");
    // The window's items move into one client item; the embedded layout loses its top dock and keeps
    // no bindings to a separate playlist window.
    EXPECT_EQ(Fixture.Document(u"OVIXMainForm"),
              R"(<item class="Item"><items><item class="Item"><properties>)"
              R"(<property name="Alignment" value="laClient"/><property name="SizeMinimal" value="300,90"/>)"
              R"(</properties><items>)"
              R"(<item class="Item" name="PlaylistFrame"><properties><property name="Alignment" value="laclient"/>)"
              R"(</properties><items><item class="Item"><properties><property name="Alignment" value="laClient"/>)"
              R"(</properties><items><item class="Texture" name="PlsLeftBar"><properties>)"
              R"(<property name="Texture" value="PlsLeftBar"/></properties></item><item/></items></item></items></item>)"
              R"(<item class="Texture" name="MainDock"><properties><property name="Texture" value="MainDock"/>)"
              R"(</properties></item></items></item></items></item>)");
}

TEST(LegacyLayouts, TrayWindowsAreWrappedWithoutResizing)
{
    TLayoutFixture Fixture;
    Fixture.Add(u"TrayControlFlow", R"(<layout><item class="TOVIXLayoutContainerItem" name="TCINFO"/></layout>)");
    // Source and target share one name here, so the result has to replace the file instead of
    // being deleted along with the source.
    Fixture.Converter->ConvertLayoutFile(u"TrayControlFlow", u"TrayControlFlow");
    EXPECT_EQ(Fixture.Document(u"TrayControlFlow"),
              R"(<item class="Item"><items><item class="Item"><properties>)"
              R"(<property name="Alignment" value="laClient"/><property name="AllowResizeByHeight" value="False"/>)"
              R"(<property name="AllowResizeByWidth" value="False"/></properties><items>)"
              R"(<item class="Container" name="TCINFO"><properties><property name="Texture" value="TCINFO"/>)"
              R"(</properties></item></items></item></items></item>)");
}

TEST(LegacyLayouts, WindowFilesAreCodePage1251AndMustBeWellFormed)
{
    TLayoutFixture Fixture;
    // In code page 1251 the bytes CF F0 are two Cyrillic letters. In UTF-8 the same letters are D0
    // 9F D1 80, which is what the value attribute must hold after the conversion.
    Fixture.Add(u"DropWheel", "<layout><item class=\"TOVIXLayoutTextureItem\" name=\"\xCF\xF0\"/></layout>");
    Fixture.Converter->ConvertLayoutFile(u"DropWheel", u"DropWheel");
    EXPECT_NE(Fixture.Document(u"DropWheel").find("value=\"\xD0\x9F\xD1\x80\""), std::string::npos);

    // A missing file gives nothing.
    Fixture.Converter->ConvertLayoutFile(u"EqualizerFrame", u"EqualizerFrame");
    EXPECT_EQ(Fixture.Document(u"EqualizerFrame"), "<missing>");

    // Each pass wraps the text once more, giving items nested 300 deep. The converter has to
    // refuse that with an exception of its own, so its limit lies somewhere below this depth; the
    // exact figure is not fixed here.
    std::string Deep;
    for (int I = 0; I < 300; ++I)
        Deep = "<item>" + Deep + "</item>";
    Fixture.Add(u"TrayControl", Deep);
    EXPECT_THROW(Fixture.Converter->ConvertLayoutFile(u"TrayControl", u"TrayControl"), EVOZException);

    Fixture.Add(u"QFI", "<layout><item name=\"A\"></layout>");
    // A plain EXPECT_THROW could not look at the message, hence the try block, with ADD_FAILURE
    // for the case that nothing is thrown. The item is left open before its parent closes, which
    // raises the XML exception type and not the one used for the depth limit.
    try {
        Fixture.Converter->ConvertLayoutFile(u"QFI", u"QFI");
        ADD_FAILURE() << "nothing raised";
    } catch (const EZOLXMLException& Error) {
        EXPECT_NE(Error.Message().find(u"1"), UnicodeString::npos) << UTF8Encode(Error.Message());
    }
}
