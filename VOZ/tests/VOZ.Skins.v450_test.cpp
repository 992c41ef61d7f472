/*
 * Builds packages in the older JUX4 and JUX3 layouts field by field and checks that loading them
 * gives the right skin or the right error. Data runs from DetailsBytes and FileBlock into Package,
 * which masks the details and deflates the file block, and then through Load into a fresh skin.
 * Both parts are masked with one shared Key, which is also written into the package. Damage is
 * applied either to the parts before packing or to the finished bytes, at offsets that follow the
 * field order in Package. The last test carries a JUX4 skin on through conversion to version 600.
 */
#include "VOZ.Skins.v450.h"

#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Skins.h"
#include "VOZ.Skins.v350.h"
#include "VOZTestSkins.h"
#include "VOZTestStreams.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImage.h"

#include <gtest/gtest.h>

namespace {

using enum TVOZSkinFileKind;

constexpr Cardinal Key = 0x1234ABCD;

// The details come from the real SaveToStream, so only the layout around them is written by hand.
// The author is fixed to Ann, which the layout test reads back.
TBytes DetailsBytes(const UnicodeString& AName)
{
    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    Details->SetName(AName);
    Details->SetAuthor(u"Ann");
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Details->SaveToStream(Stream.get());
    return BytesOf(Stream.get());
}

// An inflated file block: the table of (name, offset, size), then the data.
struct TEntry
{
    std::u16string Name;
    Cardinal Offset;
    Cardinal Size;
};
// ACount is written as given and not derived from AEntries, so a test can claim 1000000 files over
// an empty table, or a negative number of them. Offsets count from the start of AData, not from
// the start of the block.
TBytes FileBlock(Integer ACount, const std::vector<TEntry>& AEntries, std::string_view AData)
{
    TFixture Block;
    Block.U32(Cardinal(ACount));
    for (const TEntry& Entry : AEntries)
        Block.Text(Entry.Name).U32(Entry.Offset).U32(Entry.Size);
    return Block.Raw(AData).Bytes;
}
TBytes SampleBlock()
{
    return FileBlock(3, {{u"Schema.xml", 0, 7}, {u"Play.img", 7, 6}, {u"Same.txt", 7, 6}}, "<skin/>pixels");
}

// The values index Signatures in Package, so the order in both places has to match.
enum class TLayout
{
    JUX4,
    JUX3v6,
    JUX3v5,
    JUX3v3
};

// A package written field by field from the layout, scrambled with our mask.
TBytes Package(TLayout ALayout, const TBytes& ADetails, const TBytes& ABlock, Cardinal AVersion = 450)
{
    static constexpr const char* Signatures[] = {"JUX4\0", "JUX3\6", "JUX3\5", "JUX3\3"};
    TFixture Package;
    // The explicit length of 5 matters for JUX4, whose last signature byte is zero: a view made
    // from the bare pointer would stop after four characters.
    Package.Raw(std::string_view(Signatures[size_t(ALayout)], 5));
    // JUX3v5 and JUX3v3 have no version field. Their key follows the signature directly, and
    // AVersion has no effect.
    if (ALayout == TLayout::JUX4 || ALayout == TLayout::JUX3v6) Package.U32(AVersion);
    Package.U32(Key);
    TBytes Details = ADetails;
    // Masks the local copy in place. The length stays the same, so the size written next fits the
    // masked bytes too.
    TVOZSkinStreamHelper::ScrambleBlock(Details.data(), Int64(Details.size()), Key);
    Package.U32(Cardinal(Details.size()));
    Package.Bytes.insert(Package.Bytes.end(), Details.begin(), Details.end());
    // Only JUX4 stores the inflated size of the file block. In the other layouts the deflated data
    // starts right after the details.
    if (ALayout == TLayout::JUX4) Package.U32(Cardinal(ABlock.size()));
    const std::unique_ptr<TMemoryStream> Packed(TMemoryStream::Create());
    TVOZSkinStreamHelper::Deflate(StreamOf(ABlock).get(), Packed.get(), nullptr, &Key);
    const TBytes PackedBytes = BytesOf(Packed.get());
    Package.Bytes.insert(Package.Bytes.end(), PackedBytes.begin(), PackedBytes.end());
    return Package.Bytes;
}

std::unique_ptr<TVOZSkin> Load(const TBytes& ABytes)
{
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // The input stream is destroyed at the end of this statement, so the loaded files cannot
    // depend on it when a test reads them later.
    TVOZSkinManager::Load(StreamOf(ABytes).get(), Skin.get());
    return Skin;
}

std::string FileContent(TVOZSkin* ASkin, UnicodeStringView AName, TVOZSkinFileKind AKind)
{
    TVOZSkinFile* File = nullptr;
    // A missing file gives a text that no test expects as content, so the comparison fails with a
    // readable reason and the null pointer is never followed.
    if (!ASkin->Files()->Find(AName, AKind, File)) return "<missing>";
    return ContentOf(File);
}

} // namespace

TEST(LegacyPackages, EveryLayoutReadsVersionDetailsAndFiles)
{
    // Written goes into the package and Version is what the loader must report. They part ways for
    // the two layouts without a version field: 0 is passed but not stored, and 350 has to come
    // from the format itself.
    const struct
    {
        TLayout Layout;
        Cardinal Written;
        Word Version;
    } Cases[] = {{TLayout::JUX4, 450, 450},
                 {TLayout::JUX3v6, 400, 400},
                 {TLayout::JUX3v5, 0, 350},
                 {TLayout::JUX3v3, 0, 350}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(int(Case.Layout));
        const std::unique_ptr<TVOZSkin> Skin =
            Load(Package(Case.Layout, DetailsBytes(u"Old"), SampleBlock(), Case.Written));
        EXPECT_EQ(Skin->Details()->Version.Version, Case.Version);
        EXPECT_EQ(Skin->Details()->Name(), u"Old");
        EXPECT_EQ(Skin->Details()->Author(), u"Ann");
        ASSERT_EQ(Skin->Files()->Count(), 3);
        EXPECT_EQ(FileContent(Skin.get(), u"Schema", sfkXML), "<skin/>");
        // Two entries on the same bytes share them.
        EXPECT_EQ(FileContent(Skin.get(), u"Play", sfkImage), "pixels");
        EXPECT_EQ(FileContent(Skin.get(), u"Same", sfkText), "pixels");
    }
}

TEST(LegacyPackages, FormatsAreRegisteredReadOnly)
{
    // Three formats share the extension .jux3, so the signature is what must lead FindFormat to
    // the exact class. Those three also share one expected error text, which names JUX3v6.
    const struct
    {
        TVOZSkinFormatClass Format;
        const char16_t* Ext;
        const char16_t* SaveError;
    } Cases[] = {
        {TVOZSkinFormat::Of<TVOZSkinFormatJUX4>(), u".jux4", u"TVOZSkinFormatJUX4.Save"},
        {TVOZSkinFormat::Of<TVOZSkinFormatJUX3v6>(), u".jux3", u"TVOZSkinFormatJUX3v6.Save"},
        {TVOZSkinFormat::Of<TVOZSkinFormatJUX3v5>(), u".jux3", u"TVOZSkinFormatJUX3v6.Save"},
        {TVOZSkinFormat::Of<TVOZSkinFormatJUX3v3>(), u".jux3", u"TVOZSkinFormatJUX3v6.Save"},
    };
    for (const auto& Case : Cases) {
        TVOZSkinFormatClass Found = nullptr;
        EXPECT_TRUE(TVOZSkinManager::FindFormat(Case.Format->GetSignature(), Found));
        EXPECT_EQ(Found, Case.Format);
        EXPECT_EQ(Case.Format->GetExt(), Case.Ext);
        const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
        const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
        ExpectRaises<ENotSupportedException>([&] { Case.Format->Save(Stream.get(), Skin.get(), nullptr); },
                                             Case.SaveError);
    }
}

TEST(LegacyPackages, DetailsSizeMustLieWithinItsBounds)
{
    const TBytes Block = SampleBlock();
    // Sizes 0 and 262140 lie just outside the range: the first has no details at all, the second
    // is one byte more than the 262139 that must still load below.
    for (const size_t Size : {size_t(0), size_t(262140)})
        ExpectRaises<Exception>([&] { (void)Load(Package(TLayout::JUX4, TBytes(Size, 0), Block)); },
                                u"TVOZSkinFormatJUX4.DetailsLoad fails");
    ExpectRaises<Exception>([&] { (void)Load(Package(TLayout::JUX3v5, {}, Block)); },
                            u"TVOZSkinFormatJUX3v5.DetailsLoad fails");
    // The largest size reads: the details are followed by padding they do not read.
    TBytes Padded = DetailsBytes(u"Big");
    Padded.resize(262139, 0);
    EXPECT_EQ(Load(Package(TLayout::JUX4, Padded, Block))->Details()->Name(), u"Big");
}

TEST(LegacyPackages, Layout5HasItsKeyAtOffset5AndVersion350)
{
    const TBytes Bytes = Package(TLayout::JUX3v5, DetailsBytes(u"Five"), SampleBlock());
    EXPECT_EQ(TBytes(Bytes.begin() + 5, Bytes.begin() + 9), TFixture().U32(Key).Bytes);
    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    const std::unique_ptr<TMemoryStream> Stream = StreamOf(Bytes);
    // LoadDetails starts just past the five signature bytes. The test calls the format directly,
    // so it has to skip them itself.
    Stream->SetPosition(5);
    TVOZSkinFormat::Of<TVOZSkinFormatJUX3v5>()->LoadDetails(Stream.get(), Details.get());
    EXPECT_EQ(Details->Version.Version, 350);
    EXPECT_EQ(Details->Name(), u"Five");
}

TEST(LegacyPackages, LoadDetailsLeavesTheFileBlockAlone)
{
    // A file block of garbage: inflating it would raise.
    TBytes Bytes = Package(TLayout::JUX3v6, DetailsBytes(u"Six"), SampleBlock(), 400);
    // Signature 5, version 4, key 4 and details size 4 make 17 bytes before the details. JUX3v6
    // stores no inflated size, so the file block follows them at once.
    const size_t BlockStart = 5 + 4 + 4 + 4 + DetailsBytes(u"Six").size();
    for (size_t I = BlockStart; I < Bytes.size(); ++I)
        Bytes[I] = 0xEE;
    const std::unique_ptr<TMemoryStream> Stream = StreamOf(Bytes);
    Stream->SetPosition(5);
    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    TVOZSkinFormat::Of<TVOZSkinFormatJUX3v6>()->LoadDetails(Stream.get(), Details.get());
    EXPECT_EQ(Details->Name(), u"Six");
    EXPECT_EQ(Details->Version.Version, 400);
    // Reading must stop exactly at the first garbage byte. The full load of the same bytes then
    // fails, which shows that the garbage would have been noticed.
    EXPECT_EQ(Stream->GetPosition(), Int64(BlockStart));
    EXPECT_THROW((void)Load(Bytes), Exception);
}

TEST(LegacyPackages, EmptyOrNegativeCountsAddNoFiles)
{
    // A count of -1 is stored as 0xFFFFFFFF. It has to be read as signed, because as an unsigned
    // number it would be a huge count that the block cannot hold, and the load would be refused.
    for (const Integer Count : {0, -1, -2000000000})
        for (const TLayout Layout : {TLayout::JUX4, TLayout::JUX3v6}) {
            const TBytes Bytes = Package(Layout, DetailsBytes(u"None"), FileBlock(Count, {}, "tail"));
            EXPECT_EQ(Load(Bytes)->Files()->Count(), 0);
        }
}

TEST(LegacyPackages, DamagedPackagesAreRefused)
{
    // With five data bytes, offset 2 and size 5 end at 7, past the data. Offset 0xFFFFFFFF plus
    // size 2 wraps to 1 in 32 bits, so a check of the plain 32-bit sum would accept it.
    const TBytes Details = DetailsBytes(u"Bad");
    // A count the block cannot hold, a window past the end, an offset that wraps.
    for (const TBytes& Block : {FileBlock(1000000, {}, ""), FileBlock(1, {{u"A.txt", 2, 5}}, "12345"),
                                FileBlock(1, {{u"A.txt", 0xFFFFFFFF, 2}}, "12345")})
        for (const TLayout Layout : {TLayout::JUX4, TLayout::JUX3v6})
            EXPECT_THROW((void)Load(Package(Layout, Details, Block)), EVOZStreamCorrupted);

    // A stored size that differs from the data, and a file block cut short.
    TBytes Wrong = Package(TLayout::JUX4, Details, SampleBlock());
    const size_t SizeField = 5 + 4 + 4 + 4 + Details.size();
    // Flipping the lowest bit moves the stored size by one while the deflated data stays intact,
    // so the mismatch alone causes the error.
    Wrong[SizeField] ^= 1;
    ExpectRaises<Exception>([&] { (void)Load(Wrong); }, u"Unpack Error");
    TBytes Short = Package(TLayout::JUX3v6, Details, SampleBlock());
    // JUX3v6 has no stored size to compare with, so the lost end must show up while inflating.
    Short.resize(Short.size() - 6);
    EXPECT_THROW((void)Load(Short), Exception);
    // An unsafe name.
    EXPECT_THROW((void)Load(Package(TLayout::JUX4, Details, FileBlock(1, {{u"../x.txt", 0, 1}}, "1"))),
                 Exception);
}

TEST(LegacyPackages, OversizedBlocksAreRefusedBeforeTheyInflate)
{
    const TBytes Details = DetailsBytes(u"Huge");
    // A stored size past the formats' limit, and a block of zeros that inflates past it when measured.
    TBytes Stored = Package(TLayout::JUX4, Details, SampleBlock());
    const size_t SizeField = 5 + 4 + 4 + 4 + Details.size();
    // One above the limit is the smallest stored size that has to be refused.
    const TBytes Limit = TFixture().U32(Cardinal(TVOZSkinFormatJUX4::MaxUnpackedSize + 1)).Bytes;
    std::copy(Limit.begin(), Limit.end(), Stored.begin() + Integer(SizeField));
    EXPECT_THROW((void)Load(Stored), EVOZException);

    // Read as a file block, these zeros would be a count of 0, which loads without error. The size
    // limit is therefore the only reason for this load to fail.
    TBytes Zeros(size_t(TVOZSkinFormatJUX4::MaxUnpackedSize + 4096), 0);
    EXPECT_THROW((void)Load(Package(TLayout::JUX3v6, Details, Zeros)), EVOZException);
}

TEST(LegacyPackages, A450PackageRunsThroughTheChainTo600)
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(5, 3);
    const std::unique_ptr<TMemoryStream> ImageBytes(TMemoryStream::Create());
    Image->SaveToStream(ImageBytes.get());
    const std::string Pixels(static_cast<const char*>(ImageBytes->Memory()), size_t(ImageBytes->GetSize()));
    const std::string Schema =
        R"(<skin><forms><form name="Main"><controls><control class="ScrollBarVertical"/>)"
        R"(</controls></form></forms></skin>)";
    // The image lies directly behind the schema, so its offset is the length of the schema.
    const TBytes Block = FileBlock(2,
                                   {{u"Schema.xml", 0, Cardinal(Schema.size())},
                                    {u"Knob.img", Cardinal(Schema.size()), Cardinal(Pixels.size())}},
                                   Schema + Pixels);
    const std::unique_ptr<TVOZSkin> Skin = Load(Package(TLayout::JUX4, DetailsBytes(u"Chain"), Block));
    ASSERT_TRUE(TVOZSkinManager::Convert(600, Skin.get()));
    EXPECT_EQ(Skin->Details()->Version.Version, 600);

    const std::unique_ptr<TZOLXMLDocument> Document(Skin->Resources()->LoadSchema(u"Schema"));
    TZOLXMLNode* Control;
    ASSERT_TRUE(Document->FindNodeByPath({u"skin", u"forms", u"form", u"controls", u"control"}, Control));
    // The conversion has to rewrite the old class ScrollBarVertical and mark the root node, while
    // the image must come through with its 5 by 3 size.
    EXPECT_EQ(Control->Attributes()->GetValue(u"class"), u"ScrollBar");
    EXPECT_EQ(Document->FindNode(u"skin")->Attributes()->GetValue(u"CompatibilityMode"), u"4");
    const std::unique_ptr<TZOLSkinImage> Again(TZOLSkinImage::Create());
    TVOZSkinFile* File = nullptr;
    ASSERT_TRUE(Skin->Files()->Find(u"Knob", sfkImage, File));
    File->ReadData([&](TStream* AStream) { Again->LoadFromStream(AStream); });
    EXPECT_EQ(Again->Width(), 5);
    EXPECT_EQ(Again->Height(), 3);
}
