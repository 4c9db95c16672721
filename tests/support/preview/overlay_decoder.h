#pragma once

#include <optional>
#include <vector>

#include "core/util/geometry.h"
#include "decoders/win_decoders.h"

namespace test {

/// A player object without media: it plays on the platform clock, from the moment of `Play`, up to the end of
/// its media, and keeps the overlays that it is given and where its window is. It can be told to refuse the
/// overlays.
class OverlayDecoder : public CWinDecoders {
public:
    // What "opening" a file does: it loads the media, of `media_length` seconds, and keeps its paths.
    void Open(const FileSpec& file, Stream::eStreamClassType type, const FileSpec& audio, bool mute) override;
    bool Load(const FileSpec& video, const FileSpec& audio, bool mute, bool for_frames, double skew) override;
    void OpenStillPixmap(const PIPixmap& pixmap) override;
    void OpenAudio(const FileSpec& file) override;
    void LoadStream(ref_ptr<rt_stream> source, StreamKind kind) override;
    void Close() override;
    std::optional<FrameInfo> GetFrameInfo() const override;
    std::optional<std::int64_t> GetBytePosition() const override { return byte_position; }
    bool SetDisplayWindow(std::uint32_t parent, std::int32_t left, std::int32_t top, std::int32_t width,
                          std::int32_t height, bool visible) override;
    bool SetDisplaySize(std::int32_t left, std::int32_t top, std::int32_t width,
                        std::int32_t height) override;
    bool ConfigureSubpictureRenderer() override { return !refuse_overlays; }

    double media_length = 1e9;  ///< Seconds; the position stops there.
    double frame_duration = 1001.0 / 30000.0;
    std::int64_t byte_position = 0;
    std::vector<std::string> opened;  ///< The paths of every file opened, the sound's too.
    bool still = false;               ///< The last thing opened is a picture of memory.
    PiRect window;                    ///< Where the picture was placed last.
    int placements = 0;

    struct Highlight {
        PiRect area;
        ColorTable colours{};
    };

    bool Play(bool hidden) override;
    bool Stop(bool rewind) override;
    bool Pause() override;
    bool Seek(double time) override;
    State GetState() const override { return state_; }
    std::optional<double> GetTimePosition() const override;

    bool SetHighlight(const PiRect& area, const ColorTable& colours) override;
    bool SetSubpicture(const PIPixmap* picture, PiPoint place, const ColorTable& colours) override;

    struct Subpicture {
        bool shown = false;
        PiRect area;  ///< Where its picture lies.
        ColorTable colours{};
    };

    /// Every subpicture that it was given, the last one in force.
    std::vector<Subpicture> subpictures;
    /// Every highlight that it was given, the last one in force.
    std::vector<Highlight> highlights;
    bool refuse_overlays = false;
    bool refuse_clearing = false;  ///< Of an overlay that it shows.

private:
    State state_ = State::Unloaded;
    double position_ = 0.0;         ///< Seconds, at the last start or stop.
    std::uint64_t started_at_ = 0;  ///< Milliseconds of the clock.
};

/// 16 greys, entry n of n × 16 in each channel, as 0x00RRGGBB.
std::vector<std::uint32_t> GreyPalette();

}  // namespace test
