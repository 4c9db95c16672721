#include "platform/media/sound_packets.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>

#include "platform/media/demuxer.h"
#include "platform/media/media_input.h"

namespace platform::media {
namespace {

/// The sound stream that `choice` names. Null for none, or for pictures.
const StreamFacts* SoundStream(std::span<const StreamFacts> streams, const SoundChoice& choice) {
    if (choice.stream_id != -1) {
        const auto found = std::ranges::find_if(streams, [&](const StreamFacts& stream) {
            return stream.kind == StreamKind::Audio && stream.stream_id == choice.stream_id &&
                   stream.sub_stream_id == choice.sub_stream_id;
        });
        return found != streams.end() ? &*found : nullptr;
    }
    const std::size_t number = choice.number;
    std::size_t counted = 0;
    for (const StreamFacts& stream : streams) {
        const bool counts = (stream.kind == StreamKind::Video || stream.kind == StreamKind::Audio) &&
                            stream.decodable && !stream.attached_picture;
        if (counts && ++counted == number) return stream.kind == StreamKind::Audio ? &stream : nullptr;
    }
    return nullptr;
}

/// The time of a stream's packets as a title plays them, which runs on across a clock that jumps: ahead by
/// more than a title keeps, or back, as where two recordings were joined.
class FollowedClock {
public:
    double Follow(double stamp, double duration) {
        if (last_) {
            const double step = stamp - *last_;
            const bool back =
                last_duration_ > 0 ? step < -kLeastClockStepBack * last_duration_ : step < -kLongestClockGap;
            if (step > kLongestClockGap || back) shift_ += step - last_duration_;
        }
        last_ = stamp;
        last_duration_ = duration;
        return stamp - shift_;
    }

private:
    std::optional<double> last_;
    double last_duration_ = 0.0;
    double shift_ = 0.0;
};

// The packets are copied as they come, and cut by their own times: the lengths that the container's
// packets measure, which would be read from them all first, are not needed.
Demuxer::Opened OpenFile(const std::string& path) {
    auto opened = OpenMediaFile(path);
    if (opened.error != 0 || !opened.value) return {};
    return Demuxer::Open(std::shared_ptr<MediaInput>(std::move(opened.value)), Demuxer::Measures::None);
}

}  // namespace

CopiedSound CopySoundPackets(const std::string& path, const SoundChoice& choice, std::string_view codec,
                             double start, double end,
                             const std::function<MediaStatus(std::span<const std::uint8_t>)>& write) {
    const Demuxer::Opened demuxer = OpenFile(path);
    if (demuxer.status != MediaStatus::Ok) return {demuxer.status};
    const StreamFacts* sound = SoundStream(demuxer.demuxer->Streams(), choice);
    if (!sound || sound->codec_name != codec) return {MediaStatus::Unsupported};
    const std::int32_t index = sound->index;

    CopiedSound copied{MediaStatus::Ok};
    std::optional<double> origin;
    FollowedClock clock;
    std::optional<double> first_time;
    double last_end = 0.0;
    MediaStatus read = MediaStatus::Ok;
    for (Packet packet; (read = demuxer.demuxer->ReadPacket(packet)) == MediaStatus::Ok;) {
        if (packet.stream != index || packet.data.empty()) continue;
        const std::optional<double> stamped = packet.pts ? packet.pts : packet.dts;
        const std::optional<double> stamp =
            stamped ? std::optional(clock.Follow(*stamped, packet.duration)) : std::nullopt;
        // A packet without a time follows the one before it; before the first, none is known to be in range.
        if (!stamp && copied.packets == 0) continue;
        if (stamp && !origin) origin = *stamp;
        const std::optional<double> time = stamp ? std::optional(*stamp - *origin) : std::nullopt;
        if (time && *time >= end) break;
        if (time && *time + packet.duration / 2 <= start) continue;
        if (copied.packets == 0) copied.first = *stamped;
        if (const MediaStatus written = write(packet.data); written != MediaStatus::Ok) return {written};
        ++copied.packets;
        // An untimed packet follows the one before it.
        const double at = time ? *time : last_end;
        if (!first_time) first_time = at;
        last_end = std::max(last_end, at + packet.duration);
    }
    if (first_time) copied.length = last_end - *first_time;
    copied.ran_out = read == MediaStatus::EndOfStream;
    return copied;
}

}  // namespace platform::media
