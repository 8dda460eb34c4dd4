#pragma once

// Runs the program as a child process the way a script or a terminal would:
// arguments, an environment, text on standard input, and both output streams
// captured. Standard error can be a terminal (a pseudo-terminal).

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace tamlo::testing {

struct ChildOptions {
    std::vector<std::string> arguments;                            // without the program itself
    std::vector<std::pair<std::string, std::string>> environment;  // added to ours
    std::string input;                                             // written to standard input, then closed
    bool asOrdinaryUser = false;                                   // as nobody when we are root
    bool errorIsTerminal = false;
};

struct ChildResult {
    int exitCode = -1;  // -1 unless it exited normally
    std::string out;
    std::string err;
};

class ChildProcess {
public:
    ChildProcess(const std::string& program, const ChildOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of standard output without its line break; false at the end.
    bool ReadOutputLine(std::string& line);
    void Kill(int signal);
    // Reads both streams to their end and reaps the child.
    ChildResult Finish();

private:
    bool Pump(bool waitForOutput);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::size_t outRead_ = 0;
    std::string err_;
};

ChildResult RunChild(const std::string& program, const ChildOptions& options);

}  // namespace tamlo::testing
