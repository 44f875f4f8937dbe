// quorvel_census: the census at the command line, one JSON object out; the
// same command as `quorvel --census` (census_command.h has its options):
//
//   quorvel_census --connected N [--part I/M]   connected graphs on N vertices, by geng
//   quorvel_census --all N [--part I/M]         every graph on N vertices
//   nauty-geng -c N | quorvel_census -          graph6 lines from a pipe or a file
//   quorvel_census --merge FILE...              the parts' results added up
//
// with --colours K (2 to 9), --open (the press steps only the neighbours)
// and --threads T (every core by default).
#include "companion/census_command.h"

int main(int argc, char** argv) { return companion::census_command(argc, argv, "quorvel_census"); }
