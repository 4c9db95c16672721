/*
 * Plays the queued items through a decoder and lays subpictures and button highlights over the
 * picture. Load opens the back item, reads its video standard, fires its start and readies the
 * overlays. After Play, Tick reads the decoder's position, watches for a stall, lets
 * SimPlayer::Tick start and end cells, restarts a loop and brings the overlays to the same time.
 * Positions are fields since the loaded piece began, added to item_base_tick_; cells that follow
 * in the same file play on without a new Load. Once the piece has run out, the clock carries the
 * time on.
 */
#include "preview/players/win_sim_player.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/errors/decoding_messages.h"
#include "core/errors/preview_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "core/os/time.h"
#include "core/util/color_conversion.h"
#include "core/util/fuzzy_time.h"
#include "core/util/timecode/timecode_format.h"
#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "decoders/directshow/subpicture_renderer.h"
#include "decoders/still/win_image_decoder.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "pixmap/win_pixmap.h"
#include "platform/clock.h"
#include "preview/navigation/navigation_trace.h"
#include "preview/players/highlight_player.h"
#include "preview/players/subpicture_player.h"
#include "render/items/video_frames.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/multi_rt_stream.h"

namespace {

constexpr double kPALFrameDuration = 0.04;
// A PAL frame lasts 0.04 s and an NTSC one about 0.0334 s. They lie 0.0066 s apart, so this margin
// forgives a rounded duration without confusing the two.
constexpr double kFrameDurationTolerance = 0.002;
/// Past this byte of its first VOB file a decoder that stalls has reached that file's end.
constexpr std::int64_t kFirstVOBFileEnd = 1'072'693'248;
constexpr std::uint32_t kStallWithoutBytes = 40'000;  ///< Ticks.
constexpr std::int32_t kStalledTicksToEnd = 10;
constexpr int kOverlayAttempts = 3;
constexpr std::uint64_t kOverlayRetryMilliseconds = 1'000;
constexpr std::int32_t kPictureWidth = frame_size::kFullWidth;
constexpr std::int32_t kPALLines = frame_size::kPALHeight;
constexpr std::int32_t kNTSCLines = frame_size::kNTSCHeight;

/// The field of `seconds` at `rate` fields a second: the one on the screen, which began at or before it. A
/// rounded count would run up to half a field ahead, so that a cell would start before its first picture
/// shows. A picture's exact start counts as reached, however the product rounds.
std::uint32_t FieldAt(double rate, double seconds) {
    // 50 * 0.58 comes out just below 29 in floating point and would be floored to 28; the slack
    // brings it back to 29.
    constexpr double kSlack = 1e-6;
    return static_cast<std::uint32_t>(std::clamp(std::floor(rate * seconds + kSlack), 0.0, 4294967295.0));
}

FileSpec SpecOf(const std::string& path) { return path.empty() ? FileSpec() : FileSpec(path); }

/// Draws into `still` the slide that a slideshow shows at `at` seconds of its program chain: the picture of
/// the segment of its first video track that plays then, fitted into the frame.
void DrawSlide(const PreviewCompiler::SlideshowCompiler& slideshow, double at, WinPIPixmap& still) {
    const TrackEditor track = slideshow.GetPGC().GetFirstVideoTrack();
    if (!track.IsValid() || track.GetSegmentCount() == 0) return;
    SegmentEditor shown = track.GetSegment(0u);
    for (std::uint32_t index = 1; index < track.GetSegmentCount(); ++index) {
        const SegmentEditor segment = track.GetSegment(index);
        // Relies on the segments being in order of time. With starts at 0, 5 and 10 s, a time of 7
        // s breaks at the third and leaves the second as the one shown.
        if (segment.GetPGCRelativeStartTime() > at) break;
        shown = segment;
    }
    const StreamRefEditor stream = shown.GetSegmentStreamRef();
    const PiRect frame(PiPoint(0, 0), PiSize(still.GetWidth(), std::abs(still.GetHeight())));
    DidedCompositor::DecodeVideoFrame(slideshow.GetPGC().GetZREditor(), stream.GetSFRef(),
                                      stream.GetStreamID(), 0.0, still, &frame, false);
}

bool HasVOBExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // The character goes through unsigned char because std::toupper is undefined for negative
    // values, which a plain char may hold in a path that is not ASCII.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".VOB";
}

/// Whether the stream's file holds other elementary streams of the session beside it.
bool IsMultiplexed(const BasicSessionFileMgr& session) {
    // A stream that is alone in its session counts as not multiplexed, even in a container file,
    // and is loaded by its path.
    if (session.GetStreamCount() < 2) return false;
    switch (session.GetStream().FileType()) {
        case Stream::eStreamFileType::MPEGSystem:
        case Stream::eStreamFileType::MPEGTransport:
        case Stream::eStreamFileType::MPEGMap: return true;
        default: return false;
    }
}

}  // namespace

WinSimPlayer::WinSimPlayer() : WinSimPlayer(MakeDecoders()) {}

// The base class is complete before these members, so its aligned buffer can be handed out here.
// Both overlay players are given the decoder by reference, and it must outlive them.
WinSimPlayer::WinSimPlayer(std::unique_ptr<CAVDecoders> decoder)
    : decoder_(std::move(decoder)),
      subpicture_(std::make_unique<WinSPUPlayer>(
          *decoder_, std::span<std::uint8_t>(AlignedSubpictureBuffer(), kSubpictureBufferSize))),
      highlight_(std::make_unique<WinHLIPlayer>(*decoder_)) {
    SetName({});
    Register();
}

// Takes things down in the reverse order of need: the overlay players go before the decoder to
// which they hold a reference.
WinSimPlayer::~WinSimPlayer() {
    Unregister();
    item_stream_.reset();
    highlight_.reset();
    subpicture_.reset();
    decoder_.reset();
}

// The names shift by one: a decoder that is stopped but has media is Loaded here, and Stopped
// means that nothing is loaded. Load and SetDisplayWindow depend on that difference.
WinSimPlayer::DecoderPlay WinSimPlayer::GetDecoderPlay() const {
    switch (decoder_->GetState()) {
        case CAVDecoders::State::Stopped: return DecoderPlay::Loaded;
        case CAVDecoders::State::Paused: return DecoderPlay::Paused;
        case CAVDecoders::State::Playing:
        case CAVDecoders::State::FastForward:
        case CAVDecoders::State::Rewind: return DecoderPlay::Playing;
        case CAVDecoders::State::Unloaded: break;
    }
    return DecoderPlay::Stopped;
}

bool WinSimPlayer::IsIdle() const {
    const DecoderPlay state = GetDecoderPlay();
    return state == DecoderPlay::Stopped || state == DecoderPlay::Loaded;
}

ProofPlayer::PlayState WinSimPlayer::GetPlayState() {
    switch (GetDecoderPlay()) {
        case DecoderPlay::Playing: return kPlaying;
        case DecoderPlay::Paused: return kPaused;
        case DecoderPlay::Loaded:
        case DecoderPlay::Stopped: break;
    }
    return kStopped;
}

void WinSimPlayer::Tick() {
    // While Load is at work the decoder, the queue and the overlays do not yet agree, so a tick
    // that comes in between is dropped.
    if (loading_) return;
    const double rate = GetTickRate();
    if (GetDecoderPlay() == DecoderPlay::Playing) {
        // The position of this tick, not of the last: cells start and end on the field that reaches them.
        UpdateTimePosition();
        // Must come before SimPlayer::Tick, which overwrites the last_position_ compared here and
        // acts on the item_ended_ set here.
        CheckStall(item_base_tick_ + GetCurrentTick());
    }

    const std::size_t queued = queue_.size();
    SimPlayer::Tick();
    // SimPlayer::Tick pops an item when it completes, so a shorter queue is the sign that a cell
    // has ended.
    if (queue_.size() < queued) {
        // A stall ends one item; the next is given its own ten ticks.
        stall_seen_ = false;
        stall_count_ = 0;
        item_ended_ = false;
        if (!queue_.empty()) PlayOnInto(queue_.back());
    }

    // The same tick at which SimPlayer::Tick ends the item: 99 for an end of 2.0 s at a rate of
    // 50. An item without a finite end is held at the top of the counter.
    const std::uint32_t end_tick =
        queue_.empty() ? last_position_
                       : static_cast<std::uint32_t>(
                             std::max(0.0, std::min(rate * queue_.back().end_time - 0.5, 4294967295.0)));
    bool looped = false;
    // Also true once the queue has run empty, since end_tick is then last_position_ itself: a
    // looping film starts again although its item has been completed.
    if (loop_ && last_position_ >= end_tick) {
        // Stop sets the clock back to zero and Play starts it anew, with the seek between them, so
        // that film, overlays and elapsed time all begin together.
        Stop();
        SeekAll(item_start_, false);
        Play();
        looped = true;
    }
    // Read again, because a cell's callbacks or the restart of a loop may have moved the position
    // since the top of the tick.
    if (!IsIdle()) UpdateTimePosition();

    // Held at the item's end, so that an overlay does not run on past it while the film does.
    const double now = std::min<double>(end_tick, item_base_tick_ + GetCurrentTick()) / rate;
    // A menu may have buttons and no subpicture: each overlay follows its own entries.
    if (subpicture_->GetQueuedCount() > 0) subpicture_->Update(now, !looped);
    if (highlight_->GetQueuedCount() > 0) highlight_->Update(now, !looped);
}

// Lets the decoder go on through a following cell of the same file. With item_end_ at 10 and a
// next piece that ends at 25 it becomes 25, and GetCurrentTick keeps following the film instead of
// holding at 10. Once holding has begun it is too late, as the time then comes from the clock.
void WinSimPlayer::PlayOnInto(const SimCellPlayInfo& item) {
    if (holding_ || item.video_pieces.empty()) return;
    const StreamPiece& piece = item.video_pieces.front();
    if (piece.path == video_path_ && piece.end > item_end_) item_end_ = piece.end;
}

void WinSimPlayer::CheckStall(std::uint32_t position) {
    // Standing still at the item's very first field is no stall, since the film may not have begun
    // to move. A change of position starts the count afresh.
    if (position <= item_base_tick_ || position != last_position_) {
        stall_seen_ = false;
        stall_count_ = 0;
        item_ended_ = false;
        return;
    }
    if (!stall_seen_) {
        // Set before the decoder is questioned, so that it is stopped and restarted once a stall
        // and not at every tick of it.
        stall_seen_ = true;
        if (HasVOBExtension(video_path_)) {
            decoder_->Stop(true);
            const std::int64_t bytes = decoder_->GetBytePosition().value_or(0);
            if (bytes > kFirstVOBFileEnd || (bytes == 0 && position > kStallWithoutBytes))
                QK_X::Throw(msg::kPlayerStalled);
            decoder_->Play(false);
        }
    }
    ++stall_count_;
    // The first unchanged tick counts 1, so the item ends at the tenth in a row. A picture held
    // past its piece's end does not get here, as its position moves with the clock.
    item_ended_ = stall_count_ >= kStalledTicksToEnd;
}

void WinSimPlayer::Flush() {
    SimPlayer::Flush();
    // A looping film stays open and keeps its window while the queue is refilled; Load accepts a
    // decoder in that state.
    if (!loop_) {
        decoder_->Close();
        window_placed_ = false;
    }
    subpicture_->Reset();
    highlight_->Reset();
}

void WinSimPlayer::Load(std::uint8_t button, const std::int64_t* start) {
    // Only a looping item may be replaced while it is loaded; for others Flush must have closed
    // the decoder first.
    if (!loop_ && GetDecoderPlay() != DecoderPlay::Stopped)
        QK_X::Throw(msg::kPlayerNotStopped, "WinSimPlayer: Can't load simulation player, not idle");
    loading_ = true;
    stall_seen_ = false;
    stall_count_ = 0;
    decoder_position_ = 0.0;
    item_ended_ = false;
    try {
        for (int attempt = 1;; ++attempt) {
            try {
                LoadItem(button, start);
                break;
            } catch (const QK_X& error) {
                // Only a failure to enable the overlay is worth another try, after closing the
                // decoder and waiting a second. Other errors, and the third failure in a row, go
                // to the caller.
                if (!error.Is(msg::kErrorEnablingOverlay) || attempt == kOverlayAttempts) throw;
                decoder_->Close();
                platform::SleepMilliseconds(kOverlayRetryMilliseconds);
            }
        }
    } catch (...) {
        // Cleared on failure too, or Tick would ignore the player from then on.
        loading_ = false;
        throw;
    }
    loading_ = false;
}

bool WinSimPlayer::StillIsMenuCompiled(const StreamPiece& piece) const {
    return piece.path.empty() && !piece.loop && piece.menu_compiler != nullptr;
}

void WinSimPlayer::ShowGeneratedStill(const SimCellPlayInfo& item, const StreamPiece& piece,
                                      const StreamPiece* audio) {
    // The pixmap takes the place of whatever film was open. This also sets pal_ itself, as
    // LoadItem does not ask the decoder for the standard of a generated still.
    decoder_->Close();
    bool pal = item.video_format == eVideoFormatType::PAL;
    WinPIPixmap still;
    if (piece.menu_compiler) {
        piece.menu_compiler->RenderBackground(still, true, 32);
        pal = std::abs(still.GetHeight()) == kPALLines;  // The menu is drawn at its project's lines.
    } else {
        // A slideshow shows its slide; a timeline, which the compositor composes, shows black.
        still.Allocate(kPictureWidth, pal ? kPALLines : kNTSCLines, 32);
        if (piece.slideshow_compiler)
            DrawSlide(*piece.slideshow_compiler, piece.slideshow_compiler->GetStartTime(), still);
    }
    // The still is shown in the disc's frame, which only a film has told the overlays of so far.
    VorodoSubpictureRenderer::SetNativeVideoSize(!pal);
    CWinImageDecoder::SetNormalResolution(kPictureWidth, pal ? kPALLines : kNTSCLines);
    decoder_->OpenStillPixmap(still);
    // The window was the closed decoder's: the new one is given its own.
    window_placed_ = false;
    if (audio) {
        decoder_->OpenAudio(FileSpec(audio->path));
        // A start of 0 is where the sound stands after opening, so no seek is needed.
        if (audio->start != 0.0 && !decoder_->Seek(audio->start))
            QK_X::Throw(msg::kPlayerSeekError, "WinSimPlayer: Error seeking movie");
    }
    if (item.still_time != SimCellPlayInfo::kInfiniteStill) decoder_->SetStillUseClock(true);
    pal_ = pal;
}

void WinSimPlayer::LoadItem(std::uint8_t button, const std::int64_t* start) {
    if (queue_.empty()) return;
    // The back item is the oldest one queued. Only its first video and first audio piece are
    // opened here.
    const SimCellPlayInfo& item = queue_.back();
    const StreamPiece* video = item.video_pieces.empty() ? nullptr : &item.video_pieces.front();
    const StreamPiece* audio = item.audio_pieces.empty() ? nullptr : &item.audio_pieces.front();

    item_end_ = video ? video->end : 0.0;
    video_path_ = video ? video->path : std::string();
    loop_ = video && video->loop;
    holding_ = false;
    stall_seen_ = false;
    stall_count_ = 0;

    bool generated = false;
    try {
        if (video) generated = OpenItemVideo(item, *video, audio);
    } catch (const QK_X& error) {
        // Gives the general complaint about a missing decoder a more exact name when the item's
        // sound is AC-3; other errors pass through unchanged.
        if (error.Is(msg::kNoAudioDecoder) && audio && audio->class_type == Stream::eStreamClassAudioAC3)
            QK_X::Throw(msg::kNoAC3Decoder);
        throw;
    }

    // Stays 0 without a video piece or with one that starts at its beginning. GetCurrentTick
    // subtracts it, so that ticks count from the piece's start and not from the file's.
    item_start_ = 0.0;
    if (video && video->start > 0.0) {
        item_start_ = video->start;
        if (!generated && !decoder_->Seek(video->start))
            QK_X::Throw(msg::kPlayerSeekError, "WinSimPlayer: Error seeking movie");
    }

    // With subpicture units queued the window is left to ReadyOverlays, which must set up the
    // subpicture renderer before it is placed.
    if (window_ != WindowSystem::kNoWindow && subpicture_->GetQueuedCount() == 0 && !window_placed_) {
        PlaceWindow();
        window_placed_ = true;
    }
    // The order matters: this settles pal_ and with it the tick rate, from which StartItem works
    // out the base tick and ReadyOverlays the overlays' mode.
    if (!generated) ReadVideoStandard();
    StartItem(button, start);
    ReadyOverlays();
}

// Answers true when the picture is a generated still, which has no position to seek to and no
// frame duration to read.
bool WinSimPlayer::OpenItemVideo(const SimCellPlayInfo& item, const StreamPiece& video,
                                 const StreamPiece* audio) {
    if (video.slideshow_compiler || video.timeline_compiler) {
        NavigationTrace(video.slideshow_compiler ? "found slideshow" : "found timeline");
        ShowGeneratedStill(item, video, audio);
        return true;
    }
    if (StillIsMenuCompiled(video)) {
        ShowGeneratedStill(item, video, audio);
        return true;
    }
    const std::string audio_path = audio ? audio->path : std::string();
    double audio_offset = 0.0;
    // How far the video's start lies after the audio's, lead-ins included. Video at 10 with an
    // audio lead-in of 0.5, against audio at 9 with a video lead-in of 0.25, gives 10.5 - 9.25 =
    // 1.25 s.
    if (audio) audio_offset = (video.start + item.audio_lead_in) - (item.video_lead_in + audio->start);
    if (!video.session) {
        decoder_->Load(SpecOf(video.path), SpecOf(audio_path), true, false, audio_offset);
        return false;
    }
    const DVDStream& stream = video.session->GetStream();
    if (IsMultiplexed(*video.session)) {
        // To the stream's end, not the piece's: the cells queued after this one play on from the same
        // decoder, which would otherwise run dry at the first cell's end.
        item_stream_ = std::make_shared<multi_rt_stream>();
        stream.AppendToMultiStream(*item_stream_, 0.0, stream.Duration());
        decoder_->LoadStream(item_stream_, CAVDecoders::StreamKind::Multiplex);
    } else if (Stream::StreamFamily(stream.Type()) == Stream::eStreamClassStill &&
               stream.ClassType() != Stream::eStreamClassStillMPEG) {
        decoder_->Open(SpecOf(video.path), Stream::eStreamClassSPU, SpecOf(audio_path), false);
        decoder_->SetStillUseClock(true);
        window_placed_ = false;
    } else if (!decoder_->Load(SpecOf(video.path), SpecOf(audio_path), true, false, audio_offset)) {
        window_placed_ = false;
    }
    return false;
}

void WinSimPlayer::ReadVideoStandard() {
    // No frame information means that the standard cannot be told, and every later conversion from
    // seconds to ticks would rest on a guess.
    const std::optional<CAVDecoders::FrameInfo> frames = decoder_->GetFrameInfo();
    if (!frames) QK_X::Throw(msg::kErrorGettingDuration, "WinSimPlayer::Load:  Error getting duration");
    pal_ = FuzzyTime{frames->duration, kFrameDurationTolerance} == FuzzyTime{kPALFrameDuration, 0.0};
    // The overlays are placed in the disc's own frame, of 576 lines or 480.
    VorodoSubpictureRenderer::SetNativeVideoSize(!pal_);
    CWinImageDecoder::SetNormalResolution(kPictureWidth, pal_ ? kPALLines : kNTSCLines);
}

void WinSimPlayer::ReadyOverlays() {
    std::vector<std::uint32_t> rgb_palette;
    rgb_palette.reserve(palette_.size());
    for (const std::uint32_t word : palette_) {
        // Each palette word holds luminance in bits 16 to 23, then Cr, then Cb in the lowest byte.
        // The result is packed as red, green and blue in the same three places.
        const ColorConversion::RGB rgb =
            ColorConversion::LCrCbToRGB((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF);
        rgb_palette.push_back((std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue);
    }

    const bool overlays = subpicture_->GetQueuedCount() > 0 || highlight_->GetQueuedCount() > 0;
    if (overlays && !window_placed_) {
        // Comes before the window is placed. This is the error on which Load closes the decoder
        // and tries again.
        if (!decoder_->ConfigureSubpictureRenderer()) QK_X::Throw(msg::kErrorEnablingOverlay);
        if (window_ != WindowSystem::kNoWindow) {
            PlaceWindow();
            window_placed_ = true;
        }
        subpicture_->SetVideoMode(pal_, rgb_palette);
        highlight_->SetVideoMode(pal_, rgb_palette);
    }
}

void WinSimPlayer::PlaceWindow() {
    const std::int32_t width = right_ - left_;
    const Shown shown = ShownLines();
    // Kept for ComposeVideoWindow, which must lay the picture at the very place that the decoder
    // was given.
    placed_ = {left_, shown.top};
    if (!decoder_->SetDisplayWindow(window_, left_, shown.top, width, shown.height, window_flag_))
        QK_X::Throw(msg::kErrorSettingPlayerWindow, "Error setting display window");
}

void WinSimPlayer::RedrawOverlays() {
    subpicture_->Redraw();
    highlight_->Redraw();
}

void WinSimPlayer::Play() {
    // The decoder goes first: if it refuses, the exception leaves the clock unstarted.
    if (!decoder_->Play(false)) QK_X::Throw(msg::kErrorPlay, "Error playing AVDecoder");
    SimPlayer::Play();
}

void WinSimPlayer::Stop() {
    if (GetDecoderPlay() != DecoderPlay::Stopped) {
        if (!decoder_->Stop(false)) QK_X::Throw(msg::kErrorStop, "Error stopping AVDecoder");
    }
    decoder_->SetStillUseClock(false);
    SimPlayer::Stop();
    // A loop keeps its end and its stream, since Tick stops and restarts the same piece without
    // loading it again.
    if (!loop_) {
        item_end_ = 0.0;
        holding_ = false;
        hold_base_ = 0;
        item_stream_.reset();
    }
}

// Also reached from SimPlayer::Tick when the last item completes, so a finished film stands on its
// last picture.
void WinSimPlayer::Pause() {
    SimPlayer::Pause();
    if (!decoder_->Pause()) QK_X::Throw(msg::kErrorPause, "Error pausing AVDecoder");
}

void WinSimPlayer::Resume() {
    SimPlayer::Resume();
    if (!decoder_->Play(false)) QK_X::Throw(msg::kErrorPlay, "Error playing AVDecoder");
}

bool WinSimPlayer::GetTimeCode(PlayerTimeCode& time_code) {
    time_code = {};
    // With nothing running the time code is all zeros, and that still counts as an answer.
    if (IsIdle()) return true;
    const double rate = GetTickRate();
    const double seconds = (item_base_tick_ + GetCurrentTick()) / rate;
    // Written as a negation so that NaN is refused too, before the labels are narrowed to a byte
    // each.
    if (!(seconds < kTimecodeLimitSeconds)) QK_X::Throw(msg::kErrorMakingTimecode);
    const TimecodeLabels labels = SecondsToTimecodeLabels(seconds, pal_ ? TC_PAL : TC_2997_NDF);
    time_code.hours = static_cast<std::uint8_t>(labels.hours);
    time_code.minutes = static_cast<std::uint8_t>(labels.minutes);
    time_code.seconds = static_cast<std::uint8_t>(labels.seconds);
    time_code.frames = static_cast<std::uint8_t>(labels.frames);
    return true;
}

void WinSimPlayer::NavigateHighlight(HighlightRequest& request) { highlight_->Navigate(request); }

void WinSimPlayer::ActivateHighlight(HighlightRequest& request) { highlight_->Activate(request); }

std::uint8_t WinSimPlayer::GetButtonCount() { return highlight_->GetButtonCount(); }

std::string WinSimPlayer::GetCurrentFileName() {
    if (queue_.empty() || queue_.back().video_pieces.empty()) return {};
    return queue_.back().video_pieces.front().path;
}

double WinSimPlayer::GetTickRate() { return pal_ ? kPALTickRate : kNTSCTickRate; }

// Answers the fields since the item began. Although it reads like a plain getter it can start the
// hold, which lasts until Stop or the next load. An item without video has an end of 0, so it
// holds at once and is timed by the clock alone.
std::uint32_t WinSimPlayer::GetCurrentTick() {
    if (IsIdle()) return 0;
    const double rate = GetTickRate();
    if (!holding_) {
        // Once the decoder reaches the piece's end, the picture holds and its time runs on with the clock.
        if (decoder_position_ >= item_end_ && !loop_) {
            holding_ = true;
            hold_base_ = elapsed_;
        } else {
            return FieldAt(rate, std::max(0.0, decoder_position_ - item_start_));
        }
    }
    const double held = static_cast<double>(elapsed_ - hold_base_) * 0.001;
    // A piece from 2 to 10 s whose hold began at 8100 ms stands, at 9100 ms, at 8 + 1 = 9 s, which
    // is field 450 at a rate of 50. elapsed_ stands still in a pause, and so does the hold.
    return FieldAt(rate, std::max(0.0, item_end_ - item_start_) + held);
}

void WinSimPlayer::PollHighlightEvent() {
    ButtonEventRecord record;
    highlight_->GetEventRecord(record);
    ReportEvent(record);
}

void WinSimPlayer::Refresh(bool redraw) {
    if (window_ == WindowSystem::kNoWindow || !redraw) return;
    WindowSystem::Invalidate(window_);
    WindowSystem::Update(window_);
    decoder_->RedrawWindow();
    // Comes last, because the host's window repaints itself in the steps above and would cover the
    // picture.
    ComposeVideoWindow();
}

void WinSimPlayer::ComposeVideoWindow() {
    // The window system draws no window into another: the picture of the player object's window is laid into
    // the host's, at the place it was given, as a screen would show it.
    const WindowSystem::WindowHandle video = decoder_->GetDisplayWindowHandle();
    WinPIPixmap* target = WindowSystem::GetClientPixmap(window_);
    const WinPIPixmap* source =
        video != WindowSystem::kNoWindow ? WindowSystem::GetClientPixmap(video) : nullptr;
    // The copy below counts 4 bytes a pixel, so other depths are left alone, as is a decoder that
    // has no window.
    if (!target || !source || target->GetDepth() != 32 || source->GetDepth() != 32) return;
    const PixLock target_lock(*target);
    const PixLock source_lock(*source);
    const std::int32_t left = std::max(0, placed_.left);
    // Clips to both pixmaps. A source 720 wide placed at -10 in a target 640 wide covers columns 0
    // to 640, and copying starts 10 pixels, or 40 bytes, into each source line.
    const std::int32_t right = std::min({target->GetWidth(), placed_.left + source->GetWidth()});
    if (right <= left) return;
    for (std::int32_t y = 0; y < source->GetHeight(); ++y) {
        const std::int32_t line = placed_.top + y;
        if (line < 0 || line >= target->GetHeight()) continue;
        const std::uint8_t* from = source->GetConstScanLine(source->RowOfLine(y)) + (left - placed_.left) * 4;
        std::uint8_t* to =
            const_cast<std::uint8_t*>(target->GetConstScanLine(target->RowOfLine(line))) + left * 4;
        std::copy_n(from, static_cast<std::size_t>(right - left) * 4, to);
    }
}

void WinSimPlayer::SetSubpictureEnabled(bool enabled) { subpicture_->SetEnabled(enabled); }

// Film, subpictures and highlights have a queue each, filled together here and emptied together in
// Flush.
void WinSimPlayer::QueueItem(const SimCellPlayInfo& item) {
    SimPlayer::QueueItem(item);
    subpicture_->Queue(item.subpicture_pieces);
    highlight_->Queue(item.highlight_pieces);
}

void WinSimPlayer::SetDisplayWindow(WindowSystem::WindowHandle window, std::int32_t top, std::int32_t left,
                                    std::int32_t bottom, std::int32_t right, bool flag) {
    window_ = window;
    top_ = top;
    left_ = left;
    bottom_ = bottom;
    right_ = right;
    window_flag_ = flag;
    // With no media loaded the place is only remembered, and LoadItem or ReadyOverlays applies it
    // later.
    if (GetDecoderPlay() == DecoderPlay::Stopped) return;
    PlaceWindow();
    window_placed_ = true;
    RedrawOverlays();
}

void WinSimPlayer::SetDisplaySize(std::int32_t top, std::int32_t left, std::int32_t bottom,
                                  std::int32_t right) {
    top_ = top;
    left_ = left;
    bottom_ = bottom;
    right_ = right;
    if (GetDecoderPlay() == DecoderPlay::Stopped) return;
    const Shown shown = ShownLines();
    placed_ = {left, shown.top};
    if (!decoder_->SetDisplaySize(left, shown.top, right - left, shown.height))
        QK_X::Throw(msg::kErrorSettingPlayerWindow, "Error setting display size");
    // The overlays are placed relative to the picture, so they are drawn again after its size has
    // changed.
    RedrawOverlays();
}

void WinSimPlayer::SetVisible(bool visible) {
    if (!decoder_->SetVisible(visible)) QK_X::Throw(msg::kErrorShowingPlayerWindow, "Error setting visible");
}

WinSimPlayer::Shown WinSimPlayer::ShownLines() const {
    const std::int32_t height = bottom_ - top_;
    if (!wide_) return {top_, height};
    // A 4:3 television shows a 16:9 frame letterboxed: all its width in the middle three quarters of the
    // lines, as the disc's letterbox subpicture and buttons have it.
    const std::int32_t shown = height * frame_size::kLetterboxShown / frame_size::kLetterboxOf;
    return {top_ + (height - shown) / 2, shown};
}

std::optional<PiPoint> WinSimPlayer::PicturePoint(std::uint32_t x, std::uint32_t y) const {
    const std::int32_t width = right_ - left_;
    const Shown shown = ShownLines();
    // A window that has not been given a size yet has no picture to point at, and would divide by
    // zero below.
    if (width == 0 || shown.height == 0) return std::nullopt;
    const std::int64_t lines = pal_ ? kPALLines : kNTSCLines;
    // The buttons lie in the frame's own lines, which the picture shows squeezed into its place.
    const std::int64_t line = std::int64_t{y} + top_ - shown.top;
    if (line < 0 || line >= shown.height) return std::nullopt;
    return PiPoint(static_cast<std::int32_t>(std::int64_t{x} * kPictureWidth / width),
                   static_cast<std::int32_t>(line * lines / shown.height));
}

bool WinSimPlayer::MouseMove(std::uint32_t x, std::uint32_t y) {
    const std::optional<PiPoint> point = PicturePoint(x, y);
    // A point outside the picture answers false without asking the highlight player, so the
    // selected button stays as it is.
    return point && highlight_->SelectAt(point->x, point->y) != 0;
}

bool WinSimPlayer::MouseButton(std::uint32_t x, std::uint32_t y) {
    const std::optional<PiPoint> point = PicturePoint(x, y);
    return point && highlight_->ActivateAt(point->x, point->y);
}

void WinSimPlayer::MouseButtonAt(std::uint32_t x, std::uint32_t y) {
    // The point is in picture coordinates already, so it bypasses PicturePoint.
    highlight_->ActivateAt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

bool WinSimPlayer::SelectButton(std::uint8_t number) { return highlight_->SelectButton(number); }

void WinSimPlayer::UpdateTimePosition() {
    // The clock and the decoder are read together, as GetCurrentTick goes over from one to the
    // other at the piece's end and takes hold_base_ from elapsed_.
    SimPlayer::UpdateTimePosition();
    const std::optional<double> position = decoder_->GetTimePosition();
    if (!position) QK_X::Throw(msg::kErrorGetTimePosition, "Error getting time position from AVDecoder");
    decoder_position_ = *position;
}

void WinSimPlayer::SeekAll(double seconds, bool redraw) {
    // A loop whose film stays where it ended would show its end again, out of step with its overlays.
    if (!decoder_->Seek(seconds)) QK_X::Throw(msg::kPlayerSeekError, "WinSimPlayer: Error seeking movie");
    // The overlays follow only after the decoder has moved; a seek that fails throws and leaves
    // them where they were.
    subpicture_->Seek(seconds, redraw);
    highlight_->Seek(seconds, redraw);
}
