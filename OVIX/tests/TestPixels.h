#pragma once

// Opaque pixels, AWidth x AHeight, that differ from each other and from their neighbours (opaque, so
// premultiplied as they stand).

#include "ZOL.Graphics.h"

#include <vector>

inline std::vector<TZOLPixel32> Pixels(Integer AWidth, Integer AHeight)
{
    std::vector<TZOLPixel32> Result(size_t(AWidth * AHeight));
    for (Integer I = 0; I < AWidth * AHeight; ++I)
        Result[size_t(I)] = {Byte(I * 37), Byte(255 - I * 23), Byte(I * 61 + 5), 255};
    return Result;
}
