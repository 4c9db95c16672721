// Playing what the front has loaded: transport, positions, the window and the overlays.

#include <cmath>

#include "core/os/locks.h"
#include "core/os/time.h"
#include "decoders/still/win_image_decoder.h"
#include "decoders/win_decoders.h"
#include "pixmap/packed_dib.h"
#include "pixmap/win_pixmap.h"
#include "platform/diagnostics.h"
#include "surfaces/av_window.h"

namespace {

using Status = AVDecoderAPI::Status;

// Each command is passed on to up to three decoders, video, still and audio, and their answers are
// folded into one. `state_` decides which commands apply and changes only once the decoders have
// accepted; `done_` remembers that the end was reached. Where a still decoder is present it
// usually stands in for the video decoder, with the audio decoder beside it. Transport and window
// calls mostly let "not supported" pass through `Fails`, while seeking and trick play treat it as
// a refusal. This lock word is one for all fronts, so a `Stop` on one waits for a `Stop` on
// another.
std::int32_t stop_lock_word = 0;

// Set by the host for every front, and handed to each video decoder's subpicture renderer.
bool subpicture_first_flag = false;
bool subpicture_second_flag = false;

/// How long `Play` waits for both decoders to have paused, so that they start together.
constexpr std::uint64_t kPauseWait = 5'000;

/// Neither a success nor a decoder's "not supported".
bool Fails(Status status) { return status != AVDecoderAPI::kOk && status != AVDecoderAPI::kNotSupported; }

}  // namespace

bool CWinDecoders::Play(bool hidden) {
    if (state_ == State::Unloaded) return false;
    // This comes before the state check, so a call while already playing still brings the window
    // up.
    if (!hidden) SetVisible(true);
    if (state_ != State::Stopped && state_ != State::Paused) return true;
    // With a single decoder, or a still and its sound, there is no pair of streams to line up, so
    // each is simply run.
    if (!(videoDecoder_ && audioDecoder_)) {
        bool still_playing = false;
        if (stillDecoder_) {
            if (!stillDecoder_->Play()) return false;
            still_playing = true;
        } else if (videoDecoder_ && Fails(videoDecoder_->Run(false))) {
            return false;
        }
        // The still decoder owns the picture, so the sound plays without one.
        if (audioDecoder_ && Fails(audioDecoder_->Run(still_playing || hidden))) return false;
    } else {
        // `Fails` lets a decoder without a pause through here, but the wait below needs a plain
        // `kOk` from both, so such a decoder passes only if it reports itself paused.
        if (Fails(videoDecoder_->Pause()) || Fails(audioDecoder_->Pause())) return false;
        const std::uint64_t deadline = GetMilliSeconds() + kPauseWait;
        while (!(videoDecoder_->IsPaused() == AVDecoderAPI::kOk &&
                 audioDecoder_->IsPaused() == AVDecoderAPI::kOk)) {
            // Giving up leaves `state_` as it was, though both decoders have been asked to pause.
            // A wait begun at 12,000 ms ends at 17,000.
            if (GetMilliSeconds() >= deadline) return false;
        }
        if (Fails(videoDecoder_->Run(false)) || Fails(audioDecoder_->Run(hidden))) return false;
    }
    state_ = State::Playing;
    // Clearing the sticky end makes `IsDone` ask the decoders again.
    done_ = false;
    return true;
}

bool CWinDecoders::Pause() {
    if (state_ == State::Unloaded) return false;
    // Only these two states have anything to pause. In the others, fast forward and rewind
    // included, the call answers true and does nothing.
    if (state_ != State::Playing && state_ != State::Stopped) return true;
    // A refusal by the picture is remembered rather than returned, so that the sound is still
    // asked to pause. `state_` moves to Paused only if nobody refused.
    bool paused = true;
    if (stillDecoder_) paused = stillDecoder_->Pause();
    if (videoDecoder_ && Fails(videoDecoder_->Pause())) paused = false;
    if (audioDecoder_ && Fails(audioDecoder_->Pause())) return false;
    if (paused) state_ = State::Paused;
    return paused;
}

bool CWinDecoders::Stop(bool rewind) {
    WinSpinLock lock(&stop_lock_word);
    if (state_ == State::Unloaded) return false;
    if (state_ != State::Paused && state_ != State::Playing) return true;
    // As in `Pause`, a picture that fails to stop does not keep the sound from being stopped, but
    // it does keep `state_` from changing.
    bool stopped = true;
    if (stillDecoder_)
        stopped = stillDecoder_->Stop(rewind);
    else if (videoDecoder_ && Fails(videoDecoder_->Stop(rewind)))
        stopped = false;
    if (audioDecoder_ && Fails(audioDecoder_->Stop(rewind))) return false;
    if (stopped) {
        state_ = State::Stopped;
        // `IsDone` returns an end already recorded, or else asks the decoders once more, so an end
        // reached just before the stop is not lost.
        done_ = IsDone();
    }
    return stopped;
}

bool CWinDecoders::Trick(bool forward, double rate) {
    // Stills have no trick play, even when they come with sound.
    if (state_ == State::Unloaded || stillDecoder_) return false;
    // The fraction is dropped, so 2.9 becomes 2 and 0.5 becomes 0. The rate must not be -1 or
    // lower, or too large for 32 bits, as that conversion is undefined in C++.
    const auto whole = static_cast<std::uint32_t>(std::trunc(rate));
    const std::string prefix = forward ? "CWinDecoders::FF: " : "CWinDecoders::Rev: ";
    const std::string name = forward ? "FF." : "Rev.";
    bool tried = false;
    // Video is asked before audio, and the first refusal ends the loop with `state_` unchanged.
    // Unlike in `Play`, a decoder that does not support the command counts as a refusal.
    for (const auto& [decoder, kind] :
         {std::pair{videoDecoder_.get(), "Video"}, {audioDecoder_.get(), "Audio"}}) {
        if (!decoder) continue;
        tried = true;
        const Status status = forward ? decoder->FastForward(whole) : decoder->Rewind(whole);
        if (status == AVDecoderAPI::kNotSupported) {
            platform::WriteDiagnostic(prefix + kind + " decoder does not support " + name);
            return false;
        }
        if (status != AVDecoderAPI::kOk) {
            platform::WriteDiagnostic(prefix + kind + " decoder failed to " + name);
            return false;
        }
    }
    // With neither decoder present nothing was asked to move, so the state must not claim that it
    // did.
    if (!tried) return false;
    state_ = forward ? State::FastForward : State::Rewind;
    return true;
}

bool CWinDecoders::FastForward(double rate) { return Trick(true, rate); }

bool CWinDecoders::Rewind(double rate) { return Trick(false, rate); }

// Restarts the sound alone from `time`: stop, seek, then run, each needing a plain `kOk` before
// the next is tried. The picture and `state_` are left as they are; only `done_` is cleared, as
// the sound has an end ahead of it again.
bool CWinDecoders::LoopAudio(double time) {
    if (state_ == State::Unloaded || !audioDecoder_) return false;
    if (audioDecoder_->Stop(true) != AVDecoderAPI::kOk) {
        platform::WriteDiagnostic("CWinDecoders::LoopAudio: Decoder refused to stop.");
        return false;
    }
    if (audioDecoder_->Seek(time) != AVDecoderAPI::kOk) {
        platform::WriteDiagnostic("CWinDecoders::LoopAudio: Audio refused to seek.");
        return false;
    }
    if (audioDecoder_->Run(false) != AVDecoderAPI::kOk) {
        platform::WriteDiagnostic("CWinDecoders::LoopAudio: Refused to play.");
        return false;
    }
    done_ = false;
    return true;
}

// The end of playback is sticky: once reached it stays until the next `Play` or `LoopAudio`.

bool CWinDecoders::IsDecoderDone(AVDecoderAPI* decoder, const char* kind) {
    // Once the end is recorded no decoder is asked. A missing decoder cannot report an end, so it
    // answers with the `done_` that stands, which is false if this point was reached for that
    // reason.
    if (done_ || state_ == State::Unloaded || !decoder) return done_;
    const Status status = decoder->IsDone();
    // Without an answer `done_` stays false, so playback is never taken as ended on this decoder's
    // account.
    if (status == AVDecoderAPI::kNotSupported)
        platform::WriteDiagnostic(std::string("CWinDecoders::IsDone: ") + kind +
                                  " decoder doesn't have IsDone API.");
    else
        done_ = status == AVDecoderAPI::kOk;
    return done_;
}

// `done_` is shared by all the queries, so this also answers true once the sound or a still was
// found to have ended.
bool CWinDecoders::IsVideoDone() { return IsDecoderDone(videoDecoder_.get(), "Video"); }

bool CWinDecoders::IsAudioDone() { return IsDecoderDone(audioDecoder_.get(), "Audio"); }

bool CWinDecoders::IsStillDone() {
    if (!done_ && state_ != State::Unloaded && stillDecoder_) done_ = stillDecoder_->IsDone();
    return done_;
}

bool CWinDecoders::IsDone() {
    if (!done_ && state_ != State::Unloaded) {
        // Whichever ends first ends the whole: if a still runs for 10 seconds and its sound
        // reports its end after 4, this is true from then on. The sound is asked only when the
        // picture has not ended.
        done_ = stillDecoder_ ? IsStillDone() : IsVideoDone();
        if (!done_) done_ = IsAudioDone();
    }
    return done_;
}

bool CWinDecoders::HasVideo() const {
    return state_ != State::Unloaded && videoDecoder_ && videoDecoder_->HasVideo() == AVDecoderAPI::kOk;
}

bool CWinDecoders::HasAudio() const {
    if (state_ == State::Unloaded) return false;
    // A video decoder may carry the movie's sound itself, so a missing audio decoder does not mean
    // silence.
    if (videoDecoder_ && videoDecoder_->HasAudio() == AVDecoderAPI::kOk) return true;
    return audioDecoder_ && audioDecoder_->HasAudio() == AVDecoderAPI::kOk;
}

bool CWinDecoders::HasStill() const { return state_ != State::Unloaded && stillDecoder_ != nullptr; }

std::optional<PiSize> CWinDecoders::GetVideoSize() const {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The still decoder's answer is final: if it does not know its size, the video decoder is not
    // asked.
    const bool known = stillDecoder_   ? stillDecoder_->GetSize(width, height)
                       : videoDecoder_ ? videoDecoder_->GetVideoSize(width, height) == AVDecoderAPI::kOk
                                       : false;
    if (!known) return std::nullopt;
    return PiSize(width, height);
}

std::optional<std::pair<std::int64_t, double>> CWinDecoders::GetLength() const {
    std::int64_t frames = 0;
    double seconds = 0.0;
    // The order gives the video's length precedence; the audio's is used only when there is no
    // video decoder or it cannot tell.
    for (AVDecoderAPI* decoder : {videoDecoder_.get(), audioDecoder_.get()}) {
        if (decoder && decoder->GetLength(frames, seconds) == AVDecoderAPI::kOk)
            return std::pair{frames, seconds};
    }
    return std::nullopt;
}

std::optional<CAVDecoders::FrameInfo> CWinDecoders::GetFrameInfo() const {
    if (const auto length = GetLength()) {
        // The duration is that of one frame, not of the whole: 300 frames in 12 seconds give 0.04.
        // A count of zero gives 0.0 and avoids the division.
        return FrameInfo{
            .count = length->first,
            .duration = length->first != 0 ? length->second / static_cast<double>(length->first) : 0.0};
    }
    double seconds = 0.0;
    // A still counts as one frame that lasts for its whole duration. This is reached only when
    // `GetLength` found nothing, so a still whose sound has a known length is described by that
    // sound.
    if (stillDecoder_ && stillDecoder_->GetDuration(seconds))
        return FrameInfo{.count = 1, .duration = seconds};
    return std::nullopt;
}

std::optional<double> CWinDecoders::GetDuration() const {
    if (const auto length = GetLength()) return length->second;
    double seconds = 0.0;
    if (stillDecoder_ && stillDecoder_->GetDuration(seconds)) return seconds;
    return std::nullopt;
}

// A still alone has no count here, although `GetFrameInfo` reports it as one frame.
std::optional<std::int64_t> CWinDecoders::GetFrameCount() const {
    if (const auto length = GetLength()) return length->first;
    return std::nullopt;
}

std::optional<double> CWinDecoders::GetTimePosition() const {
    if (state_ == State::Unloaded) return std::nullopt;
    double time = 0.0;
    if (videoDecoder_ && videoDecoder_->GetPosition(time) == AVDecoderAPI::kOk) return time;
    // When the still keeps the clock, its answer is final: a failure gives no position rather than
    // the sound's, which would come from another clock. Otherwise the sound is preferred and the
    // still is the last resort.
    if (stillClock_ && stillDecoder_) {
        if (stillDecoder_->GetPosition(time)) return time;
        return std::nullopt;
    }
    if (audioDecoder_ && audioDecoder_->GetPosition(time) == AVDecoderAPI::kOk) return time;
    if (stillDecoder_ && stillDecoder_->GetPosition(time)) return time;
    return std::nullopt;
}

// The audio decoder is not consulted, so sound alone has no frame position.
std::optional<std::int64_t> CWinDecoders::GetFramePosition() const {
    if (state_ == State::Unloaded) return std::nullopt;
    std::int64_t frame = 0;
    if (videoDecoder_ && videoDecoder_->GetFramePosition(frame) == AVDecoderAPI::kOk) return frame;
    if (stillDecoder_ && stillDecoder_->GetFramePosition(frame)) return frame;
    return std::nullopt;
}

std::optional<std::int64_t> CWinDecoders::GetBytePosition() const {
    std::int64_t offset = 0;
    if (videoDecoder_ && videoDecoder_->GetBytePosition(offset) == AVDecoderAPI::kOk) return offset;
    return std::nullopt;
}

bool CWinDecoders::Seek(double time) {
    if (state_ == State::Unloaded) return false;
    if (videoDecoder_) {
        // Video goes first: if it cannot seek, sound and still have not been moved.
        const Status status = videoDecoder_->Seek(time);
        if (status == AVDecoderAPI::kNotSupported) {
            platform::WriteDiagnostic("CWinDecoders::Seek: Video decoder does not support Seek.");
            return false;
        }
        if (status != AVDecoderAPI::kOk) return false;
    }
    // A still's sound, or a movie's sound of its own, that stays where it was would play out of step.
    if (!SeekAudio(time)) return false;
    if (stillDecoder_) return stillDecoder_->Seek(time);
    return true;
}

bool CWinDecoders::SeekAudio(double time) {
    if (state_ == State::Unloaded) return false;
    // No sound means nothing can fall out of step, which counts as success, so `Seek` goes on to
    // the still.
    if (!audioDecoder_) return true;
    const Status status = audioDecoder_->Seek(time);
    if (status == AVDecoderAPI::kNotSupported)
        platform::WriteDiagnostic("CWinDecoders::Seek: Audio decoder does not support Seek.");
    return status == AVDecoderAPI::kOk;
}

std::optional<double> CWinDecoders::SeekFrame(std::int64_t frame) {
    if (state_ == State::Unloaded) return std::nullopt;
    // The time is read back from the decoder after the seek, so it tells where playback landed. If
    // the video decoder refuses, a still decoder, when there is one, gets its turn.
    if (videoDecoder_ && videoDecoder_->SeekFrame(frame) == AVDecoderAPI::kOk) return GetTimePosition();
    if (!stillDecoder_) {
        platform::WriteDiagnostic("CWinDecoders::SeekFrame: Video decoder failed to seek frame.");
        return std::nullopt;
    }
    double time = 0.0;
    // The still decoder turns the frame number into a time, which the sound is then sent to; hence
    // the still must be moved first.
    if (!stillDecoder_->SeekFrame(frame, time)) return std::nullopt;
    if (audioDecoder_ && audioDecoder_->Seek(time) != AVDecoderAPI::kOk) return std::nullopt;
    return time;
}

std::optional<double> CWinDecoders::SeekBytePosition(std::int64_t offset) {
    if (videoDecoder_ && videoDecoder_->SeekBytePosition(offset) == AVDecoderAPI::kOk)
        return GetTimePosition();
    platform::WriteDiagnostic("CWinDecoders::SeekFrame: Video decoder failed to seek frame.");
    return std::nullopt;
}

bool CWinDecoders::SetAudioTimeSkew(double skew) {
    // Both decoders are tried even if the video one refuses, and either refusal makes the answer
    // false, "not supported" included. With no decoder at all the answer is true.
    bool set = true;
    if (videoDecoder_ && videoDecoder_->SetAudioTimeSkew(skew) != AVDecoderAPI::kOk) set = false;
    if (audioDecoder_ && audioDecoder_->SetAudioTimeSkew(skew) != AVDecoderAPI::kOk) return false;
    return set;
}

// The window.

bool CWinDecoders::SetDisplayWindow(WindowSystem::WindowHandle parent, std::int32_t left, std::int32_t top,
                                    std::int32_t width, std::int32_t height, bool visible) {
    if (state_ == State::Unloaded) return false;
    // A failure to place the picture is reported only at the end, so that the sound is still given
    // its window.
    bool placed = true;
    if (stillDecoder_)
        placed = stillDecoder_->SetDisplayWindow(videoWindow_, parent, left, top, width, height, visible);
    else if (videoDecoder_ &&
             Fails(videoDecoder_->SetVideoWindow(videoWindow_, parent, left, top, width, height, visible)))
        placed = false;
    if (audioDecoder_) {
        const Status status = audioDecoder_->SetAudioWindow(audioWindow_, parent);
        // A decoder that needs no window is not an error; clearing the member keeps an earlier
        // window from lingering.
        if (status == AVDecoderAPI::kNotSupported)
            audioWindow_ = nullptr;
        else if (status != AVDecoderAPI::kOk)
            return false;
    }
    return placed;
}

bool CWinDecoders::SetDisplaySize(std::int32_t left, std::int32_t top, std::int32_t width,
                                  std::int32_t height) {
    if (state_ == State::Unloaded) return false;
    if (stillDecoder_) return stillDecoder_->SetDisplaySize(left, top, width, height);
    if (videoDecoder_) return !Fails(videoDecoder_->SetVideoRect(left, top, width, height));
    // Sound alone has no picture to resize, so the request counts as met.
    return true;
}

bool CWinDecoders::SetVisible(bool visible) {
    if (videoWindow_) videoWindow_->Show(visible);
    // Remembered even when there is no window yet.
    visible_ = visible;
    return true;
}

void CWinDecoders::RedrawWindow() {
    if (!videoWindow_) return;
    // The window has to be marked invalid first, as an update paints only what is marked.
    WindowSystem::Invalidate(videoWindow_->GetHandle());
    WindowSystem::Update(videoWindow_->GetHandle());
}

void CWinDecoders::SetStillUseClock(bool use) {
    if (stillDecoder_) stillDecoder_->SetUseClock(use);
}

// The overlays.

void CWinDecoders::ConfigureVorodoSubpictureRenderer(bool first, bool second) {
    // Storing the flags reaches no decoder; each front passes them on when its
    // `ConfigureSubpictureRenderer` is called.
    subpicture_first_flag = first;
    subpicture_second_flag = second;
}

bool CWinDecoders::ConfigureSubpictureRenderer() {
    if (videoDecoder_)
        return videoDecoder_->ConfigureSubpictureRenderer(subpicture_first_flag, subpicture_second_flag) ==
               AVDecoderAPI::kOk;
    // The still decoder's call takes no flags, so the two stored ones affect video only.
    return stillDecoder_ && stillDecoder_->ConfigureSubpictureRenderer();
}

bool CWinDecoders::SetSubpicture(const PIPixmap* picture, PiPoint place, const ColorTable& colors) {
    if (videoDecoder_) {
        // The row goes before the column. A null picture, or one that is not a `WinPIPixmap`,
        // arrives as null.
        return videoDecoder_->SetSubpicture(dynamic_cast<const WinPIPixmap*>(picture), place.y, place.x,
                                            colors) == AVDecoderAPI::kOk;
    }
    // Without a decoder nothing shows, which is all that clearing asks.
    if (!stillDecoder_) return picture == nullptr;
    const auto* bitmap = dynamic_cast<const WinPIPixmap*>(picture);
    // A picture of no width or of another pixmap type is treated like null, with the bits and the
    // place left empty too.
    if (!bitmap || bitmap->GetWidth() == 0) return stillDecoder_->SetSubpicture(nullptr, {}, 0, 0, colors);
    // The picture's pixel values 0 to 3 name the four colours, which its colour table takes on.
    const std::vector<std::uint8_t> packed = bitmap->ExportPackDIB();
    BitmapInfo header = PackedDibUtils::ReadInfo(packed);
    // The shorter of the two tables sets the limit, so entries beyond it keep the picture's own
    // colours.
    for (std::size_t i = 0; i < header.color_table.size() && i < colors.size(); ++i) {
        const std::uint32_t word = colors[i];
        // Each word holds alpha, red, green and blue from the top byte down: 0x80FF2010 gives
        // alpha 128, red 255, green 32 and blue 16.
        header.color_table[i] = {.red = static_cast<std::uint8_t>(word >> 16),
                                 .green = static_cast<std::uint8_t>(word >> 8),
                                 .blue = static_cast<std::uint8_t>(word),
                                 .alpha = static_cast<std::uint8_t>(word >> 24)};
    }
    return stillDecoder_->SetSubpicture(&header, PackedDibUtils::GetBitsPtr(packed), place.y, place.x,
                                        colors);
}

bool CWinDecoders::SetHighlight(const PiRect& area, const ColorTable& colors) {
    if (videoDecoder_)
        return videoDecoder_->SetHighlight(area.y, area.x, area.width, area.height, colors) ==
               AVDecoderAPI::kOk;
    // With neither decoder the answer is false, even for an empty area.
    return stillDecoder_ && stillDecoder_->SetHighlight(area.y, area.x, area.width, area.height, colors);
}

bool CWinDecoders::SetVideoStreamAlpha(std::uint32_t stream, float alpha) {
    if (state_ == State::Unloaded) return false;
    // Without video there is no stream to blend, and a decoder that does not support it passes as
    // well; only a real failure answers false.
    if (!videoDecoder_) return true;
    return !Fails(videoDecoder_->SetStreamAlpha(stream, alpha));
}

// What the platform offers. Nothing here plays sound; the mixing renderer is ours.

bool CWinDecoders::IsAudioRenderDeviceAvailable() { return false; }

CWinDecoders::RendererCapabilities CWinDecoders::GetVideoRendererCapabilities() {
    // These are fixed answers; no device is queried.
    return {.available = true, .mixing = true, .version = 9};
}
