// TZOLImageTools: images on the clipboard.

#include "ZOL.Graphics.Images.h"

#include "Graphics.Bitmap.h"
#include "OS.Clipboard.h"
#include "RTL.Streams.h"
#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Utils.Clipboard.h"

#include <cstring>
#include <memory>

namespace {

Word PngFormat()
{
    return TZOLImageFormat::Of<TZOLImageFormatPNG>()->ClipboardFormat();
}

} // namespace

// Puts the same picture on the clipboard twice within one open session, as a premultiplied bitmap
// under CF_BITMAP and as PNG bytes under the registered PNG format. The catch block closes the
// clipboard before rethrowing, so a failed conversion doesn't leave it open.
void TZOLImageTools::CopyToClipboard(const TZOLImage* AImage)
{
    TClipboard* Board = Clipboard();
    Board->Open();
    try {
        Board->Clear();
        const std::unique_ptr<TZOLBitmap> Bitmap(AImage->ToBitmap(TAlphaFormat::afPremultiplied));
        const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
        Bitmap->SaveToStream(Stream.get());
        zoClipboardSetData(CF_BITMAP, Stream.get());
        // One stream serves both formats, so it is emptied here; otherwise the PNG would follow
        // the bitmap's bytes.
        Stream->Clear();
        AImage->SaveToStream(Stream.get(), TZOLImageFormat::Of<TZOLImageFormatPNG>());
        zoClipboardSetData(PngFormat(), Stream.get());
    } catch (...) {
        Board->Close();
        throw;
    }
    Board->Close();
}

bool TZOLImageTools::HasClipboardImage()
{
    return Clipboard()->HasFormat(CF_BITMAP) || Clipboard()->HasFormat(PngFormat());
}

void TZOLImageTools::GetFromClipboard(TInterfacePtr<IZOLDataContainer>& AData)
{
    // AData stays null when the clipboard offers neither format.
    AData = nullptr;
    TBytes Bytes;
    // PNG comes first because its bytes can be handed over as they are, without decoding.
    if (ClipboardStore().Get(PngFormat(), Bytes)) {
        TZOLDataContainer* Container = TZOLDataContainer::Create();
        AData = Container;
        Container->SetDataSize(Integer(Bytes.size()));
        std::memcpy(Container->GetData(), Bytes.data(), Bytes.size());
        return;
    }
    if (!ClipboardStore().Get(CF_BITMAP, Bytes)) return;
    TBytesStream Input(std::move(Bytes));
    const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->LoadFromStream(&Input);
    // The bitmap's pixels are taken as premultiplied, matching what CopyToClipboard stores, and
    // are re-encoded so that this path also yields PNG data.
    const std::unique_ptr<TZOLImage> Image(
        TZOLImage::Create(Bitmap.get(), TZOLImageAlphaMode::iamPremultiplied));
    TZOLDataContainer* Container = TZOLDataContainer::Create();
    AData = Container;
    Image->SaveToStream(Container->GetStream(), TZOLImageFormat::Of<TZOLImageFormatPNG>());
}
