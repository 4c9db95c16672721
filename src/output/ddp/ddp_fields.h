#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The fields of the DDP records: ASCII text padded with blanks, numbers as decimal digits with leading zeros,
// bytes as two hexadecimal digits.
namespace ddp {

struct Field {
    std::size_t offset;
    std::size_t length;
};

inline constexpr char kBlank = ' ';

/// Writes `text` into the field, cut to its length, and blanks after it.
void PutText(std::span<std::uint8_t> record, Field field, std::string_view text);
std::string GetText(std::span<const std::uint8_t> record, Field field);

/// Writes the last `field.length` digits of `value`.
void PutDigits(std::span<std::uint8_t> record, Field field, std::uint64_t value);
/// Adds up the digits from the left; a character below '0' is skipped.
std::uint32_t GetDigits(std::span<const std::uint8_t> record, Field field);

/// Two upper-case hexadecimal digits.
void PutHexByte(std::span<std::uint8_t> record, std::size_t offset, std::uint8_t value);
/// Either letter case; 0 for anything that is not hexadecimal.
std::uint8_t GetHexByte(std::span<const std::uint8_t> record, std::size_t offset);

}  // namespace ddp
