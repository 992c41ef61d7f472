/*
 * Runs a number edit with a step button at each end, from input to validated value to text. Keys,
 * wheel and mouse in the base class end in the virtual Increment, which the numeric edit turns
 * into SetValue. Typed text is screened by DoInput before it is accepted and becomes the value in
 * TextChanged afterwards. SetValue passes its input through the options' Validate, so type, limits
 * and precision are settled in one place. The options object points back at its edit and has it
 * check and rewrite the value when an option changes. FApplyingText is the shared guard that keeps
 * text and value from updating each other in a loop.
 */
#include "ZOL.UI.Controls.SpinEdit.h"

#include "ZOL.Utils.DPIAware.h"

#include "UI.Input.h"
#include "UI.Timers.h"
#include "UI.Windows.h"

#include "RTL.Conversions.h"
#include "RTL.FloatFormat.h"
#include "RTL.Format.h"
#include "RTL.FormatSettings.h"
#include "RTL.Math.h"
#include "RTL.Properties.h"

#include <cmath>

RTL_REGISTER_CLASS(TZOLStyleSpinButton);
RTL_DEFINE_CLASS(TZOLSpinButtonSubClass);

RTL_PUBLISH(TZOLCustomSpinEdit)
{
    using C = TZOLCustomSpinEdit;
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
}

RTL_PUBLISH(TZOLSpinEditOptionsValue)
{
    using C = TZOLSpinEditOptionsValue;
    P.Property(u"ValueType", &C::ValueType, &C::SetValueType).Default(TZOLSpinEditValueType::evtInteger);
    // Not stored, because reading back IncCount, MaxValue or MinValue goes through SetOptionValue,
    // which marks the value as assigned again.
    P.Property(u"AssignedValues", &C::AssignedValues, &C::SetAssignedValues).Stored(false);
    P.Property(u"DisplayFormat", &C::DisplayFormat, &C::SetDisplayFormat).Default(UnicodeString(u"%s"));
    P.Property(u"FloatPrecision", &C::FloatPrecision, &C::SetFloatPrecision).Default(2);
    P.Property(u"IncCount", &C::IncCount, &C::SetIncCount).Stored(&C::IsIncCountStored);
    P.Property(u"MaxValue", &C::MaxValue, &C::SetMaxValue).Stored(&C::IsMaxValueStored);
    P.Property(u"MinValue", &C::MinValue, &C::SetMinValue).Stored(&C::IsMinValueStored);
}

RTL_PUBLISH(TZOLSpinEdit)
{
    using C = TZOLSpinEdit;
    P.Property(u"OptionsValue", &C::OptionsValue, &C::SetOptionsValue);
    P.Property(u"Value", &C::Value, &C::SetValue).Stored(&C::IsValueStored);
}

namespace {

// The options report one kind of change: the value is checked and written again.
constexpr TZOLChanges OptionsChange = TZOLChanges::FromBits(1);

bool HasState(const TComponent* AComponent, TComponentStateItem AItem)
{
    return AComponent->ComponentState().Contains(AItem);
}

// Two empty values are equal, an empty or null value never equals a number.
bool SameVariant(const Variant& A, const Variant& B)
{
    const bool AUnset = VarIsEmpty(A) || VarIsNull(A);
    const bool BUnset = VarIsEmpty(B) || VarIsNull(B);
    // Comparing the types also keeps an empty value apart from a null one.
    if (AUnset || BUnset) return A.VType() == B.VType();
    return VarSameValue(A, B);
}

} // namespace

// ---- TZOLStyleSpinButton ----

void TZOLStyleSpinButton::InitializeTextures()
{
    GetTexture(0)->InitializeDefaults(u"EditBox.Textures.SpinButton");
}

// ---- TZOLSpinButtonSubClass ----

void TZOLSpinButtonSubClass::DrawBackground(TCanvas* Canvas, const TRect& R)
{
    // The up button's frames follow the five of the down button: state 2 draws frame 2 for down
    // and frame 7 for up.
    Style()->Texture()->Draw(Canvas, R, Integer(GetState()) + (FDirection > 0 ? 5 : 0));
}

// ---- TZOLCustomSpinEdit ----

TZOLCustomSpinEdit::TZOLCustomSpinEdit(TComponent* AOwner)
    : TZOLCustomSpinEdit(AOwner, TParts{ClassOf<TZOLStyleEdit>(), ClassOf<TZOLStyleSpinButton>(),
                                        ClassOf<TZOLEditSubClass>()})
{}

TZOLCustomSpinEdit::TZOLCustomSpinEdit(TComponent* AOwner, const TParts& AParts)
    : TZOLCustomEdit(AOwner, AParts, nullptr)
{
    auto* Host = static_cast<IZOLControl*>(this);
    RegisterSubClass(FDownButton, TZOLSpinButtonSubClass::Create(Host, StyleButton(), -1));
    RegisterSubClass(FUpButton, TZOLSpinButtonSubClass::Create(Host, StyleButton(), 1));
    Editor()->SetAlignment(TAlignment::taCenter);
    // EditorInput forwards to the virtual DoInput, so a descendant's check is reached through this
    // one handler.
    Editor()->OnValidate = TZOLEditValidateEvent(this, &TZOLCustomSpinEdit::EditorInput);
    SetBounds(Left(), Top(), DefaultSize().cx, DefaultSize().cy);
}

void TZOLCustomSpinEdit::BeforeDestruction()
{
    // The timer has to go while the window handle still exists, since its id is this object's
    // address and its messages lead back here.
    StopRepeat();
    TZOLCustomEdit::BeforeDestruction();
}

// Leaves the text and AAccept as they came, so the base class itself refuses nothing.
void TZOLCustomSpinEdit::DoInput(UnicodeString&, const UnicodeString&, const UnicodeString&, bool&) {}

void TZOLCustomSpinEdit::CalculateButtons(TRect& R, Integer)
{
    if (!FDownButton) return;
    // With a frame 16 wide and R from 0 to 100, the buttons get 0..16 and 84..100, and R shrinks
    // to 16..84 for the text.
    const Integer Width = StyleButton()->GetTextureSize().cx;
    FDownButton->Calculate(Rect(R.Left, R.Top, R.Left + Width, R.Bottom));
    FUpButton->Calculate(Rect(R.Right - Width, R.Top, R.Right, R.Bottom));
    R.Left += Width;
    R.Right -= Width;
}

bool TZOLCustomSpinEdit::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    if (!TZOLCustomEdit::CanAutoSize(NewWidth, NewHeight)) return false;
    // The text's height plus 2, the indents and 4 for borders, but not less than a button frame. A
    // text of 13 with borders and no indents gives 19, which a frame 20 high raises to 20.
    NewHeight =
        std::max(Editor()->MeasureHeight() + 2 + TextIndent().Top + TextIndent().Bottom + (Borders() ? 4 : 0),
                 StyleButton()->GetTextureSize().cy);
    return true;
}

bool TZOLCustomSpinEdit::MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos)
{
    // The base class gets the wheel first, and the value moves only if it declines. The result is
    // true either way, so the wheel counts as handled here.
    if (!TZOLCustomEdit::MouseWheel(Direction, Shift, MousePos))
        Increment(Direction == TZOLMouseWheelDirection::mwdUp ? 1 : -1);
    return true;
}

void TZOLCustomSpinEdit::KeyDown(Word& Key, TShiftState Shift)
{
    TZOLCustomEdit::KeyDown(Key, Shift);
    // Key is tested after the base class has seen it, so a key cleared there makes no step.
    // Setting it to 0 marks the arrow as used up.
    if (Key == VK_UP || Key == VK_DOWN) {
        Increment(Key == VK_UP ? 1 : -1);
        Key = 0;
    }
}

void TZOLCustomSpinEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TZOLCustomEdit::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft) return;
    for (TZOLSpinButtonSubClass* SpinButton : {FDownButton, FUpButton})
        if (SpinButton->Bounds().Contains({X, Y})) {
            // Must come before the assignment below, because StopRepeat clears FPressedButton.
            StopRepeat();
            FPressedButton = SpinButton;
            // Pressing makes no step yet. At 100 ms a tick, five ticks count this down to 0 and
            // the sixth makes the first repeat step, about 600 ms after the press.
            FRepeatCountdown = 5;
            SetTimer(Handle(), UINT_PTR(this), RepeatInterval, nullptr);
        }
}

void TZOLCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TZOLCustomEdit::MouseUp(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft || !FPressedButton) return;
    // Kept in a local because StopRepeat clears the field. The repeat is stopped before Increment,
    // so change handlers run with no button held.
    TZOLSpinButtonSubClass* Released = FPressedButton;
    const bool Repeated = FRepeatCountdown < 1;
    StopRepeat();
    // A short click makes its single step here, on release. Letting go outside the button cancels
    // it, and a countdown that has run out adds no further step.
    if (!Repeated && Released->Bounds().Contains({X, Y})) Increment(Released->Direction());
}

void TZOLCustomSpinEdit::StopRepeat()
{
    FPressedButton = nullptr;
    if (HandleAllocated()) KillTimer(Handle(), UINT_PTR(this));
}

void TZOLCustomSpinEdit::RepeatTick()
{
    // KillTimer does not remove a WM_TIMER already in the queue, so a tick can still arrive after
    // the button was released.
    if (!FPressedButton) {
        StopRepeat();
        return;
    }
    if (FRepeatCountdown > 0)
        --FRepeatCountdown;
    else
        Increment(10 * FPressedButton->Direction());
}

void TZOLCustomSpinEdit::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_TIMER && Message.WParam == WPARAM(this)) {
        RepeatTick();
        return;
    }
    TZOLCustomEdit::WndProc(Message);
}

void TZOLCustomSpinEdit::CMCancelMode(TMessage& Message)
{
    TZOLCustomEdit::CMCancelMode(Message);
    // A cancel that names this control leaves a running repeat alone; one for another control, or
    // for none, ends it.
    if (reinterpret_cast<TControl*>(Message.LParam) != this) StopRepeat();
}

// ---- TZOLSpinEditOptionsValue ----

TZOLSpinEditOptionsValue::TZOLSpinEditOptionsValue(TZOLSpinEdit* ASpinEdit) : FSpinEdit(ASpinEdit) {}

void TZOLSpinEditOptionsValue::SetValueType(TZOLSpinEditValueType Value)
{
    if (FValueType == Value) return;
    FValueType = Value;
    // ConvertType reads FValueType, so the new type has to be set first. Going to evtInteger cuts
    // 2.7 to 2, and going back to evtFloat does not restore the fraction.
    for (Variant& V : FValues)
        V = ConvertType(V);
    Changed(OptionsChange);
}

void TZOLSpinEditOptionsValue::SetAssignedValues(TZOLSpinEditAssignedValues Value)
{
    if (FAssignedValues == Value) return;
    FAssignedValues = Value;
    Changed(OptionsChange);
}

void TZOLSpinEditOptionsValue::SetDisplayFormat(const UnicodeString& Value)
{
    const UnicodeString Format = Value.empty() ? UnicodeString(u"%s") : Value;
    if (FDisplayFormat == Format) return;
    FDisplayFormat = Format;
    Changed(OptionsChange);
}

void TZOLSpinEditOptionsValue::SetOptionValue(Integer AIndex, const Variant& AValue)
{
    zoUpdating(*this, [&] {
        // Marked before the comparison, because a maximum of 0 equals the initial stored 0 and
        // still has to count as given.
        FAssignedValues.Include(TZOLSpinEditAssignedValue(AIndex));
        if (SameVariant(FValues[AIndex], AValue)) return;
        FValues[AIndex] = ConvertType(AValue);
        // The limit set last wins: with an assigned minimum of 10, a maximum of 5 pulls the
        // minimum down to 5. A limit that is not assigned is left alone.
        Variant& Max = FValues[MaxValueIndex];
        Variant& Min = FValues[MinValueIndex];
        if (AIndex == MaxValueIndex && IsAssigned(TZOLSpinEditAssignedValue::seavMinValue) &&
            Min.AsDouble() > Max.AsDouble())
            Min = Max;
        if (AIndex == MinValueIndex && IsAssigned(TZOLSpinEditAssignedValue::seavMaxValue) &&
            Max.AsDouble() < Min.AsDouble())
            Max = Min;
        Changed(OptionsChange);
    });
}

Variant TZOLSpinEditOptionsValue::ConvertType(const Variant& V) const
{
    double Number = VarIsEmpty(V) || VarIsNull(V) ? 0 : V.AsDouble();
    // Keeps the cast below within a 32-bit integer. Truncation goes toward zero, so -2.7 becomes
    // -2.
    Number = std::clamp(Number, -2147483647.0, 2147483647.0);
    if (FValueType == TZOLSpinEditValueType::evtFloat) return Variant(Number);
    return Variant(Integer(std::trunc(Number)));
}

void TZOLSpinEditOptionsValue::Validate(Variant& V) const
{
    V = ConvertType(V);
    double Number = V.AsDouble();
    // The minimum is applied after the maximum, so it prevails if SetAssignedValues activates
    // limits that cross.
    if (IsAssigned(TZOLSpinEditAssignedValue::seavMaxValue)) Number = std::min(Number, MaxValue().AsDouble());
    if (IsAssigned(TZOLSpinEditAssignedValue::seavMinValue)) Number = std::max(Number, MinValue().AsDouble());
    if (FValueType == TZOLSpinEditValueType::evtFloat) {
        // With a precision of 2, 1.236 is scaled to 123.6, rounded to 124 and becomes 1.24.
        const double Scale = std::pow(10.0, FFloatPrecision);
        Number = double(Round(Number * Scale)) / Scale;
    }
    V = ConvertType(Variant(Number));
}

UnicodeString TZOLSpinEditOptionsValue::FormatValue(const Variant& V) const
{
    // A precision of 2 gives "0.##", which shows 1.5 as "1.5" and 3 as "3", without trailing
    // zeros.
    if (FValueType == TZOLSpinEditValueType::evtFloat)
        return FormatFloat(u"0." + UnicodeString(size_t(FFloatPrecision), u'#'), V.AsDouble());
    return VarToStr(V);
}

bool TZOLSpinEditOptionsValue::AllowsNegative() const
{
    return !IsAssigned(TZOLSpinEditAssignedValue::seavMinValue) || MinValue().AsDouble() < 0;
}

void TZOLSpinEditOptionsValue::DoAssign(TPersistent* Source)
{
    auto* Options = dynamic_cast<TZOLSpinEditOptionsValue*>(Source);
    if (!Options) {
        inherited::DoAssign(Source);
        return;
    }
    // The type goes first so that the values are converted to it and fractions survive for
    // evtFloat. The assigned set goes last, because each SetOptionValue call above it marks its
    // value as given.
    SetValueType(Options->FValueType);
    SetOptionValue(MaxValueIndex, Options->MaxValue());
    SetOptionValue(MinValueIndex, Options->MinValue());
    SetOptionValue(IncCountIndex, Options->IncCount());
    SetDisplayFormat(Options->FDisplayFormat);
    SetFloatPrecision(Options->FFloatPrecision);
    SetAssignedValues(Options->FAssignedValues);
}

void TZOLSpinEditOptionsValue::DoChanged(TZOLChanges)
{
    // Passing the current value through SetValue applies the new limits and type. UpdateText
    // follows because SetValue returns early when the number stays the same, though its text may
    // not.
    FSpinEdit->SetValue(FSpinEdit->Value());
    FSpinEdit->UpdateText();
}

// ---- TZOLSpinEdit ----

TZOLSpinEdit::TZOLSpinEdit(TComponent* AOwner)
    : TZOLCustomSpinEdit(AOwner), FOptionsValue(TZOLSpinEditOptionsValue::Create(this))
{
    Editor()->OnGetDisplayText = TZOLEditGetDisplayTextEvent(this, &TZOLSpinEdit::EditorDisplayText);
    UpdateText();
}

TZOLSpinEdit::~TZOLSpinEdit()
{
    delete FOptionsValue;
}

void TZOLSpinEdit::SetValue(const Variant& AValue)
{
    // A copy is needed because Validate changes its argument in place, and DoChanged passes in
    // FValue itself.
    Variant V = AValue;
    FOptionsValue->Validate(V);
    // Compared after validation, so stepping up from a maximum of 10 gives 11, is cut back to 10
    // and notifies nobody.
    if (SameVariant(V, FValue)) return;
    FValue = V;
    if (!FApplyingText) UpdateText();
    if (!HasState(this, TComponentStateItem::csLoading)) Perform(CM_CHANGED, 0, LPARAM(this));
}

void TZOLSpinEdit::UpdateText()
{
    // TextChanged ignores the text set under this flag. The former state is put back rather than
    // false, since a change handler can get here while typed text is still being applied.
    const bool Saved = std::exchange(FApplyingText, true);
    Editor()->SetText(FOptionsValue->FormatValue(FValue));
    FApplyingText = Saved;
    Invalidate();
}

void TZOLSpinEdit::SetOnGetDisplayText(const TZOLSpinEditGetDisplayTextEvent& Value)
{
    FOnGetDisplayText = Value;
    Editor()->Changed();
}

void TZOLSpinEdit::GetDisplayText(UnicodeString& AText)
{
    // A format of "%s kg" turns "5" into "5 kg" before the event runs, so the handler has the last
    // word.
    AText = Format(FOptionsValue->DisplayFormat(), {AText});
    if (FOnGetDisplayText) FOnGetDisplayText(this, FValue, AText);
}

void TZOLSpinEdit::Increment(Integer AStep)
{
    // The sum is made in double, so a step past the 32-bit range is limited by Validate instead of
    // overflowing.
    SetValue(Variant(FValue.AsDouble() + AStep * FOptionsValue->IncCount().AsDouble()));
}

void TZOLSpinEdit::DoInput(UnicodeString& AText, const UnicodeString& ATextBefore,
                           const UnicodeString& ATextAfter, bool& AAccept)
{
    const Char Separator = FormatSettings().DecimalSeparator;
    // A typed point becomes the local decimal separator, as "1.5" becomes "1,5" where that is a
    // comma. AText is a reference, so the caller sees the replacement.
    for (Char& C : AText)
        if (C == u'.') C = Separator;
    const UnicodeString Full = ATextBefore + AText + ATextAfter;
    if (Full.empty()) return;
    // A lone minus does not parse yet but has to be let through so that "-5" can be typed.
    if (Full == u"-") {
        AAccept = FOptionsValue->AllowsNegative();
        return;
    }
    double Number = 0;
    Integer Whole = 0;
    const bool Parsed = FOptionsValue->ValueType() == TZOLSpinEditValueType::evtInteger
                            ? TryStrToInt(Full, Whole)
                            : TryStrToFloat(Full, Number);
    if (!Parsed) {
        AAccept = false;
        return;
    }
    if (FOptionsValue->ValueType() == TZOLSpinEditValueType::evtInteger) Number = Whole;
    Variant Validated = Variant(Number);
    FOptionsValue->Validate(Validated);
    const double Limited = Validated.AsDouble();
    // A positive number below the minimum passes, or "15" could not be typed with a minimum of 10:
    // its first digit, 1, is already too small.
    if (Number > Limited || (Number < 0 && Limited >= 0)) {
        // Over the maximum (or negative where the minimum is not): the whole text becomes the limit.
        AAccept = false;
        Editor()->ApplyText(FOptionsValue->FormatValue(Validated), -1);
        Editor()->SetCaretPos(Integer(Editor()->Text().size()));
        MessageBeep(MessageBeepByType(TMsgDlgType::mtWarning));
    }
}

void TZOLSpinEdit::TextChanged()
{
    if (FApplyingText) return;
    double Number = 0;
    // An empty text or a lone "-" does not parse and leaves the last value in force.
    if (!TryStrToFloat(Editor()->Text(), Number)) return;
    // With the focus here, SetValue must not rewrite the text under the caret. Without it, the
    // validated text is written at once.
    FApplyingText = Focused();
    SetValue(Variant(Number));
    FApplyingText = false;
}

void TZOLSpinEdit::CMExit(TMessage& Message)
{
    TZOLCustomSpinEdit::CMExit(Message);
    // Brings the text back in line with the value: with a minimum of 10, a typed "1" has already
    // set the value to 10 and now reads "10".
    UpdateText();
}
