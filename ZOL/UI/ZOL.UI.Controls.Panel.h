#pragma once

// The plain container: a background with borders that holds child controls and reports the life of its
// window and its painting.

#include "ZOL.UI.Controls.Base.h"

class TZOLPanel : public TZOLContainer
{
    RTL_CLASS(TZOLPanel, TZOLContainer)
public:
    explicit TZOLPanel(TComponent* AOwner);

    // After the window was made.
    TNotifyEvent OnHandleCreate;
    // After the window is gone.
    TNotifyEvent OnHandleDestroy;
    // After the background, to draw over it.
    TNotifyEvent OnPaint;

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void Paint() override;
};
