/*
 * Gives the tests one socket type for POSIX sockets and Winsock, with NoSocket as the failure
 * value that CloseSocket ignores. A test opens a socket, binds it to a free loopback port or
 * connects it without waiting, and closes it when done.
 */
#include "loopback_socket.h"

#include <cstdint>

namespace tamlo::testing {

SocketHandle OpenTcpSocket()
{
#ifdef _WIN32
    // The static lambda runs once per process, so WSAStartup is tried only once; if it failed,
    // every later call returns NoSocket without trying again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) {
        return NoSocket;
    }
    return socket(AF_INET, SOCK_STREAM, 0);
#else
    // Close-on-exec: a stand-in started later must not keep the port taken.
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
#endif
}

void CloseSocket(SocketHandle socket)
{
    if (socket == NoSocket) {
        return;
    }
#ifdef _WIN32
    closesocket(socket);
#else
    close(socket);
#endif
}

int BindToFreeLoopbackPort(SocketHandle socket)
{
    // sin_port stays 0 from the value-initialisation, so bind lets the system choose a free port
    // and getsockname reads back which one; if either call fails the result is 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

void ConnectWithoutWaiting(SocketHandle socket, int port)
{
#ifdef _WIN32
    u_long nonBlocking = 1;
    ioctlsocket(socket, FIONBIO, &nonBlocking);
#else
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
#endif
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // Non-blocking: it answers "in progress"; only the queue it fills matters.
    static_cast<void>(connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address));
}

}  // namespace tamlo::testing
