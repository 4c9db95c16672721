/*
 * Derives a program chain's video standard, frame timing, play time and chapter positions from its
 * tracks and the session streams that its segments play. The attributes come from the first video
 * segment found in the chain's domain, and the frame and play time functions ask for them anew on
 * each call. Working out a play time may also change the project, and looking up a segment's
 * chapter does so too when it gets as far as the last one.
 */
#include "sessions/pgc_stream_info.h"

#include <algorithm>
#include <cmath>

#include "core/errors/project_fault.h"
#include "core/errors/qk_x.h"
#include "core/media/video_timing.h"
#include "model/project/dvdstructures/audio_zone.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/segment_stream.h"

namespace PGCStreamInfo {
namespace {

VideoAttributes AttributesOfSegment(const ZREditor& root, const PGCEditor& pgc,
                                    const SegmentEditor& segment) {
    const BasicSessionFileMgr media = OpenSegmentStream(root, segment);
    if (media.GetStream().IsEmpty()) {
        const StreamRefEditor played = segment.GetSegmentStreamRef();
        throw ProjectFault(QK_X(ErrorFamily::QK, QK_X::kAssertionCode,
                                "PGCStreamInfo::GetSRPVideoAttributes() No MPEG stream available."),
                           "the video of " + pgc.Describe() + " is stream " +
                               std::to_string(played.GetStreamID()) + " of session \"" + played.GetSFRef() +
                               "\", which holds no such stream (field StreamID)");
    }
    // Each attribute tests for one value: a system other than NTSC gives false, and an aspect
    // ratio other than Wide counts as not 16:9.
    const Stream::StreamInfoEditor info = media.GetStream().GetStreamInfo();
    return {.ntsc = info.GetTVSystem() == eVideoFormatType::NTSC,
            .not_16x9 = info.GetAspectRatio() != eAspectRatioType::Wide};
}

VideoAttributes AttributesOfMenus(const LUArray& units, const PGCArray& pgcs) {
    for (const LUEditor& unit : units) {
        // An empty result means that no chain of this unit has video, so the search goes on to the
        // next unit.
        if (const auto found = GetSRPVideoAttributes(unit.GetSRPArray(), pgcs)) return *found;
    }
    return {};
}

double EndOfTracks(const PGCEditor& pgc, double shortest) {
    double end = 0;
    double video_end = 0;
    for (const TrackEditor& track : pgc.GetTrackArray()) {
        if (const SegmentEditor last = track.GetLastSegment(); last.IsValid()) {
            // A last segment shorter than `shortest` counts as that long: with 0.4, one that
            // starts at 5 and lasts 0.1 ends at 5.4.
            end = std::max(
                end, last.GetPGCRelativeStartTime() + std::max(last.GetPGCRelativePlayTime(), shortest));
        }
        if (track.GetType() == ETrackType::Video) video_end = end;
    }

    // What plays on after the video needs a VOBU of its own.
    const double tail = end - video_end;
    // With a `shortest` of 0.4 and video up to 10, sound up to 10.1 gives 10.4, while sound up to
    // 10.5 is long enough and gives 10.5.
    return tail > kTimeTolerance && tail < shortest ? video_end + shortest : end;
}

}  // namespace

std::optional<VideoAttributes> GetSRPVideoAttributes(const SRPArray& srps, const PGCArray& pgcs) {
    for (const SRPEditor& srp : srps) {
        const PGCEditor pgc = srp.GetPGC(pgcs);
        const SegmentEditor video = pgc.GetFirstVideoSegment();
        if (video.IsValid()) return AttributesOfSegment(pgcs.GetParentZREditor(), pgc, video);
    }
    return std::nullopt;
}

VideoAttributes GetPGCVideoAttributes(const PGCEditor& pgc) {
    const auto [domain, vts] = pgc.GetDomainAndRef();
    const ZREditor root = pgc.GetZREditor();
    const PGCArray pgcs = root.GetPGCArray();
    switch (domain) {
        case PlayerDomain::VideoManagerMenu: return AttributesOfMenus(root.GetVMG().GetLUArray(), pgcs);
        case PlayerDomain::TitleSetMenu: return AttributesOfMenus(root.GetVTS(vts).GetLUArray(), pgcs);
        case PlayerDomain::AudioManagerMenu: return AttributesOfMenus(root.GetAMG().GetLUArray(), pgcs);
        case PlayerDomain::Title:
            return GetSRPVideoAttributes(root.GetVTS(vts).GetTitleSRPArray(), pgcs)
                .value_or(VideoAttributes{});
        default: return {};
    }
}

double GetFrameRate(const PGCEditor& pgc) { return VideoFrameRate(IsNTSC(pgc)); }

double GetFrameSize(const PGCEditor& pgc) { return VideoFrameDuration(IsNTSC(pgc)); }

double CalcPGCPlayTime(const PGCEditor& pgc) {
    const bool ntsc = IsNTSC(pgc);
    double end = EndOfTracks(pgc, MinimumVideoDuration(ntsc));

    // Zero means that none is set. With tracks that end at 60, a user time of 90 gives 90; one of
    // 40 gives 40 on a timeline, but elsewhere is reset and leaves 60.
    if (const double user_play_time = pgc.GetUserPlayTime(); user_play_time != 0) {
        if (user_play_time > end || pgc.IsTimelinePGC()) {
            end = user_play_time;
        } else {
            pgc.SetUserPlayTime(0);
        }
    }

    const double field_rate = 2 * VideoFrameRate(ntsc);
    // Two fields make a frame, so 25 frames a second give a rate of 50: 10.013 becomes 500.65
    // fields, rounds to 501 and returns as 10.02.
    return std::floor(end * field_rate + 0.5) / field_rate;
}

std::optional<SegmentChapter> FindSegmentEntryPoint(const PGCEditor& pgc, const SegmentEditor& segment) {
    const double start = segment.GetPGCRelativeStartTime();
    const double end = segment.GetPGCRelativeEndTime();
    const std::uint32_t count = pgc.GetEPCount();
    for (std::uint32_t index = 0; index < count; ++index) {
        const double chapter_end =
            index + 1 < count ? pgc.GetEntryPoint(index + 1).GetPGCRelativeTime() : CalcPGCPlayTime(pgc);
        // A segment that starts on a chapter's end belongs to the next one: with chapters at 0 and
        // 10, a start of 10 passes over the first.
        if (chapter_end - start < kTimeTolerance) continue;

        const bool ends_together = std::abs(chapter_end - end) < kTimeTolerance;
        // Ends within the tolerance count as equal, so a segment that runs past the chapter by
        // less than that still ends in it.
        return SegmentChapter{pgc.GetEntryPoint(index), ends_together, ends_together || end < chapter_end};
    }
    return std::nullopt;
}

}  // namespace PGCStreamInfo
