#pragma once

#include "schema/deduva/components.h"
#include "schema/deduva/gprm_bit_field.h"

/// A named run of bits in one of the player's general parameters, which set commands refer to by its name.
class GPRMBitFieldEditor : public Deduva::GPRMBitFieldEditorBase {
public:
    using GPRMBitFieldEditorBase::GPRMBitFieldEditorBase;

    /// Cut to the 16 bits of a register; 0 for an unknown property.
    std::uint16_t GetProperty(eBitFieldProperty property) const;
};
