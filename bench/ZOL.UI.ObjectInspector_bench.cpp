// The object inspector on an object with 200 published properties of every kind it shows (numbers,
// floats, texts, Booleans, enumerations, sets with their member rows, colours, alpha colours, a font with
// its own rows, a component reference): building the rows once, and switching the inspected object
// between two such objects. The goal: a switch under 5 ms.

#include "CompoundControlMockHost.h"

#include "ZOL.UI.ObjectInspector.h"

#include "RTL.Conversions.h"
#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

// Publishes a component with indexed properties of many types and times how the inspector engine
// takes it up, first from an empty inspector and then in exchange for another object of the same
// class. Both benchmarks share one fixture holding the engine, its mock host and the two objects.
// Each therefore sets the inspected object itself before its loop, whatever the other left behind.
RTL_ENUM(TBenchKind, bkFirst, bkSecond, bkThird, bkFourth);
using TBenchKinds = TSet<TBenchKind>;

namespace {

// Eight kinds of 24 values give the 192 indexed properties.
constexpr Integer PerKind = 24;

// Holds one array per property kind, reached through indexed accessors that the publishing block
// binds to names. It owns its font and deletes it, while the link is a plain reference that it
// never frees.
class TBenchInspected : public TComponent
{
    RTL_CLASS(TBenchInspected, TComponent)
public:
    explicit TBenchInspected(TComponent* AOwner) : TComponent(AOwner) {}
    ~TBenchInspected() override { delete FFont; }

    template <class T> struct TValues
    {
        // The braces zero the numbers and flags, so both objects start with equal, defined values.
        std::array<T, PerKind> Items{};
        T Get(Integer I) const { return Items[size_t(I)]; }
        void Set(Integer I, const T& V) { Items[size_t(I)] = V; }
    };
// Generates a named getter and setter per kind, because publishing needs pointers to members of
// the component itself and not of the nested array type.
#define BENCH_ACCESSORS(TName, T, Field)                                                                     \
    T Get##TName(Integer I) const                                                                            \
    {                                                                                                        \
        return Field.Get(I);                                                                                 \
    }                                                                                                        \
    void Set##TName(Integer I, const T& V)                                                                   \
    {                                                                                                        \
        Field.Set(I, V);                                                                                     \
    }
    BENCH_ACCESSORS(Int, Integer, FInts)
    BENCH_ACCESSORS(Float, double, FFloats)
    BENCH_ACCESSORS(Text, UnicodeString, FTexts)
    BENCH_ACCESSORS(Flag, bool, FFlags)
    BENCH_ACCESSORS(Kind, TBenchKind, FKinds)
    BENCH_ACCESSORS(Kinds, TBenchKinds, FKindSets)
    BENCH_ACCESSORS(Color, TColor, FColors)
    BENCH_ACCESSORS(Tint, TAlphaColor, FTints)
#undef BENCH_ACCESSORS
    TFont* GetFont() const
    {
        return FFont;
    }
    void SetFont(TFont* Value)
    {
        // Hands the value to the own font's Assign and leaves the pointer alone, so the caller
        // keeps its font and the destructor deletes the one created here.
        FFont->Assign(Value);
    }

    TValues<Integer> FInts;
    TValues<double> FFloats;
    TValues<UnicodeString> FTexts;
    TValues<bool> FFlags;
    TValues<TBenchKind> FKinds;
    TValues<TBenchKinds> FKindSets;
    TValues<TColor> FColors;
    TValues<TAlphaColor> FTints;
    TFont* FFont = TFont::Create();
    TComponent* FLink = nullptr;
};

} // namespace

// Binds each name to an accessor pair plus an index: Int5 and Text5 both pass 5, each to its own
// array. The four extra numbers wrap around, so Int24 uses index 0 and shares its value with Int0.
RTL_PUBLISH(TBenchInspected)
{
    for (Integer I = 0; I < PerKind; ++I) {
        const UnicodeString N = IntToStr(I);
        P.Property(u"Int" + N, &TBenchInspected::GetInt, &TBenchInspected::SetInt).Index(I);
        P.Property(u"Float" + N, &TBenchInspected::GetFloat, &TBenchInspected::SetFloat).Index(I);
        P.Property(u"Text" + N, &TBenchInspected::GetText, &TBenchInspected::SetText).Index(I);
        P.Property(u"Flag" + N, &TBenchInspected::GetFlag, &TBenchInspected::SetFlag).Index(I);
        P.Property(u"Kind" + N, &TBenchInspected::GetKind, &TBenchInspected::SetKind).Index(I);
        P.Property(u"Kinds" + N, &TBenchInspected::GetKinds, &TBenchInspected::SetKinds).Index(I);
        P.Property(u"Color" + N, &TBenchInspected::GetColor, &TBenchInspected::SetColor).Index(I);
        P.Property(u"Tint" + N, &TBenchInspected::GetTint, &TBenchInspected::SetTint).Index(I);
    }
    // TComponent's Name and Tag, the font and the link make 200 with the 192 above and four more numbers.
    for (Integer I = PerKind; I < PerKind + 4; ++I)
        P.Property(u"Int" + IntToStr(I), &TBenchInspected::GetInt, &TBenchInspected::SetInt)
            .Index(I % PerKind);
    P.Property(u"Font", &TBenchInspected::GetFont, &TBenchInspected::SetFont);
    // Given as a pointer to the field for both reading and writing, with no accessors.
    P.Property(u"Link", &TBenchInspected::FLink, &TBenchInspected::FLink);
}

namespace {

struct TFixture
{
    TFixture()
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        Host = TMockHost::Create();
        Engine = TZOLObjectInspectorSubClass::Create(Host);
        Engine->Calculate(Rect(0, 0, 400, 1080));
        Owner = TComponent::Create(nullptr);
        First = TBenchInspected::Create(Owner);
        Second = TBenchInspected::Create(Owner);
    }
    // The engine goes before the host it was created on. The two inspected objects are not deleted
    // here, since they belong to Owner.
    ~TFixture()
    {
        delete Engine;
        delete Host;
        delete Owner;
    }

    TMockHost* Host;
    TZOLObjectInspectorSubClass* Engine;
    TComponent* Owner;
    TBenchInspected* First;
    TBenchInspected* Second;
};

// Created on first use and kept for the life of the process: the static is only a pointer, so the
// fixture's destructor does not run at exit.
TFixture& Fixture()
{
    static TFixture* Instance = new TFixture;
    return *Instance;
}

void BM_InspectObject(benchmark::State& State)
{
    TFixture& F = Fixture();
    // Clears what an earlier run may have left, so that the first timed call also starts from an
    // empty inspector.
    F.Engine->SetInspectedObject(nullptr);
    for (auto _ : State) {
        F.Engine->SetInspectedObject(F.First);
        State.PauseTiming();
        // Emptied with the clock stopped, so the figure covers building the rows and not removing
        // them.
        F.Engine->SetInspectedObject(nullptr);
        State.ResumeTiming();
    }
    State.counters["properties"] = double(F.First->ClassType()->Properties().size());
}
BENCHMARK(BM_InspectObject)->Unit(benchmark::kMillisecond);

void BM_SwitchSelection(benchmark::State& State)
{
    TFixture& F = Fixture();
    F.Engine->SetInspectedObject(F.First);
    // The object has to be set first, as the Font row is looked up among its rows. Expanding it
    // brings the font's own rows into the starting state.
    F.Engine->FindNode(u"Font")->SetExpanded(true);
    // Starts with Second because First is already shown; otherwise the first iteration would set
    // the same object again.
    bool ToSecond = true;
    for (auto _ : State) {
        F.Engine->SetInspectedObject(ToSecond ? F.Second : F.First);
        ToSecond = !ToSecond;
    }
}
// A fixed, even count gives 500 switches in each direction and ends on First, where the run began.
BENCHMARK(BM_SwitchSelection)->Iterations(1000)->Unit(benchmark::kMillisecond);

} // namespace
