/*
 * Builds the 64-bit word of one command from a table that says, for each family, which type it has
 * and at which bits its operands start. The constructor picks the row and writes the type and the
 * direct bit; the setters then put 16-bit operands where that row says. The link is handled apart:
 * GetLinkMode tells how much of one the word has room for, and GetLinkBits takes those bits out of
 * another instruction.
 */
#include "dvd/navigation/commands/instruction.h"

#include <algorithm>

#include "core/errors/qk_x.h"
#include "dvd/navigation/commands/command_fields.h"

struct InstructionLayout {
    /// What the direct bit of the word holds.
    enum Direct { kClear, kSet, kEither };

    eCommandType family;
    std::uint8_t type;
    Direct direct;
    // The lowest bits of the operands.
    int target;
    int source;
    int compare_first;
    int compare_second;
    LinkMode link_mode;
};

namespace {

// Operands are written 16 bits wide even where two starts lie only 8 apart. A jump compares at
// bits 8 and 0, so bits 8 to 15 belong to both fields, and the two values must not both need them.
// A register code is at most 0x9F and fits in 8 bits.
constexpr int kOperandBits = 16;

constexpr auto kClear = InstructionLayout::kClear;
constexpr auto kSet = InstructionLayout::kSet;
constexpr auto kEither = InstructionLayout::kEither;

// A link and a jump share a type, and differ in the direct bit. Of a family's two layouts, that of the direct
// set comes first.
constexpr InstructionLayout kLayouts[] = {
    {eCommandType::GoTo, 0, kClear, 32, 16, 32, 16, LinkMode::None},
    {eCommandType::Link, 1, kClear, 32, 16, 32, 16, LinkMode::None},
    {eCommandType::Jump, 1, kSet, 32, 16, 8, 0, LinkMode::None},
    {eCommandType::Set, 3, kEither, 32, 16, 40, 0, LinkMode::Full},
    {eCommandType::SetSystem, 2, kEither, 32, 16, 8, 0, LinkMode::Full},
    {eCommandType::SetCompareLink, 4, kEither, 48, 32, 48, 16, LinkMode::SubInstruction},
    {eCommandType::CompareAndSetLinkSIns, 5, kSet, 48, 32, 24, 16, LinkMode::SubInstruction},
    {eCommandType::CompareAndSetLinkSIns, 5, kClear, 48, 40, 32, 16, LinkMode::SubInstruction},
    {eCommandType::CompareSetAndLinkSIns, 6, kSet, 48, 32, 24, 16, LinkMode::SubInstruction},
    {eCommandType::CompareSetAndLinkSIns, 6, kClear, 48, 40, 32, 16, LinkMode::SubInstruction},
};
// The search in LayoutOf needs this order, so a new row goes where its family stands in the
// enumeration.
static_assert(std::ranges::is_sorted(kLayouts, {}, &InstructionLayout::family));

const InstructionLayout& LayoutOf(eCommandType family, bool direct_set) {
    const auto layouts = std::ranges::equal_range(kLayouts, family, {}, &InstructionLayout::family);
    if (layouts.empty()) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    // A family with one row gives that row either way. For CompareAndSetLinkSIns, true picks the
    // row with the source at bit 32, and false the one with it at bit 40.
    return direct_set ? layouts.front() : layouts.back();
}

}  // namespace

CInstruction::CInstruction(eCommandType family, bool direct_set) : layout_(&LayoutOf(family, direct_set)) {
    SetBits(command_field::kType, layout_->type);
    // Only a row with kEither takes the caller's flag. In the others the row decides, so a GoTo
    // has the bit clear whatever was passed.
    SetBits(command_field::kDirect, layout_->direct == kEither ? direct_set : layout_->direct == kSet);
}

void CInstruction::SetTarget(std::uint16_t gprm) { SetOperand(layout_->target, gprm); }

void CInstruction::SetSource(std::uint16_t operand) { SetOperand(layout_->source, operand); }

void CInstruction::SetCompare(eComparisonType comparison, bool direct) {
    SetBits(command_field::kComparison, static_cast<std::uint32_t>(comparison));
    SetBits(command_field::kCompareDirect, direct);
}

void CInstruction::SetCompareOperands(std::uint16_t gprm, std::uint16_t operand) {
    SetOperand(layout_->compare_first, gprm);
    SetOperand(layout_->compare_second, operand);
}

void CInstruction::SetOperand(int start_bit, std::uint16_t value) {
    SetBits(start_bit, start_bit + kOperandBits - 1, value);
}

LinkMode CInstruction::GetLinkMode() const {
    // The operands of a comparison take the place of a full link.
    const bool compares = GetBits(command_field::kComparison) != 0;
    return layout_->link_mode == LinkMode::Full && compares ? LinkMode::None : layout_->link_mode;
}

std::uint64_t CInstruction::GetLinkBits(LinkMode mode) const {
    // Copying into an empty command leaves all bits outside the link at 0, so that the result can
    // be merged into another word. Mode None gives 0, and SubInstruction leaves out the branch
    // operation.
    CBaseCommand part;
    const auto take = [&](CommandField field) { part.SetBits(field, GetBits(field)); };
    if (mode != LinkMode::None) take(command_field::kLinkOperands);
    if (mode == LinkMode::Full) take(command_field::kBranchOperation);
    return part.GetWord();
}
