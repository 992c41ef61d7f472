/*
 * Checks the ASX and WPL readers, mostly on fixture files opened through the playlist registry.
 * ReadFile makes sure that the expected reader class was chosen, then collects names and summary
 * for the test to compare.
 */
#include "QUD.FileFormats.WMP.h"

#include "PlaylistTestReceiver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const UnicodeString Fixtures = UTF8ToString(OVIX_TEST_DATA_DIR "/playlists/");

template <class TReader> void ReadFile(const char* AName, TQUDPlaylistSummary& ASummary, TPlaylistTestReceiver& AReceiver)
{
    TQUDPlaylistReader* Reader = nullptr;
    ASSERT_TRUE(TQUDPlaylistFormats::CreateReader(Fixtures + UTF8ToString(AName), Reader));
    // Takes ownership before the next ASSERT, which returns from this function and would otherwise
    // leak the reader.
    std::unique_ptr<TQUDPlaylistReader> Owner(Reader);
    ASSERT_EQ(Reader->ClassType(), TReader::StaticClass());
    Reader->Read(&ASummary, &AReceiver);
}

TEST(ASXReader, EntriesAndRefsInAnyLetterCaseAndInsideRepeatBlocks)
{
    TQUDPlaylistSummary Summary;
    TPlaylistTestReceiver Receiver;
    ReadFile<TASXPlaylistReader>("lower-case.asx", Summary, Receiver);
    // The relative name gets the folder of the playlist; the address and the absolute path stay
    // unchanged.
    EXPECT_EQ(Receiver.Names(),
              (std::vector<UnicodeString>{Fixtures + u"a.mp3", u"http://host/b.mp3", u"/abs/c.wma"}));
    EXPECT_FALSE(Receiver.Items[0].Info);
    EXPECT_EQ(Summary.Name, u"Evening");

    TPlaylistTestReceiver Documented;
    ReadFile<TASXPlaylistReader>("Documented.asx", Summary, Documented);
    EXPECT_EQ(Documented.Names(), (std::vector<UnicodeString>{Fixtures + u"Sub/d.mp3"}));
    EXPECT_EQ(Summary.Name, u"Morning");
}

TEST(ASXReader, ContentWithoutTheRootMarkerGivesNothing)
{
    // The markup is complete, but 70 spaces push the root element too far from the start to be
    // accepted.
    const std::string Text = std::string(70, ' ') + "<asx><entry><ref href=\"/a.mp3\"/></entry></asx>";
    TBytesStream Stream(TBytes(Text.begin(), Text.end()));
    std::unique_ptr<TASXPlaylistReader> Reader(TASXPlaylistReader::Create(&Stream, false));
    TPlaylistTestReceiver Receiver;
    Reader->Read(nullptr, &Receiver);
    EXPECT_TRUE(Receiver.Items.empty());
}

TEST(WPLReader, MediaSourcesAreDeliveredUnchanged)
{
    TQUDPlaylistSummary Summary;
    TPlaylistTestReceiver Receiver;
    ReadFile<TWPLPlaylistReader>("list.wpl", Summary, Receiver);
    // Unlike ASX names, relative paths keep their backslashes and get no folder, and an empty
    // source is still delivered.
    EXPECT_EQ(Receiver.Names(), (std::vector<UnicodeString>{u"..\\Music\\a.wma", u"/abs/b.mp3", u""}));
    EXPECT_EQ(Summary.Name, u"Road trip");
}

} // namespace
