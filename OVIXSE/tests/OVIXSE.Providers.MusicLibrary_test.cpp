/*
 * Checks the emulated music library from its raw rows up to a grouped view. The first test reads
 * the data source through a request, the next two reach it through its mark generator and a
 * grouping tree, and the last builds a storage and a controller on top. Each test creates its own
 * source or storage, so no rows or presets carry over between them. The last test also writes to
 * the shared language file and has to run the message loop before it can read the tree.
 */
#include "OVIXSE.Providers.MusicLibrary.h"

#include "JEB.GroupingTree.StandardProvider.h"
#include "JEB.GroupingTree.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.MUI.h"

#include "TestLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// Every row of a request over all fields, each as the variants of its fields.
std::vector<std::vector<Variant>> Rows(TOVIXSEMLDataSourceEmulator* ASource)
{
    std::unique_ptr<TJEBDataRequest> Request = ASource->CreateRequest();
    Request->AddFields(ASource->Fields(), false);
    // Execute takes over the request, so it cannot be used after this call.
    std::unique_ptr<TJEBDataRequestResult> Result = ASource->Execute(std::move(Request));
    std::vector<std::vector<Variant>> Table;
    // Without a result the table stays empty, and the caller's check for 58 rows fails instead of
    // a null pointer being read here.
    if (!Result) return Table;
    for (bool Valid = Result->First(); Valid; Valid = Result->Next()) {
        std::vector<Variant>& Row = Table.emplace_back();
        // Cells follow the order of Fields(), which is why the test below can address a column by
        // a fixed index.
        for (Integer I = 0; I < ASource->FieldCount(); ++I)
            Row.push_back(GetRowValue(Result->CurrentRow(), ASource->Fields()->Items(I)));
    }
    return Table;
}

} // namespace

TEST(EmulatedMusicLibrary, TheSourceHas58RowsOfLatinThenCyrillicValues)
{
    const std::unique_ptr<TOVIXSEMLDataSourceEmulator> Source(TOVIXSEMLDataSourceEmulator::Create());
    EXPECT_EQ(Source->Count(), 58);
    const std::vector<UnicodeString> Names{u"Artist", u"Album",    u"Title",    u"Mark",
                                           u"FileName", u"Duration", u"FileSize", u"ID"};
    // The order of Names fixes the column numbers used below: 3 is Mark, 5 is Duration, 7 is ID.
    // The count is asserted first so that the loop stays inside both lists.
    ASSERT_EQ(Source->FieldCount(), 8);
    for (Integer I = 0; I < 8; ++I)
        EXPECT_EQ(Source->Fields()->Items(I)->Name(), Names[size_t(I)]);
    // The string lists count from 1. Numbers 1 to 26 are A to Z and 27 to 58 are the 32 Cyrillic
    // letters from U+0410 to U+042F; 59 is past the end and gives an empty string.
    EXPECT_EQ(Source->Albums()->GetString(1), u"A Album");
    EXPECT_EQ(Source->Albums()->GetString(26), u"Z Album");
    EXPECT_EQ(Source->Artists()->GetString(27), u"\u0410 Artist");
    EXPECT_EQ(Source->Titles()->GetString(58), u"\u042F Title");
    EXPECT_EQ(Source->Titles()->GetString(59), u"");

    const auto Table = Rows(Source.get());
    ASSERT_EQ(Table.size(), 58u);
    std::set<Integer> Marks;
    for (size_t R = 0; R < Table.size(); ++R) {
        const Integer ID = Integer(R) + 1;
        // Artist and Title hold the row's ID as their raw value, not the text.
        EXPECT_EQ(Table[R][0].AsInteger(), ID);
        EXPECT_EQ(Table[R][2].AsInteger(), ID);
        EXPECT_EQ(Table[R][7].AsInteger(), ID);
        EXPECT_EQ(VarToStr(Table[R][4]), u"C:\\Test\\Music.mp3");
        EXPECT_EQ(Table[R][5].AsInteger(), 327);
        EXPECT_EQ(Table[R][6].AsInt64(), 3357696);
        const Integer Mark = Table[R][3].AsInteger();
        EXPECT_GE(Mark, 0);
        EXPECT_LE(Mark, 5);
        Marks.insert(Mark);
    }
    EXPECT_GT(Marks.size(), 1u) << "marks are drawn on every read";
    // The text appears only through the field: row index 26 holds ID 27, which is displayed as the
    // first Cyrillic artist.
    EXPECT_EQ(Source->Fields()->Items(0)->GetDisplayText(Table[26][0]), u"\u0410 Artist");
}

TEST(EmulatedMusicLibrary, SeededMarksRepeat)
{
    const std::unique_ptr<TOVIXSEMLDataSourceEmulator> Source(TOVIXSEMLDataSourceEmulator::Create());
    Source->SeedMarks(7);
    std::vector<Integer> First;
    for (Integer I = 0; I < 20; ++I)
        First.push_back(Source->NextMark());
    // Seeding again with the same number has to restart the sequence, so the first 20 marks are
    // stored before this call.
    Source->SeedMarks(7);
    for (Integer I = 0; I < 20; ++I)
        EXPECT_EQ(Source->NextMark(), First[size_t(I)]);
}

TEST(EmulatedMusicLibrary, GroupingByArtistThenAlbumGives58ArtistNodes)
{
    const std::unique_ptr<TOVIXSEMLDataSourceEmulator> Source(TOVIXSEMLDataSourceEmulator::Create());
    auto* TreeProvider = TJEBGroupingTreeDataStandardProvider::Create(Source.get());
    // The tree is declared after the source and is therefore destroyed before it, while the fields
    // used as levels still exist.
    const std::unique_ptr<TJEBGroupingTree> Tree(TJEBGroupingTree::Create());
    Tree->SetDataProvider(TInterfacePtr<IJEBGroupingTreeDataProvider>(TreeProvider));
    // The order of the calls sets the nesting: artists form the top level and albums lie below
    // them.
    TreeProvider->AddLevel(Source->FindField(u"Artist"), TZOLSortDirection::sdAscending);
    TreeProvider->AddLevel(Source->FindField(u"Album"), TZOLSortDirection::sdAscending);
    ASSERT_NE(Tree->GetChildren(), nullptr);
    // Each of the 58 rows has an artist of its own, so no two rows share a top node.
    EXPECT_EQ(Tree->GetChildren()->Count(), 58);
    EXPECT_EQ(Tree->GetChildren()->Items(0)->GetDisplayText(), u"A Artist");
}

TEST(EmulatedMusicLibrary, TheStorageGroupsByArtistThenAlbum)
{
    // The caption comes from the language file, so the text is written before the storage is
    // created and deleted once the caption has been read.
    LangFile()->WriteString(u"MSG", u"34", u"Music library");
    const std::unique_ptr<TOVIXSEMLDataStorage> Storage(TOVIXSEMLDataStorage::Create(nullptr));
    EXPECT_EQ(Storage->GetCaption(), u"Music library");
    EXPECT_EQ(Storage->GetID(), u"TOVIXSEMLDataStorage");
    LangFile()->DeleteKey(u"MSG", u"34");

    ASSERT_EQ(Storage->GroupingTreePresets()->Count(), 1);
    TJEBDataStorageGroupingTreePreset* Preset = Storage->GroupingTreePreset();
    ASSERT_EQ(Preset, Storage->GroupingTreePresets()->Items(0));
    EXPECT_EQ(Preset->DisplayName(), u"Default");
    EXPECT_FALSE(Preset->IsBuiltIn());
    TJEBField* Artist = Storage->DataProvider()->FindField(u"Artist");
    TJEBField* Album = Storage->DataProvider()->FindField(u"Album");
    // The cast is unchecked and relies on the default preset being the standard kind.
    const auto* Levels = static_cast<TJEBDataStorageGroupingTreePresetStandard*>(Preset)->StandardProvider();
    ASSERT_EQ(Levels->LevelCount(), 2);
    EXPECT_EQ(Levels->Levels(0), Artist);
    EXPECT_EQ(Levels->Levels(1), Album);
    ASSERT_EQ(Storage->GroupBySettings()->Count(), 2);
    EXPECT_EQ(Storage->GroupBySettings()->Items(0)->Field, Artist);
    EXPECT_EQ(Storage->GroupBySettings()->Items(1)->Field, Album);
    ASSERT_EQ(Storage->GroupDetails()->Count(), 1);
    EXPECT_EQ(Storage->GroupDetails()->Items(0)->Field, Artist);

    // A configuration without presets of its own brings the default back once.
    const std::unique_ptr<TZOLXMLDocument> Empty(TZOLXMLDocument::Create());
    Storage->ConfigLoad(Empty->Add(u"library"));
    EXPECT_EQ(Storage->GroupingTreePresets()->Count(), 1);

    const std::unique_ptr<TOVIXMLCustomDataController> Controller(TOVIXMLCustomDataController::Create(Storage.get()));
    Controller->RebuildGroupingTree();
    // Rebuilding finishes through the message loop, so both the tree and the data must have
    // stopped fetching before the nodes are read.
    ASSERT_TRUE(PumpUntil([&] { return !Controller->IsFetchingGroupingTree() && !Controller->IsFetchingData(); }));
    ASSERT_NE(Controller->GroupingTree()->GetChildren(), nullptr);
    EXPECT_EQ(Controller->GroupingTree()->GetChildren()->Count(), 58);
}
