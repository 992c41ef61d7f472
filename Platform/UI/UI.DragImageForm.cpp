#include "UI.DragImageForm.h"

#include "UI.Messages.h"

#include "Graphics.Drawing.h"

RTL_DEFINE_CLASS(TDragImageForm);

namespace {

// Blue-grey: red 0x29, green 0x29, blue 0x8F.
constexpr TColor DragImageColor = TColor(0x8F2929);

} // namespace

TDragImageForm::TDragImageForm(TComponent* AOwner) : TForm(AOwner)
{
    SetAlphaBlend(true);
    SetAlphaBlendValue(150);
    SetPosition(TPosition::poDesigned);
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetScaled(false);
    Brush()->SetColor(DragImageColor);
}

void TDragImageForm::CreateParams(TCreateParams& AParams)
{
    inherited::CreateParams(AParams);
    // WS_EX_TRANSPARENT: the desktop lets the mouse through the window too, not only the program.
    AParams.ExStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_TRANSPARENT;
    AParams.Style = WS_POPUP;
}

void TDragImageForm::PaintWindow(HDC ADC)
{
    const TRect R = GetClientRect();
    FillRect(ADC, &R, Brush()->GetHandle());
}

void TDragImageForm::WndProc(TMessage& AMessage)
{
    switch (AMessage.Msg) {
    case WM_ERASEBKGND:
        AMessage.Result = 1;
        return;
    case WM_NCHITTEST:
        AMessage.Result = HTTRANSPARENT;
        return;
    default:
        inherited::WndProc(AMessage);
    }
}

void TDragImageForm::ShowNoActivate()
{
    // The window takes no activation: showing it is showing it without.
    SetVisible(true);
}
