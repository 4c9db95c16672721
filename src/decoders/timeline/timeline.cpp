/*
 * Keeps an editing timeline in memory: groups in the order they were added, each with a format, a
 * picture rate and one track of cuts. AddClip holds the track sorted and free of overlaps, and the
 * durations are read from its last cut on the strength of that. A group has two unrelated bases,
 * and AsGroup crosses from one to the other; the timeline admits only objects that pass this test
 * and later uses the result without a check.
 */
#include "decoders/timeline/timeline.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace DirectShow {
namespace {

class TimelineGroup : public IAMTimelineObj, public IAMTimelineGroup {
public:
    Status GetMediaType(MediaType& type) override {
        if (!has_type_) return kUnexpected;
        type = type_;
        return kOk;
    }

    Status SetMediaType(const MediaType& type) override {
        type_ = type;
        has_type_ = true;
        return kOk;
    }

    Status GetOutputFPS(double& frames_per_second) override {
        if (frames_per_second_ <= 0.0) return kUnexpected;
        frames_per_second = frames_per_second_;
        return kOk;
    }

    Status SetOutputFPS(double frames_per_second) override {
        // NaN compares false with everything, so the sign test alone would let it through. Zero is
        // refused because it marks a rate not yet set.
        if (!std::isfinite(frames_per_second) || frames_per_second <= 0.0) return kInvalidArgument;
        frames_per_second_ = frames_per_second;
        return kOk;
    }

    const std::vector<TimelineClip>& Clips() const override { return clips_; }

    Status AddClip(const TimelineClip& clip) override {
        if (!std::isfinite(clip.start) || !std::isfinite(clip.stop) || !std::isfinite(clip.mediaStart) ||
            clip.start < 0.0 || clip.stop <= clip.start || clip.mediaStart < 0.0 || clip.source.empty())
            return kInvalidArgument;
        // Finds the first cut that starts later than the new one. As the track is sorted without
        // overlaps, only this cut and the one before it can collide.
        const auto after =
            std::upper_bound(clips_.begin(), clips_.end(), clip.start,
                             [](double start, const TimelineClip& c) { return start < c.start; });
        // Cuts may touch, as stop is exclusive. With [0, 2) and [5, 8) on the track, [2, 5) fits
        // between them, while [2, 6) is refused because 5 < 6.
        if (after != clips_.end() && after->start < clip.stop) return kInvalidArgument;
        if (after != clips_.begin() && std::prev(after)->stop > clip.start) return kInvalidArgument;
        clips_.insert(after, clip);
        return kOk;
    }

    double Duration() const override { return clips_.empty() ? 0.0 : clips_.back().stop; }

private:
    MediaType type_;
    bool has_type_ = false;
    double frames_per_second_ = 0.0;
    std::vector<TimelineClip> clips_;
};

class Timeline : public IAMTimeline {
public:
    Status AddGroup(std::shared_ptr<IAMTimelineObj> group) override {
        // A null pointer fails here too, since dynamic_cast of null gives null.
        if (!AsGroup(group.get())) return kInvalidArgument;
        groups_.push_back(std::move(group));
        return kOk;
    }

    Status GetGroupCount(std::int32_t& count) override {
        count = static_cast<std::int32_t>(groups_.size());
        return kOk;
    }

    Status GetGroup(std::shared_ptr<IAMTimelineObj>& group, std::int32_t index) override {
        group.reset();
        if (index < 0 || static_cast<std::size_t>(index) >= groups_.size()) return kInvalidArgument;
        group = groups_[static_cast<std::size_t>(index)];
        return kOk;
    }

    Status GetDuration2(double& seconds) override {
        seconds = 0.0;
        // Computed at each call, because callers may share the groups and add cuts after AddGroup.
        for (const auto& group : groups_) seconds = std::max(seconds, AsGroup(group.get())->Duration());
        return kOk;
    }

    Status ClearAllGroups() override {
        groups_.clear();
        return kOk;
    }

private:
    std::vector<std::shared_ptr<IAMTimelineObj>> groups_;
};

}  // namespace

std::shared_ptr<IAMTimeline> CreateTimeline() { return std::make_shared<Timeline>(); }

std::shared_ptr<IAMTimelineObj> CreateTimelineGroup() { return std::make_shared<TimelineGroup>(); }

IAMTimelineGroup* AsGroup(IAMTimelineObj* object) { return dynamic_cast<IAMTimelineGroup*>(object); }

}  // namespace DirectShow
