#pragma once

// The one narrow interface between the window layer and a display.
//
// The window layer owns the window tree, the queue, dispatch, capture, focus and hit testing; a backend
// only realises the native windows of top-level forms and popups and reports what the display did.
// Every call is made on the GUI thread. A backend never calls back into the window layer: Pump hands
// the native events gathered since the last pump to the caller, which turns them into messages.
//
// Coordinates are screen pixels. Pixel buffers are 32-bit premultiplied BGRA, top row first.
//
// The backend in use is chosen once, at the first call of WindowBackend(): the environment variable
// OVIX_WINDOW_BACKEND forces "x11" or "null"; otherwise X11 when the display opens, else null.

#include "UI.DataExchange.h"
#include "UI.Messages.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A native window of a backend; 0 is none.
using TNativeWindow = NativeUInt;
// A cursor of a backend; 0 is the display's default.
using TNativeCursor = NativeUInt;

enum class TNativeKind : uint8_t
{
    // A managed window with the window manager's frame.
    nkNormal,
    // A managed window without decorations (skin forms move and size themselves).
    nkBorderless,
    // A menu, hint or drop-down: unmanaged, never takes the display's input focus.
    nkPopup,
    // A docking preview or drag image: like a popup, translucent, and clicks go through it.
    nkDragImage
};

struct TNativeWindowParams
{
    // The window the native window belongs to; events about it name this handle.
    HWND Wnd = nullptr;
    TNativeKind Kind = TNativeKind::nkNormal;
    TRect Bounds;
    UnicodeString Title;
    // The window's class name, published to the desktop (X11: WM_CLASS) so that other programs find it.
    UnicodeString ClassName;
    // The native window of the owner form, 0 when none (dialogs stay above their owner).
    TNativeWindow Owner = 0;
    // Per-pixel alpha: the buffer's alpha shows (a translucent visual, or a shape cut from the alpha).
    bool Layered = false;
    bool Topmost = false;
    // A button of its own on the task bar.
    bool InTaskbar = true;
    bool DropShadow = false;
    // What the user may do to a window with the window manager's frame.
    bool Sizeable = true;
    bool Minimizable = true;
    bool Maximizable = true;
};

enum class TNativeState : uint8_t
{
    nsNormal,
    nsMinimized,
    nsMaximized
};

struct TPixelBuffer
{
    const uint32_t* Bits = nullptr;
    Integer Width = 0;
    Integer Height = 0;
    // Pixels from one row to the next.
    Integer Stride = 0;

    [[nodiscard]] uint32_t Pixel(Integer X, Integer Y) const { return Bits[size_t(Y) * Stride + X]; }
};

struct TMonitor
{
    TRect Bounds;
    TRect WorkArea;
    bool Primary = false;
    Integer Dpi = 96;
};

enum class TSystemCursor : uint8_t
{
    scArrow,
    scIBeam,
    scWait,
    scAppStarting,
    scCross,
    scHand,
    scNo,
    scSizeAll,
    scSizeNESW,
    scSizeNS,
    scSizeNWSE,
    scSizeWE,
    scUpArrow,
    scHelp
};

// Mouse buttons of native events.
enum class TMouseButton : uint8_t
{
    mbLeft,
    mbRight,
    mbMiddle,
    mbX1,
    mbX2
};

struct TNativeEvent
{
    enum class TKind : uint8_t
    {
        // Area (window coordinates) of the native window lost its content and must be presented again.
        neExpose,
        // The window manager moved or sized the window to Area (screen).
        neConfigure,
        // The window manager changed the window's state (State).
        neStateChange,
        // The user asked to close the window.
        neClose,
        // Another program destroyed the native window; the backend has forgotten it.
        neDestroyed,
        // The display's input focus went to Wnd, or away from the program (Wnd nullptr).
        neFocus,
        // Pointer events at Pos (screen) over Wnd's native window, or grabbed by it.
        neMouseMove,
        neButtonDown,
        neButtonUp,
        // WheelDelta in multiples of 120, positive away from the user (vertical) or to the right.
        neWheel,
        // The pointer left Wnd's native window.
        nePointerLeave,
        // Keys of VirtualKey; Text is what the key press types (UTF-16, may be empty).
        neKeyDown,
        neKeyUp,
        // Text typed without a key of its own (an input method's commit).
        neText,
        // Monitors, work areas or the DPI changed.
        neDisplayChange,
        // A hot key grabbed with GrabHotKey went down (Repeat for its auto-repeat): VirtualKey with the
        // MOD_ flags Modifiers.
        neHotKey,
        // Another program's drag is at Pos (screen) over Wnd's native window, with Keys and the
        // DROPEFFECT_ flags Effects it allows; it left the window; it is dropped at Pos.
        neDragOver,
        neDragLeave,
        neDrop,
        // A compositing manager started or stopped (HasCompositor tells which).
        neCompositorChange,
        // A notification-area host appeared.
        neTrayHostChange,
        // A finger TouchId touched, moved on or left the screen at Pos (screen) over Wnd's native window
        // (a touch stays with the window it began on).
        neTouchBegin,
        neTouchUpdate,
        neTouchEnd
    };

    TNativeEvent() = default;
    explicit TNativeEvent(TKind AKind) : Kind(AKind) {}

    TKind Kind = TKind::neMouseMove;
    HWND Wnd = nullptr;
    TRect Area;
    TNativeState State = TNativeState::nsNormal;
    TPoint Pos;
    TMouseButton Button = TMouseButton::mbLeft;
    Integer WheelDelta = 0;
    bool Horizontal = false;
    // MK_ flags of the buttons, Shift and Ctrl after the event; Alt apart.
    Cardinal Keys = 0;
    bool Alt = false;
    Word VirtualKey = 0;
    Word ScanCode = 0;
    bool Extended = false;
    bool Repeat = false;
    UnicodeString Text;
    // Milliseconds of the timer clock.
    Cardinal Time = 0;
    Cardinal Effects = 0;
    Cardinal Modifiers = 0;
    Integer TouchId = 0;
};

// A top-level window of another program.
struct TForeignWindow
{
    TNativeWindow Window = 0;
    // X11: WM_CLASS's class part.
    UnicodeString ClassName;
    UnicodeString Title;
    // 0 when the window does not tell.
    Cardinal ProcessId = 0;
};

// What lies under a drag of the program's.
enum class TDragPlace : uint8_t
{
    // Nothing that takes drops: the desktop, or a window of a program that does not.
    dpNone,
    // A window of the program's own: the drag stays in the program.
    dpOwnWindow,
    dpOtherProgram
};

class IWindowBackend
{
public:
    virtual ~IWindowBackend() = default;
    IWindowBackend() = default;
    IWindowBackend(const IWindowBackend&) = delete;
    IWindowBackend& operator=(const IWindowBackend&) = delete;

    [[nodiscard]] virtual const char* Name() const = 0;

    // Native windows; created hidden.
    [[nodiscard]] virtual TNativeWindow CreateNativeWindow(const TNativeWindowParams& AParams) = 0;
    virtual void DestroyNativeWindow(TNativeWindow AWindow) = 0;
    // With AActivate a managed window also takes the display's input focus.
    virtual void ShowNativeWindow(TNativeWindow AWindow, bool AShow, bool AActivate) = 0;
    virtual void SetNativeBounds(TNativeWindow AWindow, const TRect& ABounds) = 0;
    // Puts AWindow directly below AAbove, or on top of its layer for 0.
    virtual void RestackNativeWindow(TNativeWindow AWindow, TNativeWindow AAbove) = 0;
    virtual void SetNativeTopmost(TNativeWindow AWindow, bool ATopmost) = 0;
    virtual void SetNativeTaskbar(TNativeWindow AWindow, bool AInTaskbar) = 0;
    // The visible and clickable part as rectangles in window coordinates; nullptr for all of it.
    virtual void SetNativeShape(TNativeWindow AWindow, const std::vector<TRect>* AShape) = 0;
    // Clicks go through the window to what lies below.
    virtual void SetNativeInputTransparent(TNativeWindow AWindow, bool ATransparent) = 0;
    // Constant opacity 0..255 over the per-pixel alpha.
    virtual void SetNativeOpacity(TNativeWindow AWindow, Byte AOpacity) = 0;
    virtual void SetNativeTitle(TNativeWindow AWindow, const UnicodeString& ATitle) = 0;
    // The window's icon in the sizes of AImages (copied); none for an empty list.
    virtual void SetNativeIcon(TNativeWindow AWindow, const std::vector<TPixelBuffer>& AImages) = 0;
    // A text property of the window for the desktop (UTF-8); an empty AValue removes it.
    virtual void SetNativeProperty(TNativeWindow AWindow, const std::string& AName,
                                   const std::string& AValue) = 0;
    virtual void SetNativeState(TNativeWindow AWindow, TNativeState AState) = 0;
    // Gives a managed window the display's input focus.
    virtual void ActivateNativeWindow(TNativeWindow AWindow) = 0;
    // Copies the rectangles ADirty (window coordinates) of the window's buffer to the display.
    virtual void Present(TNativeWindow AWindow, const TPixelBuffer& ABuffer,
                         const std::vector<TRect>& ADirty) = 0;

    // Pointer and cursors
    //
    // The window manager moves (AEdge 0) or sizes (AEdge a WMSZ_ edge, UI.SizeMove.h) the managed window
    // with the left button, pressed at APos, until the button goes up; its places come as neConfigure.
    // False when no window manager does (the program then moves the window itself).
    virtual bool BeginMoveResize(TNativeWindow AWindow, TPoint APos, Integer AEdge) = 0;
    // Whether the window manager's move or size has ended.
    [[nodiscard]] virtual bool MoveResizeEnded() = 0;
    // Every pointer event goes to AWindow until UngrabPointer; false when the display refused.
    virtual bool GrabPointer(TNativeWindow AWindow) = 0;
    virtual void UngrabPointer() = 0;
    [[nodiscard]] virtual TPoint CursorPos() = 0;
    virtual void SetCursorPos(TPoint APos) = 0;
    [[nodiscard]] virtual TNativeCursor LoadSystemCursor(TSystemCursor ACursor) = 0;
    [[nodiscard]] virtual TNativeCursor CreateImageCursor(const TPixelBuffer& AImage, TPoint AHotSpot) = 0;
    virtual void DestroyCursor(TNativeCursor ACursor) = 0;
    virtual void SetNativeCursor(TNativeWindow AWindow, TNativeCursor ACursor) = 0;
    // The size of the cursor images, in pixels.
    [[nodiscard]] virtual Integer CursorSize() = 0;

    // Screen
    //
    // The monitors, primary first.
    [[nodiscard]] virtual std::vector<TMonitor> Monitors() = 0;
    // Reads ARect of the screen into ABits (ARect.Width() pixels a row, opaque); false on failure.
    virtual bool CaptureScreen(const TRect& ARect, uint32_t* ABits) = 0;
    // Whether a compositing manager runs, so that layered windows show their per-pixel alpha; without
    // one a layered window is cut to the shape of its opaque pixels.
    [[nodiscard]] virtual bool HasCompositor() = 0;
    // The top-level windows of other programs that the window manager lists, topmost first; none
    // without a window manager.
    [[nodiscard]] virtual std::vector<TForeignWindow> ForeignWindows() = 0;
    // Rings the display's bell.
    virtual void Bell() = 0;
    // An integer setting of the desktop's settings manager by its XSETTINGS name ("Gtk/EnableAnimations"),
    // as it stands now; none when no manager runs or it has no such setting.
    [[nodiscard]] virtual std::optional<Integer> DesktopSetting(const std::string& AName) = 0;
    // Whether the window manager keeps windows out of bands that a window reserves at a screen edge.
    [[nodiscard]] virtual bool CanReserveEdges() = 0;
    // The window reserves ABand (screen coordinates) at the screen's edge AEdge (ABE_ of UI.AppBars.h) as
    // a dock; an empty ABand gives it back.
    virtual void SetNativeReservedEdge(TNativeWindow AWindow, Cardinal AEdge, const TRect& ABand) = 0;
    // Takes the key AVirtualKey with the MOD_ flags AModifiers (UI.HotKeys.h) from every program, in any
    // state of Num Lock and Caps Lock: its presses come as neHotKey. False when another program holds it
    // or the keyboard has no such key.
    virtual bool GrabHotKey(Word AVirtualKey, Cardinal AModifiers) = 0;
    virtual void UngrabHotKey(Word AVirtualKey, Cardinal AModifiers) = 0;

    // Clipboard and drag and drop with other programs (UI.DataExchange.h)
    //
    // The program takes the clipboard with AData, which is served until another program takes the
    // clipboard; nullptr gives it up.
    virtual void SetClipboard(std::shared_ptr<IDisplayData> AData) = 0;
    // The clipboard's data: the program's own while it holds the clipboard, else another program's (each
    // Get waits for that program at most 2 s), nullptr when nobody holds it.
    [[nodiscard]] virtual std::shared_ptr<IDisplayData> Clipboard() = 0;
    // Another program's drag over the program's windows comes as neDragOver, neDragLeave and neDrop
    // events. The program answers each neDragOver and the neDrop with the DROPEFFECT_ flag it takes (0 for
    // none), and may read the dragged data until it answered the drop.
    virtual void AnswerDrag(Cardinal AEffect) = 0;
    [[nodiscard]] virtual std::shared_ptr<IDisplayData> DragData() = 0;
    // A drag of the program's (its pointer grabbed) is at APos with the keys AKeys (MK_ flags): what lies
    // there. Another program's window there that takes drops is told of the drag with the DROPEFFECT_
    // flags AEffects and AData; AEffect is its last answer (0 until it answers).
    [[nodiscard]] virtual TDragPlace DragTo(TPoint APos, Cardinal AKeys, Cardinal AEffects,
                                            const std::shared_ptr<IDisplayData>& AData,
                                            Cardinal& AEffect) = 0;
    // The program's drag ends. With ADrop over another program's window that accepted the drag, the data
    // is dropped there and the answer is the effect that program performed (0 when it does not tell
    // within 2 s of its last request); otherwise that window is left and the answer is 0.
    virtual Cardinal EndDrag(bool ADrop) = 0;

    // The loop
    //
    // The descriptor that becomes readable when native events arrive; -1 when there is none.
    [[nodiscard]] virtual int ConnectionFd() = 0;
    // Sends what is buffered for the display.
    virtual void Flush() = 0;
    // Appends the native events that arrived, without waiting.
    virtual void Pump(std::vector<TNativeEvent>& AEvents) = 0;
};

// The backend in use (chosen at the first call, see above).
[[nodiscard]] IWindowBackend& WindowBackend();
// The backend in use, nullptr while none was chosen.
[[nodiscard]] IWindowBackend* CurrentWindowBackend();
// Counts the backends installed, so that what was made with an earlier one is known as stale.
[[nodiscard]] UInt64 WindowBackendGeneration();
// Replaces the backend; only while no native window exists (tests install a fresh null backend).
void SetWindowBackend(std::unique_ptr<IWindowBackend> ABackend);
