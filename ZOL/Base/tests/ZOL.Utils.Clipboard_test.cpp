#include "ZOL.Utils.Clipboard.h"

#include "ZOL.Classes.StringList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

class ZOLClipboard : public testing::Test
{
protected:
    void TearDown() override
    {
        for (const HGLOBAL Block : FBlocks)
            GlobalFree(Block);
        SetClipboardStore(nullptr);
    }

    [[nodiscard]] HGLOBAL Keep(HGLOBAL ABlock)
    {
        FBlocks.push_back(ABlock);
        return ABlock;
    }
    [[nodiscard]] HGLOBAL BlockOf(const std::vector<Byte>& ABytes)
    {
        return Keep(TZOLGlobalMemory::Alloc(ABytes.data(), ABytes.size()));
    }
    [[nodiscard]] static std::vector<Byte> BytesOf(HGLOBAL ABlock)
    {
        const Byte* Memory = static_cast<const Byte*>(GlobalLock(ABlock));
        std::vector<Byte> Result(Memory, Memory + GlobalSize(ABlock));
        GlobalUnlock(ABlock);
        return Result;
    }
    [[nodiscard]] static std::unique_ptr<TZOLStringList> List(std::initializer_list<UnicodeString> ANames)
    {
        std::unique_ptr<TZOLStringList> Result(TZOLStringList::Create());
        for (const UnicodeString& Name : ANames)
            Result->Add(Name);
        return Result;
    }
    // A file-list header with the given fWide, then the bytes.
    [[nodiscard]] static std::vector<Byte> FileListBlock(Cardinal AWide, std::string_view ANames)
    {
        std::vector<Byte> Result(20);
        Result[0] = 20;
        std::memcpy(Result.data() + 16, &AWide, 4);
        Result.insert(Result.end(), ANames.begin(), ANames.end());
        return Result;
    }

    std::vector<HGLOBAL> FBlocks;
};

} // namespace

TEST_F(ZOLClipboard, TheProgramsFormatsAreRegisteredByName)
{
    EXPECT_EQ(GetClipboardFormatName(zoClipboardFormatConfig()), u"text/ovix-config");
    EXPECT_EQ(GetClipboardFormatName(zoClipboardFormatUriList()), u"text/ovix-uri-list");
    EXPECT_EQ(GetClipboardFormatName(zoClipboardFormatShellIDList()), u"Shell IDList Array");
    EXPECT_EQ(zoClipboardFormatUriList(), zoClipboardFormatUriList());
}

TEST_F(ZOLClipboard, FileListsHaveTheHeaderAndUTF16Names)
{
    const HGLOBAL Block = Keep(TZOLGlobalMemory::FromFileList(List({u"a", u"bc"}).get()));
    const std::vector<Byte> Bytes = BytesOf(Block);
    ASSERT_EQ(Bytes.size(), 32u);
    const std::vector<Byte> Header{20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<Byte>(Bytes.begin(), Bytes.begin() + 20), Header);
    const std::vector<Byte> Names{'a', 0, 0, 0, 'b', 0, 'c', 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<Byte>(Bytes.begin() + 20, Bytes.end()), Names);
    EXPECT_EQ(BytesOf(Keep(TZOLGlobalMemory::FromFileList(List({}).get()))).size(), 22u);

    const std::unique_ptr<TZOLStringList> Back(TZOLGlobalMemory::ToFileList(Block));
    ASSERT_TRUE(Back);
    EXPECT_EQ(Back->GetText(), u"a\r\nbc\r\n");
}

TEST_F(ZOLClipboard, SingleByteFileListsAreReadInTheAnsiCodePage)
{
    const std::unique_ptr<TZOLStringList> Names(
        TZOLGlobalMemory::ToFileList(BlockOf(FileListBlock(0, std::string_view("x.mp3\0y.mp3\0\0", 13)))));
    ASSERT_TRUE(Names);
    ASSERT_EQ(Names->Count(), 2);
    EXPECT_EQ(Names->GetString(1), u"y.mp3");
    EXPECT_EQ(TZOLGlobalMemory::ToFileList(BlockOf(FileListBlock(0, std::string_view("\0", 1)))), nullptr);
    EXPECT_EQ(TZOLGlobalMemory::ToFileList(0), nullptr);
}

TEST_F(ZOLClipboard, FileListsAreReadWithinTheirBlock)
{
    // No final zeros: the last name ends at the block's end.
    const std::unique_ptr<TZOLStringList> Cut(
        TZOLGlobalMemory::ToFileList(BlockOf(FileListBlock(1, std::string_view("a\0\0\0b\0", 6)))));
    ASSERT_TRUE(Cut);
    EXPECT_EQ(Cut->GetText(), u"a\r\nb\r\n");
    const std::unique_ptr<TZOLStringList> Open(
        TZOLGlobalMemory::ToFileList(BlockOf(FileListBlock(0, "abc"))));
    ASSERT_TRUE(Open);
    EXPECT_EQ(Open->GetText(), u"abc\r\n");
    std::vector<Byte> Far = FileListBlock(1, std::string_view("a\0\0\0", 4));
    Far[0] = 0xF0;
    Far[1] = 0xFF;
    EXPECT_EQ(TZOLGlobalMemory::ToFileList(BlockOf(Far)), nullptr);
    EXPECT_EQ(TZOLGlobalMemory::ToFileList(BlockOf({20, 0, 0})), nullptr);
}

TEST_F(ZOLClipboard, TextsAreReadInEitherWidthByFormat)
{
    const UnicodeString Wide = u"h\u00e9";
    const TStgMedium WideMedium{TYMED_HGLOBAL, Keep(TZOLGlobalMemory::Alloc(Wide.c_str(), 6)), nullptr};
    EXPECT_EQ(TZOLGlobalMemory::ToString(WideMedium, CF_UNICODETEXT), Wide);
    const TStgMedium Single{TYMED_HGLOBAL, BlockOf({'a', 'b', 0, 'c'}), nullptr};
    EXPECT_EQ(TZOLGlobalMemory::ToString(Single, CF_TEXT), u"ab");
    EXPECT_EQ(TZOLGlobalMemory::ToString(Single, zoClipboardFormatConfig()), u"ab");
    const TStgMedium Files{TYMED_HGLOBAL, Keep(TZOLGlobalMemory::FromFileList(List({u"/a", u"/b"}).get())),
                           nullptr};
    EXPECT_EQ(TZOLGlobalMemory::ToString(Files, CF_HDROP), u"/a\r\n/b\r\n");
    // Without a zero, the whole block.
    EXPECT_EQ(TZOLGlobalMemory::ToString(BlockOf({'x', 0, 'y', 0}), true), u"xy");
    EXPECT_EQ(TZOLGlobalMemory::ToString(HGLOBAL(0), true), u"");
}

TEST_F(ZOLClipboard, MediaHoldBlocksOfTheirData)
{
    TStgMedium Medium;
    EXPECT_FALSE(zoMediumFromData("x", 0, Medium));
    EXPECT_EQ(TZOLGlobalMemory::Alloc("x", 0), 0u);
    ASSERT_TRUE(zoMediumFromData("abc", 3, Medium));
    EXPECT_EQ(Medium.tymed, TYMED_HGLOBAL);
    TStream* Stream = nullptr;
    ASSERT_TRUE(zoMediumToStream(Medium, Stream));
    char Read[4] = {};
    EXPECT_EQ(Stream->GetSize(), 3);
    EXPECT_EQ(Stream->Read(Read, 4), 3);
    EXPECT_STREQ(Read, "abc");
    delete Stream;
    // The stream unlocked the block and left it to the medium.
    EXPECT_FALSE(GlobalUnlock(Medium.hGlobal));
    EXPECT_EQ(GlobalSize(Medium.hGlobal), 3u);
    ReleaseStgMedium(Medium);

    TStgMedium Other{TYMED_FILE, 77, nullptr};
    TZOLStringList* Names = reinterpret_cast<TZOLStringList*>(1);
    EXPECT_FALSE(zoMediumToFileList(Other, Names));
    EXPECT_EQ(Names, reinterpret_cast<TZOLStringList*>(1));
    EXPECT_FALSE(zoMediumToStream(Other, Stream));
    EXPECT_EQ(Other.hGlobal, 77u);

    const TStgMedium Files{TYMED_HGLOBAL, Keep(TZOLGlobalMemory::FromFileList(List({u"f"}).get())), nullptr};
    ASSERT_TRUE(zoMediumToFileList(Files, Names));
    EXPECT_EQ(Names->GetString(0), u"f");
    delete Names;

    const std::unique_ptr<TZOLGlobalMemoryStream> Empty(TZOLGlobalMemoryStream::Create(HGLOBAL(0)));
    EXPECT_EQ(Empty->GetSize(), 0);
}

TEST_F(ZOLClipboard, FormatDescriptorsAskForGlobalMemoryContent)
{
    const TFormatEtc Format = zoMakeFormatEtc(CF_HDROP);
    EXPECT_EQ(Format.cfFormat, CF_HDROP);
    EXPECT_EQ(Format.ptd, nullptr);
    EXPECT_EQ(Format.dwAspect, DVASPECT_CONTENT);
    EXPECT_EQ(Format.lindex, -1);
    EXPECT_EQ(Format.tymed, TYMED_HGLOBAL);
}

TEST_F(ZOLClipboard, TextFilesAndDataRoundTripThroughTheClipboard)
{
    zoClipboardSetText(Clipboard(), u"caf\u00e9");
    EXPECT_TRUE(zoClipboardHasText(Clipboard()));
    EXPECT_EQ(zoClipboardGetText(Clipboard()), u"caf\u00e9");
    TBytes Stored;
    ASSERT_TRUE(ClipboardStore().Get(CF_UNICODETEXT, Stored));
    EXPECT_EQ(Stored.size(), 10u);

    zoClipboardSetFiles(Clipboard(), List({u"/m/x.mp3"}).get());
    EXPECT_FALSE(zoClipboardHasText(Clipboard()));
    ASSERT_TRUE(ClipboardStore().Get(CF_HDROP, Stored));
    const std::unique_ptr<TZOLStringList> Files(TZOLGlobalMemory::ToFileList(BlockOf(Stored)));
    ASSERT_TRUE(Files);
    EXPECT_EQ(Files->GetString(0), u"/m/x.mp3");

    const char Config[] = "<config/>";
    TCustomMemoryStream Stream(Config, sizeof(Config) - 1);
    zoClipboardSetData(zoClipboardFormatConfig(), &Stream);
    ASSERT_TRUE(ClipboardStore().Get(zoClipboardFormatConfig(), Stored));
    EXPECT_EQ(std::string(Stored.begin(), Stored.end()), "<config/>");
}
