#include "platform/media/demuxer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/ffmpeg/errors.h"
#include "platform/ffmpeg/ffmpeg_owners.h"
#include "platform/ffmpeg/library_log.h"
#include "platform/media/clock_jumps.h"
#include "platform/media/container_streams.h"
#include "platform/media/flv_tags.h"
#include "platform/media/format_input.h"
#include "platform/media/library.h"
#include "platform/media/media_input.h"
#include "platform/media/packet_extents.h"
#include "platform/media/picture_grid.h"
#include "platform/media/picture_times.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace platform::media {
namespace {

// The containers in which a byte position names a place to resume: MPEG program and system streams and
// MPEG elementary streams, whose packets begin at start codes or sync words.
// The library's name of the FLV container, whose streams are listed as its packets come.
constexpr std::string_view kFlv = "flv";
constexpr std::array<std::string_view, 3> kByteSeekFormats{"mpeg", "mpegvideo", "mp3"};
// The containers whose start is their first byte, and which a search by time stamps may take past their
// first key frame: those above, and a transport stream, which has no index, and whose first pictures are
// decoded before the time that the container starts at.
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
/// A damaged stretch of a medium may take the demuxer a few reads to step over; more in a row end the medium.
constexpr int kDamagedReadsInARow = 32;
// Enough packets of all streams to pass a group of pictures of several seconds, and a bound on the memory
// that they take; a stream whose key frame lies beyond either is read from where the seek landed.
constexpr int kPacketsToFindAKeyFrame = 4096;
constexpr std::size_t kBytesToFindAKeyFrame = std::size_t(64) << 20;

double SecondsOf(std::int64_t microseconds) {
    return microseconds == AV_NOPTS_VALUE ? 0.0 : double(microseconds) / AV_TIME_BASE;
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

Demuxer::Opened Demuxer::Open(std::shared_ptr<MediaInput> input, Measures measures) {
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
    for (const ffmpeg::Packet& packet : read_ahead) {
        if (static_cast<std::size_t>(packet->stream_index) < demuxer->streams_.size()) {
            demuxer->Convert(*packet, demuxer->library_->pending.emplace_back());
        }
    }
    if (measures == Measures::None) return {MediaStatus::Ok, std::move(demuxer)};
    demuxer->FindPictureGrids();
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
        // An FLV file gives its length in the metadata of its first tag, which the library reads as a packet.
        const double declared =
            format.iformat->name == kFlv ? FlvDeclaredDuration(*input).value_or(0.0) : 0.0;
        container.reset();
        const Opened opened = Open(std::move(input));
        if (opened.demuxer == nullptr) return {opened.status, {}};
        const std::span<const StreamFacts> streams = opened.demuxer->Streams();
        return {
            MediaStatus::Ok, {streams.begin(), streams.end()}, declared, opened.demuxer->Container().name};
    }
    Listed listed{MediaStatus::Ok, {}, 0.0, format.iformat->name};
    // The header alone has been read: a length here is the one that it gives, not the library's guess.
    if (format.duration != AV_NOPTS_VALUE && format.duration > 0 && format.iformat->name != kTransportStream)
        listed.declared_duration = SecondsOf(format.duration);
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
    std::map<int, Extent> extents =
        CountPackets(library_->input, false, {.byte = 0, .microseconds = claimed_end});
    // An FLV file has no index to seek near the end that it claims by: its packets are counted from its
    // start, and show only a claim that goes on past them, as a stamp of damage may take a stream far beyond
    // it.
    const bool from_start = extents.empty() && container_.name == kFlv;
    if (from_start) extents = CountPackets(library_->input, false, {.byte = 0});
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
    if (!from_start && std::min(end, stated) > container_.duration + kClaimTolerance) {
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

MediaStatus Demuxer::ReadPacketPastDamage(Packet& packet) {
    for (int damaged_in_a_row = 1;; ++damaged_in_a_row) {
        const MediaStatus read = ReadPacket(packet);
        if (read != MediaStatus::InvalidData || damaged_in_a_row == kDamagedReadsInARow) return read;
    }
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
