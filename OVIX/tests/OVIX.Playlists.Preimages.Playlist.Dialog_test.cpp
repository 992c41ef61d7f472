/*
 * Opens the dialog of the playlist-based preimage modally and checks how the source text steers
 * the other controls, what dropping files does to it, and what cancelling or confirming leaves in
 * the preimage. Each test passes RunModal its steps and the ShowDialog call; the last step presses
 * a button so that the modal call returns. The preimage starts with a local playlist path as its
 * source, and this is the value that refused drops and cancelled edits must preserve.
 */
#include "OVIX.Playlists.Preimages.Playlist.Dialog.h"

#include "OVIX.Playlists.Preimages.Playlist.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include "PreimageDialogTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PlaylistPreimageDialog : public TPreimageDialogTest
{
protected:
    void SetUp() override
    {
        TPreimageDialogTest::SetUp();
        TOVIXPlaylistPreimageFactory* Factory = nullptr;
        ASSERT_TRUE(TOVIXPlaylistPreimageRepository::FindFactory(u"TOVIXPlaylistBasedPreimage", Factory));
        // The cast holds because the ID looked up above belongs to the factory of this class.
        Preimage.reset(static_cast<TOVIXPlaylistBasedPreimage*>(Factory->CreatePreimage()));
        Preimage->URI = At("old.m3u");
    }
    void TearDown() override
    {
        Preimage.reset();
        TPreimageDialogTest::TearDown();
    }
    [[nodiscard]] static TOVIXPlaylistPreimageDialog* Dialog()
    {
        return ModalDialog<TOVIXPlaylistPreimageDialog>();
    }

    std::unique_ptr<TOVIXPlaylistBasedPreimage> Preimage;
};

} // namespace

TEST_F(PlaylistPreimageDialog, TheSourceDecidesWhatCanBeChosen)
{
    (void)RunModal({[&] {
                        EXPECT_TRUE(Dialog()->CB2->Enabled());
                        EXPECT_TRUE(Dialog()->B1->Enabled());
                        // Three sources are tried in one dialog: the local path from SetUp, a web
                        // address and an empty text. The enabled states are checked right after
                        // SetText, with no messages pumped between, so the change of text itself
                        // must update them.
                        Dialog()->edFileURI->SetText(u"https://radio.example/list.m3u");
                        EXPECT_FALSE(Dialog()->CB2->Enabled());
                        EXPECT_TRUE(Dialog()->B1->Enabled());
                        Dialog()->edFileURI->SetText(u"");
                        EXPECT_FALSE(Dialog()->B1->Enabled());
                    },
                    [&] { Press(Dialog()->B2); }},
                   [&] { return Preimage->ShowDialog(nullptr); });
}

TEST_F(PlaylistPreimageDialog, OnlyADroppedPlaylistReplacesTheSource)
{
    // Both files exist on disk, so the drop is decided by the kind of file and not by whether it
    // can be found.
    Put("song.mp3");
    Put("other.m3u");
    (void)RunModal({[&] {
                        DropFiles(Dialog(), "file://" + UTF8Encode(At("song.mp3")) + "\r\n");
                        EXPECT_EQ(Dialog()->edFileURI->Text(), At("old.m3u"));
                        DropFiles(Dialog(), "file://" + UTF8Encode(At("other.m3u")) + "\r\n");
                        EXPECT_EQ(Dialog()->edFileURI->Text(), At("other.m3u"));
                    },
                    [&] { Press(Dialog()->B2); }},
                   [&] { return Preimage->ShowDialog(nullptr); });
}

TEST_F(PlaylistPreimageDialog, CancelChangesNothingAndOKApplies)
{
    // The order matters: both passes use one preimage and only the URI is reset. The cancelled
    // pass expects cleared options, which a confirmed pass before it would have left set.
    for (const bool Confirm : {false, true}) {
        Preimage->URI = At("old.m3u");
        const bool Result = RunModal({[&] {
                                          Dialog()->edFileURI->SetText(At("new.m3u"));
                                          Dialog()->CB1->SetChecked(true);
                                          Dialog()->CB2->SetChecked(true);
                                          Press(Dialog()->cbSortTemplate);
                                          Dialog()->edSortTemplate->SetText(u"%Album");
                                          // Handles the messages raised by the edits before the
                                          // image of the dialog is written.
                                          PumpMessages();
                                          if (Confirm)
                                              WriteControlPng("preimage-playlist-dialog", Null, Dialog());
                                      },
                                      [&] { Press(Confirm ? Dialog()->B1 : Dialog()->B2); }},
                                     [&] { return Preimage->ShowDialog(nullptr); });
        EXPECT_EQ(Result, Confirm);
        EXPECT_EQ(Preimage->URI, Confirm ? At("new.m3u") : At("old.m3u"));
        EXPECT_EQ(Preimage->AutoSyncOnStartup, Confirm);
        EXPECT_EQ(Preimage->AutoSyncOnChanges(), Confirm);
        // The template starts empty and nothing but the confirmed pass may fill it.
        EXPECT_EQ(Preimage->SortingTemplate, Confirm ? u"%Album" : u"");
    }
}
