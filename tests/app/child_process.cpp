/*
 * Starts a program with fork and execv, with its three standard streams on pipes; standard error
 * may instead be a pseudo-terminal. A detached thread writes the input, then closes it. Pump polls
 * the two output descriptors, appends what arrives to out_ and err_, and closes each stream at its
 * end. ReadOutputLine and Finish both drive Pump, and Finish drains both streams before waitpid.
 * The destructor kills and reaps a child that was not finished.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "support/ordinary_user.h"

namespace tamlo::testing {

namespace {

// Stops at the first failed or zero-length write, for example once the child has closed its input.
// SIGPIPE is ignored in the writer thread, so this shows as an error, not a signal.
void WriteAll(int fd, const std::string& data)
{
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n <= 0) {
            return;
        }
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const ChildOptions& options)
{
    // Every end is close-on-exec, so that no other child (started at the same
    // time, or later while this one lives) holds them open.
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    const auto closeAll = [&] {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    };
    bool opened = ::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0;
    if (opened && options.errorIsTerminal) {
        // openpty puts the side read here in err[0] and the child's terminal in err[1]. It sets no
        // close-on-exec flag, so fcntl adds it to both.
        opened = ::openpty(&err[0], &err[1], nullptr, nullptr, nullptr) == 0 &&
                 ::fcntl(err[0], F_SETFD, FD_CLOEXEC) == 0 && ::fcntl(err[1], F_SETFD, FD_CLOEXEC) == 0;
    } else if (opened) {
        opened = ::pipe2(err, O_CLOEXEC) == 0;
    }
    // On failure pid_ stays -1 and no descriptor is kept, so Finish later returns exit code -1
    // with empty output.
    if (!opened) {
        closeAll();
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        // dup2's copies are inherited; the originals close at exec.
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // Set only in the child after fork, so the test's own environment is untouched.
        for (const auto& [name, value] : options.environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        // Exit code 126 when switching user fails, 127 when execv fails.
        if (options.asOrdinaryUser && !BecomeOrdinaryUser()) {
            ::_exit(126);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : options.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (pid_ < 0) {
        closeAll();
        return;
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    // A writer thread: the child may fill its output pipes before it has
    // read all of its input.
    std::thread([fd = in[1], input = options.input] {
        ::signal(SIGPIPE, SIG_IGN);
        WriteAll(fd, input);
        ::close(fd);
    }).detach();
}

ChildProcess::~ChildProcess()
{
    // SIGKILL first, so destruction does not wait for a child that is still running; Finish then
    // drains and reaps it.
    if (pid_ > 0) {
        Kill(SIGKILL);
        Finish();
    }
}

bool ChildProcess::Pump(bool waitForOutput)
{
    // Waits up to ten seconds when asked, otherwise only checks. A timeout or poll error returns
    // false, which ends the callers' loops. poll skips descriptors already set to -1.
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (::poll(fds, 2, waitForOutput ? 10000 : 0) <= 0) {
        return false;
    }
    bool any = false;
    int* fdsOwned[2] = {&outFd_, &errFd_};
    std::string* sinks[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
        if (*fdsOwned[i] < 0 || fds[i].revents == 0) {
            continue;
        }
        char buffer[4096];
        // One read per ready stream on each call; the callers loop.
        const ssize_t n = ::read(*fdsOwned[i], buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, static_cast<std::size_t>(n));
            any = true;
        } else {
            // End of a pipe, or EIO from a terminal whose other side closed.
            ::close(*fdsOwned[i]);
            *fdsOwned[i] = -1;
            // A closed stream also counts as progress, so Finish keeps looping until both are
            // closed.
            any = true;
        }
    }
    return any;
}

bool ChildProcess::ReadOutputLine(std::string& line)
{
    for (;;) {
        // outRead_ marks where unread output starts. out_ keeps everything, so Finish still
        // returns the whole output.
        const std::size_t end = out_.find('\n', outRead_);
        if (end != std::string::npos) {
            line = out_.substr(outRead_, end - outRead_);
            outRead_ = end + 1;
            return true;
        }
        // At the end of output, text without a final line break is not returned as a line.
        if (outFd_ < 0 || !Pump(true)) {
            return false;
        }
    }
}

void ChildProcess::Kill(int signal)
{
    if (pid_ > 0) {
        ::kill(pid_, signal);
    }
}

ChildResult ChildProcess::Finish()
{
    // Stops once both streams are closed, or when ten seconds pass with nothing ready.
    while ((outFd_ >= 0 || errFd_ >= 0) && Pump(true)) {
    }
    ChildResult result;
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // A child ended by a signal gives -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
    }
    for (int* fd : {&outFd_, &errFd_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
    result.out = out_;
    result.err = err_;
    return result;
}

// Writes the input, reads both streams to their end, and reaps the child.
ChildResult RunChild(const std::string& program, const ChildOptions& options)
{
    ChildProcess child(program, options);
    return child.Finish();
}

}  // namespace tamlo::testing
