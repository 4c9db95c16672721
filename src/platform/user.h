#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"

// The user for whom the process runs.
namespace platform {

std::uint32_t UserID();

/// Makes the folder if it is missing, and closes it to other users. A link, or a folder that belongs to
/// somebody else, is refused.
Errno EnsurePrivateFolder(const std::string& path);

/// Whether the standard error goes to a terminal.
bool ErrorOutputIsTerminal();

}  // namespace platform
