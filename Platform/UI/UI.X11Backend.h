#pragma once

// The X11 backend on Xlib.
//
// Managed windows carry the EWMH type, state and transient-for hints of their kind, undecorated ones
// the Motif hints; popups and drag images are override-redirect. A layered window gets a depth-32 ARGB
// visual while a compositor runs, else its rows of alpha >= 128 become an XShape region. Input
// transparency is an empty input shape (XFixes). Buffers are presented with MIT-SHM when the display
// offers it and can attach the program's memory (not with OVIX_NO_SHM set), else with XPutImage. Monitors
// come from XRandR (primary first) with the work area of _NET_WORKAREA, the DPI from the Xft.dpi resource (96
// without). Text is read through XIM.

#include "UI.WindowBackend.h"

class TX11Backend final : public IWindowBackend
{
public:
    // Opens ADisplay ($DISPLAY for nullptr); nullptr when it does not open.
    [[nodiscard]] static std::unique_ptr<TX11Backend> Open(const char* ADisplay);
    ~TX11Backend() override;

    // The virtual key of a key symbol; 0 for symbols without one.
    [[nodiscard]] static Word VirtualKeyOf(unsigned long AKeysym);
    // The native window is the X window.
    [[nodiscard]] unsigned long XWindowOf(TNativeWindow AWindow) const { return AWindow; }

    // IWindowBackend
    [[nodiscard]] const char* Name() const override { return "x11"; }
    [[nodiscard]] bool HasCompositor() override;
    [[nodiscard]] std::vector<TForeignWindow> ForeignWindows() override;
    void Bell() override;
    [[nodiscard]] bool CanReserveEdges() override;
    [[nodiscard]] std::optional<Integer> DesktopSetting(const std::string& AName) override;
    void SetNativeReservedEdge(TNativeWindow AWindow, Cardinal AEdge, const TRect& ABand) override;
    bool GrabHotKey(Word AVirtualKey, Cardinal AModifiers) override;
    void UngrabHotKey(Word AVirtualKey, Cardinal AModifiers) override;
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
    // _NET_WM_ICON: each image as width, height and straight (not premultiplied) ARGB.
    void SetNativeIcon(TNativeWindow AWindow, const std::vector<TPixelBuffer>& AImages) override;
    // A UTF8_STRING property.
    void SetNativeProperty(TNativeWindow AWindow, const std::string& AName,
                           const std::string& AValue) override;
    void SetNativeState(TNativeWindow AWindow, TNativeState AState) override;
    void ActivateNativeWindow(TNativeWindow AWindow) override;
    void Present(TNativeWindow AWindow, const TPixelBuffer& ABuffer,
                 const std::vector<TRect>& ADirty) override;
    // _NET_WM_MOVERESIZE, while the window manager supports it.
    bool BeginMoveResize(TNativeWindow AWindow, TPoint APos, Integer AEdge) override;
    [[nodiscard]] bool MoveResizeEnded() override;
    bool GrabPointer(TNativeWindow AWindow) override;
    void UngrabPointer() override;
    [[nodiscard]] TPoint CursorPos() override;
    void SetCursorPos(TPoint APos) override;
    [[nodiscard]] TNativeCursor LoadSystemCursor(TSystemCursor ACursor) override;
    [[nodiscard]] TNativeCursor CreateImageCursor(const TPixelBuffer& AImage, TPoint AHotSpot) override;
    void DestroyCursor(TNativeCursor ACursor) override;
    void SetNativeCursor(TNativeWindow AWindow, TNativeCursor ACursor) override;
    [[nodiscard]] Integer CursorSize() override;
    [[nodiscard]] std::vector<TMonitor> Monitors() override;
    bool CaptureScreen(const TRect& ARect, uint32_t* ABits) override;
    void SetClipboard(std::shared_ptr<IDisplayData> AData) override;
    [[nodiscard]] std::shared_ptr<IDisplayData> Clipboard() override;
    void AnswerDrag(Cardinal AEffect) override;
    [[nodiscard]] std::shared_ptr<IDisplayData> DragData() override;
    [[nodiscard]] TDragPlace DragTo(TPoint APos, Cardinal AKeys, Cardinal AEffects,
                                    const std::shared_ptr<IDisplayData>& AData, Cardinal& AEffect) override;
    Cardinal EndDrag(bool ADrop) override;
    [[nodiscard]] int ConnectionFd() override;
    void Flush() override;
    void Pump(std::vector<TNativeEvent>& AEvents) override;

private:
    struct TImpl;
    explicit TX11Backend(std::unique_ptr<TImpl> AImpl);

    std::unique_ptr<TImpl> FImpl;
};
