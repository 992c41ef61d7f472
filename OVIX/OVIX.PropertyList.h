#pragma once

// The base of the plug-in property lists: values by a 32-bit id, read and written as floats, integers,
// objects or Variants. A descendant overrides the Do... operations that read and write a property as a
// Variant or as an object; every typed method converts through the run-time layer's Variant.
//
// Every method first asks CheckAccess, which a descendant uses to refuse calls off the main thread or on
// a vanished object; a refusal returns its result and touches nothing. No exception leaves a method: a
// value that does not convert gives E_UNEXPECTED.

#include "OVIX.API.Helpers.h"

#include "RTL.Variants.h"

class TOVIXPropertyList : public TImplements<TInterfacedObjectEx, IOVIXPropertyList2>
{
    RTL_CLASS(TOVIXPropertyList, TInterfacedObjectEx)
public:
    TOVIXPropertyList() = default;

    // IOVIXPropertyList
    void BeginUpdate() override;
    void EndUpdate() override;
    HRESULT Reset() override;
    HRESULT GetValueAsFloat(Integer APropertyID, double* AValue) override;
    HRESULT GetValueAsInt32(Integer APropertyID, Integer* AValue) override;
    HRESULT GetValueAsInt64(Integer APropertyID, Int64* AValue) override;
    HRESULT GetValueAsObject(Integer APropertyID, const TGUID& AIID, void** AValue) override;
    HRESULT SetValueAsFloat(Integer APropertyID, double AValue) override;
    HRESULT SetValueAsInt32(Integer APropertyID, Integer AValue) override;
    HRESULT SetValueAsInt64(Integer APropertyID, Int64 AValue) override;
    HRESULT SetValueAsObject(Integer APropertyID, IInterface* AValue) override;
    // IOVIXPropertyList2: the value, or Null when it cannot be read.
    HRESULT GetValueAsVariant(Integer APropertyID, Variant* AValue) override;
    HRESULT SetValueAsVariant(Integer APropertyID, const Variant& AValue) override;

protected:
    virtual bool CheckAccess(HRESULT& AResult);
    virtual void DoBeginUpdate() {}
    virtual void DoEndUpdate() {}
    // Unknown ids give E_INVALIDARG.
    virtual void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult);
    // Id 0 unknown as a Variant is the custom object; a Variant property gives a string of its text.
    virtual TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID);
    virtual HRESULT DoReset() { return E_NOTIMPL; }
    virtual void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult);
    // Id 0 keeps any object as the custom object; other ids take strings as their text, else E_NOTIMPL.
    virtual void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult);

private:
    template <class TBody> HRESULT Checked(TBody&& ABody);
    template <class T, class TConvert> HRESULT GetTyped(Integer APropertyID, T* AValue, TConvert&& AConvert);

    TInterfacePtr<IInterface> FCustomObject;
};

// A property list (TBase) that also answers I, an interface derived from IOVIXPropertyList, and the
// further interfaces: I's property-list methods are the list's own.
template <class TBase, class I, class... IOthers> class TOVIXPropertyListOf : public TImplements<TBase, I, IOthers...>
{
public:
    using TImplements<TBase, I, IOthers...>::TImplements;

    void BeginUpdate() override { TBase::BeginUpdate(); }
    void EndUpdate() override { TBase::EndUpdate(); }
    HRESULT Reset() override { return TBase::Reset(); }
    HRESULT GetValueAsFloat(Integer AID, double* AValue) override { return TBase::GetValueAsFloat(AID, AValue); }
    HRESULT GetValueAsInt32(Integer AID, Integer* AValue) override { return TBase::GetValueAsInt32(AID, AValue); }
    HRESULT GetValueAsInt64(Integer AID, Int64* AValue) override { return TBase::GetValueAsInt64(AID, AValue); }
    HRESULT GetValueAsObject(Integer AID, const TGUID& AIID, void** AValue) override
    {
        return TBase::GetValueAsObject(AID, AIID, AValue);
    }
    HRESULT SetValueAsFloat(Integer AID, double AValue) override { return TBase::SetValueAsFloat(AID, AValue); }
    HRESULT SetValueAsInt32(Integer AID, Integer AValue) override { return TBase::SetValueAsInt32(AID, AValue); }
    HRESULT SetValueAsInt64(Integer AID, Int64 AValue) override { return TBase::SetValueAsInt64(AID, AValue); }
    HRESULT SetValueAsObject(Integer AID, IInterface* AValue) override { return TBase::SetValueAsObject(AID, AValue); }
};
