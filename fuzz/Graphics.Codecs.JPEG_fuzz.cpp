// JPEG decoding of arbitrary bytes (ImageDecoderFuzz.h).

#include "ImageDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    return FuzzImageDecoder(Data, Size, TImageFormat::JPEG, DecodeJPEG);
}
