#include "platform/media/clock_jumps.h"

#include <algorithm>
#include <optional>
#include <set>

#include "platform/ffmpeg/ffmpeg_owners.h"
#include "platform/media/format_input.h"
#include "platform/media/stream_facts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform::media {
namespace {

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

}  // namespace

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
                    CountPacket(format, *packet, by_id, extents);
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

}  // namespace platform::media
