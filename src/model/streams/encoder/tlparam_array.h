#pragma once

#include "core/editors/editor_array.h"
#include "schema/stream/tlparam.h"

namespace Stream {

/// The points of a timeline parameter, in ascending time. Times are seconds from the start of its window.
class TLPARAMArray : public EditorArray<TLPARAMEditor> {
public:
    using EditorArray::EditorArray;

    TLPARAMEditor GetAt(std::uint32_t index) const { return Get(index); }

    /// The index of the first point whose time `is_late`, or the size. The search walks from `cursor`, so it
    /// costs a step or two when that is the answer to a search for a time nearby.
    template <class Predicate>
    std::uint32_t FindFirst(Predicate is_late, std::uint32_t cursor) const {
        if (cursor > Size()) cursor = Size();
        while (cursor > 0 && is_late(Get(cursor - 1).GetTIME())) --cursor;
        while (cursor < Size() && !is_late(Get(cursor).GetTIME())) ++cursor;
        return cursor;
    }

    void InsertPoint(std::uint32_t index, double time, std::uint32_t value) const;
    /// Gives the point at `time` this value, inserting one if there is none, and answers its index.
    std::uint32_t SetPoint(double time, std::uint32_t value) const;

    /// Makes a step function take `value` from `begin` on. The first point of all goes to time 0.
    ///
    /// The old value returns at `end` only where the segment covers a point and there is more than one. Else
    /// the new value runs on to the next point, which is how a recording appends its steps.
    void InsertSegment(std::uint32_t value, double begin, double end, double window_duration) const;
};

}  // namespace Stream
