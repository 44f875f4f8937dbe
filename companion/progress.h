// A progress line on standard error for a long run: shown only when
// standard error is a terminal, and only once the run has gone on for
// about a second; redrawn in place ("\r", the text, "\x1b[K" to clear what
// is left of the line) at most about ten times a second; cleared at the
// end, so that what the run prints after it starts on a clean line. Off a
// terminal (a pipe, a file) it writes nothing at all.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace companion {

class Progress {
public:
    using Clock = std::chrono::steady_clock;

    // Draws on to, when to is a terminal; the run's clock starts here.
    explicit Progress(std::FILE* to = stderr);
    // Draws on to when enabled, whatever it is, after delay and at most
    // once an interval: for tests, and for a caller that knows better.
    Progress(std::FILE* to, bool enabled, Clock::duration delay, Clock::duration interval);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

    bool enabled() const { return enabled_; }

    // Shows text (one line, its control characters escaped) in place of the
    // line before, unless the run is younger than the delay or the last
    // drawing younger than the interval. Safe from any thread; costs a
    // clock read, and a write when it draws.
    void show(const std::string& text);
    // Clears the line, when one is drawn. Safe from any thread.
    void clear();

private:
    std::FILE* to_;
    bool enabled_;
    Clock::duration delay_;
    Clock::duration interval_;
    Clock::time_point start_;
    Clock::time_point drawn_at_;
    bool drawn_ = false;
    std::mutex mutex_;
};

}  // namespace companion
