/*
 * Finds points of a timeline parameter by stream time. The two counting methods subtract the
 * window's start, search the array and leave their answer in the shared `cursor_`, where the next
 * search begins; the other lookups turn such a count into an index or a time.
 */
#include "model/streams/encoder/tl_params_common_base.h"

#include "core/errors/trace.h"
#include "model/streams/encoder/timeline_time.h"

namespace Stream {

// A point within the tolerance of `time` is already late here, so it is not counted;
// `PointsAtOrBefore` does count it.
std::uint32_t TlParamsCommonBase::PointsBefore(double time) const {
    const auto is_late = [offset = time - GetStart()](double point) {
        return TLTimeGreaterEqual(point, offset);
    };
    return cursor_ = GetParamArray().FindFirst(is_late, cursor_);
}

std::uint32_t TlParamsCommonBase::PointsAtOrBefore(double time) const {
    const auto is_late = [offset = time - GetStart()](double point) { return TLTimeGreater(point, offset); };
    return cursor_ = GetParamArray().FindFirst(is_late, cursor_);
}

// Both edges of the window are inside, within the tolerance. A count of 0 means that the time
// precedes the first point.
std::optional<std::uint32_t> TlParamsCommonBase::PointInForce(double time) const {
    if (TLTimeLess(time, GetStart()) || TLTimeGreater(time, GetStart() + GetDuration())) return std::nullopt;
    const std::uint32_t count = PointsAtOrBefore(time);
    return count > 0 ? std::optional(count - 1) : std::nullopt;
}

std::optional<double> TlParamsCommonBase::TimeOf(std::uint32_t index) const {
    const TLPARAMArray points = GetParamArray();
    return index < points.Size() ? std::optional(GetStart() + points[index].GetTIME()) : std::nullopt;
}

std::optional<double> TlParamsCommonBase::TimeOfPointBefore(std::uint32_t index) const {
    return index > 0 ? TimeOf(index - 1) : std::nullopt;
}

// The count is also the index of the first point not counted. With a start of 10 and points at 0
// and 5, the time 10 gives 15 here, but 10 from `GetNextPointTimeAtOrAfter`.
std::optional<double> TlParamsCommonBase::GetNextPointTime(double time) const {
    return TimeOf(PointsAtOrBefore(time));
}

std::optional<double> TlParamsCommonBase::GetNextPointTimeAtOrAfter(double time) const {
    return TimeOf(PointsBefore(time));
}

std::optional<double> TlParamsCommonBase::GetPrevPointTime(double time) const {
    return TimeOfPointBefore(PointsBefore(time));
}

std::optional<double> TlParamsCommonBase::GetPrevPointTimeAtOrBefore(double time) const {
    return TimeOfPointBefore(PointsAtOrBefore(time));
}

void TlParamsCommonBase::Dump() const {
    constexpr char kRule[] = "--------------------------";
    DebugPrintf("%s\nTL Log\n", kRule);
    for (const TLPARAMEditor& point : GetParamArray()) {
        DebugPrintf("Time : %g  Val : %u\n", point.GetTIME(), point.GetVAL());
    }
    DebugPrintf("%s\n", kRule);
}

}  // namespace Stream
