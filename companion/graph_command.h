// `quorvel --graph FILE`: every graph of a graph file (graph6 or sparse6
// lines, or an edge list) solved under one graph rule, an answer a line.
#pragma once

namespace companion {

// Runs the graph command that argv asks for (argv[0] is skipped, --graph
// taken out): FILE or - for the standard input; --lights DIGITS (a colour a
// vertex, in vertex order; every light at 1 unless given), --colours K,
// --goal C, --open (a press steps only the neighbours), --budget N (the
// answers the fewest presses' search goes through, 1 to MAX_COUNT,
// 1,000,000 unless given; it, --colours and --goal read as for a board),
// --explain, --json. Prints for each graph, in the file's order, the
// fewest presses found as a digit a vertex, or "no answer" (with --explain
// followed by ": ", the weights, their sums and the fewest changes); with
// --json one object a line: vertices, solvable, presses, proven (false
// with no answer, as a board's), answer, and with --explain an
// explanation object. Solves through the library's public graph calls
// alone (GraphPuzzle). Returns quorvel's status: 0 every graph solved, 1
// one has no answer, 64 bad usage, 65 a bad line (said with its number) or
// no graph at all, 66 the file cannot be read (a directory among them),
// with the system's reason. Costs each graph's elimination and up to
// budget steps of its walk.
int graph_command(int argc, char** argv);

}  // namespace companion
