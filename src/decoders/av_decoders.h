#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/media/stream_class.h"
#include "core/util/geometry.h"
#include "core/util/ref_ptr.h"
#include "decoders/factory/av_decoder_api.h"
#include "decoders/media_info.h"
#include "sessions/media_prober.h"

class PIPixmap;
class Tickler;
class rt_stream;

namespace DidedPipes {
class FilterSync;
class IDataPin;
}  // namespace DidedPipes

/// Facts, frames, samples and playback of media in the formats that the engine does not read itself.
///
/// One medium is loaded at a time. Loading throws when no decoder takes the file. The operations on the
/// loaded medium answer false, or no value, when they cannot be done, as they all do here. Times are seconds.
class CAVDecoders : public MediaProber {
public:
    enum class State : std::uint32_t { Unloaded, Stopped, Paused, Playing, FastForward, Rewind };
    enum class StreamKind : std::int32_t { Video = 1, Audio, Multiplex };

    struct FrameInfo {
        std::int64_t count = 0;
        double duration = 0.0;  ///< Of one frame.
    };

    struct PCMFormat {
        std::uint8_t channels = 0;
        std::uint32_t sample_rate = 0;
        std::uint8_t bits_per_sample = 0;
    };

    /// The colours of a subpicture's four pixel values.
    using ColorTable = std::array<std::uint32_t, 4>;

    using FrameHint = std::array<std::uint32_t, 2>;

    // Files, loaded or not.

    /// Null when no decoder knows the file. The record is good until the next load.
    virtual const MediaInfo* GetMediaInfo(const FileSpec& file) = 0;
    /// Why the layers of a layered picture, the file last asked about, could not be read, as its record
    /// says; also when no decoder could show it at all. Empty when they were read, or it has none.
    virtual std::string WhyLayersUnread(const FileSpec& /*file*/) { return {}; }
    virtual double GetFileDuration(const FileSpec& file) = 0;

    // Loading. `audio` may be empty, and `mute` then silences the video file. False means it was loaded
    // already.

    virtual void Open(const FileSpec& file, Stream::eStreamClassType type, const FileSpec& audio,
                      bool mute) = 0;
    virtual bool Load(const FileSpec& video, const FileSpec& audio, bool mute, bool for_frames,
                      double audio_time_skew) = 0;
    bool LoadForPlayback(const FileSpec& video, const FileSpec& audio, bool mute) {
        return Load(video, audio, mute, false, 0.0);
    }
    bool LoadForFrames(const FileSpec& video, const FileSpec& audio, bool mute) {
        return Load(video, audio, mute, true, 0.0);
    }
    // The words mean nothing to the engine, which hands them on to the decoders that take the files.
    virtual bool LoadForFramesWithHint(FrameHint hint, const FileSpec& video, const FileSpec& audio,
                                       bool mute) = 0;
    virtual bool LoadWithParam(std::uint32_t param, const FileSpec& video, const FileSpec& audio,
                               bool mute) = 0;
    virtual void OpenStill(const FileSpec& file, bool quick, std::optional<PiSize> size) = 0;
    void OpenForFrames(const FileSpec& file) { OpenStill(file, false, std::nullopt); }
    virtual void OpenStillPixmap(const PIPixmap& pixmap) = 0;
    /// Adds sound to what is loaded.
    virtual void OpenAudio(const FileSpec& file) = 0;
    virtual void LoadStream(ref_ptr<rt_stream> source, StreamKind kind) = 0;
    virtual void Close() {}

    // What is loaded.

    virtual State GetState() const { return State::Unloaded; }
    virtual bool HasVideo() const { return false; }
    virtual bool HasAudio() const { return false; }
    virtual bool HasStill() const { return false; }
    virtual std::optional<PiSize> GetVideoSize() const { return std::nullopt; }
    virtual std::optional<FrameInfo> GetFrameInfo() const { return std::nullopt; }
    virtual std::optional<double> GetDuration() const { return std::nullopt; }
    virtual std::optional<std::int64_t> GetFrameCount() const { return std::nullopt; }
    virtual bool QueryCapability(std::uint32_t /*capability*/) const { return false; }

    // Playback.

    virtual bool Play(bool /*hidden*/) { return false; }
    virtual bool Stop(bool /*rewind*/) { return false; }
    virtual bool Pause() { return false; }
    virtual bool FastForward(double /*rate*/) { return false; }
    virtual bool Rewind(double /*rate*/) { return false; }
    virtual bool LoopAudio(double /*time*/) { return false; }
    virtual bool SetAudioTimeSkew(double /*skew*/) { return false; }
    virtual bool SetVisible(bool /*visible*/) { return false; }
    virtual bool IsDone() { return true; }
    virtual bool IsVideoDone() { return true; }
    virtual bool IsStillDone() { return true; }
    virtual bool IsAudioDone() { return true; }

    // Positions. Seeking a frame or a byte answers the time reached.

    virtual bool Seek(double /*time*/) { return false; }
    virtual std::optional<double> SeekFrame(std::int64_t /*frame*/) { return std::nullopt; }
    virtual std::optional<double> SeekBytePosition(std::int64_t /*offset*/) { return std::nullopt; }
    virtual std::optional<double> GetTimePosition() const { return std::nullopt; }
    virtual std::optional<std::int64_t> GetFramePosition() const { return std::nullopt; }
    virtual std::optional<std::int64_t> GetBytePosition() const { return std::nullopt; }
    // These select the stream of the file whose number is `id` less `id_offset`.
    virtual bool SetVideoPosition(std::uint32_t /*id*/, std::uint32_t /*id_offset*/, bool /*exact*/) {
        return false;
    }
    virtual bool SetAudioPosition(std::uint32_t /*id*/, std::uint32_t /*id_offset*/, bool /*exact*/) {
        return false;
    }
    /// Selects the video stream that an MPEG container carries under `stream_id` and `sub_stream_id` (-1 for
    /// none), as the engine's own index names it.
    virtual bool SetVideoPosition(std::int32_t /*stream_id*/, std::int32_t /*sub_stream_id*/) {
        return false;
    }
    /// Selects the sound stream that an MPEG container carries under `stream_id` and `sub_stream_id` (-1 for
    /// none), as the engine's own index names it.
    virtual bool SetAudioPosition(std::int32_t /*stream_id*/, std::int32_t /*sub_stream_id*/) {
        return false;
    }

    // The window in which the video or the still shows, a child of the host's window `parent` (a handle of
    // the window system). Left comes before top. A player object without a window answers false.

    virtual bool SetDisplayWindow(std::uint32_t /*parent*/, std::int32_t /*left*/, std::int32_t /*top*/,
                                  std::int32_t /*width*/, std::int32_t /*height*/, bool /*visible*/) {
        return false;
    }
    virtual bool SetDisplaySize(std::int32_t /*left*/, std::int32_t /*top*/, std::int32_t /*width*/,
                                std::int32_t /*height*/) {
        return false;
    }
    virtual void RedrawWindow() {}
    /// The window that the player object made in the host's and paints the picture into; 0 for none.
    virtual std::uint32_t GetDisplayWindowHandle() const { return 0; }
    /// With the clock, the position of a still runs on while it plays; without it, it stays put.
    virtual void SetStillUseClock(bool /*use*/) {}

    // Overlays on the playing video.

    virtual bool ConfigureSubpictureRenderer() { return false; }
    virtual bool SetSubpicture(const PIPixmap* /*picture*/, PiPoint /*place*/, const ColorTable&) {
        return false;
    }
    virtual bool SetHighlight(const PiRect& /*area*/, const ColorTable&) { return false; }

    // Decoding.

    /// Copies the frame, scaled to `size` if there is one. Of a layer of a still, `area`, when there is one,
    /// is the part to copy on the way in, and the part copied on the way out.
    virtual bool GetFrame(PIPixmap& /*frame*/, double /*time*/, PiRect* /*area*/,
                          std::optional<PiSize> /*size*/) {
        return false;
    }
    /// PCM of the time range into the sink filter, which reads it from `input`; a range that the medium does
    /// not fill is filled with silence. The sink hands on 16-bit stereo. A cancel ends it quietly.
    virtual void DecodeAudio(DidedPipes::FilterSync& sink, DidedPipes::IDataPin& input,
                             const PCMFormat& format, double start, double end, const Tickler& tickler) = 0;

    /// Takes a recording apart into its video and its sound, written to the two streams as they come, and
    /// answers where each begins in it and how long it lasts. Throws -19012 when the tickler cancels it.
    virtual AVDecoderAPI::StreamTimes ProcessFile(const FileSpec& file, rt_stream& video, rt_stream& audio,
                                                  const Tickler& tickler) = 0;
    /// Takes a recording apart into its video and its sound tracks, one target for each track in the
    /// recording's order (a null one leaves its track out), and answers the times of each track, with the
    /// video's in every one; one entry with no track. Throws -19012 when the tickler cancels it.
    virtual std::vector<AVDecoderAPI::StreamTimes> ProcessFileTracks(const FileSpec& file, rt_stream& video,
                                                                     std::span<rt_stream* const> audio,
                                                                     const Tickler& tickler) = 0;
};
