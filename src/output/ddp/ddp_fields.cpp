/*
 * Writes and reads fixed-width text fields inside a record. The readers undo the writers, save
 * that text comes back with its padding and whatever was cut stays lost. A field must lie inside
 * its record, which is the caller's duty.
 */
#include "output/ddp/ddp_fields.h"

#include <algorithm>

namespace ddp {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::uint8_t HexValue(std::uint8_t digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return 0;
}

}  // namespace

void PutText(std::span<std::uint8_t> record, Field field, std::string_view text) {
    const auto bytes = record.subspan(field.offset, field.length);
    // Blanking first keeps the end of a longer old text from showing behind a shorter new one.
    std::ranges::fill(bytes, kBlank);
    std::copy_n(text.begin(), std::min(text.size(), field.length), bytes.begin());
}

std::string GetText(std::span<const std::uint8_t> record, Field field) {
    const auto bytes = record.subspan(field.offset, field.length);
    return {bytes.begin(), bytes.end()};
}

void PutDigits(std::span<std::uint8_t> record, Field field, std::uint64_t value) {
    // Fills from the right: in a field of three, 7 gives 007 and 1234 gives 234.
    for (std::size_t i = field.length; i-- > 0; value /= 10)
        record[field.offset + i] = static_cast<std::uint8_t>('0' + value % 10);
}

std::uint32_t GetDigits(std::span<const std::uint8_t> record, Field field) {
    std::uint32_t value = 0;
    // A blank is below '0', so a blank field gives 0 and leading blanks do not change the number.
    for (const std::uint8_t c : record.subspan(field.offset, field.length))
        if (c >= '0') value = value * 10 + (c - '0');
    return value;
}

void PutHexByte(std::span<std::uint8_t> record, std::size_t offset, std::uint8_t value) {
    record[offset] = kHexDigits[value >> 4];
    record[offset + 1] = kHexDigits[value & 0xF];
}

std::uint8_t GetHexByte(std::span<const std::uint8_t> record, std::size_t offset) {
    // '1' and 'F' give 1 << 4 | 15 = 0x1F, and two blanks give 0.
    return static_cast<std::uint8_t>(HexValue(record[offset]) << 4 | HexValue(record[offset + 1]));
}

}  // namespace ddp
