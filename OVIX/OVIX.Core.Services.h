#pragma once

// Services the core registers at start-up: the connection settings (TOVIXCoreServiceConnectionSettings),
// the language texts for plug-ins (TOVIXCoreServiceMUI), the session actions (TOVIXCoreServiceShutdown)
// and the program's version (TOVIXCoreServiceVersion).

#include "OVIX.API.Helpers.h"
#include "OVIX.Adapters.h"

#include "ZOL.MUI.h"

// The process's connection settings (TZOLWebSettings) as a property list: 1 the connection type (0 none,
// 1 the user's proxy, 2 the system's), 2-5 the proxy's server, port, user name and password, 6 the
// time-out in milliseconds (1000..30000), 7 the user agent. Texts with control characters are refused
// (E_INVALIDARG): they would reach the proxy and a request header. The password is a secret: it can be
// written and reads as empty.
class TOVIXCoreServiceConnectionSettings final : public TOVIXSimpleObjectAdapter
{
    RTL_CLASS(TOVIXCoreServiceConnectionSettings, TOVIXSimpleObjectAdapter)
public:
    TOVIXCoreServiceConnectionSettings() = default;

    // Also IID_IOVIXServiceConnectionSettings, as the property list.
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
};

// One instance for the process, which listens to the language file for the rest of the run: a change of
// its texts reaches the core's hooks as OVIXE_LANGUAGE_CHANGED. Main thread only.
class TOVIXCoreServiceMUI final
    : public TImplements<TInterfacedObjectEx, IOVIXServiceMUI, IZOLLocalizationListener3>
{
    RTL_CLASS(TOVIXCoreServiceMUI, TInterfacedObjectEx)
public:
    TOVIXCoreServiceMUI();
    // The process's instance, made on first use.
    [[nodiscard]] static IOVIXServiceMUI* Instance();

    // IOVIXServiceMUI: E_INVALIDARG for a part below -1 and a path without a key, E_FAIL for a key the
    // language lacks.
    HRESULT GetName(IOVIXString** AName) override;
    HRESULT GetValue(IOVIXString* AKeyPath, IOVIXString** AValue) override;
    HRESULT GetValuePart(IOVIXString* AKeyPath, Integer APart, IOVIXString** AValue) override;

    // IZOLLocalizationListener3
    void LangChanged() override {}
    void LangNotify() override;
};

// Session actions go through the countdown dialog unless 0x20 asks for them at once; then they, and the
// program's termination (0x10), are queued on the main thread on behalf of the service.
class TOVIXCoreServiceShutdown final : public TImplements<TInterfacedObjectEx, IOVIXServiceShutdown>
{
    RTL_CLASS(TOVIXCoreServiceShutdown, TInterfacedObjectEx)
public:
    TOVIXCoreServiceShutdown() = default;
    // Drops the calls still queued.
    ~TOVIXCoreServiceShutdown() override;

    // IOVIXServiceShutdown. Shutdown: E_INVALIDARG for an action above 5, before anything happens.
    HRESULT Restart(IOVIXString* AParams) override;
    HRESULT Shutdown(Integer AFlags) override;
};

class TOVIXCoreServiceVersion final : public TImplements<TInterfacedObjectEx, IOVIXServiceVersionInfo>
{
    RTL_CLASS(TOVIXCoreServiceVersion, TInterfacedObjectEx)
public:
    TOVIXCoreServiceVersion() = default;

    // 1 when the text holds "RC", else 2 for "BETA", 3 for "ALPHA", else 0; case is ignored.
    [[nodiscard]] static Integer BuildStateOf(UnicodeStringView AState);

    // IOVIXServiceVersionInfo
    HRESULT FormatInfo(IOVIXString** AText) override;
    Integer GetBuildDate() override;
    Integer GetBuildState() override;
    Integer GetBuildNumber() override;
    Integer GetVersionID() override;
};
