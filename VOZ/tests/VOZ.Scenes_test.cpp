/*
 * Exercises scenes: their captions, stored placement and properties, the binding services they
 * answer by name, and the states the main scene shares. Most tests obtain scenes by name through
 * the fixture's Scene, which relies on the scene class that SetUp gives the manager, and pass them
 * through a schema with Saved and Load to compare the XML. The language texts sit in a store that
 * outlasts a single scene, so tests write them first and TearDown clears them. One service name
 * can answer through several interfaces, as an action, a value, a hint or an enabled state, and
 * the tests query each interface separately.
 */
#include "VOZ.Scenes.h"

#include "VOZFormsTestSupport.h"
#include "VOZLayoutTestSupport.h"
#include "VOZTestSchemas.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Application.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<TZOLXMLDocument> ParseXML(const std::string& AText)
{
    // The stream dies when this function returns, so LoadFromStream has to read everything the
    // document needs before then.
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
        // CreateScene makes objects of this class, and the static_cast in Scene depends on it
        // being TVOZScene or a descendant.
        VOZManager()->SceneClass = ClassOf<TVOZScene>();
    }
    void TearDown() override
    {
        // Without this, texts written by one test could show up in the captions and hints of the
        // next one.
        LangFile()->Clear();
        TSkinFormTest::TearDown();
    }
    TVOZScene* Scene(const UnicodeString& AName)
    {
        // The tests never delete a scene they get here, while one made directly with
        // TVOZScene::Create is held in a unique_ptr.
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
    // The scene's service of that name, as the interface I.
    template <class I> static TInterfacePtr<I> Service(TVOZScene* AScene, const char16_t* AName)
    {
        TInterfacePtr<I> Result;
        // GoogleTest's ASSERT macros need a function that returns void, so a failed query is only
        // recorded here and the caller receives whatever is in Result.
        EXPECT_TRUE(AScene->QueryService(AName, I::IID, Result.ReleaseAndGetAddressOf()))
            << UTF8Encode(AName);
        return Result;
    }
    static Integer IntegerOf(TVOZScene* AScene, const char16_t* AName)
    {
        // The temporary reference lives until GetValue has returned, and each call queries the
        // scene afresh, so no old service object is reused between checks.
        return Service<IVOZBindingServiceDataInteger>(AScene, AName)->GetValue();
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
    // With no display name and no text in the language file yet, the caption falls back to the
    // scene's name.
    EXPECT_EQ(Playlist->Caption(), u"Playlist");
    LangFile()->WriteString(u"Actions", u"Playlist", u"Play list");
    LangFile()->WriteString(u"SkinCustoms", u"Title", u"Equalizer");
    // The texts were written behind the scene's back; the broadcast is what announces them before
    // the caption is read again.
    VOZManager()->Broadcast(VOZN_LANGUAGECHANGED, 0, false);
    EXPECT_EQ(Playlist->Caption(), u"Play list");
    // A display name takes precedence over the "Actions" text, so "Play list" gives way. The part
    // between "@Lng:" and ";" is a key, here Title, whose text was written under "SkinCustoms"
    // above.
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
    // Having a master form is not enough: the pin itself has to be set before the property is
    // written.
    EXPECT_EQ(Saved(Playlist).find("Placement"), std::string::npos);

    Load(Playlist, R"(<form><properties><property name="Placement" value="2" PreventExceedScreenEdges="1" )"
                   R"(margins="1,2,3,4"/></properties></form>)");
    TVOZFormMasterFormPin* Pin = Playlist->MasterFormPin();
    EXPECT_TRUE(Pin->Pinned());
    EXPECT_EQ(Pin->Side(), 2);
    EXPECT_TRUE(Pin->PreventExceedScreenEdges());
    EXPECT_EQ(Pin->Margins(), Rect(1, 2, 3, 4));
    const std::string Text = Saved(Playlist);
    // The attributes come back in the saver's own order, margins first, although the loaded
    // element had them last. The comparison is exact, so a change of that order breaks it.
    EXPECT_NE(
        Text.find(R"(<property name="Placement" margins="1,2,3,4" value="2" PreventExceedScreenEdges="1"/>)"),
        std::string::npos)
        << Text;

    // "value" 7 leaves an unpinned pin as it was.
    TVOZScene* Other = Scene(u"Other");
    Load(Other,
         R"(<form><properties><property name="Placement" value="7" margins="5,5,5,5"/></properties></form>)");
    EXPECT_FALSE(Other->MasterFormPin()->Pinned());
    // The margins beside the refused value are dropped as well: the rectangle stays at zeros
    // instead of becoming 5,5,5,5.
    EXPECT_EQ(Other->MasterFormPin()->Margins(), TRect());
}

TEST_F(Scenes, ThePropertiesElementKeepsItsOrderAndDefaultsComeBeforeLoading)
{
    TVOZScene* Main = Scene(u"Main");
    Main->SetBorderWidth(3);
    Main->SetCaptionAreaHeight(20);
    Main->SetDisplayName(u"Player");
    // RegisterInMenu is set before InitialVisible but must be saved after it, so the order checked
    // below cannot come from the order of these calls.
    Main->SetRegisterInMenu(true);
    Main->SetInitialVisible(false);
    const std::string Text = Saved(Main);
    const size_t Border = Text.find("BorderWidth"), Caption = Text.find("CaptionAreaHeight"),
                 Display = Text.find("DisplayName"), Initial = Text.find("InitialVisible"),
                 Menu = Text.find("RegisterInMenu");
    // Checking the last name is enough: npos is the largest size_t, so if any earlier name were
    // missing, one of the strict comparisons below would fail.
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

    // The element names one property only. The border width of 3 and the name "Player" set above
    // must therefore go back to 0 and empty, which shows that loading resets the scene before it
    // reads.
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
    // The section name joins the scene's name, "Layout" and the item's own name with dots, so
    // renaming a scene or an item detaches it from its stored state.
    EXPECT_NE(Ini->GetSection(u"Main.Layout.Item", false), nullptr);
    // The unnamed item stores nothing.
    for (Integer I = 0; I < Ini->GetSectionCount(); ++I) {
        const UnicodeString Section = Ini->GetSectionName(I);
        EXPECT_TRUE(Section == u"Main" || Section == u"Main.Layout.Item") << UTF8Encode(Section);
    }
}

TEST_F(Scenes, TheStateServicesFollowTheWindow)
{
    TVOZScene* Main = Scene(u"Main");
    TVOZScene* Side = Scene(u"Side");
    Side->SetMasterForm(Main);
    TZOLStringList Names;
    Side->GetServiceNames(&Names);
    // The names arrive sorted, each followed by a line break, the last one included. The whole
    // text is compared, so adding or removing a service means updating this list.
    EXPECT_EQ(Names.GetText(),
              u"Active\r\nCurrentDPI\r\nDocked\r\nIsLayered\r\nMasterPort\r\nMaximize\r\nPin\r\n"
              u"State\r\nStayOnTop\r\nVisible\r\n");
    EXPECT_EQ(IntegerOf(Side, u"State"), 0);
    EXPECT_EQ(IntegerOf(Side, u"CurrentDPI"), 96);
    // The pin's side counts only while pinned.
    Side->MasterFormPin()->SetSide(2);
    EXPECT_EQ(IntegerOf(Side, u"MasterPort"), 0);
    Side->MasterFormPin()->SetPinned(true);
    // The port is the side plus one, 2 + 1 = 3, which leaves 0 free to mean that there is no pin.
    EXPECT_EQ(IntegerOf(Side, u"MasterPort"), 3);
    // The same service gave 0 before the pin was set; pinning alone moves it to 4.
    EXPECT_EQ(IntegerOf(Side, u"State"), 4);

    const auto Maximize = Service<IVOZBindingServiceAction>(Main, u"Maximize");
    // This is fatal on failure because the steps below make sense only if the window can be
    // maximized.
    ASSERT_TRUE(Service<IVOZBindingServiceAccessibility>(Main, u"Maximize")->GetEnabled());
    Maximize->Execute();
    EXPECT_EQ(IntegerOf(Main, u"State"), 1);
    EXPECT_TRUE(Service<IVOZBindingServiceDataBoolean>(Main, u"Maximize")->GetValue());
    Maximize->Execute();

    // A toolbar at the top edge; "Pin" turns a fixed bar into an auto-hide one and back.
    const auto Pin = Service<IVOZBindingServiceAction>(Main, u"Pin");
    EXPECT_FALSE(Service<IVOZBindingServiceAccessibility>(Main, u"Pin")->GetEnabled());
    TVOZMonitorRef Top;
    Top.Index = 0;
    Top.Edge = TVOZMonitorRef::EdgeTop;
    Main->SetToolbarMode(Top, TVOZFormToolBar::StateFixed);
    EXPECT_EQ(IntegerOf(Main, u"State"), 12);
    EXPECT_TRUE(Service<IVOZBindingServiceAccessibility>(Main, u"Pin")->GetEnabled());
    // A request for a fixed bar may or may not end in one here, so the test reads the outcome and
    // expects "Pin" to switch to the opposite state. Starting from fixed, the first run gives
    // auto-hide and the second gives fixed again.
    const bool Fixed = Main->ToolBar()->IsFixed();
    Pin->Execute();
    EXPECT_EQ(Main->ToolBar()->State(), Fixed ? TVOZFormToolBar::StateAutoHide : TVOZFormToolBar::StateFixed);
    Pin->Execute();
    EXPECT_EQ(Main->ToolBar()->IsFixed(), Fixed);

    // A window that is neither pinned nor a toolbar shows and hides at once.
    TVOZScene* Other = Scene(u"Other");
    // The one reference is read before and after the action, so the service has to report the
    // window's present state and not a value kept from the query.
    const auto Visible = Service<IVOZBindingServiceDataBoolean>(Other, u"Visible");
    const bool Before = Visible->GetValue();
    Service<IVOZBindingServiceAction>(Other, u"Visible")->Execute();
    EXPECT_NE(Visible->GetValue(), Before);
}

TEST_F(Scenes, HintsComeFromTheActionTexts)
{
    TVOZScene* Main = Scene(u"Main");
    Main->SetDisplayName(u"Player");
    // The bar separates the text for the normal window from the one for the maximized window, and
    // %s takes the display name: "Maximize Player", then "Restore Player".
    LangFile()->WriteString(u"Actions", u"Form.Maximize", u"Maximize %s|Restore %s");
    LangFile()->WriteString(u"Actions", u"Form.StayOnTop", u"Keep %s on top");
    LangFile()->WriteString(u"Actions", u"Form.DockTo", u"Dock");
    // These two words form the bracketed suffix for texts that have no bar of their own. "Keep %s
    // on top" becomes "Keep Player on top [off]", and "[on]" once the state is set.
    LangFile()->WriteString(u"MSG", u"17", u"off|on");
    const auto Hint = [&](const char16_t* AName) {
        return Service<IVOZBindingServiceHint>(Main, AName)->GetHint();
    };
    EXPECT_EQ(Hint(u"Maximize"), u"Maximize Player");
    Main->ToggleMaximize();
    EXPECT_EQ(Hint(u"Maximize"), u"Restore Player");
    EXPECT_EQ(Hint(u"StayOnTop"), u"Keep Player on top [off]");
    Service<IVOZBindingServiceAction>(Main, u"StayOnTop")->Execute();
    EXPECT_TRUE(Main->StayOnTop());
    EXPECT_EQ(Hint(u"StayOnTop"), u"Keep Player on top [on]");
    // The "Docked" service reads its text from the key "Form.DockTo", not from a key with its own
    // name.
    EXPECT_EQ(Hint(u"Docked"), u"Dock [off]");
    // No text: an empty hint.
    EXPECT_EQ(Hint(u"Visible"), u"");
}

// The main scene keeps its locked and stay-on-top states under its name in "shared", and its OnLoaded
// script runs once the placement has loaded.
TEST_F(Scenes, TheMainSceneSharesItsStatesAndRunsOnLoaded)
{
    const std::unique_ptr<TVOZMainScene> Main(TVOZMainScene::Create());
    Main->SetName(u"Player");
    TInterfacePtr<IVOZBindingServiceDataBoolean> Night;
    ASSERT_TRUE(
        Main->QueryService(u"NightMode", IVOZBindingServiceDataBoolean::IID, Night.ReleaseAndGetAddressOf()));
    // The expected value is read from the application, so the check holds on a light and on a dark
    // desktop.
    EXPECT_EQ(Night->GetValue(), TZOLApplication::IsDarkMode());

    TZOLIniFile Ini({}, false);
    Main->SetLocked(true);
    Main->SavePlacement(&Ini);
    // The default passed to each ReadBool is the opposite of the expected value, so a key that was
    // not written fails the check. StayOnTop must be stored even though it is false.
    EXPECT_TRUE(Ini.ReadBool(u"shared", u"Player.Locked", false));
    EXPECT_FALSE(Ini.ReadBool(u"shared", u"Player.StayOnTop", true));

    // The lock is cleared in the scene and StayOnTop is turned on in the file only, so both values
    // checked after loading must have come from the file.
    Main->SetLocked(false);
    Ini.WriteBool(u"shared", u"Player.StayOnTop", true);
    // The script has to be in place before LoadPlacement, which runs it. Its change of DisplayName
    // is the trace that shows it ran.
    Main->OnLoaded()->SetSource(
        u"procedure Execute(Sender: TComponent); begin Sender.Set('DisplayName', 'Loaded'); end;");
    Main->LoadPlacement(&Ini);
    EXPECT_TRUE(Main->Locked());
    EXPECT_TRUE(Main->StayOnTop());
    EXPECT_EQ(Main->DisplayName(), u"Loaded");

    // The defaults drop the compiled program.
    EXPECT_EQ(Main->OnLoaded()->State(), 2);
    Main->SetDefaults();
    EXPECT_EQ(Main->OnLoaded()->State(), 0);
}
