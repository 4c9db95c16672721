/*
 * Converts between seconds and whole fields, with the field period taken from the PAL flag.
 */
#include "model/streams/movie_seconds.h"

#include <cmath>

#include "core/util/clock_ticks.h"
#include "core/util/truncate.h"

// The rate must be stored first, since SetSeconds divides by the period it selects.
std::int32_t MovieSeconds::Set(double seconds, bool pal, TimecodeMode mode) {
    SetFromFrames(0, pal, mode);
    return SetSeconds(seconds);
}

std::int32_t MovieSeconds::SetFromFrames(std::int32_t fields, bool pal, TimecodeMode mode) {
    mode_ = mode;
    pal_ = pal;
    has_value_ = true;
    return fields_ = fields;
}

// At PAL's 50 fields a second, 0.031 s is 1.55 fields and gives 2.
std::int32_t MovieSeconds::SetSeconds(double seconds) {
    return fields_ = TruncateTo<std::int32_t>(std::floor(seconds / FieldPeriod() + 0.5));
}

MovieSeconds MovieSeconds::WithSeconds(double seconds) const {
    MovieSeconds other;
    other.Set(seconds, pal_, mode_);
    return other;
}

// Adding as doubles avoids signed integer overflow.
void MovieSeconds::AddFrames(std::int32_t fields) {
    fields_ = TruncateTo<std::int32_t>(static_cast<double>(fields_) + fields);
}

double MovieSeconds::FieldPeriod() const { return TicksToSeconds(pal_ ? kPALFieldTicks : kNTSCFieldTicks); }
