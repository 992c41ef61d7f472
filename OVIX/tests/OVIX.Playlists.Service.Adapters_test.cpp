/*
 * Exercises the adapters through which plug-ins reach playlists, items, groups, preimages and
 * queue entries by numbered properties and HRESULT calls. A typical test fills the fixture's
 * storage, obtains an adapter, calls it as a plug-in would and then looks at the storage behind
 * it, so that both sides of the bridge are compared. Test doubles stand in for plug-ins: an
 * oversized list, a recording listener, and comparers or filters that throw or contradict
 * themselves. Two rules come back repeatedly: calls from a worker thread are refused with
 * E_ACCESSDENIED, and an adapter that outlives its object answers E_HANDLE or an empty value.
 */
#include "OVIX.Playlists.Service.Adapters.h"

#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.ObjectLists.h"
#include "OVIX.Playlists.Controller.h"

#include "OVIX.Playlists.Preimages.Folders.h"
#include "OVIX.Playlists.Preimages.Playlist.h"
#include "OVIX.Playlists.Preimages.Plugins.h"
#include "OVIX.Streams.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Conversions.h"

#include "RTL.Streams.h"

#include "FileChangeTestTransport.h"
#include "FileManagerFixture.h"
#include "PlaylistStorageFixture.h"
#include "PluginPreimageFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>

namespace {

// A list that claims far more entries than any plug-in may give: a string at every odd index.
class THugeList final : public TImplements<TInterfacedObject, IOVIXObjectList>
{
    RTL_CLASS_INLINE(THugeList, TInterfacedObject)
public:
    THugeList() = default;
    HRESULT Add(IInterface*) override { return E_NOTIMPL; }
    HRESULT Clear() override { return E_NOTIMPL; }
    HRESULT Delete(Integer) override { return E_NOTIMPL; }
    HRESULT Insert(Integer, IInterface*) override { return E_NOTIMPL; }
    // Walking this many entries would take far too long, so the reader has to stop at a bound of
    // its own.
    Integer GetCount() override { return 2000000000; }
    HRESULT GetObject(Integer AIndex, const TGUID& AIID, void** AObj) override
    {
        // Even indexes fail like an entry that is not a string; the reader has to step over them
        // and go on with the next index.
        if (AIndex % 2 == 0) {
            *AObj = nullptr;
            return E_NOINTERFACE;
        }
        // The same string is handed out each time, and QueryInterface adds the reference that the
        // caller later releases.
        return Name->QueryInterface(AIID, AObj);
    }
    HRESULT SetObject(Integer, IInterface*) override { return E_NOTIMPL; }
    TInterfacePtr<IOVIXString> Name = CreateOVIXString(u"x.mp3");
};

// Finds the factory by its ID in the repository and gives the new preimage to the caller, who owns
// it. The cast is unchecked, so T must be the class which that factory creates, and AID must
// belong to a registered factory.
template <class T> std::unique_ptr<T> NewPreimage(UnicodeStringView AID)
{
    TOVIXPlaylistPreimageFactory* Factory = nullptr;
    EXPECT_TRUE(TOVIXPlaylistPreimageRepository::FindFactory(UnicodeString(AID), Factory));
    return std::unique_ptr<T>(static_cast<T*>(Factory->CreatePreimage()));
}

template <class I = IOVIXPlaylistPreimage> TInterfacePtr<I> AdapterOf(TObject* APreimage)
{
    TInterfacePtr<I> Result;
    EXPECT_EQ(TOVIXCoreAdaptersMap::Query(APreimage, I::IID, Result.ReleaseAndGetAddressOf()), S_OK);
    return Result;
}

// The start value -99 differs from the results the tests expect, such as -1, 0 and 1, so a call
// that writes nothing stands out. Tests that expect a failure pass AResult and ignore the returned
// number.
Integer IntOf(IOVIXPropertyList* AList, Integer AID, HRESULT* AResult = nullptr)
{
    Integer Value = -99;
    const HRESULT Result = AList->GetValueAsInt32(AID, &Value);
    if (AResult) *AResult = Result;
    return Value;
}

// Builds on the storage fixture. The helpers look an adapter up anew on each call, which lets
// tests compare pointers and see that an object keeps one adapter.
class PlaylistAdapters : public TPlaylistStorageTest
{
protected:
    // Items "/Music/<name>" with the artists, 60 s and 1000 bytes each.
    void Fill(std::initializer_list<std::pair<const char16_t*, const char16_t*>> AItems)
    {
        // The values are set after AddItem but still inside the update, so that grouping and
        // totals meet finished items once the update ends.
        FStorage->BeginUpdate();
        for (const auto& [Name, Artist] : AItems) {
            TOVIXPlaylistItem* Item =
                FStorage->AddItem(UnicodeString(u"/Music/") + Name, nullptr, OVIXPlaylistInsert::Append);
            Item->SetValue(qivArtist, Artist);
            // The duration is in milliseconds: three such items give the 180.0 seconds, and their
            // sizes the 3000 bytes, that the totals test expects.
            Item->StreamInfo.Duration = 60000;
            Item->SetFileSize(1000);
        }
        FStorage->EndUpdate();
    }
    // The items' names in list order, as "a b c".
    [[nodiscard]] UnicodeString Order() const
    {
        // The separator goes in front of each name but the first, so an empty playlist gives an
        // empty string.
        UnicodeString Result;
        for (Integer I = 0; I < FStorage->GetCount(); ++I)
            Result += (I ? u" " : u"") + zoExtractFileName(FStorage->GetItem(I)->GetFileName());
        return Result;
    }
    [[nodiscard]] TInterfacePtr<IOVIXPlaylist> Playlist() const
    {
        return TOVIXPlaylistAdapters::Playlist(FStorage.get());
    }
    [[nodiscard]] TInterfacePtr<IOVIXPlaylistProperties> Properties() const
    {
        TInterfacePtr<IOVIXPlaylistProperties> Result;
        EXPECT_TRUE(Supports(Playlist().get(), Result));
        return Result;
    }
    [[nodiscard]] TInterfacePtr<IOVIXPlaylistItem> ItemAt(Integer AIndex) const
    {
        return TOVIXPlaylistAdapters::Item(FStorage->GetItem(AIndex));
    }
};

// Records what a plug-in's playlist listener is told.
class TTestPlaylistListener final
    : public TImplements<TInterfacedObject, IOVIXPlaylistListener, IOVIXPlaylistListener2>
{
    RTL_CLASS_INLINE(TTestPlaylistListener, TInterfacedObject)
public:
    TTestPlaylistListener() = default;
    void Activated() override { Calls.push_back(u"activated"); }
    // Four hex digits keep the log readable as flags: 0x208 is recorded as "changed 0208".
    void Changed(Integer AFlags) override { Calls.push_back(u"changed " + IntToHex(AFlags, 4)); }
    void Removed() override
    {
        Calls.push_back(u"removed");
        // Calls back into the playlist while it is being removed. The answer is kept for the test,
        // which can look at it once the storage has been freed.
        if (Target) ResultInRemoved = Target->DeleteAll();
    }
    void ScanningBegin() override { Calls.push_back(u"scan"); }
    // Progress is left out of the log, as the number of these calls depends on the scan; the start
    // and the end are what tests compare.
    void ScanningProgress(float) override {}
    void ScanningEnd(Integer AHasChanges, Integer ACanceled) override
    {
        // Both numbers are logged as they arrive, so a true value shows as -1 if the caller sets
        // all bits.
        Calls.push_back(u"scanned " + IntToStr(AHasChanges) + u" " + IntToStr(ACanceled));
    }
    std::vector<UnicodeString> Calls;
    // Called back from Removed.
    IOVIXPlaylist* Target = nullptr;
    // Starts as a success, so that E_HANDLE found here later proves the call from Removed was made
    // and refused.
    HRESULT ResultInRemoved = S_OK;
};

} // namespace

// Runs the same calls over three kinds of preimage: folders, playlist based, and one that wraps a
// plug-in's object. The table says which ids a kind takes; an id it lacks must answer
// E_INVALIDARG.
TEST_F(PlaylistAdapters, PreimagePropertiesRoundTripByKind)
{
    const auto Folders = NewPreimage<TOVIXPlaylistFoldersPreimage>(TOVIXPlaylistFoldersPreimageFactory::ID);
    const auto Based = NewPreimage<TOVIXPlaylistBasedPreimage>(TOVIXPlaylistBasedPreimageFactory::ID);
    // The plug-in's object carries the folders factory's ID, which is why the third case expects
    // that ID although its class is the plug-in wrapper.
    const auto Object = NewObject(UnicodeString(TOVIXPlaylistFoldersPreimageFactory::ID));
    const std::unique_ptr<TOVIXPlaylistPluginBasedPreimage> Plugin(
        TOVIXPlaylistPluginBasedPreimage::Create(static_cast<IOVIXPlaylistPreimage*>(Object.get())));
    struct TCase
    {
        TObject* Preimage;
        UnicodeString ID;
        // Tells whether ids 2 and 5 can be written, which holds for the two built-in kinds and not
        // for the plug-in's.
        bool AutoSyncKind;
        // Tells whether id 100, the URI of the source playlist, is known to the preimage.
        bool Based;
    };
    const std::vector<TCase> Cases{
        {Folders.get(), UnicodeString(TOVIXPlaylistFoldersPreimageFactory::ID), true, false},
        {Based.get(), UnicodeString(TOVIXPlaylistBasedPreimageFactory::ID), true, true},
        {Plugin.get(), UnicodeString(TOVIXPlaylistFoldersPreimageFactory::ID), false, false}};
    for (const TCase& Case : Cases) {
        const TInterfacePtr<IOVIXPlaylistPreimage> Adapter = AdapterOf(Case.Preimage);
        ASSERT_TRUE(Adapter);
        EXPECT_EQ(GetPropertyAsString(Adapter.get(), 1), Case.ID);
        EXPECT_EQ(Adapter->SetValueAsInt32(1, 0), E_INVALIDARG) << "the ID is read-only";
        EXPECT_EQ(IntOf(Adapter.get(), 3), 1);
        ASSERT_EQ(Adapter->SetValueAsObject(4, CreateOVIXString(u"%Artist").get()), S_OK);
        EXPECT_EQ(GetPropertyAsString(Adapter.get(), 4), u"%Artist");
        HRESULT Result = S_OK;
        for (const Integer ID : {2, 5}) {
            Result = Adapter->SetValueAsInt32(ID, 1);
            EXPECT_EQ(Result, Case.AutoSyncKind ? S_OK : E_INVALIDARG) << ID;
            // The refused kind has nothing to read back, so the second check is limited to kinds
            // that took the value.
            if (Case.AutoSyncKind) {
                EXPECT_EQ(IntOf(Adapter.get(), ID), 1) << ID;
            }
        }
        EXPECT_EQ(Adapter->SetValueAsObject(100, CreateOVIXString(u"/p/list.m3u").get()),
                  Case.Based ? S_OK : E_INVALIDARG);
        (void)IntOf(Adapter.get(), 7, &Result);
        EXPECT_EQ(Result, E_INVALIDARG) << "an unknown id";

        // Reset has to undo what was just written: text 4 becomes empty, flag 5 becomes 0 and the
        // URI becomes empty again.
        ASSERT_EQ(Adapter->Reset(), S_OK);
        EXPECT_EQ(GetPropertyAsString(Adapter.get(), 4), u"");
        if (Case.AutoSyncKind) {
            EXPECT_EQ(IntOf(Adapter.get(), 5), 0);
        }
        if (Case.Based) {
            EXPECT_EQ(GetPropertyAsString(Adapter.get(), 100), u"");
        }
    }
    // Read from the preimage itself, so the reset is proved behind the adapter as well.
    EXPECT_FALSE(Folders->AutoSyncOnChanges()) << "reset";
}

TEST_F(PlaylistAdapters, TheFoldersOfAFoldersPreimage)
{
    const auto Folders = NewPreimage<TOVIXPlaylistFoldersPreimage>(TOVIXPlaylistFoldersPreimageFactory::ID);
    const TInterfacePtr<IOVIXPlaylistPreimageFolders> Adapter =
        AdapterOf<IOVIXPlaylistPreimageFolders>(Folders.get());
    ASSERT_TRUE(Adapter);
    // The folder goes in without a trailing slash and reads back with one; comparisons further
    // down therefore add "/".
    EXPECT_EQ(Adapter->ItemsAdd(CreateOVIXString(At("a")).get(), true), S_OK);
    EXPECT_EQ(Adapter->ItemsAdd(CreateOVIXString(At("b")).get(), false), S_OK);
    EXPECT_EQ(Adapter->ItemsAdd(nullptr, true), E_INVALIDARG);
    EXPECT_EQ(Adapter->ItemsGetCount(), 2);
    IOVIXString* Path = nullptr;
    Integer Recursive = 0;
    ASSERT_EQ(Adapter->ItemsGet(0, &Path, &Recursive), S_OK);
    // ItemsGet hands out a raw pointer with a reference of its own. Attach takes that reference
    // over without adding another, so the string is released here.
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Path).get()), At("a") + u"/");
    // The flag went in as true and comes out as -1, so a caller has to test for nonzero and not
    // for 1.
    EXPECT_EQ(Recursive, -1) << "all bits set";
    // Two folders give the valid indexes 0 and 1; the loop tries the neighbours on both sides.
    for (const Integer Bad : {-1, 2})
        EXPECT_EQ(Adapter->ItemsGet(Bad, &Path, &Recursive), E_INVALIDARG) << Bad;
    EXPECT_EQ(Adapter->ItemsDelete(0), S_OK);
    // With the first folder deleted the second one moves down to index 0, seen here in the
    // preimage's own list.
    EXPECT_EQ(Folders->Paths()->GetPath(0), At("b") + u"/");
    EXPECT_EQ(Adapter->ItemsDelete(5), E_INVALIDARG);
    EXPECT_EQ(Adapter->ItemsDeleteAll(), S_OK);
    EXPECT_EQ(Adapter->ItemsGetCount(), 0);
}

// Saves one preimage through its adapter and loads the bytes into a second one, which must then
// equal the first.
TEST_F(PlaylistAdapters, APreimageCrossesAsItsStreamForm)
{
    const auto Source = NewPreimage<TOVIXPlaylistBasedPreimage>(TOVIXPlaylistBasedPreimageFactory::ID);
    Source->URI = u"/p/list.m3u";
    Source->SortingTemplate = u"%Title";
    const auto Target = NewPreimage<TOVIXPlaylistBasedPreimage>(TOVIXPlaylistBasedPreimageFactory::ID);
    const TInterfacePtr<IOVIXStream> Stream(static_cast<IOVIXStream*>(TOVIXMemoryStreamAdapter::Create()));
    ASSERT_EQ(AdapterOf(Source.get())->ConfigSave(Stream.get()), S_OK);
    // Saving leaves the position behind the written data. Without going back to the start,
    // ConfigLoad would find nothing to read.
    ASSERT_EQ(Stream->Seek(0, 0), S_OK);
    ASSERT_EQ(AdapterOf(Target.get())->ConfigLoad(Stream.get()), S_OK);
    EXPECT_TRUE(Target->IsSame(Source.get()));
    EXPECT_EQ(Target->URI, u"/p/list.m3u");
    EXPECT_EQ(AdapterOf(Target.get())->ConfigLoad(nullptr), E_INVALIDARG);

    // A plug-in's preimage whose dialog fails.
    const auto Object = NewObject(UnicodeString(TOVIXPlaylistFoldersPreimageFactory::ID));
    const std::unique_ptr<TOVIXPlaylistPluginBasedPreimage> Plugin(
        TOVIXPlaylistPluginBasedPreimage::Create(static_cast<IOVIXPlaylistPreimage*>(Object.get())));
    EXPECT_EQ(AdapterOf(Plugin.get())->ExecuteDialog(nullptr), E_FAIL);
}

TEST_F(PlaylistAdapters, CallsFromWorkersAreRefused)
{
    const auto Folders = NewPreimage<TOVIXPlaylistFoldersPreimage>(TOVIXPlaylistFoldersPreimageFactory::ID);
    // Gives ItemsDeleteAll something to delete, so that the count of 1 after the thread proves the
    // refused call had no effect.
    Folders->Paths()->Add(At("a"), true);
    const TInterfacePtr<IOVIXPlaylistPreimage> Adapter = AdapterOf(Folders.get());
    TInterfacePtr<IOVIXPlaylistPreimageFolders> FoldersAdapter;
    ASSERT_TRUE(Supports(Adapter.get(), FoldersAdapter));
    // The worker only collects results; they are checked after join, when the thread has ended and
    // its writes are visible here.
    std::vector<HRESULT> Results;
    Integer Count = 0;
    std::thread([&] {
        Integer Value = 0;
        // Some calls pass null on purpose. They must still answer E_ACCESSDENIED, which shows that
        // the thread is looked at before the arguments.
        Results = {Adapter->GetValueAsInt32(3, &Value),
                   Adapter->SetValueAsInt32(2, 1),
                   Adapter->Reset(),
                   Adapter->ConfigSave(nullptr),
                   Adapter->ExecuteDialog(nullptr),
                   FoldersAdapter->ItemsDeleteAll()};
        Count = FoldersAdapter->ItemsGetCount();
    }).join();
    for (const HRESULT Result : Results)
        EXPECT_EQ(Result, E_ACCESSDENIED);
    // A count has no HRESULT to carry the refusal, so -1 stands for it and stays distinct from 0,
    // an empty list.
    EXPECT_EQ(Count, -1);
    EXPECT_EQ(Folders->Paths()->GetCount(), 1) << "nothing done";
    EXPECT_FALSE(Folders->AutoSyncOnChanges());
}

TEST_F(PlaylistAdapters, APluginListIsReadEntryByEntryWithABound)
{
    const TInterfacePtr<IOVIXObjectList> List(THugeList::Create());
    const std::unique_ptr<TZOLStringList> Names(TZOLStringList::Create());
    TOVIXPlaylistStorageAdapterHelper::ObjectListToStrings(List.get(), Names.get());
    // The bound limits the indexes visited and not the strings found. As every second index fails,
    // half of MaxNames arrives.
    EXPECT_EQ(Names->Count(), TOVIXPlaylistStorageAdapterHelper::MaxNames / 2)
        << "odd entries only, up to the bound";
}

// ---- Playlists ----

TEST_F(PlaylistAdapters, PlaylistPropertiesRoundTrip)
{
    // The properties come from the playlist adapter. Most values below are written and read
    // through it, and a few are also compared with the storage.
    const TInterfacePtr<IOVIXPlaylistProperties> Props = Properties();
    ASSERT_TRUE(Props);
    // Own settings first, so that templates and flags read back what is stored.
    for (const Integer ID : {11, 20, 30})
        ASSERT_EQ(Props->SetValueAsInt32(ID, 1), S_OK) << ID;
    for (const Integer ID : {1, 5, 12, 21, 22}) {
        // The id is part of the text, so a read that answered with the value of an earlier id
        // would not match.
        const UnicodeString Text = u"text " + IntToStr(ID);
        ASSERT_EQ(Props->SetValueAsObject(ID, CreateOVIXString(Text).get()), S_OK) << ID;
        EXPECT_EQ(GetPropertyAsString(Props.get(), ID), Text) << ID;
    }
    // Reading the storage directly shows that ids 1 and 5 end up in its name and its custom ID,
    // and not just in the adapter.
    EXPECT_EQ(FStorage->Name(), u"text 1");
    EXPECT_EQ(FStorage->CustomID(), u"text 5");
    for (const Integer ID : {2, 10, 13, 31, 32, 33, 34, 35, 36, 37})
        for (const Integer Value : {1, 0}) {
            // Writing 1 and then 0 forces at least one real change, whatever the flag was before.
            ASSERT_EQ(Props->SetValueAsInt32(ID, Value), S_OK) << ID;
            EXPECT_EQ(IntOf(Props.get(), ID), Value) << ID;
        }
    EXPECT_EQ(GetPropertyAsString(Props.get(), 4), FStorage->ID());
    HRESULT Result = S_OK;
    for (const Integer ID : {4, 53, 54, 55})
        EXPECT_EQ(Props->SetValueAsInt32(ID, 1), E_INVALIDARG) << ID << " is read-only";
    // Most of these lie right beside used ids, such as 6 after 5 and 38 after 37, so a range check
    // that is off by one would show.
    for (const Integer ID : {0, 6, 38, 56, 99}) {
        (void)IntOf(Props.get(), ID, &Result);
        EXPECT_EQ(Result, E_INVALIDARG) << ID;
    }
}

// Ids 11, 20 and 30 say "own settings", while the stored flags say "follow the common ones". A
// wrong polarity would still round-trip through the property, so the settings are checked as well.
TEST_F(PlaylistAdapters, TheOverrideFlagsStoreTheOppositeFollowFlag)
{
    const TInterfacePtr<IOVIXPlaylistProperties> Props = Properties();
    TOVIXPlaylistSettings* Settings = FStorage->Settings();
    for (const auto& [ID, Follow] : {std::pair{11, TOVIXPlaylistSettings::FollowGrouping},
                                     std::pair{20, TOVIXPlaylistSettings::FollowFormatting},
                                     std::pair{30, TOVIXPlaylistSettings::FollowView}}) {
        ASSERT_EQ(Props->SetValueAsInt32(ID, 1), S_OK);
        EXPECT_FALSE(Settings->HasFlag(Follow)) << ID;
        EXPECT_EQ(IntOf(Props.get(), ID), 1) << ID;
        ASSERT_EQ(Props->SetValueAsInt32(ID, 0), S_OK);
        EXPECT_TRUE(Settings->HasFlag(Follow)) << ID;
        EXPECT_EQ(IntOf(Props.get(), ID), 0) << ID;
    }
}

TEST_F(PlaylistAdapters, FocusPlayingAndTotals)
{
    // Three items of 60 s and 1000 bytes; the index limits and the totals in this test follow from
    // them.
    Fill({{u"a", u"A"}, {u"b", u"B"}, {u"c", u"C"}});
    const TInterfacePtr<IOVIXPlaylistProperties> Props = Properties();
    EXPECT_EQ(IntOf(Props.get(), 50), -1) << "nothing focused";
    // Id 50 is the focus as a list index, id 3 the same focus as an item object. Writing one must
    // show in the other.
    ASSERT_EQ(Props->SetValueAsInt32(50, 1), S_OK);
    EXPECT_EQ(FStorage->FocusedObject(), FStorage->GetItem(1));
    for (const Integer Bad : {-1, 3})
        EXPECT_EQ(Props->SetValueAsInt32(50, Bad), E_INVALIDARG) << Bad;
    TInterfacePtr<IOVIXPlaylistItem> Focused;
    ASSERT_EQ(Props->GetValueAsObject(3, IOVIXPlaylistItem::IID, Focused.ReleaseAndGetAddressOf()), S_OK);
    // Pointer equality matters to plug-ins, which can thus recognise an item by its interface.
    EXPECT_EQ(Focused.get(), ItemAt(1).get()) << "one adapter per item";
    ASSERT_EQ(Props->SetValueAsObject(3, ItemAt(2).get()), S_OK);
    EXPECT_EQ(IntOf(Props.get(), 50), 2);

    // An item of another playlist is not focused.
    std::unique_ptr<TOVIXPlaylistStorage> Other(TOVIXPlaylistStorage::Create(&FManager));
    // The second playlist has an item at index 0 too, so acceptance by index alone would go
    // unnoticed without the error check.
    Other->Initialize(u"Other", u"", u"");
    Other->AddItem(u"/x.mp3", nullptr, OVIXPlaylistInsert::Append);
    EXPECT_EQ(Props->SetValueAsObject(3, TOVIXPlaylistAdapters::Item(Other->GetItem(0)).get()), E_INVALIDARG);
    EXPECT_EQ(Props->SetValueAsObject(3, nullptr), E_INVALIDARG);

    // Id 52 is the playing item as a list index and id 51 the same item's place in the playback
    // order, so the two numbers need not be equal.
    ASSERT_EQ(Props->SetValueAsInt32(52, 1), S_OK);
    EXPECT_EQ(IntOf(Props.get(), 52), 1);
    EXPECT_EQ(IntOf(Props.get(), 51), FStorage->GetItem(1)->PlaybackIndex);
    // Any negative place means that nothing is playing: -5 reads back as -1, and the list index
    // becomes -1 with it.
    ASSERT_EQ(Props->SetValueAsInt32(51, -5), S_OK);
    EXPECT_EQ(IntOf(Props.get(), 51), -1) << "a negative position is none";
    EXPECT_EQ(IntOf(Props.get(), 52), -1);

    Int64 Size = 0;
    ASSERT_EQ(Props->GetValueAsInt64(53, &Size), S_OK);
    // 3 items of 1000 bytes each.
    EXPECT_EQ(Size, 3000);
    double Seconds = 0;
    ASSERT_EQ(Props->GetValueAsFloat(54, &Seconds), S_OK);
    // 3 times 60000 ms, given to plug-ins in seconds.
    EXPECT_DOUBLE_EQ(Seconds, 180.0);
}

TEST_F(PlaylistAdapters, StorageChangesReachPluginListenersThroughTheTable)
{
    // One storage flag can turn into several plug-in bits: 0x0208 is 0x0200 and 0x0008 together.
    EXPECT_EQ(TOVIXPlaylistStorageAdapter::MapChanges(OVIXPlaylistChange::Preimage), 0x0208);
    EXPECT_EQ(TOVIXPlaylistStorageAdapter::MapChanges(0xFFFF), 0xFFFF) << "every bit lands somewhere";
    // Two flags are merged into 0x0020 and 0x0008. The bit 0x0008 also appears for Preimage, so a
    // plug-in bit can have more than one source.
    EXPECT_EQ(
        TOVIXPlaylistStorageAdapter::MapChanges(OVIXPlaylistChange::Structure | OVIXPlaylistChange::ReadOnly),
        0x0028);

    const TInterfacePtr<TTestPlaylistListener> Listener(TTestPlaylistListener::Create());
    const TInterfacePtr<IOVIXPlaylist> Adapter = Playlist();
    // Null and an object without a listener interface are both refused at registration, before any
    // event could be sent to them.
    EXPECT_EQ(Adapter->ListenerAdd(nullptr), E_INVALIDARG);
    EXPECT_EQ(Adapter->ListenerAdd(CreateOVIXString(u"no listener").get()), E_INVALIDARG);
    ASSERT_EQ(Adapter->ListenerAdd(static_cast<IOVIXPlaylistListener*>(Listener.get())), S_OK);
    // A change made inside an update reaches the listener as one call, so the log below holds a
    // single "changed" entry.
    FStorage->BeginUpdate();
    FStorage->Changed(OVIXPlaylistChange::Preimage);
    FStorage->EndUpdate();
    FManager.SetActiveStorage(FStorage.get());
    EXPECT_EQ(Listener->Calls, (std::vector<UnicodeString>{u"changed 0208", u"activated"}));

    ASSERT_EQ(Adapter->ListenerRemove(static_cast<IOVIXPlaylistListener*>(Listener.get())), S_OK);
    FStorage->Changed(OVIXPlaylistChange::Name);
    // The two entries are the ones logged before the removal; the change of name has added none.
    EXPECT_EQ(Listener->Calls.size(), 2u) << "removed listeners hear nothing";

    ASSERT_EQ(Adapter->ListenerAdd(static_cast<IOVIXPlaylistListener*>(Listener.get())), S_OK);
    // From here on Removed calls DeleteAll on the adapter. The raw pointer is good because Adapter
    // lives until the end of the test.
    Listener->Target = Adapter.get();
    // The manager lets go of the storage first, so it is not left with a pointer to a freed one.
    FManager.SetActiveStorage(nullptr);
    FStorage.reset();
    EXPECT_EQ(Listener->Calls.back(), u"removed");
    EXPECT_EQ(Listener->ResultInRemoved, E_HANDLE) << "a playlist being freed is gone";
    // The adapter lives on through the plug-in's reference. Methods that return a count answer 0,
    // those with an HRESULT answer E_HANDLE.
    EXPECT_EQ(Adapter->GetItemCount(), 0) << "the playlist is gone";
    EXPECT_EQ(Adapter->DeleteAll(), E_HANDLE);
}

TEST_F(PlaylistAdapters, TheTagsScanReachesSecondListeners)
{
    // The scan reads the file, so a real one has to exist in the test folder.
    Put("a.mp3");
    FStorage->AddItem(At("a.mp3"), nullptr, OVIXPlaylistInsert::Append);
    const TInterfacePtr<TTestPlaylistListener> Listener(TTestPlaylistListener::Create());
    // Registered through the second listener interface, while other tests pass the first:
    // ListenerAdd takes either one.
    ASSERT_EQ(Playlist()->ListenerAdd(static_cast<IOVIXPlaylistListener2*>(Listener.get())), S_OK);
    ASSERT_EQ(Playlist()->ReloadInfo(-1), S_OK) << "all bits: every item";
    // The scan finishes later, so the messages are pumped until the storage reports its end; the
    // log is complete only after that.
    Pump([this] { return !FStorage->IsScanning(); });
    ASSERT_FALSE(Listener->Calls.empty());
    EXPECT_EQ(Listener->Calls.front(), u"scan");
    // The first number is a true "has changes" with all bits set, the second a false "canceled".
    EXPECT_EQ(Listener->Calls.back(), u"scanned -1 0");
    EXPECT_EQ(FStorage->GetItem(0)->StreamInfo.Duration, 300000u) << "read by the file manager's decoder";
}

TEST_F(PlaylistAdapters, ClosingGoesThroughTheController)
{
    // The fixture's storage was not made by a controller, so there is nobody to carry the closing
    // out.
    EXPECT_EQ(Playlist()->Close(2), E_FAIL) << "a playlist without a controller";
    (void)TestIPCFolder();
    // Putting a file there makes the folder exist before the controller is given its path.
    Put("Playlists/keep");
    const std::unique_ptr<TOVIXPlaylistController> Controller(TOVIXPlaylistController::Create());
    Controller->SetStoragePath(At("Playlists"));
    Controller->NewPlaylist(u"One", true);
    // The controller owns this playlist. Close frees it, so Two must not be used after that; the
    // adapter may be, and answers E_HANDLE.
    TOVIXPlaylistStorage* Two = Controller->NewPlaylist(u"Two", false);
    const TInterfacePtr<TTestPlaylistListener> Listener(TTestPlaylistListener::Create());
    const TInterfacePtr<IOVIXPlaylist> Adapter = TOVIXPlaylistAdapters::Playlist(Two);
    ASSERT_EQ(Adapter->ListenerAdd(static_cast<IOVIXPlaylistListener*>(Listener.get())), S_OK);
    ASSERT_EQ(Adapter->Close(1), S_OK);
    EXPECT_EQ(Controller->GetCount(), 1);
    // The listener hears of the removal exactly once, and nothing else is reported on the way.
    EXPECT_EQ(Listener->Calls, std::vector<UnicodeString>{u"removed"});
    EXPECT_EQ(Adapter->Close(1), E_HANDLE) << "closed already";
}

TEST_F(PlaylistAdapters, SortModes)
{
    // The artists are mixed against the names, so no sorted order equals the starting order: by
    // artist it is 2 (A), 3 (B), 1 (C).
    Fill({{u"1", u"C"}, {u"2", u"A"}, {u"3", u"B"}});
    const TInterfacePtr<IOVIXPlaylist> Adapter = Playlist();
    ASSERT_EQ(Adapter->Sort(1), S_OK);
    const UnicodeString ByArtist = Order();
    EXPECT_EQ(ByArtist, u"2 3 1");
    ASSERT_EQ(Adapter->Sort(5), S_OK);
    EXPECT_EQ(Order(), u"1 3 2") << "reversed";
    // Sorting from the reversed order makes mode 4 do real work; on a list already in order the
    // check would prove nothing.
    ASSERT_EQ(Adapter->Sort(4), S_OK);
    EXPECT_EQ(Order(), ByArtist) << "modes 1 and 4 are one order";
    // These modes are merely accepted here. Together with 1, 4 and 5 they make up the valid range
    // 1 to 9, and the next loop tries values outside it.
    for (const Integer Mode : {2, 3, 6, 7, 8, 9})
        EXPECT_EQ(Adapter->Sort(Mode), S_OK) << Mode;
    for (const Integer Mode : {0, 10, -1})
        EXPECT_EQ(Adapter->Sort(Mode), E_INVALIDARG) << Mode;

    ASSERT_EQ(Adapter->Sort2(CreateOVIXString(u"%FileName").get()), S_OK);
    EXPECT_EQ(Order(), u"1 2 3");
    EXPECT_EQ(Adapter->Sort2(nullptr), E_INVALIDARG);

    // The plug-in's comparer: descending names; one that answers far beyond -1 and 1 still sorts.
    const TOVIXPlaylistCompareProc Descending = [](IOVIXPlaylistItem* A, IOVIXPlaylistItem* B, void* AData) {
        // The pointer given to Sort3 arrives here unchanged, so the counter shows that the
        // plug-in's comparer was really asked.
        ++*static_cast<Integer*>(AData);
        // The smaller name is answered with a positive number and so goes to the back, which gives
        // 3 2 1. The sign is what counts, not the size.
        return GetPropertyAsString(A, 3) < GetPropertyAsString(B, 3) ? Integer(1000000) : Integer(-1000000);
    };
    Integer Calls = 0;
    ASSERT_EQ(Adapter->Sort3(Descending, &Calls), S_OK);
    EXPECT_EQ(Order(), u"3 2 1");
    EXPECT_GT(Calls, 0);
    const TOVIXPlaylistCompareProc Raising = [](IOVIXPlaylistItem*, IOVIXPlaylistItem*, void*) -> Integer {
        throw Exception(u"plug-in fault");
    };
    EXPECT_EQ(Adapter->Sort3(Raising, nullptr), S_OK) << "a raising comparer counts as equal";
    // With all pairs equal the items keep their places, so the order from the previous sort
    // stands.
    EXPECT_EQ(Order(), u"3 2 1");
    EXPECT_EQ(Adapter->Sort3(nullptr, nullptr), E_INVALIDARG);
}

// A plug-in's comparer may contradict itself. The resulting order is then arbitrary, but the sort
// must come to an end and neither lose nor repeat an item.
TEST_F(PlaylistAdapters, AnInconsistentComparerCannotBreakASort)
{
    // Eleven items named 0 to 10, a number that CheckAllThere relies on.
    FStorage->BeginUpdate();
    for (Integer I = 0; I < 11; ++I)
        FStorage->AddItem(u"/Music/" + IntToStr(I), nullptr, OVIXPlaylistInsert::Append);
    FStorage->EndUpdate();
    const TOVIXPlaylistCompareProc AlwaysLess = [](IOVIXPlaylistItem*, IOVIXPlaylistItem*, void*) -> Integer {
        return -1;
    };
    const TOVIXPlaylistCompareProc AlwaysGreater = [](IOVIXPlaylistItem*, IOVIXPlaylistItem*,
                                                      void*) -> Integer { return 1; };
    const TOVIXPlaylistCompareProc Random = [](IOVIXPlaylistItem*, IOVIXPlaylistItem*,
                                               void* AData) -> Integer {
        auto& State = *static_cast<Cardinal*>(AData);
        // The state lives in the caller's data and starts from a fixed seed, so each run sees the
        // same answers. From seed 1 the new state is 1103527590, its upper part 16838, and 16838 %
        // 3 - 1 gives 1.
        State = State * 1103515245u + 12345u;
        return Integer((State >> 16) % 3) - 1;
    };
    // Greater for the first calls, then less: this drives a quick sort's scan past the end of its range.
    struct TTurn
    {
        Cardinal Calls = 0;
        // The number of the call from which the answer turns from greater to less.
        Cardinal At = 0;
    };
    const TOVIXPlaylistCompareProc Turning = [](IOVIXPlaylistItem*, IOVIXPlaylistItem*,
                                                void* AData) -> Integer {
        auto& Turn = *static_cast<TTurn*>(AData);
        // The counter is raised before the comparison. With At = 3 the calls answer 1, 1, -1, -1
        // and so on; with At = 1 they answer -1 from the start.
        return ++Turn.Calls < Turn.At ? 1 : -1;
    };
    const auto CheckAllThere = [this] {
        // A set drops repeated names. If the sort wrote one item over another, eleven places would
        // hold ten names and the size would be 10.
        std::set<UnicodeString> Names;
        for (Integer I = 0; I < FStorage->GetCount(); ++I)
            Names.insert(FStorage->GetItem(I)->GetFileName());
        EXPECT_EQ(Names.size(), 11u) << "every item once";
    };
    // The two constant comparers ignore their data, so the seed is still 1 when the random one
    // begins.
    Cardinal Seed = 1;
    for (const TOVIXPlaylistCompareProc Proc : {AlwaysLess, AlwaysGreater, Random}) {
        ASSERT_EQ(Playlist()->Sort3(Proc, &Seed), S_OK);
        CheckAllThere();
    }
    // Moves the turning point through the sort one call at a time, as the fault it looks for
    // depends on where in a pass the answers change. Each round starts from the order the last one
    // left.
    for (Cardinal At = 1; At < 40; ++At) {
        TTurn Turn{0, At};
        ASSERT_EQ(Playlist()->Sort3(Turning, &Turn), S_OK);
        CheckAllThere();
    }
}

TEST_F(PlaylistAdapters, ItemsAndGroupsByIndexAndDeletion)
{
    Fill({{u"a", u"A"}, {u"b", u"B"}, {u"c", u"A"}, {u"d", u"B"}});
    const TInterfacePtr<IOVIXPlaylist> Adapter = Playlist();
    EXPECT_EQ(Adapter->GetItemCount(), 4);
    TInterfacePtr<IOVIXPlaylistItem> Item;
    // Four items make 0 to 3 valid, so both neighbours are tried.
    for (const Integer Bad : {-1, 4})
        EXPECT_EQ(Adapter->GetItem(Bad, IOVIXPlaylistItem::IID, Item.ReleaseAndGetAddressOf()), E_INVALIDARG);
    // A missing out pointer is refused even though the index is valid.
    EXPECT_EQ(Adapter->GetItem(0, IOVIXPlaylistItem::IID, nullptr), E_INVALIDARG);
    ASSERT_EQ(Adapter->GetItem(0, IOVIXPlaylistItem::IID, Item.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(GetPropertyAsString(Item.get(), 3), u"/Music/a");
    EXPECT_EQ(Adapter->GetGroup(Adapter->GetGroupCount(), IOVIXPlaylistGroup::IID, nullptr), E_INVALIDARG);

    // The filter: artist "A"; a filter that raises keeps the item.
    const TOVIXPlaylistFilterProc ByArtistA = [](IOVIXPlaylistItem* AItem, void*) -> Integer {
        // A result of 1 deletes the item and 0 keeps it. Here 1 needs a display text and a file
        // name that ends in "c", so a, b and d stay.
        return GetPropertyAsString(AItem, 1).empty()
                   ? 0
                   : (GetPropertyAsString(AItem, 3).ends_with(u"c") ? 1 : 0);
    };
    EXPECT_EQ(Adapter->Delete3(0, nullptr, nullptr), E_INVALIDARG);
    ASSERT_EQ(Adapter->Delete3(0, ByArtistA, nullptr), S_OK);
    EXPECT_EQ(Order(), u"a b d");
    const TOVIXPlaylistFilterProc Raising = [](IOVIXPlaylistItem*, void*) -> Integer {
        throw Exception(u"plug-in fault");
    };
    // A filter that throws counts as a no, so a faulty plug-in costs the user no items.
    ASSERT_EQ(Adapter->Delete3(0, Raising, nullptr), S_OK);
    EXPECT_EQ(Order(), u"a b d");

    // A filter that deletes the item it is asked about (and says yes) changes nothing it should not.
    const TOVIXPlaylistFilterProc Deleting = [](IOVIXPlaylistItem* AItem, void* AData) -> Integer {
        // Deletes the item from inside the running Delete3 and then still answers 1 for it. The
        // outer deletion therefore has to cope with an item that has gone in the meantime.
        if (GetPropertyAsString(AItem, 3).ends_with(u"a"))
            (void)static_cast<IOVIXPlaylist*>(AData)->Delete(AItem);
        return 1;
    };
    // The list is now a b d e: the filter itself removes a, and its answer of 1 removes b, d and
    // e.
    Fill({{u"e", u"E"}});
    ASSERT_EQ(Adapter->Delete3(0, Deleting, Adapter.get()), S_OK);
    EXPECT_EQ(Order(), u"") << "a by the filter, the others by the deletion";
    Fill({{u"a", u"A"}, {u"b", u"B"}, {u"d", u"B"}});
    // Taken now and used after Delete2, to show that the adapter belongs to the item and not to
    // its index.
    ASSERT_EQ(Adapter->GetItem(0, IOVIXPlaylistItem::IID, Item.ReleaseAndGetAddressOf()), S_OK);
    for (const Integer Bad : {-1, 3})
        EXPECT_EQ(Adapter->Delete2(Bad), E_INVALIDARG) << Bad;
    ASSERT_EQ(Adapter->Delete2(1), S_OK);
    EXPECT_EQ(Order(), u"a d");
    std::unique_ptr<TOVIXPlaylistStorage> Other(TOVIXPlaylistStorage::Create(&FManager));
    Other->Initialize(u"Other", u"", u"");
    Other->AddItem(u"/x.mp3", nullptr, OVIXPlaylistInsert::Append);
    // The item exists but in another playlist, so this one must refuse to delete it.
    EXPECT_EQ(Adapter->Delete(TOVIXPlaylistAdapters::Item(Other->GetItem(0)).get()), E_INVALIDARG);
    EXPECT_EQ(Adapter->Delete(nullptr), E_INVALIDARG);
    // Item is still a, although b has been deleted in between, which leaves d.
    ASSERT_EQ(Adapter->Delete(Item.get()), S_OK);
    EXPECT_EQ(Order(), u"d");
    EXPECT_EQ(Item->SetValueAsInt32(9, 1), E_HANDLE) << "the item is gone";
    ASSERT_EQ(Adapter->DeleteAll(), S_OK);
    EXPECT_EQ(Adapter->GetItemCount(), 0);
}

TEST_F(PlaylistAdapters, AddingNamesAndFileInfos)
{
    // Makes *.mp3 a known format. That decides which files of the folder are taken and why
    // notes.txt is left out.
    Manager()->KnownFormats()->Register(u"Demo audio", u"*.mp3;", 0);
    Put("in/a.mp3");
    Put("in/b.mp3");
    Put("in/notes.txt");
    const TInterfacePtr<IOVIXPlaylist> Adapter = Playlist();
    // Flags 0 keep the extension check on, and position -1 appends at the end.
    ASSERT_EQ(Adapter->Add(CreateOVIXString(At("in")).get(), 0, -1), S_OK);
    EXPECT_EQ(Order(), u"a.mp3 b.mp3") << "the folder expanded, unknown extensions left out";
    ASSERT_EQ(Adapter->Add(CreateOVIXString(At("in/notes.txt")).get(), 1, 0), S_OK);
    EXPECT_EQ(Order(), u"notes.txt a.mp3 b.mp3") << "flag 1: no extension check, at the position";

    const TInterfacePtr<IOVIXFileInfo> Info = NewInfo();
    RecordOf(Info.get())->SetFileName(At("in/a.mp3"));
    // A title that is not in the file, so finding it in the playlist shows that the given record
    // was used and the file was not read instead.
    RecordOf(Info.get())->SetValue(qivTitle, u"Kept title");
    EXPECT_EQ(Adapter->Add(Info.get(), 0, -1), E_INVALIDARG) << "a file info needs flag 8";
    ASSERT_EQ(Adapter->Add(Info.get(), 8, -1), S_OK);
    // The list is now notes.txt, a.mp3, b.mp3 and a.mp3 again: a file that is already present may
    // be added once more.
    ASSERT_EQ(FStorage->GetCount(), 4);
    EXPECT_EQ(FStorage->GetItem(3)->GetValue(qivTitle), u"Kept title");

    const TInterfacePtr<IOVIXObjectList> List(
        static_cast<IOVIXObjectList*>(TOVIXObjectListAdapter::Create()));
    (void)List->Add(CreateOVIXString(At("in/b.mp3")).get());
    (void)List->Add(Info.get());
    // The list holds a name and a file info. With flags 0 the name alone counts, so the playlist
    // grows from 4 to 5.
    ASSERT_EQ(Adapter->AddList(List.get(), 0, -1), S_OK);
    EXPECT_EQ(FStorage->GetCount(), 5) << "the file info is no string and is skipped";
    EXPECT_EQ(Adapter->Add(nullptr, 0, -1), E_INVALIDARG);
    EXPECT_EQ(Adapter->AddList(nullptr, 0, -1), E_INVALIDARG);

    IOVIXObjectList* Files = nullptr;
    ASSERT_EQ(Adapter->GetFiles(0, &Files), S_OK);
    // GetFiles returns a counted reference through a raw pointer; Attach takes it over so that it
    // is released at the end of the test.
    const TInterfacePtr<IOVIXObjectList> Kept = TInterfacePtr<IOVIXObjectList>::Attach(Files);
    ASSERT_EQ(Kept->GetCount(), 5);
    TInterfacePtr<IOVIXString> First;
    ASSERT_EQ(Kept->GetObject(0, IOVIXString::IID, First.ReleaseAndGetAddressOf()), S_OK);
    // The names come in playlist order, and notes.txt was inserted at position 0.
    EXPECT_EQ(OVIXStringToString(First.get()), At("in/notes.txt"));
    EXPECT_EQ(Adapter->GetFiles(0, nullptr), E_INVALIDARG);
}

TEST_F(PlaylistAdapters, TheNameValueList)
{
    const TInterfacePtr<IOVIXPlaylistProperties> Props = Properties();
    const auto Name = CreateOVIXString(u"Key");
    IOVIXString* Value = nullptr;
    // A name that is not there gives E_FAIL, while a null name further down gives E_INVALIDARG.
    EXPECT_EQ(Props->GetCustomValue(Name.get(), &Value), E_FAIL) << "absent";
    ASSERT_EQ(Props->SetCustomValue(Name.get(), CreateOVIXString(u"one").get()), S_OK);
    ASSERT_EQ(Props->GetCustomValue(Name.get(), &Value), S_OK);
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Value).get()), u"one");
    ASSERT_EQ(Props->SetCustomValue(Name.get(), CreateOVIXString(u"two").get()), S_OK);
    // Writing a name that exists replaces its value; a second entry would make the count 2.
    EXPECT_EQ(FStorage->Custom()->Count(), 1);
    EXPECT_EQ(FStorage->Custom()->GetValue(u"Key"), u"two");
    // An empty name and names with "=" or a line break are refused. The value passed is a valid
    // string, so the error can come from the name alone.
    for (const char16_t* Bad : {u"", u"a=b", u"line\nbreak"})
        EXPECT_EQ(Props->SetCustomValue(CreateOVIXString(Bad).get(), Name.get()), E_INVALIDARG)
            << UTF8Encode(Bad);
    EXPECT_EQ(Props->SetCustomValue(Name.get(), CreateOVIXString(u"x\ny").get()), E_INVALIDARG);
    // Null as the value removes the entry, which differs from storing an empty text.
    ASSERT_EQ(Props->SetCustomValue(Name.get(), nullptr), S_OK);
    EXPECT_EQ(FStorage->Custom()->Count(), 0) << "nil deletes";
    EXPECT_EQ(Props->GetCustomValue(nullptr, &Value), E_INVALIDARG);
}

TEST_F(PlaylistAdapters, ThePreimageProperty)
{
    // Id 60 takes several kinds of object: a string, one of the program's own preimage adapters, a
    // plug-in's object, or null.
    const TInterfacePtr<IOVIXPlaylistProperties> Props = Properties();
    // A folder name gives a folders preimage.
    ASSERT_EQ(Props->SetValueAsObject(60, CreateOVIXString(At("in")).get()), S_OK);
    auto* Folders = dynamic_cast<TOVIXPlaylistFoldersPreimage*>(FStorage->GetPreimage());
    ASSERT_TRUE(Folders);
    EXPECT_EQ(Folders->Paths()->GetPath(0), At("in") + u"/");

    // One of our preimage adapters: the playlist gets a clone.
    const auto Based = NewPreimage<TOVIXPlaylistBasedPreimage>(TOVIXPlaylistBasedPreimageFactory::ID);
    Based->URI = u"/p/list.m3u";
    ASSERT_EQ(Props->SetValueAsObject(60, AdapterOf(Based.get()).get()), S_OK);
    auto* Clone = dynamic_cast<TOVIXPlaylistBasedPreimage*>(FStorage->GetPreimage());
    ASSERT_TRUE(Clone);
    // The playlist owns a copy. Based stays with the test and can be changed or freed without
    // touching the playlist.
    EXPECT_NE(Clone, Based.get());
    EXPECT_EQ(Clone->URI, u"/p/list.m3u");
    TInterfacePtr<IOVIXPlaylistPreimage> Read;
    ASSERT_EQ(Props->GetValueAsObject(60, IOVIXPlaylistPreimage::IID, Read.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(GetPropertyAsString(Read.get(), 100), u"/p/list.m3u");

    // A plug-in's object of an unknown factory leaves the old preimage; a known one is wrapped.
    const auto Unknown = NewObject(u"no such factory");
    EXPECT_EQ(Props->SetValueAsObject(60, static_cast<IOVIXPlaylistPreimage*>(Unknown.get())), E_FAIL);
    // The same pointer as before: a refused value must not cost the playlist the preimage it has.
    EXPECT_EQ(FStorage->GetPreimage(), Clone);
    const auto Known = NewObject(UnicodeString(TOVIXPlaylistFoldersPreimageFactory::ID));
    ASSERT_EQ(Props->SetValueAsObject(60, static_cast<IOVIXPlaylistPreimage*>(Known.get())), S_OK);
    EXPECT_TRUE(dynamic_cast<TOVIXPlaylistPluginBasedPreimage*>(FStorage->GetPreimage()));
    ASSERT_EQ(Props->GetValueAsObject(60, IOVIXPlaylistPreimage::IID, Read.ReleaseAndGetAddressOf()), S_OK);
    // Reading unwraps the object, so the plug-in gets back the very pointer it has set and no
    // adapter around it.
    EXPECT_EQ(Read.get(), static_cast<IOVIXPlaylistPreimage*>(Known.get())) << "the plug-in's own object";

    EXPECT_EQ(Props->SetValueAsObject(60, NewInfo().get()), E_INVALIDARG) << "neither preimage nor string";
    // Null takes the preimage away, after which there is nothing to reload from and
    // ReloadFromPreimage fails.
    ASSERT_EQ(Props->SetValueAsObject(60, nullptr), S_OK);
    EXPECT_FALSE(FStorage->HasPreimage());
    EXPECT_EQ(Playlist()->ReloadFromPreimage(), E_FAIL);
}

TEST_F(PlaylistAdapters, PlaylistCallsFromWorkersAreRefused)
{
    // The adapters are fetched on the main thread before the worker starts, so what gets tested is
    // their use and not the lookup.
    Fill({{u"a", u"A"}});
    const TInterfacePtr<IOVIXPlaylist> Adapter = Playlist();
    const TInterfacePtr<IOVIXPlaylistProperties> Props = Properties();
    const TInterfacePtr<IOVIXPlaylistItem> Item = ItemAt(0);
    const TInterfacePtr<IOVIXPlaylistGroup> Group =
        TOVIXPlaylistAdapters::Group(FStorage->Groups()->GetItem(0));
    const TInterfacePtr<IOVIXPlaybackQueueItem> Entry(
        static_cast<IOVIXPlaybackQueueItem*>(TOVIXPlaybackQueueItem::Create()));
    std::vector<HRESULT> Results;
    std::vector<Integer> Counts;
    std::thread([&] {
        Integer Value = 0;
        // The ids and arguments are ones that work on the main thread, so the thread is the reason
        // for the refusal.
        Results = {Adapter->Sort(1),
                   Adapter->DeleteAll(),
                   Adapter->Delete2(0),
                   Adapter->Add(CreateOVIXString(u"/x.mp3").get(), 1, -1),
                   Adapter->ReloadInfo(1),
                   Props->SetValueAsInt32(2, 1),
                   Props->GetValueAsInt32(1, &Value),
                   Item->SetValueAsInt32(9, 1),
                   Item->ReloadInfo(),
                   Group->SetValueAsInt32(2, 0),
                   Entry->SetValueAsFloat(2, 1.0)};
        Counts = {Adapter->GetItemCount(), Adapter->GetGroupCount(), Group ? Group->GetItemCount() : 0};
    }).join();
    for (const HRESULT Result : Results)
        EXPECT_EQ(Result, E_ACCESSDENIED);
    // Refused counts are 0 here, unlike the -1 of the folders adapter.
    EXPECT_EQ(Counts, (std::vector<Integer>{0, 0, 0}));
    // One unselected item in a writable playlist: the calls to delete, add, set read-only and
    // select have all left no trace.
    EXPECT_EQ(FStorage->GetCount(), 1) << "nothing done";
    EXPECT_FALSE(FStorage->ReadOnly());
    EXPECT_FALSE(FStorage->GetItem(0)->IsSelected());
}

// ---- Items, groups and queue entries ----

TEST_F(PlaylistAdapters, ItemPropertiesRoundTrip)
{
    Fill({{u"a", u"A"}, {u"b", u"B"}, {u"c", u"C"}});
    const TInterfacePtr<IOVIXPlaylistItem> Item = ItemAt(0);
    ASSERT_TRUE(Item);
    // Id 0 is the item's custom text, which can be written. Id 1 is the display text, which is
    // made from other data and cannot.
    ASSERT_EQ(Item->SetValueAsObject(0, CreateOVIXString(u"note").get()), S_OK);
    EXPECT_EQ(GetPropertyAsString(Item.get(), 0), u"note");
    EXPECT_EQ(FStorage->GetItem(0)->GetCustom(), u"note");
    EXPECT_FALSE(GetPropertyAsString(Item.get(), 1).empty()) << "the display text";
    EXPECT_EQ(Item->SetValueAsObject(1, CreateOVIXString(u"x").get()), E_INVALIDARG);
    for (const Integer ID : {7, 9})
        for (const Integer Value : {0, 1}) {
            ASSERT_EQ(Item->SetValueAsInt32(ID, Value), S_OK) << ID;
            EXPECT_EQ(IntOf(Item.get(), ID), Value) << ID;
        }
    EXPECT_TRUE(FStorage->GetItem(0)->IsSelected());
    EXPECT_EQ(IntOf(Item.get(), 10), FStorage->GetItem(0)->PlaybackIndex);
    EXPECT_EQ(Item->SetValueAsInt32(10, 1), E_INVALIDARG) << "read-only";

    // The file info: a copy with the file's number and count.
    TInterfacePtr<IOVIXFileInfo> Info;
    ASSERT_EQ(Item->GetValueAsObject(2, IOVIXFileInfo::IID, Info.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(RecordOf(Info.get())->GetValue(qivArtist), u"A");
    // The record is not the playlist item itself, so a plug-in that changes the info does not
    // change the playlist.
    EXPECT_NE(RecordOf(Info.get()), static_cast<TQUDCustomFileInfo*>(FStorage->GetItem(0)));
    TInterfacePtr<IOVIXFileInfoInternal> Numbers;
    ASSERT_TRUE(Supports(Info.get(), Numbers));
    // The number counts from 1: the item at index 0 is file 1 of 3.
    EXPECT_EQ(Numbers->GetFileNumber(), 1);
    EXPECT_EQ(Numbers->GetFileCount(), 3);

    TInterfacePtr<IOVIXPlaylist> Owner;
    ASSERT_EQ(Item->GetValueAsObject(8, IOVIXPlaylist::IID, Owner.ReleaseAndGetAddressOf()), S_OK);
    // The owner is the same adapter that any other lookup of this playlist gives.
    EXPECT_EQ(Owner.get(), Playlist().get());
    TInterfacePtr<IOVIXPlaylistGroup> Group;
    EXPECT_EQ(Item->GetValueAsObject(4, IOVIXPlaylistGroup::IID, Group.ReleaseAndGetAddressOf()),
              FStorage->GetItem(0)->Group() ? S_OK : E_INVALIDARG);

    // Index: the item moves; outside the list nothing moves.
    ASSERT_EQ(Item->SetValueAsInt32(5, 2), S_OK);
    // The new index is the place in the finished list: a goes from 0 to 2, and b and c move up.
    EXPECT_EQ(Order(), u"b c a");
    EXPECT_EQ(IntOf(Item.get(), 5), 2);
    for (const Integer Bad : {-1, 3})
        EXPECT_EQ(Item->SetValueAsInt32(5, Bad), E_INVALIDARG) << Bad;

    // Another playlist: the item moves to its end.
    std::unique_ptr<TOVIXPlaylistStorage> Other(TOVIXPlaylistStorage::Create(&FManager));
    Other->Initialize(u"Other", u"", u"");
    // An item is a valid object but not a playlist, so the argument is at fault; a read-only
    // target below fails with E_FAIL instead.
    EXPECT_EQ(Item->SetValueAsObject(8, Item.get()), E_INVALIDARG) << "no playlist";
    Other->SetReadOnly(true);
    EXPECT_EQ(Item->SetValueAsObject(8, TOVIXPlaylistAdapters::Playlist(Other.get()).get()), E_FAIL);
    Other->SetReadOnly(false);
    // After the move above, index 2 is item a. It gets the focus so that its departure has a focus
    // to clear.
    FStorage->SetFocusedObject(FStorage->GetItem(2));
    ASSERT_EQ(Item->SetValueAsObject(8, TOVIXPlaylistAdapters::Playlist(Other.get()).get()), S_OK);
    EXPECT_EQ(FStorage->FocusedObject(), nullptr) << "the focus does not follow the item away";
    EXPECT_EQ(Order(), u"b c");
    ASSERT_EQ(Other->GetCount(), 1);
    // The adapter follows its item into the other playlist and goes on working without being
    // fetched again.
    EXPECT_EQ(GetPropertyAsString(Item.get(), 3), u"/Music/a");

    HRESULT Result = S_OK;
    (void)IntOf(Item.get(), 11, &Result);
    EXPECT_EQ(Result, E_INVALIDARG) << "an unknown id";

    // Read anew through the file manager (its decoder gives 300 s); a file that cannot be read fails.
    Put("a.mp3");
    ASSERT_EQ(Item->SetValueAsObject(3, CreateOVIXString(At("a.mp3")).get()), S_OK);
    ASSERT_EQ(Item->ReloadInfo(), S_OK);
    // Looked up in Other, since the item lives there now; 300000 is the decoder's 300 s in
    // milliseconds.
    EXPECT_EQ(Other->GetItem(0)->StreamInfo.Duration, 300000u);
    // The property takes an empty name, and the failure shows only when the file is to be read.
    ASSERT_EQ(Item->SetValueAsObject(3, CreateOVIXString(u"").get()), S_OK);
    EXPECT_EQ(Item->ReloadInfo(), E_FAIL);
}

TEST_F(PlaylistAdapters, TheRatingTravelsInTenthsOfAStar)
{
    Fill({{u"a", u"A"}});
    // The fake library keeps the marks it is given, so the stored form of the rating can be
    // checked.
    const TInterfacePtr<TFakeMusicLibrary> Library(TFakeMusicLibrary::Create());
    Manager()->SetMusicLibrary(Library.get());
    const TInterfacePtr<IOVIXPlaylistItem> Item = ItemAt(0);
    ASSERT_EQ(Item->SetValueAsFloat(6, 3.5), S_OK);
    // 3.5 stars are 35 tenths, stored on top of 128, which makes 163.
    EXPECT_EQ(Library->Marks[u"/Music/a"], 128 + 35);
    // Drops the item's own info, so the 3.5 below does not simply come from what the setter left
    // there.
    FStorage->GetItem(0)->ResetInfo();
    double Rating = 0;
    ASSERT_EQ(Item->GetValueAsFloat(6, &Rating), S_OK);
    EXPECT_DOUBLE_EQ(Rating, 3.5);
    // Infinity cannot be turned into tenths of a star and is refused before anything is stored.
    EXPECT_EQ(Item->SetValueAsFloat(6, std::numeric_limits<double>::infinity()), E_INVALIDARG);
    // The manager gives the library up while the test still holds its reference.
    Manager()->SetMusicLibrary(nullptr);
}

TEST_F(PlaylistAdapters, GroupPropertiesAndItems)
{
    // The playlist stops following the common grouping and uses its own line, by artist. This
    // comes before Fill, so the items are grouped as soon as they arrive.
    FStorage->Settings()->SetFlag(TOVIXPlaylistSettings::FollowGrouping, false);
    FStorage->Settings()->SetFlag(2, true);
    FStorage->Settings()->SetGroupFormatLine(u"%Artist");
    Fill({{u"a", u"A"}, {u"b", u"A"}, {u"c", u"B"}});
    // Items a and b share artist A and c has B, hence two groups, the first named A with two
    // items.
    ASSERT_EQ(Playlist()->GetGroupCount(), 2);
    TInterfacePtr<IOVIXPlaylistGroup> Group;
    ASSERT_EQ(Playlist()->GetGroup(0, IOVIXPlaylistGroup::IID, Group.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(GetPropertyAsString(Group.get(), 1), u"A");
    EXPECT_EQ(Group->SetValueAsObject(1, CreateOVIXString(u"x").get()), E_INVALIDARG)
        << "the name is read-only";
    EXPECT_EQ(IntOf(Group.get(), 4), 2);
    double Seconds = 0;
    ASSERT_EQ(Group->GetValueAsFloat(3, &Seconds), S_OK);
    // Two items of 60 s.
    EXPECT_DOUBLE_EQ(Seconds, 120.0);
    // Ending on 1 leaves both properties on, which the selection check after the loop depends on.
    for (const Integer Value : {0, 1}) {
        ASSERT_EQ(Group->SetValueAsInt32(2, Value), S_OK);
        EXPECT_EQ(IntOf(Group.get(), 2), Value);
        ASSERT_EQ(Group->SetValueAsInt32(5, Value), S_OK);
        EXPECT_EQ(IntOf(Group.get(), 5), Value);
    }
    // The item was never selected directly; selecting the group has reached it.
    EXPECT_TRUE(FStorage->GetItem(1)->IsSelected());
    EXPECT_EQ(Group->GetItemCount(), 2);
    TInterfacePtr<IOVIXPlaylistItem> Item;
    for (const Integer Bad : {-1, 2})
        EXPECT_EQ(Group->GetItem(Bad, IOVIXPlaylistItem::IID, Item.ReleaseAndGetAddressOf()), E_INVALIDARG)
            << Bad;
    ASSERT_EQ(Group->GetItem(1, IOVIXPlaylistItem::IID, Item.ReleaseAndGetAddressOf()), S_OK);
    // The index counts within the group, so 1 is the group's second item.
    EXPECT_EQ(GetPropertyAsString(Item.get(), 3), u"/Music/b");
    EXPECT_EQ(Playlist()->MergeGroup(nullptr), E_INVALIDARG);
    EXPECT_EQ(Playlist()->MergeGroup(Group.get()), S_OK);
}

TEST_F(PlaylistAdapters, QueueEntries)
{
    Fill({{u"a", u"A"}});
    // The typed pointer gives the internal methods the player side uses; Props is the view a
    // plug-in gets of the same entry.
    const TInterfacePtr<TOVIXPlaybackQueueItem> Entry(TOVIXPlaybackQueueItem::Create());
    IOVIXPlaybackQueueItem* Props = Entry.get();
    double Offset = 0;
    ASSERT_EQ(Props->GetValueAsFloat(2, &Offset), S_OK);
    // Without an offset the property reads -1.0, while the internal GetOffset says E_NOTIMPL.
    EXPECT_DOUBLE_EQ(Offset, -1.0) << "no offset yet";
    float Seconds = 0;
    EXPECT_EQ(Entry->GetOffset(Seconds), E_NOTIMPL);
    ASSERT_EQ(Props->SetValueAsFloat(2, 2.5), S_OK);
    ASSERT_EQ(Props->GetValueAsFloat(2, &Offset), S_OK);
    EXPECT_DOUBLE_EQ(Offset, 2.5);
    EXPECT_EQ(Entry->GetOffset(Seconds), S_OK);
    ASSERT_EQ(Props->SetValueAsFloat(2, -3), S_OK);
    EXPECT_EQ(Entry->GetOffset(Seconds), E_NOTIMPL) << "a negative offset is none";
    // The stored -3 comes out as -1.0, so negative offsets share one value for "none".
    EXPECT_FLOAT_EQ(Seconds, -1.0f);

    EXPECT_EQ(Props->SetValueAsObject(1, Playlist().get()), E_INVALIDARG) << "no item";
    // The entry takes an item's adapter and unwraps it: GetPlaylistItem and GetData both give the
    // storage's own item.
    ASSERT_EQ(Props->SetValueAsObject(1, ItemAt(0).get()), S_OK);
    EXPECT_EQ(Entry->GetPlaylistItem(), FStorage->GetItem(0));
    EXPECT_EQ(Entry->GetData(), FStorage->GetItem(0));
    TInterfacePtr<IOVIXPlaylistItem> Item;
    ASSERT_EQ(Props->GetValueAsObject(1, IOVIXPlaylistItem::IID, Item.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(Item.get(), ItemAt(0).get());
    HRESULT Result = S_OK;
    (void)IntOf(Props, 3, &Result);
    EXPECT_EQ(Result, E_INVALIDARG);

    TInterfacePtr<IOVIXPlaylistItemInternal> Internal;
    ASSERT_TRUE(Supports(ItemAt(0).get(), Internal));
    // Sets the item and the owner together. The owner is merely compared, and ClearOwner makes the
    // same question answer no.
    Entry->Initialize(Internal.get(), FStorage.get());
    EXPECT_TRUE(Entry->IsOwner(FStorage.get()));
    Entry->ClearOwner();
    EXPECT_FALSE(Entry->IsOwner(FStorage.get()));
    // 0x5 sets the bits 0x1 and 0x4.
    Entry->SetFlags(0x5, true);
    EXPECT_TRUE(Entry->HasFlags(0x4));
    // HasFlags wants all the bits asked for: 0x6 is 0x4 and 0x2, and 0x2 was never set.
    EXPECT_FALSE(Entry->HasFlags(0x6));
    Entry->SetFlags(0x4, false);
    EXPECT_FALSE(Entry->HasFlags(0x4));

    // The entry outlives the item it refers to, and must then answer null and not a pointer to a
    // freed item.
    FStorage->Clear();
    EXPECT_EQ(Entry->GetPlaylistItem(), nullptr) << "the item is gone";
}
