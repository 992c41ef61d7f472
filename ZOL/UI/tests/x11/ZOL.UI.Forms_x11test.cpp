// Forms on a real X server (scripts/with-xvfb): a click outside closes the popup window, through its
// pointer grab in capture mode and through its deactivation otherwise; the frame's theme variant follows
// the dark mode.

#include "ZOL.UI.Forms.h"

#include "x11/X11Commands.h"

#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.WindowBackend.h"
#include "UI.WindowTree.h"
#include "ZOL.UI.Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The using declaration makes SetCaptureMode callable from the test, and the inherited
// constructors keep the popup's own construction, so both modes run on the same class.
class TTestPopup : public TZOLPopupWindow
{
    RTL_CLASS_INLINE(TTestPopup, TZOLPopupWindow)
public:
    using TZOLPopupWindow::SetCaptureMode;
    using TZOLPopupWindow::TZOLPopupWindow;
};

std::string XInfo(HWND AWnd)
{
    // A handle without a window record is queried as id 0. That output has no viewable state, so
    // IsMapped answers false and polling can simply go on.
    const UIDetail::TWindow* Window = UIDetail::FindWindowRecord(AWnd);
    return RunPumping("xwininfo -id " + std::to_string(Window ? Window->Native : 0));
}

bool IsMapped(HWND AWnd)
{
    return XInfo(AWnd).find("Map State: IsViewable") != std::string::npos;
}

TEST(PopupWindowX11, AClickOutsideClosesThePopup)
{
    ASSERT_STREQ(WindowBackend().Name(), "x11");
    std::unique_ptr<TComponent> Owner(TComponent::Create(nullptr));
    TZOLForm* Form = TZOLForm::Create(Owner.get(), 0);
    Form->SetBounds(100, 100, 600, 400);
    Form->Show();
    ASSERT_TRUE(PumpUntil([&] { return IsMapped(Form->Handle()); }, 5000));
    TTestPopup* Popup = TTestPopup::Create(Owner.get());

    // Both passes share one popup, so the second also shows that it can be opened again after an
    // outside click closed it.
    for (const bool Capture : {true, false}) {
        SCOPED_TRACE(Capture ? "capture mode" : "activating");
        // The form is made active before each pass, so the check of the active window below starts
        // from a known state.
        SetActiveWindow(Form->Handle());
        Popup->SetCaptureMode(Capture);
        Popup->Popup(Bounds(200, 200, 150, 100));
        ASSERT_TRUE(PumpUntil([&] { return IsMapped(Popup->Handle()); }, 5000));
        EXPECT_NE(XInfo(Popup->Handle()).find("Override Redirect State: yes"), std::string::npos);
        // Capture mode leaves the form active, while the other mode moves activation to the popup;
        // this tells the two closing paths apart.
        EXPECT_EQ(GetActiveWindow(), Capture ? Form->Handle() : Popup->Handle());
        // A click inside leaves it open; one on the form beside it closes it.
        RunPumping("xdotool mousemove 260 240 click 1");
        // The condition is never true, so this pumps for the full 200 ms and gives a wrong close
        // time to happen before Visible is checked.
        PumpUntil([] { return false; }, 200);
        EXPECT_TRUE(Popup->Visible());
        // The popup spans 200 to 350 across and 200 to 300 down, the form 100 to 700 and 100 to
        // 500. So (260, 240) hits the popup and (600, 400) only the form.
        RunPumping("xdotool mousemove 600 400 click 1");
        EXPECT_TRUE(PumpUntil([&] { return !Popup->Visible(); }, 5000));
        EXPECT_TRUE(PumpUntil([&] { return !IsMapped(Popup->Handle()); }, 5000));
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST(FormsX11, TheFrameTakesTheDarkVariantInDarkMode)
{
    std::unique_ptr<TZOLForm> Form(TZOLForm::Create(nullptr, 0));
    Form->SetBounds(100, 100, 300, 200);
    Form->Show();
    const UIDetail::TWindow* Window = UIDetail::FindWindowRecord(Form->Handle());
    ASSERT_NE(Window, nullptr);
    const std::string Query = "xprop -id " + std::to_string(Window->Native) + " _GTK_THEME_VARIANT";
    EXPECT_EQ(RunPumping(Query).find("\"dark\""), std::string::npos);
    TZOLApplication::SetDarkMode(TZOLBoolean::True);
    EXPECT_NE(RunPumping(Query).find("_GTK_THEME_VARIANT(UTF8_STRING) = \"dark\""), std::string::npos);
    TZOLApplication::SetDarkMode(TZOLBoolean::Default);
    // Going back to the default must remove the property altogether: "not found" is what xprop
    // prints for a property the window lacks.
    EXPECT_NE(RunPumping(Query).find("not found"), std::string::npos);
}

} // namespace
