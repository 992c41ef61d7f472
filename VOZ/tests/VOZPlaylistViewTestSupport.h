/*
 * Gives each test two empty playlists and a view with fixed fonts, and puts the changed common
 * playlist settings back afterwards. SetUp leaves the view unbound: a test fills a storage with
 * Fill, sets its flags if needed, and calls Bind to hand the main storage to the view. The row
 * helpers then read the view's rows with plain loops, which gives a simple result to compare with.
 */
#pragma once

// A skin form with a 300 x 200 playlist view over playlists of the test's own storage manager.

#include "VOZ.Controls.Playlist.Classes.h"

#include "VOZ.Manager.h"

#include "OVIX.Playlists.Settings.h"

#include "PlaylistTestManager.h"
#include "VOZControlFormTestSupport.h"

#include <memory>

inline constexpr Cardinal Flag = TOVIXPlaylistSettings::DefaultFlags;

class TPlaylistViewTest : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        VOZManager()->Manifest()->SetCompatibilityMode(cmvLatest);
        // Read before the next line changes the flags, because TearDown restores them from this
        // value.
        SavedFlags = PlaylistCommonSettings()->Flags();
        PlaylistCommonSettings()->SetFlag(Flag, true);
        SavedUndo = PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowUndo);
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
        Storage.reset(TOVIXPlaylistStorage::Create(&Manager));
        Storage->Initialize(u"List", u"", u"");
        Other.reset(TOVIXPlaylistStorage::Create(&Manager));
        Other->Initialize(u"Other", u"", u"");
        // Virtual, so a derived fixture can supply another view; both storages already exist at
        // this point.
        View = NewView();
        for (Integer I = 0; I < TVOZPlaylistViewResourcesItemFonts::Count; ++I) {
            View->Resources()->ItemLine1Fonts()->GetItem(I)->SetName(u"DejaVu Sans");
            View->Resources()->ItemLine1Fonts()->GetItem(I)->SetHeight(-12);
        }
        View->Resources()->HeaderFonts()->GetItem(0)->SetName(u"DejaVu Sans");
        View->Resources()->HeaderFonts()->GetItem(0)->SetHeight(-12);
        Show();
    }
    void TearDown() override
    {
        // The view still exists here, so it lets go of its storage before that storage is deleted.
        View->SetStorage(nullptr);
        Storage.reset();
        Other.reset();
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, SavedUndo);
        // Writes the sixteen bits 0x1 to 0x8000 one by one, both on and off: saved flags of 0x5
        // set 0x1 and 0x4 and clear the other fourteen.
        for (Cardinal Bit = 1; Bit <= 0x8000; Bit <<= 1)
            PlaylistCommonSettings()->SetFlag(Bit, (SavedFlags & Bit) != 0);
        TControlFormTest::TearDown();
    }
    // The view under test, placed at the container's top-left, 300 x 200.
    virtual TVOZPlaylistView* NewView() { return NewControl<TVOZPlaylistView>(Container, {0, 0, 0, 0}, {300, 200}); }
    // AGroups folders of APerGroup files each, then bound.
    void Fill(Integer AGroups, Integer APerGroup, TOVIXPlaylistStorage* AStorage = nullptr)
    {
        // Null means the main storage; pass Other.get() to fill the second one.
        TOVIXPlaylistStorage* S = AStorage ? AStorage : Storage.get();
        S->BeginUpdate();
        // Folders count from 0 and tracks from 1: Fill(2, 3) appends six items, from
        // album0/track1.mp3 to album1/track3.mp3. A second call appends the same paths again.
        for (Integer G = 0; G < AGroups; ++G)
            for (Integer I = 0; I < APerGroup; ++I)
                S->AddItem(u"/music/album" + IntToStr(G) + u"/track" + IntToStr(I + 1) + u".mp3", nullptr,
                           OVIXPlaylistInsert::Append);
        S->EndUpdate();
    }
    void Bind() { View->SetStorage(Storage.get()); }
    // Only the playlist's own flags count: it follows none of the common settings.
    void SetFlags(Cardinal AFlags)
    {
        AFlags &= ~(TOVIXPlaylistSettings::FollowFormatting | TOVIXPlaylistSettings::FollowGrouping |
                    TOVIXPlaylistSettings::FollowView);
        // Bits missing from AFlags are cleared, so a call replaces the earlier flags instead of
        // adding to them.
        for (Cardinal Bit = 1; Bit <= 0x8000; Bit <<= 1)
            Storage->Settings()->SetFlag(Bit, (AFlags & Bit) != 0);
    }
    Integer RowsOfItems() const
    {
        Integer Count = 0;
        for (Integer I = 0; I < View->Rows()->Count(); ++I)
            Count += View->Rows()->GetItem(I)->IsItem() ? 1 : 0;
        return Count;
    }
    // The first row whose bottom lies below ATop, by a plain scan.
    Integer ScanFirstVisible(Integer ATop) const
    {
        // The comparison is strict: with rows 20 high, ATop 20 skips row 0, whose bottom is 20,
        // and gives row 1. Past the last row, or without rows, the result is -1.
        for (Integer I = 0; I < View->Rows()->Count(); ++I)
            if (View->Rows()->GetItem(I)->Bottom() > ATop) return I;
        return -1;
    }

    // Declared before the storages, which are created with its address: members are destroyed in
    // reverse order, so it outlives them.
    TPlaylistTestManager Manager;
    std::unique_ptr<TOVIXPlaylistStorage> Storage;
    std::unique_ptr<TOVIXPlaylistStorage> Other;
    TVOZPlaylistView* View = nullptr;
    Cardinal SavedFlags = 0;
    bool SavedUndo = false;
};

