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
// does not keep the answer set. image(p) is the position whose bit the
// symmetry brings to p, or -1 off the positions.
template <typename Image>
bool affine_of(const std::uint64_t* signature, const std::uint64_t* answer, int positions, int k,
               const Coordinates* c, Image image_of, std::uint64_t* column, std::uint64_t* shift) {
    for (int i = 0; i < k; ++i) {
        std::uint64_t values = 0;
        for (int j = 0; j < k; ++j) {
            int from = image_of(c->info[j]);
            if (from < 0) {
                return false;
            }
            values |= (signature[from] >> i & 1U) << j;
        }
        column[i] = solve(c, k, values);
    }
    std::uint64_t moved = 0;
    for (int j = 0; j < k; ++j) {
        int p = c->info[j];
        moved |= static_cast<std::uint64_t>(bit_of(answer, image_of(p)) != bit_of(answer, p)) << j;
    }
    *shift = solve(c, k, moved);
    for (int p = 0; p < positions; ++p) {
        int from = image_of(p);
        if (from < 0) {
            return false;
        }
        std::uint64_t image = 0;
        for (int i = 0; i < k; ++i) {
            image |= static_cast<std::uint64_t>(parity(column[i] & signature[p])) << i;
        }
        bool answer_moved = bit_of(answer, from) != bit_of(answer, p);
        if (image != signature[from] || answer_moved != parity(*shift & signature[p])) {
            return false;
        }
    }
    return true;
}

// Where grid symmetry kind brings position p from (grid_symmetries says
// the kinds); padding positions stay.
int grid_image(const GridSymmetries* grid, int kind, int p) {
    int row = p / grid->stride;
    int column = p % grid->stride;
    if (column >= grid->columns || row >= grid->rows) {
        return p;
    }
    int c = (kind & 1) != 0 ? grid->columns - 1 - column : column;
    int r = (kind & 2) != 0 ? grid->rows - 1 - row : row;
    if ((kind & 4) != 0) {
        int keep = c;
        c = r;
        r = keep;
    }
    return r * grid->stride + c;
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

namespace {

// The leaf maps of the symmetries that keep(g, column, shift) finds kept
// (at most MAX_SYMMETRIES), as leaf_maps says.
template <typename Keep>
LeafMaps maps_of(const std::uint64_t* signature, int positions, int k, int low_bits, int count,
                 Keep keep) {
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
        if (keep(g, &c, column[kept], &shift[kept])) {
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

}  // namespace

LeafMaps leaf_maps(const std::uint64_t* signature, const std::uint64_t* answer, int positions,
                   int k, int low_bits, const std::int32_t* const* symmetries, int count) {
    return maps_of(signature, positions, k, low_bits, count,
                   [&](int g, const Coordinates* c, std::uint64_t* column, std::uint64_t* shift) {
                       const std::int32_t* symmetry = symmetries[g];
                       auto image_of = [&](int p) {
                           int from = symmetry[p];
                           return from < 0 || from >= positions ? -1 : from;
                       };
                       return affine_of(signature, answer, positions, k, c, image_of, column,
                                        shift);
                   });
}

LeafMaps leaf_maps(const std::uint64_t* signature, const std::uint64_t* answer, int positions,
                   int k, int low_bits, const GridSymmetries* grid) {
    bool fits = grid->columns > 0 && grid->rows > 0 && grid->stride >= grid->columns &&
                static_cast<long long>(grid->stride) * grid->rows <= positions;
    int count = fits ? grid->count : 0;
    return maps_of(
        signature, positions, k, low_bits, count,
        [&](int g, const Coordinates* c, std::uint64_t* column, std::uint64_t* shift) {
            int kind = grid->kind[g];
            if (kind < 1 || kind > 7 || ((kind & 4) != 0 && grid->columns != grid->rows)) {
                return false;
            }
            auto image_of = [&](int p) { return grid_image(grid, kind, p); };
            return affine_of(signature, answer, positions, k, c, image_of, column, shift);
        });
}

int grid_symmetries(int columns, int rows, int stride, GridSymmetries* grid) {
    *grid = GridSymmetries{columns, rows, stride, 0, {}};
    for (int kind = 1; kind <= 7; ++kind) {
        if ((kind & 4) == 0 || columns == rows) {
            grid->kind[grid->count++] = static_cast<std::uint8_t>(kind);
        }
    }
    return grid->count;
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
