#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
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

/// The peak signal-to-noise ratio between samples of 8 bits, as many of each, in decibels; infinite where
/// they are the same.
inline double Psnr(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i) squares += (a[i] - b[i]) * (a[i] - b[i]);
    const double mean = squares / static_cast<double>(a.size());
    return mean == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mean);
}

}  // namespace test
