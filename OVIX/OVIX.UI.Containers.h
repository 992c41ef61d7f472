#pragma once

// The controls behind the plug-in panel, group box, paint box and formatted-text adapters:
// TOVIXContainer, a library group box that calls a hook after its own painting; TZOLPaintBox, a graphic
// control that is not opaque and paints through its OnPaint with the canvas's font and brush taken from
// its Font and Color; TOVIXUIMemo, a memo that publishes what the formatted-text box and the plug-in memo
// show.

#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Memo.h"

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

class TOVIXUIMemo : public TZOLCustomMemo
{
    RTL_CLASS(TOVIXUIMemo, TZOLCustomMemo)
public:
    using TZOLCustomMemo::TZOLCustomMemo;

    [[nodiscard]] bool AutoScroll() const { return Memo()->AutoScroll(); }
    void SetAutoScroll(bool AValue) { Memo()->SetAutoScroll(AValue); }
};
