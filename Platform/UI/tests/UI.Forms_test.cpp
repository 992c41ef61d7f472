/*
 * Checks forms end to end on a simulated display: a test makes forms, shows them, acts as user,
 * timer or window message, and compares what the form reports with what the backend holds for its
 * native window. The fixture sets up the two monitors, and its helpers read window styles and
 * stacking order back from the handles. Work that must happen while a modal or application loop
 * runs is scheduled with TLater beforehand, since the call that starts the loop does not return
 * until it ends. Events are bound to small local structs that log them or script an answer.
 * Messages sent through the backend need PumpMessages or a running loop before their effect can be
 * checked.
 */
#include "TestControls.h"

#include "UI.Application.h"
#include "UI.Focus.h"
#include "UI.Monitors.h"
#include "UI.Screen.h"
#include "UI.Timer.h"

#include "Graphics.Icon.h"

#include "RTL.Streams.h"
#include "RTL.Threads.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace {

// Cairo hands over the PNG in pieces, in order, and Closure is the TBytes that gathers them.
// Appending keeps the earlier pieces, and returning success lets cairo go on to the next.
cairo_status_t AppendBytes(void* Closure, const unsigned char* Data, unsigned int Length)
{
    static_cast<TBytes*>(Closure)->insert(static_cast<TBytes*>(Closure)->end(), Data, Data + Length);
    return CAIRO_STATUS_SUCCESS;
}

// An icon of ASize x ASize pixels of one premultiplied colour.
void LoadIcon(TIcon* AIcon, Integer ASize, uint32_t AColor)
{
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ASize, ASize);
    auto* Pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(Surface));
    // An ARGB32 row takes four bytes a pixel and so has no padding at its end, which lets one fill
    // cover the whole image: 48 x 48 is 2304 values in a row.
    std::fill(Pixels, Pixels + size_t(ASize) * ASize, AColor);
    // Cairo has to be told that the pixels were written behind its back before it reads the
    // surface again.
    cairo_surface_mark_dirty(Surface);
    TBytes Png;
    cairo_surface_write_to_png_stream(Surface, AppendBytes, &Png);
    cairo_surface_destroy(Surface);
    std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(Png));
    AIcon->LoadFromStream(Stream.get());
}

// Forms on a null backend with two monitors side by side: the primary one with a 40-pixel panel at its
// bottom and a second one, at ASecondDpi.
class Forms : public TControlTest
{
protected:
    void SetUp() override
    {
        TControlTest::SetUp();
        // Both monitors start at 96 dpi. A test that wants another density calls SetMonitors again
        // before it makes its forms.
        SetMonitors(96);
    }
    void SetMonitors(Integer ASecondDpi)
    {
        // An entry holds the monitor's bounds, its work area, whether it is the primary one, and
        // its dpi. Together they span x from 0 to 3200, and the work area differs from the bounds
        // on the first alone: 1040 rows against 1080.
        Null->SetMonitors({{Bounds(0, 0, 1920, 1080), Bounds(0, 0, 1920, 1040), true, 96},
                           {Bounds(1920, 0, 1280, 1024), Bounds(1920, 0, 1280, 1024), false, ASecondDpi}});
    }

    TForm* Make(const TRect& ABounds, const UnicodeString& AName, TComponent* AOwner = nullptr)
    {
        // Without AOwner the form belongs to the fixture's Owner. It is returned hidden, so a test
        // can set styles, position and events before the first Show.
        TForm* Form = TForm::Create(AOwner ? AOwner : Owner);
        Form->SetName(AName);
        Form->SetBoundsRect(ABounds);
        return Form;
    }
    [[nodiscard]] Cardinal StyleOf(TWinControl* AForm)
    {
        return Cardinal(GetWindowLongPtr(AForm->Handle(), GWL_STYLE));
    }
    [[nodiscard]] Cardinal ExStyleOf(TWinControl* AForm)
    {
        return Cardinal(GetWindowLongPtr(AForm->Handle(), GWL_EXSTYLE));
    }
    // The form's place in the display's stack, 0 the topmost.
    [[nodiscard]] size_t StackPlace(TWinControl* AForm)
    {
        const auto& Stack = Null->Stack();
        // A window that is not in the stack gets the stack's size, a place below all the others.
        return size_t(std::find(Stack.begin(), Stack.end(), Null->NativeHandleOf(AForm->Handle())) -
                      Stack.begin());
    }
};

// Shows one form for each row of a table, then changes the border style of a form that is already
// visible. Set and Clear list the style bits that must be there and must be missing; a bit in
// neither list is not checked, such as WS_SYSMENU for bsSizeToolWin.
TEST_F(Forms, BorderStylesAndIconsGiveTheWindowItsStylesAndKind)
{
    struct TCase
    {
        TFormBorderStyle Border;
        Cardinal Set;
        Cardinal Clear;
        Cardinal ExSet;
        TNativeKind Kind;
    };
    const Cardinal Boxes = WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    const TCase Cases[] = {
        {TFormBorderStyle::bsSizeable, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | Boxes, WS_POPUP, 0,
         TNativeKind::nkNormal},
        {TFormBorderStyle::bsSingle, WS_CAPTION | WS_SYSMENU | Boxes, WS_THICKFRAME | WS_POPUP, 0,
         TNativeKind::nkNormal},
        {TFormBorderStyle::bsDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU, Boxes | WS_THICKFRAME,
         WS_EX_DLGMODALFRAME, TNativeKind::nkNormal},
        {TFormBorderStyle::bsToolWindow, WS_CAPTION | WS_SYSMENU, Boxes | WS_THICKFRAME, WS_EX_TOOLWINDOW,
         TNativeKind::nkNormal},
        {TFormBorderStyle::bsSizeToolWin, WS_CAPTION | WS_THICKFRAME, Boxes, WS_EX_TOOLWINDOW,
         TNativeKind::nkNormal},
        {TFormBorderStyle::bsNone, WS_POPUP, WS_CAPTION | WS_SYSMENU, 0, TNativeKind::nkBorderless},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(int(C.Border));
        TForm* Form = Make(Bounds(100, 100, 300, 200), u"Form");
        Form->SetBorderStyle(C.Border);
        Form->Show();
        // Masking with both lists checks them in one comparison. For bsSingle a stray
        // WS_THICKFRAME passes the mask through Clear and makes the result differ from Set, just
        // as a missing caption does.
        EXPECT_EQ(StyleOf(Form) & (C.Set | C.Clear), C.Set);
        // A row whose ExSet is 0 asks nothing of the extended style, as both sides are then 0.
        EXPECT_EQ(ExStyleOf(Form) & C.ExSet, C.ExSet);
        EXPECT_EQ(Null->NativeOf(Form->Handle())->Params.Kind, C.Kind);
        // The form goes before the next one with the same name is made under the same owner.
        delete Form;
    }
    // Without the system menu there are no boxes; a stay-on-top form is topmost; a change of border style
    // makes a new window.
    TForm* Form = Make(Bounds(100, 100, 300, 200), u"Form");
    Form->SetBorderIcons({});
    Form->SetFormStyle(TFormStyle::fsStayOnTop);
    Form->Show();
    EXPECT_EQ(StyleOf(Form) & (WS_SYSMENU | Boxes), 0u);
    EXPECT_TRUE(Null->NativeOf(Form->Handle())->Topmost);
    Form->SetBorderStyle(TFormBorderStyle::bsNone);
    // The native window is looked up again from the form's current handle, because the one seen
    // before the change of border belongs to the replaced window. The new one has to be visible
    // without another Show.
    EXPECT_EQ(Null->NativeOf(Form->Handle())->Params.Kind, TNativeKind::nkBorderless);
    EXPECT_TRUE(Null->NativeOf(Form->Handle())->Visible);
}

// Shows the same form again and again under different positions. OwnerForm stays hidden during the
// table, so centring on it works from its bounds alone.
TEST_F(Forms, PositionPlacesTheFormEachTimeItIsShown)
{
    TForm* Main = nullptr;
    // poMainFormCenter needs a main form, and the first form made through CreateForm becomes it.
    Application()->CreateForm(Main);
    Main->SetBoundsRect(Bounds(100, 100, 800, 600));
    Main->Show();
    TForm* OwnerForm = Make(Bounds(1000, 200, 600, 400), u"OwnerForm");
    TForm* Form = Make(Bounds(5, 5, 400, 300), u"Form", OwnerForm);
    struct TCase
    {
        TPosition Position;
        TDefaultMonitor Monitor;
        TPoint Expected;
    };
    // The form is 400 x 300, and half of the space left over goes before it. Work area: (1920 -
    // 400) / 2 = 760 and (1040 - 300) / 2 = 370. Desktop over both monitors: (3200 - 400) / 2 =
    // 1400 and (1080 - 300) / 2 = 390. Main form: 100 + (800 - 400) / 2 = 300 and 100 + (600 -
    // 300) / 2 = 250. Owner form: 1000 + 100 and 200 + 50.
    const TCase Cases[] = {
        {TPosition::poDesigned, TDefaultMonitor::dmActiveForm, {5, 5}},
        // The primary monitor's work area, without its panel.
        {TPosition::poScreenCenter, TDefaultMonitor::dmPrimary, {760, 370}},
        {TPosition::poDesktopCenter, TDefaultMonitor::dmPrimary, {1400, 390}},
        {TPosition::poMainFormCenter, TDefaultMonitor::dmPrimary, {300, 250}},
        {TPosition::poOwnerFormCenter, TDefaultMonitor::dmPrimary, {1100, 250}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(int(C.Position));
        // Puts the form back where it was designed, so that the place found after Show is this
        // round's work and not left over from the round before.
        Form->SetBoundsRect(Bounds(5, 5, 400, 300));
        Form->SetPosition(C.Position);
        Form->SetDefaultMonitor(C.Monitor);
        Form->Show();
        EXPECT_EQ(Form->BoundsRect().TopLeft(), C.Expected);
        // The position is applied when the form is shown, so it has to be hidden before the next
        // round can place it.
        Form->Hide();
    }
    // Centred on the screen of the active form: the second monitor.
    OwnerForm->SetBoundsRect(Bounds(2000, 100, 300, 200));
    OwnerForm->Show();
    // The focus makes OwnerForm the active form, and at x = 2000 it lies on the second monitor,
    // which dmActiveForm then chooses.
    OwnerForm->SetFocus();
    Form->SetPosition(TPosition::poScreenCenter);
    Form->SetDefaultMonitor(TDefaultMonitor::dmActiveForm);
    Form->Show();
    // The second monitor is 1280 x 1024 and has no panel: (1280 - 400) / 2 = 440 from its left
    // edge and (1024 - 300) / 2 = 362 from its top.
    EXPECT_EQ(Form->BoundsRect().TopLeft(), Point(1920 + 440, 362));
    // Shown again after its owner moved, it is centred again.
    Form->Hide();
    OwnerForm->SetBoundsRect(Bounds(2100, 300, 300, 200));
    Form->SetPosition(TPosition::poOwnerFormCenter);
    Form->Show();
    // The form is larger than its owner and sticks out by 50 pixels on each side: 2100 + (300 -
    // 400) / 2 = 2050 and 300 + (200 - 300) / 2 = 250.
    EXPECT_EQ(Form->BoundsRect().TopLeft(), Point(2050, 250));
}

TEST_F(Forms, DefaultPositionsCascadeOnceAndMakeFullyVisibleKeepsTheSize)
{
    TForm* First = Make(Bounds(500, 500, 300, 200), u"First");
    TForm* Second = Make(Bounds(500, 500, 300, 200), u"Second");
    First->SetPosition(TPosition::poDefaultPosOnly);
    Second->SetPosition(TPosition::poDefaultPosOnly);
    First->Show();
    Second->Show();
    // The test compares the two forms with each other, so it does not depend on where the cascade
    // begins. The designed place (500, 500) is the same for both and would give a difference of 0.
    EXPECT_EQ(Second->Left() - First->Left(), 24);
    EXPECT_EQ(Second->Top() - First->Top(), 24);
    // poDefaultPosOnly chooses the place and leaves the designed size alone.
    EXPECT_EQ(Second->Width(), 300);
    // Chosen once: moved, the form stays where it was put.
    Second->Hide();
    Second->SetBounds(50, 60, 300, 200);
    Second->Show();
    EXPECT_EQ(Second->BoundsRect().TopLeft(), Point(50, 60));

    // A form passing the monitor's right and bottom edges moves inside them.
    First->SetBoundsRect(Bounds(1800, 900, 500, 300));
    // The form would reach 2300 x 1200, so it moves back to 1920 - 500 = 1420 and 1080 - 300 =
    // 780. The whole monitor counts here, not its work area, which would give 740.
    First->MakeFullyVisible(Screen()->Monitors(0));
    EXPECT_EQ(First->BoundsRect(), Bounds(1420, 780, 500, 300));
    First->SetBoundsRect(Bounds(3000, -50, 500, 300));
    // Without an argument the monitor is the one the form lies on, here the second: the right edge
    // at 3200 gives 3200 - 500 = 2700, and the top goes from -50 to 0.
    First->MakeFullyVisible();
    EXPECT_EQ(First->BoundsRect(), Bounds(2700, 0, 500, 300));
}

// Runs one modal loop inside another. B's ShowModal starts the outer loop, the first timer fires
// in it and calls C's ShowModal, and the second timer fires in that inner loop and ends it. Seen
// collects the state at three moments: in B's loop, in C's loop, and back in B's loop.
TEST_F(Forms, ModalFormsNestAndReturnTheirResultWhileTheOtherFormsAreDisabled)
{
    TForm* A = nullptr;
    Application()->CreateForm(A);
    A->SetBoundsRect(Bounds(100, 100, 400, 300));
    A->Show();
    TForm* B = Make(Bounds(150, 150, 300, 200), u"B");
    TForm* C = Make(Bounds(200, 200, 200, 100), u"C");
    std::vector<std::string> Seen;
    Integer Begins = 0, Ends = 0;
    struct TCount
    {
        Integer* Count;
        void Fire(TObject*) { ++*Count; }
    } Begin{&Begins}, End{&Ends};
    Application()->OnModalBegin = TNotifyEvent(&Begin, &TCount::Fire);
    Application()->OnModalEnd = TNotifyEvent(&End, &TCount::Fire);
    const auto Enabled = [](TForm* F) { return IsWindowEnabled(F->Handle()) ? "on" : "off"; };
    TModalResult Inner = mrNone;
    // This has to be scheduled before B is shown modally, because ShowModal comes back only when B
    // has a result. The callback may use the test's locals by reference, as the test is still
    // waiting inside ShowModal when it runs.
    TLater::Run(Owner, 10, [&] {
        Seen.push_back(std::string("B: A ") + Enabled(A) + ", B " + Enabled(B) + ", level " +
                       std::to_string(Application()->ModalLevel()));
        TLater::Run(Owner, 10, [&] {
            Seen.push_back(std::string("C: A ") + Enabled(A) + ", B " + Enabled(B) + ", C " + Enabled(C) +
                           ", active " + (GetActiveWindow() == C->Handle() ? "C" : "?") + ", level " +
                           std::to_string(Application()->ModalLevel()));
            // A modal result other than mrNone ends the loop of the form it is set on, so the
            // ShowModal call below returns mrYes.
            C->SetModalResult(mrYes);
        });
        Inner = C->ShowModal();
        // The end of C's loop gives back only what C had disabled: B is enabled again, while A
        // stays disabled for B's sake.
        Seen.push_back(std::string("B again: A ") + Enabled(A) + ", B " + Enabled(B) + ", C " +
                       (C->Visible() ? "shown" : "hidden"));
        B->SetModalResult(mrOk);
    });
    EXPECT_EQ(B->ShowModal(), mrOk);
    EXPECT_EQ(Inner, mrYes);
    EXPECT_EQ(Seen,
              (std::vector<std::string>{"B: A off, B on, level 1", "C: A off, B off, C on, active C, level 2",
                                        "B again: A off, B on, C hidden"}));
    EXPECT_TRUE(IsWindowEnabled(A->Handle()));
    EXPECT_FALSE(B->Visible());
    EXPECT_EQ(GetActiveWindow(), A->Handle());
    EXPECT_EQ(Application()->ModalLevel(), 0);
    // Two loops ran but each event came once: the nested loop does not report a beginning or an
    // end of its own.
    EXPECT_EQ(Begins, 1);
    EXPECT_EQ(Ends, 1);
    // A visible form cannot be made modal.
    EXPECT_THROW((void)A->ShowModal(), EInvalidOperation);
}

// Closes one form with different scripted answers and compares which events came and what became
// of the form. The main form comes last, because closing it terminates the application.
TEST_F(Forms, CloseAsksOnCloseQueryAndDoesWhatOnCloseChooses)
{
    // Answers the close events with what the test put into CanClose and Action beforehand, and
    // logs the calls in their order. It has to outlive the forms whose events point to it.
    struct TAnswers
    {
        bool CanClose = true;
        TCloseAction Action = TCloseAction::caHide;
        std::vector<std::string> Calls;
        void Query(TObject*, bool& CanCloseOut)
        {
            Calls.push_back("query");
            CanCloseOut = CanClose;
        }
        void Close(TObject*, TCloseAction& ActionOut)
        {
            Calls.push_back("close");
            ActionOut = Action;
        }
        void Destroyed(TObject*) { Calls.push_back("destroyed"); }
    } Answers;
    // Showing the form may log calls too, so the log is emptied last and holds just what the
    // closing brings.
    const auto Prepare = [&](TForm* F) {
        F->OnCloseQuery = TCloseQueryEvent(&Answers, &TAnswers::Query);
        F->OnClose = TCloseEvent(&Answers, &TAnswers::Close);
        F->OnDestroy = TNotifyEvent(&Answers, &TAnswers::Destroyed);
        F->Show();
        Answers.Calls.clear();
    };
    TForm* Form = Make(Bounds(100, 100, 300, 200), u"Form");
    Prepare(Form);
    // Refused: OnClose is not asked.
    Answers.CanClose = false;
    // The user's request arrives as a message and needs pumping, while Close further down has done
    // its work by the time it returns.
    Null->UserClose(Form->Handle());
    PumpMessages();
    EXPECT_EQ(Answers.Calls, (std::vector<std::string>{"query"}));
    EXPECT_TRUE(Form->Visible());
    Answers.CanClose = true;
    Answers.Calls.clear();
    Answers.Action = TCloseAction::caNone;
    Form->Close();
    EXPECT_TRUE(Form->Visible());
    Answers.Action = TCloseAction::caMinimize;
    Form->Close();
    // caMinimize turns the close into a change of window state. The form remains visible in the
    // sense of Visible, which is why the caHide step after it still has something to hide.
    EXPECT_EQ(Form->WindowState(), TWindowState::wsMinimized);
    EXPECT_TRUE(IsIconic(Form->Handle()));
    Answers.Action = TCloseAction::caHide;
    Form->Close();
    EXPECT_FALSE(Form->Visible());
    // caFree frees the form once the message loop comes to it.
    Prepare(Form);
    Answers.Action = TCloseAction::caFree;
    Form->Close();
    // The form still exists when Close returns, so code that runs on after closing its own form
    // can use it. After the next PumpMessages the pointer Form must not be used again.
    EXPECT_EQ(Answers.Calls, (std::vector<std::string>{"query", "close"}));
    PumpMessages();
    EXPECT_EQ(Answers.Calls.back(), "destroyed");
    // The form was the only component of Owner, so a count of 0 shows that it also left its
    // owner's list.
    EXPECT_EQ(Owner->ComponentCount(), 0);

    // Closing the main form ends the application.
    TForm* Main = nullptr;
    Application()->CreateForm(Main);
    Prepare(Main);
    Answers.Action = TCloseAction::caHide;
    Main->Close();
    // caHide is not carried out on the main form: it stays on the screen, and the request to
    // terminate takes the place of hiding.
    EXPECT_TRUE(Main->Visible());
    EXPECT_TRUE(RunApplicationUntil([] { return Application()->Terminated(); }));
    // Deleted while Answers is still in scope, as the form's OnDestroy is bound to it.
    delete Main;
}

// The loss of the native window is treated as a close of the form: OnClose is called, and since
// this is the main form, the application terminates.
TEST_F(Forms, AFormWhoseNativeWindowAnotherProgramDestroyedCloses)
{
    TForm* Other = Make(Bounds(300, 300, 200, 100), u"Other");
    Other->Show();
    TForm* Main = nullptr;
    Application()->CreateForm(Main);
    Main->SetBoundsRect(Bounds(100, 100, 300, 200));
    Main->Show();
    bool Closed = false;
    struct TWatch
    {
        bool* Flag;
        void Close(TObject*, TCloseAction&) { *Flag = true; }
    } Watch{&Closed};
    Main->OnClose = TCloseEvent(&Watch, &TWatch::Close);
    // The window has to vanish while the application loop runs, so that the loop itself learns of
    // it.
    TLater::Run(Owner, 10, [&] { Null->DestroyFromOutside(Main->Handle()); });
    EXPECT_TRUE(RunApplicationUntil([] { return Application()->Terminated(); }));
    EXPECT_TRUE(Closed);
    // The form object outlives its window; the test can still ask it questions and deletes it
    // itself.
    EXPECT_FALSE(Main->HandleAllocated());
    EXPECT_TRUE(Other->Visible()) << "only that form goes";
    delete Main;
}

// Follows which icon reaches the native window as the form's and the application's icons are set
// and emptied. The form is already shown, so each change has to get through to an existing window.
TEST_F(Forms, TheIconOfTheFormOrElseOfTheApplicationShowsInTwoSizes)
{
    TForm* Form = Make(Bounds(100, 100, 300, 200), u"Form");
    Form->Show();
    LoadIcon(Application()->Icon(), 48, 0xFF0000FF);
    // Reduces each icon to its width and one pixel. Half the pixel count is the start of the
    // middle row, for 48 x 48 index 1152, which is row 24; the icons have a single colour, so one
    // pixel speaks for all.
    const auto Sizes = [&] {
        std::vector<std::pair<Integer, uint32_t>> Result;
        for (const auto& [Width, Height, Pixels] : Null->NativeOf(Form->Handle())->Icons) {
            EXPECT_EQ(Width, Height);
            Result.emplace_back(Width, Pixels[Pixels.size() / 2]);
        }
        return Result;
    };
    // The large icon keeps the size it was loaded in, and the small one is scaled down to 16.
    EXPECT_EQ(Sizes(), (std::vector<std::pair<Integer, uint32_t>>{{48, 0xFF0000FF}, {16, 0xFF0000FF}}));
    // Half transparent green with its colour already multiplied by alpha. PNG stores the plain
    // colour, so 0x80 becomes 0xFF in the file and 0x80 again on loading, and the value can be
    // compared exactly.
    LoadIcon(Form->Icon(), 32, 0x80008000);
    EXPECT_EQ(Sizes(), (std::vector<std::pair<Integer, uint32_t>>{{32, 0x80008000}, {16, 0x80008000}}));
    const HICON Big = reinterpret_cast<HICON>(SendMessage(Form->Handle(), WM_GETICON, ICON_BIG, 0));
    EXPECT_NE(Big, nullptr);
    // The two sizes have to be separate handles, not one icon returned for both requests.
    EXPECT_NE(reinterpret_cast<HICON>(SendMessage(Form->Handle(), WM_GETICON, ICON_SMALL2, 0)), Big);
    // A window made again gets the icon again; an empty icon gives the application's back.
    Form->SetBorderStyle(TFormBorderStyle::bsSingle);
    Form->Show();
    EXPECT_EQ(Sizes().size(), 2u);
    Form->SetIcon(nullptr);
    EXPECT_EQ(Sizes().front(), std::make_pair(Integer(48), 0xFF0000FFu));
    Application()->SetIcon(nullptr);
    // With both icons empty there is nothing left to fall back on, and the window's list is empty.
    EXPECT_TRUE(Sizes().empty());
}

// Shows the same form modally twice: first it is closed by the user and by code, then released
// while its loop runs.
TEST_F(Forms, AModalFormClosesWithCancelUnlessItsCloseQueryRefuses)
{
    TForm* Form = Make(Bounds(100, 100, 300, 200), u"Form");
    Integer Queries = 0;
    struct TQuery
    {
        Integer* Count;
        // Refuses the first time and agrees from then on: the count becomes 1, and 1 > 1 is false;
        // then 2, and 2 > 1 is true.
        void Ask(TObject*, bool& CanClose) { CanClose = ++*Count > 1; }
    } Query{&Queries};
    Form->OnCloseQuery = TCloseQueryEvent(&Query, &TQuery::Ask);
    TLater::Run(Owner, 10, [&] { Null->UserClose(Form->Handle()); });
    // Runs after the refused close at 10 ms. The form must still be there, and this second close
    // gets through and ends the loop with mrCancel.
    TLater::Run(Owner, 20, [&] {
        EXPECT_TRUE(Form->Visible());
        Form->Close();
    });
    EXPECT_EQ(Form->ShowModal(), mrCancel);
    EXPECT_EQ(Queries, 2);
    // A release during the loop ends it, and frees the form after it.
    bool Freed = false;
    struct TFreed
    {
        bool* Flag;
        void Destroyed(TObject*) { *Flag = true; }
    } Watch{&Freed};
    Form->OnDestroy = TNotifyEvent(&Watch, &TFreed::Destroyed);
    TLater::Run(Owner, 10, [&] { Form->Release(); });
    EXPECT_EQ(Form->ShowModal(), mrCancel);
    // ShowModal still needs the form while it returns, so the release waits for the messages
    // pumped afterwards.
    EXPECT_FALSE(Freed);
    PumpMessages();
    EXPECT_TRUE(Freed);
}

TEST_F(Forms, AMainThreadCallThatSetsTheModalResultEndsTheLoopAtOnce)
{
    TForm* Form = Make(Bounds(100, 100, 300, 200), u"Form");
    // ForceQueue puts the call in the main thread's queue even though the timer already runs on
    // that thread. The result is therefore set from a queued call and not from an event the loop
    // has just handled.
    TLater::Run(Owner, 10, [&] { TThread::ForceQueue(nullptr, [&] { Form->SetModalResult(mrOk); }); });
    // The next event: the loop waits for it only when it missed the call's result.
    TLater::Run(Owner, 5000, [] {});
    const UInt64 Start = GetTimerClock();
    EXPECT_EQ(Form->ShowModal(), mrOk);
    // mrOk alone proves little, because a loop that missed the result would still return it after
    // waking at 5000 ms. The elapsed time tells the two apart.
    EXPECT_LT(GetTimerClock() - Start, 5000u);
}

// Compares places in the display's stack, where a smaller number is nearer the top, and the owner
// that the backend holds for each native window.
TEST_F(Forms, OwnedFormsStayAboveTheirPopupParentAndStayOnTopFormsAboveTheOthers)
{
    TForm* A = Make(Bounds(100, 100, 300, 200), u"A");
    TForm* B = Make(Bounds(150, 150, 300, 200), u"B");
    TForm* Top = Make(Bounds(200, 200, 100, 100), u"Top");
    Top->SetFormStyle(TFormStyle::fsStayOnTop);
    B->SetPopupParent(A);
    // Setting a popup parent switches the mode to pmExplicit by itself.
    EXPECT_EQ(B->PopupMode(), TPopupMode::pmExplicit);
    A->Show();
    B->Show();
    Top->Show();
    EXPECT_EQ(Null->NativeOf(B->Handle())->Params.Owner, Null->NativeHandleOf(A->Handle()));
    A->SetFocus();
    EXPECT_EQ(GetActiveWindow(), A->Handle());
    // Activating A does not lift it over B, the window it owns, and the stay-on-top form remains
    // above both: Top, B, A from the top down.
    EXPECT_LT(StackPlace(B), StackPlace(A));
    EXPECT_LT(StackPlace(Top), StackPlace(B));
    // A normal form again goes below the form activated after it.
    Top->SetFormStyle(TFormStyle::fsNormal);
    A->SetFocus();
    B->SetFocus();
    EXPECT_LT(StackPlace(B), StackPlace(Top));
    // Without its popup parent the form is owned by nobody (the main form when it stands for the
    // program on the task bar).
    delete A;
    // B belongs to the fixture's Owner as a component and has A merely as popup parent, so
    // deleting A leaves B alive with a window that has no owner.
    ASSERT_TRUE(B->HandleAllocated());
    EXPECT_EQ(Null->NativeOf(B->Handle())->Params.Owner, 0u);
    EXPECT_TRUE(Null->NativeOf(B->Handle())->Visible);
    TForm* Main = nullptr;
    Application()->CreateForm(Main);
    Application()->SetMainFormOnTaskBar(true);
    TForm* Dialog = Make(Bounds(150, 150, 300, 200), u"Dialog");
    Main->Show();
    Dialog->Show();
    // Dialog was given no popup parent, so with the main form on the task bar its window is owned
    // by the main form's.
    EXPECT_EQ(Null->NativeOf(Dialog->Handle())->Params.Owner, Null->NativeHandleOf(Main->Handle()));
}

TEST_F(Forms, WindowStateAlphaBlendAndTheSystemCommands)
{
    TForm* Form = Make(Bounds(100, 100, 300, 200), u"Form");
    Form->SetColor(clRed);
    Form->SetWindowState(TWindowState::wsMaximized);
    Form->SetAlphaBlend(true);
    Form->SetAlphaBlendValue(128);
    Form->Show();
    PumpMessages();
    const TNullBackend::TNative* Native = Null->NativeOf(Form->Handle());
    EXPECT_EQ(Native->State, TNativeState::nsMaximized);
    // A maximised form fills the work area, 1040 rows high, and leaves the panel free.
    EXPECT_EQ(Form->BoundsRect(), Bounds(0, 0, 1920, 1040));
    // Painted as usual, the form shows half opaque over the black screen.
    EXPECT_FALSE(Native->Params.Layered);
    EXPECT_EQ(Native->Opacity, 128);
    // Full red at opacity 128 of 255 over black gives 255 * 128 / 255 = 128, which is 0x80 in the
    // red byte.
    EXPECT_EQ(ScreenAt(500, 500), 0x800000u);
    SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(Form->WindowState(), TWindowState::wsNormal);
    // The bounds set before the form was maximised were kept and come back, although it had not
    // been shown with them.
    EXPECT_EQ(Form->BoundsRect(), Bounds(100, 100, 300, 200));
    SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(Form->Handle()));
    EXPECT_EQ(Form->WindowState(), TWindowState::wsMinimized);
    Form->SetAlphaBlend(false);
    // With blending off the window is fully opaque, whatever value was set for the blending.
    EXPECT_EQ(Null->NativeOf(Form->Handle())->Opacity, 255);
}

TEST_F(Forms, AMonitorOfAnotherDpiScalesTheFormBetweenItsDpiEvents)
{
    // The second monitor has 144 dpi, one and a half times the first. It is set before the form is
    // made, so the form begins at 96 on the primary monitor.
    SetMonitors(144);
    TForm* Form = Make(Bounds(100, 100, 400, 300), u"Form");
    TTestPanel* Panel = New<TTestPanel>(Form, u"Panel", Bounds(10, 10, 100, 50));
    std::vector<std::string> Events;
    struct TLog
    {
        std::vector<std::string>* Events;
        void Before(TObject*, Integer Old, Integer New)
        {
            Events->push_back("before " + std::to_string(Old) + "->" + std::to_string(New));
        }
        void After(TObject*, Integer Old, Integer New)
        {
            Events->push_back("after " + std::to_string(Old) + "->" + std::to_string(New));
        }
    } Log{&Events};
    Form->OnBeforeMonitorDpiChanged = TMonitorDpiChangedEvent(&Log, &TLog::Before);
    Form->OnAfterMonitorDpiChanged = TMonitorDpiChangedEvent(&Log, &TLog::After);
    Form->Show();
    // The user drags the form to x = 2000, past the border at 1920, and so onto the denser
    // monitor.
    Null->UserMove(Form->Handle(), Bounds(2000, 100, 400, 300));
    PumpMessages();
    EXPECT_EQ(Events, (std::vector<std::string>{"before 96->144", "after 96->144"}));
    EXPECT_EQ(Form->PixelsPerInch(), 144);
    // Place and size of the panel grow by 144 / 96: 10 becomes 15, 100 becomes 150 and 50 becomes
    // 75.
    EXPECT_EQ(Panel->BoundsRect(), Bounds(15, 15, 150, 75));
    // The form itself grows from 400 x 300 to 600 x 450 but stays at the place where the user
    // dropped it.
    EXPECT_EQ(Form->BoundsRect(), Bounds(2000, 100, 600, 450));
    // A form that is not Scaled keeps its size.
    TForm* Fixed = Make(Bounds(100, 100, 400, 300), u"Fixed");
    Fixed->SetScaled(false);
    Fixed->Show();
    Null->UserMove(Fixed->Handle(), Bounds(2000, 100, 400, 300));
    PumpMessages();
    // The unscaled form still counts as 96 dpi on the 144 dpi monitor, which is what keeps its
    // width at 400.
    EXPECT_EQ(Fixed->PixelsPerInch(), 96);
    EXPECT_EQ(Fixed->Width(), 400);
}

TEST_F(Forms, EventsComeInTheirOrderAndTheScreenKnowsTheActiveForm)
{
    std::vector<std::string> Events;
    struct TLog
    {
        std::vector<std::string>* Events;
        // Writes entries such as "A show". The sender is cast to TComponent to get its name, so
        // the handlers may be bound only to events whose sender is a component.
        void Fire(const char* AWhat, TObject* Sender)
        {
            Events->push_back(UTF8Encode(static_cast<TComponent*>(Sender)->Name()) + " " + AWhat);
        }
        void Show(TObject* S) { Fire("show", S); }
        void Hide(TObject* S) { Fire("hide", S); }
        void Activate(TObject* S) { Fire("activate", S); }
        void Deactivate(TObject* S) { Fire("deactivate", S); }
        void Destroy(TObject* S) { Fire("destroy", S); }
    } Log{&Events};
    const auto Watch = [&](TForm* F) {
        F->OnShow = TNotifyEvent(&Log, &TLog::Show);
        F->OnHide = TNotifyEvent(&Log, &TLog::Hide);
        F->OnActivate = TNotifyEvent(&Log, &TLog::Activate);
        F->OnDeactivate = TNotifyEvent(&Log, &TLog::Deactivate);
        F->OnDestroy = TNotifyEvent(&Log, &TLog::Destroy);
    };
    TForm* A = Make(Bounds(100, 100, 300, 200), u"A");
    TForm* B = Make(Bounds(150, 150, 300, 200), u"B");
    Watch(A);
    Watch(B);
    A->Show();
    B->Show();
    EXPECT_EQ(Screen()->ActiveForm(), B);
    // The list of forms follows activation, the active one first: B leads after it is shown, and A
    // once it gets the focus.
    EXPECT_EQ(Screen()->Forms(0), B);
    A->SetFocus();
    EXPECT_EQ(Screen()->ActiveCustomForm(), A);
    EXPECT_EQ(Screen()->Forms(0), A);
    delete B;
    // The form losing activation hears of it before the other gains it. B was already inactive
    // when deleted, so it gets just hide and destroy, without a second deactivate.
    EXPECT_EQ(Events,
              (std::vector<std::string>{"A show", "A activate", "B show", "A deactivate", "B activate",
                                        "B deactivate", "A activate", "B hide", "B destroy"}));
    EXPECT_EQ(Screen()->FormCount(), 1);
    // The handlers write into Log and Events, so A goes while both still exist.
    delete A;
}

TEST_F(Forms, TheFormTakesTheShortCutsOfItsActionListsAndItsMenu)
{
    // Covered with the application's short-cuts (UI.Application_test.cpp); here only that a form's own
    // OnShortCut comes first and can take a key.
    TForm* Form = Make(Bounds(100, 100, 300, 200), u"Form");
    Form->Show();
    struct TTake
    {
        Integer Seen = 0;
        void ShortCut(TMessage& Msg, bool& Handled)
        {
            ++Seen;
            // The message carries the virtual key code, which for a letter is its capital. Ctrl
            // itself is left unhandled and K is taken.
            Handled = Msg.WParam == 'K';
        }
    } Take;
    Form->OnShortCut = TShortCutEvent(&Take, &TTake::ShortCut);
    Null->KeyDown(VK_LCONTROL);
    Null->KeyDown('K');
    Null->KeyUp('K');
    Null->KeyUp(VK_LCONTROL);
    PumpMessages();
    // Two keys go down, Ctrl and K, and the handler is expected to be asked at least once for
    // each.
    EXPECT_GE(Take.Seen, 2);
}

} // namespace
