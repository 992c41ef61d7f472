#pragma once

// The player's own playlist format (.ovixpl4): UTF-16LE text with FF FE and CR LF line ends, divided into
// sections that each start with a marker line "#-----NAME-----#": SUMMARY and SETTINGS (settings lines),
// CONTENT (group lines "-Name" expanded or "+Name" collapsed, and entry lines of 26 fields each closed by
// "|"), PREIMAGE (one line of lower-case hexadecimal of an XML document). Markers count only at the start
// of a line, so no text inside an entry can start a section.

#include "QUD.Playlists.h"

#include <memory>
#include <vector>

class TOVIXPL4FormatReader final : public TQUDPlaylistTextReader
{
    RTL_CLASS(TOVIXPL4FormatReader, TQUDPlaylistTextReader)
public:
    using TQUDPlaylistTextReader::TQUDPlaylistTextReader;

    // Indexes the sections.
    void AfterConstruction() override;
    void Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver) override;
    // Nil for a missing section, or a preimage that is not valid hexadecimal.
    [[nodiscard]] TZOLXMLDocument* ReadPreimage() override;
    [[nodiscard]] TZOLIniFileSection* ReadSettings() override;

private:
    struct TSection
    {
        UnicodeString Name;
        // Of the marker line and of the first character after it.
        size_t Marker;
        size_t Start;
    };

    // The first section of the name; false when there is none.
    [[nodiscard]] bool FindSection(UnicodeStringView AName, UnicodeStringView& AText) const;
    [[nodiscard]] TZOLIniFileSection* ReadIniSection(UnicodeStringView AName) const;
    void ReadItem(UnicodeStringView ALine, IQUDPlaylistItemsReceiver* AReceiver);

    std::vector<TSection> FSections;
};

class TOVIXPL4FormatWriter final : public TQUDPlaylistTextWriter
{
    RTL_CLASS(TOVIXPL4FormatWriter, TQUDPlaylistTextWriter)
public:
    using TQUDPlaylistTextWriter::TQUDPlaylistTextWriter;

    void WriteGroup(const UnicodeString& AName, bool AExpanded) override;
    void WriteItem(TQUDCustomFileInfo* AItem, Integer APlaybackIndex) override;
    void WritePreimage(TZOLXMLDocument* ADocument) override;
    void WriteSettings(TZOLIniFileSection* ASection) override;
    void WriteSummary(const TQUDPlaylistSummary& ASummary) override;

protected:
    // UTF-16LE.
    [[nodiscard]] TEncoding* GetEncoding() override;

private:
    void StartContent();
    void WriteMarker(UnicodeStringView AName);

    bool FContentStarted = false;
};
