#pragma once

// A throw-away user profile (TTestProfile) whose "app.log" is the program's log for the test.

#include "ZOL.Log.h"

#include "TestProfile.h"

class TTestLogProfile : public TTestProfile
{
protected:
    void SetUp() override
    {
        TTestProfile::SetUp();
        zoSetLogFileName(Text(FRoot / "app.log"));
    }
    void TearDown() override
    {
        zoSetLogFileName(u"");
        TTestProfile::TearDown();
    }

    [[nodiscard]] std::string LogContent() const { return Content(FRoot / "app.log"); }
};
