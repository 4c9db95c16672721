#include "decoders/timeline/clip_media.h"

#include <algorithm>
#include <cmath>

#include "platform/media/audio_block.h"
#include "platform/media/audio_converter.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/demuxer.h"
#include "platform/media/media_input.h"
#include "platform/media/packet.h"
#include "platform/media/video_decoder.h"

namespace DirectShow {
namespace {

using platform::media::MediaStatus;
using platform::media::StreamFacts;
using platform::media::StreamKind;

/// Pictures that start this close to a time count as starting at it.
constexpr double kSameTime = 1e-6;
/// A time further ahead than this is reached by seeking rather than by decoding on.
constexpr double kSeekAhead = 2.0;

/// The sound before a position that is decoded and converted too, so that the converter's filter has run
/// in by the position, as it has in a conversion of the whole sound.
constexpr double kSoundRunIn = 0.1;

constexpr std::int32_t kChannels = 2;
constexpr std::int32_t kBits = 16;

const StreamFacts* FirstDecodable(const platform::media::Demuxer& demuxer, StreamKind kind) {
    for (const StreamFacts& stream : demuxer.Streams())
        if (stream.kind == kind && stream.decodable && !stream.attached_picture) return &stream;
    return nullptr;
}

Status OpenDemuxer(const std::string& path, StreamKind kind, std::unique_ptr<platform::media::Demuxer>& out,
                   const StreamFacts*& facts) {
    auto input = platform::media::OpenMediaFile(path);
    if (input.error != 0) return kFail;
    platform::media::Demuxer::Opened opened =
        platform::media::Demuxer::Open(std::shared_ptr<platform::media::MediaInput>(std::move(input.value)));
    if (opened.status != MediaStatus::Ok)
        return opened.status == MediaStatus::ReadFailed ? kFail : kUnsupportedStream;
    facts = FirstDecodable(*opened.demuxer, kind);
    if (facts == nullptr) return kUnsupportedStream;
    out = std::move(opened.demuxer);
    return kOk;
}

}  // namespace

Status CheckClipMedium(const std::string& path, StreamKind kind) {
    std::unique_ptr<platform::media::Demuxer> demuxer;
    const StreamFacts* facts = nullptr;
    return OpenDemuxer(path, kind, demuxer, facts);
}

ClipStream::ClipStream() = default;
ClipStream::~ClipStream() = default;

Status ClipStream::OpenMedium(const std::string& path, StreamKind kind) {
    return OpenDemuxer(path, kind, demuxer_, facts_);
}

bool ClipStream::SeekTo(double seconds) {
    return demuxer_->SeekToTime(seconds, facts_->index) == MediaStatus::Ok ||
           demuxer_->SeekToTime(0.0, facts_->index) == MediaStatus::Ok;
}

bool ClipStream::NextPacket(platform::media::Packet& packet) {
    while (demuxer_->ReadPacketPastDamage(packet) == MediaStatus::Ok)
        if (packet.stream == facts_->index) return true;
    return false;
}

ClipPictures::ClipPictures() = default;
ClipPictures::~ClipPictures() = default;

Status ClipPictures::Open(const std::string& path, std::unique_ptr<ClipPictures>& pictures) {
    std::unique_ptr<ClipPictures> made(new ClipPictures());
    if (const Status opened = made->OpenMedium(path, StreamKind::Video); Failed(opened)) return opened;
    platform::media::VideoDecoder::Opened decoder = platform::media::VideoDecoder::Open(made->Facts());
    if (decoder.status != MediaStatus::Ok) return kUnsupportedStream;
    made->decoder_ = std::move(decoder.decoder);
    pictures = std::move(made);
    return kOk;
}

void ClipPictures::Seek(double seconds) {
    // A medium that can be moved nowhere, not even to its start, gives no pictures rather than the wrong
    // ones.
    const bool moved = SeekTo(seconds);
    decoder_->Flush();
    drained_ = !moved;
    current_.reset();
    next_time_ = 0.0;
    next_ = moved ? Fetch() : std::nullopt;
    positioned_ = true;
}

std::optional<ClipPictures::Timed> ClipPictures::Fetch() {
    for (;;) {
        platform::media::Picture picture;
        const MediaStatus received = decoder_->Receive(picture);
        if (received == MediaStatus::Ok) {
            // A picture without a time follows the one before it.
            const double time = picture.Time().value_or(next_time_);
            next_time_ = time + picture.Duration();
            return Timed{std::move(picture), time};
        }
        if (received != MediaStatus::NeedsInput || drained_) return std::nullopt;
        platform::media::Packet packet;
        if (NextPacket(packet)) {
            const MediaStatus sent = decoder_->Send(packet);
            // A damaged packet costs its picture, not the cut.
            if (sent != MediaStatus::Ok && sent != MediaStatus::InvalidData) return std::nullopt;
        } else {
            drained_ = true;
            if (decoder_->Drain() != MediaStatus::Ok) return std::nullopt;
        }
    }
}

const platform::media::Picture* ClipPictures::PictureAt(double seconds) {
    const bool behind = seconds < requested_ - kSameTime;
    const bool far_ahead =
        current_ && seconds > current_->time + kSeekAhead && next_ && seconds > next_->time + kSeekAhead;
    if (!positioned_ || behind || far_ahead) Seek(seconds);
    requested_ = seconds;
    while (next_ && (!current_ || next_->time <= seconds + kSameTime)) {
        current_ = std::move(next_);
        next_ = Fetch();
    }
    return current_ ? &current_->picture : nullptr;
}

ClipSound::ClipSound() = default;
ClipSound::~ClipSound() = default;

Status ClipSound::Open(const std::string& path, std::int32_t sample_rate, std::unique_ptr<ClipSound>& sound) {
    std::unique_ptr<ClipSound> made(new ClipSound());
    if (const Status opened = made->OpenMedium(path, StreamKind::Audio); Failed(opened)) return opened;
    platform::media::AudioDecoder::Opened decoder = platform::media::AudioDecoder::Open(made->Facts());
    if (decoder.status != MediaStatus::Ok) return kUnsupportedStream;
    made->decoder_ = std::move(decoder.decoder);
    made->sample_rate_ = sample_rate;
    sound = std::move(made);
    return kOk;
}

void ClipSound::Seek(double seconds) {
    const bool moved = SeekTo(std::max(0.0, seconds - kSoundRunIn));
    decoder_->Flush();
    // A fresh converter, so that nothing of the sound before the seek is mixed into what follows.
    converter_ = platform::media::AudioConverter::Open({sample_rate_, kChannels, kBits}).converter;
    position_ = seconds;
    aligned_ = false;
    drained_ = false;
    // Nowhere to move to, not even the start: silence rather than the wrong sound.
    ended_ = !moved || converter_ == nullptr;
    skip_bytes_ = 0;
    pending_.clear();
    consumed_ = 0;
}

void ClipSound::Append(const std::vector<std::uint8_t>& converted) {
    const std::size_t skipped = std::min(skip_bytes_, converted.size());
    skip_bytes_ -= skipped;
    pending_.insert(pending_.end(), converted.begin() + std::ptrdiff_t(skipped), converted.end());
}

bool ClipSound::Pull() {
    // The sound ends with what the converter still holds.
    const auto end = [&] {
        std::vector<std::uint8_t> rest;
        if (converter_->Drain(rest) == MediaStatus::Ok) Append(rest);
        return false;
    };
    for (;;) {
        platform::media::AudioBlock block;
        const MediaStatus received = decoder_->Receive(block);
        if (received == MediaStatus::Ok) {
            if (block.Frames() == 0) continue;
            // The first block after the seek starts at or before the position; the sound before it goes. A
            // medium whose sound starts later is preceded by silence.
            if (!aligned_) {
                aligned_ = true;
                const double start = block.time.value_or(position_);
                const long long frames = std::llround((position_ - start) * sample_rate_);
                if (frames > 0) skip_bytes_ = std::size_t(frames) * kFrameBytes;
                if (frames < 0) pending_.insert(pending_.end(), std::size_t(-frames) * kFrameBytes, 0);
            }
            std::vector<std::uint8_t> converted;
            if (converter_->Convert(block, converted) != MediaStatus::Ok) return false;
            Append(converted);
            return true;
        }
        if (received != MediaStatus::NeedsInput || drained_) return end();
        platform::media::Packet packet;
        if (NextPacket(packet)) {
            const MediaStatus sent = decoder_->Send(packet);
            if (sent != MediaStatus::Ok && sent != MediaStatus::InvalidData) drained_ = true;
        } else {
            drained_ = true;
            // Without the end told, the decoder gives up nothing that it holds: the sound ends here.
            if (decoder_->Drain() != MediaStatus::Ok) return end();
        }
    }
}

void ClipSound::Read(std::size_t frames, std::vector<std::uint8_t>& out) {
    const std::size_t wanted = frames * kFrameBytes;
    while (!ended_ && pending_.size() - consumed_ < wanted) ended_ = !Pull();
    const std::size_t taken = std::min(wanted, pending_.size() - consumed_);
    out.insert(out.end(), pending_.begin() + std::ptrdiff_t(consumed_),
               pending_.begin() + std::ptrdiff_t(consumed_ + taken));
    out.insert(out.end(), wanted - taken, 0);
    consumed_ += taken;
    // What has been read goes once it is most of the buffer, so that a long cut does not keep it all.
    if (consumed_ > pending_.size() / 2) {
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(consumed_));
        consumed_ = 0;
    }
}

}  // namespace DirectShow
