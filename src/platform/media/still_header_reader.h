/*
 * Reads unsigned numbers of one to four bytes, in either byte order, from a borrowed input that
 * must outlive the reader. No position is kept between calls, so fields can be read in any order.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/media/media_input.h"

namespace platform::media::still {

// Reads fixed-width fields of a still's header at absolute positions.
class HeaderReader {
public:
    explicit HeaderReader(MediaInput& input) : input_(input) {}

    bool Read(std::int64_t position, std::span<std::uint8_t> out) {
        const Result<std::size_t> read = input_.ReadAt(position, out);
        // A short read fails too, so a field cut off by the end gives no number.
        return read.error == 0 && read.value == out.size();
    }

    std::optional<std::uint32_t> Big(std::int64_t position, int bytes) {
        return Number(position, bytes, true);
    }
    std::optional<std::uint32_t> Little(std::int64_t position, int bytes) {
        return Number(position, bytes, false);
    }

private:
    std::optional<std::uint32_t> Number(std::int64_t position, int bytes, bool big_endian) {
        std::array<std::uint8_t, 4> raw{};
        if (bytes < 1 || bytes > 4 || !Read(position, {raw.data(), std::size_t(bytes)})) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            // The most significant byte goes first: little-endian 28 01 is taken as 01, then 28,
            // giving 0x0128, or 296.
            const int at = big_endian ? i : bytes - 1 - i;
            value = value << 8 | raw[at];
        }
        return value;
    }

    MediaInput& input_;
};

}  // namespace platform::media::still
