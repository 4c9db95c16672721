#pragma once

#include <cstdint>

#include "core/errors/mux_messages.h"

// Failures of planning a project into titles, VOBs and files.
namespace msg {

/// The DVD error for a stream class that a DVD cannot carry. It has no text of its own.
inline constexpr std::int32_t kBadStreamClassCode = -19023;

inline constexpr auto kTitleNotFound = DVDMessage(-31230, "TitlePlan -- title not found.");
inline constexpr auto kTitleNumberNotAssigned = DVDMessage(-31232, "TitlePlan -- title number not assigned.");

inline constexpr auto kNoLanguageUnits = Inconsistency("No LU's in nav, so no PGCNodes.");
inline constexpr auto kBrokenAngleGroup = Inconsistency("Error while processing navigation information.");
inline constexpr auto kProgramWithoutVideo = Inconsistency("Found PG with no video.");
inline constexpr auto kVideoFormatNotOnDVD = Inconsistency("Video format not supported on DVD.");
inline constexpr auto kInconsistentAudioType = DVDMessage(kPGCError, "Inconsistent audio type.");

// DVD errors for a VOB set that its files cannot hold. Their texts name the title set.
inline constexpr std::int32_t kManagerMenusTooLargeCode = -31300;
inline constexpr std::int32_t kTitleSetMenusTooLargeCode = -31301;
inline constexpr std::int32_t kTitlesTooLargeCode = -31302;

inline constexpr auto kLayoutNotReady = Inconsistency("VIDEOTSLayout not ready.");
inline constexpr auto kTitleSetNotInLayout = Inconsistency("VIDEOTSLayout::VTS not found.");

}  // namespace msg
