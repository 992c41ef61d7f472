/*
 * Measures, places and paints the popup that shows a hint, and keeps the class the application is
 * to create for it. CalcHintRect gives the size for a text, ActivateHint moves the window there
 * and shows it, and Paint draws the caption that ActivateHint has set. Measuring and painting must
 * use the same font, margins and wrapping, or the text would not fit its window.
 */
#include "UI.HintWindow.h"

#include "UI.Screen.h"
#include "UI.Windows.h"

#include "Graphics.DrawText.h"

RTL_REGISTER_CLASS(THintWindow);

namespace {

// Created at first use, so it is ready whenever another file's start-up code asks for it.
TClassOf<THintWindow>& HintClass()
{
    static TClassOf<THintWindow> Class = ClassOf<THintWindow>();
    return Class;
}

// The text's distance from the window's edges, left and top, and what the text leaves beside it.
constexpr Integer TextLeft = 3;
constexpr Integer TextTop = 2;
constexpr Integer ExtraWidth = 6;
constexpr Integer ExtraHeight = 2;

} // namespace

TClassOf<THintWindow> HintWindowClass()
{
    return HintClass();
}

void SetHintWindowClass(TClassOf<THintWindow> Value)
{
    // A null class brings back the default, so HintWindowClass never answers null.
    HintClass() = Value ? Value : ClassOf<THintWindow>();
}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetColor(clInfoBk);
    SetParentFont(false);
    Canvas()->GetFont()->Assign(Screen()->HintFont());
    Font()->Assign(Screen()->HintFont());
}

void THintWindow::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // Replaces the inherited style instead of adding to it, since a popup must not keep the style
    // of a child control.
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.WndParent = nullptr;
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const UnicodeString& AHint, void*)
{
    // DT_CALCRECT draws nothing and writes the size needed into Result. MaxWidth limits the text
    // without its margins: a text of 190 by 32 gives 196 by 34.
    TRect Result(0, 0, MaxWidth, 0);
    Canvas()->GetFont()->Assign(Font());
    DrawTextW(Canvas()->GetHandle(), AHint.c_str(), -1, &Result,
              DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    Result.Right += ExtraWidth;
    Result.Bottom += ExtraHeight;
    return Result;
}

void THintWindow::ActivateHint(TRect Rect, const UnicodeString& AHint)
{
    SetCaption(AHint);
    Rect.Bottom += 4;
    const TRect Desktop = Screen()->DesktopRect();
    const Integer W = Rect.Width();
    const Integer H = Rect.Height();
    if (Rect.Top + H > Desktop.Bottom) Rect.Top = Desktop.Bottom - H;
    if (Rect.Left + W > Desktop.Right) Rect.Left = Desktop.Right - W;
    // Left and top are corrected last, so a hint larger than the desktop still shows its
    // beginning. On a desktop 1920 wide, a hint 200 wide at 1850 moves to 1720.
    if (Rect.Left < Desktop.Left) Rect.Left = Desktop.Left;
    if (Rect.Top < Desktop.Top) Rect.Top = Desktop.Top;
    SetBounds(Rect.Left, Rect.Top, W, H);
    SetWindowPos(Handle(), HWND_TOPMOST, Rect.Left, Rect.Top, W, H, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // Needed when the window is already shown at the same place and size with another text.
    Invalidate();
}

void THintWindow::ActivateHintData(const TRect& Rect, const UnicodeString& AHint, void*)
{
    // Goes through the virtual ActivateHint, so a class that overrides just that one is served by
    // both calls.
    ActivateHint(Rect, AHint);
}

void THintWindow::ReleaseHandle()
{
    DestroyHandle();
}

bool THintWindow::IsHintMsg(const MSG& Msg) const
{
    const UINT M = Msg.message;
    // WM_MOUSEMOVE itself is left out, so moving the pointer does not count as input that ends the
    // hint.
    return (M >= WM_KEYFIRST && M <= WM_KEYLAST) || M == CM_ACTIVATE || M == CM_DEACTIVATE ||
           M == WM_COMMAND || (M > WM_MOUSEMOVE && M <= WM_MOUSELAST);
}

void THintWindow::Paint()
{
    TCanvas* C = Canvas();
    TRect R = ClientRect();
    C->GetBrush()->SetColor(clWindowFrame);
    C->FrameRect(R);
    C->GetFont()->Assign(Font());
    R.Left += TextLeft;
    R.Top += TextTop;
    // The frame needs a solid brush; the text then goes over the background without a box of its
    // own.
    C->GetBrush()->SetStyle(TBrushStyle::bsClear);
    DrawTextW(C->GetHandle(), Caption().c_str(), -1, &R, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

void THintWindow::CMTextChanged(TMessage& Message)
{
    inherited::CMTextChanged(Message);
    // The window keeps the size it was given; showing the new text is enough.
    Invalidate();
}
