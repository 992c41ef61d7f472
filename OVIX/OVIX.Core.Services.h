#pragma once

// Services the core registers at start-up: the language texts for plug-ins (TOVIXCoreServiceMUI) and the
// program's version (TOVIXCoreServiceVersion).

#include "OVIX.API.Helpers.h"

#include "ZOL.MUI.h"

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
