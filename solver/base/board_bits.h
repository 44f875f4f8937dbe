// Inside the library only: a row of lights as bytes, one a cell and each 0
// or 1, to bits and back, the conversion every plain-rule question makes
// at its start and end. Branchless, a word of 64 cells at a time (32 cells
// an instruction where the processor has AVX2, found at run time on
// x86-64), each byte read or written once.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace quorvel {

// Packs the count cells (count >= 0) into words, cell i bit i % 64 of word
// i / 64, each bit xor flip's; the bits past count in the last word are 0.
// Returns whether every byte was 0 or 1 (the words are written anyway).
bool bits_from_bytes(const uint8_t* cells, int count, uint64_t flip, uint64_t* words);

// Writes the count cells of words as bytes 0 and 1, and returns how many
// are 1.
uint64_t bytes_from_bits(const uint64_t* words, int count, uint8_t* cells);

}  // namespace quorvel
