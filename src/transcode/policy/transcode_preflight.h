#pragma once

#include <cstdint>

#include "transcode/policy/transcode_jobs.h"
#include "transcode/transcode_exceptions.h"

class ZREditor;

namespace TranscodeUtilities {

/// Checks that a run of `jobs` can succeed before anything is encoded. An entry whose video bit rate is
/// limited below `min_video_bitrate` (bits per second; 0 checks none) throws `AutoBitRateTooLowByUsage` or
/// `AutoBitRateTooLowBySpace`, and a volume with less room than the transcodes need throws
/// `NotEnoughSpaceToTranscode`. It marks the jobs of every entry that will be transcoded for encoding, and
/// creates the transcodes folder when it is missing; it changes nothing else.
void PreflightTranscode(const ZREditor& project, std::uint32_t min_video_bitrate, TranscodeJobMap& jobs);

/// What the transcodes of `jobs` will write, by volume, with each volume's free bytes.
TranscodeExceptions::SpaceMap EstimateTranscodeSpace(const ZREditor& project, TranscodeJobMap& jobs);

}  // namespace TranscodeUtilities
