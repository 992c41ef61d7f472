#pragma once

// Decoding arbitrary bytes, shared by the fuzz targets of the image decoders: a decode ends with an
// image within the limits or with EInvalidGraphic, never with a crash or another exception, and a
// header probe that succeeds names the size that the decoder gives.

#include "Graphics.Codecs.h"

#include <cstdlib>

inline int FuzzImageDecoder(const uint8_t* Data, size_t Size, TImageFormat Format,
                            TRasterImage (*Decode)(std::span<const Byte>))
{
    const std::span<const Byte> Bytes(Data, Size);
    TImageInfo Info;
    const bool Probed = ProbeImage(Bytes, Info) && Info.Format == Format;
    try {
        const TRasterImage Image = Decode(Bytes);
        if (Image.IsEmpty() || Int64(Image.PixelCount()) > MaxImagePixels) std::abort();
        if (Probed && (Info.Width != Image.Width() || Info.Height != Image.Height())) std::abort();
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
