#pragma once

// A started core and file manager with one empty playlist ("List") of a recording storage manager; no undo
// steps, since they need a playlist folder.

#include "OVIX.Playlists.Storage.h"

#include "FileManagerFixture.h"
#include "PlaylistTestManager.h"
#include "TestLoop.h"

#include "ZOL.Threading.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class TPlaylistStorageTest : public TFileManagerTest
{
protected:
    void SetUp() override
    {
        TFileManagerTest::SetUp();
        FSavedUndo = PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowUndo);
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
        FStorage.reset(TOVIXPlaylistStorage::Create(&FManager));
        FStorage->Initialize(u"List", u"", u"");
    }
    void TearDown() override
    {
        FManager.SetActiveStorage(nullptr);
        FStorage.reset();
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, FSavedUndo);
        TFileManagerTest::TearDown();
    }
    // Runs the main thread's queue until ADone, for at most five seconds.
    static void Pump(const std::function<bool()>& ADone)
    {
        for (Integer I = 0; I < 2500 && !ADone(); ++I) {
            PumpMessages();
            TZOLMainThread::CheckSynchronize();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        PumpMessages();
        TZOLMainThread::CheckSynchronize();
    }

    bool FSavedUndo = false;
    TPlaylistTestManager FManager;
    std::unique_ptr<TOVIXPlaylistStorage> FStorage;
};
