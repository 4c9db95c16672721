#pragma once

#include <cstdint>
#include <optional>

#include "core/errors/dided_message.h"

/// What a build is doing, as its progress display names it.
enum class BuildPhase : std::uint32_t {
    NoProject,
    Ready,
    ReadingScript,
    Initializing,
    VerifyingScript,
    AnalysingScript,
    Planning,
    PlanningBlocks,
    PlanningVOBs,
    PlanningVideo,
    PlanningVOBUs,
    PlanningAudioAndSubpictures,
    PlanningInterleaving,
    PlanningMultiplexing,
    PlanningAudioZone,
    BuildingNavigation,
    VerifyingNavigation,
    WritingData,
    Completed,
    Failed,
};

/// A stage of planning shows as the current step alone, under the text of the phase before it.
constexpr bool IsPlanningStage(BuildPhase phase) {
    return phase >= BuildPhase::PlanningBlocks && phase <= BuildPhase::PlanningAudioZone;
}

/// The status text; nothing for a value outside the enumeration.
std::optional<DidedMessage> GetPhaseMessage(BuildPhase phase);
