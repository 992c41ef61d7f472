#pragma once

// The class library's bitmap: a 32-bit DIB section of its size with a canvas that draws into it.
//
// Whatever the pixel format, the pixels are kept as 32-bit B, G, R, A rows, top-down, with no padding:
// ScanLine gives such rows. pf24bit means the alpha byte carries nothing (it is 0, as after drawing with
// pens and brushes); pf32bit pixels carry alpha as AlphaFormat says (afIgnored: none; afDefined:
// straight; afPremultiplied). Drawing the bitmap blends pf32bit pixels with alpha, leaves out the
// transparent colour when Transparent is set, and copies otherwise.
//
// Streams hold Windows BMP files of 24 or 32 bits a pixel (BI_RGB, or BI_BITFIELDS with the standard
// masks); 24-bit files load as pf24bit, 32-bit ones as pf32bit with afIgnored. A bitmap saves as 24
// bits in pf24bit, else as 32; an empty bitmap saves nothing.

#include "Graphics.Canvas.h"
#include "Graphics.Graphic.h"

RTL_ENUM(TPixelFormat, pfDevice, pf24bit, pf32bit);
RTL_ENUM(TAlphaFormat, afIgnored, afDefined, afPremultiplied);
RTL_ENUM(TTransparentMode, tmAuto, tmFixed);

class TBitmapCanvas;

class TBitmap : public TGraphic
{
    RTL_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    ~TBitmap() override;

    // From another bitmap (pixels, formats and transparency) or nil (empty); other graphics through
    // their AssignTo.
    void Assign(TPersistent* Source) override;

    [[nodiscard]] bool GetEmpty() const override { return !FHandle; }
    [[nodiscard]] Integer GetWidth() const override { return FWidth; }
    [[nodiscard]] Integer GetHeight() const override { return FHeight; }
    void SetWidth(Integer Value) override { SetSize(Value, FHeight); }
    void SetHeight(Integer Value) override { SetSize(FWidth, Value); }
    // Keeps the pixels that the old and new sizes share; new ones are 0. A side of 0 empties the
    // bitmap; a negative or too large size, or memory that cannot be had, raises EOutOfResources.
    void SetSize(Integer AWidth, Integer AHeight) override;

    // Created on first use; it draws into the pixels.
    [[nodiscard]] TCanvas* GetCanvas();
    // The DIB section, owned by the bitmap; nullptr while empty.
    [[nodiscard]] HBITMAP GetHandle() const { return FHandle; }
    [[nodiscard]] TPixelFormat GetPixelFormat() const { return FPixelFormat; }
    // pf24bit clears the alpha bytes.
    void SetPixelFormat(TPixelFormat Value);
    [[nodiscard]] TAlphaFormat GetAlphaFormat() const { return FAlphaFormat; }
    // Between afDefined and afPremultiplied the pixels are converted.
    void SetAlphaFormat(TAlphaFormat Value);
    // Row Row of the pixels, Width 32-bit pixels; EInvalidGraphicOperation for a row outside the bitmap.
    [[nodiscard]] uint32_t* ScanLine(Integer Row) const;

    // tmAuto: the colour of the bottom-left pixel (clDefault while empty); setting one makes it tmFixed.
    [[nodiscard]] TColor GetTransparentColor() const;
    void SetTransparentColor(TColor Value);
    [[nodiscard]] TTransparentMode GetTransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value);
    [[nodiscard]] bool SupportsPartialTransparency() const override;

    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;

protected:
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
    friend class TBitmapCanvas;
    // Replaces the pixels with a zeroed DIB of the size (none for an empty size).
    void NewImage(Integer AWidth, Integer AHeight);
    void CanvasChanged(TObject* Sender);

    HBITMAP FHandle = nullptr;
    uint32_t* FBits = nullptr;
    Integer FWidth = 0;
    Integer FHeight = 0;
    TPixelFormat FPixelFormat = TPixelFormat::pfDevice;
    TAlphaFormat FAlphaFormat = TAlphaFormat::afIgnored;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = TTransparentMode::tmAuto;
    TBitmapCanvas* FCanvas = nullptr;
};
