/*
 * Checks how a date and time edit turns its value into text and back, and how its drop-down of
 * calendar, time edit and two buttons changes that value. The edit's expected texts are built from
 * the current format settings, so they follow the locale of the machine. A value of 0 stands for
 * no date and shows as empty text. Changes made in the drop-down reach the edit through OK, while
 * Cancel leaves it as it was.
 */
#include "ZOL.UI.Controls.DateTimeEdit.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Dialogs.Strings.h"

#include "UI.Forms.h"

#include "RTL.DateTime.h"
#include "RTL.FormatSettings.h"

#include <cmath>
#include <memory>

namespace {

// Shows a form with one empty edit for each test, in its initial mode with date and time. The form
// owns the edit, so Edit must not be deleted.
class DateTimeEdits : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Edit = TZOLDateTimeEdit::Create(Form.get());
        Edit->SetBounds(10, 10, 200, 22);
        Edit->SetParent(Form.get());
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    [[nodiscard]] TZOLDateTimeEditDropDown* Open()
    {
        // Messages are pumped so that the popup is shown and laid out before anyone measures it.
        // The cast passes a null window on as null, which is why callers assert the result.
        Edit->SetDroppedDown(true);
        PumpMessages();
        return static_cast<TZOLDateTimeEditDropDown*>(Edit->DropDownWindow());
    }
    [[nodiscard]] static UnicodeString ShortDate(TDateTime AValue)
    {
        return FormatDateTime(FormatSettings().ShortDateFormat, AValue);
    }
    [[nodiscard]] static UnicodeString LongTime(TDateTime AValue)
    {
        return FormatDateTime(FormatSettings().LongTimeFormat, AValue);
    }

    std::unique_ptr<TForm> Form;
    TZOLDateTimeEdit* Edit = nullptr;
};

TEST_F(DateTimeEdits, TheTextIsTheShortDateAndInDateAndTimeModeTheLongTime)
{
    EXPECT_EQ(Edit->Text(), u"");
    EXPECT_FALSE(Edit->IsValueStored());
    // A TDateTime counts days, with the time as the fraction of a day, so a date and a time are
    // simply added.
    const TDateTime Value = EncodeDate(2026, 12, 27) + EncodeTime(14, 5, 9, 0);
    Edit->SetValue(Value);
    EXPECT_EQ(Edit->Text(), ShortDate(Value) + u" " + LongTime(Value));
    // 1e-8 of a day is a little under a millisecond, which allows for rounding and still catches a
    // wrong second.
    EXPECT_NEAR(Edit->DateTime(), Value, 1e-8);
    EXPECT_TRUE(Edit->IsValueStored());

    Edit->SetMode(TZOLDateTimeEditMode::dtmDate);
    EXPECT_EQ(Edit->Text(), ShortDate(Value));
    EXPECT_EQ(Edit->DateTime(), EncodeDate(2026, 12, 27)) << "the time is dropped";
    // Date mode discarded the time for good, so switching back shows midnight and not 14:05:09.
    Edit->SetMode(TZOLDateTimeEditMode::dtmDateAndTime);
    EXPECT_EQ(Edit->Text(), ShortDate(Value) + u" " + LongTime(EncodeTime(0, 0, 0, 0)));

    Edit->SetText(u"no date");
    EXPECT_EQ(Edit->DateTime(), 0);
    // Writing the value back replaces the unreadable text by what the value 0 shows, which is
    // nothing.
    Edit->SetValue(Edit->Value());
    EXPECT_EQ(Edit->Text(), u"") << "unreadable text gives 0, shown as nothing";
}

TEST_F(DateTimeEdits, TheDropDownOpensOnTodayForAnEmptyValueAndCancelKeepsIt)
{
    TZOLDateTimeEditDropDown* Drop = Open();
    ASSERT_NE(Drop, nullptr);
    // The calendar's value may carry a time of day, so it is cut down to the whole day before it
    // is compared with today.
    EXPECT_EQ(std::floor(Drop->Calendar()->Value()), Date());
    EXPECT_TRUE(Drop->TimeEdit()->Visible());
    EXPECT_EQ(Drop->Width(), TZOLDateTimeEditDropDown::PopupWidth);
    EXPECT_EQ(Drop->Height(), TZOLDateTimeEditDropDown::PopupHeight);
    EXPECT_EQ(Drop->OKButton()->Caption(), TZOLDialogsStrs::Button(TZOLDialogButton::dbOK));
    EXPECT_EQ(Drop->CancelButton()->Caption(), TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel));

    // Cancel in the bottom-right corner, OK left of it, the time edit centred above, the calendar on top.
    const TRect Client = Drop->ClientRect();
    const TRect Cancel = Drop->CancelButton()->BoundsRect();
    const TRect OK = Drop->OKButton()->BoundsRect();
    const TRect Time = Drop->TimeEdit()->BoundsRect();
    const TRect Calendar = Drop->Calendar()->BoundsRect();
    EXPECT_EQ(Cancel.BottomRight(), (TPoint{Client.Right - 5, Client.Bottom - 5}));
    EXPECT_EQ(Cancel.Width(), 75);
    EXPECT_EQ(OK.Right, Cancel.Left - 5);
    EXPECT_EQ(Time.Width(), 150);
    // Both halves are integer divisions, so the centres are compared in whole pixels.
    EXPECT_EQ(Time.Left + Time.Width() / 2, Client.Width() / 2);
    EXPECT_EQ(Time.Bottom, Cancel.Top - 10);
    // The calendar takes what is left: 5 pixels from the left, top and right, and 5 above the time
    // edit.
    EXPECT_EQ(Calendar, TRect(5, 5, Client.Right - 5, Time.Top - 5));
    WriteControlPng("datetime-dropdown", Null, Drop);
    // The frame is the edit's border colour, the inside the calendar's background.
    EXPECT_EQ(PixelAt(Null, Drop, {0, Client.Height() / 2}),
              ColorToRgbPixel(Edit->Style()->ColorBorder()->GetAsColor()));
    EXPECT_EQ(PixelAt(Null, Drop, {2, Client.Height() / 2}),
              ColorToRgbPixel(Drop->Calendar()->Style()->ColorBackground()->GetAsColor()));

    // Picks another day first, so that Cancel has a change to throw away.
    Drop->Calendar()->SetValue(EncodeDate(2026, 1, 5));
    ClickOnce(Null, Drop->CancelButton(), Drop->CancelButton()->ClientRect().CenterPoint());
    PumpMessages();
    EXPECT_FALSE(Edit->DroppedDown());
    EXPECT_EQ(Edit->Text(), u"");
}

TEST_F(DateTimeEdits, OKCombinesTheCalendarsDayWithTheTimeEditsTime)
{
    Edit->SetValue(EncodeDate(2026, 3, 10) + EncodeTime(8, 15, 0, 0));
    TZOLDateTimeEditDropDown* Drop = Open();
    ASSERT_NE(Drop, nullptr);
    EXPECT_EQ(Drop->Calendar()->Value(), Edit->DateTime());
    EXPECT_EQ(Drop->TimeEdit()->Editor()->Text(), u"08:15:00");
    // The calendar gets a time of 23:00 on purpose. The result has 17:45:30, so its time part is
    // ignored and the time edit's counts.
    Drop->Calendar()->SetValue(EncodeDate(2026, 4, 2) + EncodeTime(23, 0, 0, 0));
    Drop->TimeEdit()->SetTime(EncodeTime(17, 45, 30, 0));
    ClickOnce(Null, Drop->OKButton(), Drop->OKButton()->ClientRect().CenterPoint());
    PumpMessages();
    EXPECT_FALSE(Edit->DroppedDown());
    EXPECT_NEAR(Edit->DateTime(), EncodeDate(2026, 4, 2) + EncodeTime(17, 45, 30, 0), 1e-8);
}

TEST_F(DateTimeEdits, InDateModeTheDropDownHasNoTimeEdit)
{
    Edit->SetMode(TZOLDateTimeEditMode::dtmDate);
    Edit->SetValue(EncodeDate(2026, 3, 10));
    TZOLDateTimeEditDropDown* Drop = Open();
    ASSERT_NE(Drop, nullptr);
    EXPECT_FALSE(Drop->TimeEdit()->Visible());
    // With the time edit hidden the calendar reaches down to 10 pixels above the buttons.
    EXPECT_EQ(Drop->Calendar()->BoundsRect().Bottom, Drop->OKButton()->BoundsRect().Top - 10);
    WriteControlPng("datetime-dropdown-date", Null, Drop);
    // The day was not touched, so OK has to give back the same date, without a time behind it.
    ClickOnce(Null, Drop->OKButton(), Drop->OKButton()->ClientRect().CenterPoint());
    PumpMessages();
    EXPECT_EQ(Edit->Text(), ShortDate(EncodeDate(2026, 3, 10)));
}

} // namespace
