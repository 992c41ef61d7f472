#pragma once

// A core that starts in a folder of its own: the program file "program/ovixse" below a fresh test
// folder, with the configuration and data homes (the user profile and the trash) beside it. The core
// is stopped after each test.

#include "OVIX.Core.h"

#include "TestFolder.h"

#include <cstdlib>

class TTestCoreFolder : public TTestFolder
{
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        Put("program/ovixse", "#!/bin/sh\n");
        setenv("XDG_CONFIG_HOME", UTF8Encode(At("config")).c_str(), 1);
        setenv("XDG_DATA_HOME", UTF8Encode(At("data")).c_str(), 1);
        OVIXDetail::SetProgramFile(At("program/ovixse"));
        TOVIXCore::SetDefaultUserMode(true);
    }
    void TearDown() override
    {
        TOVIXCore::Finalize();
        OVIXDetail::SetProgramFile({});
        TOVIXCore::SetDefaultUserMode(true);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        TTestFolder::TearDown();
    }
};
