#pragma once

// The player's older playlist format (.ovixpl), read only: "key:value" lines with keys compared ignoring
// case: "#Track" (an entry of "|"-separated fields), "#Group" (name "|" expanded flag) and the summary
// keys "#Name", "#Cursor", "#ReadOnly", "#ID" and "#SortBy". The first empty line ends the file.

#include "QUD.Playlists.h"

class TOVIXModernPlaylistFormatReader final : public TQUDPlaylistTextReader
{
    RTL_CLASS(TOVIXModernPlaylistFormatReader, TQUDPlaylistTextReader)
public:
    using TQUDPlaylistTextReader::TQUDPlaylistTextReader;

    void Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver) override;

private:
    void ReadTrack(UnicodeStringView AValue, IQUDPlaylistItemsReceiver* AReceiver);

    // The entries delivered so far: the play-order place of an entry that has none.
    Integer FEntryCounter = 0;
};
