/*
 * Scrolls a list of text lines by moving a single number, FOffset, the position of the first line.
 * The timer and the mouse change that number and repaint at once, and Paint derives each line's
 * place from it. Paint also starts the timer on its first run, while FDragging makes the timer
 * stand back as long as the mouse is in charge.
 */
#include "OVIXAboutBanner.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.h"
#include "ZOL.Timers.h"
#include "ZOL.Utils.DPIAware.h"

#include "Graphics.Canvas.h"
#include "UI.Input.h"

RTL_REGISTER_CLASS(TOVIXAboutBanner);

TOVIXAboutBanner::TOVIXAboutBanner(TComponent* AOwner)
    : TZOLContainer(AOwner), FLines(TZOLStringList::Create()), FTimer(TZOLTimer::Create(this)),
      FBoldFont(TFont::Create())
{
    // The timer stays off until the first Paint, which sets the starting offset from the client
    // height.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(Interval);
    FTimer->SetOnTimer(TNotifyEvent(this, &TOVIXAboutBanner::TimerTick));
    SetBorders({});
    // The control must be able to take the keyboard focus, or Space would not reach KeyChar.
    SetTabStop(true);
    SetParentFont(true);
}

TOVIXAboutBanner::~TOVIXAboutBanner()
{
    // The font and the list are deleted by hand; the timer was created with this control as its
    // owner and goes with it.
    delete FBoldFont;
    delete FLines;
}

TZOLStyleBackground* TOVIXAboutBanner::CreateStyle()
{
    return TZOLStyleContent::Create(this);
}

Integer TOVIXAboutBanner::ScaledLineHeight()
{
    return zoScaleByDpi(LineHeight, CurrentPPI());
}

void TOVIXAboutBanner::UpdateBoldFont()
{
    // Assign copies the style too, so bold has to be set after it.
    FBoldFont->Assign(Font());
    FBoldFont->SetStyle({TFontStyle::fsBold});
}

void TOVIXAboutBanner::ResourceChanged()
{
    inherited::ResourceChanged();
    // The bold font is a copy and does not follow Font by itself; without this the headings would
    // keep the old face and size.
    UpdateBoldFont();
}

// ---- The clock ----

void TOVIXAboutBanner::TimerTick(TObject*)
{
    if (FDragging) return;
    const Integer Height = ScaledLineHeight();
    // With 100 lines of 16 pixels Total is 1600. In a view of 300, the upward scroll runs to
    // -1601, and the next tick sets 300 and steps to 299. With Shift it runs to 301, then restarts
    // at -1600 and steps to -1599.
    const Integer Total = FLines->Count() * Height;
    if (GetKeyState(VK_LSHIFT) < 0 || GetKeyState(VK_RSHIFT) < 0) {
        if (FOffset > ClientHeight()) FOffset = -Total;
        ++FOffset;
    } else {
        if (FOffset < -Total) FOffset = ClientHeight();
        --FOffset;
    }
    Invalidate();
    Update();
}

// ---- Painting ----

void TOVIXAboutBanner::Paint()
{
    // Tag records that the clock was started. Testing Enabled instead would not do: after Space
    // stopped the scroll, the next repaint would start it again and throw the lines back to the
    // bottom.
    if (FTimer->Tag() == 0) {
        FOffset = ClientHeight();
        FTimer->SetEnabled(true);
        FTimer->SetTag(1);
    }
    TCanvas* C = Canvas();
    const TRect R = ClientRect();
    const TColor Background = Style()->ColorContent1()->GetAsColor();
    C->GetBrush()->SetStyle(TBrushStyle::bsSolid);
    C->GetBrush()->SetColor(Background);
    C->FillRect(R);

    const Integer Dpi = CurrentPPI();
    const Integer Height = ScaledLineHeight();
    const Integer Bullet = zoScaleByDpi(BulletSize, Dpi);
    TFont Normal;
    Normal.Assign(Font());
    Normal.SetColor(Style()->ColorText()->GetAsColor());
    FBoldFont->SetColor(Normal.GetColor());
    // Top advances in the loop header, so lines skipped by continue still take up their height.
    for (Integer I = 0, Top = FOffset; I < FLines->Count(); ++I, Top += Height) {
        // Only lines touching the view are drawn. At height 16 and R.Top 0, a line at -16 is
        // skipped and one at -15 still shows its last pixel row.
        if (Top + Height <= R.Top || Top >= R.Bottom) continue;
        UnicodeString Line = FLines->GetString(I);
        TRect Text = Rect(R.Left, Top, R.Right, Top + Height);
        const bool Entry = !Line.empty() && Line[0] == u'+';
        if (Entry) {
            Line.erase(0, 1);
            C->GetBrush()->SetStyle(TBrushStyle::bsSolid);
            C->GetBrush()->SetColor(Style()->ColorTextDisabled()->GetAsColor());
            // The bullet is centred in a square cell one line high: height 16 and bullet 4 give an
            // inset of 6, and the text starts at 16.
            C->FillRect(Bounds(Text.Left + (Height - Bullet) / 2, Top + (Height - Bullet) / 2, Bullet, Bullet));
            Text.Left += Height;
        }
        // The fills for the view and for bullets leave a solid brush, which must be cleared for
        // each line so the text is drawn without a box behind it.
        C->GetBrush()->SetStyle(TBrushStyle::bsClear);
        zoAssignFontToCanvas(C, Entry ? &Normal : FBoldFont);
        zoTextDraw(C, Line, Text, TAlignment::taLeftJustify, TVerticalAlignment::taAlignTop, false, false, false);
    }

    // The lines fade in at the bottom and out at the top.
    const Integer Fade = zoScaleByDpi(FadeHeight, Dpi);
    // Both ends use the view's own background colour and differ only in alpha, so the fade leaves
    // no visible edge. It is painted after the text because it has to cover it.
    const TAlphaColor Opaque = zoColorToAlphaColor(Background, 255);
    const TAlphaColor Clear = zoColorToAlphaColor(Background, 0);
    TZOL2DRender* Render = Default2DRender();
    Render->BeginPaint(C);
    Render->FillRectangleByGradient(Rect(R.Left, R.Top, R.Right, R.Top + Fade), Opaque, Clear, true);
    Render->FillRectangleByGradient(Rect(R.Left, R.Bottom - Fade, R.Right, R.Bottom), Clear, Opaque, true);
    Render->EndPaint();
}

// ---- Input ----

void TOVIXAboutBanner::KeyChar(Char& Key)
{
    inherited::KeyChar(Key);
    // Only the timer is switched; FOffset stays, so the scroll resumes where it stopped.
    if (Key == u' ') FTimer->SetEnabled(!FTimer->Enabled());
}

void TOVIXAboutBanner::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    // Pressing another button during a left drag sets this to false and so ends the drag.
    FDragging = Button == TMouseButton::mbLeft;
    if (!FDragging) return;
    FDragStartOffset = FOffset;
    FDragStartY = Y;
}

void TOVIXAboutBanner::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    if (!FDragging) return;
    // The offset is computed from the start of the drag, so rounding or missed moves do not add
    // up: pressed at Y 200 with offset 120, a move to 170 gives 90. There is no limit here; the
    // wrap in TimerTick brings the lines back.
    FOffset = FDragStartOffset + (Y - FDragStartY);
    Invalidate();
    Update();
}

void TOVIXAboutBanner::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseUp(Button, Shift, X, Y);
    FDragging = false;
}

void TOVIXAboutBanner::CMCancelMode(TMessage& Message)
{
    inherited::CMCancelMode(Message);
    // A cancelled drag may get no MouseUp; if the flag stayed set, TimerTick would return early on
    // each tick and the scroll would stand still.
    FDragging = false;
}
