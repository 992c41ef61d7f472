#pragma once

// Texture pictures for the scroll-bar tests.

#include "ZOL.Graphics.SkinImage.h"

#include <memory>

// AFrames frames of AWidth x AHeight side by side, each in a shade of its own; ARed tells the textures
// apart.
inline std::unique_ptr<TZOLSkinImage> TestFrames(Integer AFrames, Integer AWidth, Integer AHeight, Byte ARed)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(AWidth * AFrames, AHeight);
    TZOLPixel32* Pixels = Image->Pixels();
    for (Integer Y = 0; Y < AHeight; ++Y)
        for (Integer X = 0; X < AWidth * AFrames; ++X) {
            const Byte Shade = Byte(40 + 25 * (X / AWidth));
            Pixels[Y * AWidth * AFrames + X] = {Shade, Byte(255 - Shade), ARed, 255};
        }
    Image->SetFrameCount(AFrames);
    return Image;
}
