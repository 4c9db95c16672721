/*
 * Names the failures of finding and using a drive as DVD messages, each with a number that selects
 * its translation and a short English text to fall back on.
 */
#pragma once

#include "core/errors/dided_message.h"

// Drives: finding them and sending them commands.
namespace msg {

inline constexpr auto kDriveNotFound = DVDMessage(-27800, "Not Found");
inline constexpr auto kDriveInitFailure = DVDMessage(-27801, "Init failure");
inline constexpr auto kDriveInvalidUnit = DVDMessage(-27802, "Invalid Unit");
inline constexpr auto kDriveInvalidMedia = DVDMessage(-27803, "Invalid Media");
// `kInsufficientSpace` of the build messages repeats this number and text under another name, so
// both headers can be included together.
inline constexpr auto kDriveInsufficientSpace = DVDMessage(-27804, "Insufficient Space");
inline constexpr auto kDriveEmptySource = DVDMessage(-27805, "Empty Source");
inline constexpr auto kDriveGenericError = DVDMessage(-27806, "Generic Error");
inline constexpr auto kDriveIndexOutOfRange = DVDMessage(-27807, "Index out of Range");

// The compiler joins the pieces into one text, so each piece but the last has to keep its closing
// space. OK means going on with a smaller buffer, not giving up.
inline constexpr auto kLargeBlocksUnsupported =
    DVDMessage(-51000,
               "The DVD or CD device controller software on your system does not support writing large "
               "blocks of data. We "
               "recommend that you update your driver to the latest version to get improved performance. "
               "Click \"OK\" to "
               "proceed using a reduced buffer size.");

}  // namespace msg
