#pragma once

// TCP sockets on the loopback interface, as the authorization receiver and the tests' servers use
// them. A socket is a file descriptor; failures return INVALID_SOCKET, false or -1 with errno set.
// Sending never raises SIGPIPE: writing to a peer that has gone fails with EPIPE instead.

#include "RTL.Types.h"

using TSocket = int;
inline constexpr TSocket INVALID_SOCKET = -1;

// A blocking IPv4 stream socket, closed on exec.
[[nodiscard]] TSocket SocketCreateTcp();
// Binds to 127.0.0.1 and APort (0: a free port the system picks), with address reuse so that a port
// left in TIME_WAIT by an earlier run can be bound again.
bool SocketBindLoopback(TSocket ASocket, Word APort);
bool SocketListen(TSocket ASocket, Integer ABacklog);
// The local port the socket is bound to; 0 when it is not bound.
[[nodiscard]] Word SocketLocalPort(TSocket ASocket);
// Blocks until a peer connects (one that aborted meanwhile is passed over); a shut-down listening
// socket makes it fail at once.
[[nodiscard]] TSocket SocketAccept(TSocket ASocket);
// Connects to 127.0.0.1 and APort.
bool SocketConnectLoopback(TSocket ASocket, Word APort);
// A receive or send that waits longer than ATimeout ms fails with EAGAIN.
bool SocketSetTimeouts(TSocket ASocket, Cardinal ATimeout);
// The byte count, 0 when the peer has closed its side, -1 on failure.
[[nodiscard]] Integer SocketReceive(TSocket ASocket, void* ABuffer, Integer ASize);
// Sends everything; false when the connection failed before.
bool SocketSendAll(TSocket ASocket, const void* AData, Integer ASize);
// Ends both directions: a thread blocked in accept or receive on the socket returns.
bool SocketShutdown(TSocket ASocket);
bool SocketClose(TSocket ASocket);
