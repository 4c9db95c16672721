#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "decoders/graph/status.h"
#include "platform/media/picture.h"
#include "platform/media/stream_facts.h"

namespace platform::media {
class AudioConverter;
class AudioDecoder;
class Demuxer;
class VideoDecoder;
struct Packet;
}  // namespace platform::media

namespace DirectShow {

/// Whether the medium at `path` has a stream of `kind` that the media layer decodes: `kOk`, `kFail` when
/// the file cannot be read, `kUnsupportedStream` when it holds no such stream.
Status CheckClipMedium(const std::string& path, platform::media::StreamKind kind);

/// The first decodable stream of one kind in the medium of a cut, read forward from a position. Times
/// are seconds from the container's start, as the media layer gives them.
class ClipStream {
public:
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;
    virtual ~ClipStream();

protected:
    ClipStream();

    Status OpenMedium(const std::string& path, platform::media::StreamKind kind);
    const platform::media::StreamFacts& Facts() const { return *facts_; }
    /// Moves to the key frame at or before `seconds`, or to the start when the medium cannot seek there;
    /// false where it can do neither.
    bool SeekTo(double seconds);
    /// The next packet of the stream; false at the end of the medium, or where it cannot be read on.
    bool NextPacket(platform::media::Packet& packet);

private:
    std::unique_ptr<platform::media::Demuxer> demuxer_;
    const platform::media::StreamFacts* facts_ = nullptr;
};

/// The pictures of a cut's medium, as they are shown at times of the medium.
class ClipPictures : public ClipStream {
public:
    static Status Open(const std::string& path, std::unique_ptr<ClipPictures>& pictures);
    ~ClipPictures() override;

    /// The picture shown at `seconds`: the last that starts at or before it; before the first, the first;
    /// after the last, the last. Null when the medium gives no picture at all.
    const platform::media::Picture* PictureAt(double seconds);

private:
    struct Timed {
        platform::media::Picture picture;
        double time = 0.0;
    };

    ClipPictures();
    void Seek(double seconds);
    std::optional<Timed> Fetch();

    std::unique_ptr<platform::media::VideoDecoder> decoder_;
    bool positioned_ = false;
    bool drained_ = false;
    double requested_ = 0.0;
    double next_time_ = 0.0;  ///< For pictures that come without a time.
    std::optional<Timed> current_;
    std::optional<Timed> next_;
};

/// The sound of a cut's medium as 16-bit stereo at one rate, read forward from a time of the medium.
class ClipSound : public ClipStream {
public:
    static constexpr std::size_t kFrameBytes = 4;

    static Status Open(const std::string& path, std::int32_t sample_rate, std::unique_ptr<ClipSound>& sound);
    ~ClipSound() override;

    /// Moves to `seconds`: the next frame read is the one at that time.
    void Seek(double seconds);
    /// Appends `frames` sample frames from the position on, silence where the medium has ended.
    void Read(std::size_t frames, std::vector<std::uint8_t>& out);

private:
    ClipSound();
    /// Decodes and converts another block into the pending bytes; false at the end.
    bool Pull();
    void Append(const std::vector<std::uint8_t>& converted);

    std::int32_t sample_rate_ = 0;
    std::unique_ptr<platform::media::AudioDecoder> decoder_;
    std::unique_ptr<platform::media::AudioConverter> converter_;
    double position_ = 0.0;
    bool aligned_ = false;
    bool drained_ = false;
    bool ended_ = true;
    std::size_t skip_bytes_ = 0;  ///< Of the converted sound, before the position.
    std::vector<std::uint8_t> pending_;
    std::size_t consumed_ = 0;
};

}  // namespace DirectShow
