#pragma once

// The files of the ID3v1, APEv2 and common-container tests: the other taggers' files made at test time,
// a container over the three general tags, and the hand-built trailing blocks.

#include "YUB.FileFormats.Common.h"
#include "YUB.Tags.APEv2.h"
#include "YUB.Tags.ID3v1.h"
#include "YUB.Tags.ID3v2.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"
#include "TagFixtures.h"

#include <memory>

// The general tags of any file; the audio is whatever lies between them.
class TTestCommonContainer : public TYUBTagsContainerCommon
{
    RTL_CLASS_INLINE(TTestCommonContainer, TYUBTagsContainerCommon)
public:
    [[nodiscard]] const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TTestCommonContainer>();
    }
    bool LoadStreamInfo(TStream*) override { return true; }
};

class TCommonTagsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string Command =
            std::string(OVIX_TEST_TOOLS_DIR) + "/make-ape-fixtures.sh " + Folder.Path().string() + " 2>&1";
        const int Status = std::system(Command.c_str());
        if (WIFEXITED(Status) && WEXITSTATUS(Status) == 77) GTEST_SKIP() << "the taggers are not installed";
        ASSERT_EQ(Status, 0);
    }

    [[nodiscard]] std::string Path(const std::string& AName) const { return (Folder / AName).string(); }
    [[nodiscard]] std::string Bytes(const std::string& AName) const { return TagFixtures::ReadAll(Folder / AName); }
    void Write(const std::string& AName, const std::string& ABytes) const
    {
        TagFixtures::WriteAll(Folder / AName, ABytes);
    }
    [[nodiscard]] std::unique_ptr<TTestCommonContainer> Load(const std::string& AName) const
    {
        return std::unique_ptr<TTestCommonContainer>(static_cast<TTestCommonContainer*>(TYUBTagsContainer::CreateFromFile(
            TYUBTagsContainerClass::Of<TTestCommonContainer>(), UTF8ToString(Path(AName)), 0)));
    }
    template <class TChange> void Change(const std::string& AName, TChange&& AChange) const
    {
        auto Container = Load(AName);
        AChange(*Container);
        Container->SaveToFile();
    }

    // The 128-byte block of the fields given, the rest zero.
    static std::string ID3v1Block(const std::string& ATitle, const std::string& AComment, int AByte125,
                                  int AByte126, int AGenre)
    {
        std::string Block(128, '\0');
        Block.replace(0, 3, "TAG");
        Block.replace(3, ATitle.size(), ATitle);
        Block.replace(97, AComment.size(), AComment);
        Block[125] = char(AByte125);
        Block[126] = char(AByte126);
        Block[127] = char(AGenre);
        return Block;
    }
    // A Lyrics3 version 2 block of the fields (identifier, value) with its trailer.
    static std::string Lyrics3(std::initializer_list<std::pair<std::string, std::string>> AFields)
    {
        std::string Block = "LYRICSBEGIN";
        for (const auto& [ID, Value] : AFields) {
            char Length[6];
            std::snprintf(Length, sizeof Length, "%05zu", Value.size());
            Block += ID + Length + Value;
        }
        char Size[7];
        std::snprintf(Size, sizeof Size, "%06zu", Block.size());
        return Block + Size + "LYRICS200";
    }

    TagFixtures::TTempFolder Folder;
};

inline std::string Narrow8(const UnicodeString& S)
{
    return UTF8Encode(S);
}
