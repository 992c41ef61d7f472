// Images from arbitrary bytes: loading ends with an image within the codecs' limits or with
// EGdipException, the header probe never raises, and where both the probe and the decoder of a PNG,
// GIF or BMP succeed they agree on the size.

#include "ZOL.Graphics.Images.h"

#include "RTL.Streams.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TCustomMemoryStream Stream(Data, Int64(Size));
    TZOLImageFormatClass Format = nullptr;
    TSize Probed;
    const bool HasSize = TZOLImageFormatRepository::GetSize(&Stream, Format, Probed);
    Stream.SetPosition(0);
    const std::unique_ptr<TZOLImage> Image(TZOLImage::Create());
    try {
        Image->LoadFromStream(&Stream);
    } catch (const EGdipException&) {
        return 0;
    }
    if (Image->IsEmpty() || Int64(Image->Width()) * Image->Height() > MaxImagePixels) std::abort();
    const bool Checked = Format && !dynamic_cast<const TZOLImageFormatJPEG*>(Format);
    if (HasSize && Checked && (Probed.cx != Image->Width() || Probed.cy != Image->Height())) std::abort();
    return 0;
}
