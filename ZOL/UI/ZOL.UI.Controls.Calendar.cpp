/*
 * Draws a calendar control and handles its mouse input, switching between a grid of days and a
 * grid of months. The subclass holds the selected value and style and turns clicks into calls on
 * the root view info, which owns both grids and forwards layout, hit testing and drawing to the
 * active one. Each grid keeps an anchor date; changing it refills the cells, the shown range and
 * the title. Animated changes render the old state, apply the change and then render the new
 * state, so that order matters. Cells read colours and selection when drawn, so a colour change
 * needs no rebuild.
 */
#include "ZOL.UI.Controls.Calendar.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Application.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Date.h"

#include "UI.Input.h"

#include "RTL.Conversions.h"
#include "RTL.Format.h"
#include "RTL.FormatSettings.h"
#include "RTL.Properties.h"

#include <algorithm>
#include <memory>

RTL_PUBLISH(TZOLStyleCalendar)
{
    using C = TZOLStyleCalendar;
    // The position in this list is the index passed to GetColor and SetColor, and
    // InitializeResources uses the same numbers. Reordering the names without changing it there
    // would swap colours: ColorFrame is 2 in both places.
    const char16_t* Names[] = {u"ColorBackground",      u"ColorTextDay",         u"ColorFrame",
                               u"ColorTextInactiveDay", u"ColorTextSelectedDay", u"ColorText",
                               u"ColorTextToday",       u"ColorTextWeekend"};
    Integer Index = 0;
    for (const char16_t* Name : Names)
        P.Property(Name, &C::GetColor, &C::SetColor).Index(Index++).Stored(&C::IsColorStored);
}

RTL_DEFINE_CLASS(TZOLCalendarCustomViewInfo);
RTL_DEFINE_CLASS(TZOLCalendarViewCustomCell);
RTL_DEFINE_CLASS(TZOLCalendarCustomDateCell);
RTL_DEFINE_CLASS(TZOLCalendarDayCell);
RTL_DEFINE_CLASS(TZOLCalendarMonthCell);
RTL_DEFINE_CLASS(TZOLCalendarDayOfWeekCell);
RTL_DEFINE_CLASS(TZOLCalendarScrollButtonCell);
RTL_DEFINE_CLASS(TZOLCalendarTitleCell);
RTL_DEFINE_CLASS(TZOLCalendarTodayCell);
RTL_DEFINE_CLASS(TZOLCalendarAbstractViewViewInfo);
RTL_DEFINE_CLASS(TZOLCalendarCustomViewViewInfo);
RTL_DEFINE_CLASS(TZOLCalendarDayViewViewInfo);
RTL_DEFINE_CLASS(TZOLCalendarMonthViewViewInfo);
RTL_DEFINE_CLASS(TZOLCalendarViewInfo);
RTL_DEFINE_CLASS(TZOLCalendarSubClass);
RTL_REGISTER_CLASS(TZOLCustomCalendar);

RTL_PUBLISH(TZOLCalendar)
{
    using C = TZOLCalendar;
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"Value", &C::Value, &C::SetValue).Default(TDateTime(0));
    P.Property(u"Transparent", &C::Transparent, &C::SetTransparent).Default(false);
    P.Property(u"OnSelect", &C::OnSelect, &C::SetOnSelect);
}

namespace {

// Drops the time of day, which is the fraction of a TDateTime: 45000.75 becomes 45000.
// TZOLDateUtils::DayOf is different, as it gives the number shown in a day cell.
TDateTime DayOf(TDateTime AValue)
{
    return TDateTime(Trunc(AValue));
}

TColor ColorOf(TZOLResourceColor* AColor)
{
    return AColor->GetAsColor();
}

} // namespace

// ---- TZOLStyleCalendar ----

void TZOLStyleCalendar::InitializeResources()
{
    // The numbers follow the name list published for this class, so a colour added there needs a
    // default here under the same index.
    GetColor(0)->InitializeDefaults(u"Common.Colors.Background1", zoColorToAlphaColor(clWhite, 255));
    GetColor(1)->InitializeDefaultsFromColor(u"Calendar.Colors.TextDay", clBlack);
    GetColor(2)->InitializeDefaults(u"Calendar.Colors.Frame", zoColorToAlphaColor(clHighlight, 255));
    GetColor(3)->InitializeDefaultsFromColor(u"Calendar.Colors.TextInactiveDay", clGray);
    GetColor(4)->InitializeDefaultsFromColor(u"Calendar.Colors.TextSelectedDay", clNavy);
    GetColor(5)->InitializeDefaultsFromColor(u"Calendar.Colors.Text", clBlack);
    GetColor(6)->InitializeDefaultsFromColor(u"Calendar.Colors.TextToday", clBlue);
    GetColor(7)->InitializeDefaultsFromColor(u"Calendar.Colors.TextWeekend", clMaroon);
}

// ---- Cells ----

TZOLCalendarSubClass* TZOLCalendarCustomViewInfo::Calendar() const
{
    // The cast is unchecked, so view infos of this family may only be created for a
    // TZOLCalendarSubClass.
    return static_cast<TZOLCalendarSubClass*>(SubClass());
}

TZOLStyleCalendar* TZOLCalendarCustomViewInfo::Style() const
{
    return Calendar()->Style();
}

bool TZOLCalendarViewCustomCell::IsHot() const
{
    // Compares object identity, so the highlight depends on the subclass replacing its hot object
    // when the cells under the mouse change; SwitchView forces that.
    return SubClass()->HotObject() == this;
}

void TZOLCalendarViewCustomCell::PrepareCanvas(TCanvas* ACanvas)
{
    // Assign must come first, because it overwrites the colour and style that the next two lines
    // set for this cell.
    ACanvas->GetFont()->Assign(SubClass()->GetFont());
    ACanvas->GetFont()->SetColor(GetTextColor());
    ACanvas->GetFont()->SetStyle(GetFontStyle());
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
}

TColor TZOLCalendarViewCustomCell::GetTextColor()
{
    return ColorOf(IsHot() ? Style()->ColorTextSelectedDay() : Style()->ColorText());
}

void TZOLCalendarViewCustomCell::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    TZOLCalendarCustomViewInfo::DoCalculateHitTest(HitTest);
    // Set after the inherited call so that the hand cursor is the one that remains for cells.
    HitTest->Cursor = crHandPoint;
}

void TZOLCalendarViewCustomCell::DoDraw(TCanvas* ACanvas)
{
    PrepareCanvas(ACanvas);
    zoTextDraw(ACanvas, GetText(), Bounds(), TAlignment::taCenter, TVerticalAlignment::taVerticalCenter,
               false, false, false);
}

TFontStyles TZOLCalendarCustomDateCell::GetFontStyle()
{
    return IsSelected() ? TFontStyles{TFontStyle::fsBold} : TFontStyles{};
}

bool TZOLCalendarCustomDateCell::IsSelected()
{
    return View->IsSelected(Value);
}

void TZOLCalendarCustomDateCell::DoDraw(TCanvas* ACanvas)
{
    TZOLCalendarViewCustomCell::DoDraw(ACanvas);
    // The frame is drawn after the text and lies on top of it; its thickness scales with the DPI.
    if (IsSelected())
        zoDrawFrameAlpha(ACanvas, Bounds(), Style()->ColorFrame()->GetValue(),
                         zoScaleByDpi(1, SubClass()->GetCurrentDpi()));
}

UnicodeString TZOLCalendarDayCell::GetText()
{
    return IntToStr(TZOLDateUtils::DayOf(Value));
}

TColor TZOLCalendarDayCell::GetTextColor()
{
    TZOLStyleCalendar* S = Style();
    // The tests run by priority. Today's date keeps its own colour even when it lies outside the
    // titled month, but loses it while selected or hot, and the weekend colour is used only for
    // ordinary dates inside the period.
    if (IsSelected() || IsHot()) return ColorOf(S->ColorTextSelectedDay());
    if (IsToday) return ColorOf(S->ColorTextToday());
    if (!View->InPeriod(Value)) return ColorOf(S->ColorTextInactiveDay());
    return ColorOf(TZOLDateUtils::IsWeekend(Value) ? S->ColorTextWeekend() : S->ColorTextDay());
}

UnicodeString TZOLCalendarMonthCell::GetText()
{
    // Months count from 1 and the name array from 0, so January reads element 0.
    return FormatSettings().LongMonthNames[size_t(TZOLDateUtils::MonthOf(Value) - 1)];
}

TColor TZOLCalendarMonthCell::GetTextColor()
{
    TZOLStyleCalendar* S = Style();
    if (IsSelected() || IsHot()) return ColorOf(S->ColorTextSelectedDay());
    return ColorOf(View->InPeriod(Value) ? S->ColorTextDay() : S->ColorTextInactiveDay());
}

UnicodeString TZOLCalendarDayOfWeekCell::GetText()
{
    return TZOLDateUtils::DayName(DayIndex, true);
}

void TZOLCalendarScrollButtonCell::DoDraw(TCanvas* ACanvas)
{
    // Replaces the text drawing of the base cell; the colour still comes from GetTextColor, so the
    // arrow changes when hot like the other cells.
    zoDrawArrow(ACanvas, Bounds(), GetTextColor(),
                Previous ? TZOLArrowKind::makLeft : TZOLArrowKind::makRight, 2 * SubClass()->GetCurrentDpi());
}

void TZOLCalendarTitleCell::PrepareCanvas(TCanvas* ACanvas)
{
    TZOLCalendarViewCustomCell::PrepareCanvas(ACanvas);
    // Enlarges the font only after the inherited call has assigned the control's font again;
    // otherwise the size could grow by 2 with each call on the same canvas. CalculateGrid measures
    // the title through this method too, so the measured and drawn sizes agree.
    ACanvas->GetFont()->SetSize(ACanvas->GetFont()->GetSize() + 2);
}

UnicodeString TZOLCalendarTitleCell::GetText()
{
    // Asks the view each time, so the title follows the period without being stored in the cell.
    return View->GetTitle();
}

UnicodeString TZOLCalendarTodayCell::GetText()
{
    // Reads the system date at each call, so the text is right after midnight as soon as the cell
    // is drawn again.
    return FormatDateTime(FormatSettings().LongDateFormat, Date());
}

TColor TZOLCalendarTodayCell::GetTextColor()
{
    return ColorOf(Style()->ColorTextToday());
}

TFontStyles TZOLCalendarTodayCell::GetFontStyle()
{
    return IsHot() ? TFontStyles{TFontStyle::fsUnderline} : TFontStyles{};
}

// ---- TZOLCalendarCustomViewViewInfo ----

TZOLCalendarCustomViewViewInfo::TZOLCalendarCustomViewViewInfo(TZOLCompoundControlSubClass* ASubClass,
                                                               Integer AColumns)
    : TZOLCalendarAbstractViewViewInfo(ASubClass), FColumns(AColumns),
      FPreviousButton(TZOLCalendarScrollButtonCell::Create(ASubClass, true)),
      FNextButton(TZOLCalendarScrollButtonCell::Create(ASubClass, false)),
      FTitleCell(TZOLCalendarTitleCell::Create(ASubClass, this)),
      FTodayCell(TZOLCalendarTodayCell::Create(ASubClass))
{}

TZOLCalendarCustomViewViewInfo::~TZOLCalendarCustomViewViewInfo()
{
    // The view owns the grid cells as well as the four fixed ones created in its constructor.
    for (TZOLCalendarViewCustomCell* Cell : FCells)
        delete Cell;
    delete FPreviousButton;
    delete FNextButton;
    delete FTitleCell;
    delete FTodayCell;
}

void TZOLCalendarCustomViewViewInfo::AfterConstruction()
{
    TZOLCalendarAbstractViewViewInfo::AfterConstruction();
    // Cells are created here and not in the constructor, since a virtual call made there would not
    // reach the derived view's CreateCells.
    CreateCells();
}

void TZOLCalendarCustomViewViewInfo::SetDate(TDateTime AValue)
{
    // Moves the anchor date without touching the calendar's value. It does not request a repaint,
    // so callers invalidate afterwards.
    FDate = AValue;
    UpdateCells();
}

void TZOLCalendarCustomViewViewInfo::SetPeriod(TDateTime AFirstDate, TDateTime ALastDate,
                                               TDateTime APeriodStart, TDateTime APeriodEnd)
{
    // The first pair is the whole range on display, the second the month or year that the title
    // names. For a day grid running from 20 May to 30 June 2024 the period is 1 to 30 June.
    FFirstDate = AFirstDate;
    FLastDate = ALastDate;
    FPeriodStart = APeriodStart;
    FPeriodEnd = APeriodEnd;
}

void TZOLCalendarCustomViewViewInfo::Scroll(bool APrevious)
{
    SetDate(ScrollDate(APrevious));
}

void TZOLCalendarCustomViewViewInfo::MouseWheel(TZOLMouseWheelDirection ADirection)
{
    SetDate(WheelDate(ADirection));
}

void TZOLCalendarCustomViewViewInfo::DoCalculate(TZOLCompoundControlChanges Changes)
{
    if (Changes & zcccnValue) {
        // The range limits are whole days, so the time is dropped first; a value at 18:00 on the
        // last shown day would otherwise count as outside.
        const TDateTime Day = DayOf(Calendar()->Value());
        // The anchor moves only when the value is out of sight, so clicking a visible day of a
        // neighbouring month does not make the grid jump. FDate is set directly because
        // UpdateCells follows anyway.
        if (Day < FFirstDate || Day > FLastDate) FDate = TZOLDateUtils::StartOfTheMonth(Day);
        UpdateCells();
    }
    if (Changes & cccnLayout) CalculateGrid();
}

void TZOLCalendarCustomViewViewInfo::CalculateGrid()
{
    TRect R = Bounds();
    TCanvas* Canvas = zoMeasureCanvas();
    // The title must be prepared before it is measured, as its font is larger than the control's.
    FTitleCell->PrepareCanvas(Canvas);
    const TSize TitleSize = zoMeasureText(Canvas, FTitleCell->GetText());
    // Half the space left beside two letters in a seventh of the width. With a width of 210 and
    // letters 14 wide, Pad is (30 - 14) / 2 = 8; the vertical padding is capped at 5, so a title
    // 20 high gets a bar of 30.
    const Integer Pad = (R.Width() / 7 - zoMeasureText(SubClass()->GetFont(), u"Qq").cx) / 2;
    const Integer TitleHeight = TitleSize.cy + 2 * std::min(Pad, 5);
    FTitleCell->Place(Rect(R.Left, R.Top, R.Left + TitleSize.cx + 2 * Pad, R.Top + TitleHeight));
    const Integer Bottom = R.Top + TitleHeight;
    // Both buttons are squares as high as the title bar, set against the right edge with the next
    // button outermost.
    FNextButton->Place(Rect(R.Right - TitleHeight, R.Top, R.Right, Bottom));
    FPreviousButton->Place(Rect(R.Right - 2 * TitleHeight, R.Top, R.Right - TitleHeight, Bottom));
    R.Top = Bottom;
    FTodayCell->Place(Rect(R.Left, R.Bottom - TitleHeight, R.Right, R.Bottom));
    R.Bottom -= TitleHeight;

    const Integer Count = Integer(FCells.size());
    // Rounds up so that a partly filled last row still counts: 49 cells in 7 columns give 7 rows.
    // At least one cell must exist, because the height is divided by this number.
    const Integer Rows = (Count + FColumns - 1) / FColumns;
    // Integer division leaves a remainder unused at the right and bottom: a width of 215 in 7
    // columns gives cells of 30 and 5 spare pixels. FCellsRect is built from the cells themselves
    // and therefore leaves that strip out.
    const Integer Width = R.Width() / FColumns;
    const Integer Height = R.Height() / Rows;
    FCellsRect = TRect();
    for (Integer I = 0; I < Count; ++I) {
        // Cells fill row by row. With 7 columns, index 9 lands in column 2 of row 1.
        const TRect Cell =
            ::Bounds(R.Left + I % FColumns * Width, R.Top + I / FColumns * Height, Width, Height);
        FCells[size_t(I)]->Place(Cell);
        FCellsRect = I == 0 ? Cell : TRect::Union(FCellsRect, Cell);
    }
}

void TZOLCalendarCustomViewViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    // The first cell that accepts the point ends the search, with the fixed cells tried before the
    // grid. The view itself is tested only when no cell was hit.
    for (TZOLCalendarViewCustomCell* Cell : {static_cast<TZOLCalendarViewCustomCell*>(FTitleCell),
                                             static_cast<TZOLCalendarViewCustomCell*>(FPreviousButton),
                                             static_cast<TZOLCalendarViewCustomCell*>(FNextButton),
                                             static_cast<TZOLCalendarViewCustomCell*>(FTodayCell)})
        if (Cell->CalculateHitTest(HitTest)) return;
    for (TZOLCalendarViewCustomCell* Cell : FCells)
        if (Cell->CalculateHitTest(HitTest)) return;
    TZOLCalendarAbstractViewViewInfo::DoCalculateHitTest(HitTest);
}

void TZOLCalendarCustomViewViewInfo::DoDraw(TCanvas* ACanvas)
{
    // A transparent calendar paints no background of its own, which is why RenderFrame has to
    // supply one for animation frames.
    if (!Calendar()->Transparent())
        zoFillRectAlpha(ACanvas, Bounds(), Style()->ColorBackground()->GetValue());
    FTitleCell->Draw(ACanvas);
    FPreviousButton->Draw(ACanvas);
    FNextButton->Draw(ACanvas);
    FTodayCell->Draw(ACanvas);
    for (TZOLCalendarViewCustomCell* Cell : FCells)
        Cell->Draw(ACanvas);
}

// ---- The day view ----

void TZOLCalendarDayViewViewInfo::CreateCells()
{
    // The names take indices 0 to 6 and the dates 7 to 48. UpdateCells and CalculateGrid rely on
    // that offset, so nothing may be inserted before or between them.
    for (Integer Day = 1; Day <= 7; ++Day)
        AddCell(TZOLCalendarDayOfWeekCell::Create(SubClass(), Day));
    // Six weeks always hold a full month: at most 6 leading days and 31 dates make 37.
    for (Integer I = 0; I < 42; ++I)
        AddCell(TZOLCalendarDayCell::Create(SubClass(), this));
}

void TZOLCalendarDayViewViewInfo::CalculateGrid()
{
    TZOLCalendarCustomViewViewInfo::CalculateGrid();
    // The day names are not part of the dates' rectangle.
    TRect R = CellsRect();
    // Index 7 is the first date cell. CellsRect is the area that slides on a scroll and carries
    // the light, so trimming it keeps the names still.
    R.Top = Cells()[7]->Bounds().Top;
    SetCellsRect(R);
}

void TZOLCalendarDayViewViewInfo::UpdateCells()
{
    SetSelected(DayOf(Calendar()->Value()));
    // The grid starts at the week of the anchor date, not of the first of its month, which lets
    // the wheel move by single weeks.
    const TDateTime First = TZOLDateUtils::StartOfTheWeek(Date());
    const TDateTime Today = DayOf(::Date());
    for (Integer I = 0; I < 42; ++I) {
        auto* Cell = static_cast<TZOLCalendarDayCell*>(Cells()[size_t(7 + I)]);
        Cell->Value = First + I;
        Cell->IsToday = Cell->Value == Today;
    }
    TDateTime PeriodStart = TZOLDateUtils::StartOfTheMonth(Date());
    // Once the grid starts in the second half of the anchor's month, the next month becomes the
    // period. With Monday as first day, anchor 22 May 2024 starts the grid on 20 May and gives
    // June. Anchor 1 May starts it on 29 April; the first test keeps May there, although 29 is
    // above 15.
    if (First >= PeriodStart && TZOLDateUtils::DayOf(First) > 15)
        PeriodStart = TZOLDateUtils::IncMonth(PeriodStart, 1);
    SetPeriod(First, First + 41, PeriodStart, DayOf(TZOLDateUtils::EndOfTheMonth(PeriodStart)));
    // The title's rectangle depends on its text, so a new period needs a new layout. Before the
    // first layout the bounds are empty and this is skipped.
    if (!Bounds().IsEmpty()) CalculateGrid();
}

UnicodeString TZOLCalendarDayViewViewInfo::GetTitle()
{
    Word Year, Month, Day;
    // Uses the period and not the anchor date, so the title changes to June while the anchor may
    // still be 22 May.
    DecodeDate(PeriodStart(), Year, Month, Day);
    return Format(u"%s %d", {FormatSettings().LongMonthNames[size_t(Month - 1)], Integer(Year)});
}

TDateTime TZOLCalendarDayViewViewInfo::ScrollDate(bool APrevious)
{
    return TZOLDateUtils::IncMonth(Date(), APrevious ? -1 : 1);
}

TDateTime TZOLCalendarDayViewViewInfo::WheelDate(TZOLMouseWheelDirection ADirection)
{
    // Wheel up goes back in time by one row of the grid, wheel down goes forward by one.
    return Date() + (ADirection == TZOLMouseWheelDirection::mwdUp ? -7 : 7);
}

// ---- The month view ----

void TZOLCalendarMonthViewViewInfo::CreateCells()
{
    for (Integer I = 0; I < 12; ++I)
        AddCell(TZOLCalendarMonthCell::Create(SubClass(), this));
}

void TZOLCalendarMonthViewViewInfo::UpdateCells()
{
    // Reduced to the first of the month because the cells hold such dates; 17 May is looked up as
    // 1 May.
    SetSelected(TZOLDateUtils::StartOfTheMonth(Calendar()->Value()));
    const TDateTime First = TZOLDateUtils::StartOfTheMonth(Date());
    // Counting from the first of the month means adding months never meets a day that the target
    // month lacks.
    for (Integer I = 0; I < 12; ++I)
        static_cast<TZOLCalendarMonthCell*>(Cells()[size_t(I)])->Value = TZOLDateUtils::IncMonth(First, I);
    TDateTime PeriodStart = TZOLDateUtils::StartOfTheYear(Date());
    // A grid starting in July or later is titled with the next year, which then has at least as
    // many of the twelve months. Starting in October 2024 it runs to September 2025 and the title
    // reads 2025.
    if (First >= PeriodStart && TZOLDateUtils::MonthOf(First) > 6)
        PeriodStart = TZOLDateUtils::IncYear(PeriodStart, 1);
    const TDateTime Last = static_cast<TZOLCalendarMonthCell*>(Cells().back())->Value;
    SetPeriod(First, DayOf(TZOLDateUtils::EndOfTheMonth(Last)), PeriodStart,
              DayOf(TZOLDateUtils::EndOfTheYear(PeriodStart)));
    if (!Bounds().IsEmpty()) CalculateGrid();
}

UnicodeString TZOLCalendarMonthViewViewInfo::GetTitle()
{
    Word Year, Month, Day;
    DecodeDate(PeriodStart(), Year, Month, Day);
    return IntToStr(Year);
}

TDateTime TZOLCalendarMonthViewViewInfo::ScrollDate(bool APrevious)
{
    return TZOLDateUtils::IncYear(Date(), APrevious ? -1 : 1);
}

TDateTime TZOLCalendarMonthViewViewInfo::WheelDate(TZOLMouseWheelDirection ADirection)
{
    // Moves by a quarter, less than the year that the scroll buttons move by.
    return TZOLDateUtils::IncMonth(Date(), ADirection == TZOLMouseWheelDirection::mwdUp ? -3 : 3);
}

// ---- TZOLCalendarViewInfo ----

TZOLCalendarViewInfo::TZOLCalendarViewInfo(TZOLCompoundControlSubClass* ASubClass)
    : TImplements(ASubClass), FDayView(TZOLCalendarDayViewViewInfo::Create(ASubClass)),
      FMonthView(TZOLCalendarMonthViewViewInfo::Create(ASubClass))
{
    // Only points at one of the two views; the destructor deletes them through FDayView and
    // FMonthView.
    FActiveView = FDayView;
}

TZOLCalendarViewInfo::~TZOLCalendarViewInfo()
{
    delete FLight;
    delete FDayView;
    delete FMonthView;
}

void TZOLCalendarViewInfo::BeforeDestruction()
{
    if (TZOLAnimationManager* Manager = AnimationManager()) {
        TZOLAnimation* Animation;
        // Ends running scroll animations while this object is still whole, since their frames are
        // drawn through it. The loop relies on a finished animation no longer being found.
        while (Manager->Find(this, Animation, ScrollAnimationTag))
            Animation->Finish();
        Manager->RemoveOwner(static_cast<IZOLAnimateControl*>(this));
    }
    TImplements::BeforeDestruction();
}

bool TZOLCalendarViewInfo::CanAnimate()
{
    return zoUIAnimationsEnabled() && AnimationManager();
}

void TZOLCalendarViewInfo::SetHotPoint(TPoint AValue)
{
    // Repeated moves to the same point cause no repaint. The point {-1, -1} stands for no light.
    if (FHotPoint == AValue) return;
    FHotPoint = AValue;
    Invalidate();
}

void TZOLCalendarViewInfo::DoCalculate(TZOLCompoundControlChanges Changes)
{
    // Only the active view is calculated, so the other one can hold an old layout and value until
    // SwitchView refreshes it.
    FActiveView->Calculate(Bounds(), Changes);
}

bool TZOLCalendarViewInfo::CalculateHitTest(TZOLHitTestInfo* HitTest)
{
    return FActiveView->CalculateHitTest(HitTest);
}

void TZOLCalendarViewInfo::Scroll(bool APrevious)
{
    // Taken before the scroll and used for both frames, so they have the same size and place.
    const TRect R = FActiveView->CellsRect();
    if (!CanAnimate() || R.IsEmpty()) {
        FActiveView->Scroll(APrevious);
        Invalidate();
        return;
    }
    TZOLFramesAnimator* Animator =
        APrevious ? static_cast<TZOLFramesAnimator*>(TZOLAnimatorSlideTopToBottom::Create())
                  : TZOLAnimatorSlideBottomToTop::Create();
    auto* Slide = TZOLBitmapAnimation::Create(this, Rect(0, 0, R.Width(), R.Height()), Animator);
    // The tag lets DoDraw tell this animation, which covers only the cells, from those that cover
    // the whole view.
    Slide->Tag = ScrollAnimationTag;
    // Must be set before either frame is rendered, as RenderFrame uses it to shift the drawing.
    FFrameOrigin = R.TopLeft();
    Slide->RenderFrame1(TZOLRenderFrameProc(this, &TZOLCalendarViewInfo::RenderFrame));
    // The scroll has to sit between the two frames; moved before the first or after the second,
    // both would show the same dates.
    FActiveView->Scroll(APrevious);
    Slide->RenderFrame2(TZOLRenderFrameProc(this, &TZOLCalendarViewInfo::RenderFrame));
    Slide->Run();
    Invalidate();
}

void TZOLCalendarViewInfo::MouseWheel(TZOLMouseWheelDirection ADirection)
{
    FActiveView->MouseWheel(ADirection);
    Invalidate();
}

void TZOLCalendarViewInfo::SwitchView(TZOLCalendarCustomViewViewInfo* AView, TDateTime ADate)
{
    // The view is already shown, so only its date changes and no zoom is played.
    if (FActiveView == AView) {
        AView->SetDate(ADate);
        Invalidate();
        return;
    }
    TZOLBitmapAnimation* Zoom = nullptr;
    if (CanAnimate()) {
        Zoom = TZOLBitmapAnimation::Create(
            this, Rect(0, 0, Bounds().Width(), Bounds().Height()),
            AView == FDayView ? static_cast<TZOLFramesAnimator*>(TZOLAnimatorZoomIn::Create())
                              : TZOLAnimatorZoomOut::Create());
        FFrameOrigin = Bounds().TopLeft();
        Zoom->RenderFrame1(TZOLRenderFrameProc(this, &TZOLCalendarViewInfo::RenderFrame));
    }
    FActiveView = AView;
    // The view may have been hidden during a resize or value change, so it is fully calculated
    // first. SetDate comes last because calculating can move the anchor to the month of the
    // selected value, and ADate has to win.
    AView->Calculate(Bounds(), Calendar()->GetFullRefreshChanges());
    AView->SetDate(ADate);
    if (Zoom) {
        Zoom->RenderFrame2(TZOLRenderFrameProc(this, &TZOLCalendarViewInfo::RenderFrame));
        Zoom->Run();
    }
    TPoint Cursor;
    // The mouse may be at rest while the cells beneath it are replaced. Testing again at its
    // current position keeps a cell of the hidden view from staying hot.
    if (GetCursorPos(Cursor)) SubClass()->UpdateHitTest(SubClass()->ScreenToClient(Cursor), {}, false);
    Invalidate();
}

void TZOLCalendarViewInfo::SelectToday()
{
    // The current time is stored along with the date, and later clicks on a day carry that time
    // over.
    const TDateTime Now = ::Now();
    if (Now == Calendar()->Value()) return;
    TZOLBitmapAnimation* Fade = nullptr;
    if (CanAnimate()) {
        Fade = TZOLBitmapAnimation::Create(this, Rect(0, 0, Bounds().Width(), Bounds().Height()),
                                           TZOLAnimatorFadeIn::Create());
        FFrameOrigin = Bounds().TopLeft();
        Fade->RenderFrame1(TZOLRenderFrameProc(this, &TZOLCalendarViewInfo::RenderFrame));
    }
    Calendar()->SetValue(Now);
    if (Fade) {
        SubClass()->Changed(0);
        Fade->RenderFrame2(TZOLRenderFrameProc(this, &TZOLCalendarViewInfo::RenderFrame));
        Fade->Run();
    }
}

void TZOLCalendarViewInfo::Animate()
{
    Invalidate();
    SubClass()->Update();
}

// The view with FFrameOrigin at AFrame's top-left corner, made opaque.
void TZOLCalendarViewInfo::RenderFrame(TCanvas* ACanvas, const TRect& AFrame)
{
    HDC DC = ACanvas->GetHandle();
    // The frame bitmap has nothing behind it, so a transparent calendar needs the parent's
    // background painted in. This happens before the origin moves because AFrame is in the
    // canvas's own coordinates.
    if (Calendar()->Transparent())
        if (TWinControl* Control = SubClass()->Container()->GetControl())
            zoDrawParentBackground(Control, DC, AFrame, false);
    // With cells starting at (10, 40) and a frame at (0, 0), the origin moves by (10, 40) and the
    // first cell lands in the frame's corner. The origin is restored afterwards so that later
    // drawing on this canvas is not shifted.
    const TPoint Origin = zoMoveWindowOrg(DC, FFrameOrigin.X - AFrame.Left, FFrameOrigin.Y - AFrame.Top);
    FActiveView->Draw(ACanvas);
    zoRestoreWindowOrg(DC, Origin);
}

void TZOLCalendarViewInfo::DoDraw(TCanvas* ACanvas)
{
    TZOLAnimationManager* Manager = AnimationManager();
    const TRect Cells = FActiveView->CellsRect();
    // While the cells slide, the animation paints their area and the view then paints everything
    // around it. The cell area is clipped out, or the view would cover the moving frames; saving
    // the canvas state limits that clip to this call.
    if (Manager && Manager->Draw(this, ACanvas, Cells, ScrollAnimationTag)) {
        const Integer Saved = SaveCanvasDC(ACanvas);
        zoExcludeClipRect(ACanvas->GetHandle(), Cells);
        FActiveView->Draw(ACanvas);
        RestoreCanvasDC(ACanvas, Saved);
        return;
    }
    // An animation of the whole view replaces normal drawing, light included.
    if (Manager && Manager->Draw(this, ACanvas, Bounds())) return;
    FActiveView->Draw(ACanvas);
    DrawLight(ACanvas);
}

// The light shows only on the lines between the cells near the mouse.
void TZOLCalendarViewInfo::DrawLight(TCanvas* ACanvas)
{
    if (FHotPoint == TPoint{-1, -1}) return;
    const TAlphaColor Color = Style()->ColorTextSelectedDay()->GetValue();
    // The tint changes the image's pixels, so a new colour needs a fresh load and not a second
    // tint over the first.
    if (!FLight || FLightColor != Color) {
        if (!FLight) FLight = TZOLImage::Create();
        FLight->LoadFromResource(u"ZOLCALENDAR_LIGHT", u"PNG");
        // Forces full opacity for the tint: 0x80123456 becomes 0xFF123456. FLightColor keeps the
        // colour as read, since that is what the next call compares.
        FLight->ApplyTint(TAlphaColor(Cardinal(Color) | 0xFF000000));
        FLightColor = Color;
    }
    HRGN Saved;
    if (!zoBeginClippedDraw(ACanvas, FActiveView->CellsRect(), Saved)) return;
    for (TZOLCalendarViewCustomCell* Cell : FActiveView->Cells()) {
        TRect Inner = Cell->Bounds();
        // Each cell gives up its inside and keeps a border one pixel wide, so two neighbours form
        // a line of two pixels: with cells 0 to 30 and 30 to 60, columns 29 and 30 stay lit.
        Inner.Inflate(-1, -1);
        zoExcludeClipRect(ACanvas->GetHandle(), Inner);
    }
    const Integer Reach = zoScaleByDpi(32, SubClass()->GetCurrentDpi());
    FLight->Draw(ACanvas,
                 Rect(FHotPoint.X - Reach, FHotPoint.Y - Reach, FHotPoint.X + Reach, FHotPoint.Y + Reach),
                 128, false);
    // Must follow each successful zoBeginClippedDraw, or the clip would remain for whatever is
    // drawn next.
    zoEndClippedDraw(ACanvas, Saved);
}

// ---- TZOLCalendarSubClass ----

TZOLCalendarSubClass::TZOLCalendarSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TZOLCompoundControlSubClass(AContainer),
      FStyle(TZOLStyleCalendar::Create(static_cast<TPersistent*>(this)))
{}

TZOLCalendarSubClass::~TZOLCalendarSubClass()
{
    delete FStyle;
}

TZOLCompoundControlCustomViewInfo* TZOLCalendarSubClass::CreateViewInfo()
{
    return TZOLCalendarViewInfo::Create(this);
}

void TZOLCalendarSubClass::SetTransparent(bool AValue)
{
    if (FTransparent == AValue) return;
    FTransparent = AValue;
    Changed(cccnContent);
}

void TZOLCalendarSubClass::SetValue(TDateTime AValue)
{
    if (FValue == AValue) return;
    FValue = AValue;
    // Runs after the value is stored but before the views are told, so a handler reads the new
    // value. It fires for values set by code too, and also when only the time of day differs.
    if (OnSelect) OnSelect(Container()->GetControl());
    Changed(zcccnValue);
}

void TZOLCalendarSubClass::SetTargetDPI(Integer Value)
{
    TZOLCompoundControlSubClass::SetTargetDPI(Value);
    FStyle->SetTargetDPI(Value);
}

void TZOLCalendarSubClass::ProcessMouseClick(TShiftState Shift)
{
    TObject* Hit = HitTest()->HitObject;
    TZOLCalendarViewInfo* Root = this->Root();
    // Only a single click acts on the cells; other click counts go to the inherited handling.
    if (ClickCount() != 1) {
        TZOLCompoundControlSubClass::ProcessMouseClick(Shift);
    } else if (auto* Month = dynamic_cast<TZOLCalendarMonthCell*>(Hit)) {
        // Picking a month only navigates; the selected value stays as it was.
        Root->SwitchView(Root->DayView(), Month->Value);
    } else if (auto* Day = dynamic_cast<TZOLCalendarDayCell*>(Hit)) {
        // Keeps the time of day: with the value at 45000.75, a click on day 45010 selects
        // 45010.75.
        SetValue(Day->Value + (FValue - DayOf(FValue)));
    } else if (auto* Button = dynamic_cast<TZOLCalendarScrollButtonCell*>(Hit)) {
        Root->Scroll(Button->Previous);
    } else if (dynamic_cast<TZOLCalendarTitleCell*>(Hit)) {
        Root->SwitchView(Root->MonthView(), TZOLDateUtils::StartOfTheYear(Root->ActiveView()->Date()));
    } else if (dynamic_cast<TZOLCalendarTodayCell*>(Hit)) {
        Root->SelectToday();
    } else
        TZOLCompoundControlSubClass::ProcessMouseClick(Shift);
}

void TZOLCalendarSubClass::ProcessMouseLeave()
{
    TZOLCompoundControlSubClass::ProcessMouseLeave();
    // Returns to the no-light point, so the glow does not stay where the mouse left.
    Root()->SetHotPoint({-1, -1});
}

void TZOLCalendarSubClass::ProcessMouseMove(TShiftState Shift, TPoint P)
{
    TZOLCompoundControlSubClass::ProcessMouseMove(Shift, P);
    Root()->SetHotPoint(P);
}

void TZOLCalendarSubClass::ProcessMouseWheel(TZOLMouseWheelDirection Direction, TShiftState)
{
    Root()->MouseWheel(Direction);
}

// ---- TZOLCustomCalendar ----

TZOLCompoundControlSubClass* TZOLCustomCalendar::CreateSubClass()
{
    return TZOLCalendarSubClass::Create(static_cast<IZOLCompoundControlSubClassContainer*>(this));
}

void TZOLCustomCalendar::SetTransparent(bool Value)
{
    Calendar()->SetTransparent(Value);
    // Follows the change of the flag, because the opaque style is worked out from the new state.
    UpdateTransparency();
}

void TZOLCustomCalendar::UpdateTransparency()
{
    TControlStyle ControlStyle = this->ControlStyle();
    // Opaque tells the parent that it need not paint behind the control, so it holds only when the
    // background is filled with full alpha; at 254 the parent would still show through. The
    // subclass is tested first because the other two conditions depend on it.
    const bool Opaque =
        SubClass() && !Transparent() && zoAlphaColorAlpha(Style()->ColorBackground()->GetValue()) == 255;
    if (Opaque)
        ControlStyle.Include(TControlStyleItem::csOpaque);
    else
        ControlStyle.Exclude(TControlStyleItem::csOpaque);
    SetControlStyle(ControlStyle);
}

void TZOLCustomCalendar::ResourceChanged()
{
    TZOLCompoundControl::ResourceChanged();
    // New resources can bring a background with another alpha, so the opaque style is worked out
    // again once the base class has handled the change.
    UpdateTransparency();
}
