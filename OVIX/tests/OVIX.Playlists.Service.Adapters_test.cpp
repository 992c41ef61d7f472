#include "OVIX.Playlists.Service.Adapters.h"

#include "OVIX.Playlists.Preimages.Folders.h"
#include "OVIX.Playlists.Preimages.Playlist.h"
#include "OVIX.Playlists.Preimages.Plugins.h"
#include "OVIX.Streams.h"

#include "ZOL.Classes.StringList.h"

#include "RTL.Streams.h"

#include "FileManagerFixture.h"
#include "PluginPreimageFixture.h"

#include <gtest/gtest.h>

#include <memory>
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
    Integer GetCount() override { return 2000000000; }
    HRESULT GetObject(Integer AIndex, const TGUID& AIID, void** AObj) override
    {
        if (AIndex % 2 == 0) {
            *AObj = nullptr;
            return E_NOINTERFACE;
        }
        return Name->QueryInterface(AIID, AObj);
    }
    HRESULT SetObject(Integer, IInterface*) override { return E_NOTIMPL; }
    TInterfacePtr<IOVIXString> Name = CreateOVIXString(u"x.mp3");
};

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

Integer IntOf(IOVIXPropertyList* AList, Integer AID, HRESULT* AResult = nullptr)
{
    Integer Value = -99;
    const HRESULT Result = AList->GetValueAsInt32(AID, &Value);
    if (AResult) *AResult = Result;
    return Value;
}

class PlaylistAdapters : public TFileManagerTest
{};

} // namespace

TEST_F(PlaylistAdapters, PreimagePropertiesRoundTripByKind)
{
    const auto Folders = NewPreimage<TOVIXPlaylistFoldersPreimage>(TOVIXPlaylistFoldersPreimageFactory::ID);
    const auto Based = NewPreimage<TOVIXPlaylistBasedPreimage>(TOVIXPlaylistBasedPreimageFactory::ID);
    const auto Object = NewObject(UnicodeString(TOVIXPlaylistFoldersPreimageFactory::ID));
    const std::unique_ptr<TOVIXPlaylistPluginBasedPreimage> Plugin(
        TOVIXPlaylistPluginBasedPreimage::Create(static_cast<IOVIXPlaylistPreimage*>(Object.get())));
    struct TCase
    {
        TObject* Preimage;
        UnicodeString ID;
        bool AutoSyncKind;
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
            if (Case.AutoSyncKind) EXPECT_EQ(IntOf(Adapter.get(), ID), 1) << ID;
        }
        EXPECT_EQ(Adapter->SetValueAsObject(100, CreateOVIXString(u"/p/list.m3u").get()),
                  Case.Based ? S_OK : E_INVALIDARG);
        (void)IntOf(Adapter.get(), 7, &Result);
        EXPECT_EQ(Result, E_INVALIDARG) << "an unknown id";

        ASSERT_EQ(Adapter->Reset(), S_OK);
        EXPECT_EQ(GetPropertyAsString(Adapter.get(), 4), u"");
        if (Case.AutoSyncKind) EXPECT_EQ(IntOf(Adapter.get(), 5), 0);
        if (Case.Based) EXPECT_EQ(GetPropertyAsString(Adapter.get(), 100), u"");
    }
    EXPECT_FALSE(Folders->AutoSyncOnChanges()) << "reset";
}

TEST_F(PlaylistAdapters, TheFoldersOfAFoldersPreimage)
{
    const auto Folders = NewPreimage<TOVIXPlaylistFoldersPreimage>(TOVIXPlaylistFoldersPreimageFactory::ID);
    const TInterfacePtr<IOVIXPlaylistPreimageFolders> Adapter =
        AdapterOf<IOVIXPlaylistPreimageFolders>(Folders.get());
    ASSERT_TRUE(Adapter);
    EXPECT_EQ(Adapter->ItemsAdd(CreateOVIXString(At("a")).get(), true), S_OK);
    EXPECT_EQ(Adapter->ItemsAdd(CreateOVIXString(At("b")).get(), false), S_OK);
    EXPECT_EQ(Adapter->ItemsAdd(nullptr, true), E_INVALIDARG);
    EXPECT_EQ(Adapter->ItemsGetCount(), 2);
    IOVIXString* Path = nullptr;
    Integer Recursive = 0;
    ASSERT_EQ(Adapter->ItemsGet(0, &Path, &Recursive), S_OK);
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Path).get()), At("a") + u"/");
    EXPECT_EQ(Recursive, -1) << "all bits set";
    for (const Integer Bad : {-1, 2})
        EXPECT_EQ(Adapter->ItemsGet(Bad, &Path, &Recursive), E_INVALIDARG) << Bad;
    EXPECT_EQ(Adapter->ItemsDelete(0), S_OK);
    EXPECT_EQ(Folders->Paths()->GetPath(0), At("b") + u"/");
    EXPECT_EQ(Adapter->ItemsDelete(5), E_INVALIDARG);
    EXPECT_EQ(Adapter->ItemsDeleteAll(), S_OK);
    EXPECT_EQ(Adapter->ItemsGetCount(), 0);
}

TEST_F(PlaylistAdapters, APreimageCrossesAsItsStreamForm)
{
    const auto Source = NewPreimage<TOVIXPlaylistBasedPreimage>(TOVIXPlaylistBasedPreimageFactory::ID);
    Source->URI = u"/p/list.m3u";
    Source->SortingTemplate = u"%Title";
    const auto Target = NewPreimage<TOVIXPlaylistBasedPreimage>(TOVIXPlaylistBasedPreimageFactory::ID);
    const TInterfacePtr<IOVIXStream> Stream(static_cast<IOVIXStream*>(TOVIXMemoryStreamAdapter::Create()));
    ASSERT_EQ(AdapterOf(Source.get())->ConfigSave(Stream.get()), S_OK);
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
    Folders->Paths()->Add(At("a"), true);
    const TInterfacePtr<IOVIXPlaylistPreimage> Adapter = AdapterOf(Folders.get());
    TInterfacePtr<IOVIXPlaylistPreimageFolders> FoldersAdapter;
    ASSERT_TRUE(Supports(Adapter.get(), FoldersAdapter));
    std::vector<HRESULT> Results;
    Integer Count = 0;
    std::thread([&] {
        Integer Value = 0;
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
    EXPECT_EQ(Count, -1);
    EXPECT_EQ(Folders->Paths()->GetCount(), 1) << "nothing done";
    EXPECT_FALSE(Folders->AutoSyncOnChanges());
}

TEST_F(PlaylistAdapters, APluginListIsReadEntryByEntryWithABound)
{
    const TInterfacePtr<IOVIXObjectList> List(THugeList::Create());
    const std::unique_ptr<TZOLStringList> Names(TZOLStringList::Create());
    TOVIXPlaylistStorageAdapterHelper::ObjectListToStrings(List.get(), Names.get());
    EXPECT_EQ(Names->Count(), TOVIXPlaylistStorageAdapterHelper::MaxNames / 2)
        << "odd entries only, up to the bound";
}
