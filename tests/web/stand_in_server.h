#pragma once

// Runs stand_in_server.py for the duration of a test: it listens on a free
// port of 127.0.0.1 and ends when this object closes its standard input.

#include <string>
#include <sys/types.h>

namespace tamlo::testing {

class StandInServer {
public:
    StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;
    ~StandInServer();

    bool IsRunning() const { return port_ > 0; }
    int Port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by path.
    std::string Url(const std::string& path) const;
    // The same server under another host name (for cookie isolation).
    std::string UrlOnLocalhost(const std::string& path) const;

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int port_ = 0;
};

}  // namespace tamlo::testing
