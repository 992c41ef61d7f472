// Stored intermediate code from a skin, in either form: arbitrary bytes, or valid code that the fuzzer
// mutates, end in a compile error or in a program, and a program then runs under small limits without
// crashing.
// Run: build/fuzz/fuzz/Script.IL_fuzz fuzz/corpus/Script.IL

#include "Script.Engine.h"
#include "Script.Statements.h"

#include "RTL.Streams.h"

#include <memory>

namespace {

void SetSmallLimits()
{
    TfsEngineLimits& Limits = fsEngineLimits();
    Limits.MaxSteps = 20000;
    Limits.MaxMilliseconds = 200;
    Limits.MaxRecursion = 64;
    Limits.MaxStringLength = 65536;
    Limits.MaxArrayElements = 65536;
    Limits.MaxMemory = Int64(4) << 20;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const bool LimitsSet = (SetSmallLimits(), true);
    (void)LimitsSet;
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Stream->WriteBuffer(Data, Size);
    Stream->SetPosition(0);
    const std::unique_ptr<TfsScript> Script(TfsScript::Create(nullptr));
    Script->FParent = fsGlobalUnit();
    try {
        Script->SetILCode(Stream.get());
    } catch (const Exception&) {
        return 0;
    }
    try {
        Script->FStatement->Execute();
    } catch (const Exception&) {
    }
    return 0;
}
