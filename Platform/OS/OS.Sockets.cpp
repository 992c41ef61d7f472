/*
 * Wraps the POSIX calls for IPv4 TCP connections over the loopback address. A server creates a
 * socket, binds it, listens and then accepts; a client creates one and connects. With port 0 the
 * bind has to come before SocketLocalPort, which then tells the port to give to clients. The
 * descriptor is the one piece of state, and the caller owns it until SocketClose.
 */
#include "OS.Sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Port and address go in network byte order, as bind and connect expect them: port 8080 (0x1F90)
// is stored as the bytes 1F 90.
sockaddr_in LoopbackAddress(Word APort)
{
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(APort);
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return Address;
}

} // namespace

TSocket SocketCreateTcp()
{
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

bool SocketBindLoopback(TSocket ASocket, Word APort)
{
    const int On = 1;
    if (setsockopt(ASocket, SOL_SOCKET, SO_REUSEADDR, &On, sizeof(On)) != 0) return false;
    const sockaddr_in Address = LoopbackAddress(APort);
    return bind(ASocket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0;
}

bool SocketListen(TSocket ASocket, Integer ABacklog)
{
    return listen(ASocket, ABacklog) == 0;
}

Word SocketLocalPort(TSocket ASocket)
{
    sockaddr_in Address{};
    socklen_t Length = sizeof(Address);
    if (getsockname(ASocket, reinterpret_cast<sockaddr*>(&Address), &Length) != 0) return 0;
    return ntohs(Address.sin_port);
}

TSocket SocketAccept(TSocket ASocket)
{
    for (;;) {
        // The error that follows a shutdown is not among the retried ones, so it ends the loop.
        const TSocket Result = accept4(ASocket, nullptr, nullptr, SOCK_CLOEXEC);
        // A peer that gave up before it was taken is no failure of the listening socket.
        if (Result != INVALID_SOCKET || (errno != EINTR && errno != ECONNABORTED && errno != EPROTO))
            return Result;
    }
}

bool SocketConnectLoopback(TSocket ASocket, Word APort)
{
    const sockaddr_in Address = LoopbackAddress(APort);
    return connect(ASocket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0;
}

bool SocketSetTimeouts(TSocket ASocket, Cardinal ATimeout)
{
    timeval Time{};
    // 1500 ms becomes 1 s and 500000 us; the remainder keeps tv_usec below a million. Zero means
    // no timeout.
    Time.tv_sec = time_t(ATimeout / 1000);
    Time.tv_usec = suseconds_t(ATimeout % 1000) * 1000;
    return setsockopt(ASocket, SOL_SOCKET, SO_RCVTIMEO, &Time, sizeof(Time)) == 0 &&
           setsockopt(ASocket, SOL_SOCKET, SO_SNDTIMEO, &Time, sizeof(Time)) == 0;
}

Integer SocketReceive(TSocket ASocket, void* ABuffer, Integer ASize)
{
    for (;;) {
        const ssize_t Result = recv(ASocket, ABuffer, size_t(ASize), 0);
        // Only an interrupted wait is repeated; a timeout goes back to the caller as -1.
        if (Result >= 0 || errno != EINTR) return Integer(Result);
    }
}

bool SocketSendAll(TSocket ASocket, const void* AData, Integer ASize)
{
    const char* P = static_cast<const char*>(AData);
    while (ASize > 0) {
        const ssize_t Sent = send(ASocket, P, size_t(ASize), MSG_NOSIGNAL);
        if (Sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // send may take less than offered: of 1000 bytes with 600 taken, the next round offers the
        // last 400.
        P += Sent;
        ASize -= Integer(Sent);
    }
    return true;
}

bool SocketShutdown(TSocket ASocket)
{
    return shutdown(ASocket, SHUT_RDWR) == 0;
}

bool SocketClose(TSocket ASocket)
{
    return ASocket != INVALID_SOCKET && close(ASocket) == 0;
}
