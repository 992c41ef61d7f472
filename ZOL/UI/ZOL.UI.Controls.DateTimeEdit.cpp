/*
 * Edits a date, or a date and a time, as locale text and through a popup with a calendar. The
 * popup's constructor fills its controls from the edit's value, styles and resource collection,
 * and nothing chosen there reaches the edit until OKClick joins the calendar's day with the time
 * of day and calls SetValue. TryTextToValue and ValueToText convert between text and value, and
 * both treat 0 as no date. They also read the mode, so a mode change has to pass the value through
 * SetValue again.
 */
#include "ZOL.UI.Controls.DateTimeEdit.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.ImageList.h"

#include "RTL.DateTime.h"
#include "RTL.FormatSettings.h"
#include "RTL.Math.h"
#include "RTL.Properties.h"

#include <cmath>

RTL_DEFINE_CLASS(TZOLDateTimeEditDropDown);

RTL_PUBLISH(TZOLDateTimeEdit)
{
    using C = TZOLDateTimeEdit;
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(true);
    P.Property(u"Buttons", &C::Buttons, &C::SetButtons);
    P.Property(u"ButtonsImages", &C::ButtonsImages, &C::SetButtonsImages);
    // The default must match FMode's initial value, because a property equal to its default is not
    // streamed.
    P.Property(u"Mode", &C::Mode, &C::SetMode).Default(TZOLDateTimeEditMode::dtmDateAndTime);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleButton", &C::StyleButton, &C::SetStyleButton);
    P.Property(u"StyleCalendar", &C::StyleCalendar, &C::SetStyleCalendar);
    P.Property(u"StylePushButton", &C::StylePushButton, &C::SetStylePushButton);
    P.Property(u"StyleSpinButton", &C::StyleSpinButton, &C::SetStyleSpinButton);
    // An edit without a date streams no value at all.
    P.Property(u"Value", &C::Value, &C::SetValue).Stored(&C::IsValueStored);
}

namespace {

TDateTime TimeOfDay(TDateTime AValue)
{
    // The fraction is the part of the day that has passed: 45000.75 gives 0.75, which is 18:00.
    return AValue - std::floor(AValue);
}

} // namespace

// ---- TZOLDateTimeEditDropDown ----

TZOLDateTimeEditDropDown::TZOLDateTimeEditDropDown(TZOLDateTimeEdit* AOwner)
    : TZOLPopupWindow(AOwner), FOwnerEdit(AOwner), FCanvas(TControlCanvas::Create(this)),
      FCalendar(TZOLCalendar::Create(this)), FTimeEdit(TZOLTimeEdit::Create(this)),
      FOKButton(TZOLButton::Create(this)), FCancelButton(TZOLButton::Create(this))
{
    const TDateTime Value = AOwner->DateTime();
    TZOLCustomResourceCollection* Resources = AOwner->ResourceCollection();

    FCalendar->SetResourceCollection(Resources);
    FCalendar->SetStyle(AOwner->StyleCalendar());
    // An empty or unreadable edit yields 0, so the calendar then opens at the present day. Now
    // also brings a time along, which OKClick rounds away.
    FCalendar->SetValue(Value > 0 ? Value : Now());

    FTimeEdit->SetResourceCollection(Resources);
    // For a value of 0 this is midnight, even though the calendar shows today.
    FTimeEdit->SetTime(TimeOfDay(Value));
    FTimeEdit->SetStyle(AOwner->Style());
    FTimeEdit->SetStyleButton(AOwner->StyleSpinButton());
    FTimeEdit->SetWidth(TimeEditWidth);
    // Hidden in date mode, yet it keeps its time, and OKClick adds that time in either mode.
    FTimeEdit->SetVisible(AOwner->Mode() == TZOLDateTimeEditMode::dtmDateAndTime);

    const std::pair<TZOLButton*, TZOLDialogButton> Buttons[] = {{FOKButton, TZOLDialogButton::dbOK},
                                                                {FCancelButton, TZOLDialogButton::dbCancel}};
    for (const auto& [Button, Kind] : Buttons) {
        Button->SetResourceCollection(Resources);
        Button->SetCaption(TZOLDialogsStrs::Button(Kind));
        Button->SetWidth(ButtonWidth);
        Button->SetStyle(AOwner->StylePushButton());
    }
    FOKButton->OnClick = TNotifyEvent(this, &TZOLDateTimeEditDropDown::OKClick);
    FCancelButton->OnClick = TNotifyEvent(this, &TZOLDateTimeEditDropDown::CancelClick);

    // Equal minimum and maximum pin the popup to one size.
    TSizeConstraints* Limits = Constraints();
    Limits->SetMinWidth(PopupWidth);
    Limits->SetMaxWidth(PopupWidth);
    Limits->SetMinHeight(PopupHeight);
    Limits->SetMaxHeight(PopupHeight);
    SetBounds(0, 0, PopupWidth, PopupHeight);
    for (TControl* Control : std::initializer_list<TControl*>{FCalendar, FTimeEdit, FOKButton, FCancelButton})
        Control->SetParent(this);
    // SetBounds ran before the children had their parent, so they are placed once more here.
    LayOut();
}

TZOLDateTimeEditDropDown::~TZOLDateTimeEditDropDown()
{
    // The child controls were created with the popup as their owner and are freed with it; the
    // canvas is deleted by hand.
    delete FCanvas;
}

void TZOLDateTimeEditDropDown::Resize()
{
    TZOLPopupWindow::Resize();
    LayOut();
}

// From the bottom up: Cancel in the corner with OK beside it, the time edit centred above them, the
// calendar over the rest.
void TZOLDateTimeEditDropDown::LayOut()
{
    const Integer Dpi = CurrentPPI();
    const Integer Gap = zoScaleByDpi(Indent, Dpi);
    const Integer Width = zoScaleByDpi(ButtonWidth, Dpi);
    TRect R = ClientRect();
    // With a client area of 290 by 320 at 96 DPI this leaves 5..285 across and 5..315 down, so
    // Cancel spans 210..285 and OK 130..205.
    R.Inflate(-Gap, -Gap);
    const Integer ButtonHeight = FCancelButton->Height();
    const TRect Cancel(R.Right - Width, R.Bottom - ButtonHeight, R.Right, R.Bottom);
    const TRect OK(Cancel.Left - Gap - Width, Cancel.Top, Cancel.Left - Gap, Cancel.Bottom);
    // Two gaps separate the button row from whatever stands above it.
    R.Bottom -= ButtonHeight + 2 * Gap;
    TRect Time;
    if (FTimeEdit->Visible()) {
        const Integer TimeWidth = zoScaleByDpi(TimeEditWidth, Dpi);
        const Integer TimeHeight = FTimeEdit->Height();
        // In the same example the time edit starts at 5 + (280 - 150) / 2 = 70 and ends at 220.
        const Integer Left = R.Left + (R.Width() - TimeWidth) / 2;
        Time = TRect(Left, R.Bottom - TimeHeight, Left + TimeWidth, R.Bottom);
        // Only a visible time edit takes height from the calendar; in date mode the calendar
        // reaches down to the gap above the buttons.
        R.Bottom = Time.Top - Gap;
    }
    // Holds back realignment until all the bounds are set, so the popup is not aligned between the
    // single moves.
    DisableAlign();
    FCancelButton->SetBoundsRect(Cancel);
    FOKButton->SetBoundsRect(OK);
    if (FTimeEdit->Visible()) FTimeEdit->SetBoundsRect(Time);
    FCalendar->SetBoundsRect(R);
    EnableAlign();
}

void TZOLDateTimeEditDropDown::PaintWindow(HDC DC)
{
    FCanvas->PaintOn(DC, [this] {
        const TRect R = ClientRect();
        zoFillRectAlpha(FCanvas, R, FCalendar->Style()->ColorBackground()->GetValue());
        // Drawn after the fill, which covers the whole client rectangle and would otherwise hide
        // the frame.
        zoDrawFrameAlpha(FCanvas, R, FOwnerEdit->Style()->ColorBorder()->GetValue(),
                         zoScaleByDpi(1, CurrentPPI()));
    });
}

void TZOLDateTimeEditDropDown::OKClick(TObject*)
{
    // A calendar value of 45000.4 and a time of 0.75 give 45000.75. The edit must get the value
    // before ClosePopup, since closing ends the popup and its controls.
    FOwnerEdit->SetValue(std::floor(FCalendar->Value()) + TimeOfDay(FTimeEdit->Time()));
    ClosePopup();
}

// ---- TZOLDateTimeEdit ----

TZOLDateTimeEdit::TZOLDateTimeEdit(TComponent* AOwner)
    : TZOLAbstractComboBox(AOwner),
      FStyleCalendar(TZOLStyleCalendar::Create(static_cast<TPersistent*>(this))),
      FStylePushButton(TZOLStyleButton::Create(static_cast<TPersistent*>(this))),
      FStyleSpinButton(TZOLStyleSpinButton::Create(static_cast<TPersistent*>(this)))
{}

TZOLDateTimeEdit::~TZOLDateTimeEdit()
{
    // The styles are persistent objects and not components, so no owner list frees them.
    delete FStyleSpinButton;
    delete FStylePushButton;
    delete FStyleCalendar;
}

void TZOLDateTimeEdit::SetMode(TZOLDateTimeEditMode Value)
{
    if (FMode == Value) return;
    FMode = Value;
    // The new mode has to be stored first because the conversions read FMode. The explicit this is
    // needed since the parameter hides the Value method.
    SetValue(this->Value());
}

TZOLPopupWindow* TZOLDateTimeEdit::CreateDropDownWindow()
{
    return TZOLDateTimeEditDropDown::Create(this);
}

bool TZOLDateTimeEdit::TryTextToValue(const UnicodeString& AText, Variant& AValue)
{
    TDateTime Value = 0;
    // Unreadable text is not refused: it becomes 0, the method still returns true, and ValueToText
    // shows 0 as an empty text.
    if (!TryStrToDateTime(AText, Value)) Value = 0;
    // In date mode 45000.75 becomes 45000.
    if (FMode == TZOLDateTimeEditMode::dtmDate) Value = std::floor(Value);
    AValue = VarFromDateTime(Value);
    return true;
}

UnicodeString TZOLDateTimeEdit::ValueToText(const Variant& AValue)
{
    if (VarIsNull(AValue) || VarIsEmpty(AValue)) return {};
    const TDateTime Value = VarToDateTime(AValue);
    // Written as a negation so that a NaN, for which each comparison is false, also gives an empty
    // text.
    if (!(Value > 0)) return {};
    const TFormatSettings& Settings = FormatSettings();
    UnicodeString Result = FormatDateTime(Settings.ShortDateFormat, Value);
    // The time is appended even at midnight, so the text has the same form for each value in this
    // mode.
    if (FMode == TZOLDateTimeEditMode::dtmDateAndTime)
        Result += u" " + FormatDateTime(Settings.LongTimeFormat, Value);
    return Result;
}

void TZOLDateTimeEdit::SetTargetDPI(Integer Value)
{
    TZOLAbstractComboBox::SetTargetDPI(Value);
    // The base class does not know the styles added here, so each one must be passed the new DPI.
    FStyleCalendar->SetTargetDPI(Value);
    FStylePushButton->SetTargetDPI(Value);
    FStyleSpinButton->SetTargetDPI(Value);
}
