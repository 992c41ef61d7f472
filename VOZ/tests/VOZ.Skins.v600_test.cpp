/*
 * Saves a sample skin as JUX6 or JUX5, loads it again and compares the two, then breaks JUX6
 * packages at chosen offsets and checks the errors. Such a package has an 11-byte header, a
 * 16-byte key and a body masked with that key. Tests that inspect or edit the body call
 * Unscrambled first, work on the plain fields and call Scrambled before loading. FirstEntry
 * locates the file list, because its position depends on the length of the details.
 */
#include "VOZ.Skins.v600.h"

#include "VOZ.Skins.h"
#include "VOZTestSkins.h"
#include "VOZTestStreams.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using enum TVOZSkinFileKind;

// The header takes offsets 0 to 10 and the key 11 to 26, so 27 is the first masked byte.
constexpr size_t BodyStart = 27;

// Covers a large file of 5000 + 7 = 5007 bytes, an image with a path in its name, an empty file
// and one of kind sfkNone that keeps its extension. Files are ordered by kind, so Main.ini comes
// first although it is added last.
std::unique_ptr<TVOZSkin> SampleSkin()
{
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    TVOZSkinDetails* Details = Skin->Details();
    Details->SetName(u"Night");
    Details->SetAuthor(u"Ann");
    Details->SetDescription(u"A dark skin");
    Details->Preview()->SetSize(3, 2);
    Details->Version.Version = 600;
    TVOZSkinFiles* Files = Skin->Files();
    const auto Add = [&](const UnicodeString& AName, TVOZSkinFileKind AKind, std::string_view AData) {
        Files->Add(AName, AKind, StreamOf(TFixture().Raw(AData).Bytes).get(), -1);
    };
    Add(u"Schema", sfkXML, std::string(5000, 'x') + "<skin/>");
    Add(u"Buttons/Play", sfkImage, "not really pixels");
    Add(u"Empty", sfkText, "");
    Add(u"Main.ini", sfkNone, "[FILE]\r\n");
    return Skin;
}

TBytes Save(TVOZSkinFormatClass AFormat, TVOZSkin* ASkin)
{
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    AFormat->Save(Stream.get(), ASkin, nullptr);
    return BytesOf(Stream.get());
}

std::unique_ptr<TVOZSkin> Load(const TBytes& ABytes)
{
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    TVOZSkinManager::Load(StreamOf(ABytes).get(), Skin.get());
    return Skin;
}

// Files are compared by index, so their order has to match as well. Of the preview only the width
// and height are compared.
void ExpectEqualSkins(TVOZSkin* A, TVOZSkin* B)
{
    EXPECT_EQ(A->Details()->Name(), B->Details()->Name());
    EXPECT_EQ(A->Details()->Author(), B->Details()->Author());
    EXPECT_EQ(A->Details()->Description(), B->Details()->Description());
    EXPECT_EQ(A->Details()->Preview()->GetWidth(), B->Details()->Preview()->GetWidth());
    EXPECT_EQ(A->Details()->Preview()->GetHeight(), B->Details()->Preview()->GetHeight());
    EXPECT_EQ(A->Details()->Version, B->Details()->Version);
    // Stops this function when the counts differ, since the loop would otherwise ask B for items
    // it may not have.
    ASSERT_EQ(A->Files()->Count(), B->Files()->Count());
    for (Integer I = 0; I < A->Files()->Count(); ++I) {
        const TVOZSkinFile* FileA = A->Files()->Items(I);
        const TVOZSkinFile* FileB = B->Files()->Items(I);
        EXPECT_EQ(FileA->GetFileName(), FileB->GetFileName());
        EXPECT_EQ(FileA->GetSize(), FileB->GetSize());
        EXPECT_EQ(ContentOf(FileA), ContentOf(FileB)) << UTF8Encode(FileA->GetFileName());
    }
}

// The body with the key taken off, so that its fields can be read and changed.
TBytes Unscrambled(TBytes ABytes)
{
    // The key index follows the offset in the whole package, not in the body: the first body byte,
    // at 27, uses 27 % 16 = 11 and so the key byte at offset 22.
    for (size_t P = BodyStart; P < ABytes.size(); ++P)
        ABytes[P] ^= ABytes[11 + P % 16];
    return ABytes;
}
TBytes Scrambled(TBytes ABytes)
{
    // XOR with the same key undoes itself, so one routine serves both ways as long as the key
    // bytes are left unchanged.
    return Unscrambled(std::move(ABytes));
}

// The offset of the first file entry in an unscrambled package.
size_t FirstEntry(const TBytes& ABytes)
{
    Cardinal DetailsLength;
    std::memcpy(&DetailsLength, &ABytes[BodyStart], 4);
    // Skips the details length, the details and the four-byte file count. The length is only
    // readable in an unscrambled package.
    return BodyStart + 4 + DetailsLength + 4;
}

template <class E> void ExpectLoadRaises(const TBytes& ABytes, const UnicodeString& AMessage)
{
    ExpectRaises<E>([&] { (void)Load(ABytes); }, AMessage);
}

} // namespace

TEST(SkinPackages, JUX6AndJUX5ReadBackEqualToTheSource)
{
    const std::unique_ptr<TVOZSkin> Source = SampleSkin();
    const TBytes Six = Save(TVOZSkinFormat::Of<TVOZSkinFormatJUX6>(), Source.get());
    // Version 600 is 0x0258 and is stored low byte first, as 58 02 00 00. The last byte, 0x10, is
    // the key length of 16. The explicit length keeps the zero bytes in the string.
    EXPECT_EQ(std::string(Six.begin(), Six.begin() + 11), std::string("JUX6\0\x58\x02\0\0\0\x10", 11));
    ExpectEqualSkins(Load(Six).get(), Source.get());

    const TBytes Five = Save(TVOZSkinFormat::Of<TVOZSkinFormatJUX5>(), Source.get());
    EXPECT_EQ(std::string(Five.begin(), Five.begin() + 5), std::string("JUX5\0", 5));
    ExpectEqualSkins(Load(Five).get(), Source.get());

    // A new key for every save: the bytes differ from offset 11 on, the skins do not.
    const TBytes Again = Save(TVOZSkinFormat::Of<TVOZSkinFormatJUX6>(), Source.get());
    EXPECT_EQ(TBytes(Again.begin(), Again.begin() + 11), TBytes(Six.begin(), Six.begin() + 11));
    EXPECT_NE(TBytes(Again.begin() + 11, Again.begin() + 27), TBytes(Six.begin() + 11, Six.begin() + 27));
    // With the keys taken off, both bodies must match byte for byte, so packing the same files has
    // to give the same data.
    const TBytes BodyAgain = Unscrambled(Again);
    const TBytes Body = Unscrambled(Six);
    EXPECT_EQ(TBytes(BodyAgain.begin() + BodyStart, BodyAgain.end()),
              TBytes(Body.begin() + BodyStart, Body.end()));

    const std::unique_ptr<TVOZSkin> Empty(TVOZSkin::Create());
    Empty->Details()->Version.Version = 600;
    const TBytes NoFiles = Unscrambled(Save(TVOZSkinFormat::Of<TVOZSkinFormatJUX6>(), Empty.get()));
    // Without files the package ends right after the count, where the first entry would begin.
    EXPECT_EQ(NoFiles.size(), FirstEntry(NoFiles));
    EXPECT_EQ(Load(Scrambled(NoFiles))->Files()->Count(), 0);
}

TEST(SkinPackages, ImagesAreStoredAndEverythingElsePacked)
{
    const std::unique_ptr<TVOZSkin> Source(TVOZSkin::Create());
    Source->Files()->Add(u"Play", sfkImage, StreamOf(TFixture().Raw("pixels").Bytes).get(), -1);
    Source->Files()->Add(u"Empty", sfkText, StreamOf({}).get(), -1);
    const TBytes Bytes = Unscrambled(Save(TVOZSkinFormat::Of<TVOZSkinFormatJUX6>(), Source.get()));
    // Sorted by kind: the image first.
    const size_t Image = FirstEntry(Bytes);
    EXPECT_EQ(TBytes(Bytes.begin() + Image, Bytes.begin() + Image + 2 + 8 + 1 + 4 + 1 + 6),
              TFixture().Text(u"Play").U8(1).U32(6).U8(0).Raw("pixels").Bytes);
    // The image entry takes 2 + 8 bytes for the name, 1 for the kind, 4 for the size, 1 for the
    // storage and 6 for the data: 22 in all. It has no packed size, because storage 0 keeps the
    // bytes as they are.
    const size_t Text = Image + 22;
    EXPECT_EQ(TBytes(Bytes.begin() + Text, Bytes.begin() + Text + 18),
              TFixture().Text(u"Empty").U8(8).U32(0).U8(1).Bytes);
    Cardinal PackedSize;
    std::memcpy(&PackedSize, &Bytes[Text + 18], 4);
    EXPECT_EQ(Bytes.size(), Text + 22 + PackedSize);
    // An empty file still gets a packed stream, so its packed size is small but not zero.
    EXPECT_GT(PackedSize, 2u);
    EXPECT_LT(PackedSize, 16u);
}

TEST(SkinPackages, PackedEntriesInflateOnlyWhenTheirStreamIsTaken)
{
    const std::unique_ptr<TVOZSkin> Source = SampleSkin();
    const std::unique_ptr<TVOZSkin> Loaded =
        Load(Save(TVOZSkinFormat::Of<TVOZSkinFormatJUX6>(), Source.get()));
    TVOZSkinFile* Schema;
    ASSERT_TRUE(Loaded->Files()->Find(u"Schema", sfkXML, Schema));
    // The entry still holds packed data after the load, yet it knows its inflated size of 5007.
    EXPECT_NE(dynamic_cast<TVOZZLibFileData*>(Schema->Data.get()), nullptr);
    EXPECT_EQ(Schema->GetSize(), 5007);
    // Nested locks share one inflated copy.
    TStream* Outer = Schema->Data->LockData();
    TStream* Inner = Schema->Data->LockData();
    EXPECT_EQ(Outer, Inner);
    EXPECT_EQ(Inner->GetSize(), 5007);
    // Two locks need two unlocks. The content must still be readable after the last one.
    Schema->Data->UnlockData();
    Schema->Data->UnlockData();
    EXPECT_EQ(ContentOf(Schema).substr(5000), "<skin/>");
}

TEST(SkinPackages, DetailsAloneIgnoreTheFileList)
{
    TBytes Bytes = Unscrambled(Save(TVOZSkinFormat::Of<TVOZSkinFormatJUX6>(), SampleSkin().get()));
    // Leaves three bytes of the first entry: the two-byte name length and half a character.
    // Loading only the details must not reach them, while the full load fails there.
    Bytes.resize(FirstEntry(Bytes) + 3);
    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    TVOZSkinManager::Load(StreamOf(Scrambled(Bytes)).get(), nullptr, Details.get(), nullptr);
    EXPECT_EQ(Details->Name(), u"Night");
    EXPECT_EQ(Details->Description(), u"A dark skin");
    EXPECT_EQ(Details->Version.Version, 600);
    EXPECT_THROW((void)Load(Scrambled(Bytes)), EReadError);
}

TEST(SkinPackages, DamagedPackagesGiveClearErrors)
{
    const TBytes Good = Unscrambled(Save(TVOZSkinFormat::Of<TVOZSkinFormatJUX6>(), SampleSkin().get()));
    const size_t Entry = FirstEntry(Good);
    // The first entry is Main.ini (kind 0): name, kind, size, storage.
    const size_t Storage = Entry + 2 + 16 + 1 + 4;
    ASSERT_EQ(Good[Storage], 1);

    TBytes Flag = Good;
    Flag[9] = 1;
    ExpectLoadRaises<EVOZStreamCorrupted>(Scrambled(Flag), u"Binary stream has been corrupted");
    // Has a key length of 0 and ends at offset 11, so there is nothing to scramble.
    TBytes NoKey = TFixture().Raw("JUX6").U8(0).U32(600).U8(0).U8(0).Bytes;
    ExpectLoadRaises<EVOZStreamCorrupted>(NoKey, u"Binary stream has been corrupted");
    TBytes Compression = Good;
    Compression[Storage] = 2;
    ExpectLoadRaises<EVOZUnsupportedCompression>(
        Scrambled(Compression), u"Skin file 1 of 4 \"Main.ini\": Unsupported compression is used");
    TBytes Kind = Good;
    Kind[Entry + 18] = 9;
    EXPECT_THROW((void)Load(Scrambled(Kind)), EVOZException);
    TBytes Escape = Good;
    Escape[Entry + 2] = '/';
    EXPECT_THROW((void)Load(Scrambled(Escape)), EVOZException);

    // Sizes beyond the data are refused before anything is allocated for them.
    for (const size_t Field : {size_t(BodyStart), Entry - 4, Storage + 1}) {
        TBytes Huge = Good;
        std::memset(&Huge[Field], 0xFF, 4);
        EXPECT_THROW((void)Load(Scrambled(Huge)), EReadError) << Field;
    }

    // Packed data that does not inflate, or inflates to another size, fails the load; so does a package
    // that ends within an entry. The message names the entry and what it expected.
    Cardinal PackedSize;
    std::memcpy(&PackedSize, &Good[Storage + 1], 4);
    TBytes Checksum = Good;
    // A zlib stream ends with a four-byte checksum of the inflated data. Changing its last two
    // bytes leaves the compressed data intact, so only the final check can fail.
    Checksum[Storage + 5 + PackedSize - 1] ^= 0xFF;
    Checksum[Storage + 5 + PackedSize - 2] ^= 0xFF;
    TBytes Size = Good;
    // Changes the low byte of the inflated size from 8 to 9, while the packed data still gives 8
    // bytes.
    Size[Storage - 4] = 9;
    // Keeps 8 of the 16 packed bytes, so the package ends inside the first entry.
    const TBytes Truncated(Good.begin(), Good.begin() + Storage + 5 + PackedSize / 2);
    const struct
    {
        const char* Name;
        TBytes Bytes;
        const char16_t* Expected;
    } Cases[] = {
        {"checksum", Checksum,
         u"Skin file 1 of 4 \"Main.ini\": its 16 packed bytes do not inflate to the 8 bytes"},
        {"size", Size, u"Skin file 1 of 4 \"Main.ini\": its 16 packed bytes do not inflate to the 9 bytes"},
        {"truncated", Truncated, u"Skin file 1 of 4 \"Main.ini\": the package ends before the entry does"},
    };
    for (const auto& Case : Cases) {
        try {
            (void)Load(Scrambled(Case.Bytes));
            ADD_FAILURE() << Case.Name << ": loaded";
        } catch (const Exception& E) {
            // Searching backwards from position 0 can match only at the start, so this checks the
            // prefix and allows further text after it.
            EXPECT_EQ(E.Message().rfind(Case.Expected, 0), 0u)
                << Case.Name << ": " << UTF8Encode(E.Message());
        }
    }
}

TEST(SkinPackages, Version500IsRaisedTo600WithoutChanges)
{
    const std::unique_ptr<TVOZSkin> Source = SampleSkin();
    Source->Details()->Version.Version = 500;
    const std::unique_ptr<TVOZSkin> Loaded =
        Load(Save(TVOZSkinFormat::Of<TVOZSkinFormatJUX5>(), Source.get()));
    EXPECT_EQ(Loaded->Details()->Version.Version, 500);
    EXPECT_TRUE(TVOZSkinManager::Convert(600, Loaded.get()));
    // ExpectEqualSkins compares versions too, so the source is raised by hand. All else must be
    // equal without any change.
    Source->Details()->Version.Version = 600;
    ExpectEqualSkins(Loaded.get(), Source.get());
}
