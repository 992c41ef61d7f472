/*
 * Plays the plug-in's side of a preimage: the host reads its properties by number, asks for its
 * files and hands it streams for its settings. Tests fill the public fields to steer the answers
 * and read them back to see what arrived.
 */
#pragma once

// A plug-in's preimage for the tests: its ID, sorting template and files, and settings kept as bytes.

#include "OVIX.API.Playlists.h"
#include "OVIX.ObjectLists.h"
#include "OVIX.PropertyList.h"
#include "OVIX.Strings.h"

#include <string>
#include <vector>

class TTestPluginPreimage final
    : public TOVIXPropertyListOf<TOVIXPropertyList, IOVIXPlaylistPreimage, IOVIXPlaylistPreimageDataProvider>
{
    RTL_CLASS_INLINE(TTestPluginPreimage, TOVIXPropertyList)
public:
    explicit TTestPluginPreimage(UnicodeString AID) : ID(std::move(AID)) {}

    HRESULT Finalize() override
    {
        // The listener is forgotten, while the count keeps growing over later initializations, so
        // a test can tell one call from two.
        Listener = nullptr;
        ++Finalized;
        return S_OK;
    }
    HRESULT Initialize(IOVIXPlaylistPreimageListener* AListener) override
    {
        Listener = AListener;
        return S_OK;
    }
    HRESULT ConfigLoad(IOVIXStream* AStream) override
    {
        // Takes all from the current position to the end, so with size 10 and position 4 it reads
        // 6 bytes. Settings is resized before the read and stays so if the read falls short.
        Settings.assign(size_t(AStream->GetSize() - AStream->GetPosition()), '\0');
        return AStream->Read(Settings.data(), Cardinal(Settings.size())) == Integer(Settings.size()) ? S_OK
                                                                                                     : E_FAIL;
    }
    HRESULT ConfigSave(IOVIXStream* AStream) override
    {
        // No length is written, which fits ConfigLoad taking all the bytes that remain.
        return AStream->Write(Settings.data(), Cardinal(Settings.size()), nullptr);
    }
    HRESULT ExecuteDialog(void*) override { return E_FAIL; }
    HRESULT GetFiles(IOVIXTaskOwner* AOwner, Integer* AFlags, IOVIXObjectList** AList) override
    {
        if (AOwner->IsCanceled() != 0 || ApiFailed(FilesResult)) return FilesResult;
        *AFlags = Flags;
        auto* List = TOVIXObjectListAdapter::Create();
        for (const UnicodeString& Name : Files)
            (void)List->Add(CreateOVIXString(Name).get());
        (void)List->Add(static_cast<IOVIXPlaylistPreimage*>(this)) /* no string: skipped */;
        // This reference belongs to the caller, who has to release the list.
        List->_AddRef();
        *AList = List;
        return S_OK;
    }

    UnicodeString ID;
    UnicodeString SortingTemplate;
    std::vector<UnicodeString> Files;
    Integer Flags = 0;
    HRESULT FilesResult = S_OK;
    std::string Settings;
    IOVIXPlaylistPreimageListener* Listener = nullptr;
    Integer Finalized = 0;

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override
    {
        AResult = S_OK;
        // Properties 1 and 4 come from the fields, 2 and 3 are zero; for another number AValue is
        // left untouched and the result is an error.
        switch (APropertyID) {
        case 1:
            AValue = ID;
            break;
        case 2:
            AValue = Integer(0);
            break;
        case 3:
            AValue = Integer(0);
            break;
        case 4:
            AValue = SortingTemplate;
            break;
        default:
            AResult = E_INVALIDARG;
        }
    }
};

inline TInterfacePtr<TTestPluginPreimage> NewObject(const UnicodeString& AID)
{
    return TInterfacePtr<TTestPluginPreimage>(TTestPluginPreimage::Create(AID));
}
