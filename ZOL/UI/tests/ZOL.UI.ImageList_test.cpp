/*
 * Tests image lists from cutting sheets into images, through drawing and streaming, to swapping
 * lists for scaled or dark variants. The sheets carry their own coordinates as colours, so a pixel
 * read back from an image tells which part of the sheet it came from. The streaming tests take the
 * bytes of a written component, find the data by its signature, and read it whole, damaged or with
 * another zlib. The variant tests name lists under one form and let the replacer choose by name,
 * scale and dark mode.
 */
#include "TestUtils.h"

#include "ZOL.UI.ImageList.h"

#include "RTL.Filer.h"
#include "RTL.Streams.h"
#include "ZOL.UI.Application.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using TListPtr = std::unique_ptr<TZOLImageList>;
using TBitmapPtr = std::unique_ptr<TBitmap>;

// The pointer owns the list even when AOwner is given. A list that is to live on with its owner
// must be released from it, as the variants fixture does.
TListPtr NewList(TComponent* AOwner = nullptr, const UnicodeString& AName = {})
{
    TListPtr List(TZOLImageList::Create(AOwner));
    if (!AName.empty()) List->SetName(AName);
    return List;
}

// A 32-bit sheet whose pixel (X, Y) is opaque with blue X and green Y.
TBitmapPtr Sheet(Integer AWidth, Integer AHeight)
{
    TBitmapPtr B(TBitmap::Create());
    B->SetPixelFormat(TPixelFormat::pf32bit);
    B->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    B->SetSize(AWidth, AHeight);
    // Each coordinate gets one byte, so sides up to 256 stay unambiguous: pixel (3, 5) is
    // 0xFF000503. With full alpha, premultiplying changes nothing.
    for (Integer Y = 0; Y < AHeight; ++Y)
        for (Integer X = 0; X < AWidth; ++X)
            B->ScanLine(Y)[X] = 0xFF000000u | uint32_t(Y) << 8 | uint32_t(X);
    return B;
}

// Counts the events it hears.
struct TCounter
{
    Integer Count = 0;
    void Changed(TObject*) { ++Count; }
};

// Copies the image into a bitmap of its own and reads one pixel as 0xAARRGGBB. AIndex must be
// valid and the point inside the image.
uint32_t PixelOf(TCustomImageList* AList, Integer AIndex, Integer X, Integer Y)
{
    TBitmapPtr B(TBitmap::Create());
    EXPECT_TRUE(AList->GetBitmap(AIndex, B.get()));
    return B->ScanLine(Y)[X];
}

// Opens the stream operations to the tests.
class TOpenList final : public TZOLImageList
{
    RTL_CLASS_INLINE(TOpenList, TZOLImageList)
public:
    using TZOLImageList::ReadData;
    using TZOLImageList::TZOLImageList;
    using TZOLImageList::WriteData;
};

TEST(ZOLImageList, DefaultsAndTheSourceDpiLimits)
{
    TListPtr List = NewList();
    EXPECT_EQ(List->ColorDepth(), TColorDepth::cd32Bit);
    EXPECT_EQ(List->SourceDPI(), 96);
    EXPECT_FALSE(List->AllowColoration());
    TCounter Changes;
    // Hooked up after the defaults are read, so the counts below start with the first setter.
    List->OnChange = TNotifyEvent(&Changes, &TCounter::Changed);
    List->SetSourceDPI(20);
    EXPECT_EQ(List->SourceDPI(), 48);
    List->SetSourceDPI(1000);
    EXPECT_EQ(List->SourceDPI(), 480);
    List->SetSourceDPI(480);
    // 20 was raised to 48 and 1000 lowered to 480, one event for each. Setting 480 again changed
    // nothing and stayed silent.
    EXPECT_EQ(Changes.Count, 2);
    List->SetScalable(false);
    EXPECT_EQ(List->SourceDPI(), 0);
    List->SetScalable(true);
    // Being scalable again brings back the default 96, not the 480 from before.
    EXPECT_EQ(List->SourceDPI(), 96);
    List->SetAllowColoration(true);
    List->SetAllowColoration(true);
    // The two SetScalable calls and the first SetAllowColoration add three; the repeated one adds
    // none.
    EXPECT_EQ(Changes.Count, 5);
}

TEST(ZOLImageList, SheetsAreSlicedRowByRowLeftToRight)
{
    TListPtr List = NewList();
    TBitmapPtr Source = Sheet(64, 32);
    // 64 x 32 holds 4 x 2 cells of 16 x 16. The answer is the index of the last image, not the
    // count.
    EXPECT_EQ(ImageListAddBitmap(List.get(), Source.get()), 7);
    ASSERT_EQ(List->Count(), 8);
    for (Integer I = 0; I < 8; ++I)
        EXPECT_EQ(PixelOf(List.get(), I, 3, 5),
                  0xFF000000u | uint32_t(I / 4 * 16 + 5) << 8 | uint32_t(I % 4 * 16 + 3))
            << I;
    // One row is added as a strip; the answer is still the last index.
    EXPECT_EQ(ImageListAddBitmap(List.get(), Sheet(48, 16).get()), 10);
    // A row or column count of zero or less, and a bitmap without a size, are answered with -1.
    EXPECT_EQ(ImageListAddSlices(List.get(), Source.get(), 0, 2), -1);
    EXPECT_EQ(ImageListAddSlices(List.get(), Source.get(), 2, -1), -1);
    EXPECT_EQ(ImageListAddBitmap(List.get(), TBitmapPtr(TBitmap::Create()).get()), -1);
    // Cells of another size are stretched to the list's: 2 x 2 cells of 32 x 16 into 16 x 16.
    List->Clear();
    EXPECT_EQ(ImageListAddSlices(List.get(), Source.get(), 2, 2), 3);
    // Image 3 is the lower right cell and starts at (32, 16). Its 32 columns are squeezed into 16,
    // so column 5 shows source column 10, while row 7 stays row 7: the sheet's (42, 23), or
    // 0xFF00172A.
    EXPECT_EQ(PixelOf(List.get(), 3, 5, 7), 0xFF000000u | uint32_t(16 + 7) << 8 | uint32_t(32 + 10));
    // Loading replaces what is there: the count is 8, not 4 + 8. A null bitmap leaves the list
    // empty.
    ImageListLoadFromBitmap(List.get(), Source.get());
    EXPECT_EQ(List->Count(), 8);
    ImageListLoadFromBitmap(List.get(), nullptr);
    EXPECT_EQ(List->Count(), 0);
}

TEST(ZOLImageList, A24BitSheetLosesItsMagentaBackground)
{
    TListPtr List = NewList();
    TBitmapPtr Source(TBitmap::Create());
    Source->SetPixelFormat(TPixelFormat::pf24bit);
    Source->SetSize(32, 16);
    for (Integer Y = 0; Y < 16; ++Y)
        for (Integer X = 0; X < 32; ++X)
            Source->ScanLine(Y)[X] = X % 16 < 8 ? 0xFF00FF : 0x102030;
    EXPECT_EQ(ImageListAddBitmap(List.get(), Source.get()), 1);
    // Image 1 begins at column 16, so its column 2 is the sheet's 18 and 18 % 16 = 2 lies in the
    // magenta half. It comes back fully transparent. Column 12 keeps its colour and gains an alpha
    // of 0xFF, which the 24-bit source does not have.
    EXPECT_EQ(PixelOf(List.get(), 1, 2, 2), 0u);
    EXPECT_EQ(PixelOf(List.get(), 1, 12, 2), 0xFF102030u);
}

TEST(ZOLImageList, SizesScaleWithTheSourceDpi)
{
    TListPtr List = NewList();
    // 16 * 144 / 96 = 24. With a source DPI of 192 the same images are meant for twice the scale,
    // so 96 DPI gives 16 * 96 / 192 = 8.
    EXPECT_EQ(GetImageListSize(List.get(), 144), TSize(24, 24));
    List->SetSourceDPI(192);
    EXPECT_EQ(GetImageListSize(List.get(), 96), TSize(8, 8));
    List->SetScalable(false);
    // A list that does not scale gives its own size at 144 DPI too, and so does a plain
    // TImageList. No list at all gives 0 x 0.
    EXPECT_EQ(GetImageListSize(List.get(), 144), TSize(16, 16));
    const std::unique_ptr<TImageList> Plain(TImageList::Create(nullptr));
    EXPECT_EQ(GetImageListSize(Plain.get(), 144), TSize(16, 16));
    EXPECT_EQ(GetImageListSize(nullptr, 144), TSize(0, 0));
    ImageListSetSize(List.get(), 24);
    // Scaling is still off here, so the new size comes back as it was set.
    EXPECT_EQ(GetImageListSize(List.get(), 96), TSize(24, 24));
}

TEST(ZOLImageList, DrawingGraysDisabledImagesAndRecoloursAllowedOnes)
{
    TListPtr List = NewList();
    List->SetSize(2, 2);
    TBitmapPtr Source = Sheet(2, 2);
    for (Integer Y = 0; Y < 2; ++Y)
        for (Integer X = 0; X < 2; ++X)
            Source->ScanLine(Y)[X] = 0xFF2060C0;
    List->Add(Source.get(), nullptr);
    // Draws image 0 on a fresh 2 x 2 target and returns the last pixel, so one result can't leak
    // into the next.
    const auto Drawn = [&](bool AEnabled) {
        TZOLDib Target(2, 2);
        List->Draw(Target.GetCanvas(), 0, 0, 0, AEnabled);
        return Target.Colors()[3];
    };
    // TZOLPixel32 lists blue, green, red, alpha: 0xFF2060C0 becomes C0, 60, 20, FF.
    EXPECT_EQ(Drawn(true), TZOLPixel32({0xC0, 0x60, 0x20, 0xFF}));
    const TZOLPixel32 Gray = Drawn(false);
    EXPECT_TRUE(Gray.R == Gray.G && Gray.G == Gray.B)
        << int(Gray.R) << " " << int(Gray.G) << " " << int(Gray.B);
    // A schema recolours only when coloration is allowed.
    List->ApplyColorSchema(TZOLColorSchema(20, 255, 100));
    EXPECT_EQ(Drawn(true), TZOLPixel32({0xC0, 0x60, 0x20, 0xFF}));
    // The schema was kept while coloration was off; allowing it is enough to change the drawing,
    // with no second ApplyColorSchema.
    List->SetAllowColoration(true);
    EXPECT_NE(Drawn(true), TZOLPixel32({0xC0, 0x60, 0x20, 0xFF}));
    // DrawImageListItem stretches into the rectangle and ignores bad indexes.
    TZOLDib Target(8, 8);
    List->SetAllowColoration(false);
    // The list holds one image, so index 1 is out of range and the target stays blank. Pixel 63 is
    // the far corner of the 8 x 8 target, which a 2 x 2 image reaches only when stretched.
    DrawImageListItem(Target.GetCanvas(), TRect(0, 0, 8, 8), List.get(), 1, true, false);
    EXPECT_EQ(Target.Colors()[63], TZOLPixel32());
    DrawImageListItem(Target.GetCanvas(), TRect(0, 0, 8, 8), List.get(), 0, true, false);
    EXPECT_EQ(Target.Colors()[63], TZOLPixel32({0xC0, 0x60, 0x20, 0xFF}));
}

TEST(ZOLImageList, ListsOfFewerBitsRenderWithoutTheirMagenta)
{
    TListPtr List = NewList();
    List->SetColorDepth(TColorDepth::cd24Bit);
    List->SetSize(2, 1);
    TBitmapPtr Source = Sheet(2, 1);
    // The source pixel is opaque magenta. The 24-bit list has to turn it into transparency by its
    // colour, as the alpha gives no hint.
    Source->ScanLine(0)[0] = 0xFFFF00FF;
    Source->ScanLine(0)[1] = 0xFF112233;
    List->Add(Source.get(), nullptr);
    const std::unique_ptr<TZOLDib> Image(ImageListToDib(List.get(), 0));
    EXPECT_EQ(Image->Colors()[0], TZOLPixel32());
    EXPECT_EQ(Image->Colors()[1], TZOLPixel32({0x33, 0x22, 0x11, 0xFF}));
}

// ---- Streaming ----

TBytes WrittenComponent(TComponent* AComponent)
{
    TBytesStream Stream;
    Stream.WriteComponent(AComponent);
    TBytes Bytes = Stream.Bytes();
    // The buffer of a bytes stream can be larger than what was written; the surplus must not be
    // searched or read back.
    Bytes.resize(size_t(Stream.GetSize()));
    return Bytes;
}

// Returns the offset of the first occurrence, or npos. The data is binary, so the search goes by
// length and does not stop at zero bytes.
size_t Find(const TBytes& AData, std::string_view AText)
{
    const auto It = std::search(AData.begin(), AData.end(), AText.begin(), AText.end());
    return It == AData.end() ? std::string::npos : size_t(It - AData.begin());
}

TEST(ZOLImageList, StreamsRoundTripCompressedAndPlainDataStillLoads)
{
    TListPtr List = NewList();
    List->SetSourceDPI(144);
    List->SetAllowColoration(true);
    TBitmapPtr Source = Sheet(64, 32);
    ImageListAddBitmap(List.get(), Source.get());
    const TBytes Bytes = WrittenComponent(List.get());
    // A component stream holds the compressed form. The inner signature IL32 is packed with the
    // rest and must not be visible.
    ASSERT_NE(Find(Bytes, "LICZ"), std::string::npos);
    EXPECT_EQ(Find(Bytes, "IL32"), std::string::npos);
    TBytesStream Stream(Bytes);
    // The stream names the class to create, so the cast relies on a TZOLImageList having been
    // written. The new component has no owner and belongs to the pointer.
    TListPtr Read(static_cast<TZOLImageList*>(Stream.ReadComponent(nullptr)));
    EXPECT_EQ(Read->SourceDPI(), 144);
    EXPECT_TRUE(Read->AllowColoration());
    EXPECT_EQ(Read->ColorDepth(), TColorDepth::cd32Bit);
    ASSERT_EQ(Read->Count(), 8);
    for (Integer I = 0; I < 8; ++I)
        EXPECT_EQ(PixelOf(Read.get(), I, 15, 9), PixelOf(List.get(), I, 15, 9));

    // Outside a component stream the data is the plain form, and ReadData takes it.
    const std::unique_ptr<TOpenList> Writer(TOpenList::Create(nullptr)), Open(TOpenList::Create(nullptr));
    ImageListAddBitmap(Writer.get(), Source.get());
    TMemoryStream Plain;
    Writer->WriteData(&Plain);
    ASSERT_EQ(std::string(static_cast<const char*>(Plain.Memory()), 4), "IL32");
    // Writing left the position at the end; reading has to start at the signature.
    Plain.SetPosition(0);
    Open->ReadData(&Plain);
    EXPECT_EQ(Open->Count(), 8);
    EXPECT_EQ(PixelOf(Open.get(), 7, 1, 2), PixelOf(List.get(), 7, 1, 2));
}

TEST(ZOLImageList, DamagedAndForeignDataIsRefused)
{
    // A valid compressed form of one 1 x 1 image, cut from a component stream.
    TListPtr List = NewList();
    List->SetSize(1, 1);
    List->Add(Sheet(1, 1).get(), nullptr);
    const TBytes Bytes = WrittenComponent(List.get());
    const size_t At = Find(Bytes, "LICZ");
    ASSERT_NE(At, std::string::npos);
    // The data begins with 12 bytes: the signature, the unpacked size and the packed size, 4 bytes
    // each and lowest byte first. Two bytes of the packed size are enough for a single 1 x 1
    // image.
    const uint32_t Packed = Bytes[At + 8] | Bytes[At + 9] << 8;
    // Takes the head and exactly the packed bytes, without the rest of the component stream. The
    // damaged copies below start from this.
    const TBytes Good(Bytes.begin() + At, Bytes.begin() + At + 12 + Packed);
    // Reads into a new list every time, so a failed read can't affect the next one. The bytes are
    // taken by value because the stream takes them over.
    const auto Read = [](TBytes AData) {
        TBytesStream Data(std::move(AData));
        const std::unique_ptr<TOpenList> R(TOpenList::Create(nullptr));
        R->ReadData(&Data);
        return R->Count();
    };
    EXPECT_EQ(Read(Good), 1);
    // A foreign signature gets an error class and message of its own, apart from the read error
    // for damaged data.
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] {
                  Read({'L', 'I', 'a', 'L', 0, 0, 0, 0});
              }),
              u"LCL-ImageLists are not supported.");
    // One byte less than the head promises.
    TBytes Cut = Good;
    Cut.pop_back();
    TBytes Corrupt = Good;
    // Bytes 12 and 13 are the zlib header, so this flips the first byte of the deflate data behind
    // it.
    Corrupt[14] ^= 0xFF;
    TBytes Huge = Good;
    // Byte 7 is the highest byte of the unpacked size, which now claims at least 0x40000000 bytes,
    // or 1 GiB.
    Huge[7] = 0x40;
    // The last two are too short for the head: one ends inside the signature, the other inside the
    // packed size.
    for (const TBytes& Damaged :
         {Cut, Corrupt, Huge, TBytes{'L', 'I'}, TBytes(Good.begin(), Good.begin() + 10)})
        EXPECT_THROW(Read(Damaged), EReadError);
}

TEST(ZOLImageList, AnOutsideZlibReadsTheWrapper)
{
    // The check needs a Python with zlib; where there is none, the test is skipped and does not
    // fail.
    if (std::system("python3 -c 'import zlib' 2>/dev/null") != 0) GTEST_SKIP() << "python3 is missing";
    TListPtr List = NewList();
    ImageListAddBitmap(List.get(), Sheet(64, 32).get());
    const TBytes Bytes = WrittenComponent(List.get());
    const size_t At = Find(Bytes, "LICZ");
    ASSERT_NE(At, std::string::npos);
    std::string File = testing::TempDir() + "licz-XXXXXX";
    // mkstemp writes the final name over the X's, so File holds the real path from here on and
    // needs a writable buffer.
    const int Fd = mkstemp(File.data());
    ASSERT_GE(Fd, 0);
    // Everything after the signature's position is written, including the tail of the component
    // stream. The script cuts the packed part out by the size in the head.
    ASSERT_EQ(write(Fd, Bytes.data() + At, Bytes.size() - At), ssize_t(Bytes.size() - At));
    close(Fd);
    // Signature, sizes, the level bits of the zlib header (3: maximum) and the inner data's head.
    const std::string Command =
        "python3 -c \"import struct,sys,zlib; d=open(sys.argv[1],'rb').read(); "
        "s,u,c=struct.unpack('<4sII',d[:12]); p=zlib.decompress(d[12:12+c]); "
        "print(s.decode(),len(p)==u,d[13]>>6,p[:4].decode(),struct.unpack('<III',p[4:16]))\" " +
        File;
    std::string Output;
    if (FILE* Pipe = popen(Command.c_str(), "r")) {
        char Buffer[256];
        while (fgets(Buffer, sizeof(Buffer), Pipe))
            Output += Buffer;
        pclose(Pipe);
    }
    std::remove(File.c_str());
    // The unpacked length matches the head, the level bits are 3, and the inner data starts with 8
    // images of 16 x 16, as a 64 x 32 sheet gives.
    EXPECT_EQ(Output, "LICZ True 3 IL32 (8, 16, 16)\n");
}

// ---- Variants ----

class TListUserGlyph : public TPersistent
{
    RTL_CLASS(TListUserGlyph, TPersistent)
public:
    TListUserGlyph() = default;
    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* AValue) { FImages = AValue; }

private:
    // Refers to a list without owning it; the test's form owns the lists.
    TCustomImageList* FImages = nullptr;
};

// A component with an image list of its own and one in a nested object.
class TListUser : public TComponent
{
    RTL_CLASS(TListUser, TComponent)
public:
    explicit TListUser(TComponent* AOwner) : TComponent(AOwner) {}
    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* AValue) { FImages = AValue; }
    // There is no setter, so the glyph itself can't be swapped, and a list inside it is reached by
    // going into the object.
    [[nodiscard]] TListUserGlyph* Glyph() const { return FGlyph.get(); }

private:
    TCustomImageList* FImages = nullptr;
    std::unique_ptr<TListUserGlyph> FGlyph{TListUserGlyph::Create()};
};

} // namespace

// Stands outside the unnamed namespace, which is closed above and opened again below for it.
// Publishing makes Images reachable by name, as the replacer needs.
RTL_PUBLISH(TListUserGlyph)
{
    P.Property(u"Images", &TListUserGlyph::Images, &TListUserGlyph::SetImages);
}
RTL_PUBLISH(TListUser)
{
    P.Property(u"Glyph", &TListUser::Glyph);
    P.Property(u"Images", &TListUser::Images, &TListUser::SetImages);
}

namespace {

class ImageListVariants : public testing::Test
{
protected:
    // The dark mode is application-wide and would otherwise carry over into the next test.
    void TearDown() override { TZOLApplication::SetDarkMode(TZOLBoolean::Default); }

    // Lists owned by the form, named as given.
    TCustomImageList* Add(const UnicodeString& AName) { return NewList(Form.get(), AName).release(); }

    // Frees the lists that Add gave up to it.
    std::unique_ptr<TComponent> Form{TComponent::Create(nullptr)};
};

TEST_F(ImageListVariants, ScalesAndDarkNamesAreTriedInOrder)
{
    TCustomImageList* Main = Add(u"ilMain");
    TCustomImageList* Main150 = Add(u"ilMain150");
    TCustomImageList* Dark150 = Add(u"ilMainDark150");
    // 144 DPI is 150 %, so the dark name ends in Dark150. Without dark mode the same scale gives
    // ilMain150.
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Main, 144, true), Dark150);
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Main, 144, false), Main150);
    // 120 DPI is 125 %, for which there is no list, dark or plain. The larger 150 is not taken;
    // the search goes down and ends at ilMain.
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Main, 120, true), Main);
    // The search may start from a variant: Dark150 is cut off the name, and the rest is the base
    // for 96 DPI.
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Dark150, 96, false), Main);
    // 288 DPI is 300 %; the nearest scale below that has a list is 150.
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Main150, 288, false), Main150);

    // Dark and plain names at one scale come before the next scale down; only image lists count.
    TCustomImageList* Glyphs = Add(u"ilGlyphs");
    TCustomImageList* Glyphs125 = Add(u"ilGlyphs125");
    TCustomImageList* GlyphsDark100 = Add(u"ilGlyphsDark100");
    // Has a fitting name but is no image list, so the search at 125 % has to pass over it and take
    // ilGlyphs125.
    TComponent::Create(Form.get())->SetName(u"ilGlyphsDark125");
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Glyphs, 144, true), Glyphs125);
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Glyphs, 96, true), GlyphsDark100);
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Glyphs, 96, false), Glyphs);
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Glyphs, 120, false), Glyphs125);
    // At 96 DPI a dark list may carry no scale.
    TCustomImageList* Tools = Add(u"ilTools");
    TCustomImageList* ToolsDark = Add(u"ilToolsDark");
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Tools, 96, true), ToolsDark);
    // Nothing is named for 125 %, so the search goes on to 100 %, where the dark list without a
    // scale comes before the plain one.
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Tools, 120, true), ToolsDark);
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(ToolsDark, 96, false), Tools);
    // No base name or no owner: the list itself.
    const TListPtr Free = NewList(nullptr, u"ilMain");
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Free.get(), 144, false), Free.get());
    // This name consists of the suffixes alone; nothing is left as a base once they are cut off.
    TCustomImageList* Unnamed = Add(u"Dark150");
    EXPECT_EQ(TZOLImageListReplacer::FindReplacement(Unnamed, 144, false), Unnamed);
}

TEST_F(ImageListVariants, ExecuteSetsPropertiesOfComponentsAndTheirNestedObjects)
{
    TCustomImageList* Main = Add(u"ilMain");
    Add(u"ilMain150");
    TCustomImageList* Dark150 = Add(u"ilMainDark150");
    auto* User = TListUser::Create(Form.get());
    User->SetImages(Main);
    TListUserGlyph* Glyph = User->Glyph();
    Glyph->SetImages(Main);
    // Execute takes just the DPI and the form, so dark mode has to be set at the application
    // first.
    TZOLApplication::SetDarkMode(TZOLBoolean::True);
    ASSERT_TRUE(TZOLApplication::IsDarkMode());
    TZOLImageListReplacer::Execute(144, Form.get());
    EXPECT_EQ(User->Images(), Dark150);
    EXPECT_EQ(Glyph->Images(), Dark150);
    TZOLApplication::SetDarkMode(TZOLBoolean::False);
    TZOLImageListReplacer::Execute(96, Form.get());
    // The property held the dark variant by now, so the way back to the plain list starts from
    // that variant's name.
    EXPECT_EQ(User->Images(), Main);
}

TEST(ZOLImageList, LinkedSettersMoveTheChangeLink)
{
    TListPtr First = NewList(), Second = NewList();
    TChangeLink Link;
    TCounter Changes;
    Link.OnChange = TNotifyEvent(&Changes, &TCounter::Changed);
    const std::unique_ptr<TComponent> Receiver(TComponent::Create(nullptr));
    TCustomImageList* Field = nullptr;
    // Field is passed by reference: the call stores the list in it, moves the link and reports one
    // change. The same list again is no change.
    ImageListSetLinked(First.get(), Field, &Link, Receiver.get());
    EXPECT_EQ(Field, First.get());
    EXPECT_EQ(Changes.Count, 1);
    ImageListSetLinked(First.get(), Field, &Link, Receiver.get());
    EXPECT_EQ(Changes.Count, 1);
    ImageListSetLinked(Second.get(), Field, &Link, Receiver.get());
    EXPECT_EQ(Changes.Count, 2);
    // The link has moved to Second, so First's changes are no longer heard.
    First->Change();
    EXPECT_EQ(Changes.Count, 2);
    Second->Change();
    EXPECT_EQ(Changes.Count, 3);
    ImageListSetLinked(nullptr, Field, &Link, Receiver.get());
    // Setting no list takes the link off without tying it to another.
    EXPECT_EQ(Link.Sender(), nullptr);
}

} // namespace
