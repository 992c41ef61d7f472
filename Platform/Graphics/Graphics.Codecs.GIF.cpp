/*
 * Converts between GIF data and 32-bit pixels through giflib, which reads and writes memory
 * through two callbacks. Decoding walks the records, keeps the transparent index of the latest
 * graphic control block and returns at the first image, painted onto a canvas the size of the
 * logical screen. Encoding reduces the pixels to palette indices first, then emits screen
 * descriptor, control block if needed, image descriptor and rows in that order; the output is
 * complete only once the file is closed. Failed library calls become exceptions, and the handle's
 * owner closes it during unwinding. The probe reads the size without giflib.
 */
#include "Graphics.Codecs.h"

#include <gif_lib.h>

#include <cstring>
#include <unordered_map>
#include <vector>

using namespace GraphicsDetail;

namespace {

// A 12-bit code can stand for at most 4096 pixels once the string table is full.
constexpr Int64 GifPixelsPerByte = 2800;

struct TGifInput
{
    // A view, not a copy: the bytes must outlive the decoder that reads them.
    std::span<const Byte> Data;
    // Never passes Data.size(), because GifRead advances it only by what it copied; the
    // subtraction there relies on this.
    size_t Position = 0;
};

int GifRead(GifFileType* Gif, GifByteType* Out, int Count)
{
    auto* Input = static_cast<TGifInput*>(Gif->UserData);
    // A negative Count becomes 0 before the cast, which would otherwise make it huge. Near the end
    // the copy is cut short: with 10 bytes, Position 8 and Count 5, N is 2, and giflib takes the
    // short count as a read failure.
    const size_t N = std::min(size_t(std::max(Count, 0)), Input->Data.size() - Input->Position);
    std::memcpy(Out, Input->Data.data() + Input->Position, N);
    Input->Position += N;
    return int(N);
}

int GifWrite(GifFileType* Gif, const GifByteType* Data, int Count)
{
    auto* Output = static_cast<TBytes*>(Gif->UserData);
    // The exception must not travel through giflib's C frames, so it is turned into a count that
    // giflib checks.
    try {
        Output->insert(Output->end(), Data, Data + Count);
    } catch (const std::bad_alloc&) {
        return 0; // a short write fails the call
    }
    return Count;
}

// Sole owner of a giflib handle. Copying is deleted because two owners would close the same handle
// twice; FWrite selects the matching close function.
class TGifFile
{
public:
    explicit TGifFile(GifFileType* AGif, bool AWrite) : FGif(AGif), FWrite(AWrite) {}
    ~TGifFile() { Close(); }
    TGifFile(const TGifFile&) = delete;
    TGifFile& operator=(const TGifFile&) = delete;

    [[nodiscard]] GifFileType* operator->() const { return FGif; }
    [[nodiscard]] GifFileType* get() const { return FGif; }
    // Closing a written file writes its trailer: false when that fails.
    bool Close()
    {
        int Error = 0;
        // A null handle, from a failed open or an earlier Close, counts as success. The handle is
        // dropped whatever the result, so the destructor does nothing after an explicit Close.
        const int Result = !FGif    ? GIF_OK
                           : FWrite ? EGifCloseFile(FGif, &Error)
                                    : DGifCloseFile(FGif, &Error);
        FGif = nullptr;
        return Result == GIF_OK;
    }

private:
    GifFileType* FGif;
    bool FWrite;
};

[[noreturn]] void RaiseGifError(int Code)
{
    // GifErrorString gives null for a code it does not know, hence the fallback text.
    const char* Text = GifErrorString(Code);
    RaiseImageError("GIF", Text ? Text : "damaged data");
}

void Check(const TGifFile& Gif, int Result)
{
    // Reads the error from the handle itself, so the file must still be open here.
    if (Result == GIF_ERROR) RaiseGifError(Gif->Error);
}

// The transparent colour of a graphic control block, -1 for none.
int TransparentIndex(const GifByteType* Block)
{
    // Block[0] is the length, Block[1] holds the flags with transparency in bit 0, and Block[4] is
    // the colour index. The bytes 4, 1, 0, 0, 7 give 7; a null block, a short one or a clear flag
    // gives -1.
    return Block && Block[0] >= 4 && (Block[1] & 1) ? Block[4] : -1;
}

// Expects the record type of an image to have just been read, since the descriptor follows it
// directly in the stream.
TRasterImage ReadFrame(const TGifFile& Gif, size_t InputSize, int Transparent)
{
    Check(Gif, DGifGetImageDesc(Gif.get()));
    const GifImageDesc& Frame = Gif->Image;
    // The frame's own colour table takes precedence over the one shared by the file.
    const ColorMapObject* Map = Frame.ColorMap ? Frame.ColorMap : Gif->SColorMap;
    if (!Map) RaiseImageError("GIF", "the image has no colour table");
    const Int64 Justified = Int64(InputSize) * GifPixelsPerByte;
    // Checked before Line is allocated; it also refuses a frame without width or height.
    CheckImageSize("GIF", Frame.Width, Frame.Height, Justified);
    // A screen side of 0 is replaced by the extent of the frame: Left 10 and Width 20 give 30.
    const Integer Width = Gif->SWidth > 0 ? Gif->SWidth : Frame.Left + Frame.Width;
    const Integer Height = Gif->SHeight > 0 ? Gif->SHeight : Frame.Top + Frame.Height;
    // The canvas needs its own check, as a small frame can sit on a huge screen and the canvas is
    // what gets allocated.
    CheckImageSize("GIF", Width, Height, Justified);

    // All 256 entries start as transparent black. The transparent index keeps that value, and so
    // does an index beyond the colour table, so any byte in Line can be looked up.
    uint32_t Palette[256] = {};
    for (int I = 0; I < std::min(Map->ColorCount, 256); ++I)
        if (I != Transparent)
            Palette[I] = MakePixel(Map->Colors[I].Blue, Map->Colors[I].Green, Map->Colors[I].Red, 255);

    TRasterImage Image(Width, Height);
    std::vector<GifPixelType> Line(size_t(Frame.Width));
    const auto PutLine = [&](Integer Y) {
        // The line is decoded even when it falls below the canvas, because the rows form one
        // sequential stream and the next ones depend on it.
        Check(Gif, DGifGetLine(Gif.get(), Line.data(), Frame.Width));
        const Integer TY = Frame.Top + Y;
        if (TY >= Height) return;
        uint32_t* Row = Image.Row(TY);
        // Clips at the right edge: Left 5, Width 10 and a canvas of 12 store 7 pixels.
        for (Integer X = 0, TX = Frame.Left; X < Frame.Width && TX < Width; ++X, ++TX)
            Row[TX] = Palette[Line[X]];
    };
    if (Frame.Interlace) {
        // giflib hands over interlaced rows in stored order. For a height of 10 that is 0, 8, then
        // 4, then 2, 6, then 1, 3, 5, 7, 9.
        static constexpr Integer Start[] = {0, 4, 2, 1}, Step[] = {8, 8, 4, 2};
        for (int Pass = 0; Pass < 4; ++Pass)
            for (Integer Y = Start[Pass]; Y < Frame.Height; Y += Step[Pass])
                PutLine(Y);
    } else {
        for (Integer Y = 0; Y < Frame.Height; ++Y)
            PutLine(Y);
    }
    return Image;
}

// ---- Encoding ----

struct TGifPixels
{
    // One palette index for each pixel, row by row without padding.
    std::vector<GifByteType> Indices;
    std::vector<GifColorType> Colors;
    int Transparent = -1;
};

// Pixels below half opacity become the transparent colour, which takes the last palette slot.
TGifPixels IndexPixels(const TRasterImage& Image)
{
    const size_t Count = Image.PixelCount();
    std::vector<uint32_t> Straight(Count);
    bool AnyTransparent = false;
    for (size_t I = 0; I < Count; ++I) {
        const uint32_t Pixel = Unpremultiply(Image.Bits()[I]);
        // Kept pixels get alpha 255, so 0 is free to mark the transparent ones: 0x7FFFFFFF becomes
        // 0, 0x80102030 becomes 0xFF102030.
        Straight[I] = Pixel >> 24 < 128 ? 0 : Pixel | 0xFF000000;
        AnyTransparent |= Straight[I] == 0;
    }
    const size_t MaxColors = AnyTransparent ? 255 : 256;

    TGifPixels Result;
    Result.Indices.resize(Count);
    std::unordered_map<uint32_t, GifByteType> Exact;
    // Stops as soon as one colour too many is found, so the map stays small even for a photograph.
    for (size_t I = 0; I < Count && Exact.size() <= MaxColors; ++I)
        if (Straight[I] != 0) Exact.emplace(Straight[I], 0);
    if (Exact.size() <= MaxColors) {
        // The indices follow the map's iteration order, so they can be set only now that the set
        // of colours is final.
        for (auto& [Color, Index] : Exact) {
            Index = GifByteType(Result.Colors.size());
            Result.Colors.push_back({Byte(Color >> 16), Byte(Color >> 8), Byte(Color)});
        }
        for (size_t I = 0; I < Count; ++I)
            if (Straight[I] != 0) Result.Indices[I] = Exact[Straight[I]];
    } else {
        // The quantizer sees only the opaque pixels, so transparent areas take no share of the
        // palette.
        std::vector<GifByteType> Red, Green, Blue;
        for (const uint32_t Pixel : Straight)
            if (Pixel != 0) {
                Red.push_back(Byte(Pixel >> 16));
                Green.push_back(Byte(Pixel >> 8));
                Blue.push_back(Byte(Pixel));
            }
        std::vector<GifByteType> Quantized(Red.size());
        // Goes in as the largest palette allowed and comes back as the number of colours used.
        int Size = int(MaxColors);
        Result.Colors.resize(MaxColors);
        if (GifQuantizeBuffer(unsigned(Red.size()), 1, &Size, Red.data(), Green.data(), Blue.data(),
                              Quantized.data(), Result.Colors.data()) == GIF_ERROR)
            RaiseImageError("GIF", "the colours cannot be reduced");
        Result.Colors.resize(size_t(Size));
        // Next advances on opaque pixels alone, in the order in which the three planes were
        // filled.
        for (size_t I = 0, Next = 0; I < Count; ++I)
            if (Straight[I] != 0) Result.Indices[I] = Quantized[Next++];
    }
    if (AnyTransparent) {
        // At most 255 colours precede this entry, so its index fits a byte.
        Result.Transparent = int(Result.Colors.size());
        Result.Colors.push_back({});
        for (size_t I = 0; I < Count; ++I)
            if (Straight[I] == 0) Result.Indices[I] = GifByteType(Result.Transparent);
    }
    return Result;
}

} // namespace

TRasterImage DecodeGIF(std::span<const Byte> Data)
{
    // Declared before Gif, which keeps a pointer to it until it is closed.
    TGifInput Input{Data};
    int Error = 0;
    TGifFile Gif(DGifOpen(&Input, GifRead, &Error), false);
    if (!Gif.get()) RaiseGifError(Error);
    int Transparent = -1;
    for (;;) {
        GifRecordType Type;
        Check(Gif, DGifGetRecordType(Gif.get(), &Type));
        switch (Type) {
        case IMAGE_DESC_RECORD_TYPE:
            return ReadFrame(Gif, Data.size(), Transparent);
        case EXTENSION_RECORD_TYPE: {
            int Code = 0;
            GifByteType* Block = nullptr;
            Check(Gif, DGifGetExtension(Gif.get(), &Code, &Block));
            // A later control block before the image replaces an earlier one, even when it names
            // no transparent colour.
            if (Code == GRAPHICS_EXT_FUNC_CODE) Transparent = TransparentIndex(Block);
            // The remaining sub-blocks have to be consumed up to the null that ends them;
            // otherwise the next record type would be read from the middle of the extension.
            while (Block)
                Check(Gif, DGifGetExtensionNext(Gif.get(), &Block));
            break;
        }
        case TERMINATE_RECORD_TYPE:
            RaiseImageError("GIF", "the file holds no image");
        default:
            RaiseImageError("GIF", "unknown block");
        }
    }
}

TBytes EncodeGIF(const TRasterImage& Image)
{
    if (Image.IsEmpty()) RaiseImageError("GIF", "the image is empty");
    if (Image.Width() > 65535 || Image.Height() > 65535) RaiseImageError("GIF", "the image is too large");
    const TGifPixels Pixels = IndexPixels(Image);
    // A GIF colour table has a power of two entries, here 2 to 256. Five colours give a table of
    // 8, whose last three entries are zeroed padding.
    int MapSize = 2;
    while (MapSize < int(Pixels.Colors.size()))
        MapSize *= 2;
    std::vector<GifColorType> Colors(Pixels.Colors);
    Colors.resize(size_t(MapSize));

    TBytes Output;
    int Error = 0;
    TGifFile Gif(EGifOpen(&Output, GifWrite, &Error), true);
    if (!Gif.get()) RaiseGifError(Error);
    ColorMapObject* Map = GifMakeMapObject(MapSize, Colors.data());
    if (!Map) throw std::bad_alloc();
    // The control block belongs to version 89a, and the version is written with the screen
    // descriptor, so it is set before that call.
    EGifSetGifVersion(Gif.get(), Pixels.Transparent >= 0);
    const int Result = EGifPutScreenDesc(Gif.get(), Image.Width(), Image.Height(), 8, 0, Map);
    // The file keeps its own copy of the map. Freeing it before Check prevents a leak when the
    // result is an error.
    GifFreeMapObject(Map);
    Check(Gif, Result);
    if (Pixels.Transparent >= 0) {
        GraphicsControlBlock Control{DISPOSAL_UNSPECIFIED, false, 0, Pixels.Transparent};
        GifByteType Block[4];
        EGifGCBToExtension(&Control, Block);
        Check(Gif, EGifPutExtension(Gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, Block));
    }
    Check(Gif, EGifPutImageDesc(Gif.get(), 0, 0, Image.Width(), Image.Height(), false, nullptr));
    for (Integer Y = 0; Y < Image.Height(); ++Y)
        Check(Gif,
              EGifPutLine(Gif.get(),
                          const_cast<GifByteType*>(Pixels.Indices.data()) + size_t(Y) * size_t(Image.Width()),
                          Image.Width()));
    // Closed here rather than by the destructor, because the trailer must be in Output before it
    // is returned and a failure has to be reported.
    if (!Gif.Close()) RaiseImageError("GIF", "the file cannot be finished");
    return Output;
}

namespace GraphicsDetail {

bool ProbeGIF(std::span<const Byte> Data, TImageInfo& Info)
{
    // Ten bytes cover the signature and version (6) and the two 16-bit sides.
    if (Data.size() < 10 || std::memcmp(Data.data(), "GIF8", 4) != 0) return false;
    // The sides are little-endian: 0x40, 0x01 is 320.
    const Integer Width = Data[6] | Data[7] << 8, Height = Data[8] | Data[9] << 8;
    if (Width == 0 || Height == 0) return false;
    Info = {TImageFormat::GIF, Width, Height};
    return true;
}

} // namespace GraphicsDetail
