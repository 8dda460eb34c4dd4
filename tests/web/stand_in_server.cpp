#include "stand_in_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>

namespace tamlo::testing {

namespace {

// Python can take long to start on a loaded machine: the port line may come
// late, so it is awaited up to a generous deadline, and no longer.
constexpr auto StartDeadline = std::chrono::seconds(60);

// The server's first line, without its end; what came when it exits or the
// deadline passes first.
std::string ReadFirstLine(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + StartDeadline;
    std::string line;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd waiting{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
            return line;
        }
        char c = 0;
        if (read(fd, &c, 1) != 1 || c == '\n') {
            return line;
        }
        line += c;
    }
}

}  // namespace

StandInServer::StandInServer(const std::vector<std::string>& arguments)
    : StandInServer(STAND_IN_SERVER_SCRIPT, arguments)
{
}

StandInServer::StandInServer(std::string script, const std::vector<std::string>& arguments)
{
    // Close-on-exec: a stand-in started later must not inherit this one's
    // standard input, or closing it would not end this one (and the
    // destructor would wait for ever).
    int toServer[2];
    int fromServer[2];
    if (pipe2(toServer, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(fromServer, O_CLOEXEC) != 0) {
        close(toServer[0]);
        close(toServer[1]);
        return;
    }
    std::vector<std::string> words{"python3", std::move(script)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // dup2 gives the copies no close-on-exec; the originals close at exec.
        dup2(toServer[0], STDIN_FILENO);
        dup2(fromServer[1], STDOUT_FILENO);
        execvp("python3", argv.data());
        _exit(127);
    }
    close(toServer[0]);
    close(fromServer[1]);
    if (pid_ < 0) {
        close(toServer[1]);
        close(fromServer[0]);
        return;
    }
    input_ = toServer[1];
    const std::string line = ReadFirstLine(fromServer[0]);
    close(fromServer[0]);
    std::istringstream printed(line);
    for (int port = 0; printed >> port;) {
        ports_.push_back(port);
    }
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
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

std::string StandInServer::UrlOnLocalhost(const std::string& path) const
{
    return "http://localhost:" + std::to_string(Port()) + path;
}

}  // namespace tamlo::testing
