/*
 * Checks a data storage from its presets and change notifications to saving and loading its
 * configuration as XML. The test storage supplies the fields and starting presets through
 * overridden creation methods, and a listener counts the notifications the storage sends. The
 * feature flags are static and so shared by all test storages; a test may narrow them, and the
 * fixture's destructor puts them back. The configuration tests save into a document or build a
 * damaged one by hand, then load it and compare the resulting state.
 */
#include "JEB.Storage.h"
#include "JEBTestProvider.h"

#include "ZOL.FileFormats.XML.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// A storage over the test provider with one built-in preset (Artist) and one default custom preset
// (Album - Year).
class TTestStorage : public TJEBDataStorage
{
    RTL_CLASS_INLINE(TTestStorage, TJEBDataStorage)
public:
    using TJEBDataStorage::TJEBDataStorage;

    // Read from the static on each call, so a test can switch a feature off in a storage that
    // already exists.
    Cardinal GetFeatures() const override { return Features; }
    // The cast holds because CreateDataProvider below makes only this type.
    TJEBTestProvider* Provider() const { return static_cast<TJEBTestProvider*>(DataProvider()); }
    TJEBField* F(UnicodeStringView AName) const { return Provider()->Field(AName); }

    inline static Cardinal Features = jebsfBookmarks | jebsfPresetOnDemand | jebsfGroupSettings;
    Integer DefaultsMade = 0;

protected:
    TJEBDataProvider* CreateDataProvider() override
    {
        TJEBTestProvider* Result = TJEBTestProvider::Create();
        // Captions equal to the field names make the display names predictable, such as "Album -
        // Year" for the default preset.
        for (UnicodeStringView Name : {u"Artist", u"Album", u"Year", u"Genre"})
            Result->Field(Name)->SetCaption(Name);
        return Result;
    }
    void CreateBuiltInPresets() override { GroupingTreePresets()->AddStandard({F(u"Artist")}, u"", jebgpfBuiltIn); }
    // Runs when a storage is created, and again when a loaded configuration yields no usable
    // custom preset. DefaultsMade lets tests tell the two apart.
    void CreateDefaultPresets() override
    {
        ++DefaultsMade;
        GroupingTreePresets()->AddStandard({F(u"Album"), F(u"Year")}, u"", 0);
    }
};

class TStorageListener : public TImplements<TInterfacedObject, IJEBDataStorageListener>
{
    RTL_CLASS_INLINE(TStorageListener, TInterfacedObject)
public:
    void DataChanged(TJEBDataChanges* AChanges) override
    {
        ++Data;
        // The key and the field count are copied out, so nothing here depends on AChanges after
        // the call.
        LastKey = AChanges->Key();
        LastFields = AChanges->Fields()->Count();
    }
    void GroupingTreePresetChanged() override { ++Preset; }
    void GroupingTreePresetsChanged() override { ++Presets; }
    void TableViewSettingsChanged() override { ++Settings; }

    Integer Data = 0, Preset = 0, Presets = 0, Settings = 0, LastFields = 0;
    Variant LastKey;
};

class JEBStorageTest : public ::testing::Test
{
protected:
    // Added after the storage has made its first presets, so the counters start at zero for each
    // test.
    JEBStorageTest() { FStorage->AddListener(FListener.get()); }
    // Without this, a test that narrows the static flags would change the features of the tests
    // after it.
    ~JEBStorageTest() override { TTestStorage::Features = jebsfBookmarks | jebsfPresetOnDemand | jebsfGroupSettings; }

    TStorageListener& Heard() const { return *static_cast<TStorageListener*>(FListener.get()); }
    TJEBField* F(UnicodeStringView AName) const { return FStorage->F(AName); }
    std::unique_ptr<TZOLXMLDocument> Save(TJEBDataStorage* AStorage) const
    {
        std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        AStorage->ConfigSave(Document->Add(u"storage"));
        return Document;
    }

    std::unique_ptr<TTestStorage> FStorage{TTestStorage::Create(nullptr)};
    TInterfacePtr<IJEBDataStorageListener> FListener{TStorageListener::Create()};
};

// The caller owns the result; the tests put it straight into a unique_ptr.
TJEBDataChanges* Changes(TJEBField* AField, const Variant& AKey)
{
    TJEBDataChanges* Result = TJEBDataChanges::Create();
    Result->Fields()->Add(AField);
    Result->SetKey(AKey);
    return Result;
}

} // namespace

TEST_F(JEBStorageTest, BuiltInAndDefaultPresetsWithTheirNames)
{
    TJEBDataStorageGroupingTreePresets* Presets = FStorage->GroupingTreePresets();
    ASSERT_EQ(Presets->Count(), 2);
    EXPECT_EQ(FStorage->GroupingTreePreset(), Presets->Items(0));
    EXPECT_TRUE(Presets->Items(0)->IsBuiltIn());
    EXPECT_FALSE(Presets->Items(0)->CanEdit());
    EXPECT_TRUE(Presets->Items(1)->CanEdit());
    EXPECT_EQ(Presets->Items(1)->DisplayName(), u"Album - Year");
    const UnicodeString ID = Presets->Items(1)->ID();
    // A GUID in its usual text form has 36 characters, and the braces bring it to 38.
    EXPECT_EQ(ID.size(), 38u);
    EXPECT_EQ(ID.front(), u'{');
    EXPECT_NE(ID, Presets->Items(0)->ID());
    // IDs are found regardless of case.
    EXPECT_EQ(Presets->FindByID(zoLowerCase(ID)), Presets->Items(1));
    // Album is the first of this preset's two levels, and that is enough for the search by field.
    EXPECT_EQ(Presets->FindByField(F(u"Album")), Presets->Items(1));
    EXPECT_TRUE(Presets->Items(0)->HasAlphabeticIndex());
    EXPECT_EQ(FStorage->GetCaption(), u"");

    // A name replaces the joined levels; the list's listeners hear of it.
    Presets->Items(1)->SetName(u"Records");
    EXPECT_EQ(Presets->Items(1)->DisplayName(), u"Records");
    EXPECT_EQ(Heard().Presets, 1);
    // Setting the same name again is no change, so the listener's count stays at 1.
    Presets->Items(1)->SetName(u"Records");
    EXPECT_EQ(Heard().Presets, 1);
}

TEST_F(JEBStorageTest, DataChangesInsideAnUpdateArriveOnceMerged)
{
    const std::unique_ptr<TJEBDataChanges> Empty(TJEBDataChanges::Create());
    // A change without fields or a key is dropped before it reaches the listeners.
    FStorage->DataChanged(Empty.get());
    EXPECT_EQ(Heard().Data, 0);

    const std::unique_ptr<TJEBDataChanges> One(Changes(F(u"Title"), 1));
    const std::unique_ptr<TJEBDataChanges> Two(Changes(F(u"Year"), 2));
    const std::unique_ptr<TJEBDataChanges> Same(Changes(F(u"Title"), 2));
    FStorage->DataChanged(One.get());
    EXPECT_EQ(Heard().Data, 1);
    EXPECT_EQ(Heard().LastKey.AsInteger(), 1);

    // Updates nest: the first EndUpdate sends nothing, and only the one that closes the outer
    // update sends the merged change.
    FStorage->BeginUpdate();
    FStorage->BeginUpdate();
    FStorage->DataChanged(One.get());
    FStorage->DataChanged(Two.get());
    FStorage->DataChanged(Same.get());
    FStorage->EndUpdate();
    EXPECT_EQ(Heard().Data, 1);
    FStorage->EndUpdate();
    EXPECT_EQ(Heard().Data, 2);
    // The merged changes had keys 1, 2 and 2. Since they differ, no single record can be named and
    // the key becomes null. The fields Title, Year and Title merge into two.
    EXPECT_TRUE(VarIsNull(Heard().LastKey));
    EXPECT_EQ(Heard().LastFields, 2);

    // One record changed twice keeps its key.
    FStorage->BeginUpdate();
    FStorage->DataChanged(Two.get());
    FStorage->DataChanged(Same.get());
    FStorage->EndUpdate();
    EXPECT_EQ(Heard().LastKey.AsInteger(), 2);
}

TEST_F(JEBStorageTest, GroupByFindsOrMakesAPreset)
{
    TJEBDataStorageGroupingTreePresets* Presets = FStorage->GroupingTreePresets();
    // An existing preset that starts with Album is selected and no new one is made.
    FStorage->GroupBy(F(u"Album"));
    EXPECT_EQ(FStorage->GroupingTreePreset(), Presets->Items(1));
    FStorage->GroupBy(F(u"Genre"));
    ASSERT_EQ(Presets->Count(), 3);
    TJEBDataStorageGroupingTreePreset* Genre = Presets->Items(2);
    EXPECT_EQ(FStorage->GroupingTreePreset(), Genre);
    EXPECT_EQ(Genre->Name(), u"Genre");
    EXPECT_FALSE(Genre->IsBuiltIn());
    // Moves away and back, so the second Genre call has to find the preset made by the first.
    FStorage->GroupBy(F(u"Artist"));
    FStorage->GroupBy(F(u"Genre"));
    EXPECT_EQ(Presets->Count(), 3);
    EXPECT_EQ(FStorage->GroupingTreePreset(), Genre);

    // Not for a field that cannot group, nor without the on-demand feature.
    F(u"Title")->SetFlags(0);
    FStorage->GroupBy(F(u"Title"));
    TTestStorage::Features = jebsfBookmarks;
    FStorage->GroupBy(F(u"Year"));
    EXPECT_EQ(Presets->Count(), 3);
    EXPECT_EQ(FStorage->GroupingTreePreset(), Genre);

    // Deleting the current preset selects the first.
    const Integer Before = Heard().Preset;
    Presets->Delete(2);
    EXPECT_EQ(FStorage->GroupingTreePreset(), Presets->Items(0));
    EXPECT_GT(Heard().Preset, Before);
}

TEST_F(JEBStorageTest, TheConfigurationRoundTrips)
{
    TJEBDataStorageGroupingTreePresets* Presets = FStorage->GroupingTreePresets();
    FStorage->GroupBy(F(u"Genre"));
    Presets->Items(2)->SetFlags(jebgpfReadOnly);
    TJEBDataStorageTableViewPresets* Layouts = FStorage->TableViewPresets();
    // The length is passed explicitly because the data is raw bytes. They are saved as lower-case
    // hex, two digits per byte: 0102fe.
    Layouts->Default()->Stream()->Write("\x01\x02\xFE", 3);
    TJEBDataStorageTableViewPreset* Custom = Layouts->AddCustom();
    Custom->Name = u"Mine";
    Custom->Stream()->Write("abc", 3);
    // Each item is saved as its kind, its field name and a semicolon, so Album with 0 and Year
    // with 2 become "0Album;2Year;".
    FStorage->GroupBySettings()->AddItem(F(u"Album"), 0);
    FStorage->GroupBySettings()->AddItem(F(u"Year"), 2);
    EXPECT_EQ(Heard().Settings, 2);

    const auto Document = Save(FStorage.get());
    const TZOLXMLNode* Root = Document->Nodes(0);
    EXPECT_EQ(Root->FindNode(u"groupBy")->NodeValue().View(), u"0Album;2Year;");
    // An empty list writes no node at all.
    EXPECT_EQ(Root->FindNode(u"groupDetails"), nullptr);
    // Two of the three presets are written: the built-in one is left out, as each storage creates
    // it itself.
    EXPECT_EQ(Root->FindNode(u"groupingTree")->FindNode(u"presets")->Count(), 2);
    EXPECT_EQ(Root->FindNode(u"tableView")->FindNode(u"default")->NodeValue().View(), u"0102fe");

    const std::unique_ptr<TTestStorage> Loaded(TTestStorage::Create(nullptr));
    Loaded->ConfigLoad(Root);
    TJEBDataStorageGroupingTreePresets* Again = Loaded->GroupingTreePresets();
    // The loaded presets replace the new storage's own default: the built-in Artist plus the two
    // saved ones make three. DefaultsMade stays at 1, from creation.
    ASSERT_EQ(Again->Count(), 3);
    EXPECT_EQ(Again->Items(2)->ID(), Presets->Items(2)->ID());
    EXPECT_EQ(Again->Items(2)->Flags(), jebgpfReadOnly);
    EXPECT_FALSE(Again->Items(2)->CanEdit());
    EXPECT_EQ(Loaded->GroupingTreePreset(), Again->Items(2));
    EXPECT_EQ(Loaded->DefaultsMade, 1);
    EXPECT_EQ(Loaded->TableViewPresets()->CustomCount(), 1);
    EXPECT_EQ(Loaded->TableViewPresets()->Customs(0)->Name, u"Mine");
    EXPECT_TRUE(Loaded->TableViewPresets()->Default()->Equals(Layouts->Default()));
    ASSERT_EQ(Loaded->GroupBySettings()->Count(), 2);
    EXPECT_EQ(Loaded->GroupBySettings()->Items(1)->Kind, 2);
    // Saving the loaded storage must give the same text, which also covers values not compared one
    // by one above.
    EXPECT_EQ(Save(Loaded.get())->ToString(), Document->ToString());

    // The file passes xmllint.
    const std::filesystem::path File = std::filesystem::temp_directory_path() / "jeb-storage-test.xml";
    Document->SaveToFile(UTF8ToString(File.string()));
    // Needs xmllint on the machine: if the command cannot be run, the result is not 0 and the
    // check fails.
    EXPECT_EQ(std::system(("xmllint --noout '" + File.string() + "' 2>/dev/null").c_str()), 0);
    std::filesystem::remove(File);

    // Without the group-settings feature they are neither written nor read.
    TTestStorage::Features = jebsfBookmarks | jebsfPresetOnDemand;
    EXPECT_EQ(Save(FStorage.get())->Nodes(0)->FindNode(u"groupBy"), nullptr);
}

TEST_F(JEBStorageTest, DamagedConfigurationsFallBack)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Document->Add(u"storage");
    TZOLXMLNode* Tree = Root->Add(u"groupingTree");
    // No preset has this ID, so the first one becomes current after loading.
    Tree->Attributes()->SetValue(u"preset", u"{unknown}");
    TZOLXMLNode* Presets = Tree->Add(u"presets");
    // Each of these three presets is unusable: one has no levels, one names an unknown field, and
    // one filters by an unknown field. All are dropped, so the defaults are made again and two
    // presets remain.
    Presets->Add(u"preset")->Attributes()->SetValue(u"name", u"No levels");
    TZOLXMLNode* Unknown = Presets->Add(u"preset")->Add(u"fields")->Add(u"field");
    Unknown->SetNodeValue(u"Nothing");
    TZOLXMLNode* BadFilter = Presets->Add(u"preset")->Add(u"filter")->Add(u"group");
    BadFilter->Add(u"condition")->Attributes()->SetValue(u"field", u"Nothing");
    TZOLXMLNode* Layouts = Root->Add(u"tableView");
    // "g" is not a hex digit, so the layout stays empty.
    Layouts->Add(u"default")->SetNodeValue(u"0g");
    // Kind 9 is not accepted for Year, which gets its field's default kind. The empty entry and
    // the unknown field are skipped, and 1Album is read although no semicolon follows it. Two
    // items remain.
    Root->Add(u"groupDetails")->SetNodeValue(u"9Year;;xNothing;1Album");

    // Taken before loading, because creating the storage has already made the defaults once.
    const Integer Defaults = FStorage->DefaultsMade;
    FStorage->ConfigLoad(Root);
    TJEBDataStorageGroupingTreePresets* Loaded = FStorage->GroupingTreePresets();
    ASSERT_EQ(Loaded->Count(), 2);
    EXPECT_EQ(FStorage->DefaultsMade, Defaults + 1);
    EXPECT_EQ(FStorage->GroupingTreePreset(), Loaded->Items(0));
    EXPECT_EQ(FStorage->TableViewPresets()->Default()->Stream()->GetSize(), 0);
    ASSERT_EQ(FStorage->GroupDetails()->Count(), 2);
    EXPECT_EQ(FStorage->GroupDetails()->Items(0)->Kind, F(u"Year")->GetDefaultGroupDetailsKind());
    EXPECT_EQ(FStorage->GroupDetails()->Items(1)->Kind, 1);
    // Loading fills the lists without telling listeners that settings changed.
    EXPECT_EQ(Heard().Settings, 0);
}

TEST_F(JEBStorageTest, CustomLayoutsAreFoundByTheirBytes)
{
    TJEBDataStorageTableViewPresets* Layouts = FStorage->TableViewPresets();
    TJEBDataStorageTableViewPreset* First = Layouts->AddCustom();
    TJEBDataStorageTableViewPreset* Second = Layouts->AddCustom();
    First->Stream()->Write("same", 4);
    Second->Stream()->Write("same", 4);
    const std::unique_ptr<TJEBDataStorageTableViewPreset> Third(TJEBDataStorageTableViewPreset::Create());
    Third->Stream()->Write("same", 4);
    // Both layouts hold the same bytes, yet Second is found at 1: the object itself is looked for
    // before equal content. Third is not in the list, so its bytes match the first equal layout,
    // at 0.
    EXPECT_EQ(Layouts->IndexOfCustom(Second), 1);
    EXPECT_EQ(Layouts->IndexOfCustom(Third.get()), 0);
    EXPECT_EQ(Third->GetHashCode(), First->GetHashCode());
    // Writing continues after the earlier bytes, so the content becomes "same!" and matches
    // neither layout in the list.
    Third->Stream()->Write("!", 1);
    EXPECT_EQ(Layouts->IndexOfCustom(Third.get()), -1);
    EXPECT_NE(Third->GetHashCode(), First->GetHashCode());
}
