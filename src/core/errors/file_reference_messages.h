#pragma once

#include "core/errors/dided_message.h"

// What the user is asked when a file that the project refers to is not where it was.
namespace msg {

inline constexpr auto kLocateFile = HighLevelMessage(-708, "Locate File:");
inline constexpr auto kLocateFolder = HighLevelMessage(-709, "Locate Folder:");
inline constexpr auto kInsertDiscContaining = HighLevelMessage(-710, "Please insert the disc containing");
inline constexpr auto kIntoDrive = HighLevelMessage(-711, "into drive");

}  // namespace msg
