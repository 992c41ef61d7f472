#pragma once

// What every network feature shares: the error record and its exception, the URL record with its
// parser, the byte range of a request, the process-wide connection settings and the e-mail check.
//
// Error codes: 0 success, -1 a local failure, -2 canceled, -3 a refused response; anything else is the
// HTTP status or the system's (the HTTP library's) error code.

#include "RTL.Exceptions.h"
#include "RTL.Interfaces.h"
#include "RTL.Objects.h"

// Not packed: it holds a string, which needs its alignment, and is never written out as bytes.
struct TZOLWebErrorInfo
{
    Integer ErrorCode = 0;
    UnicodeString ErrorText;

    [[nodiscard]] static TZOLWebErrorInfo Create(Integer ACode, UnicodeString AText);
    [[nodiscard]] bool Succeeded() const noexcept { return ErrorCode == 0; }
    // "Error: %d. %s".
    [[nodiscard]] UnicodeString ToString() const;
};

class EZOLWebError : public Exception
{
    RTL_CLASS_INLINE(EZOLWebError, Exception)
public:
    EZOLWebError(UnicodeString AText, Integer ACode);
    explicit EZOLWebError(const TZOLWebErrorInfo& AInfo);

    [[nodiscard]] const TZOLWebErrorInfo& ErrorInfo() const noexcept { return FErrorInfo; }

private:
    TZOLWebErrorInfo FErrorInfo;
};

struct TZOLWebURL
{
    // The lines after the first CR LF of the URL text: extra request headers.
    UnicodeString CustomHeaders;
    UnicodeString Host;
    // From the first "/" after the host, query included; empty when there is none.
    UnicodeString Path;
    // 0 when not given (the default form fills it in).
    Integer Port = 0;
    // The scheme without "://".
    UnicodeString Protocol;
    // The scheme is the default scheme with "s" (ignoring case).
    bool Secured = false;

    // Never raises.
    [[nodiscard]] static TZOLWebURL Parse(UnicodeStringView AText, UnicodeStringView ADefaultScheme);
    // A local or network path is parsed with no default scheme; anything else with "http", and a
    // missing port becomes 443 when secured, else 80.
    [[nodiscard]] static TZOLWebURL Parse(UnicodeStringView AText);
};

struct IZOLWebRequestRange : public IInterface
{
    RTL_INTERFACE(IZOLWebRequestRange, IInterface, "{34C20AC7-68CF-4EFB-8D4F-96D392F74498}")
    [[nodiscard]] virtual Int64 GetOffset() = 0;
    // Negative: open to the end.
    [[nodiscard]] virtual Int64 GetSize() = 0;
};

class TZOLWebRequestRange : public TImplements<TInterfacedObject, IZOLWebRequestRange>
{
    RTL_CLASS(TZOLWebRequestRange, TInterfacedObject)
public:
    TZOLWebRequestRange(Int64 AOffset, Int64 ASize) : FOffset(AOffset), FSize(ASize) {}
    Int64 GetOffset() override { return FOffset; }
    Int64 GetSize() override { return FSize; }

private:
    Int64 FOffset;
    Int64 FSize;
};

struct TZOLWebProxyInfo
{
    UnicodeString Server;
    UnicodeString ServerPort;
    UnicodeString UserName;
    UnicodeString UserPass;
};

// The connection settings of the process, written on the main thread and read by requests on pool
// threads; each access takes the settings' lock.
class TZOLWebSettings
{
public:
    TZOLWebSettings() = delete;

    // 0 no proxy, 1 the system's proxy settings (the proxy environment variables), 2 Proxy. The
    // effective mode: 2 with an empty Proxy.Server counts as 0.
    [[nodiscard]] static Byte GetProxyMode();
    static void SetProxyMode(Byte AValue);
    [[nodiscard]] static TZOLWebProxyInfo GetProxy();
    static void SetProxy(const TZOLWebProxyInfo& AValue);
    // Milliseconds for connecting, and for sending or receiving without progress; 5000 at first.
    [[nodiscard]] static Integer GetConnectionTimeout();
    // Clamped to 1000..30000.
    static void SetConnectionTimeout(Integer AValue);
    // The custom user agent when set, else the default one.
    [[nodiscard]] static UnicodeString GetUserAgent();
    // An empty text or the default user agent clears the custom one.
    static void SetUserAgent(const UnicodeString& AValue);
    [[nodiscard]] static UnicodeString GetProductToken();
    // Set by the application at start-up, before the default user agent is first asked for.
    static void SetProductToken(const UnicodeString& AValue);
    // "Mozilla/5.0 ([token; ]X11; Linux <machine>) AppleWebKit/537.36 (KHTML, like Gecko)", made at its
    // first use and kept.
    [[nodiscard]] static UnicodeString GetDefaultUserAgent();
};

// A plausible e-mail address: a local part of 1 to 63 allowed characters, an at sign and a domain of
// letters, digits, "-" and "." (with the at sign 1 to 63 characters).
[[nodiscard]] bool zoIsEmail(const Char* ABuffer, Integer ALength);
