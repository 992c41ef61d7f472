// The program's clipboard formats as other programs see them, and theirs as the program reads them,
// through the null backend's other program.

#include "TestWindows.h"

#include "UI.DataExchange.h"

#include "Graphics.Codecs.h"
#include "OS.Clipboard.h"
#include "RTL.Strings.h"

#include <cstring>

namespace {

TBytes BytesOf(std::string_view AText)
{
    return TBytes(AText.begin(), AText.end());
}

// A file-list block of wide names.
TBytes FileBlock(const std::vector<UnicodeString>& ANames)
{
    TBytes Block(20, 0);
    Block[0] = 20;
    Block[16] = 1;
    for (const UnicodeString& Name : ANames) {
        const auto* Data = reinterpret_cast<const Byte*>(Name.c_str());
        Block.insert(Block.end(), Data, Data + (Name.size() + 1) * 2);
    }
    Block.insert(Block.end(), {0, 0});
    return Block;
}

std::vector<UnicodeString> NamesOf(const TBytes& ABlock)
{
    std::vector<UnicodeString> Names;
    for (size_t At = 20; At + 2 <= ABlock.size();) {
        UnicodeString Name;
        for (; At + 2 <= ABlock.size(); At += 2) {
            Char C;
            std::memcpy(&C, ABlock.data() + At, 2);
            if (!C) break;
            Name += C;
        }
        At += 2;
        if (Name.empty()) break;
        Names.push_back(Name);
    }
    return Names;
}

TRasterImage Picture()
{
    TRasterImage Image(2, 2);
    Image.Bits()[0] = 0xFFFF0000;
    Image.Bits()[1] = 0xFF00FF00;
    Image.Bits()[2] = 0x80000080;
    Image.Bits()[3] = 0;
    return Image;
}

class DataExchange : public TWindowTest
{
protected:
    static Word Format(const char16_t* AName) { return RegisterClipboardFormat(AName); }

    // The formats replace the clipboard's content.
    static void Copy(const std::vector<std::pair<Word, TBytes>>& AFormats)
    {
        Clipboard()->Open();
        for (const auto& [Format, Bytes] : AFormats) {
            const HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, Bytes.size());
            std::memcpy(GlobalLock(Block), Bytes.data(), Bytes.size());
            GlobalUnlock(Block);
            Clipboard()->SetAsHandle(Format, Block);
        }
        Clipboard()->Close();
    }
    std::string Pasted(const std::string& ATarget)
    {
        std::string Data;
        EXPECT_TRUE(Null->OtherProgramPastes(ATarget, Data)) << ATarget;
        return Data;
    }
    static TBytes Read(Word AFormat)
    {
        TBytes Bytes;
        EXPECT_TRUE(ClipboardStore().Get(AFormat, Bytes)) << AFormat;
        return Bytes;
    }
};

TEST_F(DataExchange, TextGoesOutAsUtf8AndComesBackInBothWidths)
{
    Clipboard()->SetAsText(u"Grüße");
    EXPECT_EQ(Null->OtherProgramClipboardTargets(), std::vector<std::string>{"UTF8_STRING"});
    EXPECT_EQ(Pasted("UTF8_STRING"), "Grüße");

    Copy({{CF_TEXT, BytesOf(std::string_view("plain\0rest", 10))}});
    EXPECT_EQ(Pasted("UTF8_STRING"), "plain");

    Null->OtherProgramCopies({{"UTF8_STRING", "Grüße"}});
    EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_HDROP));
    EXPECT_EQ(Clipboard()->GetAsText(), u"Grüße");
    // CF_TEXT is the ANSI code page's, with its zero.
    EXPECT_EQ(Read(CF_TEXT).back(), 0);
}

TEST_F(DataExchange, FileListsGoOutAsFileUris)
{
    Copy({{CF_HDROP, FileBlock({u"/tmp/a b", u"/home/\u00FC/x#1", u"http://host/p?q=1", u"relative"})}});
    EXPECT_EQ(Pasted("text/uri-list"),
              "file:///tmp/a%20b\r\nfile:///home/%C3%BC/x%231\r\nhttp://host/p?q=1\r\n");
    // The program's own file-list format goes out the same way.
    Copy({{Format(u"text/ovix-uri-list"), FileBlock({u"/a"})}});
    EXPECT_EQ(Null->OtherProgramClipboardTargets(), std::vector<std::string>{"text/uri-list"});
    EXPECT_EQ(Pasted("text/uri-list"), "file:///a\r\n");
}

TEST_F(DataExchange, UriListsComeInAsFileLists)
{
    struct TCase
    {
        std::string List;
        std::vector<UnicodeString> Names;
    };
    const TCase Cases[] = {
        {"file:///tmp/a%20b\r\nfile:///home/%C3%BC/x\r\n", {u"/tmp/a b", u"/home/\u00FC/x"}},
        // Comments go; bare line feeds and blanks around a line do too.
        {"# from a file manager\r\n  file:///x  \nfile:///y", {u"/x", u"/y"}},
        // This host by name or as localhost, and the short form.
        {"file://localhost/etc/x\r\nfile:/var/y\r\n", {u"/etc/x", u"/var/y"}},
        // Another host's file and other schemes stay URIs.
        {"file://elsewhere/z\r\nhttps://e.com/a b\r\n", {u"file://elsewhere/z", u"https://e.com/a b"}},
        // A broken escape, a zero byte or a missing path drop the line.
        {"file:///bad%zz\r\nfile:///nul%00x\r\nfile://host\r\nfile:///ok\r\n", {u"/ok"}},
    };
    for (const TCase& C : Cases) {
        Null->OtherProgramCopies({{"text/uri-list", C.List}});
        ASSERT_TRUE(Clipboard()->HasFormat(CF_HDROP)) << C.List;
        EXPECT_EQ(NamesOf(Read(CF_HDROP)), C.Names) << C.List;
    }
    // Nothing usable: the format is there, its data is not.
    Null->OtherProgramCopies({{"text/uri-list", "# nothing\r\n"}});
    TBytes Bytes;
    EXPECT_FALSE(ClipboardStore().Get(CF_HDROP, Bytes));
    // The program's own file-list format is never taken from another program.
    EXPECT_FALSE(Clipboard()->HasFormat(Format(u"text/ovix-uri-list")));
}

TEST_F(DataExchange, TheProgramsOwnFormatsTravelAsThemselves)
{
    const TBytes Object = BytesOf(std::string_view("\x01\x00object", 8));
    Copy({{Format(u"OVIXSE-OBJECT"), Object}, {Format(u"text/ovix-config"), BytesOf("[A]\r\nB=1\r\n")}});
    EXPECT_EQ(Null->OtherProgramClipboardTargets(),
              (std::vector<std::string>{"OVIXSE-OBJECT", "text/ovix-config"}));
    EXPECT_EQ(Pasted("OVIXSE-OBJECT"), std::string(Object.begin(), Object.end()));

    Null->OtherProgramCopies({{"text/ovix-config", "[C]\r\n"}, {"OVIXSE-OBJECT", "x"}});
    EXPECT_EQ(Read(Format(u"text/ovix-config")), BytesOf("[C]\r\n"));
    EXPECT_EQ(Read(Format(u"OVIXSE-OBJECT")), BytesOf("x"));
}

TEST_F(DataExchange, ImagesTravelAsPng)
{
    const TBytes Png = EncodePNG(Picture());
    Copy({{Format(u"PNG"), Png}, {CF_BITMAP, EncodeBMP(Picture())}});
    EXPECT_EQ(Null->OtherProgramClipboardTargets(), std::vector<std::string>{"image/png"});
    EXPECT_EQ(Pasted("image/png"), std::string(Png.begin(), Png.end()));
    // A bitmap alone is encoded.
    Copy({{CF_BITMAP, EncodeBMP(Picture())}});
    const std::string Encoded = Pasted("image/png");
    EXPECT_EQ(DecodePNG({reinterpret_cast<const Byte*>(Encoded.data()), Encoded.size()}), Picture());

    Null->OtherProgramCopies({{"image/png", std::string(Png.begin(), Png.end())}});
    EXPECT_EQ(Read(Format(u"PNG")), Png);
    EXPECT_EQ(DecodeBMP(Read(CF_BITMAP)), Picture());
    // A damaged image is passed on as it is, but gives no bitmap.
    Null->OtherProgramCopies({{"image/png", "\x89PNG broken"}});
    EXPECT_EQ(Read(Format(u"PNG")), BytesOf("\x89PNG broken"));
    TBytes Bitmap;
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    EXPECT_FALSE(ClipboardStore().Get(CF_BITMAP, Bitmap));
}

TEST_F(DataExchange, TheClipboardIsWhoeverTookItLast)
{
    Clipboard()->Clear();
    EXPECT_TRUE(Null->OtherProgramClipboardTargets().empty());
    EXPECT_FALSE(Clipboard()->HasFormat(CF_UNICODETEXT));
    Null->OtherProgramCopies({{"UTF8_STRING", "theirs"}});
    EXPECT_EQ(Clipboard()->GetAsText(), u"theirs");
    // A new text of the program's replaces the other program's content as a whole.
    Copy({{CF_HDROP, FileBlock({u"/f"})}});
    EXPECT_FALSE(Clipboard()->HasFormat(CF_UNICODETEXT));
    EXPECT_EQ(Null->OtherProgramClipboardTargets(), std::vector<std::string>{"text/uri-list"});
}

} // namespace
