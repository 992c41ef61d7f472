// The hint window on a real X server (scripts/with-xvfb): it shows above a focused form without taking
// the focus from it.

#include "ZOL.UI.HintWindow.h"

#include "x11/X11Commands.h"

#include "UI.Focus.h"
#include "UI.Forms.h"
#include "UI.Monitors.h"
#include "UI.WindowBackend.h"
#include "UI.WindowTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

unsigned long FocusedXWindow()
{
    return std::stoul("0" + Shell("xdotool getwindowfocus 2>/dev/null"));
}

TEST(HintWindowX11, AHintShowsAboveTheFocusedFormAndLeavesItTheFocus)
{
    ASSERT_STREQ(WindowBackend().Name(), "x11");
    std::unique_ptr<TComponent> Owner(TComponent::Create(nullptr));
    TCustomForm* Form = TCustomForm::Create(Owner.get());
    Form->SetBounds(100, 100, 400, 300);
    Form->SetVisible(true);
    ASSERT_TRUE(PumpUntil([&] { return FocusedXWindow() == XWindowOf(Form->Handle()); }, 5000));

    TZOLHintWindow* Hint = TZOLHintWindow::Create(Owner.get());
    Hint->ShowHintAt(u"[b]Saved[/b] to the project", {200, 200}, 0);
    // Shown once the screen has its frame at the hint's corner.
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::vector<uint32_t> Pixels;
            return CaptureScreenRect(Bounds(200, 200, 1, 1), Pixels) && (Pixels[0] & 0xFFFFFF) == 0x969696;
        },
        5000));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(FocusedXWindow(), XWindowOf(Form->Handle()));
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
    const std::string Info = Shell("xwininfo -id " + std::to_string(XWindowOf(Hint->Handle())));
    EXPECT_NE(Info.find("Override Redirect State: yes"), std::string::npos) << Info;

    Hint->Hide();
    PumpUntil([] { return false; }, 100);
    EXPECT_FALSE(IsWindowVisible(Hint->Handle()));
}

} // namespace
