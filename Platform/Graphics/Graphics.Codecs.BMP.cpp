/*
 * Decodes BMP data into 32-bit premultiplied images, writes such images as BMP and probes data for
 * a BMP's size. DecodeBMP checks the signature and has ReadHeader reduce the header variants, bit
 * masks and colour table to one TBmpHeader, which then goes to ReadRunLength for the two RLE
 * compressions or to ReadRows for the rest. Reads by value through TBytesReader check their range
 * and end in Damaged when the data is too short; the raw pointer from At is unchecked, so its
 * caller checks the range first. ProbeBMP reads the size alone and answers false instead of
 * raising.
 */
#include "Graphics.Codecs.h"
#include "Graphics.Types.h"

#include <bit>
#include <cstring>

using namespace GraphicsDetail;

namespace {

constexpr Cardinal BI_RLE8 = 1;
constexpr Cardinal BI_RLE4 = 2;
constexpr Cardinal BI_BITFIELDS = 3;
constexpr Cardinal BI_ALPHABITFIELDS = 6;
// The info header starts at this offset, and its fields are addressed relative to it.
constexpr size_t FileHeaderSize = 14;
// A run-length stream may end the image early and leave the rest blank.
constexpr Int64 RlePixelsPerByte = 65536;

// Must not return, as callers carry on as if their check had passed: ReadHeader, for one, would go
// on with Width and Height unset.
[[noreturn]] void Damaged(std::string_view Problem)
{
    RaiseImageError("BMP", Problem);
}

class TBytesReader
{
public:
    explicit TBytesReader(std::span<const Byte> AData) : FData(AData) {}

    [[nodiscard]] bool Has(size_t At, size_t Count) const
    {
        // Subtracting instead of adding At and Count keeps huge values from wrapping round. With
        // 10 bytes, At 8 and Count 4 compare 4 with 2 and fail.
        return At <= FData.size() && Count <= FData.size() - At;
    }
    [[nodiscard]] Byte U8(size_t At) const
    {
        Need(At, 1);
        return FData[At];
    }
    [[nodiscard]] Word U16(size_t At) const
    {
        Need(At, 2);
        return Word(FData[At] | FData[At + 1] << 8);
    }
    [[nodiscard]] Cardinal U32(size_t At) const
    {
        Need(At, 4);
        // The casts come before the shifts so that a high top byte is not shifted into the sign
        // bit of an int.
        return Cardinal(FData[At]) | Cardinal(FData[At + 1]) << 8 | Cardinal(FData[At + 2]) << 16 |
               Cardinal(FData[At + 3]) << 24;
    }
    // Unchecked: call Has for the whole range first.
    [[nodiscard]] const Byte* At(size_t Offset) const { return FData.data() + Offset; }
    [[nodiscard]] size_t Size() const { return FData.size(); }

private:
    void Need(size_t At, size_t Count) const
    {
        if (!Has(At, Count)) Damaged("the data ends before the image does");
    }

    std::span<const Byte> FData;
};

// One colour channel of a bit-field pixel, scaled to 8 bits.
class TChannel
{
public:
    TChannel() = default;
    explicit TChannel(uint32_t AMask)
        : FMask(AMask), FShift(std::countr_zero(AMask)), FBits(std::popcount(AMask))
    {
        // Shifted down, a mask without gaps is one less than a power of two: 0x03E0 becomes 31,
        // and 32 has a single bit, while 5 gives 6 and fails. The sum is 64 bits wide so that a
        // full 32-bit mask does not wrap to 0.
        if (AMask && !std::has_single_bit((AMask >> FShift) + uint64_t(1)))
            Damaged("a bit-field mask has gaps");
    }

    [[nodiscard]] bool IsPresent() const { return FMask != 0; }
    [[nodiscard]] Byte Get(uint32_t Pixel) const
    {
        if (!FMask) return 0;
        const uint32_t Value = (Pixel & FMask) >> FShift;
        // Wide channels keep their top 8 bits, so 1023 of 10 bits gives 255. Narrow ones are
        // scaled with rounding: 16 of 5 bits gives (4080 + 15) / 31 = 132, and 31 gives 255.
        if (FBits >= 8) return Byte(Value >> (FBits - 8));
        const uint32_t Max = (uint32_t(1) << FBits) - 1;
        return Byte((Value * 255 + Max / 2) / Max);
    }

private:
    uint32_t FMask = 0;
    int FShift = 0;
    int FBits = 0;
};

struct TBmpHeader
{
    Integer Width = 0;
    // Made positive by ReadHeader; the sign lives on in TopDown.
    Integer Height = 0;
    bool TopDown = false;
    Integer BitCount = 0;
    Cardinal Compression = BI_RGB;
    TChannel Red, Green, Blue, Alpha;
    // For up to 8 bits per pixel all 256 entries are filled, so an index from the pixel data needs
    // no check.
    uint32_t Palette[256] = {};
    size_t PixelOffset = 0;
};

TBmpHeader ReadHeader(const TBytesReader& Data)
{
    TBmpHeader H;
    const Cardinal HeaderSize = Data.U32(FileHeaderSize);
    const size_t Info = FileHeaderSize;
    Int64 Width, Height;
    Cardinal ColorsUsed = 0;
    size_t PaletteEntry = 4;
    // Moves past the header, then the masks, then the colour table, and serves as the pixel offset
    // when the file's own is unusable.
    size_t Next = Info + HeaderSize;
    if (HeaderSize == 12) {
        Width = Data.U16(Info + 4);
        Height = Data.U16(Info + 6);
        H.BitCount = Data.U16(Info + 10);
        PaletteEntry = 3;
    } else if (HeaderSize == 40 || HeaderSize == 52 || HeaderSize == 56 || HeaderSize == 108 ||
               HeaderSize == 124) {
        // The casts to Integer keep the sign: a height field of 0xFFFFFFFE is -2, two rows stored
        // top-down.
        Width = Integer(Data.U32(Info + 4));
        Height = Integer(Data.U32(Info + 8));
        H.BitCount = Data.U16(Info + 14);
        H.Compression = Data.U32(Info + 16);
        ColorsUsed = Data.U32(Info + 32);
        if (H.Compression == BI_BITFIELDS || H.Compression == BI_ALPHABITFIELDS) {
            const size_t Masks = H.Compression == BI_ALPHABITFIELDS ? 4 : 3;
            // A 40-byte header is followed by the masks; the longer headers hold them.
            const size_t At = HeaderSize == 40 ? Next : Info + 40;
            if (HeaderSize == 40) Next += Masks * 4;
            H.Red = TChannel(Data.U32(At));
            H.Green = TChannel(Data.U32(At + 4));
            H.Blue = TChannel(Data.U32(At + 8));
            // Headers from 56 bytes on have room for an alpha mask, so it is read even when the
            // compression names only three masks.
            if (Masks == 4 || HeaderSize >= 56) H.Alpha = TChannel(Data.U32(At + 12));
        }
    } else {
        Damaged("unsupported header size " + std::to_string(HeaderSize));
    }
    // Its positive counterpart, 2147483648, would not fit the Integer that holds the height.
    if (Height == INT32_MIN) Damaged("the height is out of range");
    H.TopDown = Height < 0;
    Height = Height < 0 ? -Height : Height;

    switch (H.BitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        Damaged("unsupported bit count " + std::to_string(H.BitCount));
    }
    const bool Rle = H.Compression == BI_RLE8 || H.Compression == BI_RLE4;
    const bool Masked = H.Compression == BI_BITFIELDS || H.Compression == BI_ALPHABITFIELDS;
    if ((H.Compression == BI_RLE8 && H.BitCount != 8) || (H.Compression == BI_RLE4 && H.BitCount != 4) ||
        (Masked && H.BitCount != 16 && H.BitCount != 32) || (H.Compression != BI_RGB && !Rle && !Masked))
        Damaged("unsupported compression " + std::to_string(H.Compression) + " for " +
                std::to_string(H.BitCount) + " bits");
    // ReadRunLength counts rows from the bottom and does not look at TopDown.
    if (Rle && H.TopDown) Damaged("run-length data cannot be top-down");
    // Plain 16-bit pixels have 5 bits per colour and an unused top bit; with these masks they take
    // the same path as masked ones.
    if (H.BitCount == 16 && !Masked) {
        H.Red = TChannel(0x7C00);
        H.Green = TChannel(0x03E0);
        H.Blue = TChannel(0x001F);
    }

    if (H.BitCount <= 8) {
        const Cardinal Entries = 1u << H.BitCount;
        // A count of 0 or one too large means the full table: 4-bit pixels with 0 get 16 entries.
        const Cardinal Count = ColorsUsed == 0 || ColorsUsed > Entries ? Entries : ColorsUsed;
        if (!Data.Has(Next, Count * PaletteEntry)) Damaged("the colour table is cut short");
        for (Cardinal I = 0; I < Count; ++I, Next += PaletteEntry)
            H.Palette[I] = MakePixel(Data.U8(Next), Data.U8(Next + 1), Data.U8(Next + 2), 255);
        for (Cardinal I = Count; I < 256; ++I)
            H.Palette[I] = MakePixel(0, 0, 0, 255);
    }

    const Cardinal OffBits = Data.U32(10);
    // An offset inside the headers or past the end is ignored: with a 40-byte header, anything
    // below 54.
    H.PixelOffset = OffBits >= Info + HeaderSize && OffBits <= Data.Size() ? OffBits : Next;
    const Int64 Remaining = Int64(Data.Size() - H.PixelOffset);
    // Run-length data can be tiny for its image, so its size limit follows the bytes left: 10
    // bytes give a limit of 655360 pixels. ReadRows instead compares the data length itself before
    // allocating.
    CheckImageSize("BMP", Width, Height, Rle ? Remaining * RlePixelsPerByte : MaxImagePixels);
    H.Width = Integer(Width);
    H.Height = Integer(Height);
    return H;
}

// 32-bit pixels that carry no alpha mask: all alpha bytes 0 means opaque; colours within their alpha
// mean premultiplied pixels.
void ResolveUnmaskedAlpha(TRasterImage& Image)
{
    uint32_t* Begin = Image.Bits();
    uint32_t* End = Begin + Image.PixelCount();
    if (std::all_of(Begin, End, [](uint32_t P) { return P >> 24 == 0; })) {
        for (uint32_t* P = Begin; P != End; ++P)
            *P |= 0xFF000000;
        return;
    }
    // Decided for the whole image: a single colour byte above its alpha, such as 200 with alpha
    // 128, means straight alpha, and all pixels are then premultiplied.
    const bool Premultiplied = std::all_of(Begin, End, [](uint32_t P) {
        const uint32_t A = P >> 24;
        return (P & 0xFF) <= A && (P >> 8 & 0xFF) <= A && (P >> 16 & 0xFF) <= A;
    });
    if (!Premultiplied)
        for (uint32_t* P = Begin; P != End; ++P)
            *P = Premultiply(*P);
}

TRasterImage ReadRows(const TBytesReader& Data, const TBmpHeader& H)
{
    // Rows are padded to 4 bytes, but the last one may lack its padding. At 5 pixels of 24 bits,
    // Stride is 16 and Used 15, so 3 rows need 47 bytes. This one check covers the raw reads in
    // the loop.
    const size_t Stride = (size_t(H.Width) * size_t(H.BitCount) + 31) / 32 * 4;
    const size_t Used = (size_t(H.Width) * size_t(H.BitCount) + 7) / 8;
    if (!Data.Has(H.PixelOffset, Stride * size_t(H.Height - 1) + Used))
        Damaged("the data ends before the image does");
    // Leaving the pixels unset is allowed because the loop writes each of them.
    TRasterImage Image = TRasterImage::Uninitialized(H.Width, H.Height);
    const bool Straight = H.Alpha.IsPresent();
    for (Integer Row = 0; Row < H.Height; ++Row) {
        const Byte* In = Data.At(H.PixelOffset + size_t(Row) * Stride);
        uint32_t* Out = Image.Row(H.TopDown ? Row : H.Height - 1 - Row);
        for (Integer X = 0; X < H.Width; ++X) {
            switch (H.BitCount) {
            case 1:
                // The leftmost pixel is the highest bit: X = 10 reads byte 1 shifted right by 5.
                // With 4 bits, even X takes the high half.
                Out[X] = H.Palette[In[X >> 3] >> (7 - (X & 7)) & 1];
                break;
            case 4:
                Out[X] = H.Palette[In[X >> 1] >> (X & 1 ? 0 : 4) & 15];
                break;
            case 8:
                Out[X] = H.Palette[In[X]];
                break;
            case 24:
                Out[X] = MakePixel(In[X * 3], In[X * 3 + 1], In[X * 3 + 2], 255);
                break;
            case 16:
            case 32: {
                const Byte* P = In + X * (H.BitCount / 8);
                const uint32_t Value = H.BitCount == 16 ? uint32_t(P[0] | P[1] << 8)
                                                        : uint32_t(P[0]) | uint32_t(P[1]) << 8 |
                                                              uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
                if (H.BitCount == 32 && H.Compression == BI_RGB) {
                    // Already in the image's byte order; what the alpha byte means can be told
                    // only once all pixels are in, after the loop.
                    Out[X] = Value;
                } else {
                    const uint32_t Pixel = MakePixel(H.Blue.Get(Value), H.Green.Get(Value), H.Red.Get(Value),
                                                     Straight ? H.Alpha.Get(Value) : 255);
                    // Alpha from a mask is taken as straight, without the guessing of
                    // ResolveUnmaskedAlpha.
                    Out[X] = Straight ? Premultiply(Pixel) : Pixel;
                }
                break;
            }
            }
        }
    }
    if (H.BitCount == 32 && H.Compression == BI_RGB) ResolveUnmaskedAlpha(Image);
    return Image;
}

// RLE8 and RLE4: pairs (count, value) of runs, or an escape (0, code): 0 ends the line, 1 the image, 2
// moves by the next two bytes, more copies that many pixels that follow, padded to an even length.
TRasterImage ReadRunLength(const TBytesReader& Data, const TBmpHeader& H)
{
    // Not Uninitialized as in ReadRows, since the stream may skip pixels.
    TRasterImage Image(H.Width, H.Height);
    const bool Nibbles = H.Compression == BI_RLE4;
    Integer X = 0, Y = 0; // Y counts from the bottom row
    const auto Put = [&](Byte Index) {
        // Pixels outside the image are dropped while X still counts on, so an overlong run does
        // not wrap into the next row.
        if (X < H.Width && Y < H.Height) Image.Row(H.Height - 1 - Y)[X] = H.Palette[Index];
        ++X;
    };
    size_t At = H.PixelOffset;
    // Ends after the top row or at the end-of-image code; data that stops before either raises in
    // U8.
    while (Y < H.Height) {
        const Byte Count = Data.U8(At), Value = Data.U8(At + 1);
        At += 2;
        if (Count > 0) {
            // With nibbles a run alternates two colours: count 5 and value 0x12 give 1, 2, 1, 2,
            // 1.
            for (Integer I = 0; I < Count; ++I)
                Put(Nibbles ? Byte(I & 1 ? Value & 15 : Value >> 4) : Value);
        } else if (Value == 0) {
            X = 0;
            ++Y;
        } else if (Value == 1) {
            break;
        } else if (Value == 2) {
            // Moves relative to the current position; X is not reset.
            X += Data.U8(At);
            Y += Data.U8(At + 1);
            At += 2;
        } else {
            // Five nibble pixels take 3 bytes, and At then advances by 4.
            const size_t Bytes = Nibbles ? (Value + 1u) / 2 : Value;
            if (!Data.Has(At, Bytes)) Damaged("the data ends before the image does");
            for (Integer I = 0; I < Value; ++I) {
                const Byte B = Data.U8(At + size_t(Nibbles ? I / 2 : I));
                Put(Nibbles ? Byte(I & 1 ? B & 15 : B >> 4) : B);
            }
            At += Bytes + (Bytes & 1);
        }
    }
    return Image;
}

void PutU16(Byte* At, Word Value)
{
    At[0] = Byte(Value);
    At[1] = Byte(Value >> 8);
}

void PutU32(Byte* At, Cardinal Value)
{
    PutU16(At, Word(Value));
    PutU16(At + 2, Word(Value >> 16));
}

} // namespace

TRasterImage DecodeBMP(std::span<const Byte> Data)
{
    const TBytesReader Reader(Data);
    // The 4 extra bytes are the info header's size field, which ReadHeader reads first.
    if (!Reader.Has(0, FileHeaderSize + 4) || Data[0] != 'B' || Data[1] != 'M') Damaged("no BMP file header");
    const TBmpHeader Header = ReadHeader(Reader);
    if (Header.Compression == BI_RLE8 || Header.Compression == BI_RLE4) return ReadRunLength(Reader, Header);
    return ReadRows(Reader, Header);
}

TBytes EncodeBMP(const TRasterImage& Image)
{
    const size_t PixelBytes = Image.PixelCount() * 4;
    TBytes Output(54 + PixelBytes);
    Byte* Header = Output.data();
    Header[0] = 'B';
    Header[1] = 'M';
    PutU32(Header + 2, Cardinal(Output.size()));
    PutU32(Header + 10, 54);
    PutU32(Header + 14, 40);
    PutU32(Header + 18, Cardinal(Image.Width()));
    // A negative height marks the rows as top-down, the order of the image, so one copy moves all
    // pixels; 32-bit rows need no padding.
    PutU32(Header + 22, Cardinal(-Image.Height()));
    PutU16(Header + 26, 1);
    PutU16(Header + 28, 32);
    PutU32(Header + 30, BI_RGB);
    PutU32(Header + 34, Cardinal(PixelBytes));
    if (PixelBytes) std::memcpy(Header + 54, Image.Bits(), PixelBytes);
    return Output;
}

namespace GraphicsDetail {

bool ProbeBMP(std::span<const Byte> Data, TImageInfo& Info)
{
    // These 26 bytes reach the end of the height field in either header form, so the reads below
    // cannot raise.
    if (Data.size() < FileHeaderSize + 12 || Data[0] != 'B' || Data[1] != 'M') return false;
    const TBytesReader Reader(Data);
    Int64 Width, Height;
    if (Reader.U32(FileHeaderSize) == 12) {
        Width = Reader.U16(FileHeaderSize + 4);
        Height = Reader.U16(FileHeaderSize + 6);
    } else {
        Width = Integer(Reader.U32(FileHeaderSize + 4));
        Height = Integer(Reader.U32(FileHeaderSize + 8));
        Height = Height < 0 ? -Height : Height;
    }
    // Also turns away a height field of INT32_MIN, which became 2147483648 above.
    if (Width < 1 || Height < 1 || Width > INT32_MAX || Height > INT32_MAX) return false;
    Info = {TImageFormat::BMP, Integer(Width), Integer(Height)};
    return true;
}

} // namespace GraphicsDetail
