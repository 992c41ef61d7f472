#pragma once

// What skin objects implement to take part in a skin window's input: layout items and skin controls
// answer these interfaces, and the window routes its mouse, wheel, keys, focus, hints, context menus,
// drops and gestures to the item concerned. Points are in the item's own coordinates unless said so.

#include "VOZ.Layout.h"

#include "ZOL.UI.DropTarget.h"

#include "UI.Controls.h"
#include "UI.Gestures.h"

struct TVOZHintData;
class TControl;

// Invalidation of a child control's rectangle (in the control's coordinates) on its window.
struct IVOZRenderer : public IInterface
{
    RTL_INTERFACE(IVOZRenderer, IInterface, "{8C41F2D6-3B7A-4E95-A0D8-5F62C1B94E07}")
    virtual void InvalidateControlRect(TControl* AControl, const TRect& R, Byte AFlags) = 0;
};

// Mouse buttons as bits: 1 shl the button.
using TVOZMouseButtons = Byte;
[[nodiscard]] constexpr TVOZMouseButtons voMouseButton(TMouseButton AButton)
{
    return TVOZMouseButtons(1u << unsigned(AButton));
}

// Press kinds.
inline constexpr Integer voPressUse = 0;
inline constexpr Integer voPressDragsItself = 2;
inline constexpr Integer voPressMovesWindow = 3;

struct IVOZHandlerMouse : public IInterface
{
    RTL_INTERFACE(IVOZHandlerMouse, IInterface, "{2096F3E0-A3D3-4E1F-93C1-9C558F9CE913}")
    [[nodiscard]] virtual TPoint ClientToScreen(const TPoint& APoint) = 0;
    [[nodiscard]] virtual TPoint ScreenToClient(const TPoint& APoint) = 0;
    // The buttons the item takes (the right one always reaches it).
    [[nodiscard]] virtual TVOZMouseButtons GetMouseButtons() = 0;
    // voPress... at APoint.
    [[nodiscard]] virtual Integer GetMouseHitMode(const TPoint& APoint) = 0;
    virtual void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) = 0;
    virtual void MouseMove(TShiftState AShift, const TPoint& APoint) = 0;
    virtual void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) = 0;
};

struct IVOZHandlerMouseHover : public IInterface
{
    RTL_INTERFACE(IVOZHandlerMouseHover, IInterface, "{717D622D-3CC4-474E-BA82-0686819F8ACF}")
    virtual void MouseHover(bool AEntered) = 0;
};

struct IVOZHandlerMouseWheel : public IInterface
{
    RTL_INTERFACE(IVOZHandlerMouseWheel, IInterface, "{3E049839-AA4A-40E4-B9A1-8913466B4EE7}")
    // One step of 120.
    virtual void MouseWheel(TShiftState AShift, bool AUp) = 0;
};

// Window scroll messages (WM_VSCROLL, WM_HSCROLL) of the form, for the item under a drag or the active one.
struct IVOZHandlerScrollMessage : public IInterface
{
    RTL_INTERFACE(IVOZHandlerScrollMessage, IInterface, "{9D4E2A17-63B8-4C05-A1F9-5E7C82D03B64}")
    // True when the item took the message; its result is then 0.
    virtual bool ScrollMessage(UINT AMsg, WPARAM AWParam) = 0;
};

struct IVOZHandlerKeyboard : public IInterface
{
    RTL_INTERFACE(IVOZHandlerKeyboard, IInterface, "{00ACAFE7-164A-45D0-8762-B23542027FB5}")
    virtual void KeyChar(Char AChar) = 0;
    virtual void KeyDown(Word& AKey, TShiftState AShift) = 0;
    // AHandled: the item takes the key itself, so it is no short-cut of the window.
    virtual void IsShortCut(Word AKey, TShiftState AShift, bool& AHandled) = 0;
    virtual void KeyUp(Word& AKey, TShiftState AShift) = 0;
};

struct IVOZHandlerFocus : public IInterface
{
    RTL_INTERFACE(IVOZHandlerFocus, IInterface, "{FE8B6C6B-34FD-4524-A41D-85C2EA45777E}")
    virtual void FocusChanged() = 0;
};

struct IVOZHandlerContextMenu : public IInterface
{
    RTL_INTERFACE(IVOZHandlerContextMenu, IInterface, "{699022C3-2B0A-4F03-9302-796DFE5B9EDE}")
    [[nodiscard]] virtual bool HasContextMenu(TMouseButton AButton) = 0;
    // AScreenPoint in screen coordinates.
    virtual void PopupContextMenu(TMouseButton AButton, const TPoint& AScreenPoint) = 0;
};

// The item loses the mouse capture (CM_CANCELMODE): a press or drag in progress ends.
struct IVOZHandlerCancelMode : public IInterface
{
    RTL_INTERFACE(IVOZHandlerCancelMode, IInterface, "{5C3E8A91-0B7D-4F26-9A48-E1D6C2B73F05}")
    virtual void CancelMode() = 0;
};

// The item does something of its own on a right click: no window menu opens over it.
struct IVOZHandlerSpecialActionOnRMC : public IInterface
{
    RTL_INTERFACE(IVOZHandlerSpecialActionOnRMC, IInterface, "{EABF5DF7-85D0-4A09-80D0-819171233A8D}")
};

struct IVOZHandlerHint : public IInterface
{
    RTL_INTERFACE(IVOZHandlerHint, IInterface, "{1BB219FA-5B5E-4758-A536-D7C0A4C73F13}")
    virtual void GetHint(TVOZHintData& AData, const TPoint& APoint) = 0;
};

// What the item shows goes to the clipboard (a text display's text).
struct IVOZHandlerCopyToClipboard : public IInterface
{
    RTL_INTERFACE(IVOZHandlerCopyToClipboard, IInterface, "{5B0E7C3A-9D21-4F6E-B8A4-2C7D13E9F064}")
    virtual void CopyToClipboard() = 0;
};

struct IVOZHandlerGestures : public IInterface
{
    RTL_INTERFACE(IVOZHandlerGestures, IInterface, "{FFC95BB7-1866-4646-B5D5-C57A44B89A01}")
    // AInfo.Location is in the window's render pixels.
    virtual void Gesture(const TGestureEventInfo& AInfo, bool& AHandled) = 0;
    // Empty gestures: the item takes none.
    virtual void GetGestureOptions(TInteractiveGestures& AGestures, TInteractiveGestureOptions& AOptions) = 0;
};

struct IVOZDropTarget : public IInterface
{
    RTL_INTERFACE(IVOZDropTarget, IInterface, "{F6E356EE-D1BA-492D-9960-2EBCCE151320}")
    [[nodiscard]] virtual TPoint ClientToScreen(const TPoint& APoint) = 0;
    [[nodiscard]] virtual TPoint ScreenToClient(const TPoint& APoint) = 0;
    virtual void DragDrop(TZOLDropTarget* AData, const TPoint& APoint) = 0;
    virtual void DragEnter(TZOLDropTarget* AData) = 0;
    virtual void DragLeave(TZOLDropTarget* AData) = 0;
    virtual void DragOver(TZOLDropTarget* AData, TShiftState AKeyState, const TPoint& APoint,
                          TZOLDropAction& AEffect, bool& AAccept) = 0;
};

struct IVOZDropTarget2 : public IVOZDropTarget
{
    RTL_INTERFACE(IVOZDropTarget2, IVOZDropTarget, "{F6E356EE-D1BA-492D-9960-2EBCCE151322}")
    [[nodiscard]] virtual bool CanDropNow() = 0;
};

// Marks a skin window (the short-cut check asks it of the focused control's form).
struct IVOZForm : public IInterface
{
    RTL_INTERFACE(IVOZForm, IInterface, "{033077C7-3323-4896-A308-3B5AEEB405DB}")
};
