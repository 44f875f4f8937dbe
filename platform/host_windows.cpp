// The Windows host: the raw command line split by our own rules, files and
// standard output reached through Win32 handles. Going past the C runtime
// means no runtime text mode can double our CR LF or eat a 0x1A: the bytes
// our reader and writer see and give are exactly the file's and ours.
#include <iterator>

// wingdi.h would turn our TextOut into its TextOutA macro; nothing of it is
// needed here.
#define WIN32_LEAN_AND_MEAN
#define NOGDI
#include <windows.h>

#include "platform/command_line.h"
#include "platform/host.h"
#include "platform/write_all.h"

namespace platform {

namespace {

// Windows holds at most 32767 UTF-16 units of command line; in an ANSI code
// page one unit takes at most three bytes. Splitting never lengthens it, so
// these fixed buffers always suffice.
constexpr size_t LINE_LIMIT = 3 * 32767;
char argument_storage[LINE_LIMIT + 1];
char* argument_values[(LINE_LIMIT + 1) / 2 + 1];

HANDLE as_handle(void* context) { return static_cast<HANDLE>(context); }

int read_handle(void* context, unsigned char* buffer, int capacity) {
    DWORD count = 0;
    if (ReadFile(as_handle(context), buffer, static_cast<DWORD>(capacity), &count, nullptr)) {
        return static_cast<int>(count);
    }
    // A pipe whose writer has closed it reports that as an error; for a
    // reader it is the end of the file.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

long write_some_handle(void* context, const char* bytes, size_t count) {
    DWORD chunk = count > (1U << 30) ? (1U << 30) : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(as_handle(context), bytes, chunk, &written, nullptr)) {
        return -1;
    }
    return static_cast<long>(written);
}

bool write_handle(void* context, const char* bytes, size_t count) {
    return write_all(write_some_handle, context, bytes, count);
}

}  // namespace

// The runtime's own argv follows other backslash rules (and in some runtimes
// expands wildcards), so it is set aside for the line Windows was given.
Arguments host_arguments(int argc, char** argv) {
    const char* line = GetCommandLineA();
    int count = split_command_line(line, argument_storage, sizeof argument_storage, argument_values,
                                   static_cast<int>(std::size(argument_values)));
    if (count < 0) {
        return Arguments{argc, argv};  // longer than Windows allows: cannot happen
    }
    return Arguments{count, argument_values};
}

bool open_text_file(const char* name, TextIn* in) {
    HANDLE file =
        CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // Without backup semantics a directory does not open; this makes sure of
    // it on every Windows-like host. Pipes and devices have no such record.
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(file, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(file);
        return false;
    }
    text_in_init(in, read_handle, file);
    return true;
}

void close_text_file(TextIn* in) { CloseHandle(as_handle(in->context)); }

void open_standard_output(TextOut* out) {
    text_out_init(out, write_handle, GetStdHandle(STD_OUTPUT_HANDLE));
}

}  // namespace platform
