#include "transcode/encoder_library/encoder_settings.h"

#include "core/media/frame_sizes.h"
#include "platform/encoding/audio_encoder.h"
#include "platform/encoding/video_encoder.h"
#include "transcode/encoder_library/output_formats.h"

namespace Vidurer {

namespace {

namespace enc = platform::encoding;

// The preset's rates are Mbit/s.
constexpr double kBitsPerMbit = 1'000'000.0;
// Of what a Video CD's buffer holds, what one picture may take: half. More codes some films better, but
// leaves the pictures after a large one so little that which get it turns on the smallest change.
constexpr double kVideoCDPictureBufferShare = 0.5;

}  // namespace

std::uint32_t EncoderSettings::VideoPasses() const {
    // Only a variable rate is shared out by a first pass, and only while one pass is not forced.
    const PresetVideoSettings& v = Video();
    return v.constant_rate || v.one_pass_forced ? 1 : v.passes;
}

bool EncoderSettings::CodesFields() const {
    const PresetVideoSettings& v = Video();
    return preset->video != PresetVideo::Mpeg1 && !v.progressive && v.frame_rate != frame_rate_code::kFilm;
}

std::optional<PropertySlot> EncoderSettings::Slot(std::uint32_t component, std::uint32_t property) {
    if (component == component::kMultiplexer && property == multiplexer_property::kOutputKind) {
        return PropertySlot{.number = &output_kind};
    }
    if (component == component::kAudio && HasAudio()) {
        PresetAudioSettings& a = preset->audio_settings;
        if (property == audio_property::kBitRate) return PropertySlot{.number = &a.bit_rate};
        if (property == audio_property::kLayer) return PropertySlot{.number = &a.layer};
        if (property == audio_property::kDolbyByteOrder) return PropertySlot{.number = &dolby_byte_order};
    }
    if (component != component::kVideo || !HasVideo()) return std::nullopt;
    PresetVideoSettings& v = preset->video_settings;
    switch (property) {
        case video_property::kTVSystem: return PropertySlot{.number = &v.tv_system};
        case video_property::kFrameRateCode: return PropertySlot{.number = &v.frame_rate};
        case video_property::kAspectCode: return PropertySlot{.number = &v.aspect};
        case video_property::kRateControl: return PropertySlot{.flag = &v.constant_rate};
        case video_property::kOnePass: return PropertySlot{.flag = &v.one_pass_forced};
        case video_property::kTopFieldFirst: return PropertySlot{.flag = &v.top_field_first};
        case video_property::kProgressiveFrames:
        case video_property::kProgressiveSequence: return PropertySlot{.flag = &v.progressive};
        case video_property::kDynamicGOPs: return PropertySlot{.type = kBool, .flag = &dynamic_gops};
        // A rate that the preset lacks can be read once it is set.
        case video_property::kMaxRate: return PropertySlot{.type = kFloat, .rate = &v.max_rate};
        case video_property::kMeanRate: return PropertySlot{.type = kFloat, .rate = &v.mean_rate};
        case video_property::kMinRate: return PropertySlot{.type = kFloat, .rate = &v.min_rate};
        case video_property::kConstantRate: return PropertySlot{.type = kFloat, .rate = &v.constant};
        default: return std::nullopt;
    }
}

enc::VideoSettings EncoderSettings::VideoEncoderSettings() const {
    const PresetVideoSettings& v = Video();
    const bool film = v.frame_rate == frame_rate_code::kFilm;
    enc::VideoSettings settings{
        .codec = preset->video == PresetVideo::Mpeg1 ? enc::VideoCodec::Mpeg1 : enc::VideoCodec::Mpeg2,
        .width = static_cast<int>(v.width),
        .height = static_cast<int>(v.height),
        .rate = CodedRate(v.frame_rate),
        .aspect = v.aspect == 3 ? enc::DisplayAspect::Wide16x9 : enc::DisplayAspect::Standard4x3,
        .lines_625 = v.tv_system == 1,
        // The push encoder starts every group itself; the codec's own limit lies a picture beyond, so that
        // it never starts one first.
        .gop_length = static_cast<int>(v.gop) + 1,
        .b_pictures = static_cast<int>(v.b_pictures),
        .interlaced = !v.progressive && !film,
        .top_field_first = v.top_field_first,
        .constant_rate = v.constant_rate,
        .slice_threads = enc::kSliceThreads,
        // The caller's thread makes the next picture while this one is coded.
        .coding_thread = true,
    };
    const auto bits = [](const std::optional<float>& rate) {
        return static_cast<std::int64_t>(rate.value_or(0) * kBitsPerMbit + 0.5);
    };
    settings.mean_rate = v.constant_rate ? bits(v.constant) : bits(v.mean_rate);
    settings.max_rate = v.constant_rate ? bits(v.constant) : bits(v.max_rate);
    settings.min_rate = v.constant_rate ? bits(v.constant) : bits(v.min_rate);
    settings.vbv_bits = v.vbv_bits;
    // A Super Video CD's packs give the video little more than its own maximum rate, and start it by its mean
    // rate over its whole length: a short stream that started full, and so carried the buffer on top of its
    // rate, would be more than the packs can bring before its pictures are due.
    // The codec would pay for that low start with seconds of coarse pictures: it is let to spend the buffer
    // sooner and to hold its quantiser steadier.
    if (!v.constant_rate && v.width == frame_size::kSVCDWidth) {
        settings.start_bits = v.vbv_bits / 4;
        settings.steady_quality = true;
    }
    // At the rates of a Video CD and a Super Video CD the codec's own quantisers leave pictures of fine
    // detail a dB or more short of what the rate allows. Weighing each coefficient's bits against its error
    // gives them that, for a little more time, and so does letting an intra picture take half of what the
    // small buffer holds. A DVD's pictures are coded as the codec would.
    if (preset->video == PresetVideo::Mpeg1 || v.width == frame_size::kSVCDWidth) {
        settings.weigh_coefficients = true;
        settings.picture_buffer_share = kVideoCDPictureBufferShare;
    }
    return settings;
}

VideoPatcher::Frames EncoderSettings::CodedFrames() const {
    if (Video().frame_rate == frame_rate_code::kFilm) return VideoPatcher::Frames::Pulldown;
    // MPEG-1 has no fields to show a frame as.
    if (Video().progressive && preset->video != PresetVideo::Mpeg1) return VideoPatcher::Frames::Progressive;
    return VideoPatcher::Frames::AsCoded;
}

enc::AudioSettings EncoderSettings::AudioEncoderSettings(std::uint32_t input_rate) const {
    const PresetAudioSettings& a = preset->audio_settings;
    const enc::AudioCodec codec = preset->audio == PresetAudio::DolbyDigital ? enc::AudioCodec::Ac3
                                  : preset->audio == PresetAudio::MpegAudio  ? enc::AudioCodec::Layer2
                                                                             : enc::AudioCodec::Pcm16;
    return {.codec = codec,
            .bit_rate = static_cast<int>(a.bit_rate * 1000),
            .output_rate = static_cast<int>(a.sample_rate),
            .input_rate = static_cast<int>(input_rate)};
}

}  // namespace Vidurer
