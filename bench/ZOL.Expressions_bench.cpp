// Five math expressions over three variables, each compiled once (with folding) and evaluated 1,000,000
// times, beside the same expressions in muparser: arithmetic with calls, arithmetic with constant
// sub-expressions to fold, a condition with comparisons and calls, and two short sums. A format string
// of five macros rendered for 100,000 rows, compiled once and through the factory's cache, beside the
// same line concatenated by hand.

#include "ZOL.Expressions.Math.h"
#include "ZOL.FormatString.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <muParser.h>

#include <memory>
#include <vector>

namespace {

// With a million evaluations per iteration, a result in milliseconds is also the time of one
// evaluation in nanoseconds.
constexpr int Evaluations = 1000000;
// One iteration renders 100,000 rows, so 1 ms stands for 10 ns per row.
constexpr int Rows = 100000;

// The context object given to Evaluate. Its fields are public because the factory registers them
// through member pointers.
class TPoint : public TObject
{
    RTL_CLASS_INLINE(TPoint, TObject)
public:
    double A = 0, B = 0, C = 0;
};

// The variables are bound to the point's fields once, as muparser binds them to their addresses.
class TPointFactory : public TZOLMathExpressionFactory
{
    RTL_CLASS_INLINE(TPointFactory, TZOLMathExpressionFactory)
public:
    // The inherited part runs first, then the names are registered, all before the factory is
    // returned and can compile. As the variables are member pointers and not addresses, a compiled
    // expression takes its values from whichever point is passed to Evaluate.
    void AfterConstruction() override
    {
        inherited::AfterConstruction();
        RegisterVariable(u"a", &TPoint::A, 0);
        RegisterVariable(u"b", &TPoint::B, 0);
        RegisterVariable(u"c", &TPoint::C, 0);
    }
};

// The same expression in both languages, by the row's argument.
struct TMathCase
{
    const char16_t* Ours;
    const char* MuParser;
    const char* Label;
};

// Indexed by the benchmark argument. Each pair must mean the same in both languages, which differ
// in the condition: If(x, y, z) here, x ? y : z in muparser. In "constants", folding can turn 2 *
// 3 into 6, 10 / 4 into 2.5, 2 ^ 8 / 16 into 16 and 1 + 1 into 2.
constexpr TMathCase MathCases[] = {
    {u"a * 2 + b / 3 - c ^ 2 + Sin(a) * Max(b, c)", "a * 2 + b / 3 - c ^ 2 + sin(a) * max(b, c)", "calls"},
    {u"(a + 2 * 3) * (b - 10 / 4) + 2 ^ 8 / 16 - c * (1 + 1)",
     "(a + 2 * 3) * (b - 10 / 4) + 2 ^ 8 / 16 - c * (1 + 1)", "constants"},
    {u"If(a > b, Min(a, c), Abs(b - c)) + Cos(c) / (1 + a)", "(a > b ? min(a, c) : abs(b - c)) + cos(c) / (1 + a)",
     "condition"},
    {u"a + b * c", "a + b * c", "short sum"},
    {u"a * 2 + b / 3", "a * 2 + b / 3", "short with numbers"},
};

void OurMath(benchmark::State& State)
{
    const TMathCase& Case = MathCases[State.range(0)];
    // Declared before the expression, so the factory is destroyed after it.
    const std::unique_ptr<TPointFactory> Factory(TPointFactory::Create());
    const std::unique_ptr<TZOLExpression> Expression(Factory->Compile(Case.Ours, true));
    TPoint Point;
    double Sum = 0;
    for (auto _ : State)
        for (int I = 0; I < Evaluations; ++I) {
            // The inputs change with I, so a result cannot be carried over from one evaluation to
            // the next. In "condition", a > b becomes true from about I = 2500 on, so nearly all
            // evaluations take the Min branch, which yields c because c is half of a.
            Point.A = I * 0.001;
            Point.B = 2.5;
            Point.C = I * 0.0005;
            Sum += Expression->Evaluate(&Point).AsDouble();
        }
    State.SetItemsProcessed(State.iterations() * Evaluations);
    State.SetLabel(Case.Label);
    // The sum of one iteration. The MuParser benchmark reports the same counter for the same case,
    // so differing values would show that the two sides do not compute the same thing.
    State.counters["sum"] = Sum / double(State.iterations());
}

void MuParser(benchmark::State& State)
{
    const TMathCase& Case = MathCases[State.range(0)];
    // The parser keeps the addresses of these three, so they are declared before it and outlive
    // it.
    double A = 0, B = 0, C = 0;
    mu::Parser Parser;
    Parser.DefineVar("a", &A);
    Parser.DefineVar("b", &B);
    Parser.DefineVar("c", &C);
    Parser.SetExpr(Case.MuParser);
    double Sum = 0;
    for (auto _ : State)
        for (int I = 0; I < Evaluations; ++I) {
            A = I * 0.001;
            B = 2.5;
            C = I * 0.0005;
            // muparser parses the expression on the first Eval and runs the resulting bytecode
            // from then on.
            Sum += Parser.Eval();
        }
    State.SetItemsProcessed(State.iterations() * Evaluations);
    State.SetLabel(Case.Label);
    State.counters["sum"] = Sum / double(State.iterations());
}

class TRow : public TObject
{
    RTL_CLASS_INLINE(TRow, TObject)
public:
    UnicodeString Track, Artist, Title, Album, Year;
};

// Maps the macro names to getters that are bound to this factory and receive the row as their
// context when a line is evaluated.
class TRowFormatFactory : public TZOLFormatStringFactory
{
    RTL_CLASS_INLINE(TRowFormatFactory, TZOLFormatStringFactory)
protected:
    void RegisterFunctions() override
    {
        // The inherited registrations are kept and the five macros added to them.
        inherited::RegisterFunctions();
        RegisterMacro(u"track", TZOLFormatStringMacroGetter(this, &TRowFormatFactory::GetTrack), 4);
        RegisterMacro(u"artist", TZOLFormatStringMacroGetter(this, &TRowFormatFactory::GetArtist), 4);
        RegisterMacro(u"title", TZOLFormatStringMacroGetter(this, &TRowFormatFactory::GetTitle), 4);
        RegisterMacro(u"album", TZOLFormatStringMacroGetter(this, &TRowFormatFactory::GetAlbum), 4);
        RegisterMacro(u"year", TZOLFormatStringMacroGetter(this, &TRowFormatFactory::GetYear), 4);
    }

private:
    // The cast is unchecked here and in the getters below, so the context passed to Evaluate must
    // be a TRow.
    UnicodeString GetTrack(TObject* AContext) { return static_cast<TRow*>(AContext)->Track; }
    UnicodeString GetArtist(TObject* AContext) { return static_cast<TRow*>(AContext)->Artist; }
    UnicodeString GetTitle(TObject* AContext) { return static_cast<TRow*>(AContext)->Title; }
    UnicodeString GetAlbum(TObject* AContext) { return static_cast<TRow*>(AContext)->Album; }
    UnicodeString GetYear(TObject* AContext) { return static_cast<TRow*>(AContext)->Year; }
};

const UnicodeString LineTemplate = u"%track. %artist - %title (%album, %year)";

// Built once and shared by the three format benchmarks. Each row is owned by its unique_ptr, so
// the pointers used as context stay valid until the program exits.
const std::vector<std::unique_ptr<TRow>>& TableRows()
{
    static const std::vector<std::unique_ptr<TRow>> Result = [] {
        std::vector<std::unique_ptr<TRow>> Table;
        for (int I = 0; I < Rows; ++I) {
            auto* Row = TRow::Create();
            // The divisors make the values repeat at different rates, while the title is different
            // in each row. Row 25 gets track 6, "Artist number 25", "Album 25" and the year 1985.
            Row->Track = IntToStr(I % 20 + 1);
            Row->Artist = u"Artist number " + IntToStr(I % 500);
            Row->Title = u"A song title of some length " + IntToStr(I);
            Row->Album = u"Album " + IntToStr(I % 1000);
            Row->Year = IntToStr(1960 + I % 60);
            Table.emplace_back(Row);
        }
        return Table;
    }();
    return Result;
}

void OurFormatString(benchmark::State& State)
{
    const std::unique_ptr<TRowFormatFactory> Factory(TRowFormatFactory::Create());
    const std::unique_ptr<TZOLExpression> Line(Factory->Compile(LineTemplate, true));
    // Fetched before the timed loop, so building the table is not measured.
    const auto& Table = TableRows();
    for (auto _ : State)
        for (const auto& Row : Table)
            benchmark::DoNotOptimize(VarToStr(Line->Evaluate(Row.get())));
    State.SetItemsProcessed(State.iterations() * Rows);
}

void OurFormatStringThroughTheCache(benchmark::State& State)
{
    const std::unique_ptr<TRowFormatFactory> Factory(TRowFormatFactory::Create());
    // Room for 16 templates, of which this benchmark uses only one.
    Factory->SetCacheSize(16);
    const auto& Table = TableRows();
    for (auto _ : State)
        for (const auto& Row : Table)
            benchmark::DoNotOptimize(VarToStr(Factory->Evaluate(LineTemplate, Row.get())));
    State.SetItemsProcessed(State.iterations() * Rows);
}

// The baseline without any template: the fixed text between the fields has to match LineTemplate,
// or the lines compared would differ. Row 0 gives "1. Artist number 0 - A song title of some
// length 0 (Album 0, 1960)".
void HandWrittenLine(benchmark::State& State)
{
    const auto& Table = TableRows();
    for (auto _ : State)
        for (const auto& Row : Table)
            benchmark::DoNotOptimize(Row->Track + u". " + Row->Artist + u" - " + Row->Title + u" (" +
                                     Row->Album + u", " + Row->Year + u")");
    State.SetItemsProcessed(State.iterations() * Rows);
}

} // namespace

// The range 0 to 4 covers the five entries of MathCases, both ends included. A new case needs a
// higher end here and in the next registration, while an end beyond the table would read past it.
BENCHMARK(OurMath)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(MuParser)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(OurFormatString)->Unit(benchmark::kMillisecond);
BENCHMARK(OurFormatStringThroughTheCache)->Unit(benchmark::kMillisecond);
BENCHMARK(HandWrittenLine)->Unit(benchmark::kMillisecond);
