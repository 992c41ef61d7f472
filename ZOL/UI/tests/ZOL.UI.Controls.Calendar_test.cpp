/*
 * Runs a calendar on a form with simulated mouse, wheel and timer input and checks the dates it
 * shows, the value it selects and the pixels it paints. Root holds a day view and a month view,
 * and View returns whichever is active, so the tests ask for it anew after a click that may
 * switch. Such a click can start an animation; Settle lets it end before the result is read,
 * except where a test looks at the animation itself. The week start and the format settings are
 * global, so a changed value is put back afterwards.
 */
#include "ZOL.UI.Controls.Calendar.h"

#include "TestDesktopPortal.h"
#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Application.h"
#include "ZOL.Utils.Date.h"

#include "UI.Forms.h"
#include "UI.Input.h"

#include "RTL.DateTime.h"
#include "RTL.FormatSettings.h"

#include <memory>

namespace {

struct TSelectLog
{
    Integer Count = 0;
    TObject* Sender = nullptr;
    void Selected(TObject* ASender) { ++Count, Sender = ASender; }
};

class Calendars : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // 0 makes Monday the first day, whatever the locale of the machine, so the expected grid
        // dates do not depend on it.
        TZOLDateUtils::SetFirstDayOfWeek(0);
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 320, 300);
        Calendar = TZOLCalendar::Create(Form.get());
        Calendar->SetBounds(10, 10, 280, 260);
        Calendar->SetParent(Form.get());
        Calendar->SetOnSelect(TNotifyEvent(&Log, &TSelectLog::Selected));
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TZOLDateUtils::SetFirstDayOfWeek(FSavedFirstDay);
        TWindowTest::TearDown();
    }
    [[nodiscard]] TZOLCalendarViewInfo* Root() const { return Calendar->Calendar()->Root(); }
    [[nodiscard]] TZOLCalendarCustomViewViewInfo* View() const { return Root()->ActiveView(); }
    // In the day view indexes 0 to 6 are the day names and 7 is the first shown day. The month
    // view has no such row, so there 0 is January and 2 is March.
    [[nodiscard]] TZOLCalendarViewCustomCell* Cell(size_t AIndex) const { return View()->Cells()[AIndex]; }
    void Click(TZOLCalendarCustomViewInfo* ACell)
    {
        ClickOnce(Null, Calendar, ACell->Bounds().CenterPoint());
    }
    // Lets every running animation end.
    void Settle()
    {
        // A single jump of two seconds is enough for the animations used here, and it also gives
        // the mouse tracker its tick.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 2000);
        PumpMessages();
    }

    // Read when the fixture is constructed, before SetUp changes the setting, so it holds the
    // value that TearDown has to restore.
    Byte FSavedFirstDay = TZOLDateUtils::GetFirstDayOfWeek();
    std::unique_ptr<TForm> Form;
    TZOLCalendar* Calendar = nullptr;
    TSelectLog Log;
};

TEST_F(Calendars, AValueFromCodeMovesTheViewToItsMonthAndFiresOnSelect)
{
    Calendar->SetValue(EncodeDate(2026, 3, 20) + EncodeTime(9, 0, 0, 0));
    EXPECT_EQ(Log.Count, 1);
    EXPECT_EQ(Log.Sender, Calendar);
    EXPECT_EQ(View()->Date(), EncodeDate(2026, 3, 1));
    // 1 March 2026 is a Sunday: the grid starts on the Monday before it.
    EXPECT_EQ(View()->FirstDate(), EncodeDate(2026, 2, 23));
    // The grid shows six full weeks, 42 days, so the last one is 41 days after 23 February: 5
    // April.
    EXPECT_EQ(View()->LastDate(), EncodeDate(2026, 2, 23) + 41);
    EXPECT_EQ(View()->TitleCell()->GetText(), FormatSettings().LongMonthNames[2] + u" 2026");
    EXPECT_TRUE(View()->IsSelected(EncodeDate(2026, 3, 20)));

    Calendar->SetValue(Calendar->Value());
    EXPECT_EQ(Log.Count, 1) << "no change, no event";
    Calendar->SetValue(EncodeDate(2026, 3, 25));
    EXPECT_EQ(Log.Count, 2);
    EXPECT_EQ(View()->Date(), EncodeDate(2026, 3, 1)) << "a shown day keeps the view";
}

TEST_F(Calendars, TheArrowsMoveByMonthOrYearWithTheDayClamped)
{
    Root()->DayView()->SetDate(EncodeDate(2026, 1, 31));
    Click(View()->NextButton());
    Settle();
    // 31 January plus a month is clamped to the 28th. The way back starts from that day, so it
    // ends on 28 January and not on the 31st.
    EXPECT_EQ(View()->Date(), EncodeDate(2026, 2, 28));
    Click(View()->PreviousButton());
    Settle();
    EXPECT_EQ(View()->Date(), EncodeDate(2026, 1, 28));

    Click(View()->TitleCell());
    Settle();
    ASSERT_EQ(View(), Root()->MonthView());
    EXPECT_EQ(View()->Date(), EncodeDate(2026, 1, 1));
    EXPECT_EQ(View()->TitleCell()->GetText(), u"2026");
    // 29 February has no counterpart in 2025, so the step of a year is clamped to the 28th.
    Root()->MonthView()->SetDate(EncodeDate(2024, 2, 29));
    Click(View()->NextButton());
    Settle();
    EXPECT_EQ(View()->Date(), EncodeDate(2025, 2, 28));
    EXPECT_EQ(View()->FirstDate(), EncodeDate(2025, 2, 1));
}

TEST_F(Calendars, TheWheelMovesByWeeksAndAfterThe15thTheNextMonthIsActive)
{
    Root()->DayView()->SetDate(EncodeDate(2026, 3, 1));
    Calendar->SetFocus();
    const TPoint Grid = Calendar->ClientToScreen(View()->CellsRect().CenterPoint());
    // One notch is a week: 1 March plus 21 days is Sunday the 22nd, whose week starts on Monday
    // the 16th. That first shown day is past the 15th, so April becomes the active period.
    for (Integer I = 0; I < 3; ++I)
        Null->Wheel(Grid, -WHEEL_DELTA);
    PumpMessages();
    EXPECT_EQ(View()->Date(), EncodeDate(2026, 3, 22));
    EXPECT_EQ(View()->FirstDate(), EncodeDate(2026, 3, 16));
    EXPECT_EQ(View()->PeriodStart(), EncodeDate(2026, 4, 1));
    EXPECT_EQ(View()->PeriodEnd(), EncodeDate(2026, 4, 30));
    EXPECT_EQ(View()->TitleCell()->GetText(), FormatSettings().LongMonthNames[3] + u" 2026");
    Null->Wheel(Grid, WHEEL_DELTA);
    PumpMessages();
    EXPECT_EQ(View()->Date(), EncodeDate(2026, 3, 15));
    EXPECT_EQ(View()->PeriodStart(), EncodeDate(2026, 3, 1)) << "the 9th is not past the 15th";

    // The month view steps by one row of three months.
    Click(View()->TitleCell());
    Settle();
    Null->Wheel(Grid, -WHEEL_DELTA);
    PumpMessages();
    EXPECT_EQ(View()->Date(), EncodeDate(2026, 4, 1));
    EXPECT_EQ(View()->PeriodStart(), EncodeDate(2026, 1, 1));
}

TEST_F(Calendars, TheDayNamesStartWithTheLocalesFirstDay)
{
    // TearDown restores the first day of the week but not these settings, so the test puts them
    // back itself. A failed EXPECT does not end the test, so the last line is still reached.
    const TFormatSettings Saved = FormatSettings();
    struct TCase
    {
        const char* Locale;
        size_t FirstName; // index into ShortDayNames, Sunday first
    };
    for (const TCase& C : {TCase{"de_DE", 1}, TCase{"en_US", 0}}) {
        FormatSettings() = TFormatSettings::Create(C.Locale);
        TZOLDateUtils::SetFirstDayOfWeek(TZOLDateUtils::FirstDayOfWeekOfLocale(C.Locale));
        // In the second pass the value is already 15 May, and setting an equal value changes
        // nothing. Going to July first makes the view move, so its texts are made with the new
        // locale.
        Calendar->SetValue(EncodeDate(2026, 7, 15));
        Calendar->SetValue(EncodeDate(2026, 5, 15));
        EXPECT_EQ(Cell(0)->GetText(), FormatSettings().ShortDayNames[C.FirstName]) << C.Locale;
        // The index wraps: with Monday first (1 + 6) % 7 is 0, Sunday; with Sunday first it is 6,
        // Saturday.
        EXPECT_EQ(Cell(6)->GetText(), FormatSettings().ShortDayNames[(C.FirstName + 6) % 7]) << C.Locale;
        // 1 May 2026 is a Friday.
        EXPECT_EQ(View()->FirstDate(), C.FirstName == 1 ? EncodeDate(2026, 4, 27) : EncodeDate(2026, 4, 26));
    }
    FormatSettings() = Saved;
}

TEST_F(Calendars, AClickedDayKeepsTheTimeAndTodayBringsTheTimeToo)
{
    Calendar->SetValue(EncodeDate(2026, 3, 10) + EncodeTime(14, 30, 0, 0));
    Form->Repaint();
    PumpMessages();
    // Cell 17: the eleventh shown day, 5 March (the grid starts on 23 February).
    Click(Cell(17));
    EXPECT_EQ(Calendar->Value(), EncodeDate(2026, 3, 5) + EncodeTime(14, 30, 0, 0));

    // Read before the click, so that the selected time can be held between two readings of the
    // clock.
    const TDateTime Before = Now();
    Click(View()->TodayCell());
    Settle();
    EXPECT_GE(Calendar->Value(), Before);
    EXPECT_LE(Calendar->Value(), Now());
    EXPECT_EQ(View()->Date(), TZOLDateUtils::StartOfTheMonth(Date()));
}

TEST_F(Calendars, TheDayNamesAreNeitherHitNorHanded)
{
    Calendar->SetValue(EncodeDate(2026, 3, 10));
    // Index 2 lies in the row of day names, while index 20 used below is a day: 23 February plus
    // 13 is 8 March.
    const TPoint Name = Cell(2)->Bounds().CenterPoint();
    EXPECT_NE(Calendar->GetCursor(Name), crHandPoint);
    EXPECT_EQ(Calendar->GetCursor(Cell(20)->Bounds().CenterPoint()), crHandPoint);
    EXPECT_EQ(Calendar->GetCursor(View()->TitleCell()->Bounds().CenterPoint()), crHandPoint);
    ClickOnce(Null, Calendar, Name);
    EXPECT_EQ(Calendar->Value(), EncodeDate(2026, 3, 10));
    EXPECT_EQ(Log.Count, 1);
    EXPECT_EQ(View(), Root()->DayView());
}

TEST_F(Calendars, AMonthZoomsInAndTheTitleZoomsOut)
{
    Calendar->SetValue(EncodeDate(2026, 3, 10));
    Click(View()->TitleCell());
    TZOLAnimation* Zoom = nullptr;
    EXPECT_TRUE(AnimationManager()->Find(Root(), Zoom)) << "animated while the desktop animates";
    Settle();
    ASSERT_EQ(View(), Root()->MonthView());
    EXPECT_TRUE(View()->IsSelected(EncodeDate(2026, 3, 1)));
    EXPECT_EQ(Cell(2)->GetFontStyle(), TFontStyles{TFontStyle::fsBold}) << "the selected month";
    Click(Cell(4));
    Settle();
    ASSERT_EQ(View(), Root()->DayView());
    EXPECT_EQ(View()->Date(), EncodeDate(2026, 5, 1));
    EXPECT_EQ(Calendar->Value(), EncodeDate(2026, 3, 10)) << "zooming selects nothing";
}

TEST_F(Calendars, WithoutDesktopAnimationsEveryChangeIsImmediate)
{
    TTestDesktopPortal Portal;
    if (!Portal.Available()) GTEST_SKIP() << "dbus-daemon cannot start";
    TZOLApplication::WatchDesktop(Portal.Address(), 5000);
    Portal.SetEnableAnimations(false);
    // The setting arrives over the bus, so messages are pumped until it is seen. Without the wait
    // the clicks below could still start animations.
    ASSERT_TRUE(PumpUntil([] { return !zoUIAnimationsEnabled(); }));
    Calendar->SetValue(EncodeDate(2026, 3, 10));
    TZOLAnimation* Animation = nullptr;
    // Settle is not called from here on: each change has to be complete when the click returns.
    Click(View()->NextButton());
    EXPECT_FALSE(AnimationManager()->Find(Root(), Animation, TZOLCalendarViewInfo::ScrollAnimationTag));
    EXPECT_EQ(View()->Date(), EncodeDate(2026, 4, 1));
    Click(View()->TitleCell());
    EXPECT_FALSE(AnimationManager()->Find(Root(), Animation));
    EXPECT_EQ(View(), Root()->MonthView());
    Click(View()->TodayCell());
    EXPECT_FALSE(AnimationManager()->Find(Root(), Animation));
    // With no bus to be reached there, animations count as enabled again, so the tests that follow
    // do not inherit the setting.
    TZOLApplication::WatchDesktop("unix:path=/nonexistent/ovix-test-bus", 1000);
    EXPECT_TRUE(zoUIAnimationsEnabled());
}

TEST_F(Calendars, TheLightShowsOnTheLinesNearTheMouseOnly)
{
    Calendar->SetValue(EncodeDate(2026, 3, 10));
    const TRect Day = Cell(24)->Bounds();
    // BottomRight lies one past the last pixel of the cell, so the line checked at Right - 1 is
    // right beside the mouse.
    const TPoint Corner = Day.BottomRight();
    Null->MouseMove(Calendar->ClientToScreen(Corner));
    PumpMessages();
    Form->Repaint();
    PumpMessages();
    EXPECT_EQ(Root()->HotPoint(), Corner);
    const uint32_t Background = ColorToRgbPixel(Calendar->Style()->ColorBackground()->GetAsColor());
    // The line at the cell's edge is lit; the cell's inside and a line far away are not.
    EXPECT_NE(PixelAt(Null, Calendar, {Day.Right - 1, Day.Bottom - 4}), Background);
    EXPECT_EQ(PixelAt(Null, Calendar, {Day.Right - 3, Day.Bottom - 3}), Background);
    // Cell 7 is the first shown day, two rows above cell 24 and three columns to its left, out of
    // reach of the light.
    const TRect Far = Cell(7)->Bounds();
    EXPECT_EQ(PixelAt(Null, Calendar, {Far.Right - 1, Far.Bottom - 4}), Background);

    // The mouse tracker notices the leave on its next tick.
    Null->MouseMove(Calendar->ClientToScreen({-4, -4}));
    Settle();
    EXPECT_EQ(Root()->HotPoint(), (TPoint{-1, -1}));
}

TEST_F(Calendars, PicturesOfBothViewsAndTheLight)
{
    Calendar->SetValue(EncodeDate(2026, 3, 10));
    for (bool Dark : {false, true}) {
        TDefaultLook Look(Dark);
        const std::string Suffix = Dark ? "-dark" : "";
        Null->MouseMove(Calendar->ClientToScreen(Cell(24)->Bounds().BottomRight()));
        PumpMessages();
        Form->Repaint();
        PumpMessages();
        WriteControlPng("calendar-days" + Suffix, Null, Calendar);
        Click(View()->TitleCell());
        Settle();
        Null->MouseMove(Calendar->ClientToScreen(Cell(4)->Bounds().CenterPoint()));
        PumpMessages();
        Form->Repaint();
        PumpMessages();
        WriteControlPng("calendar-months" + Suffix, Null, Calendar);
        // The month view is opaque in the set's background.
        EXPECT_EQ(PixelAt(Null, Calendar, {2, Calendar->Height() - 2}),
                  ColorToRgbPixel(Calendar->Style()->ColorBackground()->GetAsColor()));
        // Cell 2 is March, so the day view returns to the month it started from and the next pass
        // finds the same day in Cell(24).
        Click(Cell(2));
        Settle();
    }
}

} // namespace
