/*
 * Converts between JPEG data and pixels through libjpeg, in memory on both sides. The public
 * functions own the buffers, the library state and the error record, and lend them to ReadJpeg and
 * WriteJpeg, which run the library calls. On failure a hook stores the text in the error record
 * and jumps, the inner function returns false, and its caller raises the exception from that text.
 * The probe does without the library and walks the marker segments up to the first frame header.
 */
#include "Graphics.Codecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports errors through the error manager, whose exit jumps back to the setjmp of the function
// that called it (ReadJpeg, WriteJpeg); those functions create no object with a destructor.

using namespace GraphicsDetail;

namespace {

// One bit for each 8 x 8 block is the least that a scan can spend.
constexpr Int64 JpegPixelsPerByte = 512;
// Each scan of a progressive file goes over the whole image: a file of many tiny scans costs time.
constexpr int MaxJpegScans = 1000;

struct TJpegError
{
    // Must stay the first member: JpegFail casts the library's pointer to it back to the whole
    // record.
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegFail(j_common_ptr Info, const char* Message)
{
    auto* Error = reinterpret_cast<TJpegError*>(Info->err);
    std::snprintf(Error->Message, sizeof Error->Message, "%s", Message);
    std::longjmp(Error->Jump, 1);
}

[[noreturn]] void JpegErrorExit(j_common_ptr Info)
{
    char Message[JMSG_LENGTH_MAX];
    Info->err->format_message(Info, Message);
    JpegFail(Info, Message);
}

// Warnings pass, except the one for data that ends before the image does.
void JpegMessage(j_common_ptr Info, int Level)
{
    // The library passes -1 for a warning and 0 or more for trace messages. When the data runs out
    // it only warns, inserts an end marker and carries on, so without this jump a truncated file
    // would decode as if complete.
    if (Level < 0 && Info->err->msg_code == JWRN_JPEG_EOF)
        JpegFail(Info, "the data ends before the image does");
}

void JpegProgress(j_common_ptr Info)
{
    // The library calls this repeatedly while it works, so the file is abandoned when its scan
    // 1001 begins. The cast is valid only for a decompressor, hence the test before it.
    if (Info->is_decompressor && reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number > MaxJpegScans)
        JpegFail(Info, "too many scans");
}

TJpegError& InitError(TJpegError& Error)
{
    // Fills in every hook, so the replacements have to come after it.
    jpeg_std_error(&Error.Manager);
    Error.Manager.error_exit = JpegErrorExit;
    Error.Manager.emit_message = JpegMessage;
    Error.Message[0] = 0;
    return Error;
}

// Adobe's CMYK files store the inks inverted (255 is none).
void CmykToPixels(const Byte* Cmyk, uint32_t* Out, JDIMENSION Width, bool Inverted)
{
    for (JDIMENSION X = 0; X < Width; ++X, Cmyk += 4) {
        // Brings both forms to 255 for no ink, so that a value acts as the light let through and
        // can be multiplied by black's. In a file that is not inverted, cyan 0 and black 55 give
        // 255 and 200, hence red 200.
        const auto Ink = [Inverted](Byte V) { return Inverted ? V : Byte(255 - V); };
        const Byte K = Ink(Cmyk[3]);
        Out[X] = MakePixel(MultiplyAlpha(Ink(Cmyk[2]), K), MultiplyAlpha(Ink(Cmyk[1]), K),
                           MultiplyAlpha(Ink(Cmyk[0]), K), 255);
    }
}

// Destroys libjpeg's state on every way out, a size error raised by CheckImageSize included.
template <class TInfo, void (*Destroy)(TInfo*)> struct TJpegState
{
    TJpegState() = default;
    TJpegState(const TJpegState&) = delete;
    TJpegState& operator=(const TJpegState&) = delete;
    ~TJpegState() { Destroy(&Info); }

    // Zeroed, so Destroy finds no memory manager and has nothing to free if creation never got
    // that far.
    TInfo Info{};
};
using TDecompress = TJpegState<jpeg_decompress_struct, jpeg_destroy_decompress>;
using TCompress = TJpegState<jpeg_compress_struct, jpeg_destroy_compress>;

bool ReadJpeg(jpeg_decompress_struct& Info, TJpegError& Error, jpeg_progress_mgr& Progress,
              std::span<const Byte> Data, TRasterImage& Image, std::vector<Byte>& CmykRow)
{
    // Set before any library call, since each of them may jump. The reason is then in
    // Error.Message.
    if (setjmp(Error.Jump)) return false;
    // The error manager must be in place before the create call, which can already report an
    // error.
    Info.err = &InitError(Error).Manager;
    jpeg_create_decompress(&Info);
    Progress.progress_monitor = JpegProgress;
    Info.progress = &Progress;
    // The data is not copied and has to stay valid until decoding ends.
    jpeg_mem_src(&Info, Data.data(), static_cast<unsigned long>(Data.size()));
    jpeg_read_header(&Info, TRUE);
    // Comes before jpeg_start_decompress and the image, which allocate according to these sides.
    CheckImageSize("JPEG", Info.image_width, Info.image_height, Int64(Data.size()) * JpegPixelsPerByte);

    // The library turns YCCK into CMYK but neither into RGB, so CmykToPixels does the last step.
    // Other files are delivered as BGRA with alpha 255.
    const bool Cmyk = Info.jpeg_color_space == JCS_CMYK || Info.jpeg_color_space == JCS_YCCK;
    Info.out_color_space = Cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&Info);
    Image = TRasterImage::Uninitialized(Integer(Info.output_width), Integer(Info.output_height));
    if (Cmyk) CmykRow.resize(size_t(Info.output_width) * 4);
    while (Info.output_scanline < Info.output_height) {
        uint32_t* Row = Image.Row(Integer(Info.output_scanline));
        // Rows that need no conversion are decoded straight into the image; CMYK takes the detour
        // through one row buffer.
        JSAMPROW Target = Cmyk ? CmykRow.data() : reinterpret_cast<JSAMPROW>(Row);
        if (jpeg_read_scanlines(&Info, &Target, 1) != 1)
            JpegFail(reinterpret_cast<j_common_ptr>(&Info), "no scanline");
        if (Cmyk) CmykToPixels(CmykRow.data(), Row, Info.output_width, Info.saw_Adobe_marker);
    }
    return true;
}

bool WriteJpeg(jpeg_compress_struct& Info, TJpegError& Error, const TRasterImage& Image, Integer Quality,
               unsigned char*& Output, unsigned long& OutputSize)
{
    if (setjmp(Error.Jump)) return false;
    Info.err = &InitError(Error).Manager;
    jpeg_create_compress(&Info);
    jpeg_mem_dest(&Info, &Output, &OutputSize);
    Info.image_width = JDIMENSION(Image.Width());
    Info.image_height = JDIMENSION(Image.Height());
    Info.input_components = 4;
    // The fourth byte is skipped, so alpha is ignored and the stored premultiplied colours are
    // taken as they are.
    Info.in_color_space = JCS_EXT_BGRX;
    // Depends on in_color_space and resets the quality, so it belongs between the two.
    jpeg_set_defaults(&Info);
    // TRUE keeps the quantization values within the 8 bits that baseline files allow.
    jpeg_set_quality(&Info, std::clamp(Quality, 1, 100), TRUE);
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        auto Row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(Image.Row(Integer(Info.next_scanline))));
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    return true;
}

} // namespace

TRasterImage DecodeJPEG(std::span<const Byte> Data)
{
    TJpegError Error;
    jpeg_progress_mgr Progress{};
    TRasterImage Image;
    std::vector<Byte> CmykRow;
    // Declared last, so it is destroyed first, while the error and progress records it points to
    // still exist.
    TDecompress State;
    if (!ReadJpeg(State.Info, Error, Progress, Data, Image, CmykRow)) RaiseImageError("JPEG", Error.Message);
    return Image;
}

TBytes EncodeJPEG(const TRasterImage& Image, Integer Quality)
{
    if (Image.IsEmpty()) RaiseImageError("JPEG", "the image is empty");
    TJpegError Error;
    // Null and 0 make the library allocate the buffer itself.
    unsigned char* Output = nullptr;
    unsigned long OutputSize = 0;
    bool Done;
    {
        TCompress State;
        Done = WriteJpeg(State.Info, Error, Image, Quality, Output, OutputSize);
    }
    TBytes Result;
    if (Done) Result.assign(Output, Output + OutputSize);
    std::free(Output);
    if (!Done) RaiseImageError("JPEG", Error.Message);
    return Result;
}

namespace GraphicsDetail {

bool ProbeJPEG(std::span<const Byte> Data, TImageInfo& Info)
{
    // Skips the start marker, which DetectImageFormat has matched. From here on, At stands where a
    // marker must begin.
    size_t At = 2;
    while (At + 4 <= Data.size()) {
        if (Data[At] != 0xFF) return false;
        const Byte Marker = Data[At + 1];
        // A marker may be preceded by extra 0xFF fill bytes; stepping over one makes the next the
        // candidate prefix.
        if (Marker == 0xFF) {
            ++At;
            continue;
        }
        // The image ended or its scan began without a frame header, so no size can be given.
        if (Marker == 0xD9 || Marker == 0xDA) return false;
        // These markers stand alone, without a length field.
        if ((Marker >= 0xD0 && Marker <= 0xD8) || Marker == 0x01) {
            At += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by the next marker at 20.
        const size_t Length = size_t(Data[At + 2]) << 8 | Data[At + 3];
        // The three exceptions in this range define tables or are reserved, and carry no size.
        const bool StartOfFrame =
            Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
        if (StartOfFrame) {
            // Seven bytes hold the length, the precision, the height and the width; Data[At + 8]
            // is the last byte read.
            if (Length < 7 || At + 9 > Data.size()) return false;
            const Integer Height = Data[At + 5] << 8 | Data[At + 6];
            const Integer Width = Data[At + 7] << 8 | Data[At + 8];
            if (Width == 0 || Height == 0) return false;
            Info = {TImageFormat::JPEG, Width, Height};
            return true;
        }
        // A length below 2 cannot even cover its own field.
        if (Length < 2) return false;
        At += 2 + Length;
    }
    return false;
}

} // namespace GraphicsDetail
