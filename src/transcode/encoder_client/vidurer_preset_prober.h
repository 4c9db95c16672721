#pragma once

#include <cstdint>
#include <string>

#include "model/project/settings/preset_prober.h"
#include "transcode/encoder_library/preset_parser.h"
#include "transcode/encoder_library/push_encoder.h"

class FileSpec;

namespace Vidurer {
class CReadStream;
}

/// Reads what an encoder preset produces, for the summary that a project keeps beside the preset's data.
/// Audio rates are kbit/s × 1,024 and video rates Mbit/s × 1,048,576, as stored projects hold them.
class VidurerPresetProber : public PresetProber {
public:
    /// Throws `TranscodeExceptions::EncoderSetupError` when the encoder cannot be opened.
    VidurerPresetProber();
    ~VidurerPresetProber() override;

    /// Throws `TranscodeExceptions::LoadPresetError`, or `EncoderSetupError` for a format other than
    /// "MPEG2-DVD". Fields set before a failure keep their values.
    void LoadPreset(Vidurer::CReadStream& stream);
    void LoadPresetData(const std::string& data);
    /// Whether a preset file is older than the encoder can use.
    bool IsIncompatible(const FileSpec& preset);

    PresetSummary Probe(const std::string& data) override;

    std::uint32_t audio_min_bitrate = 0;
    std::uint32_t audio_max_bitrate = 0;
    std::uint32_t audio_mean_bitrate = 0;
    std::uint32_t video_min_bitrate = 0;
    std::uint32_t video_max_bitrate = 0;
    std::uint32_t video_mean_bitrate = 0;
    bool is_ntsc = false;
    bool has_video = false;
    std::uint32_t audio_format = 3;  ///< 0 LPCM, 1 AC-3, 2 MPEG audio, 3 none or unknown.
    std::uint32_t aspect_ratio = 1;  ///< 0 square pixels, 1 4:3, 2 16:9.

private:
    void ReadAudio(const Vidurer::IVPresetFileParser& file);
    void ReadVideo();

    Vidurer::CPushEncoder encoder_;
    Vidurer::CPresetParser parser_;
};
