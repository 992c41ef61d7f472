#pragma once

// The helper layer through which the program's own code uses the plug-in API as a plug-in would: result
// tests, the exception barrier, checked out-parameters and texts, the kept core interface and the
// property-list readers and writers. Its exceptions are plain Exceptions for use inside the program;
// none crosses the API.

#include "OVIX.API.h"

#include "RTL.Objects.h"
#include "RTL.Strings.h"
#include "ZOL.Classes.h"

#include <exception>
#include <type_traits>

[[nodiscard]] constexpr bool ApiFailed(HRESULT AResult)
{
    return AResult < 0;
}
[[nodiscard]] constexpr bool ApiSucceeded(HRESULT AResult)
{
    return AResult >= 0;
}

// Raises Exception with AFormatText formatted with the code as its one argument when AResult is negative.
void CheckResult(HRESULT AResult, UnicodeStringView AFormatText);

// The exception barrier of API methods: ABody's result, or AOnException (E_UNEXPECTED; -1 for methods
// that return a count) when an exception escapes it.
template <class TBody, class TResult = std::invoke_result_t<TBody>>
[[nodiscard]] TResult ApiBarrier(TBody&& ABody, TResult AOnException = TResult(E_UNEXPECTED)) noexcept
{
    try {
        return ABody();
    } catch (...) {
        return AOnException;
    }
}

// The counted base of the helper layer's objects: count 1 until AfterConstruction, "Invalid Pointer" when
// freed while referenced.
using TInterfacedObjectEx = TZOLInterfacedObject;

// ---- Out-parameters ----

// A nil pointer gives E_INVALIDARG, memory that cannot be read (or written) E_POINTER; a failed write
// leaves the memory as it was.
[[nodiscard]] bool TryReadInt32Param(const void* APtr, Integer& AValue, HRESULT& AResult);
[[nodiscard]] bool TryReadFloatParam(const void* APtr, float& AValue, HRESULT& AResult);
[[nodiscard]] Integer ReadInt32Param(const void* APtr, Integer ADefault);
[[nodiscard]] float ReadFloatParam(const void* APtr, float ADefault);
HRESULT WriteInt32Param(void* APtr, Integer AValue);
HRESULT WriteFloatParam(void* APtr, float AValue);

// ---- Texts from plug-ins ----

// The longest text a plug-in may pass, in characters.
inline constexpr Integer OVIXMaxTextLength = 16 * 1024 * 1024;

// Reads ACount characters at AChars, or with a negative count the zero-terminated text there, into
// AText. A count above AMaxCount, or no terminator within AMaxCount characters, gives E_INVALIDARG before
// anything is allocated; characters that cannot be read give the empty text and S_OK. A nil pointer
// reads as the empty text.
HRESULT ReadTextParam(const Char* AChars, Integer ACount, UnicodeString& AText,
                      Integer AMaxCount = OVIXMaxTextLength);

// ---- The core interface ----

class TOVIXAPIWrappers
{
public:
    // Keeps the core interface (the core's start-up); Finalize drops it (its stop).
    static void Initialize(IOVIXCore* ACore);
    static void Finalize();
};

// Raises "Plugin was not initialized" when no core interface is kept.
[[nodiscard]] IOVIXCore* CoreIntf();
// False without a core interface; else the core's QueryInterface succeeded.
[[nodiscard]] bool GetService(const TGUID& AIID, void** AService);
template <class I> [[nodiscard]] bool GetService(TInterfacePtr<I>& AService)
{
    return GetService(I::IID, AService.ReleaseAndGetAddressOf());
}
// The core's CreateObject; a failure raises "Cannot create object (%d)" with its result.
void CreateCoreObject(const TGUID& AIID, void** AObj);
template <class I> [[nodiscard]] TInterfacePtr<I> CreateCoreObject()
{
    TInterfacePtr<I> Result;
    CreateCoreObject(I::IID, Result.ReleaseAndGetAddressOf());
    return Result;
}
// The core's folder of kind 0; raises "Profile path is not found" when it gives none.
[[nodiscard]] UnicodeString GetCoreProfilePath();

// ---- Strings ----

// A new string object holding AText.
[[nodiscard]] TInterfacePtr<IOVIXString> CreateOVIXString(UnicodeStringView AText);
// The text of a string object; empty for nil and for what is no string.
[[nodiscard]] UnicodeString IOVIXStringToText(IInterface* S);
[[nodiscard]] inline UnicodeString CoreStringToString(IInterface* S)
{
    return IOVIXStringToText(S);
}

// ---- Property lists ----

// The readers answer ADefault (or false and an empty text) for a nil list and for a failed read.
[[nodiscard]] bool PropListGetBool(IOVIXPropertyList* AList, Integer APropertyID, bool ADefault);
[[nodiscard]] double PropListGetFloat(IOVIXPropertyList* AList, Integer APropertyID, double ADefault);
[[nodiscard]] Integer PropListGetInt32(IOVIXPropertyList* AList, Integer APropertyID, Integer ADefault);
[[nodiscard]] bool TryGetPropertyAsString(IOVIXPropertyList* AList, Integer APropertyID,
                                          TInterfacePtr<IOVIXString>& S);
[[nodiscard]] bool PropListGetString(IOVIXPropertyList* AList, Integer APropertyID, UnicodeString& AText);
[[nodiscard]] UnicodeString GetPropertyAsString(IOVIXPropertyList* AList, Integer APropertyID);
[[nodiscard]] inline bool PropertyListGetBoolean(IOVIXPropertyList* AList, Integer APropertyID, bool ADefault)
{
    return PropListGetBool(AList, APropertyID, ADefault);
}

// The writers raise "PropList is nil" for a nil list and the list's failure as "%d" with its code.
void PropListSetInt32(IOVIXPropertyList* AList, Integer APropertyID, Integer AValue);
// Writes 1 or 0.
void PropListSetBool(IOVIXPropertyList* AList, Integer APropertyID, bool AValue);
// Writes -1 or 0, as Booleans of the player's own properties are stored.
void PropertyListSetBoolean(IOVIXPropertyList* AList, Integer APropertyID, bool AValue);
