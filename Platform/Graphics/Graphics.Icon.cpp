#include "Graphics.Icon.h"

#include "Graphics.Bitmap.h"
#include "Graphics.Blits.h"
#include "Graphics.DIBSections.h"

#include "RTL.Streams.h"

#include <cairo.h>

#include <cstring>

RTL_REGISTER_CLASS(TIcon);

namespace {

constexpr const char16_t* SInvalidIcon = u"Icon image is not valid";
constexpr const char16_t* SChangeIconSize = u"Cannot change the size of an icon";

cairo_status_t ReadFromStream(void* Closure, unsigned char* Data, unsigned int Length)
{
    try {
        return static_cast<TStream*>(Closure)->Read(Data, Length) == Int64(Length) ? CAIRO_STATUS_SUCCESS
                                                                                   : CAIRO_STATUS_READ_ERROR;
    } catch (const Exception&) {
        return CAIRO_STATUS_READ_ERROR;
    }
}

cairo_status_t WriteToStream(void* Closure, const unsigned char* Data, unsigned int Length)
{
    try {
        static_cast<TStream*>(Closure)->WriteBuffer(Data, Length);
        return CAIRO_STATUS_SUCCESS;
    } catch (const Exception&) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

// The icon's pixels as a bitmap of its own, or nullptr (then the last error says why).
HBITMAP NewIconBitmap(Integer Width, Integer Height, void** Bits)
{
    BITMAPINFO Info{};
    Info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB};
    return CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, Bits, 0, 0);
}

// The bits of a live bitmap of this layer.
const GraphicsDetail::TPixels& PixelsOf(HBITMAP Bitmap)
{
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
    if (Stream->GetPosition() >= Stream->GetSize()) return SetImage(nullptr, 0, 0);
    cairo_surface_t* Png = cairo_image_surface_create_from_png_stream(ReadFromStream, Stream);
    const auto Cleanup = [Png] { cairo_surface_destroy(Png); };
    if (cairo_surface_status(Png) != CAIRO_STATUS_SUCCESS) {
        const bool Memory = cairo_surface_status(Png) == CAIRO_STATUS_NO_MEMORY;
        Cleanup();
        if (Memory) throw EOutOfResources();
        throw EInvalidGraphic(SInvalidIcon);
    }
    const Integer Width = cairo_image_surface_get_width(Png), Height = cairo_image_surface_get_height(Png);
    void* Bits = nullptr;
    HBITMAP Handle = NewIconBitmap(Width, Height, &Bits);
    if (!Handle) {
        Cleanup();
        throw EOutOfResources();
    }
    // Cairo gives premultiplied ARGB32, or RGB24 (with an undefined top byte) for files without alpha.
    const bool Opaque = cairo_image_surface_get_format(Png) != CAIRO_FORMAT_ARGB32;
    const Byte* From = cairo_image_surface_get_data(Png);
    auto* To = static_cast<uint32_t*>(Bits);
    for (Integer Y = 0; Y < Height; ++Y, From += cairo_image_surface_get_stride(Png))
        for (Integer X = 0; X < Width; ++X) {
            uint32_t Pixel;
            std::memcpy(&Pixel, From + size_t(X) * 4, 4);
            *To++ = Opaque ? Pixel | 0xFF000000 : Pixel;
        }
    Cleanup();
    SetImage(Handle, Width, Height);
}

void TIcon::SaveToStream(TStream* Stream)
{
    if (GetEmpty()) return;
    cairo_surface_t* Surface = cairo_image_surface_create_for_data(
        PixelsOf(FHandle).Bits, CAIRO_FORMAT_ARGB32, FWidth, FHeight, FWidth * 4);
    const cairo_status_t Status = cairo_surface_write_to_png_stream(Surface, WriteToStream, Stream);
    cairo_surface_destroy(Surface);
    if (Status == CAIRO_STATUS_WRITE_ERROR) throw EWriteError();
    if (Status != CAIRO_STATUS_SUCCESS) throw EOutOfResources();
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    HDC Source = CreateCompatibleDC(nullptr);
    if (!Source) throw EOutOfResources();
    const HGDIOBJ Old = SelectObject(Source, FHandle);
    AlphaBlend(ACanvas->GetHandle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Source, 0, 0, FWidth,
               FHeight, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    SelectObject(Source, Old);
    DeleteDC(Source);
}

void TIcon::SetImage(HBITMAP Handle, Integer AWidth, Integer AHeight)
{
    DeleteObject(FHandle);
    FHandle = Handle;
    FWidth = AWidth;
    FHeight = AHeight;
    Changed(this);
}
