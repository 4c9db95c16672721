/*
 * Picks the preset that an entry is encoded with and derives bit rates and expected sizes from it.
 * A valid chosen preset wins and its rates are used untouched; otherwise the automatic preset is
 * looked up by a name built from the television system and the process-wide audio format. Only the
 * automatic rates are then fitted to the entry's limits. The size estimate builds on those rates
 * and on the end that EncodedEnd gives.
 */
#include "transcode/policy/transcode_presets.h"

#include <algorithm>

#include "core/media/frame_sizes.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "transcode/policy/transcode_jobs.h"
#include "transcode/policy/transcode_settings.h"
#include "transcode/policy/transcode_state.h"
#include "transcode/transcode_exceptions.h"

namespace TranscodeUtilities {
namespace {

// The automatic rates may fall below the least of a DVD by one bit, as stored projects have them.
constexpr std::uint32_t kAutoMinVideoBitrate = 1'999'999;

// The result is a lookup key and must match the name of a stored preset: PAL with MPEG sound gives
// "Internal/PAL MPEG". kUnchosenAudioFormat lands in the default case.
std::u16string AutoPresetName(bool ntsc, eAudioSelector audio_format) {
    const std::u16string system = ntsc ? u"NTSC" : u"PAL";
    switch (audio_format) {
        case eAudioSelector::PCM: return u"Internal/" + system + u" PCM";
        case eAudioSelector::MPEG: return u"Internal/" + system + u" MPEG";
        // Dolby Digital, and any value that names no format.
        default: return u"Internal/" + system + u" Dolby Digital";
    }
}

TranscodeBitRates RatesOf(const VidurerPresetEditor& preset) {
    const PresetInfoEditor info = preset.GetPresetInfo();
    return {
        .video = {info.GetVideoMinBitrate(), info.GetVideoMeanBitrate(), info.GetVideoMaxBitrate()},
        .audio = {info.GetAudioMinBitrate(), info.GetAudioMeanBitrate(), info.GetAudioMaxBitrate()},
    };
}

/// A limit of 0 is none.
void KeepTo(std::uint32_t& rate, std::uint32_t limit) {
    if (limit != 0) rate = std::min(rate, limit);
}

}  // namespace

VidurerPresetEditor GetAutoPreset(const ZREditor& project) {
    const bool ntsc = project.GetZROverview().GetIsNTSC();
    return project.GetVidurerPresets().FindByName(AutoPresetName(ntsc, GetAutoAudioFormat()));
}

VidurerPreset MakeAutoPresetSettings(const ZREditor& project) {
    const VidurerPresetEditor preset = GetAutoPreset(project);
    if (!preset.IsValid()) throw TranscodeExceptions::LoadPresetError("Auto preset not found");
    // With match_source set, the source may override these settings. The validity test above has
    // to come first, since a missing preset shows itself only as an invalid editor.
    return VidurerPreset(preset.GetPresetData(), preset.GetPresetInfo().GetIsNTSC(), /*match_source=*/true);
}

std::unique_ptr<VidurerPreset> GetMenuTranscodeSettings(const ZREditor& project,
                                                        eAspectRatioType aspect_ratio) {
    auto settings = std::make_unique<VidurerPreset>(MakeAutoPresetSettings(project));
    settings->aspect_ratio = aspect_ratio;
    return settings;
}

TranscodeBitRates GetBitRates(const ZREditor& project, const std::string& sf_name) {
    const VidurerPresetEditor chosen = FindChosenPreset(project, sf_name);
    // The entry's usage and space limits play no part here; they bind the automatic preset alone.
    if (chosen.IsValid()) return RatesOf(chosen);

    const VidurerPresetEditor automatic = GetAutoPreset(project);
    if (!automatic.IsValid()) throw TranscodeExceptions::LoadPresetError("Getting bit rates");
    TranscodeBitRates rates = RatesOf(automatic);
    const SFEditor entry = project.GetSF(sf_name);
    // The lowest value wins: a mean of 6,000,000 with limits of 5,000,000 and 4,000,000 becomes
    // 4,000,000. The steps only ever lower the mean, and a limit of 0 leaves it alone.
    KeepTo(rates.video.mean, entry.GetUsageVideoBitrateLimit());
    KeepTo(rates.video.mean, entry.GetSpaceVideoBitrateLimit());
    KeepTo(rates.video.mean, rates.video.max);
    rates.video.min = kAutoMinVideoBitrate;
    return rates;
}

TranscodeBitRates GetMenuBitRates(const ZREditor& project) {
    const VidurerPresetEditor automatic = GetAutoPreset(project);
    if (!automatic.IsValid()) {
        throw TranscodeExceptions::LoadPresetError("Auto preset not found (for menu bitrate)");
    }
    return RatesOf(automatic);
}

std::int64_t StillSizeLimit(bool mpeg1, std::int32_t width) {
    // Both conditions must hold for the smaller buffer; MPEG-1 at another width gets the general
    // limit.
    return mpeg1 && width == frame_size::kHalfWidth ? kVideoCDStillBufferBytes : kStillSizeLimit;
}

std::int64_t GetEstimatedSize(const ZREditor& project, const std::string& sf_name, std::uint32_t stream_id,
                              const TranscodeJob& job) {
    const BasicSessionFileMgr media(project, sf_name, 0);
    // Asked before GetStream, so that an unknown number yields 0 bytes.
    if (!media.GetSession().HasStream(stream_id)) return 0;
    const DVDStream stream = media.GetSession().GetStream(stream_id);
    if (stream.IsVideo() && !stream.IsMotionVideo()) return kStillSizeLimit;
    if (!stream.IsVideo() && !stream.IsAudio()) return 0;

    const TranscodeBitRates rates = GetBitRates(project, sf_name);
    const std::uint32_t rate = stream.IsVideo() ? rates.video.mean : rates.audio.mean;
    // Video jobs have no played end and count in full. Sound of 7,200 seconds that is played up to
    // 60 counts for 62.
    const double seconds = EncodedEnd(job, stream.Duration());
    // Bits to bytes, worked in double because the product outgrows 32 bits: 8,000,000 bits per
    // second for 600 seconds is 4,800,000,000 bits, or 600,000,000 bytes.
    return static_cast<std::int64_t>(static_cast<double>(rate) * seconds * 0.125);
}

}  // namespace TranscodeUtilities
