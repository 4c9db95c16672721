#pragma once

#include "core/errors/dided_message.h"

// Sessions, their streams and tape sources.
namespace msg {

inline constexpr auto kNoTapesForEncode = DVDMessage(-19805, "No tapes have been added for encode");
inline constexpr auto kNoSessionForEncode = DVDMessage(-19806, "No session has been created for encode");
inline constexpr auto kSessionNotOpen = DVDMessage(-19807, "Session Not Open");
inline constexpr auto kCloneOfInvalidType = DVDMessage(-19808, "Illegal Clone - Invalid Type");
inline constexpr auto kCloneWithoutPath = DVDMessage(-19809, "Illegal Clone - No Path Name");

inline constexpr auto kInvalidClosedCaptionFile = DVDMessage(-19913, "Closed caption file is invalid");

inline constexpr auto kStreamOpenAsProxy = DVDMessage(-19928, "Stream already open as proxy");

}  // namespace msg
