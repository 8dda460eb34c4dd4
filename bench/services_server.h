#pragma once

// The test suite's stand-in of the services (tests/services), on a free port
// of 127.0.0.1 with a folder of its own for the requests it records; both
// go with the object.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "stand_in_server.h"

namespace tamlo::bench {

struct ServicesServer {
    ServicesServer()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tamlo-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        server = std::make_unique<testing::StandInServer>(
            STAND_IN_SERVICES_SCRIPT, std::vector<std::string>{"--port", "0", "--dir", dir, "--until-stdin-closes"});
    }
    ~ServicesServer()
    {
        server.reset();
        std::filesystem::remove_all(dir);
    }
    ServicesServer(const ServicesServer&) = delete;
    ServicesServer& operator=(const ServicesServer&) = delete;

    std::string Port() const { return std::to_string(server->Port()); }

    std::string dir;
    std::unique_ptr<testing::StandInServer> server;
};

}  // namespace tamlo::bench
