/*
 * Compares durations and converts between bytes and bits per second in floating point.
 */
#include "sessions/estreams/stream_measures.h"

#include <algorithm>
#include <cmath>

#include "core/util/truncate.h"

bool IsWholeDuration(double from, double to, double duration) {
    constexpr double kTolerance = 0.00001;
    return std::abs(to - from - duration) < kTolerance;
}

std::uint32_t AverageBitRate(std::uint64_t size, double duration) {
    // 1000 bytes in 3 seconds make 2666.67, which the added 0.5 turns into 2667.
    return duration > 0 ? TruncateTo<std::uint32_t>(8.0 * size / duration + 0.5) : 0;
}

std::uint64_t SizeAtBitRate(std::uint32_t bit_rate, double duration) {
    constexpr double kLargestSize = 0x1p62;
    const double size = bit_rate * duration / 8;
    // The cap keeps the conversion to an integer defined; a negative size or a NaN gives 0.
    return size > 0 ? static_cast<std::uint64_t>(std::min(size, kLargestSize)) : 0;
}
