#pragma once

#include <array>

#include "core/errors/dided_message.h"

namespace msg {

/// What the progress display shows in each phase of a build, in the order of the phases.
inline constexpr std::array kBuildPhaseMessages = {
    HighLevelMessage(-800, "Please specify a project..."),
    HighLevelMessage(-801, "Ready. Push START to continue."),
    HighLevelMessage(-802, "Reading Authoring Script..."),
    HighLevelMessage(-803, "Initializing Hallmere..."),
    HighLevelMessage(-804, "Verifying Authoring Script..."),
    HighLevelMessage(-805, "Analysing Authoring Script..."),
    HighLevelMessage(-806, "Planning project..."),
    HighLevelMessage(-807, "Planning project: BLOCKS"),
    HighLevelMessage(-808, "Planning project: VOB"),
    HighLevelMessage(-809, "Planning project: VIDEO"),
    HighLevelMessage(-810, "Planning project: VOBU"),
    HighLevelMessage(-811, "Planning project: AUDIO/SPU"),
    HighLevelMessage(-812, "Planning project: INTERLEAVING"),
    HighLevelMessage(-813, "Planning project: MULTIPLEXING"),
    HighLevelMessage(-814, "Planning project: Audio Zone"),
    HighLevelMessage(-815, "Building navigation information..."),
    HighLevelMessage(-816, "Verifying navigation information..."),
    HighLevelMessage(-817, "Writing DVD data..."),
    HighLevelMessage(-818, "Project completed."),
    HighLevelMessage(-819, "Build terminated in error."),
};

}  // namespace msg
