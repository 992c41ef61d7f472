#pragma once

// The spin edit: a single-line edit for a number between a "down" button at its left end and an "up"
// button at its right end, with keys, the wheel and auto-repeat on a held button. TZOLCustomSpinEdit is
// the common base (the time edit derives from it too); TZOLSpinEdit holds an integer or floating-point
// value with optional limits, a step, a display format and a precision.

#include "ZOL.UI.Controls.Edit.h"

#include "RTL.Variants.h"

RTL_ENUM(TZOLSpinEditValueType, evtInteger, evtFloat);
RTL_ENUM(TZOLSpinEditAssignedValue, seavIncCount, seavMaxValue, seavMinValue);
using TZOLSpinEditAssignedValues = TSet<TZOLSpinEditAssignedValue>;

class TZOLSpinEdit;

// Ten frames: the five button states of the down button, then those of the up button.
class TZOLStyleSpinButton : public TZOLStyleEditButton
{
    RTL_CLASS(TZOLStyleSpinButton, TZOLStyleEditButton)
public:
    explicit TZOLStyleSpinButton(TPersistent* AOwner) : TZOLStyleEditButton(AOwner) {}

protected:
    void InitializeTextures() override;
};

class TZOLSpinButtonSubClass : public TZOLSimpleButtonSubClass
{
    RTL_CLASS(TZOLSpinButtonSubClass, TZOLSimpleButtonSubClass)
public:
    // ADirection: -1 for the down button, +1 for the up button.
    TZOLSpinButtonSubClass(IZOLControl* AOwner, TZOLStyleButton* AStyle, Integer ADirection)
        : TZOLSimpleButtonSubClass(AOwner, AStyle), FDirection(ADirection)
    {}

    [[nodiscard]] Integer Direction() const { return FDirection; }

protected:
    void DrawBackground(TCanvas* Canvas, const TRect& R) override;

private:
    Integer FDirection;
};

class TZOLCustomSpinEdit : public TZOLCustomEdit
{
    RTL_CLASS(TZOLCustomSpinEdit, TZOLCustomEdit)
public:
    explicit TZOLCustomSpinEdit(TComponent* AOwner);
    void BeforeDestruction() override;

    [[nodiscard]] TZOLSpinButtonSubClass* DownButton() const { return FDownButton; }
    [[nodiscard]] TZOLSpinButtonSubClass* UpButton() const { return FUpButton; }
    [[nodiscard]] TZOLSpinButtonSubClass* PressedButton() const { return FPressedButton; }
    [[nodiscard]] static constexpr TSize DefaultSize() { return {100, 20}; }
    // The repeat timer's period.
    static constexpr UINT RepeatInterval = 100;

    // Own operations
    // The inner editor's check of an edit that puts AText between ATextBefore and ATextAfter.
    virtual void DoInput(UnicodeString& AText, const UnicodeString& ATextBefore,
                         const UnicodeString& ATextAfter, bool& AAccept);
    // Moves the value by AStep steps.
    virtual void Increment(Integer) {}

protected:
    TZOLCustomSpinEdit(TComponent* AOwner, const TParts& AParts);

    // The buttons take one frame's width at both ends of R.
    void CalculateButtons(TRect& R, Integer Indent) override;
    [[nodiscard]] bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    bool MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void WndProc(TMessage& Message) override;
    void CMCancelMode(TMessage& Message) override;

private:
    void EditorInput(UnicodeString& AText, const UnicodeString& ABefore, const UnicodeString& AAfter,
                     bool& AAccept)
    {
        DoInput(AText, ABefore, AAfter, AAccept);
    }
    void StopRepeat();
    void RepeatTick();

    TZOLSpinButtonSubClass* FDownButton = nullptr;
    TZOLSpinButtonSubClass* FUpButton = nullptr;
    TZOLSpinButtonSubClass* FPressedButton = nullptr;
    Integer FRepeatCountdown = 0;
};

// ---- The numeric spin edit ----

class TZOLSpinEditOptionsValue : public TZOLLockablePersistent
{
    RTL_CLASS(TZOLSpinEditOptionsValue, TZOLLockablePersistent)
public:
    static constexpr Integer IncCountIndex = 0;
    static constexpr Integer MaxValueIndex = 1;
    static constexpr Integer MinValueIndex = 2;

    explicit TZOLSpinEditOptionsValue(TZOLSpinEdit* ASpinEdit);

    [[nodiscard]] TZOLSpinEditValueType ValueType() const { return FValueType; }
    // Converts the three values.
    void SetValueType(TZOLSpinEditValueType Value);
    // Which of the three values were given.
    [[nodiscard]] TZOLSpinEditAssignedValues AssignedValues() const { return FAssignedValues; }
    void SetAssignedValues(TZOLSpinEditAssignedValues Value);
    // "%s" for an empty text.
    [[nodiscard]] const UnicodeString& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const UnicodeString& Value);
    // 1..8 decimal places; takes effect at the next value change.
    [[nodiscard]] Integer FloatPrecision() const { return FFloatPrecision; }
    void SetFloatPrecision(Integer Value) { FFloatPrecision = std::clamp(Value, 1, 8); }
    [[nodiscard]] const Variant& IncCount() const { return FValues[IncCountIndex]; }
    void SetIncCount(const Variant& Value) { SetOptionValue(IncCountIndex, Value); }
    [[nodiscard]] const Variant& MaxValue() const { return FValues[MaxValueIndex]; }
    void SetMaxValue(const Variant& Value) { SetOptionValue(MaxValueIndex, Value); }
    [[nodiscard]] const Variant& MinValue() const { return FValues[MinValueIndex]; }
    void SetMinValue(const Variant& Value) { SetOptionValue(MinValueIndex, Value); }
    [[nodiscard]] bool IsIncCountStored() const
    {
        return IsAssigned(TZOLSpinEditAssignedValue::seavIncCount);
    }
    [[nodiscard]] bool IsMaxValueStored() const
    {
        return IsAssigned(TZOLSpinEditAssignedValue::seavMaxValue);
    }
    [[nodiscard]] bool IsMinValueStored() const
    {
        return IsAssigned(TZOLSpinEditAssignedValue::seavMinValue);
    }

    // Marks the value as given; the range never inverts.
    void SetOptionValue(Integer AIndex, const Variant& AValue);
    // Converted, within the assigned limits, rounded to FloatPrecision for evtFloat.
    void Validate(Variant& V) const;
    // evtFloat: "0." and FloatPrecision times "#"; evtInteger: the variant's text.
    [[nodiscard]] UnicodeString FormatValue(const Variant& V) const;
    // To a double for evtFloat, a 32-bit integer for evtInteger, within ±2147483647.
    [[nodiscard]] Variant ConvertType(const Variant& V) const;
    // Whether the limits allow a value below zero.
    [[nodiscard]] bool AllowsNegative() const;

protected:
    void DoAssign(TPersistent* Source) override;
    void DoChanged(TZOLChanges AChanges) override;

private:
    [[nodiscard]] bool IsAssigned(TZOLSpinEditAssignedValue AValue) const
    {
        return FAssignedValues.Contains(AValue);
    }

    TZOLSpinEdit* FSpinEdit;
    TZOLSpinEditValueType FValueType = TZOLSpinEditValueType::evtInteger;
    TZOLSpinEditAssignedValues FAssignedValues;
    UnicodeString FDisplayFormat = u"%s";
    Integer FFloatPrecision = 2;
    Variant FValues[3] = {Variant(Integer(1)), Variant(Integer(0)), Variant(Integer(0))};
};

using TZOLSpinEditGetDisplayTextEvent =
    TDelegate<void(TObject* Sender, const Variant& AValue, UnicodeString& ADisplayText)>;

class TZOLSpinEdit : public TZOLCustomSpinEdit
{
    RTL_CLASS(TZOLSpinEdit, TZOLCustomSpinEdit)
public:
    explicit TZOLSpinEdit(TComponent* AOwner);
    ~TZOLSpinEdit() override;

    [[nodiscard]] TZOLSpinEditOptionsValue* OptionsValue() const { return FOptionsValue; }
    void SetOptionsValue(TZOLSpinEditOptionsValue* Value) { FOptionsValue->Assign(Value); }
    [[nodiscard]] const Variant& Value() const { return FValue; }
    // Validated; a different value rewrites the text (not while it comes from typing) and fires OnChange.
    void SetValue(const Variant& AValue);
    [[nodiscard]] bool IsValueStored() const { return !(FValue == Variant(Integer(0))); }
    [[nodiscard]] const TZOLSpinEditGetDisplayTextEvent& OnGetDisplayText() const
    {
        return FOnGetDisplayText;
    }
    void SetOnGetDisplayText(const TZOLSpinEditGetDisplayTextEvent& Value);

    void DoInput(UnicodeString& AText, const UnicodeString& ATextBefore, const UnicodeString& ATextAfter,
                 bool& AAccept) override;
    void Increment(Integer AStep) override;
    // The text written from Value.
    void UpdateText();

protected:
    // DisplayFormat with the text as its argument, then OnGetDisplayText.
    virtual void GetDisplayText(UnicodeString& AText);

    void TextChanged() override;
    void CMExit(TMessage& Message) override;

private:
    void EditorDisplayText(UnicodeString& AText) { GetDisplayText(AText); }

    bool FApplyingText = false;
    TZOLSpinEditOptionsValue* FOptionsValue;
    Variant FValue = Variant(Integer(0));
    TZOLSpinEditGetDisplayTextEvent FOnGetDisplayText;
};
