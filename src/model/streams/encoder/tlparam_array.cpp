/*
 * Inserts points and steps while keeping the times ascending, which the searches by count depend
 * on.
 */
#include "model/streams/encoder/tlparam_array.h"

#include "core/editors/editor_prototype.h"
#include "model/streams/encoder/timeline_time.h"

namespace Stream {

const EditorPrototypes<TLPARAMArray> kPrototypes;

void TLPARAMArray::InsertPoint(std::uint32_t index, double time, std::uint32_t value) const {
    const TLPARAMEditor point = Insert(index);
    point.SetTIME(time);
    point.SetVAL(value);
}

std::uint32_t TLPARAMArray::SetPoint(double time, std::uint32_t value) const {
    const std::uint32_t index = CountBefore(*this, time);
    if (LiesAt(*this, index, time)) {
        Get(index).SetVAL(value);
    } else {
        InsertPoint(index, time, value);
    }
    return index;
}

void TLPARAMArray::InsertSegment(std::uint32_t value, double begin, double end,
                                 double window_duration) const {
    if (Empty()) return InsertPoint(0, 0.0, value);
    if (Size() == 1 && LiesAt(*this, 0, begin)) return Front().SetVAL(value);

    const std::uint32_t after = CountBefore(*this, end);
    const bool covers_points = CountBefore(*this, begin) < after;
    // With points at 0, 5 and 8, a segment from 3 to 6 covers the one at 5, so that point's value
    // is put at 6 and the result is 0, 3, 6 and 8.
    if (covers_points && !TLTimeEqual(end, window_duration) && !LiesAt(*this, after, end)) {
        // The old value must be read before `SetPoint`, which may overwrite that very point when
        // it lies at `begin`.
        InsertPoint(after, end, Get(after - 1).GetVAL());
    }
    DeleteUntil(*this, SetPoint(begin, value) + 1, end);
}

}  // namespace Stream
