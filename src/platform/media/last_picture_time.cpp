/*
 * Finds when a file's last picture is shown from the times its packets carry. LastPictureTime
 * opens the file, picks a video stream and hands that stream's packets, in reading order, to a
 * LastPicture, which keeps the latest time seen. A file that does not open, or has no fitting
 * stream, gives nothing.
 */
#include "platform/media/last_picture_time.h"

#include <algorithm>
#include <memory>

#include "platform/media/demuxer.h"
#include "platform/media/media_input.h"

namespace platform::media {

namespace {

const StreamFacts* FirstVideo(const Demuxer& demuxer) {
    const std::span<const StreamFacts> streams = demuxer.Streams();
    const auto found = std::ranges::find_if(streams, [](const StreamFacts& stream) {
        return stream.kind == StreamKind::Video && stream.decodable && !stream.attached_picture;
    });
    return found != streams.end() ? &*found : nullptr;
}

/// When the last of a stream's pictures is shown, as they run on across the jumps of its clock.
class LastPicture {
public:
    void Take(const Packet& packet) {
        const std::optional<double> decoded = packet.dts ? packet.dts : packet.pts;
        if (!decoded) return;
        if (last_decoded_) {
            const double step = *decoded - *last_decoded_;
            // Steps compare unshifted times, so each jump adds to the shift once. After 100.0 with
            // duration 0.04, a step back to 5.0 adds 95.04, and 5.0 counts as 100.04.
            if (step > kLongestClockGap || step < -kLeastClockStepBack)
                shift_ += *last_decoded_ + last_duration_ - *decoded;
        }
        last_decoded_ = decoded;
        last_duration_ = packet.duration;
        // Packets come in decoding order, so the last one read need not be shown last.
        last_ = std::max(last_, packet.pts.value_or(*decoded) + shift_);
    }

    std::optional<double> Time() const { return last_decoded_ ? std::optional(last_) : std::nullopt; }

private:
    std::optional<double> last_decoded_;
    double last_duration_ = 0.0;
    double shift_ = 0.0;
    double last_ = 0.0;
};

}  // namespace

std::optional<double> LastPictureTime(const std::string& path) {
    Result<std::unique_ptr<MediaInput>> opened = OpenMediaFile(path);
    if (opened.error != 0 || !opened.value) return std::nullopt;
    const Demuxer::Opened demuxer =
        Demuxer::Open(std::shared_ptr<MediaInput>(std::move(opened.value)), Demuxer::Measures::None);
    if (!demuxer.demuxer) return std::nullopt;
    const StreamFacts* video = FirstVideo(*demuxer.demuxer);
    if (video == nullptr) return std::nullopt;
    LastPicture pictures;
    Packet packet;
    // Any status but Ok ends the reading, and the time reached so far still counts.
    while (demuxer.demuxer->ReadPacketPastDamage(packet) == MediaStatus::Ok)
        if (packet.stream == video->index) pictures.Take(packet);
    return pictures.Time();
}

}  // namespace platform::media
