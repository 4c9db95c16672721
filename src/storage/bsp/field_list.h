/*
 * Turns a plain struct into a list of its members at compile time. Trial initialisations first
 * count the members, and the count then picks the one structured binding with that many names,
 * whose references go to the visitor together.
 */
#pragma once

#include <cstddef>

// Finds the members of a record in the order of their declaration, so that nothing has to list them again.
namespace bsp {

// Must equal the largest count unpacked below: raising it alone would let a bigger record compile
// with its visitor never called.
inline constexpr std::size_t kMaxFields = 32;

/// Stands for any member in a trial initialisation.
struct AnyField {
    // Needs no body, since it is used only inside a `requires` expression, which is checked but
    // not run.
    template <typename Field>
    operator Field() const;
};

/// An aggregate takes as many initialisers as it has members, after one for its base.
template <typename Record, typename... Fields>
consteval std::size_t CountFields() {
    // The leading `{}` is for the base, so a record needs exactly one. For two members the trials
    // with one and two `AnyField`s succeed and the one with three fails, which leaves two in
    // `Fields`. A reserved member counts like any other, and a `std::array` takes a single
    // `AnyField` because that converts to the whole array.
    if constexpr (requires { Record{{}, Fields{}..., AnyField{}}; }) {
        return CountFields<Record, Fields..., AnyField>();
    } else {
        return sizeof...(Fields);
    }
}

/// Calls `visit` once, with all the members of `record` as its arguments.
template <typename Record, typename Visit>
constexpr void VisitFields(Record& record, Visit visit) {
    constexpr std::size_t kCount = CountFields<Record>();
    static_assert(kCount >= 1 && kCount <= kMaxFields, "Group some of the fields into a record of their own");

// A structured binding must have exactly as many names as there are members, hence one expansion
// per count; `if constexpr` discards those that would not fit the record. Binding by `auto&` lets
// the visitor change the record itself, or see `const` members when the record is `const`.
#define BSP_UNPACK(count, ...)        \
    if constexpr (kCount == count) {  \
        auto& [__VA_ARGS__] = record; \
        visit(__VA_ARGS__);           \
    }
    BSP_UNPACK(1, a)
    BSP_UNPACK(2, a, b)
    BSP_UNPACK(3, a, b, c)
    BSP_UNPACK(4, a, b, c, d)
    BSP_UNPACK(5, a, b, c, d, e)
    BSP_UNPACK(6, a, b, c, d, e, f)
    BSP_UNPACK(7, a, b, c, d, e, f, g)
    BSP_UNPACK(8, a, b, c, d, e, f, g, h)
    BSP_UNPACK(9, a, b, c, d, e, f, g, h, i)
    BSP_UNPACK(10, a, b, c, d, e, f, g, h, i, j)
    BSP_UNPACK(11, a, b, c, d, e, f, g, h, i, j, k)
    BSP_UNPACK(12, a, b, c, d, e, f, g, h, i, j, k, l)
    BSP_UNPACK(13, a, b, c, d, e, f, g, h, i, j, k, l, m)
    BSP_UNPACK(14, a, b, c, d, e, f, g, h, i, j, k, l, m, n)
    BSP_UNPACK(15, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o)
    BSP_UNPACK(16, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p)
    BSP_UNPACK(17, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q)
    BSP_UNPACK(18, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r)
    BSP_UNPACK(19, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s)
    BSP_UNPACK(20, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t)
    BSP_UNPACK(21, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u)
    BSP_UNPACK(22, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v)
    BSP_UNPACK(23, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w)
    BSP_UNPACK(24, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x)
    BSP_UNPACK(25, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y)
    BSP_UNPACK(26, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z)
    BSP_UNPACK(27, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z, A)
    BSP_UNPACK(28, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z, A, B)
    BSP_UNPACK(29, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z, A, B, C)
    BSP_UNPACK(30, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z, A, B, C, D)
    BSP_UNPACK(31, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z, A, B, C, D,
               E)
    BSP_UNPACK(32, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z, A, B, C, D,
               E, F)
#undef BSP_UNPACK
}

}  // namespace bsp
