#pragma once

#include "core/editors/editor_algorithms.h"
#include "core/util/clock_ticks.h"
#include "core/util/fuzzy_time.h"

namespace Stream {

/// The first element whose `GetTime()` is not before `time`, either being uncertain by one video field; an
/// invalid editor when there is none.
template <class Array>
typename Array::Element FindAtOrAfter(const Array& track, double time) {
    constexpr double kField = TicksToSeconds(kNTSCFieldTicks);
    return FirstIf(track, [=](const auto& element) {
        return FuzzyTime{element.GetTime(), kField} >= FuzzyTime{time, kField};
    });
}

}  // namespace Stream
