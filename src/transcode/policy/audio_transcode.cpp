#include "transcode/policy/audio_transcode.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/errors/encoder_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "core/media/stream_kinds.h"
#include "core/util/path_strings.h"
#include "core/util/tickler.h"
#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "decoders/front/stream_frames.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "pipes/audio_filters.h"
#include "pipes/filter_net.h"
#include "platform/media/sound_packets.h"
#include "schema/e_audio_selector.h"
#include "schema/e_pcm_audio_format.h"
#include "schema/stream/audio_enc_params.h"
#include "sessions/dvd_session.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/legalize.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/universal_file_rt_stream.h"
#include "transcode/encoder_client/vidurer_preset.h"
#include "transcode/encoder_filters/vidurer_encoder_filters.h"
#include "transcode/extended_transcode_info.h"
#include "transcode/policy/sound_encode.h"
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

}  // namespace

SoundSpan SpanOf(const DVDStream& source, double start, double end) {
    return {source.GetFile(FileRef::gDefaultResolveOptions), source.GetStreamInfo().GetSampleRate(), start,
            end};
}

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

std::unique_ptr<CAVDecoders> OpenSound(const DVDStream& source, const FileSpec& file) {
    std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    decoders->OpenAudio(file);
    AVDecoderUtilities::SelectSound(*decoders, source);
    return decoders;
}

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

void ImportEncoded(const EncodedSound& encoded, const DVDSession& result, const Tickler& tickler) {
    if (ExtendedTranscodeInfo* listener = FindExtendedTranscodeInfo(tickler))
        listener->SetStage(ExtendedTranscodeInfo::kFinished);
    result.Import(encoded.file, Stream::eStreamFileType::Elementary, encoded.kind.type, tickler);
}

namespace {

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

namespace {

// A DVD's AC-3 and MPEG audio are sampled at this rate alone.
constexpr std::uint32_t kDiscSoundRate = 48'000;

/// A coding of sound that a disc may take frame for frame as its container holds it: the decoders' name of
/// the codec, and the class and suffix of an elementary file of its frames. Of MPEG audio a DVD takes
/// Layer II alone.
struct KeptCoding {
    TrackType coding;
    std::string_view codec;
    Stream::eStreamClassType elementary;
    std::string_view suffix;
};

constexpr std::array kKeptCodings{
    KeptCoding{TrackType::AC3, "ac3", Stream::eStreamClassAudioAC3, FileSuffix::kAC3},
    KeptCoding{TrackType::MPA, "mp2", Stream::eStreamClassAudioMPEG, FileSuffix::kMPA},
};

/// The coding of the sound if a disc may keep it; null for any other.
const KeptCoding* KeptCodingOf(const DVDStream& source) {
    const auto found = std::ranges::find(kKeptCodings, SoundCodingOf(source), &KeptCoding::coding);
    return found != kKeptCodings.end() ? &*found : nullptr;
}

/// The sound among its file's streams, as the decoders know it: by its container's ids in a program stream
/// that the engine indexed, as the one stream of an elementary file that the engine read, else by the number
/// that the decoders gave it.
platform::media::SoundChoice SoundChoiceOf(const DVDStream& source, const KeptCoding& kept) {
    if (const std::optional<AVDecoderUtilities::ContainerIds> ids =
            AVDecoderUtilities::ContainerIdsOf(source))
        return {0, ids->stream_id, ids->sub_stream_id};
    if (source.ClassType() == kept.elementary) return {1};
    const Stream::StreamInfoEditor info = source.GetStreamInfo();
    return {info.GetUniqueID() - info.GetDecoderIDOffset()};
}

}  // namespace

TrackType SoundCodingOf(const DVDStream& source) {
    const Stream::eStreamClassType type = source.ClassType();
    return AudioCodingOf(type == Stream::eStreamClassAudio ? source.ExtraClassType() : type);
}

bool KeepsSoundAsItIs(const SFEditor& entry, const DVDStream& source) {
    // A chosen preset says how to encode the sound.
    return source.IsAudio() && KeptCodingOf(source) &&
           source.GetStreamInfo().GetSampleRate() == kDiscSoundRate && entry.GetTranscodePresetName().empty();
}

std::optional<SoundCopy> PlanSoundCopy(const DVDStream& source, double start, double end) {
    const KeptCoding* kept = KeptCodingOf(source);
    if (!kept) return std::nullopt;
    return SoundCopy{.file = SpanOf(source, start, end).file,
                     .choice = SoundChoiceOf(source, *kept),
                     .codec = kept->codec,
                     .suffix = kept->suffix,
                     .elementary = kept->elementary,
                     .start = start,
                     .end = end};
}

platform::media::CopiedSound CopySoundFrames(const SoundCopy& copy, const FileSpec& destination,
                                             const Tickler& tickler) {
    universal_file_rt_stream output(destination,
                                    universal_file_rt_stream::kWrite | universal_file_rt_stream::kTruncate);
    const platform::media::CopiedSound copied = platform::media::CopySoundPackets(
        copy.file.FullPath(), copy.choice, copy.codec, copy.start, copy.end,
        [&](std::span<const std::uint8_t> frame) {
            RequireWritten(output.write(frame));
            return tickler.IsCancelled() ? platform::media::MediaStatus::Failed
                                         : platform::media::MediaStatus::Ok;
        });
    if (tickler.IsCancelled()) return copied;
    RequireWritten({0, output.flush()});
    output.close();
    return copied;
}

std::optional<ImportedSound> ImportCopiedSound(const ZREditor& project, const DVDStream& source,
                                               const DVDSession& result, const SoundCopy& copy,
                                               const FileSpec& destination,
                                               const platform::media::CopiedSound& copied,
                                               const Tickler& tickler) {
    if (copied.status != platform::media::MediaStatus::Ok || copied.packets == 0) {
        destination.Delete();
        return std::nullopt;
    }
    AnnounceEncode(copy.file, tickler);
    if (ExtendedTranscodeInfo* listener = FindExtendedTranscodeInfo(tickler))
        listener->SetStage(ExtendedTranscodeInfo::kFinished);
    std::list<DVDStream> imported;
    try {
        imported = result.Import(destination, Stream::eStreamFileType::Elementary, copy.elementary, tickler);
    } catch (const QK_X& error) {
        // Frames that the engine's own reader refuses are encoded from what the decoders make of them.
        if (error.GetValue() == msg::kUserCancel.code) throw;
        DebugPrintf("The sound of %s is encoded again: %s\n", copy.file.FullPath().c_str(), error.what());
    }
    // The engine's own reader tells whether the disc takes the frames: a rate or a bit rate that it does
    // not is encoded after all.
    const bool legal = std::ranges::all_of(
        imported, [&](const DVDStream& stream) { return SourceMedia::Legalize(project, stream).empty(); });
    // An elementary file has no clock of its own: its session places it, as where a recording's sound was
    // taken out of it beside its pictures.
    const double placed = source.ClassType() == copy.elementary ? source.StartTime() : 0.0;
    for (const DVDStream& stream : imported) {
        if (legal) {
            stream.SetStartTime(placed + copied.first);
        } else {
            result.RemoveStream(stream.ID());
        }
    }
    if (legal && !imported.empty()) {
        return ImportedSound{.ended_early_after =
                                 copied.ran_out ? std::optional(copied.length) : std::nullopt};
    }
    destination.Delete();
    return std::nullopt;
}

std::optional<ImportedSound> CopySoundStream(const ZREditor& project, const DVDStream& source,
                                             const DVDSession& result, const FileSpec& result_folder,
                                             double start, double end, const Tickler& tickler) {
    const std::optional<SoundCopy> copy = PlanSoundCopy(source, start, end);
    if (!copy) return std::nullopt;
    const FileSpec destination = FreeResultFile(result_folder, copy->suffix, source);
    const platform::media::CopiedSound copied = CopySoundFrames(*copy, destination, tickler);
    if (tickler.IsCancelled()) QK_X::ThrowDVDErr(msg::kUserCancel);
    return ImportCopiedSound(project, source, result, *copy, destination, copied, tickler);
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

}  // namespace TranscodeUtilities
