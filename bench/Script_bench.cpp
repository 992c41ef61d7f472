// The script engine beside Lua 5.4 on the same three small programs: a loop of 10,000,000 rounds summing
// i mod 7; 100,000 appends of IntToStr(i) and a separator; a recursive Fib(25) and 1,000,000 calls of a
// two-argument function. Runs are timed on compiled programs with the step and time limits raised;
// compiling is timed apart, against luaL_loadbuffer of the same program, and for a generated skin script
// of 1,000 lines. A visualization frame: a handler's script sums all 768 spectrum bands and 1,024 waveform
// samples of one frame, against Lua reading the same frame through a userdata with __index.

#include "Script.Engine.h"
#include "Script.Statements.h"

#include "VOZ.Script.Providers.h"

#include "OVIX.Visualization.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <string>

namespace {

// Pairs each test program in script and in Lua, so that the benchmark argument, an index into
// Programs, picks the same work for both engines. Compiled turns a source into a ready TfsScript;
// ScriptRun compiles once and times only the execution, while ScriptCompile times the compiling.
// The Lua side keeps the loaded chunk on the stack and calls a copy of it each round. The two
// frame benchmarks read equal data from TestFrame, one through the visualization handler, the
// other through userdata views.
struct TProgram
{
    const char16_t* Script;
    const char* Lua;
};

// Both give 29,999,997: 1,428,571 full cycles of 21, then 1 + 2 + 3 for the last three rounds,
// which fits a 32-bit integer.
const TProgram Loop = {u"var i, s: Integer; begin s := 0; for i := 1 to 10000000 do s := s + i mod 7 end.",
                       "local s = 0 for i = 1, 10000000 do s = s + i % 7 end return s"};

// The result is 588,895 characters: 488,895 digits and 100,000 commas. Clearing s first lets the
// compiled program run again and again with the same work.
const TProgram Strings = {
    u"var i, n: Integer; s: string; begin s := ''; for i := 1 to 100000 do s := s + IntToStr(i) + ','; "
    u"n := Length(s) end.",
    "local s = '' for i = 1, 100000 do s = s .. tostring(i) .. ',' end return #s"};

// Fib(25) is 75,025 and takes 242,785 calls, so the cost of a call dominates.
const TProgram Fib = {u"function Fib(n: Integer): Integer; begin if n < 2 then Result := n else "
                      u"Result := Fib(n - 1) + Fib(n - 2) end; var r: Integer; begin r := Fib(25) end.",
                      "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
                      "return fib(25)"};

// The mod keeps s within 0 to 999, so Add returns at most 1,000,999; the plain sum,
// 500,000,500,000, would not fit 32 bits.
const TProgram Calls = {
    u"function Add(a, b: Integer): Integer; begin Result := a + b end; var i, s: Integer; "
    u"begin s := 0; for i := 1 to 1000000 do s := Add(s, i) mod 1000 end.",
    "local function add(a, b) return a + b end local s = 0 "
    "for i = 1, 1000000 do s = add(s, i) % 1000 end return s"};

// The order gives the benchmark arguments their meaning: 0 is Loop, 3 is Calls. A new entry also
// needs the DenseRange calls at the end widened.
const TProgram* const Programs[] = {&Loop, &Strings, &Fib, &Calls};

// Raises the engine limits for its lifetime and puts the saved values back in the destructor. The
// limits are shared, not per script, so copying is forbidden to keep a single restore.
class TUnlimited
{
public:
    TUnlimited() : FSaved(fsEngineLimits())
    {
        // The cast matters, since shifting a 32-bit integer by 40 is undefined. The time limit
        // below comes to about 12 days.
        fsEngineLimits().MaxSteps = Int64(1) << 40;
        fsEngineLimits().MaxMilliseconds = 1 << 30;
    }
    ~TUnlimited() { fsEngineLimits() = FSaved; }
    TUnlimited(const TUnlimited&) = delete;
    TUnlimited& operator=(const TUnlimited&) = delete;

private:
    TfsEngineLimits FSaved;
};

std::unique_ptr<TfsScript> Compiled(const char16_t* ASource)
{
    std::unique_ptr<TfsScript> Script(TfsScript::Create(nullptr));
    // Set before Compile, because the programs use IntToStr, Length and Copy without declaring
    // them.
    Script->FParent = fsGlobalUnit();
    Script->FSourceCode = ASource;
    Script->Compile();
    return Script;
}

void ScriptRun(benchmark::State& AState)
{
    // Declared before the script, so the raised limits cover compiling and running and are
    // restored only after the script is gone.
    const TUnlimited Limits;
    const std::unique_ptr<TfsScript> Script = Compiled(Programs[AState.range(0)]->Script);
    for (auto _ : AState)
        Script->FStatement->Execute();
}

void LuaRun(benchmark::State& AState)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const std::string Source = Programs[AState.range(0)]->Lua;
    if (luaL_loadbuffer(L, Source.data(), Source.size(), "bench") != LUA_OK) AState.SkipWithError("lua load");
    for (auto _ : AState) {
        // lua_pcall removes the function it calls, so a copy is pushed and the chunk stays for the
        // next round. The call leaves one value, a result or an error message, and the pop below
        // balances the stack either way.
        lua_pushvalue(L, -1);
        if (lua_pcall(L, 0, 1, 0) != LUA_OK) AState.SkipWithError("lua run");
        benchmark::DoNotOptimize(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    lua_close(L);
}

void ScriptCompile(benchmark::State& AState)
{
    // The script is a temporary, so creating and destroying it are timed with the compiling.
    for (auto _ : AState)
        benchmark::DoNotOptimize(Compiled(Programs[AState.range(0)]->Script));
}

void LuaCompile(benchmark::State& AState)
{
    lua_State* L = luaL_newstate();
    const std::string Source = Programs[AState.range(0)]->Lua;
    for (auto _ : AState) {
        luaL_loadbuffer(L, Source.data(), Source.size(), "bench");
        // Drops the chunk, or the error message, so that the stack does not grow with the
        // iterations.
        lua_pop(L, 1);
    }
    lua_close(L);
}

// A skin script of 1,000 lines: event procedures with locals, conditions, loops and calls.
UnicodeString SkinScript()
{
    UnicodeString Text = u"var Counter: Integer; Caption: string;\n";
    Integer Lines = 1;
    // Lines starts at 1 for the var line and each procedure adds 10, so the loop stops at 1,001
    // after Handler0 to Handler99; the main block makes it 1,002.
    for (Integer P = 0; Lines < 1000; ++P) {
        const UnicodeString N = IntToStr(P);
        Text += u"procedure Handler" + N +
                u"(Sender: Variant; Value: Integer);\n"
                u"var i, Sum: Integer; Text: string;\n"
                u"begin\n"
                u"  Sum := 0;\n"
                u"  for i := 1 to Value do\n"
                u"    if i mod 3 = 0 then Sum := Sum + i else Sum := Sum - 1;\n"
                u"  Text := 'Handler" +
                N +
                u": ' + IntToStr(Sum);\n"
                u"  if Length(Text) > 10 then Caption := Copy(Text, 1, 10) else Caption := Text;\n"
                u"  Counter := Counter + 1;\n"
                u"end;\n";
        Lines += 10;
    }
    return Text + u"begin Handler0(Null, 10) end.\n";
}

void ScriptCompileSkinScript(benchmark::State& AState)
{
    const UnicodeString Source = SkinScript();
    for (auto _ : AState)
        benchmark::DoNotOptimize(Compiled(Source.c_str()));
}

const char16_t* const FrameSum =
    u"var Total: Double;\r\nprocedure Execute(Data: TVisualizationData);\r\nvar c, i: Integer; s: Double;\r\n"
    u"begin\r\n  s := 0;\r\n  for c := 0 to 2 do for i := 0 to 255 do s := s + Data.Spectrum[c, i];\r\n"
    u"  for c := 0 to 1 do for i := 0 to 511 do s := s + Data.Waveform[c, i];\r\n  Total := s;\r\nend;";

// Lua reads two userdata views of the frame, each indexed by channel * length + index.
const char* const LuaFrameSum =
    "local spectrum, waveform = ... local s = 0 "
    "for c = 0, 2 do for i = 0, 255 do s = s + spectrum[c * 256 + i] end end "
    "for c = 0, 1 do for i = 0, 511 do s = s + waveform[c * 512 + i] end end return s";

std::unique_ptr<TOVIXVisualData> TestFrame()
{
    auto Frame = std::make_unique<TOVIXVisualData>();
    auto* Floats = reinterpret_cast<float*>(Frame.get());
    // Fills the frame as one flat run of floats: 768 for the spectrum, 1,024 for the waveform and
    // two more. Values repeat every 97 elements and stay below 1, so element 100 holds 3/97. The
    // count must follow the layout of TOVIXVisualData.
    for (Integer I = 0; I < 1794; ++I)
        Floats[I] = float(I % 97) / 97.0f;
    return Frame;
}

void ScriptVisualizationFrame(benchmark::State& AState)
{
    const std::unique_ptr<TVOZScriptableVisualizationHandler> Handler(
        TVOZScriptableVisualizationHandler::Create(nullptr));
    Handler->Script()->SetSource(FrameSum);
    const auto Frame = TestFrame();
    for (auto _ : AState)
        Handler->FrameReady(*Frame);
    // Checked after the loop, so a script that did not end in the expected state is reported as an
    // error and not as a time.
    if (Handler->Script()->State() != 2) AState.SkipWithError("the frame script failed");
}

// A view of Count floats of the frame; indexes are checked.
template <Integer Count> int LuaFrameIndex(lua_State* L)
{
    // The userdata block holds a pointer to the floats, not the floats themselves, hence the
    // double indirection.
    const auto* Floats = *static_cast<const float**>(lua_touserdata(L, 1));
    const lua_Integer Index = luaL_checkinteger(L, 2);
    if (Index < 0 || Index >= Count) return luaL_error(L, "index out of range");
    lua_pushnumber(L, Floats[Index]);
    return 1;
}

template <Integer Count> void PushLuaFrameView(lua_State* L, const float* AFloats)
{
    *static_cast<const float**>(lua_newuserdatauv(L, sizeof(float*), 0)) = AFloats;
    // The table goes on top of the userdata; setting __index takes the function off the stack and
    // lua_setmetatable takes the table, so just the userdata is left as the argument.
    lua_newtable(L);
    lua_pushcfunction(L, LuaFrameIndex<Count>);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
}

void LuaVisualizationFrame(benchmark::State& AState)
{
    // The views only point into this frame, so it has to outlive the calls.
    auto Frame = TestFrame();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_loadstring(L, LuaFrameSum) != LUA_OK) AState.SkipWithError("lua compile");
    for (auto _ : AState) {
        lua_pushvalue(L, -1);
        // Pushed in the order in which the chunk unpacks its arguments. The rows are read as one
        // run: channel 2, band 255 is index 767, the last that the check lets through.
        PushLuaFrameView<768>(L, &Frame->Spectrum[0][0]);
        PushLuaFrameView<1024>(L, &Frame->Waveform[0][0]);
        if (lua_pcall(L, 2, 1, 0) != LUA_OK) AState.SkipWithError("lua run");
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_close(L);
}

} // namespace

BENCHMARK(ScriptVisualizationFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(LuaVisualizationFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptRun)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaRun)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptCompile)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(LuaCompile)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptCompileSkinScript)->Unit(benchmark::kMillisecond);
