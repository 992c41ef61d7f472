#pragma once

// A fresh folder whose "app.log" is the program's log for the test.

#include "ZOL.Log.h"

#include "TestFolder.h"

class TTestLogFolder : public TTestFolder
{
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        zoSetLogFileName(At("app.log"));
    }
    void TearDown() override
    {
        zoSetLogFileName(u"");
        TTestFolder::TearDown();
    }
};
