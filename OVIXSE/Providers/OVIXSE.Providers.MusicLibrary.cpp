/*
 * Serves an invented table of tracks to the music-library controls. The storage creates the data
 * source, which fills three string tables and creates a selection per request; the selection
 * computes its values from the row number instead of storing rows. This works because row number
 * plus one is also the id in each string table, and because the enum below matches the order in
 * which the fields are added.
 */
#include "OVIXSE.Providers.MusicLibrary.h"

#include "ZOL.MUI.h"

RTL_DEFINE_CLASS(TOVIXSEMLDataSourceEmulator);
RTL_DEFINE_CLASS(TOVIXSEMLDataSourceEmulatorDataSelection);
RTL_DEFINE_CLASS(TOVIXSEMLDataStorage);

namespace {

// The field indexes, in the order InitializeFields adds them.
enum : Integer
{
    ArtistField,
    AlbumField,
    TitleField,
    MarkField,
    FileNameField,
    DurationField,
    FileSizeField,
    IDField
};

} // namespace

// ---- TOVIXSEMLDataSourceEmulator ----

TOVIXSEMLDataSourceEmulator::TOVIXSEMLDataSourceEmulator()
    : FAlbums(TJEBIndexedStrings::Create()), FArtists(TJEBIndexedStrings::Create()),
      FTitles(TJEBIndexedStrings::Create())
{
    // One count is enough, as the three tables are filled from the same letter ranges.
    FCount = Fill(FAlbums, u"Album");
    (void)Fill(FArtists, u"Artist");
    (void)Fill(FTitles, u"Title");
}

TOVIXSEMLDataSourceEmulator::~TOVIXSEMLDataSourceEmulator()
{
    delete FTitles;
    delete FArtists;
    delete FAlbums;
}

Integer TOVIXSEMLDataSourceEmulator::Fill(TJEBIndexedStrings* AStrings, UnicodeStringView AWord)
{
    Integer ID = 0;
    const auto AddRange = [&](Char AFirst, Char ALast) {
        // Ids run on across both ranges: "A" gets 1, "Z" 26, U+0410 27 and U+042F 58.
        for (Char C = AFirst; C <= ALast; ++C)
            AStrings->Add(++ID, UnicodeString(1, C) + u" " + UnicodeString(AWord));
    };
    AddRange(u'A', u'Z');
    AddRange(u'\u0410', u'\u042F');
    return ID;
}

Integer TOVIXSEMLDataSourceEmulator::NextMark()
{
    return Integer(FMarks() % 6);
}

void TOVIXSEMLDataSourceEmulator::InitializeFields()
{
    // Keep this order in step with the enum: GetValueAsInteger and the storage's grouping find
    // fields by those indexes, so a swap would show or group by another column.
    AddField(TJEBIndexedStringField::Create(u"Artist", FArtists));
    AddField(TJEBIndexedStringField::Create(u"Album", FAlbums));
    AddField(TJEBIndexedStringField::Create(u"Title", FTitles));
    AddField(TJEBMarkField::Create(u"Mark"));
    AddField(TJEBFileNameField::Create(u"FileName"));
    AddField(TJEBDurationField::Create(u"Duration"));
    AddField(TJEBFileSizeField::Create(u"FileSize"));
    AddKeyField(TJEBIntegerField::Create(u"ID"));
}

bool TOVIXSEMLDataSourceEmulator::CreateDataSelection(TJEBDataRequest* ARequest,
                                                      std::unique_ptr<TJEBDataSelection>& ASelection)
{
    // The caller's unique_ptr takes over the selection.
    ASelection.reset(TOVIXSEMLDataSourceEmulatorDataSelection::Create(this, ARequest->FetchFields()));
    return true;
}

// ---- TOVIXSEMLDataSourceEmulatorDataSelection ----

TOVIXSEMLDataSourceEmulatorDataSelection::TOVIXSEMLDataSourceEmulatorDataSelection(
    TOVIXSEMLDataSourceEmulator* ASource, const TJEBFields* AFetchFields)
    : FSource(ASource), FRowCount(ASource->Count())
{
    // Maps a request's positions to field indexes: a request for Title, then Artist gives {2, 0},
    // so position 0 reads field 2.
    for (TJEBField* Field : *AFetchFields)
        FFieldIndexes.push_back(Field->Index());
}

Integer TOVIXSEMLDataSourceEmulatorDataSelection::GetValueAsInteger(Integer APosition)
{
    // at() throws std::out_of_range for a position the request did not fetch.
    switch (FFieldIndexes.at(size_t(APosition))) {
    case MarkField:
        return FSource->NextMark();
    case DurationField:
        return TOVIXSEMLDataSourceEmulator::Duration;
    case FileSizeField:
        return TOVIXSEMLDataSourceEmulator::FileSize;
    default:
        // Artist, album, title and ID share this number. For the strings it is the id in their
        // table, so row 0 reads 1 and shows "A Artist", "A Album" and "A Title".
        return FRowIndex + 1;
    }
}

const Char* TOVIXSEMLDataSourceEmulatorDataSelection::GetValueAsStringData(Integer, Integer& ALength)
{
    // Points into a static constant, so the text stays valid and the caller frees nothing.
    ALength = Integer(TOVIXSEMLDataSourceEmulator::FileName.size());
    return TOVIXSEMLDataSourceEmulator::FileName.data();
}

bool TOVIXSEMLDataSourceEmulatorDataSelection::MoveFirst()
{
    // The first row is current from the start.
    return true;
}

bool TOVIXSEMLDataSourceEmulatorDataSelection::MoveNext()
{
    // With 58 rows the 57th call reaches index 57, the last row, and the 58th returns false.
    return ++FRowIndex < FRowCount;
}

// ---- TOVIXSEMLDataStorage ----

void TOVIXSEMLDataStorage::AfterConstruction()
{
    TOVIXMLCustomDataStorage::AfterConstruction();
    TJEBFields* Fields = DataProvider()->Fields();
    // The order matters: artist is the outer level and album the inner one.
    GroupBySettings()->AddItem(Fields->Items(ArtistField));
    GroupBySettings()->AddItem(Fields->Items(AlbumField));
    GroupDetails()->AddItem(Fields->Items(ArtistField));
}

UnicodeString TOVIXSEMLDataStorage::GetCaption() const
{
    return LangGetMsg(34);
}

TJEBDataProvider* TOVIXSEMLDataStorage::CreateDataProvider()
{
    return TOVIXSEMLDataSourceEmulator::Create();
}

void TOVIXSEMLDataStorage::CreateDefaultPresets()
{
    TJEBFields* Fields = DataProvider()->Fields();
    GroupingTreePresets()->AddStandard({Fields->Items(ArtistField), Fields->Items(AlbumField)}, u"Default",
                                       jebgpfReadOnly);
}
