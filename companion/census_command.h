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
// Every refusal is one line, in quorvel's words (arguments.h).
// Returns quorvel's exit statuses (output.h): 0 counted (or --help); 64
// bad usage (an option it does not take or without its value, more than
// one source of graphs, a bad --part, --colours or --threads, N out of
// range, or a build without libnauty asked to generate); 65 a line that is
// not a graph or, merging, not a census result; 66 a file that cannot be
// read, a directory among them, with the system's reason; 70 out of
// memory; 74 standard output did not take the object. Costs the
// census's: every graph solved once.
int census_command(int argc, char** argv, const char* program);

}  // namespace companion
