/*
 * Checks how a host control makes room for an attached control at one of its sides. The host
 * forwards its bounds changes, notifications and visibility changes to its TZOLSubControlOptions,
 * which cut a strip off the client area and place the attached control there; the rest is kept as
 * the text area. The fixture puts host and attached control on one form, which owns both. The
 * tests then vary side, alignment and indent and read back both rectangles.
 */
#include "ZOL.UI.Controls.Base.h"

#include "TestUtils.h"
#include "TestWindows.h"

#include "UI.Forms.h"

#include "RTL.Properties.h"

#include <memory>

namespace {

// A control that hosts an attached control as labels and check boxes do.
class TAttachHost : public TZOLCustomControl
{
    RTL_CLASS(TAttachHost, TZOLCustomControl)
public:
    explicit TAttachHost(TComponent* AOwner)
        : TZOLCustomControl(AOwner), FSubControl(TZOLSubControlOptions::Create(this))
    {}
    ~TAttachHost() override { delete FSubControl; }

    [[nodiscard]] TZOLSubControlOptions* SubControl() const { return FSubControl; }
    // Copies the settings into the host's own options object, so the pointer handed out by
    // SubControl stays the same.
    void SetSubControl(TZOLSubControlOptions* Value) { FSubControl->Assign(Value); }
    TRect TextArea;
    Integer Layouts = 0;

protected:
    void BoundsChanged() override
    {
        ++Layouts;
        TRect R = ClientRect();
        // Takes the strip for the attached control off R, so what is left afterwards is the text
        // area.
        FSubControl->AlignControls(R);
        TextArea = R;
        TZOLCustomControl::BoundsChanged();
    }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TZOLCustomControl::Notification(AComponent, Operation);
        // Lets the options drop their pointer when the attached control is deleted elsewhere;
        // without this they would keep a dangling one.
        if (FSubControl) FSubControl->Notification(AComponent, Operation);
    }
    void CMVisibleChanged(TMessage& Message) override
    {
        // The base class handles the change first, then the attached control is shown or hidden to
        // match.
        TZOLCustomControl::CMVisibleChanged(Message);
        FSubControl->UpdateVisibility();
    }

private:
    TZOLSubControlOptions* FSubControl;
};

} // namespace

RTL_PUBLISH(TAttachHost)
{
    P.Property(u"SubControl", &TAttachHost::SubControl, &TAttachHost::SetSubControl);
}

namespace {

class SubControls : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 500, 300);
        Host = TAttachHost::Create(Form.get());
        Host->SetBounds(10, 10, 300, 30);
        Host->SetParent(Form.get());
        Edit = TZOLContainer::Create(Form.get());
        Edit->SetBounds(0, 0, 100, 20);
        // A non-zero margin, so that the first test can see it being cleared on attachment.
        Edit->Margins()->SetAll(4);
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }

    std::unique_ptr<TForm> Form;
    TAttachHost* Host = nullptr;
    TZOLContainer* Edit = nullptr;
};

TEST_F(SubControls, TheOwnerGivesUpAStripWithTheIndent)
{
    Host->SubControl()->SetControl(Edit);
    EXPECT_EQ(Edit->Parent(), Form.get());
    EXPECT_EQ(Edit->Margins()->GetAll(), 0);
    // The control takes 100 pixels and the automatic indent 5, so 195 of 300 are left. The control
    // starts at 10 + 195 + 5 = 210 and is centred at 10 + (30 - 20) / 2 = 15.
    EXPECT_EQ(Host->TextArea, Rect(0, 0, 195, 30)) << "105 pixels before the right edge";
    EXPECT_EQ(Edit->BoundsRect(), Rect(210, 15, 310, 35)) << "centred beside the owner";
    EXPECT_EQ(TZOLSubControlOptions::FromControl(Host), Host->SubControl());
    EXPECT_EQ(TZOLSubControlOptions::FromControl(Edit), nullptr);

    struct TCase
    {
        TZOLBorder Position;
        TZOLBoolean Align;
        Integer Indent;
        TRect Text, Placed;
    };
    // With Default, a control at the left keeps its height and is centred, while one at the top is
    // stretched to the host's width. The row with -1 has to come first, because the automatic
    // indent is lost once SetIndent has run.
    const TCase Cases[] = {
        {TZOLBorder::mLeft, TZOLBoolean::Default, -1, {105, 0, 300, 30}, {10, 15, 110, 35}},
        {TZOLBorder::mLeft, TZOLBoolean::True, 0, {100, 0, 300, 30}, {10, 10, 110, 40}},
        {TZOLBorder::mTop, TZOLBoolean::Default, 3, {0, 23, 300, 30}, {10, 10, 310, 30}},
        {TZOLBorder::mTop, TZOLBoolean::False, 3, {0, 23, 300, 30}, {10, 10, 110, 30}},
        {TZOLBorder::mBottom, TZOLBoolean::False, 0, {0, 0, 300, 10}, {10, 20, 110, 40}},
    };
    for (const TCase& C : Cases) {
        Host->SubControl()->SetPosition(C.Position);
        Host->SubControl()->SetAlign(C.Align);
        // -1 is the automatic indent the options start with; the setter makes it 0.
        if (C.Indent >= 0) Host->SubControl()->SetIndent(C.Indent);
        // Stretched rows leave the control 30 high or 300 wide, so its size is put back before the
        // next layout.
        Edit->SetBounds(Edit->Left(), Edit->Top(), 100, 20);
        Host->FullRefresh();
        EXPECT_EQ(Host->TextArea, C.Text) << int(C.Position) << " " << int(C.Align);
        EXPECT_EQ(Edit->BoundsRect(), C.Placed) << int(C.Position) << " " << int(C.Align);
    }
}

TEST_F(SubControls, TheIndentAndSizesFollowTheDpi)
{
    Host->SubControl()->SetControl(Edit);
    Host->ScaleForPPI(144);
    Edit->SetBounds(0, 0, 100, 20);
    Host->FullRefresh();
    // The automatic indent of 5 becomes 7.5 at 144, which comes out as 8.
    EXPECT_EQ(Host->SubControl()->GetIndent(), 8);
    Integer W = 50, H = 10;
    // The width grows by 100 + 8. The height becomes the larger of 10 and 20, as both stand side
    // by side.
    Host->SubControl()->IncludeSize(W, H);
    EXPECT_EQ(W, 158);
    EXPECT_EQ(H, 20);
    Host->SubControl()->ExcludeSize(W, H);
    EXPECT_EQ(W, 50);
}

TEST_F(SubControls, BadControlsAreRefusedAndTheOldOneStays)
{
    Host->SubControl()->SetControl(Edit);
    // Neither the host's parent nor the host itself may be attached. The exception must come
    // before the current control is let go.
    EXPECT_EQ(MessageOf<EInvalidArgument>([&] { Host->SubControl()->SetControl(Form.get()); }),
              u"The control cannot be set as sub-control");
    EXPECT_EQ(MessageOf<EInvalidArgument>([&] { Host->SubControl()->SetControl(Host); }),
              u"The control cannot be set as sub-control");
    EXPECT_EQ(Host->SubControl()->Control(), Edit);
    // Negative values are raised to 0, so the setter cannot bring the automatic indent back.
    Host->SubControl()->SetIndent(-1);
    EXPECT_EQ(Host->SubControl()->Indent(), 0);
}

TEST_F(SubControls, TheControlFollowsTheOwnerAndGoesWithoutATrace)
{
    Host->SubControl()->SetControl(Edit);
    Form->Show();
    PumpMessages();
    Host->Hide();
    EXPECT_FALSE(Edit->Visible());
    Host->Show();
    EXPECT_TRUE(Edit->Visible());

    // A size change by code lays the owner out again once, later.
    Host->Layouts = 0;
    // The new layout is queued and not done inside SetBounds, so the count stays at 0 until
    // messages are pumped.
    Edit->SetBounds(Edit->Left(), Edit->Top(), 60, 20);
    EXPECT_EQ(Host->Layouts, 0);
    PumpMessages();
    EXPECT_EQ(Host->Layouts, 1);
    EXPECT_EQ(Host->TextArea.Right, 300 - 65);

    // The form owns the control and is told of its end, and the host passes this on to the
    // options. The next refresh then gives the strip back to the text.
    delete Edit;
    EXPECT_EQ(Host->SubControl()->Control(), nullptr);
    Host->FullRefresh();
    EXPECT_EQ(Host->TextArea, Rect(0, 0, 300, 30));
}

} // namespace
