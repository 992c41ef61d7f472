#pragma once

// The HTTP client service: plug-in requests over the system's HTTP client (TZOLHttp), with its checks
// (http and https only, certificates verified, no line breaks in headers). The answer streams into the
// plug-in's stream; acceptance, progress and completion reach the plug-in's events handler. Requests
// run on the thread pool unless flag 1 runs them in the caller.

#include "OVIX.API.Helpers.h"

class TOVIXCoreServiceHttpClient final
    : public TImplements<TInterfacedObjectEx, IOVIXServiceHTTPClient, IOVIXServiceHTTPClient2,
                         IOVIXServiceHTTPClient3>
{
    RTL_CLASS(TOVIXCoreServiceHttpClient, TInterfacedObjectEx)
public:
    TOVIXCoreServiceHttpClient() = default;

    // E_INVALIDARG before anything starts for: no AnswerData, a URL that is not an absolute http or
    // https address, a method number outside 0-4 or a method name that is not 1-16 token characters.
    // With flag 1: S_OK when the request ended without error, else E_FAIL; otherwise ATaskHandle (may be
    // nil) gets the pool's handle.
    HRESULT Get(IOVIXString* AURL, Integer AFlags, IOVIXStream* AAnswerData, IOVIXHTTPClientEvents* AEventsHandler,
                IOVIXConfig* AParams, Int64* ATaskHandle) override;
    HRESULT Post(IOVIXString* AURL, Integer AFlags, IOVIXStream* AAnswerData, IOVIXStream* APostData,
                 IOVIXHTTPClientEvents* AEventsHandler, IOVIXConfig* AParams, Int64* ATaskHandle) override;
    HRESULT Request(IOVIXString* AURL, Integer AMethod, Integer AFlags, IOVIXStream* AAnswerData,
                    IOVIXStream* APostData, IOVIXHTTPClientEvents* AEventsHandler, IOVIXConfig* AParams,
                    Int64* ATaskHandle) override;
    HRESULT Request(IOVIXString* AURL, IOVIXString* AMethod, Integer AFlags, IOVIXStream* AAnswerData,
                    IOVIXStream* APostData, IOVIXHTTPClientEvents* AEventsHandler, IOVIXConfig* AParams,
                    Int64* ATaskHandle) override;
    // Always S_OK.
    HRESULT Cancel(Int64 ATaskHandle, Integer AFlags) override;

    // A method name the request line can carry: 1 to 16 token characters.
    [[nodiscard]] static bool IsMethodName(UnicodeStringView AName);
    // An absolute http or https URL with a host (the lines after its first line are extra headers).
    [[nodiscard]] static bool IsRequestURL(UnicodeStringView AURL);
};
