#include "stand_in_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tamlo::testing {

StandInServer::StandInServer()
{
    int toServer[2];
    int fromServer[2];
    if (pipe(toServer) != 0 || pipe(fromServer) != 0) {
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(toServer[0], STDIN_FILENO);
        dup2(fromServer[1], STDOUT_FILENO);
        close(toServer[1]);
        close(fromServer[0]);
        execlp("python3", "python3", STAND_IN_SERVER_SCRIPT, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toServer[0]);
    close(fromServer[1]);
    input_ = toServer[1];
    std::string line;
    char c = 0;
    while (read(fromServer[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    close(fromServer[0]);
    port_ = std::atoi(line.c_str());
}

StandInServer::~StandInServer()
{
    if (input_ >= 0) {
        close(input_);
    }
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

std::string StandInServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string StandInServer::UrlOnLocalhost(const std::string& path) const
{
    return "http://localhost:" + std::to_string(port_) + path;
}

}  // namespace tamlo::testing
