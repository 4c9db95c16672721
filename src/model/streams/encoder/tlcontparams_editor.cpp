/*
 * Reads and writes a parameter whose value holds from one point to the next. Stream times become
 * offsets from the window's start before they reach the point array, and recorded steps are
 * written through `SetValue` like any others.
 */
#include "model/streams/encoder/tlcontparams_editor.h"

#include <algorithm>

#include "core/editors/editor_prototype.h"
#include "model/streams/encoder/timeline_time.h"

namespace Stream {

const EditorPrototypes<TLCONTPARAMSEditor> kPrototypes;

std::optional<std::uint32_t> TLCONTPARAMSEditor::GetValueAt(double time) const {
    const std::optional<Segment> segment = GetSegmentAt(time);
    return segment ? std::optional(segment->value) : std::nullopt;
}

auto TLCONTPARAMSEditor::GetSegmentAt(double time) const -> std::optional<Segment> {
    const std::optional<std::uint32_t> index = PointInForce(time);
    if (!index) return std::nullopt;

    const TLPARAMArray points = GetParamArray();
    const TLPARAMEditor point = points[*index];
    Segment segment{point.GetVAL(), GetStart() + point.GetTIME(), {}};
    if (*index + 1 < points.Size()) segment.duration = points[*index + 1].GetTIME() - point.GetTIME();
    return segment;
}

void TLCONTPARAMSEditor::SetValue(std::uint32_t value, double time, double duration) const {
    const TLPARAMArray points = GetParamArray();
    const double offset = time - GetStart();
    // The first step always begins with the window, whatever time was asked for. Otherwise an
    // early start is cut: in a window from 10 to 30, time 8 with duration 5 gives the offsets 0 to
    // 3.
    const double begin = points.Empty() ? 0.0 : std::max(offset, 0.0);
    if (TLTimeGreater(begin, GetDuration())) return;
    points.InsertSegment(value, begin, std::min(offset + duration, GetDuration()), GetDuration());
}

void TLCONTPARAMSEditor::ResetTo(std::uint32_t value) const {
    const TLPARAMArray points = GetParamArray();
    points.Clear();
    points.InsertPoint(0, 0.0, value);
}

void TLCONTPARAMSEditor::RecordValue(std::uint32_t value, double time) {
    // A repeated value just lets the pending step run on. A new one ends that step at `time` and
    // starts its own there, so the steps meet without a gap.
    if (pending_ && pending_->value == value) return;
    EndRecording(time);
    BeginRecording(value, time);
}

void TLCONTPARAMSEditor::EndRecording(double time) const {
    if (pending_) SetValue(pending_->value, pending_->start, time - pending_->start);
}

}  // namespace Stream
