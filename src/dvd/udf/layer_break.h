#pragma once

#include <cstdint>
#include <optional>

namespace Image {
class DirEntry;
class MasterOptions;
}  // namespace Image

/// Where the second layer of a DVD begins, once every file has been moved up by `shift` sectors.
struct LayerBreak {
    std::uint32_t sector = 0;
    std::uint32_t shift = 0;
};

/// The break for files that have been placed and end at `end_sector`; nothing for a disc of one layer. It is
/// at the block that the options name, or else where the first layer is full, which must not be in an audio
/// or video file.
std::optional<LayerBreak> ChooseLayerBreak(const Image::DirEntry& root, const Image::MasterOptions& master,
                                           std::uint32_t end_sector);
