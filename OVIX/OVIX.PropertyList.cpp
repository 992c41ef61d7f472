/*
 * Turns the public property calls into a few Do... operations that a descendant overrides. A call
 * passes through Checked, which asks CheckAccess and then runs the body inside ApiBarrier. Typed
 * reads go on to DoGetValueAsVariant and convert its result; typed writes are packed into a
 * Variant and sent to SetValueAsVariant. Objects have their own pair of operations, which fall
 * back on the Variant ones for text. The only state held here is FCustomObject, kept for id 0.
 */
#include "OVIX.PropertyList.h"

#include "OVIX.Strings.h"

RTL_DEFINE_CLASS(TOVIXPropertyList);

// CheckAccess runs inside the barrier too, so an exception from an override is handled like one
// from the body. When it returns false, the result it set is returned and the body does not run.
template <class TBody> HRESULT TOVIXPropertyList::Checked(TBody&& ABody)
{
    return ApiBarrier([&] {
        HRESULT Result = S_OK;
        if (!CheckAccess(Result)) return Result;
        return ABody();
    });
}

// AValue is written only after a successful read and conversion; a refusal, a failed read or a
// throwing conversion leaves the caller's value as it was.
template <class T, class TConvert>
HRESULT TOVIXPropertyList::GetTyped(Integer APropertyID, T* AValue, TConvert&& AConvert)
{
    if (!AValue) return E_INVALIDARG;
    return Checked([&] {
        Variant Value;
        HRESULT Result = S_OK;
        DoGetValueAsVariant(APropertyID, Value, Result);
        if (ApiSucceeded(Result)) *AValue = AConvert(Value);
        return Result;
    });
}

// The base lets every call through. An override that returns false must also set AResult, or the
// refusal is reported as S_OK.
bool TOVIXPropertyList::CheckAccess(HRESULT& AResult)
{
    AResult = S_OK;
    return true;
}

// There is no result to return, so a refusal is dropped and DoBeginUpdate is just not called.
void TOVIXPropertyList::BeginUpdate()
{
    (void)Checked([&] {
        DoBeginUpdate();
        return S_OK;
    });
}

void TOVIXPropertyList::EndUpdate()
{
    (void)Checked([&] {
        DoEndUpdate();
        return S_OK;
    });
}

HRESULT TOVIXPropertyList::Reset()
{
    return Checked([&] { return DoReset(); });
}

HRESULT TOVIXPropertyList::GetValueAsFloat(Integer APropertyID, double* AValue)
{
    return GetTyped(APropertyID, AValue, [](const Variant& V) { return V.AsDouble(); });
}

HRESULT TOVIXPropertyList::GetValueAsInt32(Integer APropertyID, Integer* AValue)
{
    return GetTyped(APropertyID, AValue, [](const Variant& V) { return V.AsInteger(); });
}

HRESULT TOVIXPropertyList::GetValueAsInt64(Integer APropertyID, Int64* AValue)
{
    return GetTyped(APropertyID, AValue, [](const Variant& V) { return V.AsInt64(); });
}

// Unlike the typed reads, a failed read overwrites AValue, with Null.
HRESULT TOVIXPropertyList::GetValueAsVariant(Integer APropertyID, Variant* AValue)
{
    if (!AValue) return E_INVALIDARG;
    return Checked([&] {
        Variant Value;
        HRESULT Result = S_OK;
        DoGetValueAsVariant(APropertyID, Value, Result);
        *AValue = ApiSucceeded(Result) ? Value : Null();
        return Result;
    });
}

HRESULT TOVIXPropertyList::GetValueAsObject(Integer APropertyID, const TGUID& AIID, void** AValue)
{
    if (!AValue) return E_INVALIDARG;
    *AValue = nullptr;
    return Checked([&] {
        const TInterfacePtr<IInterface> Object = DoGetValueAsObject(APropertyID);
        return Object ? Object->QueryInterface(AIID, AValue) : E_INVALIDARG;
    });
}

// No access check here: SetValueAsVariant makes it, once for each write.
HRESULT TOVIXPropertyList::SetValueAsFloat(Integer APropertyID, double AValue)
{
    return SetValueAsVariant(APropertyID, Variant(AValue));
}

HRESULT TOVIXPropertyList::SetValueAsInt32(Integer APropertyID, Integer AValue)
{
    return SetValueAsVariant(APropertyID, Variant(AValue));
}

HRESULT TOVIXPropertyList::SetValueAsInt64(Integer APropertyID, Int64 AValue)
{
    return SetValueAsVariant(APropertyID, Variant(AValue));
}

HRESULT TOVIXPropertyList::SetValueAsVariant(Integer APropertyID, const Variant& AValue)
{
    return Checked([&] {
        HRESULT Result = S_OK;
        DoSetValueAsVariant(APropertyID, AValue, Result);
        return Result;
    });
}

HRESULT TOVIXPropertyList::SetValueAsObject(Integer APropertyID, IInterface* AValue)
{
    return Checked([&] {
        HRESULT Result = S_OK;
        DoSetValueAsObject(APropertyID, AValue, Result);
        return Result;
    });
}

// ---- The base behaviour ----

void TOVIXPropertyList::DoGetValueAsVariant(Integer, Variant& AValue, HRESULT& AResult)
{
    AValue = Variant();
    AResult = E_INVALIDARG;
}

// A property 5 that reads as the number 42 comes back as a string object "42". FCustomObject may
// be null, which GetValueAsObject reports as E_INVALIDARG.
TInterfacePtr<IInterface> TOVIXPropertyList::DoGetValueAsObject(Integer APropertyID)
{
    Variant Value;
    HRESULT Result = S_OK;
    DoGetValueAsVariant(APropertyID, Value, Result);
    if (Result == E_INVALIDARG && APropertyID == 0) return FCustomObject;
    if (ApiSucceeded(Result)) return CreateOVIXString(VarToStr(Value));
    return nullptr;
}

void TOVIXPropertyList::DoSetValueAsVariant(Integer, const Variant&, HRESULT& AResult)
{
    AResult = E_INVALIDARG;
}

void TOVIXPropertyList::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    // Returning with AResult untouched keeps the S_OK set by SetValueAsObject. A null AValue
    // clears the custom object, while under another id it gives E_NOTIMPL.
    if (APropertyID == 0) {
        FCustomObject = AValue;
        return;
    }
    UnicodeString Text;
    if (AValue && TryOVIXStringToString(AValue, Text))
        DoSetValueAsVariant(APropertyID, Variant(Text), AResult);
    else
        AResult = E_NOTIMPL;
}
