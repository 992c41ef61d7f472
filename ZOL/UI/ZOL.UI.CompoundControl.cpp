/*
 * Joins a window control to the engine that lays out and paints its content. Nearly every handler
 * has the same shape: it lets the inherited class act, then passes the event to FSubClass, or the
 * other way round where the engine must go first. FSubClass is null until AfterConstruction has
 * run, and the inherited constructor and the bounds set in it already trigger some of these
 * handlers, hence the null tests. Sizes flow down through InnerRect into the engine's Calculate;
 * with auto size they flow back up through CanAutoSize.
 */
#include "ZOL.UI.CompoundControl.h"

#include "ZOL.MUI.h"

#include "UI.Focus.h"
#include "UI.Windows.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TZOLCompoundControl)
{
    using C = TZOLCompoundControl;
    // Has to agree with the value set in the constructor; the base class publishes the same
    // property with a default of false.
    P.Property(u"DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered).Default(true);
}

TZOLCompoundControl::TZOLCompoundControl(TComponent* AOwner) : TImplements(AOwner)
{
    SetBounds(Left(), Top(), 320, 240);
    SetDoubleBuffered(true);
}

void TZOLCompoundControl::AfterConstruction()
{
    // Registered ahead of the inherited call, so that whatever that call sets off, a change of
    // bounds for instance, already finds the engine.
    RegisterSubClass(FSubClass, CreateSubClass());
    inherited::AfterConstruction();
    // The bounds set while constructing found no engine yet.
    BoundsChanged();
    FSubClass->FullRefresh();
}

TPoint TZOLCompoundControl::ClientToScreen(TPoint P)
{
    return HandleAllocated() ? TControl::ClientToScreen(P) : P;
}

TPoint TZOLCompoundControl::ScreenToClient(TPoint P)
{
    return HandleAllocated() ? TControl::ScreenToClient(P) : P;
}

bool TZOLCompoundControl::GetFocused()
{
    if (!HandleAllocated()) return false;
    // GetFocus knows only the windows of the calling thread, so the answer is false while the
    // focus is in another application.
    const HWND Focus = GetFocus();
    return Focus && (Focus == Handle() || IsChild(Handle(), Focus));
}

TRect TZOLCompoundControl::InnerRect()
{
    TRect R = ClientRect();
    AdjustClientRect(R);
    return R;
}

void TZOLCompoundControl::BoundsChanged()
{
    inherited::BoundsChanged();
    // Skipped while no engine exists, as when the constructor sets the first bounds, and once
    // destruction has begun.
    if (FSubClass && !IsDestroying()) FSubClass->Calculate(InnerRect());
}

void TZOLCompoundControl::FocusChanged()
{
    inherited::FocusChanged();
    if (FSubClass && !IsDestroying()) FSubClass->FocusChanged();
}

void TZOLCompoundControl::SetTargetDPI(Integer Value)
{
    if (!FSubClass) return inherited::SetTargetDPI(Value);
    // The lock spans the rescaling of the control and of the engine, so no update is completed
    // between the two while their DPI values differ. The catch branch keeps the lock count
    // balanced when a step throws.
    FSubClass->BeginUpdate();
    try {
        inherited::SetTargetDPI(Value);
        FSubClass->SetTargetDPI(Value);
        FSubClass->FullRefresh();
    } catch (...) {
        FSubClass->EndUpdate();
        throw;
    }
    FSubClass->EndUpdate();
}

void TZOLCompoundControl::ResourceChanged()
{
    if (!FSubClass || IsDestroying()) return inherited::ResourceChanged();
    FSubClass->BeginUpdate();
    try {
        // The engine comes first: the inherited call ends in a full refresh, which lays the engine
        // out again and needs its resources up to date.
        FSubClass->ResourceChanged();
        inherited::ResourceChanged();
    } catch (...) {
        FSubClass->EndUpdate();
        throw;
    }
    FSubClass->EndUpdate();
}

void TZOLCompoundControl::Localize(const UnicodeString& Section)
{
    inherited::Localize(Section);
    if (FSubClass) FSubClass->Localize(LangSubSection(Section, Name()));
}

bool TZOLCompoundControl::MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos)
{
    // The inherited call reports whether an event handler took the wheel; only when none did does
    // the engine scroll. The result is true in both cases, so the wheel counts as handled here.
    if (!inherited::MouseWheel(Direction, Shift, MousePos) && FSubClass)
        FSubClass->MouseWheel(Direction, Shift);
    return true;
}

void TZOLCompoundControl::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled)
{
    inherited::DoGesture(EventInfo, Handled);
    if (!Handled && FSubClass) FSubClass->Gesture(EventInfo, Handled);
}

void TZOLCompoundControl::Paint()
{
    if (FSubClass) FSubClass->Draw(Canvas());
}

bool TZOLCompoundControl::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    if (!AutoSize() || !FSubClass || FSubClass->IsUpdateLocked())
        return inherited::CanAutoSize(NewWidth, NewHeight);
    // The engine measures content only, so the frame and padding are taken off before the call and
    // put back after it. With a client area of 320 x 240 and an inner one of 310 x 230 the extra
    // is 10 each way: a proposed 400 x 300 reaches the engine as 390 x 290, and its answer of 200
    // x 150 becomes 210 x 160.
    const TRect Client = ClientRect();
    const TRect Inner = InnerRect();
    const Integer ExtraWidth = Client.Width() - Inner.Width();
    const Integer ExtraHeight = Client.Height() - Inner.Height();
    Integer W = NewWidth - ExtraWidth, H = NewHeight - ExtraHeight;
    FSubClass->CalculateAutoSize(W, H);
    NewWidth = W + ExtraWidth;
    NewHeight = H + ExtraHeight;
    return true;
}

void TZOLCompoundControl::DoContextPopup(TPoint MousePos, bool& Handled)
{
    // The engine is asked before the inherited handling, which runs only if the engine leaves
    // Handled false.
    if (FSubClass) FSubClass->ContextPopup(MousePos, Handled);
    if (!Handled) inherited::DoContextPopup(MousePos, Handled);
}

void TZOLCompoundControl::WndProc(TMessage& Message)
{
    // Only the scroll code in the low word is passed on; the 16-bit thumb position in the high
    // word is not. The inherited window procedure never sees these messages once the engine
    // exists.
    if (FSubClass && (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL)) {
        const auto Code = TScrollCode(LOWORD(Message.WParam));
        if (Message.Msg == WM_HSCROLL)
            FSubClass->ScrollHorizontally(Code);
        else
            FSubClass->ScrollVertically(Code);
        Message.Result = 1;
        return;
    }
    inherited::WndProc(Message);
}

void TZOLCompoundControl::CMEnabledChanged(TMessage& Message)
{
    inherited::CMEnabledChanged(Message);
    if (FSubClass) FSubClass->SetEnabled(Enabled());
}

void TZOLCompoundControl::CMHintShow(TMessage& Message)
{
    // The engines see the request first. The base then puts in its own hint window only where no
    // special class was chosen, and OnGetHint gets the last word on the text.
    if (SubClasses()) SubClasses()->Dispatch(Message);
    inherited::CMHintShow(Message);
}

void TZOLCompoundControl::CMWantSpecialKey(TMessage& Message)
{
    inherited::CMWantSpecialKey(Message);
    // A nonzero result means the base already claims the key, and the engine is not asked.
    if (Message.Result == 0 && FSubClass)
        Message.Result =
            FSubClass->WantSpecialKey(Word(Message.WParam), KeyDataToShiftState(Message.LParam)) ? 1 : 0;
}
