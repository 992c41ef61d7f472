/*
 * Drives controls on a real form with simulated mouse and keyboard input and checks what reaches
 * the control's events and its engine, and in which order. Event handlers and engine write to one
 * shared list, so the order between the two can be compared as a whole; messages must be pumped
 * before the list is read. Other cases check deferred refreshes during scaling, margins at a
 * higher DPI, and the painting behind a transparent control by reading back a pixel. The last two
 * tests need no form: they check localization through an interface and the conversion of wheel
 * messages.
 */
#include "ZOL.UI.Controls.Base.h"

#include "TestWindows.h"

#include "UI.Forms.h"
#include "UI.Timers.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Shared by the engine and the control's handlers, so one comparison covers the order between
// them. SetUp empties it, and tests empty it again between steps.
std::vector<std::string> Trace;

// An engine that writes what it hears to the trace.
class TTraceSubClass : public TZOLControlSubClass
{
    RTL_CLASS(TTraceSubClass, TZOLControlSubClass)
public:
    explicit TTraceSubClass(IZOLControl* AOwner) : TZOLControlSubClass(AOwner) {}
    // Starts at a point that no test moves to, so a later (10, 10) or (-1, -1) must have come from
    // a real call.
    TPoint LastMove{-100, -100};

    void MouseDown(TMouseButton, TShiftState, TPoint) override { Trace.push_back("engine down"); }
    void MouseMove(TShiftState, TPoint P) override { LastMove = P; }
    void MouseUp(TMouseButton, TShiftState, TPoint) override { Trace.push_back("engine up"); }
    void KeyDown(Word&, TShiftState) override { Trace.push_back("engine key"); }
    void KeyChar(Char&) override { Trace.push_back("engine char"); }
    void Dispatch(TMessage& Message) override
    {
        // Other messages pass unrecorded; otherwise they would turn up between the expected trace
        // entries.
        if (Message.Msg == CM_CANCELMODE) Trace.push_back("engine cancel");
    }
};

// A control with one engine that traces its events and counts its resource refreshes.
class TTraceControl : public TZOLCustomControl
{
    RTL_CLASS(TTraceControl, TZOLCustomControl)
public:
    explicit TTraceControl(TComponent* AOwner) : TZOLCustomControl(AOwner)
    {
        // Runs in the constructor body, after the nullptr initializer of Engine, so the pointer
        // set here stays. The tests read LastMove through it.
        RegisterSubClass(Engine, TTraceSubClass::Create(this));
        OnMouseDown = TMouseEvent(this, &TTraceControl::Down);
        OnMouseUp = TMouseEvent(this, &TTraceControl::Up);
        OnClick = TNotifyEvent(this, &TTraceControl::Clicked);
        OnKeyDown = TKeyEvent(this, &TTraceControl::Key);
    }
    TTraceSubClass* Engine = nullptr;
    Integer Refreshes = 0;
    // Starts as true so that a false value proves that SetTargetDPI ran and saw auto-sizing
    // switched off.
    bool AutoSizeInside = true;

    using TZOLCustomControl::ResourceChanged;

protected:
    void ResourceChanged() override
    {
        // Calls that arrive while a scale change is still open are dropped, so the counter shows
        // just the refreshes that take effect.
        if (IsScaleChanging()) return;
        ++Refreshes;
        TZOLCustomControl::ResourceChanged();
    }
    // Samples AutoSize in the middle of scaling, a moment the test cannot reach from outside.
    void SetTargetDPI(Integer) override { AutoSizeInside = AutoSize(); }

private:
    void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) { Trace.push_back("OnMouseDown"); }
    void Up(TObject*, TMouseButton, TShiftState, Integer, Integer) { Trace.push_back("OnMouseUp"); }
    void Clicked(TObject*) { Trace.push_back("OnClick"); }
    void Key(TObject*, Word&, TShiftState) { Trace.push_back("OnKeyDown"); }
};

// Paints nothing of its own: what shows is what lies beneath.
class TSeeThrough : public TZOLCustomControl
{
    RTL_CLASS(TSeeThrough, TZOLCustomControl)
public:
    using TZOLCustomControl::TZOLCustomControl;

protected:
    void Paint() override {}
};

// Fills itself with its colour and counts the paints it makes for others.
class TCopyCounter : public TZOLCustomControl
{
    RTL_CLASS(TCopyCounter, TZOLCustomControl)
public:
    using TZOLCustomControl::TZOLCustomControl;
    Integer Copies = 0;

protected:
    void Paint() override
    {
        // csPaintCopy marks a paint made on behalf of another control, such as a transparent child
        // asking for its background. Ordinary paints leave the counter alone.
        if (ControlState().Contains(TControlStateItem::csPaintCopy)) ++Copies;
        TZOLCustomControl::Paint();
    }
};

class TPlainGraphic : public TZOLGraphicControl
{
    RTL_CLASS(TPlainGraphic, TZOLGraphicControl)
public:
    using TZOLGraphicControl::TZOLGraphicControl;
};

} // namespace

RTL_DEFINE_CLASS(TTraceSubClass);
RTL_DEFINE_CLASS(TTraceControl);
RTL_DEFINE_CLASS(TPlainGraphic);
RTL_DEFINE_CLASS(TSeeThrough);
RTL_DEFINE_CLASS(TCopyCounter);

namespace {

// Shows a form with one tracing control of 100 by 50 pixels at (20, 30). The form owns the
// control, so the tests hold a plain pointer that is valid until TearDown resets the form.
class ControlBase : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Trace.clear();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Control = TTraceControl::Create(Form.get());
        Control->SetBounds(20, 30, 100, 50);
        Control->SetParent(Form.get());
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        // Handles messages still queued after the form is gone, before the base class takes down
        // its part.
        PumpMessages();
        TWindowTest::TearDown();
    }
    // The simulated mouse works in screen coordinates, while the tests think in client coordinates
    // of a control.
    TPoint At(TControl* C, TPoint P) { return C->ClientToScreen(P); }

    std::unique_ptr<TForm> Form;
    TTraceControl* Control = nullptr;
};

TEST_F(ControlBase, ControlsWithoutASizeGetTheirDefaultSize)
{
    std::unique_ptr<TTraceControl> Windowed(TTraceControl::Create(nullptr));
    // No bounds were set, so these sizes come from the constructors: 200 by 150 with a window, 200
    // by 30 without.
    EXPECT_EQ(Windowed->BoundsRect(), Rect(0, 0, 200, 150));
    std::unique_ptr<TPlainGraphic> Graphic(TPlainGraphic::Create(nullptr));
    EXPECT_EQ(Graphic->BoundsRect(), Rect(0, 0, 200, 30));
    EXPECT_EQ(Control->BoundsRect(), Rect(20, 30, 120, 80)) << "given sizes stay";
    // Negative orders are raised to 0 in both the windowed and the graphic base class.
    Control->SetAlignOrder(-5);
    EXPECT_EQ(Control->AlignOrder(), 0);
    Graphic->SetAlignOrder(-1);
    EXPECT_EQ(Graphic->AlignOrder(), 0);
}

TEST_F(ControlBase, EnginesSeeInputInTheContractsOrder)
{
    Null->MouseMove(At(Control, {10, 10}));
    PumpMessages();
    ASSERT_TRUE(Control->MouseInControl());
    EXPECT_EQ(Control->Engine->LastMove, TPoint(10, 10));

    Null->Click(TMouseButton::mbLeft, At(Control, {10, 10}));
    PumpMessages();
    // On the press the control's event comes before the engine. On the release the engine comes
    // first, then OnClick, and OnMouseUp is last.
    EXPECT_EQ(Trace,
              (std::vector<std::string>{"OnMouseDown", "engine down", "engine up", "OnClick", "OnMouseUp"}));
    Trace.clear();

    // The release hands the capture back without cancelling anything; a stolen capture cancels.
    Null->MouseDown(TMouseButton::mbLeft, At(Control, {10, 10}));
    PumpMessages();
    ASSERT_TRUE(Control->MouseCapture());
    Trace.clear();
    // Takes the capture away while the button is still down, which the control must treat as a
    // cancel and not as a release.
    SetCapture(Form->Handle());
    PumpMessages();
    EXPECT_EQ(Trace, (std::vector<std::string>{"engine cancel"}));
    // The form holds the capture now, so this release just lifts the button for the steps that
    // follow.
    Null->MouseUp(TMouseButton::mbLeft, At(Control, {10, 10}));
    PumpMessages();
    ReleaseCapture();

    Control->SetFocus();
    Trace.clear();
    // VK_F1 + 1 is F2, a key that produces no character, so no "engine char" entry is expected.
    // The key release is not traced either.
    Null->KeyDown(VK_F1 + 1);
    Null->KeyUp(VK_F1 + 1);
    PumpMessages();
    EXPECT_EQ(Trace, (std::vector<std::string>{"OnKeyDown", "engine key"}));
}

TEST_F(ControlBase, LeavingIsNoticedWithinFiftyMilliseconds)
{
    Null->MouseMove(At(Control, {10, 10}));
    PumpMessages();
    ASSERT_TRUE(Control->MouseInControl());
    // Out onto the form: the control hears no more mouse messages.
    Null->MouseMove(At(Form.get(), {300, 250}));
    PumpMessages();
    Wait(49);
    EXPECT_TRUE(Control->MouseInControl());
    // The 50th millisecond ends the hover state. The engine then gets a move to (-1, -1), a point
    // outside the client area.
    Wait(1);
    EXPECT_FALSE(Control->MouseInControl());
    EXPECT_EQ(Control->Engine->LastMove, TPoint(-1, -1));
}

TEST_F(ControlBase, NestedScaleBracketsRefreshOnce)
{
    Control->SetAutoSize(true);
    Control->Refreshes = 0;
    // Opens an outer bracket, and ScaleForPPI adds its own inside it. The end of the inner one
    // must not refresh yet; the count goes from 0 to 1 when CM_SCALECHANGED closes the outer one.
    Control->Perform(CM_SCALECHANGING);
    Control->ScaleForPPI(144);
    EXPECT_FALSE(Control->AutoSizeInside);
    EXPECT_FALSE(Control->AutoSize());
    EXPECT_EQ(Control->Refreshes, 0);
    Control->Perform(CM_SCALECHANGED);
    EXPECT_EQ(Control->Refreshes, 1);
    EXPECT_TRUE(Control->AutoSize());
    EXPECT_EQ(Control->CurrentPPI(), 144);
}

TEST_F(ControlBase, MarginsFollowTheDpi)
{
    // The control's own margins hide those of TControl. Setting them writes through to the
    // inherited ones and turns AlignWithMargins on; setting all sides to 0 turns it off again.
    Control->Margins()->SetAll(3);
    EXPECT_EQ(Control->TControl::Margins()->Left(), 3);
    EXPECT_TRUE(Control->AlignWithMargins());
    Control->ScaleForPPI(144);
    // 3 * 144 / 96 is 4.5, which is cut to 4.
    EXPECT_EQ(Control->TControl::Margins()->Left(), 4);
    EXPECT_EQ(Control->TControl::Margins()->Bottom(), 4);
    Control->Margins()->SetAll(0);
    EXPECT_FALSE(Control->AlignWithMargins());
}

TEST_F(ControlBase, ATransparentControlShowsItsParentNotItsSiblings)
{
    auto* Panel = TCopyCounter::Create(Form.get());
    Panel->SetBounds(150, 80, 200, 150);
    Panel->SetColor(clLime);
    Panel->SetParent(Form.get());
    auto* Sibling = TCopyCounter::Create(Form.get());
    Sibling->SetBounds(50, 20, 60, 60);
    Sibling->SetColor(clBlue);
    Sibling->SetParent(Panel);
    auto* Glass = TSeeThrough::Create(Form.get());
    // Covers the sibling exactly and joins the panel after it. If siblings were painted into the
    // background, the pixel read below would be blue.
    Glass->SetBounds(50, 20, 60, 60);
    Glass->SetTransparent(true);
    Glass->SetParent(Panel);
    EXPECT_FALSE(Glass->ControlStyle().Contains(TControlStyleItem::csOpaque));
    Form->Repaint();
    PumpMessages();
    EXPECT_GE(Panel->Copies, 1);
    EXPECT_EQ(Sibling->Copies, 0);
    const TPoint Middle = At(Glass, {30, 30});
    // The mask drops the top byte. Pure green has the same value in RGB and BGR order, so the byte
    // order does not matter here.
    EXPECT_EQ(Null->Compose(Bounds(Middle.X, Middle.Y, 1, 1))[0] & 0xFFFFFF, 0x00FF00u);

    Glass->SetTransparent(false);
    // An opaque control needs no background from its parent, so after the reset the count must
    // stay at 0.
    Panel->Copies = 0;
    Form->Repaint();
    PumpMessages();
    EXPECT_EQ(Panel->Copies, 0);
}

// A control localizes itself when a language is applied to it: it hears its section, and what it owns
// is left to it.
class TLocalizingControl : public TZOLCustomControl
{
    RTL_CLASS(TLocalizingControl, TZOLCustomControl)
public:
    explicit TLocalizingControl(TComponent* AOwner) : TZOLCustomControl(AOwner) {}
    std::vector<UnicodeString> Sections;

protected:
    void Localize(const UnicodeString& ASection) override { Sections.push_back(ASection); }
};

RTL_DEFINE_CLASS(TLocalizingControl);

TEST(ControlLocalization, TheLanguageReachesTheControlsOwnLocalize)
{
    std::unique_ptr<TLocalizingControl> Control(TLocalizingControl::Create(nullptr));
    // Declared after the control, so the interface pointer is released before the control is
    // deleted.
    TInterfacePtr<IZOLLocalizableComponent> Localizable =
        zoGetInterface<IZOLLocalizableComponent>(Control.get());
    ASSERT_TRUE(Localizable);
    Localizable->Localize(u"Main", u"Control");
    // Just the first argument arrives as the section; "Control" does not show up in the list.
    EXPECT_EQ(Control->Sections, (std::vector<UnicodeString>{u"Main"}));
}

TEST(MouseWheel, DirectionsLinesAndTheHorizontalWheel)
{
    using enum TShiftStateItem;
    // A delta of 0 counts as up, so just negative values mean down.
    EXPECT_EQ(TZOLMouseWheel::GetDirection(0), TZOLMouseWheelDirection::mwdUp);
    EXPECT_EQ(TZOLMouseWheel::GetDirection(-120), TZOLMouseWheelDirection::mwdDown);
    EXPECT_EQ(TZOLMouseWheel::GetScrollLines({}), 1);
    // Each modifier tried here doubles the lines: 1 without any, 2 with Alt, 4 with Ctrl and Alt.
    EXPECT_EQ(TZOLMouseWheel::GetScrollLines({ssAlt}), 2);
    EXPECT_EQ(TZOLMouseWheel::GetScrollLines({ssCtrl, ssAlt}), 4);

    // A tilt to the right by 120 becomes a vertical turn by -120 with Shift added to the key
    // flags. The button flag and the position in LParam are kept.
    TMessage Message{WM_MOUSEHWHEEL, MAKEWPARAM(MK_LBUTTON, 120), MAKELPARAM(5, 6), 0};
    TZOLMouseWheel::HWheelToWheel(Message);
    EXPECT_EQ(Message.Msg, UINT(WM_MOUSEWHEEL));
    EXPECT_EQ(LOWORD(Message.WParam), MK_LBUTTON | MK_SHIFT);
    // HIWORD is unsigned and would give 65416, so the cast restores the sign.
    EXPECT_EQ(int16_t(HIWORD(Message.WParam)), -120);
    EXPECT_EQ(Message.LParam, MAKELPARAM(5, 6));
}

} // namespace
