/*
 * Keeps a whole display in memory, so windows, input and drags work without a real screen.
 * FWindows holds the record of each native window and FStack holds the same handles from front to
 * back; the two must change together, because hit testing and drawing look up stack entries with
 * at(). Injected input and the actions of other programs change this state and put events in
 * FEvents, which Pump hands over in order and empties. Pointer events go to the grabbing window or
 * else the topmost one under the point, while keys and text need a focused window. Calls the
 * program makes itself mostly change records quietly, but changes of focus, pointer position and
 * compositor post events.
 */
#include "UI.NullBackend.h"

#include "UI.HotKeys.h"
#include "UI.Input.h"
#include "UI.Timers.h"

#include <algorithm>
#include <utility>

TNullBackend::TNullBackend()
{
    // Both rectangles are equal, so the work area covers the monitor until Monitors() takes
    // reserved bands off it.
    FMonitors.push_back({Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080), true, 96});
}

void TNullBackend::SetMonitors(std::vector<TMonitor> AMonitors)
{
    FMonitors = std::move(AMonitors);
    // The new list is in place before the event is queued, so whoever handles the event reads the
    // new monitors.
    Post(TNativeEvent(TNativeEvent::TKind::neDisplayChange));
}

// Injected input

void TNullBackend::MouseMove(TPoint APos)
{
    // While a move or resize runs, the window gets neConfigure events in place of mouse moves.
    if (TNative* N = Find(FMoveResize.Window)) {
        // The window manager has the pointer: it moves or sizes the window.
        FPointer = APos;
        // The distance is counted from the start point and applied to the starting bounds, so
        // steps don't add up. With a start at (100, 100), bounds (50, 50, 250, 150) and edge 8, a
        // pointer at (130, 110) gives (50, 50, 280, 160).
        const Integer DX = APos.X - FMoveResize.Start.X, DY = APos.Y - FMoveResize.Start.Y;
        // Edge 0 moves the whole window. 1 and 2 are left and right, 3 and 6 top and bottom, and
        // 4, 5, 7 and 8 the corners, which is why each side answers to three codes.
        const Integer E = FMoveResize.Edge;
        TRect R = FMoveResize.Bounds;
        if (E == 0) R.Offset(DX, DY);
        if (E == 1 || E == 4 || E == 7) R.Left += DX;
        if (E == 2 || E == 5 || E == 8) R.Right += DX;
        if (E == 3 || E == 4 || E == 5) R.Top += DY;
        if (E == 6 || E == 7 || E == 8) R.Bottom += DY;
        N->Bounds = R;
        // The buffer must match the bounds, since pixels are indexed by the window's width. The
        // clamp to 0 matters when an edge is dragged past the opposite one: a negative size would
        // turn into a huge size_t.
        N->Pixels.assign(size_t(std::max(0, R.Width())) * std::max(0, R.Height()), 0);
        TNativeEvent Configure{TNativeEvent::TKind::neConfigure};
        Configure.Wnd = N->Params.Wnd;
        Configure.Area = R;
        Post(Configure);
        return;
    }
    PointerEvent(TNativeEvent::TKind::neMouseMove, APos);
}

void TNullBackend::MouseDown(TMouseButton AButton, TPoint APos)
{
    // A press away from the last position first moves the pointer there, so the leave and move
    // events come before the button event.
    if (APos != FPointer) MouseMove(APos);
    const TNativeWindow Target = NativeAt(APos);
    // A click focuses a managed window unless the pointer is grabbed. The focus event is queued
    // ahead of the button event.
    if (const TNative* N = Find(Target); N && !FGrab && IsManaged(*N) && FFocus != Target) SetFocus(Target);
    // Set before the event is built, so that Keys() already counts the pressed button. MouseUp
    // clears the flag first for the same reason.
    FButtons[size_t(AButton)] = true;
    PointerEvent(TNativeEvent::TKind::neButtonDown, APos, AButton);
}

void TNullBackend::MouseUp(TMouseButton AButton, TPoint APos)
{
    if (APos != FPointer) MouseMove(APos);
    FButtons[size_t(AButton)] = false;
    // Releasing the left button ends the move or resize, and the program gets no button-up event
    // for it. The last position was already applied by the MouseMove above.
    if (FMoveResize.Window && AButton == TMouseButton::mbLeft) {
        FMoveResize = {};
        return;
    }
    PointerEvent(TNativeEvent::TKind::neButtonUp, APos, AButton);
}

void TNullBackend::Click(TMouseButton AButton, TPoint APos)
{
    MouseDown(AButton, APos);
    MouseUp(AButton, APos);
}

void TNullBackend::TouchDown(Integer AId, TPoint APos)
{
    // The touch stays bound to the window it began on, even when the finger slides off it.
    // TopmostAt is used rather than NativeAt, so a pointer grab doesn't redirect touches.
    FTouches[AId] = TopmostAt(APos);
    TouchEvent(TNativeEvent::TKind::neTouchBegin, AId, APos);
}

void TNullBackend::TouchMove(Integer AId, TPoint APos)
{
    TouchEvent(TNativeEvent::TKind::neTouchUpdate, AId, APos);
}

void TNullBackend::TouchUp(Integer AId, TPoint APos)
{
    TouchEvent(TNativeEvent::TKind::neTouchEnd, AId, APos);
    // The entry goes last, because TouchEvent looks up the window by this id.
    FTouches.erase(AId);
}

void TNullBackend::TouchEvent(TNativeEvent::TKind AKind, Integer AId, TPoint APos)
{
    const auto It = FTouches.find(AId);
    // A move or an end without a beginning posts nothing. A touch that began over no window still
    // posts, with E.Wnd left at its default.
    if (It == FTouches.end()) return;
    TNativeEvent E{AKind};
    if (const TNative* N = Find(It->second)) E.Wnd = N->Params.Wnd;
    E.Pos = APos;
    E.TouchId = AId;
    E.Keys = Keys();
    E.Alt = FKeys[VK_LMENU] || FKeys[VK_RMENU];
    Post(E);
}

void TNullBackend::Wheel(TPoint APos, Integer ADelta, bool AHorizontal)
{
    if (APos != FPointer) MouseMove(APos);
    TNativeEvent E{TNativeEvent::TKind::neWheel};
    E.WheelDelta = ADelta;
    E.Horizontal = AHorizontal;
    // This doesn't go through PointerEvent; the MouseMove above has already brought FPointerWindow
    // up to date if the pointer moved.
    const TNativeWindow Target = FGrab ? FGrab : NativeAt(APos);
    if (const TNative* N = Find(Target)) E.Wnd = N->Params.Wnd;
    E.Pos = APos;
    E.Keys = Keys();
    E.Alt = FKeys[VK_LMENU] || FKeys[VK_RMENU];
    Post(E);
}

void TNullBackend::KeyDown(Word AKey, UnicodeString AText)
{
    KeyEvent(TNativeEvent::TKind::neKeyDown, AKey, std::move(AText));
}

void TNullBackend::KeyUp(Word AKey)
{
    KeyEvent(TNativeEvent::TKind::neKeyUp, AKey, {});
}

void TNullBackend::TypeText(UnicodeString AText)
{
    TNativeEvent E{TNativeEvent::TKind::neText};
    E.Text = std::move(AText);
    // Text names no window in the event; it is dropped when nothing has the focus.
    if (FFocus) Post(E);
}

void TNullBackend::ActivateOtherProgram()
{
    // Queues a focus event that names no window, or nothing if the focus was already gone.
    SetFocus(0);
}

void TNullBackend::UserClose(HWND AWnd)
{
    // This is a request: the window's record stays until DestroyNativeWindow is called.
    TNativeEvent E{TNativeEvent::TKind::neClose};
    E.Wnd = AWnd;
    Post(E);
}

void TNullBackend::DestroyFromOutside(HWND AWnd)
{
    const TNativeWindow Native = NativeHandleOf(AWnd);
    if (!Native) return;
    // DestroyNativeWindow posts nothing, so the event is queued here. It uses AWnd because the
    // native record no longer exists by then.
    DestroyNativeWindow(Native);
    TNativeEvent E{TNativeEvent::TKind::neDestroyed};
    E.Wnd = AWnd;
    Post(E);
}

void TNullBackend::UserMove(HWND AWnd, const TRect& ABounds)
{
    // Unlike SetNativeBounds, a move by the user posts neConfigure and blanks the pixels even when
    // the size stays the same.
    if (TNative* N = Find(NativeHandleOf(AWnd))) {
        N->Bounds = ABounds;
        N->Pixels.assign(size_t(std::max(0, ABounds.Width())) * std::max(0, ABounds.Height()), 0);
    }
    TNativeEvent E{TNativeEvent::TKind::neConfigure};
    E.Wnd = AWnd;
    E.Area = ABounds;
    Post(E);
}

// Another program

void TNullBackend::OtherProgramCopies(TTargets AData)
{
    FClipboard = std::make_shared<TDisplayDataList>(std::move(AData));
    // Marks the data as foreign, so that a later SetClipboard(nullptr) from the program leaves it
    // in place.
    FProgramClipboard = false;
}

bool TNullBackend::OtherProgramPastes(const std::string& ATarget, std::string& AData)
{
    return FClipboard && FClipboard->Get(ATarget, AData);
}

std::vector<std::string> TNullBackend::OtherProgramClipboardTargets()
{
    return FClipboard ? FClipboard->Targets() : std::vector<std::string>();
}

void TNullBackend::OtherProgramDragTo(TPoint APos, Cardinal AEffects, TTargets AData)
{
    // An empty AData keeps the data of the drag so far, so repeated calls can just move the
    // pointer. The first call makes a list even if it is empty.
    if (!FIncomingDrag || !AData.empty())
        FIncomingDrag = std::make_shared<TDisplayDataList>(std::move(AData));
    const TNative* Over = Find(TopmostAt(APos));
    const HWND Wnd = Over ? Over->Params.Wnd : nullptr;
    // Posted before FIncomingPos changes, so the leave carries the last position over the old
    // window.
    if (FIncomingWnd && FIncomingWnd != Wnd) PostDrag(TNativeEvent::TKind::neDragLeave, FIncomingWnd);
    FIncomingWnd = Wnd;
    FIncomingPos = APos;
    FIncomingEffects = AEffects;
    if (Wnd) PostDrag(TNativeEvent::TKind::neDragOver, Wnd);
}

void TNullBackend::OtherProgramDragAway()
{
    if (FIncomingWnd) PostDrag(TNativeEvent::TKind::neDragLeave, FIncomingWnd);
    FIncomingWnd = nullptr;
}

void TNullBackend::OtherProgramDrop()
{
    if (FIncomingWnd) PostDrag(TNativeEvent::TKind::neDrop, FIncomingWnd);
    // With the window forgotten, a following OtherProgramDragAway posts no leave after the drop.
    FIncomingWnd = nullptr;
}

void TNullBackend::SetOtherProgramWindow(const TRect& AArea, Cardinal AAnswer)
{
    FPeerArea = AArea;
    FPeerAnswer = AAnswer;
    // Starts a fresh record, so positions and data from an earlier drag don't mix with the next
    // one.
    FPeerSeen = TDropSeen();
}

// What the display shows

const TNullBackend::TNative* TNullBackend::Native(TNativeWindow AWindow) const
{
    auto It = FWindows.find(AWindow);
    return It == FWindows.end() ? nullptr : &It->second;
}

TNativeWindow TNullBackend::NativeHandleOf(HWND AWnd) const
{
    for (const auto& [Handle, N] : FWindows)
        if (N.Params.Wnd == AWnd) return Handle;
    return 0;
}

const TNullBackend::TNative* TNullBackend::NativeOf(HWND AWnd) const
{
    return Native(NativeHandleOf(AWnd));
}

TNativeWindow TNullBackend::NativeAt(TPoint APos) const
{
    // A grab wins at any position, even outside all windows.
    return FGrab ? FGrab : TopmostAt(APos);
}

TNativeWindow TNullBackend::TopmostAt(TPoint APos) const
{
    // The front of FStack is the top, so the first window that passes all tests is the answer.
    for (TNativeWindow W : FStack) {
        const TNative& N = FWindows.at(W);
        if (!N.Visible || N.State == TNativeState::nsMinimized || N.InputTransparent ||
            !N.Bounds.Contains(APos))
            continue;
        // Shape rectangles and pixel rows count from the window's corner: (130, 70) in a window at
        // (100, 50) becomes (30, 20). A window without a shape takes its whole rectangle, while an
        // empty shape list contains no point and lets the pointer through.
        const TPoint P = APos - N.Bounds.TopLeft();
        if (N.Shape &&
            std::none_of(N.Shape->begin(), N.Shape->end(), [&](const TRect& R) { return R.Contains(P); }))
            continue;
        // The cut of a layered window without a compositor is its shape for the pointer too.
        if (N.Params.Layered && !N.Argb && (N.Pixels[size_t(P.Y) * N.Bounds.Width() + P.X] >> 24) < 128)
            continue;
        return W;
    }
    return 0;
}

std::vector<uint32_t> TNullBackend::Compose(const TRect& AArea) const
{
    // The picture starts as opaque black, which shows wherever no window draws.
    std::vector<uint32_t> Image(size_t(std::max(0, AArea.Width())) * std::max(0, AArea.Height()), 0xFF000000);
    // Drawn from back to front, so that upper windows blend over what is already there.
    for (auto It = FStack.rbegin(); It != FStack.rend(); ++It) {
        const TNative& N = FWindows.at(*It);
        if (!N.Visible || N.State == TNativeState::nsMinimized) continue;
        const TRect Area = TRect::Intersect(N.Bounds, AArea);
        for (Integer Y = Area.Top; Y < Area.Bottom; ++Y)
            for (Integer X = Area.Left; X < Area.Right; ++X) {
                const TPoint P{X - N.Bounds.Left, Y - N.Bounds.Top};
                if (N.Shape && std::none_of(N.Shape->begin(), N.Shape->end(),
                                            [&](const TRect& R) { return R.Contains(P); }))
                    continue;
                uint32_t Src = N.Pixels[size_t(P.Y) * N.Bounds.Width() + P.X];
                // The same cut as in TopmostAt; keep the two alike, or the pointer would hit
                // pixels that aren't drawn.
                if (N.Params.Layered && !N.Argb && (Src >> 24) < 128) continue;
                // Alpha counts for layered windows made with a compositor. Elsewhere a pixel that
                // gets this far is treated as fully opaque.
                if (!N.Params.Layered || !N.Argb) Src |= 0xFF000000;
                uint32_t& Dst = Image[size_t(Y - AArea.Top) * AArea.Width() + (X - AArea.Left)];
                uint32_t Out = 0;
                // Colours are taken as already multiplied by their alpha, so S is added as it is
                // and just the backdrop is scaled. Opaque white at opacity 128 over black gives
                // SrcA 128 and each colour 128; the alpha byte is 128 + 127 = 255. Adding 127
                // before dividing rounds to the nearest value.
                const uint32_t SrcA = ((Src >> 24) * N.Opacity + 127) / 255;
                for (int Shift = 0; Shift < 32; Shift += 8) {
                    const uint32_t S = (((Src >> Shift) & 0xFF) * N.Opacity + 127) / 255;
                    const uint32_t D = (Dst >> Shift) & 0xFF;
                    // The limit of 255 keeps a sum that is too large from spilling into the next
                    // channel.
                    Out |= std::min<uint32_t>(255, S + (D * (255 - SrcA) + 127) / 255) << Shift;
                }
                Dst = Out;
            }
    }
    return Image;
}

void TNullBackend::SetCompositor(bool AValue)
{
    // Setting the same value again posts nothing. Windows keep the Argb mode they were created
    // with, so existing layered windows must be made again to follow the change.
    if (std::exchange(FCompositor, AValue) != AValue)
        Post(TNativeEvent(TNativeEvent::TKind::neCompositorChange));
}

TNativeWindow TNullBackend::AddOtherProgramWindow(TForeignWindow AWindow)
{
    // The handle comes from the same counter as the program's own windows, so the two kinds can't
    // share a number. Any value the caller put in Window is overwritten.
    AWindow.Window = FNextWindow++;
    FForeignWindows.insert(FForeignWindows.begin(), std::move(AWindow));
    return FForeignWindows.front().Window;
}

void TNullBackend::RemoveOtherProgramWindow(TNativeWindow AWindow)
{
    std::erase_if(FForeignWindows, [&](const TForeignWindow& W) { return W.Window == AWindow; });
}

// IWindowBackend

TNativeWindow TNullBackend::CreateNativeWindow(const TNativeWindowParams& AParams)
{
    const TNativeWindow Handle = FNextWindow++;
    TNative& N = FWindows[Handle];
    N.Params = AParams;
    N.Bounds = AParams.Bounds;
    N.Title = AParams.Title;
    N.Topmost = AParams.Topmost;
    N.InTaskbar = AParams.InTaskbar;
    // Fixed here for the life of the window: without a compositor a layered window is cut at alpha
    // 128 instead of blended.
    N.Argb = AParams.Layered && FCompositor;
    N.Pixels.assign(size_t(std::max(0, N.Bounds.Width())) * std::max(0, N.Bounds.Height()), 0);
    FStack.insert(FStack.begin(), Handle);
    return Handle;
}

void TNullBackend::DestroyNativeWindow(TNativeWindow AWindow)
{
    // Each reference to the handle is dropped along with the window, so that no later input is
    // aimed at it. An unknown handle changes nothing.
    if (FMoveResize.Window == AWindow) FMoveResize = {};
    if (FGrab == AWindow) FGrab = 0;
    // The program hears nothing of the end of its own window's focus: the display tells no destroyed
    // window, and the program itself said where the focus goes next.
    if (FFocus == AWindow) FFocus = 0;
    if (FPointerWindow == AWindow) FPointerWindow = 0;
    // The stack entry must go together with the record, or at() would throw during the next hit
    // test or drawing.
    std::erase(FStack, AWindow);
    FWindows.erase(AWindow);
}

void TNullBackend::ShowNativeWindow(TNativeWindow AWindow, bool AShow, bool AActivate)
{
    TNative* N = Find(AWindow);
    if (!N || N->Visible == AShow) {
        // A window that is already visible can still be given the focus, but it isn't raised.
        if (N && AShow && AActivate && IsManaged(*N)) SetFocus(AWindow);
        return;
    }
    N->Visible = AShow;
    // Showing puts the window on top; hiding leaves its place in the stack untouched.
    if (AShow) Raise(AWindow);
    if (AShow && AActivate && IsManaged(*N)) SetFocus(AWindow);
    if (!AShow && FGrab == AWindow) FGrab = 0;
    // Hiding tells the program that the focus is lost, whereas destroying the window doesn't.
    if (!AShow && FFocus == AWindow) SetFocus(0);
}

void TNullBackend::SetNativeBounds(TNativeWindow AWindow, const TRect& ABounds)
{
    TNative* N = Find(AWindow);
    if (!N || N->Bounds == ABounds) return;
    // A plain move keeps the picture. A new size clears it until the next Present.
    if (N->Bounds.Size() != ABounds.Size())
        N->Pixels.assign(size_t(std::max(0, ABounds.Width())) * std::max(0, ABounds.Height()), 0);
    N->Bounds = ABounds;
}

void TNullBackend::RestackNativeWindow(TNativeWindow AWindow, TNativeWindow AAbove)
{
    // Puts AWindow directly behind AAbove: with the stack 5, 7, 9, restacking 9 under 5 gives 5,
    // 9, 7. If AAbove is 0 or not in the stack, AWindow goes to the front.
    if (!Find(AWindow) || AWindow == AAbove) return;
    ++FRestacks;
    // Erased before the search, because erasing afterwards could invalidate the position found.
    std::erase(FStack, AWindow);
    auto At = AAbove ? std::find(FStack.begin(), FStack.end(), AAbove) : FStack.end();
    FStack.insert(At == FStack.end() ? FStack.begin() : At + 1, AWindow);
}

void TNullBackend::SetNativeTopmost(TNativeWindow AWindow, bool ATopmost)
{
    // Just recorded: FStack isn't reordered here.
    if (TNative* N = Find(AWindow)) N->Topmost = ATopmost;
}

void TNullBackend::SetNativeTaskbar(TNativeWindow AWindow, bool AInTaskbar)
{
    if (TNative* N = Find(AWindow)) N->InTaskbar = AInTaskbar;
}

void TNullBackend::SetNativeShape(TNativeWindow AWindow, const std::vector<TRect>* AShape)
{
    // The rectangles are copied. Null takes the shape away, while an empty list leaves nothing to
    // draw or hit.
    if (TNative* N = Find(AWindow)) N->Shape = AShape ? std::optional(*AShape) : std::nullopt;
}

void TNullBackend::SetNativeInputTransparent(TNativeWindow AWindow, bool ATransparent)
{
    // A drag image stays transparent whatever is asked, so that the window beneath it is found as
    // the drop target.
    if (TNative* N = Find(AWindow))
        N->InputTransparent = ATransparent || N->Params.Kind == TNativeKind::nkDragImage;
}

void TNullBackend::SetNativeOpacity(TNativeWindow AWindow, Byte AOpacity)
{
    if (TNative* N = Find(AWindow)) N->Opacity = AOpacity;
}

void TNullBackend::SetNativeTitle(TNativeWindow AWindow, const UnicodeString& ATitle)
{
    if (TNative* N = Find(AWindow)) N->Title = ATitle;
}

void TNullBackend::SetNativeProperty(TNativeWindow AWindow, const std::string& AName,
                                     const std::string& AValue)
{
    TNative* N = Find(AWindow);
    if (!N) return;
    // An empty value removes the property instead of storing an empty string.
    if (AValue.empty())
        N->Properties.erase(AName);
    else
        N->Properties[AName] = AValue;
}

void TNullBackend::SetNativeState(TNativeWindow AWindow, TNativeState AState)
{
    TNative* N = Find(AWindow);
    if (!N) return;
    N->State = AState;
    // A minimized window gives up the focus; restoring it doesn't bring the focus back.
    if (AState == TNativeState::nsMinimized && FFocus == AWindow) SetFocus(0);
}

void TNullBackend::ActivateNativeWindow(TNativeWindow AWindow)
{
    if (const TNative* N = Find(AWindow); N && N->Visible && IsManaged(*N)) SetFocus(AWindow);
}

void TNullBackend::Present(TNativeWindow AWindow, const TPixelBuffer& ABuffer,
                           const std::vector<TRect>& ADirty)
{
    TNative* N = Find(AWindow);
    if (!N) return;
    const TRect Whole = Rect(0, 0, N->Bounds.Width(), N->Bounds.Height());
    for (const TRect& D : ADirty) {
        // Each dirty rectangle is cut to both the window and the buffer, so differing sizes can't
        // lead outside either one. Pixels beyond the overlap keep their old value.
        const TRect R =
            TRect::Intersect(TRect::Intersect(D, Whole), Rect(0, 0, ABuffer.Width, ABuffer.Height));
        for (Integer Y = R.Top; Y < R.Bottom; ++Y)
            for (Integer X = R.Left; X < R.Right; ++X)
                N->Pixels[size_t(Y) * Whole.Width() + X] = ABuffer.Pixel(X, Y);
    }
    // The list is stored as it was given, before clipping, and the call counts even when the list
    // is empty.
    N->LastDirty = ADirty;
    ++N->Presents;
}

bool TNullBackend::GrabPointer(TNativeWindow AWindow)
{
    const TNative* N = Find(AWindow);
    // A hidden window can't take the grab; a refusal leaves an existing grab as it was.
    if (!N || !N->Visible) return false;
    FGrab = AWindow;
    return true;
}

void TNullBackend::UngrabPointer()
{
    FGrab = 0;
}

void TNullBackend::SetCursorPos(TPoint APos)
{
    // Takes the path of injected input, so the program receives a mouse move for its own call.
    MouseMove(APos);
}

TNativeCursor TNullBackend::LoadSystemCursor(TSystemCursor)
{
    // Each load gives a new handle and stores no picture, so CursorImage returns null for it.
    return FNextCursor++;
}

TNativeCursor TNullBackend::CreateImageCursor(const TPixelBuffer& AImage, TPoint AHotSpot)
{
    // The image is stored under the number that the return below hands out; the counter must not
    // advance in between.
    TCursorImage& Image = FCursorImages[FNextCursor];
    Image.Width = AImage.Width;
    Image.HotSpot = AHotSpot;
    for (Integer Y = 0; Y < AImage.Height; ++Y)
        for (Integer X = 0; X < AImage.Width; ++X)
            Image.Pixels.push_back(AImage.Pixel(X, Y));
    return FNextCursor++;
}

void TNullBackend::DestroyCursor(TNativeCursor ACursor)
{
    FCursorImages.erase(ACursor);
}

const TNullBackend::TCursorImage* TNullBackend::CursorImage(TNativeCursor ACursor) const
{
    auto It = FCursorImages.find(ACursor);
    return It == FCursorImages.end() ? nullptr : &It->second;
}

void TNullBackend::SetNativeCursor(TNativeWindow AWindow, TNativeCursor ACursor)
{
    if (TNative* N = Find(AWindow)) N->Cursor = ACursor;
}

bool TNullBackend::CaptureScreen(const TRect& ARect, uint32_t* ABits)
{
    const std::vector<uint32_t> Image = Compose(ARect);
    // Pixels are written row by row without gaps, so ABits needs room for width times height
    // values.
    std::copy(Image.begin(), Image.end(), ABits);
    return true;
}

void TNullBackend::SetClipboard(std::shared_ptr<IDisplayData> AData)
{
    // Clearing affects just what the program itself put there; data copied by another program
    // survives.
    if (!AData && !FProgramClipboard) return;
    FClipboard = std::move(AData);
    FProgramClipboard = FClipboard != nullptr;
}

TDragPlace TNullBackend::DragTo(TPoint APos, Cardinal, Cardinal AEffects,
                                const std::shared_ptr<IDisplayData>& AData, Cardinal& AEffect)
{
    // Zeroed first, so that the early return reports no effect.
    AEffect = 0;
    // The other program's area is tested before the own windows, so it wins where they overlap.
    // Outside it the offered data is forgotten, and an EndDrag there returns 0.
    if (!FPeerArea.Contains(APos)) {
        FPeerData = nullptr;
        return TopmostAt(APos) ? TDragPlace::dpOwnWindow : TDragPlace::dpNone;
    }
    FPeerData = AData;
    FPeerEffects = AEffects;
    FPeerSeen.Offered = AData->Targets();
    FPeerSeen.Positions.push_back(APos);
    // The answer counts if it shares a bit with the allowed effects: with 3 allowed, an answer of
    // 1 gives 1, and an answer of 4 leaves 0. The place is the other program either way.
    if (AEffects & FPeerAnswer) AEffect = FPeerAnswer;
    return TDragPlace::dpOtherProgram;
}

Cardinal TNullBackend::EndDrag(bool ADrop)
{
    // Taking the data out ends the drag, so a second call returns 0.
    const std::shared_ptr<IDisplayData> Data = std::exchange(FPeerData, nullptr);
    if (!ADrop || !Data || !(FPeerEffects & FPeerAnswer)) return 0;
    FPeerSeen.Dropped = true;
    FPeerSeen.Data.clear();
    // Reads each offered target as a receiving program would; those that yield no data are left
    // out.
    for (const std::string& Target : Data->Targets())
        if (std::string Bytes; Data->Get(Target, Bytes))
            FPeerSeen.Data.emplace_back(Target, std::move(Bytes));
    FPeerSeen.Effect = FPeerAnswer;
    return FPeerAnswer;
}

void TNullBackend::Pump(std::vector<TNativeEvent>& AEvents)
{
    AEvents.insert(AEvents.end(), FEvents.begin(), FEvents.end());
    FEvents.clear();
}

// Helpers

TNullBackend::TNative* TNullBackend::Find(TNativeWindow AWindow)
{
    auto It = FWindows.find(AWindow);
    return It == FWindows.end() ? nullptr : &It->second;
}

bool TNullBackend::IsManaged(const TNative& ANative) const
{
    // The kinds that can take the focus and be moved by the window manager; the callers of
    // SetFocus test this before they pass a window.
    return ANative.Params.Kind == TNativeKind::nkNormal || ANative.Params.Kind == TNativeKind::nkBorderless;
}

void TNullBackend::Raise(TNativeWindow AWindow)
{
    std::erase(FStack, AWindow);
    FStack.insert(FStack.begin(), AWindow);
}

void TNullBackend::SetFocus(TNativeWindow AWindow)
{
    // Without a change there is no event, so callers may ask for the same window repeatedly.
    if (FFocus == AWindow) return;
    FFocus = AWindow;
    TNativeEvent E{TNativeEvent::TKind::neFocus};
    if (const TNative* N = Find(AWindow)) E.Wnd = N->Params.Wnd;
    Post(E);
}

void TNullBackend::Post(TNativeEvent AEvent)
{
    // The time is that of queueing, not of the later Pump.
    AEvent.Time = Cardinal(GetTimerClock());
    FEvents.push_back(std::move(AEvent));
}

void TNullBackend::PostDrag(TNativeEvent::TKind AKind, HWND AWnd)
{
    TNativeEvent E{AKind};
    E.Wnd = AWnd;
    E.Pos = FIncomingPos;
    E.Keys = Keys();
    E.Effects = FIncomingEffects;
    Post(E);
}

void TNullBackend::PointerEvent(TNativeEvent::TKind AKind, TPoint APos, TMouseButton AButton)
{
    FPointer = APos;
    const TNativeWindow Target = NativeAt(APos);
    // No leave is sent while the pointer is grabbed. FPointerWindow then becomes the grabbing
    // window, which gets its leave with the first pointer event elsewhere after the grab ends.
    if (FPointerWindow && FPointerWindow != Target && !FGrab)
        if (const TNative* Old = Find(FPointerWindow)) {
            TNativeEvent Leave{TNativeEvent::TKind::nePointerLeave};
            Leave.Wnd = Old->Params.Wnd;
            Leave.Pos = APos;
            Post(Leave);
        }
    FPointerWindow = Target;
    TNativeEvent E{AKind};
    if (const TNative* N = Find(Target)) E.Wnd = N->Params.Wnd;
    E.Pos = APos;
    E.Button = AButton;
    E.Keys = Keys();
    E.Alt = FKeys[VK_LMENU] || FKeys[VK_RMENU];
    Post(E);
}

void TNullBackend::SetNativeIcon(TNativeWindow AWindow, const std::vector<TPixelBuffer>& AImages)
{
    TNative* N = Find(AWindow);
    if (!N) return;
    // The new set replaces the old one, so an empty list removes the icons.
    N->Icons.clear();
    for (const TPixelBuffer& Image : AImages) {
        std::vector<uint32_t> Pixels;
        for (Integer Y = 0; Y < Image.Height; ++Y)
            for (Integer X = 0; X < Image.Width; ++X)
                Pixels.push_back(Image.Pixel(X, Y));
        N->Icons.emplace_back(Image.Width, Image.Height, std::move(Pixels));
    }
}

bool TNullBackend::BeginMoveResize(TNativeWindow AWindow, TPoint APos, Integer AEdge)
{
    const TNative* N = Find(AWindow);
    // The left button must be held, since its release is what ends the operation in MouseUp.
    if (!FWindowManager || !N || !IsManaged(*N) || !FButtons[size_t(TMouseButton::mbLeft)]) return false;
    // From here the window manager has the pointer, so the program's grab ends without an event.
    FGrab = 0;
    // The start point and bounds stay fixed during the operation; MouseMove works out each new
    // rectangle from them.
    FMoveResize = {AWindow, AEdge, APos, N->Bounds};
    return true;
}

void TNullBackend::SetNativeReservedEdge(TNativeWindow AWindow, Cardinal AEdge, const TRect& ABand)
{
    if (TNative* N = Find(AWindow)) {
        N->ReservedEdge = AEdge;
        N->ReservedBand = ABand;
    }
}

void TNullBackend::SetDesktopSetting(const std::string& AName, std::optional<Integer> AValue)
{
    // No value means the desktop doesn't have the setting, and DesktopSetting then returns
    // nothing.
    if (AValue)
        FDesktopSettings[AName] = *AValue;
    else
        FDesktopSettings.erase(AName);
}

std::optional<Integer> TNullBackend::DesktopSetting(const std::string& AName)
{
    const auto It = FDesktopSettings.find(AName);
    return It == FDesktopSettings.end() ? std::nullopt : std::optional<Integer>(It->second);
}

std::vector<TMonitor> TNullBackend::Monitors()
{
    // Works on a copy, so FMonitors keeps its full areas and a band stops counting once its window
    // is hidden or destroyed.
    std::vector<TMonitor> Result = FMonitors;
    if (!FReservesEdges) return Result;
    for (const auto& [Handle, N] : FWindows) {
        if (!N.Visible || N.ReservedBand.IsEmpty()) continue;
        for (TMonitor& M : Result) {
            TRect& W = M.WorkArea;
            // A band affects the monitors whose remaining work area it meets.
            if (!W.IntersectsWith(N.ReservedBand)) continue;
            // The edges are 0 left, 1 top, 2 right, and any other value bottom. A top band (0, 0,
            // 1920, 40) moves Top from 0 to 40. Taking the maximum or minimum means that bands
            // lying over each other aren't added: 40 and 30 at the same edge still give 40.
            switch (N.ReservedEdge) {
            case 0:
                W.Left = std::max(W.Left, N.ReservedBand.Right);
                break;
            case 1:
                W.Top = std::max(W.Top, N.ReservedBand.Bottom);
                break;
            case 2:
                W.Right = std::min(W.Right, N.ReservedBand.Left);
                break;
            default:
                W.Bottom = std::min(W.Bottom, N.ReservedBand.Top);
                break;
            }
        }
    }
    return Result;
}

bool TNullBackend::GrabHotKey(Word AVirtualKey, Cardinal AModifiers)
{
    // Refused if another program holds the combination, and also if this program already does,
    // because the insert then adds nothing.
    if (FOtherHotKeys.count({AVirtualKey, AModifiers})) return false;
    return FHotKeys.insert({AVirtualKey, AModifiers}).second;
}

void TNullBackend::UngrabHotKey(Word AVirtualKey, Cardinal AModifiers)
{
    FHotKeys.erase({AVirtualKey, AModifiers});
}

void TNullBackend::OtherProgramGrabsHotKey(Word AVirtualKey, Cardinal AModifiers)
{
    FOtherHotKeys.insert({AVirtualKey, AModifiers});
}

void TNullBackend::KeyEvent(TNativeEvent::TKind AKind, Word AKey, UnicodeString AText)
{
    TNativeEvent E{AKind};
    const bool Down = AKind == TNativeEvent::TKind::neKeyDown;
    // Must be read before the next line records the new state, or each press would look like a
    // repeat.
    E.Repeat = Down && FKeys[AKey];
    FKeys[AKey] = Down;
    // A grabbed hot key goes to the program whatever has the focus; its release goes nowhere.
    const Cardinal Modifiers = (FKeys[VK_LMENU] || FKeys[VK_RMENU] ? MOD_ALT : 0) |
                               (FKeys[VK_LCONTROL] || FKeys[VK_RCONTROL] ? MOD_CONTROL : 0) |
                               (FKeys[VK_LSHIFT] || FKeys[VK_RSHIFT] ? MOD_SHIFT : 0) |
                               (FKeys[VK_LWIN] || FKeys[VK_RWIN] ? MOD_WIN : 0);
    // The modifiers must match exactly: with Ctrl+F5 grabbed, Ctrl+Shift+F5 is an ordinary key. A
    // combination held by another program is swallowed without an event.
    if (FHotKeys.count({AKey, Modifiers}) || FOtherHotKeys.count({AKey, Modifiers})) {
        if (Down && FHotKeys.count({AKey, Modifiers})) {
            TNativeEvent Hot{TNativeEvent::TKind::neHotKey};
            Hot.VirtualKey = AKey;
            Hot.Modifiers = Modifiers;
            Hot.Repeat = E.Repeat;
            Post(Hot);
        }
        return;
    }
    E.VirtualKey = AKey;
    E.Text = std::move(AText);
    // The keys that sit apart from the numeric keypad, and the right-hand Ctrl and Alt.
    E.Extended = AKey == VK_RCONTROL || AKey == VK_RMENU || (AKey >= VK_PRIOR && AKey <= VK_DOWN) ||
                 AKey == VK_INSERT || AKey == VK_DELETE || AKey == VK_DIVIDE;
    E.Keys = Keys();
    E.Alt = FKeys[VK_LMENU] || FKeys[VK_RMENU];
    // The key state above is kept even without focus, so later mouse events still report the right
    // Shift and Ctrl.
    if (FFocus) Post(E);
}

Cardinal TNullBackend::Keys() const
{
    // The order must follow the numeric values of TMouseButton, which index FButtons. Alt has no
    // flag here, so callers that need it fill E.Alt themselves.
    static constexpr Cardinal Flags[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1, MK_XBUTTON2};
    Cardinal Result = 0;
    for (size_t I = 0; I < 5; ++I)
        if (FButtons[I]) Result |= Flags[I];
    if (FKeys[VK_LSHIFT] || FKeys[VK_RSHIFT]) Result |= MK_SHIFT;
    if (FKeys[VK_LCONTROL] || FKeys[VK_RCONTROL]) Result |= MK_CONTROL;
    return Result;
}
