#pragma once

#include "core/errors/dided_message.h"

// Messages that any part of the engine may raise.
namespace msg {

inline constexpr auto kNotInitialized = DVDMessage(-19001, "Not Initialized");
inline constexpr auto kUnimplemented = DVDMessage(-19010, "Unimplemented");
inline constexpr auto kUserCancel = DVDMessage(-19012, "User cancel");
inline constexpr auto kInternalSoftwareError = DVDMessage(-19024, "Internal Software Error");

/// What the high-level message file puts between a message and the list of its other causes.
inline constexpr auto kOtherCauses = HighLevelMessage(-901, "possible other causes are ");

/// The DVD error for a file that cannot be read or written as expected. It has no text of its own.
inline constexpr std::int32_t kBadFileCode = -19013;

}  // namespace msg
