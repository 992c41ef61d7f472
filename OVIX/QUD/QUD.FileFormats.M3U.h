#pragma once

// M3U playlists: one file name or URL per line, with the extended comment lines "#EXTINF:" (duration,
// attributes and title of the next entry), "#EXTGRP:" (the album of the entries that follow) and
// "#EXTALBUMARTURL:" (the cover of the next entry). Keywords are case-sensitive.
//
// Encodings: a file without byte-order mark is read as UTF-8, or in the default 8-bit encoding when its
// bytes are not UTF-8. A .m3u is written in the default 8-bit encoding when every text fits it, else in
// UTF-8; a .m3u8 always in UTF-8. Neither has a byte-order mark.

#include "QUD.Playlists.h"

class TM3UPlaylistReader final : public TQUDPlaylistTextReader
{
    RTL_CLASS(TM3UPlaylistReader, TQUDPlaylistTextReader)
public:
    using TQUDPlaylistTextReader::TQUDPlaylistTextReader;

    void Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver) override;

protected:
    [[nodiscard]] TEncoding* GetDefaultEncoding() override;
};

// Collects the text and writes it out when the output is finished, in the encoding it fits.
class TM3UPlaylistWriter : public TQUDPlaylistTextWriter
{
    RTL_CLASS(TM3UPlaylistWriter, TQUDPlaylistTextWriter)
public:
    using TQUDPlaylistTextWriter::TQUDPlaylistTextWriter;

    void WriteHeader() override;
    void WriteItem(TQUDCustomFileInfo* AItem, Integer APlaybackIndex) override;

protected:
    void Finish() override;
    // No byte-order mark.
    void WritePreamble() override {}
    // The encoding of the collected text.
    [[nodiscard]] virtual TEncoding* OutputEncoding(UnicodeStringView AText);

private:
    UnicodeString FText;
};

class TM3U8PlaylistWriter final : public TM3UPlaylistWriter
{
    RTL_CLASS(TM3U8PlaylistWriter, TM3UPlaylistWriter)
public:
    using TM3UPlaylistWriter::TM3UPlaylistWriter;

protected:
    [[nodiscard]] TEncoding* GetEncoding() override;
    [[nodiscard]] TEncoding* OutputEncoding(UnicodeStringView) override { return GetEncoding(); }
};
