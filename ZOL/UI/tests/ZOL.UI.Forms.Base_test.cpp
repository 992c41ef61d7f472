#include "ZOL.UI.Forms.Base.h"

#include "TestWindows.h"

#include "UI.Application.h"
#include "UI.Focus.h"
#include "UI.Input.h"
#include "ZOL.UI.Controls.Base.h"

#include <memory>

namespace {

// A form whose window has a frame of 16 x 39 around its client area.
class TFramedForm : public TZOLCustomForm
{
    RTL_CLASS_INLINE(TFramedForm, TZOLCustomForm)
public:
    using TZOLCustomForm::DialogKey;
    using TZOLCustomForm::TZOLCustomForm;

    TRect GetClientRect() override { return {0, 0, Width() - 16, Height() - 39}; }
    bool CanCloseByEscape() override { return ClosesByEscape; }

    bool ClosesByEscape = false;
};

// Counts the scaling batch it is told of.
class TBatchPanel : public TWinControl
{
    RTL_CLASS_INLINE(TBatchPanel, TWinControl)
public:
    using TWinControl::TWinControl;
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
    void SetUp() override
    {
        TWindowTest::SetUp();
        Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96},
                           {Rect(1920, 0, 3840, 1080), Rect(1920, 0, 3840, 1080), false, 144}});
        Form.reset(TFramedForm::Create(nullptr));
        Form->SetName(u"MainWindow");
    }
    void TearDown() override
    {
        Form.reset();
        TWindowTest::TearDown();
    }

    std::unique_ptr<TFramedForm> Form;
};

TEST_F(FormsBase, ChangeDpiScalesTheClientAreaAndKeepsTheFrame)
{
    Form->SetBounds(10, 20, 816, 639);
    auto* Panel = TBatchPanel::Create(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(4, 4, 100, 50);
    Form->ChangeDpi(40, nullptr);
    EXPECT_EQ(Form->CurrentPPI(), 96);
    EXPECT_EQ(Panel->Changing, 0);
    Form->ChangeDpi(192, nullptr);
    EXPECT_EQ(Form->CurrentPPI(), 192);
    EXPECT_EQ(Form->PixelsPerInch(), 192);
    EXPECT_EQ(Form->BoundsRect(), Bounds(10, 20, 1616, 1239));
    EXPECT_EQ(Panel->BoundsRect(), Bounds(8, 8, 200, 100));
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
    Form->Perform(WM_DPICHANGED, 144, 0);
    EXPECT_EQ(Form->CurrentPPI(), 120);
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
    EXPECT_EQ(Form->BoundsRect(), Bounds(100, 100, 600, 450));
    EXPECT_EQ(Form->Position(), TPosition::poDesigned);
    Form->SavePosition(&Config);
    EXPECT_EQ(Config.ReadRect(u"MainWindow", u"WindowRect"), TRect(100, 100, 500, 400));
    EXPECT_FALSE(Config.ReadBool(u"MainWindow", u"WindowMaximized", true));

    // A form that is not sizeable keeps its size; a place off every monitor comes onto the nearest.
    Form->SetBorderStyle(TFormBorderStyle::bsDialog);
    Form->SetBounds(0, 0, 300, 200);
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
    Form->LoadPosition(&Config);
    EXPECT_EQ(Form->WindowState(), TWindowState::wsMaximized);
    Form->SavePosition(&Config);
    EXPECT_TRUE(Config.ReadBool(u"MainWindow", u"WindowMaximized", false));
}

TEST_F(FormsBase, EscapeClosesOnlyModelessFormsThatAllowItAndCtrlEnterNeedsAModalForm)
{
    Form->Show();
    const auto Key = [&](Word AKey) {
        TMessage Message{CM_DIALOGKEY, AKey, 0, 0};
        return Form->DialogKey(Message);
    };
    EXPECT_FALSE(Key(VK_ESCAPE));
    EXPECT_TRUE(Form->Visible());
    Null->KeyDown(VK_LCONTROL);
    EXPECT_FALSE(Key(VK_RETURN));
    Null->KeyUp(VK_LCONTROL);
    Form->ClosesByEscape = true;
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
    Style->ColorContent()->SetValue(TAlphaColor(0xFF102030));
    EXPECT_EQ(Form->Color(), TColor(0x302010));
}

} // namespace

namespace {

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
    Owned->SetPopupParent(Form.get());
    Owned->Show();
    EXPECT_TRUE(Owned->IsStayOnTop());
    EXPECT_TRUE(IsTopMost(Owned.get()));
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
    Form->ShowAndActivate(2);
    EXPECT_TRUE(IsWindowVisible(Form->Handle()));
    EXPECT_NE(GetActiveWindow(), Form->Handle());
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
    Form->SetBounds(0, 0, 216, 239);
    auto* Child = TBatchPanel::Create(Form.get());
    Child->SetParent(Form.get());
    Child->SetAlign(TAlign::alClient);
    EXPECT_EQ(Child->BoundsRect(), TRect(0, 0, 200, 200));
    Form->Padding()->SetAll(10);
    EXPECT_EQ(Child->BoundsRect(), TRect(10, 10, 190, 190));
    Form->ChangeDpi(144, nullptr);
    EXPECT_EQ(Child->BoundsRect(), TRect(15, 15, 285, 285));
}

} // namespace
