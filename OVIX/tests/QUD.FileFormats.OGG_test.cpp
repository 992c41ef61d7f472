/*
 * Checks Ogg page reading and rewriting, and chapter comments, on data built in memory. Pages come
 * from the OggPage fixture, pass through ReplaceData, ReadPage or ReadData, and are then taken
 * apart by Pages or compared byte for byte. Each TQUDOggStream works on a stream declared before
 * it, which therefore outlives it. The chapter test goes both ways: fields become chapters, and
 * the fields saved from them must load as equal chapters.
 */
#include "QUD.FileFormats.OGG.h"

#include "OggFixtures.h"

#include "ZOL.Hashes.h"
#include "ZOL.Utils.Encodings.h"

#include <gtest/gtest.h>

using namespace TagFixtures;

namespace {

std::string View(TMemoryStream& AStream)
{
    return {static_cast<const char*>(AStream.Memory()), size_t(AStream.GetSize())};
}

TEST(OggPage, CrcOfTheOggStandard)
{
    // The reflected CRC-32 of zip files gives CBF43926 for these nine digits, so the expected
    // value also proves that Ogg's own variant is in use.
    TZOLHashState State;
    TZOLHashCRC32::Initialize(State);
    TZOLHashCRC32::Update(State, "123456789", 9);
    EXPECT_EQ(Cardinal(TZOLHashCRC32::Finalize(State).AsUInt64()), 0x89A1897Fu);
}

TEST(OggPage, PreparedPagesAndTheirLacing)
{
    const std::string Region = OggPage(0, 1, Lacing(3), "abc");
    // The stream holds nothing but the one-page region, so the pages returned are exactly those
    // that ReplaceData wrote. A null AData2 means that there is no second packet, which differs
    // from an empty one.
    const auto Replace = [&](const std::string& AData1, const std::string* AData2) {
        TMemoryStream Stream;
        Stream.WriteBuffer(Region.data(), Int64(Region.size()));
        TQUDOggStream Ogg(&Stream);
        TCustomMemoryStream Data1(AData1.data(), Int64(AData1.size()));
        TCustomMemoryStream Data2(AData2 ? AData2->data() : nullptr, AData2 ? Int64(AData2->size()) : 0);
        Ogg.ReplaceData(0, Int64(Region.size()), &Data1, AData2 ? &Data2 : nullptr);
        return Pages(View(Stream));
    };
    // 510 is 2 * 255, the edge case of lacing: a packet ends at the first value below 255, so a
    // complete one needs a closing 0.
    const std::string Packet510(510, 'p');
    auto Result = Replace(Packet510, nullptr);
    ASSERT_EQ(Result.size(), 1u);
    EXPECT_EQ(Result[0].Lacing, (std::vector<Byte>{255, 255, 0}));
    Result = Replace("", &Packet510);
    ASSERT_EQ(Result.size(), 1u);
    // The second packet gets no closing 0 and so stays open, and the empty first packet adds no
    // lacing value.
    EXPECT_EQ(Result[0].Lacing, (std::vector<Byte>{255, 255}));
    EXPECT_EQ(Result[0].Sequence, 1u);

    // 51001 is 200 * 255 + 1: the first page takes 200 full segments, and the last byte goes to a
    // second page marked as continued.
    Result = Replace(std::string(51001, 'q'), nullptr);
    ASSERT_EQ(Result.size(), 2u);
    EXPECT_EQ(Result[0].Lacing, std::vector<Byte>(200, 255));
    EXPECT_EQ(Result[0].Type, 0);
    EXPECT_EQ(Result[1].Lacing, std::vector<Byte>{1});
    EXPECT_EQ(Result[1].Type, TQUDOggPage::htContinued);
    EXPECT_EQ(Result[1].Sequence, 2u);
    // An empty packet and no second one remove the region.
    EXPECT_TRUE(Replace("", nullptr).empty());
}

TEST(OggStream, ReplacingRenumbersOnlyWhenThePageCountChanges)
{
    const std::string Head = OggPage(TQUDOggPage::htBeginOfStream, 0, Lacing(5), "head!");
    const std::string Old = OggPage(0, 1, Lacing(4), "tags");
    std::string Rest;
    for (Cardinal I = 2; I < 6; ++I)
        Rest += OggPage(I == 5 ? TQUDOggPage::htEndOfStream : 0, I, Lacing(10), std::string(10, char('0' + I)), I * 100);
    // Replace captures File by reference, so assigning File later changes the input of the calls
    // that follow.
    std::string File = Head + Old + Rest;
    const auto Replace = [&](size_t APacketSize, std::string& AOut) {
        TMemoryStream Stream;
        Stream.WriteBuffer(File.data(), Int64(File.size()));
        TQUDOggStream Ogg(&Stream);
        Ogg.SerialNumber = 7;
        const std::string Packet(APacketSize, 'n');
        TCustomMemoryStream Data(Packet.data(), Int64(Packet.size()));
        Ogg.ReplaceData(Int64(Head.size()), Int64(Head.size() + Old.size()), &Data, nullptr);
        AOut = View(Stream);
    };
    std::string Same;
    // 40 bytes still fit in one page, so the count stays at six and the pages behind must keep
    // every byte.
    Replace(40, Same);
    EXPECT_EQ(Same.substr(Same.size() - Rest.size()), Rest);
    EXPECT_EQ(Pages(Same).size(), 6u);

    std::string Grown;
    // 60000 bytes need 236 lacing values (235 * 255 + 75). At 200 to a page that makes two pages,
    // so the later ones move from 2..5 to 3..6.
    Replace(60000, Grown);
    const auto Result = Pages(Grown);
    ASSERT_EQ(Result.size(), 7u);
    for (Cardinal I = 0; I < 7; ++I)
        EXPECT_EQ(Result[I].Sequence, I);
    EXPECT_EQ(Result[6].Type, TQUDOggPage::htEndOfStream);

    // The new pages take the stream's serial number, whatever the replaced page had.
    std::string Foreign;
    const std::string OldFile = File;
    File = Head + OggPage(0, 1, Lacing(4), "tags", 0, 9) + Rest;
    Replace(60000, Foreign);
    // The serial number is the four little-endian bytes at offset 14 of a page header.
    for (const auto& Page : Pages(Foreign))
        EXPECT_EQ(Foreign.substr(size_t(Page.Position) + 14, 4), LE(7, 4)) << Page.Sequence;
    File = OldFile;

    TMemoryStream Stream;
    Stream.WriteBuffer(File.data(), Int64(File.size()));
    TQUDOggStream Ogg(&Stream);
    TCustomMemoryStream Empty(nullptr, 0);
    // The first page fills bytes 0 to 32, so both 3 and 50 lie inside pages. The call must throw
    // before it has changed the stream.
    EXPECT_THROW(Ogg.ReplaceData(3, 50, &Empty, nullptr), Exception);
    EXPECT_EQ(View(Stream), File);
}

TEST(OggStream, ResynchronisationLastPageAndData)
{
    const std::string First = OggPage(TQUDOggPage::htBeginOfStream, 0, Lacing(300), std::string(300, 'a'));
    const std::string Second = OggPage(0, 1, Lacing(20), std::string(20, 'b'), 500);
    const std::string Last = OggPage(TQUDOggPage::htEndOfStream, 2, Lacing(5), "ccccc", 900);
    // The reader must skip 100 bytes of junk to find the second page, but must give up on 70000.
    for (const auto& [Junk, Found] : std::initializer_list<std::pair<size_t, bool>>{{100, true}, {70000, false}}) {
        const std::string File = First + std::string(Junk, 'j') + Second + Last;
        TCustomMemoryStream Stream(File.data(), Int64(File.size()));
        TQUDOggStream Ogg(&Stream);
        ASSERT_TRUE(Ogg.ReadPage(false, true));
        EXPECT_EQ(Ogg.SerialNumber, 7u);
        EXPECT_EQ(Ogg.ReadPage(true, false), Found) << Junk;
        if (Found) {
            EXPECT_EQ(Ogg.Page()->GranulePosition(), 500);
        }
        Ogg.Seek(0);
        Ogg.SeekToLastPage();
        // Junk beyond the resynchronisation distance ends the walk.
        EXPECT_EQ(Ogg.Page()->GranulePosition(), Found ? 900 : 0) << Junk;
        // Payloads from the first page on, cut inside the second page's payload.
        const Int64 SecondAt = Int64(First.size() + Junk);
        if (Found) {
            // The end offset counts the 27 fixed header bytes, one lacing byte and 7 payload
            // bytes. Headers and junk must not show up in the data.
            auto Data = Ogg.ReadData(0, SecondAt + 27 + 1 + 7);
            EXPECT_EQ(View(*Data), std::string(300, 'a') + std::string(7, 'b'));
        }
    }
}

TEST(OggChapters, CommentsToChaptersAndBack)
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    Info->StreamInfo.Duration = 300000;
    auto* Fields = Info->CustomFields();
    Fields->Add("CHAPTER001", "00:00:00.000");
    Fields->Add("CHAPTER001NAME", "One");
    Fields->Add("CHAPTER002", "00:01:00.000-->00:02:00.000");
    Fields->Add("CHAPTER002NAME", "Two");
    Fields->Add("CHAPTER003", "00:02:30.500");
    Fields->Add("CHAPTER005", "00:04:00.000");
    std::unique_ptr<TQUDChapters> Chapters(TQUDChapters::Create());
    TQUDOggChapters::Load(Chapters.get(), Info.get());
    ASSERT_EQ(Chapters->Count(), 3);
    // The first chapter has no end and takes the start of the next, 60. The third ends with the
    // file at 300, not at 240, because the missing CHAPTER004 stops the reading before CHAPTER005.
    const double Expected[][2] = {{0, 60}, {60, 120}, {150.5, 300}};
    for (Integer I = 0; I < 3; ++I) {
        EXPECT_NEAR(Chapters->Items(I)->Start, Expected[I][0], 0.001) << I;
        EXPECT_NEAR(Chapters->Items(I)->Finish, Expected[I][1], 0.001) << I;
    }
    EXPECT_EQ(zoEncodeUTF8(Chapters->Items(1)->Title), "Two");
    EXPECT_EQ(zoEncodeUTF8(Chapters->Items(2)->Title), "");

    // A leftover in lower case: Save must remove it along with the old fields, CHAPTER005
    // included. Three chapters with a time and a name each leave six fields, numbered from 000,
    // even where the title is empty.
    Fields->Add("chapter000", "00:00:01.000");
    TQUDOggChapters::Save(Info.get(), Chapters.get());
    ASSERT_EQ(Fields->Count(), 6);
    EXPECT_EQ(Fields->Items(0)->Name, "CHAPTER000");
    EXPECT_EQ(Fields->Items(1)->Name, "CHAPTER000NAME");
    EXPECT_EQ(Fields->Items(2)->Value, "00:01:00.000-->00:02:00.000");
    std::unique_ptr<TQUDChapters> Again(TQUDChapters::Create());
    TQUDOggChapters::Load(Again.get(), Info.get());
    EXPECT_TRUE(Again->Equals(Chapters.get()));
}

} // namespace
