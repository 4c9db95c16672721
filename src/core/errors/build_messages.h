/*
 * Gives the errors, questions and progress texts of a disc build as compile-time constants, each a
 * number with an English text. Errors and questions are DVD messages, and the steps of a running
 * build are high-level ones. The family and the number together select a translation, so a number
 * changed here loses the one it had and falls back to the English text.
 */
#pragma once

#include "core/errors/dided_message.h"

// Driving a build, from the project and the host's folders to an output target.
namespace msg {

inline constexpr auto kWaitingForCriticalOperation =
    DVDMessage(-27238, "Critical Operation in Progress... Please wait for Cancel....");
inline constexpr auto kWaitingForCancel = DVDMessage(-27239, "Waiting for Cancel...");

/// A file that the project archive needs, named in the error.
inline constexpr auto kArchiveFileNotFound = DVDMessage(-19028, "File not found");

inline constexpr auto kRootIsNoDirectory = DVDMessage(-27302, "purported root directory isn't a directory");
inline constexpr auto kDuplicateFile = DVDMessage(-27310, "Duplicate File found");
inline constexpr auto kUnresolvedAlias = DVDMessage(-27311, "Unable to Resolve Alias");
// More than a report: OK here stands for deleting what is at the target. The wording and the
// handling of the answer have to change together.
inline constexpr auto kTargetIsNoFolder =
    DVDMessage(-27315, "Target is not a folder. Hit OK if you'd like to delete it.");
inline constexpr auto kVideoFolderExists = DVDMessage(
    -27316, "There is already a VIDEO_TS folder at this location. Hit OK if you'd like to delete it.");
// For a script that has not been through the verifier at all. `kProjectHasViolations` is for one
// that has been, with violations still open.
inline constexpr auto kProjectNotVerified = DVDMessage(
    -27318, "This Authoring Script has not been run through the Project Verifier. Do you wish to continue");
inline constexpr auto kProjectHasViolations = DVDMessage(
    -27319,
    "This Authoring Script has some outstanding violations in the Project Verifier. Do you wish to continue");
// Ends in a colon, so that the two names can follow it.
inline constexpr auto kNamesDifferInCaseOnly =
    DVDMessage(-27321, "Two file names on the disc are the same except for case differences:");
inline constexpr auto kConfirmContinuing = DVDMessage(-27322, "Are you sure you want to continue?");
inline constexpr auto kCannotCreateWorkingDirectory = DVDMessage(-27325, "Can't Create Working Directory");
// Has the same family, number and text as `kDriveInsufficientSpace`, so one translation serves
// both. Change the two together.
inline constexpr auto kInsufficientSpace = DVDMessage(-27804, "Insufficient Space");

inline constexpr auto kValidatingMedia = HighLevelMessage(-1001, "Validating media");
inline constexpr auto kUnknownApplication = HighLevelMessage(-1061, "Unknown Application");
inline constexpr auto kDidedApplication = HighLevelMessage(-1062, "Dided Application");
inline constexpr auto kPreroll = HighLevelMessage(-1002, "Preroll");
inline constexpr auto kPostroll = HighLevelMessage(-1003, "Postroll");
inline constexpr auto kBuildingImageMap = HighLevelMessage(-1014, "Building the disc image map");
inline constexpr auto kWritingImageFile = HighLevelMessage(-1015, "Writing the image file");
inline constexpr auto kFlushingBuffers = HighLevelMessage(-1033, "Flushing internal buffers");
// The space at the end separates the text from a file name put after it.
inline constexpr auto kWritingFile = HighLevelMessage(-1037, "Writing file: ");
inline constexpr auto kBuildCompleted = HighLevelMessage(-1059, "Build completed successfully. Cleaning up.");
inline constexpr auto kExtractingForEditOnDisk =
    HighLevelMessage(-1064, "Extracting Additional Files prior to Editing Disk");

}  // namespace msg
