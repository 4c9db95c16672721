// The times and kinds of a project's titles, against what a disc can play of them.

#include <algorithm>
#include <optional>
#include <string>

#include "core/media/stream_class.h"
#include "core/media/stream_kinds.h"
#include "core/media/video_timing.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"
#include "model/project/root/zr_editor.h"

namespace project_check {
namespace {

using Stream::eStreamClassType;

/// The family of streams that a track of the kind holds, and its name; none for a track of another kind,
/// which the disc does not play.
struct TrackHolds {
    ETrackType track;
    eStreamClassType family;
    const char* what;
};
constexpr TrackHolds kTrackHolds[] = {
    {ETrackType::Video, Stream::eStreamClassVideo, "video"},
    {ETrackType::Video, Stream::eStreamClassStill, "a still picture"},
    {ETrackType::Audio, Stream::eStreamClassAudio, "sound"},
    {ETrackType::Subpicture, Stream::eStreamClassSPU, "a subpicture"},
    {ETrackType::Highlight, Stream::eStreamClassHLI, "highlights"},
};

const char* FamilyName(eStreamClassType type) {
    for (const TrackHolds& holds : kTrackHolds) {
        if (holds.family == Stream::StreamFamily(type)) return holds.what;
    }
    return "of no kind that a disc holds";
}

bool IsPlayed(ETrackType track) {
    return std::ranges::any_of(kTrackHolds, [&](const TrackHolds& holds) { return holds.track == track; });
}

// A disc states the playback time of a program chain and of each cell in two decimal digits of hours.
constexpr double kHoursOnDisc = 100;
constexpr double kLongestOnDisc = kHoursOnDisc * 3600;

std::string Seconds(double seconds) { return NumberText(seconds) + " seconds"; }

std::string DescribeStream(const SegmentEditor& segment, const TrackEditor& track, const PGCEditor& chain) {
    return "stream " + segment.Name() + " of track " + track.Name() + " of " + chain.Describe();
}

/// Each stream is of the kind that its track plays: the planner takes a track's streams for its kind.
void CheckKinds(const PGCEditor& chain) {
    for (const TrackEditor& track : chain.GetTrackArray()) {
        if (!IsPlayed(track.GetType())) continue;
        for (const SegmentEditor& segment : track.GetSegmentArray()) {
            const eStreamClassType type = segment.GetStreamClassType();
            if (TrackPlays(track.GetType(), type)) continue;
            Refuse(DescribeStream(segment, track, chain) + " is of the type " +
                   NumberText(static_cast<double>(type)) + ", " + FamilyName(type) +
                   ", which a track of the kind \"" + track.GetTrackType() +
                   "\" does not play (field streamClassType)");
        }
    }
}

/// How long the title's pictures last: its video, or the time that its still is held for.
double PicturesEnd(const PGCEditor& title) {
    double end = title.GetUserPlayTime();
    for (const TrackEditor& track : title.GetTrackArray().OfType(ETrackType::Video)) {
        if (const SegmentEditor last = track.GetLastSegment(); last.IsValid())
            end = std::max(end, last.GetPGCRelativeEndTime());
    }
    return end;
}

/// Every chapter and cell of a title begins within its pictures, each after the one before it. From the first
/// program on, each entry point begins a part that lasts until the next one: two at one time would leave a
/// part with no pictures, which a disc cannot hold.
void CheckEntryPoints(const PGCEditor& title, double length) {
    if (title.GetEPCount() == 0)
        Refuse(title.Describe() + " has no entry point, where the first chapter of its title begins (field " +
               "entryPoint)");
    const std::string within = "where a time from 0 to before the title's " + Seconds(length) + " belongs";
    std::optional<EntryPointEditor> previous;
    bool in_programs = false;
    for (const EntryPointEditor& entry : title.GetEntryPointArray()) {
        const double time = entry.GetPGCRelativeTime();
        const std::string owner = "entry point " + entry.Name() + " of " + title.Describe();
        if (time < 0 || time > length - kTimeTolerance)
            Refuse(owner + " begins at " + Seconds(time) + ", " + within + " (field pgcRelativeTime)");
        if (previous && time < previous->GetPGCRelativeTime()) {
            Refuse(owner + " begins at " + Seconds(time) + ", before entry point " + previous->Name() +
                   " at " + Seconds(previous->GetPGCRelativeTime()) +
                   ", which comes before it in the list (field pgcRelativeTime)");
        }
        if (in_programs && time < previous->GetPGCRelativeTime() + kTimeTolerance) {
            Refuse(owner + " begins at " + Seconds(time) + ", as entry point " + previous->Name() +
                   " before it does, so that the part that one begins would have no pictures (field "
                   "pgcRelativeTime)");
        }
        in_programs = in_programs || entry.IsProgramEntry();
        previous = entry;
    }
}

/// Each picture stream of a track plays for some time, as every part of a disc shows pictures.
void CheckPictureTimes(const PGCEditor& title) {
    for (const TrackEditor& track : title.GetTrackArray().OfType(ETrackType::Video)) {
        for (const SegmentEditor& segment : track.GetSegmentArray()) {
            const double play_time = segment.GetPGCRelativePlayTime();
            if (play_time >= kTimeTolerance) continue;
            Refuse(DescribeStream(segment, track, title) + " plays for " + Seconds(play_time) + " from " +
                   NumberText(segment.GetPGCRelativeStartTime()) +
                   ", where pictures play for a time above 0 (field pgcRelativePlayTime)");
        }
    }
}

/// Each picture stream of a track begins where the one before it has ended: the disc plays one at a time.
void CheckPictures(const PGCEditor& title) {
    for (const TrackEditor& track : title.GetTrackArray().OfType(ETrackType::Video)) {
        std::optional<SegmentEditor> previous;
        for (const SegmentEditor& segment : track.GetSegmentArray()) {
            const double start = segment.GetPGCRelativeStartTime();
            if (previous && start < previous->GetPGCRelativeEndTime() - kTimeTolerance) {
                Refuse(DescribeStream(segment, track, title) + " begins at " + Seconds(start) +
                       ", before stream " + previous->Name() +
                       ", which comes before it in the track, ends at " +
                       Seconds(previous->GetPGCRelativeEndTime()) + " (field pgcRelativeStartTime)");
            }
            previous = segment;
        }
    }
}

/// Every stream of every program chain begins and plays for no time below 0, and ends before the longest time
/// that a disc states, as does the time that a chain's still is held for: more would be said as another time.
/// The stream that it plays from lasts no time below 0.
void CheckTimesOnDisc(const PGCEditor& chain) {
    const std::string longest = Seconds(kLongestOnDisc) + " (" + NumberText(kHoursOnDisc) +
                                " hours) that a disc's playback time holds";
    if (const double held = chain.GetUserPlayTime(); !(held >= 0 && held < kLongestOnDisc)) {
        Refuse(chain.Describe() + " plays for " + Seconds(held) + ", where a time from 0 to before the " +
               longest + " belongs (field userPlayTime)");
    }
    for (const TrackEditor& track : chain.GetTrackArray()) {
        for (const SegmentEditor& segment : track.GetSegmentArray()) {
            const double start = segment.GetPGCRelativeStartTime();
            const double plays = segment.GetPGCRelativePlayTime();
            const std::string owner = DescribeStream(segment, track, chain) + " plays for " + Seconds(plays) +
                                      " from " + NumberText(start);
            if (start < 0)
                Refuse(owner + ", where a start of 0 or later belongs (field pgcRelativeStartTime)");
            if (plays < 0) Refuse(owner + ", where a time of 0 or more belongs (field pgcRelativePlayTime)");
            if (const double lasts = segment.GetSegmentDuration(); !(lasts >= 0)) {
                Refuse(DescribeStream(segment, track, chain) + " plays from a stream that lasts " +
                       Seconds(lasts) + ", where a length of 0 or more belongs (field streamDuration)");
            }
            if (start + plays < kLongestOnDisc) continue;
            Refuse(owner + ", past the " + longest + " (field " +
                   (plays < kLongestOnDisc ? "pgcRelativeStartTime" : kPlayTimeField) + ")");
        }
    }
}

/// The sound plays for a frame of it at least, within the title's pictures: what is shorter the disc would
/// not carry, and what plays on past them it would carry without the title's sound.
void CheckSound(const PGCEditor& title, double length) {
    for (const TrackEditor& track : title.GetTrackArray().OfType(ETrackType::Audio)) {
        for (const SegmentEditor& segment : track.GetSegmentArray()) {
            const double play_time = segment.GetPGCRelativePlayTime();
            const std::string owner = DescribeStream(segment, track, title) + " plays for " +
                                      Seconds(play_time) + " from " +
                                      NumberText(segment.GetPGCRelativeStartTime());
            // Sound of a class that no disc carries is refused where its disc is planned.
            const Ticks frame = AudioFrameTicksOf(segment.GetStreamClassType());
            if (frame > 0 && RoundSecondsToGrid(play_time, frame) <= 0)
                Refuse(owner + ", less than a frame of its sound (field pgcRelativePlayTime)");
            if (segment.GetPGCRelativeEndTime() > length + kTimeTolerance) {
                Refuse(owner + ", past the end of the title's pictures at " + Seconds(length) +
                       " (field pgcRelativePlayTime)");
            }
        }
    }
}

}  // namespace

bool TrackPlays(ETrackType track, eStreamClassType type) {
    return std::ranges::any_of(kTrackHolds, [&](const TrackHolds& holds) {
        return holds.track == track && holds.family == Stream::StreamFamily(type);
    });
}

void RequirePlayableTitles(const ZREditor& project) {
    for (const PGCEditor& chain : project.GetPGCArray()) {
        CheckKinds(chain);
        RequireStreamsOfTracks(chain);
        if (!chain.IsMoviePGC()) continue;
        CheckPictureTimes(chain);
        const double length = PicturesEnd(chain);
        // A title without pictures is refused for them where its disc is planned.
        if (length <= 0) continue;
        CheckPictures(chain);
        CheckEntryPoints(chain, length);
        CheckSound(chain, length);
    }
    for (const PGCEditor& chain : project.GetPGCArray()) CheckTimesOnDisc(chain);
}

}  // namespace project_check
