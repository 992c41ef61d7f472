/*
 * Follows a panel's window through a change of parent and checks that its paint event depends on
 * visibility. The handlers append words to Log, and the test reads their order from it.
 */
#include "ZOL.UI.Controls.Panel.h"

#include "TestWindows.h"

#include "UI.Forms.h"

#include <memory>
#include <string>

namespace {

class Panels : public TWindowTest
{
public:
    void Created(TObject*) { Log += "create "; }
    void Destroyed(TObject*) { Log += "destroy "; }
    void Painted(TObject*) { Log += "paint "; }

protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        for (auto& F : Forms) {
            F.reset(TForm::Create(nullptr));
            F->SetBounds(100, 100, 200, 150);
        }
        Panel = TZOLPanel::Create(Forms[0].get());
        Panel->SetBounds(10, 10, 100, 80);
        // The handlers are set before the panel gets a parent, so they also hear of the first
        // window; the test clears Log to start afresh.
        Panel->OnHandleCreate = TNotifyEvent(this, &Panels::Created);
        Panel->OnHandleDestroy = TNotifyEvent(this, &Panels::Destroyed);
        Panel->OnPaint = TNotifyEvent(this, &Panels::Painted);
        Panel->SetParent(Forms[0].get());
        Forms[0]->Show();
        Forms[1]->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        for (auto& F : Forms)
            F.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }

    std::unique_ptr<TForm> Forms[2];
    TZOLPanel* Panel = nullptr;
    std::string Log;
};

TEST_F(Panels, ReparentingRecreatesTheWindowAndPaintingNeedsVisibility)
{
    EXPECT_TRUE(Panel->ControlStyle().Contains(TControlStyleItem::csAcceptsControls));
    ASSERT_TRUE(Panel->HandleAllocated());
    Log.clear();
    Panel->SetParent(Forms[1].get());
    // The new window is asked for directly, so that "create " follows "destroy " at once. Together
    // they are the 15 characters compared below, and paints may come after them.
    Panel->HandleNeeded();
    PumpMessages();
    EXPECT_EQ(Log.substr(0, 15), "destroy create ");
    Forms[1]->Repaint();
    PumpMessages();
    EXPECT_NE(Log.find("paint"), std::string::npos);
    Panel->SetVisible(false);
    PumpMessages();
    // Cleared after the pump, so paints still pending from before the hiding do not count.
    Log.clear();
    Forms[1]->Repaint();
    PumpMessages();
    EXPECT_EQ(Log, "") << "no OnPaint while hidden";
}

} // namespace
