#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

using ByteSpan = std::span<const std::uint8_t>;

class no_more_bits_error : public std::runtime_error {
public:
    no_more_bits_error() : std::runtime_error("BitExtractor : insufficient data.") {}
};

/// Reads the fields of a header, most significant bit first. Reading past the end throws
/// `no_more_bits_error`.
class BitExtractor {
public:
    static constexpr unsigned kMaxBits = 32;

    explicit BitExtractor(ByteSpan bytes) : bytes_(bytes) {}

    std::size_t BitsLeft() const { return 8 * bytes_.size() - position_; }

    void SkipBits(std::size_t count) {
        if (count > BitsLeft()) throw no_more_bits_error();
        position_ += count;
    }
    void SkipBytes(std::size_t count) { SkipBits(8 * count); }
    void SkipMarker() { SkipBits(1); }

    /// At most `kMaxBits` are read.
    template <typename T = std::uint32_t>
    T ReadBits(unsigned count) {
        count = std::min(count, kMaxBits);
        std::size_t byte = position_ / 8;
        SkipBits(count);
        std::uint64_t window = 0;
        for (; 8 * byte < position_; ++byte) window = window << 8 | bytes_[byte];
        return static_cast<T>(window >> (8 * byte - position_) & ((std::uint64_t{1} << count) - 1));
    }
    bool ReadFlag() { return ReadBits<bool>(1); }
    std::uint32_t PeekBits(unsigned count) const { return BitExtractor(*this).ReadBits(count); }

    /// The 33 bits, in 90 kHz ticks, of a 40-bit PTS or DTS field.
    std::uint64_t ReadTimestamp() {
        SkipBits(4);
        std::uint64_t ticks = 0;
        for (unsigned width : {3, 15, 15}) {
            ticks = ticks << width | ReadBits(width);
            SkipMarker();
        }
        return ticks;
    }

private:
    ByteSpan bytes_;
    std::size_t position_ = 0;
};
