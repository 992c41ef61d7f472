#pragma once

// A data object of fixed formats and a drop source with the system's rule, for drag tests.

#include "UI.DragDrop.h"

#include "RTL.Objects.h"

#include <cstring>
#include <utility>
#include <vector>

// Data of fixed formats.
class TTestData final : public TImplements<TInterfacedObject, IDataObject>
{
    RTL_CLASS_INLINE(TTestData, TInterfacedObject)
public:
    explicit TTestData(std::vector<std::pair<Word, TBytes>> AFormats) : FFormats(std::move(AFormats)) {}

    HRESULT GetData(const TFormatEtc& formatetcIn, TStgMedium& medium) override
    {
        medium = TStgMedium();
        for (const auto& [Format, Bytes] : FFormats)
            if (Format == formatetcIn.cfFormat) {
                medium.tymed = TYMED_HGLOBAL;
                medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, Bytes.size());
                std::memcpy(GlobalLock(medium.hGlobal), Bytes.data(), Bytes.size());
                GlobalUnlock(medium.hGlobal);
                return S_OK;
            }
        return DV_E_FORMATETC;
    }
    HRESULT GetDataHere(const TFormatEtc&, TStgMedium&) override { return E_NOTIMPL; }
    HRESULT QueryGetData(const TFormatEtc&) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(const TFormatEtc&, TFormatEtc&) override { return E_NOTIMPL; }
    HRESULT SetData(const TFormatEtc&, TStgMedium&, bool) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(Cardinal, TInterfacePtr<IEnumFORMATETC>& enumFormatEtc) override
    {
        enumFormatEtc = TEnum::Create(this);
        return S_OK;
    }
    HRESULT DAdvise(const TFormatEtc&, Cardinal, IAdviseSink*, Cardinal&) override { return E_NOTIMPL; }
    HRESULT DUnadvise(Cardinal) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(TInterfacePtr<IEnumSTATDATA>&) override { return E_NOTIMPL; }

private:
    class TEnum final : public TImplements<TInterfacedObject, IEnumFORMATETC>
    {
        RTL_CLASS_INLINE(TEnum, TInterfacedObject)
    public:
        explicit TEnum(TTestData* AData) : FData(AData) {}
        HRESULT Next(Cardinal celt, TFormatEtc* rgelt, Cardinal* pceltFetched) override
        {
            Cardinal N = 0;
            for (; N < celt && FIndex < FData->FFormats.size(); ++N)
                rgelt[N] = {FData->FFormats[FIndex++].first, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            if (pceltFetched) *pceltFetched = N;
            return N == celt ? S_OK : S_FALSE;
        }
        HRESULT Skip(Cardinal) override { return E_NOTIMPL; }
        HRESULT Reset() override { return E_NOTIMPL; }
        HRESULT Clone(TInterfacePtr<IEnumFORMATETC>&) override { return E_NOTIMPL; }

    private:
        TInterfacePtr<TTestData> FData;
        size_t FIndex = 0;
    };

    std::vector<std::pair<Word, TBytes>> FFormats;
};

// Drops as the system's rule has it, and keeps the effects it was shown.
class TTestSource final : public TImplements<TInterfacedObject, IDropSource>
{
    RTL_CLASS_INLINE(TTestSource, TInterfacedObject)
public:
    HRESULT QueryContinueDrag(bool fEscapePressed, Cardinal grfKeyState) override
    {
        if (fEscapePressed) return DRAGDROP_S_CANCEL;
        return grfKeyState & (MK_LBUTTON | MK_RBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(Cardinal dwEffect) override
    {
        Feedback.push_back(dwEffect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

    std::vector<Cardinal> Feedback;
};

// A text as CF_UNICODETEXT bytes, with its zero.
inline TBytes TextBytes(const UnicodeString& AText)
{
    const auto* Data = reinterpret_cast<const Byte*>(AText.c_str());
    return TBytes(Data, Data + (AText.size() + 1) * 2);
}
