/*
 * Weighs a run before it starts, first by bit rate and then by disk space, and throws at the first
 * check that fails. The rate check compares stored limits only, so when it throws, no job has been
 * marked and the transcodes folder has not been created. The space estimate does both as it adds
 * up the expected sizes.
 */
#include "transcode/policy/transcode_preflight.h"

#include <algorithm>

#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "storage/files/file_utilities.h"
#include "transcode/policy/transcode_presets.h"

namespace TranscodeUtilities {
namespace {

/// A limit of 0 is none.
bool IsBelow(std::uint32_t limit, std::uint32_t min_video_bitrate) {
    return limit != 0 && limit < min_video_bitrate;
}

/// The limits belong to the entry, so every job's entry is checked, whatever the job encodes.
void CheckBitrateLimits(const ZREditor& project, std::uint32_t min_video_bitrate,
                        const TranscodeJobMap& jobs) {
    for (const auto& [key, job] : jobs) {
        const SFEditor entry = project.GetSF(key.sf_name);
        // The usage limit is tested first, so an entry with both limits too low is reported for
        // usage. A limit equal to the minimum passes.
        if (IsBelow(entry.GetUsageVideoBitrateLimit(), min_video_bitrate)) {
            throw TranscodeExceptions::AutoBitRateTooLowByUsage(entry.GetUserName());
        }
        if (IsBelow(entry.GetSpaceVideoBitrateLimit(), min_video_bitrate)) {
            throw TranscodeExceptions::AutoBitRateTooLowBySpace(entry.GetUserName());
        }
    }
}

}  // namespace

TranscodeExceptions::SpaceMap EstimateTranscodeSpace(const ZREditor& project, TranscodeJobMap& jobs) {
    const std::string volume = MakeTranscodesFolder(project).GetVolumeName();
    TranscodeExceptions::SpaceMap space;
    ForEachEncodedEntry(jobs, [&](TranscodeJobMap::iterator first, TranscodeJobMap::iterator last) {
        for (auto job = first; job != last; ++job) {
            // The jobs of an entry count even if they were not selected themselves, because
            // ForEachEncodedEntry has marked them by now. A job of 4,500,000 bytes adds 4,504,500;
            // one below 1,000 bytes gets no margin.
            const std::int64_t size =
                GetEstimatedSize(project, job->first.sf_name, job->first.stream_id, job->second);
            // A margin of a thousandth for what the estimate cannot know: headers, padding, rounding.
            space[volume].needed += size + size / 1000;
        }
    });
    for (auto& [name, room] : space) room.free = FileUtilities::GetFreeBytesOnDisk(name);
    return space;
}

void PreflightTranscode(const ZREditor& project, std::uint32_t min_video_bitrate, TranscodeJobMap& jobs) {
    if (min_video_bitrate != 0) CheckBitrateLimits(project, min_video_bitrate, jobs);

    const TranscodeExceptions::SpaceMap space = EstimateTranscodeSpace(project, jobs);
    // Needing exactly the free bytes is enough. With no entry selected the map is empty and
    // nothing throws.
    const bool is_short = std::any_of(space.begin(), space.end(), [](const auto& volume) {
        return volume.second.needed > volume.second.free;
    });
    if (is_short) throw TranscodeExceptions::NotEnoughSpaceToTranscode(space);
}

}  // namespace TranscodeUtilities
