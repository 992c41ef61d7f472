#pragma once

// Bitmaps for the drawing tests: a TZOLDib filled with one pixel, its pixels by position, rows of it as
// pictures, and a PNG of it for a look.

#include "ZOL.Graphics.h"

#include <memory>
#include <string>
#include <vector>

class TTestDib
{
public:
    TTestDib(Integer AWidth, Integer AHeight, TZOLPixel32 AFill = {});

    [[nodiscard]] TZOLDib& Dib() const { return *FDib; }
    [[nodiscard]] TZOLDibCanvas* Canvas() const { return FDib->GetCanvas(); }
    [[nodiscard]] HDC DC() const { return FDib->Handle(); }
    [[nodiscard]] TZOLPixel32& At(Integer X, Integer Y) const
    {
        return FDib->Colors()[Y * FDib->Width() + X];
    }
    // '.' for ABackground, '#' for AInk, '+' for any other pixel.
    [[nodiscard]] std::vector<std::string> Picture(TZOLPixel32 ABackground, TZOLPixel32 AInk) const;
    [[nodiscard]] std::vector<std::string> Picture(TZOLPixel32 ABackground, TZOLPixel32 AInk,
                                                   const TRect& R) const;
    // The bounding box of the pixels other than ABackground.
    [[nodiscard]] TRect InkBox(TZOLPixel32 ABackground) const;
    // To $OVIX_TEST_PNG_DIR/<AName>.png when the variable is set, over a grey checkerboard where it is
    // translucent.
    void WritePng(const std::string& AName, Integer AScale = 8) const;
    // Every byte kept, in an opaque picture twice as wide: on the left each pixel's colour bytes as they
    // are, on the right its alpha as grey.
    void WriteExactPng(const std::string& APath) const;
    // A picture WriteExactPng wrote; nullptr when it cannot be read.
    [[nodiscard]] static std::unique_ptr<TTestDib> ReadExactPng(const std::string& APath);

private:
    std::unique_ptr<TZOLDib> FDib;
};

// Opaque pixels.
[[nodiscard]] constexpr TZOLPixel32 Opaque(Byte R, Byte G, Byte B)
{
    return {B, G, R, 255};
}
// What pens, brushes and text write: the colour with an alpha byte of 0.
[[nodiscard]] constexpr TZOLPixel32 GdiPixel(Byte R, Byte G, Byte B)
{
    return {B, G, R, 0};
}

std::ostream& operator<<(std::ostream& S, const TZOLPixel32& P);
std::ostream& operator<<(std::ostream& S, const TRect& R);
