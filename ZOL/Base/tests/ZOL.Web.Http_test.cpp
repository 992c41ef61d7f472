#include "ZOL.Web.Http.h"

#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Threading.h"

#include "TestHttpServer.h"
#include "TestLoop.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using TConnection = TTestHttpServer::TConnection;

std::string Utf8(UnicodeStringView S)
{
    return UTF8Encode(S);
}

// Answers every request with the same text.
TTestHttpServer::THandler Answer(std::string AAnswer)
{
    return [AAnswer](const TTestRequest&, TConnection& AConnection) { AConnection.Send(AAnswer); };
}

class HttpClient : public testing::Test
{
protected:
    void SetUp() override
    {
        // No proxy from the environment: every request goes to the local server.
        TZOLWebSettings::SetProxyMode(0);
        TZOLWebSettings::SetConnectionTimeout(5000);
    }

    // A synchronous request; Body gets the data.
    TZOLWebErrorInfo Run(IZOLHttpRequest::TPtr ARequest)
    {
        TZOLWebErrorInfo Info;
        ARequest
            ->OnData([this](const void* AData, Integer ACount) {
                Body.append(static_cast<const char*>(AData), size_t(ACount));
                return true;
            })
            ->Run(Info);
        return Info;
    }

    std::string Body;
};

TEST_F(HttpClient, GetReadsTheBodyAndSendsTheStandardHeaders)
{
    TTestHttpServer Server(Answer(TestAnswer(200, "OK", "hello", "Content-Type: text/plain\r\n")));
    THttpResponse Seen;
    const TZOLWebErrorInfo Info = Run(TZOLHttp::Get(Server.URL("/a?b=1"))
                                          ->OnAccept(
                                              [&](const THttpResponse& R) {
                                                  Seen = R;
                                                  return true;
                                              },
                                              false));

    EXPECT_TRUE(Info.Succeeded()) << Utf8(Info.ToString());
    EXPECT_EQ(Body, "hello");
    EXPECT_EQ(Seen.StatusCode, 200);
    EXPECT_EQ(Seen.StatusText, u"OK");
    EXPECT_EQ(Seen.ContentType, u"text/plain");
    EXPECT_EQ(Seen.ContentLength, 5);
    EXPECT_TRUE(Seen.RawHeaders.starts_with(u"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"));

    ASSERT_EQ(Server.Requests().size(), 1u);
    const TTestRequest Request = Server.Requests()[0];
    EXPECT_EQ(Request.Method, "GET");
    EXPECT_EQ(Request.Target, "/a?b=1");
    EXPECT_EQ(Request.Header("Host"), "127.0.0.1:" + std::to_string(Server.Port()));
    EXPECT_EQ(Request.Values("User-Agent"),
              std::vector<std::string>{Utf8(TZOLWebSettings::GetDefaultUserAgent())});
    EXPECT_EQ(Request.Header("Connection"), "keep-alive");
    EXPECT_EQ(Request.Header("Keep-Alive"), "300");
    EXPECT_TRUE(Request.Values("Range").empty());
    EXPECT_TRUE(Request.Values("Expect").empty());
}

TEST_F(HttpClient, PostStreamsTheBodyInBlocksWithProgress)
{
    TTestHttpServer Server(Answer(TestAnswer(200, "OK", "done")));
    std::string Data(600000, 'x');
    for (size_t I = 0; I < Data.size(); ++I)
        Data[I] = char('a' + I % 26);
    std::vector<Int64> Positions;
    const TZOLWebErrorInfo Info = Run(TZOLHttp::Request(u"POST", Server.URL("/post"))
                                          ->SetPostData(Data)
                                          ->OnProgress(
                                              [&](Int64 APosition, Int64 ATotal) {
                                                  if (Body.empty()) {
                                                      EXPECT_EQ(ATotal, Int64(Data.size()));
                                                  }
                                                  Positions.push_back(APosition);
                                                  return true;
                                              },
                                              false));

    EXPECT_TRUE(Info.Succeeded()) << Utf8(Info.ToString());
    EXPECT_EQ(Body, "done");
    const TTestRequest Request = Server.Requests().at(0);
    EXPECT_EQ(Request.Method, "POST");
    EXPECT_EQ(Request.Body, Data);
    EXPECT_EQ(Request.Header("Content-Type"), "application/x-www-form-urlencoded");
    // Three blocks up, then the answer's one block down (its position against its length).
    ASSERT_GE(Positions.size(), 4u);
    EXPECT_LE(Positions[0], 262144);
    EXPECT_EQ(Positions[Positions.size() - 2], Int64(Data.size()));
    EXPECT_EQ(Positions.back(), 4);
}

TEST_F(HttpClient, RangesBecomeRangeHeaders)
{
    struct TCase
    {
        Int64 Offset;
        Int64 Size;
        const char* Header;
    };
    for (const TCase& Case : {TCase{100, -1, "bytes=100-"}, TCase{0, 10, "bytes=0-9"}, TCase{0, 0, nullptr},
                              TCase{200, 50, "bytes=200-249"}, TCase{100, 0, "bytes=100-"}}) {
        TTestHttpServer Server(
            Answer(TestAnswer(206, "Partial Content", "part", "Content-Range: bytes 1-4/9\r\n")));
        Body.clear();
        const TZOLWebErrorInfo Info = Run(
            TZOLHttp::Get(Server.URL("/r"))->SetRange(TZOLWebRequestRange::Create(Case.Offset, Case.Size)));
        EXPECT_TRUE(Info.Succeeded()) << Utf8(Info.ToString());
        EXPECT_EQ(Body, "part");
        const auto Ranges = Server.Requests().at(0).Values("Range");
        if (Case.Header)
            EXPECT_EQ(Ranges, std::vector<std::string>{Case.Header}) << Case.Offset << " " << Case.Size;
        else
            EXPECT_TRUE(Ranges.empty());
    }
}

TEST_F(HttpClient, RefusedAnswersEndWithTheirCodeAndReadNoBody)
{
    struct TCase
    {
        std::string Answer;
        Int64 RangeOffset;
        Int64 MaxSize;
        Integer Code;
        const char16_t* Text;
    };
    const TCase Cases[] = {
        {TestAnswer(404, "Not Found", "missing"), 0, 0, 404, u"Not Found"},
        {TestAnswer(200, "OK", "whole"), 100, 0, -3, u"Range is not supported by Server"},
        {TestAnswer(200, "OK", std::string(5000, 'z')), 0, 1000, -3, u"Content type is not accepted"},
    };
    for (const TCase& Case : Cases) {
        TTestHttpServer Server(Answer(Case.Answer));
        Body.clear();
        IZOLHttpRequest::TPtr Request = TZOLHttp::Get(Server.URL("/x"))->OnAccept(Case.MaxSize);
        if (Case.RangeOffset > 0) Request->SetRange(TZOLWebRequestRange::Create(Case.RangeOffset, -1));
        const TZOLWebErrorInfo Info = Run(Request);
        EXPECT_EQ(Info.ErrorCode, Case.Code);
        EXPECT_EQ(Info.ErrorText, Case.Text);
        EXPECT_EQ(Body, "");
    }
}

TEST_F(HttpClient, HeaderLinesOfTheURLTextAreSentOneByOne)
{
    TTestHttpServer Server(Answer(TestAnswer(200, "OK", "")));
    const UnicodeString URL =
        Server.URL("/h") + u"\r\nUser-Agent: Custom/1\r\nX-A: 1\rX-B: 2\nX-C: 3\r\n\r\nX-D: 4";
    const TZOLWebErrorInfo Info = Run(TZOLHttp::Get(URL));

    EXPECT_TRUE(Info.Succeeded()) << Utf8(Info.ToString());
    const TTestRequest Request = Server.Requests().at(0);
    EXPECT_EQ(Request.Target, "/h");
    EXPECT_EQ(Request.Values("User-Agent"), std::vector<std::string>{"Custom/1"});
    EXPECT_EQ(Request.Header("X-A"), "1");
    EXPECT_EQ(Request.Header("X-B"), "2");
    EXPECT_EQ(Request.Header("X-C"), "3");
    EXPECT_EQ(Request.Header("X-D"), "4");
}

TEST_F(HttpClient, AHeaderValueWithALineBreakIsNotSent)
{
    TTestHttpServer Server(Answer(TestAnswer(200, "OK", "")));
    TZOLWebSettings::SetUserAgent(u"Agent/1\r\nX-Evil: 1");
    const TZOLWebErrorInfo Info = Run(TZOLHttp::Get(Server.URL("/")));
    TZOLWebSettings::SetUserAgent(u"");

    EXPECT_TRUE(Info.Succeeded()) << Utf8(Info.ToString());
    const TTestRequest Request = Server.Requests().at(0);
    EXPECT_TRUE(Request.Values("X-Evil").empty());
    EXPECT_TRUE(Request.Values("User-Agent").empty());
}

TEST_F(HttpClient, CookiesGoThroughTheProcessCookieStore)
{
    TTestHttpServer Server([](const TTestRequest& R, TConnection& C) {
        C.Send(TestAnswer(200, "OK", "", R.Target == "/set" ? "Set-Cookie: served=9; Path=/\r\n" : ""));
    });
    ASSERT_TRUE(Run(TZOLHttp::Get(Server.URL("/given") + u"\r\nCookie: given=1; other=2")).Succeeded());
    ASSERT_TRUE(Run(TZOLHttp::Get(Server.URL("/set"))).Succeeded());
    ASSERT_TRUE(Run(TZOLHttp::Get(Server.URL("/later"))).Succeeded());

    const auto Requests = Server.Requests();
    ASSERT_EQ(Requests.size(), 3u);
    // Never passed on as a header line of its own: one Cookie header from the store.
    const auto First = Requests[0].Values("Cookie");
    ASSERT_EQ(First.size(), 1u);
    EXPECT_NE(First[0].find("given=1"), std::string::npos);
    EXPECT_NE(First[0].find("other=2"), std::string::npos);
    const std::string Later = Requests[2].Header("Cookie");
    EXPECT_NE(Later.find("served=9"), std::string::npos);
    EXPECT_NE(Later.find("given=1"), std::string::npos);
}

// Sends a long body slowly, until the client goes or the server stops.
void Trickle(const TTestRequest&, TConnection& AConnection)
{
    if (!AConnection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\nConnection: close\r\n\r\n"))
        return;
    const std::string Block(1000, 'b');
    for (int I = 0; I < 500; ++I)
        if (!AConnection.Send(Block) || AConnection.WaitForStop(20)) return;
}

TEST_F(HttpClient, AProgressProcedureThatSaysStopCancels)
{
    TTestHttpServer Server(Trickle);
    int Calls = 0;
    const TZOLWebErrorInfo Info =
        Run(TZOLHttp::Get(Server.URL("/"))->OnProgress([&](Int64, Int64) { return ++Calls < 3; }, true));
    EXPECT_EQ(Info.ErrorCode, -2);
    EXPECT_EQ(Info.ErrorText, u"The operation has been canceled by user.");
    EXPECT_EQ(Calls, 3);
}

TEST_F(HttpClient, CancelingTheTaskEndsItWithMinusTwo)
{
    TTestHttpServer Server(Trickle);
    std::atomic<bool> Reading = false;
    std::atomic<bool> Completed = false;
    TZOLWebErrorInfo Result;
    const TObjHandle Handle = TZOLHttp::Get(Server.URL("/"))
                                  ->OnData([&](const void*, Integer) {
                                      Reading = true;
                                      return true;
                                  })
                                  ->OnComplete(
                                      [&](const TZOLWebErrorInfo& AInfo) {
                                          Result = AInfo;
                                          Completed = true;
                                      },
                                      false)
                                  ->Run();
    ASSERT_TRUE(PumpUntil([&] { return Reading.load(); }));
    EXPECT_NE(TaskDispatcher().Cancel(Handle, true), false);
    ASSERT_TRUE(Completed);
    EXPECT_EQ(Result.ErrorCode, -2);
}

TEST_F(HttpClient, AnAsynchronousRequestCallsItsMainThreadProceduresThere)
{
    TTestHttpServer Server(Answer(TestAnswer(200, "OK", "abc")));
    auto Container = TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create());
    TThreadID AcceptThread = 0;
    TThreadID CompleteThread = 0;
    bool Completed = false;
    TZOLWebErrorInfo Result = TZOLWebErrorInfo::Create(1, u"not run");
    TZOLHttp::Get(Server.URL("/"))
        ->OnAccept(
            [&](const THttpResponse&) {
                AcceptThread = GetCurrentThreadId();
                return true;
            },
            true)
        ->OnData(Container)
        ->OnComplete(
            [&](const TZOLWebErrorInfo& AInfo) {
                Result = AInfo;
                CompleteThread = GetCurrentThreadId();
                Completed = true;
            },
            true)
        ->SetPriority(2)
        ->Run();
    ASSERT_TRUE(PumpUntil([&] { return Completed; }));
    EXPECT_TRUE(Result.Succeeded());
    EXPECT_EQ(AcceptThread, MainThreadID());
    EXPECT_EQ(CompleteThread, MainThreadID());
    ASSERT_EQ(Container->GetDataSize(), 3);
    EXPECT_EQ(std::string(static_cast<const char*>(Container->GetData()), 3), "abc");
}

TEST_F(HttpClient, AServerThatSaysNothingTimesOut)
{
    TTestHttpServer Server([](const TTestRequest&, TConnection& C) { C.WaitForStop(); });
    TZOLWebSettings::SetConnectionTimeout(1000);
    const TZOLWebErrorInfo Info = Run(TZOLHttp::Get(Server.URL("/")));
    EXPECT_EQ(Info.ErrorCode, 28) << Utf8(Info.ToString()); // the library's time-out
    EXPECT_FALSE(Info.ErrorText.empty());
}

TEST_F(HttpClient, APeerThatStopsReadingTheBodyFailsThePost)
{
    // Closing with most of the body unread resets the connection under the sender.
    TTestHttpServer Server([](const TTestRequest&, TConnection&) {}, TTestHttpServer::HeadOnly);
    const TZOLWebErrorInfo Info =
        Run(TZOLHttp::Request(u"POST", Server.URL("/"))->SetPostData(std::string(16 << 20, 'p')));
    EXPECT_EQ(Info.ErrorCode, -1) << Utf8(Info.ToString());
    EXPECT_EQ(Info.ErrorText, u"Cannot post data to the server.");
}

TEST_F(HttpClient, ARefusedConnectionReportsTheLibrarysCode)
{
    TSocket Probe = SocketCreateTcp();
    ASSERT_TRUE(SocketBindLoopback(Probe, 0));
    const Word Port = SocketLocalPort(Probe);
    SocketClose(Probe);
    const TZOLWebErrorInfo Info =
        Run(TZOLHttp::Get(u"http://127.0.0.1:" + UTF8ToString(std::to_string(Port))));
    EXPECT_EQ(Info.ErrorCode, 7) << Utf8(Info.ToString()); // could not connect
    EXPECT_THROW(TZOLHttp::CheckErrorInfo(Info), EZOLWebError);
}

} // namespace
