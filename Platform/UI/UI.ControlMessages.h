#pragma once

// The messages of the control layer: the control notifications (CM_), the key messages that the
// window procedure reflects to a control before it handles them itself (CN_), and the answers of the
// dialog-code query.
//
// Parameters, where a message has any:
//   CM_CANCELMODE            lParam: the control that asks (may be nullptr)
//   CM_DIALOGKEY, CM_CHILDKEY, CM_WANTSPECIALKEY
//                            wParam: the virtual key, lParam: the key data of WM_KEYDOWN; CM_CHILDKEY
//                            carries the control that got the key in lParam
//   CM_DIALOGCHAR            wParam: the character, lParam: the key data
//   CM_FOCUSCHANGED          lParam: the control that has the focus now
//   CM_PARENTFONTCHANGED, CM_PARENTCOLORCHANGED
//                            wParam 0: take the parent's; else lParam is the TFont* or the TColor
//   CM_HITTEST               lParam: the point (client coordinates) as a mouse message packs it;
//                            answer non-zero for a hit
//   CM_VISIBLECHANGED, CM_ENABLEDCHANGED
//                            wParam: the new value
//   CM_MOUSEENTER, CM_MOUSELEAVE
//                            lParam: the control the pointer came to or left
//   CM_CONTROLLISTCHANGE     wParam: the child (TControl*), lParam: 1 before it is inserted, 0 after it
//                            was removed
//   CM_CONTROLCHANGE         wParam: the child, lParam: 1 after it was inserted, 0 before it is removed
//   CM_HINTSHOW              lParam: the THintInfo to fill in; a non-zero answer shows no hint
//   CM_DRAG                  wParam: the TDragMessage, lParam: the TDragRec; the answer of
//                            dmDragEnter, dmDragLeave and dmDragMove is whether a drop is accepted
//   CM_ACTIVATE, CM_DEACTIVATE
//                            the form gets or loses the focus among the program's forms
//   CM_RELEASE               posted by a form to itself: it frees itself when the message comes
//   CM_INVALIDATE            wParam 0: the control itself, 1: a child told its parent
//   CM_MOUSEWHEEL            wParam: the MK_ key flags in the low word, the wheel delta in the high
//                            word; lParam: the screen point
// CN_ messages carry the parameters of the WM_ message they reflect; a non-zero answer ends the
// message there.

#include "UI.Messages.h"

#include "Graphics.Colors.h"

#include "RTL.Objects.h"

class TControl;

inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_ACTIVATE = CM_BASE + 0;
inline constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
inline constexpr UINT CM_CANCELMODE = CM_BASE + 4;
inline constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
inline constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
inline constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr UINT CM_HITTEST = CM_BASE + 10;
inline constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
inline constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
inline constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
inline constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
inline constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
inline constexpr UINT CM_ENTER = CM_BASE + 26;
inline constexpr UINT CM_EXIT = CM_BASE + 27;
inline constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
inline constexpr UINT CM_RELEASE = CM_BASE + 33;
inline constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
inline constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
inline constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
inline constexpr UINT CM_CHILDKEY = CM_BASE + 46;
inline constexpr UINT CM_DRAG = CM_BASE + 47;
inline constexpr UINT CM_HINTSHOW = CM_BASE + 48;
inline constexpr UINT CM_RECREATEWND = CM_BASE + 51;
inline constexpr UINT CM_INVALIDATE = CM_BASE + 52;
// Sent when the system's fonts change, by whoever watches them; the controls here do nothing with it.
inline constexpr UINT CM_SYSFONTCHANGED = CM_BASE + 53;
inline constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
// Sent by a control to itself when its value changes, for descendants that report changes by message.
inline constexpr UINT CM_CHANGED = CM_BASE + 55;
inline constexpr UINT CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
inline constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;
// Sent to forms when their actions are to update themselves.
inline constexpr UINT CM_UPDATEACTIONS = CM_BASE + 69;

inline constexpr UINT CN_BASE = 0xBC00;
inline constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
inline constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
inline constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
inline constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
inline constexpr UINT CN_SYSKEYUP = CN_BASE + WM_SYSKEYUP;
inline constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;

// WM_GETDLGCODE answers: the keys a control takes itself rather than leaving to dialog navigation.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// What CM_HINTSHOW asks a control to fill in before its hint is shown.
struct THintInfo
{
    TControl* HintControl = nullptr;
    // The class of the window that shows the hint; the control may replace it.
    TClass HintWindowClass = nullptr;
    // Screen coordinates.
    TPoint HintPos;
    Integer HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    // The area (the control's client coordinates) the pointer may move in without the hint changing.
    TRect CursorRect;
    // The pointer, in the control's client coordinates.
    TPoint CursorPos;
    Integer ReshowTimeout = 0;
    Integer HideTimeout = 0;
    UnicodeString HintStr;
    void* HintData = nullptr;
};
