// The few calls quorvel makes on its host beyond the C++ library: whether
// standard output is open at the start, the C library's handling of freed
// blocks, and whether untouched address space is free to ask for. Each
// host has its own source file behind this header (process_posix.cpp,
// process_windows.cpp).
#pragma once

namespace platform {

// False when the program was started with standard output closed (>&-),
// so that a file opened later would take its place. Costs one system call.
bool standard_output_open();

// Asks the C library to keep freed blocks of up to 32 MiB (a board of
// about 5000 x 5000) in the heap, so that a later block reuses pages
// already touched instead of a fresh mapping's first-touch faults, and
// the run ends without unmapping each one. Does nothing where the C
// library has no such setting.
void keep_freed_blocks();

// True where address space asked for and not yet touched costs no memory
// (it is committed page by page on first use), so that the storage of the
// largest board may be asked for before a pipe's size is known.
bool untouched_memory_is_free();

}  // namespace platform
