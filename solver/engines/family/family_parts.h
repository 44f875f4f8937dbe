// Inside the family engine (family.h): what its solving (family.cpp) and
// the tests' own search for the fewest changes share. Not a public header.
#pragma once

#include <cstdint>

#include "solver/engines/family/family.h"

namespace quorvel::family_parts {

int power_of(int base, int exponent);

// (G - L) mod k, cell by cell.
void difference_to_goal(const FamilySystem* system, const ColourBoard* lights, int* difference);

// Row i of U times the difference, mod the part's q.
int left_times(const FamilyPart* part, int i, const int* difference, int n);

bool same_size(const FamilySystem* system, const ColourBoard* board);

// The factor that turns column index of V into generator j, mod k.
int generator_factor(const FamilySystem* system, const Generator* generator);

}  // namespace quorvel::family_parts
