#include "solver/questions/leaf_symmetry.h"

#include <bit>
#include <cstdint>

namespace quorvel {

namespace {

bool parity(std::uint64_t x) { return (std::popcount(x) & 1) != 0; }

std::uint64_t unit(int i) { return std::uint64_t{1} << i; }

// Vectors in reduced echelon form, each with a tag: the combination of the
// vectors added that it is.
struct Basis {
    std::uint64_t vector[64];
    std::uint64_t tag[64];
    int pivot[64];
    int size;
};

// Reduces y by the basis; tag collects the tags of what was taken out.
std::uint64_t reduce(const Basis* b, std::uint64_t y, std::uint64_t* tag) {
    std::uint64_t collected = 0;
    for (int i = 0; i < b->size; ++i) {
        if ((y >> b->pivot[i] & 1U) != 0) {
            y ^= b->vector[i];
            collected ^= b->tag[i];
        }
    }
    if (tag != nullptr) {
        *tag = collected;
    }
    return y;
}

// Adds v with tag; false, adding nothing, when v is in the span.
bool add(Basis* b, std::uint64_t v, std::uint64_t tag) {
    std::uint64_t taken = 0;
    v = reduce(b, v, &taken);
    if (v == 0) {
        return false;
    }
    tag ^= taken;
    int pivot = std::countr_zero(v);
    for (int i = 0; i < b->size; ++i) {
        if ((b->vector[i] >> pivot & 1U) != 0) {
            b->vector[i] ^= v;
            b->tag[i] ^= tag;
        }
    }
    b->vector[b->size] = v;
    b->tag[b->size] = tag;
    b->pivot[b->size++] = pivot;
    return true;
}

// A linear map as its columns: apply(x) = the xor of column[j] over bits j.
std::uint64_t apply(const std::uint64_t* column, std::uint64_t x) {
    std::uint64_t y = 0;
    for (; x != 0; x &= x - 1) {
        y ^= column[std::countr_zero(x)];
    }
    return y;
}

// The coordinates, in the quiet sets, of a pattern of the quiet sets' span
// from its values at k positions where the signatures are independent: the
// value at info[j] is parity(signature[info[j]] & m), so m's bit i is
// parity(row[i] & values).
struct Coordinates {
    int info[64];
    std::uint64_t row[64];
};

bool coordinates_of(const std::uint64_t* signature, int positions, int k, Coordinates* c) {
    Basis rows{};
    int found = 0;
    for (int p = 0; p < positions && found < k; ++p) {
        if (add(&rows, signature[p], unit(found))) {
            c->info[found++] = p;
        }
    }
    if (found < k) {
        return false;
    }
    for (int i = 0; i < k; ++i) {
        std::uint64_t tag = 0;
        reduce(&rows, unit(i), &tag);
        c->row[i] = tag;
    }
    return true;
}

std::uint64_t solve(const Coordinates* c, int k, std::uint64_t values) {
    std::uint64_t m = 0;
    for (int i = 0; i < k; ++i) {
        m |= static_cast<std::uint64_t>(parity(c->row[i] & values)) << i;
    }
    return m;
}

bool bit_of(const std::uint64_t* words, int p) { return (words[p / 64] >> (p % 64) & 1U) != 0; }

// The symmetry as m -> M m + v, checked at every position; false when it
// does not keep the answer set.
bool affine_of(const std::uint64_t* signature, const std::uint64_t* answer, int positions, int k,
               const Coordinates* c, const std::int32_t* symmetry, std::uint64_t* column,
               std::uint64_t* shift) {
    for (int p = 0; p < positions; ++p) {
        if (symmetry[p] < 0 || symmetry[p] >= positions) {
            return false;
        }
    }
    for (int i = 0; i < k; ++i) {
        std::uint64_t values = 0;
        for (int j = 0; j < k; ++j) {
            values |= (signature[symmetry[c->info[j]]] >> i & 1U) << j;
        }
        column[i] = solve(c, k, values);
    }
    std::uint64_t moved = 0;
    for (int j = 0; j < k; ++j) {
        int p = c->info[j];
        moved |= static_cast<std::uint64_t>(bit_of(answer, symmetry[p]) != bit_of(answer, p)) << j;
    }
    *shift = solve(c, k, moved);
    for (int p = 0; p < positions; ++p) {
        std::uint64_t image = 0;
        for (int i = 0; i < k; ++i) {
            image |= static_cast<std::uint64_t>(parity(column[i] & signature[p])) << i;
        }
        bool answer_moved = bit_of(answer, symmetry[p]) != bit_of(answer, p);
        if (image != signature[symmetry[p]] || answer_moved != parity(*shift & signature[p])) {
            return false;
        }
    }
    return true;
}

// A vector outside w that every map (M + 1) sends into w, found in the
// kernel of u -> (the part of (M_g + 1) u outside w, for each g).
std::uint64_t kept_vector(const Basis* w, const std::uint64_t (*column)[64], int count, int k) {
    // Rows j: the images of unit j under every map, eliminated together.
    std::uint64_t image[64][MAX_SYMMETRIES];
    std::uint64_t tag[64];
    for (int j = 0; j < k; ++j) {
        for (int g = 0; g < count; ++g) {
            image[j][g] = reduce(w, column[g][j] ^ unit(j), nullptr);
        }
        tag[j] = unit(j);
    }
    bool used[64] = {};
    for (int j = 0; j < k; ++j) {
        // Eliminate row j against the rows already chosen as pivots.
        for (int r = 0; r < j; ++r) {
            if (!used[r]) {
                continue;
            }
            int g = 0;
            while (image[r][g] == 0) {
                ++g;
            }
            int pivot = std::countr_zero(image[r][g]);
            if ((image[j][g] >> pivot & 1U) != 0) {
                for (int h = 0; h < count; ++h) {
                    image[j][h] ^= image[r][h];
                }
                tag[j] ^= tag[r];
            }
        }
        bool zero = true;
        for (int g = 0; g < count; ++g) {
            zero = zero && image[j][g] == 0;
        }
        if (!zero) {
            used[j] = true;
        } else if (reduce(w, tag[j], nullptr) != 0) {
            return tag[j];
        }
    }
    return 0;
}

}  // namespace

LeafMaps leaf_maps(const std::uint64_t* signature, const std::uint64_t* answer, int positions,
                   int k, int low_bits, const std::int32_t* const* symmetries, int count) {
    LeafMaps maps{};
    maps.low_bits = low_bits;
    for (int j = 0; j < 64; ++j) {
        maps.basis[j] = j < k ? unit(j) : 0;
    }
    Coordinates c{};
    if (k < 1 || k > 63 || low_bits >= k || !coordinates_of(signature, positions, k, &c)) {
        return maps;
    }
    std::uint64_t column[MAX_SYMMETRIES][64];
    std::uint64_t shift[MAX_SYMMETRIES];
    int kept = 0;
    for (int g = 0; g < count && kept < MAX_SYMMETRIES; ++g) {
        if (affine_of(signature, answer, positions, k, &c, symmetries[g], column[kept],
                      &shift[kept])) {
            ++kept;
        }
    }
    if (kept == 0) {
        return maps;
    }
    // The kept subspace, grown to low_bits vectors, then any others.
    Basis w{};
    std::uint64_t basis[64];
    int size = 0;
    while (size < low_bits) {
        std::uint64_t u = kept_vector(&w, column, kept, k);
        if (u == 0) {
            return maps;  // not a 2-group: no leaf is left out
        }
        add(&w, u, 0);
        basis[size++] = u;
    }
    for (int j = 0; j < k; ++j) {
        if (add(&w, unit(j), 0)) {
            basis[size++] = unit(j);
        }
    }
    Basis inverse{};
    for (int j = 0; j < k; ++j) {
        add(&inverse, basis[j], unit(j));
        maps.basis[j] = basis[j];
    }
    // A leaf's image: the high bits of the image of its first combination.
    for (int g = 0; g < kept; ++g) {
        std::uint64_t tag = 0;
        reduce(&inverse, shift[g], &tag);
        maps.shift[g] = tag >> low_bits;
        for (int t = 0; t + low_bits < k; ++t) {
            reduce(&inverse, apply(column[g], basis[low_bits + t]), &tag);
            maps.column[g][t] = tag >> low_bits;
        }
    }
    maps.count = kept;
    return maps;
}

void to_leaf_basis(const LeafMaps* maps, int k, std::uint64_t* signature, int positions) {
    for (int p = 0; p < positions; ++p) {
        std::uint64_t s = signature[p];
        std::uint64_t rewritten = 0;
        for (int j = 0; j < k; ++j) {
            rewritten |= static_cast<std::uint64_t>(parity(s & maps->basis[j])) << j;
        }
        signature[p] = rewritten;
    }
}

bool smallest_leaf(const LeafMaps* maps, std::uint64_t high) {
    for (int g = 0; g < maps->count; ++g) {
        if ((maps->shift[g] ^ apply(maps->column[g], high)) < high) {
            return false;
        }
    }
    return true;
}

}  // namespace quorvel
