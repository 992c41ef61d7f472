/*
 * Reads and writes playlists kept as numbered File, Title and Length lines in one section. Reading
 * sorts the lines into a table by entry number in a single pass and then hands the receiver one
 * item per table row. Writing collects the whole text in FText through AddLine, with WriteHeader
 * first, WriteItem per entry and Finish last, and nothing reaches the stream before Finish. A
 * constant at the end registers both classes with the playlist formats during static
 * initialisation.
 */
#include "QUD.FileFormats.PLS.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.Streams.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>
#include <memory>

RTL_REGISTER_CLASS(TPLSPlaylistReader);
RTL_REGISTER_CLASS(TPLSPlaylistWriter);

// ---- TPLSPlaylistReader ----

void TPLSPlaylistReader::Read(TQUDPlaylistSummary*, IQUDPlaylistItemsReceiver* AReceiver)
{
    if (!AReceiver) return;
    std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    Ini->LoadFromText(Text());
    TZOLIniFileSection* Section = Ini->GetSection(u"playlist", false);
    if (!Section) return;
    // The count sizes the table below, so a claimed 1000000 in a section of 7 lines gives 7 rows,
    // and a negative or missing one gives none.
    const Integer Count = std::clamp(Section->ReadInteger(u"NumberOfEntries", 0), 0, Section->Count());

    // One walk over the lines: looking every key up would take time quadratic in the entries.
    enum TKey : size_t { kFile, kTitle, kLength };
    constexpr std::array<UnicodeStringView, 3> Keys = {u"File", u"Title", u"Length"};
    std::vector<std::array<std::optional<UnicodeString>, 3>> Entries(static_cast<size_t>(Count));
    for (Integer I = 0; I < Section->Count(); ++I) {
        const UnicodeString Line = Section->GetString(I);
        const size_t Equals = Line.find(u'=');
        if (Equals == UnicodeString::npos) continue;
        const UnicodeStringView Name = UnicodeStringView(Line).substr(0, Equals);
        for (size_t Key = 0; Key < Keys.size(); ++Key) {
            // The name must be longer than the key, so a bare "File" without a number is passed
            // over.
            if (Name.size() <= Keys[Key].size() || !zoSameText(Name.substr(0, Keys[Key].size()), Keys[Key]))
                continue;
            const Integer N = PlaylistFieldNumber<Integer>(Name.substr(Keys[Key].size()), 0);
            // Of two lines with one key the first counts, as for a key looked up.
            if (N >= 1 && N <= Count && !Entries[size_t(N - 1)][Key])
                Entries[size_t(N - 1)][Key] = Line.substr(Equals + 1);
            break;
        }
    }
    // Rows that got no line are still delivered, with the empty name expanded, so gaps in the
    // numbering keep their place.
    for (const auto& Entry : Entries) {
        TQUDPlaylistItem* Item = TQUDPlaylistItem::Create();
        TInterfacePtr<IQUDFileInfo> Keeper(TQUDFileInfoKeeper::Create(Item));
        Item->BeginUpdate();
        Item->SetFileName(ExpandFileName(Entry[kFile].value_or(UnicodeString())));
        Item->SetValue(qivTitle, Entry[kTitle].value_or(UnicodeString()));
        Integer Seconds = 0;
        if (!Entry[kLength] || !TryStrToInt(*Entry[kLength], Seconds)) Seconds = 0;
        // Duration is in milliseconds in 32 bits: 4294967 seconds give 4294967000, which still
        // fits, while one second more would wrap.
        Item->StreamInfo.Duration = Seconds > 0 && Seconds <= 4294967 ? Cardinal(Seconds) * 1000 : 0;
        Item->EndUpdate();
        AReceiver->AddItem(Item->GetFileName(), Keeper.get(), -1);
    }
}

// ---- TPLSPlaylistWriter ----

void TPLSPlaylistWriter::AddLine(UnicodeStringView ALine)
{
    FText += ALine;
    FText += u"\r\n";
}

void TPLSPlaylistWriter::WriteHeader()
{
    AddLine(u"[playlist]");
}

void TPLSPlaylistWriter::WriteItem(TQUDCustomFileInfo* AItem, Integer)
{
    const UnicodeString Number = IntToStr(++FCount);
    AddLine(u"File" + Number + u"=" + RelativeFileName(AItem->GetFileName()));
    // Whole seconds, rounded down: 215900 ms are written as 215.
    AddLine(u"Length" + Number + u"=" + IntToStr(Int64(AItem->StreamInfo.Duration / 1000)));
    AddLine(u"Title" + Number + u"=" + TQUDFileInfoUtils::MakeTitle(AItem));
}

void TPLSPlaylistWriter::Finish()
{
    AddLine(u"NumberOfEntries=" + IntToStr(FCount));
    AddLine(u"Version=2");
    // The choice needs the complete text, since a single late title can rule out the 8-bit
    // encoding.
    if (Stream) StreamWriteString(Stream, FText, FittingEncoding(FText));
    FText.clear();
}

namespace {

const bool Registered = [] {
    TQUDPlaylistFormats::Register({6, u"*.pls;", u"[playlist]", u"Winamp Playlists",
                                   &TQUDPlaylistFormats::ReaderOf<TPLSPlaylistReader>,
                                   &TQUDPlaylistFormats::StreamReaderOf<TPLSPlaylistReader>,
                                   &TQUDPlaylistFormats::WriterOf<TPLSPlaylistWriter>});
    return true;
}();

} // namespace
