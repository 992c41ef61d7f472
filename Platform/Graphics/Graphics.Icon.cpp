/*
 * Keeps an icon as a 32-bit bitmap handle and moves its pixels to and from PNG streams, other
 * icons and TBitmap. Loading and assigning build a complete new bitmap first and then hand it to
 * SetImage, which frees the old one and notifies. A failure before that point leaves the icon as
 * it was.
 */
#include "Graphics.Icon.h"

#include "Graphics.Bitmap.h"
#include "Graphics.Blits.h"
#include "Graphics.Codecs.h"
#include "Graphics.DIBSections.h"

#include "RTL.Streams.h"

#include <cstring>

RTL_REGISTER_CLASS(TIcon);

namespace {

constexpr const char16_t* SInvalidIcon = u"Icon image is not valid";
constexpr const char16_t* SChangeIconSize = u"Cannot change the size of an icon";

// The icon's pixels as a bitmap of its own, or nullptr (then the last error says why).
HBITMAP NewIconBitmap(Integer Width, Integer Height, void** Bits)
{
    BITMAPINFO Info{};
    // The negative height asks for rows from top to bottom, the order in which the plain memcpy
    // calls here move whole images.
    Info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB};
    return CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, Bits, 0, 0);
}

// The bits of a live bitmap of this layer.
const GraphicsDetail::TPixels& PixelsOf(HBITMAP Bitmap)
{
    // The lookup's result is used unchecked, so callers pass only a handle that is set.
    return GraphicsDetail::Find<GraphicsDetail::TGdiBitmap>(Bitmap)->Pixels();
}

} // namespace

TIcon::~TIcon()
{
    DeleteObject(FHandle);
}

void TIcon::Assign(TPersistent* Source)
{
    if (Source && !dynamic_cast<TIcon*>(Source)) return inherited::Assign(Source);
    const auto* Other = static_cast<TIcon*>(Source);
    // Assigning an icon to itself stops here, without a copy or a change notice.
    if (Other == this) return;
    if (!Other || Other->GetEmpty()) return SetImage(nullptr, 0, 0);
    void* Bits = nullptr;
    HBITMAP Copy = NewIconBitmap(Other->FWidth, Other->FHeight, &Bits);
    if (!Copy) throw EOutOfResources();
    std::memcpy(Bits, PixelsOf(Other->FHandle).Bits, size_t(Other->FWidth) * Other->FHeight * 4);
    SetImage(Copy, Other->FWidth, Other->FHeight);
}

void TIcon::AssignTo(TPersistent* Dest)
{
    auto* Bitmap = dynamic_cast<TBitmap*>(Dest);
    if (!Bitmap) return inherited::AssignTo(Dest);
    Bitmap->Assign(nullptr);
    // The format is set before the size, so the pixels are allocated with the four bytes each that
    // the copy below counts on.
    Bitmap->SetPixelFormat(TPixelFormat::pf32bit);
    Bitmap->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    Bitmap->SetSize(FWidth, FHeight);
    if (FHandle) std::memcpy(Bitmap->ScanLine(0), PixelsOf(FHandle).Bits, size_t(FWidth) * FHeight * 4);
}

void TIcon::SetWidth(Integer)
{
    throw EInvalidGraphicOperation(SChangeIconSize);
}

void TIcon::SetHeight(Integer)
{
    throw EInvalidGraphicOperation(SChangeIconSize);
}

void TIcon::LoadFromStream(TStream* Stream)
{
    const Int64 Remaining = Stream->GetSize() - Stream->GetPosition();
    if (Remaining <= 0) return SetImage(nullptr, 0, 0);
    // Takes the rest of the stream, up to INT32_MAX bytes, so data stored after the icon is read
    // along with it.
    TBytes File(size_t(std::min<Int64>(Remaining, INT32_MAX)));
    Stream->ReadBuffer(File.data(), Int64(File.size()));
    if (DetectImageFormat(File) != TImageFormat::PNG) throw EInvalidGraphic(SInvalidIcon);
    const TRasterImage Image = DecodePNG(File);
    void* Bits = nullptr;
    HBITMAP Handle = NewIconBitmap(Image.Width(), Image.Height(), &Bits);
    if (!Handle) throw EOutOfResources();
    std::memcpy(Bits, Image.Bits(), Image.PixelCount() * 4);
    SetImage(Handle, Image.Width(), Image.Height());
}

void TIcon::SaveToStream(TStream* Stream)
{
    // An empty icon writes nothing, which LoadFromStream reads back as empty when nothing follows
    // in the stream.
    if (GetEmpty()) return;
    TRasterImage Image = TRasterImage::Uninitialized(FWidth, FHeight);
    std::memcpy(Image.Bits(), PixelsOf(FHandle).Bits, Image.PixelCount() * 4);
    const TBytes File = EncodePNG(Image);
    Stream->WriteBuffer(File.data(), Int64(File.size()));
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    HDC Source = CreateCompatibleDC(nullptr);
    if (!Source) throw EOutOfResources();
    const HGDIOBJ Old = SelectObject(Source, FHandle);
    // Source alpha is used per pixel, with 255 as the constant factor so that it dims nothing
    // further.
    AlphaBlend(ACanvas->GetHandle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Source, 0, 0, FWidth,
               FHeight, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    // The bitmap has to be deselected again, since DeleteObject refuses one that is still
    // selected.
    SelectObject(Source, Old);
    DeleteDC(Source);
}

void TIcon::SetImage(HBITMAP Handle, Integer AWidth, Integer AHeight)
{
    // Handle must not be the current one, which is deleted here; for an empty icon this call
    // merely answers false.
    DeleteObject(FHandle);
    FHandle = Handle;
    FWidth = AWidth;
    FHeight = AHeight;
    Changed(this);
}
