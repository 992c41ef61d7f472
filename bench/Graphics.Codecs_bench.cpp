// Decoding and encoding a 1920 x 1080 picture through the layer's codecs, beside libpng and
// libjpeg-turbo called directly with the same settings into a plain buffer: the difference is the
// layer's own cost (size checks, premultiplying and unpremultiplying alpha, copying the encoded bytes).
// Each direct decode writes into a buffer of its own, as each decode through the layer does: touching
// fresh pages costs both the same.

#include "Graphics.Codecs.h"

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include <jpeglib.h>
#include <png.h>

using namespace GraphicsDetail;

namespace {

// Two generated pictures, one opaque and one with an alpha ramp, are built once and feed all the
// benchmarks. For decoding, the layer's own encoder makes the file before timing starts, so both
// decoders parse identical bytes. The direct functions create and destroy their codec state on
// each call, so a pass covers a complete one-shot decode or encode. They assume a picture of
// exactly Width x Height, and a codec error ends the process rather than spoiling a figure.
constexpr Integer Width = 1920;
constexpr Integer Height = 1080;

// Smooth gradients with some noise, like a photograph; opaque, or with an alpha ramp.
TRasterImage Picture(bool Opaque)
{
    TRasterImage Image(Width, Height);
    // The fixed seed gives the same noise, and so the same compressed size, on each run.
    std::mt19937 Random(7);
    for (Integer Y = 0; Y < Height; ++Y)
        for (Integer X = 0; X < Width; ++X) {
            const Byte Noise = Byte(Random() % 16);
            // The ramp runs from 0 at the left edge to 255 at the right: X = 960 gives 960 * 255 /
            // 1919 = 127.
            const Byte A = Opaque ? 255 : Byte(X * 255 / (Width - 1));
            // The divisors keep the sums within a byte, so the gradients never wrap: at most 239 +
            // 15 = 254, 215 + 15 = 230 and 2998 / 12 = 249.
            Image.Row(Y)[X] =
                Premultiply(MakePixel(Byte(X / 8 + Noise), Byte(Y / 5 + Noise), Byte((X + Y) / 12), A));
        }
    return Image;
}

const TRasterImage& OpaquePicture()
{
    static const TRasterImage Image = Picture(true);
    return Image;
}

const TRasterImage& AlphaPicture()
{
    static const TRasterImage Image = Picture(false);
    return Image;
}

// ---- libpng directly ----

struct TMemory
{
    // Borrowed from the encoded file, which must outlive the decode.
    const Byte* Data;
    size_t Size;
    size_t Position = 0;
};

void ReadMemory(png_structp Png, png_bytep Out, size_t Count)
{
    auto* In = static_cast<TMemory*>(png_get_io_ptr(Png));
    // Position never passes Size, so the subtraction can't wrap. png_error doesn't return: it
    // jumps to the setjmp in DirectPngDecode, and the copy below is skipped.
    if (Count > In->Size - In->Position) png_error(Png, "short");
    std::memcpy(Out, In->Data + In->Position, Count);
    In->Position += Count;
}

void WriteMemory(png_structp Png, png_bytep Data, size_t Count)
{
    auto* Out = static_cast<TBytes*>(png_get_io_ptr(Png));
    Out->insert(Out->end(), Data, Data + Count);
}

std::unique_ptr<uint32_t[]> NewPixels()
{
    // The pixels are left uninitialised, so no zero fill is added to the time and the decoder is
    // the first to touch the pages.
    return std::make_unique_for_overwrite<uint32_t[]>(size_t(Width) * Height);
}

// Pixels must have room for Width * Height values and Rows for Height pointers; the caller keeps
// Rows between passes, so the table is allocated once.
void DirectPngDecode(const TBytes& File, uint32_t* Pixels, std::vector<png_bytep>& Rows)
{
    TMemory In{File.data(), File.size()};
    png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = png_create_info_struct(Png);
    // With no error handlers given, libpng reports a failure by jumping here, so this has to be
    // set before the calls that read the file.
    if (setjmp(png_jmpbuf(Png))) std::abort();
    png_set_read_fn(Png, &In, ReadMemory);
    png_read_info(Png, Info);
    // These transforms bring any PNG layout to four 8-bit channels: palettes and low depths are
    // expanded, 16-bit samples reduced, grey widened to colour, and a 0xFF alpha added where the
    // file has none. The byte order B, G, R, A reads as one ARGB integer on a little-endian
    // machine.
    png_set_expand(Png);
    png_set_scale_16(Png);
    png_set_gray_to_rgb(Png);
    png_set_bgr(Png);
    png_set_filler(Png, 0xFF, PNG_FILLER_AFTER);
    // Applies the transforms to the row layout, so it comes after the last of them and before any
    // row is read.
    png_read_update_info(Png, Info);
    for (Integer Y = 0; Y < Height; ++Y)
        Rows[size_t(Y)] = reinterpret_cast<png_bytep>(Pixels + size_t(Y) * Width);
    png_read_image(Png, Rows.data());
    png_destroy_read_struct(&Png, &Info, nullptr);
}

TBytes DirectPngEncode(const uint32_t* Pixels, bool Opaque)
{
    TBytes Out;
    // One byte per pixel, about 2 MB, is set aside first, so WriteMemory's appends don't
    // reallocate until the output grows beyond that.
    Out.reserve(size_t(Width) * Height);
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = png_create_info_struct(Png);
    if (setjmp(png_jmpbuf(Png))) std::abort();
    png_set_write_fn(Png, &Out, WriteMemory, nullptr);
    png_set_IHDR(Png, Info, Width, Height, 8, Opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(Png, Info);
    png_set_bgr(Png);
    // When writing, the filler setting makes libpng drop the fourth byte of each pixel, turning
    // 32-bit input into RGB rows. It depends on the colour type in the header, so it follows
    // png_write_info.
    if (Opaque) png_set_filler(Png, 0, PNG_FILLER_AFTER);
    for (Integer Y = 0; Y < Height; ++Y)
        png_write_row(Png, reinterpret_cast<png_const_bytep>(Pixels + size_t(Y) * Width));
    png_write_end(Png, Info);
    png_destroy_write_struct(&Png, &Info);
    return Out;
}

// ---- libjpeg-turbo directly ----

void DirectJpegDecode(const TBytes& File, uint32_t* Pixels)
{
    jpeg_decompress_struct Info{};
    jpeg_error_mgr Error;
    // The standard handler exits the process on a fatal error, so no setjmp is needed here.
    Info.err = jpeg_std_error(&Error);
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, File.data(), static_cast<unsigned long>(File.size()));
    jpeg_read_header(&Info, TRUE);
    // Reading the header sets a default output format, so this override must come after it and
    // before decompression starts. The format writes four bytes per pixel with alpha at 255.
    Info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&Info);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the next
    // row's address.
    while (Info.output_scanline < Info.output_height) {
        auto Row = reinterpret_cast<JSAMPROW>(Pixels + size_t(Info.output_scanline) * Width);
        jpeg_read_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
}

size_t DirectJpegEncode(const uint32_t* Pixels)
{
    jpeg_compress_struct Info{};
    jpeg_error_mgr Error;
    Info.err = jpeg_std_error(&Error);
    jpeg_create_compress(&Info);
    // Given a null buffer, libjpeg allocates its own with malloc and replaces it as the output
    // grows. Out and Size are final only after jpeg_finish_compress, and the caller frees the
    // buffer.
    unsigned char* Out = nullptr;
    unsigned long Size = 0;
    jpeg_mem_dest(&Info, &Out, &Size);
    Info.image_width = Width;
    Info.image_height = Height;
    Info.input_components = 4;
    Info.in_color_space = JCS_EXT_BGRX;
    // The defaults depend on in_color_space, so that is set first; they also reset the
    // quantisation tables, so the quality comes after.
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, DefaultJpegQuality, TRUE);
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        // The library's row type isn't const, but compression only reads the pixels.
        auto Row =
            reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(Pixels + size_t(Info.next_scanline) * Width));
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    std::free(Out);
    return Size;
}

// ---- Benchmarks ----

void PngDecodeLayer(benchmark::State& State, const TRasterImage& Image)
{
    const TBytes File = EncodePNG(Image);
    for (auto _ : State)
        benchmark::DoNotOptimize(DecodePNG(File));
}

void PngDecodeDirect(benchmark::State& State, const TRasterImage& Image)
{
    const TBytes File = EncodePNG(Image);
    std::vector<png_bytep> Rows(Height);
    for (auto _ : State) {
        // Allocated and freed inside the timed loop, so each pass pays for fresh memory.
        const std::unique_ptr<uint32_t[]> Pixels = NewPixels();
        DirectPngDecode(File, Pixels.get(), Rows);
        benchmark::DoNotOptimize(Pixels.get());
    }
}

void PngEncodeLayer(benchmark::State& State, const TRasterImage& Image)
{
    for (auto _ : State)
        benchmark::DoNotOptimize(EncodePNG(Image));
}

void PngEncodeDirect(benchmark::State& State, const TRasterImage& Image, bool Opaque)
{
    // libpng takes straight alpha: the direct path is given it ready.
    std::vector<uint32_t> Straight(Image.Bits(), Image.Bits() + Image.PixelCount());
    // The conversion works on a private copy before timing begins; the shared picture stays
    // premultiplied for the other benchmarks.
    for (uint32_t& Pixel : Straight)
        Pixel = Unpremultiply(Pixel);
    for (auto _ : State)
        benchmark::DoNotOptimize(DirectPngEncode(Straight.data(), Opaque));
}

void BM_PngDecodeOpaque_Layer(benchmark::State& State)
{
    PngDecodeLayer(State, OpaquePicture());
}
void BM_PngDecodeOpaque_Libpng(benchmark::State& State)
{
    PngDecodeDirect(State, OpaquePicture());
}
void BM_PngDecodeAlpha_Layer(benchmark::State& State)
{
    PngDecodeLayer(State, AlphaPicture());
}
void BM_PngDecodeAlpha_Libpng(benchmark::State& State)
{
    PngDecodeDirect(State, AlphaPicture());
}
void BM_PngEncodeOpaque_Layer(benchmark::State& State)
{
    PngEncodeLayer(State, OpaquePicture());
}
void BM_PngEncodeOpaque_Libpng(benchmark::State& State)
{
    // The flag selects three-channel output, which loses nothing because this picture's alpha is
    // 255 throughout; the ramp picture passes false and keeps four channels.
    PngEncodeDirect(State, OpaquePicture(), true);
}
void BM_PngEncodeAlpha_Layer(benchmark::State& State)
{
    PngEncodeLayer(State, AlphaPicture());
}
void BM_PngEncodeAlpha_Libpng(benchmark::State& State)
{
    PngEncodeDirect(State, AlphaPicture(), false);
}

void BM_JpegDecode_Layer(benchmark::State& State)
{
    // JPEG stores no alpha, so the JPEG benchmarks use only the opaque picture.
    const TBytes File = EncodeJPEG(OpaquePicture());
    for (auto _ : State)
        benchmark::DoNotOptimize(DecodeJPEG(File));
}

void BM_JpegDecode_Libjpeg(benchmark::State& State)
{
    const TBytes File = EncodeJPEG(OpaquePicture());
    for (auto _ : State) {
        const std::unique_ptr<uint32_t[]> Pixels = NewPixels();
        DirectJpegDecode(File, Pixels.get());
        benchmark::DoNotOptimize(Pixels.get());
    }
}

void BM_JpegEncode_Layer(benchmark::State& State)
{
    for (auto _ : State)
        benchmark::DoNotOptimize(EncodeJPEG(OpaquePicture()));
}

void BM_JpegEncode_Libjpeg(benchmark::State& State)
{
    // With alpha at 255, premultiplied and straight colours are equal, so the pixels go in without
    // conversion.
    for (auto _ : State)
        benchmark::DoNotOptimize(DirectJpegEncode(OpaquePicture().Bits()));
}

} // namespace

BENCHMARK(BM_PngDecodeOpaque_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeOpaque_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeAlpha_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeAlpha_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEncodeOpaque_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEncodeOpaque_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEncodeAlpha_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEncodeAlpha_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_Libjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEncode_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEncode_Libjpeg)->Unit(benchmark::kMillisecond);
