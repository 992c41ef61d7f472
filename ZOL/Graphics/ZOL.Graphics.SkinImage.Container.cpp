// The skin image container "ZOLIMG32", the legacy layouts "VOZIMG32" and "MySknImg", the ordinary image
// files, and the export as an ordinary image.

#include "ZOL.Graphics.SkinImage.h"

#include "Graphics.Bitmap.h"
#include "Graphics.Codecs.h"
#include "RTL.Format.h"
#include "RTL.Resources.h"
#include "RTL.Streams.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Streams.h"

#include <cstring>
#include <memory>

namespace {

// The container is a table of tagged chunks, and ReadChunk must know the same ids that WriteChunks
// emits. Pixels go into "bits" raw or into "bitz" compressed, and the hit-test settings go into
// "ifam" together with frame states or into "fram" without them. "layt" has to come before "ifam",
// because ReadFrameStates sizes its arrays from the frame count that "layt" sets.
constexpr Cardinal ChunkBits = zoSkinImageChunkID("bits");
constexpr Cardinal ChunkBitz = zoSkinImageChunkID("bitz");
constexpr Cardinal ChunkDraw = zoSkinImageChunkID("draw");
constexpr Cardinal ChunkLayt = zoSkinImageChunkID("layt");
constexpr Cardinal ChunkFram = zoSkinImageChunkID("fram");
constexpr Cardinal ChunkIfam = zoSkinImageChunkID("ifam");

// LoadFromStream compares this with the header for all three signatures, so a container with
// another version number is handed to the ordinary image reader.
constexpr Cardinal ContainerVersion = 1;
// Eight signature bytes and the four-byte version; the chunk count or the legacy header follows.
constexpr Integer HeaderSize = 12;
// Counted after the first 12 bytes. The last field, the height, starts at offset 54 and takes four
// bytes, hence 58.
constexpr Integer LegacyHeaderSize = 58;
// Flags, width and height before the pixels of "bits" and "bitz".
constexpr Integer PixelHeaderSize = 12;
// The hit-test mode and mask frame index before the states of "ifam".
constexpr Integer FrameHeaderSize = 5;
// Deflate's best: one bit for a length of 258 and one for its distance.
constexpr Int64 MaxDeflateRatio = 1032;

// These bit values are part of the stored format, so changing one changes the meaning of existing
// files.
constexpr Cardinal PixelFlagAlpha = 1;
constexpr Cardinal PixelFlagPremultiplied = 2;
constexpr Cardinal DrawFlagAllowColoration = 1;
constexpr Cardinal DrawFlagMargins = 2;
constexpr Cardinal DrawFlagTiledAreas = 4;

// The bytes go straight into the value, so T must be trivially copyable and its size is part of
// the format: Byte takes one byte from the stream, Integer four.
template <class T> T ReadValue(TStream* AStream)
{
    T Value;
    AStream->ReadBuffer(&Value, sizeof(Value));
    return Value;
}

// The argument's type decides how many bytes are written. Callers therefore cast enums to Byte,
// matching the single byte that ReadEnum takes back.
template <class T> void WriteValue(TStream* AStream, const T& AValue)
{
    AStream->WriteBuffer(&AValue, sizeof(AValue));
}

// One statement per side fixes the stored order of left, top, right, bottom, 16 bytes in all;
// WriteRect must keep the same order.
TRect ReadRect(TStream* AStream)
{
    TRect R;
    R.Left = ReadValue<Integer>(AStream);
    R.Top = ReadValue<Integer>(AStream);
    R.Right = ReadValue<Integer>(AStream);
    R.Bottom = ReadValue<Integer>(AStream);
    return R;
}

void WriteRect(TStream* AStream, const TRect& R)
{
    for (const Integer Side : {R.Left, R.Top, R.Right, R.Bottom})
        WriteValue(AStream, Side);
}

// Valid values run from 0 to EnumCount - 1: with a count of 3, 2 passes and 3 raises. The test
// comes before the cast, so no enum variable ever holds a number outside its range.
template <class E> E CheckedEnum(Integer AValue, UnicodeStringView AName)
{
    if (AValue < 0 || size_t(AValue) >= EnumCount<E>)
        throw EZOLSkinImageException(Format(u"Invalid %s: %d", {AName, AValue}));
    return E(AValue);
}

template <class E> E ReadEnum(TStream* AStream, UnicodeStringView AName)
{
    return CheckedEnum<E>(ReadValue<Byte>(AStream), AName);
}

// The rectangle only carries four lengths in the order of the tiled areas' fields, as ToRect does
// on the writing side. They are checked before they are converted.
TZOLSkinImageTiledAreas CheckedTiledAreas(const TRect& R)
{
    zoCheckSkinImageLengths(R, u"tiled areas");
    return {R.Left, R.Top, R.Right, R.Bottom};
}

// The product is taken in 64 bits, since 65536x65536 would wrap to 0 in 32 bits and pass. A zero
// width or height is accepted and means an image without pixels.
void CheckImageSize(Integer AWidth, Integer AHeight)
{
    if (AWidth < 0 || AHeight < 0 || Int64(AWidth) * AHeight > MaxImagePixels)
        throw EZOLSkinImageException(Format(u"Invalid skin image size %dx%d", {AWidth, AHeight}));
}

// Little-endian fields of the legacy header.
Integer LegacyInt(const Byte* AHeader, Integer AOffset)
{
    // The legacy header is packed, with integers at odd offsets such as 11 and 33, so the value is
    // copied out instead of being read through a cast pointer.
    Integer Value;
    std::memcpy(&Value, AHeader + AOffset, sizeof(Value));
    return Value;
}

TRect LegacyRect(const Byte* AHeader, Integer AOffset)
{
    return {LegacyInt(AHeader, AOffset), LegacyInt(AHeader, AOffset + 4), LegacyInt(AHeader, AOffset + 8),
            LegacyInt(AHeader, AOffset + 12)};
}

} // namespace

// ---- Writing ----

void TZOLSkinImage::SaveToStream(TStream* AStream)
{
    AStream->WriteBuffer("ZOLIMG32", 8);
    WriteValue(AStream, ContainerVersion);
    // The number of chunks is known only after they are written. A zero holds its place and is
    // overwritten afterwards, so the stream must be able to seek.
    const Int64 CountPosition = AStream->GetPosition();
    StreamWriteInt32(AStream, 0);
    Integer Count = 0;
    WriteChunks(AStream, Count);
    const Int64 End = AStream->GetPosition();
    AStream->SetPosition(CountPosition);
    StreamWriteInt32(AStream, Count);
    // Back to the end, so that whatever the caller writes next follows the container instead of
    // overwriting its chunks.
    AStream->SetPosition(End);
}

// Adds three chunks, or four when there are pixels, and counts each in ACount. Field order and
// widths must match ReadChunk, which has no field names to go by.
void TZOLSkinImage::WriteChunks(TStream* AStream, Integer& ACount)
{
    WritePixelChunk(AStream, ACount);

    Int64 Start = 0;
    // Start links the begin and end calls of one chunk, so each chunk must be ended before the
    // variable is reused for the next.
    StreamBeginWriteChunk(AStream, ChunkDraw, Start);
    Cardinal Flags = FAllowColoration ? DrawFlagAllowColoration : 0;
    // Two bits hold three modes: with neither set, the reader chooses ismDefault.
    if (FSizingMode == TZOLSkinImageSizingMode::ismMargins) Flags |= DrawFlagMargins;
    if (FSizingMode == TZOLSkinImageSizingMode::ismTiledAreas) Flags |= DrawFlagTiledAreas;
    WriteValue(AStream, Flags);
    WriteValue(AStream, Byte(FStretchMode));
    StreamEndWriteChunk(AStream, Start);
    ++ACount;

    // The body is always 54 bytes: 1 for the layout, 4 for the frame count, 16 for each of the
    // three rectangles and 1 for the tiled areas mode.
    StreamBeginWriteChunk(AStream, ChunkLayt, Start);
    WriteValue(AStream, Byte(FLayout));
    WriteValue(AStream, FFrameCount);
    WriteRect(AStream, FMargins);
    WriteRect(AStream, FContentOffsets);
    WriteValue(AStream, Byte(FTiledAreasMode));
    WriteRect(AStream, FTiledAreas.ToRect());
    StreamEndWriteChunk(AStream, Start);
    ++ACount;

    // States are stored only when already calculated; saving does not calculate them. With 3
    // frames "ifam" takes 5 + 12 + 12 = 29 bytes, while "fram" ends after the first 5.
    const bool WithStates = FFrameStatesKnown;
    StreamBeginWriteChunk(AStream, WithStates ? ChunkIfam : ChunkFram, Start);
    WriteValue(AStream, Byte(FHitTestMask));
    WriteValue(AStream, FHitTestMaskFrameIndex);
    if (WithStates) {
        AStream->WriteBuffer(FFrameInfo.data(), Int64(FFrameInfo.size()) * 4);
        AStream->WriteBuffer(FFrameContentInfo.data(), Int64(FFrameContentInfo.size()) * 4);
    }
    StreamEndWriteChunk(AStream, Start);
    ++ACount;
}

// Writes nothing for an image without pixels and leaves ACount alone, so the table count stays
// right.
void TZOLSkinImage::WritePixelChunk(TStream* AStream, Integer& ACount)
{
    if (FPixelCount == 0) return;
    const bool Compressed = SkinImageCompressionLevel != TZCompressionLevel::zcNone;
    // Raw output reads FPixels directly, so dormant data must be unpacked first. The compressed
    // path can do without.
    if (!Compressed) CheckUnpacked();
    // HasAlpha may have to unpack and scan the pixels, and may even rewrite them when they carry
    // no alpha, so it is called before any pixel is written.
    const Cardinal Flags = (HasAlpha() ? PixelFlagAlpha : 0) | (FPremultiplied ? PixelFlagPremultiplied : 0);
    Int64 Start = 0;
    StreamBeginWriteChunk(AStream, Compressed ? ChunkBitz : ChunkBits, Start);
    WriteValue(AStream, Flags);
    WriteValue(AStream, FWidth);
    WriteValue(AStream, FHeight);
    if (!Compressed) {
        AStream->WriteBuffer(FPixels, Int64(FPixelCount) * 4);
    } else if (FDormantData) {
        // Data that is already compressed goes out as it is, with no unpacking and repacking.
        FDormantData->SaveToStream(AStream);
    } else {
        const TZOLSkinFrameDormantData Block(FPixels, FPixelCount, FCompressedSizeHint);
        // The size of this block is kept as the hint for the next time the pixels are compressed
        // here.
        FCompressedSizeHint = Integer(Block.Size());
        Block.SaveToStream(AStream);
    }
    StreamEndWriteChunk(AStream, Start);
    ++ACount;
}

// ---- Reading ----

void TZOLSkinImage::LoadFromStream(TStream* AStream)
{
    // FLoading and the update lock cover the whole load and are released on both ways out, with
    // EndUpdate running while FLoading is still true. A stream with fewer than 12 bytes raises
    // nothing and leaves the image as ClearData made it.
    FLoading = true;
    BeginUpdate();
    try {
        ClearData();
        Byte Header[HeaderSize];
        if (AStream->Read(Header, HeaderSize) == HeaderSize) {
            Cardinal Version;
            std::memcpy(&Version, Header + 8, sizeof(Version));
            // Signature and version must both match.
            const auto Signature = [&Header, Version](const char* AText) {
                return Version == ContainerVersion && std::memcmp(Header, AText, 8) == 0;
            };
            if (Signature("ZOLIMG32")) {
                ReadChunkTable(AStream);
            } else if (Signature("VOZIMG32")) {
                ReadLegacy(AStream, false);
            } else if (Signature("MySknImg")) {
                ReadLegacy(AStream, true);
            } else {
                // The 12 bytes belong to the image file itself, so the stream goes back to where
                // they began.
                AStream->Seek(-HeaderSize, TSeekOrigin::soCurrent);
                ReadOrdinaryImage(AStream);
            }
        }
    } catch (...) {
        EndUpdate();
        FLoading = false;
        throw;
    }
    EndUpdate();
    FLoading = false;
}

void TZOLSkinImage::ReadChunkTable(TStream* AStream)
{
    // A count of zero or less reads no chunks, and a negative chunk size ends the table without an
    // error.
    const Integer Count = ReadValue<Integer>(AStream);
    for (Integer I = 0; I < Count; ++I) {
        const Cardinal ID = ReadValue<Cardinal>(AStream);
        const Integer Size = ReadValue<Integer>(AStream);
        if (Size < 0) break;
        // The next chunk starts Size bytes on, whatever the reader consumed.
        const Int64 Next = AStream->GetPosition() + Size;
        try {
            ReadChunk(AStream, ID, Size);
        } catch (...) {
            // Also after a failure the stream is left at the end of the chunk, and the exception
            // then goes on to LoadFromStream.
            AStream->SetPosition(Next);
            throw;
        }
        AStream->SetPosition(Next);
    }
}

// Only the pixel and frame state readers need ASize, because their data varies in length. The
// other chunks read fixed fields and rely on ReadChunkTable to step over anything that follows.
void TZOLSkinImage::ReadChunk(TStream* AStream, Cardinal AChunkID, Integer ASize)
{
    switch (AChunkID) {
    case ChunkBits:
    case ChunkBitz:
        ReadPixelChunk(AStream, ASize, AChunkID == ChunkBitz);
        break;
    case ChunkDraw: {
        const Cardinal Flags = ReadValue<Cardinal>(AStream);
        SetAllowColoration(Flags & DrawFlagAllowColoration);
        SetStretchMode(ReadEnum<TZOLStretchMode>(AStream, u"stretch mode"));
        using enum TZOLSkinImageSizingMode;
        // Margins win if both bits are set. Flags of 3 mean coloration with margins, 4 means tiled
        // areas without coloration.
        SetSizingMode((Flags & DrawFlagMargins)      ? ismMargins
                      : (Flags & DrawFlagTiledAreas) ? ismTiledAreas
                                                     : ismDefault);
        break;
    }
    case ChunkLayt: {
        SetLayout(ReadEnum<TZOLSkinImageLayout>(AStream, u"layout"));
        SetFrameCount(ReadValue<Integer>(AStream));
        SetMargins(ReadRect(AStream));
        SetContentOffsets(ReadRect(AStream));
        SetTiledAreasMode(ReadEnum<TZOLSkinImageTiledAreasMode>(AStream, u"tiled areas mode"));
        SetTiledAreas(CheckedTiledAreas(ReadRect(AStream)));
        break;
    }
    case ChunkFram:
        // This chunk has no states, so FFrameStatesKnown is not set here.
        SetHitTestMask(ReadEnum<TZOLSkinImageHitTestMode>(AStream, u"hit test mode"));
        SetHitTestMaskFrameIndex(ReadValue<Integer>(AStream));
        break;
    case ChunkIfam:
        ReadFrameStates(AStream, ASize);
        break;
    default:
        // An unknown id is no error: its bytes are skipped by the position that ReadChunkTable
        // sets.
        break;
    }
}

// Raw pixels are read into the image's buffer at once; compressed ones stay packed as dormant data
// until CheckUnpacked is called. A "bitz" chunk is refused when the image already holds pixels.
void TZOLSkinImage::ReadPixelChunk(TStream* AStream, Integer ASize, bool ACompressed)
{
    if (ACompressed && (FPixels || FDormantData)) throw EZOLSkinImageException(u"InvalidState");
    const Cardinal Flags = ReadValue<Cardinal>(AStream);
    const Integer W = ReadValue<Integer>(AStream);
    const Integer H = ReadValue<Integer>(AStream);
    CheckImageSize(W, H);
    const Int64 Bytes = Int64(W) * H * 4;
    // A 10x10 image needs 400 bytes, so a raw chunk must be at least 412 bytes long. A chunk
    // shorter than its own pixel header gives a negative number here and fails the tests below.
    const Int64 Available = Int64(ASize) - PixelHeaderSize;
    if (!ACompressed) {
        if (Available < Bytes)
            throw EZOLSkinImageException(
                Format(u"The pixel chunk of %d bytes cannot hold %dx%d pixels", {ASize, W, H}));
        // The chunk size is only a number from the file. The stream itself must hold the bytes
        // before SetSize makes a buffer for them.
        StreamCheckRemaining(AStream, Bytes);
        SetSize(W, H);
        AStream->ReadBuffer(FPixels, Bytes);
    } else {
        ClearData();
        if (Bytes > 0) {
            if (Available <= 0)
                throw EZOLSkinImageException(
                    Format(u"The compressed pixel chunk holds no pixels for %dx%d", {W, H}));
            FDormantData = TZOLSkinFrameDormantData::Create(AStream, Available);
            // A bound on the claimed size before anything is unpacked: 1000x1000 pixels are
            // 4,000,000 bytes, so 3,876 compressed bytes are enough and 3,875 are not.
            if (Bytes > MaxDeflateRatio * FDormantData->Size()) {
                // The block is dropped before raising, so the image is not left with dormant data
                // but no size.
                FreeAndNil(FDormantData);
                throw EZOLSkinImageException(
                    Format(u"The compressed pixels are too few for %dx%d pixels", {W, H}));
            }
            // Set directly, since the pixels remain packed and SetSize would make a buffer.
            // CheckImageSize has already bounded the product.
            FWidth = W;
            FHeight = H;
            FPixelCount = W * H;
        }
    }
    // With the stored answer HasAlpha need not scan, so a compressed image can stay packed.
    FHasAlpha = BooleanToTZOLBoolean(Flags & PixelFlagAlpha);
    FPremultiplied = Flags & PixelFlagPremultiplied;
}

// Begins like "fram" and then takes four bytes per frame for each array. It uses the current
// FFrameCount, not a count of its own.
void TZOLSkinImage::ReadFrameStates(TStream* AStream, Integer ASize)
{
    SetHitTestMask(ReadEnum<TZOLSkinImageHitTestMode>(AStream, u"hit test mode"));
    SetHitTestMaskFrameIndex(ReadValue<Integer>(AStream));
    // With 3 frames an array is 12 bytes: a chunk of 17 holds one array, a chunk of 29 holds two,
    // and 20 counts as two and is refused as too short.
    const Int64 Bytes = Int64(FFrameCount) * 4;
    // A chunk with one array is an older one: the centres then share the frames' states.
    const bool OneArray = ASize <= FrameHeaderSize + Bytes;
    const Int64 Needed = FrameHeaderSize + (OneArray ? Bytes : 2 * Bytes);
    if (ASize < Needed)
        throw EZOLSkinImageException(
            Format(u"The frame states chunk of %d bytes cannot hold %d frames", {ASize, FFrameCount}));
    // Checked before the arrays are resized, because the frame count comes from the file as well.
    StreamCheckRemaining(AStream, Needed - FrameHeaderSize);
    FFrameInfo.resize(size_t(FFrameCount));
    FFrameContentInfo.resize(size_t(FFrameCount));
    AStream->ReadBuffer(FFrameInfo.data(), Bytes);
    if (OneArray)
        FFrameContentInfo = FFrameInfo;
    else
        AStream->ReadBuffer(FFrameContentInfo.data(), Bytes);
    // Set last, so a read that raises halfway does not mark the arrays as known.
    FFrameStatesKnown = true;
}

// The 58 bytes are packed without gaps: data size at 0, premultiplied at 4, alpha at 5, frames at
// 6, hit-test mode at 10, mask frame at 11, layout at 15, margins at 16, stretch mode at 32, tiled
// areas at 33, their mode at 49, width at 50, height at 54.
void TZOLSkinImage::ReadLegacy(TStream* AStream, bool AMySknImg)
{
    Byte Header[LegacyHeaderSize];
    AStream->ReadBuffer(Header, LegacyHeaderSize);
    const Integer DataSize = LegacyInt(Header, 0);
    const Integer Frames = LegacyInt(Header, 6);
    const Integer W = LegacyInt(Header, 50), H = LegacyInt(Header, 54);
    // For "MySknImg" the bytes 0 and 1 both become 0, and 2 becomes 1. Without the lower limit 0
    // would become -1, which CheckedEnum refuses.
    Integer Stretch = Header[32];
    // "MySknImg" stores the stretch mode one higher, with 0 also meaning isStretch.
    if (AMySknImg) Stretch = std::max(Stretch - 1, 0);
    // The enums, lengths and sizes are checked into locals before the first setter runs, so a
    // header that fails these checks changes nothing in the image.
    const auto Layout = CheckedEnum<TZOLSkinImageLayout>(Header[15], u"layout");
    const auto HitTestMode = CheckedEnum<TZOLSkinImageHitTestMode>(Header[10], u"hit test mode");
    const auto StretchMode = CheckedEnum<TZOLStretchMode>(Stretch, u"stretch mode");
    const auto TiledAreasMode = CheckedEnum<TZOLSkinImageTiledAreasMode>(Header[49], u"tiled areas mode");
    const TRect Margins = zoCheckSkinImageLengths(LegacyRect(Header, 16), u"margins");
    const TZOLSkinImageTiledAreas TiledAreas = CheckedTiledAreas(LegacyRect(Header, 33));
    CheckImageSize(W, H);
    // More data than pixels would run past the buffer. Less is accepted, and a size of zero or
    // below reads nothing.
    if (Int64(DataSize) > Int64(W) * H * 4)
        throw EZOLSkinImageException(
            Format(u"The pixel data of %d bytes is larger than a %dx%d image", {DataSize, W, H}));
    // The pixels must be there before their buffer is made, whatever the data size says.
    StreamCheckRemaining(AStream, Int64(W) * H * 4);

    SetSize(W, H);
    if (DataSize > 0) AStream->ReadBuffer(FPixels, DataSize);
    SetLayout(Layout);
    SetFrameCount(Frames);
    SetTiledAreas(TiledAreas);
    SetTiledAreasMode(TiledAreasMode);
    SetMargins(Margins);
    SetHitTestMaskFrameIndex(LegacyInt(Header, 11));
    SetHitTestMask(HitTestMode);
    SetStretchMode(StretchMode);
    FHasAlpha = BooleanToTZOLBoolean(Header[5] != 0);
    FPremultiplied = Header[4] != 0;

    // One byte per frame that nothing reads any more.
    if (!AMySknImg && Frames > 0) AStream->Seek(Frames, TSeekOrigin::soCurrent);
    // The content offsets are an optional tail: if fewer than 16 bytes are left, they become an
    // empty rectangle instead of an error.
    Byte Offsets[16];
    const bool HasOffsets = AStream->Read(Offsets, sizeof(Offsets)) == sizeof(Offsets);
    SetContentOffsets(HasOffsets ? LegacyRect(Offsets, 0) : TRect());
}

void TZOLSkinImage::ReadOrdinaryImage(TStream* AStream)
{
    // Two bytes are peeked at and the position is restored, so either decoder starts at the
    // image's first byte. "BM" selects TBitmap, anything else goes through TZOLImage, and both
    // results end in LoadFromBitmap.
    const Int64 Start = AStream->GetPosition();
    Byte Signature[2] = {};
    const bool IsBitmap = AStream->Read(Signature, 2) == 2 && Signature[0] == 'B' && Signature[1] == 'M';
    AStream->SetPosition(Start);
    std::unique_ptr<TBitmap> Bitmap;
    if (IsBitmap) {
        Bitmap.reset(TBitmap::Create());
        Bitmap->LoadFromStream(AStream);
    } else {
        // Like any image read through its stream constructor, from the start of the stream.
        const std::unique_ptr<TZOLImage> Image(TZOLImage::Create(AStream));
        Bitmap.reset(Image->ToBitmap(TAlphaFormat::afPremultiplied));
    }
    LoadFromBitmap(Bitmap.get());
}

void TZOLSkinImage::LoadFromFile(const UnicodeString& AFileName)
{
    // Opened so that others may go on using the file; the stream is closed even if loading raises.
    const std::unique_ptr<TZOLFileStream> Stream(
        TZOLFileStream::Create(AFileName, fmOpenRead | fmShareDenyNone));
    LoadFromStream(Stream.get());
}

void TZOLSkinImage::LoadFromResource(const UnicodeString& AName, const UnicodeString& AResType)
{
    const std::unique_ptr<TResourceStream> Stream(TResourceStream::Create(AName, AResType));
    LoadFromStream(Stream.get());
}

// ---- Export ----

void TZOLSkinImage::SaveToStream(TStream* AStream, TZOLImageFormatClass AFormat)
{
    // An empty image writes nothing. Bitmaps are saved by TBitmap itself, all other formats
    // through TZOLImage.
    if (IsEmpty()) return;
    if (dynamic_cast<const TZOLImageFormatBMP*>(AFormat)) {
        const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
        SaveToBitmap(Bitmap.get());
        Bitmap->SaveToStream(AStream);
        return;
    }
    // This converts the image itself, not a copy, and it stays that way after the export; Draw
    // converts it back when it needs to.
    SetPremultiplied(false);
    const std::unique_ptr<TZOLImage> Image(TZOLImage::Create());
    SaveToImage(Image.get());
    Image->SaveToStream(AStream, AFormat);
}

void TZOLSkinImage::SaveToFile(const UnicodeString& AFileName, TZOLImageFormatClass AFormat)
{
    // Tested before the file is created, since fmCreate would empty an existing file for an image
    // that has nothing to write.
    if (IsEmpty()) return;
    const std::unique_ptr<TZOLFileStream> Stream(TZOLFileStream::Create(AFileName, fmCreate));
    SaveToStream(Stream.get(), AFormat);
}
