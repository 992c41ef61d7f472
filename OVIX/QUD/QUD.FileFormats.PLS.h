#pragma once

// PLS playlists: one settings section "[playlist]" with "File<n>", "Title<n>" and "Length<n>" (seconds)
// for entries numbered from 1, then "NumberOfEntries" and "Version".

#include "QUD.Playlists.h"

class TPLSPlaylistReader final : public TQUDPlaylistReader
{
    RTL_CLASS(TPLSPlaylistReader, TQUDPlaylistReader)
public:
    using TQUDPlaylistReader::TQUDPlaylistReader;

    // At most as many entries as the section has lines, whatever NumberOfEntries claims.
    void Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver) override;
};

class TPLSPlaylistWriter final : public TQUDPlaylistTextWriter
{
    RTL_CLASS(TPLSPlaylistWriter, TQUDPlaylistTextWriter)
public:
    using TQUDPlaylistTextWriter::TQUDPlaylistTextWriter;

    void WriteHeader() override;
    void WriteItem(TQUDCustomFileInfo* AItem, Integer APlaybackIndex) override;

protected:
    // The entry count and the version close the file.
    void Finish() override;

private:
    Integer FCount = 0;
};
