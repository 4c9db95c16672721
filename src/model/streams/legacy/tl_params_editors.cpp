/*
 * Looks up and edits the points of old timeline parameters, for step functions and for separate
 * events. Callers give stream times; each method subtracts the window's start before it compares
 * with the points, whose times count from there. The lookups share one pattern: find the first
 * point past a bound, then take it or the one before it. The edits rely on ascending times and
 * must keep them so.
 */
#include "model/streams/legacy/tl_params_editors.h"

#include "core/editors/editor_prototype.h"
#include "core/errors/trace.h"

namespace OldStreams {
namespace {

using Stream::TLTimeEqual;
using Stream::TLTimeGreater;
using Stream::TLTimeLess;

const EditorPrototypes<TLCONTPARAMSEditor, TLPOINTPARAMSEditor> kPrototypes;

}  // namespace

std::optional<std::uint32_t> TlParamsCommonBase::PointInForce(double time) const {
    const double start = GetWindowStart();
    // Both ends of the window count as inside, within the timeline tolerance.
    if (TLTimeLess(time, start) || TLTimeGreater(time, start + GetWindowDuration())) return std::nullopt;
    // With points at 0, 5 and 10 and an offset of 7, the first later point is index 2, so index 1
    // is in force. When no point is later the search gives the size, and so the last point. A
    // result of 0 means there are no points or all of them are later.
    const std::uint32_t later = GetPoints().FindFirstPoint(IsEntryGreaterThan{time - start});
    return later > 0 ? std::optional(later - 1) : std::nullopt;
}

std::optional<double> TlParamsCommonBase::TimeOf(std::uint32_t index) const {
    const TLPARAMArray points = GetPoints();
    // A search that finds nothing gives the size, which becomes "none" here.
    return index < points.Size() ? std::optional(GetWindowStart() + points[index].GetTIME()) : std::nullopt;
}

std::optional<double> TlParamsCommonBase::TimeBefore(std::uint32_t index) const {
    // The test also keeps `index - 1` from wrapping around at 0.
    return index > 0 ? TimeOf(index - 1) : std::nullopt;
}

// Unlike `PointInForce`, this and the three lookups below do not check that the time lies in the
// window.
std::optional<double> TlParamsCommonBase::GetNextPointTime(double time) const {
    return TimeOf(GetPoints().FindFirstPoint(IsEntryGreaterThan{time - GetWindowStart()}));
}

std::optional<double> TlParamsCommonBase::GetNextPointTimeAtOrAfter(double time) const {
    return TimeOf(GetPoints().FindFirstPoint(IsEntryGreaterThanEqualTo{time - GetWindowStart()}));
}

std::optional<double> TlParamsCommonBase::GetPrevPointTime(double time) const {
    // The point before the first one at or after the time is the last one strictly before it.
    return TimeBefore(GetPoints().FindFirstPoint(IsEntryGreaterThanEqualTo{time - GetWindowStart()}));
}

std::optional<double> TlParamsCommonBase::GetPrevPointTimeAtOrBefore(double time) const {
    return TimeBefore(GetPoints().FindFirstPoint(IsEntryGreaterThan{time - GetWindowStart()}));
}

void TlParamsCommonBase::Dump() const {
    constexpr char kRule[] = "--------------------------";
    DebugPrintf("%s\nTL Log\n", kRule);
    const TLPARAMArray points = GetPoints();
    if (points.Empty()) return;
    for (const TLPARAMEditor& point : points)
        DebugPrintf("Time : %g  Val : %u\n", point.GetTIME(), point.GetVAL());
    DebugPrintf("%s\n", kRule);
}

std::optional<std::uint32_t> TLCONTPARAMSEditor::GetValueAt(double time) const {
    const std::optional<std::uint32_t> index = PointInForce(time);
    return index ? std::optional(GetPoints()[*index].GetVAL()) : std::nullopt;
}

auto TLCONTPARAMSEditor::GetSegmentAt(double time) const -> std::optional<Segment> {
    const std::optional<std::uint32_t> index = PointInForce(time);
    if (!index) return std::nullopt;
    const TLPARAMArray points = GetPoints();
    const TLPARAMEditor point = points[*index];
    Segment segment{point.GetVAL(), GetWindowStart() + point.GetTIME(), {}};
    // The last step has no following point to measure against, so its duration stays empty.
    if (*index + 1 < points.Size()) segment.duration = points[*index + 1].GetTIME() - point.GetTIME();
    return segment;
}

void TLCONTPARAMSEditor::SetValueForRange(std::uint32_t value, double time, double length) const {
    const TLPARAMArray points = GetPoints();
    const double duration = GetTLDURATION();
    double begin = time - GetTLSTART();
    double end = begin + length;
    // The end was computed before this, so a range that begins too early is cut and not shifted: 3
    // seconds before the window with length 5 becomes 0 to 2.
    if (points.Empty() || begin < 0) begin = 0;
    if (duration < end) end = duration;
    if (duration < begin) return;

    if (points.Empty()) return points.InsertPoint(0, 0.0, value);
    if (points.Size() == 1 && TLTimeEqual(begin, points[0].GetTIME())) return points[0].SetVAL(value);
    if (TLTimeGreater(begin, points.Back().GetTIME())) return points.InsertPoint(points.Size(), begin, value);

    // There is a point at or after `begin`, and so one before `end` unless `begin` is the first point's time.
    const auto not_before = [&](double bound) {
        return [bound](const TLPARAMEditor& point) { return !TLTimeLess(point.GetTIME(), bound); };
    };
    // From here `first` is the first point not before `begin`, and `after` the first not before
    // `end`. With points at 0, 5, 10 and 15 and a range from 2 to 12, they are 1 and 3.
    const std::uint32_t first = points.FindFirstPoint(not_before(begin));
    std::uint32_t after = first;
    while (after < points.Size() && !not_before(end)(points[after])) ++after;

    // The value that held before `end` resumes there.
    if (after == points.Size() || !TLTimeEqual(points[after].GetTIME(), end)) {
        // This must be read before the value at `begin` is written, which could otherwise
        // overwrite the very value to resume. In the example, the value of the point at 10 is put
        // at 12.
        const std::uint32_t resumed = after > 0 ? points[after - 1].GetVAL() : value;
        points.InsertPoint(after, end, resumed);
    }
    if (TLTimeEqual(points[first].GetTIME(), begin)) {
        points[first].SetVAL(value);
    } else {
        points.InsertPoint(first, begin, value);
        // The insertion moved the end point up by one, and `after` has to follow it.
        ++after;
    }
    // Every old point strictly inside the range goes; those at its ends stay.
    for (std::uint32_t index = after; index > first && TLTimeGreater(points[index].GetTIME(), begin);
         --index) {
        // Going down the indexes, a deletion does not move the points still to be visited. The
        // example loses 10 and then 5, which leaves 0, 2, 12 and 15.
        if (TLTimeLess(points[index].GetTIME(), end)) points.Delete(index);
    }
}

void TLCONTPARAMSEditor::BeginValueAt(std::uint32_t value, double time) {
    pending_value_ = value;
    pending_time_ = time;
}

void TLCONTPARAMSEditor::ChangeValueAt(std::uint32_t value, double time) {
    // The pending value has to be written first, because beginning the next one overwrites it.
    EndValueAt(time);
    BeginValueAt(value, time);
}

void TLCONTPARAMSEditor::EndValueAt(double time) const {
    // The pending value and time are kept, so ending again at a later time writes from the same
    // start.
    SetValueForRange(pending_value_, pending_time_, time - pending_time_);
}

std::optional<std::uint32_t> TLPOINTPARAMSEditor::GetValueAt(double time) const {
    const std::optional<Point> point = GetPointAt(time);
    return point && point->is_exact ? std::optional(point->value) : std::nullopt;
}

auto TLPOINTPARAMSEditor::GetPointAt(double time) const -> std::optional<Point> {
    const std::optional<std::uint32_t> index = PointInForce(time);
    if (!index) return std::nullopt;
    const TLPARAMEditor point = GetPoints()[*index];
    // The search allows the timeline tolerance but this comparison does not, so a point a hair
    // away from the time can be answered with `is_exact` false, and `GetValueAt` then gives none.
    return Point{point.GetVAL(), point.GetTIME(), point.GetTIME() == time - GetTLSTART()};
}

void TLPOINTPARAMSEditor::AddPoint(std::uint32_t value, double time) const {
    const double offset = time - GetTLSTART();
    if (offset < 0 || TLTimeGreater(offset, GetTLDURATION())) return;
    const TLPARAMArray points = GetPoints();
    // Points within the tolerance go first, so the new one replaces them; the plain comparison
    // below then finds the index that keeps the times ascending.
    points.RemovePointsIf(IsEqualTo{offset});
    const auto not_below = [offset](const TLPARAMEditor& point) { return !(point.GetTIME() < offset); };
    points.InsertPoint(points.FindFirstPoint(not_below), offset, value);
}

}  // namespace OldStreams
