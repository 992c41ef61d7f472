#pragma once

// The time edit: a spin edit for a time of day as "hh:nn:ss", typed in overwrite mode and stepped field by
// field (the caret picks the field). The hours stop at 23: a time of day holds no 24th hour.

#include "ZOL.UI.Controls.SpinEdit.h"

class TZOLTimeEdit : public TZOLCustomSpinEdit
{
    RTL_CLASS(TZOLTimeEdit, TZOLCustomSpinEdit)
public:
    explicit TZOLTimeEdit(TComponent* AOwner);

    // The text as a time of day.
    [[nodiscard]] TDateTime Time() const;
    // Milliseconds dropped.
    void SetTime(TDateTime Value);
    [[nodiscard]] bool IsTimeStored() const { return Time() != 0; }

    // "hh:nn:ss" of two digits each.
    [[nodiscard]] static UnicodeString FormatTime(Integer H, Integer M, Integer S);
    // Characters 1-2, 4-5 and 7-8 of the text; 0 for a field that is no number.
    static void ParseTime(const UnicodeString& AText, Integer& H, Integer& M, Integer& S);
    // Carries between the fields, within 00:00:00 and 23:59:59.
    static void NormalizeTime(Integer& H, Integer& M, Integer& S);
    [[nodiscard]] static UnicodeString NormalizeText(const UnicodeString& AText);

    // Overwrites the digits after the caret, skipping the colons; other characters are ignored.
    void DoInput(UnicodeString& AText, const UnicodeString& ATextBefore, const UnicodeString& ATextAfter,
                 bool& AAccept) override;
    // The field at the caret: 0-2 hours, 3-5 minutes, 6-8 seconds.
    void Increment(Integer AStep) override;
};
