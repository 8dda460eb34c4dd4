#pragma once

// Runs a stand-in server script for the duration of a test: it listens on
// free ports of 127.0.0.1, prints them on its first line and ends when this
// object closes its standard input. A Windows test program under wine starts
// it on the Linux side (stand_in_server_windows.cpp).

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace tamlo::testing {

class StandInServer {
public:
    // stand_in_server.py; each "--tls CERT KEY" in arguments adds a TLS port.
    explicit StandInServer(const std::vector<std::string>& arguments = {});
    StandInServer(std::string script, const std::vector<std::string>& arguments);
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;
    ~StandInServer();

    bool IsRunning() const { return !ports_.empty() && ports_.front() > 0; }
    // The plain HTTP port.
    int Port() const { return PortAt(0); }
    // The n-th port printed (0: plain HTTP, then the TLS ones in order).
    int PortAt(std::size_t index) const { return index < ports_.size() ? ports_[index] : 0; }
    // "http://127.0.0.1:PORT" followed by path.
    std::string Url(const std::string& path) const;
    // The same server under another host name (for cookie isolation).
    std::string UrlOnLocalhost(const std::string& path) const;

private:
#ifdef _WIN32
    std::filesystem::path bridgeFolder_;  // see stand_in_bridge.sh
#else
    pid_t pid_ = -1;
    int input_ = -1;
#endif
    std::vector<int> ports_;
};

// Runs a shell command to its end where the stand-ins run (on the Linux side
// when this is a Windows program under wine); its exit status, -1 when it
// could not run. Paths in it must be StandInPath ones.
int RunBesideStandIns(const std::string& shellCommand);

// A file or folder of this program's as the stand-in names it (a Windows
// program under wine and the stand-in on the Linux side name it apart).
std::string StandInPath(const std::filesystem::path& path);

}  // namespace tamlo::testing
