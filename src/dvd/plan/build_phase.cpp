/*
 * Looks up a phase's status text, using its value as the index.
 */
#include "dvd/plan/build_phase.h"

#include "core/errors/build_phase_messages.h"

// A phase added without its message stops compilation here.
static_assert(msg::kBuildPhaseMessages.size() == static_cast<std::size_t>(BuildPhase::Failed) + 1);

std::optional<DidedMessage> GetPhaseMessage(BuildPhase phase) {
    if (phase > BuildPhase::Failed) return std::nullopt;
    return msg::kBuildPhaseMessages[static_cast<std::size_t>(phase)];
}
