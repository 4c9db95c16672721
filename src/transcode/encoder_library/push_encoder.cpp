/*
 * Codes the pictures and samples that a caller pushes in, as one MPEG video stream and one audio
 * stream, in one or two passes. The public methods check state and arguments and then work on
 * `Impl`, which holds the settings, the pass counter and whatever the running pass has open.
 * BeginWriting only marks the pass as open; the first sample of a medium opens its encoder and
 * file, sinks write the coded bytes, and EndWriting flushes and commits. Both media share one
 * `status`, so a failed write in either stops the writing of both. The preset, output names and
 * timeline are fixed once the first pass has begun.
 */
#include "transcode/encoder_library/push_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <set>

#include "core/util/unicode.h"
#include "platform/encoding/audio_encoder.h"
#include "platform/encoding/video_encoder.h"
#include "transcode/encoder_library/codec_info.h"
#include "transcode/encoder_library/encoder_settings.h"
#include "transcode/encoder_library/identifiers.h"
#include "transcode/encoder_library/output_file.h"
#include "transcode/encoder_library/output_formats.h"
#include "transcode/encoder_library/ports.h"
#include "transcode/encoder_library/preset.h"
#include "transcode/encoder_library/service_manager.h"
#include "transcode/encoder_library/status.h"
#include "transcode/encoder_library/video_patcher.h"

namespace Vidurer {

CEncoder::CEncoder() = default;

// `services_` is null unless Init succeeded. Members of a derived encoder are already destroyed
// when this runs, so what they hold goes before the services do.
CEncoder::~CEncoder() {
    if (services_) services_->Release();
}

// Works once per encoder. A failed Create leaves `services_` null, so Init may then be called
// again.
std::uint32_t CEncoder::Init(ServiceCallback callback) {
    if (services_) return kWrongState;
    return IVServiceManager::Create(callback, &services_);
}

std::uint32_t CEncoder::GetServiceManager(IVServiceManager** manager) const {
    if (!manager) return kBadArgument;
    if (!services_) return kWrongState;
    // The added reference belongs to the caller, who must release it; the encoder keeps its own.
    services_->AddRef();
    *manager = services_;
    return kOk;
}

namespace {

namespace enc = platform::encoding;

// Every elementary MPEG video stream ends with a sequence end code.
constexpr std::uint8_t kSequenceEnd[] = {0x00, 0x00, 0x01, 0xB7};
// Frame rates that the video of either system may arrive at.
constexpr float kLowestNTSCRate = 23.97f, kHighestNTSCRate = 29.98f, kPALRate = 25.0f;

// Cuts the extension off the last path component only: "/out/movie.mpg" gives "/out/movie", while
// "/a.b/movie" stays whole because its dot lies before the last slash.
std::u16string StemOf(const std::u16string& destination) {
    const std::size_t slash = destination.rfind(u'/');
    const std::size_t dot = destination.rfind(u'.');
    return dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)
               ? destination.substr(0, dot)
               : destination;
}

/// `rows` of `row_bytes`, `step` apart from `top`, a line lower (`down`) or higher in `moved`: the row that
/// comes in at the edge is the nearest of the field that it joins, so that each field keeps its own rows.
void MoveALine(const std::uint8_t* top, std::ptrdiff_t step, std::int64_t rows, std::int64_t row_bytes,
               bool down, std::vector<std::uint8_t>& moved) {
    moved.resize(static_cast<std::size_t>(rows * row_bytes));
    const auto row = [&](std::int64_t line) { return top + step * line; };
    for (std::int64_t line = 0; line < rows; ++line) {
        // With four rows, moving down takes source rows 1, 0, 1, 2 and moving up takes 1, 2, 3, 2.
        // Each output row thus comes from a row of the other parity, at the edges too.
        std::int64_t from = down ? line - 1 : line + 1;
        if (from < 0 || from >= rows) from = down ? 1 : rows - 2;
        // Matters for a single row, where the edge rule gives 1 or -1; both become row 0.
        from = std::clamp<std::int64_t>(from, 0, rows - 1);
        std::copy_n(row(from), row_bytes, moved.data() + line * row_bytes);
    }
}

}  // namespace

// The passes that write the outputs by the settings, from what the caller gives beside them: the input's
// form, the pictures that start groups and the time codes.
class CPushEncoder::Impl {
public:
    EncoderSettings settings;
    std::u16string video_output;
    // Either name is empty while no destination is set, or when the preset lacks that medium.
    std::u16string audio_output;

    // Shared with the CInputProps objects that GetInputProps hands out, so what the caller sets
    // there is read here without a further call.
    std::shared_ptr<CInputProps::State> input = std::make_shared<CInputProps::State>();
    // Picture numbers, counted as in the time codes given to WriteSample.
    std::set<std::uint32_t> gop_requests;
    VideoPatcher::Timecodes timecodes;

    // The pass begun last, 0 before the first. It only goes up, even when a pass fails, and stays
    // set between passes.
    std::uint32_t pass = 0;
    bool writing = false;
    std::string first_pass_log;  ///< What the first of two passes noted of the pictures.

    // What one pass writes.
    std::unique_ptr<enc::VideoEncoder> video;
    std::unique_ptr<VideoPatcher> patcher;
    std::unique_ptr<OutputFile> video_file;
    std::uint32_t last_gop_start = 0;
    std::vector<std::uint8_t> moved_picture;  ///< A picture whose fields come in the other order.
    std::array<std::vector<std::uint8_t>, 2> moved_chroma;  ///< Its colour planes, when it is planar.
    std::unique_ptr<enc::AudioEncoder> audio;
    std::unique_ptr<OutputFile> audio_file;
    std::uint32_t status = kOk;  ///< The first failure of the pass's writes.

    bool IsFirstOfTwoPasses() const { return settings.VideoPasses() == 2 && pass == 1; }

    // Runs on the first picture of a pass, so a pass without pictures opens no encoder and no
    // file.
    std::uint32_t StartVideo() {
        const enc::PixelLayout layout =
            input->video.color_space == caps::kColorBGRA32 ? enc::PixelLayout::Bgra32
            : input->video.color_space == caps::kColorI420 ? enc::PixelLayout::Yuv420
                                                           : enc::PixelLayout::Bgr24;
        // A second pass shares the rate out by the first pass's notes; without them it would quietly code
        // in one pass.
        if (settings.VideoPasses() == 2 && pass == 2 && first_pass_log.empty()) return kWrongState;
        enc::VideoSettings coding = settings.VideoEncoderSettings();
        if (settings.VideoPasses() == 2) {
            coding.pass = pass == 1 ? enc::CodingPass::First : enc::CodingPass::Second;
            // The notes can be given away because BeginWriting accepts each pass number only once.
            if (pass == 2) coding.first_pass_log = std::move(first_pass_log);
        }
        enc::OpenedVideoEncoder opened = enc::OpenVideoEncoder(coding, layout);
        if (opened.status == enc::EncodeStatus::RateOutOfReach) {
            // The pictures cost more than the mean even at their coarsest: they are coded as near it as
            // one pass comes.
            coding.pass = enc::CodingPass::Single;
            opened = enc::OpenVideoEncoder(coding, layout);
        }
        if (opened.status != enc::EncodeStatus::Ok) return kUnsupported;
        video = std::move(opened.encoder);
        patcher = std::make_unique<VideoPatcher>(settings.CodedFrames(), timecodes);
        // A first pass only takes notes.
        if (IsFirstOfTwoPasses()) return kOk;
        video_file = std::make_unique<OutputFile>(unicode::ConvertWideToByte(video_output), *services);
        return video_file->IsOpen() ? kOk : kIOError;
    }

    // Runs on the first samples of a pass, whichever pass that is; audio does not wait for the
    // second.
    std::uint32_t StartAudio() {
        enc::OpenedAudioEncoder opened =
            enc::OpenAudioEncoder(settings.AudioEncoderSettings(input->audio.frequency));
        if (opened.status != enc::EncodeStatus::Ok) return kUnsupported;
        audio = std::move(opened.encoder);
        audio_file = std::make_unique<OutputFile>(unicode::ConvertWideToByte(audio_output), *services);
        if (!audio_file->IsOpen()) return kIOError;
        const Preset& preset = *settings.preset;
        // The length of the samples is not known yet, so the header goes out with 0 to hold its
        // place at the front, and FinishAudio writes it again.
        if (preset.audio == PresetAudio::PCM)
            return audio_file->Write(WavHeader(0, preset.audio_settings.sample_rate));
        return kOk;
    }

    // Receives the packets of both Encode and Finish. In the first of two passes there is no file,
    // and the packets are dropped.
    enc::VideoPacketSink VideoSink() {
        return [this](const enc::VideoPacket& packet) {
            if (!video_file) return;
            std::vector<std::uint8_t> bytes(packet.bytes.begin(), packet.bytes.end());
            patcher->Patch(bytes);
            // A failure can't be returned through the sink, so it is kept in `status`, where the
            // first one stays; WriteVideo and FinishVideo report it.
            if (status == kOk) status = video_file->Write(bytes);
        };
    }

    enc::AudioFrameSink AudioSink() {
        return [this](std::span<const std::uint8_t> frame) {
            if (status != kOk) return;
            if (settings.preset->audio == PresetAudio::DolbyDigital && settings.dolby_byte_order == 0) {
                // As 16-bit little-endian words.
                std::vector<std::uint8_t> swapped(frame.begin(), frame.end());
                // A frame that starts with the bytes 0B 77 is written as 77 0B. The bound `i + 1`
                // leaves the last byte of an odd length in its place.
                for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
                status = audio_file->Write(swapped);
            } else {
                status = audio_file->Write(frame);
            }
        };
    }

    // Whether `plane` holds `rows` of `row_bytes`, `strides[plane]` apart.
    static bool HoldsRows(const void* const* data, const std::uint32_t* sizes, const std::int32_t* strides,
                          int plane, std::int64_t rows, std::int64_t row_bytes) {
        // Held in 64 bits so that the product below can't overflow. The step may be negative, for
        // pictures stored bottom up, so only its size counts. The last row needs just its own
        // bytes: 480 rows of 2160, 2176 apart, need 2176 * 479 + 2160 = 1,044,464.
        const std::int64_t step = strides[plane];
        return data[plane] && std::abs(step) >= row_bytes &&
               sizes[plane] >= std::abs(step) * (rows - 1) + row_bytes;
    }

    // Checks the planes, opens the encoder if this is the first picture of the pass, decides
    // whether a group starts, puts the fields in the coded order and encodes. The checks come
    // first so that a bad picture opens nothing.
    std::uint32_t WriteVideo(const void* const* data, const std::uint32_t* sizes, const std::int32_t* strides,
                             const ZentTimeCode& time) {
        const PresetVideoSettings& v = settings.Video();
        const bool planar = input->video.color_space == caps::kColorI420;
        // A row 720 pixels wide takes 720 bytes of luma in I420, 2880 in BGRA32 and 2160 in BGR24.
        const std::int64_t row_bytes = v.width * (planar                                           ? 1
                                                  : input->video.color_space == caps::kColorBGRA32 ? 4
                                                                                                   : 3);
        const std::int64_t step = strides[0];
        if (!HoldsRows(data, sizes, strides, 0, v.height, row_bytes)) return kBadArgument;
        // I420 needs three planes and even sides, as each colour plane has half the width and
        // height: 360 by 240 for a picture of 720 by 480. Both colour planes must share one step,
        // because SourcePicture has a single `chroma_step`.
        if (planar &&
            (v.width % 2 != 0 || v.height % 2 != 0 ||
             !HoldsRows(data, sizes, strides, 1, v.height / 2, v.width / 2) ||
             !HoldsRows(data, sizes, strides, 2, v.height / 2, v.width / 2) || strides[1] != strides[2])) {
            return kBadArgument;
        }
        if (!video) {
            if (std::uint32_t started = StartVideo(); started != kOk) return started;
            // Starts afresh in each pass, so that two passes given the same picture numbers start
            // their groups at the same pictures.
            last_gop_start = 0;
        }
        const std::uint32_t number = time.value;
        // A group starts at picture 0, at a request, when `gop` pictures have gone by since the
        // last start, or when the numbers run backwards. With a `gop` of 15 and a request at 20,
        // groups start at 0, 15, 20 and 35, since a request also restarts the count.
        const bool starts_gop = number == 0 || gop_requests.contains(number) ||
                                number - last_gop_start >= v.gop || number < last_gop_start;
        if (starts_gop) last_gop_start = number;
        // Points straight into the caller's memory; nothing is copied unless the fields have to
        // move below.
        enc::SourcePicture picture{
            .top_row = static_cast<const std::uint8_t*>(data[0]), .row_step = step, .starts_gop = starts_gop};
        if (planar) {
            picture.chroma_rows = {static_cast<const std::uint8_t*>(data[1]),
                                   static_cast<const std::uint8_t*>(data[2])};
            picture.chroma_step = strides[1];
        }
        // Fields that come in the other order than the one coded are moved a line, so that each plays in
        // its turn: the field shot first then lies where the coded order shows it first. A colour row of
        // 4:2:0 lies in the field of its parity, so the colour planes move a row of their own.
        if (settings.CodesFields() && input->video.top_field_first != v.top_field_first) {
            // The copy is packed, so its step becomes `row_bytes` whatever the source's was, and a
            // negative step turns positive. `moved_picture` is a member, so it outlives the Encode
            // call and its storage serves the next picture.
            MoveALine(picture.top_row, step, v.height, row_bytes, v.top_field_first, moved_picture);
            picture.top_row = moved_picture.data();
            picture.row_step = row_bytes;
            for (int plane = 0; planar && plane < 2; ++plane) {
                MoveALine(picture.chroma_rows[plane], picture.chroma_step, v.height / 2, v.width / 2,
                          v.top_field_first, moved_chroma[plane]);
                picture.chroma_rows[plane] = moved_chroma[plane].data();
            }
            // Set only after both planes have moved, because each move still reads its source with
            // the caller's step.
            if (planar) picture.chroma_step = v.width / 2;
        }
        // Encode reports the coder's own outcome; a write that failed in the sink shows only in
        // `status`, returned last.
        const enc::EncodeStatus encoded = video->Encode(picture, VideoSink());
        if (encoded != enc::EncodeStatus::Ok) return kBadArgument;
        return status;
    }

    // Takes interleaved 16-bit stereo only: the right sample must lie two bytes after the left,
    // with both strides 4. The byte count comes from `sizes[0]` alone and must make whole frames;
    // 4096 bytes are 1024 frames.
    std::uint32_t WriteAudio(const void* const* data, const std::uint32_t* sizes,
                             const std::int32_t* strides) {
        constexpr std::int32_t kStereoFrame = 4;
        const auto* left = static_cast<const std::uint8_t*>(data[0]);
        if (!left || data[1] != left + 2 || strides[0] != kStereoFrame || strides[1] != kStereoFrame ||
            sizes[0] % kStereoFrame != 0) {
            return kBadArgument;
        }
        if (!audio) {
            if (std::uint32_t started = StartAudio(); started != kOk) return started;
        }
        // Copied byte by byte, since the caller's pointer need not be aligned for 16-bit values.
        std::vector<std::int16_t> samples(sizes[0] / 2);
        std::memcpy(samples.data(), left, sizes[0]);
        if (audio->Encode(samples, AudioSink()) != enc::EncodeStatus::Ok) return kBadArgument;
        return status;
    }

    // Flushes first, because the encoder may still hand over packets, and these must come before
    // the sequence end code. Encoder and file are dropped whatever happened, but the file is
    // committed only if every step succeeded.
    std::uint32_t FinishVideo() {
        if (!video) return status;
        if (video->Finish(VideoSink()) != enc::EncodeStatus::Ok && status == kOk) status = kBadArgument;
        // Taken after the flush and before the encoder goes. If the pass failed, the log stays
        // empty and StartVideo refuses the second pass.
        if (IsFirstOfTwoPasses() && status == kOk) first_pass_log = video->PassLog();
        video.reset();
        if (!video_file) return status;
        if (status == kOk) status = video_file->Write(kSequenceEnd);
        if (status == kOk) status = video_file->Commit();
        video_file.reset();
        return status;
    }

    std::uint32_t FinishAudio() {
        if (!audio) return status;
        if (audio->Finish(AudioSink()) != enc::EncodeStatus::Ok && status == kOk) status = kBadArgument;
        audio.reset();
        const Preset& preset = *settings.preset;
        if (status == kOk && preset.audio == PresetAudio::PCM) {
            // Counted after the flush, so that the last samples are in: a file of kWavHeaderSize +
            // 400,000 bytes gets a header for 400,000. The rewrite at offset 0 must come before
            // Commit.
            const auto data_bytes = static_cast<std::uint32_t>(audio_file->GetLength() - kWavHeaderSize);
            status = audio_file->WriteAt(0, WavHeader(data_bytes, preset.audio_settings.sample_rate));
        }
        if (status == kOk) status = audio_file->Commit();
        audio_file.reset();
        return status;
    }

    // Borrowed from CEncoder, without a reference of its own, and set by LoadPreset.
    IVServiceManager* services = nullptr;
};

CPushEncoder::CPushEncoder() : impl_(std::make_unique<Impl>()) {}

// Defined here, where `Impl` is complete, as the unique_ptr needs that to delete it.
CPushEncoder::~CPushEncoder() = default;

// May be repeated until the first pass begins. A stream that can't be read or parsed leaves the
// earlier preset in place, and only `settings.preset` is replaced: values beside it, such as
// `output_kind`, stay.
std::uint32_t CPushEncoder::LoadPreset(CReadStream& stream) {
    if (!services_) return kWrongState;
    if (impl_->writing || impl_->pass > 0) return kWrongState;
    std::string text;
    if (std::uint32_t status = stream.ReadAll(text); status != kOk) return status;
    PresetReading reading = ReadPreset(text);
    if (!reading.preset) return kBadArgument;
    impl_->settings.preset = std::move(reading.preset);
    impl_->services = services_;
    return kOk;
}

std::uint32_t CPushEncoder::SavePreset(CWriteStream& stream) const {
    const EncoderSettings& settings = impl_->settings;
    if (!settings.preset) return kWrongState;
    // SetProperty can leave values that don't fit together; such a preset is not saved.
    if (!CheckPreset(*settings.preset).empty()) return kWrongState;
    return stream.WriteAll(WritePreset(*settings.preset));
}

std::uint32_t CPushEncoder::IsMediaPresent(std::uint32_t media_type, bool& present) const {
    const EncoderSettings& settings = impl_->settings;
    if (!settings.preset) return kWrongState;
    if (media_type != kAudio && media_type != kVideo) return kBadArgument;
    present = media_type == kVideo ? settings.HasVideo() : settings.HasAudio();
    return kOk;
}

// Builds the answer either as 32-bit words or as raw bytes, then brings both to bytes, so that one
// piece of code handles size and copy. Answers differ in length: 1 byte for the two support flags,
// 8 for the frame rates, 12 for the frame sizes.
std::uint32_t CPushEncoder::GetInputCaps(std::uint32_t flag, void* buffer, std::uint32_t& size, void*,
                                         void*) const {
    const EncoderSettings& settings = impl_->settings;
    if (!settings.preset) return kWrongState;
    std::vector<std::uint32_t> words;
    std::vector<std::uint8_t> bytes;
    const bool video_flag = flag == caps::kVideoTypes || flag == caps::kColorSpaces ||
                            flag == caps::kFrameRates || flag == caps::kFrameSizes;
    if (video_flag && !settings.HasVideo()) return kNotFound;
    // The two support flags must be answered whichever medium is there. The comparison therefore
    // relies on the audio flags being numbered above `kVideoSupported`.
    if (!video_flag && flag > caps::kVideoSupported && !settings.HasAudio()) return kNotFound;
    switch (flag) {
        case caps::kAudioSupported: bytes = {settings.HasAudio()}; break;
        case caps::kVideoSupported: bytes = {settings.HasVideo()}; break;
        // The library cuts its own frames and resamples to the preset's rate.
        case caps::kChunkSize: words = {kAnyValue}; break;
        case caps::kAudioTypes: words = {0}; break;
        case caps::kAudioEncodings: words = {1}; break;
        case caps::kSampleSizes: words = {2}; break;
        case caps::kChannelModes: words = {1, 2}; break;
        case caps::kSampleRates: words = {kAnyValue}; break;
        case caps::kChannelCount: words = {2}; break;
        case caps::kVideoTypes: words = {1}; break;
        case caps::kColorSpaces: words = {caps::kColorBGR24 | caps::kColorBGRA32 | caps::kColorI420}; break;
        case caps::kFrameRates: {
            const bool pal = settings.Video().tv_system == 1;
            // PAL answers the same rate twice, as a range with no width; otherwise the range spans
            // 23.97 to 29.98.
            const float range[] = {pal ? kPALRate : kLowestNTSCRate, pal ? kPALRate : kHighestNTSCRate};
            bytes.resize(sizeof(range));
            std::memcpy(bytes.data(), range, sizeof(range));
            break;
        }
        case caps::kFrameSizes: words = {1, settings.Video().width, settings.Video().height}; break;
        default: return kUnsupported;
    }
    if (!words.empty()) {
        bytes.resize(words.size() * sizeof(std::uint32_t));
        std::memcpy(bytes.data(), words.data(), bytes.size());
    }
    const auto needed = static_cast<std::uint32_t>(bytes.size());
    if (buffer) {
        // A buffer that is too small gets nothing, and `size` keeps the caller's value. To learn
        // the size, call with a null buffer.
        if (size < needed) return kBadArgument;
        std::memcpy(buffer, bytes.data(), needed);
    }
    size = needed;
    return kOk;
}

std::uint32_t CPushEncoder::GetInputProps(std::uint32_t media_type, std::uint32_t stream_index,
                                          std::unique_ptr<CInputProps>& props) {
    const EncoderSettings& settings = impl_->settings;
    bool present = false;
    if (std::uint32_t status = IsMediaPresent(media_type, present); status != kOk) return status;
    if (!present || stream_index != 0) return kNotFound;
    CInputProps::Limits limits;
    if (media_type == kVideo) {
        const bool pal = settings.Video().tv_system == 1;
        limits = {.lowest_rate = pal ? kPALRate : kLowestNTSCRate,
                  .highest_rate = pal ? kPALRate : kHighestNTSCRate,
                  .width = settings.Video().width,
                  .height = settings.Video().height};
    }
    // Each call makes a new object over the same state, so objects from two calls show each
    // other's changes. The limits, in contrast, are those of the settings at the time of the call.
    props = std::make_unique<CInputProps>(media_type, limits, impl_->input);
    return kOk;
}

// Slot turns the pair of numbers into a pointer into the settings, through which the value is
// stored. Unlike the preset and the outputs, properties may also be set between two passes.
std::uint32_t CPushEncoder::SetProperty(std::uint32_t component, std::uint32_t property, const void* value,
                                        std::uint32_t size, std::uint32_t) {
    EncoderSettings& settings = impl_->settings;
    if (!settings.preset) return kWrongState;
    if (impl_->writing) return kWrongState;
    const std::optional<PropertySlot> slot = settings.Slot(component, property);
    if (!slot) return kNotFound;
    if (!value) return kBadArgument;
    if (slot->type == kBool) {
        if (size < 1) return kBadArgument;
        // Groups of pictures may always start where a request asks.
        return *static_cast<const std::uint8_t*>(value) != 0 ? kOk : kUnsupported;
    }
    if (size < 4) return kBadArgument;
    if (slot->rate) {
        float rate = 0;
        std::memcpy(&rate, value, sizeof(rate));
        // Written as a negation so that NaN, for which every comparison is false, is refused along
        // with zero and negative rates.
        if (!(rate > 0)) return kBadArgument;
        *slot->rate = rate;
        return kOk;
    }
    // A flag travels as a 32-bit word that must be 0 or 1. Other numbers are stored unjudged;
    // those that belong to the preset are checked together by CheckPreset in BeginWriting, so they
    // can be set in any order.
    std::uint32_t number = 0;
    std::memcpy(&number, value, sizeof(number));
    if (slot->flag) {
        if (number > 1) return kBadArgument;
        *slot->flag = number == 1;
        return kOk;
    }
    *slot->number = number;
    return kOk;
}

std::uint32_t CPushEncoder::GetProperty(std::uint32_t component, std::uint32_t property, std::uint32_t& type,
                                        void* value, std::uint32_t& size) const {
    // Not const although the method is, because Slot gives out pointers meant for writing; this
    // method only reads through them.
    EncoderSettings& settings = impl_->settings;
    if (!settings.preset) return kWrongState;
    const std::optional<PropertySlot> slot = settings.Slot(component, property);
    // A rate that has not been set counts as a property that isn't there.
    if (!slot || (slot->rate && !*slot->rate)) return kNotFound;
    // Written before the buffer is checked, so the type is answered even when the call then fails
    // for want of room.
    type = slot->type;
    const std::uint32_t needed = slot->type == kBool ? 1 : 4;
    if (!value || size < needed) return kBadArgument;
    size = needed;
    if (slot->type == kBool) {
        *static_cast<std::uint8_t*>(value) = *slot->flag;
    } else if (slot->rate) {
        const float rate = **slot->rate;
        std::memcpy(value, &rate, sizeof(rate));
    } else {
        const std::uint32_t number = slot->flag ? std::uint32_t{*slot->flag} : *slot->number;
        std::memcpy(value, &number, sizeof(number));
    }
    return kOk;
}

// With an MPEG-1 preset, "/out/movie.mpg" gives "/out/movie_Video.m1v". A path that ends in a
// slash names no file and is refused.
std::uint32_t CPushEncoder::SetOutputDestination(const std::u16string& destination) {
    const EncoderSettings& settings = impl_->settings;
    if (!settings.preset) return kWrongState;
    if (impl_->pass > 0 || impl_->writing) return kWrongState;
    if (destination.empty() || destination.back() == u'/') return kBadArgument;
    const std::u16string stem = StemOf(destination);
    impl_->video_output =
        settings.HasVideo()
            ? stem + (settings.preset->video == PresetVideo::Mpeg1 ? u"_Video.m1v" : u"_Video.m2v")
            : u"";
    impl_->audio_output = settings.HasAudio() ? stem + AudioExtension(settings.preset->audio) : u"";
    return kOk;
}

// The caller gets a new object, which carries the output path as it stands at this call: empty if
// no destination has been set.
std::uint32_t CPushEncoder::AcquireCodec(std::uint32_t media_type, IVCodecInfo** codec) const {
    const EncoderSettings& settings = impl_->settings;
    bool present = false;
    if (std::uint32_t status = IsMediaPresent(media_type, present); status != kOk) return status;
    if (!present || !codec) return kNotFound;
    if (media_type == kVideo) {
        const bool mpeg1 = settings.preset->video == PresetVideo::Mpeg1;
        *codec = new IVCodecInfo(mpeg1 ? codec_id::kMpeg1Video : codec_id::kMpeg2Video, impl_->video_output);
    } else {
        *codec = new IVCodecInfo(AudioCodecID(settings.preset->audio), impl_->audio_output);
    }
    return kOk;
}

std::uint32_t CPushEncoder::GetMetadata(std::unique_ptr<CMetadata>& metadata) {
    if (!impl_->settings.preset) return kWrongState;
    // A new, empty object for each call; the encoder keeps no hold on it.
    metadata = std::make_unique<CMetadata>();
    return kOk;
}

std::uint32_t CPushEncoder::AddTimelineObject(const ZentTimelineObject& object, const ZentTimeCode& time) {
    const EncoderSettings& settings = impl_->settings;
    if (!settings.HasVideo()) return kNotFound;
    if (impl_->writing || impl_->pass > 0) return kWrongState;
    // The object must state its own size exactly, and the time must be a picture number.
    if (object.size != sizeof(ZentTimelineObject) || time.kind != ZentTimeCode::kFrameCount)
        return kBadArgument;
    switch (object.kind) {
        // Asking twice for the same picture changes nothing, as the requests form a set.
        case ZentTimelineObject::kGOPRequest: impl_->gop_requests.insert(time.value); return kOk;
        case ZentTimelineObject::kTimecode: {
            // The clock follows the frame rate set at this moment, so the frame rate has to be set
            // before time codes are added. A second time code for the same picture replaces the
            // first.
            const std::uint32_t code = settings.Video().frame_rate;
            impl_->timecodes.from_picture[time.value] = object.value;
            impl_->timecodes.nominal_rate = code == frame_rate_code::kPAL ? 25 : 30;
            impl_->timecodes.drop_frame = code == frame_rate_code::kNTSCDropFrame;
            impl_->timecodes.ntsc_clock = code != frame_rate_code::kPAL;
            return kOk;
        }
        default: return kUnsupported;
    }
}

std::uint32_t CPushEncoder::GetNumPassesVideo(std::uint32_t& passes) const {
    const EncoderSettings& settings = impl_->settings;
    if (!settings.HasVideo()) return kNotFound;
    passes = settings.VideoPasses();
    return kOk;
}

std::uint32_t CPushEncoder::GetNumPassesAudio(std::uint32_t& passes) const {
    if (!impl_->settings.HasAudio()) return kNotFound;
    // Holds even when the video takes two: the audio is coded and committed in the pass in which
    // it is written.
    passes = 1;
    return kOk;
}

// Opens no file. A preset without video has one pass.
std::uint32_t CPushEncoder::BeginWriting(std::uint32_t pass) {
    Impl& impl = *impl_;
    const EncoderSettings& settings = impl.settings;
    if (!settings.preset || impl.writing) return kWrongState;
    if (settings.output_kind != multiplexer_property::kElementaryStreams) return kUnsupported;
    if (impl.video_output.empty() && impl.audio_output.empty()) return kWrongState;
    const std::uint32_t passes = settings.HasVideo() ? settings.VideoPasses() : 1;
    // Passes must come in order, each once: with two passes 1 and then 2 are accepted, and 3 is
    // refused, so one encoder codes its outputs once.
    if (pass != impl.pass + 1 || pass > passes) return kBadArgument;
    // Checked at each pass, since SetProperty works between passes.
    if (!CheckPreset(*settings.preset).empty()) return kBadArgument;
    impl.pass = pass;
    impl.writing = true;
    // A failure of the pass before does not carry over.
    impl.status = kOk;
    return kOk;
}

std::uint32_t CPushEncoder::WriteSample(std::uint32_t media_type, std::uint32_t stream_index,
                                        const void* const* data, const std::uint32_t* sizes,
                                        const std::int32_t* strides, const ZentTimeCode& time,
                                        std::uint32_t) {
    Impl& impl = *impl_;
    if (!impl.writing) return kWrongState;
    // Only the arrays themselves are checked here. The caller must make them long enough: I420
    // reads three entries of each, audio two pointers, two strides and one size.
    if (stream_index != 0 || !data || !sizes || !strides) return kBadArgument;
    if (media_type == kVideo && impl.settings.HasVideo()) return impl.WriteVideo(data, sizes, strides, time);
    if (media_type == kAudio && impl.settings.HasAudio()) return impl.WriteAudio(data, sizes, strides);
    return kNotFound;
}

// Ends the pass even if finishing fails. Both media are finished in any case, so that neither
// keeps its encoder or file; after a video failure the shared `status` keeps the audio from being
// committed.
std::uint32_t CPushEncoder::EndWriting(std::uint32_t pass) {
    Impl& impl = *impl_;
    if (!impl.writing || pass != impl.pass) return kWrongState;
    impl.writing = false;
    const std::uint32_t video = impl.FinishVideo();
    const std::uint32_t audio = impl.FinishAudio();
    return video != kOk ? video : audio;
}

}  // namespace Vidurer
