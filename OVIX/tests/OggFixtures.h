#pragma once

// What the Ogg tests share: pages built and checked with libogg's CRC, the list of a file's pages, and
// the files of the Ogg encoders and taggers made for each test.

#include "TagFixtures.h"

#include "YUB.Core.h"

#include "ZOL.Utils.Encodings.h"

#include <ogg/ogg.h>

#include <vector>

namespace TagFixtures {

// A page as libogg sees it, with libogg's CRC; APayload is one segment run (the lacing values given).
inline std::string OggPage(Byte AType, Cardinal ASequence, const std::vector<Byte>& ALacing, const std::string& APayload,
                    Int64 AGranule = 0, Cardinal ASerial = 7)
{
    std::string Header = "OggS" + std::string(1, '\0') + char(AType) + LE(UInt64(AGranule), 8) + LE(ASerial, 4) +
                         LE(ASequence, 4) + LE(0, 4) + char(ALacing.size());
    for (const Byte Value : ALacing)
        Header += char(Value);
    ogg_page Page{reinterpret_cast<unsigned char*>(Header.data()), long(Header.size()),
                  reinterpret_cast<unsigned char*>(const_cast<char*>(APayload.data())), long(APayload.size())};
    ogg_page_checksum_set(&Page);
    return Header + APayload;
}

inline std::vector<Byte> Lacing(size_t APacket, bool ATerminate = true)
{
    std::vector<Byte> Result(APacket / 255, 255);
    if (APacket % 255 || ATerminate) Result.push_back(Byte(APacket % 255));
    return Result;
}

// libogg's CRC of the page at the start of AData equals the one stored.
inline bool CrcAgrees(const std::string& AData)
{
    std::string Copy = AData;
    const size_t HeaderSize = 27 + Byte(Copy[26]);
    size_t BodySize = 0;
    for (size_t I = 27; I < HeaderSize; ++I)
        BodySize += Byte(Copy[I]);
    ogg_page Page{reinterpret_cast<unsigned char*>(Copy.data()), long(HeaderSize),
                  reinterpret_cast<unsigned char*>(Copy.data() + HeaderSize), long(BodySize)};
    ogg_page_checksum_set(&Page);
    return Copy.compare(0, HeaderSize + BodySize, AData, 0, HeaderSize + BodySize) == 0;
}

// Each page of the stream: (position, header type, sequence, lacing values).
struct TPageInfo
{
    Int64 Position;
    Byte Type;
    Cardinal Sequence;
    std::vector<Byte> Lacing;
};

inline std::vector<TPageInfo> Pages(const std::string& AData)
{
    std::vector<TPageInfo> Result;
    for (size_t At = 0; At + 27 <= AData.size();) {
        EXPECT_EQ(AData.substr(At, 4), "OggS") << At;
        EXPECT_TRUE(CrcAgrees(AData.substr(At))) << "the CRC of the page at " << At;
        TPageInfo Info{Int64(At), Byte(AData[At + 5]), Cardinal(Byte(AData[At + 18])) | Byte(AData[At + 19]) << 8, {}};
        size_t Body = 0;
        for (size_t I = 0; I < Byte(AData[At + 26]); ++I) {
            Info.Lacing.push_back(Byte(AData[At + 27 + I]));
            Body += Info.Lacing.back();
        }
        At += 27 + Info.Lacing.size() + Body;
        Result.push_back(std::move(Info));
    }
    return Result;
}

// A container of class T loaded from the file.
template <class T> std::unique_ptr<T> LoadContainer(const std::filesystem::path& APath)
{
    return std::unique_ptr<T>(static_cast<T*>(TYUBTagsContainer::CreateFromFile(TYUBTagsContainerClass::Of<T>(),
                                                                                UnicodeString(APath.u16string()), 0)));
}

inline std::string U8(const UnicodeString& AText)
{
    return zoEncodeUTF8(AText);
}

// The files of make-ogg-fixtures.sh in a fresh folder.
class OggFixtureFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto [Output, Status] =
            RunCommand(std::string(OVIX_TEST_TOOLS_DIR) + "/make-ogg-fixtures.sh " + Folder.Path().string());
        if (Status == 77) GTEST_SKIP() << "sox, vorbis-tools, ffmpeg or opus-tools is not installed";
        ASSERT_EQ(Status, 0) << Output;
    }

    TTempFolder Folder;
};

} // namespace TagFixtures
