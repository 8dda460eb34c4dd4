#include "stand_in_server.h"

#include <string>

namespace tamlo::testing {

std::string StandInServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

std::string StandInServer::UrlOnLocalhost(const std::string& path) const
{
    return "http://localhost:" + std::to_string(Port()) + path;
}

}  // namespace tamlo::testing
