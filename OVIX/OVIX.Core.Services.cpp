/*
 * Carries the calls plug-ins make on four service interfaces over to process-wide state: the web
 * settings, the language file, the main thread's queue and the program's version data. The
 * services keep no data of their own, so each call reads or changes that state directly. Session
 * actions are not carried out within the call but queued with the service as their owner. Methods
 * that return a text clear the caller's pointer first and build the text inside ApiBarrier.
 */
#include "OVIX.Core.Services.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Config.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.ShutdownDialog.h"
#include "OVIX.Strings.h"

#include "RTL.DateTime.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Version.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"
#include "ZOL.Web.h"

#include <algorithm>

RTL_DEFINE_CLASS(TOVIXCoreServiceConnectionSettings);
RTL_DEFINE_CLASS(TOVIXCoreServiceMUI);
RTL_DEFINE_CLASS(TOVIXCoreServiceShutdown);
RTL_DEFINE_CLASS(TOVIXCoreServiceVersion);

namespace {

// Callers pass these numbers as property IDs. Only the first is written out and the rest count up
// to 7, so an entry inserted in the middle would renumber those after it.
enum TConnectionProperty : Integer
{
    cpType = 1,
    cpServer,
    cpPort,
    cpUserName,
    cpPassword,
    cpTimeout,
    cpUserAgent,
};

// Covers line breaks and tabs, which lie below 0x20, and DEL. An empty text passes, so a field can
// still be cleared.
bool HasControlCharacter(UnicodeStringView AText)
{
    return std::any_of(AText.begin(), AText.end(), [](Char C) { return C < 0x20 || C == 0x7F; });
}

// Returns a reference into the caller's own record, so a write takes effect only once that record
// goes back through SetProxy. The default branch stands for the password; callers pass only IDs 2
// to 5.
UnicodeString& ProxyField(TZOLWebProxyInfo& AProxy, Integer APropertyID)
{
    switch (APropertyID) {
    case cpServer:
        return AProxy.Server;
    case cpPort:
        return AProxy.ServerPort;
    case cpUserName:
        return AProxy.UserName;
    default:
        return AProxy.UserPass;
    }
}

// Both flags lie above the four bits that hold the action, so they combine freely: 0x23 is action
// 3 (hibernate) at once.
constexpr Integer sfTerminate = 0x10;
constexpr Integer sfAtOnce = 0x20;

// The session kinds of the shutdown routine for the actions 1-5: sleep, power off, hibernate, restart,
// log off.
constexpr Byte SessionKinds[] = {3, 0, 2, 4, 1};

} // namespace

// ---- TOVIXCoreServiceConnectionSettings ----

HRESULT TOVIXCoreServiceConnectionSettings::QueryInterface(const TGUID& AIID, void** AObj)
{
    if (AIID != IID_IOVIXServiceConnectionSettings)
        return TOVIXSimpleObjectAdapter::QueryInterface(AIID, AObj);
    return TOVIXSimpleObjectAdapter::QueryInterface(IOVIXPropertyList2::IID, AObj);
}

void TOVIXCoreServiceConnectionSettings::DoGetValueAsVariant(Integer APropertyID, Variant& AValue,
                                                             HRESULT& AResult)
{
    switch (APropertyID) {
    case cpType:
        // The numbers here differ from those of the property: mode 1 reads as 2 and mode 2 as 1.
        // DoSetValueAsVariant applies the reverse mapping, so change both together.
        switch (TZOLWebSettings::GetProxyMode()) {
        case 1:
            AValue = Variant(Integer(2));
            break;
        case 2:
            // A user proxy with a blank server counts as no proxy. A caller that writes type 1
            // before the server can therefore read back 0 until the server is filled in.
            AValue = Variant(Integer(Trim(TZOLWebSettings::GetProxy().Server).empty() ? 0 : 1));
            break;
        default:
            AValue = Variant(Integer(0));
        }
        break;
    case cpServer:
    case cpPort:
    case cpUserName: {
        TZOLWebProxyInfo Proxy = TZOLWebSettings::GetProxy();
        AValue = Variant(ProxyField(Proxy, APropertyID));
        break;
    }
    case cpPassword:
        AValue = Variant(UnicodeString());
        break;
    case cpTimeout:
        AValue = Variant(TZOLWebSettings::GetConnectionTimeout());
        break;
    case cpUserAgent:
        AValue = Variant(TZOLWebSettings::GetUserAgent());
        break;
    default:
        TOVIXSimpleObjectAdapter::DoGetValueAsVariant(APropertyID, AValue, AResult);
    }
}

void TOVIXCoreServiceConnectionSettings::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue,
                                                             HRESULT& AResult)
{
    switch (APropertyID) {
    case cpType: {
        const Integer Type = AValue.AsInteger();
        // Type 0 gives mode 0, type 1 gives mode 2, and any other number, 2 as well as 7 or -1,
        // gives mode 1.
        TZOLWebSettings::SetProxyMode(Type == 0 ? 0 : Type == 1 ? 2 : 1);
        break;
    }
    case cpServer:
    case cpPort:
    case cpUserName:
    case cpPassword: {
        const UnicodeString Text = VarToStr(AValue);
        // Tested before the settings are touched, so a refused text leaves them as they were.
        if (HasControlCharacter(Text)) {
            AResult = E_INVALIDARG;
            return;
        }
        // The proxy is stored as one record, so it is read, changed in one field and written back
        // whole; the other fields keep their values.
        TZOLWebProxyInfo Proxy = TZOLWebSettings::GetProxy();
        ProxyField(Proxy, APropertyID) = Text;
        TZOLWebSettings::SetProxy(Proxy);
        break;
    }
    case cpTimeout:
        TZOLWebSettings::SetConnectionTimeout(AValue.AsInteger());
        break;
    case cpUserAgent: {
        const UnicodeString Text = VarToStr(AValue);
        if (HasControlCharacter(Text)) {
            AResult = E_INVALIDARG;
            return;
        }
        TZOLWebSettings::SetUserAgent(Text);
        break;
    }
    default:
        TOVIXSimpleObjectAdapter::DoSetValueAsVariant(APropertyID, AValue, AResult);
    }
}

// ---- TOVIXCoreServiceMUI ----

TOVIXCoreServiceMUI::TOVIXCoreServiceMUI()
{
    // The class has no matching ListenerRemove, so an object once made stays in the list. That is
    // why Instance makes just one.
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
    // The name is the language file's without its extension: "english.lng" gives "english". Detach
    // passes the reference on to the caller, who has to release it.
    return ApiBarrier([&] {
        *AName = CreateOVIXString(zoChangeFileExt(LangFile()->GetShortFileName(), {})).Detach();
        return S_OK;
    });
}

HRESULT TOVIXCoreServiceMUI::GetValue(IOVIXString* AKeyPath, IOVIXString** AValue)
{
    return GetValuePart(AKeyPath, -1, AValue);
}

// Part -1 asks for the whole text, which is how GetValue gets its result; 0 and above pick one
// part of it. The pointer is cleared before the other checks, so the caller finds null after a
// failure.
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

// Sent as a bare event without data; hooks that need the new texts have to fetch them, and their
// answer is ignored.
void TOVIXCoreServiceMUI::LangNotify()
{
    (void)SendCoreMessage(OVIXE_LANGUAGE_CHANGED, 0, nullptr);
}

// ---- TOVIXCoreServiceShutdown ----

TOVIXCoreServiceShutdown::~TOVIXCoreServiceShutdown()
{
    // The queued calls capture plain values and not this object; it is given to RunPostponedProc
    // only as the owner by which they are found and dropped here.
    TZOLMainThread::Unsubscribe(this);
}

HRESULT TOVIXCoreServiceShutdown::Restart(IOVIXString* AParams)
{
    return ApiBarrier([&] {
        // Only records the request and posts the program's end. TOVIXCore::Finalize starts the
        // program again with these parameters.
        TOVIXCore::Restart(OVIXStringToString(AParams));
        return S_OK;
    });
}

// Bits 0-3 hold the action and 0 means none. For 0x13 the action is 3, so SessionKinds[2] = 2 goes
// to the dialog together with Terminate = true. With 0x10 alone no dialog appears and only the
// termination is queued.
HRESULT TOVIXCoreServiceShutdown::Shutdown(Integer AFlags)
{
    const Integer Action = AFlags & 15;
    if (Action > Integer(std::size(SessionKinds))) return E_INVALIDARG;
    const bool Terminate = (AFlags & sfTerminate) != 0;
    if (Action != 0 && !(AFlags & sfAtOnce)) {
        const Byte Kind = SessionKinds[Action - 1];
        TZOLMainThread::RunPostponedProc([Kind, Terminate] { TOVIXShutdownDialogForm::Execute(Kind, Terminate); },
                                         this);
        return S_OK;
    }
    // Queued before the session action: 0x32 posts the termination first and then calls
    // ShutdownSystem(0), as SessionKinds[1] is 0.
    if (Terminate) TZOLMainThread::RunPostponedProc([] { TZOLApplication::PostTerminate(); }, this);
    if (Action != 0) {
        const Byte Kind = SessionKinds[Action - 1];
        TZOLMainThread::RunPostponedProc([Kind] { TOVIXShutdownDialogForm::ShutdownSystem(Kind); }, this);
    }
    return S_OK;
}

// ---- TOVIXCoreServiceVersion ----

Integer TOVIXCoreServiceVersion::BuildStateOf(UnicodeStringView AState)
{
    // The order of the tests decides when several words occur: "Beta RC" gives 1, "beta 2" gives
    // 2.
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
    // Packed with the year on top, so that later dates compare greater: year 2000, month 2, day 1
    // gives 0x07D00201.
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
