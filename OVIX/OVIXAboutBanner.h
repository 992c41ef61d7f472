#pragma once

// The credits of the about box: lines that scroll up by themselves, one pixel per 30 ms tick, and wrap
// round when they left the view; down while a Shift key is held. A line beginning with "+" is an entry
// with a bullet, any other a bold heading; both edges fade into the background. Space stops and starts
// the scroll, a left drag moves the lines while the clock ticks on without moving them. The clock
// starts at the first paint, with the lines just below the view. GUI thread only.

#include "ZOL.UI.Controls.Base.h"

class TFont;
class TZOLStringList;
class TZOLTimer;

class TOVIXAboutBanner : public TZOLContainer
{
    RTL_CLASS(TOVIXAboutBanner, TZOLContainer)
public:
    static constexpr Integer LineHeight = 16;
    static constexpr Integer Interval = 30;
    static constexpr Integer BulletSize = 4;
    static constexpr Integer FadeHeight = 50;

    explicit TOVIXAboutBanner(TComponent* AOwner);
    ~TOVIXAboutBanner() override;

    // The credits, one line each; the form sets the whole text at once.
    [[nodiscard]] TZOLStringList* Lines() const noexcept { return FLines; }
    // The top of the first line in client pixels, negative once scrolled up.
    [[nodiscard]] Integer Offset() const noexcept { return FOffset; }
    [[nodiscard]] TZOLTimer* Timer() const noexcept { return FTimer; }
    [[nodiscard]] bool Dragging() const noexcept { return FDragging; }
    [[nodiscard]] TZOLStyleContent* Style() const { return static_cast<TZOLStyleContent*>(inherited::Style()); }

protected:
    [[nodiscard]] TZOLStyleBackground* CreateStyle() override;
    void Paint() override;
    void ResourceChanged() override;
    void KeyChar(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void CMCancelMode(TMessage& Message) override;

private:
    void TimerTick(TObject*);
    void UpdateBoldFont();
    [[nodiscard]] Integer ScaledLineHeight();

    TZOLStringList* FLines;
    TZOLTimer* FTimer;
    TFont* FBoldFont;
    Integer FDragStartY = 0;
    Integer FDragStartOffset = 0;
    Integer FOffset = 0;
    bool FDragging = false;
};
