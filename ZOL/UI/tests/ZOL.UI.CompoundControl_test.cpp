/*
 * Checks the windowed control that hosts a compound control engine, on a real form. The control
 * creates its own engine, passes on size, enabled state, wheel and scroll messages, and asks it
 * for the cursor and the automatic size. The fixture builds the form and a control at 20,30 inside
 * it, shows them and pumps messages, so each test begins with a live window. Painting is checked
 * on pixels composed from the display.
 */
#include "ZOL.UI.CompoundControl.h"

#include "CompoundControlTest.h"

#include "UI.Forms.h"

#include <memory>

namespace {

// The test engine, with a wheel that it counts.
class TWheelSubClass : public TTestSubClass
{
    RTL_CLASS_INLINE(TWheelSubClass, TTestSubClass)
public:
    using TTestSubClass::TTestSubClass;
    Integer Wheels = 0;
    // The inner size the engine asks for when auto-sized.
    TSize Content{100, 50};

    // Reports a fixed inner size without padding; the control has to add that itself.
    void CalculateAutoSize(Integer& Width, Integer& Height) override
    {
        Width = Content.cx;
        Height = Content.cy;
    }

protected:
    void ProcessMouseWheel(TZOLMouseWheelDirection, TShiftState) override { ++Wheels; }
};

class TTestCompound : public TZOLCompoundControl
{
    RTL_CLASS_INLINE(TTestCompound, TZOLCompoundControl)
public:
    using TZOLCompoundControl::TZOLCompoundControl;

    // The cast is valid because CreateSubClass always supplies a TWheelSubClass.
    [[nodiscard]] TWheelSubClass* Engine() const { return static_cast<TWheelSubClass*>(SubClass()); }

protected:
    TZOLCompoundControlSubClass* CreateSubClass() override { return TWheelSubClass::Create(this); }
};

class TCompoundHost : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 500, 400);
        // The form owns the control, so the fixture keeps a plain pointer that dies with the form.
        Control = TTestCompound::Create(Form.get());
        Control->SetLeft(20);
        Control->SetTop(30);
        Control->SetParent(Form.get());
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // The form goes first, and the messages its destruction leaves behind are handled before
        // the base fixture closes down.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    TPoint At(TPoint P) { return Control->ClientToScreen(P); }

    std::unique_ptr<TForm> Form;
    TTestCompound* Control = nullptr;
    std::vector<std::string> Log;
};

TEST_F(TCompoundHost, AControlMadeInCodeIs320By240AndPaintsItsEngine)
{
    EXPECT_EQ(Control->Width(), 320);
    EXPECT_EQ(Control->Height(), 240);
    EXPECT_EQ(Control->Engine()->Bounds(), Rect(0, 0, 320, 240));
    EXPECT_TRUE(Control->DoubleBuffered());
    Control->Engine()->Root()->Add("a", Rect(10, 10, 110, 60), clRed, &Log);
    Control->Engine()->Root()->Add("b", Rect(80, 40, 200, 120), clBlue, &Log);
    Control->Invalidate();
    PumpMessages();
    const TRect Area = Bounds(At({0, 0}).X, At({0, 0}).Y, 320, 240);
    const std::vector<uint32_t> Pixels = Null->Compose(Area);
    WritePng("CompoundControl_host", Pixels, 320, 240);
    // The picture is stored row by row, 320 pixels each, so this is column 20 of row 20, inside
    // the first box only. The next index is column 100 of row 50, where both boxes overlap. The
    // mask drops the alpha byte.
    EXPECT_EQ(Pixels[20 * 320 + 20] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Pixels[50 * 320 + 100] & 0xFFFFFF, 0x0000FFu) << "the later box on top";
}

TEST_F(TCompoundHost, PointsStayWhereTheyAreBeforeTheWindowExists)
{
    // Without a parent the control has no window, so there is no screen position to add and points
    // come back unchanged. The engine already has its bounds at this stage.
    std::unique_ptr<TTestCompound> Loose(TTestCompound::Create(nullptr));
    EXPECT_EQ(Loose->Engine()->Bounds(), Rect(0, 0, 320, 240));
    EXPECT_EQ(Loose->ClientToScreen({5, 7}), TPoint(5, 7));
    EXPECT_EQ(Loose->ScreenToClient({5, 7}), TPoint(5, 7));
    EXPECT_FALSE(Loose->GetFocused());
    EXPECT_EQ(Control->ClientToScreen({5, 7}), At({5, 7}));
}

TEST_F(TCompoundHost, AFocusedInPlaceEditorKeepsTheHostFocused)
{
    auto* Editor = TCustomControl::Create(Control);
    Editor->SetBounds(10, 10, 50, 20);
    Editor->SetParent(Control);
    // Focus moves to a child window, yet both the control and its engine must still count as
    // focused; otherwise opening an editor would look like losing focus.
    Editor->SetFocus();
    PumpMessages();
    EXPECT_TRUE(Control->GetFocused());
    EXPECT_TRUE(Control->Engine()->GetFocused());
}

TEST_F(TCompoundHost, TheWheelAndScrollMessagesReachTheEngine)
{
    Control->SetFocus();
    Null->MouseMove(At({50, 50}));
    // A delta of -120 is one notch of the standard wheel, hence exactly one call.
    Null->Wheel(At({50, 50}), -120);
    PumpMessages();
    EXPECT_EQ(Control->Engine()->Wheels, 1);
    // The result 1 tells the sender that the message was handled. The scroll code travels in
    // WPARAM and reaches the engine unchanged.
    EXPECT_EQ(Control->Perform(WM_VSCROLL, WPARAM(TScrollCode::scPageDown), 0), 1);
    EXPECT_EQ(Control->Engine()->VerticalScrolls, std::vector<TScrollCode>{TScrollCode::scPageDown});
}

TEST_F(TCompoundHost, DisablingTheControlDisablesItsEngine)
{
    Control->SetEnabled(false);
    EXPECT_FALSE(Control->Engine()->Enabled());
    Control->SetEnabled(true);
    EXPECT_TRUE(Control->Engine()->Enabled());
}

TEST_F(TCompoundHost, AutoSizeSizesTheInnerAreaAndKeepsThePadding)
{
    Control->Padding()->SetAll(5);
    Control->SetAutoSize(true);
    // The engine asks for 100 by 50 and the padding adds 5 on each side: 110 by 60. The engine's
    // own area then starts at 5,5 and keeps the size it asked for.
    EXPECT_EQ(Control->Width(), 110);
    EXPECT_EQ(Control->Height(), 60);
    EXPECT_EQ(Control->Engine()->Bounds(), Rect(5, 5, 105, 55));
}

TEST_F(TCompoundHost, TheCursorComesFromTheHitTest)
{
    Control->Engine()->Root()->Add("a", Rect(10, 10, 110, 60), clRed, &Log);
    // The first point is inside the box, which asks for the hand; the second hits only the root.
    EXPECT_EQ(Control->GetCursor({20, 20}), crHandPoint);
    EXPECT_EQ(Control->GetCursor({200, 200}), crDefault);
}

} // namespace
