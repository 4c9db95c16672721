#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "codecs/video_encoder/still_encoder.h"
#include "model/project/settings/preset_prober.h"
#include "model/project/settings/vidurer_preset_editor.h"
#include "schema/e_aspect_ratio_type.h"
#include "transcode/encoder_client/vidurer_preset.h"

class ZREditor;

// The presets that media are transcoded with, the bit rates that those give, and the bytes they will take.
// Rates are bits per second.
namespace TranscodeUtilities {

struct TranscodeJob;

struct TranscodeBitRates {
    PresetSummary::Bitrates video;
    PresetSummary::Bitrates audio;

    bool operator==(const TranscodeBitRates&) const = default;
};

/// The preset for media whose user chose none: by the project's television system and the automatic audio
/// format. An invalid editor when the project lacks it.
VidurerPresetEditor GetAutoPreset(const ZREditor& project);

/// The settings of the automatic preset, which the source may override. Throws `LoadPresetError` when the
/// project lacks the preset.
VidurerPreset MakeAutoPresetSettings(const ZREditor& project);
/// The same, coded at `aspect_ratio`.
std::unique_ptr<VidurerPreset> GetMenuTranscodeSettings(const ZREditor& project,
                                                        eAspectRatioType aspect_ratio);

/// The rates of the entry's chosen preset as they stand; or the automatic preset's, whose mean video rate
/// keeps to the entry's limits and to the maximum.
TranscodeBitRates GetBitRates(const ZREditor& project, const std::string& sf_name);
/// The automatic preset's rates as they stand.
TranscodeBitRates GetMenuBitRates(const ZREditor& project);

/// The bytes that `job`'s transcode of the stream will take: a still is kept under a fixed size, other
/// streams are coded at their mean rate for as long as the job encodes them (`EncodedEnd`), which for sound
/// that runs on far past what plays it is much less than its length. 0 for a stream that the entry lacks.
std::int64_t GetEstimatedSize(const ZREditor& project, const std::string& sf_name, std::uint32_t stream_id,
                              const TranscodeJob& job);

/// The most bytes that a transcoded still may take on a DVD or a Super Video CD.
inline constexpr std::int64_t kStillSizeLimit = kStillBufferBytes;

/// The most bytes that a transcoded still of `width` may take, as MPEG-1 or MPEG-2: a Video CD's ordinary
/// still is decoded from a buffer of its own, a fifth of the others'.
std::int64_t StillSizeLimit(bool mpeg1, std::int32_t width);

}  // namespace TranscodeUtilities
