#pragma once

#include <cstdint>
#include <string>

namespace block_device {

/// What a status word means, for a message that has no text of its own: "Write error (sense 3/0C/00)" for a
/// sense triple, "Selection time-out: no device answered at the address" for a transport's code. Empty for 0.
std::string DescribeStatus(std::int32_t word);

}  // namespace block_device
