/*
 * Exercises a 32-bit premultiplied BGRA bitmap, its canvas, a class-library bitmap with the same
 * recolouring routines, and the alpha masks applied to such pixels. Tests build small bitmaps,
 * write known bytes straight into pixel memory, run one operation and compare exact results, so
 * the rounding and the channel order are part of what is pinned down. No state passes from one
 * test to another; the helpers at the top only create, fill and inspect bitmaps. The file-saving
 * test hands its output to Python, and to ImageMagick when that is installed, so the format is
 * judged by independent readers.
 */
#include "ZOL.Graphics.h"

#include "Graphics.Bitmap.h"
#include "Graphics.Brushes.h"
#include "Graphics.DC.h"
#include "Graphics.Drawing.h"
#include "Graphics.Icon.h"
#include "RTL.Streams.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>

static std::ostream& operator<<(std::ostream& S, const TZOLPixel32& P)
{
    // The casts make the channels print as numbers; a byte-sized character type would be streamed
    // as a raw character.
    return S << "BGRA(" << int(P.B) << ", " << int(P.G) << ", " << int(P.R) << ", " << int(P.A) << ')';
}

namespace {

using TDibPtr = std::unique_ptr<TZOLDib>;

TDibPtr NewDib(Integer AWidth, Integer AHeight)
{
    return TDibPtr(TZOLDib::Create(AWidth, AHeight));
}

// Rows are stored top first without padding, so (2, 1) in a bitmap 3 wide is index 5. Nothing is
// range checked, and the reference must not be kept across a Resize, which replaces the pixel
// memory.
TZOLPixel32& PixelAt(TZOLBaseDib& ADib, Integer X, Integer Y)
{
    return ADib.Colors()[Y * ADib.Width() + X];
}

// Every pixel := AValue with its index added to the blue byte.
void Fill(TZOLBaseDib& ADib, TZOLPixel32 AValue)
{
    for (Integer I = 0; I < ADib.ColorCount(); ++I) {
        ADib.Colors()[I] = AValue;
        // The sum wraps at 256. The differing blue values reveal pixels that were moved or mixed
        // up, while green, red and alpha stay constant for simple checks.
        ADib.Colors()[I].B = Byte(AValue.B + I);
    }
}

// A bitmap with a colour count of 0 passes, as the loop never runs.
bool AllZero(const TZOLBaseDib& ADib)
{
    for (Integer I = 0; I < ADib.ColorCount(); ++I)
        if (ADib.Colors()[I] != TZOLPixel32()) return false;
    return true;
}

TEST(Dib, ResizeReallocatesOnlyWhenTheSizeChanges)
{
    TDibPtr Dib = NewDib(10, 10);
    EXPECT_EQ(Dib->ColorCount(), 100);
    EXPECT_TRUE(Dib->NeedRefresh);
    EXPECT_TRUE(AllZero(*Dib));
    // The flag is cleared by hand so that the checks below show whether Resize itself sets it.
    Dib->NeedRefresh = false;
    Fill(*Dib, {1, 2, 3, 255});
    // Asking for the current size returns false and must keep both the pixels and the cleared
    // flag.
    EXPECT_FALSE(Dib->Resize(10, 10));
    EXPECT_EQ(PixelAt(*Dib, 9, 9).G, 2);
    EXPECT_FALSE(Dib->NeedRefresh);

    // Only the extent of the rectangle matters: 9 - 5 by 8 - 5 gives 4 x 3, and its position is
    // dropped.
    EXPECT_TRUE(Dib->Resize(TRect(5, 5, 9, 8)));
    EXPECT_EQ(Dib->Size(), TSize(4, 3));
    EXPECT_TRUE(Dib->NeedRefresh);
    EXPECT_TRUE(AllZero(*Dib));

    // One zero dimension empties the bitmap completely: the size becomes 0 x 0, not 0 x 5, and
    // both the pixels and the device context are gone.
    EXPECT_TRUE(Dib->Resize(0, 5));
    EXPECT_TRUE(Dib->Empty());
    EXPECT_EQ(Dib->Size(), TSize());
    EXPECT_EQ(Dib->Colors(), nullptr);
    EXPECT_EQ(Dib->Handle(), nullptr);
    // Pixel routines on an empty bitmap do nothing.
    Dib->MakeOpaque();
    Dib->Premultiply();
    Dib->Reset();
}

TEST(Dib, CheckNeedRefreshClearsOnlyWhileTheFlagIsSet)
{
    TDibPtr Dib = NewDib(4, 4);
    Fill(*Dib, {9, 9, 9, 255});
    Dib->NeedRefresh = false;
    // With the flag down and the size unchanged, the call reports false and leaves the drawing
    // alone.
    EXPECT_FALSE(Dib->CheckNeedRefresh({0, 0, 4, 4}));
    EXPECT_EQ(PixelAt(*Dib, 0, 0).G, 9);
    Dib->NeedRefresh = true;
    // The rectangle is again 4 x 4, so true comes from the flag alone. The pixels are cleared but
    // the flag stays up; lowering it after redrawing is left to the caller.
    EXPECT_TRUE(Dib->CheckNeedRefresh({10, 10, 14, 14}));
    EXPECT_TRUE(AllZero(*Dib));
    EXPECT_TRUE(Dib->NeedRefresh);
    EXPECT_TRUE(Dib->CheckNeedRefresh({0, 0, 5, 4}));
}

TEST(Dib, TooLargeASizeRaisesAndLeavesTheBitmapEmpty)
{
    TDibPtr Dib = NewDib(2, 2);
    try {
        // This needs 40000 * 40000 * 4 = 6.4 billion bytes, more than a 32-bit size can hold.
        Dib->Resize(40000, 40000);
        FAIL() << "no exception";
    } catch (const ENotEnoughGraphicResources& E) {
        const std::string Message = E.what();
        // The two numbers after the size are matched only as digits, since the error codes may
        // differ between systems.
        EXPECT_TRUE(std::regex_match(
            Message, std::regex("Failed to create DIB \\(40000x40000\\), [0-9]+, gdi: [0-9]+\\.\r\n"
                                "Maybe not enough memory or swap capacity\\.")))
            << Message;
    }
    EXPECT_TRUE(Dib->Empty());
    EXPECT_EQ(Dib->Handle(), nullptr);
    // Here the byte count is exactly 2^32, which would wrap to 0 in 32-bit arithmetic. The
    // constructor must raise the same exception as Resize.
    EXPECT_THROW(TDibPtr(TZOLDib::Create(1, 1 << 30)), ENotEnoughGraphicResources);
    // After a failed Resize the object is empty but still usable, so a reasonable size succeeds.
    EXPECT_TRUE(Dib->Resize(3, 3));
    EXPECT_EQ(Dib->ColorCount(), 9);
}

TEST(Dib, EqualsComparesSizeAndBytes)
{
    TDibPtr A = NewDib(3, 2), B = NewDib(3, 2), C = NewDib(2, 3);
    Fill(*A, {1, 2, 3, 4});
    Fill(*B, {1, 2, 3, 4});
    EXPECT_TRUE(A->Equals(B.get()));
    EXPECT_TRUE(A->Equals(A.get()));
    // A single differing byte in the last pixel is enough to break equality.
    PixelAt(*B, 2, 1).A = 5;
    EXPECT_FALSE(A->Equals(B.get()));
    EXPECT_FALSE(A->Equals(C.get()));
    // Equals accepts any TObject, so an object of an unrelated class must give false rather than
    // be read as a bitmap.
    TObject* Other = TObject::Create();
    EXPECT_FALSE(A->Equals(Other));
    delete Other;
    EXPECT_TRUE(TDibPtr(TZOLDib::Create())->Equals(TDibPtr(TZOLDib::Create()).get()));
}

TEST(Dib, AssignCopiesOrEmpties)
{
    TDibPtr Source = NewDib(3, 2), Dib = NewDib(1, 1);
    Fill(*Source, {1, 2, 3, 4});
    Dib->Assign(Source.get());
    EXPECT_TRUE(Dib->Equals(Source.get()));
    // Assigning a bitmap to itself must not release the pixels before they are copied; all 3 * 2 =
    // 6 remain.
    Dib->Assign(Dib.get());
    EXPECT_EQ(Dib->ColorCount(), 6);
    // Assign is overloaded on pointer types, so the cast selects the bitmap version for a null
    // source.
    Dib->Assign(static_cast<const TZOLBaseDib*>(nullptr));
    EXPECT_TRUE(Dib->Empty());
    Dib->Assign(Source.get());
    Dib->Assign(TDibPtr(TZOLDib::Create()).get());
    EXPECT_TRUE(Dib->Empty());
}

TEST(Dib, ResetClearsAllOrTheRectInside)
{
    TDibPtr Dib = NewDib(4, 3);
    Fill(*Dib, {0, 9, 9, 255});
    // The rectangle is cut to the bitmap, leaving columns 0..1 of rows 1..2. Pixel (0, 0) lies
    // above it and (2, 2) just past its exclusive right edge, so both keep their fill.
    Dib->Reset({-5, 1, 2, 10});
    EXPECT_EQ(PixelAt(*Dib, 0, 0).G, 9);
    EXPECT_EQ(PixelAt(*Dib, 1, 2), TZOLPixel32());
    EXPECT_EQ(PixelAt(*Dib, 2, 2).G, 9);
    // The base class's own clearing: the same rect by rows.
    Dib->TZOLBaseDib::Reset(TRect(2, 0, 3, 1));
    EXPECT_EQ(PixelAt(*Dib, 2, 0), TZOLPixel32());
    EXPECT_EQ(PixelAt(*Dib, 3, 0).G, 9);
    // A moved window origin does not move the whole-bitmap clear.
    SetWindowOrgEx(Dib->Handle(), 2, 2, nullptr);
    Dib->Reset();
    EXPECT_TRUE(AllZero(*Dib));
}

TEST(Dib, IsADibSectionSelectedIntoItsOwnDeviceContext)
{
    TDibPtr Dib = NewDib(4, 4);
    ASSERT_NE(Dib->Handle(), nullptr);
    EXPECT_EQ(GetCurrentObject(Dib->Handle(), OBJ_BITMAP), Dib->Bitmap());
    DIBSECTION Section;
    // GetObject returns the number of bytes it filled in. The full DIBSECTION size comes back only
    // for a DIB section; a plain bitmap yields the smaller BITMAP part.
    ASSERT_EQ(GetObject(Dib->Bitmap(), sizeof(Section), &Section), Integer(sizeof(Section)));
    EXPECT_EQ(Section.dsBm.bmBits, Dib->Colors());
    // A negative height means the top row comes first in memory, which the index arithmetic in
    // PixelAt relies on.
    EXPECT_EQ(Section.dsBmih.biHeight, -4);
    const HBRUSH Brush = CreateSolidBrush(RGB(10, 20, 30));
    const RECT R{1, 1, 3, 2};
    FillRect(Dib->Handle(), &R, Brush);
    DeleteObject(Brush);
    // GDI fills write the colour with alpha 0, and RGB(10, 20, 30) lies in memory as 30, 20, 10.
    // The right edge 3 is exclusive, so (3, 1) stays zero.
    EXPECT_EQ(PixelAt(*Dib, 1, 1), TZOLPixel32({30, 20, 10, 0}));
    EXPECT_EQ(PixelAt(*Dib, 3, 1), TZOLPixel32());
}

TEST(Dib, DrawCopyAndBlend)
{
    TDibPtr Source = NewDib(2, 2), Target = NewDib(4, 4);
    for (Integer I = 0; I < 4; ++I)
        Source->Colors()[I] = {0, 0, 200, 255};
    // One premultiplied half-transparent red pixel among opaque ones makes blending and copying
    // give different results.
    PixelAt(*Source, 1, 1) = {0, 0, 100, 128};
    for (Integer I = 0; I < 16; ++I)
        Target->Colors()[I] = {100, 0, 0, 255};

    Source->DrawBlend(Target->GetCanvas(), {1, 1}, 255);
    EXPECT_EQ(PixelAt(*Target, 1, 1), TZOLPixel32({0, 0, 200, 255}));
    // Source pixel (1, 1) lands here. The backdrop keeps 127/255 of its blue, 100 -> 50, and the
    // premultiplied red 100 is added unscaled; alpha is 128 + 127 = 255.
    EXPECT_EQ(PixelAt(*Target, 2, 2), TZOLPixel32({50, 0, 100, 255}));
    EXPECT_EQ(PixelAt(*Target, 0, 0), TZOLPixel32({100, 0, 0, 255}));

    // The constant alpha 128 also scales the source: red 200 becomes 100 and alpha 255 becomes
    // 128, so the blue backdrop of 100 drops to 50. Each source pixel covers a 2 x 2 block.
    Source->DrawBlend(Target->GetCanvas(), TRect(0, 0, 4, 4), Source->GetClientRect(), 128, false);
    EXPECT_EQ(PixelAt(*Target, 0, 0), TZOLPixel32({50, 0, 100, 255}));

    // A copy replaces the destination, alpha included, so the half-transparent source pixel
    // arrives at (3, 1) unchanged.
    Source->DrawCopy(Target->GetCanvas(), {2, 0});
    EXPECT_EQ(PixelAt(*Target, 3, 1), TZOLPixel32({0, 0, 100, 128}));
    Source->DrawCopy(Target->GetCanvas(), TRect(0, 0, 4, 4), false);
    EXPECT_EQ(PixelAt(*Target, 3, 3), TZOLPixel32({0, 0, 100, 128}));
    EXPECT_EQ(PixelAt(*Target, 1, 1), TZOLPixel32({0, 0, 200, 255}));
    // The smooth copy restores the destination's stretch mode.
    SetStretchBltMode(Target->GetCanvas()->GetHandle(), COLORONCOPY);
    Source->DrawCopy(Target->GetCanvas(), TRect(0, 0, 4, 4), true);
    // The mode was set through the canvas and is read through the bitmap's handle; both name the
    // same device context.
    EXPECT_EQ(GetStretchBltMode(Target->Handle()), COLORONCOPY);
}

TEST(Dib, SmoothBlendInterpolatesTheStretch)
{
    // A 2 x 1 source, red then blue, stretched to 8 x 1: the middle mixes both.
    TDibPtr Source = NewDib(2, 1), Sharp = NewDib(8, 1), Smooth = NewDib(8, 1);
    Source->Colors()[0] = {0, 0, 255, 255};
    Source->Colors()[1] = {255, 0, 0, 255};
    // Without smoothing each source pixel covers four destination pixels, so the colour switches
    // sharply between pixels 3 and 4.
    Source->DrawBlend(Sharp->GetCanvas(), Sharp->GetClientRect(), 255, false);
    Source->DrawBlend(Smooth->GetCanvas(), Smooth->GetClientRect(), 255, true);
    EXPECT_EQ(PixelAt(*Sharp, 3, 0), TZOLPixel32({0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(*Sharp, 4, 0), TZOLPixel32({255, 0, 0, 255}));
    // The centre of pixel 3 maps to 3.5 / 8 * 2 = 0.875 in the source, between the pixel centres
    // 0.5 and 1.5 but nearer to red. Only the order of the channels is checked, not the exact
    // weights.
    const TZOLPixel32 Middle = PixelAt(*Smooth, 3, 0);
    EXPECT_GT(Middle.B, 0);
    EXPECT_GT(Middle.R, Middle.B);
    EXPECT_EQ(Middle.A, 255);
    // The first pixel lies before the first source centre, so it must stay pure red and must not
    // fade into transparency at the border.
    EXPECT_EQ(PixelAt(*Smooth, 0, 0), TZOLPixel32({0, 0, 255, 255}));
}

TEST(Dib, CopyRectStretchesFromAnotherDib)
{
    TDibPtr Source = NewDib(2, 2), Dib = NewDib(4, 4);
    Fill(*Source, {10, 20, 30, 40});
    // The source rectangle is the single pixel (1, 1), index 3, whose blue is 10 + 3 = 13. It
    // fills the whole destination with its alpha copied as it is.
    Dib->CopyRect({0, 0, 4, 4}, Source.get(), {1, 1, 2, 2});
    EXPECT_EQ(PixelAt(*Dib, 0, 0), TZOLPixel32({13, 20, 30, 40}));
    EXPECT_EQ(PixelAt(*Dib, 3, 3), TZOLPixel32({13, 20, 30, 40}));
}

TEST(Dib, MakeTransparentKeysMagentaAndMakesTheRestOpaque)
{
    TDibPtr Dib = NewDib(3, 1);
    // Two magenta pixels with alpha 255 and 0 show that the key compares colour only. Both become
    // all zero, while the third keeps its colour bytes and gets alpha 255.
    Dib->Colors()[0] = {255, 0, 255, 255};
    Dib->Colors()[1] = {255, 0, 255, 0};
    Dib->Colors()[2] = {1, 2, 3, 4};
    Dib->MakeTransparent(clFuchsia);
    EXPECT_EQ(Dib->Colors()[0], TZOLPixel32());
    EXPECT_EQ(Dib->Colors()[1], TZOLPixel32());
    EXPECT_EQ(Dib->Colors()[2], TZOLPixel32({1, 2, 3, 255}));
}

TEST(Dib, StraightColourRoutinesKeepPixelsPremultiplied)
{
    TDibPtr Dib = NewDib(3, 1);
    Dib->Colors()[0] = {0, 0, 100, 128};
    Dib->Colors()[1] = {0, 0, 0, 0};
    Dib->Colors()[2] = {128, 128, 128, 128};
    Dib->ApplyColorSchema(TZOLColorSchema(170, 255, 100));
    // The premultiplied red 100 comes out as blue 100 under the same alpha 128, so no channel
    // exceeds alpha. The zero pixel stays zero, and the grey one has no hue to change.
    EXPECT_EQ(Dib->Colors()[0], TZOLPixel32({100, 0, 0, 128}));
    EXPECT_EQ(Dib->Colors()[1], TZOLPixel32());
    EXPECT_EQ(Dib->Colors()[2], TZOLPixel32({128, 128, 128, 128}));

    Dib->ChangeColor(clLime);
    // Pure green is scaled by the kept alpha, 255 * 128 / 255 = 128; a fully transparent pixel
    // receives no colour at all.
    EXPECT_EQ(Dib->Colors()[0], TZOLPixel32({0, 128, 0, 128}));
    EXPECT_EQ(Dib->Colors()[1], TZOLPixel32());

    Dib->Colors()[0] = {255, 255, 255, 255};
    Dib->MakeDisabled(false);
    EXPECT_EQ(Dib->Colors()[0], TZOLPixel32({128, 128, 128, 128}));

    // The rectangle runs past the 3 x 1 bitmap and is cut to pixels 1 and 2, so pixel 0 keeps
    // alpha 128 until the call without a rectangle.
    Dib->MakeOpaque(TRect(1, 0, 9, 9));
    EXPECT_EQ(Dib->Colors()[0].A, 128);
    EXPECT_EQ(Dib->Colors()[1].A, 255);
    EXPECT_EQ(Dib->Colors()[2].A, 255);
    Dib->MakeOpaque();
    EXPECT_EQ(Dib->Colors()[0].A, 255);

    Dib->Colors()[0] = {100, 50, 25, 128};
    Dib->Unpremultiply();
    // Each channel is multiplied by 255 / 128 and rounded: 100 -> 199, 50 -> 100, 25 -> 50.
    // Premultiplying these rounds back to the starting values.
    EXPECT_EQ(Dib->Colors()[0], TZOLPixel32({199, 100, 50, 128}));
    Dib->Premultiply();
    EXPECT_EQ(Dib->Colors()[0], TZOLPixel32({100, 50, 25, 128}));
}

// The file's fields as an outside reader sees them: Python's struct, or ImageMagick when it is there.
std::string ReadWithPython(const std::string& AFileName)
{
    // The script unpacks the 14-byte file header and the 40-byte info header as little-endian and
    // unpadded, then prints chosen fields, the real file length and the first pixel in hex.
    const std::string Command =
        "python3 -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); "
        "f=struct.unpack('<2sIHHI',d[:14]); h=struct.unpack('<IiiHHIIiiII',d[14:54]); "
        "print(f[0].decode(),f[1],f[4],h[0],h[1],h[2],h[3],h[4],h[5],h[6],len(d),d[54:58].hex())\" " +
        AFileName;
    std::string Output;
    // If the command cannot be started the result stays empty, so the caller's comparison fails
    // instead of passing unnoticed.
    if (FILE* Pipe = popen(Command.c_str(), "r")) {
        char Buffer[256];
        while (fgets(Buffer, sizeof(Buffer), Pipe))
            Output += Buffer;
        pclose(Pipe);
    }
    return Output;
}

TEST(Dib, SavesA32BitTopDownBmpThatOutsideReadersOpen)
{
    TDibPtr Dib = NewDib(2, 3);
    Dib->Colors()[0] = {0x11, 0x22, 0x33, 0x44};
    TMemoryStream* Stream = TMemoryStream::Create();
    Dib->SaveToStream(Stream);
    // 14 + 40 bytes of headers plus 2 * 3 * 4 bytes of pixels make 78.
    ASSERT_EQ(Stream->GetSize(), 78);
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::string FileName = testing::TempDir() + "zol_dib_2x3-" + std::to_string(getpid()) + ".bmp";
    {
        // The inner scope closes the stream, which flushes the data to disk before another process
        // reads it.
        std::ofstream File(FileName, std::ios::binary);
        File.write(static_cast<const char*>(Stream->Memory()), std::streamsize(Stream->GetSize()));
    }
    delete Stream;
    // In order: signature, file size 78, pixel offset 54, header size 40, width 2, height -3 for
    // top-down rows, 1 plane, 32 bits, no compression, 24 pixel bytes, real length 78, and the
    // first pixel as B, G, R, A.
    EXPECT_EQ(ReadWithPython(FileName), "BM 78 54 40 2 -3 1 32 0 24 78 11223344\n");

    // This check is skipped where identify is not installed. It reports width, height and bits per
    // channel, with the height positive although it is stored as -3.
    if (std::system("command -v identify >/dev/null 2>&1") == 0) {
        std::string Identified;
        if (FILE* Pipe = popen(("identify -format '%w %h %z' " + FileName).c_str(), "r")) {
            char Buffer[128];
            while (fgets(Buffer, sizeof(Buffer), Pipe))
                Identified += Buffer;
            pclose(Pipe);
        }
        EXPECT_EQ(Identified, "2 3 8");
    }
    std::remove(FileName.c_str());

    TMemoryStream* Empty = TMemoryStream::Create();
    TDibPtr(TZOLDib::Create())->SaveToStream(Empty);
    // An empty bitmap still writes both headers, 14 + 40 bytes, with no pixels behind them.
    EXPECT_EQ(Empty->GetSize(), 54);
    delete Empty;
}

TEST(DibHelpers, InfoHeaderAndDibSection)
{
    const BITMAPINFOHEADER Header = zoInitBitmapInfoHeader(5, 7);
    EXPECT_EQ(Header.biSize, 40u);
    EXPECT_EQ(Header.biWidth, 5);
    EXPECT_EQ(Header.biHeight, -7);
    EXPECT_EQ(Header.biPlanes, 1);
    EXPECT_EQ(Header.biBitCount, 32);
    EXPECT_EQ(Header.biCompression, BI_RGB);
    // 5 * 7 * 4 bytes; 32-bit rows need no padding.
    EXPECT_EQ(Header.biSizeImage, 140u);
    EXPECT_EQ(Header.biClrUsed, 0u);

    TZOLPixel32* Bits = nullptr;
    HBITMAP Handle = nullptr;
    zoCreateDibSection(5, 7, Bits, Handle);
    EXPECT_NE(Bits, nullptr);
    // The caller owns the returned handle. Deleting it also frees the memory that Bits points to.
    EXPECT_TRUE(DeleteObject(Handle));
    // Handle still holds the deleted value here, so the null check after the failed call proves
    // that the function resets it.
    EXPECT_THROW(zoCreateDibSection(0, 7, Bits, Handle), ENotEnoughGraphicResources);
    EXPECT_EQ(Handle, nullptr);
}

TEST(Dib, CanvasDrawsIntoThePixelsWithinItsClipRect)
{
    TDibPtr Dib = NewDib(4, 4);
    TZOLDibCanvas* Canvas = Dib->GetCanvas();
    EXPECT_EQ(Canvas->Dib(), Dib.get());
    EXPECT_EQ(Canvas->GetHandle(), Dib->Handle());
    EXPECT_EQ(Canvas->ClipRect, TRect(0, 0, 4, 4));
    Canvas->GetBrush()->SetColor(clRed);
    Canvas->FillRect({0, 0, 1, 1});
    // The canvas draws through GDI, so the fill sets the colour but leaves alpha at 0.
    EXPECT_EQ(PixelAt(*Dib, 0, 0), TZOLPixel32({0, 0, 255, 0}));

    // A new size makes a new canvas; one with a narrower clip keeps its drawing inside it.
    Dib->Resize(3, 3);
    // The pointer has to be fetched again, because the canvas obtained before Resize is no longer
    // the current one.
    Canvas = Dib->GetCanvas();
    // Dropping the handle makes the next drawing call obtain one again, this time limited to the
    // new ClipRect. The 3 x 3 fill then reaches only pixel (1, 1).
    Canvas->SetHandle(nullptr);
    Canvas->ClipRect = TRect(1, 1, 2, 2);
    Canvas->GetBrush()->SetColor(clBlue);
    Canvas->FillRect({0, 0, 3, 3});
    EXPECT_EQ(PixelAt(*Dib, 1, 1), TZOLPixel32({255, 0, 0, 0}));
    EXPECT_EQ(PixelAt(*Dib, 0, 0), TZOLPixel32());
    EXPECT_EQ(PixelAt(*Dib, 2, 2), TZOLPixel32());
}

// A class-library bitmap of AWidth x 1 with these pixels (B, G, R, A in memory).
std::unique_ptr<TBitmap> BitmapOf(TPixelFormat AFormat, std::initializer_list<uint32_t> APixels)
{
    std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->SetPixelFormat(AFormat);
    Bitmap->SetSize(Integer(APixels.size()), 1);
    // A pixel takes one 32-bit word here even for pf24bit, so 0x00FF0000 is red with an unused top
    // byte. The size must be set first, as the copy does not check the row length.
    std::copy(APixels.begin(), APixels.end(), Bitmap->ScanLine(0));
    return Bitmap;
}

TEST(Dib, AssignGraphicKeysTransparentBitmapsAndMakesOthersOpaque)
{
    TDibPtr Dib = NewDib(1, 1);
    std::unique_ptr<TBitmap> Keyed = BitmapOf(TPixelFormat::pf24bit, {0x00FF00FF, 0x00FF0000});
    Keyed->SetTransparent(true);
    Dib->Assign(Keyed.get());
    ASSERT_EQ(Dib->Size(), TSize(2, 1));
    EXPECT_EQ(Dib->Colors()[0], TZOLPixel32());
    // The source word had a zero top byte, yet a pixel that is not keyed out must end up opaque.
    EXPECT_EQ(Dib->Colors()[1], TZOLPixel32({0, 0, 255, 255}));

    std::unique_ptr<TBitmap> Plain = BitmapOf(TPixelFormat::pf24bit, {0x00FF00FF, 0x00000010});
    Dib->Assign(Plain.get());
    // Without the Transparent setting magenta is an ordinary colour and is kept.
    EXPECT_EQ(Dib->Colors()[0], TZOLPixel32({255, 0, 255, 255}));
    EXPECT_EQ(Dib->Colors()[1], TZOLPixel32({16, 0, 0, 255}));

    // Alpha 0x80 with red 0x40 is already premultiplied, so the pixel must arrive as it is,
    // neither scaled again nor forced opaque.
    std::unique_ptr<TBitmap> WithAlpha = BitmapOf(TPixelFormat::pf32bit, {0x80400000, 0});
    WithAlpha->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    Dib->Assign(WithAlpha.get());
    EXPECT_EQ(Dib->Colors()[0], TZOLPixel32({0, 0, 64, 128}));
    EXPECT_EQ(Dib->Colors()[1], TZOLPixel32());

    Dib->Assign(static_cast<TGraphic*>(nullptr));
    EXPECT_TRUE(Dib->Empty());
}

// Write callback for cairo, which may deliver the PNG in several pieces, so each one is appended.
// AClosure must point to a std::string.
cairo_status_t AppendToString(void* AClosure, const unsigned char* AData, unsigned int ALength)
{
    static_cast<std::string*>(AClosure)->append(reinterpret_cast<const char*>(AData), ALength);
    return CAIRO_STATUS_SUCCESS;
}

TEST(Dib, AssignIconDrawsItAtTheBitmapsSizeAndKeepsItsAlpha)
{
    // A 3 x 1 icon: half-transparent blue, transparent, opaque red.
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 1);
    auto* Row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(Surface));
    // ARGB32 holds premultiplied colour: blue 0x80 under alpha 0x80 is full blue at half opacity.
    // PNG stores straight colour, so loading has to premultiply again to reach 128.
    Row[0] = 0x80000080;
    Row[1] = 0;
    Row[2] = 0xFFFF0000;
    // Cairo must be told about pixels written directly into its memory before it reads the surface
    // again.
    cairo_surface_mark_dirty(Surface);
    std::string Png;
    cairo_surface_write_to_png_stream(Surface, &AppendToString, &Png);
    cairo_surface_destroy(Surface);
    TMemoryStream* Stream = TMemoryStream::Create();
    Stream->WriteBuffer(Png.data(), Int64(Png.size()));
    // Writing left the position at the end, so loading without this rewind would find no data.
    Stream->SetPosition(0);
    std::unique_ptr<TIcon> Icon(TIcon::Create());
    Icon->LoadFromStream(Stream);
    delete Stream;

    TDibPtr Dib = NewDib(1, 1);
    Dib->Assign(Icon.get());
    ASSERT_EQ(Dib->Size(), TSize(3, 1));
    EXPECT_EQ(Dib->Colors()[0], TZOLPixel32({128, 0, 0, 128}));
    EXPECT_EQ(Dib->Colors()[1], TZOLPixel32());
    EXPECT_EQ(Dib->Colors()[2], TZOLPixel32({0, 0, 255, 255}));
}

TEST(Dib, AssignToBitmapGivesA32BitCopy)
{
    TDibPtr Dib = NewDib(2, 1);
    Dib->Colors()[0] = {1, 2, 3, 4};
    Dib->Colors()[1] = {5, 6, 7, 255};
    std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Dib->AssignTo(Bitmap.get());
    EXPECT_EQ(Bitmap->GetPixelFormat(), TPixelFormat::pf32bit);
    ASSERT_EQ(Bitmap->GetWidth(), 2);
    // The bytes 1, 2, 3, 4 in B, G, R, A order read as one little-endian word, with alpha on top.
    EXPECT_EQ(Bitmap->ScanLine(0)[0], 0x04030201u);
    EXPECT_EQ(Bitmap->ScanLine(0)[1], 0xFF070605u);

    std::unique_ptr<TBitmap> Other(TBitmap::Create());
    // The qualified call bypasses the override and runs the base class's own conversion, which
    // must give the same pixels.
    Dib->TZOLBaseDib::AssignTo(Other.get());
    EXPECT_EQ(Other->ScanLine(0)[1], 0xFF070605u);
    EXPECT_EQ(zoGetBitmapColors(Other.get())[0], TZOLPixel32({1, 2, 3, 4}));
}

// Counts change notifications; the sender is ignored.
struct TChangeCount : TObject
{
    void Changed(TObject*) { ++Count; }
    Integer Count = 0;
};

TEST(ZOLBitmap, ConstructorsPixelsAndRecolouring)
{
    std::unique_ptr<TZOLBitmap> Bitmap(TZOLBitmap::CreateEx(TRect(0, 0, 3, 1), TPixelFormat::pf32bit, true));
    EXPECT_EQ(Bitmap->GetClientRect(), TRect(0, 0, 3, 1));
    EXPECT_EQ(Bitmap->GetPixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(Bitmap->ScanLine(0)[0], 0u);

    TChangeCount Changes;
    Bitmap->OnChange = TNotifyEvent(&Changes, &TChangeCount::Changed);
    const TZOLPixel32 Pixels[] = {{255, 0, 255, 255}, {0, 0, 200, 255}, {9, 9, 9, 9}};
    zoSetBitmapColors(Bitmap.get(), Pixels, 3);
    // Only a lower bound is checked, so the number of notifications per update is left open.
    EXPECT_GE(Changes.Count, 1);
    EXPECT_EQ(zoGetBitmapColors(Bitmap.get())[1], TZOLPixel32({0, 0, 200, 255}));

    Bitmap->ApplyColorSchema(TZOLColorSchema(170, 255, 100));
    TZOLPixel32DynArray Colors = zoGetBitmapColors(Bitmap.get());
    // Magenta passes through the recolouring untouched, so it can still serve as the key for
    // MakeTransparent below, while red 200 turns into blue 200.
    EXPECT_EQ(Colors[0], TZOLPixel32({255, 0, 255, 255}));
    EXPECT_EQ(Colors[1], TZOLPixel32({200, 0, 0, 255}));

    TInterfacePtr<IZOLColorSchema> Schema;
    EXPECT_TRUE(Bitmap->GetInterface(IZOLColorSchema::IID, Schema.ReleaseAndGetAddressOf()));

    Bitmap->MakeTransparent(clFuchsia);
    Colors = zoGetBitmapColors(Bitmap.get());
    EXPECT_EQ(Colors[0], TZOLPixel32());
    EXPECT_EQ(Colors[2], TZOLPixel32({9, 9, 9, 255}));
    Bitmap->MakeOpaque();
    // MakeOpaque also raises the alpha of the pixel just keyed out, which turns it into opaque
    // black.
    EXPECT_EQ(zoGetBitmapColors(Bitmap.get())[0].A, 255);

    // The width is 2 - 5 = -3, and a negative extent must give an empty bitmap.
    Bitmap->SetSize(TRect(5, 5, 2, 9));
    EXPECT_TRUE(Bitmap->GetEmpty());
    std::unique_ptr<TZOLBitmap> Sized(TZOLBitmap::CreateEx(TSize(2, 2), TPixelFormat::pf24bit, false));
    EXPECT_EQ(Sized->GetHeight(), 2);
    EXPECT_EQ(Sized->GetPixelFormat(), TPixelFormat::pf24bit);
}

// ---- Masks ----

TEST(DibMask, ConstantMasks)
{
    TDibPtr Dib = NewDib(2, 2);
    Fill(*Dib, {100, 100, 100, 200});
    TZOLDibMask* Mask = TZOLDibMask::Create();
    EXPECT_EQ(Mask->Frame, -1);
    EXPECT_EQ(Mask->Color(), claDefault);
    Mask->Assign(TAlphaColor(0xFF123456));
    Mask->Apply(*Dib);
    // Only the alpha of the mask colour counts. At 255 nothing changes, and blue is 103 because
    // Fill added the index 3.
    EXPECT_EQ(PixelAt(*Dib, 1, 1), TZOLPixel32({103, 100, 100, 200}));
    Mask->Assign(TAlphaColor(0x80FFFFFF));
    Mask->Apply(*Dib);
    // Every channel, alpha included, is scaled by 128 / 255 and rounded: 103 -> 52, 100 -> 50, 200
    // -> 100. Scaling them together keeps the pixel premultiplied.
    EXPECT_EQ(PixelAt(*Dib, 1, 1), TZOLPixel32({52, 50, 50, 100}));
    Mask->Assign(TAlphaColor(0x00FFFFFF));
    const TRect Area(0, 0, 1, 1);
    // A mask alpha of 0 clears the whole bitmap, even pixel (1, 1), which lies outside Area.
    Mask->Apply(*Dib, &Area);
    EXPECT_TRUE(AllZero(*Dib));
    delete Mask;
}

TEST(DibMask, PerPixelMasksScaleEveryChannelAsThePremultiplicationTable)
{
    // Pixel y * 256 + x holds the value y in every channel under the mask value x.
    TDibPtr Source = NewDib(256, 256);
    TDibPtr Dib = NewDib(256, 256);
    // The two loops cover all 65536 pairs of value and mask. Alpha 255 occurs only in runs of one
    // pixel, so no run is long enough to be skipped.
    for (Integer Y = 0; Y < 256; ++Y)
        for (Integer X = 0; X < 256; ++X) {
            Source->Colors()[Y * 256 + X].A = Byte(X);
            const auto C = Byte(Y);
            Dib->Colors()[Y * 256 + X] = {C, C, C, C};
        }
    const std::unique_ptr<TZOLDibMask> Mask(TZOLDibMask::Create());
    Mask->Assign(*Source);
    Mask->Apply(*Dib);
    Integer Wrong = 0;
    for (Integer Y = 0; Y < 256; ++Y)
        for (Integer X = 0; X < 256; ++X) {
            const Byte Expected = TZOLColors::PremultiplyTable[X][Y];
            const TZOLPixel32 P = Dib->Colors()[Y * 256 + X];
            // Mismatches are counted and checked once, so a broken routine gives one failure
            // instead of thousands.
            Wrong += P.B != Expected || P.G != Expected || P.R != Expected || P.A != Expected;
        }
    EXPECT_EQ(Wrong, 0);
}

TEST(DibMask, PerPixelMaskRecordsTheLongestOpaqueRunOfAThird)
{
    // Alphas 0 255 255 255 7 255 255 128 255: the first run (1..3) ends at pixel 4 and is the longest;
    // the last one reaches the end and is not recorded.
    const Byte Alphas[] = {0, 255, 255, 255, 7, 255, 255, 128, 255};
    TDibPtr Source = NewDib(9, 1);
    for (Integer I = 0; I < 9; ++I)
        Source->Colors()[I].A = Alphas[I];
    TZOLDibMask* Mask = TZOLDibMask::Create();
    Mask->Assign(*Source);
    EXPECT_EQ(Mask->Color(), claDefault);
    EXPECT_EQ(Mask->Count(), 9);
    EXPECT_EQ(Mask->Data()[4], 7);
    // The start is the index before the run and the end is its last index, so 0 and 3 stand for
    // pixels 1..3. Three of nine pixels is just enough to be recorded.
    EXPECT_EQ(Mask->OpaqueStart(), 0);
    EXPECT_EQ(Mask->OpaqueEnd(), 3);

    // Applied to another bitmap, the recorded run is skipped; the other pixels are multiplied.
    TDibPtr Dib = NewDib(9, 1);
    Fill(*Dib, {0, 200, 200, 200});
    Mask->Apply(*Dib);
    EXPECT_EQ(Dib->Colors()[0], TZOLPixel32());
    for (Integer I = 1; I <= 3; ++I)
        EXPECT_EQ(Dib->Colors()[I], TZOLPixel32({Byte(I), 200, 200, 200})) << I;
    // 200 * 7 / 255 = 5.49 rounds to 5, and the blue value 4 shrinks to 0.
    EXPECT_EQ(Dib->Colors()[4], TZOLPixel32({0, 5, 5, 5}));
    EXPECT_EQ(Dib->Colors()[7], TZOLPixel32({4, 100, 100, 100}));
    EXPECT_EQ(Dib->Colors()[8], TZOLPixel32({8, 200, 200, 200}));

    // A run starting at pixel 0 is recorded from -1.
    for (Integer I = 0; I < 9; ++I)
        Source->Colors()[I].A = I < 5 ? 255 : 9;
    Mask->Assign(*Source);
    EXPECT_EQ(Mask->OpaqueStart(), -1);
    EXPECT_EQ(Mask->OpaqueEnd(), 4);
    delete Mask;
}

TEST(DibMask, ShortRunsProcessEveryPixelAndConstantModeForgetsTheRun)
{
    TDibPtr Source = NewDib(10, 1);
    // A run of two in ten pixels is below a third, so it is not recorded; start and end both stay
    // 0.
    for (Integer I = 0; I < 10; ++I)
        Source->Colors()[I].A = I == 4 || I == 5 ? 255 : 0;
    TZOLDibMask* Mask = TZOLDibMask::Create();
    Mask->Assign(*Source);
    EXPECT_EQ(Mask->OpaqueStart(), 0);
    EXPECT_EQ(Mask->OpaqueEnd(), 0);
    TDibPtr Dib = NewDib(10, 1);
    Fill(*Dib, {1, 1, 1, 1});
    Mask->Apply(*Dib);
    for (Integer I = 0; I < 10; ++I)
        EXPECT_EQ(Dib->Colors()[I].A, I == 4 || I == 5 ? 1 : 0) << I;

    // A long run, then constant mode: every pixel is processed again.
    for (Integer I = 0; I < 10; ++I)
        Source->Colors()[I].A = I == 9 ? 0 : 255;
    Mask->Assign(*Source);
    EXPECT_EQ(Mask->OpaqueEnd(), 8);
    // Switching to a constant must drop both the buffer and the recorded run 0..8; otherwise Apply
    // would go on skipping those nine pixels.
    Mask->Assign(TAlphaColor(0x80000000));
    EXPECT_EQ(Mask->OpaqueEnd(), 0);
    EXPECT_EQ(Mask->Data(), nullptr);
    Fill(*Dib, {0, 200, 0, 200});
    Mask->Apply(*Dib);
    for (Integer I = 0; I < 10; ++I)
        EXPECT_EQ(Dib->Colors()[I].A, 100) << I;
    delete Mask;
}

TEST(DibMask, AreaCutsTheProcessedIndices)
{
    TDibPtr Dib = NewDib(4, 4);
    TZOLDibMask* Mask = TZOLDibMask::Create();
    Mask->Assign(TAlphaColor(0x80000000));
    // An area selects one continuous range of indices, First inclusive and Last exclusive, not a
    // rectangle. {1, 1, 3, 3} on a 4 x 4 bitmap gives 1 * 4 + 1 = 5 up to 3 * 4 + 3 = 15. In {2,
    // 1, 4, 2} the right edge 4 is off the bitmap, so the range runs to 16.
    struct Case
    {
        TRect Area;
        Integer First, Last;
    };
    // Bounds count only when their point lies on the bitmap and its index is above 0.
    const Case Cases[] = {
        {{1, 1, 3, 3}, 5, 15}, {{0, 0, 4, 4}, 0, 16}, {{2, 1, 4, 2}, 6, 16}, {{-1, 2, 2, 3}, 0, 14}};
    for (const Case& C : Cases) {
        // Apply multiplies in place, so the pixels have to be filled anew for each case.
        Fill(*Dib, {0, 200, 200, 200});
        Mask->Apply(*Dib, &C.Area);
        for (Integer I = 0; I < 16; ++I)
            EXPECT_EQ(Dib->Colors()[I].A, I >= C.First && I < C.Last ? 100 : 200) << C.Area.Left << ": " << I;
    }
    delete Mask;
}

TEST(DibMask, ALargerBufferIsReusedAndASmallerMaskStopsAtItsEnd)
{
    TDibPtr Large = NewDib(8, 1), Small = NewDib(2, 1);
    TZOLDibMask* Mask = TZOLDibMask::Create();
    Mask->Assign(*Small);
    const Byte* Buffer = Mask->Data();
    EXPECT_EQ(Mask->Count(), 2);
    Mask->Assign(*Large);
    EXPECT_EQ(Mask->Count(), 8);
    Mask->Assign(*Small);
    // Count reports the size of the kept buffer, not of the bitmap assigned last, so it stays 8
    // after the two-pixel one.
    EXPECT_EQ(Mask->Count(), 8);
    EXPECT_NE(Buffer, nullptr);

    // A fresh mask is needed because the other one still counts 8 entries. This one has two, both
    // 0, so pixels 0 and 1 are cleared and the rest of the larger bitmap is left alone.
    TZOLDibMask* Short = TZOLDibMask::Create();
    Short->Assign(*Small);
    Fill(*Large, {0, 9, 9, 9});
    Short->Apply(*Large);
    EXPECT_EQ(Large->Colors()[1], TZOLPixel32());
    EXPECT_EQ(Large->Colors()[2], TZOLPixel32({2, 9, 9, 9}));
    delete Short;
    delete Mask;
}

} // namespace
