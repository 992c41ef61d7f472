#pragma once

// IOVIXConfig over settings files: typed values by a key path 'Section\Key'. TOVIXConfigAdapter works on
// a settings file of its own (or one it is given) from any thread, without a lock; the configuration
// service TOVIXCoreServiceConfig works on CoreConfig from the main thread only.
//
// A path splits at its first "\": 'A\B\C' is key 'B\C' of section 'A'; a path without "\" names a
// whole section, which only Delete takes. Paths come from plug-ins, so a path longer than 1024
// characters, a section with "]", or a key with "=" or one that begins with "[", or either with a line
// break, is refused with E_INVALIDARG: it could add sections or keys to the file. Line breaks in values
// are stored as "\n", as the settings file writes them.

#include "OVIX.API.Helpers.h"

#include "ZOL.Utils.Common.h"

class TZOLIniFile;

// A key path split at its first "\": without one the whole text is the section and the key is empty.
struct TOVIXKeyPath
{
    UnicodeString Section;
    UnicodeString Key;
};

// E_INVALIDARG for a path that is not 'Section\Key' (or 'Section' alone with AAllowSection) or that
// could add lines to a settings file.
HRESULT SplitKeyPath(IOVIXString* AKeyPath, TOVIXKeyPath& APath, bool AAllowSection);

// The typed methods over DoReadString and DoWriteString; I is IOVIXConfig or a descendant.
template <class I> class TOVIXAbstractConfigAdapter : public TImplements<TInterfacedObjectEx, I>
{
    RTL_CLASS_INLINE(TOVIXAbstractConfigAdapter, TInterfacedObjectEx)
public:
    TOVIXAbstractConfigAdapter() = default;

    // IOVIXConfig
    HRESULT GetValueAsFloat(IOVIXString* AKeyPath, double* AValue) override;
    HRESULT GetValueAsInt32(IOVIXString* AKeyPath, Integer* AValue) override;
    HRESULT GetValueAsInt64(IOVIXString* AKeyPath, Int64* AValue) override;
    HRESULT GetValueAsStream(IOVIXString* AKeyPath, IOVIXStream** AValue) override;
    HRESULT GetValueAsString(IOVIXString* AKeyPath, IOVIXString** AValue) override;
    HRESULT SetValueAsFloat(IOVIXString* AKeyPath, double AValue) override;
    HRESULT SetValueAsInt32(IOVIXString* AKeyPath, Integer AValue) override;
    HRESULT SetValueAsInt64(IOVIXString* AKeyPath, Int64 AValue) override;
    HRESULT SetValueAsStream(IOVIXString* AKeyPath, IOVIXStream* AValue) override;
    HRESULT SetValueAsString(IOVIXString* AKeyPath, IOVIXString* AValue) override;

protected:
    // False, with AResult, when the caller may not use the settings.
    virtual bool CheckAccess(HRESULT& AResult);
    // S_OK when found, E_FAIL when the section or key is missing.
    virtual HRESULT DoReadString(IOVIXString* AKeyPath, UnicodeString& AValue) = 0;
    virtual HRESULT DoWriteString(IOVIXString* AKeyPath, UnicodeStringView AValue) = 0;
};

// The settings of GetIniFile, which is also the object of IObject.
template <class I> class TOVIXCustomConfigAdapter : public TImplements<TOVIXAbstractConfigAdapter<I>, IObject>
{
    RTL_CLASS_INLINE(TOVIXCustomConfigAdapter, TOVIXAbstractConfigAdapter<I>)
public:
    TOVIXCustomConfigAdapter() = default;

    // IObject: the settings file.
    TObject* GetObject() override;

    // IOVIXConfig
    HRESULT Delete(IOVIXString* AKeyPath) override;

protected:
    [[nodiscard]] virtual TZOLIniFile* GetIniFile() = 0;

    HRESULT DoReadString(IOVIXString* AKeyPath, UnicodeString& AValue) override;
    HRESULT DoWriteString(IOVIXString* AKeyPath, UnicodeStringView AValue) override;
};

class TOVIXConfigAdapter final : public TOVIXCustomConfigAdapter<IOVIXConfig>
{
    RTL_CLASS(TOVIXConfigAdapter, TOVIXCustomConfigAdapter<IOVIXConfig>)
public:
    // Over a new in-memory settings file.
    TOVIXConfigAdapter();
    TOVIXConfigAdapter(TZOLIniFile* AIniFile, bool AOwnsFile);
    ~TOVIXConfigAdapter() override;

protected:
    TZOLIniFile* GetIniFile() override { return FIniFile; }

private:
    TZOLIniFile* FIniFile;
    bool FOwnsFile;
};

// The configuration service: CoreConfig, main thread only (E_ACCESSDENIED elsewhere).
class TOVIXCoreServiceConfig final : public TOVIXCustomConfigAdapter<IOVIXServiceConfig>
{
    RTL_CLASS(TOVIXCoreServiceConfig, TOVIXCustomConfigAdapter<IOVIXServiceConfig>)
public:
    TOVIXCoreServiceConfig() = default;

    // IOVIXServiceConfig: saves CoreConfig when it was changed.
    HRESULT FlushCache() override;

protected:
    bool CheckAccess(HRESULT& AResult) override;
    TZOLIniFile* GetIniFile() override;
};

extern template class TOVIXAbstractConfigAdapter<IOVIXConfig>;
extern template class TOVIXAbstractConfigAdapter<IOVIXServiceConfig>;
extern template class TOVIXCustomConfigAdapter<IOVIXConfig>;
extern template class TOVIXCustomConfigAdapter<IOVIXServiceConfig>;
