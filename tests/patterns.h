// Patterns in the tests: each with its own storage, drawn from rows of '0'
// and '1', copied into the elimination's own pattern, and read as the
// oracles' bit masks (bit k is cell k in reading
// order, for boards of up to 32 cells), through the row layout that
// solver/engines/plain/pattern.h states.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/engines/plain/pattern.h"
#include "tests/elimination.h"

namespace test {

// A pattern and its storage; a copy has storage of its own.
struct Owned {
    std::vector<std::uint64_t> words;
    quorvel::Pattern pattern{};

    Owned(int columns, int rows) : words(quorvel::pattern_bytes(columns, rows) / 8 + 1, 0) {
        quorvel::make_pattern(columns, rows, words.data(), &pattern);
    }
    Owned(const Owned& other) : words(other.words), pattern(other.pattern) {
        pattern.bits = words.data();
    }
    Owned(Owned&& other) noexcept = default;
    Owned& operator=(const Owned& other) {
        if (this != &other) {
            words = other.words;
            pattern = other.pattern;
            pattern.bits = words.data();
        }
        return *this;
    }
    Owned& operator=(Owned&& other) noexcept = default;
    ~Owned() = default;

    quorvel::Pattern* operator->() { return &pattern; }
    quorvel::Pattern* get() { return &pattern; }
    const quorvel::Pattern* get() const { return &pattern; }
};

// A pattern of up to SMALL_SIDE a side in fixed storage of its own, for
// the loops over many boards; it names its own storage, so it stays put.
struct Small {
    quorvel::SmallPattern storage{};
    quorvel::Pattern pattern{};

    Small(int columns, int rows) { quorvel::make_small_pattern(columns, rows, &storage, &pattern); }
    Small(const Small&) = delete;
    Small& operator=(const Small&) = delete;
    Small(Small&&) = delete;
    Small& operator=(Small&&) = delete;
    ~Small() = default;

    quorvel::Pattern* get() { return &pattern; }
};

// A pattern drawn as rows of '0' and '1', top row first.
inline Owned drawn(const std::vector<std::string>& rows) {
    Owned owned(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()));
    for (int row = 0; row < owned.pattern.rows; ++row) {
        for (int column = 0; column < owned.pattern.columns; ++column) {
            if (rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '1') {
                quorvel::toggle_light(owned.get(), column, row);
            }
        }
    }
    return owned;
}

// Rows of '0' and '1', top row first.
inline std::vector<std::string> rows_of(const quorvel::Pattern* pattern) {
    std::vector<std::string> rows;
    for (int row = 0; row < pattern->rows; ++row) {
        std::string line;
        for (int column = 0; column < pattern->columns; ++column) {
            line += quorvel::pattern_cell(pattern, column, row) ? '1' : '0';
        }
        rows.push_back(line);
    }
    return rows;
}

inline bool same_cells(const quorvel::Pattern* a, const quorvel::Pattern* b) {
    return a->columns == b->columns && a->rows == b->rows && rows_of(a) == rows_of(b);
}

// The same cells in the elimination's own pattern (tests/elimination.h).
inline oracle::Dense dense_of(const quorvel::Pattern* pattern) {
    oracle::Dense dense{};
    oracle::clear_dense(&dense, pattern->columns, pattern->rows);
    for (int row = 0; row < pattern->rows; ++row) {
        for (int column = 0; column < pattern->columns; ++column) {
            if (quorvel::pattern_cell(pattern, column, row)) {
                oracle::toggle_dense(&dense, column, row);
            }
        }
    }
    return dense;
}

// A board of up to 32 cells as a mask, and back; up to 64 columns, a row
// is one word.
inline std::uint32_t mask_of(const quorvel::Pattern* pattern) {
    std::uint32_t mask = 0;
    for (int row = 0; row < pattern->rows; ++row) {
        mask |= static_cast<std::uint32_t>(pattern->bits[row]) << (row * pattern->columns);
    }
    return mask;
}

inline void set_mask(quorvel::Pattern* pattern, std::uint32_t mask) {
    std::uint32_t row_mask = (std::uint32_t{1} << pattern->columns) - 1;
    for (int row = 0; row < pattern->rows; ++row) {
        pattern->bits[row] = mask >> (row * pattern->columns) & row_mask;
    }
}

}  // namespace test
