#pragma once

#include "core/errors/dided_message.h"

// Messages of the encoders.
namespace msg {

inline constexpr auto kBadEncodeParameters = DVDMessage(-19909, "Parameters not set properly for encode");

}  // namespace msg
