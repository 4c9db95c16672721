#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/errors/qk_x.h"
#include "dvd/mux/time/time_code.h"

class CCellNode;
class CVNode;
class CVobuNode;

/// A position as the author knows it: a time inside a program chain of the project.
class PGCTime {
public:
    PGCTime() = default;
    PGCTime(Ticks time, std::string reference, std::string name)
        : time_(time), reference_(std::move(reference)), name_(std::move(name)) {}

    Ticks GetTime() const { return time_; }
    void SetTime(Ticks time) { time_ = time; }
    double GetSeconds() const { return TicksToSeconds(time_); }
    /// A time code, or seconds when the video type is unknown.
    std::string GetTimeString() const;

    /// The key under which the project holds the program chain.
    const std::string& GetPGCRef() const { return reference_; }
    void SetPGCRef(std::string reference) { reference_ = std::move(reference); }

    /// The name that the author sees.
    const std::string& PGCName() const { return name_; }
    void SetPGCName(std::string name) { name_ = std::move(name); }

    void SetVideoType(VideoType type) { video_type_ = type; }
    /// From a field or frame period; 0 means unknown.
    void SetVideoTypeFromPeriod(Ticks period);

private:
    Ticks time_ = 0;
    std::string reference_;
    std::string name_;
    VideoType video_type_ = VideoType::None;
};

/// `00:01:02:03 in PGC "Intro"`
std::string ToString(const PGCTime& time);
std::ostream& operator<<(std::ostream& out, const PGCTime& time);

/// The position of `time`, in the VOB's time base. It has no names, and counts from the start of the VOB,
/// when no program chain plays it.
PGCTime MakePGCTime(const CVNode& vob, Ticks time);
PGCTime VOBToPGCTime(const CVNode& vob);
std::string VOBToPGCName(const CVNode& vob);
PGCTime CellToPGCTime(const CCellNode& cell);
PGCTime EntryToPGCTime(const CVobuNode& vobu, Ticks time);

/// A failure of planning or multiplexing, with the place in the project that caused it.
class pgc_error : public QK_X {
public:
    pgc_error(std::string_view message, PGCTime time);
    pgc_error(std::string_view message, std::int32_t code, PGCTime time);
    pgc_error(const DidedMessage& message, PGCTime time)
        : pgc_error(message.text, message.code, std::move(time)) {}

    const PGCTime& GetPGCTime() const { return time_; }

private:
    PGCTime time_;
};
