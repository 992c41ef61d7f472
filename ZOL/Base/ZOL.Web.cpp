#include "ZOL.Web.h"

#include "ZOL.Threading.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "OS.Version.h"

#include "RTL.Strings.h"

#include <algorithm>

RTL_REGISTER_CLASS(TZOLWebRequestRange);

namespace {

struct TSettings
{
    TZOLCriticalSection Lock{nullptr, u"TZOLWebSettings.Lock"};
    Byte ProxyMode = 1;
    TZOLWebProxyInfo Proxy;
    Integer ConnectionTimeout = 5000;
    UnicodeString UserAgent;
    UnicodeString ProductToken;
};

// Never freed: requests on pool threads may still read it while the program exits.
TSettings& Settings()
{
    static TSettings* Instance = new TSettings;
    return *Instance;
}

template <class T> T ReadSetting(T TSettings::*AField)
{
    TSettings& S = Settings();
    TZOLSectionLock Lock(S.Lock);
    return S.*AField;
}

template <class T> void WriteSetting(T TSettings::*AField, T AValue)
{
    TSettings& S = Settings();
    TZOLSectionLock Lock(S.Lock);
    S.*AField = std::move(AValue);
}

bool IsAsciiAlnum(Char C)
{
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9');
}

bool IsLocalPartChar(Char C)
{
    return IsAsciiAlnum(C) || UnicodeStringView(u"!#$%&*+-./=?^_`{|}~").find(C) != UnicodeStringView::npos;
}

bool IsDomainChar(Char C)
{
    return IsAsciiAlnum(C) || C == u'-' || C == u'.';
}

} // namespace

// TZOLWebErrorInfo

TZOLWebErrorInfo TZOLWebErrorInfo::Create(Integer ACode, UnicodeString AText)
{
    TZOLWebErrorInfo Result;
    Result.ErrorCode = ACode;
    Result.ErrorText = std::move(AText);
    return Result;
}

UnicodeString TZOLWebErrorInfo::ToString() const
{
    return Format(u"Error: %d. %s", {ErrorCode, ErrorText});
}

// EZOLWebError

EZOLWebError::EZOLWebError(UnicodeString AText, Integer ACode)
    : EZOLWebError(TZOLWebErrorInfo::Create(ACode, std::move(AText)))
{}

EZOLWebError::EZOLWebError(const TZOLWebErrorInfo& AInfo) : Exception(AInfo.ToString()), FErrorInfo(AInfo) {}

// TZOLWebURL

TZOLWebURL TZOLWebURL::Parse(UnicodeStringView AText, UnicodeStringView ADefaultScheme)
{
    TZOLWebURL Result;
    UnicodeStringView Rest = AText;
    if (const size_t Break = Rest.find(u"\r\n"); Break != UnicodeStringView::npos) {
        Result.CustomHeaders = Rest.substr(Break + 2);
        Rest = Rest.substr(0, Break);
    }
    if (const size_t Scheme = Rest.find(u"://"); Scheme != UnicodeStringView::npos) {
        Result.Protocol = Rest.substr(0, Scheme);
        Result.Secured = zoSameText(Result.Protocol, UnicodeString(ADefaultScheme) + u"s");
        Rest = Rest.substr(Scheme + 3);
    } else {
        Result.Protocol = ADefaultScheme;
    }
    const size_t Slash = Rest.find(u'/');
    UnicodeStringView Host = Rest.substr(0, Slash);
    if (Slash != UnicodeStringView::npos) Result.Path = Rest.substr(Slash);
    if (const size_t Colon = Host.find(u':'); Colon != UnicodeStringView::npos) {
        const UnicodeString Port(Host.substr(Colon + 1));
        Result.Port = zoStrToIntDef(Port.c_str(), 0);
        Host = Host.substr(0, Colon);
    }
    Result.Host = Host;
    return Result;
}

TZOLWebURL TZOLWebURL::Parse(UnicodeStringView AText)
{
    if (!zoExtractFileDrive(AText).empty()) return Parse(AText, u"");
    TZOLWebURL Result = Parse(AText, u"http");
    if (Result.Port == 0) Result.Port = Result.Secured ? 443 : 80;
    return Result;
}

// TZOLWebSettings

Byte TZOLWebSettings::GetProxyMode()
{
    TSettings& S = Settings();
    TZOLSectionLock Lock(S.Lock);
    if (S.ProxyMode == 2 && zoTrim(S.Proxy.Server).empty()) return 0;
    return S.ProxyMode;
}

void TZOLWebSettings::SetProxyMode(Byte AValue)
{
    WriteSetting(&TSettings::ProxyMode, AValue);
}

TZOLWebProxyInfo TZOLWebSettings::GetProxy()
{
    return ReadSetting(&TSettings::Proxy);
}

void TZOLWebSettings::SetProxy(const TZOLWebProxyInfo& AValue)
{
    WriteSetting(&TSettings::Proxy, AValue);
}

Integer TZOLWebSettings::GetConnectionTimeout()
{
    return ReadSetting(&TSettings::ConnectionTimeout);
}

void TZOLWebSettings::SetConnectionTimeout(Integer AValue)
{
    WriteSetting(&TSettings::ConnectionTimeout, std::clamp(AValue, 1000, 30000));
}

UnicodeString TZOLWebSettings::GetUserAgent()
{
    UnicodeString Agent = ReadSetting(&TSettings::UserAgent);
    return Agent.empty() ? GetDefaultUserAgent() : Agent;
}

void TZOLWebSettings::SetUserAgent(const UnicodeString& AValue)
{
    const bool IsCustom = !AValue.empty() && AValue != GetDefaultUserAgent();
    WriteSetting(&TSettings::UserAgent, IsCustom ? AValue : UnicodeString());
}

UnicodeString TZOLWebSettings::GetProductToken()
{
    return ReadSetting(&TSettings::ProductToken);
}

void TZOLWebSettings::SetProductToken(const UnicodeString& AValue)
{
    WriteSetting(&TSettings::ProductToken, AValue);
}

UnicodeString TZOLWebSettings::GetDefaultUserAgent()
{
    static const UnicodeString Agent = [] {
        const UnicodeString Token = GetProductToken();
        return Format(u"Mozilla/5.0 (%sX11; Linux %s) AppleWebKit/537.36 (KHTML, like Gecko)",
                      {Token.empty() ? Token : Token + u"; ", UTF8ToString(OSVersion().Machine)});
    }();
    return Agent;
}

// zoIsEmail

bool zoIsEmail(const Char* ABuffer, Integer ALength)
{
    Integer LocalLength = 0;
    Integer DomainLength = 0;
    bool InDomain = false;
    Char Previous = 0;
    for (Integer I = 0; I < ALength; ++I) {
        const Char C = ABuffer[I];
        if (C == u'@') {
            if (InDomain || Previous == u'.' || I + 1 >= ALength || !IsAsciiAlnum(ABuffer[I + 1]))
                return false;
            InDomain = true;
        } else if (!(InDomain ? IsDomainChar(C) : IsLocalPartChar(C))) {
            return false;
        }
        if (C == u'.' && (I == 0 || Previous == u'.' || Previous == u'@')) return false;
        ++(InDomain ? DomainLength : LocalLength);
        Previous = C;
    }
    if (Previous == u'-') return false;
    return LocalLength >= 1 && LocalLength <= 63 && DomainLength >= 1 && DomainLength <= 63;
}
