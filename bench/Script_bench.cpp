// The script engine beside Lua 5.4 on the same three small programs: a loop of 10,000,000 rounds summing
// i mod 7; 100,000 appends of IntToStr(i) and a separator; a recursive Fib(25) and 1,000,000 calls of a
// two-argument function. Runs are timed on compiled programs with the step and time limits raised;
// compiling is timed apart, against luaL_loadbuffer of the same program, and for a generated skin script
// of 1,000 lines.

#include "Script.Engine.h"
#include "Script.Statements.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <string>

namespace {

struct TProgram
{
    const char16_t* Script;
    const char* Lua;
};

const TProgram Loop = {u"var i, s: Integer; begin s := 0; for i := 1 to 10000000 do s := s + i mod 7 end.",
                       "local s = 0 for i = 1, 10000000 do s = s + i % 7 end return s"};

const TProgram Strings = {
    u"var i, n: Integer; s: string; begin s := ''; for i := 1 to 100000 do s := s + IntToStr(i) + ','; "
    u"n := Length(s) end.",
    "local s = '' for i = 1, 100000 do s = s .. tostring(i) .. ',' end return #s"};

const TProgram Fib = {u"function Fib(n: Integer): Integer; begin if n < 2 then Result := n else "
                      u"Result := Fib(n - 1) + Fib(n - 2) end; var r: Integer; begin r := Fib(25) end.",
                      "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
                      "return fib(25)"};

const TProgram Calls = {
    u"function Add(a, b: Integer): Integer; begin Result := a + b end; var i, s: Integer; "
    u"begin s := 0; for i := 1 to 1000000 do s := Add(s, i) mod 1000 end.",
    "local function add(a, b) return a + b end local s = 0 "
    "for i = 1, 1000000 do s = add(s, i) % 1000 end return s"};

const TProgram* const Programs[] = {&Loop, &Strings, &Fib, &Calls};

class TUnlimited
{
public:
    TUnlimited() : FSaved(fsEngineLimits())
    {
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
    Script->FParent = fsGlobalUnit();
    Script->FSourceCode = ASource;
    Script->Compile();
    return Script;
}

void ScriptRun(benchmark::State& AState)
{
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
        lua_pushvalue(L, -1);
        if (lua_pcall(L, 0, 1, 0) != LUA_OK) AState.SkipWithError("lua run");
        benchmark::DoNotOptimize(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    lua_close(L);
}

void ScriptCompile(benchmark::State& AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(Compiled(Programs[AState.range(0)]->Script));
}

void LuaCompile(benchmark::State& AState)
{
    lua_State* L = luaL_newstate();
    const std::string Source = Programs[AState.range(0)]->Lua;
    for (auto _ : AState) {
        luaL_loadbuffer(L, Source.data(), Source.size(), "bench");
        lua_pop(L, 1);
    }
    lua_close(L);
}

// A skin script of 1,000 lines: event procedures with locals, conditions, loops and calls.
UnicodeString SkinScript()
{
    UnicodeString Text = u"var Counter: Integer; Caption: string;\n";
    Integer Lines = 1;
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

} // namespace

BENCHMARK(ScriptRun)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaRun)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptCompile)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(LuaCompile)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptCompileSkinScript)->Unit(benchmark::kMillisecond);
