#include "services_stand_in.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "loopback_socket.h"
#include "services/service_table.h"
#include "stand_in_server.h"
#include "web/http_settings.h"

namespace tamlo::testing {

namespace {

// A socket bound to a free port of 127.0.0.1 that never listens: a
// connection there is refused, and while it stays open no other test run
// at the same time can take the port. NoSocket when there is none.
SocketHandle BindClosedPort(int& port)
{
    const SocketHandle socket = OpenTcpSocket();
    if (socket == NoSocket) {
        return NoSocket;
    }
    port = BindToFreeLoopbackPort(socket);
    if (port == 0) {
        CloseSocket(socket);
        return NoSocket;
    }
    return socket;
}

// A new, empty folder of the system's temporary folder; empty when none.
std::string MakeTempFolder()
{
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("tamlo-services-" + std::to_string(entropy()));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) {
            return folder.string();
        }
    }
    return {};
}

}  // namespace

ServicesStandIn::ServicesStandIn(Listening listening)
{
    if (const char* dir = std::getenv("STAND_IN_DIR"); dir != nullptr) {
        inPrivateNetwork_ = true;
        dir_ = dir;
        ready_ = true;
        return;
    }
    dir_ = MakeTempFolder();
    if (dir_.empty()) {
        return;
    }
    int port = 0;
    if (listening == Listening::Yes) {
        server_ = std::make_unique<StandInServer>(
            STAND_IN_SERVICES_SCRIPT,
            std::vector<std::string>{"--port", "0", "--dir", StandInPath(dir_), "--until-stdin-closes"});
        port = server_->Port();
        if (port <= 0) {
            return;
        }
    } else {
        closedPortSocket_ = BindClosedPort(port);
        if (closedPortSocket_ == NoSocket) {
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
    CloseSocket(closedPortSocket_);
    if (!inPrivateNetwork_) {
        http::ResetExchangeSettings();
        server_.reset();
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }
}

// In a private network the wrapper's stand-in listens on port 80.
int ServicesStandIn::Port() const { return server_ ? server_->Port() : 80; }

void ServicesStandIn::SetMode(const std::string& words) const
{
    std::ofstream(std::filesystem::path(dir_) / "mode") << words << "\n";
}

}  // namespace tamlo::testing
