// A popup menu on a real X server (scripts/with-xvfb): it opens as an unmanaged window, and a click of
// the mouse on an entry chooses that entry.

#include "ZOL.UI.Menus.Popup.h"

#include "x11/X11Commands.h"

#include "ZOL.Timers.h"

#include "UI.Focus.h"
#include "UI.Forms.h"
#include "UI.WindowBackend.h"
#include "UI.WindowTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Both entries share this handler, so the recorded sender shows which one was chosen, and null
// means that none was.
class TClicks
{
public:
    void Clicked(TObject* Sender) { Chosen = static_cast<TMenuItem*>(Sender); }
    TMenuItem* Chosen = nullptr;
};

TEST(PopupMenuX11, AClickOnAnEntryChoosesIt)
{
    ASSERT_STREQ(WindowBackend().Name(), "x11");
    std::unique_ptr<TComponent> Owner(TComponent::Create(nullptr));
    TCustomForm* Form = TCustomForm::Create(Owner.get());
    Form->SetBounds(100, 100, 400, 300);
    Form->SetVisible(true);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Form->Handle(); }, 5000));

    TClicks Clicks;
    TZOLPopupMenu* Menu = TZOLPopupMenu::Create(Owner.get());
    MenuItemAdd(Menu->Items(), u"&Open", TNotifyEvent(&Clicks, &TClicks::Clicked));
    TMenuItem* Save = MenuItemAdd(Menu->Items(), u"&Save", TNotifyEvent(&Clicks, &TClicks::Clicked));

    // Once the menu shows, the mouse moves onto "Save" and clicks it.
    std::string Info;
    Integer Step = 0;
    std::unique_ptr<TZOLTimer> Driver(TZOLTimer::CreateEx({}, 100));
    // A local struct cannot use the function's local variables, so the driver gets pointers to the
    // menu, the text and the counter.
    struct TDriver
    {
        TZOLPopupMenu* Menu;
        std::string* Info;
        Integer* Step;
        void Tick(TObject*)
        {
            TZOLMenuPopupWindow* Window = Menu->PopupWindow();
            // Ticks before the popup window is visible return without counting, so Step counts
            // only ticks with an open menu.
            if (!Window || !IsWindowVisible(Window->Handle())) return;
            // The first counted tick sees 0 and clicks; later ones only count. The 51st, about
            // five seconds on at 100 ms a tick, closes the menu, so a missed click fails the test
            // instead of leaving it waiting.
            if ((*Step)++ == 0) {
                *Info = Shell("xwininfo -id " + std::to_string(XWindowOf(Window->Handle())));
                // Index 1 is "Save", the second entry added; its centre is converted to screen
                // coordinates because xdotool moves the pointer on the screen.
                const TRect& B = Window->ItemInfos(1)->Bounds;
                const TPoint P =
                    Window->TControl::ClientToScreen(TPoint((B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2));
                Shell("xdotool mousemove " + std::to_string(P.X) + " " + std::to_string(P.Y) + " click 1");
            } else if (*Step > 50) {
                Window->Looper()->CloseMenu(nullptr);
            }
        }
    } State{Menu, &Info, &Step};
    // The timer must run before PopupAtPoint, since its ticks do their work while that call is in
    // progress.
    Driver->SetOnTimer(TNotifyEvent(&State, &TDriver::Tick));
    Driver->Start();
    Menu->PopupAtPoint({200, 200});
    Driver->Stop();
    // The choice may be delivered only after PopupAtPoint has returned, so messages are pumped for
    // up to two seconds more.
    PumpUntil([&] { return Clicks.Chosen != nullptr; }, 2000);
    EXPECT_NE(Info.find("Override Redirect State: yes"), std::string::npos) << Info;
    EXPECT_EQ(Clicks.Chosen, Save);
    EXPECT_FALSE(Menu->IsShown());
}

} // namespace
