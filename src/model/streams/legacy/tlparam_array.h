#pragma once

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_array.h"
#include "model/streams/encoder/timeline_time.h"
#include "schema/old_streams/tlparam.h"

namespace OldStreams {

/// The points of an old timeline parameter, in ascending time. Times are seconds from the start of its
/// window, compared with the timelines' tolerance.
class TLPARAMArray : public EditorArray<TLPARAMEditor> {
public:
    using EditorArray::EditorArray;

    /// The index of the first point that `accepts`, or the size.
    template <class Predicate>
    std::uint32_t FindFirstPoint(Predicate accepts) const {
        return FirstIndexIf(*this, accepts);
    }
    /// Deletes every point that `accepts`.
    template <class Predicate>
    void RemovePointsIf(Predicate accepts) const {
        for (std::uint32_t index = Size(); index-- > 0;) {
            if (accepts(Get(index))) Delete(index);
        }
    }

    void InsertPoint(std::uint32_t index, double time, std::uint32_t value) const;
};

// Whether a point lies after, at or after, or at a time from the start of the window.
struct IsEntryGreaterThan {
    double time = 0.0;
    bool operator()(const TLPARAMEditor& point) const { return Stream::TLTimeGreater(point.GetTIME(), time); }
};
struct IsEntryGreaterThanEqualTo {
    double time = 0.0;
    bool operator()(const TLPARAMEditor& point) const {
        return Stream::TLTimeGreaterEqual(point.GetTIME(), time);
    }
};
struct IsEqualTo {
    double time = 0.0;
    bool operator()(const TLPARAMEditor& point) const { return Stream::TLTimeEqual(point.GetTIME(), time); }
};

}  // namespace OldStreams
