#pragma once

#include <cstdint>

namespace Image {
class DirEntry;
class ImageAdditions;
class ImageInfo;
}  // namespace Image

/// Marks the audio and video folders and the files in them as such, and gives each file the protection that
/// `additions` lists under its name.
void AddSecurityInformation(const Image::DirEntry& root, const Image::ImageAdditions& additions);

/// How the file systems record a file's protection. Both are 0 for what is not an audio or video file.
struct CopyManagement {
    std::uint8_t cgms_info = 0;  ///< 0 for a file that may be copied freely.
    std::uint8_t protection_system = 0;
};
CopyManagement CopyManagementOf(const Image::DirEntry& file);

/// Lists the scrambled files, which have been placed, for the mastering plant.
void RebuildVobTable(const Image::DirEntry& root, const Image::ImageInfo& info);

/// The sectors from the first file of the video and audio zones to the end of their last.
std::uint32_t CountAudioVideoSectors(const Image::DirEntry& root);
