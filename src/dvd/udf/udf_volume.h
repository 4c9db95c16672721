#pragma once

#include <cstdint>

class ImageOutput;
struct ImageLayout;

/// The last of the UDF volume structures at the start of an image.
inline constexpr std::uint32_t kUdfAnchorSector = 256;

/// Writes both volume descriptor sequences, the integrity sequence and the first anchor.
void WriteUdfVolumeStructures(const ImageLayout& layout, ImageOutput& output);
void WriteUdfAnchor(ImageOutput& output);
