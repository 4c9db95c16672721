#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "core/util/tickler.h"
#include "decoders/av_decoders.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"
#include "transcode/encoder_client/vidurer_preset.h"
#include "transcode/policy/audio_transcode.h"
#include "transcode/policy/sound_encode.h"
#include "transcode/policy/video_transcode.h"

namespace TranscodeUtilities {
namespace {

/// What an encode ahead of its turn tells of its progress, kept for its turn: every fraction that moved a
/// step from the last one kept, and the last one told, so that what is kept stays small however long the
/// sound. It cancels once the host's tickler has, or once it is told to.
class KeptProgress : public TickleImplBase {
public:
    KeptProgress(const Tickler& host, std::mutex& mutex, std::condition_variable& changed)
        : host_(host), mutex_(mutex), changed_(changed) {
        fractions_.reserve(kMostWaiting);
    }

    void Tickle() override {
        if (host_.IsCancelled()) SetCancelled();
    }

    void Tickle(double fraction) override {
        {
            const std::lock_guard lock(mutex_);
            latest_ = fraction;
            if (!kept_ || std::abs(fraction - *kept_) >= kStep) Keep(fraction);
        }
        changed_.notify_all();
        Tickle();
    }

    /// Nothing that an encode runs tells a status.
    void Message(const std::u16string&) override {}

    /// The last fraction told is kept too; under the lock. Keeping allocates nothing, so that the encode's
    /// thread can always end it.
    void KeepLatest() noexcept {
        if (latest_ && latest_ != kept_) Keep(*latest_);
    }

    /// What was kept since the last call; under the lock.
    std::vector<double> Take() {
        std::vector<double> taken;
        taken.reserve(kMostWaiting);
        std::swap(taken, fractions_);
        return taken;
    }

private:
    // A thousandth is finer than any host shows; the fractions in waiting are fewer than a step allows.
    static constexpr double kStep = 0.001;
    static constexpr std::size_t kMostWaiting = 1'024;

    void Keep(double fraction) noexcept {
        if (fractions_.size() < kMostWaiting) {
            fractions_.push_back(fraction);
        } else {
            fractions_.back() = fraction;
        }
        kept_ = fraction;
    }

    const Tickler host_;
    std::mutex& mutex_;
    std::condition_variable& changed_;
    std::vector<double> fractions_;
    std::optional<double> kept_;
    std::optional<double> latest_;
};

/// The file that an encode ahead writes, which becomes its result at its turn: no name that a result is
/// given, nor one of the files that the encoder of another stream of the folder works in.
FileSpec AheadFile(const FileSpec& result_folder, std::uint32_t stream_id, std::string_view suffix) {
    return result_folder.Lookup("." + result_folder.LeafName() + "_" + std::to_string(stream_id) +
                                std::string(suffix));
}

}  // namespace

struct AudioEncodesAhead::State {
    /// One stream's encode. The thread alone touches it between `Start` and `done`, but for `progress`.
    struct Encode {
        Encode(const DVDStream& source, const VidurerPreset& settings, double start, double end,
               const Tickler& host, State& state)
            : stream_id(source.ID()),
              span(SpanOf(source, start, end)),
              settings(settings),
              progress(host, state.mutex, state.changed) {}

        const std::uint32_t stream_id;
        const SoundSpan span;
        const VidurerPreset settings;
        std::unique_ptr<CAVDecoders> decoders;
        /// Of a sound that the disc keeps as it is, copied rather than encoded.
        std::optional<SoundCopy> copy;
        KeptProgress progress;
        EncodedSound encoded;
        platform::media::CopiedSound copied;
        std::exception_ptr failure;
        bool done = false;  ///< Under the lock.
    };

    State(const FileSpec& result_folder, const Tickler& host) : result_folder(result_folder), host(host) {}

    void Run() {
        for (const std::unique_ptr<Encode>& encode : encodes) {
            if (!encode->failure) {
                try {
                    if (encode->progress.IsCancelled()) QK_X::ThrowDVDErr(msg::kUserCancel);
                    if (encode->copy) {
                        encode->copied = CopySoundFrames(
                            *encode->copy, AheadFile(result_folder, encode->stream_id, encode->copy->suffix),
                            Tickler(&encode->progress));
                    } else {
                        encode->encoded = EncodeSound(
                            *encode->decoders, encode->span, result_folder, encode->settings,
                            [&](std::string_view suffix) {
                                return AheadFile(result_folder, encode->stream_id, suffix);
                            },
                            Tickler(&encode->progress));
                    }
                } catch (...) {
                    encode->failure = std::current_exception();
                }
                encode->decoders.reset();
            }
            {
                const std::lock_guard lock(mutex);
                encode->progress.KeepLatest();
                encode->done = true;
            }
            changed.notify_all();
        }
    }

    Encode& Of(const DVDStream& source) const {
        const auto found = std::ranges::find_if(
            encodes, [&](const std::unique_ptr<Encode>& encode) { return encode->stream_id == source.ID(); });
        if (found == encodes.end()) QK_X::Throw(msg::kDVDSessionFileNotFound, source.GetFilePath());
        return **found;
    }

    /// Tells the host the progress of the encode until it is done. Throws a cancel of the host, which stops
    /// the encode.
    void Relay(Encode& encode, const Tickler& tickler) {
        for (bool done = false; !done;) {
            std::vector<double> fractions;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] {
                    fractions = encode.progress.Take();
                    return encode.done || !fractions.empty();
                });
                done = encode.done;
            }
            for (const double fraction : fractions) {
                tickler.Tickle(fraction);
                if (!tickler.IsCancelled()) continue;
                encode.progress.SetCancelled();
                QK_X::ThrowDVDErr(msg::kUserCancel);
            }
        }
    }

    /// Waits for a copy to end, hearing a cancel of the host meanwhile, which stops the copy.
    void Await(Encode& encode, const Tickler& tickler) {
        std::unique_lock lock(mutex);
        while (!changed.wait_for(lock, kCancelPoll, [&] { return encode.done; })) {
            if (!tickler.IsCancelled()) continue;
            encode.progress.SetCancelled();
            QK_X::ThrowDVDErr(msg::kUserCancel);
        }
    }

    /// How often a host waiting for a copy is asked whether it has cancelled.
    static constexpr std::chrono::milliseconds kCancelPoll{50};

    const FileSpec result_folder;
    const Tickler host;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Encode>> encodes;
    std::jthread thread;
};

AudioEncodesAhead::AudioEncodesAhead(const FileSpec& result_folder, const Tickler& tickler)
    : state_(std::make_unique<State>(result_folder, tickler)) {}

AudioEncodesAhead::~AudioEncodesAhead() {
    for (const std::unique_ptr<State::Encode>& encode : state_->encodes) encode->progress.SetCancelled();
    if (state_->thread.joinable()) state_->thread.join();
}

void AudioEncodesAhead::Add(const DVDStream& source, const VidurerPreset& settings, double start,
                            double end) {
    auto encode = std::make_unique<State::Encode>(source, settings, start, end, state_->host, *state_);
    try {
        encode->decoders = OpenSound(source, encode->span.file);
    } catch (...) {
        encode->failure = std::current_exception();
    }
    state_->encodes.push_back(std::move(encode));
}

void AudioEncodesAhead::AddCopy(const DVDStream& source, const VidurerPreset& settings, double start,
                                double end) {
    std::optional<SoundCopy> copy = PlanSoundCopy(source, start, end);
    if (!copy) return;
    auto encode = std::make_unique<State::Encode>(source, settings, start, end, state_->host, *state_);
    encode->copy = std::move(copy);
    state_->encodes.push_back(std::move(encode));
}

void AudioEncodesAhead::Start() {
    state_->thread = std::jthread([state = state_.get()] { state->Run(); });
}

bool AudioEncodesAhead::Holds(const DVDStream& source) const {
    return std::ranges::any_of(state_->encodes, [&](const std::unique_ptr<State::Encode>& encode) {
        return encode->stream_id == source.ID();
    });
}

std::optional<ImportedSound> AudioEncodesAhead::Finish(const ZREditor& project, const DVDStream& source,
                                                       const DVDSession& result, const Tickler& tickler) {
    State::Encode& encode = state_->Of(source);
    if (encode.copy) {
        state_->Await(encode, tickler);
        if (encode.failure) std::rethrow_exception(encode.failure);
        if (tickler.IsCancelled()) QK_X::ThrowDVDErr(msg::kUserCancel);
        const FileSpec destination = FreeResultFile(state_->result_folder, encode.copy->suffix, source);
        AheadFile(state_->result_folder, encode.stream_id, encode.copy->suffix).Move(destination);
        return ImportCopiedSound(project, source, result, *encode.copy, destination, encode.copied, tickler);
    }
    AnnounceEncode(encode.span.file, tickler);
    state_->Relay(encode, tickler);
    if (encode.failure) std::rethrow_exception(encode.failure);
    EncodedSound encoded = encode.encoded;
    encoded.file.Move(FreeResultFile(state_->result_folder, encoded.kind.suffix, source));
    ImportEncoded(encoded, result, tickler);
    return ImportedSound{};
}

}  // namespace TranscodeUtilities
