#pragma once

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/byte_order.h"

/// Puts together a structure of ISO 9660, field after field.
class IsoFields {
public:
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    void Byte(std::size_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
    void Zeros(std::size_t count) { bytes_.resize(bytes_.size() + count); }
    void Append(const auto& bytes) { std::ranges::copy(bytes, std::back_inserter(bytes_)); }

    /// Cut or padded to `size` bytes.
    void Text(std::string text, std::size_t size, char padding) {
        text.resize(size, padding);
        Append(text);
    }

    template <std::unsigned_integral T>
    void Number(T value, std::endian order) {
        std::uint8_t stored[sizeof(T)];
        order == std::endian::little ? StoreLittleEndian(stored, value) : StoreBigEndian(stored, value);
        Append(stored);
    }

    template <std::unsigned_integral T>
    void BothEndian(T value) {
        Number(value, std::endian::little);
        Number(value, std::endian::big);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

/// Joliet's form of a text: two bytes for each unit, the high one first.
inline std::string ToUcs2(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) bytes += {static_cast<char>(unit >> 8), static_cast<char>(unit)};
    return bytes;
}

/// The image is the first and only volume of its set.
inline constexpr std::uint16_t kOnlyVolume = 1;
