#include "VOZ.Scenes.h"

#include "VOZFormsTestSupport.h"
#include "VOZLayoutTestSupport.h"
#include "VOZTestSchemas.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.MUI.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<TZOLXMLDocument> ParseXML(const std::string& AText)
{
    const std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(TBytes(AText.begin(), AText.end())));
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    Document->LoadFromStream(Stream.get());
    return Document;
}

// Scenes as the engine makes them for a skin's forms.
class Scenes : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        VOZManager()->SceneClass = ClassOf<TVOZScene>();
    }
    void TearDown() override
    {
        LangFile()->Clear();
        TSkinFormTest::TearDown();
    }
    TVOZScene* Scene(const UnicodeString& AName)
    {
        return static_cast<TVOZScene*>(VOZManager()->CreateScene(AName));
    }
    // The scene's element as the schema saves it.
    static std::string Saved(TVOZScene* AScene)
    {
        const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        TZOLXMLNode* Node = Document->Add(u"form");
        const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
        Schema->SaveObject(AScene, Node);
        return DocumentText(Node);
    }
    static void Load(TVOZScene* AScene, const std::string& AText)
    {
        const auto Document = ParseXML(AText);
        const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
        Schema->LoadObject(AScene, Document->Nodes(0));
    }
};

} // namespace

TEST_F(Scenes, TheCaptionIsTheDisplayTextOfNameAndLanguage)
{
    TVOZScene* Main = Scene(u"Main");
    TVOZScene* Playlist = Scene(u"Playlist");
    EXPECT_EQ(Playlist->Caption(), u"Playlist");
    LangFile()->WriteString(u"Actions", u"Playlist", u"Play list");
    LangFile()->WriteString(u"SkinCustoms", u"Title", u"Equalizer");
    VOZManager()->Broadcast(VOZN_LANGUAGECHANGED, 0, false);
    EXPECT_EQ(Playlist->Caption(), u"Play list");
    Playlist->SetDisplayName(u"@Lng:Title;");
    EXPECT_EQ(Playlist->Caption(), u"Equalizer");
    EXPECT_EQ(Main->GetDisplayText(), u"Main");
    EXPECT_EQ(TVOZScene::SceneOf(AddItem(Main->Layout(), TVOZLayoutAlignment::laClient)), Main);
}

TEST_F(Scenes, PlacementIsStoredOnlyWhilePinned)
{
    TVOZScene* Main = Scene(u"Main");
    TVOZScene* Playlist = Scene(u"Playlist");
    Playlist->SetMasterForm(Main);
    EXPECT_EQ(Saved(Playlist).find("Placement"), std::string::npos);

    Load(Playlist, R"(<form><properties><property name="Placement" value="2" PreventExceedScreenEdges="1" )"
                   R"(margins="1,2,3,4"/></properties></form>)");
    TVOZFormMasterFormPin* Pin = Playlist->MasterFormPin();
    EXPECT_TRUE(Pin->Pinned());
    EXPECT_EQ(Pin->Side(), 2);
    EXPECT_TRUE(Pin->PreventExceedScreenEdges());
    EXPECT_EQ(Pin->Margins(), Rect(1, 2, 3, 4));
    const std::string Text = Saved(Playlist);
    EXPECT_NE(Text.find(R"(<property name="Placement" margins="1,2,3,4" value="2" PreventExceedScreenEdges="1"/>)"),
              std::string::npos)
        << Text;

    // "value" 7 leaves an unpinned pin as it was.
    TVOZScene* Other = Scene(u"Other");
    Load(Other, R"(<form><properties><property name="Placement" value="7" margins="5,5,5,5"/></properties></form>)");
    EXPECT_FALSE(Other->MasterFormPin()->Pinned());
    EXPECT_EQ(Other->MasterFormPin()->Margins(), TRect());
}

TEST_F(Scenes, ThePropertiesElementKeepsItsOrderAndDefaultsComeBeforeLoading)
{
    TVOZScene* Main = Scene(u"Main");
    Main->SetBorderWidth(3);
    Main->SetCaptionAreaHeight(20);
    Main->SetDisplayName(u"Player");
    Main->SetRegisterInMenu(true);
    Main->SetInitialVisible(false);
    const std::string Text = Saved(Main);
    const size_t Border = Text.find("BorderWidth"), Caption = Text.find("CaptionAreaHeight"),
                 Display = Text.find("DisplayName"), Initial = Text.find("InitialVisible"),
                 Menu = Text.find("RegisterInMenu");
    ASSERT_NE(Menu, std::string::npos) << Text;
    EXPECT_LT(Border, Caption);
    EXPECT_LT(Caption, Display);
    EXPECT_LT(Display, Initial);
    EXPECT_LT(Initial, Menu);

    // A scene whose placement the engine does not keep stores no placement, visibility or menu entry.
    std::unique_ptr<TVOZScene> Free(TVOZScene::Create());
    Free->SetName(u"Free");
    Free->SetInitialVisible(false);
    EXPECT_EQ(Saved(Free.get()).find("InitialVisible"), std::string::npos);

    Load(Main, R"(<form><properties><property name="CaptionAreaHeight" value="7"/></properties></form>)");
    EXPECT_EQ(Main->CaptionAreaHeight(), 7);
    EXPECT_EQ(Main->BorderWidth(), 0);
    EXPECT_EQ(Main->DisplayName(), u"");
}

TEST_F(Scenes, NamedItemsKeepTheirStateInTheSceneSection)
{
    TVOZScene* Main = Scene(u"Main");
    auto* Named = AddItem<TVOZLayoutContainer>(Main->Layout(), TVOZLayoutAlignment::laLeft, {}, u"Item");
    AddItem<TVOZLayoutContainer>(Main->Layout(), TVOZLayoutAlignment::laLeft);
    Named->SetVisible(false);
    std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    Main->SavePlacement(Ini.get());
    EXPECT_NE(Ini->GetSection(u"Main.Layout.Item", false), nullptr);
    // The unnamed item stores nothing.
    for (Integer I = 0; I < Ini->GetSectionCount(); ++I) {
        const UnicodeString Section = Ini->GetSectionName(I);
        EXPECT_TRUE(Section == u"Main" || Section == u"Main.Layout.Item") << UTF8Encode(Section);
    }
}
