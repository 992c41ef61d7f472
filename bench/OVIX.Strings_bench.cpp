// The plug-in string object beside ICU and std::u16string on texts of 64 and 1024 characters: case
// mapping, comparison ignoring case, the first hash (UTF-8 conversion and lookup3) and creating and
// releasing a string; the hash also reports its allocations.

#include "OVIX.API.Helpers.h"
#include "OVIX.Strings.h"

#include "AllocationCounter.h"
#include "RTL.Locale.h"
#include "ZOL.Hashes.h"

#include <benchmark/benchmark.h>

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <memory>
#include <random>

namespace {

// Sets the plug-in string object's operations beside direct ICU calls or a plain string copy on
// the same input. SampleText is seeded, so two benchmarks given the same length see the same
// characters. Each benchmark prepares its strings, collator or buffer before the loop, so that the
// loop holds just the operation, and is registered for both lengths through Sizes.
UnicodeString SampleText(size_t ALength, unsigned ASeed = 7)
{
    std::mt19937 Random(ASeed);
    std::uniform_int_distribution<int> Kind(0, 9), Letter(0, 25);
    UnicodeString Result;
    // Each round appends exactly one UTF-16 unit, so the result has exactly the wanted length; 0
    // gives an empty string.
    while (Result.size() < ALength) {
        const int K = Kind(Random);
        // Of the ten kinds, 0 is a space, 1 is é, 2 to 4 are small letters and 5 to 9 capitals:
        // about 10, 10, 30 and 50 percent. The é keeps the text from being pure ASCII, which
        // matters for case mapping and for the UTF-8 length.
        Result += K == 0 ? u' ' : K == 1 ? u'é' : Char((K < 5 ? u'a' : u'A') + Letter(Random));
    }
    return Result;
}

void Sizes(benchmark::internal::Benchmark* B)
{
    B->Arg(64)->Arg(1024);
}

void BM_OVIXString_ChangeCase(benchmark::State& State)
{
    const TInterfacePtr<IOVIXString> S = CreateOVIXString(SampleText(size_t(State.range(0))));
    Integer Mode = 1;
    for (auto _ : State) {
        benchmark::DoNotOptimize(S->ChangeCase(Mode));
        // Switches between 1 and 2 (3 - 1 = 2, 3 - 2 = 1), so no call repeats the mode of the one
        // before.
        Mode = 3 - Mode;
    }
}
BENCHMARK(BM_OVIXString_ChangeCase)->Apply(Sizes);

void BM_ICU_u_strToLowerUpper(benchmark::State& State)
{
    UnicodeString Text = SampleText(size_t(State.range(0)));
    const char* Locale = UserLocaleName().c_str();
    bool Upper = false;
    for (auto _ : State) {
        // A buffer as long as the source is enough, because a to z and é map one to one in either
        // direction. Allocating it is part of the measured time.
        UnicodeString Result(Text.size(), u'\0');
        // ICU functions return at once when they are handed a failure code, so the code starts as
        // success in every round.
        UErrorCode Error = U_ZERO_ERROR;
        const int32_t Length = (Upper ? u_strToUpper : u_strToLower)(
            Result.data(), int32_t(Result.size()), Text.data(), int32_t(Text.size()), Locale, &Error);
        Result.resize(size_t(Length));
        // The result is the next round's input, and with the direction flipped each round has
        // letters to change.
        Text = std::move(Result);
        Upper = !Upper;
        benchmark::DoNotOptimize(Text.data());
    }
}
BENCHMARK(BM_ICU_u_strToLowerUpper)->Apply(Sizes);

void BM_OVIXString_CompareIgnoringCase(benchmark::State& State)
{
    const UnicodeString Text = SampleText(size_t(State.range(0)));
    const TInterfacePtr<IOVIXString> S = CreateOVIXString(Text);
    // The texts differ only by the extra last character, so the comparison has to go through the
    // whole common part before it can decide.
    const TInterfacePtr<IOVIXString> Other = CreateOVIXString(Text + u"x");
    Integer Result = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(S->Compare(Other.get(), &Result, true));
        benchmark::DoNotOptimize(Result);
    }
}
BENCHMARK(BM_OVIXString_CompareIgnoringCase)->Apply(Sizes);

void BM_ICU_ucol_strcoll(benchmark::State& State)
{
    const UnicodeString Text = SampleText(size_t(State.range(0)));
    const UnicodeString Other = Text + u"x";
    UErrorCode Error = U_ZERO_ERROR;
    UCollator* Collator = ucol_open(UserLocaleName().c_str(), &Error);
    // Secondary strength ignores case but still tells e from é. It is set once, before the loop,
    // like the opening of the collator.
    ucol_setStrength(Collator, UCOL_SECONDARY);
    for (auto _ : State)
        benchmark::DoNotOptimize(
            ucol_strcoll(Collator, Text.data(), int32_t(Text.size()), Other.data(), int32_t(Other.size())));
    ucol_close(Collator);
}
BENCHMARK(BM_ICU_ucol_strcoll)->Apply(Sizes);

void BM_OVIXString_FirstHash(benchmark::State& State)
{
    const TInterfacePtr<IOVIXString> S = CreateOVIXString(SampleText(size_t(State.range(0))));
    TInterfacePtr<IOVIXHashCode> Hash;
    (void)Supports(S, Hash);
    // Read after the string and its hash interface exist, so their own allocations stay out of the
    // average.
    const size_t Before = Allocations;
    for (auto _ : State) {
        // Makes the hash be worked out again; without it, later rounds could measure the reading
        // of a stored value.
        Hash->Recalculate();
        benchmark::DoNotOptimize(S->GetHashCode());
    }
    State.counters["allocs/iter"] =
        benchmark::Counter(double(Allocations - Before) / double(State.iterations()));
}
BENCHMARK(BM_OVIXString_FirstHash)->Apply(Sizes);

void BM_ICU_UTF8_lookup3(benchmark::State& State)
{
    const UnicodeString Text = SampleText(size_t(State.range(0)));
    // One UTF-16 unit takes at most 3 bytes in UTF-8, and a surrogate pair takes 4 for its two
    // units. 1024 units therefore need no more than 3072 bytes.
    std::vector<char> Buffer(Text.size() * 3);
    for (auto _ : State) {
        int32_t Length = 0;
        UErrorCode Error = U_ZERO_ERROR;
        u_strToUTF8(Buffer.data(), int32_t(Buffer.size()), &Length, Text.data(), int32_t(Text.size()),
                    &Error);
        TZOLHashState Hash;
        TZOLHashBobJenkins::Initialize(Hash);
        TZOLHashBobJenkins::Update(Hash, Buffer.data(), Cardinal(Length));
        benchmark::DoNotOptimize(Hash);
    }
}
BENCHMARK(BM_ICU_UTF8_lookup3)->Apply(Sizes);

void BM_OVIXString_CreateRelease(benchmark::State& State)
{
    const UnicodeString Text = SampleText(size_t(State.range(0)));
    for (auto _ : State) {
        // The reference goes at the end of the loop body, so each round pays for both creating and
        // releasing.
        TInterfacePtr<IOVIXString> S = CreateOVIXString(Text);
        benchmark::DoNotOptimize(S.get());
    }
}
BENCHMARK(BM_OVIXString_CreateRelease)->Apply(Sizes);

void BM_u16string_Copy(benchmark::State& State)
{
    const UnicodeString Text = SampleText(size_t(State.range(0)));
    for (auto _ : State) {
        // Both lengths are beyond what common libraries store inside the string object, so each
        // copy allocates.
        UnicodeString Copy = Text;
        benchmark::DoNotOptimize(Copy.data());
    }
}
BENCHMARK(BM_u16string_Copy)->Apply(Sizes);

} // namespace
