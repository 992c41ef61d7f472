/*
 * Builds skin images from a paint callback and turns images and streams into byte vectors that
 * tests can compare or store. MakeSkinImage hands its sized image to PaintSkinImage, and
 * ContainerBytes saves an image to a memory stream and collects it through StreamBytes.
 */
#include "ZOLSkinImageTestData.h"

#include "RTL.Streams.h"

#include <cstdlib>
#include <fstream>

std::unique_ptr<TZOLSkinImage> MakeSkinImage(Integer AWidth, Integer AHeight, const TPixelFunc& APaint)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(AWidth, AHeight);
    PaintSkinImage(*Image, APaint);
    return Image;
}

void PaintSkinImage(TZOLSkinImage& AImage, const TPixelFunc& APaint)
{
    TZOLPixel32* Pixels = AImage.Pixels();
    for (Integer Y = 0; Y < AImage.Height(); ++Y)
        for (Integer X = 0; X < AImage.Width(); ++X)
            Pixels[Y * AImage.Width() + X] = APaint(X, Y);
    // The pixels were written through a raw pointer, so the image has to be told once the last one
    // is in place.
    AImage.Changed();
}

TZOLPixel32 NoisePixel(Integer X, Integer Y)
{
    // Unsigned products wrap modulo 2^32. X = 1, Y = 0 gives 0x9E3779B1, so blue is 0xB1, green
    // 0x79 and red 0x37.
    const Cardinal H = Cardinal(X) * 2654435761u ^ Cardinal(Y) * 40503u;
    return {Byte(H), Byte(H >> 8), Byte(H >> 16), 255};
}

TTestBytes StreamBytes(TStream* AStream)
{
    TTestBytes Bytes(size_t(AStream->GetSize()));
    const Int64 Position = AStream->GetPosition();
    AStream->SetPosition(0);
    AStream->ReadBuffer(Bytes.data(), Int64(Bytes.size()));
    AStream->SetPosition(Position);
    return Bytes;
}

TTestBytes ContainerBytes(TZOLSkinImage& AImage)
{
    TMemoryStream Stream;
    AImage.SaveToStream(&Stream);
    return StreamBytes(&Stream);
}

void WriteFuzzSeed(const std::string& AName, const TTestBytes& ABytes)
{
    const char* Folder = std::getenv("OVIX_FUZZ_SEED_DIR");
    if (!Folder) return;
    std::ofstream File(std::string(Folder) + "/" + AName, std::ios::binary);
    File.write(reinterpret_cast<const char*>(ABytes.data()), std::streamsize(ABytes.size()));
}
