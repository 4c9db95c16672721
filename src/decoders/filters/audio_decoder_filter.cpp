/*
 * Turns compressed sound into 16-bit PCM in one filter, and PCM into PCM of another rate, channel
 * count or sample size in a second. In both, the input type is checked, then connected, and the
 * facts kept from it shape the output types offered. Samples then enter through `Take`, and
 * `Finish` sends on what the decoder or converter still holds. The decoder filter times its output
 * by the blocks' own times and trims it to the segment; the wrapper counts the frames it has sent
 * from one base time.
 */
#include "decoders/filters/audio_decoder_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "decoders/filters/packet_source.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/guids.h"
#include "platform/media/audio_converter.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/audio_formats.h"
#include "platform/media/stream_facts.h"

namespace DirectShow {
namespace {

using platform::media::AudioBlock;
using platform::media::MediaStatus;
using platform::media::StreamKind;

constexpr std::int32_t kBytesPerSample = 2;

// The rates that the wrapper offers after the source's own, highest first.
constexpr std::int32_t kOfferedRates[] = {48000, 44100, 32000, 22050, 16000, 11025, 8000};
constexpr std::int32_t kMostChannels = 8;

// The largest difference between a block's own time and the running end that still counts as
// continuous: 2 ms, or 96 frames at 48000 Hz.
constexpr ReferenceTime kTimeRounding = 2 * kUnitsPerMillisecond;

// Sample frames of `rate` from `from` to `to`, rounded up: a frame counts once any part of it is in.
std::int64_t FramesBetween(ReferenceTime from, ReferenceTime to, std::int32_t rate) {
    // An end at or before the start gives no frames, so a block that begins after the segment's
    // start loses nothing at its front. Otherwise 10 ms at 22050 Hz is 220.5 frames and counts as
    // 221.
    if (to <= from) return 0;
    // A segment without an end stops at the largest time there is: the span is taken in doubles, and what
    // lies past every sample frame is held to the largest count.
    const double frames = std::ceil((double(to) - double(from)) * rate / double(kUnitsPerSecond));
    // As a double this limit rounds up to 2^63, which no longer fits the integer; the comparison
    // below must therefore include equality, or the cast would be undefined.
    constexpr auto kMostFrames = std::numeric_limits<std::int64_t>::max();
    return frames >= double(kMostFrames) ? kMostFrames : static_cast<std::int64_t>(frames);
}

ReferenceTime SpanOf(std::int64_t frames, std::int32_t rate) {
    return std::llround(double(frames) * double(kUnitsPerSecond) / rate);
}

void PutBytes(MediaSample& sample, const std::uint8_t* bytes, std::size_t count) {
    sample.Assign({bytes, count});
}

}  // namespace

AudioDecoderFilter::AudioDecoderFilter(const Guid& class_id) : ConvertingFilter(class_id) {}

AudioDecoderFilter::~AudioDecoderFilter() = default;

Status AudioDecoderFilter::CheckInputType(const MediaType& type) const {
    // `InputConnected` dereferences the facts without a test of its own, so a type that lacks them
    // has to be refused here.
    if (type.majorType != MediaTypes::kAudio || !type.facts) return kTypeNotAccepted;
    const platform::media::StreamFacts& facts = *type.facts;
    // A rate above those of real sound is a damaged header's, which would make a blip of the sound's packets.
    const bool usable = facts.kind == StreamKind::Audio && facts.decodable && facts.sample_rate > 0 &&
                        facts.sample_rate <= std::int32_t(kHighestSoundRate) && facts.channels > 0 &&
                        facts.channels <= kMostChannels;
    return usable ? kOk : kTypeNotAccepted;
}

Status AudioDecoderFilter::InputConnected(const MediaType& type) {
    platform::media::AudioDecoder::Opened opened = platform::media::AudioDecoder::Open(*type.facts);
    if (opened.status != MediaStatus::Ok) return kTypeNotAccepted;
    decoder_ = std::move(opened.decoder);
    sample_rate_ = type.facts->sample_rate;
    channels_ = type.facts->channels;
    // A converter left from an earlier connection was opened for that connection's rate and
    // channels; `Deliver` opens another when it needs one.
    converter_.reset();
    return kOk;
}

std::vector<MediaType> AudioDecoderFilter::OutputTypes(const MediaType& /*input*/) const {
    // Relies on the values that `InputConnected` stored, not on the argument, so it has a
    // meaningful answer only after that call.
    return {MakePCMAudioType(static_cast<std::uint16_t>(channels_), static_cast<std::uint32_t>(sample_rate_),
                             16)};
}

void AudioDecoderFilter::StartSegment(ReferenceTime start, ReferenceTime stop) {
    Reset();
    segment_start_ = start;
    segment_stop_ = stop;
    bounded_ = true;
}

void AudioDecoderFilter::Reset() {
    if (decoder_) decoder_->Flush();
    // Without this, the first block after a jump could be snapped to the end of the sound before
    // it, and a block without a time would carry on from there.
    next_start_.reset();
}

Status AudioDecoderFilter::Take(const MediaSample& sample, const Pin& upstream) {
    if (!decoder_) return kUnexpected;
    platform::media::Packet made;
    const MediaStatus sent = decoder_->Send(PacketFor(sample, &upstream, made));
    // Invalid data is tolerated: a damaged packet does not end the stream, and blocks that are
    // ready are still taken.
    if (sent != MediaStatus::Ok && sent != MediaStatus::InvalidData) return kFail;
    return TakeBlocks();
}

Status AudioDecoderFilter::Finish() {
    if (!decoder_) return kOk;
    // The sound that the decoder holds back would be lost unseen.
    if (decoder_->Drain() != MediaStatus::Ok) return kFail;
    return TakeBlocks();
}

Status AudioDecoderFilter::TakeBlocks() {
    AudioBlock block;
    // One packet may yield no block or several, so the decoder is asked until it answers something
    // other than `Ok`.
    while (decoder_->Receive(block) == MediaStatus::Ok) {
        if (const Status delivered = Deliver(block); Failed(delivered)) return delivered;
    }
    return kOk;
}

Status AudioDecoderFilter::Deliver(const AudioBlock& block) {
    // `SpanOf` divides by the rate, so a block without a form is dropped before any arithmetic.
    if (block.sample_rate <= 0 || block.channels <= 0) return kOk;
    // Containers round times, to the millisecond in some: a block that starts within that of where the one
    // before ended follows it without a gap or an overlap.
    ReferenceTime start = block.time ? SampleTime(*block.time) : next_start_.value_or(0);
    // With a running end of 100 ms, a block stamped 101 ms starts at 100 ms, while one stamped 105
    // ms keeps its own time.
    if (next_start_ && std::abs(start - *next_start_) <= kTimeRounding) start = *next_start_;
    const auto frames = static_cast<std::int64_t>(block.Frames());
    // Advanced by the whole block before trimming, so blocks that fall outside the segment still
    // move the running end.
    next_start_ = start + SpanOf(frames, block.sample_rate);

    std::int64_t first = 0;
    std::int64_t last = frames;
    if (bounded_) {
        // Both are frame indexes within the block. At 48000 Hz, 1024 frames starting at 0.99 s
        // against a segment start of 1 s give `first` = 480, leaving 544 frames.
        first = std::min(frames, FramesBetween(start, segment_start_, block.sample_rate));
        last = std::min(frames, FramesBetween(start, segment_stop_, block.sample_rate));
    }
    if (first >= last || !Output().IsConnected()) return kOk;

    const ReferenceTime out_start = start + SpanOf(first, block.sample_rate);
    const ReferenceTime out_stop = start + SpanOf(last, block.sample_rate);
    if (block.sample_rate == sample_rate_ && block.channels == channels_) {
        // Samples are interleaved, so a frame index times the channel count is the sample index.
        const auto* bytes =
            reinterpret_cast<const std::uint8_t*>(block.samples.data() + first * block.channels);
        PutBytes(out_, bytes, std::size_t(last - first) * block.channels * kBytesPerSample);
    } else {
        // The stream changed its form: it goes out in the connection's.
        if (!converter_) {
            converter_ = platform::media::AudioConverter::Open({sample_rate_, channels_, 16}).converter;
            if (!converter_) return kFail;
        }
        AudioBlock part = block;
        part.samples.assign(block.samples.begin() + first * block.channels,
                            block.samples.begin() + last * block.channels);
        std::vector<std::uint8_t> bytes;
        if (converter_->Convert(part, bytes) != MediaStatus::Ok) return kFail;
        PutBytes(out_, bytes.data(), bytes.size());
    }
    out_.SetTime(out_start, out_stop);
    out_.SetSyncPoint(true);
    return Send(out_);
}

AcmWrapper::AcmWrapper() : ConvertingFilter(Classes::kACMWrapper) {}

AcmWrapper::~AcmWrapper() = default;

Status AcmWrapper::CheckInputType(const MediaType& type) const {
    if (type.majorType != MediaTypes::kAudio || type.subtype != Subtypes::kPCM) return kTypeNotAccepted;
    const std::optional<WaveFormatEx> wave = ReadWaveFormatEx(type.format);
    // `InputConnected` reads the same block again and dereferences the result unchecked, which
    // holds only because an unreadable one is refused here.
    if (!wave || wave->samplesPerSec == 0 || wave->channels == 0 || wave->channels > kMostChannels) {
        return kTypeNotAccepted;
    }
    return wave->bitsPerSample == 8 || wave->bitsPerSample == 16 ? kOk : kTypeNotAccepted;
}

Status AcmWrapper::InputConnected(const MediaType& type) {
    const WaveFormatEx wave = *ReadWaveFormatEx(type.format);
    source_rate_ = static_cast<std::int32_t>(wave.samplesPerSec);
    source_channels_ = wave.channels;
    source_bits_ = wave.bitsPerSample;
    return kOk;
}

std::vector<MediaType> AcmWrapper::OutputTypes(const MediaType& /*input*/) const {
    // The source's own rate leads, and within each rate stereo precedes mono and 16 bits precede
    // 8. A 44100 Hz source gets 7 rates and 28 types; one at 96000 Hz gets 8 rates and 32.
    std::vector<std::int32_t> rates{source_rate_};
    for (const std::int32_t rate : kOfferedRates) {
        if (rate != source_rate_) rates.push_back(rate);
    }
    std::vector<MediaType> types;
    for (const std::int32_t rate : rates) {
        for (const std::uint16_t channels : {2, 1}) {
            for (const std::uint16_t bits : {16, 8}) {
                types.push_back(MakePCMAudioType(channels, static_cast<std::uint32_t>(rate), bits));
            }
        }
    }
    return types;
}

void AcmWrapper::OutputConnected(const MediaType& type) {
    const std::optional<WaveFormatEx> wave = ReadWaveFormatEx(type.format);
    if (!wave) return;
    target_rate_ = static_cast<std::int32_t>(wave->samplesPerSec);
    // Bytes for one frame over all channels: 4 for 16-bit stereo, 1 for 8-bit mono. `SendBytes`
    // divides by it to count frames.
    target_frame_bytes_ = wave->channels * (wave->bitsPerSample / 8);
    // If opening fails the converter stays null, and the next `Take` answers `kUnexpected`.
    converter_ = platform::media::AudioConverter::Open(
                     {target_rate_, wave->channels, static_cast<std::int32_t>(wave->bitsPerSample)})
                     .converter;
}

// The bounds are not used: this filter trims nothing and only restarts its converter and its
// count.
void AcmWrapper::StartSegment(ReferenceTime /*start*/, ReferenceTime /*stop*/) { Reset(); }

void AcmWrapper::Reset() {
    // A converter that cannot give up what it holds of the last segment would mix it into the next: without
    // one, the next sample fails.
    std::vector<std::uint8_t> forgotten;
    if (converter_ && converter_->Drain(forgotten) != MediaStatus::Ok) converter_.reset();
    first_start_.reset();
    frames_out_ = 0;
}

Status AcmWrapper::Take(const MediaSample& sample, const Pin& /*upstream*/) {
    if (!converter_ || target_frame_bytes_ <= 0) return kUnexpected;
    // Only the first sample that has a time sets the base; later output times follow from the
    // frames sent.
    if (!first_start_ && sample.HasTime()) first_start_ = sample.GetStart();
    AudioBlock block;
    block.sample_rate = source_rate_;
    block.channels = source_channels_;
    const auto data = sample.Data();
    if (source_bits_ == 8) {
        // Unsigned 8-bit samples centre on 128.
        block.samples.resize(data.size());
        // Maps 0 to -32768, 128 to 0 and 255 to 32512.
        std::transform(data.begin(), data.end(), block.samples.begin(),
                       [](std::uint8_t s) { return static_cast<std::int16_t>((int(s) - 128) * 256); });
    } else {
        // The division drops an odd last byte, which is no whole sample.
        block.samples.resize(data.size() / kBytesPerSample);
        std::memcpy(block.samples.data(), data.data(), block.samples.size() * kBytesPerSample);
    }
    // Drops samples at the end that do not fill a frame: five stereo samples become four.
    block.samples.resize(block.Frames() * std::size_t(block.channels));
    std::vector<std::uint8_t> bytes;
    if (converter_->Convert(block, bytes) != MediaStatus::Ok) return kFail;
    return SendBytes(bytes);
}

Status AcmWrapper::Finish() {
    if (!converter_) return kOk;
    std::vector<std::uint8_t> bytes;
    if (converter_->Drain(bytes) != MediaStatus::Ok) return kFail;
    return SendBytes(bytes);
}

Status AcmWrapper::SendBytes(std::vector<std::uint8_t>& bytes) {
    // Bytes that are not sent are not counted either, so they do not move the times of later
    // output.
    if (bytes.empty() || !Output().IsConnected()) return kOk;
    const auto frames = static_cast<std::int64_t>(bytes.size() / std::size_t(target_frame_bytes_));
    const ReferenceTime base = first_start_.value_or(0);
    // Start and stop both come from the running total, so each sample begins exactly where the one
    // before stopped and rounding errors do not add up.
    const ReferenceTime start = base + SpanOf(frames_out_, target_rate_);
    frames_out_ += frames;
    PutBytes(out_, bytes.data(), bytes.size());
    out_.SetTime(start, base + SpanOf(frames_out_, target_rate_));
    out_.SetSyncPoint(true);
    return ConvertingFilter::Send(out_);
}

}  // namespace DirectShow
