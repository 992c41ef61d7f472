#pragma once

// The class library's icon, kept as one premultiplied 32-bit image; streams hold it as a PNG file.
// Icons are always transparent (their alpha decides) and cannot be resized.

#include "Graphics.Graphic.h"
#include "Graphics.Types.h"

class TIcon : public TGraphic
{
    RTL_CLASS(TIcon, TGraphic)
public:
    TIcon() = default;
    ~TIcon() override;

    // From another icon or nil (empty).
    void Assign(TPersistent* Source) override;

    [[nodiscard]] bool GetEmpty() const override { return !FHandle; }
    [[nodiscard]] Integer GetWidth() const override { return FWidth; }
    [[nodiscard]] Integer GetHeight() const override { return FHeight; }
    // EInvalidGraphicOperation "Cannot change the size of an icon".
    void SetWidth(Integer Value) override;
    void SetHeight(Integer Value) override;
    [[nodiscard]] bool GetTransparent() const override { return true; }
    void SetTransparent(bool) override {}
    [[nodiscard]] bool SupportsPartialTransparency() const override { return true; }

    // A PNG file (Graphics.Codecs.h): EInvalidGraphic "Icon image is not valid" for anything else, the
    // decoder's EInvalidGraphic for a damaged one or one beyond its limits.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;

protected:
    // A bitmap gets the icon's pixels as pf32bit, afPremultiplied.
    void AssignTo(TPersistent* Dest) override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
    // Takes over Handle (nullptr: empty) as the icon's pixels.
    void SetImage(HBITMAP Handle, Integer AWidth, Integer AHeight);

    HBITMAP FHandle = nullptr;
    Integer FWidth = 0;
    Integer FHeight = 0;
};
