// The application on a real X server (scripts/with-xvfb): its main form, a test form whose button is
// clicked with xdotool, and the end of Run when the window manager closes the main form.

#include "TestPng.h"

#include "UI.Application.h"
#include "UI.Monitors.h"
#include "UI.Timer.h"
#include "UI.WindowBackend.h"
#include "UI.WindowTree.h"

#include "Graphics.Brushes.h"
#include "Graphics.Canvas.h"
#include "Graphics.Colors.h"

#include "RTL.Clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A plain red button.
class TTestButton final : public TCustomControl
{
    RTL_CLASS_INLINE(TTestButton, TCustomControl)
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        Canvas()->GetBrush()->SetColor(clRed);
        Canvas()->FillRect(ClientRect());
    }
};

void Shell(const std::string& ACommand)
{
    if (FILE* Pipe = popen(ACommand.c_str(), "r")) pclose(Pipe);
}

// The window manager's close (Alt+F4 under openbox), as the user closes a window.
void CloseThroughTheWindowManager(HWND AWnd)
{
    const UIDetail::TWindow* Window = UIDetail::FindWindowRecord(AWnd);
    ASSERT_NE(Window, nullptr);
    Shell("xdotool windowactivate --sync " + std::to_string(Window->Native) + " key alt+F4");
}

// The steps of the test, one a tick of a timer while Run runs.
struct TScript
{
    TForm* Main = nullptr;
    TForm* Test = nullptr;
    TTestButton* Button = nullptr;
    bool Clicked = false;
    bool Closing = false;
    UInt64 GiveUpAt = GetTickCount64() + 20000;

    void ButtonClick(TObject*)
    {
        Clicked = true;
        Test->Close();
    }

    void Tick(TObject*)
    {
        if (GetTickCount64() > GiveUpAt) {
            ADD_FAILURE() << "the test did not end in time";
            Application()->Terminate();
            return;
        }
        if (!Clicked) {
            // Once the button shows, a click in its middle.
            const TPoint Middle = Button->ClientToScreen(Point(Button->Width() / 2, Button->Height() / 2));
            std::vector<uint32_t> Pixel;
            if (CaptureScreenRect(Bounds(Middle.X, Middle.Y, 1, 1), Pixel) && Pixel[0] == 0xFFFF0000) {
                std::vector<uint32_t> Pixels;
                const TRect Area = Test->BoundsRect();
                if (CaptureScreenRect(Area, Pixels))
                    WritePng("x11-application", Pixels, Area.Width(), Area.Height());
                Shell("xdotool mousemove " + std::to_string(Middle.X) + " " + std::to_string(Middle.Y) +
                      " click 1");
            }
        } else if (!Closing && !Test->Visible()) {
            Closing = true;
            CloseThroughTheWindowManager(Main->Handle());
        }
    }
};

TEST(X11Application, TheMainFormRunsATestFormsButtonIsClickedAndClosingTheMainFormEndsTheProgram)
{
    ASSERT_STREQ(WindowBackend().Name(), "x11");
    TApplication* App = Application();
    App->Initialize();
    TScript Script;
    App->CreateForm(Script.Main);
    Script.Main->SetCaption(u"Main form");
    Script.Main->SetBounds(100, 100, 300, 200);
    Script.Test = TForm::Create(App);
    Script.Test->SetCaption(u"Test form");
    Script.Test->SetBounds(500, 100, 300, 200);
    Script.Button = TTestButton::Create(Script.Test);
    Script.Button->SetBounds(50, 50, 120, 40);
    Script.Button->SetParent(Script.Test);
    Script.Button->OnClick = TNotifyEvent(&Script, &TScript::ButtonClick);
    Script.Test->Show();
    TTimer* Timer = TTimer::Create(App);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(&Script, &TScript::Tick));

    App->Run();

    EXPECT_TRUE(Script.Clicked);
    EXPECT_TRUE(Script.Closing);
    EXPECT_TRUE(App->Terminated());
    EXPECT_FALSE(Script.Test->Visible());
    delete App;
}

} // namespace
