#include "ZOL.Web.Auth.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the curl program against the receiver and gives what it printed.
std::string Curl(Word APort, const std::string& APath)
{
    const std::string Command = "curl -s --max-time 20 --retry 20 --retry-connrefused --retry-delay 0 "
                                "'http://127.0.0.1:" +
                                std::to_string(APort) + APath + "'";
    std::string Output;
    if (FILE* Pipe = popen(Command.c_str(), "r")) {
        char Buffer[4096];
        while (const size_t Count = fread(Buffer, 1, sizeof(Buffer), Pipe))
            Output.append(Buffer, Count);
        pclose(Pipe);
    }
    return Output;
}

Word FreePort()
{
    const TSocket Probe = SocketCreateTcp();
    SocketBindLoopback(Probe, 0);
    const Word Port = SocketLocalPort(Probe);
    SocketClose(Probe);
    return Port;
}

class TOwner : public TObject
{
    RTL_CLASS_INLINE(TOwner, TObject)
public:
    void Handle(const UnicodeString& ARequestLine, UnicodeString& AErrorText)
    {
        std::lock_guard Lock(FLock);
        FLines.push_back(ARequestLine);
        AErrorText = FErrorText;
    }
    TAuthServer::THandler Handler() { return TAuthServer::THandler(this, &TOwner::Handle); }
    std::vector<UnicodeString> Lines()
    {
        std::lock_guard Lock(FLock);
        return FLines;
    }

    UnicodeString FErrorText;

private:
    std::mutex FLock;
    std::vector<UnicodeString> FLines;
};

TEST(AuthServer, AnswersTheBrowserAndHandsOverTheRequestLine)
{
    TOwner Owner;
    const Word Port = FreePort();
    std::unique_ptr<TAuthServer> Server(TAuthServer::Create(Port, Owner.Handler(), UnicodeString()));
    EXPECT_EQ(Curl(Port, "/?code=abc"), "<html><body>Please return to the app</body></html>");
    EXPECT_EQ(Owner.Lines(), std::vector<UnicodeString>{u"GET /?code=abc"});
}

TEST(AuthServer, EscapesTheTextsOfItsPage)
{
    TOwner Owner;
    Owner.FErrorText = u"<b>denied</b> & \"gone\"";
    const Word Port = FreePort();
    std::unique_ptr<TAuthServer> Server(
        TAuthServer::Create(Port, Owner.Handler(), UnicodeString(u"http://x/?a=1&b=\"><script>")));
    EXPECT_EQ(Curl(Port, "/"), "<html><head><meta http-equiv=\"refresh\" "
                               "content=\"3;url=http://x/?a=1&amp;b=&quot;&gt;&lt;script&gt;\"></head><body>"
                               "<font color=\"red\">&lt;b&gt;denied&lt;/b&gt; &amp; &quot;gone&quot;</font>"
                               "<br/><br/>Please return to the app</body></html>");
}

TEST(AuthServer, AnIdleConnectionDoesNotBlockTheNextRequest)
{
    TOwner Owner;
    const Word Port = FreePort();
    std::unique_ptr<TAuthServer> Server(TAuthServer::Create(Port, Owner.Handler(), UnicodeString()));
    ASSERT_NE(Curl(Port, "/first"), ""); // listening now
    const TSocket Idle = SocketCreateTcp();
    ASSERT_TRUE(SocketConnectLoopback(Idle, Port));
    EXPECT_NE(Curl(Port, "/second"), "");
    SocketClose(Idle);
    // The idle connection sent nothing: it never reached the handler.
    EXPECT_EQ(Owner.Lines(), (std::vector<UnicodeString>{u"GET /first", u"GET /second"}));
}

// A handler that tells its owner and then takes its time, as the dialog's does when it closes.
class TSlowHandler : public TObject
{
    RTL_CLASS_INLINE(TSlowHandler, TObject)
public:
    std::promise<void> Handled;
    void Handle(const UnicodeString&, UnicodeString&)
    {
        Handled.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
};

TEST(AuthServer, ARequestIsAnsweredWhenItsHandlerHasTheReceiverStopped)
{
    TSlowHandler Owner;
    const Word Port = FreePort();
    std::unique_ptr<TAuthServer> Server(
        TAuthServer::Create(Port, TAuthServer::THandler(&Owner, &TSlowHandler::Handle), UnicodeString()));
    std::future<std::string> Page = std::async(std::launch::async, [Port] { return Curl(Port, "/?code=1"); });
    Owner.Handled.get_future().wait();
    Server.reset();
    EXPECT_EQ(Page.get(), "<html><body>Please return to the app</body></html>");
}

TEST(AuthServer, StopsWhileWaitingForAConnectionOrForARequest)
{
    TOwner Owner;
    const Word Port = FreePort();
    {
        std::unique_ptr<TAuthServer> Server(TAuthServer::Create(Port, Owner.Handler(), UnicodeString()));
        ASSERT_NE(Curl(Port, "/"), ""); // blocked in accept when freed
    }
    std::unique_ptr<TAuthServer> Server(TAuthServer::Create(Port, Owner.Handler(), UnicodeString()));
    ASSERT_NE(Curl(Port, "/"), "");
    const TSocket Idle = SocketCreateTcp();
    ASSERT_TRUE(SocketConnectLoopback(Idle, Port));
    Server.reset(); // blocked in the receive of a connection that says nothing
    SocketClose(Idle);
    // A server freed before its thread listened ends as well.
    Server.reset(TAuthServer::Create(Port, Owner.Handler(), UnicodeString()));
    Server.reset();
    EXPECT_EQ(Owner.Lines().size(), 2u);
}

TEST(AuthServer, APortInUseEndsTheThreadWithTheSystemError)
{
    const TSocket Taken = SocketCreateTcp();
    ASSERT_TRUE(SocketBindLoopback(Taken, 0));
    ASSERT_TRUE(SocketListen(Taken, 1));
    TOwner Owner;
    std::unique_ptr<TAuthServer> Server(
        TAuthServer::Create(SocketLocalPort(Taken), Owner.Handler(), UnicodeString()));
    Server->WaitFor();
    ASSERT_TRUE(Server->FatalException());
    EXPECT_THROW(std::rethrow_exception(Server->FatalException()), EOSError);
    SocketClose(Taken);
}

} // namespace
