/*
 * Drives the form base class on a simulated window system, reached through Null, and covers
 * scaling, stored placement, closing keys, stay-on-top, modal loops, form reading and owner
 * windows. The fixture gives the tests two monitors and a named form whose frame has a fixed size,
 * so the expected bounds can be worked out by hand. Small panels placed on the form show what its
 * children receive. Settings that hold for the whole application, such as the target DPI and the
 * dark mode, are put back at the end of the test that changes them.
 */
#include "ZOL.UI.Forms.Base.h"

#include "TestWindows.h"

#include "UI.Application.h"
#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.Timer.h"
#include "ZOL.UI.Controls.Base.h"

#include "RTL.Filer.h"
#include "RTL.Streams.h"

#include <memory>
#include <string_view>

namespace {

// A form whose window has a frame of 16 x 39 around its client area, none without border.
class TFramedForm : public TZOLCustomForm
{
    RTL_CLASS_INLINE(TFramedForm, TZOLCustomForm)
public:
    using TZOLCustomForm::DialogKey;
    using TZOLCustomForm::TZOLCustomForm;

    // Client sizes follow from the window size alone, so 816 x 639 gives 800 x 600 with a border
    // and 816 x 639 without one.
    TRect GetClientRect() override
    {
        if (BorderStyle() == TFormBorderStyle::bsNone) return {0, 0, Width(), Height()};
        return {0, 0, Width() - 16, Height() - 39};
    }
    bool CanCloseByEscape() override { return ClosesByEscape; }

    // Off by default: Escape leaves the form open until a test turns this on.
    bool ClosesByEscape = false;
};

// Counts the scaling batch it is told of.
class TBatchPanel : public TWinControl
{
    RTL_CLASS_INLINE(TBatchPanel, TWinControl)
public:
    using TWinControl::TWinControl;
    // Counts first and then passes the message on, so the inherited handling still sees both
    // notices.
    void WndProc(TMessage& AMessage) override
    {
        if (AMessage.Msg == CM_SCALECHANGING) ++Changing;
        if (AMessage.Msg == CM_SCALECHANGED) ++Changed;
        inherited::WndProc(AMessage);
    }
    Integer Changing = 0;
    Integer Changed = 0;
};

class FormsBase : public TWindowTest
{
protected:
    // The base comes first because Null is used right after it, and the monitors are set before
    // the form is created.
    void SetUp() override
    {
        TWindowTest::SetUp();
        // The second monitor lies to the right of the first and has 144 DPI. Only the first has a
        // work area smaller than its bounds, by 40 pixels at the bottom.
        Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96},
                           {Rect(1920, 0, 3840, 1080), Rect(1920, 0, 3840, 1080), false, 144}});
        Form.reset(TFramedForm::Create(nullptr));
        // The placement tests use this name as the section of the ini file.
        Form->SetName(u"MainWindow");
    }
    void TearDown() override
    {
        // The form goes before the base is torn down, the reverse of the order in SetUp.
        Form.reset();
        TWindowTest::TearDown();
    }

    // Created without an owner, so the fixture alone frees it.
    std::unique_ptr<TFramedForm> Form;
};

TEST_F(FormsBase, ChangeDpiScalesTheClientAreaAndKeepsTheFrame)
{
    Form->SetBounds(10, 20, 816, 639);
    auto* Panel = TBatchPanel::Create(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(4, 4, 100, 50);
    // 40 is refused: the PPI stays as it was and the panel hears of no scaling batch.
    Form->ChangeDpi(40, nullptr);
    EXPECT_EQ(Form->CurrentPPI(), 96);
    EXPECT_EQ(Panel->Changing, 0);
    Form->ChangeDpi(192, nullptr);
    EXPECT_EQ(Form->CurrentPPI(), 192);
    EXPECT_EQ(Form->PixelsPerInch(), 192);
    // From 96 to 192 the client area of 800 x 600 doubles to 1600 x 1200. The frame of 16 x 39 is
    // added unscaled, which makes 1616 x 1239, and the top left corner stays.
    EXPECT_EQ(Form->BoundsRect(), Bounds(10, 20, 1616, 1239));
    EXPECT_EQ(Panel->BoundsRect(), Bounds(8, 8, 200, 100));
    // One rescaling sends a child one pair of notices, and the refused call before it sent none.
    EXPECT_EQ(Panel->Changing, 1);
    EXPECT_EQ(Panel->Changed, 1);
    // A suggested rectangle wins.
    const TRect Suggested = Bounds(30, 40, 500, 400);
    Form->ChangeDpi(96, &Suggested);
    EXPECT_EQ(Form->BoundsRect(), Suggested);
    EXPECT_EQ(Form->CurrentPPI(), 96);
}

TEST_F(FormsBase, AFixedTargetDpiKeepsMonitorChangesFromRescaling)
{
    Form->SetBounds(10, 20, 816, 639);
    // Setting the target rescales every form; a monitor change then does not.
    TZOLApplication::SetTargetDPI(120);
    EXPECT_EQ(Form->CurrentPPI(), 120);
    // The new DPI travels in the first message parameter, without a suggested rectangle.
    Form->Perform(WM_DPICHANGED, 144, 0);
    EXPECT_EQ(Form->CurrentPPI(), 120);
    // Zero lifts the fixed target. The form goes back to the 96 DPI of the first monitor, on which
    // it lies, and the same message as before now rescales it.
    TZOLApplication::SetTargetDPI(0);
    EXPECT_EQ(Form->CurrentPPI(), 96);
    Form->Perform(WM_DPICHANGED, 144, 0);
    EXPECT_EQ(Form->CurrentPPI(), 144);
}

TEST_F(FormsBase, PlacementIsStoredAt96DpiAndRestoredAtTheFormsDpi)
{
    Form->ChangeDpi(144, nullptr);
    const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    TZOLIniFile& Config = *Ini;
    Config.WriteRect(u"MainWindow", u"WindowRect", TRect(100, 100, 500, 400));
    Form->LoadPosition(&Config);
    // The stored 400 x 300 is scaled by 144 / 96 to 600 x 450, while the corner at 100, 100 is
    // taken unscaled.
    EXPECT_EQ(Form->BoundsRect(), Bounds(100, 100, 600, 450));
    EXPECT_EQ(Form->Position(), TPosition::poDesigned);
    Form->SavePosition(&Config);
    // Saving divides the size by 1.5 again, so the right edge is 100 + 600 / 1.5 = 500. A round
    // trip leaves the stored rectangle unchanged.
    EXPECT_EQ(Config.ReadRect(u"MainWindow", u"WindowRect"), TRect(100, 100, 500, 400));
    // The default is true, so a false result proves that the flag was written.
    EXPECT_FALSE(Config.ReadBool(u"MainWindow", u"WindowMaximized", true));

    // A form that is not sizeable keeps its size; a place off every monitor comes onto the nearest.
    Form->SetBorderStyle(TFormBorderStyle::bsDialog);
    Form->SetBounds(0, 0, 300, 200);
    // The rectangle starts at 5000, beyond the right edge of the second monitor at 3840, so the
    // form has to end up between 1920 and 3840.
    Config.WriteRect(u"MainWindow", u"WindowRect", TRect(5000, 100, 5400, 400));
    Form->LoadPosition(&Config);
    EXPECT_EQ(Form->Width(), 300);
    EXPECT_EQ(Form->Height(), 200);
    EXPECT_LE(Form->BoundsRect().Right, 3840);
    EXPECT_GE(Form->Left(), 1920);
}

TEST_F(FormsBase, StoredMaximizedSizeableFormsAreMaximizedAgain)
{
    const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    TZOLIniFile& Config = *Ini;
    Config.WriteBool(u"MainWindow", u"WindowMaximized", true);
    // Only the flag is stored and no rectangle, which is enough to maximize the form.
    Form->LoadPosition(&Config);
    EXPECT_EQ(Form->WindowState(), TWindowState::wsMaximized);
    Form->SavePosition(&Config);
    EXPECT_TRUE(Config.ReadBool(u"MainWindow", u"WindowMaximized", false));
}

TEST_F(FormsBase, EscapeClosesOnlyModelessFormsThatAllowItAndCtrlEnterNeedsAModalForm)
{
    Form->Show();
    // Calls DialogKey directly, without the message queue, and returns whether the form took the
    // key.
    const auto Key = [&](Word AKey) {
        TMessage Message{CM_DIALOGKEY, AKey, 0, 0};
        return Form->DialogKey(Message);
    };
    EXPECT_FALSE(Key(VK_ESCAPE));
    EXPECT_TRUE(Form->Visible());
    // The key message carries no modifiers, so Ctrl has to be held down in the simulated keyboard
    // while Return is tried.
    Null->KeyDown(VK_LCONTROL);
    EXPECT_FALSE(Key(VK_RETURN));
    Null->KeyUp(VK_LCONTROL);
    Form->ClosesByEscape = true;
    // Sent as a message this time: a result of 1 means the key was taken, and the form is hidden
    // as it closes.
    EXPECT_EQ(Form->Perform(CM_DIALOGKEY, VK_ESCAPE, 0), 1);
    EXPECT_FALSE(Form->Visible());
}

} // namespace

namespace {

TEST_F(FormsBase, TheFormsColourFollowsItsStyle)
{
    TZOLStyleForm* Style = Form->Style();
    EXPECT_EQ(Style->ColorContent()->ID(), u"Form.Colors.Background");
    EXPECT_EQ(Style->ColorBorder2()->ID(), u"Form.Colors.BorderInactive");
    EXPECT_EQ(Style->Glyphs()->ID(), u"Form.Textures.Glyphs");
    EXPECT_EQ(Form->Color(), Style->ColorContent()->GetAsColor());
    // The resource value is ordered alpha, red, green, blue, while TColor holds blue in its
    // highest byte, so 0xFF102030 becomes 0x302010. The form follows the change without a further
    // call.
    Style->ColorContent()->SetValue(TAlphaColor(0xFF102030));
    EXPECT_EQ(Form->Color(), TColor(0x302010));
}

} // namespace

namespace {

// Reads the style of the window itself rather than a property of the form, so it shows what the
// window was really given.
bool IsTopMost(TWinControl* AForm)
{
    return (GetWindowLongPtr(AForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

TEST_F(FormsBase, StayOnTopFormsLeaveTheTopWhileAModalFormRuns)
{
    Form->SetBounds(10, 10, 300, 200);
    Form->Show();
    EXPECT_FALSE(IsTopMost(Form.get()));
    Form->SetStayOnTop(true);
    EXPECT_TRUE(IsTopMost(Form.get()));
    // A form owned by it stays on top too.
    const std::unique_ptr<TFramedForm> Owned(TFramedForm::Create(nullptr));
    // Owned never has SetStayOnTop called on it; it takes the state from its popup parent.
    Owned->SetPopupParent(Form.get());
    Owned->Show();
    EXPECT_TRUE(Owned->IsStayOnTop());
    EXPECT_TRUE(IsTopMost(Owned.get()));
    // Stands in for a modal loop. Both forms leave the top, and ModalFinished has to follow to
    // bring them back.
    Application()->ModalStarted();
    EXPECT_FALSE(IsTopMost(Form.get()));
    EXPECT_FALSE(IsTopMost(Owned.get()));
    Application()->ModalFinished();
    EXPECT_TRUE(IsTopMost(Form.get()));
    Form->SetStayOnTop(false);
    EXPECT_FALSE(IsTopMost(Form.get()));
}

} // namespace

namespace {

TEST_F(FormsBase, ShowModesAndTheTaskbarButton)
{
    Form->SetBounds(10, 10, 300, 200);
    // Mode 2 shows the form without activating it, mode 1 further down activates it as well.
    Form->ShowAndActivate(2);
    EXPECT_TRUE(IsWindowVisible(Form->Handle()));
    EXPECT_NE(GetActiveWindow(), Form->Handle());
    // Staying inactive comes from the way the form is shown; no lasting style is left that would
    // keep it from being activated later.
    EXPECT_EQ(GetWindowLongPtr(Form->Handle(), GWL_EXSTYLE) & WS_EX_NOACTIVATE, 0);
    Form->ShowAndActivate(1);
    EXPECT_EQ(GetActiveWindow(), Form->Handle());

    EXPECT_EQ(GetWindowLongPtr(Form->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    Form->SetShowInTaskBar(TShowInTaskbar::stAlways);
    EXPECT_NE(GetWindowLongPtr(Form->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    Form->SetShowInTaskBar(TShowInTaskbar::stNever);
    EXPECT_EQ(GetWindowLongPtr(Form->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
}

} // namespace

namespace {

TEST_F(FormsBase, ThePaddingIsKeptFreeAtTheFormsDpi)
{
    // Less the frame this leaves a client area of 200 x 200.
    Form->SetBounds(0, 0, 216, 239);
    auto* Child = TBatchPanel::Create(Form.get());
    Child->SetParent(Form.get());
    Child->SetAlign(TAlign::alClient);
    EXPECT_EQ(Child->BoundsRect(), TRect(0, 0, 200, 200));
    Form->Padding()->SetAll(10);
    EXPECT_EQ(Child->BoundsRect(), TRect(10, 10, 190, 190));
    Form->ChangeDpi(144, nullptr);
    // At 1.5 times the client area is 300 x 300 and the padding of 10 becomes 15, so the child
    // spans 15 to 285.
    EXPECT_EQ(Child->BoundsRect(), TRect(15, 15, 285, 285));
}

} // namespace

namespace {

// Ends a modal loop that the keys did not end, so that a failing test does not hang.
class TWatchdog : public TObject
{
    RTL_CLASS_INLINE(TWatchdog, TObject)
public:
    // The timer has no owner, so the destructor has to delete it.
    explicit TWatchdog(TCustomForm* AForm) : FForm(AForm), FTimer(TTimer::Create(nullptr))
    {
        // Five seconds in milliseconds, far longer than the queued keys need.
        FTimer->SetInterval(5000);
        FTimer->SetOnTimer(TNotifyEvent(this, &TWatchdog::Fire));
    }
    ~TWatchdog() override { delete FTimer; }

private:
    // Setting a modal result ends the loop. mrAbort is neither of the results the test expects, so
    // a timeout shows up as a failure.
    void Fire(TObject*) { FForm->SetModalResult(mrAbort); }

    // Not owned, and it has to outlive the watchdog, whose timer may still reach it.
    TCustomForm* FForm;
    TTimer* FTimer;
};

TEST_F(FormsBase, CtrlEnterAndEscapeEndAModalForm)
{
    Form->SetBounds(10, 10, 300, 200);
    const std::unique_ptr<TWatchdog> Watchdog(TWatchdog::Create(Form.get()));
    // Typed into another form before the modal one shows: they reach it from inside its loop.
    const std::unique_ptr<TFramedForm> Other(TFramedForm::Create(nullptr));
    Other->Show();
    const auto Press = [&](Word AKey) {
        Null->KeyDown(AKey);
        Null->KeyUp(AKey);
    };
    // Ctrl+Shift+Enter does nothing; Escape cancels.
    Null->KeyDown(VK_LCONTROL);
    Null->KeyDown(VK_LSHIFT);
    Press(VK_RETURN);
    Null->KeyUp(VK_LSHIFT);
    Null->KeyUp(VK_LCONTROL);
    Press(VK_ESCAPE);
    // Had Ctrl+Shift+Enter ended the loop, the result would not be mrCancel.
    EXPECT_EQ(Form->ShowModal(), mrCancel);
    EXPECT_FALSE(Form->Visible());
    Null->KeyDown(VK_LCONTROL);
    Press(VK_RETURN);
    Null->KeyUp(VK_LCONTROL);
    // The same form runs a second time, and the earlier mrCancel does not carry over.
    EXPECT_EQ(Form->ShowModal(), mrOk);
}

TEST_F(FormsBase, TheTitleBarFollowsTheDarkMode)
{
    // Looks up the theme property on the simulated native window and gives "none" where it is not
    // set.
    const auto Variant = [&](TZOLCustomForm* AForm) {
        const auto& Properties = Null->NativeOf(AForm->Handle())->Properties;
        const auto It = Properties.find("_GTK_THEME_VARIANT");
        return It == Properties.end() ? std::string("none") : It->second;
    };
    Form->Show();
    EXPECT_EQ(Variant(Form.get()), "none");
    // A window already shown is updated at once, and a form created later starts out dark.
    TZOLApplication::SetDarkMode(TZOLBoolean::True);
    EXPECT_EQ(Variant(Form.get()), "dark");
    const std::unique_ptr<TFramedForm> Later(TFramedForm::Create(nullptr));
    Later->Show();
    EXPECT_EQ(Variant(Later.get()), "dark");
    TZOLApplication::SetDarkMode(TZOLBoolean::False);
    EXPECT_EQ(Variant(Form.get()), "none");
    // Back to the default, since the mode belongs to the application and would reach the tests
    // that follow.
    TZOLApplication::SetDarkMode(TZOLBoolean::Default);
}

// Turns the text form of a resource into the binary one and reads it into the existing AForm, so
// no second form is created.
void ReadForm(TComponent* AForm, std::string_view AText)
{
    TBytesStream Text(TBytes(AText.begin(), AText.end()));
    TBytesStream Binary;
    ObjectTextToBinary(&Text, &Binary);
    // Writing left the position at the end, where nothing would be read.
    Binary.SetPosition(0);
    (void)Binary.ReadComponent(AForm);
}

TEST_F(FormsBase, TheClientSizeReadWaitsForTheRestOfTheFormAndThePpiIsTakenAsRead)
{
    // Read at once, the client size would count the frame that bsNone then takes away.
    ReadForm(Form.get(), "object MainWindow: TFramedForm\n"
                         "  ClientWidth = 300\n"
                         "  ClientHeight = 200\n"
                         "  BorderStyle = bsNone\n"
                         "  PixelsPerInch = 144\n"
                         "end\n");
    // Counted with the frame, the window would have become 316 x 239.
    EXPECT_EQ(Form->Width(), 300);
    EXPECT_EQ(Form->Height(), 200);
    EXPECT_EQ(Form->CurrentPPI(), 144);
    // Outside reading the size applies at once and the PPI follows rescaling alone.
    Form->SetBorderStyle(TFormBorderStyle::bsSizeable);
    Form->SetClientWidth(400);
    // The border is back, so its 16 pixels are added to the client width of 400.
    EXPECT_EQ(Form->Width(), 416);
    // Once reading is over this setter no longer touches the PPI in use, which stays at the 144
    // that was read.
    Form->SetPixelsPerInch(96);
    EXPECT_EQ(Form->CurrentPPI(), 144);
}

// Its form resource is compiled into the tests (tests/resources/RCDATA).
class TResourcedForm : public TZOLCustomForm
{
    RTL_CLASS_INLINE(TResourcedForm, TZOLCustomForm)
public:
    using TZOLCustomForm::TZOLCustomForm;
};

TEST_F(FormsBase, CreateReadsTheFormResourceAndCreateNewDoesNot)
{
    const std::unique_ptr<TResourcedForm> Read(TResourcedForm::Create(nullptr));
    EXPECT_EQ(Read->Caption(), u"From the resource");
    EXPECT_TRUE(Read->DoubleBuffered());
    // The second argument selects the constructor that skips the resource, so the caption stays
    // empty.
    const std::unique_ptr<TResourcedForm> Built(TResourcedForm::Create(nullptr, 0));
    EXPECT_EQ(Built->Caption(), u"");
    EXPECT_EQ(Built->PopupMode(), TPopupMode::pmAuto);
}

TEST_F(FormsBase, ADialogBelongsToTheFormOfItsOwnerWindow)
{
    auto* Panel = TBatchPanel::Create(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(0, 0, 50, 50);
    Form->Show();
    // Given only the handle of the panel, the dialog finds the form that holds it. That form owns
    // the dialog and frees it, hence the plain pointer.
    TFramedForm* Dialog = TFramedForm::Create(Panel->Handle(), true);
    EXPECT_EQ(Dialog->Owner(), Form.get());
    EXPECT_EQ(Dialog->PopupParent(), Form.get());
    Dialog->Show();
    EXPECT_EQ(GetWindow(Dialog->Handle(), GW_OWNER), Form->Handle());
    // Without a library control behind the window it belongs to the application.
    const std::unique_ptr<TFramedForm> Lone(TFramedForm::Create(static_cast<HWND>(nullptr), true));
    EXPECT_EQ(Lone->Owner(), Application());
    EXPECT_EQ(Lone->PopupMode(), TPopupMode::pmNone);
}

TEST_F(FormsBase, TheFormsControlsResolveAgainstTheRootCollection)
{
    // The form is asked exactly as the root collection is, and both have to give the same result.
    EXPECT_EQ(Form->GetResource(u"Form.Colors.Background", ClassOf<TZOLResourceColor>(), nullptr),
              TZOLRootResourceCollection::GetResource(u"Form.Colors.Background", ClassOf<TZOLResourceColor>(),
                                                      nullptr));
}

} // namespace
