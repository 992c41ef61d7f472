#pragma once

// A translucent, top-most window that never takes the activation and lets every click through: what a
// drag shows of where its object would go.

#include "UI.Forms.h"

class TDragImageForm : public TForm
{
    RTL_CLASS(TDragImageForm, TForm)
public:
    explicit TDragImageForm(TComponent* AOwner);

    // Shows it without activating it; Hide hides it again.
    void ShowNoActivate();

protected:
    void CreateParams(TCreateParams& AParams) override;
    void PaintWindow(HDC ADC) override;
    void WndProc(TMessage& AMessage) override;
};
