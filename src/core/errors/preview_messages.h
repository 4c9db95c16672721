/*
 * Holds the messages of the preview player in two blocks of codes: from -29000 for what is wrong
 * with the disc, and from -29400 for the player's own operations. A few of the second block are
 * also offered under shorter names in `SimPlayerErrors`. Those are copies with the same family and
 * code, so an error thrown under one name is recognised by `QK_X::Is` under the other.
 */
#pragma once

#include "core/errors/dided_message.h"

// The preview player.
namespace msg {

inline constexpr auto kWrongRegion = DVDMessage(-29000, "The disc does not play in the player's region.");
inline constexpr auto kUnreadableNavigation =
    DVDMessage(-29001, "The disc's navigation data cannot be read.");
inline constexpr auto kNoParentalMatch = DVDMessage(-29002, "No parental lD match");

inline constexpr auto kNoAC3Decoder = DVDMessage(-29400, "No AC3 audio decoder available.");
inline constexpr auto kPGCHasNoVideo = DVDMessage(-29401, "PGC has no video.");
inline constexpr auto kErrorEnablingOverlay = DVDMessage(-29402, "Error enabling the subpicture overlay.");
inline constexpr auto kErrorSettingSubpicture = DVDMessage(-29403, "Error setting subpicture.");
inline constexpr auto kErrorSettingHighlight = DVDMessage(-29404, "Error setting highlight.");
// Reports a broken precondition: the operation needs a stopped player.
inline constexpr auto kPlayerNotStopped = DVDMessage(-29405, "Simulation player is not stopped.");
inline constexpr auto kPlayerSeekError = DVDMessage(-29406, "Player seek error.");
inline constexpr auto kErrorSettingPlayerWindow = DVDMessage(-29407, "Error setting player window.");
inline constexpr auto kErrorGettingDuration = DVDMessage(-29408, "Error getting play duration.");
inline constexpr auto kErrorPlay = DVDMessage(-29409, "Error starting play.");
inline constexpr auto kErrorPause = DVDMessage(-29410, "Error pausing.");
inline constexpr auto kErrorStop = DVDMessage(-29411, "Error stopping.");
inline constexpr auto kErrorMakingTimecode = DVDMessage(-29412, "Error making timecode display string.");
inline constexpr auto kErrorGetTimePosition = DVDMessage(-29413, "Error getting time position from player.");
inline constexpr auto kErrorShowingPlayerWindow = DVDMessage(-29414, "Error setting player window visible.");
inline constexpr auto kPlayerStalled = DVDMessage(-29415, "Player stalled at end of first VOB file.");
// This stems from the user's choice and not from a malfunction, so a handler may want to treat it
// apart from the errors above.
inline constexpr auto kSlideshowPreloadCancelled = DVDMessage(-29416, "User cancelled slideshow preload.");

}  // namespace msg

namespace SimPlayerErrors {

// Initialised from the `msg` constants instead of repeating number and text, so a change there
// reaches these names too.
inline constexpr auto PlayerSeekError = msg::kPlayerSeekError;
inline constexpr auto ErrorPlay = msg::kErrorPlay;
inline constexpr auto ErrorPause = msg::kErrorPause;
inline constexpr auto ErrorStop = msg::kErrorStop;
inline constexpr auto ErrorGetTimePosition = msg::kErrorGetTimePosition;

}  // namespace SimPlayerErrors
