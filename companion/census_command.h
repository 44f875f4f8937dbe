// The census's command line, shared by `quorvel --census` and the
// quorvel_census driver: its options, the census they ask for, and the
// one JSON object it prints.
#pragma once

namespace companion {

// Runs the census that argv asks for (argv[0] is skipped): --connected N or
// --all N (geng in the process), graph6 lines from FILE or -, or --merge
// FILE... adding parts' results up; with --part I/M, --colours K, --open
// and --threads T. Prints the census's JSON object and a line feed on
// standard output; a failure is said on standard error as "PROGRAM: ...".
// Returns the exit status: 0 counted, 1 a census or file failure, 2 bad
// usage (CLI11's own statuses for its refusals and --help). Costs the
// census's: every graph solved once.
int census_command(int argc, char** argv, const char* program);

}  // namespace companion
