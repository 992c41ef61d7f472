/*
 * Exercises a TZOLEdit on a shown, focused form and checks what typing, setting text from code and
 * streaming leave in its text, value, hint, buttons and change count. Typed keys go in through
 * Null and are read back after PumpMessages. The options given to SetNumbersOnly decide which text
 * may stand, and the same rules are checked for typing, SetText and SetValue. The decimal
 * separator and the language file are shared beyond one test, so the fixture puts both back after
 * each test.
 */
#include "ZOL.UI.Controls.TextEdit.h"

#include "TestWindows.h"

#include "ZOL.MUI.h"

#include "UI.ControlMessages.h"

#include "UI.Forms.h"

#include "RTL.Filer.h"
#include "RTL.FormatSettings.h"
#include "RTL.Streams.h"

#include <memory>
#include <string>

namespace {

using O = TZOLEditNumberOption;

class TChangeCount : public TObject
{
    RTL_CLASS_INLINE(TChangeCount, TObject)
public:
    void Changed(TObject*) { ++Count; }
    Integer Count = 0;
};

class TextEdits : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 300, 200);
        // The form is passed as owner and the fixture deletes only the form, so Edit is a borrowed
        // pointer that must not be used after Form.reset().
        Edit = TZOLEdit::Create(Form.get());
        Edit->SetName(u"edValue");
        Edit->SetBounds(10, 10, 120, 21);
        Edit->SetParent(Form.get());
        Edit->OnChange = TNotifyEvent(&Changes, &TChangeCount::Changed);
        Form->Show();
        Edit->SetFocus();
        PumpMessages();
        SavedSeparator = FormatSettings().DecimalSeparator;
    }
    void TearDown() override
    {
        // FormatSettings() and LangFile() outlive the fixture. Without these two lines a comma
        // separator or a translated hint would reach the next test.
        FormatSettings().DecimalSeparator = SavedSeparator;
        LangFile()->Clear();
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    // The text after typing AText into an empty edit.
    UnicodeString Typed(const UnicodeString& AText)
    {
        // Emptied through the inner editor so that the result depends on AText alone and not on
        // what an earlier case left. The keys reach the edit because SetUp gave it the focus.
        Edit->Editor()->SetText({});
        Null->TypeText(AText);
        PumpMessages();
        return Edit->Text();
    }

    std::unique_ptr<TForm> Form;
    TZOLEdit* Edit = nullptr;
    // OnChange points at this counter. TearDown drops the form while the counter still exists.
    TChangeCount Changes;
    Char SavedSeparator = u'.';
};

TEST_F(TextEdits, NumbersOnlyRefusesTypingThatLeavesNoNumber)
{
    struct TCase
    {
        TZOLEditNumberOptions Options;
        const char16_t* Typing;
        const char16_t* Result;
    };
    // A refused key is dropped by itself and typing goes on: under Digits alone 1.5 loses its
    // period and ends as 15. A lone 0 needs Zeros, and a sign needs Signs.
    const TCase Cases[] = {
        {{O::Digits}, u"12a3", u"123"},
        {{O::Digits}, u"-5", u"5"},
        {{O::Digits}, u"0", u""},
        {{O::Digits}, u"1.5", u"15"},
        {{O::Digits, O::Zeros}, u"0", u"0"},
        {{O::Digits, O::Signs}, u"-5", u"-5"},
        {{O::Digits, O::Signs}, u"+", u"+"},
        {{O::Digits, O::Decimals}, u"1.5", u"1.5"},
        {{}, u"any -0 text", u"any -0 text"},
    };
    for (const TCase& C : Cases) {
        Edit->SetNumbersOnly(C.Options);
        // Marks a failing case by the length of its typed text, 4 for 12a3, as a narrow stream
        // does not print char16_t strings.
        EXPECT_EQ(Typed(C.Typing), C.Result) << std::u16string(C.Typing).size();
    }
    // A lone sign may stand, but it is no number.
    Edit->SetNumbersOnly({O::Digits, O::Signs});
    Typed(u"-");
    EXPECT_TRUE(VarIsNull(Edit->Value()));
    // A set without Digits is free text.
    Edit->SetNumbersOnly({O::Decimals, O::Signs});
    EXPECT_TRUE(Edit->NumbersOnly().IsEmpty());
}

TEST_F(TextEdits, DecimalsFollowTheLocaleSeparator)
{
    FormatSettings().DecimalSeparator = u',';
    Edit->SetNumbersOnly({O::Digits, O::Decimals});
    EXPECT_EQ(Typed(u"2.5"), u"2,5") << "a typed period becomes the locale's separator";
    EXPECT_DOUBLE_EQ(Edit->Value().AsDouble(), 2.5);
    // Zeros is not in the set, yet 0.25 is accepted: the value zero is what needs that option, not
    // the digit.
    Edit->SetText(u"0.25");
    EXPECT_EQ(Edit->Text(), u"0,25") << "read with the invariant settings, shown in the locale's";
    Edit->SetValue(Variant(7.75));
    EXPECT_EQ(Edit->Text(), u"7,75");
}

TEST_F(TextEdits, TextThatIsNoNumberLeavesTheValueAndRaises)
{
    Edit->SetNumbersOnly({O::Digits});
    Edit->SetText(u"007");
    EXPECT_EQ(Edit->Text(), u"7") << "through the value view";
    // Read after the accepted text, so the comparison below covers just the three refused calls.
    const Integer Before = Changes.Count;
    EXPECT_THROW(Edit->SetText(u"seven"), EConvertError);
    EXPECT_THROW(Edit->SetText(u"0"), EConvertError) << "no zeros";
    EXPECT_THROW(Edit->SetValue(Variant(-3)), EConvertError) << "no signs";
    EXPECT_EQ(Edit->Text(), u"7");
    EXPECT_EQ(Edit->Value().AsInteger(), 7);
    EXPECT_EQ(Changes.Count, Before);
    Edit->SetText(u"");
    EXPECT_TRUE(VarIsNull(Edit->Value())) << "an empty edit holds no number";
    // Switching to free text keeps the text; to numbers, a text that is none stays too.
    Edit->SetNumbersOnly({});
    Edit->SetText(u"words");
    Edit->SetNumbersOnly({O::Digits});
    EXPECT_EQ(Edit->Text(), u"words");
}

TEST_F(TextEdits, SettingTheSameTextChangesNothingAndOtherTextMovesTheCaretHome)
{
    Null->TypeText(u"abc");
    PumpMessages();
    // Whatever the typing itself reported is left out of the count.
    const Integer Before = Changes.Count;
    Edit->SetText(u"abc");
    EXPECT_EQ(Changes.Count, Before);
    Edit->SetText(u"xyz");
    EXPECT_EQ(Changes.Count, Before + 1);
    // Typing abc had left the caret behind the c, so 0 shows that setting the text moved it.
    EXPECT_EQ(Edit->Editor()->CaretPos(), 0);
}

TEST_F(TextEdits, PasswordReadOnlyHintAndTheInPlaceInterface)
{
    Edit->SetPasswordChar(true);
    EXPECT_EQ(Edit->Editor()->PasswordChar(), zoPasswordChar);
    EXPECT_TRUE(Edit->PasswordChar());
    Edit->SetPasswordChar(false);
    EXPECT_EQ(Edit->Editor()->PasswordChar(), 0);
    Edit->SetReadOnly(true);
    Null->TypeText(u"x");
    PumpMessages();
    EXPECT_EQ(Edit->Text(), u"");
    Edit->SetReadOnly(false);

    TInterfacePtr<IZOLInplaceControl> Inplace;
    ASSERT_TRUE(Supports(static_cast<TObject*>(Edit), Inplace));
    Edit->SetNumbersOnly({O::Digits});
    Inplace->SetValueAsText(u"42");
    EXPECT_EQ(Inplace->GetValueAsText(), u"42");
    Inplace->SetFocus();
    EXPECT_TRUE(Inplace->IsFocused());
    // The text 42 has two characters, so a length of 2 is the whole text.
    EXPECT_EQ(Edit->GetSelLength(), 2) << "focusing selects all";

    // An entry th in the section given to Localize is enough for the hint. The second call names a
    // section without one, and the hint already set stays.
    LangFile()->WriteString(u"Dialog", u"th", u"Enter a number");
    Edit->Localize(u"Dialog", Edit->Name());
    EXPECT_EQ(Edit->TextHint(), u"Enter a number");
    Edit->Localize(u"Other", Edit->Name());
    EXPECT_EQ(Edit->TextHint(), u"Enter a number") << "the current hint is the default";
}

TEST_F(TextEdits, StreamsReadTheOldInputMaskAndFireOnChangeOnceLoaded)
{
    struct TCase
    {
        const char* Mask;
        TZOLEditNumberOptions Options;
    };
    const TCase Cases[] = {{"eimInteger", {O::Digits, O::Signs, O::Zeros}},
                           {"eimFloat", {O::Digits, O::Decimals, O::Signs, O::Zeros}},
                           {"eimNone", {}}};
    for (const TCase& C : Cases) {
        const std::string Text =
            std::string("object edOld: TZOLEdit\n  InputMask = ") + C.Mask + "\n  Text = '12'\nend\n";
        std::unique_ptr<TMemoryStream> Source(TMemoryStream::Create());
        Source->WriteBuffer(Text.data(), Integer(Text.size()));
        // Writing leaves the position at the end and reading starts at the position, so each
        // stream is rewound before it is read.
        Source->SetPosition(0);
        std::unique_ptr<TMemoryStream> Binary(TMemoryStream::Create());
        ObjectTextToBinary(Source.get(), Binary.get());
        Binary->SetPosition(0);
        std::unique_ptr<TZOLEdit> Read(TZOLEdit::Create(nullptr));
        TChangeCount Loaded;
        Read->OnChange = TNotifyEvent(&Loaded, &TChangeCount::Changed);
        Binary->ReadComponent(Read.get());
        EXPECT_EQ(Read->NumbersOnly(), C.Options) << C.Mask;
        EXPECT_EQ(Read->Text(), u"12");
        // The stream sets both the mask and the text, but the handler hears of it a single time.
        EXPECT_EQ(Loaded.Count, 1) << C.Mask;

        // Never written back.
        std::unique_ptr<TMemoryStream> Written(TMemoryStream::Create());
        Written->WriteComponent(Read.get());
        Written->SetPosition(0);
        std::unique_ptr<TMemoryStream> AsText(TMemoryStream::Create());
        ObjectBinaryToText(Written.get(), AsText.get());
        const std::string Out(static_cast<const char*>(AsText->Memory()), size_t(AsText->GetSize()));
        EXPECT_EQ(Out.find("InputMask"), std::string::npos) << Out;
    }
}

TEST_F(TextEdits, ButtonsStandAtTheRightEndAndClick)
{
    TZOLEditButtons* Buttons = Edit->Buttons();
    TZOLEditButton* First = Buttons->Add(u"...");
    TZOLEditButton* Second = Buttons->Add(u"x");
    TZOLEditButton* Hidden = Buttons->Add(u"h");
    // Added last, this button would stand at the right end. Hidden, it leaves that place to
    // Second.
    Hidden->SetVisible(false);
    First->SetWidth(30);
    PumpMessages();
    // Client 120 x 21: borders of 1, an indent of 1 around and between the buttons.
    const Integer Inner = Edit->ClientHeight() - 2 - 2;
    EXPECT_EQ(Hidden->Engine()->Bounds().Width(), 0) << "an invisible button takes no room and no gap";
    // With a height of 21, Inner is 17, so Second spans 101 to 118. First ends one pixel before
    // it, at 100, and with its width of 30 starts at 70.
    EXPECT_EQ(Second->Engine()->Bounds(), Rect(120 - 2 - Inner, 2, 118, 2 + Inner)) << "square";
    EXPECT_EQ(First->Engine()->Bounds(), Rect(120 - 2 - Inner - 1 - 30, 2, 120 - 2 - Inner - 1, 2 + Inner));
    EXPECT_LE(Edit->Editor()->Bounds().Right, First->Engine()->Bounds().Left) << "the text ends before them";
    EXPECT_EQ(Second->Engine()->Caption(), u"x");

    TChangeCount Clicks;
    Second->OnClick = TNotifyEvent(&Clicks, &TChangeCount::Changed);
    const TRect R = Second->Engine()->Bounds();
    // Button bounds are client coordinates and the mouse takes screen ones. GetCursor wants client
    // coordinates again, hence the way back through ScreenToClient.
    const TPoint At = Edit->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    Null->MouseMove(At);
    PumpMessages();
    EXPECT_EQ(Edit->GetCursor(Edit->ScreenToClient(At)), crHandPoint);
    Null->Click(TMouseButton::mbLeft, At);
    PumpMessages();
    EXPECT_EQ(Clicks.Count, 1);
    Second->SetEnabled(false);
    EXPECT_NE(Edit->GetCursor(Edit->ScreenToClient(At)), crHandPoint);

    // A button with an image shows no caption.
    Second->SetImageIndex(0);
    EXPECT_EQ(Second->Engine()->Caption(), u"");
    std::vector<uint32_t> Pixels;
    {
        const TPoint Origin = Edit->ClientToScreen({0, 0});
        PumpMessages();
        Pixels = Null->Compose(Bounds(Origin.X, Origin.Y, Edit->Width(), Edit->Height()));
        WritePng("edit-buttons", Pixels, Edit->Width(), Edit->Height());
    }

    // Leaving the collection takes the engine away.
    const Integer Engines = Edit->SubClasses()->Count();
    // Hidden serves here because an invisible button has an engine too, so the count must still
    // fall by one.
    delete Hidden;
    EXPECT_EQ(Edit->SubClasses()->Count(), Engines - 1);
}

TEST_F(TextEdits, AButtonElsewhereThanAnEditIsRefused)
{
    std::unique_ptr<TCollection> Other(TCollection::Create(ClassOf<TZOLEditButton>()));
    // Caught by hand because the message is checked as well. FAIL() is reached when Add does not
    // throw.
    try {
        Other->Add();
        FAIL();
    } catch (const EInvalidArgument& E) {
        EXPECT_EQ(E.Message(), u"TZOLEditButton cannot be placed on TCollection");
    }
}

TEST_F(TextEdits, ButtonCaptionsAndHintsAreLocalized)
{
    Edit->Buttons()->Add(u"Browse");
    Edit->Buttons()->Add(u"Clear")->SetHint(u"Empties the field");
    // The section is the one given to Localize joined with the edit's name, and the key holds the
    // button's index. Button 0 has no entry and keeps Browse.
    LangFile()->WriteString(u"Dialog.edValue", u"b[1]", u"Leeren");
    Edit->Localize(u"Dialog", Edit->Name());
    EXPECT_EQ(Edit->Buttons()->Items(0)->Caption(), u"Browse");
    EXPECT_EQ(Edit->Buttons()->Items(1)->Caption(), u"Leeren");
    PumpMessages();

    THintInfo Info;
    const TRect R = Edit->Buttons()->Items(1)->Engine()->Bounds();
    Info.CursorPos = {R.Left + 1, R.Top + 1};
    Info.HintControl = Edit;
    // Sent directly, so no hint pause has to pass. The cursor position, one pixel inside the
    // second button, decides whose hint is returned.
    Edit->Perform(CM_HINTSHOW, 0, LPARAM(&Info));
    EXPECT_EQ(Info.HintStr, u"Empties the field");
}

} // namespace
