#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>

// Records travel through standard streams. A failure shows only in the stream's state, for the caller to
// check.

/// Leaves what a short read does not reach as it was.
void BSPRead(std::istream& in, std::span<std::uint8_t> bytes);
void BSPWrite(std::ostream& out, std::span<const std::uint8_t> bytes);

/// Skips to the next stream position that is a multiple of `alignment`.
void BSPAlignRead(std::istream& in, std::uint32_t alignment);
/// Writes zeros up to the next stream position that is a multiple of `alignment`.
void BSPAlignWrite(std::ostream& out, std::uint32_t alignment);

bool BSPReadFailed(const std::istream& in);
