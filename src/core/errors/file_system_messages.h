/*
 * Lists what can go wrong when the file systems of a disc image are laid out, and the status texts
 * shown while they are written. The errors are DVD messages on names, folder depth, size and the
 * layer break.
 */
#pragma once

#include "core/errors/dided_message.h"

// Laying out and writing the file systems of a disc image.
namespace msg {

inline constexpr auto kUnexpectedZoneFiles =
    DVDMessage(-27303, "Unexpected files were found in the AUDIO_TS or VIDEO_TS directory.");
// ISO9660, Joliet and UDF each have their own rules for names, so a file may get a legal name in
// one and fail in another. The three messages tell which one failed.
inline constexpr auto kNoLegalIsoName = DVDMessage(-27304, "Cannot Generate Legal ISO9660 Name");
inline constexpr auto kNoLegalJolietName = DVDMessage(-27306, "Cannot Generate Legal Joliet File Name");
inline constexpr auto kNoLegalUdfName = DVDMessage(-27308, "Cannot Generate Legal UDF File Name");
inline constexpr auto kInvalidStream = DVDMessage(-27312, "Invalid Stream");
inline constexpr auto kFitsOnSingleLayer = DVDMessage(-27313, "Target Volume will fit on a Single Layer");
inline constexpr auto kLayerBreakNotSet =
    DVDMessage(-27317, "Layer Break has not been properly set during Formatting");
inline constexpr auto kEmptyProject = DVDMessage(-27323, "Empty Project");
// ISO9660 counts the root as the first level. With seven folders nested below it the limit of 8 is
// reached, and an eighth exceeds it. The text lets the user go on all the same.
inline constexpr auto kDirectoriesTooDeep =
    DVDMessage(-27324,
               "Your Directory Structure Exceeds 8 levels which is invalid for ISO9660.  Hit OK if you would "
               "like to proceed with the build.");
inline constexpr auto kFileSystemTooLarge =
    DVDMessage(-27327,
               "The file system size exceeds maximum size allowed for this media. Please reduce the number "
               "of assets in your project.");

inline constexpr auto kWritingDirectories = HighLevelMessage(-1034, "Writing file system directories");
inline constexpr auto kWritingExtentPadding = HighLevelMessage(-1035, "Writing file extent padding");
inline constexpr auto kWritingFiles = HighLevelMessage(-1036, "Writing files");
// The number between this one and `kWritingFiles`, -1037, belongs to `kWritingFile` of the build
// messages. Check the other headers before giving out a new high-level number.
inline constexpr auto kWritingTrailingData = HighLevelMessage(-1038, "Writing the trailing data");
inline constexpr auto kPreparingData = HighLevelMessage(-1047, "Preparing Data");

}  // namespace msg
