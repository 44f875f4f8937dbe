// What every public call of the library returns: one Status, and its name.
// A call that meets a bad argument changes nothing the caller owns and says
// which argument was wrong; the other values are answers to the question.
#pragma once

namespace quorvel {

enum class Status {
    ok,             // done as asked
    no_answer,      // the board cannot be brought to the goal
    solvable,       // asked why there is no answer, of a board that has one
    done,           // the walk is past its last answer
    null_argument,  // a pointer that must not be null was
    bad_size,       // a side past the rule's limit (system.h; a graph: vertices outside 1
                    // to 65,536), or a board of another system's size
    bad_rule,       // a rule that cannot be played (rule_valid)
    bad_colour,     // a light or press of colour k or more under a k-colour rule
    bad_number,     // a number out of its range: a button off the board, presses below 0,
                    // a graph's edge to no vertex, to itself or given twice
    bad_storage,    // storage or work of fewer bytes than its size query gives
    misaligned,     // storage or work not aligned to STORAGE_ALIGN
    bad_system,     // storage that holds no built system
    bad_walk,       // storage that holds no started walk
    too_large,      // a size past what this question takes on this rule, or (Puzzle) the
                    // storage of one that the memory could not give
    too_many,       // more board classes than the search goes through
    no_such_board,  // no board of the size needs that many presses
    none_found,     // the maker stopped short (such a board may still exist)
    cannot_prove,   // the rule has too many answers for the maker to prove a board
    overlapping,    // a board written into shares bytes with the board read
};

// The value's name as written above ("ok", "no_answer" ...); "unknown" for
// a value outside the enum. Never null.
const char* status_name(Status status);

}  // namespace quorvel
