/*
 * Drives the edit, combo box and date edit adapters through their interfaces and checks the
 * outcome on the ZOL control underneath. A test gets an adapter from the fixture's Make, writes
 * numbered values with Set, reads them back with Get, and casts ControlOf to the concrete control
 * to see what really arrived. Notifications collect in the event list of a recording handler, so
 * tests clear that list just before the action they measure. Where input or layout is involved,
 * messages are pumped before the check.
 */
#include "OVIX.UI.EditAdapters.h"

#include "UIControlAdapterTest.h"

#include "TestZOLControls.h"

#include "OVIX.ObjectLists.h"
#include "ZOL.UI.Controls.CheckComboBox.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.DateTimeEdit.h"

namespace {

class UIEditAdapters : public TUIControlAdapterTest
{
protected:
    // The result of Supports is dropped, so a failed creation comes back as an empty pointer; a
    // caller that wants a readable failure asserts on it. The returned pointer holds its own
    // reference, which lets the temporary from Make go at the end of the statement.
    TInterfacePtr<IOVIXUIEdit> MakeEdit(const TGUID& AIID = IOVIXUIEdit::IID)
    {
        TInterfacePtr<IOVIXUIEdit> Edit;
        (void)Supports(Make(AIID).get(), Edit);
        return Edit;
    }
    // The cast is not checked at run time, so this fits only adapters whose control is a TZOLEdit.
    // The combo box and date tests cast ControlOf to their own types instead.
    static TZOLEdit* EditOf(IInterface* AAdapter) { return static_cast<TZOLEdit*>(ControlOf(AAdapter)); }
};

} // namespace

TEST_F(UIEditAdapters, IdsReachTheEditOnlyWhereItPublishesThem)
{
    // Rows with S_OK must be stored and read back; 34 and 36 must be refused.
    struct
    {
        Integer ID;
        Variant Value;
        HRESULT Expected;
    } const Cases[] = {
        {31, Variant(false), S_OK},        {32, Variant(12), S_OK},
        {33, Variant(true), S_OK},         {34, Variant(1), E_INVALIDARG},
        {36, Variant(u"x"), E_INVALIDARG}, {37, Variant(u"Track title"), S_OK},
        {52, Variant(true), S_OK},         {53, Variant(u"Search"), S_OK},
    };
    const TInterfacePtr<IOVIXUIEdit> Edit = MakeEdit();
    ASSERT_TRUE(Edit);
    for (const auto& C : Cases) {
        EXPECT_EQ(Set(Edit.get(), C.ID, C.Value), C.Expected) << C.ID;
        // Comparing as strings lets one check serve the boolean, integer and text rows alike.
        // Refused ids are not read.
        if (C.Expected == S_OK) EXPECT_EQ(Get(Edit.get(), C.ID).AsString(), C.Value.AsString()) << C.ID;
    }
    // The last row wrote 53, so finding its text here shows that the value went on to the control
    // and is not merely echoed by the adapter.
    EXPECT_EQ(EditOf(Edit.get())->TextHint(), u"Search");
}

TEST_F(UIEditAdapters, TheNumericMaskReadsBackEveryCombinationAndStartsAtSix)
{
    const TInterfacePtr<IOVIXUIEdit> Edit = MakeEdit(IOVIXUINumericEdit::IID);
    ASSERT_TRUE(Supports(Edit.get(), IOVIXUINumericEdit::IID));
    // The starting value 6 is 4 + 2, two of the three bits of the mask.
    EXPECT_EQ(Get(Edit.get(), 61).AsInteger(), 6);
    // 0 to 7 covers each combination of three bits.
    for (Integer Mask = 0; Mask < 8; ++Mask) {
        ASSERT_EQ(Set(Edit.get(), 61, Variant(Mask)), S_OK);
        EXPECT_EQ(Get(Edit.get(), 61).AsInteger(), Mask);
        // Digits stay allowed for every mask, 0 included, so the mask does not govern them.
        EXPECT_TRUE(EditOf(Edit.get())->NumbersOnly().Contains(TZOLEditNumberOption::Digits)) << Mask;
    }
    // The loop left the mask at 7, which is why a negative number is accepted here.
    ASSERT_EQ(Set(Edit.get(), 62, Variant(-42)), S_OK);
    EXPECT_EQ(Get(Edit.get(), 62).AsInteger(), -42);
    (void)Set(Edit.get(), 61, Variant(0));
    EXPECT_NE(Set(Edit.get(), 37, Variant(u"-3")), S_OK) << "no signs without bit 2";
    // Setting the mask to 0 does not rewrite text that is already there, and the refused "-3"
    // leaves it alone too, so "-42" survives both.
    EXPECT_EQ(EditOf(Edit.get())->Text(), u"-42");
}

TEST_F(UIEditAdapters, ClipboardCommandsAndSelections)
{
    const TInterfacePtr<IOVIXUIEdit> From = MakeEdit();
    // With a second edit as the target, the pasted text can only have come through the clipboard.
    const TInterfacePtr<IOVIXUIEdit> To = MakeEdit();
    (void)Set(From.get(), 37, Variant(u"Playlist"));
    ASSERT_EQ(From->SelectAll(), S_OK);
    ASSERT_EQ(From->CopyToClipboard(), S_OK);
    ASSERT_EQ(To->PasteFromClipboard(), S_OK);
    EXPECT_EQ(EditOf(To.get())->Text(), u"Playlist");

    (void)Set(From.get(), 33, Variant(true));
    // Cutting from a read-only edit still answers S_OK, so the return code does not tell whether
    // anything was removed; the text does.
    ASSERT_EQ(From->CutToClipboard(), S_OK);
    EXPECT_EQ(EditOf(From.get())->Text(), u"Playlist") << "a read-only edit keeps its text";
    (void)Set(From.get(), 33, Variant(false));
    (void)Set(From.get(), 37, Variant(u"Cut"));
    (void)From->SelectAll();
    ASSERT_EQ(From->CutToClipboard(), S_OK);
    EXPECT_EQ(EditOf(From.get())->Text(), u"");
    (void)To->SelectAll();
    (void)To->PasteFromClipboard();
    // To still held "Playlist", fully selected, so the paste had to replace it. Without the
    // SelectAll the old text would remain beside the new.
    EXPECT_EQ(EditOf(To.get())->Text(), u"Cut");

    EditOf(To.get())->Select(1, 2, true);
    ASSERT_EQ(To->SelectNone(), S_OK);
    // SelectNone goes back to position 0 and does not just collapse the selection where it stood.
    EXPECT_EQ(EditOf(To.get())->GetSelStart(), 0);
    EXPECT_EQ(EditOf(To.get())->GetSelLength(), 0);
}

TEST_F(UIEditAdapters, TextChangesReachTheHandler)
{
    const TInterfacePtr<IOVIXUIEdit> Edit = MakeEdit();
    // Drops whatever was recorded while the edit was made, so that "Changed" can only stem from
    // the write that follows.
    Handler->Events.clear();
    (void)Set(Edit.get(), 37, Variant(u"Changed text"));
    EXPECT_TRUE(Handler->Saw("Changed"));
}

TEST_F(UIEditAdapters, ButtonsAreAddedFoundClickedAndDeleted)
{
    const TInterfacePtr<IOVIXUIEdit> Edit = MakeEdit();
    TRecordingHandler* ButtonHandler = TRecordingHandler::Create();
    // This reference keeps the handler alive; ButtonHandler is a bare pointer used to look into
    // its records.
    const TInterfacePtr<IInterface> ButtonHandlerRef = ButtonHandler->AsUnknown();
    IOVIXUIEditButton* Made = nullptr;
    ASSERT_EQ(Edit->AddButton(ButtonHandlerRef.get(), &Made), S_OK);
    // AddButton hands out a reference, and Attach takes it over without adding another.
    const auto Button = TInterfacePtr<IOVIXUIEditButton>::Attach(Made);
    EXPECT_EQ(Edit->GetButtonCount(), 1);
    ASSERT_EQ(Set(Button.get(), 1, Variant(u"...")), S_OK);
    ASSERT_EQ(Set(Button.get(), 7, Variant(30)), S_OK);
    EXPECT_EQ(Get(Button.get(), 4).AsInteger(), 0);

    IOVIXUIEditButton* Found = nullptr;
    ASSERT_EQ(Edit->GetButton(0, &Found), S_OK);
    EXPECT_EQ(Found, Button.get()) << "the button keeps the adapter it was added with";
    // GetButton hands out a reference as well, and Found is a bare pointer, so it is given back by
    // hand.
    Found->_Release();
    EXPECT_EQ(Edit->GetButton(1, &Found), E_UNEXPECTED);
    EXPECT_EQ(Edit->DeleteButton(3), E_UNEXPECTED);

    PumpMessages();
    TZOLEdit* E = EditOf(Edit.get());
    ASSERT_NE(E->Buttons()->Items(0)->Engine(), nullptr);
    Wait(1000);
    // The bounds are relative to the edit, so their centre is converted to screen coordinates for
    // the click below.
    const TRect R = E->Buttons()->Items(0)->Engine()->Bounds();
    WriteControlPng("plugin_edit_buttons", Null, E);
    Null->Click(TMouseButton::mbLeft, E->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}));
    PumpMessages();
    // This list was never cleared: exactly one event means that neither adding the button nor
    // setting its values notified the handler.
    ASSERT_EQ(ButtonHandler->Events.size(), 1u);
    EXPECT_EQ(ButtonHandler->Events[0], "Changed");
    EXPECT_EQ(ButtonHandler->Senders[0], static_cast<IInterface*>(Button.get()));

    const TInterfacePtr<IOVIXUIEdit> Other = MakeEdit();
    EXPECT_EQ(Other->DeleteButtonObject(Button.get()), E_INVALIDARG) << "a button of another edit";
    ASSERT_EQ(Edit->DeleteButtonObject(Button.get()), S_OK);
    EXPECT_EQ(Edit->GetButtonCount(), 0);
}

TEST_F(UIEditAdapters, ComboBoxItemsKeepTheirObjectsInStepWithTheList)
{
    TInterfacePtr<IOVIXUIComboBox> Box;
    ASSERT_TRUE(Supports(Make(IOVIXUIComboBox::IID).get(), Box));
    auto* Control = static_cast<TZOLComboBox*>(ControlOf(Box.get()));
    const TInterfacePtr<IOVIXString> First = CreateOVIXString(u"First");
    // A recording handler serves as an object without the string interface; it must still take up
    // a slot.
    const TInterfacePtr<IInterface> NoString = TRecordingHandler::Create()->AsUnknown();
    ASSERT_EQ(Box->Add(First.get(), 0), S_OK);
    ASSERT_EQ(Box->Add(NoString.get(), 0), S_OK);
    TInterfacePtr<IOVIXObjectList2> List(TOVIXObjectListAdapter::Create());
    (void)List->Add(CreateOVIXString(u"Third").get());
    (void)List->Add(CreateOVIXString(u"Fourth").get());
    ASSERT_EQ(Box->AddList(List.get()), S_OK);

    // Two single items and a list of two make 4. Adapter and control are counted separately
    // because the objects and the texts must not drift apart.
    ASSERT_EQ(Box->GetItemCount(), 4);
    ASSERT_EQ(Control->Items()->Count(), 4);
    EXPECT_EQ(Control->Items()->GetString(1), u"") << "an object that is no string has no text";
    IInterface* Item = nullptr;
    ASSERT_EQ(Box->GetItem(1, IInterface::IID, reinterpret_cast<void**>(&Item)), S_OK);
    EXPECT_EQ(Item, NoString.get());
    Item->_Release();

    ASSERT_EQ(Set(Box.get(), 52, Variant(2)), S_OK);
    PumpMessages();
    WriteControlPng("plugin_combo_box", Null, Control);
    ASSERT_EQ(Set(Box.get(), 52, Variant(1)), S_OK);
    TInterfacePtr<IInterface> Selected;
    ASSERT_EQ(Box->GetValueAsObject(53, IInterface::IID, reinterpret_cast<void**>(Selected.ReleaseAndGetAddressOf())), S_OK);
    // Index 1 has an empty text, yet the selection still leads to its object.
    EXPECT_EQ(Selected.get(), NoString.get());

    ASSERT_EQ(Box->SetItem(3, CreateOVIXString(u"Last").get()), S_OK);
    EXPECT_EQ(Control->Items()->GetString(3), u"Last");
    ASSERT_EQ(Box->Delete(0), S_OK);
    // Deleting index 0 moves the rest down, so the item without text is now first. Three items
    // remain, which puts index 3 out of range.
    EXPECT_EQ(Control->Items()->GetString(0), u"");
    EXPECT_EQ(Box->Delete(3), E_UNEXPECTED);
    EXPECT_EQ(Box->GetItem(-1, IInterface::IID, reinterpret_cast<void**>(&Item)), E_UNEXPECTED);
    ASSERT_EQ(Box->Clear(), S_OK);
    EXPECT_EQ(Box->GetItemCount(), 0);
    EXPECT_EQ(Control->Items()->Count(), 0);
}

TEST_F(UIEditAdapters, ComboBoxChangesFollowTheMode)
{
    // Mode 0 reports typing but not selecting, mode 1 the reverse.
    struct
    {
        Integer Mode;
        bool TypingNotifies, SelectingNotifies;
    } const Cases[] = {{0, true, false}, {1, false, true}};
    for (const auto& C : Cases) {
        TInterfacePtr<IOVIXUIComboBox> Box;
        ASSERT_TRUE(Supports(Make(IOVIXUIComboBox::IID).get(), Box));
        (void)Box->Add(CreateOVIXString(u"Alpha").get(), 0);
        (void)Box->Add(CreateOVIXString(u"Beta").get(), 0);
        ASSERT_EQ(Set(Box.get(), 55, Variant(C.Mode)), S_OK);
        // Typed text goes to the focused control, so the box needs the focus first.
        ASSERT_EQ(Box->SetFocus(), S_OK);
        PumpMessages();
        Handler->Events.clear();
        Null->TypeText(u"B");
        PumpMessages();
        EXPECT_EQ(Handler->Saw("Changed"), C.TypingNotifies) << C.Mode;
        // The event from typing would otherwise count as one from the selection.
        Handler->Events.clear();
        static_cast<TZOLComboBox*>(ControlOf(Box.get()))->SetItemIndex(0);
        PumpMessages();
        EXPECT_EQ(Handler->Saw("Changed"), C.SelectingNotifies) << C.Mode;
    }
}

TEST_F(UIEditAdapters, CheckAndImageComboBoxesTakeTheDataOfTheirItems)
{
    TInterfacePtr<IOVIXUICheckComboBox> Checks;
    ASSERT_TRUE(Supports(Make(IOVIXUICheckComboBox::IID).get(), Checks));
    ASSERT_EQ(Checks->Add(CreateOVIXString(u"Artist").get(), 1), S_OK);
    ASSERT_EQ(Checks->Add(CreateOVIXString(u"Album").get(), 0), S_OK);
    // A check written as 1 reads back as -1, so callers should test for nonzero and not for 1.
    EXPECT_EQ(Checks->GetChecked(0), -1);
    EXPECT_EQ(Checks->GetChecked(1), 0);
    ASSERT_EQ(Checks->SetChecked(1, 1), S_OK);
    EXPECT_EQ(Checks->GetChecked(1), -1);
    EXPECT_EQ(Checks->SetChecked(2, 1), E_UNEXPECTED);
    ASSERT_EQ(Checks->SetItem(0, CreateOVIXString(u"Composer").get()), S_OK);
    EXPECT_EQ(static_cast<TZOLCheckComboBox*>(ControlOf(Checks.get()))->Items()->Items(0)->Text(), u"Composer");

    TInterfacePtr<IOVIXUIImageComboBox> Images;
    ASSERT_TRUE(Supports(Make(IOVIXUIImageComboBox::IID).get(), Images));
    // The second argument of Add is the image index here, where the check combo box takes the
    // check state.
    ASSERT_EQ(Images->Add(CreateOVIXString(u"Folder").get(), 3), S_OK);
    ASSERT_EQ(Images->Add(CreateOVIXString(u"File").get(), 5), S_OK);
    EXPECT_EQ(Images->GetImageIndex(1), 5);
    ASSERT_EQ(Images->SetImageIndex(0, 7), S_OK);
    EXPECT_EQ(Images->GetImageIndex(0), 7);
    // An index out of range gives -1 instead of an error code.
    EXPECT_EQ(Images->GetImageIndex(9), -1);
    ASSERT_EQ(Images->Delete(0), S_OK);
    // The image index moves down with its item: "File" keeps 5 at its new place.
    EXPECT_EQ(Images->GetImageIndex(0), 5);
    Handler->Events.clear();
    ASSERT_EQ(Set(Images.get(), 52, Variant(0)), S_OK);
    EXPECT_TRUE(Handler->Saw("Changed")) << "a selection is a change";
}

TEST_F(UIEditAdapters, DateEditsShowTheirModeAndTakeAValue)
{
    struct
    {
        TGUID IID;
        TZOLDateTimeEditMode Mode;
    } const Cases[] = {{IOVIXUIDateEdit::IID, TZOLDateTimeEditMode::dtmDate},
                       {IOVIXUIDateTimeEdit::IID, TZOLDateTimeEditMode::dtmDateAndTime}};
    for (const auto& C : Cases) {
        const TInterfacePtr<IOVIXUIControl> Edit = Make(C.IID);
        ASSERT_TRUE(Supports(Edit.get(), IOVIXUIBaseButtonnedEdit::IID));
        auto* E = static_cast<TZOLDateTimeEdit*>(ControlOf(Edit.get()));
        EXPECT_EQ(E->Mode(), C.Mode);
        EXPECT_EQ(Set(Edit.get(), 51, Variant(TDateTime(46000.0))), S_OK);
        // A TDateTime counts days, with the time as the fraction, so the truncation compares the
        // day alone.
        EXPECT_EQ(int(E->DateTime()), 46000);
    }
}
