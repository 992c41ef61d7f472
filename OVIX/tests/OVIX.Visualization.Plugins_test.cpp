/*
 * Tests a plug-in that does its own drawing, from listing through drawing to removal. NewPlugin
 * makes a TTestNativePlugin and points it at the fixture's call log, while the service's events go
 * to a second log, TServiceLog. One test lets Activate register the plug-in and reads the result
 * from the service. The others leave the service aside and drive the plug-in through a wrapper
 * created around Plugin->Visualization(), then compare the logged calls or the converted values.
 */
#include "OVIX.Visualization.Plugins.h"

#include "OVIX.Core.h"
#include "OVIX.Visualization.h"

#include "TestCoreFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using TCalls = std::vector<std::string>;

// Records what it is asked into a log that outlives it.
class TTestNativePlugin final : public TOVIXCustomNativeVisualPlugin
{
    RTL_CLASS_INLINE(TTestNativePlugin, TOVIXCustomNativeVisualPlugin)
public:
    TTestNativePlugin(HMODULE AModule, UnicodeString AFileName)
        : TOVIXCustomNativeVisualPlugin(AModule, std::move(AFileName))
    {
        SetInfo(0, u"Native");
    }

    Integer GetFlags() override { return Flags; }
    void Click(Integer X, Integer Y, Integer AButton) override
    {
        Calls->push_back("click " + std::to_string(X) + "," + std::to_string(Y) + "," +
                         std::to_string(AButton));
    }
    void Resize(Integer AWidth, Integer AHeight) override
    {
        Calls->push_back("resize " + std::to_string(AWidth) + "x" + std::to_string(AHeight));
    }

    Integer Flags = 3;
    // Not owned. It has to be set before the first start, Resize or Click, since these write
    // straight through it; NewPlugin does so right after creation.
    TCalls* Calls = nullptr;

protected:
    void DoInitialize(Integer AWidth, Integer AHeight) override
    {
        Calls->push_back("start " + std::to_string(AWidth) + "x" + std::to_string(AHeight));
    }
    void DoFinalize() override { Calls->push_back("stop"); }
};

struct TServiceLog
{
    std::vector<std::string> Events;
    void Changed(TObject*) { Events.push_back("changed"); }
    // Reads the name during the event, so the wrapper must still be whole when the service
    // announces its removal.
    void Removing(TOVIXEmbeddedVisualization* A) { Events.push_back("removing " + UTF8Encode(A->GetName())); }
};

class VisualPlugins : public TTestCoreFolder
{
protected:
    void SetUp() override
    {
        TTestCoreFolder::SetUp();
        Service = TOVIXServiceVisual::Create();
        Service->OnChanged = TNotifyEvent(&Log, &TServiceLog::Changed);
        Service->OnEmbeddedRemoving = TOVIXEmbeddedVisualizationEvent(&Log, &TServiceLog::Removing);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the service goes while the base fixture is still in place.
        delete Service;
        TTestCoreFolder::TearDown();
    }
    TTestNativePlugin* NewPlugin()
    {
        // Creation through a TOVIXPlugin class reference yields the base type; the cast holds
        // because the reference names TTestNativePlugin.
        auto* Plugin = static_cast<TTestNativePlugin*>(
            TClassOf<TOVIXPlugin>(ClassOf<TTestNativePlugin>()).Create(nullptr, UnicodeString()));
        Plugin->Calls = &Calls;
        return Plugin;
    }

    TOVIXServiceVisual* Service = nullptr;
    TServiceLog Log;
    TCalls Calls;
};

// A frame whose values are all AValue.
std::vector<float> Frame(float AValue)
{
    // The count comes from the size of TOVIXVisualData, so the buffer covers the whole structure
    // although it is passed as plain floats.
    return std::vector<float>(sizeof(TOVIXVisualData) / sizeof(float), AValue);
}

TEST_F(VisualPlugins, ANativePluginIsListedOnceInitializedWithACoreAndWithdrawnWhenFreed)
{
    TTestNativePlugin* Plugin = NewPlugin();
    EXPECT_EQ(Plugin->Header()->GetCategories(), 4u);
    // Creation alone lists nothing; the entry appears with Activate.
    EXPECT_EQ(Service->Count(), 0);
    ASSERT_TRUE(Plugin->Activate());
    ASSERT_EQ(Service->Count(), 1);
    TOVIXEmbeddedVisualization* Wrapper = Service->Items(0);
    EXPECT_EQ(Wrapper->Extension(), Plugin->Visualization());
    EXPECT_EQ(Wrapper->GetName(), u"Native");
    EXPECT_EQ(Wrapper->GetFlags(), 3);
    // Drops what the registration logged, so that only the events of the removal remain.
    Log.Events.clear();
    // Freeing the plug-in withdraws it without an explicit unregister: the removing event comes
    // first, then the change.
    delete Plugin;
    EXPECT_EQ(Service->Count(), 0);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"removing Native", "changed"}));
}

TEST_F(VisualPlugins, TheDrawingStartsOnceOnTheFirstAreaAndStopsWithThePlugin)
{
    TTestNativePlugin* Plugin = NewPlugin();
    // The host frees its wrapper before the plug-in.
    auto* Wrapper = TOVIXEmbeddedVisualization::Create(Plugin->Visualization());
    TSize Size;
    EXPECT_FALSE(Wrapper->GetMaxDisplaySize(Size));
    // The first non-empty area starts the plug-in, which logs the start and then a resize to the
    // same 400x300.
    Wrapper->Resize(400, 300);
    EXPECT_TRUE(Wrapper->GetMaxDisplaySize(Size));
    EXPECT_EQ(Size, (TSize{800, 600}));
    Wrapper->Click(0.5f, 0.5f, TMouseButton::mbLeft);
    // A zero width brings no stop to the plug-in, so the next area leads only to a resize.
    Wrapper->Resize(0, 300);
    Wrapper->Resize(200, 100);
    EXPECT_EQ(Calls, (TCalls{"start 400x300", "resize 400x300", "click 200,150,0", "resize 200x100"}))
        << "a second start runs no DoInitialize";
    delete Wrapper;
    delete Plugin;
    EXPECT_EQ(Calls.back(), "stop");
}

TEST_F(VisualPlugins, ANativePluginConvertsTheFramesThatItsFlagsAskFor)
{
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    struct TCase
    {
        float Value;
        int8_t Waveform;
        Byte Spectrum;
    };
    // Waveform values are scaled by 127, truncated and limited to -127..127: 0.999 gives 126.87,
    // so 126. Spectrum values are truncated unscaled and limited to 0..255: 12.7 gives 12, 300
    // gives 255, -3 gives 0. NaN becomes 0 in both.
    const std::vector<TCase> Cases{{-1.0f, -127, 0}, {0.999f, 126, 0}, {2.0f, 127, 2},   {NaN, 0, 0},
                                   {-3.0f, -127, 0}, {12.7f, 127, 12}, {300.f, 127, 255}};
    for (const Integer Flags : {1, 2, 3}) {
        TTestNativePlugin* Plugin = NewPlugin();
        Plugin->Flags = Flags;
        auto* Wrapper = TOVIXEmbeddedVisualization::Create(Plugin->Visualization());
        Wrapper->Resize(100, 100);
        EXPECT_EQ(Plugin->DataFlags(), Flags);
        for (const TCase& Case : Cases) {
            std::vector<float> Data = Frame(Case.Value);
            Data[0] = 0.125f;
            Data[1] = 0.375f;
            Wrapper->Draw(nullptr, Data.data());
            const bool Waveform = Flags & OVIXVisualDataWaveform;
            const bool Spectrum = Flags & OVIXVisualDataSpectrum;
            for (const Integer Channel : {0, 1}) {
                // All values after the first two are equal, so the index does not affect the
                // expected result. A kind that the flags leave out stays 0.
                EXPECT_EQ(Plugin->Waveform(Channel, 511), Waveform ? Case.Waveform : 0)
                    << Flags << " " << Case.Value;
                EXPECT_EQ(Plugin->Spectrum(Channel, 255), Spectrum ? Case.Spectrum : 0)
                    << Flags << " " << Case.Value;
            }
            // Levels are percentages, filled for all three flag sets. Level(0) comes from the
            // second float, 0.375, and Level(1) from the first, 0.125.
            EXPECT_EQ(Plugin->Level(0), 38) << "37.5 to even";
            EXPECT_EQ(Plugin->Level(1), 12) << "12.5 to even";
        }
        delete Wrapper;
        delete Plugin;
    }
}

} // namespace
