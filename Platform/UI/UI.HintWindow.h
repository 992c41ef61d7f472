#pragma once

// The hint window: a top-level popup of the display (override-redirect under X11) that shows a text
// next to the pointer, never takes the activation nor the focus, and paints the text on the hint colour
// with a frame. The application shows its hints in a window of HintWindowClass (replaceable: the program
// installs its own styled class). GUI thread only.

#include "UI.Controls.h"

class THintWindow : public TCustomControl
{
    RTL_CLASS(THintWindow, TCustomControl)
public:
    explicit THintWindow(TComponent* AOwner);

    // Shows Hint at Rect (screen; grown by 4 pixels downwards, kept on the desktop), above every window,
    // without activating it.
    virtual void ActivateHint(TRect Rect, const UnicodeString& AHint);
    // The same with the data a control gave its hint (THintInfo::HintData); the base ignores it.
    virtual void ActivateHintData(const TRect& Rect, const UnicodeString& AHint, void* AData);
    // The size (at (0, 0)) that AHint needs, broken into lines no wider than MaxWidth.
    [[nodiscard]] virtual TRect CalcHintRect(Integer MaxWidth, const UnicodeString& AHint, void* AData);
    // Hides the window and gives its window back.
    void ReleaseHandle();
    // Input that ends a hint: keys, mouse buttons, the wheel, commands and activation changes.
    [[nodiscard]] virtual bool IsHintMsg(const MSG& Msg) const;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void CMTextChanged(TMessage& Message) override;
};

// The class of the application's hint window; THintWindow until the program installs another.
[[nodiscard]] TClassOf<THintWindow> HintWindowClass();
void SetHintWindowClass(TClassOf<THintWindow> Value);
