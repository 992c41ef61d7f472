// The meta-data resolver over 10,000 realistic titles (most plain, some with featured artists, bonus
// marks and Cyrillic forms), with the patterns' machine code and with the interpreter.

#include "YUB.Editor.Tools.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct TQuery
{
    UnicodeString Title;
    UnicodeString Artists;
};

const std::vector<TQuery>& Queries()
{
    static const std::vector<TQuery> Result = [] {
        const TQuery Shapes[] = {
            {u"Song Number ", u"The Band"},
            {u"Night Drive (Remastered 2011) ", u"Artist"},
            {u"Dancing (feat. Singer & Rapper) ", u"DJ Someone"},
            {u"Intro - feat. Guest ", u"Band"},
            {u"Summer Song [Bonus Track] ", u"Group;Other Group"},
            {u"Lead feat. Guest - Title ", u""},
            {u"Long Title With Many Words In It Number ", u"Composer, Performer"},
            {u"Песня (п-у Гость) ", u"Исполнитель"},
            {u"Track ft. A, B and C ", u"Main"},
            {u"Plain Title ", u"Artist & Friend"},
        };
        std::vector<TQuery> Queries;
        for (int I = 0; I < 10000; ++I) {
            const TQuery& Shape = Shapes[I % 10];
            Queries.push_back({Shape.Title + IntToStr(I), Shape.Artists});
        }
        return Queries;
    }();
    return Result;
}

void ProcessAll(benchmark::State& AState, bool AJit)
{
    YUBDetail::SetJitEnabled(AJit);
    for (auto _ : AState) {
        for (const TQuery& Query : Queries()) {
            UnicodeString Title = Query.Title;
            UnicodeString Artists = Query.Artists;
            TYUBMetaDataResolver::Process(Title, Artists);
            benchmark::DoNotOptimize(Title);
            benchmark::DoNotOptimize(Artists);
        }
    }
    YUBDetail::SetJitEnabled(true);
}

void BM_Process10000Titles(benchmark::State& AState)
{
    ProcessAll(AState, true);
}
BENCHMARK(BM_Process10000Titles)->Unit(benchmark::kMillisecond);

void BM_Process10000TitlesWithoutJit(benchmark::State& AState)
{
    ProcessAll(AState, false);
}
BENCHMARK(BM_Process10000TitlesWithoutJit)->Unit(benchmark::kMillisecond);

} // namespace
