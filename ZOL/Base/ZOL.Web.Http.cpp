#include "ZOL.Web.Http.h"

#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Utils.Strings.h"

#include <memory>

RTL_REGISTER_CLASS(THttpConnection);
RTL_REGISTER_CLASS(TZOLHttp);
RTL_REGISTER_CLASS(TZOLHttpRequestTask);

namespace {

void AddHeaderIfMissing(TZOLStringList& AHeaders, UnicodeStringView AName, UnicodeStringView AValue)
{
    for (Integer I = 0; I < AHeaders.Count(); ++I)
        if (zoSameText(THttpConnection::HeaderName(AHeaders.GetString(I)), AName)) return;
    AHeaders.AddPair(AName, AValue);
}

UnicodeString RangeText(IZOLWebRequestRange& ARange)
{
    const Int64 Offset = ARange.GetOffset();
    const Int64 Size = ARange.GetSize();
    UnicodeString Result = Format(u"bytes=%d-", {Offset});
    if (Size >= 1) Result += Format(u"%d", {Offset + Size - 1});
    return Result;
}

// Runs AProc on the main thread, waiting for it, or here.
template <class TProc> bool CallStep(bool AInMainThread, TProc&& AProc)
{
    if (!AInMainThread) return AProc();
    bool Result = false;
    TZOLMainThread::RunProc([&] { Result = AProc(); }, true);
    return Result;
}

} // namespace

// THttpConnection

UnicodeString THttpConnection::HeaderName(UnicodeStringView ALine)
{
    const size_t Colon = ALine.find(u':');
    return Colon == UnicodeStringView::npos ? UnicodeString() : zoTrim(ALine.substr(0, Colon));
}

void THttpConnection::Request(THttpResponse& AResponse, const UnicodeString& AMethod,
                              IZOLWebRequestRange* ARange, TStream* ABody, const THttpAcceptProc& AAccept,
                              const THttpProgressProc& AProgress, const THttpDataProc& AData)
{
    std::unique_ptr<TZOLStringList> Headers(TZOLStringList::Create());
    Headers->SetNameValueSeparator(u": ");
    Headers->SetText(FURL.CustomHeaders);
    AddHeaderIfMissing(*Headers, u"User-Agent", TZOLWebSettings::GetUserAgent());
    AddHeaderIfMissing(*Headers, u"Connection", u"keep-alive");
    AddHeaderIfMissing(*Headers, u"Keep-Alive", u"300");
    if (zoSameText(AMethod, u"POST"))
        AddHeaderIfMissing(*Headers, u"Content-Type", u"application/x-www-form-urlencoded");
    if (ARange && (ARange->GetOffset() > 0 || ARange->GetSize() >= 1))
        AddHeaderIfMissing(*Headers, u"Range", RangeText(*ARange));

    const bool PartExpected = ARange && ARange->GetOffset() > 0;
    const THttpAcceptProc Accept = [&](const THttpResponse& R) {
        if (PartExpected && (R.StatusCode != 206 || R.ContentRange.empty() || R.ContentLength <= 0))
            throw EHttpError(UnicodeString(u"Range is not supported by Server"), -3);
        if (!R.Succeeded()) throw EHttpError(R.StatusText, R.StatusCode);
        if (AAccept && !AAccept(R)) throw EHttpError(UnicodeString(u"Content type is not accepted"), -3);
        return true;
    };
    Request(AResponse, AMethod, Headers.get(), ABody, Accept, AProgress, AData);
}

// TZOLHttp

TZOLHttp::TZOLHttp(const UnicodeString& AMethod, UnicodeStringView AURL)
    : FMethod(AMethod), FURL(TZOLWebURL::Parse(AURL))
{}

TZOLHttp::~TZOLHttp()
{
    if (FOwnsPostData) delete FPostData;
}

IZOLHttpRequest::TPtr TZOLHttp::Request(const UnicodeString& AMethod, UnicodeStringView AURL)
{
    return TPtr(TZOLHttp::Create(AMethod, AURL));
}

IZOLHttpRequest::TPtr TZOLHttp::Get(UnicodeStringView AURL)
{
    return Request(u"GET", AURL);
}

void TZOLHttp::CheckErrorInfo(const TZOLWebErrorInfo& AErrorInfo)
{
    if (!AErrorInfo.Succeeded()) throw EZOLWebError(AErrorInfo);
}

IZOLHttpRequest::TPtr TZOLHttp::OnAccept(THttpAcceptProc AProc, bool AInMainThread)
{
    FOnAccept = std::move(AProc);
    FOnAcceptInMainThread = AInMainThread;
    return TPtr(this);
}

IZOLHttpRequest::TPtr TZOLHttp::OnAccept(Int64 AMaxSize)
{
    if (AMaxSize > 0)
        return OnAccept([AMaxSize](const THttpResponse& R) { return R.ContentLength <= AMaxSize; }, false);
    return TPtr(this);
}

IZOLHttpRequest::TPtr TZOLHttp::OnComplete(THttpCompleteProc AProc, bool AInMainThread)
{
    FOnComplete = std::move(AProc);
    FOnCompleteInMainThread = AInMainThread;
    return TPtr(this);
}

IZOLHttpRequest::TPtr TZOLHttp::OnData(THttpDataProc AProc)
{
    FOnData = std::move(AProc);
    return TPtr(this);
}

IZOLHttpRequest::TPtr TZOLHttp::OnData(TStream* AStream)
{
    return OnData(
        [AStream](const void* AData, Integer ACount) { return AStream->Write(AData, ACount) == ACount; });
}

IZOLHttpRequest::TPtr TZOLHttp::OnData(TInterfacePtr<IZOLDataContainer> AContainer)
{
    return OnData([AContainer](const void* AData, Integer ACount) {
        TStream* Stream = AContainer->LockData();
        Int64 Written = 0;
        try {
            Written = Stream->Write(AData, ACount);
        } catch (...) {
            AContainer->UnlockData();
            throw;
        }
        AContainer->UnlockData();
        return Written == ACount;
    });
}

IZOLHttpRequest::TPtr TZOLHttp::OnProgress(THttpProgressProc AProc, bool AInMainThread)
{
    FOnProgress = std::move(AProc);
    FOnProgressInMainThread = AInMainThread;
    return TPtr(this);
}

IZOLHttpRequest::TPtr TZOLHttp::SetPostData(TStream* AStream, bool AOwnsStream)
{
    if (FOwnsPostData && FPostData != AStream) delete FPostData;
    FPostData = AStream;
    FOwnsPostData = AOwnsStream;
    return TPtr(this);
}

IZOLHttpRequest::TPtr TZOLHttp::SetPostData(const AnsiString& AData)
{
    return SetPostData(TZOLAnsiStringStream::Create(AData), true);
}

IZOLHttpRequest::TPtr TZOLHttp::SetPriority(Byte APriority)
{
    FPriority = APriority;
    return TPtr(this);
}

IZOLHttpRequest::TPtr TZOLHttp::SetRange(TInterfacePtr<IZOLWebRequestRange> ARange)
{
    FRange = std::move(ARange);
    return TPtr(this);
}

TObjHandle TZOLHttp::Run()
{
    return TaskDispatcher().Run(TZOLHttpRequestTask::Create(this));
}

void TZOLHttp::Run(TZOLWebErrorInfo& AErrorInfo)
{
    TaskDispatcher().RunInCurrentThread(TZOLHttpRequestTask::Create(this));
    AErrorInfo = FErrorInfo;
}

void TZOLHttp::Run(TStopTest AStopTest, TZOLWebErrorInfo& AErrorInfo)
{
    FStopTest = AStopTest;
    Run(AErrorInfo);
}

// TZOLHttpRequestTask

TZOLHttpRequestTask::TZOLHttpRequestTask(TZOLHttp* ARequest) : FRequest(ARequest), FRequestRef(ARequest) {}

void TZOLHttpRequestTask::Complete()
{
    inherited::Complete();
    if (IsCanceled()) FRequest->FErrorInfo = EHttpCancel().ErrorInfo();
    if (!FRequest->FOnComplete) return;
    CallStep(FRequest->FOnCompleteInMainThread, [this] {
        FRequest->FOnComplete(FRequest->FErrorInfo);
        return true;
    });
}

void TZOLHttpRequestTask::Execute()
{
    std::unique_ptr<THttpConnection> Connection(THttpConnection::Connect(FRequest->FURL));
    if (IsCanceled()) return;
    try {
        THttpResponse Response;
        Connection->Request(
            Response, FRequest->FMethod, FRequest->FRange.get(), FRequest->FPostData,
            [this](const THttpResponse& R) { return AcceptStep(R); },
            [this](Int64 APosition, Int64 ATotal) { return ProgressStep(APosition, ATotal); },
            FRequest->FOnData);
    } catch (const EHttpError& E) {
        FRequest->FErrorInfo = E.ErrorInfo();
    }
}

TZOLTaskPriority TZOLHttpRequestTask::GetPriority()
{
    return TZOLTaskPriority(std::min<Byte>(FRequest->FPriority, Byte(TZOLTaskPriority::tpHigh)));
}

bool TZOLHttpRequestTask::CanGoOn()
{
    return !(FRequest->FStopTest && FRequest->FStopTest()) && !IsCanceled();
}

bool TZOLHttpRequestTask::AcceptStep(const THttpResponse& AResponse)
{
    if (!CanGoOn()) return false;
    if (!FRequest->FOnAccept) return true;
    return CallStep(FRequest->FOnAcceptInMainThread, [&] { return FRequest->FOnAccept(AResponse); });
}

bool TZOLHttpRequestTask::ProgressStep(Int64 APosition, Int64 ATotal)
{
    if (!CanGoOn()) return false;
    if (!FRequest->FOnProgress) return true;
    return CallStep(FRequest->FOnProgressInMainThread,
                    [&] { return FRequest->FOnProgress(APosition, ATotal); });
}
