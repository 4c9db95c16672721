/*
 * Reads packets through libavformat to learn when pictures are shown, and turns stamps into
 * seconds by each stream's own time base. One function opens the medium a second time, so that its
 * reading leaves the caller's position alone. Another reads on from the caller's own context and
 * hands back what it consumed. The remaining two read no packets and work from what the context
 * already holds.
 */
#include "platform/media/picture_times.h"

#include <algorithm>
#include <string_view>

#include "platform/media/format_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace platform::media {
namespace {

// Enough pictures to see a camera's grid in and where it drops some, read no further into the film than
// this.
constexpr std::size_t kPicturesToFindTheGrid = 300;
constexpr double kSecondsToFindTheGrid = 10.0;
// A bound on what is read of a medium whose pictures are few among its other packets.
constexpr int kPacketsToFindTheGrid = 20000;

}  // namespace

// Appends to the lists in `times`, whose keys select the streams. When the container can't be
// opened they stay as they were, and a grid sought in fewer than two times comes out unknown.
void ReadPictureTimes(const std::shared_ptr<MediaInput>& input, bool by_id,
                      std::map<int, std::vector<double>>& times) {
    std::unique_ptr<FormatInput> container;
    if (FormatInput::Open(input, container) != MediaStatus::Ok) return;
    AVFormatContext& format = *container->Format();
    // Packets come in decoding order, so the span is taken between the smallest and largest time,
    // not the first and last read. For an empty list both iterators are equal, which keeps the end
    // from being dereferenced.
    const auto done = [&](const std::vector<double>& read) {
        if (read.size() >= kPicturesToFindTheGrid) return true;
        const auto [first, last] = std::minmax_element(read.begin(), read.end());
        return first != last && *last - *first >= kSecondsToFindTheGrid;
    };
    // Streams still short of times. A key that no stream carries keeps this above zero, and the
    // packet bound or the end of the file then ends the loop.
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
        // The one packet is reused, so its data must be released before the next read.
        av_packet_unref(packet.get());
    }
}

std::optional<double> PicturesStart(const AVFormatContext& format) {
    if (std::string_view(format.iformat->name) != "mpeg") return std::nullopt;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream& stream = *format.streams[i];
        if (stream.codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0)
            continue;
        // The first real video stream decides: without a start time it gives no answer, and later
        // streams aren't tried.
        if (stream.start_time == AV_NOPTS_VALUE || stream.time_base.den == 0) return std::nullopt;
        return double(stream.start_time) * stream.time_base.num / stream.time_base.den;
    }
    return std::nullopt;
}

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
        // Kept before any check, since even a packet without a time has left the demuxer and the
        // caller must still get it.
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
        // With a `video_delay` of 1 and decoding times 0 and 0.04, the first packet merely counts
        // and the second sets the start to 0.04. Sound holds nothing back, so its first time
        // serves.
        if ((leading.timed == 0 && has_pts) || leading.timed >= held_back) leading.start = seconds;
        leading.last = seconds;
        ++leading.timed;
    }
    std::optional<double> start;
    for (const Leading& leading : streams) {
        // A stream that ends before the decoder would give a picture starts at its last time.
        const std::optional<double> own = leading.start ? leading.start : leading.last;
        // The earliest stream wins: pictures from 0.04 and sound from 0 give 0.
        if (own && (!start || *own < *start)) start = own;
    }
    return start;
}

std::int64_t LateTicks(const AVFormatContext& format, const AVStream& stream) {
    if (std::string_view(format.iformat->name) != "mpegvideo" ||
        stream.codecpar->codec_id != AV_CODEC_ID_MPEG1VIDEO)
        return 0;
    const AVRational rate = stream.r_frame_rate.num > 0 ? stream.r_frame_rate : stream.avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0 || stream.time_base.num <= 0 || stream.time_base.den <= 0) return 0;
    // One picture's length in ticks: at 25 pictures a second and a time base of 1/90000, 3600.
    return av_rescale_q(1, av_inv_q(rate), stream.time_base);
}

}  // namespace platform::media
