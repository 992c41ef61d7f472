/*
 * Checks the image adapter, its helper and the image containers through their public interfaces.
 * Pixels made by Pixels go in, travel through a stream, file, bit buffer, clipboard or canvas, and
 * come back to be compared as size, format number or raw bytes. The numbers 1 to 4 mean BMP, GIF,
 * JPEG and PNG, and 0 means no format. Drawing is judged against a second bitmap painted by Cairo
 * under the same fit rule. The clipboard store and the Allocations counter live outside the tested
 * objects, so the tests using them clear or sample them around their own calls.
 */
#include "OVIX.Images.h"

#include "AllocationCounter.h"
#include "OVIX.Core.h"
#include "OVIX.Streams.h"
#include "OVIX.Strings.h"
#include "TestCoreFolder.h"
#include "TestFolder.h"
#include "TestPixels.h"

#include "Graphics.Codecs.h"
#include "Graphics.DIBSections.h"
#include "OS.Clipboard.h"
#include "ZOL.Graphics.h"
#include "ZOL.Hashes.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The pixel vector ends with this call while the image lives on, so tests that read the pixels
// back later count on the image not pointing into it.
TInterfacePtr<IOVIXImage3> ImageOf(Integer AWidth, Integer AHeight)
{
    const std::vector<TZOLPixel32> Bits = Pixels(AWidth, AHeight);
    return TInterfacePtr<IOVIXImage3>(TOVIXImageAdapter::Create(Bits.data(), AWidth, AHeight));
}

TInterfacePtr<IOVIXStream> MemoryStream()
{
    return TInterfacePtr<IOVIXStream>(TOVIXMemoryStreamAdapter::Create());
}

// The adapter's bytes as a data container.
TInterfacePtr<IZOLDataContainer> DataOf(const std::vector<Byte>& ABytes)
{
    TInterfacePtr<IZOLDataContainer> Data(TZOLDataContainer::Create());
    Data->SetDataSize(Integer(ABytes.size()));
    // The data pointer of an empty vector may be null, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (!ABytes.empty()) std::memcpy(Data->GetData(), ABytes.data(), ABytes.size());
    return Data;
}

// EXPECT is used because the ASSERT macros return without a value and would not compile in a
// function that returns TSize. A failure is therefore recorded and the test goes on with whatever
// size is left.
TSize SizeOf(IOVIXImage* AImage)
{
    TSize Size;
    EXPECT_EQ(AImage->GetSize(&Size), S_OK);
    return Size;
}

class OVIXImagesTest : public TTestFolder
{};

} // namespace

TEST(OVIXImageHelper, FormatIdsGoBothWays)
{
    // Each pair is tried in both directions, so 3 must give the JPEG class and the JPEG class must
    // give 3.
    const std::vector<std::pair<Integer, TZOLImageFormatClass>> Table{
        {1, TZOLImageFormat::Of<TZOLImageFormatBMP>()},
        {2, TZOLImageFormat::Of<TZOLImageFormatGIF>()},
        {3, TZOLImageFormat::Of<TZOLImageFormatJPEG>()},
        {4, TZOLImageFormat::Of<TZOLImageFormatPNG>()},
    };
    for (const auto& [Id, Format] : Table) {
        EXPECT_EQ(TOVIXImageHelper::FormatOf(Id), Format) << Id;
        EXPECT_EQ(TOVIXImageHelper::FormatIDOf(Format), Id) << Id;
    }
    // JPG shares number 3 with JPEG, and FormatOf(3) answers with the JPEG entry. A null class
    // gives 0.
    EXPECT_EQ(TOVIXImageHelper::FormatIDOf(TZOLImageFormat::Of<TZOLImageFormatJPG>()), 3);
    EXPECT_EQ(TOVIXImageHelper::FormatIDOf(nullptr), 0);
    // These are the two neighbours of the valid range 1 to 4 and a negative number; an unknown
    // number gives null and no default format.
    for (const Integer Unknown : {0, 5, -1})
        EXPECT_EQ(TOVIXImageHelper::FormatOf(Unknown), nullptr) << Unknown;
}

TEST(OVIXImageAdapter, AnswersItsInterfacesOnOneTable)
{
    const TInterfacePtr<IOVIXImage3> Image = ImageOf(2, 2);
    TInterfacePtr<IOVIXImage> Image1;
    TInterfacePtr<IOVIXImage2> Image2;
    TInterfacePtr<IZOLImage> Internal;
    ASSERT_TRUE(Supports(Image.get(), Image1));
    ASSERT_TRUE(Supports(Image.get(), Image2));
    ASSERT_TRUE(Supports(Image.get(), Internal));
    // Both pointers are brought to IInterface so that their addresses can be compared. Equal
    // addresses mean the oldest interface is reached through the same table pointer as the newest,
    // not through a separate base.
    EXPECT_EQ(static_cast<IInterface*>(Image1.get()), static_cast<IInterface*>(Image.get()));
    EXPECT_EQ(Internal->GetImage()->Width(), 2);

    TInterfacePtr<IOVIXDPIAware> Aware;
    ASSERT_TRUE(Supports(Image.get(), Aware));
    EXPECT_EQ(Aware->GetDPI(), 96);
    // SetDPI pulls a value into the range 48 to 480 and still answers S_OK: 20 is stored as 48,
    // 1000 as 480, and 144 stays. A caller has to read the value back to learn what was kept.
    for (const auto& [Value, Stored] :
         std::vector<std::pair<Integer, Integer>>{{20, 48}, {1000, 480}, {144, 144}}) {
        EXPECT_EQ(Aware->SetDPI(Value), S_OK);
        EXPECT_EQ(Aware->GetDPI(), Stored) << Value;
    }
}

TEST_F(OVIXImagesTest, FormatsRoundTripThroughStreams)
{
    for (const Integer Id : {1, 2, 3, 4}) {
        const TInterfacePtr<IOVIXImage3> Image = ImageOf(5, 3);
        const TInterfacePtr<IOVIXStream> Stream = MemoryStream();
        ASSERT_EQ(Image->SaveToStream(Stream.get(), Id), S_OK) << Id;
        const TInterfacePtr<IOVIXImage3> Loaded(TOVIXImageAdapter::Create());
        // Nothing rewinds the stream between saving and loading, so the two calls must fit
        // together at whatever position saving leaves.
        ASSERT_EQ(Loaded->LoadFromStream(Stream.get()), S_OK) << Id;
        EXPECT_EQ(Loaded->GetFormatID(), Id);
        EXPECT_EQ(SizeOf(Loaded.get()), (TSize{5, 3})) << Id;
        // Only BMP and PNG are compared pixel by pixel. JPEG loses detail and GIF is limited to a
        // palette, so for those two the size and format number have to do. The buffer holds 5 * 3
        // = 15 pixels, or 60 bytes.
        if (Id == 1 || Id == 4) {
            std::vector<TZOLPixel32> Bits(15), Expected = Pixels(5, 3);
            ASSERT_EQ(Loaded->SaveToBits(Bits.data()), S_OK);
            EXPECT_EQ(std::memcmp(Bits.data(), Expected.data(), Bits.size() * 4), 0) << Id;
        }
    }
    // The numbers on either side of 1 to 4 are refused as bad arguments, even though the image
    // itself could be encoded.
    const TInterfacePtr<IOVIXImage3> Image = ImageOf(1, 1);
    EXPECT_EQ(Image->SaveToStream(MemoryStream().get(), 0), E_INVALIDARG);
    EXPECT_EQ(Image->SaveToStream(MemoryStream().get(), 5), E_INVALIDARG);
    // Encoding an empty image is an error of the codec.
    const TInterfacePtr<IOVIXImage3> Empty(TOVIXImageAdapter::Create());
    EXPECT_EQ(Empty->SaveToStream(MemoryStream().get(), 4), E_UNEXPECTED);
    EXPECT_EQ(Empty->GetFormatID(), 0);
}

// The name is offered as an extra interface: asking the image for IOVIXString succeeds only while
// its picture came from a file. Supports is therefore the check, and a failed query is the
// expected answer for other sources.
TEST_F(OVIXImagesTest, TheFileNameIsKeptOnlyForFiles)
{
    const TInterfacePtr<IOVIXImage3> Image = ImageOf(4, 4);
    const UnicodeString Path = At("picture.png");
    ASSERT_EQ(Image->SaveToFile(CreateOVIXString(Path).get(), 4), S_OK);
    // Saving does not create a missing folder; the file cannot be opened and the result is E_FAIL.
    EXPECT_EQ(Image->SaveToFile(CreateOVIXString(At("missing/x.png")).get(), 4), E_FAIL);

    const TInterfacePtr<IOVIXImage3> FromFile(TOVIXImageAdapter::Create());
    ASSERT_EQ(FromFile->LoadFromFile(CreateOVIXString(Path).get()), S_OK);
    TInterfacePtr<IOVIXString> Name;
    ASSERT_TRUE(Supports(FromFile.get(), Name));
    EXPECT_EQ(OVIXStringToString(Name.get()), Path);
    TInterfacePtr<IOVIXImage> Copy;
    IOVIXImage* Cloned = nullptr;
    ASSERT_EQ(FromFile->Clone(&Cloned), S_OK);
    // Clone returns an already counted reference through a raw pointer. Attach takes it over
    // without counting again, so the clone is released once.
    Copy = TInterfacePtr<IOVIXImage>::Attach(Cloned);
    EXPECT_TRUE(Supports(Copy.get(), Name));
    EXPECT_EQ(SizeOf(Copy.get()), (TSize{4, 4}));

    const TInterfacePtr<IOVIXStream> Stream = MemoryStream();
    ASSERT_EQ(Image->SaveToStream(Stream.get(), 4), S_OK);
    // The same object that held a file name is loaded again from a stream, which shows that the
    // old name is dropped and does not linger beside the new picture.
    ASSERT_EQ(FromFile->LoadFromStream(Stream.get()), S_OK);
    EXPECT_FALSE(Supports(FromFile.get(), Name));

    // Two failures are told apart: a file that cannot be opened gives E_FAIL, while one that opens
    // but holds no picture gives E_UNEXPECTED. Neither leaves a name behind.
    EXPECT_EQ(FromFile->LoadFromFile(CreateOVIXString(At("none.png")).get()), E_FAIL);
    Put("garbage.png", "not a picture at all");
    EXPECT_EQ(FromFile->LoadFromFile(CreateOVIXString(At("garbage.png")).get()), E_UNEXPECTED);
    EXPECT_FALSE(Supports(FromFile.get(), Name));
}

TEST(OVIXImageAdapter, PluginMemoryIsProbedAndBounded)
{
    const long Page = sysconf(_SC_PAGESIZE);
    // Pages mapped with PROT_NONE fault on any direct read or write. The calls below must find
    // that out and return an error, since a plain copy would end the whole test program.
    void* Blocked = mmap(nullptr, size_t(Page) * 4, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(Blocked, MAP_FAILED);
    const TInterfacePtr<IOVIXImage3> Image = ImageOf(16, 16);
    struct TCase
    {
        const void* Bits;
        Integer Width, Height;
        HRESULT Result;
    };
    // Sizes are judged before the pointer: only the first case has a valid size, and only it
    // reports E_POINTER. The last case would need 32767 * 32767 * 4 = 4,294,705,156 bytes, far
    // beyond a signed 32-bit count.
    const std::vector<TCase> Cases{
        {Blocked, 16, 16, E_POINTER},          {Blocked, 0, 16, E_INVALIDARG},
        {Blocked, 32768, 1, E_INVALIDARG},     {Blocked, 1, -1, E_INVALIDARG},
        {Blocked, 32767, 32767, E_INVALIDARG},
    };
    for (const TCase& Case : Cases) {
        // The counter is sampled anew for each case, so every refusal has to come before any
        // buffer is allocated, and one failing case does not spoil the next.
        const size_t Before = Allocations;
        EXPECT_EQ(Image->LoadFromBits(Case.Bits, Case.Width, Case.Height), Case.Result) << Case.Width;
        EXPECT_EQ(Allocations, Before) << Case.Width;
    }
    // The refused loads must leave the earlier 16 by 16 picture in place.
    EXPECT_EQ(SizeOf(Image.get()), (TSize{16, 16}));
    EXPECT_EQ(Image->SaveToBits(Blocked), E_POINTER);
    // A bitmap handle that points into unreadable memory has to be refused without following it.
    EXPECT_EQ(Image->LoadFromBitmap(reinterpret_cast<HBITMAP>(Blocked)), E_INVALIDARG);
    munmap(Blocked, size_t(Page) * 4);

    const std::vector<TZOLPixel32> Bits = Pixels(3, 2);
    ASSERT_EQ(Image->LoadFromBits(Bits.data(), 3, 2), S_OK);
    // SaveToBits is not told the buffer's size, so the caller must provide width * height pixels:
    // 3 * 2 = 6, or 24 bytes.
    std::vector<TZOLPixel32> Back(6);
    ASSERT_EQ(Image->SaveToBits(Back.data()), S_OK);
    EXPECT_EQ(std::memcmp(Back.data(), Bits.data(), 24), 0);
}

TEST(OVIXImageAdapter, ResourcesAreTheProgramsOnly)
{
    const TInterfacePtr<IOVIXImage3> Image = ImageOf(1, 1);
    // Its address serves as a non-null module handle that belongs to no program; only a null
    // handle gets past the argument check.
    int Other = 0;
    EXPECT_EQ(Image->LoadFromResource(nullptr, nullptr, u"RCDATA"), E_INVALIDARG);
    EXPECT_EQ(Image->LoadFromResource(nullptr, u"X", nullptr), E_INVALIDARG);
    EXPECT_EQ(Image->LoadFromResource(&Other, u"X", u"RCDATA"), E_INVALIDARG);
    // All arguments are acceptable here, so the missing resource gives E_UNEXPECTED and not
    // E_INVALIDARG.
    EXPECT_EQ(Image->LoadFromResource(nullptr, u"NO_SUCH_PICTURE", u"RCDATA"), E_UNEXPECTED);
}

TEST(OVIXImageAdapter, TheClipboardTakesAndGivesThePicture)
{
    // The store outlives a single test, so it is emptied first; a picture left by another test
    // would make the two E_FAIL checks below fail. It is emptied again at the end for the tests
    // that follow.
    SetClipboardStore(nullptr);
    const TInterfacePtr<IOVIXImage3> Image = ImageOf(3, 2);
    const TInterfacePtr<IOVIXImage3> Pasted(TOVIXImageAdapter::Create());
    EXPECT_EQ(Pasted->CanPasteFromClipboard(), E_FAIL);
    EXPECT_EQ(Pasted->PasteFromClipboard(), E_FAIL);
    ASSERT_EQ(Image->CopyToClipboard(), S_OK);
    EXPECT_EQ(Pasted->CanPasteFromClipboard(), S_OK);
    ASSERT_EQ(Pasted->PasteFromClipboard(), S_OK);
    std::vector<TZOLPixel32> Back(6), Expected = Pixels(3, 2);
    ASSERT_EQ(Pasted->SaveToBits(Back.data()), S_OK);
    EXPECT_EQ(std::memcmp(Back.data(), Expected.data(), 24), 0);
    SetClipboardStore(nullptr);
}

// ---- Draw ----

namespace {

// The same picture drawn by Cairo directly: the image fitted into R by the rule of the flags, centred
// and clipped to R, nearest-neighbour.
void DrawWithCairo(TZOLDib& ADib, const std::vector<TZOLPixel32>& ABits, Integer AWidth, Integer AHeight,
                   const TRect& R, TZOLFitMode AMode, bool ATile)
{
    // Both surfaces borrow their pixels and copy nothing, so the buffers must outlive them. The
    // row length is four bytes per pixel, 128 for a bitmap 32 pixels wide, and Cairo paints
    // straight into ADib.
    cairo_surface_t* Target = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(ADib.Colors()), CAIRO_FORMAT_ARGB32, ADib.Width(), ADib.Height(),
        ADib.Width() * 4);
    // Cairo asks for a writable pointer, but this surface is only read as a source, so the const
    // pixels stay unchanged.
    cairo_surface_t* Source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<TZOLPixel32*>(ABits.data())), CAIRO_FORMAT_ARGB32, AWidth,
        AHeight, AWidth * 4);
    cairo_t* Cr = cairo_create(Target);
    cairo_rectangle(Cr, R.Left, R.Top, R.Width(), R.Height());
    cairo_clip(Cr);
    const TRect Fitted = zoFitRect(R, AWidth, AHeight, AMode, true);
    // A second clip narrows the first, so painting is limited to the overlap of R and the fitted
    // rectangle. The clip to R matters when the fitted rectangle is larger than R.
    cairo_rectangle(Cr, Fitted.Left, Fitted.Top, Fitted.Width(), Fitted.Height());
    cairo_clip(Cr);
    cairo_pattern_t* Pattern = cairo_pattern_create_for_surface(Source);
    cairo_matrix_t Matrix;
    if (ATile) {
        // Tiles keep their natural size: the pattern is only moved so that the first tile starts
        // at the fitted corner, and repeating fills the rest.
        cairo_matrix_init_translate(&Matrix, -Fitted.Left, -Fitted.Top);
        cairo_pattern_set_extend(Pattern, CAIRO_EXTEND_REPEAT);
    } else {
        // A pattern matrix leads from canvas to picture, so the scale is picture size over fitted
        // size. With a fitted rectangle from 3 to 27 across and a picture 4 wide, x = 3 maps to 0
        // and x = 27 to 24 * 4 / 24 = 4.
        cairo_matrix_init_scale(&Matrix, double(AWidth) / Fitted.Width(), double(AHeight) / Fitted.Height());
        // Cairo applies this later translation to the coordinates before the scale, so the offset
        // is given in canvas pixels.
        cairo_matrix_translate(&Matrix, -Fitted.Left, -Fitted.Top);
    }
    cairo_pattern_set_matrix(Pattern, &Matrix);
    cairo_pattern_set_filter(Pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(Cr, Pattern);
    cairo_paint(Cr);
    cairo_pattern_destroy(Pattern);
    cairo_destroy(Cr);
    cairo_surface_destroy(Source);
    cairo_surface_destroy(Target);
}

// Writes a picture for viewing only when OVIX_TEST_PNG_DIR is set; otherwise it does nothing. The
// drawing test calls it before comparing, so the picture of a failing case is written too.
void WritePng(const TZOLDib& ADib, const char* AName)
{
    const char* Folder = std::getenv("OVIX_TEST_PNG_DIR");
    if (!Folder) return;
    const std::unique_ptr<TZOLImage> Image(TZOLImage::Create(ADib.Colors(), ADib.Width(), ADib.Height()));
    Image->SaveToFile(UTF8ToString(std::string(Folder) + "/" + AName + ".png"),
                      TZOLImageFormat::Of<TZOLImageFormatPNG>());
}

} // namespace

TEST(OVIXImageAdapter, DrawFitsCentresAndClipsAsCairoDoes)
{
    struct TCase
    {
        Integer Flags;
        TZOLFitMode Mode;
        bool Tile;
        const char* Name;
    };
    // The bits beside 8 pick the rule: none stretches, 2 keeps proportions, 1 fills, and 4
    // together with 2 tiles.
    const std::vector<TCase> Cases{
        {8, TZOLFitMode::afmStretch, false, "draw-stretch"},
        {2 | 8, TZOLFitMode::afmProportionalStretch, false, "draw-proportional"},
        {1 | 8, TZOLFitMode::afmFill, false, "draw-fill"},
        {2 | 4 | 8, TZOLFitMode::afmProportionalStretch, true, "draw-tile"},
    };
    const std::vector<TZOLPixel32> Bits = Pixels(4, 2);
    const TInterfacePtr<IOVIXImage3> Image(TOVIXImageAdapter::Create(Bits.data(), 4, 2));
    // R is 24 by 24 while the picture is 4 by 2, so keeping proportions and stretching cannot give
    // the same result. R also leaves a margin inside the 32 by 32 bitmap, where paint that escapes
    // the clip shows up as a difference.
    const TRect R{3, 5, 27, 29};
    for (const TCase& Case : Cases) {
        TZOLDib Drawn(32, 32), Expected(32, 32);
        TZOLDibCanvas Canvas(&Drawn);
        ASSERT_EQ(Image->Draw(Canvas.GetHandle(), R, Case.Flags, nullptr), S_OK) << Case.Name;
        DrawWithCairo(Expected, Bits, 4, 2, R, Case.Mode, Case.Tile);
        WritePng(Drawn, Case.Name);
        // Differing pixels are counted over the whole bitmap, outside R as well, so a bad case
        // gives one message with a total instead of up to 1024.
        Integer Differ = 0;
        for (Integer I = 0; I < Drawn.ColorCount(); ++I)
            if (std::memcmp(&Drawn.Colors()[I], &Expected.Colors()[I], 4) != 0) ++Differ;
        EXPECT_EQ(Differ, 0) << Case.Name;
    }
    TZOLDib Dib(8, 8);
    TZOLDibCanvas Canvas(&Dib);
    const TInterfacePtr<IOVIXString> Attrs = CreateOVIXString(u"x");
    // A string passed as attributes is refused; the draws above pass null there.
    EXPECT_EQ(Image->Draw(Canvas.GetHandle(), R, 0, Attrs.get()), E_INVALIDARG);
}

// ---- Containers ----

TEST(OVIXImageContainerAdapter, InfoComesFromTheHeader)
{
    const TInterfacePtr<IOVIXImage3> Image = ImageOf(7, 3);
    const TInterfacePtr<IOVIXStream> Stream = MemoryStream();
    ASSERT_EQ(Image->SaveToStream(Stream.get(), 4), S_OK);
    TInterfacePtr<IOVIXMemoryStream> Memory;
    ASSERT_TRUE(Supports(Stream.get(), Memory));
    const auto* Png = static_cast<const Byte*>(Memory->GetData());
    // The pointer from GetData belongs to the stream, so the PNG bytes are copied for reuse in
    // several containers.
    const std::vector<Byte> Encoded(Png, Png + Memory->GetSize());

    struct TCase
    {
        std::vector<Byte> Bytes;
        TSize Size;
        Integer FormatID;
    };
    // Bytes that are no picture, and no bytes at all, are not errors for GetInfo: it answers S_OK
    // with size 0 by 0 and format 0.
    const std::vector<TCase> Cases{
        {Encoded, {7, 3}, 4},
        {{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, {0, 0}, 0},
        {{}, {0, 0}, 0},
    };
    for (const TCase& Case : Cases) {
        const TInterfacePtr<IOVIXImageContainer> Container(
            TOVIXImageContainerAdapter::Create(DataOf(Case.Bytes).get()));
        // The outputs start at 9 so that a GetInfo that left them untouched would be noticed in
        // the zero cases.
        TSize Size{9, 9};
        Integer FormatID = 9;
        EXPECT_EQ(Container->GetInfo(&Size, &FormatID), S_OK);
        EXPECT_EQ(Size, Case.Size);
        EXPECT_EQ(FormatID, Case.FormatID);
    }
    const TInterfacePtr<IOVIXImageContainer> Container(
        TOVIXImageContainerAdapter::Create(DataOf(Encoded).get()));
    TInterfacePtr<IOVIXImage> Decoded;
    IOVIXImage* Created = nullptr;
    ASSERT_EQ(Container->CreateImage(&Created), S_OK);
    Decoded = TInterfacePtr<IOVIXImage>::Attach(Created);
    EXPECT_EQ(SizeOf(Decoded.get()), (TSize{7, 3}));
    // The container itself can be asked for an image too, without going through CreateImage.
    EXPECT_TRUE(Supports(Container.get(), Decoded));
    TInterfacePtr<IZOLDataContainer> Data;
    ASSERT_TRUE(Supports(Container.get(), Data));
    EXPECT_EQ(Data->GetDataSize(), Integer(Encoded.size()));
}

TEST(OVIXImageContainerAdapter, HashIsTheCrcOfTheDataAndZeroIsComputedAgain)
{
    const std::vector<Byte> Block{'O', 'V', 'I', 'X', 1, 2, 3};
    const TInterfacePtr<IOVIXImageContainer> Plain(TOVIXImageContainerAdapter::Create(DataOf(Block).get()));
    TInterfacePtr<IOVIXHashCode> Hash;
    ASSERT_TRUE(Supports(Plain.get(), Hash));
    // The hash is a signed Integer; as a Cardinal it can be compared with the hash state and
    // shifted without sign bits.
    const Cardinal Crc = Cardinal(Hash->GetHashCode());
    TZOLHashState State;
    TZOLHashCRC32::Initialize(State);
    TZOLHashCRC32::Update(State, Block.data(), Cardinal(Block.size()));
    EXPECT_EQ(Crc, Cardinal(State));
    EXPECT_NE(Crc, 0u);

    std::vector<Byte> WithCrc = Block;
    // Appending a checksum of this kind to its own data, top byte first, brings the checksum of
    // the whole to 0. A Crc of 0x12345678 would add the bytes 12, 34, 56, 78 in hexadecimal.
    for (const Integer Shift : {24, 16, 8, 0})
        WithCrc.push_back(Byte(Crc >> Shift));
    const TInterfacePtr<IOVIXImageContainer> Zero(TOVIXImageContainerAdapter::Create(DataOf(WithCrc).get()));
    ASSERT_TRUE(Supports(Zero.get(), Hash));
    EXPECT_EQ(Hash->GetHashCode(), 0);
    // A hash of 0 is not kept: the data changed behind it is hashed again.
    static_cast<Byte*>(Zero->GetData())[0] ^= 0xFF;
    // The byte was changed through a raw pointer, with no call that tells the container, so a
    // non-zero answer can only come from hashing the data again.
    EXPECT_NE(Hash->GetHashCode(), 0);
}

TEST(OVIXImageContainerAdapter, SetDataSizeForgetsTheNameAndTheHash)
{
    const TInterfacePtr<IOVIXImageContainer> Container(
        TOVIXImageContainerAdapter::Create(DataOf({1, 2, 3}).get(), u"/tmp/a.png"));
    TInterfacePtr<IOVIXString> Name;
    EXPECT_TRUE(Supports(Container.get(), Name));
    TInterfacePtr<IOVIXHashCode> Hash;
    ASSERT_TRUE(Supports(Container.get(), Hash));
    const Integer Before = Hash->GetHashCode();
    // One byte above the limit and a negative size are both refused, and the size stays 3.
    EXPECT_EQ(Container->SetDataSize(OVIXMaxImageDataSize + 1), E_INVALIDARG);
    EXPECT_EQ(Container->SetDataSize(-1), E_INVALIDARG);
    EXPECT_EQ(Container->GetDataSize(), 3);
    ASSERT_EQ(Container->SetDataSize(5), S_OK);
    EXPECT_EQ(Container->GetDataSize(), 5);
    EXPECT_FALSE(Supports(Container.get(), Name));
    // The interface obtained before the resize is still in use; it must answer for the five bytes
    // now held, not repeat the hash of the first three.
    EXPECT_NE(Hash->GetHashCode(), Before);
    // Create returns an object and no HRESULT, so a null container is reported by an exception.
    // The cast gives the null a type.
    EXPECT_THROW((void)TOVIXImageContainerAdapter::Create(static_cast<IZOLDataContainer*>(nullptr)),
                 EArgumentException);
}

TEST(OVIXImageContainer, ConvertsImagesAndContainers)
{
    const TInterfacePtr<IOVIXImage3> Image = ImageOf(2, 3);
    TInterfacePtr<IOVIXImageContainer> Container;
    // Null converts successfully to an empty result, so a true answer alone does not promise a
    // container; callers must test the pointer as well.
    EXPECT_TRUE(TOVIXImageContainer::ToContainer(nullptr, Container));
    EXPECT_FALSE(Container);
    ASSERT_TRUE(TOVIXImageContainer::ToContainer(Image.get(), Container));
    ASSERT_TRUE(Container);
    // In the image's own format: BMP for an image made from pixels.
    IOVIXImage* Created = nullptr;
    ASSERT_EQ(Container->CreateImage(&Created), S_OK);
    const TInterfacePtr<IOVIXImage> Decoded = TInterfacePtr<IOVIXImage>::Attach(Created);
    EXPECT_EQ(Decoded->GetFormatID(), 1);
    EXPECT_EQ(SizeOf(Decoded.get()), (TSize{2, 3}));
    TInterfacePtr<IOVIXImageContainer> Same;
    ASSERT_TRUE(TOVIXImageContainer::ToContainer(Container.get(), Same));
    // An object that is already a container is handed back as it is, with no new encoding.
    // Anything that is neither image nor container is refused.
    EXPECT_EQ(Same.get(), Container.get());
    EXPECT_FALSE(TOVIXImageContainer::ToContainer(CreateOVIXString(u"x").get(), Same));

    const std::unique_ptr<TZOLImage> Empty(TZOLImage::Create());
    // An empty image gives a null container from FromImage, while Encode still returns a
    // container, of zero length.
    EXPECT_FALSE(TOVIXImageContainer::FromImage(Empty.get()));
    EXPECT_EQ(TOVIXImageContainer::Encode(Empty.get(), 4)->GetDataSize(), 0);
    EXPECT_TRUE(TOVIXImageContainer::DataOf(Container.get()));

    TInterfacePtr<IOVIXImage> Found;
    TOVIXImageHelper::ToImage(Found, nullptr, Container.get());
    ASSERT_TRUE(Found);
    EXPECT_EQ(SizeOf(Found.get()), (TSize{2, 3}));
    // The caller owns the bitmap returned by ToBitmap, hence the unique_ptr. An object that is no
    // image gives null.
    const std::unique_ptr<TZOLBitmap> Bitmap(TOVIXImageHelper::ToBitmap(Found.get()));
    ASSERT_TRUE(Bitmap);
    EXPECT_EQ(Bitmap->GetWidth(), 2);
    EXPECT_FALSE(TOVIXImageHelper::ToBitmap(CreateOVIXString(u"x").get()));
}

class OVIXImageFactoriesTest : public TTestCoreFolder
{};

TEST_F(OVIXImageFactoriesTest, TheCoreMakesImagesAndContainers)
{
    // Initialize has to run before GetInstance is used to create objects.
    TOVIXCore::Initialize();
    for (const TGUID& IID : {IOVIXImage::IID, IOVIXImage2::IID, IOVIXImageContainer::IID}) {
        TInterfacePtr<IInterface> Object;
        ASSERT_EQ(TOVIXCore::GetInstance()->CreateObject(IID, Object.ReleaseAndGetAddressOf()), S_OK);
        // The object comes back as a plain IInterface, so it is asked whether it really answers
        // the IID it was created for.
        EXPECT_TRUE(Supports(Object.get(), IID));
    }
}
