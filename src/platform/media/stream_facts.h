#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

enum class StreamKind : std::int32_t { Video, Audio, Subtitle, Data, Attachment, Unknown };

/// A ratio as the container or codec states it; 0/0 when it states none.
struct Ratio {
    std::int32_t numerator = 0;
    std::int32_t denominator = 0;

    bool IsKnown() const { return numerator != 0 && denominator != 0; }
    double Value() const { return IsKnown() ? double(numerator) / denominator : 0.0; }
};

/// The codec's own description of a stream, which only the decoders of this layer read.
class CodecParameters;

/// A recording that lost its signal for a while leaves a gap of some seconds in its time stamps, which a
/// title keeps so that its pictures stay with their sound. A clock that jumps further, or back, has started
/// afresh, as where two recordings were joined: what comes after it follows on. Seconds.
inline constexpr double kLongestClockGap = 10.0;
/// A picture or a packet that comes this much of its own time before the one before it comes after a clock
/// that started afresh, not one that a container stamped a little early.
inline constexpr double kLeastClockStepBack = 0.5;

/// A place where the time stamps of a stream jump, beyond a gap that a title keeps.
struct ClockJump {
    /// When the first packet after the jump is decoded: seconds from the container's start, where the
    /// stream's time runs on across its jumps.
    double at = 0.0;
    /// Seconds by which the stamps jump there: ahead, or back when below 0.
    double by = 0.0;
};

/// What the demuxer knows of one stream, as ffprobe shows it. Times are seconds from the container's start.
struct StreamFacts {
    /// The stream's place in the container's list, from 0.
    std::int32_t index = 0;
    StreamKind kind = StreamKind::Unknown;
    /// The codec's short name, such as "mpeg2video", "ac3" or "pcm_s16le"; empty when none is known.
    std::string codec_name;
    /// The tag that the container stores for the codec, and the tag by which AVI and WAV files name it: a
    /// four-character code for pictures, a wave format tag for sound; 0 when there is none.
    std::uint32_t codec_tag = 0;
    std::uint32_t riff_tag = 0;
    /// The profile's name, and the codec's own numbers for profile and level; -99 when unknown.
    std::string profile;
    std::int32_t profile_id = -99;
    std::int32_t level = -99;
    /// Whether a decoder of this layer takes the stream.
    bool decodable = false;
    /// Whether the container's index of the stream is damaged, so that it cannot be read: no decoder takes
    /// it, and its packets are left out.
    bool damaged = false;
    /// A cover picture or other still that the container attaches, rather than a stream that plays.
    bool attached_picture = false;

    /// In an MPEG program or system stream the PES stream id (0xE0, 0xC0, 0xBD) and, under private stream
    /// 1, the sub-stream id (0x80 for the first AC-3); in a transport stream the PID. Else -1.
    std::int32_t stream_id = -1;
    std::int32_t sub_stream_id = -1;

    /// The language that the container tags the stream with, as it gives it ("eng"); empty for none.
    std::string language;

    std::int64_t bit_rate = 0;
    double start_time = 0.0;
    /// 0.0 when the container states none.
    double duration = 0.0;
    /// The count of frames that the container states; 0 when it states none.
    std::int64_t frame_count = 0;
    /// Where the stream's time stamps jump, in order, as met where the demuxer reads the packets to tell the
    /// stream's length, which runs on across them; its times after a jump are those that it stamps.
    std::vector<ClockJump> clock_jumps;

    // Pictures, as they are shown: a stream whose pictures are stored on their side gives its width and
    // height, and its sample aspect, upright, and its decoder turns each picture by `rotation`.
    std::int32_t width = 0;
    std::int32_t height = 0;
    /// Degrees clockwise: 0, 90, 180 or 270.
    std::int32_t rotation = 0;
    std::string pixel_format;
    Ratio sample_aspect;
    Ratio display_aspect;
    /// The lowest rate at which every time stamp falls on a frame, and the average.
    Ratio frame_rate;
    Ratio average_frame_rate;
    /// Where the pictures come unevenly, fewer than those of a camera's rate on whose grid each of them lies,
    /// as phones drop pictures in low light: that rate, at which each is shown at its own time. 0/0 for
    /// other streams.
    Ratio grid_rate;
    /// 0 unknown, 1 top field first, 2 bottom field first, 3 progressive.
    std::int32_t field_order = 0;

    // Sound.
    std::int32_t sample_rate = 0;
    std::int32_t channels = 0;
    /// The channel mask of the layout, 0 when the order is not the standard one.
    std::uint64_t channel_mask = 0;
    std::string sample_format;
    /// The bits of a coded sample (8 for "pcm_u8", 16 for "pcm_s16le", 0 for compressed sound) and the
    /// bits that the decoder gives of each sample when it says.
    std::int32_t bits_per_sample = 0;
    std::int32_t bits_per_raw_sample = 0;
    /// Bytes in one coded packet of a block-aligned format, such as PCM; 0 when it has none.
    std::int32_t block_align = 0;

    /// The rate at which the pictures are shown: that of their grid, else their average, else the lowest
    /// at which every time stamp falls on a frame; 0/0 when none is known.
    Ratio ShownRate() const {
        if (grid_rate.IsKnown()) return grid_rate;
        return average_frame_rate.IsKnown() ? average_frame_rate : frame_rate;
    }

    std::vector<std::uint8_t> extra_data;
    std::shared_ptr<const CodecParameters> parameters;
};

}  // namespace platform::media
