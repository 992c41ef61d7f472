// TZOLImage, the image format classes and their registry, and TZOLImageKeeper.

#include "ZOL.Graphics.Images.h"

#include "Graphics.Bitmap.h"
#include "Graphics.DC.h"
#include "Graphics.DIBSections.h"
#include "Graphics.Picture.h"
#include "OS.Clipboard.h"
#include "RTL.Format.h"
#include "RTL.Resources.h"
#include "RTL.Streams.h"
#include "RTL.Strings.h"
#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Math.h"

#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

RTL_DEFINE_CLASS(TZOLImageFormat);
RTL_REGISTER_CLASS(TZOLImageFormatPNG);
RTL_REGISTER_CLASS(TZOLImageFormatBMP);
RTL_REGISTER_CLASS(TZOLImageFormatGIF);
RTL_REGISTER_CLASS(TZOLImageFormatJPEG);
RTL_REGISTER_CLASS(TZOLImageFormatJPEG2);
RTL_REGISTER_CLASS(TZOLImageFormatJPG);
RTL_REGISTER_CLASS(TZOLImage);
RTL_DEFINE_CLASS(TZOLImageKeeper);

using enum TZOLImagePixelFormat;

EGdipException::EGdipException(Integer AErrorCode)
    : Exception(Format(u"Invalid operation in GDI+ (Code: %d)", {AErrorCode})), FErrorCode(AErrorCode)
{}

// ---- Format classes ----

namespace {

// Reads exactly ACount bytes, or answers false.
bool ReadHeader(TStream* AStream, Byte* ABuffer, Integer ACount)
{
    return AStream->Read(ABuffer, ACount) == ACount;
}

// The bytes 01 02 give 258 here and 513 in LittleEndian16.
Integer BigEndian16(const Byte* P)
{
    return P[0] << 8 | P[1];
}

Integer LittleEndian16(const Byte* P)
{
    return P[0] | P[1] << 8;
}

// Negative beyond 2^31 - 1, like the signed fields of the headers.
Integer BigEndian32(const Byte* P)
{
    // The casts to Cardinal come before the shifts because a Byte promotes to a signed int, where
    // a top byte of 0x80 or more would be shifted into the sign bit.
    return Integer(Cardinal(P[0]) << 24 | Cardinal(P[1]) << 16 | Cardinal(P[2]) << 8 | P[3]);
}

Integer LittleEndian32(const Byte* P)
{
    return Integer(P[0] | Cardinal(P[1]) << 8 | Cardinal(P[2]) << 16 | Cardinal(P[3]) << 24);
}

// Leaves ASize untouched when it answers false. Header fields too large for a signed Integer
// arrive here as negative numbers and are refused along with zero.
bool SetSize(TSize& ASize, Integer AWidth, Integer AHeight)
{
    if (AWidth < 1 || AHeight < 1) return false;
    ASize = {AWidth, AHeight};
    return true;
}

bool StartsWith(const Byte* AData, Integer ASize, std::initializer_list<Byte> APrefix)
{
    // The length is tested first, so a buffer shorter than the prefix is never read past its end.
    return ASize >= Integer(APrefix.size()) && std::equal(APrefix.begin(), APrefix.end(), AData);
}

// The codecs' encoders by mime type, as a codec registry finds them: exactly, case-sensitively.
struct TEncoder
{
    const Char* MimeType;
    TBytes (*Encode)(const TRasterImage& AImage, Integer AQuality);
};

constexpr TEncoder Encoders[] = {
    {u"image/bmp", [](const TRasterImage& AImage, Integer) { return EncodeBMP(AImage); }},
    {u"image/jpeg",
     [](const TRasterImage& AImage, Integer AQuality) { return EncodeJPEG(AImage, AQuality); }},
    {u"image/gif", [](const TRasterImage& AImage, Integer) { return EncodeGIF(AImage); }},
    {u"image/png", [](const TRasterImage& AImage, Integer) { return EncodePNG(AImage); }},
};

const TEncoder* FindEncoder(UnicodeStringView AMimeType)
{
    for (const TEncoder& Encoder : Encoders)
        if (AMimeType == Encoder.MimeType) return &Encoder;
    // "image/jpg" is an alias without a table entry of its own. The recursion ends after one step,
    // since "image/jpeg" is in the table.
    return AMimeType == u"image/jpg" ? FindEncoder(u"image/jpeg") : nullptr;
}

} // namespace

// Decodes everything from the current position to the end of the stream and hands the pixels to
// SetHandle as premultiplied. The format object passed along is only a proposal, because SetHandle
// lets the format detected in the data override it for GIF, JPEG and PNG.
void TZOLImageFormat::Load(TStream* AStream, TZOLImage* AImage) const
{
    // The rest of the stream in memory: a memory stream's own bytes, else a copy.
    TBytes Copy;
    std::span<const Byte> Data;
    const Int64 Position = AStream->GetPosition();
    // A position beyond the end would give a negative size; it becomes 0 and Data stays empty.
    const Int64 Size = std::max<Int64>(AStream->GetSize() - Position, 0);
    if (auto* Memory = dynamic_cast<TCustomMemoryStream*>(AStream)) {
        // No copy is made here: Data points into the stream's own memory, so the stream must not
        // change until decoding and detection are done.
        if (Size > 0) Data = {static_cast<const Byte*>(Memory->Memory()) + Position, size_t(Size)};
        // Leaves the stream at its end, as ReadBuffer does in the other branch, so callers see the
        // same position for both kinds of stream.
        AStream->Seek(0, TSeekOrigin::soEnd);
    } else {
        Copy.resize(size_t(Size));
        AStream->ReadBuffer(Copy.data(), Size);
        Data = Copy;
    }
    TRasterImage Pixels;
    try {
        Pixels = DecodeImage(Data);
    } catch (const EInvalidGraphic&) {
        // Callers see a single exception type for undecodable data. The image keeps its former
        // contents, because SetHandle has not run yet.
        throw EGdipException(EGdipException::InvalidParameter);
    }
    AImage->SetHandle(std::move(Pixels), PixelFormat32bppPARGB, this, DetectImageFormat(Data));
}

void TZOLImageFormat::Save(TStream* AStream, const TZOLImage* AImage) const
{
    Encode(AStream, AImage, MimeType(), std::nullopt);
}

// Shared by the Save methods. Encoders receive premultiplied or opaque pixels, never straight
// alpha, and only the JPEG one uses the quality; without a value it gets DefaultJpegQuality.
void TZOLImageFormat::Encode(TStream* AStream, const TZOLImage* AImage, const UnicodeString& AMimeType,
                             std::optional<Integer> AQuality)
{
    const TEncoder* Encoder = FindEncoder(AMimeType);
    // The encoder is looked up before anything is written, so an unknown mime type leaves the
    // stream as it was.
    if (!Encoder) throw EZOLImageFormatError(u"GDI+ has no codec for the \"%s\" mime-type", {AMimeType});
    TRasterImage Holder;
    AStream->WriteBuffer(
        Encoder->Encode(AImage->Premultiplied(Holder), AQuality.value_or(DefaultJpegQuality)));
}

bool TZOLImageFormatPNG::CheckSignature(const Byte* AData, Integer ASize) const
{
    // The first byte is skipped and only the letters are compared, which makes this test looser
    // than the full eight-byte one in GetSize.
    return ASize >= 4 && std::memcmp(AData + 1, "PNG", 3) == 0;
}

Word TZOLImageFormatPNG::ClipboardFormat() const
{
    // The static registers the format name once, on the first call, and later calls reuse the
    // number.
    static const Word Format = RegisterClipboardFormat(u"PNG");
    return Format;
}

bool TZOLImageFormatPNG::GetSize(TStream* AStream, TSize& ASize) const
{
    // The signature, the length of the first chunk, its type "IHDR", the width and the height.
    Byte Header[24];
    // The order of the conditions matters: the header has to be read completely before any of its
    // bytes are examined.
    return ReadHeader(AStream, Header, 24) &&
           StartsWith(Header, 8, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) &&
           std::memcmp(Header + 12, "IHDR", 4) == 0 &&
           SetSize(ASize, BigEndian32(Header + 16), BigEndian32(Header + 20));
}

bool TZOLImageFormatBMP::CheckSignature(const Byte* AData, Integer ASize) const
{
    return StartsWith(AData, ASize, {'B', 'M'});
}

Word TZOLImageFormatBMP::ClipboardFormat() const
{
    return CF_BITMAP;
}

bool TZOLImageFormatBMP::GetSize(TStream* AStream, TSize& ASize) const
{
    // The file header, the size of the info header, then a core header's 16-bit or an info header's
    // 32-bit width and height.
    Byte Header[26];
    // These 18 bytes are the 14-byte file header and the 4-byte size of the info header, which
    // decides how the following bytes are read.
    if (!ReadHeader(AStream, Header, 18) || !StartsWith(Header, 2, {'B', 'M'})) return false;
    // A size of 12 marks the core header, with two 16-bit fields, so 4 more bytes are enough.
    // Otherwise 8 more are read, which fills Header exactly: 18 + 8 = 26.
    if (LittleEndian32(Header + 14) == 12)
        return ReadHeader(AStream, Header + 18, 4) &&
               SetSize(ASize, LittleEndian16(Header + 18), LittleEndian16(Header + 20));
    return ReadHeader(AStream, Header + 18, 8) &&
           SetSize(ASize, LittleEndian32(Header + 18), LittleEndian32(Header + 22));
}

bool TZOLImageFormatGIF::CheckSignature(const Byte* AData, Integer ASize) const
{
    return StartsWith(AData, ASize, {'G', 'I', 'F'});
}

bool TZOLImageFormatGIF::GetSize(TStream* AStream, TSize& ASize) const
{
    Byte Header[10];
    // The width starts at offset 6, after the signature and version, with the low byte first: 40
    // 01 C8 00 gives 320 x 200. The signature itself is not tested here;
    // TZOLImageFormatRepository::GetSize does that before calling.
    return ReadHeader(AStream, Header, 10) &&
           SetSize(ASize, LittleEndian16(Header + 6), LittleEndian16(Header + 8));
}

bool TZOLImageFormatJPEG::CheckSignature(const Byte* AData, Integer ASize) const
{
    return StartsWith(AData, ASize, {0xFF, 0xD8, 0xFF});
}

// Differs from the base Save only in passing this format's Quality instead of leaving the default
// to Encode.
void TZOLImageFormatJPEG::Save(TStream* AStream, const TZOLImage* AImage) const
{
    Encode(AStream, AImage, MimeType(), Quality);
}

bool TZOLImageFormatJPEG::GetSize(TStream* AStream, TSize& ASize) const
{
    // Marker by marker up to the first start of frame, skipping the data of the others.
    for (;;) {
        Byte Marker[2];
        // A marker is 0xFF followed by its code. Anything else means the walk has lost the segment
        // structure, and no size is reported.
        if (!ReadHeader(AStream, Marker, 2) || Marker[0] != 0xFF) return false;
        // End of image or start of scan: compressed data or nothing follows, so a frame header can
        // no longer be expected.
        if (Marker[1] == 0xD9 || Marker[1] == 0xDA) return false;
        // The start-of-image marker carries no length field, so reading one would swallow the next
        // marker.
        if (Marker[1] == 0xD8) continue;
        Byte Length[2];
        // The stored length counts its own two bytes, so a value below 2 is invalid and would make
        // the skip below go backwards.
        if (!ReadHeader(AStream, Length, 2) || BigEndian16(Length) < 2) return false;
        const Byte M = Marker[1];
        // 0xC4, 0xC8 and 0xCC are left out of the range: they are not frame headers, and reading a
        // size from their data would give nonsense.
        const bool StartOfFrame = (M >= 0xC0 && M <= 0xC3) || (M >= 0xC5 && M <= 0xC7) ||
                                  (M >= 0xC9 && M <= 0xCB) || (M >= 0xCD && M <= 0xCF);
        if (StartOfFrame) {
            Byte Frame[5];
            // A frame starts with the sample precision, then the height, then the width. The bytes
            // 08 01 E0 02 80 give a width of 640 from offset 3 and a height of 480 from offset 1.
            return ReadHeader(AStream, Frame, 5) &&
                   SetSize(ASize, BigEndian16(Frame + 3), BigEndian16(Frame + 1));
        }
        // The two length bytes have been read already, so a segment of length 16 has 14 bytes left
        // to skip.
        if (AStream->Seek(BigEndian16(Length) - 2, TSeekOrigin::soCurrent) < 0) return false;
    }
}

// ---- Registry ----

namespace {

// Formats are kept in order of registration, and every lookup returns the first match.
// SignatureLength is the longest signature among them, which is how many bytes GetFormat reads
// from a stream.
struct TFormatRegistry
{
    std::vector<TZOLImageFormatClass> Formats;
    Integer SignatureLength = 0;

    void Add(TZOLImageFormatClass AFormat)
    {
        // An unavailable format is dropped silently, so neither signature, mime type nor extension
        // will find it.
        if (!AFormat->Available()) return;
        Formats.push_back(AFormat);
        SignatureLength = std::max(SignatureLength, AFormat->SignatureLength());
    }
};

// The built-in formats are registered before the first use.
TFormatRegistry& Registry()
{
    // The static is filled on first use, even if that use is a call to Register, so formats added
    // later stand behind the built-in ones and cannot take over a signature that these already
    // match.
    static TFormatRegistry Instance = [] {
        TFormatRegistry BuiltIn;
        for (TZOLImageFormatClass Format :
             {TZOLImageFormat::Of<TZOLImageFormatPNG>(), TZOLImageFormat::Of<TZOLImageFormatBMP>(),
              TZOLImageFormat::Of<TZOLImageFormatGIF>(), TZOLImageFormat::Of<TZOLImageFormatJPEG>(),
              TZOLImageFormat::Of<TZOLImageFormatJPEG2>(), TZOLImageFormat::Of<TZOLImageFormatJPG>()})
            BuiltIn.Add(Format);
        return BuiltIn;
    }();
    return Instance;
}

// Runs AWork on the container's stream from its start, under the container's lock.
template <class F> auto WithLockedStream(IZOLDataContainer* AData, F AWork)
{
    TMemoryStream* Stream = AData->LockData();
    // The guard's destructor releases the lock on a normal return as well as when AWork throws.
    struct TUnlock
    {
        IZOLDataContainer* Data;
        ~TUnlock() { Data->UnlockData(); }
    } Unlock{AData};
    Stream->SetPosition(0);
    return AWork(Stream);
}

} // namespace

void TZOLImageFormatRepository::Register(TZOLImageFormatClass AFormat)
{
    Registry().Add(AFormat);
}

TZOLImageFormatClass TZOLImageFormatRepository::GetFormat(const Byte* AData, Integer ASize)
{
    // Each format's own signature length is checked before CheckSignature sees the data, so short
    // data simply fails to match.
    for (TZOLImageFormatClass Format : Registry().Formats)
        if (Format->SignatureLength() <= ASize && Format->CheckSignature(AData, ASize)) return Format;
    return nullptr;
}

// Peeks at the header and puts the position back whether or not the read succeeded, so the caller
// can go on to load from the same place.
TZOLImageFormatClass TZOLImageFormatRepository::GetFormat(TStream* AStream)
{
    const Integer Length = Registry().SignatureLength;
    TBytes Header(static_cast<size_t>(Length));
    const Int64 Position = AStream->GetPosition();
    const bool Complete = AStream->Read(Header.data(), Length) == Length;
    AStream->SetPosition(Position);
    // Length is the longest registered signature. A stream with fewer bytes left gives nullptr,
    // even if a shorter signature would fit.
    return Complete ? GetFormat(Header.data(), Length) : nullptr;
}

TZOLImageFormatClass TZOLImageFormatRepository::GetFormat(IZOLDataContainer* AData)
{
    return AData ? GetFormat(static_cast<const Byte*>(AData->GetData()), AData->GetDataSize()) : nullptr;
}

TZOLImageFormatClass TZOLImageFormatRepository::GetFormatByMimeType(UnicodeStringView AMimeType)
{
    // Compared without regard to case, unlike the exact match in FindEncoder.
    for (TZOLImageFormatClass Format : Registry().Formats)
        if (SameText(Format->MimeType(), AMimeType)) return Format;
    return nullptr;
}

TZOLImageFormatClass TZOLImageFormatRepository::GetFormatByExt(UnicodeStringView AExt)
{
    // The whole text is compared with Format->Ext(), so AExt must be written in the same form as
    // the format's own extension.
    for (TZOLImageFormatClass Format : Registry().Formats)
        if (SameText(Format->Ext(), AExt)) return Format;
    return nullptr;
}

UnicodeString TZOLImageFormatRepository::GetMimeType(IZOLDataContainer* AData)
{
    const TZOLImageFormatClass Format = GetFormat(AData);
    return Format ? Format->MimeType() : UnicodeString();
}

bool TZOLImageFormatRepository::GetFileFilter(UnicodeStringView AMimeType, UnicodeString& AFilter,
                                              UnicodeString& AExt)
{
    const TZOLImageFormatClass Format = GetFormatByMimeType(AMimeType);
    if (!Format) return false;
    AExt = Format->Ext();
    // With the description "X" and the extension ".x", the mask is "*.x;" and the filter becomes
    // "X (*.x;)|*.x;".
    const UnicodeString Mask = u'*' + AExt + u';';
    AFilter = Format->Description() + u" (" + Mask + u")|" + Mask;
    return true;
}

bool TZOLImageFormatRepository::GetFileFilter(IZOLDataContainer* AData, UnicodeString& AFilter,
                                              UnicodeString& AExt)
{
    return GetFileFilter(GetMimeType(AData), AFilter, AExt);
}

bool TZOLImageFormatRepository::GetSize(TStream* AStream, TZOLImageFormatClass& AFormat, TSize& ASize)
{
    // GetFormat restores the position, so the format's GetSize reads the header from its first
    // byte. AFormat stays set even when the size cannot be read.
    AFormat = GetFormat(AStream);
    return AFormat && AFormat->GetSize(AStream, ASize);
}

bool TZOLImageFormatRepository::GetSize(IZOLDataContainer* AData, TZOLImageFormatClass& AFormat, TSize& ASize)
{
    // Cleared first because a null AData returns without reaching the other overload.
    AFormat = nullptr;
    return AData &&
           WithLockedStream(AData, [&](TStream* AStream) { return GetSize(AStream, AFormat, ASize); });
}

// ---- TZOLImage ----

namespace {

// Pixels from one pixel format into another; opaque pixels keep alpha 255.
void ConvertPixels(TZOLPixel32* APixels, Integer ACount, TZOLImagePixelFormat AFrom, TZOLImagePixelFormat ATo)
{
    // PixelFormat32bppRGB pixels already have alpha 255, where straight and premultiplied colours
    // are the same, so they fit each target format unchanged.
    if (AFrom == ATo || AFrom == PixelFormat32bppRGB) return;
    if (ATo == PixelFormat32bppPARGB) {
        TZOLColors::Premultiply(APixels, ACount);
        return;
    }
    // Colours return to straight alpha before the alpha is overwritten. A premultiplied red of 64
    // at alpha 128 becomes about 128, and only then may MakeOpaque set the alpha to 255; the other
    // way round the pixel would stay too dark.
    if (AFrom == PixelFormat32bppPARGB) TZOLColors::Unpremultiply(APixels, ACount);
    if (ATo == PixelFormat32bppRGB) TZOLColors::MakeOpaque(APixels, ACount);
}

TZOLPixel32* PixelsOf(TRasterImage& AImage)
{
    return reinterpret_cast<TZOLPixel32*>(AImage.Bits());
}

const TZOLPixel32* PixelsOf(const TRasterImage& AImage)
{
    return reinterpret_cast<const TZOLPixel32*>(AImage.Bits());
}

// A bitmap's pixels with alpha 255; empty for a handle that names no bitmap.
TRasterImage OpaquePixelsOf(HBITMAP ABitmap)
{
    BITMAP Info;
    if (GetObject(ABitmap, sizeof Info, &Info) == 0 || Info.bmWidth < 1 || Info.bmHeight < 1) return {};
    TRasterImage Pixels(Info.bmWidth, Info.bmHeight);
    BITMAPINFO Header{zoInitBitmapInfoHeader(Info.bmWidth, Info.bmHeight), {}};
    GetDIBits(nullptr, ABitmap, 0, Cardinal(Info.bmHeight), Pixels.Bits(), &Header, DIB_RGB_COLORS);
    // A plain bitmap has no meaningful alpha, so whatever GetDIBits leaves in the fourth byte is
    // replaced by 255.
    TZOLColors::MakeOpaque(PixelsOf(Pixels), Integer(Pixels.PixelCount()));
    return Pixels;
}

struct TDCDeleter
{
    void operator()(HDC__* ADC) const { DeleteDC(ADC); }
};

} // namespace

TZOLImage::TZOLImage(HBITMAP ABitmap)
{
    // The bitmap is only read and its handle is not freed here. If the handle names no bitmap,
    // SetHandle receives empty pixels and the image is empty.
    SetHandle(OpaquePixelsOf(ABitmap), PixelFormat32bppRGB, nullptr, TImageFormat::Unknown);
}

TZOLImage::TZOLImage(TBitmap* ABitmap, TZOLImageAlphaMode AAlphaMode)
{
    LoadFromBitmap(ABitmap, AAlphaMode);
}

TZOLImage::TZOLImage(const UnicodeString& AName, const UnicodeString& AResType)
{
    LoadFromResource(AName, AResType);
}

TZOLImage::TZOLImage(TStream* AStream)
{
    // Always loads from the start of the stream, whereas LoadFromStream begins at the current
    // position.
    AStream->SetPosition(0);
    LoadFromStream(AStream);
}

TZOLImage::TZOLImage(const UnicodeString& AFileName)
{
    LoadFromFile(AFileName);
}

TZOLImage::TZOLImage(const TZOLPixel32* ABits, Integer AWidth, Integer AHeight)
{
    LoadFromBits(ABits, AWidth, AHeight, TZOLImageAlphaMode::iamPremultiplied);
}

TZOLImage* TZOLImage::CreateFrom(TPersistent* ASource)
{
    // The unique_ptr frees the new image if Assign throws; on success the caller owns the result.
    std::unique_ptr<TZOLImage> Image(Create());
    Image->Assign(ASource);
    return Image.release();
}

// ---- Loading ----

void TZOLImage::LoadFromStream(TStream* AStream)
{
    TZOLImageFormatClass Format = TZOLImageFormatRepository::GetFormat(AStream);
    // Data without a known signature, including data too short to test, goes to the BMP format's
    // Load.
    if (!Format) Format = TZOLImageFormat::Of<TZOLImageFormatBMP>();
    Format->Load(AStream, this);
}

void TZOLImage::LoadFromFile(const UnicodeString& AFileName)
{
    const std::unique_ptr<TZOLFileStream> Stream(
        TZOLFileStream::Create(AFileName, fmOpenRead | fmShareDenyNone));
    LoadFromStream(Stream.get());
}

void TZOLImage::LoadFromResource(const UnicodeString& AName, const UnicodeString& AResType)
{
    const std::unique_ptr<TResourceStream> Stream(TResourceStream::Create(AName, AResType));
    LoadFromStream(Stream.get());
}

void TZOLImage::LoadFromData(IZOLDataContainer* AData)
{
    // Null data is valid and empties the image.
    if (!AData) {
        Clear();
        return;
    }
    WithLockedStream(AData, [this](TStream* AStream) { LoadFromStream(AStream); });
}

void TZOLImage::LoadFromBits(const TZOLPixel32* ABits, Integer AWidth, Integer AHeight,
                             TZOLImageAlphaMode AAlphaMode)
{
    if (AWidth < 1 || AHeight < 1) {
        Clear();
        return;
    }
    TRasterImage Pixels = TRasterImage::Uninitialized(AWidth, AHeight);
    // ABits must hold AWidth * AHeight pixels of four bytes, row after row without padding. The
    // copy fills the whole uninitialized buffer.
    std::memcpy(Pixels.Bits(), ABits, Pixels.PixelCount() * 4);
    // With iamNone the source's alpha is ignored and set to 255. The pixels are then labelled
    // PixelFormat32bppARGB below, which is consistent with opaque alpha.
    if (AAlphaMode == TZOLImageAlphaMode::iamNone) TZOLColors::MakeOpaque(PixelsOf(Pixels), AWidth * AHeight);
    SetHandle(std::move(Pixels),
              AAlphaMode == TZOLImageAlphaMode::iamPremultiplied ? PixelFormat32bppPARGB
                                                                 : PixelFormat32bppARGB,
              nullptr, TImageFormat::Unknown);
}

void TZOLImage::LoadFromDib(const TZOLBaseDib& ADib, TZOLImageAlphaMode AAlphaMode)
{
    LoadFromBits(ADib.Colors(), ADib.Width(), ADib.Height(), AAlphaMode);
}

void TZOLImage::LoadFromBitmap(TBitmap* ABitmap, TZOLImageAlphaMode AAlphaMode)
{
    // Only 32-bit bitmaps can carry alpha. Others are read through their handle as opaque pixels,
    // and AAlphaMode has no effect on them.
    if (ABitmap->GetPixelFormat() == TPixelFormat::pf32bit) {
        const TZOLPixel32DynArray Colors = zoGetBitmapColors(ABitmap);
        LoadFromBits(Colors.data(), ABitmap->GetWidth(), ABitmap->GetHeight(), AAlphaMode);
    } else {
        SetHandle(OpaquePixelsOf(ABitmap->GetHandle()), PixelFormat32bppRGB, nullptr, TImageFormat::Unknown);
    }
}

void TZOLImage::LoadFromGraphic(TGraphic* AGraphic)
{
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create());
    Dib->Assign(AGraphic);
    LoadFromDib(*Dib, TZOLImageAlphaMode::iamPremultiplied);
}

void TZOLImage::Assign(TPersistent* Source)
{
    if (!Source) {
        Clear();
    } else if (auto* Bitmap = dynamic_cast<TBitmap*>(Source)) {
        // TBitmap has to be tested before TGraphic, its base class, or bitmaps would take the
        // detour through a DIB.
        LoadFromBitmap(Bitmap, TZOLImageAlphaMode::iamPremultiplied);
    } else if (auto* Graphic = dynamic_cast<TGraphic*>(Source)) {
        LoadFromGraphic(Graphic);
    } else if (auto* Image = dynamic_cast<TZOLImage*>(Source)) {
        if (Image == this) return;
        PixelOffsetMode = Image->PixelOffsetMode;
        InterpolationMode = Image->InterpolationMode;
        // The pixels are copied, so the two images stay independent. Passing TImageFormat::Unknown
        // keeps the source's own format from being overridden.
        SetHandle(Image->FPixels, Image->FPixelFormat, Image->FFormat, TImageFormat::Unknown);
    } else if (auto* Picture = dynamic_cast<TPicture*>(Source)) {
        // Goes round once more with the picture's content; a null graphic ends in Clear.
        Assign(Picture->GetGraphic());
    } else {
        inherited::Assign(Source);
    }
}

void TZOLImage::AssignTo(TPersistent* Dest)
{
    auto* Picture = dynamic_cast<TPicture*>(Dest);
    if (!Picture) {
        inherited::AssignTo(Dest);
    } else if (IsEmpty()) {
        Picture->Assign(nullptr);
    } else {
        const std::unique_ptr<TZOLBitmap> Bitmap(ToBitmap(TAlphaFormat::afPremultiplied));
        Picture->SetGraphic(Bitmap.get());
    }
}

void TZOLImage::Clear()
{
    SetHandle({}, PixelFormatUndefined, nullptr, TImageFormat::Unknown);
}

// The loading methods, Clear and Resize all end here, so pixels, pixel format and image format
// change together, and Changed is called only once all three agree.
void TZOLImage::SetHandle(TRasterImage APixels, TZOLImagePixelFormat APixelFormat,
                          TZOLImageFormatClass AFormat, TImageFormat ARawFormat)
{
    FPixels = std::move(APixels);
    // Empty pixels always have PixelFormatUndefined, whatever the caller passed.
    FPixelFormat = FPixels.IsEmpty() ? PixelFormatUndefined : APixelFormat;
    // BMP is the fallback, so FFormat is never null after this line.
    FFormat = AFormat ? AFormat : TZOLImageFormat::Of<TZOLImageFormatBMP>();
    // A detected GIF, JPEG or PNG wins over AFormat; with other values the choice above stands.
    switch (ARawFormat) {
    case TImageFormat::GIF:
        FFormat = TZOLImageFormat::Of<TZOLImageFormatGIF>();
        break;
    case TImageFormat::JPEG:
        FFormat = TZOLImageFormat::Of<TZOLImageFormatJPG>();
        break;
    case TImageFormat::PNG:
        FFormat = TZOLImageFormat::Of<TZOLImageFormatPNG>();
        break;
    default:
        break;
    }
    Changed();
}

// ---- Queries ----

bool TZOLImage::LockBits(TZOLImageBitmapData& AData, TZOLImagePixelFormat AFormat, TZOLImageLockMode AMode)
{
    // On false nothing is locked and AData is not filled in, so callers must neither use Scan0 nor
    // unlock.
    if (IsEmpty()) return false;
    AData.Width = Width();
    AData.Height = Height();
    AData.Stride = Width() * 4;
    AData.PixelFormat = AFormat == PixelFormatUndefined ? FPixelFormat : AFormat;
    AData.FMode = AMode;
    AData.FCopy.clear();
    // When the formats agree, Scan0 points straight at the image's pixels and writes take effect
    // at once, whatever the lock mode. The empty FCopy tells UnlockBits that nothing has to be
    // copied back. The pixels must not be replaced while they are locked.
    if (AData.PixelFormat == FPixelFormat) {
        AData.Scan0 = PixelsOf(FPixels);
        return true;
    }
    // Otherwise the caller works on a converted copy, and its changes reach the image only through
    // UnlockBits.
    AData.FCopy.assign(PixelsOf(FPixels), PixelsOf(FPixels) + FPixels.PixelCount());
    ConvertPixels(AData.FCopy.data(), Integer(AData.FCopy.size()), FPixelFormat, AData.PixelFormat);
    AData.Scan0 = AData.FCopy.data();
    return true;
}

void TZOLImage::UnlockBits(TZOLImageBitmapData& AData)
{
    // Writes back only a converted copy that was locked for writing; a read-only copy is
    // discarded. For an image in PixelFormat32bppRGB the conversion sets alpha to 255 again, so
    // changes to alpha are lost there.
    if (!AData.FCopy.empty() && (Byte(AData.FMode) & Byte(TZOLImageLockMode::ilmWrite))) {
        ConvertPixels(AData.FCopy.data(), Integer(AData.FCopy.size()), AData.PixelFormat, FPixelFormat);
        std::copy(AData.FCopy.begin(), AData.FCopy.end(), PixelsOf(FPixels));
    }
    AData.FCopy = {};
    AData.Scan0 = nullptr;
}

bool TZOLImage::Equals(const TObject* Obj) const
{
    if (Obj == this) return true;
    const auto* Other = dynamic_cast<const TZOLImage*>(Obj);
    // An empty image equals only itself, through the pointer test above.
    return Other && !IsEmpty() && Width() == Other->Width() && Height() == Other->Height() &&
           std::memcmp(FPixels.Bits(), Other->FPixels.Bits(), FPixels.PixelCount() * 4) == 0;
}

// Avoids a copy where it can: only PixelFormat32bppARGB needs converting, and the result then
// lives in AHolder. The reference is valid only as long as both AHolder and this image exist and
// stay unchanged.
const TRasterImage& TZOLImage::Premultiplied(TRasterImage& AHolder) const
{
    if (FPixelFormat != PixelFormat32bppARGB) return FPixels;
    AHolder = FPixels;
    TZOLColors::Premultiply(PixelsOf(AHolder), Integer(AHolder.PixelCount()));
    return AHolder;
}

// ---- Conversions ----

TZOLBitmap* TZOLImage::ToBitmap(TAlphaFormat AAlphaFormat) const
{
    std::unique_ptr<TZOLBitmap> Bitmap(TZOLBitmap::CreateEx(Width(), Height(), TPixelFormat::pf32bit, false));
    if (IsEmpty()) return Bitmap.release();
    // A single copy for all rows relies on the bitmap's rows following each other in memory from
    // ScanLine(0), top row first.
    std::memcpy(Bitmap->ScanLine(0), FPixels.Bits(), FPixels.PixelCount() * 4);
    if (FPixelFormat != PixelFormat32bppRGB) {
        // The order of the two calls matters: the first states which alpha the copied pixels have,
        // the second asks for the one the caller wants. Opaque images skip both.
        Bitmap->SetAlphaFormat(FPixelFormat == PixelFormat32bppPARGB ? TAlphaFormat::afPremultiplied
                                                                     : TAlphaFormat::afDefined);
        Bitmap->SetAlphaFormat(AAlphaFormat);
    }
    return Bitmap.release();
}

void TZOLImage::ToDib(TZOLBaseDib& ADib) const
{
    TRasterImage Holder;
    const TRasterImage& Pixels = Premultiplied(Holder);
    if (IsEmpty())
        ADib.Resize(0, 0);
    else
        ADib.Assign(PixelsOf(Pixels), Width(), Height());
}

void TZOLImage::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    TZOLImageBitmapData Data;
    // The lock comes last in the condition, so returning here never leaves the image locked.
    if (!ASchema.IsAssigned() || !LockBits(Data, PixelFormat32bppARGB, TZOLImageLockMode::ilmReadWrite))
        return;
    // The colours are changed in straight alpha; UnlockBits converts the result back to the
    // image's own pixel format.
    TZOLColors::ApplyColorSchema(Data.Scan0, Width() * Height(), ASchema);
    UnlockBits(Data);
}

void TZOLImage::ApplyTint(TAlphaColor AColor)
{
    TZOLImageBitmapData Data;
    // An invalid colour means no tint, and is tested before the pixels are locked.
    if (!zoAlphaColorIsValid(AColor) ||
        !LockBits(Data, PixelFormat32bppARGB, TZOLImageLockMode::ilmReadWrite))
        return;
    TZOLColors::Tint(Data.Scan0, Width() * Height(), zoAlphaColorToQuad(AColor));
    UnlockBits(Data);
}

void TZOLImage::Resize(const TRect& ACrop, Integer AWidth, Integer AHeight)
{
    // Nothing to do, so pixels, pixel format and FFormat stay as they are; any other successful
    // call replaces all of them.
    if (AWidth == Width() && AHeight == Height() && ACrop == TRect()) return;
    if (AWidth < 1 || AHeight < 1)
        throw EInvalidArgument(u"The %dx%d is not valid resolution for an image", {AWidth, AHeight});
    TRasterImage Result;
    try {
        Result = TRasterImage(AWidth, AHeight);
    } catch (const EInvalidGraphic&) {
        // If a bitmap of this size cannot be created, the image silently keeps its present
        // contents.
        return;
    }
    TRect Part = GetClientRect();
    zoRectDeflate(Part, ACrop);
    // A part that is empty or reaches outside the image is not sampled, and Result goes on as it
    // was created, in the requested size.
    if (!Part.IsEmpty() && Part.Left >= 0 && Part.Top >= 0 && Part.Right <= Width() &&
        Part.Bottom <= Height()) {
        TRasterImage Holder;
        // The cast serves pixman's non-const pointer; the source is only read.
        TRasterImage& Source = const_cast<TRasterImage&>(Premultiplied(Holder));
        // The image covers only Part, but its stride remains that of a full row, so each step down
        // lands in the same column of the next source row.
        pixman_image_t* From = pixman_image_create_bits(PIXMAN_a8r8g8b8, Part.Width(), Part.Height(),
                                                        Source.Row(Part.Top) + Part.Left, Width() * 4);
        pixman_image_t* To =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, AWidth, AHeight, Result.Bits(), AWidth * 4);
        // Pixel centres map onto pixel centres; the cubic reconstruction is averaged over the area each
        // target pixel covers, and the edges repeat.
        const pixman_fixed_t ScaleX = pixman_double_to_fixed(double(Part.Width()) / AWidth);
        const pixman_fixed_t ScaleY = pixman_double_to_fixed(double(Part.Height()) / AHeight);
        pixman_transform_t Transform;
        pixman_transform_init_scale(&Transform, ScaleX, ScaleY);
        pixman_image_set_transform(From, &Transform);
        int Count = 0;
        pixman_fixed_t* Filter = pixman_filter_create_separable_convolution(
            &Count, ScaleX, ScaleY, PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_BOX,
            PIXMAN_KERNEL_BOX, 4, 4);
        pixman_image_set_filter(From, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, Filter, Count);
        // pixman keeps its own copy of the filter parameters, so the array can be freed at once.
        std::free(Filter);
        // Near the borders the kernel reaches outside the part. It then reads the part's own edge
        // pixels, not transparent ones and not the neighbours that were cropped away.
        pixman_image_set_repeat(From, PIXMAN_REPEAT_PAD);
        pixman_image_composite32(PIXMAN_OP_SRC, From, nullptr, To, 0, 0, 0, 0, 0, 0, AWidth, AHeight);
        pixman_image_unref(To);
        pixman_image_unref(From);
        // The cubic's overshoot may leave a colour above its alpha.
        for (TZOLPixel32* P = PixelsOf(Result); P != PixelsOf(Result) + Result.PixelCount(); ++P) {
            // Premultiplied colours must not exceed alpha: with alpha 100, a red of 104 becomes
            // 100.
            P->B = std::min(P->B, P->A);
            P->G = std::min(P->G, P->A);
            P->R = std::min(P->R, P->A);
        }
    }
    // The result is always premultiplied, even for an opaque source, and with no format given
    // FFormat becomes BMP. To keep another format, name it when saving.
    SetHandle(std::move(Result), PixelFormat32bppPARGB, nullptr, TImageFormat::Unknown);
}

void TZOLImage::Resize(Integer AWidth, Integer AHeight)
{
    Resize(TRect(), AWidth, AHeight);
}

void TZOLImage::Scale(Integer ANumerator, Integer ADenominator)
{
    // MulDiv rounds to the nearest integer: a width of 101 scaled by 3/2 becomes 152. A 1 x 1
    // image scaled by 1/4 rounds to 0 x 0, and Resize throws.
    if (ANumerator != ADenominator)
        Resize(MulDiv(Width(), ANumerator, ADenominator), MulDiv(Height(), ANumerator, ADenominator));
}

// ---- Drawing ----

void TZOLImage::Draw(TCanvas* ACanvas, const TRect& R, TZOLFitMode AMode) const
{
    if (IsEmpty()) return;
    const HDC DC = ACanvas->GetHandle();
    const TSavedDC Saved(DC);
    // The fitted rectangle can be larger than R in some modes, so drawing is clipped to R; Saved
    // restores the canvas's clipping afterwards.
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    DrawPixels(ACanvas, zoFitRect(R, Width(), Height(), AMode, true), 255, false);
}

void TZOLImage::Draw(TCanvas* ACanvas, const TRect& R, Byte AAlpha, bool ATile) const
{
    if (!IsEmpty()) DrawPixels(ACanvas, R, AAlpha, ATile);
}

void TZOLImage::DrawPixels(TCanvas* ACanvas, const TRect& ADestRect, Byte AAlpha, bool ATile) const
{
    if (ADestRect.IsEmpty()) return;
    // Declared before Source, so the pixels outlive the DC created from them.
    TRasterImage Holder;
    TRasterImage& Pixels = const_cast<TRasterImage&>(Premultiplied(Holder));
    const std::unique_ptr<HDC__, TDCDeleter> Source(
        CreateBufferDC(Pixels.Bits(), Width(), Height(), Width() * 4));
    const HDC DC = ACanvas->GetHandle();
    // Tiling into a rectangle of exactly the image's size is a single draw, so it takes the short
    // path without clipping.
    if (!ATile || ADestRect.Size() == GetClientRect().Size()) {
        zoAlphaBlend(DC, ADestRect, Source.get(), GetClientRect(), AAlpha, InterpolationMode != 1);
        return;
    }
    const TSavedDC Saved(DC);
    IntersectClipRect(DC, ADestRect.Left, ADestRect.Top, ADestRect.Right, ADestRect.Bottom);
    // Tiles are drawn in full size from the top left corner. A 40-pixel-wide image in a width of
    // 100 is drawn at 0, 40 and 80, and the clip region cuts the last 20 pixels of the third.
    for (Integer Y = ADestRect.Top; Y < ADestRect.Bottom; Y += Height())
        for (Integer X = ADestRect.Left; X < ADestRect.Right; X += Width())
            zoAlphaBlend(DC, Bounds(X, Y, Width(), Height()), Source.get(), GetClientRect(), AAlpha, false);
}

// ---- Saving ----

void TZOLImage::SaveToStream(TStream* AStream) const
{
    SaveToStream(AStream, FFormat);
}

void TZOLImage::SaveToStream(TStream* AStream, TZOLImageFormatClass AFormat) const
{
    // Checked here for all formats, so a format's Save is not called from here with an empty
    // image.
    if (IsEmpty()) throw EInvalidOperation(UnicodeString(u"Image is empty"));
    AFormat->Save(AStream, this);
}

void TZOLImage::SaveToFile(const UnicodeString& AFileName, TZOLImageFormatClass AFormat) const
{
    const std::unique_ptr<TZOLFileStream> Stream(TZOLFileStream::Create(AFileName, fmCreate));
    SaveToStream(Stream.get(), AFormat);
}

// ---- TZOLImageKeeper ----

TZOLImageKeeper::TZOLImageKeeper(TZOLImage* AImage) : FImage(AImage) {}

TZOLImageKeeper::TZOLImageKeeper(const TZOLBaseDib& ADib)
    : FImage(TZOLImage::Create(ADib.Colors(), ADib.Width(), ADib.Height()))
{}

TZOLImageKeeper::TZOLImageKeeper(TStream* AStream) : FImage(TZOLImage::Create(AStream)) {}

TZOLImageKeeper::TZOLImageKeeper(IZOLDataContainer* AData) : FImage(TZOLImage::Create())
{
    // A constructor that throws does not run its own class's destructor, so the image created
    // above has to be deleted here.
    try {
        FImage->LoadFromData(AData);
    } catch (...) {
        delete FImage;
        throw;
    }
}

TZOLImageKeeper::TZOLImageKeeper(TBitmap* ABitmap)
    : FImage(TZOLImage::Create(ABitmap, TZOLImageAlphaMode::iamPremultiplied))
{}

TZOLImageKeeper::~TZOLImageKeeper()
{
    // The keeper owns its image, including one passed in by pointer, so the caller must not delete
    // that one too.
    delete FImage;
}
