#pragma once

// The three services' stand-in (services_stand_in.py) for a test,
// reached through the built-in host names:
// - inside run_in_private_network.sh (STAND_IN_DIR set) the names resolve to
//   the stand-in the wrapper started on port 80, and nothing is changed;
// - anywhere else, as any user, it starts its own stand-in on a free port
//   and sends the three names there through the exchange's test-only
//   connect-to setting, until it goes.

#include <memory>
#include <string>

#include "loopback_socket.h"

namespace tamlo::testing {

class StandInServer;

class ServicesStandIn {
public:
    enum class Listening { Yes, No };  // No: the names lead to a closed port

    explicit ServicesStandIn(Listening listening = Listening::Yes);
    ServicesStandIn(const ServicesStandIn&) = delete;
    ServicesStandIn& operator=(const ServicesStandIn&) = delete;
    ~ServicesStandIn();

    bool IsReady() const { return ready_; }
    bool InPrivateNetwork() const { return inPrivateNetwork_; }
    // Where the stand-in records requests and reads its mode.
    const std::string& Dir() const { return dir_; }
    // The port it listens on at 127.0.0.1, for services a user adds (their
    // definitions name it).
    int Port() const;
    // The words of services_stand_in.py's mode for the following requests.
    void SetMode(const std::string& words) const;

private:
    bool inPrivateNetwork_ = false;
    bool ready_ = false;
    std::string dir_;
    std::unique_ptr<StandInServer> server_;
    SocketHandle closedPortSocket_ = NoSocket;  // held open for Listening::No
};

}  // namespace tamlo::testing
