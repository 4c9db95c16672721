#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dvd/navigation/generation/command_list.h"

class PGCEditor;

// The command set has no switch. A dispatch is one made of GoTos, which bisect the value of a register.

/// Selects the case of a menu key or of a Jump Anywhere.
inline constexpr std::uint32_t kDispatchGPRM = 15;
/// Selects what a program chain does when it ends.
inline constexpr std::uint32_t kEndActionGPRM = 13;

/// What runs for the values from `key` up to the next case's. The first case also takes all below it.
struct DispatchCase {
    std::uint32_t key = 0;
    CommandList commands{};
};

/// In ascending order of keys.
using CaseList = std::vector<DispatchCase>;

/// What a case does when its own commands have neither jumped nor linked.
enum class CaseEnd : std::uint32_t {
    Break,   ///< Leaves the command block: a menu plays, a program chain that ends goes on as it would.
    Resume,  ///< Back to the title, for a menu that only a key or a jump reaches and that has nothing to
             ///< show.
};

/// Makes each case clear the register first, and keeps it from running on into the next.
void FinalizeCases(const CaseList& cases, std::uint32_t gprm, CaseEnd end = CaseEnd::Break);

/// How many commands `EmitBinarySearch` appends.
std::uint32_t CountCaseCommands(std::span<const DispatchCase> cases);

void EmitBinarySearch(const CommandArray& commands, std::span<const DispatchCase> cases, std::uint32_t gprm);

/// Appends the search to the pre- or post-commands of `owner`. Cases for which that has no room move to new
/// menus; where even that cannot help, it throws `std::runtime_error`.
void GenerateDispatchBlock(const CommandArray& commands, CaseList cases, const PGCEditor& owner,
                           std::uint32_t gprm);
