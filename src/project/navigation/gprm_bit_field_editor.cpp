/*
 * Derives the properties of a bit field in a 16-bit register from its stored offset and maximum
 * value. The work is done in 64 bits and cut to 16 at the end.
 */
#include "project/navigation/gprm_bit_field_editor.h"

#include <bit>

#include "core/editors/editor_prototype.h"

namespace {

const EditorPrototypes<GPRMBitFieldEditor> kPrototypes;

constexpr std::uint32_t kRegisterBits = 16;

// A project file may hold any offset, also one too large to shift by.
std::uint64_t AtOffset(std::uint64_t bits, std::uint32_t offset) {
    return offset < kRegisterBits ? bits << offset : 0;
}

std::uint64_t PropertyOf(const GPRMBitFieldEditor& field, eBitFieldProperty property) {
    const std::uint32_t offset = field.GetBitOffset();
    const std::uint32_t width = std::bit_width(field.GetMaxValue());
    // A maximum of 5 needs 3 bits, so at offset 4 the mask is 7 << 4 = 0x70. A maximum of 0 gives
    // width 0 and an empty mask.
    const std::uint64_t mask = AtOffset((std::uint64_t{1} << width) - 1, offset);
    switch (property) {
        case eBitFieldProperty::MaxValue: return field.GetMaxValue();
        case eBitFieldProperty::GPRM: return field.GetGPRM();
        case eBitFieldProperty::Mask: return mask;
        case eBitFieldProperty::InverseMask: return ~mask;
        case eBitFieldProperty::LowBit: return AtOffset(1, offset);
        case eBitFieldProperty::BitOffset: return offset;
        case eBitFieldProperty::Width: return width;
        default: return 0;
    }
}

}  // namespace

std::uint16_t GPRMBitFieldEditor::GetProperty(eBitFieldProperty property) const {
    // Drops the bits above bit 15, so the inverse of 0x70 comes out as 0xFF8F.
    return static_cast<std::uint16_t>(PropertyOf(*this, property));
}
