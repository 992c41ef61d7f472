// Entries of a playlist view dragged on a real X server to another program's window (xdnd_peer), which
// reads them as file URIs.

#include "VOZ.Controls.Playlist.Classes.h"
#include "VOZ.Forms.Impl.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.Manager.h"

#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FileManager.h"
#include "OVIX.Playlists.Settings.h"

#include "PlaylistTestManager.h"
#include "X11Commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

TEST(PlaylistViewX11, TwoDraggedEntriesReachAnotherProgramAsFileURIs)
{
    // The pointer is driven by xdotool, which reaches the window only through an X server.
    ASSERT_STREQ(WindowBackend().Name(), "x11");
    TOVIXFileManager::Initialize();
    FileManager()->KnownFormats()->Register(u"Demo MP3", u"*.mp3;", 0);
    // The process id keeps the folders of two runs at the same time apart.
    const std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("plv-x11-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
    TPlaylistTestManager Manager;
    {
        // The inner block ends the form and the storage before the managers are freed below.
        std::unique_ptr<TOVIXPlaylistStorage> Storage(TOVIXPlaylistStorage::Create(&Manager));
        Storage->Initialize(u"List", u"", u"");
        for (const char* Name : {"one.mp3", "two.mp3", "three.mp3"}) {
            // The temporary stream closes at the end of the statement, so the file is there with
            // its one byte before the entry is added.
            std::ofstream(Folder / Name) << "x";
            Storage->AddItem(UTF8ToString((Folder / Name).string()), nullptr, OVIXPlaylistInsert::Append);
        }
        // Rows 0 and 1 are taken for the first two entries further down, which needs a list
        // without group rows.
        Storage->Settings()->SetFlag(TOVIXPlaylistSettings::FollowGrouping, false);
        Storage->Settings()->SetFlag(VOZPlaylistDisplay::Grouped, false);

        const std::unique_ptr<TVOZForm> Form(TVOZForm::Create());
        auto* Box = TVOZLayoutContainer::Create();
        Box->SetAlignment(TVOZLayoutAlignment::laClient);
        Box->SetParent(Form->Layout());
        auto* View = TVOZPlaylistView::Create(VOZManager());
        View->PlaceInfo()->Size()->SetValue(TSize{300, 200});
        View->SetParent(Box);
        Form->SetBoundsRect(Bounds(100, 100, 300, 200));
        Form->SetVisible(true);
        // The condition is never true, so this handles events for the whole 500 ms.
        PumpUntil([] { return false; }, 500);
        Form->UpdateLayoutBounds();
        View->SetStorage(Storage.get());
        View->Navigator()->SelectRange(View->Rows()->GetItem(0), View->Rows()->GetItem(1), true, true);
        const TRect Row = View->Rows()->GetItem(0)->Bounds();
        // A point inside the first selected row, 4 px under its top, taken from content to client
        // to screen coordinates because xdotool moves in those of the screen.
        const TPoint Press = View->ClientToScreen(View->ContentToClient({80, Row.Top + 4}));

        // The peer's area runs from 600 to 800 across and from 100 to 300 down, clear of the form,
        // which ends at X = 400. The drop at (660, 160) falls inside it.
        TCommand Peer(std::string(OVIX_XDND_PEER) + " take 600 100 200 200");
        // The pointer mustn't arrive before the peer can answer a drag.
        ASSERT_TRUE(Peer.WaitFor("ready\n"));
        RunPumping("xdotool mousemove " + std::to_string(Press.X) + " " + std::to_string(Press.Y) + " mousedown 1");
        PumpUntil([] { return false; }, 200);
        // The pointer goes on while the drag runs in the program's loop.
        TCommand Moves("sleep 0.3; xdotool mousemove " + std::to_string(Press.X) + " " + std::to_string(Press.Y + 40) +
                       "; sleep 0.3; xdotool mousemove 650 150; sleep 0.3; xdotool mousemove 660 160; sleep 0.3; "
                       "xdotool mouseup 1");
        ASSERT_TRUE(Moves.Finish());
        // The peer's output is read after it has ended, so the text is complete.
        ASSERT_TRUE(Peer.Finish());
        const std::string Seen = Peer.Output();
        EXPECT_NE(Seen.find("file://"), std::string::npos) << Seen;
        EXPECT_NE(Seen.find("one.mp3"), std::string::npos) << Seen;
        EXPECT_NE(Seen.find("two.mp3"), std::string::npos) << Seen;
        // The third entry wasn't selected and so mustn't travel along.
        EXPECT_EQ(Seen.find("three.mp3"), std::string::npos) << Seen;
        EXPECT_FALSE(InternalDragActive());
        // Dragging entries out leaves them in the playlist.
        EXPECT_EQ(Storage->GetCount(), 3);
        // The view lets go of the storage while both still exist.
        View->SetStorage(nullptr);
    }
    VOZManagerFree();
    TOVIXFileManager::Finalize();
    std::filesystem::remove_all(Folder);
}
