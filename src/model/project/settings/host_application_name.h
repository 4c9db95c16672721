#pragma once

#include <cstdint>

/// The name that the engine gives itself to the encoder library.
inline constexpr char16_t kHostApplicationName[] = u"VorodoDVD";

/// The host-name entry of the encoder's host services: the name's length in characters, without a
/// terminator, always; the name and its terminator as well when `buffer` is given. The caller asks with a
/// null buffer first and then gives one of at least length + 1 characters. Answers 0.
std::uint32_t GetHostApplicationName(char16_t* buffer, std::uint32_t* length);
