/*
 * Tests the visualization service and the wrapper that stands between a drawing area and a
 * visualization. Add registers a TFakeVisualization with the core, which makes the service list
 * it, and the tests then query the service or hand it a frame. Other tests build a wrapper
 * directly on a fake and drive it by Resize: a non-empty area starts the fake, an empty one stops
 * it, and clicks and frames pass only in between. The fake logs calls as text, so that exact
 * sequences can be compared, and it can be told to fail or throw.
 */
#include "OVIX.Visualization.h"

#include "OVIX.Core.h"
#include "OVIX.Strings.h"

#include "TestCoreFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Records what the service and its wrapper ask of it.
class TFakeVisualization final : public TImplements<TInterfacedObject, IOVIXExtensionEmbeddedVisualization,
                                                    IOVIXExtensionCustomVisualization>
{
    RTL_CLASS_INLINE(TFakeVisualization, TInterfacedObject)
public:
    // With AInitializes false, Initialize returns E_FAIL, a failure without an exception; ThrowOn
    // provides the failures with one.
    TFakeVisualization(UnicodeString AName, bool AInitializes = true)
        : FName(std::move(AName)), FInitializes(AInitializes)
    {}

    Integer GetFlags() override { return 3; }
    HRESULT GetMaxDisplaySize(Integer* AWidth, Integer* AHeight) override
    {
        *AWidth = 800;
        *AHeight = 600;
        return S_OK;
    }
    HRESULT GetName(IOVIXString** AName) override
    {
        // An empty FName makes the call fail. Otherwise Detach hands the string's reference to the
        // caller, who has to release it.
        if (FName.empty()) return E_FAIL;
        *AName = CreateOVIXString(FName).Detach();
        return S_OK;
    }
    HRESULT Initialize(Integer AWidth, Integer AHeight) override
    {
        // Logged before the throw, so a start that raises still shows in Calls.
        Calls.push_back("init " + std::to_string(AWidth) + "x" + std::to_string(AHeight));
        if (ThrowOn == "init") throw Exception(u"no start");
        return FInitializes ? S_OK : E_FAIL;
    }
    void Finalize() override { Calls.push_back("finalize"); }
    void Click(Integer X, Integer Y, Integer AButton) override
    {
        Calls.push_back("click " + std::to_string(X) + "," + std::to_string(Y) + "," +
                        std::to_string(AButton));
    }
    void Draw(HDC, const float* AData) override
    {
        // Throws before the log entry and only for a frame whose first value is negative, so the
        // same fake can fail on one frame and draw the next.
        if (ThrowOn == "draw" && AData[0] < 0) throw Exception(u"no frame");
        Calls.push_back("draw " + std::to_string(AData[0]));
    }
    void Resize(Integer AWidth, Integer AHeight) override
    {
        Calls.push_back("resize " + std::to_string(AWidth) + "x" + std::to_string(AHeight));
    }
    void Reset() override {}
    // Logs the second value, while Draw logs the first.
    void Process(const float* AData) override { Calls.push_back("data " + std::to_string(AData[1])); }

    std::vector<std::string> Calls;
    // Names the method that is to throw, init or draw. While it is unset, nothing throws.
    std::string ThrowOn;

private:
    UnicodeString FName;
    bool FInitializes;
};

struct TServiceLog
{
    Integer Changes = 0;
    // Only the number of entries is compared; the pointers are not followed after the event.
    std::vector<TOVIXEmbeddedVisualization*> Removing;
    void Changed(TObject*) { ++Changes; }
    void Removed(TOVIXEmbeddedVisualization* A) { Removing.push_back(A); }
};

class Visualizations : public TTestCoreFolder
{
protected:
    void SetUp() override
    {
        TTestCoreFolder::SetUp();
        Service = TOVIXServiceVisual::Create();
        Service->OnChanged = TNotifyEvent(&Log, &TServiceLog::Changed);
        Service->OnEmbeddedRemoving = TOVIXEmbeddedVisualizationEvent(&Log, &TServiceLog::Removed);
    }
    void TearDown() override
    {
        delete Service;
        TTestCoreFolder::TearDown();
    }
    // Registers a fake and returns a counted reference, so the test can still read its Calls. The
    // class has two interface bases, and the cast picks the embedded one as the extension's
    // identity; unregistering has to pass the same one.
    TInterfacePtr<TFakeVisualization> Add(const char16_t* AName)
    {
        TInterfacePtr<TFakeVisualization> V(TFakeVisualization::Create(AName));
        EXPECT_EQ(
            TOVIXCore::GetInstance()->RegisterExtension(
                IOVIXServiceVisualizations::IID, static_cast<IOVIXExtensionEmbeddedVisualization*>(V.get())),
            S_OK);
        return V;
    }

    TOVIXServiceVisual* Service = nullptr;
    TServiceLog Log;
};

} // namespace

TEST_F(Visualizations, EmbeddedOnesAreListedByNameAndCycledWithANonePlace)
{
    // Registered as b, A, c so that the sorted list differs from the order of arrival. Each
    // registration raises one change.
    const auto B = Add(u"b");
    const auto A = Add(u"A");
    const auto C = Add(u"c");
    EXPECT_EQ(Log.Changes, 3);
    ASSERT_EQ(Service->Count(), 3);
    EXPECT_EQ(Service->Items(0)->GetName(), u"A");
    EXPECT_EQ(Service->Items(1)->GetName(), u"b");
    EXPECT_EQ(Service->Items(2)->GetName(), u"c");
    // The lookup ignores case but needs the whole name: B finds b, while bb finds nothing.
    EXPECT_EQ(Service->FindByName(u"B"), Service->Items(1));
    EXPECT_EQ(Service->FindByName(u"bb"), nullptr);
    TOVIXEmbeddedVisualization* First = Service->Items(0);
    TOVIXEmbeddedVisualization* Third = Service->Items(2);
    // Null is a place in the cycle, between the last entry and the first. Forward, null leads to A
    // and c leads to null; backward, null leads to c and A leads to null.
    EXPECT_EQ(Service->GetNext(nullptr, true), First);
    EXPECT_EQ(Service->GetNext(Third, true), nullptr);
    EXPECT_EQ(Service->GetNext(nullptr, false), Third);
    EXPECT_EQ(Service->GetNext(First, false), nullptr);
    EXPECT_EQ(Service->GetNext(First, true), Service->Items(1));

    // Unregistering raises one removal event and one change, which takes the count from 3 to 4.
    ASSERT_EQ(TOVIXCore::GetInstance()->UnregisterExtension(
                  static_cast<IOVIXExtensionEmbeddedVisualization*>(B.get())),
              S_OK);
    EXPECT_EQ(Service->Count(), 2);
    ASSERT_EQ(Log.Removing.size(), 1u);
    EXPECT_EQ(Log.Changes, 4);
}

TEST_F(Visualizations, CustomOnesGetTheDataLastFirst)
{
    const auto One = Add(u"one");
    const auto Two = Add(u"two");
    // Only the second value is set, the one that Process logs; std::to_string prints six decimals,
    // hence 0.500000. Each fake must get the frame exactly once.
    std::vector<float> Data(1794, 0.f);
    Data[1] = 0.5f;
    Service->NotifyCustom(Data.data());
    EXPECT_EQ(One->Calls, std::vector<std::string>{"data 0.500000"});
    EXPECT_EQ(Two->Calls, std::vector<std::string>{"data 0.500000"});
    TInterfacePtr<TFakeVisualization> Nameless(TFakeVisualization::Create(u""));
    // GetName fails for this fake, and the wrapper answers with Noname instead.
    TOVIXEmbeddedVisualization Wrapper(Nameless.get());
    EXPECT_EQ(Wrapper.GetName(), u"Noname");
}

TEST_F(Visualizations, TheWrapperStartsResizesAndStopsWithTheArea)
{
    TInterfacePtr<TFakeVisualization> V(TFakeVisualization::Create(u"v"));
    TOVIXEmbeddedVisualization W(V.get());
    // One value is enough, because the fake's Draw reads only the first.
    const float Data[1] = {0.25f};
    W.Draw(nullptr, Data);
    W.Click(0.5f, 0.5f, TMouseButton::mbLeft);
    TSize Size;
    EXPECT_FALSE(W.GetMaxDisplaySize(Size));
    EXPECT_TRUE(V->Calls.empty()) << "nothing before it started";
    // The first area leads to Initialize alone, without a Resize. Repeating the same size leads to
    // no call.
    W.Resize(400, 300);
    W.Resize(400, 300);
    // Clicks come in as fractions of the area and go out as pixels: 0.5 of 400x300 is 200,150,
    // while 0.25 and 0.1 give 100,30. Left goes out as 0 and middle as 1; the right button is not
    // passed on.
    W.Click(0.5f, 0.5f, TMouseButton::mbLeft);
    W.Click(0.25f, 0.1f, TMouseButton::mbMiddle);
    W.Click(0.5f, 0.5f, TMouseButton::mbRight);
    W.Draw(nullptr, Data);
    EXPECT_TRUE(W.GetMaxDisplaySize(Size));
    EXPECT_EQ(Size, (TSize{800, 600}));
    W.Resize(500, 300);
    // One empty side is enough to finalize. The second call finds the wrapper already stopped, so
    // Finalize is not repeated.
    W.Resize(0, 100);
    W.Resize(0, 100);
    EXPECT_EQ(V->Calls, (std::vector<std::string>{"init 400x300", "click 200,150,0", "click 100,30,1",
                                                  "draw 0.250000", "resize 500x300", "finalize"}));
    EXPECT_EQ(W.State(), TOVIXEmbeddedVisualization::vsIdle);
}

TEST_F(Visualizations, AVisualizationThatFailedToStartIsAskedNothing)
{
    TInterfacePtr<TFakeVisualization> V(TFakeVisualization::Create(u"v", false));
    TOVIXEmbeddedVisualization W(V.get());
    W.Resize(400, 300);
    EXPECT_EQ(W.State(), TOVIXEmbeddedVisualization::vsFailed);
    // A failed start is remembered, so another non-empty size does not cause a new attempt.
    W.Resize(640, 480);
    W.Click(0.5f, 0.5f, TMouseButton::mbLeft);
    const float Data[1] = {0.f};
    W.Draw(nullptr, Data);
    // The empty area clears the failure and returns the wrapper to idle, from where the next area
    // may start it anew.
    W.Resize(0, 0);
    EXPECT_EQ(V->Calls, std::vector<std::string>{"init 400x300"}) << "no finalize for a failed start";
    EXPECT_EQ(W.State(), TOVIXEmbeddedVisualization::vsIdle);
    W.Resize(640, 480);
    EXPECT_EQ(V->Calls.back(), "init 640x480") << "asked again after it was finalized";
}

TEST_F(Visualizations, WhatAVisualizationRaisesGoesToThePluginSlotAndCostsOnlyThatCall)
{
    struct TSlot
    {
        std::vector<UnicodeString> Infos;
        // Reads the context while the exception is being handled and keeps its Info, which tells
        // the call that raised.
        void Handle(const Exception&) { Infos.push_back(TOVIXCore::PluginExceptionContext().Info); }
    } Slot;
    // The handler is set by a static call and points into the local Slot, so it has to be cleared
    // before Slot goes out of scope. The checks in between are EXPECTs, which do not leave the
    // test early.
    TOVIXCore::SetPluginExceptionHandler(TOVIXPluginExceptionHandler(&Slot, &TSlot::Handle));
    TInterfacePtr<TFakeVisualization> Failing(TFakeVisualization::Create(u"f"));
    Failing->ThrowOn = "init";
    TOVIXEmbeddedVisualization FailedStart(Failing.get());
    // An exception from Initialize does not reach the caller and counts as a failed start, just
    // like E_FAIL.
    FailedStart.Resize(100, 100);
    EXPECT_EQ(FailedStart.State(), TOVIXEmbeddedVisualization::vsFailed);

    TInterfacePtr<TFakeVisualization> V(TFakeVisualization::Create(u"v"));
    V->ThrowOn = "draw";
    TOVIXEmbeddedVisualization W(V.get());
    W.Resize(400, 300);
    const float Bad[1] = {-1.f};
    const float Good[1] = {0.5f};
    // The frame that throws leaves the wrapper running, and the exception is reported once.
    W.Draw(nullptr, Bad);
    W.Draw(nullptr, Good);
    EXPECT_EQ(V->Calls, (std::vector<std::string>{"init 400x300", "draw 0.500000"}))
        << "the next frame is drawn";
    EXPECT_EQ(Slot.Infos, (std::vector<UnicodeString>{u"Visualization Initialize", u"Visualization Draw"}));
    TOVIXCore::SetPluginExceptionHandler({});
}

TEST_F(Visualizations, ClicksOutsideTheAreaAreClampedToIt)
{
    TInterfacePtr<TFakeVisualization> V(TFakeVisualization::Create(u"v"));
    TOVIXEmbeddedVisualization W(V.get());
    W.Resize(400, 300);
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // 1.5 of 400 would be 600 and becomes 400, -0.2 becomes 0, and 7 of 300 becomes 300, so the
    // far edge itself is a valid result. NaN becomes 0.
    const std::vector<std::pair<std::pair<float, float>, std::string>> Cases{
        {{1.5f, -0.2f}, "click 400,0,0"}, {{NaN, 0.5f}, "click 0,150,0"}, {{-3.f, 7.f}, "click 0,300,0"}};
    for (const auto& [Point, Expected] : Cases) {
        W.Click(Point.first, Point.second, TMouseButton::mbLeft);
        EXPECT_EQ(V->Calls.back(), Expected);
    }
}

TEST_F(Visualizations, ANameOfTheBoundsLengthOrMoreIsNoname)
{
    // A name of 255 characters is kept; from 256 on it is replaced as a whole rather than cut.
    for (const auto& [Length, Expected] :
         std::vector<std::pair<size_t, bool>>{{255, true}, {256, false}, {4000, false}}) {
        TInterfacePtr<TFakeVisualization> V(TFakeVisualization::Create(UnicodeString(Length, u'x')));
        TOVIXEmbeddedVisualization W(V.get());
        EXPECT_EQ(W.GetName(), Expected ? UnicodeString(Length, u'x') : UnicodeString(u"Noname")) << Length;
    }
}
