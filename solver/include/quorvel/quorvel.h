// The Quorvel library, the solver of the toggle puzzle's family of rules:
// every public header. Puzzle (puzzle.h) is the way in for most programs;
// system.h and the headers of its questions are the same calls over
// storage the caller gives.
#pragma once

#include "explain.h"
#include "graph.h"
#include "limits.h"
#include "make.h"
#include "packed.h"
#include "puzzle.h"
#include "rule.h"
#include "solve.h"
#include "status.h"
#include "system.h"
#include "walk.h"
