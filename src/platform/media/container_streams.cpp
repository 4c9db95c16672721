// The facts of a container's streams, as FFmpeg describes them.

#include "platform/media/container_streams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/media/library.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

namespace platform::media {
namespace {

// MPEG program streams: a PES stream id carries the start code's prefix, and a private stream 1 sub-stream
// is stored alone.
constexpr int kStartCodePrefix = 0x100;
constexpr int kPrivateStream1 = 0xBD;

Ratio RatioOf(AVRational ratio) {
    if (ratio.num == 0 || ratio.den == 0) return {};
    return {ratio.num, ratio.den};
}

StreamKind KindOf(const AVStream& stream) {
    if ((stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) return StreamKind::Video;
    switch (stream.codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO: return StreamKind::Video;
        case AVMEDIA_TYPE_AUDIO: return StreamKind::Audio;
        case AVMEDIA_TYPE_SUBTITLE: return StreamKind::Subtitle;
        case AVMEDIA_TYPE_DATA: return StreamKind::Data;
        case AVMEDIA_TYPE_ATTACHMENT: return StreamKind::Attachment;
        default: return StreamKind::Unknown;
    }
}

std::int32_t FieldOrderOf(AVFieldOrder order) {
    switch (order) {
        case AV_FIELD_TT:
        case AV_FIELD_TB: return 1;
        case AV_FIELD_BB:
        case AV_FIELD_BT: return 2;
        case AV_FIELD_PROGRESSIVE: return 3;
        default: return 0;
    }
}

void SetContainerIds(const AVFormatContext& format, const AVStream& stream, StreamFacts& facts) {
    const std::string_view name = format.iformat->name;
    if (name == "mpeg") {
        if (stream.id >= kStartCodePrefix) {
            facts.stream_id = stream.id & 0xFF;
        } else {
            facts.stream_id = kPrivateStream1;
            facts.sub_stream_id = stream.id;
        }
    } else if (name == "mpegts") {
        facts.stream_id = stream.id;
    }
}

// The turn, clockwise in degrees, that shows the stream's pictures upright: what its display matrix says, as
// players apply it, when that is a quarter turn or a half one to within a degree; else none.
std::int32_t RotationOf(const AVStream& stream) {
    constexpr double kTolerance = 1.0;
    std::size_t size = 0;
    const std::uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix == nullptr || size < 9 * sizeof(std::int32_t)) return 0;
    std::array<std::int32_t, 9> words{};
    std::memcpy(words.data(), matrix, sizeof(words));
    // The matrix turns counter-clockwise.
    const double clockwise = -av_display_rotation_get(words.data());
    if (!std::isfinite(clockwise)) return 0;
    const double quarter = std::round(clockwise / 90);
    if (std::abs(clockwise - quarter * 90) > kTolerance) return 0;
    return static_cast<std::int32_t>((static_cast<std::int64_t>(quarter) % 4 + 4) % 4) * 90;
}

void SetPictureFacts(AVFormatContext& format, AVStream& stream, StreamFacts& facts) {
    const AVCodecParameters& codec = *stream.codecpar;
    facts.rotation = RotationOf(stream);
    const bool sideways = facts.rotation % 180 != 0;
    facts.width = sideways ? codec.height : codec.width;
    facts.height = sideways ? codec.width : codec.height;
    if (const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(codec.format)))
        facts.pixel_format = name;
    AVRational sample_aspect = av_guess_sample_aspect_ratio(&format, &stream, nullptr);
    if (sideways) std::swap(sample_aspect.num, sample_aspect.den);
    facts.sample_aspect = RatioOf(sample_aspect);
    if (facts.sample_aspect.IsKnown() && facts.width > 0 && facts.height > 0) {
        // Small enough for the picture aspect of a video-info header, which gives each term 16 bits.
        constexpr std::int64_t kLargestTerm = 0xFFFF;
        AVRational display{};
        av_reduce(&display.num, &display.den, std::int64_t(facts.width) * sample_aspect.num,
                  std::int64_t(facts.height) * sample_aspect.den, kLargestTerm);
        facts.display_aspect = RatioOf(display);
    }
    facts.frame_rate = RatioOf(stream.r_frame_rate);
    facts.average_frame_rate = RatioOf(stream.avg_frame_rate);
    facts.field_order = FieldOrderOf(codec.field_order);
}

void SetSoundFacts(const AVCodecParameters& codec, StreamFacts& facts) {
    facts.sample_rate = codec.sample_rate;
    facts.channels = codec.ch_layout.nb_channels;
    if (codec.ch_layout.order == AV_CHANNEL_ORDER_NATIVE) facts.channel_mask = codec.ch_layout.u.mask;
    if (const char* name = av_get_sample_fmt_name(static_cast<AVSampleFormat>(codec.format))) {
        facts.sample_format = name;
    }
    facts.bits_per_sample = av_get_bits_per_sample(codec.codec_id);
    facts.block_align = codec.block_align;
}

std::uint32_t RiffTagOf(const AVCodecParameters& codec) {
    const AVCodecTag* const video[] = {avformat_get_riff_video_tags(), nullptr};
    const AVCodecTag* const audio[] = {avformat_get_riff_audio_tags(), nullptr};
    if (codec.codec_type == AVMEDIA_TYPE_VIDEO) return av_codec_get_tag(video, codec.codec_id);
    if (codec.codec_type == AVMEDIA_TYPE_AUDIO) return av_codec_get_tag(audio, codec.codec_id);
    return 0;
}

// A stream of which the library found no picture size, or no rate and channels, is none that a decoder can
// be set up for: a stray packet that a stream of its own id would carry is often taken for one.
bool HasWhatDecodingNeeds(const StreamFacts& facts) {
    if (facts.kind == StreamKind::Video) return facts.width > 0 && facts.height > 0;
    return facts.kind == StreamKind::Audio && facts.sample_rate > 0 && facts.channels > 0;
}

// The containers whose index lists every sample of a track where it lies and when it is decoded: MP4 and
// QuickTime, whose tables of sample sizes, chunk offsets and sample lengths make it.
constexpr std::string_view kFullyIndexed = "mov,mp4,m4a,3gp,3g2,mj2";

}  // namespace

bool HasDamagedIndex(AVFormatContext& format, AVStream& stream) {
    if (format.iformat == nullptr || format.iformat->name != kFullyIndexed || format.pb == nullptr)
        return false;
    const std::int64_t size = avio_size(format.pb);
    const int count = avformat_index_get_entries_count(&stream);
    int unmoved = 0;
    std::int64_t before = AV_NOPTS_VALUE;
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
        if (entry == nullptr) break;
        if (size > 0 && entry->pos + entry->size > size) return true;
        unmoved += entry->timestamp == before;
        before = entry->timestamp;
    }
    // A sample or two of no length are an encoder's way with its last; a track whose samples mostly have
    // none puts its sound or pictures at one time.
    return count > 2 && unmoved > count / 2;
}

StreamFacts FactsOf(AVFormatContext& format, AVStream& stream, const StreamClock& clock) {
    const AVCodecParameters& codec = *stream.codecpar;
    StreamFacts facts;
    facts.index = stream.index;
    facts.kind = KindOf(stream);
    if (codec.codec_id != AV_CODEC_ID_NONE) facts.codec_name = avcodec_get_name(codec.codec_id);
    facts.codec_tag = codec.codec_tag;
    facts.riff_tag = RiffTagOf(codec);
    facts.profile_id = codec.profile;
    facts.level = codec.level;
    if (const char* profile = avcodec_profile_name(codec.codec_id, codec.profile)) facts.profile = profile;
    facts.attached_picture = (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
    SetContainerIds(format, stream, facts);
    if (const AVDictionaryEntry* language = av_dict_get(stream.metadata, "language", nullptr, 0))
        facts.language = language->value;
    facts.bit_rate = codec.bit_rate;
    facts.start_time = clock.Seconds(stream.start_time).value_or(0.0);
    facts.duration = clock.SpanSeconds(stream.duration);
    facts.frame_count = std::max<std::int64_t>(stream.nb_frames, 0);
    facts.bits_per_raw_sample = codec.bits_per_raw_sample;
    if (facts.kind == StreamKind::Video) SetPictureFacts(format, stream, facts);
    if (facts.kind == StreamKind::Audio) SetSoundFacts(codec, facts);
    facts.damaged = HasDamagedIndex(format, stream);
    facts.decodable =
        HasWhatDecodingNeeds(facts) && !facts.damaged && avcodec_find_decoder(codec.codec_id) != nullptr;
    if (codec.extradata != nullptr && codec.extradata_size > 0) {
        facts.extra_data.assign(codec.extradata, codec.extradata + codec.extradata_size);
    }
    facts.parameters = std::make_shared<const CodecParameters>(codec, clock);
    return facts;
}

}  // namespace platform::media
