#pragma once

#include <optional>
#include <string>
#include <string_view>

// The folders of a DVD and the names of the files in them. Names are matched exactly, in upper case.

inline constexpr char kVideoZoneFolder[] = "VIDEO_TS";
inline constexpr char kAudioZoneFolder[] = "AUDIO_TS";
inline constexpr char kJacketPictureFolder[] = "JACKET_P";

inline constexpr char kVideoManagerIFO[] = "VIDEO_TS.IFO";
inline constexpr char kVideoManagerVOB[] = "VIDEO_TS.VOB";
inline constexpr char kVideoManagerBUP[] = "VIDEO_TS.BUP";

inline constexpr char kSimpleAudioIFO[] = "AUDIO_PP.IFO";
inline constexpr char kAudioManagerIFO[] = "AUDIO_TS.IFO";
inline constexpr char kAudioManagerVOB[] = "AUDIO_TS.VOB";
inline constexpr char kAudioManagerBUP[] = "AUDIO_TS.BUP";
inline constexpr char kAudioStillsIFO[] = "AUDIO_SV.IFO";
inline constexpr char kAudioStillsVOB[] = "AUDIO_SV.VOB";
inline constexpr char kAudioStillsBUP[] = "AUDIO_SV.BUP";

/// The name of a file of a title set, such as "VTS_01_2.VOB" or "ATS_03_0.IFO".
struct TitleSetFileName {
    enum class Zone { Video, Audio };
    enum class Type { IFO, VOB, AOB, BUP };

    static constexpr int kLastTitleSet = 99;
    static constexpr int kLastPart = 9;

    Zone zone = Zone::Video;
    int title_set = 0;
    int part = 0;  ///< 0 for the navigation files and the menus; the titles fill parts 1 and up.
    Type type = Type::IFO;

    bool IsNavigation() const { return type == Type::IFO || type == Type::BUP; }
    std::string ToString() const;

    bool operator==(const TitleSetFileName&) const = default;
};

/// Nothing for any other name, the manager's "VIDEO_TS.IFO" among them.
std::optional<TitleSetFileName> ParseTitleSetFileName(std::string_view name);
