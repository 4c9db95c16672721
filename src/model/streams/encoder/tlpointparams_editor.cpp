/*
 * Handles a parameter whose values belong to single moments instead of lasting until the next
 * point. Reads go through the inherited window lookup, and writes turn stream times into offsets
 * from the window's start.
 */
#include "model/streams/encoder/tlpointparams_editor.h"

#include <algorithm>

#include "core/editors/editor_prototype.h"
#include "core/errors/trace.h"
#include "model/streams/encoder/timeline_time.h"

namespace Stream {
namespace {

const EditorPrototypes<TLPOINTPARAMSEditor> kPrototypes;

void ReportNothingToErase(const char* bound, double time) {
    DebugPrintf("TLPOINTPARAMSEditor::Erase - Did not find the %s %g to erase.\n", bound, time);
}

}  // namespace

std::optional<std::uint32_t> TLPOINTPARAMSEditor::GetValueAt(double time) const {
    const std::optional<Point> point = GetPointAt(time);
    return point && point->is_exact ? std::optional(point->value) : std::nullopt;
}

auto TLPOINTPARAMSEditor::GetPointAt(double time) const -> std::optional<Point> {
    const std::optional<std::uint32_t> index = PointInForce(time);
    if (!index) return std::nullopt;

    // `PointInForce` answered an index inside the array, so `TimeOf` has a time to give.
    const double point_time = *TimeOf(*index);
    return Point{GetParamArray()[*index].GetVAL(), point_time, TLTimeEqual(time, point_time)};
}

// A time before the window moves to its start, and one past its end is dropped.
void TLPOINTPARAMSEditor::SetPoint(std::uint32_t value, double time) const {
    const double offset = time - GetStart();
    if (!TLTimeGreater(offset, GetDuration())) GetParamArray().SetPoint(std::max(offset, 0.0), value);
}

// There is no search here, so the caller must append in ascending time or later lookups go wrong.
void TLPOINTPARAMSEditor::AppendPoint(std::uint32_t value, double time) const {
    GetParamArray().InsertPoint(GetPointCount(), std::max(time - GetStart(), 0.0), value);
}

// A point at `in_time` goes and one at `out_time` stays: with a start of 10 and points at 0, 2 and
// 5, erasing from 12 to 15 deletes only the one at 2.
void TLPOINTPARAMSEditor::Erase(double in_time, double out_time) const {
    const TLPARAMArray points = GetParamArray();
    if (points.Empty()) return;

    const std::uint32_t first = PointsBefore(in_time);
    if (first == points.Size()) return ReportNothingToErase("inTime", in_time);
    if (PointsBefore(out_time) == 0) return ReportNothingToErase("outTime", out_time);
    DeleteUntil(points, first, out_time - GetStart());
}

}  // namespace Stream
