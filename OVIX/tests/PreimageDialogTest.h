#pragma once

// The preimage dialogs run modally on the null backend, over a started core with the file manager (its
// known formats fill the dialogs) in a test folder of their own.

#include "OVIX.Core.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FileManager.h"

#include "TestModal.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

class TPreimageDialogTest : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        std::string Template = (std::filesystem::temp_directory_path() / "preimage-dialog-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        FRoot = Template;
        std::filesystem::create_directories(FRoot / "program");
        std::ofstream(FRoot / "program/ovixse") << "#!/bin/sh\n";
        setenv("XDG_CONFIG_HOME", (FRoot / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (FRoot / "data").c_str(), 1);
        OVIXDetail::SetProgramFile(At("program/ovixse"));
        TOVIXCore::SetDefaultUserMode(true);
        TOVIXCore::Initialize(false);
        TOVIXFileManager::Initialize();
        FileManager()->KnownFormats()->Register(u"Demo audio", u"*.mp3;*.flac;*.cue;", 0);
    }
    void TearDown() override
    {
        TOVIXFileManager::Finalize();
        TOVIXCore::Finalize();
        OVIXDetail::SetProgramFile({});
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        std::error_code Error;
        std::filesystem::remove_all(FRoot, Error);
        TModalTest::TearDown();
    }

    [[nodiscard]] UnicodeString At(std::string_view AName) const
    {
        return UTF8ToString((FRoot / AName).string());
    }
    void Put(std::string_view AName) const
    {
        std::filesystem::create_directories((FRoot / AName).parent_path());
        std::ofstream(FRoot / AName) << "x";
    }
    // A click in the middle of the button.
    void Press(TControl* AButton) { ClickOnce(Null, AButton, AButton->ClientRect().CenterPoint()); }
    // Files of another program dropped onto the control.
    void DropFiles(TControl* AControl, const std::string& AURIs)
    {
        Null->OtherProgramDragTo(AControl->ClientToScreen({20, 20}), DROPEFFECT_COPY,
                                 {{"text/uri-list", AURIs}});
        Null->OtherProgramDrop();
        PumpMessages();
    }

    std::filesystem::path FRoot;
};
