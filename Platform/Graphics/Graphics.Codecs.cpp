/*
 * Holds what the codecs share: the pixel container, the choice of a codec and the size and error
 * checks. Probing and decoding both pick the format from the first bytes and hand the data to that
 * format's function. Each image allocated by size passes CheckImageSize first, and its failures,
 * like those of the codecs, end in one exception type.
 */
#include "Graphics.Codecs.h"

#include "RTL.Strings.h"

#include <cstring>

using namespace GraphicsDetail;

// ---- The pixels ----

TRasterImage::TRasterImage(Integer AWidth, Integer AHeight) : TRasterImage(Uninitialized(AWidth, AHeight))
{
    std::fill_n(FPixels.get(), PixelCount(), 0u);
}

TRasterImage TRasterImage::Uninitialized(Integer AWidth, Integer AHeight)
{
    // Passing the maximum as justified leaves just the absolute limits in force, as no input data
    // is involved here.
    CheckImageSize("Raster", AWidth, AHeight, MaxImagePixels);
    TRasterImage Image;
    Image.FWidth = AWidth;
    Image.FHeight = AHeight;
    Image.FPixels = std::make_unique_for_overwrite<uint32_t[]>(Image.PixelCount());
    return Image;
}

TRasterImage::TRasterImage(const TRasterImage& Other) : FWidth(Other.FWidth), FHeight(Other.FHeight)
{
    // An empty image has no buffer, so the copy keeps its null pointer.
    if (Other.IsEmpty()) return;
    FPixels = std::make_unique_for_overwrite<uint32_t[]>(PixelCount());
    std::memcpy(FPixels.get(), Other.FPixels.get(), PixelCount() * 4);
}

TRasterImage& TRasterImage::operator=(const TRasterImage& Other)
{
    // The copy is complete before it is moved in, so a failed allocation leaves this image as it
    // was.
    if (this != &Other) *this = TRasterImage(Other);
    return *this;
}

bool operator==(const TRasterImage& A, const TRasterImage& B)
{
    // Equal sizes make both images empty or neither, so testing one of them keeps null pointers
    // away from memcmp.
    return A.FWidth == B.FWidth && A.FHeight == B.FHeight &&
           (A.IsEmpty() || std::memcmp(A.Bits(), B.Bits(), A.PixelCount() * 4) == 0);
}

// ---- Formats ----

TImageFormat DetectImageFormat(std::span<const Byte> Data)
{
    const auto StartsWith = [Data](std::initializer_list<Byte> Signature) {
        // The size is tested first, so data shorter than the signature is never read past its end.
        return Data.size() >= Signature.size() &&
               std::equal(Signature.begin(), Signature.end(), Data.begin());
    };
    if (StartsWith({0x89, 'P', 'N', 'G'})) return TImageFormat::PNG;
    if (StartsWith({'G', 'I', 'F', '8'})) return TImageFormat::GIF;
    if (StartsWith({0xFF, 0xD8, 0xFF})) return TImageFormat::JPEG;
    if (StartsWith({'B', 'M'})) return TImageFormat::BMP;
    return TImageFormat::Unknown;
}

bool ProbeImage(std::span<const Byte> Data, TImageInfo& Info)
{
    // Cleared first, so data of an unknown format leaves the defaults behind.
    Info = {};
    switch (DetectImageFormat(Data)) {
    case TImageFormat::PNG:
        return ProbePNG(Data, Info);
    case TImageFormat::BMP:
        return ProbeBMP(Data, Info);
    case TImageFormat::GIF:
        return ProbeGIF(Data, Info);
    case TImageFormat::JPEG:
        return ProbeJPEG(Data, Info);
    case TImageFormat::Unknown:
        break;
    }
    return false;
}

TRasterImage DecodeImage(std::span<const Byte> Data)
{
    switch (DetectImageFormat(Data)) {
    case TImageFormat::PNG:
        return DecodePNG(Data);
    case TImageFormat::BMP:
        return DecodeBMP(Data);
    case TImageFormat::GIF:
        return DecodeGIF(Data);
    case TImageFormat::JPEG:
        return DecodeJPEG(Data);
    case TImageFormat::Unknown:
        break;
    }
    throw EInvalidGraphic(u"Unknown image format");
}

namespace GraphicsDetail {

void RaiseImageError(const char* Format, std::string_view Problem)
{
    throw EInvalidGraphic(UTF8ToString(std::string(Format) + " image: " + std::string(Problem)));
}

void CheckImageSize(const char* Format, Int64 Width, Int64 Height, Int64 JustifiedPixels)
{
    const std::string Size = std::to_string(Width) + " x " + std::to_string(Height);
    if (Width < 1 || Height < 1) RaiseImageError(Format, "the size " + Size + " is empty");
    // The product is formed only after both sides have passed, so it cannot overflow.
    if (Width > 65535 || Height > 65535 || Width * Height > MaxImagePixels)
        RaiseImageError(Format, "the size " + Size + " is beyond the limit of 65535 a side and " +
                                    std::to_string(MaxImagePixels) + " pixels");
    // An image of 1000 x 1000 passes with any input, being below 1048576 pixels. One of 2000 x
    // 2000 needs justification: at GIF's 2800 pixels a byte, 1429 bytes are enough and 1428 are
    // not.
    if (Width * Height > std::max(MinUnjustifiedPixels, JustifiedPixels))
        RaiseImageError(Format, "the size " + Size + " is more than the data can hold");
}

} // namespace GraphicsDetail
