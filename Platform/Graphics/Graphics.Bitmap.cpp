/*
 * Keeps a bitmap's pixels in a single top-down DIB section of 32 bits per pixel, whatever pixel
 * format is set, and reads and writes them as BMP files of 24 or 32 bits. The same memory is
 * reached in two ways, directly by ScanLine and through GDI by the canvas. NewImage is where the
 * section is replaced: it lets go of the canvas's context first, since GDI does not delete a
 * bitmap that is still selected. Assign, SetSize and loading go through it, and it changes no
 * field until the new section exists, so a failure leaves the old image whole.
 */
#include "Graphics.Bitmap.h"

#include "Graphics.Blits.h"
#include "Graphics.DIBSections.h"

#include "RTL.Streams.h"

#include <algorithm>
#include <cstring>
#include <vector>

RTL_REGISTER_CLASS(TBitmap);

namespace {

constexpr const char16_t* SInvalidBitmap = u"Bitmap image is not valid";
constexpr const char16_t* SScanLine = u"Scan line index out of range";
constexpr const char16_t* SBitmapSize = u"Out of system resources for a bitmap of %d x %d pixels";

constexpr Cardinal BI_BITFIELDS = 3;
constexpr Cardinal FileHeaderSize = 14;

// Adding 127 rounds to the nearest value: channel 200 at alpha 128 gives 25727 / 255 = 100. At
// alpha 255 the channel comes back unchanged.
Byte Premultiplied(Byte Channel, Byte Alpha)
{
    return Byte((Channel * Alpha + 127) / 255);
}

// The way back is not exact: 100 at alpha 128 gives 199, not 200. Alpha 0 would divide by zero and
// holds no colour to recover, so it gives 0; a channel larger than its alpha is capped at 255.
Byte Unpremultiplied(Byte Channel, Byte Alpha)
{
    return Alpha == 0 ? 0 : Byte(std::min(255, (Channel * 255 + Alpha / 2) / Alpha));
}

// Works in place and calls Convert(channel, alpha) for red, green and blue; the alpha byte is kept
// as it is.
template <class TConvert> void ConvertPixels(uint32_t* Pixels, size_t Count, TConvert Convert)
{
    for (size_t I = 0; I < Count; ++I) {
        const uint32_t P = Pixels[I];
        const Byte A = Byte(P >> 24);
        Pixels[I] = uint32_t(A) << 24 | uint32_t(Convert(Byte(P >> 16), A)) << 16 |
                    uint32_t(Convert(Byte(P >> 8), A)) << 8 | Convert(Byte(P), A);
    }
}

// The 14 bytes before a BMP file's info header: "BM", the file size, 4 reserved bytes, the offset of
// the pixels.
struct TFileHeader
{
    // The bytes not listed start as zero, which also takes care of the reserved ones.
    Byte Bytes[14] = {'B', 'M'};

    [[nodiscard]] Cardinal Field(Integer Offset) const
    {
        // The fields lie at offsets such as 2 and 10, which are not aligned for a 32-bit read, so
        // they are copied bytewise. The byte order is taken as it stands, which fits BMP on a
        // little-endian machine.
        Cardinal Value;
        std::memcpy(&Value, Bytes + Offset, 4);
        return Value;
    }
    void SetField(Integer Offset, Cardinal Value) { std::memcpy(Bytes + Offset, &Value, 4); }
};

// The bytes of a BMP row of Width pixels, padded to four.
Integer RowBytes(Integer Width, Integer BitCount)
{
    // Rounds up to whole groups of 32 bits: 3 pixels of 24 bits are 72 bits, so (72 + 31) / 32 * 4
    // = 12 bytes. The 64-bit product keeps a large width from overflowing.
    return Integer((Int64(Width) * BitCount + 31) / 32 * 4);
}

} // namespace

// ---- The canvas ----

// A canvas over its bitmap's pixels: a memory context with the bitmap's DIB selected, made when first
// needed and let go whenever the bitmap gets new pixels.
class TBitmapCanvas final : public TCanvas
{
    RTL_CLASS(TBitmapCanvas, TCanvas)
public:
    explicit TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {}
    ~TBitmapCanvas() override { FreeContext(); }

    void FreeContext()
    {
        // Asks HandleAllocated first, so that a context is not made merely to be freed.
        HDC DC = HandleAllocated() ? GetHandle() : nullptr;
        if (!DC) return;
        SetHandle(nullptr);
        // The context's first bitmap goes back in before the context is deleted, which releases
        // the DIB so that its owner can delete it.
        SelectObject(DC, FOldBitmap);
        DeleteDC(DC);
    }

protected:
    void CreateHandle() override
    {
        HDC DC = CreateCompatibleDC(nullptr);
        if (!DC) throw EOutOfResources();
        // An empty bitmap has no DIB to select. The context then keeps its own bitmap, which is
        // remembered so that FreeContext works the same way in both cases.
        FOldBitmap = FBitmap->FHandle ? SelectObject(DC, FBitmap->FHandle) : GetCurrentObject(DC, OBJ_BITMAP);
        SetHandle(DC);
    }

private:
    TBitmap* FBitmap;
    HGDIOBJ FOldBitmap = nullptr;
};

RTL_REGISTER_CLASS(TBitmapCanvas);

// ---- TBitmap ----

TBitmap::TBitmap() = default;

TBitmap::~TBitmap()
{
    // The canvas goes first: its destructor deselects the DIB, which could not be deleted
    // otherwise.
    delete FCanvas;
    DeleteObject(FHandle);
}

void TBitmap::Assign(TPersistent* Source)
{
    // A null source passes this test and empties the bitmap below; an object of another class is
    // left to the base class.
    if (Source && !dynamic_cast<TBitmap*>(Source)) return inherited::Assign(Source);
    const auto* Other = static_cast<TBitmap*>(Source);
    // For the bitmap itself, NewImage would throw the pixels away before they are copied.
    if (Other == this) return;
    NewImage(Other ? Other->FWidth : 0, Other ? Other->FHeight : 0);
    // Both sides have unpadded rows of FWidth * 4 bytes, so one copy is enough. An empty bitmap
    // has no FBits, and a null source always ends up here with none.
    if (FBits) std::memcpy(FBits, Other->FBits, size_t(FWidth) * FHeight * 4);
    // The fields are written directly. SetAlphaFormat would convert pixels that already arrive in
    // the source's format, and each setter would report a change of its own.
    FPixelFormat = Other ? Other->FPixelFormat : TPixelFormat::pfDevice;
    FAlphaFormat = Other ? Other->FAlphaFormat : TAlphaFormat::afIgnored;
    FTransparentColor = Other ? Other->FTransparentColor : clDefault;
    FTransparentMode = Other ? Other->FTransparentMode : TTransparentMode::tmAuto;
    SetTransparent(Other && Other->GetTransparent());
    Changed(this);
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight)
{
    if (AWidth == FWidth && AHeight == FHeight) return;
    const HBITMAP OldHandle = FHandle;
    const uint32_t* OldBits = FBits;
    const Integer OldWidth = FWidth, OldHeight = FHeight;
    // Hides the old DIB from NewImage, which would delete it while its pixels are still needed for
    // the copy.
    FHandle = nullptr;
    try {
        NewImage(AWidth, AHeight);
    } catch (...) {
        // NewImage throws before it touches a field, so the handle is the only thing to put back.
        FHandle = OldHandle;
        throw;
    }
    // Keeps the common top left part; from 4 x 4 to 6 x 2, two rows of 4 pixels remain. Old and
    // new rows differ in length, so each side is stepped by its own width.
    for (Integer Y = 0; Y < std::min(OldHeight, FHeight); ++Y)
        std::memcpy(FBits + size_t(Y) * FWidth, OldBits + size_t(Y) * OldWidth,
                    size_t(std::min(OldWidth, FWidth)) * 4);
    // NewImage has already released the canvas's context, so the old DIB is no longer selected and
    // can go.
    DeleteObject(OldHandle);
    Changed(this);
}

void TBitmap::NewImage(Integer AWidth, Integer AHeight)
{
    // Sizes of zero are allowed and mean an empty bitmap, so they are raised to 1 just for the
    // check.
    if (AWidth < 0 || AHeight < 0 ||
        GraphicsDetail::CheckBitmapSize(std::max(AWidth, 1), std::max(AHeight, 1)))
        throw EOutOfResources(SBitmapSize, {AWidth, AHeight});
    HBITMAP Handle = nullptr;
    void* Bits = nullptr;
    if (AWidth > 0 && AHeight > 0) {
        BITMAPINFO Info{};
        // The negative height makes the section top-down, so row 0 comes first in memory and
        // ScanLine can simply multiply.
        Info.bmiHeader = {sizeof(BITMAPINFOHEADER), AWidth, -AHeight, 1, 32, BI_RGB};
        Handle = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, 0, 0);
        if (!Handle) throw EOutOfResources(SBitmapSize, {AWidth, AHeight});
    }
    if (FCanvas) FCanvas->FreeContext();
    if (FHandle) DeleteObject(FHandle);
    FHandle = Handle;
    FBits = static_cast<uint32_t*>(Bits);
    // If either side is zero, both are stored as zero, so an empty bitmap has one form only.
    FWidth = Handle ? AWidth : 0;
    FHeight = Handle ? AHeight : 0;
}

TCanvas* TBitmap::GetCanvas()
{
    // Made on first use and then kept. NewImage drops only its context, so a canvas pointer held
    // by a caller stays valid when the pixels are replaced.
    if (!FCanvas) {
        FCanvas = TBitmapCanvas::Create(this);
        FCanvas->OnChange = TNotifyEvent(this, &TBitmap::CanvasChanged);
    }
    return FCanvas;
}

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    if (Value == FPixelFormat) return;
    FPixelFormat = Value;
    // The storage stays at 32 bits, so the change shows only in a cleared alpha byte: 0xFF102030
    // becomes 0x00102030. Switching back later does not restore the alpha.
    if (Value == TPixelFormat::pf24bit)
        for (size_t I = 0; I < size_t(FWidth) * FHeight; ++I)
            FBits[I] &= 0x00FFFFFF;
    Changed(this);
}

void TBitmap::SetAlphaFormat(TAlphaFormat Value)
{
    if (Value == FAlphaFormat) return;
    const size_t Count = size_t(FWidth) * FHeight;
    // Only a step between defined and premultiplied alpha changes pixels. To or from ignored alpha
    // the format is just relabelled.
    if (FAlphaFormat == TAlphaFormat::afDefined && Value == TAlphaFormat::afPremultiplied)
        ConvertPixels(FBits, Count, Premultiplied);
    else if (FAlphaFormat == TAlphaFormat::afPremultiplied && Value == TAlphaFormat::afDefined)
        ConvertPixels(FBits, Count, Unpremultiplied);
    FAlphaFormat = Value;
    Changed(this);
}

uint32_t* TBitmap::ScanLine(Integer Row) const
{
    // An empty bitmap has no valid row at all. The returned pointer holds until the bitmap gets
    // new pixels.
    if (Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation(SScanLine);
    return FBits + size_t(Row) * FWidth;
}

TColor TBitmap::GetTransparentColor() const
{
    if (FTransparentMode == TTransparentMode::tmFixed) return FTransparentColor;
    if (GetEmpty()) return clDefault;
    // In automatic mode the bottom left pixel sets the colour. Red lies in bits 16 to 23 here but
    // in the lowest byte of a TColor, so the channels are swapped.
    const uint32_t Pixel = ScanLine(FHeight - 1)[0];
    return TColor(RGB(Byte(Pixel >> 16), Byte(Pixel >> 8), Byte(Pixel)));
}

void TBitmap::SetTransparentColor(TColor Value)
{
    FTransparentColor = Value;
    // Setting clDefault is the way back to automatic mode; any other value fixes the colour.
    FTransparentMode = Value == clDefault ? TTransparentMode::tmAuto : TTransparentMode::tmFixed;
    Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value)
{
    if (Value == FTransparentMode) return;
    FTransparentMode = Value;
    // Going to automatic forgets the fixed colour, so switching to fixed again does not bring it
    // back.
    if (Value == TTransparentMode::tmAuto) FTransparentColor = clDefault;
    Changed(this);
}

bool TBitmap::SupportsPartialTransparency() const
{
    return FPixelFormat == TPixelFormat::pf32bit && FAlphaFormat != TAlphaFormat::afIgnored;
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    HDC Dest = ACanvas->GetHandle();
    HDC Source = GetCanvas()->GetHandle();
    const Integer W = Rect.Width(), H = Rect.Height();
    // A transparent colour takes precedence over an alpha channel. All the branches stretch the
    // whole bitmap into Rect.
    if (GetTransparent()) {
        TransparentBlt(Dest, Rect.Left, Rect.Top, W, H, Source, 0, 0, FWidth, FHeight,
                       COLORREF(ColorToRGB(GetTransparentColor())));
    } else if (SupportsPartialTransparency()) {
        const BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        // AlphaBlend expects premultiplied colours, so only this format can be drawn straight from
        // the bitmap.
        if (FAlphaFormat == TAlphaFormat::afPremultiplied)
            return void(AlphaBlend(Dest, Rect.Left, Rect.Top, W, H, Source, 0, 0, FWidth, FHeight, Blend));
        TBitmap* Premultiplied = TBitmap::Create();
        try {
            // The conversion is done on a copy, so this bitmap's own pixels and format stay as
            // they are. The copy is deleted on both ways out.
            Premultiplied->Assign(this);
            Premultiplied->SetAlphaFormat(TAlphaFormat::afPremultiplied);
            AlphaBlend(Dest, Rect.Left, Rect.Top, W, H, Premultiplied->GetCanvas()->GetHandle(), 0, 0, FWidth,
                       FHeight, Blend);
        } catch (...) {
            delete Premultiplied;
            throw;
        }
        delete Premultiplied;
    } else {
        StretchBlt(Dest, Rect.Left, Rect.Top, W, H, Source, 0, 0, FWidth, FHeight,
                   Cardinal(ACanvas->GetCopyMode()));
    }
}

void TBitmap::CanvasChanged(TObject*)
{
    Changed(this);
}

// ---- Streams ----

void TBitmap::LoadFromStream(TStream* Stream)
{
    TFileHeader File;
    // A stream already at its end stands for an empty bitmap and is not an error.
    if (Stream->Read(File.Bytes, 2) == 0) return Assign(nullptr);
    if (File.Bytes[0] != 'B' || File.Bytes[1] != 'M') throw EInvalidGraphic(SInvalidBitmap);
    Stream->ReadBuffer(File.Bytes + 2, FileHeaderSize - 2);
    const Cardinal PixelOffset = File.Field(10);
    BITMAPINFOHEADER Header;
    Stream->ReadBuffer(&Header, sizeof(Header));
    // The limit of 1024 bounds the buffer for the rest of the header, and INT32_MIN is refused
    // because its absolute value does not fit into an Integer.
    const bool Standard = Header.biSize >= sizeof(Header) && Header.biSize <= 1024 && Header.biPlanes == 1 &&
                          (Header.biBitCount == 24 || Header.biBitCount == 32) &&
                          (Header.biCompression == BI_RGB ||
                           (Header.biCompression == BI_BITFIELDS && Header.biBitCount == 32)) &&
                          Header.biWidth >= 0 && Header.biHeight != INT32_MIN;
    if (!Standard) throw EInvalidGraphic(SInvalidBitmap);
    std::vector<Byte> Rest(Header.biSize - sizeof(Header));
    Stream->ReadBuffer(Rest.data(), Int64(Rest.size()));
    Cardinal Consumed = FileHeaderSize + Header.biSize;
    // With a header of at least 52 bytes the masks are the first 12 bytes after the basic 40. With
    // a 40-byte header they follow it in the stream and count as consumed.
    if (Header.biCompression == BI_BITFIELDS) {
        Cardinal Masks[3];
        if (Header.biSize >= sizeof(Header) + sizeof(Masks))
            std::memcpy(Masks, Rest.data(), sizeof(Masks));
        else {
            Stream->ReadBuffer(Masks, sizeof(Masks));
            Consumed += sizeof(Masks);
        }
        // Only the channel order of the own pixels is accepted, because 32-bit rows are copied
        // below without conversion.
        if (Masks[0] != 0xFF0000 || Masks[1] != 0xFF00 || Masks[2] != 0xFF)
            throw EInvalidGraphic(SInvalidBitmap);
    }
    // Both values are unsigned, so an offset inside the headers would wrap round to a huge gap in
    // the subtraction.
    if (PixelOffset < Consumed) throw EInvalidGraphic(SInvalidBitmap);
    // The gap before the pixels is skipped, not read into a buffer of the size the header claims.
    const Int64 Gap = PixelOffset - Consumed;
    if (Gap > Stream->GetSize() - Stream->GetPosition()) throw EReadError();
    Stream->Seek(Gap, TSeekOrigin::soCurrent);

    const Integer Width = Header.biWidth, Height = std::abs(Header.biHeight);
    // A file without pixels is what an empty bitmap writes.
    if (Width == 0 || Height == 0) return Assign(nullptr);
    // A header may not claim more rows than the file holds: nothing is allocated for them.
    if (GraphicsDetail::CheckBitmapSize(Width, Height)) throw EOutOfResources(SBitmapSize, {Width, Height});
    if (Int64(RowBytes(Width, Header.biBitCount)) * Height > Stream->GetSize() - Stream->GetPosition())
        throw EReadError();
    // The rows go into a separate bitmap, so a stream that breaks off halfway leaves this one
    // unchanged.
    TBitmap* Loaded = TBitmap::Create();
    try {
        Loaded->NewImage(Width, Height);
        std::vector<Byte> Row(size_t(RowBytes(Width, Header.biBitCount)));
        for (Integer Line = 0; Line < Height; ++Line) {
            Stream->ReadBuffer(Row.data(), Int64(Row.size()));
            uint32_t* Pixels = Loaded->ScanLine(Header.biHeight < 0 ? Line : Height - 1 - Line);
            if (Header.biBitCount == 32) {
                std::memcpy(Pixels, Row.data(), size_t(Width) * 4);
                continue;
            }
            // The file stores blue, green, red: the bytes 2A 78 E0 become 0x00E0782A, with an
            // alpha of 0.
            for (Integer X = 0; X < Width; ++X)
                Pixels[X] =
                    uint32_t(Row[X * 3]) | uint32_t(Row[X * 3 + 1]) << 8 | uint32_t(Row[X * 3 + 2]) << 16;
        }
        // Set before Assign, which takes the format over together with the pixels.
        Loaded->FPixelFormat = Header.biBitCount == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit;
        Assign(Loaded);
    } catch (...) {
        delete Loaded;
        throw;
    }
    delete Loaded;
}

void TBitmap::SaveToStream(TStream* Stream)
{
    // An empty bitmap writes a file of 0 x 0 pixels, so that it reads back from inside a longer stream.
    const Word BitCount = FPixelFormat == TPixelFormat::pf24bit ? 24 : 32;
    const Integer Stride = RowBytes(FWidth, BitCount);
    const Cardinal ImageSize = Cardinal(Stride) * FHeight;
    TFileHeader File;
    // Both headers take 14 + 40 = 54 bytes. A 2 x 2 bitmap of 24 bits has rows of 8 bytes, so its
    // file size is 54 + 16 = 70.
    File.SetField(2, FileHeaderSize + Cardinal(sizeof(BITMAPINFOHEADER)) + ImageSize);
    File.SetField(10, FileHeaderSize + Cardinal(sizeof(BITMAPINFOHEADER)));
    Stream->WriteBuffer(File.Bytes, FileHeaderSize);
    // The positive height declares the bottom row first, so the loop below has to run from the
    // last row up.
    const BITMAPINFOHEADER Header{sizeof(BITMAPINFOHEADER), FWidth, FHeight, 1, BitCount, BI_RGB, ImageSize};
    Stream->WriteBuffer(&Header, sizeof(Header));
    // The vector starts zeroed and the 24-bit copy never reaches the padding, so those bytes are
    // written as zeros.
    std::vector<Byte> Row(static_cast<size_t>(Stride));
    for (Integer Line = FHeight - 1; Line >= 0; --Line) {
        const uint32_t* Pixels = ScanLine(Line);
        if (BitCount == 32)
            std::memcpy(Row.data(), Pixels, size_t(FWidth) * 4);
        else
            for (Integer X = 0; X < FWidth; ++X)
                std::memcpy(&Row[size_t(X) * 3], &Pixels[X], 3);
        Stream->WriteBuffer(Row.data(), Int64(Row.size()));
    }
}
