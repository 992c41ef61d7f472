/*
 * Carries values between the plug-in interfaces and the program's own types: numbers and texts at
 * raw addresses, the core object's services, and the properties of a list. Raw addresses go
 * through TryReadMemory and TryWriteMemory, so a failed access becomes a result code, a default or
 * an empty text. The core wrappers share one pointer, which TOVIXAPIWrappers::Initialize has to
 * set before CoreIntf, CreateCoreObject or GetCoreProfilePath can work. Property getters fall back
 * quietly, while setters throw through CheckResult.
 */
#include "OVIX.API.Helpers.h"

#include "OVIX.Strings.h"

#include "OS.Memory.h"
#include "RTL.Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

// Null before Initialize and after Finalize; GetService then answers false, whereas CoreIntf
// throws.
TInterfacePtr<IOVIXCore> GCore;

// A null address gives E_INVALIDARG and a failed read E_POINTER, so AResult tells the two apart.
// The value is copied as raw bytes, so T must be trivially copyable.
template <class T> bool TryReadParam(const void* APtr, T& AValue, HRESULT& AResult)
{
    if (!APtr)
        AResult = E_INVALIDARG;
    else
        AResult = TryReadMemory(&AValue, APtr, sizeof(T)) ? S_OK : E_POINTER;
    return AResult == S_OK;
}

template <class T> HRESULT WriteParam(void* APtr, T AValue)
{
    if (!APtr) return E_INVALIDARG;
    return TryWriteMemory(APtr, &AValue, sizeof(T)) ? S_OK : E_POINTER;
}

// Reads a zero-terminated text a page at a time, so that no read reaches past the page of the
// terminator.
HRESULT ReadZeroTerminated(const Char* AChars, UnicodeString& AText, Integer AMaxCount)
{
    static const uintptr_t PageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    Char Chunk[4096 / sizeof(Char)];
    const Byte* P = reinterpret_cast<const Byte*>(AChars);
    size_t Left = size_t(AMaxCount) * sizeof(Char);
    // Bytes of a character cut by a page edge wait for the next chunk.
    size_t Carried = 0;
    AText.clear();
    while (Left > 0) {
        const uintptr_t Address = reinterpret_cast<uintptr_t>(P);
        // The read stops at the page edge, the free room in Chunk or the remaining limit,
        // whichever is nearest. With 4096-byte pages, an address 4093 bytes into its page gives a
        // first read of 3 bytes.
        size_t Size = std::min({size_t(PageSize - Address % PageSize), sizeof(Chunk) - Carried, Left});
        // A failed read drops the text gathered so far and still reports success with an empty
        // text.
        if (!TryReadMemory(reinterpret_cast<Byte*>(Chunk) + Carried, P, Size)) {
            AText.clear();
            return S_OK;
        }
        P += Size;
        Left -= Size;
        Size += Carried;
        const size_t Count = Size / sizeof(Char);
        const Char* End = std::find(Chunk, Chunk + Count, Char(0));
        AText.append(Chunk, size_t(End - Chunk));
        if (End != Chunk + Count) return S_OK;
        // An odd address splits a character at the page edge: of 3 bytes read, one two-byte
        // character is used and 1 byte moves to the front, where the next read completes it.
        Carried = Size % sizeof(Char);
        if (Carried) std::memmove(Chunk, reinterpret_cast<Byte*>(Chunk) + Size - Carried, Carried);
    }
    // The limit includes the terminator: with AMaxCount 4, "abc" passes, but "abcd" uses up all
    // four characters without a zero and is rejected.
    AText.clear();
    return E_INVALIDARG;
}

} // namespace

// AResult is the sole format argument, so AFormatText can hold one %d at most.
void CheckResult(HRESULT AResult, UnicodeStringView AFormatText)
{
    if (ApiFailed(AResult)) throw Exception(AFormatText, {AResult});
}

// ---- Out-parameters ----

bool TryReadInt32Param(const void* APtr, Integer& AValue, HRESULT& AResult)
{
    return TryReadParam(APtr, AValue, AResult);
}

bool TryReadFloatParam(const void* APtr, float& AValue, HRESULT& AResult)
{
    return TryReadParam(APtr, AValue, AResult);
}

Integer ReadInt32Param(const void* APtr, Integer ADefault)
{
    HRESULT Result;
    Integer Value = 0;
    return TryReadInt32Param(APtr, Value, Result) ? Value : ADefault;
}

float ReadFloatParam(const void* APtr, float ADefault)
{
    HRESULT Result;
    float Value = 0;
    return TryReadFloatParam(APtr, Value, Result) ? Value : ADefault;
}

HRESULT WriteInt32Param(void* APtr, Integer AValue)
{
    return WriteParam(APtr, AValue);
}

HRESULT WriteFloatParam(void* APtr, float AValue)
{
    return WriteParam(APtr, AValue);
}

// ---- Texts from plug-ins ----

HRESULT ReadTextParam(const Char* AChars, Integer ACount, UnicodeString& AText, Integer AMaxCount)
{
    // Checked before the null test, so an excessive count is refused even without a text.
    if (ACount > AMaxCount) return E_INVALIDARG;
    if (!AChars || ACount == 0) {
        AText.clear();
        return S_OK;
    }
    // A negative count means that the text is zero-terminated.
    if (ACount < 0) return ReadZeroTerminated(AChars, AText, AMaxCount);
    AText.resize(size_t(ACount));
    if (!TryReadMemory(AText.data(), AChars, size_t(ACount) * sizeof(Char))) AText.clear();
    return S_OK;
}

// ---- The core interface ----

void TOVIXAPIWrappers::Initialize(IOVIXCore* ACore)
{
    GCore = ACore;
}

void TOVIXAPIWrappers::Finalize()
{
    GCore.Reset();
}

IOVIXCore* CoreIntf()
{
    if (!GCore) throw Exception(u"Plugin was not initialized");
    return GCore.get();
}

bool GetService(const TGUID& AIID, void** AService)
{
    *AService = nullptr;
    // AService is already null here, so a caller finds null when there is no core.
    return GCore && ApiSucceeded(GCore->QueryInterface(AIID, AService));
}

void CreateCoreObject(const TGUID& AIID, void** AObj)
{
    CheckResult(CoreIntf()->CreateObject(AIID, AObj), u"Cannot create object (%d)");
}

UnicodeString GetCoreProfilePath()
{
    TInterfacePtr<IOVIXString> Path;
    if (ApiFailed(CoreIntf()->GetPath(0, reinterpret_cast<IOVIXString**>(Path.ReleaseAndGetAddressOf()))))
        throw Exception(u"Profile path is not found");
    return IOVIXStringToText(Path.get());
}

// ---- Strings ----

TInterfacePtr<IOVIXString> CreateOVIXString(UnicodeStringView AText)
{
    return TOVIXStringAdapter::Create(UnicodeString(AText));
}

UnicodeString IOVIXStringToText(IInterface* S)
{
    return OVIXStringToString(S);
}

// ---- Property lists ----

bool PropListGetBool(IOVIXPropertyList* AList, Integer APropertyID, bool ADefault)
{
    Integer Value = 0;
    if (!AList || ApiFailed(AList->GetValueAsInt32(APropertyID, &Value))) return ADefault;
    // Any non-zero number is true, so both the 1 of PropListSetBool and the -1 of
    // PropertyListSetBoolean read back as true.
    return Value != 0;
}

double PropListGetFloat(IOVIXPropertyList* AList, Integer APropertyID, double ADefault)
{
    double Value = 0;
    if (!AList || ApiFailed(AList->GetValueAsFloat(APropertyID, &Value))) return ADefault;
    return Value;
}

Integer PropListGetInt32(IOVIXPropertyList* AList, Integer APropertyID, Integer ADefault)
{
    Integer Value = 0;
    if (!AList || ApiFailed(AList->GetValueAsInt32(APropertyID, &Value))) return ADefault;
    return Value;
}

// Success also requires a non-null object: a list that reports success but hands out nothing
// counts as having no text.
bool TryGetPropertyAsString(IOVIXPropertyList* AList, Integer APropertyID, TInterfacePtr<IOVIXString>& S)
{
    S.Reset();
    return AList &&
           ApiSucceeded(AList->GetValueAsObject(APropertyID, IOVIXString::IID, S.ReleaseAndGetAddressOf())) &&
           S;
}

bool PropListGetString(IOVIXPropertyList* AList, Integer APropertyID, UnicodeString& AText)
{
    TInterfacePtr<IOVIXString> S;
    AText.clear();
    if (!TryGetPropertyAsString(AList, APropertyID, S)) return false;
    AText = IOVIXStringToText(S.get());
    return true;
}

// A missing property and an empty text look alike here; PropListGetString tells them apart.
UnicodeString GetPropertyAsString(IOVIXPropertyList* AList, Integer APropertyID)
{
    UnicodeString Text;
    (void)PropListGetString(AList, APropertyID, Text);
    return Text;
}

void PropListSetInt32(IOVIXPropertyList* AList, Integer APropertyID, Integer AValue)
{
    if (!AList) throw Exception(u"PropList is nil");
    CheckResult(AList->SetValueAsInt32(APropertyID, AValue), u"%d");
}

void PropListSetBool(IOVIXPropertyList* AList, Integer APropertyID, bool AValue)
{
    PropListSetInt32(AList, APropertyID, AValue ? 1 : 0);
}

// Stores true as -1, for properties whose readers expect all bits set, where PropListSetBool
// stores 1.
void PropertyListSetBoolean(IOVIXPropertyList* AList, Integer APropertyID, bool AValue)
{
    PropListSetInt32(AList, APropertyID, AValue ? -1 : 0);
}
