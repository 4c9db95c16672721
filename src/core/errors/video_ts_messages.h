/*
 * Compile-time constants for failures in writing VIDEO_TS files, each built by Inconsistency from
 * a text alone.
 */
#pragma once

#include "core/errors/mux_messages.h"

// Writing the files of VIDEO_TS to the host.
namespace msg {

inline constexpr auto kCouldNotOpenDVDFile = Inconsistency("Could not open file.");
inline constexpr auto kCouldNotWriteDVDFile =
    Inconsistency("Failure to write to file. (Could be disk full.)");
// This and the next two tell apart which part is too large: the manager's menu, a title set's menu
// or its titles.
inline constexpr auto kVideoManagerMenuTooLarge = Inconsistency("To much matterial in Video Manager Menu.");
inline constexpr auto kTitleSetMenuTooLarge = Inconsistency("To much matterial in Video Title Set Menu.");
inline constexpr auto kTitleSetTooLarge = Inconsistency("To much matterial in Video Title Set Title.");
inline constexpr auto kUnexpectedDVDWriteError = Inconsistency("Unexpected error while writing DVD data.");

}  // namespace msg
