/*
 * Estimates sectors in two stages. TrackBytes first finds the bytes of a track, measuring the
 * media that can be used as it is and guessing the rest from duration and bit rate. ESPlanBlocks
 * then converts them to DVD packs or CD sectors, track by track, so each track is rounded on its
 * own, and adds the NAV packs of a DVD.
 */
#include "dvd/plan/estimate/es_plan_blocks.h"

#include <optional>

#include "core/errors/plan_messages.h"
#include "core/media/video_cd_sectors.h"
#include "dvd/plan/es_plan.h"
#include "dvd/plan/layout/disc_budget.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/transcode_params_editor.h"
#include "sessions/legalize.h"
#include "sessions/multi_session_file_accessor.h"
#include "storage/dvd_video/highlight_information.h"

namespace {

using enum Stream::eStreamClassType;

constexpr std::uint64_t kStillBytes = 229'376;
constexpr std::uint64_t kCDTrackOverheadBytes = kVCDTrackOverheadSectors * kRawCDSectorSize;
// One NAV pack for every 0.4 s: 10 s of play count 25.
constexpr double kNavPacksPerSecond = 2.5;

// In bits per second.
struct BitRates {
    std::uint32_t video;
    std::uint32_t audio;
};

std::uint32_t DefaultVideoBitRate(eProjectType type) {
    switch (type) {
        case eProjectType::SVCD: return 2'788'800;
        case eProjectType::VCD: return 1'394'400;
        default: return 6'000'000;
    }
}

// Converting a negative or NaN double to an unsigned integer is undefined, so both become 0 here.
std::uint64_t Truncated(double count) { return count > 0 ? static_cast<std::uint64_t>(count) : 0; }

std::uint64_t BytesAtRate(Ticks duration, std::uint32_t bits_per_second) {
    // The product is formed in floating point, where it cannot overflow 32 bits: 10 s at 6,000,000
    // bits per second make 7,500,000 bytes.
    return Truncated(TicksToSeconds(duration) * bits_per_second / 8);
}

std::uint64_t GuessBytes(const CESTrack& track, const CESSegment& segment, BitRates rates) {
    switch (Stream::StreamFamily(track.format)) {
        case eStreamClassVideo: return BytesAtRate(segment.duration, rates.video);
        case eStreamClassAudio: return BytesAtRate(segment.duration, rates.audio);
        case eStreamClassStill: return kStillBytes;
        case eStreamClassHLI: return HLI::kSize;
        // Subpictures end up here too, so they count only when they can be measured.
        default: return 0;
    }
}

std::optional<BasicSessionFileMgr> TryToOpen(const ZREditor& project, const CESSegment& segment) {
    // A segment that names no media is skipped without trying to open anything.
    if (segment.SFRef.empty() || segment.StreamID == 0) return std::nullopt;
    try {
        BasicSessionFileMgr media(project, segment.SFRef, 0);
        media.SetStream(segment.StreamID, segment.line21Field1, segment.line21Field2);
        return media;
    } catch (const std::exception&) {
        // One unreadable file must not stop the estimate of the whole plan.
        return std::nullopt;
    }
}

std::uint64_t TrackBytes(const ZREditor& project, const CESTrack& track, BitRates rates, bool use_defaults) {
    MultiSessionFileAccessor compliant;
    std::uint64_t guessed = 0;
    for (const CESSegment& segment : track.segments) {
        const std::optional<BasicSessionFileMgr> media = TryToOpen(project, segment);
        if (!media || (!use_defaults && !media->GetStream().HasMedia())) continue;

        // An empty result means that nothing has to be changed for the disc. Such segments are
        // collected and measured together after the loop; the others are guessed one by one.
        if (SourceMedia::Legalize(project, media->GetStream()).empty()) {
            compliant.PushBack(*media, segment.startTime, segment.VOBOffset, segment.duration);
        } else {
            guessed += GuessBytes(track, segment, rates);
        }
    }
    // The size is taken before the error is asked for, so that a failure while measuring is
    // noticed too. The measured share is then dropped, and the guesses alone remain.
    const std::uint64_t measured = compliant.Size();
    return compliant.Error() == 0 ? guessed + measured : guessed;
}

double BytesInDVDPacks(Stream::eStreamClassType format, double bytes, double factor) {
    switch (Stream::StreamFamily(format)) {
        case eStreamClassVideo: return bytes * PESOverhead(ETrackType::Video) * factor;
        case eStreamClassAudio: return bytes * PESOverhead(ETrackType::Audio) * factor;
        // Stills carry the packet overhead of video, but the caller's factor does not apply to
        // them.
        case eStreamClassStill: return bytes * PESOverhead(ETrackType::Video);
        case eStreamClassSPU:
            return format == eStreamClassMultiSPU ? bytes * PESOverhead(ETrackType::Subpicture) : bytes;
        case eStreamClassHLI: return 0;  // Highlights travel in the NAV packs.
        // This throws even for a track of 0 bytes, so a DVD plan with a track of another family
        // gets no estimate at all.
        default: QK_X::ThrowDVDErr(msg::kBadStreamClassCode);
    }
}

std::uint64_t CDSectors(Stream::eStreamClassType format, std::uint64_t bytes) {
    const bool is_track = Stream::StreamFamily(format) == eStreamClassVideo;
    // The overhead is added before rounding, so a video track without any bytes still takes its
    // sectors. One byte beyond a full sector costs another whole one.
    return DivideRoundingUp(bytes + (is_track ? kCDTrackOverheadBytes : 0), kRawCDSectorSize);
}

}  // namespace

std::uint32_t ESPlanBlocks(const ZREditor& project, const CESPlan& plan, double play_time,
                           const EstimateOptions& options) {
    const eProjectType type = project.GetProjectType();
    const bool dvd = type == eProjectType::DVD;
    const TranscodeParamsEditor transcode = project.GetTranscodeParams();
    // The option replaces only the video rate; the audio rate comes from the project either way.
    const BitRates rates = {options.use_defaults ? DefaultVideoBitRate(type) : transcode.GetMeanBitrate(),
                            transcode.GetAudioBitrate()};

    std::uint64_t sectors = dvd ? Truncated(play_time * kNavPacksPerSecond) : 0;
    for (const CESTrack& track : plan.GetTracks()) {
        const std::uint64_t bytes = TrackBytes(project, track, rates, options.use_defaults);
        // The factor acts on the bytes before they are rounded up to sectors, and has no effect on
        // other kinds of disc.
        sectors += dvd ? SectorsFor(Truncated(
                             BytesInDVDPacks(track.format, static_cast<double>(bytes), options.factor)))
                       : CDSectors(track.format, bytes);
    }
    return static_cast<std::uint32_t>(sectors);
}

std::uint32_t MotionMenuExtraBlocks(const ZREditor& project, Ticks duration) {
    // Counts bare video, without packet overhead or NAV packs: for 10 s on a DVD, 7,500,000 bytes
    // are turned into sectors.
    return static_cast<std::uint32_t>(
        SectorsFor(BytesAtRate(duration, DefaultVideoBitRate(project.GetProjectType()))));
}
