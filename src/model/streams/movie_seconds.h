#pragma once

#include <cstdint>

#include "core/util/timecode/timecode_mode.h"

/// Something that knows the rate of a video stream.
class HasVideoRate {
public:
    virtual bool IsPAL() const = 0;
    virtual TimecodeMode GetTimeCodeMode() const = 0;

protected:
    ~HasVideoRate() = default;
};

enum class movieSecondInitializer { Zero, NoValue };

/// A time as a whole number of video fields, PAL or NTSC. Its "frames" are those fields.
class MovieSeconds {
public:
    /// No value, at the NTSC rate.
    MovieSeconds() = default;
    explicit MovieSeconds(movieSecondInitializer initializer)
        : has_value_(initializer == movieSecondInitializer::Zero) {}
    MovieSeconds(double seconds, bool pal) { Set(seconds, pal, TC_GLOBAL); }
    MovieSeconds(double seconds, const HasVideoRate& rate) {
        Set(seconds, rate.IsPAL(), rate.GetTimeCodeMode());
    }

    // Only these two give it a value. Seconds are rounded to the nearest field, and the fields answered.
    std::int32_t Set(double seconds, bool pal, TimecodeMode mode);
    std::int32_t SetFromFrames(std::int32_t fields, bool pal, TimecodeMode mode);

    double GetSeconds() const { return fields_ * FieldPeriod(); }
    std::int32_t SetSeconds(double seconds);
    /// Another time at the same rate.
    MovieSeconds WithSeconds(double seconds) const;

    std::int32_t GetFrames() const { return fields_; }
    void SetFrames(std::int32_t fields) { fields_ = fields; }
    void AddFrames(std::int32_t fields);

    bool HasValue() const { return has_value_; }
    bool IsPAL() const { return pal_; }
    TimecodeMode GetTimeCodeMode() const { return mode_; }

private:
    double FieldPeriod() const;

    std::int32_t fields_ = 0;
    TimecodeMode mode_ = TC_GLOBAL;
    bool pal_ = false;
    bool has_value_ = false;
};
