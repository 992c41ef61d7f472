/*
 * Checks the playlist control through the services it offers to bindings: a test fills the
 * storage, queries a pin such as ContentInfo or Viewport, and compares its value, text or hint.
 * The fixture registers a pin log as a client of the control, so a test can also compare which
 * pins were reported and in what order. Two display options are kept in settings outside the
 * control, so the fixture switches them off before a test and restores them after it. Tests that
 * read values call Flat first, which fills the storage and binds it.
 */
#include "VOZ.Controls.Playlist.h"

#include "VOZPlaylistViewTestSupport.h"

#include "VOZ.Schema.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.MUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the pins its provider reported, in order.
class TPinLog final : public TImplements<TInterfacedObject, IVOZBindingClient>
{
    RTL_CLASS_INLINE(TPinLog, TInterfacedObject)
public:
    void ProviderChanged(TObject*, const UnicodeString& ASourcePin) override { Pins.push_back(ASourcePin); }

    std::vector<UnicodeString> Pins;
};

class PlaylistControl : public TPlaylistViewTest
{
protected:
    // The base set-up fills View by way of this override, which is what makes the downcast to
    // TVOZPlaylist in SetUp valid.
    TVOZPlaylistView* NewView() override { return NewControl<TVOZPlaylist>(Container, {0, 0, 0, 0}, {300, 200}); }
    void SetUp() override
    {
        TPlaylistViewTest::SetUp();
        Control = static_cast<TVOZPlaylist*>(View);
        // Both options outlast the control, so their present values are kept for TearDown. With
        // both off, the values cover the whole list until a test turns one on.
        SavedSelected = Option(TOVIXPlaylistCommonSettings::ShowInfoAboutSelectedFiles);
        SavedRemaining = Option(TOVIXPlaylistCommonSettings::ShowRemainingDuration);
        SetOption(TOVIXPlaylistCommonSettings::ShowInfoAboutSelectedFiles, false);
        SetOption(TOVIXPlaylistCommonSettings::ShowRemainingDuration, false);
        Log = TPinLog::Create();
        Control->RegisterClient(Log.get());
    }
    void TearDown() override
    {
        // The log is taken off while Control still exists, hence before the base tear-down.
        Control->UnregisterClient(Log.get());
        SetOption(TOVIXPlaylistCommonSettings::ShowInfoAboutSelectedFiles, SavedSelected);
        SetOption(TOVIXPlaylistCommonSettings::ShowRemainingDuration, SavedRemaining);
        TPlaylistViewTest::TearDown();
    }
    static bool Option(Integer AOption) { return PlaylistCommonSettings()->GetOption(AOption); }
    static void SetOption(Integer AOption, bool AValue) { PlaylistCommonSettings()->SetOption(AOption, AValue); }

    // Ungrouped entries of 60 s and 1 MiB each, bound.
    void Flat(Integer ACount)
    {
        Fill(1, ACount);
        SetFlags(Flag & ~VOZPlaylistDisplay::Grouped);
        // Durations are in milliseconds and sizes in bytes, so 60000 is 60 s and 0x100000 is 1
        // MiB. The change is announced once, after the last item is edited and still inside the
        // update, and binding waits until the data is complete.
        Storage->BeginUpdate();
        for (Integer I = 0; I < ACount; ++I) {
            Storage->GetItem(I)->StreamInfo.Duration = 60000;
            Storage->GetItem(I)->SetFileSize(0x100000);
        }
        Storage->Changed(OVIXPlaylistChange::ItemInfo);
        Storage->EndUpdate();
        Bind();
    }
    void Select(std::initializer_list<Integer> AIndexes)
    {
        // The indexes become the whole selection, not an addition to it: earlier ones are dropped
        // inside the same update.
        Storage->BeginUpdate();
        Storage->DeselectAll();
        for (const Integer I : AIndexes)
            Storage->GetItem(I)->SetSelected(true);
        Storage->EndUpdate();
    }
    template <class I> TInterfacePtr<I> Service(const UnicodeString& APin)
    {
        TInterfacePtr<I> Result;
        // A failed query marks the test as failed but does not stop it. Text, Value and Hint use
        // the returned pointer at once, so the pin must offer the interface they ask for.
        EXPECT_TRUE(Control->QueryService(APin, I::IID, Result.ReleaseAndGetAddressOf())) << UTF8Encode(APin);
        return Result;
    }
    UnicodeString Text(const UnicodeString& APin) { return Service<IVOZBindingServiceDataText>(APin)->GetText(); }
    Integer Value(const UnicodeString& APin) { return Service<IVOZBindingServiceDataInteger>(APin)->GetValue(); }
    UnicodeString Hint() { return Service<IVOZBindingServiceHint>(u"ContentInfo")->GetHint(); }

    TVOZPlaylist* Control = nullptr;
    TInterfacePtr<TPinLog> Log;
    bool SavedSelected = false;
    bool SavedRemaining = false;
};

} // namespace

TEST(PlaylistContentInfo, FormatsCountDurationAndSize)
{
    // 225000 ms are 225 s, or 3:45; the hours are left out when there are none.
    EXPECT_EQ(VOZFormatContentInfo(3, 225000, 512), u"3 / 3:45 / 512 B");
    // Each part carries its own sign. 3725 s are 1 h, 2 min and 5 s, and the minutes get two
    // digits once hours stand before them.
    EXPECT_EQ(VOZFormatContentInfo(-2, -3725000, -0x100000 * 3), u"-2 / -1:02:05 / -3.00 MB");
    EXPECT_EQ(VOZFormatContentInfo(0, 0, 0), u"0 / 0:00 / 0 B");
}

TEST_F(PlaylistControl, IsASharedControlCreatedByItsNameWithTheEightServicesInOrder)
{
    EXPECT_TRUE(Control->IsShared());
    EXPECT_EQ(GetClass(u"TVOZPlaylist"), ClassOf<TVOZPlaylist>());
    EXPECT_EQ(TVOZSchema::GetClassShortName(ClassOf<TVOZPlaylist>()), u"Playlist");
    std::unique_ptr<TZOLStringList> Names(TZOLStringList::Create());
    Control->GetServiceNames(Names.get());
    // The names come sorted, and each one, the last included, ends with a line break.
    EXPECT_EQ(Names->GetText(), u"ContentInfo\r\nCount\r\nDuration\r\nQuickSearch\r\nScanningProgress\r\nSize\r\n"
                                u"Viewport\r\nViewportPosition\r\n");
}

TEST_F(PlaylistControl, TheSelectionIsReportedWhenMoreThanOneEntryIsSelected)
{
    Flat(5);
    Select({0, 2, 4});
    // Three entries are selected, but with the option off all five still count.
    EXPECT_EQ(Value(u"Count"), 5);
    EXPECT_EQ(Hint(), LangGet(u"OVIX", u"N141"));
    SetOption(TOVIXPlaylistCommonSettings::ShowInfoAboutSelectedFiles, true);
    EXPECT_EQ(Value(u"Count"), 3);
    // Three entries of 60 s and 1 MiB each: 180 s is 3:00, and the sizes add up to 3.00 MB.
    EXPECT_EQ(Text(u"ContentInfo"), u"3 / 3:00 / 3.00 MB");
    EXPECT_EQ(Text(u"Size"), u"3.00 MB");
    EXPECT_EQ(Hint(), LangGet(u"OVIX", u"N143"));
    // One selected entry is no selection to report.
    Select({1});
    EXPECT_EQ(Value(u"Count"), 5);
}

TEST_F(PlaylistControl, RemainingValuesAreNegatedInTheContentInfoOnly)
{
    Flat(4);
    Select({1});
    Storage->SetPlayingIndex(1);
    SetOption(TOVIXPlaylistCommonSettings::ShowRemainingDuration, true);
    // With index 1 playing out of four, entries 2 and 3 are left, which gives -2 and -2.00 MB. The
    // duration takes in the playing entry as well: 3 x 60 s = 180 s, or -3:00.
    EXPECT_EQ(Text(u"ContentInfo"), u"-2 / -3:00 / -2.00 MB");
    EXPECT_EQ(Hint(), LangGet(u"OVIX", u"N142"));
    // The separate pins keep to the whole list: 4 entries, 4 x 60 = 240 s and 4 whole MiB, none of
    // them negative.
    EXPECT_EQ(Value(u"Count"), 4);
    EXPECT_EQ(Value(u"Duration"), 240);
    EXPECT_EQ(Text(u"Duration"), u"00:00:04:00");
    EXPECT_EQ(Value(u"Size"), 4);
}

TEST_F(PlaylistControl, TheContentInfoActionTogglesShowRemainingDuration)
{
    Flat(2);
    const TInterfacePtr<IVOZBindingServiceAction> Action = Service<IVOZBindingServiceAction>(u"ContentInfo");
    // SetUp left the option off, so the first run turns it on and the second turns it off again.
    EXPECT_TRUE(Action->Execute());
    EXPECT_TRUE(Option(TOVIXPlaylistCommonSettings::ShowRemainingDuration));
    EXPECT_TRUE(Action->Execute());
    EXPECT_FALSE(Option(TOVIXPlaylistCommonSettings::ShowRemainingDuration));
}

TEST_F(PlaylistControl, AScanShowsItsProgress)
{
    Flat(3);
    EXPECT_EQ(Value(u"ScanningProgress"), 0);
    Storage->AddState(OVIXPlaylistState::Scanning);
    const UnicodeString Busy = LangGetMsg(TVOZPlaylistView::MessageBusy);
    struct TCase
    {
        float Progress;
        Integer Value;
        UnicodeString Text;
    };
    // The number is cut off while the text is rounded: 41.6 gives 41 but "42% ". A running scan
    // reports at least 1, so 0.3 gives 1, which keeps it apart from the 0 of no scan; its text is
    // still "00% ".
    for (const TCase& C : {TCase{41.6f, 41, u"42% "}, TCase{0.3f, 1, u"00% "}, TCase{100.0f, 100, u"100% "}}) {
        Storage->ScanProgress = C.Progress;
        EXPECT_EQ(Value(u"ScanningProgress"), C.Value) << C.Progress;
        EXPECT_EQ(Text(u"ContentInfo"), C.Text + Busy) << C.Progress;
        EXPECT_EQ(Text(u"Duration"), C.Text + Busy) << C.Progress;
    }
    EXPECT_EQ(Hint(), Busy);
    // Pins logged by the steps above are dropped, so the comparison sees just those of the
    // progress call.
    Log->Pins.clear();
    Control->ScanningProgress(Storage.get());
    EXPECT_EQ(Log->Pins, (std::vector<UnicodeString>{u"ContentInfo", u"Duration", u"ScanningProgress"}));
}

TEST_F(PlaylistControl, ViewportPositionIsAPercentageOfTheScrollableRange)
{
    Flat(3);
    // Three rows fit into the view, so there is no range to scroll: the position is 0 and the pin
    // is disabled.
    EXPECT_EQ(Value(u"ViewportPosition"), 0);
    EXPECT_TRUE(Service<IVOZBindingServiceAccessibility>(u"Viewport")->GetEnabled() == false);
    // The view lets go of the storage before it is emptied; Flat binds it again with enough rows
    // to scroll.
    View->SetStorage(nullptr);
    Storage->Clear();
    Flat(100);
    const TInterfacePtr<IVOZBindingServiceActionScroll> Scroll = Service<IVOZBindingServiceActionScroll>(u"Viewport");
    Integer Min = -1, Max = 0, Page = 0, Delta = 0, Position = -1;
    Scroll->GetScrollInfo(Min, Max, Page, Delta, Position);
    EXPECT_EQ(Min, 0);
    EXPECT_EQ(Page, View->GetDisplayArea().Height());
    EXPECT_EQ(Delta, View->Painter()->LineHeight());
    EXPECT_GT(Max, Page);
    EXPECT_TRUE(Service<IVOZBindingServiceAccessibility>(u"Viewport")->GetEnabled());
    Log->Pins.clear();
    // A target far past the end is cut to the last valid offset, Max - Page, which counts as 100
    // percent.
    Scroll->Scroll(1000000);
    EXPECT_EQ(View->Viewport().Y, Max - Page);
    EXPECT_EQ(Value(u"ViewportPosition"), 100);
    EXPECT_EQ(Log->Pins, (std::vector<UnicodeString>{u"Viewport", u"ViewportPosition"}));
    // The argument is an absolute offset: from the end, half the range leads back to 50 percent,
    // where a relative step would have stayed at 100.
    Scroll->Scroll((Max - Page) / 2);
    EXPECT_EQ(Value(u"ViewportPosition"), 50);
}

TEST_F(PlaylistControl, QuickSearchFiltersAndWalksTheMatches)
{
    Flat(6);
    const TInterfacePtr<IVOZBindingServiceSearchEdit> Search = Service<IVOZBindingServiceSearchEdit>(u"QuickSearch");
    EXPECT_EQ(Search->GetSearchHistory(), VOZSearchHistory());
    Log->Pins.clear();
    Search->SetSearchText(u"track");
    UnicodeString Text;
    Search->GetSearchText(Text);
    EXPECT_EQ(Text, u"track");
    EXPECT_EQ(Log->Pins.back(), u"QuickSearch");
    const Integer Last = View->Rows()->Count() - 1;
    View->Navigator()->FocusIndex(Last, false);
    // True looks forward. The focus is on the last row already and stays there, so the search does
    // not wrap round; false then steps back one row and selects it.
    Search->SelectNextMatch(true);
    EXPECT_EQ(View->Navigator()->FocusedIndex(), Last);
    Search->SelectNextMatch(false);
    EXPECT_EQ(View->Navigator()->FocusedIndex(), Last - 1);
    EXPECT_TRUE(View->Navigator()->FocusedRow()->IsSelected());
    Search->FocusTarget();
    EXPECT_TRUE(View->IsFocused());
}

TEST_F(PlaylistControl, StatisticsChangesNotifyTheInfoPins)
{
    Flat(3);
    Log->Pins.clear();
    Select({0, 1});
    const std::vector<UnicodeString> Info{u"ContentInfo", u"Count", u"Duration", u"Size"};
    // Later pins may follow the first four, so just a minimum is asked for. The check must stop
    // the test, as the next line reads four elements from the log.
    ASSERT_GE(Log->Pins.size(), Info.size());
    EXPECT_EQ(std::vector<UnicodeString>(Log->Pins.begin(), Log->Pins.begin() + 4), Info);
}

TEST_F(PlaylistControl, SchemaLoadingKeepsTheViewport)
{
    Flat(100);
    View->SetViewport({0, 300});
    Control->SchemaLoadBegin();
    // Stands for a layout change during loading that sends the view to the top; the end of loading
    // has to bring back the 300 from before it.
    View->SetViewport({0, 0});
    Control->SchemaLoadEnd();
    EXPECT_EQ(View->Viewport().Y, 300);
}

TEST_F(PlaylistControl, ResettingToDefaultsShowsTheControl)
{
    // The control is hidden first, since a visible one would pass without the reset doing
    // anything.
    Control->SetVisible(false);
    Control->ResetToDefaults();
    EXPECT_TRUE(Control->Visible());
}
