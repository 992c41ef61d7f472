/*
 * Turns "key:value" playlist text into calls on a summary and a receiver, either of which may be
 * null. Read walks the text line by line; track lines go on to ReadTrack, which builds one
 * playlist item and hands it over, while group lines go straight to the receiver. A static
 * initialiser at the end registers the reader, with no writer beside it.
 */
#include "QUD.FileFormats.OVIXPL.h"

#include "ZOL.Utils.Strings.h"

#include <array>

RTL_REGISTER_CLASS(TOVIXModernPlaylistFormatReader);

namespace {

constexpr size_t TrackFieldCount = 15;

} // namespace

void TOVIXModernPlaylistFormatReader::Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver)
{
    const UnicodeStringView Text = this->Text();
    size_t Position = 0;
    while (Position < Text.size()) {
        const size_t End = std::min(Text.find_first_of(u"\r\n", Position), Text.size());
        const UnicodeStringView Line = Text.substr(Position, End - Position);
        Position = End;
        // CR LF is taken as one break; otherwise its LF would look like an empty line and end the
        // reading.
        if (Position < Text.size() && Text[Position] == u'\r') ++Position;
        if (Position < Text.size() && Text[Position] == u'\n') ++Position;
        if (Line.empty()) break;

        // Only the first colon separates, so "#Track:1|C:\a.mp3" keeps the drive colon in its
        // value "1|C:\a.mp3".
        const size_t Colon = Line.find(u':');
        if (Colon == UnicodeStringView::npos || Colon == 0) continue;
        const UnicodeStringView Key = Line.substr(0, Colon);
        const UnicodeStringView Value = Line.substr(Colon + 1);
        if (zoSameText(Key, u"#Track")) {
            if (AReceiver && !Value.empty()) ReadTrack(Value, AReceiver);
        } else if (zoSameText(Key, u"#Group")) {
            if (!AReceiver) continue;
            // The last bar separates, so a name may hold bars itself: "A|B|1" gives name "A|B" and
            // flag 1. Without a bar the whole value is the flag and the name is empty.
            const size_t Bar = Value.rfind(u'|');
            const UnicodeStringView Name = Bar == UnicodeStringView::npos ? UnicodeStringView() : Value.substr(0, Bar);
            const UnicodeStringView Flag = Bar == UnicodeStringView::npos ? Value : Value.substr(Bar + 1);
            AReceiver->AddGroup(UnicodeString(Name), PlaylistFieldNumber<Int64>(Flag, 0) != 0);
        } else if (!ASummary) {
            continue;
        } else if (zoSameText(Key, u"#Name")) {
            ASummary->Name = UnicodeString(Value);
        } else if (zoSameText(Key, u"#Cursor")) {
            ASummary->PlaybackCursor = PlaylistFieldNumber<Integer>(Value, 0);
        } else if (zoSameText(Key, u"#ReadOnly")) {
            ASummary->ReadOnly = PlaylistFieldNumber<Int64>(Value, 0) != 0;
        } else if (zoSameText(Key, u"#ID")) {
            ASummary->ID = UnicodeString(Value);
        } else if (zoSameText(Key, u"#SortBy")) {
            ASummary->SortingTemplate = UnicodeString(Value);
        }
    }
}

void TOVIXModernPlaylistFormatReader::ReadTrack(UnicodeStringView AValue, IQUDPlaylistItemsReceiver* AReceiver)
{
    std::array<UnicodeStringView, TrackFieldCount> Fields;
    SplitPlaylistFields(AValue, Fields);
    TQUDPlaylistItem* Item = TQUDPlaylistItem::Create();
    TInterfacePtr<IQUDFileInfo> Keeper(TQUDFileInfoKeeper::Create(Item));
    Item->BeginUpdate();
    // Anything but exactly "0" sets the flag, an empty field included.
    Item->SetFlag(TQUDPlaylistItem::FlagPlayback, Fields[0] != u"0");
    Item->SetFileName(ExpandFileName(UnicodeString(Fields[1])));
    Item->SetValue(qivArtist, UnicodeString(Fields[2]));
    Item->SetValue(qivAlbum, UnicodeString(Fields[3]));
    Item->SetValue(qivGenre, UnicodeString(Fields[4]));
    Item->SetValue(qivTitle, UnicodeString(Fields[5]));
    Item->StreamInfo.Duration = PlaylistFieldNumber<Cardinal>(Fields[6], 0);
    Item->SetFileSize(PlaylistFieldNumber<Int64>(Fields[7], 0));
    Item->SetNumberPart(qnpTrackNumber, UnicodeString(Fields[8]));
    Item->SetValue(qivDate, UnicodeString(Fields[9]));
    Item->StreamInfo.SampleRate = PlaylistFieldNumber<Cardinal>(Fields[10], 0);
    Item->StreamInfo.Bitrate = PlaylistFieldNumber<Integer>(Fields[11], 0);
    Item->StreamInfo.Channels = PlaylistFieldNumber<Word>(Fields[12], 0);
    Item->SetNumberPart(qnpDiskNumber, UnicodeString(Fields[13]));
    // The line has no stream size of its own, so the file size stands in; this must come after
    // SetFileSize.
    Item->StreamInfo.StreamSize = Item->GetFileSize();
    Item->EndUpdate();
    // The counter starts at 0 and also advances for entries that carry their own place, so a third
    // entry without one gets 2.
    AReceiver->AddItem(Item->GetFileName(), Keeper.get(), PlaylistFieldNumber<Integer>(Fields[14], FEntryCounter));
    ++FEntryCounter;
}

namespace {

// The variable exists only so that the registration runs during static initialisation.
const bool Registered = [] {
    TQUDPlaylistFormats::Register({2, u"*.ovixpl;", u"", u"OVIX3 Playlists",
                                   &TQUDPlaylistFormats::ReaderOf<TOVIXModernPlaylistFormatReader>,
                                   &TQUDPlaylistFormats::StreamReaderOf<TOVIXModernPlaylistFormatReader>, nullptr});
    return true;
}();

} // namespace
