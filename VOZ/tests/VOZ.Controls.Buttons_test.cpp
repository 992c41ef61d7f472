/*
 * Drives skinned buttons through their frames, fonts, clicks, holds, drags and popup menus, and
 * loads two kinds of skin that contain them. In the button fixture a provider publishes counting
 * services under short names; a test links them to a button's pins, sends mouse input, moves the
 * clock and then reads how often each service ran. Input and notifications travel through the
 * message queue, so tests pump it before they check a result. The skin tests at the end instead
 * build a skin in memory, load it and look the controls up by name.
 */
#include "VOZ.Controls.Buttons.h"

#include "VOZ.Manager.h"
#include "VOZ.Skins.h"
#include "VOZ.Skins.v300.h"

#include "VOZControlsTestSupport.h"
#include "VOZTestLegacySkins.h"
#include "VOZTestSchemas.h"

#include "ZOL.UI.Menus.Popup.h"

#include "UI.DataExchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// Serves both as an action that counts its runs and as an integer source, so one class can stand
// behind the action pins as well as the State and Flashing pins.
class TCountingAction final : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceAction,
                                                 IVOZBindingServiceDataInteger>
{
    RTL_CLASS_INLINE(TCountingAction, TVOZBindingProviderCustomService)
public:
    explicit TCountingAction(TObject* AOwner) : TImplements(AOwner) {}

    bool Execute() override
    {
        // Counted before the callback, so the run is on record even when the callback destroys the
        // button that started it.
        ++Runs;
        if (OnRun) OnRun();
        return true;
    }
    Integer GetValue() override { return Value; }

    Integer Runs = 0;
    Integer Value = 0;
    std::function<void()> OnRun;
};

class Buttons : public TSkinControlTest
{
protected:
    void SetUp() override
    {
        TSkinControlTest::SetUp();
        Provider.reset(TVOZTestSkinProvider::Create(nullptr));
        Provider->SetName(u"Player");
        // One service is registered under each name. The map keeps plain pointers to services
        // created with the provider as owner, so they are not to be used once TearDown has reset
        // it.
        for (const char16_t* Name : {u"Play", u"Hold", u"Long", u"State", u"Flash"}) {
            auto* Service = TCountingAction::Create(Provider.get());
            Provider->Binding->RegisterService(Name, Service);
            Services[Name] = Service;
        }
    }
    void TearDown() override
    {
        Provider.reset();
        TSkinControlTest::TearDown();
    }
    TVOZButton* NewButton(Integer AFrames = 4)
    {
        auto* Button = NewControl<TVOZButton>(Container, {10, 10, 0, 0}, {40, 20});
        Button->Skin()->ImportImage(MakeFramedImage(40, 20, AFrames,
                                                    [](Integer AFrame, Integer, Integer) {
                                                        return TZOLPixel32{Byte(30 * AFrame), 0, 0, 255};
                                                    })
                                        .get(),
                                    96);
        Button->SetAllowFading(false);
        return Button;
    }
    void Set(const char16_t* AName, Integer AValue)
    {
        // The value goes in before the notification, so a link that reads the service in answer to
        // Changed gets the new number.
        Services[AName]->Value = AValue;
        Provider->Binding->Changed(AName);
    }
    void Press() { Null->MouseDown(TMouseButton::mbLeft, At(20, 15)); }
    // Pumps the queue itself, unlike Press, after which the caller has to pump.
    void Release()
    {
        Null->MouseUp(TMouseButton::mbLeft, At(20, 15));
        PumpMessages();
    }

    std::unique_ptr<TVOZTestSkinProvider> Provider;
    std::map<std::u16string, TCountingAction*> Services;
};

} // namespace

TEST_F(Buttons, FramesComeFromTheStatesGroupOrFromGroupZero)
{
    struct TCase
    {
        // The expected frame is FramesPerState x State plus a sub-frame: 0 normal, 1 flashing, 2
        // pressed, 3 disabled. A sub-frame the group lacks falls back to the group's first, so {3,
        // 1} gives 3 when disabled. A group past the 8 frames becomes group zero, as {4, 2} would
        // start at 8. With 0 frames per state, each state is a single frame, so state 5 shows
        // frame 5.
        Integer FramesPerState, State;
        std::array<Integer, 4> Expected; // normal, flashing, pressed, disabled
    };
    const TCase Cases[] = {
        {4, 1, {4, 5, 6, 7}}, {4, 2, {0, 1, 2, 3}}, {4, 0, {0, 1, 2, 3}}, {3, 1, {3, 4, 5, 3}},
        {1, 1, {1, 1, 1, 1}}, {1, 2, {2, 2, 2, 2}}, {2, 3, {6, 7, 6, 6}}, {0, 5, {5, 5, 5, 5}},
    };
    TVOZButton* Button = NewButton(8);
    Button->Bindings()->AddLink(Provider.get(), u"State", u"State");
    Button->Bindings()->AddLink(Provider.get(), u"Flash", u"Flashing");
    for (const TCase& C : Cases) {
        Button->SetFramesPerState(C.FramesPerState);
        Set(u"State", C.State);
        std::array<Integer, 4> Frames{};
        Frames[0] = Button->FrameIndex();
        Set(u"Flash", 1);
        Frames[1] = Button->FrameIndex();
        // Each condition is undone before the next is read, so a frame reflects one condition at a
        // time and the following case starts from a normal button.
        Set(u"Flash", 0);
        Button->SetPressed(true);
        Frames[2] = Button->FrameIndex();
        Button->SetPressed(false);
        Button->SetEnabled(false);
        Frames[3] = Button->FrameIndex();
        Button->SetEnabled(true);
        EXPECT_EQ(Frames, C.Expected) << C.FramesPerState << " " << C.State;
    }
}

TEST_F(Buttons, StateFontsTakeWhatTheyDoNotSetFromTheButtonsFont)
{
    TVOZButton* Button = NewButton();
    Button->Font()->SetName(u"DejaVu Sans");
    Button->Font()->SetHeight(-14);
    TVOZFont* Hot = Button->Fonts()->Hot();
    Hot->SetName(u"DejaVu Serif");
    EXPECT_EQ(Hot->GetName(), u"DejaVu Serif");
    // Setting the name alone leaves the height to be read from the button's font.
    EXPECT_EQ(Hot->GetHeight(), -14);
    // The button's font changes: the parts the state font leaves follow, its own stay.
    Button->Font()->SetHeight(-20);
    Button->Font()->SetName(u"DejaVu Sans Mono");
    EXPECT_EQ(Hot->GetHeight(), -20);
    EXPECT_EQ(Hot->GetName(), u"DejaVu Serif");
    // A state font with nothing of its own is the button's font in all but storage.
    TVOZFont* Pressed = Button->Fonts()->PressedFont();
    EXPECT_EQ(Pressed->GetName(), u"DejaVu Sans Mono");
    // Reading an inherited name does not make it the state font's own: it still has nothing to
    // store.
    EXPECT_FALSE(Pressed->IsValueStored());
    EXPECT_TRUE(Hot->IsValueStored());
    // A refresh of every resource keeps the link.
    Pressed->ResourceChanged(nullptr, nullptr);
    EXPECT_EQ(Pressed->GetHeight(), -20);
}

TEST_F(Buttons, AHeldButtonRunsItsLongClickOnceThenItsHoldActionAndDoesNotClick)
{
    TVOZButton* Button = NewButton();
    Button->Bindings()->AddLink(Provider.get(), u"Play", u"Action");
    Button->Bindings()->AddLink(Provider.get(), u"Hold", u"ActionOnHold");
    Button->Bindings()->AddLink(Provider.get(), u"Long", u"ActionOnLongClick");
    Show();
    Null->MouseMove(At(20, 15));
    PumpMessages();
    Press();
    PumpMessages();
    EXPECT_TRUE(Button->Pressed());
    // Sub-frame 2 of group zero, the pressed one.
    EXPECT_EQ(Button->FrameIndex(), 2);
    // Nine waits reach 900 ms, still short of the long click; the tenth, at 1000 ms, fires the
    // long click and the first hold run together.
    for (Integer I = 0; I < 9; ++I)
        Wait(100);
    EXPECT_EQ(Services[u"Long"]->Runs, 0);
    Wait(100);
    EXPECT_EQ(Services[u"Long"]->Runs, 1);
    EXPECT_EQ(Services[u"Hold"]->Runs, 1);
    // The hold action repeats every 100 ms, so three more waits bring it from 1 to 4, while the
    // long click stays at 1.
    for (Integer I = 0; I < 3; ++I)
        Wait(100);
    EXPECT_EQ(Services[u"Long"]->Runs, 1);
    EXPECT_EQ(Services[u"Hold"]->Runs, 4);
    Release();
    // A hold that has fired uses up the press, so letting go runs no click.
    EXPECT_EQ(Services[u"Play"]->Runs, 0);
    EXPECT_FALSE(Button->Pressed());
    Wait(100);
    // The release also ends the repeating: a further 100 ms adds nothing to the 4 runs.
    EXPECT_EQ(Services[u"Hold"]->Runs, 4);

    // Without a hold, the release clicks.
    Wait(1000);
    Press();
    PumpMessages();
    Release();
    EXPECT_EQ(Services[u"Play"]->Runs, 1);
}

TEST_F(Buttons, AHoldThatRepeatsTheClickRepeatsAtOnceEvery100Ms)
{
    TVOZButton* Button = NewButton();
    Button->Bindings()->AddLink(Provider.get(), u"Play", u"Action");
    Button->Bindings()->AddLink(Provider.get(), u"Play", u"ActionOnHold");
    Show();
    Null->MouseMove(At(20, 15));
    PumpMessages();
    Press();
    PumpMessages();
    for (Integer I = 0; I < 3; ++I)
        Wait(100);
    // Click and hold share one service here, and it has run 3 times within 300 ms, where the
    // separate hold action above first ran after 1000 ms.
    EXPECT_EQ(Services[u"Play"]->Runs, 3);
    Release();
    // The release must not add a click to the repeats, which would make 4 runs.
    EXPECT_EQ(Services[u"Play"]->Runs, 3);
    EXPECT_TRUE(Button->HoldFired());
}

TEST_F(Buttons, AButtonFreedByItsOwnClickIsLeftAlone)
{
    TVOZButton* Button = NewButton();
    Button->Bindings()->AddLink(Provider.get(), u"Play", u"Action");
    // The button is destroyed while its own click is still being handled, so the code that called
    // the action must not touch the button afterwards. The lambda holds the local by reference and
    // is valid only within this test.
    Services[u"Play"]->OnRun = [&] { delete Button; };
    Show();
    Click(At(20, 15), At(20, 15));
    EXPECT_EQ(Services[u"Play"]->Runs, 1);
    // An empty container shows that the button really went away during the click.
    EXPECT_EQ(Container->Controls()->Count(), 0);
}

TEST_F(Buttons, ADragHeldOverAClickOnDragOverButtonClicksItAndIsRefused)
{
    TVOZButton* Button = NewButton();
    Button->Bindings()->AddLink(Provider.get(), u"Play", u"Action");
    Button->SetClickOnDragOver(true);
    Show();
    Null->OtherProgramDragTo(At(20, 15), DROPEFFECT_COPY, {{"text/plain", "x"}});
    PumpMessages();
    // The drag rests on the button for ten steps of 100 ms. The pointer shifts between x = 20 and
    // 21, so the button keeps getting drag moves without being left.
    for (Integer I = 0; I < 10; ++I) {
        Wait(100);
        Null->OtherProgramDragTo(At(20 + I % 2, 15), DROPEFFECT_COPY);
        PumpMessages();
    }
    Wait(100);
    // After 1100 ms in total there is one click and no repeat.
    EXPECT_EQ(Services[u"Play"]->Runs, 1);
    ASSERT_FALSE(Null->DragAnswers().empty());
    // The click does not make the button a drop target: the latest answer to the source is still
    // no effect, and the drop below runs nothing.
    EXPECT_EQ(Null->DragAnswers().back(), Cardinal(DROPEFFECT_NONE));
    Null->OtherProgramDrop();
    PumpMessages();
    EXPECT_EQ(Services[u"Play"]->Runs, 1);
}

TEST_F(Buttons, APopupMenuOpensOnTheLeftButtonOnlyWhenNothingElseWould)
{
    TVOZButton* Button = NewButton();
    EXPECT_FALSE(Button->HasPopupMenu(TMouseButton::mbLeft));
    const std::unique_ptr<TZOLPopupMenu> Menu(TZOLPopupMenu::Create(nullptr));
    Button->SetPopupMenu(Menu.get());
    EXPECT_TRUE(Button->HasPopupMenu(TMouseButton::mbLeft));
    EXPECT_FALSE(Button->HasPopupMenu(TMouseButton::mbRight));
    Button->Bindings()->AddLink(Provider.get(), u"Play", u"Action");
    // A linked action takes the left button for clicking, and the menu moves to the right one.
    EXPECT_FALSE(Button->HasPopupMenu(TMouseButton::mbLeft));
    EXPECT_TRUE(Button->HasPopupMenu(TMouseButton::mbRight));
    // Taken off before Menu goes out of scope, so the button is not left with a pointer to a
    // destroyed menu.
    Button->SetPopupMenu(nullptr);
}

TEST_F(TMainRoadSkinTest, ButtonsShowTheirStatesAndCaptions)
{
    AddImage(
        u"Button", MakeFramedImage(40, 16, 4, [](Integer AFrame, Integer X, Integer Y) {
            const bool Border = X == 0 || Y == 0 || X == 39 || Y == 15;
            // The levels are 60, 110, 160 and 210 for frames 0 to 3. They go into the blue
            // channel, which the checks at the end read.
            const Byte Level = Byte(60 + 50 * AFrame);
            return Border ? TZOLPixel32{200, 200, 200, 255} : TZOLPixel32{Level, Byte(Level / 2), 40, 255};
        }));
    std::string Controls;
    for (Integer I = 0; I < 4; ++I)
        Controls +=
            R"(<control class="Button" name="B)" + std::to_string(I) +
            R"("><properties><property name="Skin" value="Button"/><property name="Caption" value="Go"/>)"
            R"(<property name="AllowFading" value="False"/>)"
            R"(<property name="PlaceInfo" anchors="1,1,0,0" margins=")" +
            std::to_string(5 + 45 * I) + R"(,5,0,0" Size="40,16"/></properties></control>)";
    const std::string Layout =
        R"(<layout><items><item class="LayoutContainer" name="Box"><properties>)"
        R"(<property name="Alignment" value="laClient"/><property name="Color" value="4280295456"/>)"
        R"(</properties><controls>)" +
        Controls + R"(</controls></item></items></layout>)";
    auto Skin = WriteSkin(Layout, 190, 26);
    TVOZScene* Main = Load(Skin.get());
    auto* Pressed = Find<TVOZButton>(Main, u"B2");
    ASSERT_NE(Pressed, nullptr);
    EXPECT_EQ(Pressed->DisplayText(), u"Go");
    Pressed->SetPressed(true);
    Find<TVOZButton>(Main, u"B3")->SetEnabled(false);
    // Hot through the "Flashing" pin's rule: the sub-frame of a hot button.
    auto* Hot = Find<TVOZButton>(Main, u"B1");
    Hot->SetFrameIndex(1);
    Paint(Main, "buttons-mainroad-states");
    // Left of the captions: normal, hot, pressed and disabled frames.
    EXPECT_EQ(At(8, 8).B, 60);
    EXPECT_EQ(At(53, 8).B, 110);
    EXPECT_EQ(At(98, 8).B, 160);
    EXPECT_EQ(At(143, 8).B, 210);
}

// ---- Legacy skins ----

TEST_F(TSkinLoadingTest, AConvertedLegacySkinLoadsItsButtonsAndDisplays)
{
    using namespace VOZTestLegacy;
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Skin->Details()->Version.Version = 305;
    // The Parents section puts three objects under Main, the container named in the layout below.
    // CustomObjects gives a class to Time and Label; PlayBtn has no entry there and is expected to
    // become a button.
    AddText(
        Skin.get(), u"Main.ini", TVOZSkinFileKind::sfkNone,
        Settings(
            u"[Parents]\r\nTime=Main\r\nPlayBtn=Main\r\nLabel=Main\r\n"
            u"[CustomObjects]\r\nTime=ClassNumLabel;4\r\nLabel=ClassTextLabel;2\r\n"
            u"[Time]\r\nPlaceWidth=60\r\nPlaceHeight=12\r\n[PlayBtn]\r\nPlaceWidth=20\r\nPlaceHeight=20\r\n"
            u"[Label]\r\nPlaceWidth=100\r\nPlaceHeight=16\r\n"));
    AddText(Skin.get(), u"MainFrame", TVOZSkinFileKind::sfkXML,
            R"(<layout><item class="TOVIXLayoutContainerItem" name="Main"/></layout>)");
    const std::unique_ptr<TVOZSkinConverter> Converter(TVOZSkinFormatJUX3v2Converter::Create(Skin.get()));
    // The conversion works on the skin object itself and has to come before LoadSkin, which is
    // given that same object.
    Converter->Convert();
    VOZManager()->LoadSkin(Skin.get());
    ASSERT_NE(SceneNamed(u"OVIXMainForm"), nullptr);
    // The cast gives null for a missing component as well as for one of another class, so each
    // check covers both name and type.
    EXPECT_NE(dynamic_cast<TVOZTimeDisplay*>(VOZManager()->FindComponent(u"Time")), nullptr);
    EXPECT_NE(dynamic_cast<TVOZButton*>(VOZManager()->FindComponent(u"PlayBtn")), nullptr);
    EXPECT_NE(dynamic_cast<TVOZTextDisplay*>(VOZManager()->FindComponent(u"Label")), nullptr);
}
