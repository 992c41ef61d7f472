/*
 * Checks the HTTP client service against a small server inside the test. A request takes an
 * address, flags, a stream for the answer and, if wanted, a body, events, parameters and a handle.
 * With flag 1 the call returns when the request has ended; otherwise it runs on, and the test
 * pumps the main thread until the completion event has come. The event recorder keeps the order,
 * values and threads of the events, and the server keeps the requests it received, so both ends
 * can be compared.
 */
#include "OVIX.HttpClient.h"

#include "OVIX.Config.h"
#include "OVIX.Strings.h"
#include "OVIX.Streams.h"

#include "TestCoreFolder.h"
#include "TestHttpServer.h"
#include "TestLoop.h"

#include "RTL.Streams.h"
#include "ZOL.Threading.h"
#include "ZOL.Web.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

using TConnection = TTestHttpServer::TConnection;

// The answer is captured by value, so it lives as long as the handler and serves any number of
// requests.
TTestHttpServer::THandler Answering(std::string AAnswer)
{
    return [AAnswer](const TTestRequest&, TConnection& AConnection) { AConnection.Send(AAnswer); };
}

// Sends a long body slowly, until the client goes or the server stops.
void Trickle(const TTestRequest&, TConnection& AConnection)
{
    // Announces 100,000,000 bytes, while the loop sends at most 500 * 1000 = 500,000 in steps of
    // 20 ms. The download cannot end normally, which leaves time to cancel it.
    if (!AConnection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\nConnection: close\r\n\r\n")) return;
    const std::string Block(1000, 'b');
    for (int I = 0; I < 500; ++I)
        if (!AConnection.Send(Block) || AConnection.WaitForStop(20)) return;
}

// The result usually lives as a temporary in the calling expression, so its pointer holds until
// that call has returned.
TInterfacePtr<IOVIXString> Text(UnicodeStringView AText)
{
    return CreateOVIXString(AText);
}

// Records the events of a request and the threads they came on.
class TEvents final : public TImplements<TInterfacedObject, IOVIXHTTPClientEvents, IOVIXHTTPClientEvents2>
{
    RTL_CLASS_INLINE(TEvents, TInterfacedObject)
public:
    explicit TEvents(bool AAllowHeaders = true) : FAllowHeaders(AAllowHeaders) {}

    void OnAcceptHeaders(IOVIXString* AHeaders, bool& AAllow) override
    {
        // Events may arrive on another thread than the one that reads the fields, so each handler
        // takes the lock.
        std::lock_guard Lock(FLock);
        Calls.push_back("headers");
        Headers = OVIXStringToString(AHeaders);
        HeadersThread = GetCurrentThreadId();
        AAllow = FAllowHeaders;
    }
    void OnAccept(IOVIXString* AContentType, Int64 AContentSize, bool& AAllow) override
    {
        std::lock_guard Lock(FLock);
        Calls.push_back("accept");
        ContentType = OVIXStringToString(AContentType);
        ContentSize = AContentSize;
        AcceptThread = GetCurrentThreadId();
        // The permission arrives as true and is left so: a receiver that does nothing lets the
        // download go on.
        EXPECT_TRUE(AAllow);
    }
    void OnComplete(IOVIXErrorInfo* AErrorInfo, bool ACanceled) override
    {
        std::lock_guard Lock(FLock);
        Calls.push_back("complete");
        Canceled = ACanceled;
        // Without error info the code stays 0 and the message empty.
        if (AErrorInfo) {
            IOVIXString* Message = nullptr;
            IOVIXString* Details = nullptr;
            EXPECT_EQ(AErrorInfo->GetInfo(&ErrorCode, &Message, &Details), S_OK);
            ErrorMessage = OVIXStringToString(Message);
            // GetInfo hands out both strings with a reference for the caller, so they are released
            // here. Either may be nil.
            if (Message) Message->_Release();
            if (Details) Details->_Release();
        }
        CompleteThread = GetCurrentThreadId();
        // Set last, so a test that waits for it finds the other fields filled in. Being atomic, it
        // can be polled without the lock.
        Completed = true;
    }
    void OnProgress(Int64, Int64) override
    {
        // Progress is left out of Calls because its number varies, and only its thread is noted. A
        // thread of 0 means that the event has not come.
        std::lock_guard Lock(FLock);
        ProgressThread = GetCurrentThreadId();
    }

    std::mutex FLock;
    std::vector<std::string> Calls;
    UnicodeString Headers, ContentType, ErrorMessage;
    Int64 ContentSize = -1;
    Integer ErrorCode = 0;
    bool Canceled = false;
    std::atomic<bool> Completed = false;
    TThreadID HeadersThread = 0, AcceptThread = 0, CompleteThread = 0, ProgressThread = 0;

private:
    bool FAllowHeaders;
};

// A plug-in stream that refuses every write.
class TRefusingStream final : public TImplements<TInterfacedObject, IOVIXStream>
{
    RTL_CLASS_INLINE(TRefusingStream, TInterfacedObject)
public:
    TRefusingStream() = default;
    Int64 GetSize() override { return 0; }
    HRESULT SetSize(Int64) override { return S_OK; }
    Int64 GetPosition() override { return 0; }
    HRESULT Seek(Int64, Integer) override { return S_OK; }
    Integer Read(void*, Cardinal) override { return 0; }
    HRESULT Write(const void*, Cardinal, Cardinal*) override
    {
        // Counts the attempts, which shows whether the client tries again after a refusal.
        ++Writes;
        return E_FAIL;
    }
    Integer Writes = 0;
};

class HttpClientService : public testing::Test
{
protected:
    void SetUp() override
    {
        // These settings are shared by the process, so they are set anew before each test.
        TZOLWebSettings::SetProxyMode(0);
        TZOLWebSettings::SetConnectionTimeout(5000);
        Service = TOVIXCoreServiceHttpClient::Create();
        // One stream for the whole test. Several requests in it append their answers one after the
        // other.
        Answer = TOVIXMemoryStreamAdapter::Create();
    }
    std::string Received()
    {
        // The adapter offers its bytes through a second interface. The copy covers all that was
        // written, regardless of the stream's current position.
        TInterfacePtr<IOVIXMemoryStream> Memory;
        EXPECT_TRUE(Supports(Answer.get(), Memory));
        return std::string(static_cast<const char*>(Memory->GetData()), size_t(Memory->GetSize()));
    }

    TInterfacePtr<TOVIXCoreServiceHttpClient> Service;
    TInterfacePtr<IOVIXStream> Answer;
};

} // namespace

TEST_F(HttpClientService, ASynchronousGetHasWrittenTheAnswerWhenItReturns)
{
    TTestHttpServer Server(Answering(TestAnswer(200, "OK", "hello", "Content-Type: text/plain\r\n")));
    // With flag 1 the answer can be read right after the call, with no pumping in between.
    EXPECT_EQ(Service->Get(Text(Server.URL("/a?b=1")).get(), 1, Answer.get(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(Received(), "hello");
    ASSERT_EQ(Server.Requests().size(), 1u);
    EXPECT_EQ(Server.Requests()[0].Method, "GET");
    EXPECT_EQ(Server.Requests()[0].Target, "/a?b=1");
}

TEST_F(HttpClientService, MethodsByNumberAndByNameCarryTheBody)
{
    struct TCase
    {
        Integer Number;
        const char16_t* Name;
        const char* Sent;
    };
    // Numbers 1 to 3 select a method, and the last case takes the other overload, with a name in
    // place of the number. DELETE carries its body like the rest.
    for (const TCase& C : {TCase{1, nullptr, "POST"}, TCase{2, nullptr, "PUT"}, TCase{3, nullptr, "DELETE"},
                           TCase{-1, u"PATCH", "PATCH"}}) {
        TTestHttpServer Server(Answering(TestAnswer(200, "OK", "done")));
        const TInterfacePtr<IOVIXStream> Body = TOVIXMemoryStreamAdapter::Create();
        ASSERT_EQ(Body->Write("key=value", 9, nullptr), S_OK);
        // Writing left the position at 9, behind the body. Going back to the start lets the client
        // read all of it.
        ASSERT_EQ(Body->Seek(0, 0), S_OK);
        const HRESULT Result =
            C.Name ? Service->Request(Text(Server.URL("/p")).get(), Text(C.Name).get(), 1, Answer.get(), Body.get(),
                                      nullptr, nullptr, nullptr)
                   : Service->Request(Text(Server.URL("/p")).get(), C.Number, 1, Answer.get(), Body.get(), nullptr,
                                      nullptr, nullptr);
        EXPECT_EQ(Result, S_OK) << C.Sent;
        ASSERT_EQ(Server.Requests().size(), 1u);
        EXPECT_EQ(Server.Requests()[0].Method, C.Sent);
        EXPECT_EQ(Server.Requests()[0].Body, "key=value");
    }
    // Four requests wrote to the same stream, so each answer follows the one before and none
    // overwrites it.
    EXPECT_EQ(Received(), "donedonedonedone");
}

TEST_F(HttpClientService, TheOffsetParameterAsksForTheRestOfTheFile)
{
    struct TCase
    {
        Int64 Offset;
        std::vector<std::string> Ranges;
    };
    // An offset of 1000 becomes a range that is open at its end, and the server answers with the
    // four bytes from 1000 to 1003. A negative offset sends no range header, so the whole file
    // comes.
    for (const TCase& C : {TCase{1000, {"bytes=1000-"}}, TCase{-5, {}}}) {
        TTestHttpServer Server(Answering(C.Ranges.empty() ? TestAnswer(200, "OK", "whole")
                                                        : TestAnswer(206, "Partial Content", "rest",
                                                                     "Content-Range: bytes 1000-1003/1004\r\n")));
        const TInterfacePtr<IOVIXConfig> Params = TOVIXConfigAdapter::Create();
        ASSERT_EQ(Params->SetValueAsInt64(Text(u"File\\Offset").get(), C.Offset), S_OK);
        EXPECT_EQ(Service->Get(Text(Server.URL("/f")).get(), 1, Answer.get(), nullptr, Params.get(), nullptr), S_OK);
        ASSERT_EQ(Server.Requests().size(), 1u);
        EXPECT_EQ(Server.Requests()[0].Values("Range"), C.Ranges) << C.Offset;
    }
    EXPECT_EQ(Received(), "restwhole");
}

TEST_F(HttpClientService, BadRequestsAreRefusedBeforeAnythingIsSent)
{
    TTestHttpServer Server(Answering(TestAnswer(200, "OK", "x")));
    const TInterfacePtr<IOVIXString> URL = Text(Server.URL("/"));
    Int64 Handle = 0;
    // 7 and -1 are not method numbers. The flags are 0 here, so the refusal comes from the call
    // itself, not through a later event.
    EXPECT_EQ(Service->Request(URL.get(), 7, 0, Answer.get(), nullptr, nullptr, nullptr, &Handle), E_INVALIDARG);
    EXPECT_EQ(Service->Request(URL.get(), -1, 0, Answer.get(), nullptr, nullptr, nullptr, &Handle), E_INVALIDARG);
    EXPECT_EQ(Service->Get(URL.get(), 0, nullptr, nullptr, nullptr, &Handle), E_INVALIDARG);
    // The cast picks the overload that takes a name, as a bare nullptr does not say which type is
    // meant.
    EXPECT_EQ(Service->Request(URL.get(), static_cast<IOVIXString*>(nullptr), 0, Answer.get(), nullptr, nullptr,
                               nullptr, &Handle),
              E_INVALIDARG);
    // The name becomes part of the request line, where a space or a line break would start
    // something new. Refused are an empty name, spaces, line breaks even at the end, 17 letters,
    // and letters outside ASCII.
    for (const UnicodeString& Method :
         {UnicodeString(), UnicodeString(u"GE T"), UnicodeString(u"GET / HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET"),
          UnicodeString(u"GET\n"), UnicodeString(17, u'A'), UnicodeString(u"G\u00C9T")})
        EXPECT_EQ(Service->Request(URL.get(), Text(Method).get(), 0, Answer.get(), nullptr, nullptr, nullptr, &Handle),
                  E_INVALIDARG);
    // An address needs a scheme of the web and a host. Missing schemes, local paths, other schemes
    // and an empty host are turned down.
    for (const UnicodeString& Bad : {UnicodeString(), UnicodeString(u"example.com/x"), UnicodeString(u"/local/file"),
                                     UnicodeString(u"ftp://127.0.0.1/"), UnicodeString(u"file:///etc/passwd"),
                                     UnicodeString(u"http://")})
        EXPECT_EQ(Service->Get(Text(Bad).get(), 0, Answer.get(), nullptr, nullptr, &Handle), E_INVALIDARG)
            << UTF8Encode(Bad);
    EXPECT_EQ(Service->Get(nullptr, 0, Answer.get(), nullptr, nullptr, &Handle), E_INVALIDARG);
    // A refused request leaves the handle as it was, so there is nothing to cancel, and the server
    // has seen no request at all.
    EXPECT_EQ(Handle, 0);
    EXPECT_TRUE(Server.Requests().empty());
}

TEST_F(HttpClientService, ACanceledRequestCompletesAsCanceled)
{
    TTestHttpServer Server(Trickle);
    const TInterfacePtr<TEvents> Events = TEvents::Create();
    Int64 Handle = 0;
    // Flag 1 is missing, so the call returns at once with a handle while the request goes on.
    ASSERT_EQ(Service->Get(Text(Server.URL("/")).get(), 0, Answer.get(), Events.get(), nullptr, &Handle), S_OK);
    // The answer is still trickling in once it is accepted; the stream itself is the request thread's until then.
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard Lock(Events->FLock);
        return Events->AcceptThread != 0;
    }));
    // Cancelling only asks for the end. The completion event still has to be pumped for, and it
    // carries the cancel flag and the code -2.
    EXPECT_EQ(Service->Cancel(Handle, 1), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return Events->Completed.load(); }));
    EXPECT_TRUE(Events->Canceled);
    EXPECT_EQ(Events->ErrorCode, -2);
    // The handle of a request that has ended is accepted without an error, so a caller may cancel
    // late.
    EXPECT_EQ(Service->Cancel(Handle, 1), S_OK) << "an ended request";
}

TEST_F(HttpClientService, AFailedRequestReportsTheCodeAndMessage)
{
    TTestHttpServer Server(Answering(TestAnswer(404, "Not Found", "")));
    const TInterfacePtr<TEvents> Events = TEvents::Create();
    // The answer did arrive, but a status of 404 makes the request fail. The code and the server's
    // own wording go to the completion event, which has come by the time the call returns.
    EXPECT_EQ(Service->Get(Text(Server.URL("/gone")).get(), 1, Answer.get(), Events.get(), nullptr, nullptr), E_FAIL);
    ASSERT_TRUE(Events->Completed);
    EXPECT_FALSE(Events->Canceled);
    EXPECT_EQ(Events->ErrorCode, 404);
    EXPECT_EQ(Events->ErrorMessage, u"Not Found");
}

TEST_F(HttpClientService, EventsComeWhereTheirFlagsSay)
{
    struct TCase
    {
        Integer Flags;
        bool AcceptInMain, ProgressInMain, CompleteInMain;
    };
    // By default the events come on the main thread. 16 moves the completion away from it, 32 the
    // progress and 64 the two accept events together. The last case combines them.
    for (const TCase& C : {TCase{0, true, true, true}, TCase{16, true, true, false}, TCase{32, true, false, true},
                           TCase{64, false, true, true}, TCase{16 | 32 | 64 | 8, false, false, false}}) {
        TTestHttpServer Server(Answering(TestAnswer(200, "OK", "abc", "Content-Type: text/plain\r\n")));
        const TInterfacePtr<TEvents> Events = TEvents::Create();
        ASSERT_EQ(Service->Get(Text(Server.URL("/")).get(), C.Flags, Answer.get(), Events.get(), nullptr, nullptr),
                  S_OK);
        ASSERT_TRUE(PumpUntil([&] { return Events->Completed.load(); }));
        // The order is the same whatever threads are used: headers, then type and size, then the
        // end.
        EXPECT_EQ(Events->Calls, (std::vector<std::string>{"headers", "accept", "complete"}));
        EXPECT_EQ(Events->HeadersThread == MainThreadID(), C.AcceptInMain) << C.Flags;
        EXPECT_EQ(Events->AcceptThread == MainThreadID(), C.AcceptInMain) << C.Flags;
        EXPECT_EQ(Events->ProgressThread == MainThreadID(), C.ProgressInMain) << C.Flags;
        EXPECT_EQ(Events->CompleteThread == MainThreadID(), C.CompleteInMain) << C.Flags;
        EXPECT_EQ(Events->ContentType, u"text/plain");
        EXPECT_EQ(Events->ContentSize, 3);
        EXPECT_EQ(Events->Headers.substr(0, 15), u"HTTP/1.1 200 OK");
        EXPECT_EQ(Events->ErrorCode, 0);
    }
}

TEST_F(HttpClientService, RefusedHeadersOrARefusedWriteStopTheRequest)
{
    TTestHttpServer Server(Answering(TestAnswer(200, "OK", "abc")));
    const TInterfacePtr<TEvents> Refusing = TEvents::Create(false);
    EXPECT_EQ(Service->Get(Text(Server.URL("/")).get(), 1, Answer.get(), Refusing.get(), nullptr, nullptr), E_FAIL);
    // After refused headers the accept event is skipped, but the completion still comes. Nothing
    // has been written to the answer.
    EXPECT_EQ(Refusing->Calls, (std::vector<std::string>{"headers", "complete"}));
    EXPECT_EQ(Received(), "");

    const TInterfacePtr<TRefusingStream> Stream = TRefusingStream::Create();
    const TInterfacePtr<TEvents> Events = TEvents::Create();
    EXPECT_EQ(Service->Get(Text(Server.URL("/")).get(), 1, Stream.get(), Events.get(), nullptr, nullptr), E_FAIL);
    // One refused write ends the request, with no second attempt. It counts as an error with code
    // -1 and not as a cancellation.
    EXPECT_EQ(Stream->Writes, 1);
    EXPECT_EQ(Events->ErrorCode, -1);
    EXPECT_FALSE(Events->Canceled);
}

namespace {

class HttpClientRegistration : public TTestCoreFolder
{};

} // namespace

TEST_F(HttpClientRegistration, TheCoreAnswersTheThreeInterfaces)
{
    TOVIXCore::Initialize();
    // One service answers under three interface numbers, so plug-ins that know just one of them
    // are served too.
    for (const TGUID& IID : {IOVIXServiceHTTPClient::IID, IOVIXServiceHTTPClient2::IID, IOVIXServiceHTTPClient3::IID}) {
        void* Intf = nullptr;
        ASSERT_EQ(TOVIXCore::GetInstance()->QueryInterface(IID, &Intf), S_OK);
        // A successful query adds a reference, which has to be given back here.
        static_cast<IInterface*>(Intf)->_Release();
    }
}
