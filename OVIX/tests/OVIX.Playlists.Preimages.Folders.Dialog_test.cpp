/*
 * Opens the folders preimage dialog modally, operates its controls and checks what reaches the
 * preimage behind it. RunModal gets a list of steps and the call that shows the dialog; the steps
 * work on the open dialog, the last one presses a button to end it, and the result tells whether
 * it was confirmed. Cancelling is judged by comparing the whole saved form before and after,
 * confirming by reading each setting. The fixture starts from one recursive folder and one ignored
 * extension, so old and edited values can be told apart.
 */
#include "OVIX.Playlists.Preimages.Folders.Dialog.h"

#include "OVIX.Playlists.Preimages.Folders.h"
#include "OVIX.SearchPathList.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.CheckComboBox.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include "RTL.Streams.h"

#include "PreimageDialogTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class FoldersPreimageDialog : public TPreimageDialogTest
{
protected:
    void SetUp() override
    {
        TPreimageDialogTest::SetUp();
        TOVIXPlaylistPreimageFactory* Factory = nullptr;
        ASSERT_TRUE(TOVIXPlaylistPreimageRepository::FindFactory(u"TOVIXPlaylistFoldersPreimage", Factory));
        // The cast relies on the ID looked up above: the factory found for it creates exactly this
        // class.
        Preimage.reset(static_cast<TOVIXPlaylistFoldersPreimage*>(Factory->CreatePreimage()));
        Preimage->Paths()->Add(At("old"), true);
        Preimage->SetIgnoredExts(u"*.flac;");
    }
    void TearDown() override
    {
        Preimage.reset();
        TPreimageDialogTest::TearDown();
    }
    // Looks the open dialog up at each call, so it is meant for use inside the steps of RunModal,
    // while the dialog exists.
    [[nodiscard]] static TOVIXPlaylistFoldersPreimageDialog* Dialog()
    {
        return ModalDialog<TOVIXPlaylistFoldersPreimageDialog>();
    }
    [[nodiscard]] std::string StreamText() const
    {
        TMemoryStream Stream;
        Preimage->SaveToStream(&Stream);
        // The length is passed explicitly because the stream's memory is not a null-terminated
        // string.
        return {static_cast<const char*>(Stream.Memory()), size_t(Stream.GetSize())};
    }
    // Changes every setting in the dialog, on its settings page.
    void EditEverything()
    {
        Dialog()->tlPaths->AddPath(At("music"), false);
        // The settings controls are on this page, so it is activated and its messages are handled
        // before any of them is pressed.
        Dialog()->pcMain->SetActivePage(Dialog()->pcpSettings);
        PumpMessages();
        Dialog()->cbSyncOnStartup->SetChecked(true);
        Dialog()->cbSyncOnChanges->SetChecked(true);
        // Ticking this box enables the template edit, which starts disabled.
        Press(Dialog()->cbSortTemplate);
        Dialog()->edSortTemplate->SetText(u"%Artist %Title");
        Dialog()->edIgnoredExts->SetText(u"*.cue;*.mp3;");
    }

    std::unique_ptr<TOVIXPlaylistFoldersPreimage> Preimage;
};

} // namespace

TEST_F(FoldersPreimageDialog, CancelChangesNothingEvenAfterEdits)
{
    // Comparing the whole saved form also catches a change in a setting that the test does not
    // name.
    const std::string Before = StreamText();
    EXPECT_FALSE(RunModal({[&] {
                               EXPECT_EQ(Dialog()->edIgnoredExts->Text(), u"*.flac;");
                               EXPECT_EQ(Dialog()->edIgnoredExts->Items()->Count(), 3);
                               EXPECT_FALSE(Dialog()->edSortTemplate->Enabled());
                               EditEverything();
                           },
                           [&] { Press(Dialog()->btnCancel); }},
                          [&] { return Preimage->ShowDialog(nullptr); }));
    EXPECT_EQ(StreamText(), Before);
}

TEST_F(FoldersPreimageDialog, OKAppliesEverySetting)
{
    EXPECT_TRUE(RunModal({[&] { EditEverything(); }, [] { PumpMessages(); },
                          [&] {
                              Dialog()->Repaint();
                              WriteControlPng("preimage-folders-dialog-settings", Null, Dialog());
                              EXPECT_TRUE(Dialog()->edSortTemplate->Enabled());
                              // Switching the page in one step and drawing it in the next gives
                              // the dialog a chance to show the page before its image is written.
                              Dialog()->pcMain->SetActivePage(Dialog()->pcpFolders);
                          },
                          [&] {
                              Dialog()->Repaint();
                              WriteControlPng("preimage-folders-dialog-folders", Null, Dialog());
                          },
                          [&] { Press(Dialog()->btnOk); }},
                         [&] { return Preimage->ShowDialog(nullptr); }));
    // The text form puts 1 or 0 for recursive before each path, ends the path with a delimiter and
    // joins the entries with semicolons. The old recursive folder therefore comes first as 1, and
    // the added one follows as 0.
    EXPECT_EQ(Preimage->Paths()->ToString(), u"1" + At("old") + u"/;0" + At("music") + u"/");
    EXPECT_TRUE(Preimage->AutoSyncOnStartup);
    EXPECT_TRUE(Preimage->AutoSyncOnChanges());
    EXPECT_EQ(Preimage->SortingTemplate, u"%Artist %Title");
    EXPECT_EQ(Preimage->IgnoredExts(), u"*.cue;*.mp3;");
}

TEST_F(FoldersPreimageDialog, OKWantsAFolderAndTheBrowserStartsWhereTheLastDialogLeft)
{
    // Without a folder the dialog must not be confirmable; adding one enables OK after the actions
    // are updated.
    Preimage->Paths()->Clear();
    (void)RunModal({[&] {
                        EXPECT_FALSE(Dialog()->btnOk->Enabled());
                        Dialog()->tlPaths->AddPath(At("music"), true);
                        Dialog()->tlPaths->UpdateActions();
                        EXPECT_TRUE(Dialog()->btnOk->Enabled());
                        // This folder must outlive the dialog even though it is cancelled: the
                        // second dialog below is expected to start with it.
                        Dialog()->tlPaths->SetLastFolder(At("music"));
                    },
                    [&] { Press(Dialog()->btnCancel); }},
                   [&] { return Preimage->ShowDialog(nullptr); });
    (void)RunModal({[&] { EXPECT_EQ(Dialog()->tlPaths->LastFolder(), At("music")); },
                    [&] { Press(Dialog()->btnCancel); }},
                   [&] { return Preimage->ShowDialog(nullptr); });
}
