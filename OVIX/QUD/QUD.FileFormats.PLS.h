#pragma once

// PLS playlists: one settings section "[playlist]" with "File<n>", "Title<n>" and "Length<n>" (seconds)
// for entries numbered from 1, then "NumberOfEntries" and "Version".
//
// Encodings as for M3U: written in the default 8-bit encoding when every text fits it, else in UTF-8,
// without byte-order mark; read as UTF-8 when the bytes are UTF-8.

#include "QUD.Playlists.h"

class TPLSPlaylistReader final : public TQUDPlaylistTextReader
{
    RTL_CLASS(TPLSPlaylistReader, TQUDPlaylistTextReader)
public:
    using TQUDPlaylistTextReader::TQUDPlaylistTextReader;

    // At most as many entries as the section has lines, whatever NumberOfEntries claims.
    void Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver) override;

protected:
    [[nodiscard]] TEncoding* GetDefaultEncoding() override { return UTF8OrDefaultEncoding(); }
};

class TPLSPlaylistWriter final : public TQUDPlaylistTextWriter
{
    RTL_CLASS(TPLSPlaylistWriter, TQUDPlaylistTextWriter)
public:
    using TQUDPlaylistTextWriter::TQUDPlaylistTextWriter;

    void WriteHeader() override;
    void WriteItem(TQUDCustomFileInfo* AItem, Integer APlaybackIndex) override;

protected:
    // The entry count and the version close the file, which is written out then.
    void Finish() override;
    // No byte-order mark: the encoding is chosen at the end.
    void WritePreamble() override {}

private:
    void AddLine(UnicodeStringView ALine);

    Integer FCount = 0;
    UnicodeString FText;
};
