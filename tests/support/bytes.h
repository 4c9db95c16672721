#pragma once

#include <initializer_list>
#include <stdexcept>

#include "support/files.h"

namespace test {

/// Throws unless all `count` bytes are there.
inline Bytes Slice(const Bytes& bytes, std::size_t start, std::size_t count) {
    if (start > bytes.size() || count > bytes.size() - start) throw std::out_of_range("slice");
    return {bytes.data() + start, bytes.data() + start + count};
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes whole;
    for (const Bytes& part : parts) whole.insert(whole.end(), part.begin(), part.end());
    return whole;
}

}  // namespace test
