#pragma once

// The receiver of a browser-based authorization: the service redirects the user's browser to a
// loopback address, carrying the result in the query. TAuthServer listens on 127.0.0.1 only, in a
// thread of its own, answers every request with a small HTML page and hands the request line to its
// handler first.
//
// Each connection is read once (up to 4096 bytes) and must send its request within ReceiveTimeout, so
// that a connection that sends nothing cannot hold the receiver. Freeing the receiver wakes its
// thread, also from a blocked accept or receive, and waits for it.

#include "RTL.Threads.h"

#include "OS.Sockets.h"

#include <mutex>

// The address that services must redirect to.
inline constexpr UnicodeStringView zoAuthRedirectEndpoint = u"http://127.0.0.1:8090/";

class TAuthServer : public TThread
{
    RTL_CLASS(TAuthServer, TThread)
public:
    // Runs in the receiver's thread with the text of the request before " HTTP/" (empty without one);
    // an error text it sets is shown on the page.
    using THandler = TDelegate<void(const UnicodeString& ARequestLine, UnicodeString& AErrorText)>;

    static constexpr Cardinal ReceiveTimeout = 3000;

    // The thread starts when the constructor returns. Raises EInvalidOperation "Unable to create
    // socket". A port that cannot be bound ends the thread with EOSError (FatalException); ARedirectURL,
    // when set, is where the page sends the browser after 3 seconds.
    TAuthServer(Integer APort, THandler AHandler, UnicodeString ARedirectURL);
    ~TAuthServer() override;

    void BeforeDestruction() override;

protected:
    void Execute() override;

private:
    void Serve(TSocket AConnection);

    THandler FHandler;
    UnicodeString FRedirectURL;
    Integer FPort;
    TSocket FSocket;
    // Guards the wake-up against the thread starting to listen or to serve a connection.
    std::mutex FLock;
    TSocket FConnection = INVALID_SOCKET;
};
