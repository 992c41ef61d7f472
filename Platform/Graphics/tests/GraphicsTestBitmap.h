#pragma once

// A memory device context with a 32-bit bitmap selected, for reading back what was drawn; WritePng
// saves it for a look.

#include "Graphics.DC.h"

#include <cairo.h>

#include <string>
#include <vector>

class TTestBitmap
{
public:
    TTestBitmap(Integer AWidth, Integer AHeight, uint32_t Fill = 0);
    ~TTestBitmap();
    TTestBitmap(const TTestBitmap&) = delete;
    TTestBitmap& operator=(const TTestBitmap&) = delete;

    [[nodiscard]] HDC DC() const { return FDC; }
    [[nodiscard]] HBITMAP Bitmap() const { return FBitmap; }
    [[nodiscard]] uint32_t* Bits() const { return FBits; }
    [[nodiscard]] uint32_t& At(Integer X, Integer Y) const { return FBits[Y * Width + X]; }
    // Every pixel other than Background, as the rows of a picture: '#' for Ink, '+' for others.
    [[nodiscard]] std::vector<std::string> Picture(uint32_t Background, uint32_t Ink) const;
    // The bounding box of the pixels that differ from Background.
    [[nodiscard]] TRect InkBox(uint32_t Background) const;
    // To $OVIX_TEST_PNG_DIR/Name.png when the variable is set; alpha is shown opaque.
    void WritePng(const std::string& Name, Integer Scale = 8) const;

    const Integer Width;
    const Integer Height;

private:
    HDC FDC;
    HBITMAP FBitmap;
    HGDIOBJ FOldBitmap;
    uint32_t* FBits = nullptr;
};
