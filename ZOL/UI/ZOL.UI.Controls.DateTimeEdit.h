#pragma once

// The date-time edit: a combo-style edit for a date, or a date and a time, in the locale's formats. Its
// drop-down holds a calendar, a time edit (with times only) and OK and Cancel; the value changes only
// through OK or by typing.

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Calendar.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.TimeEdit.h"

RTL_ENUM(TZOLDateTimeEditMode, dtmDateAndTime, dtmDate);

class TZOLDateTimeEdit;

// Made each time the edit drops down, freed when it closes.
class TZOLDateTimeEditDropDown : public TZOLPopupWindow
{
    RTL_CLASS(TZOLDateTimeEditDropDown, TZOLPopupWindow)
public:
    static constexpr Integer PopupWidth = 290;
    static constexpr Integer PopupHeight = 320;
    static constexpr Integer Indent = 5;
    static constexpr Integer ButtonWidth = 75;
    static constexpr Integer TimeEditWidth = 150;

    explicit TZOLDateTimeEditDropDown(TZOLDateTimeEdit* AOwner);
    ~TZOLDateTimeEditDropDown() override;

    [[nodiscard]] TZOLCalendar* Calendar() const { return FCalendar; }
    [[nodiscard]] TZOLTimeEdit* TimeEdit() const { return FTimeEdit; }
    [[nodiscard]] TZOLButton* OKButton() const { return FOKButton; }
    [[nodiscard]] TZOLButton* CancelButton() const { return FCancelButton; }

protected:
    // The calendar's background, framed in the edit's border colour.
    void PaintWindow(HDC DC) override;
    void Resize() override;

private:
    void LayOut();
    // The calendar's day with the time edit's time of day.
    void OKClick(TObject*);
    void CancelClick(TObject*) { ClosePopup(); }

    TZOLDateTimeEdit* FOwnerEdit;
    TControlCanvas* FCanvas;
    TZOLCalendar* FCalendar;
    TZOLTimeEdit* FTimeEdit;
    TZOLButton* FOKButton;
    TZOLButton* FCancelButton;
};

class TZOLDateTimeEdit : public TZOLAbstractComboBox
{
    RTL_CLASS(TZOLDateTimeEdit, TZOLAbstractComboBox)
public:
    explicit TZOLDateTimeEdit(TComponent* AOwner);
    ~TZOLDateTimeEdit() override;

    [[nodiscard]] TZOLDateTimeEditMode Mode() const { return FMode; }
    // Formats the value again; dtmDate drops its time.
    void SetMode(TZOLDateTimeEditMode Value);
    // 0 for an empty or unreadable text.
    [[nodiscard]] TDateTime DateTime() { return VarToDateTime(Value()); }
    [[nodiscard]] bool IsValueStored() { return DateTime() > 0; }
    [[nodiscard]] TZOLStyleCalendar* StyleCalendar() const { return FStyleCalendar; }
    void SetStyleCalendar(TZOLStyleCalendar* Value) { FStyleCalendar->Assign(Value); }
    [[nodiscard]] TZOLStyleButton* StylePushButton() const { return FStylePushButton; }
    void SetStylePushButton(TZOLStyleButton* Value) { FStylePushButton->Assign(Value); }
    [[nodiscard]] TZOLStyleButton* StyleSpinButton() const { return FStyleSpinButton; }
    void SetStyleSpinButton(TZOLStyleButton* Value) { FStyleSpinButton->Assign(Value); }

protected:
    [[nodiscard]] TZOLPopupWindow* CreateDropDownWindow() override;
    // The locale's date-time text; 0 when it does not parse. dtmDate keeps the whole days.
    [[nodiscard]] bool TryTextToValue(const UnicodeString& AText, Variant& AValue) override;
    // Empty for 0 and below; the short date, in dtmDateAndTime followed by the long time.
    [[nodiscard]] UnicodeString ValueToText(const Variant& AValue) override;
    void SetTargetDPI(Integer Value) override;

private:
    TZOLDateTimeEditMode FMode = TZOLDateTimeEditMode::dtmDateAndTime;
    TZOLStyleCalendar* FStyleCalendar;
    TZOLStyleButton* FStylePushButton;
    TZOLStyleButton* FStyleSpinButton;
};
