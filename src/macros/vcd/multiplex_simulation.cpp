#include "macros/vcd/multiplex_simulation.h"

#include <algorithm>

#include "macros/vcd/decoder_buffer_model.h"
#include "macros/vcd/multiplex_model.h"

namespace {

constexpr std::int64_t kSamplesPerAudioFrame = 1152;
constexpr std::int64_t kSampleRate = SimulatedStreams::Audio::kSampleRate;
constexpr std::int64_t kLongestIdleJump = 30;  // packs
constexpr std::int64_t kPacksPerProgressReport = 50;

constexpr Ticks DurationOfAudioFrames(std::int64_t frames) {
    return frames * kSamplesPerAudioFrame * kTicksPerSecond / kSampleRate;
}

/// One stream, as far as it has been packed.
class Channel {
public:
    /// The bytes of stream data in a pack: in the stream's first, which states the buffer's size, in one that
    /// begins with headers, and in others.
    Channel(std::uint32_t buffer_size, std::uint32_t first, std::uint32_t with_headers, std::uint32_t plain)
        : buffer(buffer_size), first_payload_(first), headers_payload_(with_headers), plain_payload_(plain) {}

    void StartUnit(Ticks time, std::uint32_t size, bool has_headers = false) {
        removal_time = time;
        unit_size_ = remaining = size;
        has_headers_ = has_headers;
        buffer.StartUnit(time, size);
    }

    bool IsAtUnitStart() const { return remaining == unit_size_; }
    bool IsAtHeaders() const { return has_headers_ && IsAtUnitStart(); }
    bool IsLate(Ticks now) const { return !done && now > removal_time; }

    bool CanTakePack(Ticks now) const {
        return !done && buffer.FreeBytes() >= PacketPayload() && removal_time - now < kMultiplexLookAhead;
    }

    void StartPack() {
        room = PacketPayload();
        is_first_pack_ = false;
    }

    /// Packs as much of the unit as fits, and answers whether that completes it.
    bool PackUnit() {
        const std::uint32_t count = std::min(room, remaining);
        buffer.DeliverBytes(count);
        room -= count;
        remaining -= count;
        return remaining == 0;
    }

    DecoderBufferModel buffer;
    Ticks removal_time = 0;       ///< Of the current unit.
    std::uint32_t remaining = 0;  ///< Its bytes that are yet to be packed.
    std::uint32_t room = 0;       ///< In the current pack.
    bool done = false;

private:
    std::uint32_t PacketPayload() const {
        if (is_first_pack_) return first_payload_;
        return IsAtHeaders() ? headers_payload_ : plain_payload_;
    }

    std::uint32_t first_payload_;
    std::uint32_t headers_payload_;
    std::uint32_t plain_payload_;
    std::uint32_t unit_size_ = 0;
    bool has_headers_ = false;
    bool is_first_pack_ = true;
};

class Simulation {
public:
    Simulation(const SimulatedStreams& streams, std::uint32_t allowance)
        : streams_(streams),
          disc_(MultiplexModelOf(streams.is_super_video_cd)),
          video_(disc_.video_buffer + allowance, disc_.payloads.video_with_buffer_field,
                 disc_.payloads.video_with_time_stamps, disc_.payloads.video),
          audio_(disc_.audio_buffer, disc_.payloads.audio_with_buffer_field, disc_.payloads.audio,
                 disc_.payloads.audio) {
        // Each stream of a Video CD opens with a pack that holds none of its data.
        const Ticks pack_per_stream = (streams.audio ? 2 : 1) * disc_.pack_time;
        now_ = streams.is_super_video_cd ? disc_.pack_time : pack_per_stream;

        const SimulatedStreams::Picture& first = streams.pictures.front();
        video_.StartUnit(pack_per_stream + disc_.TimeToFillBuffers(streams.video_bit_rate), first.size,
                         first.has_headers);
        audio_start_ = video_.removal_time + first.duration + streams.first_picture_time;
        audio_.done = !streams.audio;
        // The first frame counts its padding byte.
        if (streams.audio) audio_.StartUnit(audio_start_, AudioFrameSize(0) + 1);
    }

    bool Run(const Tickler& tickler) {
        for (std::int64_t step = now_ / disc_.pack_time; !video_.done || !audio_.done;) {
            if (!PlanNextPack()) return false;
            if (++step % kPacksPerProgressReport == 0) tickler.Tickle(Progress());
            video_.buffer.RemoveDue(now_);
            audio_.buffer.RemoveDue(now_);
        }
        tickler.Tickle(1.0);
        return true;
    }

private:
    /// A frame's exact size is no whole number; `rounding` counts 1/44,100 bytes.
    std::uint32_t AudioFrameSize(std::int64_t rounding) const {
        return static_cast<std::uint32_t>((streams_.audio->bit_rate * kSamplesPerAudioFrame / 8 + rounding) /
                                          kSampleRate);
    }

    double Progress() const {
        return now_ < streams_.video_duration ? static_cast<double>(now_) / streams_.video_duration : 1.0;
    }

    const Channel* PickNextStream() const {
        // Audio that is about to run dry is served even without room for it.
        if (!audio_.done && audio_.removal_time - now_ <= disc_.pack_time) return &audio_;
        if (video_.CanTakePack(now_)) return &video_;
        return audio_.CanTakePack(now_) ? &audio_ : nullptr;
    }

    // These four answer false when a unit comes too late.

    bool PlanNextPack() {
        const Channel* const next = PickNextStream();
        if (!next) return Wait();
        const bool in_time = next == &video_ ? PackVideo() : PackAudio();
        now_ += disc_.pack_time;
        return in_time;
    }

    bool Wait() {
        if (video_.IsLate(now_) || audio_.IsLate(now_)) return false;
        now_ += IdlePacks() * disc_.pack_time;
        return true;
    }

    bool PackVideo() {
        if (video_.IsLate(now_)) return false;
        // A packet that begins with a group's headers carries the time stamps of its picture.
        bool has_time_stamps = video_.IsAtHeaders();
        bool picture_started = video_.IsAtUnitStart();
        video_.StartPack();
        while (video_.PackUnit() && NextPicture() && video_.room > 0) {
            if (video_.IsAtHeaders()) {
                if (picture_started || !disc_.GroupGoesOnInPacket(has_time_stamps, video_.room)) break;
                video_.room -= disc_.TimeStampBytes();
                has_time_stamps = true;
            }
            picture_started = true;
        }
        return true;
    }

    bool PackAudio() {
        audio_.StartPack();
        if (audio_.IsAtUnitStart() && audio_.IsLate(now_)) return false;
        if (audio_.remaining > audio_.room) return true;
        while (audio_.PackUnit() && NextAudioFrame() && audio_.room > 0) {
            if (audio_.IsLate(now_)) return false;
        }
        return true;
    }

    bool NextPicture() {
        video_.done = ++picture_ == streams_.pictures.size();
        if (video_.done) return false;
        const SimulatedStreams::Picture& picture = streams_.pictures[picture_];
        video_.StartUnit(video_.removal_time + picture.duration, picture.size, picture.has_headers);
        return true;
    }

    bool NextAudioFrame() {
        audio_.done = audio_.removal_time + DurationOfAudioFrames(1) >= streams_.audio->duration;
        if (audio_.done) return false;
        audio_.StartUnit(audio_start_ + DurationOfAudioFrames(++audio_frame_),
                         AudioFrameSize(kSampleRate / 2));
        return true;
    }

    /// A Video CD fills the wait with empty sectors, while a Super Video CD lets its clock jump.
    std::int64_t IdlePacks() const {
        const Ticks wait = EarliestDueTime() - now_;
        if (!streams_.is_super_video_cd || wait <= 0) return 1;
        const std::int64_t whole_packs = wait / disc_.pack_time;
        if (whole_packs >= kLongestIdleJump) return kLongestIdleJump;
        return wait % disc_.pack_time != 0 ? whole_packs + 1 : 1;
    }

    /// Of the units in the buffers or, when they hold none, of those that are being packed.
    Ticks EarliestDueTime() const {
        const auto video = video_.buffer.NextRemovalTime();
        const auto audio = audio_.buffer.NextRemovalTime();
        if (video && audio) return std::min(*video, *audio);
        if (video || audio) return video ? *video : *audio;
        if (video_.done) return audio_.removal_time;
        return audio_.done ? video_.removal_time : std::min(video_.removal_time, audio_.removal_time);
    }

    const SimulatedStreams& streams_;
    const MultiplexModel& disc_;
    Channel video_;
    Channel audio_;
    Ticks now_ = 0;
    Ticks audio_start_ = 0;
    std::size_t picture_ = 0;
    std::int64_t audio_frame_ = 0;
};

}  // namespace

bool SimulateMultiplex(const SimulatedStreams& streams, std::uint32_t video_buffer_allowance,
                       const Tickler& tickler) {
    return Simulation(streams, video_buffer_allowance).Run(tickler);
}
