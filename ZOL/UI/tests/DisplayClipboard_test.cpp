// The libraries' clipboard routines on the display's clipboard, another program played by the null
// backend.

#include "TestWindows.h"

#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Utils.Clipboard.h"

#include "Graphics.Codecs.h"

#include <memory>

namespace {

// One opaque and one half-transparent pixel, so a transfer that lost the alpha channel or swapped
// the two pixels would show.
TRasterImage Picture()
{
    TRasterImage Image(2, 1);
    Image.Bits()[0] = 0xFF102030;
    Image.Bits()[1] = 0x80404040;
    return Image;
}

using DisplayClipboard = TWindowTest;

TEST_F(DisplayClipboard, AnImagePastedFromAnotherProgramIsItsPng)
{
    const TBytes Png = EncodePNG(Picture());
    Null->OtherProgramCopies({{"image/png", std::string(Png.begin(), Png.end())}});
    EXPECT_TRUE(TZOLImageTools::HasClipboardImage());
    TInterfacePtr<IZOLDataContainer> Data;
    TZOLImageTools::GetFromClipboard(Data);
    ASSERT_TRUE(Data);
    const auto* Bytes = static_cast<const Byte*>(Data->GetData());
    // The bytes must be exactly those the other program offered, not merely a PNG of the same
    // picture.
    EXPECT_EQ(TBytes(Bytes, Bytes + Data->GetDataSize()), Png);
}

TEST_F(DisplayClipboard, ACopiedImageReachesAnotherProgramAsPng)
{
    const TRasterImage Pixels = Picture();
    const std::unique_ptr<TZOLImage> Image(TZOLImage::Create(
        reinterpret_cast<const TZOLPixel32*>(Pixels.Bits()), Pixels.Width(), Pixels.Height()));
    TZOLImageTools::CopyToClipboard(Image.get());
    EXPECT_EQ(Null->OtherProgramClipboardTargets(), std::vector<std::string>{"image/png"});
    std::string Png;
    ASSERT_TRUE(Null->OtherProgramPastes("image/png", Png));
    // Here the pixels are compared after decoding, because the same picture can be encoded as
    // different PNG bytes.
    EXPECT_EQ(DecodePNG({reinterpret_cast<const Byte*>(Png.data()), Png.size()}), Pixels);
}

TEST_F(DisplayClipboard, FileListsAndTextsGoBothWays)
{
    Null->OtherProgramCopies({{"text/uri-list", "file:///music/a%20b.mp3\r\nfile:///music/c.ogg\r\n"}});
    TBytes Block;
    ASSERT_TRUE(ClipboardStore().Get(CF_HDROP, Block));
    const HGLOBAL Handle = TZOLGlobalMemory::Alloc(Block.data(), Block.size());
    const std::unique_ptr<TZOLStringList> Files(TZOLGlobalMemory::ToFileList(Handle));
    // The list has been built by now and the handle is released here, so Files is used below
    // without it.
    GlobalFree(Handle);
    ASSERT_TRUE(Files);
    EXPECT_EQ(Files->GetText(), u"/music/a b.mp3\r\n/music/c.ogg\r\n");

    // Sends the same list back out. The blank has to be escaped again, which gives the text that
    // came in.
    zoClipboardSetFiles(Clipboard(), Files.get());
    std::string List;
    ASSERT_TRUE(Null->OtherProgramPastes("text/uri-list", List));
    EXPECT_EQ(List, "file:///music/a%20b.mp3\r\nfile:///music/c.ogg\r\n");

    // Letters outside ASCII show that the text is converted between UTF-16 and UTF-8 in both
    // directions.
    zoClipboardSetText(Clipboard(), u"Grüße");
    std::string Text;
    ASSERT_TRUE(Null->OtherProgramPastes("UTF8_STRING", Text));
    EXPECT_EQ(Text, "Grüße");
    Null->OtherProgramCopies({{"UTF8_STRING", "zurück"}});
    EXPECT_TRUE(zoClipboardHasText(Clipboard()));
    EXPECT_EQ(zoClipboardGetText(Clipboard()), u"zurück");
}

} // namespace
