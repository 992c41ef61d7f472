// The connection on libcurl: one easy handle per connection, all of them sharing one cookie store.

#include "ZOL.Web.Http.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Strings.h"

#include <curl/curl.h>

#include <exception>
#include <mutex>

namespace {

constexpr long BlockSize = 262144;

std::mutex& ShareLock(curl_lock_data AData)
{
    static std::mutex Locks[CURL_LOCK_DATA_LAST];
    return Locks[AData];
}

void LockShare(CURL*, curl_lock_data AData, curl_lock_access, void*)
{
    ShareLock(AData).lock();
}

void UnlockShare(CURL*, curl_lock_data AData, void*)
{
    ShareLock(AData).unlock();
}

// The process's cookie store; nullptr when the library did not start. Never freed, as requests may
// still run while the program exits.
CURLSH* CookieShare()
{
    static CURLSH* const Share = []() -> CURLSH* {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        CURLSH* Result = curl_share_init();
        if (!Result) return nullptr;
        curl_share_setopt(Result, CURLSHOPT_LOCKFUNC, &LockShare);
        curl_share_setopt(Result, CURLSHOPT_UNLOCKFUNC, &UnlockShare);
        curl_share_setopt(Result, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        return Result;
    }();
    return Share;
}

// Control characters end a header line, or split a cookie record, where the peer or the library
// would see one.
bool HasControlChar(UnicodeStringView S, bool AAllowTab)
{
    for (const Char C : S)
        if ((C < u' ' && !(AAllowTab && C == u'\t')) || C == 0x7F) return true;
    return false;
}

[[noreturn]] void RaiseLibraryError(CURLcode ACode, const char* AErrorBuffer, UnicodeStringView ADefaultText)
{
    if (ACode == CURLE_OK)
        throw EHttpWin32Error(Format(u"Internal connection error (%s)", {ADefaultText}), -1);
    UnicodeString Text = UTF8ToString(*AErrorBuffer ? AErrorBuffer : curl_easy_strerror(ACode));
    throw EHttpWin32Error(Text.empty() ? UnicodeString(ADefaultText) : Text, Integer(ACode));
}

// What the callbacks of one request share. An exception cannot pass through the library: a callback
// keeps it and makes the library stop, and Request raises it again afterwards.
struct TTransfer
{
    THttpResponse& Response;
    const THttpAcceptProc& Accept;
    const THttpProgressProc& Progress;
    const THttpDataProc& Data;
    TStream* Body;
    Int64 BodySize = 0;
    Int64 Sent = 0;
    Int64 Received = 0;
    bool Accepted = false;
    std::exception_ptr Error = nullptr;

    template <class TProc> size_t Guard(size_t AFailure, TProc&& AProc)
    {
        try {
            return AProc();
        } catch (...) {
            Error = std::current_exception();
            return AFailure;
        }
    }

    void AcceptOnce()
    {
        if (Accepted) return;
        Accepted = true;
        if (Accept) Accept(Response);
    }

    void ProgressTo(Int64 APosition, Int64 ATotal)
    {
        if (Progress && !Progress(APosition, ATotal)) throw EHttpCancel();
    }
};

// "HTTP/1.1 206 Partial Content": a new answer begins (after a redirect or an interim answer).
void StartResponse(THttpResponse& AResponse, UnicodeStringView ALine)
{
    AResponse.Reset();
    const size_t CodeStart = ALine.find(u' ');
    if (CodeStart == UnicodeStringView::npos) return;
    const size_t TextStart = ALine.find(u' ', CodeStart + 1);
    const UnicodeString Code(ALine.substr(CodeStart + 1, TextStart - CodeStart - 1));
    AResponse.StatusCode = zoStrToIntDef(Code.c_str(), 0);
    if (TextStart != UnicodeStringView::npos) AResponse.StatusText = zoTrim(ALine.substr(TextStart + 1));
}

void AddResponseHeader(THttpResponse& AResponse, UnicodeStringView ALine)
{
    const UnicodeString Name = THttpConnection::HeaderName(ALine);
    const UnicodeString Value = zoTrim(ALine.substr(ALine.find(u':') + 1));
    if (zoSameText(Name, u"Content-Length"))
        AResponse.ContentLength = zoStrToInt64Def(Value.data(), Integer(Value.size()), 0);
    else if (zoSameText(Name, u"Content-Range"))
        AResponse.ContentRange = Value;
    else if (zoSameText(Name, u"Content-Type"))
        AResponse.ContentType = Value;
}

size_t HeaderCallback(char* ABuffer, size_t ASize, size_t ACount, void* AUser)
{
    auto& Transfer = *static_cast<TTransfer*>(AUser);
    return Transfer.Guard(0, [&] {
        const std::string_view Raw(ABuffer, ASize * ACount);
        const UnicodeString Line = UTF8ToString(Raw);
        if (Raw.starts_with("HTTP/"))
            StartResponse(Transfer.Response, Line);
        else if (THttpConnection::HeaderName(Line).empty())
            return Raw.size();
        else
            AddResponseHeader(Transfer.Response, Line);
        Transfer.Response.RawHeaders += Line;
        return Raw.size();
    });
}

size_t WriteCallback(char* ABuffer, size_t ASize, size_t ACount, void* AUser)
{
    auto& Transfer = *static_cast<TTransfer*>(AUser);
    return Transfer.Guard(0, [&] {
        const size_t Size = ASize * ACount;
        Transfer.AcceptOnce();
        if (!Transfer.Data) return Size;
        if (!Transfer.Data(ABuffer, Integer(Size))) throw EHttpWriteError();
        Transfer.Received += Int64(Size);
        Transfer.ProgressTo(Transfer.Received, Transfer.Response.ContentLength);
        return Size;
    });
}

size_t ReadCallback(char* ABuffer, size_t ASize, size_t ACount, void* AUser)
{
    auto& Transfer = *static_cast<TTransfer*>(AUser);
    return Transfer.Guard(CURL_READFUNC_ABORT, [&] {
        const Int64 Count = Transfer.Body->Read(ABuffer, Int64(ASize * ACount));
        if (Count <= 0) return size_t(0);
        Transfer.Sent += Count;
        Transfer.ProgressTo(Transfer.Sent, Transfer.BodySize);
        return size_t(Count);
    });
}

// The Netscape cookie-file record of each "name=value" of a Cookie header, for the host alone.
void StoreCookies(CURL* AHandle, const UnicodeString& AHost, UnicodeStringView AValue)
{
    zoSplitStringProc(
        AValue, u";",
        [&](const Char* AStart, const Char* AEnd) {
            const UnicodeStringView Pair(AStart, size_t(AEnd - AStart));
            const size_t Equals = Pair.find(u'=');
            if (Equals == 0 || Equals == UnicodeStringView::npos || HasControlChar(Pair, false)) return;
            const std::string Record = UTF8Encode(AHost) + "\tFALSE\t/\tFALSE\t0\t" +
                                       UTF8Encode(zoTrim(Pair.substr(0, Equals))) + "\t" +
                                       UTF8Encode(zoTrim(Pair.substr(Equals + 1)));
            curl_easy_setopt(AHandle, CURLOPT_COOKIELIST, Record.c_str());
        },
        zoSplitTrim | zoSplitSkipEmpty);
}

class THttpConnectionImpl final : public THttpConnection
{
    RTL_CLASS(THttpConnectionImpl, THttpConnection)
public:
    explicit THttpConnectionImpl(const TZOLWebURL& AURL);
    ~THttpConnectionImpl() override;

    using THttpConnection::Request;

protected:
    void Request(THttpResponse& AResponse, const UnicodeString& AMethod, TZOLStringList* AHeaders,
                 TStream* ABody, const THttpAcceptProc& AAccept, const THttpProgressProc& AProgress,
                 const THttpDataProc& AData) override;

private:
    void SetMethod(const UnicodeString& AMethod, TTransfer& ATransfer);
    // The header lines for the library: without the Cookie lines, which go to the cookie store.
    [[nodiscard]] curl_slist* TakeHeaders(TZOLStringList& AHeaders);

    CURL* FHandle = nullptr;
    char FErrorBuffer[CURL_ERROR_SIZE] = {};
};

} // namespace

RTL_REGISTER_CLASS(THttpConnectionImpl);

THttpConnection* THttpConnection::Connect(const TZOLWebURL& AURL)
{
    return THttpConnectionImpl::Create(AURL);
}

THttpConnectionImpl::THttpConnectionImpl(const TZOLWebURL& AURL) : THttpConnection(AURL)
{
    CURLSH* Share = CookieShare();
    if (Share) FHandle = curl_easy_init();
    if (!FHandle) RaiseLibraryError(CURLE_OK, FErrorBuffer, u"InternetOpen failed");
    curl_easy_setopt(FHandle, CURLOPT_ERRORBUFFER, FErrorBuffer);
    curl_easy_setopt(FHandle, CURLOPT_SHARE, Share);
    curl_easy_setopt(FHandle, CURLOPT_COOKIEFILE, "");
    // Pool threads: no signals for the name resolver's time-outs.
    curl_easy_setopt(FHandle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(FHandle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(FHandle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(FHandle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(FHandle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(FHandle, CURLOPT_SSL_VERIFYHOST, 2L);
    // A status text comes with HTTP/1.1 answers only.
    curl_easy_setopt(FHandle, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(FHandle, CURLOPT_BUFFERSIZE, BlockSize);
    curl_easy_setopt(FHandle, CURLOPT_UPLOAD_BUFFERSIZE, BlockSize);

    // The time-out bounds the connect, and any stretch of a second or more without data either way.
    const Integer Timeout = TZOLWebSettings::GetConnectionTimeout();
    curl_easy_setopt(FHandle, CURLOPT_CONNECTTIMEOUT_MS, long(Timeout));
    curl_easy_setopt(FHandle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(FHandle, CURLOPT_LOW_SPEED_TIME, long((Timeout + 999) / 1000));

    switch (TZOLWebSettings::GetProxyMode()) {
    case 0:
        curl_easy_setopt(FHandle, CURLOPT_PROXY, "");
        break;
    case 2: {
        const TZOLWebProxyInfo Proxy = TZOLWebSettings::GetProxy();
        curl_easy_setopt(FHandle, CURLOPT_PROXY, UTF8Encode(Proxy.Server + u":" + Proxy.ServerPort).c_str());
        if (!Proxy.UserName.empty()) {
            curl_easy_setopt(FHandle, CURLOPT_PROXYUSERNAME, UTF8Encode(Proxy.UserName).c_str());
            curl_easy_setopt(FHandle, CURLOPT_PROXYPASSWORD, UTF8Encode(Proxy.UserPass).c_str());
        }
        break;
    }
    default: // the system's settings: the proxy environment variables, which the library reads itself
        break;
    }
}

THttpConnectionImpl::~THttpConnectionImpl()
{
    if (FHandle) curl_easy_cleanup(FHandle);
}

void THttpConnectionImpl::Request(THttpResponse& AResponse, const UnicodeString& AMethod,
                                  TZOLStringList* AHeaders, TStream* ABody, const THttpAcceptProc& AAccept,
                                  const THttpProgressProc& AProgress, const THttpDataProc& AData)
{
    AResponse.Reset();
    TTransfer Transfer{AResponse, AAccept, AProgress, AData, ABody};
    const UnicodeString Path = FURL.Path.empty() ? UnicodeString(u"/") : FURL.Path;
    const std::string URL =
        UTF8Encode(Format(u"%s://%s:%d%s", {FURL.Secured ? u"https" : u"http", FURL.Host, FURL.Port, Path}));
    curl_easy_setopt(FHandle, CURLOPT_URL, URL.c_str());
    SetMethod(AMethod, Transfer);
    curl_slist* Headers = TakeHeaders(*AHeaders);
    curl_easy_setopt(FHandle, CURLOPT_HTTPHEADER, Headers);
    curl_easy_setopt(FHandle, CURLOPT_HEADERFUNCTION, &HeaderCallback);
    curl_easy_setopt(FHandle, CURLOPT_HEADERDATA, &Transfer);
    curl_easy_setopt(FHandle, CURLOPT_WRITEFUNCTION, &WriteCallback);
    curl_easy_setopt(FHandle, CURLOPT_WRITEDATA, &Transfer);
    const CURLcode Result = curl_easy_perform(FHandle);
    curl_easy_setopt(FHandle, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(Headers);

    if (Transfer.Error) std::rethrow_exception(Transfer.Error);
    // A body broken off part way, however the library noticed (a failed send, or the reset seen by a
    // receive), is a failed post.
    if (Result != CURLE_OK && !Transfer.Accepted && Transfer.Sent > 0 && Transfer.Sent < Transfer.BodySize)
        throw EHttpWin32Error(UnicodeString(u"Cannot post data to the server."), -1);
    if (Result != CURLE_OK)
        RaiseLibraryError(Result, FErrorBuffer,
                          Transfer.Accepted ? u"InternetReadFile failed"
                                            : u"HttpSendRequest failed.\r\nMaybe a certificate issue. Ensure "
                                              u"that TLS 1.2/1.3 are switched on");
    Transfer.AcceptOnce();
}

void THttpConnectionImpl::SetMethod(const UnicodeString& AMethod, TTransfer& ATransfer)
{
    if (ATransfer.Body) {
        ATransfer.Body->SetPosition(0);
        ATransfer.BodySize = ATransfer.Body->GetSize();
        curl_easy_setopt(FHandle, CURLOPT_POST, 1L);
        curl_easy_setopt(FHandle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(ATransfer.BodySize));
        curl_easy_setopt(FHandle, CURLOPT_READFUNCTION, &ReadCallback);
        curl_easy_setopt(FHandle, CURLOPT_READDATA, &ATransfer);
    } else if (zoSameText(AMethod, u"POST")) {
        curl_easy_setopt(FHandle, CURLOPT_POSTFIELDS, "");
    } else if (zoSameText(AMethod, u"HEAD")) {
        curl_easy_setopt(FHandle, CURLOPT_NOBODY, 1L);
    }
    // The library keeps its own copy of the text.
    if (!zoIsOneOf(AMethod, {u"GET", u"POST", u"HEAD"}, true))
        curl_easy_setopt(FHandle, CURLOPT_CUSTOMREQUEST, UTF8Encode(AMethod).c_str());
}

curl_slist* THttpConnectionImpl::TakeHeaders(TZOLStringList& AHeaders)
{
    for (Integer I = AHeaders.Count() - 1; I >= 0; --I) {
        const UnicodeString Line = AHeaders.GetString(I);
        if (HeaderName(Line) != u"Cookie") continue;
        StoreCookies(FHandle, FURL.Host, UnicodeStringView(Line).substr(Line.find(u':') + 1));
        AHeaders.Delete(I);
    }
    curl_slist* Result = nullptr;
    bool HasExpect = false;
    for (Integer I = 0; I < AHeaders.Count(); ++I) {
        const UnicodeString Line = AHeaders.GetString(I);
        if (zoTrim(Line).empty() || HasControlChar(Line, true)) continue;
        HasExpect = HasExpect || zoSameText(HeaderName(Line), u"Expect");
        Result = curl_slist_append(Result, UTF8Encode(Line).c_str());
    }
    // The library would otherwise ask for "100 Continue" before larger bodies.
    if (!HasExpect) Result = curl_slist_append(Result, "Expect:");
    return Result;
}
