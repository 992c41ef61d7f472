#pragma once

// The two XML playlist formats of another media player, read only: ASX (entries of "ref" elements with
// an "href", anywhere below the root; element names ignore ASCII case) and WPL (the "media" elements of
// smil/body/seq with their "src", delivered unchanged). Both give names only, and the playlist title.

#include "QUD.Playlists.h"

class TZOLXMLNode;

class TASXPlaylistReader final : public TQUDPlaylistReader
{
    RTL_CLASS(TASXPlaylistReader, TQUDPlaylistReader)
public:
    using TQUDPlaylistReader::TQUDPlaylistReader;

    // Nothing without "<ASX" (any case) in the first 64 bytes.
    void Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver) override;

private:
    void ReadChildren(TZOLXMLNode* ANode, TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver);
};

class TWPLPlaylistReader final : public TQUDPlaylistReader
{
    RTL_CLASS(TWPLPlaylistReader, TQUDPlaylistReader)
public:
    using TQUDPlaylistReader::TQUDPlaylistReader;

    void Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver) override;
};
