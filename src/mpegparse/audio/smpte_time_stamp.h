#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

enum class TimeCodeRate : std::uint8_t {
    None,
    Fps23_98,
    Fps24,
    Fps25,
    Fps29_97,
    Fps30,
    Fps50,
    Fps59_94,
    Fps60
};

struct TimeCodeKind {
    TimeCodeRate rate = TimeCodeRate::None;
    bool drop_frame = false;

    bool operator==(const TimeCodeKind&) const = default;
};

/// The record that an AC-3 file may carry in front of each frame. It names the first timecode frame at or
/// after the start of the audio frame, and the samples between the two.
struct SMPTETimeStamp {
    static constexpr std::size_t kSize = 16;

    // Binary-coded decimal, but read as plain binary at `TimeCodeRate::Fps30`.
    std::uint16_t hours = 0;
    std::uint16_t minutes = 0;
    std::uint16_t seconds = 0;
    std::uint16_t frames = 0;
    std::uint16_t sample_offset = 0;
    TimeCodeKind kind{};

    // The stored form is eight big-endian words.
    static SMPTETimeStamp Load(std::span<const std::uint8_t, kSize> bytes);
    std::array<std::uint8_t, kSize> Store() const;
};

// Nothing for a record with an impossible field or without a known rate.
std::optional<std::int32_t> TimeStampToFrames(const SMPTETimeStamp& stamp);
std::optional<double> TimeStampToSeconds(const SMPTETimeStamp& stamp, double sample_rate);

// The rate must not be `None`.
SMPTETimeStamp FramesToTimeStamp(std::int32_t frames, TimeCodeKind kind);
SMPTETimeStamp SecondsToTimeStamp(double seconds, TimeCodeKind kind, double sample_rate);
