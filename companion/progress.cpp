/*
 * Keeps one status line on a terminal, drawn over itself by show and erased by clear, which the
 * destructor calls too. Threads share the drawing state under one mutex; enabled_ is set once at
 * construction and so is read without it.
 */
#include "companion/progress.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "companion/output.h"

namespace companion {

namespace {

bool is_terminal(std::FILE* to) {
#if defined(_WIN32)
    return to != nullptr && _isatty(_fileno(to)) != 0;
#else
    return to != nullptr && isatty(fileno(to)) == 1;
#endif
}

}  // namespace

Progress::Progress(std::FILE* to)
    : Progress(to, is_terminal(to), std::chrono::seconds(1), std::chrono::milliseconds(100)) {}

Progress::Progress(std::FILE* to, bool enabled, Clock::duration delay, Clock::duration interval)
    : to_(to),
      enabled_(enabled && to != nullptr),
      delay_(delay),
      interval_(interval),
      start_(Clock::now()),
      drawn_at_(start_) {}

Progress::~Progress() { clear(); }

void Progress::show(const std::string& text) {
    if (!enabled_) {
        return;
    }
    Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    // The clock is read before the lock, so another thread may have drawn since; the difference is
    // then negative, and a positive interval skips this drawing. After clear, drawn_ is false and
    // the interval holds nothing back.
    if (now - start_ < delay_ || (drawn_ && now - drawn_at_ < interval_)) {
        return;
    }
    std::string line(1, '\r');
    line.append(escaped(text)).append("\x1b[K");
    static_cast<void>(std::fwrite(line.data(), 1, line.size(), to_));
    static_cast<void>(std::fflush(to_));
    drawn_ = true;
    drawn_at_ = now;
}

void Progress::clear() {
    if (!enabled_) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (drawn_) {
        static_cast<void>(std::fputs("\r\x1b[K", to_));
        static_cast<void>(std::fflush(to_));
        drawn_ = false;
    }
}

}  // namespace companion
