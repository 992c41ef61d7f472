#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the client's tests: one thread on a free port, one connection
// at a time, each request handed to the test's handler and the connection closed afterwards. Handlers
// that stall wait in WaitForStop, which the destructor ends.

#include "OS.Sockets.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct TTestRequest
{
    std::string Method;
    std::string Target;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;

    // Every value of the header (names ignoring case).
    [[nodiscard]] std::vector<std::string> Values(std::string_view AName) const
    {
        std::vector<std::string> Result;
        for (const auto& [Name, Value] : Headers)
            if (std::equal(Name.begin(), Name.end(), AName.begin(), AName.end(),
                           [](char A, char B) { return std::tolower(A) == std::tolower(B); }))
                Result.push_back(Value);
        return Result;
    }
    [[nodiscard]] std::string Header(std::string_view AName) const
    {
        const auto All = Values(AName);
        return All.empty() ? std::string() : All.front();
    }
};

// A full answer with Content-Length and "Connection: close"; AHeaders are extra lines, each ended by CR LF.
inline std::string TestAnswer(int AStatus, std::string_view AReason, std::string_view ABody,
                              std::string_view AHeaders = {})
{
    return "HTTP/1.1 " + std::to_string(AStatus) + " " + std::string(AReason) +
           "\r\nContent-Length: " + std::to_string(ABody.size()) + "\r\nConnection: close\r\n" +
           std::string(AHeaders) + "\r\n" + std::string(ABody);
}

class TTestHttpServer
{
public:
    class TConnection
    {
    public:
        TConnection(TTestHttpServer& AServer, TSocket ASocket) : FServer(AServer), FSocket(ASocket) {}
        bool Send(std::string_view AData)
        {
            return SocketSendAll(FSocket, AData.data(), Integer(AData.size()));
        }
        // True when the server stops within ATimeout ms.
        bool WaitForStop(int ATimeout = 20000)
        {
            std::unique_lock Lock(FServer.FLock);
            return FServer.FStopped.wait_for(Lock, std::chrono::milliseconds(ATimeout),
                                             [&] { return FServer.FStopping; });
        }

    private:
        TTestHttpServer& FServer;
        TSocket FSocket;
    };
    using THandler = std::function<void(const TTestRequest&, TConnection&)>;
    // Whether the server reads a request's body before it calls the handler.
    enum TReading
    {
        WholeRequest,
        HeadOnly
    };

    explicit TTestHttpServer(THandler AHandler, TReading AReading = WholeRequest)
        : FHandler(std::move(AHandler)), FReading(AReading), FSocket(SocketCreateTcp())
    {
        if (!SocketBindLoopback(FSocket, 0) || !SocketListen(FSocket, 16)) std::abort();
        FPort = SocketLocalPort(FSocket);
        FThread = std::thread([this] { Run(); });
    }
    ~TTestHttpServer()
    {
        {
            std::lock_guard Lock(FLock);
            FStopping = true;
            SocketShutdown(FSocket);
            if (FConnection != INVALID_SOCKET) SocketShutdown(FConnection);
        }
        FStopped.notify_all();
        FThread.join();
        SocketClose(FSocket);
    }
    TTestHttpServer(const TTestHttpServer&) = delete;
    TTestHttpServer& operator=(const TTestHttpServer&) = delete;

    [[nodiscard]] Word Port() const { return FPort; }
    [[nodiscard]] UnicodeString URL(std::string_view APath) const
    {
        const std::string Text = "http://127.0.0.1:" + std::to_string(FPort) + std::string(APath);
        return UnicodeString(Text.begin(), Text.end());
    }
    [[nodiscard]] std::vector<TTestRequest> Requests()
    {
        std::lock_guard Lock(FLock);
        return FRequests;
    }

private:
    void Run()
    {
        for (;;) {
            const TSocket Connection = SocketAccept(FSocket);
            if (Connection == INVALID_SOCKET) return;
            {
                std::lock_guard Lock(FLock);
                if (FStopping) {
                    SocketClose(Connection);
                    return;
                }
                FConnection = Connection;
            }
            SocketSetTimeouts(Connection, 10000);
            TTestRequest Request;
            if (ReadRequest(Connection, Request, FReading == WholeRequest)) {
                {
                    std::lock_guard Lock(FLock);
                    FRequests.push_back(Request);
                }
                TConnection Peer(*this, Connection);
                FHandler(Request, Peer);
            }
            std::lock_guard Lock(FLock);
            FConnection = INVALID_SOCKET;
            SocketClose(Connection);
        }
    }

    static bool ReadRequest(TSocket AConnection, TTestRequest& ARequest, bool AWithBody)
    {
        std::string Data;
        size_t HeadEnd;
        char Buffer[65536];
        while ((HeadEnd = Data.find("\r\n\r\n")) == std::string::npos) {
            const Integer Count = SocketReceive(AConnection, Buffer, sizeof(Buffer));
            if (Count <= 0) return false;
            Data.append(Buffer, size_t(Count));
        }
        size_t LineEnd = Data.find("\r\n");
        const std::string First = Data.substr(0, LineEnd);
        ARequest.Method = First.substr(0, First.find(' '));
        ARequest.Target =
            First.substr(ARequest.Method.size() + 1, First.rfind(' ') - ARequest.Method.size() - 1);
        while (LineEnd < HeadEnd) {
            const size_t Next = Data.find("\r\n", LineEnd + 2);
            const std::string Line = Data.substr(LineEnd + 2, Next - LineEnd - 2);
            const size_t Colon = Line.find(':');
            const size_t ValueStart = Line.find_first_not_of(' ', Colon + 1);
            ARequest.Headers.emplace_back(Line.substr(0, Colon),
                                          ValueStart == std::string::npos ? "" : Line.substr(ValueStart));
            LineEnd = Next;
        }
        const std::string Length = ARequest.Header("Content-Length");
        const size_t BodySize = Length.empty() ? 0 : std::stoul(Length);
        ARequest.Body = Data.substr(HeadEnd + 4);
        while (AWithBody && ARequest.Body.size() < BodySize) {
            const Integer Count = SocketReceive(AConnection, Buffer, sizeof(Buffer));
            if (Count <= 0) return false;
            ARequest.Body.append(Buffer, size_t(Count));
        }
        return true;
    }

    THandler FHandler;
    TReading FReading;
    TSocket FSocket;
    Word FPort = 0;
    std::thread FThread;
    std::mutex FLock;
    std::condition_variable FStopped;
    bool FStopping = false;
    TSocket FConnection = INVALID_SOCKET;
    std::vector<TTestRequest> FRequests;
};
