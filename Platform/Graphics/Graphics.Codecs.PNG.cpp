/*
 * Converts between PNG data and pixels through libpng, with callbacks that read a span and append
 * to a byte buffer. TPngCodec holds the library structures together with the input, output and
 * error text that the callbacks reach by pointer. ReadPng has libpng convert every colour type to
 * four bytes a pixel and write directly into the image, which DecodePNG then premultiplies if the
 * file has alpha. EncodePNG looks for transparency first and WritePng stores either plain colours
 * or straight alpha. The probe reads the size from the fixed place of the first chunk.
 */
#include "Graphics.Codecs.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

// libpng reports errors with longjmp back to the setjmp of the function that called it. The functions
// that set one up (ReadPng, WritePng) therefore create no object with a destructor: what must be freed
// lives in the caller (TPngCodec and the buffers it is given).

using namespace GraphicsDetail;

namespace {

// Deflate's best: 1032 bytes out of one byte in.
constexpr Int64 DeflateRatio = 1032;

// Serves as both the error pointer and the I/O pointer of libpng. Input must be set before reading
// and Output before writing.
struct TPngIO
{
    std::span<const Byte> Input;
    size_t Position = 0;
    TBytes* Output = nullptr;
    char Message[256] = {};
};

[[noreturn]] void PngError(png_structp Png, png_const_charp Message)
{
    auto* IO = static_cast<TPngIO*>(png_get_error_ptr(Png));
    // The text is copied, cut to 255 characters if need be, so that the caller can still use it
    // after the jump.
    std::snprintf(IO->Message, sizeof IO->Message, "%s", Message);
    png_longjmp(Png, 1);
}

// Without a handler of its own, libpng would print warnings to the console.
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp Png, png_bytep Out, size_t Count)
{
    auto* IO = static_cast<TPngIO*>(png_get_io_ptr(Png));
    // libpng expects exactly Count bytes or no return at all, so a short read is an error.
    // Position moves only after this test, which keeps the subtraction from wrapping.
    if (Count > IO->Input.size() - IO->Position) png_error(Png, "the data ends before the image does");
    std::memcpy(Out, IO->Input.data() + IO->Position, Count);
    IO->Position += Count;
}

void PngWrite(png_structp Png, png_bytep Data, size_t Count)
{
    auto* IO = static_cast<TPngIO*>(png_get_io_ptr(Png));
    try {
        IO->Output->insert(IO->Output->end(), Data, Data + Count);
    } catch (const std::bad_alloc&) {
        png_error(Png, "out of memory");
    }
}

// Needed because libpng's default would flush a C stream; memory has nothing to flush.
void PngFlush(png_structp) {}

// The libpng structures of one read or write.
struct TPngCodec
{
    explicit TPngCodec(bool AWrite)
        : Write(AWrite),
          Png(Write ? png_create_write_struct(PNG_LIBPNG_VER_STRING, &IO, PngError, PngWarning)
                    : png_create_read_struct(PNG_LIBPNG_VER_STRING, &IO, PngError, PngWarning)),
          Info(Png ? png_create_info_struct(Png) : nullptr)
    {
        if (Info) return;
        // The destructor does not run when a constructor throws, so a Png created without its Info
        // has to be freed here.
        Destroy();
        throw std::bad_alloc();
    }
    ~TPngCodec() { Destroy(); }
    // libpng keeps the address of IO, which a copy would not share, and both copies would free the
    // same structures.
    TPngCodec(const TPngCodec&) = delete;
    TPngCodec& operator=(const TPngCodec&) = delete;

    void Destroy()
    {
        if (Write)
            png_destroy_write_struct(&Png, &Info);
        else
            png_destroy_read_struct(&Png, &Info, nullptr);
    }

    // The members are initialised in this order, and creating Png uses Write and the address of
    // IO.
    const bool Write;
    TPngIO IO;
    png_structp Png;
    png_infop Info;
};

// The raw (filtered, uncompressed) bytes of the image, by the header.
Int64 RawBytes(png_uint_32 Width, png_uint_32 Height, int Channels, int BitDepth)
{
    // Each row is one filter byte plus its samples packed into whole bytes: 10 pixels of 1 bit
    // take 1 + 2 bytes, so 4 such rows take 12.
    return Int64(Height) * (1 + (Int64(Width) * Channels * BitDepth + 7) / 8);
}

bool ReadPng(TPngCodec& Codec, TRasterImage& Image, std::vector<png_bytep>& Rows, bool& HasAlpha)
{
    png_structp Png = Codec.Png;
    png_infop Info = Codec.Info;
    if (setjmp(png_jmpbuf(Png))) return false;
    png_set_read_fn(Png, &Codec.IO, PngRead);
    png_set_user_limits(Png, 65535, 65535);
    // Caps the memory for a single chunk at 8 MiB.
    png_set_chunk_malloc_max(Png, 8 << 20);
    png_read_info(Png, Info);

    const png_uint_32 Width = png_get_image_width(Png, Info);
    const png_uint_32 Height = png_get_image_height(Png, Info);
    const int BitDepth = png_get_bit_depth(Png, Info);
    const int ColorType = png_get_color_type(Png, Info);
    // Taken before the transformations below, so channels and depth are those stored in the file.
    const Int64 Raw = RawBytes(Width, Height, png_get_channels(Png, Info), BitDepth);
    // When the input could inflate to the raw size, the whole image counts as justified; otherwise
    // 0 leaves only the small sizes that need no justification. An input of 100 bytes justifies
    // 103200 raw bytes.
    CheckImageSize("PNG", Width, Height,
                   Raw <= Int64(Codec.IO.Input.size()) * DeflateRatio ? Int64(Width) * Height : 0);

    HasAlpha = (ColorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(Png, Info, PNG_INFO_tRNS);
    // Turns palettes into colours, small grey samples into 8 bits and tRNS into an alpha channel.
    // With the calls that follow, each file ends up as B, G, R, A bytes.
    png_set_expand(Png);
    png_set_scale_16(Png);
    png_set_gray_to_rgb(Png);
    png_set_bgr(Png);
    // Supplies the missing fourth byte as opaque alpha.
    if (!HasAlpha) png_set_filler(Png, 0xFF, PNG_FILLER_AFTER);
    // Makes png_read_image combine the passes; it has to precede the update that fixes the row
    // layout.
    png_set_interlace_handling(Png);
    png_read_update_info(Png, Info);
    // The rows point into the image itself, so a longer row would write past its end.
    if (png_get_rowbytes(Png, Info) != size_t(Width) * 4) png_error(Png, "unexpected row layout");

    Image = TRasterImage::Uninitialized(Integer(Width), Integer(Height));
    Rows.resize(Height);
    for (png_uint_32 Y = 0; Y < Height; ++Y)
        Rows[Y] = reinterpret_cast<png_bytep>(Image.Row(Integer(Y)));
    png_read_image(Png, Rows.data());
    return true;
}

bool WritePng(TPngCodec& Codec, const TRasterImage& Image, bool Opaque, std::vector<uint32_t>& Row)
{
    png_structp Png = Codec.Png;
    png_infop Info = Codec.Info;
    if (setjmp(png_jmpbuf(Png))) return false;
    png_set_write_fn(Png, &Codec.IO, PngWrite, PngFlush);
    png_set_IHDR(Png, Info, png_uint_32(Image.Width()), png_uint_32(Image.Height()), 8,
                 Opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(Png, Info);
    png_set_bgr(Png);
    // Drops the fourth byte of each pixel on the way out. The call depends on the colour type,
    // which is known once the header has been written.
    if (Opaque) png_set_filler(Png, 0, PNG_FILLER_AFTER);
    for (Integer Y = 0; Y < Image.Height(); ++Y) {
        const uint32_t* Source = Image.Row(Y);
        // PNG stores straight alpha, so these rows are converted in a buffer and the image stays
        // untouched. Opaque rows need no change and are passed directly.
        if (!Opaque) {
            for (Integer X = 0; X < Image.Width(); ++X)
                Row[size_t(X)] = Unpremultiply(Source[X]);
            Source = Row.data();
        }
        png_write_row(Png, reinterpret_cast<png_const_bytep>(Source));
    }
    png_write_end(Png, Info);
    return true;
}

} // namespace

TRasterImage DecodePNG(std::span<const Byte> Data)
{
    TPngCodec Codec(false);
    Codec.IO.Input = Data;
    TRasterImage Image;
    std::vector<png_bytep> Rows;
    bool HasAlpha = false;
    if (!ReadPng(Codec, Image, Rows, HasAlpha)) RaiseImageError("PNG", Codec.IO.Message);
    // Without alpha each pixel is already opaque, and premultiplying would change nothing.
    if (HasAlpha)
        for (uint32_t *Pixel = Image.Bits(), *End = Pixel + Image.PixelCount(); Pixel != End; ++Pixel)
            *Pixel = Premultiply(*Pixel);
    return Image;
}

TBytes EncodePNG(const TRasterImage& Image)
{
    if (Image.IsEmpty()) RaiseImageError("PNG", "the image is empty");
    const uint32_t* Bits = Image.Bits();
    const bool Opaque =
        std::all_of(Bits, Bits + Image.PixelCount(), [](uint32_t P) { return P >> 24 == 255; });
    TBytes Output;
    // A starting capacity to spare reallocations, not a limit.
    Output.reserve(Image.PixelCount());
    // Stays empty for an opaque image, since WritePng then never touches it.
    std::vector<uint32_t> Row(Opaque ? 0 : size_t(Image.Width()));
    TPngCodec Codec(true);
    Codec.IO.Output = &Output;
    if (!WritePng(Codec, Image, Opaque, Row)) RaiseImageError("PNG", Codec.IO.Message);
    return Output;
}

namespace GraphicsDetail {

bool ProbePNG(std::span<const Byte> Data, TImageInfo& Info)
{
    static constexpr Byte Signature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The signature takes 8 bytes, the chunk's length and type 4 each, and the two sides end at
    // byte 24.
    if (Data.size() < 24 || !std::equal(std::begin(Signature), std::end(Signature), Data.begin()) ||
        std::memcmp(Data.data() + 12, "IHDR", 4) != 0)
        return false;
    const auto BigEndian = [Data](size_t At) {
        // Widened before the shift so that a top byte of 0x80 or more does not reach a sign bit.
        // The bytes 0, 0, 1, 0 give 256.
        return uint32_t(Data[At]) << 24 | uint32_t(Data[At + 1]) << 16 | uint32_t(Data[At + 2]) << 8 |
               Data[At + 3];
    };
    const uint32_t Width = BigEndian(16), Height = BigEndian(20);
    // Tested while still unsigned, before the conversion to Integer.
    if (Width == 0 || Height == 0 || Width > INT32_MAX || Height > INT32_MAX) return false;
    Info = {TImageFormat::PNG, Integer(Width), Integer(Height)};
    return true;
}

} // namespace GraphicsDetail
