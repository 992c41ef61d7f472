/*
 * Drives a TZOLTimeEdit by keys and typed text and checks that its text stays a time of the form
 * hh:mm:ss within one day. Tests set the text or caret through the inner editor, send input
 * through Null, pump the messages and then read text and caret back.
 */
#include "ZOL.UI.Controls.TimeEdit.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "UI.Forms.h"
#include "UI.Input.h"

#include "RTL.DateTime.h"

#include <memory>

namespace {

class TimeEdits : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 300, 200);
        Edit = TZOLTimeEdit::Create(Form.get());
        Edit->SetBounds(10, 10, 120, 20);
        Edit->SetParent(Form.get());
        Form->Show();
        Edit->SetFocus();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    void Key(Word AKey)
    {
        Null->KeyDown(AKey);
        Null->KeyUp(AKey);
        PumpMessages();
    }
    // Selects nothing: a length of 0 just places the caret, which decides the field that a step or
    // digit changes.
    void Caret(Integer APosition) { Edit->Editor()->SetSelection(APosition, 0, true); }
    [[nodiscard]] const UnicodeString& Text() const { return Edit->Editor()->Text(); }

    std::unique_ptr<TForm> Form;
    TZOLTimeEdit* Edit = nullptr;
};

TEST_F(TimeEdits, TheTextIsTheTimeOfTwoDigitFields)
{
    EXPECT_EQ(Text(), u"00:00:00");
    EXPECT_EQ(TZOLTimeEdit::FormatTime(7, 5, 0), u"07:05:00");
    Edit->SetTime(EncodeTime(13, 4, 59, 700));
    EXPECT_EQ(Text(), u"13:04:59") << "milliseconds dropped";
    EXPECT_EQ(Edit->Time(), EncodeTime(13, 4, 59, 0));
    Integer H, M, S;
    // A field that is no number, such as 1x, and an empty one both count as 0 without raising.
    TZOLTimeEdit::ParseTime(u"1x:30:", H, M, S);
    EXPECT_EQ(H, 0);
    EXPECT_EQ(M, 30);
    EXPECT_EQ(S, 0);
    // 70 seconds are 1 minute 10, which makes 76 minutes, or 1 hour 16, and so 11 hours.
    EXPECT_EQ(TZOLTimeEdit::NormalizeText(u"10:75:70"), u"11:16:10");
}

TEST_F(TimeEdits, StepsCarryAndStopAtTheEndsOfTheDay)
{
    struct TCase
    {
        const char16_t* Start;
        Integer Caret;
        Word Key;
        const char16_t* Result;
    };
    // Caret 4 lies in the minutes and 7 in the seconds. A step past 59 carries into the next
    // field, while one past either end of the day changes nothing.
    const TCase Cases[] = {
        {u"10:59:30", 4, VK_UP, u"11:00:30"},
        {u"00:00:00", 7, VK_DOWN, u"00:00:00"},
        {u"00:00:59", 7, VK_UP, u"00:01:00"},
        {u"23:59:59", 7, VK_UP, u"23:59:59"},
    };
    for (const TCase& C : Cases) {
        Edit->Editor()->SetText(C.Start);
        Caret(C.Caret);
        Key(C.Key);
        EXPECT_EQ(Text(), C.Result) << "case " << (&C - Cases);
        EXPECT_EQ(Edit->Editor()->CaretPos(), C.Caret) << "case " << (&C - Cases);
    }
}

TEST_F(TimeEdits, DigitsOverwriteAndSkipTheColons)
{
    Caret(0);
    Null->TypeText(u"1234");
    PumpMessages();
    EXPECT_EQ(Text(), u"12:34:00");
    EXPECT_EQ(Edit->Editor()->CaretPos(), 5) << "after the 4";
    Null->TypeText(u"ab-");
    PumpMessages();
    EXPECT_EQ(Text(), u"12:34:00") << "letters change nothing";
    EXPECT_EQ(Edit->Editor()->CaretPos(), 5);
    Caret(0);
    Null->TypeText(u"99");
    PumpMessages();
    // The hours run past the day, so the whole text goes to the last second and the minutes 34 are
    // lost too.
    EXPECT_EQ(Text(), u"23:59:59") << "normalized within the day";
}

TEST_F(TimeEdits, TypingOverASelectionZeroesIt)
{
    Edit->Editor()->SetText(u"12:34:56");
    // Five characters from position 3 are 34:56. They become 00:00, then the 4 overwrites the
    // first zero.
    Edit->Editor()->SetSelection(3, 5, true);
    Null->TypeText(u"4");
    PumpMessages();
    EXPECT_EQ(Text(), u"12:40:00");
    EXPECT_EQ(Edit->Editor()->CaretPos(), 4);
}

} // namespace
