#pragma once

#include <memory>

#include "platform/media/audio_block.h"
#include "platform/media/packet.h"
#include "platform/media/status.h"
#include "platform/media/stream_facts.h"

namespace platform::media {

/// Decodes one audio stream of a `Demuxer` into interleaved 16-bit `AudioBlock`s at the stream's own rate
/// and channels. It is fed like `VideoDecoder`. One thread at a time.
class AudioDecoder {
public:
    struct Opened;

    static Opened Open(const StreamFacts& stream);

    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;
    ~AudioDecoder();

    MediaStatus Send(const Packet& packet);
    MediaStatus Drain();
    /// `Ok` with a block, `NeedsInput`, or `EndOfStream` once drained.
    MediaStatus Receive(AudioBlock& block);
    void Flush();

private:
    struct Library;

    explicit AudioDecoder(std::unique_ptr<Library> library);

    std::unique_ptr<Library> library_;
};

struct [[nodiscard]] AudioDecoder::Opened {
    MediaStatus status = MediaStatus::Failed;
    std::unique_ptr<AudioDecoder> decoder;
};

}  // namespace platform::media
