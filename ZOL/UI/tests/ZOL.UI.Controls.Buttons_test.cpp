/*
 * Drives buttons on a form with simulated mouse, keyboard and timer input and checks clicks,
 * states, menus, layout and texture frames. The fixture's mouse helpers turn control coordinates
 * into screen ones, and the input helpers send the event through Null and pump messages, so the
 * control has reacted when they return. Results are read from the click counter in Log, from the
 * state and flags of the button's engine, and from the openings that the two menu classes record.
 * Timers follow a virtual clock, which Wait advances.
 */
#include "ZOL.UI.Controls.Buttons.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.Menus.h"
#include "UI.Timers.h"

#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.UI.ImageList.h"

#include <memory>

namespace {

using TEngine = TZOLSimpleButtonSubClass;

// A platform menu that records where it was opened.
class TRecordingMenu : public TPopupMenu
{
    RTL_CLASS_INLINE(TRecordingMenu, TPopupMenu)
public:
    using TPopupMenu::TPopupMenu;
    std::vector<TPoint> Opened;
    // The base method is not called, so nothing opens and a test can count the openings and
    // compare the points.
    void Popup(Integer X, Integer Y) override { Opened.push_back({X, Y}); }
};

// A menu that opens below a rectangle, as the library's popup menu does.
class TRectMenu : public TImplements<TPopupMenu, IZOLPopup>
{
    RTL_CLASS_INLINE(TRectMenu, TPopupMenu)
public:
    explicit TRectMenu(TComponent* AOwner) : TImplements(AOwner) {}
    std::vector<TRect> Opened;
    // Declaring this overload hides the inherited one that takes X and Y, which is why the using
    // line below brings it back.
    void Popup(const TRect& AControlRect) override { Opened.push_back(AControlRect); }
    using TPopupMenu::Popup;
};

// Click ignores its sender, so it serves a button, a menu item and an action alike. Handlers keep
// the address of the log, so it has to outlive the controls bound to it.
struct TClickLog
{
    Integer Clicks = 0;
    void Click(TObject*) { ++Clicks; }
    UnicodeString Refused;
    void FreeSender(TObject* Sender)
    {
        // Counted before the attempt, so a refused Free still shows as a click. Refused stays
        // empty unless Free throws EInvalidOperation.
        ++Clicks;
        try {
            Free(Sender);
        } catch (const EInvalidOperation& E) {
            Refused = E.Message();
        }
    }
};

// AFrames frames of 4 x 4 in a column, frame N in the colour 0xFF0000NN (blue N).
std::unique_ptr<TZOLSkinImage> NumberedFrames(Integer AFrames)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(4, 4 * AFrames);
    // Integer division gives the frame number: rows 8 to 11 give Y / 4 = 2, so each pixel of frame
    // 2 has blue 2. The bytes stand in the order blue, green, red, alpha.
    for (Integer Y = 0; Y < 4 * AFrames; ++Y)
        for (Integer X = 0; X < 4; ++X)
            Image->Pixels()[Y * 4 + X] = {Byte(Y / 4), 0, 0, 255};
    Image->SetLayout(TZOLSkinImageLayout::ilVertical);
    Image->SetFrameCount(AFrames);
    return Image;
}

class Buttons : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Form->SetColor(clWhite);
        // The button is 100 x 25, so a point such as {150, 12} lies outside it on the right. Many
        // expected numbers below rest on this size.
        Button = NewButton(Rect(20, 20, 120, 45), u"OK");
        Button->OnClick = TNotifyEvent(&Log, &TClickLog::Click);
        Edit = TCustomControl::Create(Form.get());
        Edit->SetBounds(20, 200, 100, 20);
        Edit->SetTabStop(true);
        Edit->SetParent(Form.get());
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // Log is declared after Form and would be destroyed before it, so the controls that hold
        // its address must go here, while it still exists.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    TZOLButton* NewButton(const TRect& R, const UnicodeString& ACaption)
    {
        TZOLButton* Result = TZOLButton::Create(Form.get());
        Result->SetBoundsRect(R);
        Result->SetParent(Form.get());
        Result->SetCaption(ACaption);
        return Result;
    }
    void Wait(Cardinal Ms)
    {
        // Small steps let a timer that is started during the wait fire in its turn. Ms is rounded
        // up to tens: 25 takes three steps and moves the clock by 30 ms.
        for (Cardinal T = 0; T < Ms; T += 10) {
            UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 10);
            PumpMessages();
        }
    }
    void Move(TControl* C, TPoint P)
    {
        Null->MouseMove(C->ClientToScreen(P));
        PumpMessages();
    }
    void Press(TControl* C, TPoint P, TMouseButton B = TMouseButton::mbLeft)
    {
        Null->MouseDown(B, C->ClientToScreen(P));
        PumpMessages();
    }
    void Release(TControl* C, TPoint P, TMouseButton B = TMouseButton::mbLeft)
    {
        Null->MouseUp(B, C->ClientToScreen(P));
        PumpMessages();
    }
    void ClickAt(TControl* C, TPoint P) { ClickOnce(Null, C, P); }
    void Key(Word AKey, bool ADown)
    {
        ADown ? Null->KeyDown(AKey) : Null->KeyUp(AKey);
        PumpMessages();
    }
    void Tap(Word AKey)
    {
        Key(AKey, true);
        Key(AKey, false);
    }
    TEngine* Engine(TZOLCustomButton* B) { return B->SubClass(); }
    TZOLButtonState State(TZOLCustomButton* B) { return Engine(B)->State(); }

    std::unique_ptr<TForm> Form;
    TZOLButton* Button = nullptr;
    TCustomControl* Edit = nullptr;
    TClickLog Log;
};

TEST_F(Buttons, APressThatEndsOutsideDoesNotClick)
{
    Move(Button, {50, 12});
    EXPECT_EQ(State(Button), TZOLButtonState::absHover);
    Press(Button, {50, 12});
    EXPECT_EQ(State(Button), TZOLButtonState::absPressed);
    Move(Button, {150, 12});
    EXPECT_EQ(State(Button), TZOLButtonState::absPressed) << "still held outside";
    Release(Button, {150, 12});
    EXPECT_EQ(Log.Clicks, 0);
    EXPECT_NE(State(Button), TZOLButtonState::absPressed);

    Move(Button, {50, 12});
    Press(Button, {50, 12}, TMouseButton::mbRight);
    EXPECT_FALSE(Engine(Button)->HasFlag(TEngine::FlagPressed)) << "only the left button presses";
    Release(Button, {50, 12}, TMouseButton::mbRight);

    // A complete click inside shows that the handler is connected, so the zero above was not for
    // lack of one.
    Press(Button, {50, 12});
    Release(Button, {50, 12});
    EXPECT_EQ(Log.Clicks, 1);
    EXPECT_FALSE(Engine(Button)->HasFlag(99));
}

TEST_F(Buttons, LeavingTheHoverStateFadesEveryOtherChangeIsImmediate)
{
    Move(Button, {50, 12});
    Press(Button, {50, 12});
    TZOLAnimation* Fade = nullptr;
    EXPECT_FALSE(AnimationManager()->Find(Engine(Button), Fade)) << "hover to pressed does not fade";
    Release(Button, {50, 12});
    Move(Form.get(), {300, 150});
    // Six steps of 10 ms let the button notice that the mouse has left. The fade has begun by then
    // and is still running.
    Wait(60);
    EXPECT_EQ(State(Button), TZOLButtonState::absActive) << "the focused button";
    ASSERT_TRUE(AnimationManager()->Find(Engine(Button), Fade));
    Wait(TZOLBitmapAnimation::DefaultDuration + 20);
    EXPECT_FALSE(AnimationManager()->Find(Engine(Button), Fade));
}

TEST_F(Buttons, SpaceAndEnterClickTheFocusedButtonEscapeAndFocusLossCancel)
{
    Button->SetFocus();
    PumpMessages();
    // Space clicks when it is released, not when it goes down, which leaves room for the two ways
    // of cancelling below.
    Key(VK_SPACE, true);
    EXPECT_EQ(State(Button), TZOLButtonState::absPressed);
    Key(VK_SPACE, false);
    EXPECT_EQ(Log.Clicks, 1);

    Key(VK_SPACE, true);
    Tap(VK_ESCAPE);
    Key(VK_SPACE, false);
    EXPECT_EQ(Log.Clicks, 1) << "Escape cancelled the press";

    Key(VK_SPACE, true);
    // The key comes up while Edit has the focus, and the press must not outlast that change and
    // click later.
    Edit->SetFocus();
    PumpMessages();
    Key(VK_SPACE, false);
    EXPECT_EQ(Log.Clicks, 1) << "the press went with the focus";

    Button->SetFocus();
    PumpMessages();
    Tap(VK_RETURN);
    EXPECT_EQ(Log.Clicks, 2);
}

TEST_F(Buttons, EnterAndEscapeReachTheDefaultAndCancelButtons)
{
    Button->SetDefault(true);
    Button->SetModalResult(mrOk);
    // No OnClick is set on this button, so its clicks show in ModalResult and leave the count
    // alone.
    TZOLButton* CancelButton = NewButton(Rect(130, 20, 230, 45), u"Cancel");
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(mrCancel);
    Edit->SetFocus();
    PumpMessages();
    EXPECT_EQ(State(Button), TZOLButtonState::absActive) << "the default button looks active";

    Key(VK_LCONTROL, true);
    Tap(VK_RETURN);
    Key(VK_LCONTROL, false);
    EXPECT_EQ(Log.Clicks, 0) << "not with Ctrl";
    EXPECT_EQ(Form->ModalResult(), mrNone);

    Tap(VK_RETURN);
    EXPECT_EQ(Log.Clicks, 1);
    EXPECT_EQ(Form->ModalResult(), mrOk);
    Tap(VK_ESCAPE);
    EXPECT_EQ(Form->ModalResult(), mrCancel);

    // While another button has the focus it is the one that Enter clicks.
    CancelButton->SetFocus();
    PumpMessages();
    EXPECT_FALSE(Engine(Button)->HasFlag(TEngine::FlagDefault));
    EXPECT_TRUE(Engine(CancelButton)->HasFlag(TEngine::FlagFocused));
    // ModalResult still holds mrCancel from the Escape above; without this reset the last check
    // would pass even if Enter did nothing.
    Form->SetModalResult(mrNone);
    Tap(VK_RETURN);
    EXPECT_EQ(Log.Clicks, 1);
    EXPECT_EQ(Form->ModalResult(), mrCancel);
}

TEST_F(Buttons, ModalResultEndsAModalForm)
{
    std::unique_ptr<TForm> Dialog(TForm::Create(nullptr));
    Dialog->SetBounds(150, 150, 200, 100);
    TZOLButton* OK = TZOLButton::Create(Dialog.get());
    OK->SetBounds(10, 10, 80, 25);
    OK->SetParent(Dialog.get());
    OK->SetModalResult(mrOk);
    // ShowModal does not return until the dialog ends, so both key events are sent first and wait
    // for its message loop.
    Null->KeyDown(VK_RETURN);
    Null->KeyUp(VK_RETURN);
    EXPECT_EQ(Dialog->ShowModal(), mrOk);
    EXPECT_FALSE(Dialog->Visible());
}

TEST_F(Buttons, ASplitButtonRunsTheDefaultItemAndOpensItsMenuFromTheArrow)
{
    // With no handler of its own the button adds nothing to the count, so later counts come from
    // the menu item or from OnDropDownClick.
    Button->OnClick = nullptr;
    Button->SetKind(TZOLButtonKind::sbkDropDownButton);
    auto* Menu = TRecordingMenu::Create(Form.get());
    Button->SetDropDownMenu(Menu);
    const TRect Arrow = Button->DropDownSubClass()->Bounds();
    EXPECT_EQ(Arrow, Rect(80, 0, 100, 25)) << "the texture's frame width";

    ClickAt(Button, {20, 12});
    ASSERT_EQ(Menu->Opened.size(), 1u) << "without a default item the main part opens the menu";
    const TPoint Corner = Button->ClientToScreen({0, 0});
    // The menu opens one pixel below the button: its height of 25 plus 1 gives 26.
    EXPECT_EQ(Menu->Opened[0], TPoint(Corner.X, Corner.Y + 26));
    EXPECT_EQ(Menu->PopupComponent(), Button);

    TMenuItem* Item = TMenuItem::Create(Menu);
    Item->SetCaption(u"Run");
    Item->SetDefault(true);
    Item->OnClick = TNotifyEvent(&Log, &TClickLog::Click);
    Menu->Items()->Add(Item);
    ClickAt(Button, {20, 12});
    EXPECT_EQ(Log.Clicks, 1);
    EXPECT_EQ(Menu->Opened.size(), 1u);
    ClickAt(Button, Arrow.CenterPoint());
    EXPECT_EQ(Menu->Opened.size(), 2u);

    Button->SetFocus();
    PumpMessages();
    // VK_F1 + 3 is F4, which opens the menu from the keyboard.
    Tap(VK_F1 + 3);
    EXPECT_EQ(Menu->Opened.size(), 3u);

    // The handler takes the place of the menu: the click is counted and no fourth opening is
    // recorded.
    Button->OnDropDownClick = TNotifyEvent(&Log, &TClickLog::Click);
    ClickAt(Button, Arrow.CenterPoint());
    EXPECT_EQ(Log.Clicks, 2);
    EXPECT_EQ(Menu->Opened.size(), 3u);
}

TEST_F(Buttons, ADropDownButtonOpensTheLibraryMenuBelowItsRectangle)
{
    Button->OnClick = nullptr;
    Button->SetKind(TZOLButtonKind::sbkDropDown);
    // In this kind the arrow lies inside the one button part, so the separate drop-down part is
    // empty and a click in the middle opens the menu.
    EXPECT_FALSE(Button->ButtonSubClass()->ArrowRect().IsEmpty());
    EXPECT_TRUE(Button->DropDownSubClass()->Bounds().IsEmpty());
    auto* Menu = TRectMenu::Create(Form.get());
    Button->SetDropDownMenu(Menu);
    ClickAt(Button, {50, 12});
    const TPoint P = Button->ClientToScreen({0, 0});
    ASSERT_EQ(Menu->Opened.size(), 1u);
    // The button's screen rectangle, one pixel larger above and below: from P.Y - 1 to P.Y + 25 +
    // 1.
    EXPECT_EQ(Menu->Opened[0], Rect(P.X, P.Y - 1, P.X + 100, P.Y + 26));
    // The button still refers to the menu at this point. Its reference has to be cleared, or a
    // later click would use a deleted object.
    delete Menu;
    EXPECT_EQ(Button->DropDownMenu(), nullptr);
}

TEST_F(Buttons, DestroyingAButtonFromItsOwnClickIsRefused)
{
    // Free runs while the button's own click is still on the stack, so if it went through, the
    // call would return into a destroyed object.
    Button->OnClick = TNotifyEvent(&Log, &TClickLog::FreeSender);
    ClickAt(Button, {50, 12});
    EXPECT_EQ(Log.Clicks, 1);
    EXPECT_EQ(Log.Refused, SZOLDestroyInClick);
    ClickAt(Button, {50, 12});
    EXPECT_EQ(Log.Clicks, 2) << "the button lives on";
}

TEST_F(Buttons, AButtonGoesBeforeTheImageListItShows)
{
    std::unique_ptr<TZOLImageList> Images(TZOLImageList::Create(nullptr));
    TZOLButton* Shown = NewButton(Rect(130, 20, 230, 45), u"Add");
    Shown->SetImages(Images.get());
    PumpMessages();
    // The button has to leave the list's notifications as it goes, or Change would call into a
    // deleted object. There is no value to compare: reaching the end is the check.
    delete Shown;
    Images->Change();
}

TEST_F(Buttons, SplitTexturesUseTheirRowsAndUnsetStateColoursFallBack)
{
    std::unique_ptr<TZOLStyleButton> Style(TZOLStyleButton::Create(nullptr));
    // Each part has five states. With 5 frames all three parts share them, so pressed gives frame
    // 2; with 15 frames part N starts at 5 * N, so pressed gives 2, 7 and 12.
    for (Integer Frames : {5, 15}) {
        Style->Texture()->ImportImage(NumberedFrames(Frames).get(), 96);
        for (Integer Part : {0, 1, 2}) {
            std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(4, 4));
            Style->Draw(Dib->GetCanvas(), Rect(0, 0, 4, 4), TZOLButtonState::absPressed, Part);
            // Entry 5 of a picture 4 wide is the pixel (1, 1), and its blue value is the number of
            // the frame that was drawn.
            EXPECT_EQ(Dib->Colors()[5].B, 2 + (Frames == 15 ? 5 * Part : 0)) << Frames << " " << Part;
        }
    }
    std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(4, 4));
    // The texture with 15 frames is still loaded from the last pass. The grayed row starts at
    // frame 10 and hover is 1 within a row, which gives 11.
    Style->DrawCheckBox(Dib->GetCanvas(), Rect(0, 0, 4, 4), TZOLButtonState::absHover,
                        TCheckBoxState::cbGrayed);
    EXPECT_EQ(Dib->Colors()[5].B, 11);

    Style->ColorText()->SetValue(TAlphaColor(0xFF102030));
    Style->ColorTextHover()->SetID(u"");
    Style->ColorTextPressed()->SetValue(TAlphaColor(0xFF405060));
    EXPECT_EQ(Style->GetTextColor(TZOLButtonState::absHover), zoAlphaColorToColor(TAlphaColor(0xFF102030)));
    EXPECT_EQ(Style->GetTextColor(TZOLButtonState::absPressed), zoAlphaColorToColor(TAlphaColor(0xFF405060)));
    EXPECT_EQ(Style->GetTextColor(TZOLButtonState::absActive), zoAlphaColorToColor(TAlphaColor(0xFF102030)));
}

TEST_F(Buttons, AutoSizeFitsTheCaptionAndTheArrowPart)
{
    Button->SetKind(TZOLButtonKind::sbkDropDownButton);
    Button->SetAutoSize(true);
    const TRect Offsets = Button->Style()->GetContentOffsets();
    const Integer Text = zoMeasureText(Button->Font(), u"OK").cx;
    // The final 20 is the arrow part. For a text 16 wide and offsets of 3 on both sides the width
    // would be 16 + 4 + 3 + 3 + 20 = 46.
    EXPECT_EQ(Button->Width(), Text + 4 + Offsets.Left + Offsets.Right + 20);
    EXPECT_EQ(Button->Height(), 25);
}

TEST_F(Buttons, TheMnemonicMarkerIsNeitherMeasuredNorDrawn)
{
    // Both buttons have the same size and state, so an underline or a shifted caption would show
    // up as a differing pixel.
    TZOLButton* Plain = NewButton(Rect(20, 60, 120, 85), u"OK");
    TZOLButton* Marked = NewButton(Rect(130, 60, 230, 85), u"&OK");
    Form->Repaint();
    PumpMessages();
    for (Integer Y = 0; Y < 25; ++Y)
        for (Integer X = 0; X < 100; ++X)
            ASSERT_EQ(PixelAt(Null, Marked, {X, Y}), PixelAt(Null, Plain, {X, Y})) << X << "," << Y;
    // A doubled ampersand stands for one literal character, so the width must be that of R&B.
    Marked->SetCaption(u"R&&B");
    Marked->SetAutoSize(true);
    const TRect Offsets = Marked->Style()->GetContentOffsets();
    EXPECT_EQ(Marked->Width(), zoMeasureText(Marked->Font(), u"R&B").cx + 4 + Offsets.Left + Offsets.Right);
}

TEST_F(Buttons, AGlyphStandsBeforeTheCaptionOrAloneInTheMiddle)
{
    TZOLButtonSubClass* E = Button->ButtonSubClass();
    EXPECT_FALSE(E->HasImage()) << "an empty glyph is no image";
    Button->Glyph()->ImportImage(NumberedFrames(1).get(), 96);
    Button->FullRefresh();
    ASSERT_TRUE(E->HasImage());
    const TRect Offsets = Button->Style()->GetContentOffsets();
    const Integer Left = Offsets.Left + 1;
    // The glyph of 4 x 4 is centred in the height of 25: (25 - 4) / 2 is 10 after integer
    // division. The caption then starts 4 + 5 + 1 = 10 pixels right of the glyph's left edge.
    EXPECT_EQ(E->ImageRect(), Bounds(Left, (25 - 4) / 2, 4, 4));
    EXPECT_EQ(E->TextRect().Left, Left + 4 + 5 + 1);
    Button->SetCaption(u"");
    EXPECT_EQ(E->ImageRect().CenterPoint().X, 50);
    EXPECT_TRUE(Button->IsGlyphStored());
}

TEST_F(Buttons, AnActionGivesItsCaptionAndRunsOnClick)
{
    Button->OnClick = nullptr;
    TAction* Action = TAction::Create(Form.get());
    Action->SetCaption(u"Run it");
    Action->SetOnExecute(TNotifyEvent(&Log, &TClickLog::Click));
    Button->SetAction(Action);
    EXPECT_EQ(Engine(Button)->Caption(), u"Run it");
    ClickAt(Button, {50, 12});
    EXPECT_EQ(Log.Clicks, 1);
    // Only the action is changed here; the button linked to it has to follow.
    Action->SetEnabled(false);
    EXPECT_EQ(State(Button), TZOLButtonState::absDisabled);
}

// Each state as the display shows it with the built-in texture, for a look.
TEST_F(Buttons, PicturesOfTheStates)
{
    TZOLButton* Split = NewButton(Rect(20, 60, 140, 85), u"Split");
    Split->SetKind(TZOLButtonKind::sbkDropDownButton);
    TZOLButton* Drop = NewButton(Rect(150, 60, 270, 85), u"Drop-down");
    Drop->SetKind(TZOLButtonKind::sbkDropDown);
    TZOLButton* Off = NewButton(Rect(130, 20, 230, 45), u"Disabled");
    Off->SetEnabled(false);
    // Setting the flags on the engines directly puts several states into one picture without
    // moving the mouse.
    Engine(Button)->SetFlag(TEngine::FlagHover, true);
    Engine(Split)->SetFlag(TEngine::FlagDown, true);
    for (bool Dark : {true, false}) {
        // Look lasts for one pass, so the repaint and the picture have to happen inside the loop.
        // The light look comes last.
        TDefaultLook Look(Dark);
        Form->Repaint();
        PumpMessages();
        WriteControlPng(Dark ? "buttons-dark" : "buttons", Null, Form.get());
    }
    EXPECT_EQ(State(Off), TZOLButtonState::absDisabled);
    // The face colours of the frames differ between the states.
    EXPECT_NE(PixelAt(Null, Button, {50, 20}), PixelAt(Null, Off, {50, 20}));
    EXPECT_NE(PixelAt(Null, Split, {30, 20}), PixelAt(Null, Off, {30, 20}));
}

} // namespace
