#pragma once

#include <cstdint>
#include <span>
#include <string_view>

/// Views binary data that is kept in a string, as node trees and string streams keep it.
inline std::span<const std::uint8_t> BytesOfText(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
