#pragma once

// The in-memory backend: the display for tests, and for runs without a display.
//
// It keeps what a display would: the native windows in z-order (topmost first) with their kind,
// bounds, visibility, state, opacity, shape, input transparency and presented pixels; the pointer, its
// grab and the input focus; a fake table of monitors (one 1920 x 1080 monitor at 96 DPI until a test
// sets others). Input is injected at screen coordinates and routed by the rules of a display: a grab
// wins, else the topmost visible window whose shape holds the point and that is not input-transparent
// gets it; pressing a button over a managed window that does not have the focus gives it the focus first,
// as a window manager does. Injected events reach the program at its next pump, like a display's.
// The compositor paints the visible windows into one image for pixel checks.

#include "UI.WindowBackend.h"

#include <deque>
#include <map>
#include <optional>

class TNullBackend final : public IWindowBackend
{
public:
    struct TNative
    {
        TNativeWindowParams Params;
        TRect Bounds;
        bool Visible = false;
        TNativeState State = TNativeState::nsNormal;
        Byte Opacity = 255;
        std::optional<std::vector<TRect>> Shape;
        bool InputTransparent = false;
        bool Topmost = false;
        bool InTaskbar = true;
        UnicodeString Title;
        TNativeCursor Cursor = 0;
        // What was presented, Bounds' size.
        std::vector<uint32_t> Pixels;
        Integer Presents = 0;
        std::vector<TRect> LastDirty;
    };

    TNullBackend();

    // The fake screen
    void SetMonitors(std::vector<TMonitor> AMonitors);

    // Injected input (screen coordinates)
    void MouseMove(TPoint APos);
    void MouseDown(TMouseButton AButton, TPoint APos);
    void MouseUp(TMouseButton AButton, TPoint APos);
    void Click(TMouseButton AButton, TPoint APos);
    void Wheel(TPoint APos, Integer ADelta, bool AHorizontal = false);
    // AKey: a specific key (VK_LSHIFT, not VK_SHIFT); AText what the press types.
    void KeyDown(Word AKey, UnicodeString AText = {});
    void KeyUp(Word AKey);
    void TypeText(UnicodeString AText);
    // The user switches to another program, closes or moves a window.
    void ActivateOtherProgram();
    void UserClose(HWND AWnd);
    void UserMove(HWND AWnd, const TRect& ABounds);

    // What the display shows
    [[nodiscard]] const TNative* Native(TNativeWindow AWindow) const;
    [[nodiscard]] const TNative* NativeOf(HWND AWnd) const;
    [[nodiscard]] TNativeWindow NativeHandleOf(HWND AWnd) const;
    // Topmost first.
    [[nodiscard]] const std::vector<TNativeWindow>& Stack() const { return FStack; }
    [[nodiscard]] TNativeWindow Grab() const { return FGrab; }
    [[nodiscard]] TNativeWindow Focus() const { return FFocus; }
    // The window input at APos goes to, by the display's rules (0 for none).
    [[nodiscard]] TNativeWindow NativeAt(TPoint APos) const;
    // The visible windows over an opaque black screen, AArea.Width() pixels a row.
    [[nodiscard]] std::vector<uint32_t> Compose(const TRect& AArea) const;

    // IWindowBackend
    [[nodiscard]] const char* Name() const override { return "null"; }
    [[nodiscard]] TNativeWindow CreateNativeWindow(const TNativeWindowParams& AParams) override;
    void DestroyNativeWindow(TNativeWindow AWindow) override;
    void ShowNativeWindow(TNativeWindow AWindow, bool AShow, bool AActivate) override;
    void SetNativeBounds(TNativeWindow AWindow, const TRect& ABounds) override;
    void RestackNativeWindow(TNativeWindow AWindow, TNativeWindow AAbove) override;
    void SetNativeTopmost(TNativeWindow AWindow, bool ATopmost) override;
    void SetNativeTaskbar(TNativeWindow AWindow, bool AInTaskbar) override;
    void SetNativeShape(TNativeWindow AWindow, const std::vector<TRect>* AShape) override;
    void SetNativeInputTransparent(TNativeWindow AWindow, bool ATransparent) override;
    void SetNativeOpacity(TNativeWindow AWindow, Byte AOpacity) override;
    void SetNativeTitle(TNativeWindow AWindow, const UnicodeString& ATitle) override;
    void SetNativeState(TNativeWindow AWindow, TNativeState AState) override;
    void ActivateNativeWindow(TNativeWindow AWindow) override;
    void Present(TNativeWindow AWindow, const TPixelBuffer& ABuffer, const std::vector<TRect>& ADirty) override;
    bool GrabPointer(TNativeWindow AWindow) override;
    void UngrabPointer() override;
    [[nodiscard]] TPoint CursorPos() override { return FPointer; }
    void SetCursorPos(TPoint APos) override;
    [[nodiscard]] TNativeCursor LoadSystemCursor(TSystemCursor ACursor) override;
    [[nodiscard]] TNativeCursor CreateImageCursor(const TPixelBuffer& AImage, TPoint AHotSpot) override;
    void DestroyCursor(TNativeCursor ACursor) override;
    void SetNativeCursor(TNativeWindow AWindow, TNativeCursor ACursor) override;
    [[nodiscard]] Integer CursorSize() override { return 32; }
    [[nodiscard]] std::vector<TMonitor> Monitors() override { return FMonitors; }
    bool CaptureScreen(const TRect& ARect, uint32_t* ABits) override;
    [[nodiscard]] int ConnectionFd() override { return -1; }
    void Flush() override {}
    void Pump(std::vector<TNativeEvent>& AEvents) override;

private:
    TNative* Find(TNativeWindow AWindow);
    [[nodiscard]] bool IsManaged(const TNative& ANative) const;
    void Raise(TNativeWindow AWindow);
    void SetFocus(TNativeWindow AWindow);
    void Post(TNativeEvent AEvent);
    void PointerEvent(TNativeEvent::TKind AKind, TPoint APos, TMouseButton AButton = TMouseButton::mbLeft);
    void KeyEvent(TNativeEvent::TKind AKind, Word AKey, UnicodeString AText);
    [[nodiscard]] Cardinal Keys() const;

    std::map<TNativeWindow, TNative> FWindows;
    std::vector<TNativeWindow> FStack;
    TNativeWindow FNextWindow = 1;
    TNativeCursor FNextCursor = 1;
    std::vector<TMonitor> FMonitors;
    std::deque<TNativeEvent> FEvents;
    TPoint FPointer;
    TNativeWindow FPointerWindow = 0;
    TNativeWindow FGrab = 0;
    TNativeWindow FFocus = 0;
    bool FButtons[5] = {};
    bool FKeys[256] = {};
};
