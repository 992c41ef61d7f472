#include "OVIX.UI.EditAdapters.h"

#include "UIControlAdapterTest.h"

#include "TestZOLControls.h"

namespace {

class UIEditAdapters : public TUIControlAdapterTest
{
protected:
    TInterfacePtr<IOVIXUIEdit> MakeEdit(const TGUID& AIID = IOVIXUIEdit::IID)
    {
        TInterfacePtr<IOVIXUIEdit> Edit;
        (void)Supports(Make(AIID).get(), Edit);
        return Edit;
    }
    static TZOLEdit* EditOf(IInterface* AAdapter) { return static_cast<TZOLEdit*>(ControlOf(AAdapter)); }
};

} // namespace

TEST_F(UIEditAdapters, IdsReachTheEditOnlyWhereItPublishesThem)
{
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
        if (C.Expected == S_OK) EXPECT_EQ(Get(Edit.get(), C.ID).AsString(), C.Value.AsString()) << C.ID;
    }
    EXPECT_EQ(EditOf(Edit.get())->TextHint(), u"Search");
}

TEST_F(UIEditAdapters, TheNumericMaskReadsBackEveryCombinationAndStartsAtSix)
{
    const TInterfacePtr<IOVIXUIEdit> Edit = MakeEdit(IOVIXUINumericEdit::IID);
    ASSERT_TRUE(Supports(Edit.get(), IOVIXUINumericEdit::IID));
    EXPECT_EQ(Get(Edit.get(), 61).AsInteger(), 6);
    for (Integer Mask = 0; Mask < 8; ++Mask) {
        ASSERT_EQ(Set(Edit.get(), 61, Variant(Mask)), S_OK);
        EXPECT_EQ(Get(Edit.get(), 61).AsInteger(), Mask);
        EXPECT_TRUE(EditOf(Edit.get())->NumbersOnly().Contains(TZOLEditNumberOption::Digits)) << Mask;
    }
    ASSERT_EQ(Set(Edit.get(), 62, Variant(-42)), S_OK);
    EXPECT_EQ(Get(Edit.get(), 62).AsInteger(), -42);
    (void)Set(Edit.get(), 61, Variant(0));
    EXPECT_NE(Set(Edit.get(), 37, Variant(u"-3")), S_OK) << "no signs without bit 2";
    EXPECT_EQ(EditOf(Edit.get())->Text(), u"-42");
}

TEST_F(UIEditAdapters, ClipboardCommandsAndSelections)
{
    const TInterfacePtr<IOVIXUIEdit> From = MakeEdit();
    const TInterfacePtr<IOVIXUIEdit> To = MakeEdit();
    (void)Set(From.get(), 37, Variant(u"Playlist"));
    ASSERT_EQ(From->SelectAll(), S_OK);
    ASSERT_EQ(From->CopyToClipboard(), S_OK);
    ASSERT_EQ(To->PasteFromClipboard(), S_OK);
    EXPECT_EQ(EditOf(To.get())->Text(), u"Playlist");

    (void)Set(From.get(), 33, Variant(true));
    ASSERT_EQ(From->CutToClipboard(), S_OK);
    EXPECT_EQ(EditOf(From.get())->Text(), u"Playlist") << "a read-only edit keeps its text";
    (void)Set(From.get(), 33, Variant(false));
    (void)Set(From.get(), 37, Variant(u"Cut"));
    (void)From->SelectAll();
    ASSERT_EQ(From->CutToClipboard(), S_OK);
    EXPECT_EQ(EditOf(From.get())->Text(), u"");
    (void)To->SelectAll();
    (void)To->PasteFromClipboard();
    EXPECT_EQ(EditOf(To.get())->Text(), u"Cut");

    EditOf(To.get())->Select(1, 2, true);
    ASSERT_EQ(To->SelectNone(), S_OK);
    EXPECT_EQ(EditOf(To.get())->GetSelStart(), 0);
    EXPECT_EQ(EditOf(To.get())->GetSelLength(), 0);
}

TEST_F(UIEditAdapters, TextChangesReachTheHandler)
{
    const TInterfacePtr<IOVIXUIEdit> Edit = MakeEdit();
    Handler->Events.clear();
    (void)Set(Edit.get(), 37, Variant(u"Changed text"));
    EXPECT_TRUE(Handler->Saw("Changed"));
}

TEST_F(UIEditAdapters, ButtonsAreAddedFoundClickedAndDeleted)
{
    const TInterfacePtr<IOVIXUIEdit> Edit = MakeEdit();
    TRecordingHandler* ButtonHandler = TRecordingHandler::Create();
    const TInterfacePtr<IInterface> ButtonHandlerRef = ButtonHandler->AsUnknown();
    IOVIXUIEditButton* Made = nullptr;
    ASSERT_EQ(Edit->AddButton(ButtonHandlerRef.get(), &Made), S_OK);
    const auto Button = TInterfacePtr<IOVIXUIEditButton>::Attach(Made);
    EXPECT_EQ(Edit->GetButtonCount(), 1);
    ASSERT_EQ(Set(Button.get(), 1, Variant(u"...")), S_OK);
    ASSERT_EQ(Set(Button.get(), 7, Variant(30)), S_OK);
    EXPECT_EQ(Get(Button.get(), 4).AsInteger(), 0);

    IOVIXUIEditButton* Found = nullptr;
    ASSERT_EQ(Edit->GetButton(0, &Found), S_OK);
    EXPECT_EQ(Found, Button.get()) << "the button keeps the adapter it was added with";
    Found->_Release();
    EXPECT_EQ(Edit->GetButton(1, &Found), E_UNEXPECTED);
    EXPECT_EQ(Edit->DeleteButton(3), E_UNEXPECTED);

    PumpMessages();
    TZOLEdit* E = EditOf(Edit.get());
    ASSERT_NE(E->Buttons()->Items(0)->Engine(), nullptr);
    Wait(1000);
    const TRect R = E->Buttons()->Items(0)->Engine()->Bounds();
    WriteControlPng("plugin_edit_buttons", Null, E);
    Null->Click(TMouseButton::mbLeft, E->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}));
    PumpMessages();
    ASSERT_EQ(ButtonHandler->Events.size(), 1u);
    EXPECT_EQ(ButtonHandler->Events[0], "Changed");
    EXPECT_EQ(ButtonHandler->Senders[0], static_cast<IInterface*>(Button.get()));

    const TInterfacePtr<IOVIXUIEdit> Other = MakeEdit();
    EXPECT_EQ(Other->DeleteButtonObject(Button.get()), E_INVALIDARG) << "a button of another edit";
    ASSERT_EQ(Edit->DeleteButtonObject(Button.get()), S_OK);
    EXPECT_EQ(Edit->GetButtonCount(), 0);
}
