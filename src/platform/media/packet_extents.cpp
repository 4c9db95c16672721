#include "platform/media/packet_extents.h"

#include <algorithm>
#include <string_view>

#include "platform/ffmpeg/ffmpeg_owners.h"
#include "platform/media/format_input.h"
#include "platform/media/stream_facts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace platform::media {
namespace {

bool MoveTo(AVFormatContext& format, const CountFrom& from) {
    if (from.microseconds) return av_seek_frame(&format, -1, *from.microseconds, AVSEEK_FLAG_BACKWARD) >= 0;
    return from.byte == 0 || av_seek_frame(&format, -1, from.byte, AVSEEK_FLAG_BYTE) >= 0;
}

}  // namespace

std::int64_t Unwrapped(std::int64_t step, int wrap_bits) {
    if (wrap_bits <= 0 || wrap_bits >= 63) return step;
    const std::int64_t round = std::int64_t{1} << wrap_bits;
    if (step > round / 2) return step - round;
    if (step < -round / 2) return step + round;
    return step;
}

std::int64_t DecodingTime(const AVPacket& packet) {
    return packet.pts != AV_NOPTS_VALUE ? std::min(packet.dts, packet.pts) : packet.dts;
}

std::int64_t Extent::Follow(std::int64_t dts, std::int64_t duration, std::int64_t longest_gap,
                            int wrap_bits) {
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

void CountPacket(const AVFormatContext& format, const AVPacket& packet, bool by_id,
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
        CountPacket(*container->Format(), *packet, by_id, extents);
        av_packet_unref(packet.get());
    }
    return extents;
}

}  // namespace platform::media
