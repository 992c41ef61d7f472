#pragma once

// The editor's emulated music library source: 58 invented rows (artists, albums and titles "A Album" ..
// "Z Album", then the Cyrillic capitals U+0410 .. U+042F), so that music-library views show grouped,
// sortable content while a skin is designed. Filters, sorting and limits of a request are not applied;
// the file name is shown only and never opened. "Mark" is a fresh random value on every read, from a
// generator that tests may seed. The storage over it is the editor's only music-library storage.

#include "OVIX.ML.Types.h"

#include <random>

class TOVIXSEMLDataSourceEmulator : public TJEBDataProvider
{
    RTL_CLASS(TOVIXSEMLDataSourceEmulator, TJEBDataProvider)
public:
    static constexpr UnicodeStringView FileName = u"C:\\Test\\Music.mp3";
    static constexpr Integer Duration = 327;
    static constexpr Integer FileSize = 3357696;

    TOVIXSEMLDataSourceEmulator();
    ~TOVIXSEMLDataSourceEmulator() override;

    [[nodiscard]] TJEBIndexedStrings* Albums() const noexcept { return FAlbums; }
    [[nodiscard]] TJEBIndexedStrings* Artists() const noexcept { return FArtists; }
    [[nodiscard]] TJEBIndexedStrings* Titles() const noexcept { return FTitles; }
    // The values per table, and so the rows.
    [[nodiscard]] Integer Count() const noexcept { return FCount; }

    // A mark 0..5.
    [[nodiscard]] Integer NextMark();
    void SeedMarks(unsigned ASeed) { FMarks.seed(ASeed); }

protected:
    void InitializeFields() override;
    [[nodiscard]] bool CreateDataSelection(TJEBDataRequest* ARequest,
                                           std::unique_ptr<TJEBDataSelection>& ASelection) override;

private:
    // The table's values under ids 1, 2, ...; returns their number.
    static Integer Fill(TJEBIndexedStrings* AStrings, UnicodeStringView AWord);

    TJEBIndexedStrings* FAlbums;
    TJEBIndexedStrings* FArtists;
    TJEBIndexedStrings* FTitles;
    Integer FCount = 0;
    std::minstd_rand FMarks;
};

// Walks the emulator's rows; positions are the places of the fields among the request's fetched fields.
class TOVIXSEMLDataSourceEmulatorDataSelection final : public TJEBDataSelection
{
    RTL_CLASS(TOVIXSEMLDataSourceEmulatorDataSelection, TJEBDataSelection)
public:
    TOVIXSEMLDataSourceEmulatorDataSelection(TOVIXSEMLDataSourceEmulator* ASource, const TJEBFields* AFetchFields);

    [[nodiscard]] Integer RowCount() const noexcept { return FRowCount; }
    [[nodiscard]] Integer RowIndex() const noexcept { return FRowIndex; }

    [[nodiscard]] double GetValueAsDouble(Integer APosition) override { return GetValueAsInteger(APosition); }
    [[nodiscard]] Int64 GetValueAsInt64(Integer APosition) override { return GetValueAsInteger(APosition); }
    [[nodiscard]] Integer GetValueAsInteger(Integer APosition) override;
    // The file name for every field read as text.
    [[nodiscard]] const Char* GetValueAsStringData(Integer APosition, Integer& ALength) override;
    [[nodiscard]] bool MoveFirst() override;
    [[nodiscard]] bool MoveNext() override;

private:
    TOVIXSEMLDataSourceEmulator* FSource;
    std::vector<Integer> FFieldIndexes;
    Integer FRowCount;
    Integer FRowIndex = 0;
};

// Grouped by artist, then album ("Default", read-only, made again when a configuration brings no
// preset of its own); the table groups by artist and album, its group details show the artist.
class TOVIXSEMLDataStorage final : public TOVIXMLCustomDataStorage
{
    RTL_CLASS(TOVIXSEMLDataStorage, TOVIXMLCustomDataStorage)
public:
    using TOVIXMLCustomDataStorage::TOVIXMLCustomDataStorage;
    void AfterConstruction() override;

    // Message 34.
    [[nodiscard]] UnicodeString GetCaption() const override;

protected:
    [[nodiscard]] TJEBDataProvider* CreateDataProvider() override;
    void CreateDefaultPresets() override;
};
