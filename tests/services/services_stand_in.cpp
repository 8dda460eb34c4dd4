#include "services_stand_in.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "services/service_table.h"
#include "stand_in_server.h"
#include "web/http_settings.h"

namespace tamlo::testing {

namespace {

// A socket bound to a free port of 127.0.0.1 that never listens: a
// connection there is refused, and while it stays open no other test run
// at the same time can take the port. -1 when there is none.
int BindClosedPort(int& port)
{
    // Close-on-exec: a stand-in started later must not keep the port taken.
    const int socketFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(socketFd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return socketFd;
}

}  // namespace

ServicesStandIn::ServicesStandIn(Listening listening) { Start(STAND_IN_SERVICES_SCRIPT, listening); }

ServicesStandIn::ServicesStandIn(const std::string& script) { Start(script, Listening::Yes); }

void ServicesStandIn::Start(const std::string& script, Listening listening)
{
    if (const char* dir = std::getenv("STAND_IN_DIR"); dir != nullptr) {
        inPrivateNetwork_ = true;
        dir_ = dir;
        ready_ = true;
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "tamlo-services-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return;
    }
    dir_ = pattern;
    int port = 0;
    if (listening == Listening::Yes) {
        server_ = std::make_unique<StandInServer>(
            script, std::vector<std::string>{"--port", "0", "--dir", dir_, "--until-stdin-closes"});
        port = server_->Port();
        if (port <= 0) {
            return;
        }
    } else {
        closedPortSocket_ = BindClosedPort(port);
        if (closedPortSocket_ < 0) {
            return;
        }
    }
    http::ExchangeSettings settings = http::CurrentExchangeSettings();
    for (const ServiceEntry& service : Services) {
        settings.connectTo.push_back(std::string(service.host) + ":80:127.0.0.1:" + std::to_string(port));
    }
    http::SetExchangeSettings(settings);
    ready_ = true;
}

ServicesStandIn::~ServicesStandIn()
{
    if (closedPortSocket_ >= 0) {
        close(closedPortSocket_);
    }
    if (!inPrivateNetwork_) {
        http::ResetExchangeSettings();
        server_.reset();
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }
}

void ServicesStandIn::SetMode(const std::string& words) const
{
    std::ofstream(std::filesystem::path(dir_) / "mode") << words << "\n";
}

}  // namespace tamlo::testing
