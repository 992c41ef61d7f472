/*
 * Drives a palette bar with simulated mouse input and a virtual clock, then checks its geometry,
 * selection, hints, menu and painted pixels. Each bar test starts from a shown form whose bar
 * already holds five small kinds, and messages are pumped after input so that the results can be
 * read. The expected coordinates hold for a bar 40 pixels high. The last test uses no form: it
 * places a control straight through a descriptor and ends by freeing the shared manager.
 */
#include "OVIXSE.ComponentBar.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "VOZ.Layout.Container.h"
#include "VOZ.Manager.h"

#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.UI.Menus.Popup.h"

#include "RTL.Exceptions.h"
#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.Menus.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Kinds for the tests: a class and, for some, a name of their own.
class TTestInfo final : public TOVIXSEComponentInfo
{
public:
    TTestInfo(TVOZControlClass AClass, const char16_t* AName) : FClass(AClass), FName(AName) {}
    [[nodiscard]] TVOZControlClass GetControlClass() const override { return FClass; }
    // Gives the control a size of its own, as a real kind would.
    void InitializeControl(TVOZControl* AControl) const override
    {
        // The CreateControl test expects this size to survive and the margins below to give way to
        // the requested point, so the two settings show which of a kind's values last.
        AControl->PlaceInfo()->Size()->SetValue({40, 20});
        AControl->PlaceInfo()->Margins()->SetValue(Rect(1, 2, 3, 4));
    }
    [[nodiscard]] UnicodeString GetDisplayName() const override
    {
        // A null name falls back to the base class, which the tests expect to answer with the
        // control's class name, so Unnamed reads as TVOZControl in the menu and in the hint.
        return FName ? UnicodeString(FName) : TOVIXSEComponentInfo::GetDisplayName();
    }

private:
    TVOZControlClass FClass;
    const char16_t* FName;
};

// All five share one control class, so only name and position tell them apart. The bar is given
// their addresses; as constants at namespace scope they outlive every form.
const TTestInfo Button(ClassOf<TVOZControl>(), u"Button");
const TTestInfo Label(ClassOf<TVOZControl>(), u"Label");
const TTestInfo Slider(ClassOf<TVOZControl>(), u"Slider");
const TTestInfo Knob(ClassOf<TVOZControl>(), u"Knob");
const TTestInfo Unnamed(ClassOf<TVOZControl>(), nullptr);

// A palette 40 pixels high (content 28) with five kinds in groups 0, 0, 1, 1, 2.
class ComponentBar : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 100);
        Bar = TOVIXSEComponentBar::Create(Form.get());
        Bar->SetBoundsRect(Rect(0, 0, 260, 40));
        Bar->SetParent(Form.get());
        Bar->Add(&Button, 0);
        Bar->Add(&Label, 0);
        Bar->Add(&Slider, 1);
        Bar->Add(&Knob, 1);
        Bar->Add(&Unnamed, 2);
        // The kinds are added before the form is shown, so the first pump already lays out and
        // paints the full palette.
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // Destroying the form also destroys the bar it owns. The pump then handles messages left
        // over from that before the base class tears down.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    // P is in the bar's coordinates. The clock moves on by 10 before the mouse does, so two moves
    // never share the same time.
    void Move(TPoint P)
    {
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 10);
        Null->MouseMove(Bar->ClientToScreen(P));
        PumpMessages();
    }
    // Steps the clock by 10 and pumps after each step, so timers and animations run through their
    // stages instead of seeing one big jump. Other lengths round up: 25 takes three steps, 30 in
    // all.
    void Wait(Cardinal AMs)
    {
        for (Cardinal T = 0; T < AMs; T += 10) {
            UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 10);
            PumpMessages();
        }
    }
    [[nodiscard]] TPoint Centre(TOVIXSEComponentBarItem* AItem) const
    {
        return AItem->Bounds().CenterPoint();
    }

    std::unique_ptr<TForm> Form;
    // Owned by Form, so it must not be deleted here and is dangling once Form is reset.
    TOVIXSEComponentBar* Bar = nullptr;
};

TEST_F(ComponentBar, LayoutPlacesSquaresInGroupsUpToTheMoreButton)
{
    struct TCase
    {
        Integer Width;
        TRect More, ItemsArea;
    };
    // Squares are 28 wide with 4 between neighbours of a group: 42 to 70, then 74. A new group
    // adds a separator 8 after the last square, 2 wide, with 4 behind it: 102 + 8 = 110, and 112 +
    // 4 = 116.
    const TRect Bounds[] = {Rect(42, 6, 70, 34), Rect(74, 6, 102, 34), Rect(116, 6, 144, 34),
                            Rect(148, 6, 176, 34), Rect(190, 6, 218, 34)};
    const TRect Separators[] = {{}, {}, Rect(110, 6, 112, 34), {}, Rect(184, 6, 186, 34)};
    // The more button is 14 wide and ends 6 before the right edge, and the items area stops 8
    // before it: at width 260 that is 240 to 254 and 232. At 160 the area ends at 132, inside the
    // third square, yet the squares keep the same bounds.
    const TCase Cases[] = {{260, Rect(240, 6, 254, 34), Rect(42, 6, 232, 34)},
                           {160, Rect(140, 6, 154, 34), Rect(42, 6, 132, 34)}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Width);
        Bar->SetBounds(0, 0, C.Width, 40);
        EXPECT_EQ(Bar->ContentRect(), Rect(6, 6, C.Width - 6, 34));
        EXPECT_EQ(Bar->CursorItem()->Bounds(), Rect(6, 6, 34, 34));
        EXPECT_EQ(Bar->MoreItem()->Bounds(), C.More);
        EXPECT_EQ(Bar->ItemsArea(), C.ItemsArea);
        for (Integer I = 0; I < 5; ++I) {
            EXPECT_EQ(Bar->Item(I)->Bounds(), Bounds[I]) << I;
            EXPECT_EQ(Bar->Item(I)->SeparatorBounds(), Separators[I]) << I;
        }
    }
    // Hidden buttons cannot be hit; the visible ones and the palette's own can.
    EXPECT_EQ(Bar->HitTest(Centre(Bar->Item(3))), nullptr);
    EXPECT_EQ(Bar->HitTest(Centre(Bar->Item(0))), Bar->Item(0));
    EXPECT_EQ(Bar->HitTest({20, 20}), Bar->CursorItem());
    EXPECT_EQ(Bar->HitTest({145, 20}), Bar->MoreItem());
    // The gap between the first two squares, which end at 70 and start again at 74, belongs to no
    // button.
    EXPECT_EQ(Bar->HitTest({72, 20}), nullptr);
}

TEST_F(ComponentBar, TheMoreMenuListsEveryKindByGroupAndPicksOne)
{
    Bar->SetBounds(0, 0, 160, 40);
    TZOLPopupMenu* Menu = Bar->MoreMenu();
    // Calling the handler directly fills the menu without showing it, so no modal menu loop can
    // block the test.
    Menu->OnPopup(Menu);
    TMenuItem* Root = Menu->Items();
    ASSERT_EQ(Root->Count(), 7);
    const char16_t* Captions[] = {u"Button", u"Label", u"-", u"Slider", u"Knob", u"-", u"TVOZControl"};
    // A kind's tag is its index in the bar, not its place in the menu. Separators take up places,
    // so entry 4, Knob, carries tag 3 and picks Item(3) below; -1 marks the separators, whose tags
    // go unchecked.
    const Integer Tags[] = {0, 1, -1, 2, 3, -1, 4};
    for (Integer I = 0; I < 7; ++I) {
        EXPECT_EQ(Root->Items(I)->Caption(), Captions[I]) << I;
        if (Tags[I] >= 0) {
            EXPECT_EQ(Root->Items(I)->Tag(), Tags[I]) << I;
        }
    }
    // Run again, the menu is built afresh.
    Menu->OnPopup(Menu);
    EXPECT_EQ(Root->Count(), 7);
    Root->Items(4)->Click();
    PumpMessages();
    EXPECT_EQ(Bar->SelectedItem(), Bar->Item(3));
}

TEST_F(ComponentBar, ClicksSelectAKindAndTheCursorButtonClearsIt)
{
    ClickOnce(Null, Bar, Centre(Bar->Item(2)));
    EXPECT_EQ(Bar->SelectedItem(), Bar->Item(2));
    EXPECT_FALSE(Bar->Pressed());
    ClickOnce(Null, Bar, Centre(Bar->CursorItem()));
    EXPECT_EQ(Bar->SelectedItem(), nullptr);
    ClickOnce(Null, Bar, Centre(Bar->Item(1)));
    ClickOnce(Null, Bar, {72, 20});
    EXPECT_EQ(Bar->SelectedItem(), nullptr) << "empty space is the cursor tool";
    // Only buttons of Items can be selected.
    Bar->SetSelectedItem(Bar->MoreItem());
    EXPECT_EQ(Bar->SelectedItem(), nullptr);
    Bar->SetSelectedItem(Bar->Item(4));
    // The selection must be valid first, or the empty layout below would have nothing to clear.
    EXPECT_EQ(Bar->SelectedItem(), Bar->Item(4));
    // A layout that leaves the selection without bounds keeps no selection.
    Bar->SetBounds(0, 0, 0, 0);
    EXPECT_EQ(Bar->SelectedItem(), nullptr);
}

TEST_F(ComponentBar, TheHintNamesTheButtonUnderTheMouse)
{
    struct TCase
    {
        TPoint P;
        const char16_t* Hint;
    };
    // Buttons with a hint alternate with places that have none, so a text left over from the
    // previous move would show up. The last point is the gap between the first two squares.
    const TCase Cases[] = {{Centre(Bar->Item(0)), u"Button"}, {Centre(Bar->Item(4)), u"TVOZControl"},
                           {Centre(Bar->CursorItem()), u""},  {Centre(Bar->MoreItem()), u""},
                           {Centre(Bar->Item(2)), u"Slider"}, {{72, 20}, u""}};
    for (const TCase& C : Cases) {
        Move(C.P);
        EXPECT_EQ(Bar->Hint(), C.Hint) << UTF8Encode(C.Hint);
        EXPECT_EQ(Bar->HotItem(), Bar->HitTest(C.P));
    }
    // These are screen coordinates, and the form starts at 100, 100, so the mouse is now off the
    // bar.
    Null->MouseMove({10, 10});
    PumpMessages();
    EXPECT_EQ(Bar->HotItem(), nullptr);
}

TEST_F(ComponentBar, LeavingAButtonFadesItsHotFaceOnTheVirtualClock)
{
    TOVIXSEComponentBarItem* First = Bar->Item(0);
    Move(Centre(First));
    // Lets any fade-in of the hot face end, so that Hot is a settled colour.
    Wait(300);
    // One pixel in from the left edge at half height, where the button's face is sampled clear of
    // the glyph in the middle.
    const TPoint Corner = First->Bounds().TopLeft() + TPoint{1, 14};
    const uint32_t Hot = PixelAt(Null, Bar, Corner);
    Move(Centre(Bar->Item(1)));
    TZOLAnimation* Fade = nullptr;
    ASSERT_TRUE(AnimationManager()->Find(First, Fade));
    Wait(TZOLBitmapAnimation::DefaultDuration / 2);
    const uint32_t Midway = PixelAt(Null, Bar, Corner);
    // Together with the half before it this passes one and a half durations, so the fade must be
    // over and gone from the manager.
    Wait(TZOLBitmapAnimation::DefaultDuration);
    EXPECT_FALSE(AnimationManager()->Find(First, Fade));
    const uint32_t Plain = PixelAt(Null, Bar, Corner);
    EXPECT_NE(Hot, Plain);
    EXPECT_NE(Midway, Hot);
    EXPECT_NE(Midway, Plain);
    // The new hot button shows its face at once, the old one the plain background.
    EXPECT_EQ(PixelAt(Null, Bar, Bar->Item(1)->Bounds().TopLeft() + TPoint{1, 14}), Hot);
    // At x = 40 the sample lies between the cursor button, which ends at 34, and the first square
    // at 42, so it is bare background.
    EXPECT_EQ(Plain, PixelAt(Null, Bar, {40, 14}));
}

TEST_F(ComponentBar, PicturesOfTheLooks)
{
    // Writes pictures for a person to look at; this test has no expectations of its own. Pumping
    // first lets pending repaints reach the picture.
    const auto Shot = [&](const char* AName) {
        PumpMessages();
        WriteControlPng(std::string("ComponentBar_") + AName, Null, Bar);
    };
    Shot("light");
    Move(Centre(Bar->Item(1)));
    Bar->SetSelectedItem(Bar->Item(3));
    Wait(300);
    Shot("hot_selected");
    Null->MouseDown(TMouseButton::mbLeft, Bar->ClientToScreen(Centre(Bar->Item(1))));
    Shot("pressed");
    // Releases the button before the next pictures, so that neither of them is taken in the middle
    // of a press.
    Null->MouseUp(TMouseButton::mbLeft, Bar->ClientToScreen(Centre(Bar->Item(1))));
    Bar->SetDarkMode(true);
    Shot("dark");
    Bar->SetBounds(0, 0, 160, 40);
    Shot("clipped");
}

TEST_F(ComponentBar, DarkModePaintsTheDarkFramesAndDimsSingleFrameGlyphs)
{
    const TPoint Ground{40, 20};
    const uint32_t Light = PixelAt(Null, Bar, Ground);
    Bar->SetDarkMode(true);
    PumpMessages();
    EXPECT_LT(Brightness(PixelAt(Null, Bar, Ground)), Brightness(Light));
    // The cursor button shows pressed while nothing is selected, in the dark face.
    const TRect Cursor = Bar->CursorItem()->Bounds();
    EXPECT_NE(PixelAt(Null, Bar, Cursor.TopLeft() + TPoint{1, 14}), PixelAt(Null, Bar, Ground));
    // The two glyphs cover both cases: one frame that has to serve both looks, and two frames.
    EXPECT_EQ(Bar->CursorItem()->Glyph()->FrameCount(), 1);
    EXPECT_EQ(Bar->MoreItem()->Glyph()->FrameCount(), 2);
}

TEST(ComponentInfo, CreateControlPlacesANewControlAtThePointInItsParent)
{
    const std::unique_ptr<TVOZLayoutContainer> Container(TVOZLayoutContainer::Create());
    TVOZControl* Control = Button.CreateControl(Container.get(), {25, 30});
    ASSERT_NE(Control, nullptr);
    EXPECT_EQ(Control->Owner(), VOZManager());
    EXPECT_EQ(Control->Parent(), Container.get());
    EXPECT_EQ(Control->PlaceInfo()->Anchors(), (TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop}));
    // The point replaces the margins 1, 2, 3, 4 that the kind's InitializeControl set, while its
    // size stays.
    EXPECT_EQ(Control->PlaceInfo()->Margins()->Value(), Rect(25, 30, 0, 0));
    EXPECT_EQ(Control->PlaceInfo()->Size()->Value(), (TSize{40, 20})) << "the kind's size stays";
    EXPECT_EQ(Unnamed.GetDisplayName(), u"TVOZControl");
    // A parent that holds no controls: nothing is left behind.
    const std::unique_ptr<TVOZLayoutTexture> Texture(TVOZLayoutTexture::Create());
    // An equal count after the throw shows that the control made for the failed call was released
    // again and not left with the manager.
    const Integer Before = VOZManager()->ComponentCount();
    EXPECT_THROW((void)Button.CreateControl(Texture.get(), {1, 1}), EInvalidOperation);
    EXPECT_EQ(VOZManager()->ComponentCount(), Before);
    // The manager owns the control, so the control goes first; after VOZManagerFree this pointer
    // could no longer be deleted.
    delete Control;
    VOZManagerFree();
}

} // namespace
