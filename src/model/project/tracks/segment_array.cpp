#include "model/project/tracks/segment_array.h"

#include <cmath>
#include <limits>

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"
#include "core/util/fuzzy_time.h"
#include "model/project/tracks/track_editor.h"

namespace {

const EditorPrototypes<SegmentArray> kPrototypes;

/// The segment whose `time` beats all others.
SegmentEditor Extreme(const SegmentArray& segments, auto time, auto beats) {
    SegmentEditor best;
    for (const SegmentEditor& segment : segments) {
        if (!best.IsValid() || beats(std::invoke(time, segment), std::invoke(time, best))) best = segment;
    }
    return best;
}

bool HasPlacement(const SegmentEditor& segment, double start, double play_time, double tolerance) {
    return FuzzyTime{segment.GetPGCRelativeStartTime(), tolerance} == FuzzyTime{start, tolerance} &&
           FuzzyTime{segment.GetPGCRelativePlayTime(), tolerance} == FuzzyTime{play_time, tolerance};
}

SegmentEditor FindByPlacement(const SegmentArray& segments, double start, double play_time,
                              double tolerance) {
    for (const SegmentEditor& segment : segments) {
        if (FuzzyTime{segment.GetPGCRelativeStartTime(), tolerance} > FuzzyTime{start, tolerance}) break;
        if (HasPlacement(segment, start, play_time, tolerance)) return segment;
    }
    return {};
}

SegmentEditor FindAtTime(const SegmentArray& segments, double time, double tolerance) {
    SegmentEditor nearest;
    double least_distance = std::numeric_limits<double>::infinity();
    for (const SegmentEditor& segment : segments) {
        const double start = segment.GetPGCRelativeStartTime();
        const double end = segment.GetPGCRelativeEndTime();
        if (std::abs(time - start) < tolerance || (start <= time && time < end)) return segment;

        const bool is_in_reach = time - tolerance < end && time + tolerance > start;
        const double distance = std::abs((start + end) / 2 - time);
        if (is_in_reach && distance < least_distance) {
            nearest = segment;
            least_distance = distance;
        }
    }
    return nearest;
}

}  // namespace

TrackEditor SegmentArray::GetTrackEditor() const { return ParentAs<TrackEditor>(); }

SegmentEditor SegmentArray::GetFirstSegment() const {
    return Extreme(*this, &SegmentEditor::GetPGCRelativeStartTime, std::less_equal());
}

SegmentEditor SegmentArray::GetLastSegment() const {
    return Extreme(*this, &SegmentEditor::GetPGCRelativeStartTime, std::greater_equal());
}

double SegmentArray::GetEndOfPresentation() const {
    if (Empty()) return 0;
    return Extreme(*this, &SegmentEditor::GetPGCRelativeEndTime, std::greater()).GetPGCRelativeEndTime();
}

SegmentEditor SegmentArray::FindSegment(double time, double play_time, double tolerance) const {
    return play_time != 0 ? FindByPlacement(*this, time, play_time, tolerance)
                          : FindAtTime(*this, time, tolerance);
}

SegmentEditor SegmentArray::FindSegmentByStartTime(double time) const {
    const auto is_later = [&](const SegmentEditor& segment) {
        return segment.GetPGCRelativeStartTime() > time;
    };
    // Before the first segment the index wraps round, which `Get` refuses.
    return Get(FirstIndexIf(*this, is_later) - 1);
}

SegmentEditor SegmentArray::FindSegmentInArea(double start, double length, double tolerance,
                                              double exclude_start, double exclude_play_time) const {
    const auto fuzzy = [&](double time) { return FuzzyTime{time, tolerance}; };
    for (const SegmentEditor& segment : *this) {
        if (fuzzy(segment.GetPGCRelativeStartTime()) >= fuzzy(start + length)) break;
        if (fuzzy(segment.GetPGCRelativeEndTime()) <= fuzzy(start)) continue;
        if (!HasPlacement(segment, exclude_start, exclude_play_time, tolerance)) return segment;
    }
    return {};
}

double SegmentArray::CalcGap(double time) const {
    double previous_end = 0;
    for (const SegmentEditor& segment : *this) {
        const double start = segment.GetPGCRelativeStartTime();
        const double end = segment.GetPGCRelativeEndTime();
        if (start <= time && time <= end) return 0;
        if (previous_end < time && time < start) return start - previous_end;
        previous_end = end;
    }
    return 0;
}

bool SegmentArray::Ripple(double time, double delta) const {
    for (const SegmentEditor& segment : *this) {
        if (time < segment.GetPGCRelativeEndTime()) {
            segment.SetPGCRelativeStartTime(segment.GetPGCRelativeStartTime() + delta);
        }
    }
    return true;
}

bool SegmentArray::PromoteSegment(const SegmentEditor& segment) const {
    MoveIntoOrder(*this, segment, &SegmentEditor::GetPGCRelativeStartTime);
    return true;
}

std::optional<std::uint32_t> SegmentArray::FindNextSegmentUsage(const std::string& session,
                                                                std::uint32_t stream_id,
                                                                std::uint32_t from) const {
    for (std::uint32_t index = from; index < Size(); ++index) {
        if (Get(index).Plays(session, stream_id)) return index;
    }
    return std::nullopt;
}

bool SegmentArray::IsSessionFileUsed(const std::string& name) const {
    return AnyOf(*this, [&](const SegmentEditor& segment) { return segment.UsesSessionFile(name); });
}

SessionNames SegmentArray::GetReferencedSessions() const {
    SessionNames names;
    for (const SegmentEditor& segment : *this) names.merge(segment.GetReferencedSessions());
    return names;
}

void SegmentArray::MapReferencedSessions(const SessionNameMap& names) const {
    for (const SegmentEditor& segment : *this) segment.MapReferencedSessions(names);
}
