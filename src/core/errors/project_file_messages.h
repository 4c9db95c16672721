/*
 * Covers messages for creating, opening and importing, with failures and progress texts side by
 * side in the -45xxx codes.
 */
#pragma once

#include "core/errors/dided_message.h"

// Creating and opening a project, and importing media into it.
namespace msg {

inline constexpr auto kFileExists = DVDMessage(-45007, "File of that name already exists");
inline constexpr auto kSessionFileNameConflict =
    DVDMessage(-45010, "Can't create session file diretory in desired location");
inline constexpr auto kProjectWriteLocked =
    DVDMessage(-45012, "Project Directory is Write Locked. Please save the project to a new location.");
inline constexpr auto kInvalidProjectFile = DVDMessage(-45013, "Invalid project file");

// The three import texts end in a colon and a space, so that a file name can follow. They report
// progress and not failure.
inline constexpr auto kImportingVideo = DVDMessage(-45182, "Importing video: ");
inline constexpr auto kImportingStill = DVDMessage(-45183, "Importing still: ");
inline constexpr auto kImportingAudio = DVDMessage(-45184, "Importing audio: ");
inline constexpr auto kSubtitleNoTextFound = DVDMessage(-45200, "No text found in subtitle");

}  // namespace msg
