// The clipboard on a real X server, with xclip as the other program.

#include "X11Commands.h"

#include "UI.WindowBackend.h"

#include "Graphics.Codecs.h"
#include "OS.Clipboard.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

// Noise that PNG cannot squeeze: a file of some hundred kilobytes, more than one step of a transfer.
TRasterImage Noise()
{
    TRasterImage Image(300, 300);
    // The fixed seed gives the same picture on every call and every run.
    std::mt19937 Random(7);
    for (size_t I = 0; I < Image.PixelCount(); ++I)
        Image.Bits()[I] = Random() | 0xFF000000u;
    return Image;
}

std::string FileNamed(const char* AName)
{
    // The process id keeps test programs that run at the same time from sharing a file.
    return testing::TempDir() + "x11-clipboard-" + std::to_string(getpid()) + "-" + AName;
}

std::string ReadFile(const std::string& AName)
{
    // A file that cannot be opened reads as an empty string. Stream buffer iterators keep white
    // space, which formatted reading would skip.
    std::ifstream File(AName, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& AName, const std::string& AData)
{
    // The temporary stream closes at the end of the statement, so the data is complete before
    // xclip is started on the file.
    std::ofstream(AName, std::ios::binary) << AData;
}

class X11Clipboard : public testing::Test
{
protected:
    void SetUp() override { ASSERT_STREQ(WindowBackend().Name(), "x11"); }
    // Taking the clipboard back ends the xclip that held it.
    void TearDown() override
    {
        // Clear has to come first: Finish would otherwise wait out its timeout, and the destructor
        // of TCommand joins a thread that ends only when xclip does.
        Clipboard()->Clear();
        if (FOutside) FOutside->Finish();
    }

    // Another program takes the clipboard. xclip stays in the foreground and says when it owns it: the
    // background one returns before, and the program would still read its own data.
    void Offer(const std::string& AOptions, const std::string& AFile)
    {
        // Only standard output comes through the pipe, so the error stream, where xclip writes its
        // messages, is joined to it.
        auto Next = std::make_unique<TCommand>("xclip -verbose -selection clipboard " + AOptions + " -i " + AFile +
                                               " 2>&1");
        // The loop must run here for the program to learn that it lost the clipboard. The older
        // command is replaced only afterwards, because its destructor waits for its xclip to end.
        ASSERT_TRUE(Next->WaitFor("Waiting for selection requests"));
        // The one before has lost the clipboard and ends.
        FOutside = std::move(Next);
    }

    static void Put(Word AFormat, const std::string& AData)
    {
        // A movable block has to be locked to get its address. It is not freed here, since it is
        // handed over to the clipboard.
        const HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, AData.size());
        std::memcpy(GlobalLock(Block), AData.data(), AData.size());
        GlobalUnlock(Block);
        Clipboard()->SetAsHandle(AFormat, Block);
    }
    static std::string Get(Word AFormat)
    {
        TBytes Bytes;
        // A missing format is recorded as a failure and gives an empty string; the test goes on.
        EXPECT_TRUE(ClipboardStore().Get(AFormat, Bytes)) << AFormat;
        return std::string(Bytes.begin(), Bytes.end());
    }

private:
    std::unique_ptr<TCommand> FOutside;
};

TEST_F(X11Clipboard, TargetsListTheProgramsFormats)
{
    // Everything up to Close goes in as one set, as the checks below expect all formats side by
    // side.
    Clipboard()->Open();
    Clipboard()->SetAsText(u"text");
    Put(RegisterClipboardFormat(u"OVIXSE-OBJECT"), "object");
    Put(RegisterClipboardFormat(u"text/ovix-config"), "[A]\r\n");
    // A file-list block of the one wide name "/a".
    static constexpr char Files[] = "\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0/\0a\0\0\0\0";
    // The explicit size keeps the zeros within the block and the literal's closing one; a plain C
    // string would end at the first zero.
    Put(CF_HDROP, std::string(Files, sizeof Files));
    const TBytes Png = EncodePNG(Noise());
    Put(RegisterClipboardFormat(u"PNG"), std::string(Png.begin(), Png.end()));
    Clipboard()->Close();
    // xclip asks this program for the data, so the loop has to run meanwhile; Shell would block it
    // and leave xclip without an answer.
    const std::string Targets = RunPumping("xclip -selection clipboard -t TARGETS -o");
    for (const char* Target : {"TARGETS", "TIMESTAMP", "OVIXSE-OBJECT", "text/ovix-config", "UTF8_STRING",
                               "text/uri-list", "image/png"})
        EXPECT_NE(Targets.find(std::string(Target) + "\n"), std::string::npos) << Target << " in\n"
                                                                               << Targets;
    // The file list is converted on request: the path becomes a file URI on a line ended by CR LF.
    EXPECT_EQ(RunPumping("xclip -selection clipboard -t text/uri-list -o"), "file:///a\r\n");
    EXPECT_EQ(RunPumping("xclip -selection clipboard -t OVIXSE-OBJECT -o"), "object");
}

TEST_F(X11Clipboard, TextGoesOutAndComesIn)
{
    Clipboard()->SetAsText(u"Grüße aus dem Editor");
    EXPECT_EQ(RunPumping("xclip -selection clipboard -o"), "Grüße aus dem Editor");

    const std::string Input = FileNamed("text");
    WriteFile(Input, "von draußen");
    // Without a -t option xclip offers the file as text, so a Unicode text format must appear and
    // a file list must not.
    Offer("", Input);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_HDROP));
    EXPECT_EQ(Clipboard()->GetAsText(), u"von draußen");

    // Larger than a transfer each way: in steps.
    const std::string Large(3 << 20, 'x');
    WriteFile(Input, Large);
    Offer("", Input);
    // All ASCII, so the 3145728 bytes must come back as as many characters; a lost or repeated
    // step would change the count.
    EXPECT_EQ(Clipboard()->GetAsText().size(), Large.size());
    Clipboard()->SetAsText(UnicodeString(1 << 20, u'y'));
    // Each y is one byte in UTF-8, so wc counts 1048576.
    EXPECT_EQ(RunPumping("xclip -selection clipboard -o | wc -c"), std::to_string(1 << 20) + "\n");
    unlink(Input.c_str());
}

TEST_F(X11Clipboard, APngGoesOutAndComesIn)
{
    const TBytes Png = EncodePNG(Noise());
    // Guards the test's own premise: a picture that compressed well would no longer exercise a
    // large transfer.
    ASSERT_GT(Png.size(), 256u * 1024);
    const std::string Bytes(Png.begin(), Png.end());
    Put(RegisterClipboardFormat(u"PNG"), Bytes);
    const std::string Output = FileNamed("out.png");
    RunPumping("xclip -selection clipboard -t image/png -o > " + Output);
    EXPECT_EQ(ReadFile(Output), Bytes);

    TRasterImage Pixels(3, 2);
    // The first and the last of the six pixels differ, so flipped rows would show, and the alpha
    // of 0x80 shows whether transparency survives.
    Pixels.Bits()[0] = 0xFF204060;
    Pixels.Bits()[5] = 0x80102030;
    const TBytes Small = EncodePNG(Pixels);
    const std::string Input = FileNamed("in.png");
    WriteFile(Input, std::string(Small.begin(), Small.end()));
    Offer("-t image/png", Input);
    EXPECT_TRUE(Clipboard()->HasFormat(RegisterClipboardFormat(u"PNG")));
    EXPECT_EQ(Get(RegisterClipboardFormat(u"PNG")), std::string(Small.begin(), Small.end()));
    // xclip offers nothing but the PNG, so the bitmap must be derived from it; once decoded it
    // must match pixel for pixel, alpha included.
    const std::string Bitmap = Get(CF_BITMAP);
    EXPECT_EQ(DecodeBMP({reinterpret_cast<const Byte*>(Bitmap.data()), Bitmap.size()}), Pixels);
    unlink(Output.c_str());
    unlink(Input.c_str());
}

} // namespace
