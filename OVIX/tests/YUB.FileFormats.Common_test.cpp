/*
 * Edits the ID3v1, ID3v2 and APEv2 tags of small MP3 files and checks both the bytes on disk and
 * the values read back. Each test starts from base.mp3, which carries no tags, so its bytes serve
 * as the reference for the audio. After a change the file is loaded anew, and tag sizes from that
 * load locate the parts: ID3v2, audio, APEv2, ID3v1.
 */
#include "YUB.FileFormats.Common.h"

#include "CommonTagsFixture.h"

#include <gtest/gtest.h>

using TCommonContainerTest = TCommonTagsTest;

TEST_F(TCommonContainerTest, SavingKeepsTheOrderOfTheThreeTagsAndTheAudio)
{
    const std::string Audio = Bytes("base.mp3");
    // The first change creates the three tags, the second touches ID3v2 alone; the other two must
    // keep their places through that second save.
    Change("base.mp3", [](TTestCommonContainer& C) {
        for (TYUBTag* Tag : {static_cast<TYUBTag*>(C.ID3v1), static_cast<TYUBTag*>(C.ID3v2),
                             static_cast<TYUBTag*>(C.APEv2)})
            Tag->SetValue(qivTitle, u"First");
    });
    Change("base.mp3", [](TTestCommonContainer& C) { C.ID3v2->SetValue(qivTitle, u"Changed"); });
    const std::string After = Bytes("base.mp3");
    ASSERT_EQ(After.substr(0, 3), "ID3");
    const auto Container = Load("base.mp3");
    const size_t AudioStart = Container->ID3v2->TagSize;
    EXPECT_TRUE(After.substr(AudioStart, Audio.size()) == Audio) << "the audio bytes are those of before";
    const size_t ApeStart = AudioStart + Audio.size();
    // The APEv2 tag's size leaves out its header.
    EXPECT_EQ(After.size(), ApeStart + 32 + Container->APEv2->TagSize + 128);
    // The APEv2 footer is 32 bytes long and sits directly before the 128-byte ID3v1 block, and it
    // opens with the same signature as the header.
    EXPECT_EQ(After.substr(After.size() - 128 - 32, 8), "APETAGEX");
    EXPECT_EQ(After.substr(After.size() - 128, 3), "TAG");
    EXPECT_EQ(Container->ID3v2->GetValue(qivTitle), u"Changed");
    // The container numbers its tags ID3v1, ID3v2, APE, which is not their order in the file.
    EXPECT_EQ(Container->TagCount(), 3);
    EXPECT_EQ(Container->GetTag(0)->TagName, u"ID3v1");
    EXPECT_EQ(Container->GetTag(1)->TagName, u"ID3v2");
    EXPECT_EQ(Container->GetTag(2)->TagName, u"APE");
}

TEST_F(TCommonContainerTest, GetInfoPrefersID3v2ThenBetterAPEv2ValuesAndFillsFromID3v1)
{
    // In the last row "Cafe" from ID3v2 gives way to the APEv2 value, which is the same word with
    // its accent.
    const struct
    {
        const char16_t* ID3v1;
        const char16_t* ID3v2;
        const char16_t* APEv2;
        const char16_t* Title;
    } Cases[] = {
        {u"Only one", u"", u"", u"Only one"},
        {u"Plain", u"From two", u"", u"From two"},
        {u"", u"Cafe", u"Caf\u00e9", u"Caf\u00e9"},
    };
    for (const auto& Case : Cases) {
        // A fresh copy for each case, so no tag of the case before is left in it.
        Write("p.mp3", Bytes("base.mp3"));
        Change("p.mp3", [&](TTestCommonContainer& C) {
            C.ID3v1->SetValue(qivTitle, Case.ID3v1);
            C.ID3v2->SetValue(qivTitle, Case.ID3v2);
            C.APEv2->SetValue(qivTitle, Case.APEv2);
            // The album is set in ID3v1 alone and must come through even where the title is taken
            // from another tag.
            C.ID3v1->SetValue(qivAlbum, u"Album from one");
        });
        const std::unique_ptr<TQUDFileInfo> Info(Load("p.mp3")->CreateFileInfo());
        EXPECT_EQ(Info->GetValue(qivTitle), Case.Title);
        EXPECT_EQ(Info->GetValue(qivAlbum), u"Album from one");
    }
}

// An APE tag at the very end whose bytes spell "TAG" 128 bytes before the end is not an ID3v1 block: it
// reads back, and a later ID3v1 save goes after it instead of cutting it.
TEST_F(TCommonContainerTest, AnAPETagSpellingTAGWhereAnID3v1BlockWouldStartStays)
{
    const std::string Audio = Bytes("base.mp3");
    // The title item is 14 bytes of head and key, the footer 32: byte 4 of a 100-byte title is 128 from the end.
    const UnicodeString Title = u"The TAG" + UnicodeString(93, u'x');
    Change("base.mp3", [&](TTestCommonContainer& C) { C.APEv2->SetValue(qivTitle, Title); });
    // Confirms that the bytes really spell the mark at that place; otherwise the checks below
    // would prove nothing.
    ASSERT_EQ(Bytes("base.mp3").substr(Bytes("base.mp3").size() - 128, 3), "TAG");
    auto Container = Load("base.mp3");
    EXPECT_EQ(Container->APEv2->GetValue(qivTitle), Title);
    EXPECT_TRUE(Container->ID3v1->IsEmpty());
    EXPECT_EQ(Container->ID3v1->TagSize, 0u);

    Change("base.mp3", [](TTestCommonContainer& C) { C.ID3v1->SetValue(qivTitle, u"One"); });
    Container = Load("base.mp3");
    EXPECT_EQ(Container->APEv2->GetValue(qivTitle), Title);
    EXPECT_EQ(Container->ID3v1->GetValue(qivTitle), u"One");
    // The file grew by the APEv2 header, the size the tag states and a whole ID3v1 block, so
    // nothing of the APE tag was overwritten.
    EXPECT_EQ(Bytes("base.mp3").size(), Audio.size() + 32 + Container->APEv2->TagSize + 128);
}
