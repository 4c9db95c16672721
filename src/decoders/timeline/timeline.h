#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decoders/graph/media_type.h"
#include "decoders/graph/status.h"

/// An editing timeline: groups of one medium each (the pictures, or the sound), whose one track plays cuts
/// of media files one after another. Times are seconds from the timeline's start.
namespace DirectShow {

/// One cut on a track: the medium at `source` plays from `mediaStart`, seconds from its container's start,
/// during [start, stop) of the timeline, at its own speed.
struct TimelineClip {
    std::string source;  ///< An absolute path.
    double start = 0.0;
    double stop = 0.0;
    double mediaStart = 0.0;

    bool operator==(const TimelineClip&) const = default;
};

/// Whatever a timeline holds. What it is, it tells by the facets it has: a group is an `IAMTimelineGroup`.
class IAMTimelineObj {
public:
    virtual ~IAMTimelineObj() = default;
};

/// A group: its output format (the pictures' size, or the sound's rate) and its track.
class IAMTimelineGroup {
public:
    virtual ~IAMTimelineGroup() = default;

    /// A video group's type is 32-bit RGB of the group's size, a sound group's 16-bit stereo PCM.
    virtual Status GetMediaType(MediaType& type) = 0;
    virtual Status SetMediaType(const MediaType& type) = 0;
    /// The pictures a second that the group gives; `kUnexpected` before the rate is set.
    virtual Status GetOutputFPS(double& frames_per_second) = 0;
    virtual Status SetOutputFPS(double frames_per_second) = 0;

    /// The track's cuts, in order of time; none overlaps another.
    virtual const std::vector<TimelineClip>& Clips() const = 0;
    /// `kInvalidArgument` for a cut that is empty, reversed, or overlaps one of the track.
    virtual Status AddClip(const TimelineClip& clip) = 0;
    /// The end of the last cut; 0.0 for an empty track.
    virtual double Duration() const = 0;
};

/// The timeline: its groups in order.
class IAMTimeline {
public:
    virtual ~IAMTimeline() = default;

    virtual Status AddGroup(std::shared_ptr<IAMTimelineObj> group) = 0;
    virtual Status GetGroupCount(std::int32_t& count) = 0;
    /// `kInvalidArgument` and null for an index outside the groups.
    virtual Status GetGroup(std::shared_ptr<IAMTimelineObj>& group, std::int32_t index) = 0;
    /// The end of the longest group.
    virtual Status GetDuration2(double& seconds) = 0;
    virtual Status ClearAllGroups() = 0;
};

/// An empty timeline.
std::shared_ptr<IAMTimeline> CreateTimeline();

/// A group with no format yet and an empty track.
std::shared_ptr<IAMTimelineObj> CreateTimelineGroup();

/// The group facet of a timeline object; null when it is no group.
IAMTimelineGroup* AsGroup(IAMTimelineObj* object);

}  // namespace DirectShow
