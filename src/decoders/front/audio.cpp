// Sound of the loaded medium as PCM, and recordings taken apart into their streams.

#include <algorithm>
#include <array>
#include <cmath>

#include "core/errors/decoding_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/scope_exit.h"
#include "core/util/tickler.h"
#include "decoders/factory/decoder_factory.h"
#include "decoders/win_decoders.h"
#include "pipes/data_pin.h"
#include "pipes/filter.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/ring_rt_stream.h"

namespace {

// PCM passes to the sink through a ring that the sink drains after every write, so it is never held whole.
constexpr std::size_t kRingBytes = 92'160;
constexpr std::size_t kSilenceBlock = 1'024;
constexpr std::int64_t kAsMuchAsItCan = 0x7FFFFFFF;
// Whatever was asked for, the sink hands on 16-bit stereo.
constexpr std::uint64_t kDeliveredFrameBytes = 4;

/// Moves decoded PCM through the ring into the sink, and counts it.
class AudioHandOver {
public:
    AudioHandOver(ring_rt_stream& ring, DidedPipes::FilterSync& sink) : ring_(ring), sink_(sink) {}

    void Write(std::span<const std::uint8_t> pcm) {
        while (!pcm.empty()) {
            const auto room = static_cast<std::size_t>(ring_.write_space());
            const std::span<const std::uint8_t> piece = pcm.first(std::min(room, pcm.size()));
            const rt_stream::transfer written = ring_.write(piece);
            if (!written.ok()) QK_X::ThrowDVDErr(written.status);
            written_ += written.count;
            pcm = pcm.subspan(written.count);
            const std::int64_t drained = sink_.Process(DidedPipes::OpenTickler(), kAsMuchAsItCan);
            // A full ring that the sink does not empty would take no more for ever.
            if (written.count == 0 && drained == 0)
                QK_X::Throw(msg::kAudioDecodeFailed, "the sink takes nothing");
        }
    }

    void WriteSilence(std::uint64_t bytes) {
        static constexpr std::array<std::uint8_t, kSilenceBlock> kSilence{};
        while (bytes > 0) {
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, kSilenceBlock));
            Write(std::span(kSilence).first(piece));
            bytes -= piece;
        }
    }

    std::uint64_t Written() const { return written_; }

private:
    ring_rt_stream& ring_;
    DidedPipes::FilterSync& sink_;
    std::uint64_t written_ = 0;
};

bool ReportProgress(const Tickler* tickler, double done, double total) {
    if (!tickler) return true;
    const auto whole = static_cast<std::uint32_t>(total);
    if (whole != 0) tickler->Tickle(static_cast<double>(static_cast<std::uint32_t>(done)) / whole);
    return !tickler->IsCancelled();
}

/// The frames of the range, counted as the sink cuts it.
std::uint64_t RangeFrames(std::uint32_t rate, double start, double end) {
    const auto first = std::llround(start * rate);
    const auto last = std::llround(end * rate);
    return last > first ? static_cast<std::uint64_t>(last - first) : 0;
}

}  // namespace

void CWinDecoders::DecodeAudio(DidedPipes::FilterSync& sink, DidedPipes::IDataPin& input,
                               const PCMFormat& format, double start, double end, const Tickler& tickler) {
    AVDecoderAPI* decoder = videoDecoder_ ? videoDecoder_.get() : audioDecoder_.get();
    if (!decoder) QK_X::Throw(msg::kNoDecoder);

    ring_rt_stream ring(kRingBytes);
    input.SetConnection(&ring);
    const ScopeExit disconnect([&] { input.SetConnection(nullptr); });
    sink.Prepare();

    AudioHandOver hand_over(ring, sink);
    const Status status = decoder->DecodeAudio(
        format.channels, format.sample_rate, format.bits_per_sample, start, end,
        [&](std::span<const std::uint8_t> pcm) { hand_over.Write(pcm); }, ReportProgress, &tickler);
    // A sink that the decoder failed to feed has nothing whole to finish, and its encoders commit nothing.
    if (status == AVDecoderAPI::kNotSupported) QK_X::Throw(msg::kAudioEditsNotSupported);
    if (status != AVDecoderAPI::kOk) QK_X::Throw(msg::kAudioDecodeFailed);
    if (!tickler.IsCancelled()) {
        const std::uint64_t expected = RangeFrames(format.sample_rate, start, end) * kDeliveredFrameBytes;
        if (hand_over.Written() < expected) hand_over.WriteSilence(expected - hand_over.Written());
    }
    sink.Finish();
}

AVDecoderAPI::StreamTimes CWinDecoders::ProcessFile(const FileSpec& file, rt_stream& video, rt_stream& audio,
                                                    const Tickler& tickler) {
    rt_stream* const tracks[] = {&audio};
    return ProcessFileTracks(file, video, tracks, tickler).front();
}

std::vector<AVDecoderAPI::StreamTimes> CWinDecoders::ProcessFileTracks(const FileSpec& file, rt_stream& video,
                                                                       std::span<rt_stream* const> audio,
                                                                       const Tickler& tickler) {
    // A decoder of its own, so that what is loaded stays loaded.
    for (const auto& factory : DecoderFactoryList::All()) {
        const std::unique_ptr<AVDecoderAPI> decoder = factory->CreateDecoder();
        if (!decoder) continue;
        std::vector<AVDecoderAPI::StreamTimes> times(std::max<std::size_t>(audio.size(), 1));
        if (decoder->LoadGraphTracks(file.FullPath(), &video, audio, times, ReportProgress, &tickler) !=
            AVDecoderAPI::kOk)
            continue;
        // A short recording may be through before the decoder looks at the tickler: cut off or not, a
        // cancelled one is no recording.
        if (tickler.IsCancelled()) QK_X::Throw(msg::kUserCancel);
        return times;
    }
    QK_X::Throw(msg::kNoDecoder);
}
