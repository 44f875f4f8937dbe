#include <errno.h>
#include <stdint.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host.h"
#include "platform/write_all.h"

namespace platform {

namespace {

// The descriptor travels in the context pointer; nothing else is needed, and
// the pointer is never followed, so the cast costs no optimisation.
// NOLINTNEXTLINE(performance-no-int-to-ptr)
void* as_context(int fd) { return reinterpret_cast<void*>(static_cast<intptr_t>(fd)); }

int as_fd(void* context) { return static_cast<int>(reinterpret_cast<intptr_t>(context)); }

int read_fd(void* context, unsigned char* buffer, int capacity) {
    for (;;) {
        ssize_t count = ::read(as_fd(context), buffer, static_cast<size_t>(capacity));
        if (count >= 0) {
            return static_cast<int>(count);
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

long write_some_fd(void* context, const char* bytes, size_t count) {
    ssize_t written = ::write(as_fd(context), bytes, count);
    if (written < 0 && errno == EINTR) {
        return WRITE_AGAIN;
    }
    return static_cast<long>(written);
}

bool write_fd(void* context, const char* bytes, size_t count) {
    return write_all(write_some_fd, context, bytes, count);
}

}  // namespace

Arguments host_arguments(int argc, char** argv) { return Arguments{argc, argv}; }

bool open_text_file(const char* name, TextIn* in) {
    int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // POSIX lets a directory be opened for reading; a puzzle file it is not.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(fd);
        return false;
    }
    text_in_init(in, read_fd, as_context(fd));
    return true;
}

void close_text_file(TextIn* in) { ::close(as_fd(in->context)); }

void open_standard_output(TextOut* out) { text_out_init(out, write_fd, as_context(STDOUT_FILENO)); }

}  // namespace platform
