/*
 * Drives the visual provider through its public calls, core messages and simulated input, then
 * checks what comes out at the fakes, in pixels and in window state. Pattern visualizations are
 * registered with the core, displays are bound as clients, and a host object supplies the peaks. A
 * frame starts either by a direct call to Frame or by letting time pass in Wait; it pulls data
 * from the host, updates the levels and informs the displays. The visualization paints into one
 * shared buffer, during the frame or when a display asks for it. The fixture owns the set-up and
 * tear-down order, and each test reads the counters and logs the fakes keep.
 */
#include "VOZ.Providers.Visual.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.Strings.h"

#include "ZOL.Timers.h"
#include "ZOL.UI.Menus.h"

#include "VOZ.Manager.h"
#include "VOZProviderTestSupport.h"

#include "Graphics.Brushes.h"
#include "Graphics.Drawing.h"
#include "Graphics.Objects.h"
#include "TestWindows.h"
#include "UI.Application.h"
#include "UI.Menus.h"
#include "UI.Screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// An embedded visualization that paints a test pattern: four quadrants, red, green, blue and white.
class TPatternVisualization final : public TImplements<TInterfacedObject, IOVIXExtensionEmbeddedVisualization>
{
    RTL_CLASS_INLINE(TPatternVisualization, TInterfacedObject)
public:
    // The default maximum of zero by zero sets no limit: the provider then sizes its buffer by the
    // displays alone.
    TPatternVisualization(UnicodeString AName, Integer AFlags = 0, TSize AMax = {})
        : Name(std::move(AName)), Flags(AFlags), Max(AMax)
    {}

    Integer GetFlags() override { return Flags; }
    HRESULT GetMaxDisplaySize(Integer* AWidth, Integer* AHeight) override
    {
        *AWidth = Max.cx;
        *AHeight = Max.cy;
        return S_OK;
    }
    // Detach gives up the local reference without releasing it, so the caller receives the string
    // together with the duty to release it.
    HRESULT GetName(IOVIXString** AName) override
    {
        *AName = CreateOVIXString(Name).Detach();
        return S_OK;
    }
    HRESULT Initialize(Integer AWidth, Integer AHeight) override
    {
        Width = AWidth;
        Height = AHeight;
        return S_OK;
    }
    // Zeroing the size marks the visualization as not initialized; a draw after this would fill
    // four empty rectangles.
    void Finalize() override { Width = Height = 0; }
    void Click(Integer X, Integer Y, Integer AButton) override { Clicks.push_back({X, Y + AButton * 0}); }
    // The throw comes before the counter is raised, so Draws counts only the draws that got past
    // it. Tests rely on this to tell a failed draw from a completed one.
    void Draw(HDC ADC, const float* AData) override
    {
        if (Throws) throw Exception(u"broken");
        ++Draws;
        // A COLORREF holds blue in the high byte and red in the low one, so 0x0000FF is red and
        // 0xFF0000 is blue.
        const COLORREF Colors[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
        for (Integer Q = 0; Q < 4; ++Q) {
            // Q % 2 is the column and Q / 2 the row. At 200 by 100, Q = 1 gives left 100, top 0,
            // right 200, bottom 50. Multiplying before halving lets neighbours share an edge at
            // odd sizes too: a width of 75 splits into 0 to 37 and 37 to 75.
            const RECT R{(Q % 2) * Width / 2, (Q / 2) * Height / 2, (Q % 2 + 1) * Width / 2,
                         (Q / 2 + 1) * Height / 2};
            const HBRUSH Brush = CreateSolidBrush(Colors[Q]);
            FillRect(ADC, &R, Brush);
            DeleteObject(Brush);
        }
        LastPeak = AData[0];
    }
    void Resize(Integer AWidth, Integer AHeight) override
    {
        Width = AWidth;
        Height = AHeight;
    }

    UnicodeString Name;
    Integer Flags;
    TSize Max;
    Integer Width = 0;
    Integer Height = 0;
    Integer Draws = 0;
    float LastPeak = 0;
    bool Throws = false;
    std::vector<TPoint> Clicks;
};

// A bound display of a fixed size.
class TDisplay final : public TImplements<TInterfacedObject, IVOZBindingClient, IVOZBindingClientVisual,
                                          IVOZBindingClientDisplay>
{
    RTL_CLASS_INLINE(TDisplay, TInterfacedObject)
public:
    TDisplay(TSize ASize, Integer AFlags = 0) : Size(ASize), Flags(AFlags) {}
    // Every notification is appended, repeats included, so a test can compare order and number as
    // well as names. Clear the list first to look at a single frame.
    void ProviderChanged(TObject*, const UnicodeString& APin) override { Pins.push_back(APin); }
    [[nodiscard]] Integer GetRequiredData() override { return Flags; }
    void FrameReady(const TOVIXVisualData& AFrame) override
    {
        ++Frames;
        LastPeak = AFrame.Peaks[1];
    }
    // Reports whatever Size holds at the moment. A test may change Size after binding, but must
    // then call BoundsChanged for the provider to ask again.
    [[nodiscard]] TSize GetDisplaySize() override { return Size; }

    TSize Size;
    Integer Flags;
    Integer Frames = 0;
    float LastPeak = 0;
    std::vector<UnicodeString> Pins;
};

// Notes the core messages the provider sends and answers nothing.
class TMessageLog final : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS_INLINE(TMessageLog, TInterfacedObject)
public:
    // The parameter is read as an Integer only after both the message and the property have
    // matched, since other messages may carry something else there. Full screen is logged as -1
    // for on and 0 for off.
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT&) override
    {
        if (AMessage == OVIXE_VISUALIZATION_CHANGED) ++Switches;
        if (AMessage == OVIXE_PROPERTY_CHANGED && AParam1 == OVIXP_VISUALIZATION_FULL_SCREEN)
            FullScreen.push_back(*static_cast<Integer*>(AParam2));
        if (AMessage == OVIXM_VISUALIZATION_NEXT) ++NextCommands;
    }
    Integer Switches = 0;
    Integer NextCommands = 0;
    std::vector<Integer> FullScreen;
};

// Packs the pixel as alpha, red, green, blue from the high byte down, so opaque red is 0xFFFF0000.
// Red and blue sit the other way round than in the COLORREF values the pattern is painted with.
uint32_t Bits(const TZOLPixel32& APixel)
{
    return uint32_t(APixel.A) << 24 | uint32_t(APixel.R) << 16 | uint32_t(APixel.G) << 8 | APixel.B;
}

struct THost
{
    float Peaks[2] = {0, 0};
    Integer Calls = 0;
    // Starts at -1 so that a host that was never asked differs from one asked with no flags.
    Integer LastFlags = -1;
    void GetData(TObject*, TOVIXVisualData& AData, Integer AFlags)
    {
        ++Calls;
        LastFlags = AFlags;
        AData.Peaks[0] = Peaks[0];
        AData.Peaks[1] = Peaks[1];
    }
};

// The provider on a two-monitor null backend, its frame timer on the virtual clock.
class VisualProvider : public TWindowTest
{
protected:
    // The base fixture goes first because it prepares the Null backend used on the next line, and
    // the monitors are in place before the provider exists.
    void SetUp() override
    {
        TWindowTest::SetUp();
        // The first monitor's second rectangle is 40 pixels shorter than its bounds. A full-screen
        // window sized by the wrong one of the two would be 1040 high instead of 1080 and fail its
        // test.
        Null->SetMonitors({{Bounds(0, 0, 1920, 1080), Bounds(0, 0, 1920, 1040), true, 96},
                           {Bounds(1920, 0, 1280, 1024), Bounds(1920, 0, 1280, 1024), false, 96}});
        Provider = TVOZProviderVisual::Create(nullptr);
        // Hooked after the provider, so it sees the commands before the provider answers them.
        Log = TInterfacePtr<TMessageLog>(TMessageLog::Create());
        ASSERT_EQ(TOVIXCore::GetInstance()->Dispatcher()->Hook(Log.get()), S_OK);
        Provider->FrameTimer()->SetHighResolution(false);
        // Host is a member of the fixture, so it is still there when TearDown deletes the provider
        // that calls it.
        Provider->OnGetData = TVOZProviderVisualGetDataEvent(&Host, &THost::GetData);
    }
    // The visualizations are unregistered while the provider still lives, so it sees them go as in
    // normal use. The loop leaves the vector alone; whatever Remove has already taken out is not
    // unregistered a second time. Pending messages are handled before the application object is
    // deleted.
    void TearDown() override
    {
        for (const auto& V : Visualizations)
            (void)TOVIXCore::GetInstance()->UnregisterExtension(
                static_cast<IOVIXExtensionEmbeddedVisualization*>(V.get()));
        delete Provider;
        (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(Log.get());
        PumpMessages();
        delete Application();
        // The popup menus made the skin engine.
        VOZManagerFree();
        TWindowTest::TearDown();
    }
    // Uses EXPECT and not ASSERT because a fatal assertion can only return from a void function.
    // The fixture keeps a reference in Visualizations, so the returned plain pointer stays usable
    // until Remove is called for it.
    TPatternVisualization* Add(const char16_t* AName, Integer AFlags = 0, TSize AMax = {})
    {
        TInterfacePtr<TPatternVisualization> V(TPatternVisualization::Create(AName, AFlags, AMax));
        EXPECT_EQ(
            TOVIXCore::GetInstance()->RegisterExtension(
                IOVIXServiceVisualizations::IID, static_cast<IOVIXExtensionEmbeddedVisualization*>(V.get())),
            S_OK);
        Visualizations.push_back(V);
        return V.get();
    }
    // Drops the fixture's reference as well, so the pointer passed in must not be used afterwards.
    // Later entries move down one place: after removing index 0, the former index 1 is found at 0.
    void Remove(TPatternVisualization* AVisualization)
    {
        ASSERT_EQ(TOVIXCore::GetInstance()->UnregisterExtension(
                      static_cast<IOVIXExtensionEmbeddedVisualization*>(AVisualization)),
                  S_OK);
        std::erase_if(Visualizations, [&](const auto& V) { return V.get() == AVisualization; });
    }
    // Displays keeps the clients in the order they were bound and holds them until the fixture
    // itself is destroyed, which is after TearDown has deleted the provider. Tests may therefore
    // leave them registered.
    TDisplay* Bind(TSize ASize, Integer AFlags = 0)
    {
        TInterfacePtr<TDisplay> D(TDisplay::Create(ASize, AFlags));
        Provider->RegisterClient(D.get());
        Displays.push_back(D);
        return D.get();
    }
    // Indexes the service's own list. Visualizations is in order of registration instead, so the
    // same index need not mean the same item in both.
    [[nodiscard]] TOVIXEmbeddedVisualization* Item(Integer AIndex) const
    {
        return Provider->Service()->Items(AIndex);
    }
    [[nodiscard]] UnicodeString ActiveName() const { return Provider->GetText(); }

    THost Host;
    TInterfacePtr<TMessageLog> Log;
    TVOZProviderVisual* Provider = nullptr;
    std::vector<TInterfacePtr<TPatternVisualization>> Visualizations;
    std::vector<TInterfacePtr<TDisplay>> Displays;
};

} // namespace

// Peaks are scaled by 100 and clamped: 31.0 would be 3100 and is held at 3000, -0.2 becomes 0, and
// 0.125 gives 12.5, which must not round up to 13. A NaN has to end as 0, since converting it to
// an integer directly is undefined.
TEST_F(VisualProvider, LevelsArePeaksInHundredthsWithinZeroTo3000)
{
    const struct
    {
        float Peak;
        Word Level;
    } Cases[] = {
        {0.5f, 50}, {31.0f, 3000}, {-0.2f, 0}, {0.125f, 12}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    TDisplay* Display = Bind({10, 10});
    for (const auto& C : Cases) {
        Host.Peaks[0] = C.Peak;
        Host.Peaks[1] = 0.07f;
        // Cleared in each round so the comparison below sees one frame. The right peak is the same
        // in all rounds and LevelR is still expected each time: the pins are announced per frame,
        // not per changed value.
        Display->Pins.clear();
        Provider->Frame();
        EXPECT_EQ(Provider->Levels(0), C.Level) << C.Peak;
        EXPECT_EQ(Provider->Levels(1), 7);
        EXPECT_EQ(Display->Pins, (std::vector<UnicodeString>{u"LevelL", u"LevelR"}));
    }
    TInterfacePtr<IVOZBindingServiceDataInteger> Left;
    // The pin is announced as LevelL and asked for in lower case, so the lookup has to ignore
    // case.
    ASSERT_TRUE(
        Provider->QueryService(u"levell", IVOZBindingServiceDataInteger::IID, Left.ReleaseAndGetAddressOf()));
    Host.Peaks[0] = 0.5f;
    Provider->Frame();
    EXPECT_EQ(Left->GetValue(), 50);
    // Five frames in the loop and one after it.
    EXPECT_EQ(Display->Frames, 6);
    EXPECT_FLOAT_EQ(Display->LastPeak, 0.07f);
}

TEST_F(VisualProvider, FramesRunEvery33MsOnlyWhileSomethingIsBound)
{
    EXPECT_FALSE(Provider->FrameTimer()->Enabled());
    // Long enough for six periods of 33 ms, so a timer running without clients would show up as
    // calls to the host.
    Wait(200);
    EXPECT_EQ(Host.Calls, 0);
    TDisplay* Display = Bind({10, 10}, OVIXVisualDataLogarithmicSpectrum);
    EXPECT_TRUE(Provider->FrameTimer()->Enabled());
    // Each step lets one period pass, so three steps must give exactly three calls.
    for (Integer I = 0; I < 3; ++I)
        Wait(33);
    EXPECT_EQ(Host.Calls, 3);
    EXPECT_EQ(Host.LastFlags, OVIXVisualDataLogarithmicSpectrum);
    // This was the only client, and its leaving has to stop the timer again.
    Provider->UnregisterClient(Display);
    EXPECT_FALSE(Provider->FrameTimer()->Enabled());
}

// The flags of all clients and of the active visualization are combined with a bitwise or, so the
// host is asked once for everything that somebody needs.
TEST_F(VisualProvider, DataFlagsJoinTheVisualizationAndTheClients)
{
    Bind({10, 10}, OVIXVisualDataWaveform);
    Bind({10, 10}, OVIXVisualDataLogarithmicSpectrum);
    EXPECT_EQ(Provider->DataFlags(), OVIXVisualDataWaveform | OVIXVisualDataLogarithmicSpectrum);
    Add(u"Per frame", OVIXVisualDrawPerFrame);
    Provider->SetActiveVisualization(Item(0));
    EXPECT_EQ(Provider->DataFlags(),
              OVIXVisualDataWaveform | OVIXVisualDataLogarithmicSpectrum | OVIXVisualDrawPerFrame);
}

TEST_F(VisualProvider, TheBufferFitsTheLargestDisplayWithinTheVisualizationsMaximum)
{
    Bind({200, 100});
    Bind({150, 300});
    // Width and height are maximized separately: 200 comes from the first display and 300 from the
    // second, so the buffer matches neither of them.
    EXPECT_EQ(Provider->BufferSize(), TSize(200, 300));
    // A maximum shrinks the buffer in proportion. For 100 by 100 the tighter ratio is 100 / 300,
    // so the width becomes 200 / 3, rounded to 67, and the height 100. A larger maximum does not
    // enlarge the buffer, and a zero or negative side, even just one, switches the limit off.
    const struct
    {
        TSize Max;
        TSize Buffer;
    } Cases[] = {
        {{100, 100}, {67, 100}}, {{400, 400}, {200, 300}}, {{0, 100}, {200, 300}}, {{-5, -5}, {200, 300}}};
    for (const auto& C : Cases) {
        // Added and removed in each round, so Item(0) is the one under test every time. V is read
        // before Remove, which may free it.
        TPatternVisualization* V = Add(u"V", 0, C.Max);
        Provider->SetActiveVisualization(Item(0));
        EXPECT_EQ(Provider->BufferSize(), C.Buffer) << C.Max.cx;
        EXPECT_EQ(TSize(V->Width, V->Height), C.Buffer) << "the visualization is told its size";
        Remove(V);
        EXPECT_EQ(Provider->ActiveVisualization(), nullptr);
    }
    // The same size keeps the buffer; a new one replaces it.
    TRect DrawRect;
    // No visualization is active after the loop, yet a buffer of the full display size is still
    // handed out.
    TVOZVisualBuffer* First = Provider->GetBuffer({0, 0, 200, 300}, DrawRect);
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->Size(), TSize(200, 300));
    Provider->BoundsChanged();
    EXPECT_EQ(Provider->GetBuffer({0, 0, 200, 300}, DrawRect), First);
    // The new size counts only from BoundsChanged on. The buffer then becomes 200 by 400, the
    // width still coming from the first display.
    Displays[1]->Size = {150, 400};
    Provider->BoundsChanged();
    TVOZVisualBuffer* Second = Provider->GetBuffer({0, 0, 100, 100}, DrawRect);
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(Second->Size(), TSize(200, 400));
    // To fill 100 by 100 from 200 by 400 the larger ratio wins, 100 / 200, giving 100 by 200. The
    // 100 surplus rows are split evenly, so the rectangle runs from -50 to 150.
    EXPECT_EQ(DrawRect, TRect(0, -50, 100, 150)) << "filled into the target, centred";
}

TEST_F(VisualProvider, TheVisualizationDrawsOncePerFrameOnDemandOrByTheTimer)
{
    // Covers both ways of drawing. Without the per-frame flag a frame only marks the picture as
    // outdated, and the first GetBuffer after it draws; with the flag Frame draws by itself and
    // GetBuffer adds nothing.
    Bind({40, 20});
    TPatternVisualization* OnDemand = Add(u"A");
    TPatternVisualization* PerFrame = Add(u"B", OVIXVisualDrawPerFrame);
    TRect DrawRect;

    Provider->SetActiveVisualization(Item(0));
    Provider->Frame();
    EXPECT_EQ(OnDemand->Draws, 0) << "nothing is drawn before a display asks";
    (void)Provider->GetBuffer({0, 0, 40, 20}, DrawRect);
    (void)Provider->GetBuffer({0, 0, 40, 20}, DrawRect);
    EXPECT_EQ(OnDemand->Draws, 1);
    Provider->Frame();
    (void)Provider->GetBuffer({0, 0, 40, 20}, DrawRect);
    EXPECT_EQ(OnDemand->Draws, 2);

    Provider->SetActiveVisualization(Item(1));
    (void)Provider->GetBuffer({0, 0, 40, 20}, DrawRect); // makes the buffer: draws the frame it has
    // The count is taken after the buffer has been made, because making it draws once already.
    // Only the differences from here on are checked.
    const Integer Before = PerFrame->Draws;
    Provider->Frame();
    EXPECT_EQ(PerFrame->Draws, Before + 1) << "drawn by the frame";
    (void)Provider->GetBuffer({0, 0, 40, 20}, DrawRect);
    EXPECT_EQ(PerFrame->Draws, Before + 1);

    // The exception must stay inside Frame. The level of 30 from the new peak of 0.3 shows that
    // the rest of the frame's work is still done.
    PerFrame->Throws = true;
    Host.Peaks[0] = 0.3f;
    Provider->Frame();
    EXPECT_EQ(PerFrame->Draws, Before + 1) << "a throwing draw skips the frame";
    EXPECT_EQ(Provider->Levels(0), 30);
}

TEST_F(VisualProvider, CommandsCycleThroughTheVisualizationsAndNone)
{
    // Starts as a failure code, so a provider that does not answer leaves it visibly unchanged.
    HRESULT Result = E_NOTIMPL;
    EXPECT_EQ(SendCoreMessage(OVIXM_COMMAND_AVAILABLE, 12, nullptr), S_OK);
    EXPECT_EQ(SendCoreMessage(OVIXM_COMMAND_AVAILABLE, OVIXM_VISUALIZATION_STOP, nullptr), S_OK);
    // Sent to the provider directly and not through the dispatcher, so no other hook can answer in
    // its place.
    Provider->CoreMessage(OVIXM_COMMAND_AVAILABLE, 14, nullptr, Result);
    EXPECT_EQ(Result, E_NOTIMPL);

    EXPECT_EQ(SendCoreMessage(OVIXM_VISUALIZATION_NEXT, 0, nullptr), S_OK);
    EXPECT_EQ(ActiveName(), u"") << "nothing to show";
    Add(u"One");
    Add(u"Two");
    Add(u"Three");
    std::vector<UnicodeString> Seen;
    // Three visualizations and the empty choice make a cycle of four, so the fifth step is back at
    // the first name.
    for (Integer I = 0; I < 5; ++I) {
        (void)SendCoreMessage(OVIXM_VISUALIZATION_NEXT, 0, nullptr);
        Seen.push_back(ActiveName());
    }
    EXPECT_EQ(Seen, (std::vector<UnicodeString>{u"One", u"Three", u"Two", u"", u"One"})) << "sorted by name";
    (void)SendCoreMessage(OVIXM_VISUALIZATION_PREVIOUS, 0, nullptr);
    EXPECT_EQ(ActiveName(), u"");
    (void)SendCoreMessage(OVIXM_VISUALIZATION_PREVIOUS, 0, nullptr);
    EXPECT_EQ(ActiveName(), u"Two");
    // Five steps forward and two back. The first command, sent while nothing was registered,
    // changed nothing and is not counted.
    EXPECT_EQ(Log->Switches, 7);

    // Stop remembers, start brings it back; a name that is gone falls back to the first.
    (void)SendCoreMessage(OVIXM_VISUALIZATION_STOP, 0, nullptr);
    EXPECT_EQ(ActiveName(), u"");
    (void)SendCoreMessage(OVIXM_VISUALIZATION_START, 0, nullptr);
    EXPECT_EQ(ActiveName(), u"Two");
    (void)SendCoreMessage(OVIXM_VISUALIZATION_STOP, 0, nullptr);
    // Index 1 is "Two", the second one registered, although it comes last by name. It is the name
    // that stop has just remembered.
    Remove(Visualizations[1].get());
    (void)SendCoreMessage(OVIXM_VISUALIZATION_START, 0, nullptr);
    EXPECT_EQ(ActiveName(), u"One");
}

TEST_F(VisualProvider, RemovingTheActiveOneMovesOnAndTheLastEndsFullScreen)
{
    Bind({100, 50});
    Add(u"A");
    Add(u"B");
    Provider->SetActiveVisualization(Item(0));
    Remove(Visualizations[0].get());
    EXPECT_EQ(ActiveName(), u"B");
    Provider->SetFullScreen(true);
    ASSERT_TRUE(Provider->IsFullScreen());
    // The earlier removal moved B to index 0. With it the last visualization goes, and full screen
    // has to end without being told to.
    Remove(Visualizations[0].get());
    EXPECT_EQ(Provider->ActiveVisualization(), nullptr);
    EXPECT_FALSE(Provider->IsFullScreen());
    // One switch on and one off: moving from A to B earlier sent no full-screen notice.
    EXPECT_EQ(Log->FullScreen, (std::vector<Integer>{-1, 0}));
}

TEST_F(VisualProvider, FullScreenWithoutVisualizationsAsksForTheNextAndStaysOff)
{
    TPinLog* Pins = TPinLog::Create();
    Provider->RegisterClient(Pins);
    TInterfacePtr<IVOZBindingServiceAction> Action;
    TInterfacePtr<IVOZBindingServiceDataBoolean> State;
    // One pin name leads to two services, an action that requests the switch and a boolean that
    // reports the state.
    ASSERT_TRUE(Provider->QueryService(u"FullScreen", IVOZBindingServiceAction::IID,
                                       Action.ReleaseAndGetAddressOf()));
    ASSERT_TRUE(Provider->QueryService(u"FullScreen", IVOZBindingServiceDataBoolean::IID,
                                       State.ReleaseAndGetAddressOf()));
    // The action reports success although full screen stays off. It sends the command for the next
    // visualization once, and with none registered there is nothing to show. As the state never
    // changes, neither the pin nor the core property is announced.
    EXPECT_TRUE(Action->Execute());
    EXPECT_EQ(Log->NextCommands, 1);
    EXPECT_FALSE(State->GetValue());
    EXPECT_EQ(Pins->Count(u"FullScreen"), 0u);
    EXPECT_TRUE(Log->FullScreen.empty());
    // The core property answers off and switching it on does the same.
    EXPECT_EQ(CorePropertyGetInt(OVIXP_VISUALIZATION_FULL_SCREEN, 7), 0);
    EXPECT_TRUE(CorePropertySetInt(OVIXP_VISUALIZATION_FULL_SCREEN, -1));
    EXPECT_FALSE(Provider->IsFullScreen());
    Provider->UnregisterClient(Pins);
}

TEST_F(VisualProvider, TheMenuListsNoneAndEveryVisualizationWithTheActiveChecked)
{
    // The language strings are shared beyond this test, which is why they are cleared at its end.
    LangFile()->WriteString(u"MSG", u"5", u"No visualization");
    Add(u"Bars");
    Add(u"Scope");
    Provider->SetActiveVisualization(Item(1));
    TMenuItem* Root = TMenuItem::Create(nullptr);
    Provider->BuildMenu(Root);
    ASSERT_EQ(Root->Count(), 3);
    EXPECT_EQ(Root->Items(0)->Caption(), u"No visualization");
    EXPECT_EQ(Root->Items(2)->Caption(), u"Scope");
    EXPECT_TRUE(Root->Items(2)->Checked());
    EXPECT_TRUE(Root->Items(2)->Default());
    EXPECT_FALSE(Root->Items(0)->Checked());
    Root->Items(1)->Click();
    EXPECT_EQ(ActiveName(), u"Bars");
    Root->Items(0)->Click();
    EXPECT_EQ(ActiveName(), u"");
    // Building into the same root again has to bring the marks up to date: item 0 was unchecked in
    // the first build and is the active choice now.
    Provider->BuildMenu(Root);
    EXPECT_TRUE(Root->Items(0)->Checked() && Root->Items(0)->Default());
    // Created without an owner, so the test has to delete it.
    delete Root;
    LangFile()->Clear();
}

TEST_F(VisualProvider, AutoSwitchPicksARandomOneEveryIntervalWhileOneIsActive)
{
    // The interval is in minutes and is held between 1 and 60: 90 becomes 60, while 0 and -3
    // become 1.
    const struct
    {
        Integer Set, Get;
    } Intervals[] = {{0, 1}, {90, 60}, {-3, 1}, {7, 7}};
    for (const auto& I : Intervals) {
        Provider->SetAutoSwitchInterval(I.Set);
        EXPECT_EQ(Provider->AutoSwitchInterval(), I.Get);
    }
    Add(u"A");
    Add(u"B");
    Add(u"C");
    Provider->SetAutoSwitchInterval(1);
    Provider->SeedAutoSwitch(42);
    Provider->SetAutoSwitch(true);
    // Three whole intervals go by. Auto switch replaces an active visualization but does not start
    // one.
    Wait(60000 * 3);
    EXPECT_EQ(ActiveName(), u"") << "nothing active: nothing switches on";
    Provider->SetActiveVisualization(Item(0));
    std::vector<UnicodeString> Seen;
    for (Integer I = 0; I < 8; ++I) {
        Wait(60000);
        Seen.push_back(ActiveName());
    }
    // Seed and starting item are both reset, since the choices can only repeat from the same
    // state.
    Provider->SeedAutoSwitch(42);
    Provider->SetActiveVisualization(Item(0));
    std::vector<UnicodeString> Again;
    for (Integer I = 0; I < 8; ++I) {
        Wait(60000);
        Again.push_back(ActiveName());
    }
    EXPECT_EQ(Seen, Again) << "the same seed, the same choices";
    // More than one name must turn up; without this check, a timer that never switched would pass
    // the comparison above.
    EXPECT_GT(std::set<UnicodeString>(Seen.begin(), Seen.end()).size(), 1u);
}

TEST_F(VisualProvider, DisplaysDrawTheSharedBufferAndStayBlackInFullScreen)
{
    Bind({200, 100});
    TPatternVisualization* V = Add(u"Pattern");
    Provider->SetActiveVisualization(Item(0));
    Provider->Frame();
    // The target is larger than the display's rectangle by 20 pixels on each side, which leaves a
    // border to check. The rectangle is as large as the buffer, so the pixels arrive unscaled.
    TZOLDib Target(240, 140);
    Provider->Draw(&Target, {20, 20, 220, 120});
    std::vector<uint32_t> Pixels(size_t(Target.ColorCount()));
    std::memcpy(Pixels.data(), Target.Colors(), Pixels.size() * 4);
    WritePng("visual-provider-display", Pixels, 240, 140);
    // Reads the target itself and not the copy made for the picture file, so it also sees the
    // draws that come later in the test.
    const auto At = [&](Integer X, Integer Y) { return Bits(Target.Colors()[Y * 240 + X]); };
    // Zero in the alpha byte too: the pixel was never written. Painted pixels are opaque, even the
    // black ones.
    EXPECT_EQ(At(5, 5), 0u) << "outside the display's rectangle";
    EXPECT_EQ(At(30, 30), 0xFFFF0000u);  // red
    EXPECT_EQ(At(210, 30), 0xFF00FF00u); // green
    EXPECT_EQ(At(30, 110), 0xFF0000FFu); // blue
    EXPECT_EQ(At(210, 110), 0xFFFFFFFFu);
    EXPECT_EQ(V->Draws, 1);

    // Smooth stretching blends the quadrants where they meet; a plain copy keeps the edges hard.
    TZOLDib Small(75, 37);
    // Row 8 of 37 lies in the upper half, where only red and green occur. Any other colour there
    // must come from mixing the two.
    const auto Blended = [&] {
        Integer Count = 0;
        for (Integer X = 0; X < 75; ++X) {
            const uint32_t P = Bits(Small.Colors()[8 * 75 + X]);
            Count += P != 0xFFFF0000u && P != 0xFF00FF00u;
        }
        return Count;
    };
    Provider->Draw(&Small, {0, 0, 75, 37});
    EXPECT_GT(Blended(), 0);
    Provider->SetSmoothStretch(false);
    Provider->Draw(&Small, {0, 0, 75, 37});
    EXPECT_EQ(Blended(), 0);

    // The bound display goes black as soon as the mode is on, with no new frame needed.
    Provider->SetFullScreen(true);
    Provider->Draw(&Target, {20, 20, 220, 120});
    EXPECT_EQ(At(30, 30), 0xFF000000u) << "black while full screen shows it";
}

TEST_F(VisualProvider, TheFullScreenWindowCoversTheChosenMonitor)
{
    Bind({200, 100});
    Add(u"Pattern");
    Provider->SetActiveVisualization(Item(0));
    const struct
    {
        Integer Number;
        TRect Bounds;
    } Cases[] = {{1, Bounds(1920, 0, 1280, 1024)},
                 {0, Bounds(0, 0, 1920, 1080)},
                 {5, Bounds(0, 0, 1920, 1080)},   // out of range: the default monitor
                 {12, Bounds(0, 0, 1920, 1080)},  // not a window: the main window's monitor
                 {-1, Bounds(0, 0, 1920, 1080)}}; // no form holds the display: the main window's
    for (const auto& C : Cases) {
        // Set before the mode is switched on, because the window is placed on its monitor at that
        // point.
        Provider->SetFullScreenMonitorNumber(C.Number);
        Provider->SetFullScreen(true);
        // Fetched anew in each round, since leaving full screen ends the use of the previous
        // window.
        TVOZFullScreenVisualDisplay* Window = Provider->FullScreenDisplay();
        ASSERT_NE(Window, nullptr);
        EXPECT_EQ(Window->BoundsRect(), C.Bounds) << C.Number;
        EXPECT_TRUE(IsWindowVisible(Window->Handle()));
        EXPECT_EQ(GetWindow(Window->Handle(), GW_OWNER), nullptr);
        EXPECT_NE(GetWindowLongPtr(Window->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        // Moves are forced back onto the monitor.
        SetWindowPos(Window->Handle(), nullptr, 10, 10, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(Window->BoundsRect(), C.Bounds);
        // The bound display is only 200 by 100, so both sides of the buffer must come from the
        // window.
        EXPECT_EQ(Provider->BufferSize(), C.Bounds.Size()) << "the window is the largest display";
        Provider->SetFullScreen(false);
        PumpMessages();
    }
}

TEST_F(VisualProvider, TheFullScreenCursorHidesAfterTwoSecondsAndEscapeLeaves)
{
    Bind({200, 100});
    Add(u"Pattern");
    Provider->SetActiveVisualization(Item(0));
    Provider->SetFullScreenMonitorNumber(1);
    Provider->SetFullScreen(true);
    TVOZFullScreenVisualDisplay* Window = Provider->FullScreenDisplay();
    ASSERT_NE(Window, nullptr);
    EXPECT_NE(Screen()->Cursors(-25), nullptr) << "the empty cursor is in its slot";
    Wait(1000);
    EXPECT_EQ(Window->Cursor(), TVOZFullScreenVisualDisplay::crNoCursor) << "no movement yet";
    // The second monitor starts at 1920, so this point lies inside the full-screen window.
    Null->MouseMove({2000, 100});
    PumpMessages();
    EXPECT_EQ(Window->Cursor(), crDefault);
    // The two seconds are checked in halves: after the first the cursor must still be there, after
    // the second it must be gone.
    Wait(1000);
    EXPECT_EQ(Window->Cursor(), crDefault);
    Wait(1000);
    EXPECT_EQ(Window->Cursor(), TVOZFullScreenVisualDisplay::crNoCursor) << "two seconds without movement";

    // A left click reaches the visualization at its relative place.
    Null->Click(TMouseButton::mbLeft, {1920 + 640, 512});
    PumpMessages();
    ASSERT_EQ(Visualizations[0]->Clicks.size(), 1u);
    EXPECT_EQ(Visualizations[0]->Clicks[0].X, Visualizations[0]->Width / 2);

    // Keyboard input goes to the foreground window, so the window is brought there before Escape
    // is pressed.
    SetForegroundWindow(Window->Handle());
    Null->KeyDown(VK_ESCAPE);
    Null->KeyUp(VK_ESCAPE);
    PumpMessages();
    EXPECT_FALSE(Provider->IsFullScreen());
    EXPECT_EQ(Log->FullScreen, (std::vector<Integer>{-1, 0}));
}

TEST_F(VisualProvider, TheFullScreenWindowPaintsTheBuffer)
{
    Bind({64, 32});
    Add(u"Pattern");
    Provider->SetActiveVisualization(Item(0));
    Provider->SetFullScreenMonitorNumber(1);
    Provider->SetFullScreen(true);
    Provider->Frame();
    PumpMessages();
    // Composes a single pixel of the screen and masks out the top byte, leaving only the colour to
    // compare.
    const auto At = [&](Integer X, Integer Y) { return Null->Compose(Bounds(X, Y, 1, 1))[0] & 0xFFFFFF; };
    EXPECT_EQ(At(1920 + 100, 100), 0xFF0000u);
    // 1200 and 1000 are past the middle at 640 and 512, which is the white quadrant; the point
    // before lies in the red one.
    EXPECT_EQ(At(1920 + 1200, 1000), 0xFFFFFFu);
}

TEST_F(VisualProvider, FreeingTheProviderInFullScreenTakesTheWindowWithIt)
{
    Bind({64, 32});
    Add(u"Pattern");
    Provider->SetActiveVisualization(Item(0));
    Provider->SetFullScreen(true);
    // The handle is kept instead of the object, because the object goes with its provider while
    // IsWindow can still be asked about the handle.
    const HWND Window = Provider->FullScreenDisplay()->Handle();
    // Leaves a paint pending on the window, the case that could reach the provider after it is
    // gone.
    InvalidateRect(Window, nullptr, false);
    // The new provider is made and stored before the old one is deleted. Provider is thus valid
    // throughout, and TearDown has one to delete.
    delete std::exchange(Provider, TVOZProviderVisual::Create(nullptr));
    EXPECT_FALSE(IsWindow(Window));
    PumpMessages(); // no paint reaches the freed provider
}

TEST_F(VisualProvider, TheFullScreenWindowFollowsADisplayChangeAndItsMenuLeaves)
{
    LangFile()->WriteString(u"OVIX", u"acVisualExitFromFullScreen", u"Exit full screen");
    Bind({64, 32});
    Add(u"Pattern");
    Provider->SetActiveVisualization(Item(0));
    Provider->SetFullScreenMonitorNumber(1);
    Provider->SetFullScreen(true);
    TVOZFullScreenVisualDisplay* Window = Provider->FullScreenDisplay();
    ASSERT_NE(Window, nullptr);
    // Monitor 1 moves to the left of the first one, with negative coordinates and a smaller size.
    // The window has to follow by number and not by its old position.
    Null->SetMonitors({{Bounds(0, 0, 1920, 1080), Bounds(0, 0, 1920, 1040), true, 96},
                       {Bounds(-1600, 0, 1600, 900), Bounds(-1600, 0, 1600, 900), false, 96}});
    PumpMessages();
    EXPECT_EQ(Window->BoundsRect(), Bounds(-1600, 0, 1600, 900));

    // Before it opens: the exit item with Escape and its image, a separator, then the visualizations.
    TPopupMenu* Menu = Window->PopupMenuOfWindow();
    // Calls the handler directly, which fills the menu without opening it.
    Menu->OnPopup(Menu);
    TMenuItem* Items = Menu->Items();
    // Exit, separator, the entry for none and the one visualization. The last is active and
    // therefore checked.
    ASSERT_EQ(Items->Count(), 4);
    EXPECT_EQ(Items->Items(0)->Caption(), u"Exit full screen");
    EXPECT_EQ(Items->Items(0)->ShortCut(), ShortCut(VK_ESCAPE, {}));
    EXPECT_EQ(Items->Items(0)->ImageIndex(), 24);
    EXPECT_EQ(Items->Items(1)->Caption(), u"-");
    EXPECT_TRUE(Items->Items(3)->Checked());
    Menu->OnPopup(Menu);
    EXPECT_EQ(Items->Count(), 4) << "built afresh each time";
    Items->Items(0)->Click();
    EXPECT_FALSE(Provider->IsFullScreen());

    // A double click leaves too.
    Provider->SetFullScreen(true);
    ASSERT_TRUE(Provider->IsFullScreen());
    // The middle of the moved monitor. No time passes between the two clicks at the same point, so
    // they count as a double click.
    Null->Click(TMouseButton::mbLeft, {-800, 450});
    Null->Click(TMouseButton::mbLeft, {-800, 450});
    PumpMessages();
    EXPECT_FALSE(Provider->IsFullScreen());
    LangFile()->Clear();
}
