#pragma once

// The few socket calls the tests make themselves, on both systems: POSIX
// sockets on Linux, Winsock on Windows (started on first use).

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tamlo::testing {

#ifdef _WIN32
using SocketHandle = SOCKET;
inline constexpr SocketHandle NoSocket = INVALID_SOCKET;
#else
using SocketHandle = int;
inline constexpr SocketHandle NoSocket = -1;
#endif

// A TCP socket, or NoSocket.
SocketHandle OpenTcpSocket();
void CloseSocket(SocketHandle socket);

// Binds to a free port of 127.0.0.1 and gives that port, or 0.
int BindToFreeLoopbackPort(SocketHandle socket);

// A connect to 127.0.0.1:port that does not wait for its answer; the socket
// stays non-blocking.
void ConnectWithoutWaiting(SocketHandle socket, int port);

}  // namespace tamlo::testing
