/*
 * Turns a plug-in's call into a TZOLHttp request. Get, Post and the Request with a method number
 * all end in the Request with a method name, which checks its input, builds the request, attaches
 * the callbacks and runs it in the caller or on the pool. The callbacks share a TRequestRecord
 * that keeps the plug-in's handler and stream referenced. Calls into the handler go through
 * CallHandler, so a plug-in's exception does not reach the HTTP code.
 */
#include "OVIX.HttpClient.h"

#include "OVIX.Core.h"
#include "OVIX.ErrorInfo.h"
#include "OVIX.Strings.h"
#include "OVIX.Streams.h"

#include "ZOL.Threading.Pool.h"
#include "ZOL.Utils.Strings.h"
#include "ZOL.Web.Http.h"

#include <algorithm>
#include <array>

RTL_DEFINE_CLASS(TOVIXCoreServiceHttpClient);

namespace {

enum THttpFlag : Integer
{
    hfSynchronous = 1,
    hfLowPriority = 4,
    hfHighPriority = 8,
    hfCompleteInThread = 16,
    hfProgressInThread = 32,
    hfAcceptInThread = 64,
};

// The index is the method number plug-ins pass, so the order is part of the interface: Get relies
// on 0 and Post on 1.
constexpr std::array<const char16_t*, 5> MethodNames{u"GET", u"POST", u"PUT", u"DELETE", u"HEAD"};
constexpr size_t MaxMethodLength = 16;
constexpr Integer CanceledCode = -2;

bool IsTokenChar(Char C)
{
    // Only ASCII letters and digits count. Spaces and line breaks fail, which would otherwise end
    // the method early in the request line.
    if ((C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z')) return true;
    return UnicodeStringView(u"!#$%&'*+-.^_`|~").find(C) != UnicodeStringView::npos;
}

// A plug-in's event; what escapes it goes to the plug-in exception handler and stops the request.
template <class TBody> bool CallHandler(TBody&& ABody) noexcept
{
    try {
        return ABody();
    } catch (...) {
        TOVIXCore::HandlePluginException();
        return false;
    }
}

// What the callbacks of one request hold of the plug-in.
struct TRequestRecord
{
    // Each callback captures its own copy of the record, so these references last beyond the
    // return of Request. Handler may be null, but then only OnData is attached, so the methods
    // below use it unchecked.
    TInterfacePtr<IOVIXHTTPClientEvents> Handler;
    TInterfacePtr<IOVIXStream> AnswerData;

    bool Accept(const THttpResponse& AResponse) const
    {
        return CallHandler([&] {
            // Starts as true, so a handler that leaves it alone accepts. If OnAcceptHeaders clears
            // it, OnAccept is not called at all.
            bool Allow = true;
            TInterfacePtr<IOVIXHTTPClientEvents2> Headers;
            if (Supports(Handler.get(), Headers))
                Headers->OnAcceptHeaders(CreateOVIXString(AResponse.RawHeaders).get(), Allow);
            if (Allow)
                Handler->OnAccept(CreateOVIXString(AResponse.ContentType).get(), AResponse.ContentLength, Allow);
            return Allow;
        });
    }
    bool Progress(Int64 APosition, Int64 ATotal) const
    {
        return CallHandler([&] {
            Handler->OnProgress(APosition, ATotal);
            // A normal return goes on with the request; only an exception in the handler gives
            // false here.
            return true;
        });
    }
    void Complete(const TZOLWebErrorInfo& AInfo) const
    {
        (void)CallHandler([&] {
            if (AInfo.Succeeded()) {
                Handler->OnComplete(nullptr, false);
            } else {
                const TInterfacePtr<IOVIXErrorInfo> Info(
                    TOVIXErrorInfoAdapter::Create(AInfo.ErrorCode, AInfo.ErrorText));
                Handler->OnComplete(Info.get(), AInfo.ErrorCode == CanceledCode);
            }
            return true;
        });
    }
};

// "File\Offset" of the parameters; none when missing, unreadable or negative.
bool ReadOffset(IOVIXConfig* AParams, Int64& AOffset)
{
    AOffset = 0;
    // Anything but S_OK counts as missing. An offset of 0 is valid and still sets a range.
    return AParams && AParams->GetValueAsInt64(CreateOVIXString(u"File\\Offset").get(), &AOffset) == S_OK &&
           AOffset >= 0;
}

} // namespace

bool TOVIXCoreServiceHttpClient::IsMethodName(UnicodeStringView AName)
{
    return !AName.empty() && AName.size() <= MaxMethodLength && std::all_of(AName.begin(), AName.end(), IsTokenChar);
}

bool TOVIXCoreServiceHttpClient::IsRequestURL(UnicodeStringView AURL)
{
    const TZOLWebURL URL = TZOLWebURL::Parse(AURL, {});
    // The protocol's case does not matter: "HTTPS" passes, "ftp" does not.
    return (SameText(URL.Protocol, u"http") || SameText(URL.Protocol, u"https")) && !URL.Host.empty();
}

HRESULT TOVIXCoreServiceHttpClient::Get(IOVIXString* AURL, Integer AFlags, IOVIXStream* AAnswerData,
                                        IOVIXHTTPClientEvents* AEventsHandler, IOVIXConfig* AParams,
                                        Int64* ATaskHandle)
{
    return Request(AURL, 0, AFlags, AAnswerData, nullptr, AEventsHandler, AParams, ATaskHandle);
}

HRESULT TOVIXCoreServiceHttpClient::Post(IOVIXString* AURL, Integer AFlags, IOVIXStream* AAnswerData,
                                         IOVIXStream* APostData, IOVIXHTTPClientEvents* AEventsHandler,
                                         IOVIXConfig* AParams, Int64* ATaskHandle)
{
    return Request(AURL, 1, AFlags, AAnswerData, APostData, AEventsHandler, AParams, ATaskHandle);
}

HRESULT TOVIXCoreServiceHttpClient::Request(IOVIXString* AURL, Integer AMethod, Integer AFlags,
                                            IOVIXStream* AAnswerData, IOVIXStream* APostData,
                                            IOVIXHTTPClientEvents* AEventsHandler, IOVIXConfig* AParams,
                                            Int64* ATaskHandle)
{
    if (AMethod < 0 || AMethod >= Integer(MethodNames.size())) return E_INVALIDARG;
    return ApiBarrier([&] {
        return Request(AURL, CreateOVIXString(MethodNames[size_t(AMethod)]).get(), AFlags, AAnswerData, APostData,
                       AEventsHandler, AParams, ATaskHandle);
    });
}

HRESULT TOVIXCoreServiceHttpClient::Request(IOVIXString* AURL, IOVIXString* AMethod, Integer AFlags,
                                            IOVIXStream* AAnswerData, IOVIXStream* APostData,
                                            IOVIXHTTPClientEvents* AEventsHandler, IOVIXConfig* AParams,
                                            Int64* ATaskHandle)
{
    // The stream is required because OnData writes to it without a check.
    if (!AAnswerData || !AMethod) return E_INVALIDARG;
    return ApiBarrier([&] {
        UnicodeString URL;
        UnicodeString Method;
        // A null AURL leaves URL empty, and IsRequestURL then rejects it for want of a host.
        if (AURL && !TryOVIXStringToString(AURL, URL)) return E_INVALIDARG;
        if (!TryOVIXStringToString(AMethod, Method) || !IsMethodName(Method) || !IsRequestURL(URL))
            return E_INVALIDARG;

        const IZOLHttpRequest::TPtr Http = TZOLHttp::Request(Method, URL);
        if (Int64 Offset; ReadOffset(AParams, Offset))
            Http->SetRange(TZOLWebRequestRange::Create(Offset, Int64(-1)));
        if (APostData) Http->SetPostData(TOVIXStreamWrapper::Create(APostData), true);
        // Low is also the default, and the high bit is tested last, so flags 4 + 8 = 12 give
        // tpHigh.
        TZOLTaskPriority Priority = TZOLTaskPriority::tpLow;
        if (AFlags & hfLowPriority) Priority = TZOLTaskPriority::tpLow;
        if (AFlags & hfHighPriority) Priority = TZOLTaskPriority::tpHigh;
        Http->SetPriority(Byte(Priority));

        const TRequestRecord Record{TInterfacePtr<IOVIXHTTPClientEvents>(AEventsHandler),
                                    TInterfacePtr<IOVIXStream>(AAnswerData)};
        // Attached even without an events handler, since the answer still has to reach the stream.
        // A write that does not return S_OK reports false.
        Http->OnData([Record](const void* AData, Integer ACount) {
            return Record.AnswerData->Write(AData, Cardinal(ACount), nullptr) == S_OK;
        });
        if (AEventsHandler) {
            // The flags are passed inverted: with 16 + 32 = 48, completion and progress get false
            // while acceptance gets true.
            Http->OnComplete([Record](const TZOLWebErrorInfo& AInfo) { Record.Complete(AInfo); },
                             !(AFlags & hfCompleteInThread));
            Http->OnProgress([Record](Int64 APosition, Int64 ATotal) { return Record.Progress(APosition, ATotal); },
                             !(AFlags & hfProgressInThread));
            Http->OnAccept([Record](const THttpResponse& AResponse) { return Record.Accept(AResponse); },
                           !(AFlags & hfAcceptInThread));
        }

        if (AFlags & hfSynchronous) {
            // ATaskHandle is not written on this path.
            TZOLWebErrorInfo Info;
            Http->Run(Info);
            return Info.Succeeded() ? S_OK : E_FAIL;
        }
        const TObjHandle Handle = Http->Run();
        // The request is already started here, so a callback may run before the caller has the
        // handle.
        if (ATaskHandle) *ATaskHandle = Int64(Handle);
        return S_OK;
    });
}

HRESULT TOVIXCoreServiceHttpClient::Cancel(Int64 ATaskHandle, Integer AFlags)
{
    // The dispatcher's answer is dropped, so a handle it cannot cancel is no error for the
    // plug-in.
    return ApiBarrier([&] {
        (void)TaskDispatcher().Cancel(TObjHandle(ATaskHandle), (AFlags & hfSynchronous) != 0);
        return S_OK;
    });
}
