#pragma once

// A window's pixels straight from the X server. Apart from the rest of the harness, since the X headers
// and the run-time library's names clash.

#include <cstdint>
#include <string>
#include <vector>

struct TE2EScreenshot
{
    int Width = 0;
    int Height = 0;
    // Opaque 0xAARRGGBB, row by row.
    std::vector<uint32_t> Pixels;
};

// Empty when the window is not viewable.
[[nodiscard]] TE2EScreenshot CaptureWindow(unsigned long AWindow);
