#pragma once

#include <optional>
#include <vector>

#include "core/util/geometry.h"
#include "decoders/win_decoders.h"

namespace test {

/// A player object without media: it plays on the platform clock, from the moment of `Play`, and keeps the
/// overlays that it is given. It can be told to refuse them.
class OverlayDecoder : public CWinDecoders {
public:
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

private:
    State state_ = State::Stopped;
    double position_ = 0.0;         ///< Seconds, at the last start or stop.
    std::uint64_t started_at_ = 0;  ///< Milliseconds of the clock.
};

/// 16 greys, entry n of n × 16 in each channel, as 0x00RRGGBB.
std::vector<std::uint32_t> GreyPalette();

}  // namespace test
