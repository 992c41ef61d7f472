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
//
// The clipboard is kept in memory. Another program is played by hooks: it takes the clipboard with data
// of its own or reads the program's, drags data over the program's windows, and has a window that takes
// the program's drags, lying above the program's windows.

#include "UI.WindowBackend.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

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
        // Made while a compositor ran: a layered window's alpha shows.
        bool Argb = false;
        bool InputTransparent = false;
        bool Topmost = false;
        bool InTaskbar = true;
        UnicodeString Title;
        // The icon's images: width, height and pixels.
        std::vector<std::tuple<Integer, Integer, std::vector<uint32_t>>> Icons;
        std::map<std::string, std::string> Properties;
        TNativeCursor Cursor = 0;
        // What was presented, Bounds' size.
        std::vector<uint32_t> Pixels;
        Integer Presents = 0;
        std::vector<TRect> LastDirty;
        // The band reserved at a screen edge (ABE_), empty while none.
        Cardinal ReservedEdge = 0;
        TRect ReservedBand;
    };

    struct TCursorImage
    {
        std::vector<uint32_t> Pixels;
        Integer Width = 0;
        TPoint HotSpot;
    };

    using TTargets = std::vector<std::pair<std::string, std::string>>;

    // What the other program's window saw of a drag of the program's.
    struct TDropSeen
    {
        // The targets offered at the last place over the window.
        std::vector<std::string> Offered;
        // The positions the drag was told of.
        std::vector<TPoint> Positions;
        // After a drop: every target with its bytes, and the effect performed.
        bool Dropped = false;
        TTargets Data;
        Cardinal Effect = 0;
    };

    TNullBackend();

    // The fake screen
    void SetMonitors(std::vector<TMonitor> AMonitors);
    // Whether a window manager runs, which moves and sizes managed windows when asked (yes until a test
    // says otherwise): while it does, the pointer's moves go to it and the button's release ends it.
    void SetWindowManager(bool AValue) { FWindowManager = AValue; }
    // Whether the fake display composites (none until a test says so). A change is announced as a
    // compositing manager's start or stop. A layered window shows its alpha when a compositor ran as it
    // was made; otherwise it is cut to its pixels of alpha 128 and more, shown opaque, as on X11.
    void SetCompositor(bool AValue);
    // Whether the window manager keeps reserved edge bands out of the work area (yes until a test says
    // otherwise).
    void SetReservesEdges(bool AValue) { FReservesEdges = AValue; }
    // The desktop's settings manager sets AName (XSETTINGS) to AValue; none removes it.
    void SetDesktopSetting(const std::string& AName, std::optional<Integer> AValue);
    // A notification-area host starts.
    void StartTrayHost() { Post(TNativeEvent(TNativeEvent::TKind::neTrayHostChange)); }
    // Another program's top-level window, above the others of other programs; it takes no input.
    TNativeWindow AddOtherProgramWindow(TForeignWindow AWindow);
    void RemoveOtherProgramWindow(TNativeWindow AWindow);
    // The times the bell rang.
    Integer Bells = 0;
    // Another program holds the hot key.
    void OtherProgramGrabsHotKey(Word AVirtualKey, Cardinal AModifiers);

    // Injected input (screen coordinates)
    void MouseMove(TPoint APos);
    void MouseDown(TMouseButton AButton, TPoint APos);
    void MouseUp(TMouseButton AButton, TPoint APos);
    void Click(TMouseButton AButton, TPoint APos);
    void Wheel(TPoint APos, Integer ADelta, bool AHorizontal = false);
    // A touch screen: finger AId touches at APos, moves there, leaves there. A touch stays with the
    // window it began on, whatever the pointer's grab.
    void TouchDown(Integer AId, TPoint APos);
    void TouchMove(Integer AId, TPoint APos);
    void TouchUp(Integer AId, TPoint APos);
    // AKey: a specific key (VK_LSHIFT, not VK_SHIFT); AText what the press types.
    void KeyDown(Word AKey, UnicodeString AText = {});
    void KeyUp(Word AKey);
    void TypeText(UnicodeString AText);
    // The user switches to another program, closes or moves a window.
    void ActivateOtherProgram();
    void UserClose(HWND AWnd);
    // Another program destroys the window's native window.
    void DestroyFromOutside(HWND AWnd);
    void UserMove(HWND AWnd, const TRect& ABounds);

    // Another program: the clipboard
    void OtherProgramCopies(TTargets AData);
    // What it gets of the clipboard for ATarget; false when there is none.
    [[nodiscard]] bool OtherProgramPastes(const std::string& ATarget, std::string& AData);
    [[nodiscard]] std::vector<std::string> OtherProgramClipboardTargets();
    // Another program: its drag over the program's windows. AData (given when the drag comes in) and the
    // DROPEFFECT_ flags AEffects allowed; the program's answers are kept in order.
    void OtherProgramDragTo(TPoint APos, Cardinal AEffects, TTargets AData = {});
    void OtherProgramDragAway();
    void OtherProgramDrop();
    [[nodiscard]] const std::vector<Cardinal>& DragAnswers() const { return FDragAnswers; }
    // Another program: its window at AArea that takes the program's drags and answers AAnswer (a
    // DROPEFFECT_ flag, performed when dropped; 0 refuses).
    void SetOtherProgramWindow(const TRect& AArea, Cardinal AAnswer);
    [[nodiscard]] const TDropSeen& OtherProgramSaw() const { return FPeerSeen; }

    // What the display shows
    [[nodiscard]] const TNative* Native(TNativeWindow AWindow) const;
    [[nodiscard]] const TNative* NativeOf(HWND AWnd) const;
    [[nodiscard]] TNativeWindow NativeHandleOf(HWND AWnd) const;
    // Topmost first.
    [[nodiscard]] const std::vector<TNativeWindow>& Stack() const { return FStack; }
    // How many restacking requests the program made.
    [[nodiscard]] Integer Restacks() const { return FRestacks; }
    [[nodiscard]] TNativeWindow Grab() const { return FGrab; }
    [[nodiscard]] TNativeWindow Focus() const { return FFocus; }
    // The image of a cursor made from one; nullptr for system cursors.
    [[nodiscard]] const TCursorImage* CursorImage(TNativeCursor ACursor) const;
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
    void SetNativeIcon(TNativeWindow AWindow, const std::vector<TPixelBuffer>& AImages) override;
    void SetNativeProperty(TNativeWindow AWindow, const std::string& AName,
                           const std::string& AValue) override;
    void SetNativeState(TNativeWindow AWindow, TNativeState AState) override;
    void ActivateNativeWindow(TNativeWindow AWindow) override;
    void Present(TNativeWindow AWindow, const TPixelBuffer& ABuffer,
                 const std::vector<TRect>& ADirty) override;
    bool BeginMoveResize(TNativeWindow AWindow, TPoint APos, Integer AEdge) override;
    [[nodiscard]] bool MoveResizeEnded() override { return !FMoveResize.Window; }
    bool GrabPointer(TNativeWindow AWindow) override;
    void UngrabPointer() override;
    [[nodiscard]] TPoint CursorPos() override { return FPointer; }
    void SetCursorPos(TPoint APos) override;
    [[nodiscard]] TNativeCursor LoadSystemCursor(TSystemCursor ACursor) override;
    [[nodiscard]] TNativeCursor CreateImageCursor(const TPixelBuffer& AImage, TPoint AHotSpot) override;
    void DestroyCursor(TNativeCursor ACursor) override;
    void SetNativeCursor(TNativeWindow AWindow, TNativeCursor ACursor) override;
    [[nodiscard]] Integer CursorSize() override { return 32; }
    // The work areas leave out the bands that shown windows reserve.
    [[nodiscard]] std::vector<TMonitor> Monitors() override;
    bool CaptureScreen(const TRect& ARect, uint32_t* ABits) override;
    [[nodiscard]] bool HasCompositor() override { return FCompositor; }
    [[nodiscard]] std::vector<TForeignWindow> ForeignWindows() override { return FForeignWindows; }
    void Bell() override { ++Bells; }
    [[nodiscard]] bool CanReserveEdges() override { return FReservesEdges; }
    [[nodiscard]] std::optional<Integer> DesktopSetting(const std::string& AName) override;
    void SetNativeReservedEdge(TNativeWindow AWindow, Cardinal AEdge, const TRect& ABand) override;
    bool GrabHotKey(Word AVirtualKey, Cardinal AModifiers) override;
    void UngrabHotKey(Word AVirtualKey, Cardinal AModifiers) override;
    void SetClipboard(std::shared_ptr<IDisplayData> AData) override;
    [[nodiscard]] std::shared_ptr<IDisplayData> Clipboard() override { return FClipboard; }
    void AnswerDrag(Cardinal AEffect) override { FDragAnswers.push_back(AEffect); }
    [[nodiscard]] std::shared_ptr<IDisplayData> DragData() override { return FIncomingDrag; }
    [[nodiscard]] TDragPlace DragTo(TPoint APos, Cardinal AKeys, Cardinal AEffects,
                                    const std::shared_ptr<IDisplayData>& AData, Cardinal& AEffect) override;
    Cardinal EndDrag(bool ADrop) override;
    [[nodiscard]] int ConnectionFd() override { return -1; }
    void Flush() override {}
    void Pump(std::vector<TNativeEvent>& AEvents) override;

private:
    TNative* Find(TNativeWindow AWindow);
    // The topmost window that takes input at APos, grab or not.
    [[nodiscard]] TNativeWindow TopmostAt(TPoint APos) const;
    void PostDrag(TNativeEvent::TKind AKind, HWND AWnd);
    [[nodiscard]] bool IsManaged(const TNative& ANative) const;
    void Raise(TNativeWindow AWindow);
    void SetFocus(TNativeWindow AWindow);
    void Post(TNativeEvent AEvent);
    void PointerEvent(TNativeEvent::TKind AKind, TPoint APos, TMouseButton AButton = TMouseButton::mbLeft);
    void KeyEvent(TNativeEvent::TKind AKind, Word AKey, UnicodeString AText);
    void TouchEvent(TNativeEvent::TKind AKind, Integer AId, TPoint APos);
    [[nodiscard]] Cardinal Keys() const;

    std::map<TNativeWindow, TNative> FWindows;
    std::vector<TNativeWindow> FStack;
    Integer FRestacks = 0;
    TNativeWindow FNextWindow = 1;
    TNativeCursor FNextCursor = 1;
    std::vector<TMonitor> FMonitors;
    bool FReservesEdges = true;
    std::map<std::string, Integer> FDesktopSettings;
    bool FCompositor = false;
    bool FWindowManager = true;
    // Other programs' windows, topmost first.
    std::vector<TForeignWindow> FForeignWindows;
    // The window manager's move or size: the window, its edge, where it started.
    struct TMoveResize
    {
        TNativeWindow Window = 0;
        Integer Edge = 0;
        TPoint Start;
        TRect Bounds;
    } FMoveResize;
    std::map<TNativeCursor, TCursorImage> FCursorImages;
    std::deque<TNativeEvent> FEvents;
    TPoint FPointer;
    TNativeWindow FPointerWindow = 0;
    TNativeWindow FGrab = 0;
    TNativeWindow FFocus = 0;
    bool FButtons[5] = {};
    // The fingers on the screen and the windows they began on.
    std::map<Integer, TNativeWindow> FTouches;
    bool FKeys[256] = {};
    // Hot keys as key and MOD_ flags: the program's and another program's.
    std::set<std::pair<Word, Cardinal>> FHotKeys;
    std::set<std::pair<Word, Cardinal>> FOtherHotKeys;
    // The clipboard, and whether it is the program's.
    std::shared_ptr<IDisplayData> FClipboard;
    bool FProgramClipboard = false;
    // Another program's drag: its data, where it is and what it allows; the program's answers.
    std::shared_ptr<IDisplayData> FIncomingDrag;
    HWND FIncomingWnd = nullptr;
    TPoint FIncomingPos;
    Cardinal FIncomingEffects = 0;
    std::vector<Cardinal> FDragAnswers;
    // Another program's window that takes drops, and the program's drag over it.
    TRect FPeerArea;
    Cardinal FPeerAnswer = 0;
    std::shared_ptr<IDisplayData> FPeerData;
    Cardinal FPeerEffects = 0;
    TDropSeen FPeerSeen;
};
