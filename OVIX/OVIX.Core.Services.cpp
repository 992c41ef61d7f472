#include "OVIX.Core.Services.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Config.h"
#include "OVIX.Core.Messages.h"

#include "RTL.DateTime.h"
#include "ZOL.UI.Version.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

RTL_DEFINE_CLASS(TOVIXCoreServiceMUI);
RTL_DEFINE_CLASS(TOVIXCoreServiceVersion);

// ---- TOVIXCoreServiceMUI ----

TOVIXCoreServiceMUI::TOVIXCoreServiceMUI()
{
    TZOLLocalization::ListenerAdd(this);
}

IOVIXServiceMUI* TOVIXCoreServiceMUI::Instance()
{
    // Held by the language file's listener list for the rest of the run.
    static IOVIXServiceMUI* const Service = TOVIXCoreServiceMUI::Create();
    return Service;
}

HRESULT TOVIXCoreServiceMUI::GetName(IOVIXString** AName)
{
    if (!AName) return E_INVALIDARG;
    *AName = nullptr;
    return ApiBarrier([&] {
        *AName = CreateOVIXString(zoChangeFileExt(LangFile()->GetShortFileName(), {})).Detach();
        return S_OK;
    });
}

HRESULT TOVIXCoreServiceMUI::GetValue(IOVIXString* AKeyPath, IOVIXString** AValue)
{
    return GetValuePart(AKeyPath, -1, AValue);
}

HRESULT TOVIXCoreServiceMUI::GetValuePart(IOVIXString* AKeyPath, Integer APart, IOVIXString** AValue)
{
    if (!AValue) return E_INVALIDARG;
    *AValue = nullptr;
    if (APart < -1) return E_INVALIDARG;
    return ApiBarrier([&] {
        TOVIXKeyPath Path;
        if (ApiFailed(SplitKeyPath(AKeyPath, Path, false))) return E_INVALIDARG;
        UnicodeString Text;
        if (!LangFile()->TryReadString(Path.Section, Path.Key, Text)) return E_FAIL;
        if (APart >= 0) Text = LangExtractPart(Text, APart);
        *AValue = CreateOVIXString(Text).Detach();
        return S_OK;
    });
}

void TOVIXCoreServiceMUI::LangNotify()
{
    (void)SendCoreMessage(OVIXE_LANGUAGE_CHANGED, 0, nullptr);
}

// ---- TOVIXCoreServiceVersion ----

Integer TOVIXCoreServiceVersion::BuildStateOf(UnicodeStringView AState)
{
    const UnicodeString State = UpperCase(UnicodeString(AState));
    if (State.find(u"RC") != UnicodeString::npos) return 1;
    if (State.find(u"BETA") != UnicodeString::npos) return 2;
    if (State.find(u"ALPHA") != UnicodeString::npos) return 3;
    return 0;
}

HRESULT TOVIXCoreServiceVersion::FormatInfo(IOVIXString** AText)
{
    if (!AText) return E_INVALIDARG;
    *AText = nullptr;
    return ApiBarrier([&] {
        *AText = CreateOVIXString(GetAppVersionString()).Detach();
        return S_OK;
    });
}

Integer TOVIXCoreServiceVersion::GetBuildDate()
{
    Word Year, Month, Day;
    DecodeDate(GetAppBuildDate(), Year, Month, Day);
    return Integer(Year) << 16 | Integer(Month) << 8 | Integer(Day);
}

Integer TOVIXCoreServiceVersion::GetBuildState()
{
    return BuildStateOf(GetAppBuildState());
}

Integer TOVIXCoreServiceVersion::GetBuildNumber()
{
    return GetAppBuildNumber();
}

Integer TOVIXCoreServiceVersion::GetVersionID()
{
    return GetAppVersionNumber();
}
