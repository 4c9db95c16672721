#pragma once

#include <cstdint>

#include "schema/e_bit_field_property.h"

/// A run of bits in one of the player's registers, general or system.
struct RegisterBitField {
    std::uint32_t register_number = 0;
    std::uint32_t bit_offset = 0;
    std::uint32_t max_value = 0;  ///< Its significant bits are the field's width.

    /// Cut to the 16 bits of a register; 0 for an unknown property.
    std::uint16_t GetProperty(eBitFieldProperty property) const;
};
