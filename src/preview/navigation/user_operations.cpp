/*
 * Holds the prohibitions of the program chain and of the VOBU as one flag per operation. Each
 * setter rewrites its own mask, and an operation is allowed only when no mask prohibits it.
 */
#include "preview/navigation/user_operations.h"

namespace {

// Example: the word 0x80000 has bit 19 set and prohibits the pause.
bool Prohibits(std::uint32_t word, std::size_t operation) { return (word >> operation & 1) != 0; }

bool HasVOBUPlace(std::size_t operation) {
    return operation > static_cast<std::size_t>(UserOperation::kTitlePlay) &&
           operation != static_cast<std::size_t>(UserOperation::kButton);
}

}  // namespace

bool CUserOperationsControl::IsProhibited(UserOperation operation) const {
    const auto n = static_cast<std::size_t>(operation);
    return title_[n] || pgc_[n] || vobu_[n];
}

void CUserOperationsControl::SetPGCMask(const PGC_UOP_CTL& control) {
    const std::uint32_t word = control;
    for (std::size_t n = 0; n < kUserOperationCount; ++n) pgc_[n] = Prohibits(word, n);
}

void CUserOperationsControl::SetVOBUMask(const VOBU_UOP_CTL& control) {
    const std::uint32_t word = control;
    for (std::size_t n = 0; n < kUserOperationCount; ++n) {
        // Bits without a meaning in a VOBU's word must not become prohibitions.
        if (HasVOBUPlace(n)) vobu_[n] = Prohibits(word, n);
    }
}
