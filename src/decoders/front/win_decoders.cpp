/*
 * Opens video, sound and still pictures and holds the decoder that accepted each. The Load
 * variants go through LoadMedium to RunOpenWorker, which offers the files to the registered
 * factories in turn until a decoder takes them; stills skip the factories and go straight to
 * CWinImageDecoder. The paths, mode and file version kept from the last opening decide whether a
 * repeated request may reuse what is open. When nothing can decode a medium a QK_X is thrown, and
 * Close brings the object back to the unloaded state.
 */
#include "decoders/win_decoders.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "core/os/locks.h"
#include "decoders/factory/decoder_factory.h"
#include "decoders/factory/ds_decoder_factory.h"
#include "decoders/filters/engine_filters.h"
#include "decoders/filters/media_layer_filters.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_type.h"
#include "decoders/still/win_image_decoder.h"
#include "pixmap/packed_dib.h"
#include "pixmap/pixmap.h"
#include "storage/files/file_spec.h"
#include "surfaces/av_window.h"

namespace {

// One word serves every CWinDecoders object, so two of them closing on different threads take
// turns.
std::int32_t close_lock_word = 0;

// An invalid file becomes an empty path, which the openings below read as "no file".
std::string PathOf(const FileSpec& file) { return file.Valid() ? file.FullPath() : std::string(); }

/// Tries one decoder on the paths. `pair_handled` tells whether it took both files at once.
AVDecoderAPI::Status TryDecoder(AVDecoderAPI* decoder, const std::string& video, const std::string& audio,
                                AVDecoderAPI::OpenMode mode, bool* pair_handled, double skew) {
    // The factory loop passes the same flag to one decoder after another, so a true left by an
    // earlier attempt must not survive into the next.
    if (pair_handled) *pair_handled = false;
    if (!decoder) return AVDecoderAPI::kFailed;
    AVDecoderAPI::Status status = AVDecoderAPI::kFailed;
    if (!video.empty() && !audio.empty()) {
        status = decoder->LoadPair(video, audio, skew, mode);
        if (status == AVDecoderAPI::kOk || status == AVDecoderAPI::kPartly) {
            if (pair_handled) *pair_handled = true;
            return status;
        }
    } else if (!video.empty() || !audio.empty()) {
        status = decoder->Load(video.empty() ? audio : video, mode);
    } else {
        return AVDecoderAPI::kFailed;
    }
    if (status == AVDecoderAPI::kMissingReferences) QK_X::Throw(msg::kQuickTimeMissingReferences);
    // A partly opened medium counts only if it has a picture with a size. RunOpenWorker accepts
    // nothing but kOk, so even then it goes on to the next factory.
    if (status == AVDecoderAPI::kPartly) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (decoder->GetVideoSize(width, height) != AVDecoderAPI::kOk || width == 0 || height == 0) {
            return AVDecoderAPI::kFailed;
        }
    }
    return status;
}

}  // namespace

// RunOpenWorker and LoadStream find decoders only through the factory list, so until a factory is
// registered they can only throw. Stills do not depend on it.
void CWinDecoders::Register() {
    DirectShow::RegisterEngineFilters(DirectShow::FilterCatalog::Instance());
    DirectShow::RegisterMediaLayerFilters(DirectShow::FilterCatalog::Instance());
    DecoderFactoryList::Register(std::make_unique<DSDecoderFactory>());
}

void CWinDecoders::Unregister() { DecoderFactoryList::Clear(); }

std::uint32_t CWinDecoders::GetDisplayWindowHandle() const {
    return videoWindow_ ? videoWindow_->GetHandle() : WindowSystem::kNoWindow;
}

CWinDecoders::CWinDecoders() { PIEventHandler::Register(); }

CWinDecoders::~CWinDecoders() {
    // An exception that left the destructor would end the process, and would also skip the
    // Unregister that pairs with the constructor's Register.
    try {
        Stop(true);
        Close();
    } catch (...) {
        // A decoder that fails to unload still goes.
    }
    PIEventHandler::Unregister();
}

void CWinDecoders::HandleEvent(std::uint32_t, std::uint32_t) {}

// Close leaves this cached information alone, so an opening that replaces the medium calls both,
// or the old file's details would be taken for the new one's.
void CWinDecoders::DropMediaInfo() {
    mediaInfo_.reset();
    mediaInfoPath_.clear();
    layersUnread_.clear();
    layersUnreadPath_.clear();
}

void CWinDecoders::Open(const FileSpec& file, Stream::eStreamClassType type, const FileSpec& audio,
                        bool mute) {
    // The first test wins when bits of both masks are set: 0x50000 opens for frames. A type with
    // none of these bits tries frames first and falls back to playback if that throws a QK_X.
    if (type & 0x40000) {
        OpenForFrames(file);
        if (audio.Valid()) OpenAudio(audio);
    } else if (type & 0x30000) {
        Load(file, audio, mute, false, 0.0);
    } else {
        try {
            OpenForFrames(file);
            if (audio.Valid()) OpenAudio(audio);
        } catch (const QK_X&) {
            Load(file, audio, mute, false, 0.0);
        }
    }
}

// False means that the same files were already open in the same way and nothing was done; a
// failure is thrown instead.
bool CWinDecoders::Load(const FileSpec& video, const FileSpec& audio, bool mute, bool for_frames,
                        double audio_time_skew) {
    return LoadMedium(video, audio, mute, for_frames ? OpenMode::Frames : OpenMode::Playback,
                      audio_time_skew);
}

bool CWinDecoders::LoadForFramesWithHint(FrameHint hint, const FileSpec& video, const FileSpec& audio,
                                         bool mute) {
    const bool loaded = LoadMedium(video, audio, mute, OpenMode::Frames, 0.0);
    // The hint is applied even when the medium was already loaded, and with a video decoder the
    // result tells whether the hint was taken, not whether anything was opened.
    if (videoDecoder_) return videoDecoder_->SetFrameHint(hint[0], hint[1]) == AVDecoderAPI::kOk;
    return loaded;
}

bool CWinDecoders::LoadWithParam(std::uint32_t param, const FileSpec& video, const FileSpec& audio,
                                 bool mute) {
    const bool loaded = LoadMedium(video, audio, mute, OpenMode::WithParam, 0.0);
    if (videoDecoder_) videoDecoder_->SetParam(param);
    if (audioDecoder_) audioDecoder_->SetParam(param);
    return loaded;
}

bool CWinDecoders::LoadMedium(const FileSpec& video, const FileSpec& audio, bool mute, OpenMode mode,
                              double skew) {
    const std::string video_path = PathOf(video);
    const std::string audio_file = PathOf(audio);
    // Sound named in the same file as the picture is no second file: video a.avi with audio a.avi
    // leaves this path empty, and one decoder serves both.
    const std::string audio_path = audio_file == video_path ? std::string() : audio_file;
    if (state_ != State::Unloaded && video_path == videoPath_ && audio_path == audioPath_ &&
        mode == openMode_ && skew == audioTimeSkew_) {
        return false;
    }
    // Close clears the stored paths, so the new ones can be set only after it.
    Close();
    DropMediaInfo();
    videoPath_ = video_path;
    audioPath_ = audio_path;
    audioTimeSkew_ = skew;
    try {
        if (!videoPath_.empty()) {
            bool pair_handled = false;
            RunOpenWorker(videoPath_, audioPath_, mode, &pair_handled, skew);
            state_ = State::Stopped;
            if (pair_handled) return true;
        }
        // The video file's own sound is silenced when another file supplies the sound, or when
        // mute is asked and no audio file was named. Naming the video file itself as the audio
        // keeps its sound, even with mute.
        if ((!audioPath_.empty() || (mute && audio_file.empty())) && videoDecoder_)
            videoDecoder_->DisableAudio();
        if (!audioPath_.empty()) {
            // The empty video path makes RunOpenWorker store the result as the audio decoder,
            // beside the video decoder already open. Its picture is then disabled, as only its
            // sound is wanted.
            RunOpenWorker({}, audioPath_, mode, nullptr, 0.0);
            state_ = State::Stopped;
            if (audioDecoder_) audioDecoder_->DisableVideo();
        }
    } catch (...) {
        // A failed open forgets the paths it set, so that the next attempt tries again.
        videoPath_.clear();
        audioPath_.clear();
        // A search that runs out of factories has dropped both decoders, but a throw for missing
        // references can leave the video decoder open, and then the state stays as it was.
        if (!videoDecoder_ && !audioDecoder_) state_ = State::Unloaded;
        throw;
    }
    return true;
}

void CWinDecoders::RunOpenWorker(const std::string& video, const std::string& audio, OpenMode mode,
                                 bool* pair_handled, double skew) {
    openMode_ = mode;
    for (const auto& factory : DecoderFactoryList::All()) {
        std::unique_ptr<AVDecoderAPI> decoder = factory->CreateDecoder();
        if (TryDecoder(decoder.get(), video, audio, mode, pair_handled, skew) == AVDecoderAPI::kOk) {
            (video.empty() ? audioDecoder_ : videoDecoder_) = std::move(decoder);
            return;
        }
    }
    // No single decoder took both files, so the picture and the sound are now opened apart,
    // possibly by different factories. The skew has no effect here, since TryDecoder uses it only
    // for a pair.
    if (!video.empty() && !audio.empty()) {
        for (const auto& factory : DecoderFactoryList::All()) {
            videoDecoder_ = factory->CreateDecoder();
            if (TryDecoder(videoDecoder_.get(), video, {}, mode, nullptr, skew) != AVDecoderAPI::kOk) {
                videoDecoder_.reset();
                continue;
            }
            for (const auto& audio_factory : DecoderFactoryList::All()) {
                audioDecoder_ = audio_factory->CreateDecoder();
                if (TryDecoder(audioDecoder_.get(), {}, audio, mode, nullptr, skew) == AVDecoderAPI::kOk)
                    return;
                audioDecoder_.reset();
            }
            // The search for sound has already been through every factory, so another video
            // decoder would not change its outcome.
            break;
        }
    }
    // Both go, including a video decoder that was open before a request for sound alone.
    videoDecoder_.reset();
    audioDecoder_.reset();
    if (video.empty()) QK_X::Throw(msg::kNoAudioDecoder);
    if (audio.empty()) QK_X::Throw(msg::kNoVideoDecoder);
    QK_X::Throw(msg::kNoDecoder);
}

void CWinDecoders::OpenAudio(const FileSpec& file) {
    const std::string path = PathOf(file);
    // The same audio file is not opened twice. An invalid file has an empty path, never matches
    // here, and ends in kNoAudioDecoder.
    if (!audioPath_.empty() && path == audioPath_) return;
    audioPath_ = path;
    try {
        // This also records Playback as the open mode, so a later LoadMedium for frames opens the
        // same files anew.
        RunOpenWorker({}, audioPath_, OpenMode::Playback, nullptr, 0.0);
    } catch (...) {
        audioPath_.clear();
        throw;
    }
    state_ = State::Stopped;
}

std::optional<CWinDecoders::StillOpening> CWinDecoders::StillOpeningOf(const FileSpec& file, bool quick,
                                                                       std::optional<PiSize> size) {
    const std::optional<platform::FileVersion> version = platform::GetFileVersion(PathOf(file));
    // Without a version a change to the file could not be noticed, so OpenStill then never reuses
    // its decoder.
    if (!version) return std::nullopt;
    return StillOpening{quick, size, *version};
}

void CWinDecoders::OpenStill(const FileSpec& file, bool quick, std::optional<PiSize> size) {
    const std::string path = PathOf(file);
    // The version is read before the file is decoded. If the file changes in between, the older
    // version is stored and the next call decodes again. Quick mode and size count too: a picture
    // opened at 100 by 100 is not reused for 200 by 200.
    const std::optional<StillOpening> opening =
        path.empty() ? std::nullopt : StillOpeningOf(file, quick, size);
    // A picture decoded from a file that has not changed since serves again, as a new decoder would show it.
    if (stillDecoder_ && !path.empty() && path == stillPath_ && opening && opening == stillOpening_) {
        stillDecoder_->Stop(true);
        // SetVideoPosition may have picked another layer since, while a fresh opening is expected
        // to start from the first.
        stillDecoder_->SelectLayer(0);
        DropMediaInfo();
        state_ = State::Stopped;
        return;
    }
    Close();
    DropMediaInfo();
    stillPath_ = path;
    if (stillPath_.empty()) {
        // Opening no file is not an error: the front is left stopped, with no still decoder.
        state_ = State::Stopped;
        return;
    }
    stillDecoder_ = std::make_unique<CWinImageDecoder>();
    if (stillDecoder_->Open(stillPath_, quick, size ? &*size : nullptr) != CWinImageDecoder::kOk) {
        stillPath_.clear();
        state_ = State::Unloaded;
        QK_X::Throw(msg::kNoStillDecoder);
    }
    // Stored only after success, so a failed opening is never matched by a later call.
    stillOpening_ = opening;
    InvalidateVideoWindow();
    state_ = State::Stopped;
}

void CWinDecoders::InvalidateVideoWindow() const {
    if (videoWindow_) WindowSystem::Invalidate(videoWindow_->GetHandle());
}

void CWinDecoders::OpenStillPixmap(const PIPixmap& pixmap) {
    // A packed bitmap of the pixmap's own depth and row order, rows padded to 4 bytes.
    const std::int32_t width = pixmap.GetWidth();
    const std::int32_t height = pixmap.GetHeight();
    const int depth = pixmap.GetDepth();
    // Rows are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, giving 16 bytes
    // a row, of which used_bytes counts 15. The 64-bit product keeps a wide row from overflowing.
    const auto row_bytes = static_cast<std::size_t>((std::int64_t{width} * depth + 31) / 32 * 4);
    const auto used_bytes = static_cast<std::size_t>((std::int64_t{width} * depth + 7) / 8);
    BitmapInfo header;
    header.width = width;
    // In a bitmap header a negative height means that the top row comes first. The image size
    // below uses the plain height.
    header.height = pixmap.TopRowFirst() ? -height : height;
    header.bit_count = static_cast<std::uint16_t>(depth);
    header.image_size = static_cast<std::uint32_t>(row_bytes * static_cast<std::size_t>(height));
    std::vector<std::uint8_t> bits(header.image_size);
    {
        // The pixels are copied before Close, so a failure here leaves the present medium open.
        // Only the bytes that hold pixels are read from each line; the padding stays zero from the
        // vector.
        PixLock lock(pixmap);
        for (std::int32_t row = 0; row < height; ++row) {
            const std::uint8_t* line = pixmap.GetConstScanLine(row);
            std::copy(line, line + used_bytes, bits.begin() + static_cast<std::ptrdiff_t>(row_bytes * row));
        }
    }
    Close();
    DropMediaInfo();
    stillDecoder_ = std::make_unique<CWinImageDecoder>();
    if (stillDecoder_->OpenDIB(header, bits) != CWinImageDecoder::kOk) {
        state_ = State::Unloaded;
        QK_X::Throw(msg::kNoStillDecoder);
    }
    InvalidateVideoWindow();
    state_ = State::Stopped;
}

void CWinDecoders::UpdateStill(const FileSpec& file) {
    stillPath_ = PathOf(file);
    // The reload is not matched to a file version, so the next OpenStill of this path decodes
    // afresh.
    stillOpening_.reset();
    if (stillPath_.empty()) return;
    if (!stillDecoder_ || stillDecoder_->Reload(stillPath_) != CWinImageDecoder::kOk) {
        state_ = State::Unloaded;
        QK_X::Throw(msg::kNoStillDecoder);
    }
    RedrawWindow();
}

void CWinDecoders::LoadStream(ref_ptr<rt_stream> source, StreamKind kind) {
    const auto value = static_cast<std::int32_t>(kind);
    if (value < 1 || value > 3) QK_X::Throw(msg::kUnsupportedStreamType);
    DirectShow::MediaType type;
    type.majorType = DirectShow::MediaTypes::kStream;
    type.formatType = DirectShow::FormatTypes::kNone;
    const auto& factories = DecoderFactoryList::All();
    DecoderFactory* fallback = nullptr;
    for (std::size_t i = 0; i < factories.size(); ++i) {
        videoDecoder_ = factories[i]->CreateDecoder();
        const Status status =
            videoDecoder_ ? videoDecoder_->LoadStream(source, &type, 1) : AVDecoderAPI::kFailed;
        // A partial load is accepted at once only from the last factory, as no better one can
        // follow. An earlier one is unloaded and its factory remembered, a later partial replacing
        // it. With partial, failed, failed, the first factory is used again after the loop.
        if (status == AVDecoderAPI::kOk || (status == AVDecoderAPI::kPartly && i + 1 == factories.size())) {
            state_ = State::Stopped;
            return;
        }
        if (status == AVDecoderAPI::kPartly) {
            videoDecoder_->Unload();
            fallback = factories[i].get();
        }
        videoDecoder_.reset();
    }
    if (fallback) {
        videoDecoder_ = fallback->CreateDecoder();
        // Anything short of outright failure is enough this time, since no factory loaded the
        // stream fully.
        if (videoDecoder_ && videoDecoder_->LoadStream(source, &type, 1) != AVDecoderAPI::kFailed) {
            state_ = State::Stopped;
            return;
        }
    }
    videoDecoder_.reset();
    QK_X::Throw(msg::kNoDecoder);
}

void CWinDecoders::Close() {
    WinSpinLock lock(&close_lock_word);
    Stop(true);
    // Paths and state are cleared before the decoders unload, so if an Unload throws, the front
    // already counts as unloaded and LoadMedium will not take the old medium for an open one.
    videoPath_.clear();
    audioPath_.clear();
    stillPath_.clear();
    stillOpening_.reset();
    state_ = State::Unloaded;
    visible_ = false;
    done_ = true;
    if (videoDecoder_) {
        videoDecoder_->Unload();
        videoDecoder_.reset();
    }
    if (audioDecoder_) {
        audioDecoder_->Unload();
        audioDecoder_.reset();
    }
    stillDecoder_.reset();
    // The window belonged to the decoder that showed in it.
    videoWindow_ = nullptr;
}
