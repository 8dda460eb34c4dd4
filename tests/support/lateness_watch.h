#pragma once

// How late this process was woken while a timed step ran. The suites run in
// parallel (ctest -j) and under the sanitizers on a shared machine, where
// any thread may wait its turn for tens of milliseconds. A limit on a
// measured time is then the program's own clock plus what this watch saw in
// the same interval: a thread that does nothing but sleep in short steps
// and notes its longest oversleep. A fault of the code under test still
// shows, since the watch's thread is not slowed by it.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace tamlo::testing {

class LatenessWatch {
public:
    LatenessWatch() : thread_([this] { Watch(); }) {}
    ~LatenessWatch() { Stop(); }
    LatenessWatch(const LatenessWatch&) = delete;
    LatenessWatch& operator=(const LatenessWatch&) = delete;

    // Ends the watch (once) and gives the longest oversleep it saw.
    std::chrono::milliseconds Stop()
    {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(longest_);
    }

private:
    static constexpr std::chrono::milliseconds kStep{5};

    void Watch()
    {
        using Clock = std::chrono::steady_clock;
        while (!stop_) {
            const Clock::time_point before = Clock::now();
            std::this_thread::sleep_for(kStep);
            longest_ = std::max(longest_, Clock::now() - before - kStep);
        }
    }

    std::atomic<bool> stop_{false};
    std::chrono::steady_clock::duration longest_{};
    std::thread thread_;  // last: starts once the members above exist
};

}  // namespace tamlo::testing
