// Operator chains: one input change passing through 50 commutators ("Value1 + 1", each fed by the
// previous one's "Result"), against muparser evaluating the same 50 expressions in order.

#include "VOZ.Providers.Operators.h"

#include <benchmark/benchmark.h>

#include <muParser.h>

#include <memory>
#include <vector>

namespace {

// Both rows use this length, and the result check relies on each link adding exactly 1.
constexpr Integer ChainLength = 50;

// Value is a plain field: writing it tells nobody, so the benchmark has to announce the change
// through the provider afterwards.
class TSourcePin : public TImplements<TInterfacedObject, IVOZBindingServiceDataInteger>
{
    RTL_CLASS_INLINE(TSourcePin, TInterfacedObject)
public:
    Integer GetValue() override { return Value; }
    Integer Value = 0;
};

class TSource : public TZOLComponent
{
    RTL_CLASS_INLINE(TSource, TZOLComponent)
public:
    // Pin is declared before Side and so is already created when the constructor body registers it
    // under the name the first link asks for.
    explicit TSource(TComponent* AOwner) : TZOLComponent(AOwner), Side(TVOZBindingProvider::Create(this))
    {
        Side->RegisterService(u"Value", Pin.get());
    }
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override
    {
        // Requests for the binding interface go to Side. The null test covers a query that arrives
        // while Side is still being created; it then falls through to the base class.
        if (AIID == IVOZBindingProvider::IID && Side) return Side->QueryInterface(AIID, Obj);
        return TZOLComponent::QueryInterface(AIID, Obj);
    }
    TInterfacePtr<TSourcePin> Pin{TSourcePin::Create()};
    TInterfacePtr<TVOZBindingProvider> Side;
};

void CommutatorChain(benchmark::State& State)
{
    const std::unique_ptr<TSource> Source(TSource::Create(nullptr));
    std::vector<std::unique_ptr<TVOZLogicalOperatorCommutator>> Chain;
    TComponent* Previous = Source.get();
    UnicodeString PreviousPin = u"Value";
    for (Integer I = 0; I < ChainLength; ++I) {
        Chain.emplace_back(TVOZLogicalOperatorCommutator::Create(nullptr));
        Chain.back()->SetExpression(u"Value1 + 1");
        // Links each commutator to the one before it, the first to the source pin, so the last
        // result is the input plus 50: an input of 7 gives 57.
        Chain.back()->Bindings()->AddLink(Previous, PreviousPin, u"Value1");
        Previous = Chain.back().get();
        PreviousPin = u"Result";
    }
    Integer Value = 0;
    for (auto _ : State) {
        Source->Pin->Value = ++Value;
        Source->Side->Changed(u"Value");
        benchmark::DoNotOptimize(Chain.back()->GetValue());
    }
    // Checked once, outside the timed loop, so the check does not add to the measured time.
    if (Chain.back()->GetValue() != Value + ChainLength) State.SkipWithError("the chain gave a wrong result");
    // Removes the commutators from the last to the first, so each one goes before the component it
    // is linked to. Source is declared before Chain and goes last.
    while (!Chain.empty())
        Chain.pop_back();
}
BENCHMARK(CommutatorChain);

void MuParserChain(benchmark::State& State)
{
    std::vector<double> Values(static_cast<size_t>(ChainLength) + 1);
    std::vector<mu::Parser> Parsers(static_cast<size_t>(ChainLength));
    for (size_t I = 0; I < Parsers.size(); ++I) {
        // muParser keeps the address of the variable, so Values must not be resized once the
        // parsers are set up.
        Parsers[I].DefineVar("Value1", &Values[I]);
        Parsers[I].SetExpr("Value1 + 1");
    }
    double Value = 0;
    for (auto _ : State) {
        Values[0] = ++Value;
        for (size_t I = 0; I < Parsers.size(); ++I)
            Values[I + 1] = Parsers[I].Eval();
        benchmark::DoNotOptimize(Values.back());
    }
}
BENCHMARK(MuParserChain);

} // namespace
