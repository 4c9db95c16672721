#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

/// What a stream of a VOB carries. The values are stored in projects.
enum class TrackType : std::uint32_t {
    None,
    NAV,
    HLI,
    Video,
    Audio,  ///< Stands for any of the audio coding types, AC3 to DTS.
    AC3,
    MPA,
    PCM,  ///< DVD-Video linear PCM; the next four are the DVD-Audio modes.
    A_PCM48,
    A_PCM441,
    MLP48,
    MLP441,
    DTS,
    SPU,
    RTI,
    VBI,
    DIVX,
    ProgramEnd,
};

constexpr bool IsAudioCodingType(TrackType type) { return type >= TrackType::AC3 && type <= TrackType::DTS; }

constexpr bool IsAudioType(TrackType type) { return type == TrackType::Audio || IsAudioCodingType(type); }

/// Negative, zero or positive. `Audio` equals every audio coding type, yet two coding types stay distinct.
constexpr int CompareTrackTypes(TrackType a, TrackType b) {
    if (IsAudioCodingType(a) != IsAudioCodingType(b)) (IsAudioCodingType(a) ? a : b) = TrackType::Audio;
    return (a > b) - (a < b);
}

/// The name that dumps print; empty for a value outside the enumeration.
std::string_view TrackTypeName(TrackType type);

/// Identifies one stream of a VOB. A key of type `Audio` matches that stream number in any audio coding.
struct TrackKey {
    TrackType type = TrackType::None;
    std::uint32_t number = 0;

    friend constexpr bool operator==(TrackKey a, TrackKey b) {
        return CompareTrackTypes(a.type, b.type) == 0 && a.number == b.number;
    }
    friend constexpr bool operator<(TrackKey a, TrackKey b) {
        const int order = CompareTrackTypes(a.type, b.type);
        return order != 0 ? order < 0 : a.number < b.number;
    }
};

/// "Video", or "AC3#1" for a type that can occur more than once.
std::string ToString(TrackKey key);

std::ostream& operator<<(std::ostream& out, TrackType type);
std::ostream& operator<<(std::ostream& out, TrackKey key);
