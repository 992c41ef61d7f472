/*
 * Tests the dialog that edits a playlist preimage's filter, sort order, limit and sorting
 * template. Two cases fill the dialog with Load, work its controls directly and call
 * btnApplyClick, then check what reached the preimage. Another goes through ShowDialog, so that
 * the modal result and the effect of OK and Cancel are covered together. The last kind writes the
 * tab pages to PNG files at two DPI values. Load must come before the controls are read, because
 * it copies the preimage's state into them.
 */
#include "OVIX.ML.Dialogs.PreimageSettings.h"

#include "OVIX.ML.Dialogs.Common.h"
#include "OVIX.ML.Dialogs.FilterEditor.Classes.h"

#include "MusicLibraryDialogsTest.h"

namespace {

TEST_F(MusicLibraryDialogs, ThePreimageDialogLoadsAndAppliesInItsOrder)
{
    TOVIXMLPlaylistPreimage* Subject = NewPreimage();
    TJEBFilter* Filter = Subject->Filter();
    Filter->Add(F(u"Title"), u"love", {}, TJEBFieldFilterOperation::ffoContains);
    // The two sort fields differ on purpose: Year survives the round trip, while the key field ID
    // is dropped because the chooser does not take it.
    Filter->SortBy()->Add(F(u"Year"), TZOLSortDirection::sdDescending);
    Filter->SortBy()->Add(F(u"ID"), TZOLSortDirection::sdAscending);
    Filter->SetLimit(25);
    // A start other than zero makes the reset visible: applying turns 10 into 0 while the limit of
    // 25 is kept.
    Filter->SetStart(10);
    Subject->SortingTemplate = u"%Title";

    const std::unique_ptr<TOVIXMLPreimageDialog> Dialog(TOVIXMLPreimageDialog::Create(nullptr));
    Dialog->Load(Subject);
    EXPECT_EQ(Dialog->Caption(), u"Library playlist") << "an empty storage caption adds no \" - \"";
    EXPECT_FALSE(Dialog->btnApply->Visible()) << "not attached to a playlist";
    EXPECT_EQ(Dialog->FilterControl()->LocalizationSection(), u"OVIXMLFilterEditorDialog.FilterControl");
    EXPECT_EQ(Dialog->FilterControl()->Root()->ChildCount(), 1);
    EXPECT_EQ(Dialog->FieldChooser()->ChosenCount(), 1) << "the key field is not offered";
    EXPECT_EQ(Dialog->FieldChooser()->ChosenDirections(0), TZOLSortDirection::sdDescending);
    EXPECT_FALSE(Dialog->FieldChooser()->CalcFieldButton()->Visible());
    EXPECT_TRUE(Dialog->cbLimitTo->Checked());
    EXPECT_EQ(Dialog->seLimitTo->Value().AsInt64(), 25);
    EXPECT_TRUE(Dialog->cbSortTemplate->Checked());
    EXPECT_EQ(Dialog->edSortTemplate->Text(), u"%Title");
    (void)Dialog->OKAction()->Update();
    // The dialog is never shown in this test, so the action's Update is called by hand before its
    // state is read.
    EXPECT_TRUE(Dialog->OKAction()->Enabled());

    Dialog->btnApplyClick();
    EXPECT_EQ(Filter->Start(), 0u);
    EXPECT_EQ(Filter->Limit(), 25u);
    ASSERT_EQ(Filter->SortBy()->Count(), 1);
    EXPECT_EQ(Filter->SortBy()->Fields(0), F(u"Year"));
    EXPECT_EQ(Filter->Count(), 1);
    // Applying also leaves the refresh timer running, so a change to the preimage is followed up
    // by the timer.
    EXPECT_TRUE(Subject->RefreshTimer()->Enabled());

    // Unchecked, the limit and the template go, whatever their editors hold.
    Dialog->cbLimitTo->SetChecked(false);
    Dialog->cbSortTemplate->SetChecked(false);
    EXPECT_FALSE(Dialog->seLimitTo->Enabled());
    // Unchecking leaves the typed template in its editor, so the check box alone decides whether
    // it is applied.
    EXPECT_EQ(Dialog->edSortTemplate->Text(), u"%Title");
    Dialog->btnApplyClick();
    EXPECT_EQ(Filter->Limit(), 0u);
    EXPECT_TRUE(Subject->SortingTemplate.empty());

    // Checking the box again brings the limit back, now with the newly entered 7 instead of the
    // loaded 25.
    Dialog->cbLimitTo->SetChecked(true);
    Dialog->seLimitTo->SetValue(7);
    Dialog->btnApplyClick();
    EXPECT_EQ(Filter->Limit(), 7u);
}

TEST_F(MusicLibraryDialogs, OKAppliesAndCancelKeepsThePreimage)
{
    TOVIXMLPlaylistPreimage* Subject = NewPreimage();
    // The steps run in order while the dialog is modal: the first changes a control, the second
    // closes it. Cancel must give false and leave the limit at 0.
    EXPECT_FALSE(RunModal({[&] {
                               auto* Dialog = ModalDialog<TOVIXMLPreimageDialog>();
                               ASSERT_NE(Dialog, nullptr);
                               Dialog->cbLimitTo->SetChecked(true);
                           },
                           [&] { Press(ModalDialog<TOVIXMLPreimageDialog>()->btnCancel); }},
                          [&] { return Subject->ShowDialog(nullptr); }));
    EXPECT_EQ(Subject->Filter()->Limit(), 0u);
    EXPECT_TRUE(RunModal({[&] { ModalDialog<TOVIXMLPreimageDialog>()->cbLimitTo->SetChecked(true); },
                          [&] { Press(ModalDialog<TOVIXMLPreimageDialog>()->btnOK); }},
                         [&] { return Subject->ShowDialog(nullptr); }));
    // The box was checked without entering a number, so the limit of 1 comes from the spin editor
    // itself; a preimage with no limit does not put 0 there.
    EXPECT_EQ(Subject->Filter()->Limit(), 1u);
}

TEST_F(MusicLibraryDialogs, TheDialogIsDrawnAtTwoScales)
{
    // The storage is replaced before the preimage is created and before fields are looked up, so
    // that both come from the captioned one.
    Storage.reset(TCaptionedStorage::Create(nullptr));
    for (TJEBField* Field : *Storage->DataProvider()->Fields())
        Field->SetCaption(Field->Name());
    TOVIXMLPlaylistPreimage* Subject = NewPreimage();
    Subject->Filter()->Add(F(u"Artist"), u"Artist 2", {}, TJEBFieldFilterOperation::ffoEquals);
    // The nested group gives the filter page a second level to draw: a plain Artist condition
    // beside a group with a Year range of 1970 to 1979.
    TJEBFieldFilterGroup* Group = Subject->Filter()->AddGroup();
    Group->SetOperation(TJEBFieldFilterGroupOperation::fgoAND);
    Group->Add(F(u"Year"), 1970, 1979, TJEBFieldFilterOperation::ffoBetween);
    Subject->Filter()->SortBy()->Add(F(u"Year"), TZOLSortDirection::sdDescending);
    Subject->Filter()->SortBy()->Add(F(u"Title"), TZOLSortDirection::sdAscending);
    for (Integer Dpi : {96, 144}) {
        // The monitor's DPI is set before the dialog is created, so each pass builds a fresh
        // dialog at its own scale: 96 is 100 percent, 144 is 150 percent.
        Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, Dpi}});
        const std::unique_ptr<TOVIXMLPreimageDialog> Dialog(TOVIXMLPreimageDialog::Create(nullptr));
        Dialog->Load(Subject);
        EXPECT_EQ(Dialog->Caption(), u"Library playlist - Home");
        Dialog->Show();
        PumpMessages();
        const std::string Suffix = "-" + std::to_string(Dpi);
        WriteControlPng("ml-preimage-filter" + Suffix, Null, Dialog.get());
        // Messages are pumped after each page change so that the new page is laid out before its
        // picture is written.
        Dialog->pcTabs->SetActivePage(Dialog->pcpSort);
        PumpMessages();
        WriteControlPng("ml-preimage-sort" + Suffix, Null, Dialog.get());
        Dialog->pcTabs->SetActivePage(Dialog->pcpPostProcess);
        PumpMessages();
        WriteControlPng("ml-preimage-post" + Suffix, Null, Dialog.get());
    }
}

TEST_F(MusicLibraryDialogs, APreimageWithoutItsStorageOffersNoFields)
{
    TOVIXMLPlaylistPreimage* Subject = NewPreimage();
    // The storage is taken away before Load, so the dialog has to fill itself without any field
    // list.
    Subject->SetMLStorage(nullptr);
    const std::unique_ptr<TOVIXMLPreimageDialog> Dialog(TOVIXMLPreimageDialog::Create(nullptr));
    Dialog->Load(Subject);
    Dialog->Show();
    PumpMessages();
    TJEBFilterControl* Control = Dialog->FilterControl();
    Press(Control->Root()->AddConditionButton());
    PumpMessages();
    // This stops the test before Children(0) is read if the click added no row.
    ASSERT_EQ(Control->Root()->ChildCount(), 1);
    auto* Row = static_cast<TJEBFilterControlDataRow*>(Control->Root()->Children(0));
    EXPECT_FALSE(Row->FieldBox()->Enabled());
    EXPECT_EQ(Dialog->FieldChooser()->AvailableList()->RootNode()->GetChildrenCount(), 0);
    Dialog->btnApplyClick();
    // The row is still on screen but has no field, so applying writes no condition: one child in
    // the control, zero in the filter.
    EXPECT_EQ(Subject->Filter()->Count(), 0);
}

} // namespace
