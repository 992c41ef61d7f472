/*
 * Walks a shown form with three nested controls into a list of search candidates and checks what
 * they say about themselves. The fixture nests Foo in Bar in Baz; Build runs the walk, and Find
 * picks a candidate by its text. From there the tests follow a candidate's path to the control
 * that should be pointed at. The last test asks an adapter for a control's bounds directly.
 */
#include "ZOL.UI.Insight.Core.h"

#include "TestUtils.h"
#include "TestWindows.h"

#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.DropDown.h"
#include "ZOL.UI.Controls.GroupBox.h"

#include "UI.Forms.h"

#include <memory>

namespace {

class Insight : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 500, 400);
        Page = Add<TZOLGroupBox>(Form.get(), u"Baz", Rect(0, 0, 480, 380));
        Group = Add<TZOLGroupBox>(Page, u"Bar", Rect(10, 30, 300, 200));
        Foo = Add<TZOLCheckBox>(Group, u"Foo", Rect(10, 30, 200, 50));
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // The form owns the controls and frees them with it, while the window system is still up.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    template <class T> T* Add(TWinControl* AParent, const UnicodeString& ACaption, const TRect& R)
    {
        // The form is the owner whatever the parent, so the returned pointer must not be deleted.
        T* Result = T::Create(Form.get());
        Result->SetBoundsRect(R);
        Result->SetParent(AParent);
        Result->SetCaption(ACaption);
        return Result;
    }
    // The candidates of a walk from the form.
    void Build()
    {
        // Starts over, so a test can build again after changing the controls.
        Candidates.Clear();
        const std::unique_ptr<TZOLUIInsightSearchQueueBuilder> Builder(
            TZOLUIInsightSearchQueueBuilder::Create(&Candidates));
        Builder->AddChildren(Form.get());
    }
    [[nodiscard]] TZOLUIInsightCandidate* Find(const UnicodeString& AText)
    {
        for (Integer I = 0; I < Candidates.Count(); ++I)
            if (Candidates.Items(I)->Text() == AText) return Candidates.Items(I);
        return nullptr;
    }

    std::unique_ptr<TForm> Form;
    TZOLGroupBox* Page = nullptr;
    TZOLGroupBox* Group = nullptr;
    TZOLCheckBox* Foo = nullptr;
    TZOLUIInsightCandidates Candidates;
};

TEST_F(Insight, CandidatesCarryTheirSectionsAndPath)
{
    Build();
    // One for each caption; the form itself is walked from and gives none.
    ASSERT_EQ(Candidates.Count(), 3);
    TZOLUIInsightCandidate* C = Find(u"Foo");
    ASSERT_TRUE(C);
    EXPECT_EQ(C->Location(), u"Baz \u00BB Bar");
    // The path runs from the outermost section to the control itself, while the location shows the
    // captions before the last step.
    EXPECT_EQ(C->Path(), (std::vector<TObject*>{Page, Group, Foo}));
    EXPECT_EQ(C->GetTarget(), Foo);
    EXPECT_EQ(Find(u"Bar")->Location(), u"Baz");
    EXPECT_EQ(Find(u"Baz")->Location(), u"");
    const std::unique_ptr<TZOLUIInsightCandidate> Copy(C->Clone());
    EXPECT_EQ(Copy->Location(), C->Location());
    EXPECT_EQ(Copy->Path(), C->Path());
}

TEST_F(Insight, AHintIsASecondCandidateAndHiddenControlsAreSkipped)
{
    Foo->SetHint(u"Turns foo on");
    Add<TZOLCheckBox>(Group, u"Hidden", Rect(10, 60, 200, 80))->SetVisible(false);
    Build();
    TZOLUIInsightCandidate* Hint = Find(u"Turns foo on");
    ASSERT_TRUE(Hint);
    // Caption and hint are two texts for one control, so both candidates lead the same way.
    EXPECT_EQ(Hint->Path(), Find(u"Foo")->Path());
    EXPECT_FALSE(Find(u"Hidden"));
}

TEST_F(Insight, TargetsInsideAMinimizedGroupOrADropDownAreTheirHosts)
{
    Group->CheckBox()->SetVisible(true);
    // Has to be set before the box is unchecked, as it is what makes unchecking minimize the
    // group.
    Group->CheckBox()->SetAction(TZOLGroupBoxCheckBoxAction::cbaToggleMinimizeState);
    Group->CheckBox()->SetChecked(false);
    ASSERT_TRUE(Group->Minimized());
    Build();
    // Foo can't be seen inside the minimized group, so the group stands in for it.
    EXPECT_EQ(Find(u"Foo")->GetTarget(), Group);

    // Made without Add because it gets no parent here; SetControl hands it to the drop-down below.
    auto* Holder = TZOLGroupBox::Create(Form.get());
    Holder->SetCaption(u"Popup");
    Add<TZOLCheckBox>(Holder, u"Inside", Rect(5, 25, 100, 45));
    auto* Drop = TZOLDropDown::Create(Form.get());
    Drop->SetParent(Page);
    Drop->SetBounds(10, 250, 120, 21);
    Drop->SetControl(Holder);
    Build();
    TZOLUIInsightCandidate* Inside = Find(u"Inside");
    ASSERT_TRUE(Inside);
    EXPECT_EQ(Inside->GetTarget(), Drop);
    EXPECT_FALSE(Find(u"Popup")) << "the hosted control itself is walked through, not shown";
}

TEST_F(Insight, APathThroughAnUnknownObjectFailsAtItsTarget)
{
    // The candidate list serves as an object that no adapter knows. Building the candidate works;
    // the error comes when GetTarget follows the path, and it names the class.
    TZOLUIInsightCandidate Stray({Form.get(), &Candidates}, {}, u"x");
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { (void)Stray.GetTarget(); }),
              UnicodeString(u"Adapter was not found for \"") + Candidates.ClassName() + u"\"");
}

TEST_F(Insight, BoundsAreGivenWhileTheParentShows)
{
    const TZOLUIInsightAdapter* Adapter;
    ASSERT_TRUE(TZOLUIInsight::FindAdapter(Foo, Adapter));
    TRect R;
    TWinControl* Parent = nullptr;
    ASSERT_TRUE(Adapter->GetBounds(Foo, R, Parent));
    EXPECT_EQ(Parent, Group);
    // The rectangle is in the coordinates of the returned parent, not of the form or the screen.
    EXPECT_EQ(R, Foo->BoundsRect());
    Form->Hide();
    PumpMessages();
    // Hiding the form hides the group with it, so there are no bounds to give although Foo's own
    // did not change.
    EXPECT_FALSE(Adapter->GetBounds(Foo, R, Parent));
}

} // namespace
