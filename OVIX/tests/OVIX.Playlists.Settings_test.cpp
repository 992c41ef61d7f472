/*
 * Tests that playlist settings resolve against one shared common object, and that changes reach
 * listeners as bit masks of change kinds. The fixture gives every test a fresh playlist with a
 * recording listener attached, while the common object persists between tests and has to be put
 * back afterwards. Most tests change the playlist or the common object, then compare both the
 * effective getters and the exact sequence of recorded masks. The later tests round-trip settings
 * through an ini section, and the last checks the shared recent list.
 */
#include "OVIX.Playlists.Settings.h"

#include "QUD.RecentList.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Controls.Base.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Appends one entry per notification, so comparing Kinds checks the order and number of calls as
// well as their masks.
class TKindsLog final : public TImplements<TZOLUnknownObject, IOVIXPlaylistSettingsListener>
{
    RTL_CLASS_INLINE(TKindsLog, TZOLUnknownObject)
public:
    TKindsLog() = default;
    void SettingsChanged(Byte AKinds) override { Kinds.push_back(AKinds); }
    std::vector<Byte> Kinds;
};

class PlaylistSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        FPlaylist.reset(TOVIXPlaylistSettings::Create());
        FPlaylist->AddListener(&FHeard);
    }
    void TearDown() override
    {
        // Detach and destroy the playlist before resetting the common object, so the resets below
        // are not recorded. FHeard is declared after FPlaylist and would be destroyed first, so
        // leaving this to the destructors would let the playlist outlive its registered listener.
        FPlaylist->RemoveListener(&FHeard);
        FPlaylist.reset();
        // The common object outlives the test: back to its defaults.
        std::unique_ptr<TOVIXPlaylistSettings> Defaults(TOVIXPlaylistSettings::Create());
        Common()->Assign(Defaults.get());
        for (Integer I = 0; I < TOVIXPlaylistCommonSettings::OptionCount; ++I)
            Common()->SetOption(I, TOVIXPlaylistCommonSettings::OptionDefault(I));
    }
    static TOVIXPlaylistCommonSettings* Common() { return PlaylistCommonSettings(); }

    std::unique_ptr<TOVIXPlaylistSettings> FPlaylist;
    TKindsLog FHeard;
};

TEST_F(PlaylistSettings, ANewPlaylistFollowsTheCommonTemplatesGroupingAndView)
{
    EXPECT_FALSE(FPlaylist->IsCommon());
    EXPECT_TRUE(Common()->IsCommon());
    EXPECT_EQ(FPlaylist->Flags(), 0x7FFu);
    EXPECT_EQ(FPlaylist->GetFormatMainLine(), u"%IF(%Artist,%Artist - %Title,%Title)");
    EXPECT_EQ(FPlaylist->GetFormatSecondLine(), u"%FileFormat :: %SampleRate, %BitRate, %FileSize");
    EXPECT_EQ(FPlaylist->GetGroupFormatLine(), u"%FileDir");

    Common()->SetFormatMainLine(u"%Title");
    Common()->SetGroupFormatLine(u"%Album");
    Common()->SetFlag(2, false);
    Common()->SetFlag(32, false);
    // The getters return the common values although nothing was set on the playlist itself.
    EXPECT_EQ(FPlaylist->GetFormatMainLine(), u"%Title");
    EXPECT_EQ(FPlaylist->GetGroupFormatLine(), u"%Album");
    EXPECT_FALSE(FPlaylist->GetGroupingFlag(2));
    EXPECT_FALSE(FPlaylist->GetViewFlag(32));
    // HasFlag reads the playlist's own bit, which is still set; GetViewFlag above resolved the
    // same bit through the common object.
    EXPECT_TRUE(FPlaylist->HasFlag(32));
    EXPECT_EQ(FHeard.Kinds, (std::vector<Byte>{4, 2, 2, 1}));
}

TEST_F(PlaylistSettings, APlaylistThatFollowsNothingHearsOnlyOptions)
{
    for (Cardinal Flag : {TOVIXPlaylistSettings::FollowFormatting, TOVIXPlaylistSettings::FollowGrouping,
                          TOVIXPlaylistSettings::FollowView})
        FPlaylist->SetFlag(Flag, false);
    // Switching off following can itself signal, so the log is emptied before the part under test.
    FHeard.Kinds.clear();
    Common()->SetFormatMainLine(u"%Title");
    Common()->SetGroupFormatLine(u"%Album");
    Common()->SetFlag(32, false);
    EXPECT_EQ(FPlaylist->GetFormatMainLine(), TOVIXPlaylistSettings::DefaultFormatMainLine);
    EXPECT_TRUE(FPlaylist->GetViewFlag(32));
    EXPECT_TRUE(FHeard.Kinds.empty());
    // Options have no follow flag in this test's loop, so their kind, 16, arrives even at a
    // playlist that follows nothing.
    Common()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
    EXPECT_EQ(FHeard.Kinds, (std::vector<Byte>{16}));
}

TEST_F(PlaylistSettings, OnlyRealChangesSignal)
{
    // Each setter repeats the current state: the default line, bit 1 already set in 0x7FF, and bit
    // 14 already clear.
    FPlaylist->SetFormatMainLine(TOVIXPlaylistSettings::DefaultFormatMainLine);
    FPlaylist->SetFlag(1, true);
    FPlaylist->SetFlag(1 << 14, false);
    EXPECT_TRUE(FHeard.Kinds.empty());

    std::unique_ptr<TZOLIniFileSection> Section(TZOLIniFileSection::Create(u"S"));
    Section->WriteInteger(u"Flags", 3);
    // Load replaces the flags, 0x7FF becoming 3, yet notifies nobody.
    FPlaylist->Load(Section.get());
    EXPECT_EQ(FPlaylist->Flags(), 3u);
    EXPECT_TRUE(FHeard.Kinds.empty());
}

TEST_F(PlaylistSettings, ChangesInsideAnUpdateArriveOnceCombined)
{
    FPlaylist->BeginUpdate();
    FPlaylist->SetFlag(4, false);
    FPlaylist->SetGroupFormatLine(u"%Genre");
    FPlaylist->SetFlag(64, false);
    EXPECT_TRUE(FHeard.Kinds.empty());
    FPlaylist->EndUpdate();
    // The pending kinds are ORed: flag 4 gives 1, the group line gives 2 and flag 64 gives 4, so 1
    // | 2 | 4 = 7.
    EXPECT_EQ(FHeard.Kinds, (std::vector<Byte>{7}));
}

TEST_F(PlaylistSettings, EachFlagSignalsItsKind)
{
    // Pairs of flag bit and expected kind; 16384 maps to 0, meaning no kind at all.
    const std::pair<Cardinal, Byte> Kinds[] = {{1, 1},    {2, 2},    {4, 1},    {8, 1},     {16, 1},
                                               {32, 1},   {64, 4},   {128, 2},  {256, 1},   {512, 1},
                                               {1024, 1}, {2048, 2}, {4096, 2}, {8192, 1},  {16384, 0}};
    for (const auto& [Bit, Kind] : Kinds)
        EXPECT_EQ(TOVIXPlaylistSettings::FlagChangeKind(Bit), Kind) << Bit;
}

TEST_F(PlaylistSettings, SavingWritesTheEffectiveTemplates)
{
    Common()->SetFormatMainLine(u"%Title");
    FPlaylist->SetFormatMainLine(u"own, not followed");
    std::unique_ptr<TZOLIniFileSection> Section(TZOLIniFileSection::Create(u"S"));
    FPlaylist->Save(Section.get());
    EXPECT_EQ(Section->ToArray(),
              (std::vector<UnicodeString>{u"Flags=2047", u"FormatMainLine=%Title",
                                          u"FormatSecondLine=%FileFormat :: %SampleRate, %BitRate, %FileSize",
                                          u"GroupFormatLine=%FileDir"}));

    std::unique_ptr<TOVIXPlaylistSettings> Loaded(TOVIXPlaylistSettings::Create());
    // With all flags cleared the loaded playlist follows nothing, so the getter must return the
    // line stored in the section, not the common one.
    Section->WriteInteger(u"Flags", 0);
    Loaded->Load(Section.get());
    EXPECT_EQ(Loaded->GetFormatMainLine(), u"%Title");
}

TEST_F(PlaylistSettings, TheCommonObjectSavesOnlyWhatDiffersFromTheDefaults)
{
    std::unique_ptr<TZOLIniFileSection> Section(TZOLIniFileSection::Create(u"S"));
    // Both keys are stale entries for settings currently at their defaults. Save has to delete
    // them, leaving just four keys.
    Section->WriteInteger(u"AllowUndo", 0);
    Section->WriteInteger(u"ScrollSpeedFast", 9);
    Common()->Save(Section.get());
    EXPECT_EQ(Section->Count(), 4);

    Common()->SetOption(TOVIXPlaylistCommonSettings::ShowRemainingDuration, true);
    TZOLMouseWheel::ScrollLinesCtrl = 8;
    Common()->Save(Section.get());
    EXPECT_EQ(Section->ReadString(u"ShowRemainingDuration", {}), u"1");
    EXPECT_EQ(Section->ReadString(u"ScrollSpeedVeryFast", {}), u"8");

    Section->WriteInteger(u"ScrollSpeedNormal", 3);
    Section->WriteInteger(u"SaveEmptyPlaylists", 1);
    // A missing key makes Load fall back to the default, so the option set above turns off again,
    // while ScrollSpeedVeryFast is still in the section and stays 8.
    Section->DeleteKey(u"ShowRemainingDuration");
    Common()->Load(Section.get());
    EXPECT_EQ(TZOLMouseWheel::ScrollLines, 3);
    EXPECT_EQ(TZOLMouseWheel::ScrollLinesCtrl, 8);
    EXPECT_TRUE(Common()->GetOption(TOVIXPlaylistCommonSettings::SaveEmptyPlaylists));
    EXPECT_FALSE(Common()->GetOption(TOVIXPlaylistCommonSettings::ShowRemainingDuration));
    // The wheel values are static and outlive the test, so they are put back by hand. EXPECT
    // failures do not abort the test, so these lines still run after one.
    TZOLMouseWheel::ScrollLines = 1;
    TZOLMouseWheel::ScrollLinesCtrl = 4;
}

TEST(PlaylistRecentList, IsSharedWithRoomForTen)
{
    // Comparing the two returned values shows that repeated calls yield the same list rather than
    // a new one.
    EXPECT_EQ(PlaylistRecentList(), PlaylistRecentList());
    EXPECT_EQ(PlaylistRecentList()->Capacity(), 10);
}

} // namespace
