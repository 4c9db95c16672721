#include "platform/media/demuxer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "platform/ffmpeg/errors.h"
#include "platform/ffmpeg/ffmpeg_owners.h"
#include "platform/ffmpeg/library_log.h"
#include "platform/media/container_streams.h"
#include "platform/media/library.h"
#include "platform/media/media_input.h"
#include "platform/media/picture_grid.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mem.h>
}

namespace platform::media {
namespace {

// Large enough that a demuxer rarely asks twice for one packet, small enough to cost nothing per medium.
constexpr int kInputBufferBytes = 64 * 1024;

// Formats that read other files, patterns, devices or the network by what a medium says, or that only
// describe such inputs: a medium is read for its own bytes and no others.
constexpr std::array<std::string_view, 13> kRefusedFormats{
    "concat", "dash", "ffmetadata",         "hls",      "image2", "imf", "lavfi", "rtp", "rtsp",
    "sdp",    "tee",  "webm_dash_manifest", "applehttp"};

// The containers in which a byte position names a place to resume: MPEG program and system streams and
// MPEG elementary streams, whose packets begin at start codes or sync words.
constexpr std::array<std::string_view, 3> kByteSeekFormats{"mpeg", "mpegvideo", "mp3"};
// The containers whose start is their first byte, and which a search by time stamps may take past their
// first key frame: those above, and a transport stream, which has no index, and whose first pictures are
// decoded before the time that the container starts at.
constexpr std::string_view kTransportStream = "mpegts";
constexpr std::array<std::string_view, 4> kStartAtFirstByte{"mpeg", "mpegvideo", "mp3", kTransportStream};
// The containers whose streams may begin before 0, as sound whose encoder's delay an edit list marks to be
// skipped does, and a seek to whose start lands this many seconds before it, at their first packets.
constexpr std::array<std::string_view, 1> kStartBeforeZero{"mov,mp4,m4a,3gp,3g2,mj2"};
constexpr double kBeforeEveryPacket = -1e6;
// The library ends a transport stream's streams at the time of their last PES packet, which holds several
// frames of sound: the frames of its last bytes, which lie in this many, end them.
constexpr std::int64_t kTransportStreamTail = std::int64_t(4) << 20;
// A header may claim a length that its streams do not have: what the last packets end at is believed instead
// where the claim goes on longer than this past them. Seconds.
constexpr double kClaimTolerance = 1.0;

// A seek that lands after the stream's key frame lands again this much earlier, then twice as much, and
// so on; far enough back for the longest groups of pictures, yet few tries.
constexpr double kFirstStepBack = 0.5;
constexpr int kSeekAttempts = 8;
// Enough packets of all streams to pass a group of pictures of several seconds, and a bound on the memory
// that they take; a stream whose key frame lies beyond either is read from where the seek landed.
constexpr int kPacketsToFindAKeyFrame = 4096;
constexpr std::size_t kBytesToFindAKeyFrame = std::size_t(64) << 20;

bool IsOneOf(std::string_view name, std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What a demuxer's I/O context reads through: one `MediaInput` at a position of its own.
struct InputCursor {
    std::shared_ptr<MediaInput> input;
    std::int64_t position = 0;
};

int ReadInput(void* opaque, std::uint8_t* buffer, int size) {
    auto& cursor = *static_cast<InputCursor*>(opaque);
    if (size <= 0) return 0;
    if (cursor.input == nullptr) return ffmpeg::ErrorOf(MediaStatus::ReadFailed);
    const Result<std::size_t> read =
        cursor.input->ReadAt(cursor.position, {buffer, static_cast<std::size_t>(size)});
    if (read.error != 0) return ffmpeg::ErrorOf(MediaStatus::ReadFailed);
    if (read.value == 0) return ffmpeg::ErrorOf(MediaStatus::EndOfStream);
    cursor.position += static_cast<std::int64_t>(read.value);
    return static_cast<int>(read.value);
}

std::int64_t SeekInput(void* opaque, std::int64_t offset, int whence) {
    auto& cursor = *static_cast<InputCursor*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (cursor.input == nullptr) return ffmpeg::ErrorOf(MediaStatus::ReadFailed);
    const std::int64_t size = cursor.input->Size();
    if (whence == AVSEEK_SIZE) return size >= 0 ? size : ffmpeg::ErrorOf(MediaStatus::Unsupported);
    std::int64_t target = 0;
    switch (whence) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = cursor.position + offset; break;
        case SEEK_END:
            if (size < 0) return ffmpeg::ErrorOf(MediaStatus::Unsupported);
            target = size + offset;
            break;
        default: return ffmpeg::ErrorOf(MediaStatus::InvalidData);
    }
    if (target < 0) return ffmpeg::ErrorOf(MediaStatus::InvalidData);
    cursor.position = target;
    return target;
}

int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return ffmpeg::ErrorOf(MediaStatus::Unsupported);
}

// One opened container: the I/O context over the input, and the library's demuxer on it.
class FormatInput {
public:
    FormatInput(const FormatInput&) = delete;
    FormatInput& operator=(const FormatInput&) = delete;

    static MediaStatus Open(std::shared_ptr<MediaInput> input, std::unique_ptr<FormatInput>& opened) {
        std::unique_ptr<FormatInput> container(new FormatInput(std::move(input)));
        const MediaStatus status = container->OpenFormat();
        if (status == MediaStatus::Ok) opened = std::move(container);
        return status;
    }

    AVFormatContext* Format() const { return format_.get(); }
    /// The library's buffer keeps the bytes that it has read, and its position; they stay true of the
    /// same bytes through another input.
    void ReadFrom(std::shared_ptr<MediaInput> input) { cursor_.input = std::move(input); }

private:
    explicit FormatInput(std::shared_ptr<MediaInput> input) : cursor_{std::move(input), 0} {}

    MediaStatus OpenFormat() {
        ffmpeg::Memory buffer(static_cast<std::uint8_t*>(av_malloc(kInputBufferBytes)));
        if (buffer == nullptr) return MediaStatus::OutOfMemory;
        io_.reset(
            avio_alloc_context(buffer.get(), kInputBufferBytes, 0, &cursor_, ReadInput, nullptr, SeekInput));
        if (io_ == nullptr) return MediaStatus::OutOfMemory;
        // The I/O context frees its buffer from now on.
        static_cast<void>(buffer.release());
        const AVInputFormat* format = nullptr;
        const int probed = av_probe_input_buffer2(io_.get(), &format, "", nullptr, 0, 0);
        if (probed < 0 || format == nullptr) {
            return StatusOfError(probed) == MediaStatus::ReadFailed ? MediaStatus::ReadFailed
                                                                    : MediaStatus::NotRecognised;
        }
        if (IsOneOf(format->name, kRefusedFormats) || (format->flags & AVFMT_NOFILE) != 0) {
            return MediaStatus::Unsupported;
        }

        AVFormatContext* context = avformat_alloc_context();
        if (context == nullptr) return MediaStatus::OutOfMemory;
        context->pb = io_.get();
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
        context->io_open = RefuseOpen;
        // No protocol has this name, so a demuxer that opens a nested input by URL opens nothing.
        context->protocol_whitelist = av_strdup("none");
        // On failure the library frees the context.
        const int opened = avformat_open_input(&context, "", format, nullptr);
        if (opened < 0) return StatusOfError(opened);
        format_.reset(context);
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            if (HasDamagedIndex(*context, *context->streams[i])) context->streams[i]->discard = AVDISCARD_ALL;
        }
        return MediaStatus::Ok;
    }

    InputCursor cursor_;
    // The demuxer reads through the I/O context, so it is closed first.
    ffmpeg::IoContext io_;
    ffmpeg::FormatInput format_;
};

double SecondsOf(std::int64_t microseconds) {
    return microseconds == AV_NOPTS_VALUE ? 0.0 : double(microseconds) / AV_TIME_BASE;
}

// A step of stamps that count `wrap_bits` bits, as the shorter way round: a clock set back shows as one that
// wraps ahead.
std::int64_t Unwrapped(std::int64_t step, int wrap_bits) {
    if (wrap_bits <= 0 || wrap_bits >= 63) return step;
    const std::int64_t round = std::int64_t{1} << wrap_bits;
    if (step > round / 2) return step - round;
    if (step < -round / 2) return step + round;
    return step;
}

// Decoding times run on in the order of the packets, where the times at which pictures are shown step back
// and forth. Where a packet is stamped with the time it is shown alone, the library guesses the other from
// the packets before it, across a jump of the stamps too late: no packet is decoded after it is shown.
std::int64_t DecodingTime(const AVPacket& packet) {
    return packet.pts != AV_NOPTS_VALUE ? std::min(packet.dts, packet.pts) : packet.dts;
}

// A place where a stream's stamps jump, in its own ticks: the decoding time that the packet after it is
// stamped with, what the jump takes off the stamps of the packets after it, and how far the stamps jump
// beyond that packet's place on the stream's time line.
struct StampJump {
    std::int64_t stamped = 0;
    std::int64_t shift = 0;
    std::int64_t by = 0;
};

// Where a stream's packets begin and end, in its own ticks, as counted by reading them all. Where its clock
// jumps, the packets after the jump follow on from those before it, as the pictures of a title do.
struct Extent {
    std::int64_t first = std::numeric_limits<std::int64_t>::max();
    std::int64_t end = std::numeric_limits<std::int64_t>::min();
    /// Where decoding ends, and the length of the last packet, for pictures shown after they are decoded.
    std::int64_t decoded_end = std::numeric_limits<std::int64_t>::min();
    std::int64_t last_duration = 0;
    bool untimed = false;  ///< Some packet has a decoding time only.
    /// The longest that a packet so far is shown after it is decoded, as pictures that others refer to are.
    std::int64_t held_back = 0;

    /// The decoding time of the last packet that has one, as the container stamps it.
    std::optional<std::int64_t> last_stamped;
    /// What the jumps so far take off the stamps of the packets after them.
    std::int64_t shift = 0;
    /// The jumps met, in order.
    std::vector<StampJump> jumps;

    /// Takes a jump of the stamps out of the decoding time `dts` of a packet of `duration`, and answers what
    /// to take off its times.
    std::int64_t Follow(std::int64_t dts, std::int64_t duration, std::int64_t longest_gap, int wrap_bits) {
        if (last_stamped) {
            const std::int64_t stamped_step = dts - *last_stamped;
            const std::int64_t step = Unwrapped(stamped_step, wrap_bits);
            const bool steps_back = last_duration > 0
                                        ? double(step) < -kLeastClockStepBack * double(last_duration)
                                        : step < -longest_gap;
            if (step > longest_gap || steps_back) {
                shift += stamped_step - last_duration;
                jumps.push_back({dts, stamped_step - last_duration, step - last_duration});
            }
        }
        last_stamped = dts;
        last_duration = duration;
        return shift;
    }
};

/// Where a second pass over the container starts: at a byte, or at the last key frame before a time, which
/// its index finds.
struct CountFrom {
    std::int64_t byte = 0;
    std::optional<std::int64_t> microseconds;
};

bool MoveTo(AVFormatContext& format, const CountFrom& from) {
    if (from.microseconds) return av_seek_frame(&format, -1, *from.microseconds, AVSEEK_FLAG_BACKWARD) >= 0;
    return from.byte == 0 || av_seek_frame(&format, -1, from.byte, AVSEEK_FLAG_BYTE) >= 0;
}

// Counts a packet read from `format` in the extent of its stream; keys as in `CountPackets`.
void Count(const AVFormatContext& format, const AVPacket& packet, bool by_id,
           std::map<int, Extent>& extents) {
    const AVStream& stream = *format.streams[packet.stream_index];
    const std::int64_t longest_gap = av_rescale_q(static_cast<std::int64_t>(kLongestClockGap * AV_TIME_BASE),
                                                  AV_TIME_BASE_Q, stream.time_base);
    // A decoder holds a picture back for a few others at the most: one stamped to be shown longer than a
    // gap that a title keeps after it is decoded has a damaged showing time, and is shown as it is decoded.
    const bool shown_too_late =
        packet.pts != AV_NOPTS_VALUE && packet.dts != AV_NOPTS_VALUE && packet.pts - packet.dts > longest_gap;
    const std::int64_t stamped = packet.pts != AV_NOPTS_VALUE && !shown_too_late ? packet.pts : packet.dts;
    if (stamped == AV_NOPTS_VALUE) return;
    Extent& extent = extents[by_id ? stream.id : stream.index];
    const std::int64_t duration = std::max<std::int64_t>(packet.duration, 0);
    const std::int64_t shift = packet.dts != AV_NOPTS_VALUE ? extent.Follow(DecodingTime(packet), duration,
                                                                            longest_gap, stream.pts_wrap_bits)
                                                            : extent.shift;
    if (shown_too_late) {
        // The stamp jumps away at the packet, from where such a picture is shown, and back at the next.
        const std::int64_t by = Unwrapped(packet.pts - packet.dts, stream.pts_wrap_bits) - extent.held_back;
        extent.jumps.push_back({packet.dts, 0, by});
        extent.jumps.push_back({packet.dts, 0, -by});
    } else if (packet.pts != AV_NOPTS_VALUE && packet.dts != AV_NOPTS_VALUE) {
        extent.held_back = std::max(extent.held_back, packet.pts - packet.dts);
    }
    const std::int64_t time = stamped - shift;
    extent.first = std::min(extent.first, time);
    extent.end = std::max(extent.end, time + duration);
    if (packet.dts != AV_NOPTS_VALUE)
        extent.decoded_end = std::max(extent.decoded_end, packet.dts - shift + duration);
    extent.untimed = extent.untimed || packet.pts == AV_NOPTS_VALUE;
}

// The streams of a second pass over the container, which may meet them in another order, are matched by
// their id where the container gives one.
std::map<int, Extent> CountPackets(const std::shared_ptr<MediaInput>& input, bool by_id,
                                   const CountFrom& from) {
    std::map<int, Extent> extents;
    std::unique_ptr<FormatInput> container;
    if (FormatInput::Open(input, container) != MediaStatus::Ok) return extents;
    // A transport stream's sound comes in packets of several frames, which only the library's parsers, set up
    // as it looks at the streams, cut into frames that have a length.
    const bool parsed = std::string_view(container->Format()->iformat->name) == kTransportStream;
    if (parsed && avformat_find_stream_info(container->Format(), nullptr) < 0) return extents;
    if (!MoveTo(*container->Format(), from)) return extents;
    const ffmpeg::Packet packet(av_packet_alloc());
    while (packet != nullptr && av_read_frame(container->Format(), packet.get()) >= 0) {
        Count(*container->Format(), *packet, by_id, extents);
        av_packet_unref(packet.get());
    }
    return extents;
}

// A transport stream is measured by the packets of its end, and before those only sampled at this many places
// at the most, this many bytes apart at the least, each at the first packet of its leading stream within
// this many bytes of it.
constexpr std::int64_t kClockSamples = 64;
constexpr std::int64_t kLeastSampleStride = std::int64_t(1) << 20;
constexpr std::int64_t kSampleReach = std::int64_t(2) << 20;
// With fewer steps than this between the samples, the rate at which the file plays is not known, and the
// packets between all of them are read.
constexpr std::size_t kStepsForARate = 3;

struct ClockSample {
    std::int64_t byte = 0;
    std::int64_t stamped = 0;
};

// The decoding time of the first packet of the stream with key `lead` at or after byte `byte`.
std::optional<std::int64_t> SampleClock(AVFormatContext& format, AVPacket& packet, bool by_id, int lead,
                                        std::int64_t byte) {
    if (av_seek_frame(&format, -1, byte, AVSEEK_FLAG_BYTE) < 0) return std::nullopt;
    while (av_read_frame(&format, &packet) >= 0) {
        const AVStream& stream = *format.streams[packet.stream_index];
        const bool found =
            (by_id ? stream.id : stream.index) == lead && packet.dts != AV_NOPTS_VALUE && packet.pos >= byte;
        const std::int64_t stamped = DecodingTime(packet);
        const bool beyond = packet.pos > byte + kSampleReach;
        av_packet_unref(&packet);
        if (found) return stamped;
        if (beyond) break;
    }
    return std::nullopt;
}

// Where the stamps of each stream jump before byte `end`, up to the first packet there of the stream with key
// `lead`, whose stamps set the pace: the clock is sampled, and the packets are read between two samples only
// where its stamps step back, or on by more than the bytes between them play for at the file's rate and a
// gap that a title keeps. Keys as in `CountPackets`.
std::map<int, std::vector<StampJump>> JumpsBefore(const std::shared_ptr<MediaInput>& input, bool by_id,
                                                  int lead, std::int64_t end) {
    std::map<int, std::vector<StampJump>> found;
    std::unique_ptr<FormatInput> container;
    if (FormatInput::Open(input, container) != MediaStatus::Ok) return found;
    AVFormatContext& format = *container->Format();
    if (avformat_find_stream_info(&format, nullptr) < 0) return found;
    const AVStream* leading = nullptr;
    for (unsigned i = 0; i < format.nb_streams; ++i)
        if ((by_id ? format.streams[i]->id : int(i)) == lead) leading = format.streams[i];
    const ffmpeg::Packet packet(av_packet_alloc());
    if (leading == nullptr || packet == nullptr) return found;

    std::vector<ClockSample> samples;
    const std::int64_t stride = std::max(kLeastSampleStride, end / kClockSamples);
    for (std::int64_t byte = 0;; byte = std::min(byte + stride, end)) {
        if (const std::optional<std::int64_t> stamped = SampleClock(format, *packet, by_id, lead, byte))
            samples.push_back({byte, *stamped});
        if (byte == end) break;
    }
    if (samples.size() < 2) return found;
    std::vector<std::int64_t> steps;
    std::vector<double> rates;
    for (std::size_t index = 1; index < samples.size(); ++index) {
        steps.push_back(
            Unwrapped(samples[index].stamped - samples[index - 1].stamped, leading->pts_wrap_bits));
        if (steps.back() > 0)
            rates.push_back(double(steps.back()) / double(samples[index].byte - samples[index - 1].byte));
    }
    std::optional<double> rate;
    if (rates.size() >= kStepsForARate) {
        std::nth_element(rates.begin(), rates.begin() + std::ptrdiff_t(rates.size() / 2), rates.end());
        rate = rates[rates.size() / 2];
    }
    const double longest_gap = kLongestClockGap * leading->time_base.den / leading->time_base.num;
    const auto jumps_within = [&](std::size_t step) {
        const double bytes = double(samples[step + 1].byte - samples[step].byte);
        return !rate || steps[step] <= 0 || double(steps[step]) > *rate * bytes + longest_gap;
    };

    // Each run of steps in which the clock jumps is read from its first sample to its last.
    for (std::size_t step = 0; step < steps.size(); ++step) {
        if (!jumps_within(step)) continue;
        std::size_t last = step;
        while (last + 1 < steps.size() && jumps_within(last + 1)) ++last;
        const std::int64_t to = samples[last + 1].byte;
        std::map<int, Extent> extents;
        // Each stream is read up to its first packet at the last sample, where what follows is read again.
        std::set<int> read_to_end;
        if (av_seek_frame(&format, -1, samples[step].byte, AVSEEK_FLAG_BYTE) >= 0) {
            while (av_read_frame(&format, packet.get()) >= 0) {
                const AVStream& stream = *format.streams[packet->stream_index];
                const int key = by_id ? stream.id : stream.index;
                const bool beyond = packet->pos > to + kSampleReach;
                if (!read_to_end.contains(key)) {
                    Count(format, *packet, by_id, extents);
                    if (packet->pos >= to && packet->dts != AV_NOPTS_VALUE) read_to_end.insert(key);
                }
                av_packet_unref(packet.get());
                if (beyond || (read_to_end.contains(lead) && read_to_end.size() == extents.size())) break;
            }
        }
        for (const auto& [key, extent] : extents)
            found[key].insert(found[key].end(), extent.jumps.begin(), extent.jumps.end());
        step = last;
    }
    return found;
}

// Enough pictures to see a camera's grid in and where it drops some, read no further into the film than
// this.
constexpr std::size_t kPicturesToFindTheGrid = 300;
constexpr double kSecondsToFindTheGrid = 10.0;
// A bound on what is read of a medium whose pictures are few among its other packets.
constexpr int kPacketsToFindTheGrid = 20000;

// The times of the first pictures of the streams whose key is in `times`, in seconds of their own clocks,
// from another opening of the container; keys as in `CountPackets`.
void ReadPictureTimes(const std::shared_ptr<MediaInput>& input, bool by_id,
                      std::map<int, std::vector<double>>& times) {
    std::unique_ptr<FormatInput> container;
    if (FormatInput::Open(input, container) != MediaStatus::Ok) return;
    AVFormatContext& format = *container->Format();
    const auto done = [&](const std::vector<double>& read) {
        if (read.size() >= kPicturesToFindTheGrid) return true;
        const auto [first, last] = std::minmax_element(read.begin(), read.end());
        return first != last && *last - *first >= kSecondsToFindTheGrid;
    };
    std::size_t open = times.size();
    const ffmpeg::Packet packet(av_packet_alloc());
    for (int count = 0; packet != nullptr && open > 0 && count < kPacketsToFindTheGrid; ++count) {
        if (av_read_frame(&format, packet.get()) < 0) break;
        const AVStream& stream = *format.streams[packet->stream_index];
        const auto found = times.find(by_id ? stream.id : stream.index);
        const bool shown = packet->pts != AV_NOPTS_VALUE && (packet->flags & AV_PKT_FLAG_DISCARD) == 0;
        if (found != times.end() && shown && !done(found->second)) {
            found->second.push_back(double(packet->pts) * stream.time_base.num / stream.time_base.den);
            if (done(found->second)) --open;
        }
        av_packet_unref(packet.get());
    }
}

// In an MPEG program stream, when the first picture of its first video stream is shown: times count from
// there, as the engine's own readers of such streams and a disc's cells do, even where the sound begins a
// little earlier. Other containers count from their own start.
std::optional<double> PicturesStart(const AVFormatContext& format) {
    if (std::string_view(format.iformat->name) != "mpeg") return std::nullopt;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream& stream = *format.streams[i];
        if (stream.codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0)
            continue;
        if (stream.start_time == AV_NOPTS_VALUE || stream.time_base.den == 0) return std::nullopt;
        return double(stream.start_time) * stream.time_base.num / stream.time_base.den;
    }
    return std::nullopt;
}

// Where a medium that tells no start of its own begins: the time of its first picture or sound. Bare
// streams of pictures coded out of order have decoding times only (from 0 at the first picture) and no
// presentation time for the pictures that others refer to; the decoder holds back `video_delay` pictures,
// so that its first picture leaves it with the decoding time of the packet that many later. The packets
// read to find it are kept, in the order read, for the caller to hand out. Seconds; empty when no stream
// tells a time.
std::optional<double> PresentationStart(AVFormatContext& format, std::vector<ffmpeg::Packet>& read) {
    constexpr int kPacketsToFindTheStart = 256;
    struct Leading {
        int timed = 0;                ///< Packets with a time seen so far.
        std::optional<double> start;  ///< Once known.
        std::optional<double> last;
    };
    std::vector<Leading> streams(format.nb_streams);
    const auto resolved = [&] {
        return std::all_of(streams.begin(), streams.end(),
                           [](const Leading& s) { return s.start.has_value(); });
    };
    for (int count = 0; count < kPacketsToFindTheStart && !resolved(); ++count) {
        ffmpeg::Packet owned(av_packet_alloc());
        if (owned == nullptr || av_read_frame(&format, owned.get()) < 0) break;
        const AVPacket* packet = read.emplace_back(std::move(owned)).get();
        if (static_cast<unsigned>(packet->stream_index) >= format.nb_streams) continue;
        const AVStream& stream = *format.streams[packet->stream_index];
        Leading& leading = streams[packet->stream_index];
        if (leading.start) continue;
        const bool has_pts = packet->pts != AV_NOPTS_VALUE;
        const std::int64_t time = has_pts ? packet->pts : packet->dts;
        if (time == AV_NOPTS_VALUE) continue;
        // As the streams' clocks count, so that the first picture's time is exactly 0.
        const double seconds = double(time) * stream.time_base.num / stream.time_base.den;
        const int held_back =
            stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? stream.codecpar->video_delay : 0;
        if ((leading.timed == 0 && has_pts) || leading.timed >= held_back) leading.start = seconds;
        leading.last = seconds;
        ++leading.timed;
    }
    std::optional<double> start;
    for (const Leading& leading : streams) {
        // A stream that ends before the decoder would give a picture starts at its last time.
        const std::optional<double> own = leading.start ? leading.start : leading.last;
        if (own && (!start || *own < *start)) start = own;
    }
    return start;
}

// How late the library's times of a stream's packets run, in the stream's ticks. In a bare MPEG-1 video
// stream it counts decoding times from 0 at the first picture, where a bare MPEG-2 stream's start a picture
// earlier: the decoder holds each picture back until the next one that others refer to comes (MPEG-1 knows
// no low-delay streams) and gives it the decoding time of that one, so that every picture, and every time
// that the library gives a B picture, is one picture late.
std::int64_t LateTicks(const AVFormatContext& format, const AVStream& stream) {
    if (std::string_view(format.iformat->name) != "mpegvideo" ||
        stream.codecpar->codec_id != AV_CODEC_ID_MPEG1VIDEO)
        return 0;
    const AVRational rate = stream.r_frame_rate.num > 0 ? stream.r_frame_rate : stream.avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0 || stream.time_base.num <= 0 || stream.time_base.den <= 0) return 0;
    return av_rescale_q(1, av_inv_q(rate), stream.time_base);
}

// Top or bottom field first.
bool IsInterlaced(const StreamFacts& stream) { return stream.field_order == 1 || stream.field_order == 2; }

}  // namespace

struct Demuxer::Library {
    std::shared_ptr<MediaInput> input;
    std::unique_ptr<FormatInput> container;
    std::vector<StreamClock> clocks;
    /// Per stream, `LateTicks`.
    std::vector<std::int64_t> late;
    ffmpeg::Packet packet{av_packet_alloc()};
    /// Packets read ahead after a seek, which `ReadPacket` gives first.
    std::deque<Packet> pending;
};

Demuxer::Demuxer(std::unique_ptr<Library> library) : library_(std::move(library)) {}

Demuxer::~Demuxer() = default;

Demuxer::Opened Demuxer::Open(std::shared_ptr<MediaInput> input) {
    ffmpeg::OwnLibraryLog();
    if (input == nullptr) return {MediaStatus::Failed, nullptr};
    auto library = std::make_unique<Library>();
    if (library->packet == nullptr) return {MediaStatus::OutOfMemory, nullptr};
    library->input = input;
    if (const MediaStatus status = FormatInput::Open(input, library->container); status != MediaStatus::Ok) {
        return {status, nullptr};
    }
    AVFormatContext& format = *library->container->Format();
    if (const int found = avformat_find_stream_info(&format, nullptr); found < 0) {
        return {StatusOfError(found), nullptr};
    }

    std::unique_ptr<Demuxer> demuxer(new Demuxer(std::move(library)));
    ContainerFacts& container = demuxer->container_;
    container.name = format.iformat->name;
    if (format.iformat->long_name != nullptr) container.long_name = format.iformat->long_name;
    std::vector<ffmpeg::Packet> read_ahead;
    if (const std::optional<double> pictures = PicturesStart(format)) {
        container.start_time = *pictures;
    } else if (format.start_time != AV_NOPTS_VALUE) {
        container.start_time = SecondsOf(format.start_time);
    } else if (const std::optional<double> start = PresentationStart(format, read_ahead)) {
        container.start_time = *start;
    }
    container.duration = SecondsOf(format.duration);
    container.bit_rate = format.bit_rate;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        AVStream& stream = *format.streams[i];
        const StreamClock clock{stream.time_base.num, stream.time_base.den, container.start_time};
        demuxer->library_->clocks.push_back(clock);
        demuxer->library_->late.push_back(LateTicks(format, stream));
        demuxer->streams_.push_back(FactsOf(format, stream, clock));
    }
    demuxer->FindPictureGrids();
    for (const ffmpeg::Packet& packet : read_ahead) {
        if (static_cast<std::size_t>(packet->stream_index) < demuxer->streams_.size()) {
            demuxer->Convert(*packet, demuxer->library_->pending.emplace_back());
        }
    }
    if (format.duration == AV_NOPTS_VALUE ||
        format.duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
        demuxer->MeasureByPackets(0);
    } else if (container.name == kTransportStream) {
        demuxer->MeasureByPackets(std::max<std::int64_t>(input->Size() - kTransportStreamTail, 0));
    } else if (format.duration_estimation_method == AVFMT_DURATION_FROM_STREAM) {
        demuxer->CheckClaimedEnd();
    }
    return {MediaStatus::Ok, std::move(demuxer)};
}

Demuxer::Listed Demuxer::ListStreams(std::shared_ptr<MediaInput> input) {
    ffmpeg::OwnLibraryLog();
    if (input == nullptr) return {MediaStatus::Failed, {}};
    std::unique_ptr<FormatInput> container;
    if (const MediaStatus status = FormatInput::Open(input, container); status != MediaStatus::Ok) {
        return {status, {}};
    }
    AVFormatContext& format = *container->Format();
    if ((format.ctx_flags & AVFMTCTX_NOHEADER) != 0) {
        container.reset();
        const Opened opened = Open(std::move(input));
        if (opened.demuxer == nullptr) return {opened.status, {}};
        const std::span<const StreamFacts> streams = opened.demuxer->Streams();
        return {MediaStatus::Ok, {streams.begin(), streams.end()}};
    }
    Listed listed{MediaStatus::Ok, {}};
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        AVStream& stream = *format.streams[i];
        listed.streams.push_back(FactsOf(format, stream, {stream.time_base.num, stream.time_base.den, 0.0}));
    }
    return listed;
}

void Demuxer::CheckClaimedEnd() {
    const AVFormatContext& format = *library_->container->Format();
    const double start = format.start_time != AV_NOPTS_VALUE ? SecondsOf(format.start_time) : 0.0;
    const auto claimed_end = static_cast<std::int64_t>(std::min(
        (start + container_.duration) * AV_TIME_BASE, double(std::numeric_limits<std::int64_t>::max())));
    const std::map<int, Extent> extents =
        CountPackets(library_->input, false, {.byte = 0, .microseconds = claimed_end});
    double end = 0.0;
    for (const auto& [index, extent] : extents) {
        if (extent.end < extent.first || static_cast<std::size_t>(index) >= streams_.size()) continue;
        end = std::max(end, library_->clocks[index].Seconds(extent.end).value_or(0.0));
    }
    if (extents.empty() || end <= 0.0) return;
    // A claim that ends before the packets do and before its streams say that they end is damaged: the
    // film is as long as they are. Not the packets alone: an edit that ends a track before its media does
    // leaves those up to the next key frame.
    double stated = 0.0;
    for (const StreamFacts& stream : streams_) stated = std::max(stated, stream.start_time + stream.duration);
    if (std::min(end, stated) > container_.duration + kClaimTolerance) {
        container_.duration = std::min(end, stated);
        return;
    }
    // The last packets only a little short of the claim, which sound or a held last picture may fill.
    if (end + kClaimTolerance >= container_.duration) return;
    container_.duration = end;
    for (StreamFacts& stream : streams_) {
        const auto found = extents.find(stream.index);
        const double stream_end =
            found != extents.end() && found->second.end >= found->second.first
                ? library_->clocks[stream.index].Seconds(found->second.end).value_or(end)
                : end;
        stream.duration = std::min(stream.duration, std::max(stream_end - stream.start_time, 0.0));
    }
}

void Demuxer::FindPictureGrids() {
    const AVFormatContext& format = *library_->container->Format();
    const bool by_id = container_.name == "mpeg" || container_.name == kTransportStream;
    std::map<int, std::vector<double>> times;
    for (const StreamFacts& stream : streams_) {
        if (stream.kind == StreamKind::Video && !stream.attached_picture &&
            stream.average_frame_rate.IsKnown())
            times[by_id ? format.streams[stream.index]->id : stream.index];
    }
    if (times.empty()) return;
    ReadPictureTimes(library_->input, by_id, times);
    for (StreamFacts& stream : streams_) {
        const AVStream& own = *format.streams[stream.index];
        const auto found = times.find(by_id ? own.id : own.index);
        if (found == times.end()) continue;
        const double tick = double(own.time_base.num) / own.time_base.den;
        const Ratio average = stream.average_frame_rate;
        // A camera's rate that is the average and the rate on whose grid the library finds the pictures
        // alike is what a header states for the stream, and holds where the pictures lie on it, and where
        // they are fields, which may come as packets of their own on a grid twice as fine.
        if (IsShootingRate(average) && IsSameRate(average, stream.frame_rate)) {
            if (!IsInterlaced(stream)) stream.grid_rate = GridFinerThan(average, found->second, tick);
        } else if (const Ratio grid = GridOfPictures(found->second, tick); HasGapsIn(grid, average)) {
            stream.grid_rate = grid;
        }
    }
}

void Demuxer::MeasureByPackets(std::int64_t from) {
    const AVFormatContext& format = *library_->container->Format();
    const bool by_id = container_.name == "mpeg" || container_.name == kTransportStream;
    const std::map<int, Extent> extents = CountPackets(library_->input, by_id, {.byte = from});
    // Counting from a later byte, a stream only ends later than the library says, and one that has no packets
    // there ends where it said, less the jumps of its clock, across which the library runs on.
    const bool tail = from > 0;
    std::map<int, std::vector<StampJump>> before;
    if (tail && !streams_.empty()) {
        const auto leads = std::ranges::find(streams_, StreamKind::Video, &StreamFacts::kind);
        const AVStream& lead = *format.streams[(leads != streams_.end() ? *leads : streams_.front()).index];
        before = JumpsBefore(library_->input, by_id, by_id ? lead.id : lead.index, from);
    }
    const auto taken_off = [](const std::vector<StampJump>& jumps) {
        std::int64_t shift = 0;
        for (const StampJump& jump : jumps) shift += jump.shift;
        return shift;
    };
    const auto seconds_of = [](const StreamClock& clock, std::int64_t span) {
        return span < 0 ? -clock.SpanSeconds(-span) : clock.SpanSeconds(span);
    };
    double end = 0.0;
    double most_taken_off = 0.0;
    for (StreamFacts& stream : streams_) {
        const AVStream& own = *format.streams[stream.index];
        const int key = by_id ? own.id : own.index;
        const StreamClock& clock = library_->clocks[stream.index];
        std::vector<StampJump> jumps;
        if (const auto earlier = before.find(key); earlier != before.end()) jumps = earlier->second;
        const std::int64_t shifted_before = taken_off(jumps);
        const auto found = extents.find(key);
        const bool counted = found != extents.end() && found->second.end >= found->second.first;
        if (counted) jumps.insert(jumps.end(), found->second.jumps.begin(), found->second.jumps.end());
        const double taken = seconds_of(clock, taken_off(jumps));
        most_taken_off = std::max(most_taken_off, taken);
        if (!counted && !tail) continue;
        stream.clock_jumps.clear();
        std::int64_t shift = 0;
        for (const StampJump& jump : jumps) {
            shift += jump.shift;
            stream.clock_jumps.push_back(
                {clock.Seconds(jump.stamped - shift).value_or(0.0), seconds_of(clock, jump.by)});
        }
        const double claimed = stream.duration - taken;
        if (!counted) {
            stream.duration = claimed;
            continue;
        }
        const Extent& extent = found->second;
        std::int64_t last = extent.end - shifted_before;
        // The decoder gives its last `video_delay` pictures after the last packet, and where pictures
        // have decoding times only that is all that tells when the last one is shown.
        const int held_back = own.codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? own.codecpar->video_delay : 0;
        if (extent.untimed && held_back > 0 && extent.decoded_end > extent.first) {
            last = std::max(last, extent.decoded_end - shifted_before + held_back * extent.last_duration);
        }
        const double stream_end = clock.Seconds(last).value_or(0.0);
        stream.duration = std::max(tail ? claimed : 0.0, stream_end - stream.start_time);
        end = std::max(end, stream_end);
    }
    if (tail) end = std::max(end, container_.duration - most_taken_off);
    container_.duration = end;
}

void Demuxer::ReadFrom(std::shared_ptr<MediaInput> input) {
    library_->container->ReadFrom(input);
    library_->input = std::move(input);
}

MediaStatus Demuxer::ReadPacket(Packet& packet) {
    unread_ = false;
    if (!library_->pending.empty()) {
        packet = std::move(library_->pending.front());
        library_->pending.pop_front();
        return MediaStatus::Ok;
    }
    return ReadFromContainer(packet);
}

MediaStatus Demuxer::ReadFromContainer(Packet& packet) {
    AVFormatContext* format = library_->container->Format();
    AVPacket* read = library_->packet.get();
    while (true) {
        if (const int result = av_read_frame(format, read); result < 0) {
            // The library takes memory for a packet of the size that the container declares for it: a packet
            // that no memory holds is one that the file claims and cannot give, whose size is damaged: the
            // read ends there.
            const MediaStatus status = StatusOfError(result);
            return status == MediaStatus::OutOfMemory ? MediaStatus::ReadFailed : status;
        }
        // A stream that appears after the header was read has no facts, so nobody asks for its packets.
        if (static_cast<std::size_t>(read->stream_index) < streams_.size()) break;
        av_packet_unref(read);
    }
    Convert(*read, packet);
    av_packet_unref(read);
    return MediaStatus::Ok;
}

void Demuxer::Convert(AVPacket& read, Packet& packet) const {
    const StreamClock& clock = library_->clocks[read.stream_index];
    packet.stream = read.stream_index;
    if (const std::int64_t late = library_->late[read.stream_index]; late != 0) {
        // Each picture is dated by the decoding time of the packet that brings it out of the decoder:
        // the times put right, and no showing time, which the library gives the first picture and the B
        // pictures alone, one of them late.
        packet.pts.reset();
        packet.dts = clock.Seconds(read.dts == AV_NOPTS_VALUE ? read.dts : read.dts - late);
    } else {
        packet.pts = clock.Seconds(read.pts);
        packet.dts = clock.Seconds(read.dts);
    }
    packet.duration = clock.SpanSeconds(read.duration);
    packet.key = (read.flags & AV_PKT_FLAG_KEY) != 0;
    packet.position = read.pos;
    packet.extras = read.side_data_elems > 0 ? std::make_shared<const PacketExtras>(read) : nullptr;
    packet.data = TakeLibraryBytes(read);
}

MediaStatus Demuxer::SeekToTime(double seconds, std::int32_t stream) {
    unread_ = false;
    if (!std::isfinite(seconds)) return MediaStatus::InvalidData;
    if (stream >= static_cast<std::int32_t>(streams_.size())) return MediaStatus::InvalidData;
    AVFormatContext* format = library_->container->Format();
    const std::int32_t index = stream >= 0 ? stream : av_find_default_stream_index(format);
    const double target = std::max(seconds, 0.0);
    // Containers without an index land near the time, not on a key frame: until the stream's first key
    // frame after the landing is at or before the time, land earlier.
    double back = 0.0;
    for (int attempt = 0; attempt < kSeekAttempts; ++attempt) {
        const double landing = std::max(target - back, 0.0);
        if (landing <= 0.0 && IsOneOf(container_.name, kStartAtFirstByte)) return MoveToByte(0);
        // A decoder of sound needs the packet before 0 for the frame at 0.
        const bool before_zero = landing <= 0.0 && IsOneOf(container_.name, kStartBeforeZero);
        const double time = before_zero ? kBeforeEveryPacket : landing;
        if (const MediaStatus moved = SeekNear(time, index); moved != MediaStatus::Ok) return moved;
        if (landing <= 0.0 || KeyFrameLeads(index, target)) return MediaStatus::Ok;
        back = back == 0.0 ? kFirstStepBack : 2 * back;
    }
    return SeekNear(0.0, index);
}

MediaStatus Demuxer::SeekNear(double seconds, std::int32_t stream) {
    AVFormatContext* format = library_->container->Format();
    library_->pending.clear();
    const std::int64_t target = stream >= 0 && std::size_t(stream) < streams_.size()
                                    ? library_->clocks[stream].Ticks(seconds)
                                    : std::llround((seconds + container_.start_time) * AV_TIME_BASE);
    const int index = stream >= 0 && std::size_t(stream) < streams_.size() ? stream : -1;
    int result = av_seek_frame(format, index, target, AVSEEK_FLAG_BACKWARD);
    // Before the first key frame nothing lies at or before the time: the first key frame is the answer.
    if (result < 0) result = av_seek_frame(format, index, target, 0);
    return result < 0 ? StatusOfError(result) : MediaStatus::Ok;
}

// Reads ahead to the stream's first key frame, keeping what it reads for `ReadPacket`, and tells whether
// that frame is at or before `seconds`. A key frame without a time counts as at or before; so does one
// that lies too far on to look for.
bool Demuxer::KeyFrameLeads(std::int32_t stream, double seconds) {
    if (stream < 0) return true;
    constexpr double kTolerance = 1e-6;
    std::size_t bytes = 0;
    for (int read = 0; read < kPacketsToFindAKeyFrame && bytes < kBytesToFindAKeyFrame; ++read) {
        Packet& packet = library_->pending.emplace_back();
        if (ReadFromContainer(packet) != MediaStatus::Ok) {
            // The landing was past the last key frame.
            library_->pending.pop_back();
            return false;
        }
        bytes += packet.data.size();
        if (packet.stream != stream || !packet.key) continue;
        const std::optional<double> time = packet.pts ? packet.pts : packet.dts;
        if (time && *time > seconds + kTolerance) return false;
        // The stream's packets before its key frame cannot be decoded: they go, other streams' stay.
        std::erase_if(library_->pending,
                      [&](const Packet& held) { return held.stream == stream && &held != &packet; });
        return true;
    }
    return true;
}

bool Demuxer::SeeksByByte() const { return IsOneOf(container_.name, kByteSeekFormats); }

MediaStatus Demuxer::SeekToByte(std::int64_t position) {
    unread_ = false;
    if (!SeeksByByte()) return MediaStatus::Unsupported;
    if (position < 0) return MediaStatus::InvalidData;
    return MoveToByte(position);
}

MediaStatus Demuxer::MoveToByte(std::int64_t position) {
    library_->pending.clear();
    const int result = av_seek_frame(library_->container->Format(), -1, position, AVSEEK_FLAG_BYTE);
    return result < 0 ? StatusOfError(result) : MediaStatus::Ok;
}

}  // namespace platform::media
