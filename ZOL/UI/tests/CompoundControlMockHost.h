#pragma once

// A compound-control host without a window, for the tests and the benchmark.

#include "ZOL.UI.CompoundControl.SubClass.h"

#include "Graphics.Font.h"

#include <vector>

// Keeps what the engine asks of it; its client area sits at (100, 100) on the screen.
class TMockHost final : public TImplements<TZOLUnknownObject, IZOLCompoundControlSubClassContainer>
{
    RTL_CLASS_INLINE(TMockHost, TZOLUnknownObject)
public:
    [[nodiscard]] Integer GetCurrentDpi() override { return 96; }
    [[nodiscard]] TFont* GetFont() override { return &Font; }
    [[nodiscard]] bool GetEnabled() override { return true; }
    void InvalidateRect(const TRect& R) override { Invalidated.push_back(R); }
    void Update() override { ++Updates; }
    [[nodiscard]] TPoint ClientToScreen(TPoint P) override { return {P.X + 100, P.Y + 100}; }
    [[nodiscard]] TPoint ScreenToClient(TPoint P) override { return {P.X - 100, P.Y - 100}; }
    [[nodiscard]] TWinControl* GetControl() override { return nullptr; }
    [[nodiscard]] bool GetFocused() override { return false; }
    void SetFocus() override {}
    void UpdateCursor() override { ++CursorUpdates; }

    TFont Font;
    std::vector<TRect> Invalidated;
    Integer Updates = 0;
    Integer CursorUpdates = 0;
};
