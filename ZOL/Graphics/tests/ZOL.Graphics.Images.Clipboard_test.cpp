// Images on the clipboard, on the process's own clipboard store.

#include "ZOL.Graphics.Images.h"

#include "Graphics.Codecs.h"
#include "OS.Clipboard.h"
#include "RTL.Streams.h"
#include "ZOL.Classes.ByteBuffer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Premultiplied pixels, one of them translucent.
TRasterImage Picture()
{
    TRasterImage Image(3, 2);
    // The factors keep both channels inside a Byte: at I = 5 they give 200 and 50, so nothing
    // wraps.
    for (Integer I = 0; I < 6; ++I)
        Image.Bits()[I] = GraphicsDetail::MakePixel(Byte(I * 40), Byte(200 - I * 30), 9, 255);
    // Pixel 4 replaces the loop's opaque one. Its channels 0x40, 0x20 and 0x10 all stay at or
    // below the alpha 0x80, as premultiplied pixels must.
    Image.Bits()[4] = GraphicsDetail::MakePixel(0x40, 0x20, 0x10, 0x80);
    return Image;
}

std::unique_ptr<TZOLImage> ImageOf(const TRasterImage& APixels)
{
    const auto* Bits = reinterpret_cast<const TZOLPixel32*>(APixels.Bits());
    return std::unique_ptr<TZOLImage>(TZOLImage::Create(Bits, APixels.Width(), APixels.Height()));
}

TBytes BytesOf(IZOLDataContainer* AData)
{
    const auto* Data = static_cast<const Byte*>(AData->GetData());
    return TBytes(Data, Data + AData->GetDataSize());
}

class ImageClipboard : public testing::Test
{
protected:
    void SetUp() override { SetClipboardStore(nullptr); }
    void TearDown() override { SetClipboardStore(nullptr); }

    static Word Png() { return RegisterClipboardFormat(u"PNG"); }
};

TEST_F(ImageClipboard, ACopyPlacesABitmapAndPngThatComesBackUnchanged)
{
    // Text is placed first so that the check for CF_UNICODETEXT below proves that copying an image
    // replaces the earlier contents instead of adding to them.
    Clipboard()->SetAsText(u"replaced");
    const std::unique_ptr<TZOLImage> Image = ImageOf(Picture());
    TZOLImageTools::CopyToClipboard(Image.get());
    EXPECT_FALSE(Clipboard()->HasFormat(CF_UNICODETEXT));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    EXPECT_TRUE(Clipboard()->HasFormat(Png()));
    EXPECT_TRUE(TZOLImageTools::HasClipboardImage());
    TBytes Placed, Bitmap;
    ASSERT_TRUE(ClipboardStore().Get(Png(), Placed));
    EXPECT_EQ(DecodePNG(Placed), Picture());
    // The bitmap form holds the premultiplied pixels.
    ASSERT_TRUE(ClipboardStore().Get(CF_BITMAP, Bitmap));
    EXPECT_EQ(DecodeBMP(Bitmap), Picture());

    TInterfacePtr<IZOLDataContainer> Data;
    // With both forms present the PNG wins, and its bytes must equal the ones placed, not just its
    // pixels.
    TZOLImageTools::GetFromClipboard(Data);
    ASSERT_TRUE(Data);
    EXPECT_EQ(BytesOf(Data.get()), Placed);
}

TEST_F(ImageClipboard, ABitmapAloneComesBackAsPngAndNoImageAsNil)
{
    TInterfacePtr<IZOLDataContainer> Data;
    // Text alone does not count as an image, and the container pointer must still be null after
    // the call.
    Clipboard()->SetAsText(u"no image");
    EXPECT_FALSE(TZOLImageTools::HasClipboardImage());
    TZOLImageTools::GetFromClipboard(Data);
    EXPECT_FALSE(Data);

    const TBytes Bitmap = EncodeBMP(Picture());
    // Writing straight to the store leaves CF_BITMAP as its only form. DecodePNG accepting the
    // result then shows that the bitmap was converted on the way out.
    ClipboardStore().Clear();
    ClipboardStore().Put(CF_BITMAP, Bitmap);
    EXPECT_TRUE(TZOLImageTools::HasClipboardImage());
    TZOLImageTools::GetFromClipboard(Data);
    ASSERT_TRUE(Data);
    EXPECT_EQ(DecodePNG(BytesOf(Data.get())), Picture());
}

} // namespace
