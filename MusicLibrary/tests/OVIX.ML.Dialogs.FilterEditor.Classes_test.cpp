/*
 * Drives the filter control over a provider with two rows, through clicks on its buttons, choices
 * in its boxes, and filters loaded into it and saved from it. The rows form a tree under Root(),
 * where a group row holds data rows and further groups. The chosen field decides which operations
 * are offered and which editor takes the value, and the operation can change that editor or add a
 * second one. Removing a row other than the root waits for a posted message, so the tests pump
 * messages before they count again.
 */
#include "OVIX.ML.Dialogs.FilterEditor.Classes.h"

#include "JEBTestProvider.h"

#include "TestLoop.h"
#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.DateTimeEdit.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Resources.h"

#include "UI.Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Ratings 1..5 shown as words.
class TRatingTexts : public TImplements<TInterfacedObject, IJEBFieldDisplayTextProvider>
{
    RTL_CLASS_INLINE(TRatingTexts, TInterfacedObject)
public:
    UnicodeString GetDisplayText(const Variant& AValue) override { return u"Stars " + VarToStr(AValue); }
};

// A key, indexed texts, a plain text, a text "Year", a date, an integer with display texts, a number.
class TFilterTestProvider : public TJEBTestProvider
{
    RTL_CLASS_INLINE(TFilterTestProvider, TJEBTestProvider)
public:
    using TJEBTestProvider::TJEBTestProvider;

protected:
    void InitializeFields() override
    {
        // This list takes the place of the inherited one. AddRow finds its columns by these names,
        // so a row may name only fields added here.
        AddKeyField(TJEBIntegerField::Create(u"ID"));
        AddField(TJEBIndexedStringField::Create(u"Artist", Strings()));
        AddField(TJEBStringField::Create(u"Title"));
        // Year is a text here and not an integer as in the base provider, so the tests can see how
        // a text field of that name is treated.
        AddField(TJEBStringField::Create(u"Year"));
        AddField(TJEBDateTimeField::Create(u"Added"));
        TJEBField* Rating = TJEBIntegerField::Create(u"Rating");
        // With display texts, a stored 4 is shown as "Stars 4", while the filter still works with
        // the number.
        Rating->SetDisplayTextProvider(TInterfacePtr<IJEBFieldDisplayTextProvider>(TRatingTexts::Create()));
        AddField(Rating);
        AddField(TJEBDoubleField::Create(u"Bitrate"));
        for (TJEBField* Field : *Fields())
            Field->SetCaption(Field->Name());
    }
};

using O = TJEBFieldFilterOperation;

class FilterControl : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        // The rows store the numbers, so the first row's artist 1 reads as "Beta".
        Provider->Strings()->Add(1, u"Beta");
        Provider->Strings()->Add(2, u"Alpha");
        // The ratings 4 and 2 are the only ones in the data. Tests that need an unlisted rating
        // use 3, so no row here may have it.
        Provider->AddRow({{u"ID", 1}, {u"Artist", 1}, {u"Rating", 4}});
        Provider->AddRow({{u"ID", 2}, {u"Artist", 2}, {u"Rating", 2}});
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(50, 50, 900, 400);
        Form->SetColor(clWhite);
        Control = TJEBFilterControl::Create(Provider.get());
        // The width of 880 is the base of the positions that the layout tests expect.
        Control->SetBounds(0, 0, 880, 300);
        Control->SetParent(Form.get());
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // The control is deleted by hand while its parent form still exists, and the provider
        // outlives both.
        delete Control;
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }

    [[nodiscard]] TJEBField* F(UnicodeStringView AName) const { return Provider->FindField(AName); }
    [[nodiscard]] TJEBFilterControlDataRow* DataRow(TJEBFilterControlGroupRow* AGroup, Integer AIndex) const
    {
        // The result is null when the child is a group, so a test can check the kind of a row by
        // it. The index must be in range.
        return dynamic_cast<TJEBFilterControlDataRow*>(AGroup->Children(AIndex));
    }
    [[nodiscard]] TJEBFilterControlGroupRow* GroupRow(TJEBFilterControlGroupRow* AGroup, Integer AIndex) const
    {
        return dynamic_cast<TJEBFilterControlGroupRow*>(AGroup->Children(AIndex));
    }
    // A click on a row's button, as the user makes it.
    void Click(TZOLButton* AButton)
    {
        ClickOnce(Null, AButton, {AButton->Width() / 2, AButton->Height() / 2});
        PumpMessages();
    }
    // The root's first data row after a click on the root's add-condition button.
    TJEBFilterControlDataRow* AddCondition()
    {
        Click(Control->Root()->AddConditionButton());
        // A click on the root's button appends, so the new row is the root's last child. With one
        // row already there, the count becomes 2 and the row at index 1 is returned.
        return DataRow(Control->Root(), Control->Root()->ChildCount() - 1);
    }
    [[nodiscard]] static std::vector<O> Operations(TJEBFilterControlDataRow* ARow)
    {
        std::vector<O> Result;
        // Each item carries its operation as a tag in the object slot, so the comparison does not
        // depend on the texts shown.
        for (Integer I = 0; I < ARow->OperationBox()->GetItemCount(); ++I)
            Result.push_back(O(zoObjectToTag(ARow->OperationBox()->Items()->GetObject(I))));
        return Result;
    }
    [[nodiscard]] static UnicodeString Text(const TJEBCustomFieldFilter* AFilter)
    {
        return AFilter->ToString();
    }

    std::unique_ptr<TFilterTestProvider> Provider{TFilterTestProvider::Create()};
    std::unique_ptr<TForm> Form;
    TJEBFilterControl* Control = nullptr;
};

TEST_F(FilterControl, ANewControlShowsTheRootGroupWithOrAndItsButtons)
{
    TJEBFilterControlGroupRow* Root = Control->Root();
    EXPECT_EQ(Root->ChildCount(), 0);
    EXPECT_EQ(Root->OperationBox()->Text(), u"OR");
    EXPECT_EQ(Root->Operation(), TJEBFieldFilterGroupOperation::fgoOR);
    const Integer H = Root->RowHeight();
    // With no conditions the control is just as high as the root row.
    EXPECT_EQ(Control->ClientHeight(), H);
    EXPECT_EQ(Root->RemoveButton()->BoundsRect(), Rect(880 - H, 0, 880, H));
    // Each button is H wide with a gap of 5 to the next. With H at 21, the three start at 859, 833
    // and 807, from the right edge inwards.
    EXPECT_EQ(Root->AddGroupButton()->Left(), 880 - 2 * H - 5);
    EXPECT_EQ(Root->AddConditionButton()->Left(), 880 - 3 * H - 10);
    EXPECT_EQ(Root->OperationBox()->BoundsRect(), Rect(0, 0, 136, H));
    EXPECT_EQ(Control->Images()->Count(), 3);
    EXPECT_EQ(Control->Images()->Width(), 16);
}

TEST_F(FilterControl, TheFieldBoxListsTheFieldsButTheKeySortedByCaption)
{
    TJEBFilterControlDataRow* Row = AddCondition();
    std::vector<UnicodeString> Captions;
    for (Integer I = 0; I < Row->FieldBox()->GetItemCount(); ++I)
        Captions.push_back(Row->FieldBox()->Items()->GetString(I));
    EXPECT_EQ(Captions,
              (std::vector<UnicodeString>{u"Added", u"Artist", u"Bitrate", u"Rating", u"Title", u"Year"}));
    // Until a field is chosen there is no operation to pick and no editor for a value.
    EXPECT_FALSE(Row->OperationBox()->Enabled());
    EXPECT_EQ(Row->ValueEditor(), nullptr);
}

TEST_F(FilterControl, OperationsAndEditorsFollowTheField)
{
    struct TCase
    {
        const char16_t* Field;
        std::vector<O> Operations;
        const char* Editor;
    };
    // Title and Year are both text fields, but Year is offered eleven operations and Title six.
    // Year gets the ordering comparisons and BETWEEN besides the text searches.
    const std::vector<TCase> Cases = {
        {u"Added",
         {O::ffoEquals, O::ffoNotEquals, O::ffoBetween, O::ffoLessThan, O::ffoLessThanOrEquals,
          O::ffoGreaterThan, O::ffoGreaterThanOrEquals, O::ffoLastDays},
         "date"},
        {u"Title",
         {O::ffoEquals, O::ffoNotEquals, O::ffoContains, O::ffoNotContains, O::ffoBeginsWith, O::ffoEndsWith},
         "text"},
        {u"Year",
         {O::ffoEquals, O::ffoNotEquals, O::ffoBetween, O::ffoLessThan, O::ffoLessThanOrEquals,
          O::ffoGreaterThan, O::ffoGreaterThanOrEquals, O::ffoContains, O::ffoNotContains, O::ffoBeginsWith,
          O::ffoEndsWith},
         "text"},
        {u"Artist",
         {O::ffoEquals, O::ffoNotEquals, O::ffoContains, O::ffoNotContains, O::ffoBeginsWith, O::ffoEndsWith},
         "edit combo"},
        {u"Rating",
         {O::ffoEquals, O::ffoNotEquals, O::ffoBetween, O::ffoLessThan, O::ffoLessThanOrEquals,
          O::ffoGreaterThan, O::ffoGreaterThanOrEquals},
         "list combo"},
        {u"Bitrate",
         {O::ffoEquals, O::ffoNotEquals, O::ffoBetween, O::ffoLessThan, O::ffoLessThanOrEquals,
          O::ffoGreaterThan, O::ffoGreaterThanOrEquals},
         "float"},
    };
    // One row goes through all the cases, so each of them also checks that the previous field's
    // operations and editor were replaced.
    TJEBFilterControlDataRow* Row = AddCondition();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&C - Cases.data()));
        ASSERT_TRUE(Row->SelectField(F(C.Field)));
        EXPECT_EQ(Operations(Row), C.Operations);
        // A newly chosen field starts at equality with one value, so there is no second editor
        // yet.
        EXPECT_EQ(Row->Operation(), O::ffoEquals);
        EXPECT_TRUE(Row->OperationBox()->Enabled());
        TZOLCustomTextEdit* Editor = Row->ValueEditor();
        ASSERT_NE(Editor, nullptr);
        EXPECT_EQ(Row->ValueEditor2(), nullptr);
        const std::string Expected = C.Editor;
        if (Expected == "date")
            EXPECT_NE(dynamic_cast<TZOLDateTimeEdit*>(Editor), nullptr);
        else if (Expected == "edit combo" || Expected == "list combo") {
            auto* Box = dynamic_cast<TZOLComboBox*>(Editor);
            ASSERT_NE(Box, nullptr);
            // The artist box also takes typed text, because its field can be searched for a part
            // of a text. The rating box is limited to its list.
            EXPECT_EQ(Box->Mode(),
                      Expected == "list combo" ? TZOLComboBoxMode::cbmList : TZOLComboBoxMode::cbmEdit);
        } else {
            ASSERT_NE(dynamic_cast<TZOLEdit*>(Editor), nullptr);
            // Only the number field allows decimals. The plain text fields share the editor class,
            // so this option tells them apart.
            EXPECT_EQ(Editor->NumbersOnly().Contains(TZOLEditNumberOption::Decimals), Expected == "float");
        }
    }
}

TEST_F(FilterControl, LastDaysTakesAnIntegerAndBetweenTwoEditorsSideBySide)
{
    TJEBFilterControlDataRow* Row = AddCondition();
    ASSERT_TRUE(Row->SelectField(F(u"Added")));
    ASSERT_TRUE(Row->SelectOperation(O::ffoLastDays));
    // The value is now a number of days and not a date, so the date editor gives way to one that
    // takes digits only.
    auto* Days = dynamic_cast<TZOLEdit*>(Row->ValueEditor());
    ASSERT_NE(Days, nullptr);
    EXPECT_TRUE(Days->NumbersOnly().Contains(TZOLEditNumberOption::Digits));
    EXPECT_FALSE(Days->NumbersOnly().Contains(TZOLEditNumberOption::Decimals));

    ASSERT_TRUE(Row->SelectOperation(O::ffoBetween));
    ASSERT_NE(Row->ValueEditor2(), nullptr);
    const Integer H = Row->RowHeight();
    // Indented under the root; the editors share what the boxes and the buttons leave.
    const Integer Left = 2 * H + 250 + 5 + 136 + 5;
    // With H at 21, the editors start at 42 + 250 + 5 + 136 + 5 = 438. The three buttons take 78,
    // which leaves 364, so each editor is 182 - 5 = 177 wide and the second one starts at 620.
    const Integer Width = (880 - 3 * (H + 5) - Left) / 2 - 5;
    EXPECT_EQ(Row->FieldBox()->BoundsRect(), Rect(2 * H, H + 5, 2 * H + 250, 2 * H + 5));
    EXPECT_EQ(Row->ValueEditor()->BoundsRect(), Bounds(Left, H + 5, Width, H));
    EXPECT_EQ(Row->ValueEditor2()->Left(), Row->ValueEditor()->BoundsRect().Right + 5);

    // Going back to an operation with one value removes the second editor.
    ASSERT_TRUE(Row->SelectOperation(O::ffoEquals));
    EXPECT_EQ(Row->ValueEditor2(), nullptr);
}

TEST_F(FilterControl, UserChoicesInTheBoxesRecreateTheEditors)
{
    TJEBFilterControlDataRow* Row = AddCondition();
    // The item is set in the box itself and not through SelectField, so this checks that the row
    // reacts to its own boxes.
    Row->FieldBox()->SetItemIndex(Row->FieldBox()->IndexOfObject(F(u"Bitrate")));
    EXPECT_EQ(Row->Field(), F(u"Bitrate"));
    ASSERT_NE(Row->ValueEditor(), nullptr);
    // The operations are filled in for the chosen field, so the field has to be set before BETWEEN
    // can be found.
    Row->OperationBox()->SetItemIndex(Row->OperationBox()->IndexOf(u"BETWEEN"));
    EXPECT_NE(Row->ValueEditor2(), nullptr);
}

TEST_F(FilterControl, ButtonsAddRowsAfterTheirRowAndRemoveThemLater)
{
    TJEBFilterControlGroupRow* Root = Control->Root();
    TJEBFilterControlDataRow* First = AddCondition();
    TJEBFilterControlDataRow* Second = AddCondition();
    Click(First->AddGroupButton());
    ASSERT_EQ(Root->ChildCount(), 3);
    // The group goes in directly after the row whose button was clicked, which moves Second to
    // index 2. It starts with one empty condition.
    TJEBFilterControlGroupRow* Group = GroupRow(Root, 1);
    ASSERT_NE(Group, nullptr);
    EXPECT_EQ(Root->Children(2), Second);
    ASSERT_EQ(Group->ChildCount(), 1);
    ASSERT_NE(DataRow(Group, 0), nullptr);
    const Integer H = Root->RowHeight();
    // Rows are stacked in tree order, H + 5 apart, and each level is indented by 2 * H. With H at
    // 21, the group is at 52, its condition at 78 and Second at 104, and the control is 125 high.
    EXPECT_EQ(Group->OperationBox()->Top(), 2 * (H + 5));
    EXPECT_EQ(DataRow(Group, 0)->FieldBox()->BoundsRect().TopLeft(), Point(4 * H, 3 * (H + 5)));
    EXPECT_EQ(Second->FieldBox()->Top(), 4 * (H + 5));
    EXPECT_EQ(Control->ClientHeight(), 5 * H + 4 * 5);

    Click(DataRow(Group, 0)->AddConditionButton());
    ASSERT_EQ(Group->ChildCount(), 2);

    // Removing is posted: the row stays until the message arrives.
    TJEBFilterControlDataRow* Inner = DataRow(Group, 0);
    Control->DeleteRow(Inner);
    // Asking twice before the message arrives must still remove one row only, so the group goes
    // from two children to one.
    Control->DeleteRow(Inner);
    EXPECT_EQ(Group->ChildCount(), 2);
    PumpMessages();
    ASSERT_EQ(Group->ChildCount(), 1);

    // The last condition of a nested group takes the group along.
    Click(DataRow(Group, 0)->RemoveButton());
    PumpMessages();
    ASSERT_EQ(Root->ChildCount(), 2);
    EXPECT_EQ(Root->Children(0), First);
    EXPECT_EQ(Root->Children(1), Second);

    Click(First->RemoveButton());
    Click(Second->RemoveButton());
    PumpMessages();
    // Unlike a nested group, the root stays when its last condition goes, and the control shrinks
    // to one row.
    EXPECT_EQ(Root->ChildCount(), 0);
    EXPECT_EQ(Control->ClientHeight(), H);
}

TEST_F(FilterControl, RemovingTheRootClearsItAtOnce)
{
    AddCondition();
    Click(Control->Root()->AddGroupButton());
    ASSERT_EQ(Control->Root()->ChildCount(), 2);
    Control->DeleteRow(Control->Root());
    // The count is read without pumping messages, because clearing the root is not posted. The
    // nested group and its condition go too.
    EXPECT_EQ(Control->Root()->ChildCount(), 0);
    EXPECT_EQ(Control->Root()->OperationBox()->Text(), u"OR");
}

TEST_F(FilterControl, TabOrderFollowsTheRows)
{
    TJEBFilterControlDataRow* Row = AddCondition();
    ASSERT_TRUE(Row->SelectField(F(u"Title")));
    std::vector<TWinControl*> Order;
    Control->GetTabOrderList(Order);
    // The order runs row by row and from left to right. The value editor is created only when the
    // field is chosen, yet it has to come between the operation box and the buttons.
    const std::vector<TWinControl*> Expected = {Control->Root()->OperationBox(),
                                                Control->Root()->AddConditionButton(),
                                                Control->Root()->AddGroupButton(),
                                                Control->Root()->RemoveButton(),
                                                Row->FieldBox(),
                                                Row->OperationBox(),
                                                Row->ValueEditor(),
                                                Row->AddConditionButton(),
                                                Row->AddGroupButton(),
                                                Row->RemoveButton()};
    EXPECT_EQ(Order, Expected);
}

TEST_F(FilterControl, SavingSkipsRowsWithoutAField)
{
    // One condition without a field is in the root and another is in a nested group, so the group
    // has nothing to save either.
    AddCondition();
    Click(Control->Root()->AddGroupButton());
    const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(Provider.get()));
    // The filter starts with a condition, a sort order and a limit. Saving replaces the conditions
    // and leaves the other two as they were.
    Filter->Add(F(u"Title"), u"x", {}, O::ffoContains);
    Filter->SortBy()->Add(F(u"Title"), TZOLSortDirection::sdDescending);
    Filter->SetLimit(7);
    Control->SaveToFilter(Filter.get());
    EXPECT_EQ(Filter->Count(), 0);
    EXPECT_EQ(Filter->SortBy()->Count(), 1);
    EXPECT_EQ(Filter->Limit(), 7u);
}

TEST_F(FilterControl, ANestedFilterLoadsAndSavesToTheSameText)
{
    const std::unique_ptr<TJEBFilter> Source(TJEBFilter::Create(Provider.get()));
    Source->SetOperation(TJEBFieldFilterGroupOperation::fgoAND);
    Source->Add(F(u"Title"), u"love", {}, O::ffoContains);
    TJEBFieldFilterGroup* Inner = Source->AddGroup();
    Inner->SetOperation(TJEBFieldFilterGroupOperation::fgoNOTOR);
    // The bounds are a fraction and a whole number, so the round trip has to keep both as they
    // were given.
    Inner->Add(F(u"Bitrate"), 128.5, 320, O::ffoBetween);
    Inner->Add(F(u"Rating"), 4, {}, O::ffoGreaterThanOrEquals);
    TJEBFieldFilterGroup* Deepest = Inner->AddGroup();
    Deepest->Add(F(u"Added"), 30, {}, O::ffoLastDays);
    Deepest->Add(F(u"Artist"), u"Alpha", {}, O::ffoEquals);
    // A rating that no row has any more stays as it was stored.
    Deepest->Add(F(u"Rating"), 3, {}, O::ffoNotEquals);
    Control->LoadFromFilter(Source.get());

    // Index 0 is the Title condition and index 1 the nested group. Inside the group come Bitrate,
    // Rating and the deepest group, in the order they were added.
    TJEBFilterControlGroupRow* Loaded = GroupRow(Control->Root(), 1);
    ASSERT_NE(Loaded, nullptr);
    EXPECT_EQ(Loaded->OperationBox()->Text(), u"NOT OR");
    auto* Rating = static_cast<TZOLComboBox*>(DataRow(Loaded, 1)->ValueEditor());
    EXPECT_EQ(Rating->Text(), u"Stars 4");
    // The list is filled from the ratings found in the rows, which are 4 and 2.
    EXPECT_EQ(Rating->GetItemCount(), 2);
    auto* Unlisted = static_cast<TZOLComboBox*>(DataRow(GroupRow(Loaded, 2), 2)->ValueEditor());
    // No item stands for 3, so nothing is selected and the box shows the bare number, not "Stars
    // 3".
    EXPECT_FALSE(Unlisted->HasSelection());
    EXPECT_EQ(Unlisted->Editor()->GetDisplayText(), u"3");

    const std::unique_ptr<TJEBFilter> Saved(TJEBFilter::Create(Provider.get()));
    Control->SaveToFilter(Saved.get());
    EXPECT_EQ(Text(Saved.get()), Text(Source.get()));
    // Two empty texts would be equal as well, so the comparison above needs this check.
    EXPECT_FALSE(Text(Saved.get()).empty());
}

TEST_F(FilterControl, AListValuePickedByTheUserReplacesAnUnlistedOne)
{
    TJEBFilterControlDataRow* Row = AddCondition();
    ASSERT_TRUE(Row->SelectField(F(u"Rating")));
    Row->SetValues(3, {});
    Variant Value, Value2;
    Row->GetValues(Value, Value2);
    // The stored 3 comes back although the box has no item for it, so opening and saving a filter
    // does not lose it.
    EXPECT_EQ(Value, Variant(3));
    auto* Box = static_cast<TZOLComboBox*>(Row->ValueEditor());
    // A picked item has to win over the stored value, so the result turns from 3 to 2.
    Box->SetItemIndex(Box->IndexOf(u"Stars 2"));
    Row->GetValues(Value, Value2);
    EXPECT_EQ(Value, Variant(2));
    EXPECT_TRUE(VarIsEmpty(Value2));
}

TEST_F(FilterControl, TextsComeFromTheSection)
{
    // The rows exist before the texts are written, so Localize has to renew controls that are
    // already shown.
    AddCondition();
    Click(Control->Root()->AddGroupButton());
    // The section name is the two arguments of Localize below, joined by a dot.
    const UnicodeString Section = u"OVIXMLFilterEditorDialog.FilterControl";
    LangFile()->WriteString(Section, u"C", u"Add condition");
    LangFile()->WriteString(Section, u"Go1", u"ALL");
    LangFile()->WriteString(Section, u"Op0", u"is");
    // The root is switched to the operation whose text changes, so the new text must appear in its
    // box and not just in the list.
    Control->Root()->SelectOperation(TJEBFieldFilterGroupOperation::fgoAND);
    Control->Localize(u"OVIXMLFilterEditorDialog", u"FilterControl");
    EXPECT_EQ(Control->LocalizationSection(), Section);
    EXPECT_EQ(Control->Root()->OperationBox()->Text(), u"ALL");
    EXPECT_EQ(GroupRow(Control->Root(), 1)->OperationBox()->Items()->GetString(1), u"ALL");
    EXPECT_EQ(GroupRow(Control->Root(), 1)->AddConditionButton()->Hint(), u"Add condition");
    EXPECT_EQ(Control->OperationText(O::ffoEquals), u"is");
    // The section has no text for this operation, so the built-in one is used.
    EXPECT_EQ(Control->OperationText(O::ffoNotContains), u"NOTCONTAINS");
    // The section is taken out again so that it does not change the texts that other tests expect.
    LangFile()->DeleteSection(Section);
}

TEST_F(FilterControl, ImagesAndSizesFollowTheDpi)
{
    // The larger images start exactly at 144 and 192. Any value between two steps uses the smaller
    // set, so 191 still takes the one for 150%.
    EXPECT_EQ(TJEBCustomFilterControl::ImagesResourceName(143), u"CUSTOMFILTER_EDITOR_IMAGES");
    EXPECT_EQ(TJEBCustomFilterControl::ImagesResourceName(144), u"CUSTOMFILTER_EDITOR_IMAGES_150");
    EXPECT_EQ(TJEBCustomFilterControl::ImagesResourceName(191), u"CUSTOMFILTER_EDITOR_IMAGES_150");
    EXPECT_EQ(TJEBCustomFilterControl::ImagesResourceName(192), u"CUSTOMFILTER_EDITOR_IMAGES_200");
    TJEBFilterControlDataRow* Row = AddCondition();
    Form->ScaleForPPI(144);
    PumpMessages();
    // Going from 96 to 144 multiplies by 1.5, so the images grow from 16 to 24 and the boxes from
    // 250 to 375 and from 136 to 204.
    EXPECT_EQ(Control->Images()->Width(), 24);
    EXPECT_EQ(Control->Images()->Count(), 3);
    EXPECT_EQ(Row->FieldBox()->Width(), 375);
    EXPECT_EQ(Row->OperationBox()->Width(), 204);
    // The gap between the boxes stays at 5 and is not scaled.
    EXPECT_EQ(Row->OperationBox()->Left(), Row->FieldBox()->BoundsRect().Right + 5);
}

TEST_F(FilterControl, AThreeLevelFilterIsDrawn)
{
    const std::unique_ptr<TJEBFilter> Source(TJEBFilter::Create(Provider.get()));
    Source->Add(F(u"Title"), u"love", {}, O::ffoContains);
    TJEBFieldFilterGroup* Inner = Source->AddGroup();
    Inner->SetOperation(TJEBFieldFilterGroupOperation::fgoAND);
    Inner->Add(F(u"Bitrate"), 128, 320, O::ffoBetween);
    TJEBFieldFilterGroup* Deepest = Inner->AddGroup();
    Deepest->Add(F(u"Added"), 30, {}, O::ffoLastDays);
    Deepest->Add(F(u"Artist"), u"Alpha", {}, O::ffoEquals);
    Control->LoadFromFilter(Source.get());
    PumpMessages();
    WriteControlPng("FilterControl", Null, Control);
    // The remove button's red cross on the root row.
    const TRect Remove = Control->Root()->RemoveButton()->BoundsRect();
    // The pixel is read as red, green and blue from the high byte down. For 0xC03020, red is 192
    // and green 48, and 192 is above 48 + 40, so it counts as red. A grey pixel has equal parts
    // and would fail.
    const uint32_t Cross = ExtremeInside(Null, Control, Remove, false);
    EXPECT_GT(Cross >> 16 & 0xFF, (Cross >> 8 & 0xFF) + 40);
}

} // namespace
