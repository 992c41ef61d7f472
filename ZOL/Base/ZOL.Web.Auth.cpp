#include "ZOL.Web.Auth.h"

#include "RTL.Strings.h"

#include <algorithm>
#include <utility>

RTL_REGISTER_CLASS(TAuthServer);

namespace {

constexpr Integer ReceiveBufferSize = 4096;

UnicodeString EscapeHTML(UnicodeStringView S)
{
    static constexpr std::pair<Char, UnicodeStringView> Entities[] = {
        {u'&', u"&amp;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}, {u'"', u"&quot;"}, {u'\'', u"&#39;"}};
    UnicodeString Result;
    Result.reserve(S.size());
    for (const Char C : S) {
        const auto* Entity = std::find_if(std::begin(Entities), std::end(Entities),
                                          [C](const auto& AEntity) { return AEntity.first == C; });
        if (Entity == std::end(Entities))
            Result += C;
        else
            Result += Entity->second;
    }
    return Result;
}

UnicodeString RequestLineOf(UnicodeStringView ARequest)
{
    const size_t End = ARequest.find(u" HTTP/");
    return End == UnicodeStringView::npos ? UnicodeString() : UnicodeString(ARequest.substr(0, End));
}

// The status line, the headers and the page, with both texts escaped.
UTF8String BuildAnswer(UnicodeStringView AErrorText, UnicodeStringView ARedirectURL)
{
    UnicodeString Page = u"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>";
    if (!ARedirectURL.empty())
        Page +=
            u"<head><meta http-equiv=\"refresh\" content=\"3;url=" + EscapeHTML(ARedirectURL) + u"\"></head>";
    Page += u"<body>";
    if (!AErrorText.empty()) Page += u"<font color=\"red\">" + EscapeHTML(AErrorText) + u"</font><br/><br/>";
    Page += u"Please return to the app</body></html>";
    return UTF8Encode(Page);
}

} // namespace

TAuthServer::TAuthServer(Integer APort, THandler AHandler, UnicodeString ARedirectURL)
    : FHandler(AHandler), FRedirectURL(std::move(ARedirectURL)), FPort(APort), FSocket(SocketCreateTcp())
{
    if (FSocket == INVALID_SOCKET) throw EInvalidOperation(UnicodeString(u"Unable to create socket"));
}

TAuthServer::~TAuthServer()
{
    SocketClose(FSocket);
}

void TAuthServer::BeforeDestruction()
{
    {
        // Shutting down, unlike closing, wakes a thread blocked on the socket; the descriptor stays
        // valid until the thread has ended.
        std::lock_guard Lock(FLock);
        Terminate();
        SocketShutdown(FSocket);
        if (FConnection != INVALID_SOCKET) SocketShutdown(FConnection);
    }
    inherited::BeforeDestruction();
}

void TAuthServer::Execute()
{
    {
        std::lock_guard Lock(FLock);
        if (Terminated()) return;
        if (!SocketBindLoopback(FSocket, Word(FPort)) || !SocketListen(FSocket, 1)) RaiseLastOSError();
    }
    while (!Terminated()) {
        const TSocket Connection = SocketAccept(FSocket);
        if (Connection == INVALID_SOCKET) {
            if (Terminated()) break;
            RaiseLastOSError();
        }
        Serve(Connection);
    }
}

void TAuthServer::Serve(TSocket AConnection)
{
    {
        std::lock_guard Lock(FLock);
        if (Terminated()) {
            SocketClose(AConnection);
            return;
        }
        FConnection = AConnection;
    }
    struct TCloser
    {
        TAuthServer& Server;
        TSocket Connection;
        ~TCloser()
        {
            std::lock_guard Lock(Server.FLock);
            Server.FConnection = INVALID_SOCKET;
            SocketClose(Connection);
        }
    } Closer{*this, AConnection};

    SocketSetTimeouts(AConnection, ReceiveTimeout);
    char Buffer[ReceiveBufferSize];
    const Integer Received = SocketReceive(AConnection, Buffer, ReceiveBufferSize);
    if (Received <= 0) return;
    {
        // The request is in: its answer goes out even when the owner, told by the handler, stops the
        // receiver meanwhile.
        std::lock_guard Lock(FLock);
        FConnection = INVALID_SOCKET;
    }
    UnicodeString ErrorText;
    if (FHandler)
        FHandler(RequestLineOf(UTF8ToString(std::string_view(Buffer, size_t(Received)))), ErrorText);
    const UTF8String Answer = BuildAnswer(ErrorText, FRedirectURL);
    SocketSendAll(AConnection, Answer.data(), Integer(Answer.size()));
}
