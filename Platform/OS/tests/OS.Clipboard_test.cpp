/*
 * Checks the global memory blocks, the clipboard format names and the clipboard object against the
 * store behind it. Most of the clipboard tests use the in-process store; one installs a counting
 * store to see how often the content is cleared.
 */
#include "OS.Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

class OSClipboard : public testing::Test
{
protected:
    // Takes out a store that a test installed, so that the next test does not meet it. The
    // counting store refers to a local variable of the test body, which is gone by now.
    void TearDown() override { SetClipboardStore(nullptr); }
};

// A store that counts what reaches it, as the window layer's would.
class TCountingStore final : public TClipboardStore
{
public:
    explicit TCountingStore(int& AClears) : FClears(AClears) {}
    void Clear() override
    {
        ++FClears;
        FData.clear();
    }
    void Put(Word AFormat, TBytes AData) override { FData[AFormat] = std::move(AData); }
    bool Get(Word AFormat, TBytes& AData) override
    {
        if (!FData.contains(AFormat)) return false;
        AData = FData[AFormat];
        return true;
    }
    bool Has(Word AFormat) override { return FData.contains(AFormat); }

private:
    int& FClears;
    std::map<Word, TBytes> FData;
};

} // namespace

TEST_F(OSClipboard, BlocksLiveFromAllocationToFree)
{
    const HGLOBAL Block = GlobalAlloc(GHND, 3);
    ASSERT_NE(Block, 0u);
    EXPECT_EQ(GlobalSize(Block), 3u);
    const Byte* Memory = static_cast<const Byte*>(GlobalLock(Block));
    ASSERT_NE(Memory, nullptr);
    // GHND asks for zeroed memory; the OR is 0 only when all three bytes are.
    EXPECT_EQ(Memory[0] | Memory[1] | Memory[2], 0);
    EXPECT_EQ(GlobalLock(Block), Memory);
    // Two locks were taken above. The first unlock returns true because one lock remains, the
    // second false because the count reached zero.
    EXPECT_TRUE(GlobalUnlock(Block));
    EXPECT_FALSE(GlobalUnlock(Block));
    EXPECT_EQ(GlobalFree(Block), 0u);
    EXPECT_EQ(GlobalLock(Block), nullptr);
    EXPECT_EQ(GlobalSize(Block), 0u);
    // GlobalFree returns 0 on success and the handle itself on failure, here for a block already
    // freed.
    EXPECT_EQ(GlobalFree(Block), Block);
}

TEST_F(OSClipboard, FormatNamesGiveOneIdentifierIgnoringCase)
{
    const Word Format = RegisterClipboardFormat(u"text/ovix-config");
    EXPECT_GE(Format, 0xC000);
    EXPECT_EQ(RegisterClipboardFormat(u"TEXT/OVIX-CONFIG"), Format);
    EXPECT_NE(RegisterClipboardFormat(u"text/ovix-uri-list"), Format);
    EXPECT_EQ(GetClipboardFormatName(Format), u"text/ovix-config");
    EXPECT_EQ(RegisterClipboardFormat(u""), 0);
    // Only registered formats have a name; a predefined one gives an empty text.
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT), u"");
}

TEST_F(OSClipboard, TextRoundTripsThroughTheInProcessStore)
{
    Clipboard()->SetAsText(u"h\u00e9llo");
    EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
    EXPECT_EQ(Clipboard()->GetAsText(), u"h\u00e9llo");
    TBytes Data;
    ASSERT_TRUE(ClipboardStore().Get(CF_UNICODETEXT, Data));
    // Five UTF-16 units and the terminating zero, two bytes each: 6 * 2 = 12.
    EXPECT_EQ(Data.size(), 12u);
    // Single-byte text is read up to its first zero.
    Clipboard()->Clear();
    ClipboardStore().Put(CF_TEXT, {Byte('a'), Byte('b'), 0, Byte('c')});
    EXPECT_EQ(Clipboard()->GetAsText(), u"ab");
}

TEST_F(OSClipboard, FormatsPutDuringOneOpenReplaceTheContentTogether)
{
    int Clears = 0;
    SetClipboardStore(std::make_unique<TCountingStore>(Clears));
    const Word Format = RegisterClipboardFormat(u"x-test");
    Clipboard()->Open();
    Clipboard()->SetAsText(u"a");
    const HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, 2);
    std::memcpy(GlobalLock(Block), "zz", 2);
    GlobalUnlock(Block);
    Clipboard()->SetAsHandle(Format, Block);
    Clipboard()->Close();
    // Two formats were put between Open and Close, yet the old content was cleared once. A clear
    // for each format would have dropped the text before the block arrived.
    EXPECT_EQ(Clears, 1);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
    EXPECT_TRUE(Clipboard()->HasFormat(Format));
    // The block went to the clipboard.
    EXPECT_EQ(GlobalSize(Block), 0u);
    // Without an Open around it, this call replaces the whole content by itself, so the custom
    // format disappears.
    Clipboard()->SetAsText(u"b");
    EXPECT_EQ(Clears, 2);
    EXPECT_FALSE(Clipboard()->HasFormat(Format));
}

TEST_F(OSClipboard, MediaFreeTheirBlock)
{
    TStgMedium Medium{TYMED_HGLOBAL, GlobalAlloc(GHND, 1), nullptr};
    // Kept apart, as the release may change the medium's own field.
    const HGLOBAL Block = Medium.hGlobal;
    ReleaseStgMedium(Medium);
    EXPECT_EQ(GlobalSize(Block), 0u);
    EXPECT_EQ(Medium.tymed, TYMED_NULL);
}
