/*
 * Reads M3U text into playlist items and writes items back as M3U text. The reader collects the
 * comment lines in a TPending and applies them to the next line that names a file. The writers
 * gather the whole output in FText and write it in Finish, because the encoding can be chosen only
 * once the whole text is known. Both formats share one reader and differ in the writer that is
 * registered.
 */
#include "QUD.FileFormats.M3U.h"

#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Streams.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"

RTL_REGISTER_CLASS(TM3UPlaylistReader);
RTL_REGISTER_CLASS(TM3UPlaylistWriter);
RTL_REGISTER_CLASS(TM3U8PlaylistWriter);

namespace {

constexpr UnicodeStringView ExtInf = u"#EXTINF:";
constexpr UnicodeStringView ExtGroup = u"#EXTGRP:";
constexpr UnicodeStringView ExtAlbumArt = u"#EXTALBUMARTURL:";

// The text between AMarker + '"' and the next '"'; empty without the marker.
[[nodiscard]] UnicodeString QuotedAttribute(UnicodeStringView AText, UnicodeStringView AMarker)
{
    // The marker may be the tail of a longer name: "logo" also finds tvg-logo="a.png" and gives
    // a.png.
    const UnicodeString Marker = UnicodeString(AMarker) + u"=\"";
    const size_t Start = AText.find(Marker);
    if (Start == UnicodeStringView::npos) return {};
    const size_t From = Start + Marker.size();
    const size_t End = AText.find(u'"', From);
    // Without a closing quote the value runs to the end of the attributes.
    return UnicodeString(AText.substr(From, (End == UnicodeStringView::npos ? AText.size() : End) - From));
}

// What the comment lines have said so far about the next entry. Pending tells whether there was
// such a line, since the values themselves may rightly be empty.
struct TPending
{
    bool Pending = false;
    Int64 Duration = 0;
    UnicodeString Title;
    UnicodeString Group;
    UnicodeString Link;

    void ReadExtInf(UnicodeStringView AText)
    {
        Pending = true;
        const size_t Comma = AText.find(u',');
        // Without a comma the whole text is the title, and the duration, link and group stay as
        // they were.
        if (Comma == UnicodeStringView::npos) {
            Title = UnicodeString(AText);
            return;
        }
        Title = UnicodeString(AText.substr(Comma + 1));
        // For 123 group-title="Rock",Song the run ends at 3, so the duration is 123, the
        // attributes start at 4 and the title is Song.
        const size_t RunEnd = std::min(AText.find_first_not_of(u"+-0123456789"), Comma);
        if (!zoTryStrToInt64(AText.data(), int(RunEnd), Duration)) Duration = 0;
        // A line without attributes leaves a group or link from an earlier comment line in force.
        if (RunEnd + 1 < Comma) {
            const UnicodeStringView Attributes = AText.substr(RunEnd + 1, Comma - RunEnd - 1);
            Link = QuotedAttribute(Attributes, u"logo");
            Group = QuotedAttribute(Attributes, u"group-title");
        }
    }
};

} // namespace

// ---- TM3UPlaylistReader ----

TEncoding* TM3UPlaylistReader::GetDefaultEncoding()
{
    return UTF8OrDefaultEncoding();
}

void TM3UPlaylistReader::Read(TQUDPlaylistSummary*, IQUDPlaylistItemsReceiver* AReceiver)
{
    if (!AReceiver) return;
    const UnicodeStringView Text = this->Text();
    TPending State;
    size_t Position = 0;
    while (Position < Text.size()) {
        // Skips empty lines and leading blanks together, so Line holds at least one character and
        // Line[0] below exists.
        Position = Text.find_first_not_of(u" \t\r\n", Position);
        if (Position == UnicodeStringView::npos) break;
        const size_t End = std::min(Text.find_first_of(u"\r\n", Position), Text.size());
        const UnicodeStringView Line = Text.substr(Position, End - Position);
        Position = End;
        if (Line[0] != u'#') {
            const UnicodeString Name = ExpandFileName(UnicodeString(Line));
            // An entry with no comment line before it is passed by name alone, without a file
            // info.
            if (!State.Pending) {
                AReceiver->AddItem(Name, nullptr, -1);
                continue;
            }
            TQUDPlaylistItem* Item = TQUDPlaylistItem::Create();
            // Holds the new item through its interface while it is filled and handed over.
            TInterfacePtr<IQUDFileInfo> Keeper(TQUDFileInfoKeeper::Create(Item));
            Item->BeginUpdate();
            Item->SetFileName(Name);
            Item->SetValue(qivAlbum, State.Group);
            Item->SetValue(qivTitle, State.Title);
            Item->SetValue(qivLink, State.Link);
            // Seconds become milliseconds in a Cardinal: 4294967 gives 4294967000, which still
            // fits, while 4294968 would pass 4294967295. The usual -1 for an unknown length falls
            // below the range and becomes 0.
            Item->StreamInfo.Duration =
                State.Duration >= 1 && State.Duration <= 4294967 ? Cardinal(State.Duration * 1000) : 0;
            Item->EndUpdate();
            AReceiver->AddItem(Item->GetFileName(), Keeper.get(), -1);
            // Group is left out of the reset on purpose of the format: one #EXTGRP line covers the
            // entries after it.
            State.Pending = false;
            State.Duration = 0;
            State.Title.clear();
            State.Link.clear();
        } else if (Line.starts_with(ExtInf)) {
            State.ReadExtInf(Line.substr(ExtInf.size()));
        } else if (Line.starts_with(ExtGroup)) {
            // Marks the entry as pending too, so a group line without #EXTINF still reaches the
            // item. Other lines that start with #, the #EXTM3U header among them, match no branch
            // and are passed over.
            State.Group = UnicodeString(Line.substr(ExtGroup.size()));
            State.Pending = true;
        } else if (Line.starts_with(ExtAlbumArt)) {
            State.Link = UnicodeString(Line.substr(ExtAlbumArt.size()));
            State.Pending = true;
        }
    }
}

// ---- TM3UPlaylistWriter ----

void TM3UPlaylistWriter::WriteHeader()
{
    FText += u"#EXTM3U\r\n";
}

void TM3UPlaylistWriter::WriteItem(TQUDCustomFileInfo* AItem, Integer)
{
    const Cardinal Duration = AItem->StreamInfo.Duration;
    FText += ExtInf;
    // An unknown duration is written as -1. Known ones lose their fraction: 215999 ms gives 215.
    FText += Duration == 0 ? UnicodeString(u"-1") : IntToStr(Int64(Duration / 1000));
    FText += u',';
    FText += TQUDFileInfoUtils::MakeTitle(AItem);
    FText += u"\r\n";
    const UnicodeString& Link = AItem->GetValue(qivLink);
    // The link is written as a cover only when it names an image; the title and file lines do not
    // depend on it.
    if (!Link.empty() && TQUDFileInfoUtils::IsImageFile(Link)) {
        FText += ExtAlbumArt;
        FText += Link;
        FText += u"\r\n";
    }
    FText += RelativeFileName(AItem->GetFileName());
    FText += u"\r\n";
}

TEncoding* TM3UPlaylistWriter::OutputEncoding(UnicodeStringView AText)
{
    return FittingEncoding(AText);
}

void TM3UPlaylistWriter::Finish()
{
    // Without a stream nothing is written, but the text is dropped all the same, so a later output
    // starts empty.
    if (Stream) StreamWriteString(Stream, FText, OutputEncoding(FText));
    FText.clear();
}

// ---- TM3U8PlaylistWriter ----

TEncoding* TM3U8PlaylistWriter::GetEncoding()
{
    return TEncoding::UTF8();
}

namespace {

// Runs during static initialisation, so the formats are known without a call from elsewhere. The
// constant exists just to carry that side effect.
const bool Registered = [] {
    TQUDPlaylistFormats::Register({4, u"*.m3u;", u"#EXTM3U", u"M3U Playlists",
                                   &TQUDPlaylistFormats::ReaderOf<TM3UPlaylistReader>,
                                   &TQUDPlaylistFormats::StreamReaderOf<TM3UPlaylistReader>,
                                   &TQUDPlaylistFormats::WriterOf<TM3UPlaylistWriter>});
    TQUDPlaylistFormats::Register({5, u"*.m3u8;", u"#EXTM3U", u"M3U Playlists (Unicode)",
                                   &TQUDPlaylistFormats::ReaderOf<TM3UPlaylistReader>,
                                   &TQUDPlaylistFormats::StreamReaderOf<TM3UPlaylistReader>,
                                   &TQUDPlaylistFormats::WriterOf<TM3U8PlaylistWriter>});
    return true;
}();

} // namespace
