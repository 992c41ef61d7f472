#pragma once

// The two controls behind the plug-in panel, group box and paint box adapters: TOVIXContainer, a library
// group box that calls a hook after its own painting, and TZOLPaintBox, a graphic control that is not
// opaque and paints through its OnPaint with the canvas's font and brush taken from its Font and Color.

#include "ZOL.UI.Controls.GroupBox.h"

class TOVIXContainer : public TZOLGroupBox
{
    RTL_CLASS(TOVIXContainer, TZOLGroupBox)
public:
    explicit TOVIXContainer(TComponent* AOwner) : TZOLGroupBox(AOwner) {}

    // After the box painted itself: its canvas and client rectangle.
    TDelegate<void(TCanvas* ACanvas, const TRect& R)> OnAfterPaint;

protected:
    void Paint() override;
};

class TZOLPaintBox : public TZOLGraphicControl
{
    RTL_CLASS(TZOLPaintBox, TZOLGraphicControl)
public:
    explicit TZOLPaintBox(TComponent* AOwner);

    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};
