/*
 * Turns a sequence of touches into either WM_GESTURE messages, sent straight to the window under
 * the first finger, or left-button mouse events, returned to the caller. One static recogniser
 * holds the state of the sequence: Pending decides between Pan and Mouse, and a Pan may go on as
 * Inertia once the last finger has left. Positions stay in screen coordinates until Step converts
 * them for the window. A handler may destroy the target while it is being sent a message; Step
 * then resets the state and answers false, and no further step may be sent.
 */
#include "UI.Gestures.h"

#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Monitors.h"
#include "UI.Timers.h"
#include "UI.WindowTree.h"
#include "UI.Windows.h"

#include "RTL.Math.h"

#include <cmath>
#include <deque>
#include <map>

using namespace UIDetail;

bool SetGestureConfig(HWND hWnd, Cardinal APan)
{
    TWindowTable& Table = TWindowTable::Instance();
    // Held until the record has been written, so that the window found stays valid for the write.
    std::lock_guard Lock(Table.Lock);
    TWindow* Window = Table.Find(hWnd);
    if (!Window) return false;
    Window->GestureConfig = APan;
    return true;
}

// An unknown window answers 0, which Begin takes as no pan.
Cardinal GetGestureConfig(HWND hWnd)
{
    const TWindow* Window = FindWindowRecord(hWnd);
    return Window ? Window->GestureConfig : 0;
}

namespace {

// Pixels at 96 DPI that the fingers move before they pan.
constexpr Integer PanThreshold = 10;
constexpr UINT InertiaInterval = 16;
// The glide's speed falls by e in this many milliseconds; it stops below the least speed (pixels per
// millisecond), which is also the least speed at the fingers' release that starts one.
constexpr double InertiaDecay = 325.0;
constexpr double InertiaMinSpeed = 0.05;
// The speed at the release is the way the fingers went in the last milliseconds.
constexpr Cardinal SpeedSpan = 100;

class TTouchRecognizer
{
public:
    std::vector<TNativeEvent> Touch(const TNativeEvent& E);
    static void InertiaTick(HWND, UINT, UINT_PTR, Cardinal);

private:
    enum class TMode : Byte
    {
        None,
        // The window takes pans; the fingers have not moved far enough yet.
        Pending,
        Pan,
        Inertia,
        // The first finger is the left mouse button.
        Mouse
    };

    std::vector<TNativeEvent> Begin(const TNativeEvent& E);
    std::vector<TNativeEvent> Update(const TNativeEvent& E);
    std::vector<TNativeEvent> End(const TNativeEvent& E);
    void StartPan(Cardinal ATime);
    void EndPan(TPoint AAt, Cardinal AFlags);
    void InertiaStep();
    // Sends one step at AAt (screen); false when the window went meanwhile.
    bool Step(Integer AGesture, Cardinal AFlags, TPoint AAt, UInt64 AArgument = 0);
    void Reset();

    // Where the fingers are: their middle, kept from jumping when one comes or goes.
    [[nodiscard]] TPoint Centre() const;
    [[nodiscard]] TPoint Place() const { return Centre() + FOffset; }
    // Puts the start's coordinate back on a locked axis, so a vertical pan begun at X = 50 keeps X
    // = 50 however far the finger strays sideways.
    [[nodiscard]] TPoint Locked(TPoint AAt) const
    {
        return {FLockX ? FStart.X : AAt.X, FLockY ? FStart.Y : AAt.Y};
    }
    template <class TChange> void ChangeFingers(TChange AChange);
    void Sample(Cardinal ATime);
    [[nodiscard]] TNativeEvent Mouse(TNativeEvent::TKind AKind, TPoint APos);

    TMode FMode = TMode::None;
    HWND FTarget = nullptr;
    // Read once, after WM_GESTURENOTIFY; a change made later counts from the next sequence on.
    Cardinal FConfig = 0;
    // The event's window (the native window's), for the emulated mouse.
    HWND FNativeWnd = nullptr;
    Cardinal FKeys = 0;
    bool FAlt = false;
    bool FButtonDown = false;
    Cardinal FTime = 0;
    std::map<Integer, TPoint> FTouches;
    Integer FPrimary = 0;
    // Added to the fingers' middle by Place(). It stays zero while Pending and takes up the jump
    // of the middle when a finger comes or goes during a pan.
    TPoint FOffset;
    TPoint FStart;
    // A one-finger pan along one axis keeps the other coordinate of the start.
    bool FLockX = false;
    bool FLockY = false;
    // The screen place of the last step sent.
    TPoint FLastSent;
    // Oldest first; End measures the release speed from the front to the last place.
    std::deque<std::pair<Cardinal, TPoint>> FSamples;
    // The glide's place in pixels and its speed in pixels per millisecond. Fractions are kept
    // because a slow glide moves less than a pixel per tick: 0.05 * 16 = 0.8.
    double FX = 0, FY = 0, FSpeedX = 0, FSpeedY = 0;
    UInt64 FInertiaTime = 0;
    UINT_PTR FTimer = 0;
};

TTouchRecognizer& Recognizer()
{
    static TTouchRecognizer Instance;
    return Instance;
}

std::vector<TNativeEvent> TTouchRecognizer::Touch(const TNativeEvent& E)
{
    // The emulated mouse needs no target: the mouse routing copes with windows that went.
    if (FMode != TMode::None && FMode != TMode::Mouse && !IsWindow(FTarget)) Reset();
    // Button flags of the event are dropped; Mouse() adds MK_LBUTTON from its own state.
    FKeys = E.Keys & (MK_SHIFT | MK_CONTROL);
    FAlt = E.Alt;
    FTime = E.Time;
    switch (E.Kind) {
    case TNativeEvent::TKind::neTouchBegin:
        return Begin(E);
    case TNativeEvent::TKind::neTouchUpdate:
        return Update(E);
    default:
        return End(E);
    }
}

std::vector<TNativeEvent> TTouchRecognizer::Begin(const TNativeEvent& E)
{
    // The glide gets its closing steps first. EndPan resets the mode to None, so this same touch
    // goes on below as the first finger of a new sequence.
    if (FMode == TMode::Inertia)
        EndPan(TPoint(Integer(std::lround(FX)), Integer(std::lround(FY))), gfInertia);
    // Further fingers are not recorded while the mouse is emulated, so Update and End find nothing
    // for them and ignore them.
    if (FMode == TMode::Mouse) return {};
    if (FMode != TMode::None) {
        ChangeFingers([&] { FTouches[E.TouchId] = E.Pos; });
        return {};
    }
    LRESULT Code = HTNOWHERE;
    const HWND Target = E.Wnd ? HitTestFrom(E.Wnd, E.Pos, Code) : nullptr;
    // The mode stays None and the finger unrecorded, so its later events are ignored too.
    if (!Target || Code == HTNOWHERE || Code == HTERROR) return {};
    FTarget = Target;
    FNativeWnd = E.Wnd;
    FTouches = {{E.TouchId, E.Pos}};
    FPrimary = E.TouchId;
    FOffset = {};
    FStart = E.Pos;
    // A touch outside the client area skips the question about gestures and goes straight to the
    // mouse.
    if (Code == HTCLIENT) {
        TPoint Screen = E.Pos;
        SendMessage(Target, WM_GESTURENOTIFY, 0, LPARAM(&Screen));
        if (!IsWindow(Target)) {
            Reset();
            return {};
        }
        // Read after the send, since the window may set its flags while it handles
        // WM_GESTURENOTIFY.
        FConfig = GetGestureConfig(Target);
        if (FConfig & GC_PAN) {
            FMode = TMode::Pending;
            return {};
        }
    }
    FMode = TMode::Mouse;
    // The list is built from left to right, and Mouse() updates the button state as it goes, so
    // the order here is also the order of that state.
    return {Mouse(TNativeEvent::TKind::neMouseMove, E.Pos), Mouse(TNativeEvent::TKind::neButtonDown, E.Pos)};
}

std::vector<TNativeEvent> TTouchRecognizer::Update(const TNativeEvent& E)
{
    const auto It = FTouches.find(E.TouchId);
    if (It == FTouches.end()) return {};
    It->second = E.Pos;
    switch (FMode) {
    case TMode::Mouse:
        if (E.TouchId == FPrimary) return {Mouse(TNativeEvent::TKind::neMouseMove, E.Pos)};
        return {};
    case TMode::Pan:
        Sample(E.Time);
        Step(igiPan, 0, Place());
        return {};
    case TMode::Pending: {
        const TPoint D = Place() - FStart;
        // The threshold grows with the window's DPI: at 144 DPI it is 10 * 144 / 96 = 15 pixels.
        const Integer Threshold = MulDiv(PanThreshold, Integer(GetDpiForWindow(FTarget)), 96);
        const bool Vertical = FConfig & GC_PAN_WITH_SINGLE_FINGER_VERTICALLY;
        const bool Horizontal = FConfig & GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY;
        // The larger of the two distances counts, not their sum or the diagonal.
        const bool Far = std::max(std::abs(D.X), std::abs(D.Y)) >= Threshold;
        if (FTouches.size() > 1
                ? Far
                : (Vertical && std::abs(D.Y) >= Threshold) || (Horizontal && std::abs(D.X) >= Threshold)) {
            StartPan(E.Time);
            return {};
        }
        // With two or more fingers there is no fall-back to the mouse here; they stay Pending
        // until they have moved far enough.
        if (!Far || FTouches.size() > 1) return {};
        // One finger along an axis the window does not pan by: a drag with the mouse.
        FMode = TMode::Mouse;
        // The press goes to where the finger came down, not to where it is now, so that the drag
        // takes hold of what was touched.
        return {Mouse(TNativeEvent::TKind::neMouseMove, FStart),
                Mouse(TNativeEvent::TKind::neButtonDown, FStart),
                Mouse(TNativeEvent::TKind::neMouseMove, E.Pos)};
    }
    default:
        return {};
    }
}

std::vector<TNativeEvent> TTouchRecognizer::End(const TNativeEvent& E)
{
    const auto It = FTouches.find(E.TouchId);
    if (It == FTouches.end()) return {};
    // The place of the release counts as the last move, both for the closing step and for the
    // speed.
    It->second = E.Pos;
    if (FMode == TMode::Mouse) {
        FTouches.erase(It);
        std::vector<TNativeEvent> Result;
        if (E.TouchId == FPrimary) Result = {Mouse(TNativeEvent::TKind::neButtonUp, E.Pos)};
        if (FTouches.empty()) Reset();
        return Result;
    }
    // The pan or the wait goes on with the fingers that are left.
    if (FTouches.size() > 1) {
        ChangeFingers([&] { FTouches.erase(E.TouchId); });
        return {};
    }
    if (FMode == TMode::Pending) {
        // A tap.
        Reset();
        // Reset leaves the native window, the keys and the time alone, which Mouse() still needs
        // here.
        return {Mouse(TNativeEvent::TKind::neMouseMove, E.Pos),
                Mouse(TNativeEvent::TKind::neButtonDown, E.Pos),
                Mouse(TNativeEvent::TKind::neButtonUp, E.Pos)};
    }
    Sample(E.Time);
    const TPoint At = Place();
    // A step for the last move is sent when the place differs from the last one sent. On false
    // Step has already reset the state.
    if (Locked(At) != FLastSent && !Step(igiPan, 0, At)) return {};
    const auto& [FirstTime, First] = FSamples.front();
    const double Span = double(E.Time - FirstTime);
    // A span of 0, when the samples share one time, would divide by zero.
    if ((FConfig & GC_PAN_WITH_INERTIA) && Span > 0) {
        FSpeedX = (At.X - First.X) / Span;
        FSpeedY = (At.Y - First.Y) / Span;
        // Over a span of 100 ms the fingers must have gone at least 5 pixels (5 / 100 = 0.05) to
        // start a glide.
        if (std::hypot(FSpeedX, FSpeedY) >= InertiaMinSpeed) {
            FMode = TMode::Inertia;
            FX = At.X;
            FY = At.Y;
            // No finger is down during the glide, so its steps carry no distance from here on.
            FTouches.clear();
            FInertiaTime = GetTimerClock();
            FTimer = SetTimer(nullptr, 0, InertiaInterval, &InertiaTick);
            return {};
        }
    }
    EndPan(At, 0);
    return {};
}

void TTouchRecognizer::StartPan(Cardinal ATime)
{
    FMode = TMode::Pan;
    const bool Vertical = FConfig & GC_PAN_WITH_SINGLE_FINGER_VERTICALLY;
    const bool Horizontal = FConfig & GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY;
    // The locks are chosen before the first step, as Step applies them, and hold until Reset even
    // when a second finger joins.
    FLockX = FTouches.size() == 1 && Vertical && !Horizontal;
    FLockY = FTouches.size() == 1 && Horizontal && !Vertical;
    FSamples.clear();
    if (!Step(igiBegin, gfBegin, FStart) || !Step(igiPan, gfBegin, FStart)) return;
    // Sampling starts here and not at FStart, so the way to the threshold does not count towards
    // the release speed.
    Sample(ATime);
    Step(igiPan, 0, Place());
}

void TTouchRecognizer::EndPan(TPoint AAt, Cardinal AFlags)
{
    // The gesture is closed by igiEnd when the window has survived the last pan step.
    if (Step(igiPan, gfEnd | AFlags, AAt)) Step(igiEnd, gfEnd, AAt);
    Reset();
}

// The timer's callback gets no object, so it finds the recogniser through its single instance.
void TTouchRecognizer::InertiaTick(HWND, UINT, UINT_PTR, Cardinal)
{
    Recognizer().InertiaStep();
}

void TTouchRecognizer::InertiaStep()
{
    if (FMode != TMode::Inertia) return;
    if (!IsWindow(FTarget)) return Reset();
    const UInt64 Now = GetTimerClock();
    // The real time since the last tick is used, not the nominal 16 ms, so a late tick makes up
    // the way it missed.
    const double Elapsed = double(Now - FInertiaTime);
    FInertiaTime = Now;
    // The way gone while the speed fell from v to v * Decay.
    const double Decay = std::exp(-Elapsed / InertiaDecay);
    // The integral of the falling speed: at 1 pixel per ms and 16 ms, Decay is about 0.952 and the
    // way 325 * 0.048, about 15.6 pixels. That glide stops after some 974 ms (325 * ln 20).
    FX += FSpeedX * InertiaDecay * (1 - Decay);
    FY += FSpeedY * InertiaDecay * (1 - Decay);
    FSpeedX *= Decay;
    FSpeedY *= Decay;
    const TPoint At(Integer(std::lround(FX)), Integer(std::lround(FY)));
    if (std::hypot(FSpeedX, FSpeedY) < InertiaMinSpeed) return EndPan(At, gfInertia);
    // Pixels per second as a signed 16-bit value. Going through Word keeps a negative speed from
    // spilling into the bits above: -0.5 becomes -500, stored as 0xFE0C. X lands in bits 32 to 47
    // and Y in bits 48 to 63.
    const auto PerSecond = [](double ASpeed) { return UInt64(Word(int16_t(std::lround(ASpeed * 1000)))); };
    Step(igiPan, gfInertia, At, (PerSecond(FSpeedX) << 32) | (PerSecond(FSpeedY) << 48));
}

bool TTouchRecognizer::Step(Integer AGesture, Cardinal AFlags, TPoint AAt, UInt64 AArgument)
{
    // Kept in screen coordinates, before the conversion below, because End compares it with a
    // screen place.
    FLastSent = Locked(AAt);
    TGestureEventInfo Info;
    Info.GestureID = AGesture;
    Info.Flags = AFlags;
    Info.Location = FLastSent;
    ScreenToClient(FTarget, Info.Location);
    if (FTouches.size() > 1) {
        // The map is ordered by touch id, so these are the two lowest ids, whichever fingers came
        // down first.
        const TPoint A = FTouches.begin()->second, B = std::next(FTouches.begin())->second;
        Info.Distance = Integer(std::lround(std::hypot(B.X - A.X, B.Y - A.Y)));
    }
    Info.Argument = AArgument;
    SendMessage(FTarget, WM_GESTURE, WPARAM(AGesture), LPARAM(&Info));
    if (IsWindow(FTarget)) return true;
    Reset();
    return false;
}

void TTouchRecognizer::Reset()
{
    // Ends the glide's ticks; FTimer is 0 whenever there is no timer to kill.
    if (FTimer) KillTimer(nullptr, FTimer);
    FTimer = 0;
    FMode = TMode::None;
    FTarget = nullptr;
    FTouches.clear();
    FSamples.clear();
    FLockX = FLockY = false;
}

TPoint TTouchRecognizer::Centre() const
{
    TPoint Sum;
    for (const auto& [Id, P] : FTouches)
        Sum = Sum + P;
    // Without fingers the answer is the origin, which avoids a division by zero.
    const auto Count = Integer(FTouches.size());
    return Count ? TPoint(Sum.X / Count, Sum.Y / Count) : TPoint();
}

template <class TChange> void TTouchRecognizer::ChangeFingers(TChange AChange)
{
    // Taken before the change, so that Place() gives the same point after it. One finger at X =
    // 100 joined by one at 300 moves the middle to 200; an offset of -100 keeps the place at 100.
    const TPoint Before = Place();
    AChange();
    // Before the pan the fingers start again from their new middle.
    if (FMode == TMode::Pending)
        FStart = Centre();
    else
        FOffset = Before - Centre();
}

void TTouchRecognizer::Sample(Cardinal ATime)
{
    FSamples.emplace_back(ATime, Place());
    // Drops the front while the sample after it is old enough, so the front is the newest one at
    // least 100 ms old, if there is one. With samples at 0, 60, 130 and 170 ms, the one at 0 goes
    // and 60 stays. Two are kept at least, so a pause before the release lowers the speed.
    while (FSamples.size() > 2 && ATime - FSamples[1].first >= SpeedSpan)
        FSamples.pop_front();
}

TNativeEvent TTouchRecognizer::Mouse(TNativeEvent::TKind AKind, TPoint APos)
{
    // Set before the keys are put together, so that a press carries MK_LBUTTON and a release does
    // not.
    if (AKind == TNativeEvent::TKind::neButtonDown || AKind == TNativeEvent::TKind::neButtonUp)
        FButtonDown = AKind == TNativeEvent::TKind::neButtonDown;
    TNativeEvent M{AKind};
    M.Wnd = FNativeWnd;
    M.Pos = APos;
    M.Time = FTime;
    M.Alt = FAlt;
    M.Button = TMouseButton::mbLeft;
    M.Keys = FKeys | (FButtonDown ? MK_LBUTTON : 0);
    return M;
}

} // namespace

std::vector<TNativeEvent> UIDetail::TouchInput(const TNativeEvent& AEvent)
{
    return Recognizer().Touch(AEvent);
}
