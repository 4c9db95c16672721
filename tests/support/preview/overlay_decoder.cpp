/*
 * Imitates a player by arithmetic on the platform clock. The position is a stored number of
 * seconds plus, while the state is Playing, the time since a stored clock reading, so starting,
 * stopping and seeking only change these two values and the state. Opened paths and accepted
 * overlays are appended to lists that nothing here empties, not even Close, so a test can look at
 * the whole sequence.
 */
#include "support/preview/overlay_decoder.h"

#include <algorithm>

#include "core/os/time.h"
#include "pixmap/pixmap.h"
#include "storage/files/file_spec.h"

namespace test {

void OverlayDecoder::Open(const FileSpec& file, Stream::eStreamClassType /*type*/, const FileSpec& audio,
                          bool mute) {
    Load(file, audio, mute, false, 0.0);
}

bool OverlayDecoder::Load(const FileSpec& video, const FileSpec& audio, bool /*mute*/, bool /*for_frames*/,
                          double /*skew*/) {
    opened.push_back(video.FullPath());
    if (audio.Valid()) opened.push_back(audio.FullPath());
    still = false;
    position_ = 0.0;
    state_ = State::Stopped;
    return true;
}

void OverlayDecoder::OpenStillPixmap(const PIPixmap& /*pixmap*/) {
    still = true;
    position_ = 0.0;
    state_ = State::Stopped;
}

void OverlayDecoder::OpenAudio(const FileSpec& file) { opened.push_back(file.FullPath()); }

void OverlayDecoder::LoadStream(ref_ptr<rt_stream> /*source*/, StreamKind /*kind*/) {
    opened.emplace_back("stream");
    position_ = 0.0;
    state_ = State::Stopped;
}

void OverlayDecoder::Close() {
    position_ = 0.0;
    state_ = State::Unloaded;
}

std::optional<CAVDecoders::FrameInfo> OverlayDecoder::GetFrameInfo() const {
    if (state_ == State::Unloaded) return std::nullopt;
    // The cast drops a part frame: 10 seconds at 1001/30000 of a second a frame make 299.7, so the
    // count is 299.
    return FrameInfo{.count = static_cast<std::int64_t>(media_length / frame_duration),
                     .duration = frame_duration};
}

bool OverlayDecoder::SetDisplayWindow(std::uint32_t /*parent*/, std::int32_t left, std::int32_t top,
                                      std::int32_t width, std::int32_t height, bool /*visible*/) {
    window = PiRect(PiPoint(left, top), PiSize(width, height));
    ++placements;
    return true;
}

bool OverlayDecoder::SetDisplaySize(std::int32_t left, std::int32_t top, std::int32_t width,
                                    std::int32_t height) {
    window = PiRect(PiPoint(left, top), PiSize(width, height));
    return true;
}

bool OverlayDecoder::Play(bool /*hidden*/) {
    // A second Play while playing must not restart the clock, or the time run since started_at_
    // would drop out of the position.
    if (state_ != State::Playing) started_at_ = GetMilliSeconds();
    state_ = State::Playing;
    return true;
}

bool OverlayDecoder::Stop(bool rewind) {
    // The position is read before the state changes: outside Playing, GetTimePosition gives the
    // stored value, without the time played since.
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
    // Without this, time played before the seek would be added to the new position.
    started_at_ = GetMilliSeconds();
    return true;
}

std::optional<double> OverlayDecoder::GetTimePosition() const {
    if (state_ != State::Playing) return position_;
    // With position_ at 5.0 and 2500 ms gone since started_at_ the answer is 7.5; past the end it
    // stays at media_length.
    return std::min(media_length, position_ + static_cast<double>(GetMilliSeconds() - started_at_) / 1000.0);
}

bool OverlayDecoder::SetHighlight(const PiRect& area, const ColorTable& colours) {
    if (refuse_overlays) return false;
    highlights.push_back({area, colours});
    return true;
}

bool OverlayDecoder::SetSubpicture(const PIPixmap* picture, PiPoint place, const ColorTable& colours) {
    // As the platform's decoders do, one that can show no overlay has nothing to clear.
    if (refuse_overlays) return picture == nullptr;
    if (picture == nullptr && refuse_clearing) return false;
    Subpicture shown{.shown = picture != nullptr, .colours = colours};
    if (picture) shown.area = PiRect(place, PiSize(picture->GetWidth(), picture->GetHeight()));
    subpictures.push_back(shown);
    return true;
}

std::vector<std::uint32_t> GreyPalette() {
    std::vector<std::uint32_t> palette(16);
    // i * 16 is at most 240, so no channel carries into the next: entry 2 is 0x202020, entry 15 is
    // 0xF0F0F0.
    for (std::uint32_t i = 0; i < 16; ++i) palette[i] = 0x010101 * (i * 16);
    return palette;
}

}  // namespace test
