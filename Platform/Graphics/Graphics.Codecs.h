#pragma once

// Image files to and from pixels: PNG (libpng), JPEG (libjpeg-turbo), GIF (giflib) and BMP.
//
// Decoders give 32-bit premultiplied pixels in the layout of the layer's bitmaps (B, G, R, A bytes,
// rows top-down, stride Width * 4); images without alpha come out opaque. Encoders take such pixels.
// A JPEG keeps no alpha: its colours are the premultiplied ones, as if drawn over black. A GIF holds
// at most 256 colours: an image with more is reduced by median cut, and pixels below half opacity
// become its transparent colour.
//
// Damaged input. Every decoder raises EInvalidGraphic with a message that names the format and what is
// wrong, and allocates nothing before the header has passed the limits:
// - at most MaxImagePixels pixels (2^28, 1 GiB of pixels), and a side of at most 65535;
// - beyond MinUnjustifiedPixels (2^20), no more pixels than the input can hold at the format's best
//   compression: the decompression bombs, a tiny file whose header claims a huge image, are refused
//   before decoding. The ratios: PNG 1032 raw bytes per input byte (deflate's best), JPEG 512 pixels
//   (one bit for each 8 x 8 block), GIF 2800 pixels (one 12-bit code for 4096 table entries), BMP
//   what the rows need uncompressed and 65536 pixels a byte for run-length data (whose end marker may
//   leave the rest of the image blank).
//
// The functions keep no state: any thread may call them.

#include "Graphics.Graphic.h"

#include <algorithm>
#include <memory>
#include <span>

enum class TImageFormat : Byte
{
    Unknown,
    PNG,
    BMP,
    GIF,
    JPEG
};

inline constexpr Int64 MaxImagePixels = Int64(1) << 28;
inline constexpr Int64 MinUnjustifiedPixels = Int64(1) << 20;
inline constexpr Integer DefaultJpegQuality = 90;

// Premultiplied 32-bit pixels, rows top-down.
class TRasterImage final
{
public:
    TRasterImage() = default;
    // Width x Height pixels, all 0 (transparent black). EInvalidGraphic beyond the limits above.
    TRasterImage(Integer AWidth, Integer AHeight);
    // The same without zeroing, for a writer that sets every pixel.
    [[nodiscard]] static TRasterImage Uninitialized(Integer AWidth, Integer AHeight);
    TRasterImage(const TRasterImage& Other);
    TRasterImage& operator=(const TRasterImage& Other);
    TRasterImage(TRasterImage&&) noexcept = default;
    TRasterImage& operator=(TRasterImage&&) noexcept = default;

    [[nodiscard]] Integer Width() const noexcept { return FWidth; }
    [[nodiscard]] Integer Height() const noexcept { return FHeight; }
    [[nodiscard]] bool IsEmpty() const noexcept { return FWidth == 0; }
    [[nodiscard]] size_t PixelCount() const noexcept { return size_t(FWidth) * size_t(FHeight); }
    [[nodiscard]] uint32_t* Bits() noexcept { return FPixels.get(); }
    [[nodiscard]] const uint32_t* Bits() const noexcept { return FPixels.get(); }
    [[nodiscard]] uint32_t* Row(Integer Y) noexcept { return FPixels.get() + size_t(Y) * size_t(FWidth); }
    [[nodiscard]] const uint32_t* Row(Integer Y) const noexcept
    {
        return FPixels.get() + size_t(Y) * size_t(FWidth);
    }
    friend bool operator==(const TRasterImage& A, const TRasterImage& B);

private:
    Integer FWidth = 0;
    Integer FHeight = 0;
    std::unique_ptr<uint32_t[]> FPixels;
};

struct TImageInfo
{
    TImageFormat Format = TImageFormat::Unknown;
    Integer Width = 0;
    Integer Height = 0;
};

// The format that the first bytes announce: 89 "PNG", "BM", "GIF8", FF D8 FF.
[[nodiscard]] TImageFormat DetectImageFormat(std::span<const Byte> Data);
// The format and size from the header alone, without decoding; false when the format is unknown or the
// header is cut short or names no size.
[[nodiscard]] bool ProbeImage(std::span<const Byte> Data, TImageInfo& Info);

// The image in whichever format the data announces; EInvalidGraphic for an unknown format.
[[nodiscard]] TRasterImage DecodeImage(std::span<const Byte> Data);
// Every colour type and bit depth, palettes with tRNS, interlacing; 16-bit samples are reduced to 8.
[[nodiscard]] TRasterImage DecodePNG(std::span<const Byte> Data);
// Baseline and progressive, grey, colour and CMYK (Adobe's inverted form too); the orientation tag is
// not applied. Data that ends before the image does is damaged.
[[nodiscard]] TRasterImage DecodeJPEG(std::span<const Byte> Data);
// The first frame at its place on the logical screen (the image's size), the rest transparent; its
// transparent colour comes from the graphic control block before it.
[[nodiscard]] TRasterImage DecodeGIF(std::span<const Byte> Data);
// Core (12-byte) and info headers (40, 52, 56, 108, 124 bytes); 1, 4, 8, 16, 24 and 32 bits a pixel;
// RLE4 and RLE8 (pixels they skip stay transparent); bit fields; bottom-up and top-down rows. 32-bit
// pixels without an alpha mask are opaque when every alpha byte is 0, taken as premultiplied when no
// colour exceeds its alpha (as EncodeBMP writes them), else as straight alpha.
[[nodiscard]] TRasterImage DecodeBMP(std::span<const Byte> Data);

// Encoders raise EInvalidGraphic for an empty image (or, for GIF, a side above 65535), except EncodeBMP.
// RGB when every pixel is opaque, else RGBA with straight alpha.
[[nodiscard]] TBytes EncodePNG(const TRasterImage& Image);
// Quality 1 to 100 (clamped), 4:2:0 sampling.
[[nodiscard]] TBytes EncodeJPEG(const TRasterImage& Image, Integer Quality = DefaultJpegQuality);
// The 54-byte headers ("BM", file size, pixel offset 54; a 40-byte info header with a negative height,
// 32 bits, BI_RGB), then the pixels as they are in memory (premultiplied); an empty image gives the
// headers alone.
[[nodiscard]] TBytes EncodeBMP(const TRasterImage& Image);
[[nodiscard]] TBytes EncodeGIF(const TRasterImage& Image);

namespace GraphicsDetail {

// Raises EInvalidGraphic "<Format> image: <Problem>".
[[noreturn]] void RaiseImageError(const char* Format, std::string_view Problem);
// Checks a decoder's header size against the limits: sides from 1 to 65535, at most MaxImagePixels, and
// beyond MinUnjustifiedPixels at most JustifiedPixels.
void CheckImageSize(const char* Format, Int64 Width, Int64 Height, Int64 JustifiedPixels);

[[nodiscard]] constexpr uint32_t MakePixel(Byte B, Byte G, Byte R, Byte A)
{
    return uint32_t(B) | uint32_t(G) << 8 | uint32_t(R) << 16 | uint32_t(A) << 24;
}

// C * A / 255, rounded.
[[nodiscard]] constexpr Byte MultiplyAlpha(uint32_t C, uint32_t A)
{
    const uint32_t T = C * A + 128;
    return Byte((T + (T >> 8)) >> 8);
}

[[nodiscard]] constexpr uint32_t Premultiply(uint32_t Pixel)
{
    const uint32_t A = Pixel >> 24;
    if (A == 255) return Pixel;
    return MakePixel(MultiplyAlpha(Pixel & 0xFF, A), MultiplyAlpha(Pixel >> 8 & 0xFF, A),
                     MultiplyAlpha(Pixel >> 16 & 0xFF, A), Byte(A));
}

[[nodiscard]] constexpr uint32_t Unpremultiply(uint32_t Pixel)
{
    const uint32_t A = Pixel >> 24;
    if (A == 255 || A == 0) return A == 0 ? 0 : Pixel;
    const auto Channel = [A](uint32_t C) { return Byte(std::min<uint32_t>(255, (C * 255 + A / 2) / A)); };
    return MakePixel(Channel(Pixel & 0xFF), Channel(Pixel >> 8 & 0xFF), Channel(Pixel >> 16 & 0xFF), Byte(A));
}

// Per-format header probes behind ProbeImage.
[[nodiscard]] bool ProbePNG(std::span<const Byte> Data, TImageInfo& Info);
[[nodiscard]] bool ProbeJPEG(std::span<const Byte> Data, TImageInfo& Info);
[[nodiscard]] bool ProbeGIF(std::span<const Byte> Data, TImageInfo& Info);
[[nodiscard]] bool ProbeBMP(std::span<const Byte> Data, TImageInfo& Info);

} // namespace GraphicsDetail
