#include "macros/vcd/av_aligner.h"

#include "macros/transcoding/forced_transcode.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "platform/memory.h"
#include "sessions/segment_stream.h"

namespace {

constexpr std::uint32_t kAllowanceStep = 1024;

struct Limits {
    std::uint32_t allowance;      ///< Bytes; the search stops one step short of it.
    std::uint32_t safe_bit_rate;  ///< For video that has to be transcoded.
};

constexpr Limits LimitsFor(const SimulatedStreams& streams) {
    return streams.is_super_video_cd ? Limits{64 * kAllowanceStep, 2'300'000}
                                     : Limits{184 * kAllowanceStep, 1'100'000};
}

void MarkVideo(const ZREditor& root, const PGCEditor& pgc, const SimulatedStreams& streams) {
    ZevavMacroUtils::ForceTranscodeAtBitRate(root, pgc.GetFirstVideoSegment(),
                                             LimitsFor(streams).safe_bit_rate);
}

/// From the current one on.
std::vector<SimulatedStreams::Picture> ListPictures(const DVDStream& video) {
    std::vector<SimulatedStreams::Picture> pictures;
    // Room for as many as pictures of the first one's length fill the stream: a long film's list is then not
    // copied as it grows.
    if (const double first = video.GetAU()->duration; first > 0)
        pictures.reserve(static_cast<std::size_t>(video.Duration() / first) + 2);
    do {
        const AUInfo& unit = *video.GetAU();
        pictures.push_back({unit.size, SecondsToTicks(unit.duration), unit.hasHeaders});
    } while (video.IncrementAU());
    return pictures;
}

std::optional<SimulatedStreams::Audio> DescribeAudio(const ZREditor& root, const PGCEditor& pgc) {
    const SegmentEditor segment = pgc.GetFirstAudioSegment();
    if (!segment.IsValid()) return std::nullopt;

    SimulatedStreams::Audio audio;
    audio.duration = SecondsToTicks(OpenSegmentStream(root, segment).GetStream().Duration());
    if (const std::uint32_t bit_rate = GetAlignmentAudioBitRate(root, pgc)) audio.bit_rate = bit_rate;
    return audio;
}

}  // namespace

namespace AVAligner {

std::optional<SimulatedStreams> PrepareAlignment(const ZREditor& root, const PGCEditor& pgc) {
    const BasicSessionFileMgr media = OpenSegmentStream(root, pgc.GetFirstVideoSegment());
    const DVDStream& video = media.GetStream();
    // A mark that the video already has stays: whoever set it, a user or a build that found the rate too
    // high for the disc, judged more than the multiplex that is simulated here.
    if (!video.IsMotionVideo() || !video.LocateAU(0.0)) return std::nullopt;

    const Ticks first_picture_time = SecondsToTicks(video.GetAU()->startTime);
    return SimulatedStreams{.is_super_video_cd = root.GetProjectType() == eProjectType::SVCD,
                            .pictures = ListPictures(video),
                            .first_picture_time = first_picture_time,
                            .video_duration = SecondsToTicks(video.Duration()),
                            .video_bit_rate = video.GetStreamInfo().GetBitRate(),
                            .audio = DescribeAudio(root, pgc)};
}

void CheckForTranscode(const ZREditor& root, const PGCEditor& pgc) {
    const auto streams = PrepareAlignment(root, pgc);
    if (streams && !SimulateMultiplex(*streams, LimitsFor(*streams).allowance))
        MarkVideo(root, pgc, *streams);
}

namespace {

std::uint32_t SearchBufferAllowance(const ZREditor& root, const PGCEditor& pgc) {
    const auto streams = PrepareAlignment(root, pgc);
    if (!streams) return 0;
    for (std::uint32_t allowance = 0; allowance < LimitsFor(*streams).allowance;
         allowance += kAllowanceStep) {
        if (SimulateMultiplex(*streams, allowance)) return allowance;
    }
    MarkVideo(root, pgc, *streams);
    return 0;
}

}  // namespace

std::uint32_t FindBufferAllowance(const ZREditor& root, const PGCEditor& pgc) {
    const std::uint32_t allowance = SearchBufferAllowance(root, pgc);
    // The film's pictures, listed for the search, go back to the system: the pack plan that comes next would
    // not fit where they were, and the build would hold both.
    platform::ReturnFreedMemory();
    return allowance;
}

}  // namespace AVAligner

std::uint32_t GetAlignmentAudioBitRate(const ZREditor& root, const PGCEditor& pgc) {
    const SegmentEditor segment = pgc.GetFirstAudioSegment();
    if (!segment.IsValid()) return 0;

    const BasicSessionFileMgr media = OpenSegmentStream(root, segment);
    const Stream::StreamInfoEditor info = media.GetStream().GetStreamInfo();
    const Stream::eStreamClassType type = info.GetStreamClassType();
    const bool is_mpeg = type == Stream::eStreamClassAudioMPEG || type == Stream::eStreamClassAudioMPEGMap;
    return is_mpeg && info.GetSampleRate() == SimulatedStreams::Audio::kSampleRate ? info.GetBitRate() : 0;
}
