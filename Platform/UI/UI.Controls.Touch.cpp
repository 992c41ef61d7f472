// TControl and TWinControl: touch gestures.

#include "UI.Controls.h"

#include "UI.Gestures.h"

void TControl::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled)
{
    if (OnGesture) OnGesture(this, EventInfo, Handled);
}

void TControl::DoGetGestureOptions(TInteractiveGestures& Gestures, TInteractiveGestureOptions& Options)
{
    Gestures = FTouch.InteractiveGestures();
    Options = FTouch.InteractiveGestureOptions();
}

void TControl::WMGesture(TMessage& Message)
{
    const auto* Info = reinterpret_cast<const TGestureEventInfo*>(Message.LParam);
    bool Handled = false;
    if (Info) DoGesture(*Info, Handled);
    Message.Result = Handled ? 1 : 0;
}

void TWinControl::WMGestureNotify(TMessage& Message)
{
    TInteractiveGestures Gestures;
    TInteractiveGestureOptions Options;
    DoGetGestureOptions(Gestures, Options);
    Cardinal Pan = 0;
    if (Gestures.Contains(TInteractiveGesture::igPan)) {
        Pan = GC_PAN;
        if (Options.Contains(TInteractiveGestureOption::igoPanSingleFingerHorizontal))
            Pan |= GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY;
        if (Options.Contains(TInteractiveGestureOption::igoPanSingleFingerVertical))
            Pan |= GC_PAN_WITH_SINGLE_FINGER_VERTICALLY;
        if (Options.Contains(TInteractiveGestureOption::igoPanInertia)) Pan |= GC_PAN_WITH_INERTIA;
    }
    if (FHandle) SetGestureConfig(FHandle, Pan);
    DefaultHandler(Message);
}
