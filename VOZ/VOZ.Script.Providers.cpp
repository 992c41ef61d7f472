/*
 * Gives three skin objects a script each. A constructor creates the script with the object as its
 * owner; BeforeDestruction frees it first and clears the pointer, which the run methods test
 * before use. Events and counters hand their values over as script arguments, and the counter
 * takes its result back, while a visualization frame is wrapped in a short-lived data object. That
 * object's class is declared in a script scope built once, whose readers check the instance and
 * then call the C++ accessors, which check the indices.
 */
#include "VOZ.Script.Providers.h"

#include "Script.Classes.h"
#include "Script.Engine.h"

#include "OVIX.Visualization.h"

#include "RTL.Format.h"
#include "RTL.Properties.h"

#include <memory>
#include <vector>

RTL_DEFINE_CLASS(TVOZScriptableEventHandlerScript);
RTL_DEFINE_CLASS(TVOZScriptableOperatorCounterScript);
RTL_DEFINE_CLASS(TVOZScriptableVisualizationHandlerScript);
RTL_PUBLISH(TVOZScriptableEventHandler)
{
    P.Property(u"Script", &TVOZScriptableEventHandler::Script);
}
RTL_PUBLISH(TVOZScriptableOperatorCounter)
{
    P.Property(u"Script", &TVOZScriptableOperatorCounter::Script);
}
RTL_PUBLISH(TVOZScriptableVisualizationHandler)
{
    P.Property(u"Script", &TVOZScriptableVisualizationHandler::Script);
}
RTL_DEFINE_CLASS(TVisualizationData);

namespace {

// This text also decides what counts as an unedited script: TVOZScript::SetSource stores source
// equal to it, apart from outer white space and letter case, as empty. After a change here, a
// script holding the former wording counts as real source and gets compiled.
constexpr UnicodeStringView VisualizationTemplate =
    u"procedure Execute(Data: TVisualizationData);\r\n"
    u"begin\r\n"
    u"\r\n"
    u"  // Data contains:\r\n"
    u"  //    property Spectrum[channel, index]: Single\r\n"
    u"  //        channel:\r\n"
    u"  //           0 - left\r\n"
    u"  //           1 - right\r\n"
    u"  //           2 - left+right\r\n"
    u"  //        index is band index [0..255]:\r\n"
    u"  //           0 - 20 Hz\r\n"
    u"  //           255 - 20 KHz\r\n"
    u"  //    property Waveform[channel, index]: Single\r\n"
    u"  //        channel:\r\n"
    u"  //           0 - left\r\n"
    u"  //           1 - right\r\n"
    u"  //        index [0..511]\r\n"
    u"\r\n"
    u"end;";

// The readers of the shared scope's index properties.
class TVisualizationDataReaders final : public TObject
{
    RTL_CLASS_INLINE(TVisualizationDataReaders, TObject)
public:
    // The arguments arrive in the order of the AddIndexProperty declaration: Data.Spectrum[2, 10]
    // gives Index 0 = 2, the channel, and Index 1 = 10, the band.
    Variant GetSpectrum(TObject* AInstance, TfsCustomHelper* ACaller) const
    {
        return double(DataOf(AInstance)->Spectrum(Index(ACaller, 0), Index(ACaller, 1)));
    }
    Variant GetWaveform(TObject* AInstance, TfsCustomHelper* ACaller) const
    {
        return double(DataOf(AInstance)->Waveform(Index(ACaller, 0), Index(ACaller, 1)));
    }

    static TVisualizationDataReaders& Instance()
    {
        // Finished while CreateSharedScope is still running, hence destroyed after the shared
        // scope, whose property handlers point at this object.
        static TVisualizationDataReaders Readers;
        return Readers;
    }

private:
    // The argument as GetVParam reads it, without the copy.
    static Integer Index(const TfsCustomHelper* ACaller, Integer AIndex)
    {
        return ACaller->GetParam(AIndex)->FValue.AsInteger();
    }
    // Nil and objects of another class raise before the cast, so the accessors can rely on a real
    // instance.
    static const TVisualizationData* DataOf(TObject* AInstance)
    {
        // The class is final: its record tells it without a dynamic cast on every read.
        if (!AInstance || AInstance->ClassType() != TVisualizationData::StaticClass())
            throw Exception(UnicodeString(u"Invalid object reference"));
        return static_cast<const TVisualizationData*>(AInstance);
    }
};

// The scopes chain from the handler's script through this one to the global unit, so a script sees
// TVisualizationData as well as the global names.
std::unique_ptr<TfsScript> CreateSharedScope()
{
    std::unique_ptr<TfsScript> Scope(TfsScript::Create(nullptr));
    Scope->FParent = fsGlobalUnit();
    TfsClassVariable* Class = Scope->AddClass(TVisualizationData::StaticClass(), u"TObject");
    TVisualizationDataReaders& Readers = TVisualizationDataReaders::Instance();
    // The empty set event leaves the property without a writer.
    Class->AddIndexProperty(u"Spectrum", u"Integer, Integer", u"Single",
                            TfsGetValueEvent(&Readers, &TVisualizationDataReaders::GetSpectrum), TfsSetValueEvent());
    Class->AddIndexProperty(u"Waveform", u"Integer, Integer", u"Single",
                            TfsGetValueEvent(&Readers, &TVisualizationDataReaders::GetWaveform), TfsSetValueEvent());
    return Scope;
}

// The frame's budget over the process-wide limits, restored afterwards.
class TFrameBudget
{
public:
    // Saves the whole limits structure, although just two members change, so the destructor can
    // put everything back with one assignment. The limits are global: a script started from within
    // the frame's run falls under the same budget.
    TFrameBudget() : FSaved(fsEngineLimits())
    {
        fsEngineLimits().MaxSteps = TVOZScriptableVisualizationHandler::FrameSteps;
        fsEngineLimits().MaxMilliseconds = TVOZScriptableVisualizationHandler::FrameMilliseconds;
    }
    // Runs during unwinding too, so a script that raises or exceeds its budget does not leave the
    // frame's limits in force for other scripts.
    ~TFrameBudget() { fsEngineLimits() = FSaved; }
    // A copy would write the saved limits back a second time, at the end of its own life.
    TFrameBudget(const TFrameBudget&) = delete;
    TFrameBudget& operator=(const TFrameBudget&) = delete;

private:
    TfsEngineLimits FSaved;
};

} // namespace

// ---- Scripts ----

UnicodeString TVOZScriptableEventHandlerScript::GetDefaultSource() const
{
    // Both parameters are needed: DoExecute passes two values, and a procedure that declares one
    // makes ExecuteProc raise "List index out of bounds (1)".
    return u"procedure Execute(Sender, Arguments: TComponent);\r\nbegin\r\n\r\nend;";
}

UnicodeString TVOZScriptableOperatorCounterScript::GetDefaultSource() const
{
    return u"procedure Execute(var State: Integer);\r\nbegin\r\n\r\nend;";
}

TVOZScriptableVisualizationHandlerScript::TVOZScriptableVisualizationHandlerScript(TComponent* AOwner)
    : TVOZScript(AOwner)
{
    // Replaces the global unit, which the base constructor has just set as parent. It has to
    // happen before the first compile, or the type TVisualizationData in the procedure's header
    // would be unknown.
    Script()->FParent = SharedScope();
}

UnicodeString TVOZScriptableVisualizationHandlerScript::GetDefaultSource() const
{
    return UnicodeString(VisualizationTemplate);
}

TfsScript* TVOZScriptableVisualizationHandlerScript::SharedScope()
{
    static const std::unique_ptr<TfsScript> Scope = CreateSharedScope();
    return Scope.get();
}

// ---- TVOZScriptableEventHandler ----

TVOZScriptableEventHandler::TVOZScriptableEventHandler(TComponent* AOwner)
    : TVOZEventHandler(AOwner), FScript(TVOZScriptableEventHandlerScript::Create(this))
{}

void TVOZScriptableEventHandler::BeforeDestruction()
{
    FreeAndNil(FScript);
    TVOZEventHandler::BeforeDestruction();
}

void TVOZScriptableEventHandler::DoExecute(TObject* ASender, TPersistent* AArguments, bool AOwnsArguments)
{
    // Takes ownership before anything can return or raise, so owned arguments are freed even
    // without a script. Declared ahead of Args, it outlives the variants that refer to the object.
    const std::unique_ptr<TPersistent> Owned(AOwnsArguments ? AArguments : nullptr);
    if (!FScript) return;
    std::vector<Variant> Args{fsObjectToVariant(ASender), fsObjectToVariant(AArguments)};
    FScript->ExecuteProc(Args);
}

// ---- TVOZScriptableOperatorCounter ----

TVOZScriptableOperatorCounter::TVOZScriptableOperatorCounter(TComponent* AOwner)
    : TVOZLogicalOperatorCounter(AOwner), FScript(TVOZScriptableOperatorCounterScript::Create(this))
{}

void TVOZScriptableOperatorCounter::BeforeDestruction()
{
    FreeAndNil(FScript);
    TVOZLogicalOperatorCounter::BeforeDestruction();
}

void TVOZScriptableOperatorCounter::PositionChanged()
{
    if (FScript) {
        // The script works on a copy. If it raises, the position stays as it was and the inherited
        // notification is skipped; an empty script leaves the copy unchanged.
        Integer State = Position();
        FScript->Execute(State);
        (void)NormalizePosition(State);
        StorePosition(State);
    }
    // Comes last so that the inherited handling meets the position the script settled on.
    TVOZLogicalOperatorCounter::PositionChanged();
}

// ---- TVOZScriptableVisualizationHandler ----

TVOZScriptableVisualizationHandler::TVOZScriptableVisualizationHandler(TComponent* AOwner)
    : TImplements(AOwner), FScript(TVOZScriptableVisualizationHandlerScript::Create(this))
{}

void TVOZScriptableVisualizationHandler::BeforeDestruction()
{
    FreeAndNil(FScript);
    TImplements::BeforeDestruction();
}

void TVOZScriptableVisualizationHandler::RegisterPins()
{
    Bindings()->RegisterPin(u"Action", vbpfEvent);
}

void TVOZScriptableVisualizationHandler::FrameReady(const TOVIXVisualData& AFrame)
{
    if (!FScript) return;
    // Points at AFrame without copying it, so it must not outlive this call. The budget, declared
    // after it, ends first; both go even when the script raises.
    const std::unique_ptr<TVisualizationData> Data(TVisualizationData::Create(&AFrame));
    const TFrameBudget Budget;
    FScript->Execute(Data.get());
}

// ---- TVisualizationData ----

void TVisualizationData::BeforeDestruction()
{
    TZOLObjectLinks::Release(this);
    TImplements::BeforeDestruction();
}

// The indices come straight from script code and are checked before the array is touched: (2, 255)
// is the last valid pair, (3, 0) raises.
float TVisualizationData::Spectrum(Integer AChannel, Integer AIndex) const
{
    if (AChannel < 0 || AChannel > 2 || AIndex < 0 || AIndex > 255)
        throw Exception(Format(u"Spectrum index out of range (%d, %d)", {AChannel, AIndex}));
    return FData->Spectrum[AChannel][AIndex];
}

// The ranges differ from the spectrum's: there is no mixed channel, so channel 2 raises here,
// while samples run up to 511.
float TVisualizationData::Waveform(Integer AChannel, Integer AIndex) const
{
    if (AChannel < 0 || AChannel > 1 || AIndex < 0 || AIndex > 511)
        throw Exception(Format(u"Waveform index out of range (%d, %d)", {AChannel, AIndex}));
    return FData->Waveform[AChannel][AIndex];
}
