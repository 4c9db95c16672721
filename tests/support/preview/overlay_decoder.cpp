#include "support/preview/overlay_decoder.h"

#include "core/os/time.h"
#include "pixmap/pixmap.h"

namespace test {

bool OverlayDecoder::Play(bool /*hidden*/) {
    if (state_ != State::Playing) started_at_ = GetMilliSeconds();
    state_ = State::Playing;
    return true;
}

bool OverlayDecoder::Stop(bool rewind) {
    position_ = rewind ? 0.0 : *GetTimePosition();
    state_ = State::Stopped;
    return true;
}

bool OverlayDecoder::Pause() {
    position_ = *GetTimePosition();
    state_ = State::Paused;
    return true;
}

bool OverlayDecoder::Seek(double time) {
    position_ = time;
    started_at_ = GetMilliSeconds();
    return true;
}

std::optional<double> OverlayDecoder::GetTimePosition() const {
    if (state_ != State::Playing) return position_;
    return position_ + static_cast<double>(GetMilliSeconds() - started_at_) / 1000.0;
}

bool OverlayDecoder::SetHighlight(const PiRect& area, const ColorTable& colours) {
    if (refuse_overlays) return false;
    highlights.push_back({area, colours});
    return true;
}

bool OverlayDecoder::SetSubpicture(const PIPixmap* picture, PiPoint place, const ColorTable& colours) {
    if (refuse_overlays) return false;
    Subpicture shown{.shown = picture != nullptr, .colours = colours};
    if (picture) shown.area = PiRect(place, PiSize(picture->GetWidth(), picture->GetHeight()));
    subpictures.push_back(shown);
    return true;
}

std::vector<std::uint32_t> GreyPalette() {
    std::vector<std::uint32_t> palette(16);
    for (std::uint32_t i = 0; i < 16; ++i) palette[i] = 0x010101 * (i * 16);
    return palette;
}

}  // namespace test
