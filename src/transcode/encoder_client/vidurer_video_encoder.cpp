/*
 * Configures the encoder for a run of pictures and then passes them on one by one. The constructor
 * does the whole setup in a fixed order: coding settings, a description of the input checked
 * against the encoder's capabilities, a silent audio input, metadata and the number of passes; a
 * failure in one of these steps throws. After that, `Prepare` resets the picture count and each
 * write hands the encoder one packed or planar picture with its frame number. Committing keeps the
 * video file and drops the audio file.
 */
#include "transcode/encoder_client/vidurer_video_encoder.h"

#include <algorithm>

#include "core/util/timecode/timecode_util.h"
#include "core/util/unicode.h"
#include "transcode/encoder_client/vidurer_preset.h"
#include "transcode/encoder_library/codec_info.h"
#include "transcode/encoder_library/identifiers.h"
#include "transcode/encoder_library/metadata.h"
#include "transcode/transcode_exceptions.h"

using TranscodeExceptions::EncoderSetupError;

namespace {

namespace vp = Vidurer::video_property;
constexpr std::uint32_t kVideo = Vidurer::component::kVideo;

constexpr std::uint32_t kWideAspectCode = 3, kStandardAspectCode = 2;
constexpr std::uint32_t kVariableRate = 0;
constexpr double kMbitPerBit = 0.000001;
// Constant-rate coding below this average gives way to variable-rate coding.
constexpr float kLowestConstantRate = 6.0f;
constexpr float kLowestMinimumRate = 1.5f;
// Time codes are placed a few milliseconds late so that truncation cannot move them a picture back.
constexpr double kTimecodeRounding = 8;
constexpr std::uint32_t kAllMetadata = 0xfff07fff;
constexpr char16_t kSourcePathItem[] = u"Source Path";
constexpr std::uint32_t kSessionInterface = 1;

// A capability word with this bit set stands for no restriction. It must be tested before the word
// is used as a count or a value.
bool HasAnyValue(std::uint32_t word) { return (word & VidurerEncoder::kAnyValue) != 0; }

}  // namespace

VidurerVideoEncoder::VidurerVideoEncoder(const std::u16string& source_path, const std::u16string& destination,
                                         const VidurerPreset& preset, VEFVideoContext& context)
    : VidurerEncoder(source_path, destination, preset) {
    // Set ahead of `SetupVideoInput`, which passes this count to the encoder as the duration.
    frame_count_ = context.FrameCount();
    if (!video_present_) {
        throw TranscodeExceptions::VideoNotPresent(
            "Attempting to transcode video with an audio-only preset/codec combination");
    }
    SetupCoding(context);
    SetupVideoInput(context);
    SilenceAudio();
    // `SetupMetadata` works through this pointer, so it has to be filled first.
    if (encoder_->GetMetadata(metadata_) != 0) throw EncoderSetupError("Error getting metadata props");
    SetupMetadata(source_path);
    if (encoder_->GetNumPassesVideo(pass_count_) != 0) {
        throw EncoderSetupError("Can't query encoder for number of passes");
    }
}

// Defined here because the header only declares `CMetadata`, and the `unique_ptr` needs the
// complete type to delete it.
VidurerVideoEncoder::~VidurerVideoEncoder() = default;

bool VidurerVideoEncoder::CodesWide() const {
    return GetProperty(kVideo, vp::kAspectCode, "Error getting encoder aspect ratio") == kWideAspectCode;
}

void VidurerVideoEncoder::SetupCoding(const VEFVideoContext& context) {
    const std::uint8_t on = 1;
    if (encoder_->SetProperty(kVideo, vp::kDynamicGOPs, &on, 1, 0) != 0) {
        throw EncoderSetupError("Can't set dynamic GOP placement");
    }
    // An encoder session file goes where the codec has a place for one; this library keeps none.
    if (Vidurer::IVCodecInfo* codec = nullptr; encoder_->AcquireCodec(Vidurer::kVideo, &codec) == 0) {
        void* session = nullptr;
        codec->QueryInterface(kSessionInterface, &session);
        codec->Release();
    }
    RequestGroups(context);
    const VidurerPreset& preset = *preset_;
    // The tests on these optional fields ask whether a value is present, not whether it is true: a
    // stored false is written to the encoder, while an absent value leaves what the encoder
    // already has.
    if (preset.progressive) {
        SetProperty(kVideo, vp::kProgressiveSequence, *preset.progressive,
                    "Error setting encoder to progressive sequence");
        SetProperty(kVideo, vp::kProgressiveFrames, *preset.progressive,
                    "Error setting encoder to progressive sequence");
    }
    if (preset.top_field_first) {
        SetProperty(kVideo, vp::kTopFieldFirst, *preset.top_field_first,
                    "Error setting encoder top field first flag");
    }
    if (preset.aspect_ratio) {
        SetProperty(kVideo, vp::kAspectCode,
                    *preset.aspect_ratio == eAspectRatioType::Wide ? kWideAspectCode : kStandardAspectCode,
                    "Error setting encoder aspect ratio");
    }
    // An absent value and false both leave the frame rate code alone. `SetupTimecodes` runs later
    // and sets the same property, so its choice stands when there are time codes.
    if (preset.film.value_or(false)) {
        SetProperty(kVideo, vp::kFrameRateCode, Vidurer::frame_rate_code::kFilm,
                    "Error setting encoder for 23.976 operation");
    }
    if (!preset.timecodes.empty()) SetupTimecodes();
    if (preset.max_video_bitrate || preset.average_video_bitrate) SetupBitRates();
}

// Asks for a new group of pictures at each chapter, so that the chapter point falls on the start
// of a group. A null list means that there are no chapters.
void VidurerVideoEncoder::RequestGroups(const VEFVideoContext& context) {
    const std::vector<Chapter>* chapters = context.Chapters();
    if (!chapters) return;
    const float rate = context.FrameRate();
    for (const Chapter& chapter : *chapters) {
        // Rounds to the nearest picture: at 25 pictures a second, a chapter at 10.03 s gives
        // 250.75, plus 0.5 is 251.25, so picture 251.
        const auto frame = static_cast<std::uint32_t>(rate * chapter.time + 0.5);
        // The video opens with a group of its own, so a chapter at the very start needs no
        // request.
        if (frame == 0) continue;
        const Vidurer::ZentTimelineObject request{.kind = Vidurer::ZentTimelineObject::kGOPRequest};
        if (encoder_->AddTimelineObject(request, Vidurer::ZentTimeCode::Frames(frame)) != 0) {
            throw TranscodeExceptions::EncoderGOPSetupError("Error adding GOP request");
        }
    }
}

// Chooses one frame rate code for the whole video, then places each time code as a mark on the
// picture where it takes effect. Without the NTSC setting, the PAL code and 25 pictures a second
// stay in force.
void VidurerVideoEncoder::SetupTimecodes() {
    const VidurerPreset& preset = *preset_;
    std::uint32_t code = Vidurer::frame_rate_code::kPAL;
    double nominal = 25.0;
    bool ntsc_based = false, drop_frame = false;
    if (preset.ntsc && preset.film.value_or(false)) {
        code = Vidurer::frame_rate_code::kFilm, nominal = 24000.0 / 1001, ntsc_based = true;
    } else if (preset.ntsc) {
        // `front` needs a list that is not empty, which the check in `SetupCoding` ensures. The
        // first entry decides on drop-frame counting for all the others.
        drop_frame = preset.timecodes.front().drop_frame;
        code = drop_frame ? Vidurer::frame_rate_code::kNTSCDropFrame : Vidurer::frame_rate_code::kNTSC;
        nominal = 30000.0 / 1001, ntsc_based = true;
    }
    SetProperty(kVideo, vp::kFrameRateCode, code, "Error setting encoder frame rate");
    for (const VidurerPreset::Timecode& timecode : preset.timecodes) {
        const double seconds = UTimecodeUtil::StringToTimecode(timecode.text, ntsc_based, drop_frame, false);
        const Vidurer::ZentTimelineObject mark{
            .kind = Vidurer::ZentTimelineObject::kTimecode,
            .value = static_cast<std::uint32_t>(seconds * 1000 + kTimecodeRounding)};
        // Truncates, unlike the rounding in `RequestGroups`: 10 s at 30000/1001 is 299.7 and gives
        // picture 299.
        const auto frame = static_cast<std::uint32_t>(nominal * timecode.time);
        if (encoder_->AddTimelineObject(mark, Vidurer::ZentTimeCode::Frames(frame)) != 0) {
            throw EncoderSetupError("Error Setting transcoded file timecode");
        }
    }
}

// Fits the preset's rates into what the encoder now holds. Low constant rates stay constant,
// higher ones that are asked to go below 6 Mbit/s become variable, and variable rates are kept in
// the order minimum, mean, maximum.
void VidurerVideoEncoder::SetupBitRates() {
    const VidurerPreset& preset = *preset_;
    const bool constant =
        GetProperty(kVideo, vp::kRateControl, "Error getting encoder CBR/VBR") != kVariableRate;
    // The encoder's present maximum, mean and minimum in Mbit/s; x, y and z below are the wanted
    // ones. Under a constant rate all three hold that single rate.
    float a = 0, b = 0, c = 0;
    if (!constant) {
        a = GetFloatProperty(kVideo, vp::kMaxRate, "Error checking VBR max bitrate");
        b = GetFloatProperty(kVideo, vp::kMeanRate, "Error checking VBR avg bitrate");
        c = GetFloatProperty(kVideo, vp::kMinRate, "Error checking VBR min bitrate");
    } else {
        a = b = c = GetFloatProperty(kVideo, vp::kConstantRate, "Error checking CBR bitrate");
    }
    // The record holds bits per second, so 8,000,000 becomes 8. A rate that the record lacks keeps
    // the encoder's present one.
    float x = preset.max_video_bitrate ? static_cast<float>(*preset.max_video_bitrate * kMbitPerBit) : a;
    float y =
        preset.average_video_bitrate ? static_cast<float>(*preset.average_video_bitrate * kMbitPerBit) : b;
    // A preset that gives only a maximum may put it under the present mean, which then has to come
    // down with it.
    y = std::min(x, y);
    // A preset of a constant rate below a DVD's lowest is a Video CD's, whose disc takes no more: the
    // variable rates that a DVD's encodes are kept to would lift it to at least 1.5 Mbit/s.
    if (constant && a < kLowestConstantRate) {
        if (y != a) SetFloatProperty(kVideo, vp::kConstantRate, y, "Error setting CBR bitrate");
        return;
    }
    float z = std::min(y, c);
    bool variable = !constant;
    if (constant && y < kLowestConstantRate) {
        SetProperty(kVideo, vp::kRateControl, kVariableRate, "Error setting to VBR");
        SetProperty(kVideo, vp::kOnePass, 1, "Error setting to one pass");
        variable = true;
    }
    if (variable) {
        // The mean is kept to 90% of the maximum and the minimum to 80% of the mean, then the
        // floor of 1.5 pushes back upwards. With x = 1.6, y falls to 1.44 and z to 1.15; the floor
        // lifts z to 1.5, y follows to 1.5, and x stays at 1.6. The upward steps must come last,
        // or the floor could leave the minimum above the mean.
        y = std::min(y, 0.9f * x);
        z = std::min(z, 0.8f * y);
        z = std::max(z, kLowestMinimumRate);
        y = std::max(y, z);
        x = std::max(x, y);
        // After a switch from a constant rate, a, b and c do not hold the variable-rate
        // properties, so all three are written even where the numbers agree.
        if (x != a || constant) SetFloatProperty(kVideo, vp::kMaxRate, x, "Error setting VBR max bitrate");
        if (y != b || constant) SetFloatProperty(kVideo, vp::kMeanRate, y, "Error setting VBR avg bitrate");
        if (z != c || constant) SetFloatProperty(kVideo, vp::kMinRate, z, "Error setting VBR min bitrate");
        return;
    }
    // Reached only by a constant rate that stays at 6 Mbit/s or more. Here b is the present
    // constant rate, so an unchanged rate is not written again.
    y = std::max(std::min(x, y), kLowestMinimumRate);
    if (y != b) SetFloatProperty(kVideo, vp::kConstantRate, y, "Error setting CBR bitrate");
}

void VidurerVideoEncoder::SetupVideoInput(const VEFVideoContext& context) {
    Vidurer::CInputProps& props = *video_props_;
    if (props.SetVideoInputType(context.VideoType()) != 0) {
        throw TranscodeExceptions::VideoTypeNotSupported("Can't set video input type");
    }
    if (props.SetColorSpace(context.ColorSpace()) != 0) {
        throw TranscodeExceptions::VideoTypeNotSupported("Can't set video color spacein");
    }
    const float rate = context.FrameRate();
    // The two entries are the lowest and the highest rate that the encoder takes, both included.
    if (rate < video_caps_.frame_rates[0] || rate > video_caps_.frame_rates[1]) {
        throw TranscodeExceptions::BadFrameRate("Video frame rate not supported by encoder");
    }
    if (props.SetVideoFrameRate(rate) != 0) throw EncoderSetupError("Can't set frame rate.");
    height_ = context.Height();
    width_ = context.Width();
    // Comes before the size check, so that the snapped frame is the one compared, passed on and
    // later used for cropping.
    if (context.SnapFrameSize()) SnapFrameSize(height_, width_);
    // With the any-value bit set, the word is far larger than the table; the limit keeps the
    // search inside the array.
    const std::uint32_t count = std::min<std::uint32_t>(video_caps_.size_count, video_caps_.sizes.size());
    const bool listed =
        std::any_of(video_caps_.sizes.begin(), video_caps_.sizes.begin() + count,
                    [&](FrameSize size) { return size.width == width_ && size.height == height_; });
    if (!HasAnyValue(video_caps_.size_count) && !listed) {
        throw TranscodeExceptions::BadFrameSize("Video frame size not supported by encoder");
    }
    if (props.SetVideoFrameSize(height_, width_) != 0) {
        throw TranscodeExceptions::BadFrameSize("Can't set video frame size.");
    }
    if (props.SetVideoTopFieldFirst(context.TopFieldFirst()) != 0) {
        throw EncoderSetupError("Can't set top field first flag");
    }
    if (props.SetVideoDuration(Vidurer::ZentTimeCode::Frames(frame_count_)) != 0) {
        throw EncoderSetupError("Can't set duration.");
    }
}

// A preset with audio still expects an audio input, so this describes one of zero length. Where
// the encoder takes any value, channels and chunk size are given as 0 and the rate as 48,000;
// otherwise its own listed values are used.
void VidurerVideoEncoder::SilenceAudio() {
    if (!audio_present_) return;
    constexpr const char* kFailed = "Error diabling audio for video transcode";
    Vidurer::CInputProps& props = *audio_props_;
    const std::uint32_t channels = HasAnyValue(audio_caps_.channels) ? 0 : audio_caps_.channels;
    const std::uint32_t chunk = HasAnyValue(audio_caps_.chunk) ? 0 : audio_caps_.chunk;
    const std::uint32_t rate =
        HasAnyValue(audio_caps_.sample_rates.count) ? 48'000 : audio_caps_.sample_rates.values[0];
    // The calls run in order and stop at the first failure, which throws.
    if (props.SetAudioChannels(channels) != 0 || props.SetAudioChunkSize(chunk) != 0 ||
        props.SetAudioDuration(Vidurer::ZentTimeCode::Frames(0)) != 0 || props.SetAudioEncoding(1) != 0 ||
        props.SetAudioFrequency(rate) != 0) {
        throw EncoderSetupError(kFailed);
    }
}

void VidurerVideoEncoder::SetupMetadata(const std::u16string& source_path) {
    // The view leaves out the array's closing zero, so the length passed on is 11. Lengths here
    // count UTF-16 units, not bytes.
    constexpr std::u16string_view kName = kSourcePathItem;
    if (!source_path.empty() &&
        metadata_->AddCustomMetadata(kName.data(), static_cast<std::uint32_t>(kName.size()),
                                     source_path.data(),
                                     static_cast<std::uint32_t>(source_path.size())) != 0) {
        throw EncoderSetupError("Error adding metadata to output file");
    }
    // Fills one standard item. Absent text, or an id that the encoder does not know, is passed
    // over without an error; the property obtained is released here.
    const auto set_item = [&](std::uint32_t id, const std::optional<std::u16string>& text) {
        if (!text) return;
        std::uint32_t type = 0;
        Vidurer::IVProperty* property = nullptr;
        if (metadata_->GetNthStandardMetadataInfoByID(id, type, &property) != 0) return;
        property->SetText(text->data(), static_cast<std::uint32_t>(text->size()));
        property->Release();
    };
    set_item(Vidurer::metadata_item::kProjectPath, preset_->project_path);
    set_item(Vidurer::metadata_item::kCreator, preset_->creator);
    // Comes after the items above have been set, so that they are part of what is written.
    if (metadata_->WriteInternalMetadata(kAllMetadata) != 0) {
        throw EncoderSetupError("Error setting up metadata in output file");
    }
}

void VidurerVideoEncoder::Prepare() {
    // The count covers the pictures since the latest `Prepare`, not the encoder's whole life.
    pictures_written_ = 0;
    VidurerEncoder::Prepare();
}

void VidurerVideoEncoder::WritePicture(const unsigned char* data, std::uint32_t size, std::int32_t stride,
                                       std::uint32_t frame) {
    // Counted ahead of the write, so a picture whose write fails is included.
    ++pictures_written_;
    // `WriteSample` takes arrays with one entry per plane. A packed picture is a single plane, so
    // the addresses of its size and stride serve as arrays of one.
    const void* planes[] = {data};
    if (encoder_->WriteSample(Vidurer::kVideo, stream_index_, planes, &size, &stride,
                              Vidurer::ZentTimeCode::Frames(frame), 0) != 0) {
        ThrowWritingError();
    }
}

void VidurerVideoEncoder::WritePlanes(const std::array<const unsigned char*, 3>& planes,
                                      const std::array<std::uint32_t, 3>& sizes,
                                      const std::array<std::int32_t, 3>& strides, std::uint32_t frame) {
    ++pictures_written_;
    const void* data[] = {planes[0], planes[1], planes[2]};
    // Copies, because the pointers handed over are not const and the caller's arrays must stay as
    // they are.
    std::array<std::uint32_t, 3> lengths = sizes;
    std::array<std::int32_t, 3> steps = strides;
    if (encoder_->WriteSample(Vidurer::kVideo, stream_index_, data, lengths.data(), steps.data(),
                              Vidurer::ZentTimeCode::Frames(frame), 0) != 0) {
        ThrowWritingError();
    }
}

void VidurerVideoEncoder::CommitOutputs(const std::string& video_file, const std::string& audio_file) {
    // Only the pictures matter here: the video file takes the destination's place, and an audio
    // file, if there is one, is deleted.
    MoveOnto(video_file, unicode::ConvertWideToByte(destination_));
    DeleteIfPresent(audio_file);
}
