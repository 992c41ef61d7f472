/*
 * Gives the view tests an in-memory storage whose provider, presets and group settings come from
 * overridden creation hooks, plus a helper that fills it with predictable tracks. Requests to
 * remove files, remove by filter, set a mark or fetch art are written to public members that a
 * test reads back. Capable decides whether QueryInterface gives out the four optional interfaces,
 * so a test sets it before the view asks for them. Art requests may run on pool threads, so their
 * counter and delay are atomic and their row list has a lock; the other lists have none.
 */
#pragma once

// A music-library storage for the view tests: the library's named fields ("FileSize", "UserMark")
// beside the test provider's, presets by artist and album and by folder, the album modes, and the
// optional capabilities switched on by Capable, recording what they were asked.

#include "JEBTestProvider.h"
#include "OVIX.ML.Types.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Graphics.Images.h"

#include "RTL.Conversions.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// The library's named fields beside the test provider's.
class TDataViewsProvider : public TJEBTestProvider
{
    RTL_CLASS_INLINE(TDataViewsProvider, TJEBTestProvider)
public:
    TDataViewsProvider() = default;

protected:
    void InitializeFields() override
    {
        // The inherited fields go in first, so the two added here do not shift positions such as
        // the Values[0] that GetAlbumArt reads.
        TJEBTestProvider::InitializeFields();
        AddField(TJEBFileSizeField::Create(u"FileSize"));
        AddField(TJEBMarkField::Create(u"UserMark"));
    }
};

// A music-library storage whose capabilities are switched on by Capable; it records what it was asked.
class TDataViewsStorage
    : public TImplements<TOVIXMLCustomDataStorage, IOVIXMLDataStorageRemoveFiles, IOVIXMLDataStorageRemoveByFilter,
                         IOVIXMLDataStorageUserMark, IOVIXMLAlbumArtService>
{
    RTL_CLASS_INLINE(TDataViewsStorage, TOVIXMLCustomDataStorage)
public:
    using TImplements::TImplements;

    Cardinal GetFeatures() const override
    {
        return jebsfBookmarks | jebsfPresetOnDemand | jebsfGroupSettings | jebsfAlbumModes;
    }
    // The cast holds because CreateDataProvider below makes a TDataViewsProvider; change the two
    // together.
    [[nodiscard]] TDataViewsProvider* Provider() const { return static_cast<TDataViewsProvider*>(DataProvider()); }
    [[nodiscard]] TJEBField* F(UnicodeStringView AName) const { return Provider()->Field(AName); }

    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override
    {
        // The class implements these four interfaces at all times, so they have to be filtered
        // here. With Capable false, a query for IOVIXMLDataStorageUserMark gives nil and
        // E_NOINTERFACE; other interfaces are answered as usual.
        const bool Capability = AIID == IOVIXMLDataStorageRemoveFiles::IID ||
                                AIID == IOVIXMLDataStorageRemoveByFilter::IID ||
                                AIID == IOVIXMLDataStorageUserMark::IID || AIID == IOVIXMLAlbumArtService::IID;
        if (Capability && !Capable) {
            *Obj = nullptr;
            return E_NOINTERFACE;
        }
        return TImplements::QueryInterface(AIID, Obj);
    }

    void RemoveFiles(TOVIXMLFileItems* AItems, bool APhysically) override
    {
        // The names are copied out, so the record does not depend on AItems after the call. The
        // provider's rows stay as they are.
        std::vector<UnicodeString> Names;
        for (Integer I = 0; I < AItems->FileNames()->Count(); ++I)
            Names.push_back(AItems->FileNames()->GetString(I));
        Removed.emplace_back(std::move(Names), APhysically);
    }
    bool RemoveByFilter(TJEBFilter* AFilter) override
    {
        // Only the pointer is kept, for comparing with the filter a test passed; no row is
        // removed, yet success is reported.
        FiltersRemoved.push_back(AFilter);
        return true;
    }
    void SetUserMark(const Variant& AID, const UnicodeString& AFileName, float AMark) override
    {
        MarksSet.push_back({AID.AsInteger(), AFileName, AMark});
    }
    // On a pool thread: a 2 x 2 picture after ArtDelay milliseconds.
    bool GetAlbumArt(TJEBDataTable*, TJEBDataTableRow* ARow, TZOLImage*& AImage) override
    {
        // Counted before the delay, so a test can see that a request has started while it is still
        // running.
        ++ArtCalls;
        if (ArtDelay) std::this_thread::sleep_for(std::chrono::milliseconds(ArtDelay));
        {
            // Several requests may finish together; the lock covers just the push and is released
            // before the picture is made.
            std::lock_guard Lock(ArtLock);
            ArtRows.push_back(ARow->Values[0].AsInteger());
        }
        const TZOLPixel32 Pixels[4]{};
        AImage = TZOLImage::Create(Pixels, 2, 2);
        return true;
    }

    bool Capable = false;
    std::vector<std::pair<std::vector<UnicodeString>, bool>> Removed;
    std::vector<TJEBFilter*> FiltersRemoved;
    struct TMark
    {
        Integer ID;
        UnicodeString FileName;
        float Mark;
    };
    std::vector<TMark> MarksSet;
    std::atomic<Integer> ArtCalls = 0;
    // Zero skips the sleep.
    std::atomic<Cardinal> ArtDelay = 0;
    // Guards ArtRows; hold it to read the list while requests may still be running.
    std::mutex ArtLock;
    std::vector<Integer> ArtRows;

protected:
    TJEBDataProvider* CreateDataProvider() override { return TDataViewsProvider::Create(); }
    void CreateBuiltInPresets() override
    {
        // F looks the fields up in the provider, so the provider and its fields must exist before
        // this hook runs.
        GroupingTreePresets()->AddStandard({F(u"Artist"), F(u"Album")}, u"Artists", jebgpfBuiltIn);
        GroupingTreePresets()->AddStandard({F(u"FileName")}, u"Folders", jebgpfBuiltIn);
    }
    void CreateDefaultPresets() override
    {
        GroupBySettings()->AddItem(F(u"Album"));
        GroupDetails()->AddItem(F(u"Album"), jebgdkFirst);
        GroupDetails()->AddItem(F(u"Artist"), jebgdkFirst);
    }
};

// Three artists ("Abba", "Beatles", "Blur") with two albums of three tracks each; 18 tracks under AFolder.
inline void AddLibrary(TDataViewsStorage* AStorage, const UnicodeString& AFolder = u"/music")
{
    // The numbering starts at 1 on each call, so a second call with another folder repeats the
    // same IDs.
    TDataViewsProvider* Provider = AStorage->Provider();
    const UnicodeString Artists[] = {u"Abba", u"Beatles", u"Blur"};
    Integer ID = 0;
    for (Integer A = 0; A < 3; ++A) {
        Provider->Strings()->Add(A + 1, Artists[A]);
        for (Integer B = 0; B < 2; ++B) {
            // Albums get the keys 10 to 15, clear of the artists' 1 to 3 in the same string table:
            // the second "Blur" album is 10 + 2 * 2 + 1 = 15.
            const Integer Album = 10 + A * 2 + B;
            Provider->Strings()->Add(Album, Artists[A] + u" album " + IntToStr(B + 1));
            for (Integer T = 0; T < 3; ++T) {
                ++ID;
                // The values follow from the ID: track 18 lasts 78 seconds, has 18000000 bytes and
                // is "/music/Blur/18.mp3" by default. Both albums of an artist share one folder.
                Provider->AddRow({{u"ID", ID},
                                  {u"Artist", A + 1},
                                  {u"Album", Album},
                                  {u"Title", u"Track " + IntToStr(ID)},
                                  {u"Duration", 60.0 + ID},
                                  {u"FileSize", Int64(1000000) * ID},
                                  {u"FileName", AFolder + u"/" + Artists[A] + u"/" + IntToStr(ID) + u".mp3"}});
            }
        }
    }
}


