#include "transcode/policy/audio_transcode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "core/errors/encoder_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "core/errors/trace.h"
#include "core/util/path_strings.h"
#include "core/util/tickler.h"
#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "decoders/front/stream_frames.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/session/stream_info_editor.h"
#include "pipes/audio_filters.h"
#include "pipes/filter_net.h"
#include "schema/e_audio_selector.h"
#include "schema/e_pcm_audio_format.h"
#include "schema/stream/audio_enc_params.h"
#include "sessions/dvd_session.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/universal_file_rt_stream.h"
#include "transcode/encoder_client/vidurer_preset.h"
#include "transcode/encoder_filters/vidurer_encoder_filters.h"
#include "transcode/extended_transcode_info.h"
#include "transcode/policy/video_transcode.h"

namespace TranscodeUtilities {
namespace {

// The decoders deliver 16-bit stereo, whatever they are asked for, and the encoder takes it at this rate.
constexpr std::uint8_t kChannels = 2;
constexpr std::uint8_t kBits = 16;
constexpr std::uint32_t kEncoderInputRate = 48'000;
constexpr std::size_t kWavHeaderSize = 44;
// The ring between the converter and the encoder holds what the decoders deliver at once.
constexpr std::size_t kConverterRingSize = 92'160;

struct OutputKind {
    std::string_view suffix;
    Stream::eStreamClassType type;
};

OutputKind KindOfEncoderFormat(std::uint32_t audio_format) {
    switch (eAudioSelector{audio_format}) {
        case eAudioSelector::PCM: return {FileSuffix::kWAV, Stream::eStreamClassAudioWAV};
        case eAudioSelector::MPEG: return {FileSuffix::kMPA, Stream::eStreamClassAudioMPEG};
        default: return {FileSuffix::kAC3, Stream::eStreamClassAudioAC3};
    }
}

/// The engine's readers know a stream of frames by a second sync word one frame after the first: a sound
/// shorter than two frames of AC-3, the longer of the two kinds, is given silence up to them.
constexpr double kShortestFramedSound = 2 * 1536 / 48000.0;

/// Where the decode of a span for a result of `type` ends.
double FramedEnd(Stream::eStreamClassType type, double start, double end) {
    const bool framed = type == Stream::eStreamClassAudioAC3 || type == Stream::eStreamClassAudioMPEG;
    return framed ? std::max(end, start + kShortestFramedSound) : end;
}

/// A converter in front of `input`, or null when it cannot be set up: the decoders then deliver at the
/// rate that `input` takes.
DidedPipes::SRClinterp* InsertConverter(DidedPipes::FilterNetSync& net, DidedPipes::IDataPin& input,
                                        std::uint32_t from_rate, std::uint32_t to_rate,
                                        std::uint32_t channels) {
    try {
        auto converter = std::make_unique<DidedPipes::SRClinterp>();
        converter->SetRates(from_rate, to_rate);
        converter->SetChannels(channels);
        DidedPipes::SRClinterp* placed = converter.get();
        net.Append(std::move(converter));
        net.Connect(placed->GetOutput(), input, kConverterRingSize);
        return placed;
    } catch (const std::exception& error) {
        DebugPrintf("TranscodeUtilities::TranscodeAudioStream() - failed to setup SRC because %s\n",
                    error.what());
        return nullptr;
    }
}

/// Decodes the span into `input` of the net, which is prepared before and finished after. A decode that
/// fails leaves the net unfinished, so that no encoder commits a partial output.
void DecodeInto(CAVDecoders& decoders, DidedPipes::FilterNetSync& net, DidedPipes::IDataPin& input,
                std::uint32_t rate, double start, double end, const Tickler& tickler) {
    const CAVDecoders::PCMFormat format{kChannels, rate, kBits};
    decoders.DecodeAudio(net, input, format, start, end, tickler);
    if (tickler.IsCancelled()) QK_X::ThrowDVDErr(msg::kUserCancel);
}

/// The span of a sound to encode, from its file.
struct SoundSpan {
    FileSpec file;
    std::uint32_t rate = 0;  ///< Of the stream, in Hz.
    double start = 0, end = 0;
};

SoundSpan SpanOf(const DVDStream& source, double start, double end) {
    return {source.GetFile(FileRef::gDefaultResolveOptions), source.GetStreamInfo().GetSampleRate(), start,
            end};
}

/// What the host hears as an encode by a preset begins.
void AnnounceEncode(const FileSpec& file, const Tickler& tickler) {
    if (ExtendedTranscodeInfo* listener = FindExtendedTranscodeInfo(tickler)) {
        listener->SetSourceName(file.LeafNamew());
        listener->SetStage(ExtendedTranscodeInfo::kAudioEncode);
        listener->SetPassNumber(1);
        listener->SetPassCount(1);
    }
    ReportTranscodeStatus(tickler, msg::kTranscodingAudioStatus, file);
    tickler.Tickle(0.0);
}

/// The platform's decoders of the file, at the stream's sound.
std::unique_ptr<CAVDecoders> OpenSound(const DVDStream& source, const FileSpec& file) {
    std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    decoders->OpenAudio(file);
    AVDecoderUtilities::SelectSound(*decoders, source);
    return decoders;
}

struct EncodedSound {
    FileSpec file;
    OutputKind kind;
};

/// Encodes the span, which `decoders` are at, by the preset, into the file that `destination` gives for the
/// suffix of the preset's format. Neither reads nor changes the project.
EncodedSound EncodeSound(CAVDecoders& decoders, const SoundSpan& span, const FileSpec& result_folder,
                         const VidurerPreset& settings,
                         const std::function<FileSpec(std::string_view suffix)>& destination,
                         const Tickler& tickler) {
    DidedPipes::FilterNetSync net;
    VidurerAudioEncoder::SimpleVEFAudioContext input_format(kChannels, kEncoderInputRate, kBits);
    auto owned_encoder = std::make_unique<VidurerAudioEncoderFilter>(
        span.file.FullPathw(), ResultFile(result_folder, "").FullPathw(), settings, input_format);
    VidurerAudioEncoderFilter& encoder = *owned_encoder;
    net.Append(std::move(owned_encoder));
    const OutputKind kind = KindOfEncoderFormat(encoder.GetEncoder().GetAudioFormat());
    EncodedSound encoded{destination(kind.suffix), kind};
    encoder.GetEncoder().SetDestination(encoded.file.FullPathw());

    const std::uint32_t encoder_rate = encoder.GetEncoder().GetSampleRate();
    DidedPipes::IDataPin* input = &encoder.GetInput();
    std::uint32_t decode_rate = encoder_rate;
    if (span.rate != encoder_rate) {
        if (DidedPipes::SRClinterp* converter = InsertConverter(net, *input, span.rate, encoder_rate,
                                                                encoder.GetEncoder().GetSourceChannels())) {
            input = &converter->GetInput();
            decode_rate = span.rate;
        }
    }
    DecodeInto(decoders, net, *input, decode_rate, span.start, FramedEnd(kind.type, span.start, span.end),
               tickler);
    return encoded;
}

/// What ends an encode by a preset: the host hears that it has finished, and the file joins the session.
void ImportEncoded(const EncodedSound& encoded, const DVDSession& result, const Tickler& tickler) {
    if (ExtendedTranscodeInfo* listener = FindExtendedTranscodeInfo(tickler))
        listener->SetStage(ExtendedTranscodeInfo::kFinished);
    result.Import(encoded.file, Stream::eStreamFileType::Elementary, encoded.kind.type, tickler);
}

void PutLE(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

/// The header of a WAV file of 16-bit stereo PCM that holds `data_size` bytes.
std::array<std::uint8_t, kWavHeaderSize> WavHeader(std::uint32_t rate, std::uint32_t data_size) {
    constexpr std::uint32_t kBlockAlign = kChannels * kBits / 8;
    std::array<std::uint8_t, kWavHeaderSize> header{};
    const auto tag = [&](std::size_t at, const char* text) { std::copy_n(text, 4, header.begin() + at); };
    tag(0, "RIFF");
    PutLE(&header[4], data_size + 36, 4);
    tag(8, "WAVE");
    tag(12, "fmt ");
    PutLE(&header[16], 16, 4);
    PutLE(&header[20], 1, 2);
    PutLE(&header[22], kChannels, 2);
    PutLE(&header[24], rate, 4);
    PutLE(&header[28], rate * kBlockAlign, 4);
    PutLE(&header[32], kBlockAlign, 2);
    PutLE(&header[34], kBits, 2);
    tag(36, "data");
    PutLE(&header[40], data_size, 4);
    return header;
}

void RequireWritten(const rt_stream::transfer& written) {
    if (!written.ok()) QK_X::ThrowIfStorageError(written.status ? written.status : rt_stream::kUnsupported);
}

/// The first filter of the parameters' chain, with the pin that the decoders feed, the pin that writes
/// the file, and what the file is.
struct ParameterChain {
    DidedPipes::IDataPin* input = nullptr;
    DidedPipes::ODataPin* output = nullptr;
    OutputKind kind;
    bool wav = false;
};

ParameterChain MakeParameterChain(DidedPipes::FilterNetSync& net,
                                  const Stream::AudioEncParamsEditor& params) {
    switch (params.GetAudioFormat()) {
        case eAudioSelector::PCM: {
            if (params.GetPCMFormat() == ePCMAudioFormat::PassThrough) {
                auto copy = std::make_unique<DidedPipes::PassthroughFilter>();
                ParameterChain chain{&copy->GetInput(),
                                     &copy->GetOutput(),
                                     {FileSuffix::kWAV, Stream::eStreamClassAudioWAV},
                                     true};
                net.Append(std::move(copy));
                return chain;
            }
            auto swapper = std::make_unique<DidedPipes::PCMSampleSwapper>(
                kBits, params.GetAudioSamplingRate(), kChannels);
            ParameterChain chain{&swapper->GetInput(),
                                 &swapper->GetOutput(),
                                 {FileSuffix::kBIN, Stream::eStreamClassAudioPCM}};
            net.Append(std::move(swapper));
            return chain;
        }
        case eAudioSelector::MPEG: {
            auto encoder = std::make_unique<DidedPipes::StereoPCMMPAEncoder>();
            encoder->SetFormat(static_cast<std::int32_t>(params.GetAudioBitRate()),
                               static_cast<std::int32_t>(params.GetAudioSamplingRate()));
            ParameterChain chain{&encoder->GetInput(),
                                 &encoder->GetOutput(),
                                 {FileSuffix::kMPEG, Stream::eStreamClassAudioMPEG}};
            net.Append(std::move(encoder));
            return chain;
        }
        case eAudioSelector::Dolby: QK_X::Throw(msg::kBadEncodeParameters, "Dolby Digital");
        default: QK_X::Throw(msg::kBadEncodeParameters, "no such audio format");
    }
}

}  // namespace

void TranscodeAudioStream(const DVDStream& source, const DVDSession& result, const FileSpec& result_folder,
                          const VidurerPreset& settings, double start, double end, const Tickler& tickler) {
    const SoundSpan span = SpanOf(source, start, end);
    AnnounceEncode(span.file, tickler);
    const std::unique_ptr<CAVDecoders> decoders = OpenSound(source, span.file);
    const EncodedSound encoded = EncodeSound(
        *decoders, span, result_folder, settings,
        [&](std::string_view suffix) { return FreeResultFile(result_folder, suffix, source); }, tickler);
    ImportEncoded(encoded, result, tickler);
}

void TranscodeAudioStream(const DVDStream& source, const DVDSession& target, const FileSpec& output_folder,
                          const Stream::AudioEncParamsEditor& params, double start, double end,
                          const Tickler& tickler) {
    const FileSpec file = source.GetFile(FileRef::gDefaultResolveOptions);
    ReportTranscodeStatus(tickler, msg::kTranscodingAudioStatus, file);

    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    decoders->OpenAudio(file);
    AVDecoderUtilities::SelectSound(*decoders, source);

    DidedPipes::FilterNetSync net;
    const ParameterChain chain = MakeParameterChain(net, params);
    const FileSpec destination = FreeResultFile(output_folder, chain.kind.suffix, source);
    universal_file_rt_stream output(destination,
                                    universal_file_rt_stream::kWrite | universal_file_rt_stream::kTruncate);
    chain.output->SetConnection(&output);

    const std::uint32_t rate = params.GetAudioSamplingRate();
    DidedPipes::IDataPin* input = chain.input;
    std::uint32_t decode_rate = rate;
    // A QuickTime file is decoded straight into the parameters' format.
    const std::uint32_t stream_rate = source.GetStreamInfo().GetSampleRate();
    if (source.FileType() != Stream::eStreamFileType::QuickTime && stream_rate != 0 && stream_rate != rate) {
        if (DidedPipes::SRClinterp* converter = InsertConverter(net, *input, stream_rate, rate, kChannels)) {
            input = &converter->GetInput();
            decode_rate = stream_rate;
        }
    }

    const auto samples = static_cast<std::uint32_t>(rate * (end - start));
    const std::uint32_t data_size = samples * kChannels * (kBits / 8);
    if (chain.wav) {
        const auto header = WavHeader(rate, data_size);
        RequireWritten(output.write(header));
    }
    DecodeInto(*decoders, net, *input, decode_rate, start, FramedEnd(chain.kind.type, start, end), tickler);
    if (chain.wav) {
        // A decode that came out short is filled with silence up to the length the header states.
        const std::int64_t expected = static_cast<std::int64_t>(kWavHeaderSize) + data_size;
        if (const std::int64_t missing = expected - output.get_write_pos(); missing > 0)
            RequireWritten(output.write_zeros(static_cast<std::size_t>(missing)));
    }
    RequireWritten({0, output.flush()});
    chain.output->SetConnection(nullptr);

    const std::list<DVDStream> streams =
        target.Import(destination, Stream::eStreamFileType::Elementary, chain.kind.type, tickler);
    if (chain.kind.type == Stream::eStreamClassAudioPCM) {
        for (const DVDStream& stream : streams) stream.SetupAudioFormat({rate, kBits, kChannels});
    }
}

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
        KeptProgress progress;
        EncodedSound encoded;
        std::exception_ptr failure;
        bool done = false;  ///< Under the lock.
    };

    State(const FileSpec& result_folder, const Tickler& host) : result_folder(result_folder), host(host) {}

    void Run() {
        for (const std::unique_ptr<Encode>& encode : encodes) {
            if (!encode->failure) {
                try {
                    if (encode->progress.IsCancelled()) QK_X::ThrowDVDErr(msg::kUserCancel);
                    encode->encoded = EncodeSound(
                        *encode->decoders, encode->span, result_folder, encode->settings,
                        [&](std::string_view suffix) {
                            return AheadFile(result_folder, encode->stream_id, suffix);
                        },
                        Tickler(&encode->progress));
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

void AudioEncodesAhead::Start() {
    state_->thread = std::jthread([state = state_.get()] { state->Run(); });
}

bool AudioEncodesAhead::Holds(const DVDStream& source) const {
    return std::ranges::any_of(state_->encodes, [&](const std::unique_ptr<State::Encode>& encode) {
        return encode->stream_id == source.ID();
    });
}

void AudioEncodesAhead::Finish(const DVDStream& source, const DVDSession& result, const Tickler& tickler) {
    State::Encode& encode = state_->Of(source);
    AnnounceEncode(encode.span.file, tickler);
    state_->Relay(encode, tickler);
    if (encode.failure) std::rethrow_exception(encode.failure);
    EncodedSound encoded = encode.encoded;
    encoded.file.Move(FreeResultFile(state_->result_folder, encoded.kind.suffix, source));
    ImportEncoded(encoded, result, tickler);
}

}  // namespace TranscodeUtilities
