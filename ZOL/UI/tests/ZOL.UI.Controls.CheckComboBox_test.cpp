/*
 * Checks that a combo box keeps three things in step: the check state of its items, its text and
 * the rows of its drop-down list. The fixture fills it with A unchecked and B and C checked, so
 * tests start from the text "B;C;". Changes are then made from each side, through the items,
 * through the text and by clicks in the open list, and the other sides are compared. A counter on
 * the change event shows whether a bulk change is reported once or per item, and tests set it to
 * zero just before the step they measure.
 */
#include "ZOL.UI.Controls.CheckComboBox.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.TreeList.ViewInfo.h"

#include "UI.Forms.h"

#include <memory>

namespace {

struct TChanges
{
    Integer Count = 0;
    void Changed(TObject*) { ++Count; }
};

class CheckComboBoxes : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Combo = TZOLCheckComboBox::Create(Form.get());
        Combo->SetBounds(10, 10, 160, 25);
        Combo->SetParent(Form.get());
        Combo->Items()->Add(u"A", false);
        Combo->Items()->Add(u"B", true);
        Combo->Items()->Add(u"C", true);
        // Attached after the items are added, so filling the combo box isn't counted.
        Combo->OnChange = TNotifyEvent(&Changes, &TChanges::Changed);
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }

    // Reads the item states directly and joins the names without a separator, which gives a check
    // on the items that doesn't depend on the combo box's own text.
    [[nodiscard]] UnicodeString CheckedTexts() const
    {
        UnicodeString Result;
        Combo->Items()->EnumChecked([&](TZOLCheckComboBoxItem* AItem) { Result += AItem->Text(); });
        return Result;
    }

    // Opens the list with a real click, so the form must be showing. A missing list is only noted
    // as a failure here and the result stays null; callers have to stop on null themselves.
    TZOLBasicDropDownList* OpenList()
    {
        ClickOnce(Null, Combo, {60, 12});
        TZOLBasicDropDownList* List = nullptr;
        EXPECT_TRUE(Combo->TryGetDropDownList(List));
        return List;
    }

    std::unique_ptr<TForm> Form;
    TZOLCheckComboBox* Combo = nullptr;
    TChanges Changes;
};

TEST_F(CheckComboBoxes, TheTextListsTheCheckedItemsEachFollowedByTheSeparator)
{
    EXPECT_EQ(Combo->Text(), u"B;C;");
    Combo->SetSeparator(u',');
    EXPECT_EQ(Combo->Text(), u"B,C,") << "a new separator rewrites the text at once";
    Combo->Items()->Items(0)->SetChecked(true);
    EXPECT_EQ(Combo->Text(), u"A,B,C,");
    Combo->Items()->SetCheckState(TCheckBoxState::cbGrayed);
    EXPECT_EQ(Combo->Text(), u"A,B,C,") << "the grayed state changes nothing";
    Changes.Count = 0;
    // Two separate facts are checked: all three items lose their check, yet the change event comes
    // once and not three times.
    Combo->Items()->SetCheckState(TCheckBoxState::cbUnchecked);
    EXPECT_EQ(Combo->Text(), u"");
    EXPECT_EQ(Changes.Count, 1) << "unchecking every item is one update";
    EXPECT_EQ(Combo->ItemIndex(), -1) << "no item is ever selected";
}

TEST_F(CheckComboBoxes, SettingTheTextChecksTheItemsItNames)
{
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Checked;
        const char16_t* Shown;
    };
    const TCase Cases[] = {
        {u"C;A", u"AC", u"A;C;"},     // item order, not text order
        {u"X;B;", u"B", u"B;"},       // unknown parts and the empty tail are ignored
        {u";;A;;", u"A", u"A;"},      // empty parts anywhere
        {u"a;b", u"", u""},           // names match exactly
        {u"B;B;C", u"BC", u"B;C;"},   // a name twice checks once
        {u"A,B", u"", u""},           // another separator is part of the name
        {u"", u"", u""},              // unchecks everything
    };
    for (const TCase& Case : Cases) {
        // Checks every item first, so each case also has to uncheck the items its text leaves out.
        // Without this, a case could pass on what the one before it left.
        Combo->SetText(u"A;B;C;");
        Combo->SetText(Case.Text);
        EXPECT_EQ(CheckedTexts(), Case.Checked) << "case " << (&Case - Cases);
        EXPECT_EQ(Combo->Text(), Case.Shown) << "case " << (&Case - Cases);
    }
    Combo->SetSeparator(u',');
    // This text matched nothing in the table above, where the separator was a semicolon. Now it
    // splits into two names, and the text read back gains the closing separator.
    Combo->SetText(u"A,B");
    EXPECT_EQ(Combo->Text(), u"A,B,");
}

TEST_F(CheckComboBoxes, ItemsCopyTheirCheckState)
{
    std::unique_ptr<TZOLCheckComboBox> Other(TZOLCheckComboBox::Create(nullptr));
    // The second combo box has no owner and is freed by its pointer. Its text is built from the
    // copied check states, so "B;C;" shows that they came along with the names.
    Other->SetItems(Combo->Items());
    EXPECT_EQ(Other->Text(), u"B;C;");
    ASSERT_EQ(Other->Items()->Count(), 3);
    EXPECT_TRUE(Other->Items()->Items(2)->Checked());
    EXPECT_EQ(Other->Items()->Items(0)->ImageIndex(), -1);
}

TEST_F(CheckComboBoxes, TheListChecksTheItems)
{
    TZOLBasicDropDownList* List = OpenList();
    ASSERT_NE(List, nullptr);
    EXPECT_TRUE(List->OptionsView()->CheckBoxes());
    EXPECT_TRUE(List->OptionsView()->Columns()->Visible()) << "a header with more than one item";
    TZOLTreeListNode* Root = List->GetRootNode();
    ASSERT_EQ(Root->GetChildrenCount(), 3);
    EXPECT_FALSE(Root->GetChild(0)->GetChecked());
    EXPECT_TRUE(Root->GetChild(1)->GetChecked());
    // Each node carries a pointer to its item, which is how a row in the list leads back to the
    // item it checks.
    EXPECT_EQ(Root->GetChild(2)->Data, Combo->Items()->Items(2));

    // A click on a row's text toggles its check box and keeps the list open.
    auto* Popup = Combo->DropDownWindow();
    // Rows lie in the items' area, below the header.
    const TRect Row = List->Content()->RowCells()->Cells(0)->GetBounds();
    const TRect Area = List->Content()->GetViewItemsArea();
    Changes.Count = 0;
    // Row bounds are relative to the items' area, while the click needs popup coordinates, so the
    // area's origin is added to both.
    ClickOnce(Null, Popup, {Area.Left + Row.Left + 60, Area.Top + Row.CenterPoint().Y});
    EXPECT_TRUE(Combo->Items()->Items(0)->Checked());
    EXPECT_EQ(Combo->Text(), u"A;B;C;");
    EXPECT_EQ(Changes.Count, 1);
    // Asked for again after the click, as this succeeds only while the list is still open.
    ASSERT_TRUE(Combo->TryGetDropDownList(List));
    const TPoint At = Popup->ClientToScreen({0, 0});
    WritePng("checkcombobox-open", Null->Compose(Bounds(At.X - 10, At.Y - 35, 180, Popup->Height() + 40)), 180,
             Popup->Height() + 40);

    // The header's check box unchecks all in one bulk change: the text is rewritten once.
    const TRect Box = List->Content()->ColumnBar()->Column(0)->CheckBoxRect();
    ASSERT_FALSE(Box.IsEmpty());
    Changes.Count = 0;
    ClickOnce(Null, Popup, Box.CenterPoint());
    EXPECT_EQ(CheckedTexts(), u"");
    EXPECT_EQ(Combo->Text(), u"");
    EXPECT_EQ(Changes.Count, 1);
    // The first click found every item checked and cleared them all; this one finds none checked
    // and sets them all. Each adds one change, hence the total of two.
    ClickOnce(Null, Popup, Box.CenterPoint());
    EXPECT_EQ(Combo->Text(), u"A;B;C;");
    EXPECT_EQ(Changes.Count, 2);

    Press(VK_ESCAPE);
    PumpMessages();
    EXPECT_EQ(Combo->Text(), u"A;B;C;") << "closing the list keeps the checks";
}

TEST_F(CheckComboBoxes, ASingleItemListHasNoHeader)
{
    // Deletes from the end so that the first removal doesn't shift the index of the second. Only A
    // is left.
    Combo->Items()->Delete(2);
    Combo->Items()->Delete(1);
    TZOLBasicDropDownList* List = OpenList();
    ASSERT_NE(List, nullptr);
    EXPECT_FALSE(List->OptionsView()->Columns()->Visible());
}

} // namespace
