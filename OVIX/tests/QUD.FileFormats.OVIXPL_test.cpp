/*
 * Checks the reader of the older line-based playlist format, where each line is "#Key:value". One
 * sample text is encoded into a memory stream, read with a fixed base path, and compared through
 * the recording receiver and the summary. The summary and the receiver may each be null, and the
 * other one must then still be filled.
 */
#include "QUD.FileFormats.OVIXPL.h"

#include "ZOL.Utils.Encodings.h"

#include "PlaylistTestReceiver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TRead
{
    TPlaylistTestReceiver Receiver;
    TQUDPlaylistSummary Summary;
};

void ReadText(UnicodeStringView AText, TQUDPlaylistSummary* ASummary, TPlaylistTestReceiver* AReceiver)
{
    TBytesStream Stream;
    zoSaveString(&Stream, AText, nullptr, true);
    // Saving leaves the position behind the text, so the stream is rewound before the reader gets
    // it.
    Stream.SetPosition(0);
    std::unique_ptr<TOVIXModernPlaylistFormatReader> Reader(TOVIXModernPlaylistFormatReader::Create(&Stream, false));
    // Relative names are completed with this folder: b.mp3 becomes /Lists/b.mp3, while /a.mp3
    // stays as it is.
    Reader->AddBasePath(u"/Lists/");
    Reader->Read(ASummary, AReceiver);
}

// Keys count in any letter case, and lines with an unknown key or none are passed over. The blank
// line ends the list, so the track behind it must not appear.
constexpr UnicodeStringView Sample = u"#Name:Old list\r\n"
                                     u"#Cursor:4\r\n"
                                     u"#ReadOnly:1\r\n"
                                     u"#ID:{42}\r\n"
                                     u"#SortBy:%Artist\r\n"
                                     u"#Group:Rock|Pop|0\r\n"
                                     u"#Track:0|/a.mp3|Artist|Album|Rock|Song|200000|123|1|2001|44100|320|2|1|7\r\n"
                                     u"#track:1|b.mp3\r\n"
                                     u"#Group:1\r\n"
                                     u"#Track:|c.mp3|||||x\r\n"
                                     u"no key here\r\n"
                                     u":no key either\r\n"
                                     u"#Other:skipped\r\n"
                                     u"\r\n"
                                     u"#Track:1|after-the-end.mp3\r\n";

TEST(OVIXPLReader, TracksGroupsAndTheSummary)
{
    TRead Read;
    ReadText(Sample, &Read.Summary, &Read.Receiver);
    // The text behind the last separator of a group is its state, so "Rock|Pop|0" is the group
    // "Rock|Pop" with "+" for 0. "1" alone is a state with an empty name.
    EXPECT_EQ(Read.Receiver.Groups, (std::vector<UnicodeString>{u"+Rock|Pop", u"-"}));
    ASSERT_EQ(Read.Receiver.Names(), (std::vector<UnicodeString>{u"/a.mp3", u"/Lists/b.mp3", u"/Lists/c.mp3"}));

    TQUDPlaylistItem* First = Read.Receiver.Items[0].Item();
    EXPECT_FALSE(First->HasFlag(TQUDPlaylistItem::FlagPlayback));
    EXPECT_EQ(First->GetValue(qivArtist), u"Artist");
    EXPECT_EQ(First->GetValue(qivAlbum), u"Album");
    EXPECT_EQ(First->GetValue(qivGenre), u"Rock");
    EXPECT_EQ(First->GetValue(qivTitle), u"Song");
    EXPECT_EQ(First->StreamInfo.Duration, 200000u);
    EXPECT_EQ(First->GetFileSize(), 123);
    // The one size field of the line fills both the file size and the stream size.
    EXPECT_EQ(First->StreamInfo.StreamSize, 123);
    EXPECT_EQ(First->GetNumberPart(qnpTrackNumber), u"1");
    EXPECT_EQ(First->GetValue(qivDate), u"2001");
    EXPECT_EQ(First->StreamInfo.SampleRate, 44100u);
    EXPECT_EQ(First->StreamInfo.Bitrate, 320);
    EXPECT_EQ(First->StreamInfo.Channels, 2);
    EXPECT_EQ(First->GetNumberPart(qnpDiskNumber), u"1");
    EXPECT_EQ(Read.Receiver.Items[0].PlaybackIndex, 7);

    // Without a place of its own an entry takes the count of the entries before it.
    TQUDPlaylistItem* Second = Read.Receiver.Items[1].Item();
    EXPECT_TRUE(Second->HasFlag(TQUDPlaylistItem::FlagPlayback));
    EXPECT_EQ(Second->GetValue(qivArtist), u"");
    EXPECT_EQ(Second->StreamInfo.Duration, 0u);
    EXPECT_EQ(Read.Receiver.Items[1].PlaybackIndex, 1);
    // An empty first field leaves playback on; only the 0 of the first track turns it off. The x
    // in the duration field reads as 0.
    EXPECT_TRUE(Read.Receiver.Items[2].Item()->HasFlag(TQUDPlaylistItem::FlagPlayback));
    EXPECT_EQ(Read.Receiver.Items[2].Item()->StreamInfo.Duration, 0u);
    EXPECT_EQ(Read.Receiver.Items[2].PlaybackIndex, 2);

    EXPECT_EQ(Read.Summary.Name, u"Old list");
    EXPECT_EQ(Read.Summary.PlaybackCursor, 4);
    EXPECT_TRUE(Read.Summary.ReadOnly);
    EXPECT_EQ(Read.Summary.ID, u"{42}");
    EXPECT_EQ(Read.Summary.SortingTemplate, u"%Artist");
}

TEST(OVIXPLReader, TheSummaryAloneDeliversNoEntries)
{
    TQUDPlaylistSummary Summary;
    ReadText(Sample, &Summary, nullptr);
    EXPECT_EQ(Summary.Name, u"Old list");
    TPlaylistTestReceiver Receiver;
    ReadText(Sample, nullptr, &Receiver);
    EXPECT_EQ(Receiver.Items.size(), 3u);
}

} // namespace
