#pragma once

#include <cstdint>

// Arithmetic that the video and the audio kinds share. Times are seconds.

/// Whether a span is as long as the whole stream, whose size is known without opening it.
bool IsWholeDuration(double from, double to, double duration);

/// In bits per second, rounded; 0 for a stream without duration.
std::uint32_t AverageBitRate(std::uint64_t size, double duration);

/// The size of a stream that is still to be encoded.
std::uint64_t SizeAtBitRate(std::uint32_t bit_rate, double duration);
