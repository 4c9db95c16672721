#include "model/project/navigation/register_bit_field.h"

#include <bit>

namespace {

constexpr std::uint32_t kRegisterBits = 16;

// A project file may hold any offset, also one too large to shift by.
std::uint64_t AtOffset(std::uint64_t bits, std::uint32_t offset) {
    return offset < kRegisterBits ? bits << offset : 0;
}

std::uint64_t PropertyOf(const RegisterBitField& field, eBitFieldProperty property) {
    const std::uint32_t width = std::bit_width(field.max_value);
    const std::uint64_t mask = AtOffset((std::uint64_t{1} << width) - 1, field.bit_offset);
    switch (property) {
        case eBitFieldProperty::MaxValue: return field.max_value;
        case eBitFieldProperty::GPRM: return field.register_number;
        case eBitFieldProperty::Mask: return mask;
        case eBitFieldProperty::InverseMask: return ~mask;
        case eBitFieldProperty::LowBit: return AtOffset(1, field.bit_offset);
        case eBitFieldProperty::BitOffset: return field.bit_offset;
        case eBitFieldProperty::Width: return width;
        default: return 0;
    }
}

}  // namespace

std::uint16_t RegisterBitField::GetProperty(eBitFieldProperty property) const {
    return static_cast<std::uint16_t>(PropertyOf(*this, property));
}
