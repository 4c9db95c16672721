#pragma once

#include "core/errors/dided_message.h"

// Importing subtitles.
namespace msg {

inline constexpr auto kSubtitleTimesOverlap = DVDMessage(-45201, "Times overlap in subtitle");
inline constexpr auto kInvalidSubtitleTimes = DVDMessage(-45202, "Invalid times in subtitle");
inline constexpr auto kMovieNeedsVideo = DVDMessage(-45203, "Video stream required to make Movie");
inline constexpr auto kSubtitleFolderNotFound =
    DVDMessage(-45204, "Script error: Subtitle image file directory not found");
inline constexpr auto kSubtitleFolderNotSpecified =
    DVDMessage(-45205, "Script error: Subtitle directory not specified");

/// An operation that needs the subtitle stream's file, which is missing.
inline constexpr std::int32_t kMissingSubtitleCode = -101;

}  // namespace msg
