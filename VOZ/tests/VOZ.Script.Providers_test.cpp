/*
 * Runs scripts through the event handler, the operator counter and the visualization handler, and
 * compares what the scripts write or change with the expected values. The fixture points the
 * global ScriptDebugMessageProc at a vector, which receives both the scripts' own lines and the
 * errors of failed runs. While that hook is set an error becomes a message and the next run goes
 * ahead; once a test clears it, the same error is raised to the caller. The last test sends the
 * three objects with their sources through a schema and back.
 */
#include "VOZ.Script.Providers.h"

#include "VOZ.Schema.h"
#include "VOZ.Skins.h"

#include "Script.Engine.h"
#include "Script.Errors.h"

#include "OVIX.Visualization.h"

#include "ZOL.FileFormats.XML.h"

#include "UI.WindowBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A frame whose values are their float indexes.
std::unique_ptr<TOVIXVisualData> IndexFrame()
{
    // The layout under test is 2 leading floats, 3 spectrum channels of 256 and 2 waveform
    // channels of 512: 2 + 768 + 1024 = 1794. With each float equal to its index, a value read
    // back tells which offset was used.
    auto Frame = std::make_unique<TOVIXVisualData>();
    auto* Floats = reinterpret_cast<float*>(Frame.get());
    for (Integer I = 0; I < 1794; ++I)
        Floats[I] = float(I);
    return Frame;
}

// Collects what scripts write with OutputDebugString, without the script's name.
class ScriptProviders : public testing::Test
{
protected:
    // The hook captures this, so it may not outlive the fixture; the destructor clears it.
    ScriptProviders()
    {
        ScriptDebugMessageProc = [this](const UnicodeString& AMessage) {
            // Only the first ": " is cut, so a later one in the script's own text stays: "Handler:
            // none: Handler" becomes "none: Handler". A message without the separator is kept
            // whole.
            const size_t Colon = AMessage.find(u": ");
            Output.push_back(Colon == UnicodeString::npos ? AMessage : AMessage.substr(Colon + 2));
        };
    }
    ~ScriptProviders() override { ScriptDebugMessageProc = nullptr; }

    // Messages in the order they came, errors of failed runs included.
    std::vector<UnicodeString> Output;
};

} // namespace

TEST_F(ScriptProviders, TheClassesAreRegisteredWithTheirTemplates)
{
    for (const char16_t* Name : {u"TVOZScriptableEventHandler", u"TVOZScriptableOperatorCounter",
                                 u"TVOZScriptableVisualizationHandler"})
        EXPECT_NE(GetClass(Name), nullptr) << UTF8Encode(Name);
    // Created without an owner, so the unique_ptr is what frees the object.
    std::unique_ptr<TVOZScriptableEventHandler> Handler(TVOZScriptableEventHandler::Create(nullptr));
    EXPECT_EQ(Handler->Script()->GetDefaultSource(),
              u"procedure Execute(Sender, Arguments: TComponent);\r\nbegin\r\n\r\nend;");
    std::unique_ptr<TVOZScriptableOperatorCounter> Counter(TVOZScriptableOperatorCounter::Create(nullptr));
    EXPECT_EQ(Counter->Script()->GetDefaultSource(), u"procedure Execute(var State: Integer);\r\nbegin\r\n\r\nend;");
    std::unique_ptr<TVOZScriptableVisualizationHandler> Visual(TVOZScriptableVisualizationHandler::Create(nullptr));
    const UnicodeString Template = Visual->Script()->GetDefaultSource();
    // rfind with position 0 tries the match at the start only, which makes this a prefix test. The
    // template's long comment is checked by its beginning, one line from its middle and its end.
    EXPECT_EQ(Template.rfind(u"procedure Execute(Data: TVisualizationData);\r\nbegin\r\n\r\n  // Data contains:\r\n", 0), 0u);
    EXPECT_NE(Template.find(u"\r\n  //           255 - 20 KHz\r\n"), UnicodeString::npos);
    // The expected ending is 34 characters long, counting each line break as two.
    EXPECT_EQ(Template.substr(Template.size() - 34), u"  //        index [0..511]\r\n\r\nend;");
    EXPECT_EQ(Visual->GetRequiredData(), 3);
    // The parents form a chain: the handler's script, the scope shared by visualization scripts,
    // the global unit.
    EXPECT_EQ(Visual->Script()->Script()->FParent, TVOZScriptableVisualizationHandlerScript::SharedScope());
    EXPECT_EQ(TVOZScriptableVisualizationHandlerScript::SharedScope()->FParent, fsGlobalUnit());
}

TEST_F(ScriptProviders, AMouseEventReachesTheScript)
{
    std::unique_ptr<TVOZScriptableEventHandler> Handler(TVOZScriptableEventHandler::Create(nullptr));
    Handler->SetName(u"Handler");
    // Arguments is nil when the handler is executed without a mouse event, so a script has to test
    // it before calling Get.
    Handler->Script()->SetSource(
        u"procedure Execute(Sender, Arguments: TComponent);\r\nbegin\r\n"
        u"  if Arguments = nil then OutputDebugString('none: ' + Sender.Get('Name')) else\r\n"
        u"  OutputDebugString(VarToStr(Arguments.Get('Button')) + ' ' + VarToStr(Arguments.Get('X')) + ' ' +"
        u" VarToStr(Arguments.Get('Y')));\r\nend;");
    // The button reaches the script as its name and the point as X and Y, which gives "mbRight 12
    // -3".
    Handler->Execute(Handler.get(), TMouseButton::mbRight, Point(12, -3));
    // The short call passes no event, so the script takes its nil branch and writes the sender's
    // name.
    Handler->Execute(Handler.get());
    EXPECT_EQ(Output, (std::vector<UnicodeString>{u"mbRight 12 -3", u"none: Handler"}));
}

TEST_F(ScriptProviders, AHandlerWithoutExecuteDoesNothing)
{
    std::unique_ptr<TVOZScriptableEventHandler> Handler(TVOZScriptableEventHandler::Create(nullptr));
    // The source compiles but has no procedure called Execute. That is no error: nothing is run,
    // nothing is told, and the state is 2, as after any successful compilation.
    Handler->Script()->SetSource(u"procedure Other(Sender, Arguments: TComponent);\r\nbegin\r\n"
                                 u"  OutputDebugString('ran');\r\nend;");
    Handler->Execute(Handler.get(), TMouseButton::mbLeft, Point(1, 1));
    EXPECT_TRUE(Output.empty());
    EXPECT_EQ(Handler->Script()->State(), 2);
}

TEST_F(ScriptProviders, TheCounterScriptReplacesThePositionWhichWrapsAgain)
{
    struct TCase
    {
        Integer State, Expected;
    };
    // With a module of 5 the script's result is wrapped into 0..4. 7 gives 2, 3 stays, and
    // negative values count back from the top: -1 gives 4 and -11 + 15 gives 4, where the C++
    // remainder would be -1.
    for (const TCase& C : {TCase{7, 2}, TCase{-1, 4}, TCase{3, 3}, TCase{-11, 4}}) {
        std::unique_ptr<TVOZScriptableOperatorCounter> Counter(TVOZScriptableOperatorCounter::Create(nullptr));
        Counter->SetModule(5);
        // The script overwrites State without reading it, so the position of 1 set below cannot
        // show in the result.
        Counter->Script()->SetSource(u"procedure Execute(var State: Integer);\r\nbegin\r\n  State := " +
                                     IntToStr(C.State) + u";\r\nend;");
        // Setting the position is what runs the script. The module is already set here, as the
        // wrapping depends on it.
        Counter->SetPosition(1);
        EXPECT_EQ(Counter->Position(), C.Expected) << C.State;
    }
}

TEST_F(ScriptProviders, VisualizationDataMapsIndexesAndChecksThem)
{
    const auto Frame = IndexFrame();
    const std::unique_ptr<TVisualizationData> Data(TVisualizationData::Create(Frame.get()));
    // Spectrum values start after the 2 leading floats, at 2 + 256 * channel + index: channel 2
    // begins at 514 and ends at 769.
    EXPECT_EQ(Data->Spectrum(0, 0), 2.0f);
    EXPECT_EQ(Data->Spectrum(2, 0), 514.0f);
    EXPECT_EQ(Data->Spectrum(2, 255), 769.0f);
    // Waveform values follow the 768 spectrum floats, at 770 + 512 * channel + index; the last one
    // is 770 + 512 + 511 = 1793, the end of the frame.
    EXPECT_EQ(Data->Waveform(0, 0), 770.0f);
    EXPECT_EQ(Data->Waveform(1, 511), 1793.0f);
    struct TCase
    {
        bool Spectrum;
        Integer Channel, Index;
        const char16_t* Message;
    };
    // Every case is one step outside a bound: channels are 0..2 for the spectrum and 0..1 for the
    // waveform, indexes 0..255 and 0..511. An unchecked index of 256 would quietly read the next
    // channel.
    for (const TCase& C : {TCase{true, 3, 0, u"Spectrum index out of range (3, 0)"},
                           TCase{true, 0, 256, u"Spectrum index out of range (0, 256)"},
                           TCase{true, -1, 0, u"Spectrum index out of range (-1, 0)"},
                           TCase{false, 2, 0, u"Waveform index out of range (2, 0)"},
                           TCase{false, 0, 512, u"Waveform index out of range (0, 512)"},
                           TCase{false, 0, -1, u"Waveform index out of range (0, -1)"}}) {
        try {
            (void)(C.Spectrum ? Data->Spectrum(C.Channel, C.Index) : Data->Waveform(C.Channel, C.Index));
            // Reached only when the read raised nothing.
            ADD_FAILURE() << UTF8Encode(C.Message);
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
    }
}

TEST_F(ScriptProviders, AVisualizationScriptReadsTheFrameAndCannotKeepIt)
{
    std::unique_ptr<TVOZScriptableVisualizationHandler> Visual(TVOZScriptableVisualizationHandler::Create(nullptr));
    // Kept is a global of the script and holds its value between frames. It is assigned before the
    // read of channel 3, because that read raises and ends the run.
    Visual->Script()->SetSource(
        u"var Kept: TVisualizationData;\r\n"
        u"procedure Execute(Data: TVisualizationData);\r\nbegin\r\n"
        u"  if Kept <> nil then OutputDebugString(FloatToStr(Kept.Spectrum[0, 0]));\r\n"
        u"  OutputDebugString(FloatToStr(Data.Spectrum[2, 0]) + ' ' + FloatToStr(Data.Waveform[1, 511]));\r\n"
        u"  Kept := Data;\r\n"
        u"  OutputDebugString(FloatToStr(Data.Spectrum[3, 0]));\r\n"
        u"end;");
    const auto Frame = IndexFrame();
    // In the first frame Kept is nil, so the script writes "514 1793", keeps the object and fails
    // on channel 3: two messages. In the second frame the read through Kept fails at once, which
    // adds the third and last.
    Visual->FrameReady(*Frame);
    Visual->FrameReady(*Frame);
    ASSERT_EQ(Output.size(), 3u);
    EXPECT_EQ(Output[0], u"514 1793");
    EXPECT_NE(Output[1].find(u"Spectrum index out of range (3, 0)"), UnicodeString::npos) << UTF8Encode(Output[1]);
    EXPECT_NE(Output[2].find(u"Invalid object reference"), UnicodeString::npos)
        << "the object of the last frame is gone: " << UTF8Encode(Output[2]);
}

TEST_F(ScriptProviders, AnEndlessFrameIsStoppedByItsBudgetAndTheNextFrameRuns)
{
    // The limits are global to the engine, so a frame that runs under its own budget has to put
    // them back even when it is cut off.
    const TfsEngineLimits Saved = fsEngineLimits();
    std::unique_ptr<TVOZScriptableVisualizationHandler> Visual(TVOZScriptableVisualizationHandler::Create(nullptr));
    Visual->Script()->SetSource(u"var Frames: Integer;\r\nprocedure Execute(Data: TVisualizationData);\r\nbegin\r\n"
                                u"  Frames := Frames + 1;\r\n  OutputDebugString(IntToStr(Frames));\r\n"
                                u"  while True do ;\r\nend;");
    const auto Frame = IndexFrame();
    // Each frame writes its number and then ends with the message of the limit, so the numbers are
    // at 0 and 2. The second number is 2 because the script's global survives the stopped run.
    Visual->FrameReady(*Frame);
    Visual->FrameReady(*Frame);
    ASSERT_EQ(Output.size(), 4u);
    EXPECT_EQ(Output[0], u"1");
    EXPECT_EQ(Output[2], u"2");
    EXPECT_EQ(fsEngineLimits().MaxSteps, Saved.MaxSteps);
    EXPECT_EQ(fsEngineLimits().MaxMilliseconds, Saved.MaxMilliseconds);

    // Without the hook the limit is raised to the caller and the script goes to state 1; the
    // engine's limits are restored on this path too.
    ScriptDebugMessageProc = nullptr;
    EXPECT_THROW(Visual->FrameReady(*Frame), ERaraVozavaLimitError);
    EXPECT_EQ(Visual->Script()->State(), 1);
    EXPECT_EQ(fsEngineLimits().MaxSteps, Saved.MaxSteps);
}

TEST_F(ScriptProviders, TheObjectsRoundTripInASkinSchemaWithTheirScripts)
{
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    // The nodes hold the properties while the script texts go to the resources, so saving and
    // loading have to use the same schema object.
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(Resources.get()));
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Document->Add(u"providers");
    std::vector<std::unique_ptr<TComponent>> Objects;
    Objects.emplace_back(TVOZScriptableEventHandler::Create(nullptr));
    Objects.emplace_back(TVOZScriptableOperatorCounter::Create(nullptr));
    Objects.emplace_back(TVOZScriptableVisualizationHandler::Create(nullptr));
    auto* Counter = dynamic_cast<TVOZScriptableOperatorCounter*>(Objects[1].get());
    std::vector<TVOZScript*> Scripts{dynamic_cast<TVOZScriptableEventHandler*>(Objects[0].get())->Script(),
                                     Counter->Script(),
                                     dynamic_cast<TVOZScriptableVisualizationHandler*>(Objects[2].get())->Script()};
    Counter->SetModule(4);
    for (size_t I = 0; I < Objects.size(); ++I) {
        // A script's file is named after its owner, so distinct names keep the three scripts from
        // sharing one file.
        Objects[I]->SetName(u"Object" + IntToStr(Integer(I)));
        // The added comment line makes the source differ from the template. A source equal to the
        // template is stored as empty, and the round trip would then prove nothing.
        Scripts[I]->SetSource(u"// script " + IntToStr(Integer(I)) + u"\r\n" + Scripts[I]->GetDefaultSource());
        Schema->SaveObject(Objects[I].get(), Root->Add(u"provider"));
    }
    for (size_t I = 0; I < Objects.size(); ++I) {
        // Makes a new object of the same run-time class as the saved one, with default properties.
        std::unique_ptr<TComponent> Loaded(TClassOf<TComponent>(Objects[I]->ClassType()).Create(nullptr));
        Loaded->SetName(Objects[I]->Name());
        Schema->LoadObject(Loaded.get(), Root->Nodes(Integer(I)));
        // One of the three casts below matches the loaded object; if none did, the assertion stops
        // the test before the pointer is used.
        TVOZScript* Script = nullptr;
        if (auto* Handler = dynamic_cast<TVOZScriptableEventHandler*>(Loaded.get())) Script = Handler->Script();
        if (auto* LoadedCounter = dynamic_cast<TVOZScriptableOperatorCounter*>(Loaded.get())) {
            Script = LoadedCounter->Script();
            EXPECT_EQ(LoadedCounter->Module(), 4);
        }
        if (auto* Visual = dynamic_cast<TVOZScriptableVisualizationHandler*>(Loaded.get())) Script = Visual->Script();
        ASSERT_NE(Script, nullptr);
        EXPECT_EQ(Script->Source(), Scripts[I]->Source()) << I;
    }
}
