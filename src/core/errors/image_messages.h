/*
 * Defines three DVD-family messages, on a stream file, a ROM folder and region codes, each with
 * its own code.
 */
#pragma once

#include "core/errors/dided_message.h"

// The image script.
namespace msg {

inline constexpr auto kInvalidStreamFile = DVDMessage(-27326, "Invalid Stream File");
inline constexpr auto kRomDataFolderMissing = DVDMessage(-27350, "Rom Data folder does not exist");
inline constexpr auto kInvalidRegionCodes = DVDMessage(-27351, "Region Codes are Invalid");

}  // namespace msg
