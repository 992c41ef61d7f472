#pragma once

// A music-library storage over the tests' generated library of 200 tracks by five artists, grouped by
// artist (built in); its ID is its class name.

#include "JEBTestProvider.h"
#include "OVIX.ML.Types.h"

class TOVIXMLTestStorage : public TOVIXMLCustomDataStorage
{
    RTL_CLASS_INLINE(TOVIXMLTestStorage, TOVIXMLCustomDataStorage)
public:
    using TOVIXMLCustomDataStorage::TOVIXMLCustomDataStorage;

    Cardinal GetFeatures() const override { return jebsfBookmarks | jebsfPresetOnDemand | jebsfGroupSettings; }

protected:
    TJEBDataProvider* CreateDataProvider() override
    {
        TJEBTestProvider* Result = TJEBTestProvider::Create();
        Result->Generate(200, 5);
        return Result;
    }
    void CreateBuiltInPresets() override
    {
        GroupingTreePresets()->AddStandard({DataProvider()->FindField(u"Artist")}, u"Artists", jebgpfBuiltIn);
    }
};
