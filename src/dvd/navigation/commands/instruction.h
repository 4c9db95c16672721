#pragma once

#include <cstdint>

#include "dvd/navigation/commands/base_command.h"
#include "schema/e_command_type.h"
#include "schema/e_comparison_type.h"

/// How an operand names a register: a general parameter by its number, a system parameter by 128 more.
constexpr std::uint16_t RegisterCode(bool is_system, std::uint32_t number) {
    constexpr std::uint16_t kSystemFlag = 0x80;
    constexpr std::uint16_t kNumberMask = 0x1F;
    return static_cast<std::uint16_t>((is_system ? kSystemFlag : 0) | (number & kNumberMask));
}

/// How much of a link an instruction has room for.
enum class LinkMode { None, Full, SubInstruction };

struct InstructionLayout;

/// One instruction of the command set. Its family decides where the operands go; each is to be set once.
class CInstruction : public CBaseCommand {
public:
    /// `direct_set` counts only in the families that set. `eCommandType::Nop` is no family, and throws.
    explicit CInstruction(eCommandType family, bool direct_set = false);

    /// The register that is set.
    void SetTarget(std::uint16_t gprm);
    /// A value or a register code.
    void SetSource(std::uint16_t operand);

    /// With `direct`, the second operand is a value and not a register code.
    void SetCompare(eComparisonType comparison, bool direct);
    void SetCompareOperands(std::uint16_t gprm, std::uint16_t operand);

    LinkMode GetLinkMode() const;
    /// What this link adds to the word of an instruction with that much room.
    std::uint64_t GetLinkBits(LinkMode mode) const;

    std::uint64_t Encode() const { return GetWord(); }

private:
    void SetOperand(int start_bit, std::uint16_t value);

    const InstructionLayout* layout_;
};
