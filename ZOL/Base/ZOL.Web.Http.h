#pragma once

// The HTTP client. THttpConnection performs one request: it completes the standard headers, hands
// "Cookie" headers to the process-wide cookie store, sends the request (streaming a body), lets the
// caller accept or refuse the response and streams the body to a data procedure, with progress and
// cancellation. TZOLHttp builds a request, handed out as IZOLHttpRequest, and runs it in the calling
// thread or as a pool task (TZOLHttpRequestTask). Failures are EHttpError exceptions, which a task
// turns into its error record (ZOL.Web). Certificates are always verified; redirects are followed and
// the response describes the final answer. Bodies move in blocks of at most 256 KiB through one buffer
// in each direction.

#include "ZOL.Threading.Pool.h"
#include "ZOL.Web.h"

#include "RTL.Streams.h"

#include <functional>

class TZOLStringList;
struct IZOLDataContainer;

struct THttpResponse
{
    // The Content-Length header, 0 when absent.
    Int64 ContentLength = 0;
    UnicodeString ContentRange;
    UnicodeString ContentType;
    // The status line and the header lines of the final answer, each ended by CR LF.
    UnicodeString RawHeaders;
    Integer StatusCode = 0;
    UnicodeString StatusText;

    void Reset() { *this = THttpResponse(); }
    [[nodiscard]] bool Succeeded() const noexcept { return StatusCode >= 200 && StatusCode < 300; }
};

// Each answers whether the request goes on.
using THttpAcceptProc = std::function<bool(const THttpResponse& AResponse)>;
using THttpDataProc = std::function<bool(const void* AData, Integer ACount)>;
using THttpProgressProc = std::function<bool(Int64 APosition, Int64 ATotal)>;
using THttpCompleteProc = std::function<void(const TZOLWebErrorInfo& AErrorInfo)>;

// An error of the request; the code is the HTTP status or one of the web layer's codes.
RTL_DECLARE_EXCEPTION(EHttpError, EZOLWebError);

class EHttpCancel : public EHttpError
{
    RTL_CLASS_INLINE(EHttpCancel, EHttpError)
public:
    EHttpCancel() : EHttpError(UnicodeString(u"The operation has been canceled by user."), -2) {}
};

class EHttpWriteError : public EHttpError
{
    RTL_CLASS_INLINE(EHttpWriteError, EHttpError)
public:
    EHttpWriteError() : EHttpError(UnicodeString(u"Cannot write data to the stream."), -1) {}
};

// A failure of the HTTP library: its error code and message, or -1 and "Internal connection error (%s)"
// with the text of the failed step when the library gave no code.
RTL_DECLARE_EXCEPTION(EHttpWin32Error, EHttpError);

class THttpConnection : public TObject
{
    RTL_CLASS(THttpConnection, TObject)
public:
    // A new connection for the URL's host and port; raises EHttpWin32Error when the library cannot
    // start.
    [[nodiscard]] static THttpConnection* Connect(const TZOLWebURL& AURL);

    // Adds to the URL's header lines, where the caller gave none of that name: User-Agent, Connection,
    // Keep-Alive, for POST the form Content-Type, and the Range of ARange (with an offset above 0 or a
    // size of 1 or more; a size below 1 leaves the range open). The response is refused with -3 when a
    // range with an offset above 0 was not answered as a part (206 with a Content-Range and a length),
    // with the status code when it is not a success, and with -3 when AAccept returns false.
    void Request(THttpResponse& AResponse, const UnicodeString& AMethod, IZOLWebRequestRange* ARange,
                 TStream* ABody, const THttpAcceptProc& AAccept, const THttpProgressProc& AProgress,
                 const THttpDataProc& AData);

    // The name of a header line: its text before the first ":", trimmed; empty without a ":".
    [[nodiscard]] static UnicodeString HeaderName(UnicodeStringView ALine);

protected:
    explicit THttpConnection(const TZOLWebURL& AURL) : FURL(AURL) {}

    // Sends the request with these header lines (the connection may change the list), then calls
    // AAccept with the response and, with AData, reads the body. AProgress gets the running total after
    // each block sent (of the body's size) and read (of ContentLength); false raises EHttpCancel, and a
    // false from AData EHttpWriteError.
    virtual void Request(THttpResponse& AResponse, const UnicodeString& AMethod, TZOLStringList* AHeaders,
                         TStream* ABody, const THttpAcceptProc& AAccept, const THttpProgressProc& AProgress,
                         const THttpDataProc& AData) = 0;

    const TZOLWebURL FURL;
};

struct IZOLHttpRequest : public IInterface
{
    RTL_INTERFACE(IZOLHttpRequest, IInterface, "{2AC5AA20-CDF9-4BC0-AE21-A0A4152AC390}")
    using TPtr = TInterfacePtr<IZOLHttpRequest>;
    // A method of an object: true stops the synchronous request.
    using TStopTest = TDelegate<bool()>;

    // The setters return the request, so that calls chain. A procedure flagged for the main thread runs
    // there while the request's thread waits.
    virtual TPtr OnAccept(THttpAcceptProc AProc, bool AInMainThread) = 0;
    // Above 0: accepts only a response whose ContentLength is at most AMaxSize.
    virtual TPtr OnAccept(Int64 AMaxSize) = 0;
    virtual TPtr OnComplete(THttpCompleteProc AProc, bool AInMainThread) = 0;
    virtual TPtr OnData(THttpDataProc AProc) = 0;
    // Writes each block to the stream (not owned); goes on while the stream takes whole blocks.
    virtual TPtr OnData(TStream* AStream) = 0;
    // Writes each block to the container's stream between LockData and UnlockData.
    virtual TPtr OnData(TInterfacePtr<IZOLDataContainer> AContainer) = 0;
    virtual TPtr OnProgress(THttpProgressProc AProc, bool AInMainThread) = 0;
    virtual TPtr SetPostData(TStream* AStream, bool AOwnsStream) = 0;
    virtual TPtr SetPostData(const AnsiString& AData) = 0;
    // 0 low (the default), 1 normal, 2 high.
    virtual TPtr SetPriority(Byte APriority) = 0;
    virtual TPtr SetRange(TInterfacePtr<IZOLWebRequestRange> ARange) = 0;

    // As a task of the dispatcher: its handle, at once.
    virtual TObjHandle Run() = 0;
    // In the calling thread; AErrorInfo gets the outcome. Errors that are not HTTP errors (the library
    // failing to start) reach the caller.
    virtual void Run(TZOLWebErrorInfo& AErrorInfo) = 0;
    virtual void Run(TStopTest AStopTest, TZOLWebErrorInfo& AErrorInfo) = 0;
};

class TZOLHttp : public TImplements<TInterfacedObject, IZOLHttpRequest>
{
    RTL_CLASS(TZOLHttp, TInterfacedObject)
public:
    TZOLHttp(const UnicodeString& AMethod, UnicodeStringView AURL);
    ~TZOLHttp() override;

    // A request with the URL parsed by the default form of TZOLWebURL.Parse.
    [[nodiscard]] static TPtr Request(const UnicodeString& AMethod, UnicodeStringView AURL);
    [[nodiscard]] static TPtr Get(UnicodeStringView AURL);
    // Raises EZOLWebError for a record that is not a success.
    static void CheckErrorInfo(const TZOLWebErrorInfo& AErrorInfo);

    TPtr OnAccept(THttpAcceptProc AProc, bool AInMainThread) override;
    TPtr OnAccept(Int64 AMaxSize) override;
    TPtr OnComplete(THttpCompleteProc AProc, bool AInMainThread) override;
    TPtr OnData(THttpDataProc AProc) override;
    TPtr OnData(TStream* AStream) override;
    TPtr OnData(TInterfacePtr<IZOLDataContainer> AContainer) override;
    TPtr OnProgress(THttpProgressProc AProc, bool AInMainThread) override;
    TPtr SetPostData(TStream* AStream, bool AOwnsStream) override;
    TPtr SetPostData(const AnsiString& AData) override;
    TPtr SetPriority(Byte APriority) override;
    TPtr SetRange(TInterfacePtr<IZOLWebRequestRange> ARange) override;

    TObjHandle Run() override;
    void Run(TZOLWebErrorInfo& AErrorInfo) override;
    void Run(TStopTest AStopTest, TZOLWebErrorInfo& AErrorInfo) override;

private:
    friend class TZOLHttpRequestTask;

    UnicodeString FMethod;
    THttpAcceptProc FOnAccept;
    bool FOnAcceptInMainThread = false;
    TStopTest FStopTest;
    THttpCompleteProc FOnComplete;
    bool FOnCompleteInMainThread = false;
    THttpDataProc FOnData;
    THttpProgressProc FOnProgress;
    bool FOnProgressInMainThread = false;
    TStream* FPostData = nullptr;
    bool FOwnsPostData = false;
    Byte FPriority = 0;
    TInterfacePtr<IZOLWebRequestRange> FRange;
    TZOLWebErrorInfo FErrorInfo;
    TZOLWebURL FURL;
};

// Runs a request; holds a reference that keeps it alive while the task exists.
class TZOLHttpRequestTask : public TZOLTask
{
    RTL_CLASS(TZOLHttpRequestTask, TZOLTask)
public:
    explicit TZOLHttpRequestTask(TZOLHttp* ARequest);

    // After the inherited completion: a canceled task ends with -2; then the completion procedure.
    void Complete() override;
    // The connection and its request; an HTTP error becomes the request's error record.
    void Execute() override;
    [[nodiscard]] TZOLTaskPriority GetPriority() override;

private:
    // The stop test does not hold and the task is not canceled.
    [[nodiscard]] bool CanGoOn();
    [[nodiscard]] bool AcceptStep(const THttpResponse& AResponse);
    [[nodiscard]] bool ProgressStep(Int64 APosition, Int64 ATotal);

    TZOLHttp* FRequest;
    TInterfacePtr<IZOLHttpRequest> FRequestRef;
};
