#pragma once

// The month calendar on the compound-control framework. A day view (day names over 6 weeks) and a month
// view (the 12 months of a year, 3 per row) share the layout: a title with two arrow buttons on top, the
// grid, today's date at the bottom. The title zooms out to the month view, a month zooms in, the arrows
// and the wheel scroll; view changes animate while the desktop's animations are on. A light follows the
// mouse along the lines between the cells.

#include "ZOL.UI.Animation.h"
#include "ZOL.UI.CompoundControl.h"

#include "RTL.DateTime.h"
#include "RTL.Math.h"

#include <vector>

class TZOLCalendarSubClass;
class TZOLCalendarCustomViewViewInfo;
class TZOLImage;

// Change flag of the calendar: Value changed.
inline constexpr TZOLCompoundControlChanges zcccnValue = 16;

class TZOLStyleCalendar : public TZOLStyle
{
    RTL_CLASS(TZOLStyleCalendar, TZOLStyle)
public:
    explicit TZOLStyleCalendar(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    // Indexes 0 and 2 are alpha colours.
    [[nodiscard]] TZOLResourceColor* ColorBackground() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorTextDay() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* ColorFrame() const { return GetColor(2); }
    [[nodiscard]] TZOLResourceColor* ColorTextInactiveDay() const { return GetColor(3); }
    [[nodiscard]] TZOLResourceColor* ColorTextSelectedDay() const { return GetColor(4); }
    [[nodiscard]] TZOLResourceColor* ColorText() const { return GetColor(5); }
    [[nodiscard]] TZOLResourceColor* ColorTextToday() const { return GetColor(6); }
    [[nodiscard]] TZOLResourceColor* ColorTextWeekend() const { return GetColor(7); }

protected:
    void InitializeResources() override;
};

// ---- View infos ----

class TZOLCalendarCustomViewInfo : public TZOLCompoundControlCustomViewInfo
{
    RTL_CLASS(TZOLCalendarCustomViewInfo, TZOLCompoundControlCustomViewInfo)
public:
    explicit TZOLCalendarCustomViewInfo(TZOLCompoundControlSubClass* ASubClass)
        : TZOLCompoundControlCustomViewInfo(ASubClass)
    {}

    [[nodiscard]] TZOLCalendarSubClass* Calendar() const;
    [[nodiscard]] TZOLStyleCalendar* Style() const;
};

// One cell: a centred text; every cell but the day names is clicked with the hand cursor.
class TZOLCalendarViewCustomCell : public TZOLCalendarCustomViewInfo
{
    RTL_CLASS(TZOLCalendarViewCustomCell, TZOLCalendarCustomViewInfo)
public:
    explicit TZOLCalendarViewCustomCell(TZOLCompoundControlSubClass* ASubClass)
        : TZOLCalendarCustomViewInfo(ASubClass)
    {}

    virtual void PrepareCanvas(TCanvas* ACanvas);
    [[nodiscard]] virtual UnicodeString GetText() { return {}; }
    [[nodiscard]] virtual TColor GetTextColor();
    [[nodiscard]] virtual TFontStyles GetFontStyle() { return {}; }
    [[nodiscard]] virtual bool IsSelected() { return false; }
    [[nodiscard]] bool IsHot() const;
    // Where the layout put the cell.
    void Place(const TRect& R) { Calculate(R, 0); }

protected:
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDraw(TCanvas* ACanvas) override;
};

class TZOLCalendarCustomDateCell : public TZOLCalendarViewCustomCell
{
    RTL_CLASS(TZOLCalendarCustomDateCell, TZOLCalendarViewCustomCell)
public:
    TZOLCalendarCustomDateCell(TZOLCompoundControlSubClass* ASubClass, TZOLCalendarCustomViewViewInfo* AView)
        : TZOLCalendarViewCustomCell(ASubClass), View(AView)
    {}

    // Bold when selected.
    [[nodiscard]] TFontStyles GetFontStyle() override;
    [[nodiscard]] bool IsSelected() override;

    TDateTime Value = 0;
    TZOLCalendarCustomViewViewInfo* View;

protected:
    // Framed in ColorFrame when selected.
    void DoDraw(TCanvas* ACanvas) override;
};

class TZOLCalendarDayCell : public TZOLCalendarCustomDateCell
{
    RTL_CLASS(TZOLCalendarDayCell, TZOLCalendarCustomDateCell)
public:
    using TZOLCalendarCustomDateCell::TZOLCalendarCustomDateCell;

    [[nodiscard]] UnicodeString GetText() override;
    [[nodiscard]] TColor GetTextColor() override;

    bool IsToday = false;
};

class TZOLCalendarMonthCell : public TZOLCalendarCustomDateCell
{
    RTL_CLASS(TZOLCalendarMonthCell, TZOLCalendarCustomDateCell)
public:
    using TZOLCalendarCustomDateCell::TZOLCalendarCustomDateCell;

    [[nodiscard]] UnicodeString GetText() override;
    [[nodiscard]] TColor GetTextColor() override;
};

// Never hit.
class TZOLCalendarDayOfWeekCell : public TZOLCalendarViewCustomCell
{
    RTL_CLASS(TZOLCalendarDayOfWeekCell, TZOLCalendarViewCustomCell)
public:
    TZOLCalendarDayOfWeekCell(TZOLCompoundControlSubClass* ASubClass, Integer ADayIndex)
        : TZOLCalendarViewCustomCell(ASubClass), DayIndex(ADayIndex)
    {}

    bool CalculateHitTest(TZOLHitTestInfo*) override { return false; }
    [[nodiscard]] UnicodeString GetText() override;

    // 1..7: the position in the locale's week.
    Integer DayIndex;
};

class TZOLCalendarScrollButtonCell : public TZOLCalendarViewCustomCell
{
    RTL_CLASS(TZOLCalendarScrollButtonCell, TZOLCalendarViewCustomCell)
public:
    TZOLCalendarScrollButtonCell(TZOLCompoundControlSubClass* ASubClass, bool APrevious)
        : TZOLCalendarViewCustomCell(ASubClass), Previous(APrevious)
    {}

    [[nodiscard]] UnicodeString GetText() override { return Previous ? u"<" : u">"; }

    bool Previous;

protected:
    // A filled arrow at twice the base size.
    void DoDraw(TCanvas* ACanvas) override;
};

class TZOLCalendarTitleCell : public TZOLCalendarViewCustomCell
{
    RTL_CLASS(TZOLCalendarTitleCell, TZOLCalendarViewCustomCell)
public:
    TZOLCalendarTitleCell(TZOLCompoundControlSubClass* ASubClass, TZOLCalendarCustomViewViewInfo* AView)
        : TZOLCalendarViewCustomCell(ASubClass), View(AView)
    {}

    // The control's font two points larger.
    void PrepareCanvas(TCanvas* ACanvas) override;
    [[nodiscard]] UnicodeString GetText() override;

    TZOLCalendarCustomViewViewInfo* View;
};

class TZOLCalendarTodayCell : public TZOLCalendarViewCustomCell
{
    RTL_CLASS(TZOLCalendarTodayCell, TZOLCalendarViewCustomCell)
public:
    using TZOLCalendarViewCustomCell::TZOLCalendarViewCustomCell;

    // Today in the locale's long date format.
    [[nodiscard]] UnicodeString GetText() override;
    [[nodiscard]] TColor GetTextColor() override;
    [[nodiscard]] TFontStyles GetFontStyle() override;
};

class TZOLCalendarAbstractViewViewInfo : public TZOLCalendarCustomViewInfo
{
    RTL_CLASS(TZOLCalendarAbstractViewViewInfo, TZOLCalendarCustomViewInfo)
public:
    using TZOLCalendarCustomViewInfo::TZOLCalendarCustomViewInfo;

    virtual void Scroll(bool APrevious) = 0;
    virtual void MouseWheel(TZOLMouseWheelDirection ADirection) = 0;
};

// One view: the title row, the grid of cells and the today strip.
class TZOLCalendarCustomViewViewInfo : public TZOLCalendarAbstractViewViewInfo
{
    RTL_CLASS(TZOLCalendarCustomViewViewInfo, TZOLCalendarAbstractViewViewInfo)
public:
    TZOLCalendarCustomViewViewInfo(TZOLCompoundControlSubClass* ASubClass, Integer AColumns);
    ~TZOLCalendarCustomViewViewInfo() override;
    TZOLCalendarCustomViewViewInfo(const TZOLCalendarCustomViewViewInfo&) = delete;
    TZOLCalendarCustomViewViewInfo& operator=(const TZOLCalendarCustomViewViewInfo&) = delete;
    void AfterConstruction() override;

    [[nodiscard]] TDateTime Date() const { return FDate; }
    // The cells follow.
    void SetDate(TDateTime AValue);
    [[nodiscard]] const std::vector<TZOLCalendarViewCustomCell*>& Cells() const { return FCells; }
    // The cells that hold dates.
    [[nodiscard]] const TRect& CellsRect() const { return FCellsRect; }
    [[nodiscard]] Integer Columns() const { return FColumns; }
    [[nodiscard]] TDateTime FirstDate() const { return FFirstDate; }
    [[nodiscard]] TDateTime LastDate() const { return FLastDate; }
    [[nodiscard]] TDateTime PeriodStart() const { return FPeriodStart; }
    [[nodiscard]] TDateTime PeriodEnd() const { return FPeriodEnd; }
    [[nodiscard]] TDateTime Selected() const { return FSelected; }
    [[nodiscard]] TZOLCalendarScrollButtonCell* PreviousButton() const { return FPreviousButton; }
    [[nodiscard]] TZOLCalendarScrollButtonCell* NextButton() const { return FNextButton; }
    [[nodiscard]] TZOLCalendarTitleCell* TitleCell() const { return FTitleCell; }
    [[nodiscard]] TZOLCalendarTodayCell* TodayCell() const { return FTodayCell; }
    [[nodiscard]] bool InPeriod(TDateTime ADate) const
    {
        return ADate >= FPeriodStart && ADate <= FPeriodEnd;
    }

    // Own operations
    void Scroll(bool APrevious) override;
    void MouseWheel(TZOLMouseWheelDirection ADirection) override;
    virtual void CalculateGrid();
    virtual void UpdateCells() = 0;
    [[nodiscard]] virtual UnicodeString GetTitle() = 0;
    virtual void CreateCells() = 0;
    [[nodiscard]] virtual bool IsSelected(TDateTime ADate) { return Trunc(ADate) == Trunc(FSelected); }

protected:
    // The date moved by one step of the arrows or the wheel.
    [[nodiscard]] virtual TDateTime ScrollDate(bool APrevious) = 0;
    [[nodiscard]] virtual TDateTime WheelDate(TZOLMouseWheelDirection ADirection) = 0;
    void AddCell(TZOLCalendarViewCustomCell* ACell) { FCells.push_back(ACell); }
    void SetPeriod(TDateTime AFirstDate, TDateTime ALastDate, TDateTime APeriodStart, TDateTime APeriodEnd);
    void SetSelected(TDateTime AValue) { FSelected = AValue; }
    void SetCellsRect(const TRect& AValue) { FCellsRect = AValue; }

    void DoCalculate(TZOLCompoundControlChanges Changes) override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDraw(TCanvas* ACanvas) override;

private:
    std::vector<TZOLCalendarViewCustomCell*> FCells;
    TRect FCellsRect;
    Integer FColumns;
    TDateTime FDate = 0;
    // Past each other until the first update, so that the first value places the view.
    TDateTime FFirstDate = 1;
    TDateTime FLastDate = 0;
    TDateTime FPeriodEnd = 0;
    TDateTime FPeriodStart = 0;
    TDateTime FSelected = 0;
    TZOLCalendarScrollButtonCell* FPreviousButton;
    TZOLCalendarScrollButtonCell* FNextButton;
    TZOLCalendarTitleCell* FTitleCell;
    TZOLCalendarTodayCell* FTodayCell;
};

// Day names, then 6 weeks from the start of the locale's week.
class TZOLCalendarDayViewViewInfo : public TZOLCalendarCustomViewViewInfo
{
    RTL_CLASS(TZOLCalendarDayViewViewInfo, TZOLCalendarCustomViewViewInfo)
public:
    explicit TZOLCalendarDayViewViewInfo(TZOLCompoundControlSubClass* ASubClass)
        : TZOLCalendarCustomViewViewInfo(ASubClass, 7)
    {}

    void CalculateGrid() override;
    void UpdateCells() override;
    // "%s %d": the long month name and the year.
    [[nodiscard]] UnicodeString GetTitle() override;
    void CreateCells() override;

protected:
    [[nodiscard]] TDateTime ScrollDate(bool APrevious) override;
    [[nodiscard]] TDateTime WheelDate(TZOLMouseWheelDirection ADirection) override;
};

// The 12 months from Date's month, 3 to a row.
class TZOLCalendarMonthViewViewInfo : public TZOLCalendarCustomViewViewInfo
{
    RTL_CLASS(TZOLCalendarMonthViewViewInfo, TZOLCalendarCustomViewViewInfo)
public:
    explicit TZOLCalendarMonthViewViewInfo(TZOLCompoundControlSubClass* ASubClass)
        : TZOLCalendarCustomViewViewInfo(ASubClass, 3)
    {}

    void UpdateCells() override;
    [[nodiscard]] UnicodeString GetTitle() override;
    void CreateCells() override;

protected:
    [[nodiscard]] TDateTime ScrollDate(bool APrevious) override;
    [[nodiscard]] TDateTime WheelDate(TZOLMouseWheelDirection ADirection) override;
};

// The root: the active view, the views' animations and the light.
class TZOLCalendarViewInfo : public TImplements<TZOLCalendarAbstractViewViewInfo, IZOLAnimateControl>
{
    RTL_CLASS(TZOLCalendarViewInfo, TZOLCalendarAbstractViewViewInfo)
public:
    // The tag of the scroll animation.
    static constexpr NativeInt ScrollAnimationTag = 42;

    explicit TZOLCalendarViewInfo(TZOLCompoundControlSubClass* ASubClass);
    ~TZOLCalendarViewInfo() override;
    TZOLCalendarViewInfo(const TZOLCalendarViewInfo&) = delete;
    TZOLCalendarViewInfo& operator=(const TZOLCalendarViewInfo&) = delete;
    void BeforeDestruction() override;

    [[nodiscard]] TZOLCalendarCustomViewViewInfo* ActiveView() const { return FActiveView; }
    [[nodiscard]] TZOLCalendarDayViewViewInfo* DayView() const { return FDayView; }
    [[nodiscard]] TZOLCalendarMonthViewViewInfo* MonthView() const { return FMonthView; }
    [[nodiscard]] TPoint HotPoint() const { return FHotPoint; }
    // (-1, -1): outside. A change repaints.
    void SetHotPoint(TPoint AValue);

    // Animated.
    void Scroll(bool APrevious) override;
    void MouseWheel(TZOLMouseWheelDirection ADirection) override;
    // Zooms to AView at ADate.
    void SwitchView(TZOLCalendarCustomViewViewInfo* AView, TDateTime ADate);
    // Now, with a fade.
    void SelectToday();

    void Animate() override;

protected:
    void DoCalculate(TZOLCompoundControlChanges Changes) override;
    bool CalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDraw(TCanvas* ACanvas) override;

private:
    [[nodiscard]] static bool CanAnimate();
    void RenderFrame(TCanvas* ACanvas, const TRect& AFrame);
    void DrawLight(TCanvas* ACanvas);

    TZOLCalendarCustomViewViewInfo* FActiveView;
    TZOLCalendarDayViewViewInfo* FDayView;
    TZOLCalendarMonthViewViewInfo* FMonthView;
    TPoint FHotPoint{-1, -1};
    // The point of the view that an animation frame starts at.
    TPoint FFrameOrigin;
    TZOLImage* FLight = nullptr;
    TAlphaColor FLightColor = claNone;
};

// ---- The engine and the control ----

class TZOLCalendarSubClass : public TZOLCompoundControlSubClass
{
    RTL_CLASS(TZOLCalendarSubClass, TZOLCompoundControlSubClass)
public:
    explicit TZOLCalendarSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    ~TZOLCalendarSubClass() override;

    [[nodiscard]] TZOLStyleCalendar* Style() const { return FStyle; }
    void SetStyle(TZOLStyleCalendar* AValue) { FStyle->Assign(AValue); }
    [[nodiscard]] bool Transparent() const { return FTransparent; }
    void SetTransparent(bool AValue);
    [[nodiscard]] TDateTime Value() const { return FValue; }
    // Each change fires OnSelect.
    void SetValue(TDateTime AValue);
    [[nodiscard]] TZOLCalendarViewInfo* Root() const
    {
        return static_cast<TZOLCalendarViewInfo*>(ViewInfo());
    }

    [[nodiscard]] TZOLCompoundControlChanges GetFullRefreshChanges() override { return 15 | zcccnValue; }
    void SetTargetDPI(Integer Value) override;

    // Fired with the calendar control as sender.
    TNotifyEvent OnSelect;

protected:
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* CreateViewInfo() override;
    void ProcessMouseClick(TShiftState Shift) override;
    void ProcessMouseLeave() override;
    void ProcessMouseMove(TShiftState Shift, TPoint P) override;
    void ProcessMouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift) override;
    void DoHotTrackChanged() override { Invalidate(); }

private:
    TZOLStyleCalendar* FStyle;
    bool FTransparent = false;
    TDateTime FValue = 0;
};

class TZOLCustomCalendar : public TZOLCompoundControl
{
    RTL_CLASS(TZOLCustomCalendar, TZOLCompoundControl)
public:
    explicit TZOLCustomCalendar(TComponent* AOwner) : TZOLCompoundControl(AOwner) {}

    [[nodiscard]] TZOLCalendarSubClass* Calendar() const
    {
        return static_cast<TZOLCalendarSubClass*>(SubClass());
    }
    [[nodiscard]] TZOLStyleCalendar* Style() const { return Calendar()->Style(); }
    void SetStyle(TZOLStyleCalendar* Value) { Calendar()->SetStyle(Value); }
    [[nodiscard]] bool Transparent() const { return Calendar()->Transparent(); }
    void SetTransparent(bool Value);
    [[nodiscard]] TDateTime Value() const { return Calendar()->Value(); }
    void SetValue(TDateTime Value) { Calendar()->SetValue(Value); }
    [[nodiscard]] TNotifyEvent OnSelect() const { return Calendar()->OnSelect; }
    void SetOnSelect(TNotifyEvent Value) { Calendar()->OnSelect = Value; }

protected:
    [[nodiscard]] TZOLCompoundControlSubClass* CreateSubClass() override;
    // Not opaque when transparent or on a translucent background.
    void UpdateTransparency() override;
    void ResourceChanged() override;
};

class TZOLCalendar : public TZOLCustomCalendar
{
    RTL_CLASS(TZOLCalendar, TZOLCustomCalendar)
public:
    using TZOLCustomCalendar::TZOLCustomCalendar;
};
